// The combo-box toolbar item: its archive bytes at each stored version, its
// item list and selection, and, on two docked toolbars of a frame, real
// typing (every item of the command follows), Enter (the command reaches the
// frame), the flat drawing through the base look, and the customise-mode
// resize with the real mouse.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "tests/framework/ArchiveBytes.h"
#include "DockTestFrame.h"
#include "LookTestSupport.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Ole.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarComboBox.h"
#include "ui/frame/ToolbarDragSource.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Both combos that Fill makes carry this id, so a selection or typed text in one item can reach
// the others. CComboFrame watches for the same id.
const UINT kComboCommand = 40110;
const UINT kOtherCommand = 57664;   // "Display program information\nAbout"
// The editable kind of combo. The low style bits are 2 where the default style has 3, and that
// difference decides whether an item gets its own edit window. Together the two flags are 0x402,
// which is how the archive test arrives at 0x50200402.
const DWORD kDropDown = CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT;

// ArchiveState dispatches to the run-time class, so passing a combo through this base reference
// still writes the combo's own fields after the base ones.
Bytes Store(CUIToolbarButton& item)
{
    return archivebytes::Store([&](CArchive& ar) { item.ArchiveState(ar); });
}

// Works on a private copy because CMemFile wants a writable buffer while the caller's bytes are
// const. The locals are destroyed in reverse order, so the archive goes before the file and the
// file before the buffer both depend on.
void Load(CUIToolbarButton& item, const Bytes& bytes)
{
    Bytes copy = bytes;
    CMemFile file(copy.data(), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    item.ArchiveState(ar);
}

// Builds the short archive form of a string: one length byte, then the characters with no
// terminator. "Beta" becomes 04 42 65 74 61. One byte holds the length, so this suits short test
// texts only.
Bytes Counted(const char* text)
{
    Bytes out(1, (BYTE)strlen(text));
    out.insert(out.end(), text, text + strlen(text));
    return out;
}

// Low byte first, as the archive stores a 32-bit value: 120 gives 78 00 00 00.
Bytes Le32(DWORD v) { return {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; }

// An empty part adds no bytes. The version cases rely on this to leave the extra value out without
// needing a second layout.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Reads what the edit window shows, which the tests compare separately from the item's own
// GetText. A null item or one without an edit gives an empty string, so a drop-down list item
// gives "" whatever it has selected.
std::string EditText(CUIToolbarComboBoxButton* item)
{
    CString s;
    if (item && item->GetEditWindow())
        item->GetEditWindow()->GetWindowText(s);
    return (LPCSTR)s;
}

// A frame that answers for the combo's command ahead of the base routing. It keeps the command
// enabled and records the plain command, so a test can tell Enter from typing or choosing, which
// must leave the record empty.
class CComboFrame : public CTestDockFrame
{
public:
    // One entry per plain command received, in order of arrival. The list belongs to the frame and
    // so starts empty for each test.
    std::vector<UINT> commands;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Without a handler, a command is normally shown disabled. Answering the update request
        // here keeps the combo enabled, which the mouse, keyboard and enabled-colour tests depend
        // on.
        if (nID == kComboCommand && nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        // Only the plain command code without an extra argument is recorded. Calls with another
        // code or with an extra argument go on to the base class, so a selection notification or a
        // handler query can't be mistaken for Enter.
        if (nID == kComboCommand && nCode == (int)CN_COMMAND && pExtra == nullptr) {
            commands.push_back(nID);
            return TRUE;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// The customise-mode switch itself belongs to the customise sheet; the
// tests only need the flag the bars read.
class CComboTestBar : public CUIToolBar
{
public:
    // The flag is static, so setting it affects all toolbars and outlasts the test that set it.
    // The bar fixture's TearDown switches it off again.
    static void SetCustomizeFlag(BOOL on) { s_customizeMode = on; }
};

// ---- Without windows ----

class ComboItemTest : public ::testing::Test
{
protected:
    // The image map is global. Clearing it before and after keeps images registered by one test
    // from affecting another.
    void SetUp() override { GetCommandImageMap()->Clear(); }
    void TearDown() override { GetCommandImageMap()->Clear(); }
    // Holds the data version that archiving consults. The archive test changes its two version
    // fields in place before it stores and loads.
    CUIWorkspace workspace;
};

// Checks both directions at each version: the exact bytes written, then the values read back from
// them. The interesting pair is 6.40 and 6.41, one step apart, where the four bytes of the extra
// value start to appear.
TEST_F(ComboItemTest, ArchiveBytesHoldTheExtraValueOnlyFromVersion6_41)
{
    struct Case
    {
        int major, minor;
        bool extra;
    } cases[] = {
        {2, 20, false},   // what this program writes
        {6, 40, false},   // 0x60400: just below
        {6, 41, true},    // 0x60410
        {-1, -1, false},  // no stamp
    };
    for (const Case& c : cases) {
        // The version must be set before Store and stay unchanged until Load has run. If the
        // reader assumed another version than the writer, the item count and everything after it
        // would be read four bytes off.
        workspace.dataVersionMajor = c.major;
        workspace.dataVersionMinor = c.minor;
        CUIToolbarComboBoxButton item(kComboCommand, -1, kDropDown, 120);
        item.AddItem("Alpha", 7);
        item.AddItem("Beta", 9);
        ASSERT_TRUE(item.SelectItem(1));
        item.m_extraValue = 0x11223344;
        // A plain item with the same command and image supplies the expected leading bytes. Its
        // constructor arguments have to match the combo's, or the prefix comparison would fail for
        // reasons unrelated to the combo.
        CUIToolbarButton plain(kComboCommand, -1);
        const Bytes base = Store(plain);
        // The combo's fields in stored order: width, style, selection, current text, drop-down
        // height, the optional extra value, a two-byte item count, all item texts, then all item
        // values. The text is "Alpha" although the selection is 1, because the first text added
        // became the current text and selecting on an item without a window leaves it there.
        const Bytes tail = Join({Le32(120), Le32(0x50200402), Le32(1), Counted("Alpha"), Le32(150),
                                 c.extra ? Le32(0x11223344) : Bytes(), {2, 0}, Counted("Alpha"), Counted("Beta"),
                                 Le32(7), Le32(9)});
        const Bytes bytes = Store(item);
        ASSERT_GT(bytes.size(), base.size());
        EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + base.size())), Hex(base))
            << c.major << "." << c.minor << ": the base item's fields come first";
        EXPECT_EQ(Hex(Bytes(bytes.begin() + base.size(), bytes.end())), Hex(tail)) << c.major << "." << c.minor;

        // Starts from a default-constructed item, so the width, lists and selection checked below
        // can only have come from the bytes. Where the version omits the extra value, the field
        // must still be 0.
        CUIToolbarComboBoxButton back;
        Load(back, bytes);
        EXPECT_EQ(back.GetWidth(), 120);
        EXPECT_EQ(back.GetComboStyle(), 0x50200402u);
        EXPECT_EQ(back.GetCount(), 2);
        EXPECT_STREQ(back.GetItem(1), "Beta");
        EXPECT_EQ(back.GetItemData(0), 7u);
        EXPECT_EQ(back.GetItemData(1), 9u);
        EXPECT_EQ(back.GetCurSel(), 1);
        EXPECT_EQ(back.m_extraValue, c.extra ? 0x11223344 : 0) << c.major << "." << c.minor;
    }
}

// The constructor ORs child, visible and vertical-scroll bits, 0x50200000 together, into the style
// it is given. CBS_DROPDOWN (2) becomes 0x50200002, and a tab stop adds 0x10000 to that. A width
// of 0 selects 150, while 80 is kept.
TEST_F(ComboItemTest, ConstructorAddsWindowBitsAndDefaultsTheWidth)
{
    struct Case
    {
        DWORD style;
        int width;
        DWORD wantStyle;
        int wantWidth;
    } cases[] = {
        {kComboDefaultStyle, 0, 0x50200403, 150},
        {CBS_DROPDOWN, 80, 0x50200002, 80},
        {CBS_DROPDOWN | WS_TABSTOP, 0, 0x50210002, 150},
    };
    for (const Case& c : cases) {
        CUIToolbarComboBoxButton item(kComboCommand, -1, c.style, c.width);
        EXPECT_EQ(item.GetComboStyle(), c.wantStyle);
        EXPECT_EQ(item.GetWidth(), c.wantWidth);
        EXPECT_EQ(item.GetCurSel(), -1);
        EXPECT_EQ(item.GetDropDownHeight(), 150);
    }
    CUIToolbarComboBoxButton plain;
    EXPECT_EQ(plain.GetComboStyle(), 0x50200403u) << "a re-created item starts as a drop-down list";
}

// The steps build on one another and share one list, so their order matters. "m" and "c" give
// "c,m", "x" goes to index 2, and "M" matches the existing "m" at index 1 but the call answers 2,
// the last index. "a" then moves "x" to index 3, where FindItem finds it although the test asks
// for "X".
TEST_F(ComboItemTest, SortedItemsGoInByteOrderAndDuplicatesAreIgnored)
{
    CUIToolbarComboBoxButton item(kComboCommand, -1);
    struct Step
    {
        const char* text;
        int index;
        const char* list;
    } steps[] = {
        {"m", 0, "m"},
        {"c", 0, "c,m"},
        {"x", 2, "c,m,x"},
        {"M", 2, "c,m,x"},   // "m" in another case: nothing inserted, the last index
        {"a", 0, "a,c,m,x"},
    };
    for (const Step& s : steps) {
        const int at = item.AddSortedItem(s.text);
        std::string list;
        for (int i = 0; i < item.GetCount(); i++)
            list += std::string(i ? "," : "") + item.GetItem(i);
        EXPECT_EQ(list, s.list) << s.text;
        EXPECT_EQ(at, s.index) << s.text;
    }
    EXPECT_STREQ((LPCSTR)item.GetText(), "m") << "the first text added becomes the current text";
    EXPECT_EQ(item.FindItem("X"), 3);
    EXPECT_EQ(item.FindItem("y"), -1);
}

// Compares the combo's row with that of a plain item carrying the same text. Equal pixels mean no
// combo was drawn, so the test needs no knowledge of how the text itself is painted.
TEST_F(ComboItemTest, CommandListRowEndsWithASmallComboWhenThereIsRoom)
{
    CGlobalUIData& d = GetGlobalData();
    const int check = ::GetSystemMetrics(SM_CXMENUCHECK);
    CUIToolbarComboBoxButton item(kComboCommand, -1);
    item.m_strText = "Zoom";
    CUIToolbarButton plain(kComboCommand, -1);
    plain.m_strText = "Zoom";
    looktest::Surface probe(300, 20, RGB(1, 2, 3));
    // The plain item's return value tells how far its content reaches. The row widths below are
    // built from it, because font and text width differ between systems.
    const int used = plain.PaintInCommandList(probe.dc(), CRect(0, 0, 300, 20), FALSE);
    struct Case
    {
        const char* what;
        int width;
        bool combo;
    } cases[] = {
        {"wide row", used + 10 + 3 * check, true},
        {"just room for the drop button", used + 10 + 2 * check, true},
        {"9 pixels after the text", used + 9, false},
    };
    for (const Case& c : cases) {
        looktest::Surface mine(c.width, 20, RGB(1, 2, 3));
        looktest::Surface base(c.width, 20, RGB(1, 2, 3));
        // The combo returns the same extent as the plain item, even when the small combo is drawn
        // beyond it.
        EXPECT_EQ(item.PaintInCommandList(mine.dc(), CRect(0, 0, c.width, 20), FALSE), used) << c.what;
        plain.PaintInCommandList(base.dc(), CRect(0, 0, c.width, 20), FALSE);
        const bool same = mine.All() == base.All();
        EXPECT_EQ(same, !c.combo) << c.what;
        if (c.combo) {
            // Finds the drop button's left column by counting back from the row's right end. For a
            // row 200 wide and a check mark width of 15 this is 200 - 1 - 30 + 2 = 171, where the
            // light edge is expected, with the button face two pixels further in.
            const int left = c.width - 1 - 2 * check + 2;
            EXPECT_EQ(looktest::Rgb(mine.At(left, 6)), looktest::Rgb(d.colorBarHighlight)) << c.what;
            EXPECT_EQ(looktest::Rgb(mine.At(left + 2, 6)), looktest::Rgb(d.colorBarFace)) << c.what;
        }
    }
}

// ---- On toolbars ----

class ComboBarTest : public ::testing::Test
{
protected:
    // Puts two bars on a real frame. They are created first, filled next and docked last, then
    // laid out, so that item rectangles and control windows exist before a test asks for them. The
    // first bar gets a drop-down list, the second an editable drop-down, so both kinds are at
    // hand.
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        GetCommandImageMap()->Clear();
        // Tooltips are switched on before the bars exist, because one test asks the bars' tooltip
        // windows for the tools registered by their items.
        CUIToolBar::s_showTooltips = TRUE;
        frame = new CComboFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 660, 420)));
        for (CComboTestBar* bar : {&first, &second}) {
            ASSERT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                       bar == &first ? 0xE800 : 0xE801));
            bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
        }
        Fill(first, kComboDefaultStyle);
        Fill(second, kDropDown);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&first, 0, nullptr));
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&second, 0, nullptr));
        Relayout();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        frame->SetFocus();
        // Parks the pointer outside the frame, whose right and bottom edges are at 660 and 420.
        // Otherwise an item could start out hot and spoil the tests that compare the resting
        // state.
        MoveTo(CPoint(1000, 900));
        Pump(100);
    }
    // The static customise flag is reset first. The bars are fixture members, so their windows are
    // destroyed explicitly while the frame, their parent, still exists. Dropping the temporary
    // window maps at the end keeps stale handle wrappers out of the next test.
    void TearDown() override
    {
        CComboTestBar::SetCustomizeFlag(FALSE);
        first.DestroyWindow();
        second.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }
    // An ordinary item, then a combo of kComboCommand holding two items.
    void Fill(CUIToolBar& bar, DWORD style)
    {
        // The items are allocated on the heap and handed to the bar. The fixture keeps no pointer
        // to them, and tests find the combo again through Combo.
        CUIToolbarButton* button = new CUIToolbarButton(kOtherCommand, -1, "About");
        ASSERT_GE(bar.InsertButton(button), 0);
        CUIToolbarComboBoxButton* combo = new CUIToolbarComboBoxButton(kComboCommand, -1, style, 120);
        combo->AddItem("Alpha", 7);
        combo->AddItem("Beta", 9);
        ASSERT_GE(bar.InsertButton(combo), 0);
    }
    // The bars work out their item sizes before the frame arranges them, since the frame places
    // bars by their current size. Pumping lets the resulting window messages arrive before
    // rectangles are read.
    void Relayout()
    {
        for (CComboTestBar* bar : {&first, &second})
            bar->AdjustLayout();
        frame->RecalcLayout();
        Pump(50);
    }
    // Looks the item up afresh on each call and returns null once it has left the bar, which is
    // how the drag test sees the removal. The class check justifies the cast. If a bar holds
    // several combos, the one with the lowest index is returned.
    static CUIToolbarComboBoxButton* Combo(CUIToolBar& bar)
    {
        for (int i = 0; i < bar.GetButtonCount(); i++)
            if (bar.GetButton(i)->IsKindOf(RUNTIME_CLASS(CUIToolbarComboBoxButton)))
                return static_cast<CUIToolbarComboBoxButton*>(bar.GetButton(i));
        return nullptr;
    }
    // Item rectangles are in the bar's client coordinates, but mouse input takes screen
    // coordinates.
    static CPoint OnBar(CUIToolBar& bar, int x, int y)
    {
        CPoint p(x, y);
        bar.ClientToScreen(&p);
        return p;
    }

    CComboFrame* frame = nullptr;
    CComboTestBar first;
    CComboTestBar second;
};

