// CCmdTarget and the message maps: static tables of (message, code, id
// range, signature, handler) chained to the base class's table. Window
// messages, commands, command-update requests and control notifications are
// all looked up in the same tables; the signature kind says how the handler
// is called, so dispatch needs no per-class code.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Core.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;

// Private window messages of the framework. Their values are fixed: the
// toolkit and the program send them by number.
#define WM_QUERYAFXWNDPROC 0x0360
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B
#define WM_DISABLEMODAL 0x036C
#define WM_FLOATSTATUS 0x036D
#define WM_ACTIVATETOPLEVEL 0x036E
#define WM_POPMESSAGESTRING 0x0375

// A child's notification comes back to the child itself as this base plus
// the original message (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, ...).
#define WM_REFLECT_BASE 0xBC00

// Codes of OnCmdMsg. Control notifications pass their own code; WM_NOTIFY
// codes travel as MAKELONG(code, WM_NOTIFY).
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

#ifndef afx_msg
#define afx_msg
#endif

typedef void (CCmdTarget::*AFX_PMSG)();

// How a map entry's handler is called.
enum AfxSig : UINT_PTR
{
    AfxSig_end = 0,
    // commands and notifications
    AfxSig_vv,           // void ()
    AfxSig_bv,           // BOOL ()
    AfxSig_vw,           // void (UINT id)                  ON_COMMAND_RANGE, ON_CONTROL_RANGE
    AfxSig_bw,           // BOOL (UINT id)                  ON_COMMAND_EX(_RANGE)
    AfxSig_cmdui,        // void (CCmdUI*)
    AfxSig_vNMHDRpl,     // void (NMHDR*, LRESULT*)         ON_NOTIFY, ON_NOTIFY_REFLECT
    AfxSig_bNMHDRpl,     // BOOL (NMHDR*, LRESULT*)         ON_NOTIFY_REFLECT_EX
    AfxSig_vwNMHDRpl,    // void (UINT id, NMHDR*, LRESULT*) ON_NOTIFY_RANGE
    AfxSig_bwNMHDRpl,    // BOOL (UINT id, NMHDR*, LRESULT*) ON_NOTIFY_EX(_RANGE)
    // window messages
    AfxSig_lwl,          // LRESULT (WPARAM, LPARAM)        ON_MESSAGE, ON_REGISTERED_MESSAGE
    AfxSig_is,           // int (LPCREATESTRUCT)            OnCreate
    AfxSig_bs,           // BOOL (LPCREATESTRUCT)           OnNcCreate
    AfxSig_vwii,         // void (UINT, int, int)           OnSize
    AfxSig_vii,          // void (int, int)                 OnMove
    AfxSig_bD,           // BOOL (CDC*)                     OnEraseBkgnd
    AfxSig_vD,           // void (CDC*)                     (reflected paint helpers)
    AfxSig_vt,           // void (UINT_PTR)                 OnTimer
    AfxSig_vwp,          // void (UINT, CPoint)             mouse buttons and moves, non-client mouse
    AfxSig_vwww,         // void (UINT, UINT, UINT)         key messages, OnChar
    AfxSig_bWww,         // BOOL (CWnd*, UINT, UINT)        OnSetCursor
    AfxSig_lp,           // LRESULT (CPoint)                OnNcHitTest
    AfxSig_vbn,          // void (BOOL, NCCALCSIZE_PARAMS*) OnNcCalcSize
    AfxSig_vWp,          // void (CWnd*, CPoint)            OnContextMenu
    AfxSig_vPOS,         // void (WINDOWPOS*)               OnWindowPosChanged(ing)
    AfxSig_vbw,          // void (BOOL, UINT)               OnShowWindow
    AfxSig_vwWb,         // void (UINT, CWnd*, BOOL)        OnActivate
    AfxSig_vW,           // void (CWnd*)                    OnSetFocus, OnKillFocus, OnCaptureChanged
    AfxSig_vws,          // void (UINT, LPCSTR)             OnSettingChange
    AfxSig_iWww,         // int (CWnd*, UINT, UINT)         OnMouseActivate
    AfxSig_vMMI,         // void (MINMAXINFO*)              OnGetMinMaxInfo
    AfxSig_vOWNER,       // void (int, LPDRAWITEMSTRUCT)    OnDrawItem
    AfxSig_vMEASURE,     // void (int, LPMEASUREITEMSTRUCT) OnMeasureItem
    AfxSig_iCOMPARE,     // int (int, LPCOMPAREITEMSTRUCT)  OnCompareItem
    AfxSig_vDELETE,      // void (int, LPDELETEITEMSTRUCT)  OnDeleteItem
    AfxSig_vwwX,         // void (UINT, UINT, CScrollBar*)  OnHScroll, OnVScroll
    AfxSig_bwsp,         // BOOL (UINT, short, CPoint)      OnMouseWheel
    AfxSig_vMwb,         // void (CMenu*, UINT, BOOL)       OnInitMenuPopup
    AfxSig_vwwh,         // void (UINT, UINT, HMENU)        OnMenuSelect
    AfxSig_vwl,          // void (UINT, LPARAM)             OnSysCommand
    AfxSig_bb,           // BOOL (BOOL)                     OnNcActivate
    AfxSig_vb,           // void (BOOL)                     OnEnable
    AfxSig_vbh,          // void (BOOL, DWORD)              OnActivateApp (thread id)
    AfxSig_vwR,          // void (UINT, LPRECT)             OnSizing
    AfxSig_lwwM,         // LRESULT (UINT, UINT, CMenu*)    OnMenuChar
    AfxSig_viSS,         // void (int, LPSTYLESTRUCT)       OnStyleChanged(ing)
    AfxSig_wv,           // UINT ()                         OnGetDlgCode
    AfxSig_hDWw,         // HBRUSH (CDC*, CWnd*, UINT)      OnCtlColor
    AfxSig_bWCDS,        // BOOL (CWnd*, COPYDATASTRUCT*)   OnCopyData
    AfxSig_vwe,          // void (UINT, LPARAM)             OnParentNotify
    AfxSig_bv_msg,       // BOOL ()                         OnQueryNewPalette
    AfxSig_vWh,          // void (UINT nWhy, CWnd*)         OnEnterIdle
    // reflected to the child
    AfxSig_hDw,          // HBRUSH (CDC*, UINT)             ON_WM_CTLCOLOR_REFLECT
    AfxSig_vDRAW,        // void (LPDRAWITEMSTRUCT)         ON_WM_DRAWITEM_REFLECT
    AfxSig_vMEAS,        // void (LPMEASUREITEMSTRUCT)      ON_WM_MEASUREITEM_REFLECT
    AfxSig_vww,          // void (UINT, UINT)               ON_WM_HSCROLL_REFLECT, ON_WM_VSCROLL_REFLECT
};

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;     // window message, or 0xC000 for a registered one
    UINT nCode;        // control or notification code
    UINT nID;          // first control or command id
    UINT nLastID;      // last id of a range (== nID for one id)
    UINT_PTR nSig;     // AfxSig, or the address of the registered message's number
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled when OnCmdMsg is only asked whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// pExtra of OnCmdMsg for WM_NOTIFY.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)nullptr } }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

