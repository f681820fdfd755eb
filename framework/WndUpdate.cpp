// CWnd's control updates through command routing and its help call.
#include "framework/Wnd.h"
#include "framework/App.h"

namespace {

// Only buttons that exist to send their command are disabled for want of a
// handler. Edits, lists and the buttons that keep their own state (automatic
// check boxes and radio buttons, group boxes) are data, not commands.
bool IsCommandButton(HWND hWnd)
{
    if ((::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0)
        return false;
    const UINT nType = (UINT)(::GetWindowLongA(hWnd, GWL_STYLE) & BS_TYPEMASK);
    return nType != BS_AUTOCHECKBOX && nType != BS_AUTO3STATE && nType != BS_AUTORADIOBUTTON &&
           nType != BS_GROUPBOX;
}

}  // namespace

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_hWnd == nullptr || pTarget == nullptr)
        return;
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // Static labels carry id -1 (0xFFFF) and plain children id 0: they
        // stand for no command. DoUpdate leaves them alone.
        state.m_nID = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        state.m_nIndex = 0;
        state.m_pOther = CWnd::FromHandle(hWndChild);
        state.m_bContinueRouting = FALSE;
        state.DoUpdate(pTarget, bDisableIfNoHndler && IsCommandButton(hWndChild));
    }
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    pApp->SetCurrentHandles();
    if (pApp->m_pszHelpFilePath == nullptr || pApp->m_pszHelpFilePath[0] == '\0')
        return;
    // The help engine keys its window to the top-level window, so that one
    // help session serves every child of the frame.
    CWnd* pWnd = m_hWnd != nullptr ? GetTopLevelParent() : nullptr;
    HWND hWnd = pWnd != nullptr ? pWnd->m_hWnd : m_hWnd;
    // A missing engine or file is reported by the engine itself (or not at
    // all); the caller goes on either way.
    ::WinHelpA(hWnd, pApp->m_pszHelpFilePath, nCmd, dwData);
}
