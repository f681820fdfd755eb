// The toolbar edit box: its repaint rectangle, archive bytes and command-list
// row; and, on two toolbars of the menu test frame with real keys and mouse,
// twins in step with one notification, Ctrl+Z and Escape against the
// frame's accelerators, a vertical bar and a move to another bar, the
// customise resize, the calculator button pressed without a hover, the hot
// border repainted away, the context menu through the manager and, without
// one, the platform's menu picked by key, the font refresh, and screenshots
// in two looks.
#include "InputSupport.h"
#include "LookTestSupport.h"
#include "MenuTestFrame.h"
#include "UiTestSupport.h"
#include "tests/framework/ArchiveBytes.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Ole.h"
#include "ui/docking/DockManager.h"
#include "ui/extras/Calculator.h"
#include "ui/extras/ToolbarEditBoxButton.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/ApplyLook.h"

using namespace uitest;

namespace {

// First and twin share this command, and that is what ties their texts together. Tests needing an
// unrelated edit box use another id.
const UINT kEditCommand = ID_T_EXTRA;
// The edit's context menu in ToolbarEditBoxTest.rc: Cut, Copy, Paste.
const UINT kEditBoxMenu = 31240;

// One length byte and then the characters without a terminator: "1.5" gives 03 31 2E 35, and an
// empty text is a single 00.
Bytes Counted(const char* text)
{
    Bytes out(1, (BYTE)strlen(text));
    out.insert(out.end(), text, text + strlen(text));
    return out;
}

// Low byte first, so a width of 90 is stored as 5A 00 00 00.
Bytes Le32(DWORD v) { return {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; }

// Returns what the edit window shows, as opposed to the item's GetContents. Both a null item and
// an item without an edit give an empty string.
std::string Text(CUIToolbarEditBoxButton* item)
{
    CString s;
    if (item && item->GetEdit())
        item->GetEdit()->GetWindowText(s);
    return (LPCSTR)s;
}

// ---- Without windows ----

TEST(EditBoxItem, RepaintRectangleIsTheItemUnitedWithTheCentredLabel)
{
    // The item is 150 wide with its centre at 85. A label 200 wide reaches from -15 to 185. For
    // 171, half the width is 85 after integer division, which gives 0 to 170. The vertical extent
    // stays the item's in all cases.
    const CRect item(10, 30, 160, 75);
    struct Case
    {
        const char* what;
        BOOL hasLabel, horizontal;
        int labelWidth, labelHeight;
        CRect want;
    } cases[] = {
        {"no label", FALSE, TRUE, 0, 0, item},
        {"vertical bar", TRUE, FALSE, 40, 13, item},
        // A short label lies inside the item: the whole item is repainted,
        // edit border included.
        {"short label", TRUE, TRUE, 40, 13, item},
        {"label as wide as the item", TRUE, TRUE, 150, 13, item},
        {"long label reaches past both sides", TRUE, TRUE, 200, 13, CRect(-15, 30, 185, 75)},
        {"odd widths round towards the centre", TRUE, TRUE, 171, 13, CRect(0, 30, 170, 75)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditBoxRepaintRect(item, c.hasLabel, c.horizontal, c.labelWidth, c.labelHeight), c.want) << c.what;
}

// The item has no window here, which limits what it can store: its contents are kept in memory but
// the text field is written empty. The reading half therefore uses bytes put together by hand.
TEST(EditBoxItem, ArchiveBytesFollowTheBaseFieldsBothWays)
{
    CUIToolbarEditBoxButton item(kEditCommand, -1, kEditBoxDefaultStyle | ES_UPPERCASE, 120);
    item.SetContents("not stored without an edit");
    item.SetContextMenuId(IDR_MENU_TEST_FRAME);
    item.EnableCalculator(TRUE);
    // The qualified call bypasses the override and writes just the base fields of this same item.
    // They must be the exact beginning of the full output.
    const Bytes base = archivebytes::Store([&](CArchive& ar) { item.CUIToolbarButton::ArchiveState(ar); });
    const Bytes bytes = archivebytes::Store([&](CArchive& ar) { item.ArchiveState(ar); });
    Bytes tail;
    // The fields after the base part, in order: width, style, text, context menu id and the
    // calculator flag, which takes four bytes.
    for (const Bytes& part : {Le32(120), Le32(kEditBoxDefaultStyle | ES_UPPERCASE), Counted(""),
                              Le32(IDR_MENU_TEST_FRAME), Le32(1)})
        tail.insert(tail.end(), part.begin(), part.end());
    ASSERT_GT(bytes.size(), base.size());
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + base.size())), Hex(base)) << "the base item's fields first";
    EXPECT_EQ(Hex(Bytes(bytes.begin() + base.size(), bytes.end())), Hex(tail));

