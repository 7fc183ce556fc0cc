/*
 * Computes RIPEMD-160 digests incrementally. Add gathers input into 64-byte blocks and hands each
 * full block to Compress, which runs a left and a right line of 80 steps each over the five-word
 * chaining state and folds both lines back into it. Final pads through Add, appending the 64-bit
 * bit count, then writes the five state words out as 20 little-endian bytes. Reset sets the
 * starting state and the counters, and the constructor calls it. The order of use is Add any
 * number of times, then Final once; Hash runs that sequence on a fresh object.
 */
#include "Ripemd160.h"

#include <cstring>

namespace kv {
namespace {

inline quint32 Rol(quint32 x, int n)
{
    // The callers pass only 5 to 15 (the shift tables and the fixed 10), so the right shift never
    // reaches 32, which would be undefined.
    return (x << n) | (x >> (32 - n));
}

inline quint32 F(int round, quint32 x, quint32 y, quint32 z)
{
    // round is j / 16, so 0 to 4; the right line passes 4 - round, which keeps it in the same
    // range.
    switch (round) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    case 3: return (x & z) | (y & ~z);
    default: return x ^ (y | ~z);
    }
}

// Message word order and rotations of the left and right lines, five rounds of 16 steps.
const int kRL[80] = {0, 1, 2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                     10, 6, 15, 3,  12, 0,  9,  5,  2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                     2,  7, 0,  6,  13, 11, 5,  12, 1,  9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                     14, 5, 6,  2,  4,  0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
const int kRR[80] = {5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,
                     0,  13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,  15, 5,  1,  3,  7,  14, 6,  9,
                     11, 8,  12, 2,  10, 0,  4,  13, 8,  6,  4,  1,  3,  11, 15, 0,  5,  12, 2,  13,
                     9,  7,  10, 14, 12, 15, 10, 4,  1,  5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
const int kSL[80] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                     11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                     14, 8,  13, 6,  5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                     8,  6,  5,  12, 9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
const int kSR[80] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                     12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                     12, 13, 5,  14, 13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                     12, 5,  15, 8,  8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
// One constant per round for each line; the left line's first round and the right line's last
// round add zero.
const quint32 kKL[5] = {0x00000000u, 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xA953FD4Eu};
const quint32 kKR[5] = {0x50A28BE6u, 0x5C4DD124u, 0x6D703EF3u, 0x7A6D76E9u, 0x00000000u};

}  // namespace

Ripemd160::Ripemd160()
{
    Reset();
}

void Ripemd160::Reset()
{
    m_h[0] = 0x67452301u;
    m_h[1] = 0xEFCDAB89u;
    m_h[2] = 0x98BADCFEu;
    m_h[3] = 0x10325476u;
    m_h[4] = 0xC3D2E1F0u;
    m_bufLen = 0;
    m_length = 0;
}

void Ripemd160::Compress(const unsigned char *block)
{
    quint32 x[16];
    // The 64 bytes become 16 words, little-endian: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = quint32(block[4 * i]) | quint32(block[4 * i + 1]) << 8 | quint32(block[4 * i + 2]) << 16 |
               quint32(block[4 * i + 3]) << 24;

    // Both lines start from the same chaining value and see the same 16 words in their own order.
    quint32 al = m_h[0], bl = m_h[1], cl = m_h[2], dl = m_h[3], el = m_h[4];
    quint32 ar = al, br = bl, cr = cl, dr = dl, er = el;
    for (int j = 0; j < 80; ++j) {
        const int round = j / 16;
        quint32 t = Rol(al + F(round, bl, cl, dl) + x[kRL[j]] + kKL[round], kSL[j]) + el;
        al = el;
        el = dl;
        dl = Rol(cl, 10);
        cl = bl;
        bl = t;
        // The right line runs the boolean functions in the opposite order.
        t = Rol(ar + F(4 - round, br, cr, dr) + x[kRR[j]] + kKR[round], kSR[j]) + er;
        ar = er;
        er = dr;
        dr = Rol(cr, 10);
        cr = br;
        br = t;
    }
    // Each new chaining word mixes one old word with one word of each line, rotated by one
    // position; t holds the new m_h[0] until the old m_h[0] has been used for m_h[4].
    const quint32 t = m_h[1] + cl + dr;
    m_h[1] = m_h[2] + dl + er;
    m_h[2] = m_h[3] + el + ar;
    m_h[3] = m_h[4] + al + br;
    m_h[4] = m_h[0] + bl + cr;
    m_h[0] = t;
}

void Ripemd160::Add(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    qsizetype n = data.size();
    // The count is of bytes, added before buffering, so Final can turn it into bits.
    m_length += quint64(n);
    while (n > 0) {
        // take is limited by the space left in the buffer: with 60 bytes buffered and 10 added, 4
        // complete a block that is compressed, and 6 start the next. Empty input leaves everything
        // unchanged.
        const int take = int(qMin<qsizetype>(n, 64 - m_bufLen));
        std::memcpy(m_buf + m_bufLen, p, size_t(take));
        m_bufLen += take;
        p += take;
        n -= take;
        if (m_bufLen == 64) {
            Compress(m_buf);
            m_bufLen = 0;
        }
    }
}

QByteArray Ripemd160::Final()
{
    // Taken before the padding is added, because Add raises m_length again. This also makes a
    // second Final without Reset give a different result.
    const quint64 bits = m_length * 8;
    unsigned char pad[72] = {0x80};
    // The padding brings the buffered length to 56 modulo 64, leaving room for the 8 length bytes.
    // With 10 bytes buffered, padLen is 46 and 10 + 46 + 8 = 64, one block. With 60 bytes
    // buffered, padLen is 60 and two blocks result. The largest case (56 buffered, padLen 64, plus
    // 8) fills pad[72] exactly.
    const int padLen = (m_bufLen < 56 ? 56 : 120) - m_bufLen;
    // The bit count goes in least significant byte first.
    for (int i = 0; i < 8; ++i)
        pad[padLen + i] = static_cast<unsigned char>(bits >> (8 * i));
    Add(QByteArrayView(reinterpret_cast<const char *>(pad), padLen + 8));

    QByteArray out(20, Qt::Uninitialized);
    for (int i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = char(m_h[i] >> (8 * b));
    return out;
}

QByteArray Ripemd160::Hash(QByteArrayView data)
{
    Ripemd160 r;
    r.Add(data);
    return r.Final();
}

}  // namespace kv
