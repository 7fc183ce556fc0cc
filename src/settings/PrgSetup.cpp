/*
 * Sets up the installation's program settings. It works out the folders for data, courses,
 * keyboards and texts from the installation folder and an optional KVNPath.ini. It builds the
 * keyboard layout list from KVKeyb.ini plus custom layout files, and picks the layout for the
 * profile set on it. Each live object installs itself as the global error reporter and logger and
 * confines file writes to its folders; a registry of live objects hands the hooks and write roots
 * to the newest survivor when one is destroyed. Errors are shown in a dialog and appended to
 * Errors.log in the data folder.
 */
#include "PrgSetup.h"

#include "Dialogs.h"
#include "DynamicFile.h"
#include "DynamicSettings.h"
#include "FileLock.h"
#include "FileObj.h"
#include "PathResolver.h"
#include "StrUtils.h"
#include "TextLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <vector>

namespace kv {

namespace {

// Every program settings object alive, oldest first. The newest one reports errors and sets
// the write limits; destroying one hands its hooks to the newest left (a kvtool command run
// inside the editor must not leave the editor without them), and the last one gives back
// what was in place before the first.
struct LiveSettings {
    // Holds pointers in construction order: the constructor pushes and the destructor erases, so
    // the back is always the newest live object.
    std::vector<TProgramSettings *> all;
    // Captured when the first object appears and put back when the last one goes.
    ErrorReporterHooks reporterBefore;
    ErrorLoggerFn loggerBefore;
    QStringList rootsBefore;
};

LiveSettings &Live()
{
    // A function-local static, created on first use.
    static LiveSettings live;
    return live;
}

// The installed reporter names its settings object, so that a destructor can tell whether
// the hook still points at it.
struct ReportTo {
    TProgramSettings *to;
    // Forwards the call to the named object; the destructor moves the hooks away before that
    // object is gone.
    int operator()(int code, const QString &text) const { return to->ReportError(code, text); }
};
struct ReportCodeTo {
    TProgramSettings *to;
    int operator()(int code, int second) const { return to->ReportErrorCode(code, second); }
};

struct LogTo {
    TProgramSettings *to;
    void operator()(int code, const QString &text) const { to->LogError(code, text); }
};

void InstallReporter(TProgramSettings *to)
{
    // Replaces whatever reporter and logger were installed, including an older live object's.
    SetErrorReporter(ReportTo{to}, ReportCodeTo{to});
    SetErrorLogger(LogTo{to});
}

bool ReportsTo(const TProgramSettings *to)
{
    const ErrorReporterHooks hooks = CurrentErrorReporter();
    // target<ReportTo>() is null when the hook holds any other callable, so a foreign reporter
    // never counts as this object's.
    const ReportTo *current = hooks.report.target<ReportTo>();
    return current && current->to == to;
}

QString WithSlash(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // cleanPath removes a trailing slash except on the root, so one slash is added back; for
    // example "/data/" stays "/data/" and "/" stays "/".
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

// A folder named in a data file, below base unless absolute; the raw name when it cannot
// be a local path (it then does not exist).
QString FolderOf(const QString &base, const QString &name)
{
    const QString resolved = PathResolver::Resolve(base, name);
    return WithSlash(resolved.isEmpty() ? name : resolved);
}

// Section [section] of a Windows-style INI file: names without regard to case, the first
// occurrence wins, values as written (backslashes are not escapes).
QHash<QString, QString> ReadIniSection(const QString &path, const QString &section)
{
    QHash<QString, QString> values;
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        return values;
    bool inSection = false;
    for (const QString &raw : DecodeLines(*bytes, true).lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // Every header line, matching or not, switches inSection, so keys under a later
            // section are ignored; a "[" line without "]" ends the section.
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines with nothing before "=", such as "=value", are skipped.
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // For example, name = "C:\Data" stores key "name" with the value C:\Data: the quotes are
        // removed and the backslash is kept.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (!values.contains(key))
            values.insert(key, value);
    }
    return values;
}

QString OsVersion()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const auto m = re.match(QSysInfo::kernelVersion());
    // For example, kernel version "6.8.0-31" gives "6.8"; a version that does not start with two
    // dotted numbers gives "0.0".
    return m.hasMatch() ? m.captured(1) + u'.' + m.captured(2) : QStringLiteral("0.0");
}

}  // namespace

QString TProgramSettings::XdgDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString TProgramSettings::DefaultInstallFolder()
{
    const QString home = qEnvironmentVariable("KESTROVA_HOME");
    // A relative value is made absolute against the current working folder.
    if (!home.isEmpty())
        return QDir::cleanPath(QFileInfo(home).absoluteFilePath());
    return QDir::homePath() + QStringLiteral("/.local/share/kestrova");
}

QString TProgramSettings::ExpandEnvironment(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'%', i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'%', open + 1);
        // Once no complete pair of "%" remains, the rest of the text is copied unchanged.
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString name = text.mid(open + 1, close - open - 1);
        const QString upper = name.toUpper();
        std::optional<QString> value;
        // Windows folder names map to local ones; HOMEDRIVE maps to empty, so
        // "%HOMEDRIVE%%HOMEPATH%" becomes the home folder.
        if (upper == u"USERPROFILE" || upper == u"HOMEPATH")
            value = QDir::homePath();
        else if (upper == u"HOMEDRIVE")
            value = QString();
        else if (upper == u"APPDATA" || upper == u"LOCALAPPDATA")
            value = XdgDataHome();
        else if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            value = qEnvironmentVariable(name.toLocal8Bit().constData());
        else if (!name.isEmpty() && qEnvironmentVariableIsSet(upper.toLocal8Bit().constData()))
            value = qEnvironmentVariable(upper.toLocal8Bit().constData());
        if (value) {
            out += *value;
            i = close + 1;
        } else {
            // Unknown names stay as written; the closing "%" may open the next name.
            out += text.mid(open, close - open);
            i = close;
        }
    }
    return out;
}

