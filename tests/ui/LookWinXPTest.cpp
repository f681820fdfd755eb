// The Windows XP themed look: the colours Wine's own light theme gives the
// toolkit; the theme part and state each operation asks for, recorded by a
// fake "UxTheme.dll"; bottom tabs drawn as mirrored top tabs; and without
// visual styles (switched off before the process starts, or while it runs)
// the same pixels as the Office XP look except where the base look's are
// kept.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdio.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <vssym32.h>

#include "FakeTabWnd.h"
#include "LookTestSupport.h"
#include "ThemeFake.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/extras/CaptionBar.h"
#include "ui/extras/TasksPane.h"
#include "ui/extras/ToolBox.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/Button.h"
#include "ui/looks/TabWnd.h"
#include "ui/looks/TabWndGeometry.h"
#include "ui/looks/ThemedParts.h"
#include "ui/looks/VisualManagerXP.h"
#include "ui/looks/WinXPVisualManager.h"

using looktest::Rgb;
using looktest::Surface;
using themefake::DrawCall;

namespace {

// Surfaces are filled with this colour before painting, and a pixel counts as painted when it
// differs from it. A painter that happened to produce exactly RGB(1, 2, 3) would go unnoticed, so
// an unlikely near-black is used.
const COLORREF kBackground = RGB(1, 2, 3);

// The flag a re-launched copy of this program finds in its environment.
const char kChildFlag[] = "ORVANE_WINXP_CHILD";

using looktest::CFakeTabWnd;

// Writes the surface as a 24-bit BMP (for looking at, not for comparing).
bool SaveSurface(const Surface& s, const std::string& path)
{
    const int w = s.Width(), h = s.Height();
    // BMP rows are padded to a multiple of four bytes. The parts strip is 264 pixels wide, so 264
    // * 3 = 792 is already a multiple and stays 792; a width of 5 would give 15 bytes, rounded up
    // to 16.
    const DWORD stride = (DWORD)((w * 3 + 3) & ~3);
    // Zero-filled, so the padding bytes at the end of a row need no further writing.
    std::vector<BYTE> rows(stride * (DWORD)h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const COLORREF c = s.At(x, y);
            // A positive biHeight means the rows are stored bottom-up, so the surface's row 0 goes
            // to the last row of the buffer and row h - 1 to its start. Dropping the flip would
            // give an upside-down picture.
            BYTE* p = &rows[(DWORD)(h - 1 - y) * stride + (DWORD)x * 3];
            // A 24-bit BMP stores a pixel as blue, green, red, the reverse of the order the
            // components have in a COLORREF.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof(bi);
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    // The pixels start right behind the two headers, because a 24-bit bitmap has no colour table:
    // 14 + 40 = 54 bytes.
    fh.bfOffBits = sizeof(fh) + sizeof(bi);
    fh.bfSize = fh.bfOffBits + (DWORD)rows.size();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // The first failed write ends the chain and the rest is not attempted, but the file is closed
    // either way. A false result can therefore leave an incomplete file behind.
    const bool ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&bi, sizeof(bi), 1, f) == 1 &&
                    fwrite(rows.data(), rows.size(), 1, f) == 1;
    fclose(f);
    return ok;
}

// ---- Wine's own light theme ----

class WinXPLightTheme : public looktest::TrueColorTest
{
protected:
    // The loader is reset before a test constructs its look, because these tests expect colours
    // and pixels of the platform's real theme and must not pick up a loader another test
    // installed. Deselecting the current look here and again in TearDown keeps a look from
    // reaching from one test into the next.
    void SetUp() override
    {
        TrueColorTest::SetUp();
        CThemeApiWrapper::SetLoader(nullptr);
        CUIVisualManager::SelectLook(nullptr);
    }
    void TearDown() override
    {
        CUIVisualManager::SelectLook(nullptr);
        TrueColorTest::TearDown();
    }
};

// Compares the global colours after a themed look has been constructed with literal values of the
// light theme, and the look's own colours with values computed beforehand. The second half repeats
// the sequence of a colour change: system colours first, the look's refresh after it.
TEST_F(WinXPLightTheme, RefreshTakesTheToolbarAndButtonColoursOfTheTheme)
{
    CGlobalUIData& d = GetGlobalData();
    // These must be read before the look exists, since its constructor overwrites the global
    // colours. Taken later, systemBarFace would already be the theme's F4F4F4 and the checks
    // against it further down would fail.
    const COLORREF systemFace = d.colorButtonFace;
    const COLORREF systemBarFace = d.colorBarFace;
    // Also computed ahead of the look, from the global colours as the system set them. This is the
    // reference for the hot fill, bar background and menu border in the table.
    const XPLookColors before = ComputeXPLookColors(CurrentXPLookInputs(d.colorBarWindow));

    CUIWinXPVisualManager look(TRUE);
    ASSERT_TRUE(look.UsesWinXPTheme()) << "a fresh prefix has visual styles on";
    EXPECT_EQ(0, look.GetLunaColorScheme()) << "light.msstyles is not Luna";
    // The table copies its colours when it is initialised, so it has to stand after the look's
    // construction. A later change of the global data does not reach the rows.
    struct Row
    {
        const char* what;
        COLORREF got, want;
    } rows[] = {
        {"bar face: TOOLBAR fill", d.colorBarFace, RGB(0xF4, 0xF4, 0xF4)},
        {"bar text", d.colorBarText, RGB(0, 0, 0)},
        {"bar light", d.colorBarLight, RGB(0xFF, 0xFF, 0xFF)},
        {"bar highlight", d.colorBarHighlight, RGB(0xFF, 0xFF, 0xFF)},
        {"bar shadow", d.colorBarShadow, RGB(0xBD, 0xBD, 0xBD)},
        {"bar dark shadow", d.colorBarDarkShadow, RGB(0x9E, 0x9E, 0x9E)},
        {"button text", d.colorButtonText, RGB(0, 0, 0)},
        {"button light", d.colorButtonLight, RGB(0xFF, 0xFF, 0xFF)},
        {"button highlight", d.colorButtonHighlight, RGB(0xFF, 0xFF, 0xFF)},
        {"button shadow", d.colorButtonShadow, RGB(0xBD, 0xBD, 0xBD)},
        {"button dark shadow", d.colorButtonDarkShadow, RGB(0x9E, 0x9E, 0x9E)},
        {"button face: BUTTON has no fill, the system's stays", d.colorButtonFace, systemFace},
        // The look's own colours come from the global colours as they were
        // before the theme's were written.
        {"hot fill", look.m_clrHot, before.hot},
        {"bar background", look.m_clrBarBack, before.barBack},
        {"menu border", look.m_clrMenuBorder, before.menuBorder},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Rgb(r.want), Rgb(r.got)) << r.what;
    // If the system's own bar face were F4F4F4, the first row of the table would pass without the
    // theme having written anything. This rules that out.
    EXPECT_NE(Rgb(systemBarFace), Rgb(RGB(0xF4, 0xF4, 0xF4))) << "the check above would prove nothing";

    // A colour change re-reads the system colours and the theme's again.
    d.RefreshSystemColors();
    // In between the two refreshes the global data holds plain system colours again; the theme's
    // return with the look's RefreshColors. The order matters, as refreshing the system colours
    // last would wipe out the theme's.
    EXPECT_EQ(Rgb(systemBarFace), Rgb(d.colorBarFace));
    look.RefreshColors();
    EXPECT_EQ(Rgb(RGB(0xF4, 0xF4, 0xF4)), Rgb(d.colorBarFace));
    // The look derives this from the global colours it finds on entry. It equals the first value
    // because the system colours had been put back before RefreshColors ran.
    EXPECT_EQ(Rgb(before.barBack), Rgb(look.m_clrBarBack));
}

TEST_F(WinXPLightTheme, ControlBorderIsTheComboBoxBorderColour)
{
    CWinApp app("OrvaneWinXPBorder");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    // The colours are read back from the window itself with GetPixel, so it has to be visible and
    // uncovered: a topmost popup without a frame of its own, 60 by 40 pixels. A border found in it
    // can then only come from PaintControlBorder.
    HWND hwnd = ::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 60, 40, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    ::UpdateWindow(hwnd);
    CUIWinXPVisualManager look(TRUE);
    CWnd wnd;
    wnd.Attach(hwnd);
    look.PaintControlBorder(&wnd);
    HDC hdc = ::GetWindowDC(hwnd);
    // Window coordinates of a 60 pixel wide window run from 0 to 59. Column 0 and column 59 lie on
    // the frame, while (30, 20) is the middle and must have kept another colour.
    const COLORREF corner = ::GetPixel(hdc, 0, 0), side = ::GetPixel(hdc, 59, 20), inside = ::GetPixel(hdc, 30, 20);
    ::ReleaseDC(hwnd, hdc);
    // Detached before the handle is destroyed, so that the wrapper no longer refers to the window
    // when it goes out of scope.
    wnd.Detach();
    ::DestroyWindow(hwnd);
    EXPECT_EQ(Rgb(RGB(0xAE, 0xAE, 0xAE)), Rgb(corner)) << "COMBOBOX part 5 border colour";
    EXPECT_EQ(Rgb(RGB(0xAE, 0xAE, 0xAE)), Rgb(side));
    EXPECT_NE(Rgb(RGB(0xAE, 0xAE, 0xAE)), Rgb(inside)) << "a one-pixel frame only";
}

TEST_F(WinXPLightTheme, ThemedPartsDrawOverTheirRectangle)
{
    // The shared small parts with the real theme: each draws something and
    // answers TRUE.
    CUIWinXPVisualManager look(TRUE);
    struct Case
    {
        const char* what;
        std::function<BOOL(CDC*, CRect)> paint;
    } cases[] = {
        {"size grip", [&](CDC* dc, CRect r) { return themedparts::PaintSizeGrip(look, dc, r); }},
        {"header item", [&](CDC* dc, CRect r) { return themedparts::PaintHeaderItemBorder(look, dc, r, FALSE, TRUE); }},
        {"expand box", [&](CDC* dc, CRect r) { return themedparts::PaintExpandBox(look, dc, r, TRUE); }},
    };
    // The rectangle (5, 5, 35, 25) leaves a margin of five pixels on the 40 by 30 surface. A TRUE
    // answer alone would not show that anything was painted, so the pixels are counted too, and
    // the corner at (0, 0) has to stay as it was.
    for (const Case& c : cases) {
        Surface s(40, 30, kBackground);
        EXPECT_TRUE(c.paint(s.dc(), CRect(5, 5, 35, 25))) << c.what;
        int changed = 0;
        for (COLORREF p : s.All())
            changed += p != kBackground;
        EXPECT_GT(changed, 0) << c.what;
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(0, 0))) << c.what << ": nothing outside";
    }
}

