/*
 * Keeps one user's profile: the ".usr" settings file, the ".DTA" key statistics and a results
 * object. FindUser and createNewUser build a TUser through CreateUser, whose Open derives the file
 * name from the user name, locks and loads the settings file, checks the name's letter case,
 * writes the name and group, loads the results, first-use defaults, statistics and default word
 * lists, and finally opens the group settings. Open reports every failure by throwing TUserError.
 * The G-getters read through Group::Lookup across profile, group and policy. updateToDatabase
 * writes results, settings and statistics back, unless the profile was opened read-only.
 */
#include "User.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "FileLock.h"
#include "Group.h"
#include "PathResolver.h"
#include "Ripemd160.h"
#include "Services.h"
#include "StrUtils.h"
#include "SystemKeyboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <cmath>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace kv {
namespace {

// Longest file name the file systems take, less room for ".DTA.bad.lck".
constexpr int kMaxFileNameBytes = 255 - 12;

// ASCII letters, digits, space and hyphen, plus the accented vowels listed below, pass into the
// file name unchanged; UserFileName maps or drops everything else.
bool KeptAsIs(char16_t u)
{
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ' || u == u'-')
        return true;
    // The accented vowels À-Å à-å È-Ë è-ë Ì-Ï ì-ï Ò-Ö ò-ö Ù-Ü ù-ü.
    static const char16_t ranges[][2] = {{0xC0, 0xC5}, {0xE0, 0xE5}, {0xC8, 0xCB}, {0xE8, 0xEB}, {0xCC, 0xCF},
                                         {0xEC, 0xEF}, {0xD2, 0xD6}, {0xF2, 0xF6}, {0xD9, 0xDC}, {0xF9, 0xFC}};
    for (const auto &r : ranges)
        if (u >= r[0] && u <= r[1])
            return true;
    return false;
}

// A folder where a whole-file rewrite can make its temporary file.
bool FolderWritable(const QString &folder)
{
    // Creating a uniquely named file is the test itself; QTemporaryFile removes it again when
    // probe goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kvprobe-XXXXXX")));
    return probe.open();
}

bool CanOpen(const QString &path, int flags)
{
    // The descriptor serves only as a test and is closed at once. With O_CREAT (the lock-file
    // check) the file is left created.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Told apart after a failed open: a file that we could write but whose lock was refused is
// held by another process.
TUserError OpenFailure(const QString &path, int lockMode)
{
    const QString held = T(528);
    // Read-only opens need no write access, so a readable file that still failed to open counts as
    // held.
    if (lockMode == TUser::LockReadOnly) {
        if (!CanOpen(path, O_RDONLY))
            return TUserError(TUserError::NotReadable, QStringLiteral("Cannot read the user file \"%1\".").arg(path));
        return TUserError(TUserError::Locked, held);
    }
    const QString folder = QFileInfo(path).absolutePath();
    // Checked from the broadest cause down (folder, then file, then its lock file); Locked is
    // answered only when all of them could be written.
    if (!FolderWritable(folder))
        return TUserError(TUserError::NotWritable,
                          QStringLiteral("The folder \"%1\" of the user file is write-protected.").arg(folder));
    if (!CanOpen(path, O_WRONLY) || !CanOpen(ShareLock::LockPathFor(path), O_RDWR | O_CREAT))
        return TUserError(TUserError::NotWritable, QStringLiteral("The user file \"%1\" cannot be written.").arg(path));
    return TUserError(TUserError::Locked, held);
}

}  // namespace

QString TKeptStatistics::CheckStructure(QByteArrayView data, bool collectWords)
{
    // The header has seven 32-bit words and the version is the seventh, at offset 24. A key set is
    // 3 * 223 * 2 = 1338 bytes, and versions above 5 carry two of them: version 6 needs 28 + 2676
    // = 2704 bytes, while version 5 needs 1366. Only sizes are checked here, not contents.
    constexpr qsizetype kHeader = 7 * 4;
    constexpr qsizetype kKeySet = 3 * 223 * 2;
    constexpr qsizetype kWord = 282;
    auto int32At = [&](qsizetype at) {
        const auto *p = reinterpret_cast<const unsigned char *>(data.data()) + at;
        return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
    };
    if (data.size() < kHeader)
        return QStringLiteral("the header is cut short (%1 bytes)").arg(data.size());
    const qint32 version = int32At(24);
    qsizetype need = kHeader + kKeySet * (version > 5 ? 2 : 1);
    if (data.size() < need)
        return QStringLiteral("the key statistics are cut short (%1 of %2 bytes, version %3)")
            .arg(data.size())
            .arg(need)
            .arg(version);
    // Without word collection, only the header and key sets have to be complete.
    if (!collectWords)
        return {};
    // Versions other than 110 and those up to 10 get no word checks. For version 10, a file
    // holding at least 2000 records of 282 bytes must have 564008 bytes after the key sets.
    if (version == 110) {
        // The count; a short last record only ends the list.
        if (data.size() < need + 4)
            return QStringLiteral("the word count is missing");
    } else if (version <= 10) {
        // 2000 full records are followed by the ring counters.
        if ((data.size() - need) / kWord >= 2000 && data.size() < need + 2000 * kWord + 8)
            return QStringLiteral("the word ring counters are missing");
    }
    return {};
}

IUserStatistics::LoadResult TKeptStatistics::Load(QByteArrayView data, const QString &, bool collectWords,
                                                  QString *why)
{
    const QString problem = CheckStructure(data, collectWords);
    if (why)
        *why = problem;
    // Loading here only validates: the answer is Loaded exactly when CheckStructure finds no
    // problem.
    return problem.isEmpty() ? LoadResult::Loaded : LoadResult::Corrupt;
}

// what() carries the same text, converted to a standard string.
TUserError::TUserError(Kind kind, const QString &text)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text)
{
}

