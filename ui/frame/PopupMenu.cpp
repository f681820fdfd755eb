// CUIPopupMenu: creation, the bar's filling, the link to the frame, the
// chain of popups, keys and closing. Placement, scrolling, painting and the
// animation are in PopupMenuLayout.cpp.
#include "ui/frame/PopupMenu.h"

#include <stdio.h>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/RecentFileList.h"
#include "framework/Wnd.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/customize/MenuPage.h"
#include "ui/customize/UserTool.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ShowAllButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/PropertyPage.h"
#include "ui/looks/UIDialog.h"
#include "ui/docking/MiniFrameWnd.h"

IMPLEMENT_SERIAL(CUIPopupMenu, CMiniFrameWnd, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CUIPopupMenu, CMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_ACTIVATEAPP()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SHOWWINDOW()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

int CUIPopupMenu::s_animationType = PopupAnimationNone;
// Milliseconds between the ticks of timer 1, which CreateAndShow starts for an animated popup.
int CUIPopupMenu::s_animationInterval = 30;
BOOL CUIPopupMenu::s_shadowsBeyondMainWindow = TRUE;
BOOL CUIPopupMenu::s_focusOption = TRUE;
// Shared by all popups: set by ShowAllItems, it makes InsertRecentFiles fill a menu with its
// rarely used items too.
BOOL CUIPopupMenu::s_showAllMode = FALSE;

namespace {

// Not owned; while it is null, InsertRecentFiles builds each menu from its handle.
CUIMenuLayoutSource* g_menuLayouts = nullptr;

// Recent-file commands and the text of their placeholder entry.
const UINT kFirstRecentFile = 0xE110;
const char kRecentFilePlaceholder[] = "Recent File";

} // namespace

CUIMenuLayoutSource* GetMenuLayoutSource() { return g_menuLayouts; }

CUIMenuLayoutSource* SetMenuLayoutSource(CUIMenuLayoutSource* source)
{
    CUIMenuLayoutSource* old = g_menuLayouts;
    g_menuLayouts = source;
    return old;
}

// Null for a null frame as well as for a frame that does not implement the host interface, so
// callers need just one test.
CUIPopupMenuHost* GetPopupMenuHost(CWnd* frame) { return dynamic_cast<CUIPopupMenuHost*>(frame); }

CUIPopupMenu::CUIPopupMenu()
    : m_closeParent(TRUE), m_messageWindow(nullptr), m_parentButton(nullptr), m_openerPressed(FALSE),
      m_placementCode(0), m_menu(nullptr),
      m_anchor(0, 0), m_requestedAnchor(0, 0), m_menuSize(0, 0), m_visibleBarHeight(0), m_ownsMenu(TRUE),
      m_trackingMode(FALSE), m_rightAligned(FALSE), m_shadowPainted(FALSE), m_closing(FALSE), m_itemWidthLimit(-1),
      m_logoSize(0), m_logoSide(0), m_ownerPage(nullptr), m_animatedSize(0, 0), m_unfoldRight(TRUE),
      m_unfoldDown(TRUE), m_animationFinished(s_animationType == PopupAnimationNone), m_animated(FALSE),
      m_scrollable(FALSE), m_scrollDirection(0), m_scrollButtonHeight(0), m_fadeStep(0), m_shadowDepth(0),
      m_tearOffDragPending(FALSE), m_tearOffCaptionHot(FALSE), m_toolTip(nullptr), m_suspendedRecentlyUsed(FALSE),
      m_savedRecentlyUsed(FALSE), m_inRecalc(FALSE), m_destroyedFlag(nullptr)
{
}

void CUIPopupMenu::OnOpenerPressed()
{
    // The first call only records the press; a later one closes the menu, unless a command is
    // still running. SendMessage has the window destroyed, and this object with it, before it
    // returns, so nothing may touch a member afterwards.
    if (!m_openerPressed) {
        m_openerPressed = TRUE;
        return;
    }
    if (!IsCommandInProgress())
        SendMessage(WM_CLOSE);
}

CUIPopupMenu::CUIPopupMenu(CWnd* ownerPage, LPCSTR caption) : CUIPopupMenu()
{
    // A popup with an owner page gets a caption and a system menu in CreateAndShow, and OnDestroy
    // tells the page when it closes if it is a CUIMenuPage.
    m_ownerPage = ownerPage;
    m_caption = caption ? caption : "";
}

CUIPopupMenu::~CUIPopupMenu()
{
    // m_ownsMenu starts TRUE, so the handle passed to CreateAndShow is destroyed here unless that
    // flag has been cleared. IsMenu skips a handle that has already been destroyed elsewhere.
    if (m_ownsMenu && m_menu && ::IsMenu(m_menu))
        ::DestroyMenu(m_menu);
    m_menu = nullptr;
    if (m_toolTip && ::IsWindow(m_toolTip))
        ::DestroyWindow(m_toolTip);
}

// ---- Items ----

int CUIPopupMenu::InsertItem(const CUIToolbarButton& item, int index) { return ItemsBar().InsertButtonCopy(item, index); }
int CUIPopupMenu::InsertSeparator(int index) { return ItemsBar().InsertSeparator(index); }
BOOL CUIPopupMenu::RemoveItem(int index) { return ItemsBar().RemoveButton(index); }
void CUIPopupMenu::RemoveAllItems() { ItemsBar().RemoveAllButtons(); }

// ---- Chain ----

CUIPopupMenu* CUIPopupMenu::GetParentPopupMenu() const
{
    if (!m_parentButton)
        return nullptr;
    // The chain is not stored: it is found through the item that opened this popup and the bar
    // holding that item. A popup opened from a menu bar or toolbar has no parent popup, and a link
    // is not followed once the bar's window is gone.
    CWnd* bar = m_parentButton->GetParentBar();
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) || !::IsWindow(bar->GetSafeHwnd()))
        return nullptr;
    return static_cast<CUIPopupMenuBar*>(bar)->GetPopup();
}