// Checks the windows and rectangles of both kinds of combo. The edit fits between the control's
// left edge plus 3 and the drop button's left edge less 3, so it covers neither the frame nor the
// button that the look paints.
TEST_F(ComboBarTest, ItemOnABarOwnsAHiddenComboAndADropDownGetsItsOwnEdit)
{
    CUIToolbarComboBoxButton* list = Combo(first);
    CUIToolbarComboBoxButton* drop = Combo(second);
    ASSERT_TRUE(list && drop);
    for (CUIToolbarComboBoxButton* item : {list, drop}) {
        ASSERT_NE(item->GetComboBox(), nullptr);
        EXPECT_EQ(item->GetComboBox()->GetCount(), 2) << "the control is filled from the items";
        EXPECT_FALSE(item->GetComboBox()->IsWindowVisible()) << "the look paints the control";
        EXPECT_EQ(item->GetRect().Width(), 120);
        EXPECT_EQ(item->GetControlRect().left, item->GetRect().left + 1);
        EXPECT_EQ(item->GetDropButtonRect().right, item->GetControlRect().right - 2);
    }
    EXPECT_EQ(list->GetEditWindow(), nullptr) << "a drop-down list has no edit";
    ASSERT_NE(drop->GetEditWindow(), nullptr);
    EXPECT_TRUE(drop->GetEditWindow()->IsWindowVisible());
    EXPECT_EQ(EditText(drop), "Alpha") << "the first text added shows";
    CRect edit;
    drop->GetEditWindow()->GetWindowRect(&edit);
    // GetWindowRect answers in screen coordinates. The conversion makes the result comparable with
    // the item's rectangles, which are relative to the bar.
    second.ScreenToClient(&edit);
    EXPECT_EQ(edit.left, drop->GetControlRect().left + 3);
    EXPECT_EQ(edit.right, drop->GetDropButtonRect().left - 3) << "the edit stops short of the drop button";
    EXPECT_TRUE(drop->OwnsWindow(drop->GetEditWindow()->GetSafeHwnd()));
    EXPECT_FALSE(list->OwnsWindow(drop->GetEditWindow()->GetSafeHwnd()));

    // Tooltips: the edit is its own tool; a list item's tool is its area.
    struct Tool
    {
        // The two tools are identified differently: the edit by its window handle, the list item
        // by its index plus one. An empty rectangle marks the tool whose area isn't compared,
        // since a tool named by its window has no area of its own to check.
        CUIToolBar* bar;
        UINT_PTR id;
        CRect rect;
    } tools[] = {
        {&second, (UINT_PTR)drop->GetEditWindow()->GetSafeHwnd(), CRect(0, 0, 0, 0)},
        {&first, (UINT_PTR)(first.ButtonToIndex(list) + 1), list->GetRect()},
    };
    for (const Tool& t : tools) {
        ASSERT_NE(t.bar->GetToolTipWindow(), (HWND) nullptr);
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        // A tool is found by the pair of owner window and id, and the structure size must be
        // filled in for the message to be accepted. The message answers TRUE only for a registered
        // tool and then fills in its rectangle.
        info.hwnd = t.bar->GetSafeHwnd();
        info.uId = t.id;
        EXPECT_TRUE(::SendMessageA(t.bar->GetToolTipWindow(), TTM_GETTOOLINFOA, 0, (LPARAM)&info));
        if (!t.rect.IsRectEmpty())
            EXPECT_EQ(CRect(info.rect), t.rect);
    }
}

