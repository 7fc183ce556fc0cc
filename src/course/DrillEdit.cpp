/*
 * Applies the author's edits to one drill line. Each edit keeps the parsed members (eventKeyboard,
 * EventType, DataFileName, activity, minutes) in step with the raw field row and rebuilds the
 * line's string afterwards. Most setters compare with the current field first and answer false
 * without writing anything. Edits that change how a lesson shares its time end in the lesson's
 * Settle, through SettleLesson. The text-file helpers confine names to the installation or course
 * folder through PathResolver, plan where a drill's text lives, and invent names that no file and
 * no other drill uses.
 */
#include "DrillEdit.h"

#include "Chapter.h"
#include "CodePage.h"
#include "Contents.h"
#include "CourseEdit.h"
#include "DrillTables.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "PathResolver.h"
#include "Clock.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

namespace {

bool IsOneOf(QStringView v, std::initializer_list<QStringView> list)
{
    for (QStringView w : list)
        if (v == w)
            return true;
    return false;
}

bool IsKeysGame(QStringView type) { return IsOneOf(type, {u"BUBBLES", u"ABC"}); }
// Games and tests read no text file; ChangeDrillType and PlanDrillText use this to decide whether
// field 4 can name one.
bool HasNoText(QStringView type) { return IsOneOf(type, {u"BUBBLES", u"ABC", u"BUILDER", u"TEST"}); }
// Types whose field 4 names the file bare, without "FILE:".
bool BareFileName(QStringView type) { return IsOneOf(type, {u"WORDTRIS", u"CLOUDS", u"HTMLMESSAGE"}); }

// New files go under the installation folder when one is given, else under the course folder.
QString WriteRoot(const DrillEditContext &ctx)
{
    return ctx.installFolder.isEmpty() ? ctx.courseFolder : ctx.installFolder;
}

// An empty result from Confine means the name may not be written; the confined absolute path is
// handed back through path either way.
bool Writable(const QString &name, const DrillEditContext &ctx, QString *path = nullptr, QString *error = nullptr)
{
    // A name with ":" is a generator or a foreign path, never a file of ours to create.
    if (name.trimmed().isEmpty() || name.contains(u':'))
        return false;
    const QString p = PathResolver::Confine(WriteRoot(ctx), ctx.courseFolder, name, error);
    if (path)
        *path = p;
    return !p.isEmpty();
}

bool IsFile(const QString &folder, const QString &name, QString *found = nullptr)
{
    QString p;
    // Find answers true for an empty name (the folder itself): only a file counts.
    if (name.trimmed().isEmpty() || !PathResolver::Find(folder, name, &p) || !QFileInfo(p).isFile())
        return false;
    if (found)
        *found = p;
    return true;
}

// Counts the inactive drills afresh instead of adjusting the count, so it matches after any change
// of activity.
void Recount(TExercise *ex)
{
    if (!ex)
        return;
    ex->nonactiveevents = 0;
    for (const auto &e : ex->EventLoaders)
        if (e->nonactive)
            ++ex->nonactiveevents;
}

}  // namespace

