// The shell folder tree on a fixture drive: a spare drive letter that the
// prefix's mount manager links to a small folder tree made for the run
// (a folder with a sub-folder, one without, and two names differing only
// in case). Expanding and collapsing with the mouse, selecting by path, the
// file-system paths of items, and the shell's context menu from the mouse
// and the keyboard. The Unix root and Z: are never expanded.
#define WINE_MOUNTMGR_EXTENSIONS
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "tests/SampleNames.h"

#include <commctrl.h>
#include <ctype.h>
#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include <winioctl.h>
#include <ddk/mountmgr.h>
#include <ole2.h>
#include <shellapi.h>

#include "framework/App.h"
#include "framework/Wnd.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/ShellList.h"
#include "ui/looks/ShellTree.h"

using namespace uitest;

namespace {

// ---- The fixture drive -------------------------------------------------

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// Asks the prefix's mount manager to link a drive letter to a Unix folder
// (or, without a folder, to remove the letter), as the configuration tool
// does; the shell's My Computer lists the drive at once.
bool DefineUnixDrive(char letter, const char* unixPath)
{
    const size_t pathBytes = unixPath != nullptr ? strlen(unixPath) + 1 : 0;
    std::vector<BYTE> request(sizeof(mountmgr_unix_drive) + pathBytes);
    mountmgr_unix_drive* drive = reinterpret_cast<mountmgr_unix_drive*>(request.data());
    drive->size = (ULONG)request.size();
    drive->type = unixPath != nullptr ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
    drive->letter = (WCHAR)tolower(letter);
    if (unixPath != nullptr) {
        drive->mount_point_offset = sizeof(mountmgr_unix_drive);
        memcpy(request.data() + sizeof(mountmgr_unix_drive), unixPath, pathBytes);
    }
    HANDLE manager = ::CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    BOOL ok = ::DeviceIoControl(manager, IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE, request.data(), (DWORD)request.size(),
                                nullptr, 0, &returned, nullptr);
    ::CloseHandle(manager);
    return ok != FALSE;
}

class FixtureDrive
{
public:
    FixtureDrive()
    {
        char root[] = "/tmp/orvane-shelltree.XXXXXX";
        if (::mkdtemp(root) == nullptr)
            return;
        m_unixRoot = root;
        for (const char* folder : {"Alpha", "Alpha/Inner", "Beta", "Pair", "Pair/Upper", "pair", "pair/lower"})
            ::mkdir((m_unixRoot + "/" + folder).c_str(), 0755);
        if (FILE* note = ::fopen((m_unixRoot + "/Beta/note.txt").c_str(), "w")) {
            ::fputs("no folders here\n", note);
            ::fclose(note);
        }
        const DWORD used = ::GetLogicalDrives();
        for (char letter = 'Q'; letter <= 'Y'; letter++) {
            if ((used & (1u << (letter - 'A'))) == 0 && DefineUnixDrive(letter, m_unixRoot.c_str())) {
                m_letter = letter;
                break;
            }
        }
    }
    ~FixtureDrive()
    {
        if (m_letter != 0)
            DefineUnixDrive(m_letter, nullptr);
        if (!m_unixRoot.empty())
            ::nftw(m_unixRoot.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
    }
    bool Ready() const { return m_letter != 0; }
    // "Q:\" plus the relative Windows path.
    std::string Path(const char* relative = "") const { return std::string(1, m_letter) + ":\\" + relative; }
    // Makes the folders of a Windows path on the drive, whatever its length;
    // false when one could not be made.
    bool MakeFolders(const std::string& windowsPath) const
    {
        for (size_t at = 3; at <= windowsPath.size(); ++at) {
            if (at < windowsPath.size() && windowsPath[at] != '\\')
                continue;
            std::string unixPath = m_unixRoot + "/" + windowsPath.substr(3, at - 3);
            for (char& c : unixPath)
                if (c == '\\')
                    c = '/';
            if (::mkdir(unixPath.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        return true;
    }
    // Removes a folder of the drive with everything in it.
    void RemoveTree(const char* relative) const
    {
        ::nftw((m_unixRoot + "/" + relative).c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
    }

private:
    std::string m_unixRoot;
    char m_letter = 0;
};

std::string DisplayNameOf(int csidl)
{
    LPITEMIDLIST list = nullptr;
    CString name;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, csidl, &list))) {
        GetShellDisplayName(list, name);
        ::CoTaskMemFree(list);
    }
    return (LPCSTR)name;
}

std::string DisplayNameOfPath(const std::string& path)
{
    SHFILEINFOA info = {};
    ::SHGetFileInfoA(path.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

// ---- Windows of the test -----------------------------------------------

const UINT WM_DESTROY_FIRST_TREE = WM_APP + 1;
const UINT WM_ASK_SECOND_TREE = WM_APP + 2;

struct MenuItem
{
    UINT id;
    std::string text;
};

// The tree as the program has it, watched: which popups it owned and what
// they offered.
class CWatchedTree : public CUIShellTree
{
public:
    int menusOpened = 0;
    std::vector<MenuItem> lastMenu;
    // The items whose icons the tree asked for, once per icon asked.
    std::vector<const ShellItemData*> iconsAsked;

    int GetItemIcon(const ShellItemData* data, BOOL selected) override
    {
        iconsAsked.push_back(data);
        return CUIShellTree::GetItemIcon(data, selected);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP && HIWORD(lParam) == 0) {
            menusOpened++;
            lastMenu.clear();
            HMENU menu = reinterpret_cast<HMENU>(wParam);
            for (int i = 0; i < ::GetMenuItemCount(menu); i++) {
                char text[128] = "";
                ::GetMenuStringA(menu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
                lastMenu.push_back({::GetMenuItemID(menu, i), text});
            }
            ::PostMessageA(::GetParent(m_hWnd), WM_APP + 3, 0, reinterpret_cast<LPARAM>(this));
        }
        return CUIShellTree::WindowProc(message, wParam, lParam);
    }
};

// The parent: answers WM_NOTIFYFORMAT as told, records the notifications
// the tree left to it and the shell commands it was told about, and runs
// steps while a tree's menu is open.
class CHostWnd : public CWnd
{
public:
    LRESULT notifyFormat = NFR_ANSI;
    std::vector<UINT> notifications;
    std::vector<WPARAM> shellCommands;
    // The items the tree refused to expand as too long.
    std::vector<HTREEITEM> tooLong;
    CWatchedTree* first = nullptr;
    CWatchedTree* second = nullptr;
    // What to do once a tree's menu is showing: 0 nothing, 1 destroy the
    // first tree, 2 ask the second tree for its menu.
    int duringMenu = 0;
    BOOL menuOpenWhenAsked = FALSE;

    int Count(UINT codeA, UINT codeW) const
    {
        int n = 0;
        for (UINT code : notifications)
            n += code == codeA || code == codeW;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFYFORMAT && lParam == NF_QUERY)
            return notifyFormat;
        if (message == CShellHelper::GetAfterShellCommandMessage()) {
            shellCommands.push_back(wParam);
            return 0;
        }
        if (message == CUIShellTree::GetPathTooLongMessage()) {
            tooLong.push_back(reinterpret_cast<HTREEITEM>(lParam));
            return 0;
        }
        if (message == WM_APP + 3) {
            if (duringMenu == 1 && first != nullptr)
                first->DestroyWindow();
            if (duringMenu == 2 && second != nullptr) {
                menuOpenWhenAsked = CUIShellTree::IsShellMenuOpen();
                second->SendMessage(WM_CONTEXTMENU, (WPARAM)second->m_hWnd, MAKELPARAM(-1, -1));
            }
            duringMenu = 0;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (CWnd::OnNotify(wParam, lParam, pResult))
            return TRUE;
        notifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return FALSE;
    }
};

class ShellTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_drive = new FixtureDrive; }
    static void TearDownTestSuite()
    {
        delete s_drive;
        s_drive = nullptr;
    }

    ShellTreeTest() : m_app(UniqueTitle("ShellTreeTest").c_str()) {}

    void SetUp() override
    {
        ::OleInitialize(nullptr);
        ASSERT_TRUE(s_drive->Ready()) << "no spare drive letter could be linked to the fixture folders";
    }
    void TearDown() override
    {
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        ::OleUninitialize();
    }

    // The host window with one tree (or two, side by side).
    void Open(LRESULT notifyFormat = NFR_ANSI, bool twoTrees = false)
    {
        m_host.notifyFormat = notifyFormat;
        LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                         reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, "Shell tree", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 700, 620,
                                    nullptr, nullptr));
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                            TVS_SHOWSELALWAYS;
        ASSERT_TRUE(m_tree.Create(style, CRect(4, 4, 344, 580), &m_host, 109));
        m_host.first = &m_tree;
        if (twoTrees) {
            ASSERT_TRUE(m_other.Create(style, CRect(350, 4, 690, 580), &m_host, 110));
            m_host.second = &m_other;
        }
        m_host.SetForegroundWindow();
        m_tree.SetFocus();
        Pump(100);
    }

    HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const std::string& name)
    {
        for (HTREEITEM item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item))
            if (std::string((LPCSTR)tree.GetItemText(item)) == name)
                return item;
        return nullptr;
    }
    std::vector<std::string> Children(CTreeCtrl& tree, HTREEITEM parent)
    {
        std::vector<std::string> names;
        for (HTREEITEM item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item))
            names.push_back((LPCSTR)tree.GetItemText(item));
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name)
    {
        for (const std::string& n : names)
            if (n == name)
                return true;
        return false;
    }
    int HasChildrenMark(CTreeCtrl& tree, HTREEITEM item)
    {
        TVITEMA tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
        tvi.hItem = item;
        tree.GetItem(&tvi);
        return tvi.cChildren;
    }
    // The middle of the item's expand button on screen, found by hit-testing
    // its row; (-1, -1) when the row shows no button.
    CPoint ButtonOf(CTreeCtrl& tree, HTREEITEM item)
    {
        tree.EnsureVisible(item);
        CRect text;
        if (!tree.GetItemRect(item, &text, TRUE))
            return CPoint(-1, -1);
        const int y = text.CenterPoint().y;
        int from = -1, to = -1;
        for (int x = text.left; x >= 0; x--) {
            UINT flags = 0;
            HTREEITEM hit = tree.HitTest(CPoint(x, y), &flags);
            if (hit == item && (flags & TVHT_ONITEMBUTTON) != 0) {
                to = to < 0 ? x : to;
                from = x;
            }
        }
        if (from < 0)
            return CPoint(-1, -1);
        CPoint p((from + to) / 2, y);
        tree.ClientToScreen(&p);
        return p;
    }
    // Whether the row draws its expand button: the button's box and sign
    // put far more ink in a square around its middle than the dotted lines
    // that are left without it.
    bool ShowsButton(CTreeCtrl& tree, HTREEITEM item)
    {
        const CPoint at = ButtonOf(tree, item);
        tree.UpdateWindow();
        COLORREF paper = (COLORREF)tree.SendMessage(TVM_GETBKCOLOR);
        if (paper == CLR_NONE || paper == (COLORREF)-1)
            paper = ::GetSysColor(COLOR_WINDOW);
        HDC screen = ::GetDC(nullptr);
        int ink = 0;
        for (int dy = -4; dy <= 4; dy++)
            for (int dx = -4; dx <= 4; dx++)
                ink += ::GetPixel(screen, at.x + dx, at.y + dy) != paper;
        ::ReleaseDC(nullptr, screen);
        return ink >= 24;
    }
    CPoint LabelOf(CTreeCtrl& tree, HTREEITEM item)
    {
        tree.EnsureVisible(item);
        CRect text;
        tree.GetItemRect(item, &text, TRUE);
        CPoint p = text.CenterPoint();
        tree.ClientToScreen(&p);
        return p;
    }
    // The drive item, reached by clicking the buttons of My Computer and
    // of the drive.
    HTREEITEM ExpandDriveByMouse()
    {
        HTREEITEM root = m_tree.GetRootItem();
        HTREEITEM computer = Child(m_tree, root, DisplayNameOf(CSIDL_DRIVES));
        if (computer == nullptr)
            return nullptr;
        Click(ButtonOf(m_tree, computer));
        HTREEITEM drive = Child(m_tree, computer, DisplayNameOfPath(s_drive->Path()));
        if (drive != nullptr)
            Click(ButtonOf(m_tree, drive));
        return drive;
    }
    // Plays the steps from another thread while this one pumps (and runs
    // whatever menu the steps open).
    void Play(const std::vector<INPUT>& steps)
    {
        HANDLE thread = ::CreateThread(nullptr, 0, PlayInput, const_cast<std::vector<INPUT>*>(&steps), 0, nullptr);
        while (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
            Pump(10);
        ::CloseHandle(thread);
        Pump(200);
    }
    // A left click on a label, from another thread: the tree control holds
    // the button-down in a loop of its own until the button comes up.
    void ClickLabel(CTreeCtrl& tree, HTREEITEM item)
    {
        const CPoint at = LabelOf(tree, item);
        Play({MouseMoveInput(CPoint(at.x - 2, at.y)), MouseMoveInput(at), MouseButtonInput(MOUSEEVENTF_LEFTDOWN),
              MouseButtonInput(MOUSEEVENTF_LEFTUP)});
    }
    static std::vector<INPUT> RightClickThen(CPoint at, std::vector<INPUT> then)
    {
        std::vector<INPUT> steps = {MouseMoveInput(CPoint(at.x - 2, at.y)), MouseMoveInput(at),
                                    MouseButtonInput(MOUSEEVENTF_RIGHTDOWN), MouseButtonInput(MOUSEEVENTF_RIGHTUP),
                                    Pause(), Pause(), Pause(), Pause()};
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    }
    static std::vector<INPUT> Keys(std::initializer_list<WORD> keys)
    {
        std::vector<INPUT> steps;
        for (WORD vk : keys) {
            steps.push_back(KeyInput(vk, TRUE));
            steps.push_back(KeyInput(vk, FALSE));
        }
        return steps;
    }
    // The menu key, then Escape.
    static std::vector<INPUT> MenuKeyThenEscape()
    {
        return {KeyInput(VK_APPS, TRUE), KeyInput(VK_APPS, FALSE), Pause(), Pause(), Pause(),
                KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)};
    }
    static UINT IdOf(const std::vector<MenuItem>& menu, const char* text)
    {
        for (const MenuItem& item : menu)
            if (item.text == text)
                return item.id;
        return 0;
    }

    static FixtureDrive* s_drive;
    CWinApp m_app;
    CShellHelper m_shell;
    CHostWnd m_host;
    CWatchedTree m_tree;
    CWatchedTree m_other;
};

