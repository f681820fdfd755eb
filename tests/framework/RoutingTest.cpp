// Command routing: view, then frame, then application; command-update
// handlers and the dropping of disabled commands; reflection of child
// notifications; idle updates; PreTranslateMessage order; handle maps; and
// owner-drawn menu items reaching their CMenu.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

#include <string>
#include <vector>

namespace {

// Checks how commands, notifications, idle updates and pre-translated messages travel through the
// framework's windows and application object. Handlers append a short text to a global log, and a
// test compares the joined log with the expected one, which covers who ran, in what order and how
// often. The routing tests share a fixture holding a frame, its view and an application; the other
// tests build their own windows. Logs outlive a test, so they are cleared before each message
// whose trace is compared. Frames delete themselves when their window ends, so tests keep results
// and handles outside the frame object.
enum
{
    ID_TEST_VIEW_ONLY = 40001,
    ID_TEST_FRAME_ONLY,
    ID_TEST_APP_ONLY,
    ID_TEST_ALL,
    ID_TEST_NOBODY,
    ID_TEST_DISABLED,
    ID_TEST_PASSED_ON,     // the view's update handler continues routing
    ID_TEST_TEXT,
    ID_TEST_RADIO,
    ID_TEST_CHECK,
    ID_TEST_RANGE_FIRST = 40100,
    ID_TEST_RANGE_LAST = 40109,
    ID_TEST_EX_DECLINES = 40200,
};

// Entries have the form "target:command". Handlers append and never clear, so a command that
// reaches two targets leaves two entries.
std::vector<std::string> g_calls;

// The last stop of the routing. It shares ID_TEST_ALL with the view and the frame, where it must
// lose, and ID_TEST_EX_DECLINES with the view, where it gets its turn because the view's handler
// returns FALSE.
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("OrvaneRoutingTest") {}
    afx_msg void OnAppOnly() { g_calls.push_back("app:app-only"); }
    afx_msg void OnAll() { g_calls.push_back("app:all"); }
    afx_msg void OnExDeclines() { g_calls.push_back("app:ex"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_APP_ONLY, OnAppOnly)
    ON_COMMAND(ID_TEST_ALL, OnAll)
    ON_COMMAND(ID_TEST_EX_DECLINES, OnExDeclines)
END_MESSAGE_MAP()

class CTestView : public CView
{
    // The fixture hands the frame just the runtime class of this view, so the framework must be
    // able to create one by itself.
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC*) override {}
    afx_msg void OnViewOnly() { g_calls.push_back("view:view-only"); }
    afx_msg void OnAll() { g_calls.push_back("view:all"); }
    // Runs when a control sends the command; the update handler below blocks it for menus and
    // accelerators.
    afx_msg void OnDisabled() { g_calls.push_back("view:disabled"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    // Leaves the item's state alone and lets the search for an update handler go on to the frame.
    afx_msg void OnUpdatePassedOn(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    // Logs the offset within the range, so 40108 gives "view:range 8".
    afx_msg void OnRange(UINT nID) { g_calls.push_back("view:range " + std::to_string(nID - ID_TEST_RANGE_FIRST)); }
    // Odd ids of the range are disabled.
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable((pCmdUI->m_nID - ID_TEST_RANGE_FIRST) % 2 == 0); }
    afx_msg void OnUpdateText(CCmdUI* pCmdUI) { pCmdUI->SetText("&Renamed"); }
    afx_msg void OnUpdateRadio(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    // Gives the text, radio and check commands a handler. Without one their menu items would count
    // as unhandled and be greyed.
    afx_msg void OnNoop() {}
    afx_msg BOOL OnExDeclines(UINT)
    {
        g_calls.push_back("view:ex");
        return FALSE;  // let the next target have it
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_VIEW_ONLY, OnViewOnly)
    ON_COMMAND(ID_TEST_ALL, OnAll)
    ON_COMMAND(ID_TEST_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_TEST_PASSED_ON, OnUpdatePassedOn)
    ON_COMMAND_RANGE(ID_TEST_RANGE_FIRST, ID_TEST_RANGE_LAST, OnRange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TEST_RANGE_FIRST, ID_TEST_RANGE_LAST, OnUpdateRange)
    ON_COMMAND(ID_TEST_TEXT, OnNoop)
    ON_COMMAND(ID_TEST_RADIO, OnNoop)
    ON_COMMAND(ID_TEST_CHECK, OnNoop)
    ON_UPDATE_COMMAND_UI(ID_TEST_TEXT, OnUpdateText)
    ON_UPDATE_COMMAND_UI(ID_TEST_RADIO, OnUpdateRadio)
    ON_UPDATE_COMMAND_UI(ID_TEST_CHECK, OnUpdateCheck)
    ON_COMMAND_EX(ID_TEST_EX_DECLINES, OnExDeclines)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd
{
public:
    // Set by a test before it sends ID_TEST_PASSED_ON, to choose what the frame answers once the
    // view has passed the update on.
    BOOL m_bPassedOnEnabled = TRUE;
    afx_msg void OnFrameOnly() { g_calls.push_back("frame:frame-only"); }
    afx_msg void OnAll() { g_calls.push_back("frame:all"); }
    afx_msg void OnPassedOn() { g_calls.push_back("frame:passed-on"); }
    afx_msg void OnUpdatePassedOn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bPassedOnEnabled); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_FRAME_ONLY, OnFrameOnly)
    ON_COMMAND(ID_TEST_ALL, OnAll)
    ON_COMMAND(ID_TEST_PASSED_ON, OnPassedOn)
    ON_UPDATE_COMMAND_UI(ID_TEST_PASSED_ON, OnUpdatePassedOn)
END_MESSAGE_MAP()

void Pump()
{
    // Empties the thread's queue and returns without waiting for more. A WM_QUIT is removed like
    // any other message and does not stop the loop.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Two entries "view:ex" and "app:ex" become "view:ex, app:ex"; an empty log gives an empty string,
// which the tables use for "nothing ran".
std::string Joined()
{
    std::string s;
    for (const std::string& c : g_calls)
        s += (s.empty() ? "" : ", ") + c;
    return s;
}

// Builds a real frame with a view inside, since routing starts at the frame's active view. The
// frame is made with new and never deleted here: it deletes itself when its window is destroyed.
class RoutingTest : public ::testing::Test
{
protected:
    CTestApp m_app;
    // Dangles once the window is destroyed. A test that ends the frame itself has to set this to
    // null, or TearDown would read a deleted object.
    CTestFrame* m_pFrame = nullptr;

    void SetUp() override
    {
        g_calls.clear();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CCreateContext context;
        // Create makes the view from this class and activates it; the check at the end of SetUp
        // confirms that commands have a view to start from.
        context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
        m_pFrame = new CTestFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "routing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr,
                                     nullptr, 0, &context));
        m_app.m_pMainWnd = m_pFrame;
        ASSERT_NE(m_pFrame->GetActiveView(), nullptr);
    }

    void TearDown() override
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        Pump();  // the quit message the main frame's end posts
        MSG msg;
        // A WM_QUIT left in the thread's queue would end the message loop of a later test at once.
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        AfxDeleteTempMaps();
    }

    // Sent rather than posted, so the handlers have finished when this returns. The defaults, no
    // window and code 0, are what a menu choice looks like.
    void SendCommand(UINT nID, HWND hWndFrom = nullptr, WORD nCode = 0)
    {
        ::SendMessageA(m_pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(hWndFrom));
    }
};

// The expected text is the full trace, so "view:all" also shows that the frame's and application's
// handlers for the same id stayed silent. The range is tested at its first id, near its end and
// just past it: 40100 and 40108 are even offsets and run, 40101 is odd and disabled, and 40110
// belongs to nobody.
TEST_F(RoutingTest, CommandsGoToViewThenFrameThenApplication)
{
    struct Case
    {
        UINT nID;
        const char* expected;
    } cases[] = {
        {ID_TEST_VIEW_ONLY, "view:view-only"},
        {ID_TEST_FRAME_ONLY, "frame:frame-only"},
        {ID_TEST_APP_ONLY, "app:app-only"},
        {ID_TEST_ALL, "view:all"},
        {ID_TEST_NOBODY, ""},
        {ID_TEST_RANGE_FIRST, "view:range 0"},
        {ID_TEST_RANGE_FIRST + 1, ""},  // disabled by the range's update handler
        {ID_TEST_RANGE_LAST - 1, "view:range 8"},
        {ID_TEST_RANGE_LAST + 1, ""},
        {ID_TEST_EX_DECLINES, "view:ex, app:ex"},
    };
    for (const Case& c : cases)
    {
        g_calls.clear();
        SendCommand(c.nID);
        EXPECT_EQ(Joined(), c.expected) << "command " << c.nID;
    }
}

TEST_F(RoutingTest, DisabledCommandsAreDroppedUnlessAControlSentThem)
{
    // The button carries the id of the disabled command. It is a child of the frame, so it goes
    // when TearDown destroys the frame.
    HWND hButton = ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD, 0, 0, 10, 10, m_pFrame->m_hWnd,
                                     reinterpret_cast<HMENU>((UINT_PTR)ID_TEST_DISABLED), nullptr, nullptr);
    ASSERT_NE(hButton, nullptr);
    struct Case
    {
        const char* source;
        UINT nID;
        // What tells a control from a menu: BN_CLICKED is 0, the same code a menu sends, so just
        // the window handle differs between the two.
        HWND hWndFrom;
        WORD nCode;
        // Matters for ID_TEST_PASSED_ON alone; the frame has no say about ID_TEST_DISABLED.
        BOOL bFrameEnables;
        const char* expected;
    } cases[] = {
        {"menu", ID_TEST_DISABLED, nullptr, 0, TRUE, ""},
        {"accelerator", ID_TEST_DISABLED, nullptr, 1, TRUE, ""},
        {"button click", ID_TEST_DISABLED, hButton, BN_CLICKED, TRUE, "view:disabled"},
        {"update passed on to an enabling frame", ID_TEST_PASSED_ON, nullptr, 0, TRUE, "frame:passed-on"},
        {"update passed on to a disabling frame", ID_TEST_PASSED_ON, nullptr, 0, FALSE, ""},
    };
    for (const Case& c : cases)
    {
        g_calls.clear();
        m_pFrame->m_bPassedOnEnabled = c.bFrameEnables;
        SendCommand(c.nID, c.hWndFrom, c.nCode);
        EXPECT_EQ(Joined(), c.expected) << c.source;
    }
    // A posted command from the menu goes the same way.
    g_calls.clear();
    ::PostMessageA(m_pFrame->m_hWnd, WM_COMMAND, ID_TEST_DISABLED, 0);
    // The posted command has not been handled until the queue is pumped, so the log may not be
    // checked earlier.
    Pump();
    EXPECT_EQ(Joined(), "") << "a posted disabled command ran";
}

TEST_F(RoutingTest, MenuPopupItemsAreUpdatedBeforeShowing)
{
    // The popup is never shown or attached to the frame. Sending WM_INITMENUPOPUP by hand triggers
    // the same update pass that precedes a real display.
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_TEST_VIEW_ONLY, "view");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, ID_TEST_DISABLED, "disabled");
    popup.AppendMenu(MF_STRING, ID_TEST_NOBODY, "nobody");
    // Starts greyed although the application handles it, so the pass has to enable items as well
    // as disable them.
    popup.AppendMenu(MF_STRING | MF_GRAYED, ID_TEST_APP_ONLY, "app");
    popup.AppendMenu(MF_STRING | MF_GRAYED, ID_TEST_TEXT, "text");
    popup.AppendMenu(MF_STRING, ID_TEST_RADIO, "radio");
    popup.AppendMenu(MF_STRING, ID_TEST_CHECK, "check");
    // 40103 has the odd offset 3, which the view's range update handler disables.
    popup.AppendMenu(MF_STRING, ID_TEST_RANGE_FIRST + 3, "odd");
    ::SendMessageA(m_pFrame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), MAKELPARAM(0, FALSE));
    struct Case
    {
        UINT nID;
        bool bEnabled;
    } cases[] = {
        {ID_TEST_VIEW_ONLY, true},
        {ID_TEST_DISABLED, false},   // its update handler disables it
        {ID_TEST_NOBODY, false},     // no handler anywhere
        {ID_TEST_APP_ONLY, true},    // handled by the application
        {ID_TEST_RANGE_FIRST + 3, false},
        {ID_TEST_TEXT, true},        // re-enabled: it has a handler, and the text change kept that state
    };
    for (const Case& c : cases)
    {
        // Looked up by command id rather than position, so the separator in the menu does not
        // matter.
        UINT state = popup.GetMenuState(c.nID, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) == 0, c.bEnabled) << "menu item " << c.nID << " state 0x" << std::hex << state;
    }
    CString text;
    popup.GetMenuString(ID_TEST_TEXT, text, MF_BYCOMMAND);
    EXPECT_STREQ((LPCSTR)text, "&Renamed") << "SetText did not change the menu item";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    // A radio mark takes both parts: the type flag selects the bullet instead of the tick, and the
    // checked state makes it visible.
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ASSERT_TRUE(popup.GetMenuItemInfo(ID_TEST_RADIO, &info));
    EXPECT_TRUE((info.fType & MFT_RADIOCHECK) && (info.fState & MFS_CHECKED)) << "SetRadio did not show a radio mark";
    EXPECT_TRUE(popup.GetMenuState(ID_TEST_CHECK, MF_BYCOMMAND) & MF_CHECKED) << "SetCheck did not check the item";
    // Finding out whether a command has a handler must not call that handler.
    EXPECT_TRUE(g_calls.empty()) << "updating the menu ran a command: " << Joined();
}

