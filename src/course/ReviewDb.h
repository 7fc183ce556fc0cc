#pragma once
// The review database of a course: a header file (".hdr") of word groups indexed by key and
// a data file (".wzd") of words. See docs/review-database.md.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

inline constexpr int kReviewHeaderRecord = 10;  // five 16-bit little-endian integers
inline constexpr int kReviewDataRecord = 25;    // length byte and up to 24 code-page bytes
inline constexpr int kReviewWordMax = 24;
// Older readers take this many header records; whatever lies beyond is lost to them.
inline constexpr int kReviewOldReaderLimit = 2999;
// The first-word index is a signed 16-bit number.
inline constexpr int kReviewMaxFirst = 32767;

enum TReviewKind : int { kReviewWords = 1, kReviewSentences = 2 };

struct TReviewGroup {
    char16_t key = 0;  // UTF-16 unit, lower case
    int level = 0;     // key level of the exercise, at most 99
    int kind = kReviewWords;
    int first = 0;  // first word record, from 0
    int count = 0;
    bool operator==(const TReviewGroup &) const = default;
};

struct TReviewDatabase {
    std::vector<TReviewGroup> groups;
    // Word records in file order. A record the reader refused reads as an empty word.
    QStringList words;

    QByteArray HeaderBytes() const;
    // Words that do not fit a record are cut to 24 bytes; the builder never makes such words.
    QByteArray DataBytes() const;
    // Whether every group fits the 16-bit fields and lies inside the data.
    bool Fits(QString *error = nullptr) const;
};

// Writes both files whole through the atomic writer, the data before the header. On any
// failure both old files stay (should the old data not come back after a failed header
// commit, the old header goes too, so no header ever indexes another build's words).
bool WriteReviewDatabase(const QString &headerPath, const QString &dataPath, const TReviewDatabase &db,
                         QString *error = nullptr);

// Reads both files. Every whole record is taken; partial records, groups outside the data
// file or with impossible fields, and words that are over-long or hold control characters
// are refused and described in *faults (refused words read as empty). False with *error when
// a file cannot be read.
bool ReadReviewDatabase(const QString &headerPath, const QString &dataPath, TReviewDatabase *db,
                        QStringList *faults, QString *error = nullptr);

// Decodes the two files' bytes (the reader's checks, without the files).
TReviewDatabase DecodeReviewDatabase(const QByteArray &header, const QByteArray &data, QStringList *faults);

// A group's usable words: inside the data, not empty.
QStringList ReviewGroupWords(const TReviewDatabase &db, const TReviewGroup &group);

// One TSV line per group: n, key, code, level, kind, first, count, words (comma text).
QString ReviewDumpTsv(const TReviewDatabase &db);

}  // namespace kv
