// The toolbar's non-client area (borders and gripper) and its options item:
// items that do not fit a docked bar move into the options item, whose
// popup lists them (separators tidied) and runs the chosen one's command;
// a bar floating alone shows no options item and its frame's system menu
// offers only Close.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/Archive.h"
#include "framework/CmdTarget.h"
#include "framework/File.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ControlBar.h"
#include "ui/customize/CustomizeMenuButton.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarNonClient.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace uitest;

namespace {

// ---- Pure rules ----

TEST(OptionsPopupSelection, SeparatorsAreMergedAndDroppedAtBothEnds)
{
    // 'i' an item, '|' a separator; the expected string lists what the
    // popup shows.
    struct Case
    {
        // One character for each item, in bar order, so a character's position in the string is
        // also the item's index in the vector built below.
        const char* hidden;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"|", ""},
        {"ii", "ii"},
        {"|ii", "ii"},
        {"||i|i", "i|i"},
        {"i||i", "i|i"},
        {"i|", "i"},
        {"|i||", "i"},
        {"i|||i|", "i|i"},
    };
    // Each pattern becomes a vector of flags and the selection is turned back into a string. For
    // "||i|i" the expected "i|i" means both leading separators go, while the one between the two
    // items stays.
    for (const Case& c : cases) {
        std::vector<HiddenItemInfo> hidden;
        for (const char* p = c.hidden; *p; p++) {
            HiddenItemInfo info;
            info.separator = *p == '|';
            hidden.push_back(info);
        }
        std::string shown;
        // The selection comes back as indices into the hidden list, not as copies of the items, so
        // the kind of each entry is looked up again in the original vector.
        for (int index : SelectHiddenItemsForPopup(hidden))
            shown += hidden[(size_t)index].separator ? '|' : 'i';
        EXPECT_EQ(shown, c.shown) << "hidden " << c.hidden;
    }
}

