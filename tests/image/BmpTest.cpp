// BMP codec: files written by ImageMagick of every depth and layout read
// back pixel for pixel as ImageMagick reads them, our files read by
// ImageMagick, the dimension-only and reduced-size reads, and crafted files
// whose header fields lie about sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "StoredBytes.h"
#include "TestUtil.h"
#include "image/Image.h"
#include "image/ImageBMP.h"
#include "image/Stream.h"

using namespace testutil;

namespace {

using namespace storedbytes;

// A bitmap file (or a packed bitmap without file header) with a 40-byte
// header; `table` is what sits between header and pixels (palette, masks).
struct BmpParts {
    // False drops the 14-byte file header, so the bytes start straight at the 40-byte header and
    // no pixel offset is stored.
    bool fileHeader = true;
    int32_t width = 1;
    // A negative height is written as it stands, in two's complement, and marks rows stored top
    // first.
    int32_t height = 1;
    uint16_t bits = 8;
    uint32_t compression = 0;
    // Written to the header unchecked, so a test can state a size that has nothing to do with
    // `pixels`.
    uint32_t sizeImage = 0;
    // Independent of the length of `table`: a test that wants them to agree has to set both.
    uint32_t clrUsed = 0;
    Bytes table;
    // Rows in file order, already padded to a multiple of four bytes by the caller; nothing is
    // padded here.
    Bytes pixels;
};

// Lays out header, table and pixels back to back. With a file header and a 256-entry palette the
// pixels start at 14 + 40 + 1024 = 1078, the value stored at offset 10.
Bytes BuildBmp(const BmpParts& p)
{
    const size_t front = p.fileHeader ? 14 : 0;
    // The buffer starts zeroed, so fields not set below, such as the two resolutions, are 0 until
    // a test patches them in the result.
    Bytes out(front + 40);
    if (p.fileHeader) {
        out[0] = 'B';
        out[1] = 'M';
        // File size and pixel offset come from the real lengths, so they stay true even when
        // `sizeImage` and `clrUsed` lie.
        Put32(&out, 2, uint32_t(front + 40 + p.table.size() + p.pixels.size()));
        Put32(&out, 10, uint32_t(front + 40 + p.table.size()));
    }
    Put32(&out, front, 40);
    Put32(&out, front + 4, uint32_t(p.width));
    Put32(&out, front + 8, uint32_t(p.height));
    Put16(&out, front + 12, 1);
    Put16(&out, front + 14, p.bits);
    Put32(&out, front + 16, p.compression);
    Put32(&out, front + 20, p.sizeImage);
    Put32(&out, front + 32, p.clrUsed);
    out.insert(out.end(), p.table.begin(), p.table.end());
    out.insert(out.end(), p.pixels.begin(), p.pixels.end());
    return out;
}

// Palette entries i -> (blue, green, red) = (i, 255 - i, i ^ 0x55).
Bytes RampPalette(uint32_t count)
{
    // Values wrap past entry 255: entry 256 gives (0, 255, 0x55), the same as entry 0. Blue equals
    // the index, which lets a test recognise an entry by its colour.
    Bytes t;
    for (uint32_t i = 0; i < count; ++i) {
        t.push_back(uint8_t(i));
        t.push_back(uint8_t(255 - i));
        t.push_back(uint8_t(i ^ 0x55));
        t.push_back(0);
    }
    return t;
}

// The stream takes a pointer to writable bytes, hence the copy. Copy and stream are gone on
// return, while the caller's image keeps the pixels or the error text for the checks that follow.
bool DecodeBytes(const Bytes& data, CPxImageBMP* image)
{
    Bytes copy = data;
    CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
    return image->Decode(&stream);
}

// A file that cannot be opened also gives false, with the image untouched, so the error text
// printed by the caller then does not tell the cause.
bool DecodeFile(const std::string& path, CPxImageBMP* image)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    CPxStdioStream stream(f);
    bool ok = image->Decode(&stream);
    fclose(f);
    return ok;
}

