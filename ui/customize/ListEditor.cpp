/*
 * Builds an editable list control from a static window: a caption strip with buttons on top and a
 * child list below. The base class owns the buttons, their shortcuts and the layout, and turns
 * clicks, keys and list notifications into commands such as new, delete, move and edit. It reaches
 * the list through virtual methods, which CUIListEditor implements with a one-column list view and
 * in-place label editing. A label edit starts in EditItem and ends with LVN_ENDLABELEDITA, and the
 * buttons stay disabled in between. The m_newItem flag carries over that gap whether the edited
 * row was just created.
 */
#include "ui/customize/ListEditor.h"

#include <algorithm>
#include <cstdlib>

#include "framework/App.h"
#include "res/customize_tools_ids.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/Button.h"

namespace {

// The caption text's inset from the strip's left and right edges.
const int kCaptionTextInset = 5;

// Ties one bit of the SetStandardButtons mask to a button's bitmap, text, shortcut and command.
// The modifiers leave out FVIRTKEY, which AddButton adds when it formats the tooltip.
struct StandardButton
{
    UINT bit;
    UINT bitmapId;
    UINT textId;
    UINT virtualKey;
    BYTE modifiers;
    int command;
};

// The table order is the order of creation, and RecalcLayout places buttons from the right edge
// leftwards, so New ends up rightmost. Moving needs Alt because the plain arrow keys change the
// selection in the list.
const StandardButton kStandardButtons[] = {
    {CUIListEditorBase::ButtonNew, IDB_UI_LIST_NEW, IDS_UI_LIST_NEW, VK_INSERT, 0, CUIListEditorBase::CommandNew},
    {CUIListEditorBase::ButtonDelete, IDB_UI_LIST_DELETE, IDS_UI_LIST_DELETE, VK_DELETE, 0,
     CUIListEditorBase::CommandDelete},
    {CUIListEditorBase::ButtonMoveUp, IDB_UI_LIST_MOVE_UP, IDS_UI_LIST_MOVE_UP, VK_UP, FALT,
     CUIListEditorBase::CommandMoveUp},
    {CUIListEditorBase::ButtonMoveDown, IDB_UI_LIST_MOVE_DOWN, IDS_UI_LIST_MOVE_DOWN, VK_DOWN, FALT,
     CUIListEditorBase::CommandMoveDown},
};

} // namespace

int FindListEditorShortcut(const std::vector<DWORD>& shortcuts, UINT virtualKey, BYTE modifiers)
{
    // Buttons without a shortcut are stored with key 0, so a zero key must not be looked up or it
    // could match one of them.
    if (virtualKey == 0)
        return -1;
    const DWORD wanted = MakeListEditorShortcut(virtualKey, modifiers);
    for (size_t i = 0; i < shortcuts.size(); i++) {
        // Only the low 24 bits of a stored shortcut take part. The first match wins, and its index
        // is also the button's index.
        if ((shortcuts[i] & 0xFFFFFF) == wanted)
            return (int)i;
    }
    return -1;
}

BYTE HeldListEditorModifiers()
{
    // GetKeyState returns a negative value while a key is down. The flags are those of ACCEL, so
    // Ctrl+Shift gives 0x08 | 0x04 = 0x0C.
    BYTE modifiers = 0;
    if (::GetKeyState(VK_CONTROL) < 0)
        modifiers |= FCONTROL;
    if (::GetKeyState(VK_MENU) < 0)
        modifiers |= FALT;
    if (::GetKeyState(VK_SHIFT) < 0)
        modifiers |= FSHIFT;
    return modifiers;
}

// ---- CUIListEditorEdit ----

CUIListEditorEdit::CUIListEditorEdit() : m_attached(FALSE), m_owner(nullptr) {}