// MeasureSize does more than measure: it also shows or hides the edit for the given orientation
// and the item's visible flag. That is why visibility is checked straight after the call, with no
// layout in between.
TEST_F(ComboBarTest, VerticalOrRemovedItemHidesItsWindows)
{
    CUIToolbarComboBoxButton* drop = Combo(second);
    ASSERT_TRUE(drop && drop->GetEditWindow());
    CClientDC dc(&second);
    const CSize grid(23, 22);
    CRect window;
    // The expected height comes from the live control, because a combo sets its closed height from
    // its font and not from the button grid.
    drop->GetComboBox()->GetWindowRect(&window);
    CUIToolbarButton plain(kComboCommand, -1);
    const CSize asButton = plain.MeasureSize(&dc, grid, FALSE);
    struct Case
    {
        const char* what;
        BOOL horizontal, visible;
        CSize size;
        BOOL editShown;
    } cases[] = {
        {"horizontal", TRUE, TRUE, CSize(120, window.Height()), TRUE},
        {"vertical: measured as a button", FALSE, TRUE, asButton, FALSE},
        {"removed by the user", TRUE, FALSE, CSize(0, 0), FALSE},
        {"horizontal again", TRUE, TRUE, CSize(120, window.Height()), TRUE},
    };
    for (const Case& c : cases) {
        // The last case repeats the first after the edit has been hidden twice, which shows that
        // hiding is reversible.
        drop->SetVisible(c.visible);
        EXPECT_EQ(drop->MeasureSize(&dc, grid, c.horizontal), c.size) << c.what;
        EXPECT_EQ(drop->GetEditWindow()->IsWindowVisible(), c.editShown) << c.what;
        EXPECT_FALSE(drop->GetComboBox()->IsWindowVisible()) << c.what << ": the look paints the combo";
        EXPECT_EQ(drop->IsControlVisible(), c.editShown) << c.what;
    }
}

