// PSD reader: files written by ImageMagick read back pixel for pixel as
// ImageMagick reads them, hand-made files for the run-length packets, the
// colour modes and the damaged or oversized files that must fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImagePSD.h"
#include "image/Stream.h"
#include "tests/image/TestUtil.h"

using testutil::RgbaImage;

namespace {

typedef std::vector<uint8_t> Bytes;

void PutBe16(Bytes* out, uint32_t v)
{
    out->push_back(uint8_t(v >> 8));
    out->push_back(uint8_t(v));
}

void PutBe32(Bytes* out, uint32_t v)
{
    PutBe16(out, v >> 16);
    PutBe16(out, v & 0xFFFF);
}

void Append(Bytes* out, const Bytes& more) { out->insert(out->end(), more.begin(), more.end()); }

struct PsdParts {
    uint16_t channels = 1;
    uint32_t rows = 1;
    uint32_t columns = 1;
    uint16_t depth = 8;
    uint16_t mode = 1;
    Bytes modeData;
    Bytes resources;  // the records, without the section length
    uint16_t compression = 0;
    Bytes data;       // everything after the compression word
};

Bytes MakePsd(const PsdParts& p)
{
    Bytes out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    PutBe16(&out, p.channels);
    PutBe32(&out, p.rows);
    PutBe32(&out, p.columns);
    PutBe16(&out, p.depth);
    PutBe16(&out, p.mode);
    PutBe32(&out, uint32_t(p.modeData.size()));
    Append(&out, p.modeData);
    PutBe32(&out, uint32_t(p.resources.size()));
    Append(&out, p.resources);
    PutBe32(&out, 0);  // no layers
    PutBe16(&out, p.compression);
    Append(&out, p.data);
    return out;
}

// One "8BIM" record with an empty name.
Bytes Resource(uint16_t id, const Bytes& data)
{
    Bytes out = {'8', 'B', 'I', 'M'};
    PutBe16(&out, id);
    out.push_back(0);
    out.push_back(0);
    PutBe32(&out, uint32_t(data.size()));
    Append(&out, data);
    if (data.size() % 2) out.push_back(0);
    return out;
}

bool DecodePsd(Bytes bytes, CPxImagePSD* image)
{
    CPxMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
    return image->Decode(&stream);
}

// A picture of few, well separated colours (so the 256-colour palette an
// 8-bit file is reduced to holds each exactly), with an odd width and no
// two rows alike, so row order and padding show.
RgbaImage FewColours(bool withAlpha)
{
    static const uint8_t kColours[][3] = {{255, 0, 0},   {0, 200, 0},    {0, 0, 255},  {255, 255, 255},
                                          {0, 0, 0},     {128, 64, 32},  {32, 160, 224}, {250, 250, 10}};
    RgbaImage image(13, 7);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* c = kColours[(x / 3 + y * 3) % 8];
            uint8_t* p = image.At(x, y);
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = withAlpha ? uint8_t(40 + 30 * ((x + y) % 7)) : 255;
        }
    return image;
}

RgbaImage FewGreys()
{
    RgbaImage image(11, 5);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            uint8_t* p = image.At(x, y);
            p[0] = p[1] = p[2] = uint8_t(((x + 4 * y) % 16) * 17);
            p[3] = 255;
        }
    return image;
}

struct ImageMagickCase {
    const char* name;
    RgbaImage (*source)();
    const char* options;
    uint16_t expectedBits;
    // ImageMagick cannot read back its own indexed files, and it un-mattes
    // the colours of files with alpha against white although it wrote them
    // unmatted: those are compared with the picture written.
    bool compareWithSource;
};

RgbaImage Opaque() { return FewColours(false); }
RgbaImage Translucent() { return FewColours(true); }
RgbaImage Gradient() { return testutil::MakePattern(17, 9, false); }

const ImageMagickCase kImageMagickCases[] = {
    {"rgb_rle", Opaque, "-alpha off -depth 8", 8, false},
    {"rgb_raw", Opaque, "-alpha off -depth 8 -compress None", 8, false},
    {"rgba_rle", Translucent, "-depth 8", 8, true},
    {"rgba_raw", Translucent, "-depth 8 -compress None", 8, true},
    {"grey_rle", FewGreys, "-alpha off -type Grayscale -depth 8", 8, false},
    {"grey_raw", FewGreys, "-alpha off -type Grayscale -depth 8 -compress None", 8, false},
    {"indexed", Opaque, "-alpha off -type Palette -depth 8", 8, true},
    {"rgb16_rle", Gradient, "-alpha off -depth 16", 24, false},
    {"rgb16_raw", Gradient, "-alpha off -depth 16 -compress None", 24, false},
    {"grey16_rle", FewGreys, "-alpha off -type Grayscale -depth 16", 24, false},
};

