// The browser window's list notifications and folder events.
#include "app/BrowserWnd.h"

#include "framework/App.h"
#include "framework/Utf8Text.h"
#include "image/ImageType.h"

// ---- List notifications ----

void CBrowserWnd::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    // Every change of an item (its selection, its focus, a rename of its
    // file) may change what the panes show of the selection.
    FollowSelectionChange();
}

LRESULT CBrowserWnd::OnSelChanged(WPARAM, LPARAM)
{
    FollowSelectionChange();
    return 0;
}

UINT CBrowserWnd::SelectionSettledMessage()
{
    static const UINT message = ::RegisterWindowMessageA("OrvaneBrowserSelectionSettled");
    return message;
}

namespace {

// Whether a key press waits in this thread's queue: the selection may move
// on. A key's release changes nothing.
bool KeyPressQueued()
{
    MSG next;
    return ::PeekMessageW(&next, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE | PM_NOYIELD) ||
           ::PeekMessageW(&next, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE | PM_NOYIELD);
}

} // namespace

void CBrowserWnd::FollowSelectionChange()
{
    if (!GetHost() || !::IsWindow(m_hWnd))
        return;
    if (!::IsWindow(m_list.GetSafeHwnd()) || m_list.GetItemCount() == 0) {
        // The items went (another folder, the last file deleted): the panes
        // let go of the file now, as the item count beside them changes.
        if (m_selectionSettleTimer) {
            KillTimer(kSelectionSettleTimer);
            m_selectionSettleTimer = FALSE;
        }
        ShowSelectionFacts();
        return;
    }
    if (m_list.IsTakingKey()) {
        // A key's step: the timer starts again with each, and comes once the
        // keys have stopped for its span.
        SetTimer(kSelectionSettleTimer, kSelectionSettleMs, nullptr);
        m_selectionSettleTimer = TRUE;
        return;
    }
    if (m_selectionSettleTimer) {
        KillTimer(kSelectionSettleTimer);
        m_selectionSettleTimer = FALSE;
    }
    // The one message covers every notification of this change (a click
    // takes the selection from one item and gives it and the focus to
    // another).
    if (!m_selectionSettledPosted && PostMessage(SelectionSettledMessage()))
        m_selectionSettledPosted = TRUE;
    else if (!m_selectionSettledPosted)
        ShowSelectionFacts();
}

LRESULT CBrowserWnd::OnSelectionSettled(WPARAM, LPARAM)
{
    m_selectionSettledPosted = FALSE;
    if (m_selectionSettleTimer)
        return 0;
    if (KeyPressQueued()) {
        SetTimer(kSelectionSettleTimer, kSelectionSettleMs, nullptr);
        m_selectionSettleTimer = TRUE;
        return 0;
    }
    ShowSelectionFacts();
    return 0;
}

void CBrowserWnd::OnTimer(UINT_PTR id)
{
    if (id != kSelectionSettleTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // A timer comes only when nothing else is queued; a held key's repeats
    // restart it through their changes.
    if (KeyPressQueued())
        return;
    KillTimer(kSelectionSettleTimer);
    m_selectionSettleTimer = FALSE;
    ShowSelectionFacts();
}

void CBrowserWnd::ShowSelectionFacts()
{
    CBrowserHost* host = GetHost();
    if (!host || !::IsWindow(m_list.GetSafeHwnd()))
        return;
    // GetSelectedIndices finds a lone selection without walking the list.
    const int count = m_list.GetSelectedCount();
    if (count > 1)
        return;
    const std::vector<int> selected = count == 1 ? GetSelectedIndices() : std::vector<int>();
    const ThumbnailItem* item = selected.empty() ? nullptr : m_list.ItemOfRow(selected[0]);
    if (!item) {
        // Nothing selected (an empty folder, the selection moved or deleted
        // away): neither the pane nor the bar goes on with the last file.
        host->ShowPreview(nullptr);
        for (int pane = 2; pane <= 4; pane++)
            host->SetStatusText(pane, "");
        return;
    }
    if (item->isFolder) {
        if (!host->ShowPreview(nullptr))
            return;
        host->SetStatusText(2, "");
        host->SetStatusText(3, item->typeName);
        host->SetStatusText(4, "");
        return;
    }
    const CString path = item->path;
    if (!host->ShowPreview(path))
        return;
    host->SetStatusText(2, FormatStatusSize(item->fileSize));
    host->SetStatusText(3, FormatStatusImage(*item));
    host->SetStatusText(4, item->createdText);
}

void CBrowserWnd::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMITEMACTIVATE* activate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    *pResult = OpenRow(activate->iItem);
}

