#include "ui/frame/PopupMenuBar.h"

#include <stdlib.h>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"
#include "res/frame_ids.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ShowAllButton.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_SERIAL(CUIPopupMenuBar, CUIToolBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CUIPopupMenuBar, CUIToolBar)
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_CREATE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_LBUTTONDBLCLK()
    ON_COMMAND(ID_UI_IMAGE_AND_TEXT_MODE, OnImageAndText)
    ON_COMMAND(ID_UI_TEXT_MODE, OnTextOnly)
END_MESSAGE_MAP()

int CUIPopupMenuBar::s_menuShowDelay = -1;
int CUIPopupMenuBar::s_lastChosenIndex = -1;

namespace {

const UINT kIdleMessage = 0xE001;   // AFX_IDS_IDLEMESSAGE

BOOL IsRealCommand(UINT id) { return id != 0 && id != (UINT)-1; }

BOOL CurrentMessageIs(UINT message)
{
    const MSG* msg = CWnd::GetCurrentMessage();
    return msg && msg->message == message;
}

// A command of the user-tools range: the tools manager runs it, whatever
// the frame's command handlers say.
BOOL IsUserToolCommand(UINT id)
{
    return g_userToolsManager != nullptr && id >= g_userToolsManager->GetFirstCommand() &&
           id <= g_userToolsManager->GetLastCommand();
}

CFrameWnd* PopupFrameOf(const CUIPopupMenuBar* bar)
{
    CUIPopupMenu* popup = bar->GetPopup();
    return popup ? popup->GetPopupFrame() : nullptr;
}

} // namespace

int ParseMenuShowDelay(LPCSTR value)
{
    if (!value)
        return 500;
    const int parsed = atoi(value);
    // The cap compares unsigned: a negative delay is as long as the cap.
    return (UINT)parsed > 5000u ? 5000 : parsed;
}

int CUIPopupMenuBar::GetMenuShowDelay()
{
    if (s_menuShowDelay >= 0)
        return s_menuShowDelay;
    s_menuShowDelay = 500;
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    CString value;
    if (registry && registry->OpenKey("Control Panel\\Desktop") && registry->ReadString("MenuShowDelay", value))
        s_menuShowDelay = ParseMenuShowDelay(value);
    return s_menuShowDelay;
}

CUIPopupMenuBar::CUIPopupMenuBar()
    : m_imagesSource(nullptr), m_defaultCommand(0), m_pendingOpen(nullptr), m_pendingClose(nullptr),
      m_awaitingButtonDown(TRUE), m_ignoreNextMove(TRUE), m_cursorAtCreate(-1, -1), m_firstVisibleRow(0),
      m_separatorIndents{0, 0}, m_allItemsShown(TRUE), m_itemWidthLimit(-1), m_hiddenMnemonics(10),
      m_commandInProgress(FALSE), m_trackingMode(FALSE), m_acceptButtonUp(TRUE), m_paletteMode(FALSE), m_paletteRows(1),
      m_indentsComputed(FALSE)
{
    m_hiddenMnemonics.InitHashTable(17);
    m_menuImages = TRUE;
}

CUIPopupMenuBar::~CUIPopupMenuBar()
{
    m_hiddenMnemonics.RemoveAll();
    m_columnEdges.clear();
}

CUIPopupMenu* CUIPopupMenuBar::GetPopup() const
{
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    return parent && parent->IsKindOf(RUNTIME_CLASS(CUIPopupMenu)) ? static_cast<CUIPopupMenu*>(parent) : nullptr;
}

CUIPopupMenu* CUIPopupMenuBar::GetParentPopup() const
{
    CUIPopupMenu* popup = GetPopup();
    return popup ? popup->GetParentPopupMenu() : nullptr;
}

CUIToolBar* CUIPopupMenuBar::GetOpeningBar() const
{
    CUIPopupMenu* popup = GetPopup();
    while (popup && popup->GetParentPopupMenu())
        popup = popup->GetParentPopupMenu();
    return popup ? popup->GetOpeningToolBar() : nullptr;
}

CUIToolbarMenuButton* CUIPopupMenuBar::MenuItemAt(int index) const
{
    return dynamic_cast<CUIToolbarMenuButton*>(GetButton(index));
}

UINT CUIPopupMenuBar::FindHiddenMnemonic(char upperChar) const
{
    UINT id = 0;
    return m_hiddenMnemonics.Lookup((UINT)(BYTE)upperChar, id) ? id : 0;
}

CSize CUIPopupMenuBar::GetItemImageSize() const
{
    if (m_imagesSource && m_imagesSource->IsLocked())
        return m_imagesSource->GetCurrentImageSize();
    return GetMenuImageSize();
}

// ---- Building ----