TEST(PsdReader, ReadsImageMagickFilesAsImageMagickDoes)
{
    testutil::TempDir dir;
    for (const ImageMagickCase& c : kImageMagickCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".psd");
        std::string error;
        const RgbaImage source = c.source();
        ASSERT_TRUE(testutil::WriteWithImageMagick(source, c.options, path, &error)) << error;
        RgbaImage expected = source;
        if (!c.compareWithSource) ASSERT_TRUE(testutil::ReadWithImageMagick(path, &expected, &error)) << error;

        CPxImage image;
        ASSERT_TRUE(image.LoadFromFile(path.c_str(), IMAGE_TYPE_PSD)) << image.LastError();
        EXPECT_EQ(c.expectedBits, image.BitsPerPixel()) << "wrong depth after reading";
        // The reader has no alpha: only the colours are compared.
        EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(image), 0, false));

        CPxImage probed;
        EXPECT_TRUE(probed.LoadFromFile(path.c_str(), IMAGE_TYPE_UNKNOWN)) << "probe did not find the PSD";
    }
}

// Pixel (x, y) counted from the top, as red, green, blue.
void ExpectPixel(const CPxImage& image, int32_t x, int32_t y, int r, int g, int b, const char* what)
{
    const PxRGBQuad q = image.ReadPixelColor(x, image.Height() - 1 - y, false);
    EXPECT_EQ(r, q.rgbRed) << what << " at " << x << "," << y;
    EXPECT_EQ(g, q.rgbGreen) << what << " at " << x << "," << y;
    EXPECT_EQ(b, q.rgbBlue) << what << " at " << x << "," << y;
}

struct RunLengthCase {
    const char* name;
    uint16_t channels;  // 1 grey, 3 RGB
    uint32_t columns;
    Bytes packets;      // after the row byte counts
    std::vector<std::vector<int>> pixels;  // red, green, blue of row 0
};

TEST(PsdReader, RunLengthPacketsCopyRepeatAndStayInTheirChannel)
{
    const RunLengthCase cases[] = {
        // 128 is a no-op, 255 repeats the next byte twice, 0 copies one
        // byte, 1 copies two.
        {"packets of each kind", 1, 5, {128, 255, 0x40, 0, 0x80, 1, 0xC0, 0xF0},
         {{0x40, 0x40, 0x40}, {0x40, 0x40, 0x40}, {0x80, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0xF0, 0xF0, 0xF0}}},
        // A repeat of 128 bytes into a 2-byte channel must neither overflow
        // nor eat the next channel's packets.
        {"repeat longer than the channel", 3, 2, {129, 0xFF, 1, 0x10, 0x20, 255, 0x33},
         {{0xFF, 0x10, 0x33}, {0xFF, 0x20, 0x33}}},
        // The same for a literal: its surplus bytes are passed over.
        {"literal longer than the channel", 3, 1, {2, 0x11, 0x12, 0x13, 0, 0x22, 0, 0x33},
         {{0x11, 0x22, 0x33}}},
    };
    for (const RunLengthCase& c : cases) {
        PsdParts p;
        p.channels = c.channels;
        p.mode = c.channels == 1 ? 1 : 3;
        p.columns = c.columns;
        p.compression = 1;
        p.data = Bytes(size_t(c.channels) * 2, 0);
        Append(&p.data, c.packets);
        CPxImagePSD image;
        ASSERT_TRUE(DecodePsd(MakePsd(p), &image)) << c.name << ": " << image.LastError();
        for (size_t x = 0; x < c.pixels.size(); ++x)
            ExpectPixel(image, int32_t(x), 0, c.pixels[x][0], c.pixels[x][1], c.pixels[x][2], c.name);
    }
}

struct ModeCase {
    const char* name;
    uint16_t mode;
    uint16_t channels;
    Bytes samples;  // planar, one pixel
    int r, g, b;
};

