// The toolkit frame window: the view takes what the bars leave on every
// resize, a real drag of the frame's corner included, and stays under them;
// floating frames follow the application's activation, the minimised frame
// and its idle updates; border queries; the Windows menu only without a
// visible menu bar; the full-screen state answers the size limits; loading
// and closing go through the workspace (placement before creation, state
// after it, state then placement on close); the accelerators and bars go
// with the window; user toolbars made and removed by message; all bars
// hidden and shown; the print preview switch keeps the caller's bar mask
// and gives a preview view the client area; the customise command opens the
// customise window, which a click on Close ends; the frame hooks reached
// from toolbars in the single-document and the multiple-document frame; and
// a screenshot of the frame.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/PreviewState.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/extras/ExtraRecords.h"
#include "ui/extras/FrameVariants.h"
#include "ui/extras/FullScreen.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/StatusBar.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace uitest;

namespace {

// The menu test frame with a status bar and a view.
class CLayoutTestFrame : public CMenuTestFrame
{
public:
    CUIStatusBar statusBar;
    CWnd view;
    std::vector<std::string> hooks;
    int sizingMessages = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SIZING)
            sizingMessages++;
        return CMenuTestFrame::WindowProc(message, wParam, lParam);
    }

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        static const UINT ids[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
        if (!statusBar.CreateBar(this) || !statusBar.SetIndicators(ids, 4))
            return -1;
        statusBar.SetEnabledAlignment(CBRS_ALIGN_BOTTOM);
        DockBar(&statusBar);
        if (!view.CreateEx(WS_EX_CLIENTEDGE, AFX_WND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this,
                           AFX_IDW_PANE_FIRST))
            return -1;
        return 0;
    }

    BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text) override
    {
        hooks.push_back("tooltip");
        text = "frame's tip";
        return item != nullptr;
    }
    BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) override
    {
        hooks.push_back("hit test");
        return TRUE;
    }
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd* miniFrame) override
    {
        hooks.push_back("close floating frame");
        return allowFloatingClose && CMenuTestFrame::OnCloseMiniFrame(miniFrame);
    }
    BOOL allowFloatingClose = TRUE;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLayoutTestFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Records what the frame asks of the workspace, and answers a stored
// placement when given one.
class CRecordingWorkspace : public CUIWorkspace
{
public:
    CRecordingWorkspace() : CUIWorkspace(TRUE) {}

    BOOL LoadState(LPCSTR section, CFrameHelper* helper) override
    {
        calls.push_back("load state");
        loadHelper = helper;
        return CUIWorkspace::LoadState(section, helper);
    }
    BOOL SaveStateDefault(CFrameHelper* helper) override
    {
        calls.push_back("save state");
        saveHelper = helper;
        return CUIWorkspace::SaveStateDefault(helper);
    }
    BOOL LoadWindowPlacement(CRect& rect, int& flags, int& showCmd) override
    {
        calls.push_back("load placement");
        if (!hasPlacement)
            return FALSE;
        rect = storedRect;
        flags = 0;
        showCmd = SW_SHOWNORMAL;
        return TRUE;
    }
    BOOL SaveWindowPlacement(const CRect& rect, int flags, int showCmd) override
    {
        calls.push_back("save placement");
        savedRect = rect;
        return CUIWorkspace::SaveWindowPlacement(rect, flags, showCmd);
    }

    std::vector<std::string> calls;
    CFrameHelper* loadHelper = nullptr;
    CFrameHelper* saveHelper = nullptr;
    BOOL hasPlacement = FALSE;
    CRect storedRect;
    CRect savedRect;
};

