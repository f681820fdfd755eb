// CUIPropertySheet: the toolkit's property sheet. A framework property sheet
// whose pages can also be reached through a navigation control chosen
// before the window is made: an outlook bar with one large button per page,
// a tree of pages under optional categories, or a toolkit tab window in
// place of the sheet's own tab row. It embeds the popup-menu support, so
// that a toolkit popup menu open over it sees its keys and clicks first.
//
// The navigation controls live in SheetNavigation*.cpp; this file holds the
// sheet's life, its pages and its pre-translation.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <memory>
#include <vector>
#include "framework/Controls.h"
#include "framework/PropertySheet.h"
#include "ui/looks/DialogMenuSupport.h"

class CUIOutlookBar;
class CUIPropSheetCategory;
class CUIPropSheetNavPane;
class CUIPropSheetTabWnd;
class CUIPropertyPage;

// How the pages are reached; fixed before the sheet window is created.
enum SheetLook : int
{
    SheetLookTabs = 0,         // the framework's tab row
    SheetLookOutlookPane = 1,  // an outlook bar at the left edge, one button per page
    SheetLookTree = 2,         // a tree of pages at the left edge
    SheetLookTabWindow = 3,    // a toolkit tab window in place of the tab row
};

// Posted by the sheet to itself: the checked navigation-pane button is drawn
// checked and scrolled into view. No arguments; the result is 0.
#define WM_SHEET_SYNCNAVPANE (WM_USER + 0x3E9)

// Control ids of the navigation controls.
#define SHEET_NAV_TREE_ID 101
#define SHEET_NAV_TABWND_ID 102
#define SHEET_NAV_OUTLOOK_ID 0xE800

class CUIPropertySheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CUIPropertySheet)
public:
    CUIPropertySheet();
    explicit CUIPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT firstPage = 0);
    ~CUIPropertySheet() override;

    // ---- Before the window is made ----
    // The look and the width of the navigation control at the left edge
    // (looks 1 and 2); ignored once the window exists.
    void SetLook(SheetLook look);
    SheetLook GetLook() const { return m_look; }
    void SetNavigationWidth(int width);
    int GetNavigationWidth() const { return m_navigationWidth; }
    // One icon per page, in page order, for the navigation controls; the
    // caller fills it before the window is made.
    CImageList& GetPageIcons() { return m_pageIcons; }
    // TRUE: the navigation pane keeps each page icon as an icon; FALSE: it
    // renders it onto its background.
    void SetPaneIconFlag(BOOL keepIcons) { m_paneIconFlag = keepIcons; }
    // A tree category (look 2) under the parent (null: the top level); the
    // sheet owns it. Icons index the page icons.
    CUIPropSheetCategory* AddCategory(LPCSTR name, int collapsedIcon, int expandedIcon,
                                      CUIPropSheetCategory* parent = nullptr);

    // Adds a page through the framework sheet; on a live sheet with a
    // navigation control the page gets its entry at once.
    void AddSheetPage(CPropertyPage* page);
    // As AddSheetPage, and files the page under a category of the tree.
    void AddSheetPage(CUIPropertyPage* page, CUIPropSheetCategory* category);

    // ---- Framework hooks ----
    BOOL OnInitDialog() override { return OnSheetInit(); }
    BOOL PreTranslateMessage(MSG* pMsg) override { return PreTranslate(pMsg); }
    virtual BOOL OnSheetInit();
    virtual BOOL PreTranslate(MSG* pMsg);

    // ---- Navigation ----
    // A page became active: every navigation control that exists moves to it.
    virtual void SyncNavigationToPage(CPropertyPage* page);
    // Creates and fills the look's control; null for look 0.
    virtual CWnd* CreateNavigationControl();
    // Deletes the page's tree item and takes it out of its category; the
    // tree's answer, 0 for a null or non-toolkit page.
    virtual BOOL RemovePageFromTree(CPropertyPage* page);
    // The entry of the tab at that index of the framework's tab row, in
    // every navigation control that exists.
    void AddPageNavItem(int tabIndex);

    // What a navigation control asks of the sheet.
    // A navigation-pane button was clicked; TRUE: the click is handled.
    BOOL OnNavPaneButtonClicked(int index);
    // The page a sync is moving the controls to (null outside a sync): a
    // control that follows must not ask for that page change again.
    CPropertyPage* GetPageBeingSynced() const { return m_pageBeingSynced; }

    // ---- The controls, for their owners and tests ----
    CTreeCtrl& GetNavigationTree() { return m_tree; }
    CUIOutlookBar* GetOutlookBar() const { return m_outlookBar.get(); }
    CUIPropSheetNavPane* GetNavigationPane() const { return m_navPane.get(); }
    CUIPropSheetTabWnd* GetNavigationTabWnd() const { return m_tabWnd.get(); }
    int GetCheckedPaneButton() const { return m_checkedPaneButton; }
    const std::vector<CUIPropSheetCategory*>& GetCategories() const { return m_categories; }
    CUIDialogMenuSupport& GetMenuSupport() { return m_menuSupport; }

protected:
    // ---- Per look (SheetNavigation*.cpp) ----
    CWnd* CreateOutlookNavigation();
    CWnd* CreateTreeNavigation();
    CWnd* CreateTabWindowNavigation();
    void InsertCategoryItems(CUIPropSheetCategory* category, HTREEITEM parentItem);
    void AddPageTreeItem(CPropertyPage* page, const CString& text);
    void AddPaneButton(int tabIndex, const CString& text);
    void AddTabWindowTab(int tabIndex, const CString& text);
    void SyncPaneToPage(int index);
    void SyncTabWindowToPage(int index);
    // Looks 1 and 2: the sheet grows by the control's width and the tab row
    // moves out of view; look 3: the tab window takes the tab row's place.
    void LayoutSideNavigation(CWnd* navigation);
    void LayoutTabWindowNavigation();
    void ScrollPaneButtonIntoView(int index);
    // The tree item's data as a page or a category (null otherwise).
    CUIPropertyPage* TreeItemPage(HTREEITEM item) const;
    CUIPropSheetCategory* TreeItemCategory(HTREEITEM item) const;
    void RedrawTreeItem(HTREEITEM item);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT OnSyncNavPane(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTreeGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    SheetLook m_look;
    std::unique_ptr<CUIOutlookBar> m_outlookBar;
    std::unique_ptr<CUIPropSheetNavPane> m_navPane;
    std::unique_ptr<CUIPropSheetTabWnd> m_tabWnd;
    CTreeCtrl m_tree;
    int m_navigationWidth;
    int m_checkedPaneButton;
    CImageList m_pageIcons;
    BOOL m_paneIconFlag;
    std::vector<CUIPropSheetCategory*> m_categories;  // the top level; owned
    BOOL m_inTreeSelection;
    CUIDialogMenuSupport m_menuSupport;
    CPropertyPage* m_pageBeingSynced;
};
