// The toolkit's sortable list and its header: the sort mark's place and the
// tint as pure arithmetic, the header's marks, then real clicks on the
// column headers of a list in a window and of one in a dialog (first click
// ascending, then descending; Shift+click with and without several sorted
// columns), the sort mark drawn as a solid triangle in every look, the hot
// item following the mouse, a cell font that must not spill into the next
// cell, and the tinted sorted column.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <climits>
#include <stdlib.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/HeaderCtrl.h"
#include "ui/looks/ListCtrl.h"
#include "ui/looks/VisualManager2003.h"
#include "ui/looks/VisualManagerVS2005.h"
#include "ui/looks/VisualManagerXP.h"
#include "ui/looks/WinXPVisualManager.h"

using namespace uitest;

namespace {

// ---- Without windows ----

TEST(HeaderLayout, SortMarkSitsSquareAtTheRightEnd)
{
    // Each case works from a square at the item's right end whose side is the item's height. For
    // the plain item the square begins at 100 - 24 = 76, and five pixels come off each side, which
    // gives 81 and 95. The text ends one pixel left of the arrow, at 80.
    struct Case
    {
        const char* what;
        CRect item;
        // Pressing moves the arrow's right and top edges by one pixel. Its left edge, its bottom
        // and the limit for the text stay where they were.
        BOOL pressed;
        CRect arrow;
        int textRight;
    } cases[] = {
        {"plain", CRect(0, 0, 100, 24), FALSE, CRect(81, 6, 95, 18), 80},
        {"pressed: one pixel more right and down", CRect(0, 0, 100, 24), TRUE, CRect(81, 7, 96, 18), 80},
        {"tall item", CRect(0, 0, 60, 40), FALSE, CRect(25, 9, 55, 31), 24},
        {"item further right", CRect(100, 0, 180, 20), FALSE, CRect(165, 6, 175, 14), 164},
    };
    for (const Case& c : cases) {
        const HeaderSortMark mark = ComputeHeaderSortMark(c.item, c.pressed);
        EXPECT_EQ(c.arrow, mark.arrow) << c.what;
        EXPECT_EQ(c.textRight, mark.textRight) << c.what;
    }
}

TEST(ListColours, TintIsThreePercentDarkerTruncated)
{
    // Each channel is scaled to 97 percent by itself and the fraction is dropped: 50 gives 48.5
    // and so 48, where rounding would give 49. Black has nothing to lose and stays black.
    struct Case
    {
        COLORREF background, tint;
    } cases[] = {
        {RGB(255, 255, 255), RGB(247, 247, 247)},
        {RGB(50, 100, 200), RGB(48, 97, 194)},
        {RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.tint, CUIListCtrl::TintColorFor(c.background)) << std::hex << c.background;
}

// ---- A list of four rows ----

struct Row
{
    const char* name;
    int size;
    const char* kind;
};
// A row's index here is the item data of its list item, so reordering the rows changes what
// CompareRows, GetCellBkColor and GetCellFont refer to. No column holds a value twice, and the
// three columns sort into three different orders, so an expected order also tells which column was
// sorted.
const Row kRows[] = {
    {"bravo", 30, "png"},
    {"alpha", 10, "jpg"},
    {"delta", 20, "gif"},
    {"charlie", 40, "bmp"},
};

const UINT kListDialog = 30200;  // ListCtrlTest.rc
const UINT kListId = 30201;
const COLORREF kOwnCellColor = RGB(255, 255, 160);

// A list with known contents whose overrides go by item data, not by the row on screen, so a
// special cell stays with its record when sorting moves it.
class CFileList : public CUIListCtrl
{
public:
    // Gets the two items' data, which Fill set to indexes into kRows. The result describes
    // ascending order whatever way the list is sorted; no direction reaches this method.
    // Subtracting the sizes cannot overflow with values this small.
    int CompareRows(LPARAM a, LPARAM b, int column) override
    {
        const Row& x = kRows[a];
        const Row& y = kRows[b];
        switch (column) {
        case 0:
            return strcmp(x.name, y.name);
        case 1:
            return x.size - y.size;
        default:
            return strcmp(x.kind, y.kind);
        }
    }
    COLORREF GetCellBkColor(int row, int column) override
    {
        // Item data 1 is "alpha", so its size cell is the coloured one wherever the row stands.
        // Other cells go to the base class, which is where the tint of a sorted column can still
        // apply.
        if (ownColorCell && (int)GetItemData(row) == 1 && column == 1)
            return kOwnCellColor;
        return CUIListCtrl::GetCellBkColor(row, column);
    }
    HFONT GetCellFont(int row, int column, LPARAM itemData) override
    {
        (void)row;
        // Only the size cell of "bravo" (item data 0) gets the big font, and only once a test has
        // created one. Null leaves a cell with the list's own font.
        return (bigFont != nullptr && itemData == 0 && column == 1) ? bigFont : nullptr;
    }

    // Needs an existing list window, so it runs after Create or SubclassDlgItem. The columns must
    // be there before the texts of columns 1 and 2 can be set.
    void Fill()
    {
        InsertColumn(0, "Name", LVCFMT_LEFT, 140);
        InsertColumn(1, "Size", LVCFMT_RIGHT, 110);
        InsertColumn(2, "Kind", LVCFMT_LEFT, 110);
        for (int i = 0; i < 4; i++) {
            InsertItem(i, kRows[i].name);
            SetItemText(i, 1, std::to_string(kRows[i].size).c_str());
            SetItemText(i, 2, kRows[i].kind);
            // CompareRows uses this value as an index without checking it, so an item added
            // without valid data would break sorting.
            SetItemData(i, (DWORD_PTR)i);
        }
    }

    // Reads the names from top to bottom as the list now holds them, which makes the result of a
    // sort visible to a test.
    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < GetItemCount(); i++)
            names.push_back((LPCSTR)GetItemText(i, 0));
        return names;
    }