// A match ignores letter case and replaces the entry's value, so "ALPHA" leaves two items but
// changes the first value from 7 to 21. The answer is the last index and not the matching one: 1
// for "ALPHA", although the match is at 0.
TEST_F(ComboBarTest, AddItemInAnotherLetterCaseSelectsTheExistingEntry)
{
    struct Case
    {
        const char* text;
        DWORD value;
        int count;       // items after the call
        int selected;    // the control's selection
        int answer;
    } cases[] = {
        {"ALPHA", 21, 2, 0, 1},
        {"beta", 22, 2, 1, 1},
        {"Gamma", 23, 3, 2, 2},
    };
    for (const Case& c : cases) {
        CUIToolbarComboBoxButton* item = Combo(second);
        ASSERT_NE(item, nullptr);
        // The selection is cleared before each call, so the one seen afterwards must have been
        // made by AddItem and can't be left over from the previous case.
        item->GetComboBox()->SetCurSel(-1);
        EXPECT_EQ(item->AddItem(c.text, c.value), c.answer) << c.text;
        EXPECT_EQ(item->GetCount(), c.count) << c.text;
        EXPECT_EQ(item->GetComboBox()->GetCount(), c.count) << c.text << ": the control holds the same";
        EXPECT_EQ(item->GetComboBox()->GetCurSel(), c.selected) << c.text;
        EXPECT_EQ(item->GetComboBox()->GetItemData(c.selected), (DWORD_PTR)c.value) << c.text;
        EXPECT_STREQ((LPCSTR)item->GetText(), "Alpha") << c.text << ": a current text stays";
    }
}

