// The colour bar as a window: created empty it takes the default palette;
// as a control it fits its rectangle, however small; the real mouse picks a
// cell on release and the owner hears the command; marking a colour shows
// or hides the custom-colour cell; stored colour arrays refuse damaged
// counts. Also: the colour menu button's stored state.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "tests/framework/ArchiveBytes.h"

#include <vector>
#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/extras/ColorBar.h"
#include "ui/extras/ColorBarCell.h"
#include "ui/extras/ColorMenuButton.h"
#include "ui/extras/ColorPopup.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"

using namespace uitest;
using namespace archivebytes;

namespace {

const COLORREF kNone = static_cast<COLORREF>(-1);
// Handed to the bar when it is created and expected back in the owner's WM_COMMAND, which ties a
// recorded command to the bar under test.
const UINT kBarId = 0x7001;

// Global because the window procedure has no access to the fixture. It is emptied in SetUp, and
// again for each case in loops that count commands, so that a command from an earlier case is not
// counted twice.
std::vector<UINT> g_commands;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam is the command ID. The notification code in the high word is not
    // looked at, so any WM_COMMAND reaching the parent is recorded, and an unwanted one makes the
    // count checks fail.
    if (message == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

COLORREF PixelAt(CWnd& wnd, CPoint point)
{
    // The point is in client coordinates and the pixel is read from the window's own DC. The
    // window must already be painted and uncovered, which is why callers update or redraw and pump
    // messages first. GetPixel returns CLR_INVALID, the same value as kNone, for a point outside
    // the clipping region.
    HDC dc = ::GetDC(wnd.GetSafeHwnd());
    const COLORREF color = ::GetPixel(dc, point.x, point.y);
    ::ReleaseDC(wnd.GetSafeHwnd(), dc);
    return color;
}

class ColorBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_commands.clear();
        const HWND hwnd = CreateTopmostParent("OrvaneColorBarTestParent", ParentProc, 100, 100, 300, 300);
        ASSERT_NE(nullptr, hwnd);
        // The wrapper takes over the raw handle so that it can be passed as a parent to the bars.
        // TearDown gives it back before destroying the window.
        parent.Attach(hwnd);
        Pump(50);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp fails. Nothing has been attached then, so
        // the handle is null and there is no window to destroy.
        const HWND hwnd = parent.Detach();
        if (hwnd != nullptr)
            ::DestroyWindow(hwnd);
    }
    // Declared before the parent, so it is constructed first and destroyed last, and the workspace
    // exists for as long as a test has windows open.
    CUIWorkspace workspace{TRUE};
    CWnd parent;
};

TEST_F(ColorBarTest, CreatedWithoutColoursItTakesTheTwentyDefaultPaletteColours)
{
    CUIColorBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kBarId));
    PALETTEENTRY entries[20];
    // The expected colours come from the system's stock palette at run time, which has twenty
    // entries, and not from a list kept in the test.
    ASSERT_EQ(20u, ::GetPaletteEntries(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), 0, 20, entries));
    ASSERT_EQ(20, bar.m_colors.GetSize());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), bar.m_colors[i]) << i;
    EXPECT_EQ(20, bar.GetButtonCount()) << "one cell a colour, no extra rows";
    const CSize grid = bar.GetColumnsAndRows(TRUE);
    EXPECT_EQ(5, grid.cx);
    EXPECT_EQ(4, grid.cy);
    // The expected size is built from the bar's own cell size plus a margin of four on each side,
    // so the check holds whatever size a cell has.
    const CSize size = bar.CalcButtonsSize(FALSE);
    EXPECT_EQ(bar.m_cellSize.cx * 5 + 8, size.cx);
    EXPECT_EQ(bar.m_cellSize.cy * 4 + 8, size.cy);
    bar.DestroyWindow();
}