void CUIListEditorEdit::RunBrowseAction()
{
    // The owner is copied first because browsing may end the label edit and change m_owner. Focus
    // then goes to the editor, whose OnSetFocus passes it on to the list.
    CUIListEditorBase* owner = m_owner;
    if (owner == nullptr)
        return;
    owner->OnBrowseItem();
    owner->SetFocus();
}

LRESULT CUIListEditorEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_attached) {
        // A list view resizes its label edit as the user types. Once attached, the edit refuses
        // moves and resizes, so it keeps the size EditItem gave it.
        if (message == WM_WINDOWPOSCHANGING) {
            reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOMOVE | SWP_NOSIZE;
            return 0;
        }
        // Without a browse button no room is needed for one, so the window's default frame
        // calculation is used instead of the base class's.
        if (message == WM_NCCALCSIZE && m_mode == BrowseNone)
            return DefWindowProc(message, wParam, lParam);
    }
    return CUIBrowseButtonEdit::WindowProc(message, wParam, lParam);
}

// ---- CUIListEditorBase ----

BEGIN_MESSAGE_MAP(CUIListEditorBase, CStatic)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_ENABLE()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

CUIListEditorBase::CUIListEditorBase()
    : m_captionRect(0, 0, 0, 0), m_buttonSize(0, 0), m_standardButtons(0), m_creating(FALSE), m_newItem(FALSE),
      m_notify(TRUE), m_inPlaceBrowseMode(0), m_grayButtons(FALSE), m_font(nullptr)
{
}

CUIListEditorBase::~CUIListEditorBase()
{
    // The editor owns its buttons. Each window is destroyed while its C++ object still exists.
    for (CUIButton* button : m_buttons) {
        if (button->GetSafeHwnd() != nullptr)
            button->DestroyWindow();
        delete button;
    }
}

BOOL CUIListEditorBase::PreCreateWindow(CREATESTRUCT& cs)
{
    // Marks that the window is being created, not attached to an existing one. PreSubclassWindow
    // runs before WM_CREATE and uses the flag to leave the setup to OnCreate.
    m_creating = TRUE;
    return CStatic::PreCreateWindow(cs);
}

void CUIListEditorBase::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // A window being created gets its list on WM_CREATE; a dialog's static
    // already exists and gets it now.
    if (!m_creating)
        InitEditor();
}

int CUIListEditorBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_creating = FALSE;
    // The static control handles WM_CREATE first; a result of -1 cancels the creation before any
    // child window is made.
    if (Default() == -1)
        return -1;
    InitEditor();
    return 0;
}

void CUIListEditorBase::InitEditor()
{
    // WS_CLIPCHILDREN keeps the editor's own painting off the list and the buttons. The list is
    // created before the layout so that RecalcLayout can place it.
    ModifyStyle(0, SS_USERITEM | WS_CLIPCHILDREN);
    CreateList();
    RecalcLayout();
}

BOOL CUIListEditorBase::SetStandardButtons(UINT mask)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    // Buttons are child windows, so the editor window must exist first. The mask is recorded only
    // after all requested buttons were added; OnClickButton ignores clicks while it is zero.
    for (const StandardButton& standard : kStandardButtons) {
        if ((mask & standard.bit) == 0)
            continue;
        CString text;
        text.LoadString(standard.textId);
        if (!AddButton(standard.bitmapId, text, standard.virtualKey, standard.modifiers, standard.command))
            return FALSE;
    }
    m_standardButtons |= mask;
    return TRUE;
}

