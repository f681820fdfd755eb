// The browser frame around a change of folder, driven as a user drives it
// (clicks in the Browse tree, a path typed into the address bar and Enter,
// the Up button, files going away under the list) and read back from what
// the user sees: the toolbar's menus opening, the keyboard walking the new
// folder's items, the address bar's folder icon, the status bar's texts and
// the Preview pane's pixels.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"
#include "AppTestSupport.h"
#include "BrowserFrameSupport.h"

#include <stdlib.h>
#include <string>
#include <vector>

#include "app/AddressBar.h"
#include "app/BrowsePane.h"
#include "app/BrowserToolBar.h"
#include "app/BrowserWnd.h"
#include "app/MainFrame.h"
#include "app/PreviewPane.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/ShellTree.h"

using namespace uitest;

namespace {

const UINT kDetailsCommand = 32923;
const DWORD kDeadline = 30000;

std::string Shots()
{
    const char* dir = getenv("ORVANE_BINARY_DIR");
    return dir != nullptr ? std::string(dir) : std::string("/tmp");
}

std::string Unwrapped(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (ch != '\n' && ch != '\r')
            out += ch;
    return out;
}

// Answers the first message box of this process with OK, keeping its text;
// ends with 1 when none came within the deadline.
struct BoxAnswer
{
    std::string text;
    HANDLE thread = nullptr;

    void Start() { thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    bool Answered()
    {
        if (thread == nullptr)
            return false;
        const bool ended = PumpUntil([&] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, kDeadline);
        DWORD code = 1;
        ::GetExitCodeThread(thread, &code);
        ::CloseHandle(thread);
        thread = nullptr;
        return ended && code == 0;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        BoxAnswer* self = static_cast<BoxAnswer*>(param);
        HWND box = nullptr;
        if (!apptest::WaitUntil([&] { return (box = FindMessageBox(&self->text)) != nullptr; }, kDeadline))
            return 1;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
};

class BrowserFolderChange : public RegistryFixture
{
protected:
    BrowserFolderChange() : RegistryFixture("OrvaneFolderChange"), workspace(TRUE) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        apptest::SetUpAsTheProgram(workspace);
        root = apptest::MakeTempFolder("folderchange");
        AppSettings().m_showFullPath = FALSE;
        BackHistory.RemoveAll();
        ForwardHistory.RemoveAll();
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) {
            if (Alive(ActivePopupMenu))
                ActivePopupMenu->SendMessage(WM_CLOSE);
            const HWND closed = frame->GetSafeHwnd();
            frame->SendMessage(WM_CLOSE);
            PumpUntil([&] { return !::IsWindow(closed); }, 10000);
            Pump();
        }
        if (CWinApp* app = AfxGetApp())
            app->m_pMainWnd = nullptr;
        apptest::RemoveTree(root);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    std::string Sub(const std::string& name) const { return root + "\\" + name; }
    void MakeFolder(const std::string& name) { ASSERT_TRUE(::CreateDirectoryA(Sub(name).c_str(), nullptr)) << name; }
    void MakePhoto(const std::string& name)
    {
        ASSERT_TRUE(::CopyFileA(apptest::FixturePath("photo320x240.jpg").c_str(), Sub(name).c_str(), FALSE)) << name;
    }

    // Opens the frame on a folder as the program's start-up does.
    void Open(const std::string& folder)
    {
        frame = new CMainFrame;
        frame->ListStartFolderAhead(folder.c_str());
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // As in the program: the list finds the status bar through it.
        AfxGetApp()->m_pMainWnd = frame;
        frame->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        frame->SelectStartFolder(folder.c_str());
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        MoveTo(CPoint(1200, 1000));
        ASSERT_TRUE(Showing(folder)) << "selected " << (LPCSTR)frame->GetSelectedFolder() << ", listed "
                                     << (LPCSTR)List().m_currentFolder << ", counted " << PaneText(1);
    }

    CBrowserListCtrl& List() { return frame->GetBrowserWindow().GetList(); }
    CUIShellTree& Tree() { return frame->GetBrowsePane().GetTree(); }
    CAddressBar& Address() { return frame->GetBrowserWindow().GetAddressBar(); }

    // The folder is selected and its listing done (the status bar counts
    // its items).
    bool Showing(const std::string& folder)
    {
        return PumpUntil(
            [&] {
                return frame->GetSelectedFolder().CompareNoCase(folder.c_str()) == 0 &&
                       List().m_currentFolder.CompareNoCase(folder.c_str()) == 0 && PaneText(1) != "";
            },
            kDeadline);
    }

    std::string PaneText(int pane)
    {
        LPCSTR text = frame->GetStatusBar().GetPaneText(pane);
        return text != nullptr ? text : "";
    }

    // Picks the child of the selected tree item that has that name, as a
    // click on it does (the tree's own selection change).
    bool ClickTreeChild(const char* name)
    {
        CUIShellTree& tree = Tree();
        HTREEITEM selected = tree.GetSelectedItem();
        if (selected == nullptr)
            return false;
        for (HTREEITEM child = tree.GetChildItem(selected); child != nullptr; child = tree.GetNextSiblingItem(child))
            if (tree.CTreeCtrl::GetItemText(child) == name) {
                tree.EnsureVisible(child);
                return tree.SelectItem(child) != FALSE;
            }
        return false;
    }

    // Types the path into the address bar's field and presses Enter.
    void EnterPath(const std::string& path)
    {
        HWND edit = Address().GetCombo().GetEditCtrl();
        CRect r;
        ::GetWindowRect(edit, &r);
        Click(r.CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit; }, kDeadline)) << "the field took no focus";
        Chord(VK_CONTROL, 'A');
        Key(VK_DELETE);
        TypeText(path.c_str());
        Key(VK_RETURN);
    }

