/*
 * Reads one lesson block of a course file, including its title, flags, percentage, "new keys"
 * lines and exercises, and works out the lesson's and exercises' minutes. In the static duration
 * system the lesson's minutes are the sum of its exercises. In the dynamic system the lesson
 * minutes, taken from a percentage of the practice time, are shared among exercises by
 * ShareLessonMinutes. The values as read are remembered (see Memo and SetMemo), so Resettle can
 * recompute from them and writing can reproduce what was read. Settle replays the values that
 * SaveToFile would write as if they had just been read.
 */
#include "Chapter.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "CourseFile.h"
#include "CourseKeyLevels.h"
#include "Durations.h"
#include "FileObj.h"
#include "StrUtils.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace kv {

namespace {

// The warning is shown once, when this count is reached; later exercises are still read and kept.
constexpr int kExerciseWarning = 199;
// Minutes used when the user has no stored studying time or it is 0.
constexpr int kDefaultPractiseTime = 35;

int ClampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// A "new keys" line as written: the reader gives back its first two fields joined by "=",
// so the line is cut at an "=" after which the key does not end in "%" (a "%" before the
// separator would escape it), and ";" and "=" in both parts are escaped. The value goes to the
// profile's key levels as it stands, so blanks at its end are kept by a closing ";".
QString KeyLevelLine(const QString &line)
{
    // "a%=b=c" skips the "=" after "%" and splits at the next one, giving key "a%=b" and value
    // "c".
    for (qsizetype eq = line.indexOf(u'='); eq >= 0; eq = line.indexOf(u'=', eq + 1)) {
        if (eq > 0 && line[eq - 1] == u'%')
            continue;
        QString value = CourseValue(QStringView(line).mid(eq + 1));
        if (!value.isEmpty() && value.back().unicode() <= 32)
            value.append(u';');
        return EscapeField(QStringView(line).left(eq)) + u'=' + value;
    }
    // With no usable "=", the whole line is written as a value.
    return CourseLineValue(line);
}

std::vector<ExerciseShare> Shares(const std::vector<std::unique_ptr<TExercise>> &exercises)
{
    std::vector<ExerciseShare> out;
    out.reserve(exercises.size());
    for (const auto &ex : exercises) {
        ExerciseShare s;
        s.ratio = ex->VDurationRatio;
        s.pagesOnly = ex->OnlyMessageEvents();
        // Only the first two event loaders can make an exercise an exam, and their type must start
        // with "EXAM" in that case.
        for (size_t i = 0; i < std::min<size_t>(2, ex->EventLoaders.size()); ++i)
            s.exam = s.exam || ex->EventLoaders[i]->EventType.startsWith(u"EXAM");
        out.push_back(s);
    }
    return out;
}

// The lesson minutes a "durationpercent" value reads as.
int PercentMinutes(qint64 percent, int practiseTime)
{
    // Truncates: 50 percent of 35 minutes is 1750 / 100 = 17.
    return ClampInt(percent * practiseTime / 100);
}

bool FitsInt(qint64 v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

}  // namespace

TChapter::TChapter() = default;

TChapter::~TChapter() = default;

// Parent is set in the initializer list because CourseID(), used just below for
// "<id>.StudyingTime", reads it.
TChapter::TChapter(TStreamFile &file, TContents *course, ICourseBookMark *bookMark, int number,
                   bool listOnly)
    : ListOnly(listOnly), BookMark(bookMark), Parent(course), ChapterNumber(number)
{
    ICourseEnvironment &env = CourseEnvironment();
    const QString materialBase = env.MaterialBase();
    staticdurationsystem = course && course->staticDurationsystem;
    PractiseTime = env.HasUser() ? env.ReadUserInteger(CourseID() + QStringLiteral(".StudyingTime"), 0) : 0;
    if (PractiseTime == 0)
        PractiseTime = kDefaultPractiseTime;

    // A closed file still leaves PractiseTime set, but the chapter has no exercises.
    if (!file.IsOpen()) {
        ShowCourseError(file, QStringLiteral("Chapter object: File error #") + QString::number(file.VStatus));
        return;
    }

    HasDurationPercent = false;
    const bool touchUser = !ListOnly && env.HasUser();
    // An exercise takes the level of the latest counted "new keys" line before it in this lesson,
    // else the environment's current count.
    std::optional<int> addedLevel;  // the latest "new keys" addition of this block

    QString line;
    while (NextBlockLine(file, line, QStringLiteral("Chapter object: eof in middle of chapter"))) {
        const TLineFields f(line);
        const QStringView key = f.value(0);
        auto is = [&](QStringView word) { return key.compare(word, Qt::CaseInsensitive) == 0; };
        if (is(u"end chapter"))
            break;
        if (is(u"begin exercise")) {
            auto ex = std::make_unique<TExercise>(file, staticdurationsystem, BookMark);
            ex->Parent = this;
            // Each exercise copies the list as it stands when the exercise starts, and SaveToFile
            // later uses the length of that copy to place the key lines.
            ex->KeyLevelList = KeyLevelDataList;
            ex->SetKeyLevel(addedLevel ? *addedLevel : env.KeyLevelCount());
            Exercises.push_back(std::move(ex));
            Exercises.back()->ExerciseNumber = int(Exercises.size());
            if (Exercises.size() == kExerciseWarning)
                ShowCourseError(file, QStringLiteral("Chapter object: overflow max 200 Exercises"));
            continue;
        }
        const bool hasValue = f.size() > 1;
        if (is(u"hideexercises")) {
            // "1" or "true" in any case sets the flag; no value ever clears it.
            if (hasValue && (f[1] == u"1" || f.Is(1, u"true")))
                hideexercises = true;
        } else if (is(u"chapter name")) {
            // Field 2 is a number the writer puts first; a hand-made line may have the name alone.
            int dummy = 0;
            // The writer's form "chapter name=1;Title" puts the title in field 2; "chapter
            // name=Title" also works, but a lone number gives an empty title.
            if (f.size() > 2)
                Title = f[2].toString();
            else if (hasValue && !TryStrToInt(f[1], dummy))
                Title = f[1].toString();
            else
                Title.clear();
        } else if (is(u"picture")) {
            if (hasValue)
                PictureFile = f[1].toString();
        } else if (is(u"extradesc")) {
            ExtraDescr = f.value(1).toString();
        } else if (is(u"durationpercent")) {
            if (hasValue) {
                m_percentAsRead = CourseInt(f[1]);
                // PractiseTime is known before the loop, so 50 with a practice time of 35 reads as
                // 17 minutes.
                VDuration = PercentMinutes(m_percentAsRead, PractiseTime);
                HasDurationPercent = true;
            }
        }
        if (!key.startsWith(u"new keys", Qt::CaseInsensitive))
            continue;
        // Only lines KeyLineCounts accepts add to mynewkeys and the user's levels, but every "new
        // keys" line with a value is kept in KeyLevelDataList for writing.
        if (KeyLineCounts(key, materialBase)) {
            if (hasValue) {
                const QString keys = TrimCtl(f[1]);
                // The word SEMICOLON stands for ";", which could not be written as a bare value.
                mynewkeys += keys == u"SEMICOLON" ? QStringLiteral(";") : keys;
                if (touchUser)
                    addedLevel = env.AddKeyLevel(f[1].toString());
            } else {
                ShowCourseError(file, QStringLiteral("Contents/Chapter: missing new keys entry"));
            }
        }
        if (hasValue)
            KeyLevelDataList.append(key.toString() + u'=' + f[1].toString());
    }
    // The values as read are what Resettle restores and WrittenPercent compares against.
    m_minutesRead = VDuration;
    m_practiseRead = PractiseTime;
    ComputeMinutes();
}

bool TChapter::NeedsResettle() const
{
    // True when the course's duration system changed, or, under the dynamic one, the course
    // default duration differs from the one last used.
    if (!Parent)
        return false;
    return staticdurationsystem != Parent->staticDurationsystem ||
           (!staticdurationsystem && m_defaultUsed != Parent->DefaultDuration);
}

void TChapter::Resettle()
{
    staticdurationsystem = Parent && Parent->staticDurationsystem;
    // Restores the lesson minutes, practice time and drill ratios as read, then recomputes, so
    // repeated switches never compound.
    VDuration = m_minutesRead;
    PractiseTime = m_practiseRead;
    for (const auto &ex : Exercises) {
        ex->staticdurationsystem = staticdurationsystem;
        ex->DynamicDuration = false;
        for (const auto &d : ex->EventLoaders) {
            d->VDuration = d->VDurationRatio;
            d->dynamicduration = false;
        }
    }
    ComputeMinutes();
}

void TChapter::ComputeMinutes()
{
    // Recorded so NeedsResettle can detect a later change of the course default.
    m_defaultUsed = Parent ? Parent->DefaultDuration : 0;
    // Static system: each exercise is set from its drills and the lesson minutes and practice time
    // both become the sum.
    if (staticdurationsystem) {
        qint64 total = 0;
        for (const auto &ex : Exercises) {
            ex->DynamicDuration = DynamicDuration;
            ex->SetDuration(0);
            total += ex->VDuration;
        }
        PractiseTime = VDuration = ClampInt(total);
        m_minutesSettled = VDuration;
        return;
    }
    std::vector<int> minutes;
    // Fills minutes with one entry per exercise and returns the lesson total, which can include
    // the exam minutes.
    VDuration = ClampInt(ShareLessonMinutes(VDuration, Shares(Exercises), Parent ? Parent->DefaultDuration : 0,
                                            ExamMinutes(), minutes));
    for (size_t k = 0; k < Exercises.size(); ++k)
        Exercises[k]->SetDuration(minutes[k]);
    m_minutesSettled = VDuration;
}

int TChapter::ExamMinutes() const
{
    // The policy key is "<course id>.chapter_exam_duration"; with no parent it is 0.
    return Parent ? CourseEnvironment().PolicyInteger(CourseID() + QStringLiteral(".chapter_exam_duration")) : 0;
}

std::optional<int> TChapter::WrittenPercent(int *minutes) const
{
    int back = VDuration;
    std::optional<int> percent;
    if (staticdurationsystem) {
        // The minutes come from the drills; the percentage is only kept.
        if (HasDurationPercent)
            percent = PractiseTime <= 0
                          ? 100
                          : int(std::clamp<qint64>((qint64(VDuration) * 100 + PractiseTime) / PractiseTime, INT_MIN,
                                                   INT_MAX));
    } else {
        // Unchanged since reading, the lesson is written with the minutes it was read with,
        // before an exam's minutes replaced them: reading does that again.
        const qint64 target = VDuration == m_minutesSettled ? m_minutesRead : VDuration;
        // With no percentage read and target 0 there is no percentage, the line is not written,
        // and the minutes are 0.
        back = 0;
        if (HasDurationPercent || target != 0) {
            const qint64 p = PractiseTime;
            // (V / P + 0.01) x 100, truncated, in whole numbers.
            const qint64 usual = p <= 0 ? 100 : (target * 100 + p) / p;
            percent = int(std::clamp<qint64>(usual, INT_MIN, INT_MAX));
            // When the usual value reads back differently, e.g. 1 minute of 200 gives 1, which
            // reads as 2, nearby values and then the value read are tried.
            if (PercentMinutes(*percent, PractiseTime) != target) {
                const qint64 c = p != 0 ? target * 100 / p : 0;
                // The smallest near target / P, else the value read (for an odd practice time).
                for (qint64 q : {c - 1, c, c + 1, qint64(m_percentAsRead)})
                    if (FitsInt(q) && PercentMinutes(q, PractiseTime) == target) {
                        percent = int(q);
                        break;
                    }
            }
            // The minutes the written percentage will read as; they can differ from target when no
            // candidate matched.
            back = PercentMinutes(*percent, PractiseTime);
        }
    }
    if (minutes)
        *minutes = back;
    return percent;
}

std::vector<int> TChapter::WrittenExerciseDurations(int lessonMinutes) const
{
    std::vector<int> out;
    out.reserve(Exercises.size());
    for (const auto &ex : Exercises)
        out.push_back(ex->WrittenDuration());
    if (staticdurationsystem)
        return out;  // the drills give the minutes; the value is only kept
    std::vector<ExerciseShare> shares = Shares(Exercises);
    bool same = true;
    // A written weight of 0 where the read ratio was not 0 forces the fallback below.
    for (size_t k = 0; k < out.size() && same; ++k) {
        shares[k].ratio = out[k];
        same = out[k] != 0 || Exercises[k]->VDurationRatio == 0;  // never 0 for a weight
    }
    // The written weights must give the same lesson total and every exercise its current minutes.
    if (same) {
        std::vector<int> minutes;
        same = ShareLessonMinutes(lessonMinutes, shares, Parent ? Parent->DefaultDuration : 0, ExamMinutes(),
                                  minutes) == VDuration;
        for (size_t k = 0; k < minutes.size() && same; ++k)
            same = minutes[k] == Exercises[k]->VDuration;
    }
    if (same)
        return out;
    // The weights as read, when they still give every exercise its minutes; else the weights
    // that do; else the weights as read, and Settle shows what they give.
    std::vector<int> minutes, wanted;
    // out is overwritten with the ratios as read, which also become the weights of the check.
    for (size_t k = 0; k < out.size(); ++k) {
        shares[k].ratio = out[k] = Exercises[k]->VDurationRatio;
        wanted.push_back(Exercises[k]->VDuration);
    }
    const qint64 def = Parent ? Parent->DefaultDuration : 0;
    if (ShareLessonMinutes(lessonMinutes, shares, def, ExamMinutes(), minutes) == VDuration && minutes == wanted)
        return out;
    if (const auto solved = SolveExerciseWeights(lessonMinutes, shares, def, ExamMinutes(), wanted, VDuration))
        return *solved;
    return out;
}

TChapter::DurationMemo TChapter::Memo() const
{
    // The read and settled values that Resettle and WrittenPercent rely on, for saving and putting
    // back with SetMemo.
    return {m_percentAsRead, m_minutesRead, m_practiseRead, m_minutesSettled, m_defaultUsed, HasDurationPercent};
}

void TChapter::SetMemo(const DurationMemo &memo)
{
    m_percentAsRead = memo.percentAsRead;
    m_minutesRead = memo.minutesRead;
    m_practiseRead = memo.practiseRead;
    m_minutesSettled = memo.minutesSettled;
    m_defaultUsed = memo.defaultUsed;
    HasDurationPercent = memo.hasPercent;
}

void TChapter::Settle()
{
    int lessonMinutes = 0;
    // Everything to be written is computed before any field changes, since both calls read the
    // current state; the percentage comes first because the durations need its lesson minutes.
    const std::optional<int> percent = WrittenPercent(&lessonMinutes);
    const std::vector<int> durations = WrittenExerciseDurations(lessonMinutes);
    std::vector<std::vector<int>> drills;
    for (const auto &ex : Exercises)
        drills.push_back(ex->WrittenDrillValues());
    // From here on as a fresh read of those values.
    for (size_t k = 0; k < Exercises.size(); ++k) {
        TExercise &ex = *Exercises[k];
        ex.VDurationRatio = durations[k];
        qint64 total = 0;
        for (size_t d = 0; d < ex.EventLoaders.size(); ++d) {
            TEventLoader &e = *ex.EventLoaders[d];
            if (e.nonactive) {
                // Written as it stands in field 3, and read back from there.
                e.VDuration = e.VDurationRatio = e.FieldCount() > 2 ? CourseInt(e.Field(3)) : 0;
                continue;
            }
            e.VDuration = e.VDurationRatio = drills[k][d];
            total += e.VDurationRatio;
        }
        ex.TotalDurationRatio = ClampInt(total);
    }
    // Under the static system the percentage and read minutes stay as they were.
    if (!staticdurationsystem) {
        HasDurationPercent = percent.has_value();
        m_percentAsRead = percent.value_or(0);
        m_practiseRead = PractiseTime;
        VDuration = m_minutesRead = lessonMinutes;
    }
    ComputeMinutes();
}

bool TChapter::SaveToFile(TCourseFileWriter &file)
{
    // The "1;" fills the numeric field that reading skips when a title follows it.
    file.AddLine(QStringLiteral(" chapter name=1;") + CourseLineValue(Title));
    if (hideexercises)
        file.AddLine(QStringLiteral(" hideexercises=1"));
    if (const QString picture = CourseLineValue(PictureFile); !picture.isEmpty())
        file.AddLine(QStringLiteral(" picture=") + picture);
    int lessonMinutes = 0;
    if (const auto percent = WrittenPercent(&lessonMinutes))
        file.AddLine(QStringLiteral(" durationpercent=") + QString::number(*percent));
    file.AddLine(QStringLiteral(" extradesc=") + CourseLineValue(ExtraDescr));

    // Each "new keys" line goes before the first exercise that was read after it: an exercise
    // holds the lines read before it, so their count is its place in the lesson's list.
    const std::vector<int> durations = WrittenExerciseDurations(lessonMinutes);
    const qsizetype keyLines = KeyLevelDataList.size();
    qsizetype next = 0;
    for (size_t k = 0; k < Exercises.size(); ++k) {
        TExercise &ex = *Exercises[k];
        // If the list holds 3 lines, and the first exercise held 1 and the second held 3, one line
        // goes before the first and two before the second.
        for (const qsizetype upto = std::min(keyLines, ex.KeyLevelList.size()); next < upto; ++next)
            file.AddLine(u' ' + KeyLevelLine(KeyLevelDataList[next]));
        file.AddLine(QStringLiteral(" begin exercise"));
        ex.SaveToFile(file, durations[k]);
        file.AddLine(QStringLiteral(" end exercise"));
        file.AddLine(QString());
    }
    // Lines after the last exercise still count for the key levels of later lessons.
    for (; next < keyLines; ++next)
        file.AddLine(u' ' + KeyLevelLine(KeyLevelDataList[next]));
    return true;
}

int TChapter::NumberOfEvents(int exercise) const
{
    // Exercises are numbered from 1; any other number answers -1202.
    if (exercise < 1 || exercise > int(Exercises.size()))
        return -1202;
    return Exercises[exercise - 1]->NumberOfEvents();
}

int TChapter::Getpractisetime()
{
    // Dynamic system: the stored minutes. Static system: the sum recomputed, without touching
    // PractiseTime.
    if (!staticdurationsystem)
        return VDuration;
    qint64 total = 0;
    for (const auto &ex : Exercises) {
        ex->SetDuration(0);
        total += ex->VDuration;
    }
    VDuration = ClampInt(total);
    return VDuration;
}

bool TChapter::LessonLocked()
{
    ICourseEnvironment &env = CourseEnvironment();
    // The live page is shown before any check, even when the answer is that the lesson is open.
    env.ShowLivePage();
    if (!BookMark || !BookMark->SavesResults())
        return false;
    if (Exercises.empty())
        return false;
    const QString id = CourseID();
    bool gap = false;
    // With the course's "chapter_lock" policy on and no bypass for the user, any unpassed exercise
    // is a gap.
    if (env.PolicyBool(id + QStringLiteral(".chapter_lock")) && !env.UserBypassesChapterLock()) {
        for (const auto &ex : Exercises)
            if (!env.ExercisePassed(id, ChapterNumber, ex->ExerciseNumber)) {
                gap = true;
                break;
            }
    }
    const TExercise &last = *Exercises.back();
    if (!gap && env.ExercisePassed(id, ChapterNumber, last.ExerciseNumber))
        return false;
    // Without a gap, an unpassed last exercise locks the lesson only when its type is EXAM in any
    // case.
    return last.PureExerciseType.toUpper() == u"EXAM" || gap;
}

TExercise *TChapter::AddExercise(std::unique_ptr<TExercise> exercise)
{
    // The exercise takes the lesson's duration system and bookmark, and its number is its 1-based
    // position.
    exercise->Parent = this;
    exercise->staticdurationsystem = staticdurationsystem;
    exercise->BookMark = BookMark;
    Exercises.push_back(std::move(exercise));
    Exercises.back()->ExerciseNumber = int(Exercises.size());
    return Exercises.back().get();
}

QString TChapter::CourseID() const
{
    // Without a parent course, the identifier is empty.
    return Parent ? Parent->VCourseID : QString();
}

}  // namespace kv