BOOL CUIListEditorBase::AddButton(UINT bitmapId, LPCSTR tooltip, UINT virtualKey, BYTE modifiers, int command)
{
    if (GetSafeHwnd() == nullptr)
        return FALSE;
    CUIButton* button = new CUIButton;
    // IDs run from 2 upwards, so the first button gets 2 and the second 3. OnCommand identifies a
    // button by its window handle, not by this ID.
    const UINT id = (UINT)m_buttons.size() + 2;
    if (!button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, id)) {
        delete button;
        return FALSE;
    }
    button->SetImageFromResources(bitmapId);
    button->grayDisabled = m_grayButtons;
    button->SetBorderStyle(CUIButton::BorderFlat);
    button->SetDrawFocus(FALSE);

    CString hint = tooltip != nullptr ? tooltip : "";
    // The shortcut is appended to the tooltip in brackets, written by the same formatter that the
    // keyboard page uses.
    if (virtualKey != 0) {
        ACCEL entry = {};
        entry.fVirt = (BYTE)(FVIRTKEY | modifiers);
        entry.key = (WORD)virtualKey;
        CString keys;
        CUIAccelKeyFormatter(&entry).ToText(keys);
        hint += " (" + keys + ")";
    }
    button->SetHintText(hint);

    const CSize size = button->MeasureContent();
    // The first button's measured size applies to all of them, and RecalcLayout uses it for the
    // caption height too.
    if (m_buttons.empty())
        m_buttonSize = size;
    m_buttons.push_back(button);
    // Pushed even when there is no shortcut, so that m_shortcuts and m_buttons keep the same
    // indexes. RouteKey uses an index found in one as an index into the other.
    m_shortcuts.push_back(MakeListEditorShortcut(virtualKey, modifiers));
    // A button added with command 0 gets no map entry, so OnClickButton finds nothing to run for
    // it.
    if (command != 0)
        m_buttonCommands[(int)m_buttons.size() - 1] = command;
    RecalcLayout();
    return TRUE;
}

HFONT CUIListEditorBase::EditorFont() const
{
    // The editor's own font comes first, then the parent's. The result may be null, and callers
    // then leave the device context's font as it is.
    if (m_font != nullptr)
        return m_font;
    CWnd* parent = GetParent();
    return parent != nullptr ? (HFONT)parent->SendMessage(WM_GETFONT) : nullptr;
}

void CUIListEditorBase::RecalcLayout()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    m_captionRect = client;

    HFONT font = EditorFont();
    CWnd* list = GetListWindow();
    // While the editor has no font of its own, the list is given the inherited one here. Otherwise
    // OnSetFont has already passed the font on.
    if (m_font == nullptr && font != nullptr && list != nullptr && list->GetSafeHwnd() != nullptr)
        list->SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    if (oldFont != nullptr)
        ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);

    // The strip is as high as a button or four thirds of the text height, whichever is larger. A
    // text height of 16 gives 4 * 16 / 3 = 21, so 18-pixel buttons yield 21 and 24-pixel buttons
    // yield 24.
    const int captionHeight = std::max((int)m_buttonSize.cy, 4 * (int)metrics.tmHeight / 3);
    m_captionRect.bottom = m_captionRect.top + captionHeight;

    // In a client area 200 wide with 20-pixel buttons, the first button starts at 200 - 20 - 1 =
    // 179 and the next at 159. Their height is two less than the strip's, which leaves its top and
    // bottom edges visible.
    int left = client.Width() - m_buttonSize.cx - 1;
    for (CUIButton* button : m_buttons) {
        button->SetWindowPos(nullptr, left, m_captionRect.top + 1, m_buttonSize.cx, captionHeight - 2,
                             SWP_NOZORDER | SWP_NOACTIVATE);
        left -= m_buttonSize.cx;
    }
    if (list != nullptr && list->GetSafeHwnd() != nullptr) {
        // The list fills the space below the strip. When the editor is shorter than the strip, its
        // height is held at 0 instead of going negative.
        list->SetWindowPos(nullptr, client.left, m_captionRect.bottom, client.Width(),
                           std::max(0, (int)(client.bottom - m_captionRect.bottom)), SWP_NOZORDER | SWP_NOACTIVATE);
        AdjustColumnWidth();
    }
}

void CUIListEditorBase::OnSize(UINT nType, int cx, int cy)
{
    Default();
    RecalcLayout();
}

