// The toolbar: layout geometry without windows, then bars docked in a test
// frame: item insertion and removal, commands to the owner, command update
// from the idle broadcast, prompts, tooltips, the toolbar-control messages
// and a screenshot of every button state.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/docking/DockBar.h"

using namespace uitest;

namespace {

// ---- Geometry ----

std::vector<ToolbarLayoutItem> Items(std::initializer_list<int> widths)
{
    // A width of -8 makes an 8-pixel separator.
    std::vector<ToolbarLayoutItem> items;
    // Each item is 22 high, the value behind the height limit and the row sums in the geometry
    // tests below.
    for (int w : widths) {
        ToolbarLayoutItem item;
        item.separator = w < 0;
        item.size = CSize(w < 0 ? -w : w, 22);
        items.push_back(item);
    }
    return items;
}

// One character per item. The wrapped flag sits on the last item of a row, so ".W." means two
// rows: the first two items, then the third.
std::string WrapMarks(const std::vector<ToolbarLayoutItem>& items)
{
    std::string s;
    for (const ToolbarLayoutItem& item : items)
        s += item.wrapped ? 'W' : '.';
    return s;
}

TEST(ToolbarGeometry, ItemsWrapBeforeTheOneThatDoesNotFit)
{
    // 0x7FFF stands in for no limit. At 50 two items take 23 + 23 = 46 and a third would need 69,
    // so the row ends after the second. 46 still holds two because an exact fit counts as fitting;
    // at 45 even the second is too wide.
    struct Case
    {
        std::initializer_list<int> widths;
        int width;
        int rows;
        const char* marks;
    } cases[] = {
        {{23, 23, 23}, 0x7FFF, 1, "..."},
        {{23, 23, 23}, 50, 2, ".W."},
        {{23, 23, 23}, 46, 2, ".W."},
        {{23, 23, 23}, 45, 3, "WW."},
        {{23, 23, 23}, 0, 3, "WW."},        // every item on its own row, the first never wraps before
        {{23, -8, 23}, 30, 2, ".W."},       // a separator never starts a wrap; the row ends after it
        {{23, 23, -8, 23}, 47, 2, "..W."},  // the separator fits at 46..54? no: it rides to the row end
    };
    for (const Case& c : cases) {
        // The items are built anew for each case because wrapping writes its flags into them, and
        // WrapMarks reads those flags afterwards.
        std::vector<ToolbarLayoutItem> items = Items(c.widths);
        EXPECT_EQ(WrapToolbarItems(items, c.width, 0x7FFF), c.rows) << "width " << c.width;
        EXPECT_EQ(WrapMarks(items), c.marks) << "width " << c.width;
    }
}

TEST(ToolbarGeometry, WrapStopsAtTheHeightLimitAndSkipsInvisibleItems)
{
    std::vector<ToolbarLayoutItem> items = Items({23, 23, 23});
    // Width 0 asks for a break after every item, but a second row would start at 22, which is not
    // below the limit of 22, so all three stay on one row.
    EXPECT_EQ(WrapToolbarItems(items, 0, 22), 1) << "no row may start at or below the limit";
    items[1].visible = FALSE;
    // 46 pixels hold two items of 23, so one row is possible only if the hidden middle item counts
    // as zero wide.
    EXPECT_EQ(WrapToolbarItems(items, 46, 0x7FFF), 1) << "an invisible item takes no room";
}

TEST(ToolbarGeometry, LaidOutSizeCountsRowsGapsAndHidesLeadingSeparators)
{
    const CSize grid(23, 22);
    std::vector<ToolbarLayoutItem> items = Items({23, -8, 23});
    // The leading 1 is the pixel left free before the first item: 1 + 23 + 8 + 23 = 55.
    EXPECT_EQ(CalcToolbarItemsSize(items, grid, FALSE), CSize(1 + 23 + 8 + 23, 22));
    items[0].wrapped = TRUE;
    // The break after item 0 puts the separator at the head of row two. Both rows are then 1 + 23
    // wide, and the 5 is the gap between rows: 22 + 5 + 22 = 49.
    EXPECT_EQ(CalcToolbarItemsSize(items, grid, FALSE), CSize(1 + 23, 22 + 5 + 22))
        << "a separator at the start of a row counts nothing";
    std::vector<ToolbarLayoutItem> column = Items({23, 23});
    column[1].size = CSize(23, 8);
    // In a vertical bar the free pixel moves to the top and the heights add up: 1 + 22 + 8 = 31,
    // while the width is one column.
    EXPECT_EQ(CalcToolbarItemsSize(column, grid, TRUE), CSize(23, 1 + 22 + 8));
    // With no items the size is one grid cell, not zero.
    EXPECT_EQ(CalcToolbarItemsSize({}, grid, FALSE), grid);
}

TEST(ToolbarGeometry, WidthSearchFindsTheNarrowestWidthWithTheSameRows)
{
    // The search keeps the number of rows that the length allows and returns the smallest width
    // that still gives it. Length 60 allows two rows, and two items need 46; length 80 allows one
    // row, which needs 3 * 23 = 69.
    struct Case
    {
        int length;
        int expected;
    } cases[] = {
        {60, 46},      // two rows from 46 to 68
        {46, 46},
        {80, 69},      // one row from 69 on
        {0x7FFF, 69},
    };
    for (const Case& c : cases) {
        std::vector<ToolbarLayoutItem> items = Items({23, 23, 23});
        EXPECT_EQ(FindNarrowestWidthForRows(items, c.length), c.expected) << "length " << c.length;
    }
    std::vector<ToolbarLayoutItem> single = Items({23});
    EXPECT_EQ(FindNarrowestWidthForRows(single, 30), 30) << "nothing to wrap: the length stays";
}

TEST(ToolbarSizes, LargeIconsScaleSizesRoundedAndMenuSizesFallBackToTheDefaults)
{
    // Sizes, factor and the large-icon switch are static and shared by all toolbars, so the test
    // sets the ones it depends on itself.
    CUIToolBar::SetDefaultSizes(CSize(23, 22), CSize(16, 15));
    struct Case
    {
        double factor;
        // Halves round up: at 1.5 the button width 34.5 becomes 35 and the image height 22.5
        // becomes 23, while 22 * 1.5 = 33 and 16 * 1.5 = 24 are exact.
        CSize button, image;
    } cases[] = {{2.0, CSize(46, 44), CSize(32, 30)}, {1.5, CSize(35, 33), CSize(24, 23)}};
    for (const Case& c : cases) {
        // The factor is set before large icons are switched on, and the switch goes off again at
        // the end of each round so that the next factor starts from the normal sizes.
        CUIToolBar::s_largeIconFactor = c.factor;
        CUIToolBar::SetLargeIcons(TRUE);
        EXPECT_EQ(CUIToolBar::GetLargeButtonSize(), c.button) << "factor " << c.factor;
        EXPECT_EQ(CUIToolBar::GetLargeImageSize(), c.image) << "factor " << c.factor;
        CUIToolBar::SetLargeIcons(FALSE);
        EXPECT_EQ(CUIToolBar::GetLargeButtonSize(), CSize(23, 22)) << "off: equal to the normal size";
    }
    CUIToolBar::s_largeIconFactor = 2.0;
    EXPECT_EQ(CUIToolBar::GetMenuImageSize(), CSize(16, 15)) << "no menu size yet: the image size";
    CUIToolBar::SetMenuSizes(CSize(20, 20), CSize(14, 14));
    EXPECT_EQ(CUIToolBar::GetMenuImageSize(), CSize(14, 14));
    EXPECT_EQ(CUIToolBar::GetMenuButtonSize(), CSize(20, 20));
    // The menu sizes outlive this test, so the ones set above are replaced before it ends.
    CUIToolBar::SetMenuSizes(CSize(-1, -1), CSize(-1, -1));
}

TEST(ToolbarPrompts, PromptIdsMapSystemAndIdleCommands)
{
    // System commands map to 0xEF00 plus their offset from 0xF000 divided by 16: 0xF020 gives
    // 0xEF02, and 0xF1EF gives 0xEF1E because the low four bits are dropped. 0xFF00 ends at 0xEF1F
    // instead of following the formula. The two negative ids give the idle prompt 0xE001, and
    // ordinary ids pass through unchanged.
    struct Case
    {
        UINT id;
        UINT prompt;
    } cases[] = {{0xF020, 0xEF02}, {0xF000, 0xEF00}, {0xF1EF, 0xEF1E}, {0xFF00, 0xEF1F},
                 {(UINT)-1, 0xE001}, {(UINT)-20, 0xE001}, {100, 100},  {0xE141, 0xE141}};
    for (const Case& c : cases)
        EXPECT_EQ(PromptIdForCommand(c.id), c.prompt) << std::hex << c.id;
}

TEST(ToolbarResource, ResourceRecordIsReadAndShortRecordsRefused)
{
    // The record is a row of little-endian 16-bit words: version, image width, image height and
    // item count, then one id per item. Here that is 8 bytes of header and 3 * 2 bytes of ids, 14
    // in all.
    const BYTE good[] = {1, 0, 16, 0, 15, 0, 3, 0, 100, 0, 0, 0, 101, 0};
    ToolbarResourceData data;
    ASSERT_TRUE(ParseToolbarResource(good, sizeof(good), data));
    EXPECT_EQ(data.version, 1);
    EXPECT_EQ(data.imageSize, CSize(16, 15));
    ASSERT_EQ(data.ids.size(), 3u);
    EXPECT_EQ(data.ids[0], 100u);
    // An id of 0 is kept as an entry of its own, so the positions of the ids after it stay right.
    EXPECT_EQ(data.ids[1], 0u);
    EXPECT_EQ(data.ids[2], 101u);
    EXPECT_FALSE(ParseToolbarResource(good, sizeof(good) - 1, data)) << "count says more than the block holds";
    // 7 bytes is one short of the four header words, so not even the count can be read.
    EXPECT_FALSE(ParseToolbarResource(good, 7, data)) << "header cut";
    EXPECT_FALSE(ParseToolbarResource(nullptr, 0, data));
}

TEST(ToolbarMessages, ElevenMessagesAreRegisteredUnderTheirNames)
{
    // The loop casts its index to UIToolbarMessage, so this list must stay in the order of that
    // enumeration and have an entry for each value below UITBM_COUNT. The spelling counts letter
    // by letter, since another string would register another message.
    const char* names[] = {"UITOOLBAR_POPUPMENU",     "UITOOLBAR_CUSTOMIZE",       "UITOOLBAR_CREATE",
                           "UITOOLBAR_DELETE",        "UITOOLBAR_CUSTOMIZEHELP",   "UITOOLBAR_RESETTOOLBAR",
                           "UITOOLBAR_RESETMENU",     "UITOOLBAR_SHOWREGULARMENU", "UITOOLBAR_RESETCONTEXTMENU",
                           "UITOOLBAR_RESETKEYBAORD", "UITOOLBAR_RESETRPROMPT"};
    for (int i = 0; i < UITBM_COUNT; i++) {
        // RegisterWindowMessage returns the same number for the same string throughout the
        // session, so equal numbers show that the toolbar registered exactly this name.
        EXPECT_EQ(GetToolbarMessage((UIToolbarMessage)i), ::RegisterWindowMessageA(names[i])) << names[i];
        EXPECT_STREQ(GetToolbarMessageName((UIToolbarMessage)i), names[i]);
    }
}

// ---- Bars in a frame ----

const UINT kExit = 57665;      // "Quit the application\nExit"
const UINT kAbout = 57664;     // "Display program information\nAbout"
const UINT kDisabled = 40001;  // disabled by the frame's update handler
const UINT kChecked = 40002;   // checked by the frame's update handler

// The owner frame of the bars under test. It answers command updates for four known ids and
// records the commands and prompts that reach it instead of acting on them, so that a test can
// compare the lists.
class CCommandFrame : public CTestDockFrame
{
public:
    std::vector<UINT> commands;
    std::vector<WPARAM> prompts;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Returning TRUE tells the update routing that a handler was found. Ids not listed here go
        // on to the base class, and that is how the tests get a command without a handler, such as
        // 40003.
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
            CCmdUI* state = static_cast<CCmdUI*>(pExtra);
            if (nID == kDisabled) {
                state->Enable(FALSE);
                return TRUE;
            }
            if (nID == kChecked) {
                state->SetCheck(1);
                return TRUE;
            }
            // These two are enabled explicitly; without an answer here they would count as
            // commands without a handler and be disabled by the idle update.
            if (nID == kExit || nID == kAbout) {
                state->Enable(TRUE);
                return TRUE;
            }
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A high word of 0 means a plain command. Accelerators (1) and control notifications carry
        // other values and go on to the base class.
        if (message == WM_COMMAND && HIWORD(wParam) == 0) {
            commands.push_back(LOWORD(wParam));
            // The command ends here, so a click on kExit is recorded but does not close the
            // application.
            return 0;
        }
        if (message == WM_SETMESSAGESTRING) {
            // wParam is the string id of the prompt, either a command id or the idle prompt
            // 0xE001.
            prompts.push_back(wParam);
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// A shared strip of eight coloured 16 x 15 squares.
void FillSharedStrip()
{
    CUIImageStrip& strip = CUIToolBar::GetSharedStrip(CUIToolBar::stripMain);
    // The strip is shared and outlives a single test, so it is filled only when the squares are
    // not there yet; otherwise each test would append eight more.
    if (strip.GetCount() >= 8)
        return;
    // The image size comes before the bitmap, so that its 128 pixels are split into eight images
    // of 16.
    strip.SetImageSize(CSize(16, 15));
    const COLORREF colours[8] = {RGB(200, 0, 0),   RGB(0, 150, 0),   RGB(0, 0, 200),   RGB(200, 150, 0),
                                 RGB(150, 0, 150), RGB(0, 150, 150), RGB(90, 90, 90), RGB(250, 120, 60)};
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen and not with the memory context, since a new
    // memory context holds a monochrome bitmap and would give a monochrome strip.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16 * 8, 15);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    for (int i = 0; i < 8; i++) {
        RECT cell = {i * 16, 0, i * 16 + 16, 15};
        HBRUSH brush = ::CreateSolidBrush(RGB(192, 192, 192));
        ::FillRect(memory, &cell, brush);
        ::DeleteObject(brush);
        // The inner square leaves a two-pixel grey ring. The centre of an image is therefore in
        // its own colour, which the pixel checks rely on.
        RECT inner = {i * 16 + 2, 2, i * 16 + 14, 13};
        brush = ::CreateSolidBrush(colours[i]);
        ::FillRect(memory, &inner, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // The bitmap has been taken out of the memory context before this call, since it can be
    // selected into only one device context at a time.
    strip.AddBitmap(bitmap);
    ::DeleteObject(bitmap);
}

// Gives each test a new frame with one empty toolbar docked in it. Tests fill the bar with Fill,
// find click points with Centre and compare contents through Ids.
class ToolBarFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The command image map is global, so entries left by one test would otherwise be there
        // for the next.
        GetCommandImageMap()->Clear();
        FillSharedStrip();
        frame = new CCommandFrame;
        // A failed assertion in SetUp keeps the test body from running, but TearDown still runs
        // and must cope with a frame that has no window.
        ASSERT_TRUE(frame->Make(CRect(20, 20, 620, 320)));
        ASSERT_TRUE(MakeBar(bar, 0xE800));
    }
    void TearDown() override
    {
        // The bar goes first, while its parent window still exists. The frame was made with new
        // and is ended through DestroyWindow, not with delete.
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        // Messages still queued are handled now, so that they do not run into the next test.
        PumpMessages();
        AfxDeleteTempMaps();
    }
    BOOL MakeBar(CUIToolBar& b, UINT id)
    {
        if (!b.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, id))
            return FALSE;
        // The permitted sides are set before docking, so that the bar already accepts the edge
        // when the dock manager places it.
        b.SetEnabledAlignment(CBRS_ALIGN_ANY);
        return frame->dockManager.DockBarToEdge(&b, 0, nullptr);
    }
    // Items from ids: 0 a separator.
    void Fill(CUIToolBar& b, std::initializer_list<UINT> ids)
    {
        // Only buttons advance the image counter. Ids {kExit, 0, kAbout} get images 0 and 1, and
        // the remainder by 8 keeps the index inside the shared strip.
        int image = 0;
        // A failed assertion in this loop leaves only Fill, not the test that called it.
        for (UINT id : ids) {
            if (id == 0)
                ASSERT_GE(b.InsertSeparator(), 0);
            else
                ASSERT_GE(b.InsertButton(new CUIToolbarButton(id, image++ % 8)), 0);
        }
        // The layout gives the items their rectangles; Centre and the mouse messages depend on
        // them.
        b.AdjustLayout();
    }
    // Writes the bar as text in item order, with "|" for a separator, such as "1,|,3". Hidden
    // separators are listed too.
    std::string Ids(CUIToolBar& b)
    {
        std::string s;
        for (int i = 0; i < b.GetButtonCount(); i++) {
            if (!s.empty())
                s += ",";
            s += b.GetButton(i)->IsSeparator() ? "|" : std::to_string(b.GetItemId(i));
        }
        return s;
    }
    // The point is in the bar's client coordinates, as mouse messages expect it.
    CPoint Centre(CUIToolBar& b, int index)
    {
        CRect rect;
        b.GetButtonRect(index, &rect);
        return rect.CenterPoint();
    }
    CCommandFrame* frame = nullptr;
    CUIToolBar bar;
};

TEST_F(ToolBarFrameTest, RemovingItemsTidiesSeparatorsButKeepsTheFirstItem)
{
    // Taking index 2 from 1,|,2,|,3 leaves two separators side by side, and one of them goes.
    // Taking index 0 from 1,|,2 leaves a separator in front, and that one stays.
    struct Case
    {
        std::initializer_list<UINT> ids;
        int remove;
        const char* after;
    } cases[] = {
        {{1, 0, 2, 0, 3}, 2, "1,|,3"},    // between two separators: one goes
        {{1, 0, 2}, 2, "1"},              // the last real item: the trailing separator goes
        {{1, 0, 2}, 0, "|,2"},            // the first item itself may go; the separator stays first
        {{1, 2, 3}, 1, "1,3"},
    };
    for (const Case& c : cases) {
        bar.RemoveAllButtons();
        Fill(bar, c.ids);
        EXPECT_TRUE(bar.RemoveButton(c.remove));
        EXPECT_EQ(Ids(bar), c.after) << "removing index " << c.remove;
    }
    EXPECT_FALSE(bar.RemoveButton(99)) << "no such item";
}

TEST_F(ToolBarFrameTest, InsertionChecksIndexesAndRefusesListedCommands)
{
    Fill(bar, {1, 2});
    struct Case
    {
        UINT id;
        int index;
        int result;
    } cases[] = {{3, -1, 2}, {4, 0, 0}, {5, 4, 4}, {6, 9, -1}, {7, -2, -1}};
    // The cases build on each other. -1 appends, so id 3 lands at 2; id 4 goes in front; index 4
    // then equals the item count and still appends. With five items, 9 is past the end, and -2 is
    // not a valid index.
    for (const Case& c : cases) {
        CUIToolbarButton* item = new CUIToolbarButton(c.id, 0);
        const int at = bar.InsertButton(item, c.index);
        EXPECT_EQ(at, c.result) << "id " << c.id << " at " << c.index;
        // A refused item still belongs to the caller, so it is deleted here; an accepted one is
        // left to the bar.
        if (at < 0)
            delete item;
    }
    EXPECT_EQ(Ids(bar), "4,1,2,3,5");
    // The list of these commands is static and not tied to this bar, so the test uses an id that
    // no other test here needs.
    CUIToolBar::AddNonCustomizableCommand(4242);
    CUIToolbarButton refused(4242, 0);
    EXPECT_EQ(bar.InsertButtonCopy(refused), -1) << "a command that may not be customised";
    EXPECT_EQ(bar.InsertSeparator(0), -1) << "no separator in front";
    bar.RemoveAllButtons();
    EXPECT_EQ(bar.InsertSeparator(), -1) << "no separator on an empty bar";
}

TEST_F(ToolBarFrameTest, ClickSendsTheCommandToTheOwnerFrame)
{
    Fill(bar, {kExit, 0, kAbout});
    const CPoint about = Centre(bar, 2);
    // The messages are sent, not posted, so the press and the command have been handled when the
    // calls return and no message pumping is needed.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(about.x, about.y));
    EXPECT_NE(bar.GetButtonStyle(2) & UITB_PRESSED, 0u) << "held item is pressed";
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(about.x, about.y));
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], kAbout);
    EXPECT_EQ(bar.GetButtonStyle(2) & UITB_PRESSED, 0u);

    const CPoint exit = Centre(bar, 0);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(exit.x, exit.y));
    // The press began on the first item and ends over the third. The count stays at the 1 left by
    // the first click, so neither item has sent its command.
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(about.x, about.y));
    EXPECT_EQ(frame->commands.size(), 1u) << "released over another item: no command";
}

