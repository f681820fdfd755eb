/*
 * Reads and writes PCX images. Decode validates the 128-byte header, unpacks the whole run-length
 * body into one buffer, loads the palette and then converts line by line into the bottom-up
 * bitmap. Encode works the other way: it chooses a plane layout, writes the header, packs the
 * lines top first into a memory stream and copies that to the output. The body has no line index,
 * so both sides depend on planes and bytes per line agreeing exactly with the header.
 */
#include "image/ImagePCX.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "image/Stream.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutLe16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Run-length packing of one plane's line of pixel values (8-bit and 24-bit
// images): runs of up to 63, a lone value below 192 written as itself. An odd
// width gets a 0 byte so that the line fills the even bytes-per-line value.
void PackValues(CPxStream* out, const uint8_t* values, int32_t count, size_t step, bool padOdd)
{
    // These two hold the run not yet written. The starting value 0 is harmless for a first value
    // other than 0, since flush writes nothing while the count is 0.
    uint8_t runValue = 0;
    int32_t runCount = 0;
    auto flush = [&]() {
        // A byte of 0xC0 (192) or above reads as a run count, so a lone value that high needs a
        // count of 1. The values 5, 5, 5, 200 become C3 05 C1 C8.
        if (runCount == 1 && runValue < 192) {
            out->PutByte(runValue);
        } else if (runCount > 0) {
            out->PutByte(static_cast<uint8_t>(0xC0 | runCount));
            out->PutByte(runValue);
        }
        runCount = 0;
    };
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t v = values[static_cast<size_t>(i) * step];
        if (v != runValue) {
            flush();
            runValue = v;
        }
        // Six bits hold the count, so a run is written out at 63 and counting restarts with the
        // same value: 64 sevens become FF 07 07.
        if (++runCount == 63) {
            out->PutByte(0xFF);
            out->PutByte(runValue);
            runCount = 0;
        }
    }
    // The last run ends with the line, so runs never carry over into the next plane or row.
    flush();
    if (padOdd && (count & 1))
        out->PutByte(0);
}

// Run-length packing of a plane's whole line of packed bytes.
void PackBytes(CPxStream* out, const uint8_t* bytes, int32_t count)
{
    // Unlike PackValues this adds no padding: the caller's buffer already has the full, even
    // bytes-per-line length.
    int32_t i = 0;
    while (i < count) {
        const uint8_t b = bytes[i];
        int32_t run = 1;
        while (i + run < count && run < 63 && bytes[i + run] == b)
            ++run;
        if (run == 1 && b < 192) {
            out->PutByte(b);
        } else {
            out->PutByte(static_cast<uint8_t>(0xC0 | run));
            out->PutByte(b);
        }
        i += run;
    }
}

}  // namespace

CPxImagePCX::CPxImagePCX() : CPxImage(IMAGE_TYPE_PCX) {}

