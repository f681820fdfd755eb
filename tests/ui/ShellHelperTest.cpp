// Item-id list arithmetic of the shell helper on hand-built lists, parsing
// a path, and the folder picker's cancel path.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <string.h>
#include <commctrl.h>
#include <string>
#include <vector>

#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Builds an item-id list: one item per payload (count word + payload bytes),
// then the zero terminator.
Bytes MakeList(std::initializer_list<Bytes> items)
{
    Bytes list;
    for (const Bytes& payload : items) {
        // The count word includes its own two bytes, so the payload {1, 2, 3} gives 5 and the item
        // becomes 05 00 01 02 03.
        USHORT cb = (USHORT)(payload.size() + 2);
        // The low byte goes first, the order in which the shell reads a USHORT on a little-endian
        // machine.
        list.push_back((BYTE)cb);
        list.push_back((BYTE)(cb >> 8));
        list.insert(list.end(), payload.begin(), payload.end());
    }
    // A count of zero ends the list. With no items these two bytes are the whole list, which is
    // why an empty list has size 2 and not 0.
    list.push_back(0);
    list.push_back(0);
    return list;
}

// The result points into the vector's storage and owns nothing: the vector must outlive it and
// must not grow meanwhile. A temporary lasts until the end of the full expression, long enough for
// a single call.
LPCITEMIDLIST AsList(const Bytes& b)
{
    return reinterpret_cast<LPCITEMIDLIST>(b.data());
}

// Takes the length from the helper's own GetItemIdListSize, so comparing the result with expected
// bytes checks the size as well as the contents, terminator included.
Bytes Copy(CShellHelper& shell, LPCITEMIDLIST list)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    return Bytes(p, p + shell.GetItemIdListSize(list));
}

// COM is initialized for each test. The helper is a local of the test body, so it is destroyed
// before TearDown uninitializes COM.
class ShellHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { ::CoInitialize(nullptr); }
    void TearDown() override { ::CoUninitialize(); }
};

TEST_F(ShellHelperTest, CountsAndSizesOfLists)
{
    CShellHelper shell;
    EXPECT_EQ(g_shellHelper, &shell) << "the helper did not publish itself";
    // Named variables, since the table below keeps pointers into them.
    const Bytes empty = MakeList({});
    const Bytes one = MakeList({{1, 2, 3}});
    const Bytes three = MakeList({{1}, {2, 2}, {3, 3, 3, 3}});
    struct Case
    {
        const char* what;
        LPCITEMIDLIST list;
        UINT count, size;
    } cases[] = {
        {"null", nullptr, 0, 0},
        {"empty", AsList(empty), 0, 2},
        {"one item", AsList(one), 1, 7},
        {"three items", AsList(three), 3, 3 + 4 + 6 + 2},
    };
    // Each size is the payloads plus two bytes per item plus two for the terminator: 3 + 2 + 2 = 7
    // for one item, and 3 + 4 + 6 + 2 = 15 for three.
    for (const Case& c : cases) {
        EXPECT_EQ(shell.CountItemIds(c.list), c.count) << c.what;
        EXPECT_EQ(shell.GetItemIdListSize(c.list), c.size) << c.what;
    }
    EXPECT_EQ(shell.GetNextItem(nullptr), nullptr);
    // The next item lies in the same memory, past the first one's count word and single payload
    // byte: 2 + 1 = 3 bytes on.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(shell.GetNextItem(AsList(three))), three.data() + 3);
}