// ---- Reflection ----------------------------------------------------------

std::vector<std::string> g_reflect;

// A plain reflected handler claims the notification, so the parent's log entry must be missing.
// The 5 stored through pResult has to come back as the result of the WM_NOTIFY message.
class CReflectingButton : public CWnd
{
public:
    afx_msg void OnClicked() { g_reflect.push_back("child:clicked"); }
    afx_msg void OnCustom(NMHDR*, LRESULT* pResult)
    {
        g_reflect.push_back("child:notify");
        *pResult = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustom)
END_MESSAGE_MAP()

class CReflectingExButton : public CWnd
{
public:
    // Returned by both handlers: TRUE keeps the notification here, FALSE hands it on to the
    // parent.
    BOOL m_bHandled = FALSE;
    afx_msg BOOL OnClickedEx()
    {
        g_reflect.push_back("child:clicked-ex");
        return m_bHandled;
    }
    // Does not touch the result, so a handled notification returns 0 in the test, unlike the 5 of
    // the plain handler.
    afx_msg BOOL OnNotifyEx(NMHDR*, LRESULT*)
    {
        g_reflect.push_back("child:notify-ex");
        return m_bHandled;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingExButton, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClickedEx)
    ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, OnNotifyEx)
END_MESSAGE_MAP()

const UINT ID_CHILD = 300;

// Handles the same two notifications as the child classes, but by control id. Its result of 9
// shows that the parent answered.
class CParentWnd : public CWnd
{
public:
    afx_msg void OnChildClicked() { g_reflect.push_back("parent:clicked"); }
    afx_msg void OnChildNotify(NMHDR*, LRESULT* pResult)
    {
        g_reflect.push_back("parent:notify");
        *pResult = 9;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(ID_CHILD, OnChildClicked)
    ON_NOTIFY(NM_CUSTOMDRAW, ID_CHILD, OnChildNotify)
END_MESSAGE_MAP()

std::string JoinedReflect()
{
    // The same joining as Joined, for the reflection log.
    std::string s;
    for (const std::string& c : g_reflect)
        s += (s.empty() ? "" : ", ") + c;
    return s;
}

// Runs one button through four kinds of ownership. The parent sends nothing to itself: the test
// sends it WM_COMMAND and WM_NOTIFY as a control would, and the framework has to offer them to the
// child object first.
TEST(ReflectionTest, ChildSeesItsNotificationBeforeTheParent)
{
    // This test has no application object or AfxWinInit call, so the window class used below has
    // to be registered directly.
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));

