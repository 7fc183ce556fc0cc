#pragma once
// The words of drill lines, shared by the course model, the editor's drill page and the drill
// engine: layout selectors (field 1), drill type keywords (field 2), the text-source prefixes
// of field 4, and the lines new drills start from.
#include <QString>
#include <QStringView>
#include <array>

namespace kv {

// ---- layout selectors ----
enum class SelectorRule { Always, Primary, Alternative, MaterialBase, LanguageId, Never };

struct DrillSelector {
    QStringView selector;  // as written in field 1
    QStringView caption;   // as the editor shows it
    SelectorRule rule;
    QStringView match;     // material base or language id the rule compares with
};

inline constexpr std::array<DrillSelector, 10> kDrillSelectors{{
    {u"EVENT", u"<Always>", SelectorRule::Always, u""},
    {u"EVENT_PRI", u"IF keyboard is <Primary>", SelectorRule::Primary, u"pri"},
    {u"EVENT_ALT", u"IF keyboard is <Alternative>", SelectorRule::Alternative, u"alt"},
    {u"EVENT_QWERTY", u"IF QWERTY layout", SelectorRule::MaterialBase, u"qwerty"},
    {u"EVENT_QWERTZ", u"IF QWERTZ layout", SelectorRule::MaterialBase, u"qwertz"},
    {u"EVENT_AZERTY", u"IF AZERTY layout", SelectorRule::MaterialBase, u"azerty"},
    {u"EVENT_DVORAK", u"IF DVORAK layout", SelectorRule::MaterialBase, u"dvorak"},
    {u"EVENT_NONE", u"<Never>", SelectorRule::Never, u""},
    {u"EVENT_09", u"IF English keyboard ", SelectorRule::LanguageId, u"09"},
    {u"EVENT_SWISSGER", u"IF German-Swiss Layout", SelectorRule::MaterialBase, u"swissger"},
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
    QStringView caption;   // the editor's type list; empty for types only the engine knows
    DrillFamily family;
};

// In the order of the editor's type list, then the types only the drill engine knows.
inline constexpr std::array<DrillType, 30> kDrillTypes{{
    {u"MESSAGE", u"Introduction Page (Text)", DrillFamily::Message},
    {u"HTMLMESSAGE", u"Introduction Page (HTML)", DrillFamily::Message},
    {u"KEYINTRO", u"Key Introduction", DrillFamily::KeyIntro},
    {u"KEY2", u"Key Drill ", DrillFamily::KeyDrill},
    {u"WORD2", u"Word Drill", DrillFamily::TextDrill},
    {u"SENTENCE2", u"Sentence Drill", DrillFamily::TextDrill},
    {u"PARAGRAPH2", u"Paragraph Drill", DrillFamily::TextDrill},
    {u"TEXT2", u"Text Drill", DrillFamily::TextDrill},
    {u"EXAM2", u"Lesson Exam", DrillFamily::Exam},
    {u"BUBBLES", u"Game: Bubbles ", DrillFamily::Game},
    {u"WORDTRIS", u"Game: WordTris ", DrillFamily::Game},
    {u"CLOUDS", u"Game: Clouds (not in the preview yet)", DrillFamily::Game},
    {u"ABC", u"Game: ABC (not in the preview yet)", DrillFamily::Game},
    {u"BUILDER", u"Review Wizard (not in the preview yet)", DrillFamily::Builder},
    {u"TEST", u"Typing Test (not in the preview yet)", DrillFamily::TypingTest},
    {u"KEYBROW", u"Keyboarding, 2 rows", DrillFamily::TextDrill},
    {u"KEYBSENTENCE", u"Keyboarding, 3 rows", DrillFamily::TextDrill},
    {u"KEYBPARAGRAPH", u"Keyboarding, repeatedly", DrillFamily::TextDrill},
    {u"NEWKEYS", u"New Keys Drill (Cross-platform)", DrillFamily::KeyDrill},
    {u"WORD", u"Keyboarding, Words (Cross-platform)", DrillFamily::KeyDrill},
    {u"KEYBOARD", u"Keyboarding, Text (Cross-platform)", DrillFamily::TextDrill},
    {u"SENTENCE", u"Sentence Drill (Cross-platform)", DrillFamily::TextDrill},
    {u"PARAGRAPH", u"Paragraphs Drill (Cross-platform)", DrillFamily::TextDrill},
    {u"TEXT", u"Text Drill (Cross-platform)", DrillFamily::TextDrill},
    {u"EXAM", u"Text Exam Drill (Cross-platform)", DrillFamily::Exam},
    {u"EASYEXAM", u"Easy Exam Drill (Cross-platform)", DrillFamily::Exam},
    {u"EXAMINTERNAL", u"", DrillFamily::Exam},
    {u"CLOUDRACE", u"", DrillFamily::Game},
    {u"PIPEGAME", u"", DrillFamily::Game},
    {u"FINALTEST", u"", DrillFamily::Nothing},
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
