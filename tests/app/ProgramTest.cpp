// The real program in a process of its own, driven from this one the way a
// user drives it: real mouse and keys through its message loop, its windows
// found by their control ids, its thumbnail list read through memory lent in
// its own address space. What it leaves behind is read from here, another
// process: the clipboard after Copy and Cut (what a paste in the shell
// finds), and the look, pane layout and address history after Alt+F4 and a
// second start. Folders of long paths: listed up to the longest the shell
// takes, called too long beyond it (typed, picked in the list or the tree,
// or on the command line) while the folder shown stays, and one behind more
// symbolic links than the system follows said to be unlistable. What a
// start prints on the error output: nothing about the drives' labels. And a
// folder whose file system does not answer (the program's seam stands in
// for it): beside the start folder or elsewhere, it holds up neither the
// start nor the program; leaving it, typing it and File > Exit do not wait
// on it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

#include "app/AddressBar.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/LongPathSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/app/UnopenableFiles.h"

using namespace apptest;

namespace {

// Control ids of the program's windows.
const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;
const int kAddressBarId = 125;
const int kPreviewPaneId = 120;
const int kBasketPaneId = 32804;
const UINT kLookOfficeXP = 32834;

using apptest::ProgramPath;

// ---- What another process finds on the clipboard ----

struct FileDrop
{
    bool present = false;
    uint32_t listOffset = 0;
    uint32_t wide = 0;
    bool doubleNul = false;     // the list ends with an empty name inside the block
    std::vector<std::string> paths;
    bool hasEffect = false;
    size_t effectSize = 0;
    uint32_t effect = 0;
};

FileDrop ReadFileDrop()
{
    FileDrop drop;
    if (!WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 30000))
        return drop;
    if (HGLOBAL h = ::GetClipboardData(CF_HDROP)) {
        const BYTE* p = static_cast<const BYTE*>(::GlobalLock(h));
        const size_t size = ::GlobalSize(h);
        if (p != nullptr && size >= 20) {
            drop.present = true;
            memcpy(&drop.listOffset, p, 4);
            memcpy(&drop.wide, p + 16, 4);
            std::string current;
            for (size_t at = drop.listOffset; at + 1 < size; at += 2) {
                const uint16_t unit = (uint16_t)(p[at] | (p[at + 1] << 8));
                if (unit == 0) {
                    if (current.empty()) {
                        drop.doubleNul = true;
                        break;
                    }
                    drop.paths.push_back(current);
                    current.clear();
                } else {
                    current += unit < 0x80 ? (char)unit : '?';
                }
            }
        }
        if (p != nullptr)
            ::GlobalUnlock(h);
    }
    if (HGLOBAL h = ::GetClipboardData(::RegisterClipboardFormatA("Preferred DropEffect"))) {
        if (const void* p = ::GlobalLock(h)) {
            drop.hasEffect = true;
            drop.effectSize = ::GlobalSize(h);
            memcpy(&drop.effect, p, 4);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return drop;
}

void PutClipboardText(const char* text)
{
    ASSERT_TRUE(WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 30000));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(::GlobalLock(h), text, strlen(text) + 1);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
}


std::vector<std::string> StoredAddressHistory()
{
    std::string where;
    std::vector<std::string> entries;
    if (!FindValue(HKEY_CURRENT_USER, kProgramKey, kAddressHistoryEntry, &where))
        return entries;
    DWORD size = 0;
    ::RegGetValueA(HKEY_CURRENT_USER, where.c_str(), kAddressHistoryEntry, RRF_RT_REG_BINARY, nullptr, nullptr,
                   &size);
    std::vector<BYTE> bytes(size);
    ::RegGetValueA(HKEY_CURRENT_USER, where.c_str(), kAddressHistoryEntry, RRF_RT_REG_BINARY, nullptr,
                   bytes.data(), &size);
    CStringList history;
    if (LoadAddressHistory(bytes.data(), size, history))
        for (POSITION at = history.GetHeadPosition(); at != nullptr;)
            entries.push_back((LPCSTR)history.GetNext(at));
    return entries;
}


class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = apptest::MakeTempFolder("orvane-real");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        apptest::RemoveTree(folder);
    }

    // The frame of the program started on `shown` (the test's folder by
    // default) and its thumbnail list.
    void FindBrowserList(Program& program, HWND* frame, HWND* listWnd, const std::string* shown = nullptr)
    {
        ASSERT_TRUE(program.Started()) << ProgramPath();
        *frame = program.WaitForFrame(shown != nullptr ? *shown : folder);
        ASSERT_NE(*frame, nullptr);
        HWND browser = FindChild(*frame, kBrowserWndId);
        *listWnd = browser ? FindChild(browser, kThumbnailListId, WC_LISTVIEWA) : nullptr;
        ASSERT_NE(*listWnd, nullptr);
    }

    // Closes the program as a user does: Alt+F4 on its focused frame.

    std::string folder;
};

