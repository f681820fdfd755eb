/*
 * Shows a window's menu as a dockable toolbar: top-level entries become items, and each menu
 * handle has its own stored copy of the bar in g_menuBarFileCache. CreateFromMenu is the centre of
 * it: it stores the bar under the old handle, then restores the new handle's copy or builds the
 * items from the menu. The icon and window buttons of a maximised document window belong to no
 * menu, so code that stores, loads or rebuilds the bar first takes them out and afterwards puts
 * them back. Loading, saving and reloading walk the document templates' menus and the default menu
 * through this one bar, then return to the menu that was showing.
 */
#include "ui/frame/MenuBar.h"

#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/MenuPage.h"
#include "ui/customize/TearOffIdPool.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/HelpComboBox.h"
#include "ui/frame/MenuBarButtons.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/DockBarRow.h"

// Schema number 1, marked versionable, goes into archives with this class. The macro also lets the
// class be created by name from an archive, which needs the default constructor.
IMPLEMENT_SERIAL(CUIMenuBar, CUIToolBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CUIMenuBar, CUIToolBar)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

namespace {

const char kMenuBarSection[] = "UIMenuBar";
// Bits of the mode argument of CalcSizeForMode. CalcLayoutSize combines the first two from its
// BOOL arguments; the third selects the column layout there even when the horizontal bit is set.
const DWORD kModeStretch = 0x01;
const DWORD kModeHorizontal = 0x02;
const DWORD kModeVerticalDock = 0x10;

// Text of the entry at a position, in two calls: the first measures, the second copies. The
// measured length leaves out the terminating null, hence length + 1 for the buffer. An entry
// without text, such as a separator, gives an empty string.
CString MenuTextAt(HMENU menu, int position)
{
    CString text;
    const int length = ::GetMenuStringA(menu, (UINT)position, nullptr, 0, MF_BYPOSITION);
    if (length > 0) {
        ::GetMenuStringA(menu, (UINT)position, text.GetBuffer(length + 1), length + 1, MF_BYPOSITION);
        text.ReleaseBuffer();
    }
    return text;
}

// Depth first, a sub-menu searched before the entries after it.
BOOL FindMenuText(HMENU menu, UINT commandId, CString& text)
{
    // An invalid menu handle gives a count of -1, so the loop does not run and the search simply
    // fails.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        const UINT id = ::GetMenuItemID(menu, i);
        // An entry that opens a sub-menu has no command id of its own and reports -1, so it is
        // descended into and not compared. The first match in this order wins when a command
        // appears twice, and text is left untouched when nothing matches.
        if (id == (UINT)-1) {
            if (HMENU sub = ::GetSubMenu(menu, i))
                if (FindMenuText(sub, commandId, text))
                    return TRUE;
        } else if (id == commandId) {
            text = MenuTextAt(menu, i);
            return TRUE;
        }
    }
    return FALSE;
}

CFrameWnd* ParentFrameOf(CWnd* wnd)
{
    CFrameWnd* frame = wnd != nullptr ? ::GetOwnerFrame(wnd) : nullptr;
    return frame;
}

} // namespace

CUIMenuBar::CUIMenuBar()
    : m_saveTemplateMenus(TRUE), m_ownerFrame(nullptr), m_childButtonsShown(FALSE), m_currentMenu(nullptr),
      m_defaultMenu(nullptr), m_childSystemMenu(nullptr), m_childIcon(nullptr), m_defaultMenuResourceId(0),
      m_childButtonCount(0), m_savedChildButtonCount(0), m_itemsHaveImages(FALSE), m_windowButtonSize(0, 0),
      m_itemClass(RUNTIME_CLASS(CUIToolbarMenuButton)), m_helpComboId(0), m_helpComboWidth(0),
      m_maximizedChild(nullptr), m_customizePage(nullptr)
{
    // The bar starts out taking a whole dock row. CalcSizeForMode, IsAtFullSize and the calls to
    // FitToLayoutSize in CreateFromMenu and SetMaximizedChild depend on this flag.
    SetFullRowFlag(TRUE);
}

CUIMenuBar::~CUIMenuBar()
{
    // The page may have moved on to another menu bar by now, so it is told to forget its bar just
    // when that bar is this one.
    if (m_customizePage != nullptr && m_customizePage->GetMenuBar() == this)
        m_customizePage->ForgetMenuBar();
    // A destroyed handle can come back for another menu: its cache entry
    // goes with it. The frame may have destroyed it already with its window.
    if (m_currentMenu != nullptr) {
        g_menuBarFileCache.DiscardMenu(m_currentMenu);
        if (::IsMenu(m_currentMenu))
            ::DestroyMenu(m_currentMenu);
    }
    m_currentMenu = nullptr;
}

// The states of the different menus share this one path. LoadState and SaveState tell them apart
// by the resource id they hand to the toolbar: the template's own id, or 0 for the default menu.
CString CUIMenuBar::StatePath(LPCSTR profileName) { return BuildRegistryKeyPath(kMenuBarSection, profileName); }

const CFont& CUIMenuBar::GetMenuFont(BOOL horizontal)
{
    CGlobalUIData& data = GetGlobalData();
    return horizontal ? data.fontRegular : data.fontVertical;
}

void CUIMenuBar::SetShowAllMode(BOOL on) { CUIPopupMenu::s_showAllMode = on; }
void CUIMenuBar::SetPersonalisedMenus(BOOL on) { CUIToolBar::s_recentlyUsedMenus = on; }

// Collects the application's multiple-document templates that hold a shared menu. With always
// FALSE the result is empty when m_saveTemplateMenus is off, which keeps template menus out of the
// saved state; callers that must reach the menus regardless pass TRUE. The pointers remain the
// application's.
std::vector<CMultiDocTemplate*> CUIMenuBar::TemplatesWithMenus(BOOL always) const
{
    std::vector<CMultiDocTemplate*> found;
    CWinApp* app = AfxGetApp();
    if ((!m_saveTemplateMenus && !always) || app == nullptr)
        return found;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
        if (docTemplate != nullptr && docTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)) &&
            static_cast<CMultiDocTemplate*>(docTemplate)->m_hMenuShared != nullptr)
            found.push_back(static_cast<CMultiDocTemplate*>(docTemplate));
    }
    return found;
}

CWnd* CUIMenuBar::GetOwnerOrParent() const
{
    CWnd* owner = GetOwner();
    return owner != nullptr ? owner : GetParent();
}

