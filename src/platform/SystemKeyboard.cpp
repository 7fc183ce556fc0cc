/*
 * Answers which keyboard layout is active and what text each scan code types on it. The real
 * keyboard compiles XKB keymaps with libxkbcommon; the test double uses a table. SystemKeyboard()
 * returns the installed instance or a lazily built real one. The real one starts on first use:
 * EnsureStarted makes the context, finds the layout names and picks the active one. KeymapFor
 * compiles and caches one Keymap per name, and ScanCodeToChar asks the active Keymap for text in a
 * fresh xkb state. XKB names and the eight-digit identifiers map through one table, and lock keys
 * go through libX11, which is loaded at run time.
 */
#include "SystemKeyboard.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <xkbcommon/xkbcommon.h>

#include <dlfcn.h>
#include <functional>

namespace kv {

namespace {

// XKB layout names and the Windows layout identifiers our layout lists use. The first entry
// of an identifier is the name that activating it compiles.
struct NameId {
    const char *xkb;
    const char *id;
};
// Both directions scan this table front to back. Several names may share one identifier, so the
// name-to-identifier mapping is many-to-one and order decides the reverse lookup.
const NameId kLayoutIds[] = {
    {"us", "00000409"},
    {"us(intl)", "00020409"},
    {"us(dvorak)", "00010409"},
    {"us(dvorak-l)", "00030409"},
    {"us(dvorak-r)", "00040409"},
    // Windows ships none of these: our own ids, whose sub-language parts (C04..F04) differ
    // from US QWERTY's and from each other.
    {"us(colemak)", "000c0409"},
    {"us(dvp)", "000d0409"},
    {"us(colemak_dh)", "000e0409"},
    {"us(workman)", "000f0409"},
    {"gb", "00000809"},
    {"gb(extd)", "00000452"},
    {"ie", "00001809"},
    {"de", "00000407"},
    {"de(nodeadkeys)", "00000407"},
    {"at", "00000c07"},
    {"ch", "00000807"},
    {"ch(fr)", "0000100c"},
    {"fr", "0000040c"},
    {"be", "0000080c"},
    {"ca", "00001009"},
    {"ca(fr-legacy)", "00000c0c"},
    {"ca(multix)", "00011009"},
    {"es", "0000040a"},
    {"latam", "0000080a"},
    {"it", "00000410"},
    {"mt", "0001043a"},
    {"pt", "00000816"},
    {"br", "00000416"},
    {"nl", "00000413"},
    {"se", "0000041d"},
    {"no", "00000414"},
    {"dk", "00000406"},
    {"fi", "0000040b"},
    {"is", "0000040f"},
    {"ee", "00000425"},
    // XKB's Latvian and Lithuanian are Windows' "Latvian (QWERTY)" and "Lithuanian".
    {"lv", "00010426"},
    {"lt", "00010427"},
    {"pl", "00000415"},
    {"cz", "00000405"},
    {"cz(qwerty)", "00010405"},
    {"sk", "0000041b"},
    {"si", "00000424"},
    {"hr", "0000041a"},
    {"hu", "0000040e"},
    // XKB's plain Romanian is the programmers' layout; the standard one is a variant.
    {"ro", "00020418"},
    {"ro(std)", "00010418"},
    {"tr", "0000041f"},
    {"tr(f)", "0001041f"},
    {"gr", "00000408"},
    {"ru", "00000419"},
    {"ua", "00000422"},
    {"by", "00000423"},
    {"bg", "00030402"},
    {"bg(phonetic)", "00040402"},
    {"rs", "00000c1a"},
    {"mk", "0000042f"},
};

// Pairs a dead-key keysym with the spacing character that Text answers for it instead of asking
// for UTF-8.
struct DeadAccent {
    xkb_keysym_t sym;
    char16_t ch;
};
const DeadAccent kDeadAccents[] = {
    {XKB_KEY_dead_grave, u'`'},        {XKB_KEY_dead_acute, u'\u00B4'},
    {XKB_KEY_dead_circumflex, u'^'},   {XKB_KEY_dead_tilde, u'~'},
    {XKB_KEY_dead_macron, u'\u00AF'},  {XKB_KEY_dead_breve, u'\u02D8'},
    {XKB_KEY_dead_abovedot, u'\u02D9'}, {XKB_KEY_dead_diaeresis, u'\u00A8'},
    {XKB_KEY_dead_abovering, u'\u02DA'}, {XKB_KEY_dead_doubleacute, u'\u02DD'},
    {XKB_KEY_dead_caron, u'\u02C7'},   {XKB_KEY_dead_cedilla, u'\u00B8'},
    {XKB_KEY_dead_ogonek, u'\u02DB'},  {XKB_KEY_dead_iota, u'\u037A'},
    {XKB_KEY_dead_belowdot, u'.'},     {XKB_KEY_dead_stroke, u'/'},
    {XKB_KEY_dead_greek, u'\u00B5'},
};

// Installed instance, not owned; null means the static real one is used.
ISystemKeyboard *g_installed = nullptr;

// Built on first call and kept until program exit. Its context and keymaps are made only when a
// method first needs them.
XkbSystemKeyboard &RealKeyboard()
{
    static XkbSystemKeyboard real;
    return real;
}

// Any failure answers empty, and callers treat empty output as no layouts found. Failures are: not
// started within 1 s, still running after 1.5 s, a crash or a non-zero exit. A hung process is
// killed and given half a second to end before the QProcess goes away.
QString RunQuery(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args, QIODevice::ReadOnly);
    if (!p.waitForStarted(1000))
        return {};
    if (!p.waitForFinished(1500)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The value after "key:" on the line that starts with key.
QString QueryValue(const QString &output, const QString &key)
{
    // The first line that matches wins, and key is compared without regard to case. The line
    // "layout:     us,de" with key "layout" gives "us,de".
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(key + QLatin1Char(':'), Qt::CaseInsensitive))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

// "us,de" and ",nodeadkeys" -> "us", "de(nodeadkeys)".
QStringList JoinLayoutsAndVariants(const QString &layouts, const QString &variants)
{
    QStringList out;
    const QStringList l = layouts.split(QLatin1Char(','));
    const QStringList v = variants.split(QLatin1Char(','));
    for (int i = 0; i < l.size(); ++i) {
        const QString name = l[i].trimmed();
        // An empty layout slot is skipped but still uses up its variant index, so later variants
        // stay with their own layouts.
        if (name.isEmpty())
            continue;
        // With fewer variants than layouts, the rest stay plain: "us,de,fr" with ",nodeadkeys"
        // gives us, de(nodeadkeys) and fr.
        const QString variant = i < v.size() ? v[i].trimmed() : QString();
        out << (variant.isEmpty() ? name : name + QLatin1Char('(') + variant + QLatin1Char(')'));
    }
    return out;
}

}  // namespace

// ---- the process-wide instance ------------------------------------------------------------

ISystemKeyboard &SystemKeyboard()
{
    return g_installed ? *g_installed : RealKeyboard();
}

// Answers the previously installed pointer, which is null while the real one was in use, so
// passing it back restores the earlier state.
ISystemKeyboard *SetSystemKeyboard(ISystemKeyboard *k)
{
    ISystemKeyboard *old = g_installed;
    g_installed = k;
    return old;
}

// Identifiers come back in upper case: "us(colemak)" gives "000C0409".
QString ISystemKeyboard::ActiveLayoutId()
{
    const QString id = XkbNameToLayoutId(ActiveLayoutName());
    // A layout we have no identifier for is taught like the US one.
    return id.isEmpty() ? QStringLiteral("00000409") : id;
}

// ---- names and identifiers ----------------------------------------------------------------

QPair<QString, QString> SplitXkbName(const QString &xkbName)
{
    // The layout part is lower-cased and the variant keeps its case. A missing ")" is tolerated,
    // so "DE(nodeadkeys" gives {"de", "nodeadkeys"}.
    const QString name = xkbName.trimmed();
    const int open = name.indexOf(QLatin1Char('('));
    if (open < 0)
        return {name.toLower(), QString()};
    QString variant = name.mid(open + 1);
    if (variant.endsWith(QLatin1Char(')')))
        variant.chop(1);
    return {name.left(open).trimmed().toLower(), variant.trimmed()};
}

QString XkbNameToLayoutId(const QString &xkbName)
{
    const auto [layout, variant] = SplitXkbName(xkbName);
    if (layout.isEmpty())
        return {};
    const QString full = variant.isEmpty() ? layout : layout + QLatin1Char('(') + variant + QLatin1Char(')');
    // First an exact match of layout and variant is tried. Then the bare layout alone is tried, so
    // "de(neo)" falls back to de's identifier. The layout is already lower case, so the second
    // loop can compare exactly.
    for (const NameId &e : kLayoutIds)
        if (full.compare(QLatin1String(e.xkb), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.id).toUpper();
    for (const NameId &e : kLayoutIds)
        if (layout == QLatin1String(e.xkb))
            return QString::fromLatin1(e.id).toUpper();
    return {};
}

QString LayoutIdToXkbName(const QString &layoutId)
{
    const QString id = layoutId.trimmed();
    // The first entry with a matching identifier wins, so "00000407" gives "de", not
    // "de(nodeadkeys)".
    for (const NameId &e : kLayoutIds)
        if (id.compare(QLatin1String(e.id), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.xkb);
    return {};
}

QChar DeadKeySpacingChar(quint32 keysym)
{
    for (const DeadAccent &d : kDeadAccents)
        if (d.sym == keysym)
            return QChar(d.ch);
    return {};
}

QStringList DetectXkbLayouts()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString forced = env.value(QStringLiteral("KESTROVA_XKB_LAYOUT")).trimmed();
    // Only commas split the forced value and it carries no separate variants, so
    // "de(nodeadkeys),us" passes through as written.
    if (!forced.isEmpty()) {
        const QStringList l = JoinLayoutsAndVariants(forced, QString());
        if (!l.isEmpty())
            return l;
    }
    // setxkbmap is asked only when an X display is named. Its layout and variant lines are joined
    // position by position.
    if (!env.value(QStringLiteral("DISPLAY")).isEmpty()) {
        const QString out = RunQuery(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
        const QStringList l = JoinLayoutsAndVariants(QueryValue(out, QStringLiteral("layout")),
                                                     QueryValue(out, QStringLiteral("variant")));
        if (!l.isEmpty())
            return l;
    }
    // localectl reports the system-wide setting and is used when the X query gave no layouts.
    const QString out = RunQuery(QStringLiteral("localectl"), {QStringLiteral("status")});
    const QStringList l = JoinLayoutsAndVariants(QueryValue(out, QStringLiteral("X11 Layout")),
                                                 QueryValue(out, QStringLiteral("X11 Variant")));
    if (!l.isEmpty())
        return l;
    // Every path answers at least one name, so EnsureStarted always has a first layout to try.
    return {QStringLiteral("us")};
}

// ---- libxkbcommon ---------------------------------------------------------------------------

class XkbSystemKeyboard::Keymap {
public:
    // Works out the Shift, Num Lock and AltGr modifier bits once for each compiled keymap. A
    // modifier the keymap lacks gives mask 0.
    explicit Keymap(xkb_keymap *km) : m_km(km)
    {
        m_shift = ModMask(XKB_MOD_NAME_SHIFT);
        m_numLock = ModMask(XKB_MOD_NAME_NUM);
        // AltGr is whatever modifier the keymap's ISO_Level3_Shift key sets (Mod5 as a rule).
        xkb_keymap_key_for_each(
            km,
            [](xkb_keymap *map, xkb_keycode_t key, void *data) {
                auto *self = static_cast<Keymap *>(data);
                // Only the first ISO_Level3_Shift key found counts; every later key returns at
                // once.
                if (self->m_level3)
                    return;
                const xkb_keysym_t *syms = nullptr;
                // Looks at layout 0, level 0 of each key, where the AltGr key itself carries
                // ISO_Level3_Shift.
                if (xkb_keymap_key_get_syms_by_level(map, key, 0, 0, &syms) < 1 ||
                    syms[0] != XKB_KEY_ISO_Level3_Shift)
                    return;
                // The key is pressed in a scratch state and the depressed modifiers are read,
                // which gives the bits it sets.
                xkb_state *st = xkb_state_new(map);
                xkb_state_update_key(st, key, XKB_KEY_DOWN);
                self->m_level3 = xkb_state_serialize_mods(st, XKB_STATE_MODS_DEPRESSED);
                xkb_state_unref(st);
            },
            this);
        // With no such key, or one that sets nothing, Mod5 is used if the keymap names it.
        // Otherwise the mask stays 0, adding it never changes a key's level, and AltGr answers
        // empty everywhere.
        if (!m_level3)
            m_level3 = ModMask("Mod5");
    }
    // Owns the reference returned by xkb_keymap_new_from_names; copying is deleted so it is
    // released once.
    ~Keymap() { xkb_keymap_unref(m_km); }
    Keymap(const Keymap &) = delete;
    Keymap &operator=(const Keymap &) = delete;

    QString Text(int scanCode, int shiftState) const
    {
        // Outside scan codes 0..255 and shift states 0..3 the answer is empty.
        if (scanCode < 0 || scanCode > 255 || shiftState < 0 || shiftState > 3)
            return {};
        // XKB keycodes are the evdev scan codes plus 8, so scan code 30 is keycode 38.
        const xkb_keycode_t key = xkb_keycode_t(scanCode + 8);
        if (key < xkb_keymap_min_keycode(m_km) || key > xkb_keymap_max_keycode(m_km))
            return {};
        const bool shift = shiftState & 1;
        const bool altGr = shiftState & 2;
        // Number-pad decimal key (scan code 83) with Num Lock, as the system's translation does.
        const xkb_mod_mask_t locked = scanCode == 83 ? m_numLock : 0;
        // A state of our own with only the requested modifiers: the user's Caps Lock or held
        // keys must not leak into what the layout shows.
        xkb_state *st = xkb_state_new(m_km);
        if (!st)
            return {};
        const xkb_mod_mask_t base = shift ? m_shift : 0;
        QString result;
        bool reached = true;
        if (altGr) {
            // A key without a third level gives nothing on AltGr rather than its plain character.
            xkb_state_update_mask(st, base, 0, locked, 0, 0, 0);
            const xkb_level_index_t plain = xkb_state_key_get_level(st, key, 0);
            xkb_state_update_mask(st, base | m_level3, 0, locked, 0, 0, 0);
            // reached is false when adding the level-3 bits leaves the key on the same level, and
            // the result then stays empty.
            reached = xkb_state_key_get_level(st, key, 0) != plain;
        } else {
            xkb_state_update_mask(st, base, 0, locked, 0, 0, 0);
        }
        if (reached) {
            const xkb_keysym_t sym = xkb_state_key_get_one_sym(st, key);
            // A dead key answers its spacing accent, for example "´" for dead_acute.
            const QChar dead = DeadKeySpacingChar(sym);
            if (!dead.isNull()) {
                result = QString(dead);
            } else if (sym != XKB_KEY_NoSymbol) {
                char buf[64];
                // xkb_state_key_get_utf8 answers the length it needed, which may exceed the
                // buffer. Reading at most sizeof buf - 1 bytes takes only what was written before
                // its terminating NUL.
                const int n = xkb_state_key_get_utf8(st, key, buf, sizeof buf);
                if (n > 0)
                    result = QString::fromUtf8(buf, qMin(n, int(sizeof buf) - 1));
            }
        }
        // The scratch state is released on every path after it was created.
        xkb_state_unref(st);
        return result;
    }

private:
    // One bit for a named modifier, or 0 when the keymap has no modifier of that name.
    xkb_mod_mask_t ModMask(const char *name) const
    {
        const xkb_mod_index_t i = xkb_keymap_mod_get_index(m_km, name);
        return i == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1u) << i;
    }

    xkb_keymap *m_km;
    xkb_mod_mask_t m_shift = 0;
    xkb_mod_mask_t m_numLock = 0;
    xkb_mod_mask_t m_level3 = 0;
};

XkbSystemKeyboard::XkbSystemKeyboard(QStringList layouts) : m_layouts(std::move(layouts)) {}

XkbSystemKeyboard::~XkbSystemKeyboard()
{
    m_keymaps.clear();
    if (m_ctx)
        xkb_context_unref(m_ctx);
}

// m_ctx doubles as the started flag. If xkb_context_new fails it stays null, the next call starts
// again, and KeymapFor answers null meanwhile.
void XkbSystemKeyboard::EnsureStarted()
{
    if (m_ctx)
        return;
    m_ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (m_ctx)
        xkb_context_set_log_level(m_ctx, XKB_LOG_LEVEL_CRITICAL);
    // Layouts given to the constructor are used as they are; detection runs only for an empty
    // list.
    if (m_layouts.isEmpty())
        m_layouts = DetectXkbLayouts();
    m_active = m_layouts.value(0, QStringLiteral("us"));
    // If the first name does not compile, "us" becomes active without being tried, and m_layouts
    // keeps the original names.
    if (!KeymapFor(m_active))
        m_active = QStringLiteral("us");
}

XkbSystemKeyboard::Keymap *XkbSystemKeyboard::KeymapFor(const QString &xkbName)
{
    if (!m_ctx)
        return nullptr;
    // Cached under the trimmed name as given, so names differing only in case compile and cache
    // separately.
    const QString key = xkbName.trimmed();
    auto it = m_keymaps.find(key);
    if (it != m_keymaps.end())
        return it->get();
    const auto [layout, variant] = SplitXkbName(key);
    if (layout.isEmpty())
        return nullptr;
    const QByteArray l = layout.toUtf8();
    const QByteArray v = variant.toUtf8();
    // The rules "evdev" and model "pc105" are fixed; only layout and variant vary. l and v must
    // stay alive through the compile, so they are locals.
    xkb_rule_names names{"evdev", "pc105", l.constData(), v.constData(), nullptr};
    xkb_keymap *km = xkb_keymap_new_from_names(m_ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // A failed compile is not cached, so the same name is compiled again on the next request.
    if (!km)
        return nullptr;
    auto map = std::make_shared<Keymap>(km);
    m_keymaps.insert(key, map);
    return map.get();
}

QString XkbSystemKeyboard::ActiveLayoutName()
{
    EnsureStarted();
    return m_active;
}

QStringList XkbSystemKeyboard::InstalledLayoutIds()
{
    EnsureStarted();
    QStringList ids;
    // Keeps m_layouts order, drops names without an identifier and lists each identifier once.
    // "de" and "de(nodeadkeys)" both give 00000407, which appears only once.
    for (const QString &name : std::as_const(m_layouts)) {
        const QString id = XkbNameToLayoutId(name);
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QString XkbSystemKeyboard::ScanCodeToChar(int scanCode, int shiftState)
{
    EnsureStarted();
    // Answers from the active keymap only; KeymapFor normally finds it in the cache.
    const Keymap *km = KeymapFor(m_active);
    return km ? km->Text(scanCode, shiftState) : QString();
}

bool XkbSystemKeyboard::ActivateLayout(const QString &layoutId)
{
    const QString name = LayoutIdToXkbName(layoutId);
    return !name.isEmpty() && ActivateXkbName(name);
}

bool XkbSystemKeyboard::ActivateXkbName(const QString &xkbName)
{
    EnsureStarted();
    if (!KeymapFor(xkbName))
        return false;
    // m_active changes only after the name compiled, so a failure leaves the previous layout
    // active.
    m_active = xkbName.trimmed();
    return true;
}

// ---- the test double ------------------------------------------------------------------------

namespace {

struct PresetKey {
    int scan;
    const char16_t *plain;
    const char16_t *shifted;  // nullptr: the plain text in upper case
    const char16_t *altGr = nullptr;
};

// The keys as the system's own US and German layouts give them.
const PresetKey kUs[] = {
    {41, u"`", u"~"},  {2, u"1", u"!"},   {3, u"2", u"@"},   {4, u"3", u"#"},   {5, u"4", u"$"},
    {6, u"5", u"%"},   {7, u"6", u"^"},   {8, u"7", u"&"},   {9, u"8", u"*"},   {10, u"9", u"("},
    {11, u"0", u")"},  {12, u"-", u"_"},  {13, u"=", u"+"},  {16, u"q", nullptr}, {17, u"w", nullptr},
    {18, u"e", nullptr}, {19, u"r", nullptr}, {20, u"t", nullptr}, {21, u"y", nullptr},
    {22, u"u", nullptr}, {23, u"i", nullptr}, {24, u"o", nullptr}, {25, u"p", nullptr},
    {26, u"[", u"{"},  {27, u"]", u"}"},  {43, u"\\", u"|"}, {30, u"a", nullptr}, {31, u"s", nullptr},
    {32, u"d", nullptr}, {33, u"f", nullptr}, {34, u"g", nullptr}, {35, u"h", nullptr},
    {36, u"j", nullptr}, {37, u"k", nullptr}, {38, u"l", nullptr}, {39, u";", u":"},
    {40, u"'", u"\""}, {86, u"\\", u"|"}, {44, u"z", nullptr}, {45, u"x", nullptr},
    {46, u"c", nullptr}, {47, u"v", nullptr}, {48, u"b", nullptr}, {49, u"n", nullptr},
    {50, u"m", nullptr}, {51, u",", u"<"}, {52, u".", u">"}, {53, u"/", u"?"},
    {57, u" ", u" "},  {83, u".", u"."},  {15, u"\t", u"\t"}, {28, u"\r", u"\r"}, {14, u"\b", u"\b"},
};

const PresetKey kDe[] = {
    {41, u"^", u"\u00B0"}, {2, u"1", u"!"},   {3, u"2", u"\"", u"\u00B2"}, {4, u"3", u"\u00A7", u"\u00B3"},
    {5, u"4", u"$"},   {6, u"5", u"%"},   {7, u"6", u"&"},   {8, u"7", u"/", u"{"}, {9, u"8", u"(", u"["},
    {10, u"9", u")", u"]"}, {11, u"0", u"=", u"}"}, {12, u"\u00DF", u"?", u"\\"}, {13, u"\u00B4", u"`"},
    {16, u"q", nullptr, u"@"}, {17, u"w", nullptr}, {18, u"e", nullptr, u"\u20AC"}, {19, u"r", nullptr},
    {20, u"t", nullptr}, {21, u"z", nullptr}, {22, u"u", nullptr}, {23, u"i", nullptr},
    {24, u"o", nullptr}, {25, u"p", nullptr}, {26, u"\u00FC", nullptr}, {27, u"+", u"*", u"~"},
    {43, u"#", u"'"},  {30, u"a", nullptr}, {31, u"s", nullptr}, {32, u"d", nullptr},
    {33, u"f", nullptr}, {34, u"g", nullptr}, {35, u"h", nullptr}, {36, u"j", nullptr},
    {37, u"k", nullptr}, {38, u"l", nullptr}, {39, u"\u00F6", nullptr}, {40, u"\u00E4", nullptr},
    {86, u"<", u">", u"|"}, {44, u"y", nullptr}, {45, u"x", nullptr}, {46, u"c", nullptr},
    {47, u"v", nullptr}, {48, u"b", nullptr}, {49, u"n", nullptr}, {50, u"m", nullptr, u"\u00B5"},
    {51, u",", u";"},  {52, u".", u":"},  {53, u"-", u"_"},  {57, u" ", u" "},  {83, u",", u","},
    {15, u"\t", u"\t"}, {28, u"\r", u"\r"}, {14, u"\b", u"\b"},
};

}  // namespace

FakeSystemKeyboard::FakeSystemKeyboard(const QString &xkbName)
{
    LoadPreset(xkbName);
}

void FakeSystemKeyboard::LoadPreset(const QString &xkbName)
{
    m_name = xkbName;
    // The table is cleared first, so any layout other than us or de ends up empty. Presets fill
    // only shift states 0 to 2.
    m_table.clear();
    auto fill = [this](const auto &keys) {
        for (const PresetKey &k : keys) {
            const QString plain = QString::fromUtf16(k.plain);
            Set(k.scan, 0, plain);
            // A null shifted text means the plain one in upper case, so "q" gives "Q" and "ü"
            // gives "Ü".
            Set(k.scan, 1, k.shifted ? QString::fromUtf16(k.shifted) : plain.toUpper());
            if (k.altGr)
                Set(k.scan, 2, QString::fromUtf16(k.altGr));
        }
    };
    // Only the layout part decides, so "de(nodeadkeys)" loads the de preset.
    const QString layout = SplitXkbName(xkbName).first;
    if (layout == QLatin1String("us"))
        fill(kUs);
    else if (layout == QLatin1String("de"))
        fill(kDe);
}

void FakeSystemKeyboard::Set(int scanCode, int shiftState, const QString &text)
{
    // Four shift states per scan code share one integer key: scan code 30 on shift state 1 is 121.
    m_table.insert(scanCode * 4 + shiftState, text);
}

QStringList FakeSystemKeyboard::InstalledLayoutIds()
{
    // Without SetInstalled, the list holds only the active layout's identifier.
    if (!m_installed.isEmpty())
        return m_installed;
    return {ActiveLayoutId()};
}

QString FakeSystemKeyboard::ScanCodeToChar(int scanCode, int shiftState)
{
    // The same range the real keymaps answer for; a layout file may name any number.
    if (scanCode < 0 || scanCode > 255 || shiftState < 0 || shiftState > 3)
        return {};
    return m_table.value(scanCode * 4 + shiftState);
}

bool FakeSystemKeyboard::ActivateLayout(const QString &layoutId)
{
    // Every request is recorded, unknown ones included, before the identifier is checked. A known
    // one reloads the table through its XKB name, so "00000407" loads the de preset.
    Activated << layoutId;
    const QString name = LayoutIdToXkbName(layoutId);
    if (name.isEmpty())
        return false;
    LoadPreset(name);
    return true;
}

namespace {

// Lock keys are an X server state: libX11 is loaded only when it is needed, so the program
// starts where there is none. Wayland and offscreen sessions cannot be told. mask(display)
// answers the modifier bits to lock; on: lock them, else unlock.
bool LockX11Modifiers(const std::function<unsigned(void *, void *)> &mask, bool on)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen"
        || qgetenv("XDG_SESSION_TYPE") == "wayland")
        return false;
    // Static, so dlopen runs once per process. A failed load is remembered and is not tried again.
    static void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return false;
    using OpenFn = void *(*)(const char *);
    using LockFn = int (*)(void *, unsigned, unsigned, unsigned);
    using VoidFn = int (*)(void *);
    auto open = reinterpret_cast<OpenFn>(dlsym(lib, "XOpenDisplay"));
    auto lock = reinterpret_cast<LockFn>(dlsym(lib, "XkbLockModifiers"));
    auto flush = reinterpret_cast<VoidFn>(dlsym(lib, "XFlush"));
    auto close = reinterpret_cast<VoidFn>(dlsym(lib, "XCloseDisplay"));
    if (!open || !lock || !flush || !close)
        return false;
    // Each call opens its own connection and closes it, so no X state is kept between calls.
    void *dpy = open(display.constData());
    if (!dpy)
        return false;
    constexpr unsigned kUseCoreKbd = 0x0100;
    // mask receives the library handle and the display so it can look up further X functions.
    const unsigned bits = mask(lib, dpy);
    // The affected bits are set to themselves to lock them or to 0 to unlock. A zero mask means
    // there is nothing to lock and counts as failure.
    const bool ok = bits != 0 && lock(dpy, kUseCoreKbd, bits, on ? bits : 0) != 0;
    // Flushing sends the request before the connection closes.
    flush(dpy);
    close(dpy);
    return ok;
}

}  // namespace

bool XkbSystemKeyboard::ReleaseCapsLock()
{
    // Caps Lock is the core Lock modifier bit, so no lookup on the server is needed.
    constexpr unsigned kLockMask = 1u << 1;
    return LockX11Modifiers([](void *, void *) { return kLockMask; }, false);
}

// Num Lock sits on whichever modifier the server maps it to (usually Mod2).
bool XkbSystemKeyboard::SetNumLock(bool on)
{
    // XkbKeysymToModifiers answers the modifier bits bound to the Num Lock keysym. When the
    // function is missing or nothing is bound the bits are 0, and LockX11Modifiers answers false.
    return LockX11Modifiers(
        [](void *lib, void *dpy) -> unsigned {
            using ModsFn = unsigned (*)(void *, unsigned long);
            auto mods = reinterpret_cast<ModsFn>(dlsym(lib, "XkbKeysymToModifiers"));
            constexpr unsigned long kNumLockKeysym = 0xff7f;
            return mods ? mods(dpy, kNumLockKeysym) : 0;
        },
        on);
}

}  // namespace kv
