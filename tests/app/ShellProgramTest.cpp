// The associations as the shell of another process sees them, in the test
// prefix's real registry: the open command the shell finds for .jpg, the
// row's icon read from the program's resource stub, the program's own "/u"
// giving .jpg and its FileExts key back as they were, and the shell starting
// the program through the registered commands: a .jpg opened plainly and
// with "OrvaneOpen" shows in the editor, "OrvaneBrowse" on a folder opens
// the browser there. The shell runs the resource stub, which needs the
// program's folder on WINEDLLPATH (tests/app/CMakeLists.txt sets it).
// Last, as a user does it: JPEG ticked on the program's File Association
// page makes the shell open .jpg files in the editor with the row's icon,
// and "/u" gives .jpg back.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <stdlib.h>
#include <functional>
#include <map>
#include <string>
#include "app/ShellIntegration.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "res/options_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

typedef std::map<std::string, std::string> Values;

// Every value of a key as text ("<no key>" alone when it is missing).
Values ReadKey(HKEY root, const char* path)
{
    Values values;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        values["<no key>"] = "";
        return values;
    }
    for (DWORD i = 0;; i++) {
        char name[256];
        DWORD nameSize = sizeof(name);
        BYTE data[1024];
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        if (::RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        values[name] = std::to_string(type) + ":" + std::string((const char*)data, dataSize);
    }
    ::RegCloseKey(key);
    return values;
}

// The resource stub beside the program's .so.
std::string StubPath()
{
    std::string path = apptest::ProgramPath();
    return path.substr(0, path.size() - 3);  // without ".so"
}

const int kJpegRow = 5;

// An icon drawn at its size over a background, as 32-bit pixels.
std::vector<DWORD> IconPixels(HICON icon, int size, COLORREF background)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, dib);
    HBRUSH brush = ::CreateSolidBrush(background);
    const RECT all = {0, 0, size, size};
    ::FillRect(memory, &all, brush);
    ::DeleteObject(brush);
    ::DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    ::GdiFlush();
    std::vector<DWORD> pixels((const DWORD*)bits, (const DWORD*)bits + size * size);
    ::SelectObject(memory, old);
    ::DeleteObject(dib);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Distinct pixels of an icon over white: a blank or single-colour icon
// would match any other.
size_t DistinctColours(const std::vector<DWORD>& pixels)
{
    std::map<DWORD, int> seen;
    for (DWORD p : pixels)
        seen[p & 0xFFFFFF]++;
    return seen.size();
}

