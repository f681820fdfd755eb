// CBrowsePane: the docking pane with the shell folder tree that drives the
// browser. A selection shows the folder in the address bar and the
// thumbnail list; a user selection (record flag set) puts the folder it
// leaves on the Back history. A folder whose path is longer than the shell
// gives is neither selected nor expanded: a message box says it is too
// long. It is the address bar's path selector.
//
// Every expanded folder of the tree is watched for sub-folders made,
// deleted or renamed, wherever it is in the tree, and listed anew when
// that happens; F5 lists them all anew.
#pragma once

#include <windows.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "app/AddressBar.h"
#include "app/FolderEventForwarder.h"
#include "app/FolderMonitor.h"
#include "framework/String.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/looks/ShellTree.h"

class CBrowsePane : public CUIDockingControlBar, public CPathSelector
{
    DECLARE_DYNAMIC(CBrowsePane)
public:
    enum { TreeId = 109 };

    CBrowsePane();
    ~CBrowsePane() override;

    // Selects the folder in the tree; nothing but the record flag changes
    // when it is selected already (letter case ignored). A path longer
    // than the shell takes is refused with a message box saying so; a path
    // the tree does not hold leaves the selection and the address bar as
    // they were. TRUE when the path is selected.
    BOOL SelectPath(LPCSTR path, BOOL record) override;
    // The browser list takes the keyboard.
    void FocusSelectedPath() override;
    // The file, when the browser list shows it, becomes its one selected
    // and focused item, scrolled into view.
    void SelectShownFile(LPCSTR path) override;
    // When the folder is the selected one and its sub-folders are shown,
    // they are listed anew: those made since added, those gone dropped.
    void RelistFolder(LPCSTR folder);
    // Every expanded folder's sub-folders listed anew (F5).
    void RelistExpandedFolders();
    // The file-system path of the selected item; empty for items that are
    // no folder (the computer) or without a selection.
    void GetSelectedPath(CString& path);
    CUIShellTree& GetTree() { return m_tree; }
    BOOL GetRecordFlag() const { return m_record; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnSelChanging(NMHDR* header, LRESULT* result);
    afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
    // The tree refused to expand a folder whose path is too long.
    afx_msg LRESULT OnTreePathTooLong(WPARAM, LPARAM item);
    // A folder refused because its path is longer than the shell gives: a
    // message box says so.
    afx_msg LRESULT OnOverlongFolder(WPARAM, LPARAM);
    // A folder picked that is not there any more: its item leaves the tree
    // and a message box says why.
    afx_msg LRESULT OnGoneFolder(WPARAM, LPARAM);
    afx_msg void OnItemExpanded(NMHDR* header, LRESULT* result);
    // A watched folder's entry came, went or was renamed (wParam: its path;
    // sent by the folder watch's forwarder).
    afx_msg LRESULT OnWatchedEntryChanged(WPARAM path, LPARAM);
    // The system lost a watched folder's changes (wParam: the folder).
    afx_msg LRESULT OnWatchedChangesLost(WPARAM folder, LPARAM);
    afx_msg LRESULT OnRelistChangedFolders(WPARAM, LPARAM);
    afx_msg LRESULT OnWatchExpandedFolders(WPARAM, LPARAM);

private:
    // For a folder whose path is longer than the shell gives: keeps its
    // path and posts the message box saying it is too long. FALSE for any
    // other item.
    BOOL RefuseOverlongFolder(HTREEITEM item);
    // For a folder that is not there any more: keeps its item and path and
    // posts the dropping of the item. FALSE for any other item.
    BOOL RefuseGoneFolder(HTREEITEM item);
    // Whether the item is one of the tree's (the tree holds the items of
    // expanded folders only: a walk is short).
    BOOL HoldsItem(HTREEITEM item, HTREEITEM under = TVI_ROOT);
    // Scrolls the tree sideways back to its left edge (or to the item's
    // icon when that would be out of view).
    void ScrollToLabel(HTREEITEM item);
    // The expanded items that stand for file-system folders, each above
    // the items below it, with their paths.
    void ExpandedFolders(std::vector<HTREEITEM>& items, std::vector<CString>& paths, HTREEITEM under = TVI_ROOT);
    // Lists the items' sub-folders anew, those the tree still holds.
    void RelistItems(const std::vector<HTREEITEM>& items);
    // Brings the watches to the folders expanded now, once the messages
    // queued meanwhile are handled.
    void WatchExpandedFoldersSoon();

    CUIShellTree m_tree;
    BOOL m_record;
    // The path of the folder last refused, until the message box says so.
    CString m_overlongPath;
    // The item and path of the folder last found gone, until dropped.
    HTREEITEM m_goneItem = nullptr;
    CString m_gonePath;

    // The watches of the expanded folders, by the key of their paths.
    CFolderMonitor m_monitor;
    CFolderEventForwarder* m_forwarder;
    std::map<std::string, CString> m_watched;
    // The keys of the watched folders whose entries changed, until listed.
    std::set<std::string> m_changedFolders;
    BOOL m_relistPosted = FALSE;
    BOOL m_watchPosted = FALSE;
    // Set while the watches are brought up to date (a stop waits for the
    // watch's last event, dispatching messages); a request meanwhile runs
    // again after it.
    BOOL m_watching = FALSE;
    BOOL m_watchAgain = FALSE;
};

// The Browse pane of the browser frame, or null.
extern CBrowsePane* g_browsePane;