TEST_F(ProgramTest, CopyAndCutInTheBrowserReachAnotherProcessAsAShellFileDrop)
{
    const COLORREF picture = RGB(40, 90, 200);
    for (const char* name : {"a.bmp", "b b.bmp", "c.bmp"})
        ASSERT_TRUE(WriteBmp(folder + "\\" + name, 160, 120, picture));
    PutClipboardText("no files yet");

    Program program("\"" + folder + "\"");
    HWND frame = nullptr, listWnd = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindBrowserList(program, &frame, &listWnd));
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 3; }, 30000)) << list.Count();

    // Click one, Ctrl+A for all, then Edit > Copy from the keyboard (Alt+E
    // opens the menu; Home is "Copy Image", then come "Cut" and "Copy"). No
    // Ctrl+click: under Wine a click that SendInput of another process
    // makes arrives without MK_CONTROL (one made through X has it).
    Click(CentreOf(list.ScreenRectOf(list.RowOf("a.bmp"))));
    ASSERT_TRUE(WaitUntil([&] { return list.Selected() == std::vector<std::string>{"a.bmp"}; }))
        << ::testing::PrintToString(list.Selected());
    Chord(VK_CONTROL, 'A');
    ASSERT_TRUE(WaitUntil([&] { return list.Selected().size() == 3u; }))
        << ::testing::PrintToString(list.Selected());
    Chord(VK_MENU, 'E');
    Key(VK_HOME);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);

    std::vector<std::string> copied;
    for (int row = 0; row < list.Count(); ++row)
        copied.push_back(folder + "\\" + list.Text(row));
    FileDrop drop;
    WaitUntil([&] { return (drop = ReadFileDrop()).present; }, 30000);
    ASSERT_TRUE(drop.present) << "no CF_HDROP after Edit > Copy";
    EXPECT_EQ(drop.listOffset, 20u);
    EXPECT_EQ(drop.wide, 1u);
    EXPECT_EQ(drop.paths, copied);
    EXPECT_TRUE(drop.doubleNul);
    ASSERT_TRUE(drop.hasEffect);
    EXPECT_GE(drop.effectSize, 4u);
    EXPECT_EQ(drop.effect, (uint32_t)DROPEFFECT_COPY);

    // Cut one of them with Ctrl+X on the list. Its box is read before and
    // after, with nothing selected: the cut item's picture is dithered,
    // about half its pixels covered.
    const POINT emptyPlace = {ScreenRect(listWnd).right - 20, ScreenRect(listWnd).bottom - 20};
    const POINT away = {ScreenRect(frame).right - 5, ScreenRect(frame).bottom - 5};
    // Each box is read once the list has taken the clicks and the pointer's
    // leaving, and has painted what they changed.
    const auto settledBox = [&] {
        const RECT box = list.ScreenRectOf(list.RowOf("b b.bmp"));
        EXPECT_TRUE(WaitUntilStill(listWnd, [&] { return ScreenPixels(box); }));
        return ScreenPixels(box);
    };
    Click(emptyPlace);
    MoveTo(away);
    ASSERT_TRUE(WaitUntil([&] { return list.Selected().empty(); }));
    const std::vector<DWORD> plainBox = settledBox();

    Click(CentreOf(list.ScreenRectOf(list.RowOf("b b.bmp"))));
    ASSERT_TRUE(WaitUntil([&] { return list.Selected() == std::vector<std::string>{"b b.bmp"}; }))
        << ::testing::PrintToString(list.Selected());
    Chord(VK_CONTROL, 'X');
    WaitUntil([&] { return (drop = ReadFileDrop()).paths != copied; }, 30000);
    EXPECT_EQ(drop.paths, (std::vector<std::string>{folder + "\\b b.bmp"}));
    EXPECT_EQ(drop.wide, 1u);
    EXPECT_TRUE(drop.doubleNul);
    EXPECT_EQ(drop.effect, (uint32_t)DROPEFFECT_MOVE) << "a paste in the shell moves a cut file";

    Click(emptyPlace);
    MoveTo(away);
    ASSERT_TRUE(WaitUntil([&] { return list.Selected().empty(); }));
    const std::vector<DWORD> cutBox = settledBox();
    const int plainInk = CountColour(plainBox, picture), cutInk = CountColour(cutBox, picture);
    EXPECT_GT(plainInk, 5000) << "the thumbnail is not on the screen";
    EXPECT_LT(cutInk, plainInk * 3 / 4) << "the cut item is not dimmed";
    EXPECT_GT(cutInk, plainInk / 4) << "the cut item's picture is gone";
    SaveScreen(ScreenRect(frame), "ProgramTest_cut.bmp");

    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// Enter in the list does what a double click does: a selected folder is
// shown, a selected image opens in the editor. Each click comes well after
// the double-click time of the one before (the second lands where the first
// did), and Enter only once the item clicked is the one selected and the
// list holds the keyboard.
TEST_F(ProgramTest, EnterOpensTheSelectedFolderInTheListAndTheSelectedImageInTheEditor)
{
    ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 160, 120, RGB(200, 40, 40)));
    const std::string inner = folder + "\\inner";
    ASSERT_TRUE(::CreateDirectoryA(inner.c_str(), nullptr));
    ASSERT_TRUE(WriteBmp(inner + "\\b.bmp", 160, 120, RGB(40, 40, 200)));

    Program program("\"" + folder + "\"");
    HWND frame = nullptr, listWnd = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindBrowserList(program, &frame, &listWnd));
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 2; }, 30000)) << list.Count();

    auto selectAlone = [&](const char* label) {
        ::Sleep(::GetDoubleClickTime() + 300);
        Click(CentreOf(list.ScreenRectOf(list.RowOf(label))));
        return WaitUntil([&] { return list.Selected() == std::vector<std::string>{label} && HasKeyboard(listWnd); },
                         5000);
    };
    ASSERT_TRUE(selectAlone("inner")) << "the folder is not the one selected";
    Key(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + inner; }, 30000)) << Title(frame);
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 1 && list.Text(0) == "b.bmp"; }, 30000)) << list.Count();

    ASSERT_TRUE(selectAlone("b.bmp")) << "the image is not the one selected";
    Key(VK_RETURN);
    const std::string editorTitle = "Orvane Editor - " + inner + "\\b.bmp";
    EXPECT_TRUE(WaitUntil([&] { return ::FindWindowA(nullptr, editorTitle.c_str()) != nullptr; }, 30000))
        << "no editor on the image";
    // The process ends with the test.
}