// Every themed part the look asks for exists in Wine's theme: each one
// changes the pixels of its rectangle. With ORVANE_SHOTS set to a folder
// the strip is also written there as winxp-parts.bmp for a look by eye.
TEST_F(WinXPLightTheme, WinesThemeHasEveryPartTheLookAsksFor)
{
    CUIWinXPVisualManager look(TRUE);
    // The flag is static and so outlives the look. It is switched back to FALSE after the cells
    // are painted, or a later test in this process would start with themed tabs.
    CUIWinXPVisualManager::m_themedTabs = TRUE;
    CFakeTabWnd tabs;
    tabs.InsertTabEntry(nullptr, "", 0, -1, FALSE);
    tabs.InsertTabEntry(nullptr, "", 1, -1, FALSE);
    tabs.area = CRect(0, 0, 120, 24);
    CUIToolBar toolbar;
    CUIStatusBar status;
    auto button = [](UINT style) {
        auto b = std::make_shared<CUIToolbarButton>(100, 0, "Cut");
        b->m_nStyle = style;
        return b;
    };
    // The button state sits in the upper word of the style: 0x10000 is checked, 0x20000 pressed
    // and 0x40000 disabled. The state argument of PaintButtonInterior is separate from it, and the
    // look combines both to choose the theme state.
    auto plain = button(0), pressed = button(0x20000), checked = button(0x10000), disabled = button(0x40000);
    CUIPaneCaptionButton pin(UIHT_PIN, FALSE), close(UIHT_CLOSE, FALSE);
    pin.hot = TRUE;
    struct Cell
    {
        const char* what;
        std::function<void(CDC*, CRect)> paint;
    } cells[] = {
        {"toolbar background", [&](CDC* dc, CRect r) { look.PaintBarBackground(dc, &toolbar, r, r); }},
        {"hot button", [&](CDC* dc, CRect r) { look.PaintButtonInterior(dc, plain.get(), r, 2); }},
        {"pressed button", [&](CDC* dc, CRect r) { look.PaintButtonInterior(dc, pressed.get(), r, 2); }},
        {"checked button", [&](CDC* dc, CRect r) { look.PaintButtonInterior(dc, checked.get(), r, 1); }},
        {"checked hot button", [&](CDC* dc, CRect r) { look.PaintButtonInterior(dc, checked.get(), r, 2); }},
        {"separator", [&](CDC* dc, CRect r) { look.PaintSeparator(dc, &toolbar, r, TRUE); }},
        {"gripper", [&](CDC* dc, CRect r) { look.PaintBarGripper(dc, r, TRUE, &toolbar); }},
        {"hot caption button",
         [&](CDC* dc, CRect r) {
             // A caption button is painted at its own position and takes no rectangle, so it is
             // moved to the top left corner of its cell first. Without this it would be drawn over
             // another cell and its own would count as empty.
             pin.position = r.TopLeft();
             look.PaintCaptionButton(dc, &pin, FALSE, 0, 0, FALSE);
         }},
        {"close caption button",
         [&](CDC* dc, CRect r) {
             close.position = r.TopLeft();
             look.PaintCaptionButton(dc, &close, FALSE, 0, 0, FALSE);
         }},
        {"MDI close button", [&](CDC* dc, CRect r) { look.PaintMdiChildButton(dc, r, SC_CLOSE, 0, TRUE); }},
        {"MDI minimise button", [&](CDC* dc, CRect r) { look.PaintMdiChildButton(dc, r, SC_MINIMIZE, 0, FALSE); }},
        {"status bar", [&](CDC* dc, CRect r) { look.PaintBarBackground(dc, &status, r, r); }},
        {"status pane",
         [&](CDC* dc, CRect r) {
             look.PaintBarBackground(dc, &status, r, r);
             look.PaintStatusPaneBorder(dc, &status, r, 0, 0);
         }},
        {"size grip", [&](CDC* dc, CRect r) { look.PaintStatusBarSizeGrip(dc, &status, r); }},
        {"combo drop button", [&](CDC* dc, CRect r) { look.PaintComboDropButton(dc, r, FALSE, FALSE, TRUE, nullptr); }},
        {"header item", [&](CDC* dc, CRect r) { look.PaintHeaderItemBorder(nullptr, dc, r, FALSE, TRUE); }},
        {"expand box",
         [&](CDC* dc, CRect r) {
             // Small glyphs get a rectangle of their own inside the cell: 9 by 9 pixels here, 13
             // by 13 for the check box below.
             look.PaintExpandBox(dc, CRect(r.left + 8, r.top + 6, r.left + 17, r.top + 15), TRUE, 0);
         }},
        {"check box",
         [&](CDC* dc, CRect r) {
             look.PaintCheckBox(dc, CRect(r.left + 6, r.top + 4, r.left + 19, r.top + 17), FALSE, TRUE, FALSE);
         }},
        {"spin",
         [&](CDC* dc, CRect r) {
             look.PaintSpinButtons(dc, CRect(r.left + 8, r.top, r.left + 24, r.bottom), 4, FALSE, nullptr);
         }},
        {"calculator key", [&](CDC* dc, CRect r) { look.PaintCalculatorButton(dc, r, nullptr, 2, FALSE, FALSE); }},
        {"tab strip at the top",
         [&](CDC* dc, CRect r) {
             // Location 1 puts the tabs at the top and 0 at the bottom. The same fake tab window
             // serves both cells, so each one sets the location before it paints.
             tabs.SetLocation(1);
             look.PaintTabAreaBackground(dc, r, &tabs);
             look.PaintTab(dc, CRect(r.left + 2, r.top + 2, r.left + 30, r.bottom), 0, TRUE, &tabs);
         }},
        {"tab strip at the bottom",
         [&](CDC* dc, CRect r) {
             tabs.SetLocation(0);
             look.PaintTabAreaBackground(dc, r, &tabs);
             look.PaintTab(dc, CRect(r.left + 2, r.top, r.left + 30, r.bottom - 2), 0, TRUE, &tabs);
         }},
    };
    const int cellW = 40, cellH = 24, columns = 6;
    const int count = (int)(sizeof(cells) / sizeof(cells[0]));
    const COLORREF magenta = RGB(255, 0, 255);
    // The row count is rounded up: 22 cells in 6 columns need (22 + 5) / 6 = 4 rows, which makes
    // the strip 264 by 112 pixels. Magenta plays the part kBackground has elsewhere: a pixel still
    // magenta was not painted.
    Surface s(columns * (cellW + 4), ((count + columns - 1) / columns) * (cellH + 4), magenta);
    for (int i = 0; i < count; i++) {
        // Cells are placed row by row with a gap of four pixels. Cell 8, for example, is in column
        // 2 of row 1 and starts at (88, 28).
        const CRect r(CPoint((i % columns) * (cellW + 4), (i / columns) * (cellH + 4)), CSize(cellW, cellH));
        cells[i].paint(s.dc(), r);
        int changed = 0;
        // Looks only at the pixels of this cell, so painting that strays into a neighbour does not
        // make up for an empty cell here.
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                changed += s.At(x, y) != magenta;
        EXPECT_GT(changed, 0) << cells[i].what << ": the theme drew nothing";
    }
    CUIWinXPVisualManager::m_themedTabs = FALSE;
    char folder[MAX_PATH] = "";
    // GetEnvironmentVariableA answers 0 when the variable is not set, and then no picture is
    // written. The result of SaveSurface is not checked: a picture that could not be written does
    // not fail the test.
    if (::GetEnvironmentVariableA("ORVANE_SHOTS", folder, sizeof(folder)) > 0)
        SaveSurface(s, std::string(folder) + "/winxp-parts.bmp");
}

// Paints one selected tab twice into the same rectangle, once for each location, and compares row
// y of the bottom tab with the row at the same distance from the other edge of the top tab.
TEST_F(WinXPLightTheme, BottomTabIsTheTopTabUpsideDown)
{
    CUIWinXPVisualManager look(TRUE);
    CUIWinXPVisualManager::m_themedTabs = TRUE;
    CFakeTabWnd tabs;
    tabs.InsertTabEntry(nullptr, "", 0, -1, FALSE);
    tabs.area = CRect(0, 0, 60, 24);
    Surface top(60, 30, kBackground), bottom(60, 30, kBackground);
    tabs.SetLocation(1);
    look.PaintTab(top.dc(), CRect(2, 2, 40, 22), 0, TRUE, &tabs);
    tabs.SetLocation(0);
    look.PaintTab(bottom.dc(), CRect(2, 2, 40, 22), 0, TRUE, &tabs);
    CUIWinXPVisualManager::m_themedTabs = FALSE;
    int differ = 0, asymmetric = 0;
    for (int y = 2; y < 22; y++)
        for (int x = 2; x < 41; x++) {
            differ += bottom.At(x, y) != top.At(x, 2 + 21 - y);
            asymmetric += top.At(x, y) != top.At(x, 2 + 21 - y);
        }
    EXPECT_EQ(0, differ);
    EXPECT_GT(asymmetric, 0) << "the theme's tab is not symmetric, so the check above means something";
}

// ---- Part and state choice, recorded by the fake ----

class WinXPFake : public looktest::TrueColorTest
{
protected:
    // The fake has to be in place before the first look is constructed, because a look reads the
    // theme's classes and colours while it is being built. The scope is therefore made here, and
    // the look only when a test first calls Look().
    void SetUp() override
    {
        TrueColorTest::SetUp();
        CUIVisualManager::SelectLook(nullptr);
        scope.reset(new themefake::Scope(fake));
    }
    // The look goes first, while the fake it was built on is still installed; the scope that holds
    // the fake in place follows. The static tab flag is cleared here as well, so tests of this
    // fixture may set it and leave it.
    void TearDown() override
    {
        look.reset();
        scope.reset();
        CUIWinXPVisualManager::m_themedTabs = FALSE;
        CUIVisualManager::SelectLook(nullptr);
        TrueColorTest::TearDown();
    }
    // Created on first use and kept until reset, so a test can first tell the fake which colours
    // it answers and which classes it refuses. A change to closedClasses after that call takes
    // effect with RefreshColors or with a new look.
    CUIWinXPVisualManager& Look()
    {
        if (!look)
            look.reset(new CUIWinXPVisualManager(TRUE));
        return *look;
    }
    // The one theme call the last painting made.
    ::testing::AssertionResult OneDraw(const char* cls, int part, int state, const CRect* rect = nullptr)
    {
        if (fake.draws.size() != 1)
            return ::testing::AssertionFailure() << fake.draws.size() << " theme calls";
        const DrawCall& d = fake.draws[0];
        if (d.cls != cls || d.part != part || d.state != state)
            return ::testing::AssertionFailure() << d.cls << " part " << d.part << " state " << d.state;
        if (rect && !(CRect(d.rect) == *rect))
            return ::testing::AssertionFailure()
                   << "rect " << d.rect.left << "," << d.rect.top << "," << d.rect.right << "," << d.rect.bottom;
        return ::testing::AssertionSuccess();
    }
    themefake::Fake fake;
    std::unique_ptr<themefake::Scope> scope;
    std::unique_ptr<CUIWinXPVisualManager> look;
};

