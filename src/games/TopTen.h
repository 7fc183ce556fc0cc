#pragma once
// One game's top-ten list and its file: entries of 268 bytes, best first, no header.
//   0  int32  name length in UTF-16 units (written as 128; read clamped to 0..128)
//   4  256    name, 128 UTF-16LE units, NUL padded (the name ends at its first NUL)
// 260  int32  score
// 264  int32  date, whole days since 30 December 1899
// Readers take a shared lock, writers hold the exclusive lock from reading the list to the end
// of the atomic write, so two players finishing together both keep their entry.
#include "FileLock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kv {

struct TtopTable {
    QString Name;
    qint32 Score = 0;
    double Date = 0;  // day count since 30 December 1899
};

class TtopTen {
public:
    static constexpr int kEntryBytes = 268;
    static constexpr int kMaxEntries = 100;
    static constexpr int kNameUnits = 128;
    // Lock flags of LockHandler.
    static constexpr int kReadFlag = -2;       // read, others may read
    static constexpr int kExclusiveFlag = -1;  // read and write, nobody else

    // dataFolder: where the lists live (the program's data folder).
    explicit TtopTen(const QString &dataFolder = QString());

    QString Name = QStringLiteral("TOPTEN");
    int MaxRecords = 10;
    std::array<TtopTable, kMaxEntries> TopTableList;  // index 0 is place 1

    // Waits between lock tries: by default an event loop that keeps user input back.
    std::function<void(int ms)> Wait;
    // Asked when the lock stays refused: true tries again. Default: a Yes/No question, never
    // asked while QuestionsAllowed answers false (a forced exit).
    std::function<bool()> AskRetry;
    std::function<bool()> QuestionsAllowed;

    // Status of an open: 1 done, -1 the file is missing, -2 the lock was refused to the end,
    // -7 the file could not be read.
    int LoadTop10List(const QString &fileName);
    // Writes MaxRecords entries (itemsToSave > 0 sets it). Refuses (-3) to write a list that
    // does not stand for the file: after a failed load other than a missing file.
    int SaveTop10List(int itemsToSave);
    // The place of the new entry (1..MaxRecords) or 0.
    int addToTop10List(qint32 score, const QString &name);
    int GetTop10Status(qint32 score) const;
    // "name;score;date" lines; a name holding ";" becomes "the Winner" in the list itself.
    QStringList GetTop10List(int itemsToReturn);
    void SetName(int index, const QString &name);
    // Opens fileName's lock with the sharing of flag, retrying while another holder refuses it.
    int LockHandler(ShareLock &lock, const QString &fileName, int flag);

    // The confirm step: under the exclusive lock reloads the list (the defaults when the file
    // is missing), adds the score, names the entry and writes when it entered the top ten.
    struct Confirmed {
        int place = 0;
        bool written = false;
        int status = 1;  // of the open; the list is left as read when not 1
    };
    Confirmed ConfirmScore(const QString &fileName, qint32 score, const QString &playerName);

    // The file path of a list ("Bubbles" -> "<data>/Bubbles.kvtopten", found without regard to case).
    QString FilePathOf(const QString &fileName) const;
    bool LoadedFromFile() const { return m_state == State::Read || m_state == State::Missing; }

    // Every entry to its defaults (the product's name, 930 .. 300, then 278 .. 100; now).
    void ResetDefaults();
    // The bytes of entries 1..count.
    QByteArray Encode(int count) const;
    // Reads bytes into a fresh list: MaxRecords is the file's entry count, kept in 10..100.
    void Decode(const QByteArray &bytes);
    // A name cut to 128 units, never inside a surrogate pair.
    static QString CutName(const QString &name);

private:
    enum class State { Fresh, Read, Missing, Failed };
    // Reads the file named Name while a lock is held: 1, -1 missing or -7.
    int ReadLocked();
    int WriteLocked();
    QString m_dataFolder;
    State m_state = State::Fresh;
};

}  // namespace kv
