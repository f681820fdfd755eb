/*
 * Ties CMenu objects to system menu handles through one handle map shared by the whole program.
 * Attach and Detach keep the permanent entries, while FromHandle supplies a wrapper for handles
 * met in passing, which DeleteTempMap later discards. Popup tracking records its window and menu
 * in the thread state, and the id search returns only permanent menus.
 */
#include "framework/Menu.h"
#include "framework/App.h"
#include "framework/HandleMap.h"
#include "framework/Wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

static CHandleMap<CMenu, HMENU>& MenuMap()
{
    static CHandleMap<CMenu, HMENU> map;
    return map;
}

static CMenu* NewTempMenu(HMENU hMenu)
{
    CMenu* pMenu = new CMenu;
    pMenu->m_hMenu = hMenu;
    return pMenu;
}

static void DeleteTempMenu(CMenu* pMenu)
{
    // The destructor destroys whatever handle it still holds, so a temporary wrapper must drop its
    // borrowed one first.
    pMenu->m_hMenu = nullptr;
    delete pMenu;
}

CMenu::~CMenu()
{
    DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const
{
    const CMenu* p = AfxOpaquePointer(this);
    return p != nullptr ? p->m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    return MenuMap().FromHandle(hMenu, NewTempMenu);
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    CMenu* pMenu = MenuMap().LookupPermanent(hMenu);
    // An entry can outlive its menu, since the system may destroy the menu itself; such an entry
    // counts as not found.
    if (pMenu != nullptr && !::IsMenu(hMenu))
        return nullptr;
    return pMenu;
}

void CMenu::DeleteTempMap()
{
    MenuMap().DeleteTemp(DeleteTempMenu);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    return MenuMap().Attach(this, m_hMenu, hMenu);
}

HMENU CMenu::Detach()
{
    return MenuMap().Detach(this, m_hMenu);
}

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName)
{
    return Attach(::LoadMenuA(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // With no buffer the call returns the length without the terminator: "Open" gives 4, so 5
    // characters are requested below.
    int nLen = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (nLen <= 0)
    {
        rString.Empty();
        return 0;
    }
    LPSTR p = rString.GetBuffer(nLen + 1);
    int nGot = ::GetMenuStringA(m_hMenu, nIDItem, p, nLen + 1, nFlags);
    rString.ReleaseBuffer(nGot);
    return nGot;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The previous values are put back afterwards, so a nested popup leaves the outer one's
    // tracking intact.
    HWND hOldWindow = pState->m_hTrackingWindow;
    HMENU hOldMenu = pState->m_hTrackingMenu;
    pState->m_hTrackingWindow = pWnd->GetSafeHwnd();
    pState->m_hTrackingMenu = m_hMenu;
    BOOL bResult = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
    pState->m_hTrackingWindow = hOldWindow;
    pState->m_hTrackingMenu = hOldMenu;
    return bResult;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

CMenu* CMenu::FindPopupMenuFromID(CMenu* pMenu, UINT nID)
{
    if (pMenu == nullptr)
        return nullptr;
    HMENU hMenu = pMenu->m_hMenu;
    // An invalid handle gives -1, so the loop is skipped.
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++)
    {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != nullptr)
        {
            CMenu* pFound = FindPopupMenuFromID(CMenu::FromHandle(hSub), nID);
            if (pFound != nullptr)
                return pFound;
        }
        else if (::GetMenuItemID(hMenu, i) == nID)
        {
            // A match in a menu without a permanent object does not end the search.
            CMenu* pPermanent = FromHandlePermanent(hMenu);
            if (pPermanent != nullptr)
                return pPermanent;
        }
    }
    return nullptr;
}
