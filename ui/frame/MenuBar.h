// CUIMenuBar: the toolbar that takes the place of a frame's Windows menu
// bar. Its items are the top-level entries of a menu: each sub-menu is a
// CUIToolbarMenuButton that drops a CUIPopupMenu, a command is a plain item,
// a separator stays one. The bar built for each menu handle is kept in the
// menu-bar file cache while another menu shows, so each menu's
// customisation survives a switch.
//
// Stored form: one toolbar state per menu below "UIMenuBar" (the toolbar's
// "<path>ORToolBar-<bar id><sub-id hex>" key), the default menu with
// sub-id 0.
//
// While a document window is maximised the bar starts with its system-menu
// icon and ends with its minimise, restore and close buttons; the stored
// forms never hold them.
//
// Timer of the bar window: 1 expands a personalised menu after the mouse
// rested on its title.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "ui/frame/ToolBar.h"

class CMultiDocTemplate;
class CUIToolbarComboBoxButton;
class CUIMenuPage;
class CUIToolbarMenuButton;

class CUIMenuBar : public CUIToolBar
{
    DECLARE_SERIAL(CUIMenuBar)
public:
    CUIMenuBar();
    // Destroys the current menu handle.
    ~CUIMenuBar() override;

    // ---- Replaced operations of the toolbar ----
    INT_PTR HitTestForTooltip(CPoint point, TOOLINFOA* ti) const override;
    BOOL PreprocessMessage(MSG* pMsg) override;
    BOOL CanClose() const override { return FALSE; }
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    int IsAtFullSize() const override;
    BOOL CreateBar(CWnd* pParent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = kDefaultBarId) override;
    BOOL CreateBarEx(CWnd* pParent, DWORD controlStyle, DWORD style, CRect borders, UINT id) override;
    void ResetAllButtonImages() override;
    int GetButtonRowHeight() const override;
    int GetButtonColumnWidth() const override;
    BOOL UsesButtonExtraSize() const override { return FALSE; }
    BOOL AllowsTextLabels() const override { return FALSE; }
    BOOL HasResourceId() const override { return TRUE; }
    BOOL ReloadFromResource() override;
    BOOL SetTextFromResource(CUIToolbarButton* item) override;
    void SetSelectedButton(int index) override;
    CSize CalcSizeForMode(DWORD mode, int length) override;
    BOOL IsMenuStyle(CUIToolbarButton* item) const override;
    int CalcTextLabelHeight() override;
    void LayoutButtons() override;
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    int FindInsertionPoint(CPoint point, CRect& markRect) override;
    // Also takes the focus off the bar when it has none saved to give back:
    // a bar with the focus and no lit title would take the keys unseen.
    void LeaveKeyboardMode() override;
    // Archives the bar without the maximised window's items, which stay.
    void ArchiveState(CArchive& ar) override;

    // ---- New virtual operations, in slot order ----
    // Builds the bar from a menu (or restores the bar kept for it).
    virtual void CreateFromMenu(HMENU menu, BOOL isDefault = FALSE, BOOL force = FALSE);
    // Called with a newly loaded default menu before the bar is built from it.
    virtual void OnNewDefaultMenu(HMENU) {}

    // ---- Other operations ----
    void SetDefaultMenuResourceId(UINT id) { m_defaultMenuResourceId = id; }
    UINT GetDefaultMenuResourceId() const { return m_defaultMenuResourceId; }
    // Refills the original-item list from a menu resource (only with
    // resource smart update); FALSE with the list left empty otherwise.
    BOOL LoadOriginalItemsFromMenu(UINT menuResourceId);
    HMENU GetCurrentMenu() const { return m_currentMenu; }
    HMENU GetDefaultMenu() const { return m_defaultMenu; }
    CWnd* GetOwnerFrame() const { return m_ownerFrame; }
    // The title the keys act on, lit: the bar holds the keyboard on it.
    void SetKeyboardIndex(int index);
    CSize GetWindowButtonSize() const { return m_windowButtonSize; }
    void SetItemClass(CRuntimeClass* itemClass) { m_itemClass = itemClass; }
    // The customise sheet's Menu page while it is open: while customising,
    // a switch to another template's menu selects that menu on the page.
    void SetCustomizePage(CUIMenuPage* page) { m_customizePage = page; }
    CUIMenuPage* GetCustomizePage() const { return m_customizePage; }

