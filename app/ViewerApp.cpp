/*
 * Runs the process from start-up to exit: it reads the settings, turns the command line into a
 * decision, and opens either the browser or the editor frame. An editor request made while another
 * process has an editor is handed over instead, and this process ends. Each open path selects the
 * registry base before creating its frame, then shares the final step that shows the window and
 * perhaps the donation reminder. Whether a foreign editor was alive is recorded once at start-up,
 * and that same answer decides at exit whether settings are written. The free functions at the end
 * give other code access to the application and its settings.
 */
#include "app/ViewerApp.h"

#include <vector>
#include "app/AboutDlg.h"
#include "app/DonateDlg.h"
#include "app/HandOff.h"
#include "app/MainFrame.h"
#include "app/SharedInstanceData.h"
#include "app/ShellIntegration.h"
#include "editor/EditFrameWnd.h"
#include "framework/Ole.h"
#include "res/app_ids.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/UserToolsManager.h"

IMPLEMENT_DYNAMIC(CViewerApp, CWinApp)

BEGIN_MESSAGE_MAP(CViewerApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_HELP_CONTENTS, OnHelpContents)
    ON_COMMAND(ID_HELP_SUPPORT, OnHelpSupport)
    ON_COMMAND(ID_HELP_WEBSITE, OnHelpWebsite)
    ON_COMMAND(ID_HELP_DONATE, OnHelpDonate)
    ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateServiceCommand)
    ON_UPDATE_COMMAND_UI(ID_HELP_CONTENTS, OnUpdateServiceCommand)
    ON_UPDATE_COMMAND_UI(ID_HELP_SUPPORT, OnUpdateServiceCommand)
    ON_UPDATE_COMMAND_UI(ID_HELP_WEBSITE, OnUpdateServiceCommand)
    ON_UPDATE_COMMAND_UI(ID_HELP_DONATE, OnUpdateServiceCommand)
END_MESSAGE_MAP()

namespace {

const char kSettingsSection[] = "App Settings";
const char kSettingsEntry[] = "Settings";

} // namespace

// No application name: the framework takes the title (and the profile key)
// from string 57344.
CViewerApp::CViewerApp()
    : CWinApp(nullptr), CUIWorkspace(TRUE), m_batchTask(nullptr), m_editorFrame(nullptr),
      m_anotherEditorAlive(FALSE), m_fileProbe(&m_win32Files)
{
    frameBarsOnly = TRUE;
}

CViewerApp::~CViewerApp() = default;

BOOL CViewerApp::StartUp()
{
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }
    SetRegistryKey("");

    // IsWindow also rejects a handle left behind by an editor that has since closed. The result is
    // kept, so this process still leaves the settings alone at exit even if the other editor has
    // ended by then.
    m_anotherEditorAlive = ::IsWindow(SharedInstanceData::EditorWindow());
    if (!m_anotherEditorAlive)
        LoadSettings();

    CreateContextMenuManager();
    CreateKeyboardManager();
    CreateShellHelper();

    const StartupDecision decision = DecideStartup(m_lpCmdLine, *m_fileProbe);
    switch (decision.action) {
    case startRemoveAssociations:
        RemoveAllAssociations();
        return FALSE;
    case startEditor:
        // Only an editor request is handed over; a browser request opens its own frame even while
        // another editor is alive.
        if (m_anotherEditorAlive) {
            HandOffPathToEditor(decision.argument, SharedInstanceData::EditorWindow());
            return FALSE;
        }
        return OpenEditor(decision);
    case startBrowser:
        break;
    }
    return OpenBrowser(decision);
}