// Checks the two pure geometry functions without a window. The extents are four strip thicknesses
// stored in a CRect as left, top, right and bottom; they are no rectangle on the screen.
TEST(BarNonClient, StripsFollowBordersGripperOrientationAndLayout)
{
    const DWORD docked = CBRS_ALIGN_TOP | CBRS_BORDER_ANY | CBRS_GRIPPER;
    // One pixel of border per side. A docked bar adds one more for its border line, giving 2; the
    // gripper's side adds 7 on top of that, giving 9. The floating case drops both additions and
    // is left with the plain 1.
    const CRect borders(1, 1, 1, 1);
    struct Case
    {
        const char* name;
        // Chooses the side of the gripper together with rtl: left or right on a horizontal bar,
        // top on a vertical one.
        BOOL horizontal;
        DWORD style;
        BOOL floating;
        BOOL rtl;
        CRect extents;
    } cases[] = {
        {"horizontal, gripper left", TRUE, docked, FALSE, FALSE, CRect(9, 2, 2, 2)},
        {"right-to-left, gripper right", TRUE, docked, FALSE, TRUE, CRect(2, 2, 9, 2)},
        {"vertical, gripper on top", FALSE, docked, FALSE, FALSE, CRect(2, 9, 2, 2)},
        {"no gripper", TRUE, docked & ~(DWORD)CBRS_GRIPPER, FALSE, FALSE, CRect(2, 2, 2, 2)},
        {"floating: no border lines, no gripper", TRUE, docked | CBRS_FLOATING, TRUE, FALSE, CRect(1, 1, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcBarNonClientExtents(c.horizontal, c.style, borders, c.floating, c.rtl), c.extents) << c.name;

    // The second argument is the client rectangle inside the window. The gripper spans the
    // window's full thickness: with the client starting at 9 the strip ends at 8, and
    // right-to-left, with the client ending at 91, it starts at 90. The vertical case is the first
    // one with its axes swapped.
    const CRect window(0, 0, 100, 26);
    EXPECT_EQ(CalcBarGripperRect(window, CRect(9, 2, 98, 24), TRUE, FALSE), CRect(0, 0, 8, 26));
    EXPECT_EQ(CalcBarGripperRect(window, CRect(2, 2, 91, 24), TRUE, TRUE), CRect(90, 0, 100, 26));
    EXPECT_EQ(CalcBarGripperRect(CRect(0, 0, 26, 100), CRect(2, 9, 24, 98), FALSE, FALSE), CRect(0, 0, 26, 8));
}

// ---- Bars in a frame ----

const UINT kExit = 57665;    // "...\nExit"
const UINT kAbout = 57664;   // "...\nAbout"
// Passed to EnableCustomizeButton as the command of the customise entry; tests that want no such
// entry pass 0 and a null text instead.
const UINT kCustomize = 32770;

// A frame that stands in for an application: it reports every command as enabled and records the
// ones sent to it instead of running them, so a test can compare the exact sequence of ids.
class CCommandFrame : public CTestDockFrame
{
public:
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Without a handler for the test ids the normal routing could leave the items disabled,
        // and a disabled item would not run when chosen. Other notifications keep the normal
        // route.
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A high word of 0 with a null lParam marks a command of the menu kind: accelerators carry
        // 1 in the high word and controls pass their window handle. Returning 0 here ends the
        // handling, so a recorded command has no further effect on the test.
        if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// Lets a test decide whether the bar may be closed, which shows in the Close item of its floating
// frame's system menu.
class CFixedBar : public CUIToolBar
{
public:
    BOOL closable = TRUE;
    BOOL CanClose() const override { return closable; }
};

// Gives each test a fresh frame with one empty bar docked at the top. Tests fill the bar from a
// pattern, set its width to the pixel and then read back what the options item holds.
class OptionsButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image map is shared by the whole program. Clearing it keeps pictures registered by
        // an earlier test from changing which ids SetButtons accepts.
        GetCommandImageMap()->Clear();
        frame = new CCommandFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 660, 380)));
        ASSERT_TRUE(MakeBar(bar, 0xE800));
        ::SetForegroundWindow(frame->GetSafeHwnd());
        // The frame ends at 660, 380 on the screen, so the pointer starts well away from the bars
        // and no item is under it.
        MoveTo(CPoint(1200, 1000));
        Pump(100);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left its popup open. It is closed,
        // and given time to go, before the bar it was opened from is destroyed.
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(30);
        // The bar object is a member of the fixture, while its window is a child of the frame's.
        // Destroying the bar's window first means the frame does not take it down along with its
        // own.
        bar.DestroyWindow();
        // The window may be missing when SetUp stopped early, hence the check on the handle.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }
    // Creates a bar in the fixture's frame and docks it at an edge. It reports failure by its
    // result, because the fatal ASSERT macros need a function returning void; callers assert on
    // the result. Ids must differ between bars, and 0xE800 belongs to the fixture's own.
    BOOL MakeBar(CUIToolBar& b, UINT id, DWORD exStyle = 0)
    {
        if (!b.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER, id))
            return FALSE;
        // Extended styles such as right-to-left layout are set before docking, so the docked
        // layout is worked out with them in place.
        if (exStyle)
            b.ModifyStyleEx(0, exStyle);
        b.SetEnabledAlignment(CBRS_ALIGN_ANY);
        return frame->dockManager.DockBarToEdge(&b, 0, nullptr);
    }
    // Items from a pattern: 'i' a command item (ids from 40100 with texts
    // "C0", "C1"...), '|' a separator.
    void Fill(CUIToolBar& b, const char* pattern)
    {
        // Counts command items only, so separators use up no number: "i|i" gives 40100, a
        // separator and 40101.
        int n = 0;
        for (const char* p = pattern; *p; p++) {
            if (*p == '|') {
                CUIToolbarButton* separator = new CUIToolbarButton;
                separator->m_nStyle = UITB_SEPARATOR;
                ASSERT_GE(b.InsertButton(separator), 0);
                continue;
            }
            const std::string text = "C" + std::to_string(n);
            CUIToolbarButton* item = new CUIToolbarButton(40100 + (UINT)n, -1, text.c_str());
            // Text and no picture: the items need no image registered, and their widths come from
            // their texts.
            item->m_showText = TRUE;
            item->m_showImage = FALSE;
            ASSERT_GE(b.InsertButton(item), 0);
            n++;
        }
    }
    // Resizes the bar's window (its layout follows WM_SIZE).
    void SetBarWidth(CUIToolBar& b, int width)
    {
        // The present height is read first and passed back, so that only the width changes.
        CRect window;
        b.GetWindowRect(&window);
        b.SetWindowPos(nullptr, 0, 0, width, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Narrows the bar until the items up to `keep` and the options item are
    // all that fit.
    void NarrowToKeep(CUIToolBar& b, int keep)
    {
        // At this width nothing is hidden, so the right edge read next is the natural one. `keep`
        // is a position that counts separators too, and the options item must already be enabled,
        // since it is measured below.
        SetBarWidth(b, 2000);
        const int right = b.GetButton(keep)->m_rect.right;
        const CRect extents = b.GetNonClientExtents(TRUE);
        const int optionsWidth =
            b.GetOptionsButton()->MeasureSize(nullptr, CSize(b.GetButtonColumnWidth(), b.GetButtonRowHeight()), TRUE).cx;
        // A client width of right edge plus options width is already an exact fit; 2 pixels are
        // spare, too few for another item. With "ii|i||i|" and keep 1, C0 and C1 stay and "|2||3|"
        // is hidden. The non-client extents are added because the width set is that of the window.
        SetBarWidth(b, right + optionsWidth + 2 + extents.left + extents.right);
    }
    int ClientWidthFor(CUIToolBar& b, int windowWidth)
    {
        const CRect extents = b.GetNonClientExtents(TRUE);
        return windowWidth - extents.left - extents.right;
    }
    // Writes the hidden list as digits and bars, so 40102, a separator and 40103 read "2|3".
    // "none" means the bar has no options item at all, as opposed to an empty string for one that
    // hides nothing.
    std::string HiddenIds(CUIToolBar& b)
    {
        std::string s;
        CCustomizeButton* options = b.GetOptionsButton();
        if (!options)
            return "none";
        for (CUIToolbarButton* item : options->GetHiddenButtons())
            s += item->IsSeparator() ? "|" : std::to_string(item->m_nID - 40100);
        return s;
    }
    std::string PopupEntries(CUIPopupMenu* popup)
    {
        std::string s;
        // The null check sits in the loop condition, so a missing popup gives an empty string and
        // the comparison fails readably instead of crashing.
        for (int i = 0; popup && i < popup->GetItemCount(); i++) {
            CUIToolbarButton* item = popup->GetItem(i);
            if (!s.empty())
                s += ",";
            s += item->IsSeparator() ? std::string("|") : std::string((LPCSTR)item->m_strText);
        }
        return s;
    }
    // Window-relative pixel, left-to-right as the screen shows it.
    COLORREF WindowPixel(CUIToolBar& b, int x, int y)
    {
        // A window DC covers the borders and the gripper, which a client DC leaves out. Its layout
        // is reset because the DC of a right-to-left window is mirrored, and x would then count
        // from the right.
        HDC dc = ::GetWindowDC(b.GetSafeHwnd());
        ::SetLayout(dc, 0);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(b.GetSafeHwnd(), dc);
        return c;
    }
    CCommandFrame* frame = nullptr;
    CUIToolBar bar;
};

// Compares the real window rectangles with the extents the bar reports, then samples pixels to see
// that the gripper is drawn in its strip and not on the opposite side, for both reading
// directions.
TEST_F(OptionsButtonTest, DockedBarsDrawTheirGripperOnTheLeadingSide)
{
    CUIToolBar rtl;
    ASSERT_TRUE(MakeBar(rtl, 0xE801, WS_EX_LAYOUTRTL));
    Fill(bar, "iii");
    Fill(rtl, "iii");
    for (CUIToolBar* b : {&bar, &rtl}) {
        b->AdjustLayout();
        // SWP_FRAMECHANGED makes Windows ask for the client area again. Without it a style changed
        // after creation, like the right-to-left one, could leave the old borders in place.
        b->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        // RDW_FRAME includes the non-client area and RDW_UPDATENOW paints before the call returns,
        // so the pixels read below are current.
        b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
    }
    Pump(100);

    struct Case
    {
        CUIToolBar* bar;
        BOOL rtl;
    } cases[] = {{&bar, FALSE}, {&rtl, TRUE}};
    for (const Case& c : cases) {
        // GetWindowInfo gives both rectangles in plain screen coordinates, so a mirrored window
        // needs no conversion of its own. Both are then shifted to make the window's corner the
        // origin. The size field must be set before the call.
        WINDOWINFO info = {};
        info.cbSize = sizeof(info);
        ASSERT_TRUE(::GetWindowInfo(c.bar->GetSafeHwnd(), &info));
        const CRect window(0, 0, info.rcWindow.right - info.rcWindow.left, info.rcWindow.bottom - info.rcWindow.top);
        CRect client(info.rcClient);
        client.OffsetRect(-info.rcWindow.left, -info.rcWindow.top);
        const CRect extents = c.bar->GetNonClientExtents(TRUE);
        EXPECT_EQ(client.left, extents.left) << "rtl " << c.rtl;
        EXPECT_EQ(window.right - client.right, extents.right) << "rtl " << c.rtl;
        // The 2 is the border and the border line, as on the other sides; the leading side, right
        // when right-to-left, adds the gripper's width to it.
        EXPECT_EQ(c.rtl ? extents.right : extents.left, 2 + kBarGripperWidth) << "the gripper strip leads";

        CRect gripper;
        // With FALSE the rectangle is relative to the window, which is why it can be compared with
        // the shifted client rectangle.
        c.bar->GetNonClientArea().GetGripperRect(gripper, FALSE);
        EXPECT_EQ(gripper, c.rtl ? CRect(client.right - 1, 0, window.right, window.bottom)
                                 : CRect(0, 0, client.left - 1, window.bottom));

        // The look draws two raised lines in the strip's middle: a light
        // column, then the dark one two pixels right of it; the face
        // around them stays plain.
        const int mid = window.Height() / 2;
        // For a strip from 0 to 8 this gives 2, the light column, and x + 2 gives 4, the dark one.
        const int x = (gripper.left + gripper.right) / 2 - 2;
        // The reference colour is taken from the side away from the gripper, at half the bar's
        // height, so it depends on the current system colours and not on a fixed value.
        const COLORREF face = WindowPixel(*c.bar, c.rtl ? 1 : window.right - 2 - 1, mid);
        EXPECT_NE(WindowPixel(*c.bar, x, mid), face) << "gripper line, rtl " << c.rtl;
        EXPECT_NE(WindowPixel(*c.bar, x + 2, mid), WindowPixel(*c.bar, x, mid)) << "two-colour line, rtl " << c.rtl;
        const int trailing = c.rtl ? client.left + 1 : client.right - 2;
        EXPECT_EQ(WindowPixel(*c.bar, trailing, mid), face) << "no gripper on the trailing side, rtl " << c.rtl;
    }
    rtl.DestroyWindow();
}

// Follows the split between shown and hidden items to the pixel. It first checks the options
// item's fixed place at the end, then measures the items at full width and derives each tested
// width from those measurements.
TEST_F(OptionsButtonTest, ItemsThatDoNotFitMoveIntoTheOptionsItem)
{
    Fill(bar, "ii|ii");
    bar.EnableCustomizeButton(TRUE, 0, nullptr, FALSE);
    ASSERT_NE(bar.GetOptionsButton(), nullptr);
    EXPECT_EQ(bar.GetButton(bar.GetButtonCount() - 1), (CUIToolbarButton*)bar.GetOptionsButton());
    const int before = bar.GetButtonCount();
    // The five items and the options item make six, so the new one gets index 5, the place the
    // options item held until then.
    EXPECT_EQ(bar.InsertButton(new CUIToolbarButton(40199, -1, "X")), before - 1)
        << "new items go before the options item";
    EXPECT_FALSE(bar.RemoveButton(bar.GetButtonCount() - 1)) << "RemoveButton never takes the options item";
    // Takes the extra item away again: with seven on the bar, position 5 is "X". The widths below
    // rely on the original five items.
    bar.RemoveButton(bar.GetButtonCount() - 2);

    // Widths of the items as laid out without limit.
    SetBarWidth(bar, 2000);
    // Indexed by position, separator included: 0 and 1 are C0 and C1, 2 is the separator, 3 is C2
    // and 4 is C3. The hidden strings below use the item numbers instead, so right[3] is the edge
    // of item "2".
    std::vector<int> right;
    for (int i = 0; i < 5; i++)
        right.push_back(bar.GetButton(i)->m_rect.right);
    const int optionsWidth =
        bar.GetOptionsButton()->MeasureSize(nullptr, CSize(bar.GetButtonColumnWidth(), bar.GetButtonRowHeight()), TRUE)
            .cx;
    EXPECT_TRUE(bar.GetOptionsButton()->IsHidden()) << "nothing hidden, no customise entry: no options item";

    struct Case
    {
        int clientWidth;
        const char* hidden;
    } cases[] = {
        {right[4] + 1, ""},                      // all fit; the options item takes no room
        {right[4] - 1, "3"},                     // the reserve appears with the first hidden item
        {right[3] + optionsWidth - 1, "23"},     // C2 does not fit beside the reserve
        {right[3] + optionsWidth, "3"},          // the last item needs no reserve of its own
        {right[1] + optionsWidth, "|23"},
        {right[0] + optionsWidth, "1|23"},
        {right[0] + optionsWidth - 1, "0123"},   // the separator left at the row start is dropped
    };
    for (const Case& c : cases) {
        const CRect extents = bar.GetNonClientExtents(TRUE);
        SetBarWidth(bar, c.clientWidth + extents.left + extents.right);
        CRect client;
        bar.GetClientRect(&client);
        // Neighbouring cases differ by a single pixel, so a client area of another width would
        // make the comparisons below meaningless; the test stops here in that case.
        ASSERT_EQ(client.Width(), c.clientWidth);
        EXPECT_EQ(HiddenIds(bar), c.hidden) << "client width " << c.clientWidth;
        CCustomizeButton* options = bar.GetOptionsButton();
        if (*c.hidden) {
            EXPECT_FALSE(options->IsHidden());
            EXPECT_EQ(options->m_rect.right, client.right - 1) << "the options item sits at the far end";
            // One pixel of the measured width stays free at the client's edge, which is why both
            // the position and the width are one less than the plain sums.
            EXPECT_EQ(options->m_rect.Width(), optionsWidth - 1);
            // The options item's list and the items' own flags must agree, or an item could be
            // drawn on the bar and listed in the popup as well.
            for (CUIToolbarButton* item : options->GetHiddenButtons())
                EXPECT_TRUE(item->IsHidden());
        } else {
            EXPECT_TRUE(options->IsHidden());
        }
    }

    // A customise entry keeps the options item shown, nothing hidden.
    bar.EnableCustomizeButton(TRUE, kCustomize, "Customize...", FALSE);
    SetBarWidth(bar, 2000);
    // The empty string also shows that the options item exists, as HiddenIds would otherwise give
    // "none".
    EXPECT_EQ(HiddenIds(bar), "");
    EXPECT_FALSE(bar.GetOptionsButton()->IsHidden());
    // Disabling takes it off the bar.
    bar.EnableCustomizeButton(FALSE, 0, nullptr);
    EXPECT_EQ(bar.GetOptionsButton(), nullptr);
    EXPECT_EQ(bar.GetButtonCount(), 5);
}

// Rebuilds the bar's items in three ways, twice by SetButtons and once by loading an archive, and
// checks after each that the same single options item is last and has kept its settings.
TEST_F(OptionsButtonTest, OptionsItemSurvivesRebuildsAndIsNeverArchived)
{
    Fill(bar, "ii");
    bar.EnableCustomizeButton(TRUE, kCustomize, "Customize...", TRUE);
    // `items` leaves out the options item, so the bar must hold one more than that.
    auto check = [&](const char* step, int items) {
        CCustomizeButton* options = bar.GetOptionsButton();
        ASSERT_NE(options, nullptr) << step;
        EXPECT_EQ(bar.GetButtonCount(), items + 1) << step;
        EXPECT_EQ(bar.GetButton(bar.GetButtonCount() - 1), (CUIToolbarButton*)options) << step << ": last";
        EXPECT_EQ(options->GetCustomizeCommand(), kCustomize) << step;
        EXPECT_STREQ((LPCSTR)options->GetCustomizeText(), "Customize...") << step;
        EXPECT_EQ(options->GetOwnerToolbar(), &bar) << step;
        int count = 0;
        // Counted by type over the whole bar, so a second options item brought in by a rebuild
        // would be found wherever it stood.
        for (int i = 0; i < bar.GetButtonCount(); i++)
            count += dynamic_cast<CCustomizeButton*>(bar.GetButton(i)) != nullptr;
        EXPECT_EQ(count, 1) << step << ": one options item";
    };
    // The 0 stands for a separator and takes a position of its own: the accepted list has four
    // items, with kAbout at position 2.
    const UINT ids[] = {kExit, 0, kAbout, 40100};
    bar.SetButtons(ids, 4, FALSE);
    check("SetButtons", 0);   // no image known for these ids: none inserted
    bar.SetButtons(ids, 4, TRUE);
    check("SetButtons with images", 4);

    CMemFile file(256);
    {
        // The archive lives in a block of its own, so it is closed and gone, with its buffer
        // written out, before the file is rewound for reading.
        CArchive ar(&file, CArchive::store);
        bar.ArchiveState(ar);
        ar.Close();
    }
    file.SeekToBegin();
    {
        CArchive in(&file, CArchive::load);
        bar.ArchiveState(in);
        // Loading must use up exactly what storing wrote; bytes left over would mean the two
        // directions disagree about the format.
        EXPECT_TRUE(in.IsBufferEmpty());
    }
    check("archive load", 4);
    EXPECT_EQ(bar.GetItemId(2), kAbout);
}

TEST_F(OptionsButtonTest, ChevronClickListsHiddenItemsAndAChoiceRunsItsCommandOnce)
{
    // Hidden: a leading separator, C2, a doubled separator, C3, a trailing
    // separator: the popup shows C2, one separator, C3.
    Fill(bar, "ii|i||i|");
    bar.EnableCustomizeButton(TRUE, kCustomize, "Customize...", FALSE);
    NarrowToKeep(bar, 1);
    ASSERT_EQ(HiddenIds(bar), "|2||3|");

    CCustomizeButton* options = bar.GetOptionsButton();
    Click(ScreenCentre(bar, options->m_rect));
    Pump(100);
    CUIPopupMenu* popup = options->GetPopup();
    ASSERT_NE(popup, nullptr) << "a click on the chevron opens the popup";
    EXPECT_EQ(PopupEntries(popup), "C2,|,C3,|,Customize...");

    // Fault guard: entries map to the hidden item they came from, whatever
    // the separators did to positions.
    CUIPopupMenuBar* popupBar = popup->GetItemsBar();
    // The popup's positions are 0 for C2, 1 for a separator, 2 for C3, 3 for a separator and 4 for
    // the customise entry. In the hidden list C2 and C3 stand at 1 and 4, so a position in one
    // says nothing about the other.
    EXPECT_EQ(options->FindHiddenSource(popup->GetItem(0))->m_nID, 40102u);
    EXPECT_EQ(options->FindHiddenSource(popup->GetItem(2))->m_nID, 40103u);
    EXPECT_EQ(options->FindHiddenSource(popup->GetItem(4)), nullptr) << "the customise entry is no hidden item";
    EXPECT_FALSE(options->InvokeHiddenCommand(popupBar, popup->GetItem(4)));
    EXPECT_TRUE(frame->commands.empty());

    // Choosing C3 by a real click runs C3, once.
    CRect entry = popup->GetItem(2)->m_rect;
    // The entry's rectangle is relative to the items bar inside the popup, not to the popup
    // window, so the screen point is worked out from the bar.
    Click(ScreenCentre(*popupBar, entry));
    Pump(200);
    EXPECT_EQ(frame->commands, std::vector<UINT>{40103u});
    // Asks about the active popup and does not touch `popup`, whose object may be gone after the
    // choice.
    EXPECT_FALSE(Alive(ActivePopupMenu)) << "the choice closes the popup";
}

// A locked bar keeps its pictures in strips of its own, which the shared
// strips know nothing of: its options popup shows each hidden command with
// the bar's own picture.
TEST_F(OptionsButtonTest, OptionsPopupOfALockedBarShowsTheBarsOwnPictures)
{
    class CLockedBar : public CUIToolBar
    {
    public:
        // Set in the constructor, so the bar is already locked when MakeBar creates its window.
        CLockedBar() { m_locked = TRUE; }
    } locked;
    ASSERT_TRUE(MakeBar(locked, 0xE801));
    const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 40, 200), RGB(220, 160, 0)};
    locked.SetLockedSizes(CSize(22, 21), CSize(16, 15));
    // The cell size is set before the bitmap is added, so that the 64-pixel row of four blocks is
    // divided into pictures of 16 x 15.
    CUIImageStrip& strip = locked.GetOwnStrip(CUIToolBar::stripMain);
    strip.Clear();
    strip.SetImageSize(CSize(16, 15));
    HBITMAP images = MakeSolidImageStrip(std::vector<COLORREF>(colours, colours + 4));
    strip.AddBitmap(images);
    ::DeleteObject(images);
    // Item i uses picture i of the bar's own strip and has no text, so a colour found in the
    // popup's row can be traced to one item.
    for (int i = 0; i < 4; i++)
        ASSERT_GE(locked.InsertButton(new CUIToolbarButton(40100 + (UINT)i, i, nullptr, FALSE, TRUE)), 0);
    locked.EnableCustomizeButton(TRUE, kCustomize, "Customize...", FALSE);
    NarrowToKeep(locked, 1);
    ASSERT_EQ(HiddenIds(locked), "23");

    CCustomizeButton* options = locked.GetOptionsButton();
    Click(ScreenCentre(locked, options->m_rect));
    Pump(150);
    CUIPopupMenu* popup = options->GetPopup();
    ASSERT_NE(popup, nullptr) << "a click on the chevron opens the popup";
    CUIPopupMenuBar* popupBar = popup->GetItemsBar();
    // Forces pending painting through before the pixels are read.
    popupBar->UpdateWindow();
    Pump(50);
    // Each entry's row holds its picture (a 16 x 15 block of its colour, or
    // more where the menu draws it larger) and no other command's.
    for (int entry = 0; entry < 2; entry++) {
        const CRect row = popup->GetItem(entry)->m_rect;
        const std::vector<DWORD> pixels = ReadPixels(popupBar->GetSafeHwnd(), row.left, row.top, row.Width(), row.Height());
        for (int i = 0; i < 4; i++) {
            // A COLORREF keeps red in its lowest byte, while the pixels read have blue there, so
            // the channels are put together the other way round: RGB(40, 40, 200) becomes
            // 0x2828C8. The pixels' top byte is masked off because it is no part of the colour.
            const DWORD rgb = ((DWORD)GetRValue(colours[i]) << 16) | ((DWORD)GetGValue(colours[i]) << 8) |
                              GetBValue(colours[i]);
            const int count =
                (int)std::count_if(pixels.begin(), pixels.end(), [&](DWORD p) { return (p & 0xFFFFFF) == rgb; });
            // Items 0 and 1 stayed on the bar, so popup entry 0 is item 2 and entry 1 is item 3.
            // The lower bound is 240 pixels, one whole picture.
            if (i == entry + 2)
                EXPECT_GE(count, 16 * 15) << "entry " << entry << " lacks its picture";
            else
                EXPECT_EQ(count, 0) << "entry " << entry << " shows the picture of item " << i;
        }
    }
    SaveScreenArea(popup->GetSafeHwnd(), "OptionsButtonTest_locked_popup.bmp");
    // The popup goes before the bar, a local of this test, whose hidden items it shows.
    popup->SendMessage(WM_CLOSE);
    Pump(30);
    locked.DestroyWindow();
}