CUIToolBar* CUIPopupMenu::GetOpeningToolBar() const
{
    if (!m_parentButton)
        return nullptr;
    // For a sub-menu this is the item bar of the parent popup, as that is a toolbar too; callers
    // that want a real bar test for CUIPopupMenuBar.
    CWnd* bar = m_parentButton->GetParentBar();
    return bar && bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)) ? static_cast<CUIToolBar*>(bar) : nullptr;
}

CUIToolbarMenuButton* CUIPopupMenu::GetHighlightedMenuItem()
{
    // Null when nothing is highlighted or when the highlighted entry is of another class.
    return dynamic_cast<CUIToolbarMenuButton*>(ItemsBar().GetButton(ItemsBar().GetHotIndex()));
}

CFrameWnd* CUIPopupMenu::GetPopupFrame() const
{
    // The override wins even when this popup has no window yet; without it a window is needed to
    // find the frame.
    if (TopLevelFrameOverride)
        return TopLevelFrameOverride;
    return m_hWnd ? GetTopLevelFrame() : nullptr;
}

CUIPopupMenuHost* CUIPopupMenu::GetHost() const { return GetPopupMenuHost(GetPopupFrame()); }

void CUIPopupMenu::WriteBackEditedItems()
{
    if (!CUIToolBar::IsCustomizeMode())
        return;
    // Runs from the innermost popup outwards. Each popup's items are turned into a menu and loaded
    // into the item that opened it, so when the next popup is converted, that item already holds
    // the edited sub-items. A popup that yields no menu leaves its item as it was.
    for (CUIPopupMenu* popup = this; popup && popup->m_parentButton; popup = popup->GetParentPopupMenu()) {
        if (popup->m_parentButton->m_paletteMode)
            continue;
        HMENU menu = popup->ItemsBar().CreateMenuFromItems();
        if (!menu)
            continue;
        popup->m_parentButton->CreateFromMenu(menu);
        ::DestroyMenu(menu);
    }
}

BOOL CUIPopupMenu::NotifyOwnerPage(BOOL open)
{
    // Returns FALSE only when the message window is neither a dialog nor a property page of the
    // toolkit; a TRUE result on closing does not mean that a registration was removed.
    CWnd* target = m_messageWindow;
    CUIDialog* dialog = target && target->IsKindOf(RUNTIME_CLASS(CUIDialog)) ? static_cast<CUIDialog*>(target)
                                                                             : nullptr;
    CUIPropertyPage* page = target && target->IsKindOf(RUNTIME_CLASS(CUIPropertyPage))
                                ? static_cast<CUIPropertyPage*>(target)
                                : nullptr;
    if (!dialog && !page)
        return FALSE;
    if (open) {
        if (dialog)
            dialog->RegisterOpenPopup(this);
        else
            page->RegisterOpenPopup(this);
        return TRUE;
    }
    // Only the popup the window knows of unregisters: a sub-menu closing
    // under its open parent has handed the registration back to the parent
    // already, and the frame may have dropped its active popup before this
    // popup's window goes (the window must not keep a dead popup).
    if ((dialog ? dialog->GetOpenPopup() : page->GetOpenPopup()) != this)
        return TRUE;
    if (dialog)
        dialog->RegisterOpenPopup(nullptr);
    else
        page->RegisterOpenPopup(nullptr);
    return TRUE;
}

BOOL CUIPopupMenu::PostCommandToMessageWindow(UINT commandId)
{
    if (!m_messageWindow || !m_messageWindow->GetSafeHwnd())
        return FALSE;
    return ::PostMessageA(m_messageWindow->GetSafeHwnd(), WM_COMMAND, commandId, 0);
}

BOOL CUIPopupMenu::AnnounceToFrame(CFrameWnd* frame, CUIPopupMenu* popup)
{
    // With a null popup this says that no menu is open. CloseMenu also calls it with the parent
    // popup, which makes the parent the registered and active one again after its sub-menu.
    if (popup)
        popup->NotifyOwnerPage(TRUE);
    CUIPopupMenuHost* host = GetPopupMenuHost(frame);
    BOOL accepted = TRUE;
    if (host)
        accepted = host->ShowPopupMenu(popup);
    else
        ActivePopupMenu = popup;
    if (!accepted) {
        // A popup still being created is not closed here: the FALSE result travels through
        // InsertRecentFiles to OnCreate, which then fails the creation. One that is already
        // closing needs no second CloseMenu.
        if (popup && !popup->m_closing && !popup->m_creating)
            popup->CloseMenu(FALSE);
        return FALSE;
    }
    // The button that reveals the hidden items goes at the end. As a parent popup is announced
    // again whenever its sub-menu closes, the last item is checked so that a second button is not
    // added.
    if (popup && popup->m_parentButton) {
        CUIPopupMenuBar* bar = popup->GetItemsBar();
        const int count = bar->GetButtonCount();
        CUIToolbarButton* last = bar->GetButton(count - 1);
        if (!bar->AreAllItemsShown() && !(last && last->IsKindOf(RUNTIME_CLASS(CUIShowAllButton)))) {
            CUIShowAllButton showAll;
            bar->InsertButtonCopy(showAll);
        }
    }
    // In tracking mode ActivePopupMenu is set even when a host has taken the popup.
    if (popup && popup->m_trackingMode)
        ActivePopupMenu = popup;
    return TRUE;
}

