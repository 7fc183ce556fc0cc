#pragma once
// The shared readers and writers of text files and fixed-layout record files. Every operation
// answers a status code instead of raising; callers look the code up when they report.
//
// Status codes: 1 open / last operation succeeded, 0 end of data, 2 closed, -1 not found (or no
// stream), -2 open by handle failed (also: refused by another holder's sharing), -3 already open,
// -5 short write (sticky), -6 close failed, -7 read failed.
#include "FileLock.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

namespace kv {

// The one-byte key of crypted files; line ends stay plain.
inline constexpr unsigned char kCryptKey = 0x5D;

// Encoding of lines appended one by one. A code-page file switches to UTF-8 when a line holds a
// character the code page lacks and nothing but ASCII was written so far, so no character is
// lost; a mark is written only when the file is still empty.
struct LineEncoder {
    TextEncoding encoding = TextEncoding::CodePage;
    bool asciiSoFar = true;
    QByteArray Encode(QStringView text, bool atFileStart);
};

class TFile {
public:
    using PolicyLookup = std::function<QString(const QString &key)>;

    TFile() = default;
    virtual ~TFile();
    TFile(const TFile &) = delete;
    TFile &operator=(const TFile &) = delete;

    // 2 on success, -6 when closing failed; a file that is not open is left alone.
    virtual int Close();
    bool IsOpen() const { return FileHandle >= 0; }

    // Records per file: 0 for a record length of 0 or less.
    qint64 CalcRecCount(qint64 recLength) const;
    bool CheckFileSize(qint64 recLength) const;

    // Base names (up to the first ".") of the ordinary files matching "folder/pattern",
    // sorted without regard to case. Backslashes count as folder separators.
    static QStringList FileNamesListNoUpper(const QString &patternWithFolder);
    // The same in lower case, with the first letter and the letter after the first blank made
    // upper case when it is an a-z letter listed in text 13.
    static QStringList FileNamesList(const QString &patternWithFolder);
    // The policy store's text under the pattern, cut at ","; else FileNamesList(folder + pattern).
    static QStringList FileNamesListHTTP(const QString &pattern, const QString &folder,
                                         const PolicyLookup &policy);
    static QStringList FileNamesListHTTP(const QString &pattern, const QString &folder);
    static void SetPolicyLookup(PolicyLookup lookup);
    // False when any matching ordinary file could not be deleted.
    static bool DeleteFiles(const QString &patternWithFolder);

    QString VDurationList;
    bool VCrypted = false;
    QString VName;
    QString VVersion;
    int VStatus = 0;
    QString VLanguage;
    QString VLongDesc;
    QString VDescription;
    QString VAuthor;
    bool VHeader = false;
    qint64 FileLength = 0;

protected:
    void ResetHeaderFields();

    struct TextStart {
        TextEncoding encoding = TextEncoding::CodePage;
        int bomLength = 0;
        bool named = false;    // by an "$encode" line
        qint64 headerEnd = 0;  // the first byte after the header
    };
    // Settles the encoding of a text file (a mark wins, then "$encode", then the UTF-8 guess over
    // the text as decrypted) and reads the header's kept keys in it.
    // utf16ByName: whether "$encode=utf16" names UTF-16 (streams); text files keep the detected
    // encoding for it and take UTF-16 only from "unicode".
    TextStart ReadTextStart(QByteArrayView data, bool keepLanguage, bool keepDurationList,
                            bool utf16ByName = true);
    // Header lines from pos: applies the kept keys, sets VCrypted and the crypting's start,
    // answers the "$encode" value and leaves pos at the first line after the header.
    QString ReadHeader(QByteArrayView data, qint64 &pos, TextEncoding enc, bool keepLanguage,
                       bool keepDurationList);

    // Raw access for the record layer: bytes read (fewer at the end), or -1 on a failure.
    virtual qint64 RawRead(char *dst, qint64 n);
    virtual qint64 RawWrite(const char *src, qint64 n);
    virtual qint64 BytesLeft() const;

    // Reads act only while the status is 1; a short read sets 0, a failed one -7.
    bool ReadExact(char *dst, qint64 n, qint64 *got = nullptr);
    // Writes act while the status is 1 or 0; a short write sets -5, which sticks.
    int WriteExact(QByteArrayView bytes);

    int ReadRecInteger(int &value);
    int ReadRecLongInt(qint32 &value);
    int ReadRecIntArray(std::span<qint16> items);
    int ReadRecWIntArray(std::span<qint32> items);
    int ReadRecBoolArray(std::span<bool> items);
    int ReadRecString(QString &text, int capacity = 255);
    int ReadRecString25(QString &text);
    int ReadRecAnsiString(QString &text, qint64 byteLength);
    int ReadRecUnicodeStringAnySize(QString &text);

    int FileHandle = -1;
    ShareLock m_lock;
    qint64 m_cryptFrom = 0;  // where the crypted lines start
    // A crypted "P" or "W" is a CR or LF byte: where the file ends its lines in CR LF, only that
    // pair ends a crypted line.
    bool m_cryptCrLfOnly = false;

private:
    // Whole items of width bytes each, as far as the file holds them.
    template <int Width, class T, class Conv>
    int ReadRecArray(std::span<T> items, Conv conv);
};

class TStreamFile : public TFile {
public:
    TStreamFile() = default;
    ~TStreamFile() override;

    // pMode 2 creates (empties) for reading and writing, 3 opens an existing file for writing,
    // anything else opens for reading; others may read and write meanwhile. BinaryMode skips
    // the encoding and header: the file is read by records. Opening for reading touches no
    // shared state (its lock is per descriptor, no box is shown), so any thread may do it.
    int Open(const QString &name, int pMode = 1, bool BinaryMode = false);
    int Close() override;
    // Errors readers reported about this file's contents while reading it.
    int VReadErrors = 0;

