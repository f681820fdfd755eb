// The browser frame driven as a user drives it: toolbar clicks through the
// real message loop walk the folder history and update the title, the View
// menu's "&Toolbars" submenu lists and toggles the panes, look commands move
// the radio mark and the docking mode, and a second frame opened under the
// same registry base gets back the look, the pane layout and the last
// folder.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"
#include "AppTestSupport.h"
#include "BrowserFrameSupport.h"

#include <map>
#include <string>
#include <vector>

#include "app/BrowserToolBar.h"
#include "app/BrowserWnd.h"
#include "app/MainFrame.h"
#include "app/ThumbnailItem.h"
#include "app/ViewerApp.h"
#include "editor/EditFrameWnd.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"
#include "ui/looks/ApplyLook.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/Slider.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Records what the frame's update handlers say about one command.
class CStateProbe : public CCmdUI
{
public:
    int enabled = -1;
    int check = -1;
    int radio = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    void SetCheck(int state) override { check = state; }
    void SetRadio(BOOL on) override { radio = on ? 1 : 0; }
    void SetText(LPCSTR) override {}
};

CStateProbe Probe(CMainFrame* frame, UINT id)
{
    CStateProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, FALSE);
    return probe;
}

std::string Title(CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    return (LPCSTR)text;
}

std::string TempFolder()
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof temp, temp);
    std::string path = temp;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

CUIToolbarButton* FindButton(CUIToolBar& bar, UINT id)
{
    for (int i = 0; i < bar.GetButtonCount(); i++)
        if (bar.GetButton(i)->m_nID == id)
            return bar.GetButton(i);
    return nullptr;
}

CUIToolbarMenuButton* FindTitle(CUIToolBar& bar, LPCSTR text)
{
    for (int i = 0; i < bar.GetButtonCount(); i++)
        if (bar.GetButton(i)->m_strText == text)
            return dynamic_cast<CUIToolbarMenuButton*>(bar.GetButton(i));
    return nullptr;
}

// Opens a menu bar's title with a click; its popup, or null.
CUIPopupMenu* OpenMenu(CUIToolBar& bar, LPCSTR title)
{
    CUIToolbarMenuButton* item = FindTitle(bar, title);
    if (item == nullptr)
        return nullptr;
    Click(ScreenCentre(bar, item->m_rect));
    if (!PumpUntil([&] { return item->GetPopup() != nullptr; }, 30000))
        return nullptr;
    Pump(100);
    return item->GetPopup();
}

CUIToolbarButton* ItemOf(CUIPopupMenu* popup, UINT id)
{
    for (int i = 0; popup != nullptr && i < popup->GetItemCount(); i++)
        if (popup->GetItem(i)->m_nID == id)
            return popup->GetItem(i);
    return nullptr;
}

// Opens the entry's sub-menu with a click; its popup, or null.
CUIPopupMenu* OpenSubmenu(CUIPopupMenu* popup, LPCSTR text)
{
    CUIToolbarMenuButton* entry = popup != nullptr ? FindTitle(*popup->GetItemsBar(), text) : nullptr;
    if (entry == nullptr)
        return nullptr;
    Click(ScreenCentre(*popup->GetItemsBar(), entry->m_rect));
    if (!PumpUntil([&] { return entry->GetPopup() != nullptr; }, 30000))
        return nullptr;
    Pump(100);
    return entry->GetPopup();
}

// Clicks the entry of an open popup.
bool ClickEntry(CUIPopupMenu* popup, UINT id)
{
    CUIToolbarButton* entry = ItemOf(popup, id);
    if (entry == nullptr)
        return false;
    Click(ScreenCentre(*popup->GetItemsBar(), entry->m_rect));
    Pump(200);
    return true;
}

// The looks' entries of View > Application Look, in menu order.
const UINT kLooks[] = {32833, 32834, 32835, 32836, 32837};

// Picks a look as a user does: View, Application Look, the look. The look
// that carried the radio mark as the sub-menu opened, 0 when none did or
// the menu was not there.
UINT PickLook(CUIToolBar& menuBar, UINT look, const char* screenshot = nullptr)
{
    CUIPopupMenu* looks = OpenSubmenu(OpenMenu(menuBar, "&View"), "&Application Look");
    if (looks == nullptr)
        return 0;
    UINT marked = 0;
    for (UINT id : kLooks)
        if (CUIToolbarButton* entry = ItemOf(looks, id))
            if (entry->m_nStyle & UITB_CHECKED)
                marked = marked == 0 ? id : (UINT)-1;
    if (screenshot != nullptr)
        SaveScreenArea(::GetDesktopWindow(), screenshot);
    return ClickEntry(looks, look) ? marked : 0;
}

// Pixels that differ between two pictures of one window.
int DifferentPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    if (a.size() != b.size())
        return (int)(std::max)(a.size(), b.size()) + 1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i++)
        n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
}

// The window as the screen shows it, frame and children.
std::vector<DWORD> OnScreen(const CWnd& wnd)
{
    CRect r;
    wnd.GetWindowRect(r);
    return ReadPixels(nullptr, r.left, r.top, r.Width(), r.Height());
}

// Pumps until the frame's bars show what they go on showing with the
// pointer away from them.
bool BarsAtRest(CMainFrame& frame)
{
    CRect menu, tools;
    frame.GetMenuBar().GetWindowRect(menu);
    frame.GetToolBar().GetWindowRect(tools);
    return PumpUntilPointerNoticed(frame.GetSafeHwnd()) && PumpUntilStill(menu) && PumpUntilStill(tools);
}

// The pixels of a toolbar button that are not the bar's background (its
// gradient runs down the bar: each row's ends give that row's colour),
// placed from the top-left corner of what they cover.
struct Picture
{
    struct Point
    {
        int x, y;
        DWORD colour;
    };
    std::vector<Point> points;
};

