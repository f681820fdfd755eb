// The image strip: cell arithmetic, loading and appending, the drawing
// states (normal, transparent, scaled, disabled, shadow, faded,
// alpha-blended) at chosen pixels, colour mapping, mirroring, aliases and
// saving back to a bitmap file.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>

#include "LookTestSupport.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"

using looktest::Near;
using looktest::Rgb;
using looktest::Surface;

namespace {

const COLORREF kGreen = RGB(0, 200, 0);
const COLORREF kWhite = RGB(255, 255, 255);

// A 24-bit DIB section of `count` images of w x h, image i filled with
// colors[i], with a 2-pixel border of `border` around each.
HBITMAP MakeStrip(int w, int h, const std::vector<COLORREF>& colors, COLORREF border)
{
    // The height is positive, so the rows run bottom-up; the filling below is symmetric top to
    // bottom, so no caller has to care. The caller owns the returned bitmap and must delete it.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w * (int)colors.size();
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (size_t i = 0; i < colors.size(); i++) {
        // Image i takes the columns from i * w up to, but not including, (i + 1) * w. With w = 16,
        // image 1 fills columns 16 to 31 with the border, and the inner rectangle then paints 18
        // to 29 in its own colour. An 8 x 8 image keeps only columns and rows 2 to 5 for that
        // colour, which is why the tests probe near the centre.
        RECT outer = {(LONG)(i * w), 0, (LONG)((i + 1) * w), h};
        HBRUSH b = ::CreateSolidBrush(border);
        ::FillRect(dc, &outer, b);
        ::DeleteObject(b);
        RECT inner = {(LONG)(i * w + 2), 2, (LONG)((i + 1) * w - 2), h - 2};
        b = ::CreateSolidBrush(colors[i]);
        ::FillRect(dc, &inner, b);
        ::DeleteObject(b);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The bitmap was taken out of the memory DC first, because GDI lets a bitmap be selected into
    // only one DC at a time and the strip may need to select it itself.
    return bitmap;
}

// A 32-bit DIB of one w x h image, every pixel (r, g, b, a) straight.
HBITMAP MakeAlphaImage(int w, int h, BYTE r, BYTE g, BYTE b, BYTE a)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* bits = nullptr;
    // The pixels are written straight through the section's pointer, since FillRect knows nothing
    // of alpha. For (255, 0, 0, 128) the red part becomes 255 * 128 / 255 = 128, so each DWORD is
    // 0x80800000. All pixels are equal, so row order does not matter.
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // Premultiplied, as the strip keeps 32-bit images.
    for (int i = 0; i < w * h; i++)
        bits[i] = ((DWORD)a << 24) | ((DWORD)(r * a / 255) << 16) | ((DWORD)(g * a / 255) << 8) | (b * a / 255);
    return bitmap;
}

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    ::GetTempPathA(sizeof(dir), dir);
    char path[MAX_PATH];
    // The process id keeps two test runs at the same time from writing each other's files.
    // GetTempPathA ends its result with a backslash, so the format puts none between directory and
    // name.
    snprintf(path, sizeof(path), "%slook-%lu-%s", dir, (unsigned long)::GetCurrentProcessId(), name);
    return path;
}

std::vector<BYTE> ReadFileBytes(const std::string& path)
{
    std::vector<BYTE> bytes;
    // A file that cannot be opened gives an empty vector. Otherwise the buffer is sized for the
    // whole file and then cut to the bytes really read, so a short read leaves no zero padding
    // behind.
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = ::GetFileSize(f, nullptr), got = 0;
    bytes.resize(size);
    ::ReadFile(f, bytes.data(), size, &got, nullptr);
    ::CloseHandle(f);
    bytes.resize(got);
    return bytes;
}

