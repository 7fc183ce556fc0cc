/*
 * Builds the bytes of the AICC course files from a course and writes them beside a base path.
 * BuildAiccTexts assembles each file as a list of lines, quoting table values through Row and
 * Quoted, then encodes every list to the code page with CR LF endings and raises one shared lossy
 * flag when any character could not be encoded. SaveAICCFile first stages all four tables through
 * AtomicWriter and reads the old files. It then commits the tables in order and puts back the ones
 * already replaced if a later commit fails. Only after every table is committed does it create the
 * companion files, each under a temporary name hard-linked into place, so an existing file is
 * never replaced.
 */
#include "AiccExport.h"

#include "AtomicFile.h"
#include "CodePage.h"
#include "Contents.h"
#include "CourseEnv.h"
#include "PathResolver.h"
#include "Version.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kv {

namespace {

// One line of a table or the ".crs": control characters would start lines of their own.
QString OneLine(QString s)
{
    // Every code below 32, including tab, CR and LF, becomes a space, so the length never changes.
    for (QChar &c : s)
        if (c.unicode() < 32)
            c = u' ';
    return s;
}

// A quoted value: an inner double quote would end the value early and shift the columns.
QString Quoted(const QString &value)
{
    // Quotes are dropped, not doubled: the value He said "hi" goes out as "He said hi".
    return u'"' + OneLine(value).remove(u'"') + u'"';
}

// Quotes every value and joins them with bare commas, so {"B1", "x"} gives the row "B1","x".
QString Row(const QStringList &values)
{
    QStringList q;
    q.reserve(values.size());
    for (const QString &v : values)
        q << Quoted(v);
    return q.join(u',');
}

QString Unit(int i)
{
    // The width is a minimum: unit 1 is A001 and unit 42 is A042, while unit 1000 is simply A1000.
    return QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0'));
}

QByteArray Encode(const QStringList &lines, bool *lossy)
{
    // Every line, the last one included, ends in CR LF, and the whole text is encoded in one call.
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    bool lossless = true;
    QByteArray bytes = EncodeCodePage(text, &lossless);
    // The flag is only ever raised here, never cleared, so one flag passed to several calls
    // records a loss in any of them.
    if (!lossless)
        *lossy = true;
    return bytes;
}

std::function<QString(const QString &)> PolicyOf(const AiccOptions &o)
{
    // An injected reader wins; otherwise each lookup asks the course environment at call time.
    if (o.policyText)
        return o.policyText;
    return [](const QString &name) { return CourseEnvironment().PolicyText(name); };
}

// The web address's query: characters outside the unreserved set are percent-encoded (UTF-8).
QString Query(const QString &value)
{
    // The percent-encoded result is plain ASCII, so reading it as Latin-1 leaves it unchanged.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Heads the ".1.base" and ".1.def" companions; ".2.def" starts without it.
const QString kCompanionHead =
    QStringLiteral("####empty file created by KVEditor. Editor will not overwrite/maintain this file ####");

// Creates path with bytes unless something (even a dangling link) has that name: written whole
// under a temporary name, then linked, which never replaces. *existed when it was there.
bool CreateExclusive(const QString &path, const QByteArray &bytes, bool *existed, QString *error)
{
    *existed = false;
    const QFileInfo fi(path);
    // QFileInfo::exists follows links, so a dangling link reads as missing; isSymLink still counts
    // it as a name that is taken.
    if (fi.exists() || fi.isSymLink()) {
        *existed = true;
        return true;
    }
    QString refused;
    // When PathResolver refuses the path, the message names what it reports in refused, and
    // nothing is created.
    if (!PathResolver::MayWrite(path, &refused)) {
        *error = QStringLiteral("Cannot write ") + refused;
        return false;
    }
    // The temporary file lives in the target's folder, because a hard link cannot cross file
    // systems. It is removed when temp goes out of scope, and once linked, the target name keeps
    // the data.
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, temp.errorString());
        return false;
    }
    // A short write with no device error is reported as a full disk. fsync puts the data on disk
    // before the final name can appear.
    if (WriteFault::Hit(path) || temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0) {
        *error = QStringLiteral("Writing \"%1\" failed: %2")
                     .arg(path, temp.error() != QFileDevice::NoError ? temp.errorString()
                                                                     : QStringLiteral("No space left on device"));
        return false;
    }
    // link fails with EEXIST when something took the name after the check above; that counts as an
    // existing file, not as an error.
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (errno == EEXIST) {
            *existed = true;
            return true;
        }
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

QStringList AiccSuffixes()
{
    // The same order in which BuildAiccTexts fills tables and companions.
    return {QStringLiteral(".crs"),    QStringLiteral(".cst"),   QStringLiteral(".au"),   QStringLiteral(".des"),
            QStringLiteral(".1.base"), QStringLiteral(".1.def"), QStringLiteral(".2.def")};
}

QString AiccLanguageCode(const QString &lang)
{
    // Matching ignores case; an empty language gives "uk", and an unknown one passes through
    // lowercased, so "ITA" becomes "ita".
    const QString l = lang.toLower();
    static const std::pair<const char16_t *, const char16_t *> map[] = {
        {u"eng", u"uk"}, {u"fr", u"fr"},   {u"spa", u"es"}, {u"ger", u"de"},
        {u"ne", u"nl"},  {u"fin", u"fin"}, {u"swe", u"se"}};
    if (l.isEmpty())
        return QStringLiteral("uk");
    for (const auto &[from, to] : map)
        if (l == QStringView(from))
            return QString::fromUtf16(to);
    return l;
}

QString AiccCourseNumber(const QString &courseId, const std::function<QString(const QString &)> &policyText)
{
    const QString upper = courseId.toUpper();
    // The policy texts OstrelID10 to OstrelID60 are searched in that order; the first whose
    // uppercased text contains the uppercased identifier fixes the number, e.g. a match in
    // OstrelID15 gives "0015".
    if (policyText && !upper.isEmpty())
        for (const char *n : {"10", "15", "20", "30", "40", "50", "60"})
            if (policyText(QStringLiteral("OstrelID") + QLatin1String(n)).toUpper().contains(upper))
                return QStringLiteral("00") + QLatin1String(n);
    // Sums the UTF-16 code units of the lowercased identifier: "EN01" gives 101+110+48+49 = 308,
    // written "0308"; an empty identifier gives "0000".
    qint64 sum = 0;
    for (QChar c : courseId.toLower())
        sum += c.unicode();
    // Four digits for any identifier: one subtraction would leave long names five.
    while (sum > 9999)
        sum -= 9000;
    // Repeated subtraction keeps four digits: 19999 becomes 10999 and then 1999.
    return QStringLiteral("%1").arg(sum, 4, 10, QChar(u'0'));
}

QString AiccCourseId(const TContents &course, const AiccOptions &options)
{
    // For language "eng" and identifier "EN01" with no policy match, the result is
    // "KVQN3-uk-0308".
    return QStringLiteral("KVQN3-") + AiccLanguageCode(course.lang) + u'-' +
           AiccCourseNumber(course.VCourseID, PolicyOf(options));
}

AiccTexts BuildAiccTexts(const TContents &course, const AiccOptions &options)
{
    AiccTexts t;
    const auto policy = PolicyOf(options);
    const int n = int(course.Chapters.size());
    const QString lang = course.lang.toLower();
    t.courseId = AiccCourseId(course, options);

    // A fixed dateText makes the output repeatable; otherwise the head carries today's date in the
    // system locale.
    const QString date = options.dateText.isEmpty()
                             ? QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)
                             : options.dateText;
    const QString version = options.version.isEmpty() ? ProgramVersion() : options.version;
    // The build falls back to the program's build, and to the version when that is empty too.
    const QString build =
        options.build.isEmpty() ? (ProgramBuild().isEmpty() ? version : ProgramBuild()) : options.build;
    QStringList crs{QStringLiteral("[quandel]"),
                    QStringLiteral("; Quandel v2.0 CMI for AICC rev 3.5 release 2 apr 2001"),
                    QStringLiteral("; This is level 1 AICC course dated ") + OneLine(date),
                    QStringLiteral("; Created By KVEditor ") + OneLine(version) + QStringLiteral(" Build ") +
                        OneLine(build),
                    QStringLiteral("short_course_title=") + OneLine(course.aiccname),
                    QStringLiteral("language=") + OneLine(lang)};
    if (course.custom_course)
        crs << QStringLiteral("custom_course=1");
    crs << QStringLiteral("[course]") << QString() << QStringLiteral("course_creator=Kestrova, Inc.")
        << QStringLiteral("course_id=") + OneLine(t.courseId) << QStringLiteral("course_system=KVEditor")
        << QStringLiteral("course_title=") + OneLine(course.Name) << QStringLiteral("level=1");
    // With no lessons, the ".crs" has neither line.
    if (n > 0)
        // The longest ".cst" row: "block" and one "member" per lesson.
        crs << QStringLiteral("max_fields_cst=%1").arg(n + 1) << QStringLiteral("total_aus=%1").arg(n);
    crs << QStringLiteral("total_blocks=1") << QStringLiteral("version=3.5");
    if (!course.crs_icon.isEmpty())
        crs << QStringLiteral("crs_icon=") + OneLine(course.crs_icon);
    crs << QString() << QStringLiteral("[course_behavior]") << QString() << QStringLiteral("max_normal=2")
        << QStringLiteral("[course_description]") << OneLine(course.Description);

