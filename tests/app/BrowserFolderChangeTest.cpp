// The browser frame around a change of folder, driven as a user drives it
// (clicks in the Browse tree, a path typed into the address bar and Enter,
// the Up button, files going away under the list, F5, a Paste over a file)
// and read back from what the user sees: the toolbar's menus opening, the
// keyboard walking the new folder's items, the address bar's folder icon,
// the status bar's texts, the tree's items, the list's thumbnails, the
// Preview pane's pixels, tips and message boxes.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"
#include "AppTestSupport.h"
#include "BrowserFrameSupport.h"
#include "BrowserWndTestSupport.h"
#include "UnopenableFiles.h"

#include <stdlib.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "app/AddressBar.h"
#include "app/BrowsePane.h"
#include "app/BrowserToolBar.h"
#include "app/BrowserWnd.h"
#include "app/FolderMonitor.h"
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

// Answers the first message box of this process (with OK, or the button
// given), keeping its text and where it stood; ends with 1 when none came
// within the deadline.
struct BoxAnswer
{
    explicit BoxAnswer(int button = IDOK) : answer(button) {}
    int answer;
    // Answered by a click on the box's OK button, as a user does, rather
    // than by the button's command.
    bool clickOk = false;
    std::string text;
    RECT box = {};
    RECT okButton = {};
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
        ::GetWindowRect(box, &self->box);
        if (HWND ok = ::GetDlgItem(box, IDOK))
            ::GetWindowRect(ok, &self->okButton);
        if (!self->clickOk) {
            ::PostMessageA(box, WM_COMMAND, self->answer, 0);
            return 0;
        }
        SaveScreenArea(::GetDesktopWindow(), Shots() + "/folderchange-box.bmp");
        const RECT& ok = self->okButton;
        INPUT click[] = {MouseMoveInput(CPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2)),
                         ButtonInput(TRUE), ButtonInput(FALSE)};
        ::SendInput(3, click, sizeof(INPUT));
        if (apptest::WaitUntil([&] { return !::IsWindow(box); }, kDeadline))
            return 0;
        // The click missed (the button off the screen): closed all the same,
        // so that the test goes on to say so.
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        return 2;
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
            PumpUntil([&] { return !::IsWindow(closed); }, 30000);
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
        if (!PumpUntil([&] { return Alive(button->GetPopup()) && button->GetPopup()->GetItemCount() > 0; }, 30000))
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

    bool ThumbnailsMade()
    {
        return PumpUntil([&] { return List().IsLoaderFinished() && !List().IsLoaderRunning(); }, kDeadline);
    }

    int RowOf(const std::string& path) { return List().FindItemByPath(path.c_str()); }

    // The row's whole cell, in the list's client coordinates.
    CRect Cell(int row)
    {
        CRect cell;
        List().GetItemRect(row, &cell, LVIR_BOUNDS);
        return cell;
    }

    void ClickRow(int row)
    {
        List().EnsureVisible(row, FALSE);
        Click(ScreenCentre(List(), Cell(row)));
        ASSERT_TRUE(PumpUntil([&] { return SelectedRow() == row && List().GetSelectedCount() == 1; }, kDeadline))
            << "the click selected row " << SelectedRow();
    }

    // A column of the row as the Details view shows it (3: width x height
    // x depth).
    std::string Column(int row, int column) { return (LPCSTR)List().GetItemText(row, column); }

    // The names of a tree item's children.
    std::vector<std::string> TreeChildren(HTREEITEM parent)
    {
        std::vector<std::string> names;
        for (HTREEITEM child = Tree().GetChildItem(parent); child != nullptr; child = Tree().GetNextSiblingItem(child))
            names.push_back((LPCSTR)Tree().CTreeCtrl::GetItemText(child));
        return names;
    }
    // The child of a tree item that has that name, scrolled into view;
    // null when there is none.
    HTREEITEM ShownTreeChild(HTREEITEM parent, const std::string& name)
    {
        HTREEITEM child = Tree().GetChildItem(parent);
        while (child != nullptr && Tree().CTreeCtrl::GetItemText(child) != name.c_str())
            child = Tree().GetNextSiblingItem(child);
        if (child != nullptr)
            Tree().EnsureVisible(child);
        return child;
    }
    bool HasTreeChild(HTREEITEM parent, const std::string& name)
    {
        const std::vector<std::string> names = TreeChildren(parent);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // The tip the list shows once the pointer rests on the point, coming
    // from outside the list.
    std::string TipAt(CPoint screen)
    {
        CRect frameRect;
        frame->GetWindowRect(&frameRect);
        MoveTo(CPoint(frameRect.right + 40, frameRect.bottom + 40));
        PumpUntil([&] { return ShownTip() == nullptr; }, kDeadline);
        MoveTo(screen);
        if (!PumpUntil([&] { return ShownTip() != nullptr; }, kDeadline))
            return "<no tip>";
        return (LPCSTR)List().m_tipTextAnsi;
    }
    static HWND ShownTip()
    {
        struct Search
        {
            HWND found = nullptr;
            static BOOL CALLBACK Match(HWND window, LPARAM param)
            {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(window, &pid);
                char cls[64] = "";
                ::GetClassNameA(window, cls, sizeof cls);
                if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
                    ::lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0) {
                    reinterpret_cast<Search*>(param)->found = window;
                    return FALSE;
                }
                return TRUE;
            }
        } search;
        ::EnumWindows(Search::Match, (LPARAM)&search);
        return search.found;
    }

    CUIWorkspace workspace;
    std::string root;
    CMainFrame* frame = nullptr;
};

