// Helpers shared by the toolkit's tests: a per-process application title
// (so that parallel runs never share registry keys) and raw registry reads
// that bypass the code under test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <map>
#include <stdio.h>
#include <string>
#include <utility>
#include <vector>

#include "framework/App.h"
#include "framework/Wnd.h"

namespace uitest {

// The bound on every wait for a state the test means (a window shown, a
// command run, a thread ended): reached only when the test hangs, never
// by a machine that is merely slow.
constexpr DWORD kHangMs = 30000;

typedef std::vector<BYTE> Bytes;

inline std::string UniqueTitle(const char* prefix)
{
    char title[80];
    snprintf(title, sizeof(title), "%s-%lu", prefix, (unsigned long)::GetCurrentProcessId());
    return title;
}

struct RawValue
{
    bool found = false;
    DWORD type = 0;
    Bytes bytes;
};

inline RawValue ReadRaw(const std::string& keyPath, const char* name)
{
    RawValue value;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (::RegQueryValueExA(hKey, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        if (::RegQueryValueExA(hKey, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS) {
            value.bytes.resize(size);
            value.found = true;
        }
    }
    ::RegCloseKey(hKey);
    return value;
}

inline bool WriteRaw(const std::string& keyPath, const char* name, DWORD type, const Bytes& bytes)
{
    HKEY hKey = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                          nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = ::RegSetValueExA(hKey, name, 0, type, bytes.empty() ? nullptr : bytes.data(), (DWORD)bytes.size());
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

inline bool KeyExists(const std::string& keyPath)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

inline DWORD CountValues(const std::string& keyPath)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD values = 0;
    ::RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr);
    ::RegCloseKey(hKey);
    return values;
}

inline void DeleteTree(const std::string& keyPath)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str());
}

// Every value below a key, recursively: "subkey\name" -> type and bytes.
inline void Snapshot(HKEY parent, const std::string& path, const std::string& prefix,
                     std::map<std::string, RawValue>& out)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char name[512];
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof(name);
        if (::RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out[prefix + name] = ReadRaw(path, name);
    }
    for (DWORD i = 0;; i++) {
        DWORD length = sizeof(name);
        if (::RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Snapshot(parent, path + "\\" + name, prefix + name + "\\", out);
    }
    ::RegCloseKey(key);
}

inline std::string Hex(const Bytes& b)
{
    std::string s;
    char sz[4];
    for (size_t i = 0; i < b.size() && i < 64; i++) {
        snprintf(sz, sizeof(sz), "%02X ", b[i]);
        s += sz;
    }
    if (b.size() > 64)
        s += "...";
    return s;
}

// An application object with its own title and the program's empty
// registry key, removing its registry tree before and after each test.
class RegistryFixture : public ::testing::Test
{
protected:
    explicit RegistryFixture(const char* prefix) : m_title(UniqueTitle(prefix)), m_app(m_title.c_str()) {}

    void SetUp() override
    {
        m_app.SetRegistryKey("");
        DeleteTree(Base());
    }
    void TearDown() override { DeleteTree(Base()); }

    // "Software\<title>" as the raw helpers address it.
    std::string Base() const { return "Software\\" + m_title; }

    std::string m_title;
    CWinApp m_app;
};

// A rectangle of a window's client area (of the screen for a null window)
// read back as 32-bit pixels, top row first.
inline std::vector<DWORD> ReadPixels(HWND window, int x, int y, int width, int height)
{
    std::vector<DWORD> pixels((size_t)(std::max)(0, width) * (size_t)(std::max)(0, height), 0);
    if (pixels.empty())
        return pixels;
    HDC dc = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    ::GdiFlush();
    memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    ::ReleaseDC(window, dc);
    return pixels;
}