TUser::TUser(const TUserContext &ctx) : m_ctx(ctx)
{
    // Statistics given in the context are borrowed; otherwise the user owns a TKeptStatistics, and
    // m_stats points at whichever is in use.
    if (m_ctx.Statistics) {
        m_stats = m_ctx.Statistics;
    } else {
        m_ownStats = std::make_unique<TKeptStatistics>();
        m_stats = m_ownStats.get();
    }
    Results = m_ctx.MakeResults ? m_ctx.MakeResults() : nullptr;
    if (!Results)
        Results = std::make_unique<TKeptResults>();
    // A positive word length in the context wins over the policy's.
    m_wordLength = m_ctx.WordLength > 0 ? m_ctx.WordLength : WordLengthFrom(m_ctx.PolicySettings);
}

TUser::~TUser() = default;

// For example, "Mañana ß!" becomes "Manana ss": ñ maps to n, ß to ss, and "!" is dropped. Any
// other character from 0x80 upward becomes "u" plus four uppercase hex digits, so ł becomes
// "u0142". The result then passes through TrimCtl.
QString TUser::UserFileName(const QString &userName)
{
    QString out;
    for (const QChar ch : userName) {
        const char16_t u = ch.unicode();
        if (KeptAsIs(u))
            out += ch;
        else if (u == 0xD1 || u == 0xF1)
            out += u'n';
        else if (u == 0xC7 || u == 0xE7)
            out += u'c';
        else if (u == 0xDF)
            out += QStringLiteral("ss");
        else if (u == 0xE6)
            out += QStringLiteral("ae");
        else if (u == 0x153)
            out += QStringLiteral("oe");
        else if (u >= 0x80)
            out += u'u' + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
        // other ASCII characters are dropped
    }
    out = TrimCtl(out);
    if (out.isEmpty()) {
        // Derived from the name, not from the clock, so the same name finds its file again.
        const QByteArray digest = Ripemd160::Hash(userName.toUtf8());
        // A name with nothing left, such as "!!!", becomes "User_" plus the first 4 digest bytes
        // as 8 uppercase hex digits.
        out = QStringLiteral("User_") + QString::fromLatin1(digest.left(4).toHex()).toUpper();
    }
    return out;
}

int TUser::WordLengthFrom(TDynamicSettings *policy)
{
    int n = 0;
    if (policy) {
        n = policy->GetSettingIn(QStringLiteral("wpm_length"));
        if (n == 0)
            n = policy->GetSettingIn(QStringLiteral("ErrorFactor"));
    }
    // ErrorFactor is consulted only when wpm_length is zero; no policy or a non-positive value
    // gives 5.
    return n > 0 ? n : 5;
}