void CUIListEditorBase::OnPaint()
{
    // Only the caption strip is drawn here; the list and the buttons are child windows that paint
    // themselves.
    CPaintDC dc(this);
    CGlobalUIData& data = GetGlobalData();
    CRect caption = m_captionRect;
    dc.FillSolidRect(&caption, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&caption, data.colorButtonHighlight, data.colorButtonShadow);

    CString text;
    GetWindowText(text);
    CRect textRect = caption;
    textRect.DeflateRect(kCaptionTextInset, 0);
    HFONT font = EditorFont();
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(IsWindowEnabled() ? ::GetSysColor(COLOR_BTNTEXT) : ::GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (oldFont != nullptr)
        ::SelectObject(dc.GetSafeHdc(), oldFont);
}

void CUIListEditorBase::OnSetFocus(CWnd* pOldWnd)
{
    // The editor has no keyboard handling of its own to offer, so focus given to it moves to the
    // list, where key presses start.
    CWnd* list = GetListWindow();
    if (list != nullptr && list->GetSafeHwnd() != nullptr)
        list->SetFocus();
}

void CUIListEditorBase::OnEnable(BOOL bEnable)
{
    for (CUIButton* button : m_buttons) {
        // Disabling the whole editor grays the buttons regardless of m_grayButtons. EnableButtons,
        // used during a label edit, does not touch this flag, so that short disabling follows
        // m_grayButtons alone.
        button->grayDisabled = !bEnable || m_grayButtons;
        button->EnableWindow(bEnable);
    }
    CWnd* list = GetListWindow();
    if (list != nullptr && list->GetSafeHwnd() != nullptr)
        list->EnableWindow(bEnable);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

UINT CUIListEditorBase::OnGetDlgCode()
{
    // Tells the dialog manager to leave keys to the control instead of using them for dialog
    // navigation.
    return DLGC_WANTALLKEYS;
}

LRESULT CUIListEditorBase::OnGetFont(WPARAM, LPARAM)
{
    // The result is null while the editor merely inherits its parent's font.
    return (LRESULT)m_font;
}

LRESULT CUIListEditorBase::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // The editor makes its own font from the caller's attributes, so it does not depend on the
    // caller's handle. m_font is just the handle inside m_captionFont and must be cleared together
    // with it. A null or unreadable font leaves m_font null, and the layout falls back to the
    // parent's font.
    m_captionFont.DeleteObject();
    m_font = nullptr;
    LOGFONTA attributes = {};
    if (wParam != 0 && ::GetObjectA((HFONT)wParam, sizeof(attributes), &attributes) != 0 &&
        m_captionFont.CreateFontIndirect(&attributes))
        m_font = (HFONT)m_captionFont.GetSafeHandle();
    CWnd* list = GetListWindow();
    if (m_font != nullptr && list != nullptr && list->GetSafeHwnd() != nullptr)
        list->SendMessage(WM_SETFONT, (WPARAM)m_font, FALSE);
    RecalcLayout();
    // The low word of lParam is the WM_SETFONT redraw flag.
    if (LOWORD(lParam) != 0)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return 0;
}

void CUIListEditorBase::EnableButtons(BOOL enable)
{
    for (CUIButton* button : m_buttons)
        button->EnableWindow(enable);
}

BOOL CUIListEditorBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const HWND from = reinterpret_cast<HWND>(lParam);
    if (from != nullptr && HIWORD(wParam) == BN_CLICKED) {
        // Matching the sender's handle yields the button's index. Messages from menus and
        // accelerators have a null lParam and go to the base class.
        for (size_t i = 0; i < m_buttons.size(); i++) {
            if (m_buttons[i]->GetSafeHwnd() != from)
                continue;
            // The click may have taken focus from the list; it is given back before the command
            // runs, so that a new label edit starts with the list focused.
            CWnd* list = GetListWindow();
            if (list != nullptr && list->GetSafeHwnd() != nullptr)
                list->SetFocus();
            OnClickButton((int)i);
            return TRUE;
        }
    }
    return CStatic::OnCommand(wParam, lParam);
}

