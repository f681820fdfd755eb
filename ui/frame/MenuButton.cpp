/*
 * Implements a toolbar item that owns a list of sub-items and drops them as a popup menu.
 * CreateFromMenu turns a menu handle into the sub-item tree, and BuildMenuHandle turns the tree
 * back into a new handle each time OpenPopupMenu needs one. HandleClick decides whether a click
 * belongs to the menu or to the item's command, and opens, schedules or closes the popup; m_popup
 * is the link to the open popup and must be cleared when that goes. AttachToToolbar sets the flags
 * that measuring, painting and clicking depend on, so it comes before them. MeasureSize also
 * records the direction that HandleClick uses to find the arrow.
 */
#include "ui/frame/MenuButton.h"

#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_SERIAL(CUIToolbarMenuButton, CUIToolbarButton, VERSIONABLE_SCHEMA | 1)

namespace {

// Null while no source is installed; tear-off ids are then stored without being counted.
CUITearOffIdSource* g_tearOffIds = nullptr;

// An id of 0 marks a separator or an item without a command, and -1 marks a sub-menu entry, as
// GetMenuItemID reports them.
BOOL IsRealCommand(UINT id) { return id != 0 && id != (UINT)-1; }

// Without a workspace the version is -1, and ArchiveState then leaves the palette fields out.
int DataVersion()
{
    CUIWorkspace* workspace = GetWorkspace();
    return workspace ? workspace->GetDataVersion() : -1;
}

// The menu-bar class is tested by name: the menu bar is built on top of
// these items.
BOOL IsMenuBarWindow(CWnd* wnd)
{
    if (!wnd)
        return FALSE;
    // The walk goes up through the base classes, so a class derived from the menu bar matches as
    // well.
    for (CRuntimeClass* cls = wnd->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
        if (strcmp(cls->m_lpszClassName, "CUIMenuBar") == 0)
            return TRUE;
    return FALSE;
}

CUIToolBar* AsToolBar(CWnd* wnd)
{
    return wnd && wnd->IsKindOf(RUNTIME_CLASS(CUIToolBar)) ? static_cast<CUIToolBar*>(wnd) : nullptr;
}

// Draws a glyph centred in a rectangle.
void DrawGlyphCentred(CDC* dc, int glyph, const CRect& rect, BOOL disabled, int scale = 1)
{
    const CSize size = CMenuGlyphs::GetSize();
    // The scaled size is what gets centred: a 9 pixel glyph at scale 2 in a 30 pixel wide rect
    // starts (30 - 18) / 2 = 6 pixels in.
    const CSize drawn(size.cx * scale, size.cy * scale);
    const CPoint at(rect.left + (rect.Width() - drawn.cx) / 2, rect.top + (rect.Height() - drawn.cy) / 2);
    CMenuGlyphs::Draw(dc, glyph, at, disabled ? CMenuGlyphs::Gray : CMenuGlyphs::Black,
                      scale == 1 ? CSize(0, 0) : drawn);
}

// The override comes first, then the bar's own top-level frame; the main window serves only when
// there is no bar, and only if it is a frame. The result can be null.
CFrameWnd* FrameForShortcuts(CWnd* bar)
{
    if (TopLevelFrameOverride)
        return TopLevelFrameOverride;
    if (bar)
        return bar->GetTopLevelFrame();
    CWnd* main = AfxGetMainWnd();
    return main && main->IsFrameWnd() ? static_cast<CFrameWnd*>(main) : nullptr;
}

} // namespace

CUITearOffIdSource* GetTearOffIdSource() { return g_tearOffIds; }

// Returns the previous source so that the caller can put it back. Use counts already held by the
// old source are not carried over to the new one.
CUITearOffIdSource* SetTearOffIdSource(CUITearOffIdSource* source)
{
    CUITearOffIdSource* old = g_tearOffIds;
    g_tearOffIds = source;
    return old;
}

CUIToolbarMenuButton::CUIToolbarMenuButton()
    : m_subItems(10), m_arrow(FALSE), m_menuMode(FALSE), m_popup(nullptr), m_parentBar(nullptr),
      m_defaultItem(FALSE), m_clickedOnArrow(FALSE), m_lastHorizontal(TRUE), m_closing(FALSE), m_menuOnly(FALSE),
      m_tearOffId(0), m_radio(FALSE), m_messageWindow(nullptr), m_paletteMode(FALSE), m_paletteRows(1),
      m_arrowDown(FALSE), m_openAtRight(FALSE)
{
}

CUIToolbarMenuButton::CUIToolbarMenuButton(UINT commandId, HMENU menu, int image, LPCSTR text, BOOL userImage)
    : CUIToolbarMenuButton()
{
    m_nID = commandId;
    m_userImageFlag = userImage;
    SetImage(image);
    m_strText = text ? text : "";
    // Virtual calls made during this constructor stop at this class, so the sub-items are created
    // as CUIToolbarMenuButton even when the object being built is of a derived class.
    CreateFromMenu(menu);
}

// An open popup outlives the item, so its back pointer is cleared before the memory goes. The
// item's use of its tear-off id is given back as well.
CUIToolbarMenuButton::~CUIToolbarMenuButton()
{
    if (m_popup)
        m_popup->SetParentButton(nullptr);
    RemoveAllSubItems();
    if (m_tearOffId != 0 && g_tearOffIds)
        g_tearOffIds->AdjustIdUse(m_tearOffId, FALSE);
}

// The list owns its items. GetNext moves pos on before the object is deleted, and RemoveAll then
// drops the dangling pointers.
void CUIToolbarMenuButton::RemoveAllSubItems()
{
    for (POSITION pos = m_subItems.GetHeadPosition(); pos;)
        delete m_subItems.GetNext(pos);
    m_subItems.RemoveAll();
}

// Searches by address, beginning after start, or at the head when start is null. Passing the last
// result back finds the next match; there is no wrap-around, so starting from the tail returns
// null.
POSITION CUIToolbarMenuButton::FindPtrListNode(const CObList& list, const CObject* key, POSITION start)
{
    POSITION pos = start;
    if (pos)
        list.GetNext(pos);
    else
        pos = list.GetHeadPosition();
    while (pos) {
        POSITION here = pos;
        if (list.GetNext(pos) == key)
            return here;
    }
    return nullptr;
}

// ---- Archive and copying ----

void CUIToolbarMenuButton::ArchiveState(CArchive& ar)
{
    CUIToolbarButton::ArchiveState(ar);
    const int version = DataVersion();
    const BOOL palette = version != -1 && version >= kMenuButtonPaletteFieldVersion;
    if (ar.IsLoading()) {
        // The old items go first, so the list ends up with just what the archive holds.
        RemoveAllSubItems();
        UINT tearOff = 0;
        ar >> tearOff;
        // The id is set through SetTearOffId so that the use counts follow it.
        SetTearOffId(tearOff);
        if (palette && version != 0x70000) {
            ar >> m_paletteMode;
            ar >> m_paletteRows;
        }
        m_subItems.Serialize(ar);
    } else {
        // The order written is id, palette fields, sub-items, and loading reads in that order; a
        // new field has to go into both branches.
        ar << m_tearOffId;
        if (palette) {
            ar << m_paletteMode;
            ar << m_paletteRows;
        }
        m_subItems.Serialize(ar);
    }
}

// Makes a deep copy: each sub-item is created from its own runtime class and then assigned, which
// recurses through nested menus. The source must be a different object, because this item's
// sub-items are deleted before the source's are read. The open popup and the parent bar are not
// taken over.
void CUIToolbarMenuButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarButton::AssignFrom(source);
    const CUIToolbarMenuButton* menu = dynamic_cast<const CUIToolbarMenuButton*>(&source);
    if (!menu)
        return;
    m_defaultItem = menu->m_defaultItem;
    m_menuOnly = menu->m_menuOnly;
    m_radio = menu->m_radio;
    m_messageWindow = menu->m_messageWindow;
    m_paletteMode = menu->m_paletteMode;
    m_paletteRows = menu->m_paletteRows;
    m_arrowDown = menu->m_arrowDown;
    m_openAtRight = menu->m_openAtRight;
    SetTearOffId(menu->m_tearOffId);
    RemoveAllSubItems();
    for (POSITION pos = menu->m_subItems.GetHeadPosition(); pos;) {
        CUIToolbarButton* sub = static_cast<CUIToolbarButton*>(menu->m_subItems.GetNext(pos));
        CObject* object = sub->GetRuntimeClass()->CreateObject();
        CUIToolbarButton* copy = dynamic_cast<CUIToolbarButton*>(object);
        // A sub-item whose class cannot create a button is left out, so the copy can have fewer
        // items than the source.
        if (!copy) {
            delete object;
            continue;
        }
        copy->AssignFrom(*sub);
        m_subItems.AddTail(copy);
    }
}