FixtureDrive* ShellTreeTest::s_drive = nullptr;

// ---- Creation ----------------------------------------------------------

TEST_F(ShellTreeTest, TreeStartsAtTheExpandedDesktopAndNeedsTheShellHelper)
{
    Open();
    HTREEITEM root = m_tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string((LPCSTR)m_tree.GetItemText(root)), DisplayNameOf(CSIDL_DESKTOP));
    EXPECT_TRUE(m_tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED) << "the desktop item is not expanded";
    EXPECT_TRUE(Has(Children(m_tree, root), DisplayNameOf(CSIDL_DRIVES)));
    EXPECT_NE(m_tree.GetImageList(TVSIL_NORMAL), nullptr);
    EXPECT_EQ(m_tree.GetImageList(TVSIL_NORMAL), CUIShellList::SystemImageList(FALSE));
    EXPECT_NE(CUIShellList::SystemImageList(TRUE), nullptr);
    EXPECT_NE(CUIShellList::SystemImageList(TRUE), CUIShellList::SystemImageList(FALSE));

    // A tree control made by other means is filled when it is subclassed.
    HWND raw = ::CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 350, 4, 300, 300, m_host.m_hWnd,
                                 (HMENU)111, nullptr, nullptr);
    CUIShellTree subclassed;
    ASSERT_TRUE(subclassed.SubclassWindow(raw));
    ASSERT_NE(subclassed.GetRootItem(), nullptr) << "a subclassed tree got no desktop item";
    EXPECT_NE(subclassed.GetChildItem(subclassed.GetRootItem()), nullptr);
    subclassed.DestroyWindow();

    // Without the shell helper no tree is made.
    CShellHelper* helper = g_shellHelper;
    g_shellHelper = nullptr;
    CUIShellTree orphan;
    EXPECT_FALSE(orphan.Create(WS_CHILD, CRect(0, 0, 10, 10), &m_host, 112));
    EXPECT_EQ(orphan.GetSafeHwnd(), nullptr);
    g_shellHelper = helper;
}