    // A stored text (written by a live edit) comes back as the contents.
    Bytes stored(bytes.begin(), bytes.begin() + base.size());
    for (const Bytes& part : {Le32(90), Le32(kEditBoxDefaultStyle), Counted("1.5"), Le32(0), Le32(0)})
        stored.insert(stored.end(), part.begin(), part.end());
    CUIToolbarEditBoxButton back;
    // Starts one pixel wide at 40, so the check on the right edge shows that loading recomputed
    // it: 40 + 90 = 130.
    back.m_rect = CRect(40, 2, 41, 24);
    {
        CMemFile file(stored.data(), (UINT)stored.size());
        CArchive ar(&file, CArchive::load);
        back.ArchiveState(ar);
    }
    EXPECT_EQ(back.GetWidth(), 90);
    EXPECT_EQ(back.m_editStyle, kEditBoxDefaultStyle);
    EXPECT_STREQ((LPCSTR)back.GetContents(), "1.5");
    EXPECT_EQ(back.GetContextMenuId(), 0u);
    EXPECT_FALSE(back.HasCalculator());
    EXPECT_EQ(back.m_rect.right, 130) << "the right edge follows the stored width";

    CUIToolbarEditBoxButton copy;
    // Unlike the archive, a direct copy also takes contents that no edit window has shown.
    copy.AssignFrom(item);
    EXPECT_EQ(copy.GetWidth(), 120);
    EXPECT_EQ(copy.m_editStyle, kEditBoxDefaultStyle | ES_UPPERCASE);
    EXPECT_STREQ((LPCSTR)copy.GetContents(), "not stored without an edit");
    EXPECT_EQ(copy.GetContextMenuId(), (UINT)IDR_MENU_TEST_FRAME);
    EXPECT_TRUE(copy.HasCalculator());
}

// Measures the room after the plain item's content and compares pixels with that plain row. The
// return value is 150 in all three cases, so it does not depend on whether the box fits.
TEST(EditBoxItem, CommandListRowEndsWithASunkenWhiteBox)
{
    CGlobalUIData& d = GetGlobalData();
    CUIToolbarEditBoxButton item(kEditCommand, -1);
    item.m_strText = "Find";
    CUIToolbarButton plain(kEditCommand, -1);
    plain.m_strText = "Find";
    looktest::Surface probe(300, 20, RGB(1, 2, 3));
    const int used = plain.PaintInCommandList(probe.dc(), CRect(0, 0, 300, 20), FALSE);
    struct Case
    {
        const char* what;
        int width;
        bool box;
    } cases[] = {
        {"wide row", used + 60, true},
        {"8 pixels left", used + 8, true},
        {"7 pixels left", used + 7, false},
    };
    for (const Case& c : cases) {
        looktest::Surface mine(c.width, 20, RGB(1, 2, 3));
        looktest::Surface base(c.width, 20, RGB(1, 2, 3));
        EXPECT_EQ(item.PaintInCommandList(mine.dc(), CRect(0, 0, c.width, 20), FALSE), 150) << c.what;
        plain.PaintInCommandList(base.dc(), CRect(0, 0, c.width, 20), FALSE);
        EXPECT_EQ(mine.All() == base.All(), !c.box) << c.what;
        if (!c.box)
            continue;
        // The box starts 2 pixels after the content and ends 2 before the row's end. With 8 pixels
        // left it is 4 wide, which is all sunken edge, so the fill is not checked there. With 7 it
        // would be 3 wide and isn't drawn.
        const CRect box(used + 2, 3, c.width - 2, 17);
        if (box.Width() > 4)   // inside the two-pixel sunken edge
            EXPECT_EQ(looktest::Rgb(mine.At(box.CenterPoint().x, box.CenterPoint().y)),
                      looktest::Rgb(d.colorBarWindow))
                << c.what << ": filled with the window colour";
        EXPECT_NE(looktest::Rgb(mine.At(box.left, box.CenterPoint().y)), looktest::Rgb(d.colorBarWindow))
            << c.what << ": framed";
        EXPECT_EQ(looktest::Rgb(mine.At(c.width - 1, 10)), looktest::Rgb(base.At(c.width - 1, 10)))
            << c.what << ": 2 pixels kept free at the right";
    }
}

