// A file whose header claims a picture beyond what the library holds is
// refused with its size and the limit, whichever decoder reads it and
// whichever of its checks meets the size first.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/Stream.h"

namespace {

typedef std::vector<uint8_t> Bytes;

void Put16LE(Bytes* b, uint32_t v)
{
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void Put32LE(Bytes* b, uint32_t v)
{
    Put16LE(b, v & 0xFFFF);
    Put16LE(b, v >> 16);
}
void Put16BE(Bytes* b, uint32_t v)
{
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}
void Put32BE(Bytes* b, uint32_t v)
{
    Put16BE(b, v >> 16);
    Put16BE(b, v & 0xFFFF);
}
void PutText(Bytes* b, const std::string& text)
{
    b->insert(b->end(), text.begin(), text.end());
}

Bytes Bmp(uint32_t width, uint32_t height)
{
    Bytes b;
    PutText(&b, "BM");
    Put32LE(&b, 54);
    Put32LE(&b, 0);
    Put32LE(&b, 54);
    Put32LE(&b, 40);
    Put32LE(&b, width);
    Put32LE(&b, height);
    Put16LE(&b, 1);
    Put16LE(&b, 24);
    Put32LE(&b, 0);
    // The pixels' size as a writer whose 32 bits overflowed would store it:
    // a size left 0 that does not fit the field makes no valid header.
    Put32LE(&b, uint32_t((uint64_t(width) * 3 + 3) / 4 * 4 * height));
    for (int i = 0; i < 4; ++i)
        Put32LE(&b, 0);
    b.resize(b.size() + 64, 0);
    return b;
}

void PutPngChunk(Bytes* b, const char* type, const Bytes& data)
{
    Put32BE(b, uint32_t(data.size()));
    const size_t start = b->size();
    PutText(b, type);
    b->insert(b->end(), data.begin(), data.end());
    Put32BE(b, uint32_t(crc32(0, b->data() + start, uInt(b->size() - start))));
}

Bytes Png(uint32_t width, uint32_t height)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Put32BE(&ihdr, width);
    Put32BE(&ihdr, height);
    ihdr.push_back(8);  // depth
    ihdr.push_back(2);  // true colour
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    PutPngChunk(&b, "IHDR", ihdr);
    PutPngChunk(&b, "IDAT", Bytes(16, 0));
    PutPngChunk(&b, "IEND", Bytes());
    return b;
}

// Baseline frame header, three components; no tables, which no decoder
// reaches before it has sized the picture.
Bytes Jpeg(uint32_t width, uint32_t height)
{
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0};
    Put16BE(&b, 17);
    b.push_back(8);
    Put16BE(&b, height);
    Put16BE(&b, width);
    b.push_back(3);
    for (uint8_t c = 1; c <= 3; ++c) {
        b.push_back(c);
        b.push_back(0x11);
        b.push_back(0);
    }
    const uint8_t sos[] = {0xFF, 0xDA, 0, 12, 3, 1, 0, 2, 0, 3, 0, 0, 63, 0};
    b.insert(b.end(), sos, sos + sizeof(sos));
    b.resize(b.size() + 64, 0);
    b.push_back(0xFF);
    b.push_back(0xD9);
    return b;
}

Bytes Gif(uint32_t width, uint32_t height)
{
    Bytes b;
    PutText(&b, "GIF89a");
    Put16LE(&b, width);
    Put16LE(&b, height);
    // A global table of 256 colours: at one byte a pixel the largest screen
    // is past the cap, where at one bit it is not.
    b.push_back(0x87);
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    b.push_back(0x2C);
    Put16LE(&b, 0);
    Put16LE(&b, 0);
    Put16LE(&b, width);
    Put16LE(&b, height);
    b.push_back(0);
    b.push_back(8);  // LZW minimum code size
    b.insert(b.end(), {2, 0x00, 0x01, 0, 0x3B});
    return b;
}