void CUIToolbarMenuButton::SetTearOffId(UINT id)
{
    // Keeping the same id leaves its count alone. Otherwise the old id loses one use and the new
    // one gains one; 0 means no id and is not counted.
    if (id == m_tearOffId)
        return;
    if (g_tearOffIds) {
        if (m_tearOffId != 0)
            g_tearOffIds->AdjustIdUse(m_tearOffId, FALSE);
        if (id != 0)
            g_tearOffIds->AdjustIdUse(id, TRUE);
    }
    m_tearOffId = id;
}

// ---- Menu handles ----

BOOL StartsMenuColumn(UINT menuState, BOOL subMenuEntry)
{
    // MF_MENUBREAK starts a column for any entry; only the meaning of MF_MENUBARBREAK depends on
    // the kind of entry.
    if (menuState & MF_MENUBREAK)
        return TRUE;
    // A resource's MENUBARBREAK is a column break with a line; on a
    // sub-menu entry the same flag marks a tear-off menu instead.
    return !subMenuEntry && (menuState & MF_MENUBARBREAK) != 0;
}

// Replaces the sub-items with one item per menu entry, recursing into sub-menus. A null or dead
// handle leaves the item empty. The menu is only read, so it still belongs to the caller.
void CUIToolbarMenuButton::CreateFromMenu(HMENU menu)
{
    RemoveAllSubItems();
    if (!menu || !::IsMenu(menu))
        return;
    // GMDI_USEDISABLED lets a disabled entry be reported as the default too; without a default the
    // result is -1.
    const UINT defaultCommand = ::GetMenuDefaultItem(menu, FALSE, GMDI_USEDISABLED);
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        // Sub-items take the runtime class of this item, so a derived class gets a tree of its own
        // kind.
        CObject* object = GetRuntimeClass()->CreateObject();
        CUIToolbarMenuButton* item = dynamic_cast<CUIToolbarMenuButton*>(object);
        if (!item) {
            delete object;
            return;
        }
        item->m_nID = ::GetMenuItemID(menu, i);
        const int length = ::GetMenuStringA(menu, (UINT)i, nullptr, 0, MF_BYPOSITION);
        if (length > 0) {
            // The buffer has more room than the reported length needs: 10 characters give 22
            // bytes, terminator included.
            const int size = length * 2 + 2;
            char* buffer = item->m_strText.GetBuffer(size);
            ::GetMenuStringA(menu, (UINT)i, buffer, size, MF_BYPOSITION);
            item->m_strText.ReleaseBuffer();
        }
        if (item->m_nID == (UINT)-1) {
            // The id is taken from the entry's text, so this must come after the text is read.
            if (g_tearOffIds)
                item->SetTearOffId(g_tearOffIds->ExtractIdFromText(item->m_strText));
            item->CreateFromMenu(::GetSubMenu(menu, i));
        }
        // Sub-menu entries have the id -1, which is also what a menu without a default reports.
        // Without the second test each sub-menu of such a menu would be marked as the default.
        if (item->m_nID == defaultCommand && defaultCommand != (UINT)-1)
            item->m_defaultItem = TRUE;
        if (StartsMenuColumn(::GetMenuState(menu, (UINT)i, MF_BYPOSITION), item->m_nID == (UINT)-1))
            item->m_nStyle |= UITB_COLUMN_BREAK;
        m_subItems.AddTail(item);
    }
}