BOOL CUIListEditorBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    CWnd* list = GetListWindow();
    // Notifications from other windows are left to the base class; the casts below hold only for
    // messages of the list.
    if (header == nullptr || list == nullptr || header->hwndFrom != list->GetSafeHwnd())
        return CStatic::OnNotify(wParam, lParam, pResult);
    *pResult = 0;
    switch (header->code) {
    case LVN_KEYDOWN:
        RouteKey(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey);
        return TRUE;
    case NM_DBLCLK: {
        // A double click with no row selected creates an item, but only if the editor was given
        // the New button.
        const int row = GetSelItem();
        if (row < 0) {
            if (m_standardButtons & ButtonNew)
                CreateNewItem();
        } else {
            EditItem(row);
        }
        return TRUE;
    }
    case LVN_GETDISPINFOA: {
        NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        // Rows are inserted with an image callback, so the list asks here each time it needs a
        // row's image.
        if (info->item.mask & LVIF_IMAGE)
            info->item.iImage = GetItemImage(info->item.iItem);
        return TRUE;
    }
    case LVN_ENDLABELEDITA: {
        const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
        // The text is null when the user cancelled. The zero result set above stops the list view
        // from storing the text itself; OnEndEditLabel does that, so it can tell new rows from
        // renamed ones.
        OnEndEditLabel(info->item.pszText);
        EnableButtons(TRUE);
        return TRUE;
    }
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The XOR leaves the bits that changed, so a move of the focus alone is ignored. Going
        // from one row to another reports a deselection and a selection, so OnSelectionChanged can
        // run while nothing is selected.
        if ((change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) &&
            m_notify)
            OnSelectionChanged();
        return TRUE;
    }
    default:
        return CStatic::OnNotify(wParam, lParam, pResult);
    }
}

BOOL CUIListEditorBase::RouteKey(UINT virtualKey)
{
    const BYTE modifiers = HeldListEditorModifiers();
    const int button = FindListEditorShortcut(m_shortcuts, virtualKey, modifiers);
    // TRUE means that a button's shortcut used up the key. A key passed to OnKey still returns
    // FALSE, so the list's Alt-key handler goes on with default processing.
    if (button >= 0) {
        OnClickButton(button);
        return TRUE;
    }
    OnKey(virtualKey, modifiers);
    return FALSE;
}

void CUIListEditorBase::OnClickButton(int buttonIndex)
{
    if (m_standardButtons == 0)
        return;
    const auto found = m_buttonCommands.find(buttonIndex);
    if (found == m_buttonCommands.end())
        return;
    switch (found->second) {
    case CommandDelete: {
        const int row = GetSelItem();
        // OnBeforeRemoveItem can refuse the deletion.
        if (row >= 0 && OnBeforeRemoveItem(row))
            RemoveItem(row);
        break;
    }
    case CommandNew:
        CreateNewItem();
        break;
    case CommandMoveUp:
        MoveSelectedItem(-1);
        break;
    case CommandMoveDown:
        MoveSelectedItem(+1);
        break;
    default:
        break;
    }
}

void CUIListEditorBase::MoveSelectedItem(int step)
{
    // With no selection row is -1, and a step of +1 would give the valid-looking target 0, so row
    // is checked separately from target.
    const int row = GetSelItem();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= GetCount())
        return;
    SetRedraw(FALSE);
    const CString text = GetItemText(row);
    const DWORD_PTR data = GetItemData(row);
    // RemoveItem selects a neighbouring row, which is only a passing state here, so selection
    // reports are muted around it.
    m_notify = FALSE;
    RemoveItem(row);
    m_notify = TRUE;
    // Because the row is removed first, the same target works both ways. With A, B, C and B
    // selected, a step of -1 leaves A, C and inserts at 0 for B, A, C; a step of +1 inserts at 2
    // for A, C, B. Only the text and the data are carried over.
    const int index = AddItem(text, data, target);
    SelectItem(index);
    SetRedraw(TRUE);
    CWnd* list = GetListWindow();
    if (list != nullptr && list->GetSafeHwnd() != nullptr)
        list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    // The hooks run last, when the item is already selected at its new index.
    if (step < 0)
        OnAfterMoveItemUp(index);
    else
        OnAfterMoveItemDown(index);
}

