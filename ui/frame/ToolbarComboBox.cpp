/*
 * Puts a combo box on a toolbar as one of its items, with an optional edit window laid over it.
 * The item holds the list, selection and current text itself, so they exist without any window;
 * attaching it to a bar creates the windows and fills them, and moving it lays them out. In flat
 * mode the combo stays hidden and the item paints the border and drop button, while the edit takes
 * the typing. Control notifications and edit messages meet in one handler, which updates the item
 * and passes the change on to other items with the same command. The window wrappers can be null,
 * so the methods test them first.
 */
#include "ui/frame/ToolbarComboBox.h"

#include <string.h>

#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_SERIAL(CUIToolbarComboBoxButton, CUIToolbarButton, VERSIONABLE_SCHEMA | 1)

BOOL CUIToolbarComboBoxButton::s_flat = TRUE;

namespace {

// Null and an item of another class both give null, so the loops over items sharing a command can
// skip either with one test.
CUIToolbarComboBoxButton* AsCombo(CUIToolbarButton* item)
{
    return item && item->IsKindOf(RUNTIME_CLASS(CUIToolbarComboBoxButton))
               ? static_cast<CUIToolbarComboBoxButton*>(item)
               : nullptr;
}

// The high bit says the key is down. The low bit holds the toggle state, so testing the whole
// value would also answer for a released key.
BOOL KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

} // namespace

CUIToolbarComboBoxButton::CUIToolbarComboBoxButton()
    : m_comboStyle(kComboForcedStyle | kComboDefaultStyle), m_extraValue(0), m_width(kComboDefaultWidth),
      m_selection(-1), m_controlRect(0, 0, 0, 0), m_dropRect(0, 0, 0, 0),
      m_dropDownHeight(kComboDefaultDropDownHeight), m_hot(FALSE), m_contextMenuId(0)
{
}

// A width of 0 asks for the default width. The forced style bits are added to whatever style the
// caller passes.
CUIToolbarComboBoxButton::CUIToolbarComboBoxButton(UINT commandId, int image, DWORD comboStyle, int width)
    : CUIToolbarButton(commandId, image), m_comboStyle(comboStyle | kComboForcedStyle), m_extraValue(0),
      m_width(width == 0 ? kComboDefaultWidth : width), m_selection(-1), m_controlRect(0, 0, 0, 0),
      m_dropRect(0, 0, 0, 0), m_dropDownHeight(kComboDefaultDropDownHeight), m_hot(FALSE), m_contextMenuId(0)
{
}

// The windows go while the members are still alive, because the edit's handlers call back into the
// item, for instance when it loses the focus.
CUIToolbarComboBoxButton::~CUIToolbarComboBoxButton() { DestroyWindows(); }

void CUIToolbarComboBoxButton::DestroyWindows()
{
    // The edit goes first: it refers to the item while it lives.
    if (m_edit) {
        // The bar may already have destroyed its child windows, so the handle is tested before the
        // window is destroyed. The wrapper is released either way.
        if (::IsWindow(m_edit->GetSafeHwnd()))
            m_edit->DestroyWindow();
        m_edit.reset();
    }
    if (m_combo) {
        if (::IsWindow(m_combo->GetSafeHwnd()))
            m_combo->DestroyWindow();
        m_combo.reset();
    }
}

// The bar is known only as the parent of the control, so an item without a combo has no bar
// window, and repaint requests then do nothing.
HWND CUIToolbarComboBoxButton::BarWindow() const
{
    HWND combo = GetControlWindow();
    return combo ? ::GetParent(combo) : nullptr;
}

// The pointer leads into the stored string and is good only until the list changes. An index out
// of range gives null.
LPCSTR CUIToolbarComboBoxButton::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? (LPCSTR)m_texts[(size_t)index] : nullptr;
}

// A result of 0 can mean an index out of range or a stored value of 0; check the index where the
// difference matters.
DWORD CUIToolbarComboBoxButton::GetItemData(int index) const
{
    return index >= 0 && index < GetCount() ? m_values[(size_t)index] : 0;
}

// ---- Stored form ----

void CUIToolbarComboBoxButton::ArchiveState(CArchive& ar)
{
    CUIToolbarButton::ArchiveState(ar);
    CUIWorkspace* workspace = GetWorkspace();
    const int version = workspace ? workspace->GetDataVersion() : -1;
    // The extra value is read and written only from a certain data version on. Both directions
    // must use this same test, or the fields after it would shift.
    const BOOL hasExtra = version != -1 && version >= kComboExtraValueVersion;
    CStringList texts;
    if (ar.IsLoading()) {
        // The fields must be read in exactly the order in which they are written below.
        ar >> m_width;
        m_rect.right = m_rect.left + m_width;
        UINT style = 0;
        ar >> style;
        m_comboStyle = style;
        ar >> m_selection;
        ar >> m_text;
        ar >> m_dropDownHeight;
        if (hasExtra)
            ar >> m_extraValue;
        // The texts come first as one list, then one value for each text with no count of its own.
        // For two items the archive holds both texts, then value 0 and value 1.
        texts.Serialize(ar);
        m_texts.clear();
        m_values.clear();
        for (POSITION pos = texts.GetHeadPosition(); pos != nullptr;) {
            m_texts.push_back(texts.GetNext(pos));
            UINT value = 0;
            ar >> value;
            m_values.push_back(value);
        }
        // Without a combo this only stores the index, with anything below -1 turned into -1, and
        // the text read above stays. An index past the end is refused.
        SelectItem(m_selection, TRUE);
        return;
    }
    // With a window present its list is the one that counts, since items may have been changed
    // directly in the control.
    if (m_combo)
        ReadListFromControl();
    ar << m_width;
    ar << (UINT)m_comboStyle;
    ar << m_selection;
    ar << m_text;
    ar << m_dropDownHeight;
    if (hasExtra)
        ar << m_extraValue;
    for (const CString& text : m_texts)
        texts.AddTail(text);
    texts.Serialize(ar);
    for (DWORD value : m_values)
        ar << (UINT)value;
}

