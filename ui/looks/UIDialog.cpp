#include "ui/looks/UIDialog.h"

IMPLEMENT_DYNAMIC(CUIDialog, CDialog)

BEGIN_MESSAGE_MAP(CUIDialog, CDialog)
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIDialog::CUIDialog() : m_menuSupport(this) {}

CUIDialog::CUIDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_menuSupport(this) {}

CUIDialog::~CUIDialog()
{
    // While this object is whole, so that WM_DESTROY reaches OnDestroy.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CUIDialog::RegisterOpenPopup(CUIPopupMenu* popup) { m_menuSupport.SetOpenPopup(popup); }

BOOL CUIDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_menuSupport.PreTranslate(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CUIDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_menuSupport.OnOwnerCommand(wParam, lParam))
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void CUIDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    m_menuSupport.OnOwnerActivate(nState, pWndOther);
    CDialog::OnActivate(nState, pWndOther, bMinimized);
}

BOOL CUIDialog::OnNcActivate(BOOL bActive)
{
    m_menuSupport.OnOwnerNcActivate(bActive);
    const MSG* msg = GetCurrentMessage();
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, msg->lParam);
}

void CUIDialog::OnDestroy()
{
    m_menuSupport.ForgetOwner();
    CDialog::OnDestroy();
}
