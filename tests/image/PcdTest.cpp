// Photo CD reader over synthetic image packs: the resolution each decode
// scale picks, Photo YCC colours and row order, the orientation byte, the
// dimensions-only read, and files that are not (or not wholly) Photo CD.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImagePCD.h"
#include "image/Stream.h"

namespace {

typedef std::vector<uint8_t> Bytes;

struct Resolution {
    int32_t width;
    int32_t height;
    size_t offset;
    uint8_t luma;  // every row but the top one
    uint8_t c1;
    uint8_t c2;
};

// Each resolution has its own flat colour. In all three the top row has
// luma 10, and in the first row pair pixels 0 and 1 share chroma (0, 0).
const Resolution kResolutions[] = {
    {192, 128, 0x2000, 50, 156, 137},   // grey 70
    {384, 256, 0xB800, 0, 156, 137},    // black
    {768, 512, 0x30000, 100, 156, 137}, // grey 141
};

const size_t kFullSize = 0x30000 + 768 * 512 * 3 / 2;

Bytes MakePcd(uint8_t orientation)
{
    Bytes file(kFullSize, 0);
    file[72] = orientation;
    memcpy(&file[2048], "PCD_IPI", 7);
    for (const Resolution& r : kResolutions) {
        uint8_t* p = &file[r.offset];
        const size_t w = size_t(r.width);
        for (int32_t pair = 0; pair < r.height / 2; ++pair) {
            memset(p, pair == 0 ? 10 : r.luma, w);
            memset(p + w, r.luma, w);
            memset(p + 2 * w, r.c1, w / 2);
            memset(p + 2 * w + w / 2, r.c2, w / 2);
            if (pair == 0) {
                p[2 * w] = 0;          // C1 of pixels 0 and 1
                p[2 * w + w / 2] = 0;  // C2 of pixels 0 and 1
            }
            p += 3 * w;
        }
    }
    return file;
}

bool DecodePcd(Bytes bytes, CPxImagePCD* image)
{
    CPxMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
    return image->Decode(&stream);
}

// (x, y) counted from the top; red, green, blue.
std::string PixelAt(const CPxImage& image, int32_t x, int32_t y)
{
    const PxRGBQuad q = image.ReadPixelColor(x, image.Height() - 1 - y, false);
    return std::to_string(q.rgbRed) + "," + std::to_string(q.rgbGreen) + "," + std::to_string(q.rgbBlue);
}

struct ScaleCase {
    uint8_t scale;
    int32_t width;
    int32_t height;
    const char* flatColour;
};

TEST(PhotoCdReader, DecodeScalePicksTheResolution)
{
    const ScaleCase cases[] = {
        {0, 768, 512, "141,141,141"}, {1, 768, 512, "141,141,141"}, {2, 384, 256, "0,0,0"},
        {3, 384, 256, "0,0,0"},       {4, 192, 128, "70,70,70"},    {8, 192, 128, "70,70,70"},
    };
    const Bytes file = MakePcd(8);
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE("decode scale " + std::to_string(c.scale));
        CPxImagePCD image;
        image.SetDecodeScale(c.scale);
        ASSERT_TRUE(DecodePcd(file, &image)) << image.LastError();
        EXPECT_EQ(c.width, image.Width());
        EXPECT_EQ(c.height, image.Height());
        EXPECT_EQ(24, image.BitsPerPixel());
        EXPECT_EQ(uint32_t(IMAGE_TYPE_PCD), image.Type());
        // Top row: luma 10 (grey 14), except pixels 0 and 1 whose chroma
        // is (0, 0); below it the resolution's own colour.
        EXPECT_EQ("0,168,0", PixelAt(image, 0, 0)) << "chroma of the first pixel pair";
        EXPECT_EQ("0,168,0", PixelAt(image, 1, 0)) << "chroma of the first pixel pair";
        EXPECT_EQ("14,14,14", PixelAt(image, 2, 0)) << "top row is not the first stored row";
        EXPECT_EQ(c.flatColour, PixelAt(image, 5, 1)) << "second row";
        EXPECT_EQ(c.flatColour, PixelAt(image, c.width - 1, c.height - 1)) << "last row";
    }
}

TEST(PhotoCdReader, ConvertsPhotoYcc)
{
    struct YccCase {
        uint8_t y, c1, c2;
        const char* rgb;
    };
    const YccCase cases[] = {
        {100, 156, 137, "141,141,141"},  // neutral chroma: grey
        {0, 0, 0, "0,154,0"},            // negative red and blue clamp to 0
        {255, 255, 255, "255,240,255"},  // red and blue clamp at the top
        {128, 156, 200, "255,138,180"},
    };
    for (const YccCase& c : cases) {
        Bytes file = MakePcd(8);
        // Pixel 4 of the second row of the 192 x 128 picture.
        const size_t pair = 0x2000;
        file[pair + 192 + 4] = c.y;
        file[pair + 2 * 192 + 2] = c.c1;
        file[pair + 2 * 192 + 96 + 2] = c.c2;
        CPxImagePCD image;
        image.SetDecodeScale(4);
        ASSERT_TRUE(DecodePcd(file, &image)) << image.LastError();
        EXPECT_EQ(c.rgb, PixelAt(image, 4, 1)) << "YCC " << int(c.y) << "," << int(c.c1) << "," << int(c.c2);
    }
}