Picture PictureOnBar(const CWnd& bar, const CRect& r)
{
    const std::vector<DWORD> pixels = ReadPixels(bar.GetSafeHwnd(), r.left, r.top, r.Width(), r.Height());
    const int w = r.Width(), h = r.Height();
    Picture picture;
    int left = w, top = h;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const DWORD p = pixels[(size_t)y * w + x] & 0xFFFFFF;
            if (p != (pixels[(size_t)y * w] & 0xFFFFFF) && p != (pixels[(size_t)y * w + w - 1] & 0xFFFFFF)) {
                picture.points.push_back({x, y, p});
                left = (std::min)(left, x);
                top = (std::min)(top, y);
            }
        }
    for (Picture::Point& point : picture.points) {
        point.x -= left;
        point.y -= top;
    }
    return picture;
}

// The best share of the picture's pixels found unchanged somewhere in a
// window's rectangle, 0 to 1.
double FoundShare(const Picture& picture, const CWnd& wnd, const CRect& r)
{
    if (picture.points.empty())
        return 0.0;
    const std::vector<DWORD> pixels = ReadPixels(wnd.GetSafeHwnd(), r.left, r.top, r.Width(), r.Height());
    const int w = r.Width(), h = r.Height();
    int best = 0;
    for (int dy = 0; dy < h; dy++)
        for (int dx = 0; dx < w; dx++) {
            int found = 0;
            for (const Picture::Point& point : picture.points) {
                const int x = point.x + dx, y = point.y + dy;
                found += x < w && y < h && (pixels[(size_t)y * w + x] & 0xFFFFFF) == point.colour;
            }
            best = (std::max)(best, found);
        }
    return (double)best / picture.points.size();
}

class MainFrameTest : public RegistryFixture
{
protected:
    MainFrameTest() : RegistryFixture("OrvaneMainFrameTest"), workspace(TRUE) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        apptest::SetUpAsTheProgram(workspace);
        root = TempFolder() + "\\" + m_title;
        ::CreateDirectoryA(root.c_str(), nullptr);
        for (const char* name : {"P", "Q", "R"})
            ::CreateDirectoryA((root + "\\" + name).c_str(), nullptr);
        // Titles show the folder's name; one case below turns the full path on.
        AppSettings().m_showFullPath = FALSE;
        BackHistory.RemoveAll();
        ForwardHistory.RemoveAll();
    }
    void TearDown() override
    {
        // An editor a failed assertion left open is closed first.
        if (CWinApp* app = AfxGetApp()) {
            if (CEditFrameWnd* editor = dynamic_cast<CEditFrameWnd*>(app->m_pMainWnd))
                if (Alive(editor))
                    editor->SendMessage(WM_CLOSE);
            Pump(50);
            app->m_pMainWnd = nullptr;
        }
        // A frame that a failed assertion left open would go on acting on
        // the next test's windows.
        for (HWND opened : m_opened)
            if (::IsWindow(opened)) {
                if (Alive(ActivePopupMenu))
                    ActivePopupMenu->SendMessage(WM_CLOSE);
                ::SendMessageA(opened, WM_CLOSE, 0, 0);
                Pump(50);
            }
        apptest::RemoveTree(root);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Opens a frame as the program's start-up does: the folder listed ahead
    // while the frame is made, selected, then the frame shown and painted.
    CMainFrame* Open(LPCSTR folder)
    {
        CMainFrame* frame = new CMainFrame;
        frame->ListStartFolderAhead(folder);
        if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
            return nullptr;
        m_opened.push_back(frame->GetSafeHwnd());
        frame->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        frame->SelectStartFolder(folder);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        MoveTo(CPoint(1200, 1000));
        Pump(200);
        return frame;
    }
    void Close(CMainFrame* frame)
    {
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        frame->SendMessage(WM_CLOSE);
        Pump(50);
    }
    std::string Sub(const char* name) const { return root + "\\" + name; }
    // The frame's title for a folder text ("Orvane" in the program; the
    // test process has its own application name).
    static std::string Titled(const std::string& folder) { return std::string(AfxGetAppName()) + " - " + folder; }

    CUIWorkspace workspace;
    std::string root;
    std::vector<HWND> m_opened;
};

TEST_F(MainFrameTest, ToolbarWalksTheHistoryAndTheTitleFollows)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Title(frame), Titled(m_title));
    // Three selections by the user (recorded), then Back, Forward and Up
    // clicked on the toolbar.
    for (const char* name : {"P", "Q", "R"})
        frame->SelectFolder(Sub(name).c_str(), TRUE);
    Pump(50);
    EXPECT_EQ(Title(frame), Titled("R"));
    EXPECT_EQ(Probe(frame, ID_GO_FORWARD).enabled, 0);

    CUIToolBar& bar = frame->GetToolBar();
    struct Step
    {
        UINT button;
        const char* title;
        int backCount, forwardCount;
    } steps[] = {
        {ID_GO_BACK, "Q", 2, 1}, // Q taken, R goes to Forward
        {ID_GO_BACK, "P", 1, 2},
        {ID_GO_FORWARD, "Q", 2, 1},
        {ID_GO_UP, nullptr, 3, 1}, // Up is a recorded selection
    };
    // Before the steps the Back list holds root, P, Q.
    ASSERT_EQ(BackHistory.GetCount(), 3);
    for (const Step& s : steps) {
        CUIToolbarButton* button = FindButton(bar, s.button);
        ASSERT_NE(button, nullptr) << s.button;
        ASSERT_EQ(Probe(frame, s.button).enabled, 1) << s.button;
        Click(ScreenCentre(bar, button->m_rect));
        Pump(150);
        EXPECT_EQ(Title(frame), Titled(s.title ? s.title : m_title)) << s.button;
        EXPECT_EQ(BackHistory.GetCount(), s.backCount) << s.button;
        EXPECT_EQ(ForwardHistory.GetCount(), s.forwardCount) << s.button;
    }
    // A folder chosen by hand keeps the Forward entry.
    frame->SelectFolder(Sub("R").c_str(), TRUE);
    Pump(20);
    EXPECT_EQ(ForwardHistory.GetCount(), 1);
    EXPECT_EQ(BackHistory.GetCount(), 4);
    // The selected folder is the same one: nothing is recorded.
    frame->SelectFolder(Sub("R").c_str(), TRUE);
    EXPECT_EQ(BackHistory.GetCount(), 4);
    EXPECT_EQ(Title(frame), Titled("R"));
    // With the settings' full path the title shows the whole path.
    AppSettings().m_showFullPath = TRUE;
    frame->SelectFolder(Sub("P").c_str(), TRUE);
    EXPECT_EQ(Title(frame), Titled(Sub("P")));
    // The tree's root (the desktop) has no parent: Up is disabled.
    EXPECT_EQ(Probe(frame, ID_GO_UP).enabled, 1);
    CUIShellTree& tree = frame->GetBrowsePane().GetTree();
    tree.SelectItem(tree.GetRootItem());
    Pump(50);
    EXPECT_EQ(Probe(frame, ID_GO_UP).enabled, 0);
    Close(frame);
}

