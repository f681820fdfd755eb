#include "app/MainFrame.h"

#include <shlobj.h>
#include "app/SharedInstanceData.h"
#include "app/ViewerApp.h"
#include "framework/App.h"

IMPLEMENT_DYNCREATE(CMainFrame, CUIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CUIFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const char kDirectorySection[] = "Directory";
const char kLastDirectoryEntry[] = "Last Directory";

BOOL IsExistingFolder(LPCSTR path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CString MyPicturesFolder()
{
    char path[MAX_PATH] = "";
    if (!::SHGetSpecialFolderPathA(::GetDesktopWindow(), path, CSIDL_MYPICTURES, FALSE))
        return CString();
    return CString(path);
}

} // namespace

CString ChooseStartFolder(BOOL startInLastFolder, const CString& startFolder, const CString& lastFolder,
                          const CString& pictures, BOOL (*isFolder)(LPCSTR))
{
    if (startInLastFolder)
        return isFolder(lastFolder) ? lastFolder : pictures;
    return isFolder(startFolder) ? startFolder : lastFolder;
}

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CUIFrameWnd::OnCreate(cs) == -1)
        return -1;
    SharedInstanceData::SetBrowserWindow(m_hWnd);
    return 0;
}

void CMainFrame::OnDestroy()
{
    if (!m_folder.IsEmpty())
        AfxGetApp()->WriteProfileString(kDirectorySection, kLastDirectoryEntry, m_folder);
    CUIFrameWnd::OnDestroy();
}

void CMainFrame::SelectStartFolder(LPCSTR folder)
{
    if (folder != nullptr) {
        SelectFolder(folder);
        return;
    }
    const CString pictures = MyPicturesFolder();
    const CString last = AfxGetApp()->GetProfileString(kDirectorySection, kLastDirectoryEntry, pictures);
    const CEnvManager& settings = AppSettings();
    SelectFolder(ChooseStartFolder(settings.m_startInLastFolder, settings.m_startFolder, last, pictures,
                                   IsExistingFolder));
}

void CMainFrame::SelectFolder(LPCSTR folder)
{
    m_folder = folder != nullptr ? folder : "";
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    CString shown = m_folder;
    if (!AppSettings().m_showFullPath) {
        CString trimmed = m_folder;
        while (trimmed.GetLength() > 3 && trimmed[trimmed.GetLength() - 1] == '\\')
            trimmed = trimmed.Left(trimmed.GetLength() - 1);
        const int backslash = trimmed.ReverseFind('\\');
        if (backslash >= 0 && backslash + 1 < trimmed.GetLength())
            shown = trimmed.Mid(backslash + 1);
    }
    CString title = AfxGetAppName();
    if (!shown.IsEmpty())
        title += " - " + shown;
    SetTitle(title);
    if (m_hWnd != nullptr)
        SetWindowText(title);
}