TEST_F(OptionsButtonTest, HiddenCommandRunsDirectlyThroughTheOptionsItem)
{
    Fill(bar, "i|ii");
    bar.EnableCustomizeButton(TRUE, kCustomize, "Customize...", FALSE);
    NarrowToKeep(bar, 0);
    ASSERT_EQ(HiddenIds(bar), "|12");
    CCustomizeButton* options = bar.GetOptionsButton();
    ASSERT_TRUE(options->OpenPopupMenu(&bar));
    CUIPopupMenu* popup = options->GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(PopupEntries(popup), "C1,C2,|,Customize...");
    // Position 1 of the popup is C2, which a lookup by position allowing
    // for one leading separator would also find; position 0 is C1, found
    // as the separator's neighbour only by remembering the source.
    struct Case
    {
        int entry;
        UINT command;
    } cases[] = {{0, 40101u}, {1, 40102u}};
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison covers one call. The same popup serves both
        // cases, which means that running a command this way leaves it open; TearDown closes it.
        frame->commands.clear();
        EXPECT_TRUE(options->InvokeHiddenCommand(popup->GetItemsBar(), popup->GetItem(c.entry)));
        Pump(50);
        EXPECT_EQ(frame->commands, std::vector<UINT>{c.command}) << "entry " << c.entry;
    }
}

