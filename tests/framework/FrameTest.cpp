// Frames: loading from one resource id, laying out bars and the view,
// prompts in the message bar, the status-bar toggle, tooltips and the
// standard exit command.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "res/resource.h"

#include <string>

namespace {

// A bar that takes a strip of the frame's client area, as control bars do.
class CStripBar : public CWnd
{
public:
    bool m_bTop = true;
    int m_nThickness = 0;
    // The lParam points at the layout in progress, whose rect is the space still free. The bar
    // cuts its strip from one edge and shrinks that rect, so the next window asked sees just what
    // is left. With 400x300 free, a top bar of thickness 20 gets (0,0)-(400,20) and leaves the
    // free top at 20.
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        AFX_SIZEPARENTPARAMS* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        // A hidden bar leaves the free rectangle untouched, which is how the view grows over its
        // strip once the bar is toggled off.
        if (!(GetStyle() & WS_VISIBLE))
            return 0;
        // A copy, since the strip and the shrunken free rectangle are both worked out from the
        // same starting edge.
        CRect rect = pLayout->rect;
        if (m_bTop)
        {
            rect.bottom = rect.top + m_nThickness;
            pLayout->rect.top += m_nThickness;
        }
        else
        {
            rect.top = rect.bottom - m_nThickness;
            pLayout->rect.bottom -= m_nThickness;
        }
        AfxRepositionWindow(pLayout, m_hWnd, &rect);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStripBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

class CPlainView : public CView
{
    // Needed because the frame gets only the runtime class, through the create context, and has to
    // make the view from it.
    DECLARE_DYNCREATE(CPlainView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // Destroying the main window posts WM_QUIT. It is swallowed here and the draining goes on,
        // otherwise it would stay in the thread's queue and end a later test's loop.
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Gives the child's window rectangle in its parent's client coordinates, so it compares directly
// with strips measured from (0,0).
CRect ChildRect(CWnd* pChild)
{
    CRect rect;
    pChild->GetWindowRect(&rect);
    pChild->GetParent()->ScreenToClient(&rect);
    return rect;
}

class FrameTest : public ::testing::Test
{
protected:
    CWinApp m_app{"OrvaneFrameTest"};
    // Owned by itself: the object goes away when its window is destroyed, so the fixture never
    // deletes it.
    CFrameWnd* m_pFrame = nullptr;
    // The bars, unlike the frame, are deleted by the fixture. They stay null in tests that don't
    // call AddBars, and deleting null does nothing.
    CStripBar* m_pToolBar = nullptr;
    CStripBar* m_pStatusBar = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CPlainView);
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        // Makes this the main window, the one whose closing ends the message loop.
        m_app.m_pMainWnd = m_pFrame;
    }

    // The bars start with empty rectangles and get their place from the next layout, so tests that
    // check positions call SetClientSize afterwards.
    void AddBars()
    {
        m_pToolBar = new CStripBar;
        m_pToolBar->m_nThickness = 20;
        ASSERT_TRUE(m_pToolBar->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 0, 0), m_pFrame, AFX_IDW_TOOLBAR));
        m_pStatusBar = new CStripBar;
        m_pStatusBar->m_bTop = false;
        m_pStatusBar->m_nThickness = 15;
        // The frame is handed no pointer to the bar; the child id is what identifies it as the
        // status bar.
        ASSERT_TRUE(m_pStatusBar->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 0, 0), m_pFrame, AFX_IDW_STATUS_BAR));
    }

    void TearDown() override
    {
        // The null test comes first because the exit test clears the pointer once the object is
        // gone. Destroying the frame also destroys the bars' windows, before their C++ objects are
        // deleted below.
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        delete m_pToolBar;
        delete m_pStatusBar;
        Pump();
        // GetMenu and GetSubMenu can return temporary wrappers; they are dropped last, when no
        // test code or message handler can still be using them.
        AfxDeleteTempMaps();
    }

    // Resizes the frame so that its client area has this size.
    void SetClientSize(int cx, int cy)
    {
        // The borders, caption and menu take window size minus client size, and that is added to
        // the wanted size. If a 416x339 window has a 400x300 client area, the extra is 16x39, so a
        // 250x100 client needs a 266x139 window.
        CRect client, window;
        m_pFrame->GetClientRect(&client);
        m_pFrame->GetWindowRect(&window);
        m_pFrame->SetWindowPos(nullptr, 0, 0, window.Width() - client.Width() + cx,
                               window.Height() - client.Height() + cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        // Measured again because the extra is not fixed: a menu bar that wraps at a narrow width
        // would take height from the client area.
        m_pFrame->GetClientRect(&client);
        ASSERT_EQ(client.Width(), cx);
        ASSERT_EQ(client.Height(), cy);
    }
};

