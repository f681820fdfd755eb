// Colour-depth reduction and raising, and the octree quantizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/Quantizer.h"
#include "tests/image/PixelHelpers.h"
#include "tests/image/TestUtil.h"

namespace {

using testutil::Quad;
using testutil::Describe;
using testutil::SameRgb;
using testutil::MakeUniform;

// Returns an empty string when the pictures agree. It compares colours rather than palette
// indices, so images of different depths can be compared, for example a 4-bit image with its
// 24-bit version.
std::string SamePicture(const CPxImage& expected, const CPxImage& actual)
{
    return testutil::CompareRgba(testutil::ToRgba(expected), testutil::ToRgba(actual), 0, true);
}

// A paletted image whose palette entries are all different, each pixel using
// one of the first `used` entries.
void MakeDistinctPaletted(CPxImage* image, int32_t width, int32_t height, uint32_t depth, uint32_t used)
{
    // A failed ASSERT leaves just this helper, not the test that called it. It is also why the
    // helper returns void and fills an image passed by pointer.
    ASSERT_NE(image->AllocateDib(width, height, depth, IMAGE_TYPE_BMP), nullptr);
    image->FillBits(0);
    // Red alone keeps the entries apart: 7 is odd, so i * 7 + 3 cut to a byte takes 256 different
    // values for 256 entries.
    for (uint32_t i = 0; i < image->PaletteEntryCount(); ++i)
        image->SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 + 3),
                                static_cast<uint8_t>(255 - i * 3), static_cast<uint8_t>(i * 13 + 40));
    // `used` must be at least 1 and no larger than the palette. With 5 the x term drops out, and
    // rows 0 to 4 give indices 0, 3, 1, 4, 2, so an image five rows high still uses all five.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image->WritePixelIndex(x, y, static_cast<uint8_t>((x * 5 + y * 3) % used));
}

// ---- ReduceDepth ----

TEST(ReduceDepth, BlackAndWhiteWithoutAPalette)
{
    struct Case {
        PxRGBQuad colour;
        uint8_t index;
    } cases[] = {{Quad(255, 255, 255), 1}, {Quad(0, 0, 0), 0}, {Quad(200, 190, 180), 1}, {Quad(60, 50, 70), 0}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, 5, 3, c.colour);
        // Bits, method (0 for nearest colour, 1 for error diffusion), palette and number of
        // important colours. With no palette given, the reduction supplies its own.
        ASSERT_TRUE(image.ReduceDepth(1, 0, nullptr, 0));
        ASSERT_EQ(image.BitsPerPixel(), 1);
        EXPECT_EQ(image.ReadPixelIndex(4, 2), c.index) << Describe(c.colour);
        EXPECT_TRUE(SameRgb(image.PaletteColour(0), Quad(0, 0, 0)));
        EXPECT_TRUE(SameRgb(image.PaletteColour(1), Quad(255, 255, 255)));
    }
}

TEST(ReduceDepth, RefusedDepthsLeaveTheImage)
{
    // Targets of 16, 32 and 2 bits are refused, and so is any pair here that would raise the
    // depth; that is the job of RaiseDepth.
    struct Case {
        uint32_t from, to;
    } cases[] = {{24, 16}, {24, 32}, {24, 2}, {8, 24}, {4, 8}, {1, 4}};
    for (const Case& c : cases) {
        CPxImage image(6, 4, c.from, IMAGE_TYPE_BMP);
        testutil::FillPattern(&image);
        CPxImage before(image, true, true, true);
        // The destination begins as a copy of the image, so a refused call that wrote to it would
        // show up in the comparison with `before`.
        CPxImage destination(image, true, true, true);
        EXPECT_FALSE(image.ReduceDepth(c.to, 0, nullptr, 0, &destination)) << c.from << " -> " << c.to;
        EXPECT_EQ(image.BitsPerPixel(), c.from);
        EXPECT_EQ(SamePicture(before, image), "") << c.from << " -> " << c.to << " changed the image";
        EXPECT_EQ(SamePicture(before, destination), "") << c.from << " -> " << c.to << " changed the destination";
    }
    CPxImage empty;
    EXPECT_FALSE(empty.ReduceDepth(8, 0, nullptr, 0));
}

