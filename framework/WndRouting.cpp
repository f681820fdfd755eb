// Message dispatch through the maps, command routing, reflection of child
// notifications, pre-translation, the modal loop and tooltips.
#include "framework/Wnd.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"

// Handler types by signature, for the calls below.
typedef LRESULT (CCmdTarget::*PMSG_lwl)(WPARAM, LPARAM);
// A map stores each handler as a plain AFX_PMSG, and these types turn it back before the call. The
// type must match the handler's real parameter list and return type, since the compiler cannot
// check it after the cast.
typedef int (CCmdTarget::*PMSG_is)(LPCREATESTRUCT);
typedef BOOL (CCmdTarget::*PMSG_bs)(LPCREATESTRUCT);
typedef void (CCmdTarget::*PMSG_vwii)(UINT, int, int);
typedef void (CCmdTarget::*PMSG_vii)(int, int);
typedef BOOL (CCmdTarget::*PMSG_bD)(CDC*);
typedef void (CCmdTarget::*PMSG_vD)(CDC*);
typedef void (CCmdTarget::*PMSG_vt)(UINT_PTR);
typedef void (CCmdTarget::*PMSG_vwp)(UINT, CPoint);
typedef void (CCmdTarget::*PMSG_vwww)(UINT, UINT, UINT);
typedef BOOL (CCmdTarget::*PMSG_bWww)(CWnd*, UINT, UINT);
typedef LRESULT (CCmdTarget::*PMSG_lp)(CPoint);
typedef void (CCmdTarget::*PMSG_vbn)(BOOL, NCCALCSIZE_PARAMS*);
typedef void (CCmdTarget::*PMSG_vWp)(CWnd*, CPoint);
typedef void (CCmdTarget::*PMSG_vPOS)(WINDOWPOS*);
typedef void (CCmdTarget::*PMSG_vbw)(BOOL, UINT);
typedef void (CCmdTarget::*PMSG_vwWb)(UINT, CWnd*, BOOL);
typedef void (CCmdTarget::*PMSG_vW)(CWnd*);
typedef void (CCmdTarget::*PMSG_vws)(UINT, LPCSTR);
typedef int (CCmdTarget::*PMSG_iWww)(CWnd*, UINT, UINT);
typedef void (CCmdTarget::*PMSG_vMMI)(MINMAXINFO*);
typedef void (CCmdTarget::*PMSG_vOWNER)(int, LPDRAWITEMSTRUCT);
typedef void (CCmdTarget::*PMSG_vMEASURE)(int, LPMEASUREITEMSTRUCT);
typedef int (CCmdTarget::*PMSG_iCOMPARE)(int, LPCOMPAREITEMSTRUCT);
typedef void (CCmdTarget::*PMSG_vDELETE)(int, LPDELETEITEMSTRUCT);
typedef void (CCmdTarget::*PMSG_vwwX)(UINT, UINT, CScrollBar*);
typedef BOOL (CCmdTarget::*PMSG_bwsp)(UINT, short, CPoint);
typedef void (CCmdTarget::*PMSG_vMwb)(CMenu*, UINT, BOOL);
typedef void (CCmdTarget::*PMSG_vwwh)(UINT, UINT, HMENU);
typedef void (CCmdTarget::*PMSG_vwl)(UINT, LPARAM);
typedef BOOL (CCmdTarget::*PMSG_bb)(BOOL);
typedef void (CCmdTarget::*PMSG_vb)(BOOL);
typedef void (CCmdTarget::*PMSG_vbh)(BOOL, DWORD);
typedef void (CCmdTarget::*PMSG_vwR)(UINT, LPRECT);
typedef LRESULT (CCmdTarget::*PMSG_lwwM)(UINT, UINT, CMenu*);
typedef void (CCmdTarget::*PMSG_viSS)(int, LPSTYLESTRUCT);
typedef UINT (CCmdTarget::*PMSG_wv)();
// This form serves the parent, which is told the control as well as the device context. PMSG_hDw
// below is the reflected form, without the window, because the control itself is the receiver.
typedef HBRUSH (CCmdTarget::*PMSG_hDWw)(CDC*, CWnd*, UINT);
typedef BOOL (CCmdTarget::*PMSG_bWCDS)(CWnd*, COPYDATASTRUCT*);
typedef void (CCmdTarget::*PMSG_vwe)(UINT, LPARAM);
typedef BOOL (CCmdTarget::*PMSG_bv)();
typedef void (CCmdTarget::*PMSG_vWh)(UINT, CWnd*);
typedef HBRUSH (CCmdTarget::*PMSG_hDw)(CDC*, UINT);
// Reflected forms of the draw and measure handlers: the control ID argument is dropped, since the
// message is already at the control.
typedef void (CCmdTarget::*PMSG_vDRAW)(LPDRAWITEMSTRUCT);
typedef void (CCmdTarget::*PMSG_vMEAS)(LPMEASUREITEMSTRUCT);
typedef void (CCmdTarget::*PMSG_vww)(UINT, UINT);