// Converts a handler of exactly the given signature, declared in any class
// derived from CCmdTarget, to the stored type. The inner static_cast rejects
// a handler whose signature differs from the documented one; the outer one
// keeps the this-adjustment right when CCmdTarget is not the first base.
#define AFX_MSG_FN(R, ARGS, fn) \
    reinterpret_cast<AFX_PMSG>(static_cast<R (CCmdTarget::*) ARGS>(static_cast<R (ThisClass::*) ARGS>(&ThisClass::fn)))

typedef void (CCmdTarget::*AFX_PMSG_vv)();
typedef BOOL (CCmdTarget::*AFX_PMSG_bv)();
typedef void (CCmdTarget::*AFX_PMSG_vw)(UINT);
typedef BOOL (CCmdTarget::*AFX_PMSG_bw)(UINT);
typedef void (CCmdTarget::*AFX_PMSG_cmdui)(CCmdUI*);
typedef void (CCmdTarget::*AFX_PMSG_vNMHDRpl)(NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*AFX_PMSG_bNMHDRpl)(NMHDR*, LRESULT*);
typedef void (CCmdTarget::*AFX_PMSG_vwNMHDRpl)(UINT, NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*AFX_PMSG_bwNMHDRpl)(UINT, NMHDR*, LRESULT*);

