// The menu bar's items for a maximised document window, on the menu test
// frame with a plain child window given the styles such a window has: which
// items the styles give, where the window buttons lie, what a real click on
// each sends the window, the system menu that the icon drops and the close
// its double click asks for, the keyboard walk that skips the window
// buttons, and stored states that never hold these items.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <stdlib.h>
#include <string>
#include "ui/customize/MenuBarFileCache.h"
#include "ui/frame/MenuBarButtons.h"

using namespace uitest;

namespace {

// The class name ties RegisterDocumentClass to the CreateWindowExA call in Maximise; both pass the
// same module handle, so the lookup finds this class.
const char kDocClass[] = "OrvaneTestDocumentWindow";
const UINT kDocId = 0x4D44;
const DWORD kAllBoxes = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Shared between DocumentProc, which appends, and the tests, which compare it whole. SetUp and the
// end of Maximise empty it, so a test sees just the commands sent after its window was put into
// the bar.
std::vector<UINT> g_systemCommands;

// Records the system commands; a close is only recorded, so the window
// stays for the next step.
LRESULT CALLBACK DocumentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND) {
        // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked
        // off before the value is compared with an SC_ constant: 0xF012 is recorded as 0xF010,
        // which is SC_MOVE.
        g_systemCommands.push_back((UINT)(wParam & 0xFFF0));
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// Runs for each test. Once the class exists in the process a further registration fails and
// changes nothing, so the result is not checked and the first registration keeps serving.
void RegisterDocumentClass()
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DocumentProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.hIcon = ::LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    wc.hIconSm = ::LoadIconA(nullptr, (LPCSTR)IDI_WINLOGO);
    wc.lpszClassName = kDocClass;
    ::RegisterClassExA(&wc);
}

// One kind of document window: style and closeGreyed say how Maximise builds it, systemButton and
// windowButtons say what the bar must then show. windowButtons is in left to right order, because
// Expected appends it as it stands.
struct ChildKind
{
    const char* what;
    DWORD style;
    BOOL closeGreyed;
    BOOL systemButton;
    std::vector<UINT> windowButtons;
};

// Tests pick rows by index: 0 is the full set and 3 the one with close greyed, so new rows belong
// at the end. Restore goes with the maximise box, so the row without either box keeps close alone.
// Without WS_SYSMENU there are no items at all, though both box styles are still set.
const ChildKind kKinds[] = {
    {"all boxes", kAllBoxes, FALSE, TRUE, {SC_MINIMIZE, SC_RESTORE, SC_CLOSE}},
    {"no minimise box", kAllBoxes & ~(DWORD)WS_MINIMIZEBOX, FALSE, TRUE, {SC_RESTORE, SC_CLOSE}},
    {"no boxes", kAllBoxes & ~(DWORD)(WS_MINIMIZEBOX | WS_MAXIMIZEBOX), FALSE, TRUE, {SC_CLOSE}},
    {"close greyed", kAllBoxes, TRUE, TRUE, {SC_MINIMIZE, SC_RESTORE, SC_CLOSE}},
    {"no system menu", kAllBoxes & ~(DWORD)WS_SYSMENU, FALSE, FALSE, {}},
};

// The titles of the frame's menu in bar order, ampersands included, since Items compares the raw
// button text. With every box present the bar has 1 + 4 + 3 = 8 items: the icon at 0, the titles
// at 1 to 4 and the window buttons at 5 to 7.
const std::vector<std::string> kTitles = {"&File", "&Edit", "&View", "&Help"};

