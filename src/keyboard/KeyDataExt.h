#pragma once
// A keyboard layout: the keys of a ".kbd" file with their places, fingers and the characters
// of every shift level, and the look-ups drills, verification and the on-screen keyboard use.
// Layouts are shared through std::shared_ptr; a reload parses into a fresh object and takes
// its place only when the file could be read.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kv {

class IRandom;

constexpr int kKeyLevels = 21;  // shift levels 0..20
constexpr int kLevelShift = 1;
constexpr int kLevelAltGr = 4;
constexpr int kLevelShiftAltGr = 20;

// The plausible ranges of a layout's numbers (a keyboard is some 600 by 200 units). Reading
// clamps every value to them and logs it, so one wild number cannot size the drawn keyboard,
// its fonts or the memory they take.
constexpr int kLayoutCoordinateLimit = 2000;  // X, Y, the picture's offset: -limit..limit
constexpr int kLayoutSizeLimit = 500;         // width and height: -limit..limit
constexpr int kLayoutFontLimit = 200;         // font heights: 0..limit

// A malformed layout line; the loader reports it with the file and line.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TKeyInfoExt {
public:
    // Row neighbours (not owned).
    TKeyInfoExt *prevkey = nullptr;
    TKeyInfoExt *nextkey = nullptr;
    // What the key gives on each level: 0 none, 1 Shift, 4 AltGr, 20 Shift+AltGr; others belong
    // to other control keys. Usually one character, or a key name, or alternatives joined by "|".
    std::array<QString, kKeyLevels> Captions;
    int Finger = 0;  // -1 when the file's value is no number
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Hidden = false, Nipple = false, Dark = false;
    bool HiddenAsRead = false;  // the file's h flag; Hidden may be changed later (the game)
    int CtrlIndex = 0;  // control keys: the index they serve; character keys: -1
    bool Red = false, WasOK = false, WasError = false, AlwaysActive = false, Active = false,
         HighLight = false, Error = false, Down = false, smallFont = false, Hint = false,
         HighlightError = false, BowlKey = false, PictureKey = false;
    QImage KeyPic, MarkedPic;  // null when none
    // An AltGr-level character the key is marked for, shown small in its corner while marked.
    QString MarkedChar;

    // The keyword of the line that made the key ("key", "xkey", "controlkey" ...).
    QString Kind;
    // The scan code of an "xkey"/"vkey" line; 0 when none.
    int ScanCode = 0;

    // The caption of a level as shown: Tab, Enter, Backspace and Space by their names,
    // alternatives cut before the first "|". Throws std::out_of_range outside 0..20.
    QString getCaption(int pControlIndex) const;
    bool IsControlKey() const { return Kind.endsWith(QLatin1String("controlkey")); }
};

// Fingers as a set: bit n for finger n.
using FingerSet = quint16;

class TKeyDataExt {
public:
    TKeyDataExt();
    ~TKeyDataExt();
    TKeyDataExt(const TKeyDataExt &) = delete;
    TKeyDataExt &operator=(const TKeyDataExt &) = delete;
    TKeyDataExt(TKeyDataExt &&) noexcept;
    TKeyDataExt &operator=(TKeyDataExt &&) noexcept;

    // ---- load state and settings ----
    int prevX = 0, prevY = 0, prevH = 0, prevW = 0;
    bool dynamicl = false;
    QString thefilename;
    int commadot = 0;
    QString keyboardlanguageid = QStringLiteral("00NONE0000");
    QChar semicolonReplacement;  // null = none
    QString GAvailableKeys;
    QString layout;  // system layout identifier, eight hex digits
    bool refresh = false;
    int defaultXSize = 0, defaultYSize = 0;
    bool KeyBowl = false;
    mutable TKeyInfoExt *BowlCtrlKey = nullptr;  // set by look-ups in a key-bowl layout
    // The keyboard picture: the path as resolved against the layout's folder, or the name
    // as written when it was found nowhere.
    QString KeybPicFile;
    int KeybPicLeft = 0, KeybPicTop = 0;
    bool UseFingers = true;
    QString materialBase;
    QString HomeRow;
    std::vector<std::unique_ptr<TKeyInfoExt>> Keys;
    std::array<TKeyInfoExt *, kKeyLevels> LeftControlKeys{};
    std::array<TKeyInfoExt *, kKeyLevels> RightControlKeys{};
    int smallFontSize = 18, normalFontSize = 14, indexFontSize = 14;

