// Message maps: window messages reach the handler of the documented
// signature with their arguments decoded, derived maps chain to their base,
// and unmapped messages get the default window procedure.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

#include <stdio.h>
#include <string>

namespace {

// The id stays 0 until SetUp has registered the message name. Windows hands out registered ids at
// run time, so the message map names this variable instead of a constant, and SetUp has to fill it
// before a window is tested.
static UINT s_nRegisteredMsg = 0;

// Records each handler call as "Handler(args)".
class CRecordingWnd : public CWnd
{
public:
    std::string m_log;

    // Formats one call and replaces m_log with it, so the log holds the last handler call and not
    // a history. A test that compares m_log sees whichever message was handled last. vsnprintf
    // cuts the text at 159 characters plus the terminating null.
    void Log(const char* format, ...)
    {
        char buf[160];
        va_list args;
        va_start(args, format);
        vsnprintf(buf, sizeof(buf), format, args);
        va_end(args);
        m_log = buf;
    }

    afx_msg void OnSize(UINT nType, int cx, int cy) { Log("OnSize(%u,%d,%d)", nType, cx, cy); }
    afx_msg void OnMove(int x, int y) { Log("OnMove(%d,%d)", x, y); }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) { Log("OnLButtonDown(%u,%d,%d)", nFlags, point.x, point.y); }
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point) { Log("OnRButtonUp(%u,%d,%d)", nFlags, point.x, point.y); }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Log("OnKeyDown(%u,%u,%u)", nChar, nRepCnt, nFlags); }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Log("OnChar(%u,%u,%u)", nChar, nRepCnt, nFlags); }
    // Also checks that GetCurrentMessage is the message being handled.
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        Log("OnTimer(%u,%s)", (unsigned)nIDEvent, GetCurrentMessage()->message == WM_TIMER ? "current" : "stale");
    }
    // The delta arrives in the high word of wParam. Taking it as a short keeps a downward turn
    // negative: 0xFF88 is logged as -120 and not as 65416.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        Log("OnMouseWheel(%u,%d,%d,%d)", nFlags, zDelta, pt.x, pt.y);
        return TRUE;
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        Log("OnContextMenu(%s,%d,%d)", pWnd == this ? "self" : "other", pos.x, pos.y);
    }
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        Log("OnNcHitTest(%d,%d)", point.x, point.y);
        // A WS_POPUP window has no caption, so this value shows that the answer came from the
        // handler and not from the default window procedure.
        return HTCAPTION;
    }
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
    {
        Log("OnActivate(%u,%s,%d)", nState, pWndOther == nullptr ? "null" : "wnd", bMinimized);
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { Log("OnShowWindow(%d,%u)", bShow, nStatus); }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar)
    {
        Log("OnHScroll(%u,%u,%s)", nSBCode, nPos, pBar == nullptr ? "null" : "bar");
    }
    afx_msg LRESULT OnAppMessage(WPARAM wParam, LPARAM lParam)
    {
        Log("OnAppMessage(%u,%d)", (unsigned)wParam, (int)lParam);
        // This 42 and the 7 of OnRegistered differ from each other and from 0, so a test can tell
        // a lost result from one taken from the wrong handler.
        return 42;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam)
    {
        Log("OnRegistered(%u,%d)", (unsigned)wParam, (int)lParam);
        return 7;
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        Log("OnEraseBkgnd(%s)", pDC != nullptr && pDC->m_hDC != nullptr ? "dc" : "null");
        return TRUE;
    }
    afx_msg void OnSetFocus(CWnd* pOldWnd) { Log("OnSetFocus(%s)", pOldWnd == nullptr ? "null" : "wnd"); }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
    {
        // Written through the pointer and not only logged: the sender finds 123 in its own
        // structure only if the handler was given that structure and not a copy.
        lpMMI->ptMinTrackSize.x = 123;
        Log("OnGetMinMaxInfo");
    }
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hMenu)
    {
        Log("OnMenuSelect(%u,0x%x,%s)", nItemID, nFlags, hMenu == nullptr ? "null" : "menu");
    }

    DECLARE_MESSAGE_MAP()
};