TEST_F(ColorBarTest, AControlFitsItsRectangleAndCellsNeverVanish)
{
    const struct
    {
        CRect rect;
        // Set for rectangles that can hold the whole grid. In the others the margins alone take
        // eight pixels, at least as much as the width, so cells held at one pixel stick out and
        // the containment check would not apply.
        BOOL roomy;
        const char* what;
    } cases[] = {
        {CRect(10, 10, 110, 110), TRUE, "square"},
        {CRect(10, 10, 250, 60), TRUE, "wide"},
        {CRect(10, 10, 16, 16), FALSE, "six pixels"},
        {CRect(10, 10, 10, 10), FALSE, "empty"},
        {CRect(10, 10, 18, 200), FALSE, "no width inside the margins"},
    };
    for (const auto& c : cases)
    {
        CUIColorBar bar;
        ASSERT_TRUE(bar.CreateControl(&parent, c.rect, kBarId)) << c.what;
        EXPECT_GE(bar.m_cellSize.cx, 1) << c.what;
        EXPECT_GE(bar.m_cellSize.cy, 1) << c.what;
        EXPECT_GE(bar.m_nHorzOffset, 0) << c.what;
        EXPECT_GE(bar.m_nVertOffset, 0) << c.what;
        EXPECT_EQ(kBarId, bar.m_nCommandID) << c.what;
        CRect window;
        bar.GetWindowRect(&window);
        // GetWindowRect gives screen coordinates, while the rectangle passed to CreateControl is
        // relative to the parent's client area. The two can be compared only after this
        // conversion.
        parent.ScreenToClient(&window);
        EXPECT_EQ(c.rect, window) << c.what;
        if (c.roomy)
        {
            // Every cell lies inside the control.
            CRect client;
            bar.GetClientRect(&client);
            for (int i = 0; i < bar.GetButtonCount(); ++i)
            {
                const CRect r = bar.GetButton(i)->GetRect();
                EXPECT_FALSE(r.IsRectEmpty()) << c.what << " cell " << i;
                // PtInRect leaves out the right and bottom edges. The top-left corner is therefore
                // tested with it, and the exclusive right and bottom of the cell are compared with
                // <=, so that a cell may touch the edge.
                EXPECT_TRUE(client.PtInRect(r.TopLeft()) && r.right <= client.right && r.bottom <= client.bottom)
                    << c.what << " cell " << i;
            }
        }
        bar.DestroyWindow();
    }
}

TEST_F(ColorBarTest, ReleasingOverACellChoosesItAndTellsTheOwner)
{
    const struct
    {
        // No automatic text is set for this bar, so cell indexes and indexes into m_colors are the
        // same. The tests with an automatic cell are off by one.
        int press, release;
        const char* what;
    } cases[] = {
        {7, 7, "click on one cell"},
        {2, 13, "pressed on one cell, released over another: the second"},
        {0, 19, "first to last"},
    };
    for (const auto& c : cases)
    {
        g_commands.clear();
        CUIColorBar bar;
        ASSERT_TRUE(bar.CreateControl(&parent, CRect(20, 20, 140, 140), kBarId));
        bar.UpdateWindow();
        Pump(50);
        const CPoint pressAt = ScreenCentre(bar, bar.GetButton(c.press)->GetRect());
        const CPoint releaseAt = ScreenCentre(bar, bar.GetButton(c.release)->GetRect());
        MoveTo(pressAt);
        Button(TRUE);
        // The press has to be processed before an empty command list means anything. Checked too
        // early, the expectation would pass even if a press did choose a cell.
        PumpUntilInputHandled();
        EXPECT_TRUE(g_commands.empty()) << c.what << ": a press alone chooses nothing";
        EXPECT_EQ(kNone, bar.m_colorSelected) << c.what;
        MoveTo(releaseAt);
        Pump(50);
        Button(FALSE);
        PumpUntil([&] { return !g_commands.empty(); });
        // Stops the test if the wait ended without a command, because the next line reads the
        // first element. It also catches a release that reports twice.
        ASSERT_EQ(1u, g_commands.size()) << c.what;
        EXPECT_EQ(kBarId, g_commands[0]) << c.what;
        EXPECT_EQ(bar.m_colors[c.release], bar.m_colorSelected) << c.what;
        CColorButton* cell = dynamic_cast<CColorButton*>(bar.GetButton(c.release));
        ASSERT_NE(nullptr, cell);
        EXPECT_TRUE(cell->m_bSelected) << c.what;
        bar.DestroyWindow();
    }
}

