/*
 * Keeps a live edit window on a toolbar in step with the item behind it, and items of the same
 * command in step with each other. MeasureSize sets the label size and shows or hides the edit,
 * PlaceEdit centres it above the label, and Paint draws the border and label round it. The text
 * also lives in m_contents, which outlasts the window: typing reaches it through OnEditNotify,
 * which hands it to the twins by SetContents. The edit reports focus and mouse to its item through
 * SetHot, which repaints the item's area.
 */
#include "ui/extras/ToolbarEditBoxButton.h"

#include <vector>

#include "framework/Archive.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarComboBox.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_SERIAL(CUIToolbarEditBoxButton, CUIToolbarButton, VERSIONABLE_SCHEMA | 1)

BOOL CUIToolbarEditBoxButton::s_highlightOnlyHotBorders = FALSE;

namespace {

CUIToolbarEditBoxButton* AsEditBox(CUIToolbarButton* item)
{
    return item && item->IsKindOf(RUNTIME_CLASS(CUIToolbarEditBoxButton))
               ? static_cast<CUIToolbarEditBoxButton*>(item)
               : nullptr;
}

} // namespace

// Working from twice the centre leaves a single division per edge. An item of 0, 0, 100, 40 with a
// label 140 wide and 14 high gives a label box of -20, 26, 120, 40, and so a result of -20, 0,
// 120, 40.
CRect EditBoxRepaintRect(const CRect& item, BOOL hasLabel, BOOL horizontal, int labelWidth, int labelHeight)
{
    if (!hasLabel || !horizontal)
        return item;
    const int twiceCentre = item.left + item.right;
    const CRect label((twiceCentre - labelWidth) / 2, item.bottom - labelHeight, (twiceCentre + labelWidth) / 2,
                      item.bottom);
    CRect united;
    united.UnionRect(&item, &label);
    return united;
}

// ---- The item ----

CUIToolbarEditBoxButton::CUIToolbarEditBoxButton()
    : m_editStyle(kEditBoxDefaultStyle), m_edit(nullptr), m_settingText(FALSE), m_width(kEditBoxDefaultWidth),
      m_horizontalBar(TRUE), m_hot(FALSE), m_contextMenuId(0), m_calculator(FALSE)
{
}

CUIToolbarEditBoxButton::CUIToolbarEditBoxButton(UINT commandId, int image, DWORD editStyle, int width)
    : CUIToolbarButton(commandId, image), m_editStyle(editStyle), m_edit(nullptr), m_settingText(FALSE),
      m_width(width == 0 ? kEditBoxDefaultWidth : width), m_horizontalBar(TRUE), m_hot(FALSE), m_contextMenuId(0),
      m_calculator(FALSE)
{
}

CUIToolbarEditBoxButton::~CUIToolbarEditBoxButton() { DestroyEdit(); }

// m_edit is cleared before the window goes, because an edit that loses the focus while being
// destroyed calls SetHot on this item; InvalidateOnBar then finds no edit and does nothing.
void CUIToolbarEditBoxButton::DestroyEdit()
{
    if (!m_edit)
        return;
    CToolbarEditBoxCtrl* edit = m_edit;
    m_edit = nullptr;
    if (::IsWindow(edit->GetSafeHwnd()))
        edit->DestroyWindow();
    delete edit;
}

HWND CUIToolbarEditBoxButton::GetControlWindow() const { return m_edit ? m_edit->GetSafeHwnd() : nullptr; }

BOOL CUIToolbarEditBoxButton::IsEditVisible() const
{
    return m_edit && ::IsWindow(m_edit->GetSafeHwnd()) && (m_edit->GetStyle() & WS_VISIBLE);
}

// ---- Stored form ----