TEST(ShellFromAnotherProcess, JpegRegisteredThenRemovedByTheProgram)
{
    const char kFileExts[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.jpg";
    const Values extBefore = ReadKey(HKEY_CLASSES_ROOT, ".jpg");
    const Values extsBefore = ReadKey(HKEY_CURRENT_USER, kFileExts);
    ASSERT_EQ("1:jpegfile", extBefore.at("").substr(0, 10)) << "a fresh prefix names jpegfile";

    SetShellProgramPath(StubPath().c_str());
    ComputeShellIconIndexes(nullptr);
    const int jpeg = kJpegRow;
    ApplyAssociationRow(jpeg, TRUE);
    SetShellProgramPath(nullptr);
    ASSERT_TRUE(IsRowAssociated(jpeg));

    char command[1024] = "";
    DWORD size = sizeof(command);
    ASSERT_EQ(S_OK, ::AssocQueryStringA(0, ASSOCSTR_COMMAND, ".jpg", "open", command, &size));
    EXPECT_EQ("\"" + StubPath() + "\" \"%1\"", std::string(command));
    size = sizeof(command);
    ASSERT_EQ(S_OK, ::AssocQueryStringA(0, ASSOCSTR_COMMAND, ".jpg", "OrvaneOpen", command, &size));
    EXPECT_EQ("\"" + StubPath() + "\" /ed \"%1\"", std::string(command));

    // The DefaultIcon value names the stub and the row's icon position.
    CString icon;
    ASSERT_EQ(ERROR_SUCCESS, ReadRegistryDefault(HKEY_CLASSES_ROOT, "Orvane 2.0.jpg\\DefaultIcon", icon));
    const std::string iconValue = (LPCSTR)icon;
    const size_t comma = iconValue.rfind(',');
    ASSERT_NE(std::string::npos, comma);
    HICON largeIcon = nullptr;
    HICON smallIcon = nullptr;
    // One large and one small icon.
    EXPECT_EQ(2u, ::ExtractIconExA(iconValue.substr(0, comma).c_str(), atoi(iconValue.c_str() + comma + 1), &largeIcon,
                                   &smallIcon, 1));
    EXPECT_NE(nullptr, largeIcon);
    // The shell's icon is the row's own, pixel for pixel, over light and
    // dark alike (so its mask is the row's too).
    HICON rowIcon = (HICON)::LoadImageA(::GetModuleHandleA(nullptr),
                                        MAKEINTRESOURCEA(AssociationTable()[kJpegRow].iconId), IMAGE_ICON, 32, 32, 0);
    ASSERT_NE(nullptr, rowIcon);
    if (largeIcon != nullptr) {
        for (COLORREF background : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
            const std::vector<DWORD> shell = IconPixels(largeIcon, 32, background);
            EXPECT_TRUE(shell == IconPixels(rowIcon, 32, background)) << "background " << std::hex << background;
            EXPECT_GT(DistinctColours(shell), 2u);
        }
        // Another row's icon differs: the position chose the row.
        HICON other = (HICON)::LoadImageA(::GetModuleHandleA(nullptr),
                                          MAKEINTRESOURCEA(AssociationTable()[kJpegRow + 1].iconId), IMAGE_ICON, 32,
                                          32, 0);
        EXPECT_FALSE(IconPixels(largeIcon, 32, RGB(255, 255, 255)) == IconPixels(other, 32, RGB(255, 255, 255)));
        ::DestroyIcon(other);
    }
    ::DestroyIcon(rowIcon);
    if (largeIcon != nullptr)
        ::DestroyIcon(largeIcon);
    if (smallIcon != nullptr)
        ::DestroyIcon(smallIcon);

    {
        apptest::ProgramProcess program("/u");
        ASSERT_TRUE(program.Started());
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(program.Handle(), 30000));
    }
    EXPECT_TRUE(extBefore == ReadKey(HKEY_CLASSES_ROOT, ".jpg")) << "HKCR\\.jpg as before";
    EXPECT_TRUE(extsBefore == ReadKey(HKEY_CURRENT_USER, kFileExts)) << "its FileExts key as before";
    size = sizeof(command);
    command[0] = '\0';
    ::AssocQueryStringA(0, ASSOCSTR_COMMAND, ".jpg", "open", command, &size);
    EXPECT_EQ(std::string::npos, std::string(command).find("Orvane")) << command;
}

// A program the shell started for the test. It goes with the object: its
// windows are asked to close, and it is ended by force if it stays.
class ShellStarted
{
public:
    // With a class, its verbs are used whatever the target is.
    ShellStarted(const char* verb, const std::string& target, const char* shellClass = nullptr)
    {
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | (shellClass != nullptr ? SEE_MASK_CLASSNAME : 0);
        info.lpClass = shellClass;
        info.lpVerb = verb;
        info.lpFile = target.c_str();
        info.nShow = SW_SHOWNORMAL;
        m_executed = ::ShellExecuteExA(&info) != FALSE;
        m_result = (INT_PTR)info.hInstApp;
        m_process = info.hProcess;
    }
    ~ShellStarted()
    {
        if (m_process == nullptr)
            return;
        for (HWND window : Windows())
            ::PostMessageA(window, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(m_process, 10000) != WAIT_OBJECT_0) {
            ::TerminateProcess(m_process, 99);
            ::WaitForSingleObject(m_process, 5000);
        }
        ::CloseHandle(m_process);
    }
    ShellStarted(const ShellStarted&) = delete;
    ShellStarted& operator=(const ShellStarted&) = delete;

