// The toolkit's property sheet in its four looks: the geometry around the
// navigation control (headless), then with real clicks through the message
// loop: each look turns the pages and keeps its page when a page refuses to
// be left, the tree's categories remember their page, every page has its
// entry (cut to 255 characters), a wizard goes Next, Back and Finish, and a
// screenshot of each look.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/PropertySheet.h"
#include "framework/Wnd.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/PropSheetCategory.h"
#include "ui/looks/PropSheetNavPane.h"
#include "ui/looks/PropSheetTabWnd.h"
#include "ui/looks/PropertyPage.h"
#include "ui/looks/PropertySheet.h"
#include "ui/looks/SheetNavigationLayout.h"

using namespace uitest;

namespace {

// ---- Geometry ----

TEST(SheetNavigationGeometry, SideLooksGrowByTheWidthAndMoveTheTabRowOutOfView)
{
    // The second and third rectangles have tabs 24 and 10 pixels high. With a height of 10 the
    // height correction cancels out, and with width 0 the window keeps its size altogether.
    struct Case
    {
        CSize window;
        CRect client;
        CRect firstTab;
        int width;
    } cases[] = {
        {CSize(400, 300), CRect(0, 0, 394, 274), CRect(9, 7, 60, 27), 100},
        {CSize(500, 420), CRect(0, 0, 494, 394), CRect(9, 7, 80, 31), 160},
        {CSize(300, 200), CRect(0, 0, 294, 174), CRect(9, 7, 50, 17), 0},
    };
    for (const Case& c : cases) {
        const int h = c.firstTab.Height();
        const CSize size = ComputeSideNavigationWindowSize(c.window, c.firstTab, c.width);
        // For the first case the tab is 20 pixels high, so 400 x 300 becomes 500 x 290: 100 wider
        // for the navigation, 20 lower for the lost tab row, 10 higher again.
        EXPECT_EQ(size, CSize(c.window.cx + c.width, c.window.cy - h + 10)) << "width " << c.width;

        const SideNavigationRects rects = ComputeSideNavigationRects(c.client, c.firstTab, c.width);
        // The control moves right by the navigation's width and up by the tab's height plus 5. In
        // the first case that gives (100, -25, 494, 239), so a row 20 pixels high ends at -5.
        EXPECT_EQ(rects.tabControl, CRect(c.width, -h - 5, c.width + c.client.right, c.client.bottom - h - 15));
        // The tab row (the first tab's height from the control's top) lies
        // above the client area.
        EXPECT_LE(rects.tabControl.top + c.firstTab.bottom - c.firstTab.top, 0);
        // The navigation leaves one pixel free on each side of its strip and takes its bottom from
        // the tab control, not from the client area: (1, 1, 99, 238) in the first case.
        EXPECT_EQ(rects.navigation, CRect(1, 1, c.width - 1, rects.tabControl.bottom - 1));
    }
}

// The last button fixes the horizontal shift for all of them. In the first case its right edge
// goes from 441 to 495, so each button moves by 54, while the bottoms go from 263 to 295.
TEST(SheetNavigationGeometry, ButtonsEndFivePixelsFromTheBottomRightKeepingTheirSpacing)
{
    const CSize client(500, 300);
    struct Case
    {
        const char* what;
        std::vector<CRect> buttons;
    } cases[] = {
        {"OK, Cancel, Apply", {CRect(200, 240, 275, 263), CRect(283, 240, 358, 263), CRect(366, 240, 441, 263)}},
        {"one button", {CRect(10, 10, 90, 40)}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        const std::vector<CRect> placed = PlaceSheetButtons(c.buttons, client);
        ASSERT_EQ(placed.size(), c.buttons.size()) << c.what;
        // An empty list must come back empty. back() and the first element do not exist there, so
        // the checks below would read outside the vector.
        if (placed.empty())
            continue;
        EXPECT_EQ(placed.back().right, client.cx - 5) << c.what;
        // The shift is measured on the first button and then compared with that of the others,
        // which proves that the gaps between them have not changed.
        const int shift = placed[0].left - c.buttons[0].left;
        for (size_t i = 0; i < placed.size(); i++) {
            EXPECT_EQ(placed[i].bottom, client.cy - 5) << c.what << " " << i;
            EXPECT_EQ(placed[i].Size(), c.buttons[i].Size()) << c.what << " " << i;
            EXPECT_EQ(placed[i].left - c.buttons[i].left, shift) << c.what << ": the buttons move together";
        }
    }
}

// The result is a direction, not a distance: -1 towards earlier buttons, 1 towards later ones, 0
// to stay. A button that sticks out at both ends gives 0, since scrolling either way would only
// hide more of one end.
TEST(SheetNavigationGeometry, PaneScrollsTowardsAButtonOutsideItsClientArea)
{
    const CRect client(0, 0, 100, 200);
    struct Case
    {
        const char* what;
        CRect button;
        int direction;
    } cases[] = {
        {"inside", CRect(10, 50, 90, 100), 0},
        {"above", CRect(10, -20, 90, 30), -1},
        {"below", CRect(10, 180, 90, 230), 1},
        {"taller than the pane", CRect(10, -10, 90, 250), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneScrollDirection(c.button, client), c.direction) << c.what;
}

// ---- The sheet ----

// A click played from another thread: a tree tracks a press in a loop of
// its own until the button comes up, which this thread could not send.
void HandClick(CPoint screen)
{
    // The pointer first goes three pixels to the left of the target, so there is a real move onto
    // it even when the previous click ended on the same point.
    std::vector<INPUT> steps = {MouseMoveInput(CPoint(screen.x - 3, screen.y)), MouseMoveInput(screen),
                                MouseButtonInput(MOUSEEVENTF_LEFTDOWN), MouseButtonInput(MOUSEEVENTF_LEFTUP)};
    // The steps are played while this thread pumps messages, and the second call waits for what is
    // left of the input. Callers still pump a little longer, for what the sheet posts to itself in
    // answer to the click.
    PlayWhilePumping(steps);
    PumpUntilInputHandled();
}

// Dialog templates of the pages, in page order. A template may serve several page objects at once,
// which the scrolling test uses to get eight pages.
const UINT kPageTemplates[] = {27201, 27202, 27203, 27204};

// Application object for one test. It is a member of the fixture, so it already exists when SetUp
// initialises the framework.
class CSheetApp : public CWinApp, public CUIWorkspace
{
public:
    explicit CSheetApp(LPCSTR title) : CWinApp(title), CUIWorkspace(TRUE) {}
};

// A page whose consent to being left can be switched off in the middle of a test, and which counts
// how often it is activated.
class CTestPage : public CUIPropertyPage
{
public:
    explicit CTestPage(UINT templateId) : CUIPropertyPage(templateId) {}
    BOOL refuseToLeave = FALSE;
    // Never reset, so a test compares the values before and after a click instead of expecting an
    // absolute number.
    int activations = 0;

    // FALSE vetoes the page change. The base class is not asked in that case, so the refusal does
    // not depend on the page's data.
    BOOL OnKillActive() override { return refuseToLeave ? FALSE : CUIPropertyPage::OnKillActive(); }
    BOOL OnPageActivated() override
    {
        activations++;
        return CUIPropertyPage::OnPageActivated();
    }
};

// Notes the messages the sheet posts to its navigation pane.
class CTestSheet : public CUIPropertySheet
{
public:
    CTestSheet() : CUIPropertySheet("Options") {}
    int paneSyncs = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is only counted and still goes on to the base class, so the sheet under test
        // behaves as it does without the counter.
        if (message == WM_SHEET_SYNCNAVPANE)
            paneSyncs++;
        return CUIPropertySheet::WindowProc(message, wParam, lParam);
    }
};

// Coloured 16 x 16 images, one per page.
void FillPageIcons(CImageList& icons, int count)
{
    // The mask is needed because the images are added with a transparent colour: the magenta
    // border of two pixels drops out and a coloured square of 12 x 12 remains.
    icons.Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 0);
    const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 60, 200), RGB(200, 160, 0),
                                RGB(120, 40, 160), RGB(0, 150, 150)};
    HDC screen = ::GetDC(nullptr);
    for (int i = 0; i < count; i++) {
        HDC dc = ::CreateCompatibleDC(screen);
        // Made compatible with the screen and not with the new memory DC, which holds a monochrome
        // bitmap at first and would give a bitmap without colours.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        RECT all = {0, 0, 16, 16};
        HBRUSH frame = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(dc, &all, frame);
        RECT inner = {2, 2, 14, 14};
        // The six colours repeat from the seventh image on: image 6 looks like image 0.
        HBRUSH fill = ::CreateSolidBrush(colours[i % 6]);
        ::FillRect(dc, &inner, fill);
        ::SelectObject(dc, old);
        ::DeleteObject(fill);
        ::DeleteObject(frame);
        ::DeleteDC(dc);
        // The image list takes a copy, so the bitmap can be deleted afterwards. It has to be out
        // of the DC by now, which is why the old bitmap was selected back first.
        ImageList_AddMasked(icons.GetSafeHandle(), bitmap, RGB(255, 0, 255));
        ::DeleteObject(bitmap);
    }
    ::ReleaseDC(nullptr, screen);
}