void CUIMenuBar::RelayoutAndRepaint()
{
    // The frame lays out first, so that the repaint below already uses the bar's new place and
    // size.
    if (CFrameWnd* frame = ParentFrameOf(this))
        frame->RecalcLayout();
    if (m_hWnd != nullptr) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// ---- Creation ----

BOOL CUIMenuBar::CreateBar(CWnd* pParent, DWORD style, UINT id)
{
    // Set before the window is made: OnCreate runs inside the base call and looks for the frame
    // helper through this pointer.
    m_ownerFrame = pParent;
    return CUIToolBar::CreateBar(pParent, style, id);
}

BOOL CUIMenuBar::CreateBarEx(CWnd* pParent, DWORD controlStyle, DWORD style, CRect borders, UINT id)
{
    m_ownerFrame = pParent;
    return CUIToolBar::CreateBarEx(pParent, controlStyle, style, borders, id);
}

int CUIMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The owner given at creation is asked first, and the parent frame is a fallback. Without a
    // helper the bar still gets created but is attached to none.
    CFrameHelper* helper = FindFrameHelper(m_ownerFrame);
    if (helper == nullptr)
        helper = FindFrameHelper(ParentFrameOf(this));
    if (helper != nullptr)
        helper->AttachMenuBar(this);
    CString title;
    if (title.LoadString(IDS_UI_MENU_BAR))
        SetWindowText(title);
    SetBarStyle(GetBarStyle() | CBRS_HIDE_INPLACE);
    ComputeWindowButtonSize();
    return 0;
}

// Finds the size of a caption button by letting the system draw one into a scratch bitmap.
// DFCS_ADJUSTRECT makes DrawFrameControl shrink the rectangle to the area inside the button's
// edge, and that remainder is what LayoutButtons uses for the window buttons. The drawing itself
// is thrown away.
void CUIMenuBar::ComputeWindowButtonSize()
{
    const int size = ::GetSystemMetrics(SM_CXMENUSIZE);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // A bitmap needs at least one pixel each way, so a metric of 0 is raised to 1 here.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size > 0 ? size : 1, size > 0 ? size : 1);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT rect = {0, 0, size, size};
    ::DrawFrameControl(memory, &rect, DFC_CAPTION, DFCS_ADJUSTRECT);
    m_windowButtonSize = CSize(rect.right - rect.left, rect.bottom - rect.top);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

void CUIMenuBar::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CUIToolBar::OnSettingChange(uFlags, lpszSection);
    // The user may have changed the menu and caption metrics, which the stored button size was
    // measured from.
    ComputeWindowButtonSize();
    Invalidate(TRUE);
    UpdateWindow();
}

// ---- Building from a menu ----

void CUIMenuBar::AppendMenuItems(HMENU menu)
{
    // Appends without clearing: CreateFromMenu empties the bar beforehand. An id of 0 marks a
    // separator, -1 an entry with a sub-menu, and anything else a plain command.
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        const UINT id = ::GetMenuItemID(menu, i);
        CString text = MenuTextAt(menu, i);
        if (id == 0) {
            InsertSeparator();
        } else if (id == (UINT)-1) {
            // CreateFromMenu has the pool assign its ids to the menu before this runs, because
            // they are read back from the captions here. Without a pool the id is 0.
            const UINT tearOffId = g_tearOffIdPool != nullptr ? CUITearOffIdPool::ExtractIdFromText(text) : 0;
            CUIToolbarMenuButton prototype(0, ::GetSubMenu(menu, i), -1, text, FALSE);
            prototype.m_showText = TRUE;
            prototype.m_showImage = FALSE;
            prototype.SetTearOffId(tearOffId);
            // With a replaced item class the object is made through run-time creation and takes
            // over the prototype's contents. If the class cannot produce a menu button, the object
            // is deleted and the plain prototype is copied in below, so the entry is not lost.
            if (m_itemClass != nullptr && m_itemClass != RUNTIME_CLASS(CUIToolbarMenuButton)) {
                CObject* object = m_itemClass->CreateObject();
                CUIToolbarMenuButton* item = dynamic_cast<CUIToolbarMenuButton*>(object);
                if (item != nullptr) {
                    item->AssignFrom(prototype);
                    // The bar takes the item over when the insertion succeeds; a negative index
                    // means it did not, and the item must be freed here.
                    if (InsertButton(item) < 0)
                        delete item;
                    continue;
                }
                delete object;
            }
            InsertButtonCopy(prototype);
        } else {
            CUIToolbarButton item(id, -1, text);
            item.m_showText = TRUE;
            item.m_showImage = FALSE;
            InsertButtonCopy(item);
        }
    }
    // The box is looked up first so that a menu already containing this command does not get a
    // second one.
    if (m_helpComboId != 0 && FindCommandIndex(m_helpComboId) < 0)
        InsertButtonCopy(CHelpComboBoxButton(m_helpComboId, -1, CBS_DROPDOWN, m_helpComboWidth, m_helpComboPrompt));
}

void CUIMenuBar::SetHelpCombo(UINT commandId, int width, LPCSTR prompt)
{
    // These values are just remembered; the box itself is made the next time AppendMenuItems runs.
    // An id of 0 means no help box.
    m_helpComboId = commandId;
    m_helpComboWidth = width;
    m_helpComboPrompt = prompt != nullptr ? prompt : "";
}

CUIToolbarComboBoxButton* CUIMenuBar::GetHelpCombo() const
{
    if (m_helpComboId == 0)
        return nullptr;
    // The item is looked up on each call because rebuilding or restoring the bar replaces the item
    // objects, so a kept pointer would go stale. The result is null when the command is absent or
    // its item is no combo box.
    const int index = FindCommandIndex(m_helpComboId);
    return index >= 0 ? dynamic_cast<CUIToolbarComboBoxButton*>(m_items[(size_t)index]) : nullptr;
}

// During customising, a change of menu is handed to the customise page so that its own selection
// follows. TRUE means the page took it and CreateFromMenu must stop. While the page itself is
// changing the menu the answer is FALSE, which lets its nested call through to build the bar and
// keeps the two from calling each other without end.
BOOL CUIMenuBar::LetCustomizePageSelect(HMENU menu)
{
    if (m_customizePage == nullptr || !IsCustomizeMode() || m_customizePage->IsChangingMenu() ||
        menu == m_currentMenu || menu == nullptr)
        return FALSE;
    CMultiDocTemplate* owner = nullptr;
    for (CMultiDocTemplate* docTemplate : TemplatesWithMenus(TRUE))
        if (docTemplate->m_hMenuShared == menu)
            owner = docTemplate;
    // A null owner stands for the default menu in the call below, so a menu that is neither a
    // template's nor the default has to be turned away first.
    if (owner == nullptr && menu != m_defaultMenu)
        return FALSE;
    return m_customizePage->SelectMenuOfTemplate(owner, TRUE);
}