    bool Executed() const { return m_executed && m_process != nullptr; }
    INT_PTR Result() const { return m_result; }
    bool Ended() const { return ::WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }

    std::vector<HWND> Windows() const { return apptest::VisibleWindowsOf(::GetProcessId(m_process)); }

    // The process's visible top-level window whose caption the test accepts,
    // once it shows (null when the time ran out or the process ended).
    HWND WaitForWindow(const std::function<bool(const std::string&)>& accept, DWORD timeoutMs = 30000) const
    {
        const DWORD start = ::GetTickCount();
        do {
            for (HWND window : Windows()) {
                char caption[1024] = "";
                ::GetWindowTextA(window, caption, sizeof(caption));
                if (accept(caption))
                    return window;
            }
            ::Sleep(50);
        } while (!Ended() && ::GetTickCount() - start < timeoutMs);
        return nullptr;
    }

private:
    bool m_executed = false;
    INT_PTR m_result = 0;
    HANDLE m_process = nullptr;
};

bool SameText(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Pixels of the window's client area within a small distance of the colour.
int CountNear(HWND window, COLORREF colour)
{
    RECT client;
    ::GetClientRect(window, &client);
    const std::vector<DWORD> pixels = uitest::ReadPixels(window, 0, 0, client.right, client.bottom);
    int count = 0;
    for (DWORD p : pixels) {
        const int r = (int)((p >> 16) & 0xFF), g = (int)((p >> 8) & 0xFF), b = (int)(p & 0xFF);
        count += abs(r - GetRValue(colour)) <= 6 && abs(g - GetGValue(colour)) <= 6 && abs(b - GetBValue(colour)) <= 6;
    }
    return count;
}

class ShellLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        apptest::QuietDonationReminder();
        folder = apptest::MakeTempFolder("shell started");
        picture = folder + "\\seen by the shell.jpg";
        CAppImage image;
        ASSERT_TRUE(image.AllocateDib(kWidth, kHeight, 24, IMAGE_TYPE_JPG));
        for (int32_t row = 0; row < kHeight; ++row) {
            uint8_t* p = image.RowPointer(row);
            for (int32_t x = 0; x < kWidth; ++x, p += 3) {
                p[0] = GetBValue(kColour);
                p[1] = GetGValue(kColour);
                p[2] = GetRValue(kColour);
            }
        }
        ASSERT_TRUE(image.SaveToFile(picture.c_str(), IMAGE_TYPE_JPG));

        SetShellProgramPath(StubPath().c_str());
        ComputeShellIconIndexes(nullptr);
        ApplyAssociationRow(kJpegRow, TRUE);
        RegisterFolderVerb(TRUE, TRUE);
        RegisterFolderVerb(FALSE, TRUE);
        SetShellProgramPath(nullptr);
    }
    void TearDown() override
    {
        ApplyAssociationRow(kJpegRow, FALSE);
        RegisterFolderVerb(TRUE, FALSE);
        RegisterFolderVerb(FALSE, FALSE);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        apptest::RemoveTree(folder);
    }

    static const int32_t kWidth = 240;
    static const int32_t kHeight = 180;
    static constexpr COLORREF kColour = RGB(40, 170, 90);
    std::string folder;
    std::string picture;
};

} // namespace

TEST_F(ShellLaunchTest, JpegOpenedByTheShellShowsInTheEditor)
{
    // Double-clicking a .jpg runs the class's default verb; "Edit With
    // Orvane" runs "OrvaneOpen".
    for (const char* verb : {(const char*)nullptr, "OrvaneOpen"}) {
        SCOPED_TRACE(verb != nullptr ? verb : "default verb");
        ShellStarted started(verb, picture);
        ASSERT_TRUE(started.Executed()) << "ShellExecuteEx answered " << started.Result();
        HWND editor = started.WaitForWindow(
            [&](const std::string& caption) { return SameText(caption, "Orvane Editor - " + picture); });
        ASSERT_NE(nullptr, editor) << "no editor on the picture";
        ::SetForegroundWindow(editor);
        // The picture itself shows: most of its pixels are in the window.
        const DWORD start = ::GetTickCount();
        int seen = 0;
        while ((seen = CountNear(editor, kColour)) < kWidth * kHeight * 3 / 4 && ::GetTickCount() - start < 30000)
            ::Sleep(100);
        EXPECT_GE(seen, kWidth * kHeight * 3 / 4);
        EXPECT_LE(seen, kWidth * kHeight * 5 / 4) << "shown at its own size";
        const char* binary = getenv("ORVANE_BINARY_DIR");
        uitest::SaveScreenArea(editor, std::string(binary != nullptr ? binary : ".") + "/shell-opened-" +
                                           (verb != nullptr ? verb : "default") + ".bmp");
    }
}