QString TUser::PasswordHash(const QString &password)
{
    // The password is encoded in the code page, hashed, and stored as its first 7 bytes (14
    // uppercase hex digits). Changing any step makes every stored password fail in verifyPassword.
    const QByteArray digest = Ripemd160::Hash(EncodeCodePage(password));
    return QString::fromLatin1(digest.left(7).toHex()).toUpper();
}

QString TUser::ProfileFile(const QString &extension) const
{
    // An existing file that differs only in letter case is the same profile, as on Windows.
    // The name is the user's typing: it stays in the data folder (empty when it would not).
    const QString folder = QDir::cleanPath(m_ctx.DataPath);
    return PathResolver::Confine(folder, folder, userFileName + extension);
}

QString TUser::StatisticsPath() const
{
    return ProfileFile(QStringLiteral(".DTA"));
}

void TUser::LogError(int code, const QString &text) const
{
    // Without a hook in the context, the program-wide ReportError shows a box as well as writing
    // the log.
    if (m_ctx.LogError)
        m_ctx.LogError(code, text);
    else
        ReportError(code, text);
}

std::unique_ptr<TUser> TUser::FindUser(const TUserContext &ctx, const QString &name, bool quick, int group,
                                       int lockMode)
{
    const QString fileName = UserFileName(name.isEmpty() ? VisitorName() : name) + QStringLiteral(".usr");
    const QString path = PathResolver::Resolve(QDir::cleanPath(ctx.DataPath), fileName);
    // Only an existing ".usr" file leads to an open; a missing one answers null, while failures
    // inside Open still throw.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    return CreateUser(ctx, name, group, lockMode, quick);
}

std::unique_ptr<TUser> TUser::createNewUser(const TUserContext &ctx, const QString &name)
{
    // Group -1 leaves UserGroupID as it is. ClearData then overwrites the defaults even when a
    // file by that name already existed.
    std::unique_ptr<TUser> user = CreateUser(ctx, name, -1, LockShareRead, false);
    user->ClearData();
    return user;
}

std::unique_ptr<TUser> TUser::CreateUser(const TUserContext &ctx, const QString &name, int group, int lockMode,
                                         bool quick)
{
    std::unique_ptr<TUser> user(new TUser(ctx));
    // If Open throws, the unique_ptr deletes the half-opened user.
    user->Open(name, group, lockMode, quick);
    return user;
}

