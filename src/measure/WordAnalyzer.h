#pragma once
// Word statistics: the word being typed (TWord), which the analyzer extends key by key, and
// a ring store of up to 2000 words with their recent problem values (TWordList), which the
// user statistics own.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kv {

class TDifficultKeys;

class TWordList {
public:
    static constexpr int kSlots = 2000;
    static constexpr int kRecordBytes = 282;

    struct Slot {
        qint16 flags = 0;
        QByteArray word;  // code-page bytes, at most 255; empty: unused, "-": retired
        qint16 ringPos = 1;
        qint16 usage = 0;
        std::array<qint16, 10> ring{};
    };

    TWordList() { Clear(); }
    void Clear();

    // Writes the word into the next slot of the ring; answers the slot (1..2000).
    int Add(const QByteArray &word, int difficulty, int source);
    int AddOrUpdate(const QByteArray &word, int difficulty, bool forced, int source);
    // Weighted problem value of the 7 newest ring values, 0..100.
    int GetProblemPercentage(int slot) const;

    // The word records in the statistics file; key: the file's path (scrambles the words).
    QByteArray Save(const QString &path, int limit) const;
    // Answers the bytes taken.
    qsizetype LoadV11(QByteArrayView data, const QString &path);
    qsizetype LoadV10(QByteArrayView data);

    // Words of a list file (one per line); false when the file is not read.
    bool LoadWordFile(const QString &wordFile, int dif);

    int Count() const;  // used slots
    const Slot &At(int slot) const { return m_slots[slot - 1]; }
    int Int_Counter = 0;
    int WentOverRing = 0;
    bool dirty = false;

    // Scrambling of one word with a key (both code-page bytes), and its inverse.
    static QByteArray Scramble(const QByteArray &word, const QByteArray &key);
    static QByteArray Unscramble(const QByteArray &hex, const QByteArray &key);
    // The last 12 characters of the path in Windows form.
    static QByteArray PathKey(const QString &path);

private:
    static Slot ReadRecord(const char *p);
    static void WriteRecord(char *p, const Slot &s, const QByteArray &word);
    std::vector<Slot> m_slots;
};

class TWord {
public:
    QString Str_Word;  // the word typed so far
    int BackSpacing = 0;
    int RhythmProblemIndex = 0;
    int BackspaceProblemIndex = 0;
    int AccuracyProblemIndex = 0;
    bool gForcedAdd = false;
    bool AutoFill = false;
    std::function<void(const QString &)> AutoFillCallBackProc;

    // Where a key typed after backspaces is recorded as an error; none: not recorded.
    std::function<TDifficultKeys *()> Keys;

    void AddChar(QChar ch);
    void DelChar();
    void clear();
    QString GetCurrentWord() const { return Str_Word; }
    void SetCurrentWord(const QString &word) { Str_Word = word; }
    void SetupAutoFill(std::function<void(const QString &)> callBack)
    {
        AutoFillCallBackProc = std::move(callBack);
        AutoFill = bool(AutoFillCallBackProc);
    }
};

}  // namespace kv
