#include "Contents.h"

#include "Clock.h"
#include "CodePage.h"
#include "CourseFile.h"
#include "FileObj.h"
#include "Services.h"
#include "StrUtils.h"
#include "Version.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <climits>

namespace kv {

namespace {

constexpr int kMaxHeaderLines = 15;

// A fixed header line; readers take its key and ignore its value.
const QString kMakerLine = QStringLiteral("$copyright=Kestrova typing tutor course");

QString DefaultKeyboardFile()
{
    return QStringLiteral("qwerty.kbd");
}

// Course keys that only keep their value, and only from a line that has one.
template <class T>
struct KeyField {
    QStringView key;
    T TContents::*field;
};
const KeyField<int> kNumberKeys[] = {
    {u"default time", &TContents::DefaultDuration},
    {u"defaultduration", &TContents::staticDefaultduration},
    {u"eventdurationmargin", &TContents::EventDurationMargin},
    {u"dynamicdurationmargin", &TContents::DynamicDurationMargin},
    {u"speedbar_maxdefault", &TContents::speedbar_maxdef},
    {u"accuracybar_mindefault", &TContents::accuracybar_mindef},
};
const KeyField<QString> kTextKeys[] = {
    {u"crs_icon", &TContents::crs_icon},
    {u"short name", &TContents::aiccname},
    {u"goalinfo", &TContents::goalinfo},
};

template <class T, size_t N>
T TContents::*FieldOf(const KeyField<T> (&table)[N], QStringView key)
{
    for (const KeyField<T> &k : table)
        if (key.compare(k.key, Qt::CaseInsensitive) == 0)
            return k.field;
    return nullptr;
}

// Every key a course line may have; a file with none of them, no header and no lesson is not
// a course.
bool IsCourseKey(QStringView key)
{
    static const QStringView keys[] = {
        u"nosemicolonreplacement", u"alternatekeyboards", u"custom_course", u"keyboardbase", u"keyboard",
        u"wizardname", u"simplewizard", u"newkeysloops", u"wordloop", u"durationsystem", u"load icr",
        u"accuracygoals", u"lessondurations", u"wordmaxloop", u"contents name"};
    if (FieldOf(kNumberKeys, key) || FieldOf(kTextKeys, key))
        return true;
    for (QStringView k : keys)
        if (key.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

TContents::TContents(const QString &fileName, int revisionMode, int practiseTime, bool listOnly)
    : ListOnly(listOnly), PractiseTime(practiseTime), PureFileName(QFileInfo(fileName).fileName())
{
    vBookMark = CourseEnvironment().CreateBookMark(revisionMode, !listOnly);
}

TContents::~TContents()
{
    if (!ListOnly && vBookMark && vBookMark->NeedsSave())
        vBookMark->SaveToUser();
}

std::unique_ptr<TContents> TContents::CreateFromFile(const QString &fileName, int revisionMode,
                                                     int practiseTime, int *status, TStreamFile *opened)
{
    auto c = std::make_unique<TContents>(fileName, revisionMode, practiseTime, false);
    const int s = c->LoadFromFile(fileName, opened);
    if (status)
        *status = s;
    return c;
}

std::unique_ptr<TContents> TContents::CreateForListing(const QString &fileName, int *status)
{
    auto c = std::make_unique<TContents>(fileName, 0, 0, true);
    const int s = c->LoadFromFile(fileName);
    if (status)
        *status = s;
    return c;
}

QString TContents::FileNameToCourseID(const QString &fileName)
{
    QString name = fileName;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    if (name.endsWith(u".cnt", Qt::CaseInsensitive))
        name.chop(4);
    return name.toUpper();
}

QString TContents::CourseIDToFileName(const QString &courseId)
{
    return (courseId + QStringLiteral(".cnt")).toUpper();
}

namespace {
std::atomic<bool> &PackDrills()
{
    static std::atomic<bool> pack{true};
    return pack;
}
}  // namespace

void TContents::SetPackDrills(bool pack)
{
    PackDrills() = pack;
}

int TContents::LoadFromFile(const QString &fileName, TStreamFile *opened)
{
    ICourseEnvironment &env = CourseEnvironment();
    Chapters.clear();
    PureFileName = QFileInfo(fileName).fileName();
    VCourseID = FileNameToCourseID(fileName);
    vBookMark->SetCourseID(VCourseID);
    if (env.HasUser())
        vBookMark->LoadFromUser();
    if (!ListOnly) {
        if (PractiseTime != -1)
            vBookMark->SetLessonDuration(PractiseTime);
        vBookMark->SetTotalExercises(0);
        env.ClearKeyLevels();
    }

    TStreamFile own;
    TStreamFile &file = opened ? *opened : own;
    LoadStatus = (opened ? file.IsOpen() && file.VStatus == 1 : file.Open(fileName) == 1) ? 0 : -1;
    if (LoadStatus != 0) {
        Name.clear();
        Description.clear();
        return LoadStatus;
    }
    Name = file.VDescription;
    vBookMark->SetCourseName(Name);
    Description = file.VLongDesc;
    lang = file.VLanguage;
    FileEncoding = file.Encoding();
    FileHadBom = file.HadBom();
    FileCrypted = file.VCrypted;

    const bool effects = !ListOnly;
    int lessons = 0;
    QString line;
    EncodeName.clear();
    CopyrightLine.clear();
    int headerLines = 0;  // the header: up to 15 leading "$" lines, ended by "$end"
    bool courseLike = false;  // a header line, a lesson or a course key
    // The layout is chosen once the keys before the first lesson are read, and again at the end
    // when a later line changed it; a save writes one "keyboard" line (ALL when the course had
    // none) after "alternatekeyboards", and reading the saved file must choose the same.
    bool layoutPending = true;
    // The layout variant each lesson's drills were marked active for when read: a lesson read
    // with the final one needs no second look at every drill.
    std::vector<QString> readWith;
    while (file.NextLine(line, true) == 1) {
        if (headerLines >= 0) {
            if (headerLines < kMaxHeaderLines && line.startsWith(u'$') && !line.startsWith(u"$end", Qt::CaseInsensitive)) {
                ++headerLines;
                courseLike = true;
                const TLineFields f(line);
                if (f.size() > 1 && TrimCtl(f[0]).compare(u"$encode", Qt::CaseInsensitive) == 0)
                    EncodeName = TrimCtl(f[1]);
                // The author's notice goes back as it stands, ";" and all.
                if (TrimCtl(f.value(0)).compare(u"$copyright", Qt::CaseInsensitive) == 0)
                    CopyrightLine = line;
                continue;
            }
            headerLines = -1;
        }
        if (line.isEmpty() || line.at(0) == u'\'' || line.at(0) == u'$')
            continue;  // blank lines, comments and the header
        const TLineFields f(line);
        const QStringView k = f.value(0);
        auto is = [&](QStringView word) { return k.compare(word, Qt::CaseInsensitive) == 0; };
        if (is(u"begin chapter")) {
            courseLike = true;
            if (layoutPending) {
                ChooseLayout(nullptr);
                layoutPending = false;
            }
            ++lessons;
            readWith.push_back(env.HasUser() ? env.AlternativeKeyboard() : QString());
            auto ch = std::make_unique<TChapter>(file, this, vBookMark.get(), lessons, ListOnly);
            ch->ChapterNumber = lessons;
            ch->Parent = this;
            if (lessons == 1 && !ch->Exercises.empty() && effects && env.HasUser())
                env.SetKeyLevelInProgress(ch->Exercises.front()->VKeyLevel);
            Chapters.push_back(std::move(ch));
            continue;
        }
        const bool has = f.size() > 1;
        const QString value = f.value(1).toString();
        const int number = has ? CourseInt(value) : 0;
        courseLike = courseLike || IsCourseKey(k);

        if (const auto field = FieldOf(kNumberKeys, k)) {
            if (has) {
                this->*field = number;
                if (field == &TContents::staticDefaultduration)
                    hadDefaultduration = true;
                else if (field == &TContents::EventDurationMargin)
                    hadEventDurationMargin = true;
                else if (field == &TContents::DynamicDurationMargin)
                    hadDynamicDurationMargin = true;
            }
        } else if (const auto field = FieldOf(kTextKeys, k)) {
            if (has)
                this->*field = value;
        } else if (is(u"nosemicolonreplacement")) {
            if (value == u"1") {
                nosemicolonReplacement = true;
                if (effects && env.HasKeyData())
                    env.ClearSemicolonReplacement();
            }
        } else if (is(u"alternatekeyboards")) {
            if (value == u"1") {
                alternateKeyboards = true;
                layoutPending = true;
            }
        } else if (is(u"custom_course")) {
            if (value == u"1")
                custom_course = true;
        } else if (is(u"keyboardbase")) {
            if (has)
                KeyboardBase = value.toUpper();
        } else if (is(u"keyboard")) {
            if (has)
                vKeyboardLayout = value;
            layoutPending = true;
        } else if (is(u"wizardname")) {
            vWizardName = value;
            if (has && effects)
                env.WriteUserText(QStringLiteral("DefaultWizard"), value);
        } else if (is(u"newkeysloops")) {
            if (has) {
                newkeysloops = number;
                if (effects)
                    env.SetNewKeysLoops(number);
            }
        } else if (is(u"wordloop")) {
            if (has) {
                wordloop = number;
                vBookMark->SetWordCorrectLoops(number);
            }
        } else if (is(u"durationsystem")) {
            if (value.compare(u"static", Qt::CaseInsensitive) == 0)
                staticDurationsystem = true;
        } else if (is(u"load icr")) {
            if (has) {
                loadicr = value;
                if (effects)
                    env.LoadTextOverlay(value);
            }
        } else if (is(u"accuracygoals")) {
            // "accuracygoals=" is how an empty list is written.
            accuracygoals = has ? SplitFields(value, u",;") : QStringList();
        } else if (is(u"lessondurations")) {
            DurationChoices = has ? SplitFields(value, u",")
                                  : QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        } else if (is(u"wordmaxloop")) {
            if (has) {
                wordmaxloop = number;
                vBookMark->SetWordMaxLoops(number);
            }
        }
    }
    ReadErrors = file.VReadErrors;
    if (!courseLike) {
        // An empty file, a picture, any other text: nothing of it may be saved over the file.
        LoadStatus = -2;
        Name.clear();
        Description.clear();
        return LoadStatus;
    }
    if (layoutPending)
        ChooseLayout(nullptr);
    // A saved course has its keys before the lessons: lessons read before a later "keyboard",
    // "alternatekeyboards", "durationsystem" or "default time" are taken as they will be then.
    const QString materialBase = env.MaterialBase(), languageId = env.KeyboardLanguageId();
    const QString alternative = env.HasUser() ? env.AlternativeKeyboard() : QString();
    for (size_t i = 0; i < Chapters.size(); ++i) {
        const auto &ch = Chapters[i];
        bool changed = false;
        if (readWith[i] != alternative)
            for (const auto &ex : ch->Exercises)
                changed = ex->Reactivate(materialBase, languageId, alternative) || changed;
        if (changed || ch->NeedsResettle())
            ch->Resettle();
    }
    SettleDurations();
    // Most drills of a large installation are never opened: they stay as their lines until asked for.
    if (PackDrills())
        for (const auto &ch : Chapters)
            for (const auto &ex : ch->Exercises)
                ex->EventLoaders.Pack();
    return LoadStatus;
}

void TContents::ChooseLayout(const QString *value)
{
    if (value)
        vKeyboardLayout = *value;
    if (vKeyboardLayout.isEmpty())
        vKeyboardLayout = QStringLiteral("all");
    // A listing course keeps the value (so a save writes it back) but leaves the profile alone.
    if (ListOnly)
        return;
    ICourseEnvironment &env = CourseEnvironment();
    const bool any = vKeyboardLayout.compare(u"ALL", Qt::CaseInsensitive) == 0;
    QString current;
    if (any || alternateKeyboards) {
        current = env.GetKeyboard(DefaultKeyboardFile(), 0);
    } else if (vKeyboardLayout.compare(u"POLICY", Qt::CaseInsensitive) != 0) {
        current = vKeyboardLayout;
    } else {
        current = env.PolicyText(QStringLiteral("keyboardlayout"));
        if (current.isEmpty())
            current = env.GetKeyboard(DefaultKeyboardFile(), 0);
    }
    if (current == vKeyboardLayout || any)
        env.SetAlternativeKeyboard(QStringLiteral("pri"));
    else if (alternateKeyboards)
        env.SetAlternativeKeyboard(QStringLiteral("alt"));
}

void TContents::SettleDurations()
{
    const qint64 lessons = qint64(Chapters.size());
    const int lessonDuration = vBookMark->LessonDuration();
    if (!staticDurationsystem) {
        if (lessonDuration > 0)
            vBookMark->SetContentsTotalTime(qint64(lessonDuration) * 60 * lessons);
        return;
    }
    // An absent list counts as empty; a position outside it leaves the values as they are.
    const QStringList choices = DurationChoices.value_or(QStringList());
    auto choice = [&](qint64 index) -> std::optional<int> {
        if (index < 0 || index >= choices.size())
            return std::nullopt;
        return StrToIntDef(choices[index], 0);
    };
    if (lessonDuration > 0)
        if (auto m = choice(qint64(lessonDuration) - 1))
            vBookMark->SetContentsTotalTime(qint64(*m) * 60 * lessons);
    if (auto m = choice(staticDefaultduration))
        DefaultDuration = *m;
    if (DefaultDuration > 0)
        PractiseTime = DefaultDuration;
    if (lessonDuration == -2) {
        dynamicCourse = true;
        if (auto m = choice(staticDefaultduration))
            vBookMark->SetContentsTotalTime(qint64(*m) * 60 * lessons);
    }
}

int TContents::SaveToFile(const QString &fileName)
{
    VCourseID = FileNameToCourseID(fileName);
    vBookMark->SetCourseID(VCourseID);

    TCourseFileWriter w;
    WriteLines(w, EncodeName);
    if (FileEncoding == TextEncoding::CodePage && !EncodingFromName(EncodeName)) {
        // Code-page bytes that happen to be valid UTF-8 would be read back as UTF-8 (the guess
        // for files without a mark): the header names the code page instead.
        bool lossless = false;
        const QByteArray bytes = EncodeCodePage(w.Text(), &lossless);
        if (lossless && LooksLikeUtf8(bytes)) {
            w = TCourseFileWriter();
            WriteLines(w, QStringLiteral("ansi"));
        }
    }
    LastSaveError.clear();
    return w.SaveTo(fileName, FileEncoding, &LastSaveError);
}

void TContents::WriteLines(TCourseFileWriter &w, const QString &encodeName)
{
    auto number = [&w](QStringView key, qint64 value) {
        w.AddLine(key.toString() + u'=' + QString::number(value));
    };
    auto text = [&w](QStringView key, const QString &value) {
        w.AddLine(key.toString() + u'=' + CourseLineValue(value));
    };
    // Lists go out the way the reader cuts them.
    auto list = [&w](QStringView key, const QStringList &items, QStringView delims) {
        w.AddLine(key.toString() + u'=' + CourseListValue(items, delims));
    };
    // First, so that every reader sees it before the text it is about.
    if (!encodeName.isEmpty())
        text(u"$encode", encodeName);
    text(u"$description", Name);
    text(u"$longdesc", Description);
    w.AddLine(QStringLiteral("$version=7.0"));
    text(u"$language", lang.toLower());
    number(u"$chapters", qint64(Chapters.size()));
    // Only with the "lessondurations" line that gives the list when read.
    const bool choices = DurationChoices && !DurationChoices->isEmpty();
    if (staticDurationsystem && choices)
        list(u"$durationlist", *DurationChoices, u",");
    w.AddLine(CopyrightLine.isEmpty() ? kMakerLine : CopyrightLine);
    const QDateTime now = DayCountToDateTime(Clock().Now());
    const QLocale loc = QLocale::system();
    w.AddLine(QStringLiteral("'Created by KVEditor v") + ProgramVersion() + QStringLiteral(" @ ") + loc.toString(now.date(), QLocale::ShortFormat) +
              u' ' + loc.toString(now.time(), QLocale::LongFormat));
    w.AddLine(QString());
    number(u"newkeysloops", newkeysloops);
    number(u"wordloop", wordloop);
    number(u"wordmaxloop", wordmaxloop);
    text(u"load icr", loadicr);
    text(u"goalinfo", goalinfo);
    text(u"short name", aiccname);
    // A value written empty would not be read, so optional lines go out only with a value.
    auto optional = [&w](QStringView key, const QString &value) {
        const QString v = CourseLineValue(value);
        if (!v.isEmpty())
            w.AddLine(key.toString() + u'=' + v);
    };
    optional(u"crs_icon", crs_icon);
    if (custom_course)
        w.AddLine(QStringLiteral("custom_course=1"));
    if (staticDurationsystem) {
        w.AddLine(QStringLiteral("durationsystem=static"));
        number(u"defaultduration", staticDefaultduration);
        // "lessondurations=" alone would read back as the list 1, 2, 3.
        if (choices)
            list(u"lessondurations", *DurationChoices, u",");
        if (accuracygoals)
            list(u"accuracygoals", *accuracygoals, u",;");
        number(u"eventdurationmargin", EventDurationMargin);
        number(u"dynamicdurationmargin", DynamicDurationMargin);
        // A default time that the list does not give would otherwise be lost.
        const qsizetype count = DurationChoices ? DurationChoices->size() : 0;
        if (DefaultDuration != -1 && (staticDefaultduration < 0 || staticDefaultduration >= count))
            number(u"default time", DefaultDuration);
    } else {
        number(u"default time", DefaultDuration);
        // The goals count in either duration system.
        if (accuracygoals)
            list(u"accuracygoals", *accuracygoals, u",;");
        // The static system's values stay as read, so switching the course to it finds them.
        if (hadDefaultduration)
            number(u"defaultduration", staticDefaultduration);
        if (choices)
            list(u"lessondurations", *DurationChoices, u",");
        if (hadEventDurationMargin)
            number(u"eventdurationmargin", EventDurationMargin);
        if (hadDynamicDurationMargin)
            number(u"dynamicdurationmargin", DynamicDurationMargin);
    }
    if (speedbar_maxdef != 0)
        number(u"speedbar_maxdefault", speedbar_maxdef);
    if (accuracybar_mindef != 0)
        number(u"accuracybar_mindefault", accuracybar_mindef);
    w.AddLine(QString());
    text(u"contents name", Name);
    if (alternateKeyboards)
        w.AddLine(QStringLiteral("alternatekeyboards=1"));
    // The layout is compared as it stands, blanks included, so those at its end are kept by a
    // closing ";". "keyboard=" without a value would leave the layout at its start value.
    QString layout = CourseValue(vKeyboardLayout);
    if (layout.isEmpty())
        layout = QStringLiteral("ALL");
    else if (layout.back().unicode() <= 32)
        layout.append(u';');
    w.AddLine(QStringLiteral("keyboard=") + layout);
    if (nosemicolonReplacement)
        w.AddLine(QStringLiteral("nosemicolonreplacement=1"));
    text(u"wizardname", vWizardName);
    w.AddLine(QStringLiteral("simplewizard=1"));
    optional(u"keyboardbase", KeyboardBase);
    for (const auto &ch : Chapters) {
        w.AddLine(QString());
        w.AddLine(QStringLiteral("begin chapter"));
        ch->SaveToFile(w);
        w.AddLine(QStringLiteral("end chapter"));
    }
}

QStringList TContents::LessonList(bool withPrefix, bool noNumber) const
{
    QStringList out;
    int n = 0;
    for (const auto &ch : Chapters) {
        ++n;
        if (withPrefix)
            out.append(T(124) + QString::number(n) + QStringLiteral(": ") + ch->Title);
        else if (!noNumber)
            out.append(QString::number(n) + QStringLiteral(". ") + ch->Title);
        else
            out.append(ch->Title);
    }
    return out;
}

int TContents::TotalTime()
{
    qint64 total = 0;
    for (const auto &ch : Chapters)
        total += ch->Getpractisetime();
    return int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
}

TChapter *TContents::AddChapter(std::unique_ptr<TChapter> chapter)
{
    chapter->Parent = this;
    chapter->BookMark = vBookMark.get();
    chapter->staticdurationsystem = staticDurationsystem;
    Chapters.push_back(std::move(chapter));
    Chapters.back()->ChapterNumber = int(Chapters.size());
    return Chapters.back().get();
}

}  // namespace kv