TProgramSettings::TProgramSettings(const QString &folder, LayoutIdSource layoutId)
{
    LiveSettings &live = Live();
    // Before the first object is registered, the state to restore after the last one goes is
    // remembered.
    if (live.all.empty()) {
        live.reporterBefore = CurrentErrorReporter();
        live.loggerBefore = CurrentErrorLogger();
        live.rootsBefore = PathResolver::WriteRoots();
    }
    live.all.push_back(this);
    // The newest object takes the hooks even while older ones are alive.
    InstallReporter(this);

    QString id = layoutId ? layoutId().trimmed().toUpper() : QString();
    // For example, "409" is padded to "00000409", giving keybtypeid "000004", sublangid "004" and
    // langid "09"; ids of 8 or more characters are not padded.
    if (!id.isEmpty() && id.size() < 8)
        id = id.rightJustified(8, u'0');
    keybtypeid = id.left(6);
    sublangid = id.mid(3, 3);
    langid = id.mid(6, 2);

    // An empty folder falls back to KESTROVA_HOME or the default location; the result always ends
    // with "/".
    const QString prg =
        WithSlash(QFileInfo(folder.isEmpty() ? DefaultInstallFolder() : folder).absoluteFilePath());

    QString dataPath, syncMode, syncIn = QStringLiteral("inbound"), base;
    QString iniPath;
    // Without KVNPath.ini the data lives in the installation folder and no sync folder is used.
    if (PathResolver::Find(prg, u"KVNPath.ini", &iniPath)) {
        const QHash<QString, QString> ini = ReadIniSection(iniPath, QStringLiteral("Path"));
        dataPath = ExpandEnvironment(ini.value(QStringLiteral("datapath")));
        if (const QString db = ini.value(QStringLiteral("database")); !db.isEmpty())
            base = FolderOf(prg, ExpandEnvironment(db));
        const QString appData = ini.value(QStringLiteral("appdata"));
        // An appdata value of 1 or 2 overrides the database entry and places the sync base under
        // the XDG data folder.
        if (appData == u"1" || appData == u"2")
            base = XdgDataHome() + QStringLiteral("/Kestrova11/");
        syncMode = ini.value(QStringLiteral("syncmode"));
        if (const QString in = ini.value(QStringLiteral("syncin")); !in.isEmpty())
            syncIn = in;
        // File sync needs both paths to be existing folders; otherwise the object is marked to
        // quit and construction stops before any folder is set or writes are confined.
        if (syncMode.compare(u"file", Qt::CaseInsensitive) == 0) {
            const QString inPath = ini.value(QStringLiteral("syncinpath"));
            const QString outPath = ini.value(QStringLiteral("syncoutpath"));
            if (inPath.isEmpty() || !QFileInfo(FolderOf(prg, ExpandEnvironment(inPath))).isDir()) {
                Quit(QStringLiteral("Kestrova user data cannot be accessed. Please reinstall the software with a "
                                    "valid teacher synd data path."));
                return;
            }
            if (outPath.isEmpty() || !QFileInfo(FolderOf(prg, ExpandEnvironment(outPath))).isDir()) {
                Quit(QStringLiteral("Kestrova user data cannot be accessed. Please reinstall the software with a "
                                    "valid student synd data path."));
                return;
            }
        }
    }

    // Courses, keyboards and texts stay under the data folder; only RootPath may move to the sync
    // folder below.
    RootPath = dataPath.isEmpty() ? prg : FolderOf(prg, dataPath);
    ExeRootPath = RootPath;
    CrsPath = FolderOf(ExeRootPath, QStringLiteral("lessons"));
    kbdPath = FolderOf(ExeRootPath, QStringLiteral("keyboards"));
    CustomStoryPath = FolderOf(ExeRootPath, QStringLiteral("Texts"));

    if (!syncMode.isEmpty() && !syncIn.isEmpty()) {
        // syncIn is never empty here (it defaults to "inbound"), so any sync mode uses that folder
        // below the database folder, or below the installation when there is none.
        RootPath = FolderOf(base.isEmpty() ? prg : base, syncIn);
        // The sync folder is created when missing; if that fails, the object quits.
        if (!QDir().mkpath(RootPath)) {
            Quit(T(358) + u'\n' + T(359) + u'\n' + RootPath);
            return;
        }
    }
    DataPath = RootPath;

    // Checked after the sync step, so the folder that will hold the data must exist before writes
    // are confined and the layout list is read.
    if (!QFileInfo(RootPath).isDir()) {
        Quit(T(358) + u'\n' + T(359));
        return;
    }
    ConfineWrites();
    ReadLayoutList();
}