class FrameWndTest : public RegistryFixture
{
protected:
    FrameWndTest() : RegistryFixture("FrameWndTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
    }
    void TearDown() override
    {
        if (frame != nullptr)
            CloseAfterInput(frame);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    void Load()
    {
        frame = new CLayoutTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
    }

    // The view's client area in the frame's client coordinates.
    CRect ViewClient() const
    {
        CRect rect;
        frame->view.GetClientRect(&rect);
        frame->view.MapWindowPoints(frame, &rect);
        return rect;
    }
    CRect InFrame(CWnd& wnd) const
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    CRecordingWorkspace workspace;
    CLayoutTestFrame* frame = nullptr;
};

TEST_F(FrameWndTest, ViewTakesWhatTheBarsLeaveOnEveryResize)
{
    Load();
    struct Case
    {
        const char* name;
        int width, height;
        int show; // SW_ before the size, 0 for none
    } cases[] = {
        {"plain resize", 640, 420, 0},
        {"narrower and taller", 420, 600, 0},
        {"maximised", 0, 0, SW_MAXIMIZE},
        {"restored after maximised", 0, 0, SW_RESTORE},
        {"small", 300, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.show != 0)
            frame->ShowWindow(c.show);
        else
            frame->SetWindowPos(nullptr, 40, 40, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump(60);
        CRect client;
        frame->GetClientRect(&client);
        const CRect expected = frame->GetDockManager()->clientRect;
        EXPECT_EQ(ViewClient(), expected) << "the view's client area is the dock manager's";
        EXPECT_EQ(expected.left, client.left);
        EXPECT_EQ(expected.right, client.right);
        EXPECT_EQ(InFrame(frame->toolBar).bottom, expected.top) << "bars above, view below";
        EXPECT_EQ(InFrame(frame->statusBar).top, expected.bottom) << "status bar below the view";
        EXPECT_EQ(InFrame(frame->statusBar).bottom, client.bottom);
        EXPECT_EQ(::GetWindow(frame->GetSafeHwnd(), GW_CHILD) != nullptr, TRUE);
        EXPECT_EQ(::GetWindow(::GetWindow(frame->GetSafeHwnd(), GW_CHILD), GW_HWNDLAST), frame->view.GetSafeHwnd())
            << "the view is at the bottom of the Z order";
        EXPECT_TRUE(frame->view.GetStyle() & WS_CLIPSIBLINGS);
    }
}

TEST_F(FrameWndTest, DraggingTheFramesCornerKeepsTheViewUnderTheBars)
{
    Load();
    CRect before;
    frame->GetWindowRect(&before);
    const CPoint corner(before.right - 2, before.bottom - 2);
    MoveTo(corner);
    Pump(30);
    // The press starts the system's sizing loop, which holds this thread
    // until the release: the rest of the drag comes from another thread,
    // once the press has been taken.
    std::vector<INPUT> rest;
    for (int step = 1; step <= 6; step++)
        rest.push_back(MouseMoveInput(corner + CPoint(step * 15, step * 10)));
    rest.push_back(ButtonInput(FALSE));
    Send(ButtonInput(TRUE));
    PlayWhilePumping(rest, frame->GetSafeHwnd());
    PumpUntilPostedHandled(frame->GetSafeHwnd());
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Size(), before.Size() + CSize(90, 60)) << "the drag resized the frame";
    EXPECT_GT(frame->sizingMessages, 0) << "the frame saw the drag as it went";
    const CRect expected = frame->GetDockManager()->clientRect;
    EXPECT_EQ(ViewClient(), expected);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(expected.right, client.right);
    EXPECT_EQ(InFrame(frame->statusBar).bottom, client.bottom);
}

// Counts the idle updates sent to one window of this thread.
struct IdleUpdateCounter
{
    static HWND target;
    static int count;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->hwnd == target && sent->message == WM_IDLEUPDATECMDUI)
            count++;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
HWND IdleUpdateCounter::target = nullptr;
int IdleUpdateCounter::count = 0;

// Closing a floating frame asks the frame it floats over, which may keep
// it open.
TEST_F(FrameWndTest, FrameDecidesWhetherAFloatingFrameCloses)
{
    Load();
    ASSERT_TRUE(frame->toolBar.FloatBar(CRect(700, 100, 900, 160), UIDM_RECT));
    Pump(50);
    CUIMiniFrameWnd* miniFrame = frame->toolBar.GetParentMiniFrame();
    ASSERT_NE(miniFrame, nullptr);
    for (BOOL allow : {FALSE, TRUE}) {
        frame->hooks.clear();
        frame->allowFloatingClose = allow;
        miniFrame->SendMessage(WM_CLOSE);
        Pump(30);
        EXPECT_EQ(frame->hooks, std::vector<std::string>{"close floating frame"});
        EXPECT_EQ(miniFrame->IsWindowVisible(), !allow) << (allow ? "allowed" : "refused");
    }
}

TEST_F(FrameWndTest, FloatingFramesFollowTheApplicationAndTheMinimisedFrame)
{
    Load();
    ASSERT_TRUE(frame->toolBar.FloatBar(CRect(700, 100, 900, 160), UIDM_RECT));
    Pump(50);
    CUIMiniFrameWnd* miniFrame = frame->toolBar.GetParentMiniFrame();
    ASSERT_NE(miniFrame, nullptr);
    ASSERT_TRUE(miniFrame->IsWindowVisible());

    IdleUpdateCounter::target = miniFrame->GetSafeHwnd();
    IdleUpdateCounter::count = 0;
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, IdleUpdateCounter::Hook, nullptr, ::GetCurrentThreadId());
    EXPECT_EQ(frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE), 0);
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(IdleUpdateCounter::count, 1) << "the frame's idle update reached its floating frame";

    struct Step
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        int show; // SW_ for the frame instead of a message
        BOOL visible;
    } steps[] = {
        {"application deactivated", WM_ACTIVATEAPP, FALSE, 0, FALSE},
        {"application activated", WM_ACTIVATEAPP, TRUE, 0, TRUE},
        {"frame minimised", 0, 0, SW_MINIMIZE, FALSE},
        {"frame restored", 0, 0, SW_RESTORE, TRUE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.message != 0)
            frame->SendMessage(s.message, s.wParam, 0);
        else
            frame->ShowWindow(s.show);
        Pump(50);
        EXPECT_EQ(miniFrame->IsWindowVisible(), s.visible);
    }
}

