/*
 * Passes each folder event to the target window as a message, with the path pointers in wParam and
 * lParam. The send is synchronous, so the strings need to last only for the call, and the caller
 * waits until the window has handled it.
 */
#include "app/FolderEventForwarder.h"

LRESULT CFolderEventForwarder::SendToTarget(UINT message, LPCSTR pszFirst, LPCSTR pszSecond)
{
    // Without a live window the event is dropped.
    HWND hWnd = m_targetWnd;
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return 0;
    return ::SendMessageA(hWnd, message, (WPARAM)pszFirst, (LPARAM)pszSecond);
}

void CFolderEventForwarder::OnFileAdded(LPCSTR pszPath)
{
    SendToTarget(WM_FOLDER_FILE_ADDED, pszPath, nullptr);
}

void CFolderEventForwarder::OnFileRemoved(LPCSTR pszPath)
{
    SendToTarget(WM_FOLDER_FILE_REMOVED, pszPath, nullptr);
}

void CFolderEventForwarder::OnFileRenamed(LPCSTR pszOldPath, LPCSTR pszNewPath)
{
    SendToTarget(WM_FOLDER_FILE_RENAMED, pszOldPath, pszNewPath);
}

void CFolderEventForwarder::OnFileModified(LPCSTR pszPath)
{
    SendToTarget(WM_FOLDER_FILE_MODIFIED, pszPath, nullptr);
}

void CFolderEventForwarder::OnChangesLost(LPCSTR pszFolder)
{
    SendToTarget(WM_FOLDER_CHANGES_LOST, pszFolder, nullptr);
}
