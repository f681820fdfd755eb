/*
 * Registers popup menus from resources, shows them as toolkit popups, and loads or saves their
 * customised layouts. Each registered menu is held by id and by name under one shared handle, and
 * its first submenu is what gets shown and what keys the layout cache. ShowMenu opens a popup and
 * returns at once, while TrackMenu wraps it in a message loop of its own and returns the chosen
 * command. Layouts pass between registry and cache through a temporary bar built for each menu.
 */
#include "ui/frame/ContextMenuManager.h"

#include "framework/App.h"
#include "framework/Wnd.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/PropertyPage.h"
#include "ui/looks/UIDialog.h"

namespace {

const char kSection[] = "UIContextMenuManager";

// The temporary bar a layout is loaded or saved through: a visible child
// toolbar with the popup menu bar's border and alignment bits, under the
// id of the frame's first toolbar.
const DWORD kStateBarStyle = 0x50402808;
const UINT kStateBarId = 0xE800;

// Toolkit dialogs and property pages take their popups' commands
// themselves and note which popup is open over them.
BOOL IsToolkitDialogOrPage(CWnd* window)
{
    return window != nullptr &&
           (window->IsKindOf(RUNTIME_CLASS(CUIDialog)) || window->IsKindOf(RUNTIME_CLASS(CUIPropertyPage)));
}

// Tells a toolkit dialog or property page which popup is open over it.
void RegisterWithDialog(CWnd* dialog, CUIPopupMenu* popup)
{
    // Null is accepted so that TrackMenu can call this whether or not a dialog is involved. A null
    // popup clears the note when the menu is gone.
    if (dialog == nullptr)
        return;
    if (dialog->IsKindOf(RUNTIME_CLASS(CUIDialog)))
        static_cast<CUIDialog*>(dialog)->RegisterOpenPopup(popup);
    else if (dialog->IsKindOf(RUNTIME_CLASS(CUIPropertyPage)))
        static_cast<CUIPropertyPage*>(dialog)->RegisterOpenPopup(popup);
}

void DestroyStateBar(CUIPopupMenuBar* bar)
{
    if (bar == nullptr)
        return;
    // The window goes first, while its object still exists to handle the messages of destruction.
    // The check also covers a bar whose window was never created.
    if (::IsWindow(bar->GetSafeHwnd()))
        bar->DestroyWindow();
    delete bar;
}

} // namespace

CContextMenuManager::CContextMenuManager() : m_chosenCommand(0), m_tracking(FALSE)
{
    // The latest manager constructed becomes the global one.
    g_contextMenuManager = this;
}

CContextMenuManager::~CContextMenuManager()
{
    // Handles are destroyed through the id map alone. The name map holds the same handles, so
    // walking it too would destroy them twice.
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT id = 0;
        HMENU menu = nullptr;
        m_menusById.GetNextAssoc(pos, id, menu);
        if (menu != nullptr && ::IsMenu(menu))
            ::DestroyMenu(menu);
    }
    // A manager that has since been replaced must not clear the pointer to its successor.
    if (g_contextMenuManager == this)
        g_contextMenuManager = nullptr;
    m_menusById.RemoveAll();
    m_menusByName.RemoveAll();
}

CString CContextMenuManager::StatePath(LPCSTR profilePath)
{
    return BuildRegistryKeyPath(kSection, profilePath);
}

// ---- Registration ----

BOOL CContextMenuManager::AddMenu(LPCSTR name, UINT menuId)
{
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (menu == nullptr)
        return FALSE;
    HMENU existing = nullptr;
    // The resource is loaded before this check, so a repeated id has to give back its fresh copy.
    // The first registration stays in place.
    if (m_menusById.Lookup(menuId, existing)) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    if (g_tearOffIdPool != nullptr)
        g_tearOffIdPool->AssignMenuIds(menu);
    m_menusById.SetAt(menuId, menu);
    // A name used twice points to the later menu; the earlier one stays reachable by its id and is
    // still destroyed with the manager.
    m_menusByName.SetAt(name != nullptr ? name : "", menu);
    return TRUE;
}

void CContextMenuManager::GetMenuNames(CStringList& names) const
{
    names.RemoveAll();
    for (POSITION pos = m_menusByName.GetStartPosition(); pos != nullptr;) {
        CString name;
        HMENU menu = nullptr;
        m_menusByName.GetNextAssoc(pos, name, menu);
        names.AddTail(name);
    }
}