// ---- On toolbars ----

class CEditBoxFrame : public CMenuTestFrame
{
public:
    std::vector<UINT> editNotes;   // notification codes of the edit box's command

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A nonzero high word marks a control notification, while menu and accelerator commands
        // have zero there. The code is noted and the message still goes on to the base frame, so
        // recording doesn't change the routing.
        if (LOWORD(wParam) == kEditCommand && HIWORD(wParam) != 0)
            editNotes.push_back(HIWORD(wParam));
        // Paste goes to the focused edit, as a program's frame passes it on.
        if (LOWORD(wParam) == ID_T_PASTE && HIWORD(wParam) == 0 && lParam == 0)
            if (HWND focus = ::GetFocus())
                ::SendMessageA(focus, WM_PASTE, 0, 0);
        return CMenuTestFrame::OnCommand(wParam, lParam);
    }
};

class CEditBoxTestBar : public CUIToolBar
{
public:
    // The flag is static and applies to all toolbars, including the frame's own, so the fixture
    // clears it after each test.
    static void SetCustomizeFlag(BOOL on) { s_customizeMode = on; }
};

class EditBoxBarTest : public ::testing::Test
{
protected:
    // Builds one edit box on the frame's own toolbar and one on a second bar, both with the same
    // command and width. The frame is shown before the second bar is created and docked, and the
    // items go in last, when both bars have windows to hold their edits.
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        GetCommandImageMap()->Clear();
        saveHotOnly = CUIToolbarEditBoxButton::s_highlightOnlyHotBorders;
        frame = new CEditBoxFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
        ASSERT_TRUE(second.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE801));
        second.SetEnabledAlignment(CBRS_ALIGN_ANY);
        frame->DockBar(&second);
        first = new CUIToolbarEditBoxButton(kEditCommand, -1, kEditBoxDefaultStyle, 120);
        ASSERT_GE(frame->toolBar.InsertButton(first), 0);
        twin = new CUIToolbarEditBoxButton(kEditCommand, -1, kEditBoxDefaultStyle, 120);
        ASSERT_GE(second.InsertButton(twin), 0);
        Relayout();
    }
    // Static settings are put back before anything is destroyed. The second bar is a fixture
    // member, so its window is closed while its parent frame still exists.
    void TearDown() override
    {
        CEditBoxTestBar::SetCustomizeFlag(FALSE);
        CUIToolbarEditBoxButton::s_highlightOnlyHotBorders = saveHotOnly;
        second.DestroyWindow();
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
    }
    // Besides laying out, this repaints the frame and its children at once, so tests that read
    // screen pixels don't see an older picture.
    void Relayout()
    {
        frame->toolBar.AdjustLayout();
        second.AdjustLayout();
        frame->RecalcLayout();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(80);
    }
    static CPoint OnBar(CWnd& bar, int x, int y)
    {
        CPoint p(x, y);
        bar.ClientToScreen(&p);
        return p;
    }
    // A point near the left end at mid height, so it stays clear of a calculator button, which
    // sits at the right end. The item must have an edit window.
    CPoint InEdit(CUIToolbarEditBoxButton* item)
    {
        CRect r;
        item->GetEdit()->GetWindowRect(&r);
        return CPoint(r.left + 10, r.CenterPoint().y);
    }
    // Counts from the frame's creation and is not reset between steps, so later checks in a test
    // expect a running total.
    size_t Updates() const
    {
        size_t n = 0;
        for (UINT code : frame->editNotes)
            n += code == EN_UPDATE;
        return n;
    }

    CEditBoxFrame* frame = nullptr;
    CUIToolBar second;
    CUIToolbarEditBoxButton* first = nullptr;
    CUIToolbarEditBoxButton* twin = nullptr;
    BOOL saveHotOnly = TRUE;
};