TEST_F(ShellHelperTest, CopyConcatAndParentBuildNewLists)
{
    CShellHelper shell;
    const Bytes a = MakeList({{0xA1}, {0xA2, 0xA2}});
    const Bytes b = MakeList({{0xB1, 0xB1, 0xB1}});

    // The caller owns the lists that the helper builds and gives them back through FreeItemIdList.
    LPITEMIDLIST copy = shell.CopyItemIdList(AsList(a));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Copy(shell, copy), a);
    EXPECT_NE(reinterpret_cast<const BYTE*>(copy), a.data()) << "the copy is the original";
    shell.FreeItemIdList(copy);
    EXPECT_EQ(shell.CopyItemIdList(nullptr), nullptr);

    struct ConcatCase
    {
        const char* what;
        LPCITEMIDLIST first;
        const Bytes& second;
        Bytes expected;
    } concats[] = {
        {"a + b", AsList(a), b, MakeList({{0xA1}, {0xA2, 0xA2}, {0xB1, 0xB1, 0xB1}})},
        {"null + b", nullptr, b, b},
        {"b + a", AsList(b), a, MakeList({{0xB1, 0xB1, 0xB1}, {0xA1}, {0xA2, 0xA2}})},
    };
    // Joining keeps one terminator: a has 3 + 4 + 2 = 9 bytes and b has 5 + 2 = 7, but a + b has 3
    // + 4 + 5 + 2 = 14. A null first list counts as no items, so the result is a copy of the
    // second.
    for (const ConcatCase& c : concats) {
        LPITEMIDLIST joined = shell.ConcatItemIdLists(c.first, AsList(c.second));
        ASSERT_NE(joined, nullptr) << c.what;
        EXPECT_EQ(Copy(shell, joined), c.expected) << c.what;
        shell.FreeItemIdList(joined);
    }

    // A marker that is never dereferenced. Starting from null would not show whether the call had
    // stored a null.
    LPITEMIDLIST untouched = reinterpret_cast<LPITEMIDLIST>(0x1);
    EXPECT_EQ(shell.GetParentItemIdList(AsList(MakeList({})), &untouched), -1);
    EXPECT_EQ(untouched, reinterpret_cast<LPITEMIDLIST>(0x1)) << "the empty list's parent changed the output";

    LPITEMIDLIST parent = nullptr;
    // The return value is the number of items in the parent: a has two items, so 1. That leaves -1
    // free to mean that there is no parent.
    EXPECT_EQ(shell.GetParentItemIdList(AsList(a), &parent), 1);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(Copy(shell, parent), MakeList({{0xA1}}));
    shell.FreeItemIdList(parent);

    LPITEMIDLIST desktop = nullptr;
    // Zero is a success here: the output is a real list holding only the terminator, and it has to
    // be freed like the others.
    EXPECT_EQ(shell.GetParentItemIdList(AsList(b), &desktop), 0);
    ASSERT_NE(desktop, nullptr) << "a one-item list's parent must be the desktop's list";
    EXPECT_EQ(shell.CountItemIds(desktop), 0u) << "the desktop's own list is empty";
    shell.FreeItemIdList(desktop);
}

TEST_F(ShellHelperTest, ParsePathGivesAListWhoseParentIsOneShorter)
{
    CShellHelper shell;
    char windows[MAX_PATH];
    ASSERT_NE(::GetWindowsDirectoryA(windows, sizeof(windows)), 0u);
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(shell.ParsePath(windows, &list), S_OK) << windows;
    ASSERT_NE(list, nullptr);
    UINT count = shell.CountItemIds(list);
    // The list starts at the desktop, so the drive and the folder below it each add at least one
    // item.
    EXPECT_GE(count, 2u) << windows << " should lie below a drive";
    char path[MAX_PATH] = "";
    EXPECT_TRUE(::SHGetPathFromIDListA(list, path));
    // Compared without case, as the shell may return the name as it is on disk.
    EXPECT_STRCASEEQ(path, windows);

    LPITEMIDLIST parent = nullptr;
    EXPECT_EQ(shell.GetParentItemIdList(list, &parent), (int)count - 1);
    ASSERT_TRUE(::SHGetPathFromIDListA(parent, path));
    // Holds only where the Windows folder lies directly in the root of drive C.
    EXPECT_STRCASEEQ(path, "C:\\");
    shell.FreeItemIdList(parent);
    shell.FreeItemIdList(list);

    LPITEMIDLIST none = nullptr;
    EXPECT_NE(shell.ParsePath("C:\\no\\such\\folder\\here", &none), S_OK);
}

