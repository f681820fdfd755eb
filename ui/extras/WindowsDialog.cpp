/*
 * Lists the child frames of an MDI client and activates, saves, closes, arranges or minimizes the
 * selected ones. Each list entry carries its window handle as item data, and every operation gets
 * its windows back from there. Refresh fills the list, selects the active window and then sets the
 * buttons, in that order, since each step reads what the one before it left. Saving, closing and
 * minimizing end with a Refresh, because titles, handles or the active window may have changed.
 */
#include "ui/extras/WindowsDialog.h"

#include <algorithm>
#include "framework/App.h"
#include "framework/Document.h"
#include "framework/Gdi.h"
#include "res/windows_dialog_ids.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/frame/GlobalUIData.h"

// The same string gives the same message number throughout the session, so a main window can
// register it too and handle the request.
const UINT UIM_WINDOW_HELP = ::RegisterWindowMessageA("WINDOW_HELP");

namespace {

const int kMaxTitle = 256;
// Room after the widest title for the icon and margins.
const int kExtentMargin = 30;

// Suspends a window's drawing for a scope.
class RedrawOff
{
public:
    explicit RedrawOff(HWND wnd) : m_wnd(wnd) { ::SendMessageA(m_wnd, WM_SETREDRAW, FALSE, 0); }
    // Turning drawing back on repaints nothing by itself, hence the invalidation. The setting is
    // not counted: an inner scope on the same window would turn drawing on while the outer one
    // still runs.
    ~RedrawOff()
    {
        ::SendMessageA(m_wnd, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_wnd, nullptr, TRUE);
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    HWND m_wnd;
};

BOOL Contains(const std::vector<HWND>& windows, HWND wnd)
{
    return std::find(windows.begin(), windows.end(), wnd) != windows.end();
}

} // namespace

// One savable window is enough for save, but a single window that cannot close disables close.
// With two selected, one excluded from saving and one unable to close, save is on, close and
// activate are off, and cascade and minimize follow allMinimizable. An empty selection disables
// everything.
WindowsDialogButtons ComputeWindowsDialogButtons(const std::vector<WindowsDialogSelection>& selected,
                                                 BOOL allMinimizable)
{
    WindowsDialogButtons buttons{};
    const size_t count = selected.size();
    buttons.close = count > 0;
    for (const WindowsDialogSelection& window : selected) {
        if (!window.excludedFromSave)
            buttons.save = TRUE;
        if (!window.canClose)
            buttons.close = FALSE;
    }
    buttons.cascade = allMinimizable && count >= 2;
    buttons.minimize = allMinimizable && count >= 1;
    buttons.activate = count == 1;
    return buttons;
}

IMPLEMENT_DYNAMIC(CUIWindowsDialog, CDialog)

BEGIN_MESSAGE_MAP(CUIWindowsDialog, CDialog)
    ON_WM_DRAWITEM()
    ON_MESSAGE(WM_HELP, OnHelpMessage)
END_MESSAGE_MAP()

CUIWindowsDialog::CUIWindowsDialog(HWND mdiClient, CWnd* pParentWnd)
    : CDialog(IDD_UI_WINDOWS_DIALOG, pParentWnd), m_hWndMDIClient(mdiClient), m_allMinimizable(TRUE)
{
}

CUIWindowsDialog::~CUIWindowsDialog() = default;

INT_PTR CUIWindowsDialog::DoModal()
{
    // The dialog template is looked up through the resource handle, so this points to the
    // executable's module while the dialog runs and is put back afterwards.
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    const INT_PTR result = CDialog::DoModal();
    AfxSetResourceHandle(old);
    return result;
}

BOOL CUIWindowsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_wndList.SubclassDlgItem(IDC_UI_WINDOWS_LIST, this);
    Refresh();
    return TRUE;
}