TEST_F(ProgramTest, LookLayoutAndAddressHistoryOutliveAltF4AndASecondStart)
{
    const std::string p = folder + "\\P", q = folder + "\\Q";
    ASSERT_TRUE(::CreateDirectoryA(p.c_str(), nullptr) && ::CreateDirectoryA(q.c_str(), nullptr));
    ASSERT_TRUE(WriteBmp(q + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);

        // Two folders typed into the address field, each ended with Enter.
        HWND address = FindChild(frame, kAddressBarId);
        HWND field = address ? FindChild(address, 0, "Edit") : nullptr;
        ASSERT_NE(field, nullptr);
        for (const std::string& target : {p, q}) {
            ASSERT_TRUE(ClickForKeyboard(field, [&] { return CentreOf(ScreenRect(field)); }))
                << "the address field did not take the keyboard";
            Key(VK_END);
            KeyEvent(VK_SHIFT, true);
            Key(VK_HOME);
            KeyEvent(VK_SHIFT, false);
            Type(target);
            Key(VK_RETURN);
            EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + target; }, kWindowTimeoutMs))
                << Title(frame);
        }

        // Another look, as View > Application Look sends it (the menu itself
        // is driven in MainFrameTest); here only its record is read back.
        // Sent, not posted, so that the keys
        // below come once the frame has redone its bars for the look: on a
        // loaded machine keys sent while it did so were lost.
        DWORD_PTR answer = 0;
        ASSERT_TRUE(::SendMessageTimeoutA(frame, WM_COMMAND, kLookOfficeXP, 0, SMTO_NORMAL, kWindowTimeoutMs,
                                          &answer))
            << "the look was not applied";

        // The Image Basket closed from View > Toolbars, by the keyboard:
        // Alt+V, T opens the submenu, whose last bar, the basket, stands
        // above Customize. The
        // cursor waits where no menu opens, so that no late move of it
        // picks an item, and each key goes only to a menu that is open.
        HWND basket = FindChild(frame, kBasketPaneId);
        ASSERT_NE(basket, nullptr);
        ASSERT_TRUE(::IsWindowVisible(basket));
        MoveTo(POINT{ScreenRect(frame).right - 5, ScreenRect(frame).bottom - 5});
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs))
            << "the frame is not in the foreground";
        const int shown = program.VisibleTopLevelCount();
        Chord(VK_MENU, 'V');
        ASSERT_TRUE(WaitUntil([&] { return program.VisibleTopLevelCount() >= shown + 1; }, kWindowTimeoutMs))
            << "View did not open";
        Key('T');
        // The submenu fills itself as it opens; keys typed before that
        // would act on the placeholder.
        ASSERT_TRUE(WaitUntil([&] { return program.VisibleTopLevelCount() >= shown + 2; }, kWindowTimeoutMs))
            << "View > Toolbars did not open";
        Key(VK_END);
        Key(VK_UP);
        Key(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(basket); }, kWindowTimeoutMs))
            << "the basket is still shown";

        ASSERT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 did not end the program";
    }

    // What the browser frame left under its registry base.
    std::string lookKey;
    ASSERT_TRUE(FindValue(HKEY_CURRENT_USER, std::string(kProgramKey) + "\\Browser", "ApplicationLook", &lookKey));
    EXPECT_EQ(ReadDword(lookKey, "ApplicationLook"), kLookOfficeXP);
    const std::vector<std::string> stored = StoredAddressHistory();
    const std::vector<std::string> visited = {q, p, folder}; // newest first
    ASSERT_EQ(stored.size(), visited.size());
    for (size_t i = 0; i < visited.size(); ++i)
        EXPECT_EQ(::lstrcmpiA(stored[i].c_str(), visited[i].c_str()), 0) << stored[i];

    // A second start without arguments: the last folder, the basket still
    // closed, and the drop-down listing what was left.
    Program program("");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame(q);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Title(frame), "Orvane - " + q);
    HWND basket = FindChild(frame, kBasketPaneId);
    HWND preview = FindChild(frame, kPreviewPaneId);
    ASSERT_TRUE(basket != nullptr && preview != nullptr);
    EXPECT_FALSE(::IsWindowVisible(basket));
    EXPECT_TRUE(::IsWindowVisible(preview));

    // The drop-down opened by its button, each entry clicked in turn: every
    // one picked is browsed to.
    HWND combo = FindChild(FindChild(frame, kAddressBarId), 0, "ComboBox");
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> picked;
    for (int entry = 0; entry < 3; ++entry) {
        Click(POINT{ScreenRect(combo).right - 8, (ScreenRect(combo).top + ScreenRect(combo).bottom) / 2});
        HWND dropped = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dropped = program.WindowOfClass("ComboLBox")) != nullptr; },
                              kWindowTimeoutMs));
        EXPECT_EQ(::SendMessageA(dropped, LB_GETCOUNT, 0, 0), 3);
        const int height = (int)::SendMessageA(dropped, LB_GETITEMHEIGHT, 0, 0);
        POINT at = {20, entry * height + height / 2};
        ::ClientToScreen(dropped, &at);
        const std::string before = Title(frame);
        Click(at);
        WaitUntil([&] { return Title(frame) != before; }, kWindowTimeoutMs);
        picked.push_back(Title(frame));
    }
    const std::vector<std::string> listed = {"Orvane - " + folder, "Orvane - " + p, "Orvane - " + q};
    EXPECT_EQ(picked, listed) << "the drop-down lists the stored folders oldest first";
    // Alt+F4 from the list.
    HWND listWnd = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId);
    EXPECT_TRUE(ClickForKeyboard(listWnd, [&] { return CentreOf(ScreenRect(listWnd)); }))
        << "the list did not take the keyboard";
    EXPECT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 left the program running";
}

// ---- Long paths ----

// The process's message box, or null.
HWND MessageBoxOf(const Program& program)
{
    return program.WindowOfClass("#32770");
}

// Waits for the program's message box, reads its text (lines joined) and
// answers it with Enter; "" when none came. The box must lie on the screen
// whole, however long the path it names. With a file name, the screen is
// saved there with the box up.
std::string AnswerMessageBox(const Program& program, const char* screenshot = nullptr)
{
    // Found once it shows with its text: the window is there before its
    // controls are filled.
    HWND box = nullptr;
    char text[2048] = "";
    if (!WaitUntil(
            [&] {
                box = MessageBoxOf(program);
                return box != nullptr && ::IsWindowVisible(box) &&
                       ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text) > 0;
            },
            15000))
        return "";
    RECT boxRect = {};
    ::GetWindowRect(box, &boxRect);
    EXPECT_TRUE(boxRect.left >= 0 && boxRect.top >= 0 && boxRect.right <= ::GetSystemMetrics(SM_CXSCREEN) &&
                boxRect.bottom <= ::GetSystemMetrics(SM_CYSCREEN))
        << "the message box runs off the screen: " << boxRect.left << "," << boxRect.top << " - " << boxRect.right
        << "," << boxRect.bottom;
    if (screenshot != nullptr) {
        ::UpdateWindow(box);
        ::Sleep(200);
        const RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        SaveScreen(screen, screenshot);
    }
    // Enter once the box holds the keyboard, or the key goes elsewhere.
    ::SetForegroundWindow(box);
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }, 30000)) << "the box never came to the front";
    Key(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, 30000)) << "Enter did not close the box";
    std::string joined;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p != '\n' && *p != '\r')
            joined += *p;
    return joined;
}