void CUIListEditorBase::OnKey(UINT virtualKey, BYTE modifiers)
{
    if (modifiers != 0)
        return;
    const int row = GetSelItem();
    if (row < 0)
        return;
    // Space and F2 start editing the selected row, but only without modifiers.
    if (::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR) == ' ' || virtualKey == VK_F2)
        EditItem(row);
}

void CUIListEditorBase::OnEndEditLabel(LPCSTR text)
{
    // The flag is read and cleared before any hook runs, so a hook that starts another edit does
    // not meet a stale value.
    const BOOL newItem = m_newItem;
    m_newItem = FALSE;
    const int row = GetSelItem();
    if (row < 0)
        return;
    // Empty or cancelled text removes a row that was just created, while an existing row keeps its
    // old text and no hook is called.
    if (text != nullptr && text[0] != '\0') {
        SetItemText(row, text);
        if (newItem)
            OnAfterAddItem(row);
        else
            OnAfterRenameItem(row);
    } else if (newItem) {
        RemoveItem(row);
    }
}

void CUIListEditorBase::CreateNewItem()
{
    // An index of -1 appends the row. It starts empty and becomes a real item only when
    // OnEndEditLabel receives text for it.
    const int row = AddItem("", 0, -1);
    if (row < 0)
        return;
    // OnEndEditLabel works on the selected row, so the new one must be selected before its edit
    // begins.
    SelectItem(row);
    m_newItem = TRUE;
    // If no edit could be opened, no end notification will come to clean up, so the flag and the
    // empty row are undone here.
    if (!EditItem(row)) {
        m_newItem = FALSE;
        RemoveItem(row);
    }
}

// ---- CUIListEditor ----

class CUIListEditor::CList : public CListCtrl
{
public:
    // The editor owns this list and destroys it in its destructor, so the reference stays valid
    // for the list's lifetime.
    explicit CList(CUIListEditor& editor) : m_editor(editor) {}

protected:
    // Keys that match no shortcut go on to Default, which keeps the system's own Alt combinations
    // working.
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        // The list view tells nobody of a key pressed with Alt: the
        // editor's Alt shortcuts would never arrive through LVN_KEYDOWN.
        if (!m_editor.RouteKey(nChar))
            Default();
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        // A press on the label of the row that is already selected and focused may start an edit.
        // It is withheld from the list view, and the edit waits for the button's release. The list
        // must already have focus and no label edit may be open, so a click that only activates
        // the list does not begin editing.
        if (::GetFocus() == m_hWnd && SendMessage(LVM_GETEDITCONTROL) == 0) {
            LVHITTESTINFO hit = {};
            hit.pt = point;
            const int row = HitTest(&hit);
            const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
            if (row >= 0 && (hit.flags & LVHT_ONITEMLABEL) && GetItemState(row, both) == both) {
                m_editor.m_editPress = point;
                // With the mouse captured, the release arrives here even if the pointer leaves the
                // list.
                SetCapture();
                return;
            }
        }
        Default();
    }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point)
    {
        // The point (-1, -1) means that no press is pending, and the release then belongs to the
        // list view.
        const CPoint press = m_editor.m_editPress;
        if (press.x == -1 && press.y == -1) {
            Default();
            return;
        }
        m_editor.m_editPress = CPoint(-1, -1);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // The edit starts only if the pointer stayed within the system's drag distance. With a
        // distance of 4, a press at x = 50 and a release at 53 edits the row, while a release at
        // 55 does nothing.
        const int row = HitTest(point);
        if (row >= 0 && abs(point.x - press.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
            abs(point.y - press.y) <= ::GetSystemMetrics(SM_CYDRAG))
            m_editor.EditItem(row);
    }
    DECLARE_MESSAGE_MAP()

    CUIListEditor& m_editor;
};