// Three keys must give three notifications. If the twin also notified when its text was set, there
// would be six, and the two edits could go on updating each other.
TEST_F(EditBoxBarTest, TypingInOneTwinUpdatesTheOtherWithOneNotificationPerKey)
{
    ASSERT_TRUE(first->GetEdit() && twin->GetEdit());
    EXPECT_TRUE(first->IsEditVisible());
    EXPECT_EQ(first->GetEdit()->GetDlgCtrlID(), (int)kEditCommand) << "the edit carries the command id";
    Click(InEdit(first));
    ASSERT_EQ(::GetFocus(), first->GetEdit()->GetSafeHwnd());
    EXPECT_TRUE(first->IsHot()) << "focused";
    TypeText("4.5");
    ASSERT_TRUE(PumpUntil([&] { return Text(twin) == "4.5"; })) << "the twin shows " << Text(twin);
    Pump(50);
    EXPECT_EQ(Updates(), 3u) << "one EN_UPDATE per key: the twin's own update stays quiet";
    EXPECT_STREQ((LPCSTR)first->GetContents(), "4.5");
    EXPECT_STREQ((LPCSTR)twin->GetContents(), "4.5");

    // And the other way round.
    Click(InEdit(twin));
    // The click sets the caret near the left end, so End is needed for the "7" to come after "4.5"
    // and give "4.57".
    Key(VK_END);
    TypeText("7");
    ASSERT_TRUE(PumpUntil([&] { return Text(first) == "4.57"; })) << Text(first);
    EXPECT_EQ(Updates(), 4u);

    // A new copy of the command takes the text from the first twin.
    CUIToolbarEditBoxButton late(kEditCommand, -1);
    late.CopyFromFirstTwin();
    EXPECT_STREQ((LPCSTR)late.GetContents(), "4.57");
}

// The frame has its own accelerator for Ctrl+Z, so the focused edit must get the keystroke first.
// A single undo takes back the whole typed "abc", and the twin has to become empty with it.
TEST_F(EditBoxBarTest, CtrlZUndoesInTheEditAndEscapeReturnsTheFocusToTheFrame)
{
    Click(InEdit(first));
    TypeText("abc");
    ASSERT_TRUE(PumpUntil([&] { return Text(first) == "abc"; }));
    Chord(VK_CONTROL, 'Z');
    ASSERT_TRUE(PumpUntil([&] { return Text(first).empty(); })) << "still " << Text(first);
    EXPECT_TRUE(PumpUntil([&] { return Text(twin).empty(); })) << "the twin follows the undo";
    for (UINT command : frame->commands)
        EXPECT_NE(command, (UINT)ID_T_UNDO) << "the frame's Ctrl+Z accelerator ran";
    TypeText("x");
    Key(VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), frame->GetSafeHwnd());
    EXPECT_FALSE(first->IsHot()) << "the focus left";
    EXPECT_EQ(Text(first), "x") << "Escape keeps the text";
}