TEST_F(OptionsButtonTest, AddOrRemoveListsTheBarsOfTheRowAndUntitledBars)
{
    Fill(bar, "ii");
    bar.EnableCustomizeButton(TRUE, kCustomize, "Customize...", TRUE);
    bar.SetWindowText("");
    // NewPopupMenu only builds the menu and does not show it, so the test owns the result and
    // deletes it at the end.
    CUIPopupMenu* popup = bar.GetOptionsButton()->NewPopupMenu();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PopupEntries(popup), "Customize...,&Add or Remove Buttons");
    CUIToolbarMenuButton* addRemove = dynamic_cast<CUIToolbarMenuButton*>(popup->GetItem(1));
    ASSERT_NE(addRemove, nullptr);
    // The fixture's bar is alone in its row, so the submenu lists one bar.
    ASSERT_EQ(addRemove->GetSubItems().GetCount(), 1);
    CUIToolbarMenuButton* entry = dynamic_cast<CUIToolbarMenuButton*>(addRemove->GetSubItems().GetHead());
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ((LPCSTR)entry->m_strText, "<Untitled>");
    ASSERT_EQ(entry->GetSubItems().GetCount(), 1);
    CUIToolbarButton* placeholder = static_cast<CUIToolbarButton*>(entry->GetSubItems().GetHead());
    EXPECT_EQ(placeholder->m_nID, 1u);
    // With an empty title the menu falls back on "<Untitled>", and the single item below it
    // carries the bar's id in decimal, here "59392".
    EXPECT_STREQ((LPCSTR)placeholder->m_strText, std::to_string(0xE800).c_str()) << "the bar's id names it";
    delete popup;
}