    // Each of the three rows gets n+1 fields. The root row pads its two named fields with empty
    // ones from the second lesson on, e.g. three lessons give "root","B1",, beside "block" with
    // three "member" fields.
    QString block = Quoted(QStringLiteral("block"));
    QString root = Quoted(QStringLiteral("root")) + u',' + Quoted(QStringLiteral("B1"));
    QString members = Quoted(QStringLiteral("B1"));
    for (int i = 0; i < n; ++i) {
        block += u',' + Quoted(QStringLiteral("member"));
        if (i > 0)
            root += u',';
        members += u',' + Quoted(Unit(i + 1));
    }
    const QStringList cst{block, root, members};

    // The policy's "AUrl" is used as it stands; only an empty value falls back to the default
    // address.
    QString url = policy(QStringLiteral("AUrl"));
    if (url.isEmpty())
        url = kDefaultAiccLaunchUrl;
    const QString file = course.PureFileName;
    // Header of 13 columns. Each lesson row fills only system_id, type, file_name, Web_Launch and
    // NewKeys and leaves the others empty.
    QStringList au{Row({QStringLiteral("system_id"), QStringLiteral("type"), QStringLiteral("command_line"),
                        QStringLiteral("Max_Time_Allowed"), QStringLiteral("time_limit_action"),
                        QStringLiteral("file_name"), QStringLiteral("max_score"), QStringLiteral("mastery_score"),
                        QStringLiteral("system_vendor"), QStringLiteral("core_vendor"), QStringLiteral("Web_Launch"),
                        QStringLiteral("AU_Password"), QStringLiteral("NewKeys")})};
    QStringList des{Row({QStringLiteral("system_id"), QStringLiteral("developer_id"), QStringLiteral("title"),
                         QStringLiteral("description")}),
                    Row({QStringLiteral("B1"), file, course.Name, course.Description})};
    for (int i = 0; i < n; ++i) {
        const TChapter &lesson = *course.Chapters[size_t(i)];
        // The launch lesson index starts at 0 while unit names start at 1, so unit A001 launches
        // lesson=0. The lang here is the course language lowercased, not the code from
        // AiccLanguageCode; e.g. course=EN01&lesson=0&lang=eng.
        const QString launch = QStringLiteral("course=") + Query(file) + QStringLiteral("&lesson=%1").arg(i) +
                               QStringLiteral("&lang=") + Query(lang);
        au << Row({Unit(i + 1),
                   lesson.hideexercises ? QStringLiteral("Finaltest") : QStringLiteral("Lesson"),
                   {},
                   {},
                   {},
                   url,
                   {},
                   {},
                   {},
                   {},
                   launch,
                   {},
                   lesson.mynewkeys});
        // The developer_id is the file name followed by the zero-based index, so the first lesson
        // of EN01 becomes EN010.
        des << Row({Unit(i + 1), file + QString::number(i), lesson.Title, {}});
    }