HMENU CContextMenuManager::GetMenuByName(LPCSTR name, UINT* menuId) const
{
    HMENU menu = nullptr;
    if (!m_menusByName.Lookup(name != nullptr ? name : "", menu))
        menu = nullptr;
    if (menuId != nullptr) {
        *menuId = 0;
        // The maps share only the handle, so the id is found by a linear search for it. It stays 0
        // when the name is unknown.
        for (POSITION pos = m_menusById.GetStartPosition(); menu != nullptr && pos != nullptr;) {
            UINT id = 0;
            HMENU other = nullptr;
            m_menusById.GetNextAssoc(pos, id, other);
            if (other == menu) {
                *menuId = id;
                break;
            }
        }
    }
    return menu;
}

HMENU CContextMenuManager::GetMenuById(UINT menuId) const
{
    HMENU menu = nullptr;
    // This is the whole loaded resource; callers that want the popup itself take its first
    // submenu.
    return m_menusById.Lookup(menuId, menu) ? menu : nullptr;
}

// ---- Showing ----

BOOL CContextMenuManager::ShowMenuById(UINT menuId, int x, int y, CWnd* window, BOOL ownMessage, BOOL rightAligned)
{
    HMENU menu = GetMenuById(menuId);
    if (menu == nullptr)
        return FALSE;
    // Position (-1, -1) is what WM_CONTEXTMENU sends for a menu opened from the keyboard. The
    // popup then goes just inside the window: a client area starting at screen point (200, 300)
    // gives (205, 305).
    if (x == -1 && y == -1 && window != nullptr && window->GetSafeHwnd() != nullptr) {
        CPoint origin(0, 0);
        window->ClientToScreen(&origin);
        x = origin.x + 5;
        y = origin.y + 5;
    }
    return ShowMenu(::GetSubMenu(menu, 0), x, y, window, ownMessage, TRUE, rightAligned) != nullptr;
}

CUIPopupMenu* CContextMenuManager::ShowMenu(HMENU menu, int x, int y, CWnd* window, BOOL ownMessage,
                                            BOOL /*destroyMenu*/, BOOL rightAligned)
{
    // Such a window must be asked for with ownMessage. The test comes before the tracking override
    // below, so TrackMenu, which passes FALSE, gets null when the window itself is a toolkit
    // dialog or page.
    if (!ownMessage && IsToolkitDialogOrPage(window))
        return nullptr;
    if (g_tearOffIdPool != nullptr && menu != nullptr)
        g_tearOffIdPool->AssignMenuIds(menu);

    CWnd* owner = window;
    if (m_tracking) {
        ownMessage = TRUE;
    } else if (!ownMessage) {
        // Commands go to the first window up the chain that is not a child: for a control inside a
        // view inside a frame, that is the frame.
        while (owner != nullptr && owner->GetSafeHwnd() != nullptr && (owner->GetStyle() & WS_CHILD))
            owner = owner->GetParent();
    }

    CUIPopupMenu* popup = new CUIPopupMenu;
    // The menu belongs to its registration (or to the caller): a popup that
    // destroyed it would leave the manager holding a dead handle.
    popup->SetOwnsMenuHandle(FALSE);
    popup->SetRightAligned(rightAligned);
    popup->SetTrackingMode(m_tracking);

    // The whole open chain goes: closing the innermost popup this way
    // takes its parents with it.
    CUIPopupMenu* open = ActivePopupMenu;
    // SendMessage returns only after the close was handled, so the old popup has dealt with it
    // before the new one is created.
    if (open != nullptr && ::IsWindow(open->GetSafeHwnd()))
        open->SendMessage(WM_CLOSE);

    // A failed creation deletes the popup object itself.
    if (!popup->CreateAndShow(owner, x, y, menu, FALSE, ownMessage))
        return nullptr;
    // The pointer is good only as long as the popup's window exists, since the object deletes
    // itself with it.
    return popup;
}

