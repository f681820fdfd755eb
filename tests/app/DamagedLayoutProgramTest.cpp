// The real program started, in a process of its own, on damaged layout
// settings written to its registry, as a user finds them after a monitor
// was unplugged, a profile came from a wider screen, or the data was
// broken: a window placement far off every screen, with no size, larger
// than the screen or stored minimised; a Folder Browser pane wider than the
// frame, with no width or a negative one. The browser and the editor come
// up where the user can grab their caption and close them with a click or
// Alt+F4, the browser's list, address bar and basket stay on the screen,
// and a clean exit stores a sane layout again.
#include <gtest/gtest.h>

#include <windows.h>
#include <climits>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/app/StoredLayoutSupport.h"

using namespace apptest;

namespace {

const char kBrowserBase[] = "Software\\Orvane\\Browser";
const char kEditorBase[] = "Software\\Orvane\\Editor";
// The two panes docked at the left edge, one above the other: the Folder
// Browser and the Preview below it, sharing one width.
const char kFolderBrowserState[] = "Software\\Orvane\\Browser\\ORControlBar-32803";
const char kPreviewState[] = "Software\\Orvane\\Browser\\ORControlBar-120";

// Control ids of the browser's windows.
const int kFolderBrowserPaneId = 32803;
const int kBasketPaneId = 32804;
const int kBrowserWndId = 0xE900;
const int kAddressBarId = 125;
const int kThumbnailListId = 108;

bool WriteDword(const std::string& key, const char* name, DWORD value)
{
    return ::RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof(value)) == ERROR_SUCCESS;
}

// A window placement as a frame stores it at its close.
void StorePlacement(const char* base, const RECT& rect, DWORD showCmd)
{
    const std::string key = std::string(base) + "\\WindowPlacement";
    ASSERT_TRUE(WriteRect(key, "MainWindowRect", rect));
    ASSERT_TRUE(WriteDword(key, "Flags", 0));
    ASSERT_TRUE(WriteDword(key, "ShowCmd", showCmd));
}

RECT WorkArea()
{
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool Inside(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// ---- Reaching a frame as a user does ----

// A point on the work area that the frame's hit test names as that part of
// its non-client area (HTCAPTION, HTCLOSE), searched along its top rows;
// false when the work area shows none.
bool FindHitPoint(HWND frame, const RECT& work, LRESULT part, POINT* at)
{
    const RECT r = ScreenRect(frame);
    const int lastRow = (std::min)(r.bottom, r.top + 48);
    for (int y = (std::max)(r.top, work.top); y < (std::min)(lastRow, work.bottom); y += 3) {
        for (int x = (std::max)(r.left, work.left); x < (std::min)(r.right, work.right); x += 3) {
            if (::SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM((WORD)x, (WORD)y)) == part) {
                *at = POINT{x, y};
                return true;
            }
        }
    }
    return false;
}

// The frame is a normal window on the screen whose caption lies, at least
// in part, on the work area.
void ExpectReachable(HWND frame, const std::string& what)
{
    const RECT work = WorkArea();
    const RECT r = ScreenRect(frame);
    EXPECT_TRUE(::IsWindowVisible(frame)) << what;
    EXPECT_FALSE(::IsIconic(frame)) << what << ": started minimised";
    EXPECT_GT(r.right - r.left, 100) << what << ": no width";
    EXPECT_GT(r.bottom - r.top, 100) << what << ": no height";
    RECT shown = {};
    EXPECT_TRUE(::IntersectRect(&shown, &r, &work)) << what << ": off the screen";
    POINT caption = {};
    EXPECT_TRUE(FindHitPoint(frame, work, HTCAPTION, &caption)) << what << ": no caption to grab on the screen";
}

// Ends the program as a user would: a click on the frame's close button
// when the screen shows it, otherwise Alt+F4 after a click on the caption.
bool CloseAsAUser(ProgramProcess& program, HWND frame)
{
    const RECT work = WorkArea();
    POINT at = {};
    if (FindHitPoint(frame, work, HTCLOSE, &at)) {
        Click(at);
    } else {
        if (FindHitPoint(frame, work, HTCAPTION, &at))
            Click(at);
        ::SetForegroundWindow(frame);
        WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs);
        Chord(VK_MENU, VK_F4);
    }
    return program.WaitForEnd(15000);
}

