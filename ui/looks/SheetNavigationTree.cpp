// CUIPropertySheet, tree look: the tree of categories and pages at the
// sheet's left edge, its selection turning the sheet's pages, and its icons.
#include "ui/looks/PropertySheet.h"

#include "ui/frame/BaseControlBar.h"
#include "ui/looks/PropSheetCategory.h"
#include "ui/looks/PropertyPage.h"

CWnd* CUIPropertySheet::CreateTreeNavigation()
{
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, SHEET_NAV_TREE_ID))
        return nullptr;
    m_tree.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    if (m_pageIcons.GetSafeHandle() != nullptr) {
        m_tree.SetImageList(m_pageIcons.GetSafeHandle(), TVSIL_NORMAL);
        m_tree.SetImageList(m_pageIcons.GetSafeHandle(), TVSIL_STATE);
    }
    // Categories go in before the pages, because AddPageTreeItem hangs a page under its category's
    // item and falls back to the root when there is none yet.
    for (CUIPropSheetCategory* category : m_categories)
        InsertCategoryItems(category, TVI_ROOT);
    CTabCtrl* tabs = GetTabControl();
    const int count = tabs != nullptr ? tabs->GetItemCount() : 0;
    for (int i = 0; i < count; i++)
        AddPageNavItem(i);
    return &m_tree;
}

void CUIPropertySheet::InsertCategoryItems(CUIPropSheetCategory* category, HTREEITEM parentItem)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parentItem;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>((LPCSTR)category->name);
    // With the callback value the tree asks for the icon through OnTreeGetDispInfo, so the icon
    // can follow the expanded state without the item being changed.
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    // The pointer is stored as a CObject*, the type in which TreeItemPage and TreeItemCategory
    // read it back. Page items do the same, and the runtime class then tells the two kinds apart.
    insert.item.lParam = reinterpret_cast<LPARAM>(static_cast<CObject*>(category));
    category->item = m_tree.InsertItem(&insert);
    // Subcategories follow once this item exists, as they need its handle as their parent.
    for (CUIPropSheetCategory* sub : category->subCategories)
        InsertCategoryItems(sub, category->item);
}

void CUIPropertySheet::AddPageTreeItem(CPropertyPage* page, const CString& text)
{
    // Only toolkit pages have a place for their item and category.
    if (page == nullptr || !page->IsKindOf(RUNTIME_CLASS(CUIPropertyPage)))
        return;
    CUIPropertyPage* toolkitPage = static_cast<CUIPropertyPage*>(page);
    CUIPropSheetCategory* category = toolkitPage->GetCategory();
    TVINSERTSTRUCTA insert = {};
    insert.hParent = category != nullptr && category->item != nullptr ? category->item : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>((LPCSTR)text);
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.lParam = reinterpret_cast<LPARAM>(static_cast<CObject*>(toolkitPage));
    toolkitPage->SetTreeItem(m_tree.InsertItem(&insert));
}

CUIPropertyPage* CUIPropertySheet::TreeItemPage(HTREEITEM item) const
{
    CObject* data = item != nullptr ? reinterpret_cast<CObject*>(m_tree.GetItemData(item)) : nullptr;
    return data != nullptr && data->IsKindOf(RUNTIME_CLASS(CUIPropertyPage)) ? static_cast<CUIPropertyPage*>(data)
                                                                              : nullptr;
}

CUIPropSheetCategory* CUIPropertySheet::TreeItemCategory(HTREEITEM item) const
{
    CObject* data = item != nullptr ? reinterpret_cast<CObject*>(m_tree.GetItemData(item)) : nullptr;
    return data != nullptr && data->IsKindOf(RUNTIME_CLASS(CUIPropSheetCategory))
               ? static_cast<CUIPropSheetCategory*>(data)
               : nullptr;
}

void CUIPropertySheet::RedrawTreeItem(HTREEITEM item)
{
    CRect rect;
    // Invalidating the item makes the tree ask for its icon again when it paints. GetItemRect
    // fails for an item that is not visible, such as one under a collapsed category, and then
    // there is nothing to redraw.
    if (item != nullptr && m_tree.GetItemRect(item, &rect, FALSE))
        m_tree.InvalidateRect(&rect);
}