BOOL CUIPopupMenuBar::BuildFromMenu(HMENU menu, BOOL showAll)
{
    RemoveAllButtons();
    m_allItemsShown = TRUE;
    m_hiddenMnemonics.RemoveAll();
    if (!menu || !::IsMenu(menu))
        return FALSE;

    CWnd* frame = nullptr;
    if (CUIPopupMenu* popup = GetPopup())
        frame = popup->GetMessageWindow();
    if (!frame)
        frame = TopLevelFrameOverride;
    if (!frame && m_hWnd)
        frame = GetTopLevelFrame();
    if (!frame)
        frame = AfxGetMainWnd();
    if (frame && frame->GetSafeHwnd())
        ::SendMessageA(frame->GetSafeHwnd(), WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(m_firstVisibleRow, 0));

    const int count = ::GetMenuItemCount(menu);
    int perRow = 1;
    if (m_paletteMode) {
        perRow = (int)((double)count / m_paletteRows + 0.5);
        if (perRow < 1)
            perRow = 1;
    }
    CCommandUsageStats& stats = GetUsageStats();
    BOOL addedAny = FALSE;
    BOOL previousSeparator = FALSE;
    for (int i = 0; i < count; i++) {
        CString text;
        const int length = ::GetMenuStringA(menu, (UINT)i, nullptr, 0, MF_BYPOSITION);
        if (length > 0) {
            const int size = length * 2 + 2;
            ::GetMenuStringA(menu, (UINT)i, text.GetBuffer(size), size, MF_BYPOSITION);
            text.ReleaseBuffer();
        }
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        ::GetMenuItemInfoA(menu, (UINT)i, TRUE, &info);
        const UINT state = ::GetMenuState(menu, (UINT)i, MF_BYPOSITION);

        if (info.fType & MFT_SEPARATOR) {
            if (addedAny && !previousSeparator && i != count - 1 && !m_paletteMode && InsertSeparator() >= 0)
                previousSeparator = TRUE;
            continue;
        }
        UINT id = info.wID;
        UINT tearOff = 0;
        if (info.hSubMenu) {
            id = (UINT)-1;
            if (CUITearOffIdSource* ids = GetTearOffIdSource())
                tearOff = ids->ExtractIdFromText(text);
        }
        const BOOL shown = m_trackingMode || showAll || CUIPopupMenu::s_showAllMode || !s_recentlyUsedMenus ||
                           !stats.HasEnoughData() || !IsCommandHiddenRarelyUsed(id);
        if (!shown) {
            if (IsNonCustomizableCommand(id))
                continue;
            m_allItemsShown = FALSE;
            const int amp = text.Find('&');
            if (amp >= 0 && amp < text.GetLength() - 1) {
                const char ch = (char)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)text[amp + 1]);
                m_hiddenMnemonics.SetAt((UINT)(BYTE)ch, id);
            }
            continue;
        }
        int at = -1;
        if (m_paletteMode) {
            CUIToolbarButton item(id, CommandToImage(id), text);
            item.m_wrapped = i > 0 && (i + 1) % perRow == 0;
            at = InsertButtonCopy(item);
        } else {
            CUIToolbarMenuButton item(id, info.hSubMenu, -1, text);
            item.m_showText = TRUE;
            item.m_showImage = FALSE;
            if (GetCommandImageMap()->GetCommandImage(id, FALSE) < 0)
                item.m_userImageFlag = TRUE;
            at = InsertButtonCopy(item);
        }
        CUIToolbarButton* inserted = GetButton(at);
        if (!inserted)
            continue;
        inserted->m_showImage = inserted->GetImage() >= 0;
        if ((state & (MF_GRAYED | MF_DISABLED)) && !IsUserToolCommand(id))
            inserted->m_nStyle |= UITB_DISABLED;
        if (CUIToolbarMenuButton* menuItem = dynamic_cast<CUIToolbarMenuButton*>(inserted))
            menuItem->SetTearOffId(tearOff);
        if (state & MF_CHECKED)
            inserted->m_nStyle |= UITB_CHECKED;
        if (StartsMenuColumn(info.fType, info.hSubMenu != nullptr))
            inserted->m_nStyle |= UITB_COLUMN_BREAK;
        addedAny = TRUE;
        previousSeparator = FALSE;
    }
    const UINT defaultCommand = ::GetMenuDefaultItem(menu, FALSE, GMDI_USEDISABLED);
    m_defaultCommand = defaultCommand == (UINT)-1 ? 0 : defaultCommand;
    RebuildMnemonics();
    return TRUE;
}