// An editor of another process names a folder through "orvtemp.dat" in the
// temporary folder and the registered message "Update image file".
TEST_F(MainFrameTest, UpdateImageFileSelectsTheHandedFolder)
{
    CMainFrame* frame = Open(Sub("P").c_str());
    ASSERT_NE(frame, nullptr);
    const std::string file = TempFolder() + "\\orvtemp.dat";
    const UINT message = ::RegisterWindowMessageA("Update image file");
    struct Case
    {
        const char* content; // null: no file
        const char* titleAfter;
    } cases[] = {
        {"%s\r\nsecond line\r\n", "Q"},
        {nullptr, "Q"}, // nothing to read: the selection stays
        {"", "Q"},
    };
    for (const Case& c : cases) {
        ::DeleteFileA(file.c_str());
        if (c.content != nullptr) {
            char text[600];
            snprintf(text, sizeof text, c.content, Sub("Q").c_str());
            HANDLE h = ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            DWORD written = 0;
            ::WriteFile(h, text, (DWORD)strlen(text), &written, nullptr);
            ::CloseHandle(h);
        }
        EXPECT_EQ(frame->SendMessage(message), 0);
        Pump(30);
        EXPECT_EQ(Title(frame), Titled(c.titleAfter)) << (c.content ? c.content : "no file");
        EXPECT_EQ(::GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the file is consumed";
    }
    // The handed folder was a recorded selection.
    ASSERT_EQ(BackHistory.GetCount(), 1);
    EXPECT_STRCASEEQ((LPCSTR)BackHistory.GetTail(), Sub("P").c_str());
    Close(frame);
}

TEST_F(MainFrameTest, StatusBarHasTheEightPanesAndTakesTexts)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIStatusBar& status = frame->GetStatusBar();
    const UINT ids[] = {0, 128, 61207, 61208, 61209, 59137, 59138, 59139};
    ASSERT_EQ(status.GetPaneCount(), 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(status.GetPane(i)->id, ids[i]) << i;
    const int widths[] = {100, 100, 150, 180};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(status.GetPane(i + 1)->textWidth, widths[i]) << i + 1;
    for (UINT id : {128u, 61207u, 61208u, 61209u})
        EXPECT_EQ(Probe(frame, id).enabled, 1) << id;
    frame->SetStatusText(3, "640x480x24 jpg");
    EXPECT_STREQ(status.GetPaneText(3), "640x480x24 jpg");
    Close(frame);
}

// In a window of the program's usual widths every pane shows whole, the key
// panes (CAPS, NUM, SCRL) at the right end included: the stretch pane gives
// way instead of pushing them past the edge.
TEST_F(MainFrameTest, EveryStatusPaneShowsWholeInAWindowOfUsualWidth)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIStatusBar& status = frame->GetStatusBar();
    for (int width : {800, 900, 1024}) {
        frame->SetWindowPos(nullptr, 0, 0, width, 640, SWP_NOZORDER | SWP_NOMOVE);
        Pump(50);
        CRect client;
        status.GetClientRect(&client);
        for (int i = 1; i < status.GetPaneCount(); i++) {
            const StatusBarPane* pane = status.GetPane(i);
            const CRect rect(pane->rect);
            EXPECT_EQ(pane->textWidth + pane->iconWidth + 4, rect.Width())
                << "pane " << i << " (id " << pane->id << ") cut or missing in a window " << width << " wide";
            EXPECT_LE(rect.right, client.right) << "pane " << i << " in a window " << width << " wide";
        }
    }
    Close(frame);
}

// The slider between the list and the bottom pane dragged with the mouse,
// down and then up over the thumbnails: the pane's caption where it lands
// is the one the pane paints, not the list's old pixels, for the Image
// Basket alone and as a tabbed pane, in the base look and the Office 2003
// look.
TEST_F(MainFrameTest, AfterASliderDragTheBottomPanePaintsItsCaptionWhereItLands)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIDockingControlBar* pane = &frame->GetBasketPane();
    const char* dir = getenv("ORVANE_BINARY_DIR");
    struct Case
    {
        const char* what;
        BOOL tabbed;
        UINT look;
        const char* shot;
    } cases[] = {
        {"Image Basket, base look", FALSE, LookCommandBase, "bottom-pane-after-slider-drag-base.bmp"},
        {"Image Basket, Office 2003", FALSE, LookCommandOffice2003, "bottom-pane-after-slider-drag-office2003.bmp"},
        {"tabbed, Office 2003", TRUE, LookCommandOffice2003, "tabbed-pane-after-slider-drag-office2003.bmp"},
        {"tabbed, base look", TRUE, LookCommandBase, "tabbed-pane-after-slider-drag-base.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tabbed && pane == &frame->GetBasketPane()) {
            CUIDockingControlBar* tabbed = nullptr;
            ASSERT_NE(frame->GetPreviewPane().AttachAsTab(pane, UIDM_RECENT, TRUE, tabbed), nullptr);
            ASSERT_NE(tabbed, nullptr);
            pane = tabbed;
        }
        ApplyLook(frame, c.look);
        frame->RecalcLayout();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(200);
        CUISlider* slider = pane->GetHostSlider();
        ASSERT_NE(slider, nullptr);
        CRect before;
        for (int direction : {1, -1}) {
            pane->GetWindowRect(&before);
            CRect grip;
            slider->GetWindowRect(&grip);
            const CPoint start = grip.CenterPoint();
            // Apart from the last press, so that this one is no double click.
            Pump(::GetDoubleClickTime() + 50);
            MoveTo(start);
            Button(TRUE);
            for (int step = 1; step <= 3; step++)
                MoveTo(CPoint(start.x, start.y + direction * 25 * step));
            Button(FALSE);
            ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
            Pump(100);
        }
        frame->UpdateWindow();
        Pump(200);
        CRect after;
        pane->GetWindowRect(&after);
        ASSERT_LE(after.top, before.top - 50) << "the drag did not move the pane";
        CRect client;
        pane->GetClientRect(&client);
        pane->ClientToScreen(&client);
        ASSERT_GT(client.top, after.top) << "the pane shows no caption";
        frame->ScreenToClient(&after);
        frame->ScreenToClient(&client);
        const CRect caption(after.left, after.top, after.right, client.top);
        const ClientShot dragged(*frame);
        const std::string path = std::string(dir ? dir : "/tmp") + "/" + c.shot;
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), path)) << path;
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(200);
        const ClientShot repainted(*frame);
        int differing = 0;
        for (int y = caption.top; y < caption.bottom; y++)
            for (int x = caption.left; x < caption.right; x++)
                differing += dragged.At(x, y) != repainted.At(x, y);
        EXPECT_EQ(0, differing) << "pixels of the caption " << caption.top << ".." << caption.bottom
                                << " after the drag are not the ones the pane paints";
    }
    ApplyLook(frame, LookCommandDefault);
    Close(frame);
}

