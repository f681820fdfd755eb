// The options sheet: what each page reads from and writes to the settings
// record (tables, no windows), then the sheet on screen driven by the real
// mouse and keyboard from a second thread while the test's thread runs the
// sheet's modal loop: start pages, the interval's range check, OK, Apply and
// Cancel against the record, the start folder typed and chosen with its
// "..." button, and the association rows applied through a recorder in
// place of the shell.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <commctrl.h>
#include <atomic>
#include <string>
#include <functional>
#include <vector>

#include "app/EnvManager.h"
#include "app/OptionSettings.h"
#include "app/OptionSheet.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/options_ids.h"

using namespace uitest;

namespace {

// ---- The settings model ----

TEST(OptionValues, BackgroundColourStoredAndPainted)
{
    const struct
    {
        COLORREF fromButton, stored;
    } storeCases[] = {
        {static_cast<COLORREF>(-1), RGB(0, 0, 0)},  // "Default" chosen
        {RGB(0, 0, 0), RGB(0, 0, 0)},
        {RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
    };
    for (const auto& c : storeCases)
        EXPECT_EQ(c.stored, StoredBackColorFromButton(c.fromButton)) << std::hex << c.fromButton;

    const struct
    {
        COLORREF stored, painted;
    } paintCases[] = {
        {0xFFFFFFFFu, RGB(0, 0, 0)},  // written by an earlier "Default"
        {0x01000000u, RGB(0, 0, 0)},
        {RGB(255, 255, 255), RGB(255, 255, 255)},
        {RGB(1, 2, 3), RGB(1, 2, 3)},
    };
    for (const auto& c : paintCases)
        EXPECT_EQ(c.painted, ViewBackColorToPaint(c.stored)) << std::hex << c.stored;

    // Through the page's values: the record never receives -1.
    CEnvManager settings;
    ViewerOptions options;
    options.backColor = static_cast<COLORREF>(-1);
    WriteViewerOptions(options, settings);
    EXPECT_EQ(RGB(0, 0, 0), settings.m_viewBackColor);
    settings.m_viewBackColor = 0xFFFFFFFFu;
    EXPECT_EQ(RGB(0, 0, 0), ReadViewerOptions(settings).backColor);
}

TEST(OptionValues, IntervalRange)
{
    const struct
    {
        int seconds;
        BOOL accepted;
    } cases[] = {{-1, FALSE}, {0, TRUE}, {1, TRUE}, {600, TRUE}, {601, FALSE}, {6000, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.accepted, IsAutoPlayDelayAccepted(c.seconds)) << c.seconds;
}

TEST(OptionValues, GeneralConfirmationWritesItsFields)
{
    CEnvManager settings;
    settings.m_startFolder = "C:\\Kept";
    settings.m_startInLastFolder = 1;
    GeneralOptions options = ReadGeneralOptions(settings, TRUE, FALSE);
    EXPECT_EQ(1, options.folderVerb);
    EXPECT_EQ(0, options.driveVerb);
    EXPECT_STREQ("C:\\Kept", options.startFolder);
    options.startFolder = "C:\\Typed";
    options.startInLastFolder = 0;
    options.showFullPath = 1;
    options.animatePreview = 0;
    WriteGeneralOptions(options, settings);
    EXPECT_STREQ("C:\\Typed", settings.m_startFolder);
    EXPECT_EQ(0, settings.m_startInLastFolder);
    EXPECT_EQ(1, settings.m_showFullPath);
    EXPECT_EQ(0, settings.m_animatePreview);

    // Apply's own part stores only animation and the start choice.
    settings.m_showFullPath = 0;
    options.animatePreview = 1;
    options.startInLastFolder = 1;
    WriteGeneralApplyOptions(options, settings);
    EXPECT_EQ(0, settings.m_showFullPath);
    EXPECT_EQ(1, settings.m_animatePreview);
    EXPECT_EQ(1, settings.m_startInLastFolder);
}

TEST(OptionValues, ThumbnailFlagsReachTheirOwnFields)
{
    // Each flag alone, so that two crossed fields show.
    int ThumbnailOptions::*flags[] = {&ThumbnailOptions::folderThumbnails, &ThumbnailOptions::infoTips,
                                      &ThumbnailOptions::shellContextMenu, &ThumbnailOptions::thumbShadow,
                                      &ThumbnailOptions::thumbImageBorder, &ThumbnailOptions::thumbBorder};
    int CEnvManager::*fields[] = {&CEnvManager::m_folderThumbnails, &CEnvManager::m_infoTips,
                                  &CEnvManager::m_shellContextMenu, &CEnvManager::m_thumbShadow,
                                  &CEnvManager::m_thumbImageBorder, &CEnvManager::m_thumbBorder};
    for (int i = 0; i < 6; i++) {
        CEnvManager settings;
        for (int j = 0; j < 6; j++)
            settings.*fields[j] = 0;
        ThumbnailOptions options;
        options.*flags[i] = 1;
        WriteThumbnailOptions(options, settings);
        for (int j = 0; j < 6; j++)
            EXPECT_EQ(i == j ? 1 : 0, settings.*fields[j]) << i << " " << j;
        EXPECT_EQ(1, ReadThumbnailOptions(settings).*flags[i]) << i;
    }
}

// A shell that records what the pages ask of it: four rows, the third
// without an extension the program opens.
struct ShellRecorder
{
    std::vector<std::string> calls;
    BOOL associated[4] = {FALSE, TRUE, FALSE, FALSE};
    BOOL folderVerb = TRUE, driveVerb = FALSE;
    CString chosenFolder;
    int browseCalls = 0;

    OptionShellServices Services()
    {
        OptionShellServices s;
        s.isFolderVerbRegistered = [this](BOOL directory) { return directory ? folderVerb : driveVerb; };
        s.registerFolderVerb = [this](BOOL directory, BOOL enable) {
            calls.push_back(std::string(directory ? "Directory " : "Drive ") + (enable ? "on" : "off"));
        };
        s.rowCount = [] { return 4; };
        s.row = [](int row) {
            static const char* const formats[] = {"BMP", "GIF", "J2K", "PNG"};
            OptionAssocRow r;
            r.format = formats[row];
            r.description = CString(formats[row]) + " Image";
            r.extensions = "x";
            r.iconId = 240 + row;
            return r;
        };
        s.rowHasCheckBox = [](int row) { return row != 2; };
        s.isRowAssociated = [this](int row) { return associated[row]; };
        s.applyAssociationRow = [this](int row, BOOL reg) {
            calls.push_back("row " + std::to_string(row) + (reg ? " on" : " off"));
        };
        s.notifyAssociationsChanged = [this] { calls.push_back("notify"); };
        s.browseForFolder = [this](CWnd*, CString& folder) {
            browseCalls++;
            if (chosenFolder.IsEmpty())
                return FALSE;
            folder = chosenFolder;
            return TRUE;
        };
        return s;
    }
};

TEST(OptionValues, AssociationChecksApplyEveryRowWithABoxThenNotify)
{
    ShellRecorder recorder;
    const OptionShellServices shell = recorder.Services();
    ApplyAssociationChecks(shell, [](int row) { return row == 1 || row == 2; });
    const std::vector<std::string> expected = {"row 0 off", "row 1 on", "row 3 off", "notify"};
    EXPECT_EQ(expected, recorder.calls);
}

// ---- The sheet on screen ----

const char* const kCaption = "Application Options";

HWND FindSheet()
{
    HWND found = nullptr;
    for (int i = 0; i < 100 && found == nullptr; i++) {
        found = ::FindWindowA(nullptr, kCaption);
        if (found == nullptr || !::IsWindowVisible(found)) {
            found = nullptr;
            ::Sleep(50);
        }
    }
    if (found != nullptr)
        ::Sleep(300);  // the first page shows its controls
    return found;
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

CPoint CentreOf(HWND window)
{
    RECT r;
    ::GetWindowRect(window, &r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickWindow(HWND window)
{
    MoveTo(CentreOf(window));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    ::Sleep(150);
}

void ClickPageControl(HWND sheet, int id) { ClickWindow(::GetDlgItem(CurrentPage(sheet), id)); }

void ClickTab(HWND sheet, int index)
{
    HWND tab = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    RECT item;
    ::SendMessageA(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
    POINT p = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ClientToScreen(tab, &p);
    MoveTo(CPoint(p.x, p.y));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    ::Sleep(300);
}

BOOL CALLBACK FindMessageBox(HWND w, LPARAM param)
{
    HWND* out = reinterpret_cast<HWND*>(param);
    char cls[32] = {};
    ::GetClassNameA(w, cls, sizeof(cls));
    // A dialog with a text and no tab row: not the sheet, not a page.
    if (::IsWindowVisible(w) && strcmp(cls, "#32770") == 0 && ::GetWindow(w, GW_OWNER) != nullptr &&
        ::FindWindowExA(w, nullptr, "Static", nullptr) != nullptr &&
        ::FindWindowExA(w, nullptr, "SysTabControl32", nullptr) == nullptr) {
        *out = w;
        return FALSE;
    }
    return TRUE;
}

// A message box the sheet's thread shows over it; null when none came.
HWND WaitForMessageBox(HWND sheet)
{
    const DWORD thread = ::GetWindowThreadProcessId(sheet, nullptr);
    for (int i = 0; i < 60; i++) {
        HWND found = nullptr;
        ::EnumThreadWindows(thread, FindMessageBox, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr && found != sheet)
            return found;
        ::Sleep(50);
    }
    return nullptr;
}

// Whether the window went, within the bound only a hang reaches.
bool WaitGone(HWND window)
{
    return uitest::SleepUntil([&] { return !::IsWindow(window); });
}

void SelectAllAndType(HWND edit, const char* text)
{
    ClickWindow(edit);
    Chord(VK_CONTROL, 'A');
    // Some edits ignore Ctrl+A: Home, then Shift+End selects the line.
    Key(VK_HOME);
    Chord(VK_SHIFT, VK_END);
    TypeText(text);
    ::Sleep(100);
}

DWORD WINAPI PlayScript(LPVOID param)
{
    (*static_cast<std::function<void()>*>(param))();
    return 0;
}

class OptionSheetWindow : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneOptionSheetTest"};
    ShellRecorder recorder;
    OptionShellServices saved;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        saved = OptionShell();
        OptionShell() = recorder.Services();
        CEnvManager defaults;
        AppSettings().CopyValuesFrom(defaults);
        MoveTo(CPoint(5, 5));
    }

    void TearDown() override { OptionShell() = saved; }

    // Runs the sheet on this thread while the script plays input on another.
    template <class Script>
    INT_PTR Run(UINT startPage, Script script, std::string shot = std::string())
    {
        COptionSheet sheet(kCaption, nullptr, startPage);
        EXPECT_TRUE(sheet.HasPages());
        // A Win32 thread: a thread the C++ library starts has no Wine
        // thread block and crashes in the first Win32 call.
        std::function<void()> play = [&] {
            HWND window = FindSheet();
            if (window == nullptr)
                return;
            if (!shot.empty())
                SaveScreenArea(window, shot);
            script(window);
        };
        HANDLE player = ::CreateThread(nullptr, 0, PlayScript, &play, 0, nullptr);
        const INT_PTR result = sheet.DoModal();
        ::WaitForSingleObject(player, INFINITE);
        ::CloseHandle(player);
        return result;
    }
};

TEST_F(OptionSheetWindow, StartsOnTheCallersPage)
{
    const struct
    {
        UINT start;
        int control;  // a control only that page has
    } cases[] = {{kOptionPageGeneral, IDC_OPT_LAST_FOLDER},
                 {kOptionPageThumbnail, IDC_OPT_INFO_TIPS},
                 {kOptionPageViewer, IDC_OPT_INTERVAL},
                 {kOptionPageFileAssociation, IDC_OPT_ASSOC_LIST}};
    for (const auto& c : cases) {
        std::atomic<bool> found{false};
        const INT_PTR result = Run(c.start, [&](HWND sheet) {
            found = ::GetDlgItem(CurrentPage(sheet), c.control) != nullptr;
            ClickWindow(::GetDlgItem(sheet, IDCANCEL));
        });
        EXPECT_EQ(IDCANCEL, result) << c.start;
        EXPECT_TRUE(found) << c.start;
    }
}

// Every text outside the interval's range is refused with one sentence
// that names the range and its unit, a number too large for any integer as
// much as one just past the range; the sheet stays open, and 0, the
// fastest interval, is then accepted.
TEST_F(OptionSheetWindow, IntervalOutsideItsRangeIsRefusedWithTheRangeInSeconds)
{
    AppSettings().m_autoPlayDelay = 5;
    AppSettings().m_showProgress = 0;
    const char* const refusedTexts[] = {"601", "99999", "99999999999999999999"};
    const std::string expected =
        "The auto-play interval is a whole number of seconds from 0 to 600 (0 shows the next picture at once).";
    std::vector<std::string> boxTexts;
    std::atomic<bool> stayedOpen{true};
    const INT_PTR result = Run(kOptionPageViewer, [&](HWND sheet) {
        ClickPageControl(sheet, IDC_OPT_SHOW_PROGRESS);
        for (const char* text : refusedTexts) {
            SelectAllAndType(::GetDlgItem(CurrentPage(sheet), IDC_OPT_INTERVAL), text);
            ClickWindow(::GetDlgItem(sheet, IDOK));
            HWND box = WaitForMessageBox(sheet);
            char boxText[512] = "";
            if (box != nullptr)
                ::GetDlgItemTextA(box, 0xFFFF, boxText, sizeof boxText);
            boxTexts.push_back(box != nullptr ? boxText : "(no box)");
            if (box != nullptr) {
                Key(VK_RETURN);
                WaitGone(box);
            }
            stayedOpen = stayedOpen && ::IsWindowVisible(sheet) != FALSE;
        }
        SelectAllAndType(::GetDlgItem(CurrentPage(sheet), IDC_OPT_INTERVAL), "0");
        ClickWindow(::GetDlgItem(sheet, IDOK));
        // Should the check misbehave, a second box must not hang the test.
        if (HWND again = WaitForMessageBox(sheet)) {
            ::PostMessageA(again, WM_COMMAND, IDOK, 0);
            WaitGone(again);
            ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        }
    });
    ASSERT_EQ(3u, boxTexts.size());
    for (size_t i = 0; i < boxTexts.size(); ++i)
        EXPECT_EQ(expected, boxTexts[i]) << refusedTexts[i];
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, AppSettings().m_autoPlayDelay);
    EXPECT_EQ(1, AppSettings().m_showProgress);
}

TEST_F(OptionSheetWindow, OnlyShownPagesStoreAndCancelStoresNothing)
{
    AppSettings().m_thumbShadow = 1;
    AppSettings().m_infoTips = 1;
    AppSettings().m_showFullPath = 0;

    // Cancel after ticking a box of the Thumbnail page: nothing changes.
    EXPECT_EQ(IDCANCEL, Run(kOptionPageThumbnail, [&](HWND sheet) {
                  ClickPageControl(sheet, IDC_OPT_THUMB_SHADOW);
                  ClickWindow(::GetDlgItem(sheet, IDCANCEL));
              }));
    EXPECT_EQ(1, AppSettings().m_thumbShadow);

    // OK on the General page only: the Thumbnail page never opened, so its
    // fields keep values no box could hold.
    AppSettings().m_thumbBorder = -7;
    EXPECT_EQ(IDOK, Run(kOptionPageGeneral, [&](HWND sheet) {
                  ClickPageControl(sheet, IDC_OPT_FULL_PATH);
                  ClickWindow(::GetDlgItem(sheet, IDOK));
              }));
    EXPECT_EQ(1, AppSettings().m_showFullPath);
    EXPECT_EQ(-7, AppSettings().m_thumbBorder);

    // Moving to the Thumbnail page by its tab and clearing a box stores it.
    EXPECT_EQ(IDOK, Run(kOptionPageGeneral, [&](HWND sheet) {
                  ClickTab(sheet, kOptionPageThumbnail);
                  ClickPageControl(sheet, IDC_OPT_INFO_TIPS);
                  ClickWindow(::GetDlgItem(sheet, IDOK));
              }));
    EXPECT_EQ(0, AppSettings().m_infoTips);
    EXPECT_EQ(1, AppSettings().m_thumbShadow);
}

TEST_F(OptionSheetWindow, StartFolderButtonWritesAtOnce)
{
    AppSettings().m_startInLastFolder = 0;
    AppSettings().m_startFolder = "C:\\Before";
    recorder.chosenFolder = "C:\\Chosen";
    std::atomic<bool> editEnabledWithSpecial{false}, editDisabledWithLast{true};
    EXPECT_EQ(IDCANCEL, Run(kOptionPageGeneral, [&](HWND sheet) {
                  HWND page = CurrentPage(sheet);
                  editEnabledWithSpecial = ::IsWindowEnabled(::GetDlgItem(page, IDC_OPT_START_FOLDER)) != FALSE;
                  ClickPageControl(sheet, IDC_OPT_LAST_FOLDER);
                  editDisabledWithLast = !::IsWindowEnabled(::GetDlgItem(page, IDC_OPT_START_FOLDER)) &&
                                         !::IsWindowEnabled(::GetDlgItem(page, IDC_OPT_BROWSE_FOLDER));
                  ClickPageControl(sheet, IDC_OPT_SPECIAL_FOLDER);
                  ClickPageControl(sheet, IDC_OPT_BROWSE_FOLDER);
                  ClickWindow(::GetDlgItem(sheet, IDCANCEL));
              }));
    EXPECT_TRUE(editEnabledWithSpecial);
    EXPECT_TRUE(editDisabledWithLast);
    EXPECT_EQ(1, recorder.browseCalls);
    EXPECT_STREQ("C:\\Chosen", AppSettings().m_startFolder);
    EXPECT_EQ(0, AppSettings().m_startInLastFolder);
}

// The text of a message box's static.
std::string BoxText(HWND box)
{
    char text[2048] = "";
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// A folder typed as the special folder: one that is not a folder is
// refused with its name and the reason, the sheet staying open with the
// text there to mend; a folder is stored by OK, in the form the file
// functions take, and is what the page shows when it opens again.
TEST_F(OptionSheetWindow, ATypedStartFolderIsStoredOrRefusedWithTheReason)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    const std::string folder = std::string(temp) + "orvane start typed " + std::to_string(::GetCurrentProcessId());
    const std::string file = folder + "\\notes.txt";
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    HANDLE made = ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, made);
    ::CloseHandle(made);
    std::string slashed = folder + "/";
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    const struct
    {
        std::string typed;
        const char* reason; // in the refusal; null: taken
    } cases[] = {
        {folder + "\\missing", "does not exist"},
        {file, "file, not a folder"},
        {"   ", "No folder is named"},
        {slashed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AppSettings().m_startInLastFolder = 0;
        AppSettings().m_startFolder = "C:\\";
        recorder.calls.clear();
        std::string told;
        std::atomic<bool> stayedOpen{false}, mendable{false};
        const INT_PTR result = Run(kOptionPageGeneral, [&](HWND sheet) {
            HWND edit = ::GetDlgItem(CurrentPage(sheet), IDC_OPT_START_FOLDER);
            SelectAllAndType(edit, c.typed.c_str());
            ClickPageControl(sheet, IDC_OPT_DRIVE_VERB);
            ClickWindow(::GetDlgItem(sheet, IDOK));
            if (HWND box = WaitForMessageBox(sheet)) {
                told = BoxText(box);
                Key(VK_RETURN);
                uitest::SleepUntil([&] { return !::IsWindow(box); });
                stayedOpen = ::IsWindowVisible(sheet) != FALSE;
                GUITHREADINFO info = {sizeof info};
                ::GetGUIThreadInfo(::GetWindowThreadProcessId(sheet, nullptr), &info);
                mendable = info.hwndFocus == edit;
                ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
            }
        });
        if (c.reason != nullptr) {
            EXPECT_EQ(IDCANCEL, result) << "the sheet closed on a folder it could not take";
            EXPECT_NE(std::string::npos, told.find(c.typed)) << "the folder is not named: " << told;
            EXPECT_NE(std::string::npos, told.find(c.reason)) << told;
            EXPECT_TRUE(stayedOpen);
            EXPECT_TRUE(mendable) << "the folder's text did not get the focus back";
            EXPECT_STREQ("C:\\", AppSettings().m_startFolder);
            continue;
        }
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ("", told);
        EXPECT_STRCASEEQ(folder.c_str(), AppSettings().m_startFolder);
        EXPECT_EQ(std::vector<std::string>({"Directory on", "Drive on"}), recorder.calls);
        // Opened again, the page shows the folder taken.
        std::string shown;
        Run(kOptionPageGeneral, [&](HWND sheet) {
            char text[MAX_PATH] = "";
            ::GetDlgItemTextA(CurrentPage(sheet), IDC_OPT_START_FOLDER, text, sizeof text);
            shown = text;
            ClickWindow(::GetDlgItem(sheet, IDCANCEL));
        });
        EXPECT_STRCASEEQ(folder.c_str(), shown.c_str());
    }
    ::DeleteFileA(file.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

// The folder picker of the sheet's thread once it shows, or null.
HWND WaitForPicker(HWND sheet)
{
    const DWORD thread = ::GetWindowThreadProcessId(sheet, nullptr);
    HWND picker = nullptr;
    uitest::SleepUntil([&] { return (picker = FindFolderPicker(thread)) != nullptr; });
    return picker;
}

TEST_F(OptionSheetWindow, StartFolderTypedInAnyFormIsWhereThePickerOpens)
{
    // The program's own picker: what was typed is its start, in whatever
    // form a user wrote it (a Linux user's host path, forward slashes).
    OptionShell() = saved;
    char temp[MAX_PATH], full[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    ::GetLongPathNameA(temp, full, sizeof(full));
    const std::string leaf = "orvane start " + std::to_string(::GetCurrentProcessId());
    const std::string folder = std::string(full) + leaf;
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    typedef char*(CDECL * ToUnixName)(LPCWSTR);
    const ToUnixName toUnix =
        (ToUnixName)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    ASSERT_NE(nullptr, toUnix);
    WCHAR wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH);
    char* host = toUnix(wide);
    ASSERT_NE(nullptr, host);
    std::string slashed = folder + "\\";
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    AppSettings().m_startInLastFolder = 0;
    // The first picker of the process among them: its tree is listed for
    // the first time.
    const std::string forms[] = {folder, std::string(host), slashed};
    for (const std::string& typed : forms) {
        SCOPED_TRACE(typed);
        std::string picked;
        std::atomic<bool> answered{false};
        Run(kOptionPageGeneral, [&](HWND sheet) {
            SelectAllAndType(::GetDlgItem(CurrentPage(sheet), IDC_OPT_START_FOLDER), typed.c_str());
            ClickPageControl(sheet, IDC_OPT_BROWSE_FOLDER);
            if (HWND picker = WaitForPicker(sheet)) {
                // It shows before it has selected its start.
                for (int i = 0; i < 200 && (picked = PickedFolderName(picker)) != leaf; i++)
                    ::Sleep(50);
                ::PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
            }
            answered = true;
            ClickWindow(::GetDlgItem(sheet, IDCANCEL));
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(leaf, picked) << "the picker did not open on the typed folder";
    }
    ::HeapFree(::GetProcessHeap(), 0, host);
    ::RemoveDirectoryA(folder.c_str());
}

TEST_F(OptionSheetWindow, AssociationRowsFromTheShellAndBackOnOk)
{
    std::atomic<int> items{0};
    std::atomic<bool> boxes[4];
    std::atomic<bool> checks[4];
    const std::string shot = std::string(getenv("ORVANE_BINARY_DIR") ? getenv("ORVANE_BINARY_DIR") : ".") +
                             "/option_assoc.bmp";
    const INT_PTR result = Run(
        kOptionPageFileAssociation,
        [&](HWND sheet) {
            HWND list = ::GetDlgItem(CurrentPage(sheet), IDC_OPT_ASSOC_LIST);
            items = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
            for (int i = 0; i < 4; i++) {
                const UINT state = (UINT)::SendMessageA(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK);
                boxes[i] = (state >> 12) != 0;
                checks[i] = (state >> 12) == 2;
            }
            // Select None, then tick row 0's box with the mouse.
            ClickPageControl(sheet, IDC_OPT_SELECT_NONE);
            RECT item = {};
            item.left = LVIR_BOUNDS;
            ::SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
            POINT p = {item.left + 8, (item.top + item.bottom) / 2};
            ::ClientToScreen(list, &p);
            MoveTo(CPoint(p.x, p.y));
            Press(MOUSEEVENTF_LEFTDOWN);
            Press(MOUSEEVENTF_LEFTUP);
            ::Sleep(200);
            ClickWindow(::GetDlgItem(sheet, IDOK));
        },
        shot);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(4, items.load());
    const bool expectedBoxes[4] = {true, true, false, true};
    const bool expectedChecks[4] = {false, true, false, false};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(expectedBoxes[i], boxes[i].load()) << i;
        EXPECT_EQ(expectedChecks[i], checks[i].load()) << i;
    }
    const std::vector<std::string> expected = {"row 0 on", "row 1 off", "row 3 off", "notify"};
    EXPECT_EQ(expected, recorder.calls);
}

// The colour button's popup: the visible top-level window of the sheet's
// thread hanging at the button's bottom-left corner; null when none came.
struct ColourPopupSearch
{
    RECT button;
    HWND found;
};

BOOL CALLBACK MatchColourPopup(HWND w, LPARAM param)
{
    ColourPopupSearch* s = reinterpret_cast<ColourPopupSearch*>(param);
    RECT r;
    if (::IsWindowVisible(w) && ::GetWindowRect(w, &r) && r.left == s->button.left &&
        r.top >= s->button.bottom - 1 && r.top <= s->button.bottom + 4) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForColourPopup(HWND button)
{
    ColourPopupSearch search = {};
    ::GetWindowRect(button, &search.button);
    for (int i = 0; i < 60 && search.found == nullptr; i++) {
        ::EnumThreadWindows(::GetWindowThreadProcessId(button, nullptr), MatchColourPopup,
                            reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr)
            ::Sleep(50);
    }
    return search.found;
}

// The popup's first entry, "Default", as a user finds it on the screen: the
// topmost row of the popup holding black ink (its swatch and label).
bool FindDefaultEntry(HWND popup, POINT& at)
{
    RECT r;
    ::GetWindowRect(popup, &r);
    HDC screen = ::GetDC(nullptr);
    bool found = false;
    for (int y = r.top + 1; y < r.bottom - 1 && !found; ++y) {
        int ink = 0;
        for (int x = r.left + 1; x < r.right - 1; ++x)
            ink += ::GetPixel(screen, x, y) == RGB(0, 0, 0);
        if (ink >= 4) {
            at = POINT{(r.left + r.right) / 2, y + 3};
            found = true;
        }
    }
    ::ReleaseDC(nullptr, screen);
    return found;
}

TEST_F(OptionSheetWindow, DefaultInTheColourPopupStoresBlackNeverMinusOne)
{
    AppSettings().m_viewBackColor = RGB(0, 0, 255);
    std::atomic<bool> popupSeen{false}, entrySeen{false}, popupClosed{false}, labelShown{false};
    const std::string shot = std::string(getenv("ORVANE_BINARY_DIR") ? getenv("ORVANE_BINARY_DIR") : ".") +
                             "/option_viewer_colour_popup.bmp";
    const INT_PTR result = Run(kOptionPageViewer, [&](HWND sheet) {
        const HWND button = ::GetDlgItem(CurrentPage(sheet), IDC_OPT_BACK_COLOR);
        ClickWindow(button);
        const HWND popup = WaitForColourPopup(button);
        popupSeen = popup != nullptr;
        POINT at;
        if (popup != nullptr) {
            ::Sleep(200);
            SaveScreenArea(sheet, shot);
            if (FindDefaultEntry(popup, at)) {
                entrySeen = true;
                MoveTo(CPoint(at.x, at.y));
                Press(MOUSEEVENTF_LEFTDOWN);
                Press(MOUSEEVENTF_LEFTUP);
                ::Sleep(200);
            }
            popupClosed = !::IsWindow(popup);
            // The automatic entry leaves the button showing its label beside
            // a square swatch; the black cell would have filled the face.
            RECT face;
            ::GetClientRect(button, &face);
            const int h = face.bottom, left = h + 2, right = face.right - 20;
            if (right > left) {
                const std::vector<DWORD> band = ReadPixels(button, left, h / 2 - 3, right - left, 6);
                const DWORD faceColour = ::GetSysColor(COLOR_BTNFACE);
                const DWORD facePixel = ((faceColour & 0xFF) << 16) | (faceColour & 0xFF00) | ((faceColour >> 16) & 0xFF);
                size_t faceCount = 0, inkCount = 0;
                for (DWORD p : band) {
                    faceCount += (p & 0xFFFFFF) == facePixel;
                    inkCount += (p & 0xFFFFFF) == 0;
                }
                labelShown = faceCount * 2 > band.size() && inkCount > 3;
            }
            if (!popupClosed)
                Key(VK_ESCAPE);
        }
        ClickWindow(::GetDlgItem(sheet, IDOK));
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_TRUE(popupSeen);
    EXPECT_TRUE(entrySeen);
    EXPECT_TRUE(popupClosed) << "choosing closes the popup";
    EXPECT_TRUE(labelShown) << "the button shows \"Default\" after the choice";
    EXPECT_EQ(RGB(0, 0, 0), AppSettings().m_viewBackColor) << std::hex << AppSettings().m_viewBackColor;
}

}  // namespace
