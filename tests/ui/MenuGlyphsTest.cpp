// The menu glyphs: the bitmap resource's layout (35 cells of 9 x 9, black
// on magenta), every cell holding a shape, the five colours and their
// system pairs, scaling, following a system colour change, and a missing
// resource.
#include <gtest/gtest.h>

#include <windows.h>

#include "LookTestSupport.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MenuGlyphs.h"

using looktest::Rgb;
using looktest::Surface;

namespace {

const COLORREF kMagenta = RGB(255, 0, 255);
// A green that is neither the glyph ink used in the shape tests nor the transparent magenta, so a
// pixel that differs from it has been drawn.
const COLORREF kBackground = RGB(0, 160, 80);

// The glyphs are kept in static state, so they are discarded before and after each test. That
// forces a fresh load and keeps one test's colours or failed load from reaching the next.
class MenuGlyphsTest : public looktest::TrueColorTest
{
protected:
    void SetUp() override
    {
        TrueColorTest::SetUp();
        CMenuGlyphs::CleanUp();
    }
    void TearDown() override
    {
        CMenuGlyphs::CleanUp();
        TrueColorTest::TearDown();
    }
};

TEST(MenuGlyphsResource, IsA315By9FourBitStripOfBlackOnMagenta)
{
    // LR_CREATEDIBSECTION keeps the resource's own 4-bit format. Without it the bitmap would be
    // converted for the display and the depth check below would fail.
    HBITMAP bitmap = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_UI_MENU_GLYPHS),
                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(nullptr, bitmap) << "bitmap 16129 is linked in";
    DIBSECTION ds = {};
    ASSERT_NE(0, ::GetObjectA(bitmap, sizeof(ds), &ds));
    // 35 cells of 9 pixels: 35 * 9 = 315.
    EXPECT_EQ(315, ds.dsBm.bmWidth);
    EXPECT_EQ(9, ds.dsBm.bmHeight);
    EXPECT_EQ(4, ds.dsBm.bmBitsPixel);

    HDC dc = ::CreateCompatibleDC(nullptr);
    // The old bitmap is kept so that it can be selected back: a bitmap still selected into a
    // device context cannot be deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    int other = 0;
    for (int x = 0; x < 315; x++)
        for (int y = 0; y < 9; y++) {
            COLORREF c = ::GetPixel(dc, x, y);
            // The comparison adds 1 for each pixel of another colour. A failed GetPixel returns
            // CLR_INVALID, which is neither colour, so it counts as well.
            other += c != RGB(0, 0, 0) && c != kMagenta;
        }
    EXPECT_EQ(0, other) << "only black ink and magenta background";
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);

    HBITMAP help = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_UI_HELP), IMAGE_BITMAP, 0, 0,
                                         0);
    EXPECT_NE(nullptr, help) << "help bitmap 16131";
    if (help)
        ::DeleteObject(help);
}

TEST(MenuGlyphsResource, CursorsAndIconLoadFromTheirIds)
{
    const struct
    {
        UINT id;
        const char* what;
    } cursors[] = {{IDC_UI_DRAG_A, "resize"}, {IDC_UI_DRAG_B, "horizontal slider"},     {IDC_UI_HAND, "hand"},
                   {IDC_UI_EXTRA_A, "pencil"}, {IDC_UI_EXTRA_B, "pipette"}, {IDC_UI_NO_DROP, "no drop"},
                   {IDC_UI_MOVE, "move"},      {IDC_UI_COPY, "copy"}};
    for (const auto& c : cursors) {
        // LoadCursor returns a shared cursor, which must not be destroyed, so there is no clean-up
        // here.
        HCURSOR cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(c.id));
        EXPECT_NE(nullptr, cursor) << c.what << " cursor " << c.id;
    }
    EXPECT_NE(nullptr, ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_UI_EXTRA)));
}

