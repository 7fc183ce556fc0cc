#include "KeyboardWindow.h"

#include "KeyDataExt.h"
#include "Keyboard.h"
#include "LayoutKeys.h"

#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kv::app {

QColor TKeyboardWindow::Background()
{
    return QColor(0xA5, 0xCE, 0xAD);
}

TKeyboardWindow::TKeyboardWindow(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("KeyboardWindow"));
    // The tree keeps the focus while the author walks through the drills.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background());
    setPalette(pal);
    setAutoFillBackground(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    // The window follows the keyboard (and the note below it).
    v->setSizeConstraint(QLayout::SetFixedSize);
    KeyboardPic = new kv::TKeyboard(this);
    KeyboardPic->setObjectName(QStringLiteral("KeyboardPic"));
    v->addWidget(KeyboardPic, 1);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    NoteLabel->hide();
    v->addWidget(NoteLabel);
    setWindowTitle(tr("Active Keyboard: "));
}

void TKeyboardWindow::Showit(std::shared_ptr<TKeyDataExt> data)
{
    if (!data)
        return;
    // A new keyboard for every refresh: nothing of the last layout's marks stays.
    auto *pic = new kv::TKeyboard(data, this);
    pic->setObjectName(QStringLiteral("KeyboardPic"));
    pic->setFocusPolicy(Qt::NoFocus);
    delete layout()->replaceWidget(KeyboardPic, pic);
    delete KeyboardPic;
    KeyboardPic = pic;
    setWindowTitle(tr("Active Keyboard: ") + data->materialBase);
    if (!newkeys.isEmpty())
        KeyboardPic->MarkKeys(newkeys, QString());
    if (!keys.isEmpty())
        KeyboardPic->ActivateChars(keys);
    else
        KeyboardPic->ActivateAll();
    // As large as the layout's keys (the classic window clipped the shipped ones), never
    // smaller than the classic window.
    const QSize extent = KeyboardPic->sizeHint();
    const QSize min = MinimumClientSize();
    KeyboardPic->setFixedSize(qMax(extent.width(), min.width() - 2), qMax(extent.height(), min.height() - 2));
    ShowNote(NotOnLayoutNote(keys + newkeys, data.get()));
}

void TKeyboardWindow::ShowNote(const QString &note)
{
    NoteLabel->setText(note);
    NoteLabel->setVisible(!note.isEmpty());
    adjustSize();
}

QPoint TKeyboardWindow::PlaceBeside(const QRect &mainFrame, const QSize &frame, const QRect &available)
{
    const QRect candidates[] = {
        QRect(QPoint(mainFrame.right() + 1, mainFrame.top()), frame),
        QRect(QPoint(mainFrame.left() - frame.width(), mainFrame.top()), frame),
        QRect(QPoint(mainFrame.left(), mainFrame.bottom() + 1), frame),
        QRect(QPoint(mainFrame.left(), mainFrame.top() - frame.height()), frame),
    };
    for (QRect r : candidates) {
        // Slid along the main window's side as far as the screen needs.
        r.moveLeft(std::clamp(r.left(), available.left(), std::max(available.left(), available.right() + 1 - r.width())));
        r.moveTop(std::clamp(r.top(), available.top(), std::max(available.top(), available.bottom() + 1 - r.height())));
        if (available.contains(r) && !r.intersects(mainFrame))
            return r.topLeft();
    }
    return {std::max(available.left(), available.right() + 1 - frame.width()),
            std::max(available.top(), available.bottom() + 1 - frame.height())};
}

void TKeyboardWindow::ShowQuietly()
{
    show();
    raise();
}

bool TKeyboardWindow::event(QEvent *e)
{
    // It only shows: a platform that activates it anyway gives the activation straight back.
    if (e->type() == QEvent::WindowActivate && parentWidget())
        parentWidget()->activateWindow();
    return QWidget::event(e);
}

void TKeyboardWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit Closed();
}

void TKeyboardWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit FormHide();
}

} // namespace kv::app