// ---- Creation ----

BOOL CUIPopupMenu::CreateAndShow(CWnd* opener, int x, int y, HMENU menu, BOOL lockedBar, BOOL ownMessage)
{
    // On success the window owns this object and PostNcDestroy deletes it. On failure the object
    // is gone when FALSE is returned, and the menu handle with it if owned, so the caller must not
    // use either again.
    RequestMenuSound(2);
    CGlobalUIData& data = GetGlobalData();
    LPCSTR className = AfxRegisterWndClass(CS_SAVEBITS, AfxArrowCursor(),
                                           (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1), nullptr);
    // The point (-1, -1) asks for a default place, 5 pixels inside the opener's client area: an
    // origin at (200, 100) on the screen gives (205, 105). Without an opener window it is (0, 0).
    if (x == -1 && y == -1) {
        CPoint origin(0, 0);
        if (opener && opener->GetSafeHwnd()) {
            opener->ClientToScreen(&origin);
            origin.Offset(5, 5);
        }
        m_anchor = origin;
    } else {
        m_anchor = CPoint(x, y);
    }
    // Kept apart from m_anchor, which placement may move, so that ShowAllItems can start again
    // from the point asked for.
    m_requestedAnchor = m_anchor;
    m_menu = menu;

    DWORD style = WS_POPUP;
    if (m_ownerPage)
        style |= WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    if (opener && opener->GetSafeHwnd() && (opener->GetExStyle() & WS_EX_LAYOUTRTL))
        exStyle |= WS_EX_LAYOUTRTL;

    int type = s_animationType;
    // A remote session gets no animation, and a fade needs more than 8 bits per pixel. The choice
    // is stored per popup, since the static setting may change while this one is open.
    if (data.isRemoteSession || (type == PopupAnimationFade && data.bitsPerPixel <= 8))
        type = PopupAnimationNone;
    m_animated = type != PopupAnimationNone && !CUIToolBar::IsCustomizeMode();
    m_animationType = m_animated ? type : PopupAnimationNone;
    m_animationFinished = !m_animated;

    // The parent's settings must be taken over before CreateEx, because OnCreate already passes
    // them on to the item bar.
    CUIPopupMenu* parent = GetParentPopupMenu();
    if (parent) {
        m_trackingMode = parent->m_trackingMode;
        m_itemWidthLimit = parent->m_itemWidthLimit;
    }
    if (ownMessage)
        m_messageWindow = opener;
    else if (parent && !m_messageWindow)
        m_messageWindow = parent->m_messageWindow;

    m_shadowDepth = 0;
    if (CUIToolBar::s_menuShadows && !CUIToolBar::IsCustomizeMode() && data.bitsPerPixel > 8)
        m_shadowDepth = GetVisualManager()->m_menuShadowDepth;

    CWnd* owner = nullptr;
    if (opener && opener->GetSafeHwnd()) {
        // The popup is owned by the opener's owner, else by its parent, and by the opener itself
        // only as a last resort.
        owner = opener->GetOwner();
        if (!owner)
            owner = opener->GetParent();
        if (!owner)
            owner = opener;
    }
    // The flag lives on the stack because a member would vanish with the object. PostNcDestroy
    // sets it through m_destroyedFlag, which is cleared again once CreateEx has returned, before
    // it could point at a dead local.
    BOOL destroyed = FALSE;
    m_destroyedFlag = &destroyed;
    m_creating = TRUE;
    const CRect start(m_anchor, CSize(0, 0));
    const BOOL created = CreateEx(exStyle, className, m_caption, style, start, owner, 0);
    if (!created) {
        // A window that got as far as its destruction has deleted this
        // object already.
        if (!destroyed) {
            m_destroyedFlag = nullptr;
            delete this;
        }
        return FALSE;
    }
    m_creating = FALSE;
    m_destroyedFlag = nullptr;
    // No tip shows over an open menu, nor stays in front of it when it
    // shows (see CWnd::HoldToolTips): the list's, the bars', the buttons'.
    m_holdsToolTips = TRUE;
    CWnd::HoldToolTips(TRUE);
    if (CUIToolBar* opening = GetOpeningToolBar())
        opening->SuspendTooltip(TRUE);

    if (m_rightAligned) {
        // The anchor is the right edge here: with anchor 300 and width 120 the left edge becomes
        // 300 - 119 = 181, and the menu covers 181 to 300. This waits until after CreateEx, since
        // the width depends on items that OnCreate inserts.
        m_anchor.x -= m_menuSize.cx - 1;
        RecalcPlacement();
    }
    ItemsBar().SetLocked(lockedBar);

    m_animatedSize = CSize(m_menuSize.cx + m_shadowDepth, m_menuSize.cy + m_shadowDepth);
    if (m_animated) {
        // Unfolding starts from the size of one button and sliding from the full width at one
        // row's height; a fade keeps the full size from the start.
        if (m_animationType == PopupAnimationUnfold)
            m_animatedSize = CSize(ItemsBar().GetButtonColumnWidth(), ItemsBar().GetButtonRowHeight());
        else if (m_animationType == PopupAnimationSlide)
            m_animatedSize.cy = ItemsBar().GetButtonRowHeight();
        m_fadeStep = 0;
        // The item bar stays hidden while the animation runs on timer 1.
        ItemsBar().ShowWindow(SW_HIDE);
        SetTimer(1, (UINT)s_animationInterval, nullptr);
        s_lastAnimationTick = CurrentTick();
    }
    CheckShadowFits(TRUE);
    // The size above counted a shadow that CheckShadowFits may since have dropped; a fade then
    // uses the bare menu size.
    if (m_shadowDepth == 0 && m_animationType == PopupAnimationFade)
        m_animatedSize = CSize(m_menuSize.cx, m_menuSize.cy);

    // Has to come before the window is shown, because afterwards the popup itself covers that part
    // of the screen.
    CaptureScreenBehind();
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (CUIToolBar::IsCustomizeMode())
        ItemsBar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    return TRUE;
}