void TUser::Open(const QString &name, int group, int lockMode, bool quick)
{
    m_requestedName = name.isEmpty() ? VisitorName() : name;
    userFileName = UserFileName(m_requestedName);
    // Measured in UTF-8 bytes, as the name will appear on disk, with room kept for the longest
    // suffix.
    if (userFileName.toUtf8().size() > kMaxFileNameBytes)
        throw TUserError(TUserError::BadName, T(1377));

    int storeMode;
    // Each lock mode maps to the settings store's own mode code; any other value throws before any
    // file is touched.
    switch (lockMode) {
    case LockExclusive: storeMode = -1; break;
    case LockShareRead: storeMode = 2; break;
    case LockReadOnly: storeMode = -3; break;
    default: throw TUserError(TUserError::Internal, QStringLiteral("Internal lockmode error in user class"));
    }
    m_lockMode = lockMode;
    QuickMode = quick;

    m_settingsPath = ProfileFile(QStringLiteral(".usr"));
    if (!QFileInfo::exists(m_settingsPath)) {
        QFile f(m_settingsPath);
        // NewOnly fails when another process created the file in the meantime, so a file that
        // exists after the failure is accepted.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(m_settingsPath))
            throw TUserError(TUserError::NotWritable,
                             QStringLiteral("The user file \"%1\" cannot be created: %2").arg(m_settingsPath, f.errorString()));
    }
    // OpenFailure examines the file again afterwards to tell a lock held elsewhere from missing
    // access.
    if (SetFileSettings(m_settingsPath, storeMode) != 1)
        throw OpenFailure(m_settingsPath, lockMode);
    if (LoadSetting() != 1)
        throw TUserError(TUserError::NotReadable, QStringLiteral("Cannot read the user file \"%1\".").arg(m_settingsPath));

    // The stored Unicode name is compared with the name asked for; an older profile that
    // has only the file-name form is compared in that form.
    const QString storedUnicode = GetSettingUnicode(QStringLiteral("UserName.Unicode"));
    const QString stored = storedUnicode.isEmpty() ? GetSettingSS(QStringLiteral("UserName")) : storedUnicode;
    const QString asked = storedUnicode.isEmpty() ? userFileName : m_requestedName;
    // Only a difference in letter case alone is refused. Stored "Anna" with asked "anna" throws
    // NameCase naming "Anna"; an exact match passes, and so does "Añna" against "Anna".
    if (!stored.isEmpty() && stored.compare(asked, Qt::CaseInsensitive) == 0 && stored != asked)
        throw TUserError(TUserError::NameCase, T(1376) + u' ' + stored);

    if (lockMode != LockReadOnly) {
        SetSetting(QStringLiteral("UserName"), userFileName);
        // The Unicode name is written only when none is stored, so the first spelling asked for
        // stays.
        if (storedUnicode.isEmpty())
            SetSettingUnicode(QStringLiteral("UserName.Unicode"), m_requestedName);
        if (group >= 0)
            SetSetting(QStringLiteral("UserGroupID"), group);
    }

    Results->Load(*this);
    // Every open starts at key level 1 with an empty level list.
    vKeyLevelGoing = 1;
    KeyLevelList.clear();

    // An empty DateStarted marks a profile that was never set up.
    if (GetSettingSS(QStringLiteral("DateStarted")).isEmpty())
        WriteFirstCreationDefaults();

    // The dictionary after the key sets: clearing them for a missing or damaged statistics
    // file must not take the dictionary with it.
    if (!quick)
        LoadStatistics();
    // Loaded in quick mode too, since updateToDatabase writes it back whatever the mode.
    m_stats->LoadUnicode(GetSettingSS(QStringLiteral("unicodediffkeys")));
    // A read-only open could not note that the lists were taken, so it leaves them out.
    if (!quick && lockMode != LockReadOnly) {
        if (GetSettingSS(QStringLiteral("Top1000loaded")).isEmpty()) {
            // The word lists come from the program folder, or from the data folder when none is
            // given.
            const QString folder = QDir::cleanPath(m_ctx.ProgramPath.isEmpty() ? m_ctx.DataPath : m_ctx.ProgramPath);
            bool refused = false;
            const std::pair<const char *, int> lists[] = {{"top1000wordlist.txt", 1}, {"top100difficultwords.txt", 2}};
            for (const auto &[file, kind] : lists) {
                QString found;
                // A list that is not found does not count as refused; only a found list that the
                // statistics reject keeps the marker from being set, so the load is tried again at
                // the next open.
                if (PathResolver::Find(folder, QString::fromLatin1(file), &found) && !m_stats->LoadDefaultWordList(found, kind))
                    refused = true;
            }
            // Only when the lists were taken in, so a later statistics store still gets them.
            if (!refused)
                SetSetting(QStringLiteral("Top1000loaded"), 1);
        }
    }

    // Opened last, after the group given to Open has been stored.
    FGroupSettings = Group::OpenSettings(m_ctx.RootPath, GetSettingIn(QStringLiteral("UserGroupID")));
}

void TUser::WriteFirstCreationDefaults()
{
    const double now = Clock().Now();
    const QDate today = DayCountToDateTime(now).date();
    // DateStarted is the short date in the system locale; Date.Created holds the whole day count,
    // with the time of day dropped by floor.
    SetSetting(QStringLiteral("DateStarted"), QLocale::system().toString(today, QLocale::ShortFormat));
    SetSetting(QStringLiteral("Date.Created"), std::floor(now));
    const std::pair<const char *, int> values[] = {
        {"NotifyWhenBreak", 1},  {"BreakTrackBar.position", 8}, {"InfoWinTop", -1},
        {"InfoWinLeft", -1},     {"InfoWinWidth", 295},         {"InfoWinHeight", 213},
        {"InfoWinVisible", 1},   {"AppListMode", 1},            {"AutoIncludeMode", 1},
        {"NotifyWhenDifficulties", 1}, {"NotifyAfterPages", 1}, {"PagesTrackBar.position", 2},
        {"WordCollLimit", 1500}};
    for (const auto &[key, value] : values)
        SetSetting(QLatin1String(key), value);
}