TEST(ReduceDepth, SameDepthConvertsOnlyForMoreImportantColours)
{
    // A current count of 0 stands for all colours. The image is converted when a nonzero count is
    // requested and it is smaller than the current one: 0 to 100 and 200 to 100 convert, 50 to 100
    // does not.
    struct Case {
        uint32_t currentImportant, requested;
        bool converts;
    } cases[] = {{0, 0, false}, {0, 100, true}, {50, 100, false}, {200, 100, true}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeDistinctPaletted(&image, 8, 8, 8, 256);
        image.SetImportantColours(c.currentImportant);
        CPxImage before(image, true, true, true);
        // The call succeeds whether or not it converts, so the header and the palette have to show
        // which of the two happened.
        ASSERT_TRUE(image.ReduceDepth(8, 0, nullptr, c.requested));
        if (c.converts) {
            EXPECT_EQ(image.m_header.biClrImportant, c.requested) << "important " << c.currentImportant;
            // The standard palette replaced the image's own.
            EXPECT_TRUE(SameRgb(image.PaletteColour(249), Quad(255, 0, 0)));
        } else {
            EXPECT_EQ(image.m_header.biClrImportant, c.currentImportant);
            EXPECT_EQ(SamePicture(before, image), "") << "important " << c.currentImportant << " requested "
                                                      << c.requested << " converted";
        }
    }
}

TEST(ReduceDepth, ThenRaiseKeepsAPaletteImagesPixels)
{
    // The cases with 9 of 16 and 40 of 256 colours leave palette entries unused; those must not
    // attract pixels on the way back.
    struct Case {
        uint32_t depth, used;
    } cases[] = {{1, 2}, {4, 16}, {4, 9}, {8, 256}, {8, 40}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeDistinctPaletted(&image, 19, 11, c.depth, c.used);
        // The palette is copied out first, because raising the image to 24 bits replaces the
        // palette it is read from.
        std::vector<PxRGBQuad> palette(image.PaletteEntries(), image.PaletteEntries() + image.PaletteEntryCount());
        CPxImage original(image, true, true, true);

        ASSERT_TRUE(image.RaiseDepth(24));
        ASSERT_EQ(image.BitsPerPixel(), 24);
        EXPECT_EQ(SamePicture(original, image), "") << c.depth << " bits raised to 24";

        // Going back with the original palette, each pixel finds an entry of exactly its own
        // colour. The entries are all different, so that entry is unique and the index itself must
        // return.
        ASSERT_TRUE(image.ReduceDepth(c.depth, 0, palette.data(), 0));
        ASSERT_EQ(image.BitsPerPixel(), c.depth);
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 19; ++x)
                ASSERT_EQ(image.ReadPixelIndex(x, y), original.ReadPixelIndex(x, y))
                    << c.depth << " bits, " << c.used << " colours: index changed at (" << x << ", " << y << ")";
    }
}

TEST(ReduceDepth, ErrorDiffusionKeepsAverageBrightness)
{
    struct Case {
        uint8_t grey;
        uint32_t bits;
    } cases[] = {{128, 1}, {64, 1}, {200, 1}, {100, 4}, {90, 8}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, 32, 32, Quad(c.grey, c.grey, c.grey));
        // A separate destination keeps the two results apart: the reduced picture lands here,
        // while the source image is left with the spread error that is checked further down.
        CPxImage destination(image, true, true, true);
        ASSERT_TRUE(image.ReduceDepth(c.bits, 1, nullptr, 0, &destination));
        ASSERT_EQ(destination.BitsPerPixel(), c.bits);
        // The mean is taken from green alone, which is enough because the input is grey. Without
        // diffusion, grey 64 at 1 bit would turn black throughout and the mean would be off by 64,
        // far beyond the 12 allowed.
        double sum = 0;
        std::set<uint8_t> indices;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                sum += destination.ReadPixelColor(x, y).rgbGreen;
                indices.insert(destination.ReadPixelIndex(x, y));
            }
        // The spread shares add up to 14/16 of the error and truncate, so the
        // mean drifts a little; nearest-colour alone would be far off.
        EXPECT_NEAR(sum / (32 * 32), c.grey, 12.0) << "grey " << int(c.grey) << " to " << c.bits << " bits";
        // A grey between black and white can keep its mean at 1 bit just by mixing both, so a
        // single index would mean that no error was spread.
        if (c.bits == 1)
            EXPECT_EQ(indices.size(), 2u) << "grey " << int(c.grey) << ": no black-and-white pattern";
        // The spread error lands in the source pixels.
        int touched = 0;
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x)
                touched += image.ReadPixelColor(x, y).rgbGreen != c.grey;
        EXPECT_GT(touched, 0) << "grey " << int(c.grey) << ": the source did not receive the error";
    }
}

