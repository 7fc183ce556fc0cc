/*
 * Gives the settings calls the rest of the program uses and forwards each of them to one owned
 * TDynamicFile. SetFileSettings must come first, since it opens the file with the chosen mode.
 * Getters return the value and report the store's result code through an optional pointer.
 * LoadSetting and DestroySettings turn a raised TSettingsError into -1. SaveSettings writes only
 * when something changed.
 */
#include "DynamicSettings.h"

#include "Clock.h"

namespace kv {

namespace {

// 1 when the store had something to work on, else -1.
template <typename F>
int Attempt(F work)
{
    // Only TSettingsError is caught; any other exception passes on to the caller.
    try {
        work();
        return 1;
    } catch (const TSettingsError &) {
        return -1;
    }
}

// A null pointer means the caller does not want the result.
void Put(int *result, int r)
{
    if (result)
        *result = r;
}

}  // namespace

TDynamicSettings::TDynamicSettings() : DynamicFile(std::make_unique<TDynamicFile>()) {}

TDynamicSettings::~TDynamicSettings() = default;

int TDynamicSettings::SetFileSettings(const QString &fileName, int mode)
{
    // The name is kept even when the open fails.
    myname = fileName;
    return DynamicFile->Open(fileName, mode);
}

int TDynamicSettings::LoadSetting()
{
    return Attempt([this] { DynamicFile->LoadCache(); });
}

int TDynamicSettings::SaveSettings()
{
    // -1 when not open. An unchanged store answers 1 without touching the file. Otherwise the
    // answer is the flush's result.
    if (!DynamicFile->Opened())
        return -1;
    if (!DynamicFile->Dirty())
        return 1;
    return DynamicFile->Flush() ? 1 : -1;
}

int TDynamicSettings::DestroySettings()
{
    return Attempt([this] { DynamicFile->Clear(); });
}

QString TDynamicSettings::GetSettingSS(const QString &key, int *result)
{
    QString v;
    Put(result, DynamicFile->ReadValue(key, v));
    return v;
}

QString TDynamicSettings::GetSettingUnicode(const QString &key, int *result)
{
    QString v;
    Put(result, DynamicFile->ReadUnicode(key, v));
    return v;
}

int TDynamicSettings::GetSettingIn(const QString &key, int *result)
{
    int v = 0;
    Put(result, DynamicFile->ReadValue(key, v));
    return v;
}

qint64 TDynamicSettings::GetSettingI64(const QString &key, int *result)
{
    qint64 v = 0;
    Put(result, DynamicFile->ReadValue(key, v));
    return v;
}

bool TDynamicSettings::GetSettingBo(const QString &key, int *result)
{
    QString v;
    Put(result, DynamicFile->ReadValue(key, v));
    // The value is read as text, not as a number. Its first character decides: T, Y or 1 in any
    // case is true. So "yes" and "10" are true, while "2", "0" and a missing key are false.
    if (v.isEmpty())
        return false;
    const QChar c = v.at(0).toUpper();
    return c == u'T' || c == u'Y' || c == u'1';
}

float TDynamicSettings::GetSettingSi(const QString &key, int *result)
{
    float v = 0;
    Put(result, DynamicFile->ReadValue(key, v));
    return v;
}

int TDynamicSettings::GetSettingSL(const QString &key, QStringList &list)
{
    return DynamicFile->ReadValue(key, list);
}

int TDynamicSettings::GetSettingInA(const QString &key, std::span<int> values, int *taken)
{
    // The return is always the array's length; the count of items taken, or -1, goes to taken. For
    // a missing key, taken is 0 and the whole array is zeroed.
    Put(taken, DynamicFile->ReadArray(key, values));
    return int(values.size());
}

int TDynamicSettings::GetSettingBoA(const QString &key, std::span<bool> values, int *taken)
{
    Put(taken, DynamicFile->ReadArray(key, values));
    return int(values.size());
}

int TDynamicSettings::GetSettingSiA(const QString &key, std::span<float> values, int *taken)
{
    Put(taken, DynamicFile->ReadArray(key, values));
    return int(values.size());
}

int TDynamicSettings::SetSetting(const QString &key, const QString &value)
{
    return DynamicFile->WriteValue(key, value);
}

int TDynamicSettings::SetSettingUnicode(const QString &key, const QString &value)
{
    return DynamicFile->WriteUnicode(key, value);
}

int TDynamicSettings::SetSetting(const QString &key, int value)
{
    return DynamicFile->WriteValue(key, value);
}

int TDynamicSettings::SetSetting(const QString &key, qint64 value)
{
    return DynamicFile->WriteValue(key, value);
}

int TDynamicSettings::SetSetting(const QString &key, bool value)
{
    return DynamicFile->WriteValue(key, value);
}

int TDynamicSettings::SetSetting(const QString &key, float value)
{
    return DynamicFile->WriteValue(key, value);
}

int TDynamicSettings::SetSetting(const QString &key, const QStringList &value)
{
    return DynamicFile->WriteValue(key, value);
}

int TDynamicSettings::SetSettingInA(const QString &key, std::span<const int> values)
{
    return DynamicFile->WriteArray(key, values);
}

int TDynamicSettings::SetSettingBoA(const QString &key, std::span<const bool> values)
{
    return DynamicFile->WriteArray(key, values);
}

int TDynamicSettings::SetSettingSiA(const QString &key, std::span<const float> values)
{
    return DynamicFile->WriteArray(key, values);
}

QString TDynamicSettings::AddRandomSignature(int maxLength)
{
    static const QString chars = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    IRandom &rnd = Random();
    // A maxLength below 1 is treated as 1, so the draw always has a bound of at least 1.
    const int length = 1 + rnd.Next(std::max(1, maxLength));
    QString sig;
    for (int i = 0; i < length; ++i)
        sig.append(chars.at(rnd.Next(int(chars.size()))));
    // If the new signature equals the stored one, one more character is added, so the new
    // signature is longer and differs from it.
    if (sig == GetSettingSS(QStringLiteral("Signature")))
        sig.append(chars.at(rnd.Next(int(chars.size()))));
    // The result of SetSetting is not checked. The signature is returned even when it was not
    // stored.
    SetSetting(QStringLiteral("Signature"), sig);
    return sig;
}

}  // namespace kv