// The rows run in sequence on the same two items. After the second row both are at 0. Index 2
// equals the count and is refused, and -5 clears this item but leaves the other at 0, so the
// fourth row expects different selections on the two bars.
TEST_F(ComboBarTest, SelectItemSetsTextAndFollowsOnEveryBar)
{
    CUIToolbarComboBoxButton* a = Combo(first);
    CUIToolbarComboBoxButton* b = Combo(second);
    ASSERT_TRUE(a && b);
    struct Case
    {
        int index;
        BOOL answer;
        int selected;       // the item's selection afterwards
        const char* text;   // its current text
        int otherSelected;  // the other bar's item (notified selections only)
    } cases[] = {
        {1, TRUE, 1, "Beta", 1},
        {0, TRUE, 0, "Alpha", 0},
        {2, FALSE, 0, "Alpha", 0},    // at the count: refused, nothing changes
        {-5, TRUE, -1, "", 0},        // below -1 clears; no selection to pass on
        {1, TRUE, 1, "Beta", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a->SelectItem(c.index), c.answer) << c.index;
        EXPECT_EQ(a->GetCurSel(), c.selected) << c.index;
        EXPECT_EQ(a->GetComboBox()->GetCurSel(), c.selected) << c.index;
        EXPECT_STREQ((LPCSTR)a->GetText(), c.text) << c.index;
        EXPECT_EQ(b->GetCurSel(), c.otherSelected) << c.index;
        // The other item is editable, so its visible text must agree with its own selection,
        // including the row where the two bars differ.
        EXPECT_EQ(EditText(b), b->GetCurSel() >= 0 ? b->GetItem(b->GetCurSel()) : "") << c.index;
    }
    EXPECT_TRUE(b->SelectItem(0, FALSE));
    EXPECT_EQ(a->GetCurSel(), 1) << "without notify the others keep theirs";
}

// Three bars take part: the edit being typed into, a second editable item and a drop-down list.
// This covers passing the text on both to an item that can show it in an edit and to one that can
// only hold it.
TEST_F(ComboBarTest, TypingUpdatesEveryItemOfTheCommandAndEnterPostsIt)
{
    // A third bar's item of the same command, a drop-down too.
    CComboTestBar third;
    ASSERT_TRUE(third.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE802));
    third.SetEnabledAlignment(CBRS_ALIGN_ANY);
    Fill(third, kDropDown);
    ASSERT_TRUE(frame->dockManager.DockBarToEdge(&third, 0, nullptr));
    third.AdjustLayout();
    Relayout();

    CUIToolbarComboBoxButton* typedInto = Combo(second);
    CUIToolbarComboBoxButton* other = Combo(third);
    CUIToolbarComboBoxButton* list = Combo(first);
    ASSERT_TRUE(typedInto && other && list && typedInto->GetEditWindow());
    // Clears the text without notifying the others, so the first key starts from an empty edit and
    // the expected strings hold just the typed letters.
    typedInto->SelectItem(-1, FALSE);
    EXPECT_EQ(EditText(typedInto), "");
    CRect edit;
    typedInto->GetEditWindow()->GetWindowRect(&edit);
    Click(edit.CenterPoint());
    ASSERT_EQ(::GetFocus(), typedInto->GetEditWindow()->GetSafeHwnd()) << "a click puts the caret in the edit";
    EXPECT_TRUE(typedInto->IsHot()) << "the focused item draws highlighted";
    EXPECT_TRUE(typedInto->HasFocus());

    struct Step
    {
        WORD key;
        const char* text;
        int selected;   // the typed-into control's selection
    } steps[] = {
        {'B', "b", 1},       // starts "Beta"
        {'E', "be", 1},
        {'Q', "beq", 1},     // no match: the selection stays
        {VK_BACK, "be", 1},
    };
    for (const Step& s : steps) {
        Key(s.key);
        Pump(30);
        EXPECT_EQ(EditText(typedInto), s.text);
        EXPECT_STREQ((LPCSTR)typedInto->GetText(), s.text) << s.text;
        EXPECT_EQ(typedInto->GetComboBox()->GetCurSel(), s.selected) << s.text;
        EXPECT_STREQ((LPCSTR)other->GetText(), s.text) << s.text << ": the other bar's item follows";
        EXPECT_EQ(EditText(other), s.text) << s.text;
        EXPECT_STREQ((LPCSTR)list->GetText(), s.text) << s.text << ": a drop-down list item of the command too";
    }
    EXPECT_TRUE(frame->commands.empty()) << "typing sends no command";

    // The count must go from zero to exactly one, and the typed "be" must survive, although it is
    // not an entry of the list.
    Key(VK_RETURN);
    Pump(100);
    ASSERT_EQ(frame->commands.size(), 1u) << "Enter sends the item's command to the frame";
    EXPECT_EQ(frame->commands[0], kComboCommand);
    EXPECT_STREQ((LPCSTR)typedInto->GetText(), "be");

    Key(VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), frame->GetSafeHwnd()) << "Escape hands the keyboard back to the frame";
    EXPECT_FALSE(typedInto->HasFocus());
    EXPECT_FALSE(typedInto->IsHot());
    EXPECT_EQ(frame->commands.size(), 1u);

    // This bar is a local object and ends with the test body, before TearDown destroys the frame,
    // so its window is closed here explicitly.
    third.DestroyWindow();
}

