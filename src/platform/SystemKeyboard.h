#pragma once
// The operating system's keyboard layout as the key data sees it: which layout is active,
// its Windows-style identifier, and the text a scan code gives on a shift level. The real
// implementation compiles XKB keymaps with libxkbcommon; tests install a fake.
//
// "Activating" a layout only switches our own reference keymap (the one ScanCodeToChar
// answers from); the desktop's layout is never touched.
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

struct xkb_context;

namespace kv {

// Shift states of ScanCodeToChar.
enum ShiftState : int { ShiftNone = 0, ShiftShift = 1, ShiftAltGr = 2, ShiftShiftAltGr = 3 };

class ISystemKeyboard {
public:
    virtual ~ISystemKeyboard() = default;
    // XKB name of the layout ScanCodeToChar answers from: "de", "us(dvorak)".
    virtual QString ActiveLayoutName() = 0;
    // Its eight-digit identifier, "00000407".
    virtual QString ActiveLayoutId();
    // Identifiers of every layout the desktop offers (the active one first).
    virtual QStringList InstalledLayoutIds() = 0;
    // The text scan code gives on a shift state (see ShiftState); a dead key gives its spacing
    // accent; empty when the key gives nothing there.
    virtual QString ScanCodeToChar(int scanCode, int shiftState) = 0;
    // Makes the layout with this identifier the reference keymap; false when it is unknown.
    virtual bool ActivateLayout(const QString &layoutId) = 0;
    // Switches Caps Lock off on the desktop; false where that cannot be done (Wayland,
    // offscreen, no X display).
    virtual bool ReleaseCapsLock() { return false; }
    // Switches Num Lock on (or off) on the desktop; false where that cannot be done.
    virtual bool SetNumLock(bool on)
    {
        Q_UNUSED(on);
        return false;
    }
};

// The process-wide instance; the libxkbcommon one until another is installed.
ISystemKeyboard &SystemKeyboard();
// Installs k (not owned) and answers the previous one; nullptr restores the real one.
ISystemKeyboard *SetSystemKeyboard(ISystemKeyboard *k);

// XKB layout names and identifiers. A name may carry a variant: "us(dvorak)". Unknown names
// give an empty identifier; a known layout with an unknown variant gives the layout's.
QString XkbNameToLayoutId(const QString &xkbName);
// The first XKB name listed for an identifier (compared without regard to case); empty when none.
QString LayoutIdToXkbName(const QString &layoutId);
// "de(nodeadkeys)" -> {"de", "nodeadkeys"}.
QPair<QString, QString> SplitXkbName(const QString &xkbName);

// The spacing form of a dead key's accent ("´" for dead_acute); null when keysym is not a dead key.
QChar DeadKeySpacingChar(quint32 keysym);

// Finds the desktop's layout names: $KESTROVA_XKB_LAYOUT, then the X server (setxkbmap),
// then localectl, else "us". A list such as "us,de" names the installed layouts, active first.
QStringList DetectXkbLayouts();

class XkbSystemKeyboard : public ISystemKeyboard {
public:
    // layouts: the desktop's layout names, active first; empty = detect them on first use.
    explicit XkbSystemKeyboard(QStringList layouts = {});
    ~XkbSystemKeyboard() override;
    XkbSystemKeyboard(const XkbSystemKeyboard &) = delete;
    XkbSystemKeyboard &operator=(const XkbSystemKeyboard &) = delete;

    QString ActiveLayoutName() override;
    QStringList InstalledLayoutIds() override;
    QString ScanCodeToChar(int scanCode, int shiftState) override;
    bool ActivateLayout(const QString &layoutId) override;
    // Switches the reference keymap by XKB name; false when it does not compile.
    bool ActivateXkbName(const QString &xkbName);
    bool ReleaseCapsLock() override;
    bool SetNumLock(bool on) override;

private:
    class Keymap;
    void EnsureStarted();
    Keymap *KeymapFor(const QString &xkbName);

    QStringList m_layouts;
    QString m_active;
    xkb_context *m_ctx = nullptr;
    QHash<QString, std::shared_ptr<Keymap>> m_keymaps;
};

// Test double: a table of (scan code, shift state) -> text, with presets for "us" and "de".
class FakeSystemKeyboard : public ISystemKeyboard {
public:
    // A preset layout by XKB name ("us", "de"); any other name starts with an empty table.
    explicit FakeSystemKeyboard(const QString &xkbName = QStringLiteral("us"));

    void LoadPreset(const QString &xkbName);
    void Set(int scanCode, int shiftState, const QString &text);
    void SetInstalled(const QStringList &layoutIds) { m_installed = layoutIds; }

    QString ActiveLayoutName() override { return m_name; }
    QStringList InstalledLayoutIds() override;
    QString ScanCodeToChar(int scanCode, int shiftState) override;
    bool ActivateLayout(const QString &layoutId) override;
    bool ReleaseCapsLock() override
    {
        ++CapsLockReleases;
        return CapsLockReleasable;
    }

    bool SetNumLock(bool on) override
    {
        NumLockRequests << on;
        if (NumLockSwitchable)
            NumLockOn = on;
        return NumLockSwitchable;
    }

    // Identifiers passed to ActivateLayout, in order.
    QStringList Activated;
    int CapsLockReleases = 0;
    bool CapsLockReleasable = true;
    QList<bool> NumLockRequests;
    bool NumLockSwitchable = true;
    bool NumLockOn = false;

private:
    QString m_name;
    QStringList m_installed;
    QHash<int, QString> m_table;  // scanCode * 4 + shiftState
};

// Installs a system keyboard for a scope and puts the old one back.
class ScopedSystemKeyboard {
public:
    explicit ScopedSystemKeyboard(ISystemKeyboard *k) : m_old(SetSystemKeyboard(k)) {}
    ~ScopedSystemKeyboard() { SetSystemKeyboard(m_old); }
    ScopedSystemKeyboard(const ScopedSystemKeyboard &) = delete;
    ScopedSystemKeyboard &operator=(const ScopedSystemKeyboard &) = delete;

private:
    ISystemKeyboard *m_old;
};

}  // namespace kv