TEST_F(ToolBarFrameTest, IdleBroadcastDisablesAndChecksItemsFromTheFrameHandlers)
{
    Fill(bar, {kExit, kDisabled, kChecked, 40003});
    // This frame flag permits disabling commands that have no handler; item 40003 depends on it.
    frame->m_bAutoMenuEnable = TRUE;
    // The first TRUE is wParam, which asks for commands without a handler to be disabled. The last
    // two make the broadcast reach nested children, since the bar sits inside a dock bar, and only
    // permanent window objects.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(bar.GetButtonStyle(0) & UITB_DISABLED, 0u);
    EXPECT_NE(bar.GetButtonStyle(1) & UITB_DISABLED, 0u) << "handler disabled it";
    // SetCheck turns a plain button into a check box as well, so both bits must appear.
    EXPECT_EQ(bar.GetButtonStyle(2) & (UITB_CHECKED | UITB_CHECKBOX), (UINT)(UITB_CHECKED | UITB_CHECKBOX));
    EXPECT_NE(bar.GetButtonStyle(3) & UITB_DISABLED, 0u) << "no handler, disable-if-no-handler";

    const CPoint disabled = Centre(bar, 1);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(disabled.x, disabled.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(disabled.x, disabled.y));
    EXPECT_TRUE(frame->commands.empty()) << "a disabled item sends nothing";
}

