// CUIPropertyPage: the page of the toolkit's property sheet. It tells its
// sheet when it becomes the active page, so that the sheet's navigation
// control follows, and lets a toolkit popup menu open over it see its keys,
// clicks and accelerator commands first.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/PropertySheet.h"
#include "ui/looks/DialogMenuSupport.h"

class CUIPopupMenu;
class CUIPropSheetCategory;

class CUIPropertyPage : public CPropertyPage
{
    DECLARE_DYNCREATE(CUIPropertyPage)
public:
    CUIPropertyPage();
    explicit CUIPropertyPage(UINT templateId, UINT captionId = 0);
    ~CUIPropertyPage() override;

    // The popup open over the page, or null when it closed.
    void RegisterOpenPopup(CUIPopupMenu* popup);
    // The popup registered by this page and still open, else null.
    CUIPopupMenu* GetOpenPopup() const { return m_menuSupport.GetOwnersPopup(); }
    CUIDialogMenuSupport& GetMenuSupport() { return m_menuSupport; }

    // The framework's set-active hook: the sheet's navigation moves to this
    // page first.
    virtual BOOL OnPageActivated();
    BOOL OnSetActive() override { return OnPageActivated(); }

    virtual BOOL PreTranslate(MSG* pMsg);
    BOOL PreTranslateMessage(MSG* pMsg) override { return PreTranslate(pMsg); }

    // ---- Its place in the sheet's tree of pages ----
    // Null at the tree's top level; the sheet owns categories.
    CUIPropSheetCategory* GetCategory() const { return m_category; }
    void SetCategory(CUIPropSheetCategory* category) { m_category = category; }
    // Indexes into the sheet's page icons; -1 none.
    int GetIcon() const { return m_icon; }
    int GetSelectedIcon() const { return m_selectedIcon; }
    void SetIcons(int icon, int selectedIcon)
    {
        m_icon = icon;
        m_selectedIcon = selectedIcon;
    }
    HTREEITEM GetTreeItem() const { return m_treeItem; }
    void SetTreeItem(HTREEITEM item) { m_treeItem = item; }

protected:
    virtual BOOL RouteCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override { return RouteCommand(wParam, lParam); }

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CUIDialogMenuSupport m_menuSupport;
    CUIPropSheetCategory* m_category;
    int m_icon;
    int m_selectedIcon;
    HTREEITEM m_treeItem;
};
