// The About box: credits in their parts with the TIFF library's notice and
// disclaimer, the product's address on the link, and a real click on the
// link opening that address.
#include <gtest/gtest.h>

#include <string>
#include "app/AboutDlg.h"
#include "framework/App.h"
#include "res/shell_ids.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

std::string g_opened;
int g_openCount = 0;

HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    g_opened = file != nullptr ? file : "";
    g_openCount++;
    return (HINSTANCE)33;
}

struct Seen {
    bool found = false;
    std::string credits;
    std::string link;
};

std::string ItemText(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    const int length = ::GetWindowTextLengthA(item);
    std::string text(length + 1, '\0');
    ::GetWindowTextA(item, &text[0], length + 1);
    text.resize(length);
    return text;
}

// The About box once it shows (null after five seconds).
HWND WaitForAboutBox()
{
    HWND dialog = nullptr;
    for (int i = 0; i < 250 && dialog == nullptr; i++) {
        dialog = ::FindWindowA(nullptr, "About Orvane");
        if (dialog == nullptr || !::IsWindowVisible(dialog))
            dialog = nullptr, ::Sleep(20);
    }
    return dialog;
}

// A key pressed and let go.
void TapKey(WORD vk)
{
    uitest::Send(uitest::KeyInput(vk, TRUE));
    ::Sleep(30);
    uitest::Send(uitest::KeyInput(vk, FALSE));
}

// Waits up to two seconds for the box to close, then cancels it should it
// still be open, so that the modal loop ends.
void WaitForCloseOrCancel(HWND dialog)
{
    for (int i = 0; i < 100 && ::IsWindow(dialog); i++)
        ::Sleep(20);
    if (::IsWindow(dialog))
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// Shows the About box modally, with the link opener recording what it is
// given, while the player drives it from a thread of its own; what the box
// ended with.
INT_PTR RunAboutBox(LPTHREAD_START_ROUTINE player, LPVOID param)
{
    CUIURLLinkButton::LinkOpener previous = CUIURLLinkButton::SetLinkOpener(RecordOpen);
    CAboutBoxDlg dialog;
    HANDLE thread = ::CreateThread(nullptr, 0, player, param, 0, nullptr);
    const INT_PTR result = dialog.DoModal();
    ::WaitForSingleObject(thread, 10000);
    ::CloseHandle(thread);
    CUIURLLinkButton::SetLinkOpener(previous);
    return result;
}

DWORD WINAPI Play(LPVOID param)
{
    Seen* seen = static_cast<Seen*>(param);
    HWND dialog = WaitForAboutBox();
    if (dialog == nullptr)
        return 0;
    seen->found = true;
    ::Sleep(300);
    seen->credits = ItemText(dialog, IDC_ABOUT_CREDITS);
    seen->link = ItemText(dialog, IDC_ABOUT_LINK);
    uitest::SaveScreenArea(dialog, "/tmp/orvane-about.bmp");
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, IDC_ABOUT_LINK), &r);
    const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    uitest::Send(uitest::MouseMoveInput(CPoint(centre.x - 3, centre.y)));
    ::Sleep(30);
    uitest::Send(uitest::MouseMoveInput(centre));
    ::Sleep(30);
    uitest::Send(uitest::ButtonInput(TRUE));
    ::Sleep(40);
    uitest::Send(uitest::ButtonInput(FALSE));
    ::Sleep(300);
    TapKey(VK_ESCAPE);
    WaitForCloseOrCancel(dialog);
    return 0;
}

TEST(AboutBox, CreditsAndLink)
{
    CWinApp app("OrvaneAboutTest");
    Seen seen;
    const INT_PTR result = RunAboutBox(Play, &seen);

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0u, seen.credits.find("Programming:\r\n")) << seen.credits.substr(0, 40);
    const size_t design = seen.credits.find("\r\n\r\nDesign:\r\n");
    EXPECT_NE(std::string::npos, design);
    const size_t notice = seen.credits.find("Copyright (c) 1988-1997 Sam Leffler");
    const size_t disclaimer = seen.credits.find("THE SOFTWARE IS PROVIDED \"AS-IS\"");
    ASSERT_NE(std::string::npos, notice);
    ASSERT_NE(std::string::npos, disclaimer);
    EXPECT_LT(design, notice);
    EXPECT_LT(notice, disclaimer) << "the disclaimer follows the notice";
    EXPECT_NE(std::string::npos, seen.credits.find("Independent JPEG Group"));
    EXPECT_EQ(std::string(ORVANE_SITE_URL), seen.link);
    EXPECT_EQ(1, g_openCount) << "one click opens the address once";
    EXPECT_EQ(std::string(ORVANE_SITE_URL), g_opened);
}

// Enter as soon as the box shows closes it with OK and opens nothing.
DWORD WINAPI PressEnter(LPVOID param)
{
    bool* okFocused = static_cast<bool*>(param);
    HWND dialog = WaitForAboutBox();
    if (dialog == nullptr)
        return 0;
    ::Sleep(300);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    *okFocused = ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &gui) &&
                 gui.hwndFocus == ::GetDlgItem(dialog, IDOK);
    TapKey(VK_RETURN);
    WaitForCloseOrCancel(dialog);
    return 0;
}

TEST(AboutBox, EnterClosesWithOk)
{
    CWinApp app("OrvaneAboutTest");
    g_openCount = 0;
    bool okFocused = false;
    const INT_PTR result = RunAboutBox(PressEnter, &okFocused);
    EXPECT_TRUE(okFocused);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, g_openCount);
}

} // namespace