// ---- Commands, updates and notifications ----------------------------------

#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_vv, AFX_MSG_FN(void, (), memberFxn) },
#define ON_COMMAND_EX(id, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_bw, AFX_MSG_FN(BOOL, (UINT), memberFxn) },
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_MSG_FN(void, (UINT), memberFxn) },
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_bw, AFX_MSG_FN(BOOL, (UINT), memberFxn) },
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui, AFX_MSG_FN(void, (CCmdUI*), memberFxn) },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmdui, AFX_MSG_FN(void, (CCmdUI*), memberFxn) },

#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    { WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_vv, AFX_MSG_FN(void, (), memberFxn) },
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_COMMAND, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_MSG_FN(void, (UINT), memberFxn) },
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_vv, AFX_MSG_FN(void, (), memberFxn) },
// The handler returns TRUE to stop the parent from seeing the notification.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_COMMAND, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_bv, AFX_MSG_FN(BOOL, (), memberFxn) },

#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_vNMHDRpl, AFX_MSG_FN(void, (NMHDR*, LRESULT*), memberFxn) },
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_vwNMHDRpl, AFX_MSG_FN(void, (UINT, NMHDR*, LRESULT*), memberFxn) },
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    { WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(id), AfxSig_bwNMHDRpl, AFX_MSG_FN(BOOL, (UINT, NMHDR*, LRESULT*), memberFxn) },
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    { WM_NOTIFY, (UINT)(WORD)(wNotifyCode), (UINT)(id), (UINT)(idLast), AfxSig_bwNMHDRpl, AFX_MSG_FN(BOOL, (UINT, NMHDR*, LRESULT*), memberFxn) },
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_vNMHDRpl, AFX_MSG_FN(void, (NMHDR*, LRESULT*), memberFxn) },
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    { WM_REFLECT_BASE + WM_NOTIFY, (UINT)(WORD)(wNotifyCode), 0, 0, AfxSig_bNMHDRpl, AFX_MSG_FN(BOOL, (NMHDR*, LRESULT*), memberFxn) },

// Control notifications by name.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// ---- Any message -----------------------------------------------------------

#define ON_MESSAGE(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, AfxSig_lwl, AFX_MSG_FN(LRESULT, (WPARAM, LPARAM), memberFxn) },
// nMessageVariable holds the number RegisterWindowMessage returned; it is
// read at dispatch time, so it may be set after the table is built.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    { 0xC000, 0, 0, 0, (UINT_PTR)(const UINT*)(&(nMessageVariable)), AFX_MSG_FN(LRESULT, (WPARAM, LPARAM), memberFxn) },

// ---- Window messages: one macro each, handler name and signature fixed -----

#define AFX_WM_ENTRY(msg, sig, R, ARGS, fn) \
    { (UINT)(msg), 0, 0, 0, sig, AFX_MSG_FN(R, ARGS, fn) },