    // Created by a test but deleted in the fixture's TearDown, after the list's window is gone.
    HFONT bigFont = nullptr;
    bool ownColorCell = false;
};

// The list's parent, answering the list view's question whether it wants
// ANSI or Unicode notification codes.
class CListHost : public CWnd
{
public:
    // Changing this has no effect on a list that already exists until the list is made to ask
    // again with NF_REQUERY.
    LRESULT notifyFormat = NFR_ANSI;
    int formatQueries = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the control's question is answered here. A request to ask again (NF_REQUERY) goes
        // on to the base class.
        if (message == WM_NOTIFYFORMAT && lParam == NF_QUERY) {
            formatQueries++;
            return notifyFormat;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CListDialog : public CDialog
{
public:
    CListDialog() : CDialog(kListDialog) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The control comes from the dialog template, so it can be taken over only now that the
        // dialog's windows exist. Fill must follow, because it sends its messages through the
        // attached window.
        list.SubclassDlgItem(kListId, this);
        list.Fill();
        return TRUE;
    }
    CFileList list;
};

// Gives each test a fresh, unsorted list in a visible host window, with the mouse parked off the
// list. The tests send real mouse input, so the window must be in front and its position on the
// screen matters.
class ListCtrlTest : public RegistryFixture
{
protected:
    ListCtrlTest() : RegistryFixture("ListCtrlTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 420, 260, nullptr,
                                  nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 10, 400, 220), &host, 100));
        list.Fill();
        ::SetForegroundWindow(host.GetSafeHwnd());
        list.SetFocus();
        // A pointer left over the header by an earlier test would make an item hot before the test
        // begins.
        MoveTo(Away());
        Pump(150);
    }
    void TearDown() override
    {
        // The list is a child of the host and is destroyed with it. This comes before the font is
        // deleted, so no living window can still draw with it. The check covers a SetUp that
        // failed before the host was created.
        if (host.GetSafeHwnd() != nullptr)
            host.DestroyWindow();
        Pump(20);
        if (list.bigFont != nullptr)
            ::DeleteObject(list.bigFont);
        RegistryFixture::TearDown();
    }

    // A screen point eight pixels inside the host's lower right corner, past the edges of the list
    // and its header.
    CPoint Away() const
    {
        CRect r;
        host.GetWindowRect(&r);
        return CPoint(r.right - 8, r.bottom - 8);
    }

    // A click on a column header, after the double-click time.
    void ClickColumn(CFileList& target, int column, bool shift = false)
    {
        // Two clicks on one header within the double-click time would count as a double click and
        // not as two sorting clicks, so the wait goes before the click, whatever came earlier.
        Pump(::GetDoubleClickTime() + 60);
        CRect item;
        // A failed ASSERT leaves only this helper. The test goes on and fails at its next check of
        // the order or the marks.
        ASSERT_TRUE(target.header.GetItemRect(column, &item));
        // The X server knows nothing of a Shift sent as input, and the
        // driver takes the modifiers of every pointer motion from it, which
        // X may report late: Shift and the click go in one batch, after the
        // mouse has arrived.
        MoveTo(ScreenCentre(target.header, item));
        SendWithModifier(shift ? VK_SHIFT : 0, {ButtonInput(TRUE), ButtonInput(FALSE)});
        Pump(70);
    }

    CRect SubItemRect(int row, int column)
    {
        CRect r;
        // LVM_GETSUBITEMRECT takes its input through the rectangle it fills: top holds the column
        // and left the part wanted. The answer is in the list's client coordinates, like the
        // pixels of a ClientShot of the list. For column 0 the bounds are those of the whole row,
        // so only the left edge and the vertical extent describe that cell.
        r.top = column;
        r.left = LVIR_BOUNDS;
        list.SendMessage(LVM_GETSUBITEMRECT, (WPARAM)row, (LPARAM)&r);
        return r;
    }

    CListHost host;
    CFileList list;
};