TProgramSettings::~TProgramSettings()
{
    LiveSettings &live = Live();
    // Erased first, so that live.all.back() below is a survivor.
    std::erase(live.all, this);
    // Hooks someone else installed meanwhile stay; only those pointing here move on.
    if (ReportsTo(this)) {
        if (live.all.empty()) {
            SetErrorReporter(live.reporterBefore.report, live.reporterBefore.reportCode);
            SetErrorLogger(live.loggerBefore);
        } else {
            InstallReporter(live.all.back());
        }
    }
    // Roots are replaced only while they still equal the ones this object set; the newest confined
    // survivor's roots take over, or the roots from before the first object when no confined
    // survivor is left.
    if (m_confined && PathResolver::WriteRoots() == m_writeRoots) {
        QStringList roots = live.rootsBefore;
        for (auto it = live.all.rbegin(); it != live.all.rend(); ++it)
            if ((*it)->m_confined) {
                roots = (*it)->m_writeRoots;
                break;
            }
        PathResolver::SetWriteRoots(roots);
    }
    if (live.all.empty())
        live = LiveSettings();
}

void TProgramSettings::ConfineWrites()
{
    // Sharing locks of the installation's files live in its own lock folder (a read-only
    // installation has none, and its files lock in the user's runtime folder).
    for (const QString &root : {ExeRootPath, RootPath})
        ShareLock::PrepareInstallation(root);
    QStringList roots{ExeRootPath, RootPath};
    // A texts folder outside ExeRootPath needs a root of its own; one inside is already covered.
    if (!CustomStoryPath.startsWith(ExeRootPath))
        roots.append(CustomStoryPath);
    PathResolver::SetWriteRoots(roots);
    // Keeps the roots in the form PathResolver reports them, because the destructor compares
    // against that form.
    m_writeRoots = PathResolver::WriteRoots();
    m_confined = true;
}

