/*
 * Tests the stream, text and record file classes against real files in a temporary folder. The
 * stream and text readers are checked for how they settle an encoding (byte order mark, `$encode=`
 * line, UTF-8 guess, code page), how they read header lines, crypted lines and line ends, and for
 * the status codes their opens return. The writers are checked for the encoding they choose and
 * for write errors that stay set. The record class is checked for its binary layouts, for reads
 * clamped to the record or the file, and for sharing between objects and between processes. A last
 * test covers listing and deleting files by pattern.
 */
#include "FileObj.h"
#include "Services.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

class FileObjTest : public ::testing::Test {
protected:
    // `Put` overwrites a file of the same name, so the loops below can reuse one name for every
    // case.
    QString Path(const QString &name) const { return m_dir.path() + u'/' + name; }
    QString Put(const QString &name, const QByteArray &bytes) const
    {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    // `QTemporaryDir` removes itself with the fixture, so each test starts in an empty folder.
    QTemporaryDir m_dir;
};

// Writes the byte order mark, `FF FE` for little-endian or `FE FF` for big-endian, then each
// UTF-16 code unit as two bytes in that order. For example, `B` (0x42) becomes `42 00`
// little-endian. Callers that want no mark drop the first two bytes with `mid(2)`.
QByteArray Utf16(const QString &s, bool le)
{
    QByteArray out = le ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (QChar c : s) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(le ? lo : hi).append(le ? hi : lo);
    }
    return out;
}

// XOR with the same key undoes itself. The tests crypt only the line texts and join them with
// plain line ends.
QByteArray Crypt(const QByteArray &plain)
{
    QByteArray out = plain;
    for (char &c : out)
        c = char(c ^ kCryptKey);
    return out;
}

QString Str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------------------------------------

struct EncodingCase {
    // One file per case, read by both a stream and a text file, which must agree on the two
    // decoded lines.
    const char *name;
    QByteArray bytes;
    QString header;  // the first line
    QString body;    // the second line
};

TEST_F(FileObjTest, FileObjEncodingMatrixAgreesAcrossReaders)
{
    // The expected second line for every case except the last.
    const QString baer = Str("Bär");
    // In the last case `$encode=ansi` forces the code page on bytes that are valid UTF-8, so `C3
    // A4` decode as two characters.
    const std::vector<EncodingCase> cases = {
        {"code page byte E4", "$author=A\r\nB\xE4r\r\n", "$author=A", baer},
        {"UTF-8 mark", "\xEF\xBB\xBF$author=A\r\nB\xC3\xA4r\r\n", "$author=A", baer},
        {"UTF-16 LE mark", Utf16(Str("$author=A\r\nBär\r\n"), true), "$author=A", baer},
        {"UTF-16 BE mark", Utf16(Str("$author=A\r\nBär\r\n"), false), "$author=A", baer},
        {"$encode=utf8", "$encode=utf8\r\nB\xC3\xA4r\r\n", "$encode=utf8", baer},
        {"plain UTF-8", "$author=A\r\nB\xC3\xA4r\r\n", "$author=A", baer},
        {"$encode=ansi beats the UTF-8 guess", "$encode=ansi\r\nB\xC3\xA4r\r\n", "$encode=ansi", Str("BÃ¤r")},
    };
    for (const EncodingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Put(QStringLiteral("enc.txt"), c.bytes);

        TStreamFile s;
        // An open that succeeds returns 1.
        ASSERT_EQ(s.Open(file), 1);
        QString line;
        EXPECT_EQ(s.NextLine(line), 1);
        EXPECT_EQ(line, c.header);
        EXPECT_EQ(s.NextLine(line), 1);
        EXPECT_EQ(line, c.body);
        // At the end `NextLine` returns 0 and clears the line it was given.
        EXPECT_EQ(s.NextLine(line), 0);
        EXPECT_TRUE(line.isEmpty());

        QString all;
        // `ReadAll` is called after every line has been read, yet it yields the whole text, header
        // included, with its CR LF ends kept.
        EXPECT_EQ(s.ReadAll(all), 1);
        EXPECT_EQ(all, c.header + QStringLiteral("\r\n") + c.body + QStringLiteral("\r\n"));

        TTextFile t;
        // Mode 1 opens for reading, and the header line is taken by the open. So `ReadAll` returns
        // only the body, and a second call returns 0 with an empty string.
        ASSERT_EQ(t.Open(file, 1), 1);
        QString rest;
        EXPECT_EQ(t.ReadAll(rest), 1);
        EXPECT_EQ(rest, c.body + QStringLiteral("\r\n"));
        EXPECT_EQ(t.ReadAll(rest), 0);
        EXPECT_TRUE(rest.isEmpty());
    }
}

TEST_F(FileObjTest, FileObjStreamHeaderIsKeptAndReadAgainFromTheStart)
{
    TStreamFile s;
    // The header keys match in any case (`$Version`). The language is stored upper-cased, and
    // `$longdesc` without `=` leaves its value empty.
    ASSERT_EQ(s.Open(Put("c.cnt", "$description=My course\r\n$language=eng\r\n$Version=3\r\n"
                                  "$author=Ann\r\n$longdesc\r\nbody\r\n")),
              1);
    EXPECT_EQ(s.VDescription, u"My course");
    EXPECT_EQ(s.VLanguage, u"ENG");
    EXPECT_EQ(s.VVersion, u"3");
    EXPECT_EQ(s.VAuthor, u"Ann");
    EXPECT_TRUE(s.VLongDesc.isEmpty());
    QString line;
    ASSERT_EQ(s.NextLine(line), 1);
    EXPECT_EQ(line, u"$description=My course");
    // The first line is handed out again, and the position is the byte after it: 22 characters
    // plus CR LF gives 24.
    EXPECT_EQ(s.ByteGoing, 24);

    // A file of header lines only still reads from its first line.
    TStreamFile h;
    // The last line has no line end and is still returned. `VStatus` 1 marks the stream as open.
    ASSERT_EQ(h.Open(Put("h.cnt", "$description=x\r\n$author=y")), 1);
    EXPECT_EQ(h.VStatus, 1);
    EXPECT_EQ(h.NextLine(line), 1);
    EXPECT_EQ(line, u"$description=x");
    EXPECT_EQ(h.NextLine(line), 1);
    EXPECT_EQ(line, u"$author=y");
    EXPECT_EQ(h.NextLine(line), 0);
}

