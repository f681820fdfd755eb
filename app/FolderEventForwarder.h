// The browser's receiver of folder events: one message sent to its target
// window per change.
#pragma once

#include "app/FolderEventSink.h"

class CFolderEventForwarder : public CFolderEventSink
{
public:
    CFolderEventForwarder() : m_targetWnd(nullptr) {}

    void SetTargetWnd(HWND hWnd) { m_targetWnd = hWnd; }
    HWND GetTargetWnd() const { return m_targetWnd; }

    void OnFileAdded(LPCSTR pszPath) override;
    void OnFileRemoved(LPCSTR pszPath) override;
    void OnFileRenamed(LPCSTR pszOldPath, LPCSTR pszNewPath) override;
    void OnFileModified(LPCSTR pszPath) override;
    void OnChangesLost(LPCSTR pszFolder) override;

protected:
    // The message's result, 0 without a target window.
    LRESULT SendToTarget(UINT message, LPCSTR pszFirst, LPCSTR pszSecond);

    HWND m_targetWnd;
};