TEST(ReduceDepth, WithoutDiffusionPicksTheNearestEntry)
{
    // A 4-bit reduction reads 16 entries; the unused ones repeat black, which
    // the lower index wins.
    PxRGBQuad palette[16] = {Quad(0, 0, 0), Quad(250, 0, 0), Quad(0, 0, 250), Quad(240, 240, 240)};
    // The colours are chosen well away from ties. (200, 30, 20) differs from entry 1 by 50, 30 and
    // 20, but from entry 3 by 40, 210 and 220.
    struct Case {
        PxRGBQuad colour;
        uint8_t index;
    } cases[] = {{Quad(200, 30, 20), 1}, {Quad(20, 10, 190), 2}, {Quad(30, 30, 30), 0}, {Quad(200, 220, 230), 3}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, 3, 3, c.colour);
        ASSERT_TRUE(image.ReduceDepth(4, 0, palette, 0));
        EXPECT_EQ(image.ReadPixelIndex(1, 1), c.index) << Describe(c.colour);
    }
}

TEST(ReduceDepth, SelectionAndAlphaTravel)
{
    CPxImage image;
    MakeUniform(&image, 6, 5, Quad(10, 200, 30));
    ASSERT_TRUE(image.CreateAlpha());
    // One pixel gets a value of its own, so an alpha plane that was made anew or shifted during
    // the reduction would not pass.
    image.WriteAlpha(2, 3, 77);
    ASSERT_TRUE(image.ExtendSelection(1, 1, 3, 4));
    // The reduction builds new pixels at another depth, and the selection and alpha planes have to
    // be carried over to them. (2, 2) lies inside the selected area and (4, 2) outside.
    ASSERT_TRUE(image.ReduceDepth(8, 0, nullptr, 0));
    EXPECT_TRUE(image.HasSelection());
    EXPECT_TRUE(image.IsSelected(2, 2));
    EXPECT_FALSE(image.IsSelected(4, 2));
    EXPECT_EQ(image.ReadAlpha(2, 3), 77);
}

// ---- RaiseDepth ----

TEST(RaiseDepth, OneBitGivesItsTwoPaletteColours)
{
    // Nine pixels at 1 bit need a second byte per row, so the step from one byte to the next is
    // covered as well.
    CPxImage image(9, 2, 1, IMAGE_TYPE_BMP);
    image.SetPaletteColour(0, 10, 100, 200);
    image.SetPaletteColour(1, 250, 40, 0);
    image.FillBits(0);
    image.WritePixelIndex(3, 1, 1);
    ASSERT_TRUE(image.RaiseDepth(24));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            const PxRGBQuad expected = (x == 3 && y == 1) ? Quad(250, 40, 0) : Quad(10, 100, 200);
            EXPECT_TRUE(SameRgb(image.ReadPixelColor(x, y), expected)) << "at " << x << "," << y;
        }
    // Raising the depth should add an alpha plane just when the palette calls for one, as the next
    // test does.
    EXPECT_FALSE(image.HasAlpha()) << "an opaque palette made an alpha plane";
}

TEST(RaiseDepth, PaletteAlphaBecomesAnAlphaPlane)
{
    // The fourth argument of SetPaletteColour is the alpha of the entry. Pixel x uses entry x, so
    // the plane should read 0, 128, 255 from left to right.
    CPxImage image(3, 1, 8, IMAGE_TYPE_PNG);
    image.SetPaletteColour(0, 1, 2, 3, 0);
    image.SetPaletteColour(1, 4, 5, 6, 128);
    image.SetPaletteColour(2, 7, 8, 9, 255);
    for (int32_t x = 0; x < 3; ++x)
        image.WritePixelIndex(x, 0, static_cast<uint8_t>(x));
    ASSERT_TRUE(image.RaiseDepth(24));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.ReadAlpha(0, 0), 0);
    EXPECT_EQ(image.ReadAlpha(1, 0), 128);
    EXPECT_EQ(image.ReadAlpha(2, 0), 255);
}