// A strip of 16 x 15 images, each one solid colour, in the order given;
// the caller deletes it.
inline HBITMAP MakeSolidImageStrip(const std::vector<COLORREF>& colours)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16 * (int)colours.size(), 15);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (size_t i = 0; i < colours.size(); i++) {
        HBRUSH brush = ::CreateSolidBrush(colours[i]);
        RECT r = {(LONG)i * 16, 0, (LONG)i * 16 + 16, 15};
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

// A colour's brightest channel: 255 for white, as dark as the colour is
// for a grey.
inline int Brightest(COLORREF c)
{
    return (std::max)({GetRValue(c), GetGValue(c), GetBValue(c)});
}

// Letters are drawn smoothed, so few of their pixels have exactly the text's
// colour: a pixel is ink when no channel of it is as far from the ink as
// half the widest channel gap between the ink and the paper it is drawn on.
inline bool IsInk(COLORREF c, COLORREF ink, COLORREF paper)
{
    auto apart = [](COLORREF a, COLORREF b) {
        return (std::max)({abs((int)GetRValue(a) - (int)GetRValue(b)), abs((int)GetGValue(a) - (int)GetGValue(b)),
                           abs((int)GetBValue(a) - (int)GetBValue(b))});
    };
    return 2 * apart(c, ink) < apart(ink, paper);
}

// A window's client area as the screen shows it, read back pixel by pixel.
struct ClientShot
{
    explicit ClientShot(const CWnd& wnd)
    {
        CRect client;
        wnd.GetClientRect(&client);
        width = client.Width();
        height = client.Height();
        pixels = ReadPixels(wnd.GetSafeHwnd(), 0, 0, width, height);
    }
    COLORREF At(int x, int y) const
    {
        const DWORD p = pixels[(size_t)y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels of that colour in the rectangle (the whole client area).
    int Count(const CRect& r, COLORREF color) const
    {
        int n = 0;
        for (int y = (std::max)(0, (int)r.top); y < (std::min)(height, (int)r.bottom); y++)
            for (int x = (std::max)(0, (int)r.left); x < (std::min)(width, (int)r.right); x++)
                n += At(x, y) == color;
        return n;
    }
    int Count(COLORREF color) const { return Count(CRect(0, 0, width, height), color); }
    // The darkest pixel's brightest channel (255 where the rectangle is
    // white): smoothed letters of a dark colour come darker than those of a
    // lighter one even where few of their pixels have exactly their colour.
    int Darkest(const CRect& r) const
    {
        int darkest = 255;
        for (int y = (std::max)(0, (int)r.top); y < (std::min)(height, (int)r.bottom); y++)
            for (int x = (std::max)(0, (int)r.left); x < (std::min)(width, (int)r.right); x++)
                darkest = (std::min)(darkest, Brightest(At(x, y)));
        return darkest;
    }
    // Rows of the rectangle holding a pixel of that colour.
    int InkHeight(const CRect& r, COLORREF ink) const
    {
        int top = -1, bottom = -1;
        for (int y = (std::max)(0, (int)r.top); y < (std::min)(height, (int)r.bottom); y++)
            for (int x = (std::max)(0, (int)r.left); x < (std::min)(width, (int)r.right); x++)
                if (At(x, y) == ink) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    }
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
};

// Writes the window's screen area as a 24-bit BMP.
inline bool SaveScreenArea(HWND hWnd, const std::string& path)
{
    RECT r;
    ::GetWindowRect(hWnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, dib);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const DWORD stride = (DWORD)((w * 3 + 3) & ~3);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + stride * (DWORD)h;
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
        ok = fwrite(&fh, sizeof(fh), 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f) == 1 &&
             fwrite(bits, stride * (DWORD)h, 1, f) == 1;
        fclose(f);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// A visible top-most popup at (x, y) on a white background, of a class
// registered with proc: the parent that slider and control tests click
// into. Null when the window cannot be made.
inline HWND CreateTopmostParent(const char* className, WNDPROC proc, int x, int y, int width, int height)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = className;
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(WS_EX_TOPMOST, className, "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                             nullptr, wc.hInstance, nullptr);
}

// A visible message box of the process (this one unless named) other than
// `except`, with its text (null when there is none).
inline HWND FindMessageBox(std::string* text, HWND except = nullptr, DWORD pid = ::GetCurrentProcessId())
{
    struct Search
    {
        HWND except;
        DWORD pid;
        HWND box;
        static BOOL CALLBACK Match(HWND window, LPARAM param)
        {
            Search* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(window, &pid);
            char cls[16] = "";
            ::GetClassNameA(window, cls, sizeof cls);
            // The box's text is its static 0xFFFF; a property sheet holds
            // dialogs of its own.
            if (window != s->except && pid == s->pid && strcmp(cls, "#32770") == 0 &&
                ::IsWindowVisible(window) && ::GetDlgItem(window, 0xFFFF) != nullptr &&
                ::FindWindowExA(window, nullptr, "#32770", nullptr) == nullptr) {
                s->box = window;
                return FALSE;
            }
            return TRUE;
        }
    } search{except, pid, nullptr};
    ::EnumWindows(Search::Match, (LPARAM)&search);
    if (search.box != nullptr && text != nullptr) {
        char buffer[1024] = "";
        ::GetDlgItemTextA(search.box, 0xFFFF, buffer, sizeof buffer);
        *text = buffer;
    }
    return search.box;
}

// A visible folder picker (the shell's Browse for Folder: a dialog with a
// tree) of the thread; null when none shows.
inline HWND FindFolderPicker(DWORD thread)
{
    struct Search
    {
        HWND picker;
        static BOOL CALLBACK Match(HWND window, LPARAM param)
        {
            char cls[16] = "";
            ::GetClassNameA(window, cls, sizeof cls);
            if (::IsWindowVisible(window) && strcmp(cls, "#32770") == 0 &&
                ::FindWindowExA(window, nullptr, "SysTreeView32", nullptr) != nullptr) {
                reinterpret_cast<Search*>(param)->picker = window;
                return FALSE;
            }
            return TRUE;
        }
    } search{nullptr};
    ::EnumThreadWindows(thread, Search::Match, (LPARAM)&search);
    return search.picker;
}

// A tree view item's text, in the program's code page.
inline std::string TreeItemText(HWND tree, HTREEITEM item)
{
    char text[MAX_PATH] = "";
    TVITEMA tvi = {};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = sizeof text;
    if (item != nullptr)
        ::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&tvi);
    return text;
}

// The name of the folder a picker's tree has selected; "" for none.
inline std::string PickedFolderName(HWND picker)
{
    HWND tree = ::FindWindowExA(picker, nullptr, "SysTreeView32", nullptr);
    return tree != nullptr ? TreeItemText(tree, (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0))
                           : std::string();
}

// While it lives, a message box of this process is cancelled as soon as it
// shows, and the test fails with its text when the guard goes: input that
// went astray and brought up a box the test did not expect must not leave
// the test waiting in the box's modal loop.
class UnexpectedBoxGuard
{
public:
    UnexpectedBoxGuard()
        : m_stop(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          m_watcher(::CreateThread(nullptr, 0, Watch, this, 0, nullptr))
    {
    }
    ~UnexpectedBoxGuard()
    {
        ::SetEvent(m_stop);
        ::WaitForSingleObject(m_watcher, INFINITE);
        ::CloseHandle(m_watcher);
        ::CloseHandle(m_stop);
        for (const std::string& text : m_texts)
            ADD_FAILURE() << "a message box came up: \"" << text << "\"";
    }
    UnexpectedBoxGuard(const UnexpectedBoxGuard&) = delete;
    UnexpectedBoxGuard& operator=(const UnexpectedBoxGuard&) = delete;

private:
    static DWORD WINAPI Watch(LPVOID param)
    {
        UnexpectedBoxGuard* self = static_cast<UnexpectedBoxGuard*>(param);
        std::vector<HWND> seen;
        while (::WaitForSingleObject(self->m_stop, 50) == WAIT_TIMEOUT) {
            std::string text;
            const HWND box = FindMessageBox(&text);
            if (box == nullptr)
                continue;
            if (std::find(seen.begin(), seen.end(), box) == seen.end()) {
                seen.push_back(box);
                self->m_texts.push_back(text);
            }
            ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }

    HANDLE m_stop;
    HANDLE m_watcher;
    std::vector<std::string> m_texts;  // the watcher's until it has ended
};

// Runs this test program again, limited to the tests `filter` names
// (--gtest_filter), with the environment it has now plus `variables`, set
// for the child only: a child process reads the prefix's locale and settings
// afresh. Its exit code, or -1 when it did not start or did not end within
// two minutes.
inline int RunThisProgramAgain(const std::string& filter,
                               const std::vector<std::pair<std::string, std::string>>& variables = {})
{
    char module[MAX_PATH] = "";
    if (::GetModuleFileNameA(nullptr, module, sizeof module) == 0)
        return -1;
    // A Winelib program's module is the launcher script beside the code; the
    // code itself starts as a program of its own.
    std::string program = module;
    if (::GetFileAttributesA((program + ".so").c_str()) != INVALID_FILE_ATTRIBUTES)
        program += ".so";
    const std::string command = "\"" + program + "\" --gtest_filter=" + filter;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    for (const auto& v : variables)
        ::SetEnvironmentVariableA(v.first.c_str(), v.second.c_str());
    const BOOL started = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    for (const auto& v : variables)
        ::SetEnvironmentVariableA(v.first.c_str(), nullptr);
    if (!started)
        return -1;
    DWORD code = (DWORD)-1;
    if (::WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(pi.hProcess, &code);
    else
        ::TerminateProcess(pi.hProcess, 99);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return (int)code;
}

} // namespace uitest