void TProgramSettings::Quit(const QString &text)
{
    Dialogs().Message(T(360), text, DlgIcon::Error);
    // Callers return right after Quit; m_quit records that the settings are unusable.
    m_quit = true;
}

void TProgramSettings::ReadLayoutList()
{
    vKeyboardLayouts.clear();
    KeyboardLayoutValues.clear();
    QString path;
    if (!PathResolver::Find(ExeRootPath, u"KVKeyb.ini", &path))
        return;
    TDynamicFile list;
    if (list.Open(path, -4) != kDynOk)
        return;
    // Values and names are read as separate lists; they line up by index, which the loop below
    // relies on.
    const auto lines = list.GetAllValues();
    const auto names = list.GetAllValueNames();
    if (!lines || !names)
        return;
    // The first line is a header; a line without "=" defines nothing.
    for (qsizetype i = 1; i < lines->size(); ++i) {
        if (!lines->at(i).contains(u'='))
            continue;
        KeyboardLayoutValues.append(lines->at(i));
        vKeyboardLayouts.append(names->at(i));
    }
}

void TProgramSettings::loadSettings(TDynamicSettings *policy)
{
    // This is reported but not fatal: with no definitions, GetKeyboard answers the default file.
    if (KeyboardLayoutValues.isEmpty())
        ReportError(0, QStringLiteral("No keyboard layouts defined in INI"));
    if (!policy)
        return;
    const QString story = policy->GetSettingSS(QStringLiteral("CustomStoryPath"));
    if (!story.isEmpty()) {
        // Only a non-empty policy value moves the texts folder; the value is resolved below
        // ExeRootPath unless it is absolute.
        CustomStoryPath = FolderOf(ExeRootPath, story);
        // The installation's texts folder may lie elsewhere; the editor writes drill texts there.
        if (m_confined)
            ConfineWrites();
    }
}

void TProgramSettings::LoadKeyboardLayouts()
{
    ReadLayoutList();
    if (!QFileInfo(kbdPath).isDir())
        return;
    // Custom files are inserted at the front in sorted order, ahead of the INI definitions; for
    // example "french.mykbd" becomes "French (Custom)=french.mykbd".
    const QStringList custom = PathResolver::ListSorted(kbdPath, QStringLiteral("*.mykbd"), true);
    for (qsizetype i = 0; i < custom.size(); ++i) {
        const QString &file = custom[i];
        QString name = file.left(file.size() - int(qstrlen(".mykbd")));
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        const QString display = name + QStringLiteral(" (Custom)");
        vKeyboardLayouts.insert(i, display);
        KeyboardLayoutValues.insert(i, display + u'=' + file);
    }
}