// ---- Expanding and collapsing with the mouse ---------------------------

class ShellTreeFormatTest : public ShellTreeTest, public ::testing::WithParamInterface<LRESULT>
{
};

TEST_P(ShellTreeFormatTest, MouseExpandsCollapsesAndSelectsFolders)
{
    Open(GetParam());
    HTREEITEM drive = ExpandDriveByMouse();
    ASSERT_NE(drive, nullptr) << "the fixture drive is not under " << DisplayNameOf(CSIDL_DRIVES);
    std::vector<std::string> top = Children(m_tree, drive);
    for (const char* name : {"Alpha", "Beta", "Pair", "pair"})
        EXPECT_TRUE(Has(top, name)) << name << " missing under the drive";
    EXPECT_EQ(top.size(), 4u) << "the file in Beta or something else was listed";
    EXPECT_EQ(m_host.Count(TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDINGW), 0) << "the tree left expansions to its parent";

    // A folder with a sub-folder.
    HTREEITEM alpha = Child(m_tree, drive, "Alpha");
    Click(ButtonOf(m_tree, alpha));
    HTREEITEM inner = Child(m_tree, alpha, "Inner");
    ASSERT_NE(inner, nullptr);

    // Selecting it by a click tells the parent.
    m_host.notifications.clear();
    ClickLabel(m_tree, inner);
    EXPECT_EQ(m_tree.GetSelectedItem(), inner);
    EXPECT_EQ(m_host.Count(TVN_SELCHANGEDA, TVN_SELCHANGEDW), 1);
    const UINT expectedCode = GetParam() == NFR_UNICODE ? TVN_SELCHANGEDW : TVN_SELCHANGEDA;
    EXPECT_EQ(m_host.Count(expectedCode, expectedCode), 1) << "the notification came in the other character set";

    // Collapsing moves the selection up and forgets the children; a folder
    // made meanwhile shows on the next expansion.
    Click(ButtonOf(m_tree, alpha));
    EXPECT_EQ(m_tree.GetSelectedItem(), alpha) << "the selection stayed in the collapsed folder";
    EXPECT_EQ(m_tree.GetChildItem(alpha), nullptr) << "the collapsed folder kept its children";
    EXPECT_EQ(HasChildrenMark(m_tree, alpha), 1);
    ASSERT_TRUE(::CreateDirectoryA(s_drive->Path("Alpha\\Added").c_str(), nullptr));
    Click(ButtonOf(m_tree, alpha));
    std::vector<std::string> again = Children(m_tree, alpha);
    EXPECT_TRUE(Has(again, "Inner"));
    EXPECT_TRUE(Has(again, "Added")) << "the folder was not enumerated again";
    ::RemoveDirectoryA(s_drive->Path("Alpha\\Added").c_str());

    // A folder without sub-folders loses its button when expanded.
    HTREEITEM beta = Child(m_tree, drive, "Beta");
    ASSERT_TRUE(ShowsButton(m_tree, beta)) << "Beta showed no button before it was expanded";
    Click(ButtonOf(m_tree, beta));
    EXPECT_EQ(m_tree.GetChildItem(beta), nullptr);
    EXPECT_EQ(HasChildrenMark(m_tree, beta), 0);
    EXPECT_FALSE(ShowsButton(m_tree, beta)) << "Beta still shows a button";
    EXPECT_TRUE(ShowsButton(m_tree, alpha));
}

INSTANTIATE_TEST_SUITE_P(NotifyFormats, ShellTreeFormatTest, ::testing::Values(NFR_ANSI, NFR_UNICODE),
                         [](const ::testing::TestParamInfo<LRESULT>& info) {
                             return std::string(info.param == NFR_UNICODE ? "Unicode" : "Ansi");
                         });

// ---- Selecting by path and file-system paths ---------------------------