void CUIToolbarEditBoxButton::ArchiveState(CArchive& ar)
{
    // Both branches handle the fields in the same order; a field added to one must go at the same
    // place in the other.
    CUIToolbarButton::ArchiveState(ar);
    if (ar.IsLoading()) {
        UINT style = 0;
        ar >> m_width;
        ar >> style;
        m_editStyle = style;
        ar >> m_contents;
        ar >> m_contextMenuId;
        ar >> m_calculator;
        // Loading does not touch a live edit; the text just read reaches a window when
        // AttachToToolbar creates one.
        m_rect.right = m_rect.left + m_width;
        return;
    }
    CString contents;
    if (m_edit && ::IsWindow(m_edit->GetSafeHwnd()))
        m_edit->GetWindowText(contents);
    ar << m_width;
    ar << (UINT)m_editStyle;
    ar << contents;
    ar << m_contextMenuId;
    ar << m_calculator;
}

void CUIToolbarEditBoxButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarButton::AssignFrom(source);
    // A source of another type gives only the base fields.
    if (!source.IsKindOf(RUNTIME_CLASS(CUIToolbarEditBoxButton)) || &source == this)
        return;
    const CUIToolbarEditBoxButton& other = static_cast<const CUIToolbarEditBoxButton&>(source);
    m_editStyle = other.m_editStyle;
    m_width = other.m_width;
    // SetContents also updates a live edit, which a plain assignment would leave showing the old
    // text.
    SetContents(other.m_contents);
    m_contextMenuId = other.m_contextMenuId;
    m_calculator = other.m_calculator;
}

// ---- On a bar ----

CToolbarEditBoxCtrl* CUIToolbarEditBoxButton::CreateEdit(CWnd* parent, const CRect& rect)
{
    CToolbarEditBoxCtrl* edit = new CToolbarEditBoxCtrl(*this);
    if (!edit->Create(m_editStyle, rect, parent, m_nID)) {
        delete edit;
        return nullptr;
    }
    if (m_calculator)
        edit->UseCalculatorBrowse(nullptr);
    return edit;
}

void CUIToolbarEditBoxButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    HWND hParent = parent ? parent->GetSafeHwnd() : nullptr;
    if (m_edit) {
        if (::IsWindow(m_edit->GetSafeHwnd()) && ::GetParent(m_edit->GetSafeHwnd()) == hParent)
            return;
        // The text goes with the item to its new bar.
        if (::IsWindow(m_edit->GetSafeHwnd()))
            m_edit->GetWindowText(m_contents);
        DestroyEdit();
    }
    if (!hParent)
        return;
    CGlobalUIData& d = GetGlobalData();
    CRect item = m_rect;
    // An item without an area yet borrows one from its width: at left 10 and width 150 the edit
    // spans 13 to 157. The zero height does no harm, as the edit takes its height from the font.
    if (item.IsRectEmpty())
        item = CRect(m_rect.left, m_rect.top, m_rect.left + m_width, m_rect.top);
    CRect rect(item.left + 3, item.top + 1, item.right - 3, item.top + 1 + d.textHeight);
    m_edit = CreateEdit(parent, rect);
    if (!m_edit)
        return;
    PlaceEdit();
    m_edit->SetFont(&d.fontRegular, FALSE);
    CString existing;
    m_edit->GetWindowText(existing);
    // Text the new edit already holds wins over m_contents; otherwise the remembered text, such as
    // that saved from the previous bar, is written into it.
    if (!existing.IsEmpty()) {
        m_contents = existing;
    } else {
        WriteEditText(m_contents);
    }
}

