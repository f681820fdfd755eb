// The hand-off block the editor accepts; then the real program, started as
// separate processes: what a command line opens, a second start on a file
// handing the file to the running editor (no window of its own, the user's
// clipboard untouched, paths longer than MAX_PATH), the settings value
// written at exit but not by a process that started while another editor
// lived, and the frames' toolkit state under "Browser" and "Editor".
#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "app/EnvManager.h"
#include "app/HandOff.h"
#include "tests/app/AppTestSupport.h"

namespace {

const char kProgramKey[] = "Software\\Orvane";
const char kSettingsKey[] = "Software\\Orvane\\App Settings";
const DWORD kWindowTimeoutMs = 30000;

using apptest::ProgramPath;

// The program's process, as the cases below watch it.
struct Program : apptest::ProgramProcess
{
    using ProgramProcess::ProgramProcess;

    // The first visible window whose title starts with "Orvane".
    HWND WaitForFrame(DWORD timeoutMs = kWindowTimeoutMs) const
    {
        const DWORD end = ::GetTickCount() + timeoutMs;
        do {
            for (HWND window : Windows())
                if (Title(window).rfind("Orvane", 0) == 0)
                    return window;
            if (HasEnded())
                return nullptr;
            ::Sleep(50);
        } while ((int)(::GetTickCount() - end) < 0);
        return nullptr;
    }

    // The frame's title once it reads as expected (the frame may show
    // before it has selected its folder), or the last title seen.
    static std::string WaitForTitle(HWND frame, const std::string& expected, DWORD timeoutMs = 30000)
    {
        const DWORD end = ::GetTickCount() + timeoutMs;
        std::string title;
        do {
            title = Title(frame);
            if (::lstrcmpiA(title.c_str(), expected.c_str()) == 0)
                break;
            ::Sleep(20);
        } while ((int)(::GetTickCount() - end) < 0);
        return title;
    }

    // Waits for the end, noting whether a visible window of the process
    // showed meanwhile.
    bool WaitForEnd(bool* showedWindow, DWORD timeoutMs = kWindowTimeoutMs) const
    {
        const DWORD end = ::GetTickCount() + timeoutMs;
        do {
            if (showedWindow != nullptr && !Windows().empty())
                *showedWindow = true;
            if (HasEnded())
                return true;
            ::Sleep(10);
        } while ((int)(::GetTickCount() - end) < 0);
        return false;
    }

    bool Close(HWND frame) const
    {
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        return WaitForEnd(nullptr);
    }

    static std::string Title(HWND window)
    {
        std::vector<char> text(2048, '\0');
        ::GetWindowTextA(window, text.data(), (int)text.size());
        return text.data();
    }
};

// A 1 x 1 white BMP.
bool WriteImage(const std::string& path)
{
    static const BYTE bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                               1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13,
                               0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    std::vector<WCHAR> wide(path.size() + 1);
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), (int)wide.size());
    HANDLE file = ::CreateFileW(wide.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bmp, sizeof(bmp), &written, nullptr) && written == sizeof(bmp);
    ::CloseHandle(file);
    return ok;
}

bool MakeFolder(const std::string& path)
{
    std::vector<WCHAR> wide(path.size() + 1);
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), (int)wide.size());
    return ::CreateDirectoryW(wide.data(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

typedef std::basic_string<WCHAR> WideString;

WideString Wide(const std::string& text)
{
    std::vector<WCHAR> wide(text.size() + 1);
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), (int)wide.size());
    return wide.data();
}