TEST_F(ShellTreeTest, SelectsByPathMatchingDisplayNamesExactly)
{
    Open();
    struct Case
    {
        const char* path;
        BOOL found;
        const char* selected;   // the display name of the selected item
        const char* childOfIt;  // a child the selection shows, expanded
        const char* fileSystemPath;
    } cases[] = {
        // The shell corrects the typed case to the names on disk.
        {"alpha\\INNER", TRUE, "Inner", nullptr, "Alpha\\Inner"},
        // Of two names that differ only in case, the exact one.
        {"pair", TRUE, "pair", "lower", "pair"},
        {"Pair", TRUE, "Pair", "Upper", "Pair"},
        {"", TRUE, nullptr, "Alpha", ""},
        {"missing", FALSE, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = s_drive->Path(c.path);
        HTREEITEM before = m_tree.GetSelectedItem();
        m_host.notifications.clear();
        EXPECT_EQ(m_tree.SelectFolderByPath(path.c_str()), c.found) << path;
        HTREEITEM selected = m_tree.GetSelectedItem();
        if (!c.found) {
            EXPECT_EQ(selected, before) << path << ": a failed selection moved the selection";
            EXPECT_EQ(m_host.Count(TVN_SELCHANGEDA, TVN_SELCHANGEDW), 0) << path;
            continue;
        }
        ASSERT_NE(selected, nullptr) << path;
        const std::string name = c.selected != nullptr ? c.selected : DisplayNameOfPath(s_drive->Path());
        EXPECT_EQ(std::string((LPCSTR)m_tree.GetItemText(selected)), name) << path;
        if (c.childOfIt != nullptr) {
            EXPECT_NE(Child(m_tree, selected, c.childOfIt), nullptr) << path << ": the selection was not expanded";
        }
        EXPECT_EQ(m_host.Count(TVN_SELCHANGEDA, TVN_SELCHANGEDW), 1) << path << ": the parent was not told";
        CString fsPath;
        EXPECT_TRUE(m_tree.ItemFileSystemPath(fsPath)) << path;
        EXPECT_STREQ((LPCSTR)fsPath, s_drive->Path(c.fileSystemPath).c_str());
    }
}

TEST_F(ShellTreeTest, FileSystemPathsAndIconsOfItems)
{
    Open();
    HTREEITEM root = m_tree.GetRootItem();
    HTREEITEM computer = Child(m_tree, root, DisplayNameOf(CSIDL_DRIVES));
    ASSERT_NE(computer, nullptr);
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Beta").c_str()));
    HTREEITEM beta = m_tree.GetSelectedItem();
    HTREEITEM drive = m_tree.GetParentItem(beta);

    char desktop[MAX_PATH] = "";
    ::SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
    struct Case
    {
        const char* what;
        HTREEITEM item;
        BOOL ok;
        std::string path;
    } cases[] = {
        {"the desktop", root, TRUE, desktop},
        {"the computer", computer, FALSE, ""},
        {"the drive", drive, TRUE, s_drive->Path()},
        {"the selected folder", nullptr, TRUE, s_drive->Path("Beta")},
    };
    for (const Case& c : cases) {
        CString path = "stale";
        EXPECT_EQ(m_tree.ItemFileSystemPath(path, c.item), c.ok) << c.what;
        EXPECT_STREQ((LPCSTR)path, c.path.c_str()) << c.what;
    }
    // Folders show their own small system icon: no overlay is composed
    // over an item that is no link.
    for (HTREEITEM item : {drive, beta}) {
        CString path;
        ASSERT_TRUE(m_tree.ItemFileSystemPath(path, item));
        SHFILEINFOA plain = {};
        ::SHGetFileInfoA(path, 0, &plain, sizeof(plain), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        TVITEMA tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tvi.hItem = item;
        m_tree.GetItem(&tvi);
        EXPECT_EQ(tvi.iImage, plain.iIcon) << (LPCSTR)path;
        EXPECT_NE(tvi.iSelectedImage, -1) << (LPCSTR)path;
    }

    m_tree.SelectItem(nullptr);
    CString none = "stale";
    EXPECT_FALSE(m_tree.ItemFileSystemPath(none));
    EXPECT_TRUE(none.IsEmpty());
}

// On the way to a folder among many siblings, the tree shows every item with
// the shell's name; only the items it draws are asked their icons, once
// each, and they show the shell's small icon (the open one when selected).
TEST_F(ShellTreeTest, OnlyDrawnItemsAreAskedTheirIconsAndShowTheShells)
{
    // The folder goes whatever fails: other tests count the drive's folders.
    struct Remover
    {
        ~Remover() { s_drive->RemoveTree("Many"); }
    } remover;
    ASSERT_TRUE(s_drive->MakeFolders(s_drive->Path("Many")));
    char name[16];
    for (int i = 0; i < 60; i++) {
        snprintf(name, sizeof(name), "f%02d", i);
        ASSERT_TRUE(::CreateDirectoryA(s_drive->Path(("Many\\" + std::string(name)).c_str()).c_str(), nullptr));
    }
    Open();
    m_tree.iconsAsked.clear();
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Many\\f59").c_str()));
    m_tree.UpdateWindow();
    Pump(200);
    HTREEITEM last = m_tree.GetSelectedItem();
    ASSERT_NE(last, nullptr);
    HTREEITEM many = m_tree.GetParentItem(last);
    HTREEITEM first = m_tree.GetChildItem(many);
    ASSERT_STREQ((LPCSTR)m_tree.GetItemText(first), "f00");

    // Every level on the way bears the names the shell gives its items.
    for (HTREEITEM level = many; level != nullptr; level = m_tree.GetParentItem(level)) {
        for (HTREEITEM item = m_tree.GetChildItem(level); item != nullptr; item = m_tree.GetNextSiblingItem(item)) {
            CString shellName;
            ASSERT_TRUE(GetShellDisplayName(m_tree.GetShellItemData(item)->absoluteList, shellName));
            EXPECT_STREQ((LPCSTR)m_tree.GetItemText(item), (LPCSTR)shellName);
        }
    }

    auto asked = [this](HTREEITEM item) {
        return std::count(m_tree.iconsAsked.begin(), m_tree.iconsAsked.end(), m_tree.GetShellItemData(item));
    };
    CRect shown;
    ASSERT_FALSE(m_tree.GetItemRect(first, &shown, TRUE) && shown.bottom > 0) << "f00 is on screen";
    EXPECT_EQ(asked(first), 0) << "f00 was asked its icons without being drawn";
    EXPECT_EQ(asked(last), 2) << "the selection was asked its two icons other than once each";

    // The icons drawn are the shell's: looked for left of the label, where
    // the row shows nothing but its icon on the tree's paper.
    const HIMAGELIST images = reinterpret_cast<HIMAGELIST>(m_tree.SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL));
    int iconWidth = 0, iconHeight = 0;
    ASSERT_TRUE(::ImageList_GetIconSize(images, &iconWidth, &iconHeight));
    struct Case
    {
        HTREEITEM item;
        UINT openFlag;
    } cases[] = {{last, SHGFI_OPENICON}, {m_tree.GetPrevSiblingItem(last), 0}};
    for (const Case& c : cases) {
        CString path;
        ASSERT_TRUE(m_tree.ItemFileSystemPath(path, c.item));
        SHFILEINFOA info = {};
        ::SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | c.openFlag);
        CRect label;
        ASSERT_TRUE(m_tree.GetItemRect(c.item, &label, TRUE)) << (LPCSTR)path;
        CRect row;
        m_tree.GetItemRect(c.item, &row, FALSE);
        const DWORD paper = ReadPixels(m_tree.m_hWnd, row.right - 2, row.top + 1, 1, 1)[0] & 0xFFFFFF;

        // The icon as the image list draws it on that paper, drawn on the
        // host's free right half and read back alike.
        const CRect sample(400, 20, 400 + iconWidth, 20 + iconHeight);
        HDC hostDc = ::GetDC(m_host.m_hWnd);
        HBRUSH paperBrush = ::CreateSolidBrush(RGB(paper >> 16, (paper >> 8) & 0xFF, paper & 0xFF));
        ::FillRect(hostDc, &sample, paperBrush);
        ::DeleteObject(paperBrush);
        ::ImageList_Draw(images, info.iIcon, hostDc, sample.left, sample.top, ILD_TRANSPARENT);
        ::ReleaseDC(m_host.m_hWnd, hostDc);
        const std::vector<DWORD> expected = ReadPixels(m_host.m_hWnd, sample.left, sample.top, iconWidth, iconHeight);
        int ink = 0;
        for (DWORD pixel : expected)
            ink += (pixel & 0xFFFFFF) != paper;
        ASSERT_GT(ink, 0) << "the shell's icon " << info.iIcon << " draws nothing";

        // The tree's dotted line to the item may touch the icon's edge.
        const int kLineTouches = 2;
        bool found = false;
        for (int y = row.top - 2; y + iconHeight <= row.bottom + 2 && !found; y++) {
            for (int x = label.left - iconWidth - 8; x <= label.left - iconWidth && !found; x++) {
                const std::vector<DWORD> drawn = ReadPixels(m_tree.m_hWnd, x, y, iconWidth, iconHeight);
                int differing = 0;
                for (size_t k = 0; k < drawn.size(); k++)
                    differing += (drawn[k] & 0xFFFFFF) != (expected[k] & 0xFFFFFF);
                found = differing <= kLineTouches;
            }
        }
        EXPECT_TRUE(found) << (LPCSTR)path << " does not show the shell's icon " << info.iIcon;
    }
}