// Centres the edit in the height the label leaves: 40 with a label of 14 and text of 16 gives an
// offset of 5. Too little height would give a negative offset, so the edit then starts at the top.
// A hidden edit is not moved.
void CUIToolbarEditBoxButton::PlaceEdit()
{
    if (!IsEditVisible())
        return;
    const int textHeight = GetGlobalData().textHeight;
    int offset = (m_rect.Height() - m_labelHeight - textHeight) / 2;
    if (offset < 0)
        offset = 0;
    m_edit->SetWindowPos(nullptr, m_rect.left + 3, m_rect.top + offset, m_rect.Width() - 6, textHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    m_edit->SetSel(-1, 0);
    m_edit->SendMessage(EM_SCROLLCARET);
}

void CUIToolbarEditBoxButton::SetWidth(int width)
{
    m_width = width;
    m_rect.right = m_rect.left + width;
    PlaceEdit();
}

// Must run before PlaceEdit and GetRect, which use the label size set here. The edit shows only on
// a horizontal bar; a vertical one gets the base item's size, and an invisible item takes no room.
// A width of 150, a default height of 22 and a label 14 high measure 150 by 36.
CSize CUIToolbarEditBoxButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    m_horizontalBar = horizontal;
    m_labelWidth = 0;
    m_labelHeight = 0;
    const BOOL hasEdit = m_edit && ::IsWindow(m_edit->GetSafeHwnd());
    if (!m_visible || !horizontal) {
        if (hasEdit)
            m_edit->ShowWindow(SW_HIDE);
        return m_visible ? CUIToolbarButton::MeasureSize(dc, defaultSize, horizontal) : CSize(0, 0);
    }
    if (hasEdit && !m_hidden)
        m_edit->ShowWindow(SW_SHOWNOACTIVATE);
    if (HasLabel() && dc) {
        CRect label(0, 0, m_width, defaultSize.cy);
        dc->DrawText(m_strText, &label, DT_CALCRECT | DT_CENTER | DT_SINGLELINE);
        m_labelWidth = label.Width();
        m_labelHeight = label.Height();
    }
    return CSize(m_width, m_labelHeight + defaultSize.cy);
}

void CUIToolbarEditBoxButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                                    BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    if (!IsEditVisible()) {
        CUIToolbarButton::Paint(dc, rect, strip, horizontal, customizeMode, highlighted, drawBorder, grayDisabled);
        return;
    }
    CGlobalUIData& d = GetGlobalData();
    // In customize mode the disabled look means that the item cannot be customized, whatever its
    // command state; SetStyle enables the edit by the same rule.
    const BOOL disabled = customizeMode ? !CanBeCustomized() : (m_nStyle & UITB_DISABLED) != 0;
    const BOOL hot = m_hot || !s_highlightOnlyHotBorders;
    CRect border;
    if (GetEditRect(border))
        GetVisualManager()->PaintEditBorder(dc, border, disabled, hot, this);
    if (!HasLabel())
        return;
    COLORREF color = d.colorBarText;
    if (disabled)
        color = d.colorGrayText;
    else if (highlighted || m_hot)
        color = CUIToolBar::GetButtonTextColor();
    CRect label(rect.left, border.bottom + 1, rect.right, rect.bottom);
    dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(m_strText, &label, DT_CENTER | DT_WORDBREAK);
}

// Draws a picture of an edit in the room the base item leaves: with 200 pixels and 60 used, the
// box is 140 wide before its inset. Under 8 pixels it is left out, but the width returned stays
// the same.
int CUIToolbarEditBoxButton::PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected)
{
    const int used = CUIToolbarButton::PaintInCommandList(dc, rect, selected);
    CRect box(rect.left + used, rect.top, rect.right, rect.bottom);
    if (box.Width() < 8)
        return m_width;
    box.DeflateRect(2, 3);
    dc->FillSolidRect(&box, GetGlobalData().colorBarWindow);
    dc->DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
    return m_width;
}

BOOL CUIToolbarEditBoxButton::HandleClick(CWnd*, BOOL) { return IsEditVisible(); }

CRect CUIToolbarEditBoxButton::GetRect() const
{
    return EditBoxRepaintRect(m_rect, HasLabel(), m_horizontalBar, m_labelWidth, m_labelHeight);
}

BOOL CUIToolbarEditBoxButton::GetEditRect(CRect& rect) const
{
    if (!m_edit || !::IsWindow(m_edit->GetSafeHwnd()))
        return FALSE;
    m_edit->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(m_edit->GetSafeHwnd()), reinterpret_cast<LPPOINT>(&rect), 2);
    // The rectangle is in the bar's coordinates by now. The extra pixel puts the border just
    // outside the edit, where its window does not cover it.
    rect.InflateRect(1, 1);
    return TRUE;
}