TEST(PsdReader, ColourModesConvertToRgb)
{
    // Ink samples are stored inverted: ink = 1 - v / 256, so 255 still
    // leaves 1/256 of ink and white comes out a little below 255.
    const ModeCase cases[] = {
        {"cmyk no ink", 4, 4, {255, 255, 255, 255}, 253, 253, 253},
        {"cmyk full black", 4, 4, {255, 255, 255, 0}, 0, 0, 0},
        {"cmyk full cyan", 4, 4, {0, 255, 255, 255}, 0, 253, 253},
        {"cmyk full magenta and yellow", 4, 4, {255, 0, 0, 255}, 253, 0, 0},
        {"multichannel without black", 7, 3, {255, 0, 255}, 254, 0, 254},
        {"rgb with extra channel", 3, 4, {10, 20, 30, 99}, 10, 20, 30},
        {"duotone as grey", 8, 1, {77}, 77, 77, 77},
        {"lab black", 9, 3, {0, 128, 128}, 0, 0, 0},
    };
    for (const ModeCase& c : cases) {
        PsdParts p;
        p.mode = c.mode;
        p.channels = c.channels;
        p.data = c.samples;
        CPxImagePSD image;
        ASSERT_TRUE(DecodePsd(MakePsd(p), &image)) << c.name << ": " << image.LastError();
        ExpectPixel(image, 0, 0, c.r, c.g, c.b, c.name);
    }
}

TEST(PsdReader, IndexedPixelsComeFromTheColourTable)
{
    Bytes table(768, 0);
    table[5] = 200;        // red of entry 5
    table[256 + 5] = 100;  // green
    table[512 + 5] = 50;   // blue
    table[256 + 9] = 255;
    const Bytes count = {0, 16};
    for (int withCount = 0; withCount < 2; ++withCount) {
        PsdParts p;
        p.mode = 2;
        p.columns = 2;
        p.modeData = table;
        if (withCount) p.resources = Resource(1046, count);
        p.data = {5, 9};
        CPxImagePSD image;
        ASSERT_TRUE(DecodePsd(MakePsd(p), &image)) << image.LastError();
        ExpectPixel(image, 0, 0, 200, 100, 50, withCount ? "with colour count" : "without colour count");
        ExpectPixel(image, 1, 0, 0, 255, 0, withCount ? "with colour count" : "without colour count");
    }
}

TEST(PsdReader, ResourcesAreSkippedWhateverTheirSignature)
{
    PsdParts p;
    p.resources = Resource(1005, Bytes(16, 1));
    Append(&p.resources, {'J', 'U', 'N', 'K'});  // a bare foreign signature
    Append(&p.resources, Resource(4000, {1, 2, 3}));
    p.data = {123};
    CPxImagePSD image;
    ASSERT_TRUE(DecodePsd(MakePsd(p), &image)) << image.LastError();
    ExpectPixel(image, 0, 0, 123, 123, 123, "grey after resources");
}

struct FailureCase {
    const char* name;
    Bytes bytes;
    const char* message;  // null: any non-empty message
};

TEST(PsdReader, DamagedFilesFailWithAMessage)
{
    PsdParts raw;
    raw.channels = 3;
    raw.mode = 3;
    raw.rows = 2;
    raw.columns = 3;
    raw.data = Bytes(18, 7);
    Bytes rawShort = MakePsd(raw);
    rawShort.pop_back();

    PsdParts rle = raw;
    rle.compression = 1;
    rle.data = Bytes(12, 0);  // row byte counts
    for (int c = 0; c < 3; ++c) Append(&rle.data, {254, 1, 254, 2});
    Bytes rleShort = MakePsd(rle);
    rleShort.resize(rleShort.size() - 3);

    PsdParts zip = raw;
    zip.compression = 2;

    PsdParts depth = raw;
    depth.depth = 32;
    depth.data = Bytes(72, 0);

    Bytes resourceOverrun = MakePsd(PsdParts());
    {
        // The section length ends 2 bytes into a record's data.
        PsdParts p;
        p.resources = Resource(1034, {0, 1});
        p.data = {0};
        resourceOverrun = MakePsd(p);
        const size_t lengthAt = 26 + 4;
        resourceOverrun[lengthAt + 3] = uint8_t(p.resources.size() - 2);
    }

    PsdParts indexedNoTable;
    indexedNoTable.mode = 2;
    indexedNoTable.data = {0};

    Bytes badSignature = MakePsd(PsdParts());
    badSignature[3] = 'X';
    Bytes badVersion = MakePsd(PsdParts());
    badVersion[5] = 2;

    const FailureCase cases[] = {
        {"raw data one byte short", rawShort, "PSD image data cut short"},
        {"run-length data cut short", rleShort, "PSD image data cut short"},
        {"compression method 2", MakePsd(zip), "PSD compression not supported"},
        {"32 bits per channel", MakePsd(depth), "PSD depth not supported"},
        {"resource section ends inside a record", resourceOverrun, nullptr},
        {"indexed without colour table", MakePsd(indexedNoTable), "PSD colour mode not supported"},
        {"not 8BPS", badSignature, "Not a PSD"},
        {"version 2", badVersion, "Not a PSD"},
        {"empty file", Bytes(), "Not a PSD"},
    };
    for (const FailureCase& c : cases) {
        CPxImagePSD image;
        EXPECT_FALSE(DecodePsd(c.bytes, &image)) << c.name << ": decoded";
        EXPECT_FALSE(image.HasPixels()) << c.name << ": left a bitmap";
        if (c.message)
            EXPECT_STREQ(c.message, image.LastError()) << c.name;
        else
            EXPECT_STRNE("", image.LastError()) << c.name << ": no message";
    }
}