BEGIN_MESSAGE_MAP(CUIListEditor::CList, CListCtrl)
    ON_WM_SYSKEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CUIListEditor::CUIListEditor() : m_list(nullptr), m_editPress(-1, -1) {}

CUIListEditor::~CUIListEditor()
{
    // The window goes first and its object second. Deletion happens here because the base
    // destructor knows only about the buttons.
    if (m_list != nullptr) {
        if (m_list->GetSafeHwnd() != nullptr)
            m_list->DestroyWindow();
        delete m_list;
    }
}

BOOL CUIListEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The list destroys its label edit after this notification.
    if (header != nullptr && header->code == LVN_ENDLABELEDITA && m_list != nullptr &&
        header->hwndFrom == m_list->GetSafeHwnd())
        m_edit.ReleaseFromEditor();
    // The edit is released before this call because the base class runs the add and rename hooks,
    // which may open another edit.
    return CUIListEditorBase::OnNotify(wParam, lParam, pResult);
}

CListCtrl* CUIListEditor::GetListCtrl() const
{
    // Null until the list window exists and after it is gone, which is why the item methods check
    // the result and return a neutral value.
    return m_list != nullptr && m_list->GetSafeHwnd() != nullptr ? m_list : nullptr;
}

CWnd* CUIListEditor::GetListWindow() const
{
    return GetListCtrl();
}

BOOL CUIListEditor::CreateList()
{
    // A second call keeps the existing list and its items.
    if (m_list != nullptr)
        return TRUE;
    m_list = new CList(*this);
    // Single selection is what lets GetSelItem stand for the whole selection. LVS_SHOWSELALWAYS
    // keeps the selected row visible while focus is elsewhere.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                        LVS_EDITLABELS | LVS_NOCOLUMNHEADER;
    if (!m_list->Create(style, CRect(0, 0, 0, 0), this, kListId)) {
        delete m_list;
        m_list = nullptr;
        return FALSE;
    }
    // SWP_FRAMECHANGED makes the window recalculate its frame; without it the new edge would not
    // take effect at once.
    m_list->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, "");
    return TRUE;
}

