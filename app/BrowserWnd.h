// CBrowserWnd: the client window of the browser frame. Top to bottom: the
// address bar (child 125), the browser toolbar (view style, sort order,
// thumbnail size; child 131) and the thumbnail list (child 108). It watches
// the shown folder for changes and turns the folder events into list
// updates, shows the selection in the Preview pane and the status bar, and
// carries the commands on the selected items. The frame routes every command
// here first, so this window's command map wins over the frame's.
//
// User-interface thread only; folder events arrive as sent messages.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/BrowserListCtrl.h"
#include "app/BrowserToolBar.h"
#include "app/AddressBar.h"
#include "app/FileTransfer.h"
#include "app/FolderEventForwarder.h"
#include "app/FolderMonitor.h"
#include "app/SlideShowWnd.h"
#include "framework/Collections.h"
#include "framework/String.h"
#include "framework/Wnd.h"

// What the browser window asks of the frame that hosts it. The frame
// registers itself with CBrowserWnd::SetHost; without a host (a test
// window) the preview and status texts go nowhere.
class CBrowserHost
{
public:
    virtual ~CBrowserHost() {}
    // The Preview pane shows that file, or nothing for a null path. FALSE
    // when there is no Preview pane.
    virtual BOOL ShowPreview(LPCSTR path) = 0;
    // Status panes 2, 3 and 4 (the frame's 61207, 61208, 61209).
    virtual void SetStatusText(int pane, LPCSTR text) = 0;
    // Saves the frame's toolkit state before the editor takes over.
    virtual void SaveFrameState() {}
    // Hides the browser frame once the editor frame is shown.
    virtual void HideBrowserFrame() {}
    // Before a move: the Browse pane's selected tree item is collapsed and
    // its children dropped (TVE_COLLAPSE | TVE_COLLAPSERESET).
    virtual void CollapseBrowseSelection() {}
    // A sub-folder of that folder came, went or got another name: the
    // Browse pane's item of the folder, when it is the selected one and
    // shows its sub-folders, lists them anew.
    virtual void RelistBrowseFolder(LPCSTR folder) { (void)folder; }
};

// ---- Pure computations (no window needed) ----

// Status pane 2 for a file size: "%.2f MB" from 1,048,576 bytes up,
// "%d Bytes" below 1,024, else "%.2f KB".
CString FormatStatusSize(uint32_t size);
// Status pane 3: "%dx%dx%d %s", the extension in lower case.
CString FormatStatusImage(const ThumbnailItem& item);
// The part of a path before its last backslash (the path itself when it
// has none).
CString ParentOfPath(const CString& path);
// The rename of a label edit: old path (a folder's without trailing
// backslashes), its directory and the new text. Empty when no file
// operation is to run (the same name).
CString RenameTarget(const CString& oldPath, LPCSTR newText);
// How much of a label the rename selects when it begins: the name before
// its extension (the part from the last dot on); the whole of a folder's
// name, of a name without a dot and of one whose only dot leads it.
int RenamedPartLength(const CString& name, bool isFolder);
// Why a new name is refused; empty when it is acceptable. The directory is
// the one the new name goes into (with its trailing backslash).
CString CheckNewName(const CString& directory, LPCSTR newText);
// The shell's source list for a file operation: every path followed by a
// NUL, the whole closed by a second NUL (sum of (length + 1) plus 1 bytes).
std::vector<char> BuildFileList(const std::vector<CString>& paths);
class CBrowserWnd : public CWnd
{
    DECLARE_DYNAMIC(CBrowserWnd)
public:
    enum { AddressBarId = 125, ToolBarId = 131, ListId = 108 };
    enum { AddressBarHeight = 30 };
    // The least the window asks the frame to leave it: its width, and the
    // height of the thumbnail list below its address bar and toolbar.
    enum { MinWidth = 300, ListMinHeight = 100 };

    CBrowserWnd();
    ~CBrowserWnd() override;

    // Registers the window class (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
    // arrow cursor, window-colour background) and creates the child.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Posted to itself when changes were lost; the folder is listed again
    // when it comes.
    static UINT ListAfreshMessage();
    // Posted to itself when the selection changed after a quiet moment;
    // the panes follow the selection when it comes (FollowSelectionChange).
    static UINT SelectionSettledMessage();

    static void SetHost(CBrowserHost* host);
    static CBrowserHost* GetHost();