    enum Kind
    {
        Foreign,
        Plain,
        ExHandled,
        ExDeclined
    };
    struct Case
    {
        const char* name;
        Kind kind;
        const char* clicked;
        const char* notified;
        // Tells who wrote the result last: 9 is the parent, 5 the plain child handler, and 0 means
        // that nobody set one.
        LRESULT notifyResult;
    } cases[] = {
        {"window no CWnd owns", Foreign, "parent:clicked", "parent:notify", 9},
        {"reflected handler", Plain, "child:clicked", "child:notify", 5},
        {"EX handler that handles", ExHandled, "child:clicked-ex", "child:notify-ex", 0},
        {"EX handler that declines", ExDeclined, "child:clicked-ex, parent:clicked", "child:notify-ex, parent:notify", 9},
    };
    for (const Case& c : cases)
    {
        HWND hChild = ::CreateWindowExA(0, "BUTTON", "c", WS_CHILD | BS_PUSHBUTTON, 0, 0, 20, 20, parent.m_hWnd,
                                        reinterpret_cast<HMENU>((UINT_PTR)ID_CHILD), nullptr, nullptr);
        ASSERT_NE(hChild, nullptr);
        // Both objects are declared before the child window is attached and live until after it is
        // destroyed at the end of the loop body. A foreign window leaves both unused.
        CReflectingButton plain;
        CReflectingExButton ex;
        if (c.kind == Plain)
            ASSERT_TRUE(plain.SubclassWindow(hChild));
        else if (c.kind != Foreign)
        {
            // The flag follows from the kind, so ExDeclined subclasses with the same class but
            // returns FALSE.
            ex.m_bHandled = c.kind == ExHandled;
            ASSERT_TRUE(ex.SubclassWindow(hChild));
        }

        g_reflect.clear();
        ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_CHILD, BN_CLICKED), reinterpret_cast<LPARAM>(hChild));
        EXPECT_EQ(JoinedReflect(), c.clicked) << c.name << ": WM_COMMAND";