std::vector<std::string> SortedItems(const RemoteList& list)
{
    std::vector<std::string> items;
    for (int row = 0; row < list.Count(); ++row)
        items.push_back(list.Text(row));
    std::sort(items.begin(), items.end());
    return items;
}

// Types into the address field over what it holds, then Enter; false when
// the field did not take the keyboard.
bool TypeIntoAddressField(HWND field, const std::string& text)
{
    if (!ClickForKeyboard(field, [&] { return CentreOf(ScreenRect(field)); }))
        return false;
    // Typed over what the field holds only once all of it is selected: a
    // busy program may take the Shift after the Home it was meant for.
    const auto allSelected = [&] {
        DWORD_PTR selection = 0, length = 0;
        return ::SendMessageTimeoutA(field, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &selection) != 0 &&
               ::SendMessageTimeoutA(field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) != 0 &&
               LOWORD(selection) == 0 && HIWORD(selection) == length;
    };
    for (int tries = 0; tries < 3; ++tries) {
        Key(VK_END);
        KeyEvent(VK_SHIFT, true);
        Key(VK_HOME);
        KeyEvent(VK_SHIFT, false);
        if (WaitUntil(allSelected, 5000))
            break;
    }
    Type(text);
    Key(VK_RETURN);
    return true;
}