std::string Narrow(const WCHAR* text)
{
    char narrow[MAX_PATH * 2] = "";
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

// Wide calls: the deep folder is longer than the ANSI calls accept. Only
// this test's own folders are removed.
void RemoveTree(const std::string& folder)
{
    if (folder.find("orvane-program-") == std::string::npos)
        return;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(Wide(folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Narrow(data.cFileName);
            if (name.empty() || name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                ::DeleteFileW(Wide(path).c_str());
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(Wide(folder).c_str());
}

std::string TempFolder(const char* name)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    std::string folder = std::string(temp) + name + "-" + std::to_string(::GetCurrentProcessId());
    MakeFolder(folder);
    return folder;
}

bool SetClipboardText(const char* text)
{
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    const size_t size = strlen(text) + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(::GlobalLock(block), text, size);
    ::GlobalUnlock(block);
    const bool ok = ::SetClipboardData(CF_TEXT, block) != nullptr;
    ::CloseClipboard();
    return ok;
}

std::string ClipboardText()
{
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "<clipboard busy>";
    if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(::GlobalLock(block));
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

std::vector<BYTE> ReadSettingsValue()
{
    std::vector<BYTE> bytes;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return bytes;
    DWORD size = 0;
    if (::RegQueryValueExA(key, "Settings", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        bytes.resize(size);
        ::RegQueryValueExA(key, "Settings", nullptr, nullptr, bytes.data(), &size);
        bytes.resize(size);
    }
    ::RegCloseKey(key);
    return bytes;
}

bool WriteSettingsValue(const std::vector<BYTE>& bytes)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = ::RegSetValueExA(key, "Settings", 0, REG_BINARY, bytes.data(), (DWORD)bytes.size()) ==
                    ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

bool KeyExists(const std::string& path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// The editor takes only a block of the hand-off format holding a
// terminated, non-empty path; anything else another process sends is
// refused.
TEST(HandOffBlock, OnlyATerminatedPathOfTheHandOffFormatIsTaken)
{
    ASSERT_NE(HandOffFormat(), 0u);
    const std::string longPath = "Z:\\" + std::string(400, 'x') + ".bmp";
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    char embedded[] = "Z:\\a.bmp\0junk";
    struct Case
    {
        const char* what;
        ULONG_PTR format;
        const void* bytes;
        DWORD size;
        bool taken;
        std::string path;
    };
    const Case cases[] = {
        {"a path", HandOffFormat(), "Z:\\a.bmp", 10, true, "Z:\\a.bmp"},
        {"a path over MAX_PATH", HandOffFormat(), longPath.c_str(), (DWORD)longPath.size() + 1, true, longPath},
        {"text after the terminator", HandOffFormat(), embedded, sizeof(embedded), true, "Z:\\a.bmp"},
        {"another format", HandOffFormat() + 1, "Z:\\a.bmp", 10, false, ""},
        {"no terminator", HandOffFormat(), unterminated, sizeof(unterminated), false, ""},
        {"an empty path", HandOffFormat(), "", 1, false, ""},
        {"no bytes", HandOffFormat(), nullptr, 0, false, ""},
    };
    for (const Case& c : cases) {
        COPYDATASTRUCT block;
        block.dwData = c.format;
        block.cbData = c.size;
        block.lpData = const_cast<void*>(c.bytes);
        CString path;
        EXPECT_EQ(ReadHandOffPath(path, &block) != FALSE, c.taken) << c.what;
        if (c.taken)
            EXPECT_EQ(std::string((LPCSTR)path), c.path) << c.what;
    }
    CString path;
    EXPECT_FALSE(ReadHandOffPath(path, nullptr));
}

class RealProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = TempFolder("orvane-program");
        ASSERT_TRUE(WriteImage(folder + "\\a.bmp"));
        ASSERT_TRUE(WriteImage(folder + "\\b.bmp"));
        MakeFolder(folder + "\\sub");
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

TEST_F(RealProgram, OpensWhatTheCommandLineNames)
{
    struct Case
    {
        std::string arguments;
        std::string title; // empty: the process ends without a window
    };
    const Case cases[] = {
        {"\"" + folder + "\"", "Orvane - " + folder},
        {"\"" + folder + "\\a.bmp\"", "Orvane Editor - " + folder + "\\a.bmp"},
        {"/ed " + folder + "\\b.bmp", "Orvane Editor - " + folder + "\\b.bmp"},
        // Another switch with a file: the browser on the start folder, the
        // last one visited.
        {"/p " + folder + "\\b.bmp", "Orvane - " + folder},
        {"/u", ""},
        {"/u " + folder, ""},
    };
    for (const Case& c : cases) {
        Program program(c.arguments);
        ASSERT_TRUE(program.Started()) << ProgramPath();
        if (c.title.empty()) {
            bool showedWindow = false;
            EXPECT_TRUE(program.WaitForEnd(&showedWindow)) << c.arguments;
            EXPECT_FALSE(showedWindow) << c.arguments;
            continue;
        }
        HWND frame = program.WaitForFrame();
        ASSERT_NE(frame, nullptr) << c.arguments;
        EXPECT_STRCASEEQ(Program::WaitForTitle(frame, c.title).c_str(), c.title.c_str()) << c.arguments;
        EXPECT_TRUE(program.Close(frame)) << c.arguments;
    }
}

TEST_F(RealProgram, ASecondStartOnAFileHandsItToTheRunningEditor)
{
    // A folder path longer than MAX_PATH.
    std::string deep = folder;
    while (deep.size() < 300) {
        deep += "\\" + std::string(50, 'd');
        ASSERT_TRUE(MakeFolder(deep));
    }
    const std::string longFile = deep + "\\long.bmp";
    ASSERT_TRUE(WriteImage(longFile));
    ASSERT_TRUE(SetClipboardText("the user's own text"));

    Program editor("\"" + folder + "\\a.bmp\"");
    HWND frame = editor.WaitForFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Program::Title(frame), "Orvane Editor - " + folder + "\\a.bmp");

    for (const std::string& file : {folder + "\\b.bmp", longFile}) {
        Program second("\"" + file + "\"");
        bool showedWindow = false;
        ASSERT_TRUE(second.WaitForEnd(&showedWindow)) << file;
        EXPECT_FALSE(showedWindow) << file;
        EXPECT_EQ(Program::Title(frame), "Orvane Editor - " + file);
        EXPECT_EQ(ClipboardText(), "the user's own text");
    }
    EXPECT_EQ(editor.Windows().size(), 1u);
    EXPECT_TRUE(editor.Close(frame));
}

TEST_F(RealProgram, SettingsAreStoredAtExitExceptByAStartBesideAnEditor)
{
    // A stored record of the current version comes back unchanged: it was
    // read at start and written at exit.
    CEnvManager record;
    record.m_slideDelay = 77;
    record.m_thumbShadow = 0;
    record.m_startFolder = "Z:\\somewhere";
    const std::vector<BYTE> stored = record.StoreBytes();
    ASSERT_TRUE(WriteSettingsValue(stored));
    {
        Program browser("\"" + folder + "\"");
        HWND frame = browser.WaitForFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(browser.Close(frame));
    }
    EXPECT_EQ(ReadSettingsValue(), stored);
    EXPECT_TRUE(KeyExists(std::string(kProgramKey) + "\\Browser"));

    // A record of another version is replaced by the defaults at exit.
    std::vector<BYTE> older = stored;
    older[0] = 0x6F;
    ASSERT_TRUE(WriteSettingsValue(older));
    {
        Program browser("\"" + folder + "\"");
        HWND frame = browser.WaitForFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(browser.Close(frame));
    }
    CEnvManager defaults;
    EXPECT_EQ(ReadSettingsValue(), defaults.StoreBytes());

    // While an editor lives, a browser started beside it leaves the value.
    Program editor("\"" + folder + "\\a.bmp\"");
    HWND editorFrame = editor.WaitForFrame();
    ASSERT_NE(editorFrame, nullptr);
    const std::vector<BYTE> marker = {1, 2, 3};
    ASSERT_TRUE(WriteSettingsValue(marker));
    {
        Program browser("\"" + folder + "\"");
        HWND frame = browser.WaitForFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(browser.Close(frame));
    }
    EXPECT_EQ(ReadSettingsValue(), marker);

    // The editor writes its own record when it closes.
    ASSERT_TRUE(editor.Close(editorFrame));
    EXPECT_EQ(ReadSettingsValue(), defaults.StoreBytes());
    EXPECT_TRUE(KeyExists(std::string(kProgramKey) + "\\Editor"));
}

} // namespace
