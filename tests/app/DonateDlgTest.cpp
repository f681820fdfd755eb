// The donation reminder with real input: its box shows the profile value,
// OK stores the box, Escape stores nothing, and start-up shows it only while
// the stored value is not 0.
#include <gtest/gtest.h>

#include <string>
#include "app/DonateDlg.h"
#include "framework/App.h"
#include "res/shell_ids.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

const char kCaption[] = "Donate & Support  us";

class DonateApp : public CWinApp
{
public:
    DonateApp() : CWinApp("OrvaneDonateTest") { SetRegistryKey(""); }
};

// What a user does with the open dialog, played from another thread while
// the dialog runs modally.
struct Script {
    bool clickBox;
    WORD closeKey;
    const char* screenshot;  // Unix path or null
    // Filled by the player.
    bool found = false;
    bool initiallyChecked = false;
    bool okFocused = false;
};

HWND WaitForDialog()
{
    for (int i = 0; i < 250; i++) {
        HWND dialog = ::FindWindowA(nullptr, kCaption);
        if (dialog != nullptr && ::IsWindowVisible(dialog))
            return dialog;
        ::Sleep(20);
    }
    return nullptr;
}

DWORD WINAPI Play(LPVOID param)
{
    Script* script = static_cast<Script*>(param);
    HWND dialog = WaitForDialog();
    if (dialog == nullptr)
        return 0;
    script->found = true;
    ::Sleep(200);
    script->initiallyChecked = ::IsDlgButtonChecked(dialog, IDC_DONATE_SHOW_AT_START) == BST_CHECKED;
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    script->okFocused = ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &gui) &&
                        gui.hwndFocus == ::GetDlgItem(dialog, IDOK);
    if (script->screenshot != nullptr)
        uitest::SaveScreenArea(dialog, script->screenshot);
    if (script->clickBox) {
        RECT r;
        ::GetWindowRect(::GetDlgItem(dialog, IDC_DONATE_SHOW_AT_START), &r);
        // The box itself, at the left end of the control.
        const CPoint box(r.left + 6, (r.top + r.bottom) / 2);
        uitest::Send(uitest::MouseMoveInput(CPoint(box.x - 3, box.y)));
        ::Sleep(30);
        uitest::Send(uitest::MouseMoveInput(box));
        ::Sleep(30);
        uitest::Send(uitest::ButtonInput(TRUE));
        ::Sleep(40);
        uitest::Send(uitest::ButtonInput(FALSE));
        ::Sleep(150);
    }
    uitest::Send(uitest::KeyInput(script->closeKey, TRUE));
    ::Sleep(30);
    uitest::Send(uitest::KeyInput(script->closeKey, FALSE));
    // A dialog still open after the key is closed so the test can report.
    for (int i = 0; i < 100 && ::IsWindow(dialog); i++)
        ::Sleep(20);
    if (::IsWindow(dialog))
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

INT_PTR RunDialog(Script& script)
{
    CDonateDlg dialog;
    HANDLE player = ::CreateThread(nullptr, 0, Play, &script, 0, nullptr);
    const INT_PTR result = dialog.DoModal();
    ::WaitForSingleObject(player, 10000);
    ::CloseHandle(player);
    return result;
}

TEST(DonateDialog, BoxFollowsTheProfileAndOnlyOkStoresIt)
{
    DonateApp app;
    const int kNoValue = -7;
    struct Case {
        const char* name;
        int stored;  // kNoValue: none yet
        bool clickBox;
        WORD closeKey;
        bool shownTicked;
        int storedAfter;
        bool showsAtNextStart;
    };
    const Case cases[] = {
        {"first start, box cleared, OK", kNoValue, true, VK_RETURN, true, 0, false},
        {"first start, box cleared, Escape", kNoValue, true, VK_ESCAPE, true, kNoValue, true},
        {"turned off, opened by the command, OK", 0, false, VK_RETURN, false, 0, false},
        {"turned off, box ticked again, OK", 0, true, VK_RETURN, false, 1, true},
        {"on, left as it is, OK", 1, false, VK_RETURN, true, 1, true},
        {"first start, Enter at once", kNoValue, false, VK_RETURN, true, 1, true},
    };
    for (const Case& c : cases) {
        uitest::DeleteTree("Software\\OrvaneDonateTest");
        if (c.stored != kNoValue)
            app.WriteProfileInt("App Settings", "Donate Dialog", c.stored);
        EXPECT_EQ(c.stored != 0, CDonateDlg::ShouldShowAtStartUp() != FALSE) << c.name;
        Script script{c.clickBox, c.closeKey, c.stored == kNoValue && c.clickBox && c.closeKey == VK_RETURN
                                                  ? "/tmp/orvane-donate.bmp"
                                                  : nullptr};
        const INT_PTR result = RunDialog(script);
        ASSERT_TRUE(script.found) << c.name << ": the dialog did not show";
        // Enter is OK, never the "Donate" button (the dialog would stay open).
        EXPECT_EQ(c.closeKey == VK_RETURN ? IDOK : IDCANCEL, (int)result) << c.name;
        EXPECT_EQ(c.shownTicked, script.initiallyChecked) << c.name;
        EXPECT_TRUE(script.okFocused) << c.name << ": OK has the focus at start";
        EXPECT_EQ(c.storedAfter, (int)app.GetProfileInt("App Settings", "Donate Dialog", kNoValue)) << c.name;
        EXPECT_EQ(c.showsAtNextStart, CDonateDlg::ShouldShowAtStartUp() != FALSE) << c.name;
    }
    uitest::DeleteTree("Software\\OrvaneDonateTest");
}

} // namespace