    CBrowserListCtrl& GetList() { return m_list; }
    CBrowserToolBar& GetToolBar() { return m_toolBar; }
    CAddressBar& GetAddressBar() { return m_addressBar; }
    const CString& GetWatchedFolder() const { return m_watchedFolder; }
    // Changed image files waiting to be read again: while the window's
    // frame is active, once the messages queued with their changes are
    // handled (a file written in many steps is read once for them); while
    // it is not, when it regains the focus (the frame refreshes them).
    CStringList& GetModifiedFiles() { return m_modifiedFiles; }
    // Reads the waiting files' items again and empties the list; the
    // Preview pane and the status bar follow a selected one.
    void RefreshModifiedFiles();
    // F5: the shown folder is listed afresh, every file's facts and
    // thumbnail read again, the selection kept where its files still are,
    // and the Browse pane's item of the folder lists its sub-folders anew.
    void RereadFolder();
    // Posted to itself when a file changed while its frame is active.
    static UINT RefreshModifiedMessage();
    // Posted to itself when sub-folders of the shown folder came or went:
    // the Browse pane lists them anew when it comes.
    static UINT RelistFoldersMessage();

    // The selected list indices in list order (the list view keeps no
    // selection order), and the paths of their items.
    std::vector<int> GetSelectedIndices();
    std::vector<CString> GetSelectedPaths();

    // ---- Commands ----
    afx_msg void OnViewEdit();
    afx_msg void OnBrowse();
    afx_msg void OnSelectAll();
    afx_msg void OnSelectInverse();
    afx_msg void OnDeselect();
    afx_msg void OnViewStyle(UINT id);
    afx_msg void OnUpdateViewStyle(CCmdUI* pCmdUI);
    afx_msg void OnSortKey(UINT id);
    afx_msg void OnUpdateSortKey(CCmdUI* pCmdUI);
    afx_msg void OnSortDirection(UINT id);
    afx_msg void OnUpdateSortDirection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlways(CCmdUI* pCmdUI);
    // Tools on the selection (BrowserWndTools.cpp): flips and rotations in
    // place, frame extraction, e-mail and print.
    afx_msg void OnTransform(UINT id);
    afx_msg void OnUpdateTransform(CCmdUI* pCmdUI);
    afx_msg void OnExtractFrames();
    afx_msg void OnUpdateExtractFrames(CCmdUI* pCmdUI);
    afx_msg void OnEmailImages();
    afx_msg void OnPrintImages();
    afx_msg void OnUpdateSelectedFiles(CCmdUI* pCmdUI);
    // Turns or mirrors the selected files in place (operation 90, 180, -90,
    // 1 left to right, -1 upside down) as a batch job shown by the progress
    // dialog; nothing without a selected file or while a tool runs.
    void RunInPlaceTransform(int32_t operation, LPCSTR name);
    // The selected non-folder items in list order.
    std::vector<ThumbnailItem*> GetSelectedFileItems();
    ThumbnailItem* GetFirstSelectedItem();
    // Frames can be extracted: the first selected item is a file of more
    // than one frame.
    BOOL CanExtractFrames();
    // Desktop wallpaper from the first selected file (BrowserWndWallpaper.cpp).
    afx_msg void OnWallpaper(UINT id);
    afx_msg void OnWallpaperStretched();
    afx_msg void OnUpdateWallpaper(CCmdUI* pCmdUI);
    afx_msg void OnSlideShow();
    afx_msg void OnSlideShowConfigure();
    afx_msg void OnProperty();
    // File operations and clipboard (BrowserWndFileOps.cpp).
    afx_msg void OnCopyTo();
    afx_msg void OnMoveTo();
    afx_msg void OnDeleteFiles();
    afx_msg void OnRename();
    // Starts editing the label of the focused item (else the first selected).
    void RenameFocused();
    afx_msg void OnCopyFiles();
    afx_msg void OnCutFiles();
    afx_msg void OnPasteFiles();
    afx_msg void OnCopyImage();
    afx_msg void OnUpdateCopyImage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);

    // The file operations, callable without the folder dialog (the
    // commands ask for the folder first). Each returns the shell's result.
    int CopyOrMoveTo(LPCSTR folder, BOOL move);
    // Copies or moves files into a folder (Copy To, Move To and Paste), as
    // TransferIntoFolder does (app/FileTransfer.h). 0 when all that was to
    // be done is done, ERROR_CANCELLED when the user stopped it, else an
    // error code.
    int TransferFiles(const std::vector<CString>& sources, const CString& folder, BOOL move);
    // Asks for the target folder, then copies or moves the selection there.
    void CopyOrMoveToChosenFolder(BOOL move);
    // Deletes the selection (to the recycle bin, or for good) once the user
    // agrees, and names every file left in place that the user did not
    // decline. 0 when all that was to be done is done, ERROR_CANCELLED when
    // the user declined, else an error code.
    int DeleteSelected(BOOL permanent);
    // Renames the item at a list index to a new label text; the shell's
    // result, 0 when nothing was to be done, -1 when the name was refused.
    int RenameItem(int index, LPCSTR newText);
    // Copy (TRUE) or Cut (FALSE) of the selection onto the clipboard.
    BOOL PutSelectionOnClipboard(BOOL copy);
    // CF_DIB of the first selected file; FALSE when nothing was placed.
    BOOL CopyImageToClipboard();
    // Pastes CF_HDROP files into the shown folder (copy, or move for a
    // drop effect of 2); the shell's result, -1 when nothing to paste.
    int PasteFromClipboard();

    // Runs the shell file operation and shows its error and the files it
    // left undone (nothing for the user's No or Cancel to a question of the
    // shell); the shell's result, ERROR_GEN_FAILURE when it answered
    // success but left files undone.
    // An empty destination list passes none.
    int RunFileOperation(UINT func, const std::vector<char>& from, const std::vector<char>& to, FILEOP_FLAGS flags,
                         LPCSTR progressTitle);