TEST_F(FileObjTest, FileObjTextHeaderEndsAndLineEnds)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        // `rest` is what `ReadAll` returns after the open has taken the header. `header` is the
        // expected `VHeader`.
        QString rest;
        bool header;
    };
    // Line ends are kept in `rest` exactly as written. With sixteen header-like lines, fifteen are
    // taken and the sixteenth is left to `ReadAll`, while `VHeader` stays false.
    const std::vector<Case> cases = {
        {"CR LF", "$version=2\r\n$durationlist=1,2\r\nbody\r\nmore", "body\r\nmore", true},
        {"LF only", "$version=2\n$durationlist=1,2\nbody\nmore\n", "body\nmore\n", true},
        {"CR only", "$version=2\r$durationlist=1,2\rbody\rmore", "body\rmore", true},
        {"$end closes the header", "$version=2\r\n$end\r\n$author=x\r\nbody", "$author=x\r\nbody", true},
        {"no header", "body\r\n$version=2\r\n", "body\r\n$version=2\r\n", false},
        {"at most 15 header lines", QByteArray("$a=1\r\n").repeated(16) + "body", "$a=1\r\nbody", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTextFile t;
        ASSERT_EQ(t.Open(Put("t.txt", c.bytes), 1), 1);
        EXPECT_EQ(t.VHeader, c.header);
        // In every case, including `$end`, the `$author` line is never read as header, so
        // `VAuthor` stays empty.
        EXPECT_TRUE(t.VAuthor.isEmpty());
        if (c.header) {
            EXPECT_EQ(t.VVersion, u"2");
        }
        QString rest;
        EXPECT_EQ(t.ReadAll(rest), 1);
        EXPECT_EQ(rest, c.rest);
    }
    TTextFile t;
    // A text file stores `$durationlist` but leaves `$language` empty, unlike the stream.
    ASSERT_EQ(t.Open(Put("d.txt", "$durationlist=1,2\n$language=de\nx"), 1), 1);
    EXPECT_EQ(t.VDurationList, u"1,2");
    EXPECT_TRUE(t.VLanguage.isEmpty());
}

TEST_F(FileObjTest, FileObjCryptLinesAfterTheFlagAreCombined)
{
    // Only the lines after the flag line are crypted. The `\xE4` byte is decoded in the code page
    // once decrypted.
    const QString file = Put("k.txt", "$description=x\r\n$fileformat=Crypted\r\n" + Crypt("$author=Bob") +
                                          "\r\n" + Crypt("Hello \xE4") + "\r\n" + Crypt("Power Words"));
    TStreamFile s;
    ASSERT_EQ(s.Open(file), 1);
    EXPECT_TRUE(s.VCrypted);
    EXPECT_EQ(s.VAuthor, u"Bob");
    QStringList lines;
    for (QString line; s.NextLine(line) == 1;)
        lines << line;
    // `NextLine` gives the plain header lines as they are and the crypted ones decrypted. The
    // `$author` value from a crypted line is also stored in `VAuthor`.
    EXPECT_EQ(lines, QStringList({"$description=x", "$fileformat=Crypted", "$author=Bob", Str("Hello ä"), "Power Words"}));

    TTextFile t;
    ASSERT_EQ(t.Open(file, 1), 1);
    EXPECT_EQ(t.VAuthor, u"Bob");
    QString rest;
    EXPECT_EQ(t.ReadAll(rest), 1);
    // The body has no final line end, because the last crypted piece has none.
    EXPECT_EQ(rest, Str("Hello ä\r\nPower Words"));
}

TEST_F(FileObjTest, FileObjCryptedTextSettlesLikePlainText)
{
    // The UTF-8 guess looks at the decrypted text, and the header is read in the encoding settled.
    TStreamFile u;
    ASSERT_EQ(u.Open(Put("u.txt", "$fileformat=crypted\r\n" + Crypt("$description=Caf\xC3\xA9") + "\r\n" +
                                      Crypt("B\xC3\xA4r"))),
              1);
    // The decrypted bytes are valid UTF-8, so UTF-8 is chosen without a mark, and the crypted
    // header value decodes as UTF-8 too.
    EXPECT_EQ(u.Encoding(), TextEncoding::Utf8);
    EXPECT_FALSE(u.HadBom());
    EXPECT_EQ(u.VDescription, Str("Café"));
    QString line;
    ASSERT_EQ(u.NextLine(line), 1);
    ASSERT_EQ(u.NextLine(line), 1);
    ASSERT_EQ(u.NextLine(line), 1);
    // The third line, after the flag line and the description, is the body.
    EXPECT_EQ(line, Str("Bär"));

    // With no CR LF in the file, crypted lines end at LF as plain ones do; trim drops the blanks.
    TStreamFile lf;
    ASSERT_EQ(lf.Open(Put("lf.txt", "$fileformat=crypted\n" + Crypt(" one") + "\n" + Crypt("two \t") + "\n")), 1);
    QStringList lines;
    while (lf.NextLine(line, true) == 1)
        lines << line;
    EXPECT_EQ(lines, QStringList({"$fileformat=crypted", "one", "two"}));
}