void CUIListEditor::AdjustColumnWidth()
{
    CListCtrl* list = GetListCtrl();
    if (list == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // Room for a vertical scroll bar is set aside in advance, so its appearance does not force
    // horizontal scrolling. With a width of 200, an edge of 2 and a bar of 17, the column gets 200
    // - 4 - 17 = 179.
    list->SetColumnWidth(0, client.Width() - 2 * ::GetSystemMetrics(SM_CXEDGE) - ::GetSystemMetrics(SM_CXVSCROLL));
}

int CUIListEditor::AddItem(LPCSTR text, DWORD_PTR data, int index)
{
    CListCtrl* list = GetListCtrl();
    if (list == nullptr)
        return -1;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // A negative index appends; any other value inserts before the row now at that index.
    item.iItem = index < 0 ? list->GetItemCount() : index;
    item.pszText = const_cast<LPSTR>(text != nullptr ? text : "");
    item.iImage = I_IMAGECALLBACK;
    item.lParam = (LPARAM)data;
    const int row = list->InsertItem(&item);
    // A row that lands at index 0 is selected, so filling an empty list leaves its first item
    // selected. A failed insertion returns -1 and selects nothing.
    if (row == 0)
        SelectItem(0);
    return row;
}

BOOL CUIListEditor::RemoveItem(int index)
{
    CListCtrl* list = GetListCtrl();
    if (list == nullptr)
        return FALSE;
    // Has to be read before the deletion, which takes the selection away with the row.
    const BOOL wasSelected = GetSelItem() == index;
    if (!list->DeleteItem(index))
        return FALSE;
    const int count = list->GetItemCount();
    // The selection passes to the row that moved up into the gap, or to the new last row. With
    // three rows, deleting selected row 0 selects row 0 again, and deleting selected row 2 selects
    // row 1.
    if (wasSelected && count > 0)
        SelectItem(index < count ? index : count - 1);
    return TRUE;
}

int CUIListEditor::GetCount() const
{
    CListCtrl* list = GetListCtrl();
    return list != nullptr ? list->GetItemCount() : 0;
}

int CUIListEditor::GetSelItem() const
{
    CListCtrl* list = GetListCtrl();
    return list != nullptr ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
}

BOOL CUIListEditor::SelectItem(int index)
{
    CListCtrl* list = GetListCtrl();
    if (list == nullptr)
        return FALSE;
    // Selection and focus are set together, so arrow keys continue from this row and the list's
    // click-to-edit test, which needs both, succeeds.
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    if (!list->SetItemState(index, both, both))
        return FALSE;
    list->EnsureVisible(index, FALSE);
    return TRUE;
}

CString CUIListEditor::GetItemText(int index) const
{
    CListCtrl* list = GetListCtrl();
    return list != nullptr ? list->GetItemText(index, 0) : CString();
}

void CUIListEditor::SetItemText(int index, LPCSTR text)
{
    CListCtrl* list = GetListCtrl();
    if (list != nullptr)
        list->SetItemText(index, 0, text);
}

DWORD_PTR CUIListEditor::GetItemData(int index) const
{
    CListCtrl* list = GetListCtrl();
    // Without a list the result is -1, which a caller cannot tell from an item whose data is -1.
    return list != nullptr ? list->GetItemData(index) : (DWORD_PTR)-1;
}

void CUIListEditor::SetItemData(int index, DWORD_PTR data)
{
    CListCtrl* list = GetListCtrl();
    if (list != nullptr)
        list->SetItemData(index, data);
}

BOOL CUIListEditor::EditItem(int index)
{
    CListCtrl* list = GetListCtrl();
    if (list == nullptr)
        return FALSE;
    // m_edit is reused for each edit, so it must let go of an earlier label window before it can
    // subclass the next one.
    m_edit.ReleaseFromEditor();
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.UnsubclassWindow();
    // A list view opens a label edit only while it has the focus.
    list->SetFocus();
    CEdit* labelEdit = list->EditLabel(index);
    if (labelEdit == nullptr || labelEdit->GetSafeHwnd() == nullptr)
        return FALSE;
    // The list view creates and owns the edit window. Subclassing it with m_edit adds the browse
    // button and the fixed size.
    const HWND editWindow = labelEdit->GetSafeHwnd();
    if (!m_edit.SubclassWindow(editWindow))
        return FALSE;
    m_edit.SetBrowseMode(m_inPlaceBrowseMode != 0, "...");

    CRect editRect;
    m_edit.GetWindowRect(&editRect);
    CRect listClient;
    list->GetClientRect(&listClient);
    const int width =
        listClient.Width() - 2 * ::GetSystemMetrics(SM_CXEDGE) - ::GetSystemMetrics(SM_CXVSCROLL);
    // Stretches the edit to the width left beside the scroll bar, not just to the length of its
    // text.
    m_edit.SetWindowPos(nullptr, 0, 0, width, editRect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Attached only after the resize above, because an attached edit ignores size changes. The
    // buttons stay disabled until the end-of-edit notification enables them again.
    m_edit.AttachToEditor(this);
    EnableButtons(FALSE);
    return TRUE;
}
