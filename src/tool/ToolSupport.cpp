/*
 * Shared helpers for kvtool commands. They cover a serializer that writes Json trees as indented
 * text, argument parsing (flags, options, dotted place numbers), finding and checking an
 * installation and its input files, reading a course with exit statuses, and reporters for failed
 * profiles and writes. ToolEnvironment loads the policy store and a keyboard layout before it
 * creates its scope object. Each check writes its own message to err and returns an Exit value, so
 * a command can hand that value straight back as its exit status.
 */
#include "ToolSupport.h"

#include <QLocale>

#include "KeyDataExt.h"
#include "LangRes.h"
#include "KeyDataLevels.h"
#include "PathResolver.h"
#include "Catalogue.h"
#include "Contents.h"
#include "PrgSetup.h"
#include "User.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvtool {

namespace {

QString Quote(const QString &s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Recursive writer. indent is the column where the value's own opening bracket sits: children go
// at indent+2 and the closing bracket goes back to indent. For example, the object {"a": 1} at
// indent 0 becomes "{", then "  \"a\": 1", then "}". Empty arrays and objects stay on one line.
// Doubles use the shortest form that reads back the same value, so 3.0 prints as 3.
void Write(const Json &j, QString &out, int indent)
{
    const QString pad(indent + 2, u' ');
    const QString close(indent, u' ');
    if (std::holds_alternative<std::nullptr_t>(j.v)) {
        out += QStringLiteral("null");
    } else if (auto b = std::get_if<bool>(&j.v)) {
        out += *b ? QStringLiteral("true") : QStringLiteral("false");
    } else if (auto n = std::get_if<qint64>(&j.v)) {
        out += QString::number(*n);
    } else if (auto d = std::get_if<double>(&j.v)) {
        out += QString::number(*d, 'g', QLocale::FloatingPointShortest);
    } else if (auto s = std::get_if<QString>(&j.v)) {
        out += Quote(*s);
    } else if (auto a = std::get_if<Json::Array>(&j.v)) {
        if (a->empty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QStringLiteral("[\n");
        for (size_t i = 0; i < a->size(); ++i) {
            out += pad;
            Write((*a)[i], out, indent + 2);
            out += i + 1 < a->size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += close + u']';
    } else if (auto o = std::get_if<Json::Object>(&j.v)) {
        if (o->empty()) {
            out += QStringLiteral("{}");
            return;
        }
        out += QStringLiteral("{\n");
        for (size_t i = 0; i < o->size(); ++i) {
            out += pad + Quote((*o)[i].first) + QStringLiteral(": ");
            Write((*o)[i].second, out, indent + 2);
            out += i + 1 < o->size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += close + u'}';
    }
}

}  // namespace

// Starts the tree at indent 0 and ends the text with a line break.
QString JsonText(const Json &j)
{
    QString out;
    Write(j, out, 0);
    return out + u'\n';
}

// Only when home holds some file matching language.* are the texts replaced. Otherwise they stay
// as TLocalize built them.
void LoadLanguageTexts(kv::TLocalize &texts, const QString &home)
{
    if (!kv::PathResolver::ListSorted(home, QStringLiteral("language.*")).isEmpty())
        texts.LoadAuto(QStringLiteral("language"), kv::TLocalize::Replace);
}

// An empty option means the settings' default folder. A given path is made absolute against the
// current directory.
QString HomeFolder(const QString &option)
{
    return option.isEmpty() ? kv::TProgramSettings::DefaultInstallFolder() : QFileInfo(option).absoluteFilePath();
}

// When home is not a folder, the settings are never read, and the folders are the plain defaults
// under home. This lets CheckInstallation still report the folder by name. Otherwise each path the
// settings leave empty falls back in the same way: lessons, keyboards, and home itself for data.
Installation InstallationFolders(const QString &home)
{
    Installation inst;
    inst.home = home;
    inst.exists = QFileInfo(home).isDir();
    if (!inst.exists) {
        inst.courses = QDir(home).filePath(QStringLiteral("lessons"));
        inst.keyboards = QDir(home).filePath(QStringLiteral("keyboards"));
        inst.data = home;
        return inst;
    }
    kv::TProgramSettings settings(home);
    inst.courses = settings.CrsPath;
    inst.keyboards = settings.kbdPath;
    inst.data = settings.DataPath.isEmpty() ? home : settings.DataPath;
    if (inst.courses.isEmpty())
        inst.courses = QDir(home).filePath(QStringLiteral("lessons"));
    if (inst.keyboards.isEmpty())
        inst.keyboards = QDir(home).filePath(QStringLiteral("keyboards"));
    return inst;
}

int CheckInstallation(const Installation &inst, QTextStream &err)
{
    if (inst.exists)
        return ExitOk;
    err << "kvtool: no installation folder " << inst.home
        << " (name one with --home DIR or the environment variable KESTROVA_HOME)\n";
    return ExitUsage;
}

// The order of the tests matters. A dangling link fails exists() but passes isSymLink(), so it
// gets its own message. Nothing there gives ExitUsage; a folder or a file that will not open gives
// ExitFindings. The file is opened only as a test and closes when f leaves scope.
int CheckInputFile(const QString &path, QTextStream &err)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        err << "kvtool: " << path << " does not exist\n";
        return ExitUsage;
    }
    if (!info.exists()) {
        err << "kvtool: " << path << " is a link to nothing\n";
        return ExitUsage;
    }
    if (info.isDir()) {
        err << "kvtool: " << path << " is a folder, not a file\n";
        return ExitFindings;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err << "kvtool: " << path << " cannot be read: " << f.errorString() << "\n";
        return ExitFindings;
    }
    return ExitOk;
}

int ReadCourseArgument(const QString &path, std::unique_ptr<kv::TContents> *course, QTextStream &err,
                       int practiseTime)
{
    if (const int r = CheckInputFile(path, err); r != ExitOk)
        return r;
    // Flushing first keeps this command's earlier messages ahead of the reader's own stderr
    // output.
    err.flush();  // the reader's messages go straight to stderr
    // Status -2 means the file holds nothing the reader recognises, and any other non-zero status
    // is a read failure. *course may still be set when this returns an error.
    int status = -1;
    *course = kv::TContents::CreateFromFile(path, 0, practiseTime, &status);
    if (status == -2) {
        err << "kvtool: " << path
            << " is not a course: it has no header, no lesson and no course setting\n";
        return ExitFindings;
    }
    if (status != 0) {
        err << "kvtool: " << path << " cannot be read\n";
        return ExitFindings;
    }
    if ((*course)->ReadErrors > 0) {
        const int n = (*course)->ReadErrors;
        err << "kvtool: " << path << " is damaged (" << n << (n == 1 ? " error" : " errors")
            << " above); it was read only partly and is left as it is\n";
        return ExitFindings;
    }
    return ExitOk;
}

// Search order: first course-folder names, compared without regard to case, with or without
// ".cnt", so "basics" matches "Basics.CNT"; then a path to a regular file, made absolute.
int FindCourseArgument(const Installation &inst, const QString &want, QString *path, QTextStream &err)
{
    for (const QString &name : kv::TCourseCatalogue::CourseFiles(inst.courses))
        if (name.compare(want, Qt::CaseInsensitive) == 0 ||
            name.compare(want + QStringLiteral(".cnt"), Qt::CaseInsensitive) == 0) {
            *path = QDir(inst.courses).filePath(name);
            return ExitOk;
        }
    if (QFileInfo(want).isFile()) {
        *path = QFileInfo(want).absoluteFilePath();
        return ExitOk;
    }
    // Something that exists but is not a regular file, such as a folder, gets CheckInputFile's
    // specific reason and status. If that check passes, the general "no course" message and
    // ExitUsage follow.
    if (QFileInfo::exists(want))
        if (const int r = CheckInputFile(want, err); r != ExitOk)
            return r;
    err << "kvtool: no course " << want << " in " << inst.courses << "\n";
    return ExitUsage;
}

int OpenCourseArgument(const Installation &inst, const QString &want, QString *path,
                       std::unique_ptr<kv::TContents> *course, QTextStream &err)
{
    if (const int r = FindCourseArgument(inst, want, path, err); r != ExitOk)
        return r;
    return ReadCourseArgument(*path, course, err);
}

// NameCase and BadName are usage errors because the name given is at fault. Internal, and any kind
// not listed, falls through and prints the detail text, or "unknown reason" when there is none.
int ProfileFailed(const kv::TUserError &e, const QString &name, const QString &folder, QTextStream &err)
{
    const QString detail = e.text().trimmed();
    err << "kvtool: cannot open the profile " << name << " in " << folder << ": ";
    switch (e.kind()) {
    case kv::TUserError::Locked:
        err << "another program holds it (close the editor or the tutor and try again)\n";
        return ExitFindings;
    case kv::TUserError::NameCase:
        err << "a profile of this name with other capitals exists (" << detail
            << "); give the name as that profile writes it\n";
        return ExitUsage;
    case kv::TUserError::BadName:
        err << "the name gives no usable file name\n";
        return ExitUsage;
    case kv::TUserError::NotWritable:
        err << "the profile or its folder cannot be written" << (detail.isEmpty() ? QString() : u": "_qs + detail) << "\n";
        return ExitFindings;
    case kv::TUserError::NotReadable:
        err << "the profile file cannot be read" << (detail.isEmpty() ? QString() : u": "_qs + detail) << "\n";
        return ExitFindings;
    case kv::TUserError::Internal:
        break;
    }
    err << (detail.isEmpty() ? QStringLiteral("unknown reason") : detail) << "\n";
    return ExitFindings;
}

// An empty reason is reported as "write error".
int WriteFailed(const QString &path, const QString &why, QTextStream &err)
{
    err << "kvtool: cannot write " << path << ": " << (why.isEmpty() ? QStringLiteral("write error") : why) << "\n";
    return ExitFindings;
}

ToolEnvironment::ToolEnvironment() = default;
ToolEnvironment::~ToolEnvironment() = default;

// Order matters here. The policy file (kveditor.dyn before policy.dyn) is loaded first, and only
// when SetFileSettings answers 1, because its keyboardlayout setting may name the layout. The
// layout is the argument, else the policy's, else qwerty.kbd. A name that is an existing file is
// used as the path; otherwise it is searched for in the keyboards folder.
int ToolEnvironment::Setup(const Installation &inst, const QString &layout, QTextStream &err)
{
    QString policyPath;
    if (kv::PathResolver::Find(inst.home, u"kveditor.dyn", &policyPath) ||
        kv::PathResolver::Find(inst.home, u"policy.dyn", &policyPath)) {
        if (m_policy.SetFileSettings(policyPath, -3) == 1)
            m_policy.LoadSetting();
    }
    hasUser = true;
    alternativeKeyboard = QStringLiteral("pri");
    QString name = layout;
    if (name.isEmpty())
        name = PolicyText(QStringLiteral("keyboardlayout"));
    if (name.isEmpty())
        name = QStringLiteral("qwerty.kbd");
    // keyboardFile keeps only the file name, even when a full path was given.
    keyboardFile = QFileInfo(name).fileName();
    QString path;
    if (QFileInfo(name).isFile())
        path = name;
    else
        kv::PathResolver::Find(inst.keyboards, name, &path);
    if (!path.isEmpty()) {
        int result = 0;
        // Key data counts only when it is non-null and the result is 1. materialBase and the
        // language id are stored in lower case, and the level keyboard shares the same key data.
        if (auto data = kv::LoadKeyData(path, &result); data && result == 1) {
            hasKeyData = true;
            materialBase = data->materialBase.toLower();
            keyboardLanguageId = data->keyboardlanguageid.toLower();
            m_keyData = std::move(data);
            m_levels = std::make_shared<kv::TKeyDataLevelKeyboard>(m_keyData);
        }
    }
    // A layout that fails to load is an error only when it was named explicitly. A policy or
    // default layout that fails leaves the tool running without key data.
    if (!layout.isEmpty() && !hasKeyData) {
        if (path.isEmpty()) {
            err << "kvtool: the layout " << layout << " is neither a file nor in " << inst.keyboards << "\n";
            return ExitUsage;
        }
        err << "kvtool: the layout " << path << " cannot be loaded; check the file\n";
        return ExitFindings;
    }
    // m_scope is created last, so it exists only after a successful setup.
    m_scope.emplace(this);
    return ExitOk;
}

// Expands keys against the layout's levels; m_levels is null when no layout loaded. A level is
// appended only when expansion yields one, and the count is returned either way, so an unchanged
// count means the keys were not accepted.
int ToolEnvironment::AddKeyLevel(const QString &keys)
{
    if (const std::optional<QString> level = kv::ExpandKeyLevel(keys, m_levels.get()))
        keyLevels.append(*level);
    return int(keyLevels.size());
}

void ToolEnvironment::ClearSemicolonReplacement()
{
    TSimpleCourseEnvironment::ClearSemicolonReplacement();
    // Clears the replacement in the loaded key data as well, when a layout is loaded.
    if (m_keyData)
        m_keyData->semicolonReplacement = QChar();
}

bool TakeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

// Every occurrence is removed and the last value wins, so "--home a --home b" gives "b". A name at
// the very end with no value sets *bad. *bad is never reset, so several calls can share one flag.
QString TakeOption(QStringList &args, const QString &name, bool *bad)
{
    QString value;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                *bad = true;
                return {};
            }
            value = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    return value;
}

std::optional<int> ParseOrdinal(const QString &text)
{
    bool ok = false;
    // toInt fails on non-digits and on overflow; zero and negative numbers are rejected after
    // that.
    const int n = text.toInt(&ok);
    return ok && n >= 1 ? std::optional<int>(n) : std::nullopt;
}

std::optional<std::vector<int>> ParsePlace(const QString &text, int minParts, int maxParts)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() < minParts || parts.size() > maxParts)
        return std::nullopt;
    std::vector<int> numbers;
    for (const QString &p : parts) {
        const std::optional<int> n = ParseOrdinal(p);
        if (!n)
            return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

std::optional<std::array<int, 3>> ParseDrillPlace(const QString &text)
{
    // Exactly three parts are required.
    const auto p = ParsePlace(text, 3, 3);
    if (!p)
        return std::nullopt;
    return std::array<int, 3>{(*p)[0], (*p)[1], (*p)[2]};
}

}  // namespace kvtool
