#pragma once
// Types as if the course's layout were the desktop's: key presses in the book window are
// translated through the course's XKB keymap (scan code to keysym, with dead keys and compose),
// so an author on a US desktop can try a German course. The desktop's layout is never changed.
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace kv {

class CourseKeyTranslator : public QObject {
    Q_OBJECT
public:
    // book: the window whose key presses are translated; xkbName: "de", "us(dvorak)".
    CourseKeyTranslator(QWidget *book, const QString &xkbName);
    ~CourseKeyTranslator() override;
    bool Valid() const { return m_state != nullptr; }
    QString XkbName() const { return m_name; }
    // Off: characters come from the desktop's layout.
    bool Enabled = true;

    struct Key {
        QString text;      // empty while a dead key waits for the next key
        bool swallow = false;
    };
    // A key going down (down) or up with this X key code; nothing for keys left as they are
    // (modifiers, keys without a code).
    std::optional<Key> Translate(quint32 keycode, bool down);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_book;
    QString m_name;
    xkb_context *m_ctx = nullptr;
    xkb_keymap *m_keymap = nullptr;
    xkb_state *m_state = nullptr;
    xkb_compose_table *m_composeTable = nullptr;
    xkb_compose_state *m_compose = nullptr;
    bool m_sending = false;
};

}  // namespace kv