// The pointer goes onto the browser's Sort arrow and presses at once, the
// move and the click in one batch: the Sort menu opens, with no menu open
// before and with the View Style menu open, and the next click closes it.
TEST_F(MainFrameTest, APressArrivingWithItsMoveOnTheSortArrowOpensTheSortMenu)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIToolBar& bar = frame->GetBrowserWindow().GetToolBar();
    CUIToolbarMenuButton* viewStyle = dynamic_cast<CUIToolbarMenuButton*>(bar.GetButton(0));
    CUIToolbarMenuButton* sort = dynamic_cast<CUIToolbarMenuButton*>(bar.GetButton(1));
    ASSERT_TRUE(viewStyle != nullptr && sort != nullptr);
    for (bool viewStyleOpen : {false, true}) {
        SCOPED_TRACE(viewStyleOpen ? "View Style open" : "nothing open");
        if (viewStyleOpen) {
            Click(ScreenCentre(bar, viewStyle->m_rect));
            ASSERT_TRUE(PumpUntil([&] { return Alive(viewStyle->GetPopup()); }, 30000)) << "no View Style menu";
        }
        Pump(::GetDoubleClickTime() + 50);
        CPoint arrow(sort->m_rect.right - 4, sort->m_rect.CenterPoint().y);
        bar.ClientToScreen(&arrow);
        INPUT batch[] = {MouseMoveInput(arrow), ButtonInput(TRUE), ButtonInput(FALSE)};
        ::SendInput(3, batch, sizeof(INPUT));
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
        Pump(100);
        CUIPopupMenu* popup = sort->GetPopup();
        ASSERT_TRUE(Alive(popup)) << "the press opened nothing";
        EXPECT_EQ(ActivePopupMenu, popup);
        EXPECT_FALSE(Alive(viewStyle->GetPopup()));
        Pump(::GetDoubleClickTime() + 50);
        Click(arrow);
        EXPECT_TRUE(PumpUntil([&] { return !Alive(popup); }, 30000)) << "the next click left the menu open";
        Pump(::GetDoubleClickTime() + 50);
    }
    Close(frame);
}

TEST_F(MainFrameTest, ToolbarsSubmenuListsAndTogglesThePanes)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIToolbarMenuButton* view = FindTitle(frame->GetMenuBar(), "&View");
    ASSERT_NE(view, nullptr);
    Click(ScreenCentre(frame->GetMenuBar(), view->m_rect));
    ASSERT_TRUE(PumpUntil([&] { return view->GetPopup() != nullptr; }, 30000));
    CUIPopupMenu* viewPopup = view->GetPopup();
    CUIToolbarMenuButton* toolbars = dynamic_cast<CUIToolbarMenuButton*>(viewPopup->GetItem(0));
    ASSERT_NE(toolbars, nullptr);
    Click(ScreenCentre(*viewPopup->GetItemsBar(), toolbars->m_rect));
    ASSERT_TRUE(PumpUntil([&] { return toolbars->GetPopup() != nullptr; }, 30000));
    CUIPopupMenu* bars = toolbars->GetPopup();
    Pump(100);

    struct Entry
    {
        UINT id;
        const char* text;
    } entries[] = {{59392, "Standard Toolbar"}, {32803, "&Browse Folder"}, {120, "Image &Preview"},
                   {32804, "Image &Basket"}};
    ASSERT_EQ(bars->GetItemCount(), 6);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(bars->GetItem(i)->m_nID, entries[i].id) << i;
        EXPECT_EQ(std::string((LPCSTR)bars->GetItem(i)->m_strText), entries[i].text) << i;
        EXPECT_TRUE(bars->GetItem(i)->m_nStyle & UITB_CHECKED) << entries[i].text;
    }
    EXPECT_TRUE(bars->GetItem(4)->IsSeparator());
    EXPECT_EQ(bars->GetItem(5)->m_nID, (UINT)ID_UI_CUSTOMIZE);
    EXPECT_EQ(std::string((LPCSTR)bars->GetItem(5)->m_strText), "&Customize...");
    ASSERT_TRUE(frame->GetPreviewPane().IsBarVisible());
    Click(ScreenCentre(*bars->GetItemsBar(), bars->GetItem(2)->m_rect));
    Pump(200);
    EXPECT_FALSE(frame->GetPreviewPane().IsBarVisible());
    EXPECT_EQ(Probe(frame, 120).check, 0);
    EXPECT_EQ(Probe(frame, 32803).check, 1);

    // While toolbars are customised the submenu does not open.
    CUIPopupMenu probe;
    probe.InsertItem(CUIToolbarMenuButton(ID_VIEW_TOOLBARS_PLACEHOLDER, nullptr, -1, "Toolbars"));
    CUIToolBar::SetCustomizeMode(TRUE);
    EXPECT_FALSE(frame->OnShowPopupMenu(&probe));
    EXPECT_EQ(probe.GetItemCount(), 1);
    CUIToolBar::SetCustomizeMode(FALSE);
    EXPECT_TRUE(frame->OnShowPopupMenu(&probe));
    EXPECT_EQ(probe.GetItemCount(), 6);
    Close(frame);
}