TEST_F(FrameWndTest, BorderQueriesAreAnsweredWithTheClientAreaLeftByTheBars)
{
    Load();
    const CRect client = frame->GetDockManager()->clientRect;
    ASSERT_FALSE(client.IsRectEmpty());
    struct Case
    {
        const char* name;
        UINT kind;
        BOOL result;
        bool rectIsClient;
    } cases[] = {
        {"query", CFrameWnd::borderGet, TRUE, true},
        {"request", CFrameWnd::borderRequest, TRUE, false},
        {"unknown kind", 7, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect rect(1, 2, 3, 4);
        EXPECT_EQ(frame->NegotiateBorderSpace(c.kind, &rect), c.result);
        EXPECT_EQ(rect, c.rectIsClient ? client : CRect(1, 2, 3, 4));
    }
    CRect none(0, 0, 0, 0);
    EXPECT_FALSE(frame->NegotiateBorders(CFrameWnd::borderSet, &none)) << "the framework's: nothing changed";
}

TEST_F(FrameWndTest, FrameShowsAWindowsMenuOnlyWithoutAVisibleMenuBar)
{
    Load();
    HMENU menu = frame->Helper().defaultMenu;
    ASSERT_NE(menu, nullptr);
    struct Case
    {
        const char* name;
        BOOL menuBarVisible;
        bool schedule;
        HMENU expected;
    } cases[] = {
        {"menu bar shows", TRUE, false, nullptr},
        {"menu bar shows, scheduled", TRUE, true, nullptr},
        {"menu bar hidden", FALSE, false, menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->menuBar.ShowWindow(c.menuBarVisible ? SW_SHOW : SW_HIDE);
        if (c.schedule)
            frame->ScheduleMenuUpdate(menu);
        else
            frame->UpdateFrameMenu(menu);
        EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), c.expected);
    }
    ::SetMenu(frame->GetSafeHwnd(), nullptr);
    frame->menuBar.ShowWindow(SW_SHOW);
}

