#pragma once
// Turns a drill whose text is made at run time (key series, touch keys, review words, finger
// patterns, the home row) or stored in its line into a drill with its own text file, filled
// with one sample of what the learner would get, so the author can edit it. Widget-free: the
// drill page and kvtool drill use it.
#include "CourseDocument.h"
#include "DrillEdit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

class IDrillEnvironment;
class IKeySequenceGenerator;
class TEventLoader;

// The text one run would give the drill now (the home row and finger patterns from env's
// layout, key series and review words from generator at the drill's key level). ok false:
// none (reported as error -501, or refused for a drill without a text of its own).
struct EditableText {
    bool ok = false;
    QStringList lines;
    QString refused;        // why there is none
    bool reported = false;  // refused went out as error -501
};
EditableText MakeEditableText(const TEventLoader &drill, IDrillEnvironment &env, IKeySequenceGenerator &generator);

// The new file's name: never one field 4 seems to hold (only a guess) nor one a file or another
// drill has. And field 4 naming it: "file:" + name, the bare name for WORDTRIS and CLOUDS.
QString EditableFileName(const TEventLoader &drill, const DrillEditContext &ctx);
QString EditableField4(const TEventLoader &drill, const QString &fileName);

struct MadeEditable {
    bool done = false;
    QString error;          // why not
    bool reported = false;  // error went out as error -501
    QString fileName;  // relative to the course folder
    QString path;
    QString oldField4, newField4;
    QStringList lines;  // as written
};

// Writes the text to a new file of the course folder (a name no file and no other drill has)
// and then makes field 4 name it, one step on doc's undo stack; an undo puts field 4 back and
// removes the file while it still holds what was written. Nothing changes on any failure.
MadeEditable MakeDrillEditable(CourseDocument &doc, const CoursePath &path, const DrillEditContext &ctx,
                               IDrillEnvironment &env, IKeySequenceGenerator &generator);

}  // namespace kv