TEST_F(ShellTreeTest, APathLongerThanTheShellGivesIsNeverCutShort)
{
    // A folder of 240 characters; in it one whose path has 259, the longest
    // the shell gives, and two longer ones that the shell would cut to 259:
    // one cut to the first folder's path, one to a path naming nothing. In
    // the one of 259, a folder whose name begins past them: the shell gives
    // no path for it at all.
    std::string parent = s_drive->Path("Long");
    while (parent.size() < 240)
        parent += "\\" + std::string(std::min<size_t>(50, 240 - parent.size() - 1), 'l');
    ASSERT_EQ(240u, parent.size());
    const std::string longest(18, 'n');
    const struct
    {
        const char* what;
        std::string above;  // "" for the folder of 240
        std::string name;
        bool given;
    } cases[] = {
        {"259 characters", "", longest, true},
        {"271 characters cut to another folder", "", longest + std::string(12, 'n'), false},
        {"271 characters cut to nothing", "", std::string(30, 'o'), false},
        {"262 characters not given at all", longest, "in", false},
    };
    // Gone again after the test: the other tests count the drive's folders.
    struct Removal
    {
        ~Removal() { s_drive->RemoveTree("Long"); }
    } removal;
    const auto folderOf = [&](const std::string& above) { return above.empty() ? parent : parent + "\\" + above; };
    // Each holds a folder: one the shell lists, or would if it could.
    for (const auto& c : cases)
        ASSERT_TRUE(s_drive->MakeFolders(folderOf(c.above) + "\\" + c.name + "\\in"));

    Open();
    ASSERT_TRUE(m_tree.SelectFolderByPath(parent.c_str()));
    const HTREEITEM folder = m_tree.GetSelectedItem();
    m_tree.Expand(folder, TVE_EXPAND);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = folderOf(c.above) + "\\" + c.name;
        const HTREEITEM above = c.above.empty() ? folder : Child(m_tree, folder, c.above);
        ASSERT_NE(nullptr, above);
        const HTREEITEM item = Child(m_tree, above, c.name);
        ASSERT_NE(nullptr, item) << "the tree shows the folder";
        CString path = "stale";
        EXPECT_EQ(c.given, m_tree.ItemFileSystemPath(path, item) != FALSE);
        EXPECT_STREQ(c.given ? whole.c_str() : "", (LPCSTR)path) << "never the path of another folder";
        CString tooLong = "stale";
        EXPECT_EQ(!c.given, m_tree.IsPathTooLong(item, &tooLong) != FALSE);
        EXPECT_STREQ(c.given ? "" : whole.c_str(), (LPCSTR)tooLong) << "the whole path, named as too long";
        // Expanded: its folder is shown, or the parent is told why not and
        // the item keeps its button rather than seem to hold no folders.
        m_host.tooLong.clear();
        m_tree.Expand(item, TVE_EXPAND);
        EXPECT_EQ(c.given ? std::vector<HTREEITEM>{} : std::vector<HTREEITEM>{item}, m_host.tooLong);
        EXPECT_EQ(c.given, Child(m_tree, item, "in") != nullptr);
        EXPECT_EQ(c.given, (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
        TVITEMA tvi = {};
        tvi.mask = TVIF_HANDLE | TVIF_CHILDREN;
        tvi.hItem = item;
        ASSERT_TRUE(m_tree.GetItem(&tvi));
        EXPECT_EQ(1, tvi.cChildren);
        // Selected by its path: taken whole, so a longer one selects nothing
        // rather than the folder its first 259 characters name.
        ASSERT_TRUE(m_tree.SelectFolderByPath(parent.c_str()));
        EXPECT_EQ(c.given, m_tree.SelectFolderByPath(whole.c_str()) != FALSE);
        EXPECT_EQ(c.given ? item : folder, m_tree.GetSelectedItem());
    }
}

// ---- The shell's context menu ------------------------------------------

TEST_F(ShellTreeTest, KeyboardMenuOpensForTheSelectionOnly)
{
    Open();
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Alpha").c_str()));
    m_tree.SetFocus();
    Play(MenuKeyThenEscape());
    EXPECT_EQ(m_tree.menusOpened, 1) << "the menu key opened no menu for the selected folder";
    EXPECT_NE(IdOf(m_tree.lastMenu, "&Copy"), 0u) << "the folder's menu has no Copy";
    EXPECT_TRUE(m_host.shellCommands.empty()) << "Escape ran a command";
    EXPECT_FALSE(CUIShellTree::IsShellMenuOpen());
    EXPECT_EQ(::GetFocus(), m_tree.m_hWnd);

    m_tree.SelectItem(nullptr);
    m_tree.SetFocus();
    Play(MenuKeyThenEscape());
    EXPECT_EQ(m_tree.menusOpened, 1) << "a menu opened without a selection";
}

TEST_F(ShellTreeTest, CopyFromTheMenuPutsTheFolderOnTheClipboard)
{
    Open();
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Pair").c_str()));
    HTREEITEM alpha = Child(m_tree, m_tree.GetParentItem(m_tree.GetSelectedItem()), "Alpha");
    ASSERT_NE(alpha, nullptr);
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }

    // The right button selects the folder under it and opens its menu;
    // C picks Copy.
    Play(RightClickThen(LabelOf(m_tree, alpha), Keys({'C'})));
    EXPECT_EQ(m_tree.GetSelectedItem(), alpha) << "the right click did not select the folder";
    ASSERT_EQ(m_tree.menusOpened, 1);
    const UINT copy = IdOf(m_tree.lastMenu, "&Copy");
    ASSERT_NE(copy, 0u);
    ASSERT_EQ(m_host.shellCommands.size(), 1u) << "the parent was not told of the command";
    EXPECT_EQ(m_host.shellCommands[0], (WPARAM)copy);
    EXPECT_EQ(::GetFocus(), m_tree.m_hWnd) << "the tree did not take the focus back";

    std::string dropped;
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HDROP drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    if (drop != nullptr && ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        char file[MAX_PATH] = "";
        ::DragQueryFileA(drop, 0, file, sizeof(file));
        dropped = file;
    }
    ::CloseClipboard();
    EXPECT_EQ(dropped, s_drive->Path("Alpha")) << "no single CF_HDROP path of the folder on the clipboard";
}