    // ---- loading ----
    // 1 loaded; -1 the file cannot be opened (nothing changes); -89 wrong file version
    // (reported; no keys); -11 a malformed line (reported with file and line; the keys before
    // it stay).
    int LoadFromFile(const QString &AFileName);
    void ResetKeys();
    // Build one key from a line's fields (field 0 the keyword). asciiCode, when not null, is
    // the fixed caption 0; a scan code in a dynamic layout takes the captions from the system.
    // Throw LayoutError on a malformed line.
    TKeyInfoExt *AddKey(const QStringList &DataList);
    TKeyInfoExt *AddKey(const QStringList &DataList, QChar asciiCode, int scancode);
    TKeyInfoExt *AddControlKey(const QStringList &DataList);
    TKeyInfoExt *AddControlKey(const QStringList &DataList, const QString &FixedCaption);

    // ---- look-ups ----
    TKeyInfoExt *getKeyInfo(const QString &KeyCaption) const;
    TKeyInfoExt *getKeyInfo(const QString &KeyCaption, TKeyInfoExt **ControlKey) const;
    TKeyInfoExt *getKeyInfo(const QString &KeyCaption, TKeyInfoExt **ControlKey, TKeyInfoExt **ControlKey2) const;
    QString GetCtrlKey(const QString &KeyCaption) const;
    int GetControlKeyFinger(QChar AChar) const;
    int GetFinger(QChar AChar) const;
    FingerSet GetFingers(const QString &text) const;
    QString FingerName(int Finger) const;
    // The dead key (with its control key) and the base letter that make an accented letter.
    TKeyInfoExt *LookupAccent(const QString &KeyCaption, TKeyInfoExt **ControlKey, QChar *thea) const;
    QChar CaptionToChar(const QString &inputChar) const;
    bool OnHomeRow(QChar AKey) const;
    QChar HomeRowKey(QChar AKey) const;
    QString getSameFingerKeys(QChar theKey) const;
    QString getSameFingerLetters(QChar theKey) const;
    QString getMirrorFingerKeys(QChar theKey) const;
    QString getSameRowKeys(QChar theKey) const;
    QString GetKeysByScanCodes(const QList<int> &AScanCodes) const;
    // Makes the layout's system layout our reference keymap (never the desktop's). Unless
    // forced, only when the desktop offers a layout of the same language. Answers the
    // identifier activated, or empty.
    QString activateWindowsLayout(bool forced);
    // True when a drill line's layout selector ("EVENT", "EVENT_QWERTZ", "EVENT_0C" ...) is
    // meant for this layout; compared without regard to case.
    bool SelectsLayout(const QString &selector, const QString &alternativeKeyboard = QString()) const;
    // Hides every key whose caption 0 is longer than one character.
    void RemoteSpecialKeysForGame();

    // ---- key patterns ----
    QString GetKeysByFingers(const QList<int> &AFingers, bool AShifted) const;
    QString GetHomeRowByFingers(const QList<int> &AFingers) const;
    QString GenerateFingerPattern(const QList<int> &AFingers, int ALength) const;
    QString GenerateRowPattern(int ARow, int ALength) const;
    QString GenerateFingerRowPattern(const QList<int> &AFingers, int ARow, int ALength) const;
    // The source the patterns draw from; kv::Random() when none is set.
    void SetRandom(IRandom *random) { m_random = random; }

private:
    class Loader;
    friend class Loader;
    // Characters of a keyboard row (1..4) for the pattern operations.
    QString RowChars(int row) const;
    IRandom &Rng() const;
    void CarrySettingsFrom(const TKeyDataExt &other);
    // value within lo..hi; a value outside is noted for the load's log.
    int Plausible(int value, int lo, int hi, const char *what);

    IRandom *m_random = nullptr;
    QStringList m_clamped;  // notes of the line being read
};

// The editor-wide current layout; empty until someone sets it.
std::shared_ptr<TKeyDataExt> CurrentKeyData();
// A shared handle on a layout that outlives its user: the current layout's own when it is that
// one, else one that does not own it.
std::shared_ptr<TKeyDataExt> SharedKeyData(const TKeyDataExt *layout);
void SetCurrentKeyData(std::shared_ptr<TKeyDataExt> data);

// Loads a new layout object; nullptr when the file cannot be opened. *result gets
// LoadFromFile's answer.
std::shared_ptr<TKeyDataExt> LoadKeyData(const QString &fileName, int *result = nullptr);

}  // namespace kv