        g_reflect.clear();
        // Built by hand, so that no real custom drawing is needed to get the notification.
        NMHDR nm = {hChild, ID_CHILD, (UINT)NM_CUSTOMDRAW};
        LRESULT lResult = ::SendMessageA(parent.m_hWnd, WM_NOTIFY, ID_CHILD, reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(JoinedReflect(), c.notified) << c.name << ": WM_NOTIFY";
        EXPECT_EQ(lResult, c.notifyResult) << c.name << ": WM_NOTIFY result";

        ::DestroyWindow(hChild);
    }
    parent.DestroyWindow();
}

// Range handlers serve many controls and depend on the id argument. The notify handler logs it
// beside the id in the header, so the trace would show if the two differed.
class CRangeParent : public CWnd
{
public:
    afx_msg void OnClickedRange(UINT nID) { g_reflect.push_back("clicked " + std::to_string(nID)); }
    afx_msg void OnNotifyRange(UINT nID, NMHDR* pNMHDR, LRESULT*)
    {
        g_reflect.push_back("notify " + std::to_string(nID) + " from " + std::to_string(pNMHDR->idFrom));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRangeParent, CWnd)
    ON_CONTROL_RANGE(BN_CLICKED, 400, 410, OnClickedRange)
    ON_NOTIFY_RANGE(NM_CLICK, 400, 410, OnNotifyRange)
END_MESSAGE_MAP()

TEST(ReflectionTest, RangeEntriesPassTheControlId)
{
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    CRangeParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    // Both ends of the range 400 to 410 are included; 399 and 411 lie just outside and must leave
    // the log empty.
    struct Case
    {
        UINT nID;
        const char* expected;
    } cases[] = {
        {399, ""},
        {400, "clicked 400, notify 400 from 400"},
        {410, "clicked 410, notify 410 from 410"},
        {411, ""},
    };
    for (const Case& c : cases)
    {
        HWND hChild = ::CreateWindowExA(0, "BUTTON", "c", WS_CHILD, 0, 0, 20, 20, parent.m_hWnd,
                                        reinterpret_cast<HMENU>((UINT_PTR)c.nID), nullptr, nullptr);
        ASSERT_NE(hChild, nullptr);
        // Cleared once for two messages, so the expected text holds the click and the notification
        // in sending order.
        g_reflect.clear();
        ::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(c.nID, BN_CLICKED), reinterpret_cast<LPARAM>(hChild));
        NMHDR nm = {hChild, c.nID, (UINT)NM_CLICK};
        ::SendMessageA(parent.m_hWnd, WM_NOTIFY, c.nID, reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(JoinedReflect(), c.expected) << "control " << c.nID;
        ::DestroyWindow(hChild);
    }
    parent.DestroyWindow();
}

// ---- Idle update ---------------------------------------------------------

class CIdleCounter : public CWnd
{
public:
    // Counts messages, so that a window updated twice in one idle pass fails the test just like
    // one that was missed.
    int m_nUpdates = 0;
    WPARAM m_lastWParam = 0;
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        m_nUpdates++;
        m_lastWParam = wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleCounter, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class CCountingFrame : public CFrameWnd
{
public:
    // Points to a counter in the test, because the frame object is gone after its window is
    // destroyed. It must be set before the first idle update: the handler uses it unchecked.
    int* m_pCount = nullptr;
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
    {
        ++*m_pCount;
        // The base class still does the frame's own update work; counting alone would replace it.
        return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingFrame, CFrameWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

TEST_F(RoutingTest, IdleUpdateReachesEveryFrameAndItsDescendants)
{
    // The fixture creates the frame hidden, and hidden frames are passed over by the idle update.
    // SW_SHOWNA shows it without activating it.
    m_pFrame->ShowWindow(SW_SHOWNA);
    CIdleCounter child, grandchild;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 50, 50), m_pFrame, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "grandchild", WS_VISIBLE, CRect(0, 0, 10, 10), &child, 2));
    // A window nobody owns gets nothing: the update goes to our objects only.
    HWND hForeign = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, m_pFrame->m_hWnd, nullptr, nullptr, nullptr);