Bytes Tiff(uint32_t width, uint32_t height)
{
    Bytes b = {'I', 'I', 42, 0};
    Put32LE(&b, 8);
    const uint16_t entries[][3] = {
        // tag, type (3 short, 4 long), value
        {256, 4, 0}, {257, 4, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 200}, {277, 3, 1}, {278, 4, 2}, {279, 4, 3},
    };
    const size_t count = sizeof(entries) / sizeof(entries[0]);
    Put16LE(&b, uint32_t(count));
    for (const auto& e : entries) {
        Put16LE(&b, e[0]);
        Put16LE(&b, e[1]);
        Put32LE(&b, 1);
        uint32_t value = e[2];
        if (e[0] == 256) value = width;
        if (e[0] == 257 || e[0] == 278) value = height;
        if (e[0] == 279) value = 64;
        if (e[1] == 3) {
            Put16LE(&b, value);
            Put16LE(&b, 0);
        } else {
            Put32LE(&b, value);
        }
    }
    Put32LE(&b, 0);
    b.resize(264, 0);
    return b;
}

Bytes Psd(uint32_t width, uint32_t height)
{
    Bytes b;
    PutText(&b, "8BPS");
    Put16BE(&b, 1);
    b.resize(b.size() + 6, 0);
    Put16BE(&b, 3);
    Put32BE(&b, height);
    Put32BE(&b, width);
    Put16BE(&b, 8);
    Put16BE(&b, 3);  // RGB
    Put32BE(&b, 0);  // colour mode data
    Put32BE(&b, 0);  // resources
    Put32BE(&b, 0);  // layers
    Put16BE(&b, 0);  // raw
    b.resize(b.size() + 64, 0);
    return b;
}

Bytes Text(const char* format, uint32_t width, uint32_t height)
{
    char head[96];
    snprintf(head, sizeof(head), format, width, height);
    Bytes b;
    PutText(&b, head);
    b.resize(b.size() + 64, 0);
    return b;
}
Bytes PnmColour(uint32_t w, uint32_t h) { return Text("P6\n%u %u\n255\n", w, h); }
Bytes PnmDeep(uint32_t w, uint32_t h) { return Text("P6\n%u %u\n65535\n", w, h); }
Bytes Pgx(uint32_t w, uint32_t h) { return Text("PG ML + 8 %u %u\n", w, h); }

Bytes Tga(uint32_t width, uint32_t height)
{
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0};
    Put16LE(&b, 0);
    Put16LE(&b, 0);
    Put16LE(&b, width);
    Put16LE(&b, height);
    b.push_back(24);
    b.push_back(0);
    b.resize(b.size() + 64, 0);
    return b;
}

Bytes Pcx(uint32_t width, uint32_t height)
{
    Bytes b = {0x0A, 5, 1, 8};
    Put16LE(&b, 0);
    Put16LE(&b, 0);
    Put16LE(&b, width - 1);
    Put16LE(&b, height - 1);
    Put16LE(&b, 72);
    Put16LE(&b, 72);
    b.resize(65, 0);
    b.push_back(3);  // planes
    Put16LE(&b, (width + 1) & ~1u);
    Put16LE(&b, 1);
    b.resize(128 + 64, 0);
    return b;
}

Bytes Ras(uint32_t width, uint32_t height)
{
    Bytes b;
    Put32BE(&b, 0x59A66A95);
    Put32BE(&b, width);
    Put32BE(&b, height);
    Put32BE(&b, 24);
    Put32BE(&b, 0);
    Put32BE(&b, 1);
    Put32BE(&b, 0);
    Put32BE(&b, 0);
    b.resize(b.size() + 64, 0);
    return b;
}

// A code stream's main header up to its first tile: one component at
// eight bits, five levels of the reversible transform.
Bytes Jpc(uint32_t width, uint32_t height)
{
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51};
    Put16BE(&b, 38 + 3);
    Put16BE(&b, 0);
    Put32BE(&b, width);
    Put32BE(&b, height);
    Put32BE(&b, 0);
    Put32BE(&b, 0);
    Put32BE(&b, width);
    Put32BE(&b, height);
    Put32BE(&b, 0);
    Put32BE(&b, 0);
    Put16BE(&b, 1);
    b.insert(b.end(), {7, 1, 1});
    b.insert(b.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 5, 4, 4, 0, 1});
    b.insert(b.end(), {0xFF, 0x5C, 0, 19, 0x40});
    b.resize(b.size() + 16, 0x40);
    b.insert(b.end(), {0xFF, 0x90, 0, 10, 0, 0, 0, 0, 0, 14, 0, 1, 0xFF, 0x93, 0xFF, 0xD9});
    return b;
}