#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxSig_is, int, (LPCREATESTRUCT), OnCreate)
#define ON_WM_NCCREATE() AFX_WM_ENTRY(WM_NCCREATE, AfxSig_bs, BOOL, (LPCREATESTRUCT), OnNcCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxSig_vv, void, (), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxSig_vv, void, (), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxSig_vv, void, (), OnClose)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxSig_vwii, void, (UINT, int, int), OnSize)
#define ON_WM_SIZING() AFX_WM_ENTRY(WM_SIZING, AfxSig_vwR, void, (UINT, LPRECT), OnSizing)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxSig_vii, void, (int, int), OnMove)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxSig_vv, void, (), OnPaint)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, AfxSig_vv, void, (), OnNcPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_bD, BOOL, (CDC*), OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxSig_vt, void, (UINT_PTR), OnTimer)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_vwp, void, (UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_vwp, void, (UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_vwp, void, (UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY(WM_MBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), OnMButtonUp)
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY(WM_NCMOUSEMOVE, AfxSig_vwp, void, (UINT, CPoint), OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY(WM_NCLBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_vwp, void, (UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM_ENTRY(WM_NCRBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM_ENTRY(WM_NCRBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), OnNcRButtonUp)
#define ON_WM_NCMBUTTONDOWN() AFX_WM_ENTRY(WM_NCMBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP() AFX_WM_ENTRY(WM_NCMBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), OnNcMButtonUp)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AfxSig_vv, void, (), OnMouseLeave)
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL, (UINT, short, CPoint), OnMouseWheel)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_vwww, void, (UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxSig_vwww, void, (UINT, UINT, UINT), OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, AfxSig_vwww, void, (UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY(WM_SYSKEYUP, AfxSig_vwww, void, (UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxSig_vwww, void, (UINT, UINT, UINT), OnChar)
#define ON_WM_SYSCHAR() AFX_WM_ENTRY(WM_SYSCHAR, AfxSig_vwww, void, (UINT, UINT, UINT), OnSysChar)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_bWww, BOOL, (CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, AfxSig_lp, LRESULT, (CPoint), OnNcHitTest)
#define ON_WM_NCCALCSIZE() AFX_WM_ENTRY(WM_NCCALCSIZE, AfxSig_vbn, void, (BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, AfxSig_bb, BOOL, (BOOL), OnNcActivate)
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_vWp, void, (CWnd*, CPoint), OnContextMenu)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_vPOS, void, (WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void, (WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_vbw, void, (BOOL, UINT), OnShowWindow)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AfxSig_vwWb, void, (UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_WM_ENTRY(WM_ACTIVATEAPP, AfxSig_vbh, void, (BOOL, DWORD), OnActivateApp)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_vW, void, (CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_vW, void, (CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxSig_vW, void, (CWnd*), OnCaptureChanged)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AfxSig_vv, void, (), OnCancelMode)
#define ON_WM_SETTINGCHANGE() AFX_WM_ENTRY(WM_SETTINGCHANGE, AfxSig_vws, void, (UINT, LPCSTR), OnSettingChange)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxSig_vv, void, (), OnSysColorChange)
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, AfxSig_iWww, int, (CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_vMMI, void, (MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_vOWNER, void, (int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, AfxSig_vMEASURE, void, (int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_COMPAREITEM() AFX_WM_ENTRY(WM_COMPAREITEM, AfxSig_iCOMPARE, int, (int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_DELETEITEM() AFX_WM_ENTRY(WM_DELETEITEM, AfxSig_vDELETE, void, (int, LPDELETEITEMSTRUCT), OnDeleteItem)
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AfxSig_vwwX, void, (UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AfxSig_vwwX, void, (UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_vMwb, void, (CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_WM_ENTRY(WM_MENUSELECT, AfxSig_vwwh, void, (UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_MENUCHAR() AFX_WM_ENTRY(WM_MENUCHAR, AfxSig_lwwM, LRESULT, (UINT, UINT, CMenu*), OnMenuChar)
#define ON_WM_ENTERIDLE() AFX_WM_ENTRY(WM_ENTERIDLE, AfxSig_vWh, void, (UINT, CWnd*), OnEnterIdle)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AfxSig_vwl, void, (UINT, LPARAM), OnSysCommand)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AfxSig_vb, void, (BOOL), OnEnable)
#define ON_WM_STYLECHANGED() AFX_WM_ENTRY(WM_STYLECHANGED, AfxSig_viSS, void, (int, LPSTYLESTRUCT), OnStyleChanged)
#define ON_WM_STYLECHANGING() AFX_WM_ENTRY(WM_STYLECHANGING, AfxSig_viSS, void, (int, LPSTYLESTRUCT), OnStyleChanging)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, AfxSig_wv, UINT, (), OnGetDlgCode)
#define ON_WM_EXITSIZEMOVE() AFX_WM_ENTRY(WM_EXITSIZEMOVE, AfxSig_vv, void, (), OnExitSizeMove)
#define ON_WM_ENTERSIZEMOVE() AFX_WM_ENTRY(WM_ENTERSIZEMOVE, AfxSig_vv, void, (), OnEnterSizeMove)
#define ON_WM_QUERYNEWPALETTE() AFX_WM_ENTRY(WM_QUERYNEWPALETTE, AfxSig_bv_msg, BOOL, (), OnQueryNewPalette)
#define ON_WM_PALETTECHANGED() AFX_WM_ENTRY(WM_PALETTECHANGED, AfxSig_vW, void, (CWnd*), OnPaletteChanged)
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, AfxSig_bWCDS, BOOL, (CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_PARENTNOTIFY() AFX_WM_ENTRY(WM_PARENTNOTIFY, AfxSig_vwe, void, (UINT, LPARAM), OnParentNotify)
// All WM_CTLCOLORxxx messages reach this one handler with the control kind
// (CTLCOLOR_EDIT, ...) as the last argument.
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)

// Reflected to the child control itself.
#define ON_WM_CTLCOLOR_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, AfxSig_hDw, HBRUSH, (CDC*, UINT), CtlColor)
#define ON_WM_DRAWITEM_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, AfxSig_vDRAW, void, (LPDRAWITEMSTRUCT), DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, AfxSig_vMEAS, void, (LPMEASUREITEMSTRUCT), MeasureItem)
#define ON_WM_HSCROLL_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, AfxSig_vww, void, (UINT, UINT), HScroll)
#define ON_WM_VSCROLL_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, AfxSig_vww, void, (UINT, UINT), VScroll)

#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

class CDC;
class CScrollBar;
class CPoint;

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Looks the command up in this object's map chain. nCode is CN_COMMAND,
    // CN_UPDATE_COMMAND_UI (pExtra is the CCmdUI), a control notification
    // code, or MAKELONG(code, WM_NOTIFY) (pExtra is an AFX_NOTIFY). With
    // pHandlerInfo the handler is only found, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Wait cursor shown while the count is above zero.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The entry matching (message, code, id) in one table, or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Calls a command-kind handler according to its signature.
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo);

// The state of one user-interface item (menu item, bar button, pane) that a
// command-update handler sets.
class CCmdUI
{
public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    UINT m_nID;
    UINT m_nIndex;           // menu item or bar item position
    CMenu* m_pMenu;          // set for menu items
    CMenu* m_pSubMenu;       // the popup when the item opens one
    CWnd* m_pOther;          // set for a window (bar, control)
    UINT m_nIndexMax;
    CMenu* m_pParentMenu;
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);   // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    // Lets the next target in the route handle the update as well.
    void ContinueRouting();

    // Asks pTarget to update this item; TRUE when a handler did. With
    // bDisableIfNoHndler an item that nobody handles is disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Records what an update handler asked for, without touching any item: used
// to find out whether a command may run.
class CTestCmdUI : public CCmdUI
{
public:
    CTestCmdUI();
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override;
    void SetText(LPCSTR lpszText) override;

    BOOL m_bEnabled;
    int m_nCheck;
    CString m_strText;
    BOOL m_bTextSet;
};
