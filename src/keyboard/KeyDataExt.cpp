/*
 * Reads keyboard layout files into TKeyDataExt. Each line of a layout file is a keyword with
 * ';'-separated fields. Key lines become TKeyInfoExt objects with geometry, flags, pictures and up
 * to kKeyLevels captions. Control keys are also entered into left and right tables by their index.
 * LoadFromFile builds into a fresh object and moves it over this one. Look-ups map a character to
 * its key and to the control keys it needs, and to keys of the same finger, mirror finger or row.
 * The pattern generators build drill text from the home row, from fingers and from rows. A
 * process-wide current layout lives in a shared-pointer slot.
 */
#include "KeyDataExt.h"

#include "Clock.h"
#include "CodePage.h"
#include "FileObj.h"
#include "Finger.h"
#include "PathResolver.h"
#include "PatternGenerator.h"
#include "Services.h"
#include "StrUtils.h"
#include "SystemKeyboard.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <utility>

namespace kv {

namespace {

// Localised text n, or the English one while no text table is loaded.
QString TextOr(int number, const char *english)
{
    const QString t = T(number);
    return t.isEmpty() ? QString::fromLatin1(english) : t;
}

bool StartsWithCI(const QString &s, const char *prefix)
{
    return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The value of a coordinate field: "+n"/"-n" relative to the previous key's far edge, 0 the
// previous position, anything else as written.
int Coordinate(const QString &field, int prev, int prevSize)
{
    // Only up to three digits after the sign are read. Example: previous X 100, width 40: "+5"
    // gives 145 and "-5" gives 135. So a field starting with '-' is always relative and never a
    // negative absolute value.
    if (field.startsWith(QLatin1Char('+')) || field.startsWith(QLatin1Char('-'))) {
        const int n = StrToIntDef(QStringView(field).mid(1, 3), 0);
        // Summed wide and clamped: a file with absurd numbers must not overflow.
        const qint64 edge = qint64(prev) + prevSize;
        const qint64 v = field.startsWith(QLatin1Char('+')) ? edge + n : edge - n;
        return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // An unparsable field reads as 0 and so, like "0", repeats the previous position.
    const int v = StrToIntDef(field, 0);
    return v == 0 ? prev : v;
}

// An unparsable field gives the layout's default size and "0" repeats the previous size. Example:
// previous width 40, default 36: "x" → 36, "0" → 40, "50" → 50.
int Size(const QString &field, int prev, int def)
{
    int v;
    if (!TryStrToInt(field, v))
        return def;
    return v == 0 ? prev : v;
}

// Turns the file's marker tokens into captions: "EMPTY" becomes an empty caption, "#13" a carriage
// return, "#32" a blank, and "% " a lone percent sign; anything else stays as written.
QString DecodeCaption(const QString &field)
{
    if (field == QLatin1String("EMPTY"))
        return {};
    if (field == QLatin1String("#13"))
        return QStringLiteral("\r");
    if (field == QLatin1String("#32"))
        return QStringLiteral(" ");
    if (field == QLatin1String("% "))
        return QStringLiteral("%");
    return field;
}

// A picture or background named in a layout: looked for beside the layout, then in the
// installation folder above it, without regard to case; never outside that folder.
QString ResolvePicture(const QString &layoutFile, const QString &name)
{
    // folder is the layout's own folder and root the folder above it. Both searches are confined
    // to root.
    const QString folder = QFileInfo(layoutFile).absolutePath();
    const QString root = QFileInfo(folder).absolutePath();
    QString found;
    if (PathResolver::FindConfined(root, folder, name, &found))
        return found;
    if (PathResolver::FindConfined(root, root, name, &found))
        return found;
    return {};
}

// The accented letters the tutor teaches through dead keys.
const char16_t kAccentLetters[] =
    u"ÁÂÀÃÄÉÊÈËÍÎÌÏÑÓÒÕÔÖÚÛÙÜÝáâàãäéêèëíîìïñóôòõöúûùüýÿç";

// Takes the combining mark from a letter's decomposition and returns the standalone accent
// character a dead key carries. Unknown marks give a null QChar, and LookupAccent then gives up.
QChar SpacingAccent(QChar combining)
{
    switch (combining.unicode()) {
    case 0x0301: return QChar(0x00B4);
    case 0x0302: return QChar(u'^');
    case 0x0300: return QChar(u'`');
    case 0x0303: return QChar(u'~');
    case 0x0308: return QChar(0x00A8);
    case 0x0327: return QChar(0x00B8);
    default: return {};
    }
}

// The characters getSameFingerLetters lets through, besides the code page test.
const QString &LetterSet()
{
    static const QString s = QStringLiteral(
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZåäöÅÄÖüÜßÇçÆæŒœŠŒŽšœžŸÀÁÂÃÄÆÇÈÉÊË"
        "ÌÍÎÏÐÑÒÓÔÕÖÚÛÜÝàáâãäæçèéêëìíîïðñòóôõöúûüýÿ.,'");
    return s;
}

// Scan codes of the keyboard rows 1..4, top down.
QList<int> RowScanCodes(int row)
{
    switch (row) {
    case 1: return {41, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    case 2: return {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
    case 3: return {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43};
    case 4: return {86, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
    default: return {};
    }
}

// Bands of layout Y for the rows 1..4 that RowChars uses; a key whose Y falls between bands
// belongs to no row.
bool InRowBand(int row, int y)
{
    switch (row) {
    case 1: return y < 10;
    case 2: return y > 30 && y < 40;
    case 3: return y > 65 && y < 80;
    case 4: return y > 100;
    default: return false;
    }
}

// Wider, inclusive bands used only by GenerateFingerRowPattern. For example, a key at Y 30 counts
// as row 2 here but not in InRowBand, which needs Y above 30.
bool InFingerRowBand(int row, int y)
{
    switch (row) {
    case 1: return y >= -10 && y <= 10;
    case 2: return y >= 25 && y <= 45;
    case 3: return y >= 60 && y <= 80;
    case 4: return y >= 95 && y <= 120;
    default: return false;
    }
}

// Drill material takes printable single characters only: no Tab, Enter, Backspace or key names.
bool IsDrillChar(const QString &caption)
{
    return caption.size() == 1 && caption[0].unicode() > 32;
}

// A function-local static, created on first use; CurrentKeyData and SetCurrentKeyData reach it
// only through this function.
std::shared_ptr<TKeyDataExt> &CurrentSlot()
{
    static std::shared_ptr<TKeyDataExt> current;
    return current;
}

}  // namespace

// ---- TKeyInfoExt --------------------------------------------------------------------------

QString TKeyInfoExt::getCaption(int pControlIndex) const
{
    // Throws for any level outside 0..kKeyLevels-1. The four control characters come back as
    // localised names. The '|' search starts at position 1, so "a|b" shows "a", while a caption
    // that starts with '|' is shown whole.
    if (pControlIndex < 0 || pControlIndex >= kKeyLevels)
        throw std::out_of_range("key caption level out of range");
    const QString &c = Captions[size_t(pControlIndex)];
    if (c == QLatin1String("\t"))
        return TextOr(163, "Tab");
    if (c == QLatin1String("\r"))
        return TextOr(164, "Enter");
    if (c == QLatin1String("\b"))
        return TextOr(165, "Backspace");
    if (c == QLatin1String(" "))
        return TextOr(166, "Space");
    const int bar = c.indexOf(QLatin1Char('|'), 1);
    return bar > 0 ? c.left(bar) : c;
}

// ---- TKeyDataExt: life --------------------------------------------------------------------

TKeyDataExt::TKeyDataExt() = default;
TKeyDataExt::~TKeyDataExt() = default;
// The move operations let LoadFromFile replace this object with the freshly loaded one.
TKeyDataExt::TKeyDataExt(TKeyDataExt &&) noexcept = default;
TKeyDataExt &TKeyDataExt::operator=(TKeyDataExt &&) noexcept = default;

// The control tables hold raw pointers into Keys, so they are emptied together with it. The
// settings copied by CarrySettingsFrom are left alone.
void TKeyDataExt::ResetKeys()
{
    prevX = prevY = prevH = prevW = 0;
    smallFontSize = 14;
    normalFontSize = 18;
    indexFontSize = 14;
    KeyBowl = false;
    UseFingers = true;
    GAvailableKeys.clear();
    BowlCtrlKey = nullptr;
    LeftControlKeys.fill(nullptr);
    RightControlKeys.fill(nullptr);
    Keys.clear();
}

// These are the settings that survive a reload: a file that does not set them keeps the previous
// layout's values. LoadFromFile still overwrites materialBase when the new file has a
// materialbased line, or when the result would otherwise be empty.
void TKeyDataExt::CarrySettingsFrom(const TKeyDataExt &o)
{
    commadot = o.commadot;
    keyboardlanguageid = o.keyboardlanguageid;
    semicolonReplacement = o.semicolonReplacement;
    refresh = o.refresh;
    defaultXSize = o.defaultXSize;
    defaultYSize = o.defaultYSize;
    KeybPicFile = o.KeybPicFile;
    KeybPicLeft = o.KeybPicLeft;
    KeybPicTop = o.KeybPicTop;
    materialBase = o.materialBase;
    HomeRow = o.HomeRow;
    m_random = o.m_random;
}

// Clamps the value into lo..hi and records a note for each change in m_clamped. LoadFromFile
// drains these notes after every line, so each note is logged with the line that caused it.
int TKeyDataExt::Plausible(int value, int lo, int hi, const char *what)
{
    const int v = std::clamp(value, lo, hi);
    if (v != value)
        m_clamped << QStringLiteral("%1 %2 lies outside %3..%4; %5 is used").arg(QLatin1String(what)).arg(value).arg(lo).arg(hi).arg(v);
    return v;
}

// ---- TKeyDataExt: keys --------------------------------------------------------------------

TKeyInfoExt *TKeyDataExt::AddKey(const QStringList &DataList)
{
    return AddKey(DataList, QChar(), 0);
}

// The fields are: 0 kind, 1 finger (-1 when not a number), 2–5 X, Y, width and height, 6 flag
// letters, 7 an optional "pic=" list, and then the captions. Coordinates and sizes are resolved
// against the previous key before the previous rectangle is replaced.
TKeyInfoExt *TKeyDataExt::AddKey(const QStringList &DataList, QChar asciiCode, int scancode)
{
    if (DataList.size() < 6)
        throw LayoutError("a key line needs at least six fields");
    auto key = std::make_unique<TKeyInfoExt>();
    key->Kind = DataList[0].toLower();
    int finger;
    key->Finger = TryStrToInt(DataList[1], finger) ? finger : -1;
    key->X = Plausible(Coordinate(DataList[2], prevX, prevW), -kLayoutCoordinateLimit, kLayoutCoordinateLimit, "X");
    key->Y = Plausible(Coordinate(DataList[3], prevY, prevH), -kLayoutCoordinateLimit, kLayoutCoordinateLimit, "Y");
    key->Width = Plausible(Size(DataList[4], prevW, defaultXSize), -kLayoutSizeLimit, kLayoutSizeLimit, "width");
    key->Height = Plausible(Size(DataList[5], prevH, defaultYSize), -kLayoutSizeLimit, kLayoutSizeLimit, "height");
    // Every key line moves the "previous" rectangle, whichever coordinate form it used.
    prevX = key->X;
    prevY = key->Y;
    prevW = key->Width;
    prevH = key->Height;

    if (DataList.size() > 6) {
        const QString flags = DataList[6].toLower();
        key->Nipple = flags.contains(QLatin1Char('n'));
        key->Dark = flags.contains(QLatin1Char('d'));
        key->AlwaysActive = flags.contains(QLatin1Char('a'));
        key->Hidden = flags.contains(QLatin1Char('h'));
        // HiddenAsRead keeps the flag as the file wrote it, because RemoteSpecialKeysForGame later
        // overwrites Hidden.
        key->HiddenAsRead = key->Hidden;
        key->smallFont = flags.contains(QLatin1Char('s'));
        key->HighlightError = flags.contains(QLatin1Char('z'));
    }
    // Captions start at field 7, or at field 8 when field 7 names pictures.
    int first = 7;
    if (DataList.size() >= 8 && StartsWithCI(DataList[7], "pic=")) {
        const QStringList files = DataList[7].mid(4).split(QLatin1Char(','));
        const QString normal = ResolvePicture(thefilename, files.value(0).trimmed());
        const QString marked = files.size() > 1 ? ResolvePicture(thefilename, files[1].trimmed()) : QString();
        if (!normal.isEmpty())
            key->KeyPic.load(normal);
        if (!marked.isEmpty())
            key->MarkedPic.load(marked);
        // A key counts as a picture key only when its normal picture actually loaded; a missing or
        // unresolved file leaves it a drawn key.
        key->PictureKey = !key->KeyPic.isNull();
        first = 8;
    }

    // Captions come from exactly one source: a fixed character for the Tab, Enter, Space and
    // Backspace lines; the system keyboard's four shift states when the layout is dynamic and a
    // scan code was given; or otherwise the file's fields.
    if (!asciiCode.isNull()) {
        key->Captions[0] = QString(asciiCode);
    } else if (scancode > 0 && dynamicl) {
        ISystemKeyboard &sys = SystemKeyboard();
        key->Captions[0] = sys.ScanCodeToChar(scancode, ShiftNone);
        key->Captions[kLevelShift] = sys.ScanCodeToChar(scancode, ShiftShift);
        key->Captions[kLevelAltGr] = sys.ScanCodeToChar(scancode, ShiftAltGr);
        key->Captions[kLevelShiftAltGr] = sys.ScanCodeToChar(scancode, ShiftShiftAltGr);
    } else {
        if (DataList.size() - first > kKeyLevels)
            throw LayoutError("more than 21 captions");
        for (int i = first; i < DataList.size(); ++i)
            key->Captions[size_t(i - first)] = DecodeCaption(DataList[i]);
    }
    // A CtrlIndex of -1 marks a character key; AddControlKey sets the real index afterwards.
    key->ScanCode = scancode;
    key->CtrlIndex = -1;
    // Every caption level, multi-character captions included, is added to the characters on offer.
    for (const QString &c : key->Captions)
        GAvailableKeys += c;
    // The key object lives on the heap under Keys, so the returned pointer stays valid while Keys
    // grows, until ResetKeys or the next load clears it.
    Keys.push_back(std::move(key));
    return Keys.back().get();
}

TKeyInfoExt *TKeyDataExt::AddControlKey(const QStringList &DataList)
{
    return AddControlKey(DataList, QString());
}

// The fields are the key fields 0–6, an optional "pic=" field, then the control index and then the
// captions. Example: "controlkey;1;0;0;40;40;;1;Shift" has index 1 and captions from field 8; with
// a picture field, the index moves to field 9 and the captions follow it. A fixed caption still
// needs a caption field, even though it replaces caption 0.
TKeyInfoExt *TKeyDataExt::AddControlKey(const QStringList &DataList, const QString &FixedCaption)
{
    if (DataList.size() < 6)
        throw LayoutError("a control key line needs at least six fields");
    // The geometry, flags and pictures read like any key's; the captions differ.
    QStringList geometry = DataList.mid(0, 7);
    int indexField = 7;
    if (DataList.size() >= 8 && StartsWithCI(DataList[7], "pic=")) {
        geometry << DataList[7];
        indexField = 8;
    }
    const int captionField = indexField + 1;
    if (!FixedCaption.isNull() && DataList.size() <= captionField)
        throw LayoutError("a shift control key line needs a caption field");
    int index = -1;
    if (DataList.size() > indexField && !TryStrToInt(DataList[indexField], index))
        index = -1;
    // A negative index is accepted but never enters a table, as with 0 and -1.
    if (index >= kKeyLevels)
        throw LayoutError("control index above 20");
    if (DataList.size() - captionField > kKeyLevels)
        throw LayoutError("more than 21 captions");

    // Build through AddKey for the shared rules, then take it back out of the character keys.
    const QString available = GAvailableKeys;
    TKeyInfoExt *key = AddKey(geometry);
    GAvailableKeys = available;
    key->Captions.fill(QString());
    for (int i = captionField; i < DataList.size(); ++i)
        key->Captions[size_t(i - captionField)] = DataList[i];
    if (!FixedCaption.isNull())
        key->Captions[0] = FixedCaption;
    key->CtrlIndex = index;
    // With finger data, keys on finger 5 and up (the right hand and the thumbs) go into the right
    // table, and all others into the left. A key bowl layout puts every control key on the left. A
    // later key with the same index replaces an earlier one.
    if (index >= 1) {
        auto &table = (UseFingers && key->Finger >= 5) ? RightControlKeys : LeftControlKeys;
        table[size_t(index)] = key;
    }
    return key;
}

// ---- loading ------------------------------------------------------------------------------

class TKeyDataExt::Loader {
public:
    explicit Loader(TKeyDataExt &d) : d(d) {}

    // Throws LayoutError.
    void Line(const QString &raw)
    {
        const QString line = TrimCtl(raw);
        // Lines that start with an apostrophe are comments.
        if (line.isEmpty() || line.startsWith(QLatin1Char('\'')))
            return;
        const QStringList f = SplitFields(line, u";");
        if (f.isEmpty())
            return;
        // Keywords are matched without regard to case; an unknown keyword is skipped without
        // error.
        const QString kw = f[0].toLower();
        if (kw == QLatin1String("keybowldata")) {
            d.KeyBowl = true;
            // Without finger data, AddControlKey files every control key on the left, and
            // getKeyInfo looks only there.
            d.UseFingers = false;
        } else if (kw == QLatin1String("layoutcode")) {
            d.layout = f.value(1);
            // The language id is the last two characters of the layout code.
            d.keyboardlanguageid = d.layout.right(2);
        } else if (kw == QLatin1String("dynamiclayout")) {
            d.dynamicl = true;
        } else if (kw == QLatin1String("materialbased")) {
            // dynamiclayout must come earlier in the file than this line, and than homerow and the
            // scan-code key lines, to affect them.
            d.materialBase = d.dynamicl ? DynamicMaterialBase() : f.value(1).toLower();
        } else if (kw == QLatin1String("keybpicfile")) {
            int left = 0, top = 0;
            if (f.size() < 4 || !TryStrToInt(f[2], left) || !TryStrToInt(f[3], top))
                throw LayoutError("keybpicfile needs a file and two whole numbers");
            const QString found = ResolvePicture(d.thefilename, f[1]);
            // An unresolved picture name is kept as written.
            d.KeybPicFile = found.isEmpty() ? f[1] : found;
            d.KeybPicLeft = d.Plausible(left, -kLayoutCoordinateLimit, kLayoutCoordinateLimit, "picture left");
            d.KeybPicTop = d.Plausible(top, -kLayoutCoordinateLimit, kLayoutCoordinateLimit, "picture top");
        } else if (kw == QLatin1String("homerow")) {
            if (d.dynamicl) {
                QString row;
                // Eight characters, one per finger 1..8: GetHomeRowByFingers reads finger f at
                // position f-1, so a written home row must follow that order too.
                for (int sc : {30, 31, 32, 33, 36, 37, 38, 39})
                    row += SystemKeyboard().ScanCodeToChar(sc, ShiftNone);
                d.HomeRow = row;
            } else {
                d.HomeRow = f.value(1);
            }
        } else if (kw == QLatin1String("defaultsize")) {
            // A missing or unparsable size becomes 0.
            d.defaultXSize = StrToIntDef(f.value(1), 0);
            d.defaultYSize = StrToIntDef(f.value(2), 0);
        } else if (kw == QLatin1String("fontsize")) {
            d.normalFontSize = d.Plausible(StrToIntDef(f.value(1), 0), 0, kLayoutFontLimit, "normal font size");
            d.smallFontSize = d.Plausible(StrToIntDef(f.value(2), 0), 0, kLayoutFontLimit, "small font size");
            d.indexFontSize = d.Plausible(StrToIntDef(f.value(3), 0), 0, kLayoutFontLimit, "index font size");
        } else if (kw == QLatin1String("commadot")) {
            int v;
            if (f.size() < 2 || !TryStrToInt(f[1], v))
                throw LayoutError("commadot needs a whole number");
            d.commadot = v;
        } else if (kw == QLatin1String("key")) {
            Link(d.AddKey(f));
        } else if (kw == QLatin1String("xkey") || kw == QLatin1String("vkey")) {
            // A scan code is taken only when the line has at least ten fields. AddKey uses it only
            // in a dynamic layout, and only vkey lines with a scan code become row neighbours.
            const bool scan = f.size() >= 10;
            TKeyInfoExt *k = d.AddKey(f, QChar(), scan ? StrToIntDef(f[9], 0) : 0);
            if (kw == QLatin1String("vkey") && scan)
                Link(k);
        } else if (kw == QLatin1String("bowlkey")) {
            d.AddKey(f)->BowlKey = true;
        } else if (kw == QLatin1String("commadotkey")) {
            // The number-pad decimal of the system layout; it is on offer too.
            TKeyInfoExt *k = d.AddKey(f);
            k->Captions[0] = SystemKeyboard().ScanCodeToChar(83, ShiftNone);
            d.GAvailableKeys += k->Captions[0];
        } else if (kw == QLatin1String("tabkey")) {
            d.AddKey(f, QChar(9), 0);
        } else if (kw == QLatin1String("capslockkey")) {
            d.AddKey(f);
        } else if (kw == QLatin1String("enterkey")) {
            d.AddKey(f, QChar(13), 0);
        } else if (kw == QLatin1String("spacekey")) {
            d.AddKey(f, QChar(32), 0);
        } else if (kw == QLatin1String("backspacekey")) {
            d.AddKey(f, QChar(8), 0);
        } else if (kw == QLatin1String("controlkey")) {
            d.AddControlKey(f);
        } else if (kw == QLatin1String("shiftcontrolkey")) {
            d.AddControlKey(f, TextOr(167, "Shift"));
        }
    }

private:
    // Keys of "key" lines (and "vkey" lines with a scan code) on one Y are row neighbours.
    void Link(TKeyInfoExt *k)
    {
        // Only keys linked one after another share a row. Example: A and B at Y 40, then C at Y
        // 75: A and B become neighbours, and C starts a new row without a link back to B.
        if (m_lastRowKey && m_lastRowKey != k && m_lastRowKey->Y == k->Y) {
            m_lastRowKey->nextkey = k;
            k->prevkey = m_lastRowKey;
        }
        m_lastRowKey = k;
    }

    // Reads the unshifted characters of scan codes 16..21. Three known prefixes map to fixed
    // names; for any other layout, the lowercased characters themselves are the name.
    static QString DynamicMaterialBase()
    {
        QString six;
        for (int sc = 16; sc <= 21; ++sc)
            six += SystemKeyboard().ScanCodeToChar(sc, ShiftNone);
        if (six.startsWith(QLatin1String("',.py")))
            return QStringLiteral("dvorak");
        if (six.startsWith(QLatin1String(";qbyu")))
            return QStringLiteral("dvorakl");
        if (six.startsWith(QLatin1String("56q.o")))
            return QStringLiteral("dvorakr");
        return six.toLower();
    }

    TKeyDataExt &d;
    TKeyInfoExt *m_lastRowKey = nullptr;
};

// Returns -1 when the file cannot be opened, and this object is then unchanged. A file whose
// version reads "6" gives -89 and leaves a layout with no keys. The first LayoutError gives -11
// and keeps the keys read before it. Otherwise the result is 1. In every case but -1 this object
// is replaced.
int TKeyDataExt::LoadFromFile(const QString &AFileName)
{
    TStreamFile file;
    if (file.Open(AFileName) != 1)
        return -1;
    QStringList lines;
    QString line;
    while (file.NextLine(line) == 1)
        lines << line;
    const QString version = file.VVersion.trimmed();
    file.Close();

    // A fresh object takes the place of this one, so a failed load never leaves half a layout.
    TKeyDataExt fresh;
    // The carried settings come first; the file name must be set before any line is read, because
    // ResolvePicture looks beside it.
    fresh.CarrySettingsFrom(*this);
    fresh.thefilename = AFileName;
    fresh.ResetKeys();
    int result = 1;
    if (version == QLatin1String("6")) {
        ReportError(-89, AFileName);
        result = -89;
    } else {
        Loader loader(fresh);
        constexpr int kNotesLogged = 10;  // a file of wild numbers logs a few and a count
        int clamped = 0;
        for (int i = 0; i < lines.size(); ++i) {
            try {
                loader.Line(lines[i]);
                // Taking the notes out after each line ties them to that line's number; only the
                // first ten are logged.
                for (const QString &note : std::exchange(fresh.m_clamped, {}))
                    if (++clamped <= kNotesLogged)
                        LogError(0, QStringLiteral("%1, line %2: %3").arg(AFileName).arg(i + 1).arg(note));
            } catch (const LayoutError &e) {
                // The keys before the faulty line stay.
                ReportError(-11, QStringLiteral("%1, line %2: %3")
                                     .arg(AFileName)
                                     .arg(i + 1)
                                     .arg(QString::fromUtf8(e.what())));
                result = -11;
                break;
            }
        }
        if (clamped > kNotesLogged)
            LogError(0, QStringLiteral("%1: %2 more numbers clamped to the layout's range").arg(AFileName).arg(clamped - kNotesLogged));
    }
    if (fresh.materialBase.isEmpty())
        fresh.materialBase = QStringLiteral("qwerty");
    *this = std::move(fresh);
    return result;
}

std::shared_ptr<TKeyDataExt> LoadKeyData(const QString &fileName, int *result)
{
    auto data = std::make_shared<TKeyDataExt>();
    const int r = data->LoadFromFile(fileName);
    if (result)
        *result = r;
    // Only an unopenable file gives null; partly loaded layouts are returned with their code in
    // *result.
    return r == -1 ? nullptr : data;
}

std::shared_ptr<TKeyDataExt> CurrentKeyData()
{
    return CurrentSlot();
}

// If layout is the current one, ownership is shared. Any other layout comes back through an
// aliasing pointer with an empty owner, which never deletes it, so the caller must keep it alive.
std::shared_ptr<TKeyDataExt> SharedKeyData(const TKeyDataExt *layout)
{
    std::shared_ptr<TKeyDataExt> current = CurrentKeyData();
    if (current.get() == layout)
        return current;
    return std::shared_ptr<TKeyDataExt>(std::shared_ptr<TKeyDataExt>(), const_cast<TKeyDataExt *>(layout));
}

void SetCurrentKeyData(std::shared_ptr<TKeyDataExt> data)
{
    CurrentSlot() = std::move(data);
}

// ---- look-ups -----------------------------------------------------------------------------

TKeyInfoExt *TKeyDataExt::getKeyInfo(const QString &KeyCaption) const
{
    TKeyInfoExt *c1 = nullptr, *c2 = nullptr;
    return getKeyInfo(KeyCaption, &c1, &c2);
}

TKeyInfoExt *TKeyDataExt::getKeyInfo(const QString &KeyCaption, TKeyInfoExt **ControlKey) const
{
    TKeyInfoExt *c2 = nullptr;
    return getKeyInfo(KeyCaption, ControlKey, &c2);
}

// Works in two passes. The first pass accepts level 0, including '|' alternatives, or the Shift
// level, which asks for control index 1 on the other hand. The second pass checks levels 2 and up,
// where the level is the control index. In a key bowl, levels above 9 also need left control 10 in
// BowlCtrlKey: level 12 gives index 3. ShiftAltGr always asks for right AltGr plus left Shift.
// Null output pointers are allowed; the dummies take those writes.
TKeyInfoExt *TKeyDataExt::getKeyInfo(const QString &KeyCaption, TKeyInfoExt **ControlKey,
                                     TKeyInfoExt **ControlKey2) const
{
    BowlCtrlKey = nullptr;
    TKeyInfoExt *dummy1 = nullptr, *dummy2 = nullptr;
    TKeyInfoExt *&ctrl = ControlKey ? *ControlKey : dummy1;
    TKeyInfoExt *&ctrl2 = ControlKey2 ? *ControlKey2 : dummy2;
    ctrl = nullptr;
    ctrl2 = nullptr;
    // An empty caption matches nothing and leaves both outputs and BowlCtrlKey null.
    if (KeyCaption.isEmpty())
        return nullptr;

    // Levels 0 and 1 of every key win over the higher levels of any key.
    for (const auto &up : Keys) {
        TKeyInfoExt *k = up.get();
        const QString &c0 = k->Captions[0];
        if (c0.indexOf(QLatin1Char('|'), 1) > 0) {
            const QStringList parts = c0.split(QLatin1Char('|'));
            if (parts.contains(KeyCaption))
                return k;
        }
        if (c0 == KeyCaption)
            return k;
        if (k->Captions[kLevelShift] == KeyCaption) {
            // Shift is held with the other hand.
            ctrl = (UseFingers && IsLeftHandFinger(k->Finger)) ? RightControlKeys[1] : LeftControlKeys[1];
            return k;
        }
    }
    for (const auto &up : Keys) {
        TKeyInfoExt *k = up.get();
        for (int level = 2; level < kKeyLevels; ++level) {
            if (k->Captions[size_t(level)] != KeyCaption)
                continue;
            int index = level;
            if (KeyBowl && level > 9) {
                BowlCtrlKey = LeftControlKeys[10];
                index = level - 9;
            }
            if (level == kLevelShiftAltGr) {
                ctrl = RightControlKeys[kLevelAltGr];
                ctrl2 = LeftControlKeys[kLevelShift];
                return k;
            }
            const bool otherIsRight = UseFingers && IsLeftHandFinger(k->Finger);
            const auto &other = otherIsRight ? RightControlKeys : LeftControlKeys;
            const auto &same = otherIsRight ? LeftControlKeys : RightControlKeys;
            // The other hand's control key is preferred; the same hand's is used when the other
            // table has no key at that index.
            ctrl = other[size_t(index)] ? other[size_t(index)] : same[size_t(index)];
            return k;
        }
    }
    return nullptr;
}

QString TKeyDataExt::GetCtrlKey(const QString &KeyCaption) const
{
    TKeyInfoExt *ctrl = nullptr;
    // Empty both when no key types the character and when it needs no control key.
    if (!getKeyInfo(KeyCaption, &ctrl) || !ctrl)
        return {};
    return ctrl->Captions[0];
}

int TKeyDataExt::GetControlKeyFinger(QChar AChar) const
{
    TKeyInfoExt *ctrl = nullptr;
    if (!getKeyInfo(QString(AChar), &ctrl) || !ctrl)
        return 0;
    return ctrl->Finger;
}

int TKeyDataExt::GetFinger(QChar AChar) const
{
    const TKeyInfoExt *k = getKeyInfo(QString(AChar));
    return k ? k->Finger : 0;
}

// Bit f stands for finger f, for fingers 1..10; the finger of the needed control key counts too.
// If 'A' is on finger 1 and its Shift on finger 8, the set is (1<<1)|(1<<8) = 0x102.
FingerSet TKeyDataExt::GetFingers(const QString &text) const
{
    FingerSet set = 0;
    auto add = [&set](int f) {
        if (f >= kFirstFinger && f <= kLastFinger)
            set |= FingerSet(1u << f);
    };
    for (QChar c : text) {
        TKeyInfoExt *ctrl = nullptr;
        if (const TKeyInfoExt *k = getKeyInfo(QString(c), &ctrl)) {
            add(k->Finger);
            if (ctrl)
                add(ctrl->Finger);
        }
    }
    return set;
}

QString TKeyDataExt::FingerName(int Finger) const
{
    // Layouts without finger data name no fingers.
    if (!UseFingers)
        return {};
    return FingerDisplayName(Finger);
}

TKeyInfoExt *TKeyDataExt::LookupAccent(const QString &KeyCaption, TKeyInfoExt **ControlKey, QChar *thea) const
{
    if (ControlKey)
        *ControlKey = nullptr;
    // Only letters from kAccentLetters whose decomposition is a base letter plus one mark with a
    // spacing form qualify. For example, 'é' splits into 'e' and U+0301: the dead key captioned
    // U+00B4 is returned, and 'e' goes to *thea.
    if (KeyCaption.size() != 1 || !QStringView(kAccentLetters).contains(KeyCaption[0]))
        return nullptr;
    const QString parts = KeyCaption[0].decomposition();
    if (parts.size() != 2)
        return nullptr;
    const QChar accent = SpacingAccent(parts[1]);
    if (accent.isNull())
        return nullptr;
    if (thea)
        *thea = parts[0];
    return getKeyInfo(QString(accent), ControlKey);
}

QChar TKeyDataExt::CaptionToChar(const QString &inputChar) const
{
    if (inputChar.isEmpty())
        return {};
    // With commadot 1, '.' and ',' become the unshifted caption of the key that types them, so a
    // comma found on the shifted level of a key gives that key's base character.
    if (commadot == 1 && (inputChar == QLatin1String(".") || inputChar == QLatin1String(","))) {
        if (const TKeyInfoExt *k = getKeyInfo(inputChar); k && !k->Captions[0].isEmpty())
            return k->Captions[0][0];
    }
    return inputChar[0];
}

bool TKeyDataExt::OnHomeRow(QChar AKey) const
{
    return !HomeRow.isEmpty() && HomeRow.contains(AKey, Qt::CaseInsensitive);
}

// Gives the character itself if it is on the home row, or else the first same-finger key that is
// on it. It gives a null QChar when there is no home row or no such key.
QChar TKeyDataExt::HomeRowKey(QChar AKey) const
{
    if (HomeRow.isEmpty())
        return {};
    if (OnHomeRow(AKey))
        return AKey;
    for (QChar c : getSameFingerKeys(AKey))
        if (OnHomeRow(c))
            return c;
    return {};
}

namespace {

// The caption a neighbour query may offer: one character, not 0 nor U+FFFD.
bool Qualifies(const QString &shown)
{
    return shown.size() == 1 && shown[0].unicode() != 0 && shown[0].unicode() != 0xFFFD;
}

}  // namespace

QString TKeyDataExt::getSameFingerKeys(QChar theKey) const
{
    const TKeyInfoExt *key = getKeyInfo(QString(theKey));
    if (!key)
        return {};
    // A character on the Shift level is answered with shifted captions, so 'A' yields capitals,
    // and 'a' lower case.
    const int level = key->Captions[kLevelShift] == QString(theKey) ? 1 : 0;
    QString result;
    for (const auto &k : Keys) {
        if (k->Finger != key->Finger)
            continue;
        const QString shown = k->getCaption(level);
        if (Qualifies(shown) && shown[0] != theKey)
            result += shown;
    }
    return result;
}

QString TKeyDataExt::getSameFingerLetters(QChar theKey) const
{
    QString result;
    for (QChar c : getSameFingerKeys(theKey))
        if (UnicodeToCodePage(c.unicode()) >= 0 && LetterSet().contains(c))
            result += c;
    return result;
}

QString TKeyDataExt::getMirrorFingerKeys(QChar theKey) const
{
    const TKeyInfoExt *key = getKeyInfo(QString(theKey));
    if (!key)
        return {};
    // Thumbs and unknown fingers have no mirror and give an empty result.
    const int mirror = MirrorFinger(key->Finger);
    if (mirror == 0)
        return {};
    const int level = key->Captions[kLevelShift] == QString(theKey) ? 1 : 0;
    QString result;
    for (const auto &k : Keys) {
        if (k->Finger != mirror)
            continue;
        const QString shown = k->getCaption(level);
        if (Qualifies(shown) && shown[0] != theKey)
            result += shown;
    }
    return result;
}

QString TKeyDataExt::getSameRowKeys(QChar theKey) const
{
    const TKeyInfoExt *key = getKeyInfo(QString(theKey));
    if (!key)
        return {};
    const int level = key->Captions[kLevelShift] == QString(theKey) ? 1 : 0;
    QString result;
    // Only the two direct neighbours set by the loader count; keys from plain xkey lines have
    // none.
    for (const TKeyInfoExt *k : {key->prevkey, key->nextkey}) {
        if (!k)
            continue;
        const QString shown = k->getCaption(level);
        if (Qualifies(shown))
            result += shown;
    }
    return result;
}

QString TKeyDataExt::GetKeysByScanCodes(const QList<int> &AScanCodes) const
{
    QStringList texts;
    for (int sc : AScanCodes)
        texts << SystemKeyboard().ScanCodeToChar(sc, ShiftNone);
    // The order follows the layout's keys, not the scan code list; a caption found on two keys
    // appears twice.
    QString result;
    for (const auto &k : Keys) {
        if (k->Captions[0].isEmpty())
            continue;
        if (texts.contains(k->Captions[0]))
            result += k->Captions[0];
    }
    return result;
}

QString TKeyDataExt::activateWindowsLayout(bool forced)
{
    if (layout.isEmpty())
        return {};
    ISystemKeyboard &sys = SystemKeyboard();
    // Unforced, the layout code is read as hex and only its low 16 bits are compared with those of
    // the first 250 installed layouts. "00000407" thus matches an installed "00010407". A code
    // that is not hex, or is not installed, activates nothing.
    if (!forced) {
        bool ok = false;
        const uint lang = layout.toUInt(&ok, 16) & 0xFFFFu;
        if (!ok)
            return {};
        bool installed = false;
        const QStringList ids = sys.InstalledLayoutIds().mid(0, 250);
        for (const QString &id : ids) {
            bool idOk = false;
            if ((id.toUInt(&idOk, 16) & 0xFFFFu) == lang && idOk) {
                installed = true;
                break;
            }
        }
        if (!installed)
            return {};
    }
    return sys.ActivateLayout(layout) ? layout : QString();
}

bool TKeyDataExt::SelectsLayout(const QString &selector, const QString &alternativeKeyboard) const
{
    const QString s = selector.trimmed();
    auto is = [&s](const QString &name) { return s.compare(name, Qt::CaseInsensitive) == 0; };
    const QString prefix = QStringLiteral("event_");
    // Trimmed and without regard to case: "event" always matches, and with materialBase "qwerty"
    // so does " Event_QWERTY ".
    return is(QStringLiteral("event")) || (!materialBase.isEmpty() && is(prefix + materialBase)) ||
           (!keyboardlanguageid.isEmpty() && is(prefix + keyboardlanguageid)) ||
           (!alternativeKeyboard.isEmpty() && is(prefix + alternativeKeyboard));
}

void TKeyDataExt::RemoteSpecialKeysForGame()
{
    // Keys with multi-character captions, the named keys, are hidden; HiddenAsRead keeps what the
    // file said.
    for (const auto &k : Keys)
        if (k->Captions[0].size() > 1)
            k->Hidden = true;
    prevX = prevY = prevH = prevW = 0;
}

// ---- key patterns -------------------------------------------------------------------------

IRandom &TKeyDataExt::Rng() const
{
    // An injected generator wins over the global one.
    return m_random ? *m_random : Random();
}

QString TKeyDataExt::GetHomeRowByFingers(const QList<int> &AFingers) const
{
    QString result;
    // Thumbs are skipped, and so are fingers beyond the home row's length: home row "asdfjkl;"
    // with fingers {4, 5} gives "fj".
    for (int f : AFingers)
        if (f >= 1 && f <= 8 && f <= HomeRow.size())
            result += HomeRow[f - 1];
    return result;
}

QString TKeyDataExt::GetKeysByFingers(const QList<int> &AFingers, bool AShifted) const
{
    QString result;
    for (const auto &k : Keys) {
        if (!AFingers.contains(k->Finger))
            continue;
        const QString &c = k->Captions[AShifted ? kLevelShift : 0];
        // Blank captions are left out; multi-character captions go in whole.
        if (!c.isEmpty() && c != QLatin1String(" "))
            result += c;
    }
    return result;
}

QString TKeyDataExt::GenerateFingerPattern(const QList<int> &AFingers, int ALength) const
{
    const QString home = GetHomeRowByFingers(AFingers).toLower();
    if (home.isEmpty() || ALength < 4)
        return {};
    IRandom &rng = Rng();
    auto draw = [&] { return home[rng.Next(int(home.size()))]; };
    QString result;
    // Lengths are rounded down to groups of four characters, so 10 gives two groups and nine
    // characters with the space. The kinds 0..3 give abab, aabb, abba and aaaa, and kind 4 gives
    // four free draws; c1 and c2 may be the same.
    const int groups = ALength / 4;
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            result += QLatin1Char(' ');
        const int kind = rng.Next(5);
        if (kind == 4) {
            for (int i = 0; i < 4; ++i)
                result += draw();
            continue;
        }
        const QChar c1 = draw();
        const QChar c2 = draw();
        switch (kind) {
        case 0: result += c1; result += c2; result += c1; result += c2; break;
        case 1: result += c1; result += c1; result += c2; result += c2; break;
        case 2: result += c1; result += c2; result += c2; result += c1; break;
        default: result += QString(4, c1); break;
        }
    }
    return result;
}

QString TKeyDataExt::RowChars(int row) const
{
    QString chars;
    // A dynamic layout takes the system's characters for the row's scan codes. A fixed layout
    // takes keys of fingers 1..8 whose Y lies in the row band, in the order of the layout's keys.
    if (dynamicl) {
        for (int sc : RowScanCodes(row)) {
            const QString c = SystemKeyboard().ScanCodeToChar(sc, ShiftNone);
            if (IsDrillChar(c))
                chars += c;
        }
        return chars;
    }
    for (const auto &k : Keys)
        if (k->Finger >= 1 && k->Finger <= 8 && IsDrillChar(k->Captions[0]) && InRowBand(row, k->Y))
            chars += k->Captions[0];
    return chars;
}

QString TKeyDataExt::GenerateRowPattern(int ARow, int ALength) const
{
    const QString chars = RowChars(ARow);
    if (chars.isEmpty())
        return {};
    TPatternGenerator gen(&Rng());
    const QString p = gen.GeneratePattern(chars, ALength);
    // Cut into words of 4 to 6 characters. Each word's length is drawn once, among the lengths
    // that leave a remainder which can still be cut that way (any length but 1-3 and 7).
    auto cuttable = [](qsizetype rest) { return rest == 0 || (rest >= 4 && rest != 7); };
    QString result;
    qsizetype pos = 0;
    while (pos < p.size()) {
        const qsizetype rest = p.size() - pos;
        // Example for 13 characters: 6 would leave 7, so 4 or 5 is drawn. After 5, only 4 leaves a
        // cuttable rest, and the last 4 are taken whole. A pattern of 3 or of 7 characters stays a
        // single word.
        qsizetype len = rest;
        if (rest > 6) {
            QList<int> choices;
            for (int w = 4; w <= 6; ++w)
                if (cuttable(rest - w))
                    choices << w;
            if (!choices.isEmpty())
                len = choices[Rng().Next(int(choices.size()))];
        }
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += p.mid(pos, len);
        pos += len;
    }
    return result;
}

QString TKeyDataExt::GenerateFingerRowPattern(const QList<int> &AFingers, int ARow, int ALength) const
{
    QStringList rowTexts;
    if (dynamicl) {
        const QList<int> codes = RowScanCodes(ARow);
        for (int sc : codes)
            rowTexts << SystemKeyboard().ScanCodeToChar(sc, ShiftNone);
    }
    QString chars;
    for (const auto &k : Keys) {
        // In a dynamic layout, a key is in the row when its unshifted caption is one of the system
        // characters for that row. Otherwise its Y must lie in the wider finger-row band.
        const bool inRow = dynamicl ? rowTexts.contains(k->Captions[0]) : InFingerRowBand(ARow, k->Y);
        if (!inRow || !AFingers.contains(k->Finger))
            continue;
        // One printable character: no Tab, Enter, Backspace or blank.
        if (IsDrillChar(k->Captions[0]))
            chars += k->Captions[0].toLower();
    }
    if (chars.isEmpty())
        return {};
    TPatternGenerator gen(&Rng());
    QString r = gen.GeneratePattern(chars, ALength);
    const qsizetype length = r.size();
    // Spaces go in every four characters counted from the end, inserting backwards so earlier
    // positions stay valid: 13 characters give 5+4+4, 12 give 4+4+4, and 7 stay one word. The
    // first group thus has 4 to 7 characters.
    if (length > 4)
        for (qsizetype pos = length - 3; pos > 4; pos -= 4)
            r.insert(pos - 1, QLatin1Char(' '));
    return r;
}

}  // namespace kv