// On a side bar the item measures as a plain button and its edit is hidden, not emptied. The text
// is therefore compared in both positions and must be there again when the bar returns to the top.
TEST_F(EditBoxBarTest, VerticalBarHidesTheEditAndAMoveKeepsTheText)
{
    Click(InEdit(twin));
    TypeText("kept");
    ASSERT_TRUE(PumpUntil([&] { return Text(twin) == "kept"; }));
    CClientDC dc(&second);
    CUIToolbarButton plain(kEditCommand, -1);
    const CSize grid = CUIToolBar::GetButtonSize();
    struct Case
    {
        const char* what;
        UINT dockBar;
        bool shown;
    } cases[] = {
        {"docked left", UI_IDW_DOCKBAR_LEFT, false},
        {"back on top", UI_IDW_DOCKBAR_TOP, true},
    };
    for (const Case& c : cases) {
        frame->DockBar(&second, c.dockBar);
        Relayout();
        EXPECT_EQ(twin->IsEditVisible() != FALSE, c.shown) << c.what;
        if (!c.shown)
            EXPECT_EQ(twin->MeasureSize(&dc, grid, FALSE), plain.MeasureSize(&dc, grid, FALSE))
                << c.what << ": a plain button's size";
        else
            EXPECT_EQ(twin->GetRect().Width(), 120) << c.what;
        EXPECT_EQ(Text(twin), "kept") << c.what;
    }

    // Moved to the other bar: the old edit goes, the new one shows the text.
    CUIToolbarEditBoxButton moving(ID_T_ABOUT, -1);
    moving.AttachToToolbar(&second);
    ASSERT_NE(moving.GetEdit(), nullptr);
    moving.GetEdit()->SetWindowText("moved");
    // The raw handle is kept because moving the item replaces its edit. Afterwards the handle is
    // the one way left to ask whether the old window is gone.
    HWND old = moving.GetEdit()->GetSafeHwnd();
    moving.AttachToToolbar(&frame->toolBar);
    EXPECT_FALSE(::IsWindow(old));
    ASSERT_NE(moving.GetEdit(), nullptr);
    EXPECT_EQ(::GetParent(moving.GetEdit()->GetSafeHwnd()), frame->toolBar.GetSafeHwnd());
    EXPECT_EQ(Text(&moving), "moved");
    // Detaching destroys the edit while the item keeps the text. It also ends the link to the bar
    // before this local item goes out of scope.
    moving.AttachToToolbar(nullptr);
    EXPECT_EQ(moving.GetEdit(), nullptr);
    EXPECT_STREQ((LPCSTR)moving.GetContents(), "moved");
}

// The width is taken from the release point relative to the old right edge: 120 + 38 = 158. The 2
// pixels by which the press lay inside are not added. The edit stays 6 pixels narrower than its
// item.
TEST_F(EditBoxBarTest, CustomizeDragOnTheRightEdgeSetsTheWidth)
{
    CEditBoxTestBar::SetCustomizeFlag(TRUE);
    const CRect r = twin->GetRect();
    const int y = r.top + 2;
    MoveTo(OnBar(second, r.right - 2, y));
    Button(TRUE);
    MoveTo(OnBar(second, r.right + 38, y));
    Button(FALSE);
    Pump(80);
    // The new right edge is where the button was let go.
    EXPECT_EQ(twin->GetWidth(), 158);
    CRect edit;
    twin->GetEdit()->GetWindowRect(&edit);
    EXPECT_EQ(edit.Width(), 158 - 6) << "the edit follows the new width";
    EXPECT_EQ(first->GetWidth(), 120) << "the twin on the other bar keeps its own width";
}

TEST_F(EditBoxBarTest, ClickOnTheCalculatorButtonOpensItWithoutMovingTheEdit)
{
    CUIToolbarEditBoxButton* calc = new CUIToolbarEditBoxButton(ID_T_ABOUT, -1, kEditBoxDefaultStyle, 120);
    calc->EnableCalculator(TRUE);
    ASSERT_GE(second.InsertButton(calc), 0);
    Relayout();
    ASSERT_NE(calc->GetEdit(), nullptr);
    ASSERT_GT(calc->GetEdit()->GetButtonWidth(), 0) << "the calculator button";
    CRect before;
    calc->GetEdit()->GetWindowRect(&before);
    // One jump onto the button and a click: no hover before it.
    const CPoint onButton(before.right - calc->GetEdit()->GetButtonWidth() / 2 - 1, before.CenterPoint().y);
    // The move and the press are sent with no hover wait in between, so the button has to be
    // recognised from the press itself.
    Send(MouseMoveInput(onButton));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return calc->GetEdit()->GetCalculatorPopup() != nullptr; }))
        << "the calculator did not open";
    CRect after;
    calc->GetEdit()->GetWindowRect(&after);
    EXPECT_EQ(after, before) << "the edit moved";
    Key(VK_ESCAPE);
    // The position is compared once more after the popup has closed, since closing could move the
    // edit just as opening could.
    PumpUntil([&] { return calc->GetEdit()->GetCalculatorPopup() == nullptr; });
    calc->GetEdit()->GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

