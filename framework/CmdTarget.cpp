/*
 * Finds the handler for a command, notification or update request in tables of message-map entries
 * and calls it through the signature stored with it. OnCmdMsg walks the maps from the object's own
 * class to its bases, and AfxDispatchCmdMsg either makes the call or, when given a handler-info
 * record, just reports the match. CCmdUI travels through the same route as the extra argument, so
 * a handler can set the state of a menu item or control. DoUpdate drives that and falls back on
 * whether a command handler exists; CTestCmdUI records the state instead of applying it.
 */
#include "framework/CmdTarget.h"
#include "framework/App.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root of the map chain: the lone AfxSig_end entry stops FindMessageEntry, and the null
    // base getter stops the walk in OnCmdMsg.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// The first match wins, so order within a table matters. The range includes both ends: an entry
// with 100 to 109 takes 105, and a single command needs nLastID equal to nID. A table without
// AfxSig_end would be read past its end.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                     UINT nID)
{
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry)
    {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

// The signature decides how pfn is cast back and what pExtra is taken to be, with no check of
// either, so the entry must match the handler's real type. Void handlers count as handled; a BOOL
// handler returns FALSE to report the command as not handled.
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A query only: the handler is not run, and TRUE means that one exists.
    if (pHandlerInfo != nullptr)
    {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }
    BOOL bResult = TRUE;
    switch (nSig)
    {
    case AfxSig_vv:
        (pTarget->*pfn)();
        break;
    case AfxSig_bv:
        bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bv>(pfn))();
        break;
    case AfxSig_vw:
        (pTarget->*reinterpret_cast<AFX_PMSG_vw>(pfn))(nID);
        break;
    case AfxSig_bw:
        bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bw>(pfn))(nID);
        break;
    case AfxSig_cmdui:
    {
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared first, so the result is TRUE unless this handler calls ContinueRouting. Cleared
        // again afterwards so that the request does not carry over to a later dispatch of the same
        // CCmdUI.
        pCmdUI->m_bContinueRouting = FALSE;
        (pTarget->*reinterpret_cast<AFX_PMSG_cmdui>(pfn))(pCmdUI);
        bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        break;
    }
    case AfxSig_vNMHDRpl:
    {
        AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        (pTarget->*reinterpret_cast<AFX_PMSG_vNMHDRpl>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSig_bNMHDRpl:
    {
        AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bNMHDRpl>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSig_vwNMHDRpl:
    {
        AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        (pTarget->*reinterpret_cast<AFX_PMSG_vwNMHDRpl>(pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    case AfxSig_bwNMHDRpl:
    {
        AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        bResult = (pTarget->*reinterpret_cast<AFX_PMSG_bwNMHDRpl>(pfn))(nID, pNotify->pNMHDR, pNotify->pResult);
        break;
    }
    default:
        // A window-message signature in a command entry: a table fault.
        TRACE("command %u code %d: entry has a window-message signature %u\n", nID, nCode, (UINT)nSig);
        bResult = FALSE;
        break;
    }
    return bResult;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = 0;
    UINT nEntryCode = (UINT)nCode;
    // Other codes carry a message in the high word: 0x004EFFFE splits into WM_NOTIFY (0x4E) and
    // code 0xFFFE, so entries must hold the 16-bit form. A zero high word means WM_COMMAND. The
    // update code is matched whole.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI)
    {
        nMsg = HIWORD((UINT)nCode);
        nEntryCode = LOWORD((UINT)nCode);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr)
    {
        const AFX_MSGMAP_ENTRY* lpEntry = FindMessageEntry(pMap->lpEntries, nMsg, nEntryCode, nID);
        // The first match ends the walk even if its handler returns FALSE; an entry for the same
        // command in a base class is then not tried.
        if (lpEntry != nullptr)
            return AfxDispatchCmdMsg(this, nID, (int)nEntryCode, lpEntry->pfn, pExtra, lpEntry->nSig, pHandlerInfo);
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    // Does nothing without an application object. Begin passes 1 and End passes -1, so calls need
    // to be paired; Restore passes 0 and leaves the balance alone.
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(0);
}

// ---- CCmdUI ------------------------------------------------------------

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pOther(nullptr), m_nIndexMax(0),
      m_pParentMenu(nullptr), m_bEnableChanged(FALSE), m_bContinueRouting(FALSE)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != nullptr)
    {
        // A popup's own item is addressed in the parent menu.
        if (m_pSubMenu != nullptr)
            return;
        // m_nIndex is a position in m_pMenu, not a command ID.
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    else if (m_pOther != nullptr)
    {
        // Moving the focus off a control that is about to be disabled keeps
        // the keyboard usable.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(bOn);
    }
    // Tells DoUpdate that the state has been decided. The return for a popup skips this, so
    // DoUpdate may call Enable a second time, which returns at the same place.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    else if (m_pOther != nullptr)
    {
        // The control is asked first whether it is a button, because BM_SETCHECK has no meaning
        // for other controls. A button receives nCheck unchanged, while a menu item shows any
        // nonzero value as checked.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, nCheck);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu != nullptr)
            return;
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        // Type and state are read before they are written back, so the item's other bits survive.
        // Turning the mark off clears only the checked state and leaves the radio style.
        if (!m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE))
            return;
        if (bOn)
        {
            info.fType |= MFT_RADIOCHECK;
            info.fState |= MFS_CHECKED;
        }
        else
            info.fState &= ~MFS_CHECKED;
        m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
    }
    else
        SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (lpszText == nullptr)
        lpszText = "";
    if (m_pMenu != nullptr)
    {
        if (m_pSubMenu != nullptr)
            return;
        // Keep the item's state; only the text changes.
        UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        // ModifyMenu replaces the flags, so the old ones are passed back, without the type bits
        // that would conflict with MF_STRING.
        nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    }
    else if (m_pOther != nullptr)
    {
        CString strOld;
        m_pOther->GetWindowText(strOld);
        // Writing the same text again would make the control repaint on each update.
        if (strOld != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

void CCmdUI::ContinueRouting()
{
    // Has effect only while an update handler runs: AfxDispatchCmdMsg reads the flag when the
    // handler returns and turns it into a FALSE result.
    m_bContinueRouting = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;  // separators and popups of their own are left alone
    // A decision left from an earlier update must not count for this one.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that set only a check or text also gets here. The second call passes a
    // handler-info record, so the command is looked up but not run; the item is enabled if a
    // handler exists and disabled if not. The return value still comes from the update request.
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info = {};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// Starts as enabled and unchecked, which is what a reader sees if no handler changes it.
CTestCmdUI::CTestCmdUI() : m_bEnabled(TRUE), m_nCheck(0), m_bTextSet(FALSE)
{
}

void CTestCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    // Set as in the base class, so DoUpdate sees that a handler has decided.
    m_bEnableChanged = TRUE;
}

void CTestCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
}

void CTestCmdUI::SetRadio(BOOL bOn)
{
    m_nCheck = bOn ? 1 : 0;
}

void CTestCmdUI::SetText(LPCSTR lpszText)
{
    m_strText = lpszText;
    // Tells an empty text that was set from no text set at all.
    m_bTextSet = TRUE;
}