HMENU CUIPopupMenuBar::CreateMenuFromItems() const
{
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return nullptr;
    CUITearOffIdSource* ids = GetTearOffIdSource();
    for (int i = 0; i < GetButtonCount(); i++) {
        CUIToolbarButton* item = GetButton(i);
        if (item->IsSeparator()) {
            ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        CUIToolbarMenuButton* menuItem = dynamic_cast<CUIToolbarMenuButton*>(item);
        if (!menuItem)
            continue;
        const UINT breakFlag = (item->m_nStyle & UITB_COLUMN_BREAK) ? MF_MENUBREAK : 0;
        // An appended sub-menu belongs to the new menu; it is never
        // destroyed here.
        HMENU child = menuItem->BuildMenuHandle();
        if (child) {
            CString text = item->m_strText;
            if (ids && menuItem->IsTearOff())
                ids->EmbedIdInText(menuItem->GetTearOffId(), text);
            ::AppendMenuA(menu, MF_POPUP | breakFlag, (UINT_PTR)child, text);
        } else {
            ::AppendMenuA(menu, MF_STRING | breakFlag, item->m_nID, item->m_strText);
        }
    }
    if (m_defaultCommand != 0)
        ::SetMenuDefaultItem(menu, m_defaultCommand, FALSE);
    return menu;
}

// ---- Sizes and layout ----

CSize CUIPopupMenuBar::CalcButtonsSize(BOOL vertical)
{
    if (m_paletteMode)
        return CUIToolBar::CalcButtonsSize(vertical);
    m_columnEdges.clear();
    if (m_items.empty())
        return CSize(50, 20);
    CGlobalUIData& data = GetGlobalData();
    HDC screen = ::GetDC(m_hWnd);
    CDC dc;
    dc.Attach(screen);
    CFont* oldFont = dc.SelectObject(&data.fontRegular);
    const CSize image = GetMenuImageSize();
    CSize defaultSize(image.cx + 2, image.cy + 2);
    if (defaultSize.cy < data.textHeight)
        defaultSize.cy = data.textHeight;
    const BOOL customizing = IsCustomizeMode();
    int total = 0;
    int columnWidest = 0;
    int columnHeight = 0;
    int tallest = 0;
    int columnItems = 0;
    for (CUIToolbarButton* item : m_items) {
        if (!customizing && (item->m_nStyle & UITB_COLUMN_BREAK) && columnItems > 0) {
            if (columnHeight > tallest)
                tallest = columnHeight;
            total += columnWidest + 1;
            m_columnEdges.push_back(total);
            columnWidest = 0;
            columnHeight = 0;
            columnItems = 0;
        }
        columnItems++;
        if (item->IsSeparator()) {
            columnHeight += kToolbarSeparatorSize;
            continue;
        }
        const BOOL bold = m_defaultCommand != 0 && item->m_nID == m_defaultCommand;
        CFont* before = bold ? dc.SelectObject(&data.fontBold) : nullptr;
        CSize size = item->MeasureSize(&dc, defaultSize, TRUE);
        if (before)
            dc.SelectObject(before);
        const int tab = item->m_strText.Find('\t');
        if (tab > 0)
            size.cx += 10;
        item->m_wholeText = m_itemWidthLimit == -1 || m_itemWidthLimit - 2 >= size.cx;
        if (size.cx > columnWidest)
            columnWidest = size.cx;
        columnHeight += size.cy;
    }
    if (columnHeight > tallest)
        tallest = columnHeight;
    int width = total + columnWidest + 2;
    if (m_itemWidthLimit > 0 && m_itemWidthLimit < width)
        width = m_itemWidthLimit;
    m_columnEdges.push_back(width);
    dc.SelectObject(oldFont);
    ::ReleaseDC(m_hWnd, dc.Detach());
    return CSize(width, tallest + 2);
}

void CUIPopupMenuBar::LayoutButtons()
{
    if (m_paletteMode) {
        CUIToolBar::LayoutButtons();
        return;
    }
    if (!m_hWnd || m_items.empty())
        return;
    if (!m_indentsComputed) {
        CUIToolbarMenuButton::GetMenuColumnMetrics(m_separatorIndents[0], m_separatorIndents[1]);
        m_indentsComputed = TRUE;
    }
    CRect client;
    GetClientRect(&client);
    CGlobalUIData& data = GetGlobalData();
    HDC screen = ::GetDC(m_hWnd);
    CDC dc;
    dc.Attach(screen);
    CFont* oldFont = dc.SelectObject(&data.fontRegular);
    const BOOL customizing = IsCustomizeMode();
    const int rowHeight = GetButtonRowHeight();
    const int columnTop = client.top - rowHeight * m_firstVisibleRow + 1;
    int y = columnTop;
    size_t edge = 0;
    int left = client.left;
    int right = (m_columnEdges.empty() || customizing) ? client.right : m_columnEdges[0];
    const CSize image = GetMenuImageSize();
    CSize defaultSize(image.cx + 2, image.cy + 2);
    if (defaultSize.cy < data.textHeight)
        defaultSize.cy = data.textHeight;
    for (CUIToolbarButton* item : m_items) {
        if (!customizing && (item->m_nStyle & UITB_COLUMN_BREAK) && y != columnTop && !m_columnEdges.empty()) {
            left = right + 1;
            edge++;
            right = edge < m_columnEdges.size() ? m_columnEdges[edge] : client.right;
            y = columnTop;
        }
        CRect rect;
        if (item->IsSeparator()) {
            rect = CRect(left + m_separatorIndents[0], y, right - m_separatorIndents[1], y + kToolbarSeparatorSize);
        } else {
            const CSize size = item->MeasureSize(&dc, defaultSize, TRUE);
            rect = CRect(left, y, right, y + size.cy);
        }
        y = rect.bottom;
        item->m_hidden = FALSE;
        if (item->m_rect != rect) {
            item->m_rect = rect;
            item->HandleMove();
        }
    }
    dc.SelectObject(oldFont);
    ::ReleaseDC(m_hWnd, dc.Detach());
    RebuildTooltips();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (HitTestButton(cursor) >= 0)
        m_acceptButtonUp = FALSE;
}

void CUIPopupMenuBar::AdjustLayout()
{
    if (!m_hWnd)
        return;
    LayoutButtons();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (IsCustomizeMode())
        if (CUIPopupMenu* popup = GetPopup())
            popup->RecalcPlacement();
}

BOOL CUIPopupMenuBar::CanScrollDown(int visibleHeight) const
{
    if (m_items.empty())
        return FALSE;
    return m_items.back()->m_rect.bottom > GetButtonRowHeight() + visibleHeight;
}

void CUIPopupMenuBar::GetButtonFullRect(const CUIToolbarButton* item, CRect& rect, BOOL horizontal) const
{
    if (m_paletteMode) {
        CUIToolBar::GetButtonFullRect(item, rect, horizontal);
        return;
    }
    rect = item->m_rect;
}

void CUIPopupMenuBar::PaintSeparator(CDC* dc, const CRect& rect, BOOL)
{
    GetVisualManager()->PaintSeparator(dc, this, rect, FALSE);
}

void CUIPopupMenuBar::FillBackgroundHook(CDC* dc)
{
    CUIPopupMenu* popup = GetPopup();
    if (IsCustomizeMode() || !s_recentlyUsedMenus || m_paletteMode || !popup || !popup->HasParentButton())
        return;
    int first = -1;
    int last = -1;
    auto flush = [&]() {
        if (first >= 0) {
            CRect band(m_items[(size_t)first]->m_rect.left, m_items[(size_t)first]->m_rect.top,
                       m_items[(size_t)last]->m_rect.right, m_items[(size_t)last]->m_rect.bottom);
            GetVisualManager()->PaintRarelyUsedItemsBackground(dc, band);
        }
        first = last = -1;
    };
    for (size_t i = 0; i < m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        BOOL rare = !item->IsSeparator() && IsRealCommand(item->m_nID) && IsCommandHiddenRarelyUsed(item->m_nID);
        if (item->IsSeparator() && first >= 0 && i + 1 < m_items.size() &&
            IsCommandHiddenRarelyUsed(m_items[i + 1]->m_nID))
            rare = TRUE;
        if (rare) {
            if (first < 0)
                first = (int)i;
            last = (int)i;
        } else {
            flush();
        }
    }
    flush();
}

// ---- Styles and command status ----

void CUIPopupMenuBar::SetButtonStyle(int index, UINT style)
{
    CUIToolbarButton* item = GetButton(index);
    if (!item || item->m_nStyle == style)
        return;
    const UINT old = item->m_nStyle;
    item->SetStyle(style);
    if ((old & UITB_PRESSED) && (style & UITB_PRESSED))
        return;
    if (!m_hWnd)
        return;
    CUIToolbarMenuButton* menuItem = dynamic_cast<CUIToolbarMenuButton*>(item);
    if (menuItem && ((old ^ style) & UITB_CHECKED)) {
        CRect area;
        menuItem->GetImageArea(area);
        area.InflateRect(4 * ::GetSystemMetrics(SM_CXBORDER), 4 * ::GetSystemMetrics(SM_CYBORDER));
        ::InvalidateRect(m_hWnd, &area, TRUE);
        return;
    }
    if ((old ^ style) != UITB_CHECKBOX)
        InvalidateButton(index);
}

CWnd* CUIPopupMenuBar::GetCommandTarget() const
{
    if (m_trackingMode)
        return nullptr;
    if (CUIPopupMenu* popup = GetPopup())
        if (popup->GetMessageWindow())
            return popup->GetMessageWindow();
    CWnd* owner = GetOwner();
    if (!owner)
        owner = GetParent();
    if (owner && !owner->IsFrameWnd() && m_commandsToFrame) {
        if (CFrameWnd* frame = GetOwnerFrame(owner))
            return frame;
    }
    return owner;
}

void CUIPopupMenuBar::RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler)
{
    CUIToolBar::RefreshCommandUI(pTarget, disableIfNoHandler);
}

