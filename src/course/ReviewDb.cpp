/*
 * Turns a review database into its two fixed-record files and back. PutInt16 and GetInt16 hold the
 * 16-bit little-endian byte layout, HeaderBytes and DataBytes lay out whole files in memory, and
 * Fits checks the groups before WriteReviewDatabase touches any file. WriteReviewDatabase writes
 * the data first and the header last, undoing the data write if the header fails.
 * DecodeReviewDatabase does every check on read, ReadReviewDatabase only loads the bytes for it,
 * and ReviewGroupWords and ReviewDumpTsv read the decoded result.
 */
#include "ReviewDb.h"

#include "AtomicFile.h"
#include "CodePage.h"
#include "StrUtils.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kv {

namespace {

void PutInt16(QByteArray &out, int value)
{
    // Keeps only the low 16 bits: -1 becomes 0xFFFF and is written as the bytes FF FF, low byte
    // first.
    const quint16 v = quint16(qint16(value));
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

int GetInt16(const char *p)
{
    // Sign-extends, so the bytes FF FF read back as -1 and 01 80 as -32767.
    return qint16(quint16(quint8(p[0])) | quint16(quint8(p[1])) << 8);
}

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    // C0 controls, DEL and the C1 range 0x80–0x9F.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

}  // namespace

QByteArray TReviewDatabase::HeaderBytes() const
{
    QByteArray out;
    out.reserve(qsizetype(groups.size()) * kReviewHeaderRecord);
    for (const TReviewGroup &g : groups) {
        // The key goes through qint16, so a code above 0x7FFF is stored as its negative bit
        // pattern; the decoder turns it back into a char16_t through quint16.
        PutInt16(out, qint16(g.key));
        PutInt16(out, g.level);
        PutInt16(out, g.kind);
        PutInt16(out, g.first);
        PutInt16(out, g.count);
    }
    return out;
}

QByteArray TReviewDatabase::DataBytes() const
{
    // Zero-filled, so bytes after a short word stay zero; word i starts at byte i * 25, word 3 at
    // byte 75.
    QByteArray out(words.size() * kReviewDataRecord, '\0');
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The encoded length, not the number of characters, is cut to 24 bytes, and that length
        // goes in the record's first byte.
        const QByteArray bytes = EncodeCodePage(words[i]).left(kReviewWordMax);
        char *rec = out.data() + i * kReviewDataRecord;
        rec[0] = char(bytes.size());
        std::copy(bytes.begin(), bytes.end(), rec + 1);
    }
    return out;
}

bool TReviewDatabase::Fits(QString *error) const
{
    for (size_t i = 0; i < groups.size(); ++i) {
        const TReviewGroup &g = groups[i];
        QString why;
        // first and count are both capped at 32767. A group with count 0 passes here.
        if (g.first < 0 || g.first > kReviewMaxFirst)
            why = QStringLiteral("first word %1 does not fit 16 bits").arg(g.first);
        else if (g.count < 0 || g.count > kReviewMaxFirst)
            why = QStringLiteral("word count %1 does not fit 16 bits").arg(g.count);
        else if (qsizetype(g.first) + g.count > words.size())
            why = QStringLiteral("words %1..%2 lie beyond the %3 words").arg(g.first).arg(g.first + g.count - 1).arg(words.size());
        else if (g.level < -32768 || g.level > 32767 || g.kind < -32768 || g.kind > 32767)
            why = QStringLiteral("level or kind does not fit 16 bits");
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("group %1: ").arg(i + 1) + why;
            return false;
        }
    }
    return true;
}

bool WriteReviewDatabase(const QString &headerPath, const QString &dataPath, const TReviewDatabase &db, QString *error)
{
    QString why;
    // Checked before anything is written, so a database that does not fit leaves both files
    // untouched.
    if (!db.Fits(&why)) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(headerPath, why);
        return false;
    }
    // Both files are made in memory first: nothing is touched unless both are ready.
    const QByteArray header = db.HeaderBytes();
    const QByteArray data = db.DataBytes();
    // The old words are kept so that a failed header commit can bring them back.
    const bool hadData = QFileInfo(dataPath).isFile();
    QByteArray oldData;
    if (hadData) {
        QFile f(dataPath);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(dataPath, f.errorString());
            return false;
        }
        oldData = f.readAll();
    }
    if (!AtomicWriter::WriteFile(dataPath, data, error))
        return false;
    QString headerError;
    if (AtomicWriter::WriteFile(headerPath, header, &headerError))
        return true;
    bool restored = false;
    if (hadData)
        restored = AtomicWriter::WriteFile(dataPath, oldData);
    else
        restored = QFile::remove(dataPath);
    // If the data cannot be put back, the header goes as well, so no header is left pointing at
    // the wrong words.
    if (!restored && QFileInfo::exists(headerPath))
        QFile::remove(headerPath);
    if (error)
        *error = headerError;
    return false;
}