TEST_F(FileObjTest, FileObjStreamLinesPositionsAndLoading)
{
    const QString file = Put("l.txt", "a\r\nb\nc\rd");
    TStreamFile s;
    ASSERT_EQ(s.Open(file), 1);
    // The file is `a\r\nb\nc\rd`, 8 bytes. After each line the position is the byte after its line
    // end: 3, 5, 7, then 8 for the unterminated `d`.
    EXPECT_EQ(s.FileLength, 8);
    QString line;
    const std::array<std::pair<const char *, qint64>, 4> want = {{{"a", 3}, {"b", 5}, {"c", 7}, {"d", 8}}};
    for (const auto &[text, pos] : want) {
        EXPECT_FALSE(s.IsEOF());
        ASSERT_EQ(s.NextLine(line), 1);
        EXPECT_EQ(line, QString::fromLatin1(text));
        EXPECT_EQ(s.ByteGoing, pos);
    }
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.NextLine(line), 0);
    // Running past the end also drops `VStatus` to 0.
    EXPECT_EQ(s.VStatus, 0);

    QStringList list{"kept"};
    // Loading appends to the list and keeps `kept`. A file URL loads like a plain path.
    EXPECT_EQ(s.StringsLoadFromFile(list, file), 1);
    EXPECT_EQ(s.StringsLoadFromFile(list, QUrl::fromLocalFile(file).toString()), 1);
    EXPECT_EQ(list, QStringList({"kept", "a", "b", "c", "d", "a", "b", "c", "d"}));
    EXPECT_EQ(s.StringsLoadFromFile(list, "http://example.org/l.txt"), -1);
    EXPECT_EQ(s.StringsLoadFromFile(list, Path("missing.txt")), -1);
    // An http URL and a missing file both return -1 and add nothing, so the list keeps its 9
    // entries.
    EXPECT_EQ(list.size(), 9);
    // A failed load leaves no lock file behind.
    EXPECT_FALSE(QFile::exists(ShareLock::LockPathFor(Path("missing.txt"))));

    TStreamFile g;
    ASSERT_EQ(g.Open(file), 1);
    // Byte 5 is the start of `c`, as the positions above show.
    EXPECT_EQ(g.GotoBytePosition(5), 1);
    ASSERT_EQ(g.NextLine(line), 1);
    EXPECT_EQ(line, u"c");
}

// Lines split at open are handed out exactly as the bytes give them, whatever the reader does.
TEST_F(FileObjTest, FileObjSplitLinesReadLikeTheBytes)
{
    // Blank, whitespace-only and comment-like lines, so that trimming changes some lines and not
    // others.
    const QByteArray comments = "$description=c\r\n' a comment\r\n\r\n  \t \r\n  begin chapter  \r\n";
    // The cases cover every way the encoding is settled, the crypted files and mixed line ends,
    // plus an empty file and a mark alone. One UTF-16 file drops its mark with `mid(2)`.
    const std::vector<std::pair<const char *, QByteArray>> files = {
        {"code page, CR LF", "$author=A\r\nB\xE4r\r\n  two  \r\n"},
        {"UTF-8 without a mark, LF", "$author=A\nB\xC3\xA4r\n\n three\n"},
        {"UTF-8 mark, CR", "\xEF\xBB\xBF$author=A\rB\xC3\xA4r\r\rend"},
        {"UTF-16 LE mark", Utf16(Str("$author=A\r\nBär\r\n\r\n x \r\n"), true)},
        {"UTF-16 BE mark, no final line end", Utf16(Str("$author=A\nBär\n x"), false)},
        {"UTF-16 LE without a mark", Utf16(Str("$author=A\r\nBär\r\n"), true).mid(2)},
        {"$encode=utf8", "$encode=utf8\r\nB\xC3\xA4r\r\n"},
        {"crypted, CR LF", "$description=x\r\n$fileformat=Crypted\r\n" + Crypt(" Hello \xE4") + "\r\n" +
                               Crypt("W\rP") + "\r\n" + Crypt("last")},
        {"crypted, LF", "$fileformat=crypted\n" + Crypt(" one") + "\n" + Crypt("two \t") + "\n"},
        {"blank and comment lines, no final line end", comments + "end"},
        {"mixed line ends", "a\r\nb\nc\rd\n\r\ne"},
        {"empty", ""},
        {"a mark alone", "\xEF\xBB\xBF"},
    };
    // What a reader sees: each call's answer, line, place and end of file.
    const auto readAll = [](TStreamFile &f, const std::function<bool(int)> &trimAt, int rewindAfter) {
        // Each call is recorded as result, line, position, end-of-file flag and status. Reading
        // stops at the first result other than 1, or after 64 calls, and the call index
        // `rewindAfter` jumps back to byte 0 first (-1 never does).
        QStringList seen;
        QString line;
        for (int call = 0; call < 64; ++call) {
            if (call == rewindAfter)
                f.GotoBytePosition(0);
            const int r = f.NextLine(line, trimAt(call));
            seen << QStringLiteral("%1|%2|%3|%4|%5").arg(r).arg(line).arg(f.ByteGoing).arg(f.IsEOF()).arg(f.VStatus);
            if (r != 1)
                break;
        }
        return seen;
    };
    const std::vector<std::tuple<const char *, std::function<bool(int)>, int>> readers = {
        {"trimmed", [](int) { return true; }, -1},
        {"every other line untrimmed", [](int call) { return call % 2 == 1; }, -1},
        {"first line untrimmed", [](int call) { return call > 0; }, -1},
        {"back to the start after two lines", [](int) { return true; }, 2},
    };
    for (const auto &[name, bytes] : files) {
        const QString file = Put(QStringLiteral("split.cnt"), bytes);
        for (const auto &[how, trimAt, rewindAfter] : readers) {
            SCOPED_TRACE(std::string(name) + ", " + how);
            TStreamFile plain, split;
            ASSERT_EQ(plain.Open(file), 1);
            ASSERT_EQ(split.Open(file), 1);
            // `SplitLines` must leave the position at 0, the status open, and the encoding and
            // crypt flag as the plain stream found them.
            split.SplitLines();
            EXPECT_EQ(split.ByteGoing, 0);
            EXPECT_EQ(split.VStatus, 1);
            EXPECT_EQ(split.Encoding(), plain.Encoding());
            EXPECT_EQ(split.VCrypted, plain.VCrypted);
            const QStringList want = readAll(plain, trimAt, rewindAfter);
            // Split and plain streams must match call for call, including the final 0 and any
            // rewind.
            EXPECT_EQ(readAll(split, trimAt, rewindAfter), want);
            // The final non-1 result is recorded too, so even the empty file gives one entry.
            EXPECT_GE(want.size(), 1);
        }
    }

    // Splitting a stream that is not fresh, or not open, splits nothing and changes nothing.
    TStreamFile moved;
    ASSERT_EQ(moved.Open(Put("m.txt", "a\r\nb\r\n")), 1);
    QString line;
    ASSERT_EQ(moved.NextLine(line, true), 1);
    // After one line has been read, `SplitLines` returns 0 and the next line is still `b`.
    EXPECT_EQ(moved.SplitLines(), 0);
    ASSERT_EQ(moved.NextLine(line, true), 1);
    EXPECT_EQ(line, u"b");
    TStreamFile missing;
    // A failed open returns -1. `SplitLines` and `NextLine` then return 0.
    EXPECT_EQ(missing.Open(Path("none.txt")), -1);
    EXPECT_EQ(missing.SplitLines(), 0);
    EXPECT_EQ(missing.NextLine(line, true), 0);
}

