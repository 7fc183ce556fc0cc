#pragma once
// The log window of a study-material run: it drives a kv::TVerifier between window events,
// lists every log line (a list model, so millions stay cheap), colours findings by severity,
// filters them, saves the log, and asks the main window to show the drill of a finding.
#include "ReviewBuild.h"
#include "Verifier.h"

#include <QAbstractListModel>
#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;

namespace kv::app {

class TVerifyLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void Clear();
    void Append(std::vector<kv::TVerifyEntry> &&entries);
    // Errors only, or every line.
    void SetErrorsOnly(bool errorsOnly);
    bool ErrorsOnly() const { return m_errorsOnly; }
    const kv::TVerifyEntry &Entry(int row) const;
    // Every line, whatever the filter.
    const std::vector<kv::TVerifyEntry> &All() const { return m_all; }

private:
    std::vector<kv::TVerifyEntry> m_all;
    std::vector<int> m_errors;  // rows of m_all that are errors
    bool m_errorsOnly = false;
};

class TReviewGenerator : public QDialog {
    Q_OBJECT
public:
    explicit TReviewGenerator(QWidget *parent = nullptr);
    ~TReviewGenerator() override;

    // What the saved log's header names.
    void SetProgramInfo(const QString &version, const QString &build, const QString &compiled);
    // Where "Save Log" starts.
    void SetSaveFolder(const QString &folder) { m_saveFolder = folder; }
    // Used when "Untypable words" is checked: whether a layout file types a character.
    void SetTypableCheck(std::function<bool(const QString &layoutFile, QChar c)> canType);

    // Shows the window and starts verifying courses (file paths) in the background.
    void Start(const kv::TVerifySetup &setup, const QStringList &courses);
    bool Running() const { return m_verifier != nullptr || m_reviewBuild != nullptr; }
    // Builds a course's review database in the background ("Review Wizard Generator");
    // Close and Save Log stay off until it ends; Escape cancels and nothing is written.
    void StartBuild(const kv::TReviewBuildSetup &setup, const QString &course);
    // How the last build ended (Running while one goes on).
    kv::TReviewBuild::State BuildState() const { return m_buildState; }
    bool BuildWizardChanged() const { return m_buildWizardChanged; }
    // Stops a run; the lines so far stay.
    void Cancel();
    // Runs to the end without the event loop (tests and the benchmark).
    void RunToEnd();
    int CriticalErrors() const { return m_errors; }
    // The longest time one slice of the run kept the event loop waiting, in milliseconds.
    qint64 LongestSliceMs() const { return m_longestSlice; }

    TVerifyLogModel *Model() const { return m_model; }

    // ---- controls (object names are these member names) ----
    QLabel *Label1 = nullptr;  // status
    QLabel *Label2 = nullptr;  // "Course:"
    QLabel *CourseFile = nullptr;
    QLabel *Label3 = nullptr;  // "Please wait..."
    QLabel *loglbl = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QListView *Progress = nullptr;
    QComboBox *Filter = nullptr;
    QCheckBox *Untypable = nullptr;
    QPushButton *CloseBtn = nullptr;
    QPushButton *SaveLog = nullptr;

public slots:
    void CloseClick();
    void SaveLogClick();

signals:
    // A finding was double-clicked.
    void DrillRequested(const kv::TVerifyEntry &entry);
    void RunFinished();
    void BuildFinished();

protected:
    void reject() override;

private:
    void Slice();
    void Flush();
    void Done();
    void Restart();

    TVerifyLogModel *m_model = nullptr;
    std::unique_ptr<kv::TVerifier> m_verifier;
    std::unique_ptr<kv::TReviewBuild> m_reviewBuild;
    kv::TReviewBuild::State m_buildState = kv::TReviewBuild::Completed;
    bool m_buildWizardChanged = false;
    void BuildDone();
    std::vector<kv::TVerifyEntry> m_pending;
    kv::TVerifySetup m_setup;
    QStringList m_courses;
    std::function<bool(const QString &, QChar)> m_canType;
    QString m_saveFolder;
    QString m_version, m_build, m_compiled;
    int m_errors = 0;
    qint64 m_longestSlice = 0;
    bool m_sliceQueued = false;
};

} // namespace kv::app