int CUIPopupMenu::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Each -1 in this handler makes CreateEx fail, and CreateAndShow then cleans up.
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ItemsBar().SetTrackingMode(m_trackingMode);
    if (m_parentButton && m_parentButton->m_paletteMode)
        ItemsBar().SetPaletteMode(TRUE, m_parentButton->m_paletteRows);
    DWORD style = WS_CHILD | 0x402838;
    // An animated popup creates its bar hidden, so that the items do not appear before the
    // animation starts.
    if (!m_animated)
        style |= WS_VISIBLE;
    if (!ItemsBar().CreateBar(this, style, 1))
        return -1;
    ItemsBar().SetItemWidthLimit(m_itemWidthLimit);
    ItemsBar().SetOwner(GetParent());
    // Comes last because it needs the created bar, and because it announces the popup to the frame
    // and works out the placement.
    if (!InsertRecentFiles())
        return -1;
    return 0;
}

BOOL CUIPopupMenu::InsertRecentFiles()
{
    // Does the whole filling, not just the recent files: items from the menu handle or a stored
    // layout, recent files, user tools, command states, the announcement to the frame and finally
    // the placement. FALSE means that the items could not be built or the frame refused the popup.
    // ShowAllItems calls it again on an emptied bar.
    const BOOL customizing = CUIToolBar::IsCustomizeMode();
    if (m_menu) {
        BOOL restored = FALSE;
        // A stored layout is looked up only for a popup that no item opened; sub-menus are built
        // from their handle.
        if (!m_parentButton && g_menuLayouts)
            restored = g_menuLayouts->RestoreMenuBar(m_menu, &ItemsBar());
        if (!restored) {
            // Rarely used items are left out only if that mode is on, the usage data suffices,
            // nobody has asked for all items and the popup was opened by an item. A context menu
            // therefore starts out complete.
            BOOL showAll = TRUE;
            if (!s_showAllMode && CUIToolBar::s_recentlyUsedMenus && CUIToolBar::GetUsageStats().HasEnoughData())
                showAll = !HasParentButton();
            if (!ItemsBar().BuildFromMenu(m_menu, showAll))
                return FALSE;
        }
    }

    CWinApp* app = AfxGetApp();
    CRecentFileList* recent = app ? app->m_pRecentFileList : nullptr;
    if (recent && !customizing) {
        int placeholder = -1;
        for (int i = 0; i < ItemsBar().GetButtonCount(); i++) {
            CUIToolbarButton* item = ItemsBar().GetButton(i);
            // Both the id and the text must match, so an ordinary entry that happens to use this
            // id is left alone. While customising the placeholder stays in the menu.
            if (item->m_nID == kFirstRecentFile && item->m_strText == kRecentFilePlaceholder) {
                placeholder = i;
                break;
            }
        }
        if (placeholder >= 0) {
            ItemsBar().RemoveButton(placeholder);
            char directory[MAX_PATH + 1] = "";
            const DWORD length = ::GetCurrentDirectoryA(MAX_PATH, directory);
            if (length > 0 && length < MAX_PATH - 1 && directory[length - 1] != '\\') {
                directory[length] = '\\';
                directory[length + 1] = '\0';
            }
            int inserted = 0;
            for (int i = 0; i < recent->GetSize(); i++) {
                CString name;
                // Empty slots are skipped. The number shown counts inserted entries, but the
                // command id keeps the slot: with slot 1 empty, slot 2 shows as "&2" and sends
                // 0xE112.
                if (!recent->GetDisplayName(name, i, directory, (int)strlen(directory), TRUE) || name.IsEmpty())
                    continue;
                CString text;
                text.Format("&%d %s", inserted + 1, (LPCSTR)name);
                CUIToolbarMenuButton entry(kFirstRecentFile + (UINT)i, nullptr, -1, text);
                entry.m_showText = TRUE;
                if (ItemsBar().InsertButtonCopy(entry, placeholder + inserted) >= 0)
                    inserted++;
            }
            // If no file was inserted, the items around the old placeholder are now neighbours; of
            // two separators that meet there, one goes.
            CUIToolbarButton* before = ItemsBar().GetButton(placeholder - 1);
            CUIToolbarButton* after = ItemsBar().GetButton(placeholder);
            if (inserted == 0 && before && before->IsSeparator() && after && after->IsSeparator())
                ItemsBar().RemoveButton(placeholder);
        }
    }

    if (g_userToolsManager && !customizing)
        InsertUserTools();

    CWnd* target = ItemsBar().GetCommandTarget();
    CFrameWnd* frame = target && target->IsFrameWnd() ? static_cast<CFrameWnd*>(target) : GetOwnerFrame(&ItemsBar());
    // Runs after all entries are in, so that recent files and user tools also get their enabled
    // and checked state.
    if (frame)
        ItemsBar().RefreshCommandUI(frame, frame->m_bAutoMenuEnable);

    if (!AnnounceToFrame(GetPopupFrame(), this))
        return FALSE;
    // Placement must follow the announcement, which may have added the button for showing all
    // items.
    RecalcPlacement();
    return TRUE;
}

