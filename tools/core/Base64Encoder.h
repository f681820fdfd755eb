// The mail's transfer encoders: objects that turn bytes into text a mail
// line can carry and back. Base64 is the only one the sender uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTransferEncoder
{
public:
    virtual ~CTransferEncoder() = default;
    // Writes the bytes of text into out, which holds strlen(text) + 1 bytes
    // (zeroed first); returns how many were written.
    virtual size_t Decode(const char* text, uint8_t* out) = 0;
    virtual std::string Encode(const uint8_t* bytes, size_t length) = 0;
};

class CBase64Encoder : public CTransferEncoder
{
public:
    size_t Decode(const char* text, uint8_t* out) override;
    // A null pointer gives "".
    std::string Encode(const uint8_t* bytes, size_t length) override;
};