// A folder of the test's own with a marker file, and its host path (the
// form a Linux user types).
class TypedFolder
{
public:
    TypedFolder()
    {
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof(temp), temp);
        char full[MAX_PATH];
        ::GetLongPathNameA(temp, full, sizeof(full));
        // The temp path already ends in a backslash. The process id keeps parallel runs apart, but
        // two objects alive in one process would share the folder, and the first destroyed would
        // take it from the other. The spaces inside the name must survive any trimming of the
        // ends.
        m_path = std::string(full) + "orvane shell " + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_path.c_str(), nullptr);
        ::CloseHandle(::CreateFileA((m_path + "\\marker").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                    nullptr));
        // Wine's kernel32 exports this function and Windows' does not, so it is looked up at run
        // time. Without it m_host stays empty, which the tests check before they use the forms.
        typedef char*(CDECL * ToUnixName)(LPCWSTR);
        const ToUnixName toUnix =
            (ToUnixName)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
        WCHAR wide[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, m_path.c_str(), -1, wide, MAX_PATH);
        // The returned string is allocated on the process heap: it is copied into m_host, then
        // freed there.
        if (char* host = toUnix != nullptr ? toUnix(wide) : nullptr) {
            m_host = host;
            ::HeapFree(::GetProcessHeap(), 0, host);
        }
    }
    // The marker has to go first, because RemoveDirectory removes only an empty folder.
    ~TypedFolder()
    {
        ::DeleteFileA((m_path + "\\marker").c_str());
        ::RemoveDirectoryA(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    const std::string& Host() const { return m_host; }
    // The forms a user types the folder in.
    std::vector<std::string> Forms() const
    {
        std::string slashed = m_path;
        for (char& c : slashed)
            if (c == '\\')
                c = '/';
        // Needs a known host path: with an empty m_host the first three forms would shrink to
        // nothing, a lone slash and blanks.
        return {m_host, m_host + "/", "  " + m_host + "  ", slashed, slashed + "/", " " + m_path + "\\ ",
                m_path + "\\.\\"};
    }

private:
    std::string m_path, m_host;
};

// Wine's desktop folder faults on a path that begins with "/", refuses
// forward slashes after a drive and takes "a\.." for another item: every
// form of the folder parses to the folder itself, and forms that name no
// drive's or share's item are refused, the process going on.
TEST_F(ShellHelperTest, ParsePathTakesEveryFormOfAPathAndRefusesTheRestWithoutAFault)
{
    CShellHelper shell;
    TypedFolder folder;
    ASSERT_FALSE(folder.Host().empty()) << "the host path of " << folder.Path() << " is not known";
    for (const std::string& typed : folder.Forms()) {
        LPITEMIDLIST list = nullptr;
        ASSERT_EQ(shell.ParsePath(typed.c_str(), &list), S_OK) << "[" << typed << "]";
        char path[MAX_PATH] = "";
        EXPECT_TRUE(::SHGetPathFromIDListA(list, path)) << "[" << typed << "]";
        // Looks for the marker instead of comparing texts, since a host path may come back under
        // another drive letter and still name the same folder.
        EXPECT_NE(::GetFileAttributesA((std::string(path) + "\\marker").c_str()), INVALID_FILE_ATTRIBUTES)
            << "[" << typed << "] parsed to " << path;
        shell.FreeItemIdList(list);
    }
    const struct
    {
        const char* typed;
        bool parses;
    } others[] = {
        {"/", true}, // the host's root, a drive's under Wine
        {"//", true}, // the same to the host
        {"/no/such/folder/here", false},
        {"\\\\?\\C:\\windows", true}, // the plain path of the system's namespace
        {"\\\\?\\C:", false},          // a volume
        {"\\\\.\\con", false},         // a device
        {"   ", false},
    };
    for (const auto& c : others) {
        LPITEMIDLIST list = nullptr;
        EXPECT_EQ(SUCCEEDED(shell.ParsePath(c.typed, &list)), c.parses) << "[" << c.typed << "]";
        char path[MAX_PATH] = "";
        // Whatever yields a path must yield one that starts with a drive letter, so its second
        // character is a colon.
        if (list != nullptr && ::SHGetPathFromIDListA(list, path))
            EXPECT_EQ(path[1], ':') << "[" << c.typed << "] parsed to " << path;
        // The list can still be null here after a refused form, so the loop relies on
        // FreeItemIdList accepting null.
        shell.FreeItemIdList(list);
    }
}

// Closes the folder picker once it has selected the folder expected (or
// never did, within a bound only a hang reaches), after noting which folder
// it had selected.
struct PickerWatch
{
    DWORD thread = 0;
    bool closed = false;
    // Set when the object is built, so each picker run needs a fresh PickerWatch. The timer takes
    // the signed difference, which survives the tick counter's wrap: at tick 0xFFFFFFF0 with
    // deadline 0x10 it is -32, still before the deadline.
    DWORD deadline = ::GetTickCount() + uitest::kHangMs;
    // Borrowed, so the text must outlive the picker. It has to be set before messages are pumped:
    // left empty, it would match the still empty selection and close the picker at once.
    const char* expected = "";
    char selected[MAX_PATH] = "";
};
// Global because a timer callback without a window gets no pointer of the caller's.
PickerWatch g_watch;

BOOL CALLBACK FindPicker(HWND hwnd, LPARAM lParam)
{
    char cls[16] = "";
    ::GetClassNameA(hwnd, cls, sizeof(cls));
    // "#32770" is the window class of the system's dialogs. A dialog that is not yet visible is
    // passed over, and a later tick finds it.
    if (strcmp(cls, "#32770") == 0 && ::IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(lParam) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Runs from the picker's own modal message loop, every 100 ms. Returning early leaves the timer
// running, so the next tick tries again.
VOID CALLBACK CancelPicker(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = nullptr;
    ::EnumThreadWindows(g_watch.thread, FindPicker, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr)
        return;
    HWND tree = ::FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
    // The caret item is the tree's selected one. With no tree or no selection yet, the recorded
    // name stays as it was.
    HTREEITEM item = tree != nullptr ? (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) : nullptr;
    if (item != nullptr) {
        TVITEMA tvi;
        memset(&tvi, 0, sizeof(tvi));
        tvi.mask = TVIF_TEXT;
        tvi.hItem = item;
        tvi.pszText = g_watch.selected;
        tvi.cchTextMax = sizeof(g_watch.selected);
        ::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&tvi);
    }
    // The picker shows before it has selected the initial folder.
    if (::lstrcmpiA(g_watch.selected, g_watch.expected) != 0 && (int)(::GetTickCount() - g_watch.deadline) < 0)
        return;
    ::KillTimer(nullptr, id);
    // Noted before the cancel, which is posted and not sent, so this callback returns before the
    // dialog handles it.
    g_watch.closed = true;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(ShellHelperTest, PickerOpensOnTheInitialFolderAndCancelLeavesTheOutputsAlone)
{
    CShellHelper shell;
    g_watch = PickerWatch();
    // The picker runs on the calling thread, so its dialog is found among this thread's windows.
    g_watch.thread = ::GetCurrentThreadId();
    ::SetTimer(nullptr, 0, 100, CancelPicker);
    CString folder("unchanged");
    // An arbitrary value that shows whether a cancelled call wrote to the output.
    int image = 77;
    char windows[MAX_PATH];
    ::GetWindowsDirectoryA(windows, sizeof(windows));
    // The tree labels an item with its name alone, so "C:\windows" is expected as "windows".
    const char* leaf = strrchr(windows, '\\') + 1;
    g_watch.expected = leaf;
    // Blocks until the timer callback cancels the dialog.
    BOOL ok = shell.BrowseForFolder(folder, nullptr, windows, "Pick", BIF_RETURNONLYFSDIRS, &image);
    EXPECT_TRUE(g_watch.closed) << "the folder picker never appeared";
    EXPECT_STRCASEEQ(g_watch.selected, leaf) << "the picker did not open on the initial folder";
    EXPECT_FALSE(ok) << "a cancelled picker reported a folder";
    EXPECT_STREQ(folder, "unchanged");
    EXPECT_EQ(image, 77);
}

TEST_F(ShellHelperTest, PickerOpensOnAnInitialFolderTypedInAnyForm)
{
    // The text of a typed folder field is the picker's start (the options'
    // start folder): the picker parses it as the desktop folder does.
    CShellHelper shell;
    TypedFolder folder;
    ASSERT_FALSE(folder.Host().empty());
    const std::string leaf = folder.Path().substr(folder.Path().rfind('\\') + 1);
    for (const std::string& typed : folder.Forms()) {
        // A fresh watch for each form clears the recorded name and restarts the deadline, so one
        // form's result cannot pass for the next one's.
        g_watch = PickerWatch();
        g_watch.thread = ::GetCurrentThreadId();
        g_watch.expected = leaf.c_str();
        ::SetTimer(nullptr, 0, 100, CancelPicker);
        CString picked;
        shell.BrowseForFolder(picked, nullptr, typed.c_str(), "Pick", BIF_RETURNONLYFSDIRS);
        EXPECT_TRUE(g_watch.closed) << "[" << typed << "] the folder picker never appeared";
        EXPECT_STRCASEEQ(g_watch.selected, leaf.c_str()) << "[" << typed << "]";
    }
}

TEST(ShellHelperMessage, AfterShellCommandMessageIsRegisteredOnce)
{
    UINT id = CShellHelper::GetAfterShellCommandMessage();
    // Registered messages get ids from 0xC000 to 0xFFFF, and a failed registration gives 0, which
    // this also catches.
    EXPECT_GE(id, 0xC000u);
    // Registering the same string again returns the same id, so this ties the helper's message to
    // its name.
    EXPECT_EQ(id, ::RegisterWindowMessageA("UIM_ON_AFTER_SHELL_COMMAND"));
    EXPECT_EQ(CShellHelper::GetAfterShellCommandMessage(), id);
}

} // namespace