// Builds a new popup menu from the sub-items, recursing for nested ones. The caller owns the
// handle. Null means a failure, or a plain command with no sub-items; an item with id 0 or -1, or
// one marked m_menuOnly, gets an empty menu instead.
HMENU CUIToolbarMenuButton::BuildMenuHandle() const
{
    if (m_subItems.IsEmpty() && IsRealCommand(m_nID) && !m_menuOnly)
        return nullptr;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return nullptr;
    UINT defaultCommand = 0;
    BOOL hasDefault = FALSE;
    for (POSITION pos = m_subItems.GetHeadPosition(); pos;) {
        const CUIToolbarButton* sub = static_cast<const CUIToolbarButton*>(m_subItems.GetNext(pos));
        const CUIToolbarMenuButton* subMenu = dynamic_cast<const CUIToolbarMenuButton*>(sub);
        UINT flags = (sub->m_nStyle & UITB_COLUMN_BREAK) ? MF_MENUBREAK : 0;
        if (subMenu && subMenu->IsTearOff())
            flags |= MF_MENUBARBREAK;
        BOOL ok = TRUE;
        if (sub->m_nID == 0) {
            ok = ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (sub->m_nID == (UINT)-1) {
            // A sub-menu handle belongs to the new menu once appended; it
            // is never destroyed here.
            HMENU child = subMenu ? subMenu->BuildMenuHandle() : nullptr;
            // The id is embedded in a copy, so m_strText keeps its plain text.
            CString text = sub->m_strText;
            if (subMenu && subMenu->IsTearOff() && g_tearOffIds)
                g_tearOffIds->EmbedIdInText(subMenu->m_tearOffId, text);
            ok = ::AppendMenuA(menu, flags | MF_POPUP, (UINT_PTR)child, text);
            // After a failed append the child still belongs to this function, and destroying the
            // outer menu would not free it.
            if (!ok && child)
                ::DestroyMenu(child);
        } else {
            // If several sub-items are marked as default, the last one wins.
            if (subMenu && subMenu->m_defaultItem) {
                defaultCommand = sub->m_nID;
                hasDefault = TRUE;
            }
            ok = ::AppendMenuA(menu, flags, sub->m_nID, sub->m_strText);
        }
        // Destroying the menu also destroys the sub-menus already appended to it.
        if (!ok) {
            (void)::GetLastError();
            ::DestroyMenu(menu);
            return nullptr;
        }
    }
    // This waits until the loop is done, when the entry is in the menu. FALSE means the value is a
    // command id, not a position.
    if (hasDefault)
        ::SetMenuDefaultItem(menu, defaultCommand, FALSE);
    return menu;
}

CUIPopupMenu* CUIToolbarMenuButton::NewPopupMenu() { return new CUIPopupMenu; }

// ---- Bars ----

CUIPopupMenuBar* CUIToolbarMenuButton::GetPopupBar() const
{
    return m_parentBar && m_parentBar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))
               ? static_cast<CUIPopupMenuBar*>(m_parentBar)
               : nullptr;
}