int EventTypeIndex(QStringView keyword)
{
    if (keyword.isEmpty())
        return -1;
    // Only the first kEditorDrillTypeCount entries of kDrillTypes are editable types; any other
    // keyword answers -1.
    for (int i = 0; i < kEditorDrillTypeCount; ++i)
        if (kDrillTypes[i].keyword.compare(keyword, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString EventTypeKeyword(int index)
{
    return index >= 0 && index < kEditorDrillTypeCount ? kDrillTypes[index].keyword.toString() : QString();
}

int DrillLayoutIndex(QStringView selector)
{
    // The comparison is exact and case-sensitive, unlike EventTypeIndex.
    for (int i = 0; i < int(kDrillSelectors.size()); ++i)
        if (kDrillSelectors[i].selector == selector)
            return i;
    return -1;
}

QString DrillLayoutSelector(int index)
{
    return index >= 0 && index < int(kDrillSelectors.size()) ? kDrillSelectors[index].selector.toString() : QString();
}

namespace {

// What the edit changed in the lesson's shares becomes what the file will give back.
void SettleLesson(TEventLoader &drill)
{
    // The drill's Parent is its exercise, and that exercise's Parent is the lesson; a drill
    // without both is not settled.
    if (drill.Parent && drill.Parent->Parent)
        drill.Parent->Parent->Settle();
}

}  // namespace

void EnsureDrillField(TEventLoader &drill, int n)
{
    QStringList &row = drill.MutableRowList();
    // Example: a row holding only a keyboard gets EventType as field 2, VDurationRatio as field 3
    // and an empty field 4, before any padding up to n.
    if (row.size() < 4) {
        // Shorter lines are written back as read; completing them lets the edit reach the file.
        while (row.size() < 2)
            row.append(row.isEmpty() ? drill.eventKeyboard : drill.EventType);
        if (row.size() < 3)
            row.append(QString::number(drill.VDurationRatio));
        row.append(QString());
    }
    // Padding past field 4 is empty; SetDrillGoal pads with "0" instead.
    while (row.size() < n)
        row.append(QString());
}

void SetDrillField(TEventLoader &drill, int n, const QString &value)
{
    // Fields are numbered from 1; n below 1 is ignored.
    if (n < 1)
        return;
    EnsureDrillField(drill, n);
    drill.MutableRowList()[n - 1] = value;
    // The keyboard and type are kept in upper case, and field 4 refreshes the cached DataFileName,
    // so lookups by file name follow the text.
    if (n == 1)
        drill.eventKeyboard = value.toUpper();
    else if (n == 2)
        drill.EventType = value.toUpper();
    else if (n == 4)
        drill.DataFileName = DrillDataFileName(value);
    drill.UpdateString();
}

DrillTypeChange ChangeDrillType(TEventLoader &drill, int index, const DrillEditContext &ctx)
{
    DrillTypeChange r;
    const QString type = EventTypeKeyword(index);
    const QString old = drill.EventType;
    // An unknown index, or a pick of the current type, leaves every field as it was and answers
    // changed false.
    if (type.isEmpty() || type == old)
        return r;
    r.changed = true;
    EnsureDrillField(drill, 4);
    auto ensureSet = [&](int n, const QString &v) { SetDrillField(drill, n, v); };

    // An old WORDTRIS or CLOUDS names its file bare; adding "file:" first gives field 4 the form
    // the other types read. The strip further down removes it again when the new type is one of
    // those two.
    if (IsOneOf(old, {u"WORDTRIS", u"CLOUDS"}) && !drill.Field(4).isEmpty() && !drill.Field(4).contains(u':'))
        ensureSet(4, QStringLiteral("file:") + drill.Field(4));
    const bool fromNoText = IsOneOf(old, {u"ABC", u"BUBBLES", u"TEST"});
    ensureSet(2, type);

    if (IsOneOf(type, {u"WORDTRIS", u"CLOUDS"}))
        ensureSet(5, QStringLiteral("false"));
    if (IsOneOf(type, {u"NEWKEYS", u"WORD"}))
        ensureSet(5, QStringLiteral("SPACE"));
    if (IsOneOf(type, {u"EASYEXAM", u"EXAM2", u"EXAM", u"TEXT", u"SENTENCE", u"PARAGRAPH", u"KEYBSENTENCE",
                       u"KEYBPARAGRAPH", u"KEYBROW"}))
        ensureSet(5, QStringLiteral("true"));
    // Removing field 8 would move the goals one place left; it is cleared instead.
    if (IsOneOf(type, {u"EASYEXAM", u"EXAM", u"EXAM2"}) && drill.FieldCount() > 7)
        ensureSet(8, QStringLiteral("0"));

    // Leaving a game or test for a text type gives field 4 a text file name, reported so the page
    // can offer to create the file.
    if (fromNoText && !HasNoText(type)) {
        r.textFileName = EventTextFileName(drill, ctx);
        ensureSet(4, QStringLiteral("file:") + r.textFileName);
    }
    if (IsOneOf(type, {u"WORDTRIS", u"CLOUDS"}) && drill.Field(4).startsWith(u"FILE:", Qt::CaseInsensitive))
        ensureSet(4, drill.Field(4).mid(5));

    // Games keep a "keys" set when they only change between each other.
    if (IsKeysGame(type) && (!IsKeysGame(old) || drill.Field(4).isEmpty()))
        ensureSet(4, kSourceNone.toString());
    if (type == u"TEST")
        ensureSet(4, kSourceAskTest.toString());

    if (type == u"MESSAGE") {
        ensureSet(5, QStringLiteral("Heading here"));
        ensureSet(7, QStringLiteral("left"));
    } else if (type == u"HTMLMESSAGE") {
        // An HTMLMESSAGE keeps its existing fields 5 to 7; "left" only fills a missing field 7.
        EnsureDrillField(drill, 6);
        if (drill.FieldCount() < 7)
            ensureSet(7, QStringLiteral("left"));
    } else if (type == u"KEYINTRO") {
        ensureSet(5, QStringLiteral("newkeys"));
        ensureSet(7, QString());
    }
    SettleLesson(drill);  // pages and exams share the lesson's minutes differently
    drill.UpdateString();
    return r;
}

bool SetDrillCondition(TEventLoader &drill, int index, const DrillEditContext &ctx)
{
    const QString sel = DrillLayoutSelector(index);
    if (sel.isEmpty() || sel == drill.eventKeyboard)
        return false;
    // Taken before field 1 changes, so a flip of activity can be seen afterwards.
    const bool wasActive = !drill.nonactive;
    SetDrillField(drill, 1, sel);
    // Activity comes from the new selector measured against the context's active layout.
    drill.nonactive = !DrillSelectorActive(sel, ctx.materialBase, ctx.languageId, ctx.alternativeKeyboard);
    TExercise *ex = drill.Parent;
    // A drill made active would keep its weight as seconds until its exercise shares out
    // the minutes again.
    if (ex && wasActive != !drill.nonactive)
        ex->SetDuration(ex->staticdurationsystem ? 0 : ex->VDuration);
    Recount(ex);
    SettleLesson(drill);
    drill.UpdateString();
    return true;
}

bool SetDrillDuration(TEventLoader &drill, QStringView text, QString *error)
{
    const QStringView t = text.trimmed();
    // Four digits at most keep the value within kMaxDrillMinutes, and an empty box passes as 0. "
    // 5 " passes after trimming; "12a" and "10000" are refused.
    bool digits = t.size() <= 4;
    for (QChar c : t)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits) {
        if (error)
            *error = QStringLiteral("The duration is a number of minutes from 0 to %1.").arg(kMaxDrillMinutes);
        return false;
    }
    const int minutes = t.isEmpty() ? 0 : t.toInt();
    const QString field = QString::number(minutes);
    // Nothing is written when the minutes, the seconds (minutes * 60) and field 3 already agree.
    // "05" is read as 5 and written "5", so a field 3 of "05" is rewritten.
    if (drill.VDurationRatio == minutes && drill.VDuration == minutes * 60 && drill.Field(3) == field)
        return false;
    // Also kept in field 3, which an inactive drill writes as it stands.
    SetDrillField(drill, 3, field);
    SetDrillMinutes(drill, minutes);
    drill.UpdateString();
    return true;
}

QString EncodeKeyIntroKeys(QStringView keys)
{
    QString out;
    for (QChar c : keys) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) {
            out.append(c);
            continue;
        }
        // Surrogate halves never get a byte. A byte is written as "%" and two upper-case
        // hexadecimal digits, zero-padded: 59 becomes "%3B" and 9 becomes "%09".
        const int b = c.isSurrogate() ? -1 : UnicodeToCodePage(u);
        if (b < 0)
            out.append(c);  // no byte for it: kept as itself, the course then saves as UTF-8
        else
            out.append(u'%').append(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}

KeyIntroOptions ReadKeyIntro(const TEventLoader &drill)
{
    KeyIntroOptions o;
    const QString keys = DecodeKeyIntroKeys(drill.Field(5));
    // "\r" and " " are what SetKeyIntro's "%0D" and "%20" decode to; any other value, the empty
    // one included, reads as Other.
    if (keys == u"\r")
        o.keys = IntroKeys::Enter;
    else if (keys == u" ")
        o.keys = IntroKeys::Space;
    else if (keys == u"newkeys")
        o.keys = IntroKeys::NewKeys;
    else {
        o.keys = IntroKeys::Other;
        o.otherKeys = keys;
    }
    // Anything but the exact "PRESS" reads as show.
    o.press = drill.Field(6) == u"PRESS";
    return o;
}

bool SetKeyIntro(TEventLoader &drill, const KeyIntroOptions &o)
{
    QString f5;
    switch (o.keys) {
    case IntroKeys::Enter: f5 = QStringLiteral("%0D"); break;
    case IntroKeys::Space: f5 = QStringLiteral("%20"); break;
    case IntroKeys::NewKeys: f5 = QStringLiteral("newkeys"); break;
    case IntroKeys::Other: f5 = EncodeKeyIntroKeys(o.otherKeys); break;
    }
    const QString f6 = o.press ? QStringLiteral("PRESS") : QStringLiteral("SHOW");
    // The shortcut needs six fields to compare; a shorter line is always written.
    if (drill.FieldCount() >= 6 && drill.Field(5) == f5 && drill.Field(6) == f6)
        return false;
    SetDrillField(drill, 5, f5);
    SetDrillField(drill, 6, f6);
    return true;
}

bool KeyIntroHasNoText(const TEventLoader &drill)
{
    return ClassifyTextSource(drill.Field(4)) == TextSourceKind::Nil;
}

bool SetNewKeysRepeat(TEventLoader &drill, int field, QStringView text)
{
    if (field != 6 && field != 7)
        return false;
    bool ok = false;
    // Text that is not a number becomes 0, so "abc" and "" both write "0".
    int n = text.trimmed().toInt(&ok);
    if (!ok)
        n = 0;
    const QString value = QString::number(n);
    if (drill.FieldCount() >= field && drill.Field(field) == value)
        return false;
    SetDrillField(drill, field, value);
    return true;
}

bool SetDrillGoal(TEventLoader &drill, int field, const QString &value)
{
    if (field < 11 || field > 16)
        return false;
    // Only a line of 16 fields can skip the write; a shorter one is padded and written even when
    // the value already matches.
    if (drill.FieldCount() >= 16 && drill.Field(field) == value)
        return false;
    // Completing to four fields first keeps a short line's keyboard, type and duration in place.
    // The "0" padding then fills every missing field from 5 to 16.
    EnsureDrillField(drill, 4);
    QStringList &row = drill.MutableRowList();
    while (row.size() < 16)
        row.append(QStringLiteral("0"));
    SetDrillField(drill, field, value);
    return true;
}

bool SetDrillObjective(TEventLoader &drill, int index)
{
    // A negative index (nothing picked) changes nothing.
    return index >= 0 && SetDrillGoal(drill, 16, QString::number(index));
}

bool SetMessageTitle(TEventLoader &drill, const QString &title, QString *error)
{
    // Field 5 of any other type is its own setting (a game's key set, a drill's options).
    if (!IsOneOf(drill.EventType, {u"MESSAGE", u"HTMLMESSAGE"})) {
        if (error)
            *error = QStringLiteral("Only introduction pages have a title.");
        return false;
    }
    // The title is field 5, so a line of four fields or fewer is refused instead of padded.
    if (drill.FieldCount() <= 4) {
        if (error)
            *error = QStringLiteral("Data corruption");
        return false;
    }
    if (drill.Field(5) == title)
        return false;
    SetDrillField(drill, 5, title);
    return true;
}

bool SetMessagePicture(TEventLoader &drill, const QString &fileName, QString *error)
{
    if (drill.EventType != u"MESSAGE") {
        if (error)
            *error = QStringLiteral("Only text introduction pages have a picture.");
        return false;
    }
    if (drill.FieldCount() <= 5) {
        if (error)
            *error = QStringLiteral("Data corruption");
        return false;
    }
    // Only the file name is kept; the folder part of the chosen path is dropped.
    const QString name = QFileInfo(fileName).fileName();
    if (drill.Field(6) == name)
        return false;
    SetDrillField(drill, 6, name);
    return true;
}

bool SetHtmlPage(TEventLoader &drill, const QString &path, const DrillEditContext &ctx)
{
    // An absolute path is made relative to the course folder; a relative one is kept as given.
    const QString rel = QFileInfo(path).isRelative() ? path : QDir(ctx.courseFolder).relativeFilePath(path);
    if (rel.isEmpty() || drill.Field(4) == rel)
        return false;
    SetDrillField(drill, 4, rel);
    return true;
}

DrillTextPlan PlanDrillText(const TEventLoader &drill, const DrillEditContext &ctx)
{
    DrillTextPlan p;
    const QString type = drill.EventType;
    // Unknown types and types without text have no file to plan.
    if (EventTypeIndex(type) < 0 || HasNoText(type))
        return p;
    const QString f4 = drill.Field(4);
    switch (ClassifyTextSource(f4)) {
    case TextSourceKind::KeyBuilder:
    case TextSourceKind::WordBuilder:
    case TextSourceKind::Touching:
        return p;
    case TextSourceKind::File:
        break;
    default:
        if (!BareFileName(type))
            return p;  // an inline text, a generator or NIL
    }
    // A "FILE:" prefix in any case is stripped; bare-name types hold the name as it is.
    const QString name = f4.startsWith(u"FILE:", Qt::CaseInsensitive) ? f4.mid(5) : f4;
    QString error;
    // A name with ":" skips the confinement check; unless it is found as a file, an invented name
    // replaces it below.
    if (!name.trimmed().isEmpty() && !name.contains(u':') && !Writable(name, ctx, nullptr, &error)) {
        p.state = DrillTextState::Outside;
        p.textFileName = name;
        p.note = error;
        return p;
    }
    if (IsFile(ctx.courseFolder, name, &p.path)) {
        p.state = DrillTextState::Exists;
        p.textFileName = name;
        return p;
    }
    p.state = DrillTextState::Missing;
    // A folder of that name cannot become the file: another name is invented.
    QString own;
    // The given name is kept only when it may be written and nothing, file or folder, is there
    // yet.
    p.textFileName = Writable(name, ctx, &own) && !QFileInfo::exists(own) ? name : EventTextFileName(drill, ctx);
    // Fills path with the confined absolute path of the chosen name.
    Writable(p.textFileName, ctx, &p.path);
    p.field4 = BareFileName(type) ? p.textFileName : QStringLiteral("file:") + p.textFileName;
    return p;
}

QString EventTextFileName(const TEventLoader &drill, const DrillEditContext &ctx)
{
    QString own;
    // The drill's own file name is kept unless it cannot be written or names a folder.
    if (!drill.DataFileName.isEmpty() && Writable(drill.DataFileName, ctx, &own) && !QFileInfo(own).isDir())
        return drill.DataFileName;
    // Example: course id "ab12", lesson 3, exercise 4, drill 2 and type TEXT give "ab1203042text".
    const QString base = (ctx.courseId + u'0' + QString::number(drill.LessonNumber()) + u'0' +
                          QString::number(drill.ExerciseNumber()) + QString::number(drill.EventNumber) +
                          drill.EventType).toLower();
    auto used = [&](const QString &name) {
        return PathResolver::Find(ctx.courseFolder, name) || (ctx.nameTaken && ctx.nameTaken(name));
    };
    QString name = base + QStringLiteral(".txt");
    // Numbers run together (lesson 1, exercise 12, drill 3 and exercise 1, drill 23), so a
    // name is drawn until no file and no other drill has it.
    for (int tries = 0; used(name) && tries < 100000; ++tries)
        name = base + QString::number(Random().Next(9999)) + QStringLiteral(".txt");
    return name;
}

QStringList DrillsUsingTextFile(const TContents &course, const QString &name, const TEventLoader *except)
{
    QStringList out;
    if (name.isEmpty())
        return out;
    for (const auto &lesson : course.Chapters)
        for (const auto &ex : lesson->Exercises)
            for (const auto &e : ex->EventLoaders)
                if (e.get() != except && e->DataFileName.compare(name, Qt::CaseInsensitive) == 0)
                    out.append(QStringLiteral("%1.%2.%3").arg(lesson->ChapterNumber).arg(ex->ExerciseNumber).arg(e->EventNumber));
    return out;
}

int TextSufficiencyPercent(qint64 length, qint64 seconds)
{
    if (seconds <= 0 || length <= 0)
        return 0;
    // ((L div 5) / 30 words a minute) / (D / 60) * 100
    const qint64 percent = (length / 5) * 200 / seconds;
    return int(std::clamp<qint64>(percent, 0, 100));
}

}  // namespace kv
