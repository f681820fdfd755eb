// The swatch button and its palette: cells, hit tests, placement and the
// eyedropper pattern as arithmetic; then the button with the real mouse:
// press-drag-release over another window picks its pixel, a click leaves the
// palette open and a cell click picks the cell, a drag over another
// process's window picks what it shows, the same colour notifies
// nothing, the palette stays on screen at the edges, and the colour dialog
// cancelled keeps the colour.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "app/ColorPickerButton.h"
#include "framework/App.h"

using namespace uitest;

namespace {

// ---- Cells, geometry, text ----

TEST(SwatchPalette, CellColours)
{
    const struct
    {
        int column, row;
        COLORREF color;
    } cases[] = {
        {0, 0, RGB(255, 255, 255)}, {0, 9, RGB(48, 48, 48)},   {0, 10, RGB(23, 23, 23)},
        {0, 11, RGB(0, 0, 0)},      {1, 0, RGB(0, 0, 0)},      {6, 0, RGB(0, 255, 0)},
        {7, 0, RGB(51, 0, 0)},      {18, 5, RGB(102, 255, 255)}, {1, 6, RGB(153, 0, 0)},
        {18, 11, RGB(255, 255, 255)}, {13, 8, RGB(255, 0, 102)}, {2, 3, RGB(0, 51, 153)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color, SwatchCellColor(c.row * SwatchColumns + c.column)) << c.column << "," << c.row;
    // Every cube colour appears exactly once.
    std::vector<COLORREF> cube;
    for (int i = 0; i < SwatchCellCount; ++i)
        if (i % SwatchColumns != 0)
            cube.push_back(SwatchCellColor(i));
    std::sort(cube.begin(), cube.end());
    EXPECT_EQ(cube.end(), std::adjacent_find(cube.begin(), cube.end()));
    EXPECT_EQ(216u, cube.size());
}

TEST(SwatchPalette, CellUnderAPointFromTheWindowCorner)
{
    const struct
    {
        int dx, dy, cell;
    } cases[] = {
        {1, 1, 0},     {9, 9, 0},      {10, 5, -1},  {5, 10, -1}, {11, 1, 1},
        {189, 119, 227}, {185, 115, 227}, {190, 5, -1}, {5, 120, -1}, {0, 5, -1},
        {25, 35, 3 * 19 + 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell, SwatchCellAt(c.dx, c.dy)) << c.dx << "," << c.dy;
}

TEST(SwatchPalette, PlacementStaysOnScreen)
{
    const struct
    {
        const char* where;
        CRect button;
        CPoint at;
    } cases[] = {
        {"room below", CRect(100, 100, 140, 120), CPoint(100, 119)},
        {"right edge", CRect(760, 100, 790, 120), CPoint(800 - 191, 119)},
        {"left of the screen", CRect(-30, 100, 10, 120), CPoint(0, 119)},
        // Above, it overlaps the button's top row as below it overlaps the
        // bottom row, and leaves the rest of the button in view.
        {"bottom edge", CRect(100, 560, 140, 580), CPoint(100, 561 - 150)},
        {"just fits", CRect(100, 431, 140, 451), CPoint(100, 450)},
        {"one pixel over", CRect(100, 432, 140, 452), CPoint(100, 433 - 150)},
        {"no room above either", CRect(100, 100, 140, 500), CPoint(100, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.at, SwatchPalettePlacement(c.button, 800, 600)) << c.where;
}

TEST(SwatchPalette, HexText)
{
    char text[8];
    SwatchColorText(RGB(0x12, 0xAB, 0x0F), text, sizeof text);
    EXPECT_STREQ("#12AB0F", text);
    char shortText[4];
    SwatchColorText(RGB(255, 255, 255), shortText, sizeof shortText);
    EXPECT_STREQ("#FF", shortText) << "cut to the buffer";
}

TEST(SwatchPalette, EyedropperMasksSitTopLeftOfTheCursor)
{
    std::vector<BYTE> andMask, xorMask;
    SwatchEyedropperMasks(32, 32, andMask, xorMask);
    ASSERT_EQ(32u * 4, andMask.size());
    const struct
    {
        int row;
        BYTE and0, and1, xor0, xor1;
    } cases[] = {
        {0, 0xFF, 0xF1, 0x00, 0x00}, {1, 0xFF, 0xE0, 0x00, 0x0C}, {7, 0xFC, 0x17, 0x01, 0xC0},
        {14, 0x0F, 0xFF, 0x40, 0x00}, {15, 0x3F, 0xFF, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.and0, andMask[c.row * 4]) << c.row;
        EXPECT_EQ(c.and1, andMask[c.row * 4 + 1]) << c.row;
        EXPECT_EQ(c.xor0, xorMask[c.row * 4]) << c.row;
        EXPECT_EQ(c.xor1, xorMask[c.row * 4 + 1]) << c.row;
    }
    // Outside the pattern the cursor is transparent.
    EXPECT_EQ(0xFF, andMask[3 * 4 + 2]);
    EXPECT_EQ(0x00, xorMask[20 * 4]);
    EXPECT_EQ(0xFF, andMask[20 * 4]);
}

// ---- With the real mouse ----

std::vector<std::pair<WPARAM, LPARAM>> g_commands;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back({wParam, lParam});
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// A window of one colour elsewhere on the screen, to pick from.
LRESULT CALLBACK TargetProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        RECT client;
        ::GetClientRect(hWnd, &client);
        HBRUSH brush = ::CreateSolidBrush(RGB(10, 120, 230));
        ::FillRect((HDC)wParam, &client, brush);
        ::DeleteObject(brush);
        return 1;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// Waits for a dialog of this process to show, notes it, then cancels it with
// the Escape key.
HWND g_dialogSeen = nullptr;
DWORD WINAPI CancelDialogWhenShown(LPVOID)
{
    for (int i = 0; i < 200 && !g_dialogSeen; ++i) {
        ::Sleep(50);
        HWND found = ::FindWindowA("#32770", nullptr);
        DWORD pid = 0;
        if (found && ::IsWindowVisible(found)) {
            ::GetWindowThreadProcessId(found, &pid);
            if (pid == ::GetCurrentProcessId())
                g_dialogSeen = found;
        }
    }
    ::Sleep(200);
    INPUT keys[2] = {KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)};
    ::SendInput(2, keys, sizeof(INPUT));
    return 0;
}

const int kButtonId = 41;
const CPoint kParentOrigin(100, 100);
const CRect kButtonRect(20, 20, 60, 40);

class SwatchWindow : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneSwatch"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        parent = CreateTopmostParent("OrvaneSwatchParent", ParentProc, kParentOrigin.x, kParentOrigin.y, 300, 100);
        target = CreateTopmostParent("OrvaneSwatchTarget", TargetProc, 500, 400, 120, 80);
        ASSERT_TRUE(parent && target);
        ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kButtonRect, CWnd::FromHandle(parent),
                                  kButtonId));
        swatch.SetColor(RGB(255, 255, 255));
        ::UpdateWindow(parent);
        ::UpdateWindow(target);
        MoveTo(CPoint(kParentOrigin.x + 250, kParentOrigin.y + 80));
        Pump(100);
        g_commands.clear();
    }

