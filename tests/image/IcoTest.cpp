// Icon and cursor codec: files made by icotool (icoutils) read back with the
// transparency icotool puts in, our icons read by icotool, the AND-mask
// rules (transparent index, transparent colour, alpha plane), and crafted
// icons whose header fields lie about sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "StoredBytes.h"
#include "TestUtil.h"
#include "image/Image.h"
#include "image/ImageICO.h"
#include "image/Stream.h"

using namespace testutil;

namespace {

using namespace storedbytes;

// One-image icon: directory, 40-byte header (height doubled), colour table,
// XOR rows and AND rows as given.
struct IcoParts {
    uint16_t kind = 1;
    int32_t width = 4;
    // Height of the visible picture. BuildIco puts it in the directory entry as it is and doubles
    // it in the bitmap header, which counts XOR and AND rows together.
    int32_t height = 2;
    uint16_t bits = 8;
    // Copied into the header whatever the real size of xorRows, so a test can make the two
    // disagree; clrUsed is independent of table in the same way.
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    Bytes table;
    Bytes xorRows;
    // One bit per pixel with the leftmost pixel in the highest bit, bottom row first, each row
    // padded to 4 bytes. A set bit masks the pixel.
    Bytes andRows;
};

// Lays out 6 bytes of directory, a 16-byte entry and the header at offset 22, then appends the
// variable parts in file order. Fields not set here, such as the reserved word and the
// compression, keep the zero the vector starts with.
Bytes BuildIco(const IcoParts& p)
{
    Bytes out(22 + 40);
    Put16(&out, 2, p.kind);
    Put16(&out, 4, 1);
    // The entry has one byte per side, so sides up to 255 can be described; 256 would be stored as
    // 0.
    out[6] = uint8_t(p.width);
    out[7] = uint8_t(p.height);
    Put16(&out, 12, p.bits);
    // Size of everything behind the entry: 4 x 2 pixels at 8 bits with 256 colours give 40 + 1024
    // + 8 + 8 = 1080.
    Put32(&out, 14, uint32_t(40 + p.table.size() + p.xorRows.size() + p.andRows.size()));
    Put32(&out, 18, 22);
    Put32(&out, 22, 40);
    Put32(&out, 26, uint32_t(p.width));
    Put32(&out, 30, uint32_t(p.height * 2));
    Put16(&out, 34, 1);
    Put16(&out, 36, p.bits);
    Put32(&out, 42, p.sizeImage);
    Put32(&out, 54, p.clrUsed);
    out.insert(out.end(), p.table.begin(), p.table.end());
    out.insert(out.end(), p.xorRows.begin(), p.xorRows.end());
    out.insert(out.end(), p.andRows.begin(), p.andRows.end());
    return out;
}

// Green runs against red and blue, so a decoder that mixes it up with another channel is noticed.
// Two entries give (0, 255, 0) and (255, 0, 255).
Bytes GreyTable(uint32_t count)
{
    Bytes t;
    for (uint32_t i = 0; i < count; ++i) {
        // Dividing by count - 1 brings the last entry to 255: 16 entries step by 17, while 300
        // entries leave entry 1 at 255 / 299 = 0. A single entry divides by 1 to avoid a division
        // by zero.
        uint8_t v = uint8_t(i * 255 / (count > 1 ? count - 1 : 1));
        t.insert(t.end(), {v, uint8_t(255 - v), v, 0});
    }
    return t;
}

// Decodes from a private copy, so the caller's bytes stay as they were. Copy and stream are gone
// on return, and the tests read the image afterwards, so it must hold its own pixels. The frame is
// set first because Decode depends on it.
bool DecodeBytes(const Bytes& data, CPxImageICO* image, int32_t frame = 0)
{
    Bytes copy = data;
    CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
    image->SelectFrame(frame);
    return image->Decode(&stream);
}

bool DecodeFile(const std::string& path, CPxImageICO* image, int32_t frame = 0)
{
    Bytes data;
    return ReadFileBytes(path, &data) && DecodeBytes(data, image, frame);
}

// Transparent by the decoder's three ways of saying so (y from the top).
bool ShowsTransparent(const CPxImage& image, int32_t x, int32_t yTop)
{
    // Image rows count from the bottom: in a picture 12 high, top row 0 is row 11.
    const int32_t y = image.Height() - 1 - yTop;
    // An alpha plane decides alone; background index and colour matter just for images without
    // one.
    if (image.HasAlpha()) return image.ReadAlpha(x, y) == 0;
    if (image.BackgroundIndex() < 0) return false;
    if (image.IsPaletted()) return image.ReadPixelIndex(x, y) == image.BackgroundIndex();
    // In true colour the index is not looked up. Being 0 or more, it merely makes the stored
    // background colour count as transparent.
    return PxQuadEqual(image.ReadPixelColor(x, y, false), image.BackgroundColour());
}

// "" when every pixel that icotool put in the AND mask (alpha up to its
// threshold of 127) is transparent in the image, and every other pixel has
// the reference's colour (and alpha, when the image has an alpha plane).
// The mask wins over the alpha byte of a 32-bit icon.
std::string CompareWithTransparency(const RgbaImage& reference, const CPxImage& image, int clearUpTo = 127)
{
    const RgbaImage ours = ToRgba(image);
    if (ours.width != reference.width || ours.height != reference.height)
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height);
    for (int32_t y = 0; y < ours.height; ++y)
        for (int32_t x = 0; x < ours.width; ++x) {
            const uint8_t* e = reference.At(x, y);
            const uint8_t* a = ours.At(x, y);
            // With the default limit, alpha 127 is clear and 128 is not. A 32-bit icon's pixel of
            // alpha 100 must therefore come out of the decoder with alpha 0.
            const bool clear = e[3] <= clearUpTo;
            if (clear != ShowsTransparent(image, x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " from top: transparency differs";
            // The colour under a transparent pixel is not compared, since the decoder may have
            // moved that pixel to another palette index.
            if (clear) continue;
            const int channels = image.HasAlpha() ? 4 : 3;
            for (int c = 0; c < channels; ++c)
                if (e[c] != a[c])
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " from top: channel " +
                           std::to_string(c) + " is " + std::to_string(a[c]) + ", expected " + std::to_string(e[c]);
        }
    return "";
}

// A picture with a transparent frame, two opaque colours and, with
// `graded`, partly transparent pixels.
std::string MakeSourcePng(const TempDir& dir, const std::string& name, int w, int h, bool graded)
{
    const std::string path = dir.File(name);
    // For 16 x 12 the red rectangle covers columns 2-8 and rows 2-9, the blue one columns 9-14 and
    // rows 1-10; the rest stays transparent.
    std::string cmd = std::string(kConvert) + " -size " + std::to_string(w) + "x" + std::to_string(h) +
                      " xc:none -fill red -draw 'rectangle 2,2 " + std::to_string(w / 2) + "," +
                      std::to_string(h - 3) + "' -fill blue -draw 'rectangle " + std::to_string(w / 2 + 1) +
                      ",1 " + std::to_string(w - 2) + "," + std::to_string(h - 2) + "'";
    // Alpha grows with column i: at width 16, column 2 gets 0.3875 * 255, about 99, and column 14
    // about 233, so the opaque shapes end up on both sides of icotool's limit. Transparent pixels
    // stay at 0.
    if (graded) cmd += " -channel A -fx 'a*(0.3+0.7*i/w)' +channel";
    cmd += " " + Quote("png32:" + path);
    return RunCommand(cmd) == 0 ? path : "";
}

// Unpacks one image of the icon and loads the PNG as reference. The index counts from 1, so it is
// the decoder's frame number plus one.
bool ExtractWithIcotool(const std::string& ico, int index, const TempDir& dir, RgbaImage* out, std::string* err)
{
    // Every call gets its own directory, because the listing below must find a single PNG and not
    // those of earlier calls.
    static int extraction = 0;
    const std::string outDir = dir.File("x" + std::to_string(++extraction));
    RunCommand("mkdir -p " + Quote(outDir));
    std::string output;
    if (RunCommand("icotool -x -i " + std::to_string(index) + " -o " + Quote(outDir) + " " + Quote(ico), &output) != 0) {
        *err = "icotool -x failed: " + output;
        return false;
    }
    std::string listing;
    // The shell has to find the name icotool chose. The wildcard stays outside the quotes, or it
    // would not be expanded, and the newline that ls adds is stripped before the text is used as a
    // path.
    RunCommand("ls " + Quote(outDir) + "/*.png", &listing);
    while (!listing.empty() && (listing.back() == '\n' || listing.back() == ' ')) listing.pop_back();
    return ReadWithImageMagick(listing, out, err);
}

// The reference is icotool's extraction and not the source PNG, because making the icon already
// changes the picture, for example by reducing alpha to a mask. Both readers start from the same
// file.
TEST(IcoDecode, IcotoolIconsOfEveryDepthKeepColoursAndTransparency)
{
    TempDir dir;
    const std::string flat = MakeSourcePng(dir, "flat.png", 16, 12, false);
    const std::string graded = MakeSourcePng(dir, "graded.png", 16, 12, true);
    ASSERT_FALSE(flat.empty());
    ASSERT_FALSE(graded.empty());
    struct Case {
        const char* name;
        const char* args;
        const std::string* source;
        // Depth of the decoded image, not of the file: a 32-bit icon becomes 24-bit colour plus an
        // alpha plane.
        uint16_t depth;
        bool alphaPlane;
    };
    const Case cases[] = {
        {"4-bit", "-b 4", &flat, 4, false},
        {"8-bit", "-b 8", &flat, 8, false},
        {"24-bit", "-b 24", &flat, 24, false},
        {"32-bit", "-b 32", &graded, 24, true},
        {"cursor", "--cursor -X 3 -Y 4", &flat, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ico = dir.File(std::string("t") + std::to_string(&c - cases) + ".ico");
        std::string output;
        ASSERT_EQ(0, RunCommand(std::string("icotool -c ") + c.args + " -o " + Quote(ico) + " " + Quote(*c.source),
                                &output))
            << output;
        RgbaImage reference;
        std::string error;
        ASSERT_TRUE(ExtractWithIcotool(ico, 1, dir, &reference, &error)) << error;
        CPxImageICO image;
        ASSERT_TRUE(DecodeFile(ico, &image)) << image.LastError();
        EXPECT_EQ(IMAGE_TYPE_ICO, image.Type());
        EXPECT_EQ(c.depth, image.BitsPerPixel());
        EXPECT_EQ(c.alphaPlane, image.HasAlpha());
        EXPECT_EQ("", CompareWithTransparency(reference, image));
    }
}

TEST(IcoDecode, MultiImageIconReadsTheSelectedFrameAndCountsThem)
{
    TempDir dir;
    // The pictures differ in size, 16 x 12 against 20 x 10, so a wrongly chosen frame already
    // fails at the size check.
    const std::string a = MakeSourcePng(dir, "a.png", 16, 12, false);
    const std::string b = MakeSourcePng(dir, "b.png", 20, 10, true);
    const std::string ico = dir.File("multi.ico");
    std::string output;
    ASSERT_EQ(0, RunCommand("icotool -c -o " + Quote(ico) + " " + Quote(a) + " " + Quote(b), &output)) << output;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        RgbaImage reference;
        std::string error;
        ASSERT_TRUE(ExtractWithIcotool(ico, frame + 1, dir, &reference, &error)) << error;
        CPxImageICO image;
        ASSERT_TRUE(DecodeFile(ico, &image, frame)) << image.LastError();
        EXPECT_EQ(2, image.FrameCount());
        EXPECT_EQ("", CompareWithTransparency(reference, image));
    }
    // Uses the general loader to show that the frame number reaches the decoder and the count
    // comes back. Frames 0 and 1 exist, so 2 is the first invalid one; the count must be set
    // although loading fails.
    CPxImage caller;
    caller.SelectFrame(2);
    EXPECT_FALSE(caller.LoadFromFile(ico.c_str(), IMAGE_TYPE_ICO)) << "a frame past the last one";
    EXPECT_EQ(2, caller.FrameCount());
}

TEST(IcoDecode, MaskOnPalettedIconMovesTransparentPixelsToTheLowestUnusedIndex)
{
    // 4 x 2, 8-bit, pixels use indices 0, 1, 2 and 4; the mask marks the two
    // right-hand pixels of the bottom row.
    IcoParts p;
    p.table = GreyTable(256);
    p.xorRows = {0, 1, 2, 2, 1, 0, 4, 4};
    // 0x30 is 0011 0000 in binary and masks columns 2 and 3 of the first stored row, the bottom
    // one.
    p.andRows = {0x30, 0, 0, 0, 0, 0, 0, 0};
    CPxImageICO image;
    ASSERT_TRUE(DecodeBytes(BuildIco(p), &image));
    EXPECT_FALSE(image.HasAlpha());
    // Index 2 appears just under the mask but still counts as used, which makes 3 the lowest free
    // index. Masked pixels move there; opaque pixels with index 4 keep theirs.
    EXPECT_EQ(3, image.BackgroundIndex());
    const uint8_t expected[2][4] = {{0, 1, 3, 3}, {1, 0, 4, 4}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(expected[y][x], image.ReadPixelIndex(x, y)) << x << "," << y;
}

TEST(IcoDecode, MaskRulesPerDepth)
{
    struct Case {
        const char* name;
        uint16_t bits;
        Bytes xorRows;
        Bytes andRows;
        bool alphaPlane;
        int32_t backgroundIndex;
        uint32_t backgroundRgb;  // 0xRRGGBB, checked for 24 bits
    };
    // The first two cases mask the bottom left (0x80) and top right (0x40) pixels. If both are
    // magenta, one transparent colour describes them; if their colours differ, an alpha plane is
    // needed. The 1-bit case also needs a plane, because indices 0 and 1 are both taken and no
    // free one is left for the masked pixel.
    const Case cases[] = {
        {"24-bit, transparent pixels all magenta", 24,
         Bytes{255, 0, 255, 1, 2, 3, 0, 0, 9, 8, 7, 255, 0, 255, 0, 0}, Bytes{0x80, 0, 0, 0, 0x40, 0, 0, 0}, false, 0,
         0xFF00FF},
        {"24-bit, transparent pixels of two colours", 24,
         Bytes{255, 0, 255, 1, 2, 3, 0, 0, 9, 8, 7, 4, 5, 6, 0, 0}, Bytes{0x80, 0, 0, 0, 0x40, 0, 0, 0}, true, -1, 0},
        {"24-bit, nothing transparent", 24, Bytes{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0},
         Bytes(8, 0), false, -1, 0},
        {"1-bit, both indices used", 1, Bytes{0x40, 0, 0, 0, 0x80, 0, 0, 0}, Bytes{0x80, 0, 0, 0, 0, 0, 0, 0}, true,
         -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IcoParts p;
        p.width = 2;
        p.bits = c.bits;
        if (c.bits <= 8) p.table = GreyTable(1u << c.bits);
        p.xorRows = c.xorRows;
        p.andRows = c.andRows;
        CPxImageICO image;
        ASSERT_TRUE(DecodeBytes(BuildIco(p), &image));
        EXPECT_EQ(c.alphaPlane, image.HasAlpha());
        EXPECT_EQ(c.backgroundIndex, image.BackgroundIndex());
        if (c.bits == 24 && c.backgroundIndex == 0) {
            const PxRGBQuad bg = image.BackgroundColour();
            EXPECT_EQ(c.backgroundRgb, uint32_t(bg.rgbRed) << 16 | uint32_t(bg.rgbGreen) << 8 | bg.rgbBlue);
        }
        // Both plane cases mask the bottom left pixel and leave its right neighbour opaque, so the
        // same two values fit them.
        if (c.alphaPlane) {
            EXPECT_EQ(0, image.ReadAlpha(0, 0));
            EXPECT_EQ(255, image.ReadAlpha(1, 0));
        }
    }
}

// When the mask covers the whole picture, the colour bytes come out inverted: 10, 20, 30 become
// 245, 235, 225, which is F5 EB E1 below. The two padding bytes of each row are not compared.
TEST(IcoDecode, FullMaskInvertsTheColours)
{
    IcoParts p;
    p.width = 2;
    p.bits = 24;
    p.xorRows = {0, 0, 0, 10, 20, 30, 0, 0, 255, 255, 255, 1, 2, 3, 0, 0};
    p.andRows = Bytes(8, 0xFF);
    CPxImageICO image;
    ASSERT_TRUE(DecodeBytes(BuildIco(p), &image));
    EXPECT_EQ(0, image.BackgroundIndex());
    const uint8_t* row0 = image.RowPointer(0);
    const uint8_t* row1 = image.RowPointer(1);
    EXPECT_EQ(0, memcmp(row0, "\xFF\xFF\xFF\xF5\xEB\xE1", 6));
    EXPECT_EQ(0, memcmp(row1, "\x00\x00\x00\xFE\xFD\xFC", 6));
}

TEST(IcoDecode, HeaderSizeFieldsThatLieDoNotOverrunTheImage)
{
    // The XOR bitmap is as large as the icon's size and depth make it, not as
    // the header's image size says; colour tables are read up to the palette
    // and the rest skipped. Trailing bytes would be taken in by a reader that
    // trusts the size field. Run under ASan.
    struct Case {
        const char* name;
        uint16_t bits;
        uint32_t sizeImage;
        uint32_t clrUsed;
        uint32_t tableEntries;
    };
    // Of 300 entries the palette takes 256, and the other 44, or 176 bytes, must be skipped to
    // reach the rows. With 2 entries at 4 bits the table ends after 8 bytes; a reader expecting 16
    // entries would take pixels for colours.
    const Case cases[] = {
        {"8-bit, image size 2 GiB", 8, 0x7FFFFFF0u, 0, 256},
        {"8-bit, 300 colour entries", 8, 0, 300, 300},
        {"4-bit, only 2 colour entries", 4, 0, 2, 2},
        {"1-bit, image size 4 GiB - 1", 1, 0xFFFFFFFFu, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IcoParts p;
        p.width = 3;
        p.height = 2;
        p.bits = c.bits;
        p.sizeImage = c.sizeImage;
        p.clrUsed = c.clrUsed;
        p.table = GreyTable(c.tableEntries);
        // Bottom row index 1 at column 0, top row index 1 at column 2.
        if (c.bits == 8) p.xorRows = {1, 0, 0, 0, 0, 0, 1, 0};
        // The high nibble is the left pixel, so column 2 is the high nibble of the second byte. At
        // 1 bit the same column is 0x20. Rows are 4 bytes long at all three depths.
        if (c.bits == 4) p.xorRows = {0x10, 0, 0, 0, 0x00, 0x10, 0, 0};
        if (c.bits == 1) p.xorRows = {0x80, 0, 0, 0, 0x20, 0, 0, 0};
        p.andRows = Bytes(8, 0);
        Bytes data = BuildIco(p);
        data.insert(data.end(), 8192, 0xEE);
        CPxImageICO image;
        ASSERT_TRUE(DecodeBytes(data, &image));
        EXPECT_EQ(1, image.ReadPixelIndex(0, 0));
        EXPECT_EQ(0, image.ReadPixelIndex(1, 0));
        EXPECT_EQ(0, image.ReadPixelIndex(0, 1));
        EXPECT_EQ(1, image.ReadPixelIndex(2, 1));
        // Blue of entry 1 as GreyTable made it: 255 for 2 entries, 1 for 256 and 0 for 300.
        const uint8_t one = c.tableEntries == 2 ? 255 : uint8_t(255 / (c.tableEntries - 1));
        EXPECT_EQ(one, image.PaletteColour(1).rgbBlue);
        EXPECT_FALSE(image.HasAlpha());
    }
}

// The variants start from one well-formed icon and change a single property, so a refusal can be
// traced to it. The two frame cases leave the bytes alone and ask for a frame that does not exist.
TEST(IcoDecode, NotAnIconFails)
{
    IcoParts ok;
    ok.table = GreyTable(256);
    ok.xorRows.assign(8, 0);
    ok.andRows.assign(8, 0);
    Bytes reserved = BuildIco(ok);
    reserved[0] = 1;
    Bytes kind = BuildIco(ok);
    kind[2] = 3;
    Bytes png = BuildIco(ok);
    // Puts the PNG signature where the bitmap header would begin; icons holding a PNG are refused.
    memcpy(&png[22], "\x89PNG\r\n\x1a\n", 8);
    Bytes zeroWidth = BuildIco(ok);
    // Clears the width in the directory entry alone; the bitmap header still says 4.
    zeroWidth[6] = 0;
    Bytes cut = BuildIco(ok);
    cut.resize(12);
    Bytes badDepth = BuildIco(ok);
    badDepth[36] = 2;
    struct Case {
        const char* name;
        Bytes data;
        int32_t frame;
    };
    const Case cases[] = {
        {"reserved word set", reserved, 0},  {"type 3", kind, 0},
        {"frame past the last", BuildIco(ok), 1}, {"negative frame", BuildIco(ok), -1},
        {"PNG image", png, 0},              {"entry width 0", zeroWidth, 0},
        {"2 bits per pixel", badDepth, 0},  {"directory cut short", cut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImageICO image;
        EXPECT_FALSE(DecodeBytes(c.data, &image, c.frame));
        EXPECT_FALSE(image.HasPixels());
    }
}

// Checks the encoder twice: icotool must see what the source image shows, and our decoder must
// agree with icotool about the same file.
TEST(IcoEncode, WrittenIconsOpenInIcotoolWithTheirTransparency)
{
    TempDir dir;
    struct Case {
        const char* name;
        uint32_t depth;
        bool alpha;
        int32_t backgroundIndex;
        int expectedDepth;
        int32_t width;  // icotool reads 24-bit rows as if they had no padding
    };
    // At 24 bits, 12 pixels make 36 bytes and need no padding. The paletted cases use 13 pixels,
    // so padded rows are covered there.
    const Case cases[] = {
        {"4-bit with a transparent index", 4, false, 2, 4, 13},
        {"8-bit opaque", 8, false, -1, 8, 13},
        {"24-bit opaque", 24, false, -1, 24, 12},
        {"24-bit with alpha plane", 24, true, -1, 32, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t w = c.width;
        CPxImage image(uint32_t(w), 7, c.depth, IMAGE_TYPE_BMP);
        FillPattern(&image);
        image.SetBackgroundIndex(c.backgroundIndex);
        if (c.alpha) {
            ASSERT_TRUE(image.CreateAlpha());
            // Columns 0-2 are clear. Elsewhere alpha runs from 3 to 40 * 6 + 12 = 252, so it
            // neither hits 0 nor overflows the byte.
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < w; ++x) image.WriteAlpha(x, y, uint8_t(x < 3 ? 0 : 40 * y + x));
        }
        const std::string ico = dir.File("w" + std::to_string(&c - cases) + ".ico");
        ASSERT_TRUE(image.SaveToFile(ico.c_str(), IMAGE_TYPE_ICO)) << image.LastError();
        std::string listing;
        ASSERT_EQ(0, RunCommand("icotool -l " + Quote(ico), &listing)) << listing;
        EXPECT_NE(std::string::npos, listing.find("--width=" + std::to_string(w) + " --height=7 --bit-depth=" +
                                                   std::to_string(c.expectedDepth)))
            << listing;
        RgbaImage seen;
        std::string error;
        ASSERT_TRUE(ExtractWithIcotool(ico, 1, dir, &seen, &error)) << error;
        RgbaImage ours = ToRgba(image);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = ours.At(x, y);
                if (c.backgroundIndex >= 0 && image.ReadPixelIndex(x, 6 - y) == c.backgroundIndex) p[3] = 0;
                // The colour under a clear pixel need not survive, so both sides are blanked there
                // before the comparison.
                if (p[3] == 0) memset(p, 0, 4);
                if (seen.At(x, y)[3] == 0) memset(seen.At(x, y), 0, 4);
            }
        EXPECT_EQ("", CompareRgba(ours, seen, 0, true));

        CPxImageICO back;
        ASSERT_TRUE(DecodeFile(ico, &back)) << back.LastError();
        // The limit is 0 here because our encoder masks just fully transparent pixels: alpha 3
        // must survive, where the default limit would expect it clear.
        EXPECT_EQ("", CompareWithTransparency(seen, back, 0));
    }
}

// The AND mask clears exactly the transparent pixels: a palette picture's
// by index (another entry of the same colour stays), a picture with an
// alpha plane by its alpha (an opaque pixel of the transparent colour
// stays), one without by the colour.
TEST(IcoEncode, OnlyTransparentPixelsAreMasked)
{
    TempDir dir;
    const int32_t w = 8, h = 4;
    struct Case {
        const char* name;
        uint32_t depth;
        bool alpha;
    };
    const Case cases[] = {
        {"palette with the transparent colour twice", 8, false},
        {"true colour with an alpha plane", 24, true},
        {"true colour with a transparent colour", 24, false},
    };
    const PxRGBQuad shared = {40, 90, 160, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image(uint32_t(w), h, c.depth, IMAGE_TYPE_BMP);
        // Columns 0-3 are meant clear, 4-7 opaque, all of the same colour.
        if (c.depth == 8) {
            PxRGBQuad palette[256] = {};
            // Entries 1 and 5 share a colour, so a mask built by comparing colours would wrongly
            // clear columns 4-7 too.
            palette[1] = shared;
            palette[5] = shared;
            image.SetPaletteEntries(palette, 256);
            image.SetBackgroundIndex(1);
        } else {
            image.SetBackgroundColour(uint32_t(shared.rgbBlue) | uint32_t(shared.rgbGreen) << 8 |
                                      uint32_t(shared.rgbRed) << 16);
            image.SetBackgroundIndex(0);
            if (c.alpha)
                ASSERT_TRUE(image.CreateAlpha());
        }
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (c.depth == 8) {
                    image.WritePixelIndex(x, y, x < 4 ? 1 : 5);
                } else {
                    uint8_t* p = image.RowPointer(y) + 3 * x;
                    p[0] = shared.rgbBlue;
                    p[1] = shared.rgbGreen;
                    p[2] = shared.rgbRed;
                    // Without a palette or plane, colour alone marks transparency, so the opaque
                    // half differs by one step of blue, 41 against 40. Anything but an exact
                    // comparison would clear it.
                    if (!c.alpha && x >= 4)
                        p[0] = uint8_t(shared.rgbBlue + 1);
                }
                if (c.alpha)
                    image.WriteAlpha(x, y, x < 4 ? 0 : 255);
            }
        const std::string ico = dir.File("m" + std::to_string(&c - cases) + ".ico");
        ASSERT_TRUE(image.SaveToFile(ico.c_str(), IMAGE_TYPE_ICO)) << image.LastError();
        RgbaImage seen;
        std::string error;
        ASSERT_TRUE(ExtractWithIcotool(ico, 1, dir, &seen, &error)) << error;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                EXPECT_EQ(x < 4 ? 0 : 255, seen.At(x, y)[3]) << "pixel " << x << "," << y;
    }
}

// One side of 256 or more is enough for a refusal, since the directory entry keeps each side in a
// single byte. The first two sizes break the limit in one direction each.
TEST(IcoEncode, ImagesOf256PixelsOrMoreAreRefused)
{
    const int32_t sizes[][2] = {{300, 20}, {20, 256}, {256, 256}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        CPxImageICO image;
        ASSERT_TRUE(image.AllocateDib(uint32_t(s[0]), s[1], 8, IMAGE_TYPE_ICO));
        Bytes buffer(16);
        CPxMemoryStream stream(buffer.data(), uint32_t(buffer.size()));
        EXPECT_FALSE(image.Encode(&stream));
        // The 16-byte buffer could not hold even the 22 bytes before the image, so the text is
        // checked to tell a refused size from a failed write.
        EXPECT_STREQ("Can't save this image as icon", image.LastError());
    }
}

}  // namespace
