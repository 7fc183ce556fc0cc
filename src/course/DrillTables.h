#pragma once
// The words of drill lines, shared by the course model, the editor's drill page and the drill
// engine: layout selectors (field 1), drill type keywords (field 2), the text-source prefixes
// of field 4, and the lines new drills start from.
#include <QString>
#include <QtGlobal>
#include <QStringView>
#include <array>

namespace kv {

// ---- layout selectors ----
enum class SelectorRule { Always, Primary, Alternative, MaterialBase, LanguageId, Never };

struct DrillSelector {
    QStringView selector;  // as written in field 1
    const char *caption;   // as the editor shows it, in English (context "DrillTables")
    SelectorRule rule;
    QStringView match;     // material base or language id the rule compares with
};

inline constexpr std::array<DrillSelector, 10> kDrillSelectors{{
    {u"EVENT", QT_TRANSLATE_NOOP("DrillTables", "<Always>"), SelectorRule::Always, u""},
    {u"EVENT_PRI", QT_TRANSLATE_NOOP("DrillTables", "IF keyboard is <Primary>"), SelectorRule::Primary, u"pri"},
    {u"EVENT_ALT", QT_TRANSLATE_NOOP("DrillTables", "IF keyboard is <Alternative>"), SelectorRule::Alternative, u"alt"},
    {u"EVENT_QWERTY", QT_TRANSLATE_NOOP("DrillTables", "IF QWERTY layout"), SelectorRule::MaterialBase, u"qwerty"},
    {u"EVENT_QWERTZ", QT_TRANSLATE_NOOP("DrillTables", "IF QWERTZ layout"), SelectorRule::MaterialBase, u"qwertz"},
    {u"EVENT_AZERTY", QT_TRANSLATE_NOOP("DrillTables", "IF AZERTY layout"), SelectorRule::MaterialBase, u"azerty"},
    {u"EVENT_DVORAK", QT_TRANSLATE_NOOP("DrillTables", "IF DVORAK layout"), SelectorRule::MaterialBase, u"dvorak"},
    {u"EVENT_NONE", QT_TRANSLATE_NOOP("DrillTables", "<Never>"), SelectorRule::Never, u""},
    {u"EVENT_09", QT_TRANSLATE_NOOP("DrillTables", "IF English keyboard "), SelectorRule::LanguageId, u"09"},
    {u"EVENT_SWISSGER", QT_TRANSLATE_NOOP("DrillTables", "IF German-Swiss Layout"), SelectorRule::MaterialBase, u"swissger"},
}};

// The entry for a selector (any case), or nullptr.
const DrillSelector *FindDrillSelector(QStringView selector);

// Whether a drill line with this selector runs: "EVENT", or "EVENT_" followed by the layout's
// material base, its keyboard language id, or the profile's alternative keyboard ("pri",
// "alt"), all compared without regard to case. "EVENT_NONE" never runs.
bool DrillSelectorActive(QStringView selector, QStringView materialBase, QStringView languageId,
                         QStringView alternativeKeyboard);

// ---- drill types ----
enum class DrillFamily {
    Message,      // introduction pages
    KeyIntro,
    KeyDrill,
    TextDrill,
    Exam,
    Game,
    Builder,
    TypingTest,
    Nothing,      // known, but nothing runs
};

struct DrillType {
    QStringView keyword;   // field 2, upper case
    const char *caption;   // the editor's type list, in English (context "DrillTables"); empty
                           // for types only the engine knows
    DrillFamily family;
};

// In the order of the editor's type list, then the types only the drill engine knows.
inline constexpr std::array<DrillType, 30> kDrillTypes{{
    {u"MESSAGE", QT_TRANSLATE_NOOP("DrillTables", "Introduction Page (Text)"), DrillFamily::Message},
    {u"HTMLMESSAGE", QT_TRANSLATE_NOOP("DrillTables", "Introduction Page (HTML)"), DrillFamily::Message},
    {u"KEYINTRO", QT_TRANSLATE_NOOP("DrillTables", "Key Introduction"), DrillFamily::KeyIntro},
    {u"KEY2", QT_TRANSLATE_NOOP("DrillTables", "Key Drill "), DrillFamily::KeyDrill},
    {u"WORD2", QT_TRANSLATE_NOOP("DrillTables", "Word Drill"), DrillFamily::TextDrill},
    {u"SENTENCE2", QT_TRANSLATE_NOOP("DrillTables", "Sentence Drill"), DrillFamily::TextDrill},
    {u"PARAGRAPH2", QT_TRANSLATE_NOOP("DrillTables", "Paragraph Drill"), DrillFamily::TextDrill},
    {u"TEXT2", QT_TRANSLATE_NOOP("DrillTables", "Text Drill"), DrillFamily::TextDrill},
    {u"EXAM2", QT_TRANSLATE_NOOP("DrillTables", "Lesson Exam"), DrillFamily::Exam},
    {u"BUBBLES", QT_TRANSLATE_NOOP("DrillTables", "Game: Bubbles "), DrillFamily::Game},
    {u"WORDTRIS", QT_TRANSLATE_NOOP("DrillTables", "Game: WordTris "), DrillFamily::Game},
    {u"CLOUDS", QT_TRANSLATE_NOOP("DrillTables", "Game: Clouds (not in the preview yet)"), DrillFamily::Game},
    {u"ABC", QT_TRANSLATE_NOOP("DrillTables", "Game: ABC (not in the preview yet)"), DrillFamily::Game},
    {u"BUILDER", QT_TRANSLATE_NOOP("DrillTables", "Review Wizard (not in the preview yet)"), DrillFamily::Builder},
    {u"TEST", QT_TRANSLATE_NOOP("DrillTables", "Typing Test (not in the preview yet)"), DrillFamily::TypingTest},
    {u"KEYBROW", QT_TRANSLATE_NOOP("DrillTables", "Keyboarding, 2 rows"), DrillFamily::TextDrill},
    {u"KEYBSENTENCE", QT_TRANSLATE_NOOP("DrillTables", "Keyboarding, 3 rows"), DrillFamily::TextDrill},
    {u"KEYBPARAGRAPH", QT_TRANSLATE_NOOP("DrillTables", "Keyboarding, repeatedly"), DrillFamily::TextDrill},
    {u"NEWKEYS", QT_TRANSLATE_NOOP("DrillTables", "New Keys Drill (Cross-platform)"), DrillFamily::KeyDrill},
    {u"WORD", QT_TRANSLATE_NOOP("DrillTables", "Keyboarding, Words (Cross-platform)"), DrillFamily::KeyDrill},
    {u"KEYBOARD", QT_TRANSLATE_NOOP("DrillTables", "Keyboarding, Text (Cross-platform)"), DrillFamily::TextDrill},
    {u"SENTENCE", QT_TRANSLATE_NOOP("DrillTables", "Sentence Drill (Cross-platform)"), DrillFamily::TextDrill},
    {u"PARAGRAPH", QT_TRANSLATE_NOOP("DrillTables", "Paragraphs Drill (Cross-platform)"), DrillFamily::TextDrill},
    {u"TEXT", QT_TRANSLATE_NOOP("DrillTables", "Text Drill (Cross-platform)"), DrillFamily::TextDrill},
    {u"EXAM", QT_TRANSLATE_NOOP("DrillTables", "Text Exam Drill (Cross-platform)"), DrillFamily::Exam},
    {u"EASYEXAM", QT_TRANSLATE_NOOP("DrillTables", "Easy Exam Drill (Cross-platform)"), DrillFamily::Exam},
    {u"EXAMINTERNAL", "", DrillFamily::Exam},
    {u"CLOUDRACE", "", DrillFamily::Game},
    {u"PIPEGAME", "", DrillFamily::Game},
    {u"FINALTEST", "", DrillFamily::Nothing},
}};

// Number of entries of kDrillTypes that the editor's type list shows.
inline constexpr int kEditorDrillTypeCount = 26;

// The entry for a keyword (any case), or nullptr for a keyword the engine does not know.
const DrillType *FindDrillType(QStringView keyword);

// ---- the text source of field 4 ----
inline constexpr QStringView kSourceFile = u"FILE:";
inline constexpr QStringView kSourceNil = u"NIL";
inline constexpr QStringView kSourcePhysGen = u"PHYSGEN:";
inline constexpr QStringView kSourceHomeRow = u"HOMEROW:";
inline constexpr QStringView kSourceKeyBuilder = u"KEYBUILDER:";
inline constexpr QStringView kSourceWordBuilder = u"WORDBUILDER:";
inline constexpr QStringView kSourceTouching = u"TOUCHING:";
inline constexpr QStringView kSourceAskTest = u"ASK:*.EXM";
inline constexpr QStringView kSourceNone = u"none";
inline constexpr QStringView kSourceKeys = u"keys";

enum class TextSourceKind { File, Nil, PhysGen, HomeRow, KeyBuilder, WordBuilder, Touching, AskTest, Other };
// Prefixes are recognised in any case.
TextSourceKind ClassifyTextSource(QStringView field4);

// ---- new drills ----
// The first drill of a new exercise (16 fields) and any other new drill (15 fields: the
// trailing ";" adds no field).
inline constexpr QStringView kFirstNewDrillLine = u"EVENT=BUBBLES;180;asdfjkl;0;0;0;0;0;0;0;0;0;0;0;0";
inline constexpr QStringView kNewDrillLine = u"EVENT=BUBBLES;180;asdfjkl;0;0;0;0;0;0;0;0;0;0;0;";

// Goals (fields 11 to 15) count only on lines with at least this many fields.
inline constexpr int kGoalFieldsMinimum = 15;

// KEYINTRO keys (field 5): "%" and two hexadecimal digits stand for that byte of the code
// page; any other "%" stands for itself.
QString DecodeKeyIntroKeys(QStringView field);

}  // namespace kv
