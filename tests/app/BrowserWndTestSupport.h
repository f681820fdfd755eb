// The folder browser window in a plain top-level window over a temporary
// folder made for each test, for the browser window's and the file
// operations' tests.
#pragma once

#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/BrowserWnd.h"
#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "tests/app/AppTestSupport.h"

namespace browsertest {

using namespace uitest;
using namespace apptest;

// A solid picture saved as a BMP.
inline bool MakeSolid(const std::string& path, int32_t width, int32_t height, COLORREF color)
{
    CAppImage image;
    if (!image.AllocateDib((uint32_t)width, height, 24, IMAGE_TYPE_BMP))
        return false;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = GetBValue(color);
            row[3 * x + 1] = GetGValue(color);
            row[3 * x + 2] = GetRValue(color);
        }
    }
    return image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP);
}

inline bool WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    ::WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    ::CloseHandle(file);
    return written == text.size();
}

// The text a file holds (its first 255 bytes), "<none>" when there is no
// such file.
inline std::string FileText(const std::string& path)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<none>";
    char text[256] = "";
    DWORD read = 0;
    ::ReadFile(file, text, sizeof text - 1, &read, nullptr);
    ::CloseHandle(file);
    return std::string(text, read);
}

// A dialog box (a message box, a question) that this process shows.
inline bool IsShownDialogOfThisProcess(HWND window)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    char cls[32] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    return pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) && strcmp(cls, "#32770") == 0;
}

inline std::string ShotPath(const char* name)
{
    const char* dir = getenv("ORVANE_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

inline bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The Unix path of a folder under Wine's drive for the Unix root.
inline std::string UnixPath(const std::string& windowsPath)
{
    char full[MAX_PATH] = "";
    ::GetFullPathNameA(windowsPath.c_str(), sizeof(full), full, nullptr);
    typedef char*(CDECL * ToUnix)(LPCWSTR);
    WCHAR wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, full, -1, wide, MAX_PATH);
    ToUnix toUnix =
        reinterpret_cast<ToUnix>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (!toUnix)
        return full;
    char* unixName = toUnix(wide);
    std::string result = unixName ? unixName : full;
    ::HeapFree(::GetProcessHeap(), 0, unixName);
    return result;
}

// Gives the shell a recycle bin of the test process's own: $XDG_DATA_HOME/
// Trash under a temporary folder, removed when the process ends. The shell
// looks the recycle bin up once per process, so one folder serves every
// test of it. Returns the folder's Windows path.
inline std::string OwnRecycleBin()
{
    static struct Home
    {
        Home()
        {
            char temp[MAX_PATH] = "";
            ::GetTempPathA(sizeof temp, temp);
            path = std::string(temp) + "orvane-trash-" + std::to_string(::GetCurrentProcessId());
            ::CreateDirectoryA(path.c_str(), nullptr);
        }
        ~Home() { RemoveTree(path); }
        std::string path;
    } home;
    const std::string unixRoot = UnixPath(home.path);
    setenv("XDG_DATA_HOME", unixRoot.c_str(), 1);
    ::SetEnvironmentVariableA("XDG_DATA_HOME", unixRoot.c_str());
    return home.path;
}

// Records what the browser window asks of its frame.
class CRecordingHost : public CBrowserHost
{
public:
    BOOL ShowPreview(LPCSTR path) override
    {
        previews.push_back(path ? path : "<none>");
        return TRUE;
    }
    void SetStatusText(int pane, LPCSTR text) override
    {
        if (pane >= 2 && pane <= 4)
            status[pane] = text ? text : "";
    }
    void CollapseBrowseSelection() override { ++collapses; }
    std::vector<std::string> previews;
    std::string status[5];
    int collapses = 0;
};

// The frame's part: every command goes to the browser window first.
class CCommandHost : public CWnd
{
public:
    CWnd* client = nullptr;
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0 && client && ::IsWindow(client->GetSafeHwnd())) {
            commands.push_back(LOWORD(wParam));
            return client->SendMessage(WM_COMMAND, wParam, lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class BrowserWndFixture : public RegistryFixture
{
protected:
    explicit BrowserWndFixture(const char* prefix) : RegistryFixture(prefix) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        g_thumbWidth = 120;
        g_thumbHeight = 90;
        root = MakeTempFolder("browserwnd");

        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Browser", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20,
                                  20, 800, 600, nullptr, nullptr));
        m_app.m_pMainWnd = &host;
        CRect client;
        host.GetClientRect(&client);
        ASSERT_TRUE(browser.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, &host, 59648));
        host.client = &browser;
        ::SetForegroundWindow(host.GetSafeHwnd());
        browser.GetList().SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        CBrowserWnd::SetHost(nullptr);
        m_app.m_pMainWnd = nullptr;
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        Pump(50);
        AppSettings().CopyValuesFrom(CEnvManager());
        RemoveTree(root);
        RegistryFixture::TearDown();
    }

    std::string Folder(const char* relative)
    {
        const std::string path = root + "\\" + relative;
        ::CreateDirectoryA(path.c_str(), nullptr);
        return path;
    }
    // Shows a folder and waits until its thumbnails are made.
    bool ShowAndWait(const std::string& folder)
    {
        CBrowserListCtrl& list = browser.GetList();
        list.ShowFolder(folder.c_str());
        return PumpUntil([&] { return list.IsLoaderFinished() && !list.IsLoaderRunning(); }, 30000);
    }
    int RowOf(const std::string& path) { return browser.GetList().FindItemByPath(path.c_str()); }
    void SelectOnly(const std::vector<int>& rows)
    {
        CBrowserListCtrl& list = browser.GetList();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        Pump(30);
    }
    CPoint RowCentreOnScreen(int row)
    {
        CRect rect;
        ListView_GetItemRect(browser.GetList().m_hWnd, row, &rect, LVIR_ICON);
        CPoint p = rect.CenterPoint();
        browser.GetList().ClientToScreen(&p);
        return p;
    }

    std::string root;
    CCommandHost host;
    CBrowserWnd browser;
};

} // namespace browsertest
