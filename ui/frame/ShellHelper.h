// CShellHelper: the toolkit's gateway to the shell's item-id lists (a
// folder picker and the list operations the shell folder controls need).
// One instance per process, made by the workspace on request; every list it
// creates or frees goes through the shell's allocator.
//
// An item-id list is a run of items, each starting with a 16-bit byte count
// that includes the count itself, ended by a 16-bit zero.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include "framework/Core.h"
#include "framework/String.h"

class CWnd;

class CShellHelper : public CObject
{
public:
    // Becomes the global shell helper (g_shellHelper).
    CShellHelper();
    // Clears the global pointer when it points here; releases the allocator.
    ~CShellHelper() override;

    virtual void OnShellHelperReserved() {}

    // The shell's folder browser, opened on the initial folder in any form
    // a user types (AfxTypedPath), or on the nearest folder above it that
    // is there. TRUE with the picked folder's path (and its image index when
    // asked); FALSE when cancelled or the item has no file-system path, the
    // outputs untouched then.
    BOOL BrowseForFolder(CString& folder, CWnd* owner = nullptr, LPCSTR initialFolder = nullptr,
                         LPCSTR title = nullptr, UINT flags = 0, int* imageIndex = nullptr);

    LPITEMIDLIST GetNextItem(LPCITEMIDLIST item);
    // Zero-filled; null on failure.
    LPITEMIDLIST AllocateItemIdList(UINT bytes);
    UINT CountItemIds(LPCITEMIDLIST list);
    // Including the 2-byte terminator; 0 for null.
    UINT GetItemIdListSize(LPCITEMIDLIST list);
    LPITEMIDLIST ConcatItemIdLists(LPCITEMIDLIST first, LPCITEMIDLIST second);
    LPITEMIDLIST CopyItemIdList(LPCITEMIDLIST list);
    void FreeItemIdList(LPITEMIDLIST list);
    // The item list of a path, in any form a user types (AfxTypedPath), or
    // of a shell name ("::{...}"); a path that names no drive or share is
    // refused with ERROR_INVALID_NAME, one whose full form is longer than
    // MAX_PATH - 1 characters with ERROR_FILENAME_EXCED_RANGE. The list
    // comes from the shell's allocator; any thread may parse.
    static HRESULT ParsePath(LPCSTR path, LPITEMIDLIST* list);
    // The file-system path of an item list (SHGetPathFromIDList); FALSE,
    // the path empty, when it has none. Asked in UTF-16: the ANSI call
    // converts into MAX_PATH bytes, which a path of far fewer characters
    // fills in UTF-8 (three bytes a Japanese letter), and it then gives the
    // path cut, or not terminated.
    static BOOL PathFromItemIdList(LPCITEMIDLIST list, CString& path);
    // Items in the result, or -1 for an empty list (out list untouched).
    int GetParentItemIdList(LPCITEMIDLIST list, LPITEMIDLIST* parent);

    // "UIM_ON_AFTER_SHELL_COMMAND", registered on first use.
    static UINT GetAfterShellCommandMessage();

protected:
    static int CALLBACK BrowseCallbackProc(HWND hwnd, UINT msg, LPARAM lParam, LPARAM lpData);
    // Selects the initial folder in the picker that has just come up.
    void SelectPickerFolder(HWND picker);

    IMalloc* m_pMalloc;
    // The folder the picker being shown opens on (null for none), and the
    // path of the folder it has selected.
    LPITEMIDLIST m_initialList;
    CString m_pickerSelection;
};
