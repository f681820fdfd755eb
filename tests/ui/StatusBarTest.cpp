// The status bar: the pane layout as a pure function; indicators, the
// stretch-pane index and id 0; progress clamping and the gradient rule;
// the bar style kept at creation; the window-text contract; panes replaced
// with their animation timers stopped; prompts of hovered toolbar items and
// menu entries then "Ready"; the Caps Lock indicator with real key input;
// and a screenshot of the test frame.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Controls.h"
#include "ui/frame/StatusBar.h"

using namespace uitest;

namespace {

// Builds an input pane for the layout function. The struct is zeroed first, so a field the tests
// don't set, the output rect included, starts at 0.
StatusBarPane Pane(int textWidth, UINT style = 0, int iconWidth = 0)
{
    StatusBarPane p = {};
    p.textWidth = textWidth;
    p.style = style;
    p.iconWidth = iconWidth;
    return p;
}

// The scroll-bar width is passed in as 17, so the result doesn't depend on the desktop's metrics.
// The grip is the smaller of 17 + 1 and the bar height: 18 at height 20, but 10 at height 10.
TEST(StatusPaneLayout, GripWidth)
{
    struct Case
    {
        BOOL style, maximised;
        int height, expected;
    } cases[] = {
        {TRUE, FALSE, 20, 18},   // scroll-bar width + 1
        {TRUE, FALSE, 10, 10},   // no wider than the bar is high
        {TRUE, TRUE, 20, 0},     // a maximised owner has no grip
        {FALSE, FALSE, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcStatusGripWidth(c.style, c.maximised, 17, c.height), c.expected) << c.height;
}

// A bordered pane takes its text width plus 4, and 2 pixels separate neighbours. In the first case
// the panes of 30 and 40 become 34 and 44 wide. They are packed against the grip at 482, giving
// 438 to 482 and 402 to 436, and the stretch pane gets what is left, 0 to 400, whatever its own
// width of 100.
TEST(StatusPaneLayout, PanesGripAndStretch)
{
    const CRect client(0, 0, 500, 20);
    struct Case
    {
        const char* name;
        int grip;
        std::vector<StatusBarPane> panes;
        // One rectangle per pane, in pane order. An empty one asks just for emptiness, so the
        // coordinates of a pane that found no room are not pinned down.
        std::vector<CRect> expected;
        // The default CRect() stands for no grip. Unlike the pane rectangles it is compared
        // exactly, so a grip width of 0 has to give an all-zero rectangle.
        CRect gripRect;
    } cases[] = {
        {"stretch first, grip",
         18,
         {Pane(100, UISBPS_STRETCH | UISBPS_NOBORDERS), Pane(30), Pane(40)},
         {CRect(0, 0, 400, 20), CRect(402, 0, 436, 20), CRect(438, 0, 482, 20)},
         CRect(482, 0, 500, 20)},
        {"maximised owner: no grip, panes reach the edge",
         0,
         {Pane(100, UISBPS_STRETCH), Pane(30), Pane(40)},
         {CRect(0, 0, 418, 20), CRect(420, 0, 454, 20), CRect(456, 0, 500, 20)},
         CRect()},
        {"no stretch pane: spare width stays free",
         0,
         {Pane(100), Pane(30)},
         {CRect(0, 0, 104, 20), CRect(106, 0, 140, 20)},
         CRect()},
        {"icon and text: 4 between them",
         0,
         {Pane(50, 0, 16)},
         {CRect(0, 0, 74, 20)},
         CRect()},
        {"overflow: cut at the edge plus one, later panes empty",
         0,
         {Pane(300), Pane(300), Pane(10)},
         {CRect(0, 0, 304, 20), CRect(306, 0, 501, 20), CRect()},
         CRect()},
        {"overflow with grip: cut at the grip",
         18,
         {Pane(480, UISBPS_STRETCH), Pane(10)},
         {CRect(0, 0, 482, 20), CRect()},
         CRect(482, 0, 500, 20)},
    };
    // The cases are taken by non-const reference because the layout writes each result into the
    // rect field of the pane it was given.
    for (Case& c : cases) {
        // The client is 500 wide. In the overflow case the second pane would run from 306 to 610
        // and is cut at 501, one past the edge. With an 18 pixel grip the limit is 482 itself, so
        // a pane of 480 + 4 ends there without the extra pixel.
        const CRect grip = LayoutStatusPanes(client, c.grip, 2, 0, 2, c.panes.data(), (int)c.panes.size());
        for (size_t i = 0; i < c.panes.size(); i++) {
            const CRect got(c.panes[i].rect);
            if (c.expected[i].IsRectEmpty())
                EXPECT_TRUE(got.IsRectEmpty()) << c.name << " pane " << i;
            else
                EXPECT_EQ(got, c.expected[i]) << c.name << " pane " << i;
        }
        EXPECT_EQ(grip, c.gripRect) << c.name;
    }
}

// The test frame with a status bar under its toolbar: prompt, three key
// indicators.
class CStatusTestFrame : public CMenuTestFrame
{
public:
    CUIStatusBar statusBar;

    // The base creates its own bars first, then the status bar joins them. Returning -1 from
    // WM_CREATE makes window creation fail, so a missing bar shows up as a failed LoadFrame in
    // SetUp rather than later in a test.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        // The order fixes the pane indices the tests use: 0 is the prompt, 1 Caps Lock, 2 Num Lock
        // and 3 Scroll Lock. Id 0 has to come first, because the prompt is read from pane 0.
        static const UINT ids[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!statusBar.CreateBar(this) || !statusBar.SetIndicators(ids, 4))
            return -1;
        return 0;
    }
    // The base places its own bars, then the status bar is put along the bottom edge of the client
    // at its own height. A layout can be asked for before the bar has a window, hence the early
    // return.
    void RecalcLayout(BOOL notify = TRUE) override
    {
        CMenuTestFrame::RecalcLayout(notify);
        if (statusBar.GetSafeHwnd() == nullptr)
            return;
        CRect client;
        GetClientRect(&client);
        const int height = statusBar.CalcLayoutSize(TRUE, TRUE).cy;
        statusBar.SetWindowPos(nullptr, 0, client.bottom - height, client.Width(), height,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// OnCreate is not virtual in MFC; it is reached through the message map. Without this entry the
// base handler would run and the status bar would not be created.
BEGIN_MESSAGE_MAP(CStatusTestFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class StatusBarTest : public RegistryFixture
{
protected:
    StatusBarTest() : RegistryFixture("StatusBarTest") {}

    // The workspace is created before the frame and outlives it. Popup animation is switched off
    // so that menus opened by the tests appear without a transition. The final layout and pump
    // leave the bars in place before a test measures or clicks anything.
    void SetUp() override
    {
        RegistryFixture::SetUp();
        workspace = new CUIWorkspace(TRUE);
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CStatusTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
        frame->RecalcLayout();
        Pump(50);
    }
    // Reverse order of SetUp: the frame closes while the workspace still exists, then MFC's
    // temporary handle maps are emptied, and the workspace goes before the base fixture. The frame
    // isn't deleted here, since MFC frame windows free themselves when their window is destroyed.
    void TearDown() override
    {
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
        delete workspace;
        RegistryFixture::TearDown();
    }

    CUIStatusBar& Bar() { return frame->statusBar; }
    // Building a std::string from a null pointer is undefined, so null becomes an empty string. A
    // pane without text and a null answer therefore look alike to the callers.
    std::string PaneText(int index)
    {
        LPCSTR text = Bar().GetPaneText(index);
        return text ? text : "";
    }
    // Waits for pane 0 to show text; false only after a deadline that no
    // working program reaches, however loaded the machine.
    bool WaitForPrompt(const std::string& text)
    {
        return PumpUntil([&] { return PaneText(0) == text; });
    }

    CUIWorkspace* workspace = nullptr;
    CStatusTestFrame* frame = nullptr;
};

// A pane with id 0 is a quarter of the screen wide, wherever it stands in the list. It gets the
// special style and answers to the stretch index only as the first pane: {0, CAPS} gives stretch
// index 0, {CAPS, 0} gives none.
TEST_F(StatusBarTest, IndicatorsIdZeroAndStretchIndex)
{
    const int quarter = ::GetSystemMetrics(SM_CXSCREEN) / 4;
    struct Case
    {
        std::vector<UINT> ids;
        BOOL result;
        UINT style0, style1;
        int width0, width1;  // -1: the text's own width (above 0)
        int stretchIndex;    // what index 255 addresses, -1 for nothing
    } cases[] = {
        {{0, ID_INDICATOR_CAPS}, TRUE, 0x08000100, 0, quarter, -1, 0},
        {{ID_INDICATOR_CAPS, 0}, TRUE, 0, 0, -1, quarter, -1},
        {{ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}, TRUE, 0, 0, -1, -1, -1},
        // A string that does not exist stops the list; the rest stays zero.
        {{ID_INDICATOR_CAPS, 0xE7F0, ID_INDICATOR_NUM}, FALSE, 0, 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bar().SetIndicators(c.ids.data(), (int)c.ids.size()), c.result);
        // The pane count follows the length of the list even when SetIndicators fails half-way, so
        // three ids with a bad second one still leave three panes.
        ASSERT_EQ(Bar().GetPaneCount(), (int)c.ids.size());
        EXPECT_EQ(Bar().GetPaneStyle(0), c.style0);
        EXPECT_EQ(Bar().GetPaneStyle(1), c.style1);
        const int widths[] = {c.width0, c.width1};
        for (int i = 0; i < 2; i++) {
            if (widths[i] == -1)
                EXPECT_GT(Bar().GetPane(i)->textWidth, 0) << i;
            else
                EXPECT_EQ(Bar().GetPane(i)->textWidth, widths[i]) << i;
        }
        // Subtracting the address of pane 0 turns the returned pointer into an index, which relies
        // on the panes lying next to each other in one array.
        StatusBarPane* stretch = Bar().GetPane(kStretchPaneIndex);
        EXPECT_EQ(stretch ? (int)(stretch - Bar().GetPane(0)) : -1, c.stretchIndex);
    }
    // From here on the checks look at what the last, failing case left behind: pane 0 is Caps
    // Lock, panes 1 and 2 are zero, and Scroll Lock was not in the list.
    EXPECT_EQ(Bar().GetPane(1)->id, 0u) << "zero-filled after the failure";
    EXPECT_EQ(Bar().CommandToIndex(ID_INDICATOR_CAPS), 0);
    EXPECT_EQ(Bar().CommandToIndex(ID_INDICATOR_SCRL), -1);
    // The indices just outside a three-pane bar: -1 below it, 3 equal to the count, and 254, the
    // neighbour of the special index 255, which must not be treated like it.
    for (int bad : {-1, 3, 254})
        EXPECT_EQ(Bar().GetPane(bad), nullptr) << bad;
}

TEST_F(StatusBarTest, ProgressClampingAndGradientRule)
{
    const int pane = Bar().CommandToIndex(ID_INDICATOR_NUM);
    struct Clamp
    {
        long value;
        int stored;
    } clamps[] = {{40, 40}, {150, 100}, {-5, 0}, {100, 100}};
    // With a maximum of 100, values are clamped to 0 to 100 when stored: 150 becomes 100 and -5
    // becomes 0. The last value in the table leaves the pane at 100, which the next loop depends
    // on.
    Bar().EnablePaneProgress(pane, 100);
    for (const Clamp& c : clamps) {
        Bar().SetPaneProgress(pane, c.value);
        EXPECT_EQ(Bar().GetPane(pane)->progressValue, c.stored) << c.value;
    }
    // A gradient end colour of -1 means no gradient. The percentage is shown when it is asked for
    // and there is no gradient; with a real end colour the request is dropped.
    struct Percent
    {
        COLORREF gradientEnd;
        BOOL asked;
        int shown;
    } percents[] = {{(COLORREF)-1, TRUE, 1}, {(COLORREF)-1, FALSE, 0}, {RGB(0, 0, 128), TRUE, 0}};
    for (const Percent& p : percents) {
        // Progress is enabled again on the same pane. The first pass finds it at 100 from the
        // clamping loop, so the zero expected below proves that enabling resets the value.
        Bar().EnablePaneProgress(pane, 100, p.asked, RGB(0, 128, 0), p.gradientEnd);
        EXPECT_EQ(Bar().GetPane(pane)->showPercent, p.shown);
        EXPECT_EQ(Bar().GetPane(pane)->progressValue, 0) << "a new indicator starts empty";
    }
}

// The border and 3-D bits are removed for the combination of bottom alignment and a top border. A
// bottom bar with a left border, or a top bar with a bottom border, keeps every bit it was given.
TEST_F(StatusBarTest, CreationKeepsTheWholeBarStyle)
{
    struct Case
    {
        DWORD style, barStyle;
    } cases[] = {
        // Bottom with a top border: borders and 3-D bit go, gripper and
        // tooltips stay.
        {CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP | 0x80 | CBRS_GRIPPER | CBRS_TOOLTIPS,
         CBRS_ALIGN_BOTTOM | CBRS_GRIPPER | CBRS_TOOLTIPS},
        {CBRS_ALIGN_BOTTOM | CBRS_BORDER_LEFT | 0x80, CBRS_ALIGN_BOTTOM | CBRS_BORDER_LEFT | 0x80},
        {CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_GRIPPER, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_GRIPPER},
    };
    for (const Case& c : cases) {
        CUIStatusBar bar;
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | c.style, 0xE900));
        EXPECT_EQ(bar.GetBarStyle(), c.barStyle) << std::hex << c.style;
        // The low 16 bits of the window style belong to the control itself, so the size grip has
        // to be the one bit set there. CBRS_ bits leaking into them would be read as control
        // styles.
        EXPECT_EQ(bar.GetStyle() & 0xFFFF, (DWORD)UISBARS_SIZEGRIP) << "bar bits stay out of the window style";
        // The bar is a local object and the frame outlives it. It is unregistered and its window
        // destroyed before the loop body ends, so that the frame isn't left with a bar that is
        // gone.
        frame->UnregisterControlBar(&bar, FALSE, FALSE);
        bar.DestroyWindow();
    }
}

// The size given to WM_GETTEXT includes the terminating null, while the result does not: size 6
// copies "Ready" and answers 5, size 5 copies "Read" and answers 4.
TEST_F(StatusBarTest, WindowTextAnswersTheCharactersCopied)
{
    Bar().SetPaneText(0, "Ready");
    struct Case
    {
        int size;
        LRESULT result;
        const char* text;
    } cases[] = {{6, 5, "Ready"}, {5, 4, "Read"}, {1, 0, ""}, {0, 0, "untouched"}};
    for (const Case& c : cases) {
        // The buffer is refilled for each case, which lets size 0 show that nothing was written,
        // not even a terminator.
        char buffer[16] = "untouched";
        EXPECT_EQ(Bar().SendMessage(WM_GETTEXT, c.size, (LPARAM)buffer), c.result) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    EXPECT_EQ(Bar().SendMessage(WM_GETTEXTLENGTH), 5);
    // This bar answers 0 for a text that was set, where an ordinary window answers TRUE, and -1
    // when it has no prompt pane.
    EXPECT_EQ(Bar().SendMessage(WM_SETTEXT, 0, (LPARAM) "Busy"), 0);
    EXPECT_EQ(PaneText(0), "Busy");

    // The window text belongs to the pane with id 0, not to the pane at index 0: the bar now
    // starts with Caps Lock, yet its text is empty. The "x" in the buffer shows that the
    // terminator is still written.
    const UINT noPrompt[] = {ID_INDICATOR_CAPS};
    Bar().SetIndicators(noPrompt, 1);
    char buffer[16] = "x";
    EXPECT_EQ(Bar().SendMessage(WM_GETTEXT, sizeof(buffer), (LPARAM)buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Bar().SendMessage(WM_SETTEXT, 0, (LPARAM) "Busy"), -1);
}

TEST_F(StatusBarTest, NewIndicatorsStopTheOldAnimations)
{
    HIMAGELIST frames = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    for (int i = 0; i < 2; i++)
        ImageList_AddIcon(frames, ::LoadIconA(nullptr, (LPCSTR)(i ? IDI_WARNING : IDI_INFORMATION)));
    const int pane = Bar().CommandToIndex(ID_INDICATOR_SCRL);
    Bar().SetTipText(pane, "Scroll Lock");
    Bar().SetPaneAnimation(pane, frames, 150);
    // The test gives up its image list right after handing it over, so the animation must run
    // without the caller's handle.
    ImageList_Destroy(frames);
    ASSERT_EQ(Bar().GetPane(pane)->frameCount, 2);
    ::Sleep(200);
    MSG msg;
    // The sleep of 200 ms outlasts the 150 ms interval without dispatching anything, so a tick is
    // due. PM_NOREMOVE leaves it in the queue for the pump below, which is what moves the frame
    // on.
    ASSERT_TRUE(::PeekMessageA(&msg, Bar().GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "animation runs";
    EXPECT_EQ(msg.wParam, (WPARAM)ID_INDICATOR_SCRL) << "the timer id is the pane id";
    // Read before the tick is dispatched. The 10 ms pump is much shorter than the interval, which
    // matters with two frames, as a second tick would bring back the first.
    const int before = Bar().GetPane(pane)->currentFrame;
    Pump(10);
    EXPECT_NE(Bar().GetPane(pane)->currentFrame, before) << "a tick shows the next frame";

    const UINT ids[] = {0, ID_INDICATOR_CAPS};
    // The new list drops the animated pane. A timer that survived would come due again within the
    // 250 ms sleep, and the peek afterwards would find it.
    ASSERT_TRUE(Bar().SetIndicators(ids, 2));
    ::Sleep(250);
    EXPECT_FALSE(::PeekMessageA(&msg, Bar().GetSafeHwnd(), WM_TIMER, WM_TIMER, PM_REMOVE))
        << "timer " << msg.wParam << " still running";
}

TEST_F(StatusBarTest, PromptsOfHoveredItemsThenReady)
{
    // A toolbar item under the cursor.
    CUIToolbarButton* item = frame->toolBar.GetButton(0);
    ASSERT_NE(item, nullptr);
    MoveTo(ScreenCentre(frame->toolBar, item->m_rect));
    EXPECT_TRUE(WaitForPrompt("Create a new picture")) << PaneText(0);
    MoveTo(CPoint(1000, 900));
    EXPECT_TRUE(WaitForPrompt("Ready")) << PaneText(0);

    // A menu entry selected with the keyboard in a popup opened by a click.
    DWORD lastClick = 0;
    CUIPopupMenu* popup = OpenTitleByClick(frame->menuBar, 0, lastClick);
    ASSERT_NE(popup, nullptr);
    Pump(100);
    // The click opens the menu with no entry selected, so the first Down goes to the first entry
    // and the second to the one that opens a picture.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_TRUE(WaitForPrompt("Open a picture")) << PaneText(0);
    // Choosing it brings the idle prompt back before the command runs.
    Key(VK_RETURN);
    EXPECT_TRUE(WaitForPrompt("Ready")) << PaneText(0);
    // Comparing the whole vector also shows that the command ran once and that hovering the
    // toolbar earlier ran none.
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_OPEN});
}

// A drop-down menu of a toolbar button, however it ends: the status line
// says "Ready" again, the focus is back in the window that had it when the
// menu opened, and the toolbar's prompts still give way to "Ready" when the
// pointer leaves the bar.
TEST_F(StatusBarTest, ToolbarMenuEndsWithReadyAndTheFocusBack)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, ID_T_NEW, "&New");
    ::AppendMenuA(menu, MF_STRING, ID_T_OPEN, "&Open...");
    CUIToolBar& bar = frame->toolBar;
    // The button is built from the menu handle, which is destroyed straight after, so it can't
    // depend on that handle. The returned index is the way back to the button later.
    const int menuIndex = bar.InsertButton(new CUIToolbarMenuButton((UINT)-1, menu, -1, "&Pictures"));
    ::DestroyMenu(menu);
    ASSERT_GE(menuIndex, 0);
    // Both layouts are needed before the first click: the toolbar computes the new button's
    // rectangle, then the frame arranges its bars around the result.
    bar.AdjustLayout();
    frame->RecalcLayout();
    // Gives the focus a recognisable owner. Without a control of its own the test couldn't tell a
    // restored focus from one that landed on the frame.
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 200, 200, 226), frame, 1001));
    Pump(50);
    // A zero-sized rectangle has itself as its centre, so this converts the client point (400,
    // 220), clear of the edit control that ends at x = 200, to the screen.
    const CPoint empty = ScreenCentre(*frame, CRect(400, 220, 400, 220));
    auto menuItem = [&] { return static_cast<CUIToolbarMenuButton*>(bar.GetButton(menuIndex)); };