struct Case {
    const char* name;
    uint32_t type;
    Bytes (*make)(uint32_t, uint32_t);
    uint32_t width;
    uint32_t height;
    // Formats without a signature are not named by a probe: noise would
    // read as a huge picture of them.
    bool probed;
};

}  // namespace

TEST(TooLargePicture, EveryDecoderNamesTheSizeAndTheLimit)
{
    // Each size is past the cap on one buffer; some are also past a
    // decoder's own bound (a PNG row, a PNM sample plane) or a field's.
    const Case cases[] = {
        // A BMP holds at most 4 GB of pixels, more than the cap.
        {"bmp", IMAGE_TYPE_BMP, Bmp, 30000, 30000, true},
        {"bmp whose header claims more than a BMP holds", IMAGE_TYPE_BMP, Bmp, 100000, 100000, true},
        {"png over the cap", IMAGE_TYPE_PNG, Png, 40000, 40000, true},
        {"png far over the cap", IMAGE_TYPE_PNG, Png, 100000, 100000, true},
        {"png wider than a row may be", IMAGE_TYPE_PNG, Png, 100000000, 1, true},
        {"jpeg", IMAGE_TYPE_JPG, Jpeg, 65000, 65000, true},
        {"gif", IMAGE_TYPE_GIF, Gif, 65535, 65535, true},
        {"tiff", IMAGE_TYPE_TIF, Tiff, 100000, 100000, true},
        {"psd", IMAGE_TYPE_PSD, Psd, 30000, 30000, true},
        {"ppm", IMAGE_TYPE_PNM, PnmColour, 100000, 100000, true},
        {"ppm of 16-bit samples", IMAGE_TYPE_PNM, PnmDeep, 60000, 60000, true},
        {"pgx", IMAGE_TYPE_PGX, Pgx, 60000, 60000, true},
        {"tga", IMAGE_TYPE_TGA, Tga, 65535, 65535, false},
        {"pcx", IMAGE_TYPE_PCX, Pcx, 65000, 65000, false},
        {"sun raster", IMAGE_TYPE_RAS, Ras, 100000, 100000, true},
        {"jpeg 2000 code stream", IMAGE_TYPE_JPC, Jpc, 100000, 100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char expected[128];
        snprintf(expected, sizeof(expected), "The picture is too large: %u x %u pixels; ", c.width, c.height);
        Bytes bytes = c.make(c.width, c.height);
        // Named by its type, and found by probing as the browser does; at
        // full size as the editor reads, and reduced as the browser's
        // thumbnails and Preview read (a small bitmap of the picture would
        // fit, but the picture does not, and its file holds no pixels).
        for (uint32_t type : {c.type, uint32_t(IMAGE_TYPE_UNKNOWN)}) {
            if (type == IMAGE_TYPE_UNKNOWN && !c.probed)
                continue;
            for (uint8_t scale : {0, 2, 8, 255}) {
                CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
                CPxImage image(0);
                image.SetDecodeScale(scale);
                EXPECT_FALSE(image.ReadStream(&stream, type)) << "read as type " << type << " at scale " << +scale;
                EXPECT_FALSE(image.HasPixels()) << "read as type " << type << " at scale " << +scale;
                const std::string message = image.LastError();
                EXPECT_EQ(0u, message.find(expected))
                    << "read as type " << type << " at scale " << +scale << ": " << message;
                EXPECT_NE(std::string::npos, message.find("1024 MB")) << message;
            }
        }
    }
}

TEST(TooLargePicture, AnAllocationPastTheCapSaysSoAndOneWithinItSucceeds)
{
    CPxImage image(0);
    EXPECT_EQ(nullptr, image.AllocateDib(20000, 20000, 24, IMAGE_TYPE_BMP));
    EXPECT_EQ(0u, std::string(image.LastError()).find("The picture is too large: 20000 x 20000 pixels; ")) <<
        image.LastError();
    // Wider than a bitmap header can say, however few rows.
    EXPECT_EQ(nullptr, image.AllocateDib(0x80000000u, 1, 1, IMAGE_TYPE_BMP));
    EXPECT_EQ(0u, std::string(image.LastError()).find("The picture is too large: 2147483648 x 1 pixels; ")) <<
        image.LastError();
    EXPECT_NE(nullptr, image.AllocateDib(64, 64, 24, IMAGE_TYPE_BMP));
}