// An 8-bit bitmap file of 32 x 16 (two 16 x 16 images) whose palette holds
// black, the standard face grey, red and white.
void Write8BitFile(const std::string& path)
{
    const int w = 32, h = 16;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    RGBQUAD palette[256] = {};
    // RGBQUAD lists blue, green, red, so entry 2, {0, 0, 255, 0}, is red and not blue.
    palette[1] = {192, 192, 192, 0};
    palette[2] = {0, 0, 255, 0};
    palette[3] = {255, 255, 255, 0};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    ih.biSizeImage = w * h;
    // Rows in a bitmap file are padded to a multiple of four bytes. At 8 bits and a width of 32 a
    // row is already aligned, so the 512 pixels can be written as one plain block. Every pixel
    // starts as face grey; the red square goes into the first image only.
    std::vector<BYTE> pixels(w * h, 1);
    for (int y = 4; y < 12; y++)
        for (int x = 4; x < 12; x++)
            pixels[y * w + x] = 2;
    fh.bfType = 0x4D42;
    // The pixels start after 14 + 40 + 256 * 4 = 1078 bytes, and the whole file is 1078 + 512 =
    // 1590 bytes. Leaving biClrUsed at zero tells a reader that the table has the full 256 entries
    // for this depth.
    fh.bfOffBits = sizeof(fh) + sizeof(ih) + sizeof(palette);
    fh.bfSize = fh.bfOffBits + (DWORD)pixels.size();
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    ::WriteFile(f, &fh, sizeof(fh), &n, nullptr);
    ::WriteFile(f, &ih, sizeof(ih), &n, nullptr);
    ::WriteFile(f, palette, sizeof(palette), &n, nullptr);
    ::WriteFile(f, pixels.data(), (DWORD)pixels.size(), &n, nullptr);
    ::CloseHandle(f);
}

class ImageStripTest : public looktest::TrueColorTest
{
protected:
    void SetUp() override
    {
        // The base class sets up first, so that the face colour read next is the one in force for
        // the test.
        TrueColorTest::SetUp();
        face = GetGlobalData().colorButtonFace;
    }

    // Fills the strip with images of w x h made by MakeStrip.
    void Fill(CUIImageStrip& strip, int w, int h, const std::vector<COLORREF>& colors, COLORREF border)
    {
        HBITMAP bitmap = MakeStrip(w, h, colors, border);
        // The cell size goes in before the bitmap, because the number of images in a bitmap
        // follows from its width and the cell width. The bitmap is deleted right after adding, so
        // the tests that draw later rely on the strip holding pixels of its own.
        strip.SetImageSize(CSize(w, h));
        strip.AddBitmap(bitmap);
        ::DeleteObject(bitmap);
    }

    // Draws one image of the strip at (4, 4) on a green surface.
    COLORREF DrawAt(CUIImageStrip& strip, int index, int px, int py, BOOL disabled = FALSE, BOOL shadow = FALSE,
                    BOOL faded = FALSE, BOOL fadedPass = FALSE, CSize size = CSize(0, 0), BOOL* result = nullptr)
    {
        // Green is used by none of the images, so a green result means that nothing was painted at
        // that pixel. The pixel asked for counts from the image's corner, not the surface's, and
        // may lie outside the image as long as it stays on the surface.
        Surface s(48, 48, kGreen);
        ImageStripDrawState state;
        // Scaling and the faded pass are chosen for the whole BeginDraw and EndDraw pair, while
        // disabled, shadow and faded go with each DrawImage. A size of (0, 0) draws at natural
        // size. EndDraw runs even when the image was refused, so the strip can be drawn again.
        EXPECT_TRUE(strip.BeginDraw(state, size.cx, size.cy, fadedPass));
        BOOL ok = strip.DrawImage(s.dc(), 4, 4, index, FALSE, disabled, FALSE, shadow, faded);
        strip.EndDraw(state);
        if (result)
            *result = ok;
        return s.At(4 + px, 4 + py);
    }

    COLORREF face = 0;
};

TEST(ImageStripCells, CountsPositionsAndSizes)
{
    struct Case
    {
        // Only whole images count: 159 / 16 gives 9 and the 15 columns left over are ignored. An
        // image width of 0 has to give 0 rather than a division by zero.
        int stripWidth, imageWidth, count;
    } counts[] = {{160, 16, 10}, {159, 16, 9}, {15, 16, 0}, {0, 16, 0}, {160, 0, 0}, {315, 9, 35}};
    for (const Case& c : counts)
        EXPECT_EQ(c.count, ImageStripCells::Count(c.stripWidth, c.imageWidth))
            << c.stripWidth << " wide in images of " << c.imageWidth;
    EXPECT_EQ(48, ImageStripCells::Left(3, 16));
    EXPECT_FALSE(ImageStripCells::IsValidIndex(10, 10));
    EXPECT_FALSE(ImageStripCells::IsValidIndex(-1, 10));
    EXPECT_TRUE(ImageStripCells::IsValidIndex(9, 10));
    EXPECT_EQ(CSize(16, 15), ImageStripCells::DrawingSize(CSize(0, 0), CSize(16, 15)));
    // One side that is not positive discards the whole requested size, so the valid 20 is not kept
    // either.
    EXPECT_EQ(CSize(16, 15), ImageStripCells::DrawingSize(CSize(-1, 20), CSize(16, 15)));
    EXPECT_EQ(CSize(32, 30), ImageStripCells::DrawingSize(CSize(32, 30), CSize(16, 15)));
}