    // Opens a menu button of the browser's toolbar with a click: its popup
    // with at least one entry, or null.
    CUIPopupMenu* OpenToolbarMenu(int index)
    {
        CUIToolBar& bar = frame->GetBrowserWindow().GetToolBar();
        CUIToolbarMenuButton* button = dynamic_cast<CUIToolbarMenuButton*>(bar.GetButton(index));
        if (button == nullptr)
            return nullptr;
        Click(ScreenCentre(bar, button->m_rect));
        if (!PumpUntil([&] { return Alive(button->GetPopup()) && button->GetPopup()->GetItemCount() > 0; }, 5000))
            return nullptr;
        return button->GetPopup();
    }

    void CloseMenu(CUIPopupMenu* popup)
    {
        Key(VK_ESCAPE);
        PumpUntil([&] { return !Alive(popup); }, kDeadline);
    }

    int SelectedRow() { return List().GetNextItem(-1, LVNI_SELECTED); }

    // Pixels of the Preview pane's picture area unlike its top-left corner.
    int PreviewInk()
    {
        CWnd& preview = frame->GetPreviewPane().GetPreview();
        ClientShot shot(preview);
        if (shot.width < 8 || shot.height < 8)
            return -1;
        const COLORREF corner = shot.At(2, 2);
        int ink = 0;
        for (int y = 2; y < shot.height - 2; y++)
            for (int x = 2; x < shot.width - 2; x++)
                ink += shot.At(x, y) != corner;
        return ink;
    }

    CUIWorkspace workspace;
    std::string root;
    CMainFrame* frame = nullptr;
};

// In Details the folder's listing makes no thumbnails; the toolbar's menu
// buttons must still open after each way of changing the folder.
TEST_F(BrowserFolderChange, TheViewStyleAndSortMenusOpenAfterAFolderChangeInDetails)
{
    MakeFolder("P");
    MakeFolder("Q");
    MakePhoto("P\\one.jpg");
    MakePhoto("Q\\two.jpg");
    Open(root);
    UnexpectedBoxGuard noBox;

    CUIPopupMenu* styles = OpenToolbarMenu(0);
    ASSERT_TRUE(styles != nullptr) << "View Style opened nothing at the start";
    CUIToolbarButton* details = nullptr;
    for (int i = 0; i < styles->GetItemCount(); i++)
        if (styles->GetItem(i)->m_nID == kDetailsCommand)
            details = styles->GetItem(i);
    ASSERT_TRUE(details != nullptr);
    Click(ScreenCentre(*styles->GetItemsBar(), details->m_rect));
    ASSERT_TRUE(PumpUntil([&] { return List().GetViewMode() == CBrowserListCtrl::kModeDetails; }, kDeadline));

    const struct
    {
        const char* how;
        const char* folder;
    } changes[] = {
        {"a click in the Browse tree", "P"},
        {"a typed path and Enter", "Q"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.how);
        if (std::string(change.how).find("tree") != std::string::npos) {
            ASSERT_TRUE(ClickTreeChild(change.folder));
        } else {
            EnterPath(Sub(change.folder));
        }
        ASSERT_TRUE(Showing(Sub(change.folder)));
        ASSERT_EQ(CBrowserListCtrl::kModeDetails, List().GetViewMode());

        CUIPopupMenu* viewStyle = OpenToolbarMenu(0);
        EXPECT_TRUE(viewStyle != nullptr) << "View Style opened nothing";
        if (viewStyle != nullptr) {
            SaveScreenArea(::GetDesktopWindow(), Shots() + "/folderchange-viewstyle.bmp");
            CloseMenu(viewStyle);
        }
        CUIPopupMenu* sort = OpenToolbarMenu(1);
        EXPECT_TRUE(sort != nullptr) << "Sort opened nothing";
        if (sort != nullptr)
            CloseMenu(sort);
    }
}