// Copies the list and settings but leaves this item's windows alone; AttachToToolbar fills a newly
// created combo from the copied lists.
void CUIToolbarComboBoxButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarButton::AssignFrom(source);
    const CUIToolbarComboBoxButton* other = source.IsKindOf(RUNTIME_CLASS(CUIToolbarComboBoxButton))
                                                ? static_cast<const CUIToolbarComboBoxButton*>(&source)
                                                : nullptr;
    // Copying an item onto itself, or from a button of another kind, ends after the base part.
    if (!other || other == this)
        return;
    m_texts = other->m_texts;
    m_values = other->m_values;
    m_width = other->m_width;
    m_comboStyle = other->m_comboStyle;
    m_selection = other->m_selection;
    m_dropDownHeight = other->m_dropDownHeight;
    m_extraValue = other->m_extraValue;
}

// Needs an existing combo. Texts and values are refilled together, because the two lists are
// always used with the same index. The control's order is adopted, which may differ from the old
// one if the control sorts.
void CUIToolbarComboBoxButton::ReadListFromControl()
{
    m_texts.clear();
    m_values.clear();
    const int count = m_combo->GetCount();
    for (int i = 0; i < count; i++) {
        CString text;
        m_combo->GetLBText(i, text);
        m_texts.push_back(text);
        m_values.push_back((DWORD)m_combo->GetItemData(i));
    }
}

// ---- Items and selection ----

int CUIToolbarComboBoxButton::FindItem(LPCSTR text) const
{
    // The search ignores letter case, so "arial" finds "Arial". The first match wins, and null
    // finds nothing.
    if (!text)
        return -1;
    for (size_t i = 0; i < m_texts.size(); i++)
        if (m_texts[i].CompareNoCase(text) == 0)
            return (int)i;
    return -1;
}

// Null counts as an empty text. Unlike FindItem this respects letter case: "Zoo" sorts before
// "apple", because 'Z' is 0x5A and 'a' is 0x61.
int CUIToolbarComboBoxButton::CompareItems(LPCSTR first, LPCSTR second) const
{
    // Byte order, as the multibyte comparison gives in the program's
    // single-byte code page.
    return strcmp(first ? first : "", second ? second : "");
}

// Writes only a text that differs. Setting the text makes the edit report EN_CHANGE, which comes
// back through OnChange as CBN_EDITCHANGE, and this test is what ends that circle.
void CUIToolbarComboBoxButton::ShowTextInEdit(LPCSTR text)
{
    if (!m_edit || !::IsWindow(m_edit->GetSafeHwnd()))
        return;
    CString shown;
    m_edit->GetWindowText(shown);
    if (shown != (text ? text : ""))
        m_edit->SetWindowText(text);
}

// Only a real change: a drop-down combo reports every text it is given as
// an edit change, which would come back here.
void CUIToolbarComboBoxButton::ShowTextInCombo(LPCSTR text)
{
    if (!m_combo || !::IsWindow(m_combo->GetSafeHwnd()))
        return;
    CString shown;
    m_combo->GetWindowText(shown);
    if (shown != (text ? text : ""))
        m_combo->SetWindowText(text);
}

int CUIToolbarComboBoxButton::AddItem(LPCSTR text, DWORD value)
{
    if (!text)
        return -1;
    // The first text given to an item that shows nothing also becomes its current text.
    if (m_text.IsEmpty()) {
        m_text = text;
        ShowTextInEdit(text);
    }
    if (FindItem(text) < 0) {
        m_texts.push_back(text);
        m_values.push_back(value);
    }
    if (m_combo) {
        // The platform's exact lookup (it ignores letter case, as the item
        // lists do).
        int at = m_combo->FindStringExact(-1, text);
        // The position comes from the control and not from the item's list, because a sorting
        // combo may place the new text elsewhere.
        if (at == CB_ERR)
            at = m_combo->AddString(text);
        m_combo->SetCurSel(at);
        m_combo->SetItemData(at, value);
        m_combo->SetEditSel(0, -1);
    }
    return GetCount() - 1;
}