BOOL CUIPopupMenuBar::SetTextFromResource(CUIToolbarButton* item)
{
    // The bar that opened the popup may know the text better (the menu bar
    // reads its own menu).
    CUIPopupMenu* popup = GetPopup();
    CUIToolBar* opening = popup ? popup->GetOpeningToolBar() : nullptr;
    if (opening && opening != this && ::IsWindow(opening->GetSafeHwnd()))
        return opening->SetTextFromResource(item);
    return CUIToolBar::SetTextFromResource(item);
}

INT_PTR CUIPopupMenuBar::HitTestForTooltip(CPoint point, TOOLINFOA* ti) const
{
    if (m_paletteMode)
        return CUIToolBar::HitTestForTooltip(point, ti);
    CUIToolbarButton* item = GetButton(HitTestButton(point));
    if (!item)
        return -1;
    // A menu row has no tip of its own; the frame may give it one.
    if (ti) {
        ti->uId = (UINT_PTR)item->m_nID;
        ti->hwnd = m_hWnd;
        ti->rect = item->m_rect;
    }
    const INT_PTR answer = item->ToolHitTest(const_cast<CUIPopupMenuBar*>(this), ti);
    if (answer > 0)
        return answer;
    return (INT_PTR)(int)item->m_nID;
}

LRESULT CUIPopupMenuBar::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_trackingMode || !IsWindowVisible())
        return 0;
    CWnd* target = GetCommandTarget();
    if (!target)
        return 0;
    const BOOL frame = target->IsFrameWnd();
    RefreshCommandUI(static_cast<CFrameWnd*>(target), frame && static_cast<CFrameWnd*>(target)->m_bAutoMenuEnable);
    return 0;
}

// ---- Window ----

int CUIPopupMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    ::GetCursorPos(&m_cursorAtCreate);
    GetMenuShowDelay();
    return 0;
}

void CUIPopupMenuBar::OnDestroy()
{
    KillTimer(timerOpenSubmenu);
    KillTimer(timerCloseSubmenu);
    m_pendingOpen = nullptr;
    m_pendingClose = nullptr;
    for (CUIToolbarButton* item : m_items) {
        CUIToolbarMenuButton* menuItem = dynamic_cast<CUIToolbarMenuButton*>(item);
        if (menuItem && menuItem->GetPopup()) {
            CUIPopupMenu* popup = menuItem->GetPopup();
            if (::IsWindow(popup->GetSafeHwnd())) {
                popup->WriteBackEditedItems();
                popup->PostMessage(WM_CLOSE);
            }
        }
    }
    CUIToolBar::OnDestroy();
}

void CUIPopupMenuBar::OnNcPaint() {}
void CUIPopupMenuBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

// ---- Sub-menu timers ----