TEST_F(FrameWndTest, FullScreenStateAnswersTheSizeLimitsOnlyWhileActive)
{
    Load();
    struct Case
    {
        const char* name;
        BOOL active;
        RECT fullScreen;
    } cases[] = {
        {"active, larger than the screen", TRUE, {-8, -30, 1296, 1032}},
        {"active, small", TRUE, {0, 0, 500, 300}},
        {"inactive", FALSE, {0, 0, 500, 300}},
    };
    MINMAXINFO plain = {};
    frame->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&plain);
    CUIFullScreenMode* mode = frame->Helper().fullScreen;
    ASSERT_NE(mode, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode->active = c.active;
        mode->fullScreenRect = c.fullScreen;
        MINMAXINFO info = {};
        frame->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        const CRect rect(c.fullScreen);
        const CSize maxSize = c.active ? rect.Size() : CSize(plain.ptMaxSize);
        const CSize maxTrack = c.active ? rect.Size() : CSize(plain.ptMaxTrackSize);
        EXPECT_EQ(CSize(info.ptMaxSize), maxSize);
        EXPECT_EQ(CSize(info.ptMaxTrackSize), maxTrack);
    }
    mode->active = FALSE;
}

TEST_F(FrameWndTest, LoadAndCloseGoThroughTheWorkspace)
{
    workspace.hasPlacement = TRUE;
    workspace.storedRect = CRect(100, 120, 620, 500);
    frame = new CLayoutTestFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
    CRect created;
    frame->GetWindowRect(&created);
    EXPECT_EQ(created, workspace.storedRect) << "created where it was stored";
    EXPECT_EQ(workspace.loadHelper, &frame->Helper()) << "the state loaded for this frame";
    EXPECT_EQ(frame->Helper().dockManager, frame->GetDockManager());
    // The workspace's load may read the placement again for itself.
    ASSERT_GE(workspace.calls.size(), 2u);
    EXPECT_EQ(workspace.calls[0], "load placement") << "before the window exists";
    EXPECT_EQ(workspace.calls[1], "load state") << "once it exists";

    frame->ShowWindow(SW_SHOW);
    frame->SetWindowPos(nullptr, 150, 160, 500, 400, SWP_NOZORDER);
    Pump(30);
    workspace.calls.clear();
    HWND window = frame->GetSafeHwnd();
    frame->SendMessage(WM_CLOSE);
    Pump(20);
    ASSERT_GE(workspace.calls.size(), 2u);
    EXPECT_EQ(workspace.calls.front(), "save state") << "state first";
    EXPECT_EQ(workspace.calls.back(), "save placement") << "then the placement";
    EXPECT_EQ(workspace.saveHelper != nullptr, true);
    EXPECT_EQ(workspace.savedRect, CRect(150, 160, 650, 560));
    EXPECT_FALSE(::IsWindow(window)) << "the framework's close destroyed the frame";
    frame = nullptr;
}

TEST_F(FrameWndTest, DestroyReleasesTheAcceleratorsAndTheBarsFirst)
{
    Load();
    HACCEL table = frame->m_hAccelTable;
    ASSERT_NE(table, nullptr);
    ASSERT_GT(::CopyAcceleratorTableA(table, nullptr, 0), 0);
    HWND toolBar = frame->toolBar.GetSafeHwnd();
    HWND window = frame->GetSafeHwnd();
    frame->DestroyWindow();
    frame = nullptr;
    Pump(20);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(toolBar));
    EXPECT_EQ(::CopyAcceleratorTableA(table, nullptr, 0), 0) << "the table was destroyed";
}

