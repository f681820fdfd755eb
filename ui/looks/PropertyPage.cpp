/*
 * Connects a property page to its sheet's navigation and to a popup menu open over it. Keys,
 * clicks and commands are offered to the menu support first and reach the framework's page only if
 * it does not take them. Activation messages are reported to it and then handled as usual.
 */
#include "ui/looks/PropertyPage.h"

#include "ui/looks/PropertySheet.h"

IMPLEMENT_DYNCREATE(CUIPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CUIPropertyPage, CPropertyPage)
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIPropertyPage::CUIPropertyPage()
    : m_menuSupport(this), m_category(nullptr), m_icon(-1), m_selectedIcon(-1), m_treeItem(nullptr)
{
}

CUIPropertyPage::CUIPropertyPage(UINT templateId, UINT captionId)
    : CPropertyPage(templateId, captionId), m_menuSupport(this), m_category(nullptr), m_icon(-1),
      m_selectedIcon(-1), m_treeItem(nullptr)
{
}

CUIPropertyPage::~CUIPropertyPage() = default;

void CUIPropertyPage::RegisterOpenPopup(CUIPopupMenu* popup) { m_menuSupport.SetOpenPopup(popup); }

BOOL CUIPropertyPage::OnPageActivated()
{
    CWnd* parent = GetParent();
    // The page may also sit in a plain property sheet, which has no navigation to move, so the
    // parent's class is checked before the cast.
    if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CUIPropertySheet)))
        static_cast<CUIPropertySheet*>(parent)->SyncNavigationToPage(this);
    return CPropertyPage::OnSetActive();
}

BOOL CUIPropertyPage::PreTranslate(MSG* pMsg)
{
    if (m_menuSupport.PreTranslate(pMsg))
        return TRUE;
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CUIPropertyPage::RouteCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_menuSupport.OnOwnerCommand(wParam, lParam))
        return TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CUIPropertyPage::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    m_menuSupport.OnOwnerActivate(nState, pWndOther);
    CPropertyPage::OnActivate(nState, pWndOther, bMinimized);
}

BOOL CUIPropertyPage::OnNcActivate(BOOL bActive)
{
    m_menuSupport.OnOwnerNcActivate(bActive);
    const MSG* msg = GetCurrentMessage();
    // The handler receives only bActive, so lParam is taken from the message being handled.
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, msg->lParam);
}

void CUIPropertyPage::OnDestroy()
{
    m_menuSupport.ForgetOwner();
    CPropertyPage::OnDestroy();
}
