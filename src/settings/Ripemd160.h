#pragma once
// RIPEMD-160 message digest (Dobbertin, Bosselaers, Preneel), used for profile passwords.
#include <QByteArray>
#include <QByteArrayView>

namespace kv {

class Ripemd160 {
public:
    Ripemd160();
    void Add(QByteArrayView data);
    // The 20-byte digest; the object is spent afterwards (Reset to reuse it).
    QByteArray Final();
    void Reset();

    static QByteArray Hash(QByteArrayView data);

private:
    void Compress(const unsigned char *block);

    quint32 m_h[5];
    unsigned char m_buf[64];
    int m_bufLen = 0;
    quint64 m_length = 0;  // bytes added so far
};

}  // namespace kv