TEST_F(OptionsButtonTest, SiblingBarsMoveBetweenOneAndTwoRowsFromTheOptionsMenu)
{
    CUIToolBar second;
    ASSERT_TRUE(MakeBar(second, 0xE801));
    Fill(bar, "ii");
    Fill(second, "ii");
    bar.EnableCustomizeButton(TRUE, kCustomize, "Customize...", TRUE);
    EXPECT_FALSE(bar.CanShowSiblingsOnOneRow()) << "sibling mode is off until a sibling is given";
    // The bars are linked in both directions; the row entry appears in the options popup once this
    // bar has its sibling.
    bar.SetSiblingBar(&second, FALSE);
    second.SetSiblingBar(&bar, TRUE);
    ASSERT_TRUE(bar.CanShowSiblingsOnOneRow());
    ASSERT_FALSE(bar.IsInSiblingRow());

    // Each step chooses the options popup's row entry, which then reads
    // the other way round.
    struct Step
    {
        const char* entry;   // the popup's row entry before the choice
        BOOL shared;         // the bars share a row afterwards
    } steps[] = {
        {"S&how Buttons on One Row", TRUE},
        {"S&how Buttons on Two Rows", FALSE},
    };
    for (const Step& step : steps) {
        // Built anew for each step, because the row entry's text depends on how the bars stand
        // when the menu is made.
        CUIPopupMenu* popup = bar.GetOptionsButton()->NewPopupMenu();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(PopupEntries(popup), std::string("Customize...,") + step.entry + ",&Add or Remove Buttons");
        CUICustomizeMenuButton* rowEntry = dynamic_cast<CUICustomizeMenuButton*>(popup->GetItem(1));
        ASSERT_NE(rowEntry, nullptr);
        EXPECT_EQ(rowEntry->m_nID, (UINT)-20);
        // The entry acts through its own handler here, without the popup being shown or a command
        // reaching the frame.
        EXPECT_TRUE(rowEntry->HandleMenuChoice()) << step.entry;
        delete popup;
        Pump(20);
        EXPECT_EQ(bar.IsInSiblingRow(), step.shared);
        EXPECT_EQ(second.IsInSiblingRow(), step.shared);
        CRect first, other;
        bar.GetWindowRect(&first);
        second.GetWindowRect(&other);
        if (step.shared) {
            EXPECT_EQ(other.top, first.top);
            EXPECT_GE(other.left, first.right) << "the sibling follows on the same row";
        } else {
            EXPECT_GE(other.top, first.bottom) << "the sibling has a row of its own below";
        }
    }
    second.DestroyWindow();
}

