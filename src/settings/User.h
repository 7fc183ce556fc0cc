#pragma once
// A user profile: one learner's settings file (name + ".usr" in the data folder) with the
// statistics file beside it (".DTA"), the group settings, and at run time the key levels of
// the course loaded last. The editor runs with its own profile "KVEditor", whose file lock
// also keeps a second editor from starting.
#include "DynamicSettings.h"
#include "KeyLevels.h"
#include "PrgSetup.h"
#include "UserStats.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace kv {

// Everything a profile takes from the rest of the program.
struct TUserContext {
    QString DataPath;     // profile files
    QString RootPath;     // group settings files ("<group>.grp")
    QString ProgramPath;  // default word lists; DataPath when empty
    TDynamicSettings *PolicySettings = nullptr;  // not owned
    // Characters per word for speeds; 0: the policy's "wpm_length", else "ErrorFactor", else 5.
    int WordLength = 0;
    // Long-term statistics, shared by the whole run (not owned); none: TKeptStatistics.
    IUserStatistics *Statistics = nullptr;
    // Makes each profile's results store; none: TKeptResults.
    std::function<std::unique_ptr<IUserResults>()> MakeResults;
    // The active keyboard for key levels; none (or answering none): the system keyboard
    // for scan codes, no home row and no semicolon replacement.
    std::function<IKeyLevelKeyboard *()> Keyboard;
    // Writes a line to the error log without a box; none: kv::ReportError.
    std::function<void(int code, const QString &text)> LogError;
};

// Why a profile could not be opened. The caller decides what to show.
class TUserError : public std::runtime_error {
public:
    enum Kind {
        Locked,       // another process holds the profile
        NotWritable,  // the data folder or the profile file cannot be written
        NotReadable,  // the profile file cannot be read
        NameCase,     // a profile of the same name with other capital letters exists
        BadName,      // the name gives no usable file name
        Internal,     // a wrong lock mode
    };
    TUserError(Kind kind, const QString &text);
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

class Group;

class TUser : public TDynamicSettings, public IProfileSettings {
public:
    // Lock modes: 0 exclusive, 2 others may read (the editor's own), 4 read-only.
    enum : int { LockExclusive = 0, LockShareRead = 2, LockReadOnly = 4 };

    ~TUser() override;

    // The profile whose ".usr" file exists, opened with CreateUser; none when it does not.
    static std::unique_ptr<TUser> FindUser(const TUserContext &ctx, const QString &name, bool quick, int group,
                                           int lockMode);
    // Opens or creates a profile; raises TUserError.
    static std::unique_ptr<TUser> CreateUser(const TUserContext &ctx, const QString &name, int group, int lockMode,
                                             bool quick);
    // A new profile with the first-creation settings.
    static std::unique_ptr<TUser> createNewUser(const TUserContext &ctx, const QString &name);

    // The file name of a user name: letters kept or spelled out, "User_" + 8 hex digits when
    // nothing usable is left (the same digits for the same name, so it can be found again).
    static QString UserFileName(const QString &userName);
    static QString VisitorName() { return QStringLiteral("Visitor%%"); }
    // Characters per word: "wpm_length", else "ErrorFactor", else 5.
    static int WordLengthFrom(TDynamicSettings *policy);
    // The first 7 bytes of the RIPEMD-160 digest of the password's code-page bytes, in hex.
    static QString PasswordHash(const QString &password);

    void ClearData();
    // Saves settings, results and statistics; false when anything could not be written.
    virtual bool updateToDatabase();

    // Group-aware lookup. mode 0: the profile's value, 1: the profile's, else the policy's,
    // else the group's, 2: the group's; a lock in the policy or the group wins over all.
    QString GetGSettingAny(const QString &key, int mode, int zero);
    virtual QString GetGSettingSS(const QString &key, int mode = 0);
    virtual int GetGSettingIn(const QString &key, int mode = 0);
    virtual bool GetGSettingBo(const QString &key, int mode = 0);
    virtual float GetGSettingSi(const QString &key, int mode = 0);
    virtual int GetGSettingSL(const QString &key, QStringList &list, int mode = 0);
    bool isSettingLocked(const QString &key) override;
    // The layered value (mode 1) that the program settings ask for.
    QString LayeredSetting(const QString &key) override;
    // What a run reads: the layered value (mode 1), with the policy's value behind the
    // profile's also when the profile has no group, so that the installation's course
    // criteria and locks reach the ungrouped editor profile too.
    QString RunSetting(const QString &key);

    // Key levels of the loaded course.
    int AddKeyLevel(const QString &keys);
    QString StudiedKeys(int level) const;
    QString NewKeys(int level) const;
    void DeleteKeyLevels() { KeyLevelList.clear(); }
    void ResetKeyLevel() { vKeyLevelGoing = 1; }
    void SetKeyLevelGoing(int level);

    QString GetSpeedUnit();
    int ConvertSpeedValue(double value);
    int WordLength() const { return m_wordLength; }

    void getDiffKeys(int set);
    bool verifyPassword(const QString &password);
    void setPassword(const QString &password);
    QString getUserName();

    // The name asked for when opening (the visitor's for an empty one).
    QString RequestedName() const { return m_requestedName; }
    int LockMode() const { return m_lockMode; }
    QString SettingsPath() const { return m_settingsPath; }
    QString StatisticsPath() const;
    TDynamicSettings *GroupSettings() const { return FGroupSettings.get(); }
    IUserStatistics &Statistics() const { return *m_stats; }

    QString userFileName;
    bool QuickMode = false;
    std::unique_ptr<TDynamicSettings> FGroupSettings;
    std::unique_ptr<IUserResults> Results;
    QString alternativeKeyboard;
    int ReachedKeyLevel = 0;
    bool skipwelcome = false;
    QStringList KeyLevelList;
    int vKeyLevelGoing = 1;

protected:
    explicit TUser(const TUserContext &ctx);

private:
    void Open(const QString &name, int group, int lockMode, bool quick);
    void WriteFirstCreationDefaults();
    void LoadStatistics();
    bool SaveStatistics();
    void LogError(int code, const QString &text) const;
    QString ProfileFile(const QString &extension) const;

    TUserContext m_ctx;
    std::unique_ptr<IUserStatistics> m_ownStats;
    IUserStatistics *m_stats = nullptr;
    QString m_requestedName;
    QString m_settingsPath;
    int m_lockMode = LockShareRead;
    int m_wordLength = 5;
};

}  // namespace kv
