#pragma once
// The drill text made from a drill's text source ("FILE:", "TOUCHING:", "HOMEROW:" ...).
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kv {

class IDrillEnvironment;

struct DrillTextOptions {
    QChar replacesemicolon;          // null: none
    QChar replacedecimalseparator;   // null: none
    bool autoloop = false;           // repeat a file's text
};

// Answers the new drill text for source; current is the text so far ("NIL" keeps it).
// Errors are reported (-501) and leave an empty or placeholder text. "HOMEROW:" may swap
// parameters 3 and 4 of params.
QString MakeDrillText(const QString &source, const QString &current, IDrillEnvironment &env,
                      const DrillTextOptions &options, QStringList &params);

// The drill types that repeat a file's text (the second family's drills and exams): one table
// for the runs and kvtool's plan.
bool RepeatsFileText(QStringView keyword);

// A file's text repeated for a looping drill: the part before "$loop$" once and the part
// after it five times, else the whole text six times, copies joined by CR LF.
QString LoopText(const QString &content);

// "TOUCHING:" keys of 8 or more characters: the first four twice, characters 5-8 twice, then
// the keys twice.
QString TouchingText(const QString &keys);

}  // namespace kv