TEST_F(MainFrameTest, LooksMoveTheRadioMarkAndTheDockingMode)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    // First start: Office 2003.
    EXPECT_EQ(frame->GetLookId(), 32835u);
    EXPECT_EQ(Probe(frame, 32835).radio, 1);
    struct Case
    {
        UINT look;
        DWORD dockingMode;
    } cases[] = {{32837, 0x81}, {32834, 2}, {32833, 2}, {32836, 2}, {32837, 0x81}, {32835, 2}};
    // Smart docking (0x80) is kept together with the immediate mode (1).
    for (const Case& c : cases) {
        frame->SendMessage(WM_COMMAND, c.look);
        Pump(20);
        EXPECT_EQ(CUIFrameDockManager::GetGlobalDockingMode(), c.dockingMode) << c.look;
        EXPECT_EQ(CUIVisualManager::GetLookClass(), GetLookClassForCommand(c.look)) << c.look;
        for (UINT id = 32833; id <= 32837; id++)
            EXPECT_EQ(Probe(frame, id).radio, id == c.look ? 1 : 0) << c.look << " " << id;
        EXPECT_EQ(workspace.ReadInt("ApplicationLook", 0), (int)c.look);
    }
    Close(frame);
}

// View > Application Look lists the five looks with the radio mark on the
// current one, and a pick redraws the window in the picked look at once.
// View > Toolbars ends with Customize, which opens the customise sheet.
TEST_F(MainFrameTest, TheViewMenuPicksTheLookAndCustomizeOpensTheSheet)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    std::vector<DWORD> before = OnScreen(*frame);
    UINT current = 32835;
    for (UINT look : {32833u, 32834u, 32837u, 32835u}) {
        const char* shot = look == 32833u ? "MainFrameTest_view_menu_looks.bmp" : nullptr;
        EXPECT_EQ(PickLook(frame->GetMenuBar(), look, shot), current) << "the radio mark as " << look << " is picked";
        MoveTo(CPoint(1200, 1000));
        Pump(200);
        EXPECT_EQ(frame->GetLookId(), look);
        EXPECT_EQ(CUIVisualManager::GetLookClass(), GetLookClassForCommand(look)) << look;
        const std::vector<DWORD> after = OnScreen(*frame);
        EXPECT_GT(DifferentPixels(before, after), 100) << "the window is drawn as before the pick of " << look;
        before = after;
        current = look;
    }

    CUIPopupMenu* bars = OpenSubmenu(OpenMenu(frame->GetMenuBar(), "&View"), "&Toolbars");
    ASSERT_NE(bars, nullptr);
    SaveScreenArea(::GetDesktopWindow(), "MainFrameTest_toolbars_customize.bmp");
    ASSERT_TRUE(ClickEntry(bars, ID_UI_CUSTOMIZE)) << "no Customize in View > Toolbars";
    ASSERT_TRUE(PumpUntil([&] { return ActiveCustomizeSheet != nullptr && ActiveCustomizeSheet->IsWindowVisible(); },
                          10000))
        << "Customize opened no sheet";
    CString title;
    ActiveCustomizeSheet->GetWindowText(title);
    EXPECT_STREQ(title, "Customize");
    CRect close;
    ::GetWindowRect(::GetDlgItem(ActiveCustomizeSheet->GetSafeHwnd(), IDCANCEL), close);
    Click(close.CenterPoint());
    EXPECT_TRUE(PumpUntil([&] { return ActiveCustomizeSheet == nullptr; }, 30000)) << "Close left the sheet open";
    Pump(100);
    EXPECT_FALSE(CUIToolBar::IsCustomizeMode());
    Close(frame);
}

// The standard toolbar ends with the options button. In a window too narrow
// for all buttons it lists the hidden ones, each with the picture the
// toolbar draws for it, then Customize and "Add or Remove Buttons".
TEST_F(MainFrameTest, TheOptionsButtonListsHiddenButtonsWithTheToolbarsPictures)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIToolBar& bar = frame->GetToolBar();
    CCustomizeButton* options = bar.GetOptionsButton();
    ASSERT_NE(options, nullptr) << "the standard toolbar has no options button";
    std::map<UINT, Picture> drawn;
    for (int i = 0; i < bar.GetButtonCount(); i++) {
        CUIToolbarButton* item = bar.GetButton(i);
        if (item == options || item->IsSeparator() || item->IsHidden() || (item->m_nStyle & UITB_DISABLED))
            continue;
        // A button the bar draws without a picture has none to compare.
        const Picture picture = PictureOnBar(bar, item->m_rect);
        if (!picture.points.empty())
            drawn[item->m_nID] = picture;
    }
    ASSERT_GE(drawn.size(), 4u);

    frame->SetWindowPos(nullptr, 0, 0, 130, 640, SWP_NOMOVE | SWP_NOZORDER);
    Pump(300);
    ASSERT_FALSE(options->GetHiddenButtons().empty()) << "every button fits a narrow window";
    Click(ScreenCentre(bar, options->m_rect));
    ASSERT_TRUE(PumpUntil([&] { return options->GetPopup() != nullptr; }, 30000)) << "the options button opens nothing";
    CUIPopupMenu* popup = options->GetPopup();
    Pump(200);
    SaveScreenArea(::GetDesktopWindow(), "MainFrameTest_options_popup.bmp");
    EXPECT_NE(ItemOf(popup, ID_UI_CUSTOMIZE), nullptr);
    EXPECT_NE(FindTitle(*popup->GetItemsBar(), "&Add or Remove Buttons"), nullptr);

    // The image gutter of each entry against every picture of the toolbar.
    const int gutter = 2 * GetVisualManager()->GetMenuImageMargin() + CUIToolBar::GetMenuImageSize().cx + 2;
    int compared = 0;
    for (int i = 0; i < popup->GetItemCount(); i++) {
        CUIToolbarButton* entry = popup->GetItem(i);
        auto own = drawn.find(entry->m_nID);
        // A command disabled here is drawn greyed, as menus draw it.
        if (entry->IsSeparator() || own == drawn.end() || (entry->m_nStyle & UITB_DISABLED))
            continue;
        CRect image = entry->m_rect;
        image.right = image.left + gutter;
        const double found = FoundShare(own->second, *popup->GetItemsBar(), image);
        EXPECT_GT(found, 0.9) << "entry " << entry->m_nID << " does not show the toolbar's picture";
        for (const auto& other : drawn)
            if (other.first != own->first)
                EXPECT_LT(FoundShare(other.second, *popup->GetItemsBar(), image), found)
                    << "entry " << entry->m_nID << " shows the picture of " << other.first;
        compared++;
    }
    EXPECT_GT(compared, 0) << "no hidden button of the toolbar is listed";
    popup->SendMessage(WM_CLOSE);
    Pump(50);
    Close(frame);
}