class PropertySheetLooksTest : public ::testing::Test
{
protected:
    // app receives a pointer into m_title, so m_title must be constructed first. The order of the
    // member declarations decides that, not the order written here.
    PropertySheetLooksTest() : m_title(UniqueTitle("OrvaneSheets")), app(m_title.c_str()) {}

    void SetUp() override
    {
        app.SetRegistryKey("");
        // A failure here ends SetUp and the test body is not run. The pages are created only after
        // the framework has been initialised.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        for (UINT id : kPageTemplates)
            pages.emplace_back(new CTestPage(id));
    }
    void TearDown() override
    {
        // Many tests destroy the window themselves, so it is destroyed here only if it still
        // exists, for example after an assertion has ended a test early.
        if (sheet && Alive(sheet.get()))
            sheet->DestroyWindow();
        // The sheet goes before the pages it refers to, which the fixture keeps until its own
        // destruction.
        sheet.reset();
        Pump(50);
        // The registry key carries the test's unique title, so removing the whole tree touches no
        // other run.
        DeleteTree("Software\\" + m_title);
    }

    // A live sheet in the look with the test's pages; in the tree look the
    // first two pages stand under "Appearance", the third under "Storage",
    // the fourth at the top level.
    CTestSheet* Open(SheetLook look)
    {
        // This deletes the previous sheet object, so a test that opens several looks in turn
        // destroys the old window first.
        sheet.reset(new CTestSheet);
        // The look, the icons and the pages are all set before Create, which builds the window
        // from them.
        sheet->SetLook(look);
        // At least six images, because the categories use images 4 and 5 and the selected icons
        // run from 0 to 5 even with only four pages.
        FillPageIcons(sheet->GetPageIcons(), std::max(6, (int)pages.size()));
        for (int i = 0; i < (int)pages.size(); i++) {
            // The selected icon always differs from the normal one, so a test can tell them apart:
            // page 1 has 1 and 5, page 2 has 2 and 0.
            pages[i]->SetIcons(i, (i + 4) % 6);
            // The same page objects serve one sheet after another. Category and tree item belong
            // to the previous sheet and would point to things that are gone.
            pages[i]->SetCategory(nullptr);
            pages[i]->SetTreeItem(nullptr);
        }
        // Only the first four pages are added in this look, while the other looks take however
        // many the test has prepared.
        if (look == SheetLookTree) {
            appearance = sheet->AddCategory("Appearance", 4, 5);
            storage = sheet->AddCategory("Storage", 4, 5);
            sheet->AddSheetPage(pages[0].get(), appearance);
            sheet->AddSheetPage(pages[1].get(), appearance);
            sheet->AddSheetPage(pages[2].get(), storage);
            sheet->AddSheetPage(pages[3].get());
        } else {
            for (auto& page : pages)
                sheet->AddSheetPage(page.get());
        }
        // Callers check the result with ASSERT_NE, so a sheet that could not be created ends the
        // test before anything touches its window.
        if (!sheet->Create(nullptr))
            return nullptr;
        sheet->SetWindowPos(nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The clicks and keys are real input, so the sheet has to be in front to receive them. The
        // pumping that follows lets it finish showing itself.
        sheet->SetForegroundWindow();
        Pump(150);
        return sheet.get();
    }

    // Where the user clicks to reach a page in the sheet's look.
    CPoint NavigationPoint(int index)
    {
        CRect rect(0, 0, 0, 0);
        switch (sheet->GetLook()) {
        case SheetLookOutlookPane:
            sheet->GetNavigationPane()->GetButtonRect(index, &rect);
            return ScreenCentre(*sheet->GetNavigationPane(), rect);
        case SheetLookTree:
            // An item in a folded category has no rectangle. This call unfolds the parent and
            // scrolls if necessary, so asking for a click point can itself change the tree.
            sheet->GetNavigationTree().EnsureVisible(pages[index]->GetTreeItem());
            // TRUE asks for the rectangle of the text alone, so its centre lies on the label and
            // not in the empty part of the row.
            sheet->GetNavigationTree().GetItemRect(pages[index]->GetTreeItem(), &rect, TRUE);
            return ScreenCentre(sheet->GetNavigationTree(), rect);
        case SheetLookTabWindow:
            sheet->GetNavigationTabWnd()->GetTabRect(index, rect);
            return ScreenCentre(*sheet->GetNavigationTabWnd(), rect);
        default:
            sheet->GetTabControl()->GetItemRect(index, &rect);
            return ScreenCentre(*sheet->GetTabControl(), rect);
        }
    }

    // The page the navigation control shows as current.
    int ShownByNavigation()
    {
        switch (sheet->GetLook()) {
        case SheetLookOutlookPane: {
            CUIPropSheetNavPane* pane = sheet->GetNavigationPane();
            // The whole pane is searched instead of stopping at the first checked button: -1 means
            // none is checked, -2 more than one, and neither can pass for a page index.
            int checked = -1;
            for (int i = 0; i < pane->GetButtonCount(); i++) {
                if (pane->GetButtonStyle(i) & UITB_CHECKED) {
                    if (checked != -1)
                        return -2;  // more than one
                    checked = i;
                }
            }
            return checked;
        }
        case SheetLookTree: {
            const HTREEITEM selected = sheet->GetNavigationTree().GetSelectedItem();
            for (int i = 0; i < (int)pages.size(); i++)
                if (pages[i]->GetTreeItem() == selected)
                    return i;
            // The selection is on something other than a page, such as a category.
            return -1;
        }
        case SheetLookTabWindow:
            return sheet->GetNavigationTabWnd()->GetActiveTab();
        default:
            return sheet->GetTabControl()->GetCurSel();
        }
    }

    // Declared before app, whose constructor uses it.
    std::string m_title;
    CSheetApp app;
    std::vector<std::unique_ptr<CTestPage>> pages;
    // Declared after pages, so it is destroyed before them even without TearDown.
    std::unique_ptr<CTestSheet> sheet;
    // Set by Open in the tree look only, and valid only for the sheet opened there.
    CUIPropSheetCategory* appearance = nullptr;
    CUIPropSheetCategory* storage = nullptr;
};

const char* LookName(SheetLook look)
{
    // Indexed by the value of the look, so the names must stay in the order of the enumeration,
    // starting with the tabs at 0.
    static const char* const names[] = {"tabs", "outlook pane", "tree", "tab window"};
    return names[look];
}

TEST_F(PropertySheetLooksTest, EachLookTurnsPagesAndKeepsAPageThatRefusesToBeLeft)
{
    for (SheetLook look : {SheetLookTabs, SheetLookOutlookPane, SheetLookTree, SheetLookTabWindow}) {
        SCOPED_TRACE(LookName(look));
        ASSERT_NE(Open(look), nullptr);
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        EXPECT_EQ(ShownByNavigation(), 0) << "the first page is shown at the start";

        // Page 2 stands in a category of its own in the tree look, so this click also crosses from
        // one category to another there.
        HandClick(NavigationPoint(2));
        Pump(100);
        EXPECT_EQ(sheet->GetActiveIndex(), 2);
        EXPECT_EQ(ShownByNavigation(), 2);
        CPropertyPage* active = sheet->GetActivePage();
        ASSERT_NE(active, nullptr);
        // The index alone could change without the window following, so the page itself must be
        // visible too.
        EXPECT_TRUE(active->IsWindowVisible());

        pages[2]->refuseToLeave = TRUE;
        HandClick(NavigationPoint(0));
        Pump(100);
        // Both sides are checked, because a navigation control may already have moved its own mark
        // on the click and then has to be set back to page 2.
        EXPECT_EQ(sheet->GetActiveIndex(), 2) << "the page refused to be left";
        EXPECT_EQ(ShownByNavigation(), 2) << "the navigation stays with it";

        // Consent is given back before the next click. The page object also goes on into the next
        // look's sheet, where a refusal left over would block it.
        pages[2]->refuseToLeave = FALSE;
        HandClick(NavigationPoint(1));
        Pump(100);
        EXPECT_EQ(sheet->GetActiveIndex(), 1);
        EXPECT_EQ(ShownByNavigation(), 1);
        if (look == SheetLookTabs)
            EXPECT_EQ(sheet->paneSyncs, 0) << "look 0 posts nothing to a pane";
        sheet->DestroyWindow();
    }
}

TEST_F(PropertySheetLooksTest, SideLooksGrowByTheNavigationWidthAndHideTheTabRow)
{
    // The framework's own sheet with the same pages is the yardstick for the sizes below. It is
    // destroyed before the pages go into another sheet.
    CPropertySheet framework("Options");
    for (auto& page : pages)
        framework.AddPage(page.get());
    ASSERT_TRUE(framework.Create(nullptr));
    CRect plain;
    framework.GetWindowRect(&plain);
    framework.DestroyWindow();

    ASSERT_NE(Open(SheetLookTabs), nullptr);
    CRect lookZero;
    sheet->GetWindowRect(&lookZero);
    EXPECT_EQ(lookZero.Size(), plain.Size()) << "look 0 keeps the framework's layout";
    // Measured in look 0, where the row is in its normal place, and used below to work out the
    // height of the side looks.
    CRect firstTab;
    sheet->GetTabControl()->GetItemRect(0, &firstTab);
    for (UINT id : {101u, 102u, 0xE800u})
        EXPECT_EQ(sheet->GetDlgItem((int)id), nullptr) << "look 0 makes no navigation control " << id;
    sheet->DestroyWindow();

    for (SheetLook look : {SheetLookOutlookPane, SheetLookTree}) {
        SCOPED_TRACE(LookName(look));
        ASSERT_NE(Open(look), nullptr);
        CRect window;
        sheet->GetWindowRect(&window);
        EXPECT_EQ(window.Width(), plain.Width() + sheet->GetNavigationWidth());
        // A first tab 20 pixels high makes the window 10 pixels lower than the framework's.
        EXPECT_EQ(window.Height(), plain.Height() - firstTab.Height() + 10);

        CTabCtrl* tabs = sheet->GetTabControl();
        CRect tab;
        tabs->GetItemRect(0, &tab);
        // The tab's rectangle is relative to the tab control, which itself starts above the client
        // area. Only in the sheet's coordinates does it show whether the row is out of view.
        tabs->MapWindowPoints(sheet.get(), &tab);
        EXPECT_LE(tab.bottom, 0) << "the tab row is above the client area";
        // Without this the Tab key could put the focus on a row that nobody can see.
        EXPECT_FALSE(tabs->GetStyle() & WS_TABSTOP);

        CWnd* navigation = sheet->GetDlgItem(look == SheetLookTree ? 101 : 0xE800);
        ASSERT_NE(navigation, nullptr);
        CRect nav;
        navigation->GetWindowRect(&nav);
        sheet->ScreenToClient(&nav);
        EXPECT_EQ(nav.left, 1);
        // One pixel is left free on each side: a navigation width of 100 gives a control of 98.
        EXPECT_EQ(nav.Width(), sheet->GetNavigationWidth() - 2);

        CRect client, ok, cancel;
        sheet->GetClientRect(&client);
        sheet->GetDlgItem(IDOK)->GetWindowRect(&ok);
        sheet->GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
        sheet->ScreenToClient(&ok);
        sheet->ScreenToClient(&cancel);
        // Window rectangles come in screen coordinates, so they were converted before being
        // compared with the client area.
        EXPECT_EQ(ok.bottom, client.bottom - 5);
        EXPECT_LT(ok.right, cancel.left) << "the buttons keep their order";
        // Apply is the last button present.
        CRect apply;
        sheet->GetDlgItem(ID_APPLY_NOW)->GetWindowRect(&apply);
        sheet->ScreenToClient(&apply);
        EXPECT_EQ(apply.right, client.right - 5);

        CRect page;
        sheet->GetActivePage()->GetWindowRect(&page);
        sheet->ScreenToClient(&page);
        EXPECT_GE(page.left, nav.right) << "the page lies right of the navigation control";
        EXPECT_NEAR(page.top, 0, 2) << "the page starts at the top";
        EXPECT_LE(page.bottom, ok.top);
        sheet->DestroyWindow();
    }
}

TEST_F(PropertySheetLooksTest, TreeCategoriesRememberTheirPageAndFollowIt)
{
    ASSERT_NE(Open(SheetLookTree), nullptr);
    CTreeCtrl& tree = sheet->GetNavigationTree();
    EXPECT_EQ(tree.GetParentItem(pages[0]->GetTreeItem()), appearance->item);
    EXPECT_EQ(tree.GetParentItem(pages[2]->GetTreeItem()), storage->item);
    EXPECT_EQ(tree.GetParentItem(pages[3]->GetTreeItem()), nullptr);

    // The state is masked once more, because only the expanded bit is of interest here.
    auto expanded = [&](CUIPropSheetCategory* c) { return (tree.GetItemState(c->item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    // Returns the image the item shows while it is not selected. The sheet has to change this one
    // too if the active page is to keep its selected icon when the tree's selection is elsewhere.
    auto image = [&](HTREEITEM item) {
        TVITEMA data = {};
        data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
        data.hItem = item;
        tree.GetItem(&data);
        return data.iImage;
    };

    tree.Expand(appearance->item, TVE_EXPAND);
    Pump(50);
    HandClick(NavigationPoint(1));
    Pump(100);
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(image(pages[1]->GetTreeItem()), pages[1]->GetSelectedIcon()) << "the active page shows its selected icon";
    // Page 0 was active at the start, so this also shows that a page left behind gets its normal
    // icon back.
    EXPECT_EQ(image(pages[0]->GetTreeItem()), pages[0]->GetIcon());
    EXPECT_EQ(image(appearance->item), appearance->expandedIcon);

    tree.Expand(storage->item, TVE_EXPAND);
    Pump(50);
    HandClick(NavigationPoint(2));
    Pump(100);
    ASSERT_EQ(sheet->GetActiveIndex(), 2);
    EXPECT_FALSE(expanded(appearance)) << "the category left behind folds";
    EXPECT_TRUE(expanded(storage));
    EXPECT_EQ(image(appearance->item), appearance->collapsedIcon);

    // The category remembers the page last chosen in it.
    CRect rect;
    // Only the label is clicked, not the expand button beside it, which would fold the category
    // without choosing it.
    tree.GetItemRect(appearance->item, &rect, TRUE);
    HandClick(ScreenCentre(tree, rect));
    Pump(100);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_TRUE(expanded(appearance));

    // A click on the page already shown changes nothing.
    HandClick(NavigationPoint(1));
    Pump(100);
    // Read after a first click on the page, since the click on the category may have left the
    // selection on the category itself. Only the second click is measured.
    const int activations = pages[1]->activations;
    HandClick(NavigationPoint(1));
    Pump(100);
    EXPECT_EQ(pages[1]->activations, activations);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);

    // A category never chosen from goes to its first page.
    sheet->SetActivePage(3);
    Pump(50);
    // Page 2 was chosen in this category earlier, so the memory is cleared to get the state of a
    // category never used.
    storage->lastSelected = nullptr;
    tree.GetItemRect(storage->item, &rect, TRUE);
    HandClick(ScreenCentre(tree, rect));
    Pump(100);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);

    // A page taken out of the tree leaves its category and nothing that
    // leads back to its item.
    storage->lastSelected = pages[2]->GetTreeItem();
    EXPECT_TRUE(sheet->RemovePageFromTree(pages[2].get()));
    EXPECT_EQ(pages[2]->GetTreeItem(), nullptr);
    EXPECT_TRUE(storage->pages.empty());
    EXPECT_EQ(storage->lastSelected, nullptr);
    EXPECT_EQ(tree.GetChildItem(storage->item), nullptr);
    // A null page is refused with FALSE and does no harm to the tree.
    EXPECT_FALSE(sheet->RemovePageFromTree(nullptr));
}

TEST_F(PropertySheetLooksTest, PaneScrollsTheCheckedButtonIntoView)
{
    // Eight buttons are needed so that the last one does not fit in the pane, which the ASSERT_GT
    // below confirms before the scrolling is tried.
    for (UINT id : kPageTemplates)
        pages.emplace_back(new CTestPage(id));
    ASSERT_NE(Open(SheetLookOutlookPane), nullptr);
    CUIPropSheetNavPane* pane = sheet->GetNavigationPane();
    ASSERT_EQ(pane->GetButtonCount(), 8);
    CRect client;
    pane->GetClientRect(&client);
    CRect last;
    pane->GetButtonRect(7, &last);
    ASSERT_GT(last.bottom, client.bottom) << "the last button starts out of view";

    // The keys go to the window with the focus, so it is put on a control of the page first.
    sheet->GetActivePage()->GetDlgItem(27301)->SetFocus();
    // Each Ctrl+Tab goes one page further, so seven of them lead from page 0 to page 7.
    for (int i = 0; i < 7; i++)
        Chord(VK_CONTROL, VK_TAB);
    Pump(100);
    ASSERT_EQ(sheet->GetActiveIndex(), 7);
    EXPECT_EQ(ShownByNavigation(), 7) << "one button checked, the active page's";
    // Scrolling moves the buttons, so the rectangle read before is out of date.
    pane->GetButtonRect(7, &last);
    EXPECT_GE(last.top, client.top);
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_GT(pane->GetFirstVisibleButton(), 0);

    // This goes through code instead of the keyboard and scrolls the other way: the first button
    // must be in view again.
    sheet->SetActivePage(0);
    Pump(100);
    EXPECT_EQ(ShownByNavigation(), 0);
    EXPECT_EQ(pane->GetFirstVisibleButton(), 0);
}

// Every page has its pane button and its tab, a plain framework page
// included, so that the entry's index is the page index; only the tree
// leaves out a page that is no toolkit page.
TEST_F(PropertySheetLooksTest, PlainFrameworkPageKeepsTabAndPageIndexesTogether)
{
    // Stands in the middle, at index 1, so leaving out its entry would give the third page entry 1
    // and the click on entry 2 would miss.
    CPropertyPage plain(kPageTemplates[3]);
    for (SheetLook look : {SheetLookOutlookPane, SheetLookTree, SheetLookTabWindow}) {
        SCOPED_TRACE(LookName(look));
        sheet.reset(new CTestSheet);
        sheet->SetLook(look);
        sheet->AddSheetPage(pages[0].get());
        sheet->AddSheetPage(&plain);
        sheet->AddSheetPage(pages[2].get());
        ASSERT_TRUE(sheet->Create(nullptr));
        sheet->SetForegroundWindow();
        Pump(150);
        if (look == SheetLookOutlookPane) {
            CUIPropSheetNavPane* pane = sheet->GetNavigationPane();
            EXPECT_EQ(pane->GetButtonCount(), 3);
            CRect rect;
            pane->GetButtonRect(2, &rect);
            HandClick(ScreenCentre(*pane, rect));
        } else if (look == SheetLookTree) {
            // Two items for three pages. The tree can do without equal indexes because each page
            // knows its own item.
            EXPECT_EQ(sheet->GetNavigationTree().GetCount(), 2u);
            CRect rect;
            sheet->GetNavigationTree().GetItemRect(pages[2]->GetTreeItem(), &rect, TRUE);
            HandClick(ScreenCentre(sheet->GetNavigationTree(), rect));
        } else {
            CUIPropSheetTabWnd* tabs = sheet->GetNavigationTabWnd();
            EXPECT_EQ(tabs->TabCount(), 3);
            CRect rect;
            tabs->GetTabRect(2, rect);
            HandClick(ScreenCentre(*tabs, rect));
        }
        Pump(100);
        // The page object is compared rather than its index, so a shifted index cannot go
        // unnoticed.
        EXPECT_EQ(sheet->GetActivePage(), pages[2].get());
        sheet->DestroyWindow();
    }
}

TEST_F(PropertySheetLooksTest, PageAddedToALiveSheetGetsItsEntryCutTo255Characters)
{
    const std::string longTitle(300, 'x');
    const std::string cut(255, 'x');
    for (SheetLook look : {SheetLookOutlookPane, SheetLookTree, SheetLookTabWindow}) {
        SCOPED_TRACE(LookName(look));
        sheet.reset(new CTestSheet);
        sheet->SetLook(look);
        sheet->AddSheetPage(pages[0].get());
        ASSERT_TRUE(sheet->Create(nullptr));
        Pump(100);
        // Lives for one round of the loop only, so it has to leave the sheet at the end of the
        // round.
        CTestPage late(kPageTemplates[1]);
        // Without this flag the title would come from the dialog template and the long text would
        // be ignored. Both are set before the page is added, since the entry takes its text then.
        late.m_psp.dwFlags |= PSP_USETITLE;
        late.m_psp.pszTitle = longTitle.c_str();
        // The window already exists, so the entry has to be added to the finished navigation
        // control instead of being built by Create.
        sheet->AddSheetPage(&late);
        Pump(100);
        std::string entry;
        if (look == SheetLookOutlookPane) {
            CUIPropSheetNavPane* pane = sheet->GetNavigationPane();
            ASSERT_EQ(pane->GetButtonCount(), 2);
            entry = (LPCSTR)pane->GetButton(1)->m_strText;
        } else if (look == SheetLookTree) {
            ASSERT_NE(late.GetTreeItem(), nullptr);
            entry = (LPCSTR)sheet->GetNavigationTree().GetItemText(late.GetTreeItem());
            EXPECT_EQ(sheet->GetNavigationTree().GetCount(), 2u);
        } else {
            CUIPropSheetTabWnd* tabs = sheet->GetNavigationTabWnd();
            ASSERT_EQ(tabs->TabCount(), 2);
            CString label;
            tabs->GetTabLabel(1, label);
            entry = (LPCSTR)label;
            EXPECT_EQ(tabs->GetTabImage(1), -1) << "no page icons, no image";
        }
        EXPECT_EQ(entry, cut);
        sheet->DestroyWindow();
        // The sheet object outlives this round and would otherwise keep a pointer to a page that
        // is gone. The window is destroyed first.
        sheet->RemovePage(&late);
    }
}

// ---- Wizard ----

class CWizardPage : public CUIPropertyPage
{
public:
    CWizardPage(UINT templateId, DWORD buttons) : CUIPropertyPage(templateId), m_buttons(buttons) {}
    int applied = 0;

    // The buttons belong to the wizard and not to the page, so each page sets its own whenever it
    // is shown. Going back from the second page to the first thus takes Back away again.
    BOOL OnSetActive() override
    {
        // The first page is shown before the sheet object has its window.
        ::SendMessageA(::GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0, (LPARAM)m_buttons);
        return CUIPropertyPage::OnSetActive();
    }
    BOOL OnApply() override
    {
        applied++;
        return CUIPropertyPage::OnApply();
    }

private:
    DWORD m_buttons;
};

// The user's hand while the wizard runs modally: a thread timer that the
// modal loop dispatches clicks the sheet's buttons one after the other and
// notes the page shown before each click.
struct WizardHand
{
    CPropertySheet* sheet = nullptr;
    std::vector<int> buttons;  // control ids to click, in order
    std::vector<int> shown;    // the active page before each click
    size_t next = 0;
    // 0 moves the pointer onto the button, 1 presses, 2 releases and goes on to the next button.
    int phase = 0;
    int idle = 0;
};
// Global because a timer callback is given no pointer of the caller's.
WizardHand g_hand;

void CALLBACK WizardTick(HWND, UINT, UINT_PTR, DWORD)
{
    WizardHand& hand = g_hand;
    // The timer starts before the wizard has a window and may fire after it has closed. Nothing is
    // done in either case.
    if (!Alive(hand.sheet) || !hand.sheet->IsWindowVisible())
        return;
    // All clicks are done. After 50 more ticks of 80 ms, about four seconds, Cancel is pressed,
    // once only because the count is compared for equality.
    if (hand.next >= hand.buttons.size()) {
        // A wizard that did not finish must not hang the test.
        if (++hand.idle == 50)
            hand.sheet->PressButton(PSBTN_CANCEL);
        return;
    }
    CWnd* button = hand.sheet->GetDlgItem(hand.buttons[hand.next]);
    // The tick is simply skipped until the button can be clicked, for instance while a page change
    // is under way. No step is lost, as phase and next stay as they are.
    if (button == nullptr || !button->IsWindowVisible() || !button->IsWindowEnabled())
        return;
    CRect rect;
    button->GetWindowRect(&rect);
    // One step per tick, so the modal loop can handle each event before the next one is sent.
    switch (hand.phase) {
    case 0:
        // Noted in the first phase only, so there is one entry for each button clicked.
        hand.shown.push_back(hand.sheet->GetActiveIndex());
        Send(MouseMoveInput(rect.CenterPoint()));
        hand.phase = 1;
        break;
    case 1:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
        hand.phase = 2;
        break;
    default:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTUP));
        hand.phase = 0;
        hand.next++;
        break;
    }
}

