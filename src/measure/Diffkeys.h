#pragma once
// Difficult keys: per-key sample and error counts with a sliding weighting that favours recent
// practice, the difficulty index of each key, the ranking of the most difficult keys and the
// review indexes shown by the lesson views.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <set>

namespace kv {

// The nine counters of one key.
struct TKeyCounters {
    int TotalHits = 0;
    int SampleHits = 0;
    int ErrorHits = 0;
    int LastSampleHits = 0;
    int OrigTotalHits = 0;
    int OrigSampleHits = 0;
    int OrigErrorHits = 0;
    int TmSampleHits = 0;
    int TmErrorHits = 0;
};

struct TGaugeColour {
    int r, g, b;
    bool operator==(const TGaugeColour &) const = default;
};

class TDifficultKeys {
public:
    // One ranking entry: a key and its index.
    struct Ranked {
        QChar ch;
        double index;
    };

    // Bytes of one key set in the statistics file: three arrays of 223 16-bit values.
    static constexpr int kKeySetBytes = 3 * 223 * 2;
    static constexpr int MedRangeLimit = 33;
    static constexpr int HighRangeLimit = 66;

    explicit TDifficultKeys(int combLimit = 8);

    void Clear();
    // One sample for the key, and one error when hasError. A character with a code-page byte
    // 33..255 counts under that byte; any other character from 256 up in the dictionary.
    void AddErrorInfo(QChar ch, bool hasError);
    void CombineInfo();

    double GetIndex(QChar ch) const;
    // Ranking positions from 1; a null character and index 0 past the end.
    QChar Chars(int i) const;
    double Indexes(int i) const;
    int LastSample(int i) const;
    int RankedCount() const;

    // The amount most difficult keys; mode 0 all, 1 keys equal to their lower-case form,
    // 2 keys equal to their upper-case form.
    QString GetDifficultKeys(int amount, int mode) const;
    QString GetDifficultLowerKeys(int amount) const { return GetDifficultKeys(amount, 1); }
    QString GetDifficultUpperKeys(int amount) const { return GetDifficultKeys(amount, 2); }
    // The same in code-page bytes (keys without one are left out).
    QByteArray GetDifficultKeysCP(int amount, int mode) const;
    QByteArray GetDifficultLowerKeysCP(int amount) const { return GetDifficultKeysCP(amount, 1); }
    QByteArray GetDifficultUpperKeysCP(int amount) const { return GetDifficultKeysCP(amount, 2); }
    QString GetUnicodeDifficultKeys(int amount) const;
    // Average index of the 50 most difficult single-byte keys; 0 without any.
    double GradeValue() const;

    // Restricts the rankings; an empty text lifts the restriction.
    void SetLimitedChars(const QString &chars);
    QString LimitedChars() const;
    bool UseLimitedChars() const { return m_useLimited; }
    static QString DefaultLimitedChars();

    // The key-set block of the statistics file (combines first).
    QByteArray Save();
    // Takes exactly kKeySetBytes bytes.
    void Load(QByteArrayView block);
    // The dictionary text; false (and no change) for an empty text.
    bool LoadUnicode(const QString &text);
    QString SaveUnicode() const;

    int CombLimit() const { return m_combLimit; }
    // Counters of a key (a copy; zero when never seen).
    TKeyCounters Counters(QChar ch) const;
    void SetCounters(QChar ch, const TKeyCounters &c);
    const std::map<char16_t, TKeyCounters> &Dictionary() const { return m_unicode; }

    static TGaugeColour GaugeColour(double index);

private:
    // Array slot of a character (33..255), or -1 for the dictionary or nothing.
    static int Slot(QChar ch);
    TKeyCounters *Find(QChar ch);
    const TKeyCounters *Find(QChar ch) const;
    bool InLimited(QChar ch) const;
    static double IndexOf(const TKeyCounters &c, bool dictionary);
    void Combine(TKeyCounters &c, bool dictionary) const;
    void Stale() { m_rankValid = false; }
    const QList<Ranked> &Merged() const;
    const QList<Ranked> &SingleByte() const;

    std::array<TKeyCounters, 256> m_keys{};
    std::map<char16_t, TKeyCounters> m_unicode;
    std::set<char16_t> m_limited;
    bool m_useLimited = true;
    int m_combLimit;

    mutable bool m_rankValid = false;
    mutable QList<Ranked> m_merged;
    mutable QList<Ranked> m_single;
};

// The review indexes of the lesson views.
struct TReviewIndexes {
    int KeyIndex = 0;
    int CapitalIndex = 0;
    int CompositeIndex = 0;
    int DifficultyIndex = 0;
};
// From the active key set (none: all 0); screenshot fixes the composite index at 72.
TReviewIndexes ReviewIndexes(const TDifficultKeys *keys, bool screenshot = false);

}  // namespace kv
