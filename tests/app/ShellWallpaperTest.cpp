// The desktop wallpaper: each kind of picture made into "ov_paper.bmp" at
// its own size (a bitmap copied byte for byte), the desktop values of each
// style, a damaged picture changing nothing, and Restore giving back the
// wallpaper the user had before the program's first change; another process
// sees each of these as the system's wallpaper, also when the program,
// in a process of its own, sets and restores it from the Tools menu of
// either frame.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "app/DesktopWallpaper.h"
#include "framework/App.h"
#include "tests/SampleNames.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShellRecorderSupport.h"
#include "tests/ui/InputSupport.h"

namespace {

class WallpaperApp : public CWinApp
{
public:
    WallpaperApp() : CWinApp("OrvaneWallpaperTest") { SetRegistryKey(""); }
};

// Room for a path of MAX_PATH letters of up to three bytes each.
const int kPathBytes = MAX_PATH * 3 + 1;

std::string DesktopValue(const char* name)
{
    char buffer[kPathBytes] = "";
    DWORD size = sizeof(buffer) - 1;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<absent>";
    const LONG result = ::RegQueryValueExA(key, name, nullptr, nullptr, (BYTE*)buffer, &size);
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(buffer) : "<absent>";
}

void SetDesktopValue(const char* name, const char* text)
{
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr);
    ::RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    ::RegCloseKey(key);
}

std::string SystemWallpaper()
{
    char name[kPathBytes] = "";
    ::SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof(name), name, 0);
    return name;
}

std::string ReadBytes(const std::string& windowsPath)
{
    std::string bytes;
    HANDLE file = ::CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    ::CloseHandle(file);
    return bytes;
}

// A user who had a wallpaper of their own before the program ran.
void StartWithUsersWallpaper(const std::string& own = "C:\\users\\mine.bmp")
{
    WallpaperApp* app = static_cast<WallpaperApp*>(AfxGetApp());
    app->WriteProfileInt("Wallpaper", "Kept", 0);
    SetDesktopValue("TileWallpaper", "1");
    SetDesktopValue("WallpaperStyle", "0");
    ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)own.c_str(), SPIF_UPDATEINIFILE);
}

TEST(Wallpaper, StyleValues)
{
    struct Case {
        int style;
        const char* tile;
        const char* wallpaperStyle;
    };
    const Case cases[] = {{0, "1", "1"}, {1, "0", "1"}, {2, "0", "2"}, {7, "0", "2"}, {-1, "0", "2"}};
    for (const Case& c : cases) {
        const WallpaperStyleValues v = WallpaperValuesForStyle(c.style);
        EXPECT_STREQ(c.tile, v.tileWallpaper) << c.style;
        EXPECT_STREQ(c.wallpaperStyle, v.wallpaperStyle) << c.style;
    }
}