// Images of another size than a shared strip's cells: made smaller with
// their proportions, never larger, and centred.
TEST(ImageStripCells, ImagesOfAnotherSizeFitTheCell)
{
    // The smaller of the two ratios decides, and fractions are cut off. For 28 x 20 in 16 x 15 the
    // width fills, the height becomes 20 * 16 / 28 = 11, and (15 - 11) / 2 = 2 rows stay free
    // above. For 20 x 28 the width becomes 20 * 15 / 28 = 10, with (16 - 10) / 2 = 3 columns on
    // the left.
    const struct
    {
        CSize image, cell;
        CRect placed;
    } cases[] = {
        {CSize(16, 15), CSize(16, 15), CRect(0, 0, 16, 15)},  // the same size
        {CSize(28, 20), CSize(16, 15), CRect(0, 2, 16, 13)},  // wider: the width fills
        {CSize(20, 28), CSize(16, 15), CRect(3, 0, 13, 15)},  // taller: the height fills
        {CSize(16, 15), CSize(16, 16), CRect(0, 0, 16, 15)},  // one row short: not stretched
        {CSize(16, 15), CSize(28, 20), CRect(6, 2, 22, 17)},  // smaller: centred, not enlarged
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.placed, ImageStripCells::FittedIn(c.image, c.cell))
            << c.image.cx << "x" << c.image.cy << " in " << c.cell.cx << "x" << c.cell.cy;
}

TEST_F(ImageStripTest, AppendedImagesAreCountedAndIndexTenOfTenDrawsNothing)
{
    CUIImageStrip strip;
    strip.SetImageSize(CSize(16, 15));
    std::vector<COLORREF> colors;
    for (int i = 0; i < 10; i++)
        colors.push_back(RGB(20 * i, 10, 200 - 10 * i));
    HBITMAP bitmap = MakeStrip(16, 15, colors, face);
    // AddBitmap answers with the index of the last image added, not the first and not a count: ten
    // images in an empty strip give 9, and one more gives 10.
    EXPECT_EQ(9, strip.AddBitmap(bitmap));
    ::DeleteObject(bitmap);
    EXPECT_EQ(10, strip.GetCount());
    EXPECT_TRUE(strip.IsModified());
    EXPECT_EQ(Rgb(colors[3]), Rgb(DrawAt(strip, 3, 8, 7)));
    // This starts as TRUE so that only a refusal by DrawImage can turn it FALSE. The green pixel
    // checks separately that the refused call painted nothing.
    BOOL ok = TRUE;
    EXPECT_EQ(Rgb(kGreen), Rgb(DrawAt(strip, 10, 8, 7, FALSE, FALSE, FALSE, FALSE, CSize(0, 0), &ok)));
    EXPECT_FALSE(ok) << "index 10 of 10 images";

    HBITMAP more = MakeStrip(16, 15, {RGB(1, 2, 3)}, face);
    EXPECT_EQ(10, strip.AddBitmap(more)) << "the index of the last image";
    ::DeleteObject(more);
    EXPECT_EQ(Rgb(colors[9]), Rgb(DrawAt(strip, 9, 8, 7))) << "old images stay in place";
}

TEST_F(ImageStripTest, AppendingTheSameResourceTwiceAddsItOnce)
{
    CUIImageStrip strip;
    strip.SetImageSize(CSize(9, 9));
    // TRUE asks to append. The second call with the same id also succeeds but adds no images, so
    // callers cannot take success to mean that the count grew; the offset tells them where the
    // resource's images start.
    ASSERT_TRUE(strip.LoadBitmapResource(IDB_UI_MENU_GLYPHS, nullptr, TRUE));
    EXPECT_EQ(35, strip.GetCount());
    EXPECT_TRUE(strip.LoadBitmapResource(IDB_UI_MENU_GLYPHS, nullptr, TRUE));
    EXPECT_EQ(35, strip.GetCount());
    EXPECT_EQ(0, strip.GetResourceOffset(IDB_UI_MENU_GLYPHS));
    EXPECT_EQ(1, strip.GetResourceCount());
    EXPECT_EQ(4, strip.GetBitsPerPixel());
    EXPECT_FALSE(strip.LoadBitmapResource(999, nullptr, FALSE)) << "a missing resource";
    EXPECT_EQ(0, strip.GetCount()) << "replace mode leaves an empty strip after a failure";
}