// The share of a rectangle's pixels that are black.
double BlackShare(const ClientShot& shot, const CRect& r)
{
    const int area = r.Width() * r.Height();
    return area > 0 ? (double)shot.Count(r, RGB(0, 0, 0)) / area : 0.0;
}

// A BMP file header and bitmap header claiming that size at 24 bits (the
// pixels' size wrapped to its 32-bit field), and a few bytes of pixels.
std::vector<uint8_t> ClaimingBmp(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> b = {'B', 'M'};
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back((uint8_t)(v >> (8 * k)));
    };
    put32(54 + 64);
    put32(0);
    put32(54);
    put32(40);
    put32(width);
    put32(height);
    b.insert(b.end(), {1, 0, 24, 0});
    put32(0);
    put32((uint32_t)(((uint64_t)width * 3 + 3) / 4 * 4 * height));
    for (int i = 0; i < 4; ++i)
        put32(0);
    b.resize(b.size() + 64, 0);
    return b;
}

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

// Pictures whose headers claim 100000 x 100000 pixels, far beyond what the
// program holds, with none of those pixels in their files: the list shows
// no black thumbnail for them, and where the user looks for the picture,
// the Preview pane, and on the item's tip, it says why, in the words the
// editor uses. A real picture beside them shows as ever.
TEST_F(BrowserFolderChange, APictureBeyondTheSizeLimitIsNeverShownBlackAndSaysWhy)
{
    MakeFolder("Huge");
    ASSERT_TRUE(unopenable::WriteFileBytes(Sub("Huge\\claims.bmp"), ClaimingBmp(100000, 100000)));
    ASSERT_TRUE(unopenable::WriteFileBytes(Sub("Huge\\claims.png"), unopenable::LyingPng(100000, 100000)));
    MakePhoto("Huge\\real.jpg");
    AppSettings().m_infoTips = TRUE;
    Open(Sub("Huge"));
    UnexpectedBoxGuard noBox;
    ASSERT_TRUE(ThumbnailsMade());
    CImagePreviewCtrl& preview = frame->GetPreviewPane().GetPreview();

    const std::string reason = "The picture is too large: 100000 x 100000 pixels; this program holds at most";
    for (const char* name : {"claims.bmp", "claims.png", "real.jpg"}) {
        SCOPED_TRACE(name);
        const bool real = std::string(name) == "real.jpg";
        const int row = RowOf(Sub(std::string("Huge\\") + name));
        ASSERT_GE(row, 0);
        ClickRow(row);
        ASSERT_TRUE(PumpUntil([&] { return preview.GetPath() == Sub(std::string("Huge\\") + name).c_str() ||
                                           !preview.GetFailure().IsEmpty(); },
                              kDeadline))
            << "the Preview pane never took the file";
        ASSERT_TRUE(PumpUntil([&] { return !preview.IsDecoding(); }, kDeadline));
        Pump(0);
        ::UpdateWindow(List().GetSafeHwnd());
        ::UpdateWindow(preview.GetSafeHwnd());
        const ClientShot cell(List());
        const ClientShot shown(preview);
        const CRect previewArea(0, 0, shown.width, shown.height);
        const std::string tip = TipAt(ScreenCentre(List(), Cell(row)));
        if (!real)
            SaveScreenArea(::GetDesktopWindow(), Shots() + "/folderchange-too-large-" + name + ".bmp");
        if (real) {
            EXPECT_GT(PreviewInk(), 1000) << "the real picture is not in the Preview pane";
            EXPECT_EQ(std::string::npos, tip.find("Not shown")) << tip;
            continue;
        }
        EXPECT_LT(BlackShare(cell, Cell(row)), 0.2) << "a black thumbnail";
        EXPECT_LT(BlackShare(shown, previewArea), 0.2) << "a black picture in the Preview pane";
        EXPECT_GT(PreviewInk(), 50) << "the Preview pane says nothing";
        EXPECT_NE(std::string::npos, std::string((LPCSTR)preview.GetFailure()).find(reason))
            << (LPCSTR)preview.GetFailure();
        EXPECT_NE(std::string::npos, tip.find("Not shown     : " + reason)) << tip;
    }
}