std::vector<std::string> Names(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

TEST_F(ListCtrlTest, ColumnClicksSortAscendingFirstThenAlternate)
{
    ASSERT_NE(nullptr, list.header.GetSafeHwnd()) << "the list view's header is the toolkit's";
    EXPECT_FALSE(list.header.useButtonColors) << "not in a dialog";
    // The marks hold one value per column: 1 for ascending, -1 for descending and 0 for none. The
    // steps build on each other, since each click starts from the sort the step before left
    // behind, so they cannot be reordered or run singly.
    struct Step
    {
        const char* what;
        int column;
        bool shift, several;
        std::vector<std::string> order;
        std::vector<int> marks;
        int sortedColumn, ascending;
    } steps[] = {
        {"first click, from the smallest", 1, false, false, Names({"alpha", "delta", "bravo", "charlie"}), {0, 1, 0},
         1, 1},
        {"second click", 1, false, false, Names({"charlie", "bravo", "delta", "alpha"}), {0, -1, 0}, 1, 0},
        {"third click", 1, false, false, Names({"alpha", "delta", "bravo", "charlie"}), {0, 1, 0}, 1, 1},
        {"another column", 0, false, false, Names({"alpha", "bravo", "charlie", "delta"}), {1, 0, 0}, 0, 1},
        {"Shift without several columns replaces", 2, true, false, Names({"charlie", "delta", "alpha", "bravo"}),
         {0, 0, 1}, 2, 1},
        {"several allowed, plain click", 0, false, true, Names({"alpha", "bravo", "charlie", "delta"}), {1, 0, 0},
         -1, -1},
        {"Shift adds a column, sorting by it", 2, true, true, Names({"charlie", "delta", "alpha", "bravo"}),
         {1, 0, 1}, -1, -1},
        {"Shift again flips only it", 2, true, true, Names({"bravo", "alpha", "delta", "charlie"}), {1, 0, -1}, -1,
         -1},
    };
    for (const Step& s : steps) {
        // With several columns allowed the header names no single sorted column: SortedColumn and
        // IsSortAscending both give -1, even when just one column is marked. GetSortColumn still
        // gives the column clicked last, and the rows follow that column alone.
        list.EnableMultipleSort(s.several);
        ClickColumn(list, s.column, s.shift);
        EXPECT_EQ(s.order, list.Order()) << s.what;
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(s.marks[c], list.header.GetColumnState(c)) << s.what << ", column " << c;
        EXPECT_EQ(s.column, list.GetSortColumn()) << s.what;
        EXPECT_EQ(s.sortedColumn, list.header.SortedColumn()) << s.what;
        EXPECT_EQ(s.ascending, list.header.IsSortAscending()) << s.what;
    }
}

// How far apart two colours are: the largest channel difference.
int Distance(COLORREF a, COLORREF b)
{
    // GetRValue and its siblings give bytes, which are widened to int before the subtraction, so a
    // negative difference survives until abs. White against RGB(255, 255, 160) gives 95.
    return std::max({abs(GetRValue(a) - GetRValue(b)), abs(GetGValue(a) - GetGValue(b)),
                     abs(GetBValue(a) - GetBValue(b))});
}

// The sort mark of a header item, found as the ink in the square at the
// item's right end (inside its border), checked row by row from its tip to
// its base: each row one run of ink, no row narrower than the one nearer
// the tip, a tip of a few pixels and a base that spans the mark. A lone
// stroke or an outline with a hollow inside fails.
::testing::AssertionResult IsSolidTriangle(const ClientShot& shot, const CRect& item, bool up)
{
    const CRect square(item.right - item.Height() + 1, item.top + 3, item.right - 3, item.bottom - 3);
    // The square's top left pixel serves as the background colour, so the mark must not reach that
    // corner. A pixel counts as ink from a channel difference of 40, which leaves out faint
    // shading of the face.
    const COLORREF face = shot.At(square.left, square.top);
    auto inked = [&](int x, int y) { return Distance(shot.At(x, y), face) >= 40; };
    // Starts inside out, so the first inked pixel sets all four edges. The right and bottom edges
    // are inclusive here, so Width() and Height() are one less than the number of pixels covered.
    CRect mark(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = square.top; y < square.bottom; y++)
        for (int x = square.left; x < square.right; x++)
            if (inked(x, y)) {
                mark.left = std::min(mark.left, (LONG)x);
                mark.right = std::max(mark.right, (LONG)x);
                mark.top = std::min(mark.top, (LONG)y);
                mark.bottom = std::max(mark.bottom, (LONG)y);
            }
    // The test for no ink comes first because the width of the untouched rectangle would overflow.
    // A width of 4 means five columns of ink, and a height of 2 means three rows.
    if (mark.left == INT_MAX || mark.Width() < 4 || mark.Height() < 2)
        return ::testing::AssertionFailure() << "no mark of some size beside the text";
    int previous = 0;
    for (int step = 0; step <= mark.Height(); step++) {
        // The walk goes from the tip to the base, so an upward mark is read from the top and a
        // downward one from the bottom. A triangle pointing the wrong way then fails at its first
        // row, which is too wide for a tip.
        const int y = up ? mark.top + step : mark.bottom - step;
        int first = -1, last = -1, ink = 0;
        for (int x = mark.left; x <= mark.right; x++) {
            if (!inked(x, y))
                continue;
            ink++;
            if (first < 0)
                first = x;
            last = x;
        }
        // A row without holes has as many inked pixels as its span from first to last. Ink at 5, 6
        // and 8 counts three in a span of four and fails.
        if (ink != last - first + 1 || ink == 0)
            return ::testing::AssertionFailure() << "row " << y << " has a gap: " << ink << " inked of "
                                                 << last - first + 1;
        if (step == 0 && ink > 3)
            return ::testing::AssertionFailure() << "the tip row is " << ink << " wide";
        // One pixel of narrowing is tolerated, measured against the widest row so far: after a row
        // of 5, a row of 4 passes and a row of 3 fails.
        if (ink + 1 < previous)
            return ::testing::AssertionFailure() << "row " << y << " is narrower (" << ink << ") than the row before ("
                                                 << previous << ")";
        previous = std::max(previous, ink);
    }
    // The mark is Width() + 1 pixels wide, so the widest row may fall one pixel short of the full
    // extent.
    if (previous < mark.Width())
        return ::testing::AssertionFailure() << "the base is " << previous << " wide in a mark " << mark.Width() + 1
                                             << " wide";
    return ::testing::AssertionSuccess();
}

TEST_F(ListCtrlTest, TheSortMarkIsASolidTrianglePointingTheSortsWayInEveryLook)
{
    struct Look
    {
        CRuntimeClass* look;
        const char* name;
    } looks[] = {
        {nullptr, "base"},
        {RUNTIME_CLASS(CUIVisualManagerXP), "officexp"},
        {RUNTIME_CLASS(CUIVisualManager2003), "office2003"},
        {RUNTIME_CLASS(CUIVisualManagerVS2005), "vs2005"},
        {RUNTIME_CLASS(CUIWinXPVisualManager), "winxp"},
    };
    const char* dir = getenv("ORVANE_SCREENSHOT_DIR");
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        CUIVisualManager::SelectLook(look.look);
        // Each look begins without a mark, so the first click sorts ascending and the second
        // descending. The loop below relies on this when it goes through up = true and then false.
        list.header.SetSortColumn(-1);
        for (bool up : {true, false}) {
            ClickColumn(list, 1);
            ASSERT_EQ(up ? 1 : -1, list.header.GetColumnState(1));
            // Away from the header, so that it is drawn neither hot nor
            // pressed.
            MoveTo(Away());
            Pump(50);
            // Paints the header at once, so the picture is taken in the look just selected and
            // with the mouse gone.
            list.header.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            Pump(30);
            CRect item;
            ASSERT_TRUE(list.header.GetItemRect(1, &item));
            ClientShot shot(list.header);
            EXPECT_TRUE(IsSolidTriangle(shot, item, up))
                << (up ? "ascending, pointing up" : "descending, pointing down");
            if (dir && *dir)
                SaveScreenArea(list.header.GetSafeHwnd(),
                               std::string(dir) + "/header-sort-" + look.name + (up ? "-up.bmp" : "-down.bmp"));
        }
    }
    // The selected look is shared by the whole application, so the base look is put back for the
    // tests that follow.
    CUIVisualManager::SelectLook(nullptr);
}

