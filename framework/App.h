// CWinThread and CWinApp: the user-interface thread's message loop (with
// PreTranslateMessage and idle processing), the one application object, its
// registry profile and the Afx* globals.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"

class CRecentFileList;
class CDocTemplate;
class CDocument;
class CPtrList;
struct __POSITION;

// Standard command and string ids.
#define AFX_IDS_APP_TITLE 0xE000       // 57344
#define AFX_IDS_IDLEMESSAGE 0xE001     // "Ready"
#define AFX_IDS_HELPMODEMESSAGE 0xE002
#define AFX_IDS_SCFIRST 0xEF00         // prompts of the system commands SC_SIZE .. (16 apart)
#define ID_APP_ABOUT 0xE140            // 57664
#define ID_APP_EXIT 0xE141             // 57665
#define ID_HELP_INDEX 0xE142
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_VIEW_TOOLBAR 0xE800         // 59392
#define ID_VIEW_STATUS_BAR 0xE801      // 59393
#define ID_VIEW_REBAR 0xE804
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701       // 59137
#define ID_INDICATOR_NUM 0xE702        // 59138
#define ID_INDICATOR_SCRL 0xE703       // 59139
#define ID_INDICATOR_OVR 0xE704
#define ID_SEPARATOR 0

// The prompt string of a system command (SC_CLOSE -> 0xEF06).
#define ID_COMMAND_FROM_SC(sc) (((sc) - 0xF000) / 16 + AFX_IDS_SCFIRST)

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd;       // closing it ends the thread's loop
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    DWORD m_nThreadID;
    MSG m_msgCur;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: idle processing while the queue is empty, then
    // messages until it is empty again; ends with ExitInstance on WM_QUIT.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // lCount counts idle calls since the last message. At 0 it updates the
    // user-interface items of every frame (WM_IDLEUPDATECMDUI); at 1 it frees
    // the temporary handle maps. TRUE asks for another call.
    virtual BOOL OnIdle(LONG lCount);
    // Messages after which idle processing starts again (not mouse moves
    // that did not move, nor the blinking caret's timer).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    // An exception that escaped a message handler: reported, then the
    // message's default result.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);

private:
    POINT m_ptCursorLast = {-1, -1};
    UINT m_nMsgLast = 0;
};

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // lpszAppName: the title; null takes string 57344 of the resources.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;       // the title (application name)
    LPCSTR m_pszRegistryKey;   // set by SetRegistryKey; null: no registry profile
    LPCSTR m_pszProfileName;
    LPCSTR m_pszExeName;
    LPCSTR m_pszHelpFilePath;  // "<module path without extension>.HLP"
    int m_nWaitCursorCount;
    HCURSOR m_hcurWaitCursorRestore;
    // The recently opened files, owned; null while the application keeps
    // no list.
    CRecentFileList* m_pRecentFileList;

    // ---- Document templates ----
    // The list takes the template over (deleted with the application when
    // its m_bAutoDelete is set) and loads its resources.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // Null when the application registered none.
    __POSITION* GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(__POSITION*& rPosition) const;
    // Opens the file in the first template's kind; null on failure.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    // SaveModified of every template's documents; FALSE when one was
    // cancelled.
    virtual BOOL SaveAllModified();
    // Closes every document of every template without asking.
    void CloseAllDocuments(BOOL bEndSession);
    // ID_FILE_NEW: a new untitled document of the first template.
    afx_msg void OnFileNew();

    // ---- Profile ----
    // Moves the profile into the registry. The application's key is
    // HKCU\Software\<key>\<title>; an empty key leaves out that level, so
    // sections live at HKCU\Software\<title>\<section>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // Open keys that the caller closes, created when missing; null on failure.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR lpszSection);
    // REG_DWORD values.
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // REG_SZ values. A null entry deletes the section, a null value the entry.
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    // REG_BINARY values. *ppData is allocated with new[] and freed by the caller.
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // ---- Overridables ----
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // nCode 1 starts (or restores) the wait cursor, -1 ends one level, 0
    // shows it again after something changed the cursor.
    virtual void DoWaitCursor(int nCode);

    // ---- Helpers ----
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

    // ID_APP_EXIT: closes the main window.
    afx_msg void OnAppExit();

protected:
    DECLARE_MESSAGE_MAP()

public:
    // Loads the title (string 57344) and the module names when still unset.
    void SetCurrentHandles();

private:
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strExeName;
    CString m_strProfileName;
    CString m_strHelpFilePath;
    CPtrList* m_pDocTemplateList = nullptr;
    void DeleteDocTemplates();
    BOOL GetIniPath(CString& rPath) const;
};

// The one application object (constructed as a global), the main window of
// the current thread's loop, and the module handles.
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
LPCSTR AfxGetAppName();
// ::MessageBoxA with its text fitted to the screen (FittedMessageText): a
// path in it, however long, leaves the box and its buttons on the screen.
// Every message box of the program is shown through it.
int AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
// A message box over the main window captioned with the application title.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Loads string nID into the buffer; 0 when it does not exist.
int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf);
void AfxPostQuitMessage(int nExitCode);
// What the program's WinMain does: InitInstance, Run, ExitInstance of the
// application object. Tests call it with their own object.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Startup without the message loop, for programs that run their own (tests).
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// The hourglass for the object's lifetime. Without an application object
// (code run before or after it) the cursor is set and put back directly.
class CWaitCursor
{
public:
    CWaitCursor() : m_app(AfxGetApp())
    {
        if (m_app != nullptr)
            m_app->DoWaitCursor(1);
        else
            m_previous = ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    }
    ~CWaitCursor()
    {
        if (m_app != nullptr)
            m_app->DoWaitCursor(-1);
        else
            ::SetCursor(m_previous);
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore()
    {
        if (m_app != nullptr)
            m_app->DoWaitCursor(0);
        else
            ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    }

private:
    CWinApp* m_app;
    HCURSOR m_previous = nullptr;
};
