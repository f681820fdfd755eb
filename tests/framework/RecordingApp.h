// An application object for dialog tests: it answers every message box
// itself and keeps the prompts, so that a test can check what the user
// would have been told without a box blocking the run.
#pragma once

#include <string>
#include <vector>

#include "framework/App.h"

class CRecordingApp : public CWinApp
{
public:
    explicit CRecordingApp(LPCSTR lpszTitle) : CWinApp(lpszTitle) {}
    std::vector<std::string> m_prompts;
    int DoMessageBox(LPCSTR lpszPrompt, UINT, UINT) override
    {
        m_prompts.push_back(lpszPrompt);
        OnPrompt();
        return IDOK;
    }
    // After a prompt is recorded: a test may answer it by acting.
    virtual void OnPrompt() {}
};

// A visible main window for dialogs to belong to.
class CMainWindowFixture
{
public:
    CWnd m_wndMain;
    bool Create(CWinApp& app)
    {
        if (!AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW))
            return false;
        if (!m_wndMain.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr))
            return false;
        app.m_pMainWnd = &m_wndMain;
        return true;
    }
    void Destroy(CWinApp& app)
    {
        app.m_pMainWnd = nullptr;
        m_wndMain.DestroyWindow();
        AfxDeleteTempMaps();
    }
};