// The text a control of the program holds, asked of it (the window's own
// title is not the field's text).
std::string ControlText(HWND control)
{
    char text[2048] = "";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

TEST_F(ProgramTest, FoldersUpToTheShellsLimitAreListedWholeAndLongerOnesAreCalledTooLong)
{
    longpath::ScratchFolder scratch("orvane-long");
    ASSERT_TRUE(scratch.Made());
    // 258 characters: a folder the shell takes whose files' paths are
    // longer than the ANSI file functions take.
    const std::string belowLimit = longpath::FolderOfLength(scratch.Path() + "\\a", 'a', 258);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ASSERT_TRUE(longpath::PutBmp(belowLimit + "\\" + name, 64, 48, RGB(200, 40, 40)));
    // 259 characters, the longest the shell takes, and below it folders
    // whose paths begin with it: cut at 259 they would name it.
    const std::string longest = longpath::FolderOfLength(scratch.Path() + "\\b", 'b', 259);
    ASSERT_TRUE(longpath::PutBmp(longest + "\\other.bmp", 64, 48, RGB(40, 200, 40)));
    const std::string deeper = longpath::FolderOfLength(longest, 'q', 290);
    const std::string deepest = longpath::FolderOfLength(longest, 'r', 343);
    ASSERT_TRUE(longpath::MakeFolders(deeper + "\\inside"));
    ASSERT_EQ(258u, belowLimit.size());
    ASSERT_EQ(259u, longest.size());
    ASSERT_EQ(290u, deeper.size());
    ASSERT_EQ(343u, deepest.size());

    {
        Program program("\"" + belowLimit + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = program.WaitForFrame(belowLimit);
        ASSERT_NE(frame, nullptr);
        HWND listWnd = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId, WC_LISTVIEWA);
        ASSERT_NE(listWnd, nullptr);
        RemoteList list(listWnd, program.Id());
        ASSERT_TRUE(list.Usable());
        EXPECT_TRUE(WaitUntil([&] { return list.Count() == 3; }, 30000)) << list.Count();
        EXPECT_EQ((std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}), SortedItems(list));
        // Their pictures are read too: the thumbnail shows on the screen.
        EXPECT_TRUE(WaitUntil(
            [&] { return CountColour(ScreenPixels(list.ScreenRectOf(list.RowOf("b.bmp"))), RGB(200, 40, 40)) > 1000; },
            10000))
            << "no thumbnail";

        // Typed into the address field, each whole, then Enter.
        HWND field = FindChild(FindChild(frame, kAddressBarId), 0, "Edit");
        ASSERT_NE(field, nullptr);
        for (const std::string& typed : {deeper, deepest}) {
            SCOPED_TRACE(typed.size());
            TypeIntoAddressField(field, typed);
            const std::string message =
                AnswerMessageBox(program, typed == deepest ? "ProgramTest_path_too_long.bmp" : nullptr);
            EXPECT_NE(std::string::npos, message.find("too long")) << message;
            EXPECT_EQ("Orvane - " + belowLimit, Title(frame)) << "no other folder is shown for it";
            EXPECT_EQ(3, list.Count());
        }
        TypeIntoAddressField(field, longest);
        EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + longest; }, 30000)) << Title(frame);
        EXPECT_TRUE(WaitUntil([&] { return list.RowOf("other.bmp") >= 0; }, 30000));
        EXPECT_EQ(nullptr, MessageBoxOf(program));
        SaveScreen(ScreenRect(frame), "ProgramTest_longest_folder.bmp");
        // Its folders are longer still: opened with a double click, one is
        // called too long, and the folder shown stays.
        const int row = list.RowOf(deeper.substr(longest.size() + 1));
        ASSERT_GE(row, 0);
        DoubleClick(CentreOf(list.ScreenRectOf(row)));
        const std::string message = AnswerMessageBox(program);
        EXPECT_NE(std::string::npos, message.find("too long")) << message;
        EXPECT_NE(std::string::npos, message.find(deeper)) << message;
        EXPECT_EQ("Orvane - " + longest, Title(frame));
        EXPECT_EQ(3, list.Count());

        // Picked in the Browse tree or expanded there, the same folder is
        // called too long (the shell lists no folder of its path), and the
        // folder shown stays: in the tree, the list and the address bar.
        HWND treeWnd = FindChild(frame, 0, WC_TREEVIEWA);
        ASSERT_NE(treeWnd, nullptr);
        RemoteTree tree(treeWnd, program.Id());
        const HTREEITEM shown = tree.Selected();
        ASSERT_NE(shown, nullptr);
        const HTREEITEM overlong = tree.Child(shown, deeper.substr(longest.size() + 1));
        ASSERT_NE(overlong, nullptr) << "the tree shows no such folder under " << tree.Text(shown);
        const struct
        {
            const char* what;
            bool onButton;
        } actions[] = {{"picked", false}, {"expanded", true}};
        for (const auto& action : actions) {
            SCOPED_TRACE(action.what);
            const POINT at = action.onButton ? tree.PointOnButton(overlong) : tree.PointOnLabel(overlong);
            ASSERT_GE(at.x, 0) << "the folder is out of the tree's view";
            Click(at);
            const std::string message = AnswerMessageBox(program);
            EXPECT_NE(std::string::npos, message.find("too long")) << message;
            EXPECT_NE(std::string::npos, message.find(deeper)) << message;
            EXPECT_EQ(nullptr, MessageBoxOf(program)) << "one box only";
            EXPECT_EQ(shown, tree.Selected()) << "the tree selects " << tree.Text(tree.Selected());
            EXPECT_FALSE(tree.IsExpanded(overlong)) << "the folder shows no folders in it";
            EXPECT_TRUE(tree.HasButton(overlong)) << "the folder is shown as holding no folders";
            EXPECT_EQ("Orvane - " + longest, Title(frame));
            EXPECT_EQ(longest, ControlText(field));
            EXPECT_EQ(3, list.Count()) << "the list is emptied as if the folder were";
            const int other = list.RowOf("other.bmp");
            ASSERT_GE(other, 0);
            EXPECT_TRUE(WaitUntil(
                [&] { return CountColour(ScreenPixels(list.ScreenRectOf(other)), RGB(40, 200, 40)) > 1000; },
                10000))
                << "the folder's picture is not shown";
            SaveScreen(ScreenRect(frame),
                       action.onButton ? "ProgramTest_tree_expand_too_long.bmp" : "ProgramTest_tree_too_long.bmp");
        }
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }

    // From the command line: the path is called too long, and the browser
    // starts where it starts without a folder (the last one visited).
    Program program("\"" + deeper + "\"");
    ASSERT_TRUE(program.Started());
    const std::string message = AnswerMessageBox(program);
    EXPECT_NE(std::string::npos, message.find("too long")) << message;
    EXPECT_NE(std::string::npos, message.find(deeper)) << message;
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND window : program.Windows())
                if (Title(window).rfind("Orvane - ", 0) == 0)
                    frame = window;
            return frame != nullptr;
        },
        kWindowTimeoutMs))
        << "no browser after the message";
    EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + longest; }, 30000))
        << "the browser starts in the last folder visited: " << Title(frame);
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(ProgramTest, AFolderBehindMoreSymbolicLinksThanTheSystemFollowsSaysWhyItIsNotListed)
{
    longpath::ScratchFolder scratch("orvane-loop");
    ASSERT_TRUE(scratch.Made());
    const std::string looped = scratch.Path() + "\\looped";
    ASSERT_TRUE(longpath::MakeFolders(looped));
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ASSERT_TRUE(longpath::PutBmp(looped + "\\" + name, 64, 48, RGB(40, 40, 200)));
    ASSERT_TRUE(longpath::PutLoopLink(looped));

    // 39 links deep the folder lists as itself.
    const std::string start = longpath::ThroughLoop(looped, 39);
    Program program("\"" + start + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame(start);
    ASSERT_NE(frame, nullptr);
    HWND listWnd = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId, WC_LISTVIEWA);
    ASSERT_NE(listWnd, nullptr);
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 4; }, 30000)) << list.Count();
    EXPECT_EQ((std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "loop"}), SortedItems(list));

    // One more, by a double click on the link: the system gives up on the
    // path, and the user is told so instead of seeing an empty folder.
    DoubleClick(CentreOf(list.ScreenRectOf(list.RowOf("loop"))));
    const std::string message = AnswerMessageBox(program);
    EXPECT_NE(std::string::npos, message.find("cannot be listed")) << message;
    EXPECT_NE(std::string::npos, message.find("symbolic links")) << message;
    EXPECT_NE(std::string::npos, message.find(longpath::ThroughLoop(looped, 40))) << message;
    SaveScreen(ScreenRect(frame), "ProgramTest_loop_folder.bmp");
    EXPECT_TRUE(CloseWithAltF4(program, frame));

    // Given on the command line, that folder (read ahead while the frame is
    // made) is refused with the same words.
    const std::string tooDeep = longpath::ThroughLoop(looped, 40);
    Program second("\"" + tooDeep + "\"");
    ASSERT_TRUE(second.Started());
    const std::string atStart = AnswerMessageBox(second, "ProgramTest_loop_folder_at_start.bmp");
    EXPECT_NE(std::string::npos, atStart.find("cannot be listed")) << atStart;
    EXPECT_NE(std::string::npos, atStart.find("symbolic links")) << atStart;
    EXPECT_NE(std::string::npos, atStart.find(tooDeep)) << atStart;
    HWND secondFrame = second.WaitForFrame(tooDeep);
    ASSERT_NE(secondFrame, nullptr);
    EXPECT_TRUE(CloseWithAltF4(second, secondFrame));
}

// ---- Paths typed in every form ----

// Whether the address bar shows an icon before its text: the strip left of
// the edit field holds more than its background then.
bool AddressIconShown(HWND field)
{
    HWND combo = ::GetParent(field);
    const RECT comboRect = ScreenRect(combo), fieldRect = ScreenRect(field);
    const RECT strip = {comboRect.left + 3, fieldRect.top, fieldRect.left - 1, fieldRect.bottom};
    if (strip.right - strip.left < 8)
        return false;
    std::vector<DWORD> colours = ScreenPixels(strip);
    for (DWORD& c : colours)
        c &= 0xFFFFFF;
    std::sort(colours.begin(), colours.end());
    return std::unique(colours.begin(), colours.end()) - colours.begin() >= 3;
}

