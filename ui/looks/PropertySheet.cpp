// CUIPropertySheet: construction, pages, categories, initialisation,
// pre-translation and activation. The navigation controls are in
// SheetNavigation*.cpp.
#include "ui/looks/PropertySheet.h"

#include "ui/frame/BaseControlBar.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/PropSheetCategory.h"
#include "ui/looks/PropSheetNavPane.h"
#include "ui/looks/PropSheetTabWnd.h"
#include "ui/looks/PropertyPage.h"

#include <algorithm>

// The tree's notifications are mapped under both their ANSI and their wide codes, because a tree
// control can send either, depending on the format agreed with its parent. One handler serves
// both.
IMPLEMENT_DYNAMIC(CUIPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CUIPropertySheet, CPropertySheet)
    ON_MESSAGE(WM_SHEET_SYNCNAVPANE, OnSyncNavPane)
    ON_NOTIFY(TVN_SELCHANGEDA, SHEET_NAV_TREE_ID, OnTreeSelChanged)
    ON_NOTIFY(TVN_SELCHANGEDW, SHEET_NAV_TREE_ID, OnTreeSelChanged)
    ON_NOTIFY(TVN_GETDISPINFOA, SHEET_NAV_TREE_ID, OnTreeGetDispInfo)
    ON_NOTIFY(TVN_GETDISPINFOW, SHEET_NAV_TREE_ID, OnTreeGetDispInfo)
    ON_WM_ACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIPropertySheet::CUIPropertySheet()
    : m_look(SheetLookTabs), m_navigationWidth(100), m_checkedPaneButton(-1), m_paneIconFlag(FALSE),
      m_inTreeSelection(FALSE), m_menuSupport(this), m_pageBeingSynced(nullptr)
{
}

CUIPropertySheet::CUIPropertySheet(LPCSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage), m_look(SheetLookTabs), m_navigationWidth(100),
      m_checkedPaneButton(-1), m_paneIconFlag(FALSE), m_inTreeSelection(FALSE), m_menuSupport(this),
      m_pageBeingSynced(nullptr)
{
}

CUIPropertySheet::~CUIPropertySheet()
{
    // The window goes while the object is whole: its children (the tree
    // above all, whose items point at the categories) ask us things as they
    // go.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    // The list holds the top level alone, as AddCategory files a subcategory with its parent
    // instead.
    for (CUIPropSheetCategory* category : m_categories)
        delete category;
    m_categories.clear();
}

void CUIPropertySheet::SetLook(SheetLook look)
{
    // OnSheetInit builds the control from the look when the window is initialised, so a later
    // change would leave m_look at odds with the controls that exist. A value outside the enum's 0
    // to 3 is dropped as well.
    if (m_hWnd == nullptr && look >= SheetLookTabs && look <= SheetLookTabWindow)
        m_look = look;
}

void CUIPropertySheet::SetNavigationWidth(int width)
{
    // Zero is accepted, and a negative width leaves the old one in place.
    if (m_hWnd == nullptr && width >= 0)
        m_navigationWidth = width;
}

// Files the new category with its parent or at the top level, and gives it a tree item at once if
// the tree is live. Otherwise CreateTreeNavigation makes the item later, from the same lists.
CUIPropSheetCategory* CUIPropertySheet::AddCategory(LPCSTR name, int collapsedIcon, int expandedIcon,
                                                    CUIPropSheetCategory* parent)
{
    CUIPropSheetCategory* category = new CUIPropSheetCategory(name, collapsedIcon, expandedIcon, parent);
    if (parent != nullptr)
        parent->subCategories.push_back(category);
    else
        m_categories.push_back(category);
    if (IsLiveWindow(&m_tree))
        InsertCategoryItems(category, parent != nullptr ? parent->item : TVI_ROOT);
    return category;
}

void CUIPropertySheet::AddSheetPage(CPropertyPage* page)
{
    AddPage(page);
    // Before the window exists nothing more is needed, as creating the navigation control adds an
    // entry for each tab. On a live sheet the new page's tab is taken to be the last one: with 4
    // tabs after AddPage, index 3.
    if (m_hWnd != nullptr && m_look != SheetLookTabs) {
        CTabCtrl* tabs = GetTabControl();
        if (tabs != nullptr)
            AddPageNavItem(tabs->GetItemCount() - 1);
    }
}

void CUIPropertySheet::AddSheetPage(CUIPropertyPage* page, CUIPropSheetCategory* category)
{
    // The category is set before the page is added, because on a live sheet AddPageTreeItem reads
    // it to choose the parent item. Set later, it would leave the page's item at the root.
    if (page != nullptr && category != nullptr) {
        page->SetCategory(category);
        category->pages.push_back(page);
    }
    AddSheetPage(page);
}

BOOL CUIPropertySheet::OnSheetInit()
{
    // The framework's initialisation comes first, since the navigation controls take their entries
    // and measures from its tab row.
    const BOOL result = CPropertySheet::OnInitDialog();
    CWnd* navigation = CreateNavigationControl();
    if (m_look == SheetLookTabWindow) {
        if (IsLiveWindow(m_tabWnd.get()))
            LayoutTabWindowNavigation();
    } else if (navigation != nullptr) {
        LayoutSideNavigation(navigation);
    }
    return result;
}

BOOL CUIPropertySheet::PreTranslate(MSG* pMsg)
{
    if (m_menuSupport.PreTranslate(pMsg))
        return TRUE;
    return CPropertySheet::PreTranslateMessage(pMsg);
}

BOOL CUIPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_menuSupport.OnOwnerCommand(wParam, lParam))
        return TRUE;
    return CPropertySheet::OnCommand(wParam, lParam);
}

BOOL CUIPropertySheet::RemovePageFromTree(CPropertyPage* page)
{
    if (page == nullptr || !page->IsKindOf(RUNTIME_CLASS(CUIPropertyPage)))
        return FALSE;
    CUIPropertyPage* toolkitPage = static_cast<CUIPropertyPage*>(page);
    const HTREEITEM item = toolkitPage->GetTreeItem();
    // Without a live tree or an item the result is FALSE, but the page is still taken out of its
    // category below.
    const BOOL deleted = IsLiveWindow(&m_tree) && item != nullptr && m_tree.DeleteItem(item);
    toolkitPage->SetTreeItem(nullptr);
    if (CUIPropSheetCategory* category = toolkitPage->GetCategory()) {
        std::vector<CUIPropertyPage*>& pages = category->pages;
        pages.erase(std::remove(pages.begin(), pages.end(), toolkitPage), pages.end());
        // A category must not lead back to an item that is gone.
        if (item != nullptr && category->lastSelected == item)
            category->lastSelected = nullptr;
    }
    return deleted;
}

void CUIPropertySheet::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    m_menuSupport.OnOwnerActivate(nState, pWndOther);
    CPropertySheet::OnActivate(nState, pWndOther, bMinimized);
}

BOOL CUIPropertySheet::OnNcActivate(BOOL bActive)
{
    m_menuSupport.OnOwnerNcActivate(bActive);
    const MSG* msg = GetCurrentMessage();
    // DefWindowProc gets the message's own lParam, which the handler's parameters do not carry. A
    // value of -1 there asks it not to repaint the frame.
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, msg->lParam);
}

void CUIPropertySheet::OnDestroy()
{
    m_menuSupport.ForgetOwner();
    CPropertySheet::OnDestroy();
}
