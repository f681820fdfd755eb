/*
 * Converts bytes to Base64 text and back. Both directions rest on one alphabet: the encoder
 * indexes it by 6-bit value, and the decoder inverts it into a table on first use.
 */
#include "tools/core/Base64.h"

const char g_base64Alphabet[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const void* data, size_t length)
{
    std::string text;
    if (data == nullptr || length == 0)
        return text;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        // Three bytes become one 24-bit number, cut into four 6-bit values: "Man" gives "TWFu".
        uint32_t v = (uint32_t)p[i] << 16 | (uint32_t)p[i + 1] << 8 | p[i + 2];
        text += g_base64Alphabet[v >> 18];
        text += g_base64Alphabet[(v >> 12) & 63];
        text += g_base64Alphabet[(v >> 6) & 63];
        text += g_base64Alphabet[v & 63];
    }
    size_t rest = length - i;
    // One byte left over fills two characters and two "=" ("M" gives "TQ=="); two bytes fill three
    // and one "=".
    if (rest == 1)
    {
        uint32_t v = (uint32_t)p[i] << 16;
        text += g_base64Alphabet[v >> 18];
        text += g_base64Alphabet[(v >> 12) & 63];
        text += "==";
    }
    else if (rest == 2)
    {
        uint32_t v = (uint32_t)p[i] << 16 | (uint32_t)p[i + 1] << 8;
        text += g_base64Alphabet[v >> 18];
        text += g_base64Alphabet[(v >> 12) & 63];
        text += g_base64Alphabet[(v >> 6) & 63];
        text += '=';
    }
    return text;
}

namespace {

struct DecodeTable
{
    // -2: not base64, -1: padding, else the character's value. A character
    // with its high bit set reads as the same character without it.
    int8_t value[256];
    DecodeTable()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = -2;
        for (int i = 0; i < 64; ++i)
        {
            value[(uint8_t)g_base64Alphabet[i]] = (int8_t)i;
            value[(uint8_t)g_base64Alphabet[i] | 0x80] = (int8_t)i;
        }
        value['='] = -1;
        value['=' | 0x80] = -1;
    }
};

} // namespace

// Collects 6 bits a character and emits a byte whenever 8 are held. For "TWFu" the bits left over
// are 6, 4, 2, 0; for "TQ==" the last 4 are dropped.
size_t Base64Decode(const char* text, size_t length, uint8_t* out, size_t outSize)
{
    static const DecodeTable table;
    if (text == nullptr)
        return 0;
    uint32_t bits = 0;
    int held = 0;
    size_t written = 0;
    for (size_t i = 0; i < length; ++i)
    {
        int v = table.value[(uint8_t)text[i]];
        // Bytes decoded before the bad character remain in out, although the result is 0.
        if (v == -2)
            return 0;
        if (v == -1)
            continue;
        bits = (bits << 6 | (uint32_t)v) & 0xFFFFFF;
        held += 6;
        if (held >= 8)
        {
            held -= 8;
            // Counting goes on past a full buffer while nothing more is stored; the return value
            // is cut to outSize.
            if (written < outSize)
                out[written] = (uint8_t)(bits >> held);
            ++written;
        }
    }
    return written < outSize ? written : outSize;
}