// The editor offers the looks in its View menu too. The look is the
// process's: when the editor closes, the browser takes its own look back,
// and its bars look as they did before the editor opened.
TEST_F(MainFrameTest, ClosingTheEditorGivesTheBrowserItsOwnLookBack)
{
    {
        CAppImage image;
        ASSERT_TRUE(image.AllocateDib(60, 40, 24, IMAGE_TYPE_BMP));
        ASSERT_TRUE(image.SaveToFile((root + "\\a.bmp").c_str(), IMAGE_TYPE_BMP));
    }
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CWinApp* app = AfxGetApp();
    app->m_pMainWnd = frame;
    ASSERT_EQ(PickLook(frame->GetMenuBar(), 32834), 32835u);
    MoveTo(CPoint(1200, 1000));
    ASSERT_TRUE(BarsAtRest(*frame));
    const std::vector<DWORD> menuBefore = OnScreen(frame->GetMenuBar());
    const std::vector<DWORD> toolsBefore = OnScreen(frame->GetToolBar());

    CBrowserListCtrl& list = frame->GetBrowserWindow().GetList();
    int row = -1;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int i = 0; i < list.GetItemCount() && row < 0; i++)
                if (const ThumbnailItem* item = list.ItemOfRow(i))
                    if (!item->isFolder)
                        row = i;
            return row >= 0 && list.IsLoaderFinished();
        },
        20000))
        << "the picture is not listed";
    CRect cell;
    list.GetItemRect(row, cell, LVIR_ICON);
    DoubleClick(ScreenCentre(list, cell));
    CEditFrameWnd* editor = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            editor = dynamic_cast<CEditFrameWnd*>(app->m_pMainWnd);
            return Alive(editor) && editor->IsWindowVisible();
        },
        20000))
        << "the double click opened no editor";
    ASSERT_TRUE(PumpUntilPostedHandled(editor->GetSafeHwnd()));
    ::SetForegroundWindow(editor->GetSafeHwnd());
    EXPECT_EQ(PickLook(editor->GetMenuBar(), 32835), 32834u) << "the editor's View menu marks the process's look";
    EXPECT_EQ(CUIVisualManager::GetLookClass(), RUNTIME_CLASS(CUIVisualManager2003));
    SaveScreenArea(editor->GetSafeHwnd(), "MainFrameTest_editor_look.bmp");

    Chord(VK_MENU, VK_F4);
    ASSERT_TRUE(PumpUntil([&] { return app->m_pMainWnd == frame && frame->IsWindowVisible(); }, 30000))
        << "Alt+F4 did not bring the browser back";
    MoveTo(CPoint(1200, 1000));
    ASSERT_TRUE(BarsAtRest(*frame));
    EXPECT_EQ(CUIVisualManager::GetLookClass(), GetLookClassForCommand(32834));
    EXPECT_EQ(DifferentPixels(menuBefore, OnScreen(frame->GetMenuBar())), 0) << "the menu bar";
    EXPECT_EQ(DifferentPixels(toolsBefore, OnScreen(frame->GetToolBar())), 0) << "the standard toolbar";
    SaveScreenArea(frame->GetSafeHwnd(), "MainFrameTest_browser_after_editor.bmp");
    app->m_pMainWnd = nullptr;
    Close(frame);
}

TEST_F(MainFrameTest, LookLayoutAndFolderSurviveARestart)
{
    CMainFrame* frame = Open(Sub("Q").c_str());
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, 32834);
    frame->SendMessage(WM_COMMAND, IDC_BASKET_PANE);
    Pump(50);
    ASSERT_FALSE(frame->GetBasketPane().IsBarVisible());
    const CRect browseBefore = [&] {
        CRect r;
        frame->GetBrowsePane().GetWindowRect(r);
        return r;
    }();
    Close(frame);

    frame = Open(nullptr); // the start folder: the last one
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetLookId(), 32834u);
    EXPECT_EQ(Probe(frame, 32834).radio, 1);
    EXPECT_FALSE(frame->GetBasketPane().IsBarVisible());
    EXPECT_TRUE(frame->GetPreviewPane().IsBarVisible());
    CRect browseAfter;
    frame->GetBrowsePane().GetWindowRect(browseAfter);
    EXPECT_EQ(browseAfter.Width(), browseBefore.Width());
    EXPECT_EQ(Title(frame), Titled("Q"));

    // Preview docks below Browse: same column, lower down.
    CRect preview;
    frame->GetPreviewPane().GetWindowRect(preview);
    EXPECT_EQ(preview.left, browseAfter.left);
    EXPECT_GE(preview.top, browseAfter.bottom);

    // The fixture folder with an image clicked, for the eye.
    std::string fixtures = apptest::FixturePath("");
    fixtures.pop_back();
    frame->SelectFolder(fixtures.c_str(), TRUE);
    CBrowserListCtrl& list = frame->GetBrowserWindow().GetList();
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() > 0 && list.IsLoaderFinished(); }, 30000))
        << "the fixtures were not listed";
    CRect item;
    list.GetItemRect(0, item, LVIR_BOUNDS);
    Click(ScreenCentre(list, item));
    const CImagePreviewCtrl& shown = frame->GetPreviewPane().GetPreview();
    EXPECT_TRUE(PumpUntil([&] { return !shown.GetPath().IsEmpty() && !shown.IsDecoding(); }, 30000))
        << "the clicked image is not previewed";
    EXPECT_EQ(Title(frame), Titled("fixtures"));
    SaveScreenArea(frame->GetSafeHwnd(), "MainFrameTest_frame.bmp");
    Close(frame);
}

