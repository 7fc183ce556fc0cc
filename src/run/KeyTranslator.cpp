/*
 * Translates key presses in the book's window through an XKB keymap built from a layout name,
 * instead of through the desktop's layout. The constructor builds the XKB context, keymap and
 * state, plus a compose state from the user's locale, then installs the object as an
 * application-wide event filter. eventFilter hands each plain key press and release of the book's
 * window to Translate, which keeps the keymap state current and feeds keysyms to the compose
 * state. The filter then lets the event pass unchanged, swallows it, or sends a new key press with
 * the translated text to the same widget. m_sending keeps that resent event from being translated
 * a second time.
 */
#include "KeyTranslator.h"

#include "SystemKeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <clocale>

namespace kv {

namespace {

// Picks the locale for the compose table from the first of LC_ALL, LC_CTYPE and LANG that is set
// and is neither "C" nor "POSIX". For example, with LC_ALL unset, LC_CTYPE="C" and
// LANG="de_DE.UTF-8", the answer is "de_DE.UTF-8"; when none qualifies, it falls back to
// en_US.UTF-8.
QByteArray ComposeLocale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray v = qgetenv(name);
        if (!v.isEmpty() && v != "C" && v != "POSIX")
            return v;
    }
    return QByteArrayLiteral("en_US.UTF-8");
}

// Keysyms that only change the state: the range Shift_L..Hyper_R plus the level, group and Num
// Lock shifts. Translate answers nothing for them, but they still update the XKB state.
bool IsModifier(xkb_keysym_t sym)
{
    return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) || sym == XKB_KEY_ISO_Level3_Shift
           || sym == XKB_KEY_ISO_Level5_Shift || sym == XKB_KEY_Mode_switch || sym == XKB_KEY_ISO_Group_Shift
           || sym == XKB_KEY_Num_Lock;
}

}  // namespace

CourseKeyTranslator::CourseKeyTranslator(QWidget *book, const QString &xkbName)
    : QObject(book), m_book(book), m_name(xkbName)
{
    // On any failure the constructor returns early: m_state stays null, Valid() is false,
    // Translate answers nothing and the filter is never installed, so keys keep the desktop's
    // layout.
    m_ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!m_ctx)
        return;
    const auto [layout, variant] = SplitXkbName(xkbName);
    const QByteArray l = layout.toUtf8();
    const QByteArray v = variant.toUtf8();
    // The keycodes Translate receives must belong to this rules/model pair; l and v stay alive
    // until the keymap is built.
    xkb_rule_names names{"evdev", "pc105", l.constData(), v.constData(), nullptr};
    m_keymap = xkb_keymap_new_from_names(m_ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!m_keymap)
        return;
    m_state = xkb_state_new(m_keymap);
    // Without a compose table, dead keys are caught by the DeadKeySpacingChar branch in Translate.
    m_composeTable = xkb_compose_table_new_from_locale(m_ctx, ComposeLocale().constData(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (m_composeTable)
        m_compose = xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    // Filters installed last are asked first: the book's own key filter sees the result.
    QCoreApplication::instance()->installEventFilter(this);
}

CourseKeyTranslator::~CourseKeyTranslator()
{
    if (m_compose)
        xkb_compose_state_unref(m_compose);
    if (m_composeTable)
        xkb_compose_table_unref(m_composeTable);
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_ctx)
        xkb_context_unref(m_ctx);
}

std::optional<CourseKeyTranslator::Key> CourseKeyTranslator::Translate(quint32 keycode, bool down)
{
    if (!m_state || keycode == 0)
        return std::nullopt;
    // The keysym is read before the state update, so a press is resolved with the modifiers held
    // before it. Releases also update the state, so Shift or AltGr let go stop applying.
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(m_state, keycode);
    xkb_state_update_key(m_state, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    // Releases, modifiers and keys without a keysym end here, after the state has already been
    // updated.
    if (!down || IsModifier(sym) || sym == XKB_KEY_NoSymbol)
        return std::nullopt;
    Key k;
    char buf[64] = {};
    if (m_compose) {
        xkb_compose_state_feed(m_compose, sym);
        switch (xkb_compose_state_get_status(m_compose)) {
        // A dead key or the start of a sequence waits: the key is swallowed and its text is empty.
        case XKB_COMPOSE_COMPOSING:
            k.swallow = true;
            return k;
        // The finished sequence gives its text, for example dead_acute then e gives "é". The reset
        // lets the next sequence start fresh.
        case XKB_COMPOSE_COMPOSED:
            xkb_compose_state_get_utf8(m_compose, buf, sizeof buf);
            xkb_compose_state_reset(m_compose);
            k.text = QString::fromUtf8(buf);
            return k;
        // A sequence with no result is dropped as a whole, including the key that broke it.
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(m_compose);
            k.swallow = true;
            return k;
        case XKB_COMPOSE_NOTHING:
            break;
        }
    } else if (DeadKeySpacingChar(sym) != QChar()) {
        k.swallow = true;
        return k;
    }
    // The key's text in the current state, for example the US "y" key giving "z" under a "de"
    // keymap.
    xkb_state_key_get_utf8(m_state, keycode, buf, sizeof buf);
    k.text = QString::fromUtf8(buf);
    return k;
}

bool CourseKeyTranslator::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // The event resent below passes through untouched because of m_sending.
    if (m_sending || (t != QEvent::KeyPress && t != QEvent::KeyRelease))
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // m_book is a QPointer, so once the book is gone every event passes.
    if (!w || !m_book || w->window() != m_book->window())
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    // Short cuts keep the desktop's keys.
    if (!Enabled || (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Releases are translated too, only so the keymap state follows them; the release event itself
    // still passes on.
    const std::optional<Key> k = Translate(ke->nativeScanCode(), t == QEvent::KeyPress);
    if (!k || t == QEvent::KeyRelease)
        return false;
    if (k->swallow)
        return true;
    // When the translation matches what the desktop produced, the original event goes on.
    if (k->text == ke->text())
        return false;
    // Control characters keep their key (Enter, Escape, Tab, Backspace).
    int key = ke->key();
    // A single printable character sets the key code to its upper-case code when that is below
    // 0x100 (so "z" gives 0x5A, Qt::Key_Z); "€" gives Key_unknown.
    if (k->text.size() == 1 && k->text[0].unicode() >= 32)
        key = k->text[0].toUpper().unicode() < 0x100 ? int(k->text[0].toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent translated(QEvent::KeyPress, key, ke->modifiers(), ke->nativeScanCode(), ke->nativeVirtualKey(),
                         ke->nativeModifiers(), k->text, ke->isAutoRepeat(), ushort(ke->count()));
    // sendEvent runs synchronously. Returning true drops the original press, so the widget sees
    // only the translated one.
    m_sending = true;
    QCoreApplication::sendEvent(watched, &translated);
    m_sending = false;
    return true;
}

}  // namespace kv