TEST(Wallpaper, EachKindOfPictureBecomesTheBitmapAtItsSize)
{
    WallpaperApp app;
    StartWithUsersWallpaper();
    struct Case {
        const char* fixture;
        int width;
        int height;
        int style;
    };
    const Case cases[] = {
        {"wide64x48.bmp", 64, 48, 0},      {"alpha24x16.png", 24, 16, 1},   {"photo320x240.jpg", 320, 240, 2},
        {"palette40x30.gif", 40, 30, 0},   {"bilevel50x30.tif", 50, 30, 1},
    };
    const std::string target = (LPCSTR)WallpaperFilePath();
    for (const Case& c : cases) {
        const std::string source = apptest::FixturePath(c.fixture);
        CString reason;
        ASSERT_TRUE(ApplyDesktopWallpaper(source.c_str(), c.style, FALSE, &reason)) << c.fixture << ": " << (LPCSTR)reason;
        HBITMAP bitmap = (HBITMAP)::LoadImageA(nullptr, target.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        ASSERT_NE(nullptr, bitmap) << c.fixture;
        BITMAP info = {};
        ::GetObjectA(bitmap, sizeof(info), &info);
        ::DeleteObject(bitmap);
        EXPECT_EQ(c.width, info.bmWidth) << c.fixture;
        EXPECT_EQ(c.height, info.bmHeight) << c.fixture;
        const WallpaperStyleValues v = WallpaperValuesForStyle(c.style);
        EXPECT_EQ(v.tileWallpaper, DesktopValue("TileWallpaper")) << c.fixture;
        EXPECT_EQ(v.wallpaperStyle, DesktopValue("WallpaperStyle")) << c.fixture;
        EXPECT_STRCASEEQ(target.c_str(), SystemWallpaper().c_str()) << c.fixture;
        EXPECT_STRCASEEQ(target.c_str(), DesktopValue("Wallpaper").c_str()) << c.fixture;
    }
    ASSERT_TRUE(ApplyDesktopWallpaper(apptest::FixturePath("wide64x48.bmp").c_str(), 1, FALSE, nullptr));
    EXPECT_TRUE(ReadBytes(apptest::FixturePath("wide64x48.bmp")) == ReadBytes(target)) << "a bitmap is copied as it is";
    ApplyDesktopWallpaper(nullptr, 1, TRUE, nullptr);
}

TEST(Wallpaper, DamagedOrMissingPictureChangesNothing)
{
    WallpaperApp app;
    StartWithUsersWallpaper();
    ASSERT_TRUE(ApplyDesktopWallpaper(apptest::FixturePath("photo320x240.jpg").c_str(), 2, FALSE, nullptr));
    const std::string target = (LPCSTR)WallpaperFilePath();
    const std::string before = ReadBytes(target);

    const std::string folder = apptest::MakeTempFolder("wallpaper");
    const std::string fakeBitmap = folder + "\\not-a-bitmap.bmp";
    {
        HANDLE file = ::CreateFileA(fakeBitmap.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(file, "BMxxxxxxxxxxxxxxxxxxxx", 22, &written, nullptr);
        ::CloseHandle(file);
    }
    const std::string sources[] = {apptest::FixturePath("corrupt.jpg"), fakeBitmap, folder + "\\missing.png"};
    for (const std::string& source : sources) {
        CString reason;
        EXPECT_FALSE(ApplyDesktopWallpaper(source.c_str(), 0, FALSE, &reason)) << source;
        EXPECT_FALSE(reason.IsEmpty()) << source << ": the library's reason is given";
        EXPECT_TRUE(before == ReadBytes(target)) << source << ": the wallpaper file is untouched";
        EXPECT_EQ("0", DesktopValue("TileWallpaper")) << source;
        EXPECT_EQ("2", DesktopValue("WallpaperStyle")) << source;
        EXPECT_STRCASEEQ(target.c_str(), SystemWallpaper().c_str()) << source;
    }
    apptest::RemoveTree(folder);
    ApplyDesktopWallpaper(nullptr, 1, TRUE, nullptr);
}

TEST(Wallpaper, RestoreGivesBackTheUsersWallpaper)
{
    WallpaperApp app;
    StartWithUsersWallpaper();
    EXPECT_FALSE(HasKeptWallpaper());
    ASSERT_TRUE(ApplyDesktopWallpaper(apptest::FixturePath("wide64x48.bmp").c_str(), 2, FALSE, nullptr));
    // A second change keeps what the user had, not the program's own.
    ASSERT_TRUE(ApplyDesktopWallpaper(apptest::FixturePath("palette40x30.gif").c_str(), 1, FALSE, nullptr));
    EXPECT_TRUE(HasKeptWallpaper());

    EXPECT_TRUE(ApplyDesktopWallpaper(nullptr, 1, TRUE, nullptr));
    EXPECT_STRCASEEQ("C:\\users\\mine.bmp", SystemWallpaper().c_str());
    EXPECT_STRCASEEQ("C:\\users\\mine.bmp", DesktopValue("Wallpaper").c_str());
    EXPECT_EQ("1", DesktopValue("TileWallpaper"));
    EXPECT_EQ("0", DesktopValue("WallpaperStyle"));
    EXPECT_FALSE(HasKeptWallpaper());

    // Nothing kept: the system re-reads its own value, which stays.
    EXPECT_TRUE(ApplyDesktopWallpaper(nullptr, 1, TRUE, nullptr));
    EXPECT_STRCASEEQ("C:\\users\\mine.bmp", SystemWallpaper().c_str());
}

// The user's own wallpaper named in any script, also by a path of more
// bytes than MAX_PATH in far fewer letters, is kept and given back whole.
TEST(Wallpaper, RestoreGivesBackAWallpaperNamedInAnyScript)
{
    WallpaperApp app;
    std::vector<std::string> names;
    for (const SampleName& name : kSampleNames)
        names.push_back(name.text);
    names.push_back(LongJapaneseName() + LongJapaneseName() + LongJapaneseName());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string own = "C:\\users\\" + name + ".bmp";
        StartWithUsersWallpaper(own);
        ASSERT_EQ(own, SystemWallpaper());
        ASSERT_TRUE(ApplyDesktopWallpaper(apptest::FixturePath("wide64x48.bmp").c_str(), 2, FALSE, nullptr));
        EXPECT_TRUE(ApplyDesktopWallpaper(nullptr, 1, TRUE, nullptr));
        EXPECT_EQ(own, SystemWallpaper());
        EXPECT_EQ(own, DesktopValue("Wallpaper"));
    }
}

// Another process asks the system, which keeps the wallpaper apart from
// the program's own process: it sees the program's file, still sees it
// after a damaged picture, and sees the user's own after Restore.
TEST(Wallpaper, AnotherProcessSeesWhatTheProgramSet)
{
    WallpaperApp app;
    StartWithUsersWallpaper();
    ASSERT_STRCASEEQ("C:\\users\\mine.bmp", shelltest::WallpaperSeenByAnotherProcess().c_str());
    const std::string target = (LPCSTR)WallpaperFilePath();

    ASSERT_TRUE(ApplyDesktopWallpaper(apptest::FixturePath("photo320x240.jpg").c_str(), 1, FALSE, nullptr));
    EXPECT_STRCASEEQ(target.c_str(), shelltest::WallpaperSeenByAnotherProcess().c_str()) << "set";

    EXPECT_FALSE(ApplyDesktopWallpaper(apptest::FixturePath("corrupt.jpg").c_str(), 0, FALSE, nullptr));
    EXPECT_STRCASEEQ(target.c_str(), shelltest::WallpaperSeenByAnotherProcess().c_str()) << "after a damaged picture";

    EXPECT_TRUE(ApplyDesktopWallpaper(nullptr, 1, TRUE, nullptr));
    EXPECT_STRCASEEQ("C:\\users\\mine.bmp", shelltest::WallpaperSeenByAnotherProcess().c_str()) << "restored";
}

} // namespace

