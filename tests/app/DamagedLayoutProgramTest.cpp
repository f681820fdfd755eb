// The real program started, in a process of its own, on damaged layout
// settings written to its registry, as a user finds them after a monitor
// was unplugged, a profile came from a wider screen, or the data was
// broken: a window placement far off every screen, with no size, larger
// than the screen or stored minimised. The browser and the editor come up
// where the user can grab their caption and close them with a click or
// Alt+F4, and a clean exit stores a sane placement again.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const char kBrowserBase[] = "Software\\Orvane\\Browser";
const char kEditorBase[] = "Software\\Orvane\\Editor";

// ---- The registry as the toolkit stores a rectangle: four 32-bit
// little-endian integers ----

bool WriteRect(const std::string& key, const char* name, const RECT& r)
{
    const int32_t values[4] = {(int32_t)r.left, (int32_t)r.top, (int32_t)r.right, (int32_t)r.bottom};
    return ::RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_BINARY, values, sizeof(values)) ==
           ERROR_SUCCESS;
}

bool ReadRect(const std::string& key, const char* name, RECT* r)
{
    int32_t values[4] = {};
    DWORD size = sizeof(values);
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_BINARY, nullptr, values, &size) !=
            ERROR_SUCCESS ||
        size != sizeof(values))
        return false;
    *r = RECT{values[0], values[1], values[2], values[3]};
    return true;
}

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
        ::Sleep(200);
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

class DamagedLayoutProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-damaged");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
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
        ::Sleep(300);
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
        ::Sleep(300);
        ExpectReachable(frame, c.what);
        POINT close = {};
        EXPECT_EQ(FindHitPoint(frame, WorkArea(), HTCLOSE, &close), c.closeButtonShown) << c.what;
        const RECT shown = ScreenRect(frame);
        ASSERT_TRUE(CloseAsAUser(program, frame)) << c.what << ": the editor could not be closed";
        ExpectStoredAsShown(kEditorBase, shown, c.what);
    }
}

} // namespace
