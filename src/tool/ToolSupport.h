#pragma once
// What every kvtool command shares: the installation's folders, the tool's course environment
// and option parsing, and the JSON writer.
#include "CourseEnv.h"
#include "DynamicSettings.h"
#include "KeyLevels.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kv {
class TContents;
class TUserError;
class TKeyDataExt;
class TLocalize;
}

namespace kvtool {

// A JSON value that keeps its keys in the order they were added.
struct Json {
    using Object = std::vector<std::pair<QString, Json>>;
    using Array = std::vector<Json>;
    std::variant<std::nullptr_t, bool, qint64, double, QString, Array, Object> v;

    Json() : v(nullptr) {}
    Json(bool b) : v(b) {}
    Json(int n) : v(qint64(n)) {}
    Json(qint64 n) : v(n) {}
    Json(double d) : v(d) {}
    Json(const QString &s) : v(s) {}
    Json(Array a) : v(std::move(a)) {}
    Json(Object o) : v(std::move(o)) {}

    static Json List(const QStringList &l)
    {
        Array a;
        for (const QString &s : l)
            a.emplace_back(s);
        return Json(std::move(a));
    }
    static Json OptionalList(const std::optional<QStringList> &l) { return l ? List(*l) : Json(); }
};

// The value as indented JSON text, ending with a line break.
QString JsonText(const Json &j);

// Exit statuses of every command: 0 all went well; 1 findings, an unreadable or damaged input
// or a failed write; 2 a usage error or an input that does not exist.
enum Exit : int { ExitOk = 0, ExitFindings = 1, ExitUsage = 2 };

// An input file named on the command line: ExitOk when it is a file that can be read. Else a
// message names it and says why, and the answer is ExitUsage when nothing is there and
// ExitFindings when something is there that cannot be read (a folder, no permission).
int CheckInputFile(const QString &path, QTextStream &err);

// Reads a course named on the command line into *course: ExitOk when read whole; ExitUsage when
// the file does not exist; ExitFindings when it cannot be read, holds no course or was read
// with errors (the reader's messages name the file); the course is then not to be written.
int ReadCourseArgument(const QString &path, std::unique_ptr<kv::TContents> *course, QTextStream &err,
                       int practiseTime = -1);

// A profile that could not be opened, said with the reason and what to do: ExitUsage when the
// name given does not fit a profile, else ExitFindings.
int ProfileFailed(const kv::TUserError &e, const QString &name, const QString &folder, QTextStream &err);

// A write that failed, said once with the file and the reason: ExitFindings.
int WriteFailed(const QString &path, const QString &why, QTextStream &err);

// The installation folder: --home, else $KESTROVA_HOME, else ~/.local/share/kestrova.
QString HomeFolder(const QString &option);
// Loads the installation's language file into texts, when it has one.
void LoadLanguageTexts(kv::TLocalize &texts, const QString &home);

// Folders of an installation as the program settings find them ("KVNPath.ini" may move them).
struct Installation {
    bool exists = false;  // the folder is there
    QString home;
    QString courses;
    QString keyboards;
    QString data;  // the program's data folder (profiles, top-ten lists)
};
Installation InstallationFolders(const QString &home);
// For commands that need an installation: ExitOk when its folder exists, else ExitUsage with a
// message saying how to name one.
int CheckInstallation(const Installation &inst, QTextStream &err);

// The course a command line names: a course-folder file (".cnt" optional, any case), else a
// path. ExitOk with *path; else a message and ExitUsage (not there) or ExitFindings.
int FindCourseArgument(const Installation &inst, const QString &want, QString *path, QTextStream &err);
// FindCourseArgument, then ReadCourseArgument of what it found.
int OpenCourseArgument(const Installation &inst, const QString &want, QString *path,
                       std::unique_ptr<kv::TContents> *course, QTextStream &err);

// The tool's environment: a fresh user profile in memory whose key levels the layout expands,
// the installation's policy store, and the key data of the layout given (else the policy's,
// else qwerty.kbd).
class ToolEnvironment : public kv::TSimpleCourseEnvironment {
public:
    ToolEnvironment();
    ~ToolEnvironment() override;
    // ExitOk; with a message, ExitUsage when a layout was given that is not there and
    // ExitFindings when it cannot be loaded.
    int Setup(const Installation &inst, const QString &layout, QTextStream &err);

    int AddKeyLevel(const QString &keys) override;
    void ClearSemicolonReplacement() override;
    QString PolicyText(const QString &name) const override { return Policy().GetSettingSS(name); }
    int PolicyInteger(const QString &name) const override { return Policy().GetSettingIn(name); }
    bool PolicyBool(const QString &name) const override { return Policy().GetSettingBo(name); }

    // The layout loaded, or nullptr.
    std::shared_ptr<kv::TKeyDataExt> KeyData() const { return m_keyData; }
    std::shared_ptr<kv::IKeyLevelKeyboard> KeyLevelKeyboard() const { return m_levels; }
    // The installation's policy store.
    kv::TDynamicSettings *PolicyStore() { return &m_policy; }

private:
    // The store's getters are not const (they may load on demand).
    kv::TDynamicSettings &Policy() const { return const_cast<kv::TDynamicSettings &>(m_policy); }

    kv::TDynamicSettings m_policy;
    std::shared_ptr<kv::TKeyDataExt> m_keyData;
    std::shared_ptr<kv::IKeyLevelKeyboard> m_levels;
    std::optional<kv::ScopedCourseEnvironment> m_scope;
};

// Takes every "--name" out of args; true when there was one.
bool TakeFlag(QStringList &args, const QString &name);
// Takes "--name VALUE" out of args; *bad when the value is missing.
QString TakeOption(QStringList &args, const QString &name, bool *bad);

// A count from 1 as the command line gives it; none for anything else.
std::optional<int> ParseOrdinal(const QString &text);
// A place "L[.E[.D]]" as the numbers written (counting from 1): between minParts and maxParts
// counts of 1 or more; none for anything else. The one reader of places for every command.
std::optional<std::vector<int>> ParsePlace(const QString &text, int minParts = 1, int maxParts = 3);
// A drill's place "L.E.D".
std::optional<std::array<int, 3>> ParseDrillPlace(const QString &text);

}  // namespace kvtool