namespace {

struct FrameCase
{
    const char* frame;
    bool editor;
    // Opens the Tools menu; the browser's has no mnemonic and lies left
    // of Help. The first key goes with Alt.
    std::vector<WORD> toolsKeys;
};

HWND WaitForCaption(const apptest::ProgramProcess& program, const std::string& caption)
{
    for (int i = 0; i < 600 && !program.HasEnded(); i++) {
        for (HWND window : program.Windows()) {
            char text[1024] = "";
            ::GetWindowTextA(window, text, sizeof(text));
            if (::lstrcmpiA(text, caption.c_str()) == 0)
                return window;
        }
        ::Sleep(50);
    }
    return nullptr;
}

bool WaitForWallpaper(const std::string& expected)
{
    for (int i = 0; i < 40; i++) {
        if (::lstrcmpiA(shelltest::WallpaperSeenByAnotherProcess().c_str(), expected.c_str()) == 0)
            return true;
        ::Sleep(250);
    }
    return false;
}

} // namespace

TEST(Wallpaper, SetAndRestoredFromEitherFramesToolsMenu)
{
    const std::string folder = apptest::MakeTempFolder("wallpaper menu");
    const std::string picture = folder + "\\wide.bmp";
    ASSERT_TRUE(::CopyFileA(apptest::FixturePath("wide64x48.bmp").c_str(), picture.c_str(), FALSE));
    const std::string target = (LPCSTR)WallpaperFilePath();
    const FrameCase cases[] = {
        {"browser", false, {'H', VK_LEFT}},
        {"editor", true, {'T'}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frame);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        ::DeleteFileA(target.c_str());
        SetDesktopValue("TileWallpaper", "1");
        SetDesktopValue("WallpaperStyle", "0");
        ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)"C:\\users\\mine.bmp", SPIF_UPDATEINIFILE);

        apptest::ProgramProcess program("\"" + (c.editor ? picture : folder) + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = WaitForCaption(program, c.editor ? "Orvane Editor - " + picture : "Orvane - " + folder);
        ASSERT_NE(nullptr, frame);
        ::Sleep(1500);  // the browser selects the folder's first picture

        // Tools > Set Wallpaper > Centered: up from the end of Tools past
        // the separator, into the submenu, its first item.
        auto choose = [&](std::initializer_list<WORD> submenuKeys) {
            ::SetForegroundWindow(frame);
            ::Sleep(200);
            uitest::Chord(VK_MENU, c.toolsKeys[0]);
            ::Sleep(300);
            for (size_t i = 1; i < c.toolsKeys.size(); i++) {
                uitest::Key(c.toolsKeys[i]);
                ::Sleep(150);
            }
            for (WORD key : {VK_UP, VK_UP, VK_UP, VK_RIGHT}) {
                uitest::Key(key);
                ::Sleep(150);
            }
            for (WORD key : submenuKeys) {
                uitest::Key(key);
                ::Sleep(150);
            }
        };
        choose({VK_RETURN});
        EXPECT_TRUE(WaitForWallpaper(target)) << "another process sees " << shelltest::WallpaperSeenByAnotherProcess();
        EXPECT_EQ("0", DesktopValue("TileWallpaper"));
        EXPECT_EQ("1", DesktopValue("WallpaperStyle"));
        EXPECT_TRUE(ReadBytes(picture) == ReadBytes(target)) << "a bitmap is copied as it is";

        // Set Wallpaper > Restore: up from the first item to the last.
        choose({VK_UP, VK_RETURN});
        EXPECT_TRUE(WaitForWallpaper("C:\\users\\mine.bmp"))
            << "another process sees " << shelltest::WallpaperSeenByAnotherProcess();
        EXPECT_EQ("1", DesktopValue("TileWallpaper"));
        EXPECT_EQ("0", DesktopValue("WallpaperStyle"));

        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(program.Handle(), 15000));
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
    apptest::RemoveTree(folder);
}