TEST_F(FileObjTest, FileObjStreamOpenStatuses)
{
    const QString file = Put("o.txt", "x\r\n");
    TStreamFile s;
    EXPECT_EQ(s.VStatus, 0);
    // An empty name, an http URL, a missing file and a folder each return -1.
    EXPECT_EQ(s.Open(""), -1);
    EXPECT_EQ(s.Open("http://example.org/o.txt"), -1);
    EXPECT_EQ(s.Open(Path("missing.txt")), -1);
    EXPECT_EQ(s.Open(m_dir.path()), -1);  // a folder is no stream
    ASSERT_EQ(s.Open(QUrl::fromLocalFile(file).toString()), 1);
    // Opening an object that is already open returns -3 and keeps the first open (`VStatus` stays
    // 1).
    EXPECT_EQ(s.Open(file), -3);
    EXPECT_EQ(s.VStatus, 1);
    // `Close` returns 2, even when the object is already closed, and a closed object can be opened
    // again.
    EXPECT_EQ(s.Close(), 2);
    EXPECT_EQ(s.Close(), 2);
    EXPECT_EQ(s.Open(file), 1);

    TTextFile t;
    EXPECT_EQ(t.Open(Path("missing.txt"), 1), -1);
    // On a missing file mode 1 returns -1, while mode 3 returns -2.
    EXPECT_EQ(t.Open(Path("missing.txt"), 3), -2);
    ASSERT_EQ(t.Open(file, 1), 1);
    EXPECT_EQ(t.Open(file, 1), -3);
    // A text file being read lets others only read; the open stream lets them write too.
    TTextFile w;
    EXPECT_EQ(w.Open(file, 3), -2);
    EXPECT_EQ(t.Close(), 2);
    // Once the reader closes, the same file opens for appending.
    EXPECT_EQ(w.Open(file, 3), 1);
}

TEST_F(FileObjTest, FileObjTextWritesInAnEncodingThatKeepsEveryCharacter)
{
    struct Case {
        const char *name;
        QStringList lines;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"code page", {"plain", Str("Bär")}, "plain\r\nB\xE4r\r\n"},
        {"first line needs UTF-8", {Str("Řeka"), Str("Bär")}, "\xEF\xBB\xBF\xC5\x98" "eka\r\nB\xC3\xA4r\r\n"},
        {"ASCII before the switch", {"plain", Str("Řeka")}, "plain\r\n\xC5\x98" "eka\r\n"},
        {"code page text before", {Str("Bär"), Str("Řeka")}, "B\xE4r\r\n?eka\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path("w.txt");
        {
            TTextFile t;
            ASSERT_EQ(t.Open(file, 2), 1);
            for (const QString &l : c.lines)
                EXPECT_EQ(t.AddLine(l), 1);
        }
        EXPECT_EQ(ReadBytes(file), c.bytes);
        QStringList back;
        TStreamFile s;
        ASSERT_EQ(s.StringsLoadFromFile(back, file), 1);
        // A `?` cannot read back as the character it replaced, so lossy cases skip the round trip.
        if (c.bytes.contains('?'))
            continue;
        EXPECT_EQ(back, c.lines);
    }

    // Appending keeps the file's encoding.
    const QString utf8 = Put("u.txt", "B\xC3\xA4r\r\n");
    {
        TTextFile t;
        ASSERT_EQ(t.Open(utf8, 3), 1);
        // The file holds UTF-8 without a mark, and `Ö` is appended as `C3 96`.
        EXPECT_EQ(t.AddLine(Str("Öl")), 1);
    }
    EXPECT_EQ(ReadBytes(utf8), QByteArray("B\xC3\xA4r\r\n\xC3\x96l\r\n"));

    // A created stream reads back what it wrote.
    TStreamFile s;
    // Mode 2 creates the file. Each `AddLine` ends with CR LF and leaves the stream at its end, so
    // it must rewind to read.
    ASSERT_EQ(s.Open(Path("s.txt"), 2), 1);
    EXPECT_EQ(s.AddLine(u"one"), 1);
    EXPECT_EQ(s.AddLine(u"two"), 1);
    EXPECT_TRUE(s.IsEOF());
    EXPECT_EQ(s.GotoBytePosition(0), 1);
    QString line;
    ASSERT_EQ(s.NextLine(line), 1);
    EXPECT_EQ(line, u"one");
    EXPECT_EQ(ReadBytes(Path("s.txt")), QByteArray("one\r\ntwo\r\n"));
}