void CUIPopupMenu::InsertUserTools()
{
    const CUserToolsManager& manager = *g_userToolsManager;
    const UINT placeholder = manager.GetPlaceholderCommand();
    const CObList& tools = manager.GetTools();
    int first = -1;
    // With no tools defined the placeholder stays visible, unless the manager asks for it to be
    // removed in any case.
    if (placeholder != 0 && (!tools.IsEmpty() || manager.AlwaysRemovesPlaceholder())) {
        for (int i = 0; i < ItemsBar().GetButtonCount();) {
            if (ItemsBar().GetButton(i)->m_nID != placeholder) {
                i++;
                continue;
            }
            // Only the first position is remembered; later placeholders lie behind it, so removing
            // them does not shift it. After a removal i is not advanced, because the next item has
            // moved into its place.
            if (first < 0)
                first = i;
            ItemsBar().RemoveButton(i);
        }
    }
    if (first >= 0 && !tools.IsEmpty()) {
        int at = first;
        // The tools are set off by separators where other items adjoin. With the placeholder
        // between A and B and two tools, the result is A, separator, tool 1, tool 2, separator, B.
        // No separator is added at the top or bottom of the menu.
        if (at > 0 && ItemsBar().InsertSeparator(at) >= 0)
            at++;
        for (POSITION pos = tools.GetHeadPosition(); pos;) {
            const CUIUserTool* tool = static_cast<const CUIUserTool*>(tools.GetNext(pos));
            const UINT id = tool->GetCommandId();
            CUIToolbarMenuButton entry(id, nullptr, CommandToImage(id, TRUE), tool->m_label, TRUE);
            entry.m_showText = TRUE;
            if (ItemsBar().InsertButtonCopy(entry, at) >= 0)
                at++;
        }
        if (at < ItemsBar().GetButtonCount())
            ItemsBar().InsertSeparator(at);
    }
    // Merges neighbouring separators, which arise when the placeholder already stood between two.
    // It goes over the whole menu, so doubles from elsewhere are merged too.
    for (int i = 1; i < ItemsBar().GetButtonCount();) {
        if (ItemsBar().GetButton(i)->IsSeparator() && ItemsBar().GetButton(i - 1)->IsSeparator())
            ItemsBar().RemoveButton(i);
        else
            i++;
    }
}

// ---- Closing ----

void CUIPopupMenu::CloseMenu(BOOL restoreFocus)
{
    if (!m_hWnd)
        return;
    // Set first, so that a refusal during the announcements below does not lead to closing this
    // popup a second time.
    m_closing = TRUE;
    WriteBackEditedItems();
    CUIPopupMenu* parent = GetParentPopupMenu();
    if (parent) {
        // Only this level is to close: OnDestroy would otherwise close the parent as well.
        // Announcing the parent hands it the roles of active and registered popup.
        m_closeParent = FALSE;
        AnnounceToFrame(GetPopupFrame(), parent);
    } else {
        AnnounceToFrame(GetPopupFrame(), nullptr);
        NotifyOwnerPage(FALSE);
        CUIToolBar* bar = GetOpeningToolBar();
        if (restoreFocus && bar && ::IsWindow(bar->GetSafeHwnd())) {
            bar->SetFocus();
            // Escape leaves the menu bar holding the keyboard on the title
            // of the menu it closed, however the menu was opened: the title
            // stays lit and the arrows, Enter and the letters go on from it.
            CUIMenuBar* menuBar = dynamic_cast<CUIMenuBar*>(bar);
            if (menuBar && m_parentButton && ::GetFocus() == menuBar->GetSafeHwnd())
                menuBar->SetKeyboardIndex(menuBar->ButtonToIndex(m_parentButton));
        }
    }
    // Sent rather than posted: when it returns, the window has normally been destroyed and this
    // object deleted, so it has to be the last statement.
    SendMessage(WM_CLOSE);
}