// Makes the bar show the given menu. The same handle again, outside customising and without force,
// leaves the items alone apart from the document window's. Otherwise the old bar is stored under
// its handle, and the new one comes from the cache or, with force or no cached copy, from the menu
// itself. isDefault also records the menu as the default and, like force, bypasses the customise
// page.
void CUIMenuBar::CreateFromMenu(HMENU menu, BOOL isDefault, BOOL force)
{
    if (!isDefault && !force && LetCustomizePageSelect(menu))
        return;
    // The items may be about to be replaced, so the bar gives up the keyboard to its frame first.
    if (m_hWnd != nullptr && ::GetFocus() == m_hWnd) {
        if (CFrameWnd* frame = ParentFrameOf(this))
            frame->SetFocus();
    }
    // Remembered now, since SetMaximizedChild(FALSE) below clears the member that says so.
    const BOOL childButtonsShown = m_childButtonsShown;
    if (menu == m_currentMenu && !IsCustomizeMode() && !force) {
        // The same menu stays; when another window is active now its items
        // replace the old window's at once rather than on the frame's next
        // notification.
        HWND active = GetActiveChildWindow();
        // The items must be taken out before the new window's go in: SetMaximizedChild returns at
        // once when the shown state does not change, so a direct call with TRUE would leave the
        // old window's icon and buttons in place.
        if (childButtonsShown && active != m_maximizedChild) {
            SetMaximizedChild(FALSE, nullptr, FALSE);
            SetMaximizedChild(TRUE, CWnd::FromHandle(active), FALSE);
            if (m_hWnd != nullptr)
                AdjustLayout();
        }
    } else {
        // The window's items belong to no menu: they are out while the
        // bar is stored and rebuilt.
        SetMaximizedChild(FALSE, nullptr, FALSE);
        if (g_tearOffIdPool != nullptr && m_currentMenu != nullptr)
            g_tearOffIdPool->ReleaseMenuIds(m_currentMenu);
        // This has to come before m_currentMenu changes, because the handle is the cache key: the
        // items still on the bar belong to the old menu.
        if (m_currentMenu != nullptr)
            g_menuBarFileCache.StoreMenuBar(m_currentMenu, this);
        m_currentMenu = menu;
        if (isDefault)
            m_defaultMenu = menu;
        // The stored copy was made when the bar may have been docked on another side. The side it
        // is on now is put back after a restore.
        const DWORD alignment = GetCurrentAlignment();
        if (!force && menu != nullptr && g_menuBarFileCache.RestoreMenuBar(menu, this)) {
            SetAlignment(alignment);
        } else {
            // With no menu to show, the existing items stay on the bar, the document window's
            // items return, and m_currentMenu is left null.
            if (menu == nullptr) {
                if (childButtonsShown)
                    RestoreChildButtons(FALSE);
                return;
            }
            if (g_tearOffIdPool != nullptr)
                g_tearOffIdPool->AssignMenuIds(menu);
            RemoveAllButtons();
            AppendMenuItems(menu);
        }
        if (childButtonsShown)
            SetMaximizedChild(TRUE, CWnd::FromHandle(GetActiveChildWindow()), FALSE);
        if (m_hWnd != nullptr)
            AdjustLayout();
    }
    // Done after the item list is final, as the access keys come from the items now on the bar.
    RebuildMnemonics();
    if (!GetFullRowFlag() && m_hWnd != nullptr)
        FitToLayoutSize(TRUE);
}

// ---- The maximised document window's items ----

HWND CUIMenuBar::GetActiveChildWindow() const
{
    // Asks the frame's MDI client for its active child, and its answer stands even when it is
    // null. Without such a client, the window last given to SetMaximizedChild is used as long as
    // it still exists.
    CWnd* frame = m_ownerFrame;
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr) {
        if (HWND client = ::FindWindowExA(frame->GetSafeHwnd(), nullptr, "MDICLIENT", nullptr))
            return (HWND)::SendMessageA(client, WM_MDIGETACTIVE, 0, 0);
    }
    return m_maximizedChild != nullptr && ::IsWindow(m_maximizedChild) ? m_maximizedChild : nullptr;
}

CUIToolbarMenuButton* CUIMenuBar::GetSystemMenuButton() const
{
    if (!m_childButtonsShown || m_items.empty())
        return nullptr;
    // The icon sits at index 0 while the window's items are shown. A window without a system menu
    // adds no items though the flag is set, so the type is tested as well.
    return dynamic_cast<CUIToolbarSystemMenuButton*>(m_items.front());
}

// Adds the icon in front and the buttons at the end in the order minimise, restore, close.
// m_childButtonCount counts the buttons but not the icon: a window with both boxes gives 3, one
// with neither gives 1, since close is added regardless.
void CUIMenuBar::InsertChildButtons(HWND child)
{
    CUIToolbarSystemMenuButton systemButton(m_childSystemMenu, m_childIcon);
    InsertButtonCopy(systemButton, 0);
    const LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
    m_childButtonCount = 0;
    if (style & WS_MINIMIZEBOX) {
        InsertButtonCopy(CUIToolbarMenuButtonsButton(SC_MINIMIZE), -1);
        m_childButtonCount++;
    }
    if (style & WS_MAXIMIZEBOX) {
        InsertButtonCopy(CUIToolbarMenuButtonsButton(SC_RESTORE), -1);
        m_childButtonCount++;
    }
    CUIToolbarMenuButtonsButton close(SC_CLOSE);
    // Follows the window's own system menu, so a window that forbids closing shows a greyed
    // button, which OnItemClicked then ignores.
    if (IsSystemCloseDisabled(m_childSystemMenu))
        close.m_nStyle |= UITB_DISABLED;
    InsertButtonCopy(close, -1);
    m_childButtonCount++;
}

void CUIMenuBar::RemoveChildButtons()
{
    if (m_childSystemMenu != nullptr && !m_items.empty() &&
        dynamic_cast<CUIToolbarSystemMenuButton*>(m_items.front()) != nullptr)
        RemoveButton(0);
    // Takes buttons off from the end, finding the last position anew after each removal. The type
    // test stops the loop at the first item that is not a window button, so a count that no longer
    // fits the bar cannot remove menu titles.
    for (int i = 0; i < m_childButtonCount; i++) {
        const int last = (int)ItemsBeforeOptions() - 1;
        if (last < 0 || dynamic_cast<CUIToolbarMenuButtonsButton*>(m_items[(size_t)last]) == nullptr)
            break;
        RemoveButton(last);
    }
    m_childButtonCount = 0;
}