// Explorer looks a folder's verbs up under "Directory" (a drive's under
// "Drive"); Wine's ShellExecute takes the "Folder" class for any folder
// unless the caller names the class, so the test names it as Explorer would.
TEST_F(ShellLaunchTest, BrowseVerbOpensTheBrowserOnTheFolder)
{
    struct Case
    {
        const char* shellClass;
        std::string target;
        std::string caption;
    };
    char drive[MAX_PATH] = "";
    ::GetWindowsDirectoryA(drive, sizeof(drive));
    drive[3] = '\0';  // "C:\"
    const Case cases[] = {
        {"Directory", folder, "Orvane - " + folder},
        {"Drive", drive, std::string("Orvane - ") + drive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shellClass);
        ShellStarted started("OrvaneBrowse", c.target, c.shellClass);
        ASSERT_TRUE(started.Executed()) << "ShellExecuteEx answered " << started.Result();
        HWND browser =
            started.WaitForWindow([&](const std::string& caption) { return SameText(caption, c.caption); });
        if (browser != nullptr) {
            uitest::PumpUntilStill(apptest::ScreenRect(browser), 500);  // the folder's items and the bars settle
            const char* binary = getenv("ORVANE_BINARY_DIR");
            uitest::SaveScreenArea(browser, std::string(binary != nullptr ? binary : ".") + "/shell-browse-" +
                                                c.shellClass + ".bmp");
        }
        std::string seen;
        for (HWND window : started.Windows()) {
            char caption[1024] = "";
            ::GetWindowTextA(window, caption, sizeof(caption));
            seen += std::string(" \"") + caption + "\"";
        }
        EXPECT_NE(nullptr, browser) << "no browser on " << c.target << "; windows:" << seen
                                    << (started.Ended() ? " (ended)" : "");
    }
}

namespace {

BOOL CALLBACK FindAssociationList(HWND child, LPARAM param)
{
    char name[64] = "";
    ::GetClassNameA(child, name, sizeof(name));
    if (::GetDlgCtrlID(child) == IDC_OPT_ASSOC_LIST && lstrcmpiA(name, "SysListView32") == 0) {
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }
    return TRUE;
}

// The keys, once the window is the foreground one: the window's thread
// takes them in order, each once the one before has been handled.
bool KeysTo(HWND window, std::initializer_list<WORD> keys)
{
    ::SetForegroundWindow(window);
    if (!apptest::WaitUntil([&] { return ::GetForegroundWindow() == window; }))
        return false;
    apptest::Keys(keys);
    return true;
}

} // namespace