// Expects a list already in CompareItems order and inserts before the first greater text. With B
// and D in the list, C is not less than B but is less than D, so it goes in at index 1 and gives
// B, C, D.
int CUIToolbarComboBoxButton::AddSortedItem(LPCSTR text, DWORD value)
{
    if (!text)
        return -1;
    if (m_text.IsEmpty()) {
        m_text = text;
        ShowTextInEdit(text);
    }
    // Stays -1 both when the text is already present and when it belongs at the end.
    int inserted = -1;
    if (FindItem(text) < 0) {
        for (size_t i = 0; i < m_texts.size() && inserted < 0; i++)
            if (CompareItems(text, m_texts[i]) < 0)
                inserted = (int)i;
        if (inserted < 0) {
            m_texts.push_back(text);
            m_values.push_back(value);
        } else {
            m_texts.insert(m_texts.begin() + inserted, CString(text));
            m_values.insert(m_values.begin() + inserted, value);
        }
    }
    if (m_combo) {
        int at = m_combo->FindStringExact(-1, text);
        // InsertString puts the text exactly at the given position even in a sorting combo, so the
        // control matches the list.
        if (at == CB_ERR)
            at = inserted < 0 ? m_combo->AddString(text) : m_combo->InsertString(inserted, text);
        m_combo->SetCurSel(at);
        m_combo->SetItemData(at, value);
        m_combo->SetEditSel(0, -1);
    }
    return inserted >= 0 ? inserted : GetCount() - 1;
}

// An index past the end is refused before anything changes, and anything below -1 means no
// selection. Without a combo only the index is kept; AttachToToolbar later derives the text from
// it.
BOOL CUIToolbarComboBoxButton::SelectItem(int index, BOOL notify)
{
    if (index >= GetCount())
        return FALSE;
    if (index < -1)
        index = -1;
    m_selection = index;
    if (!m_combo)
        return TRUE;
    m_text = index >= 0 ? m_texts[(size_t)index] : CString();
    ShowTextInEdit(m_text);
    // When the control already has this selection, nothing is repainted and no notification
    // follows.
    if (m_combo->GetCurSel() == index)
        return TRUE;
    // CB_SETCURSEL answers CB_ERR for -1 even though it clears the
    // selection.
    if (m_combo->SetCurSel(index) == CB_ERR && index != -1)
        return FALSE;
    // A flat bar paints the box itself; the hidden control does not.
    InvalidateOnBar();
    // This carries the selection to the other items of the command. They are set with notify
    // FALSE, so they do not pass it on again.
    if (notify)
        AcceptsNotification(CBN_SELENDOK);
    return TRUE;
}

void CUIToolbarComboBoxButton::SetDropDownHeight(int height)
{
    if (height == m_dropDownHeight)
        return;
    m_dropDownHeight = height;
    HandleMove();
}

// ---- On a bar ----

CComboBox* CUIToolbarComboBoxButton::CreateCombo(CWnd* parent, const CRect& rect)
{
    CComboBox* combo = new CComboBox;
    // The caller owns the combo it gets back. If the window cannot be created, the wrapper is
    // deleted here and the result is null.
    if (!combo->Create(m_comboStyle, rect, parent, m_nID)) {
        delete combo;
        return nullptr;
    }
    return combo;
}

void CUIToolbarComboBoxButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    HWND hParent = parent ? parent->GetSafeHwnd() : nullptr;
    // Attaching again to the same bar keeps the windows, and with them the typed text and the
    // focus.
    if (m_combo && hParent && ::GetParent(m_combo->GetSafeHwnd()) == hParent)
        return;
    // For another bar the windows are built anew as its children. A null parent simply leaves the
    // item without windows.
    DestroyWindows();
    if (!hParent)
        return;
    const BOOL enable = !CUIToolBar::IsCustomizeMode() && !(m_nStyle & UITB_DISABLED);

    // An item not laid out yet takes its own width until the bar places it.
    CRect item = m_rect;
    if (item.IsRectEmpty())
        item = CRect(m_rect.left, m_rect.top, m_rect.left + m_width, m_rect.top);
    // The bottom edge uses the drop-down height and not the item's height, because the size given
    // to a drop-down combo includes its list.
    CRect rect(item.left + 2, item.top, item.right - 2, item.top + m_dropDownHeight);
    m_combo.reset(CreateCombo(parent, rect));
    if (!m_combo)
        return;
    m_combo->EnableWindow(enable);
    m_combo->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);

    if (IsFlatDropDown()) {
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | 0x1000;
        // The edit takes over the combo's tab stop, which is what GetNextDlgTabItem looks for when
        // Tab moves between item windows.
        style |= m_comboStyle & WS_TABSTOP;
        // The edit reaches m_edit only after its window exists. If creation fails, m_edit stays
        // null and Paint draws the text itself.
        std::unique_ptr<CUIComboEdit> edit(new CUIComboEdit(*this));
        if (edit->Create(style, rect, parent, m_nID)) {
            edit->SetFont(&GetGlobalData().fontRegular, FALSE);
            edit->SetOwner(m_combo->GetOwner());
            edit->EnableWindow(enable);
            edit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
            m_edit = std::move(edit);
        }
    }

    HandleMove();
    m_combo->SetFont(&GetGlobalData().fontRegular, FALSE);
    // An empty combo is filled from the item's lists. One that already has entries after its
    // creation is the source instead, and the item takes over its list and selection.
    if (m_combo->GetCount() <= 0) {
        for (size_t i = 0; i < m_texts.size(); i++) {
            const int at = m_combo->AddString(m_texts[i]);
            if (at >= 0)
                m_combo->SetItemData(at, m_values[i]);
        }
        if (m_selection >= 0)
            m_combo->SetCurSel(m_selection);
    } else {
        ReadListFromControl();
        m_selection = m_combo->GetCurSel();
    }
    if (m_selection >= 0 && m_selection < GetCount())
        m_text = m_texts[(size_t)m_selection];
    // Without a selection the edit still shows what was typed or added.
    if (!m_text.IsEmpty()) {
        ShowTextInCombo(m_text);
        ShowTextInEdit(m_text);
    }
}