// Turns the sheet to the page that the new selection stands for: the page itself, or for a
// category the page last shown under it, else a first page found by going down. If the active page
// refuses to be left, the selection goes back to that page's item. When the category changes, the
// old branch is collapsed and the new one expanded.
void CUIPropertySheet::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (item == nullptr)
        return;
    // Selecting an item below sends this notification again from within the handler. Restoring the
    // saved value keeps the flag set until the outermost call ends, so the early return must
    // restore it too.
    const BOOL outer = m_inTreeSelection;
    m_inTreeSelection = TRUE;

    CPropertyPage* oldPage = GetActivePage();
    CUIPropertyPage* oldToolkitPage = oldPage != nullptr && oldPage->IsKindOf(RUNTIME_CLASS(CUIPropertyPage))
                                          ? static_cast<CUIPropertyPage*>(oldPage)
                                          : nullptr;
    CUIPropSheetCategory* oldCategory = oldToolkitPage != nullptr ? oldToolkitPage->GetCategory() : nullptr;
    // Turns the sheet to the page unless it is already there or a sync is
    // bringing the sheet to it; FALSE when the page refuses to be left.
    auto turnTo = [this, oldPage](CUIPropertyPage* page) {
        return page == oldPage || page == m_pageBeingSynced || SetActivePage(page);
    };

    CUIPropertyPage* newPage = nullptr;
    if (CUIPropertyPage* page = TreeItemPage(item)) {
        if (!turnTo(page)) {
            if (oldToolkitPage != nullptr && oldToolkitPage->GetTreeItem() != nullptr)
                m_tree.SelectItem(oldToolkitPage->GetTreeItem());
            m_inTreeSelection = outer;
            return;
        }
        newPage = page;
        HTREEITEM pathItem = page->GetTreeItem();
        // Leaves a trail from the top level down to the page. For a page in Sub under Top, Sub
        // remembers the page's item and Top remembers Sub's item, so selecting Top later leads
        // through Sub to the page.
        for (CUIPropSheetCategory* category = page->GetCategory(); category != nullptr; category = category->parent) {
            category->lastSelected = pathItem;
            pathItem = category->item;
        }
        // The page just left must lose its selected icon, which depends on the active page.
        if (oldToolkitPage != nullptr)
            RedrawTreeItem(oldToolkitPage->GetTreeItem());
    } else if (CUIPropSheetCategory* category = TreeItemCategory(item)) {
        CUIPropSheetCategory* reached = category;
        CUIPropertyPage* remembered = nullptr;
        // Follows the trail down until it meets a page. If it ends early, reached is the deepest
        // category on it, and the search below starts from there.
        for (HTREEITEM last = reached->lastSelected; last != nullptr && remembered == nullptr;) {
            remembered = TreeItemPage(last);
            CUIPropSheetCategory* below = TreeItemCategory(last);
            if (below == nullptr)
                break;
            reached = below;
            last = below->lastSelected;
        }
        // With no remembered page, the first subcategory is taken at each level, then the first
        // page of the last one. If that category has no pages, the sheet stays where it is.
        if (remembered == nullptr) {
            while (!reached->subCategories.empty())
                reached = reached->subCategories.front();
            if (!reached->pages.empty())
                remembered = reached->pages.front();
        }
        if (remembered != nullptr) {
            if (turnTo(remembered)) {
                newPage = remembered;
                // This page became active without its item being selected, so its icon needs a
                // redraw of its own.
                RedrawTreeItem(remembered->GetTreeItem());
            } else if (oldToolkitPage != nullptr && oldToolkitPage->GetTreeItem() != nullptr) {
                m_tree.SelectItem(oldToolkitPage->GetTreeItem());
            }
        }
    }

    if (newPage != nullptr && newPage->GetCategory() != oldCategory) {
        // Collapsing comes before expanding, because the two branches may share ancestors, which
        // must end up open.
        for (CUIPropSheetCategory* category = oldCategory; category != nullptr; category = category->parent)
            m_tree.Expand(category->item, TVE_COLLAPSE);
        for (CUIPropSheetCategory* category = newPage->GetCategory(); category != nullptr; category = category->parent)
            m_tree.Expand(category->item, TVE_EXPAND);
    }
    m_inTreeSelection = outer;
}

void CUIPropertySheet::OnTreeGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The ANSI and wide records agree up to the image fields.
    TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(pNMHDR)->item;
    if (!(item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)))
        return;
    int image = -1;
    if (CUIPropertyPage* page = TreeItemPage(item.hItem)) {
        // The selected icon marks the sheet's active page, not the tree's selection, which may be
        // on a category.
        image = page == GetActivePage() ? page->GetSelectedIcon() : page->GetIcon();
    } else if (CUIPropSheetCategory* category = TreeItemCategory(item.hItem)) {
        const BOOL expanded = (m_tree.GetItemState(item.hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        image = expanded ? category->expandedIcon : category->collapsedIcon;
    } else {
        return;
    }
    // Both fields get the same image, so that selecting an item does not by itself change its
    // icon.
    item.iImage = image;
    item.iSelectedImage = image;
}
