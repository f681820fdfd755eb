// CMainFrame: the browser's top-level frame, loaded from resource 128
// (menu, icon, title). Today it shows one folder: its title reads
// "Orvane - <folder>" and the folder is remembered as "Directory" /
// "Last Directory" when the frame is destroyed. It publishes its window
// handle in SharedInstanceData.
#pragma once

#include <windows.h>
#include "framework/String.h"
#include "ui/frame/FrameWnd.h"

class CMainFrame : public CUIFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Called once by start-up. A folder given is shown; without one the
    // frame starts in the last visited folder or the configured start
    // folder, falling back to My Pictures (see the settings record).
    void SelectStartFolder(LPCSTR folder);
    // Shows a folder: the title follows.
    void SelectFolder(LPCSTR folder);
    const CString& GetSelectedFolder() const { return m_folder; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();

private:
    void UpdateTitle();

    CString m_folder;
};

// The folder start-up selects when the command line names none: the last
// visited one (when it still exists, else My Pictures) or, when the
// settings ask for a fixed start folder, that folder when it exists (else
// the last visited one).
CString ChooseStartFolder(BOOL startInLastFolder, const CString& startFolder, const CString& lastFolder,
                          const CString& pictures, BOOL (*isFolder)(LPCSTR));