void CUIPopupMenu::OnDestroy()
{
    KillTimer(1);
    KillTimer(2);
    // Puts back the global setting that SuspendRecentlyUsedMode switched off for this popup.
    if (m_suspendedRecentlyUsed) {
        CUIToolBar::s_recentlyUsedMenus = m_savedRecentlyUsed;
        m_suspendedRecentlyUsed = FALSE;
    }
    // Frame, opening bar and nesting are read now because they are found through m_parentButton,
    // which may be cleared below.
    CFrameWnd* frame = GetPopupFrame();
    CUIToolBar* opening = GetOpeningToolBar();
    const BOOL outermost = GetParentPopupMenu() == nullptr;
    if (opening && ::IsWindow(opening->GetSafeHwnd()))
        opening->SuspendTooltip(FALSE);
    if (m_holdsToolTips) {
        m_holdsToolTips = FALSE;
        CWnd::HoldToolTips(FALSE);
    }
    if (m_parentButton) {
        WriteBackEditedItems();
        CUIToolbarMenuButton* button = m_parentButton;
        CUIPopupMenu* parent = GetParentPopupMenu();
        button->ClearPopupLink();
        button->m_clickedOnArrow = FALSE;
        // m_closeParent starts TRUE, so a popup closed by a plain WM_CLOSE takes its parents with
        // it, each one closing the next from its own OnDestroy. CloseMenu clears the flag to stop
        // at one level.
        if (m_closeParent && !CUIToolBar::IsCustomizeMode() && parent) {
            // The parent's destruction deletes the item that opened this
            // popup: the link goes first.
            m_parentButton = nullptr;
            opening = nullptr;
            parent->SendMessage(WM_CLOSE);
        }
    } else {
        s_showAllMode = FALSE;
    }
    // May be a repeat of the call in CloseMenu; that does no harm, since only the popup still
    // registered is removed.
    NotifyOwnerPage(FALSE);
    if (CUIMenuPage* page = dynamic_cast<CUIMenuPage*>(m_ownerPage))
        page->OnContextMenuClosed();
    if (CUIPopupMenuHost* host = GetPopupMenuHost(frame))
        host->OnClosePopupMenu(this);
    else if (ActivePopupMenu == this)
        ActivePopupMenu = nullptr;
    // AnnounceToFrame set this pointer in tracking mode even with a host, so it has to be cleared
    // here as well or it would name a deleted popup.
    if (m_trackingMode && ActivePopupMenu == this)
        ActivePopupMenu = nullptr;
    if (!CUIToolBar::IsCustomizeMode() && frame && !ActivePopupMenu && opening &&
        ::IsWindow(opening->GetSafeHwnd()) && ::GetFocus() != opening->GetSafeHwnd())
        opening->LeaveKeyboardMode();
    if (outermost && !CUIToolBar::IsCustomizeMode() && !ActivePopupMenu) {
        // The menu is over: the status line drops the last item's prompt,
        // and a toolbar hands the focus it took for the menu back. The menu
        // bar keeps it: Escape leaves it in keyboard mode, as menus do.
        ItemsBar().ShowMenuIdlePrompt();
        if (opening && ::IsWindow(opening->GetSafeHwnd()) && !opening->IsKindOf(RUNTIME_CLASS(CUIMenuBar)) &&
            ::GetFocus() == opening->GetSafeHwnd())
            opening->RestoreSavedFocus();
    }
    CMiniFrameWnd::OnDestroy();
}

void CUIPopupMenu::PostNcDestroy()
{
    // Tells a CreateAndShow still on the stack that the object is gone, so that it does not delete
    // it again.
    if (m_destroyedFlag)
        *m_destroyedFlag = TRUE;
    CUIToolbarMenuButton* button = m_parentButton;
    // The link is cut before the item is told, so the item's handler does not find this dying
    // popup still pointing at it.
    m_parentButton = nullptr;
    if (button)
        button->OnPopupDestroyed();
    delete this;
}

void CUIPopupMenu::OnActivateApp(BOOL bActive, DWORD)
{
    if (bActive || CUIToolBar::IsCustomizeMode() || IsCommandInProgress())
        return;
    if (m_trackingMode)
        m_closing = TRUE;
    // Posted, so that the activation message is fully handled before the window goes. Customising
    // or a running command keeps the menu open when another application comes to the front.
    PostMessage(WM_CLOSE);
}

void CUIPopupMenu::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CMiniFrameWnd::OnShowWindow(bShow, nStatus);
    if (!bShow)
        m_shadowPainted = FALSE;
}

// A click in the menu still arrives, but the popup is not activated, so the frame keeps its active
// caption.
int CUIPopupMenu::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

BOOL CUIPopupMenu::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMiniFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The message window gets a command only after the normal routing has declined it.
    return m_messageWindow && m_messageWindow->GetSafeHwnd() &&
           m_messageWindow->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CUIPopupMenu::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        ::SendMessageA(m_toolTip, TTM_RELAYEVENT, 0, (LPARAM)pMsg);
    return CMiniFrameWnd::PreTranslateMessage(pMsg);
}

void CUIPopupMenu::SuspendRecentlyUsedMode()
{
    // A second call would save the FALSE set by the first and lose the user's setting. OnDestroy
    // restores the saved value.
    if (m_suspendedRecentlyUsed)
        return;
    m_savedRecentlyUsed = CUIToolBar::s_recentlyUsedMenus;
    CUIToolBar::s_recentlyUsedMenus = FALSE;
    m_suspendedRecentlyUsed = TRUE;
}

void CUIPopupMenu::ShowAllItems()
{
    // Refills the same window with all items instead of opening a new one. A popup without an
    // opening item was not shortened for rare use, so there is nothing to reveal.
    if (!m_parentButton)
        return;
    ItemsBar().SetSelectedButton(-1);
    s_showAllMode = TRUE;
    RequestMenuSound(2);
    // The window is hidden during the refill, so that CaptureScreenBehind does not pick up the
    // old, shorter menu.
    ShowWindow(SW_HIDE);
    DeleteShadowPictures();
    m_anchor = m_requestedAnchor;
    ItemsBar().RemoveAllButtons();
    InsertRecentFiles();
    if (m_scrollable)
        UpdateScrollLayout(TRUE);
    CheckShadowFits(FALSE);
    CaptureScreenBehind();
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (CWnd* bar = m_parentButton->GetParentBar())
        if (::IsWindow(bar->GetSafeHwnd()))
            bar->InvalidateRect(&m_parentButton->m_rect, TRUE);
}

// ---- Keys ----