// A folder typed into the address bar the way a user writes it (a Linux
// user's host path, forward slashes, a trailing separator, blanks around
// it, a name relative to the folder shown) is shown; a picture's path
// shows its folder with the picture selected; a path that names nothing,
// or a file that is no picture, is refused with a message. Either way the
// program goes on answering, and the address bar names the folder shown,
// with its icon.
TEST_F(ProgramTest, AFolderTypedInAnyFormIsShownAndAnythingElseIsRefusedWithTheFolderKept)
{
    longpath::ScratchFolder scratch("orvane-typed");
    ASSERT_TRUE(scratch.Made());
    const std::string root = scratch.Path();
    const std::string host = longpath::UnixPathOf(root);
    const std::string one = root + "\\one", two = root + "\\two", inner = two + "\\inner";
    ASSERT_TRUE(longpath::MakeFolders(one) && longpath::MakeFolders(inner));
    ASSERT_TRUE(longpath::PutBmp(one + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    ASSERT_TRUE(longpath::PutBmp(one + "\\b.bmp", 64, 48, RGB(40, 40, 200)));
    FILE* notes = ::fopen(longpath::UnixPathOf(one + "\\notes.txt").c_str(), "w");
    ASSERT_NE(notes, nullptr);
    ::fputs("not a picture", notes);
    ::fclose(notes);
    std::string slashed = two;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';

    Program program("\"" + root + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame(root);
    ASSERT_NE(frame, nullptr);
    HWND field = FindChild(FindChild(frame, kAddressBarId), 0, "Edit");
    ASSERT_NE(field, nullptr);
    HWND listWnd = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId, WC_LISTVIEWA);
    ASSERT_NE(listWnd, nullptr);
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());

    const struct
    {
        const char* what;
        std::string typed;
        std::string shown;     // the folder shown afterwards
        const char* message;   // a piece of the message's text; null: none
        const char* selected;  // the one item selected in the list; null: not looked at
    } cases[] = {
        {"a host path", host + "/one", one, nullptr},
        {"a host path with a trailing slash", host + "/two/", two, nullptr},
        {"a host path between blanks", "  " + host + "/one  ", one, nullptr},
        {"forward slashes after the drive", slashed, two, nullptr},
        {"a name relative to the folder shown", "inner", inner, nullptr},
        {"a picture in another folder", one + "\\b.bmp", one, nullptr, "b.bmp"},
        {"a file that is no picture", one + "\\notes.txt", one, "not a picture"},
        {"backslashes with a trailing one", one + "\\", one, nullptr},
        {"a host path of nothing", host + "/missing", one, "does not exist"},
        {"a relative name of nothing", "nothing here", one, "does not exist"},
        {"blanks alone", "   ", one, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TypeIntoAddressField(field, c.typed)) << "the address field did not take the keyboard";
        if (c.message != nullptr) {
            std::string typed = c.typed;
            typed.erase(0, typed.find_first_not_of(' '));
            const std::string message = AnswerMessageBox(program);
            EXPECT_NE(std::string::npos, message.find(c.message)) << message;
            EXPECT_NE(std::string::npos, message.find(typed)) << message;
        }
        EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + c.shown; }, kWindowTimeoutMs))
            << Title(frame);
        ASSERT_TRUE(Answers(frame)) << "the program no longer answers";
        EXPECT_EQ(nullptr, MessageBoxOf(program));
        // The folder shown is named in the bar with its icon, the typed
        // text gone, once the bar has done with the Enter.
        EXPECT_TRUE(WaitUntil([&] { return ControlText(field) == c.shown && AddressIconShown(field); },
                              kWindowTimeoutMs))
            << "the bar shows [" << ControlText(field) << "], its icon " << (AddressIconShown(field) ? "" : "not ")
            << "shown";
        if (c.shown == one)
            EXPECT_TRUE(WaitUntil([&] { return list.RowOf("a.bmp") >= 0; }, kWindowTimeoutMs))
                << "the list does not show the folder's picture";
        if (c.selected != nullptr)
            EXPECT_TRUE(WaitUntil([&] { return list.Selected() == std::vector<std::string>{c.selected}; },
                                  kWindowTimeoutMs))
                << "selected: " << ::testing::PrintToString(list.Selected());
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// Alt+F4 ends the program whichever of its windows holds the keyboard: a
// user who has just clicked a folder in the Browse tree or the address text
// closes it without clicking elsewhere first.
namespace {

// The Unix standard error of the processes started while it lives, sent to
// a file: a process started from this Winelib one inherits its descriptors.
class ErrorOutputToFile
{
public:
    explicit ErrorOutputToFile(const std::string& unixPath)
    {
        fflush(stderr);
        m_saved = dup(2);
        const int file = open(unixPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_ok = m_saved >= 0 && file >= 0 && dup2(file, 2) >= 0;
        if (file >= 0)
            close(file);
    }
    ~ErrorOutputToFile() { Restore(); }
    bool Ok() const { return m_ok; }
    void Restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }

private:
    int m_saved = -1;
    bool m_ok = false;
};

} // namespace

// A start names the drives in the Browse tree, which asks the shell for each
// drive's label: the run command's prefix answers for the drive of the Unix
// root, so Wine prints no complaint about reading its device.
TEST_F(ProgramTest, AStartPrintsNothingAboutTheDrivesLabels)
{
    char temp[64];
    snprintf(temp, sizeof temp, "/tmp/orvane-start-errors-%lu.txt", (unsigned long)getpid());
    const std::string errors = temp;
    std::string printed;
    {
        ErrorOutputToFile capture(errors);
        ASSERT_TRUE(capture.Ok()) << errors;
        Program program("\"" + folder + "\"");
        capture.Restore();
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        ::PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.WaitForEnd()) << "the program did not close";
    }
    // Wine's drive Z: is the Unix root.
    std::string windowsPath = "Z:" + errors;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    const std::vector<uint8_t> bytes = unopenable::ReadFileBytes(windowsPath);
    printed.assign(bytes.begin(), bytes.end());
    unlink(errors.c_str());
    EXPECT_EQ(std::string::npos, printed.find("volume label")) << printed;
    EXPECT_EQ(std::string::npos, printed.find("Read access denied")) << printed;
}

