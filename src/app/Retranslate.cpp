#include "Retranslate.h"

#include <QEvent>
#include <QWidget>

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
        if (event->type() == QEvent::LanguageChange && watched == parent())
            m_setCaptions();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_setCaptions;
};

} // namespace

void Retranslated(QWidget *window, std::function<void()> setCaptions)
{
    setCaptions();
    new LanguageWatch(window, std::move(setCaptions));
}

} // namespace kv::app
