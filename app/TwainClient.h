// CTwainClient: lets a host window acquire images from a scanner or camera.
// This build loads no TWAIN source manager: OpenSourceManager fails, no
// source can be chosen, and hosts keep their acquire command disabled
// (IsSourceManagerLoaded is FALSE).
#pragma once

#include <windows.h>

class CTwainClient
{
public:
    // With a host window the manager is opened at once.
    explicit CTwainClient(HWND host = nullptr);
    virtual ~CTwainClient();

    // 1 when the manager is loaded; 0 here.
    BOOL OpenSourceManager(HWND host);
    void CloseSourceManager();
    BOOL IsSourceManagerLoaded() const { return m_library != nullptr; }
    // FALSE: no manager, no source.
    BOOL ChooseSource();
    BOOL StartAcquire(int count);
    // TRUE when the enabled source took the message; never here.
    BOOL FilterTwainMessage(MSG* message);

protected:
    HWND m_hParent;
    HMODULE m_library;
};