TEST(RaiseDepth, DepthRules)
{
    // A raise succeeds when the target is 4, 8 or 24 bits and not below the current depth; asking
    // for the current depth succeeds and changes nothing. Lower targets and 16 bits fail and leave
    // depth and picture as they were.
    struct Case {
        uint32_t from, to;
        bool ok;
        uint32_t resultDepth;
    } cases[] = {
        {1, 4, true, 4},   {1, 8, true, 8},   {4, 8, true, 8},    {4, 24, true, 24}, {8, 8, true, 8},
        {8, 4, false, 8},  {24, 8, false, 24}, {4, 16, false, 4}, {4, 1, false, 4},  {24, 24, true, 24},
    };
    for (const Case& c : cases) {
        CPxImage image(7, 3, c.from, IMAGE_TYPE_BMP);
        testutil::FillPattern(&image);
        CPxImage before(image, true, true, true);
        EXPECT_EQ(image.RaiseDepth(c.to), c.ok) << c.from << " -> " << c.to;
        EXPECT_EQ(image.BitsPerPixel(), c.resultDepth) << c.from << " -> " << c.to;
        EXPECT_EQ(SamePicture(before, image), "") << c.from << " -> " << c.to << " changed the picture";
    }
}

TEST(RaiseDepth, DestinationGetsTheResult)
{
    CPxImage image(5, 4, 4, IMAGE_TYPE_BMP);
    testutil::FillPattern(&image);
    CPxImage destination(image, true, true, true);
    // With a destination the source keeps its 4 bits and its palette, and the 24-bit result goes
    // to the destination alone.
    ASSERT_TRUE(image.RaiseDepth(24, &destination));
    EXPECT_EQ(image.BitsPerPixel(), 4);
    EXPECT_EQ(destination.BitsPerPixel(), 24);
    EXPECT_EQ(SamePicture(image, destination), "");
}

// ---- Octree quantizer ----

// A packed bitmap of 24-bit pixels (bottom-up rows, padded to 4 bytes).
std::vector<uint8_t> PackedDib24(int32_t width, int32_t height, const std::vector<PxRGBQuad>& pixels)
{
    // Rounds a row up to a multiple of 4 bytes: 7 pixels are 168 bits, (168 + 31) / 32 = 6 words,
    // so 24 bytes for 21 bytes of colour.
    const uint32_t stride = (static_cast<uint32_t>(width) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> dib(40 + stride * height, 0);
    PxBitmapInfoHeader header = {};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = stride * height;
    memcpy(dib.data(), &header, 40);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // `pixels` must hold width * height entries, bottom row first, since a positive height
            // means that the first stored row is the bottom one.
            const PxRGBQuad& c = pixels[static_cast<size_t>(y) * width + x];
            uint8_t* p = dib.data() + 40 + y * stride + x * 3;
            // Bitmaps store 24-bit pixels as blue, green, red.
            p[0] = c.rgbBlue;
            p[1] = c.rgbGreen;
            p[2] = c.rgbRed;
        }
    return dib;
}

TEST(Octree, FewColoursComeOutExactly)
{
    std::vector<PxRGBQuad> colours;
    for (int i = 0; i < 10; ++i)
        colours.push_back(Quad(static_cast<uint8_t>(i * 25), static_cast<uint8_t>(255 - i * 20),
                               static_cast<uint8_t>(i * i * 2)));
    std::vector<PxRGBQuad> pixels;
    // 3 and 10 share no factor, so i * 3 % 10 visits all ten colours, seven times each over 70
    // pixels.
    for (int i = 0; i < 70; ++i)
        pixels.push_back(colours[(i * 3) % 10]);
    const std::vector<uint8_t> dib = PackedDib24(7, 10, pixels);

    CPxOctreeQuantizer quantizer(256, 8);
    ASSERT_EQ(quantizer.BuildFromDib(dib.data()), 1);
    EXPECT_EQ(quantizer.LeafCount(), 10u);
    // Filled with a value the quantizer should not produce here, so that entry 10 can show whether
    // anything was written past the ten leaves.
    std::vector<PxRGBQuad> palette(256, Quad(1, 1, 1, 1));
    ASSERT_EQ(quantizer.WritePalette(palette.data()), 10u);
    for (const PxRGBQuad& c : colours) {
        bool found = false;
        // A leaf that holds a single colour averages to exactly that colour, so no tolerance is
        // needed. 24-bit pixels carry no alpha, and the reserved byte is expected to be 0.
        for (int i = 0; i < 10; ++i)
            found = found || (SameRgb(palette[i], c) && palette[i].rgbReserved == 0);
        EXPECT_TRUE(found) << Describe(c) << " missing from the palette";
    }
    EXPECT_TRUE(SameRgb(palette[10], Quad(1, 1, 1))) << "wrote past the leaves";
}