    enum Ending { Choose, Escape, ClickOutside };
    struct Case
    {
        const char* how;
        Ending ending;
    } cases[] = {{"an item chosen", Choose}, {"Escape", Escape}, {"a click on an empty spot", ClickOutside}};
    for (const Case& c : cases) {
        edit.SetFocus();
        MoveTo(empty);
        // Waits out the double-click time, so that a click from the round before can't pair with
        // the next one on the same button.
        Pump(::GetDoubleClickTime() + 50);
        frame->commands.clear();
        Click(ScreenCentre(bar, menuItem()->m_rect));
        CUIPopupMenu* popup = menuItem()->GetPopup();
        ASSERT_TRUE(Alive(popup)) << c.how;
        CUIPopupMenuBar* items = popup->GetItemsBar();
        // Taken while the popup is open, because both the hover and the choosing click need the
        // point and the popup is gone after the latter.
        const CPoint open = ScreenCentre(*items, items->GetButton(items->FindCommandIndex(ID_T_OPEN))->m_rect);
        // The toolbar's own leave says "Ready" once the pointer is off
        // it: the prompt of the item hovered after that stays.
        MoveTo(ScreenCentre(*items, items->GetButton(items->FindCommandIndex(ID_T_NEW))->m_rect));
        ASSERT_TRUE(PumpUntilPointerNoticed(items->GetSafeHwnd()));
        MoveTo(open);
        EXPECT_TRUE(WaitForPrompt("Open a picture")) << c.how << ": " << PaneText(0);
        switch (c.ending) {
        case Choose:
            Click(open);
            break;
        case Escape:
            Key(VK_ESCAPE);
            break;
        case ClickOutside:
            Click(empty);
            break;
        }
        // From here the popup may have been destroyed, so the pointer is handed to Alive and not
        // used to reach members.
        EXPECT_TRUE(PumpUntil([&] { return !Alive(popup); })) << c.how;
        EXPECT_EQ(frame->commands, c.ending == Choose ? std::vector<UINT>{ID_T_OPEN} : std::vector<UINT>{}) << c.how;
        EXPECT_TRUE(WaitForPrompt("Ready")) << c.how << ": " << PaneText(0);
        EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd()) << c.how;

