/*
 * Keeps a fixed number of paths, newest first, with unused slots as empty strings at the end.
 * Adding and removing shift entries within the one array, and display names are worked out from
 * the stored full paths on request.
 */
#include "framework/RecentFileList.h"

#include <string.h>

CRecentFileList::CRecentFileList(int nSize, int nMaxLength)
    : m_nSize(nSize < 1 ? 1 : nSize), m_nMaxDisplayLength(nMaxLength), m_arrNames(new CString[(size_t)m_nSize])
{
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || !m_arrNames)
        return;
    // Without a match the last slot counts as found, so the shift drops the oldest path. From A,
    // B, C, D, adding C gives C, A, B, D; adding E gives E, A, B, C.
    int found = m_nSize - 1;
    for (int i = 0; i < m_nSize; i++)
        if (m_arrNames[i].CompareNoCase(lpszPathName) == 0) {
            found = i;
            break;
        }
    for (int i = found; i > 0; i--)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = lpszPathName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; i++)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    strName.Empty();
    if (nIndex < 0 || nIndex >= m_nSize || !m_arrNames || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    CString path = m_arrNames[nIndex];
    if (lpszCurDir && nCurDir > 0 && path.GetLength() > nCurDir &&
        ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, path, nCurDir, lpszCurDir, nCurDir) == CSTR_EQUAL)
        path = path.Mid(nCurDir);
    if (m_nMaxDisplayLength > 0 && path.GetLength() > m_nMaxDisplayLength) {
        // Too long: the start goes, keeping the file name when asked.
        const char* slash = strrchr(path, '\\');
        const CString name = slash ? CString(slash + 1) : path;
        // With a limit of 20, 17 characters remain after the dots. A name that long or longer is
        // shown whole, even past the limit.
        if (bAtLeastName && name.GetLength() >= m_nMaxDisplayLength - 3)
            path = name;
        else
            path = "..." + path.Right(m_nMaxDisplayLength - 3);
    }
    strName = path;
    return TRUE;
}