TEST_F(FrameWndTest, UserToolbarsAreMadeAndRemovedByMessage)
{
    Load();
    CFrameHelper& helper = frame->Helper();
    helper.firstUserToolbarId = 0xE810;
    helper.lastUserToolbarId = 0xE811;
    const UINT create = GetToolbarMessage(UITBM_CREATE);
    const UINT remove = GetToolbarMessage(UITBM_DELETE);
    ASSERT_NE(create, 0u);

    struct Made
    {
        const char* name;
        UINT id;
    } made[] = {{"Mine", 0xE810}, {"Second", 0xE811}};
    std::vector<CUIToolBar*> bars;
    for (const Made& m : made) {
        CUIToolBar* bar = reinterpret_cast<CUIToolBar*>(frame->SendMessage(create, 0, (LPARAM)m.name));
        ASSERT_NE(bar, nullptr) << m.name;
        CString text;
        bar->GetWindowText(text);
        EXPECT_STREQ(text, m.name);
        EXPECT_EQ((UINT)bar->GetDlgCtrlID(), m.id);
        bars.push_back(bar);
    }
    EXPECT_EQ(helper.userToolbars, bars);

    CUIToolBar stranger;
    EXPECT_EQ(frame->SendMessage(remove, 0, (LPARAM)&stranger), FALSE) << "not one of the frame's";
    HWND first = bars[0]->GetSafeHwnd();
    EXPECT_EQ(frame->SendMessage(remove, 0, (LPARAM)bars[0]), TRUE);
    EXPECT_FALSE(::IsWindow(first));
    ASSERT_EQ(helper.userToolbars.size(), 1u);
    EXPECT_EQ(helper.userToolbars[0], bars[1]);
}

TEST_F(FrameWndTest, ShowAllBarsHidesAndBringsBackTheVisibleOnes)
{
    Load();
    frame->toolBar.ShowBar(FALSE, FALSE, FALSE);
    Pump(30);
    ASSERT_FALSE(frame->toolBar.IsWindowVisible());

    frame->ShowAllBars(FALSE);
    Pump(30);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_FALSE(frame->menuBar.IsWindowVisible());
    EXPECT_TRUE(frame->statusBar.IsWindowVisible()) << "the status bar is never hidden";
    EXPECT_EQ(ViewClient(), CRect(client.left, client.top, client.right, InFrame(frame->statusBar).top))
        << "the view takes the client area above the status bar";

    frame->ShowAllBars(TRUE);
    Pump(30);
    EXPECT_TRUE(frame->menuBar.IsWindowVisible());
    EXPECT_TRUE(frame->statusBar.IsWindowVisible());
    EXPECT_FALSE(frame->toolBar.IsWindowVisible()) << "a bar hidden before stays hidden";
    EXPECT_EQ(ViewClient().top, InFrame(frame->menuBar).bottom);
}

TEST_F(FrameWndTest, PreviewSwitchKeepsTheCallersBarMask)
{
    Load();
    struct Case
    {
        const char* name;
        BOOL on;
        DWORD mask;
        BOOL barsVisible;
    } cases[] = {
        {"entering", TRUE, 0x5, FALSE},
        {"leaving", FALSE, 0x5, TRUE},
        {"entering, other mask", TRUE, 0x80000001, FALSE},
        {"leaving, other mask", FALSE, 0x80000001, TRUE},
    };
    CPrintPreviewState state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.dwStates = c.mask;
        frame->OnSetPreviewMode(c.on, &state);
        Pump(30);
        EXPECT_EQ(state.dwStates, c.mask);
        EXPECT_EQ(frame->GetDockManager()->printPreview, c.on);
        EXPECT_EQ(frame->menuBar.IsWindowVisible(), c.barsVisible);
        EXPECT_EQ(frame->toolBar.IsWindowVisible(), c.barsVisible);
    }
    // The framework's own switch records its bars, of which there are none.
    state.dwStates = 0x5;
    AfxSwitchFramePreview(frame, TRUE, &state);
    EXPECT_EQ(state.dwStates, 0u);
    AfxSwitchFramePreview(frame, FALSE, &state);
}

class CTestPreviewView : public CUIPrintPreviewView
{
public:
    void OnDraw(CDC*) override {}
};