// The label "Go" is far narrower than the item. Repainting just the label's area would leave the
// hot border on the screen, so the whole item must be refreshed when the pointer leaves.
TEST_F(EditBoxBarTest, HotBorderOfAShortLabelledItemIsRepaintedAway)
{
    CUIToolbarEditBoxButton::s_highlightOnlyHotBorders = TRUE;
    frame->toolBar.SetTextLabels(TRUE);
    first->m_strText = "Go";
    first->m_textBelow = TRUE;
    Relayout();
    ASSERT_TRUE(first->HasLabel());
    CRect border;
    ASSERT_TRUE(first->GetEditRect(border));
    // Samples the leftmost column of the edit's frame, in screen coordinates, where a hot border
    // differs from the resting state.
    const CPoint edgePixel = OnBar(frame->toolBar, border.left, border.CenterPoint().y);
    auto Screen = [](CPoint p) {
        HDC screen = ::GetDC(nullptr);
        const COLORREF c = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return c;
    };
    // Taken before the pointer arrives, so the test compares with the actual resting colour and
    // needs no fixed expected value.
    const COLORREF cold = Screen(edgePixel);
    MoveTo(InEdit(first));
    ASSERT_TRUE(PumpUntil([&] { return first->IsHot() != FALSE; }));
    Pump(50);
    EXPECT_NE(Screen(edgePixel), cold) << "the hot border is drawn";
    MoveTo(CPoint(900, 700));
    ASSERT_TRUE(PumpUntil([&] { return !first->IsHot(); })) << "the leave was not seen";
    Pump(80);
    EXPECT_EQ(Screen(edgePixel), cold) << "a stale hot border stayed on the bar";
}

// The global manager pointer is swapped for a local object. The checks in between don't end the
// test when they fail, so the pointer is restored before that object is destroyed.
TEST_F(EditBoxBarTest, RightClickShowsTheContextMenuThroughTheManager)
{
    CContextMenuManager manager;
    CContextMenuManager* saved = g_contextMenuManager;
    g_contextMenuManager = &manager;
    first->SetContextMenuId(IDR_MENU_TEST_FRAME);
    Click(InEdit(first), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    const bool shown = PumpUntil([] { return ActivePopupMenu != nullptr; });
    CUIPopupMenu* popup = ActivePopupMenu;
    EXPECT_TRUE(shown) << "no toolkit popup for the edit's menu";
    if (shown) {
        CUIPopupMenuBar* bar = popup->GetItemsBar();
        EXPECT_GE(bar->FindCommandIndex(ID_T_NEW), 0) << "the first sub-menu of the resource";
        Key(VK_ESCAPE);
        PumpUntil([] { return ActivePopupMenu == nullptr; });
    }
    g_contextMenuManager = saved;
}

// The platform's menu, tracked in its own modal loop on this thread: a
// helper thread watches for it, notes where it showed and picks an item
// with its mnemonic (Escape when no item key is given).
struct MenuWatch
{
    // Zero means that Escape is pressed. The caller sets this before starting the thread.
    WORD key = 0;
    // Written by the helper thread along with the rectangle. The test reads both after it has
    // waited for the thread.
    bool seen = false;
    RECT rect = {};
};

DWORD WINAPI WatchMenuAndPick(LPVOID param)
{
    MenuWatch* watch = static_cast<MenuWatch*>(param);
    HWND menu = nullptr;
    SleepUntil([&menu] {
        // "#32768" is the window class of the platform's own menus. The toolkit's popup has a
        // different class, so finding this window also shows which kind of menu opened.
        menu = ::FindWindowA("#32768", nullptr);
        return menu != nullptr && ::IsWindowVisible(menu);
    });
    if (!menu || !::IsWindowVisible(menu))
        return 0;
    // The position is noted before the key is sent, since the key closes the menu and its window
    // with it. If no menu appeared in time, the function has already returned with this flag still
    // false.
    watch->seen = true;
    ::GetWindowRect(menu, &watch->rect);
    // The key once the menu's loop takes the input.
    if (InputTaken::Wait(menu))
        PressKeysFor(menu, {watch->key ? watch->key : (WORD)VK_ESCAPE});
    return 0;
}

// The size includes the terminator, 7 bytes for "pasted". Clipboard memory must be movable, and
// after it is handed over it belongs to the system, so it is not freed here.
void PutTextOnClipboard(HWND owner, const char* text)
{
    if (!::OpenClipboard(owner))
        return;
    ::EmptyClipboard();
    const size_t size = strlen(text) + 1;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(::GlobalLock(memory), text, size);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_TEXT, memory);
    ::CloseClipboard();
}