// Covers two kinds of missing answer: a class that opens but lacks most colours, and a class that
// does not open at all. In both the global colour has to stay what the system made it.
TEST_F(WinXPFake, RefreshWritesOnlyTheColoursTheThemeAnswers)
{
    // A theme whose toolbar has a fill and nothing else, and whose failing
    // calls scribble on their destination.
    CGlobalUIData& d = GetGlobalData();
    const COLORREF face = d.colorBarFace, text = d.colorBarText, shadow = d.colorBarShadow;
    const COLORREF buttonFace = d.colorButtonFace, buttonShadow = d.colorButtonShadow;
    fake.SetColor("TOOLBAR", TP_BUTTON, 0, TMT_FILLCOLOR, RGB(11, 22, 33));
    fake.SetColor("BUTTON", BP_PUSHBUTTON, 0, TMT_EDGESHADOWCOLOR, RGB(44, 55, 66));
    // A failing colour query writes this value to its destination. A look that handed the global
    // colour itself to the query and ignored the result would end up with ABCDEF there, which the
    // comparisons below would show.
    fake.failureScribble = RGB(0xAB, 0xCD, 0xEF);
    // Constructing the look is the step under test: it asks the fake for the colours and writes
    // the ones it gets into the global data.
    Look();
    EXPECT_EQ(Rgb(RGB(11, 22, 33)), Rgb(d.colorBarFace));
    EXPECT_EQ(Rgb(text), Rgb(d.colorBarText)) << "a failed call leaves the colour as it was";
    EXPECT_EQ(Rgb(shadow), Rgb(d.colorBarShadow));
    EXPECT_EQ(Rgb(RGB(44, 55, 66)), Rgb(d.colorButtonShadow));
    EXPECT_EQ(Rgb(buttonFace), Rgb(d.colorButtonFace));

    // Without the toolbar and button classes both sets stay the system's.
    look.reset();
    d.RefreshSystemColors();
    fake.closedClasses = {"TOOLBAR", "BUTTON"};
    Look();
    EXPECT_EQ(Rgb(face), Rgb(d.colorBarFace));
    EXPECT_EQ(Rgb(buttonShadow), Rgb(d.colorButtonShadow));
}

// One missing class switches several answers at once: with WINDOW refused, the look no longer
// counts as themed, raises its hot images and asks for no extra space around caption buttons.
TEST_F(WinXPFake, ShadowedHotImagesOnlyWithoutTheWindowClass)
{
    EXPECT_FALSE(Look().m_raisedHotImages);
    EXPECT_TRUE(Look().UsesWinXPTheme());
    EXPECT_EQ(CSize(2, 2), Look().GetCaptionButtonExtraSize());
    EXPECT_EQ(CSize(2, 2), Look().GetButtonExtraSize());
    EXPECT_FALSE(Look().OverlapsSubMenus());
    EXPECT_TRUE(Look().m_tasksPaneAfterMetrics);
    const int metrics[9] = {12, 12, 15, 25, 13, 7, 12, 5, 4};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(metrics[i], Look().m_tasksPaneMetrics[i]) << "metric " << i;
    // Refusing a class does nothing to a look that already exists. RefreshColors makes it open its
    // classes again, and only then do the answers change.
    fake.closedClasses = {"WINDOW"};
    Look().RefreshColors();
    EXPECT_TRUE(Look().m_raisedHotImages);
    EXPECT_FALSE(Look().UsesWinXPTheme());
    EXPECT_EQ(CSize(0, 0), Look().GetCaptionButtonExtraSize());
}

// The theme state depends on the style bits and on the state the toolbar passes. Disabled comes
// before everything else, and pressed needs the highlight as well: style 0x20000 gives TS_PRESSED
// with state 2 but TS_NORMAL with state 1.
TEST_F(WinXPFake, ToolbarButtonStates)
{
    const UINT checked = 0x10000, pressed = 0x20000, disabled = 0x40000;
    struct Case
    {
        const char* what;
        UINT style;
        int state;  // as the toolbar passes it: 0 normal, 1 pressed or checked, 2 highlighted
        int want;
    } cases[] = {
        {"at rest", 0, 0, TS_NORMAL},
        {"hot", 0, 2, TS_HOT},
        {"pressed under the mouse", pressed, 2, TS_PRESSED},
        {"pressed, mouse gone", pressed, 1, TS_NORMAL},
        {"checked", checked, 1, TS_CHECKED},
        {"checked and hot", checked, 2, TS_HOTCHECKED},
        {"disabled and hot", disabled, 2, TS_DISABLED},
        {"disabled and checked", disabled | checked, 1, TS_DISABLED},
    };
    Surface s(30, 30, kBackground);
    const CRect rect(2, 3, 26, 25);
    for (const Case& c : cases) {
        CUIToolbarButton button(100, 0, "Cut");
        button.m_nStyle = c.style;
        fake.draws.clear();
        // Both calls run between clearing the record and checking it. One recorded draw in total
        // means that the interior made it and the border call added none, or the reverse; in
        // either case the button is not drawn twice.
        Look().PaintButtonInterior(s.dc(), &button, rect, c.state);
        Look().PaintToolbarButtonBorder(s.dc(), &button, rect, c.state);
        EXPECT_TRUE(OneDraw("TOOLBAR", TP_BUTTON, c.want, &rect)) << c.what << " (the border is the theme's)";
    }
    // The fake records here without painting, so any changed pixel would be the look's own work.
    // ASSERT stops at the first one; with EXPECT a look that filled the surface could report
    // hundreds of failures.
    for (COLORREF p : s.All())
        ASSERT_EQ(Rgb(kBackground), Rgb(p)) << "the look itself draws nothing over the theme";

    // Items of a popup menu are drawn only pressed or highlighted.
    struct MenuCase
    {
        int state;
        size_t draws;
    } menuCases[] = {{0, 0}, {1, 1}, {2, 1}};
    // A menu item at rest must make no theme call, so that the menu's background shows. States 1
    // and 2 make one call each.
    for (const MenuCase& c : menuCases) {
        CUIToolbarMenuButton item(200, nullptr, -1, "Open");
        item.m_menuMode = TRUE;
        fake.draws.clear();
        Look().PaintButtonInterior(s.dc(), &item, rect, c.state);
        EXPECT_EQ(c.draws, fake.draws.size()) << "menu item in state " << c.state;
    }
}

TEST_F(WinXPFake, CaptionButtonsAndTheCloseButtonOfTheWindowClass)
{
    const CSize glyph = CMenuGlyphs::GetSize();
    const int margin = CUIPaneCaptionButton::s_buttonMargin;
    // With the window class the caption buttons are 2 pixels larger.
    const CRect at(CPoint(10, 4), CSize(glyph.cx + 2 * margin + 2, glyph.cy + 2 * margin + 2));
    CRect inner = at;
    // The WINDOW class's close button is drawn one pixel inside the button on each side, whereas
    // the TOOLBAR part fills it entirely. This is why the table has two rectangles to point to.
    inner.DeflateRect(1, 1);
    struct Case
    {
        const char* what;
        int hitCode;
        BOOL pressed, hot, pushed, disabled;
        int glyph;
        const char* cls;
        int part, state;
        const CRect* rect;
    } cases[] = {
        {"pin at rest", UIHT_PIN, FALSE, FALSE, FALSE, FALSE, -1, "TOOLBAR", TP_BUTTON, TS_NORMAL, &at},
        {"pin hot", UIHT_PIN, FALSE, TRUE, FALSE, FALSE, -1, "TOOLBAR", TP_BUTTON, TS_HOT, &at},
        {"pin pressed under the mouse", UIHT_PIN, TRUE, TRUE, FALSE, FALSE, -1, "TOOLBAR", TP_BUTTON, TS_PRESSED, &at},
        {"pin pressed, mouse gone", UIHT_PIN, TRUE, FALSE, FALSE, FALSE, -1, "TOOLBAR", TP_BUTTON, TS_NORMAL, &at},
        {"menu button with its menu open", UIHT_MENU, FALSE, FALSE, TRUE, FALSE, -1, "TOOLBAR", TP_BUTTON, TS_HOT, &at},
        {"disabled", UIHT_PIN, TRUE, TRUE, FALSE, TRUE, -1, "TOOLBAR", TP_BUTTON, TS_DISABLED, &at},
        {"close", UIHT_CLOSE, FALSE, FALSE, FALSE, FALSE, -1, "WINDOW", WP_SMALLCLOSEBUTTON, TS_NORMAL, &inner},
        {"close hot", UIHT_CLOSE, FALSE, TRUE, FALSE, FALSE, -1, "WINDOW", WP_SMALLCLOSEBUTTON, TS_HOT, &inner},
        {"frame close pressed", UIHT_CLOSE_FRAME, TRUE, TRUE, FALSE, FALSE, -1, "WINDOW", WP_SMALLCLOSEBUTTON,
         TS_PRESSED, &inner},
        {"close with a glyph of its own", UIHT_CLOSE, FALSE, TRUE, FALSE, FALSE, CMenuGlyphs::Close, "TOOLBAR",
         TP_BUTTON, TS_HOT, &at},
    };
    for (const Case& c : cases) {
        CUIPaneCaptionButton button(c.hitCode, FALSE);
        button.position = CPoint(10, 4);
        button.pressed = c.pressed;
        button.hot = c.hot;
        button.pushed = c.pushed;
        Surface s(40, 30, kBackground);
        fake.draws.clear();
        Look().PaintCaptionButton(s.dc(), &button, TRUE, 0, 0, c.disabled, c.glyph);
        EXPECT_TRUE(OneDraw(c.cls, c.part, c.state, c.rect)) << c.what;
        // The toolbar-part buttons get their glyph on top.
        int glyphPixels = 0;
        for (COLORREF p : s.All())
            glyphPixels += p != kBackground;
        // The fake draws no pixels, so whatever changed is the glyph. TOOLBAR buttons must have
        // one, and the WINDOW close button must not, because its theme part already contains the
        // cross and a second one would lie on top.
        EXPECT_EQ(std::string(c.cls) == "TOOLBAR", glyphPixels > 0) << c.what;
    }

    // Without the window class the close button is a toolbar button too.
    fake.closedClasses = {"WINDOW"};
    Look().RefreshColors();
    CUIPaneCaptionButton close(UIHT_CLOSE, FALSE);
    close.position = CPoint(10, 4);
    Surface s(40, 30, kBackground);
    fake.draws.clear();
    Look().PaintCaptionButton(s.dc(), &close, TRUE, 0, 0, FALSE);
    // Without the WINDOW class the extra size is zero, so the button is 2 pixels smaller in both
    // directions than in the table above.
    const CRect plain(CPoint(10, 4), CSize(glyph.cx + 2 * margin, glyph.cy + 2 * margin));
    EXPECT_TRUE(OneDraw("TOOLBAR", TP_BUTTON, TS_NORMAL, &plain));
}