    int nMainUpdates = 0, nFloatUpdates = 0, nHiddenUpdates = 0;
    // Two frames that differ in WS_VISIBLE. Neither is the main window, so the pass has to find
    // them among the thread's frames.
    CCountingFrame* pFloating = new CCountingFrame;
    pFloating->m_pCount = &nFloatUpdates;
    ASSERT_TRUE(pFloating->Create(nullptr, "floating", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), m_pFrame));
    CCountingFrame* pHidden = new CCountingFrame;
    pHidden->m_pCount = &nHiddenUpdates;
    ASSERT_TRUE(pHidden->Create(nullptr, "hidden", WS_POPUP, CRect(0, 0, 50, 50), m_pFrame));
    (void)nMainUpdates;

    EXPECT_TRUE(m_app.OnIdle(0)) << "first idle call must ask for more";
    EXPECT_EQ(child.m_nUpdates, 1) << "child of the main frame not updated";
    EXPECT_EQ(grandchild.m_nUpdates, 1) << "grandchild of the main frame not updated";
    // The parameter asks the receiver to disable commands that have no handler.
    EXPECT_EQ(child.m_lastWParam, (WPARAM)TRUE) << "idle update must pass wParam TRUE";
    EXPECT_EQ(nFloatUpdates, 1) << "another visible frame of the thread not updated";
    EXPECT_EQ(nHiddenUpdates, 0) << "a hidden frame was updated";

    ::DestroyWindow(hForeign);
    // No delete follows for either frame: destroying the window also deletes the object.
    pFloating->DestroyWindow();
    pHidden->DestroyWindow();
    // The two objects are locals and end before TearDown destroys the main frame, so their windows
    // must go here, the inner one first.
    grandchild.DestroyWindow();
    child.DestroyWindow();
}

// Records, for each idle call, whether a message was waiting; each call
// queues a burst of messages that must all be handled before the next one.
class CIdleProbeApp : public CWinApp
{
public:
    CIdleProbeApp() : CWinApp("OrvaneRoutingIdleTest") {}
    int m_nIdleCalls = 0;
    int m_nIdleWithMessages = 0;
    // Counts 5 down to 0 while bursts are posted. At 0 the next idle call posts the quit message
    // and sets -1, so it is posted once.
    int m_nBurstsLeft = 5;
    BOOL OnIdle(LONG lCount) override
    {
        MSG msg;
        m_nIdleCalls++;
        // Looks without removing, so a waiting message is counted as a fault and yet still gets
        // handled.
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            m_nIdleWithMessages++;
        if (m_nBurstsLeft > 0)
        {
            m_nBurstsLeft--;
            // Posted to the main window, which therefore has to be set before the loop starts.
            for (int i = 0; i < 3; i++)
                m_pMainWnd->PostMessage(WM_APP + 7);
        }
        else if (m_nBurstsLeft == 0)
        {
            m_nBurstsLeft = -1;
            ::PostQuitMessage(3);
        }
        CWinApp::OnIdle(lCount);
        return TRUE;  // would go on forever if messages did not stop it
    }
};