TEST_F(ProgramTest, AltF4EndsTheProgramWhateverChildHasTheFocus)
{
    ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    struct Case
    {
        const char* what;
        // The window a click gives the focus to, and where it is clicked.
        HWND (*target)(HWND frame);
        POINT (*place)(HWND target);
    } cases[] = {
        {"the Browse tree", [](HWND frame) { return FindChild(frame, 0, WC_TREEVIEWA); },
         [](HWND tree) { return POINT{ScreenRect(tree).left + 40, ScreenRect(tree).top + 10}; }},
        {"the address text",
         [](HWND frame) { return FindChild(FindChild(frame, kAddressBarId), 0, "Edit"); },
         [](HWND field) { return CentreOf(ScreenRect(field)); }},
        {"the thumbnail list",
         [](HWND frame) { return FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId); },
         [](HWND list) { return POINT{ScreenRect(list).right - 30, ScreenRect(list).bottom - 30}; }},
    };
    for (const Case& c : cases) {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << c.what;
        HWND target = c.target(frame);
        ASSERT_NE(target, nullptr) << c.what;
        ASSERT_TRUE(ClickForKeyboard(target, [&] { return c.place(target); }))
            << c.what << " did not take the keyboard";
        Chord(VK_MENU, VK_F4);
        EXPECT_TRUE(program.WaitForEnd()) << "Alt+F4 in " << c.what << " left the program running";
    }
}


// Alt+F4 pressed right behind what changes the folder, in one batch as a
// quick hand gives them: the keys come while the program leaves the folder
// shown, whichever window has the keyboard then, and it ends.
TEST_F(ProgramTest, AltF4RightBehindAFolderChangeEndsTheProgram)
{
    ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    const std::string inner = folder + "\\inner";
    ASSERT_TRUE(::CreateDirectoryA(inner.c_str(), nullptr));
    ASSERT_TRUE(WriteBmp(inner + "\\b.bmp", 64, 48, RGB(40, 200, 40)));
    const struct
    {
        const char* what;
        bool inTree;
    } cases[] = {{"a folder picked in the Browse tree", true}, {"Enter on a folder typed in the address text", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        std::vector<INPUT> batch;
        if (c.inTree) {
            HWND treeWnd = FindChild(frame, 0, WC_TREEVIEWA);
            ASSERT_NE(treeWnd, nullptr);
            RemoteTree tree(treeWnd, program.Id());
            HTREEITEM shown = nullptr, item = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (item = tree.Child(shown = tree.Selected(), "inner")) != nullptr; },
                                  kWindowTimeoutMs))
                << "the tree shows no inner folder";
            // The keyboard first, with a click on the folder shown.
            ASSERT_TRUE(ClickForKeyboard(treeWnd, [&] { return tree.PointOnLabel(shown); }));
            const POINT at = tree.PointOnLabel(item);
            ASSERT_GE(at.x, 0) << "the inner folder is out of the tree's view";
            MoveTo(at);
            ::Sleep(uitest::PressSpacing::Remaining(CPoint(at), MOUSEEVENTF_LEFTDOWN));
            uitest::PressSpacing::Pressed(CPoint(at), MOUSEEVENTF_LEFTDOWN);
            batch = {uitest::ButtonInput(TRUE), uitest::ButtonInput(FALSE)};
        } else {
            HWND field = FindChild(FindChild(frame, kAddressBarId), 0, "Edit");
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(ClickForKeyboard(field, [&] { return CentreOf(ScreenRect(field)); }));
            Key(VK_END);
            KeyEvent(VK_SHIFT, true);
            Key(VK_HOME);
            KeyEvent(VK_SHIFT, false);
            Type(inner);
            ASSERT_TRUE(WaitUntil([&] { return ControlText(field) == inner; }, kWindowTimeoutMs))
                << ControlText(field);
            batch = {uitest::KeyInput(VK_RETURN, TRUE), uitest::KeyInput(VK_RETURN, FALSE)};
        }
        for (const INPUT& key : {uitest::KeyInput(VK_MENU, TRUE), uitest::KeyInput(VK_F4, TRUE),
                                 uitest::KeyInput(VK_F4, FALSE), uitest::KeyInput(VK_MENU, FALSE)})
            batch.push_back(key);
        ::SendInput((UINT)batch.size(), batch.data(), sizeof(INPUT));
        EXPECT_TRUE(program.WaitForEnd()) << "Alt+F4 right behind " << c.what << " left the program running";
    }
}

// ---- A folder whose file system does not answer ----

// The program's stand-in for a file system that stops answering
// (ORVANE_STUCK_SEAM, framework/FileQuestion.h), for the programs started
// while it lives: the file system at `paths` answers only while the event
// is set. Set at the end, so that nothing a program still asks stays held.
class StuckFileSystem
{
public:
    StuckFileSystem(const std::string& paths, bool answering)
        : m_seam("ORVANE_STUCK_SEAM", paths.c_str()),
          m_answers(::CreateEventA(nullptr, TRUE, FALSE, "OrvaneStuckSeamAnswers"))
    {
        // The event may be left from a program still ending.
        if (answering)
            ::SetEvent(m_answers);
        else
            ::ResetEvent(m_answers);
    }
    ~StuckFileSystem()
    {
        if (m_answers == nullptr)
            return;
        ::SetEvent(m_answers);
        ::CloseHandle(m_answers);
    }
    StuckFileSystem(const StuckFileSystem&) = delete;
    StuckFileSystem& operator=(const StuckFileSystem&) = delete;

    bool Made() const { return m_answers != nullptr; }
    void StopAnswering() { ::ResetEvent(m_answers); }
    void Answer() { ::SetEvent(m_answers); }

private:
    ScopedVariable m_seam;
    HANDLE m_answers;
};

// Opens the File menu with Alt+F and picks Exit with X, as a user does;
// false when no menu came up.
bool ExitFromFileMenu(const Program& program, HWND frame)
{
    Click(POINT{ScreenRect(frame).left + 200, ScreenRect(frame).top + 8}); // its caption
    ::SetForegroundWindow(frame);
    if (!WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs))
        return false;
    Chord(VK_MENU, 'F');
    if (WaitForPopupMenu(program, nullptr, kWindowTimeoutMs) == nullptr)
        return false;
    Key('X');
    return true;
}

