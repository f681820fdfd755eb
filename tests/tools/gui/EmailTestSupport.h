// Shared by the e-mail wizard's tests: the application object they run
// under, and a driver that works the wizard from a thread of its own with
// real mouse clicks and keys while the test's thread sits in the wizard's
// modal loop. The driver never pumps: it only sends input and reads what
// the windows show.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/PropertySheet.h"
#include "res/mail_ids.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/EmailAccount.h"
#include "tools/EmailAccountList.h"
#include "tools/gui/EmailWizard.h"

namespace emailtest {

// The application object: a profile of its own, and the wait cursor's
// level as the tools leave it.
class TestApp : public CWinApp
{
public:
    explicit TestApp(LPCSTR name) : CWinApp(name) {}
    void DoWaitCursor(int nCode) override
    {
        m_level += nCode;
        if (m_level < 0)
            m_level = 0;
        CWinApp::DoWaitCursor(nCode);
    }
    int WaitLevel() const { return m_level; }

private:
    int m_level = 0;
};

inline std::string TextOf(HWND window)
{
    char text[4096] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

inline std::string ItemText(HWND parent, int id)
{
    return TextOf(::GetDlgItem(parent, id));
}

template <class Done>
inline bool WaitFor(Done done, DWORD timeoutMs = 30000)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    while (!done())
    {
        if ((int)(::GetTickCount() - end) > 0)
            return false;
        ::Sleep(20);
    }
    return true;
}

inline BOOL CALLBACK CollectDialog(HWND w, LPARAM p)
{
    char cls[32] = "";
    ::GetClassNameA(w, cls, sizeof(cls));
    if (::IsWindowVisible(w) && strcmp(cls, "#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}

// The visible dialogs (#32770) of a thread.
inline std::vector<HWND> DialogsOf(DWORD thread)
{
    std::vector<HWND> found;
    ::EnumThreadWindows(thread, CollectDialog, (LPARAM)&found);
    return found;
}

// The wizard: the dialog with a Next button.
inline HWND FindWizard(DWORD thread)
{
    for (HWND w : DialogsOf(thread))
        if (::GetDlgItem(w, ID_WIZNEXT) != nullptr)
            return w;
    return nullptr;
}

inline HWND FindDialogTitled(DWORD thread, const char* title)
{
    for (HWND w : DialogsOf(thread))
        if (TextOf(w) == title)
            return w;
    return nullptr;
}

// A message box: a dialog with the box's text control (0xFFFF).
inline HWND FindMessageBox(DWORD thread)
{
    for (HWND w : DialogsOf(thread))
        if (::GetDlgItem(w, 0xFFFF) != nullptr && ::GetDlgItem(w, ID_WIZNEXT) == nullptr)
            return w;
    return nullptr;
}

inline HWND CurrentPage(HWND sheet)
{
    return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

inline void ClickWindow(HWND window)
{
    RECT r = apptest::ScreenRect(window);
    // Left part of the control: a radio's or check box's box and text.
    POINT p = {r.left + std::min<LONG>(12, (r.right - r.left) / 2), (r.top + r.bottom) / 2};
    apptest::Click(p);
}

inline void ClickItem(HWND parent, int id)
{
    ClickWindow(::GetDlgItem(parent, id));
}

// Types text into whatever has the focus, Shift where the layout needs it.
inline void TypeKeys(const char* text)
{
    for (; *text; ++text)
    {
        const SHORT vk = ::VkKeyScanA(*text);
        if (vk & 0x100)
            apptest::Chord(VK_SHIFT, LOBYTE(vk));
        else
            apptest::Key(LOBYTE(vk));
    }
}

// Clicks into an edit, empties it with keys and types the text.
inline void TypeInto(HWND parent, int id, const char* text)
{
    HWND edit = ::GetDlgItem(parent, id);
    ClickWindow(edit);
    apptest::Key(VK_END);
    for (int n = ::GetWindowTextLengthA(edit); n > 0; --n)
        apptest::Key(VK_BACK);
    TypeKeys(text);
}

// Puts UTF-8 text into an edit through the window (WM_SETTEXT in UTF-16).
// Characters beyond the keyboard's code page do not yet arrive typed (the
// framework's ANSI message path turns them into "?"); tests of what the
// program does with such text put it in the field this way.
inline void EnterText(HWND parent, int id, const std::string& utf8)
{
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> wide((size_t)(n > 0 ? n : 1), 0);
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
    ::SetDlgItemTextW(parent, id, wide.data());
}

// A screenshot under /tmp/shots19/mail as PNG.
inline void Shot(HWND window, const std::string& name)
{
    ::system("mkdir -p /tmp/shots19/mail");
    const std::string bmp = "/tmp/shots19/mail/" + name + ".bmp";
    if (uitest::SaveScreenArea(window, bmp))
    {
        std::string command = "/usr/bin/convert '" + bmp + "' '/tmp/shots19/mail/" + name + ".png' && rm -f '" + bmp + "'";
        ::system(command.c_str());
    }
}

// The wizard of the UI thread once it handles input; null when none came.
inline HWND WaitForWizard(DWORD uiThread)
{
    HWND sheet = nullptr;
    if (!WaitFor([&] { return (sheet = FindWizard(uiThread)) != nullptr; }, 30000))
        return nullptr;
    uitest::PumpUntilPostedHandled(sheet);
    return sheet;
}

// Next, and the page shown then (the same one when the page stays).
inline HWND ClickNext(HWND sheet)
{
    HWND page = CurrentPage(sheet);
    ClickItem(sheet, ID_WIZNEXT);
    WaitFor([&] { return CurrentPage(sheet) != page; });
    return CurrentPage(sheet);
}

// The type page's selected account as its box shows it.
inline std::string SelectedAccount(HWND typePage)
{
    char entry[256] = "";
    HWND combo = ::GetDlgItem(typePage, IDC_EMAIL_ACCOUNTS);
    ::SendMessageA(combo, CB_GETLBTEXT, ::SendMessageA(combo, CB_GETCURSEL, 0, 0), (LPARAM)entry);
    return entry;
}

// Runs the wizard on the test's thread while driver works it from another
// (a Win32 thread: a plain C++ thread is unknown to Wine and may not call
// it). Whatever the driver leaves open is closed so that the run ends.
struct DriverRun
{
    std::function<void(DWORD)> driver;
    DWORD uiThread;
};

inline DWORD WINAPI DriveWizard(LPVOID param)
{
    DriverRun* run = static_cast<DriverRun*>(param);
    run->driver(run->uiThread);
    for (int i = 0; i < 20; ++i)
    {
        if (HWND box = FindMessageBox(run->uiThread))
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
        else if (HWND sheet = FindWizard(run->uiThread))
            ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        else
            break;
        ::Sleep(300);
    }
    return 0;
}

inline void RunWizardDriven(const std::vector<CString>& paths, std::function<void(DWORD uiThread)> driver)
{
    DriverRun run{std::move(driver), ::GetCurrentThreadId()};
    HANDLE thread = ::CreateThread(nullptr, 0, DriveWizard, &run, 0, nullptr);
    RunEmailWizard(paths, nullptr);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
}

// Stores these accounts as the user's list.
inline void StoreAccounts(CWinApp& app, const std::vector<EmailAccount*>& accounts)
{
    std::vector<BYTE> bytes = CEmailAccountList::StoreList(accounts);
    app.WriteProfileBinary(CEmailAccountList::kSection, CEmailAccountList::kEntry, bytes.data(), (UINT)bytes.size());
}

inline EmailAccount* MakeAccount(const char* name, const char* address, const char* server, int port,
                                 bool auth, const char* login, const char* password)
{
    EmailAccount* p = new EmailAccount();
    p->m_name = name;
    p->m_address = address;
    p->m_server = server;
    p->m_port = port;
    p->m_needsAuth = auth ? 1 : 0;
    p->m_login = login;
    p->m_password = password;
    return p;
}

// On the type page: SMTP chosen (the stored first account selected) or the
// mail program left on, then Next; on the contents page the three fields
// typed, then Next. The page shown afterwards (on the mail program's path
// once its activation has ended).
inline HWND ChooseAndFill(HWND sheet, bool smtp, const char* to, const char* subject, const char* message)
{
    HWND page = CurrentPage(sheet);
    if (smtp)
        ClickItem(page, 1159);
    ClickItem(sheet, ID_WIZNEXT);
    WaitFor([&] { return CurrentPage(sheet) != page; });
    page = CurrentPage(sheet);
    TypeInto(page, 1053, to);
    TypeInto(page, 1163, subject);
    TypeInto(page, 1164, message);
    ClickItem(sheet, ID_WIZNEXT);
    WaitFor([&] { return CurrentPage(sheet) != page; });
    return CurrentPage(sheet);
}

inline HWND ChooseSmtpAndFill(HWND sheet, const char* to, const char* subject, const char* message)
{
    return ChooseAndFill(sheet, true, to, subject, message);
}

} // namespace emailtest