void CUIPopupMenuBar::ScheduleSubmenuOpen(CUIToolbarMenuButton* item, int delayFactor)
{
    KillTimer(timerOpenSubmenu);
    m_pendingOpen = item;
    if (item && item == m_pendingClose) {
        CancelPendingClose();
        m_pendingOpen = nullptr;
        return;
    }
    if (item)
        SetTimer(timerOpenSubmenu, (UINT)(GetMenuShowDelay() * delayFactor), nullptr);
}

void CUIPopupMenuBar::CloseSubmenuNow()
{
    if (!m_pendingClose)
        return;
    KillTimer(timerCloseSubmenu);
    CUIToolbarMenuButton* item = m_pendingClose;
    m_pendingClose = nullptr;
    item->OnPopupDestroyed();
}

void CUIPopupMenuBar::CancelPendingClose()
{
    if (!m_pendingClose)
        return;
    CUIToolbarMenuButton* item = m_pendingClose;
    item->m_closing = FALSE;
    m_pendingClose = nullptr;
    m_keyboardIndex = ButtonToIndex(item);
    if (m_hotIndex != m_keyboardIndex) {
        const int old = m_hotIndex;
        m_hotIndex = m_keyboardIndex;
        InvalidateButton(old);
        InvalidateButton(m_hotIndex);
    }
    KillTimer(timerCloseSubmenu);
}

void CUIPopupMenuBar::SetCommandInProgress(BOOL on)
{
    m_commandInProgress = on;
    for (CUIPopupMenu* parent = GetParentPopup(); parent; parent = parent->GetParentPopupMenu())
        parent->GetItemsBar()->m_commandInProgress = on;
}

CUIToolBar* CUIPopupMenuBar::FindBarAtPoint(CPoint screenPoint) const
{
    for (CUIPopupMenu* parent = GetParentPopup(); parent; parent = parent->GetParentPopupMenu()) {
        CUIPopupMenuBar* bar = parent->GetItemsBar();
        CRect rect;
        bar->GetClientRect(&rect);
        bar->ClientToScreen(&rect);
        if (rect.PtInRect(screenPoint))
            return bar;
    }
    CUIToolBar* opening = GetOpeningBar();
    if (opening && ::IsWindow(opening->GetSafeHwnd())) {
        CRect rect;
        opening->GetClientRect(&rect);
        opening->ClientToScreen(&rect);
        if (rect.PtInRect(screenPoint))
            return opening;
    }
    return nullptr;
}

void CUIPopupMenuBar::OnTimer(UINT_PTR id)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const int under = HitTestButton(cursor);
    if (id == timerOpenSubmenu) {
        KillTimer(timerOpenSubmenu);
        if (m_toolTip)
            ::SendMessageA(m_toolTip, TTM_POP, 0, 0);
        if (m_pendingClose && under >= 0 && GetButton(under) == m_pendingClose)
            return;
        CloseSubmenuNow();
        CUIToolbarMenuButton* item = m_pendingOpen;
        m_pendingOpen = nullptr;
        CUIHeldItem hold(item);
        if (item && ButtonToIndex(item) >= 0 && ButtonToIndex(item) == m_hotIndex && !item->GetPopup())
            item->OpenPopupMenu(this);
        return;
    }
    if (id == timerCloseSubmenu) {
        KillTimer(timerCloseSubmenu);
        if (!m_pendingClose || (under >= 0 && GetButton(under) == m_pendingClose))
            return;
        CUIToolbarMenuButton* item = m_pendingClose;
        m_pendingClose = nullptr;
        item->OnPopupDestroyed();
        CUIPopupMenu::AnnounceToFrame(PopupFrameOf(this), GetPopup());
        return;
    }
    CUIToolBar::OnTimer(id);
}

// ---- Selection ----

void CUIPopupMenuBar::SetSelectedButton(int index)
{
    if (index < 0) {
        if (CurrentMessageIs(WM_MOUSEMOVE) && m_hWnd) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            const int under = HitTestButton(cursor);
            if (under >= 0 && under == m_keyboardIndex)
                m_hotIndex = under;
        }
        return;
    }
    CUIToolbarMenuButton* open = nullptr;
    for (CUIToolbarButton* item : m_items)
        if (item->IsDroppedDown()) {
            open = dynamic_cast<CUIToolbarMenuButton*>(item);
            break;
        }
    CUIToolbarMenuButton* item = MenuItemAt(index);
    if (!item)
        return;
    if (item != open) {
        if (open) {
            if (IsCustomizeMode() || CurrentMessageIs(WM_KEYDOWN)) {
                KillTimer(timerCloseSubmenu);
                m_pendingClose = nullptr;
                open->OnPopupDestroyed();
                CUIPopupMenu::AnnounceToFrame(PopupFrameOf(this), GetPopup());
            } else if (m_pendingClose != open) {
                m_pendingClose = open;
                open->m_closing = TRUE;
                const int delay = GetMenuShowDelay();
                SetTimer(timerCloseSubmenu, (UINT)(delay > 0 ? delay - 1 : 0), nullptr);
                InvalidateButton(ButtonToIndex(open));
            }
        }
        if (item->m_nID == (UINT)-1 || item->HasArrow())
            item->HandleClick(this, TRUE);
        if (CUIPopupMenu* parent = GetParentPopup()) {
            CUIPopupMenuBar* parentBar = parent->GetItemsBar();
            CUIPopupMenu* popup = GetPopup();
            if (popup && parentBar->GetPendingClose() && parentBar->GetPendingClose() == popup->GetParentButton())
                parentBar->CancelPendingClose();
        }
    } else if (m_pendingClose == item) {
        item->m_closing = FALSE;
        m_pendingClose = nullptr;
        KillTimer(timerCloseSubmenu);
        InvalidateButton(index);
    }
    m_keyboardIndex = index;
}