uint8_t Quantise(uint8_t v, int fieldBits)
{
    // ImageMagick widens an n-bit field to 0..255 with rounding; the decoder
    // keeps the field in the high bits.
    const int top = (1 << fieldBits) - 1;
    // The 127 makes the division round to nearest. A 5-bit field of 24 is widened by ImageMagick
    // to 197; (197 * 31 + 127) / 255 gives 24 again and the shift makes it 192. Without the 127
    // the result would be 23, one step too dark.
    return uint8_t(((v * top + 127) / 255) << (8 - fieldBits));
}

// One way of having ImageMagick write the pattern, with the depth and compression its file must
// then show. Those two are checked before our decoder runs, so a file of another kind is not
// mistaken for a decoder fault.
struct ImVariant {
    const char* name;
    const char* options;
    const char* format;
    uint16_t fileBits;
    // Not compared for the OS/2 files, whose 12-byte header has no compression field.
    uint32_t fileCompression;
    int redBits, greenBits, blueBits;  // 0: exact
};

// The colour counts steer the depth: 16 colours fit in 4 bits, 200 need 8. The 32-bit row uses bit
// fields too, but its fields are 8 bits wide, so its colours must match exactly.
const ImVariant kImVariants[] = {
    {"1-bit", "-alpha off -type bilevel -compress none", "BMP3", 1, 0, 0, 0, 0},
    {"4-bit", "-alpha off -colors 16 -compress none", "BMP3", 4, 0, 0, 0, 0},
    {"8-bit", "-alpha off -colors 200 -compress none", "BMP3", 8, 0, 0, 0, 0},
    {"8-bit RLE8", "-alpha off -colors 200 -compress RLE", "BMP3", 8, 1, 0, 0, 0},
    {"16-bit 5-6-5 bit fields", "-alpha off -define bmp:subtype=RGB565", "BMP", 16, 3, 5, 6, 5},
    {"16-bit 5-5-5 bit fields", "-alpha off -define bmp:subtype=RGB555", "BMP", 16, 3, 5, 5, 5},
    {"24-bit", "-alpha off -type truecolor", "BMP3", 24, 0, 0, 0, 0},
    {"32-bit with alpha", "-type truecolormatte", "BMP", 32, 3, 0, 0, 0},
    {"OS/2 4-bit", "-alpha off -colors 16", "BMP2", 4, 0, 0, 0, 0},
    {"OS/2 8-bit", "-alpha off -colors 200", "BMP2", 8, 0, 0, 0, 0},
    {"OS/2 24-bit", "-alpha off -type truecolor", "BMP2", 24, 0, 0, 0, 0},
};

TEST(BmpDecode, ImageMagickFilesOfEveryDepthGiveImageMagicksPixels)
{
    TempDir dir;
    // A width of 23 does not fill the last byte at 1 or 4 bits and needs padding at 24 bits, where
    // 69 bytes are stored as 72.
    const RgbaImage pattern = MakePattern(23, 17, true);
    for (const ImVariant& v : kImVariants) {
        SCOPED_TRACE(v.name);
        // The distance from the table's start is the variant's index, which gives each variant a
        // file of its own.
        const std::string path = dir.File("v" + std::to_string(&v - kImVariants) + ".bmp");
        std::string error;
        ASSERT_TRUE(WriteWithImageMagick(pattern, v.options, std::string(v.format) + ":" + path, &error)) << error;
        Bytes file;
        ASSERT_TRUE(ReadFileBytes(path, &file));
        const size_t hdr = 14;
        // The header's first field is its own size, and 12 marks the OS/2 form. There the bit
        // count sits at offset 10 instead of 14; its low byte is enough, as depths stay at 32 or
        // below.
        const bool os2 = Get32(file, hdr) == 12;
        ASSERT_EQ(v.fileBits, os2 ? file[hdr + 10] : file[hdr + 14]) << "oracle wrote another depth";
        if (!os2) {
            ASSERT_EQ(v.fileCompression, Get32(file, hdr + 16)) << "oracle wrote another compression";
        }

        RgbaImage expected;
        ASSERT_TRUE(ReadWithImageMagick(path, &expected, &error)) << error;
        // Narrow fields lose detail in the two readers in different ways, so the oracle's colours
        // are brought to our form first. `redBits` stands for all three, and the fourth byte of a
        // pixel is left alone.
        if (v.redBits) {
            for (size_t i = 0; i < expected.pixels.size(); i += 4) {
                expected.pixels[i] = Quantise(expected.pixels[i], v.redBits);
                expected.pixels[i + 1] = Quantise(expected.pixels[i + 1], v.greenBits);
                expected.pixels[i + 2] = Quantise(expected.pixels[i + 2], v.blueBits);
            }
        }
        CPxImageBMP image;
        ASSERT_TRUE(DecodeFile(path, &image)) << image.LastError();
        EXPECT_EQ(IMAGE_TYPE_BMP, image.Type());
        // Depths up to 8 keep their palette form; 16, 24 and 32 bits all end as 24.
        EXPECT_EQ(v.fileBits > 8 ? 24 : v.fileBits, image.BitsPerPixel());
        EXPECT_EQ("", CompareRgba(expected, ToRgba(image), 0, false));
    }
}