TEST_F(ToolBarFrameTest, UserToolsAndChildControlsAreNotDisabledForLackOfAHandler)
{
    Fill(bar, {40003, 41000, 40004});
    CWnd child;
    // The child is a real button window inside the bar. Its id 40005 has no handler in the frame.
    ASSERT_TRUE(child.CreateEx(0, "BUTTON", "x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, 40005));
    struct Case
    {
        BOOL tools;
        // Without a tools manager all three items are disabled. With the range 41000 to 41010 in
        // force, item 40003 before the tool is still disabled, while 41000 and the item after it
        // stay enabled.
        BOOL firstDisabled, toolDisabled, afterDisabled;
    } cases[] = {{FALSE, TRUE, TRUE, TRUE}, {TRUE, TRUE, FALSE, FALSE}};
    for (const Case& c : cases) {
        // Styles and the child's enabled state are reset each round, so that a result cannot be
        // left over from the previous one.
        for (int i = 0; i < 3; i++)
            bar.SetButtonStyle(i, 0);
        child.EnableWindow(TRUE);
        // The manager is not handed to the bar: that it exists is enough to change the result, and
        // deleting it ends the effect.
        CUserToolsManager* tools = c.tools ? new CUserToolsManager(41000, 41010) : nullptr;
        bar.RefreshCommandUI(frame, TRUE);
        EXPECT_EQ((bar.GetButtonStyle(0) & UITB_DISABLED) != 0, c.firstDisabled) << "tools " << c.tools;
        EXPECT_EQ((bar.GetButtonStyle(1) & UITB_DISABLED) != 0, c.toolDisabled) << "tools " << c.tools;
        EXPECT_EQ((bar.GetButtonStyle(2) & UITB_DISABLED) != 0, c.afterDisabled) << "tools " << c.tools;
        EXPECT_FALSE(child.IsWindowEnabled()) << "a child control without handler is disabled";
        delete tools;
    }
    // The child window is destroyed while both its object and its parent bar still exist.
    child.DestroyWindow();
}

// A look whose buttons take 4 pixels more each way.
class CExtraSizeLook : public CUIVisualManager
{
    // Run-time creation is needed because SelectLook is given only the class, not an object.
    DECLARE_DYNCREATE(CExtraSizeLook)
public:
    CSize GetButtonExtraSize() override { return CSize(4, 4); }
};
IMPLEMENT_DYNCREATE(CExtraSizeLook, CUIVisualManager)

TEST_F(ToolBarFrameTest, OptionsButtonIsRepaintedOverItsMarginAndAtOnceWithALooksExtraSize)
{
    struct Case
    {
        const char* what;
        CRuntimeClass* look;
        BOOL paintedAtOnce;
    } cases[] = {
        {"base look: the grown rectangle waits for the next paint", nullptr, FALSE},
        {"a look with extra size: repainted at once", RUNTIME_CLASS(CExtraSizeLook), TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The look applies to the whole program, so it is chosen before the bar is filled and laid
        // out. A null class selects the base look.
        CUIVisualManager::SelectLook(c.look);
        bar.RemoveAllButtons();
        Fill(bar, {40001, 40002});
        bar.EnableCustomizeButton(TRUE, 32770, "Customize...", FALSE);
        bar.AdjustLayout();
        frame->RecalcLayout();
        PumpMessages();
        CCustomizeButton* options = bar.GetOptionsButton();
        ASSERT_NE(options, nullptr);
        // The options button counts as an ordinary item and is the last one, after the two
        // commands.
        const int index = bar.GetButtonCount() - 1;
        ASSERT_EQ(bar.GetButton(index), options);
        ASSERT_FALSE(options->m_rect.IsRectEmpty()) << "the options button is shown";
        // Painting and validating first empties the update region. What GetUpdateRect reports
        // afterwards can then come only from InvalidateButton.
        bar.UpdateWindow();
        bar.ValidateRect(nullptr);

        bar.InvalidateButton(index);
        CRect update;
        const BOOL pending = bar.GetUpdateRect(&update, FALSE);
        // No pending update region means that the button has already been repainted inside the
        // call.
        EXPECT_EQ(pending == FALSE, c.paintedAtOnce != FALSE);
        if (!c.paintedAtOnce) {
            CRect client;
            bar.GetClientRect(&client);
            CRect grown = options->m_rect;
            grown.right += 10;
            grown.bottom += 10;
            // An update region does not reach beyond the client area, so the expected rectangle
            // has to be clipped in the same way.
            grown &= client;
            EXPECT_EQ(update, grown) << "10 pixels more to the right and below";
        }
    }
    // Puts the base look back for the tests that follow.
    CUIVisualManager::SelectLook(nullptr);
}

TEST_F(ToolBarFrameTest, PromptsStaySilentInContextHelpMode)
{
    // Drops prompts recorded while the bar was created and docked.
    frame->prompts.clear();
    CUIToolBar::SetHelpModeHook(TRUE);
    bar.ShowCommandPrompt(kExit);
    EXPECT_TRUE(frame->prompts.empty());
    CUIToolBar::SetHelpModeHook(FALSE);
    bar.ShowCommandPrompt(kExit);
    // The whole list is compared, so the prompt must come exactly once, and nothing may have been
    // queued while help mode was on.
    EXPECT_EQ(frame->prompts, std::vector<WPARAM>{kExit});
}

// A frame that also offers a frame helper, through which a bar learns the id range of user
// toolbars. The plain CCommandFrame lacks this interface and serves as the counterexample.
class CHelperFrame : public CCommandFrame, public CUIFrameHelperOwner
{
public:
    CFrameHelper helper{this};
    CFrameHelper* GetFrameHelper() override { return &helper; }
};

TEST_F(ToolBarFrameTest, UserDefinedBarsAreThoseInTheFrameUserToolbarRange)
{
    CHelperFrame* helperFrame = new CHelperFrame;
    ASSERT_TRUE(helperFrame->Make(CRect(40, 40, 400, 300)));
    helperFrame->helper.firstUserToolbarId = 0xE900;
    helperFrame->helper.lastUserToolbarId = 0xE90F;
    struct Case
    {
        // Both ends of the range belong to it: 0xE900 and 0xE90F count as user toolbars, 0xE910 is
        // one too far.
        UINT id;
        BOOL userDefined;
    } cases[] = {{0xE800, FALSE}, {0xE900, TRUE}, {0xE90F, TRUE}, {0xE910, FALSE}};
    for (const Case& c : cases) {
        CUIToolBar b;
        // The bar is neither docked nor visible, since only its id and its owner frame matter
        // here.
        ASSERT_TRUE(b.CreateBar(helperFrame, WS_CHILD | CBRS_ALIGN_TOP, c.id));
        EXPECT_EQ(b.IsUserDefined(), c.userDefined) << std::hex << c.id;
        b.DestroyWindow();
    }
    CUIToolBar outside;
    ASSERT_TRUE(outside.CreateBar(frame, WS_CHILD | CBRS_ALIGN_TOP, 0xE900));
    EXPECT_FALSE(outside.IsUserDefined()) << "a frame without helper has no user toolbars";
    outside.DestroyWindow();
    helperFrame->DestroyWindow();
}

TEST_F(ToolBarFrameTest, BarOutsideAnyDockBarStretchesAcrossItsFrame)
{
    Fill(bar, {kExit, kAbout});
    CUIDockBar* dock = bar.GetParentDockBar();
    ASSERT_NE(dock, nullptr);
    // Undocking takes three steps: the dock bar drops the bar from its rows, the bar forgets the
    // dock bar, and the window moves under the frame. Only then does the layout see a bar that
    // stands outside any dock bar.
    dock->RemoveBar(&bar);
    bar.SetParentDockBar(nullptr);
    bar.SetParent(frame);
    bar.AdjustLayout();
    CRect window, client;
    bar.GetWindowRect(&window);
    frame->GetClientRect(&client);
    EXPECT_EQ(window.Width(), client.Width());
}

TEST_F(ToolBarFrameTest, HoveringShowsThePromptAndLeavingShowsTheIdlePrompt)
{
    Fill(bar, {kExit, kAbout});
    frame->prompts.clear();
    const CPoint about = Centre(bar, 1);
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(about.x, about.y));
    ASSERT_FALSE(frame->prompts.empty());
    EXPECT_EQ(frame->prompts.back(), (WPARAM)kAbout);
    EXPECT_EQ(bar.GetHotIndex(), 1);
    // The leave message is sent by hand, because the mouse move was only simulated and the real
    // cursor need not be over the bar.
    bar.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(frame->prompts.back(), (WPARAM)0xE001);
    EXPECT_EQ(bar.GetHotIndex(), -1);
}

// Sends the tooltip's need-text notification with the given code while the
// cursor is over the item; returns the text handed back ("" for none).
std::string AskTooltip(CUIToolBar& b, CPoint client, UINT code)
{
    // The notification does not name an item, since idFrom is 1 every time. The real cursor is
    // therefore moved over the item to tell the bar which one is meant.
    CPoint screen = client;
    b.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The wide structure serves both forms, since the text pointer lies at the same place in the
    // ANSI one. It starts zeroed, so a null pointer afterwards means that no text was given.
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = b.GetToolTipWindow();
    info.hdr.idFrom = 1;
    info.hdr.code = code;
    b.SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
    if (!info.lpszText)
        return "";
    if (code == TTN_NEEDTEXTW) {
        char narrow[256] = {};
        ::WideCharToMultiByte(CP_ACP, 0, info.lpszText, -1, narrow, sizeof(narrow), nullptr, nullptr);
        return narrow;
    }
    return reinterpret_cast<NMTTDISPINFOA*>(&info)->lpszText;
}

TEST_F(ToolBarFrameTest, TooltipTextComesFromTheCommandStringForBothNotificationForms)
{
    Fill(bar, {kExit, 40010});
    // A single & is a shortcut marker and disappears, while && stands for one literal &: "&Own &&
    // text" becomes "Own & text".
    bar.GetButton(1)->m_strText = "&Own && text";
    bar.GetButton(1)->m_userImageFlag = TRUE;
    ASSERT_NE(bar.GetToolTipWindow(), nullptr);
    EXPECT_EQ(bar.GetToolCount(), 2);
    // The command string is "Quit the application\nExit"; the tooltip takes the part after the
    // line break and the prompt the part before it.
    struct Case
    {
        int index;
        UINT code;
        const char* text;
    } cases[] = {
        {0, TTN_NEEDTEXTA, "Exit"},
        {0, TTN_NEEDTEXTW, "Exit"},
        {1, TTN_NEEDTEXTA, "Own & text"},   // a user item: its own text without markers
    };
    for (const Case& c : cases)
        EXPECT_EQ(AskTooltip(bar, Centre(bar, c.index), c.code), c.text) << "item " << c.index << " code "
                                                                         << (int)c.code;
    // TTN_NEEDTEXTA is -520, or 0xFFFFFDF8 as a 32-bit code. 0xFDF8 is only its low half and must
    // not match.
    EXPECT_EQ(AskTooltip(bar, Centre(bar, 0), 0xFDF8), "") << "the 16-bit truncated code is not the notification";

    CUIToolBar::s_showTooltips = FALSE;
    EXPECT_EQ(AskTooltip(bar, Centre(bar, 0), TTN_NEEDTEXTA), "") << "tooltips switched off";
    // The switch is static, so it is turned on again for the other tests.
    CUIToolBar::s_showTooltips = TRUE;
}

TEST_F(ToolBarFrameTest, TooltipEndsWithTheShortcutOfTheFrameAccelerators)
{
    Fill(bar, {kExit});
    ACCEL accel = {FVIRTKEY | FCONTROL, 'Q', (WORD)kExit};
    // The bar looks up shortcuts in its frame's accelerator table, so the table is placed there
    // directly.
    frame->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
    CUIAccelManager keyboard;
    CString keys; // the keyboard driver's names: "Ctrl" or "Control"
    CUIAccelKeyFormatter(&accel).ToText(keys);
    // The expected text is built with the same formatter, because key names depend on the keyboard
    // layout; with "Ctrl" it would read "Exit (Ctrl+Q)".
    EXPECT_EQ(AskTooltip(bar, Centre(bar, 0), TTN_NEEDTEXTA), "Exit (" + std::string((LPCSTR)keys) + ")");
    CUIToolBar::s_showShortcutKeys = FALSE;
    EXPECT_EQ(AskTooltip(bar, Centre(bar, 0), TTN_NEEDTEXTA), "Exit");
    CUIToolBar::s_showShortcutKeys = TRUE;
    ::DestroyAcceleratorTable(frame->m_hAccelTable);
    // The handle is no longer valid once the table is destroyed, so the frame must not keep it.
    frame->m_hAccelTable = nullptr;
}

TEST_F(ToolBarFrameTest, ToolbarControlMessagesAnswerWithoutWritingThroughNull)
{
    Fill(bar, {kExit, 0, kAbout});
    bar.GetButton(2)->m_strText = "About";
    bar.GetButton(2)->m_nStyle |= UITB_CHECKED | UITB_CHECKBOX;
    EXPECT_EQ(bar.SendMessage(TB_BUTTONCOUNT), 3);

    TBBUTTON record;
    // The record is filled with 0xCC first, so that a field the bar failed to write cannot pass
    // for a correct 0.
    memset(&record, 0xCC, sizeof(record));
    EXPECT_EQ(bar.SendMessage(TB_GETBUTTON, 2, (LPARAM)&record), 1);
    EXPECT_EQ(record.idCommand, (int)kAbout);
    // The toolbar control's state and style bytes are cut out of one 32-bit style. The checked
    // bit, in the third byte, gives 0x01, and the check box bit, in the lowest, gives 0x02.
    EXPECT_EQ(record.fsState, 0x01) << "state byte = style bits 16-23";
    EXPECT_EQ(record.fsStyle, 0x02) << "style byte = style bits 0-7";
    EXPECT_EQ(record.dwData, 0u);
    EXPECT_EQ(record.iString, 0);

    EXPECT_EQ(bar.SendMessage(TB_GETBUTTONTEXTA, kAbout, 0), 5) << "null buffer: the length only";
    char buffer[16];
    // With the buffer full of 'x', the string comparison succeeds only if the terminating zero is
    // written too. The returned length of 5 does not count it.
    memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(bar.SendMessage(TB_GETBUTTONTEXTA, kAbout, (LPARAM)buffer), 5);
    EXPECT_STREQ(buffer, "About");
    EXPECT_EQ(bar.SendMessage(TB_GETBUTTONTEXTA, 9999, (LPARAM)buffer), -1) << "no such command";

    RECT rect = {};
    // This message takes an item index, whereas the text messages above take a command id.
    EXPECT_EQ(bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&rect), 1);
    EXPECT_EQ(CRect(rect), bar.GetButton(0)->GetRect());
}

TEST_F(ToolBarFrameTest, DockedBarIsOneRowHighAndPlacesItemsFromTheLeft)
{
    Fill(bar, {kExit, 0, kAbout});
    const CSize button = CUIToolBar::GetButtonSize();
    CRect first;
    bar.GetButtonRect(0, &first);
    // The same free pixel that CalcToolbarItemsSize counts in front of the first item.
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(first.top, 0);
    CRect separator;
    bar.GetButtonRect(1, &separator);
    EXPECT_EQ(separator.left, first.right);
    EXPECT_EQ(separator.Width(), 8);
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_GE(client.Height(), button.cy) << "the bar is at least one row high";
    EXPECT_FALSE(bar.GetButton(1)->IsHidden());

    bar.RemoveAllButtons();
    Fill(bar, {kExit, 0});
    // Inserting at 1 puts a second separator beside the first, and the button added after them
    // keeps the pair from being at the end. The layout decides which one to hide, so the checks
    // come after AdjustLayout.
    bar.InsertSeparator(1);
    bar.InsertButton(new CUIToolbarButton(kAbout, 1));
    bar.AdjustLayout();
    EXPECT_EQ(Ids(bar), "57665,|,|,57664");
    EXPECT_FALSE(bar.GetButton(1)->IsHidden());
    EXPECT_TRUE(bar.GetButton(2)->IsHidden()) << "the second of two separators is hidden but kept";
}

TEST_F(ToolBarFrameTest, GivenWidthWrapsItemsIntoTheFewestRowsAtTheNarrowestWidth)
{
    Fill(bar, {kExit, kAbout, 40030});
    const int w = bar.GetButtonColumnWidth();
    const int h = bar.GetButtonRowHeight();
    // Each row adds h, and each break between rows adds 5. With w = 23 and h = 22, length 74 gives
    // 70 x 22, length 51 gives 47 x 49, and length 23 gives 24 x 76. The width follows from the
    // items in the longest row, not from the length asked for.
    struct Case
    {
        int length;
        CSize size;
    } cases[] = {
        {3 * w + 5, CSize(1 + 3 * w, h)},
        {2 * w + 5, CSize(1 + 2 * w, 2 * h + 5)},
        {w, CSize(1 + w, 3 * h + 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.CalcSizeForLength(c.length, FALSE), c.size) << "length " << c.length;
}

TEST_F(ToolBarFrameTest, TextLabelsPutTextUnderImagesAndMakeTheRowTaller)
{
    Fill(bar, {kExit, 0, kAbout});
    // Measured before labels are switched on, so that the test can check both the growth and the
    // return to the old height.
    const int plain = bar.GetButtonRowHeight();
    bar.SetTextLabels(TRUE);
    EXPECT_TRUE(bar.GetButton(0)->IsTextBelow());
    EXPECT_FALSE(bar.GetButton(1)->IsTextBelow()) << "separators carry no label";
    EXPECT_STREQ((LPCSTR)bar.GetButtonText(0), "Exit") << "an empty label takes the command's string";
    EXPECT_GT(bar.GetButtonRowHeight(), plain);
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_GE(client.Height(), bar.GetButtonRowHeight());
    bar.SetTextLabels(FALSE);
    EXPECT_EQ(bar.GetButtonRowHeight(), plain);
    EXPECT_FALSE(bar.GetButton(0)->IsTextBelow());
}

TEST_F(ToolBarFrameTest, ScreenshotOfTwoBarsInEveryButtonState)
{
    // Normal, hot, pressed, checked, disabled; the second bar shows texts.
    Fill(bar, {kExit, kAbout, 40020, 40021, 40022});
    CUIToolBar second;
    ASSERT_TRUE(MakeBar(second, 0xE801));
    Fill(second, {kExit, kAbout, 40020, 40021, 40022});
    const char* labels[] = {"Normal", "Hot", "Pressed", "Checked", "Disabled"};
    for (int i = 0; i < 5; i++) {
        // The label is stored on the item and also passed with the text mode, so that the second
        // bar shows image and text together.
        second.GetButton(i)->m_strText = labels[i];
        second.SetButtonTextMode(i, labels[i], TRUE, TRUE);
    }
    // Keep the real cursor off the bars so that no mouse move moves the hot item.
    ::SetCursorPos(1200, 1000);
    PumpMessages();
    for (CUIToolBar* b : {&bar, &second}) {
        b->SetButtonStyle(2, UITB_PRESSED);
        b->SetButtonStyle(3, UITB_CHECKBOX | UITB_CHECKED);
        b->SetButtonStyle(4, UITB_DISABLED);
        b->SetHotIndex(1);
        b->AdjustLayout();
    }
    frame->RecalcLayout();
    PumpMessages();
    // The hot item is set again because the layout and the pumped messages have run since the
    // first time, and the repaint below must show it.
    for (CUIToolBar* b : {&bar, &second})
        b->SetHotIndex(1);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    // Pixel checks on the bar itself: the checked item has the pressed
    // border (shadow at its top-left), the hot one the raised border.
    CClientDC dc(&bar);
    CRect hot = bar.GetButton(1)->GetRect();
    CRect checked = bar.GetButton(3)->GetRect();
    const COLORREF face = dc.GetPixel(hot.left + 1, hot.top + 1);
    // A border with light and shadow sides has different colours in opposite corners. The right
    // and bottom of a rectangle lie just outside it, hence the - 1.
    EXPECT_NE(dc.GetPixel(checked.left, checked.top), dc.GetPixel(checked.right - 1, checked.bottom - 1))
        << "a checked item has a two-colour border";
    EXPECT_NE(dc.GetPixel(hot.left, hot.top), dc.GetPixel(hot.right - 1, hot.bottom - 1))
        << "the hot item has a two-colour border";
    (void)face;
    // Item 0 uses image 0, whose inner square is RGB(200, 0, 0), and its centre lies inside that
    // square.
    EXPECT_EQ(dc.GetPixel(Centre(bar, 0)), RGB(200, 0, 0)) << "the normal item shows its image";
    CRect normal = bar.GetButton(0)->GetRect();
    EXPECT_EQ(dc.GetPixel(normal.left, normal.top), dc.GetPixel(normal.right - 1, normal.bottom - 1))
        << "a normal item has no border";

    // The X server shows the frame a moment after painting; grab after it.
    for (int i = 0; i < 10; i++) {
        PumpMessages();
        ::Sleep(50);
    }
    // The screenshot goes to the directory named by the environment variable, or to the current
    // directory if it is not set.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/toolbar-states.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->m_hWnd, path)) << path;
    // The second bar is local to this test, so it is destroyed here, before TearDown takes the
    // frame away.
    second.DestroyWindow();
}

// A 24-bit bitmap file of one 16 x 15 image: a red square in a two-pixel
// ring of the standard button-face grey, which loading maps to the current
// face colour.
std::string WriteRingedImageFile()
{
    char dir[MAX_PATH] = {};
    ::GetTempPathA(sizeof(dir), dir);
    const std::string path = std::string(dir) + "toolbar-ringed-image.bmp";
    // Bitmap rows must fill whole groups of 4 bytes. 16 * 3 = 48 already does, so no padding is
    // written; another width could need it.
    const int width = 16, height = 15, stride = width * 3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    // The pixels follow both headers directly: 14 + 40 = 54 bytes, and with 48 * 15 = 720 bytes of
    // pixels the file has 774.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + (DWORD)(stride * height);
    std::string bytes((const char*)&file, sizeof(file));
    bytes.append((const char*)&info, sizeof(info));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // The ring takes columns 0, 1, 14 and 15 and rows 0, 1, 13 and 14. It is symmetrical,
            // so it does not matter that bitmap files store the bottom row first.
            const BOOL ring = x < 2 || x >= 14 || y < 2 || y >= 13;
            // The bytes go in the order blue, green, red, so 0, 0, 200 is RGB(200, 0, 0).
            bytes += (char)(ring ? 192 : 0);
            bytes += (char)(ring ? 192 : 0);
            bytes += (char)(ring ? 192 : 200);
        }
    }
    // CREATE_ALWAYS replaces a file left by an earlier run. If the file cannot be created, the
    // empty path reports that to the caller.
    HANDLE out = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return std::string();
    DWORD written = 0;
    ::WriteFile(out, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(out);
    return path;
}

// The first pixel above an item's centre that is not the image's red: the
// image's ring.
COLORREF RingAbove(CDC& dc, CPoint centre)
{
    // The search starts on the red square and stops at the top edge at the latest. If the starting
    // pixel is not red it is returned as it is, so the caller checks the centre first.
    CPoint p = centre;
    while (p.y > 0 && dc.GetPixel(p) == RGB(200, 0, 0))
        p.y--;
    return dc.GetPixel(p);
}

TEST_F(ToolBarFrameTest, ImagesTakeTheNewFaceColourAfterAChangeTheBarDidNotHearOf)
{
    // The shared strip from a file, as user images are: it can be loaded
    // again with other colours.
    CUIImageStrip& strip = CUIToolBar::GetSharedStrip(CUIToolBar::stripMain);
    // The eight squares are removed so that the ringed image becomes image 0, the one Fill gives
    // to the first button.
    strip.Clear();
    strip.SetImageSize(CSize(16, 15));
    const std::string path = WriteRingedImageFile();
    ASSERT_TRUE(strip.LoadFromFile(path.c_str())) << path;
    Fill(bar, {kExit});
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CClientDC dc(&bar);
    const CPoint centre = Centre(bar, 0);
    ASSERT_EQ(dc.GetPixel(centre), RGB(200, 0, 0));
    const COLORREF before = GetGlobalData().colorButtonFace;
    ASSERT_EQ(RingAbove(dc, centre), before) << "the ring is drawn in the face colour";

    // The system's face changes and a look change reads it again; only
    // the frame hears the system's message, the bar does not.
    const int index = COLOR_BTNFACE;
    // Picks a green that surely differs from the current face colour, otherwise the check could
    // pass without any change.
    const COLORREF changed = before == RGB(0, 160, 0) ? RGB(0, 120, 0) : RGB(0, 160, 0);
    // This changes the colour for the whole system. From here to the restoring call only EXPECT
    // checks are used, because an ASSERT would leave the test early and keep the changed colour.
    ASSERT_TRUE(::SetSysColors(1, &index, &changed));
    GetGlobalData().RefreshSystemColors();
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The ring is read now but compared only after the system colour is back.
    const COLORREF ring = RingAbove(dc, centre);
    EXPECT_EQ(dc.GetPixel(centre), RGB(200, 0, 0));
    // The X server shows the frame a moment after painting; grab after it.
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 10; i++) {
        PumpMessages();
        ::Sleep(50);
    }
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : ".") + "/toolbar-new-face.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->m_hWnd, shot)) << shot;

    ::SetSysColors(1, &index, &before);
    // The program's cached colours are read again as well, so that later tests do not see the
    // green.
    GetGlobalData().RefreshSystemColors();
    strip.Clear(); // the next test fills its own squares again
    ::DeleteFileA(path.c_str());
    EXPECT_EQ(ring, changed) << "the image's ring follows the new face colour";
}