TEST(PhotoCdReader, OrientationByteTurnsThePicture)
{
    struct OrientationCase {
        uint8_t value;
        bool turned;
    };
    const OrientationCase cases[] = {{8, false}, {0x48, false}, {0xC8, false}, {0, true}, {9, true}, {0x3F, true}};
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE("orientation byte " + std::to_string(c.value));
        CPxImagePCD image;
        image.SetDecodeScale(4);
        ASSERT_TRUE(DecodePcd(MakePcd(c.value), &image)) << image.LastError();
        if (!c.turned) {
            EXPECT_EQ(192, image.Width());
            EXPECT_EQ("14,14,14", PixelAt(image, 191, 0));
            continue;
        }
        ASSERT_EQ(128, image.Width());
        ASSERT_EQ(192, image.Height());
        // A quarter turn counter-clockwise: the stored top row becomes the
        // left column, its first pixel at the bottom.
        EXPECT_EQ("14,14,14", PixelAt(image, 0, 0));
        EXPECT_EQ("0,168,0", PixelAt(image, 0, 191));
        EXPECT_EQ("70,70,70", PixelAt(image, 1, 0));
    }
}

TEST(PhotoCdReader, DimensionsOnlyReadMakesTheFullSizeWithoutDecoding)
{
    struct EscapeCase {
        int32_t escape;
        uint8_t orientation;
        int32_t width;
        int32_t height;
    };
    const EscapeCase cases[] = {{1, 8, 768, 512}, {1, 0, 512, 768}, {2, 8, 768, 512}};
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE("escape " + std::to_string(c.escape) + ", orientation " + std::to_string(c.orientation));
        Bytes file = MakePcd(c.orientation);
        // Marks the base picture's first pixel; only a real decode shows it.
        file[0x30000] = 255;
        CPxImagePCD image;
        image.SetEscapeCode(c.escape);
        ASSERT_TRUE(DecodePcd(file, &image)) << image.LastError();
        EXPECT_EQ(c.width, image.Width());
        EXPECT_EQ(c.height, image.Height());
        if (c.escape == 1)
            EXPECT_NE("178,255,41", PixelAt(image, 0, 0)) << "pixels were decoded on a dimensions-only read";
        else
            EXPECT_EQ("178,255,41", PixelAt(image, 0, 0)) << "escape other than 1 must decode in full";
    }
}

TEST(PhotoCdReader, FilesThatAreNotWholePhotoCdPacksFail)
{
    Bytes unsigned_ = MakePcd(8);
    unsigned_[2048] = 'X';
    Bytes random(kFullSize);
    uint32_t seed = 12345;
    for (uint8_t& b : random) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    struct ShortCase {
        const char* name;
        Bytes bytes;
        uint8_t scale;
        int32_t escape;
    };
    const Bytes full = MakePcd(8);
    const ShortCase cases[] = {
        {"no PCD_IPI signature", unsigned_, 1, 0},
        {"no signature, dimensions only", unsigned_, 1, 1},
        {"random bytes", random, 1, 0},
        {"shorter than the signature", Bytes(full.begin(), full.begin() + 2050), 4, 0},
        {"empty", Bytes(), 1, 0},
        {"base picture cut short", Bytes(full.begin(), full.end() - 1), 1, 0},
        {"base picture cut short, dimensions only", Bytes(full.begin(), full.end() - 1), 1, 1},
        {"base / 4 picture cut short", Bytes(full.begin(), full.begin() + 0xB800 + 384 * 256), 2, 0},
        {"base / 16 picture cut short", Bytes(full.begin(), full.begin() + 0x2000 + 100), 4, 0},
    };
    for (const ShortCase& c : cases) {
        CPxImagePCD image;
        image.SetDecodeScale(c.scale);
        image.SetEscapeCode(c.escape);
        EXPECT_FALSE(DecodePcd(c.bytes, &image)) << c.name << ": decoded";
        EXPECT_STRNE("", image.LastError()) << c.name << ": no message";
    }

    // A file holding only the small pictures still gives those.
    CPxImagePCD small;
    small.SetDecodeScale(4);
    EXPECT_TRUE(DecodePcd(Bytes(full.begin(), full.begin() + 0x2000 + 192 * 128 * 3 / 2), &small))
        << small.LastError();
}

TEST(PhotoCdReader, ProbeOfOtherBytesDoesNotEndAsPhotoCd)
{
    Bytes zeros(kFullSize, 0);
    CPxMemoryStream stream(zeros.data(), uint32_t(zeros.size()));
    CPxImage image;
    EXPECT_FALSE(image.ReadStream(&stream, IMAGE_TYPE_UNKNOWN)) << "zero bytes loaded as an image";
    EXPECT_STREQ("Decode: Unknown or wrong format", image.LastError());

    Bytes pcd = MakePcd(8);
    CPxMemoryStream pcdStream(pcd.data(), uint32_t(pcd.size()));
    CPxImage probed;
    ASSERT_TRUE(probed.ReadStream(&pcdStream, IMAGE_TYPE_UNKNOWN)) << probed.LastError();
    EXPECT_EQ(uint32_t(IMAGE_TYPE_PCD), probed.Type());
    EXPECT_EQ(768, probed.Width());
}

}  // namespace