class ChildButtonsTest : public RegistryFixture
{
protected:
    ChildButtonsTest() : RegistryFixture("ChildButtonsTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        RegisterDocumentClass();
        // The workspace is made before the frame and deleted after the frame has closed, so it is
        // there for the frame's whole life.
        workspace = new CUIWorkspace(TRUE);
        // Popups open without animation, so a test can look at one straight after the click that
        // drops it.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
        g_systemCommands.clear();
    }
    void TearDown() override
    {
        // This also runs when SetUp stopped at a failed assertion or a test made no window, hence
        // the null check. IsWindow covers a handle whose window has already gone.
        if (child != nullptr && ::IsWindow(child))
            ::DestroyWindow(child);
        CloseAfterInput(frame);
        g_menuBarFileCache.CloseAll();
        // Frees the temporary CWnd objects that CWnd::FromHandle made for the document windows in
        // Maximise.
        AfxDeleteTempMaps();
        delete workspace;
        RegistryFixture::TearDown();
    }

    CUIMenuBar& Bar() { return frame->menuBar; }

    // A document window of that kind, maximised into the menu bar.
    void Maximise(const ChildKind& kind)
    {
        // Tests call this in a loop. The previous window is taken out of the bar before it is
        // destroyed, so the bar is not left with items for a dead window.
        if (child != nullptr && ::IsWindow(child)) {
            Bar().SetMaximizedChild(FALSE, nullptr, TRUE);
            ::DestroyWindow(child);
        }
        // For a WS_CHILD window the menu argument carries the child's ID, which is why kDocId is
        // cast to HMENU.
        child = ::CreateWindowExA(0, kDocClass, "Picture", kind.style, 10, 90, 400, 200, frame->GetSafeHwnd(),
                                  (HMENU)(UINT_PTR)kDocId, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(child, nullptr);
        // Greyed before the window goes to the bar, so the close item is built from the final
        // state. GetSystemMenu with FALSE returns this window's own menu, so other windows keep
        // theirs.
        if (kind.closeGreyed)
            ::EnableMenuItem(::GetSystemMenu(child, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        Bar().SetMaximizedChild(TRUE, CWnd::FromHandle(child), TRUE);
        Pump(50);
        // Drops anything recorded while the window was created and put into the bar.
        g_systemCommands.clear();
    }

    // The items as names: "icon", the menu titles, "min", "restore", "close".
    std::vector<std::string> Items()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Bar().GetButtonCount(); i++) {
            CUIToolbarButton* item = Bar().GetButton(i);
            // The icon and the window buttons are told apart by class, not by text; whatever is
            // left counts as a menu title. A window button whose command is neither minimise nor
            // restore reads as "close".
            if (item->IsKindOf(RUNTIME_CLASS(CUIToolbarSystemMenuButton))) {
                names.push_back("icon");
            } else if (CUIToolbarMenuButtonsButton* button = dynamic_cast<CUIToolbarMenuButtonsButton*>(item)) {
                const UINT command = button->GetSystemCommand();
                names.push_back(command == SC_MINIMIZE ? "min" : command == SC_RESTORE ? "restore" : "close");
            } else {
                names.push_back((LPCSTR)item->m_strText);
            }
        }
        return names;
    }
    // Builds the list Items should return, in bar order. The kind without a minimise box gives
    // icon, &File, &Edit, &View, &Help, restore, close.
    static std::vector<std::string> Expected(const ChildKind& kind)
    {
        std::vector<std::string> names;
        if (kind.systemButton)
            names.push_back("icon");
        names.insert(names.end(), kTitles.begin(), kTitles.end());
        for (UINT command : kind.windowButtons)
            names.push_back(command == SC_MINIMIZE ? "min" : command == SC_RESTORE ? "restore" : "close");
        return names;
    }
    // Returns null when the bar has no button for the command, as for close on a window without a
    // system menu.
    CUIToolbarMenuButtonsButton* WindowButton(UINT command)
    {
        for (int i = 0; i < Bar().GetButtonCount(); i++)
            if (CUIToolbarMenuButtonsButton* b = dynamic_cast<CUIToolbarMenuButtonsButton*>(Bar().GetButton(i)))
                if (b->GetSystemCommand() == command)
                    return b;
        return nullptr;
    }
    // A press inside the double-click time of the last one would be a
    // double click.
    void SpacedClick(CPoint screen)
    {
        Pump(::GetDoubleClickTime() + 50);
        Click(screen);
    }

    CUIWorkspace* workspace = nullptr;
    CMenuTestFrame* frame = nullptr;
    // Owned by the fixture: destroyed by the next Maximise or by TearDown. It stays set after the
    // window leaves the bar.
    HWND child = nullptr;
};

TEST_F(ChildButtonsTest, TheWindowsStylesChooseItsItemsAndTheyGoAgainWithIt)
{
    for (const ChildKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        Maximise(kind);
        EXPECT_EQ(Items(), Expected(kind));
        // The child button count covers the window buttons without the icon: 3 for the full set,
        // although the window adds four items.
        EXPECT_EQ(Bar().GetChildButtonCount(), (int)kind.windowButtons.size());
        EXPECT_EQ(Bar().GetSystemMenuButton() != nullptr, kind.systemButton);
        if (CUIToolbarMenuButtonsButton* close = WindowButton(SC_CLOSE))
            EXPECT_EQ((close->m_nStyle & UITB_DISABLED) != 0, kind.closeGreyed);

        // Each round ends with the window taken out again, so the bar must fall back to the bare
        // titles before the next kind is tried.
        Bar().SetMaximizedChild(FALSE, nullptr, TRUE);
        EXPECT_EQ(Items(), kTitles);
        EXPECT_FALSE(Bar().AreChildButtonsShown());
    }
}

TEST_F(ChildButtonsTest, WindowButtonsLieAtTheRightEndFromTheLastOneBackwards)
{
    Maximise(kKinds[0]);
    CRect client;
    Bar().GetClientRect(&client);
    const CSize size = Bar().GetWindowButtonSize();
    ASSERT_GT(size.cx, 0);
    ASSERT_GT(size.cy, 0);
    int right = client.right;
    for (UINT command : {(UINT)SC_CLOSE, (UINT)SC_RESTORE, (UINT)SC_MINIMIZE}) {
        SCOPED_TRACE(command);
        CUIToolbarMenuButtonsButton* button = WindowButton(command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_rect, CRect(right - size.cx, client.bottom - size.cy, right, client.bottom));
        // The extra 1 is the gap between neighbours. With a client right edge of 300 and buttons
        // 20 wide, close spans 280 to 300, restore 259 to 279 and minimise 238 to 258.
        right -= size.cx + 1;
    }
    // The icon is the first item, as wide as the system's menu-bar button.
    CUIToolbarButton* icon = Bar().GetButton(0);
    EXPECT_EQ(icon->m_rect.Width(), ::GetSystemMetrics(SM_CXMENUSIZE));
    EXPECT_LT(icon->m_rect.right, Bar().GetButton(1)->m_rect.right);

    // The screenshot of the bar with a hot window button is taken from
    // outside (import -window root) while the test waits ORVANE_SHOT_WAIT
    // milliseconds.
    MoveTo(ScreenCentre(Bar(), WindowButton(SC_RESTORE)->m_rect));
    Pump(100);
    if (const char* wait = getenv("ORVANE_SHOT_WAIT"))
        Pump((DWORD)atoi(wait));
}

TEST_F(ChildButtonsTest, AClickOnAWindowButtonSendsItsCommandToTheWindow)
{
    struct Case
    {
        const ChildKind* kind;
        UINT button;
        std::vector<UINT> sent;
    } cases[] = {
        {&kKinds[0], SC_MINIMIZE, {SC_MINIMIZE}},
        {&kKinds[0], SC_RESTORE, {SC_RESTORE}},
        {&kKinds[0], SC_CLOSE, {SC_CLOSE}},
        {&kKinds[3], SC_CLOSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->what) + " " + std::to_string(c.button));
        Maximise(*c.kind);
        CUIToolbarMenuButtonsButton* button = WindowButton(c.button);
        ASSERT_NE(button, nullptr);
        // The rectangle is read after Maximise, from the button just found. The wait in
        // SpacedClick keeps the clicks of successive cases from pairing up.
        SpacedClick(ScreenCentre(Bar(), button->m_rect));
        EXPECT_EQ(g_systemCommands, c.sent);
        // The frame's list is not emptied between cases, so it has to stay empty through all of
        // them.
        EXPECT_TRUE(frame->commands.empty()) << "the bar sends no command of its own";
    }
}