bool CPxImagePCX::Decode(CPxStream* stream)
{
    try {
        uint8_t header[128];
        if (!stream || stream->ReadItems(header, 1, sizeof(header)) != sizeof(header))
            throw "Can't read PCX image";
        if (header[0] != 10)
            throw "Error: Not a PCX file";
        if (header[2] != 1)
            throw "PCX file has unknown encoding scheme";
        const uint32_t bitsPerPlane = header[3];
        // The header stores inclusive corners, so 0 and 639 give a width of 640. A maximum below
        // the minimum gives zero or less, which is refused further down.
        const int32_t width = static_cast<int32_t>(Le16(header + 8)) - Le16(header + 4) + 1;
        const int32_t height = static_cast<int32_t>(Le16(header + 10)) - Le16(header + 6) + 1;
        SetHorizontalDpi(Le16(header + 12));
        SetVerticalDpi(Le16(header + 14));
        const uint32_t planes = header[65];
        const uint32_t bytesPerLine = Le16(header + 66);
        if (planes > 4)
            throw "Can't handle image with more than 4 planes";
        // A line must hold the pixels the width asks for; shorter lines would
        // make the conversion read past each plane.
        if (width <= 0 || height <= 0 || planes == 0 ||
            (bitsPerPlane != 1 && bitsPerPlane != 2 && bitsPerPlane != 4 && bitsPerPlane != 8) ||
            bytesPerLine < (static_cast<uint64_t>(width) * bitsPerPlane + 7) / 8)
            throw "bad PCX header";

        // Three or four 8-bit planes make a 24-bit image, with a fourth going to the alpha
        // channel, and four 1-bit planes make a 16-colour one. Other layouts keep the bits per
        // plane as their depth.
        uint32_t depth = bitsPerPlane;
        if (planes > 2 && bitsPerPlane == 8)
            depth = 24;
        else if (planes == 4 && bitsPerPlane == 1)
            depth = 4;

        // A dimensions-only call ends here with the size and depth filled in, before a bitmap is
        // allocated or pixel data is read.
        if (m_info.escape) {
            m_header.biWidth = width;
            m_header.biHeight = height;
            m_header.biBitCount = static_cast<uint16_t>(depth);
            return true;
        }

        const bool rgb = bitsPerPlane == 8 && planes >= 3;
        if (!rgb && planes > 1) {
            if (bitsPerPlane == 8)
                throw "Can't handle packed pixels with more than 1 plane.";
            if (bitsPerPlane != 1)
                throw "Can't handle more than 1 bit per pixel";
        }

        if (!AllocateDib(width, height, depth, IMAGE_TYPE_PCX))
            return false;
        if (planes == 4 && bitsPerPlane == 8 && !CreateAlpha())
            return false;
        if (m_info.escape)
            throw "Cancelled";

        // The 64-bit product can't overflow: at most 4 planes of 65535 bytes times 65536 rows. It
        // is held to the image limit before the buffer is allocated.
        const uint64_t lineBytes = static_cast<uint64_t>(planes) * bytesPerLine;
        const uint64_t total = lineBytes * static_cast<uint64_t>(height);
        if (total > kPxMaxImageBytes)
            throw SetTooLargeError(uint32_t(width), uint32_t(height));
        std::vector<uint8_t> data(static_cast<size_t>(total), 0);
        uint64_t filled = 0;
        // The body is unpacked as one continuous sequence, so a run may cross from one plane or
        // line into the next and still land correctly.
        while (filled < total && !IsAborted()) {
            const int32_t c = stream->GetByte();
            if (c < 0)
                throw "corrupted PCX";
            if (c < 0xC0) {
                data[filled++] = static_cast<uint8_t>(c);
                continue;
            }
            // The low six bits are the count: C3 05 stores three fives. A count of 0 stores
            // nothing and the loop moves on.
            const uint32_t count = c & 0x3F;
            const int32_t value = stream->GetByte();
            if (value < 0)
                throw "corrupted PCX";
            // Compared with the space left rather than added to filled, this keeps the memset
            // inside the buffer.
            if (count > total - filled)
                throw "repeat count spans end of image";
            memset(&data[filled], value, count);
            filled += count;
        }

        uint8_t map[256 * 3];
        memcpy(map, header + 16, 48);
        uint32_t mapEntries = 16;
        // An 8-bit single-plane file carries 256 colours after its pixels, marked by a byte 12.
        // They are read straight from the current position, so the body must have been consumed
        // exactly.
        if (bitsPerPlane == 8 && planes == 1) {
            if (stream->GetByte() != 12)
                throw "bad color map signature";
            // Cleared first so that entries a short read doesn't fill are black.
            memset(map, 0, sizeof(map));
            stream->ReadItems(map, 1, sizeof(map));
            mapEntries = 256;
        } else if (bitsPerPlane == 1 && planes == 1) {
            // The header's colours are ignored for a 1-bit single-plane file: index 0 is black and
            // 1 is white.
            memset(map, 0, 6);
            map[3] = map[4] = map[5] = 255;
        }
        const uint32_t entries = PaletteEntryCount();
        for (uint32_t i = 0; i < entries && i < mapEntries; ++i)
            SetPaletteColour(static_cast<uint8_t>(i), map[i * 3], map[i * 3 + 1], map[i * 3 + 2]);

        // The planar branch fills bytesPerLine * 8 entries, padding bits included, which can
        // exceed the width; the extra term makes room for them.
        std::vector<uint8_t> line(static_cast<size_t>(width) + static_cast<size_t>(bytesPerLine) * 8, 0);
        for (int32_t y = 0; y < height; ++y) {
            if (m_info.escape || IsAborted())
                throw "Cancelled";
            const uint8_t* source = &data[static_cast<size_t>(y) * lineBytes];
            const int32_t row = height - 1 - y;
            if (rgb) {
                uint8_t* out = RowPointer(row);
                for (int32_t x = 0; x < width; ++x) {
                    // A line holds its red, green and blue planes one after another, while the
                    // bitmap wants blue, green, red for each pixel.
                    out[x * 3 + 2] = source[x];
                    out[x * 3 + 1] = source[bytesPerLine + x];
                    out[x * 3] = source[2 * bytesPerLine + x];
                }
                if (planes == 4) {
                    for (int32_t x = 0; x < width; ++x)
                        WriteAlpha(x, row, source[3 * bytesPerLine + x]);
                }
            } else if (planes == 1) {
                for (int32_t x = 0; x < width; ++x) {
                    uint8_t index;
                    switch (bitsPerPlane) {
                    case 8: index = source[x]; break;
                    // The leftmost pixel sits in the high bits: 0x3A gives 3 then 10, and in the
                    // 2-bit case 0x1B gives 0, 1, 2, 3.
                    case 4: index = (source[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
                    case 2: index = (source[x >> 2] >> (6 - 2 * (x & 3))) & 0x03; break;
                    default: index = (source[x >> 3] >> (7 - (x & 7))) & 0x01; break;
                    }
                    line[x] = index;
                }
                for (int32_t x = 0; x < width; ++x)
                    WritePixelIndex(x, row, line[x]);
            } else {
                const size_t pixels = static_cast<size_t>(bytesPerLine) * 8;
                memset(line.data(), 0, pixels);
                for (uint32_t p = 0; p < planes; ++p) {
                    const uint8_t* plane = source + static_cast<size_t>(p) * bytesPerLine;
                    for (size_t x = 0; x < pixels; ++x) {
                        // Plane p supplies bit p of the index, so a pixel set in planes 0 and 3
                        // gets index 9.
                        if (plane[x >> 3] & (0x80 >> (x & 7)))
                            line[x] |= static_cast<uint8_t>(1u << p);
                    }
                }
                for (int32_t x = 0; x < width; ++x)
                    WritePixelIndex(x, row, line[x]);
            }
            ReportRowProgress(y, height);
        }
        return true;
    } catch (const char* message) {
        SetLastError(message);
    } catch (const std::bad_alloc&) {
        SetLastError("Can't allocate memory");
    }
    return false;
}

bool CPxImagePCX::Encode(CPxStream* stream)
{
    // A true result from EncodeCheck means the save can't go on.
    if (EncodeCheck(stream))
        return false;
    const uint32_t bits = BitsPerPixel();
    const int32_t width = Width();
    const int32_t height = Height();

    // Readers take a 1-bit file for black and white whatever its header's
    // palette says: any other two colours are written as 8-bit indices.
    const bool twoColours = bits == 1 && !IsBlackAndWhite();
    uint32_t planes;
    uint32_t bitsPerPlane;
    uint32_t bytesPerLine;
    if (bits == 8 || twoColours) {
        planes = 1;
        bitsPerPlane = 8;
        bytesPerLine = static_cast<uint32_t>(width);
    } else if (bits == 24) {
        planes = HasAlpha() ? 4 : 3;
        bitsPerPlane = 8;
        bytesPerLine = static_cast<uint32_t>(width);
    } else {
        planes = PaletteEntryCount() == 16 ? 4 : 1;
        bitsPerPlane = 1;
        bytesPerLine = (static_cast<uint32_t>(width) + 7) / 8;
    }
    // Lines are stored with an even byte count: an 8-bit width of 5 gives 6, and PackValues writes
    // the extra byte.
    bytesPerLine += bytesPerLine & 1;
    // The header fields have 16 bits. Sizes are stored less one, so 65536 still fits, but at a
    // byte per pixel the rounded line length limits the width to 65534.
    if (bytesPerLine > 0xFFFF || width > 0x10000 || height > 0x10000) {
        SetLastError("cannot write PCX header");
        return false;
    }

    uint8_t header[128];
    memset(header, 0, sizeof(header));
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<uint8_t>(bitsPerPlane);
    // The minimum corner stays 0 from the memset, so the maximum is the size less one, and Decode
    // adds the one back.
    PutLe16(header + 8, static_cast<uint32_t>(width - 1));
    PutLe16(header + 10, static_cast<uint32_t>(height - 1));
    PutLe16(header + 12, static_cast<uint32_t>(HorizontalDpi()));
    PutLe16(header + 14, static_cast<uint32_t>(VerticalDpi()));
    if (bitsPerPlane == 1 && planes == 1) {
        // Entry 1 becomes white; entry 0 is already black from the memset.
        header[19] = header[20] = header[21] = 255;
    } else if (planes == 4 && bitsPerPlane == 1) {
        const PxRGBQuad* palette = PaletteEntries();
        for (int i = 0; i < 16; ++i) {
            header[16 + i * 3] = palette[i].rgbRed;
            header[16 + i * 3 + 1] = palette[i].rgbGreen;
            header[16 + i * 3 + 2] = palette[i].rgbBlue;
        }
    }
    header[65] = static_cast<uint8_t>(planes);
    PutLe16(header + 66, bytesPerLine);
    PutLe16(header + 68, IsPaletted() ? 0 : 1);
    if (stream->WriteItems(header, 1, sizeof(header)) != 1 * sizeof(header)) {
        SetLastError("cannot write PCX header");
        return false;
    }

    CPxMemoryStream body;
    if (!body.OpenGrowable()) {
        SetLastError("Can't allocate memory");
        return false;
    }
    if (bits == 8 || twoColours) {
        std::vector<uint8_t> indices(twoColours ? static_cast<size_t>(width) : 0);
        for (int32_t y = height - 1; y >= 0; --y) {
            if (!twoColours) {
                PackValues(&body, RowPointer(y), width, 1, true);
                continue;
            }
            // Spreads the 1-bit indices to a byte apiece, the form PackValues takes.
            for (int32_t x = 0; x < width; ++x)
                indices[x] = PeekPixelIndex(x, y);
            PackValues(&body, indices.data(), width, 1, true);
        }
        // The marker Decode looks for right after the pixels. The table has 256 entries whatever
        // the palette's size, with black filling the unused ones.
        body.PutByte(12);
        const PxRGBQuad* palette = PaletteEntries();
        for (uint32_t i = 0; i < 256; ++i) {
            const bool set = i < PaletteEntryCount();
            body.PutByte(set ? palette[i].rgbRed : 0);
            body.PutByte(set ? palette[i].rgbGreen : 0);
            body.PutByte(set ? palette[i].rgbBlue : 0);
        }
    } else if (bits == 24) {
        std::vector<uint8_t> alpha(static_cast<size_t>(width));
        for (int32_t y = height - 1; y >= 0; --y) {
            const uint8_t* row = RowPointer(y);
            // Pixels are stored blue, green, red, so starting at offset 2 with a step of 3 picks
            // out red. The plane order red, green, blue, alpha is the one Decode reads back.
            PackValues(&body, row + 2, width, 3, true);
            PackValues(&body, row + 1, width, 3, true);
            PackValues(&body, row, width, 3, true);
            if (planes == 4) {
                for (int32_t x = 0; x < width; ++x)
                    alpha[x] = ReadAlpha(x, y);
                PackValues(&body, alpha.data(), width, 1, true);
            }
        }
    } else {
        // A 1-bit image whose first colour is the lighter one is stored with
        // inverted indices, so that a set bit is white as readers expect.
        const PxRGBQuad* palette = PaletteEntries();
        const bool invert = bits == 1 && CompareLuminance(&palette[0], &palette[1]) > 0;
        std::vector<uint8_t> packed(bytesPerLine);
        for (int32_t y = height - 1; y >= 0; --y) {
            for (uint32_t p = 0; p < planes; ++p) {
                // Clearing for each plane drops the previous plane's bits and leaves the padding
                // at the line's end 0.
                std::fill(packed.begin(), packed.end(), 0);
                for (int32_t x = 0; x < width; ++x) {
                    uint8_t index = PeekPixelIndex(x, y);
                    if (invert)
                        index = static_cast<uint8_t>(1 - index);
                    // Plane p takes bit p of the index, leftmost pixel in the high bit: x = 10
                    // sets 0x20 in byte 1.
                    if (index & (1u << p))
                        packed[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
                }
                PackBytes(&body, packed.data(), static_cast<int32_t>(bytesPerLine));
            }
        }
    }

    const int32_t length = body.Length();
    uint8_t* bytes = body.TakeBuffer(false);
    if (length > 0 && bytes)
        stream->WriteItems(bytes, 1, static_cast<size_t>(length));
    return true;
}
