// Text and record files from any bytes: read whole, line by line and by records; the order
// and sizes of the record reads come from the input's first bytes, so the fuzzer steers them.
#include "FileObj.h"
#include "FuzzSupport.h"

#include <array>

namespace {

// One record read per op byte. op % 10 picks the read, and 1 + op / 16 % 40 gives a count of 1 to
// 40 for array sizes and string lengths. Example: op 53 gives 53 % 10 = 3, a WInt array read, and
// 53 / 16 = 3, so count 4.
void ReadRecords(kv::TRecFile &f, const uint8_t *ops, size_t n)
{
    // Forty-element buffers; count never exceeds 40, so first(count) stays inside each of them.
    std::array<qint16, 40> ints{};
    std::array<qint32, 40> wints{};
    std::array<bool, 40> bools{};
    for (size_t i = 0; i < n; ++i) {
        const int count = 1 + ops[i] / 16 % 40;
        QString text;
        int value = 0;
        qint32 longValue = 0;
        switch (ops[i] % 10) {
        case 0: f.ReadRecInteger(value); break;
        case 1: f.ReadRecLongInt(longValue); break;
        case 2: f.ReadRecIntArray(std::span(ints).first(count)); break;
        case 3: f.ReadRecWIntArray(std::span(wints).first(count)); break;
        case 4: f.ReadRecBoolArray(std::span(bools).first(count)); break;
        // String lengths grow with count: up to 240 here and 280 for the Ansi read.
        case 5: f.ReadRecString(text, count * 6); break;
        case 6: f.ReadRecString25(text); break;
        case 7: f.ReadRecAnsiString(text, count * 7); break;
        case 8: f.ReadRecUnicodeStringAnySize(text); break;
        // The count is the first argument, and op / 4 % 8, 0 to 7, is the second.
        case 9: f.GotoRecord(count, ops[i] / 4 % 8); break;
        }
    }
    // The first op byte modulo 64, 0 to 63, is the argument of both checks, so zero is reached
    // too; ops[0] exists because the caller passes at least one byte.
    f.CalcRecCount(ops[0] % 64);
    f.CheckFileSize(ops[0] % 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    const QString dir = kvfuzz::FreshDir();
    const QString path = kvfuzz::WriteInput(dir, QStringLiteral("fz.txt"), data, size);

    {
        kv::TTextFile f;
        QString text;
        if (f.Open(path, 1) == 1)
            f.ReadAll(text);
    }
    {
        kv::TTextFile f;
        QByteArray narrow;
        if (f.Open(path, 1) == 1)
            f.ReadAll(narrow);
    }
    {
        kv::TStreamFile f;
        if (f.Open(path, 1) == 1) {
            QString line;
            // At most 10000 lines, with true as the second argument on odd passes; the loop stops
            // at end of file or at the first failed read.
            for (int i = 0; i < 10000 && !f.IsEOF() && f.NextLine(line, i % 2 == 1) == 1; ++i) {
            }
        }
    }
    {
        kv::TStreamFile f;
        if (f.Open(path, 1) == 1) {
            QByteArray line;
            for (int i = 0; i < 10000 && !f.IsEOF() && f.NextLineLong(line) == 1; ++i) {
            }
            QString all;
            f.ReadAll(all);
        }
    }
    {
        kv::TStreamFile f;
        QStringList lines;
        // Loads the file into lines by path, with no Open call before it.
        f.StringsLoadFromFile(lines, path);
    }
    {
        kv::TStreamFile f;
        if (f.Open(path, 1, true) == 1) {
            int value = 0;
            // The second argument, 0 to 15, comes from the first input byte.
            f.GotoRecord(4, size > 0 ? data[0] % 16 : 0);
            f.ReadRecInteger(value);
        }
    }
    // The record pass needs at least one byte, since ReadRecords reads ops[0]; at most 24 bytes
    // become ops.
    if (size > 0) {
        kv::TRecFile f;
        if (f.Open(path, 1, -2) == 1)
            ReadRecords(f, data, std::min<size_t>(size, 24));
    }
    {
        // Appending a line to whatever the file holds.
        kv::TTextFile f;
        // Mode 3 writes onto the input file, so this runs last and every read above sees the input
        // unchanged.
        if (f.Open(path, 3) == 1)
            f.AddLine(QStringLiteral("Z\u00fcrich \u20ac"));
    }
    return 0;
}
