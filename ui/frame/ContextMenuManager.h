// CContextMenuManager: the application's named context menus. It shows
// them as toolkit popup menus instead of the platform's, can run one
// modally and hand back the chosen command, and keeps each menu's
// customised layout (the toolbar state of a popup menu bar) in the
// registry. One global instance (g_contextMenuManager), made by the
// workspace.
//
// A shown menu is never destroyed by its popup: registered menus live until
// the manager goes, and the caller keeps any other menu it passes.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Collections.h"
#include "framework/String.h"

class CWnd;
class CUIPopupMenu;
class CUIPopupMenuBar;

class CContextMenuManager : public CObject
{
public:
    // Becomes the global context-menu manager.
    CContextMenuManager();
    // Destroys every registered menu and clears the global pointer.
    ~CContextMenuManager() override;
    CContextMenuManager(const CContextMenuManager&) = delete;
    CContextMenuManager& operator=(const CContextMenuManager&) = delete;

    virtual void OnContextMenuManagerReserved() {}

    // ---- Virtual operations, in slot order ----
    // The popup, or null. A toolkit dialog or property page must take the
    // commands itself (own message); otherwise they go to the window's
    // first ancestor that is not a child. The destroy flag is accepted for
    // callers that hand over a menu, but a popup never destroys it.
    virtual CUIPopupMenu* ShowMenu(HMENU menu, int x, int y, CWnd* window, BOOL ownMessage = FALSE,
                                   BOOL destroyMenu = TRUE, BOOL rightAligned = FALSE);
    // Shows the first sub-menu of a registered menu; x = y = -1 with a
    // window puts it 5 pixels inside the window's client area.
    virtual BOOL ShowMenuById(UINT menuId, int x, int y, CWnd* window, BOOL ownMessage = FALSE,
                              BOOL rightAligned = FALSE);
    // Shows the menu and runs a local message loop until it closes; the
    // chosen command, 0 when none. A WM_QUIT ends it with 0 and is left for
    // the thread's own loop.
    virtual UINT TrackMenu(HMENU menu, int x, int y, CWnd* window, BOOL rightAligned = FALSE);
    // Each registered menu's saved layout goes into the menu-layout cache;
    // FALSE as soon as one menu cannot be built.
    virtual BOOL LoadMenusState(LPCSTR profilePath);
    // Saves the layout of each menu the cache holds a customised one for.
    virtual BOOL SaveMenusState(LPCSTR profilePath);
    // The menus show as loaded from the resources again.
    virtual BOOL DiscardCachedMenus();

    // Loads the menu resource and registers it under the id and the name;
    // FALSE when it cannot be loaded or the id is taken (the first menu
    // stays).
    BOOL AddMenu(LPCSTR name, UINT menuId);
    void GetMenuNames(CStringList& names) const;
    // The handle registered under the name, or null; *menuId receives the
    // resource id registered with that handle (0 when none).
    HMENU GetMenuByName(LPCSTR name, UINT* menuId = nullptr) const;
    HMENU GetMenuById(UINT menuId) const;

    // The command picked during TrackMenu, 0 otherwise.
    UINT GetChosenCommand() const { return m_chosenCommand; }
    BOOL IsTracking() const { return m_tracking; }

    // The key its state lives under: the profile path itself when given.
    static CString StatePath(LPCSTR profilePath);

protected:
    // Creates the temporary popup menu bar through which a menu's layout is
    // loaded or saved; null when its window cannot be made.
    static CUIPopupMenuBar* CreateStateBar(CWnd* parent);

    CMap<UINT, UINT, HMENU, HMENU> m_menusById;
    CMap<CString, LPCSTR, HMENU, HMENU> m_menusByName;
    UINT m_chosenCommand;
    BOOL m_tracking;
};
