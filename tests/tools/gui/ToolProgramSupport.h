// Driving the real program's tools from a test process: the program in a
// process of its own, found and steered through its windows with the
// hardware input of tests/app/ProgramInputSupport.h, and the files it
// writes read back with ImageMagick (under /tmp, which both sides reach).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace tooltest {

using namespace apptest;


inline const char kProgramKey[] = "Software\\Orvane";
inline const DWORD kTimeoutMs = 30000;
inline const int kStandardToolBarId = 0xE800;
inline const int kThumbnailListId = 108;

// ---- Unix tools on the files ----

inline bool RunQuiet(const std::string& command)
{
    std::string ignored;
    return RunTool(command, &ignored) == 0;
}

inline std::string WindowsPathOf(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// "identical" when ImageMagick finds no differing pixel, else what it said.
inline std::string ComparePixels(const std::string& a, const std::string& b)
{
    std::string out;
    const int status = RunTool("/usr/bin/compare -metric AE '" + a + "' '" + b + "' null:", &out);
    return status == 0 && out == "0" ? "identical" : "compare said: " + out;
}

// The window as shown, as a PNG under /tmp/shots19/wire.
inline void SaveShot(HWND window, const std::string& name)
{
    RunQuiet("mkdir -p /tmp/shots19/wire");
    const std::string bmp = "/tmp/shots19/wire/" + name + ".bmp";
    if (uitest::SaveScreenArea(window, bmp))
        RunQuiet("/usr/bin/convert '" + bmp + "' '/tmp/shots19/wire/" + name + ".png' && rm -f '" + bmp + "'");
}

// The names in a Unix folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& unixFolder)
{
    std::string out;
    RunTool("ls -1 '" + unixFolder + "'", &out);
    std::vector<std::string> names;
    size_t start = 0;
    while (start < out.size()) {
        const size_t end = out.find('\n', start);
        const std::string name = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!name.empty())
            names.push_back(name);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "<format> <width>x<height>" as identify reads it.
inline std::string Identify(const std::string& unixPath)
{
    std::string out;
    if (RunTool("/usr/bin/identify -format '%m %wx%h' '" + unixPath + "[0]'", &out) != 0)
        return "failed: " + out;
    return out;
}

// One value of convert's -format for the file, or for an area of it
// ("WxH+X+Y").
inline std::string Measure(const std::string& unixPath, const std::string& format, const std::string& area = "")
{
    std::string out;
    const std::string crop = area.empty() ? "" : " -crop " + area + " +repage";
    RunTool("/usr/bin/convert '" + unixPath + "[0]'" + crop + " -format '" + format + "' info:", &out);
    return out;
}

// The pixel's colour as "r,g,b" (0..255).
inline std::string PixelAt(const std::string& unixPath, int x, int y)
{
    const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    return Measure(unixPath, "%[fx:int(255*" + p + ".r+0.5)],%[fx:int(255*" + p + ".g+0.5)],%[fx:int(255*" + p +
                                 ".b+0.5)]");
}

// ---- The program's windows ----

class Program : public ProgramProcess
{
public:
    using ProgramProcess::ProgramProcess;

    // A visible top-level window of the process other than the frame whose
    // caption holds the text, or null.
    HWND Titled(const std::string& caption, HWND frame) const
    {
        for (HWND window : Windows())
            if (window != frame && Title(window).find(caption) != std::string::npos)
                return window;
        return nullptr;
    }
    HWND WaitForTitled(const std::string& caption, HWND frame, DWORD timeoutMs = kTimeoutMs) const
    {
        HWND window = nullptr;
        WaitUntil([&] { return HasEnded() || (window = Titled(caption, frame)) != nullptr; }, timeoutMs);
        return window;
    }
    // The visible dialogs and captioned windows besides the frame (not
    // tooltips or menus): what a command that should do nothing must not
    // open, and what a finished tool must not leave behind.
    std::vector<std::string> OtherWindows(HWND frame) const
    {
        std::vector<std::string> titles;
        for (HWND window : Windows()) {
            char cls[64] = "";
            ::GetClassNameA(window, cls, sizeof cls);
            const LONG style = ::GetWindowLongA(window, GWL_STYLE);
            if (window != frame && (std::string(cls) == "#32770" || (style & WS_CAPTION) == WS_CAPTION))
                titles.push_back("\"" + Title(window) + "\" (" + cls + ")");
        }
        return titles;
    }
};

inline RECT ThumbnailRect(const Program& program, HWND frame, int row)
{
    HWND list = FindDescendant(frame, kThumbnailListId);
    RECT r = {};
    if (list == nullptr || !WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > row; }))
        return r;
    RemoteBlock block(program.Id());
    r.left = LVIR_ICON;
    block.Send(list, LVM_GETITEMRECT, row, r, &r);
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The text of a cell of the browser's list (column 0 the name, 4 the
// frame count), read in the program's memory.
inline std::string ItemText(const Program& program, HWND frame, int row, int column)
{
    HWND list = FindDescendant(frame, kThumbnailListId);
    if (list == nullptr)
        return std::string();
    struct Remote
    {
        LVITEMA item;
        char text[260];
    };
    RemoteBlock block(program.Id());
    Remote in = {};
    in.item.iSubItem = column;
    in.item.cchTextMax = sizeof in.text;
    in.item.pszText = reinterpret_cast<Remote*>(block.Address())->text;
    Remote out = {};
    block.Send(list, LVM_GETITEMTEXTA, row, in, &out);
    out.text[sizeof out.text - 1] = '\0';
    return out.text;
}

// The row of the browser's list that shows the file name, -1 when none
// (the list's order is its sort order, not the folder's).
inline int RowOfName(const Program& program, HWND frame, const std::string& name)
{
    HWND list = FindDescendant(frame, kThumbnailListId);
    if (list == nullptr)
        return -1;
    int found = -1;
    WaitUntil([&] {
        const int count = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        for (int row = 0; row < count && found < 0; ++row)
            if (ItemText(program, frame, row, 0) == name)
                found = row;
        return found >= 0;
    });
    return found;
}

// ---- The fixture: a folder under /tmp that ImageMagick also reaches ----

class ToolProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        char name[96];
        snprintf(name, sizeof name, "/tmp/orvane-tools-%lu-%lu", (unsigned long)::GetCurrentProcessId(),
                 (unsigned long)::GetTickCount());
        unixFolder = name;
        expected = unixFolder + "-expected";
        ASSERT_TRUE(RunQuiet("mkdir -p '" + unixFolder + "' '" + expected + "'"));
        folder = WindowsPathOf(unixFolder);
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RunQuiet("rm -rf '" + unixFolder + "' '" + expected + "'");
    }

    // A 40 x 30 picture of four coloured quadrants: every flip and turn
    // gives a different one.
    bool MakeQuadrants(const std::string& unixPath)
    {
        return RunQuiet("/usr/bin/convert \\( -size 20x15 xc:red xc:lime +append \\) \\( -size 20x15 xc:blue "
                        "xc:yellow +append \\) -append PNG24:'" + unixPath + "'");
    }

    HWND OpenBrowser(Program& program)
    {
        return OpenFrame(program, "Orvane - " + folder);
    }

    HWND OpenEditor(Program& program, const std::string& picture)
    {
        return OpenFrame(program, picture);
    }

    // The program's window whose caption holds the text, once shown, brought
    // to the front.
    static HWND OpenFrame(Program& program, const std::string& caption)
    {
        // A start is the longest step: on a starved machine it has taken
        // more than the half minute other steps are given.
        HWND frame = WaitForCaption(program, caption, 2 * kTimeoutMs);
        if (frame != nullptr)
            BringToFront(frame);
        return frame;
    }

    // The window made the foreground one, once the system shows it so: keys
    // sent before go to the window that had the keyboard. False when it
    // never became the foreground window.
    static bool BringToFront(HWND window)
    {
        ::SetForegroundWindow(window);
        return WaitUntil([&] { return ::GetForegroundWindow() == window; }, kTimeoutMs);
    }

    // Waits until the frame's thumbnail list holds the selection meant: the
    // right click that opens the menu goes only once the program has taken
    // the input that selects, or the list may take it while still busy with
    // that input.
    template <class Selected>
    static bool WaitForSelection(HWND frame, Selected selected)
    {
        const HWND list = FindDescendant(frame, kThumbnailListId);
        return list != nullptr && WaitUntil([&] { return selected(list); }, kTimeoutMs);
    }

    // Selects only that thumbnail (a plain click) and opens its context menu.
    void ThumbnailMenu(const Program& program, HWND frame, int row)
    {
        BringToFront(frame);
        const RECT thumbnail = ThumbnailRect(program, frame, row);
        Click(CentreOf(thumbnail));
        EXPECT_TRUE(WaitForSelection(frame, [&](HWND list) {
            return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1 &&
                   ::SendMessageA(list, LVM_GETITEMSTATE, (WPARAM)row, LVIS_SELECTED) == LVIS_SELECTED;
        })) << "the click did not select the thumbnail";
        Click(CentreOf(thumbnail), true);
        EXPECT_NE(WaitForPopupMenu(program), nullptr) << "the thumbnail menu did not open";
    }

    void ThumbnailMenu(const Program& program, HWND frame, const std::string& name)
    {
        const int row = RowOfName(program, frame, name);
        EXPECT_GE(row, 0) << name << " is not in the list";
        ThumbnailMenu(program, frame, row < 0 ? 0 : row);
    }

    // Selects every thumbnail of the folder and opens the thumbnail menu on
    // them: the first thumbnail, then Shift+End (a second click would make a
    // double click; `Chord` holds Shift in X, where no pointer event lets it
    // go).
    static void MenuOnEveryThumbnail(const Program& program, HWND frame)
    {
        BringToFront(frame);
        Click(CentreOf(ThumbnailRect(program, frame, 0)));
        Chord(VK_SHIFT, VK_END);
        EXPECT_TRUE(WaitForSelection(frame, [](HWND list) {
            return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        })) << "the click and Shift+End did not select every thumbnail";
        Click(CentreOf(ThumbnailRect(program, frame, 0)), true);
        EXPECT_NE(WaitForPopupMenu(program), nullptr) << "the thumbnail menu did not open";
    }

    // A click on the list's empty lower right corner clears the selection;
    // what comes next waits until the list shows none selected.
    void ClearSelection(HWND frame)
    {
        BringToFront(frame);
        const RECT list = ScreenRect(FindDescendant(frame, kThumbnailListId));
        Click(POINT{list.right - 30, list.bottom - 30});
        EXPECT_TRUE(WaitForSelection(frame, [](HWND list) {
            return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0;
        })) << "the click on the list's empty corner left a selection";
    }

    static bool CloseWithAltF4(Program& program, HWND frame)
    {
        if (!BringToFront(frame))
            return false;
        Chord(VK_MENU, VK_F4);
        return program.WaitForEnd();
    }

    // Escape closes the tool's window; the frame is usable again.
    static void CloseWithEscape(HWND window, HWND frame, const char* what)
    {
        EXPECT_TRUE(BringToFront(window)) << what;
        Key(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }))
            << what << ": Escape left the window open";
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; })) << what;
    }

    std::string unixFolder;
    std::string expected;
    std::string folder;
};

} // namespace tooltest
