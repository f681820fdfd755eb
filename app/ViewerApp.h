// CViewerApp: the one application object (its instance lives in
// app/Main.cpp). It owns the settings record, decides from the command line
// whether the process shows the browser frame or the editor frame (or hands
// the file to an editor running in another process and ends), switches the
// toolkit's registry base between the two frames ("Browser" / "Editor") and
// writes the settings back at exit.
#pragma once

#include <windows.h>
#include "app/CommandLine.h"
#include "app/EnvManager.h"
#include "framework/App.h"
#include "ui/frame/Workspace.h"

class CBatchTask;
class CEditFrameWnd;

class CViewerApp : public CWinApp, public CUIWorkspace
{
    DECLARE_DYNAMIC(CViewerApp)
public:
    CViewerApp();
    ~CViewerApp() override;

    // The framework's initialisation hook: TRUE keeps the process running
    // with the chosen frame as main window, FALSE ends it.
    BOOL StartUp();
    // The framework's exit hook; the framework's exit code.
    int ShutDown();
    BOOL InitInstance() override { return StartUp(); }
    int ExitInstance() override { return ShutDown(); }

    // 0 selects "Browser", 1 "Editor"; any other value keeps the base.
    void SelectRegistryBase(int base);
    // Registers the context menu "My menu" (menu 130).
    void PreLoadState() override;
    // Destroys the editor frame when it is a live window; clears the pointer.
    void DestroyEditorFrame();

    // The settings of the "App Settings" / "Settings" profile value.
    BOOL LoadSettings();
    void StoreSettings();

    CEnvManager m_settings;
    CBatchTask* m_batchTask;
    // The editor frame of this process; cleared when it is destroyed.
    CEditFrameWnd* m_editorFrame;
    // Set at start-up when an editor of another process was alive: this
    // process then neither reads nor writes the settings.
    BOOL m_anotherEditorAlive;
    // What the command line is checked against; the real file system
    // unless a test puts another in its place before StartUp.
    CFileProbe* m_fileProbe;

protected:
    DECLARE_MESSAGE_MAP()
    // About, Help, Technical Support, Website and Donate work from either
    // frame.
    afx_msg void OnUpdateServiceCommand(CCmdUI* cmdUI);
    afx_msg void OnAppAbout();
    afx_msg void OnHelpContents();
    afx_msg void OnHelpSupport();
    afx_msg void OnHelpWebsite();
    afx_msg void OnHelpDonate();

private:
    BOOL OpenEditor(const StartupDecision& decision);
    BOOL OpenBrowser(const StartupDecision& decision);
    BOOL ShowMainFrame();

    CWin32FileProbe m_win32Files;
};

// The application object, or null when the process runs another kind
// (a test's own application object).
CViewerApp* GetViewerApp();

// The settings record of the application object; in a process without a
// CViewerApp, one record with the defaults.
CEnvManager& AppSettings();

// Shows the system message of the calling thread's last error in a message
// box without owner, captioned "Error", with the information icon.
void ShowLastErrorBox();