// A path of 5,000 characters pasted into the address bar and entered: the
// box saying it cannot be opened fits the screen, its OK button on it, and
// a click on that button closes it.
TEST_F(BrowserFolderChange, AThousandsOfCharactersLongPathGivesABoxThatFitsTheScreen)
{
    Open(root);
    std::string path = root;
    while (path.size() < 5000)
        path += "\\a folder that is not there";
    path.resize(5000);
    ASSERT_TRUE(::OpenClipboard(frame->GetSafeHwnd()));
    ::EmptyClipboard();
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, path.size() + 1);
    memcpy(::GlobalLock(text), path.c_str(), path.size() + 1);
    ::GlobalUnlock(text);
    ::SetClipboardData(CF_TEXT, text);
    ::CloseClipboard();

    HWND edit = Address().GetCombo().GetEditCtrl();
    CRect field;
    ::GetWindowRect(edit, &field);
    Click(field.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit; }, kDeadline)) << "the field took no focus";
    Chord(VK_CONTROL, 'A');
    Key(VK_DELETE);
    Chord(VK_CONTROL, 'V');
    ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthA(edit) == (int)path.size(); }, kDeadline))
        << ::GetWindowTextLengthA(edit) << " characters in the field";
    BoxAnswer answer;
    answer.clickOk = true;
    answer.Start();
    Key(VK_RETURN);
    const bool closed = answer.Answered();
    ASSERT_NE(0, answer.box.bottom) << "no message box";
    EXPECT_TRUE(closed) << "a click on the box's OK button did not close it";

    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    const RECT& box = answer.box;
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= screenWidth && box.bottom <= screenHeight)
        << "the box stands at " << box.left << "," << box.top << " - " << box.right << "," << box.bottom
        << " on a screen of " << screenWidth << " x " << screenHeight;
    const RECT& ok = answer.okButton;
    EXPECT_TRUE(ok.right > ok.left && ok.left >= 0 && ok.top >= 0 && ok.right <= screenWidth &&
                ok.bottom <= screenHeight)
        << "the OK button stands at " << ok.left << "," << ok.top << " - " << ok.right << "," << ok.bottom;
    // The path's start and end are there to recognise it by.
    const std::string shown = Unwrapped(answer.text);
    EXPECT_NE(std::string::npos, shown.find(root)) << answer.text;
    EXPECT_NE(std::string::npos, shown.find(path.substr(path.size() - 30))) << answer.text;
}