// What a clean exit stored is the place the frame had on the screen.
void ExpectStoredAsShown(const char* base, const RECT& shown, const std::string& what)
{
    RECT stored = {};
    ASSERT_TRUE(ReadRect(std::string(base) + "\\WindowPlacement", "MainWindowRect", &stored)) << what;
    EXPECT_TRUE(::EqualRect(&stored, &shown))
        << what << ": stored (" << stored.left << "," << stored.top << "," << stored.right << "," << stored.bottom
        << ") for a frame shown at (" << shown.left << "," << shown.top << "," << shown.right << "," << shown.bottom
        << ")";
}

struct PlacementCase
{
    const char* what;
    RECT rect;
    DWORD showCmd;
    bool closeButtonShown; // the frame comes up with its close button on the screen
};

// The damaged placements, some of them relative to the screen's work area.
std::vector<PlacementCase> DamagedPlacements()
{
    const RECT w = WorkArea();
    return {
        {"far off every screen", {32767, -32768, 32767 + 960, -32768 + 700}, SW_SHOWNORMAL, true},
        {"far off, with no size", {32767, -32768, 32767, -32768}, SW_SHOWNORMAL, true},
        {"with a negative size", {32767, -32768, 0, 0}, SW_SHOWNORMAL, true},
        {"one corner pixel on the screen", {w.right - 1, w.bottom - 1, w.right + 799, w.bottom + 599}, SW_SHOWNORMAL,
         false},
        {"larger than the screen", {w.left - 100, w.top - 100, w.right + 3000, w.bottom + 2000}, SW_SHOWNORMAL, true},
        {"on a monitor no longer there", {w.right + 200, w.top + 100, w.right + 1000, w.top + 700}, SW_SHOWNORMAL,
         true},
        {"stored minimised", {w.left + 60, w.top + 40, w.left + 860, w.top + 640}, SW_SHOWMINIMIZED, true},
    };
}

class DamagedLayoutProgramTest : public StoredLayoutFixture
{
protected:
    DamagedLayoutProgramTest() : StoredLayoutFixture("orvane-damaged") {}
};

TEST_F(DamagedLayoutProgramTest, BrowserComesUpReachableFromADamagedPlacementAndCloses)
{
    for (const PlacementCase& c : DamagedPlacements()) {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        StorePlacement(kBrowserBase, c.rect, c.showCmd);
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << c.what << ": no browser";
        ASSERT_TRUE(WaitForStillScreen(frame)) << c.what << ": the browser did not settle";
        ExpectReachable(frame, c.what);
        POINT close = {};
        EXPECT_EQ(FindHitPoint(frame, WorkArea(), HTCLOSE, &close), c.closeButtonShown) << c.what;
        const RECT shown = ScreenRect(frame);
        ASSERT_TRUE(CloseAsAUser(program, frame)) << c.what << ": the browser could not be closed";
        ExpectStoredAsShown(kBrowserBase, shown, c.what);
    }
}

TEST_F(DamagedLayoutProgramTest, EditorComesUpReachableFromADamagedPlacementAndCloses)
{
    const std::string file = folder + "\\a.bmp";
    for (const PlacementCase& c : DamagedPlacements()) {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        StorePlacement(kEditorBase, c.rect, c.showCmd);
        ProgramProcess program("\"" + file + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = nullptr;
        const std::string caption = "Orvane Editor - " + file;
        WaitUntil([&] {
            for (HWND window : program.Windows())
                if (Title(window) == caption)
                    frame = window;
            return frame != nullptr || program.HasEnded();
        });
        ASSERT_NE(frame, nullptr) << c.what << ": no editor";
        ASSERT_TRUE(WaitForStillScreen(frame)) << c.what << ": the editor did not settle";
        ExpectReachable(frame, c.what);
        POINT close = {};
        EXPECT_EQ(FindHitPoint(frame, WorkArea(), HTCLOSE, &close), c.closeButtonShown) << c.what;
        const RECT shown = ScreenRect(frame);
        ASSERT_TRUE(CloseAsAUser(program, frame)) << c.what << ": the editor could not be closed";
        ExpectStoredAsShown(kEditorBase, shown, c.what);
    }
}

// What the browser shows, in screen coordinates.
struct BrowserLayout
{
    RECT client, folderBrowser, view, addressBar, list, basket;
    POINT viewMin;
};

BrowserLayout ReadLayout(HWND frame)
{
    BrowserLayout layout = {};
    ::GetClientRect(frame, &layout.client);
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&layout.client), 2);
    HWND view = FindChild(frame, kBrowserWndId);
    layout.folderBrowser = ScreenRect(FindChild(frame, kFolderBrowserPaneId));
    layout.view = ScreenRect(view);
    layout.addressBar = ScreenRect(FindChild(frame, kAddressBarId));
    layout.list = ScreenRect(FindChild(view, kThumbnailListId));
    layout.basket = ScreenRect(FindChild(frame, kBasketPaneId));
    // The least the view asks to keep, as it answers the system (which
    // copies this message's structure between processes).
    MINMAXINFO info = {};
    ::SendMessageA(view, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    layout.viewMin = info.ptMinTrackSize;
    return layout;
}