TEST(MenuGlyphsResource, CaptionButtonTipsAreInTheStringTable)
{
    const struct
    {
        UINT id;
        const char* text;
    } strings[] = {{IDS_UI_CAPTION_CLOSE, "Close"},
                   {IDS_UI_AUTO_HIDE, "Auto Hide"},
                   {IDS_UI_AUTO_HIDE_ALL, "Auto Hide All"},
                   {IDS_UI_CAPTION_MENU, "Menu"}};
    for (const auto& s : strings) {
        // Zeroed first, so a string missing from the table compares as "" and fails with its id in
        // the message.
        char text[64] = {};
        ::LoadStringA(AfxGetResourceHandle(), s.id, text, (int)sizeof(text));
        EXPECT_STREQ(text, s.text) << "string " << s.id;
    }
}

TEST_F(MenuGlyphsTest, EveryCellHoldsAShapeAndNothingSpillsOutOfIt)
{
    ASSERT_TRUE(CMenuGlyphs::Initialize());
    EXPECT_EQ(CSize(9, 9), CMenuGlyphs::GetSize());
    EXPECT_EQ(35, CMenuGlyphs::GetStrip(CMenuGlyphs::Black)->GetCount());
    for (int glyph = 0; glyph < CMenuGlyphs::GlyphCount; glyph++) {
        // Drawn at (2, 2), the 9 x 9 cell covers 2 to 10 both ways and leaves a margin of two
        // pixels on each side, where anything spilling over is counted.
        Surface s(13, 13, kBackground);
        // Dark grey is a fixed colour, so the count does not depend on the system colours of the
        // machine.
        ASSERT_TRUE(CMenuGlyphs::Draw(s.dc(), glyph, CPoint(2, 2), CMenuGlyphs::DarkGray));
        int ink = 0, outside = 0;
        for (int y = 0; y < 13; y++)
            for (int x = 0; x < 13; x++) {
                const bool inCell = x >= 2 && x < 11 && y >= 2 && y < 11;
                const bool drawn = s.At(x, y) != kBackground;
                ink += drawn && inCell;
                outside += drawn && !inCell;
            }
        EXPECT_GE(ink, 5) << "glyph " << glyph << " is drawn";
        // 81 is the full cell, 9 * 9, which is what a glyph drawn without transparency would give.
        EXPECT_LT(ink, 81) << "glyph " << glyph << " is more than a filled square";
        EXPECT_EQ(0, outside) << "glyph " << glyph;
    }
    Surface s(12, 12, kBackground);
    EXPECT_FALSE(CMenuGlyphs::Draw(s.dc(), CMenuGlyphs::GlyphCount, CPoint(0, 0))) << "index 35 does not exist";
}

TEST_F(MenuGlyphsTest, ColourIndexesPickTheSystemPairsAndDarkGreyStays)
{
    // Centre of the close cross (glyph 5) is ink; its corner is background.
    struct Case
    {
        int color;
        COLORREF want;
        // The wanted colours are read when the test runs, so it holds under any colour scheme.
        const char* what;
    } cases[] = {
        {CMenuGlyphs::Black, ::GetSysColor(COLOR_BTNTEXT), "black takes button text"},
        {CMenuGlyphs::Gray, ::GetSysColor(COLOR_BTNSHADOW), "grey takes button shadow"},
        {CMenuGlyphs::LightGray, ::GetSysColor(COLOR_BTNFACE), "light grey takes button face"},
        {CMenuGlyphs::White, ::GetSysColor(COLOR_BTNHIGHLIGHT), "white takes button highlight"},
        {CMenuGlyphs::DarkGray, RGB(72, 72, 72), "dark grey has no system pair"},
        {7, ::GetSysColor(COLOR_BTNHIGHLIGHT), "any other index is white"},
    };
    for (const Case& c : cases) {
        Surface s(12, 12, kBackground);
        ASSERT_TRUE(CMenuGlyphs::Draw(s.dc(), CMenuGlyphs::Close, CPoint(1, 1), c.color));
        // The glyph is drawn at (1, 1), so the pixel at (5, 4) is column 4, row 3 of the cell.
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(1 + 4, 1 + 3))) << c.what;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(1, 1))) << c.what << ": magenta is transparent";
    }
}

