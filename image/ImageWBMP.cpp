/*
 * Reads and writes 1-bit WBMP pictures: a type number, a fixed header byte, width and height as
 * multi-byte integers, then unpadded rows from the top down. Decode checks the header first and,
 * unless only the size is wanted, compares the remaining stream with the size of the rows before
 * it allocates. Encode writes the same layout. Both reverse the row order, because the bitmap
 * stores its bottom row first.
 */
#include "image/ImageWBMP.h"

#include <cstring>
#include <vector>

#include "image/Stream.h"

CPxImageWBMP::CPxImageWBMP() : CPxImage(IMAGE_TYPE_WBMP) {}

bool CPxImageWBMP::ReadMultiByte(CPxStream* stream, uint32_t* value)
{
    // Each byte adds seven bits, highest group first, and a set top bit announces another byte:
    // 0x81 0x48 gives 1 * 128 + 72 = 200. Five groups can hold 35 bits, so the sum is kept in 64
    // bits to notice values beyond 32. On failure *value is not written.
    uint64_t result = 0;
    for (int i = 0; i < 5; ++i) {
        const int32_t byte = stream->GetByte();
        if (byte < 0)
            return false;
        result = (result << 7) | static_cast<uint32_t>(byte & 0x7F);
        if (result > 0xFFFFFFFFu)
            return false;
        if (!(byte & 0x80)) {
            *value = static_cast<uint32_t>(result);
            return true;
        }
    }
    return false;
}

void CPxImageWBMP::WriteMultiByte(CPxStream* stream, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    // Groups come out lowest first and are sent in reverse, with the top bit set on all but the
    // last. The loop runs at least once, so 0 still gives one byte.
    do {
        bytes[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 0) {
        --n;
        stream->PutByte(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
    }
}

bool CPxImageWBMP::Decode(CPxStream* stream)
{
    const char* message = nullptr;
    uint32_t type = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t fixedHeader = -1;
    // The header fields are read in file order by the condition itself, and the first failed read
    // skips the rest.
    if (!stream || !ReadMultiByte(stream, &type) || (fixedHeader = stream->GetByte()) < 0 ||
        !ReadMultiByte(stream, &width) || !ReadMultiByte(stream, &height))
        message = "Not a WBMP";
    else if (type != 0 || (fixedHeader & 0x80))
        message = "Unsupported WBMP type";
    else if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        message = "Corrupted WBMP";
    if (message) {
        SetLastError(message);
        return false;
    }

    if (m_info.escape) {
        m_header.biWidth = static_cast<int32_t>(width);
        m_header.biHeight = static_cast<int32_t>(height);
        m_header.biBitCount = 1;
        return true;
    }

    // The format has no signature: a stream too short for its rows is not a
    // WBMP (this also keeps the probe from taking other files for one).
    const uint64_t lineBytes = (static_cast<uint64_t>(width) + 7) / 8;
    const int64_t position = stream->Position();
    const int64_t length = stream->Length();
    // The product stays below 2 to the 60th, as both sides are limited to 31 bits above. The check
    // is skipped when the stream reports a negative position or length.
    if (position >= 0 && length >= 0 &&
        static_cast<uint64_t>(length - position) < lineBytes * height) {
        SetLastError("Corrupted WBMP");
        return false;
    }

    if (!AllocateDib(width, static_cast<int32_t>(height), 1, IMAGE_TYPE_WBMP))
        return false;
    SetGreyPalette();
    // The file fills only lineBytes of each row; this leaves the padding behind them zero.
    FillBits(0);
    for (uint32_t y = 0; y < height; ++y) {
        if (IsAborted()) {
            SetLastError("Cancelled");
            return false;
        }
        if (stream->ReadItems(RowPointer(static_cast<int32_t>(height - 1 - y)), 1, lineBytes) != lineBytes) {
            SetLastError("Corrupted WBMP");
            return false;
        }
        ReportRowProgress(static_cast<int32_t>(y), static_cast<int32_t>(height));
    }
    return true;
}

bool CPxImageWBMP::Encode(CPxStream* stream)
{
    // A true result means that the check failed.
    if (EncodeCheck(stream))
        return false;
    if (BitsPerPixel() != 1) {
        SetLastError("Can't save this image as WBMP");
        return false;
    }
    const int32_t width = Width();
    const int32_t height = Height();
    WriteMultiByte(stream, 0);
    stream->PutByte(0);
    WriteMultiByte(stream, static_cast<uint32_t>(width));
    WriteMultiByte(stream, static_cast<uint32_t>(height));
    const size_t lineBytes = (static_cast<size_t>(width) + 7) / 8;
    for (int32_t y = height - 1; y >= 0; --y)
        stream->WriteItems(RowPointer(y), 1, lineBytes);
    return true;
}
