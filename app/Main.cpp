// The application object. The framework's entry point runs it: InitInstance
// opens the main frame from the IDR_MAINFRAME resources (menu, accelerators,
// icon, title), then the framework's message loop runs until the frame
// closes.
#include "framework/App.h"
#include "framework/Frame.h"
#include "res/resource.h"

class COrvaneApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        // A frame deletes itself when its window is destroyed.
        CFrameWnd* pFrame = new CFrameWnd;
        m_pMainWnd = pFrame;
        if (!pFrame->LoadFrame(IDR_MAINFRAME))
        {
            m_pMainWnd = nullptr;
            return FALSE;
        }
        pFrame->ShowWindow(m_nCmdShow);
        pFrame->UpdateWindow();
        return TRUE;
    }
};

static COrvaneApp theApp;