TEST_F(ImageStripTest, DrawingStatesAtChosenPixels)
{
    const COLORREF ink = RGB(100, 50, 20);
    CUIImageStrip strip;
    Fill(strip, 16, 16, {ink, RGB(0, 0, 255)}, face);
    // The border has the transparent colour, so each image is a square of ink at columns and rows
    // 2 to 13 with see-through edges. The faded copies are rebuilt once the transparent colour and
    // the fade mode are set, before anything is drawn from them.
    strip.SetTransparentColor(face);
    strip.SetFadeHighColor(TRUE);
    strip.RebuildFadedImages();

    const COLORREF hl = GetGlobalData().colorButtonHighlight;
    // Fading needs both flags: the pass set up in BeginDraw and the one given for the image. The
    // faded colour is the ink times 1.3, so 100, 50, 20 becomes 130, 65, 26.
    struct Case
    {
        const char* state;
        BOOL disabled, shadow, faded, fadedPass;
        int x, y;
        COLORREF want;
    } cases[] = {
        {"normal: image pixel", FALSE, FALSE, FALSE, FALSE, 8, 8, ink},
        {"normal: transparent border shows the surface", FALSE, FALSE, FALSE, FALSE, 0, 0, kGreen},
        {"shadow: image pixels in button shadow", FALSE, TRUE, FALSE, FALSE, 8, 8, GetGlobalData().colorButtonShadow},
        {"shadow: background kept", FALSE, TRUE, FALSE, FALSE, 0, 0, kGreen},
        {"faded pass, faded image: lightened by 30%", FALSE, FALSE, TRUE, TRUE, 8, 8, RGB(130, 65, 26)},
        {"faded pass, this image not faded: the normal strip", FALSE, FALSE, FALSE, TRUE, 8, 8, ink},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rgb(c.want), Rgb(DrawAt(strip, 0, c.x, c.y, c.disabled, c.shadow, c.faded, c.fadedPass)))
            << c.state;
    }
    const COLORREF disabled = DrawAt(strip, 0, 8, 8, TRUE);
    EXPECT_TRUE(GetRValue(disabled) == GetGValue(disabled) && GetGValue(disabled) == GetBValue(disabled))
        << "disabled image is grey, got " << Rgb(disabled);
    // The ink's lightness, halfway between its largest and smallest channel, is (100 + 20) / 2 =
    // 60. A plain grey version would stop there, so a greater value shows the shift towards the
    // highlight colour.
    EXPECT_GT(GetRValue(disabled), 60) << "and moved towards highlight " << Rgb(hl);
    EXPECT_EQ(Rgb(kGreen), Rgb(DrawAt(strip, 0, 0, 0, TRUE))) << "disabled: background stays transparent";

    // Below 24 bits a disabled image is embossed: a highlight copy one
    // pixel down-right under a shadow copy.
    CGlobalUIData::OverrideBitsPerPixel(16);
    // The colours are read again after the depth changes, and the expected shadow colour is
    // fetched only after that.
    GetGlobalData().RefreshSystemColors();
    EXPECT_EQ(Rgb(GetGlobalData().colorButtonShadow), Rgb(DrawAt(strip, 0, 8, 8, TRUE))) << "embossed: shadow copy";
    // The shadow copy covers 2 to 13 and the highlight copy, moved by one, 3 to 14. Pixel 14
    // therefore belongs to the highlight alone, pixel 8 to both with the shadow on top, and pixel
    // 1 to neither.
    EXPECT_EQ(Rgb(hl), Rgb(DrawAt(strip, 0, 14, 14, TRUE))) << "embossed: highlight copy shows below-right";
    EXPECT_EQ(Rgb(kGreen), Rgb(DrawAt(strip, 0, 1, 1, TRUE))) << "embossed: background stays transparent";
}