void CUIPopupMenuBar::ChangeHot(int index)
{
    if (index == m_hotIndex)
        return;
    const int old = m_hotIndex;
    m_hotIndex = index;
    InvalidateButton(old);
    InvalidateButton(index);
    if (index >= 0)
        ShowCommandPrompt(GetItemId(index));
    if (IsCustomizeMode())
        m_selectedIndex = index;
}

// ---- Mouse ----

BOOL CUIPopupMenuBar::ForwardToBarAt(UINT message, UINT flags, CPoint clientPoint)
{
    CPoint screen = clientPoint;
    ClientToScreen(&screen);
    CUIToolBar* bar = FindBarAtPoint(screen);
    if (!bar)
        return FALSE;
    CPoint local = screen;
    bar->ScreenToClient(&local);
    bar->SendMessage(message, flags, MAKELPARAM(local.x, local.y));
    return TRUE;
}

void CUIPopupMenuBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // The move that comes with the popup appearing under a resting cursor
    // is not the user's. A pointer that has moved since is: X servers
    // report a jump onto the popup as one single motion.
    if (m_ignoreNextMove) {
        m_ignoreNextMove = FALSE;
        CPoint screen = point;
        ClientToScreen(&screen);
        if (screen == m_cursorAtCreate)
            return;
    }
    CRect client;
    GetClientRect(&client);
    if (!IsCustomizeMode() && !client.PtInRect(point)) {
        ForwardToBarAt(WM_MOUSEMOVE, nFlags, point);
        return;
    }
    CUIToolBar::HandleMouseMove(nFlags, point);
}

// A click decides by where the pointer is, not by what the last tracked
// move made hot: a press can arrive before any move was seen over its item
// (the pointer jumped there, or the move was taken for the popup's own).
void CUIPopupMenuBar::FollowPointer(UINT nFlags, CPoint point)
{
    if (HitTestButton(point) == m_hotIndex)
        return;
    m_ignoreNextMove = FALSE;
    m_lastMousePoint = CPoint(-1, -1);
    CUIToolBar::HandleMouseMove(nFlags, point);
}

void CUIPopupMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_awaitingButtonDown = FALSE;
    m_acceptButtonUp = TRUE;
    CRect client;
    GetClientRect(&client);
    if (!IsCustomizeMode() && !client.PtInRect(point)) {
        // Outside its own rows the press belongs to the bar of the chain
        // under it (a parent popup, the menu bar); none of this bar's
        // items can be pressed there.
        ForwardToBarAt(WM_LBUTTONDOWN, nFlags, point);
        return;
    }
    FollowPointer(nFlags, point);
    CUIToolBar::HandleLButtonDown(nFlags, point);
}

void CUIPopupMenuBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (m_awaitingButtonDown) {
        // The press that opened the menu was elsewhere: the release over
        // an item chooses it, as dragging down a menu does.
        if (!IsCustomizeMode()) {
            FollowPointer(nFlags, point);
            m_pressedIndex = m_hotIndex;
        }
    } else if (!IsCustomizeMode() && !client.PtInRect(point)) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        ForwardToBarAt(WM_LBUTTONUP, nFlags, point);
        if (CUIPopupMenu* popup = GetPopup())
            if (::IsWindow(popup->GetSafeHwnd()))
                popup->DestroyWindow();
        return;
    } else {
        if (!IsCustomizeMode())
            FollowPointer(nFlags, point);
        m_pressedIndex = m_hotIndex;
    }
    m_awaitingButtonDown = FALSE;
    if (m_acceptButtonUp) {
        CUIToolBar::HandleLButtonUp(nFlags, point);
        return;
    }
    // The release of the click that opened the menu under the cursor.
    m_pressedIndex = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CUIPopupMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CUIToolbarMenuButton* item = MenuItemAt(HitTestButton(point));
    if (item && item->m_nID == (UINT)-1) {
        Default();
        return;
    }
    m_awaitingButtonDown = FALSE;
    m_acceptButtonUp = TRUE;
    CUIToolBar::HandleLButtonDblClk(nFlags, point);
}

// ---- Choosing ----

BOOL CUIPopupMenuBar::OnItemClicked(CUIToolbarButton* item)
{
    CUIToolbarMenuButton* menuItem = dynamic_cast<CUIToolbarMenuButton*>(item);
    const BOOL disabled = (item->m_nStyle & UITB_DISABLED) != 0;
    if (disabled && menuItem && menuItem->GetRuntimeClass()->m_lpszClassName &&
        strcmp(menuItem->GetRuntimeClass()->m_lpszClassName, "CUICustomizeMenuButton") == 0) {
        menuItem->HandleMenuChoice();
        return TRUE;
    }
    if (disabled || item->m_nID == (UINT)-1)
        return FALSE;
    // An item that takes its release itself (a drop-down toolbar button
    // whose popup was open) runs no command.
    if (!menuItem && item->HandleClickUp())
        return TRUE;
    if (menuItem) {
        if (menuItem->GetPopup())
            return FALSE;
        if (menuItem->HandleMenuChoice())
            return TRUE;
        if (menuItem->IsKindOf(RUNTIME_CLASS(CUIShowAllButton))) {
            menuItem->HandleClick(this, FALSE);
            return TRUE;
        }
    }
    InvokeMenuCommand(item->m_nID, item);
    return TRUE;
}