TEST_F(ChildButtonsTest, AClickOnTheIconDropsTheWindowsSystemMenu)
{
    for (const ChildKind* kind : {&kKinds[0], &kKinds[3]}) {
        SCOPED_TRACE(kind->what);
        Maximise(*kind);
        CUIToolbarMenuButton* icon = Bar().GetSystemMenuButton();
        ASSERT_NE(icon, nullptr);
        SpacedClick(ScreenCentre(Bar(), icon->m_rect));
        CUIPopupMenu* popup = icon->GetPopup();
        ASSERT_TRUE(Alive(popup)) << "the system menu opened";
        CUIPopupMenuBar* items = popup->GetItemsBar();
        // Every command of the window's own system menu is there, in the
        // window's states.
        HMENU system = ::GetSystemMenu(child, FALSE);
        int commands = 0;
        for (int i = 0; i < ::GetMenuItemCount(system); i++) {
            const UINT id = ::GetMenuItemID(system, i);
            // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu;
            // neither is a command to look up.
            if (id == 0 || id == (UINT)-1)
                continue;
            commands++;
            const int at = items->FindCommandIndex(id);
            ASSERT_GE(at, 0) << "command " << id;
            const BOOL greyed = (::GetMenuState(system, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
            EXPECT_EQ((items->GetButtonStyle(at) & UITB_DISABLED) != 0, greyed) << "command " << id;
        }
        // Without this an empty system menu would pass, because the loop above would have compared
        // nothing.
        EXPECT_GT(commands, 0);
        const int close = items->FindCommandIndex(SC_CLOSE);
        ASSERT_GE(close, 0);
        EXPECT_EQ((items->GetButtonStyle(close) & UITB_DISABLED) != 0, kind->closeGreyed);
        EXPECT_TRUE(g_systemCommands.empty()) << "opening the menu sends nothing";
        // Takes the menu down before the next round destroys the window it belongs to.
        Key(VK_ESCAPE);
        Pump(50);
    }
}

TEST_F(ChildButtonsTest, ADoubleClickOnTheIconClosesTheWindowUnlessCloseIsGreyed)
{
    struct Case
    {
        const ChildKind* kind;
        std::vector<UINT> sent;
    } cases[] = {{&kKinds[0], {SC_CLOSE}}, {&kKinds[3], {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->what);
        Maximise(*c.kind);
        CUIToolbarMenuButton* icon = Bar().GetSystemMenuButton();
        ASSERT_NE(icon, nullptr);
        // Lets the double-click time run out, so the first press here cannot pair with the last
        // press of the previous case. That press drops the system menu and the second one must
        // close it again, whether or not a close is sent.
        Pump(::GetDoubleClickTime() + 50);
        DoubleClick(ScreenCentre(Bar(), icon->m_rect));
        EXPECT_EQ(g_systemCommands, c.sent);
        EXPECT_FALSE(Alive(icon->GetPopup())) << "the double click closed the system menu";
        EXPECT_FALSE(CUIPopupMenu::s_showAllMode) << "no menu was expanded";
    }
}

TEST_F(ChildButtonsTest, ADropNeverLandsBeforeTheIconOrAmongTheWindowButtons)
{
    Maximise(kKinds[0]);
    // The fixed item numbers below rely on this layout, with File at 1 and Help at 4.
    ASSERT_EQ(Items(), Expected(kKinds[0]));
    // The full set has three window buttons at the end, so with 8 items this is 5, the place just
    // after Help.
    const int firstWindowButton = Bar().GetButtonCount() - 3;
    struct Case
    {
        const char* where;
        int item;
        BOOL rightHalf;
        int index;
    } cases[] = {
        {"on the icon's left half", 0, FALSE, 1},
        {"on the icon's right half", 0, TRUE, 1},
        {"on File's left half", 1, FALSE, 1},
        {"on Help's right half", 4, TRUE, firstWindowButton},
        {"on the minimise button", firstWindowButton, FALSE, firstWindowButton},
        {"on the close button's right half", firstWindowButton + 2, TRUE, firstWindowButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const CRect r = Bar().GetButton(c.item)->m_rect;
        // Two pixels inside the left or right edge, which puts the point clearly in one half of
        // the item.
        const CPoint point(c.rightHalf ? r.right - 2 : r.left + 2, r.CenterPoint().y);
        CRect mark;
        EXPECT_EQ(Bar().FindInsertionPoint(point, mark), c.index);
        EXPECT_FALSE(mark.IsRectNull()) << "a mark is shown";
    }
}

TEST_F(ChildButtonsTest, TheKeyboardWalksTheMenuEntriesButNotTheWindowButtons)
{
    Maximise(kKinds[0]);
    Bar().SetFocus();
    Pump(50);
    ASSERT_EQ(Bar().GetKeyboardIndex(), 1) << "the focus starts on the first menu entry, after the icon";
    struct Step
    {
        WORD key;
        int index;
    } steps[] = {{VK_LEFT, 0}, {VK_LEFT, 4}, {VK_RIGHT, 0}, {VK_RIGHT, 1}};
    // The steps build on each other from index 1: Left reaches the icon at 0, Left again wraps to
    // Help at 4, passing over the buttons at 5 to 7, and Right twice comes back through 0 to 1.
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(Bar().GetKeyboardIndex(), step.index) << "after key " << step.key;
    }
    Key(VK_ESCAPE);
}

TEST_F(ChildButtonsTest, StoredAndRebuiltBarsNeverHoldTheWindowsItems)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the bar as its argument.
        void (*operation)(CUIMenuBar& bar);
    } cases[] = {
        {"state saved", [](CUIMenuBar& bar) { bar.SaveState(); }},
        {"state saved and loaded", [](CUIMenuBar& bar) {
             bar.SaveState();
             bar.LoadState();
         }},
        {"another menu and back", [](CUIMenuBar& bar) {
             // Kept before the switch, since GetCurrentMenu would afterwards no longer give the
             // menu to return to.
             HMENU current = bar.GetCurrentMenu();
             HMENU other = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MENU_TEST_CHANGED));
             bar.CreateFromMenu(other);
             bar.CreateFromMenu(current);
             // The cache drops the menu while its handle is still valid; Windows may give a
             // destroyed handle's value to a later menu.
             g_menuBarFileCache.DiscardMenu(other);
             ::DestroyMenu(other);
         }},
        {"the same menu again", [](CUIMenuBar& bar) { bar.CreateFromMenu(bar.GetCurrentMenu()); }},
        {"images reset", [](CUIMenuBar& bar) { bar.ResetAllButtonImages(); }},
        {"reset to the resources", [](CUIMenuBar& bar) { bar.ReloadFromResource(); }},
    };
    Bar().SetDefaultMenuResourceId(IDR_MENU_TEST_FRAME);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Maximise(kKinds[0]);
        // Runs while the window is maximised, so its items are on the bar at the moment the state
        // is saved or the bar is rebuilt. Items added twice or lost would show in the list
        // compared next.
        c.operation(Bar());
        EXPECT_EQ(Items(), Expected(kKinds[0])) << "the items once, in place";
        EXPECT_TRUE(Bar().AreChildButtonsShown());
        // What was stored holds the menu alone.
        Bar().SetMaximizedChild(FALSE, nullptr, TRUE);
        // No window is maximised at this point, so an icon or window button in the loaded bar
        // could have come only from the stored state.
        EXPECT_TRUE(Bar().LoadState());
        EXPECT_EQ(Items(), kTitles);
    }
}

} // namespace