// The real combo control is hidden, so the click lands on the bar itself. The bar has to recognise
// the painted button and open the hidden control's list.
TEST_F(ComboBarTest, ChoosingFromTheDroppedListSelectsOnEveryBar)
{
    CUIToolbarComboBoxButton* list = Combo(first);
    CUIToolbarComboBoxButton* drop = Combo(second);
    ASSERT_TRUE(list && drop);
    ASSERT_EQ(list->GetCurSel(), -1);
    const CRect button = list->GetDropButtonRect();
    Click(OnBar(first, button.CenterPoint().x, button.CenterPoint().y));
    Pump(100);
    ASSERT_TRUE(list->GetComboBox()->GetDroppedState()) << "a click on the painted button drops the list";
    EXPECT_TRUE(list->HasFocus()) << "an open list counts as the focus";

    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    // The open list is a separate window, not part of the combo's rectangle. Its handle comes from
    // the combo's info structure, whose size field must be set first.
    ASSERT_TRUE(::GetComboBoxInfo(list->GetComboBox()->GetSafeHwnd(), &info));
    CRect open;
    ::GetWindowRect(info.hwndList, &open);
    const int rowHeight = list->GetComboBox()->GetItemHeight(0);
    // Aims at the middle of the second row, allowing one pixel for the border. With rows 16 high
    // this is 16 + 8 + 1 = 25 pixels below the list's top, which is entry 1, "Beta".
    Click(CPoint(open.left + 20, open.top + rowHeight + rowHeight / 2 + 1));
    Pump(100);
    EXPECT_FALSE(list->GetComboBox()->GetDroppedState()) << "choosing closes the list";
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_STREQ((LPCSTR)list->GetText(), "Beta");
    EXPECT_EQ(drop->GetCurSel(), 1) << "the other bar's item of the command follows";
    EXPECT_EQ(EditText(drop), "Beta");
    EXPECT_TRUE(frame->commands.empty()) << "a choice is a notification, not the plain command";
}

// Separates the item's own lists from the content of its control. Copying takes the lists, while
// storing reads the control back first, so the same source gives a copy with two entries and an
// archive with three.
TEST_F(ComboBarTest, CopyOnAnotherBarKeepsItemsWidthAndSelection)
{
    CUIToolbarComboBoxButton* source = Combo(second);
    ASSERT_NE(source, nullptr);
    source->HandleResize(90);
    ASSERT_TRUE(source->SelectItem(1, FALSE));
    // An entry the user typed into the control itself is stored too.
    source->GetComboBox()->AddString("Gamma");
    const int at = first.InsertButtonCopy(*source);
    ASSERT_GE(at, 0);
    Relayout();
    CUIToolbarComboBoxButton* copy = dynamic_cast<CUIToolbarComboBoxButton*>(first.GetButton(at));
    ASSERT_NE(copy, nullptr) << "the copy is made from the run-time class";
    EXPECT_EQ(copy->GetWidth(), 90);
    EXPECT_EQ(copy->GetComboStyle(), source->GetComboStyle());
    EXPECT_EQ(copy->GetCount(), 2) << "the copy takes the item lists, not the control";
    EXPECT_EQ(copy->GetComboBox()->GetCount(), 2);
    EXPECT_EQ(copy->GetComboBox()->GetCurSel(), 1);
    EXPECT_EQ(EditText(copy), "Beta");

    CUIToolbarComboBoxButton back;
    Load(back, Store(*source));
    EXPECT_EQ(back.GetCount(), 3) << "storing an item on a bar reads the control's list first";
    EXPECT_STREQ(back.GetItem(2), "Gamma");
}

// The edit is a window of its own, so the bar gets no mouse moves while the pointer is over it.
// The edit therefore has to report hovering to its item and track when the pointer leaves.
TEST_F(ComboBarTest, HoverMakesTheItemHotUntilTheMouseLeaves)
{
    CUIToolbarComboBoxButton* drop = Combo(second);
    ASSERT_TRUE(drop && drop->GetEditWindow());
    CRect edit;
    drop->GetEditWindow()->GetWindowRect(&edit);
    ASSERT_FALSE(drop->IsHot());
    MoveTo(edit.CenterPoint());
    EXPECT_TRUE(drop->IsHot()) << "the mouse over the edit";
    EXPECT_TRUE(drop->GetEditWindow()->IsTrackingLeave());
    MoveTo(CPoint(1000, 900));
    // The leave notice reaches the program as a later message. Checking the hot state right after
    // the move could still see the old value.
    ASSERT_TRUE(PumpUntilPointerNoticed(second.GetSafeHwnd()));
    EXPECT_FALSE(drop->IsHot()) << "gone once the mouse has left";
    EXPECT_FALSE(drop->GetEditWindow()->IsTrackingLeave());

    Click(edit.CenterPoint());
    MoveTo(CPoint(1000, 900));
    ASSERT_TRUE(PumpUntilPointerNoticed(second.GetSafeHwnd()));
    EXPECT_TRUE(drop->IsHot()) << "the focused item stays highlighted after the mouse leaves";
}

// An item with a prompt, as a search box shows.
class CPromptCombo : public CUIToolbarComboBoxButton
{
public:
    CPromptCombo() : CUIToolbarComboBoxButton(kComboCommand, -1, kDropDown, 120) {}
    // The text that an empty edit without the focus shows in place of its contents.
    CString GetPrompt() const override { return "Search"; }
};