TEST_F(WinXPFake, PartsOfTheOtherOperations)
{
    const CRect r(4, 5, 44, 25);
    // The same 40 by 20 rectangle goes into all the operations, but some draw larger. The outlook
    // button grows by one pixel to (3, 4, 45, 26) and the split button divider by two to (2, 3,
    // 46, 27).
    CRect grown = r;
    grown.InflateRect(1, 1);
    CRect divider = r;
    divider.InflateRect(2, 2);
    // The middle of rows 5 to 25 is 15, so the upper half is (4, 5, 44, 14). The lower half starts
    // one row further down, at 15, which leaves row 14 free between the two.
    CRect upper(r.left, r.top, r.right, (r.top + r.bottom) / 2 - 1);
    struct Case
    {
        const char* what;
        std::function<void(CUIWinXPVisualManager&, CDC*)> paint;
        const char* cls;
        int part, state;
        const CRect* rect;
    } cases[] = {
        {"separator of a horizontal bar",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintSeparator(dc, nullptr, r, TRUE); }, "TOOLBAR", TP_SEPARATOR, 0,
         &r},
        {"separator of a vertical bar",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintSeparator(dc, nullptr, r, FALSE); }, "TOOLBAR",
         TP_SEPARATORVERT, 0, &r},
        {"gripper of a horizontal toolbar",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintBarGripper(dc, r, TRUE, nullptr); }, "REBAR", RP_GRIPPER, 0,
         &r},
        {"gripper of a vertical toolbar",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintBarGripper(dc, r, FALSE, nullptr); }, "REBAR", RP_GRIPPERVERT,
         0, &r},
        {"MDI minimise, hot",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintMdiChildButton(dc, r, SC_MINIMIZE, 0, TRUE); }, "WINDOW",
         WP_MDIMINBUTTON, MINBS_HOT, &r},
        {"MDI close, pressed and hot",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintMdiChildButton(dc, r, SC_CLOSE, 0x20000, TRUE); }, "WINDOW",
         WP_MDICLOSEBUTTON, MINBS_PUSHED, &r},
        {"MDI restore, disabled",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintMdiChildButton(dc, r, SC_RESTORE, 0x40000, TRUE); }, "WINDOW",
         WP_MDIRESTOREBUTTON, MINBS_DISABLED, &r},
        {"status pane", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintStatusPaneBorder(dc, nullptr, r, 0, 0); },
         "STATUS", SP_PANE, 0, &r},
        {"size grip", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintStatusBarSizeGrip(dc, nullptr, r); }, "SCROLLBAR",
         SBP_SIZEBOX, SZB_RIGHTALIGN, &r},
        {"combo button dropped",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintComboDropButton(dc, r, FALSE, TRUE, TRUE, nullptr); },
         "COMBOBOX", CP_DROPDOWNBUTTON, CBXS_PRESSED, &r},
        {"split button divider", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintMenuButtonBorder(dc, nullptr, r, 2); },
         "TOOLBAR", TP_SEPARATOR, 0, &divider},
        {"outlook button pressed",
         [&](CUIWinXPVisualManager& l, CDC* dc) {
             COLORREF text;
             l.PaintOutlookButtonFace(dc, r, TRUE, TRUE, text);
         },
         "BUTTON", BP_PUSHBUTTON, PBS_PRESSED, &grown},
        {"header item pressed",
         [&](CUIWinXPVisualManager& l, CDC* dc) {
             CRect item = r;
             l.PaintHeaderItemBorder(nullptr, dc, item, TRUE, TRUE);
         },
         "HEADER", HP_HEADERITEM, HIS_PRESSED, &r},
        {"header item hot",
         [&](CUIWinXPVisualManager& l, CDC* dc) {
             CRect item = r;
             l.PaintHeaderItemBorder(nullptr, dc, item, FALSE, TRUE);
         },
         "HEADER", HP_HEADERITEM, HIS_HOT, &r},
        {"expand box open", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintExpandBox(dc, r, TRUE, 0); }, "TREEVIEW",
         TVP_GLYPH, GLPS_OPENED, &r},
        {"expand box closed", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintExpandBox(dc, r, FALSE, 0); }, "TREEVIEW",
         TVP_GLYPH, GLPS_CLOSED, &r},
        {"calendar title", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintCalendarTitle(dc, r); }, "HEADER",
         HP_HEADERITEM, HIS_NORMAL, &r},
        {"check box checked and hot",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintCheckBox(dc, r, FALSE, TRUE, TRUE); }, "BUTTON", BP_CHECKBOX,
         CBS_CHECKEDHOT, &r},
        {"check box unchecked", [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintCheckBox(dc, r, FALSE, FALSE, FALSE); },
         "BUTTON", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, &r},
        {"calculator key pressed",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintCalculatorButton(dc, r, nullptr, 1, FALSE, FALSE); }, "BUTTON",
         BP_PUSHBUTTON, PBS_PRESSED, &r},
        {"calculator key hot",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintCalculatorButton(dc, r, nullptr, 2, FALSE, FALSE); }, "BUTTON",
         BP_PUSHBUTTON, PBS_HOT, &r},
        {"browse button at rest",
         [&](CUIWinXPVisualManager& l, CDC* dc) { l.PaintEditBrowseButton(dc, r, nullptr, 0, FALSE); }, "BUTTON",
         BP_PUSHBUTTON, PBS_NORMAL, &r},
    };
    // A fresh surface and an empty record for each operation, so the count in OneDraw belongs to
    // this operation alone.
    for (const Case& c : cases) {
        Surface s(50, 30, kBackground);
        fake.draws.clear();
        c.paint(Look(), s.dc());
        EXPECT_TRUE(OneDraw(c.cls, c.part, c.state, c.rect)) << c.what;
    }

    // Spin buttons: two halves, the upper one ending a pixel above the
    // middle, each with its own state.
    struct SpinCase
    {
        UINT bits;
        BOOL horizontal;
        int upperPart, upperState, lowerPart, lowerState;
    } spins[] = {
        {0x1, FALSE, SPNP_UP, UPS_PRESSED, SPNP_DOWN, UPS_NORMAL},
        {0x8, FALSE, SPNP_UP, UPS_NORMAL, SPNP_DOWN, UPS_HOT},
        {0x6, TRUE, SPNP_UPHORZ, UPS_HOT, SPNP_DOWNHORZ, UPS_PRESSED},
        {0x11, FALSE, SPNP_UP, UPS_DISABLED, SPNP_DOWN, UPS_DISABLED},
    };
    for (const SpinCase& c : spins) {
        Surface s(50, 30, kBackground);
        fake.draws.clear();
        Look().PaintSpinButtons(s.dc(), r, c.bits, c.horizontal, nullptr);
        ASSERT_EQ(2u, fake.draws.size()) << c.bits;
        // The order of the two calls is part of the expectation: the upper button first, the lower
        // one second.
        EXPECT_EQ(upper, CRect(fake.draws[0].rect)) << c.bits;
        EXPECT_EQ(CRect(r.left, upper.bottom + 1, r.right, r.bottom), CRect(fake.draws[1].rect)) << c.bits;
        EXPECT_EQ(c.upperPart, fake.draws[0].part) << c.bits;
        EXPECT_EQ(c.upperState, fake.draws[0].state) << c.bits;
        EXPECT_EQ(c.lowerPart, fake.draws[1].part) << c.bits;
        EXPECT_EQ(c.lowerState, fake.draws[1].state) << c.bits;
    }

    // A pane without borders and the MDI commands without a part draw
    // nothing.
    Surface s(50, 30, kBackground);
    fake.draws.clear();
    // The style 0x100 marks a pane without borders. Neither this call nor the maximise command
    // after it may leave a record, and one check covers both.
    Look().PaintStatusPaneBorder(s.dc(), nullptr, r, 0, 0x100);
    Look().PaintMdiChildButton(s.dc(), r, SC_MAXIMIZE, 0, TRUE);
    EXPECT_TRUE(fake.draws.empty());
}

TEST_F(WinXPFake, BarBackgroundsReachTheWorkAreaAndMenusKeepTheSystemColour)
{
    // The theme background is drawn as a piece of one reaching the work
    // area's right and bottom edges, clipped to the bar.
    MONITORINFO info;
    // GetMonitorInfo fails unless the size of the structure has been filled in beforehand.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromPoint(CPoint(60, 0), MONITOR_DEFAULTTONEAREST), &info));
    const CRect work = info.rcWork;
    Surface s(80, 30, kBackground);
    fake.draws.clear();
    Look().PaintBarBackground(s.dc(), nullptr, CRect(0, 0, 60, 24), CRect(0, 0, 0, 0));
    ASSERT_EQ(1u, fake.draws.size());
    EXPECT_EQ("REBAR", fake.draws[0].cls);
    // The recorded rectangle is much larger than the bar: it starts at the bar's corner and runs
    // to the work area's edges, so a background that stretches with its rectangle continues from
    // bar to bar. Without the clip checked below, the theme would paint beyond the 60 by 24 client
    // area.
    EXPECT_EQ(CRect(0, 0, work.right, work.bottom), CRect(fake.draws[0].rect));
    ASSERT_TRUE(fake.draws[0].clipped);
    EXPECT_EQ(CRect(0, 0, 60, 24), CRect(fake.draws[0].clip));
}

// A toolbar that says it sits in a dialog.
class CDialogToolBar : public CUIToolBar
{
public:
    // Being in a dialog is a property the look reads from the bar, so setting the member is enough
    // and no dialog window has to be created.
    CDialogToolBar() { inDialog = TRUE; }
};

// The look picks the theme class from the kind of bar: REBAR for toolbars and STATUS for status
// bars. Three kinds get no theme call at all and have to be painted by the look itself, which the
// pixel in the middle shows.
TEST_F(WinXPFake, BarBackgroundAndGripperByKindOfBar)
{
    CUIToolBar toolbar;
    CDialogToolBar dialogBar;
    CUIStatusBar status;
    CUICaptionBar captionBar;
    CUIPopupMenuBar popupBar;
    const CRect client(0, 0, 60, 24);
    struct Case
    {
        const char* what;
        CUIBaseControlBar* bar;
        const char* cls;  // null: no theme call
    } cases[] = {
        {"toolbar", &toolbar, "REBAR"},
        {"status bar", &status, "STATUS"},
        {"toolbar in a dialog", &dialogBar, nullptr},
        {"caption bar", &captionBar, nullptr},
        {"popup menu", &popupBar, nullptr},
    };
    for (const Case& c : cases) {
        Surface s(60, 24, kBackground);
        fake.draws.clear();
        Look().PaintBarBackground(s.dc(), c.bar, client, CRect(0, 0, 0, 0));
        if (c.cls) {
            EXPECT_TRUE(OneDraw(c.cls, 0, 0)) << c.what;
        } else {
            EXPECT_TRUE(fake.draws.empty()) << c.what;
            EXPECT_NE(Rgb(kBackground), Rgb(s.At(30, 12))) << c.what << " has a background of its own";
        }
    }
    Surface s(60, 24, kBackground);
    Look().PaintBarBackground(s.dc(), &popupBar, client, CRect(0, 0, 0, 0));
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_MENU)), Rgb(s.At(30, 12))) << "menus keep the system menu colour";
    // Column 2 would lie in the darker strip on the left if the menu had one. Finding the plain
    // menu colour there as well as in the middle shows that there is none.
    EXPECT_EQ(Rgb(::GetSysColor(COLOR_MENU)), Rgb(s.At(2, 12))) << "and have no gutter";

    // A docking pane's gripper is the other way round from a toolbar's.
    CUIDockingControlBar pane;
    struct GripperCase
    {
        CUIBaseControlBar* bar;
        BOOL horizontal;
        int part;
    } grippers[] = {
        {&toolbar, TRUE, RP_GRIPPER},
        {&toolbar, FALSE, RP_GRIPPERVERT},
        {&pane, TRUE, RP_GRIPPERVERT},
        {&pane, FALSE, RP_GRIPPER},
    };
    for (const GripperCase& c : grippers) {
        fake.draws.clear();
        Look().PaintBarGripper(s.dc(), CRect(0, 0, 8, 24), c.horizontal, c.bar);
        EXPECT_TRUE(OneDraw("REBAR", c.part, 0)) << (c.bar == &pane ? "pane" : "toolbar") << " " << c.horizontal;
    }
}

