// Image files that do not open, written into a test's folder: a real PNG
// larger than the image library takes, PNG and JPEG headers that declare a
// size their bytes do not hold, an empty file, a cut-off file, text under an
// image extension, and a name with no file behind it. Each comes with a
// piece of the reason the program must show for it.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <zlib.h>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "image/ImageType.h"

namespace unopenable {

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = bytes.empty() ||
                    (::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size());
    ::CloseHandle(file);
    return ok;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(::GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, nullptr))
        bytes.clear();
    ::CloseHandle(file);
    return bytes;
}

// ---- PNG chunks ----

inline void PutBigEndian32(std::vector<uint8_t>* bytes, uint32_t value)
{
    for (int k = 3; k >= 0; --k)
        bytes->push_back((uint8_t)(value >> (8 * k)));
}

inline void PutChunk(std::vector<uint8_t>* bytes, const char* name, const std::vector<uint8_t>& data)
{
    PutBigEndian32(bytes, (uint32_t)data.size());
    const size_t start = bytes->size();
    bytes->insert(bytes->end(), name, name + 4);
    bytes->insert(bytes->end(), data.begin(), data.end());
    PutBigEndian32(bytes, (uint32_t)crc32(0L, bytes->data() + start, (uInt)(bytes->size() - start)));
}

// Signature and header of a PNG of that size, 8 bits a sample.
inline std::vector<uint8_t> PngHead(uint32_t width, uint32_t height, uint8_t colourType)
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBigEndian32(&ihdr, width);
    PutBigEndian32(&ihdr, height);
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
    PutChunk(&bytes, "IHDR", ihdr);
    return bytes;
}

// A complete, valid black true-colour PNG of that size: every row is there,
// compressed as it streams (a 20000 x 20000 picture is 1.2 GB of rows and a
// few megabytes of file).
inline std::vector<uint8_t> RealPng(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes = PngHead(width, height, 2);
    std::vector<uint8_t> row(1 + (size_t)width * 3, 0);
    std::vector<uint8_t> packed;
    std::vector<uint8_t> out(1 << 16);
    z_stream stream = {};
    deflateInit(&stream, 1);
    for (uint32_t y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = (uInt)row.size();
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = (uInt)out.size();
            deflate(&stream, flush);
            packed.insert(packed.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    PutChunk(&bytes, "IDAT", packed);
    PutChunk(&bytes, "IEND", {});
    return bytes;
}

// A PNG whose header declares a size its few pixel bytes do not hold.
inline std::vector<uint8_t> LyingPng(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> bytes = PngHead(width, height, 0);
    const uint8_t raw[4] = {0, 0, 0, 0};
    uLongf packedSize = compressBound(sizeof raw);
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw, sizeof raw);
    packed.resize(packedSize);
    PutChunk(&bytes, "IDAT", packed);
    PutChunk(&bytes, "IEND", {});
    return bytes;
}

// A real JPEG (written by the library at path) whose frame header is then
// made to declare another size; empty when that went wrong.
inline std::vector<uint8_t> LyingJpeg(const std::string& path, uint16_t width, uint16_t height)
{
    CAppImage image;
    if (!image.AllocateDib(32, 24, 24, IMAGE_TYPE_JPG) || !image.SaveToFile(path.c_str(), IMAGE_TYPE_JPG))
        return {};
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    for (size_t i = 2; i + 9 < bytes.size();) {
        if (bytes[i] != 0xFF)
            return {};
        const uint8_t marker = bytes[i + 1];
        const size_t length = ((size_t)bytes[i + 2] << 8) | bytes[i + 3];
        if (marker >= 0xC0 && marker <= 0xC2) {
            bytes[i + 5] = (uint8_t)(height >> 8);
            bytes[i + 6] = (uint8_t)height;
            bytes[i + 7] = (uint8_t)(width >> 8);
            bytes[i + 8] = (uint8_t)width;
            return bytes;
        }
        i += 2 + length;
    }
    return {};
}

// ---- The table ----

struct File
{
    const char* name;
    const char* what;
    // A piece of the reason shown for it.
    const char* reason;
};

// Every kind, in the order of the table; "gone.png" is never written.
inline const std::vector<File>& Kinds()
{
    static const std::vector<File> kinds = {
        {"huge.png", "a real 20000 x 20000 PNG beyond the library's cap",
         "The picture is too large: 20000 x 20000 pixels"},
        {"liar.png", "a PNG header declaring 65000 x 65000",
         "The picture is too large: 65000 x 65000 pixels"},
        {"liar.jpg", "a JPEG header declaring 65000 x 65000",
         "The picture is too large: 65000 x 65000 pixels"},
        {"empty.png", "a file of 0 bytes", "The file is empty"},
        {"cut.png", "a PNG cut off in its pixel data", "IDAT chunk cut short"},
        {"notes.bmp", "text under an image extension", "Unknown or wrong format"},
        {"gone.png", "a name with no file behind it", "The file does not exist"},
    };
    return kinds;
}

// Writes every kind into folder (a Windows path); false when one could not
// be made. The PNG beyond the cap takes a second or two to compress.
inline bool WriteAll(const std::string& folder)
{
    const std::vector<uint8_t> whole = RealPng(64, 64);
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + 60);
    const std::vector<uint8_t> liar = LyingJpeg(folder + "\\liar.jpg", 65000, 65000);
    return !liar.empty() && WriteFileBytes(folder + "\\liar.jpg", liar) &&
           WriteFileBytes(folder + "\\huge.png", RealPng(20000, 20000)) &&
           WriteFileBytes(folder + "\\liar.png", LyingPng(65000, 65000)) &&
           WriteFileBytes(folder + "\\empty.png", {}) && WriteFileBytes(folder + "\\cut.png", cut) &&
           WriteFileBytes(folder + "\\notes.bmp",
                          std::vector<uint8_t>({'t', 'h', 'e', 's', 'e', ' ', 'a', 'r', 'e', ' ', 'n', 'o', 't', 'e', 's'}));
}

} // namespace unopenable