// Floats a bar that can be closed and one that cannot. In both cases the options item must take no
// room, and the frame's system menu must differ only in the state of Close.
TEST_F(OptionsButtonTest, FloatingAloneShowsNoOptionsAndOnlyClose)
{
    struct Case
    {
        BOOL closable;
        UINT closeState;
    } cases[] = {{TRUE, 0}, {FALSE, MF_GRAYED}};
    for (const Case& c : cases) {
        CFixedBar floating;
        floating.closable = c.closable;
        ASSERT_TRUE(MakeBar(floating, 0xE802));
        Fill(floating, "iiii");
        floating.EnableCustomizeButton(TRUE, kCustomize, "Customize...", FALSE);
        ASSERT_TRUE(floating.FloatBar(CRect(200, 200, 300, 240), UIDM_CONTEXT_MENU, true));
        Pump(50);
        CUIMiniFrameWnd* mini = floating.GetParentMiniFrame();
        ASSERT_NE(mini, nullptr);
        // Made narrow on purpose: what keeps the hidden list empty has to be that the bar floats,
        // not that its items have room.
        floating.SetWindowPos(nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CCustomizeButton* options = floating.GetOptionsButton();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->MeasureSize(nullptr, CSize(23, 22), TRUE), CSize(0, 0));
        EXPECT_TRUE(options->IsHidden());
        EXPECT_TRUE(options->GetHiddenButtons().empty()) << "a floating bar hides nothing";
        HMENU menu = ::GetSystemMenu(mini->GetSafeHwnd(), FALSE);
        ASSERT_NE(menu, nullptr);
        // GetMenuState gives -1 for an item that is not in the menu, which tells a removed command
        // from one that is merely greyed.
        for (UINT removed : {(UINT)SC_RESTORE, (UINT)SC_MINIMIZE, (UINT)SC_MAXIMIZE})
            EXPECT_EQ(::GetMenuState(menu, removed, MF_BYCOMMAND), (UINT)-1) << removed;
        // The mask leaves just the greyed bit, so other state flags of the item do not disturb the
        // comparison.
        EXPECT_EQ(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, c.closeState) << c.closable;
        floating.DestroyWindow();
        Pump(20);
    }
}

// Saves a picture for a person to look at. The test itself checks that some items are hidden, so
// that the chevron has a reason to show, and that the file could be written; it does not compare
// the image.
TEST_F(OptionsButtonTest, ScreenshotOfTwoDockedBarsWithGrippersAndChevron)
{
    CUIToolBar second;
    ASSERT_TRUE(MakeBar(second, 0xE801));
    Fill(bar, "ii|iiii|ii");
    Fill(second, "iii");
    for (CUIToolBar* b : {&bar, &second})
        b->EnableCustomizeButton(TRUE, kCustomize, "Customize...", TRUE);
    // Narrow enough that part of the first bar's items move into its options item, while the
    // second bar keeps its width.
    SetBarWidth(bar, 200);
    frame->ShowWindow(SW_SHOW);
    for (CUIToolBar* b : {&bar, &second})
        b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
    Pump(300);
    EXPECT_FALSE(bar.GetOptionsButton()->GetHiddenButtons().empty());
    // The picture goes to the directory named by the environment variable, or to /tmp when it is
    // not set.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/options-grippers.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
    second.DestroyWindow();
}

} // namespace