// A file replaced by a Paste: its item shows the new picture, size and
// resolution at once, and so do the status bar and the Preview pane.
TEST_F(BrowserFolderChange, APasteOverAFileShowsTheNewFileInItsItem)
{
    MakeFolder("From");
    MakeFolder("To");
    ASSERT_TRUE(browsertest::MakeSolid(Sub("From\\pic.bmp"), 64, 48, RGB(220, 20, 20)));
    ASSERT_TRUE(browsertest::MakeSolid(Sub("To\\pic.bmp"), 32, 24, RGB(20, 20, 220)));
    Open(Sub("From"));
    int row = -1;
    {
        UnexpectedBoxGuard noBox;
        ClickRow(RowOf(Sub("From\\pic.bmp")));
        Chord(VK_CONTROL, 'C');
        frame->SelectFolder(Sub("To").c_str(), TRUE);
        ASSERT_TRUE(Showing(Sub("To")));
        ASSERT_TRUE(ThumbnailsMade());
        row = RowOf(Sub("To\\pic.bmp"));
        ASSERT_GE(row, 0);
        ClickRow(row);
        ASSERT_TRUE(PumpUntil([&] { return PaneText(3) == "32x24x24 bmp"; }, kDeadline)) << PaneText(3);
    }
    ASSERT_EQ("32 x 24 x 24", Column(row, 3));
    const std::string oldSize = Column(row, 1);

    {
        BoxAnswer replace(IDYES);
        replace.Start();
        Chord(VK_CONTROL, 'V');
        ASSERT_TRUE(replace.Answered()) << "the replacement was not asked about";
        EXPECT_NE(std::string::npos, replace.text.find("already in")) << replace.text;
    }
    UnexpectedBoxGuard noBox;
    ASSERT_TRUE(PumpUntil([&] { return browsertest::FileText(Sub("To\\pic.bmp")).size() > 2; }, kDeadline));
    const int now = RowOf(Sub("To\\pic.bmp"));
    ASSERT_GE(now, 0);
    EXPECT_TRUE(PumpUntil([&] { return Column(now, 3) == "64 x 48 x 24"; }, kDeadline))
        << "the item still reads " << Column(now, 3);
    EXPECT_NE(oldSize, Column(now, 1)) << "the item keeps the old file's size";
    EXPECT_TRUE(PumpUntil(
        [&] {
            ::UpdateWindow(List().GetSafeHwnd());
            const ClientShot shot(List());
            return shot.Count(Cell(now), RGB(220, 20, 20)) > 200 && shot.Count(Cell(now), RGB(20, 20, 220)) == 0;
        },
        kDeadline))
        << "the thumbnail is not the new picture";
    EXPECT_TRUE(PumpUntil([&] { return PaneText(3) == "64x48x24 bmp"; }, kDeadline)) << PaneText(3);
    CImagePreviewCtrl& preview = frame->GetPreviewPane().GetPreview();
    EXPECT_TRUE(PumpUntil(
        [&] {
            ::UpdateWindow(preview.GetSafeHwnd());
            const ClientShot shot(preview);
            return shot.Count(RGB(220, 20, 20)) > 200 && shot.Count(RGB(20, 20, 220)) == 0;
        },
        kDeadline))
        << "the Preview pane does not show the new picture";
    SaveScreenArea(frame->GetSafeHwnd(), Shots() + "/folderchange-pasted-over.bmp");
}