TEST_F(FrameWndTest, PreviewViewTakesTheClientAreaWhileThePreviewShows)
{
    Load();
    CTestPreviewView* preview = new CTestPreviewView;
    ASSERT_TRUE(preview->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), frame, 0xE901));
    CView* plainView = frame->GetActiveView();
    frame->SetActiveView(preview, FALSE);

    CPrintPreviewState state;
    frame->OnSetPreviewMode(TRUE, &state);
    Pump(30);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(*preview), CRect(client.left, client.top, client.right, InFrame(frame->statusBar).top))
        << "only the status bar stays: the preview has the rest";

    frame->SetActiveView(plainView, FALSE);
    frame->OnSetPreviewMode(FALSE, &state);
    Pump(30);
    EXPECT_EQ(ViewClient(), frame->GetDockManager()->clientRect);
    preview->DestroyWindow();
}

TEST_F(FrameWndTest, CustomizeCommandOpensTheWindowAndCloseEndsIt)
{
    Load();
    ASSERT_EQ(ActiveCustomizeSheet, nullptr);
    frame->SendMessage(WM_COMMAND, ID_UI_CUSTOMIZE);
    Pump(50);
    CUIToolbarCustomize* sheet = ActiveCustomizeSheet;
    ASSERT_NE(sheet, nullptr);
    HWND window = sheet->GetSafeHwnd();
    ASSERT_TRUE(::IsWindowVisible(window));
    CString title;
    sheet->GetWindowText(title);
    EXPECT_STREQ(title, "Customize");
    EXPECT_EQ(::GetWindow(window, GW_OWNER), frame->GetSafeHwnd());
    EXPECT_TRUE(CUIToolBar::IsCustomizeMode());

    struct Name
    {
        UINT id;
        const char* expected; // null: not in the menu
    } names[] = {
        {ID_T_NEW, "New"},          // "&New\tCtrl+N"
        {ID_T_ZOOM_IN, "Zoom In"},  // in a sub-menu of a sub-menu
        {ID_T_EXIT, "Exit"},
        {ID_T_EXTRA, nullptr},      // only in the changed menu
        {0xE810, nullptr},
    };
    for (const Name& n : names) {
        LPCSTR got = sheet->GetCommandName(n.id);
        if (n.expected == nullptr)
            EXPECT_EQ(got, nullptr) << n.id;
        else
            EXPECT_STREQ(got, n.expected) << n.id;
    }

    HWND close = ::GetDlgItem(window, IDCANCEL);
    ASSERT_NE(close, nullptr);
    char text[32] = {};
    ::GetWindowTextA(close, text, sizeof(text));
    EXPECT_STREQ(text, "Close");
    RECT rect;
    ::GetWindowRect(close, &rect);
    Click(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    Pump(80);
    EXPECT_FALSE(::IsWindow(window)) << "the click closed it";
    EXPECT_EQ(ActiveCustomizeSheet, nullptr);
    EXPECT_FALSE(CUIToolBar::IsCustomizeMode());
}

TEST_F(FrameWndTest, CustomizeNamesKeepAmpersandsWhenAsked)
{
    Load();
    CUIToolbarCustomize names(frame, TRUE, 0x100);
    EXPECT_STREQ(names.GetCommandName(ID_T_SAVE), "Sa&ve");
    EXPECT_EQ(ActiveCustomizeSheet, nullptr) << "only Create makes it the open sheet";
}

// A multiple-document frame with one toolbar and the same two hooks.
class CHookMDIFrame : public CUIMDIFrameWnd
{
public:
    CUIToolBar toolBar;
    std::vector<std::string> hooks;

    BOOL GetToolbarButtonTooltip(CUIToolbarButton*, CString& text) override
    {
        hooks.push_back("tooltip");
        text = "frame's tip";
        return TRUE;
    }
    BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) override
    {
        hooks.push_back("hit test");
        return TRUE;
    }
};

