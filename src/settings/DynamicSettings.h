#pragma once
// The typed settings object the rest of the program uses: get and set values under keys of
// one settings file. User profiles and group settings derive from it.
#include "DynamicFile.h"

#include <memory>

namespace kv {

class TDynamicSettings {
public:
    TDynamicSettings();
    virtual ~TDynamicSettings();
    TDynamicSettings(const TDynamicSettings &) = delete;
    TDynamicSettings &operator=(const TDynamicSettings &) = delete;

    std::unique_ptr<TDynamicFile> DynamicFile;
    QString myname;  // the file name last attached

    // The open result: 1, or 255.
    int SetFileSettings(const QString &fileName, int mode);
    // 1, or -1 when the file cannot be read.
    int LoadSetting();
    // -1 without a file; 1 when nothing changed or the changes were written; -1 when
    // writing failed (the changes stay pending).
    int SaveSettings();
    // Empties the store: 1, or -1.
    int DestroySettings();

    // Reads answer the missing form of the value on any failure; *result gets the store's
    // code (1 found, 0 missing, 255 failure) when asked for.
    QString GetSettingSS(const QString &key, int *result = nullptr);
    QString GetSettingUnicode(const QString &key, int *result = nullptr);
    int GetSettingIn(const QString &key, int *result = nullptr);
    qint64 GetSettingI64(const QString &key, int *result = nullptr);
    // True when the text begins with "T", "Y" or "1" in any case.
    bool GetSettingBo(const QString &key, int *result = nullptr);
    float GetSettingSi(const QString &key, int *result = nullptr);
    // Fills the caller's list; answers the store's code.
    int GetSettingSL(const QString &key, QStringList &list);
    // Arrays answer their size (highest index + 1); *taken gets the store's count.
    int GetSettingInA(const QString &key, std::span<int> values, int *taken = nullptr);
    int GetSettingBoA(const QString &key, std::span<bool> values, int *taken = nullptr);
    int GetSettingSiA(const QString &key, std::span<float> values, int *taken = nullptr);

    // 1 done, 255 failure; an empty text or list removes the key.
    int SetSetting(const QString &key, const QString &value);
    int SetSetting(const QString &key, const char *value) { return SetSetting(key, QString::fromUtf8(value)); }
    int SetSettingUnicode(const QString &key, const QString &value);
    int SetSetting(const QString &key, int value);
    int SetSetting(const QString &key, qint64 value);
    int SetSetting(const QString &key, bool value);
    int SetSetting(const QString &key, float value);
    int SetSetting(const QString &key, double value) { return SetSetting(key, float(value)); }
    int SetSetting(const QString &key, const QStringList &value);
    int SetSettingInA(const QString &key, std::span<const int> values);
    int SetSettingBoA(const QString &key, std::span<const bool> values);
    int SetSettingSiA(const QString &key, std::span<const float> values);

    // A random text of 1 to maxLength characters (one longer when it equals the stored
    // "Signature"), stored as "Signature" and returned.
    QString AddRandomSignature(int maxLength);

    int Migrate(QIODevice &stream, qint64 position) { return DynamicFile->Migrate(stream, position); }
    void SetCached(bool cached) { DynamicFile->SetCached(cached); }
    QByteArray GetStream() const { return DynamicFile->GetStream(); }
};

}  // namespace kv
