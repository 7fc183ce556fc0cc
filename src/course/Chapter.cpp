#include "Chapter.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "CourseFile.h"
#include "FileObj.h"
#include "StrUtils.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace kv {

namespace {

constexpr int kExerciseWarning = 199;
constexpr int kDefaultPractiseTime = 35;

int ClampInt(qint64 v)
{
    return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// A "new keys" line as written: the key, then the value with ";" and "=" escaped.
QString KeyLevelLine(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return CourseValue(line);
    QString key = line.left(eq);
    key.replace(u';', u"%;"_qs);
    return key + u'=' + CourseValue(QStringView(line).mid(eq + 1));
}

}  // namespace

qint64 DivRoundHalfEven(qint64 num, qint64 den)
{
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    qint64 q = num / den;
    const qint64 r = num % den;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > den || (twice == den && (q % 2) != 0))
        q += num < 0 ? -1 : 1;
    return q;
}

TChapter::TChapter() = default;

TChapter::~TChapter() = default;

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

    if (!file.IsOpen()) {
        ShowCourseError(QStringLiteral("Chapter object: File error #") + QString::number(file.VStatus));
        return;
    }

    const bool touchUser = !ListOnly && env.HasUser();
    std::optional<int> addedLevel;  // the latest "new keys" addition of this block
    const QString ownKeys = materialBase.isEmpty() ? QString() : QStringLiteral("new keys_") + materialBase;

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
            ex->KeyLevelList = KeyLevelDataList;
            ex->SetKeyLevel(addedLevel ? *addedLevel : env.KeyLevelCount());
            Exercises.push_back(std::move(ex));
            Exercises.back()->ExerciseNumber = int(Exercises.size());
            if (Exercises.size() == kExerciseWarning)
                ShowCourseError(QStringLiteral("Chapter object: overflow max 200 Exercises"));
            continue;
        }
        const bool hasValue = f.size() > 1;
        if (is(u"hideexercises")) {
            if (hasValue && (f[1] == u"1" || f.Is(1, u"true")))
                hideexercises = true;
        } else if (is(u"chapter name")) {
            // Field 2 is a number the writer puts first; a hand-made line may have the name alone.
            int dummy = 0;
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
            if (hasValue)
                VDuration = ClampInt(qint64(CourseInt(f[1])) * PractiseTime / 100);
        }
        if (!key.startsWith(u"new keys", Qt::CaseInsensitive))
            continue;
        if (is(u"new keys") || (!ownKeys.isEmpty() && is(ownKeys))) {
            if (hasValue) {
                const QString keys = TrimCtl(f[1]);
                mynewkeys += keys == u"SEMICOLON" ? QStringLiteral(";") : keys;
                if (touchUser)
                    addedLevel = env.AddKeyLevel(f[1].toString());
            } else {
                ShowCourseError(QStringLiteral("Contents/Chapter: missing new keys entry"));
            }
        }
        if (hasValue)
            KeyLevelDataList.append(key.toString() + u'=' + f[1].toString());
    }
    ComputeMinutes();
}

void TChapter::ComputeMinutes()
{
    if (staticdurationsystem) {
        qint64 total = 0;
        for (const auto &ex : Exercises) {
            ex->DynamicDuration = DynamicDuration;
            ex->SetDuration(0);
            total += ex->VDuration;
        }
        PractiseTime = VDuration = ClampInt(total);
        return;
    }
    qint64 sum = 0;
    for (const auto &ex : Exercises)
        sum += ex->VDurationRatio;
    if (sum == 0)
        sum = 1;
    const int examMinutes =
        Parent ? CourseEnvironment().PolicyInteger(CourseID() + QStringLiteral(".chapter_exam_duration")) : 0;
    for (const auto &ex : Exercises) {
        qint64 base = VDuration;
        if (ex->OnlyMessageEvents())  // pages take the course's default time
            base = (VDuration != 0 && Parent) ? std::max(0, Parent->DefaultDuration) : 0;
        qint64 minutes = DivRoundHalfEven(base * ex->VDurationRatio, sum);
        bool exam = false;
        for (size_t i = 0; i < std::min<size_t>(2, ex->EventLoaders.size()); ++i)
            exam = exam || ex->EventLoaders[i]->EventType.startsWith(u"EXAM");
        if (exam && examMinutes != 0) {
            VDuration = examMinutes;
            minutes = examMinutes;
        }
        ex->SetDuration(ClampInt(minutes));
    }
}

bool TChapter::SaveToFile(TCourseFileWriter &file)
{
    file.AddLine(QStringLiteral(" chapter name=1;") + CourseValue(Title));
    if (hideexercises)
        file.AddLine(QStringLiteral(" hideexercises=1"));
    if (!PictureFile.isEmpty())
        file.AddLine(QStringLiteral(" picture=") + CourseValue(PictureFile));
    // (V / P + 0.01) x 100, truncated, in whole numbers.
    const qint64 percent =
        PractiseTime <= 0 ? 100 : (qint64(VDuration) * 100 + PractiseTime) / qint64(PractiseTime);
    file.AddLine(QStringLiteral(" durationpercent=") + QString::number(percent));
    file.AddLine(QStringLiteral(" extradesc=") + CourseValue(ExtraDescr));

    // Each "new keys" line goes before the first exercise that was read after it. Of equal
    // lines the earliest unwritten one goes first; looked up by text, so a lesson with many
    // lines and exercises is not searched over and over.
    QHash<QString, std::pair<QList<qsizetype>, qsizetype>> copies;  // positions, next unwritten
    for (qsizetype i = 0; i < KeyLevelDataList.size(); ++i)
        copies[KeyLevelDataList[i]].first.append(i);
    std::vector<bool> written(size_t(KeyLevelDataList.size()), false);
    for (const auto &ex : Exercises) {
        for (const QString &l : ex->KeyLevelList) {
            const auto it = copies.find(l);
            if (it != copies.end() && it->second < it->first.size()) {
                written[size_t(it->first[it->second++])] = true;
                file.AddLine(u' ' + KeyLevelLine(l));
            }
        }
        file.AddLine(QStringLiteral(" begin exercise"));
        ex->SaveToFile(file);
        file.AddLine(QStringLiteral(" end exercise"));
        file.AddLine(QString());
    }
    // Lines after the last exercise still count for the key levels of later lessons.
    for (qsizetype i = 0; i < KeyLevelDataList.size(); ++i)
        if (!written[size_t(i)])
            file.AddLine(u' ' + KeyLevelLine(KeyLevelDataList[i]));
    return true;
}

int TChapter::NumberOfEvents(int exercise) const
{
    if (exercise < 1 || exercise > int(Exercises.size()))
        return -1202;
    return Exercises[exercise - 1]->NumberOfEvents();
}

int TChapter::Getpractisetime()
{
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
    env.ShowLivePage();
    if (!BookMark || !BookMark->SavesResults())
        return false;
    if (Exercises.empty())
        return false;
    const QString id = CourseID();
    bool gap = false;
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
    return last.PureExerciseType.toUpper() == u"EXAM" || gap;
}

TExercise *TChapter::AddExercise(std::unique_ptr<TExercise> exercise)
{
    exercise->Parent = this;
    exercise->staticdurationsystem = staticdurationsystem;
    exercise->BookMark = BookMark;
    Exercises.push_back(std::move(exercise));
    Exercises.back()->ExerciseNumber = int(Exercises.size());
    return Exercises.back().get();
}

QString TChapter::CourseID() const
{
    return Parent ? Parent->VCourseID : QString();
}

}  // namespace kv