TEST_F(FrameTest, LoadFrameTakesMenuAcceleratorsIconAndTitleFromOneId)
{
    CString title;
    m_pFrame->GetWindowText(title);
    EXPECT_STREQ((LPCSTR)title, "Orvane");
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(pMenu, nullptr) << "no menu from the frame's resource id";
    ASSERT_EQ(pMenu->GetMenuItemCount(), 5u);
    const char* popups[] = {"&File", "&Edit", "&View", "Tools", "&Help"};
    for (UINT i = 0; i < 5; i++)
    {
        CString text;
        // By position, since popups on a menu bar have no command id to look them up by.
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        EXPECT_STREQ((LPCSTR)text, popups[i]) << "menu bar item " << i;
    }
    EXPECT_NE(m_pFrame->m_hAccelTable, nullptr) << "no accelerator table from the frame's resource id";
    // The icon is read from the window class, not from the window.
    EXPECT_NE(::GetClassLongPtrA(m_pFrame->m_hWnd, GCLP_HICON), 0) << "no icon from the frame's resource id";
    EXPECT_NE(m_pFrame->GetActiveView(), nullptr) << "the view made during creation is not active";
    EXPECT_EQ(m_pFrame->GetActiveView()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
}

TEST_F(FrameTest, RecalcLayoutGivesBarsTheirStripsAndTheViewTheRest)
{
    AddBars();
    struct Case
    {
        // The view's bottom is the client height less the status bar's 15: 300 - 15 = 285 and 100
        // - 15 = 85. The second, smaller size shows that strips are worked out anew and not kept
        // from the first layout.
        int cx, cy;
        CRect toolBar, statusBar, view;
    } cases[] = {
        {400, 300, CRect(0, 0, 400, 20), CRect(0, 285, 400, 300), CRect(0, 20, 400, 285)},
        {250, 100, CRect(0, 0, 250, 20), CRect(0, 85, 250, 100), CRect(0, 20, 250, 85)},
    };
    for (const Case& c : cases)
    {
        SetClientSize(c.cx, c.cy);  // WM_SIZE runs the layout
        EXPECT_EQ(ChildRect(m_pToolBar), c.toolBar) << c.cx << "x" << c.cy << ": tool bar";
        EXPECT_EQ(ChildRect(m_pStatusBar), c.statusBar) << c.cx << "x" << c.cy << ": status bar";
        EXPECT_EQ(ChildRect(m_pFrame->GetActiveView()), c.view) << c.cx << "x" << c.cy << ": view";
    }
}

TEST_F(FrameTest, StatusBarCommandTogglesTheBarAndItsMenuCheck)
{
    AddBars();
    SetClientSize(300, 200);
    // Position 2 is "&View", counting from zero.
    CMenu* pView = m_pFrame->GetMenu()->GetSubMenu(2);
    ASSERT_NE(pView, nullptr);
    struct Step
    {
        bool bVisible;
        // The client area is 200 high, so the view ends at 200 - 15 = 185 with the bar shown and
        // at 200 without it. The bar starts visible, hence the first toggle hides it.
        int viewBottom;
    } steps[] = {{false, 200}, {true, 185}, {false, 200}};
    for (const Step& s : steps)
    {
        m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
        EXPECT_EQ((m_pStatusBar->GetStyle() & WS_VISIBLE) != 0, s.bVisible);
        EXPECT_EQ(ChildRect(m_pFrame->GetActiveView()).bottom, s.viewBottom) << "layout not redone after the toggle";
        // Menu items are brought up to date when their popup opens, not by the command itself, so
        // the opening is imitated here. The lParam holds the popup's position and FALSE for "not
        // the system menu".
        m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pView->m_hMenu), MAKELPARAM(2, FALSE));
        // A missing item would give a state with all bits set, which fails the grayed check below.
        UINT state = pView->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, s.bVisible) << "menu check does not follow the bar";
        EXPECT_EQ(state & MF_GRAYED, 0u) << "the status bar item was disabled";
    }
}

TEST_F(FrameTest, MessageBarShowsPromptsForCommandsAndSystemCommands)
{
    AddBars();
    struct Case
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        // For WM_SETMESSAGESTRING a non-null lParam is the text itself; otherwise wParam is the id
        // of a string. WM_MENUSELECT packs the item id and its flags into wParam, and flags of
        // 0xFFFF with a null menu mean the menu was closed.
        LPARAM lParam;
        const char* expected;
    } cases[] = {
        {"idle prompt", WM_SETMESSAGESTRING, 0xE001, 0, "Ready"},
        {"command prompt, first line only", WM_SETMESSAGESTRING, ID_APP_EXIT, 0, "Quit the application"},
        {"literal text", WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Loading..."), "Loading..."},
        {"menu item selected", WM_MENUSELECT, MAKEWPARAM(ID_APP_EXIT, MF_STRING), 0, "Quit the application"},
        {"system close selected", WM_MENUSELECT, MAKEWPARAM(SC_CLOSE, MF_STRING | MF_SYSMENU), 0,
         "Close the active window"},
        {"system restore selected", WM_MENUSELECT, MAKEWPARAM(SC_RESTORE, MF_STRING | MF_SYSMENU), 0,
         "Restore the window to normal size"},
        {"menu closed", WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0, "Ready"},
    };
    for (const Case& c : cases)
    {
        // Cleared so that a prompt left by the previous case cannot pass for this one.
        m_pStatusBar->SetWindowText("");
        m_pFrame->SendMessage(c.message, c.wParam, c.lParam);
        CString text;
        // No messages are pumped in between, so the prompt has to be set before SendMessage
        // returns.
        m_pStatusBar->GetWindowText(text);
        EXPECT_STREQ((LPCSTR)text, c.expected) << c.what;
    }
}