TEST_F(ShellTreeTest, SecondMenuIsRefusedWhileOneIsOpen)
{
    Open(NFR_ANSI, true);
    ASSERT_TRUE(m_other.SelectFolderByPath(s_drive->Path("Beta").c_str()));
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Alpha").c_str()));
    m_host.duringMenu = 2;
    Play(RightClickThen(LabelOf(m_tree, m_tree.GetSelectedItem()),
                        Keys({VK_ESCAPE, VK_ESCAPE})));
    EXPECT_EQ(m_tree.menusOpened, 1);
    EXPECT_TRUE(m_host.menuOpenWhenAsked) << "the open menu was not marked as open";
    EXPECT_EQ(m_other.menusOpened, 0) << "a second shell menu opened over the first";
    EXPECT_FALSE(CUIShellTree::IsShellMenuOpen());

    // Once the first is closed, the other tree's menu opens.
    m_other.SetFocus();
    Play(MenuKeyThenEscape());
    EXPECT_EQ(m_other.menusOpened, 1);
}

TEST_F(ShellTreeTest, TreeDestroyedUnderItsMenuFreesTheSharedMenu)
{
    Open(NFR_ANSI, true);
    ASSERT_TRUE(m_other.SelectFolderByPath(s_drive->Path("Beta").c_str()));
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Alpha").c_str()));
    m_host.duringMenu = 1;
    Play(RightClickThen(LabelOf(m_tree, m_tree.GetSelectedItem()), Keys({VK_ESCAPE})));
    EXPECT_EQ(m_tree.menusOpened, 1);
    EXPECT_EQ(m_tree.GetSafeHwnd(), nullptr) << "the tree was not destroyed under its menu";
    EXPECT_FALSE(CUIShellTree::IsShellMenuOpen()) << "the destroyed tree's menu is still marked open";

    m_other.SetFocus();
    Play(MenuKeyThenEscape());
    EXPECT_EQ(m_other.menusOpened, 1) << "no shell menu opens after a tree died under its menu";
}

// ---- The companion folder list -----------------------------------------

std::vector<std::string> ListNames(CUIShellList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetItemCount(); i++)
        names.push_back((LPCSTR)list.GetItemText(i, 0));
    return names;
}

