// CUIMenuPage: the customise sheet's "Menu" page. The user picks the menu
// the frame's menu bar shows while customising (the frame's own, "Default
// Menu", or a multi-document template's shared menu) and edits it by
// dragging commands onto the bar; resets a frame menu or a context menu to
// its resource; opens a context menu of the context-menu manager as a
// floating popup to edit it; and chooses the popup animation and menu
// shadows, which take effect when the page goes.
//
// Each menu's edited layout lives in the menu-bar file cache under its
// handle, so switching menus here keeps every menu's edits.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/looks/PropertyPage.h"

class CDocTemplate;
class CFrameWnd;
class CUIMenuBar;
class CUIPopupMenu;

class CUIMenuPage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CUIMenuPage)
public:
    // frame: the frame whose menu bar the page drives. autoFromMenus: also
    // list the multi-document templates that have a shared menu.
    explicit CUIMenuPage(CFrameWnd* frame = nullptr, BOOL autoFromMenus = FALSE);
    ~CUIMenuPage() override;

    // The menu bar calls it while customising when the active template
    // changes: selects the template's row (null: "Default Menu") and shows
    // its menu. Without keep the shown menu is forgotten first, its layout
    // not stored. FALSE when no row has that template.
    BOOL SelectMenuOfTemplate(CDocTemplate* docTemplate, BOOL keep);

    // The page's context-menu popup is being destroyed.
    void OnContextMenuClosed();

    // The open context-menu popup, or null.
    CUIPopupMenu* GetContextMenuPopup() const { return m_contextPopup; }
    HMENU GetShownMenu() const { return m_shownMenu; }
    HMENU GetDefaultMenu() const { return m_defaultMenu; }
    CUIMenuBar* GetMenuBar() const { return m_menuBar; }
    // The menu bar goes before the page.
    void ForgetMenuBar() { m_menuBar = nullptr; }
    // TRUE while the page itself rebuilds the menu bar: the bar then does
    // not ask the page to follow.
    BOOL IsChangingMenu() const { return m_changingMenu; }

    // Where the page's context menu opens next (screen coordinates).
    static CPoint GetContextMenuPosition();
    static void SetContextMenuPosition(CPoint point);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL RouteCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void OnFrameMenuChanged();
    void OnFrameMenuReset();
    void OnContextMenuChanged();
    void OnContextMenuReset();
    // Remembers where the popup stands and keeps its layout in the cache.
    void SaveContextMenuState();
    // Saves and closes the open context-menu popup.
    void CloseContextMenu();
    // Keeps the bar's layout in the cache under the shown menu.
    void StoreShownMenu();
    // Asks the reset question for a menu name; TRUE on Yes.
    BOOL ConfirmReset(LPCSTR menuName);
    // Sends "UITOOLBAR_RESETMENU" and, on a non-zero answer, lays the bar
    // out again.
    void SendResetMenu(UINT menuResourceId);
    // The customise sheet's option bits (0 without a sheet).
    UINT GetSheetOptions() const;
    void HideControl(UINT id);

    CStatic m_animationLabel;
    CComboBox m_animationCombo;
    CButton m_shadowsCheck;
    CButton m_contextGroup;
    CStatic m_hintText;
    CButton m_contextResetButton;
    CStatic m_contextLabel;
    CComboBox m_contextCombo;
    CStatic m_menuIcon;
    CComboBox m_frameMenuCombo;
    CString m_description;
    CString m_contextMenuName;
    CString m_frameMenuName;
    int m_animation;
    BOOL m_shadows;
    CUIMenuBar* m_menuBar;
    HMENU m_defaultMenu;
    HMENU m_shownMenu;
    CUIPopupMenu* m_contextPopup;
    UINT m_contextMenuId;
    BOOL m_defaultIsFrameMenu;
    BOOL m_listTemplates;
    CFrameWnd* m_ownerFrame;
    BOOL m_changingMenu;
};