// Painting, measuring and the arrow hit test use this same factor, so the clickable area keeps
// step with the drawn glyph.
int CUIToolbarMenuButton::GlyphScale() { return CUIToolBar::IsLargeIcons() ? 2 : 1; }

void CUIToolbarMenuButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    if (parent) {
        if (IsMenuBarWindow(parent)) {
            // On a menu bar a drop-down without a command gets no arrow; elsewhere an id of 0 is
            // enough to show one.
            m_arrow = m_nID != 0 && !m_subItems.IsEmpty();
            m_showText = TRUE;
            m_showImage = FALSE;
        } else {
            m_arrow = m_nID == 0 || !m_subItems.IsEmpty();
        }
        // Popup menu bars turn on m_menuMode, which switches measuring and painting to menu rows.
        // A null parent skips these flags and only clears m_parentBar below.
        if (parent->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))) {
            m_menuMode = TRUE;
            m_showText = TRUE;
            m_showImage = FALSE;
            m_arrow = m_nID == 0 || !m_subItems.IsEmpty();
        } else {
            m_menuMode = FALSE;
        }
    }
    m_parentBar = parent;
}

void CUIToolbarMenuButton::GetImageArea(CRect& area) const
{
    const int margin = GetVisualManager()->GetMenuImageMargin();
    area = m_rect;
    area.left = m_rect.left + margin;
    // With a margin of 2 and a 16 pixel image the area runs from 2 to 20 pixels right of the
    // item's left edge, over its full height.
    area.right = area.left + margin + CUIToolBar::GetMenuImageSize().cx;
}

void CUIToolbarMenuButton::GetMenuColumnMetrics(int& halfWidth, int& arrowWidth)
{
    halfWidth = CUIToolBar::GetMenuImageSize().cx / 2 + 3;
    arrowWidth = CMenuGlyphs::GetSize().cx;
}

void CUIToolbarMenuButton::PaintIconCentred(CDC* dc, const CRect& rect, HICON icon)
{
    if (!dc || !icon)
        return;
    const CGlobalUIData& data = GetGlobalData();
    int x = (rect.Width() - data.smallIconWidth) / 2;
    int y = (rect.Height() - data.smallIconHeight) / 2;
    // An icon larger than the rect would get a negative offset, so it starts at the edge: a 16
    // pixel icon in 12 pixels gives -2, taken as 0.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    ::DrawIconEx(dc->GetSafeHdc(), rect.left + x, rect.top + y, icon, data.smallIconWidth, data.smallIconHeight, 0,
                 nullptr, DI_NORMAL);
}

// ---- Opening and closing ----