TEST(Octree, PaletteNeverExceedsTheAskedCount)
{
    CPxImage image(64, 48, 24, IMAGE_TYPE_BMP);
    testutil::FillPattern(&image);
    // Four bytes of 0xA5, the same pattern that memset puts into the palette below.
    const uint32_t sentinel = 0xA5A5A5A5;
    for (uint32_t asked : {1u, 2u, 4u, 8u, 15u, 16u, 17u, 50u, 100u, 256u}) {
        for (uint32_t bits : {8u, 5u}) {
            CPxOctreeQuantizer quantizer(asked, bits);
            ASSERT_EQ(quantizer.BuildFromDib(image.PackedDib()), 1);
            // The tree may keep up to 16 leaves even when fewer colours are asked for. With 4
            // asked, up to 16 leaves may exist, and WritePalette has to merge them into at most 4
            // entries.
            EXPECT_LE(quantizer.LeafCount(), asked < 16 ? 16u : asked) << "asked " << asked << ", bits " << bits;
            // Eight entries beyond the asked count act as a guard zone; the loop below checks that
            // none of them was touched.
            std::vector<PxRGBQuad> palette(asked + 8);
            memset(palette.data(), 0xA5, palette.size() * 4);
            const uint32_t written = quantizer.WritePalette(palette.data());
            EXPECT_LE(written, asked) << "asked " << asked << ", bits " << bits;
            EXPECT_GT(written, 0u) << "asked " << asked << ", bits " << bits;
            for (size_t i = asked; i < palette.size(); ++i) {
                uint32_t word;
                memcpy(&word, &palette[i], 4);
                EXPECT_EQ(word, sentinel) << "asked " << asked << ", bits " << bits << ": entry " << i << " written";
            }
        }
    }
}

TEST(Octree, SmallCountsAverageRunsOfLeavesByPixelCount)
{
    // 16 greys, each a leaf of its own; grey g appears g + 1 times.
    std::vector<PxRGBQuad> pixels;
    // The levels are 16 apart, 0 to 240, so they differ in their upper four bits and fall into
    // separate leaves. The counts 1 to 16 add up to 136 pixels, which become one row.
    for (int g = 0; g < 16; ++g) {
        const uint8_t level = static_cast<uint8_t>(g * 16);
        for (int n = 0; n <= g; ++n)
            pixels.push_back(Quad(level, level, level));
    }
    const int32_t width = static_cast<int32_t>(pixels.size());
    const std::vector<uint8_t> dib = PackedDib24(width, 1, pixels);

    // Four colours are asked for, but the tree still holds 16 leaves; the averaging tested here
    // takes place in WritePalette.
    CPxOctreeQuantizer quantizer(4, 8);
    ASSERT_EQ(quantizer.BuildFromDib(dib.data()), 1);
    ASSERT_EQ(quantizer.LeafCount(), 16u);
    PxRGBQuad palette[4];
    ASSERT_EQ(quantizer.WritePalette(palette), 4u);
    // Leaves come out in tree order, which for greys is ascending; entry j
    // averages greys 4j .. 4j + 3 weighted by g + 1.
    for (int j = 0; j < 4; ++j) {
        // Entry 0 covers greys 0, 16, 32 and 48 with weights 1, 2, 3 and 4: 320 / 10 = 32, where
        // an unweighted mean would be 24. The division drops the remainder, as the quantizer is
        // expected to do.
        int64_t sum = 0, count = 0;
        for (int g = 4 * j; g < 4 * j + 4; ++g) {
            sum += int64_t(g * 16) * (g + 1);
            count += g + 1;
        }
        EXPECT_EQ(palette[j].rgbRed, sum / count) << "entry " << j;
        EXPECT_EQ(palette[j].rgbBlue, sum / count) << "entry " << j;
    }
}

TEST(Octree, OutOfRangeColourBitsMeanEight)
{
    CPxImage image(40, 30, 24, IMAGE_TYPE_BMP);
    testutil::FillPattern(&image);
    CPxOctreeQuantizer reference(64, 8);
    ASSERT_EQ(reference.BuildFromDib(image.PackedDib()), 1);
    std::vector<PxRGBQuad> expected(64);
    const uint32_t count = reference.WritePalette(expected.data());
    // -1 becomes the largest unsigned value, so it is refused as too large rather than as
    // negative. Each of these must give the same palette, byte for byte, as 8 bits.
    for (uint32_t bits : {9u, static_cast<uint32_t>(-1), 100u}) {
        CPxOctreeQuantizer quantizer(64, bits);
        ASSERT_EQ(quantizer.BuildFromDib(image.PackedDib()), 1);
        std::vector<PxRGBQuad> palette(64);
        ASSERT_EQ(quantizer.WritePalette(palette.data()), count) << "bits " << int32_t(bits);
        EXPECT_EQ(memcmp(palette.data(), expected.data(), count * 4), 0) << "bits " << int32_t(bits);
    }
}