// Handles the burst messages. The number WM_APP + 7 has to match the one posted by OnIdle.
class CBusyWnd : public CWnd
{
public:
    int m_nHandled = 0;
    afx_msg LRESULT OnStep(WPARAM, LPARAM)
    {
        m_nHandled++;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBusyWnd, CWnd)
    ON_MESSAGE(WM_APP + 7, OnStep)
END_MESSAGE_MAP()

TEST(IdleTest, IdleProcessingNeverRunsWhileMessagesWait)
{
    CIdleProbeApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CBusyWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "busy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &wnd;
    // The qualified call runs the thread's own message loop, whatever the application class
    // overrides.
    int nExit = app.CWinThread::Run();
    EXPECT_EQ(nExit, 3) << "Run did not return the quit code through ExitInstance";
    // Five bursts of three messages make 15.
    EXPECT_EQ(wnd.m_nHandled, 15) << "queued messages were lost";
    // Five calls post bursts and the sixth posts the quit. More calls would mean that idle work
    // was repeated because OnIdle returned TRUE, before the new messages were handled.
    EXPECT_EQ(app.m_nIdleCalls, 6) << "idle processing did not run once per empty queue";
    EXPECT_EQ(app.m_nIdleWithMessages, 0) << "idle processing ran while messages were waiting";
    // Detached before the window is destroyed, so that it no longer ends as the application's main
    // window.
    app.m_pMainWnd = nullptr;
    wnd.DestroyWindow();
}

// ---- PreTranslateMessage -------------------------------------------------

std::vector<std::string> g_pretranslate;

// Logs its name before it decides, so a window that eats the message is still the last name in the
// trace. With m_bEat FALSE the base class decides.
class CPreWnd : public CWnd
{
public:
    const char* m_name = "";
    BOOL m_bEat = FALSE;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        g_pretranslate.push_back(m_name);
        return m_bEat || CWnd::PreTranslateMessage(pMsg);
    }
};