// After a restart (saved layout, last folder) the list shows its scroll
// bar and its own background from the first paint: the frame's painting
// must not wipe it, and nothing else repaints it until the wheel turns.
TEST_F(MainFrameTest, TheListIsWhollyPaintedAfterARestart)
{
    const std::string many = Sub("P");
    for (int i = 0; i < 30; i++) {
        CAppImage image;
        ASSERT_TRUE(image.AllocateDib(40, 30, 24, IMAGE_TYPE_BMP));
        ASSERT_TRUE(image.SaveToFile((many + "\\img" + std::to_string(i) + ".bmp").c_str(), IMAGE_TYPE_BMP));
    }
    CMainFrame* frame = Open(many.c_str());
    ASSERT_NE(frame, nullptr);
    Close(frame);
    frame = Open(nullptr);
    ASSERT_NE(frame, nullptr);
    CBrowserListCtrl& list = frame->GetBrowserWindow().GetList();
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 30 && list.IsLoaderFinished(); }, 20000));
    Pump(300);
    ASSERT_TRUE(list.GetStyle() & WS_VSCROLL) << "30 thumbnails do not fit";

    CRect window, client;
    list.GetWindowRect(window);
    list.GetClientRect(client);
    list.ClientToScreen(client);
    HDC screen = ::GetDC(nullptr);
    // The scroll bar between the client's right edge and the border.
    int barFace = 0;
    for (int y = client.top; y < client.bottom; y++)
        for (int x = client.right; x < window.right - 1; x++)
            barFace += ::GetPixel(screen, x, y) != RGB(255, 255, 255);
    // The list's own background along the client's right edge.
    int background = 0;
    for (int y = client.top; y < client.bottom; y++)
        background += ::GetPixel(screen, client.right - 2, y) == RGB(250, 250, 250);
    ::ReleaseDC(nullptr, screen);
    EXPECT_GT(barFace, (window.right - 1 - client.right) * client.Height() / 2) << "the scroll bar is painted";
    EXPECT_GT(background, client.Height() / 2) << "the strip beside the cells is the list's";
    SaveScreenArea(frame->GetSafeHwnd(), "MainFrameTest_restart.bmp");
    Close(frame);
}

// A frame shown while its thread is busy (at start-up the Browse tree
// walking a big folder) gets no WM_PAINT until the work ends: meanwhile the
// user sees what each child erased as it was shown. Since the frame clips
// its children, a child that erases nothing stays black.
TEST_F(MainFrameTest, ChildrenShownWhileTheThreadIsBusyAreNotBlack)
{
    CMainFrame* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    frame->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    // No message is dispatched from here: nothing gets painted.
    CWnd* slider = nullptr;
    for (CWnd* child = frame->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
        if (child->IsKindOf(RUNTIME_CLASS(CUISlider)) && child->IsWindowVisible())
            slider = child;
    ASSERT_NE(slider, nullptr);
    struct Part
    {
        const char* what;
        CWnd* window;
    } parts[] = {
        {"menu bar", &frame->GetMenuBar()},
        {"toolbar", &frame->GetToolBar()},
        {"address bar", &frame->GetBrowserWindow().GetAddressBar()},
        {"preview", &frame->GetPreviewPane().GetPreview()},
        {"slider between the panes", slider},
    };
    for (const Part& p : parts) {
        ASSERT_TRUE(p.window->IsWindowVisible()) << p.what;
        const ClientShot shot(*p.window);
        const CRect all(0, 0, shot.width, shot.height);
        ASSERT_FALSE(all.IsRectEmpty()) << p.what;
        EXPECT_LT(shot.Count(all, RGB(0, 0, 0)), all.Width() * all.Height() / 2) << p.what << " is left black";
    }
    Pump(100);
    Close(frame);
}

// A folder moved away from the shown folder leaves the Browse tree: the
// selected item is collapsed and its children dropped before the move, so
// expanding it again lists what is on disk.
TEST_F(MainFrameTest, MovingASubFolderLeavesTheTreeConsistent)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CUIShellTree& tree = frame->GetBrowsePane().GetTree();
    auto children = [&] {
        std::vector<std::string> names;
        const HTREEITEM selected = tree.GetSelectedItem();
        tree.Expand(selected, TVE_EXPAND);
        for (HTREEITEM child = tree.GetNextItem(selected, TVGN_CHILD); child != nullptr;
             child = tree.GetNextItem(child, TVGN_NEXT))
            names.push_back((LPCSTR)tree.GetItemText(child));
        return names;
    };
    ASSERT_EQ((std::vector<std::string>{"P", "Q", "R"}), children());

    CBrowserWnd& browser = frame->GetBrowserWindow();
    CBrowserListCtrl& list = browser.GetList();
    ASSERT_TRUE(PumpUntil([&] { return list.FindItemByPath(Sub("P").c_str()) >= 0; }, 30000));
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(list.FindItemByPath(Sub("P").c_str()), LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(0, browser.CopyOrMoveTo(Sub("Q").c_str(), TRUE));
    ASSERT_EQ(::GetFileAttributesA(Sub("P").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ((std::vector<std::string>{"Q", "R"}), children());
    EXPECT_TRUE(PumpUntil([&] { return list.FindItemByPath(Sub("P").c_str()) < 0; }, 30000));
    Close(frame);
}

// A folder typed into the address bar is shown in the tree from its icon
// on; the tree is not left scrolled sideways to the end of the label.
TEST_F(MainFrameTest, TheTreeStaysAtItsLeftEdgeAfterTheAddressBar)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(frame, nullptr);
    CAddressBar& address = frame->GetBrowserWindow().GetAddressBar();
    HWND edit = address.GetCombo().GetEditCtrl();
    CRect r;
    ::GetWindowRect(edit, &r);
    UnexpectedBoxGuard noBox;
    Click(r.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit; }, 30000)) << "the click left the focus elsewhere";
    Chord(VK_CONTROL, 'A');
    Key(VK_DELETE);
    // A long name deep down: showing all of it would shift the tree.
    const std::string target = Sub("Q") + "\\A folder whose name is wider than the pane";
    ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
    TypeText(target.c_str());
    Key(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return Title(frame) == Titled("A folder whose name is wider than the pane"); }, 30000));

    CUIShellTree& tree = frame->GetBrowsePane().GetTree();
    CRect label, client;
    ASSERT_TRUE(tree.GetItemRect(tree.GetSelectedItem(), &label, TRUE));
    tree.GetClientRect(&client);
    const int icon = ::GetSystemMetrics(SM_CXSMICON);
    EXPECT_GE(label.left, icon) << "the folder's icon is in view";
    EXPECT_LT(label.left, client.right);
    if (label.left + tree.GetScrollPos(SB_HORZ) + icon <= client.right)
        EXPECT_EQ(0, tree.GetScrollPos(SB_HORZ)) << "scrolled sideways without need";
    Close(frame);
}

