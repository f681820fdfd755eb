// CRecentFileList: the application's list of recently opened files as the
// menus read it: entry count and each entry's display name (relative to a
// given directory when the file lies in it, cut to a maximum length).
#pragma once

#include <windows.h>
#include "framework/String.h"

class CRecentFileList
{
public:
    // nMaxLength: the longest display name (the menus use 260).
    explicit CRecentFileList(int nSize, int nMaxLength = MAX_PATH);
    virtual ~CRecentFileList() { delete[] m_arrNames; }

    int GetSize() const { return m_nSize; }
    // Puts the path first; an equal path (case-insensitive) moves up.
    void Add(LPCSTR lpszPathName);
    void Remove(int nIndex);
    const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }

    // FALSE for an empty entry. A path inside lpszCurDir (which ends with a
    // backslash, nCurDir characters) loses that prefix; bAtLeastName keeps
    // at least the file name when the name is cut to the maximum length.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;

protected:
    int m_nSize;
    int m_nMaxDisplayLength;
    CString* m_arrNames;
    // Owned array; no copies.
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;
};