    void TearDown() override
    {
        if (::GetCapture())
            ::ReleaseCapture();
        swatch.DestroyWindow();
        ::DestroyWindow(parent);
        ::DestroyWindow(target);
        Pump(20);
    }

    CPoint OnButton() const { return kParentOrigin + kButtonRect.CenterPoint(); }
    CRect PaletteRect() const
    {
        CRect r;
        ::GetWindowRect(swatch.GetPaletteWindow(), &r);
        return r;
    }
    // A click on the button, without moving in between; whether that left
    // the palette open.
    bool ClickOpensPalette()
    {
        Click(OnButton());
        Pump(60);
        return swatch.IsPaletteOpen();
    }
    // Notifications with the button's id and window.
    int Notifications() const
    {
        int n = 0;
        for (const auto& c : g_commands)
            n += LOWORD(c.first) == kButtonId && HIWORD(c.first) == 0 && (HWND)c.second == swatch.GetSafeHwnd();
        return n;
    }

    HWND parent = nullptr;
    HWND target = nullptr;
    CSwatchButton swatch;
};

TEST_F(SwatchWindow, PressDragReleaseOverAnotherWindowPicksItsPixel)
{
    MoveTo(OnButton());
    Button(TRUE);
    ASSERT_TRUE(swatch.IsPaletteOpen());
    MoveTo(CPoint(560, 440));
    Pump(60);
    Button(FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !swatch.IsPaletteOpen(); }, 30000));
    EXPECT_EQ(RGB(10, 120, 230), swatch.GetColor());
    EXPECT_EQ(1, Notifications());
}