TEST_F(FileObjTest, FileObjTextKeepsItsDetectedEncodingForUtf16ByName)
{
    // Only "unicode" names UTF-16 for a text file; "utf16" leaves the encoding it detected.
    for (const char *name : {"utf16", "UTF16 "}) {
        SCOPED_TRACE(name);
        const QString file = Put("n.txt", QByteArray("$encode=") + name + "\r\nB\xC3\xA4r\r\n");
        TTextFile t;
        ASSERT_EQ(t.Open(file, 1), 1);
        EXPECT_EQ(t.Encoding(), TextEncoding::Utf8);
        QString rest;
        EXPECT_EQ(t.ReadAll(rest), 1);
        EXPECT_EQ(rest, Str("Bär\r\n"));
    }
    TTextFile cp;
    // `$encode=utf16` over code-page bytes keeps the code page, so `E4` still reads as `ä`.
    ASSERT_EQ(cp.Open(Put("c.txt", "$encode=utf16\r\nB\xE4r\r\n"), 1), 1);
    QString rest;
    EXPECT_EQ(cp.ReadAll(rest), 1);
    EXPECT_EQ(rest, Str("Bär\r\n"));
}

TEST_F(FileObjTest, FileObjAppendWritesWhatTheReaderReadsBack)
{
    struct Case {
        const char *name;
        QByteArray before;
        QString line;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"$encode=utf8 over ASCII so far", "$encode=utf8\r\nabc\r\n", Str("Zürich"),
         "$encode=utf8\r\nabc\r\nZ\xC3\xBCrich\r\n"},
        {"$encode=ansi is never switched", "$encode=ansi\r\nabc\r\n", Str("Zürich Řeka"),
         "$encode=ansi\r\nabc\r\nZ\xFCrich ?eka\r\n"},
        {"UTF-16", Utf16(Str("ab\r\n"), true), Str("Zürich"), Utf16(Str("ab\r\nZürich\r\n"), true)},
        // The odd last byte becomes a whole unit, so the appended line stays aligned.
        {"UTF-16 cut at an odd byte", Utf16(Str("ab\r\n"), true) + "A", Str("Zürich"),
         Utf16(Str("ab\r\nAZürich\r\n"), true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Put("a.txt", c.before);
        {
            TTextFile t;
            ASSERT_EQ(t.Open(file, 3), 1);
            EXPECT_EQ(t.AddLine(c.line), 1);
        }
        EXPECT_EQ(ReadBytes(file), c.after);
        TTextFile r;
        ASSERT_EQ(r.Open(file, 1), 1);
        QString text;
        EXPECT_EQ(r.ReadAll(text), 1);
        // A lossy line cannot match what is read back, so only exact cases are compared.
        if (!c.after.contains('?')) {
            EXPECT_TRUE(text.endsWith(c.line + QStringLiteral("\r\n"))) << text.toStdString();
        }
    }
}

// Reaches the descriptor so a test can make writes fail for a while.
template <class F>
struct WithHandle : F {
    using F::FileHandle;
};

// Points fd at /dev/full while fn runs.
template <class Fn>
void WithFullDevice(int fd, Fn fn)
{
    // The duplicate keeps the real file open so it can be put back after `fn`.
    const int saved = dup(fd);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(saved, 0);
    ASSERT_GE(full, 0);
    // Every write to `/dev/full` fails, so the object's writes fail without it noticing the swap.
    dup2(full, fd);
    fn();
    dup2(saved, fd);
    close(full);
    close(saved);
}

TEST_F(FileObjTest, FileObjWriteShortWriteSticks)
{
    {
        WithHandle<TStreamFile> s;
        ASSERT_EQ(s.Open(Path("s.txt"), 2), 1);
        EXPECT_EQ(s.AddLine(u"first"), 1);
        // A failed `AddLine` on the stream returns -1 and sets `VStatus` to -5. The -5 stays, and
        // later writes keep failing after the file is restored.
        WithFullDevice(s.FileHandle, [&] { EXPECT_EQ(s.AddLine(u"lost"), -1); });
        EXPECT_EQ(s.VStatus, -5);
        EXPECT_EQ(s.AddLine(u"later"), -1);  // the device works again, the error stays
        EXPECT_EQ(s.VStatus, -5);
    }
    EXPECT_EQ(ReadBytes(Path("s.txt")), QByteArray("first\r\n"));
    {
        WithHandle<TTextFile> t;
        ASSERT_EQ(t.Open(Path("t.txt"), 2), 1);
        EXPECT_EQ(t.AddLine(u"first"), 1);
        // The text file returns -5 from the failed write and from every later one.
        WithFullDevice(t.FileHandle, [&] { EXPECT_EQ(t.AddLine(u"lost"), -5); });
        EXPECT_EQ(t.AddLine(u"later"), -5);
    }
    EXPECT_EQ(ReadBytes(Path("t.txt")), QByteArray("first\r\n"));
    {
        WithHandle<TRecFile> r;
        ASSERT_EQ(r.Open(Path("r.dat"), 5), 1);
        WithFullDevice(r.FileHandle, [&] { EXPECT_EQ(r.WriteRecLongInt(7), -5); });
        EXPECT_EQ(r.WriteRecInteger(1), -5);
    }
    // The first record write failed, so nothing reaches the record file.
    EXPECT_TRUE(ReadBytes(Path("r.dat")).isEmpty());

    TStreamFile none;
    // A stream never opened, and a record file never opened, refuse writes with -1.
    EXPECT_EQ(none.AddLine(u"x"), -1);
    TRecFile closed;
    EXPECT_EQ(closed.WriteRecInteger(1), -1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(FileObjTest, FileObjRecordLayoutsRoundTrip)
{
    const QString file = Path("r.dat");
    // Write order and sizes: integer 2 bytes, long 4, three integers 6, two longs 8, then three
    // bools at byte 20. The string record runs from 23 to 278, the 25-byte string from 279, the
    // sized string `abc` from 304, then a 4-byte count and two bytes per UTF-16 unit from 308.
    const std::array<qint16, 3> ints = {1, -1, 300};
    const std::array<qint32, 2> wints = {-70000, 123456789};
    const std::array<bool, 3> bools = {true, false, true};
    // `😀` takes two UTF-16 units, which `uni.size()` counts.
    const QString uni = Str("Grüße € 😀");
    {
        TRecFile w;
        ASSERT_EQ(w.Open(file, 5), 1);
        EXPECT_EQ(w.WriteRecInteger(-2), 1);
        EXPECT_EQ(w.WriteRecLongInt(-70000), 1);
        EXPECT_EQ(w.WriteRecIntArray(ints), 1);
        EXPECT_EQ(w.WriteRecWIntArray(wints), 1);
        EXPECT_EQ(w.WriteRecBoolArray(bools), 1);
        EXPECT_EQ(w.WriteRecString(Str("Käse")), 1);
        EXPECT_EQ(w.WriteRecString25(QString(30, u'x')), 1);
        EXPECT_EQ(w.WriteRecStringAnySize(u"abc"), 1);
        EXPECT_EQ(w.WriteRecUnicodeStringAnySize(uni), 1);
        EXPECT_EQ(w.WriteRecInteger(40000), -5);  // refused, not narrowed
        // After the refused value the error stays, so even a small integer is refused.
        EXPECT_EQ(w.WriteRecInteger(1), -5);
    }
    const QByteArray bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), 308 + 4 + 2 * uni.size());
    // Integers are little-endian, so -2 is stored as `FE FF`.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFE\xFF"));
    EXPECT_EQ(bytes.mid(20, 3), QByteArray("\x01\x00\x01", 3));
    // A length byte, then the code-page bytes. The 30 `x` are cut to 24 (`0x18`).
    EXPECT_EQ(bytes.mid(23, 5), QByteArray("\x04K\xE4se"));
    EXPECT_EQ(bytes.mid(279, 2), QByteArray("\x18x"));
    EXPECT_EQ(bytes.mid(304, 4), QByteArray("\x03" "abc"));

    TRecFile r;
    // The third argument of `Open` is the sharing value used again in the sharing tests below.
    ASSERT_EQ(r.Open(file, 1, -2), 1);
    EXPECT_EQ(r.FileLength, bytes.size());
    int i = 0;
    qint32 l = 0;
    std::array<qint16, 3> ri{};
    std::array<qint32, 2> rw{};
    std::array<bool, 3> rb{};
    QString str, s25, any, u;
    EXPECT_EQ(r.ReadRecInteger(i), 1);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(r.ReadRecLongInt(l), 1);
    EXPECT_EQ(l, -70000);
    EXPECT_EQ(r.ReadRecIntArray(ri), 1);
    EXPECT_EQ(ri, ints);
    EXPECT_EQ(r.ReadRecWIntArray(rw), 1);
    EXPECT_EQ(rw, wints);
    EXPECT_EQ(r.ReadRecBoolArray(rb), 1);
    EXPECT_EQ(rb, bools);
    EXPECT_EQ(r.ReadRecString(str), 1);
    EXPECT_EQ(str, Str("Käse"));
    EXPECT_EQ(r.ReadRecString25(s25), 1);
    EXPECT_EQ(s25, QString(24, u'x'));
    // The sized string needs its length passed back to read it.
    EXPECT_EQ(r.ReadRecString(any, 3), 1);
    EXPECT_EQ(any, u"abc");
    EXPECT_EQ(r.ReadRecUnicodeStringAnySize(u), 1);
    EXPECT_EQ(u, uni);
    // Past the last record a read returns 0.
    EXPECT_EQ(r.ReadRecInteger(i), 0);

    // The stream reads the same layouts.
    TStreamFile s;
    ASSERT_EQ(s.Open(file, 1, true), 1);
    // Counting uses whole records: the file size divided by 2.
    EXPECT_EQ(s.CalcRecCount(2), bytes.size() / 2);
    ri = {};
    EXPECT_EQ(s.ReadRecInteger(i), 1);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(s.ReadRecLongInt(l), 1);
    EXPECT_EQ(l, -70000);
    EXPECT_EQ(s.ReadRecIntArray(ri), 1);
    EXPECT_EQ(ri, ints);
    // Record 25 of length 11 starts at byte 275.
    EXPECT_EQ(s.GotoRecord(25, 11) /* byte 275 */, 1);
    EXPECT_EQ(s.GotoBytePosition(279), 1);
    EXPECT_EQ(s.ReadRecString25(s25), 1);
    EXPECT_EQ(s25, QString(24, u'x'));
}

TEST_F(FileObjTest, FileObjRecordReadsClampToTheRecordAndTheFile)
{
    QString text;
    {
        SCOPED_TRACE("string 25 with 24 bytes left");
        // 1 + 5 + 18 = 24 bytes, one short of the 25-byte record. The read returns 0 but still
        // yields the 5 characters its length byte asks for.
        const QString file = Put("a", QByteArray("\x05hello") + QByteArray(18, 'z'));
        TRecFile r;
        ASSERT_EQ(r.Open(file, 1), 1);
        EXPECT_EQ(r.ReadRecString25(text), 0);
        EXPECT_EQ(text, u"hello");
        int i = 7;
        EXPECT_EQ(r.ReadRecInteger(i), 0);  // after the end, reads do nothing
        // A read past the end leaves the target value untouched.
        EXPECT_EQ(i, 7);
        TStreamFile s;
        ASSERT_EQ(s.Open(file, 1, true), 1);
        EXPECT_EQ(s.ReadRecString25(text), 0);
    }
    {
        SCOPED_TRACE("length bytes beyond the record");
        // The length byte 200 is cut to the 24 characters of the record. At byte 31 the length 50
        // is cut to the 10 that were asked for.
        const QString file = Put("b", QByteArray("\xC8") + QByteArray(30, 'y') + "\x32" + QByteArray(60, 'w'));
        TRecFile r;
        ASSERT_EQ(r.Open(file, 1), 1);
        EXPECT_EQ(r.ReadRecString25(text), 1);
        EXPECT_EQ(text, QString(24, u'y'));
        EXPECT_EQ(r.GotoBytePosition(31), 1);
        EXPECT_EQ(r.ReadRecString(text, 10), 1);
        EXPECT_EQ(text, QString(10, u'w'));
    }
    {
        SCOPED_TRACE("long text");
        QByteArray rec = QByteArray("\x03" "abc") + QByteArray(252, '#');
        rec += QByteArray("\xC8" "defghijklmnop");  // 10 bytes remain: a short string of 9
        const QString file = Put("c", rec);
        TRecFile r;
        ASSERT_EQ(r.Open(file, 1), 1);
        // The first 256 bytes are a string record holding `abc`. The 10 bytes left of 266 form a
        // length byte and 9 characters, so `defghijkl` is appended.
        EXPECT_EQ(r.ReadRecAnsiString(text, 266), 1);
        EXPECT_EQ(text, u"abcdefghijkl");
        EXPECT_EQ(r.GotoBytePosition(0), 1);
        // Asking for far more than the 270-byte file reads the full second piece, `defghijklmnop`,
        // and returns 0.
        EXPECT_EQ(r.ReadRecAnsiString(text, qint64(1) << 40), 0);
        EXPECT_EQ(text, u"abcdefghijklmnop");
    }
    {
        SCOPED_TRACE("Unicode counts");
        // The huge count is cut to what the file holds: 10 bytes after the count give five units,
        // the last two `FFFE` and `FFFF`.
        const QString file = Put("d", QByteArray("\xFF\xFF\xFF\x7F" "a\0b\0c\0", 10) + QByteArray("\xFE\xFF\xFF\xFF", 4));
        TRecFile r;
        ASSERT_EQ(r.Open(file, 1), 1);
        EXPECT_EQ(r.ReadRecUnicodeStringAnySize(text), 0);
        EXPECT_EQ(text, QStringLiteral("abc") + QChar(0xFFFE) + QChar(0xFFFF));
        TRecFile n;
        ASSERT_EQ(n.Open(Put("e", QByteArray("\xFE\xFF\xFF\xFF", 4)), 1), 1);
        // No bytes follow the count, so the text is empty and the read returns 0.
        EXPECT_EQ(n.ReadRecUnicodeStringAnySize(text), 0);
        EXPECT_TRUE(text.isEmpty());
    }
    {
        SCOPED_TRACE("short array keeps the items it read");
        TRecFile r;
        ASSERT_EQ(r.Open(Put("f", QByteArray("\x05\x00\x06", 3)), 1), 1);
        std::array<qint16, 3> items = {9, 9, 9};
        // Three bytes hold one whole item. The partial second item and the third keep their old
        // values.
        EXPECT_EQ(r.ReadRecIntArray(items), 0);
        EXPECT_EQ(items, (std::array<qint16, 3>{5, 9, 9}));
    }
}

TEST_F(FileObjTest, FileObjRecordCountAndSizeChecks)
{
    struct Case {
        qint64 length, recLength, count;
        bool whole;
    };
    const std::vector<Case> cases = {
        {10, 5, 2, true}, {10, 4, 2, false}, {0, 4, 0, true}, {10, 0, 0, false}, {10, -3, 0, false}, {-1, 4, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " / " << c.recLength);
        TRecFile r;
        r.FileLength = c.length;
        EXPECT_EQ(r.CalcRecCount(c.recLength), c.count);
        EXPECT_EQ(r.CheckFileSize(c.recLength), c.whole);
    }
    TRecFile r;
    ASSERT_EQ(r.Open(Put("g", QByteArray(8, 'x')), 1), 1);
    // A negative record length is refused. So is 2^62 × 8, which does not fit in 64 bits.
    EXPECT_EQ(r.GotoRecord(4, -1), -1);
    EXPECT_EQ(r.GotoRecord(qint64(1) << 62, 8), -1);
    EXPECT_EQ(r.GotoRecord(4, 1), 1);
}

TEST_F(FileObjTest, FileObjRecordOpenModesAndSharing)
{
    const QString file = Path("rec.dat");
    TRecFile a;
    // Mode 1 refuses a missing record file, while mode 5 creates it empty.
    EXPECT_EQ(a.Open(file, 1), -1);
    ASSERT_EQ(a.Open(file, 5), 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(a.FileLength, 0);
    EXPECT_EQ(a.Open(file, 1), -3);
    EXPECT_EQ(a.Close(), 2);

    // Holders in the same process count as others, as they do between programs.
    struct Case {
        int heldBy, opener, result;
    };
    // Each pair is the holder's sharing value, then the value a second object asks for in mode 2,
    // with the open result expected.
    const std::vector<Case> cases = {
        {-2, -2, 1}, {-2, 0, -2}, {-1, -6, -2}, {-6, 0, 1}, {0, -1, -2}, {0, -6, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldBy << " then " << c.opener);
        TRecFile holder, other;
        ASSERT_EQ(holder.Open(file, 1, c.heldBy), 1);
        EXPECT_EQ(other.Open(file, 2, c.opener), c.result);
        if (c.result == -2) {
            // A refused open leaves `FileLength` at -1.
            EXPECT_EQ(other.FileLength, -1);
        }
    }
    TRecFile holder, creator;
    ASSERT_EQ(holder.Open(file, 1, -6), 1);
    // A create is refused while any holder with -6 has the file.
    EXPECT_EQ(creator.Open(file, 5), -2);
}

struct Opened {
    // The first open stays alive in its own object while the second is tried. Each factory
    // captures its modes by value.
    std::unique_ptr<TFile> file;
    int status;
};
using Opener = std::function<Opened(const QString &)>;

Opener Rec(int mode, int extra)
{
    return [=](const QString &f) {
        auto r = std::make_unique<TRecFile>();
        const int status = r->Open(f, mode, extra);
        return Opened{std::move(r), status};
    };
}

Opener Text(int mode)
{
    return [=](const QString &f) {
        auto t = std::make_unique<TTextFile>();
        const int status = t->Open(f, mode);
        return Opened{std::move(t), status};
    };
}

Opener Stream()
{
    return [](const QString &f) {
        auto s = std::make_unique<TStreamFile>();
        const int status = s->Open(f);
        return Opened{std::move(s), status};
    };
}

// Each case starts from a file nobody has opened before, so no lock file exists yet: the first
// holder must be seen even when it shares everything.
TEST_F(FileObjTest, FileObjSharingHoldsFromTheFirstOpenOfAFreshFile)
{
    struct Case {
        const char *name;
        Opener first, second;
        int result;
    };
    const std::vector<Case> cases = {
        {"record shared, then record create", Rec(1, 0), Rec(5, 0), -2},
        {"record shared, then exclusive record", Rec(1, 0), Rec(1, -1), -2},
        {"record shared, then text create", Rec(1, 0), Text(2), -2},
        {"record read shared, then text create", Rec(1, -6), Text(2), -2},
        {"stream reader, then record create", Stream(), Rec(5, 0), -2},
        {"stream reader, then text create", Stream(), Text(2), -2},
        {"stream reader, then shared record", Stream(), Rec(1, 0), 1},
        {"text reader, then stream reader", Text(1), Stream(), 1},
    };
    const QByteArray content(100, 'x');
    QStringList data;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses a new file name, so no lock file exists before the first holder.
        const QString name = QStringLiteral("fresh%1.dat").arg(data.size());
        const QString file = Put(name, content);
        data.append(name);
        ASSERT_FALSE(QFile::exists(ShareLock::LockPathFor(file)));
        // `first` is kept until the end of the iteration, so its hold lasts through the second
        // open.
        const Opened first = c.first(file);
        ASSERT_EQ(first.status, 1);
        const Opened second = c.second(file);
        EXPECT_EQ(second.status, c.result);
        EXPECT_EQ(ReadBytes(file), content);  // a refused create never empties the file
    }
    // The locks live in the lock folder: nothing is left beside the data.
    data.sort();
    // The folder listing, hidden entries included, holds exactly the data files, so no lock file
    // was made beside them.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), data);
}

TEST_F(FileObjTest, FileObjLockOtherProcessHoldsTheRecordFile)
{
    const QString file = Put("shared.dat", "1234");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // The child takes the record file with sharing value -1 and reports `y` or `n` through
    // `ready`. It then blocks on `release` while still holding the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The child closes its copy of the write end, so its read returns as soon as the parent
        // closes the last write end.
        close(release[1]);
        TRecFile held;
        const char ok = held.Open(file, 1, -1) == 1 ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(release[0], &c, 1);  // returns when the parent closes its end
        // `_exit` skips exit handlers and static destructors, so the child does not run the test
        // framework's teardown.
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    TRecFile mine;
    // While the other process holds the file, both sharing values are refused.
    EXPECT_EQ(mine.Open(file, 1, -1), -2);
    EXPECT_EQ(mine.Open(file, 1, -6), -2);

    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    close(ready[0]);
    // After the child has exited, its hold is gone and the open succeeds.
    EXPECT_EQ(mine.Open(file, 1, -1), 1);
}

// ---------------------------------------------------------------------------------------------

TEST_F(FileObjTest, FileObjNamesListAndDelete)
{
    for (const char *n : {"en01.cnt", "a.b.cnt", "B.cnt", ".hidden.cnt", "x.txt", "hello WORLD.cnt", "\xC3\x84pfel.cnt"})
        Put(Str(n), "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("dir.cnt"));
    // The pattern is given with a backslash before `*.cnt`.
    const QString pattern = m_dir.path() + QStringLiteral("\\*.cnt");

    // The list drops the extension from the first dot (`a.b.cnt` gives `a`) and keeps the original
    // case. It leaves out the hidden file, the folder and `x.txt`, and sorts without regard to
    // case.
    EXPECT_EQ(TFile::FileNamesListNoUpper(pattern),
              QStringList({"a", "B", "en01", "hello WORLD", Str("Äpfel")}));
    // Without a text source the names are lower-cased.
    EXPECT_EQ(TFile::FileNamesList(pattern), QStringList({"a", "b", "en01", "hello world", Str("äpfel")}));
    // Entry 13 supplies the ASCII letters. A word starting with one of them gets a capital, while
    // `äpfel` stays lower.
    SetTextSource([](int n) { return n == 13 ? QStringLiteral("abcdefghijklmnopqrstuvwxyz") : QString(); });
    EXPECT_EQ(TFile::FileNamesList(pattern), QStringList({"A", "B", "En01", "Hello World", Str("äpfel")}));

    const TFile::PolicyLookup policy = [](const QString &key) {
        return key == u"*.cnt" ? QStringLiteral("one,two") : QString();
    };
    // When the policy lookup has a value for the pattern, that comma list is returned as is.
    // Otherwise the folder is listed, which gives `En01` for `e*.cnt`.
    EXPECT_EQ(TFile::FileNamesListHTTP("*.cnt", m_dir.path(), policy), QStringList({"one", "two"}));
    EXPECT_EQ(TFile::FileNamesListHTTP("e*.cnt", m_dir.path(), policy), QStringList({"En01"}));
    // Resetting the text source keeps the capitalising from reaching other tests.
    SetTextSource(nullptr);

    // Deleting removes only the names that were listed: the hidden file, the other extension and
    // the folder all remain.
    EXPECT_TRUE(TFile::DeleteFiles(pattern));
    EXPECT_TRUE(TFile::FileNamesListNoUpper(pattern).isEmpty());
    EXPECT_TRUE(QFile::exists(Path(".hidden.cnt")));
    EXPECT_TRUE(QFile::exists(Path("x.txt")));
    EXPECT_TRUE(QDir(Path("dir.cnt")).exists());
}

}  // namespace
