#pragma once
// What a drill fills in for the result store; the loader owns it and copies it into the
// user's results.
#include <QList>
#include <QString>

#include <utility>

namespace kv {

struct DrillResult {
    double DateTime = 0;  // day count
    int Duration = 0;     // seconds studied
    QString DataFormat;   // "TIME", "TEXT" ...
    QString SubType;      // "C2" ...
    int TypingTime = 0;
    int FullTime = 0;
    bool Completed = false;
    bool Passed = false;
    bool Started = false;
    double ErrorFactor = 0;
    double GrossSpeed = 0, NetSpeed = 0, Accuracy = 0, Efficiency = 0, Rhythm = 0;
    int DiffIndex = 0;
    QString Tip;
    int GrossHits = 0;
    int Errors = 0;
    // A timed drill's shortest length in seconds (its length, or less with a dynamic duration).
    int MinDuration = 0;
    // Set by the loader: the lesson of a course drill (0 outside a course).
    int Lesson = 0;
    // An exam's original and typed words, in order (a line break as "\r" both); the loader
    // writes them to the profile's ".TT" file of the stored result when HasTypedText.
    bool HasTypedText = false;
    QList<std::pair<QString, QString>> TypedWords;
};

}  // namespace kv