    // The next line without its line end; with trim, characters up to 32 go at both ends too.
    int NextLine(QString &line, bool trim = false);
    // Splits a file just opened for reading into its trimmed lines at once and rewinds: the
    // following NextLine(line, true) calls hand them out with the results they would have had.
    // Touches nothing but this object, so a file can be opened and split on another thread
    // and read on this one. The number of lines; 0 when there is nothing to split.
    qsizetype SplitLines();
    int NextLineLong(QByteArray &line);  // in the code page
    bool IsEOF() const;
    // The text and CR LF in one write; -1 without a stream or after a failed write.
    int AddLine(QStringView text);
    int AddLongLine(QStringView text) { return AddLine(text); }
    int AddLongLine(const QByteArray &narrow);
    // The whole file from byte 0, header lines included, no key applied.
    int ReadAll(QString &text);
    int ReadAll(QByteArray &narrow);
    int StringsLoadFromFile(QStringList &list, const QString &name);

    using TFile::ReadRecBoolArray;
    using TFile::ReadRecIntArray;
    using TFile::ReadRecInteger;
    using TFile::ReadRecLongInt;
    using TFile::ReadRecString25;
    using TFile::ReadRecWIntArray;

    int GotoRecord(qint64 recLength, qint64 index);
    int GotoBytePosition(qint64 pos);

    // The encoding lines are read and written in; also used by StringsLoadFromFile when it is
    // not the code page.
    void SetEncoding(TextEncoding enc);
    TextEncoding Encoding() const { return FEncoding; }
    // Whether the file read began with a byte-order mark (kept when the text is written back).
    bool HadBom() const { return m_hadBom; }

    qint64 ByteGoing = 0;  // the read/write position

protected:
    qint64 RawRead(char *dst, qint64 n) override;
    qint64 BytesLeft() const override;

private:
    qint64 StreamSize() const;

    TextEncoding FEncoding = TextEncoding::CodePage;
    bool m_encodingNamed = false;
    bool m_hadBom = false;
    bool FReader = false;  // a line reader exists (its encoding and mark skip are settled)
    TextEncoding m_readerEncoding = TextEncoding::CodePage;
    QByteArray m_data;  // the file's bytes, read at open (and mirrored on writes)
    bool m_readable = false;
    qint64 m_size = 0;
    LineEncoder m_writer;
    // Lines split ahead: each is handed out when the reader stands where it was taken from.
    struct SplitLine {
        qint64 from;  // ByteGoing before the line
        qint64 next;  // and after it
        QString text;
    };
    std::vector<SplitLine> m_split;
    size_t m_splitNext = 0;
    TextEncoding m_splitEncoding = TextEncoding::CodePage;
    void DropSplit();
};

class TTextFile : public TFile {
public:
    TTextFile() = default;
    ~TTextFile() override;

    // 1 read (others may read), 2 create for writing (not shared), 3 append (others may read).
    int Open(const QString &name, int mode);
    int Close() override;

    // The rest of the file after its header.
    int ReadAll(QString &text);
    int ReadAll(QByteArray &narrow);
    // The text and CR LF in one write; -5 after a short write, which sticks.
    int AddLine(QStringView text);

    // Chooses the encoding of lines written to a created file.
    void SetEncoding(TextEncoding enc);
    TextEncoding Encoding() const { return FEncoding; }
    TextEncoding DetectedEncoding() const { return FDetectedEncoding; }

    qint64 ByteGoing = 0;

private:
    TextEncoding FEncoding = TextEncoding::CodePage;
    TextEncoding FDetectedEncoding = TextEncoding::CodePage;
    QByteArray m_data;  // read mode: the whole file
    LineEncoder m_writer;
    bool m_padUnit = false;  // the next write starts with a byte that aligns a UTF-16 file
};

class TRecFile : public TFile {
public:
    TRecFile() = default;
    ~TRecFile() override;

    // Modes 1 and 2 (and any but 5) open an existing file with the access and sharing of
    // ExtraMode: -2 read/others read, -1 read-write/not shared, -6 read/others read and write,
    // else read-write/others read and write. Mode 5 creates (empties), not shared.
    int Open(const QString &name, int mode, int ExtraMode = 0);

    using TFile::ReadRecAnsiString;
    using TFile::ReadRecBoolArray;
    using TFile::ReadRecIntArray;
    using TFile::ReadRecInteger;
    using TFile::ReadRecLongInt;
    using TFile::ReadRecString;
    using TFile::ReadRecString25;
    using TFile::ReadRecUnicodeStringAnySize;
    using TFile::ReadRecWIntArray;

    // Values outside -32768..32767 are refused with -5.
    int WriteRecInteger(int value);
    int WriteRecLongInt(qint32 value);
    int WriteRecIntArray(std::span<const qint16> items);
    int WriteRecWIntArray(std::span<const qint32> items);
    int WriteRecBoolArray(std::span<const bool> items);
    int WriteRecString(QStringView text);        // 256 bytes
    int WriteRecString25(QStringView text);      // 25 bytes
    int WriteRecStringAnySize(QStringView text);  // length + 1 bytes (at most 255 characters)
    int WriteRecUnicodeStringAnySize(QStringView text);

    int GotoRecord(qint64 recLength, qint64 index);
    int GotoBytePosition(qint64 pos);

protected:
    qint64 RawRead(char *dst, qint64 n) override;
    qint64 RawWrite(const char *src, qint64 n) override;
    qint64 BytesLeft() const override;
};

}  // namespace kv