// Casting a member function pointer to another type and back is well defined, but calling it
// through the wrong type is not. The signature in the map entry is what selects T, so the two have
// to agree.
template <class T>
static T As(AFX_PMSG pfn)
{
    return reinterpret_cast<T>(pfn);
}

static CPoint PointFromLParam(LPARAM lParam)
{
    // The casts to short keep the sign. Positions are negative left of or above the client area
    // while the mouse is captured: a low word of 0xFFF6 is -10 here, but would be 65526 without
    // the cast.
    return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
}

// Finds the handler for a message and calls it with wParam and lParam unpacked into its
// parameters. TRUE means that a handler took the message, even if its result is 0; FALSE leaves
// the message to the caller. pResult may be null and is written only when TRUE is returned.
// Commands and notifications leave early, since they are routed by ID and code and not looked up
// here by message number.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Handlers without a return value leave this at 0, except in the cases below that set TRUE
    // themselves.
    LRESULT lResult = 0;

    if (message == WM_COMMAND)
    {
        if (OnCommand(wParam, lParam))
        {
            if (pResult != nullptr)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY)
    {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // OnNotify reads the header and asks the sending window for its ID, so both pointers are
        // checked here, before the call.
        if (pNMHDR != nullptr && pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult))
        {
            if (pResult != nullptr)
                *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }

    // All WM_CTLCOLORxxx go to the one WM_CTLCOLOR handler.
    UINT nLookup = message;
    UINT nCtlColor = 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    {
        // The handler gets the kind of control as a number counted from the first of these
        // messages. WM_CTLCOLORDLG is 0x136 and WM_CTLCOLORMSGBOX is 0x132, so a dialog gives 4,
        // which is CTLCOLOR_DLG.
        nLookup = WM_CTLCOLOR;
        nCtlColor = message - WM_CTLCOLORMSGBOX;
    }

    // The walk starts at the map of the object's own class and moves to the base maps, stopping at
    // the first match. That is how a derived entry hides a base entry for the same message.
    const AFX_MSGMAP_ENTRY* lpEntry = nullptr;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr && lpEntry == nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr)
    {
        // Numbers from 0xC000 up come from RegisterWindowMessage and are known only at run time,
        // so a table cannot hold them as constants. Such entries all carry 0xC000 as their message
        // and are told apart by the variable that nSig points to.
        if (nLookup < 0xC000)
            lpEntry = FindMessageEntry(pMap->lpEntries, nLookup, 0, 0);
        else
        {
            for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p)
            {
                if (p->nMessage == 0xC000 && *reinterpret_cast<const UINT*>(p->nSig) == nLookup)
                {
                    lpEntry = p;
                    break;
                }
            }
        }
    }
    if (lpEntry == nullptr)
        return FALSE;

    AFX_PMSG pfn = lpEntry->pfn;
    // In a registered message's entry nSig is the address of the variable with the number, not a
    // signature. The handler type is therefore fixed to the one that takes wParam and lParam as
    // they are.
    UINT_PTR nSig = lpEntry->nMessage == 0xC000 ? (UINT_PTR)AfxSig_lwl : lpEntry->nSig;
    switch (nSig)
    {
    case AfxSig_vv:
        (this->*pfn)();
        break;
    case AfxSig_bv_msg:
        lResult = (this->*As<PMSG_bv>(pfn))();
        break;
    case AfxSig_lwl:
        lResult = (this->*As<PMSG_lwl>(pfn))(wParam, lParam);
        break;
    case AfxSig_is:
        lResult = (this->*As<PMSG_is>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bs:
        lResult = (this->*As<PMSG_bs>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_vwii:
        (this->*As<PMSG_vwii>(pfn))((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_vii:
        (this->*As<PMSG_vii>(pfn))((short)LOWORD(lParam), (short)HIWORD(lParam));
        break;
    case AfxSig_bD:
        lResult = (this->*As<PMSG_bD>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_vD:
        (this->*As<PMSG_vD>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_vt:
        (this->*As<PMSG_vt>(pfn))((UINT_PTR)wParam);
        break;
    case AfxSig_vwp:
        (this->*As<PMSG_vwp>(pfn))((UINT)wParam, PointFromLParam(lParam));
        break;
    case AfxSig_vwww:
        (this->*As<PMSG_vwww>(pfn))((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_bWww:
        lResult = (this->*As<PMSG_bWww>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam),
                                              HIWORD(lParam));
        break;
    case AfxSig_lp:
        lResult = (this->*As<PMSG_lp>(pfn))(PointFromLParam(lParam));
        break;
    case AfxSig_vbn:
        (this->*As<PMSG_vbn>(pfn))((BOOL)wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_vWp:
        (this->*As<PMSG_vWp>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)), PointFromLParam(lParam));
        break;
    case AfxSig_vPOS:
        (this->*As<PMSG_vPOS>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_vbw:
        (this->*As<PMSG_vbw>(pfn))((BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_vwWb:
        (this->*As<PMSG_vwWb>(pfn))(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        break;
    // WM_CAPTURECHANGED passes the other window in lParam, while the focus messages pass it in
    // wParam. They share one handler type, so the message number decides which is read.
    case AfxSig_vW:
        (this->*As<PMSG_vW>(pfn))(FromHandle(reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam : wParam)));
        break;
    case AfxSig_vws:
        (this->*As<PMSG_vws>(pfn))((UINT)wParam, reinterpret_cast<LPCSTR>(lParam));
        break;
    case AfxSig_iWww:
        lResult = (this->*As<PMSG_iWww>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam),
                                              HIWORD(lParam));
        break;
    case AfxSig_vMMI:
        (this->*As<PMSG_vMMI>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    // The handler returns nothing, yet the message expects TRUE when it has been processed, so the
    // result is set here. The measure and delete cases do the same.
    case AfxSig_vOWNER:
        (this->*As<PMSG_vOWNER>(pfn))((int)wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_vMEASURE:
        (this->*As<PMSG_vMEASURE>(pfn))((int)wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_iCOMPARE:
        lResult = (this->*As<PMSG_iCOMPARE>(pfn))((int)wParam, reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_vDELETE:
        (this->*As<PMSG_vDELETE>(pfn))((int)wParam, reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    // lParam is the scroll bar control, or null when the bar belongs to the window itself.
    // OnHScroll and OnVScroll cast the pointer back to CWnd* to reach its handle.
    case AfxSig_vwwX:
        (this->*As<PMSG_vwwX>(pfn))(LOWORD(wParam), (short)HIWORD(wParam),
                                    reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_bwsp:
        lResult = (this->*As<PMSG_bwsp>(pfn))(LOWORD(wParam), (short)HIWORD(wParam), PointFromLParam(lParam));
        break;
    case AfxSig_vMwb:
        (this->*As<PMSG_vMwb>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),
                                    HIWORD(lParam));
        break;
    case AfxSig_vwwh:
        (this->*As<PMSG_vwwh>(pfn))(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_vwl:
        (this->*As<PMSG_vwl>(pfn))((UINT)wParam, lParam);
        break;
    case AfxSig_bb:
        lResult = (this->*As<PMSG_bb>(pfn))((BOOL)wParam);
        break;
    case AfxSig_vb:
        (this->*As<PMSG_vb>(pfn))((BOOL)wParam);
        break;
    case AfxSig_vbh:
        (this->*As<PMSG_vbh>(pfn))((BOOL)wParam, (DWORD)lParam);
        break;
    case AfxSig_vwR:
        (this->*As<PMSG_vwR>(pfn))((UINT)wParam, reinterpret_cast<LPRECT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_lwwM:
        lResult = (this->*As<PMSG_lwwM>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                              CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        break;
    case AfxSig_viSS:
        (this->*As<PMSG_viSS>(pfn))((int)wParam, reinterpret_cast<LPSTYLESTRUCT>(lParam));
        break;
    case AfxSig_wv:
        lResult = (this->*As<PMSG_wv>(pfn))();
        break;
    // nCtlColor was worked out before the lookup, because by this point the entry only says
    // WM_CTLCOLOR and no longer which of the messages arrived.
    case AfxSig_hDWw:
        lResult = reinterpret_cast<LRESULT>((this->*As<PMSG_hDWw>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)), nCtlColor));
        break;
    case AfxSig_bWCDS:
        lResult = (this->*As<PMSG_bWCDS>(pfn))(FromHandle(reinterpret_cast<HWND>(wParam)),
                                               reinterpret_cast<COPYDATASTRUCT*>(lParam));
        break;
    case AfxSig_vwe:
        (this->*As<PMSG_vwe>(pfn))((UINT)wParam, lParam);
        break;
    case AfxSig_vWh:
        (this->*As<PMSG_vWh>(pfn))((UINT)wParam, FromHandle(reinterpret_cast<HWND>(lParam)));
        break;
    case AfxSig_hDw:
    {
        // Reflected WM_CTLCOLOR: lParam is the AFX_CTLCOLOR the parent made.
        AFX_CTLCOLOR* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
        lResult = reinterpret_cast<LRESULT>(
            (this->*As<PMSG_hDw>(pfn))(CDC::FromHandle(pCtl->hDC), pCtl->nCtlType));
        break;
    }
    // This and the measure case below serve messages reflected to the control. The ID in wParam is
    // left out of the call.
    case AfxSig_vDRAW:
        (this->*As<PMSG_vDRAW>(pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_vMEAS:
        (this->*As<PMSG_vMEAS>(pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_vww:
        (this->*As<PMSG_vww>(pfn))(LOWORD(wParam), (short)HIWORD(wParam));
        break;
    default:
        // A command-kind signature under a window message: a table fault.
        TRACE("message 0x%04x: map entry has signature %u\n", message, (UINT)nSig);
        return FALSE;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

// ---- Commands and notifications ----------------------------------------

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // For a control this is its notification code. For a menu or an accelerator it only tells
    // those two apart, and it is replaced by CN_COMMAND below so that both reach the same map
    // entry.
    int nCode = HIWORD(wParam);

    if (hWndCtrl == nullptr)
    {
        // A menu, an accelerator or a plain send: the command runs only if
        // its update handler leaves it enabled now.
        if (nID == 0)
            return FALSE;
        // The same route that updates menu items is asked about this one command. The return value
        // of OnCmdMsg is ignored, and only m_bEnabled decides whether the command runs.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
        {
            TRACE("command %u is disabled; not executed\n", nID);
            // A disabled command is reported as handled, so it goes no further.
            return TRUE;
        }
        nCode = CN_COMMAND;
    }
    else
    {
        // Data exchange in progress: the control's change notifications are
        // the exchange's own doing.
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        // The control sees its own notification first. If it handles the message, the parent's map
        // and the rest of the command route are not tried.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
    }
    // The return value is what OnWndMsg hands on: FALSE here means that no target on the route
    // took the command.
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Offers a notification to the control that sent it and then to the command route. The caller must
// have checked that lParam and hwndFrom are not null, as OnWndMsg does.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The ID is asked from the sending window, and the one in wParam is not used.
    UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
    int nCode = (int)pNMHDR->code;

    // The same lockout as in OnCommand: while data exchange runs on this window, its controls'
    // notifications are swallowed and reported as handled.
    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;

    // The result pointer and the header travel together through the single extra argument of
    // OnCmdMsg. The structure lives on the stack, so a handler must not keep its address.
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // One int carries both the code, in the low word, and the message, in the high word, which
    // keeps notification codes apart from WM_COMMAND codes of equal value. NM_CLICK is -2 and
    // WM_NOTIFY is 0x4E, so the pair becomes 0x004EFFFE.
    return OnCmdMsg(nID, (int)MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

// Hands the message now being handled back to the child it concerns. Only a child with a permanent
// CWnd object can have handlers of its own; for other handles the answer is FALSE and the parent
// goes on itself.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == nullptr)
        return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    // The message comes from the thread state and not from the caller, so this works only while
    // m_lastSentMsg is still the message being handled. Its fields are passed on by value, so
    // later changes to the state do not reach the handler.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

// From here on this object is the control and no longer the parent that received the message.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks up a parent's message in the control's own map. The number is raised by WM_REFLECT_BASE,
// so that a control can tell a reflected WM_HSCROLL from one sent to itself. FALSE tells the
// parent to treat the message as its own. The calls are qualified with CWnd, which keeps them from
// going to an override in a derived class.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);

    case WM_COMMAND:
    {
        int nCode = HIWORD(wParam);
        // The ID is 0 because the control is looking in its own map, where its ID in the parent
        // plays no part. Only the code and the reflected message identify the entry.
        if (CWnd::OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr))
        {
            if (pResult != nullptr)
                *pResult = 1;
            return TRUE;
        }
        break;
    }

    case WM_NOTIFY:
    {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify;
        // Callers may pass no result pointer, but a notification handler writes through the one in
        // the structure. The dummy gives it a place to write.
        LRESULT lDummy = 0;
        notify.pResult = pResult != nullptr ? pResult : &lDummy;
        notify.pNMHDR = pNMHDR;
        return CWnd::OnCmdMsg(0, (int)MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }

    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        {
            // The reflected handler needs both the device context and the kind of control. They
            // are packed here and sent as lParam, and the AfxSig_hDw case in OnWndMsg unpacks
            // them.
            AFX_CTLCOLOR ctl;
            ctl.hDC = reinterpret_cast<HDC>(wParam);
            ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
            ctl.hWnd = m_hWnd;
            // A local result is used so that a null brush is seen here and the caller's value
            // stays as it was.
            LRESULT lResult = 0;
            BOOL bResult = CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), &lResult);
            // A null brush means the control leaves the colours to the parent.
            if (lResult == 0)
                return FALSE;
            if (pResult != nullptr)
                *pResult = lResult;
            return bResult;
        }
        break;
    }
    return FALSE;
}

// ---- Pre-translation and pumping ---------------------------------------

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // Tooltips watch the mouse of the windows that enabled them.
    if ((m_nFlags & WF_TOOLTIPS) && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        FilterToolTipMessage(pMsg);
    // Watching the mouse does not consume the message, so it goes on to the next window in the
    // walk and then to dispatch.
    return FALSE;
}

// Offers a message to the window it is for and then to each parent in turn, until one takes it.
// hWndStop still gets its turn, as it is compared only after the call. Handles without a permanent
// object are passed over but their parents are still tried. A message with no window gives FALSE
// at once.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr)
        return pThread->PreTranslateMessage(pMsg);
    // No thread object: walk to the top-level window.
    HWND hWndTop = pMsg->hwnd;
    // GetParent gives the owner for an owned popup, so the walk can pass from a dialog to the
    // frame that owns it.
    for (HWND h = hWndTop; h != nullptr; h = ::GetParent(h))
        hWndTop = h;
    return CWnd::WalkPreTranslateTree(hWndTop, pMsg);
}

// Takes one message from the queue, waiting if there is none, and returns FALSE once the loop
// should end. The message is kept in the thread state, where RunModalLoop looks at it afterwards;
// a loop nested inside the dispatch overwrites it.
BOOL AfxPumpMessage()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG& msg = pState->m_msgCur;
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0)
    {
        // Leave the quit message for the outer loop too.
        ::PostQuitMessage((int)msg.wParam);
        return FALSE;
    }
    // WM_KICKIDLE has done its work by making GetMessageW return, so it is neither translated nor
    // dispatched.
    if (msg.message != WM_KICKIDLE && !AfxPreTranslateMessage(&msg))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

// The message belongs to no window. Once RunModalLoop has pumped it, it counts as activity there:
// bIdle is set again and the idle count restarts at 0.
void AfxKickIdle()
{
    // Taken by the loops and never dispatched; any message that is not a
    // repeat mouse move, a paint or a system timer restarts idle work.
    ::PostThreadMessageA(::GetCurrentThreadId(), WM_KICKIDLE, 0, 0);
}

// ---- Modal loop --------------------------------------------------------

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// Ends the loop by clearing the flag that ContinueModal reads. The result is stored first, so it
// is in place when the loop returns it. With no loop running, or on a second call, only the result
// changes and nothing is posted.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // Wake the loop if it is waiting.
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    }
}

// Runs a message loop of its own until EndModalLoop is called or the window is gone, and returns
// m_nModalResult, or -1 if the quit message arrived. Each round does idle work while the queue is
// empty and then pumps until it is empty again.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // Showing on idle matters only for a window that is still hidden; a visible one is left as it
    // is.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The handle is copied because the window may be destroyed by a message, after which the loop
    // still has to ask IsWindow about it.
    HWND hWnd = m_hWnd;

    for (;;)
    {
        MSG peek;
        // The peek leaves the message in the queue for AfxPumpMessage. Idle work goes on only
        // while nothing is waiting and bIdle holds.
        while (bIdle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (bShowIdle)
            {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != nullptr && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hWnd));
            // The handler asks for another turn by returning nonzero. If it does so for counts 0
            // and 1 and returns 0 for count 2, it is called three times, while the parent got
            // WM_ENTERIDLE only on the first. With MLF_NOKICKIDLE nothing is sent and idle work
            // stops after one turn.
            if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessageA(hWnd, WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
        }
        // The body runs at least once. When idle work is over and the queue is empty, the loop
        // waits inside AfxPumpMessage and does not spin.
        do
        {
            if (!AfxPumpMessage())
            {
                // AfxPumpMessage has posted the quit message again, so the loop outside this one
                // ends as well.
                m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
                return -1;
            }
            // The window is tested first, so ContinueModal is not called once the handle is dead.
            if (!::IsWindow(hWnd) || !ContinueModal())
            {
                // The flag is cleared only if the handle still leads to this object, as the window
                // may have been destroyed or detached while the message ran.
                if (::IsWindow(hWnd) && FromHandlePermanent(hWnd) == this)
                    m_nFlags &= ~WF_MODALLOOP;
                return m_nModalResult;
            }
            // A queue that never runs empty would keep the window hidden, so a system timer or a
            // system key press shows it too.
            if (bShowIdle && (pState->m_msgCur.message == WM_SYSTIMER || pState->m_msgCur.message == WM_SYSKEYDOWN))
            {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // Timers and mouse moves arrive in a steady stream and do not restart idle work.
            // Anything else may have changed what idle handlers look at, so the count goes back to
            // 0.
            if (pState->m_msgCur.message != WM_TIMER && pState->m_msgCur.message != WM_MOUSEMOVE &&
                pState->m_msgCur.message != WM_NCMOUSEMOVE)
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// ---- Tooltips ----------------------------------------------------------

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (bEnable)
    {
        m_nFlags |= WF_TOOLTIPS;
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        // One tooltip control serves all windows of the thread. It is created by the first window
        // that enables tips, and later calls only set the flag.
        if (pState->m_hToolTip == nullptr)
        {
            INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
            ::InitCommonControlsEx(&icc);
            pState->m_hToolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                                   AfxGetInstanceHandle(), nullptr);
            if (pState->m_hToolTip == nullptr)
                return FALSE;
            ::SendMessageA(pState->m_hToolTip, TTM_ACTIVATE, TRUE, 0);
        }
    }
    else
    {
        m_nFlags &= ~WF_TOOLTIPS;
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        // If the current tip belongs to this window it has to go now, because with the flag
        // cleared the mouse is no longer watched for it.
        if (pState->m_hWndLastHit == m_hWnd)
            CancelToolTips();
    }
    return TRUE;
}

// Returns the control ID of the child at a point in client coordinates, or -1 for none. The caller
// tells hits apart by this number, so children with the same ID count as one tool, and a child
// whose ID is -1 gets no tip. pTI may be null when only the number is wanted.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // The child control under the point, identified by its window.
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == nullptr || hWndChild == m_hWnd)
        return -1;
    if (pTI != nullptr)
    {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(hWndChild);
        pTI->uFlags |= TTF_IDISHWND | TTF_CENTERTIP;
        // The text is not stored in the tool. The control asks pTI->hwnd for it with a
        // TTN_NEEDTEXT notification when the tip is about to show.
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return ::GetDlgCtrlID(hWndChild);
}

void CWnd::CancelToolTips(BOOL)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The tool is deleted by the copy saved in m_lastInfo, which is valid only while m_hWndLastHit
    // is set. Resetting both fields makes a second call harmless and lets the next mouse message
    // register a tool afresh.
    if (pState->m_hToolTip != nullptr && pState->m_hWndLastHit != nullptr)
    {
        ::SendMessageA(pState->m_hToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&pState->m_lastInfo));
    }
    pState->m_hWndLastHit = nullptr;
    pState->m_nLastHit = -1;
}

namespace {

// Holds of the thread's tooltips; see CWnd::HoldToolTips.
thread_local int t_toolTipHolds = 0;

// Called for each window of the thread. It returns TRUE in every case, since FALSE would end the
// enumeration before other tooltip controls are reached.
BOOL CALLBACK TakeDownToolTip(HWND hWnd, LPARAM)
{
    // The buffer has room for the tooltip class name. A longer name is cut off at 31 characters
    // and so cannot compare equal.
    char className[32] = "";
    if (::GetClassNameA(hWnd, className, sizeof(className)) == 0 || ::lstrcmpiA(className, TOOLTIPS_CLASSA) != 0)
        return TRUE;
    ::SendMessageA(hWnd, TTM_POP, 0, 0);
    // Popping hides a tip on screen but not one whose show delay is still
    // running (a press came just before it): that one shows when the delay
    // ends, over the menu. A move over a window that is none of its tools
    // (the tip itself) is the pointer gone from them all, which ends the
    // delay too.
    MSG away = {};
    away.hwnd = hWnd;
    away.message = WM_MOUSEMOVE;
    away.time = ::GetMessageTime();
    ::GetCursorPos(&away.pt);
    ::SendMessageA(hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
    return TRUE;
}

} // namespace

// Holds are counted so that nested users do not release each other. After two holds and one
// release the count is 1 and tips stay down. Only the step from 0 to 1 takes tips off the screen.
void CWnd::HoldToolTips(BOOL bHold)
{
    if (!bHold)
    {
        // A release without a hold is ignored. A negative count would make a later hold leave tips
        // enabled.
        if (t_toolTipHolds > 0)
            --t_toolTipHolds;
        return;
    }
    if (t_toolTipHolds++ > 0)
        return;
    // Tooltips are topmost windows. One left on screen stays in front of a
    // window shown after it, and Wine's X11 driver then maps that window
    // without raising it: a menu opened while a tip shows appears behind
    // its own frame. One that shows after the menu covers its first rows.
    CancelToolTips();
    ::EnumThreadWindows(::GetCurrentThreadId(), TakeDownToolTip, 0);
}

BOOL CWnd::AreToolTipsHeld() { return t_toolTipHolds > 0; }

// Keeps the shared control's single tool in step with the child under the pointer.
// PreTranslateMessage calls it for mouse messages of this window and of its children, and nothing
// happens while tips are held.
void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hToolTip == nullptr || t_toolTipHolds > 0)
        return;
    CPoint point = PointFromLParam(pMsg->lParam);
    // A message for a child has its position relative to that child, while OnToolHitTest expects
    // this window's client coordinates.
    if (pMsg->hwnd != m_hWnd)
        ::MapWindowPoints(pMsg->hwnd, m_hWnd, &point, 1);

    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    INT_PTR nHit = OnToolHitTest(point, &ti);
    // The window is compared as well as the number, since two windows may have children with equal
    // IDs. While both stay the same, the tool is kept and its delay keeps running.
    if (nHit != pState->m_nLastHit || pState->m_hWndLastHit != m_hWnd)
    {
        CancelToolTips();
        if (nHit != -1)
        {
            if (ti.hwnd == nullptr)
                ti.hwnd = m_hWnd;
            // A tool that is not a window needs a rectangle to be hit in. An override of the hit
            // test that gives none gets the whole client area.
            if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect))
                ::GetClientRect(m_hWnd, &ti.rect);
            // The tip may lie under the pointer. This flag makes it pass mouse messages on to the
            // window below, so it does not take them away from the tool.
            ti.uFlags |= TTF_TRANSPARENT;
            ::SendMessageA(pState->m_hToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
            // The same structure is needed later to delete the tool, so it is saved together with
            // the hit that it belongs to.
            pState->m_lastInfo = ti;
            pState->m_hWndLastHit = m_hWnd;
            pState->m_nLastHit = nHit;
        }
    }
    // The message is relayed on every hit and not just on a new one, because the control runs its
    // delays from the mouse messages passed to it. A copy is sent, so the message being pumped is
    // left unchanged.
    if (nHit != -1)
    {
        MSG relay = *pMsg;
        ::SendMessageA(pState->m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
}