TEST_F(ListCtrlTest, HeaderAnswersForNoMarkAndNoItems)
{
    list.header.SetSortColumn(-1);
    EXPECT_EQ(-1, list.header.SortedColumn());
    // Without a mark the result is no direction, only a nonzero number, so a caller has to ask
    // SortedColumn first and treat -1 as unsorted.
    EXPECT_EQ(3, list.header.IsSortAscending()) << "the item count, read as ascending";
    list.header.SetSortColumn(2, TRUE);
    EXPECT_EQ(2, list.header.SortedColumn());
    EXPECT_EQ(1, list.header.IsSortAscending());

    CUIHeaderCtrl empty;
    // Placed just below the list, which ends at 220, so that neither covers the other in the
    // picture.
    ASSERT_TRUE(empty.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(10, 224, 300, 246), &host, 101));
    // There is no column 0 to mark, so the call leaves the header unsorted, as the next two checks
    // show.
    empty.SetSortColumn(0, FALSE);
    EXPECT_EQ(-1, empty.SortedColumn()) << "without items";
    EXPECT_EQ(0, empty.IsSortAscending()) << "without items";
    empty.RedrawWindow();
    Pump(20);
    // Without items one empty item covers the whole header.
    ClientShot shot(empty);
    EXPECT_EQ(GetGlobalData().colorBarHighlight, shot.At(0, 10)) << "its border starts at the left edge";
    empty.DestroyWindow();
}