// Shows or hides the items of the maximised document window. A call that does not change the shown
// state does nothing, so switching to another window takes a FALSE call and then a TRUE one. A
// null child, or one without a window, counts as not shown.
void CUIMenuBar::SetMaximizedChild(BOOL shown, CWnd* child, BOOL relayout)
{
    if (shown && child != nullptr && child->GetSafeHwnd() == nullptr)
        child = nullptr;
    if (shown == m_childButtonsShown)
        return;
    // The window handle, system menu and icon are kept when the items go, because
    // RestoreChildButtons builds the items from them again.
    if (!shown) {
        m_savedChildButtonCount = m_childButtonCount;
        RemoveChildButtons();
    } else if (child != nullptr) {
        HWND hChild = child->GetSafeHwnd();
        m_maximizedChild = hChild;
        m_childSystemMenu = ::GetSystemMenu(hChild, FALSE);
        // A window without WS_SYSMENU, or without a valid system menu, gets neither icon nor
        // buttons. Clearing the menu also makes a later RestoreChildButtons do nothing.
        if (!::IsMenu(m_childSystemMenu) || !(::GetWindowLongPtrA(hChild, GWL_STYLE) & WS_SYSMENU))
            m_childSystemMenu = nullptr;
        m_childButtonCount = 0;
        if (m_childSystemMenu != nullptr) {
            // The window's own small icon comes first and its class's small icon second. Neither
            // is a copy, so the bar must not destroy it.
            m_childIcon = (HICON)::SendMessageA(hChild, WM_GETICON, ICON_SMALL, 0);
            if (m_childIcon == nullptr)
                m_childIcon = (HICON)::GetClassLongPtrA(hChild, GCLP_HICONSM);
            InsertChildButtons(hChild);
        }
    }
    m_childButtonsShown = shown && child != nullptr;
    if (relayout && m_hWnd != nullptr) {
        AdjustLayout();
        if (!GetFullRowFlag())
            FitToLayoutSize(relayout);
    }
}

// Counterpart of SetMaximizedChild(FALSE): puts the items back for the window active now, using
// the remembered system menu and icon. It does nothing when they are already shown or when no
// window or system menu is known.
void CUIMenuBar::RestoreChildButtons(BOOL relayout)
{
    if (m_childButtonsShown)
        return;
    HWND child = GetActiveChildWindow();
    if (m_childSystemMenu == nullptr || child == nullptr)
        return;
    InsertChildButtons(child);
    m_childButtonsShown = TRUE;
    m_childButtonCount = m_savedChildButtonCount;
    if (relayout)
        RelayoutAndRepaint();
}

void CUIMenuBar::ArchiveState(CArchive& ar)
{
    // The document window's items must not end up in an archive, nor mix with items read from one.
    // They are out for both directions and return without a layout, which is left to the caller.
    const BOOL shown = m_childButtonsShown;
    if (shown)
        SetMaximizedChild(FALSE, nullptr, FALSE);
    CUIToolBar::ArchiveState(ar);
    if (shown)
        RestoreChildButtons(FALSE);
}

void CUIMenuBar::LayoutButtons()
{
    // The help box is placed at the right end below: hidden, it takes no
    // room in the toolbar's flow.
    CUIToolbarComboBoxButton* help = GetHelpCombo();
    if (help != nullptr && !help->m_hidden) {
        help->m_hidden = TRUE;
        help->ShowControl(FALSE);
    }
    CUIToolBar::LayoutButtons();
    if (m_hWnd == nullptr)
        return;
    const BOOL horizontal = (GetCurrentAlignment() & CBRS_ORIENT_HORZ) != 0;
    CRect client;
    GetClientRect(&client);
    int helpRight = client.right;
    if (m_childButtonsShown && m_childButtonCount > 0) {
        int bottom = client.bottom;
        if (!horizontal) {
            CRect inner = client;
            DeflateForBorders(inner, FALSE);
            // On a vertical bar the buttons stack upwards from the bottom, raised by the height of
            // both borders together.
            bottom -= (inner.top - client.top) + (client.bottom - inner.bottom);
        }
        const CSize size = m_windowButtonSize;
        // The first rectangle is in the bottom right corner and the loop walks from the last item
        // backwards, so the close button gets the outermost place. With a client right edge of 800
        // and buttons 18 wide, close spans 782 to 800, the next 763 to 781 and a third 744 to 762,
        // one pixel apart.
        CRect rect(client.right - size.cx, bottom - size.cy, client.right, bottom);
        const int last = (int)ItemsBeforeOptions() - 1;
        for (int i = 0; i < m_childButtonCount && last - i >= 0; i++) {
            CUIToolbarButton* item = m_items[(size_t)(last - i)];
            if (item->m_rect != rect) {
                item->m_rect = rect;
                item->HandleMove();
            }
            // After the loop this is the left edge of the innermost window button, 744 in the
            // example above. A help box 150 wide then runs from 594 to 744.
            helpRight = rect.left;
            if (horizontal)
                rect.OffsetRect(-(size.cx + 1), 0);
            else
                rect.OffsetRect(0, -(size.cy + 1));
        }
    }
    if (help == nullptr)
        return;
    help->m_hidden = FALSE;
    help->ShowControl(TRUE);
    // On a vertical bar the rectangle stays empty, so the help box takes up no area there.
    CRect rect(0, 0, 0, 0);
    if (horizontal)
        rect = CRect(helpRight - help->GetWidth(), help->m_rect.top, helpRight, help->m_rect.bottom);
    if (help->m_rect != rect) {
        help->m_rect = rect;
        help->HandleMove();
    }
}

// TRUE means the click was dealt with here, and that includes a disabled button and an unexpected
// command; other items return FALSE. The item is not touched after the message is sent, because
// closing the window may remove its buttons from the bar.
BOOL CUIMenuBar::OnItemClicked(CUIToolbarButton* item)
{
    CUIToolbarMenuButtonsButton* button = dynamic_cast<CUIToolbarMenuButtonsButton*>(item);
    if (button == nullptr)
        return FALSE;
    const UINT command = button->GetSystemCommand();
    if (command != SC_MINIMIZE && command != SC_CLOSE && command != SC_RESTORE)
        return TRUE;
    HWND child = GetActiveChildWindow();
    if (child == nullptr)
        ::MessageBeep((UINT)-1);
    else if (!(button->m_nStyle & UITB_DISABLED))
        ::SendMessageA(child, WM_SYSCOMMAND, command, 0);
    return TRUE;
}

