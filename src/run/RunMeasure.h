#pragma once
// The drills' measurement and environment over the real objects: the program's analyzer
// (src/measure) and the run's learner, layout and course.
#include "DrillEnv.h"

#include <QHash>

#include <functional>
#include <memory>

namespace kv {

class IRunUser;
struct RunContext;
class TKeyDataExt;

class AnalyzerMeasure : public IDrillMeasure {
public:
    void Analyzer_Reset() override;
    void Analyzer_Pause() override;
    bool Analyzer_CharPressed(QChar key, int interval, int mode) override;
    void Analyzer_EndWord(const QString &word, const QString &typed) override;
    void TypingTimer_Reset() override;
    void TypingTimer_Start() override;
    void TypingTimer_Pause() override;
    int TypingTimer_Seconds() const override;
    void DeviationMeter_Sample(double interval) override;
    void DeviationMeter_Reset() override;
    double GrossSpeed() const override;
    double NetSpeed() const override;
    double Accuracy(double errorFactor) const override;
    double Efficiency() const override;
    double Rhythm() const override;
    int GrossHits() const override;
    int WordErrors() const override;
    int WordsTyped() const override;
    QString GetTipText() const override;
    void CombineDifficultKeys() override;
    int DiffIndex() const override;
    void SetErrorFactor(int factor) override { m_errorFactor = factor > 0 ? factor : 1; }
    void DifficultKeys_AddErrorInfo(QChar key, int errorKind) override;
    void Analyzer_WordProblem(const QString &word, int problem) override;
    int ErrorPercent(const QString &original, const QString &typed) const override;
    int ReportLimit() const override;
    void WordSkipped(const QString &word) override;
    void WordRepeated(const QString &word) override;
    int RhythmGrade() const override;

    // Strokes of the keys due, right and wrong, since the caller last cleared them (reports).
    int rightStrokes = 0, wrongStrokes = 0;

private:
    int m_errorFactor = 5;
};

// Settings come from the learner (the group's and the program's behind it); what the drills
// set stays in the run unless a learner is given.
class RunDrillEnvironment : public IDrillEnvironment {
public:
    QString CrsPath() const override { return crsPath; }
    int Setting(const QString &name, int def = 0) const override;
    void SetSetting(const QString &name, int value) override;
    const TKeyDataExt *KeyData() const override { return keyData.get(); }
    const TContents *Course() const override { return course; }
    QString InstallPath() const override;
    QString NewKeys() const override;
    QString StringSetting(const QString &name) const override;
    void SetStringSetting(const QString &name, const QString &value) override;
    QString GetSpeedUnit() const override;
    int ConvertSpeedValue(double cpm) const override;
    // The review builder at the drill's key level: KEYBUILDER: and WORDBUILDER: sources.
    QString GetKeySequence(const QString &keys) override;
    QString GetWords(const QString &keys) override;
    // The review drill: the drill's key level, else the learner's in progress.
    int KeyLevelInProgress() const override;
    QString StudiedKeysAt(int level) const override;
    QString LevelNewKeys(int level) const override;
    QString DifficultKeys(int amount) const override;
    std::shared_ptr<TKeyDataExt> SharedKeyData() const override { return keyData; }
    QString LanguageCode() const override { return languageCode; }
    std::shared_ptr<TKeyDataExt> ReloadKeyData() const override { return reloadKeyData ? reloadKeyData() : nullptr; }
    std::unique_ptr<TRevisionBuilder> MakeRevisionBuilder(const TKeyDataExt *keys) override;
    void Trace(const QString &line) const override;
    int NewKeysLoops() const override { return newKeysLoopsOff ? 0 : IDrillEnvironment::NewKeysLoops(); }
    // A temporary drill on the run that is going on (context); its results are not stored.
    int RunSubDrill(const QString &line, const QStringList &material, int durationSecs, int keyLevel) override;
    QString TestTextsFolder() const override;
    int RunTestExam(const TestExamRun &run) override;
    int ChooseTest(TestChoice &choice) override;

    // The run the drills of this environment belong to; ExecuteEvent sets it.
    RunContext *context = nullptr;
    // While a review's practice drill runs: the course's new-keys repetitions do not apply.
    bool newKeysLoopsOff = false;
    // Reads the run's layout file again into a new object; none: it cannot be read again.
    std::function<std::shared_ptr<TKeyDataExt>()> reloadKeyData;
    QString crsPath;
    // The policy's "DefaultWizard": the review database when the course's is missing.
    QString policyDefaultWizard;
    // The active language's code.
    QString languageCode;
    // The installation root; empty: the course folder's parent.
    QString installPath;
    // The program's texts folder; empty: "Texts" of the installation.
    QString testTextsFolder;
    // The key level of the drill that runs (its exercise's); 0: the learner's level in progress.
    int drillKeyLevel = 0;
    IRunUser *user = nullptr;
    std::shared_ptr<TKeyDataExt> keyData;
    const TContents *course = nullptr;
    // Program settings the learner does not have (kvtool's command line, tests).
    QHash<QString, int> overrides;
    QHash<QString, QString> textOverrides;
};

}  // namespace kv