// The walk goes from the target through its parents to the main window and stops at the first one
// that returns TRUE. A target outside the main tree gets its own turn, then the main window is
// still asked, hence "other, main".
TEST(PreTranslateTest, WalksFromTargetUpToMainWindow)
{
    CWinApp app("OrvanePreTranslateTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CPreWnd main, child, grandchild, other;
    main.m_name = "main";
    child.m_name = "child";
    grandchild.m_name = "grandchild";
    other.m_name = "other";
    ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(child.Create(nullptr, "child", 0, CRect(0, 0, 50, 50), &main, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "grandchild", 0, CRect(0, 0, 10, 10), &child, 2));
    ASSERT_TRUE(other.CreateEx(0, AFX_WND_CLASS, "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // A window in between that no CWnd owns is skipped, not a stop.
    HWND hForeign = ::CreateWindowExA(0, AFX_WND_CLASS, "", WS_CHILD, 0, 0, 5, 5, grandchild.m_hWnd, nullptr,
                                      nullptr, nullptr);
    app.m_pMainWnd = &main;

    struct Case
    {
        const char* name;
        HWND target;
        // The one window that stops the walk, or null if none does.
        CPreWnd* eater;
        const char* expected;
        BOOL bEaten;
    } cases[] = {
        {"grandchild", grandchild.m_hWnd, nullptr, "grandchild, child, main", FALSE},
        {"foreign window inside", hForeign, nullptr, "grandchild, child, main", FALSE},
        {"child eats", grandchild.m_hWnd, &child, "grandchild, child", TRUE},
        {"window outside the main tree", other.m_hWnd, nullptr, "other, main", FALSE},
    };
    for (const Case& c : cases)
    {
        // Sets the flag on all four windows each time, which also clears the eater of the previous
        // case. A null eater matches no window.
        for (CPreWnd* p : {&main, &child, &grandchild, &other})
            p->m_bEat = p == c.eater;
        g_pretranslate.clear();
        // Passed to the walk directly and never dispatched, so no window procedure sees this key.
        MSG msg = {c.target, WM_KEYDOWN, VK_SPACE, 0};
        BOOL bEaten = app.PreTranslateMessage(&msg);
        std::string order;
        for (const std::string& s : g_pretranslate)
            order += (order.empty() ? "" : ", ") + s;
        EXPECT_EQ(order, c.expected) << c.name;
        EXPECT_EQ(bEaten, c.bEaten) << c.name;
        // Modal loops use the same walk.
        g_pretranslate.clear();
        EXPECT_EQ(AfxPreTranslateMessage(&msg), c.bEaten) << c.name << " (modal loop helper)";
    }
    app.m_pMainWnd = nullptr;
    ::DestroyWindow(hForeign);
    // The child and grandchild go with the main window; this popup has no owner and needs its own
    // call.
    other.DestroyWindow();
    main.DestroyWindow();
    MSG msg;
    // Removes what is left without dispatching, so that the next test starts with an empty queue.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

// A window running its own modal loop: keys are pre-translated on the way,
// and a posted request ends the loop with its result.
class CModalWnd : public CWnd
{
public:
    std::vector<UINT> m_preTranslated;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The message that ends the loop is pre-translated too, so only keys are recorded to keep
        // the expected list to 'A' and 'B'.
        if (pMsg->message == WM_KEYDOWN)
            m_preTranslated.push_back((UINT)pMsg->wParam);
        return CWnd::PreTranslateMessage(pMsg);
    }
    afx_msg LRESULT OnFinish(WPARAM wParam, LPARAM)
    {
        // The loop ends after this handler returns; the value becomes the result of RunModalLoop,
        // here 17.
        EndModalLoop((int)wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalWnd, CWnd)
    ON_MESSAGE(WM_APP + 9, OnFinish)
END_MESSAGE_MAP()

TEST(ModalLoopTest, PreTranslatesItsMessagesAndEndsWithTheResult)
{
    CWinApp app("OrvaneModalLoopTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    app.m_pMainWnd = &main;
    CModalWnd modal;
    ASSERT_TRUE(modal.CreateEx(0, AFX_WND_CLASS, "modal", WS_POPUP, 0, 0, 50, 50, main.m_hWnd, nullptr));
    // All four messages are queued before the loop starts and are taken in this order. Without the
    // finishing message the loop would never return.
    modal.PostMessage(WM_KEYDOWN, 'A', 1);
    modal.PostMessage(WM_KEYDOWN, 'B', 1);
    modal.PostMessage(WM_APP + 9, 17);
    modal.PostMessage(WM_KEYDOWN, 'C', 1);  // after the end: left for the outer loop
    // The flag keeps the loop from sending WM_ENTERIDLE to the owner when the queue runs empty.
    int nResult = modal.RunModalLoop(MLF_NOIDLEMSG);
    EXPECT_EQ(nResult, 17) << "the loop did not return the result given to EndModalLoop";
    EXPECT_EQ(modal.m_preTranslated, (std::vector<UINT>{'A', 'B'})) << "keys in the modal loop were not pre-translated";
    EXPECT_FALSE(modal.ContinueModal());
    MSG msg;
    // The key 'C' was posted after the finishing message. Finding it shows that the loop checked
    // for its end before it took another message.
    EXPECT_TRUE(::PeekMessageA(&msg, modal.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "the loop ran past its end";
    app.m_pMainWnd = nullptr;
    modal.DestroyWindow();
    main.DestroyWindow();
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

// ---- Handle maps ---------------------------------------------------------

class CDeleteTracker : public CFrameWnd
{
public:
    // Must be set right after construction, since the destructor writes through it unchecked, even
    // when creation fails. The flag has to outlive the frame.
    bool* m_pDeleted = nullptr;
    ~CDeleteTracker() override { *m_pDeleted = true; }
};

TEST(HandleMapTest, PermanentAndTemporaryObjects)
{
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    // Created through the Windows API, so no CWnd object is attached to it.
    HWND hForeign = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hForeign, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr) << "a foreign window has no permanent object";
    // A temporary object wraps the handle without owning the window. It may not be used after
    // AfxDeleteTempMaps below.
    CWnd* pTemp = CWnd::FromHandle(hForeign);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, hForeign);
    EXPECT_EQ(CWnd::FromHandle(hForeign), pTemp) << "a second lookup made a second temporary object";
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    // Code written for this framework asks null objects for their handles.
    CWnd* pNoWnd = nullptr;
    CMenu* pNoMenu = nullptr;
    EXPECT_EQ(pNoWnd->GetSafeHwnd(), nullptr);
    EXPECT_EQ(pNoMenu->GetSafeHmenu(), nullptr);
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsWindow(hForeign)) << "deleting a temporary object destroyed its window";

    CWnd own;
    ASSERT_TRUE(own.CreateEx(0, AFX_WND_CLASS, "own", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    // Saved because the object's own handle is null after DestroyWindow, and the map still has to
    // be asked about the old one.
    HWND hOwn = own.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(hOwn), &own);
    EXPECT_EQ(CWnd::FromHandle(hOwn), &own) << "FromHandle must prefer the permanent object";
    own.DestroyWindow();
    EXPECT_EQ(own.m_hWnd, nullptr) << "a destroyed window's object keeps its handle";
    EXPECT_EQ(CWnd::FromHandlePermanent(hOwn), nullptr) << "a dead window still maps to its object";

    bool bDeleted = false;
    CDeleteTracker* pFrame = new CDeleteTracker;
    pFrame->m_pDeleted = &bDeleted;
    ASSERT_TRUE(pFrame->Create(nullptr, "self-deleting", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50)));
    // Saved for the same kind of check, but here pFrame itself is invalid after the next line, so
    // the handle cannot be read from it later.
    HWND hFrame = pFrame->m_hWnd;
    ::DestroyWindow(hFrame);
    EXPECT_TRUE(bDeleted) << "a frame did not delete itself after its window ended";
    EXPECT_EQ(CWnd::FromHandlePermanent(hFrame), nullptr);
    ::DestroyWindow(hForeign);
}

class CRefusingWnd : public CWnd
{
public:
    // Returning -1 from WM_CREATE makes Windows destroy the new window and report a failed
    // creation. By then the object has already been attached to the handle, which is the state
    // that must be undone.
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRefusingWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CRefusingFrame : public CDeleteTracker
{
public:
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

// CDeleteTracker has no message map of its own, so the chain continues with the one it inherits
// from CFrameWnd.
BEGIN_MESSAGE_MAP(CRefusingFrame, CDeleteTracker)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(HandleMapTest, FailedCreationLeavesNoHandleBehind)
{
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    // An unknown class fails before any window exists, so no message ever reaches the object and
    // cleanup cannot rely on one.
    CWnd noClass;
    EXPECT_FALSE(noClass.CreateEx(0, "no such window class", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    EXPECT_EQ(noClass.m_hWnd, nullptr) << "a window that never existed left a handle";

    CRefusingWnd refusing;
    EXPECT_FALSE(refusing.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    EXPECT_EQ(refusing.m_hWnd, nullptr) << "a window that failed WM_CREATE left a handle";

    // A frame that fails to create has deleted itself, like any ended frame.
    bool bDeleted = false;
    CRefusingFrame* pFrame = new CRefusingFrame;
    pFrame->m_pDeleted = &bDeleted;
    // pFrame must not be used or deleted after this call fails; the flag in the test is the way to
    // learn that the object is gone.
    EXPECT_FALSE(pFrame->Create(nullptr, "refusing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50)));
    EXPECT_TRUE(bDeleted) << "a frame whose creation failed was leaked";
}

// Parent and owner are separate relations. A child without an explicit owner reports its parent as
// owner, and SetOwner changes that answer without moving the window.
TEST(FamilyTest, OwnerParentAndFramesOfAChild)
{
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "family", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
    CWnd child, grandchild, other;
    ASSERT_TRUE(child.Create(nullptr, "", 0, CRect(0, 0, 50, 50), pFrame, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "", 0, CRect(0, 0, 10, 10), &child, 2));
    // For a popup the window passed here becomes its owner, not its parent. That is why its
    // top-level parent is the frame.
    ASSERT_TRUE(other.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP, 0, 0, 5, 5, pFrame->m_hWnd, nullptr));

    EXPECT_EQ(grandchild.GetParent(), &child);
    EXPECT_EQ(grandchild.GetOwner(), &child) << "without an owner the parent is the owner";
    grandchild.SetOwner(&other);
    EXPECT_EQ(grandchild.GetOwner(), &other) << "SetOwner was ignored";
    EXPECT_EQ(grandchild.GetParent(), &child) << "SetOwner changed the parent";
    EXPECT_EQ(grandchild.GetParentFrame(), pFrame);
    EXPECT_EQ(grandchild.GetTopLevelFrame(), pFrame);
    EXPECT_EQ(grandchild.GetTopLevelParent(), pFrame);
    EXPECT_EQ(other.GetTopLevelParent(), pFrame) << "a popup's top level is its owner's";
    // The search for a parent frame starts above the window, so a top-level frame has none, while
    // GetTopLevelFrame may return the frame itself.
    EXPECT_EQ(pFrame->GetParentFrame(), nullptr);
    EXPECT_EQ(pFrame->GetTopLevelFrame(), pFrame);
    // Id 2 belongs to the grandchild, so the search has to go deeper than the frame's direct
    // children.
    EXPECT_EQ(pFrame->GetDescendantWindow(2), &grandchild);

    other.DestroyWindow();
    pFrame->DestroyWindow();  // children go with it; the frame deletes itself
    // The objects are locals that outlive their windows, so their handles must have been cleared
    // when the frame took the windows down.
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_EQ(grandchild.m_hWnd, nullptr);
}

// ---- Owner-drawn menus ----------------------------------------------------

class COwnerDrawMenu : public CMenu
{
public:
    UINT m_nDrawn = 0;
    UINT m_nMeasured = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { m_nDrawn = lpDIS->itemID; }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        // The size is written into the sender's structure, which is how the width of 77 gets back
        // to the test.
        m_nMeasured = lpMIS->itemID;
        lpMIS->itemWidth = 77;
        lpMIS->itemHeight = 20;
    }
};

TEST(OwnerDrawMenuTest, DrawAndMeasureReachThePermanentMenu)
{
    ASSERT_TRUE(AfxRegisterFrameworkClasses());
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "menus", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    COwnerDrawMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_OWNERDRAW, 501, nullptr);
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "&Items");
    // The menu has to be attached to the window, because the measure message is resolved through
    // the window's own menu.
    ASSERT_TRUE(wnd.SetMenu(&bar));

    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = 501;
    // For menus hwndItem holds the menu handle instead of a window, so the drawing menu can be
    // found directly from it.
    dis.hwndItem = reinterpret_cast<HWND>(popup.m_hMenu);
    ::SendMessageA(wnd.m_hWnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(popup.m_nDrawn, 501u) << "WM_DRAWITEM for a menu item did not reach its CMenu";

    // This structure has no field for the menu. The framework must find item 501 by searching the
    // menu bar and its popups.
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemID = 501;
    ::SendMessageA(wnd.m_hWnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(popup.m_nMeasured, 501u) << "WM_MEASUREITEM for a menu-bar item did not reach its CMenu";
    EXPECT_EQ(mis.itemWidth, 77u);

    ::SetMenu(wnd.m_hWnd, nullptr);
    bar.RemoveMenu(0, MF_BYPOSITION);  // the popup is destroyed by its own object
    // The window has no menu any more at this point. Otherwise Windows would destroy the assigned
    // menu with the window, although it belongs to bar.
    wnd.DestroyWindow();
}

} // namespace