BOOL CViewerApp::OpenEditor(const StartupDecision& decision)
{
    SelectRegistryBase(1);
    CEditFrameWnd* frame = new CEditFrameWnd;
    m_pMainWnd = frame;
    m_editorFrame = frame;
    int current = 0;
    // current receives the position of the requested file within the list, and the frame gets both
    // before its window is created.
    const std::vector<CString> files = ListImageFiles(decision.folderPart, decision.argument, *m_fileProbe, &current);
    frame->SetFileList(files, current);
    if (!frame->LoadFrame(IDR_EDITFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose creation failed has deleted itself.
        m_editorFrame = nullptr;
        m_pMainWnd = nullptr;
        return FALSE;
    }
    return ShowMainFrame();
}

BOOL CViewerApp::OpenBrowser(const StartupDecision& decision)
{
    SelectRegistryBase(0);
    CMainFrame* frame = new CMainFrame;
    m_pMainWnd = frame;
    // The pointer borrows the string's buffer inside decision, which stays valid for both uses
    // below. Null stands for no folder given.
    LPCSTR folder = decision.browserFolder.IsEmpty() ? nullptr : (LPCSTR)decision.browserFolder;
    // The listing is requested before the window exists, while the selection has to wait until
    // LoadFrame has succeeded.
    frame->ListStartFolderAhead(folder);
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->SelectStartFolder(folder);
    return ShowMainFrame();
}

BOOL CViewerApp::ShowMainFrame()
{
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    // The reminder is modal, so start-up does not return until the user closes it.
    if (CDonateDlg::ShouldShowAtStartUp()) {
        CDonateDlg reminder(m_pMainWnd);
        reminder.DoModal();
    }
    return TRUE;
}

int CViewerApp::ShutDown()
{
    ShutdownUILibrary();
    // With a foreign editor alive at start-up this process never opened an editor frame, so
    // skipping the destruction leaves nothing behind.
    if (!m_anotherEditorAlive) {
        StoreSettings();
        DestroyEditorFrame();
    }
    return CWinApp::ExitInstance();
}

BOOL CViewerApp::LoadSettings()
{
    BYTE* data = nullptr;
    UINT size = 0;
    if (!GetProfileBinary(kSettingsSection, kSettingsEntry, &data, &size))
        return FALSE;
    const BOOL loaded = m_settings.LoadBytes(data, size);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller, whether or not
    // LoadBytes accepted the data.
    delete[] data;
    return loaded;
}

void CViewerApp::StoreSettings()
{
    std::vector<BYTE> bytes = m_settings.StoreBytes();
    WriteProfileBinary(kSettingsSection, kSettingsEntry, bytes.data(), (UINT)bytes.size());
}

void CViewerApp::SelectRegistryBase(int base)
{
    if (base != 0 && base != 1)
        return;
    // The section path follows the registry base, so the tools are saved before the switch and
    // loaded after it. Going from "Browser" to "Editor" in another order would write the browser's
    // tools into the editor's section.
    if (g_userToolsManager != nullptr)
        g_userToolsManager->SaveTools(GetSectionPath());
    SetRegistryBase(base == 0 ? "Browser" : "Editor");
    if (g_userToolsManager != nullptr)
        g_userToolsManager->LoadTools(GetSectionPath());
}

void CViewerApp::PreLoadState()
{
    if (CContextMenuManager* menus = GetContextMenuManager())
        menus->AddMenu("My menu", IDR_MYMENU);
}

void CViewerApp::DestroyEditorFrame()
{
    // The window may already be gone when this runs at exit; clearing the pointer makes a second
    // call do nothing.
    if (m_editorFrame != nullptr && ::IsWindow(m_editorFrame->GetSafeHwnd()))
        m_editorFrame->DestroyWindow();
    m_editorFrame = nullptr;
}

void CViewerApp::OnUpdateServiceCommand(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

void CViewerApp::OnAppAbout()
{
    CAboutBoxDlg about;
    about.DoModal();
}

void CViewerApp::OnHelpContents()
{
    // The message box belongs over the frame that asked (the browser or the
    // editor).
    HWND owner = ::GetActiveWindow();
    // GetActiveWindow sees only the calling thread's windows and can answer null, in which case
    // the main frame becomes the owner.
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->GetSafeHwnd();
    ShowHelpPage(owner);
}

void CViewerApp::OnHelpSupport()
{
    OpenSupportPage();
}

void CViewerApp::OnHelpWebsite()
{
    OpenWebsite();
}

// Shown without a parent, whatever the profile says.
void CViewerApp::OnHelpDonate()
{
    CDonateDlg dialog;
    dialog.DoModal();
}

CViewerApp* GetViewerApp()
{
    // The cast yields null both for no application object and for one of another class, so callers
    // must check.
    return dynamic_cast<CViewerApp*>(AfxGetApp());
}

CEnvManager& AppSettings()
{
    if (CViewerApp* app = GetViewerApp())
        return app->m_settings;
    // Created on first use and shared by later callers, so a change made through the reference
    // lasts until the process ends.
    static CEnvManager defaults;
    return defaults;
}

void ShowLastErrorBox()
{
    // The system allocates the buffer and stores its address here, hence the LocalFree below. If
    // no message is found the pointer stays null and the box appears without text.
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ::GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPSTR)&text, 0, nullptr);
    ::MessageBoxA(nullptr, text != nullptr ? text : "", "Error", MB_OK | MB_ICONINFORMATION);
    if (text != nullptr)
        ::LocalFree(text);
}