// Rows reversed and the height negated: the same picture stored top-down.
Bytes MakeTopDown(const Bytes& bottomUp)
{
    // Works on an uncompressed file with a file header and a 40-byte header, since the offsets
    // below are fixed: pixel offset at 10, width at 18, height at 22, bits at 28. Run-length data
    // has no fixed row size and could not be swapped this way.
    Bytes out = bottomUp;
    const uint32_t off = Get32(out, 10);
    const int32_t width = int32_t(Get32(out, 18));
    const int32_t height = int32_t(Get32(out, 22));
    const uint32_t bits = out[28];
    // Row bits rounded up to whole 32-bit words: 13 pixels of 24 bits are 312 bits, so 10 words or
    // 40 bytes.
    const size_t stride = size_t((width * bits + 31) / 32) * 4;
    for (int32_t y = 0; y < height; ++y)
        memcpy(&out[off + y * stride], &bottomUp[off + (height - 1 - y) * stride], stride);
    Put32(&out, 22, uint32_t(-height));
    return out;
}

TEST(BmpDecode, TopDownFileGivesTheSamePictureAsItsBottomUpTwin)
{
    TempDir dir;
    const RgbaImage pattern = MakePattern(13, 9, false);
    const char* options[] = {"-alpha off -type truecolor", "-alpha off -colors 200 -compress none",
                             "-alpha off -colors 16 -compress none"};
    for (const char* opt : options) {
        SCOPED_TRACE(opt);
        const std::string path = dir.File("up.bmp");
        std::string error;
        ASSERT_TRUE(WriteWithImageMagick(pattern, opt, "BMP3:" + path, &error)) << error;
        Bytes up;
        ASSERT_TRUE(ReadFileBytes(path, &up));
        RgbaImage expected;
        // The expected picture is read from the untouched bottom-up file; our decoder gets the
        // flipped one, so the oracle's own handling of negative heights plays no part.
        ASSERT_TRUE(ReadWithImageMagick(path, &expected, &error)) << error;
        CPxImageBMP image;
        ASSERT_TRUE(DecodeBytes(MakeTopDown(up), &image)) << image.LastError();
        // The header says -9; the decoder must report the plain row count.
        EXPECT_EQ(9, image.Height());
        EXPECT_EQ("", CompareRgba(expected, ToRgba(image), 0, false));
    }
}

TEST(BmpDecode, RunLength4GivesImageMagicksPixels)
{
    // 7 x 2: a run alternating two nibbles, a literal of three pixels, end of
    // line; a full-width run; end of bitmap.
    BmpParts p;
    p.width = 7;
    p.height = 2;
    p.bits = 4;
    p.compression = 2;
    p.clrUsed = 16;
    p.table = RampPalette(16);
    // Replaces the ramp's green values, which differ by 1, with steps of 16, so that a wrong index
    // shows clearly in the colour.
    for (uint32_t i = 0; i < 16; ++i) p.table[i * 4 + 1] = uint8_t(i * 16);
    // 4, 0x12 gives 1 2 1 2. 0, 3 announces three literal pixels, 3 4 5, in two bytes whose last
    // nibble is unused; two bytes are already an even count, so no padding follows. 0, 0 ends the
    // line, 7, 0xAB gives A B A B A B A, and 0, 1 ends the bitmap.
    p.pixels = {4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 7, 0xAB, 0, 1};
    p.sizeImage = uint32_t(p.pixels.size());
    TempDir dir;
    const std::string path = dir.File("rle4.bmp");
    ASSERT_TRUE(WriteFileBytes(path, BuildBmp(p)));
    RgbaImage expected;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(path, &expected, &error)) << error;
    CPxImageBMP image;
    ASSERT_TRUE(DecodeFile(path, &image)) << image.LastError();
    EXPECT_EQ("", CompareRgba(expected, ToRgba(image), 0, false));
    // The first stored line is the bottom one, which is row 0 for `ReadPixelIndex`. Checking
    // indices as well as colours shows which nibble went where.
    const uint8_t bottom[] = {1, 2, 1, 2, 3, 4, 5};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(bottom[x], image.ReadPixelIndex(x, 0)) << "bottom row, column " << x;
}