    // ---- The help box ----
    // The box that the bar shows at its right end, left of the window
    // buttons; command 0 takes it away from bars built afterwards. Bars
    // built before keep what they hold: set it before the bar is created.
    void SetHelpCombo(UINT commandId, int width, LPCSTR prompt);
    UINT GetHelpComboCommand() const { return m_helpComboId; }
    // The item holding the help box's command; null without one.
    CUIToolbarComboBoxButton* GetHelpCombo() const;

    // ---- The maximised document window's items ----
    // Puts them in (shown with a child window) or takes them out; the
    // frame calls it whenever its active document window is maximised or
    // no longer is.
    void SetMaximizedChild(BOOL shown, CWnd* child, BOOL relayout);
    // Puts the items back after a state load or save took them out.
    void RestoreChildButtons(BOOL relayout);
    // The first item while the window's items are shown, when it is the
    // system-menu icon; else null.
    CUIToolbarMenuButton* GetSystemMenuButton() const;
    BOOL AreChildButtonsShown() const { return m_childButtonsShown; }
    int GetChildButtonCount() const { return m_childButtonCount; }
    // The document window the window buttons act on: the active child of
    // the owner frame's MDI client, or, for a frame without one, the
    // window last given to SetMaximizedChild while it still exists.
    HWND GetActiveChildWindow() const;

    static const CFont& GetMenuFont(BOOL horizontal);
    static void SetShowAllMode(BOOL on);
    static void SetPersonalisedMenus(BOOL on);
    // The section below which the states lie: "UIMenuBar".
    static CString StatePath(LPCSTR profileName);

    // The id a menu bar takes when none is given: not the standard
    // toolbar's, so both can live in one frame.
    enum { kDefaultBarId = 0xE81A };
    enum { kExpandTimer = 1, kExpandDelay = 5000 };

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    // The window buttons' size from the caption metrics.
    void ComputeWindowButtonSize();
    // The owner window, else the parent.
    CWnd* GetOwnerOrParent() const;
    // The application's multi-document templates with a shared menu, whose
    // menus keep states of their own; none while template menus are not
    // saved, unless always.
    std::vector<CMultiDocTemplate*> TemplatesWithMenus(BOOL always) const;
    // While customising, lets the Menu page follow a switch to another
    // menu (the page then rebuilds the bar); FALSE when it did not.
    BOOL LetCustomizePageSelect(HMENU menu);
    // Lays the parent frame out again and repaints the bar.
    void RelayoutAndRepaint();
    // The items of one menu's entries, appended in order.
    void AppendMenuItems(HMENU menu);
    BOOL ComputeItemsHaveImages() const;
    // The system-menu icon first and the window buttons at the end, for
    // the stored system menu and the child's styles.
    void InsertChildButtons(HWND child);
    void RemoveChildButtons();

    BOOL m_saveTemplateMenus;
    CWnd* m_ownerFrame;
    BOOL m_childButtonsShown;
    HMENU m_currentMenu;
    HMENU m_defaultMenu;
    HMENU m_childSystemMenu;
    HICON m_childIcon;
    UINT m_defaultMenuResourceId;
    int m_childButtonCount;
    int m_savedChildButtonCount;
    BOOL m_itemsHaveImages;
    CSize m_windowButtonSize;
    CRuntimeClass* m_itemClass;
    UINT m_helpComboId;
    int m_helpComboWidth;
    CString m_helpComboPrompt;
    HWND m_maximizedChild;
    CUIMenuPage* m_customizePage;
};