TEST_F(ColorBarTest, MarkingAColourShowsTheCustomCellOnlyForAColourNoCellHolds)
{
    CUIColorBar bar;
    // Both texts are set before CreateControl so that the cells they call for are present when the
    // buttons are counted and fetched below.
    bar.m_strAutomatic = "Automatic";
    bar.m_strMoreColors = "More...";
    ASSERT_TRUE(bar.CreateControl(&parent, CRect(10, 10, 150, 200), kBarId, 5));
    // Automatic, 20 colours, separator, more colours, custom cell.
    ASSERT_EQ(24, bar.GetButtonCount());
    // These pointers are used throughout the loop below. The test thus relies on MarkSelectedColor
    // placing the existing cells anew and not replacing them with others.
    CColorButton* automatic = dynamic_cast<CColorButton*>(bar.GetButton(0));
    CColorButton* more = dynamic_cast<CColorButton*>(bar.GetButton(22));
    CColorButton* custom = dynamic_cast<CColorButton*>(bar.GetButton(23));
    ASSERT_TRUE(automatic && automatic->m_bAutomatic);
    ASSERT_TRUE(more && more->m_bMoreColors);
    ASSERT_TRUE(custom && custom->m_bCustomColorCell);
    EXPECT_TRUE(custom->GetRect().IsRectEmpty()) << "automatic selected at first";

    const struct
    {
        // The cases share one bar and their order matters: the custom cell has to appear, vanish,
        // appear with another colour and vanish again. The palette colour m_colors[3] is cell 4
        // because the automatic cell comes first.
        COLORREF color;
        int selectedIndex;
        BOOL customShown;
        const char* what;
    } cases[] = {
        {RGB(1, 2, 3), 23, TRUE, "a colour of no cell"},
        {bar.m_colors[3], 4, FALSE, "a palette colour"},
        {RGB(9, 9, 9), 23, TRUE, "another colour of no cell"},
        {kNone, 0, FALSE, "automatic"},
    };
    for (const auto& c : cases)
    {
        const int fullWidth = bar.GetButton(0)->GetRect().Width();
        bar.MarkSelectedColor(c.color);
        EXPECT_EQ(c.color, bar.m_colorSelected) << c.what;
        EXPECT_EQ(c.selectedIndex, bar.GetSelectedIndex()) << c.what;
        // Exactly one cell may be marked, so the others are checked for having lost the mark of
        // the case before. A button that is not a CColorButton is passed over.
        for (int i = 0; i < bar.GetButtonCount(); ++i)
            if (CColorButton* cell = dynamic_cast<CColorButton*>(bar.GetButton(i)))
                EXPECT_EQ(i == c.selectedIndex, cell->m_bSelected) << c.what << ", cell " << i;
        EXPECT_EQ(c.customShown, !custom->GetRect().IsRectEmpty()) << c.what;
        bar.UpdateWindow();
        Pump(30);
        // Cell 8 shows palette colour 7. It is not the selected cell in any of the cases, so its
        // centre should keep the plain colour however the selection moves.
        EXPECT_EQ(bar.m_colors[7], PixelAt(bar, bar.GetButton(8)->GetRect().CenterPoint())) << c.what;
        if (c.customShown)
        {
            EXPECT_EQ(c.color, PixelAt(bar, custom->GetRect().CenterPoint())) << c.what << ": the custom cell's face";
            if (c.color == RGB(1, 2, 3))
                EXPECT_TRUE(SaveScreenArea(bar.GetSafeHwnd(), "/tmp/helperB_colorbar_custom.bmp"));
            EXPECT_EQ(c.color, custom->m_color) << c.what;
            EXPECT_LT(more->GetRect().Width(), fullWidth - 4) << c.what << ": the row makes room";
        }
        else
        {
            // The row is inset two pixels at each end compared with the automatic row, hence the
            // four. Reaching this width again shows that the space given to the custom cell has
            // been returned.
            EXPECT_EQ(fullWidth - 4, more->GetRect().Width()) << c.what << ": full width again";
        }
    }
    bar.DestroyWindow();
}