// The ON_WM_ entries carry no function name; each is tied to a handler of a fixed name and
// signature. ON_MESSAGE and ON_REGISTERED_MESSAGE name their handler and pass wParam and lParam on
// undecoded.
BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_TIMER()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
    ON_WM_NCHITTEST()
    ON_WM_ACTIVATE()
    ON_WM_SHOWWINDOW()
    ON_WM_HSCROLL()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_GETMINMAXINFO()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_APP + 1, OnAppMessage)
    ON_REGISTERED_MESSAGE(s_nRegisteredMsg, OnRegistered)
END_MESSAGE_MAP()

// Overrides one of the base's handlers and adds one of its own.
class CDerivedWnd : public CRecordingWnd
{
public:
    // Not declared virtual, so this only hides the base's OnSize. It is reached because the
    // derived map has its own WM_SIZE entry, which must be found before the base's entry.
    afx_msg void OnSize(UINT nType, int cx, int cy) { Log("Derived::OnSize(%u,%d,%d)", nType, cx, cy); }
    afx_msg void OnPaint()
    {
        // CPaintDC calls BeginPaint and EndPaint, which validate the update region. Without it
        // Windows would go on sending WM_PAINT for the same area.
        CPaintDC dc(this);
        Log("Derived::OnPaint");
    }
    DECLARE_MESSAGE_MAP()
};

// The second argument links the maps: a message without an entry here is looked up in
// CRecordingWnd's map next, which is how WM_TIMER still reaches OnTimer.
BEGIN_MESSAGE_MAP(CDerivedWnd, CRecordingWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable is static, so the first test registers the name and the later ones in the
        // same process reuse the id.
        if (s_nRegisteredMsg == 0)
            s_nRegisteredMsg = ::RegisterWindowMessageA("OrvaneTest MessageMap registered");
        ASSERT_TRUE(AfxRegisterFrameworkClasses());
    }

    template <class T>
    void CreatePopup(T& wnd)
    {
        // Creation already sends messages such as WM_SIZE and WM_MOVE through the map, so m_log
        // may be filled before a test sends anything.
        ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "map test", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr));
    }
};

struct DecodeCase
{
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* expected;
};

TEST_F(MessageMapTest, WindowMessagesReachHandlersWithDecodedArguments)
{
    CRecordingWnd wnd;
    CreatePopup(wnd);
    const UINT regMsg = s_nRegisteredMsg;
    // Coordinates are 16-bit words that must be sign-extended: (WORD)-20 is 0xFFEC and has to come
    // out as -20, not 65516. The key case splits lParam instead into an unsigned repeat count 3
    // and flags 0x4001, which print as 16385. MK_LBUTTON | MK_SHIFT is 1 | 4, hence the 5.
    const DecodeCase cases[] = {
        {"size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "OnSize(2,640,480)"},
        {"move to negative coordinates", WM_MOVE, 0, MAKELPARAM((WORD)-20, (WORD)-5), "OnMove(-20,-5)"},
        {"button with negative point", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM((WORD)-3, 17),
         "OnLButtonDown(5,-3,17)"},
        {"right button up", WM_RBUTTONUP, 0, MAKELPARAM(8, 9), "OnRButtonUp(0,8,9)"},
        {"key repeat and flags", WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x4001), "OnKeyDown(116,3,16385)"},
        {"character", WM_CHAR, 'x', MAKELPARAM(1, 0x2d), "OnChar(120,1,45)"},
        {"timer", WM_TIMER, 77, 0, "OnTimer(77,current)"},
        {"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-120), MAKELPARAM(300, (WORD)-2),
         "OnMouseWheel(8,-120,300,-2)"},
        {"context menu from keyboard", WM_CONTEXTMENU, 0, MAKELPARAM((WORD)-1, (WORD)-1),
         "OnContextMenu(other,-1,-1)"},
        {"hit test", WM_NCHITTEST, 0, MAKELPARAM(50, 60), "OnNcHitTest(50,60)"},
        {"activate minimized", WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "OnActivate(2,null,1)"},
        {"show window", WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "OnShowWindow(1,3)"},
        {"scroll without a bar", WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), 0, "OnHScroll(5,250,null)"},
        {"menu closed", WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0, "OnMenuSelect(0,0xffff,null)"},
        {"user message", WM_APP + 1, 5, -9, "OnAppMessage(5,-9)"},
        {"registered message", regMsg, 6, 11, "OnRegistered(6,11)"},
    };
    for (const DecodeCase& c : cases)
    {
        // Cleared each time, so a message that reaches no handler leaves an empty string instead
        // of the previous case's text.
        wnd.m_log.clear();
        ::SendMessageA(wnd.m_hWnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(wnd.m_log, c.expected) << c.name;
    }
    wnd.DestroyWindow();
}