// A popup opened from a toolbar's options button lists the bar's hidden
// items: the button runs those itself.
BOOL CUIPopupMenuBar::OfferToOptionsButton(CUIPopupMenu* popup, CUIToolbarButton* item)
{
    CCustomizeButton* options = popup && item ? dynamic_cast<CCustomizeButton*>(popup->GetParentButton()) : nullptr;
    return options && options->InvokeHiddenCommand(this, item);
}

void CUIPopupMenuBar::ShowMenuIdlePrompt()
{
    CUIPopupMenu* popup = GetPopup();
    CWnd* promptTarget = popup ? popup->GetMessageWindow() : nullptr;
    if (!promptTarget)
        promptTarget = GetOwner() ? GetOwner() : GetParent();
    if (promptTarget && promptTarget->GetSafeHwnd())
        ::SendMessageA(promptTarget->GetSafeHwnd(), WM_SETMESSAGESTRING, kIdleMessage, 0);
}

void CUIPopupMenuBar::InvokeMenuCommand(UINT commandId, CUIToolbarButton* item)
{
    CUIPopupMenu* popup = GetPopup();
    ShowMenuIdlePrompt();

    if (CUIToolBar* opening = GetOpeningBar())
        if (::IsWindow(opening->GetSafeHwnd()))
            opening->LeaveKeyboardMode();

    if (commandId != 0) {
        SetCommandInProgress(TRUE);
        RequestMenuSound(1);
        if (m_trackingMode) {
            s_trackedCommand = commandId;
        } else if (!OfferToOptionsButton(popup, item)) {
            RecordCommandUse(commandId);
            HWND target = nullptr;
            if (popup && popup->GetMessageWindow())
                target = popup->GetMessageWindow()->GetSafeHwnd();
            if (!target && g_userToolsManager && g_userToolsManager->InvokeTool(commandId)) {
                // run as a user tool
            } else {
                if (!target) {
                    CWnd* owner = GetOwner() ? GetOwner() : GetParent();
                    target = owner ? owner->GetSafeHwnd() : nullptr;
                }
                if (target)
                    ::PostMessageA(target, WM_COMMAND, commandId, 0);
            }
        }
    }
    s_lastChosenIndex = item ? ButtonToIndex(item) : -1;
    if (m_paletteMode && popup) {
        CUIToolbarMenuButton* parent = popup->GetParentButton();
        if (parent && parent->GetParentBar() && commandId != 0) {
            parent->m_nID = commandId;
            parent->SetImage(CommandToImage(commandId));
            CRect area;
            parent->GetImageArea(area);
            parent->GetParentBar()->InvalidateRect(&area, TRUE);
        }
    }
    SetCommandInProgress(FALSE);
    // The popup deletes itself with its window, and this bar with it.
    if (popup && ::IsWindow(popup->GetSafeHwnd()))
        popup->DestroyWindow();
}

UINT CUIPopupMenuBar::s_trackedCommand = 0;

// ---- Keyboard ----