UINT CContextMenuManager::TrackMenu(HMENU menu, int x, int y, CWnd* window, BOOL rightAligned)
{
    m_chosenCommand = 0;
    CWinThread* thread = AfxGetThread();
    if (thread == nullptr)
        return 0;

    // Clears a command left by an earlier menu, which would otherwise be returned if this one is
    // dismissed without a choice.
    CUIPopupMenuBar::ResetTrackedCommand();
    // The flag is up only while ShowMenu runs; the popup gets its own copy through
    // SetTrackingMode, so later calls to ShowMenu behave normally.
    m_tracking = TRUE;
    CUIPopupMenu* popup = ShowMenu(menu, x, y, window, FALSE, TRUE, rightAligned);
    m_tracking = FALSE;
    if (popup == nullptr)
        return 0;
    CRect area;
    popup->GetWindowRect(&area);
    popup->RefreshShadow(&area);

    // The parent is examined, not the window: for a button on a toolkit dialog, the dialog is told
    // about the popup.
    CWnd* parent = window != nullptr && window->GetSafeHwnd() != nullptr ? window->GetParent() : nullptr;
    CWnd* dialog = IsToolkitDialogOrPage(parent) ? parent : nullptr;
    RegisterWithDialog(dialog, popup);

    // The popup deletes itself with its window: only the handle tells
    // whether it is still there.
    const HWND popupWindow = popup->GetSafeHwnd();
    while (::IsWindow(popupWindow)) {
        MSG msg;
        // The window is checked again before each message is taken, because the last one
        // dispatched may have closed the popup. Messages still queued then stay for the caller's
        // loop.
        while (::IsWindow(popupWindow) && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Left for the thread's own loop, which ends the program.
                ::PostQuitMessage((int)msg.wParam);
                RegisterWithDialog(dialog, nullptr);
                return 0;
            }
            if (!thread->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        // Must come before IsSettled: once the window is gone, popup points to a deleted object.
        if (!::IsWindow(popupWindow))
            break;
        // Command states and prompts are brought up to date only once the
        // menu stands still, so that idle work never slows the animation.
        if (popup->IsSettled())
            thread->OnIdle(0);
        // Idle work may have posted messages, so the thread sleeps only when the queue is still
        // empty.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
    }
    RegisterWithDialog(dialog, nullptr);
    // Read before the reset, which wipes the value. It is 0 on the early exits above, as
    // m_chosenCommand was cleared at the start.
    m_chosenCommand = CUIPopupMenuBar::GetTrackedCommand();
    CUIPopupMenuBar::ResetTrackedCommand();
    return m_chosenCommand;
}

// ---- Saved layouts ----

CUIPopupMenuBar* CContextMenuManager::CreateStateBar(CWnd* parent)
{
    CUIPopupMenuBar* bar = new CUIPopupMenuBar;
    // On success the caller owns the bar and must pass it to DestroyStateBar; on failure it is
    // already cleaned up here.
    if (!bar->CreateBar(parent, kStateBarStyle, kStateBarId)) {
        DestroyStateBar(bar);
        return nullptr;
    }
    return bar;
}

BOOL CContextMenuManager::LoadMenusState(LPCSTR profilePath)
{
    const CString path = StatePath(profilePath);
    CWnd* parent = AfxGetMainWnd();
    if (parent == nullptr || parent->GetSafeHwnd() == nullptr)
        parent = CWnd::GetDesktopWindow();
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT id = 0;
        HMENU menu = nullptr;
        m_menusById.GetNextAssoc(pos, id, menu);
        HMENU subMenu = menu != nullptr ? ::GetSubMenu(menu, 0) : nullptr;
        CUIPopupMenuBar* bar = CreateStateBar(parent);
        if (bar == nullptr)
            return FALSE;
        // The bar first gets the menu's own items, and the saved state is then loaded over them. A
        // failure ends the whole load, but layouts cached for earlier menus stay.
        if (!bar->BuildFromMenu(subMenu, TRUE)) {
            DestroyStateBar(bar);
            return FALSE;
        }
        // A menu without saved state is no error: its cache entry is left alone and the loop goes
        // on. The id tells the menus apart under the shared path, so SaveMenusState must pass the
        // same index and id.
        if (bar->LoadState(path, 0, id))
            g_menuBarFileCache.StoreMenuBar(subMenu, bar);
        DestroyStateBar(bar);
    }
    return TRUE;
}

BOOL CContextMenuManager::SaveMenusState(LPCSTR profilePath)
{
    const CString path = StatePath(profilePath);
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT id = 0;
        HMENU menu = nullptr;
        m_menusById.GetNextAssoc(pos, id, menu);
        HMENU subMenu = menu != nullptr ? ::GetSubMenu(menu, 0) : nullptr;
        CUIPopupMenuBar* bar = CreateStateBar(CWnd::GetDesktopWindow());
        if (bar == nullptr)
            continue;
        // Only a menu with a layout in the cache is written; for the others, whatever the registry
        // holds stays untouched.
        if (subMenu != nullptr && g_menuBarFileCache.RestoreMenuBar(subMenu, bar))
            bar->SaveState(path, 0, id);
        DestroyStateBar(bar);
    }
    return TRUE;
}

BOOL CContextMenuManager::DiscardCachedMenus()
{
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT id = 0;
        HMENU menu = nullptr;
        m_menusById.GetNextAssoc(pos, id, menu);
        HMENU subMenu = menu != nullptr ? ::GetSubMenu(menu, 0) : nullptr;
        // The cache is keyed by the submenu handle, the same one used for storing and restoring.
        // Saved registry state is not affected, so LoadMenusState can bring the layouts back.
        if (subMenu != nullptr)
            g_menuBarFileCache.DiscardMenu(subMenu);
    }
    return TRUE;
}
