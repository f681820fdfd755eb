// CUIShellTree: a tree control showing the shell's namespace from the
// desktop down. Folders are enumerated when their item is first expanded
// and dropped again when it collapses; items show the system icons, are
// sorted the way their parent folder sorts them, and offer the shell's own
// context menu. Works on item-id lists through the process's CShellHelper,
// which must exist before the window is created and outlive it.
//
// Tree notifications arrive in the A or the W form, depending on what the
// parent answered to WM_NOTIFYFORMAT; both are handled.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <set>
#include "framework/Controls.h"
#include "framework/String.h"

class CUIShellList;

// What a shell tree or list item holds as its item data (LPARAM). Allocated
// zero-filled from the global heap and owned by the item: the two lists are
// freed through the shell allocator and the folder released when the item
// is deleted.
struct ShellItemData
{
    IShellFolder* parentFolder;  // one reference; null for the desktop itself
    LPITEMIDLIST absoluteList;   // from the desktop
    LPITEMIDLIST relativeList;   // relative to parentFolder
};

// A zero-filled record; null when the heap is exhausted.
ShellItemData* AllocShellItemData();
// The record of a folder's child: takes the child's relative list, adds a
// reference to the folder and joins the parent's absolute list with the
// child's. Null (with everything freed) when memory runs out.
ShellItemData* NewChildItemData(IShellFolder* folder, LPITEMIDLIST child, LPCITEMIDLIST parentAbsoluteList);
// Frees both lists, releases the folder and frees the record; null is fine.
void FreeShellItemData(ShellItemData* data);
// Frees a list the shell allocated (through the shell helper while it exists).
void FreeShellItemIdList(LPITEMIDLIST list);
// The folder an item stands for: its parent folder bound to its relative
// list, or the desktop folder for the desktop itself. The caller releases it.
HRESULT BindShellItemFolder(const ShellItemData* data, IShellFolder** folder);
// The shell's display name of an absolute list; FALSE when the shell has none.
BOOL GetShellDisplayName(LPCITEMIDLIST absoluteList, CString& name);

class CUIShellTree : public CTreeCtrl
{
    DECLARE_DYNAMIC(CUIShellTree)
public:
    CUIShellTree();
    ~CUIShellTree() override;

    // Parses the path into an id list and selects the matching item; FALSE
    // when the path cannot be parsed or no item matches.
    BOOL SelectFolderByPath(LPCSTR path);
    // Walks down from the desktop item, expanding as it goes, comparing
    // display names case-sensitively at each level (the names the items
    // were listed with; a level without the child is listed again once, and
    // one whose listing does not answer gets the child alone); an empty
    // list selects the desktop item. FALSE when some level has no matching
    // child.
    BOOL SelectFolderByIdList(LPCITEMIDLIST list);
    // The file-system path of the item (0: the selected item); FALSE with an
    // empty string for items that are no file-system folder, and for those
    // whose path is longer than the shell gives (MAX_PATH - 1 characters).
    BOOL ItemFileSystemPath(CString& path, HTREEITEM item = nullptr);
    // Whether the item is a file-system folder whose path is longer than
    // the shell gives; `path` gets that path, made of the path of the folder
    // above and the item's name. The shell lists no such folder, so the tree
    // never expands one: it sends its parent GetPathTooLongMessage() instead
    // (wParam: the tree's id, lParam: the item) and keeps the item's button.
    BOOL IsPathTooLong(HTREEITEM item, CString* path = nullptr);
    static UINT GetPathTooLongMessage();
    // Deletes every item, adds and expands the desktop item.
    void PopulateTree();
    // The small system image list as the normal image list, then the items.
    void InitTree();
    // Enumerates and sorts the item's children; FALSE when its folder cannot
    // be bound.
    BOOL ExpandFolderItem(HTREEITEM item);
    // Brings a listed item's children up to date with its folder: the
    // sub-folders made since it was listed are added (an item listed
    // without any is expanded afresh), and those gone since are dropped,
    // unless the selection is on one of them or below it.
    void RelistFolderItem(HTREEITEM item);
    // Whether the item stands for a file-system folder that is not there
    // any more (deleted, moved or renamed since it was listed); `path` gets
    // the path it had.
    BOOL IsFolderGone(HTREEITEM item, CString* path = nullptr);