TEST(BmpDecode, RunLength8DeltaLeavesSkippedPixelsAtIndexZero)
{
    // Two pixels of 5, then delta (3, 1): the rest of line 0 and the first
    // five pixels of line 1 are never written; a pixel of 7 lands at column 5.
    BmpParts p;
    p.width = 8;
    p.height = 3;
    p.compression = 1;
    p.clrUsed = 256;
    p.table = RampPalette(256);
    // After the run the column is 2, and the delta adds 3 to reach column 5, one line up.
    // `sizeImage` stays 0, so the decoder has to get by without a stated length for the runs.
    p.pixels = {2, 5, 0, 2, 3, 1, 1, 7, 0, 1};
    CPxImageBMP image;
    ASSERT_TRUE(DecodeBytes(BuildBmp(p), &image)) << image.LastError();
    const uint8_t expected[3][8] = {{5, 5, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 7, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(expected[y][x], image.ReadPixelIndex(x, y)) << "pixel " << x << "," << y << " from the bottom";
}

TEST(BmpDecode, PackedBitmapWithoutFileHeaderDecodes)
{
    BmpParts p;
    p.fileHeader = false;
    p.width = 3;
    p.height = 2;
    p.bits = 24;
    // Two rows of three pixels, each 9 bytes plus 3 of padding; the second row therefore starts at
    // byte 12.
    p.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    CPxImageBMP image;
    ASSERT_TRUE(DecodeBytes(BuildBmp(p), &image)) << image.LastError();
    ASSERT_EQ(3, image.Width());
    // Stored pixels are blue, green, red, and the image keeps that order in memory, so file and
    // row compare directly. The length of 9 leaves the padding out.
    EXPECT_EQ(0, memcmp(image.RowPointer(0), p.pixels.data(), 9));
    EXPECT_EQ(0, memcmp(image.RowPointer(1), p.pixels.data() + 12, 9));
}

TEST(BmpDecode, SixteenBitPixelsConvertWithoutOverwritingUnreadPixels)
{
    // Every pixel differs from its neighbours, so converting a row in place
    // from its first pixel would read already converted bytes.
    struct Case {
        const char* name;
        uint32_t compression;
        // Red, green, blue; written to the file only when `compression` is 3.
        uint32_t masks[3];
        int32_t width;
        std::vector<uint16_t> words;      // bottom row first
        std::vector<uint32_t> expected;   // 0xRRGGBB, same order
    };
    // Each field moves to the top of its byte with zeros below, so full white becomes F8F8F8, not
    // FFFFFF. In 5-6-5, 0x0841 holds red 1, green 2, blue 1: 1 << 3, 2 << 2 and 1 << 3 are all 8,
    // hence 080808.
    const Case cases[] = {
        {"5-5-5 without bit fields", 0, {0, 0, 0}, 3,
         {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0421, 0x4210},
         {0xF80000, 0x00F800, 0x0000F8, 0xF8F8F8, 0x080808, 0x808080}},
        {"5-6-5 with bit fields", 3, {0xF800, 0x07E0, 0x001F}, 3,
         {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0841, 0x8410},
         {0xF80000, 0x00FC00, 0x0000F8, 0xF8FCF8, 0x080808, 0x808080}},
        {"5-6-5 one pixel wide", 3, {0xF800, 0x07E0, 0x001F}, 1, {0x001F, 0xF800}, {0x0000F8, 0xF80000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpParts p;
        p.width = c.width;
        p.height = int32_t(c.words.size()) / c.width;
        p.bits = 16;
        p.compression = c.compression;
        if (c.compression == 3) {
            // The three 32-bit masks take the 12 bytes after the header, where a palette would
            // otherwise be.
            p.table.resize(12);
            for (int i = 0; i < 3; ++i) Put32(&p.table, 4 * i, c.masks[i]);
        }
        // Two pixels fill a 4-byte word, so an odd width gains one padding pixel: 3 pixels take 8
        // bytes, 1 pixel takes 4.
        const size_t stride = size_t((c.width + 1) / 2) * 4;
        p.pixels.assign(stride * p.height, 0);
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) Put16(&p.pixels, y * stride + 2 * x, c.words[y * c.width + x]);
        CPxImageBMP image;
        ASSERT_TRUE(DecodeBytes(BuildBmp(p), &image)) << image.LastError();
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const PxRGBQuad q = image.ReadPixelColor(x, y, false);
                const uint32_t got = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
                EXPECT_EQ(c.expected[y * c.width + x], got) << "pixel " << x << "," << y << " from the bottom";
            }
    }
}

TEST(BmpDecode, HeaderSizeFieldsThatLieDoNotOverrunTheImage)
{
    // Faults these files provoke: rows read by the header's image size
    // (far more than the rows hold), colour tables longer than 256 entries
    // read into a 256-entry palette. Run under ASan.
    struct Case {
        const char* name;
        bool fileHeader;
        uint32_t sizeImage;
        uint32_t clrUsed;
    };
    const Case cases[] = {
        {"image size of 256 MiB", true, 0x10000000u, 256},
        {"image size of 4 GiB - 1", true, 0xFFFFFFFFu, 0},
        {"300 colour entries in a file", true, 0, 300},
        {"300 colour entries in a packed bitmap", false, 0, 300},
        {"300 colour entries and a huge image size", false, 0x7FFFFFF0u, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpParts p;
        p.fileHeader = c.fileHeader;
        p.width = 3;
        p.height = 2;
        p.sizeImage = c.sizeImage;
        p.clrUsed = c.clrUsed;
        // A `clrUsed` of 0 means the full 256 entries at 8 bits, so the table is still written
        // whole. With 300 entries the pixels lie 1200 bytes after the header; the packed form has
        // no offset to say so, and a reader that skipped just the 256 entries it keeps would take
        // palette bytes for pixels.
        p.table = RampPalette(c.clrUsed ? c.clrUsed : 256);
        // Two rows of three indices and one padding byte each. Index 255 uses the last entry the
        // palette can hold.
        p.pixels = {0, 255, 7, 0, 128, 1, 254, 0};
        // Trailing bytes that a reader trusting the size field would take in.
        p.pixels.insert(p.pixels.end(), 4096, 0xEE);
        CPxImageBMP image;
        ASSERT_TRUE(DecodeBytes(BuildBmp(p), &image)) << image.LastError();
        ASSERT_EQ(256u, image.PaletteEntryCount());
        const uint8_t idx[2][3] = {{0, 255, 7}, {128, 1, 254}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                ASSERT_EQ(idx[y][x], image.ReadPixelIndex(x, y)) << "pixel " << x << "," << y;
                // The ramp makes blue the index and green its complement, so a palette read from
                // the wrong place or cut short shows here.
                const PxRGBQuad q = image.PaletteColour(idx[y][x]);
                EXPECT_EQ(idx[y][x], q.rgbBlue);
                EXPECT_EQ(uint8_t(255 - idx[y][x]), q.rgbGreen);
            }
        EXPECT_EQ(0u, image.PaletteColour(255).rgbReserved);
    }
}

TEST(BmpDecode, DamagedFilesFailWithTheirMessage)
{
    // A file that is sound apart from what the arguments make wrong, so the expected message can
    // be traced to one cause. The 64 zero bytes are more than a 2 x 2 picture needs at these
    // depths.
    auto header = [](uint16_t bits, uint32_t compression, int32_t width, int32_t height) {
        BmpParts p;
        p.bits = bits;
        p.compression = compression;
        p.width = width;
        p.height = height;
        if (bits <= 8) p.table = RampPalette(1u << bits);
        p.pixels.assign(64, 0);
        return BuildBmp(p);
    };
    Bytes badSize = header(24, 0, 2, 2);
    // Offset 14 holds the info header's own size; 20 is neither the 12-byte nor the 40-byte form.
    Put32(&badSize, 14, 20);
    Bytes cutShort = header(8, 0, 2, 2);
    // Keeps the file header and the first 16 of the 40 header bytes.
    cutShort.resize(30);
    struct Case {
        const char* name;
        Bytes data;
        const char* message;
    };
    // The last case asks for 20000 * 20000 * 3 = 1.2 billion bytes, above the limit of
    // 1,073,741,824, while the file carries 64 bytes of pixels. The refusal must therefore come
    // from the header, before pixels are read.
    const Case cases[] = {
        {"shorter than a file header", Bytes{'B', 'M', 1, 2}, "Not a BMP"},
        {"unknown header size", badSize, "Error reading BMP info"},
        {"header cut short", cutShort, "Error reading BMP info"},
        {"2 bits per pixel", header(2, 0, 2, 2), "Error reading BMP info"},
        {"zero width", header(24, 0, 0, 2), "Error reading BMP info"},
        {"negative width", header(24, 0, -5, 2), "Error reading BMP info"},
        {"zero height", header(24, 0, 2, 0), "Error reading BMP info"},
        {"8-bit with 4-bit runs", header(8, 2, 2, 2), "compression type not supported"},
        {"8-bit JPEG compression", header(8, 4, 2, 2), "compression type not supported"},
        {"24-bit with runs", header(24, 1, 2, 2), "unknown compression"},
        {"32-bit with runs", header(32, 1, 2, 2), "unknown compression"},
        {"above 1 GiB of pixels", header(24, 0, 20000, 20000), "The picture is too large: 20000 x 20000 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImageBMP image;
        EXPECT_FALSE(DecodeBytes(c.data, &image));
        EXPECT_STREQ(c.message, image.LastError());
    }
}

TEST(BmpDecode, DimensionOnlyReadReturnsHeaderSizeAndDepthWithoutPixels)
{
    struct Case {
        const char* name;
        uint16_t bits;
        int32_t height;
    };
    const Case cases[] = {{"16-bit", 16, 17}, {"4-bit top-down", 4, -17}, {"32-bit", 32, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither palette nor pixels are supplied, so the file ends with its header and a decoder
        // that went on to read pixels would find nothing there.
        BmpParts p;
        p.width = 23;
        p.height = c.height;
        p.bits = c.bits;
        CPxImageBMP image;
        image.SetEscapeCode(1);
        EXPECT_TRUE(DecodeBytes(BuildBmp(p), &image));
        EXPECT_FALSE(image.HasPixels());
        EXPECT_EQ(23, image.Width());
        EXPECT_EQ(17, image.Height());
        // This is the file's own depth: 16 and 32 are reported as they are, although a full decode
        // would give 24.
        EXPECT_EQ(c.bits, image.BitsPerPixel());
        // The read succeeds and still leaves a text in `LastError`, so a caller must go by the
        // return value and not by whether that text is empty.
        EXPECT_STREQ("output dimensions returned", image.LastError());
    }
}

TEST(BmpDecode, DimensionOnlyReadOfSomethingElseStillFails)
{
    // The browser lists folders with the escape code set; a file that is not
    // a bitmap must not come back as a 0 x 0 BMP.
    const std::vector<std::vector<uint8_t>> others = {
        {},
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1},
        {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // The PNG and TIFF openings are 20 bytes long, more than a 14-byte file header, so they cannot
    // be turned down for being shorter than that.
    for (size_t i = 0; i < others.size(); ++i) {
        CPxImageBMP image;
        image.SetEscapeCode(1);
        EXPECT_FALSE(DecodeBytes(others[i], &image)) << "file " << i << " was taken for a bitmap";
    }
}

// Stored rows of a width x height true-colour or paletted file: sharp
// stripes over gradients, so a sampled reduction differs from an averaged one.
Bytes PatternPixels(int32_t width, int32_t height, uint16_t bits)
{
    // Padded row size: 37 pixels of 24 bits are 111 bytes, stored as 112. Rows are made in file
    // order, so a top-down file shows the same bytes upside down.
    const size_t stride = size_t((width * bits + 31) / 32) * 4;
    Bytes pixels(stride * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Whole bytes per pixel, so this serves 8, 24 and 32 bits but no packed depth.
            uint8_t* p = &pixels[size_t(y) * stride + size_t(x) * (bits / 8)];
            if (bits == 8) {
                p[0] = uint8_t(x * 7 + y * 3);
                continue;
            }
            const bool stripe = (x + 2 * y) % 3 == 0;
            p[0] = stripe ? 255 : uint8_t(x * 6);
            p[1] = uint8_t(y * 11 + (x & 1) * 90);
            p[2] = stripe ? 0 : uint8_t(200 - x * 5 - y);
            if (bits == 32) p[3] = uint8_t(x * y);
        }
    return pixels;
}

TEST(BmpDecode, ReducedSizeReadEqualsTheFullPictureShrunk)
{
    struct Case {
        const char* name;
        int32_t width, height;  // negative height: stored top row first
        uint16_t bits;
        uint8_t scale;
        int32_t outWidth, outHeight;
    };
    // Sizes are divided and rounded down: 37 x 23 by 4 is 9 x 5. A factor of 3 turns 40 x 30 into
    // 20 x 15, a halving, not 13 x 10. Where a side would shrink to 0, as 1 / 4 does, and for
    // paletted files, the full size is expected.
    const Case cases[] = {
        {"odd size", 37, 23, 24, 4, 9, 5},
        {"odd size, 32 bits", 37, 23, 32, 4, 9, 5},
        {"odd size, top-down", 37, -23, 24, 4, 9, 5},
        {"top-down, 32 bits", 40, -30, 32, 3, 20, 15},
        {"one pixel wide result", 5, 40, 24, 4, 1, 10},
        {"one pixel high result", 40, 7, 32, 4, 10, 1},
        {"thinner than the factor: full size", 1, 40, 24, 4, 1, 40},
        {"no factor", 37, 23, 24, 0, 37, 23},
        {"paletted: full size", 37, 23, 8, 4, 37, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sign only tells the row order; the pixel builder and the size checks need the count.
        const int32_t rows = c.height < 0 ? -c.height : c.height;
        BmpParts p;
        p.width = c.width;
        p.height = c.height;
        p.bits = c.bits;
        if (c.bits == 8) {
            p.table = RampPalette(256);
            p.clrUsed = 256;
        }
        p.pixels = PatternPixels(c.width, rows, c.bits);
        const Bytes file = BuildBmp(p);

        CPxImageBMP full;
        ASSERT_TRUE(DecodeBytes(file, &full)) << full.LastError();
        // Reads the same bytes as `full`, with the decode scale as the one difference between the
        // two.
        CPxImageBMP reduced;
        reduced.SetDecodeScale(c.scale);
        ASSERT_TRUE(DecodeBytes(file, &reduced)) << reduced.LastError();
        ASSERT_EQ(c.outWidth, reduced.Width());
        ASSERT_EQ(c.outHeight, reduced.Height());

        CPxImage shrunk(0);
        // With no reduction expected, the full picture itself is the reference; otherwise it is
        // resized to the expected output size.
        if (c.outWidth == c.width && c.outHeight == rows)
            shrunk.CopyFrom(full, true, false, false);
        else
            ASSERT_TRUE(full.Resize(c.outWidth, c.outHeight, 0, &shrunk)) << full.LastError();
        EXPECT_EQ("", CompareRgba(ToRgba(shrunk), ToRgba(reduced), 1, false));
    }
}

// The progress callback is handed two integers and no image, so it finds its target here. It must
// be set before the decode starts and is cleared afterwards, because the image is local to the
// test.
CPxImage* g_abortedImage = nullptr;
int32_t g_progressCalls = 0;

int32_t AbortAtFifthRow(int32_t, int32_t)
{
    // The fifth call raises the flag and returns as usual; stopping is left to the decoder, which
    // has to notice `m_abort` by itself.
    if (++g_progressCalls == 5) g_abortedImage->m_abort = 1;
    return 0;
}

TEST(BmpDecode, ReducedSizeReadStopsWhenAborted)
{
    BmpParts p;
    p.width = 64;
    p.height = 64;
    p.bits = 24;
    p.pixels = PatternPixels(64, 64, 24);
    CPxImageBMP image;
    image.SetDecodeScale(4);
    image.m_progressStep = 1;
    image.m_progressProc = AbortAtFifthRow;
    g_abortedImage = &image;
    g_progressCalls = 0;
    EXPECT_FALSE(DecodeBytes(BuildBmp(p), &image));
    EXPECT_STREQ("Cancelled", image.LastError());
    // Fewer than 5 calls would mean the abort was not raised at all, more that decoding went on
    // after it.
    EXPECT_EQ(5, g_progressCalls) << "rows were still read after the abort";
    g_abortedImage = nullptr;
}

TEST(BmpDecode, ResolutionComesFromPixelsPerMetre)
{
    BmpParts p;
    p.bits = 24;
    p.pixels.assign(4, 0);
    Bytes data = BuildBmp(p);
    // 11811 pixels per metre * 0.0254 is 299.9994 per inch and 2835 gives 72.009, so the decoder
    // has to round: cutting off would turn the first into 299.
    Put32(&data, 14 + 24, 11811);
    Put32(&data, 14 + 28, 2835);
    CPxImageBMP image;
    ASSERT_TRUE(DecodeBytes(data, &image));
    EXPECT_EQ(300, image.HorizontalDpi());
    EXPECT_EQ(72, image.VerticalDpi());
}

TEST(BmpEncode, WrittenFilesOpenInImageMagickWithIdenticalPixels)
{
    TempDir dir;
    const uint32_t depths[] = {1, 4, 8, 24};
    for (uint32_t depth : depths) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        // A width of 21 needs padding at every depth tried: rows of 3, 11, 21 and 63 bytes are
        // stored as 4, 12, 24 and 64.
        CPxImage image(21, 11, depth, IMAGE_TYPE_BMP);
        FillPattern(&image);
        image.SetHorizontalDpi(300);
        const std::string path = dir.File("out" + std::to_string(depth) + ".bmp");
        ASSERT_TRUE(image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP)) << image.LastError();
        // An outside reader comes first: a mistake shared by our encoder and decoder would cancel
        // out in the round trip below.
        RgbaImage seen;
        std::string error;
        ASSERT_TRUE(ReadWithImageMagick(path, &seen, &error)) << error;
        EXPECT_EQ("", CompareRgba(ToRgba(image), seen, 0, false));

        Bytes file;
        ASSERT_TRUE(ReadFileBytes(path, &file));
        EXPECT_EQ(file.size(), Get32(file, 2)) << "bfSize";
        EXPECT_EQ(14u + 40u + image.PaletteBytes(), Get32(file, 10)) << "bfOffBits";
        // 300 dots per inch / 0.0254 is 11811.02, stored as 11811.
        EXPECT_EQ(11811u, Get32(file, 14 + 24)) << "pixels per metre";

        CPxImageBMP back;
        ASSERT_TRUE(DecodeFile(path, &back)) << back.LastError();
        EXPECT_EQ(depth, back.BitsPerPixel());
        EXPECT_EQ("", CompareRgba(ToRgba(image), ToRgba(back), 0, false));
    }
}

TEST(BmpEncode, ImageWithoutPixelsOrStreamIsRefused)
{
    // Has no pixels but is given a usable stream, so the refusal can only be about the image; the
    // second half swaps the roles with an allocated image and no stream.
    CPxImageBMP empty;
    Bytes buffer(16);
    CPxMemoryStream stream(buffer.data(), uint32_t(buffer.size()));
    EXPECT_FALSE(empty.Encode(&stream));
    EXPECT_STREQ("null image!!!", empty.LastError());
    CPxImageBMP image;
    image.AllocateDib(2, 2, 24, IMAGE_TYPE_BMP);
    EXPECT_FALSE(image.Encode(nullptr));
    EXPECT_STREQ("null file handler", image.LastError());
}

}  // namespace