TEST_F(WinXPFake, MenusUnderAThemeKeepTheSystemMenuColours)
{
    CGlobalUIData& d = GetGlobalData();
    const COLORREF menu = ::GetSysColor(COLOR_MENU), menuText = ::GetSysColor(COLOR_MENUTEXT);
    Surface s(80, 24, kBackground);
    COLORREF text = 0;
    CUIToolbarMenuButton item(200, nullptr, -1, "Open");
    // The corner pixel is checked together with the middle because the Office XP highlight has a
    // border in another colour. Equal colours at (40, 12) and (0, 0) mean a plain fill without
    // that frame.
    Look().PaintHighlightedMenuItem(s.dc(), &item, CRect(0, 0, 80, 24), text);
    EXPECT_EQ(Rgb(d.colorHighlight), Rgb(s.At(40, 12))) << "a highlighted item in the system highlight";
    EXPECT_EQ(Rgb(d.colorHighlight), Rgb(s.At(0, 0))) << "without the Office XP frame";

    // Rarely used items: only the gutter is darkened, to 94 percent.
    const int gutter = CUIToolBar::GetMenuImageSize().cx + 2 * Look().GetMenuImageMargin();
    const COLORREF grey = RGB(200, 200, 200);
    Surface r(80, 24, grey);
    Look().PaintRarelyUsedItemsBackground(r.dc(), CRect(1, 0, 80, 24));
    // 94 percent of 200 is 188. The rectangle starts at column 1, yet column 0 is darkened too,
    // and the last dark column is gutter + 1; from gutter + 2 on the grey is unchanged. These
    // three pixels pin down both ends of the strip.
    EXPECT_EQ(Rgb(RGB(188, 188, 188)), Rgb(r.At(0, 12)));
    EXPECT_EQ(Rgb(RGB(188, 188, 188)), Rgb(r.At(gutter + 1, 12)));
    EXPECT_EQ(Rgb(grey), Rgb(r.At(gutter + 2, 12)));

    Surface c(80, 24, kBackground);
    // The function paints the row and returns the colour for its text. A selected row keeps the
    // menu colour inside and is marked by its frame alone, so the text colour does not change
    // either.
    EXPECT_EQ(Rgb(menuText), Rgb(Look().PaintCommandListItem(c.dc(), CRect(0, 0, 80, 24), TRUE)));
    EXPECT_EQ(Rgb(menu), Rgb(c.At(40, 12)));
    EXPECT_EQ(Rgb(menuText), Rgb(c.At(0, 12))) << "a selected row is framed in the menu text colour";

    // Without the window class: the Office XP menu colours.
    fake.closedClasses = {"WINDOW"};
    Look().RefreshColors();
    // The same surface is painted over, so both pixels must be replaced: the fill by the hot
    // colour and the corner by the hot border, which was not there with the theme.
    Look().PaintHighlightedMenuItem(s.dc(), &item, CRect(0, 0, 80, 24), text);
    EXPECT_EQ(Rgb(Look().m_clrHot), Rgb(s.At(40, 12)));
    EXPECT_EQ(Rgb(Look().m_clrHotBorder), Rgb(s.At(0, 0)));
}

TEST_F(WinXPFake, TasksPanePartsOfTheExplorerBarClass)
{
    CUITasksPane pane;
    CUIToolBoxEx toolBox;
    CUITasksGroup group;
    group.m_pPane = &pane;
    group.m_strName = "Tasks";
    group.m_rectCaption = CRect(0, 0, 100, 24);
    // The button is a square at the right end of the caption. With a caption 100 wide and 24 high
    // it starts at 100 - 24 = 76.
    const CRect box(76, 0, 100, 24);
    struct Case
    {
        const char* what;
        BOOL special, collapsed, hot, collapsible;
        int headPart, buttonPart, buttonState;
    } cases[] = {
        {"normal, expanded", FALSE, FALSE, FALSE, TRUE, EBP_NORMALGROUPHEAD, EBP_NORMALGROUPCOLLAPSE, 1},
        {"normal, collapsed, hot", FALSE, TRUE, TRUE, TRUE, EBP_NORMALGROUPHEAD, EBP_NORMALGROUPEXPAND, 2},
        {"special, expanded, hot", TRUE, FALSE, TRUE, TRUE, EBP_SPECIALGROUPHEAD, EBP_SPECIALGROUPCOLLAPSE, 2},
        {"special, collapsed", TRUE, TRUE, FALSE, TRUE, EBP_SPECIALGROUPHEAD, EBP_SPECIALGROUPEXPAND, 1},
        {"not collapsible", FALSE, FALSE, TRUE, FALSE, EBP_NORMALGROUPHEAD, 0, 0},
    };
    for (const Case& c : cases) {
        // The special flag picks one family of parts and the collapsed flag picks between the two
        // buttons: a collapsed group shows the expand button, an expanded one the collapse button.
        // Hot raises the button state from 1 to 2.
        group.m_bSpecial = c.special;
        group.m_bCollapsed = c.collapsed;
        Surface s(100, 30, kBackground);
        fake.draws.clear();
        Look().PaintTasksPaneGroupCaption(s.dc(), &group, c.hot, FALSE, c.collapsible);
        // A group that cannot be collapsed has no button, so the head is the one call left. This
        // has to be an ASSERT, because the lines below index the record.
        ASSERT_EQ(c.buttonPart ? 2u : 1u, fake.draws.size()) << c.what;
        EXPECT_EQ(c.headPart, fake.draws[0].part) << c.what;
        EXPECT_EQ(group.m_rectCaption, CRect(fake.draws[0].rect)) << c.what;
        if (c.buttonPart) {
            EXPECT_EQ(c.buttonPart, fake.draws[1].part) << c.what;
            EXPECT_EQ(c.buttonState, fake.draws[1].state) << c.what;
            EXPECT_EQ(box, CRect(fake.draws[1].rect)) << c.what << ": a square as high as the caption";
        }
        int text = 0;
        // With no colour set on the group, a special caption is written in the bar window colour
        // and a normal one in the system highlight. The fake paints nothing, so pixels of that
        // colour can only come from the text.
        const COLORREF want = c.special ? GetGlobalData().colorBarWindow : ::GetSysColor(COLOR_HIGHLIGHT);
        for (COLORREF p : s.All())
            text += p == want;
        EXPECT_GT(text, 0) << c.what << ": the caption text without a colour of its own";
    }

    // A caption without text draws nothing; a tool box keeps the Office XP
    // caption.
    Surface s(100, 30, kBackground);
    fake.draws.clear();
    group.m_strName = "";
    Look().PaintTasksPaneGroupCaption(s.dc(), &group, FALSE, FALSE, TRUE);
    group.m_strName = "Tools";
    group.m_pPane = &toolBox;
    Look().PaintTasksPaneGroupCaption(s.dc(), &group, FALSE, FALSE, TRUE);
    // Covers both captions painted above, the one without text and the one in a tool box, since
    // the record was not cleared in between.
    EXPECT_TRUE(fake.DrawsOf("EXPLORERBAR").empty());

    // The group body and a separator task.
    group.m_pPane = &pane;
    struct BodyCase
    {
        BOOL special;
        int part;
    } bodies[] = {{FALSE, EBP_NORMALGROUPBACKGROUND}, {TRUE, EBP_SPECIALGROUPBACKGROUND}};
    for (const BodyCase& c : bodies) {
        group.m_bSpecial = c.special;
        fake.draws.clear();
        Look().PaintTasksPaneGroupArea(s.dc(), &group, CRect(0, 24, 100, 30), FALSE, FALSE, FALSE);
        EXPECT_TRUE(OneDraw("EXPLORERBAR", c.part, 0)) << c.special;
    }
    CUITask separator;
    separator.m_pGroup = &group;
    separator.m_bSeparator = TRUE;
    separator.m_rect = CRect(4, 10, 90, 20);
    // The separator is a line one pixel high in the vertical middle of the task: between 10 and 20
    // that is row 15. The left and right edges are the task's own.
    const CRect line(4, 15, 90, 16);
    fake.draws.clear();
    Look().PaintTask(s.dc(), &separator, nullptr, FALSE, FALSE);
    // The loop above left the group special, and still the line is drawn with the normal group's
    // head part. The separator does not follow the group's kind.
    EXPECT_TRUE(OneDraw("EXPLORERBAR", EBP_NORMALGROUPHEAD, 0, &line));

    // A command task without colours of its own is in the highlight colour,
    // on one line without an ellipsis.
    CUITask task;
    task.m_pGroup = &group;
    task.m_strName = "Open a file";
    task.m_nCommandID = 100;
    task.m_rect = CRect(0, 0, 100, 20);
    Surface t(100, 20, kBackground);
    Look().PaintTask(t.dc(), &task, nullptr, FALSE, FALSE);
    // Counts pixels that are exactly the highlight colour. The background is a different one, so
    // any hit comes from the task's text.
    int ink = 0;
    for (COLORREF p : t.All())
        ink += p == ::GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(ink, 0);
}

// Two conditions have to hold together: the static flag and one of the two styles. A strip and a
// tab are painted for each case, so a themed one records two TAB calls and the others none.
TEST_F(WinXPFake, ThemedTabsOnlyForPlainAndFlatStylesWithTheFlag)
{
    struct Case
    {
        int style;
        BOOL flag;
        bool themed;
    } cases[] = {
        {UITAB_STYLE_PLAIN, TRUE, true},      {UITAB_STYLE_FLAT, TRUE, true},      {UITAB_STYLE_3D, TRUE, false},
        {UITAB_STYLE_3D_SCROLL, TRUE, false}, {UITAB_STYLE_FLAT_HOT, TRUE, false}, {UITAB_STYLE_FLAT_WIDE, TRUE, false},
        {UITAB_STYLE_PLAIN, FALSE, false},    {UITAB_STYLE_FLAT, FALSE, false},
    };
    for (const Case& c : cases) {
        CFakeTabWnd tabs;
        tabs.InsertTabEntry(nullptr, "One", 0, -1, FALSE);
        tabs.InsertTabEntry(nullptr, "Two", 1, -1, FALSE);
        tabs.area = CRect(0, 0, 100, 20);
        tabs.style = c.style;
        tabs.SetLocation(1);
        CUIWinXPVisualManager::m_themedTabs = c.flag;
        Surface s(110, 30, kBackground);
        fake.draws.clear();
        Look().PaintTabAreaBackground(s.dc(), CRect(0, 0, 100, 20), &tabs);
        Look().PaintTab(s.dc(), CRect(2, 2, 40, 20), 0, TRUE, &tabs);
        const std::vector<DrawCall> tabDraws = fake.DrawsOf("TAB");
        const std::string what = "style " + std::to_string(c.style) + (c.flag ? " with" : " without") + " the flag";
        EXPECT_EQ(c.themed ? 2u : 0u, tabDraws.size()) << what;
    }

    // Without the TAB class nothing is themed, whatever the flag.
    fake.closedClasses = {"TAB"};
    // The refresh makes the look notice that TAB is refused. The flag is then set and the fake tab
    // window is left with its default style; the missing class outweighs the flag, and the look
    // stops asking for hot tracking.
    Look().RefreshColors();
    CUIWinXPVisualManager::m_themedTabs = TRUE;
    CFakeTabWnd tabs;
    tabs.InsertTabEntry(nullptr, "One", 0, -1, FALSE);
    Surface s(110, 30, kBackground);
    fake.draws.clear();
    Look().PaintTab(s.dc(), CRect(2, 2, 40, 20), 0, TRUE, &tabs);
    EXPECT_TRUE(fake.DrawsOf("TAB").empty());
    EXPECT_FALSE(Look().ForcesTabHotTracking());
}