BOOL CBrowserWnd::OpenRow(int row)
{
    const ThumbnailItem* item = row >= 0 ? m_list.ItemOfRow(row) : nullptr;
    if (!item)
        return FALSE;
    if (item->isFolder) {
        // The list is refilled by the selection: keep the path, not the item.
        const CString path = item->path;
        SelectFolder(path, TRUE);
    } else {
        OnViewEdit();
    }
    return TRUE;
}

namespace {

const char kLabelEditProc[] = "Orvane.LabelEditProc";

// Wine's edit draws the frame the list asks for inside its client area, and
// moves its line off the frame only when the client holds the line and a
// pixel of room on each side of the frame. The list makes the edit two
// pixels taller than the label's rectangle, one short of that room: the
// line then starts on the frame's top row, which paints over what a face
// draws there, the accents of capitals (Ä shown as A).
void KeepRoomForTheLine(HWND edit, WINDOWPOS& pos)
{
    if ((pos.flags & SWP_NOSIZE) || pos.cy <= 0)
        return;
    const HFONT font = reinterpret_cast<HFONT>(::SendMessageA(edit, WM_GETFONT, 0, 0));
    HDC dc = ::GetDC(edit);
    const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics = {};
    const BOOL measured = ::GetTextMetricsA(dc, &metrics);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    const int height = metrics.tmHeight + 2 * (::GetSystemMetrics(SM_CYBORDER) + 1);
    if (measured && pos.cy < height)
        pos.cy = height;
}

// The label's edit takes Ctrl+A as the select-all the shell's rename box
// has; Wine's edit control does not know the key. A Unicode procedure, as
// the edit's own: an ANSI one would get every typed letter squeezed through
// the keyboard's 8-bit code page.
LRESULT CALLBACK LabelEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = reinterpret_cast<WNDPROC>(::GetPropA(edit, kLabelEditProc));
    const bool ctrlOnly = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0;
    if (message == WM_KEYDOWN && wParam == 'A' && ctrlOnly) {
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    if (message == WM_CHAR && wParam == 1 /* Ctrl+A */)
        return 0;
    if (message == WM_WINDOWPOSCHANGING)
        KeepRoomForTheLine(edit, *reinterpret_cast<WINDOWPOS*>(lParam));
    // The list view puts a procedure of its own between us and the edit, an
    // ANSI one as the list's notices are ANSI; it passes characters on
    // unchanged, but through it a letter would be squeezed through the
    // keyboard's 8-bit code page. Characters go to the edit's own Unicode
    // procedure.
    if (AfxIsCharMessage(message))
        return ::CallWindowProcW(reinterpret_cast<WNDPROC>(::GetClassLongPtrW(edit, GCLP_WNDPROC)), edit, message,
                                 wParam, lParam);
    if (message == WM_NCDESTROY && previous) {
        ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        ::RemovePropA(edit, kLabelEditProc);
    }
    return previous ? ::CallWindowProcW(previous, edit, message, wParam, lParam)
                    : ::DefWindowProcW(edit, message, wParam, lParam);
}

} // namespace

void CBrowserWnd::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(pNMHDR);
    *pResult = 0;
    const ThumbnailItem* item = info->item.iItem >= 0 ? m_list.ItemOfRow(info->item.iItem) : nullptr;
    HWND edit = ListView_GetEditControl(m_list.m_hWnd);
    if (!item || !edit)
        return;
    // The list selects the whole label after this notice; what the user
    // types replaces the name and keeps the extension, as in the shell, by
    // a selection that comes after the list's own.
    char label[MAX_PATH * 4] = ""; // a name of MAX_PATH characters of up to four bytes
    ::GetWindowTextA(edit, label, sizeof label);
    // The edit counts its positions in UTF-16 code units, the name's part
    // here is in bytes: three a Japanese letter.
    const int part = RenamedPartLength(label, item->isFolder != 0);
    ::PostMessageA(edit, EM_SETSEL, 0, (LPARAM)Utf8Utf16Length(label, (size_t)part));
    if (!::GetPropA(edit, kLabelEditProc)) {
        ::SetPropA(edit, kLabelEditProc, reinterpret_cast<HANDLE>(::GetWindowLongPtrW(edit, GWLP_WNDPROC)));
        ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc));
    }
}