// F5 reads the shown folder again, whatever the program was told of its
// changes (here nothing: the folder's watch is ended first): a file
// rewritten shows its new picture and facts, one deleted goes, one made
// comes, and the Browse tree's sub-folders follow. The selected file stays
// selected.
TEST_F(BrowserFolderChange, F5ReadsTheShownFolderAgain)
{
    MakeFolder("Shown");
    MakeFolder("Shown\\Old");
    ASSERT_TRUE(browsertest::MakeSolid(Sub("Shown\\a.bmp"), 32, 24, RGB(20, 20, 220)));
    ASSERT_TRUE(browsertest::MakeSolid(Sub("Shown\\b.bmp"), 32, 24, RGB(20, 220, 20)));
    Open(Sub("Shown"));
    UnexpectedBoxGuard noBox;
    ASSERT_TRUE(ThumbnailsMade());
    const HTREEITEM shownItem = Tree().GetSelectedItem();
    ASSERT_TRUE(HasTreeChild(shownItem, "Old"));
    frame->GetBrowserWindow().SendMessage(WM_WATCH_FOLDER, 0, 0);

    ASSERT_TRUE(browsertest::MakeSolid(Sub("Shown\\a.bmp"), 64, 48, RGB(220, 20, 20)));
    ASSERT_TRUE(::DeleteFileA(Sub("Shown\\b.bmp").c_str()));
    ASSERT_TRUE(browsertest::MakeSolid(Sub("Shown\\c.bmp"), 16, 16, RGB(20, 220, 220)));
    ASSERT_TRUE(::RemoveDirectoryA(Sub("Shown\\Old").c_str()));
    MakeFolder("Shown\\New");

    ClickRow(RowOf(Sub("Shown\\a.bmp")));
    Key(VK_F5);
    EXPECT_TRUE(PumpUntil([&] { return RowOf(Sub("Shown\\c.bmp")) >= 0; }, kDeadline)) << "the new file is not listed";
    EXPECT_LT(RowOf(Sub("Shown\\b.bmp")), 0) << "the deleted file is still listed";
    EXPECT_LT(RowOf(Sub("Shown\\Old")), 0) << "the deleted folder is still listed";
    EXPECT_GE(RowOf(Sub("Shown\\New")), 0) << "the new folder is not listed";
    const int a = RowOf(Sub("Shown\\a.bmp"));
    ASSERT_GE(a, 0);
    EXPECT_EQ("64 x 48 x 24", Column(a, 3));
    EXPECT_EQ(a, SelectedRow()) << "the selection left the file";
    EXPECT_TRUE(PumpUntil([&] { return PaneText(3) == "64x48x24 bmp"; }, kDeadline)) << PaneText(3);
    EXPECT_TRUE(ThumbnailsMade());
    EXPECT_TRUE(PumpUntil(
        [&] {
            ::UpdateWindow(List().GetSafeHwnd());
            return ClientShot(List()).Count(Cell(RowOf(Sub("Shown\\a.bmp"))), RGB(220, 20, 20)) > 200;
        },
        kDeadline))
        << "the thumbnail is not the new picture";
    EXPECT_EQ(shownItem, Tree().GetSelectedItem());
    EXPECT_FALSE(HasTreeChild(shownItem, "Old")) << "the deleted sub-folder stays in the tree";
    EXPECT_TRUE(HasTreeChild(shownItem, "New")) << "the new sub-folder is not in the tree";
}

// Answers the shell's question before a deletion with Yes.
struct ConfirmYes
{
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    HANDLE thread = nullptr;
    ConfirmYes() { thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~ConfirmYes()
    {
        stop = true;
        // Its look at a window's title may be a message to this thread.
        PumpUntil([&] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, kDeadline);
        ::CloseHandle(thread);
    }
    static BOOL CALLBACK Visit(HWND window, LPARAM param)
    {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        char title[64] = "", cls[16] = "";
        ::GetWindowTextA(window, title, sizeof title);
        ::GetClassNameA(window, cls, sizeof cls);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) && strcmp(cls, "#32770") == 0 &&
            strncmp(title, "Confirm", 7) == 0) {
            ::PostMessageA(window, WM_COMMAND, IDYES, 0);
            ++reinterpret_cast<ConfirmYes*>(param)->answered;
        }
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        ConfirmYes* self = static_cast<ConfirmYes*>(param);
        while (!self->stop) {
            ::EnumWindows(Visit, (LPARAM)self);
            ::Sleep(50);
        }
        return 0;
    }
};