TEST_F(ColorBarTest, APopupHoldsTheColourBarAndAReleaseOverACellChooses)
{
    // This setting is static and holds for popups opened later as well. Without animation the
    // popup does not have to be waited for before its pixels and cell positions are used.
    CUIPopupMenu::s_animationType = PopupAnimationNone;
    CArray<COLORREF, COLORREF> noColors;
    CList<COLORREF, COLORREF> documents(10);
    documents.AddTail(RGB(1, 2, 3));
    CColorPopup* popup = new CColorPopup(noColors, kNone, "Automatic", "More...", "Document", documents, -1, -1, -1,
                                         RGB(0, 0, 0), kBarId, nullptr);
    CRect parentRect;
    parent.GetWindowRect(&parentRect);
    ASSERT_TRUE(popup->CreateAndShow(&parent, parentRect.left + 20, parentRect.top + 20, nullptr));
    const HWND popupWindow = popup->GetSafeHwnd();
    // A reference into the popup object, usable only as long as that object exists. After the
    // click it is read only if the popup's window is still there.
    CUIColorBar& bar = popup->m_bar;
    Pump(150);
    // Automatic, twenty colours, separator, caption, one document colour,
    // separator, more colours, custom cell.
    ASSERT_EQ(27, bar.GetButtonCount());
    const CSize wanted = bar.CalcButtonsSize(FALSE);
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_GE(client.Width(), wanted.cx);
    EXPECT_GE(client.Height(), wanted.cy);
    // The indexes are 0 for automatic, 1 to 20 for colours, 21 for the separator, 22 for the
    // caption and 23 for the document colour RGB(1, 2, 3).
    EXPECT_FALSE(bar.GetButton(23)->GetRect().IsRectEmpty()) << "a popup shows its document colours";
    for (int i = 0; i < bar.GetButtonCount(); ++i)
    {
        const CRect r = bar.GetButton(i)->GetRect();
        // An empty rectangle marks a cell that is not shown, such as a custom cell that is not
        // needed, and says nothing about fitting inside.
        if (!r.IsRectEmpty())
            EXPECT_TRUE(r.right <= client.right && r.bottom <= client.bottom) << "cell " << i << " inside";
    }
    EXPECT_TRUE(SaveScreenArea(popupWindow, "/tmp/helperB_colorpopup.bmp"));
    const CPoint at = ScreenCentre(bar, bar.GetButton(6)->GetRect());
    MoveTo(at);
    Pump(50);
    Button(TRUE);
    Pump(50);
    Button(FALSE);
    PumpUntil([&] { return !g_commands.empty(); });
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(kBarId, g_commands[0]);
    // Choosing a cell may already have closed the popup. The handle was saved beforehand so that
    // this can be asked without touching the object. Cell 6 is colour 5, as the automatic cell
    // comes first.
    if (::IsWindow(popupWindow))
    {
        EXPECT_EQ(bar.m_colors[5], bar.m_colorSelected);
        popup->DestroyWindow();
    }
    Pump(50);
}

// A bar whose colour dialog is scripted: it answers, cancels, or has the
// bar's window destroyed while it runs, as closing the window under a
// modal dialog does.
class CScriptedDialogBar : public CUIColorBar
{
public:
    enum Outcome { answer, cancel, destroyWhileOpen };
    Outcome outcome = answer;
    // The test waits for this to rise and then expects exactly one, so a click that opens the
    // dialog twice is noticed.
    int opened = 0;
    COLORREF initialSeen = 0;

    BOOL OpenColorDialog(COLORREF initial, COLORREF& chosen) override
    {
        ++opened;
        initialSeen = initial;
        // The answer is filled in for each outcome, cancelling included. The cancelled case
        // therefore shows that the caller goes by the return value and not by a changed colour.
        chosen = RGB(12, 34, 56);
        if (outcome == destroyWhileOpen)
        {
            DestroyWindow();
            // Success is reported although the window is gone, so only a check by the caller that
            // the bar still has its window can keep the colour from being applied and the command
            // from being sent.
            return TRUE;
        }
        return outcome == answer;
    }
};

TEST_F(ColorBarTest, MoreColoursAppliesTheDialogsAnswerOnlyWhileTheBarLives)
{
    const struct
    {
        CScriptedDialogBar::Outcome outcome;
        bool command;
        COLORREF selected;
        const char* what;
    } cases[] = {
        {CScriptedDialogBar::answer, true, RGB(12, 34, 56), "OK: the dialog's colour"},
        {CScriptedDialogBar::cancel, false, RGB(200, 0, 0), "cancelled: selection unchanged"},
        {CScriptedDialogBar::destroyWhileOpen, false, RGB(200, 0, 0), "bar gone meanwhile: nothing more"},
    };
    for (const auto& c : cases)
    {
        g_commands.clear();
        CScriptedDialogBar bar;
        bar.outcome = c.outcome;
        bar.m_strMoreColors = "More...";
        ASSERT_TRUE(bar.CreateControl(&parent, CRect(10, 10, 150, 200), kBarId, 5));
        bar.MarkSelectedColor(RGB(200, 0, 0));
        bar.UpdateWindow();
        Pump(30);
        // Colours, separator, more colours, custom cell.
        CColorButton* more = dynamic_cast<CColorButton*>(bar.GetButton(21));
        ASSERT_TRUE(more && more->m_bMoreColors) << c.what;
        Click(ScreenCentre(bar, more->GetRect()));
        // When a command is due, the wait covers both the dialog and the command. Otherwise it
        // ends once the dialog has opened, and the pumping that follows gives an unwanted command
        // the chance to arrive before the count is checked.
        PumpUntil([&] { return bar.opened > 0 && (!c.command || !g_commands.empty()); });
        PumpUntilInputHandled();
        EXPECT_EQ(1, bar.opened) << c.what;
        EXPECT_EQ(RGB(200, 0, 0), bar.initialSeen) << c.what << ": the dialog starts at the selection";
        EXPECT_EQ(c.command ? 1u : 0u, g_commands.size()) << c.what;
        // The bar object is a local that outlives its window, so the selection can still be read
        // after the dialog destroyed the window.
        EXPECT_EQ(c.selected, bar.m_colorSelected) << c.what;
        if (::IsWindow(bar.GetSafeHwnd()))
            bar.DestroyWindow();
    }
}