void CBrowserWnd::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(pNMHDR);
    // The list never takes the edited text itself: the new name comes back
    // through the folder event of the rename.
    *pResult = 0;
    if (info->item.iItem < 0 || !info->item.pszText)
        return;
    const CString text = info->item.pszText;
    const ThumbnailItem* item = m_list.ItemOfRow(info->item.iItem);
    const CString path = item ? item->path : CString();
    // A refused name (its reason told) goes back into the edit for the
    // user to mend, as the shell's rename does. The list ends its edit
    // after this notice: the new one opens once it has.
    if (RenameItem(info->item.iItem, text) < 0 && !path.IsEmpty() && PostMessage(RenameAgainMessage())) {
        m_refusedRenamePath = path;
        m_refusedRenameText = text;
    }
}

UINT CBrowserWnd::RenameAgainMessage()
{
    static const UINT message = ::RegisterWindowMessageA("OrvaneBrowserRenameAgain");
    return message;
}

LRESULT CBrowserWnd::OnRenameAgain(WPARAM, LPARAM)
{
    const CString path = m_refusedRenamePath, text = m_refusedRenameText;
    m_refusedRenamePath.Empty();
    m_refusedRenameText.Empty();
    const int row = path.IsEmpty() ? -1 : m_list.FindItemByPath(path);
    const ThumbnailItem* item = row >= 0 ? m_list.ItemOfRow(row) : nullptr;
    if (!item)
        return 0;
    m_list.SetFocus();
    HWND edit = ListView_EditLabel(m_list.m_hWnd, row);
    if (!edit)
        return 0;
    ::SetWindowTextA(edit, text);
    // After the selection the edit's start posted (OnBeginLabelEdit): the
    // name typed, as then the old one, up to its extension.
    const int part = RenamedPartLength(text, item->isFolder != 0);
    ::PostMessageA(edit, EM_SETSEL, 0, (LPARAM)Utf8Utf16Length(text, (size_t)part));
    return 0;
}

// ---- Folder events ----

LRESULT CBrowserWnd::OnWatchFolder(WPARAM, LPARAM lParam)
{
    const char* folder = reinterpret_cast<const char*>(lParam);
    if (!m_watchedFolder.IsEmpty()) {
        m_monitor.RemoveFolder(m_watchedFolder);
        ::Sleep(10);
    }
    m_watchedFolder.Empty();
    if (folder && *folder && m_forwarder) {
        m_monitor.AddFolder(folder, 0x13, m_forwarder, FALSE);
        m_watchedFolder = folder;
    }
    return 0;
}

namespace {

// A folder's path without trailing backslashes, as the monitor joins the
// names of its events to it ("C:\" gives "C:").
CString WithoutTrailingSlash(CString path)
{
    while (!path.IsEmpty() && path[path.GetLength() - 1] == '\\')
        path = path.Left(path.GetLength() - 1);
    return path;
}

} // namespace

UINT CBrowserWnd::ListAfreshMessage()
{
    static const UINT message = ::RegisterWindowMessageA("OrvaneBrowserListAfresh");
    return message;
}

BOOL CBrowserWnd::IsShownFolderEntry(LPCSTR path) const
{
    const CString folder = WithoutTrailingSlash(m_list.m_currentFolder);
    return path && !folder.IsEmpty() && ParentOfPath(path).CompareNoCase(folder) == 0;
}

LRESULT CBrowserWnd::OnFolderFileAdded(WPARAM wParam, LPARAM)
{
    const char* path = reinterpret_cast<const char*>(wParam);
    if (!IsShownFolderEntry(path) || m_listAfreshPending)
        return 0;
    // A file listed already (an event older than the listing that saw it,
    // or a change reported as an appearance) keeps its one item; its
    // picture may have changed.
    if (m_list.FindItemByPath(path) >= 0)
        return OnFolderFileModified(wParam, 0);
    CWaitCursor wait;
    const CString added = path;
    const int index = m_list.AddFileItem(added);
    if (index >= 0) {
        const ThumbnailItem* item = m_list.ItemOfRow(index);
        if (item && item->isFolder) {
            if (CAddressBar::GetPathSelector())
                CAddressBar::GetPathSelector()->SelectPath(ParentOfPath(added), FALSE);
            FolderChildrenChanged();
        }
    }
    return 0;
}

