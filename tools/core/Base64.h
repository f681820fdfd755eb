// Base64 as MIME uses it (RFC 2045 alphabet, "=" filling the last group of
// four, no line breaks): attachment bodies, header words and the SMTP login.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern const char g_base64Alphabet[65];

std::string Base64Encode(const void* data, size_t length);

// Writes at most outSize bytes to out and returns how many were written.
// "=" is skipped wherever it stands; any other character outside the
// alphabet (line breaks included) makes the whole text invalid: 0.
size_t Base64Decode(const char* text, size_t length, uint8_t* out, size_t outSize);