TEST_F(ColorBarTest, EightBitDisplaysGetAPaletteOfTheFirstHundredColours)
{
    const struct
    {
        int bits;
        int colours;
        int entries;  // -1: no palette
        const char* what;
    } cases[] = {
        {8, 20, 20, "eight bits: one entry a colour"},
        {8, 130, 100, "eight bits: at most a hundred"},
        {32, 20, -1, "true colour: none"},
        {16, 20, -1, "sixteen bits: none"},
    };
    for (const auto& c : cases)
    {
        // The depth must be overridden and the global data refreshed before the bar is created,
        // because the bar is expected to have its palette, or none, straight after creation.
        CGlobalUIData::OverrideBitsPerPixel(c.bits);
        GetGlobalData().RefreshSystemColors();
        CUIColorBar bar;
        for (int i = 0; i < c.colours; ++i)
            bar.m_colors.Add(RGB(i, 255 - i, i / 2));
        ASSERT_TRUE(bar.CreateControl(&parent, CRect(10, 10, 200, 200), kBarId));
        CPalette* palette = bar.GetPalette();
        if (c.entries < 0)
        {
            EXPECT_EQ(nullptr, palette) << c.what;
        }
        else
        {
            ASSERT_NE(nullptr, palette) << c.what;
            // For a palette, GetObject writes a WORD holding the number of entries, not a
            // structure.
            WORD count = 0;
            ::GetObjectA(palette->m_hObject, sizeof(count), &count);
            EXPECT_EQ(c.entries, count) << c.what;
            PALETTEENTRY last = {};
            ::GetPaletteEntries(static_cast<HPALETTE>(palette->m_hObject), c.entries - 1, 1, &last);
            // Checking the last entry shows that the palette follows the colour order up to its
            // limit. With 130 colours it is entry 99, RGB(99, 156, 49).
            EXPECT_EQ(bar.m_colors[c.entries - 1], RGB(last.peRed, last.peGreen, last.peBlue)) << c.what;
            // Cells still paint their colours through it.
            bar.RedrawWindow();
            Pump(30);
            const CPoint centre = bar.GetButton(2)->GetRect().CenterPoint();
            EXPECT_EQ(bar.m_colors[2], PixelAt(bar, centre)) << c.what;
        }
        bar.DestroyWindow();
    }
    // The override is global, so it is taken back and the system colours are refreshed, or later
    // tests would run with the depth of the last case.
    CGlobalUIData::OverrideBitsPerPixel(0);
    GetGlobalData().RefreshSystemColors();
}

Bytes Int32(int32_t value)
{
    // Four bytes written through an archive, so the layout is the one LoadColorArray reads. It
    // serves for counts and colours alike.
    return Store([&](CArchive& ar) { ar << static_cast<int>(value); });
}