int CUIMenuBar::FindInsertionPoint(CPoint point, CRect& markRect)
{
    int index = CUIToolBar::FindInsertionPoint(point, markRect);
    // Nothing goes past the help box.
    const int help = m_helpComboId != 0 ? FindCommandIndex(m_helpComboId) : -1;
    if (!m_childButtonsShown || index < 0)
        return help >= 0 && index > help ? help : index;
    // Nothing goes before the system-menu icon or among the window buttons.
    if (index == 0 && GetSystemMenuButton() != nullptr && m_items.size() > 1) {
        // The base is asked again with a point one pixel inside the first title, so that the mark
        // is drawn in front of that title and matches the corrected index 1.
        const CRect& first = m_items[1]->m_rect;
        CUIToolBar::FindInsertionPoint(CPoint(first.left + 1, first.CenterPoint().y), markRect);
        index = 1;
    }
    // Highest index before the window buttons. An icon, 5 titles and 3 buttons make 9 items and a
    // limit of 6: a drop at index 8 becomes 6, and the mark is recomputed at the right edge of
    // item 5, the last title.
    const int limit = (int)ItemsBeforeOptions() - m_childButtonCount;
    if (index > limit) {
        index = limit;
        if (m_childButtonCount > 0 && limit > 0) {
            const CRect& before = m_items[(size_t)(limit - 1)]->m_rect;
            CUIToolBar::FindInsertionPoint(CPoint(before.right, before.CenterPoint().y), markRect);
        }
    }
    return help >= 0 && index > help ? help : index;
}

BOOL CUIMenuBar::SetTextFromResource(CUIToolbarButton* item)
{
    // Ids 0 and -1 name no command and cannot be searched for, so separators and sub-menu entries
    // take the base's way. Other items get their caption from the menu on show, with the base as a
    // fallback when the command is not in it.
    if (item == nullptr || item->m_nID == 0 || item->m_nID == (UINT)-1 || m_currentMenu == nullptr)
        return CUIToolBar::SetTextFromResource(item);
    CString text;
    if (!FindMenuText(m_currentMenu, item->m_nID, text))
        return CUIToolBar::SetTextFromResource(item);
    item->m_strText = text;
    return TRUE;
}

// ---- Saved state ----

BOOL CUIMenuBar::LoadOriginalItemsFromMenu(UINT menuResourceId)
{
    // The old list goes first, so a FALSE return leaves it empty and not filled from some other
    // menu. LoadState and SaveState call this just before the toolbar's own load or save of the
    // same resource.
    DeleteObjectList(m_originalItems);
    CUIWorkspace* workspace = GetWorkspace();
    if (workspace == nullptr || !workspace->resourceSmartUpdate)
        return FALSE;
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuResourceId));
    if (menu == nullptr)
        return FALSE;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        const UINT id = ::GetMenuItemID(menu, i);
        CUIToolbarButton* item = nullptr;
        if (id == 0) {
            item = new CUIToolbarButton;
            item->m_nStyle = UITB_SEPARATOR;
        } else if (id == (UINT)-1) {
            // Items in this list carry ids and kinds but empty captions. They are built with the
            // same item class and fallback as in AppendMenuItems.
            CUIToolbarMenuButton prototype(0, ::GetSubMenu(menu, i), -1, "", FALSE);
            CObject* object = m_itemClass != nullptr ? m_itemClass->CreateObject() : nullptr;
            CUIToolbarMenuButton* menuItem = dynamic_cast<CUIToolbarMenuButton*>(object);
            if (menuItem == nullptr) {
                delete object;
                menuItem = new CUIToolbarMenuButton;
            }
            menuItem->AssignFrom(prototype);
            item = menuItem;
        } else {
            item = new CUIToolbarButton(id, -1, "");
        }
        m_originalItems.AddTail(item);
    }
    ::DestroyMenu(menu);
    return TRUE;
}

// Loads each menu's bar through this one object and files it in the cache under its handle, then
// shows the current menu's copy. A menu whose state is missing or out of date is built from its
// resource, so TRUE is returned in that case too.
BOOL CUIMenuBar::LoadState(LPCSTR profileName, int index, UINT)
{
    const CString path = StatePath(profileName);
    const BOOL childButtonsShown = m_childButtonsShown;
    SetMaximizedChild(FALSE, nullptr, FALSE);
    for (CMultiDocTemplate* docTemplate : TemplatesWithMenus(FALSE)) {
        const UINT resourceId = docTemplate->m_nIDResource;
        LoadOriginalItemsFromMenu(resourceId);
        if (CUIToolBar::LoadState(path, index, resourceId) && !IsStateModified()) {
            g_menuBarFileCache.StoreMenuBar(docTemplate->m_hMenuShared, this);
        } else if (CWnd* owner = GetOwnerOrParent()) {
            // With no current menu, CreateFromMenu neither stores the half-loaded items under the
            // previous handle nor takes the shortcut for an unchanged menu.
            m_currentMenu = nullptr;
            CreateFromMenu(docTemplate->m_hMenuShared, FALSE, FALSE);
            // The owner may adjust the fresh bar in answer to this message. Storing comes
            // afterwards so that the cached copy includes its changes.
            owner->SendMessage(GetToolbarMessage(UITBM_RESETMENU), resourceId, 0);
            g_menuBarFileCache.StoreMenuBar(docTemplate->m_hMenuShared, this);
            m_currentMenu = docTemplate->m_hMenuShared;
        }
    }
    LoadOriginalItemsFromMenu(m_defaultMenuResourceId);
    if (CUIToolBar::LoadState(path, index, 0) && !IsStateModified()) {
        if (m_defaultMenu != nullptr)
            g_menuBarFileCache.StoreMenuBar(m_defaultMenu, this);
    } else if (CWnd* owner = GetOwnerOrParent()) {
        // Missing, unreadable, or saved from another version of the menu
        // resource: the bar is built from the resource and the owner told.
        m_currentMenu = nullptr;
        CreateFromMenu(m_defaultMenu, TRUE, FALSE);
        owner->SendMessage(GetToolbarMessage(UITBM_RESETMENU), m_defaultMenuResourceId, 0);
        if (m_defaultMenu != nullptr)
            g_menuBarFileCache.StoreMenuBar(m_defaultMenu, this);
        m_currentMenu = m_defaultMenu;
    }
    // The loop has left the last loaded menu's items on the bar, so the current menu's copy is
    // fetched again. RestoreChildButtons is told to lay out just when that fails, because after a
    // success RelayoutAndRepaint does it once for everything.
    const BOOL restored = m_currentMenu != nullptr && g_menuBarFileCache.RestoreMenuBar(m_currentMenu, this);
    if (childButtonsShown)
        RestoreChildButtons(!restored);
    if (restored)
        RelayoutAndRepaint();
    AdjustLayout();
    RebuildMnemonics();
    return TRUE;
}