TEST_F(SwatchWindow, DragOverAnotherProcessWindowPicksItsPixel)
{
    NotepadProcess other;
    ASSERT_TRUE(other.Started());
    if (other.ShowAt(420, 250, 300, 200)) {
        swatch.SetColor(RGB(200, 0, 0));
        Pump(30);
        g_commands.clear();
        const CPoint inside = other.InEdit(40, 60);
        // What the other process shows there, read from the screen.
        HDC screen = ::GetDC(nullptr);
        const COLORREF shown = ::GetPixel(screen, inside.x, inside.y);
        ::ReleaseDC(nullptr, screen);
        ::SetWindowPos(parent, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The mouse goes to the palette's capture only while this thread is
        // in the foreground, as when the user clicks into its window.
        Click(kParentOrigin + CPoint(250, 80));
        ::SetForegroundWindow(parent);
        PumpUntil([&] { return ::GetForegroundWindow() == parent; }, 30000);
        MoveTo(OnButton());
        Button(TRUE);
        EXPECT_TRUE(swatch.IsPaletteOpen());
        EXPECT_EQ(swatch.GetPaletteWindow(), ::GetCapture());
        MoveTo(inside);
        Pump(60);
        EXPECT_EQ(swatch.GetPaletteWindow(), ::GetCapture());
        Button(FALSE);
        EXPECT_TRUE(PumpUntil([&] { return !swatch.IsPaletteOpen(); }, 30000));
        EXPECT_EQ(shown, swatch.GetColor());
        EXPECT_NE(RGB(200, 0, 0), shown);
        EXPECT_EQ(1, Notifications());
    }
    ASSERT_TRUE(other.Edit() != nullptr) << "notepad's window never showed";
}

TEST_F(SwatchWindow, ClickLeavesThePaletteOpenAndACellClickPicksIt)
{
    ASSERT_TRUE(ClickOpensPalette()) << "a click without moving keeps the palette";
    const CRect palette = PaletteRect();
    EXPECT_EQ(CPoint(kParentOrigin.x + kButtonRect.left, kParentOrigin.y + kButtonRect.bottom - 1),
              palette.TopLeft());
    SaveScreenArea(swatch.GetPaletteWindow(), "swatch_palette.bmp");
    // Column 7, row 2 (window corner + 1-pixel border): RGB(51, 0, 102).
    const CPoint cell(palette.left + 1 + 7 * 10 + 4, palette.top + 1 + 2 * 10 + 4);
    MoveTo(cell);
    Pump(60);
    Button(TRUE);
    Button(FALSE);
    ASSERT_TRUE(PumpUntil([&] { return !swatch.IsPaletteOpen(); }, 30000));
    EXPECT_EQ(RGB(51, 0, 102), swatch.GetColor());
    EXPECT_EQ(1, Notifications());
}

TEST_F(SwatchWindow, PreviewFollowsCellsAndTheStripRestoresTheInitialColour)
{
    swatch.SetColor(RGB(0, 0, 255));
    Pump(30);
    ASSERT_TRUE(ClickOpensPalette());
    const CRect palette = PaletteRect();
    const auto preview = [&] {
        Pump(60);
        const std::vector<DWORD> p = ReadPixels(swatch.GetPaletteWindow(), 20, 134, 1, 1);
        return RGB((p[0] >> 16) & 0xFF, (p[0] >> 8) & 0xFF, p[0] & 0xFF);
    };
    const struct
    {
        const char* where;
        CPoint at; // from the window's corner
        COLORREF shown;
    } steps[] = {
        {"grey cell", CPoint(5, 35), RGB(186, 186, 186)},
        {"cube cell", CPoint(75, 25), RGB(51, 0, 102)},
        {"strip", CPoint(100, 135), RGB(0, 0, 255)},
        {"cube cell again", CPoint(185, 115), RGB(255, 255, 255)},
    };
    for (const auto& step : steps) {
        MoveTo(palette.TopLeft() + step.at);
        EXPECT_EQ(step.shown, preview()) << step.where;
    }
    // The pointer arrives at the grid line x 60 from the cell at x 57: the
    // line is no cell, so that cell's colour stays shown.
    MoveTo(palette.TopLeft() + CPoint(60, 25));
    EXPECT_EQ(RGB(0, 204, 102), preview()) << "on a grid line";
}

TEST_F(SwatchWindow, PickingTheSameColourNotifiesNothing)
{
    // The first grey cell is white, the button's colour.
    ASSERT_TRUE(ClickOpensPalette());
    const CRect palette = PaletteRect();
    Click(CPoint(palette.left + 5, palette.top + 5));
    ASSERT_TRUE(PumpUntil([&] { return !swatch.IsPaletteOpen(); }, 30000));
    EXPECT_EQ(RGB(255, 255, 255), swatch.GetColor());
    EXPECT_EQ(0, Notifications());
}

TEST_F(SwatchWindow, NearTheBottomRightCornerThePaletteStaysOnScreen)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    ::SetWindowPos(parent, nullptr, width - 80, height - 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(30);
    CRect button;
    swatch.GetWindowRect(&button);
    Click(button.CenterPoint());
    Pump(60);
    ASSERT_TRUE(swatch.IsPaletteOpen());
    const CRect palette = PaletteRect();
    EXPECT_EQ(width, palette.right);
    EXPECT_LE(palette.bottom, height);
    EXPECT_EQ(button.top + 1, palette.bottom) << "above the button";
    // The swatch stays in view under its own palette.
    const CPoint inWell(button.left + 5, button.bottom - 5);
    EXPECT_EQ(swatch.GetSafeHwnd(), ::WindowFromPoint(inWell));
    EXPECT_EQ(0xFFFFFFu, ReadPixels(nullptr, inWell.x, inWell.y, 1, 1)[0] & 0xFFFFFF);
}

// The palette lets go of the mouse over its dialog button; a press and
// release on the swatch then is no colour choice (neither a picked colour nor
// the button's own click reaching the parent): the palette closes with the
// colour it opened with, and the next press opens it again.
TEST_F(SwatchWindow, AClickOnTheSwatchAfterThePaletteLetGoChoosesNothing)
{
    swatch.SetColor(RGB(0, 0, 255));
    Pump(30);
    ASSERT_TRUE(ClickOpensPalette());
    const CRect palette = PaletteRect();
    MoveTo(CPoint(palette.left + 1 + 100, palette.top + 1 + 60));
    Pump(30);
    MoveTo(CPoint(palette.left + 1 + 167 + 8, palette.top + 1 + 126 + 8));
    Pump(60);
    ASSERT_NE(swatch.GetPaletteWindow(), ::GetCapture()) << "released over the dialog button";
    // On the swatch's frame, whose pixel is not the colour.
    const CPoint frame(kParentOrigin.x + kButtonRect.left + 1, kParentOrigin.y + kButtonRect.top + 8);
    MoveTo(frame);
    Pump(30);
    g_commands.clear();
    Button(TRUE);
    Pump(30);
    Button(FALSE);
    Pump(150);
    EXPECT_FALSE(swatch.IsPaletteOpen());
    EXPECT_EQ(RGB(0, 0, 255), swatch.GetColor());
    EXPECT_EQ(0, Notifications()) << "neither a colour nor BN_CLICKED";
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_TRUE(ClickOpensPalette()) << "opens again";
}

TEST_F(SwatchWindow, ColourDialogCancelledKeepsTheColour)
{
    ASSERT_TRUE(ClickOpensPalette());
    const CRect palette = PaletteRect();
    MoveTo(CPoint(palette.left + 1 + 167 + 8, palette.top + 1 + 126 + 8));
    Pump(60);
    // The dialog is cancelled from another thread while it runs modal.
    g_dialogSeen = nullptr;
    HANDLE player = ::CreateThread(nullptr, 0, CancelDialogWhenShown, nullptr, 0, nullptr);
    Button(TRUE);
    Button(FALSE);
    // The dialog ran and was cancelled by now.
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(player, 0) == WAIT_OBJECT_0; }, 30000));
    ::CloseHandle(player);
    Pump(300);
    EXPECT_TRUE(g_dialogSeen != nullptr) << "the colour dialog never showed";
    EXPECT_FALSE(swatch.IsPaletteOpen());
    EXPECT_EQ(RGB(255, 255, 255), swatch.GetColor());
    EXPECT_EQ(0, Notifications());
}

} // namespace