TEST(ColorArrayArchiveTest, DamagedCountsRaiseAndChangeNothing)
{
    const COLORREF a = RGB(10, 20, 30), b = RGB(40, 50, 60), c3 = RGB(70, 80, 90);
    const struct
    {
        Bytes bytes;
        int cause;
        // The array starts out holding c3. A good stream replaces it, even with nothing when the
        // count is zero, while a damaged one must leave it alone. A count of five needs 20 bytes
        // where only 8 follow.
        std::vector<COLORREF> expect;
        const char* what;
    } cases[] = {
        {Concat({Int32(2), Int32(a), Int32(b)}), CArchiveException::none, {a, b}, "two colours"},
        {Int32(0), CArchiveException::none, {}, "none"},
        {Concat({Int32(-1), Int32(a)}), CArchiveException::badIndex, {c3}, "negative count"},
        {Concat({Int32(5), Int32(a), Int32(b)}), CArchiveException::endOfFile, {c3}, "more than the bytes left"},
        {Concat({Int32(0x7FFFFFFF), Int32(a)}), CArchiveException::endOfFile, {c3}, "a huge count"},
    };
    for (const auto& c : cases)
    {
        CArray<COLORREF, COLORREF> colors;
        colors.Add(c3);
        EXPECT_EQ(c.cause, Load(c.bytes, [&](CArchive& ar) { LoadColorArray(ar, colors); })) << c.what;
        ASSERT_EQ(c.expect.size(), static_cast<size_t>(colors.GetSize())) << c.what;
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_EQ(c.expect[i], colors[i]) << c.what;
    }
}

TEST(ColorMenuButtonArchiveTest, StoredStateComesBackAndADamagedCountChangesNothing)
{
    // This test does not use the fixture, so it needs a workspace of its own, created before the
    // buttons.
    CUIWorkspace workspace(TRUE);
    CUIColorMenuButton source(0x9100, "Fill");
    EXPECT_EQ(0, source.m_colors.GetSize()) << "no palette: the popup's default";
    for (COLORREF color : {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)})
        source.m_colors.Add(color);
    source.EnableAutomaticButton("Automatic", RGB(1, 1, 1));
    source.EnableMoreColorsButton("More...");
    source.EnableDocumentColors("Document");
    source.m_nColumns = 3;
    source.m_bStdColorDialog = TRUE;
    source.m_color = RGB(5, 5, 5);
    const Bytes bytes = Store([&](CArchive& ar) { source.ArchiveState(ar); });

    CUIColorMenuButton back;
    // ArchiveState both stores and loads, depending on the archive's direction, so one method is
    // tested against itself here. The fields are compared one by one below.
    ASSERT_EQ(CArchiveException::none, Load(bytes, [&](CArchive& ar) { back.ArchiveState(ar); }));
    EXPECT_EQ(0x9100u, back.m_nID);
    ASSERT_EQ(3, back.m_colors.GetSize());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(source.m_colors[i], back.m_colors[i]);
    EXPECT_EQ(3, back.m_nColumns);
    EXPECT_TRUE(back.m_bAutomaticButton && back.m_bMoreColorsButton && back.m_bDocColors);
    EXPECT_STREQ("Automatic", back.m_strAutomatic);
    EXPECT_STREQ("More...", back.m_strMoreColors);
    EXPECT_STREQ("Document", back.m_strDocColors);
    EXPECT_EQ(RGB(1, 1, 1), back.m_colorAutomatic);
    EXPECT_TRUE(back.m_bStdColorDialog);
    EXPECT_EQ(kNone, back.m_color) << "the colour itself is not stored";

    // The colour count follows the base button's data: find it by storing
    // the same button with no colours and comparing.
    CUIColorMenuButton empty;
    empty.AssignFrom(source);
    empty.m_colors.RemoveAll();
    const Bytes noColours = Store([&](CArchive& ar) { empty.ArchiveState(ar); });
    // Three colours of four bytes are the whole difference in length. If more than the colours
    // differed, the search below could stop at something other than the count.
    ASSERT_EQ(bytes.size(), noColours.size() + 3 * 4);
    size_t at = 0;
    // The streams agree up to the count, which is 3 in one and 0 in the other. Integers are stored
    // low byte first, so the first differing byte is also where the four-byte count starts.
    while (at < noColours.size() && bytes[at] == noColours[at])
        ++at;
    ASSERT_LE(at + 4, bytes.size());
    for (int32_t damaged : {-5, 1000})
    {
        Bytes broken = bytes;
        memcpy(&broken[at], &damaged, 4);
        CUIColorMenuButton target;
        // A value unlike the stored 3, so a column count applied before the damage was noticed
        // would show up.
        target.m_nColumns = 42;
        // The two damaged counts may fail for different reasons, one being negative and the other
        // too large, so any cause other than none is accepted.
        EXPECT_NE(CArchiveException::none, Load(broken, [&](CArchive& ar) { target.ArchiveState(ar); })) << damaged;
        EXPECT_EQ(42, target.m_nColumns) << damaged << ": nothing applied";
        EXPECT_EQ(0, target.m_colors.GetSize()) << damaged;
    }
}

}  // namespace