    // All four encodings share t.lossy, so one unencodable character anywhere marks the whole
    // export.
    t.tables = {{QStringLiteral(".crs"), Encode(crs, &t.lossy)},
                {QStringLiteral(".cst"), Encode(cst, &t.lossy)},
                {QStringLiteral(".au"), Encode(au, &t.lossy)},
                {QStringLiteral(".des"), Encode(des, &t.lossy)}};

    // An explicit companions option overrides the policy's "ostrelmode".
    const bool companions =
        options.companions ? *options.companions : CourseEnvironment().PolicyBool(QStringLiteral("ostrelmode"));
    if (companions) {
        // Only the keyboard layout and wizard name vary; the ".2.def" lines are fixed.
        t.companions = {
            {QStringLiteral(".1.base"),
             Encode({kCompanionHead, QStringLiteral("defaultwizard=") + OneLine(course.vWizardName),
                     QStringLiteral("*.vcb=animals,cars")},
                    &t.lossy)},
            {QStringLiteral(".1.def"), Encode({kCompanionHead, QStringLiteral("keyboardlayout=") +
                                                                   OneLine(policy(QStringLiteral("keyboardlayout")))},
                                              &t.lossy)},
            {QStringLiteral(".2.def"),
             Encode({QStringLiteral("InformationMsg="), QStringLiteral("Time=5"), QStringLiteral("PassLimit=0"),
                     QStringLiteral("DisableBackspace=false"), QStringLiteral("DisableNextUntilTestCompleted=false"),
                     QStringLiteral("Accuracy=0"), QStringLiteral("TestID=")},
                    &t.lossy)}};
    }
    return t;
}