// Holds the folder watches' workers before they hand on a change they
// read, as a file system whose changes do not come through does, until
// let go.
struct HeldWatches
{
    HeldWatches()
    {
        s_release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        CFolderMonitor::s_workerPacketHook = Hold;
    }
    ~HeldWatches()
    {
        ::SetEvent(s_release);
        // A worker held now goes on before the hook is taken away.
        PumpUntil([] { return s_held == 0; }, kDeadline);
        CFolderMonitor::s_workerPacketHook = nullptr;
        ::CloseHandle(s_release);
        s_release = nullptr;
    }
    static void Hold(int op)
    {
        if (op != WATCH_OP_READ_PENDING)
            return;
        ++s_held;
        ::WaitForSingleObject(s_release, INFINITE);
        --s_held;
    }
    static HANDLE s_release;
    static std::atomic<int> s_held;
};
HANDLE HeldWatches::s_release = nullptr;
std::atomic<int> HeldWatches::s_held{0};

// Sub-folders of the shown folder deleted in the program or by another
// program leave the Browse tree; so does a folder deleted in another
// expanded branch. One whose deletion the tree has not heard of says so
// when it is clicked and leaves the tree then, the folder shown staying.
TEST_F(BrowserFolderChange, DeletedFoldersLeaveTheBrowseTree)
{
    MakeFolder("Parent");
    MakeFolder("Parent\\Kept");
    MakeFolder("Parent\\ByProgram");
    MakeFolder("Parent\\ByShell");
    MakeFolder("Sibling");
    MakeFolder("Unheard");
    Open(Sub("Parent"));
    const HTREEITEM parentItem = Tree().GetSelectedItem();
    const HTREEITEM rootItem = Tree().GetParentItem(parentItem);
    ASSERT_TRUE(HasTreeChild(parentItem, "ByProgram") && HasTreeChild(parentItem, "ByShell") &&
                HasTreeChild(parentItem, "Kept"));
    ASSERT_TRUE(HasTreeChild(rootItem, "Sibling") && HasTreeChild(rootItem, "Unheard"));

    {
        // Deleted for good in the program: Shift+Delete on its item.
        ConfirmYes yes;
        ClickRow(RowOf(Sub("Parent\\ByProgram")));
        std::vector<INPUT> press = {KeyInput(VK_DELETE, TRUE), KeyInput(VK_DELETE, FALSE)};
        press[0].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        press[1].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        SendWithModifier(VK_SHIFT, press);
        ASSERT_TRUE(PumpUntil([&] { return ::GetFileAttributesA(Sub("Parent\\ByProgram").c_str()) ==
                                           INVALID_FILE_ATTRIBUTES; },
                              kDeadline))
            << "the folder was not deleted";
    }
    EXPECT_TRUE(PumpUntil([&] { return !HasTreeChild(parentItem, "ByProgram"); }, kDeadline))
        << "the folder deleted in the program stays in the tree";

    ASSERT_TRUE(::RemoveDirectoryA(Sub("Parent\\ByShell").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return !HasTreeChild(parentItem, "ByShell"); }, kDeadline))
        << "the folder deleted by another program stays in the tree";
    EXPECT_TRUE(HasTreeChild(parentItem, "Kept"));

    // Beside the folder shown, in the branch above it.
    ASSERT_TRUE(::RemoveDirectoryA(Sub("Sibling").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return !HasTreeChild(rootItem, "Sibling"); }, kDeadline))
        << "the folder deleted beside the one shown stays in the tree";

    {
        HeldWatches held;
        ASSERT_TRUE(::RemoveDirectoryA(Sub("Unheard").c_str()));
        const HTREEITEM unheard = ShownTreeChild(rootItem, "Unheard");
        ASSERT_TRUE(unheard != nullptr);
        CRect label;
        ASSERT_TRUE(Tree().GetItemRect(unheard, &label, TRUE));
        BoxAnswer told;
        told.Start();
        // Press and release in one batch: the tree takes the press in a loop
        // of its own that waits for the release.
        MoveTo(ScreenCentre(Tree(), label));
        INPUT click[] = {ButtonInput(TRUE), ButtonInput(FALSE)};
        ::SendInput(2, click, sizeof(INPUT));
        ASSERT_TRUE(told.Answered()) << "the click on a folder no longer there said nothing";
        EXPECT_NE(std::string::npos, Unwrapped(told.text).find("not there any more")) << told.text;
        EXPECT_NE(std::string::npos, Unwrapped(told.text).find(Sub("Unheard"))) << told.text;
        EXPECT_TRUE(PumpUntil([&] { return !HasTreeChild(rootItem, "Unheard"); }, kDeadline))
            << "the folder no longer there stays in the tree";
    }
    EXPECT_EQ(parentItem, Tree().GetSelectedItem());
    EXPECT_STRCASEEQ(Sub("Parent").c_str(), (LPCSTR)List().m_currentFolder);
}