TEST_F(ToolBarFrameTest, StripThatCannotBePreparedLeavesTheBackgroundOnly)
{
    // A checked item paints a border even without its image.
    Fill(bar, {kExit, kAbout});
    bar.SetButtonStyle(0, UITB_CHECKBOX | UITB_CHECKED);
    bar.AdjustLayout();
    ::SetCursorPos(1200, 1000);
    PumpMessages();
    CClientDC dc(&bar);
    CRect checked = bar.GetButton(0)->GetRect();
    CRect last = bar.GetButton(1)->GetRect();
    // The bar's background left of its first item, on the same row.
    auto background = [&](CPoint p) { return dc.GetPixel(0, p.y); };
    // Items start one pixel in, so column 0 is free of items and can serve as the background
    // sample.
    ASSERT_GT(checked.left, 0);
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Shows that the border is normally painted; without this, finding only background later would
    // prove nothing.
    ASSERT_NE(dc.GetPixel(checked.TopLeft()), background(checked.TopLeft())) << "the checked item's border shows";

    // A bitmap lives in one device context at a time: held here, the strip
    // cannot be selected for drawing.
    HBITMAP image = CUIToolBar::GetSharedStrip(CUIToolBar::stripMain).GetBitmap();
    ASSERT_NE(image, nullptr);
    HDC holder = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(holder, image);
    // SelectObject returns null if the bitmap is already held elsewhere. A valid old object shows
    // that the test now holds the strip.
    ASSERT_NE(old, nullptr);
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Gathers the coordinates of all wrong pixels, so that a failure names each of them. Both
    // items are sampled at two opposite corners and at the centre.
    std::string stray;
    for (const CRect& item : {checked, last})
        for (CPoint p : {item.TopLeft(), CPoint(item.right - 1, item.bottom - 1), item.CenterPoint()})
            if (dc.GetPixel(p) != background(p))
                stray += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") ";
    ::SelectObject(holder, old);
    ::DeleteDC(holder);
    // Compared only after the bitmap has been released, so the shared strip can be drawn again
    // whatever the result.
    EXPECT_EQ(stray, "") << "pixels other than the background where items are";
}

} // namespace
