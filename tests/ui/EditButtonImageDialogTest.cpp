// The Edit Button Image dialog: the cells of its pixel area as a table, and
// the dialog run modally while another thread drives it with real mouse
// input (pencil, line, rectangle, fill, pick, copy, clear and paste through
// the clipboard, OK), after which the bitmap's pixels are read back.
#include <gtest/gtest.h>

#include <windows.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "framework/Ole.h"
#include "res/customize_image_ids.h"
#include "ui/customize/EditButtonImageDialog.h"
#include "ui/extras/ColorBarCell.h"
#include "ui/frame/GlobalUIData.h"

using namespace uitest;

namespace {

// Both coordinates go into one string, so a single EXPECT_EQ compares the whole point and a
// failure prints it readably, as in "(15, 14)".
std::string Text(CPoint p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The expected values fit this arithmetic: a cell is (client - 1) / image pixels, at least 1, and
// a point falls in cell (point - 1) / cell, clamped to the image. The 1 is the frame's first row
// and column. With a client width of 165 and 16 pixels, 164 / 16 gives cells of 10; x = 20 gives
// 19 / 10 = 1, while x = 162 gives 16, which is clamped to 15.
TEST(PixelGridTest, CellsAreWholePixelsAndPointsClampToTheImage)
{
    struct Case
    {
        const char* what;
        CSize client;
        CSize image;
        // The cell size is in screen pixels, the point is in the area's client coordinates, and
        // the expected value is an image column and row.
        CSize cell;
        CPoint point;
        CPoint expected;
    } cases[] = {
        {"a button image gets whole cells; the grid falls short of the area", {165, 165}, {16, 15}, {10, 10},
         {162, 152}, {15, 15 - 1}},
        {"the first pixel row and column belong to the frame", {165, 165}, {16, 15}, {10, 10}, {0, 0}, {0, 0}},
        {"a point on a cell's last pixel", {165, 165}, {16, 15}, {10, 10}, {20, 11}, {1, 1}},
        {"a point beyond the grid clamps to the last cell", {165, 165}, {16, 15}, {10, 10}, {300, 400}, {15, 14}},
        {"a point left of the area clamps to the first cell", {165, 165}, {16, 15}, {10, 10}, {-40, -3}, {0, 0}},
        {"cells need not be square", {122, 62}, {12, 6}, {10, 10}, {31, 52}, {3, 5}},
        {"an image larger than the area gets 1-pixel cells", {110, 110}, {200, 150}, {1, 1}, {55, 80}, {54, 79}},
        {"one axis larger than the area", {110, 110}, {16, 300}, {6, 1}, {109, 109}, {15, 108}},
        {"an area too small for a frame", {1, 1}, {16, 15}, {1, 1}, {0, 0}, {0, 0}},
        {"no image at all", {165, 165}, {0, 0}, {1, 1}, {50, 50}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const PixelGrid grid = PixelGrid::Make(c.client, c.image);
        EXPECT_EQ(c.cell.cx, grid.cell.cx) << c.what;
        EXPECT_EQ(c.cell.cy, grid.cell.cy) << c.what;
        EXPECT_EQ(Text(c.expected), Text(grid.CellOfPoint(c.point))) << c.what;
    }
}

// ---- The dialog driven by a user ----

const int kWidth = 16;
const int kHeight = 15;
// The fixture fills its bitmap with this grey, and Paste treats the same grey as transparent.
// Pixels that no tool touched therefore end up in the face colour after the copy, clear and paste
// of the first test.
const COLORREF kStandardGrey = RGB(192, 192, 192);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kYellow = RGB(255, 255, 0);

// Makes a bitmap of the screen's format filled with one colour. The caller owns it and must delete
// it, as the fixture does in TearDown.
HBITMAP MakeImage(COLORREF background)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    HDC mem = ::CreateCompatibleDC(screen);
    // A bitmap can be selected into one DC at a time. The old object is put back before the DC is
    // deleted, so that the dialog can later select the bitmap into its own DC.
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    RECT all = {0, 0, kWidth, kHeight};
    HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(mem, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

// The bitmap's pixels, top row first, through GetDIBits.
std::vector<COLORREF> ReadImage(HBITMAP bitmap)
{
    // One DWORD holds one pixel. At 32 bits a row of 16 pixels takes 64 bytes and needs no
    // padding, so pixel (x, y) is at y * kWidth + x, the index Picture uses.
    std::vector<DWORD> bits((size_t)kWidth * kHeight);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = kWidth;
    // A negative height asks for the top row first. With a positive one the rows would arrive
    // bottom up and the picture would be upside down.
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    // GetDIBits needs a bitmap that is not selected into a DC. The tests therefore call this after
    // the dialog has ended, and read through GetPixel while it runs.
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, kHeight, bits.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    std::vector<COLORREF> pixels;
    // A DIB pixel keeps red in its third byte, a COLORREF in its lowest, so the channels are
    // swapped here: pure red arrives as 0x00FF0000 and leaves as 0x000000FF.
    for (DWORD px : bits)
        pixels.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
    return pixels;
}

// One letter a pixel, for a readable difference.
char Letter(COLORREF c, COLORREF background)
{
    // The background is tested first, so a pixel of that colour reads as a dot even if the
    // background equals one of the drawing colours.
    if (c == background)
        return '.';
    if (c == kRed)
        return 'r';
    if (c == kBlue)
        return 'b';
    if (c == kGreen)
        return 'g';
    if (c == kYellow)
        return 'y';
    // A colour that no tool drew shows as a question mark and so breaks the comparison with the
    // expected picture.
    return '?';
}

// Builds 15 lines of 16 letters, each ended by a newline. The vector must hold the full kWidth *
// kHeight pixels, since its size is not checked.
std::string Picture(const std::vector<COLORREF>& pixels, COLORREF background)
{
    std::string text;
    for (int y = 0; y < kHeight; y++)
    {
        for (int x = 0; x < kWidth; x++)
            text += Letter(pixels[(size_t)y * kWidth + x], background);
        text += '\n';
    }
    return text;
}

// What the driving thread saw while the dialog ran.
struct Observed
{
    // The fields are written on the driving thread and checked after RunDriven has waited for that
    // thread to end, so they need no lock.
    bool opened = false;
    bool pasteDisabledBeforeCopy = false;
    bool pasteEnabledAfterCopy = false;
    bool pencilPressedAfterPick = false;
    int toolAfterPick = -1;
    // CLR_INVALID equals none of the drawing colours, so a drive that stopped before the pick
    // cannot pass the colour checks.
    COLORREF colourAfterPick = CLR_INVALID;
    COLORREF barSelectionAfterPick = CLR_INVALID;
    bool clipboardHeldBitmap = false;
    std::vector<COLORREF> afterClear;
    bool screenshot = false;
    bool forcedClose = false;
    HCURSOR fillCursor = nullptr;
};

// The argument of the driving thread. It lives on RunDriven's stack, which is sound because
// RunDriven waits for the thread before it returns.
struct DriveJob
{
    CEditButtonImageDialog* dialog;
    std::function<void()> drive;
    Observed* seen;
};

// Waits until the dialog shows in front, then plays the job's input.
DWORD WINAPI DriveDialog(LPVOID param)
{
    DriveJob* job = static_cast<DriveJob*>(param);
    // The thread is started before DoModal has made the window, so the wait gets a function that
    // asks for the handle again instead of a handle fetched too early.
    job->seen->opened = WaitUntilForeground([job] { return job->dialog->GetSafeHwnd(); }) != nullptr;
    if (job->seen->opened)
    {
        job->drive();
        // Input that went astray must not leave the test waiting forever.
        HWND hwnd = job->dialog->GetSafeHwnd();
        // A null handle, a hidden window and a destroyed one all count as closed; IsWindowVisible
        // returns FALSE for a handle that is no longer a window.
        SleepUntil([hwnd] { return hwnd == nullptr || !::IsWindowVisible(hwnd); });
        if (hwnd != nullptr && ::IsWindowVisible(hwnd))
        {
            // Two tests expect IDCANCEL from their own Escape key. Without this flag, the cancel
            // posted below would look just like an Escape that worked.
            job->seen->forcedClose = true;
            ::PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return 0;
}

// From the driving thread: the dialog has taken the input sent so far and
// handled what that posted.
void Settle(const CEditButtonImageDialog& dialog)
{
    // Input goes first because handling it is what posts the further messages. In the reverse
    // order the second wait could end before those messages exist.
    InputTaken::Wait(dialog.GetSafeHwnd());
    PostedHandled::Wait(dialog.GetSafeHwnd());
}

// Gives each test its own grey bitmap, an emptied clipboard and a new Observed. The dialog edits
// the bitmap in place, even when cancelled, so one bitmap could not serve several tests.
class EditButtonImageDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        // The clipboard is shared by the whole desktop. It is emptied because a bitmap left on it
        // would have Paste enabled from the start.
        if (::OpenClipboard(nullptr))
        {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        bitmap = MakeImage(kStandardGrey);
    }
    void TearDown() override
    {
        ::DeleteObject(bitmap);
        // MFC normally frees its temporary wrapper objects in idle processing; here they are
        // dropped by hand between tests.
        AfxDeleteTempMaps();
    }

    // Runs the dialog; `drive` runs on a thread of its own once it shows.
    INT_PTR RunDriven(CEditButtonImageDialog& dialog, std::function<void()> drive)
    {
        DriveJob job = {&dialog, std::move(drive), &seen};
        // The thread must start before DoModal, which does not return until the dialog has closed.
        // This thread then runs the dialog's message loop while the other one sends the input.
        HANDLE thread = ::CreateThread(nullptr, 0, DriveDialog, &job, 0, nullptr);
        const INT_PTR result = dialog.DoModal();
        // The driver ends by itself, each of its waits bounded.
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        // Read after the thread has ended, when the flag can no longer change.
        EXPECT_FALSE(seen.forcedClose) << "the dialog outlived its input and was closed by the test";
        return result;
    }

    HBITMAP bitmap = nullptr;
    Observed seen;
};

// Input sent from the driving thread, each step taken by the dialog before
// the next: moves still queued are merged into the last, which would skip
// the cells between.
void SendMove(CPoint screen)
{
    // The move must be taken before the next step is sent, so that a drag passes through each cell
    // of its path.
    Send(MouseMoveInput(screen));
    ForegroundInputTaken();
}

// A button event carries no position and acts where the pointer is, so callers move the pointer
// first.
void SendButton(BOOL down)
{
    Send(ButtonInput(down));
    ForegroundInputTaken();
}

void SendClick(CPoint screen)
{
    // The pointer stops two pixels to the left first, so the second move changes its position even
    // if it already rested on the target.
    SendMove(CPoint(screen.x - 2, screen.y));
    SendMove(screen);
    SendButton(TRUE);
    SendButton(FALSE);
}

// A drag through the given points with the button held.
void SendDrag(const std::vector<CPoint>& path)
{
    // The path needs at least one point. The button goes down on the first, which is why the loop
    // below starts at index 1; a path of one point is a plain press and release.
    SendMove(path.front());
    SendButton(TRUE);
    for (size_t i = 1; i < path.size(); i++)
        SendMove(path[i]);
    SendButton(FALSE);
}

// Controls report their rectangles in client coordinates, while mouse input is sent in screen
// ones. The window passed must be the one the point was measured in.
CPoint ToScreen(HWND hwnd, CPoint p)
{
    POINT pt = {p.x, p.y};
    ::ClientToScreen(hwnd, &pt);
    return CPoint(pt.x, pt.y);
}

// Turns cells, commands, colours and control ids into clicks and drags. The constructor just keeps
// the reference, so a Driver can be made before DoModal; the other methods look up live windows
// and belong inside the drive function.
class Driver
{
public:
    explicit Driver(CEditButtonImageDialog& dialog) : m_dialog(dialog) {}

    CPoint Cell(int x, int y) const
    {
        CUIPixelEditArea& area = m_dialog.GetPixelArea();
        return ToScreen(area.GetSafeHwnd(), area.CellRect(CPoint(x, y)).CenterPoint());
    }
    // The cells from one to another, one cell a step (a straight or 45
    // degree run).
    std::vector<CPoint> Run(CPoint from, CPoint to) const
    {
        std::vector<CPoint> path;
        CPoint at = from;
        path.push_back(Cell(at.x, at.y));
        while (at != to)
        {
            // The two comparisons give -1, 0 or 1 on each axis, and an axis stops once it arrives.
            // From (1, 3) to (6, 8) the path has six cells. With unequal distances it would go
            // diagonally first and then straight.
            at.x += (to.x > at.x) - (to.x < at.x);
            at.y += (to.y > at.y) - (to.y < at.y);
            path.push_back(Cell(at.x, at.y));
        }
        return path;
    }
    void Tool(UINT command) const
    {
        CUIImageEditorPalette& palette = m_dialog.GetPalette();
        const int index = palette.FindCommandIndex(command);
        CRect rect;
        palette.GetButtonRect(index, &rect);
        SendClick(ToScreen(palette.GetSafeHwnd(), rect.CenterPoint()));
    }
    // The palette updates its button states when the dialog is idle, so a caller that expects a
    // change has to poll this, as the drawing test does with SleepUntil.
    UINT ToolStyle(UINT command) const
    {
        CUIImageEditorPalette& palette = m_dialog.GetPalette();
        return palette.GetButtonStyle(palette.FindCommandIndex(command));
    }
    bool Colour(COLORREF colour) const
    {
        CUIColorBar& bar = m_dialog.GetColorBar();
        for (int i = 0; i < bar.GetButtonCount(); i++)
        {
            CColorButton* cell = dynamic_cast<CColorButton*>(bar.GetButton(i));
            // The automatic and "more colours" cells are passed over even if their colour matches,
            // since they are not plain palette entries. If no cell has the colour, nothing is
            // clicked and the result is false.
            if (cell != nullptr && !cell->m_bAutomatic && !cell->m_bMoreColors && cell->m_color == colour)
            {
                SendClick(ToScreen(bar.GetSafeHwnd(), cell->GetRect().CenterPoint()));
                return true;
            }
        }
        return false;
    }
    void Button(int id) const
    {
        HWND button = ::GetDlgItem(m_dialog.GetSafeHwnd(), id);
        RECT r;
        ::GetClientRect(button, &r);
        SendClick(ToScreen(button, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    }

private:
    CEditButtonImageDialog& m_dialog;
};

// This query works without opening the clipboard, so it does not get in the way of the dialog's
// own use of it.
bool ClipboardHasBitmap() { return ::IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }

TEST_F(EditButtonImageDialogTest, DrawingToolsCopyAndPasteEditTheBitmapInPlace)
{
    CEditButtonImageDialog dialog(bitmap, nullptr);
    EXPECT_EQ(CSize(kWidth, kHeight), dialog.GetImageSize());
    Driver d(dialog);
    const INT_PTR result = RunDriven(dialog, [&] {
        seen.pasteDisabledBeforeCopy = (d.ToolStyle(ID_UI_IMAGE_PASTE) & UITB_DISABLED) != 0;

        // The pencil is the first tool, black the first colour.
        d.Colour(kRed);
        // Paints four red pixels, columns 1 to 4 of row 1.
        SendDrag(d.Run(CPoint(1, 1), CPoint(4, 1)));

        d.Colour(kBlue);
        d.Tool(ID_UI_IMAGE_LINE);
        SendDrag(d.Run(CPoint(1, 3), CPoint(6, 8)));

        d.Colour(kGreen);
        d.Tool(ID_UI_IMAGE_RECTANGLE);
        // The corners (8, 1) and (12, 5) give a 5 x 5 outline around a 3 x 3 inside, which the
        // fill tool colours later.
        SendDrag(d.Run(CPoint(8, 1), CPoint(12, 5)));
        // Out and back to the start cell: one pixel.
        SendDrag({d.Cell(14, 1), d.Cell(14, 2), d.Cell(14, 3), d.Cell(14, 2), d.Cell(14, 1)});

        d.Colour(kYellow);
        d.Tool(ID_UI_IMAGE_FILL);
        SendMove(d.Cell(10, 2));
        SendMove(d.Cell(10, 3));
        // The cursor changes when the dialog handles the moves, so it is read after they have been
        // taken.
        Settle(dialog);
        // GetCursorInfo needs its size field set. It reports the cursor shown on the screen,
        // whichever thread set it.
        CURSORINFO cursor = {sizeof(cursor)};
        if (::GetCursorInfo(&cursor))
            seen.fillCursor = cursor.hCursor;
        SendClick(d.Cell(10, 3));

        d.Tool(ID_UI_IMAGE_PICK);
        // Cell (2, 1) lies on the pencil's stroke, so the picked colour must be red.
        SendClick(d.Cell(2, 1));
        Settle(dialog);
        seen.toolAfterPick = dialog.GetPixelArea().GetTool();
        seen.colourAfterPick = dialog.GetPixelArea().GetColor();
        seen.barSelectionAfterPick = dialog.GetColorBar().m_colorSelected;
        // The palette's states follow at the dialog's idle refresh.
        seen.pencilPressedAfterPick = SleepUntil([&] { return (d.ToolStyle(ID_UI_IMAGE_PENCIL) & UITB_CHECKED) != 0; });
        // No tool or colour was chosen since the pick, so the red pixel in the last expected row
        // shows that drawing goes on with the pencil in the picked colour.
        SendClick(d.Cell(0, 14));

        // Copy comes before Clear, so the clipboard holds the finished drawing and Paste can bring
        // it back onto the cleared image.
        d.Tool(ID_UI_IMAGE_COPY);
        Settle(dialog);
        seen.clipboardHeldBitmap = ClipboardHasBitmap();
        seen.pasteEnabledAfterCopy = SleepUntil([&] { return (d.ToolStyle(ID_UI_IMAGE_PASTE) & UITB_DISABLED) == 0; });
        d.Tool(ID_UI_IMAGE_CLEAR);
        Settle(dialog);
        // The bitmap is selected into the area's DC while the dialog runs.
        HDC image = dialog.GetPixelArea().GetImageDC();
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                seen.afterClear.push_back(::GetPixel(image, x, y));
        d.Tool(ID_UI_IMAGE_PASTE);
        Settle(dialog);
        // The picture of the dialog has to be taken before OK closes it.
        seen.screenshot = SaveScreenArea(dialog.GetSafeHwnd(), "/tmp/h-edit-button-image.bmp");
        d.Button(IDOK);
    });
    ASSERT_TRUE(seen.opened) << "the dialog never showed";
    EXPECT_EQ(IDOK, result);

    EXPECT_TRUE(seen.pasteDisabledBeforeCopy) << "Paste is disabled while the clipboard holds no bitmap";
    EXPECT_TRUE(seen.clipboardHeldBitmap) << "Copy put a bitmap on the clipboard";
    EXPECT_TRUE(seen.pasteEnabledAfterCopy) << "the idle refresh enabled Paste";
    EXPECT_EQ(CUIPixelEditArea::ToolPencil, seen.toolAfterPick) << "picking returns to the pencil";
    EXPECT_TRUE(seen.pencilPressedAfterPick) << "the palette shows the pencil pressed";
    EXPECT_EQ(kRed, seen.colourAfterPick);
    EXPECT_EQ(kRed, seen.barSelectionAfterPick) << "the colour bar shows the picked colour";
    ASSERT_NE(nullptr, seen.fillCursor);
    // LoadCursor returns the same shared handle when a resource is loaded again, so comparing
    // handles is enough.
    EXPECT_EQ(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_IMAGE_FILL_CURSOR)), seen.fillCursor)
        << "the area shows the fill tool's cursor";

    // The face colour comes from the interface's global data and not from a constant, so the test
    // follows the colours in use.
    const COLORREF face = GetGlobalData().colorButtonFace;
    EXPECT_EQ(std::vector<COLORREF>((size_t)kWidth * kHeight, face), seen.afterClear) << "Clear fills the face colour";

    // Paste fills with the face colour and lays the copy over it, its
    // standard grey transparent: the drawing on a face-coloured ground.
    const char* expected[kHeight] = {
        "................",
        ".rrrr...ggggg.g.",
        "........gyyyg...",
        ".b......gyyyg...",
        "..b.....gyyyg...",
        "...b....ggggg...",
        "....b...........",
        ".....b..........",
        "......b.........",
        "................",
        "................",
        "................",
        "................",
        "................",
        "r...............",
    };
    std::string want;
    for (const char* row : expected)
        want += std::string(row) + "\n";
    EXPECT_EQ(want, Picture(ReadImage(bitmap), face));
    EXPECT_TRUE(seen.screenshot);
}

TEST_F(EditButtonImageDialogTest, ColourBarOffersSixteenColoursUpToEightBitsPerPixel)
{
    HDC screen = ::GetDC(nullptr);
    // With -1 given, the dialog is expected to take the screen's depth. The table expects 20
    // colours for that row, which goes with a screen of more than 8 bits per pixel.
    const int screenBits = ::GetDeviceCaps(screen, BITSPIXEL);
    ::ReleaseDC(nullptr, screen);
    // The default palette's four middle entries, left out of the sixteen.
    const COLORREF middle[] = {RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164)};
    struct Case
    {
        int given;
        int bits;
        int colours;
    } cases[] = {
        {-1, screenBits, 20}, {24, 24, 20}, {8, 8, 16}, {4, 4, 16}, {1, 1, 16},
    };
    for (const Case& c : cases)
    {
        CEditButtonImageDialog dialog(bitmap, nullptr, c.given);
        EXPECT_EQ(c.bits, dialog.GetBitsPerPixel()) << "given " << c.given;
        std::vector<COLORREF> colours;
        const INT_PTR result = RunDriven(dialog, [&] {
            CUIColorBar& bar = dialog.GetColorBar();
            // The colours are copied out while the dialog is open and compared after RunDriven has
            // returned, when the thread has finished writing them.
            for (INT_PTR i = 0; i < bar.m_colors.GetSize(); i++)
                colours.push_back(bar.m_colors[i]);
            Send(KeyInput(VK_ESCAPE, TRUE));
            Send(KeyInput(VK_ESCAPE, FALSE));
        });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ((size_t)c.colours, colours.size()) << "given " << c.given;
        // The default palette has 20 entries, and leaving out the four middle ones gives 16.
        if (c.colours == 16)
            for (COLORREF left : middle)
                EXPECT_EQ(colours.end(), std::find(colours.begin(), colours.end(), left)) << "given " << c.given;
        EXPECT_NE(colours.end(), std::find(colours.begin(), colours.end(), RGB(0, 0, 0)));
        EXPECT_NE(colours.end(), std::find(colours.begin(), colours.end(), RGB(255, 255, 255)));
    }
}

TEST_F(EditButtonImageDialogTest, PastedBitmapLargerThanTheImageGivesItsTopLeftPart)
{
    // A 20 x 20 bitmap, blue with a red top-left pixel, on the clipboard.
    HDC screen = ::GetDC(nullptr);
    HBITMAP big = ::CreateCompatibleBitmap(screen, 20, 20);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, big);
    RECT all = {0, 0, 20, 20};
    HBRUSH brush = ::CreateSolidBrush(kBlue);
    ::FillRect(mem, &all, brush);
    ::DeleteObject(brush);
    ::SetPixel(mem, 0, 0, kRed);
    ::SetPixel(mem, kWidth, 0, kGreen);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Once this succeeds the system owns the bitmap, so the test does not delete it. It was taken
    // out of the memory DC above, as a bitmap on the clipboard must not be selected anywhere.
    ASSERT_TRUE(::SetClipboardData(CF_BITMAP, big) != nullptr);
    ::CloseClipboard();

    CEditButtonImageDialog dialog(bitmap, nullptr);
    Driver d(dialog);
    const INT_PTR result = RunDriven(dialog, [&] {
        d.Tool(ID_UI_IMAGE_PASTE);
        Settle(dialog);
        // Escape cancels, yet the bitmap was edited in place.
        Send(KeyInput(VK_ESCAPE, TRUE));
        Send(KeyInput(VK_ESCAPE, FALSE));
    });
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(IDCANCEL, result);
    const std::vector<COLORREF> pixels = ReadImage(bitmap);
    EXPECT_EQ(kRed, pixels[0]) << "the pasted top-left pixel lands at offset 0";
    int blue = 0;
    for (COLORREF c : pixels)
        blue += c == kBlue;
    // The image has 16 * 15 = 240 pixels: 239 blue ones and the red one checked above. That leaves
    // no place for the green pixel, which was set in column 16 of the source.
    EXPECT_EQ(kWidth * kHeight - 1, blue) << "the image-sized part only, nothing of column 16";
}

} // namespace