BOOL CUIMenuBar::SaveState(LPCSTR profileName, int index, UINT)
{
    const CString path = StatePath(profileName);
    // Changes made on the bar since the last switch are in the live items alone. They must reach
    // the cache before the loop below overwrites those items with other menus' bars.
    if (m_currentMenu != nullptr)
        g_menuBarFileCache.StoreMenuBar(m_currentMenu, this);
    const BOOL childButtonsShown = m_childButtonsShown;
    SetMaximizedChild(FALSE, nullptr, FALSE);
    for (CMultiDocTemplate* docTemplate : TemplatesWithMenus(FALSE)) {
        // A menu without a cached copy has nothing to write and is skipped, which leaves its
        // earlier saved state as it was.
        if (!g_menuBarFileCache.RestoreMenuBar(docTemplate->m_hMenuShared, this))
            continue;
        LoadOriginalItemsFromMenu(docTemplate->m_nIDResource);
        CUIToolBar::SaveState(path, index, docTemplate->m_nIDResource);
    }
    if (m_defaultMenu != nullptr && g_menuBarFileCache.RestoreMenuBar(m_defaultMenu, this)) {
        LoadOriginalItemsFromMenu(m_defaultMenuResourceId);
        CUIToolBar::SaveState(path, index, 0);
    }
    const BOOL restored = m_currentMenu != nullptr && g_menuBarFileCache.RestoreMenuBar(m_currentMenu, this);
    if (childButtonsShown)
        RestoreChildButtons(!restored);
    if (m_hWnd != nullptr)
        FitToLayoutSize(TRUE);
    if (restored)
        RelayoutAndRepaint();
    AdjustLayout();
    return TRUE;
}

void CUIMenuBar::ResetAllButtonImages()
{
    // Same walk as in SaveState, but each bar goes back into the cache after its images are reset.
    // m_currentMenu is not changed on the way, so the last step can find the menu that was
    // showing. Template menus are included even when they are not saved.
    if (m_currentMenu != nullptr)
        g_menuBarFileCache.StoreMenuBar(m_currentMenu, this);
    for (CMultiDocTemplate* docTemplate : TemplatesWithMenus(TRUE)) {
        if (!g_menuBarFileCache.RestoreMenuBar(docTemplate->m_hMenuShared, this))
            continue;
        CUIToolBar::ResetAllButtonImages();
        g_menuBarFileCache.StoreMenuBar(docTemplate->m_hMenuShared, this);
    }
    if (m_defaultMenu != nullptr && g_menuBarFileCache.RestoreMenuBar(m_defaultMenu, this)) {
        CUIToolBar::ResetAllButtonImages();
        g_menuBarFileCache.StoreMenuBar(m_defaultMenu, this);
    }
    if (m_currentMenu != nullptr && g_menuBarFileCache.RestoreMenuBar(m_currentMenu, this))
        RelayoutAndRepaint();
}

BOOL CUIMenuBar::ReloadFromResource()
{
    if (m_currentMenu != nullptr)
        g_menuBarFileCache.StoreMenuBar(m_currentMenu, this);
    // The rebuilt bars come from menus, which know nothing of the options
    // item: a copy of it is kept aside and put back at the end.
    CCustomizeButton* keptOptions = TakeOptionsButtonCopy();
    if (g_tearOffIdPool != nullptr)
        g_tearOffIdPool->ReleaseMenuIds(nullptr);
    const BOOL childButtonsShown = m_childButtonsShown;
    SetMaximizedChild(FALSE, nullptr, TRUE);
    // The menu to return to at the end. The loops below change m_currentMenu through
    // CreateFromMenu, and may destroy this very handle.
    HMENU menuToShow = m_currentMenu;

    // Each template's shared menu is reloaded too. No MDI child shows a
    // document in this program, so no template is the active one and no
    // child frame holds a template's old menu.
    for (CMultiDocTemplate* docTemplate : TemplatesWithMenus(TRUE)) {
        HMENU fresh = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(docTemplate->m_nIDResource));
        if (fresh == nullptr)
            continue;
        HMENU old = docTemplate->m_hMenuShared;
        docTemplate->m_hMenuShared = fresh;
        // Makes the fresh handle the bar's current one, so the old handle is no longer in use here
        // by the time it is destroyed.
        CreateFromMenu(fresh, FALSE, FALSE);
        g_menuBarFileCache.StoreMenuBar(fresh, this);
        if (menuToShow == old)
            menuToShow = nullptr;
        // A later menu could be given the same handle value, and the old bar's cache entry would
        // then be taken for its own.
        g_menuBarFileCache.DiscardMenu(old);
        if (::IsMenu(old))
            ::DestroyMenu(old);
    }

    if (m_defaultMenuResourceId != 0) {
        HMENU fresh = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_defaultMenuResourceId));
        if (fresh != nullptr) {
            HMENU old = m_defaultMenu;
            m_defaultMenu = fresh;
            OnNewDefaultMenu(fresh);
            CreateFromMenu(fresh, TRUE, FALSE);
            g_menuBarFileCache.StoreMenuBar(fresh, this);
            // Once the default menu has been reloaded, it is the one shown at the end, whichever
            // menu was showing before.
            menuToShow = fresh;
            // Every frame kind's helper and the frame itself take the new
            // menu: the old one is destroyed below.
            CWnd* owner = m_ownerFrame;
            if (CFrameHelper* helper = FindFrameHelper(owner))
                helper->defaultMenu = fresh;
            if (owner != nullptr && owner->IsFrameWnd())
                static_cast<CFrameWnd*>(owner)->m_hMenuDefault = fresh;
            if (old != nullptr && old != fresh) {
                g_menuBarFileCache.DiscardMenu(old);
                if (::IsMenu(old))
                    ::DestroyMenu(old);
            }
        }
    }

    // Restoring fills in the items without setting m_currentMenu, so both are brought into step
    // here. With a document window's items pending, the layout is left to RestoreChildButtons
    // below.
    if (menuToShow != nullptr && g_menuBarFileCache.RestoreMenuBar(menuToShow, this)) {
        m_currentMenu = menuToShow;
        if (!childButtonsShown)
            RelayoutAndRepaint();
    }
    if (childButtonsShown)
        RestoreChildButtons(TRUE);
    RestoreOptionsButton(keptOptions);
    AdjustLayout();
    if (m_hWnd != nullptr)
        FitToLayoutSize(TRUE);
    return TRUE;
}

