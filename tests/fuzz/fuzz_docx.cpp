// A ".docx" archive from any bytes, as a custom typing test imports it.
#include "DocxText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A small cap keeps inflating cheap; the reader must keep to it.
    if (const auto xml = kv::ZipEntry(bytes, u"word/document.xml", 1 << 20); xml && xml->size() > (1 << 20))
        __builtin_trap();
    kv::DocxToPlainText(bytes);
    return 0;
}
