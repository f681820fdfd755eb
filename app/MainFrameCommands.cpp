// CMainFrame's command and message handlers: folder history, bars and panes,
// looks, scanning, the toolbar's popup and reset requests and the hand-off
// from an editor of another process.
#include "app/MainFrame.h"

#include "app/ImageFileDialog.h"
#include "app/MenuResource.h"
#include "app/OptionSheet.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "res/app_ids.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"

namespace {

// The system hands out these ids at run time and gives the same id to each process that registers
// the same string. They are not compile-time constants, so WindowProc compares them with if
// statements instead of a switch.
const UINT kPopupMenuMessage = ::RegisterWindowMessageA("UITOOLBAR_POPUPMENU");
const UINT kResetToolbarMessage = ::RegisterWindowMessageA("UITOOLBAR_RESETTOOLBAR");
const UINT kUpdateImageFileMessage = ::RegisterWindowMessageA("Update image file");


// The temporary file through which an editor of another process tells the
// browser a folder: its first line.
CString ReadHandOffFolder()
{
    // The empty initial value leaves a valid string to build on if GetTempPathA fails and writes
    // nothing.
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its result with a backslash, so the joined path holds two in a row, as in
    // C:\Temp\\orvtemp.dat. The Replace below turns the pair into one.
    CString path = CString(temp) + "\\orvtemp.dat";
    path.Replace("\\\\", "\\");
    CString line;
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // No file means no folder was handed over. The caller gets an empty string and leaves the
    // selection alone.
    if (file == INVALID_HANDLE_VALUE)
        return line;
    char buffer[1024];
    DWORD read = 0;
    // One byte of the buffer is held back for the terminator written at buffer[read]. The text is
    // then cut at the first CR or LF, so "C:\Pics\r\nrest" yields "C:\Pics". A failed read leaves
    // the line empty.
    if (::ReadFile(file, buffer, sizeof buffer - 1, &read, nullptr)) {
        buffer[read] = 0;
        buffer[strcspn(buffer, "\r\n")] = 0;
        line = buffer;
    }
    ::CloseHandle(file);
    ::DeleteFileA(path);
    // The file has been closed before the delete, because the handle was opened without delete
    // sharing. Deleting it makes each hand-off count once: a later message without a new file
    // finds no folder.
    return line;
}

} // namespace

// The ids bound to OnNothing do no work here; the entries pair them with an update handler that
// keeps them enabled. The bar commands use the _EX form because OnToggleBar needs the id and
// reports through its BOOL whether it handled the command.
BEGIN_MESSAGE_MAP(CMainFrame, CUIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_SHOWWINDOW()
    ON_COMMAND(ID_GO_BACK, OnGoBack)
    ON_COMMAND(ID_GO_FORWARD, OnGoForward)
    ON_COMMAND(ID_GO_UP, OnGoUp)
    ON_UPDATE_COMMAND_UI(ID_GO_BACK, OnUpdateGoBack)
    ON_UPDATE_COMMAND_UI(ID_GO_FORWARD, OnUpdateGoForward)
    ON_UPDATE_COMMAND_UI(ID_GO_UP, OnUpdateGoUp)
    ON_COMMAND(ID_ACQUIRE, OnAcquire)
    ON_UPDATE_COMMAND_UI(ID_ACQUIRE, OnUpdateAcquire)
    ON_COMMAND(ID_FRAME_NOTHING, OnNothing)
    ON_UPDATE_COMMAND_UI(ID_FRAME_NOTHING, OnUpdateAlwaysEnabled)
    // Panes the browser window writes into.
    ON_COMMAND(128, OnNothing)
    ON_COMMAND(61207, OnNothing)
    ON_COMMAND(61208, OnNothing)
    ON_COMMAND(61209, OnNothing)
    ON_UPDATE_COMMAND_UI(128, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI_RANGE(61207, 61209, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_TOOLS_OPTIONS, OnOptions)
    ON_COMMAND(ID_TOOLS_FILE_ASSOCIATION, OnFileAssociation)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_OPTIONS, OnUpdateOptions)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_FILE_ASSOCIATION, OnUpdateOptions)
    ON_COMMAND_EX(ID_VIEW_STANDARD_TOOLBAR, OnToggleBar)
    ON_COMMAND_EX(IDC_BROWSE_PANE, OnToggleBar)
    ON_COMMAND_EX(IDC_PREVIEW_PANE, OnToggleBar)
    ON_COMMAND_EX(IDC_BASKET_PANE, OnToggleBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STANDARD_TOOLBAR, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI(IDC_BROWSE_PANE, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI(IDC_PREVIEW_PANE, OnUpdateToggleBar)
    ON_UPDATE_COMMAND_UI(IDC_BASKET_PANE, OnUpdateToggleBar)
    ON_COMMAND_RANGE(kLookFirst, kLookLast, OnLook)
    ON_UPDATE_COMMAND_UI_RANGE(kLookFirst, kLookLast, OnUpdateLook)
END_MESSAGE_MAP()

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPopupMenuMessage)
        return OnToolbarPopupMenu(wParam, lParam);
    if (message == kResetToolbarMessage) {
        // The result is dropped on purpose: a reset is handled here first and then still goes on
        // to the toolkit frame, unlike the other two registered messages, which end in their
        // handlers.
        OnToolbarReset(wParam, lParam);
        return CUIFrameWnd::WindowProc(message, wParam, lParam);
    }
    if (message == kUpdateImageFileMessage)
        return OnUpdateImageFile(wParam, lParam);
    return CUIFrameWnd::WindowProc(message, wParam, lParam);
}