// Pixels of the text colour the edit shows now, read from the screen.
int GreyTextPixels(CWnd* edit)
{
    CRect client;
    edit->GetClientRect(&client);
    // The surface is as large as the client area and starts in a colour used just as filler, so
    // the count reflects the copied screen pixels.
    looktest::Surface s(client.Width(), client.Height(), RGB(1, 2, 3));
    HDC screen = ::GetDC(edit->GetSafeHwnd());
    ::BitBlt(s.dc()->GetSafeHdc(), 0, 0, client.Width(), client.Height(), screen, 0, 0, SRCCOPY);
    ::ReleaseDC(edit->GetSafeHwnd(), screen);
    int count = 0;
    // Only exact matches count, so blended pixels at smoothed letter edges are not included. The
    // caller just asks whether the result is above zero.
    for (COLORREF c : s.All())
        count += c == GetGlobalData().colorGrayText;
    return count;
}

// The prompt needs both conditions, an empty text and no focus, and the two negative cases each
// break one of them.
TEST_F(ComboBarTest, EmptyUnfocusedEditShowsThePrompt)
{
    CPromptCombo* item = new CPromptCombo;
    ASSERT_GE(first.InsertButton(item), 0);
    Relayout();
    ASSERT_NE(item->GetEditWindow(), nullptr);
    CWnd* edit = item->GetEditWindow();
    struct Case
    {
        const char* what;
        bool focus;
        const char* text;
        bool prompt;
    } cases[] = {
        {"empty, unfocused", false, "", true},
        {"empty, focused", true, "", false},
        {"with text", false, "x", false},
    };
    for (const Case& c : cases) {
        edit->SetWindowText(c.text);
        if (c.focus)
            edit->SetFocus();
        else
            frame->SetFocus();
        // Forces a complete repaint after text and focus are set, because the check reads what is
        // on the screen and not the edit's state.
        edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(50);
        EXPECT_EQ(GreyTextPixels(edit) > 0, c.prompt) << c.what;
    }
}

// Paints the bar into an off-screen surface of the same size as its client area, so item
// rectangles can be used as pixel positions without conversion. Two states are sampled at the same
// points; only the outer columns may differ between them.
TEST_F(ComboBarTest, FlatComboIsPaintedByTheLookWithItsHotFrame)
{
    CUIToolbarComboBoxButton* item = Combo(first);
    ASSERT_TRUE(item && item->SelectItem(1, FALSE));
    CGlobalUIData& d = GetGlobalData();
    CUIVisualManager* look = GetVisualManager();
    look->m_flatMenus = FALSE;
    const CRect control = item->GetControlRect();
    const CRect drop = item->GetDropButtonRect();
    CRect client;
    first.GetClientRect(&client);
    const int y = control.top + control.Height() / 2;
    struct Case
    {
        const char* what;
        BOOL hot;
        COLORREF left, right;   // the control rectangle's outer columns
    } cases[] = {
        {"at rest: no frame", FALSE, d.colorBarFace, d.colorBarFace},
        {"hovered: sunken frame", TRUE, d.colorBarShadow, d.colorBarHighlight},
    };
    for (const Case& c : cases) {
        item->m_nStyle &= ~(UINT)UITB_DISABLED;
        looktest::Surface s(client.Width(), client.Height(), RGB(1, 2, 3));
        // Hot as the mouse makes it: the bar highlights the item under it.
        if (c.hot)
            MoveTo(OnBar(first, drop.CenterPoint().x, drop.CenterPoint().y));
        else
            MoveTo(CPoint(1000, 900));
        ASSERT_TRUE(PumpUntilPointerNoticed(first.GetSafeHwnd()));
        first.PaintContent(s.dc());
        EXPECT_EQ(looktest::Rgb(s.At(control.left, y)), looktest::Rgb(c.left)) << c.what;
        // A rectangle's right side is exclusive, so its last column is one less.
        EXPECT_EQ(looktest::Rgb(s.At(control.right - 1, y)), looktest::Rgb(c.right)) << c.what;
        EXPECT_EQ(looktest::Rgb(s.At(control.left + 4, control.top + 2)), looktest::Rgb(d.colorBarWindow))
            << c.what << ": the inside is the window colour";
        EXPECT_EQ(looktest::Rgb(s.At(drop.left, drop.top + 2)), looktest::Rgb(d.colorBarHighlight))
            << c.what << ": the drop button's light edge";
        EXPECT_EQ(looktest::Rgb(s.At(drop.left + 2, drop.top + 2)), looktest::Rgb(d.colorBarFace))
            << c.what << ": the drop button's face";
    }
    // Disabled: face colour inside a light frame.
    item->m_nStyle |= UITB_DISABLED;
    MoveTo(CPoint(1000, 900));
    ASSERT_TRUE(PumpUntilPointerNoticed(first.GetSafeHwnd()));
    looktest::Surface s(client.Width(), client.Height(), RGB(1, 2, 3));
    first.PaintContent(s.dc());
    // Above the grey text's row.
    EXPECT_EQ(looktest::Rgb(s.At(control.left + 2, control.top + 3)), looktest::Rgb(d.colorBarHighlight));
    EXPECT_EQ(looktest::Rgb(s.At(control.left + 4, control.top + 3)), looktest::Rgb(d.colorButtonFace));
    EXPECT_EQ(looktest::Rgb(s.At(control.left, y)), looktest::Rgb(d.colorBarFace)) << "no frame at rest";
    item->m_nStyle &= ~(UINT)UITB_DISABLED;
}