TEST_F(MessageMapTest, HandlerResultsBecomeTheMessageResult)
{
    CRecordingWnd wnd;
    CreatePopup(wnd);
    EXPECT_EQ(::SendMessageA(wnd.m_hWnd, WM_APP + 1, 0, 0), 42) << "ON_MESSAGE result lost";
    EXPECT_EQ(::SendMessageA(wnd.m_hWnd, s_nRegisteredMsg, 0, 0), 7) << "registered message result lost";
    EXPECT_EQ(::SendMessageA(wnd.m_hWnd, WM_NCHITTEST, 0, 0), HTCAPTION) << "OnNcHitTest result lost";
    // Zeroed first, so the 123 read below can only have been written while the message was
    // handled.
    MINMAXINFO mmi = {};
    ::SendMessageA(wnd.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 123) << "OnGetMinMaxInfo did not get the caller's structure";
    HDC hdc = ::GetDC(wnd.m_hWnd);
    EXPECT_EQ(::SendMessageA(wnd.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0), TRUE);
    EXPECT_EQ(wnd.m_log, "OnEraseBkgnd(dc)") << "OnEraseBkgnd did not get a DC wrapper";
    ::ReleaseDC(wnd.m_hWnd, hdc);
    wnd.DestroyWindow();
}

// The three cases cover an entry replaced by the derived map, a standard entry found only in the
// base, and an ON_MESSAGE entry found only in the base.
TEST_F(MessageMapTest, DerivedMapOverridesBaseEntriesAndInheritsTheRest)
{
    CDerivedWnd wnd;
    CreatePopup(wnd);
    struct Case
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
    } cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(3, 4), "Derived::OnSize(0,3,4)"},
        {WM_TIMER, 9, 0, "OnTimer(9,current)"},
        {WM_APP + 1, 1, 2, "OnAppMessage(1,2)"},
    };
    for (const Case& c : cases)
    {
        wnd.m_log.clear();
        ::SendMessageA(wnd.m_hWnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(wnd.m_log, c.expected) << "message 0x" << std::hex << c.message;
    }
    wnd.DestroyWindow();
}

TEST_F(MessageMapTest, UnmappedMessagesGetTheDefaultWindowProcedure)
{
    CRecordingWnd wnd;
    CreatePopup(wnd);
    // Drops what the creation messages logged; otherwise the check for an empty log at the end
    // would fail for calls made before WM_SETTEXT.
    wnd.m_log.clear();
    ::SendMessageA(wnd.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed"));
    char text[32] = "";
    ::SendMessageA(wnd.m_hWnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "changed") << "WM_SETTEXT/WM_GETTEXT did not reach DefWindowProc";
    EXPECT_TRUE(wnd.m_log.empty()) << "an unmapped message reached " << wnd.m_log;
    wnd.DestroyWindow();
}

// A subclassed system control keeps its own behaviour for what we do not map.
TEST_F(MessageMapTest, SubclassedControlKeepsItsOwnProcedure)
{
    // Created directly through Windows, so no CWnd belongs to the handle until SubclassWindow
    // attaches one.
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "abc", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hEdit, nullptr);
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hEdit));
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &wnd);
    ::SendMessageA(hEdit, WM_CHAR, 'd', 1);
    // 'd' is 100, and lParam 1 splits into repeat count 1 in the low word and flags 0 in the high
    // word.
    EXPECT_EQ(wnd.m_log, "OnChar(100,1,0)");
    // The handler did not call the default: the edit still holds "abc".
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ((LPCSTR)text, "abc") << "mapped WM_CHAR was also passed to the edit control";
    ::SendMessageA(hEdit, EM_SETSEL, 3, 3);
    ::SendMessageA(hEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
    wnd.GetWindowText(text);
    // EM_SETSEL 3,3 puts the caret behind "abc" and EM_REPLACESEL inserts there. Neither message
    // is in the map, so "abcx" proves they went on to the edit's procedure.
    EXPECT_STREQ((LPCSTR)text, "abcx") << "edit control messages no longer reach the edit's own procedure";
    // Unsubclassing comes before DestroyWindow, so the edit control is destroyed with its own
    // procedure and no longer through wnd.
    EXPECT_EQ(wnd.UnsubclassWindow(), hEdit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    ::DestroyWindow(hEdit);
}

} // namespace