LRESULT CBrowserWnd::OnFolderFileModified(WPARAM wParam, LPARAM)
{
    const char* path = reinterpret_cast<const char*>(wParam);
    // Only a picture has anything to read again; a folder's thumbnail is
    // not rebuilt for a change of its own entry.
    if (!IsShownFolderEntry(path) || ImageTypeFromExtension(path) < 0)
        return 0;
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // A burst of new files brings one change event each: the list of
    // waiting files is searched through its keys.
    if (!m_modifiedKeys.insert(CThumbnailListCtrl::PathKey(path)).second)
        return 0;
    m_modifiedFiles.AddTail(path);
    // While the frame is active the user is looking on: a change (a Paste
    // over a file, a tool's work, another program's) is read once the
    // changes queued with it are handled.
    if (IsFrameActive() && !m_refreshModifiedPosted && PostMessage(RefreshModifiedMessage()))
        m_refreshModifiedPosted = TRUE;
    return 0;
}

UINT CBrowserWnd::RefreshModifiedMessage()
{
    static const UINT message = ::RegisterWindowMessageA("OrvaneBrowserRefreshModified");
    return message;
}

BOOL CBrowserWnd::IsFrameActive() const
{
    const HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    return top != nullptr && ::GetActiveWindow() == top && ::GetForegroundWindow() == top;
}

LRESULT CBrowserWnd::OnRefreshModified(WPARAM, LPARAM)
{
    m_refreshModifiedPosted = FALSE;
    // Gone inactive meanwhile: the frame's focus reads them.
    if (IsFrameActive())
        RefreshModifiedFiles();
    return 0;
}

void CBrowserWnd::RefreshModifiedFiles()
{
    CStringList paths;
    for (POSITION pos = m_modifiedFiles.GetHeadPosition(); pos;)
        paths.AddTail(m_modifiedFiles.GetNext(pos));
    m_modifiedFiles.RemoveAll();
    m_modifiedKeys.clear();
    if (paths.IsEmpty() || !::IsWindow(m_list.GetSafeHwnd()))
        return;
    const ThumbnailItem* selected =
        m_list.GetSelectedCount() == 1 ? m_list.ItemOfRow(m_list.GetNextItem(-1, LVNI_SELECTED)) : nullptr;
    BOOL selectedChanged = FALSE;
    for (POSITION pos = paths.GetHeadPosition(); pos;) {
        const CString path = paths.GetNext(pos);
        m_list.RefreshItem(path);
        selectedChanged |= selected != nullptr && selected->path.CompareNoCase(path) == 0;
    }
    // The Preview pane and the status bar show the file as it is now.
    if (selectedChanged)
        ShowSelectionFacts();
}

void CBrowserWnd::RereadFolder()
{
    const CString folder = m_list.m_currentFolder;
    if (folder.IsEmpty() || !::IsWindow(m_list.GetSafeHwnd()))
        return;
    const std::vector<CString> selected = GetSelectedPaths();
    const ThumbnailItem* focusedItem = m_list.ItemOfRow(m_list.GetNextItem(-1, LVNI_FOCUSED));
    const CString focused = focusedItem != nullptr ? focusedItem->path : CString();
    // The files waiting to be read again are read with the rest.
    m_modifiedFiles.RemoveAll();
    m_modifiedKeys.clear();
    m_list.ShowFolder(folder);
    if (CBrowserHost* host = GetHost())
        host->RelistBrowseFolder(folder);

    std::vector<int> rows;
    for (const CString& path : selected)
        if (const int row = m_list.FindItemByPath(path); row >= 0)
            rows.push_back(row);
    const int focusRow = focused.IsEmpty() ? -1 : m_list.FindItemByPath(focused);
    // Else the listing's own selection of its first item stands.
    if (rows.empty() && focusRow < 0)
        return;
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : rows)
        m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    if (focusRow >= 0) {
        m_list.SetItemState(focusRow, LVIS_FOCUSED, LVIS_FOCUSED);
        m_list.EnsureVisible(focusRow, FALSE);
    }
}

UINT CBrowserWnd::RelistFoldersMessage()
{
    static const UINT message = ::RegisterWindowMessageA("OrvaneBrowserRelistFolders");
    return message;
}

void CBrowserWnd::FolderChildrenChanged()
{
    // A burst of folders made or deleted lists them once.
    if (!m_relistFoldersPosted && PostMessage(RelistFoldersMessage()))
        m_relistFoldersPosted = TRUE;
}