BOOL CUIToolbarEditBoxButton::HasHotBorder() const { return !IsEditVisible(); }

void CUIToolbarEditBoxButton::OnShow(BOOL show)
{
    if (!m_edit || !::IsWindow(m_edit->GetSafeHwnd()))
        return;
    // The edit is shown first and placed second, because PlaceEdit skips a hidden one. On a
    // vertical bar even a request to show hides it.
    if (show && m_horizontalBar) {
        m_edit->ShowWindow(SW_SHOWNOACTIVATE);
        PlaceEdit();
    } else {
        m_edit->ShowWindow(SW_HIDE);
    }
}

void CUIToolbarEditBoxButton::SetStyle(UINT style)
{
    CUIToolbarButton::SetStyle(style);
    if (!m_edit || !::IsWindow(m_edit->GetSafeHwnd()))
        return;
    const BOOL enable = CUIToolBar::IsCustomizeMode() ? CanBeCustomized() : !(style & UITB_DISABLED);
    m_edit->EnableWindow(enable);
}

void CUIToolbarEditBoxButton::ApplyGlobalFont()
{
    if (m_edit && ::IsWindow(m_edit->GetSafeHwnd()))
        m_edit->SetFont(&GetGlobalData().fontRegular, TRUE);
}

HBRUSH CUIToolbarEditBoxButton::GetControlBrush(CDC* dc, UINT) { return ItemControlColors(dc); }

// The edit receives the mouse itself, so it is registered as a tool of its own, identified by its
// window. The item's text wins over the text passed in. Without a bar or tool tip nothing is
// registered, yet the result is TRUE.
BOOL CUIToolbarEditBoxButton::UpdateToolTip(CUIToolBar* bar, int, HWND toolTip, CString& text)
{
    if (!m_edit || !::IsWindow(m_edit->GetSafeHwnd()))
        return FALSE;
    if (!bar || !toolTip)
        return TRUE;
    CString tip = m_strText.IsEmpty() ? text : m_strText;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = bar->GetSafeHwnd();
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.uId = (UINT_PTR)m_edit->GetSafeHwnd();
    // A rebuilt bar offers the same tool again.
    ::SendMessageA(toolTip, TTM_DELTOOLA, 0, (LPARAM)&tool);
    tool.lpszText = const_cast<LPSTR>((LPCSTR)tip);
    ::SendMessageA(toolTip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
    return TRUE;
}

// ---- The text and the twins ----

void CUIToolbarEditBoxButton::SetContents(LPCSTR text)
{
    // Null counts as empty text. Stopping on equal text ends the round between twins: when A
    // passes "ab" to B, the update from B's edit can offer "ab" back to A, which already holds it.
    if (m_contents == (text ? text : ""))
        return;
    m_contents = text ? text : "";
    WriteEditText(m_contents);
}

void CUIToolbarEditBoxButton::WriteEditText(LPCSTR text)
{
    if (!m_edit || !::IsWindow(m_edit->GetSafeHwnd()))
        return;
    // The edit notifies its bar of the write; a bar hands a notification
    // its item does not take on to its owner. Without the command id for
    // the moment, that one reaches no handler of the command.
    m_settingText = TRUE;
    m_edit->SetDlgCtrlID(0);
    m_edit->SetWindowText(text);
    m_edit->SetDlgCtrlID((int)m_nID);
    m_settingText = FALSE;
}

// Handles typing and the item's own writes alike; the result, taken from m_settingText, tells them
// apart for every code.
BOOL CUIToolbarEditBoxButton::OnEditNotify(UINT code)
{
    if (code == EN_UPDATE && m_edit && ::IsWindow(m_edit->GetSafeHwnd())) {
        m_edit->GetWindowText(m_contents);
        std::vector<CUIToolbarButton*> same;
        CUIToolBar::FindCommandButtons(m_nID, same);
        for (CUIToolbarButton* item : same) {
            CUIToolbarEditBoxButton* twin = AsEditBox(item);
            if (twin && twin != this)
                twin->SetContents(m_contents);
        }
    }
    return !m_settingText;
}

// Takes over the state of the first other edit box with this command and stops there; without one
// the item stays as it is.
void CUIToolbarEditBoxButton::CopyFromFirstTwin()
{
    std::vector<CUIToolbarButton*> same;
    CUIToolBar::FindCommandButtons(m_nID, same);
    for (CUIToolbarButton* item : same) {
        CUIToolbarEditBoxButton* twin = AsEditBox(item);
        if (twin && twin != this) {
            AssignFrom(*twin);
            return;
        }
    }
}

// The bar is found through the edit, so an item without one repaints nothing. GetRect takes in a
// label wider than the item, so a change of label colour shows in full.
void CUIToolbarEditBoxButton::InvalidateOnBar()
{
    HWND bar = m_edit ? ::GetParent(m_edit->GetSafeHwnd()) : nullptr;
    const CRect rect = GetRect();
    if (!bar || rect.IsRectEmpty())
        return;
    ::InvalidateRect(bar, &rect, TRUE);
    ::UpdateWindow(bar);
}

void CUIToolbarEditBoxButton::SetHot(BOOL hot)
{
    if (m_hot == hot)
        return;
    m_hot = hot;
    InvalidateOnBar();
}

// ---- The edit ----

BEGIN_MESSAGE_MAP(CToolbarEditBoxCtrl, CUIBrowseButtonEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BOOL CToolbarEditBoxCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        const UINT key = (UINT)pMsg->wParam;
        if (HandleItemEditNavigationKey(this, key))
            return TRUE;
        // Letter key codes equal their capitals, so Ctrl+V matches 'V', sends WM_PASTE and goes no
        // further. Other keys fall through to FilterKeyMessage.
        if (::GetFocus() == m_hWnd && ::GetKeyState(VK_CONTROL) < 0) {
            // The frame's accelerators would take these first.
            const struct
            {
                UINT key;
                UINT message;
            } editKeys[] = {{VK_DELETE, WM_CLEAR}, {'C', WM_COPY}, {'V', WM_PASTE}, {'X', WM_CUT}, {'Z', EM_UNDO}};
            for (const auto& k : editKeys)
                if (k.key == key) {
                    SendMessage(k.message);
                    return TRUE;
                }
        }
    }
    return FilterKeyMessage(pMsg);
}

void CToolbarEditBoxCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CUIBrowseButtonEdit::OnSetFocus(pOldWnd);
    m_owner.SetHot(TRUE);
}

void CToolbarEditBoxCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CUIBrowseButtonEdit::OnKillFocus(pNewWnd);
    m_owner.SetHot(FALSE);
}

void CToolbarEditBoxCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CUIBrowseButtonEdit::OnMouseMove(nFlags, point);
    m_owner.SetHot(TRUE);
    // Leave tracking ends with each WM_MOUSELEAVE; OnMouseLeave clears the flag so that the next
    // move can start it again.
    TrackItemEditLeave(m_hWnd, m_mouseTracked);
}

LRESULT CToolbarEditBoxCtrl::OnMouseLeave(WPARAM, LPARAM)
{
    m_mouseTracked = FALSE;
    // An edit with the focus stays hot after the mouse has left, until OnKillFocus.
    if (::GetFocus() != m_hWnd)
        m_owner.SetHot(FALSE);
    return 0;
}

void CToolbarEditBoxCtrl::OnContextMenu(CWnd* pWnd, CPoint point)
{
    const UINT menuId = m_owner.GetContextMenuId();
    if (menuId == 0) {
        CUIBrowseButtonEdit::OnContextMenu(pWnd, point);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    // A loaded menu resource is a menu bar, and its first submenu is the popup to show. The edit's
    // parent is the owner, so the commands go there and not to the edit.
    HMENU popup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    CWnd* owner = GetParent();
    if (!popup || !owner)
        return;
    if (g_contextMenuManager)
        g_contextMenuManager->ShowMenu(popup, point.x, point.y, owner);
    else
        ::TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, owner->GetSafeHwnd(), nullptr);
}
