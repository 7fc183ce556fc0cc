// A user profile from any bytes: the same bytes stand for the profile, its statistics file
// and the group settings, so one input reaches all three readers. Opened, asked what the
// editor asks, and saved (inside the private folder).
#include "DynamicSettings.h"
#include "FuzzSupport.h"
#include "User.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    const QString dir = kvfuzz::FreshDir();
    const QString name = QStringLiteral("Anna");
    const QString file = kv::TUser::UserFileName(name);
    for (const QString &f : {file + QStringLiteral(".usr"), file + QStringLiteral(".DTA"), QStringLiteral("0.grp")})
        kvfuzz::WriteInput(dir, f, data, size);

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    kv::TKeptStatistics::CheckStructure(bytes, true);
    kv::TKeptStatistics::CheckStructure(bytes, false);

    kv::TDynamicSettings policy;
    policy.SetFileSettings(QString(), -7);
    kv::TUserContext ctx;
    ctx.DataPath = dir;
    ctx.RootPath = dir;
    ctx.PolicySettings = &policy;
    ctx.LogError = [](int, const QString &) {};

    std::unique_ptr<kv::TUser> user;
    try {
        user = kv::TUser::CreateUser(ctx, name, -1, kv::TUser::LockShareRead, false);
    } catch (const kv::TUserError &) {
        return 0;
    }
    if (!user)
        return 0;
    for (const char *key : {"UserGroupID", "speedunit", "alternativeKeyboard", "KeyLevel", "bypass_chapter_lock"}) {
        const QString k = QString::fromLatin1(key);
        for (int mode = 0; mode <= 2; ++mode) {
            user->GetGSettingSS(k, mode);
            user->GetGSettingIn(k, mode);
            user->GetGSettingSi(k, mode);
            QStringList list;
            user->GetGSettingSL(k, list, mode);
        }
        user->isSettingLocked(k);
    }
    user->GetSpeedUnit();
    user->ConvertSpeedValue(123.4);
    user->getUserName();
    user->verifyPassword(QStringLiteral("secret"));
    user->AddKeyLevel(QStringLiteral("asdf"));
    user->StudiedKeys(1);
    user->NewKeys(1);
    user->getDiffKeys(2);
    user->updateToDatabase();
    return 0;
}