void CUIWindowsDialog::FillWindowList()
{
    RedrawOff redraw(m_wndList.m_hWnd);
    m_wndList.ResetContent();
    m_allMinimizable = TRUE;
    m_cannotClose.clear();
    m_excludedFromSave.clear();

    CClientDC dc(&m_wndList);
    CFont* oldFont = dc.SelectObject(GetFont());
    int widest = 0;
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Children without a permanent window object, or of another class, are passed over and
        // never listed.
        CUIMDIChildWnd* frame = DYNAMIC_DOWNCAST(CUIMDIChildWnd, CWnd::FromHandlePermanent(child));
        if (frame == nullptr)
            continue;
        char title[kMaxTitle + 1] = "";
        ::GetWindowTextA(child, title, (int)sizeof(title));
        const int index = m_wndList.AddString(title);
        widest = std::max(widest, (int)dc.GetTextExtent(title, (int)strlen(title)).cx);
        // The index comes from AddString because a sorting list may insert the title anywhere but
        // at the end.
        m_wndList.SetItemData(index, (DWORD_PTR)child);

        if (frame->IsExcludedFromSave())
            m_excludedFromSave.push_back(child);
        HMENU systemMenu = (::GetWindowLongA(child, GWL_STYLE) & WS_SYSMENU) ? ::GetSystemMenu(child, FALSE) : nullptr;
        // One frame without a system menu turns off cascade, tile and minimize for the whole list.
        // Its close state is not examined.
        if (systemMenu == nullptr) {
            m_allMinimizable = FALSE;
            continue;
        }
        const UINT state = ::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND);
        // A state of -1 means that the menu has no close item at all, which counts like a grayed
        // one.
        if (state == (UINT)-1 || (state & (MF_GRAYED | MF_DISABLED)) != 0)
            m_cannotClose.push_back(child);
    }
    dc.SelectObject(oldFont);
    // An owner-drawn list does not measure its text, so the scroll range is set by hand: a widest
    // title of 200 and a scroll bar metric of 17 give 247.
    m_wndList.SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)(widest + ::GetSystemMetrics(SM_CXHSCROLL) + kExtentMargin));
}

void CUIWindowsDialog::SelectActiveWindow()
{
    // Index -1 addresses all entries of a multiple-selection list. If no window is active, no
    // entry matches and nothing stays selected.
    m_wndList.SetSel(-1, FALSE);
    const HWND active = (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
    for (int i = 0; i < m_wndList.GetCount(); i++) {
        if ((HWND)m_wndList.GetItemData(i) == active) {
            m_wndList.SetSel(i, TRUE);
            break;
        }
    }
}

std::vector<HWND> CUIWindowsDialog::GetListedWindows() const
{
    std::vector<HWND> windows;
    for (int i = 0; i < m_wndList.GetCount(); i++)
        windows.push_back((HWND)m_wndList.GetItemData(i));
    return windows;
}

std::vector<HWND> CUIWindowsDialog::GetSelectedWindows() const
{
    std::vector<HWND> windows;
    for (int i = 0; i < m_wndList.GetCount(); i++) {
        if (m_wndList.GetSel(i) > 0)
            windows.push_back((HWND)m_wndList.GetItemData(i));
    }
    return windows;
}

BOOL CUIWindowsDialog::CannotClose(HWND wnd) const { return Contains(m_cannotClose, wnd); }

BOOL CUIWindowsDialog::ExcludedFromSave(HWND wnd) const { return Contains(m_excludedFromSave, wnd); }

// Selecting from code sends no LBN_SELCHANGE, so Refresh calls this itself; OnCommand does so for
// the user's changes. The cascade flag also governs both tile buttons.
void CUIWindowsDialog::UpdateButtons()
{
    std::vector<WindowsDialogSelection> selected;
    for (HWND wnd : GetSelectedWindows())
        selected.push_back({!CannotClose(wnd), ExcludedFromSave(wnd)});
    const WindowsDialogButtons buttons = ComputeWindowsDialogButtons(selected, m_allMinimizable);
    const struct
    {
        UINT id;
        BOOL enable;
    } states[] = {
        {IDC_UI_WINDOWS_ACTIVATE, buttons.activate}, {IDC_UI_WINDOWS_SAVE, buttons.save},
        {IDC_UI_WINDOWS_CLOSE, buttons.close},       {IDC_UI_WINDOWS_CASCADE, buttons.cascade},
        {IDC_UI_WINDOWS_TILE_HORZ, buttons.cascade}, {IDC_UI_WINDOWS_TILE_VERT, buttons.cascade},
        {IDC_UI_WINDOWS_MINIMIZE, buttons.minimize},
    };
    for (const auto& state : states)
        ::EnableWindow(::GetDlgItem(m_hWnd, state.id), state.enable);
}

void CUIWindowsDialog::Refresh()
{
    FillWindowList();
    SelectActiveWindow();
    UpdateButtons();
}

BOOL CUIWindowsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_UI_WINDOWS_LIST) {
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        else if (code == LBN_DBLCLK)
            OnActivate();
        return TRUE;
    }
    // A zero lParam lets menu and accelerator commands through as well as button clicks. Ids not
    // listed here go to the base dialog.
    if (code == BN_CLICKED || lParam == 0) {
        switch (id) {
        case IDC_UI_WINDOWS_ACTIVATE:
            OnActivate();
            return TRUE;
        case IDC_UI_WINDOWS_SAVE:
            OnSave();
            return TRUE;
        case IDC_UI_WINDOWS_CLOSE:
            OnCloseWindows();
            return TRUE;
        case IDC_UI_WINDOWS_CASCADE:
            ArrangeWindows(WM_MDICASCADE, 0);
            return TRUE;
        case IDC_UI_WINDOWS_TILE_HORZ:
            ArrangeWindows(WM_MDITILE, MDITILE_HORIZONTAL);
            return TRUE;
        case IDC_UI_WINDOWS_TILE_VERT:
            ArrangeWindows(WM_MDITILE, MDITILE_VERTICAL);
            return TRUE;
        case IDC_UI_WINDOWS_MINIMIZE:
            OnMinimize();
            return TRUE;
        case IDC_UI_WINDOWS_HELP:
            OnHelp();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CUIWindowsDialog::OnActivate()
{
    const std::vector<HWND> selected = GetSelectedWindows();
    if (selected.size() != 1)
        return;
    const HWND wnd = selected.front();
    // Activation alone would leave a minimized window as an icon.
    if (::IsIconic(wnd))
        ::ShowWindow(wnd, SW_RESTORE);
    ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)wnd, 0);
    EndDialog(IDOK);
}