struct SizeCase {
    const char* name;
    uint16_t channels;
    uint32_t rows;
    uint32_t columns;
    uint16_t depth;
    const char* message;
};

TEST(PsdReader, OversizedHeadersFailWithoutAllocating)
{
    // Products that wrap to small numbers in 32 bits must still be refused.
    const SizeCase cases[] = {
        {"4 GiB wrapping to 0", 1, 65536, 65536, 8, "The picture is too large: 65536 x 65536 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        {"channels times 16-bit samples above 1 GiB", 56, 8192, 8192, 16, "The picture is too large: 8192 x 8192 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        {"largest dimensions", 3, 0x7FFFFFFF, 0x7FFFFFFF, 8, "The picture is too large: 2147483647 x 2147483647 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        {"exactly 1 GiB but no data", 4, 16384, 16384, 8, "PSD image data cut short"},
    };
    for (const SizeCase& c : cases) {
        PsdParts p;
        p.channels = c.channels;
        p.rows = c.rows;
        p.columns = c.columns;
        p.depth = c.depth;
        p.mode = c.channels >= 3 ? 3 : 1;
        p.data = Bytes(64, 0);
        for (uint16_t compression = 0; compression < 2; ++compression) {
            p.compression = compression;
            CPxImagePSD image;
            EXPECT_FALSE(DecodePsd(MakePsd(p), &image)) << c.name;
            EXPECT_STREQ(c.message, image.LastError()) << c.name << ", compression " << compression;
            EXPECT_EQ(0u, image.DecodeWorkBytes()) << c.name << ", compression " << compression
                                                   << ": planes or a picture of the declared size were allocated";
        }
    }
    // The measure sees a decode's allocations: a sound 2 x 2 grey file
    // costs at least its planes.
    PsdParts sound;
    sound.rows = 2;
    sound.columns = 2;
    sound.data = {1, 2, 3, 4};
    CPxImagePSD image;
    ASSERT_TRUE(DecodePsd(MakePsd(sound), &image)) << image.LastError();
    EXPECT_GE(image.DecodeWorkBytes(), 4u);
}

TEST(PsdReader, DimensionsOnlyReadStopsAfterTheHeader)
{
    PsdParts p;
    p.channels = 3;
    p.mode = 3;
    p.rows = 300;
    p.columns = 500;
    Bytes headerOnly = MakePsd(p);
    headerOnly.resize(26);  // nothing after the header

    CPxImagePSD image;
    image.SetEscapeCode(1);
    ASSERT_TRUE(DecodePsd(headerOnly, &image));
    EXPECT_EQ(500, image.Width());
    EXPECT_EQ(300, image.Height());
    EXPECT_EQ(8, image.BitsPerPixel()) << "bit count must be the bits per channel";
    EXPECT_FALSE(image.HasPixels());

    headerOnly[0] = 'X';
    CPxImagePSD other;
    other.SetEscapeCode(1);
    EXPECT_FALSE(DecodePsd(headerOnly, &other)) << "a file that is not 8BPS passed the dimensions read";
}

}  // namespace