TEST_F(PropertySheetLooksTest, WizardGoesNextBackAndFinishes)
{
    CWizardPage first(kPageTemplates[0], PSWIZB_NEXT);
    CWizardPage second(kPageTemplates[1], PSWIZB_BACK | PSWIZB_NEXT);
    CWizardPage last(kPageTemplates[2], PSWIZB_BACK | PSWIZB_FINISH);
    CUIPropertySheet wizard("Wizard");
    wizard.SetWizardMode();
    wizard.AddSheetPage(&first);
    wizard.AddSheetPage(&second);
    wizard.AddSheetPage(&last);

    // Starts from a clean state, since the counters are global and would keep the values of an
    // earlier run.
    g_hand = WizardHand();
    g_hand.sheet = &wizard;
    g_hand.buttons = {ID_WIZNEXT, ID_WIZBACK, ID_WIZNEXT, ID_WIZNEXT, ID_WIZFINISH};
    // Without a window the id passed in is ignored and a new one is returned, which KillTimer
    // needs. DoModal blocks this function, but its loop still dispatches the timer.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 80, WizardTick);
    const INT_PTR result = wizard.DoModal();
    ::KillTimer(nullptr, timer);

    EXPECT_EQ(result, (INT_PTR)ID_WIZFINISH);
    // Next leads from 0 to 1, Back to 0, Next twice to 2, and Finish is clicked there. The page is
    // noted before each click, so the list ends with 2.
    EXPECT_EQ(g_hand.shown, (std::vector<int>{0, 1, 0, 1, 2}));
    EXPECT_EQ(first.applied + second.applied + last.applied, 3) << "Finish applies every page shown";
}

// ---- Screenshots ----

TEST_F(PropertySheetLooksTest, ScreenshotOfEachLook)
{
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (SheetLook look : {SheetLookTabs, SheetLookOutlookPane, SheetLookTree, SheetLookTabWindow}) {
        ASSERT_NE(Open(look), nullptr);
        // A page other than the first, so the picture shows the navigation following a page change
        // made from code.
        sheet->SetActivePage(1);
        // Frame, background and child windows are all painted at once, before the picture is
        // taken.
        sheet->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(300);
        char name[64];
        snprintf(name, sizeof(name), "/sheet-look-%d.bmp", (int)look);
        // The temporary directory is used if the environment variable is not set.
        const std::string path = std::string(dir ? dir : "/tmp") + name;
        EXPECT_TRUE(SaveScreenArea(sheet->GetSafeHwnd(), path)) << path;
        sheet->DestroyWindow();
    }
}

} // namespace