// ---- Folder history ----

void CMainFrame::OnGoBack()
{
    StepThroughHistory(BackHistory, ForwardHistory);
}

void CMainFrame::OnGoForward()
{
    StepThroughHistory(ForwardHistory, BackHistory);
}

// Back and Forward are the same step with the lists swapped. With Back holding A, B and C on show,
// Back takes B off its list, puts C on Forward and selects B. Forward then takes C, puts B on Back
// again and selects C.
void CMainFrame::StepThroughHistory(CStringList& from, CStringList& to)
{
    // RemoveTail needs a non-empty list, and the command may arrive without the update handler
    // having run first.
    if (from.IsEmpty())
        return;
    const CString target = from.RemoveTail();
    CString current;
    // The current folder has to be read before SelectPath changes the selection, or the target
    // itself would be stored in the other list.
    m_browsePane.GetSelectedPath(current);
    to.AddTail(current);
    // FALSE here, where OnGoUp and the hand-off pass TRUE: both lists have already been brought up
    // to date by hand.
    m_browsePane.SelectPath(target, FALSE);
}

// The parent is taken from the shell tree and not by cutting the path text, so going up follows
// the tree the user sees. A top-level item, or no selection at all, ends the command quietly.
void CMainFrame::OnGoUp()
{
    CUIShellTree& tree = m_browsePane.GetTree();
    const HTREEITEM selected = tree.GetSelectedItem();
    const HTREEITEM parent = selected != nullptr ? tree.GetParentItem(selected) : nullptr;
    if (parent == nullptr)
        return;
    CString path;
    tree.ItemFileSystemPath(path, parent);
    m_browsePane.SelectPath(path, TRUE);
}

void CMainFrame::OnUpdateGoBack(CCmdUI* cmdUI) { cmdUI->Enable(!BackHistory.IsEmpty()); }

void CMainFrame::OnUpdateGoForward(CCmdUI* cmdUI) { cmdUI->Enable(!ForwardHistory.IsEmpty()); }

void CMainFrame::OnUpdateGoUp(CCmdUI* cmdUI)
{
    CUIShellTree& tree = m_browsePane.GetTree();
    // Update handlers can be called while the tree has no window. The check avoids querying it
    // then and leaves the command disabled.
    const HTREEITEM selected = ::IsWindow(tree.GetSafeHwnd()) ? tree.GetSelectedItem() : nullptr;
    cmdUI->Enable(selected != nullptr && tree.GetParentItem(selected) != nullptr);
}