TEST_F(MenuGlyphsTest, ZeroSizeIsNaturalAndAnotherSizeScales)
{
    // The maximise box (glyph 6) has ink along its bottom row.
    Surface natural(24, 24, kBackground), doubled(24, 24, kBackground);
    ASSERT_TRUE(CMenuGlyphs::Draw(natural.dc(), CMenuGlyphs::Maximize, CPoint(0, 0), CMenuGlyphs::DarkGray,
                                  CSize(0, 0)));
    // At 18 x 18 each glyph pixel becomes a 2 x 2 block: the bottom row 8 fills rows 16 and 17,
    // and (8, 8) comes from (4, 4) inside the box.
    ASSERT_TRUE(CMenuGlyphs::Draw(doubled.dc(), CMenuGlyphs::Maximize, CPoint(0, 0), CMenuGlyphs::DarkGray,
                                  CSize(18, 18)));
    EXPECT_EQ(Rgb(RGB(72, 72, 72)), Rgb(natural.At(4, 8)));
    EXPECT_EQ(Rgb(kBackground), Rgb(natural.At(4, 17)));
    EXPECT_EQ(Rgb(RGB(72, 72, 72)), Rgb(doubled.At(8, 17))) << "the bottom edge moved to row 17";
    EXPECT_EQ(Rgb(kBackground), Rgb(doubled.At(8, 8))) << "the inside of the doubled box";
}

TEST_F(MenuGlyphsTest, GlyphsFollowASystemColourChange)
{
    const int index = COLOR_BTNHIGHLIGHT;
    const COLORREF original = ::GetSysColor(index);
    // Unlikely to equal the current highlight, so old and new glyphs can be told apart.
    const COLORREF changed = RGB(10, 220, 130);
    Surface before(12, 12, kBackground);
    ASSERT_TRUE(CMenuGlyphs::Draw(before.dc(), CMenuGlyphs::Check, CPoint(0, 0), CMenuGlyphs::White));

    // This changes the colour for the whole desktop, not just for this process, so the original
    // must be put back whatever the drawing does.
    ASSERT_TRUE(::SetSysColors(1, &index, &changed));
    GetGlobalData().RefreshSystemColors();
    Surface after(12, 12, kBackground);
    // The result is stored and asserted only after the colour is restored, because a failing
    // ASSERT leaves the function at once.
    const BOOL drawn = CMenuGlyphs::Draw(after.dc(), CMenuGlyphs::Check, CPoint(0, 0), CMenuGlyphs::White);
    ::SetSysColors(1, &index, &original);
    // Refreshes a second time so that later tests do not see the changed colour.
    GetGlobalData().RefreshSystemColors();

    ASSERT_TRUE(drawn);
    // Row 5 of the check mark is ink from column 1.
    EXPECT_EQ(Rgb(original), Rgb(before.At(2, 5)));
    EXPECT_EQ(Rgb(changed), Rgb(after.At(2, 5))) << "the colour refresh discards the old glyphs";
}

TEST_F(MenuGlyphsTest, WithoutTheResourceDrawFailsEveryTime)
{
    const HINSTANCE saved = AfxGetResourceHandle();
    // Points resource loading at a module that is already loaded and does not hold the glyph
    // bitmap.
    AfxSetResourceHandle(::GetModuleHandleA("kernel32.dll"));
    Surface s(12, 12, kBackground);
    const BOOL first = CMenuGlyphs::Draw(s.dc(), CMenuGlyphs::Check, CPoint(0, 0));
    // The second call shows that a failed load is not taken for a finished one.
    const BOOL second = CMenuGlyphs::Draw(s.dc(), CMenuGlyphs::Check, CPoint(0, 0));
    // Restored before the checks, since a failing ASSERT would otherwise leave the wrong module
    // set for later tests.
    AfxSetResourceHandle(saved);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    for (COLORREF c : s.All())
        ASSERT_EQ(kBackground, c) << "nothing drawn";
    // The failure must not be remembered either: this call loads the glyphs without any CleanUp in
    // between.
    EXPECT_TRUE(CMenuGlyphs::Draw(s.dc(), CMenuGlyphs::Check, CPoint(0, 0))) << "loads once the resource is back";
}

} // namespace