BOOL CUIToolbarMenuButton::OpenPopupMenu(CWnd* window)
{
    // One item has at most one open popup; a second call fails and leaves the first alone.
    if (m_popup)
        return FALSE;
    if (!window)
        window = m_parentBar;
    HMENU menu = BuildMenuHandle();
    if (!menu && !AllowsEmptyPopup())
        return FALSE;
    CUIPopupMenu* popup = NewPopupMenu();
    if (!popup) {
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    // A popup that already has its own items does not need the handle. It is destroyed here and
    // set to null so that CreateAndShow is not given a dead menu.
    if (popup->GetItemCount() > 0 && menu) {
        ::DestroyMenu(menu);
        menu = nullptr;
    }
    m_popup = popup;

    CPoint point;
    int code = PopupPlaceBelow;
    CUIPopupMenuBar* popupBar = GetPopupBar();
    CUIToolBar* bar = AsToolBar(m_parentBar);
    if (popupBar && window) {
        // A sub-menu opens beside the whole popup window, not beside the item: x comes from the
        // window's screen rect, and only y from the item. In a right-to-left window it opens to
        // the left.
        point = CPoint(0, m_rect.top - 2);
        window->ClientToScreen(&point);
        CRect barWindow;
        popupBar->GetWindowRect(&barWindow);
        if (popupBar->GetExStyle() & WS_EX_LAYOUTRTL) {
            point.x = barWindow.left - 1;
            code = PopupPlaceLeft;
        } else {
            point.x = barWindow.right + 1;
            code = PopupPlaceRight;
        }
    } else if (bar && IsMenuBarWindow(bar) && !bar->IsHorizontal()) {
        // On a vertical menu bar the menu opens from the item's right edge, level with its top.
        point = CPoint(m_rect.right, m_rect.top);
        code = PopupPlaceRight;
        if (window)
            window->ClientToScreen(&point);
    } else {
        // For an item at (10, 0, 60, 22) the point is (58, 0) when opening at the right, (58, 21)
        // for a right-aligned popup and (10, 21) otherwise.
        if (m_openAtRight)
            point = CPoint(m_rect.right - 2, m_rect.top);
        else if (popup->IsRightAligned())
            point = CPoint(m_rect.right - 2, m_rect.bottom - 1);
        else
            point = CPoint(m_rect.left, m_rect.bottom - 1);
        code = PopupPlaceBelow;
        if (window)
            window->ClientToScreen(&point);
    }

    // The link back to this item and the placement are set before the popup is shown.
    popup->SetParentButton(this);
    popup->SetPlacementCode(code);
    if (!popup->CreateAndShow(window, point.x, point.y, menu, FALSE, FALSE)) {
        // A popup that fails to show has deleted itself.
        m_popup = nullptr;
        return FALSE;
    }
    // The item's own message window comes first; otherwise a nested menu takes over that of the
    // popup holding it.
    CWnd* messageWindow = m_messageWindow;
    if (!messageWindow && popupBar) {
        CUIPopupMenu* holder = popupBar->GetPopup();
        if (holder)
            messageWindow = holder->GetMessageWindow();
    }
    // The test uses m_popup, which OnPopupDestroyed clears, rather than the local pointer.
    if (messageWindow && m_popup)
        m_popup->SetMessageWindow(messageWindow);
    // A look may paint an item whose menu is open apart from a merely
    // highlighted one (the Office XP look joins it to the menu).
    if (window && ::IsWindow(window->GetSafeHwnd()))
        ::InvalidateRect(window->GetSafeHwnd(), &m_rect, TRUE);
    return TRUE;
}

// Returns TRUE when the click was used for the menu: opened, scheduled or closed. FALSE means it
// was not, as when a split button is hit on its command part, the item is a plain command, or the
// popup could not open.
BOOL CUIToolbarMenuButton::HandleClick(CWnd* bar, BOOL delay)
{
    m_clickedOnArrow = FALSE;
    CUIToolBar* toolbar = AsToolBar(bar);
    if (m_arrow && !delay && !m_menuMode) {
        // Only an item with a real command is split; on one with id 0 or -1 the whole face counts
        // as the arrow.
        if (IsRealCommand(m_nID)) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            if (bar)
                bar->ScreenToClient(&cursor);
            CRect arrow = m_rect;
            if (m_usesExtraSize) {
                const CSize extra = GetVisualManager()->GetButtonExtraSize();
                arrow.DeflateRect(extra.cx / 2 + 1, extra.cy / 2 + 1);
            }
            const CSize glyph = CMenuGlyphs::GetSize();
            // The strip lies along the edge where Paint puts the arrow. With a right edge at 100
            // and a 9 pixel glyph at scale 1 it starts at 100 - 9 - 2 = 89. The direction is the
            // one last passed to MeasureSize.
            if (m_lastHorizontal)
                arrow.left = arrow.right - glyph.cx * GlyphScale() - 2;
            else
                arrow.top = arrow.bottom - glyph.cy * GlyphScale() - 2;
            m_clickedOnArrow = arrow.PtInRect(cursor);
            if (!m_clickedOnArrow)
                return FALSE;
        } else {
            m_clickedOnArrow = TRUE;
        }
    }
    // A plain command with no arrow has no menu to open. The signed test lets 0 and -1 through to
    // the code below.
    if (!m_clickedOnArrow && (int)m_nID > 0 && !m_arrow && !m_menuOnly)
        return FALSE;

    const BOOL onMenuBar = IsMenuBarWindow(bar);
    // A click on an item whose menu is open closes it. Both links are cut before DestroyWindow, so
    // neither side refers to the other during the teardown, and SetCloseParent(FALSE) is set
    // first.
    if (m_popup) {
        CUIPopupMenu* popup = m_popup;
        popup->SetCloseParent(FALSE);
        m_popup = nullptr;
        popup->SetParentButton(nullptr);
        popup->DestroyWindow();
        if (onMenuBar && toolbar)
            toolbar->SelectButton(nullptr);
    } else {
        CUIPopupMenuBar* popupBar = bar && bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))
                                        ? static_cast<CUIPopupMenuBar*>(bar)
                                        : nullptr;
        // On a popup bar a delayed request only schedules the opening, except in customize mode,
        // where it opens at once.
        if (delay && popupBar && !CUIToolBar::IsCustomizeMode()) {
            popupBar->ScheduleSubmenuOpen(this, 1);
            if (onMenuBar && toolbar)
                toolbar->SelectButton(this);
        } else {
            // The menu already dropped from this menu bar is closed before the new one opens.
            if (onMenuBar && toolbar)
                if (CUIToolbarButton* dropped = toolbar->GetDroppedMenuButton())
                    dropped->OnPopupDestroyed();
            if (!OpenPopupMenu(bar))
                return FALSE;
            if (onMenuBar && toolbar)
                toolbar->SelectButton(this);
        }
    }
    if (m_parentBar && m_parentBar->GetSafeHwnd()) {
        CRect rect = m_rect;
        const int depth = GetVisualManager()->m_menuShadowDepth;
        // The repaint reaches past the item by the shadow depth: at depth 4 a 50 by 22 item
        // repaints 58 by 30.
        rect.InflateRect(depth, depth);
        m_parentBar->RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return TRUE;
}

