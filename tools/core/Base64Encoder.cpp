/*
 * Puts the Base64 functions behind the encoder interface.
 */
#include "tools/core/Base64Encoder.h"

#include <cstring>

#include "tools/core/Base64.h"

size_t CBase64Encoder::Decode(const char* text, uint8_t* out)
{
    if (text == nullptr || out == nullptr)
        return 0;
    size_t length = strlen(text);
    // Decoded bytes are fewer than length + 1, so the zeroing leaves a terminator after them.
    memset(out, 0, length + 1);
    return Base64Decode(text, length, out, length + 1);
}

std::string CBase64Encoder::Encode(const uint8_t* bytes, size_t length)
{
    return Base64Encode(bytes, length);
}