TReviewDatabase DecodeReviewDatabase(const QByteArray &header, const QByteArray &data, QStringList *faults)
{
    TReviewDatabase db;
    auto fault = [&](const QString &text) {
        if (faults)
            faults->append(text);
    };
    // Only whole 25-byte records count; 60 bytes give 2 words and a fault for 10 leftover bytes.
    const qsizetype wordCount = data.size() / kReviewDataRecord;
    if (data.size() % kReviewDataRecord != 0)
        fault(QStringLiteral("data: %1 bytes of a partial record at the end").arg(data.size() % kReviewDataRecord));
    db.words.reserve(wordCount);
    for (qsizetype i = 0; i < wordCount; ++i) {
        const char *rec = data.constData() + i * kReviewDataRecord;
        const int length = quint8(rec[0]);
        if (length > kReviewWordMax) {
            fault(QStringLiteral("data record %1: length %2 is over %3").arg(i).arg(length).arg(kReviewWordMax));
            // A refused record still takes its slot, so each group's first index keeps pointing at
            // the same record.
            db.words.append(QString());
            continue;
        }
        QString word = DecodeCodePage(QByteArrayView(rec + 1, length));
        if (std::any_of(word.cbegin(), word.cend(), IsControl)) {
            fault(QStringLiteral("data record %1: control characters").arg(i));
            word.clear();
        }
        db.words.append(word);
    }
    const qsizetype groupCount = header.size() / kReviewHeaderRecord;
    if (header.size() % kReviewHeaderRecord != 0)
        fault(QStringLiteral("header: %1 bytes of a partial record at the end").arg(header.size() % kReviewHeaderRecord));
    db.groups.reserve(size_t(groupCount));
    for (qsizetype i = 0; i < groupCount; ++i) {
        const char *rec = header.constData() + i * kReviewHeaderRecord;
        TReviewGroup g;
        g.key = char16_t(quint16(GetInt16(rec)));
        g.level = GetInt16(rec + 2);
        g.kind = GetInt16(rec + 4);
        g.first = GetInt16(rec + 6);
        g.count = GetInt16(rec + 8);
        QString why;
        // Unlike Fits, a count of 0 is refused here, and the level must lie in 0..99.
        if (g.first < 0 || g.count <= 0 || qsizetype(g.first) + g.count > wordCount)
            why = QStringLiteral("words %1, count %2 lie outside the %3 words").arg(g.first).arg(g.count).arg(wordCount);
        else if (g.level < 0 || g.level > 99)
            why = QStringLiteral("key level %1").arg(g.level);
        else if (IsControl(QChar(g.key)) || QChar(g.key).isSurrogate())
            why = QStringLiteral("key code %1").arg(int(g.key));
        if (!why.isEmpty()) {
            fault(QStringLiteral("header record %1: ").arg(i) + why);
            // A refused group is left out, so its index in the fault text is its record number in
            // the file, not its position in db.groups.
            continue;
        }
        db.groups.push_back(g);
    }
    return db;
}

bool ReadReviewDatabase(const QString &headerPath, const QString &dataPath, TReviewDatabase *db, QStringList *faults,
                        QString *error)
{
    QByteArray bytes[2];
    const QString paths[2] = {headerPath, dataPath};
    for (int i = 0; i < 2; ++i) {
        QFile f(paths[i]);
        // The isFile test runs first, so a directory at the path fails here instead of being
        // opened.
        if (!QFileInfo(paths[i]).isFile() || !f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2")
                             .arg(paths[i], QFileInfo::exists(paths[i]) ? f.errorString() : QStringLiteral("no such file"));
            return false;
        }
        bytes[i] = f.readAll();
    }
    *db = DecodeReviewDatabase(bytes[0], bytes[1], faults);
    return true;
}

QStringList ReviewGroupWords(const TReviewDatabase &db, const TReviewGroup &group)
{
    QStringList out;
    // A group outside the words gives an empty list instead of indexing past the end.
    if (group.first < 0 || group.count <= 0 || qsizetype(group.first) + group.count > db.words.size())
        return out;
    for (int i = group.first; i < group.first + group.count; ++i)
        if (!db.words[i].isEmpty())
            out.append(db.words[i]);
    return out;
}

QString ReviewDumpTsv(const TReviewDatabase &db)
{
    QString out;
    for (size_t i = 0; i < db.groups.size(); ++i) {
        const TReviewGroup &g = db.groups[i];
        const QChar key(g.key);
        // Tab and backslash are written as \t and \\, so the key never splits or muddles a TSV
        // column.
        const QString shown = key == u'\t' || key == u'\\' ? QStringLiteral("\\") + (key == u'\t' ? u't' : u'\\') : QString(key);
        out += QString::number(i) + u'\t' + shown + u'\t' + QString::number(int(g.key)) + u'\t' +
               QString::number(g.level) + u'\t' + QString::number(g.kind) + u'\t' + QString::number(g.first) + u'\t' +
               QString::number(g.count) + u'\t' + ToCommaText(ReviewGroupWords(db, g)) + u'\n';
    }
    return out;
}

}  // namespace kv
