/*
 * Handles typing tests stored as a pair of files sharing a base name: an ".exi" settings file and
 * an ".exm" text. TtypingTest remembers the name and folder given to open, reads the test's name,
 * credit and pass criteria from its settings, and can delete both files. LoadTestLibrary scans a
 * main folder and a per-user folder, groups and sorts the tests, and numbers them by their final
 * position. Helpers turn criteria into chooser lines, an "EXAMINTERNAL" drill line and result
 * rows. ImportTestText reads a text from plain, HTML, RTF, DOCX or DOC files, while SaveCustomTest
 * claims a free "TextN" name and then writes the text and its settings.
 */
#include "UTestEvent.h"

#include "AtomicFile.h"
#include "CourseFile.h"
#include "DynamicFile.h"
#include "PathResolver.h"
#include "DocxText.h"
#include "RtfText.h"
#include "Services.h"
#include "StrUtils.h"
#include "TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>

#include <algorithm>
#include <optional>

namespace kv {

namespace {

// Matches "http:/" or "https:/" anywhere in the folder, ignoring case; open and LoadTestLibrary
// refuse such folders.
bool IsRemoteFolder(const QString &folder)
{
    return folder.contains(QLatin1String("http:/"), Qt::CaseInsensitive)
        || folder.contains(QLatin1String("https:/"), Qt::CaseInsensitive);
}

// Adds one '/' unless the folder is empty or already ends with one, so "" stays "" and "tests"
// plus "Text1.exm" joins to "tests/Text1.exm".
QString WithSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// An integer criterion; anything else (empty, "20;1", "95.5") is 0, as the exam enforces it.
int IntValue(const QString &text)
{
    int v = 0;
    return TryStrToInt(text.trimmed(), v) ? v : 0;
}

// CRLF, CR and LF each become one space and the ends are trimmed, so "A\r\nB\n" gives "A B" and a
// value written as "key=value" cannot spill onto a second settings line.
QString OneLine(QString s)
{
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s.trimmed();
}

}  // namespace

// Filename and SourcePath are stored even when opening fails, because getTextFilename and Delete
// work from them later. Returns 255 for a remote folder or when "<name>.exi" cannot be found;
// otherwise it returns what SetFileSettings returns for the mode, and LoadTestLibrary keeps a test
// only when that is 1.
int TtypingTest::open(const QString &name, const QString &folder, int mode)
{
    Filename = name;
    SourcePath = WithSlash(folder);
    if (IsRemoteFolder(folder))
        return 255;
    QString path;
    if (!PathResolver::Find(SourcePath, QString(name + QLatin1String(".exi")), &path))
        return 255;
    return SetFileSettings(path, mode);
}

// Resolves the ".exm" text next to the settings without checking that it exists; before any open
// the source path is empty, so the result is empty and the error is set.
QString TtypingTest::getTextFilename(QString *error) const
{
    if (SourcePath.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot get filename: source path not available");
        return {};
    }
    return PathResolver::Resolve(SourcePath, QString(Filename + QLatin1String(".exm")));
}

// Removes ".exi" first and then ".exm", skipping any file that does not exist, so a pair with only
// one file present still deletes cleanly. It stops at the first failure and reports the native
// path with its reason.
bool TtypingTest::Delete(QString *error)
{
    if (SourcePath.isEmpty()) {
        if (error)
            *error = QStringLiteral("Cannot delete: source path not available");
        return false;
    }
    for (const char *ext : {".exi", ".exm"}) {
        const QString path = PathResolver::Resolve(SourcePath, QString(Filename + QLatin1String(ext)));
        if (!QFileInfo::exists(path))
            continue;
        QString why;
        // Checking MayWrite before the removal lets the error carry that check's reason rather
        // than only the file's error string.
        if (!PathResolver::MayWrite(path, &why)) {
            if (error)
                *error = QStringLiteral("Cannot delete %1: %2").arg(QDir::toNativeSeparators(path), why);
            return false;
        }
        QFile f(path);
        if (!f.remove()) {
            if (error)
                *error = QStringLiteral("Cannot delete %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
            return false;
        }
    }
    return true;
}

// The "NameUnicode" form wins; the plain "Name" setting is used only when that form is empty.
QString TtypingTest::DisplayName()
{
    const QString u = GetSettingUnicode(QStringLiteral("NameUnicode"));
    return u.isEmpty() ? GetSettingSS(QStringLiteral("Name")) : u;
}

QString TtypingTest::Credit()
{
    const QString u = GetSettingUnicode(QStringLiteral("CopyrightUnicode"));
    return u.isEmpty() ? GetSettingSS(QStringLiteral("Copyright")) : u;
}

TestCriteria TtypingTest::Criteria(bool byName)
{
    TestCriteria c;
    // Each minimum passes through IntValue, so a missing or non-integer setting becomes 0, which
    // TestCriteriaLines shows as no minimum.
    c.minAccuracy = IntValue(GetSettingSS(QStringLiteral("MinAccuracy")));
    c.minSpeed = IntValue(GetSettingSS(QStringLiteral("MinSpeed")));
    c.minGrossSpeed = IntValue(GetSettingSS(QStringLiteral("MinGrossSpeed")));
    const QString all = GetSettingSS(QStringLiteral("mustTypeAll")).trimmed();
    // A missing or blank "mustTypeAll" counts as 2, and when byName is set a 0 is raised to 2 as
    // well, so a test chosen by name never ends up with 0.
    c.mustTypeAll = all.isEmpty() ? 2 : IntValue(all);
    if (byName && c.mustTypeAll == 0)
        c.mustTypeAll = 2;
    c.preventBackspace = GetSettingBo(QStringLiteral("PreventBackspace"));
    int minutes = 0;
    // Time changes the defaults only when it parses as an integer: a positive value gives a fixed
    // limit and zero or less gives no limit, with minutes clamped to 0..200, so 300 becomes 200
    // and -5 becomes 0 with NoLimit.
    if (TryStrToInt(GetSettingSS(QStringLiteral("Time")).trimmed(), minutes)) {
        c.time = minutes > 0 ? TestCriteria::Time::Fixed : TestCriteria::Time::NoLimit;
        c.minutes = std::clamp(minutes, 0, 200);
    }
    c.timeLocked = GetSettingBo(QStringLiteral("Time.locked"));
    return c;
}

bool TtypingTest::UserAdded()
{
    // Any non-empty "userAdded" counts; SaveCustomTest always writes one.
    return !GetSettingSS(QStringLiteral("userAdded")).isEmpty();
}

double TtypingTest::DateAdded()
{
    bool ok = false;
    // SaveCustomTest writes "dateAdded" as a day count; a missing or unparsable value gives 0,
    // which sorts first among user-made tests and last among per-user ones.
    const double d = GetSettingSS(QStringLiteral("dateAdded")).trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

int TestLibrary::IndexOf(const QString &filename) const
{
    // A linear, case-insensitive search on Filename; it returns -1 when nothing matches.
    for (int i = 0; i < size(); ++i)
        if (items[size_t(i)].test->Filename.compare(filename, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TestLibrary LoadTestLibrary(const QString &folder, bool all, const QString &perUserFolder, const QString &language)
{
    // The date is used only for sorting and is dropped when the items move into the library.
    struct Keyed {
        TestLibraryItem item;
        double date = 0;
    };
    std::vector<Keyed> perUser, userMade, standard;
    auto load = [&](const QString &dir, bool isPerUser) {
        // An empty, remote, missing or non-directory folder adds nothing.
        if (dir.isEmpty() || IsRemoteFolder(dir) || !QFileInfo(dir).isDir())
            return;
        for (const QString &file : PathResolver::ListSorted(dir, QStringLiteral("*.exi"))) {
            Keyed k;
            k.item.test = std::make_unique<TtypingTest>();
            TtypingTest &t = *k.item.test;
            // The test name is the file name minus its four-character ".exi"; a file whose open
            // result is not 1 is skipped.
            if (t.open(file.left(file.size() - 4), dir) != 1)
                continue;
            k.item.displayName = t.DisplayName();
            // Hidden tests are left out unless all is set; the display name is read first because
            // the standard group's sort needs it.
            if (!all && t.GetSettingBo(QStringLiteral("hidden")))
                continue;
            // Every test in the per-user folder is PerUser; in the main folder, user-added tests
            // are UserMade and the rest are standard.
            if (isPerUser) {
                k.item.group = TestLibraryItem::Group::PerUser;
                k.date = t.DateAdded();
                perUser.push_back(std::move(k));
            } else if (t.UserAdded()) {
                k.item.group = TestLibraryItem::Group::UserMade;
                k.date = t.DateAdded();
                userMade.push_back(std::move(k));
            } else {
                const QString lang = t.GetSettingSS(QStringLiteral("language")).trimmed();
                // Only standard tests are filtered by language: a blank language matches any,
                // otherwise the two must be equal ignoring case, and all turns the filter off.
                if (!all && !lang.isEmpty() && lang.toUpper() != language.toUpper())
                    continue;
                standard.push_back(std::move(k));
            }
        }
    };
    load(folder, false);
    // When both folders resolve to the same canonical path, the per-user scan is skipped so no
    // test is listed twice.
    const bool sameFolder = !perUserFolder.isEmpty()
        && QFileInfo(perUserFolder).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
    if (!sameFolder)
        load(perUserFolder, true);

    auto byName = [](const Keyed &a, const Keyed &b) {
        return a.item.test->Filename.compare(b.item.test->Filename, Qt::CaseInsensitive) < 0;
    };
    // Per-user tests are newest first; ties fall back to the filename, ignoring case.
    std::sort(perUser.begin(), perUser.end(), [&](const Keyed &a, const Keyed &b) {
        return a.date != b.date ? a.date > b.date : byName(a, b);
    });
    // User-made tests are oldest first, with the same filename tie-break.
    std::sort(userMade.begin(), userMade.end(), [&](const Keyed &a, const Keyed &b) {
        return a.date != b.date ? a.date < b.date : byName(a, b);
    });
    // Standard tests are ordered by display name ignoring case, then by filename.
    std::sort(standard.begin(), standard.end(), [&](const Keyed &a, const Keyed &b) {
        const int c = a.item.displayName.compare(b.item.displayName, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : byName(a, b);
    });
    TestLibrary lib;
    // The groups are appended per-user, then user-made, then standard, and each test's ID is set
    // to its index, so IDs follow display order.
    for (auto *group : {&perUser, &userMade, &standard})
        for (Keyed &k : *group) {
            k.item.test->ID = lib.size();
            lib.items.push_back(std::move(k.item));
        }
    return lib;
}

QString NamedTestBaseName(const QString &source)
{
    // Drops an optional "FILE:" prefix, everything up to the last '\' or '/', and the last
    // extension, so "FILE:C:\tests\Speed.exi" gives "Speed"; because dot must be above 0, ".exi"
    // stays ".exi".
    QString s = source.trimmed();
    if (s.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive))
        s = s.mid(5);
    const qsizetype cut = std::max(s.lastIndexOf(u'\\'), s.lastIndexOf(u'/'));
    if (cut >= 0)
        s = s.mid(cut + 1);
    const qsizetype dot = s.lastIndexOf(u'.');
    if (dot > 0)
        s.truncate(dot);
    return s.trimmed();
}

QStringList TestCriteriaLines(const TestCriteria &c)
{
    // The unit the chooser states the test's speeds in.
    const QString wpm = T(208).isEmpty() ? QStringLiteral("WPM") : T(208);
    QStringList lines;
    // Lines appear only for positive minimums, a fixed time with positive minutes, a non-zero
    // mustTypeAll and preventBackspace; criteria that are all zero give an empty list.
    if (c.minSpeed > 0)
        lines << QCoreApplication::translate("TTestCriteria", "Net speed at least %1 %2").arg(c.minSpeed).arg(wpm);
    if (c.minGrossSpeed > 0)
        lines << QCoreApplication::translate("TTestCriteria", "Gross speed at least %1 %2").arg(c.minGrossSpeed).arg(wpm);
    if (c.minAccuracy > 0)
        lines << QCoreApplication::translate("TTestCriteria", "Accuracy at least %1 %").arg(c.minAccuracy);
    if (c.time == TestCriteria::Time::Fixed && c.minutes > 0)
        lines << QCoreApplication::translate("TTestCriteria", "Time: %1 min").arg(c.minutes);
    if (c.mustTypeAll != 0)
        lines << QCoreApplication::translate("TTestCriteria", "The whole text typed");
    if (c.preventBackspace)
        lines << QCoreApplication::translate("TTestCriteria", "No corrections with Backspace");
    return lines;
}

bool FindTestCriteria(const QString &displayName, const QString &folder, const QString &perUserFolder,
                      TestCriteria *c)
{
    // An empty name never matches. Otherwise the whole library is loaded, hidden tests included,
    // and the first exact, case-sensitive display-name match supplies its criteria.
    if (displayName.isEmpty())
        return false;
    TestLibrary lib = LoadTestLibrary(folder, true, perUserFolder);
    for (TestLibraryItem &item : lib.items)
        if (item.displayName == displayName) {
            if (c)
                *c = item.test->Criteria();
            return true;
        }
    return false;
}

QString TestExamLine(const QString &source, const TestCriteria &c)
{
    // The fields after the course value are gross speed, accuracy, net speed and mustTypeAll, so
    // gross 30, accuracy 90, net 25 and must-type-all 2 give "…;False;30;90;0;25;2".
    return QStringLiteral("Event=EXAMINTERNAL;0;%1;False;%2;%3;0;%4;%5")
        .arg(CourseValue(source))
        .arg(c.minGrossSpeed)
        .arg(c.minAccuracy)
        .arg(c.minSpeed)
        .arg(c.mustTypeAll);
}

int TestDurationFromText(const QString &text)
{
    // Only the first space-separated word counts, so "15 minutes" gives 15 and a non-number gives
    // 0; the result is clamped to 0..200 like Criteria's time.
    const QString first = text.trimmed().section(u' ', 0, 0).trimmed();
    int n = 0;
    if (!TryStrToInt(first, n))
        return 0;
    return std::clamp(n, 0, 200);
}

QStringList TestResultRow(const TestResultRowInput &r, const QString &unit,
                          const std::function<int(double cpm)> &convert)
{
    // Under 60 seconds the duration is given in seconds; otherwise seconds/60 goes through
    // RoundHalfEven, so 90 s is rounded from 1.5.
    const QString duration = r.seconds < 60
        ? QStringLiteral("%1 %2").arg(r.seconds).arg(T(373))
        : QStringLiteral("%1 %2").arg(RoundHalfEven(r.seconds / 60.0)).arg(T(374));
    // Both speeds go through convert from characters per minute into the unit, and the qint64 cast
    // drops the fraction of the accuracy, so 97.8 shows as "97%".
    return {r.name,
            r.date,
            duration,
            QStringLiteral("%1 %2").arg(convert(r.grossCpm)).arg(unit),
            QStringLiteral("%1%").arg(qint64(r.accuracy)),
            QStringLiteral("%1 %2").arg(convert(r.netCpm)).arg(unit)};
}

QString ShortenName(const QString &name, int maxWidth, int fitWidth, const std::function<int(QStringView)> &width)
{
    // A name within maxWidth is returned whole; only a longer one is cut back to fitWidth, and the
    // ".." added afterwards is not measured against either limit.
    if (width(name) <= maxWidth)
        return name;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    graphemes.toEnd();
    qsizetype end = name.size();
    // Cutting steps back one grapheme boundary at a time so that combined characters and surrogate
    // pairs are never split; at end 0 the result is just "..".
    while (end > 0 && width(QStringView(name).first(end)) > fitWidth) {
        const qsizetype previous = graphemes.toPreviousBoundary();
        // With no earlier boundary the loop stops, and the text may still be wider than fitWidth.
        if (previous < 0)
            break;
        end = previous;
    }
    return name.first(end) + QStringLiteral("..");
}

int TestKpm(int wpm, int wordLength)
{
    // A word length of zero or less counts as 5, so 40 wpm becomes 200.
    return wpm * (wordLength > 0 ? wordLength : 5);
}

// Turns typographic characters into ones a keyboard can type, one UTF-16 unit at a time: curly
// quotes, dashes, special spaces, the ellipsis, bullets, signs and ligatures become ASCII.
// Direction marks, the zero-width space and the byte-order mark are dropped, and every other unit
// is kept. The result can be longer than the input, since the ellipsis becomes three dots and the
// em dash becomes "--".
QString NormaliseTestText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x201C: case 0x201D: case 0x201E: out += u'"'; break;
        case 0x2018: case 0x2019: case 0x201A: case 0x02BC: out += u'\''; break;
        case 0x2013: case 0x2015: case 0x2212: out += u'-'; break;
        case 0x2014: out += QLatin1String("--"); break;
        case 0x00A0: case 0x2002: case 0x2003: case 0x2009: out += u' '; break;
        case 0x2026: out += QLatin1String("..."); break;
        case 0x2022: out += u'*'; break;
        case 0x00B7: out += u'.'; break;
        case 0x00D7: out += u'x'; break;
        case 0x00F7: out += u'/'; break;
        case 0xFB01: out += QLatin1String("fi"); break;
        case 0xFB02: out += QLatin1String("fl"); break;
        case 0x200E: case 0x200F: case 0x200B: case 0xFEFF: break;
        default: out += c;
        }
    }
    return out;
}

namespace {

const QString kCannotOpen = QStringLiteral("Cannot open the chosen file for read. Make sure you close it first.");
const QString kCannotRead = QStringLiteral("Error reading the file content.");

// Plain text: the mark decides; without one a NUL byte means it is no text, and the whole file
// (not its start) must be valid UTF-8 to be read as UTF-8.
std::optional<QString> DecodeImportedText(const QByteArray &bytes)
{
    int bom = 0;
    // bom receives the length of the mark, which is sliced off before decoding.
    if (const auto enc = BomEncoding(bytes, &bom))
        return DecodeText(QByteArrayView(bytes).sliced(bom), *enc);
    if (bytes.contains('\0'))
        return std::nullopt;
    if (LooksLikeUtf8(bytes))
        return QString::fromUtf8(bytes);
    // Text that is neither marked nor valid UTF-8 falls back to the code page.
    return DecodeText(bytes, TextEncoding::CodePage);
}

}  // namespace

TestImport ImportTestText(const QString &path)
{
    TestImport out;
    const QString ext = QFileInfo(path).suffix().toLower();
    // A PDF is refused by its extension before the file is opened.
    if (ext == u"pdf") {
        out.error = QStringLiteral("Cannot extract text from PDF document. PDF text extraction requires additional "
                                   "software.\r\nPlease convert the PDF to TXT or RTF format using Adobe Reader or "
                                   "similar software.");
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = kCannotOpen;
        return out;
    }
    // Markup may be larger than the text it holds, but not without bound.
    const qint64 cap = ext == u"rtf" || ext == u"docx" || ext == u"doc" ? 32 * kMaxImportBytes
                       : ext == u"html" || ext == u"htm" ? 8 * kMaxImportBytes
                                                          : 4 * kMaxImportBytes;
    // The size is checked before reading, and reading at most cap + 1 bytes keeps memory bounded
    // even if the file grows in the meantime.
    if (f.size() > cap) {
        out.error = QStringLiteral("The file is too large to import: a test text may hold at most 1 MB.");
        return out;
    }
    const QByteArray bytes = f.read(cap + 1);
    if (f.error() != QFileDevice::NoError) {
        out.error = kCannotRead;
        return out;
    }
    const QString wordFailed = QStringLiteral("Cannot extract text from Word document. %1\r\n"
                                              "Alternative: Save the document as RTF or TXT format and try again.");
    std::optional<QString> text;
    if (ext == u"docx") {
        text = DocxToPlainText(bytes);
        if (!text || text->trimmed().isEmpty()) {
            out.error = wordFailed.arg(QStringLiteral("The file may be damaged."));
            return out;
        }
    } else if (ext == u"doc") {
        // The old binary format is left to LibreOffice when it is installed.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty()) {
            out.error = wordFailed.arg(QStringLiteral("Reading .doc files needs LibreOffice (soffice), which was not found."));
            return out;
        }
        // soffice runs headless with "--cat" and prints the document's text to standard output;
        // after 30 seconds it is killed and given 2 more seconds to end.
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--cat"), QFileInfo(path).absoluteFilePath()});
        const bool done = p.waitForFinished(30000);
        if (!done) {
            p.kill();
            p.waitForFinished(2000);
        }
        // A timeout, crash or non-zero exit leaves the output empty, which then fails as
        // unreadable; the output is cut just above the final limit, so the size check at the end
        // still rejects oversized text.
        const QByteArray printed = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
            ? p.readAllStandardOutput().left(4 * kMaxImportBytes + 1)
            : QByteArray();
        text = DecodeImportedText(printed);
        if (!text || text->trimmed().isEmpty()) {
            out.error = wordFailed.arg(QStringLiteral("LibreOffice could not read the file."));
            return out;
        }
    } else if (ext == u"rtf") {
        text = RtfToPlainText(bytes);
        if (!text || text->trimmed().isEmpty()) {
            out.error = QStringLiteral("Cannot extract text from RTF file. The file may be corrupted.");
            return out;
        }
    } else {
        text = DecodeImportedText(bytes);
    }
    // HTML is first decoded as plain text and then stripped of its markup; if decoding failed,
    // plain is empty and the HTML error is reported.
    if (ext == u"html" || ext == u"htm") {
        const QString plain = text ? QTextDocumentFragment::fromHtml(*text).toPlainText() : QString();
        if (plain.trimmed().isEmpty()) {
            out.error = QStringLiteral("Cannot extract text from HTML file or the file contains no readable text.");
            return out;
        }
        text = plain;
    }
    // A NUL in the decoded text rejects the file, whatever its format.
    if (!text || text->contains(QChar(0))) {
        out.error = kCannotRead;
        return out;
    }
    QString result = NormaliseTestText(*text);
    // CRLF is replaced before lone CR, so each Windows line end becomes one LF rather than two.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(u'\r', u'\n');
    // The final limit applies to the UTF-8 size of the normalised text, not to the file on disk.
    if (result.toUtf8().size() > kMaxImportBytes) {
        out.error = QStringLiteral("The file is too large to import: a test text may hold at most 1 MB.");
        return out;
    }
    out.ok = true;
    out.text = result;
    return out;
}

// Returns the first problem found as a message, or an empty string when the input can be saved.
QString CheckCustomTest(const CustomTestInput &in)
{
    if (in.name.trimmed().isEmpty())
        return QStringLiteral("Please enter a test name.");
    const QString text = NormaliseTestText(in.text).trimmed();
    if (text.isEmpty())
        return QStringLiteral("Please enter some text for the typing test.");
    // Length is counted in code points after normalising and trimming, so a character outside the
    // BMP counts once.
    if (text.toUcs4().size() < 20)
        return QStringLiteral("Test text must be at least 20 characters long.");
    // The speed and accuracy limits are checked only when passLimits is set.
    if (in.passLimits) {
        if (in.minSpeed <= 0)
            return QStringLiteral("Minimum WPM must be greater than 0.");
        if (in.minAccuracy < 1 || in.minAccuracy > 100)
            return QStringLiteral("Minimum accuracy must be between 1 and 100 percent.");
    }
    if (!in.noTimeLimit && in.minutes <= 0)
        return QStringLiteral("Time limit must be greater than 0 minutes or select \"No time limit\".");
    return {};
}

QString NextCustomTestName(const QString &folder)
{
    // Counting starts one past the number of "text*.exm" files and then steps up while either file
    // name is taken, compared in lower case. With Text1 and Text3 present, n starts at 3, which is
    // taken, and ends at 4.
    int n = int(PathResolver::ListSorted(folder, QStringLiteral("text*.exm")).size()) + 1;
    QSet<QString> taken;
    for (const QString &name : PathResolver::ListSorted(folder, QStringLiteral("*"), false))
        taken.insert(name.toLower());
    while (taken.contains(QStringLiteral("text%1.exm").arg(n)) || taken.contains(QStringLiteral("text%1.exi").arg(n)))
        ++n;
    return QStringLiteral("Text%1").arg(n);
}

namespace {

bool CanCreateIn(const QString &folder)
{
    // A folder counts only when MayWrite allows a name in it and a probe file can really be
    // created and then removed.
    if (!QFileInfo(folder).isDir() || !PathResolver::MayWrite(folder + QLatin1String("/probe")))
        return false;
    // A name already held by an existing probe moves to the next of up to 100 names; a failed open
    // that leaves no file means the folder cannot be written.
    for (int i = 0; i < 100; ++i) {
        QFile probe(QStringLiteral("%1/.kvprobe%2").arg(folder).arg(i));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.close();
            probe.remove();
            return true;
        }
        if (!probe.exists())
            return false;
    }
    return false;
}

}  // namespace

QString CustomTestFolder(const QString &textsFolder, const QString &installation, QString *error)
{
    const QString texts = QDir::cleanPath(textsFolder);
    // The texts folder is used only when it lies inside installation and a file can be created
    // there; otherwise "TestTexts" under installation is created and probed, and if both fail the
    // result is empty and the error names that fallback.
    if (!textsFolder.isEmpty() && PathResolver::IsInside(installation, texts) && CanCreateIn(texts))
        return texts;
    const QString perUser = QDir(installation).filePath(QStringLiteral("TestTexts"));
    if (QDir().mkpath(perUser) && CanCreateIn(perUser))
        return perUser;
    if (error)
        *error = QStringLiteral("Unable to create the custom test folder.\n\nExpected location: %1\n\n"
                                "Please check folder permissions and try again.")
                     .arg(QDir::toNativeSeparators(perUser));
    return {};
}

CustomTestSaved SaveCustomTest(const QString &folder, const CustomTestInput &in, double dayCount,
                               const QString &copyright)
{
    CustomTestSaved out;
    const QString dir = WithSlash(folder);
    const QString cannotCreate = QStringLiteral(
        "Cannot create the new Typing Test file.\n\n%1\n\nThe program may not write to its installation "
        "folder; run it as a user who may write there, or choose a folder that can be written.");
    // Claim a free name by creating its text file exclusively: another editor saving at the
    // same moment gets the next number instead of overwriting this one.
    QString exm;
    // A failed exclusive open of a file that already exists means another save took that name, so
    // the loop asks again; a failed open that leaves no file is a real error. After 100 attempts
    // it gives up.
    for (int attempt = 0; attempt < 100 && exm.isEmpty(); ++attempt) {
        const QString name = NextCustomTestName(dir);
        const QString path = dir + name + QLatin1String(".exm");
        QString why;
        if (!PathResolver::MayWrite(path, &why)) {
            out.error = cannotCreate.arg(why);
            return out;
        }
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            exm = path;
            out.filename = name;
        } else if (!f.exists()) {
            out.error = cannotCreate.arg(f.errorString());
            return out;
        }
    }
    if (exm.isEmpty()) {
        out.error = cannotCreate.arg(QStringLiteral("No free file name."));
        return out;
    }
    QString why;
    // The text is normalised and written as UTF-8 after a byte-order mark, over the empty claimed
    // file; on failure the claimed file is removed so its name becomes free again.
    const QByteArray text = QByteArray("\xEF\xBB\xBF") + NormaliseTestText(in.text).toUtf8();
    if (!AtomicWriter::WriteFile(exm, text, &why)) {
        QFile::remove(exm);
        out.error = cannotCreate.arg(why);
        out.filename.clear();
        return out;
    }