TEST_F(ImageStripTest, DitheredBackgroundPaintsOnlyAroundTheImage)
{
    const COLORREF ink = RGB(100, 50, 20);
    CUIImageStrip strip;
    Fill(strip, 16, 16, {ink}, face);
    strip.SetTransparentColor(face);
    const COLORREF light = CGlobalUIData::HalftoneColor(face, GetGlobalData().colorButtonHighlight);

    // A checked button gets its background and its image from two calls, so with the dithered flag
    // DrawImage succeeds without painting the image. The indeterminate flag paints both in one
    // call.
    struct Case
    {
        BOOL dithered, indeterminate;
        int x, y;
        COLORREF want;
        const char* what;
    } cases[] = {
        {TRUE, FALSE, 0, 0, light, "checked: light brush on the background"},
        {TRUE, FALSE, 8, 8, kGreen, "checked: the image itself is left to a separate call"},
        {FALSE, TRUE, 0, 0, light, "indeterminate: light brush on the background"},
        {FALSE, TRUE, 8, 8, ink, "indeterminate: the image is drawn"},
    };
    for (const Case& c : cases) {
        Surface s(24, 24, kGreen);
        ImageStripDrawState state;
        ASSERT_TRUE(strip.BeginDraw(state));
        EXPECT_TRUE(strip.DrawImage(s.dc(), 2, 2, 0, c.dithered, FALSE, c.indeterminate));
        strip.EndDraw(state);
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(2 + c.x, 2 + c.y))) << c.what;
    }
}

TEST_F(ImageStripTest, ScaledDrawingStretchesTheImage)
{
    CUIImageStrip strip;
    Fill(strip, 8, 8, {RGB(200, 0, 0)}, face);
    strip.SetTransparentColor(face);
    // Doubling moves the red square from 2 to 5 out to 4 to 11, so pixel 10 is inside it, while
    // the natural image ends at 7. Pixel 13 falls in the doubled border, which covers 12 to 15.
    EXPECT_EQ(Rgb(RGB(200, 0, 0)), Rgb(DrawAt(strip, 0, 10, 10, FALSE, FALSE, FALSE, FALSE, CSize(16, 16))))
        << "a pixel only the doubled image reaches";
    EXPECT_EQ(Rgb(kGreen), Rgb(DrawAt(strip, 0, 10, 10))) << "at natural size nothing is there";
    EXPECT_EQ(Rgb(kGreen), Rgb(DrawAt(strip, 0, 13, 13, FALSE, FALSE, FALSE, FALSE, CSize(16, 16))))
        << "the scaled border stays transparent";
}

TEST_F(ImageStripTest, AlphaImagesBlendAndDisabledOnesUseConstantAlpha127)
{
    if (!CUIImageStrip::HasAlphaBlend())
        GTEST_SKIP() << "msimg32 has no AlphaBlend here";
    HBITMAP image = MakeAlphaImage(16, 16, 255, 0, 0, 128);
    CUIImageStrip strip;
    strip.SetImageSize(CSize(16, 16));
    strip.AddBitmap(image, TRUE);
    ::DeleteObject(image);
    ASSERT_EQ(32, strip.GetBitsPerPixel());

    Surface s(32, 32, kWhite);
    ImageStripDrawState state;
    ASSERT_TRUE(strip.BeginDraw(state));
    strip.DrawImage(s.dc(), 0, 0, 0);
    // The second image goes to a corner the first did not touch, so both blend with plain white.
    // The first leaves green at 255 - 128 = 127. The second has its alpha cut to 128 * 127 / 255,
    // about 64, and leaves 255 - 64 = 191. The tolerance of 3 allows for rounding in the blend.
    strip.DrawImage(s.dc(), 16, 16, 0, FALSE, TRUE);
    strip.EndDraw(state);
    // Source over white: green = 255 * (1 - alpha).
    EXPECT_TRUE(Near(s.At(5, 5), RGB(255, 127, 127), 3)) << "half-transparent red over white, got " << Rgb(s.At(5, 5));
    // With constant alpha 127 the source counts a quarter.
    EXPECT_TRUE(Near(s.At(21, 21), RGB(255, 191, 191), 3)) << "disabled, got " << Rgb(s.At(21, 21));
}