// After each way of changing the folder, with the keyboard in the list,
// the first arrow key (Right: the thumbnails stand in a row) moves from the
// first item to the second. A typed path
// hands the keyboard to the list by itself, and the address bar shows the
// entered folder's icon again.
TEST_F(BrowserFolderChange, TheFirstArrowKeyAfterAFolderChangeMovesToTheSecondItem)
{
    MakeFolder("Pics");
    MakeFolder("Pics\\Sub");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        MakePhoto(std::string("Pics\\") + name);
    for (const char* name : {"x.jpg", "y.jpg"})
        MakePhoto(std::string("Pics\\Sub\\") + name);
    Open(root);
    UnexpectedBoxGuard noBox;

    enum How { Typed, Up, TreeClick };
    const struct
    {
        const char* what;
        How how;
        const char* from;  // where the case starts
        const char* to;
    } cases[] = {
        {"a typed path and Enter", Typed, "", "Pics"},
        {"the Up button", Up, "Pics\\Sub", "Pics"},
        {"a click in the Browse tree", TreeClick, "Pics", "Pics\\Sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string from = *c.from ? Sub(c.from) : root;
        frame->SelectFolder(from.c_str(), TRUE);
        ASSERT_TRUE(Showing(from));
        switch (c.how) {
        case Typed:
            EnterPath(Sub(c.to));
            break;
        case Up: {
            CUIToolBar& bar = frame->GetToolBar();
            CUIToolbarButton* up = nullptr;
            for (int i = 0; i < bar.GetButtonCount(); i++)
                if (bar.GetButton(i)->m_nID == ID_GO_UP)
                    up = bar.GetButton(i);
            ASSERT_TRUE(up != nullptr);
            Click(ScreenCentre(bar, up->m_rect));
            break;
        }
        case TreeClick:
            ASSERT_TRUE(ClickTreeChild("Sub"));
            break;
        }
        ASSERT_TRUE(Showing(Sub(c.to)));
        ASSERT_TRUE(PumpUntil([&] { return SelectedRow() == 0; }, kDeadline)) << "the first item is not selected";
        if (c.how == Typed) {
            EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == List().GetSafeHwnd(); }, kDeadline))
                << "the keyboard stayed in the address bar";
            // The combo draws the item's icon left of its field.
            HWND edit = Address().GetCombo().GetEditCtrl();
            CRect field, combo;
            ::GetWindowRect(edit, &field);
            Address().GetCombo().GetWindowRect(&combo);
            const COLORREF window = ::GetSysColor(COLOR_WINDOW);
            int iconInk = 0;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    const int width = field.left - combo.left - 2;
                    const std::vector<DWORD> pixels =
                        ReadPixels(nullptr, combo.left + 2, field.top, width, field.Height());
                    iconInk = 0;
                    for (DWORD p : pixels)
                        iconInk += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != window;
                    return iconInk > 20;
                },
                kDeadline))
                << "no folder icon beside the path (" << iconInk << " pixels)";
        } else {
            // The keyboard goes to the list as a user's Tab or click on its
            // header would take it there.
            List().SetFocus();
        }
        Key(VK_RIGHT);
        EXPECT_TRUE(PumpUntil([&] { return SelectedRow() == 1; }, kDeadline))
            << "Right left the selection on row " << SelectedRow();
        EXPECT_EQ(1u, List().GetSelectedCount());
    }
}