void CUIToolbarMenuButton::OnPopupDestroyed()
{
    CUIPopupMenu* popup = m_popup;
    if (popup && ::IsWindow(popup->GetSafeHwnd())) {
        // Returning here keeps m_popup, so the popup is still linked while its command runs.
        if (popup->IsCommandInProgress())
            return;
        CUIPopupMenuBar* bar = popup->GetItemsBar();
        // Nested popups are closed from the inside out: each sub-item closes its own before this
        // one goes.
        for (int i = 0; i < bar->GetButtonCount(); i++)
            bar->GetButton(i)->OnPopupDestroyed();
        popup->WriteBackEditedItems();
        popup->SetCloseParent(FALSE);
        popup->CloseMenu(FALSE);
    }
    // The link is cleared even if the window was already gone, since OpenPopupMenu refuses to open
    // while it is set.
    m_popup = nullptr;
    if (m_parentBar && ::IsWindow(m_parentBar->GetSafeHwnd())) {
        CRect rect = m_rect;
        const int depth = GetVisualManager()->m_menuShadowDepth;
        rect.InflateRect(depth, depth);
        m_parentBar->InvalidateRect(&rect, TRUE);
        m_parentBar->UpdateWindow();
    }
    m_closing = FALSE;
}

BOOL CUIToolbarMenuButton::ClosePopup()
{
    if (!m_popup)
        return TRUE;
    // Nested popups go first, then the popup gets a WM_CLOSE. m_popup is not cleared here, and the
    // result is TRUE whether or not a menu was open.
    CUIPopupMenuBar* bar = m_popup->GetItemsBar();
    for (int i = 0; i < bar->GetButtonCount(); i++)
        bar->GetButton(i)->OnPopupDestroyed();
    m_popup->SendMessage(WM_CLOSE);
    return TRUE;
}

void CUIToolbarMenuButton::CloseParentPopups()
{
    CUIPopupMenuBar* bar = GetPopupBar();
    if (!bar)
        return;
    // Climbs from the popup holding this item to the outermost one, and has that one write back
    // its edited items. An item outside a popup bar does nothing.
    CUIPopupMenu* outer = bar->GetPopup();
    while (outer) {
        CUIPopupMenu* next = outer->GetParentPopupMenu();
        if (!next)
            break;
        outer = next;
    }
    if (outer)
        outer->WriteBackEditedItems();
}

BOOL CUIToolbarMenuButton::HandleHelpHitTest(CWnd* bar) { return HandleClick(bar, FALSE); }

int CUIToolbarMenuButton::PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected)
{
    const int width = CUIToolbarButton::PaintInCommandList(dc, rect, selected);
    if (m_nID == 0 || !m_subItems.IsEmpty())
        GetVisualManager()->PaintCommandListMenuArrow(dc, rect, selected);
    return width;
}

void CUIToolbarMenuButton::ResetImage()
{
    CUIToolbarButton::ResetImage();
    // Nested menus are reached too, because each sub-item that is itself a menu button runs this
    // same method.
    for (POSITION pos = m_subItems.GetHeadPosition(); pos;)
        static_cast<CUIToolbarButton*>(m_subItems.GetNext(pos))->ResetImage();
}