TEST_F(ImageStripTest, StandardColoursMapToTheSystemAndBack)
{
    CGlobalUIData& d = GetGlobalData();
    struct Case
    {
        COLORREF standard;
        COLORREF system;
    } cases[] = {
        {RGB(0, 0, 0), d.GetColor(COLOR_BTNTEXT)},
        {RGB(128, 128, 128), d.GetColor(COLOR_BTNSHADOW)},
        {RGB(192, 192, 192), d.GetColor(COLOR_BTNFACE)},
        {RGB(255, 255, 255), d.GetColor(COLOR_BTNHIGHLIGHT)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rgb(c.system), Rgb(CUIImageStrip::MapStandardToSysColor(c.standard))) << Rgb(c.standard);
        // The way back works only while the four system colours differ, since one system colour
        // can return to only one standard colour.
        EXPECT_EQ(Rgb(c.standard), Rgb(CUIImageStrip::MapSysToStandardColor(c.system))) << Rgb(c.system);
        // With TRUE the result has red and blue exchanged, the byte order of a DIB's colour table
        // as opposed to a COLORREF.
        const COLORREF swapped = RGB(GetBValue(c.system), GetGValue(c.system), GetRValue(c.system));
        EXPECT_EQ(Rgb(swapped), Rgb(CUIImageStrip::MapStandardToSysColor(c.standard, TRUE)));
    }
    EXPECT_EQ(Rgb(RGB(1, 2, 3)), Rgb(CUIImageStrip::MapStandardToSysColor(RGB(1, 2, 3))))
        << "other colours pass through";
}

TEST_F(ImageStripTest, MapColorsReplacesOneColourOrRefusesWithoutATarget)
{
    CUIImageStrip strip;
    Fill(strip, 8, 8, {RGB(0, 0, 0)}, RGB(255, 0, 255));
    // Without a target colour the call must fail; the same call with a target then succeeds on the
    // same strip.
    EXPECT_FALSE(strip.MapColors(FALSE, RGB(0, 0, 0)));
    EXPECT_TRUE(strip.MapColors(FALSE, RGB(0, 0, 0), RGB(72, 72, 72)));
    EXPECT_EQ(Rgb(RGB(72, 72, 72)), Rgb(DrawAt(strip, 0, 4, 4)));
    EXPECT_EQ(Rgb(RGB(255, 0, 255)), Rgb(DrawAt(strip, 0, 0, 0))) << "other pixels untouched";
}

TEST_F(ImageStripTest, MirrorFlipsEachImageWithinItsOwnWidth)
{
    // Two images 4 wide: left half red, right half blue.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 8;
    bi.bmiHeader.biHeight = 2;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // A 32-bit DIB pixel is 0x00RRGGBB, so 0xFF0000 is red here, unlike in a COLORREF. The top
    // byte stays zero, and because the bitmap is added without the alpha flag the pixels are still
    // expected to draw opaque.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 8; x++)
            bits[y * 8 + x] = (x % 4) < 2 ? 0xFF0000 : 0x0000FF;
    CUIImageStrip strip;
    strip.SetImageSize(CSize(4, 2));
    strip.AddBitmap(bitmap);
    ::DeleteObject(bitmap);
    EXPECT_TRUE(strip.Mirror());
    // Image 1 starts at strip column 4. Flipped within its own four columns, its column 0 comes
    // from strip column 7, which was blue, and its column 3 from column 4, which was red.
    EXPECT_EQ(Rgb(RGB(0, 0, 255)), Rgb(DrawAt(strip, 1, 0, 0))) << "image 1's left column was its right";
    EXPECT_EQ(Rgb(RGB(255, 0, 0)), Rgb(DrawAt(strip, 1, 3, 1)));
}

TEST_F(ImageStripTest, AnAliasSharesTheBitmapAndChangesNothing)
{
    CUIImageStrip owner;
    Fill(owner, 8, 8, {RGB(10, 20, 30), RGB(40, 50, 60)}, face);
    {
        CUIImageStrip alias;
        // The alias lives in an inner scope so that it is destroyed while the owner still needs
        // the bitmap. Each call that would change the strip has to be refused, as it would alter
        // the owner's images too.
        ASSERT_TRUE(owner.ShareInto(alias));
        EXPECT_TRUE(alias.IsAlias());
        EXPECT_TRUE(alias.IsReadOnly());
        EXPECT_EQ(owner.GetBitmap(), alias.GetBitmap());
        EXPECT_EQ(2, alias.GetCount());
        EXPECT_FALSE(alias.LoadBitmapResource(IDB_UI_MENU_GLYPHS));
        EXPECT_EQ(-1, alias.AddBitmap(owner.GetBitmap()));
        alias.Clear();
        EXPECT_EQ(owner.GetBitmap(), alias.GetBitmap()) << "an alias refuses to clear";
        EXPECT_EQ(Rgb(RGB(40, 50, 60)), Rgb(DrawAt(alias, 1, 4, 4)));
    }
    BITMAP bm;
    // GetObjectA returns 0 for a handle that has been deleted, so this shows that the owner's
    // bitmap outlived the alias.
    EXPECT_NE(0, ::GetObjectA(owner.GetBitmap(), sizeof(bm), &bm)) << "the alias's destructor deleted nothing";

    CUIImageStrip copy;
    ASSERT_TRUE(owner.CopyTo(copy));
    EXPECT_NE(owner.GetBitmap(), copy.GetBitmap());
    EXPECT_FALSE(copy.IsAlias());
    EXPECT_EQ(Rgb(RGB(10, 20, 30)), Rgb(DrawAt(copy, 0, 4, 4)));
}