void CUIPopupMenu::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // In a mirrored popup the two arrows swap roles here, so the cases below can treat VK_LEFT as
    // back and VK_RIGHT as forward.
    if (GetExStyle() & WS_EX_LAYOUTRTL) {
        if (nChar == VK_LEFT)
            nChar = VK_RIGHT;
        else if (nChar == VK_RIGHT)
            nChar = VK_LEFT;
    }
    const BOOL customizing = CUIToolBar::IsCustomizeMode();
    switch (nChar) {
    case VK_ESCAPE:
        CloseMenu(TRUE);
        return;
    case VK_LEFT: {
        CUIToolBar* bar = GetOpeningToolBar();
        if (bar && bar->DropPreviousMenu())
            return;
        // Without a bar that moves to its previous menu, a sub-menu or a
        // popup whose item is dropped down closes.
        if ((!bar || bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))) && m_parentButton &&
            m_parentButton->IsDroppedDown())
            CloseMenu(FALSE);
        return;
    }
    case VK_RIGHT: {
        CUIToolbarMenuButton* item = GetHighlightedMenuItem();
        // Opens the highlighted item's sub-menu unless it is open already. The animation is
        // switched off for this one call, so that the sub-menu is complete when VK_HOME selects
        // its first item.
        if (item && (item->m_nID == (UINT)-1 || item->AllowsEmptyPopup()) && !item->GetPopup()) {
            const int savedType = s_animationType;
            s_animationType = PopupAnimationNone;
            const BOOL opened = item->OpenPopupMenu(&ItemsBar());
            s_animationType = savedType;
            if (opened) {
                if (item->GetPopup())
                    item->GetPopup()->SendMessage(WM_KEYDOWN, VK_HOME);
                return;
            }
        }
        CUIToolBar* bar = GetOpeningToolBar();
        if (bar && !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))) {
            bar->DropNextMenu();
        } else if (CUIPopupMenu* parent = GetParentPopupMenu()) {
            // The parent applies its own swap to the key it receives, so a mirrored one is sent
            // VK_LEFT in order to end up with VK_RIGHT. As its highlighted item is open already,
            // it passes the key on in turn until a real bar drops its next menu.
            const UINT forward = (parent->GetExStyle() & WS_EX_LAYOUTRTL) ? VK_LEFT : VK_RIGHT;
            parent->SendMessage(WM_KEYDOWN, forward);
        }
        return;
    }
    case VK_DOWN:
        // Ctrl+Down reveals the hidden items; once all are shown it moves the highlight like a
        // plain Down.
        if ((::GetKeyState(VK_CONTROL) & 0x8000) && !ItemsBar().AreAllItemsShown()) {
            ShowAllItems();
            return;
        }
        // fall through
    case VK_UP:
    case VK_HOME:
    case VK_END:
        // While customising, the keys do not move the highlight or choose an item.
        if (!customizing)
            ItemsBar().HandleMenuKey(nChar);
        if (m_scrollable)
            ScrollHighlightedIntoView();
        return;
    case VK_RETURN:
        // Choosing an item may destroy this window.
        if (!customizing)
            ItemsBar().HandleMenuKey(nChar);
        return;
    default:
        break;
    }
    if (!ItemsBar().HandleMenuKey(nChar))
        CMiniFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CUIPopupMenu::ScrollHighlightedIntoView()
{
    CUIToolbarButton* item = ItemsBar().GetButton(ItemsBar().GetHotIndex());
    if (!item)
        return;
    CRect client;
    ItemsBar().GetClientRect(&client);
    const int rowHeight = ItemsBar().GetButtonRowHeight();
    // Guards the divisions below.
    if (rowHeight <= 0)
        return;
    int row = ItemsBar().GetFirstVisibleRow();
    // Adds one row to the whole rows in the gap, so a partly hidden item becomes fully visible:
    // with 20 pixel rows, an item 45 pixels above the top moves the list by 45 / 20 + 1 = 3 rows.
    if (item->m_rect.top < client.top)
        row -= (client.top - item->m_rect.top) / rowHeight + 1;
    else if (item->m_rect.bottom > client.bottom)
        row += (item->m_rect.bottom - client.bottom) / rowHeight + 1;
    // The last allowed first row: 30 items and 200 visible pixels at 20 per row give 30 - (10 - 2)
    // - 1 = 21. A negative result for a short list is raised to 0 afterwards.
    const int maxRow = ItemsBar().GetButtonCount() - (m_visibleBarHeight / rowHeight - 2) - 1;
    if (row > maxRow)
        row = maxRow;
    if (row < 0)
        row = 0;
    if (row == ItemsBar().GetFirstVisibleRow())
        return;
    ItemsBar().SetFirstVisibleRow(row);
    ItemsBar().LayoutButtons();
    ItemsBar().Invalidate();
    if (UpdateScrollLayout())
        UpdateScrollLayout();
}

// ---- Tear-off ----

namespace {

// Menu texts carry the shortcut after a tab; a bar button shows the label.
CString LabelOfMenuText(const CString& text)
{
    // "&Save\tCtrl+S" gives "&Save"; a text without a tab is returned whole.
    const int tab = text.Find('\t');
    return tab >= 0 ? text.Left(tab) : text;
}

BOOL IsUserToolsPlaceholder(UINT id)
{
    // A placeholder command of 0 means that none is set, so it must not match an item whose id is
    // 0.
    return g_userToolsManager != nullptr && g_userToolsManager->GetPlaceholderCommand() != 0 &&
           id == g_userToolsManager->GetPlaceholderCommand();
}

} // namespace