// ---- Scanning ----

void CMainFrame::OnAcquire()
{
    // A FALSE from ChooseSource ends the command without a message. The failure report is reached
    // only when a source was chosen and the acquisition could not start.
    if (ChooseSource() && !StartAcquire(-1))
        ReportAcquireFailure();
}

void CMainFrame::OnImageReceived(HANDLE hDib, const TW_IMAGEINFO&)
{
    // The image is a local object, so this method keeps nothing of the scan once the save dialog
    // returns. A null handle, a failed conversion or an image without pixels skips the dialog.
    CAppImage image;
    if (hDib != nullptr && image.CreateFromGlobalMemory(hDib) && image.HasPixels())
        SaveImageWithDialog(this, image);
}

void CMainFrame::OnUpdateAcquire(CCmdUI* cmdUI) { cmdUI->Enable(IsSourceManagerLoaded()); }

void CMainFrame::OnNothing() {}

// ---- Options ----

void CMainFrame::OnOptions()
{
    COptionSheet sheet("Application Options", nullptr, kOptionPageGeneral);
    if (sheet.DoModal() == IDOK) {
        // The caption shows the folder by full path or by name as the
        // settings now say; the panes and the list (children, clipped from
        // the frame's repaint) draw thumbnails and labels as they say.
        UpdateTitle();
        // RDW_ALLCHILDREN reaches the panes and the list, and RDW_UPDATENOW has them painted
        // before the call returns.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

void CMainFrame::OnFileAssociation()
{
    COptionSheet sheet("Application Options", nullptr, kOptionPageGeneral);
    // The sheet is the one OnOptions shows; the page has to be picked before DoModal, which
    // returns only after the sheet is closed.
    sheet.SetActivePage(kOptionPageFileAssociation);
    if (sheet.DoModal() == IDOK)
        UpdateTitle();
}

void CMainFrame::OnUpdateOptions(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }


// ---- Bars and panes ----

CUIBaseControlBar* CMainFrame::BarForCommand(UINT id)
{
    // This is the one place that ties a command id to its bar. A new toggled bar needs a case here
    // as well as its two message map entries; other ids give null, which both callers test for.
    switch (id) {
    case ID_VIEW_STANDARD_TOOLBAR:
        return &m_toolBar;
    case IDC_BROWSE_PANE:
        return &m_browsePane;
    case IDC_PREVIEW_PANE:
        return &m_previewPane;
    case IDC_BASKET_PANE:
        return &m_basketPane;
    }
    return nullptr;
}

BOOL CMainFrame::OnToggleBar(UINT id)
{
    CUIBaseControlBar* bar = BarForCommand(id);
    // FALSE tells command routing that the command was not handled here, so it may go on to other
    // targets.
    if (bar == nullptr || !::IsWindow(bar->GetSafeHwnd()))
        return FALSE;
    bar->ShowBar(!bar->IsBarVisible(), FALSE, FALSE);
    // Showing or hiding a bar changes the room left for the client window, so the frame lays
    // itself out again.
    RecalcLayout();
    return TRUE;
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* cmdUI)
{
    CUIBaseControlBar* bar = BarForCommand(cmdUI->m_nID);
    cmdUI->SetCheck(bar != nullptr && ::IsWindow(bar->GetSafeHwnd()) && bar->IsBarVisible());
}

// ---- Looks ----

void CMainFrame::OnLook(UINT id) { ApplyLook(id); }

// Comparing each id with the one stored look marks at most one of the five entries.
void CMainFrame::OnUpdateLook(CCmdUI* cmdUI) { cmdUI->SetRadio(cmdUI->m_nID == m_lookId); }

// ---- Menus of the bars ----

BOOL CMainFrame::OnShowPopupMenu(CUIPopupMenu* popup)
{
    if (popup == nullptr)
        return CUIFrameWnd::OnShowPopupMenu(popup);
    BOOL placeholder = FALSE;
    // The popup is recognised by its content: the loop stops at the first item carrying the
    // placeholder id. Popups without it go to the toolkit frame unchanged.
    for (int i = 0; i < popup->GetItemCount() && !placeholder; i++)
        placeholder = popup->GetItem(i) != nullptr && popup->GetItem(i)->m_nID == ID_VIEW_TOOLBARS_PLACEHOLDER;
    if (!placeholder)
        return CUIFrameWnd::OnShowPopupMenu(popup);
    // This comes before the items are removed, so in customize mode the placeholder stays in the
    // popup and the popup is refused.
    if (CUIToolBar::IsCustomizeMode())
        return FALSE;

    popup->RemoveAllItems();
    HMENU bars = CopyFirstSubmenu(IDR_BARS_MENU);
    if (bars != nullptr) {
        const int count = ::GetMenuItemCount(bars);
        for (int i = 0; i < count; i++) {
            const UINT id = ::GetMenuItemID(bars, i);
            // GetMenuItemID returns 0 for a separator, so a zero id is turned into one in the
            // popup.
            if (id == 0) {
                popup->InsertSeparator();
                continue;
            }
            char text[128] = "";
            ::GetMenuStringA(bars, (UINT)i, text, sizeof text, MF_BYPOSITION);
            popup->InsertItem(CUIToolbarMenuButton(id, nullptr, -1, text));
        }
        ::DestroyMenu(bars);
    }
    // The items were made after the popup asked for their states.
    if (::IsWindow(popup->GetItemsBar()->GetSafeHwnd()))
        popup->GetItemsBar()->RefreshCommandUI(this, m_bAutoMenuEnable);
    // The toolkit frame is called last, so that it works with the finished items and their
    // refreshed states.
    return CUIFrameWnd::OnShowPopupMenu(popup);
}

LRESULT CMainFrame::OnToolbarPopupMenu(WPARAM, LPARAM lParam)
{
    HMENU bars = CopyFirstSubmenu(IDR_BARS_MENU);
    if (bars == nullptr)
        return 0;
    // The casts to short keep the sign of screen coordinates, which are negative on a monitor left
    // of or above the primary one. A low word of 0xFFF6 becomes -10, not 65526.
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    CUIPopupMenu* popup = new CUIPopupMenu;
    // A failed creation deletes the popup; the popup owns the menu copy.
    if (!popup->CreateAndShow(this, point.x, point.y, bars))
        ::DestroyMenu(bars);
    return 0;
}

// Swaps the slide show command's button on the main toolbar for one with a drop-down menu, and so
// has to run again on each reset. Resets that name another toolbar are ignored.
LRESULT CMainFrame::OnToolbarReset(WPARAM wParam, LPARAM)
{
    if (wParam != IDR_MAINFRAME)
        return 0;
    HMENU slideShow = CopyFirstSubmenu(IDR_SLIDE_SHOW_MENU);
    if (slideShow == nullptr)
        return 0;
    CString text;
    char buffer[128] = "";
    // LoadStringA returns the number of characters copied, so 0 means the string could not be
    // loaded and the fixed text is used instead.
    text = ::LoadStringA(AfxGetResourceHandle(), IDS_SLIDE_SHOW, buffer, sizeof buffer) > 0 ? buffer : "Slider Show";
    CUIToolbarMenuButton button(ID_SLIDE_SHOW, slideShow, CommandToImage(ID_SLIDE_SHOW), text);
    m_toolBar.ReplaceCommandButtons(ID_SLIDE_SHOW, button);
    ::DestroyMenu(slideShow);
    return 0;
}

LRESULT CMainFrame::OnUpdateImageFile(WPARAM, LPARAM)
{
    // The message parameters are ignored; the folder travels in the temporary file. Without one
    // the selection stays, but the window is still brought to the front.
    const CString folder = ReadHandOffFolder();
    if (!folder.IsEmpty())
        m_browsePane.SelectPath(folder, TRUE);
    // A minimized window has to be restored first, since bringing it to the foreground does not by
    // itself open it.
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    SetForegroundWindow();
    BringWindowToTop();
    return 0;
}