void CUIWindowsDialog::OnSave()
{
    // The result of a save is not looked at, so the loop goes on to the next window either way.
    for (HWND wnd : GetSelectedWindows()) {
        if (ExcludedFromSave(wnd))
            continue;
        CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(wnd));
        CDocument* document = frame != nullptr ? frame->GetActiveDocument() : nullptr;
        if (document != nullptr)
            document->DoFileSave();
    }
    Refresh();
}

void CUIWindowsDialog::OnCloseWindows()
{
    {
        // The inner block ends this suspension before Refresh, whose FillWindowList suspends and
        // resumes drawing on the same list.
        RedrawOff redraw(m_wndList.m_hWnd);
        const std::vector<HWND> selected = GetSelectedWindows();
        for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
            ::SendMessageA(*it, WM_CLOSE, 0, 0);
            // A window still in the client refused to close: stop there.
            if (::IsWindow(*it) && ::GetParent(*it) == m_hWndMDIClient)
                break;
        }
    }
    Refresh();
}

// Both arrange messages leave minimized windows out, so every listed window that is not selected
// is minimized first. With five listed and two selected, three become icons and two share the
// client area. Locking the client hides the steps in between.
void CUIWindowsDialog::ArrangeWindows(UINT message, WPARAM how)
{
    const std::vector<HWND> listed = GetListedWindows();
    const std::vector<HWND> selected = GetSelectedWindows();
    ::LockWindowUpdate(m_hWndMDIClient);
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        ::ShowWindow(*it, Contains(selected, *it) ? SW_RESTORE : SW_MINIMIZE);
    ::SendMessageA(m_hWndMDIClient, message, how, 0);
    ::LockWindowUpdate(nullptr);
}

void CUIWindowsDialog::OnMinimize()
{
    {
        RedrawOff redraw(m_wndList.m_hWnd);
        for (HWND wnd : GetSelectedWindows())
            ::ShowWindow(wnd, SW_MINIMIZE);
    }
    Refresh();
}

void CUIWindowsDialog::OnHelp()
{
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(UIM_WINDOW_HELP, 0, (LPARAM)this);
}

LRESULT CUIWindowsDialog::OnHelpMessage(WPARAM, LPARAM)
{
    OnHelp();
    return 0;
}

void CUIWindowsDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT item)
{
    if (nIDCtl != IDC_UI_WINDOWS_LIST) {
        CDialog::OnDrawItem(nIDCtl, item);
        return;
    }
    // An item id of -1 stands for an empty list, which has nothing to draw.
    if ((int)item->itemID == -1)
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect rect(item->rcItem);
    const BOOL selected = (item->itemState & ODS_SELECTED) != 0;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        ::FillRect(item->hDC, &rect, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const int height = rect.Height();
        const HWND wnd = (HWND)item->itemData;
        if (HICON icon = (HICON)::GetClassLongPtrA(wnd, GCLP_HICONSM))
            ::DrawIconEx(item->hDC, rect.left + 2, rect.top, icon, height, height, 0, nullptr, DI_NORMAL);
        CString text;
        m_wndList.GetText((int)item->itemID, text);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColor = dc->SetTextColor(selected ? GetGlobalData().colorHighlightText
                                                            : ::GetSysColor(COLOR_WINDOWTEXT));
        CRect textRect = rect;
        // The icon is a square as high as the row, 2 pixels in: in a row of 16 it covers 2 to 18
        // and the title starts at 20. A window without a class icon keeps the same indent.
        textRect.left += height + 4;
        dc->DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        dc->SetTextColor(oldColor);
        dc->SetBkMode(oldMode);
    }
    // DrawFocusRect inverts pixels, so the call for gaining the focus draws the frame and the one
    // for losing it wipes the frame out.
    if (item->itemAction & ODA_FOCUS)
        ::DrawFocusRect(item->hDC, &rect);
}