// ---- Sizes ----

BOOL CUIMenuBar::ComputeItemsHaveImages() const
{
    // The window buttons and the system-menu icon are pictures by nature and are left out, since
    // otherwise maximising a document window would switch the bar to the image-sized row height.
    for (CUIToolbarButton* item : m_items) {
        if (item->IsSeparator() || !item->m_showImage || item->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButtonsButton)) ||
            item->IsKindOf(RUNTIME_CLASS(CUIToolbarSystemMenuButton)))
            continue;
        if (item->GetImage() >= 0)
            return TRUE;
    }
    return FALSE;
}

CSize CUIMenuBar::CalcSizeForMode(DWORD mode, int length)
{
    SetSelectedButton(-1);
    // Must be refreshed before any measuring: GetButtonRowHeight and GetButtonColumnWidth read
    // this stored answer and do not work it out themselves.
    m_itemsHaveImages = ComputeItemsHaveImages();
    if (IsFloating() || !GetFullRowFlag())
        return CUIToolBar::CalcSizeForMode(mode, length);

    // The space to fill is the dock row's client area. Before the bar has a row, or while the row
    // is empty, the owner's client area stands in.
    CRect row;
    if (CUIDockBarRow* dockRow = GetDockRow())
        dockRow->GetRowClientRect(row);
    if (row.IsRectEmpty()) {
        CWnd* parent = GetOwnerOrParent();
        if (parent != nullptr && parent->GetSafeHwnd() != nullptr)
            parent->GetClientRect(&row);
    }
    const BOOL horizontal = (mode & kModeHorizontal) != 0;
    CRect inner = row;
    DeflateForBorders(inner, horizontal);
    const int insetLeft = inner.left - row.left;
    const int insetTop = inner.top - row.top;
    const int insetRight = row.right - inner.right;
    const int insetBottom = row.bottom - inner.bottom;

    CSize result;
    if ((mode & kModeVerticalDock) != 0 || !horizontal) {
        const CSize size = CalcButtonsSize(TRUE);
        // A vertical bar is as wide as its items plus borders and as tall as the row plus half the
        // border heights: a row of 600 with borders of 3 and 3 gives 603.
        result = CSize(size.cx + insetLeft + insetRight, row.Height() + (insetTop + insetBottom) / 2);
    } else {
        // Titles wrap to further lines when the row is too narrow; the height limit is too large
        // to matter. For a row of 800 with borders of 2 and 2 the wrapping width is 795 and the
        // resulting bar width 802, while the height follows from the number of lines.
        WrapButtons(row.Width() - insetLeft - insetRight - 1, 0x7FFF);
        const CSize size = CalcButtonsSize(FALSE);
        result = CSize(row.Width() + (insetLeft + insetRight) / 2, size.cy + insetTop + insetBottom);
    }
    RebuildMnemonics();
    return result;
}

CSize CUIMenuBar::CalcLayoutSize(BOOL stretch, BOOL horizontal)
{
    // An empty bar still gets the size of one button, so that it does not collapse to nothing.
    if (m_items.empty())
        return GetCurrentButtonSize();
    return CalcSizeForMode((stretch ? kModeStretch : 0) | (horizontal ? kModeHorizontal : 0), -1);
}

int CUIMenuBar::IsAtFullSize() const { return GetFullRowFlag() ? 0xFFFF : CUIToolBar::IsAtFullSize(); }

int CUIMenuBar::GetButtonRowHeight() const
{
    int height;
    if (m_itemsHaveImages) {
        height = GetCurrentButtonSize().cy;
    } else {
        const CSize menuSize = GetMenuButtonSize();
        // Without images a line is the menu button height less 2, or the toolbar button height
        // less 2 when no menu size is set. It is raised to the font's height if that is larger: 22
        // gives 20, but with a text height of 24 the result is 24.
        height = (menuSize.cy > 0 ? menuSize.cy : GetButtonSize().cy) - 2;
    }
    CGlobalUIData& data = GetGlobalData();
    const BOOL horizontal = (GetCurrentAlignment() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const int least = horizontal ? data.textHeight : data.verticalTextHeight;
    return height < least ? least : height;
}

int CUIMenuBar::GetButtonColumnWidth() const
{
    if (m_itemsHaveImages)
        return GetCurrentButtonSize().cx;
    const CSize menuSize = GetMenuButtonSize();
    return (menuSize.cx > 0 ? menuSize.cx : GetButtonSize().cx) - 2;
}

int CUIMenuBar::CalcTextLabelHeight()
{
    // Refreshes the stored answer first, so that the height is right even when no size calculation
    // has run since the items changed.
    m_itemsHaveImages = ComputeItemsHaveImages();
    return GetButtonRowHeight();
}

BOOL CUIMenuBar::IsMenuStyle(CUIToolbarButton* item) const
{
    return m_menuImages || (item != nullptr && item->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)));
}

INT_PTR CUIMenuBar::HitTestForTooltip(CPoint point, TOOLINFOA* ti) const
{
    // Titles that open a menu show no tooltip; -1 reports that no tool is under the point. Plain
    // commands and other items keep the toolbar's tooltips.
    CUIToolbarButton* item = GetButton(HitTestButton(point));
    if (item != nullptr && item->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)))
        return -1;
    return CUIToolBar::HitTestForTooltip(point, ti);
}

// ---- Keyboard, focus and personalised menus ----