TEST(Octree, PalettedBitmapsCountPaletteColoursWithAlpha)
{
    for (uint32_t depth : {1u, 4u, 8u}) {
        CPxImage image;
        // A 1-bit image has just two palette entries. At 4 and 8 bits 5 entries are used, and the
        // leaf count must match the colours found in pixels, not the size of the palette.
        const uint32_t used = depth == 1 ? 2 : 5;
        MakeDistinctPaletted(&image, 13, 7, depth, used);
        // Entry 1 is in use at each depth, so its alpha of 200 has to reach the quantizer's
        // palette.
        image.SetPaletteColour(1, 9, 8, 7, 200);
        CPxOctreeQuantizer quantizer(256, 8);
        ASSERT_EQ(quantizer.BuildFromDib(image.PackedDib()), 1);
        EXPECT_EQ(quantizer.LeafCount(), used) << depth << " bits";
        std::vector<PxRGBQuad> palette(256);
        ASSERT_EQ(quantizer.WritePalette(palette.data()), used);
        bool found = false;
        for (uint32_t i = 0; i < used; ++i)
            found = found || (SameRgb(palette[i], Quad(9, 8, 7)) && palette[i].rgbReserved == 200);
        EXPECT_TRUE(found) << depth << " bits: entry with alpha 200 lost";
    }
}

TEST(Octree, UnsupportedBitmapsAreRefused)
{
    std::vector<uint8_t> dib = PackedDib24(4, 4, std::vector<PxRGBQuad>(16, Quad(1, 2, 3)));
    PxBitmapInfoHeader header;
    memcpy(&header, dib.data(), 40);
    struct Case {
        uint16_t depth;
        // The first four cases have a depth the quantizer does not read, the fifth has no width,
        // and the last is top-down, which is refused as well.
        int32_t width, height;
    } cases[] = {{16, 4, 4}, {32, 4, 4}, {0, 4, 4}, {2, 4, 4}, {24, 0, 4}, {24, 4, -4}};
    for (const Case& c : cases) {
        // Each case starts from a valid header and changes depth and size alone, so the refusal
        // can be traced to those fields.
        PxBitmapInfoHeader bad = header;
        bad.biBitCount = c.depth;
        bad.biWidth = c.width;
        bad.biHeight = c.height;
        std::vector<uint8_t> copy = dib;
        memcpy(copy.data(), &bad, 40);
        CPxOctreeQuantizer quantizer(16, 8);
        EXPECT_EQ(quantizer.BuildFromDib(copy.data()), 0) << "depth " << c.depth << " " << c.width << "x" << c.height;
        // A refused bitmap must not leave a partly built tree behind.
        EXPECT_EQ(quantizer.LeafCount(), 0u);
    }
}

TEST(Octree, QuantizedPaletteDrivesReduceDepth)
{
    CPxImage image(32, 32, 24, IMAGE_TYPE_BMP);
    testutil::FillPattern(&image);
    CPxOctreeQuantizer quantizer(256, 8);
    ASSERT_EQ(quantizer.BuildFromDib(image.PackedDib()), 1);
    // WritePalette may fill fewer than 256 entries, while an 8-bit reduction reads them all. The
    // rest are set to black beforehand so that they hold defined colours.
    std::vector<PxRGBQuad> palette(256, Quad(0, 0, 0));
    quantizer.WritePalette(palette.data());
    // The reduction works on a copy, because the 24-bit original is needed for the comparison.
    // That comparison allows a difference of up to 40, since a leaf stands for the average of
    // several colours.
    CPxImage reduced(image, true, true, true);
    ASSERT_TRUE(reduced.ReduceDepth(8, 0, palette.data(), 0));
    // A 256-leaf octree of this picture stays close to every pixel.
    EXPECT_EQ(testutil::CompareRgba(testutil::ToRgba(image), testutil::ToRgba(reduced), 40, false), "");
}

}  // namespace