TEST_F(DamagedLayoutProgramTest, FolderBrowserStoredTooWideOrWithNoWidthLeavesTheListAddressBarAndBasket)
{
    // A first start and a clean exit store the whole layout.
    BrowserLayout clean;
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(WaitForStillScreen(frame)) << "the browser did not settle";
        clean = ReadLayout(frame);
        ASSERT_TRUE(CloseWithAltF4(program, frame));
    }
    RECT folderBrowser = {}, preview = {};
    ASSERT_TRUE(ReadRect(kFolderBrowserState, "RectRecentDocked", &folderBrowser));
    ASSERT_TRUE(ReadRect(kPreviewState, "RectRecentDocked", &preview));
    ASSERT_GT(clean.viewMin.x, 0) << "the view asks for no minimum";
    // The width the application gives the pair when nothing is stored.
    const int defaultWidth = folderBrowser.right - folderBrowser.left;

    // Both panes get the damaged width, as a layout from a wider screen has
    // them; their tops and bottoms stay.
    struct Case
    {
        const char* what;
        int left, right;
        bool damaged; // no width a window can have: the panes keep the application's
    } cases[] = {
        {"absurdly wide", 0, INT_MAX, true},
        {"no width", 0, 0, true},
        {"a negative width", 500, 0, true},
        {"out of every range", INT_MIN, INT_MAX, true},
        {"2000 pixels wide", 0, 2000, false},
    };
    for (const Case& c : cases) {
        for (const auto& pane : {std::make_pair(kFolderBrowserState, folderBrowser),
                                 std::make_pair(kPreviewState, preview)}) {
            RECT damaged = pane.second;
            damaged.left = c.left;
            damaged.right = c.right;
            ASSERT_TRUE(WriteRect(pane.first, "RectRecentDocked", damaged));
        }

        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << c.what;
        ASSERT_TRUE(WaitForStillScreen(frame)) << c.what << ": the browser did not settle";
        const BrowserLayout now = ReadLayout(frame);

        // The pane is there, and the view keeps the room it asks for.
        const int paneWidth = now.folderBrowser.right - now.folderBrowser.left;
        EXPECT_GT(paneWidth, 100) << c.what << ": the Folder Browser has no width";
        EXPECT_TRUE(Inside(now.client, now.folderBrowser)) << c.what;
        EXPECT_GE(now.view.right - now.view.left, now.viewMin.x) << c.what << ": the view is narrower than it asks";
        EXPECT_GE(now.view.bottom - now.view.top, now.viewMin.y) << c.what;
        // The list, the address bar and the basket are on the screen, as
        // high as after the clean start and about as wide as the view's
        // minimum at least.
        for (const auto& part : {std::make_pair("list", &BrowserLayout::list),
                                 std::make_pair("address bar", &BrowserLayout::addressBar),
                                 std::make_pair("basket", &BrowserLayout::basket)}) {
            const RECT& r = now.*part.second;
            const RECT& before = clean.*part.second;
            EXPECT_TRUE(Inside(now.client, r)) << c.what << ": the " << part.first << " is outside the frame";
            EXPECT_EQ(r.bottom - r.top, before.bottom - before.top) << c.what << ": the " << part.first << "'s height";
            EXPECT_GE(r.right - r.left, now.viewMin.x * 3 / 4) << c.what << ": the " << part.first << " is squeezed";
        }

        ASSERT_TRUE(CloseWithAltF4(program, frame)) << c.what;
        // What the clean exit stored is a pane that leaves the view its room.
        RECT saved = {};
        ASSERT_TRUE(ReadRect(kFolderBrowserState, "RectRecentDocked", &saved)) << c.what;
        const int savedWidth = saved.right - saved.left;
        EXPECT_GT(savedWidth, 100) << c.what;
        EXPECT_LE(savedWidth, (now.client.right - now.client.left) - now.viewMin.x) << c.what;
        if (c.damaged)
            EXPECT_EQ(savedWidth, defaultWidth) << c.what << ": panes with a damaged width keep the application's";
    }
}

} // namespace