// A folder expanded with a click on its button, in a branch apart from the
// folder shown: a sub-folder deleted by another program leaves the tree by
// itself, and F5 drops one whose deletion the tree has not heard of, the
// folder shown and the selection staying.
TEST_F(BrowserFolderChange, FoldersDeletedInAnotherExpandedBranchLeaveTheTreeByThemselvesAndOnF5)
{
    MakeFolder("Shown");
    MakeFolder("Other");
    MakeFolder("Other\\Kept");
    MakeFolder("Other\\Deleted");
    MakeFolder("Other\\Unheard");
    Open(Sub("Shown"));
    const HTREEITEM shownItem = Tree().GetSelectedItem();
    const HTREEITEM rootItem = Tree().GetParentItem(shownItem);
    const HTREEITEM other = ShownTreeChild(rootItem, "Other");
    ASSERT_TRUE(other != nullptr);
    // The item's expand button: left of its label, where the tree says.
    CRect row;
    ASSERT_TRUE(Tree().GetItemRect(other, &row, FALSE));
    CRect label;
    ASSERT_TRUE(Tree().GetItemRect(other, &label, TRUE));
    CPoint button(-1, -1);
    for (int x = row.left; x < label.left && button.x < 0; ++x) {
        UINT flags = 0;
        if (Tree().HitTest(CPoint(x, (row.top + row.bottom) / 2), &flags) == other && (flags & TVHT_ONITEMBUTTON))
            button = CPoint(x, (row.top + row.bottom) / 2);
    }
    ASSERT_GE(button.x, 0) << "the folder has no expand button";
    Tree().ClientToScreen(&button);
    MoveTo(button);
    INPUT click[] = {ButtonInput(TRUE), ButtonInput(FALSE)};
    ::SendInput(2, click, sizeof(INPUT));
    ASSERT_TRUE(PumpUntil([&] { return HasTreeChild(other, "Deleted") && HasTreeChild(other, "Unheard"); },
                          kDeadline))
        << "the folder did not expand";
    UnexpectedBoxGuard noBox;

    ASSERT_TRUE(::RemoveDirectoryA(Sub("Other\\Deleted").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return !HasTreeChild(other, "Deleted"); }, kDeadline))
        << "the folder deleted in another expanded branch stays in the tree";

    {
        HeldWatches held;
        ASSERT_TRUE(::RemoveDirectoryA(Sub("Other\\Unheard").c_str()));
        Key(VK_F5);
        EXPECT_TRUE(PumpUntil([&] { return !HasTreeChild(other, "Unheard"); }, kDeadline))
            << "F5 left the deleted folder in the tree";
    }
    EXPECT_TRUE(HasTreeChild(other, "Kept"));
    EXPECT_EQ(shownItem, Tree().GetSelectedItem());
    EXPECT_STRCASEEQ(Sub("Shown").c_str(), (LPCSTR)List().m_currentFolder);
}

} // namespace