TEST_F(WinXPFake, TabStatesRectanglesAndLabelColour)
{
    CUIWinXPVisualManager::m_themedTabs = TRUE;
    CFakeTabWnd tabs;
    for (const char* label : {"WWW", "WWW", "WWW"})
        tabs.InsertTabEntry(nullptr, label, tabs.TabCount(), -1, FALSE);
    tabs.area = CRect(0, 0, 150, 24);
    // Hot is a property of the tab window and not an argument of PaintTab, so tab 1 is chosen once
    // for the whole table. The inactive tab 2 beside it shows the normal state.
    tabs.SetHot(1);
    struct Case
    {
        int location, index;
        BOOL active;
        int state;
        CRect drawn;
    } cases[] = {
        // One more pixel on the right; an inactive tab at the top one less
        // at the bottom.
        {1, 0, TRUE, TIS_SELECTED, CRect(2, 2, 41, 22)}, {1, 1, FALSE, TIS_HOT, CRect(2, 2, 41, 21)},
        {1, 2, FALSE, TIS_NORMAL, CRect(2, 2, 41, 21)},  {0, 2, FALSE, TIS_NORMAL, CRect(2, 2, 41, 22)},
        {0, 0, TRUE, TIS_SELECTED, CRect(2, 2, 41, 22)},
    };
    for (const Case& c : cases) {
        tabs.SetLocation(c.location);
        Surface s(60, 30, kBackground);
        fake.draws.clear();
        Look().PaintTab(s.dc(), CRect(2, 2, 40, 22), c.index, c.active, &tabs);
        EXPECT_TRUE(OneDraw("TAB", TABP_TABITEM, c.state, &c.drawn)) << "location " << c.location << " tab " << c.index;
        int label = 0;
        for (COLORREF p : s.All())
            label += p == GetGlobalData().colorWindowText;
        EXPECT_GT(label, 0) << "without a theme text colour the label is in window text";
    }

    // The theme's text colour of that state, when it has one.
    fake.SetColor("TAB", TABP_TABITEM, TIS_HOT, TMT_TEXTCOLOR, RGB(200, 0, 100));
    tabs.SetLocation(1);
    Surface s(60, 30, kBackground);
    Look().PaintTab(s.dc(), CRect(2, 2, 40, 22), 1, FALSE, &tabs);
    int label = 0;
    for (COLORREF p : s.All())
        label += p == RGB(200, 0, 100);
    EXPECT_GT(label, 0);
}

TEST_F(WinXPFake, BottomTabsAreTopTabsMirrored)
{
    // The fake paints its rectangle with a red top row: at the bottom the
    // row has to end up at the bottom.
    fake.paints = true;
    CUIWinXPVisualManager::m_themedTabs = TRUE;
    CFakeTabWnd tabs;
    tabs.InsertTabEntry(nullptr, "", 0, -1, FALSE);
    tabs.area = CRect(0, 0, 100, 20);
    const COLORREF red = fake.paintTop, fill = fake.paintFill;
    struct Case
    {
        int location;
        // The tab fills rows 2 to 21. At the top the red row is the first one, 2, with the fill at
        // 20; mirrored at the bottom, red moves to the last row, 21, and the fill appears at 2.
        int redRow, fillRow;
    } cases[] = {{1, 2, 20}, {0, 21, 2}};
    for (const Case& c : cases) {
        tabs.SetLocation(c.location);
        Surface s(60, 30, kBackground);
        Look().PaintTab(s.dc(), CRect(2, 2, 40, 22), 0, TRUE, &tabs);
        EXPECT_EQ(Rgb(red), Rgb(s.At(30, c.redRow))) << "location " << c.location;
        EXPECT_EQ(Rgb(fill), Rgb(s.At(30, c.fillRow))) << "location " << c.location;
    }

    // The strip: at the top two pixels taller, at the bottom one pixel
    // higher and upside down, on screen or through an off-screen copy.
    struct AreaCase
    {
        int location;
        BOOL offscreen;
        CRect drawn;
        int redRow;
    } areas[] = {
        {1, TRUE, CRect(0, 4, 50, 16), 4},
        {0, FALSE, CRect(0, 3, 50, 14), 13},
        {0, TRUE, CRect(0, 3, 50, 14), 13},
    };
    // The double buffer switch is static and shared by the toolbars, so its value is saved here
    // and put back after the loop.
    const BOOL doubleBuffer = CUIToolBar::s_doubleBuffer;
    for (const AreaCase& c : areas) {
        tabs.SetLocation(c.location);
        CUIToolBar::s_doubleBuffer = c.offscreen;
        Surface s(60, 30, kBackground);
        fake.draws.clear();
        Look().PaintTabAreaBackground(s.dc(), CRect(0, 4, 50, 14), &tabs);
        ASSERT_EQ(1u, fake.draws.size());
        EXPECT_EQ(TABP_PANE, fake.draws[0].part);
        EXPECT_EQ(c.drawn, CRect(fake.draws[0].rect)) << "location " << c.location;
        EXPECT_EQ(Rgb(red), Rgb(s.At(25, c.redRow))) << "location " << c.location << " offscreen " << c.offscreen;
        // The row opposite the red one: 4 + 16 - 1 - 4 = 15 at the top, and 3 + 14 - 1 - 13 = 3 at
        // the bottom. Fill there shows that the strip was flipped and not just shifted.
        EXPECT_EQ(Rgb(fill), Rgb(s.At(25, c.drawn.top + c.drawn.bottom - 1 - c.redRow)));
        EXPECT_EQ(Rgb(kBackground), Rgb(s.At(55, 8))) << "nothing beside the strip";
    }
    CUIToolBar::s_doubleBuffer = doubleBuffer;
}