// Compares ids and then the sub-items pair by pair, in order, so the same items in another order
// do not match. A button without a menu counts as having no sub-items and matches a menu item that
// has none.
BOOL CUIToolbarMenuButton::IsSameButton(const CUIToolbarButton& other) const
{
    if (m_nID != other.m_nID)
        return FALSE;
    const CUIToolbarMenuButton* menu = dynamic_cast<const CUIToolbarMenuButton*>(&other);
    const INT_PTR otherCount = menu ? menu->m_subItems.GetCount() : 0;
    if (otherCount != m_subItems.GetCount())
        return FALSE;
    if (!menu)
        return TRUE;
    POSITION a = m_subItems.GetHeadPosition();
    POSITION b = menu->m_subItems.GetHeadPosition();
    while (a && b) {
        const CUIToolbarButton* x = static_cast<const CUIToolbarButton*>(m_subItems.GetNext(a));
        const CUIToolbarButton* y = static_cast<const CUIToolbarButton*>(menu->m_subItems.GetNext(b));
        if (!x->IsSameButton(*y))
            return FALSE;
    }
    return TRUE;
}

void CUIToolbarMenuButton::MarkForRedraw()
{
    // The flag is set before the window test, so it also holds for an item that is not on a live
    // bar yet.
    m_radio = TRUE;
    if (!m_parentBar || !::IsWindow(m_parentBar->GetSafeHwnd()))
        return;
    CRect area;
    GetImageArea(area);
    m_parentBar->InvalidateRect(&area, TRUE);
    m_parentBar->UpdateWindow();
}

// ---- Measuring ----

CSize CUIToolbarMenuButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    // HandleClick needs this direction to place the arrow strip.
    m_lastHorizontal = horizontal;
    if (!m_visible)
        return CSize(0, 0);
    const CSize glyph = CMenuGlyphs::GetSize();
    int arrowExtent = 0;
    // A 9 pixel glyph at large icons adds 9 * 2 - 1 = 17 pixels.
    if (m_arrow || m_menuMode)
        arrowExtent = (horizontal ? glyph.cx : glyph.cy) * GlyphScale() - 1;

    if (m_menuMode && g_keyboardManager && !IsSystemCommandId(m_nID)) {
        // The old shortcut is cut off before the current one is added; otherwise the text would
        // grow with each measuring. "Open", tab, "Ctrl+O" becomes "Open" and then gets today's
        // keys, or none if the command has no shortcut.
        const int tab = m_strText.Find('\t');
        if (tab >= 0)
            m_strText = m_strText.Left(tab);
        CString shortcut;
        CFrameWnd* frame = FrameForShortcuts(m_parentBar);
        BOOL found = g_keyboardManager->FindShortcutText(m_nID, shortcut, frame, TRUE);
        // The top-level frame is asked first; its active frame is tried only when that finds
        // nothing.
        if (!found && frame) {
            CFrameWnd* active = frame->GetActiveFrame();
            if (active)
                found = g_keyboardManager->FindShortcutText(m_nID, shortcut, active, FALSE);
        }
        if (found) {
            m_strText += '\t';
            m_strText += shortcut;
        }
    }

    // The base measures m_strText, so the shortcut must already be in it.
    CSize size = CUIToolbarButton::MeasureSize(dc, defaultSize, horizontal);
    if (horizontal)
        size.cx += arrowExtent;
    else
        size.cy += arrowExtent;
    if (m_menuMode) {
        size.cx += defaultSize.cx + 6;
        // Rows of a popup share the bar's row height, which replaces the measured one.
        if (CUIPopupMenuBar* bar = GetPopupBar())
            size.cy = bar->GetButtonRowHeight();
    } else {
        const int margin = GetVisualManager()->GetMenuImageMargin();
        if (horizontal)
            size.cx += 2 * margin;
        else
            size.cy += 2 * margin;
    }
    return size;
}

// ---- Painting on a bar ----

void CUIToolbarMenuButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                                 BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    // Menu rows have their own painting; the face, arrow and border layout below is for items on
    // other bars.
    if (m_menuMode) {
        PaintAsMenuItem(dc, rect, strip, customizeMode, highlighted, grayDisabled);
        return;
    }
    // The base Paint works from m_nStyle, so the style is changed for the time of the drawing and
    // put back further down. A return added in between would leave the item with the wrong state.
    const UINT savedStyle = m_nStyle;
    if (m_paletteMode)
        m_nStyle &= ~(UINT)UITB_CHECKED;
    CUIVisualManager* look = GetVisualManager();
    FillButtonFace(dc, rect, highlighted || IsDroppedDown());

    CRect work = rect;
    const CSize extra = look->GetButtonExtraSize();
    if (m_usesExtraSize)
        work.DeflateRect(extra.cx / 2 + 1, extra.cy / 2 + 1);
    const int margin = look->GetMenuImageMargin();
    if (horizontal)
        work.DeflateRect(margin, 0);
    else
        work.DeflateRect(0, margin);

    const CSize glyph = CMenuGlyphs::GetSize();
    const int scale = GlyphScale();
    CRect arrow;
    if (m_arrow) {
        if (horizontal) {
            // The arrow strip is cut from the work area. With a rect from 0 to 40, margin 2, no
            // extra size and a 9 pixel glyph, work ends at 38 - 11 = 27 and the arrow runs from 26
            // to 40.
            work.right -= glyph.cx * scale + 2;
            arrow = CRect(work.right - 1, rect.top, rect.right, rect.bottom);
            arrow.OffsetRect(-extra.cx / 2, 0);
        } else {
            work.bottom -= glyph.cy * scale + 2;
            arrow = CRect(rect.left, work.bottom - 1, rect.right, rect.bottom);
            arrow.OffsetRect(0, -extra.cy / 2);
        }
    }

    const BOOL split = IsRealCommand(m_nID) && m_arrow;
    // Flat menus show neither pressed nor checked. Otherwise a split button opened by its arrow
    // keeps its command part up, and any other item looks pressed while its menu is open.
    if (look->m_flatMenus)
        m_nStyle &= ~(UINT)(UITB_CHECKED | UITB_PRESSED);
    else if (m_clickedOnArrow && split)
        m_nStyle &= ~(UINT)UITB_PRESSED;
    else if (m_popup)
        m_nStyle |= UITB_PRESSED;

    const BOOL savedNoFill = m_noFaceFill;
    // The face has been filled over the full rect already, while the base gets just the work area,
    // so its own filling is turned off for this call.
    m_noFaceFill = TRUE;
    CUIToolbarButton::Paint(dc, work, strip, horizontal, customizeMode, highlighted, FALSE, grayDisabled);
    m_noFaceFill = savedNoFill;

    // Taken from the changed style, so it reflects what is drawn and not the stored state.
    const BOOL pressedOrChecked = (m_nStyle & (UITB_PRESSED | UITB_CHECKED)) != 0;
    if (m_arrow) {
        if (pressedOrChecked && !look->m_flatMenus)
            arrow.OffsetRect(1, 1);
        if (split && (highlighted || pressedOrChecked || m_popup)) {
            CRect divider = arrow;
            if (horizontal)
                divider.right = divider.left + 2;
            else
                divider.bottom = divider.top + 2;
            look->PaintMenuButtonBorder(dc, this, divider, (highlighted || pressedOrChecked) ? 1 : 0, horizontal);
        }
        CRect glyphArea = arrow;
        // The arrow was already shifted if the item looks pressed or checked; this covers an open
        // menu without that look, so the glyph moves by one pixel, not two.
        if (m_popup && !pressedOrChecked && !look->m_flatMenus)
            glyphArea.OffsetRect(1, 1);
        const BOOL disabled = customizeMode ? !CanBeCustomized() : (m_nStyle & UITB_DISABLED) != 0;
        const int glyphId = (!horizontal || m_menuOnly) ? CMenuGlyphs::ArrowRight : CMenuGlyphs::ArrowDown;
        DrawGlyphCentred(dc, glyphId, glyphArea, disabled, scale);
    }
    // The border below depends on the style as drawn, so it is kept before the real one is
    // restored.
    const UINT shownStyle = m_nStyle;
    m_nStyle = savedStyle;
    if (customizeMode || !drawBorder)
        return;
    if ((shownStyle & (UITB_PRESSED | UITB_CHECKED)) || m_popup) {
        // When the menu was opened by the arrow of a split button, the two parts get separate
        // borders: the arrow gets the one used for a pressed item, the command part the one used
        // for a highlighted item.
        if (split && m_clickedOnArrow && !look->m_flatMenus) {
            look->PaintToolbarButtonBorder(dc, this, work, 2);
            CRect arrowBorder = arrow;
            arrowBorder.right--;
            arrowBorder.bottom--;
            look->PaintToolbarButtonBorder(dc, this, arrowBorder, 1);
        } else {
            look->PaintToolbarButtonBorder(dc, this, rect, 1);
        }
    } else if (highlighted && !(shownStyle & (UITB_CHECKED | UITB_DISABLED | UITB_INDETERMINATE))) {
        look->PaintToolbarButtonBorder(dc, this, rect, 2);
    }
}