QString TProgramSettings::GetKeyboard(const QString &defaultFile, int mode)
{
    // The list is rebuilt on every call, so new custom files are seen, at the cost of reading
    // KVKeyb.ini again each time.
    LoadKeyboardLayouts();

    // Unset means detection and only "1" turns it on when set; a layout lock without a detection
    // lock turns it off.
    bool autoDetect = true;
    if (m_profile) {
        const QString v = m_profile->LayeredSetting(QStringLiteral("KeyboardAutoDetect"));
        if (!v.isEmpty())
            autoDetect = v == u"1";
        if (!m_profile->isSettingLocked(QStringLiteral("KeyboardAutoDetect")) &&
            m_profile->isSettingLocked(QStringLiteral("KeyboardLayout")))
            autoDetect = false;
    }

    QString file = defaultFile;
    // Text 1107 is the display name whenever no definition matches.
    QString display = T(1107);
    if (autoDetect) {
        // Sub-language "000" is treated as none, so it matches definitions that have no fourth
        // field.
        const QString sub = sublangid == u"000" ? QString() : sublangid.toUpper();
        const QString lang = langid.toUpper();
        bool found = false;
        for (const QString &def : KeyboardLayoutValues) {
            const QStringList f = SplitFields(def, u"=;");
            // After the split, a definition reads name, file, language code and sub-language; only
            // entries carrying the system's language code count.
            if (f.size() < 3 || f[2].toUpper() != lang)
                continue;
            const QString defSub = f.value(3).toUpper();
            // "XX" serves the language's own main layout (sub-language 004) unless an exact
            // definition names it; a variant (Swiss French, Belgian, US Dvorak ...) needs its
            // own definition, as its keys differ.
            if (defSub.startsWith(u"XX") && sub == u"004") {
                display = f[0];
                file = f[1];
                found = true;
            } else if (defSub == sub) {
                display = f[0];
                file = f[1];
                found = true;
                // An exact sub-language match stops the search, while an "XX" match is kept and
                // the loop goes on, so a later exact entry can still replace it.
                break;
            }
        }
        // Logged at most once per system layout for each object, and only for mode 0.
        if (!found && mode == 0 && !langid.isEmpty() && !m_notedLayouts.contains(keybtypeid + langid)) {
            m_notedLayouts.insert(keybtypeid + langid);
            LogError(0, QStringLiteral("No keyboard layout file for the system layout %1; using %2")
                            .arg(keybtypeid + langid, defaultFile));
        }
        return mode == 0 ? file : display;
    }

    // The display name answered belongs to the file answered, the manual choice included.
    const QString wanted = m_profile ? m_profile->LayeredSetting(QStringLiteral("KeyboardLayout")).toUpper() : QString();
    for (const QString &def : KeyboardLayoutValues) {
        const QStringList f = SplitFields(def, u"=;");
        if (f.size() >= 2 && f[0].toUpper() == wanted) {
            display = f[0];
            file = f[1];
            break;
        }
    }
    return mode == 0 ? file : display;
}

QString TProgramSettings::Caption() const
{
    const QString c = T(1);
    return c.isEmpty() ? QStringLiteral("Kestrova") : c;
}

QString TProgramSettings::ErrorMessage(int code)
{
    switch (code) {
    case 0: return QStringLiteral("(0)");
    case -9977: return QStringLiteral("Windows is currently using Large Fonts setting. Program requires small fonts.");
    case -8001: return QStringLiteral("Cannot open an html file, web browser is propably not properly installed");
    case -7001: return QStringLiteral("Access denied when using product registry entry");
    case -6635: return QStringLiteral("Error when setting default attributes to:");
    case -6634: return QStringLiteral("Error when copying default userbase to:");
    case -6633: return QStringLiteral("Error when renaming default userbase to:");
    case -6123: return QStringLiteral("Contents file(s) *.CNT not available, program halted");
    case -5733: return QStringLiteral("Fatal Introduction file error");
    case -5633: return QStringLiteral("The course selected earlier is no more available. Changing to Default course now.");
    case -5452:
        return QStringLiteral("WWW-browser/email software is not properly installed or file extension launch error");
    case -4001: return QStringLiteral("AppFrame.Run.DeInitialize");
    case -4000: return QStringLiteral("AppFrame.Run.Initialize");
    case -3321: return QStringLiteral("Problems in Difficult Keys event");
    case -2532: return QStringLiteral("Problems with network features");
    case -1517: return QStringLiteral("Warning: Wrong Userbase file version, size mitsmatch");
    case -1505: return QStringLiteral("Cannot open User database");
    case -1202: return QStringLiteral("User bookmark vs. exercise data overflow");
    case -1095: return QStringLiteral("Contents file description invalid");
    case -1052: return QStringLiteral("Contents detected error");
    case -1001: return QStringLiteral("User bookmark vs. Chapter data overflow");
    case -910: return QStringLiteral("Username already exists, new was not be created");
    case -901: return QStringLiteral("Database files not found");
    case -802: return QStringLiteral(" Time out while opening for write-denied read mode");
    // This one message comes from the text table, so it follows the active language.
    case -801: return T(126);
    case -501: return QStringLiteral("Error in Event");
    case -500: return QStringLiteral("Error in Main-procedure");
    case -89: return QStringLiteral("wrong file version");
    case -88: return QStringLiteral("textfile row over 255 char");
    case -11: return QStringLiteral("textfile field error");
    case -10: return QStringLiteral("out of file request");
    case -6: return QStringLiteral("File close failed / write failed");
    case -5: return QStringLiteral("File write error");
    case -4: return QStringLiteral("out of memory for file");
    case -3: return QStringLiteral("File already open");
    case -2: return QStringLiteral("File open failed");
    case -1: return QStringLiteral("File not found");
    // Unlisted codes show their number, for example "Unknown error 42".
    default: return QStringLiteral("Unknown error %1").arg(code);
    }
}