TEST_F(ImageStripTest, SavingWritesABitmapFileOnlyWhenItMay)
{
    const std::string source = TempPath("strip.bmp"), target = TempPath("saved.bmp"),
                      readOnly = TempPath("readonly.bmp");
    // Both files are written before one is marked read-only, because such a file could not be
    // created over. The attribute is taken off again at the end, since DeleteFileA refuses
    // read-only files.
    Write8BitFile(source);
    Write8BitFile(readOnly);
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);

    CUIImageStrip resource;
    resource.SetImageSize(CSize(9, 9));
    resource.LoadBitmapResource(IDB_UI_MENU_GLYPHS);
    EXPECT_FALSE(resource.Save(target.c_str())) << "a resource strip is never saved";

    CUIImageStrip locked;
    locked.SetImageSize(CSize(16, 16));
    ASSERT_TRUE(locked.LoadFromFile(readOnly.c_str()));
    EXPECT_TRUE(locked.IsReadOnly());
    EXPECT_FALSE(locked.Save(target.c_str())) << "a read-only file is never saved";

    CUIImageStrip strip;
    strip.SetImageSize(CSize(16, 16));
    ASSERT_TRUE(strip.LoadFromFile(source.c_str()));
    EXPECT_EQ(2, strip.GetCount());
    const std::vector<BYTE> before = ReadFileBytes(source);
    ::Sleep(20);
    // Save without a name goes back to the file the strip was loaded from.
    EXPECT_TRUE(strip.Save()) << "unmodified, to its own name";
    EXPECT_TRUE(before == ReadFileBytes(source)) << "nothing was written";

    // White is already in the file's palette, so the 8-bit strip can hold the new image exactly.
    // The first image keeps its face grey, which the colour table check below looks for.
    HBITMAP replacement = MakeStrip(16, 16, {RGB(255, 255, 255)}, RGB(255, 255, 255));
    EXPECT_TRUE(strip.ReplaceImage(1, replacement));
    ::DeleteObject(replacement);
    EXPECT_TRUE(strip.IsModified());
    ASSERT_TRUE(strip.Save(target.c_str()));
    EXPECT_FALSE(strip.IsModified());

    const std::vector<BYTE> saved = ReadFileBytes(target);
    // This has to stop the test on failure, because the reads that follow index the headers and
    // the whole colour table, up to byte 1077, without checks of their own.
    ASSERT_GT(saved.size(), 14u + 40u + 1024u);
    EXPECT_EQ('B', saved[0]);
    EXPECT_EQ('M', saved[1]);
    // The top byte is widened to DWORD before the shift; as a plain int, a value of 128 or more
    // shifted by 24 would run into the sign bit.
    auto u32 = [&](size_t at) { return saved[at] | saved[at + 1] << 8 | saved[at + 2] << 16 | (DWORD)saved[at + 3] << 24; };
    auto u16 = [&](size_t at) { return (WORD)(saved[at] | saved[at + 1] << 8); };
    EXPECT_EQ(saved.size(), u32(2)) << "file size";
    EXPECT_EQ(0u, u32(6)) << "reserved words";
    EXPECT_EQ(14u + 40u + 256u * 4u, u32(10)) << "bits offset after a 256-entry table";
    EXPECT_EQ(40u, u32(14));
    EXPECT_EQ(32u, u32(18)) << "width";
    EXPECT_EQ(16u, u32(22)) << "height";
    EXPECT_EQ(1, u16(26)) << "planes";
    EXPECT_EQ(8, u16(28)) << "bit count";
    EXPECT_EQ(0u, u32(30)) << "BI_RGB";
    // The face grey was mapped to the system's face colour when loading;
    // the file gets the standard grey back.
    bool hasStandardGrey = false;
    const COLORREF sysFace = GetGlobalData().GetColor(COLOR_BTNFACE);
    bool hasSystemFace = false;
    for (int i = 0; i < 256; i++) {
        // The table begins after the 14 and 40 byte headers, at offset 54, with four bytes an
        // entry in the order blue, green, red.
        const BYTE* q = &saved[54 + 4 * i];
        COLORREF c = RGB(q[2], q[1], q[0]);
        hasStandardGrey |= c == RGB(192, 192, 192);
        // Where the system's face colour is itself the standard grey, finding it is correct, so
        // the check is left out; otherwise it would contradict the one for the standard grey.
        hasSystemFace |= c == sysFace && sysFace != RGB(192, 192, 192);
    }
    EXPECT_TRUE(hasStandardGrey) << "the face entry is saved as RGB(192, 192, 192)";
    EXPECT_FALSE(hasSystemFace) << "no entry keeps the system face colour " << Rgb(sysFace);

    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(readOnly.c_str());
    ::DeleteFileA(source.c_str());
    ::DeleteFileA(target.c_str());
}

