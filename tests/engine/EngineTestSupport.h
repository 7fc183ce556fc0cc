/*
 * Test doubles for the drill engine: FakeDrillEnv answers each query from a public field the test
 * sets, and RecordingMeasure appends one text line to calls for every analyzer and timer call
 * while counting keys, words, samples and resets. The typing timer keeps elapsed time across Start
 * and Pause on kv::Clock, so a test that advances the clock controls TypingTimer_Seconds.
 */
#pragma once
// Fakes of the drill's seams: an environment over a map of settings and a measurement that
// records every call and answers what the test set.
#include "Clock.h"
#include "DrillEnv.h"

#include <QMap>
#include <QStringList>

namespace kvtest {

class FakeDrillEnv : public kv::IDrillEnvironment {
public:
    QString CrsPath() const override { return crsPath; }
    // Unset names answer with the caller's default; SetSetting writes into the same map, so a test
    // can check what the drill stored.
    int Setting(const QString &name, int def) const override { return settings.value(name, def); }
    void SetSetting(const QString &name, int value) override { settings[name] = value; }
    const kv::TKeyDataExt *KeyData() const override { return keyData; }
    const kv::TContents *Course() const override { return course; }
    QString NewKeys() const override { return newKeys; }

    QString crsPath;
    QMap<QString, int> settings;
    // Not owned; both stay null unless a test points them at objects of its own.
    const kv::TKeyDataExt *keyData = nullptr;
    const kv::TContents *course = nullptr;
    QString newKeys;
};

class RecordingMeasure : public kv::IDrillMeasure {
public:
    void Analyzer_Reset() override { calls << "Reset"; }
    void Analyzer_Pause() override { calls << "Pause"; }
    // Every key is logged and counted in hits, but only a space or a carriage return returns true.
    bool Analyzer_CharPressed(QChar key, int interval, int mode) override
    {
        calls << QStringLiteral("Char %1 %2 %3").arg(key).arg(interval).arg(mode);
        ++hits;
        return key == u' ' || key == u'\r';
    }
    void Analyzer_EndWord(const QString &word, const QString &typed) override
    {
        calls << QStringLiteral("EndWord %1|%2").arg(word, typed);
        ++words;
    }
    // The typing time runs on kv::Clock(), so FakeClock drives it.
    void TypingTimer_Reset() override
    {
        calls << "TimerReset";
        elapsedMs = 0;
        running = false;
    }
    void TypingTimer_Start() override
    {
        calls << "TimerStart";
        // A Start while already running keeps the first start time, so repeated Starts lose no
        // time.
        if (!running)
            startedAt = kv::Clock().TickMs();
        running = true;
    }
    void TypingTimer_Pause() override
    {
        calls << "TimerPause";
        // Only a running timer adds its span, so a second Pause adds nothing.
        if (running)
            elapsedMs += kv::Clock().TickMs() - startedAt;
        running = false;
    }
    int TypingTimer_Seconds() const override
    {
        // Whole seconds, truncated: 1500 ms stored plus 700 ms still running gives 2200 / 1000 =
        // 2.
        return int((elapsedMs + (running ? kv::Clock().TickMs() - startedAt : 0)) / 1000);
    }
    void DeviationMeter_Sample(double) override { ++samples; }
    void DeviationMeter_Reset() override { ++deviationResets; }
    // Both speeds return the same speed field, and Accuracy ignores its argument.
    double GrossSpeed() const override { return speed; }
    double NetSpeed() const override { return speed; }
    double Accuracy(double) const override { return accuracy; }
    double Efficiency() const override { return 100; }
    double Rhythm() const override { return 0; }
    int GrossHits() const override { return hits; }
    int WordErrors() const override { return 0; }
    int WordsTyped() const override { return words; }
    QString GetTipText() const override { return {}; }
    void CombineDifficultKeys() override { calls << "Combine"; }
    void DifficultKeys_AddErrorInfo(QChar key, int errorKind) override
    {
        strokes << QStringLiteral("%1 %2").arg(key).arg(errorKind);
    }
    int DiffIndex() const override { return 0; }

    QStringList calls;
    QStringList strokes;  // "key errorKind"
    qint64 elapsedMs = 0, startedAt = 0;
    bool running = false;
    int hits = 0, words = 0, samples = 0, deviationResets = 0;
    double speed = 0, accuracy = 100;
};

}  // namespace kvtest