TEST_F(FrameTest, KeyIndicatorsFollowTheKeyboardToggles)
{
    struct Case
    {
        UINT nID;
        int nVK;
    } cases[] = {{ID_INDICATOR_CAPS, VK_CAPITAL}, {ID_INDICATOR_NUM, VK_NUMLOCK}, {ID_INDICATOR_SCRL, VK_SCROLL}};
    for (const Case& c : cases)
    {
        CTestCmdUI state;
        state.m_nID = c.nID;
        ASSERT_TRUE(m_pFrame->OnCmdMsg(c.nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr))
            << "indicator " << c.nID << " has no update handler";
        // The low bit of GetKeyState is the toggle state. The test compares with whatever the
        // keyboard has now and presses no keys.
        EXPECT_EQ(state.m_bEnabled != FALSE, (::GetKeyState(c.nVK) & 1) != 0) << "indicator " << c.nID;
    }
}

TEST_F(FrameTest, TooltipTextIsTheSecondLineOfTheCommandString)
{
    struct Case
    {
        UINT_PTR idFrom;
        // One string serves both uses: the exit command's first line, "Quit the application", is
        // the prompt and its second, "Exit", the tooltip. A string without a second line gives an
        // empty tooltip.
        const char* expected;
    } cases[] = {{ID_APP_EXIT, "Exit"}, {ID_VIEW_STATUS_BAR, "Toggle Status Bar"}, {0xE001, ""}};
    // The notification comes from a tooltip control, as it would on screen.
    HWND hTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, m_pFrame->m_hWnd, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(hTip, nullptr);
    for (const Case& c : cases)
    {
        TOOLTIPTEXTA ttt = {};
        ttt.hdr.hwndFrom = hTip;
        ttt.hdr.idFrom = c.idFrom;
        ttt.hdr.code = TTN_NEEDTEXTA;
        m_pFrame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ttt));
        EXPECT_STREQ(ttt.szText, c.expected) << "tooltip for " << c.idFrom;

        TOOLTIPTEXTW tttw = {};
        // Same sender and command id; only the code changes, to ask for the text in UTF-16.
        tttw.hdr = ttt.hdr;
        tttw.hdr.code = TTN_NEEDTEXTW;
        m_pFrame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tttw));
        char narrow[80] = "";
        ::WideCharToMultiByte(CP_ACP, 0, tttw.szText, -1, narrow, sizeof(narrow), nullptr, nullptr);
        EXPECT_STREQ(narrow, c.expected) << "wide tooltip for " << c.idFrom;
    }
    ::DestroyWindow(hTip);
}

TEST_F(FrameTest, ExitCommandClosesTheMainFrameAndEndsTheLoop)
{
    m_pFrame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd)) << "exit must post WM_CLOSE, not close inside the command";
    // Kept because the frame object deletes itself while WM_CLOSE is dispatched, after which
    // m_pFrame must not be read.
    HWND hFrame = m_pFrame->m_hWnd;
    MSG msg;
    bool bQuit = false;
    // Peeking ends when the queue is empty, so a missing WM_QUIT fails the test instead of hanging
    // it.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            bQuit = true;
            break;
        }
        ::DispatchMessageA(&msg);
    }
    EXPECT_FALSE(::IsWindow(hFrame)) << "the frame did not close";
    EXPECT_TRUE(bQuit) << "closing the main frame did not end the message loop";
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    m_pFrame = nullptr;  // deleted itself
}

TEST(MiniFrameTest, MiniFrameIsAToolWindowAndAFrame)
{
    // This test has no fixture and no AfxWinInit call, so it registers the window classes itself.
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    CMiniFrameWnd* pMini = new CMiniFrameWnd;
    ASSERT_TRUE(pMini->Create(nullptr, "palette", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(10, 10, 110, 60)));
    EXPECT_TRUE(pMini->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(pMini->IsFrameWnd());
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", 0, CRect(0, 0, 5, 5), pMini, 1));
    EXPECT_EQ(child.GetParentFrame(), pMini);
    // The mini frame is created without a parent, so the search upwards ends at it.
    EXPECT_EQ(child.GetTopLevelFrame(), pMini);
    child.DestroyWindow();
    // There is no delete: like other frames, it frees itself with its window. The child lives on
    // the stack and is destroyed first, while its parent still exists.
    pMini->DestroyWindow();
}

} // namespace