BOOL CUIPopupMenuBar::HandleMenuKey(UINT key)
{
    if (key == VK_TAB)
        key = (::GetKeyState(VK_SHIFT) & 0x8000) ? VK_UP : VK_DOWN;
    const int count = (int)m_items.size();
    switch (key) {
    case VK_RETURN: {
        CUIToolbarMenuButton* item = MenuItemAt(m_hotIndex);
        CUIHeldItem hold(item);
        if (item && !item->OpenPopupMenu(this)) {
            ShowCommandPrompt((UINT)-1);
            OnItemClicked(item);
        }
        return TRUE;
    }
    case VK_UP:
    case VK_END:
    case VK_DOWN:
    case VK_HOME: {
        if (count == 0)
            return TRUE;
        const BOOL up = key == VK_UP || key == VK_END;
        int index = m_hotIndex;
        if (key == VK_END)
            index = count;
        else if (key == VK_HOME)
            index = -1;
        for (int step = 0; step < count; step++) {
            index = up ? (index <= 0 ? count - 1 : index - 1) : (index + 1 >= count ? 0 : index + 1);
            CUIToolbarButton* item = m_items[(size_t)index];
            if (!item->IsSeparator() && !item->m_rect.IsRectEmpty()) {
                ChangeHot(index);
                m_keyboardIndex = index;
                UpdateWindow();
                break;
            }
        }
        return TRUE;
    }
    default:
        break;
    }
    if (IsCustomizeMode() || (::GetKeyState(VK_CONTROL) & 0x8000) || !CUIAccelManager::KeyYieldsCharacter(key))
        return FALSE;
    const char ch = CUIAccelManager::KeyToMnemonicChar(key);
    if (CUIToolbarMenuButton* item = dynamic_cast<CUIToolbarMenuButton*>(FindMnemonic(ch))) {
        CUIHeldItem hold(item);
        if (item->OpensSubMenu() && item->OpenPopupMenu(this)) {
            if (item->GetPopup())
                item->GetPopup()->SendMessage(WM_KEYDOWN, VK_HOME);
            ChangeHot(ButtonToIndex(item));
            return TRUE;
        }
        if (item->m_nStyle & UITB_DISABLED)
            InvokeMenuCommand(0, nullptr);
        else
            OnItemClicked(item);
        return TRUE;
    }
    if (s_recentlyUsedMenus && !m_allItemsShown) {
        const UINT id = FindHiddenMnemonic(ch);
        if (id != 0) {
            InvokeMenuCommand(id, nullptr);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Customise mode ----

DROPEFFECT CUIPopupMenuBar::TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    // Moving the item that opened this popup into the popup itself would
    // take the popup's own owner away.
    if (!(keyState & MK_CONTROL)) {
        CUIPopupMenu* popup = GetPopup();
        CUIToolbarMenuButton* opener = popup ? popup->GetParentButton() : nullptr;
        CUIToolBar* openingBar = opener ? dynamic_cast<CUIToolBar*>(opener->GetParentBar()) : nullptr;
        if (openingBar && openingBar->GetDraggedItem() == opener)
            return DROPEFFECT_NONE;
    }
    return CUIToolBar::TrackDragOver(data, keyState, point);
}

int CUIPopupMenuBar::FindInsertionPoint(CPoint point, CRect& markRect)
{
    markRect.SetRectEmpty();
    if (m_paletteMode)
        return -1;
    CRect client;
    GetClientRect(&client);
    if (m_items.empty()) {
        markRect.SetRect(client.left, client.top, client.right, client.top + 6);
        return 0;
    }
    if (point.y < 0)
        point.y = 0;
    int edge = m_items.back()->m_rect.bottom;
    int index = (int)m_items.size();
    for (size_t i = 0; i < m_items.size(); i++) {
        const CRect r = m_items[i]->m_rect;
        if (point.y >= r.bottom)
            continue;
        if (point.y >= r.top && (point.y - r.top) * 2 > r.Height()) {
            edge = r.bottom;
            index = (int)i + 1;
        } else {
            edge = r.top;
            index = (int)i;
        }
        break;
    }
    markRect.SetRect(client.left, edge - 3, client.right, edge + 3);
    return index;
}

void CUIPopupMenuBar::PaintInsertionMark(CDC* dc)
{
    if (!dc || m_paletteMode || m_insertionMark.IsRectEmpty())
        return;
    const CRect& m = m_insertionMark;
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ oldPen = m_markPen ? ::SelectObject(hdc, m_markPen) : nullptr;
    const int middle = m.top + m.Height() / 2;
    for (int i = 0; i < 2; i++) {
        ::MoveToEx(hdc, m.left, middle - 1 + i, nullptr);
        ::LineTo(hdc, m.right, middle - 1 + i);
        ::MoveToEx(hdc, m.left + i, m.top, nullptr);
        ::LineTo(hdc, m.left + i, m.bottom);
        ::MoveToEx(hdc, m.right - 1 - i, m.top, nullptr);
        ::LineTo(hdc, m.right - 1 - i, m.bottom);
    }
    if (oldPen)
        ::SelectObject(hdc, oldPen);
}

CUIToolbarButton* CUIPopupMenuBar::CreateDroppedButton(COleDataObject* data)
{
    CUIToolbarButton* dropped = CUIToolBar::CreateDroppedButton(data);
    if (!dropped || dynamic_cast<CUIToolbarMenuButton*>(dropped))
        return dropped;
    const BOOL fromLockedBar = dropped->IsLocked();
    int image = -1;
    if (!fromLockedBar)
        image = dropped->IsUserImage() ? dropped->GetUserImage() : dropped->GetStandardImage();
    CUIToolbarMenuButton* item =
        new CUIToolbarMenuButton(dropped->m_nID, nullptr, image, dropped->m_strText, dropped->IsUserImage());
    item->m_showText = TRUE;
    item->m_showImage = !fromLockedBar;
    if (item->m_strText.IsEmpty())
        dropped->FillMenuItemText(item);
    delete dropped;
    if (item->m_strText.IsEmpty()) {
        delete item;
        return nullptr;
    }
    return item;
}

BOOL CUIPopupMenuBar::PrepareButtonContextMenu(CUIToolbarButton* item, CMenu* menu)
{
    if (!IsCustomizeMode() || !item || !menu)
        return FALSE;
    CUIToolBar::PrepareButtonContextMenu(item, menu);
    HMENU h = menu->GetSafeHmenu();
    ::EnableMenuItem(h, ID_UI_IMAGE_MODE, MF_BYCOMMAND | MF_GRAYED);
    if (item->m_showImage && item->GetImage() >= 0) {
        ::EnableMenuItem(h, ID_UI_TEXT_MODE, MF_BYCOMMAND | MF_ENABLED);
        ::EnableMenuItem(h, ID_UI_IMAGE_AND_TEXT_MODE, MF_BYCOMMAND | MF_ENABLED);
        const BOOL textOnly = GetCommandImageMap()->IsTextOnly(item->m_nID);
        ::CheckMenuItem(h, ID_UI_TEXT_MODE, MF_BYCOMMAND | (textOnly ? MF_CHECKED : MF_UNCHECKED));
        ::CheckMenuItem(h, ID_UI_IMAGE_AND_TEXT_MODE, MF_BYCOMMAND | (textOnly ? MF_UNCHECKED : MF_CHECKED));
    }
    return TRUE;
}

void CUIPopupMenuBar::OnTextOnly()
{
    if (CUIToolbarButton* item = GetButton(m_selectedIndex)) {
        GetCommandImageMap()->SetTextOnly(item->m_nID);
        AdjustLayout();
    }
}

void CUIPopupMenuBar::OnImageAndText()
{
    if (CUIToolbarButton* item = GetButton(m_selectedIndex)) {
        GetCommandImageMap()->SetTextOnly(item->m_nID, TRUE);
        AdjustLayout();
    }
}