AiccResult SaveAICCFile(const TContents &course, const QString &base, const AiccOptions &options)
{
    AiccResult r;
    const AiccTexts t = BuildAiccTexts(course, options);
    r.courseId = t.courseId;
    r.lossy = t.lossy;
    // Errors accumulate: a failed commit can be followed by failures to put files back, all in
    // errors, in order.
    auto fail = [&r](const QString &why) {
        r.status = -1;
        r.errors << why;
    };
    const QFileInfo baseInfo(base);
    // A base with no file name part, such as "dir/", is rejected, and a missing folder is
    // reported, not created.
    if (baseInfo.fileName().isEmpty() || !baseInfo.dir().exists()) {
        fail(QStringLiteral("The folder \"%1\" does not exist").arg(baseInfo.absolutePath()));
        return r;
    }

    // Every table is written whole beside its target before any replaces an old one.
    struct Pending {
        QString path;
        std::unique_ptr<AtomicWriter> writer;
        std::optional<QByteArray> old; // what to put back; none when there was no file
    };
    std::vector<Pending> pending;
    for (const AiccFile &f : t.tables) {
        // Every table gets a writer even after one fails, so the errors of all four are collected
        // before returning.
        Pending p{base + f.suffix, nullptr, std::nullopt};
        p.writer = std::make_unique<AtomicWriter>(p.path);
        if (!p.writer->Open() || !p.writer->Write(f.bytes))
            fail(p.writer->ErrorString());
        pending.push_back(std::move(p));
    }
    if (!r.ok())
        return r; // the writers cancel: every old file stays
    // Old contents are read only once all four are staged. A name that is not a regular file
    // leaves old empty, which makes a rollback remove the new file.
    for (Pending &p : pending) {
        QFile old(p.path);
        if (QFileInfo(p.path).isFile()) {
            if (!old.open(QIODevice::ReadOnly)) {
                fail(QStringLiteral("Cannot read \"%1\": %2").arg(p.path, old.errorString()));
                return r;
            }
            p.old = old.readAll();
        }
    }
    // Commits follow table order. When table i fails, only tables 0 to i-1 have been replaced; the
    // failing one and those after it are dropped with their writers on return.
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].writer->Commit())
            continue;
        fail(pending[i].writer->ErrorString());
        // A set of old and new tables would describe no course: the replaced ones go back.
        for (size_t j = 0; j < i; ++j) {
            const Pending &p = pending[j];
            QString why;
            // With old bytes the file is rewritten whole; without them the new file is deleted.
            if (p.old ? !AtomicWriter::WriteFile(p.path, *p.old, &why) : !QFile::remove(p.path))
                fail(QStringLiteral("\"%1\" could not be put back: %2")
                         .arg(p.path, why.isEmpty() ? QStringLiteral("remove failed") : why));
        }
        return r;
    }
    // Paths are reported only after every table committed, so written never lists a table that was
    // rolled back.
    for (const Pending &p : pending)
        r.written << p.path;

    // Companions come only after the tables succeeded. A companion failure sets status -1 but
    // leaves the new tables in place, and the remaining companions are still tried.
    for (const AiccFile &f : t.companions) {
        const QString path = base + f.suffix;
        bool existed = false;
        QString why;
        if (!CreateExclusive(path, f.bytes, &existed, &why))
            fail(why);
        else if (existed)
            r.kept << path;
        else
            r.written << path;
    }
    return r;
}

} // namespace kv