int TProgramSettings::ReportError(int code, const QString &text)
{
    // For example, code -2 with text "a.dat" shows "#-2 File open failed" with "a.dat" on the next
    // line.
    Dialogs().Message(Caption(), QStringLiteral("#%1 %2\n%3").arg(code).arg(ErrorMessage(code), text), DlgIcon::Error);
    LogError(code, text);
    return code;
}

void TProgramSettings::LogError(int code, const QString &text)
{
    // The time stamp uses the system locale's short date and time format.
    const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    AppendLog({now + QStringLiteral(" Build ") + vKVBuild + QStringLiteral(" (") + vKVPlatForm +
                   QStringLiteral(") compiled ") + vKVCompiled + QStringLiteral(" - OS ") + OsVersion(),
               QStringLiteral("#%1  %2").arg(code).arg(ErrorMessage(code)), QStringLiteral(" - ") + text});
}

int TProgramSettings::ReportErrorCode(int code, int secondCode)
{
    Dialogs().Message(Caption(), QStringLiteral("#%1 %2\n%3").arg(code).arg(ErrorMessage(code), ErrorMessage(secondCode)),
                      DlgIcon::Error);
    const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    AppendLog({now + QStringLiteral(" Build ") + vKVBuild + QStringLiteral(" (") + vKVPlatForm +
                   QStringLiteral(") released ") + vKVCompiled + QStringLiteral(" OS ") + OsVersion(),
               QStringLiteral("#%1  %2").arg(code).arg(ErrorMessage(code)),
               QStringLiteral(" - %1 = %2").arg(ErrorMessage(secondCode)).arg(secondCode)});
    return code;
}

void TProgramSettings::AppendLog(const QStringList &lines)
{
    // Without an existing data folder nothing is logged; this is the case when construction quit
    // before DataPath was set.
    if (DataPath.isEmpty() || !QFileInfo(DataPath).isDir())
        return;
    QString path;
    const bool exists = PathResolver::Find(DataPath, u"Errors.log", &path);
    if (!exists)
        path = DataPath + QStringLiteral("Errors.log");
    // Appended lines keep the encoding the log already has.
    TTextFile log;
    // Opens with mode 3 for an existing log and mode 2 for a new one; a new file first gets a
    // two-line header.
    if (log.Open(path, exists ? 3 : 2) != 1)
        return;
    if (!exists) {
        log.AddLine(Caption() + u' ' + vKVVersion + QStringLiteral(" error file.  "));
        log.AddLine(QStringLiteral("Please send this file to technical support. "));
    }
    log.AddLine(QString(58, u'-'));
    for (const QString &line : lines)
        for (const QString &part : SplitLines(line))
            log.AddLine(part);
    log.Close();
}

}  // namespace kv