TEST_F(FrameWndTest, ToolbarsReachTheHooksOfEveryFrameKind)
{
    Load();
    CHookMDIFrame* mdi = new CHookMDIFrame;
    ASSERT_TRUE(mdi->Create(nullptr, "hooks", WS_OVERLAPPEDWINDOW, CRect(60, 60, 500, 300)));
    ASSERT_TRUE(mdi->toolBar.CreateBar(mdi, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
    mdi->toolBar.InsertButton(new CUIToolbarButton(ID_T_NEW, -1, "New"));

    struct Kind
    {
        const char* name;
        CUIToolBar* bar;
        std::vector<std::string>* hooks;
    } kinds[] = {
        {"single-document frame", &frame->toolBar, &frame->hooks},
        {"multiple-document frame", &mdi->toolBar, &mdi->hooks},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        k.hooks->clear();
        CUIToolbarButton* item = k.bar->GetButton(0);
        ASSERT_NE(item, nullptr);
        CString text;
        EXPECT_TRUE(k.bar->AskFrameForTooltip(item, text));
        EXPECT_STREQ(text, "frame's tip");
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        EXPECT_NE(item->ToolHitTest(k.bar, &info), 0);
        const std::vector<std::string> expected = {"tooltip", "hit test"};
        EXPECT_EQ(*k.hooks, expected);
    }
    EXPECT_NE(FindFrameKind(mdi), nullptr);
    EXPECT_EQ(FindFrameKind(&mdi->toolBar), nullptr) << "a bar is no frame";
    mdi->DestroyWindow();
    Pump(20);
}

// The frame as a user sees it: menu bar, a docked toolbar with its gripper,
// a hot item under the real cursor and the options chevron, and the status
// bar with the hovered item's prompt, a progress pane, the key indicators
// and the size grip. The picture is left in the build tree for a look.
TEST_F(FrameWndTest, ScreenshotOfTheFrameWithBarsPromptAndIndicators)
{
    Load();
    CUIToolBar& bar = frame->toolBar;
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_GRIPPER);
    bar.EnableCustomizeButton(TRUE, ID_UI_CUSTOMIZE, "Customize...");
    static const UINT ids[] = {0, ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    CUIStatusBar& status = frame->statusBar;
    ASSERT_TRUE(status.SetIndicators(ids, 5));
    status.SetPaneWidth(1, 90);
    status.EnablePaneProgress(1, 100);
    status.SetPaneProgress(1, 40);
    frame->SetWindowPos(nullptr, 0, 0, 560, 360, SWP_NOMOVE | SWP_NOZORDER);
    frame->RecalcLayout();
    Pump(100);

    CUIToolbarButton* open = bar.GetButton(bar.FindCommandIndex(ID_T_OPEN));
    ASSERT_NE(open, nullptr);
    MoveTo(ScreenCentre(bar, open->m_rect));
    PumpUntil([&] { return bar.GetHotButton() == open && status.GetPaneText(0) == "Open a picture"; });
    EXPECT_EQ(bar.GetHotButton(), open);
    EXPECT_STREQ(status.GetPaneText(0), "Open a picture");
    ASSERT_NE(bar.GetOptionsButton(), nullptr);
    EXPECT_FALSE(bar.GetOptionsButton()->m_rect.IsRectEmpty()) << "the chevron is laid out";
    EXPECT_FALSE(status.GetGripRect().IsRectEmpty());
    // The status bar asks for the longest row there is and gets the frame's
    // width: its last pane and grip are on screen.
    CRect frameClient;
    frame->GetClientRect(&frameClient);
    EXPECT_EQ(InFrame(status).Width(), frameClient.Width());
    EXPECT_LE(status.GetPane(status.GetPaneCount() - 1)->rect.right, status.GetGripRect().left);
    CRect client;
    bar.GetClientRect(&client);
    CRect window;
    bar.GetWindowRect(&window);
    EXPECT_GT(window.Width() - client.Width(), 6) << "a gripper strip beside the items";

    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/frame-window.bmp";
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(200);
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
}

} // namespace
