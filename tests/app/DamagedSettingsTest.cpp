// The program's stored state damaged in the ways a user's registry comes to
// hold it (cut, random bytes, a megabyte of them, a string or a number in
// place of binary data, junk after the good bytes, a count no table
// reaches), for the two tables a user feels at once:
// - the menu bar of each frame, made here as the program makes it: Alt+F,
//   typed for real, opens the File menu with its items, and closing the
//   frame writes the menu bar's state as a first run writes it;
// - the keyboard table of each frame, in the real program in a process of
//   its own: Alt+F4 still ends it, and the table is written as a first run
//   writes it.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"
#include "../ui/DamagedValues.h"
#include "AppTestSupport.h"
#include "EditorTestSupport.h"
#include "ProgramSession.h"

#include <stdlib.h>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "editor/EditFrameWnd.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// The workspace as the program's application object sets it up.
class CProgramWorkspace : public CUIWorkspace
{
public:
    CProgramWorkspace() : CUIWorkspace(TRUE) { frameBarsOnly = TRUE; }
    void PreLoadState() override
    {
        if (CContextMenuManager* menus = GetContextMenuManager())
            menus->AddMenu("My menu", IDR_MYMENU);
    }
};

// The texts of a popup's items, separators as "|".
std::vector<std::string> ItemTexts(CUIPopupMenu* popup)
{
    std::vector<std::string> texts;
    CUIPopupMenuBar* bar = popup->GetItemsBar();
    for (int i = 0; i < bar->GetButtonCount(); i++)
        texts.push_back(bar->GetButton(i)->IsSeparator() ? "|" : (LPCSTR)bar->GetButton(i)->m_strText);
    return texts;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts)
        all += (all.empty() ? "" : ", ") + t;
    return all;
}

class DamagedMenuBarTest : public RegistryFixture
{
protected:
    DamagedMenuBarTest() : RegistryFixture("OrvaneDamagedMenuBar") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        ::OleInitialize(nullptr);
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        workspace.CreateContextMenuManager();
        workspace.CreateKeyboardManager();
        workspace.CreateShellHelper();
        folder = apptest::MakeTempFolder("damaged menu bar");
        picture = folder + "\\a.bmp";
        ASSERT_TRUE(edittest::WritePicture(picture, 120, 90, RGB(30, 120, 200)));
    }
    void TearDown() override
    {
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(30);
        apptest::RemoveTree(folder);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    struct Frame
    {
        CFrameWnd* window = nullptr;
        CUIMenuBar* menuBar = nullptr;
    };

    // The frame as the program opens it under its registry base.
    Frame Open(bool editor)
    {
        Frame opened;
        if (editor) {
            workspace.SetRegistryBase("Editor");
            CEditFrameWnd* frame = new CEditFrameWnd;
            frame->SetFileList({CString(picture.c_str())}, 0);
            if (!frame->LoadFrame(IDR_EDITFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
                return opened;
            opened = {frame, &frame->GetMenuBar()};
        } else {
            workspace.SetRegistryBase("Browser");
            CMainFrame* frame = new CMainFrame;
            if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
                return opened;
            frame->SelectStartFolder(folder.c_str());
            opened = {frame, &frame->GetMenuBar()};
        }
        opened.window->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        opened.window->ShowWindow(SW_SHOW);
        opened.window->UpdateWindow();
        ::SetForegroundWindow(opened.window->GetSafeHwnd());
        MoveTo(CPoint(1200, 1000));
        PumpUntilPointerNoticed(opened.window->GetSafeHwnd());
        return opened;
    }

    // Alt+F as a user types it; the items of the popup it opened, none when
    // nothing opened. With a shot name, the screen as the user sees it then
    // is saved beside the build.
    std::vector<std::string> AltF(const Frame& frame, const char* shot = nullptr)
    {
        ::SetForegroundWindow(frame.window->GetSafeHwnd());
        PumpUntil([&] { return ::GetForegroundWindow() == frame.window->GetSafeHwnd(); }, 30000);
        Chord(VK_MENU, 'F');
        std::vector<std::string> items;
        if (PumpUntil([] { return Alive(ActivePopupMenu) && ActivePopupMenu->IsWindowVisible(); }, 30000))
            items = ItemTexts(ActivePopupMenu);
        if (shot != nullptr) {
            CRect shown;
            frame.window->GetWindowRect(shown);
            PumpUntilStill(shown);
            const char* dir = getenv("ORVANE_BINARY_DIR");
            SaveScreenArea(frame.window->GetSafeHwnd(), std::string(dir ? dir : ".") + "/" + shot);
        }
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        InputTaken::Wait(frame.window->GetSafeHwnd());
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        return items;
    }

    // The user closes the frame; its state is saved as it goes.
    void Close(const Frame& frame)
    {
        // An editor made the main window would post the quit message into
        // this test's own queue as it ends.
        if (m_app.m_pMainWnd == frame.window)
            m_app.m_pMainWnd = nullptr;
        frame.window->SendMessage(WM_CLOSE);
        Pump(50);
    }

    std::string MenuBarKey(const Frame& frame, const char* base) const
    {
        return Base() + "\\" + base + "\\ORToolBar-" + std::to_string(frame.menuBar->GetDlgCtrlID()) + "0";
    }

    CProgramWorkspace workspace;
    std::string folder;
    std::string picture;
};

TEST_F(DamagedMenuBarTest, AltFOpensTheFileMenuAndTheStateIsWrittenAfresh)
{
    for (bool editor : {false, true}) {
        const char* base = editor ? "Editor" : "Browser";
        SCOPED_TRACE(base);
        // A first run: the File menu and the state it leaves.
        Frame first = Open(editor);
        ASSERT_NE(first.window, nullptr);
        const std::string key = MenuBarKey(first, base);
        const std::vector<std::string> fileMenu = AltF(first);
        ASSERT_GT(fileMenu.size(), 3u) << "the File menu of a first run: " << Joined(fileMenu);
        Close(first);
        const RawValue good = ReadRaw(key, "Buttons");
        ASSERT_TRUE(good.found) << key;

        std::vector<DamagedForm> forms = DamagedForms(good.bytes);
        // After the bar's alignment and visibility, the count of its titles.
        forms.push_back({"an absurd count", REG_BINARY, WithAbsurdCount(good.bytes, 8)});
        for (const DamagedForm& form : forms) {
            SCOPED_TRACE(form.what);
            ASSERT_TRUE(WriteRaw(key, "Buttons", form.type, form.bytes));
            Frame frame = Open(editor);
            ASSERT_NE(frame.window, nullptr);
            const std::string shot = std::string("damaged-menu-bar-") + base + ".bmp";
            const bool string = form.type == REG_SZ;
            EXPECT_EQ(Joined(AltF(frame, string ? shot.c_str() : nullptr)), Joined(fileMenu))
                << "Alt+F does not open the File menu";
            Close(frame);
            const RawValue written = ReadRaw(key, "Buttons");
            EXPECT_EQ(written.type, (DWORD)REG_BINARY);
            EXPECT_EQ(Hex(written.bytes), Hex(good.bytes)) << "the menu bar's state is not written afresh";
        }
    }
}

// ---- The keyboard table, in the real program ----

class DamagedKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, apptest::kProgramKey);
        folder = apptest::MakeTempFolder("damaged keyboard");
        picture = folder + "\\a.bmp";
        ASSERT_TRUE(edittest::WritePicture(picture, 120, 90, RGB(30, 120, 200)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, apptest::kProgramKey);
        apptest::RemoveTree(folder);
    }

    // The program started on the folder (the browser) or the picture (the
    // editor); its frame once it shows, or null.
    HWND Start(apptest::Program& program, bool editor)
    {
        const std::string prefix = editor ? "Orvane Editor - " : "Orvane - ";
        HWND frame = nullptr;
        apptest::WaitUntil(
            [&] {
                for (HWND window : program.Windows())
                    if (apptest::Title(window).rfind(prefix, 0) == 0)
                        frame = window;
                return program.HasEnded() || frame != nullptr;
            },
            apptest::kWindowTimeoutMs);
        // Its state is loaded before it shows; then its first layout.
        if (frame != nullptr && !apptest::WaitForStillScreen(frame))
            return nullptr;
        return frame;
    }

    std::string folder;
    std::string picture;
};