void TUser::ClearData()
{
    // The first-use defaults are rewritten, then the settings that only a reset sets. Sounds and
    // DarkMode copy the policy's values, or become empty without a policy.
    WriteFirstCreationDefaults();
    SetSetting(QStringLiteral("FileVersion"), 600);
    SetSetting(QStringLiteral("LargeFonts"), 0);
    SetSetting(QStringLiteral("StoryTime"), QStringLiteral("10 ") + T(1390));
    TDynamicSettings *policy = m_ctx.PolicySettings;
    SetSetting(QStringLiteral("Sounds"), policy ? policy->GetSettingSS(QStringLiteral("Sounds")) : QString());
    SetSetting(QStringLiteral("DarkMode"), policy ? policy->GetSettingSS(QStringLiteral("DarkMode")) : QString());
    ReachedKeyLevel = 0;
}

void TUser::LoadStatistics()
{
    const QString path = StatisticsPath();
    // A missing statistics file is no error: the statistics start empty and nothing is logged.
    if (!QFileInfo(path).isFile()) {
        m_stats->Clear();
        return;
    }
    const bool collectWords = !GetSettingBo(QStringLiteral("DoNotCollectWords"));
    QString why;
    QFile f(path);
    bool loaded = false;
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
    } else {
        const QByteArray data = f.readAll();
        f.close();
        loaded = m_stats->Load(data, path, collectWords, &why) == IUserStatistics::LoadResult::Loaded;
    }
    if (loaded)
        return;

    // A damaged file must not keep the profile (and so the editor) from opening: it is put
    // aside to be looked at and the statistics start empty.
    m_stats->Clear();
    // A read-only open belongs beside a running editor and leaves every file as it is.
    const QString bad = path + QStringLiteral(".bad");
    bool moved = false;
    // The old ".bad" copy is removed first because QFile::rename does not replace an existing
    // file.
    if (m_lockMode != LockReadOnly) {
        QFile::remove(bad);
        moved = QFile::rename(path, bad);
    }
    LogError(-1517, QStringLiteral("File error in LoadStatistics: %1: %2. %3")
                        .arg(path, why,
                             moved ? QStringLiteral("The file was renamed to \"%1\" and the statistics start empty.").arg(bad)
                                   : QStringLiteral("The statistics start empty.")));
}

bool TUser::SaveStatistics()
{
    const QString path = StatisticsPath();
    const bool collectWords = !GetSettingBo(QStringLiteral("DoNotCollectWords"));
    const std::optional<QByteArray> data = m_stats->Save(path, collectWords, GetSettingIn(QStringLiteral("WordCollLimit")));
    // No data from Save means nothing needs writing, and that counts as success.
    if (!data)
        return true;
    QString error;
    // The whole file is replaced through AtomicWriter; on failure an error box appears and the
    // answer is false.
    if (AtomicWriter::WriteFile(path, *data, &error))
        return true;
    Dialogs().Message(QCoreApplication::translate("TUser", "Saving Statistics"), QStringLiteral("File error in SaveStatistics: ") + error, DlgIcon::Error);
    return false;
}

bool TUser::updateToDatabase()
{
    // A profile opened read-only belongs to another process; nothing of it is written here.
    if (m_lockMode == LockReadOnly)
        return true;
    // Checked before anything is saved, so a write-protected data folder leaves results, settings
    // and statistics untouched.
    if (!FolderWritable(m_ctx.DataPath)) {
        Dialogs().Message(QCoreApplication::translate("TUser", "Saving Results"), T(1391), DlgIcon::Warning);
        return false;
    }
    if (m_requestedName.compare(QStringLiteral("VISITOR%%"), Qt::CaseInsensitive) == 0)
        return true;
    // Results are saved into the settings before SaveSettings writes them; Saved then learns
    // whether that write worked. Statistics come last, and quick mode skips them.
    Results->Save(*this);
    if (const std::optional<QString> unicode = m_stats->SaveUnicode())
        SetSetting(QStringLiteral("unicodediffkeys"), *unicode);
    bool ok = true;
    if (SaveSettings() != 1) {
        Dialogs().Message(QCoreApplication::translate("TUser", "Saving Settings"), QStringLiteral("File error in SaveSettings: ") + DynamicFile->LastError(), DlgIcon::Error);
        ok = false;
    }
    Results->Saved(*this, ok);
    if (!QuickMode && !SaveStatistics())
        ok = false;
    return ok;
}