    QStringList lines;
    // Empty values write no key, so a test without an author has no "author" line.
    auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            lines << QString::fromLatin1(key) + u'=' + value;
    };
    // The name is made single-line before both its Unicode form and its plain form are written.
    const QString name = OneLine(in.name);
    put("NameUnicode", TDynamicFile::ToUnicodeForm(name));
    put("Name", name);
    put("author", OneLine(in.author));
    put("Copyright", OneLine(copyright));
    put("CopyrightUnicode", TDynamicFile::ToUnicodeForm(OneLine(copyright)));
    put("PreventBackspace", in.preventBackspace ? QStringLiteral("1") : QStringLiteral("0"));
    put("Time", in.noTimeLimit ? QStringLiteral("0") : QString::number(in.minutes));
    // A time lock is kept only together with a time limit.
    put("Time.locked", !in.noTimeLimit && in.lockTime ? QStringLiteral("1") : QStringLiteral("0"));
    put("mustTypeAll", in.mustTypeAll ? QStringLiteral("1") : QStringLiteral("0"));
    if (in.passLimits) {
        put("MinAccuracy", QString::number(in.minAccuracy));
        // The one speed minimum goes under the net or the gross key, which Criteria reads back as
        // minSpeed or minGrossSpeed.
        put(in.netSpeed ? "MinSpeed" : "MinGrossSpeed", QString::number(in.minSpeed));
    }
    put("encode", QStringLiteral("utf8"));
    // Seventeen significant digits write the day count so that DateAdded reads back the same
    // double.
    put("dateAdded", QString::number(dayCount, 'g', 17));
    put("userAdded", QStringLiteral("KVPlenar"));
    // Settings lines are joined with CRLF, end with one, and are encoded in the code page.
    const EncodedFile settings = EncodeForWrite(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"),
                                                TextEncoding::CodePage, false);
    const QString exi = dir + out.filename + QLatin1String(".exi");
    if (!AtomicWriter::WriteFile(exi, settings.bytes, &why)) {
        // Without its settings the text would be an orphan that the next save replaces.
        QFile::remove(exm);
        out.error = QStringLiteral("Cannot save the settings of the new typing test (%1): %2")
                        .arg(QDir::toNativeSeparators(exi), why);
        out.filename.clear();
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace kv