    // A right click shows the shell's context menu (on by default).
    void EnableShellContextMenu(BOOL enable) { m_contextMenuEnabled = enable; }
    BOOL IsShellContextMenuEnabled() const { return m_contextMenuEnabled; }
    // What folder enumeration returns (SHCONTF_*; SHCONTF_FOLDERS by default).
    void SetEnumFlags(DWORD flags) { m_enumFlags = flags; }
    DWORD GetEnumFlags() const { return m_enumFlags; }
    // A folder list that shows the selected folder; null detaches it.
    void SetRelatedList(CUIShellList* list);
    HWND GetRelatedListHwnd() const { return m_hRelatedList; }
    // Cleared by the related list when it goes away.
    void ForgetRelatedList() { m_hRelatedList = nullptr; }

    // The item data of an item (null for none).
    ShellItemData* GetShellItemData(HTREEITEM item) const;
    // Whether a shell tree or list is tracking a shell context menu; while
    // one is, no other opens.
    static BOOL IsShellMenuOpen();

    using CTreeCtrl::GetItemText;
    // The display name of the item's absolute list, "???" when the shell has none.
    virtual CString GetItemText(const ShellItemData* data);
    // The system image index of the item's small icon (the open icon when
    // selected, else with the link overlay); -1 on failure.
    virtual int GetItemIcon(const ShellItemData* data, BOOL selected);
    // Inserts the children of parentItem that the folder enumerates, each
    // asked its name and attributes once; icons are asked when an item is
    // first drawn. What the shell asks of the file system is asked as file
    // questions (framework/FileQuestion.h): a folder whose file system does
    // not answer lists nothing (HRESULT_FROM_WIN32(ERROR_TIMEOUT)), a child
    // whose does not is named as its list names it (a drive without its
    // label) and keeps its button.
    virtual HRESULT EnumObjects(HTREEITEM parentItem, IShellFolder* folder, LPCITEMIDLIST parentAbsoluteList);
    // Inserts an item for one child of the folder (the item takes `child`),
    // named and with a button as the shell says; null when it could not.
    HTREEITEM InsertFolderChild(HTREEITEM parentItem, IShellFolder* folder, LPITEMIDLIST child,
                                LPCITEMIDLIST parentAbsoluteList);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    enum PathAnswer { PathGiven, NoPath, PathTooLong };
    // The item's path and whether the shell gives it: the whole path also
    // when it is too long.
    PathAnswer AskItemPath(HTREEITEM item, CString& path);
    void OnItemExpanding(const NMTREEVIEWA* info, LRESULT* pResult);
    // The first child with that text, or null.
    HTREEITEM FindChildNamed(HTREEITEM parent, LPCSTR name);
    // For a walk through a folder whose listing does not answer: the item
    // of the walk's next level alone, its siblings unknown until the folder
    // is listed; null for a folder that answers, or on failure.
    HTREEITEM InsertUnlistedLevel(HTREEITEM folderItem, LPCITEMIDLIST level);
    void OnDeleteItem(const NMTREEVIEWA* info);
    // Fills in the icons of an item shown for the first time.
    void OnGetDispInfo(TVITEMA& item);
    BOOL OnSelectionChanged(const NMTREEVIEWA* info);
    void CollapseAndForget(HTREEITEM item);
    BOOL IsBelow(HTREEITEM item, HTREEITEM ancestor) const;
    // An item left without children loses its expand button.
    void DropButtonIfChildless(HTREEITEM item);
    // A folder whose listing its file system did not answer is listed
    // again once it would be answered (the tree is posted
    // GetAnsweringMessage()), unless it is collapsed or gone by then.
    void ListWhenAnswered(HTREEITEM item);
    void OnAnswering();
    static UINT GetAnsweringMessage();
    void FreeAllItemData(HTREEITEM first);
    void TrackShellMenu(HTREEITEM item, CPoint screen);
    // Redraw off until the matching release: a walk through several levels,
    // each expanded as it goes, is painted once, at its end (its icons are
    // asked only for the items then in view).
    void HoldRedraw();
    void ReleaseRedraw();

    BOOL m_contextMenuEnabled;
    HWND m_hRelatedList;
    BOOL m_inSelect;
    DWORD m_enumFlags;
    int m_redrawHeld;
    // Set by ExpandFolderItem: the folder's file system did not answer.
    BOOL m_expansionUnanswered;
    std::set<HTREEITEM> m_listWhenAnswered;

    // The second menu interface of the shell context menu being tracked
    // (null when none is, or when the menu has no such interface) and the
    // tracking mark itself; shared by all shell trees and lists.
    static IContextMenu2* s_openMenu;
    static BOOL s_menuTracking;
    friend class CUIShellList;
};