// The two cases run on the same edit. Escape must leave "ab" as it is, so that Paste in the second
// case appends at the caret and gives "abpasted".
TEST_F(EditBoxBarTest, WithoutAManagerTheContextMenuIsThePlatformsCentredOnThePoint)
{
    CContextMenuManager* saved = g_contextMenuManager;
    g_contextMenuManager = nullptr;
    first->SetContextMenuId(kEditBoxMenu);
    PutTextOnClipboard(frame->GetSafeHwnd(), "pasted");
    Click(InEdit(first));
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == first->GetEdit()->GetSafeHwnd(); }));
    TypeText("ab");

    struct Case
    {
        const char* what;
        WORD key;
        std::vector<UINT> commands;
        const char* text;
    } cases[] = {
        {"Escape closes it and runs nothing", VK_ESCAPE, {}, "ab"},
        {"P picks Paste, which the frame passes to the edit", 'P', {ID_T_PASTE}, "abpasted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->commands.clear();
        MenuWatch watch;
        watch.key = c.key;
        // The helper has to be running before the right click, because the platform's menu holds
        // this thread in its own loop until a key closes it.
        HANDLE helper = ::CreateThread(nullptr, 0, WatchMenuAndPick, &watch, 0, nullptr);
        ASSERT_NE(helper, nullptr);
        const CPoint at = InEdit(first) + CPoint(20, 0);
        Click(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        ::WaitForSingleObject(helper, kHangMs);
        ::CloseHandle(helper);
        PumpUntilInputHandled();
        ASSERT_TRUE(watch.seen) << "no menu showed";
        EXPECT_EQ(ActivePopupMenu, nullptr) << "not the toolkit's popup";
        // One pixel of tolerance covers the integer halving when the menu's width is odd. The top
        // edge is compared exactly.
        EXPECT_LE(abs((watch.rect.left + watch.rect.right) / 2 - at.x), 1) << "centred on the point";
        EXPECT_EQ(watch.rect.top, at.y);
        std::vector<UINT> commands;   // the edit's own notifications left out
        for (UINT id : frame->commands)
            if (id != kEditCommand)
                commands.push_back(id);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(Text(first), c.text);
        EXPECT_EQ(Text(twin), c.text) << "the twin follows";
    }
    g_contextMenuManager = saved;
}

// The edit has the toolkit font from the start, so another font is set first. Without that step
// the final check would pass even if the refresh did nothing.
TEST_F(EditBoxBarTest, FontRefreshGivesTheEditTheToolkitFont)
{
    ASSERT_NE(first->GetEdit(), nullptr);
    EXPECT_EQ((HFONT)first->GetEdit()->SendMessage(WM_GETFONT), (HFONT)GetGlobalData().fontRegular.GetSafeHandle());
    first->GetEdit()->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(SYSTEM_FIXED_FONT), FALSE);
    frame->toolBar.RefreshButtonFonts();
    EXPECT_EQ((HFONT)first->GetEdit()->SendMessage(WM_GETFONT), (HFONT)GetGlobalData().fontRegular.GetSafeHandle());
}

// Checks that the pictures can be written, not what they show; they are meant to be looked at. The
// base look is applied again at the end, because a look set here would carry over into later
// tests.
TEST_F(EditBoxBarTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    CUIToolbarEditBoxButton* calc = new CUIToolbarEditBoxButton(ID_T_ABOUT, -1, kEditBoxDefaultStyle, 120);
    calc->EnableCalculator(TRUE);
    ASSERT_GE(second.InsertButton(calc), 0);
    Relayout();
    Click(InEdit(first));
    TypeText("Orvane");
    struct Look
    {
        UINT command;
        const char* file;
    } looks[] = {{LookCommandBase, "editbox-base.bmp"}, {LookCommandOffice2003, "editbox-office2003.bmp"}};
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        ApplyLook(frame, look.command);
        // Laid out again after the switch, since a look can change sizes, and the pointer is then
        // moved to wherever the edit has ended up.
        Relayout();
        MoveTo(InEdit(first));
        Pump(150);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + look.file;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
    }
    ApplyLook(frame, LookCommandBase);
}

} // namespace