protected:
    // Asks whether to delete the files (to the recycle bin or for good);
    // IDYES or IDNO.
    int AskDelete(const std::vector<CString>& paths, BOOL permanent);
    // Selects a folder in the Browse pane, or shows it in the list when no
    // Browse pane is registered.
    void SelectFolder(LPCSTR folder, BOOL record);
    void LayoutChildren(int cx, int cy);
    // The heights of the address bar and of the toolbar above the list, 0
    // for one not created.
    int AddressBarRoom() const;
    int ToolBarRoom();
    void InsertReportColumns();
    void ReplaceMenuButtons();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    // What a double click on the row does: a folder is shown, a file opens
    // in the editor. FALSE for a row without an item.
    BOOL OpenRow(int row);
    afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    // Delete (Shift+Delete: without the recycle bin), F2 (rename the
    // focused item), Ctrl+C (Copy), Ctrl+X (Cut), Ctrl+V (Paste) and Enter
    // (open the first selected item as a double click does), as in the
    // shell's own folder windows. On the list alone: the address bar's edit
    // keeps its own clipboard keys.
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnSelChanged(WPARAM wParam, LPARAM lParam);
    // ---- What follows a selection change ----
    // The Preview pane and the status panes follow the selection once it
    // has settled, not at every step of it: a held arrow key moves the
    // selection faster than a picture decodes, and every decode done on the
    // way would be a wait queued before the next key. A change by a key is
    // followed when no key has come for kSelectionSettleMs; any other (a
    // click, a command) as soon as the messages it came with are handled,
    // unless key presses wait in the queue. A list left without items is
    // followed at once (nothing to decode).
    enum { kSelectionSettleMs = 150, kSelectionSettleTimer = 0x5E1 };
    void FollowSelectionChange();
    // Shows the selected file (or nothing) in the Preview pane and its
    // facts in status panes 2 to 4; a selection of several items leaves
    // them as they are.
    void ShowSelectionFacts();
    afx_msg LRESULT OnSelectionSettled(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnWatchFolder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderFileAdded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderFileModified(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderFileRemoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderFileRenamed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderChangesLost(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListAfresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshModified(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRelistFolders(WPARAM wParam, LPARAM lParam);
    // Whether the window's top-level window is the active, foreground one:
    // changes seen now are the user's to see at once.
    BOOL IsFrameActive() const;
    // A sub-folder of the shown folder came, went or was renamed.
    void FolderChildrenChanged();
    // The list could not list its folder: a message box says why.
    afx_msg LRESULT OnFolderNotListed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Whether a path is an entry of the folder the list shows: events of a
    // watch being replaced still come in while the next folder is shown.
    BOOL IsShownFolderEntry(LPCSTR path) const;

    CAddressBar m_addressBar;
    CBrowserToolBar m_toolBar;
    CStringList m_modifiedFiles;
    std::unordered_set<std::string> m_modifiedKeys; // of m_modifiedFiles
    CString m_watchedFolder;
    // A listing afresh is queued; the events before it need no handling.
    BOOL m_listAfreshPending;
    // Reference counted: the watches and the events still queued hold
    // their own references, so the window releases its one when it is
    // destroyed and a late event finds a forwarder without target.
    CFolderEventForwarder* m_forwarder;
    CFolderMonitor m_monitor;
    CBrowserListCtrl m_list;
    CSlideShowWnd m_slideShow;
    // RefreshModifiedMessage, RelistFoldersMessage are queued.
    BOOL m_refreshModifiedPosted = FALSE;
    BOOL m_relistFoldersPosted = FALSE;
    // FollowSelectionChange's state: its message is queued, its timer runs.
    BOOL m_selectionSettledPosted = FALSE;
    BOOL m_selectionSettleTimer = FALSE;
};