        // Hovers the toolbar again after the menu has ended. Hot tracking that was left stuck
        // would show as a missing prompt, a missing "Ready" or a hot index other than -1.
        MoveTo(ScreenCentre(bar, bar.GetButton(0)->m_rect));
        EXPECT_TRUE(WaitForPrompt("Create a new picture")) << c.how << ": " << PaneText(0);
        MoveTo(empty);
        EXPECT_TRUE(WaitForPrompt("Ready")) << c.how << ": the pointer left the bar: " << PaneText(0);
        EXPECT_EQ(bar.GetHotIndex(), -1) << c.how;
    }
    // The control is a local object whose parent lives until TearDown, so its window is destroyed
    // before the object goes out of scope.
    edit.DestroyWindow();
}

TEST_F(StatusBarTest, CapsLockIndicatorFollowsTheKey)
{
    const int pane = Bar().CommandToIndex(ID_INDICATOR_CAPS);
    // Two presses, on and then off, so the test leaves the key as it found it. The first round
    // expects on, which presumes that Caps Lock was off at the start.
    for (int round = 0; round < 2; round++) {
        Key(VK_CAPITAL);
        Pump(50);
        // MFC sends this message when its message loop goes idle. Sending it here updates the
        // indicator at a known moment, after the pump has let the thread see the key.
        Bar().SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        // The low bit of GetKeyState is the toggle state. It follows the input messages the thread
        // has already taken from its queue, hence the pump before it.
        const BOOL on = (::GetKeyState(VK_CAPITAL) & 1) != 0;
        EXPECT_EQ((Bar().GetPaneStyle(pane) & UISBPS_DISABLED) == 0, on) << "round " << round;
        EXPECT_EQ(PaneText(pane), "CAP");
        if (round == 0)
            EXPECT_TRUE(on) << "the key press toggled Caps Lock";
    }
}

// Left on screen for a look: prompt, indicators, a progress pane and the
// size grip. ORVANE_SHOT names the file.
TEST_F(StatusBarTest, Screenshot)
{
    const char* shot = getenv("ORVANE_SHOT");
    if (!shot)
        GTEST_SKIP() << "ORVANE_SHOT not set";
    // Two panes with id 0: the first is the prompt, the second becomes the progress pane. Its
    // default width of a quarter screen is replaced by 120 below.
    const UINT ids[] = {0, 0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    ASSERT_TRUE(Bar().SetIndicators(ids, 5));
    Bar().SetPaneWidth(1, 120);
    Bar().EnablePaneProgress(1, 100, TRUE);
    Bar().SetPaneProgress(1, 60);
    frame->SetMessageText("Create a new picture");
    Bar().SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    Pump(300);
    // Runs ImageMagick's import tool on the whole X screen, so the tool and an X display are
    // required; an exit code of 0 counts as success.
    std::string cmd = std::string("import -window root ") + shot;
    EXPECT_EQ(system(cmd.c_str()), 0);
}

} // namespace