TEST_F(ListCtrlTest, HeaderTracksTheItemUnderTheMouse)
{
    CRect first, second;
    ASSERT_TRUE(list.header.GetItemRect(0, &first));
    ASSERT_TRUE(list.header.GetItemRect(1, &second));
    // Starting on the second item makes both moves change hotItem, from -1 to 1 and then to 0.
    MoveTo(ScreenCentre(list.header, second));
    EXPECT_EQ(1, list.header.hotItem);
    MoveTo(ScreenCentre(list.header, first));
    EXPECT_EQ(0, list.header.hotItem);
    Button(TRUE);
    EXPECT_TRUE(list.header.pressed);
    Button(FALSE);
    EXPECT_FALSE(list.header.pressed);
    MoveTo(Away());
    // The news that the mouse has left arrives as a later message, so the test waits for it. The
    // wait's result can be ignored because the checks below fail if it ran out.
    PumpUntil([&] { return list.header.hotItem == -1 && !list.header.leaveTracking; });
    EXPECT_EQ(-1, list.header.hotItem) << "the mouse left the header";
    EXPECT_FALSE(list.header.leaveTracking);
}

TEST_F(ListCtrlTest, ACellFontStaysInItsCell)
{
    LOGFONTA lf = {};
    // A negative height asks for the character height itself, without the internal leading.
    lf.lfHeight = -26;
    lf.lfWeight = FW_BOLD;
    lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);
    list.bigFont = ::CreateFontIndirectA(&lf);
    // Same text in the cells to compare.
    for (int i = 0; i < 2; i++) {
        // The capital and the descender give the cells the same ink extent in the same font, so a
        // difference in height can come only from the font. The list is unsorted here, so row 0 is
        // "bravo", the row GetCellFont picks.
        list.SetItemText(i, 1, "Wg");
        list.SetItemText(i, 2, "Wg");
    }
    // InkHeight is asked for pure black below, so the text has to be drawn in exactly that colour.
    list.SetTextColor(RGB(0, 0, 0));
    list.RedrawWindow();
    Pump(50);
    ClientShot shot(list);
    const int bigCell = shot.InkHeight(SubItemRect(0, 1), RGB(0, 0, 0));
    const int plainCell = shot.InkHeight(SubItemRect(1, 1), RGB(0, 0, 0));
    const int nextCell = shot.InkHeight(SubItemRect(0, 2), RGB(0, 0, 0));
    const int rowBelow = shot.InkHeight(SubItemRect(1, 2), RGB(0, 0, 0));
    ASSERT_GT(plainCell, 0);
    EXPECT_GT(bigCell, plainCell) << "the hook's font draws its cell";
    EXPECT_EQ(plainCell, nextCell) << "the next cell of the row has the list's font again";
    EXPECT_EQ(plainCell, rowBelow);
    // After painting, no font is left waiting to be put back into the drawing context.
    EXPECT_EQ(nullptr, list.savedFont);
}

