#pragma once
// A named-value settings file ("name=value" per line) read once into memory and written back
// as a whole. The open mode fixes the access and what other openers may do (see docs/settings.md).
#include "FileLock.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <stdexcept>

namespace kv {

// Raised inside a store when it has nothing to read from.
class TSettingsError : public std::runtime_error {
public:
    explicit TSettingsError(const QString &message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// Result codes of the store.
enum : int { kDynOk = 1, kDynMissing = 0, kDynFail = 255, kDynClosed = 2 };

class TDynamicFile {
public:
    TDynamicFile() = default;
    ~TDynamicFile();
    TDynamicFile(const TDynamicFile &) = delete;
    TDynamicFile &operator=(const TDynamicFile &) = delete;

    bool readonly = false;  // changes stay in memory
    int Status = 2;         // 1 open, 2 closed or failed
    bool httpmode = false;  // content held in memory only, from no local file

    // 1, or 255 when the file cannot be opened with the mode's access and sharing. An open
    // store is closed first; when its changes cannot be written it stays open and this fails.
    int Open(const QString &fileName, int mode);
    // Flushes and releases the file: 2. When the flush fails: -1, and the store stays open
    // with its changes, so nothing is lost silently.
    int Close();
    // Writes the lines back when the store may write and has changes. False only when a
    // write was attempted and failed; the store then stays changed.
    bool Flush();
    // Reads all lines once. Raises TSettingsError without a file or after the stream was
    // released (mode -4).
    void LoadCache();

    // 1 found, 0 missing (value set to its missing form), 255 failure.
    int ReadValue(const QString &name, QString &value);
    int ReadUnicode(const QString &name, QString &value);
    int ReadValue(const QString &name, int &value);  // unreadable: 255, value untouched
    int ReadValue(const QString &name, qint64 &value);
    int ReadValue(const QString &name, bool &value);  // an integer, true when not 0
    int ReadValue(const QString &name, float &value);
    int ReadValue(const QString &name, QStringList &value);

    // 1 done, 255 failure. An empty value removes the name.
    int WriteValue(const QString &name, const QString &value);
    int WriteValue(const QString &name, const char *value) { return WriteValue(name, QString::fromUtf8(value)); }
    int WriteUnicode(const QString &name, const QString &value);
    int WriteValue(const QString &name, int value);
    int WriteValue(const QString &name, qint64 value);
    int WriteValue(const QString &name, bool value);
    int WriteValue(const QString &name, float value);
    int WriteValue(const QString &name, const QStringList &value);

    // Number of items taken (at most the array's size; the rest become 0), 0 when missing,
    // -1 on a failure (the array is then left as it was).
    int ReadArray(const QString &name, std::span<int> values);
    int ReadArray(const QString &name, std::span<bool> values);
    int ReadArray(const QString &name, std::span<float> values);
    int WriteArray(const QString &name, std::span<const int> values);
    int WriteArray(const QString &name, std::span<const bool> values);
    int WriteArray(const QString &name, std::span<const float> values);

    // Removes every line of these names (any case) in one pass; answers the lines removed,
    // -1 on a failure.
    int RemoveValues(const QStringList &names);
    // Names of all lines (empty for a line without "="); nothing on a failure.
    std::optional<QStringList> GetAllValueNames();
    // All lines as name "=" value; a line without "=" as it stands.
    std::optional<QStringList> GetAllValues();
    // Loads and empties the store (raises like LoadCache).
    void Clear();
    // The store's content becomes a memory copy of stream from position on; the section
    // marker lines of imported course data are dropped. 1, or 255 when the stream fails.
    int Migrate(QIODevice &stream, qint64 position);
    void SetCached(bool cached) { FCached = cached; }
    // The bytes behind the store now (the file, or the memory copy); empty without one.
    QByteArray GetStream() const;

    bool Cached() const { return FCached; }
    bool Dirty() const { return FDirty; }
    bool Opened() const { return FOpened; }
    bool ReadToMemoryOnly() const { return FReadToMemoryOnly; }
    bool HasStream() const { return m_hasStream; }
    QString FileName() const { return m_path; }
    QString LastError() const { return m_lastError; }
    // The cached lines (loaded on demand; empty on a failure).
    QStringList Lines();

    // Shared value forms, also used by the facade.
    static QString FormatReal(float v);
    static float ParseReal(QStringView text, bool *ok = nullptr);
    static QString ToUnicodeForm(const QString &text);
    static QString FromUnicodeForm(const QString &stored);
private:
    // LoadCache without raising: false, with the reason in LastError().
    bool TryLoadCache();
    int IndexOfName(const QString &name) const;
    // The value of name, loading first; nullopt when missing. Raises like LoadCache.
    std::optional<QString> Lookup(const QString &name);
    int Store(const QString &name, const QString &value);
    void MarkChanged();
    void ReleaseStream();

    QStringList FCache;
    // First line of each name, case-folded; rebuilt after lines were removed or replaced.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexValid = false;
    bool FCached = false;
    bool FDirty = false;
    bool FOpened = false;
    bool FReadToMemoryOnly = false;

    // The stream: a local file held with its sharing lock, or bytes in memory.
    bool m_hasStream = false;
    bool m_inMemory = false;
    QString m_path;
    ShareLock m_lock;
    QByteArray m_memory;
    TextEncoding m_encoding = TextEncoding::CodePage;
    bool m_hadBom = false;
    QString m_lastError;
};

}  // namespace kv