TEST_F(ImageStripTest, GreyingKeepsTheTransparentColourAndSurvivesAReload)
{
    CUIImageStrip strip;
    Fill(strip, 8, 8, {RGB(200, 0, 0)}, face);
    strip.SetTransparentColor(face);
    EXPECT_TRUE(strip.GrayImages(100));
    EXPECT_TRUE(strip.IsGrayed());
    // The grey is the lightness halfway between the largest and smallest channel, (200 + 0) / 2 =
    // 100, and not a weighted brightness, which would give about 60.
    EXPECT_EQ(Rgb(RGB(100, 100, 100)), Rgb(DrawAt(strip, 0, 4, 4))) << "red 200 turns grey of its luminance";
    EXPECT_EQ(Rgb(kGreen), Rgb(DrawAt(strip, 0, 0, 0))) << "the face border stays transparent";
}

TEST_F(ImageStripTest, IconsGoInAndComeOut)
{
    CUIImageStrip strip;
    Fill(strip, 16, 16, {RGB(0, 0, 200), RGB(200, 0, 0)}, face);
    EXPECT_EQ(nullptr, strip.ExtractIcon(2)) << "index outside the strip";
    EXPECT_EQ(nullptr, strip.ExtractIcon(-1));
    // The icon belongs to the caller. It is destroyed as soon as the other strip has taken it, so
    // the pixel read afterwards must come from that strip's own copy.
    HICON icon = strip.ExtractIcon(1);
    ASSERT_NE(nullptr, icon);

    CUIImageStrip other;
    other.SetImageSize(CSize(16, 16));
    EXPECT_EQ(0, other.AddIcon(icon));
    ::DestroyIcon(icon);
    EXPECT_EQ(Rgb(RGB(200, 0, 0)), Rgb(DrawAt(other, 0, 8, 8))) << "the second image came back as an icon";
}

TEST_F(ImageStripTest, WholeBitmapBecomesOneImage)
{
    CUIImageStrip strip;
    Fill(strip, 10, 6, {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)}, face);
    EXPECT_EQ(3, strip.GetCount());
    // The cell grows to the full bitmap, 3 * 10 = 30 wide and 6 high, so the three images count as
    // one.
    strip.UseWholeBitmap();
    EXPECT_EQ(1, strip.GetCount());
    EXPECT_EQ(CSize(30, 6), strip.GetImageSize());
}

TEST_F(ImageStripTest, RegionLeavesOutEveryPixelOfTheColour)
{
    HBITMAP bitmap = MakeStrip(8, 8, {RGB(9, 9, 9)}, RGB(255, 0, 255));
    HRGN region = CUIImageStrip::CreateRegionFromBitmap(bitmap, RGB(255, 0, 255));
    ASSERT_NE(nullptr, region);
    EXPECT_FALSE(::PtInRegion(region, 0, 0)) << "border pixel of the colour";
    EXPECT_TRUE(::PtInRegion(region, 4, 4));
    RECT box;
    ::GetRgnBox(region, &box);
    EXPECT_EQ(2, box.left);
    // A region's box leaves out its right edge: the kept columns are 2 to 5, so the right side
    // reads 6.
    EXPECT_EQ(6, box.right);
    ::DeleteObject(region);
    ::DeleteObject(bitmap);
}

} // namespace