// Push buttons read their window: the look draws the parent's background,
// then the theme's button.
class WinXPPushButtons : public WinXPFake
{
protected:
    CWinApp app{"OrvaneWinXPButtons"};
    void SetUp() override
    {
        WinXPFake::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        // The window class erases with this brush, so the parent's background has a colour nothing
        // else here uses. Finding it on the button's surface proves that the parent was asked to
        // paint.
        wc.hbrBackground = parentBrush;
        wc.lpszClassName = "OrvaneWinXPParent";
        ::RegisterClassA(&wc);
        host = ::CreateWindowExA(0, "OrvaneWinXPParent", "host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 120, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, host);
    }
    // The host window is destroyed before its class is unregistered, because UnregisterClass fails
    // while a window of the class still exists.
    void TearDown() override
    {
        ::DestroyWindow(host);
        ::UnregisterClassA("OrvaneWinXPParent", ::GetModuleHandleA(nullptr));
        ::DeleteObject(parentBrush);
        WinXPFake::TearDown();
    }
    const COLORREF parentColor = RGB(0, 160, 90);
    // Initialised with the member, so the brush exists before SetUp hands it to the window class.
    // Its colour has to agree with parentColor above, which the tests compare with.
    HBRUSH parentBrush = ::CreateSolidBrush(RGB(0, 160, 90));
    HWND host = nullptr;
};

TEST_F(WinXPPushButtons, ParentBackgroundFirstThenTheButtonState)
{
    struct Case
    {
        const char* what;
        bool enabled, checked;
        BOOL pushed, hot;
        int state;
    } cases[] = {
        {"disabled", false, false, FALSE, TRUE, PBS_DISABLED},
        {"pushed while hot", true, false, TRUE, TRUE, PBS_PRESSED},
        {"checked", true, true, FALSE, FALSE, PBS_PRESSED},
        {"hot", true, false, FALSE, TRUE, PBS_HOT},
        {"plain", true, false, FALSE, FALSE, PBS_NORMAL},
    };
    for (const Case& c : cases) {
        // An automatic check box with the push-like style looks like a push button but can hold a
        // check mark. The checked case needs that: it sets the state with BM_SETCHECK and the look
        // reads it back from the window.
        HWND hwnd = ::CreateWindowExA(0, "BUTTON", "B", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 10,
                                      60, 24, host, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        ::EnableWindow(hwnd, c.enabled);
        ::SendMessageA(hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        ::SetFocus(host);
        CUIButton button;
        button.Attach(hwnd);
        button.pushed = c.pushed;
        button.hot = c.hot;
        Surface s(60, 24, kBackground);
        fake.draws.clear();
        EXPECT_TRUE(Look().PaintThemedPushButton(s.dc(), CRect(0, 0, 60, 24), &button, 0, FALSE, FALSE, FALSE))
            << c.what;
        EXPECT_TRUE(OneDraw("BUTTON", BP_PUSHBUTTON, c.state)) << c.what;
        // The fake draws no button, so what remains on the surface is the step before it: the
        // parent's background. If the look skipped that step, the pixel would still be
        // kBackground.
        EXPECT_EQ(Rgb(parentColor), Rgb(s.At(30, 12))) << c.what << ": the parent shows behind the theme's button";
        button.Detach();
        ::DestroyWindow(hwnd);
    }

    // Without the button class the button draws itself.
    fake.closedClasses = {"BUTTON"};
    Look().RefreshColors();
    HWND hwnd =
        ::CreateWindowExA(0, "BUTTON", "B", WS_CHILD | WS_VISIBLE, 10, 10, 60, 24, host, nullptr, nullptr, nullptr);
    CUIButton button;
    button.Attach(hwnd);
    Surface s(60, 24, kBackground);
    // FALSE tells the caller that the theme did nothing. The surface has to be untouched in that
    // case, including the parent's background, so that the button can paint itself from scratch.
    EXPECT_FALSE(Look().PaintThemedPushButton(s.dc(), CRect(0, 0, 60, 24), &button, 0, FALSE, FALSE, FALSE));
    EXPECT_EQ(Rgb(kBackground), Rgb(s.At(30, 12)));
    button.Detach();
    ::DestroyWindow(hwnd);
}

// The scroll and close buttons of a real tab strip.
class WinXPTabButtons : public WinXPPushButtons
{
protected:
    void SetUp() override
    {
        WinXPPushButtons::SetUp();
        hostWnd.Attach(host);
        CUIWinXPVisualManager::m_themedTabs = TRUE;
    }
    // A test may have destroyed the tab window already, so this is checked first. The wrapper then
    // lets go of the host before the base class destroys that window.
    void TearDown() override
    {
        if (::IsWindow(tabs.GetSafeHwnd()))
            tabs.DestroyWindow();
        hostWnd.Detach();
        WinXPPushButtons::TearDown();
    }
    // The strip needs a tab and a layout before its buttons have a size, so a page is added and
    // LayoutTabs is called. An ASSERT in a helper leaves the helper and not the test, so the
    // callers check the close button themselves.
    void Create(int location)
    {
        ASSERT_TRUE(tabs.CreateTabWindow(UITAB_STYLE_FLAT, CRect(0, 0, 180, 80), &hostWnd, 1, location, TRUE));
        page.Create("STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), &tabs, 7);
        tabs.AppendTab(&page, "Page", -1, FALSE);
        tabs.LayoutTabs();
    }
    CWnd hostWnd;
    CUITabWnd tabs;
    CWnd page;
};

TEST_F(WinXPTabButtons, ButtonsShowTheStripBackgroundBehindThem)
{
    for (int location : {1, 0}) {
        Create(location);
        CUITabStripButton* close = tabs.GetStripButton(UITAB_BUTTON_CLOSE);
        ASSERT_NE(nullptr, close);
        CRect client;
        close->GetClientRect(&client);
        ASSERT_FALSE(client.IsRectEmpty());
        // The strip in the button's coordinates: from the top of the tab
        // window to the bottom of the tab area (tabs at the top), or from
        // the top of the tab area to 2 below the window (at the bottom).
        CRect window;
        tabs.GetClientRect(&window);
        const CRect area = tabs.GetTabArea();
        // The strip is drawn with the adjustments it has when painted whole: two pixels lower than
        // the tab area with tabs at the top, and one pixel higher than it with tabs at the bottom.
        CRect strip = location == 1 ? CRect(0, 0, window.right, area.bottom + 2)
                                    : CRect(0, area.top - 1, window.right, window.bottom + 2);
        ::MapWindowPoints(tabs.GetSafeHwnd(), close->GetSafeHwnd(), reinterpret_cast<POINT*>(&strip), 2);
        // The button has a drawing surface of its own, starting at its corner. The expected strip
        // was therefore mapped into its coordinates, where its left and top are usually negative;
        // this makes the piece behind the button line up with the strip around it.
        Surface s(client.Width(), client.Height(), kBackground);
        fake.draws.clear();
        Look().PaintTabButtonBackground(s.dc(), client, close, &tabs);
        EXPECT_TRUE(OneDraw("TAB", TABP_PANE, 0, &strip)) << "location " << location;
        // Destroyed at the end of a pass so that the next one can create the window again with the
        // same objects and the other location.
        tabs.DestroyWindow();
    }
}

TEST_F(WinXPTabButtons, ButtonBorderStates)
{
    Create(1);
    CUITabStripButton* close = tabs.GetStripButton(UITAB_BUTTON_CLOSE);
    ASSERT_NE(nullptr, close);
    // The pressed look has several sources: pushed, the selected item state and the checked item
    // state. Disabled wins over hot, and the window's enabled state is what decides it, not the
    // item state.
    struct Case
    {
        const char* what;
        UINT itemState;
        bool enabled;
        BOOL pushed, hot;
        int state;
    } cases[] = {
        {"at rest", 0, true, FALSE, FALSE, TS_NORMAL},
        {"hot", 0, true, FALSE, TRUE, TS_HOT},
        {"pushed under the mouse", 0, true, TRUE, TRUE, TS_PRESSED},
        {"selected", ODS_SELECTED, true, FALSE, FALSE, TS_PRESSED},
        {"checked", ODS_CHECKED, true, FALSE, TRUE, TS_PRESSED},
        {"disabled", 0, false, FALSE, TRUE, TS_DISABLED},
    };
    for (const Case& c : cases) {
        close->EnableWindow(c.enabled);
        close->pushed = c.pushed;
        close->hot = c.hot;
        CRect rect(0, 0, 16, 16);
        Surface s(16, 16, kBackground);
        fake.draws.clear();
        Look().PaintTabButtonBorder(s.dc(), rect, close, c.itemState, FALSE);
        EXPECT_TRUE(OneDraw("TOOLBAR", TP_BUTTON, c.state, &rect)) << c.what;
    }
    close->pushed = FALSE;
    close->hot = FALSE;
    close->EnableWindow(TRUE);
}

// ---- Without visual styles: the Office XP look, base-look fallbacks aside ----

// Paints one operation with a look into a fresh surface.
typedef std::function<void(CUIVisualManager&, CDC*)> Paint;

// One operation to be painted by two looks. The paint function takes the common base class, so the
// same code runs for the look under test and for its reference.
struct Comparison
{
    const char* what;
    Paint paint;
    bool baseLook;  // compared with the base look instead of Office XP
};

// The buttons are held by shared pointers that the functions capture by value, so they stay alive
// after this returns. The tab window is captured by reference and belongs to the caller, who has
// to keep it for as long as the result is used.
std::vector<Comparison> Comparisons(CFakeTabWnd& tabs)
{
    auto button = [](UINT style) {
        auto b = std::make_shared<CUIToolbarButton>(100, 0, "Cut");
        b->m_nStyle = style;
        return b;
    };
    auto hot = button(0), pressed = button(0x20000), checked = button(0x10000);
    auto caption = std::make_shared<CUIPaneCaptionButton>(UIHT_CLOSE, FALSE);
    caption->position = CPoint(3, 3);
    caption->hot = TRUE;
    const CRect r(2, 2, 40, 24);
    return {
        {"hot toolbar button",
         [=](CUIVisualManager& l, CDC* dc) {
             l.PaintButtonInterior(dc, hot.get(), r, 2);
             l.PaintToolbarButtonBorder(dc, hot.get(), r, 2);
         },
         false},
        {"pressed toolbar button",
         [=](CUIVisualManager& l, CDC* dc) {
             l.PaintButtonInterior(dc, pressed.get(), r, 1);
             l.PaintToolbarButtonBorder(dc, pressed.get(), r, 1);
         },
         false},
        {"checked toolbar button",
         [=](CUIVisualManager& l, CDC* dc) {
             l.PaintButtonInterior(dc, checked.get(), r, 1);
             l.PaintToolbarButtonBorder(dc, checked.get(), r, 1);
         },
         false},
        {"separator", [=](CUIVisualManager& l, CDC* dc) { l.PaintSeparator(dc, nullptr, r, TRUE); }, false},
        {"hot close caption button",
         [=](CUIVisualManager& l, CDC* dc) { l.PaintCaptionButton(dc, caption.get(), TRUE, 0, 0, FALSE); }, false},
        {"hot MDI close button", [=](CUIVisualManager& l, CDC* dc) { l.PaintMdiChildButton(dc, r, SC_CLOSE, 0, TRUE); },
         false},
        {"status pane", [=](CUIVisualManager& l, CDC* dc) { l.PaintStatusPaneBorder(dc, nullptr, r, 0, 0); }, false},
        {"dropped combo button",
         [=](CUIVisualManager& l, CDC* dc) { l.PaintComboDropButton(dc, r, FALSE, TRUE, TRUE, nullptr); }, false},
        {"hot combo border",
         [=](CUIVisualManager& l, CDC* dc) { l.PaintComboBorder(dc, r, FALSE, FALSE, TRUE, nullptr); }, false},
        {"spin buttons", [=](CUIVisualManager& l, CDC* dc) { l.PaintSpinButtons(dc, r, 0x5, FALSE, nullptr); }, false},
        {"popup border", [=](CUIVisualManager& l, CDC* dc) { l.PaintPopupMenuBorder(dc, nullptr, r); }, false},
        {"rarely used items", [=](CUIVisualManager& l, CDC* dc) { l.PaintRarelyUsedItemsBackground(dc, r); }, false},
        {"active tab",
         [&tabs, r](CUIVisualManager& l, CDC* dc) {
             l.PaintTabAreaBackground(dc, CRect(0, 0, 48, 30), &tabs);
             l.PaintTab(dc, r, 0, TRUE, &tabs);
         },
         false},
        {"command list row", [=](CUIVisualManager& l, CDC* dc) { l.PaintCommandListItem(dc, r, TRUE); }, false},
        {"size grip", [=](CUIVisualManager& l, CDC* dc) { l.PaintStatusBarSizeGrip(dc, nullptr, r); }, true},
        {"pressed header item",
         [=](CUIVisualManager& l, CDC* dc) {
             CRect item = r;
             l.PaintHeaderItemBorder(nullptr, dc, item, TRUE, FALSE);
         },
         true},
        {"expand box", [=](CUIVisualManager& l, CDC* dc) { l.PaintExpandBox(dc, CRect(5, 5, 14, 14), TRUE, 0); }, true},
        {"sort arrow", [=](CUIVisualManager& l, CDC* dc) { l.PaintHeaderSortArrow(nullptr, dc, r, TRUE); }, true},
        {"check box", [=](CUIVisualManager& l, CDC* dc) { l.PaintCheckBox(dc, r, FALSE, TRUE, TRUE); }, true},
    };
}

// The unthemed look against Office XP (and the base look where it falls
// back to that), pixel by pixel, at true colour and at 8 bits per pixel.
void ExpectPaintsAsOfficeXP()
{
    // The flag is on during the whole comparison. Without a theme it must make no difference, so
    // the tab operations show that it has no effect by itself.
    CUIWinXPVisualManager::m_themedTabs = TRUE;
    CFakeTabWnd tabs;
    tabs.InsertTabEntry(nullptr, "WWW", 0, -1, FALSE);
    tabs.InsertTabEntry(nullptr, "WWW", 1, -1, FALSE);
    tabs.area = CRect(0, 0, 48, 30);
    tabs.SetLocation(1);
    for (int bpp : {32, 8}) {
        // The order matters: the colour depth first, then the system colours, then the three
        // looks, which compute their colours from both when constructed. A look kept from the
        // first pass would still have its true colour values at 8 bits.
        CGlobalUIData::OverrideBitsPerPixel(bpp);
        GetGlobalData().RefreshSystemColors();
        CUIVisualManager base(TRUE);
        CUIVisualManagerXP xp(TRUE);
        CUIWinXPVisualManager winxp(TRUE);
        ASSERT_FALSE(winxp.UsesWinXPTheme());
        EXPECT_EQ(CSize(0, 0), winxp.GetCaptionButtonExtraSize());
        EXPECT_TRUE(winxp.m_raisedHotImages) << "as the Office XP look";
        for (const Comparison& c : Comparisons(tabs)) {
            Surface want(48, 30, kBackground), got(48, 30, kBackground);
            // Both surfaces start equal and go through the same operation, so a difference in any
            // pixel comes from the looks. The conditional needs the cast because its two sides
            // must have one common type.
            c.paint(c.baseLook ? base : static_cast<CUIVisualManager&>(xp), want.dc());
            c.paint(winxp, got.dc());
            int differ = 0, drawn = 0;
            for (int y = 0; y < 30; y++)
                for (int x = 0; x < 48; x++) {
                    differ += want.At(x, y) != got.At(x, y);
                    drawn += want.At(x, y) != kBackground;
                }
            EXPECT_EQ(0, differ) << c.what << " at " << bpp << " bpp, as the " << (c.baseLook ? "base" : "Office XP")
                                 << " look";
            // Two untouched surfaces would be equal as well. Requiring that the reference drew
            // something keeps a comparison from passing on nothing.
            EXPECT_GT(drawn, 0) << c.what << ": the comparison needs something drawn";
        }
    }
    CUIWinXPVisualManager::m_themedTabs = FALSE;
    // Back to the 32 bits the tests assume, with the system colours read again, since the last
    // pass left both at the 8-bit setting.
    CGlobalUIData::OverrideBitsPerPixel(32);
    GetGlobalData().RefreshSystemColors();
}

TEST_F(WinXPFake, WithoutVisualStylesPaintsAsOfficeXP)
{
    // Switched off before the comparison constructs its looks. They are built inside that function
    // and not through Look(), so the fixture's own look stays uncreated in this test.
    fake.ThemesOff();
    ExpectPaintsAsOfficeXP();
    EXPECT_TRUE(fake.draws.empty());
}

// ---- The real platform with visual styles switched off ----

const char kThemeKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";

// Returns nothing because a gtest ASSERT can only be used in a void function. The stored length
// includes the terminating zero, as REG_SZ data should: for "0" that is 2 bytes.
void SetThemeActive(const char* value)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExA(HKEY_CURRENT_USER, kThemeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    ::RegSetValueExA(key, "ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
    ::RegCloseKey(key);
}

// Answers an empty string when the key or the value cannot be read, which the comparison with "1"
// then reports as a failure.
std::string ThemeActive()
{
    char value[16] = "";
    DWORD size = sizeof(value);
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kThemeKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        ::RegQueryValueExA(key, "ThemeActive", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
        ::RegCloseKey(key);
    }
    // Registry strings need not be stored with a terminating zero, so the last byte is forced to
    // zero before the buffer is turned into a string.
    value[sizeof(value) - 1] = 0;
    return value;
}

const char kResultKey[] = "Software\\Orvane\\LookWinXPTest";
const char kChildResult[] = "ChildResult";

// Runs this program again with only the tests of the filter, the child flag
// set in its environment, and waits for the result the child leaves in the
// registry: the file the system knows as this program is a launcher script,
// so the process the parent could wait on is not the test's.
std::string RunChild(const std::string& filter)
{
    HKEY key = nullptr;
    // The key stays open for the whole wait, and an old result is deleted before the child starts.
    // Without that deletion, a value left by an earlier run would be taken for this child's answer
    // at the first poll.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kResultKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return "no registry";
    ::RegDeleteValueA(key, kChildResult);
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string command = std::string("\"") + path + "\" --gtest_filter=" + filter;
    // CreateProcess takes the command line as a writable buffer, so the string is copied to a
    // vector and given its terminating zero by hand.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    ::SetEnvironmentVariableA(kChildFlag, "1");
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // No environment block is passed, so the child inherits the parent's, with the flag set just
    // before. It is removed right afterwards, otherwise IsChild would be true in this process too
    // and later tests would skip themselves.
    const BOOL started = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableA(kChildFlag, nullptr);
    // Each stage that can fail has a text of its own. The caller compares with "passed", so the
    // failure message shows how far the run got.
    std::string result = "not started";
    if (started) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        result = "no result within two minutes";
        // 1200 polls with a pause of 100 milliseconds make the two minutes. A child that crashes
        // before its report is destroyed leaves no value, so this limit is what ends the wait.
        for (int i = 0; i < 1200; i++) {
            char value[32] = "";
            DWORD size = sizeof(value);
            if (::RegQueryValueExA(key, kChildResult, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                ERROR_SUCCESS) {
                value[sizeof(value) - 1] = 0;
                result = value;
                break;
            }
            ::Sleep(100);
        }
    }
    ::RegDeleteValueA(key, kChildResult);
    ::RegCloseKey(key);
    return result;
}

// Leaves the outcome of a child's test for the parent, on every way out of
// the test body.
class ChildReport
{
public:
    ChildReport() = default;
    // Runs when the test body ends, also after a failed ASSERT. The tests declare the report right
    // behind their skip check, so a skipped test reports nothing, and as the first local it is
    // destroyed last, after the looks are gone.
    ~ChildReport()
    {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, kResultKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return;
        const char* value = ::testing::Test::HasFailure() ? "failed" : "passed";
        ::RegSetValueExA(key, kChildResult, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
        ::RegCloseKey(key);
    }
    // A copy would write a result of its own when destroyed, possibly before the test has
    // finished, so copying is ruled out.
    ChildReport(const ChildReport&) = delete;
    ChildReport& operator=(const ChildReport&) = delete;
};

// The value of the variable does not matter, only that it is set and not empty: the call returns
// the length, 1 for "1", and 0 when there is no such variable.
bool IsChild()
{
    char flag[8] = "";
    return ::GetEnvironmentVariableA(kChildFlag, flag, sizeof(flag)) > 0;
}

// Both run in a child process: one starts without visual styles, the other
// switches them off for good.
TEST(WinXPWithoutThemes, StartsWithoutVisualStyles)
{
    if (!IsChild())
        GTEST_SKIP() << "run by WinXPSystemThemes.ThemesOffBeforeTheProcessStarts in a process of its own";
    ChildReport report;
    CGlobalUIData::OverrideBitsPerPixel(32);
    GetGlobalData().RefreshSystemColors();
    CThemeApiWrapper::SetLoader(nullptr);
    CGlobalUIData& d = GetGlobalData();
    // Taken before the look is constructed, as its constructor is where a themed look would
    // overwrite them.
    const COLORREF face = d.colorBarFace, shadow = d.colorButtonShadow;
    {
        CUIWinXPVisualManager look(TRUE);
        EXPECT_FALSE(look.UsesWinXPTheme());
        // Goes through all theme classes, because a single open one would be enough for the look
        // to draw some of its parts themed.
        for (int i = 0; i < CThemeApiWrapper::ThemeCount; i++)
            EXPECT_EQ(nullptr, look.GetTheme((CThemeApiWrapper::ThemeClass)i)) << "class " << i;
        EXPECT_EQ(-1, look.GetLunaColorScheme()) << "no current theme name";
        EXPECT_EQ(Rgb(face), Rgb(d.colorBarFace)) << "the global colours stay the system's";
        EXPECT_EQ(Rgb(shadow), Rgb(d.colorButtonShadow));
    }
    ExpectPaintsAsOfficeXP();
    CGlobalUIData::OverrideBitsPerPixel(0);
}

TEST(WinXPWithoutThemes, SwitchedOffWhileRunningFallsBackOnTheNextRefresh)
{
    if (!IsChild())
        GTEST_SKIP() << "run by WinXPSystemThemes.ThemesSwitchedOffWhileRunning in a process of its own";
    ChildReport report;
    CGlobalUIData::OverrideBitsPerPixel(32);
    CGlobalUIData& d = GetGlobalData();
    d.RefreshSystemColors();
    // The reference for the end of the test, saved before the look replaces the bar face with the
    // theme's F4F4F4.
    const COLORREF systemFace = d.colorBarFace;
    CThemeApiWrapper::SetLoader(nullptr);
    CUIWinXPVisualManager look(TRUE);
    // The test needs a themed start; without one, the fallback below would pass although nothing
    // had changed. This is why the parent does not switch the themes off for this child.
    ASSERT_TRUE(look.UsesWinXPTheme());
    ASSERT_EQ(Rgb(RGB(0xF4, 0xF4, 0xF4)), Rgb(d.colorBarFace));

    HMODULE uxtheme = ::LoadLibraryA("uxtheme.dll");
    ASSERT_NE(nullptr, uxtheme);
    typedef HRESULT(WINAPI * EnableThemingProc)(BOOL);
    EnableThemingProc enableTheming = (EnableThemingProc)(void*)::GetProcAddress(uxtheme, "EnableTheming");
    ASSERT_NE(nullptr, enableTheming);
    // Done with the look still alive. The look does not react by itself: its theme use and the
    // global colours change with the two refresh calls that follow.
    ASSERT_EQ(S_OK, enableTheming(FALSE));

    // What the toolbar's colour-change handling does.
    d.RefreshSystemColors();
    look.RefreshColors();
    EXPECT_FALSE(look.UsesWinXPTheme());
    EXPECT_EQ(Rgb(systemFace), Rgb(d.colorBarFace)) << "the theme's colours are gone";
    CUIVisualManagerXP xp(TRUE);
    CUIToolbarButton button(100, 0, "Cut");
    Surface want(30, 30, kBackground), got(30, 30, kBackground);
    xp.PaintButtonInterior(want.dc(), &button, CRect(0, 0, 24, 22), 2);
    look.PaintButtonInterior(got.dc(), &button, CRect(0, 0, 24, 22), 2);
    // Checks one pixel against the hot colour before the whole surfaces are compared, so two
    // equally empty surfaces could not pass.
    EXPECT_EQ(Rgb(xp.m_clrHot), Rgb(got.At(10, 10)));
    EXPECT_EQ(want.All(), got.All()) << "a hot button as the Office XP look paints it";
    ::FreeLibrary(uxtheme);
    CGlobalUIData::OverrideBitsPerPixel(0);
}

TEST(WinXPSystemThemes, ThemesOffBeforeTheProcessStarts)
{
    // In the child this test has nothing to do, and skipping keeps a child from starting children
    // of its own if its filter ever lets this test through.
    if (IsChild())
        GTEST_SKIP();
    // The setting is put back as "1" at the end without having been saved, so the test insists on
    // finding exactly that value first.
    ASSERT_EQ("1", ThemeActive()) << "a fresh prefix has visual styles on";
    SetThemeActive("0");
    const std::string result = RunChild("WinXPWithoutThemes.StartsWithoutVisualStyles");
    // Restored before the result is checked, whatever it was, because the setting belongs to the
    // user's registry and later processes would start without visual styles.
    SetThemeActive("1");
    EXPECT_EQ("passed", result) << "the run without visual styles (its output is in the log)";
}

TEST(WinXPSystemThemes, ThemesSwitchedOffWhileRunning)
{
    if (IsChild())
        GTEST_SKIP();
    // Here the registry is left alone beforehand: the child has to start themed and switches the
    // styles off itself.
    const std::string result = RunChild("WinXPWithoutThemes.SwitchedOffWhileRunningFallsBackOnTheNextRefresh");
    // Switching them off also wrote "0" for every later process.
    SetThemeActive("1");
    EXPECT_EQ("passed", result) << "the run that switches visual styles off (its output is in the log)";
}

}  // namespace
