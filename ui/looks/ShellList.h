// CUIShellList: a list of one shell folder's items, the companion of the
// shell folder tree, and the toolkit's accessor of the shell's system image
// lists. The program attaches no list to its tree; what is here is the list
// as far as the tree needs one: showing a folder, freeing its items' data,
// the default action on a double click and the shell's context menu.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include "framework/Controls.h"
#include "framework/String.h"
#include "ui/looks/ListCtrl.h"

class CUIShellTree;
struct ShellItemData;

// "UIM_CHANGE_CURRENT_FOLDER": registered when the program starts; nothing
// sends or handles it.
extern const UINT UIM_CHANGE_CURRENT_FOLDER;

class CUIShellList : public CUIListCtrl
{
    DECLARE_DYNAMIC(CUIShellList)
public:
    CUIShellList();
    ~CUIShellList() override;

    // The shell's system image list of large or small icons (shared: never
    // destroy it); 0 on failure.
    static HIMAGELIST SystemImageList(BOOL large);

    // Shows the folder of an absolute id list (the empty list: the desktop);
    // FALSE when it cannot be bound, the list unchanged then. Unless the
    // tree asked for it, a related tree selects the folder too.
    BOOL DisplayFolder(LPCITEMIDLIST absoluteList);
    BOOL DisplayFolder(const ShellItemData* data);
    // The folder shown (null before the first) and its absolute list.
    IShellFolder* GetCurrentFolder() const { return m_currentFolder; }
    LPCITEMIDLIST GetCurrentFolderList() const { return m_currentList; }
    // The file-system path of the folder shown; FALSE when it has none.
    BOOL GetCurrentFolderPath(CString& path) const;

    void EnableShellContextMenu(BOOL enable) { m_contextMenuEnabled = enable; }
    // The tree that follows this list (set by CUIShellTree::SetRelatedList).
    void SetRelatedTree(CUIShellTree* tree);
    HWND GetRelatedTreeHwnd() const { return m_hRelatedTree; }
    void ForgetRelatedTree() { m_hRelatedTree = nullptr; }
    // Set by the related tree while it makes the list show its selection.
    void SetFromTree(BOOL fromTree) { m_fromTree = fromTree; }

    ShellItemData* GetShellItemData(int item) const;

    // Rows in the order the folder gives them for that column.
    int CompareRows(LPARAM itemData1, LPARAM itemData2, int column) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void OpenFocusedItem();
    void TrackShellMenu(int clickedItem, CPoint screen);
    void FillItems(IShellFolder* folder, LPCITEMIDLIST folderList);
    void ReleaseCurrentFolder();

    IShellFolder* m_currentFolder;
    LPITEMIDLIST m_currentList;
    BOOL m_contextMenuEnabled;
    HWND m_hRelatedTree;
    BOOL m_fromTree;
};
