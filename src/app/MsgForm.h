#pragma once
// The small progress window shown while the course catalogue loads.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace kv::app {

// What the catalogue and start-up need of a progress display; tests pass nullptr or a fake.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void ProgressBarInit(int min, int max, const QString &message, const QString &title, int position) = 0;
    virtual void ProgressBarShow(int position) = 0;
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
};

class TMyMsgForm : public QDialog, public IProgress {
    Q_OBJECT
public:
    explicit TMyMsgForm(QWidget *parent = nullptr);

    // title is accepted for the callers' sake and not shown: the caption is always text 1.
    void ProgressBarInit(int min, int max, const QString &message, const QString &title, int position) override;
    void ProgressBarShow(int position) override;
    void ShowProgress() override;
    void HideProgress() override;

    QLabel *MsgText = nullptr;
    QProgressBar *ProgressBar = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
};

} // namespace kv::app