// Doubles as a check that a clicked item is hot after a full redraw. A picture is taken only when
// the environment variable names a file; otherwise the assertion at the end is all that runs.
TEST_F(ComboBarTest, ScreenshotOfBarsHoldingCombos)
{
    CUIToolbarComboBoxButton* item = Combo(second);
    ASSERT_NE(item, nullptr);
    CRect edit;
    item->GetEditWindow()->GetWindowRect(&edit);
    Click(edit.CenterPoint());
    Pump(100);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(100);
    const char* path = getenv("ORVANE_SHOT");
    if (path && *path)
        ::system((std::string("import -window root ") + path).c_str());
    EXPECT_TRUE(item->IsHot());
}

// ---- Customise-mode resize ----

class ComboResizeTest : public ComboBarTest
{
protected:
    // Customise mode comes on after the base fixture has built and docked the bars. The inherited
    // TearDown turns it off, so this class needs none of its own.
    void SetUp() override
    {
        ComboBarTest::SetUp();
        CComboTestBar::SetCustomizeFlag(TRUE);
    }
    // Presses at `from` pixels past the item's right edge and releases at
    // `to`, with the real mouse.
    void PressAndRelease(CUIToolbarComboBoxButton* item, int from, int to)
    {
        // The rectangle is copied before the press, so both offsets refer to the right edge as it
        // was, even if the item changes size during the gesture.
        const CRect r = item->GetRect();
        const int y = r.top + r.Height() / 2;
        MoveTo(OnBar(second, r.right + from, y));
        Button(TRUE);
        MoveTo(OnBar(second, r.right + to, y));
        Button(FALSE);
        Pump(50);
    }
};

// The new width follows from where the button is released relative to the old right edge; where it
// was pressed doesn't matter. Pressed 6 inside and released 30 out gives 150, not 156. A release 6
// pixels either side of the edge changes nothing, while 7 is enough.
TEST_F(ComboResizeTest, PressNearTheRightEdgeResizesOnlyPastSevenPixels)
{
    struct Case
    {
        const char* what;
        int press;    // from the right edge
        int release;  // from the right edge
        int growth;
    } cases[] = {
        {"pressed 6 inside, released 30 out", -6, 30, 30},
        {"pressed 1 inside, narrowed by 40", -1, -40, -40},
        {"released 6 out: nothing", -6, 6, 0},
        {"released 6 in: nothing", -2, -6, 0},
        {"released 7 out: resized", -6, 7, 7},
        {"released 7 in: resized", -6, -7, -7},
    };
    for (const Case& c : cases) {
        CUIToolbarComboBoxButton* item = Combo(second);
        ASSERT_NE(item, nullptr);
        // Each case starts again from a width of 120, since the item is shared and the previous
        // case may have resized it.
        item->HandleResize(120);
        Relayout();
        const int left = item->GetRect().left;
        ASSERT_EQ(item->GetRect().right - left, 120);
        // Checks that the pointer goes exactly where it is sent. The cases differ by a single
        // pixel at 6 and 7, so a rounding error of one would make their results meaningless.
        CPoint probe = OnBar(second, item->GetRect().right, 0);
        MoveTo(probe);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ASSERT_EQ(cursor.x, probe.x) << "the pointer lands on the pixel asked for";

        PressAndRelease(item, c.press, c.release);
        EXPECT_FALSE(second.IsResizing()) << c.what;
        EXPECT_EQ(::GetCapture(), (HWND) nullptr) << c.what;
        EXPECT_EQ(item->GetWidth(), 120 + c.growth) << c.what;
        EXPECT_EQ(item->GetRect().Width(), 120 + c.growth) << c.what << ": the bar lays the item out again";
        EXPECT_EQ(item->GetRect().left, left) << c.what;
        EXPECT_EQ(Combo(second), item) << c.what << ": a resize is not a drag";
        EXPECT_TRUE(frame->commands.empty()) << c.what;
    }
}


// Seven pixels inside lies just beyond the resize zone, whose farthest tested point is 6. The same
// gesture then takes the item off the bar and leaves its width alone.
TEST_F(ComboResizeTest, PressSevenPixelsInsideStartsADrag)
{
    CUIToolbarComboBoxButton* item = Combo(second);
    ASSERT_NE(item, nullptr);
    const CRect r = item->GetRect();
    const CPoint press = OnBar(second, r.right - 7, r.top + r.Height() / 2);
    const CPoint away(press.x + 10, press.y + 150);
    MoveTo(press);
    // The moves grow step by step, so the drag can start near the item before the pointer reaches
    // the drop point 150 pixels below. The release comes last.
    const std::vector<INPUT> rest = {MouseMoveInput(CPoint(press.x + 2, press.y + 12)),
                                     MouseMoveInput(CPoint(press.x + 6, press.y + 40)), MouseMoveInput(away),
                                     MouseMoveInput(CPoint(away.x + 1, away.y + 1)), ButtonInput(FALSE)};
    // The drag source is shared by the toolbars, so a flag left set by an earlier drag would make
    // the check below pass without one.
    CUIToolBar::GetDragSource().m_dragStarted = FALSE;
    // The rest of the gesture is played from a second thread, because a drag can hold this thread
    // in its own message loop from the press until the release. The thread reads the vector
    // through a pointer, so the vector has to live until the wait below ends.
    HANDLE player = ::CreateThread(nullptr, 0, PlayInput, const_cast<std::vector<INPUT>*>(&rest), 0, nullptr);
    ASSERT_NE(player, nullptr);
    Button(TRUE);
    // Messages are pumped during the wait, because the played input has to be handled by this
    // thread, which owns the windows.
    while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(player);
    Pump(150);
    EXPECT_TRUE(CUIToolBar::GetDragSource().m_dragStarted) << "the item was dragged";
    EXPECT_FALSE(second.IsResizing());
    EXPECT_EQ(Combo(second), nullptr) << "dropped where nothing takes it, the item leaves the bar";
    EXPECT_NE(Combo(first), nullptr);
}

} // namespace