// Fits the combo to the item's rectangle, then derives the painted areas and the edit's place from
// the size the control really took. Without a combo both areas become empty; on a vertical bar or
// before layout they stay as they were.
void CUIToolbarComboBoxButton::HandleMove()
{
    if (!m_combo) {
        m_controlRect.SetRectEmpty();
        m_dropRect.SetRectEmpty();
        return;
    }
    HWND bar = BarWindow();
    if (!bar || m_rect.IsRectEmpty() || !m_horizontal)
        return;
    // The height passed includes the open list, but the window rectangle read back below is that
    // of the closed box. For an item from 10 to 160 the combo covers 11 to 159.
    m_combo->SetWindowPos(nullptr, m_rect.left + 1, m_rect.top, m_rect.Width() - 2, m_dropDownHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE);
    m_combo->SetEditSel(0, -1);
    CRect window;
    m_combo->GetWindowRect(&window);
    ::MapWindowPoints(nullptr, bar, reinterpret_cast<LPPOINT>(&window), 2);
    // The rectangle is now in the bar's coordinates, like m_rect, so the two can be combined.
    m_controlRect = window;
    if (!s_flat)
        return;
    m_dropRect = m_controlRect;
    // The drop button is two check mark widths wide before it shrinks by 2 on each side. With a
    // check width of 15 and a control ending at 159, it runs from 129 to 159 and then from 131 to
    // 157.
    m_dropRect.left = m_dropRect.right - 2 * ::GetSystemMetrics(SM_CXMENUCHECK);
    m_dropRect.DeflateRect(2, 2);
    // Adding the pixel back on each side returns 11 to 159 to 10 to 160, so repeated calls do not
    // shrink the item.
    m_rect.left = m_controlRect.left - 1;
    m_rect.right = m_controlRect.right + 1;
    // With a label the item keeps its own height, because the label is painted below the control.
    if (!HasLabel()) {
        m_rect.top = m_controlRect.top;
        m_rect.bottom = m_controlRect.bottom;
    }
    // The edit stays inside the border and clear of the button. With the control from 11 to 159
    // and a button 26 wide, it starts at 14 and is 148 - 26 - 8 = 114 wide, ending at 128, three
    // pixels before the button.
    if (m_edit)
        m_edit->SetWindowPos(nullptr, m_controlRect.left + 3, m_controlRect.top + 3,
                             m_controlRect.Width() - m_dropRect.Width() - 8, m_controlRect.Height() - 6,
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width is stored as well as applied, since MeasureSize answers with it and the archive keeps
// it.
void CUIToolbarComboBoxButton::HandleResize(int width)
{
    m_width = width;
    m_rect.right = m_rect.left + width;
    HandleMove();
}

// Besides measuring, this switches the windows on and off to suit the bar's direction and the flat
// mode, so calling it has visible effects.
CSize CUIToolbarComboBoxButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    m_horizontal = horizontal;
    m_labelWidth = 0;
    m_labelHeight = 0;
    const BOOL hasCombo = m_combo && ::IsWindow(m_combo->GetSafeHwnd());
    const BOOL hasEdit = m_edit && ::IsWindow(m_edit->GetSafeHwnd());
    // A vertical bar has no room for the box: the windows are hidden and the item measures as a
    // plain button. An invisible item takes no space at all.
    if (!m_visible || !horizontal) {
        if (hasCombo)
            m_combo->ShowWindow(SW_HIDE);
        if (hasEdit)
            m_edit->ShowWindow(SW_HIDE);
        return m_visible ? CUIToolbarButton::MeasureSize(dc, defaultSize, horizontal) : CSize(0, 0);
    }
    if (hasCombo) {
        if (s_flat)
            m_combo->ShowWindow(SW_HIDE);
        else if (!m_hidden)
            m_combo->ShowWindow(SW_SHOWNOACTIVATE);
    }
    // The label wraps within the item's width, so a long one adds height and not width.
    if (HasLabel() && dc) {
        CRect label(0, 0, m_width, defaultSize.cy);
        dc->DrawText(m_strText, &label, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
        m_labelWidth = label.Width();
        m_labelHeight = label.Height();
    }
    // The edit appears only while the combo is not visible, so the two never show the text on top
    // of each other.
    if (hasEdit && !(hasCombo && m_combo->IsWindowVisible()))
        m_edit->ShowWindow(SW_SHOWNOACTIVATE);
    int controlHeight = defaultSize.cy;
    // The combo sets its closed height itself, so the window is asked. A box 22 high with a label
    // of 13 makes the item 35 high.
    if (hasCombo) {
        CRect window;
        m_combo->GetWindowRect(&window);
        controlHeight = window.Height();
    }
    return CSize(m_width, controlHeight + m_labelHeight);
}

void CUIToolbarComboBoxButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                                     BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    // Without a control, or on a vertical bar, the item looks like an ordinary button.
    if (!m_combo || !horizontal || !BarWindow()) {
        CUIToolbarButton::Paint(dc, rect, strip, horizontal, customizeMode, highlighted, drawBorder, grayDisabled);
        return;
    }
    m_horizontal = horizontal;
    CGlobalUIData& d = GetGlobalData();
    CUIVisualManager* look = GetVisualManager();
    const BOOL disabled = (m_nStyle & UITB_DISABLED) || (customizeMode && !CanBeCustomized());
    const BOOL hot = highlighted || m_hot;
    COLORREF textColor = d.colorBarText;
    if (disabled)
        textColor = d.colorGrayText;
    else if (hot)
        textColor = CUIToolBar::GetButtonTextColor();

    if (s_flat) {
        const BOOL dropped = m_combo->GetDroppedState();
        look->PaintComboBorder(dc, m_controlRect, disabled, dropped, hot, this);
        CRect inner = m_controlRect;
        inner.DeflateRect(2, 2);
        if (disabled) {
            dc->FillSolidRect(&inner, d.colorButtonFace);
            dc->Draw3dRect(&inner, d.colorBarHighlight, d.colorBarHighlight);
        } else {
            dc->FillSolidRect(&inner, d.colorBarWindow);
        }
        look->PaintComboDropButton(dc, m_dropRect, disabled, dropped, hot, this);
        // The text is painted here only when no edit lies over the box to show it.
        if (!m_text.IsEmpty() && !m_edit) {
            CRect text = m_controlRect;
            text.DeflateRect(2, 2);
            const int selected = m_combo->GetCurSel();
            // The hidden control does not ask for its field to be drawn, so the same request is
            // built by hand. It must be sent and not posted, because the structure lives on this
            // stack.
            if (IsOwnerDrawn() && selected >= 0) {
                DRAWITEMSTRUCT draw = {};
                draw.CtlType = ODT_COMBOBOX;
                draw.CtlID = (UINT)m_combo->GetDlgCtrlID();
                draw.itemID = (UINT)selected;
                draw.itemAction = ODA_DRAWENTIRE;
                draw.itemState = ODS_COMBOBOXEDIT | (disabled ? ODS_DISABLED : 0);
                draw.hwndItem = m_combo->GetSafeHwnd();
                draw.hDC = dc->GetSafeHdc();
                draw.rcItem = text;
                draw.itemData = m_combo->GetItemData(selected);
                ::SendMessageA(BarWindow(), WM_DRAWITEM, draw.CtlID, (LPARAM)&draw);
            } else {
                text.right = m_dropRect.left;
                dc->SetTextColor(textColor);
                dc->SetBkMode(TRANSPARENT);
                dc->DrawText(m_text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            }
        }
    }
    // The label is painted in both modes, in the strip that MeasureSize added below the control.
    if (HasLabel()) {
        CRect label(m_rect.left, m_controlRect.bottom + 1, m_rect.right, m_rect.bottom);
        dc->SetTextColor(textColor);
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText(m_strText, &label, DT_CENTER | DT_WORDBREAK);
    }
}

int CUIToolbarComboBoxButton::PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected)
{
    const int used = CUIToolbarButton::PaintInCommandList(dc, rect, selected);
    const int room = rect.Width() - used;
    if (room < 10)
        return used;
    // Three glyph widths when the row allows, and never less than the drop
    // button needs.
    const int check = ::GetSystemMetrics(SM_CXMENUCHECK);
    // With a check width of 15 the frame is at most 45 and at least 30 wide: a room of 70 gives
    // 45, a room of 50 gives 40, and a room of 38 leaves 28, so no frame is drawn.
    const int width = room - 10 < 3 * check ? room - 10 : 3 * check;
    if (width < 2 * check)
        return used;
    CRect frame(rect.right - width, rect.top + 1, rect.right - 1, rect.bottom - 1);
    CRect button = frame;
    button.left = button.right - 2 * check;
    button.DeflateRect(2, 2);
    CUIVisualManager* look = GetVisualManager();
    look->PaintComboBorder(dc, frame, FALSE, FALSE, FALSE, this);
    look->PaintComboDropButton(dc, button, FALSE, FALSE, FALSE, this);
    return used;
}

BOOL CUIToolbarComboBoxButton::HandleClick(CWnd*, BOOL)
{
    if (!m_combo || !m_horizontal)
        return TRUE;
    // The focus moves before the list opens, so that the edit receives the keys it hands on to the
    // open list. Outside flat mode the visible combo handles its own clicks.
    if (s_flat) {
        if (m_edit)
            m_edit->SetFocus();
        else
            m_combo->SetFocus();
        m_combo->ShowDropDown(TRUE);
    }
    InvalidateOnBar();
    return TRUE;
}

BOOL CUIToolbarComboBoxButton::FillMenuItemText(CUIToolbarButton* menuItem)
{
    CString s;
    // Command 0 has no string to look up. If loading fails, the menu item keeps the text it has.
    if (menuItem && m_nID != 0 && s.LoadString(m_nID))
        menuItem->m_strText = CommandStringAfterNewline(s);
    return TRUE;
}

// ---- Notifications ----

void CUIToolbarComboBoxButton::InvalidateOnBar()
{
    // The rectangle is in the bar's coordinates, so the bar is repainted and not the control. An
    // item without a bar or a place does nothing.
    HWND bar = BarWindow();
    if (bar && !m_rect.IsRectEmpty())
        ::InvalidateRect(bar, &m_rect, TRUE);
}

void CUIToolbarComboBoxButton::SetHot(BOOL hot)
{
    // Mouse moves over the edit call this each time; the test keeps them from repainting the item
    // on every one.
    if (m_hot == hot)
        return;
    m_hot = hot;
    InvalidateOnBar();
}

// Takes the codes of a combo box and answers FALSE for those it does not know. In flat mode each
// call also repaints the item, and code 0 asks for nothing more than that.
BOOL CUIToolbarComboBoxButton::AcceptsNotification(UINT code)
{
    if (s_flat) {
        InvalidateOnBar();
        if (code == 0)
            return TRUE;
    }
    switch (code) {
    // Moving through the list only shows the entry in the edit. m_selection waits for
    // CBN_SELENDOK, when the choice is final.
    case CBN_SELCHANGE: {
        const int selected = m_combo ? m_combo->GetCurSel() : -1;
        if (selected >= 0) {
            CString text;
            m_combo->GetLBText(selected, text);
            ShowTextInEdit(text);
        }
        return TRUE;
    }
    case CBN_SETFOCUS:
        // The edit takes the focus in place of the combo. Its own focus handler comes back here,
        // and the test ends that second call.
        if (m_edit && ::GetFocus() != m_edit->GetSafeHwnd())
            m_edit->SetFocus();
        return TRUE;
    case CBN_KILLFOCUS:
    case CBN_EDITUPDATE:
        return TRUE;
    case CBN_EDITCHANGE: {
        if (!m_combo)
            return TRUE;
        CString typed;
        if (m_edit)
            m_edit->GetWindowText(typed);
        else
            m_combo->GetWindowText(typed);
        // The typed text counts even when it matches no entry of the list.
        m_text = typed;
        const int from = m_combo->GetCurSel();
        // An exact match is tried first, then an entry that begins with the text. Both searches
        // start after the current entry and wrap round to it.
        int found = m_combo->FindStringExact(from, typed);
        if (found == CB_ERR)
            found = m_combo->FindString(from, typed);
        if (found != CB_ERR) {
            m_combo->SetCurSel(found);
            // Selecting an entry puts its full text into the combo's field, so the typed text is
            // put back. Typing "Ar" can select "Arial" while the field still reads "Ar".
            ShowTextInCombo(typed);
        }
        std::vector<CUIToolbarButton*> same;
        CUIToolBar::FindCommandButtons(m_nID, same);
        // An edit that gets the text here reports a change in turn. The exchange ends because the
        // Show methods skip a text that is already there.
        for (CUIToolbarButton* item : same) {
            CUIToolbarComboBoxButton* other = AsCombo(item);
            if (!other || other == this)
                continue;
            other->m_text = typed;
            other->ShowTextInCombo(typed);
            other->ShowTextInEdit(typed);
            other->InvalidateOnBar();
        }
        return TRUE;
    }
    case CBN_SELENDOK: {
        const int selected = m_combo ? m_combo->GetCurSel() : -1;
        if (selected >= 0) {
            m_selection = selected;
            m_combo->GetLBText(selected, m_text);
            ShowTextInEdit(m_text);
            std::vector<CUIToolbarButton*> same;
            CUIToolBar::FindCommandButtons(m_nID, same);
            for (CUIToolbarButton* item : same) {
                CUIToolbarComboBoxButton* other = AsCombo(item);
                if (!other || other == this)
                    continue;
                // The selection is passed on by index, so it names the same entry only where the
                // items hold the same list in the same order.
                other->SelectItem(selected, FALSE);
                other->InvalidateOnBar();
            }
        }
        // A finished choice returns the focus to the edit. This also holds for SelectItem with
        // notify set, not just for a choice made by the user.
        return AcceptsNotification(CBN_SETFOCUS);
    }
    default:
        return FALSE;
    }
}

// Takes the list and selection from the first other item with this command and stops there. If
// none exists, the item stays unchanged.
void CUIToolbarComboBoxButton::SyncWithBars()
{
    std::vector<CUIToolbarButton*> same;
    CUIToolBar::FindCommandButtons(m_nID, same);
    for (CUIToolbarButton* item : same) {
        CUIToolbarComboBoxButton* other = AsCombo(item);
        if (other && other != this) {
            AssignFrom(*other);
            return;
        }
    }
}

// ---- The windows ----

void CUIToolbarComboBoxButton::ShowControl(BOOL show)
{
    const BOOL shown = show && m_horizontal;
    if (m_combo) {
        if (shown) {
            // The layout comes before the window is shown, so it does not appear at its old place
            // first.
            HandleMove();
            // In flat mode showing the item still leaves the combo hidden; only the edit, if there
            // is one, becomes visible.
            m_combo->ShowWindow(s_flat ? SW_HIDE : SW_SHOWNOACTIVATE);
        } else {
            m_combo->ShowWindow(SW_HIDE);
        }
    }
    if (m_edit)
        m_edit->ShowWindow(shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CUIToolbarComboBoxButton::SetStyle(UINT style)
{
    CUIToolbarButton::SetStyle(style);
    // In customize mode the windows follow whether the item can be customized, and the disabled
    // bit of the style has no say.
    const BOOL enable = CUIToolBar::IsCustomizeMode() ? CanBeCustomized() : !(style & UITB_DISABLED);
    for (CWnd* window : {static_cast<CWnd*>(m_combo.get()), static_cast<CWnd*>(m_edit.get())}) {
        if (!window || !::IsWindow(window->GetSafeHwnd()))
            continue;
        window->EnableWindow(enable);
        window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    }
}

// Changes the windows but not the stored style, so the next SetStyle decides again.
void CUIToolbarComboBoxButton::EnableControl(BOOL enable)
{
    if (m_combo)
        m_combo->EnableWindow(enable);
    if (m_edit)
        m_edit->EnableWindow(enable);
}

// In flat mode the combo is hidden while the item is in view, so the edit has to count as well.
BOOL CUIToolbarComboBoxButton::IsControlVisible() const
{
    return (m_combo && m_combo->IsWindowVisible()) || (m_edit && m_edit->IsWindowVisible());
}

BOOL CUIToolbarComboBoxButton::OwnsWindow(HWND hWnd) const
{
    // HasFocus passes the result of GetFocus, which is null when no window of this thread has the
    // focus.
    if (!hWnd)
        return FALSE;
    // Child windows count too, because a drop-down combo keeps its text field in a child of its
    // own.
    for (HWND own : {GetControlWindow(), m_edit ? m_edit->GetSafeHwnd() : (HWND) nullptr})
        if (own && (hWnd == own || ::IsChild(own, hWnd)))
            return TRUE;
    return FALSE;
}

BOOL CUIToolbarComboBoxButton::HasFocus() const
{
    // An open list counts as focus, wherever the keyboard focus is at that moment.
    if (m_combo && m_combo->GetDroppedState())
        return TRUE;
    return OwnsWindow(::GetFocus());
}

void CUIToolbarComboBoxButton::ApplyGlobalFont()
{
    CFont* font = &GetGlobalData().fontRegular;
    if (m_combo)
        m_combo->SetFont(font);
    if (m_edit)
        m_edit->SetFont(font);
}

HBRUSH CUIToolbarComboBoxButton::GetControlBrush(CDC* dc, UINT) { return ItemControlColors(dc); }

HBRUSH ItemControlColors(CDC* dc)
{
    CGlobalUIData& d = GetGlobalData();
    if (dc) {
        dc->SetTextColor(d.colorWindowText);
        dc->SetBkColor(d.colorBarWindow);
    }
    // The brush belongs to the shared global data, so whoever receives it must not delete it. It
    // is returned even without a device context.
    return (HBRUSH)d.brushWindow;
}

BOOL CUIToolbarComboBoxButton::UpdateToolTip(CUIToolBar* bar, int index, HWND toolTip, CString& text)
{
    if (!m_horizontal)
        return FALSE;
    // A text passed in by the caller wins; the item's own label only fills an empty one.
    if (text.IsEmpty())
        text = m_strText;
    if (!bar || !toolTip)
        return TRUE;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = bar->GetSafeHwnd();
    HWND window = nullptr;
    // The tool belongs to the window that gets the mouse: the edit in flat mode, otherwise the
    // combo. With no such window it covers the item's rectangle on the bar.
    if (s_flat)
        window = IsFlatDropDown() && m_edit ? m_edit->GetSafeHwnd() : nullptr;
    else
        window = GetControlWindow();
    if (window) {
        // The id is a window handle here, and the tool tip control watches that window's mouse
        // messages by itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.uId = (UINT_PTR)window;
    } else {
        // Counting from 1 means the first item gets id 1, so 0 is not used as an id.
        tool.uId = (UINT_PTR)(index + 1);
        tool.rect = m_rect;
    }
    // A rebuilt bar offers the same tool again.
    ::SendMessageA(toolTip, TTM_DELTOOLA, 0, (LPARAM)&tool);
    tool.lpszText = const_cast<LPSTR>((LPCSTR)text);
    ::SendMessageA(toolTip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
    return TRUE;
}

// ---- The edit windows ----

BOOL HandleItemEditNavigationKey(CWnd* edit, UINT key)
{
    if (!edit || !::IsWindow(edit->GetSafeHwnd()))
        return FALSE;
    if (key == VK_TAB) {
        HWND self = edit->GetSafeHwnd();
        HWND parent = ::GetParent(self);
        HWND next = parent ? ::GetNextDlgTabItem(parent, self, KeyHeld(VK_SHIFT)) : nullptr;
        // With no other tab stop the focus stays where it is, yet the key still counts as handled
        // and does not reach the edit.
        if (next && next != self)
            ::SetFocus(next);
        return TRUE;
    }
    // Escape hands the focus back to the frame and leaves the text as it stands.
    if (key == VK_ESCAPE) {
        if (CFrameWnd* frame = edit->GetTopLevelFrame())
            frame->SetFocus();
        return TRUE;
    }
    return FALSE;
}

void TrackItemEditLeave(HWND edit, BOOL& tracking)
{
    if (tracking)
        return;
    // A leave request works once, so the flag prevents repeated requests until OnMouseLeave clears
    // it. If the request fails, the flag stays FALSE and the next mouse move tries again.
    tracking = RequestMouseLeave(edit) != 0;
}

// EN_CHANGE goes to the parent window; reflection brings it back so the edit can handle it itself.
BEGIN_MESSAGE_MAP(CUIComboEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_CONTEXTMENU()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CUIComboEdit::PreTranslateMessage(MSG* pMsg)
{
    CComboBox* combo = m_combo.GetComboBox();
    if (!combo || !::IsWindow(combo->GetSafeHwnd()))
        return CEdit::PreTranslateMessage(pMsg);
    const BOOL dropped = combo->GetDroppedState();
    // The focus is in the edit, so the wheel message arrives here and has to be passed on for the
    // open list to scroll.
    if (pMsg->message == WM_MOUSEWHEEL && dropped) {
        combo->SendMessage(WM_MOUSEWHEEL, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    // Keys pressed with Alt or Ctrl are not list keys and keep their usual meaning.
    if (pMsg->message != WM_KEYDOWN || KeyHeld(VK_MENU) || KeyHeld(VK_CONTROL))
        return CEdit::PreTranslateMessage(pMsg);
    const UINT key = (UINT)pMsg->wParam;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
        // An open list gets all of these keys, Enter included. With the list closed, Enter runs
        // the command, Up and Down open the list, and Home, End and the page keys stay with the
        // edit.
        if (key == VK_RETURN || dropped) {
            SetFocus();
            if (dropped) {
                combo->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                return TRUE;
            }
            if (key == VK_RETURN) {
                // The text is stored before the command is posted, so it is current when the owner
                // handles it. Posting lets this key message finish first.
                GetWindowText(m_combo.m_text);
                HWND owner = combo->GetOwner() ? combo->GetOwner()->GetSafeHwnd() : ::GetParent(combo->GetSafeHwnd());
                if (owner)
                    ::PostMessageA(owner, WM_COMMAND, m_combo.m_nID, (LPARAM)combo->GetSafeHwnd());
                return TRUE;
            }
        }
        // Up and Down with the list closed open it.
        if (key == VK_UP || key == VK_DOWN) {
            combo->ShowDropDown(TRUE);
            return TRUE;
        }
        break;
    case VK_TAB:
        return HandleItemEditNavigationKey(this, key);
    case VK_ESCAPE:
        // The list closes before the focus leaves for the frame.
        combo->ShowDropDown(FALSE);
        return HandleItemEditNavigationKey(this, key);
    default:
        break;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CUIComboEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    m_combo.SetHot(TRUE);
    m_combo.AcceptsNotification(CBN_SETFOCUS);
}

void CUIComboEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // DestroyWindows removes the edit while the combo still exists, so the hot state is cleared
    // then too. Without a combo there is nothing to update.
    if (m_combo.GetComboBox() && ::IsWindow(m_combo.GetComboBox()->GetSafeHwnd())) {
        m_combo.SetHot(FALSE);
        m_combo.AcceptsNotification(CBN_KILLFOCUS);
    }
}

void CUIComboEdit::OnChange() { m_combo.AcceptsNotification(CBN_EDITCHANGE); }

void CUIComboEdit::OnMouseMove(UINT nFlags, CPoint point)
{
    m_combo.SetHot(TRUE);
    // Leaving must be requested, or no WM_MOUSELEAVE would arrive and the item would stay hot.
    TrackItemEditLeave(m_hWnd, m_tracking);
    CEdit::OnMouseMove(nFlags, point);
}

LRESULT CUIComboEdit::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracking = FALSE;
    // While the edit has the focus the item stays hot after the mouse has gone; OnKillFocus clears
    // it later.
    if (::GetFocus() != m_hWnd)
        m_combo.SetHot(FALSE);
    return 0;
}

void CUIComboEdit::OnContextMenu(CWnd* pWnd, CPoint point)
{
    const UINT menuId = m_combo.GetContextMenuResource();
    // An item without a menu resource of its own keeps the edit's standard menu.
    if (menuId == 0) {
        CEdit::OnContextMenu(pWnd, point);
        return;
    }
    if (g_contextMenuManager) {
        g_contextMenuManager->ShowMenuById(menuId, point.x, point.y, this);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    // The submenu belongs to the loaded menu and goes with it. TrackPopupMenu returns only after
    // the menu has closed, so the local object lives long enough.
    HMENU popup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    CFrameWnd* frame = GetTopLevelFrame();
    if (popup)
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0,
                         frame ? frame->GetSafeHwnd() : m_hWnd, nullptr);
}

void CUIComboEdit::OnPaint()
{
    CString text;
    GetWindowText(text);
    const CString prompt = m_combo.GetPrompt();
    // The prompt stands in only for an empty text without the focus; otherwise the edit paints
    // itself.
    if (!text.IsEmpty() || prompt.IsEmpty() || ::GetFocus() == m_hWnd) {
        Default();
        return;
    }
    CGlobalUIData& d = GetGlobalData();
    // The paint context is created only on this path. Its creation validates the window, which
    // would leave the default painting above with nothing to draw.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, &d.brushWindow);
    client.DeflateRect(1, 1);
    CFont* oldFont = dc.SelectObject(&d.fontRegular);
    dc.SetTextColor(d.colorGrayText);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(prompt, &client, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The shared font must be out of the device context before the context ends.
    dc.SelectObject(oldFont);
}
