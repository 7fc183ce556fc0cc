#pragma once
// Editing one drill line: every change the drill page (and `kvtool drill`) makes to a drill's
// fields, without widgets. Each function writes only when the author edits; reading a drill for
// display never changes it.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace kv {

class TContents;
class TEventLoader;

// ---- drill types and conditions by list position ----
// The type list's index of a keyword (any case): 0..25, -1 when empty or not editable here.
int EventTypeIndex(QStringView keyword);
// The keyword of a type list index, empty outside 0..25.
QString EventTypeKeyword(int index);
// The condition list's index of a layout selector (exact match), -1 when none matches.
int DrillLayoutIndex(QStringView selector);
QString DrillLayoutSelector(int index);

// What the edits need to know besides the drill.
struct DrillEditContext {
    QString installFolder;  // files are only ever created inside it
    QString courseFolder;   // drill text files and HTML pages are named relative to it
    QString courseId;       // VCourseID, the start of invented text file names
    // The active layout, for a drill's activity.
    QString materialBase, languageId, alternativeKeyboard;
    // Whether another loaded drill names this text file (relative name, any case).
    std::function<bool(const QString &)> nameTaken;
};

// ---- fields ----
// Makes sure fields 1..n exist. A line of fewer than four fields is first completed to four
// (field 3 the duration), so that it is rebuilt on writing instead of written back as read.
void EnsureDrillField(TEventLoader &drill, int n);
// Field n := value (padding as above). Fields 1 and 2 keep eventKeyboard and EventType in step.
void SetDrillField(TEventLoader &drill, int n, const QString &value);

// ---- the author's edits; each answers whether the drill changed ----
struct DrillTypeChange {
    bool changed = false;
    // A text file name the new type now reads (field 4 was made to name it): the page offers
    // to create it when it does not exist.
    QString textFileName;
};
// The type defaults of the type list's entry index; a pick of the current type changes nothing.
DrillTypeChange ChangeDrillType(TEventLoader &drill, int index, const DrillEditContext &ctx);

// Field 1 := the selector of the condition list's entry index; the drill's activity follows and
// its exercise's durations are worked out again.
bool SetDrillCondition(TEventLoader &drill, int index, const DrillEditContext &ctx);

// The duration box: digits only, at most 9999 minutes; an empty box is 0. False (nothing
// changed) for any other text.
bool SetDrillDuration(TEventLoader &drill, QStringView minutesText, QString *error = nullptr);
inline constexpr int kMaxDrillMinutes = 9999;

// Key introduction (KEYINTRO): field 5 the keys shown, field 6 what the learner does.
enum class IntroKeys { Enter, Space, NewKeys, Other };
struct KeyIntroOptions {
    IntroKeys keys = IntroKeys::NewKeys;
    QString otherKeys;   // the keys of IntroKeys::Other, decoded
    bool press = false;  // "PRESS", else "SHOW"
};
// The options as the drill holds them (no change made).
KeyIntroOptions ReadKeyIntro(const TEventLoader &drill);
bool SetKeyIntro(TEventLoader &drill, const KeyIntroOptions &options);
// Field 5 coding: ASCII letters and digits as they are, every other character of the code
// page as "%" and two hexadecimal digits; a character the code page lacks stays itself.
QString EncodeKeyIntroKeys(QStringView keys);
// A KEYINTRO drill whose field 4 is "NIL" has no text to show or edit.
bool KeyIntroHasNoText(const TEventLoader &drill);

// Goals: fields 11..16 ("0" fields appended until there are 16). field is 11..16.
bool SetDrillGoal(TEventLoader &drill, int field, const QString &value);
// The objective list's index into field 16.
bool SetDrillObjective(TEventLoader &drill, int index);

// New-keys drill repeat boxes: field 6 (times each series is typed) or 7 (repeats after a
// mistake) := the box's text read as a number, 0 for anything else; the boxes' hints give no
// range. Missing fields are added. False when the field already held that value.
bool SetNewKeysRepeat(TEventLoader &drill, int field, QStringView text);

// Message pages. False with *error "Data corruption" when the line is too short for the field,
// or when the drill is no such page.
bool SetMessageTitle(TEventLoader &drill, const QString &title, QString *error = nullptr);
bool SetMessagePicture(TEventLoader &drill, const QString &fileName, QString *error = nullptr);
// HTMLMESSAGE: field 4 := the page's path relative to the course folder.
bool SetHtmlPage(TEventLoader &drill, const QString &path, const DrillEditContext &ctx);

// ---- the drill's text file ----
enum class DrillTextState {
    NoFile,     // the drill's text is not a file (generated, inline, none)
    Exists,     // path names the file
    Missing,    // offer to create textFileName (field 4 would become field4)
    Outside,    // field 4 names a file outside the installation: neither read nor written
};
struct DrillTextPlan {
    DrillTextState state = DrillTextState::NoFile;
    QString textFileName;  // relative to the course folder
    QString path;          // absolute, when it exists or may be created
    QString field4;        // Missing: what field 4 becomes when the author creates the file
    QString note;          // Outside: why
};
// Where the text of a text-page drill lives (no change made).
DrillTextPlan PlanDrillText(const TEventLoader &drill, const DrillEditContext &ctx);

// The name the drill's text file gets: its own when field 4 names one that may be written,
// else course id + "0" + lesson + "0" + exercise + drill + type, lower case, with a random
// number added until neither a file nor another loaded drill uses it; ".txt" at the end.
QString EventTextFileName(const TEventLoader &drill, const DrillEditContext &ctx);

// The other drills of course ("L.E.D") whose text file is name (any case).
QStringList DrillsUsingTextFile(const TContents &course, const QString &name, const TEventLoader *except);

// Share of the drill's time (seconds) a 30 words-a-minute typist needs for length characters,
// clamped to 0..100; 0 for an untimed drill.
int TextSufficiencyPercent(qint64 length, qint64 seconds);

}  // namespace kv
