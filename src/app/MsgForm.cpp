/*
 * A fixed-size white tool dialog with a message line and a progress bar serves as the IProgress
 * display. ProgressBarInit sets the text, range and position and shows the bar, ProgressBarShow
 * moves it, and ShowProgress and HideProgress show and hide the window. Each showing retitles the
 * window and centres it on its screen. Hiding fills the bar to its maximum and hides it, so the
 * next use needs ProgressBarInit to show the bar again.
 */
#include "MsgForm.h"

#include "Services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::app {

TMyMsgForm::TMyMsgForm(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("MyMsgForm"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    MsgText = new QLabel(tr("Processing database, please wait..."), this);
    MsgText->setObjectName(QStringLiteral("MsgText"));
    MsgText->setAlignment(Qt::AlignCenter);
    MsgText->setWordWrap(true);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 18, 24, 18);
    lay->setSpacing(12);
    lay->addWidget(MsgText);
    lay->addWidget(ProgressBar);
    setFixedSize(380, 110);
}

// An empty message keeps the current text; the title argument is not used.
void TMyMsgForm::ProgressBarInit(int min, int max, const QString &message, const QString &, int position)
{
    if (!message.isEmpty())
        MsgText->setText(message);
    ProgressBar->setRange(min, max);
    ProgressBar->setValue(position);
    ProgressBar->show();
}

void TMyMsgForm::ProgressBarShow(int position)
{
    ProgressBar->setValue(position);
}

void TMyMsgForm::ShowProgress()
{
    show();
    raise();
}

void TMyMsgForm::HideProgress()
{
    hide();
}

void TMyMsgForm::showEvent(QShowEvent *e)
{
    // Named by what it shows; the courses are what it waits for.
    setWindowTitle(tr("Loading Courses"));
    // Falls back to the primary screen while the window has none yet; the fixed size makes rect()
    // valid before the first show.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void TMyMsgForm::hideEvent(QHideEvent *e)
{
    if (ProgressBar->isVisible()) {
        ProgressBar->setValue(ProgressBar->maximum());
        ProgressBar->hide();
    }
    QDialog::hideEvent(e);
}

} // namespace kv::app