// A folder whose file system does not answer (a network folder whose server
// went away) beside the folder the program starts in, or anywhere else: the
// program shows its folder and answers (Wine asks every mount of the
// machine for any drive's label, so the drives go without theirs); the
// stuck folder typed in the address bar is said not to answer, the folder
// shown kept; Alt+F4 ends the program, the folder still not answering.
TEST_F(ProgramTest, AFolderThatDoesNotAnswerHoldsNeitherTheStartNorTheProgram)
{
    longpath::ScratchFolder scratch("orvane-stuck"), elsewhere("orvane-elsewhere");
    ASSERT_TRUE(scratch.Made() && elsewhere.Made());
    const std::string shown = scratch.Path() + "\\pictures";
    ASSERT_TRUE(longpath::MakeFolders(shown) && longpath::MakeFolders(scratch.Path() + "\\stuck") &&
                longpath::MakeFolders(elsewhere.Path() + "\\stuck"));
    ASSERT_TRUE(longpath::PutBmp(shown + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    const struct
    {
        const char* what;
        std::string stuck;
    } cases[] = {
        {"beside the folder shown", scratch.Path() + "\\stuck"},
        {"in another folder", elsewhere.Path() + "\\stuck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StuckFileSystem stuck(c.stuck, false);
        ASSERT_TRUE(stuck.Made());
        Program program("\"" + shown + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(shown);
        ASSERT_NE(frame, nullptr) << "the program did not come up with its folder";
        ASSERT_TRUE(Answers(frame)) << "the program does not answer";
        HWND field = FindChild(FindChild(frame, kAddressBarId), 0, "Edit");
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(TypeIntoAddressField(field, c.stuck)) << "the address field did not take the keyboard";
        const std::string message = AnswerMessageBox(program);
        EXPECT_NE(std::string::npos, message.find("does not answer")) << message;
        EXPECT_NE(std::string::npos, message.find(c.stuck)) << message;
        EXPECT_EQ("Orvane - " + shown, Title(frame));
        EXPECT_TRUE(Answers(frame)) << "the program no longer answers";
        EXPECT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 left the program running";
    }
}

// The folder shown stops answering: a folder beside it typed in the address
// bar opens, the one that stopped answering typed again is said not to
// answer, and File > Exit ends the program, all while it still does not.
TEST_F(ProgramTest, LeavingAFolderThatStoppedAnsweringOpensTheNextAndExitEndsTheProgram)
{
    longpath::ScratchFolder scratch("orvane-leaving");
    ASSERT_TRUE(scratch.Made());
    const std::string current = scratch.Path() + "\\current", next = scratch.Path() + "\\next";
    ASSERT_TRUE(longpath::MakeFolders(current) && longpath::MakeFolders(next));
    ASSERT_TRUE(longpath::PutBmp(current + "\\c.bmp", 64, 48, RGB(200, 40, 40)));
    ASSERT_TRUE(longpath::PutBmp(next + "\\n.bmp", 64, 48, RGB(40, 200, 40)));
    StuckFileSystem stuck(current, true);
    ASSERT_TRUE(stuck.Made());
    Program program("\"" + current + "\"");
    HWND frame = nullptr, listWnd = nullptr;
    ASSERT_NO_FATAL_FAILURE(FindBrowserList(program, &frame, &listWnd, &current));
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.RowOf("c.bmp") >= 0; }, kWindowTimeoutMs)) << "no c.bmp listed";
    HWND field = FindChild(FindChild(frame, kAddressBarId), 0, "Edit");
    ASSERT_NE(field, nullptr);

    stuck.StopAnswering();
    ASSERT_TRUE(TypeIntoAddressField(field, next)) << "the address field did not take the keyboard";
    EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + next; }, kWindowTimeoutMs)) << Title(frame);
    EXPECT_TRUE(WaitUntil([&] { return list.RowOf("n.bmp") >= 0; }, kWindowTimeoutMs)) << "the next folder's "
                                                                                            "picture is not listed";
    ASSERT_TRUE(Answers(frame)) << "the program no longer answers";

    ASSERT_TRUE(TypeIntoAddressField(field, current)) << "the address field did not take the keyboard";
    const std::string message = AnswerMessageBox(program);
    EXPECT_NE(std::string::npos, message.find("does not answer")) << message;
    EXPECT_EQ("Orvane - " + next, Title(frame));

    ASSERT_TRUE(ExitFromFileMenu(program, frame)) << "Alt+F opened no menu";
    EXPECT_TRUE(program.WaitForEnd()) << "File > Exit did not end the program";
}

// The folder above the one the program starts in holds a folder that does
// not answer: the Browse tree's walk gives up listing it and shows the start
// folder alone under it; once the file system answers again, the tree lists
// it by itself, the selection and the folder shown kept.
TEST_F(ProgramTest, AFolderListedWithoutAnAnswerIsListedInTheTreeOnceItsFileSystemAnswers)
{
    longpath::ScratchFolder scratch("orvane-answers");
    ASSERT_TRUE(scratch.Made());
    const std::string shown = scratch.Path() + "\\pictures";
    ASSERT_TRUE(longpath::MakeFolders(shown) && longpath::MakeFolders(scratch.Path() + "\\stuck") &&
                longpath::MakeFolders(scratch.Path() + "\\other"));
    ASSERT_TRUE(longpath::PutBmp(shown + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    StuckFileSystem stuck(scratch.Path() + "\\stuck", false);
    ASSERT_TRUE(stuck.Made());
    Program program("\"" + shown + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(shown);
    ASSERT_NE(frame, nullptr) << "the program did not come up with its folder";
    HWND treeWnd = FindChild(frame, 0, WC_TREEVIEWA);
    ASSERT_NE(treeWnd, nullptr);
    RemoteTree tree(treeWnd, program.Id());
    // The walk selects the start folder once it has been through the
    // levels above it.
    ASSERT_TRUE(WaitUntil([&] { return tree.Text(tree.Selected()) == "pictures"; }, kWindowTimeoutMs))
        << "the walk did not reach the start folder";
    const HTREEITEM start = tree.Selected(), above = tree.Next(start, TVGN_PARENT);
    ASSERT_NE(above, nullptr);
    ASSERT_EQ(nullptr, tree.Child(above, "other")) << "the folder above was listed though it did not answer";

    stuck.Answer();
    EXPECT_TRUE(WaitUntil([&] { return tree.Child(above, "other") != nullptr && tree.Child(above, "stuck") != nullptr; },
                          kWindowTimeoutMs))
        << "the folder above was not listed once its file system answered";
    EXPECT_EQ(start, tree.Selected());
    EXPECT_EQ("Orvane - " + shown, Title(frame));
    EXPECT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 left the program running";
}

} // namespace