QString TUser::GetGSettingAny(const QString &key, int mode, int zero)
{
    // The number getters pass 1 as zero and the text getters 0.
    return Group::Lookup(*this, FGroupSettings.get(), m_ctx.PolicySettings, key, mode, zero);
}

QString TUser::GetGSettingSS(const QString &key, int mode)
{
    return GetGSettingAny(key, mode, 0);
}

int TUser::GetGSettingIn(const QString &key, int mode)
{
    return StrToIntDef(GetGSettingAny(key, mode, 1), 0);
}

bool TUser::GetGSettingBo(const QString &key, int mode)
{
    // Only the exact text "1" is true.
    return GetGSettingAny(key, mode, 0) == u"1";
}

float TUser::GetGSettingSi(const QString &key, int mode)
{
    return TDynamicFile::ParseReal(GetGSettingAny(key, mode, 1));
}

int TUser::GetGSettingSL(const QString &key, QStringList &list, int mode)
{
    const QString v = GetGSettingAny(key, mode, 0);
    list = FromCommaText(v);
    // An empty value still gives the list FromCommaText makes of it, with 0 as the answer.
    return v.isEmpty() ? 0 : 1;
}

bool TUser::isSettingLocked(const QString &key)
{
    return Group::IsLocked(FGroupSettings.get(), m_ctx.PolicySettings, key);
}

QString TUser::LayeredSetting(const QString &key)
{
    return GetGSettingAny(key, 1, 0);
}

QString TUser::RunSetting(const QString &key)
{
    QString v = GetGSettingAny(key, 1, 0);
    // The policy is read directly only when no group settings are open.
    if (v.isEmpty() && !FGroupSettings && m_ctx.PolicySettings)
        v = m_ctx.PolicySettings->GetSettingSS(key);
    return v;
}

int TUser::AddKeyLevel(const QString &keys)
{
    // Without a keyboard hook, the keys are expanded without a keyboard. A set that does not
    // expand is not appended, and the answer is the level count either way.
    IKeyLevelKeyboard *kb = m_ctx.Keyboard ? m_ctx.Keyboard() : nullptr;
    if (const std::optional<QString> level = ExpandKeyLevel(keys, kb))
        KeyLevelList.append(*level);
    return int(KeyLevelList.size());
}

QString TUser::StudiedKeys(int level) const
{
    return StudiedKeysOf(KeyLevelList, level);
}

QString TUser::NewKeys(int level) const
{
    // Levels count from 1: level 2 is KeyLevelList[1], and anything outside 1 to the list size
    // gives an empty text.
    return level >= 1 && level <= KeyLevelList.size() ? KeyLevelList[level - 1] : QString();
}

void TUser::SetKeyLevelGoing(int level)
{
    // The level in progress only ever rises.
    vKeyLevelGoing = std::max(vKeyLevelGoing, level);
}

QString TUser::GetSpeedUnit()
{
    return T(GetGSettingBo(QStringLiteral("cpm"), 1) ? 209 : 208);
}

int TUser::ConvertSpeedValue(double value)
{
    // Without the cpm setting, characters become words: 250 characters at word length 5 gives 50.
    if (!GetGSettingBo(QStringLiteral("cpm"), 1))
        value /= m_wordLength;
    if (!std::isfinite(value))
        return 0;
    // The value is truncated toward zero and clamped to the int range; NaN and infinities give 0.
    return int(std::clamp<double>(std::trunc(value), INT_MIN, INT_MAX));
}

void TUser::getDiffKeys(int set)
{
    m_stats->SelectKeySet(set);
}

bool TUser::verifyPassword(const QString &password)
{
    const QString stored = GetSettingSS(QStringLiteral("Password"));
    // An empty password matches only an empty stored value; any other case compares hashes,
    // ignoring letter case.
    if (password.isEmpty() && stored.isEmpty())
        return true;
    return PasswordHash(password).compare(stored, Qt::CaseInsensitive) == 0;
}

void TUser::setPassword(const QString &password)
{
    SetSetting(QStringLiteral("Password"), PasswordHash(password));
}

QString TUser::getUserName()
{
    // This is the file-name form written by Open, not the Unicode name.
    return GetSettingSS(QStringLiteral("UserName"));
}

}  // namespace kv
