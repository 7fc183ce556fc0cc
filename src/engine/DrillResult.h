#pragma once
// What a drill fills in for the result store; the loader owns it and copies it into the
// user's results.
#include <QString>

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
};

}  // namespace kv
