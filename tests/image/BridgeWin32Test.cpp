// The image on the platform's side: packed bitmaps in global memory as the
// clipboard hands them over (whole, top-down, cut short), bitmaps, drawing
// into a memory context checked at chosen pixels, the caller's clip region
// after drawing, and the text stamp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#define NOMINMAX
#include <windows.h>

#include "StoredBytes.h"
#include "TestUtil.h"
#include "image/Image.h"
#include "image/TextStamp.h"

using namespace testutil;

namespace {

using namespace storedbytes;

// Returns a moveable block that the caller must release with GlobalFree, or null when the
// allocation fails. A moveable block has no fixed address, so it is locked for the copy and
// unlocked before it is handed over, as a clipboard block would be.
HGLOBAL MakeBlock(const Bytes& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return nullptr;
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

Bytes BlockBytes(HGLOBAL block)
{
    Bytes out(GlobalSize(block));
    memcpy(out.data(), GlobalLock(block), out.size());
    GlobalUnlock(block);
    return out;
}

// A packed bitmap: 40-byte header, then `rest` (masks, colour table, pixels).
Bytes PackedDib(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t clrUsed,
                const Bytes& rest)
{
    // The 40 bytes start as zero, so the header fields that are not written below (image size,
    // resolution, important colours) read as 0.
    Bytes out(40);
    Put32(&out, 0, 40);
    Put32(&out, 4, uint32_t(width));
    // A negative height marks a top-down bitmap and survives the cast in two's complement: -2 is
    // stored as 0xFFFFFFFE.
    Put32(&out, 8, uint32_t(height));
    Put16(&out, 12, 1);
    Put16(&out, 14, bits);
    Put32(&out, 16, compression);
    Put32(&out, 32, clrUsed);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Entries are laid out blue, green, red, reserved, each cut to a byte. Entry 1 is 1, 3, 254, which
// reads as 0xFE0301; entry 255 is 255, 253 (765 mod 256), 0, which reads as 0x00FDFF. The reserved
// byte 0xAA is there on purpose, so that a decoder that copies it can be caught.
Bytes Table(uint32_t entries)
{
    Bytes t;
    for (uint32_t i = 0; i < entries; ++i) t.insert(t.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0xAA});
    return t;
}

// Takes `a` by value, so the caller's bytes stay as they are and the extended copy is returned.
Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Packs a colour as 0xRRGGBB and drops the reserved byte, so that tests can compare pixels as
// plain numbers.
uint32_t Rgb(const PxRGBQuad& q) { return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue; }

TEST(BridgeGlobalMemory, RoundTripKeepsPixelsPaletteAndResolution)
{
    const uint32_t depths[] = {1, 4, 8, 24};
    for (uint32_t depth : depths) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        CPxImage image(13, 7, depth, IMAGE_TYPE_BMP);
        FillPattern(&image);
        // Only the horizontal value is set. The vertical one must come back as 96 below, which
        // shows that the two are carried separately.
        image.SetHorizontalDpi(300);
        HGLOBAL block = static_cast<HGLOBAL>(image.CopyToGlobalMemory());
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(image.DibSize(), GlobalSize(block));
        CPxImage back;
        ASSERT_TRUE(back.CreateFromGlobalMemory(block)) << back.LastError();
        // The block is released before `back` is examined, so the checks below also need the image
        // to hold its own copy of the pixels.
        GlobalFree(block);
        EXPECT_EQ(depth, back.BitsPerPixel());
        EXPECT_EQ(300, back.HorizontalDpi());
        EXPECT_EQ(96, back.VerticalDpi());
        EXPECT_EQ(0, memcmp(image.PaletteEntries(), back.PaletteEntries(), image.PaletteBytes()));
        EXPECT_EQ("", CompareRgba(ToRgba(image), ToRgba(back), 0, false));
    }
    CPxImage empty;
    EXPECT_EQ(nullptr, empty.CopyToGlobalMemory());
}

TEST(BridgeGlobalMemory, ClipboardBlocksOfEveryLayoutDecode)
{
    // Each block is 2 x 2; `expected` lists the colours bottom row first.
    const Bytes rows24 = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // Red, green and blue masks in that order, 4 bytes each. They sit between the header and the
    // pixels when the compression field is 3 (bit fields).
    Bytes masks565(12);
    Put32(&masks565, 0, 0xF800);
    Put32(&masks565, 4, 0x07E0);
    Put32(&masks565, 8, 0x001F);
    // Two 16-bit pixels fill a 4-byte row, so no padding is needed. The expected colours show that
    // channels are shifted up and the low bits stay 0: five red bits of 31 give 31 << 3 = 0xF8,
    // six green bits of 63 give 63 << 2 = 0xFC, so 0xFFFF becomes 0xF8FCF8.
    Bytes words(8);
    Put16(&words, 0, 0xF800);
    Put16(&words, 2, 0x07E0);
    Put16(&words, 4, 0x001F);
    Put16(&words, 6, 0xFFFF);
    struct Case {
        const char* name;
        Bytes block;
        // The depth after decoding, not the depth of the block: the 16-bit and 32-bit layouts are
        // expected to arrive as 24-bit images.
        uint16_t depth;
        std::vector<uint32_t> expected;  // 0xRRGGBB, bottom row first
    };
    // The top-down cases store the top row first, so their expected rows are swapped. With 300
    // table entries the pixels start after 1200 table bytes, although an 8-bit index reaches just
    // 256 of them. The run-length bytes mean: two pixels of 3, end of line (0, 0), one pixel of 1,
    // one of 2, end of bitmap (0, 1).
    const Case cases[] = {
        {"24-bit bottom-up", PackedDib(2, 2, 24, 0, 0, rows24), 24, {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        {"24-bit top-down", PackedDib(2, -2, 24, 0, 0, rows24), 24, {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
        {"32-bit BI_RGB", PackedDib(2, 2, 32, 0, 0, {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99}), 24,
         {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        {"32-bit bit fields", PackedDib(2, 2, 32, 3, 0, Cat(Bytes(12, 0), {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0})),
         24, {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        {"16-bit 5-6-5 bit fields", PackedDib(2, 2, 16, 3, 0, Cat(masks565, words)), 24,
         {0xF80000, 0x00FC00, 0x0000F8, 0xF8FCF8}},
        {"16-bit 5-5-5 top-down", PackedDib(2, -2, 16, 0, 0, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}), 24,
         {0x0000F8, 0xF8F8F8, 0xF80000, 0x00F800}},
        {"8-bit with 300 table entries", PackedDib(2, 2, 8, 0, 300, Cat(Table(300), {255, 1, 0, 0, 2, 254, 0, 0})), 8,
         {0x00FDFF, 0xFE0301, 0xFD0602, 0x01FAFE}},
        {"8-bit with a 3-entry table", PackedDib(2, 2, 8, 0, 3, Cat(Table(3), {2, 1, 0, 0, 0, 2, 0, 0})), 8,
         {0xFD0602, 0xFE0301, 0xFF0000, 0xFD0602}},
        {"8-bit run-length", PackedDib(2, 2, 8, 1, 4, Cat(Table(4), {2, 3, 0, 0, 1, 1, 1, 2, 0, 1})), 8,
         {0xFC0903, 0xFC0903, 0xFE0301, 0xFD0602}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL block = MakeBlock(c.block);
        CPxImage image;
        ASSERT_TRUE(image.CreateFromGlobalMemory(block)) << image.LastError();
        // Freed before the pixels are read, so an image that still pointed into the block would
        // not pass reliably.
        GlobalFree(block);
        EXPECT_EQ(c.depth, image.BitsPerPixel());
        ASSERT_EQ(2, image.Width());
        ASSERT_EQ(2, image.Height());
        // Row 0 of ReadPixelColor is the bottom row, which matches the order of `expected`: entry
        // y * 2 + x.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(c.expected[y * 2 + x], Rgb(image.ReadPixelColor(x, y, false)))
                    << "pixel " << x << "," << y << " from the bottom";
        // The tables carry 0xAA in the reserved byte. It has to be cleared on the way in, because
        // a palette entry's reserved byte is used as alpha elsewhere in the image code.
        for (uint32_t i = 0; i < image.PaletteEntryCount(); ++i)
            ASSERT_EQ(0, image.PaletteColour(uint8_t(i)).rgbReserved) << "palette entry " << i;
    }
}

TEST(BridgeGlobalMemory, BlocksThatDoNotCoverTheirBitmapAreRefused)
{
    // Rows of 4 pixels take 12 bytes and need no padding, so 48 bytes are exactly enough. The
    // cases below cut pieces off this block.
    const Bytes full24 = PackedDib(4, 4, 24, 0, 0, Bytes(48, 7));
    // A colour count of 0 at 8 bits stands for the full 256 entries, so the pixels start 1024
    // bytes after the header.
    const Bytes full8 = PackedDib(4, 4, 8, 0, 0, Cat(Table(256), Bytes(16, 1)));
    struct Case {
        const char* name;
        Bytes block;
    };
    // Most cases are short on bytes: 28 of 48 for the 24-bit rows, 500 of 1024 for the table, 20
    // of 32 at 16 bits, 40 of 64 at 32 bits, 8 of 12 for the masks. A count of 0x40000000 entries
    // times 4 bytes wraps to 0 in 32 bits, so a size check done in 32 bits would let it pass. The
    // last two blocks are long enough and must be refused for their format.
    const Case cases[] = {
        {"shorter than a header", Bytes(full24.begin(), full24.begin() + 30)},
        {"24-bit rows cut short", Bytes(full24.begin(), full24.end() - 20)},
        {"colour table cut short", Bytes(full8.begin(), full8.begin() + 40 + 500)},
        {"8-bit rows cut short", Bytes(full8.begin(), full8.end() - 8)},
        {"colour count far beyond the block", PackedDib(4, 4, 8, 0, 0x40000000, Bytes(64, 0))},
        {"16-bit rows cut short", PackedDib(4, 4, 16, 0, 0, Bytes(20, 0))},
        {"32-bit rows cut short", PackedDib(4, 4, 32, 0, 0, Bytes(40, 0))},
        {"bit fields without room for the masks", PackedDib(4, 4, 32, 3, 0, Bytes(8, 0))},
        {"header size beyond the block", [] {
             // The block is 44 bytes long but its header claims 4000, so colour table and pixels
             // would be looked for far behind its end.
             Bytes b = PackedDib(1, 1, 24, 0, 0, Bytes(4, 0));
             Put32(&b, 0, 4000);
             return b;
         }()},
        {"2 bits per pixel", PackedDib(4, 4, 2, 0, 0, Bytes(64, 0))},
        {"24-bit with run-length compression", PackedDib(4, 4, 24, 1, 0, Bytes(64, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL block = MakeBlock(c.block);
        ASSERT_NE(nullptr, block);
        // The image starts with 5 x 5 pixels of its own. HasPixels must be false afterwards, so a
        // refused block also drops the earlier picture instead of leaving it in place.
        CPxImage image(5, 5, 24, IMAGE_TYPE_BMP);
        EXPECT_FALSE(image.CreateFromGlobalMemory(block));
        EXPECT_FALSE(image.HasPixels());
        GlobalFree(block);
    }
}

TEST(BridgeBitmaps, BitmapRoundTripWithAndWithoutContext)
{
    // The screen context serves the cases that pass a context to CreateHBitmap. It is borrowed and
    // goes back through ReleaseDC after the loop.
    HDC screen = GetDC(nullptr);
    const uint32_t depths[] = {8, 24};
    for (uint32_t depth : depths)
        for (int withDc = 0; withDc < 2; ++withDc) {
            SCOPED_TRACE("depth " + std::to_string(depth) + (withDc ? " with context" : " section"));
            CPxImage image(11, 6, depth, IMAGE_TYPE_BMP);
            FillPattern(&image);
            HBITMAP bitmap = image.CreateHBitmap(withDc ? screen : nullptr);
            ASSERT_NE(nullptr, bitmap);
            CPxImage back;
            ASSERT_TRUE(back.CreateFromHBitmap(bitmap, nullptr)) << back.LastError();
            // The caller owns the handle from CreateHBitmap. It is deleted before the comparison,
            // so `back` has to hold its own pixels.
            DeleteObject(bitmap);
            EXPECT_EQ(11, back.Width());
            EXPECT_EQ(6, back.Height());
            // The depth is compared just for the bitmap made without a context; with one, the
            // bitmap may take the depth of the screen.
            if (!withDc) EXPECT_EQ(depth, back.BitsPerPixel());
            EXPECT_EQ("", CompareRgba(ToRgba(image), ToRgba(back), 0, false));
        }
    ReleaseDC(nullptr, screen);
    CPxImage image;
    EXPECT_FALSE(image.CreateFromHBitmap(nullptr, nullptr));
    EXPECT_EQ(nullptr, image.CreateHBitmap(nullptr));
}

// A 32-bit top-down memory surface filled with one colour, read back pixel by
// pixel.
class Surface {
public:
    // Creates a memory context and selects a bitmap into it whose pixel memory the program can
    // address directly. GDI draws through the context and At reads the same memory through m_bits.
    Surface(int32_t width, int32_t height, uint32_t fillRgb) : m_width(width), m_height(height)
    {
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = width;
        // The negative height puts the top row first in memory, so At can index with y counted
        // from the top. At 32 bits a row needs no padding, and pixel (x, y) is simply m_bits[y *
        // width + x].
        info.biHeight = -height;
        info.biPlanes = 1;
        info.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        // The context's initial bitmap is kept, because it has to be selected back before the new
        // one can be deleted.
        m_old = SelectObject(m_dc, m_bitmap);
        for (int32_t i = 0; i < width * height; ++i) m_bits[i] = fillRgb;
    }
    // The order matters: a bitmap that is still selected into a context cannot be deleted, so the
    // old object goes back first, then the bitmap is deleted, then the context.
    ~Surface()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    // 0xRRGGBB at (x, y) from the top.
    uint32_t At(int32_t x, int32_t y) const
    {
        // GDI may queue drawing calls. Without the flush the memory could still show the pixels
        // from before the last call.
        GdiFlush();
        // The top byte of a 32-bit pixel is not part of the colour and drawing may change it, so
        // it is masked off.
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }

private:
    int32_t m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    // Points into the memory of m_bitmap and is valid until that bitmap is deleted; it is not
    // freed separately.
    uint32_t* m_bits;
};

// 4 x 4, 8-bit: index = x + 4 * (row from the top) on a palette where index
// i is (10 i, 100 + i, 200 - i).
void MakeIndexed(CPxImage* image)
{
    image->AllocateDib(4, 4, 8, IMAGE_TYPE_BMP);
    // The byte casts wrap for high indices (10 * i from 26 on), but the picture uses just 0 to 15,
    // where the values fit.
    for (int i = 0; i < 256; ++i) image->SetPaletteColour(uint8_t(i), uint8_t(10 * i), uint8_t(100 + i), uint8_t(200 - i));
    // WritePixelIndex counts rows from the bottom, so 3 - y turns the row from the top around:
    // index 0 lands in the top left corner, index 15 in the bottom right.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image->WritePixelIndex(x, 3 - y, uint8_t(x + 4 * y));
}

// The colour of a palette index as 0xRRGGBB. Nothing is cut to a byte here, so it agrees with the
// palette up to index 25. Index 15 is (150, 115, 185), that is 0x9673B9.
uint32_t IndexedRgb(int index) { return uint32_t(10 * index) << 16 | uint32_t(100 + index) << 8 | uint32_t(200 - index); }

TEST(BridgeDraw, DrawsIntoMemoryContextAtChosenPixels)
{
    const uint32_t back = 0x204060;
    struct Probe {
        int32_t x, y;
        uint32_t rgb;
    };
    struct Case {
        const char* name;
        // -1 means that no index is transparent.
        int32_t backgroundIndex;
        uint8_t alpha;  // 0: no alpha plane
        // Passed as both width and height; -1 draws the picture at its own size.
        int32_t width;
        std::vector<Probe> probes;
    };
    // The blend expected for alpha 128: the picture weighs 128, the surface 127, and the sum is
    // divided by 256 per channel. Green 100 over 64 gives (12800 + 8128) >> 8 = 81. The division
    // by 256 instead of 255 makes results slightly darker, and the probes compare exactly.
    auto mix = [](uint32_t c, uint32_t s) {
        uint32_t out = 0;
        for (int sh = 0; sh < 24; sh += 8)
            out |= (((c >> sh & 255) * 128 + (s >> sh & 255) * 127) >> 8) << sh;
        return out;
    };
    // At its own size the picture covers columns 10 to 13 and rows 20 to 23, so x = 9 and x = 14
    // must keep the background. Scaled to 8 x 8 each source pixel covers 2 x 2: (11, 21) still
    // shows index 0, (12, 20) shows index 1, and x = 18 is the first column outside.
    const Case cases[] = {
        {"plain", -1, 0, -1, {{10, 20, IndexedRgb(0)}, {13, 23, IndexedRgb(15)}, {14, 20, back}, {9, 20, back}}},
        {"index 0 transparent", 0, 0, -1, {{10, 20, back}, {11, 20, IndexedRgb(1)}, {13, 23, IndexedRgb(15)}}},
        {"alpha 128 everywhere", -1, 128, -1,
         {{10, 20, mix(IndexedRgb(0), back)}, {12, 22, mix(IndexedRgb(10), back)}, {14, 20, back}}},
        {"scaled to 8 x 8", -1, 0, 8,
         {{10, 20, IndexedRgb(0)}, {11, 21, IndexedRgb(0)}, {12, 20, IndexedRgb(1)}, {17, 27, IndexedRgb(15)}, {18, 20, back}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image;
        MakeIndexed(&image);
        image.SetBackgroundIndex(c.backgroundIndex);
        // The alpha plane is created just for the cases that ask for it, so the others test
        // drawing without one.
        if (c.alpha) {
            image.CreateAlpha();
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) image.WriteAlpha(x, y, c.alpha);
        }
        Surface surface(40, 40, back);
        EXPECT_EQ(1, image.DrawAt(surface.Dc(), 10, 20, c.width, c.width));
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.rgb, surface.At(p.x, p.y)) << "pixel " << p.x << "," << p.y;
    }
}

TEST(BridgeDraw, RectangleAndStretchEntryPointsPlaceThePicture)
{
    const uint32_t back = 0x204060;
    struct Case {
        const char* name;
        int32_t (*draw)(CPxImage& image, HDC dc);
        int32_t left, top, size;  // where the 4 x 4 picture lands, scaled to size
    };
    const Case cases[] = {
        {"DrawToRect", [](CPxImage& image, HDC dc) {
             // Left, top, right, bottom, with right and bottom exclusive: 14 - 6 = 8 pixels wide
             // and as many high.
             RECT r = {6, 3, 14, 11};
             return image.DrawToRect(dc, r);
         }, 6, 3, 8},
        {"StretchToDc", [](CPxImage& image, HDC dc) { return image.StretchToDc(dc, 5, 7, 12, 12, SRCCOPY); }, 5, 7, 12},
        {"StretchPartToDc, whole picture",
         [](CPxImage& image, HDC dc) { return image.StretchPartToDc(dc, 2, 2, 8, 8, 0, 0, 4, 4, SRCCOPY); }, 2, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image;
        MakeIndexed(&image);
        Surface surface(40, 40, back);
        EXPECT_EQ(1, c.draw(image, surface.Dc()));
        // The size of one source pixel on the surface: 2 for size 8, 3 for size 12. Probing at
        // cell / 2 stays off the leading edge of each cell.
        const int32_t cell = c.size / 4;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(IndexedRgb(col + 4 * row), surface.At(c.left + col * cell + cell / 2, c.top + row * cell + cell / 2))
                    << "cell " << col << "," << row;
        // The first pixel past the bottom right corner, and below it the one left of the top left
        // corner, catch a picture that is drawn too large or moved.
        EXPECT_EQ(back, surface.At(c.left + c.size, c.top + c.size));
        EXPECT_EQ(back, surface.At(c.left - 1, c.top));
    }
    CPxImage empty;
    EXPECT_EQ(0, empty.StretchToDc(nullptr, 0, 0, 4, 4, SRCCOPY));
}

TEST(BridgeDraw, SmoothScalingBlendsWhereNearestPixelDoesNot)
{
    // A 100 x 100 black and white checkerboard of single pixels drawn at
    // 50 x 50: nearest sampling keeps pure black or white, the bilinear
    // filter gives greys.
    CPxImage image(100, 100, 24, IMAGE_TYPE_BMP);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t v = ((x + y) & 1) ? 255 : 0;
            image.WritePixelColor(x, y, PxRGBQuad{v, v, v, 0});
        }
    for (int smooth = 0; smooth < 2; ++smooth) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        Surface surface(60, 60, 0x123456);
        EXPECT_EQ(1, image.DrawAt(surface.Dc(), 5, 5, 50, 50, nullptr, smooth != 0));
        // Counts pixels that are neither black nor white out of 50 x 50 = 2500. The surface colour
        // 0x123456 is neither, so a pixel left undrawn would count too and fail the nearest case.
        int greys = 0;
        for (int y = 5; y < 55; ++y)
            for (int x = 5; x < 55; ++x) {
                uint32_t v = surface.At(x, y);
                if (v != 0 && v != 0xFFFFFF) ++greys;
            }
        // The corner sample falls on the repeated edge pixel only.
        if (smooth)
            EXPECT_GE(greys, 2450) << "the bilinear filter should blend nearly every pixel";
        else
            EXPECT_EQ(0, greys);
        EXPECT_EQ(0x123456u, surface.At(55, 55));
    }
}

TEST(BridgeDraw, NothingIsDrawnForEmptyDisabledOrZeroSizedImages)
{
    CPxImage empty;
    CPxImage disabled;
    MakeIndexed(&disabled);
    disabled.m_info.enabled = 0;
    CPxImage indexed;
    MakeIndexed(&indexed);
    struct Case {
        const char* name;
        CPxImage* image;
        int32_t width;
    };
    // The zero-width case uses an image that is otherwise drawable, so its refusal can come from
    // the width alone.
    const Case cases[] = {{"no bitmap", &empty, -1}, {"disabled", &disabled, -1}, {"zero width", &indexed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface(20, 20, 0x010203);
        EXPECT_EQ(0, c.image->DrawAt(surface.Dc(), 2, 2, c.width, 4));
        EXPECT_EQ(0x010203u, surface.At(2, 2));
    }
    // The same drawable image without a context must also report 0.
    EXPECT_EQ(0, indexed.DrawAt(nullptr, 0, 0));
}

TEST(BridgeDraw, ClipRectangleLimitsDrawingAndLeavesCallersClipAsItWas)
{
    struct Case {
        const char* name;
        bool callerClip;
        bool composited;
    };
    const Case cases[] = {
        {"no clip region, plain", false, false},
        {"no clip region, transparent index", false, true},
        {"caller's region, plain", true, false},
        {"caller's region, transparent index", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface(40, 40, 0x000000);
        // A region with a hole: its clip box differs from the region itself.
        HRGN callers = CreateRectRgn(2, 2, 30, 30);
        HRGN hole = CreateRectRgn(20, 20, 25, 25);
        CombineRgn(callers, callers, hole, RGN_DIFF);
        DeleteObject(hole);
        // Selecting copies the region into the context, so `callers` stays with the test, which
        // compares against it and deletes it below.
        if (c.callerClip) SelectClipRgn(surface.Dc(), callers);
        CPxImage image(20, 20, 24, IMAGE_TYPE_BMP);
        image.FillBits(255);
        // The transparent colour 0x010101 occurs nowhere in the white image. Drawing takes the
        // path for transparent pixels, yet every pixel should still appear.
        if (c.composited) {
            image.SetBackgroundIndex(0);
            image.SetBackgroundColour(0x010101);
        }
        // Right and bottom are exclusive, so (11, 11) is the last pixel drawn and (12, 12) the
        // first one left out. The 20 x 20 image and the caller's region both cover (12, 12), which
        // leaves this rectangle as the reason it stays black.
        RECT clip = {5, 5, 12, 12};
        EXPECT_EQ(1, image.DrawAt(surface.Dc(), 0, 0, -1, -1, &clip, false));
        EXPECT_EQ(0xFFFFFFu, surface.At(5, 5));
        EXPECT_EQ(0xFFFFFFu, surface.At(11, 11));
        EXPECT_EQ(0u, surface.At(12, 12)) << "drawn outside the clip rectangle";
        EXPECT_EQ(0u, surface.At(4, 8)) << "drawn outside the clip rectangle";

        // GetClipRgn fills an existing region, so an empty one is made first. It returns 1 when
        // the context has a clip region and 0 when it has none.
        HRGN after = CreateRectRgn(0, 0, 0, 0);
        const int has = GetClipRgn(surface.Dc(), after);
        if (c.callerClip) {
            ASSERT_EQ(1, has) << "the caller's clip region is gone";
            EXPECT_TRUE(EqualRgn(after, callers)) << "the caller's clip region changed";
        } else {
            EXPECT_EQ(0, has) << "a clip region was left on a context that had none";
        }
        DeleteObject(after);
        DeleteObject(callers);
    }
}

TextStampRecord MakeRecord(const char* text)
{
    TextStampRecord r;
    // Clears the fields that are not set below, so hasBackground is 0 and no box is drawn until a
    // test asks for one.
    memset(&r, 0, sizeof(r));
    snprintf(r.text, sizeof(r.text), "%s", text);
    // In a LOGFONT a negative height asks for a character height of 20 pixels; a positive one
    // would be the cell height, with internal leading included.
    r.font.lfHeight = -20;
    r.font.lfWeight = FW_BOLD;
    snprintf(r.font.lfFaceName, sizeof(r.font.lfFaceName), "%s", "Tahoma");
    r.textColour = RGB(255, 0, 0);
    r.boxColour = RGB(0, 0, 255);
    r.alignment = 0;
    r.opacity = 1.0f;
    r.cornerPercent = 0;
    return r;
}

// Counts exact matches, so pixels blended at the edges of smoothed letters do not add to the
// total.
int CountColour(const CPxImage& image, uint32_t rgb)
{
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) n += Rgb(image.ReadPixelColor(x, y, false)) == rgb;
    return n;
}

TEST(BridgeTextStamp, TextLandsAboveTheGivenLineInTheTextColour)
{
    CPxImage image(200, 60, 24, IMAGE_TYPE_BMP);
    image.FillBits(255);
    TextStampRecord record = MakeRecord("Hello");
    EXPECT_EQ(1, image.StampText(nullptr, 10, 40, &record));
    ASSERT_GT(CountColour(image, 0xFF0000), 20) << "no text was drawn";
    // Line 40 from the top is the bottom edge: nothing below it, nothing left of x.
    for (int yTop = 41; yTop < 60; ++yTop)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(0xFFFFFFu, Rgb(image.ReadPixelColor(x, 59 - yTop, false))) << "text below its line at " << x << "," << yTop;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(0xFFFFFFu, Rgb(image.ReadPixelColor(x, y, false))) << "text left of x";
    // An image without pixels gives -1 here, where the drawing calls give 0.
    CPxImage empty;
    EXPECT_EQ(-1, empty.StampText(nullptr, 0, 0, &record));
}

TEST(BridgeTextStamp, BoxOpacityAndRecordCorrections)
{
    struct Case {
        const char* name;
        float opacity;
        uint8_t corner;
        int32_t alignment;
        // The stored values are what the record must hold after the call: StampText corrects it in
        // place through the pointer.
        float storedOpacity;
        uint8_t storedCorner;
        int32_t storedAlignment;
        uint32_t boxPixel;  // the box's bottom-left pixel on a grey (0x808080) image
    };
    // Not-a-number compares false with everything, so a plain "greater than 1" test would miss it.
    const float notANumber = std::nanf("");
    // Opacity is the share of the old pixel that stays visible. At 0.25 red and green are 128 *
    // 0.25 = 32 = 0x20, and blue is 255 * 0.75 + 32 = 223 = 0xDF. Both 1.0 and 0 are expected to
    // give the solid box colour.
    const Case cases[] = {
        {"solid box", 1.0f, 0, 0, 1.0f, 0, 0, 0x0000FF},
        {"a quarter of the old pixel shows", 0.25f, 0, 0, 0.25f, 0, 0, 0x2020DF},
        {"opacity above 1 becomes 0", 1.5f, 0, 0, 0.0f, 0, 0, 0x0000FF},
        {"opacity not a number becomes 0", notANumber, 0, 0, 0.0f, 0, 0, 0x0000FF},
        {"corner 80 becomes 10", 1.0f, 80, 0, 1.0f, 10, 0, 0x0000FF},
        {"alignment 7 becomes centre", 1.0f, 0, 7, 1.0f, 0, 1, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxImage image(300, 60, 24, IMAGE_TYPE_BMP);
        image.FillBits(0x80);
        TextStampRecord record = MakeRecord("Wide stamp text");
        record.hasBackground = 1;
        record.opacity = c.opacity;
        record.cornerPercent = c.corner;
        record.alignment = c.alignment;
        EXPECT_EQ(1, image.StampText(nullptr, 150, 50, &record));
        EXPECT_EQ(c.storedOpacity, record.opacity);
        EXPECT_EQ(c.storedCorner, record.cornerPercent);
        EXPECT_EQ(c.storedAlignment, record.alignment);
        // The bottom row of the box is image row 60 - 50 - 1 from the bottom;
        // find its first box pixel from the left.
        int first = -1;
        // Stops at the first pixel that differs from the grey; `first` stays -1 when the row holds
        // no box at all.
        for (int x = 0; x < 300 && first < 0; ++x)
            if (Rgb(image.ReadPixelColor(x, 9, false)) != 0x808080) first = x;
        ASSERT_GE(first, 0) << "no box was drawn";
        // The start of the box is checked for centred boxes and for square corners. With rounded
        // corners the bottom row begins further in, so that case is left without a check on its
        // start.
        if (c.storedAlignment == 1)
            EXPECT_LT(first, 140) << "a centred box starts left of x";
        else if (c.storedCorner == 0)
            EXPECT_EQ(150, first) << "a left-aligned box starts at x";
        EXPECT_EQ(c.boxPixel, Rgb(image.ReadPixelColor(first + 1, 9, false)));
    }
}

TEST(BridgeTextStamp, CentredStampWiderThanTwiceItsXStartsAtColumnZero)
{
    CPxImage image(300, 40, 24, IMAGE_TYPE_BMP);
    image.FillBits(255);
    TextStampRecord record = MakeRecord("A stamp much wider than twenty pixels");
    // Centred on x = 10, a stamp wider than 20 pixels would begin at a negative column. The box is
    // expected to begin at column 0 instead.
    record.alignment = 1;
    record.hasBackground = 1;
    EXPECT_EQ(1, image.StampText(nullptr, 10, 30, &record));
    EXPECT_EQ(0x0000FFu, Rgb(image.ReadPixelColor(0, 40 - 30 - 1, false))) << "box does not start at column 0";
    EXPECT_EQ(0xFFFFFFu, Rgb(image.ReadPixelColor(0, 40 - 30 - 2, false))) << "box reaches below its line";
}

}  // namespace