TEST_F(DamagedKeyboardTest, AltF4StillEndsTheProgramAndTheTableIsWrittenAfresh)
{
    for (bool editor : {false, true}) {
        const std::string key = std::string(apptest::kProgramKey) + (editor ? "\\Editor" : "\\Browser") +
                                "\\ORKeyboard-0";
        const std::string arguments = "\"" + (editor ? picture : folder) + "\"";
        SCOPED_TRACE(key);
        {
            apptest::Program first(arguments);
            ASSERT_TRUE(first.Started());
            HWND frame = Start(first, editor);
            ASSERT_NE(frame, nullptr) << "no frame on a first run";
            ASSERT_TRUE(apptest::CloseWithAltF4(first, frame)) << "Alt+F4 on a first run";
        }
        const RawValue good = ReadRaw(key, "Accelerators");
        ASSERT_TRUE(good.found);
        ASSERT_FALSE(good.bytes.empty());

        std::vector<DamagedForm> forms = DamagedForms(good.bytes);
        Bytes tooMany;
        while (tooMany.size() <= 6 * CUIRegistry::maxStoredEntries)
            tooMany.insert(tooMany.end(), good.bytes.begin(), good.bytes.end());
        forms.push_back({"more shortcuts than any table", REG_BINARY, tooMany});
        for (const DamagedForm& form : forms) {
            SCOPED_TRACE(form.what);
            ASSERT_TRUE(WriteRaw(key, "Accelerators", form.type, form.bytes));
            apptest::Program program(arguments);
            ASSERT_TRUE(program.Started());
            HWND frame = Start(program, editor);
            ASSERT_NE(frame, nullptr) << "the program did not show its frame";
            EXPECT_TRUE(apptest::CloseWithAltF4(program, frame)) << "Alt+F4 did not end the program";
            const RawValue written = ReadRaw(key, "Accelerators");
            EXPECT_EQ(written.type, (DWORD)REG_BINARY);
            EXPECT_EQ(written.bytes.size(), good.bytes.size()) << "the table is not written at its own size";
            EXPECT_EQ(Hex(written.bytes), Hex(good.bytes));
        }
    }
}

} // namespace
