#pragma once
// Typing tests without widgets: a test's settings, the library of tests in the texts folder and
// the per-user folder, the criteria and the exam line a test runs as, the rows of earlier test
// results, and the writer of custom tests. The chooser and the dialog only show these.
#include "DynamicSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// What a test demands, parsed once from its settings. Unreadable numbers count as 0 (none),
// so a value such as "20;1" or "95.5" is shown as it is enforced.
struct TestCriteria {
    int minAccuracy = 0;
    int minSpeed = 0;       // net, words per minute
    int minGrossSpeed = 0;  // words per minute
    int mustTypeAll = 2;
    bool preventBackspace = false;
    enum class Time { LearnerChoice, NoLimit, Fixed };
    Time time = Time::LearnerChoice;
    int minutes = 0;  // with Time::Fixed
    bool timeLocked = false;
};

class TtypingTest : public TDynamicSettings {
public:
    int ID = 0;
    QString Filename;    // the base name
    QString SourcePath;  // its folder, ending in "/"; empty when not known

    // 1, or 255 when the settings cannot be read. Remote ("http:/") folders are never fetched.
    int open(const QString &name, const QString &folder, int mode);
    int open(const QString &name, const QString &folder) { return open(name, folder, -4); }
    // The test's text file; empty with *error set without a folder.
    QString getTextFilename(QString *error = nullptr) const;
    // Removes the settings file first and then the text, so a half-deleted test never lists
    // without its text. False with *error naming the file that stayed.
    bool Delete(QString *error = nullptr);

    QString DisplayName();  // "NameUnicode", else "Name"
    QString Credit();       // "CopyrightUnicode", else "Copyright"
    // byName: a test run by its name also turns "mustTypeAll" "0" into "2".
    TestCriteria Criteria(bool byName = false);
    bool UserAdded();
    double DateAdded();
};

struct TestLibraryItem {
    std::unique_ptr<TtypingTest> test;
    QString displayName;
    enum class Group { PerUser, UserMade, Standard } group = Group::Standard;
};

struct TestLibrary {
    std::vector<TestLibraryItem> items;
    bool empty() const { return items.empty(); }
    int size() const { return int(items.size()); }
    // Index of the test with that base name (case ignored), or -1.
    int IndexOf(const QString &filename) const;
};

// The tests offered: the per-user folder's newest first, the user-made tests of the texts
// folder oldest first, the standard tests by display name; equal keys go by file name. Unless
// all is set, hidden tests and tests of another language (compared in upper case) are left out.
TestLibrary LoadTestLibrary(const QString &folder, bool all, const QString &perUserFolder = QString(),
                            const QString &language = QString());

// The base name a named test drill refers to: "FILE:" stripped, the last part after "\" or
// "/", without its last extension.
QString NamedTestBaseName(const QString &source);

// What a passed test met, one line each, for its diploma (speeds in words per minute, as the
// chooser states them); empty when it asks for nothing.
QStringList TestCriteriaLines(const TestCriteria &c);
// Results keep only the test's display name, so its criteria are looked up by that name among
// all tests of the folders (hidden and other languages too). False when no test has it now.
bool FindTestCriteria(const QString &displayName, const QString &folder, const QString &perUserFolder,
                      TestCriteria *c);

// The drill line the test runs as; the source is escaped so ";" and "=" in folders stay in it.
QString TestExamLine(const QString &source, const TestCriteria &c);

// The minutes of a duration box text: the part before the first blank, 0..200, 0 when it is
// not a number (no limit).
int TestDurationFromText(const QString &text);

// One row of the learner's test results as fields: name, date, duration, gross speed,
// accuracy, net speed. Speeds are characters a minute, converted to the learner's unit.
struct TestResultRowInput {
    QString name, date;
    int seconds = 0;
    double grossCpm = 0, accuracy = 0, netCpm = 0;
};
QStringList TestResultRow(const TestResultRowInput &r, const QString &unit,
                          const std::function<int(double cpm)> &convert);

// A name for a narrow column: unchanged up to maxWidth, else cut by whole graphemes (an
// accent stays with its letter) until it fits fitWidth, followed by "..".
QString ShortenName(const QString &name, int maxWidth, int fitWidth, const std::function<int(QStringView)> &width);

// Keys a minute the speed box promises, at the exam's word length.
int TestKpm(int wpm, int wordLength);

QString NormaliseTestText(QStringView text);

// Text imported into a custom test, by the file's extension: ".txt" and unknown extensions as
// text (a byte-order mark decides; else UTF-8 when the whole file is valid UTF-8, else the
// code page), ".html"/".htm" as the page's plain text. ".pdf" is refused. Text above 1 MB is
// refused; what is taken is normalised (NormaliseTestText) with "\n" line ends.
struct TestImport {
    bool ok = false;
    QString text;
    QString error;  // the message to show when not ok
};
TestImport ImportTestText(const QString &path);
constexpr qint64 kMaxImportBytes = 1024 * 1024;

struct CustomTestInput {
    QString name = QStringLiteral("A Typing Exam");
    QString author = QStringLiteral("Kestrova");
    QString text;
    int minSpeed = 25, minAccuracy = 95, minutes = 5;
    bool noTimeLimit = false, passLimits = false, lockTime = false, mustTypeAll = true;
    bool netSpeed = true, preventBackspace = false;
};
// The first check that fails, as its message, or empty.
QString CheckCustomTest(const CustomTestInput &in);
// "Text" + n: n from the count of "text*.exm" files + 1, grown while a text or settings file
// of that name exists in any case.
QString NextCustomTestName(const QString &folder);

// Where a new custom test goes: the texts folder when it lies inside the installation and can
// be written (a probe file is made and removed), else the per-user test folder
// "<installation>/TestTexts", made when missing. Empty with *error (the message to show) when
// that cannot be made.
QString CustomTestFolder(const QString &textsFolder, const QString &installation, QString *error = nullptr);

struct CustomTestSaved {
    bool ok = false;
    QString filename;  // the new test's base name
    QString error;     // why nothing was made
};
// Writes the text (UTF-8 with a mark) and the settings of a new test into folder, both whole
// or not at all: a failed settings write removes the text again. dayCount is stored at full
// precision so tests made minutes apart keep their order.
CustomTestSaved SaveCustomTest(const QString &folder, const CustomTestInput &in, double dayCount,
                               const QString &copyright);

}  // namespace kv