// A folder made after the Browse tree listed its parent is found when its
// path is typed; a path that names nothing is said to, by name.
TEST_F(BrowserFolderChange, ATypedPathOfAFolderMadeSinceTheTreeListedItsParentIsShown)
{
    MakeFolder("P");
    MakeFolder("Q");
    MakePhoto("P\\one.jpg");
    Open(root);
    ASSERT_TRUE(ClickTreeChild("P"));
    ASSERT_TRUE(Showing(Sub("P")));

    const struct
    {
        const char* what;
        const char* made;
    } cases[] = {
        {"made in a folder the tree has listed", "New"},
        {"made in a folder listed without sub-folders", "Q\\Fresh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnexpectedBoxGuard noBox;
        MakeFolder(c.made);
        MakePhoto(std::string(c.made) + "\\made.jpg");
        EnterPath(Sub(c.made));
        EXPECT_TRUE(Showing(Sub(c.made))) << "the list shows " << (LPCSTR)List().m_currentFolder;
        EXPECT_EQ("1 item(s)", PaneText(1));
    }

    const std::string missing = Sub("Not There");
    BoxAnswer answer;
    answer.Start();
    EnterPath(missing);
    ASSERT_TRUE(answer.Answered()) << "no message box";
    EXPECT_NE(std::string::npos, Unwrapped(answer.text).find(missing)) << answer.text;
    EXPECT_NE(std::string::npos, answer.text.find("does not exist")) << answer.text;
    EXPECT_STRCASEEQ(Sub("Q\\Fresh").c_str(), (LPCSTR)frame->GetSelectedFolder());
}

// What the status bar and the Preview pane show of the selected file goes
// when nothing is selected any more, however the selection went.
TEST_F(BrowserFolderChange, ThePreviewAndTheStatusBarForgetAFileNoLongerSelected)
{
    MakeFolder("Empty");
    MakeFolder("Elsewhere");
    MakeFolder("Deleted");
    MakePhoto("Deleted\\gone.jpg");
    MakeFolder("Moved");
    MakePhoto("Moved\\away.jpg");
    MakeFolder("Folders");
    MakeFolder("Folders\\One");
    MakeFolder("Folders\\Two");
    MakeFolder("Shown");
    MakePhoto("Shown\\shown.jpg");
    Open(root);
    UnexpectedBoxGuard noBox;

    enum Step { TypeEmptyFolder, DeleteFile, MoveFile, DeleteFolders };
    const struct
    {
        const char* what;
        const char* start;  // the folder shown first, its first item selected
        Step step;
    } cases[] = {
        {"an empty folder is shown", "Shown", TypeEmptyFolder},
        {"the selected file is deleted", "Deleted", DeleteFile},
        {"the selected file is moved away", "Moved", MoveFile},
        {"the sub-folders shown are deleted", "Folders", DeleteFolders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->SelectFolder(Sub(c.start).c_str(), TRUE);
        ASSERT_TRUE(Showing(Sub(c.start)));
        ASSERT_TRUE(PumpUntil([&] { return SelectedRow() == 0 && PaneText(3) != ""; }, kDeadline))
            << "the first item's facts never showed";
        const bool file = c.step != DeleteFolders;
        if (file)
            ASSERT_TRUE(PumpUntil([&] { return PreviewInk() > 1000 && PaneText(2) != ""; }, kDeadline))
                << "the preview never showed the file";

        switch (c.step) {
        case TypeEmptyFolder:
            EnterPath(Sub("Empty"));
            ASSERT_TRUE(Showing(Sub("Empty")));
            break;
        case DeleteFile:
            ASSERT_TRUE(::DeleteFileA(Sub("Deleted\\gone.jpg").c_str()));
            break;
        case MoveFile:
            ASSERT_TRUE(::MoveFileA(Sub("Moved\\away.jpg").c_str(), Sub("Elsewhere\\away.jpg").c_str()));
            break;
        case DeleteFolders:
            ASSERT_TRUE(::RemoveDirectoryA(Sub("Folders\\One").c_str()));
            ASSERT_TRUE(::RemoveDirectoryA(Sub("Folders\\Two").c_str()));
            break;
        }
        ASSERT_TRUE(PumpUntil([&] { return PaneText(1) == "0 item(s)"; }, kDeadline)) << PaneText(1);
        if (c.step == TypeEmptyFolder)
            SaveScreenArea(frame->GetSafeHwnd(), Shots() + "/folderchange-empty.bmp");
        EXPECT_EQ("", PaneText(2)) << "the size stayed";
        EXPECT_EQ("", PaneText(3)) << "the type stayed";
        EXPECT_EQ("", PaneText(4)) << "the date stayed";
        EXPECT_EQ(0, PreviewInk()) << "the preview still shows a picture";
    }
}

} // namespace