TEST_F(ListCtrlTest, SortedColumnIsTintedWhereCellsHaveTheListColour)
{
    const COLORREF background = list.GetBkColor();
    const COLORREF tint = CUIListCtrl::TintColorFor(background);
    // If the tint equalled the background, the checks below could not tell a tinted cell from a
    // plain one.
    ASSERT_NE(background, tint);
    list.ownColorCell = true;
    list.SortByColumn(1, TRUE);
    // Ascending by size: "alpha" (item data 1, its size cell coloured
    // itself) comes first.
    struct Case
    {
        const char* what;
        BOOL tinting;
        int row, column;
        COLORREF color;
    } cases[] = {
        {"no tint: the sorted column looks like the others", FALSE, 1, 1, background},
        {"tinted sorted column", TRUE, 1, 1, tint},
        {"other columns keep the list colour", TRUE, 1, 0, background},
        {"a cell with its own colour keeps it", TRUE, 0, 1, kOwnCellColor},
    };
    for (const Case& c : cases) {
        list.EnableTintSortedColumn(c.tinting);
        Pump(30);
        ClientShot shot(list);
        const CRect cell = SubItemRect(c.row, c.column);
        // The sample lies close to the cell's top left corner, clear of the text, so it shows the
        // background alone.
        EXPECT_EQ(c.color, shot.At(cell.left + 3, cell.top + 1)) << c.what;
    }
    // Below the rows the tinted strip runs down the sorted column.
    list.EnableTintSortedColumn(TRUE);
    Pump(30);
    CRect item;
    list.header.GetItemRect(1, &item);
    ClientShot shot(list);
    // Column 1 spans 140 to 250, so its centre is 195. Adding its width of 110 gives 305, inside
    // column 2, which spans 250 to 360. Six pixels above the bottom edge is below the four rows.
    EXPECT_EQ(tint, shot.At((item.left + item.right) / 2, shot.height - 6));
    EXPECT_EQ(background, shot.At((item.left + item.right) / 2 + item.Width(), shot.height - 6));

    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
        list.SetFocus();
        // The selection is only for the saved picture and comes after the colour checks, since a
        // selected row is drawn differently.
        list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.header.RedrawWindow();
        Pump(50);
        const std::string path = std::string(dir) + "/list.bmp";
        EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), path)) << path;
    }
}