TEST_F(ShellTreeTest, RelatedListFollowsTheTreeAndLeadsIt)
{
    Open();
    CUIShellList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(350, 4, 690, 580), &m_host, 120));
    ASSERT_NE(list.GetCurrentFolderList(), nullptr) << "a new list shows no folder";
    EXPECT_EQ(g_shellHelper->CountItemIds(list.GetCurrentFolderList()), 0u) << "a new list does not show the desktop";
    EXPECT_TRUE(list.GetStyle() & LVS_SHAREIMAGELISTS);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), CUIShellList::SystemImageList(FALSE));
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), CUIShellList::SystemImageList(TRUE));

    m_tree.SetRelatedList(&list);
    ASSERT_TRUE(m_tree.SelectFolderByPath(s_drive->Path("Pair").c_str()));
    EXPECT_EQ(g_shellHelper->CountItemIds(list.GetCurrentFolderList()), 0u) << "the tree's own selecting moved the list";

    // A click in the tree shows the folder in the list, and the tree keeps
    // the notification.
    HTREEITEM drive = m_tree.GetParentItem(m_tree.GetSelectedItem());
    m_host.notifications.clear();
    ClickLabel(m_tree, Child(m_tree, drive, "Beta"));
    CString shown;
    EXPECT_TRUE(list.GetCurrentFolderPath(shown));
    EXPECT_STREQ((LPCSTR)shown, s_drive->Path("Beta").c_str());
    EXPECT_EQ(ListNames(list).size(), 1u) << "Beta holds one file";
    EXPECT_EQ(m_host.Count(TVN_SELCHANGEDA, TVN_SELCHANGEDW), 0);

    // The list showing a folder by itself takes the tree along.
    const ShellItemData* pair = m_tree.GetShellItemData(Child(m_tree, drive, "pair"));
    ASSERT_TRUE(list.DisplayFolder(pair));
    EXPECT_EQ(ListNames(list), std::vector<std::string>{"lower"});
    EXPECT_EQ(m_tree.GetSelectedItem(), Child(m_tree, drive, "pair")) << "the tree did not follow the list";

    // Gone, the list unhooks itself from the tree, which tells its parent again.
    list.DestroyWindow();
    EXPECT_EQ(m_tree.GetRelatedListHwnd(), nullptr);
    m_host.notifications.clear();
    ClickLabel(m_tree, Child(m_tree, drive, "Alpha"));
    EXPECT_EQ(m_host.Count(TVN_SELCHANGEDA, TVN_SELCHANGEDW), 1);
}

// Names of letters of three bytes each in UTF-8: a path of far fewer
// characters than the shell gives can have more bytes than MAX_PATH. The
// shell counts characters (UTF-16 code units): such a path is given whole,
// and a click on its folder shows it in the related list; only a path of
// more characters than the shell gives is too long.
TEST_F(ShellTreeTest, PathsAreCountedInCharactersNotBytes)
{
    const std::string name = LongJapaneseName(); // 40 characters, 120 bytes
    const std::string parent = s_drive->Path("Names") + "\\" + name + "\\" + name;
    const std::string deeper = parent + "\\" + name + "\\" + name + "\\" + name + "\\" + name;
    const struct
    {
        const char* what;
        std::string above;
        std::string name;
        bool given;
    } cases[] = {
        {"104 characters in 274 bytes", parent, "北京图片 Fotos 📷", true},
        {"261 characters", deeper, "Ελλάδα", false},
    };
    struct Removal
    {
        ~Removal() { s_drive->RemoveTree("Names"); }
    } removal;
    for (const auto& c : cases)
        ASSERT_TRUE(s_drive->MakeFolders(c.above + "\\" + c.name + "\\in"));

    Open();
    CUIShellList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(350, 4, 690, 580), &m_host, 120));
    m_tree.SetRelatedList(&list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = c.above + "\\" + c.name;
        ASSERT_TRUE(m_tree.SelectFolderByPath(c.above.c_str()));
        const HTREEITEM above = m_tree.GetSelectedItem();
        m_tree.Expand(above, TVE_EXPAND);
        const HTREEITEM item = Child(m_tree, above, c.name);
        ASSERT_NE(nullptr, item) << "the tree shows the folder";
        CString path = "stale";
        EXPECT_EQ(c.given, m_tree.ItemFileSystemPath(path, item) != FALSE);
        EXPECT_STREQ(c.given ? whole.c_str() : "", (LPCSTR)path);
        CString tooLong = "stale";
        EXPECT_EQ(!c.given, m_tree.IsPathTooLong(item, &tooLong) != FALSE);
        EXPECT_STREQ(c.given ? "" : whole.c_str(), (LPCSTR)tooLong);
        if (c.given) {
            m_tree.EnsureVisible(item);
            ClickLabel(m_tree, item);
            CString shown;
            EXPECT_TRUE(list.GetCurrentFolderPath(shown));
            EXPECT_STREQ(whole.c_str(), (LPCSTR)shown) << "the list shows the folder clicked";
            EXPECT_EQ(std::vector<std::string>{"in"}, ListNames(list));
        }
    }
}

// ---- How it looks ------------------------------------------------------

TEST_F(ShellTreeTest, Screenshot)
{
    Open();
    HTREEITEM drive = ExpandDriveByMouse();
    ASSERT_NE(drive, nullptr);
    Click(ButtonOf(m_tree, Child(m_tree, drive, "Alpha")));
    Click(ButtonOf(m_tree, Child(m_tree, drive, "Pair")));
    Click(ButtonOf(m_tree, Child(m_tree, drive, "Beta")));
    ClickLabel(m_tree, Child(m_tree, drive, "Beta"));
    m_host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(200);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/shell-tree.bmp";
    EXPECT_TRUE(SaveScreenArea(m_host.m_hWnd, shot)) << shot;
}

} // namespace