BOOL CUIMenuBar::PreprocessMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CUIToolBar::PreprocessMessage(pMsg);
    // While a menu is down, the toolbar's and this bar's key handling are both skipped and the
    // message goes straight to the lower base class.
    if (GetDroppedMenuButton() != nullptr)
        return CUIBaseToolBar::PreprocessMessage(pMsg);
    // The window buttons are no stop of the keyboard.
    const int count = (int)m_items.size() - (m_childButtonsShown ? m_childButtonCount : 0);
    if (m_keyboardIndex < 0 || m_keyboardIndex >= count)
        return CUIToolBar::PreprocessMessage(pMsg);

    UINT key = (UINT)pMsg->wParam;
    // In a mirrored window item 0 is at the right, so the arrows change places to keep moving in
    // the direction they point.
    if (GetExStyle() & WS_EX_LAYOUTRTL) {
        if (key == VK_LEFT)
            key = VK_RIGHT;
        else if (key == VK_RIGHT)
            key = VK_LEFT;
    }
    CUIToolbarButton* selected = GetButton(m_keyboardIndex);
    switch (key) {
    case VK_RETURN:
        // An item that opens no menu is treated as a command.
        if (!OpenMenuButton(selected))
            PostButtonCommand(selected);
        return TRUE;
    case VK_ESCAPE:
        LeaveKeyboardMode();
        RestoreSavedFocus();
        CUIPopupMenu::s_showAllMode = FALSE;
        return CUIToolBar::PreprocessMessage(pMsg);
    case VK_LEFT:
    case VK_RIGHT: {
        const int old = m_keyboardIndex;
        // Both ends wrap around. With 9 items of which 3 are window buttons, count is 6: Right on
        // index 5 goes to 0, and Left on 0 goes to 5.
        if (key == VK_LEFT)
            SetKeyboardIndex(old == 0 ? count - 1 : old - 1);
        else
            SetKeyboardIndex(old == count - 1 ? 0 : old + 1);
        // The arrow is the bar's: the toolbar's handling would offer it to
        // the frame's accelerators too (Left and Right step through the
        // editor's pictures).
        return TRUE;
    }
    case VK_DOWN:
        OpenMenuButton(selected);
        return TRUE;
    default:
        // Other keys are tried as access keys of the titles before the toolbar sees them.
        if (ProcessMnemonic(key))
            return TRUE;
        return CUIToolBar::PreprocessMessage(pMsg);
    }
}

void CUIMenuBar::OnSetFocus(CWnd* pOldWnd)
{
    HandleSetFocus(pOldWnd);
    if (GetDroppedMenuButton() != nullptr)
        return;
    if (CWnd* owner = GetOwnerOrParent())
        owner->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    // The keyboard starts on the first menu title and not on the document window's icon, though
    // Left can still reach the icon. A selection already made is kept.
    const int first = GetSystemMenuButton() != nullptr ? 1 : 0;
    if (m_keyboardIndex < 0 && first < (int)m_items.size())
        SetKeyboardIndex(first);
}

void CUIMenuBar::SetKeyboardIndex(int index)
{
    if (index < 0 || index >= (int)m_items.size())
        return;
    // Both old positions are noted before they are overwritten: the pointer's hot item can differ
    // from the keyboard's, and each has to be repainted to lose its highlight.
    const int old = m_keyboardIndex;
    const int oldHot = m_hotIndex;
    m_keyboardIndex = index;
    // The keyboard selection shows as the hot item.
    m_hotIndex = index;
    InvalidateButton(old);
    InvalidateButton(oldHot);
    InvalidateButton(index);
    UpdateWindow();
}

void CUIMenuBar::LeaveKeyboardMode()
{
    CUIToolBar::LeaveKeyboardMode();
    // The frame gets the keyboard back just when the bar still holds it and no menu is down, so
    // focus that has already moved elsewhere is not pulled away.
    if (GetDroppedMenuButton() != nullptr || ::GetFocus() != m_hWnd)
        return;
    CWnd* frame = IsLiveWindow(m_ownerFrame) ? m_ownerFrame : GetTopLevelFrame();
    if (IsLiveWindow(frame))
        frame->SetFocus();
}

LRESULT CUIMenuBar::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    // While the bar holds the keyboard its lit title is the keys' choice,
    // whether the pointer or a key lit it last: it stays when the pointer
    // goes, as on the platform's menu bar. Forgetting where the pointer was
    // makes the title the keyboard's.
    if (GetDroppedMenuButton() == nullptr && ::GetFocus() == m_hWnd && m_keyboardIndex >= 0)
        m_lastMousePoint = CPoint(-1, -1);
    return HandleMouseLeave(wParam, lParam);
}

void CUIMenuBar::SetSelectedButton(int index)
{
    CUIToolBar::SetSelectedButton(index);
    if (m_hWnd == nullptr)
        return;
    // Each change of selection restarts the wait, so the full menu opens only after the selection
    // has rested for kExpandDelay. With no menu down, the show-all mode ends instead.
    KillTimer(kExpandTimer);
    if (GetDroppedMenuButton() != nullptr)
        SetTimer(kExpandTimer, kExpandDelay, nullptr);
    else
        CUIPopupMenu::s_showAllMode = FALSE;
}

void CUIMenuBar::OnTimer(UINT_PTR id)
{
    if (id == kExpandTimer) {
        int index = -1;
        CUIToolbarMenuButton* item = dynamic_cast<CUIToolbarMenuButton*>(GetDroppedMenuButton(&index));
        CUIPopupMenu* popup = item != nullptr ? item->GetPopup() : nullptr;
        if (IsLiveWindow(popup)) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            // The popup expands if the pointer still rests on its title and some items are hidden.
            // The timer is stopped below in either case, making it a single shot until the next
            // selection.
            if (item->m_rect.PtInRect(cursor) && !popup->GetItemsBar()->AreAllItemsShown())
                popup->ShowAllItems();
        }
        KillTimer(kExpandTimer);
    }
    Default();
}

void CUIMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The icon's double click may close the window and take the icon away.
    const BOOL onSystemButton = GetSystemMenuButton() != nullptr && HitTestButton(point) == 0;
    HandleLButtonDblClk(nFlags, point);
    // Showing the whole menu makes a difference only with personalised menus on and enough usage
    // recorded to hide items. The icon's double click was dealt with above.
    if (onSystemButton || CUIPopupMenu::s_showAllMode || !CUIToolBar::s_recentlyUsedMenus || !GetUsageStats().HasEnoughData() ||
        IsCustomizeMode())
        return;
    // Looked up after the base handling, which may have changed the items.
    const int index = HitTestButton(point);
    CUIToolbarMenuButton* item = dynamic_cast<CUIToolbarMenuButton*>(GetButton(index));
    if (item == nullptr)
        return;
    CUIHeldItem hold(item);
    // Set before the click so that the popup opens with the full menu. SetSelectedButton clears
    // this flag when no menu is down, which is why it is called below just once the popup exists.
    CUIPopupMenu::s_showAllMode = TRUE;
    item->OnPopupDestroyed();
    if (item->m_nStyle & UITB_DISABLED)
        return;
    if (item->HandleClick(this, FALSE) && item->GetPopup() != nullptr) {
        SetSelectedButton(index);
        InvalidateButton(index);
        UpdateWindow();
    }
}