// The dialog's answer typed by a user on another thread once the dialog
// holds the keyboard focus: the path and Enter, or Escape when path is
// empty. Exit code 0 when the dialog closed on that; a dialog that stays
// open is cancelled (2), so that the test reports rather than waits in it.
DWORD WINAPI AnswerSaveDialog(LPVOID param)
{
    const std::string& path = *static_cast<const std::string*>(param);
    HWND dialog = nullptr;
    const bool focused = apptest::WaitUntil([&] {
        HWND found = ::GetForegroundWindow();
        char cls[32] = "";
        ::GetClassNameA(found, cls, sizeof(cls));
        DWORD pid = 0;
        const DWORD thread = ::GetWindowThreadProcessId(found, &pid);
        if (strcmp(cls, "#32770") != 0 || pid != ::GetCurrentProcessId())
            return false;
        dialog = found;
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        return ::GetGUIThreadInfo(thread, &gui) && gui.hwndFocus != nullptr && ::IsChild(dialog, gui.hwndFocus);
    });
    if (!focused)
        return 1;
    if (path.empty()) {
        Key(VK_ESCAPE);
    } else {
        TypeText(path.c_str());
        Key(VK_RETURN);
    }
    if (apptest::WaitUntil([&] { return !::IsWindow(dialog); }))
        return 0;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 2;
}

TEST_F(MainFrameTest, AnAcquiredImageIsSavedUnderTheChosenNameWithItsType)
{
    CMainFrame* frame = Open(root.c_str());
    ASSERT_NE(nullptr, frame);
    CAppImage scanned;
    ASSERT_NE(nullptr, scanned.AllocateDib(37, 21, 24, IMAGE_TYPE_BMP));
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            scanned.WritePixelColor(x, y, PxRGBQuad{30, 200, 10, 0});

    struct Case {
        const char* name;   // typed into the dialog; null cancels it
        int32_t type;       // what the written file must be
    };
    const Case cases[] = {
        {"scan.png", IMAGE_TYPE_PNG},
        {"scan.tif", IMAGE_TYPE_TIF},
        {"scan.bmp", IMAGE_TYPE_BMP},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "cancelled");
        const std::string path = c.name ? Sub("P") + "\\" + c.name : std::string();
        HANDLE dib = static_cast<HANDLE>(scanned.CopyToGlobalMemory());
        ASSERT_NE(nullptr, dib);
        HANDLE answerer = ::CreateThread(nullptr, 0, AnswerSaveDialog, (LPVOID)&path, 0, nullptr);
        TW_IMAGEINFO info = {};
        frame->OnImageReceived(dib, info);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(answerer, 70000));
        DWORD answered = 1;
        ::GetExitCodeThread(answerer, &answered);
        EXPECT_EQ(0u, answered) << "the save dialog did not take the answer (1: never had the focus, 2: stayed open)";
        ::CloseHandle(answerer);
        ::GlobalFree(dib);
        if (!c.name) {
            WIN32_FIND_DATAA found;
            HANDLE search = ::FindFirstFileA((Sub("P") + "\\scan.*").c_str(), &found);
            int count = 0;
            if (search != INVALID_HANDLE_VALUE) {
                do { ++count; } while (::FindNextFileA(search, &found));
                ::FindClose(search);
            }
            EXPECT_EQ(3, count) << "a cancelled dialog writes nothing";
            continue;
        }
        CAppImage written;
        ASSERT_TRUE(written.LoadFromFile(path.c_str(), c.type)) << "not a file of its extension's type";
        EXPECT_EQ(37, written.Width());
        EXPECT_EQ(21, written.Height());
        const PxRGBQuad pixel = written.ReadPixelColor(5, 5, false);
        EXPECT_EQ(30, pixel.rgbBlue);
        EXPECT_EQ(200, pixel.rgbGreen);
        EXPECT_EQ(10, pixel.rgbRed);
    }
    Close(frame);
}

TEST_F(MainFrameTest, AcquireIsOfferedOnlyWhenTheSourceManagerLoads)
{
    struct Case {
        const char* module;
        int enabled;
    };
    // Wine's own manager loads; a module that is not there does not.
    const Case cases[] = {{"no_such_twain_manager.dll", 0}, {"TWAIN_32.DLL", 1}};
    const std::string previous = CTwainClient::GetManagerModule();
    for (const Case& c : cases) {
        CTwainClient::SetManagerModule(c.module);
        CMainFrame* frame = Open(root.c_str());
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(c.enabled, Probe(frame, ID_ACQUIRE).enabled) << c.module;
        Close(frame);
    }
    CTwainClient::SetManagerModule(previous.c_str());
}

} // namespace
