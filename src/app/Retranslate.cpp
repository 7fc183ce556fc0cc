/*
 * Keeps window captions in step with the interface language. Retranslated runs a window's caption
 * function once, then again on each LanguageChange event the window receives. RetranslatedCaptions
 * instead records what each label, button, group box, combo box entry and tool tip of a page shows
 * now as its source. On each LanguageChange it translates every source in the first context that
 * knows it and writes the result back, skipping captions the page has changed since. Both watchers
 * are QObject children of the widget they watch, so Qt deletes them along with it.
 */
#include "Retranslate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace kv::app {

namespace {

class LanguageWatch : public QObject {
public:
    LanguageWatch(QWidget *window, std::function<void()> setCaptions)
        : QObject(window), m_setCaptions(std::move(setCaptions))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter checks that the event is for its own parent, so only the window's language
        // change runs the captions.
        if (event->type() == QEvent::LanguageChange && watched == parent())
            m_setCaptions();
        // The event always continues to its target; the filter only reacts to it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_setCaptions;
};

// One caption of a page: where it is, its English source and what was last put there.
struct Caption {
    QPointer<QWidget> widget;
    enum Kind { Text, Title, ToolTip, Item } kind;
    // The entry's index inside a combo box; it is used only by Item captions.
    int item = 0;
    QString source;
    // The text last written. When the widget no longer shows it, the page has set the caption
    // itself.
    QString shown;
};

QString Read(const Caption &c)
{
    if (c.kind == Caption::Item) {
        auto *box = static_cast<QComboBox *>(c.widget.data());
        // An index past the end, as after entries were removed, reads as an empty string.
        return c.item < box->count() ? box->itemText(c.item) : QString();
    }
    if (c.kind == Caption::ToolTip)
        return c.widget->toolTip();
    if (c.kind == Caption::Title)
        return static_cast<QGroupBox *>(c.widget.data())->title();
    // The Text kind covers labels and buttons; anything that is not a label is treated as a
    // button.
    if (auto *l = qobject_cast<QLabel *>(c.widget))
        return l->text();
    return static_cast<QAbstractButton *>(c.widget.data())->text();
}

void Write(const Caption &c, const QString &text)
{
    if (c.kind == Caption::Item)
        static_cast<QComboBox *>(c.widget.data())->setItemText(c.item, text);
    else if (c.kind == Caption::ToolTip)
        c.widget->setToolTip(text);
    else if (c.kind == Caption::Title)
        static_cast<QGroupBox *>(c.widget.data())->setTitle(text);
    else if (auto *l = qobject_cast<QLabel *>(c.widget))
        l->setText(text);
    else
        static_cast<QAbstractButton *>(c.widget.data())->setText(text);
}

class PageCaptions : public QObject {
public:
    PageCaptions(QWidget *page, const QList<const char *> &contexts) : QObject(page), m_contexts(contexts)
    {
        const auto take = [this](QWidget *w, Caption::Kind kind, int item = 0) {
            Caption c{w, kind, item, {}, {}};
            c.source = c.shown = Read(c);
            // Blank captions are not recorded, so nothing later tries to translate them.
            if (!c.source.trimmed().isEmpty())
                m_captions.push_back(c);
        };
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))
                take(w, Caption::Text);
            else if (qobject_cast<QGroupBox *>(w))
                take(w, Caption::Title);
            else if (auto *box = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < box->count(); ++i)
                    take(w, Caption::Item, i);
            // Every child's tool tip is taken too, whatever its kind; the blank check drops
            // widgets without one.
            take(w, Caption::ToolTip);
        }
        page->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange && watched == parent())
            Translate();
        return QObject::eventFilter(watched, event);
    }

private:
    void Translate()
    {
        for (Caption &c : m_captions) {
            // A widget deleted since, or a caption the page has changed since, is skipped.
            if (!c.widget || Read(c) != c.shown)
                continue;
            QString text = c.source;
            const QByteArray source = c.source.toUtf8();
            for (const char *context : m_contexts) {
                text = QCoreApplication::translate(context, source.constData());
                // translate returns the source itself when a context has no entry. The first
                // different text therefore comes from the first context that knows the caption; if
                // none does, the English source is written back.
                if (text != c.source)
                    break;
            }
            Write(c, text);
            c.shown = text;
        }
    }

    QList<const char *> m_contexts;
    std::vector<Caption> m_captions;
};

} // namespace

void RetranslatedCaptions(QWidget *page, const QList<const char *> &contexts)
{
    // Parented to the page, which owns it from here on.
    new PageCaptions(page, contexts);
}

void Retranslated(QWidget *window, std::function<void()> setCaptions)
{
    setCaptions();
    new LanguageWatch(window, std::move(setCaptions));
}

} // namespace kv::app