TEST_F(ListCtrlTest, AParentTakingUnicodeCodesGetsTheSameSortingAndTint)
{
    host.notifyFormat = NFR_UNICODE;
    // The list settled on ANSI codes when it was created. This makes it ask the host again and
    // take up the new answer. Header notifications have separate ANSI and Unicode codes, so
    // sorting by click has to work with both.
    list.SendMessage(WM_NOTIFYFORMAT, (WPARAM)host.GetSafeHwnd(), NF_REQUERY);
    ASSERT_GT(host.formatQueries, 0) << "the list view asked its parent again";
    list.EnableTintSortedColumn(TRUE);
    ClickColumn(list, 1);
    EXPECT_EQ(Names({"alpha", "delta", "bravo", "charlie"}), list.Order());
    ClickColumn(list, 1);
    EXPECT_EQ(Names({"charlie", "bravo", "delta", "alpha"}), list.Order());
    Pump(30);
    ClientShot shot(list);
    // In descending order row 1 is "bravo", and ownColorCell is off, so its size cell should show
    // the plain tint.
    const CRect cell = SubItemRect(1, 1);
    EXPECT_EQ(CUIListCtrl::TintColorFor(list.GetBkColor()), shot.At(cell.left + 3, cell.top + 1))
        << "the cells are still custom drawn";
}

TEST_F(ListCtrlTest, AListTakenOverInADialogSortsToo)
{
    CListDialog dialog;
    ASSERT_TRUE(dialog.Create(kListDialog));
    dialog.SetWindowPos(nullptr, 80, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(dialog.GetSafeHwnd());
    Pump(100);
    ASSERT_NE(nullptr, dialog.list.header.GetSafeHwnd());
    EXPECT_TRUE(dialog.list.header.useButtonColors) << "in a dialog: the button colours";
    ClickColumn(dialog.list, 0);
    EXPECT_EQ(Names({"alpha", "bravo", "charlie", "delta"}), dialog.list.Order());
    ClickColumn(dialog.list, 0);
    EXPECT_EQ(Names({"delta", "charlie", "bravo", "alpha"}), dialog.list.Order());
    dialog.DestroyWindow();
}

} // namespace
