#pragma once
// What a drill needs from the rest of the program, as two seams: the environment (settings,
// folders, key data, course, review builder) and the measurement of a run. The editor and
// kvtool implement them over the real objects; tests use fakes.
#include <QString>

namespace kv {

class TContents;
class TKeyDataExt;

class IDrillEnvironment {
public:
    virtual ~IDrillEnvironment() = default;
    // The course folder, absolute.
    virtual QString CrsPath() const = 0;
    // A user or global setting as an integer (booleans 0/1); def when it is not set.
    virtual int Setting(const QString &name, int def = 0) const = 0;
    virtual void SetSetting(const QString &name, int value) = 0;
    // The active layout; may be null.
    virtual const TKeyDataExt *KeyData() const = 0;
    // The course the drill belongs to; may be null.
    virtual const TContents *Course() const = 0;
    // Review builder: key sequence and words for keys at the user's key level; empty when
    // there is none.
    virtual QString GetKeySequence(const QString &keys) { Q_UNUSED(keys); return {}; }
    virtual QString GetWords(const QString &keys) { Q_UNUSED(keys); return {}; }
    // Generated key patterns of the given fingers (may be empty) and row (-1 = none).
    virtual QString PhysicalPattern(const QString &fingers, int row, int length)
    {
        Q_UNUSED(fingers); Q_UNUSED(row); Q_UNUSED(length);
        return {};
    }
};

// Speed, accuracy, rhythm and error analysis of the running drill.
class IDrillMeasure {
public:
    virtual ~IDrillMeasure() = default;
    virtual void Analyzer_Reset() = 0;
    // Pauses the timers and resets both rhythm meters.
    virtual void Analyzer_Pause() = 0;
    // Answers true when the character ended a word.
    virtual bool Analyzer_CharPressed(QChar key, int intervalMs, int mode) = 0;
    virtual void Analyzer_EndWord(const QString &word, const QString &typed) = 0;

    virtual void TypingTimer_Reset() = 0;
    virtual void TypingTimer_Start() = 0;
    virtual void TypingTimer_Pause() = 0;
    // Whole seconds of typing so far.
    virtual int TypingTimer_Seconds() const = 0;

    virtual void DeviationMeter_Sample(double interval) = 0;
    virtual void DeviationMeter_Reset() = 0;

    virtual double GrossSpeed() const = 0;
    virtual double NetSpeed() const = 0;
    virtual double Accuracy(double errorFactor) const = 0;
    virtual double Efficiency() const = 0;
    virtual double Rhythm() const = 0;
    virtual int GrossHits() const = 0;
    virtual int WordErrors() const = 0;
    virtual int WordsTyped() const = 0;
    virtual QString GetTipText() const = 0;
    // Adds the run's difficult keys to the long-term statistics.
    virtual void CombineDifficultKeys() = 0;
    virtual int DiffIndex() const = 0;
    // Characters one wrong word costs in the net speed of this drill.
    virtual void SetErrorFactor(int factor) { Q_UNUSED(factor); }
};

}  // namespace kv