CUIToolBar* CUIPopupMenu::CreateTearOffBar(CFrameWnd* frame, UINT id, LPCSTR name)
{
    // Works from the menu handle, not from the popup's current items, so recent files and user
    // tools inserted into the popup do not reach the bar. The caller owns the bar returned.
    if (!frame || !m_menu)
        return nullptr;
    CUIToolBar* bar = new CUIToolBar;
    if (!bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | 0x402808, id)) {
        delete bar;
        return nullptr;
    }
    bar->SetWindowText(name ? name : "");
    CUITearOffIdSource* ids = GetTearOffIdSource();
    const int count = ::GetMenuItemCount(m_menu);
    for (int i = 0; i < count; i++) {
        const UINT itemId = ::GetMenuItemID(m_menu, i);
        CString text;
        // The first call returns just the length; an empty text skips the second one.
        const int length = ::GetMenuStringA(m_menu, (UINT)i, nullptr, 0, MF_BYPOSITION);
        if (length > 0) {
            ::GetMenuStringA(m_menu, (UINT)i, text.GetBuffer(length * 2 + 2), length * 2 + 2, MF_BYPOSITION);
            text.ReleaseBuffer();
        }
        if (itemId == 0) {
            // An id of 0 marks a separator; one at the very end of the menu is dropped.
            if (i != count - 1)
                bar->InsertSeparator();
            continue;
        }
        if ((itemId >= 0xE110 && itemId <= 0xE11F) || IsSystemCommandId(itemId))
            continue;
        CUIToolbarButton* item = nullptr;
        if (itemId == (UINT)-1) {
            // The tear-off id is embedded at the start of the text, so cutting at the tab leaves
            // it in place. ExtractIdFromText then removes it from the label, and the new button
            // can be torn off under the same id.
            text = LabelOfMenuText(text);
            const UINT tearOff = ids ? ids->ExtractIdFromText(text) : 0;
            CUIToolbarMenuButton* menuItem = new CUIToolbarMenuButton(0, ::GetSubMenu(m_menu, i), -1, text);
            menuItem->SetTearOffId(tearOff);
            item = menuItem;
        } else if ((int)itemId > 0xFEFF || (itemId >= 0xE210 && itemId <= 0xE21F) || IsUserToolsPlaceholder(itemId)) {
            continue;
        } else {
            item = new CUIToolbarButton(itemId, CommandToImage(itemId), LabelOfMenuText(text));
        }
        // A button without an image would be blank, so it shows its text instead.
        if (item->GetImage() < 0) {
            item->m_showText = TRUE;
            item->m_showImage = FALSE;
        }
        // The bar owns an item it has accepted; a refused one still belongs to this loop.
        if (bar->InsertButton(item) < 0)
            delete item;
    }
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY);
    bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
    return bar;
}

BOOL CUIPopupMenu::TearOff(CPoint point)
{
    // An id of 0 means that the menu cannot be torn off. Past the check below m_parentButton is
    // known to be set, since the id came from it.
    const UINT id = m_parentButton ? m_parentButton->GetTearOffId() : 0;
    CFrameWnd* frame = GetPopupFrame();
    // The torn-off bars belong to the frame helper's list: a frame without
    // one has nowhere to keep them.
    CFrameHelper* helper = FindFrameHelper(frame);
    if (id == 0 || !frame || !helper)
        return FALSE;
    CPoint screen = point;
    ClientToScreen(&screen);

    CUIControlBar* existing = nullptr;
    for (CUIToolBar* bar : helper->tearOffBars)
        if (bar && ::IsWindow(bar->GetSafeHwnd()) && (UINT)bar->GetDlgCtrlID() == id)
            existing = bar;
    if (!existing && helper->dockManager)
        existing = dynamic_cast<CUIControlBar*>(helper->dockManager->LookupBarById(id, TRUE));
    // A menu has at most one torn-off bar per id: an existing one is shown again and brought to
    // the drop point, either by moving its mini-frame or by floating it at its present size.
    if (existing) {
        CUIMiniFrameWnd* miniFrame = existing->GetParentMiniFrame();
        if (miniFrame) {
            existing->ShowWindow(SW_SHOWNOACTIVATE);
            miniFrame->SetWindowPos(nullptr, screen.x, screen.y, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            CRect rect;
            existing->GetWindowRect(&rect);
            existing->ShowWindow(SW_SHOWNOACTIVATE);
            existing->FloatBar(CRect(screen, rect.Size()), UIDM_RECT);
        }
        return TRUE;
    }

    CString name = m_parentButton->m_strText;
    name.Remove('&');
    CUIToolBar* bar = CreateTearOffBar(frame, id, LabelOfMenuText(name));
    if (!bar)
        return FALSE;
    // The bar is in the list before the host is asked, so a refusal has to undo it in reverse
    // order: out of the list, then the window, then the object.
    helper->AddTearOffBar(bar);
    CUIPopupMenuHost* host = GetPopupMenuHost(frame);
    if (host && !host->OnTearOffMenu(this, bar)) {
        helper->RemoveTearOffBar(bar);
        bar->DestroyWindow();
        delete bar;
        return FALSE;
    }
    bar->RefreshCommandUI(frame, frame->m_bAutoMenuEnable);
    CSize size = bar->CalcButtonsSize(TRUE);
    if (m_parentButton->m_paletteMode) {
        // A palette keeps its rows: the bar is as long as one row of it.
        const int rows = m_parentButton->m_paletteRows > 0 ? m_parentButton->m_paletteRows : 1;
        // The row height serves as the button width. With 18 buttons in 4 rows and a height of 22
        // this gives 22 * (18 / 4 + 1) = 110, or five columns; the added one takes the remainder
        // of the division.
        size.cx = bar->GetButtonRowHeight() * (bar->GetButtonCount() / rows + 1);
    }
    const CRect rect(screen, size);
    bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (helper->dockManager)
        helper->dockManager->RegisterControlBar(bar);
    frame->RecalcLayout();
    bar->FloatBar(rect, UIDM_RECT);
    CUIMiniFrameWnd* miniFrame = bar->GetParentMiniFrame();
    // FALSE here does not undo the tear-off: the bar already exists and stays in the helper's
    // list.
    return miniFrame ? miniFrame->TrackTearOffPlacement(this) : FALSE;
}