TEST_F(ShellLaunchTest, JpegTickedInTheProgramOpensInTheEditorUntilRemoved)
{
    // The setup's registration goes: the program makes its own.
    ApplyAssociationRow(kJpegRow, FALSE);
    ASSERT_FALSE(IsRowAssociated(kJpegRow));
    {
        apptest::ProgramProcess program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started());
        const auto titled = [&](const std::string& title) {
            HWND found = nullptr;
            apptest::WaitUntil([&] {
                for (HWND window : program.Windows())
                    if (SameText(apptest::Title(window), title))
                        found = window;
                return found != nullptr || program.HasEnded();
            });
            return found;
        };
        HWND frame = titled("Orvane - " + folder);
        ASSERT_NE(nullptr, frame) << "no browser";
        // Tools (left of Help) > File Association...
        ::SetForegroundWindow(frame);
        ASSERT_TRUE(apptest::WaitUntil([&] { return ::GetForegroundWindow() == frame; }));
        apptest::Chord(VK_MENU, 'H');
        HWND help = apptest::WaitForPopupMenu(program);
        ASSERT_NE(nullptr, help) << "Alt+H opened no menu";
        apptest::Key(VK_LEFT);
        ASSERT_NE(nullptr, apptest::WaitForPopupMenu(program, help)) << "Left opened no menu";
        apptest::Key('A');
        HWND sheet = titled("Application Options");
        ASSERT_NE(nullptr, sheet) << "no options sheet";
        HWND list = nullptr;
        ASSERT_TRUE(apptest::WaitUntil([&] {
            ::EnumChildWindows(sheet, FindAssociationList, (LPARAM)&list);
            return list != nullptr && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > kJpegRow;
        })) << "no association list";
        // A click on the first row's name selects it; the JPEG row is the
        // sixth; Space ticks it; Enter is OK.
        RECT listRect, headerRect = {};
        ::GetWindowRect(list, &listRect);
        HWND header = ::GetWindow(list, GW_CHILD);
        if (header != nullptr)
            ::GetWindowRect(header, &headerRect);
        const int firstRowY = (header != nullptr ? headerRect.bottom : listRect.top + 20) + 8;
        apptest::Click(POINT{listRect.left + 40, firstRowY});
        ASSERT_TRUE(apptest::WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0; }))
            << "the click selected no row";
        ASSERT_TRUE(KeysTo(sheet, {VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_SPACE, VK_RETURN}));
        EXPECT_TRUE(apptest::WaitUntil([&] { return !::IsWindow(sheet) || !::IsWindowVisible(sheet); }))
            << "the sheet stayed";
        EXPECT_TRUE(IsRowAssociated(kJpegRow)) << "JPEG not associated by the page";
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(program.Handle(), 30000));
    }
    if (!IsRowAssociated(kJpegRow))
        return;

    // The program named itself: the resource stub, whose icons the shell reads.
    CString icon;
    ASSERT_EQ(ERROR_SUCCESS, ReadRegistryDefault(HKEY_CLASSES_ROOT, "Orvane 2.0.jpg\\DefaultIcon", icon));
    const std::string iconValue = (LPCSTR)icon;
    const size_t comma = iconValue.rfind(',');
    ASSERT_NE(std::string::npos, comma);
    EXPECT_TRUE(SameText(StubPath(), iconValue.substr(0, comma))) << iconValue;
    HICON large = nullptr;
    ASSERT_GT(::ExtractIconExA(iconValue.substr(0, comma).c_str(), atoi(iconValue.c_str() + comma + 1), &large,
                               nullptr, 1),
              0u);
    HICON rowIcon = (HICON)::LoadImageA(::GetModuleHandleA(nullptr),
                                        MAKEINTRESOURCEA(AssociationTable()[kJpegRow].iconId), IMAGE_ICON, 32, 32, 0);
    EXPECT_TRUE(IconPixels(large, 32, RGB(255, 255, 255)) == IconPixels(rowIcon, 32, RGB(255, 255, 255)))
        << "the shell shows another icon";
    ::DestroyIcon(large);
    ::DestroyIcon(rowIcon);

    {
        ShellStarted started(nullptr, picture);
        ASSERT_TRUE(started.Executed()) << "ShellExecuteEx answered " << started.Result();
        EXPECT_NE(nullptr, started.WaitForWindow([&](const std::string& caption) {
            return SameText(caption, "Orvane Editor - " + picture);
        })) << "no editor on the picture";
    }

    apptest::ProgramProcess remover("/u");
    ASSERT_TRUE(remover.Started());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(remover.Handle(), 30000));
    CString extension;
    ReadRegistryDefault(HKEY_CLASSES_ROOT, ".jpg", extension);
    EXPECT_STREQ("jpegfile", (LPCSTR)extension);
}
