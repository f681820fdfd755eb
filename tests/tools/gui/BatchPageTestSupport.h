// Helpers of the batch page tests: a toolkit wizard run modally on the
// test's thread while a script on a second thread drives it with the real
// mouse and keyboard, and reads of its controls and message boxes.
#pragma once

#include "../../ui/InputSupport.h"
#include "../../ui/UiTestSupport.h"

#include <commctrl.h>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string.h>
#include <string>

#include "framework/App.h"
#include "framework/PropertySheet.h"
#include "ui/looks/PropertySheet.h"

namespace batchpages {

using namespace uitest;

// Polls until `done` holds; false when the time ran out first.
template <class Done>
bool WaitFor(Done done, DWORD timeoutMs)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    while (!done()) {
        if ((int)(::GetTickCount() - end) > 0)
            return false;
        ::Sleep(10);
    }
    return true;
}

inline CPoint CentreOf(HWND window)
{
    RECT r;
    ::GetWindowRect(window, &r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Input from the script's thread returns once the sheet's thread has taken
// it (InputTaken), so that the script reads back what it did.
inline void ClickWindow(HWND window)
{
    MoveTo(CentreOf(window));
    InputTaken::Wait(window);
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    InputTaken::Wait(window);
}

// Opens the drop-down list with a click and picks the row by keys.
inline void ChooseRow(HWND combo, int row)
{
    ClickWindow(combo);
    Key(VK_HOME);
    for (int i = 0; i < row; i++)
        Key(VK_DOWN);
    Key(VK_RETURN);
    ::Sleep(150);
}

inline HWND CurrentPage(HWND sheet) { return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }
inline HWND PageItem(HWND sheet, int id) { return ::GetDlgItem(CurrentPage(sheet), id); }
inline void ClickPageControl(HWND sheet, int id) { ClickWindow(PageItem(sheet, id)); }
inline bool Enabled(HWND sheet, int id) { return ::IsWindowEnabled(PageItem(sheet, id)) != FALSE; }
inline bool Visible(HWND sheet, int id) { return ::IsWindowVisible(PageItem(sheet, id)) != FALSE; }
inline bool Checked(HWND sheet, int id)
{
    return ::SendMessageA(PageItem(sheet, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline int PageIndex(HWND sheet) { return (int)::SendMessageA(sheet, PSM_HWNDTOINDEX, (WPARAM)CurrentPage(sheet), 0); }

inline std::string Text(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}
inline std::string ItemText(HWND sheet, int id) { return Text(PageItem(sheet, id)); }

inline void SelectAllAndType(HWND edit, const char* text)
{
    ClickWindow(edit);
    Key(VK_HOME);
    Chord(VK_SHIFT, VK_END);
    if (*text == '\0')
        Key(VK_DELETE);
    else
        TypeText(text);
    InputTaken::Wait(edit);
}

// A message box (a dialog with a static text and no page inside) of the
// sheet's thread, other than the sheet; null when none came in time.
inline HWND WaitForMessageBox(HWND sheet, int tries = 30)
{
    struct Finder
    {
        static BOOL CALLBACK Find(HWND w, LPARAM param)
        {
            HWND* out = reinterpret_cast<HWND*>(param);
            char cls[32] = {};
            ::GetClassNameA(w, cls, sizeof(cls));
            if (::IsWindowVisible(w) && strcmp(cls, "#32770") == 0 &&
                ::FindWindowExA(w, nullptr, "SysTabControl32", nullptr) == nullptr &&
                ::FindWindowExA(w, nullptr, "#32770", nullptr) == nullptr &&
                ::FindWindowExA(w, nullptr, "Static", nullptr) != nullptr) {
                *out = w;
                return FALSE;
            }
            return TRUE;
        }
    };
    const DWORD thread = ::GetWindowThreadProcessId(sheet, nullptr);
    for (int i = 0; i < tries; i++) {
        HWND found = nullptr;
        ::EnumThreadWindows(thread, Finder::Find, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr && found != sheet)
            return found;
        ::Sleep(50);
    }
    return nullptr;
}

// The texts of a message box's static controls, joined.
inline std::string MessageText(HWND box)
{
    std::string all;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {};
        ::GetClassNameA(child, cls, sizeof cls);
        if (strcmp(cls, "Static") == 0)
            all += Text(child);
    }
    return all;
}

// Cancels each message box of this process that a script left open, and
// fails the test with its text: the box would keep the sheet's modal loop,
// and so the test, waiting.
inline void CancelLeftOverBoxes()
{
    std::string text;
    while (HWND box = FindMessageBox(&text)) {
        ADD_FAILURE() << "a message box was left open: \"" << text << "\"";
        ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        for (int i = 0; i < 600 && ::IsWindow(box); i++)
            ::Sleep(50);
    }
}

inline DWORD WINAPI PlayScript(LPVOID param)
{
    (*static_cast<std::function<void()>*>(param))();
    return 0;
}

// A screenshot's path in the strand's folder under /tmp/shots19, made if
// missing.
inline std::string ShotPath(const char* name, const char* strand = "batch3")
{
    ::CreateDirectoryA("Z:\\tmp\\shots19", nullptr);
    ::CreateDirectoryA(("Z:\\tmp\\shots19\\" + std::string(strand)).c_str(), nullptr);
    // The screenshot writer opens files through the C library: a Unix path.
    return "/tmp/shots19/" + std::string(strand) + "/" + name;
}

// The sheet's window once it shows; null when it did not within ten seconds.
inline HWND WaitForShownSheet(CPropertySheet& sheet)
{
    for (int i = 0; i < 200; i++) {
        HWND h = sheet.GetSafeHwnd();
        if (h != nullptr && ::IsWindowVisible(h))
            return h;
        ::Sleep(50);
    }
    return nullptr;
}

// The sheet's modal loop on this thread while `play` runs on a Win32 thread
// of its own (a thread the C++ library starts has no Wine thread block);
// returns once both ended.
inline void RunModalWithPlayer(CPropertySheet& sheet, std::function<void()>& play)
{
    HANDLE player = ::CreateThread(nullptr, 0, PlayScript, &play, 0, nullptr);
    sheet.DoModal();
    ::WaitForSingleObject(player, INFINITE);
    ::CloseHandle(player);
}

// Runs the pages as a wizard on this thread; the script gets the sheet's
// window on a Win32 thread of its own. The sheet is cancelled after the
// script unless the script ended it. Answers the page index when the
// script ended (-1 when the sheet had gone).
inline int RunWizard(std::initializer_list<CPropertyPage*> pages, const std::function<void(HWND)>& script)
{
    CUIPropertySheet sheet("Batch Page Test");
    for (CPropertyPage* page : pages)
        sheet.AddSheetPage(page);
    sheet.SetWizardMode();
    int lastPage = -1;
    std::function<void()> play = [&] {
        HWND window = WaitForShownSheet(sheet);
        if (window == nullptr)
            return;
        WaitFor([&] { return ::GetForegroundWindow() == window; }, 30000);
        InputTaken::Wait(window);
        script(window);
        CancelLeftOverBoxes();
        if (::IsWindow(window)) {
            lastPage = PageIndex(window);
            ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        }
    };
    RunModalWithPlayer(sheet, play);
    return lastPage;
}

// A DWORD stored under the key, or -99999 when absent or of another type.
inline long StoredDword(const std::string& key, const char* name)
{
    const RawValue raw = ReadRaw(key, name);
    if (!raw.found || raw.type != REG_DWORD || raw.bytes.size() != 4)
        return -99999;
    DWORD value = 0;
    memcpy(&value, raw.bytes.data(), 4);
    return (long)(int)value;
}

// A string stored under the key, or "<absent>".
inline std::string StoredString(const std::string& key, const char* name)
{
    const RawValue raw = ReadRaw(key, name);
    if (!raw.found || raw.type != REG_SZ)
        return "<absent>";
    return std::string(reinterpret_cast<const char*>(raw.bytes.data()));
}


// The window as shown, as <folder>/<name>.png (the folder made if missing).
inline void SaveShotInto(const std::string& folder, HWND window, const std::string& name)
{
    const std::string bmp = folder + "/" + name + ".bmp";
    if (std::system(("mkdir -p '" + folder + "'").c_str()) == 0 && uitest::SaveScreenArea(window, bmp))
        std::system(("/usr/bin/convert '" + bmp + "' '" + folder + "/" + name + ".png' && rm -f '" + bmp + "'").c_str());
}

}  // namespace batchpages
