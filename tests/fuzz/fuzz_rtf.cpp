// Rich text from any bytes, as a custom typing test imports it.
#include "RtfText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto text = kv::RtfToPlainText(bytes)) {
        // Every character comes from at least one byte of input.
        if (text->size() > bytes.size())
            __builtin_trap();
    }
    return 0;
}