LRESULT CBrowserWnd::OnRelistFolders(WPARAM, LPARAM)
{
    m_relistFoldersPosted = FALSE;
    if (CBrowserHost* host = GetHost())
        host->RelistBrowseFolder(m_list.m_currentFolder);
    return 0;
}

LRESULT CBrowserWnd::OnFolderFileRemoved(WPARAM wParam, LPARAM)
{
    const char* path = reinterpret_cast<const char*>(wParam);
    if (!IsShownFolderEntry(path) || m_listAfreshPending)
        return 0;
    const int index = m_list.FindItemByPath(path);
    if (index < 0)
        return 0;
    const ThumbnailItem* item = m_list.ItemOfRow(index);
    const BOOL folder = item != nullptr && item->isFolder;
    m_list.RemoveFileItem(index);
    if (folder)
        FolderChildrenChanged();
    return 0;
}

namespace {

CString ShellDisplayName(const CString& path)
{
    SHFILEINFOA info = {};
    if (::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0])
        return info.szDisplayName;
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

} // namespace

LRESULT CBrowserWnd::OnFolderFileRenamed(WPARAM wParam, LPARAM lParam)
{
    const char* oldPath = reinterpret_cast<const char*>(wParam);
    const char* newPathText = reinterpret_cast<const char*>(lParam);
    if (!oldPath || !newPathText || m_listAfreshPending ||
        (!IsShownFolderEntry(oldPath) && !IsShownFolderEntry(newPathText)))
        return 0;
    const CString newPath = newPathText;
    const CString name = ShellDisplayName(newPath);

    int index = m_list.FindItemByPath(oldPath);
    const int replaced = m_list.FindItemByPath(newPath);
    if (index >= 0 && replaced >= 0 && replaced != index) {
        // Renamed over another listed file, which is gone now.
        m_list.RemoveFileItem(replaced);
        index = m_list.FindItemByPath(oldPath);
    }
    if (index >= 0) {
        m_list.RenameFileItem(index, newPath, name);
    } else if (replaced >= 0) {
        // A file written elsewhere and renamed over a listed one (how
        // programs save safely): the listed file has changed.
        OnFolderFileModified(reinterpret_cast<WPARAM>(static_cast<LPCSTR>(newPath)), 0);
    } else {
        // A file that was not listed (a temporary name) now has a picture's
        // name: it appears.
        OnFolderFileAdded(reinterpret_cast<WPARAM>(static_cast<LPCSTR>(newPath)), 0);
        return 0;
    }

    if (g_pBasketList && ::IsWindow(g_pBasketList->GetSafeHwnd())) {
        const int count = g_pBasketList->GetItemCount();
        for (int i = 0; i < count; ++i) {
            const ThumbnailItem* item = g_pBasketList->ItemOfRow(i);
            if (item && item->path.CompareNoCase(oldPath) == 0)
                g_pBasketList->RenameFileItem(i, newPath, name);
        }
    }

    if (index >= 0) {
        const ThumbnailItem* item = m_list.ItemOfRow(index);
        if (item && item->isFolder) {
            if (CAddressBar::GetPathSelector())
                CAddressBar::GetPathSelector()->SelectPath(ParentOfPath(newPath), FALSE);
            FolderChildrenChanged();
        }
    }
    return 0;
}

LRESULT CBrowserWnd::OnFolderChangesLost(WPARAM wParam, LPARAM)
{
    // The system dropped changes: the shown folder is listed afresh, once
    // for every loss reported before the listing, after the events queued
    // before the first loss. The events queued meanwhile are covered by the
    // listing and skipped.
    const char* folder = reinterpret_cast<const char*>(wParam);
    if (!folder || m_listAfreshPending ||
        WithoutTrailingSlash(folder).CompareNoCase(WithoutTrailingSlash(m_list.m_currentFolder)) != 0)
        return 0;
    if (PostMessage(ListAfreshMessage()))
        m_listAfreshPending = TRUE;
    else
        m_list.ShowFolder(m_list.m_currentFolder);
    return 0;
}

LRESULT CBrowserWnd::OnListAfresh(WPARAM, LPARAM)
{
    m_listAfreshPending = FALSE;
    const CString folder = m_list.m_currentFolder;
    if (folder.IsEmpty())
        return 0;
    m_list.ShowFolder(folder);
    // Sub-folders may have come or gone among the changes lost.
    FolderChildrenChanged();
    return 0;
}
