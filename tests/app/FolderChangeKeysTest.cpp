// Keys that reach the browser frame while it changes or lists its folder
// afresh: the frame's own keys (the menu bar's Alt+letter) work as they do
// at any other time. A burst of new files the system could not report one
// by one has the folder listed afresh, and the keys pressed meanwhile came
// to the program while it waited for the old folder's watch to end.
#include "tests/app/BrowserFrameSupport.h"
#include "tests/app/BrowserWndTestSupport.h"

#include <string>

#include "app/BrowserWnd.h"
#include "app/FolderEventSink.h"
#include "app/MainFrame.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"

using namespace uitest;
using namespace browsertest;

namespace {

// Makes `count` small pictures from a thread of its own, as another program
// copying into the folder does, and returns once they are all there.
bool WriteBurst(const std::string& folder, int count)
{
    struct Job
    {
        std::string folder;
        int count;
        bool ok = true;
        static DWORD WINAPI Run(LPVOID self)
        {
            Job* job = static_cast<Job*>(self);
            for (int i = 0; i < job->count && job->ok; ++i) {
                char name[32];
                snprintf(name, sizeof name, "\\burst-%05d.bmp", i);
                job->ok = MakeSolid(job->folder + name, 2, 2, RGB(i & 0xFF, 90, 160));
            }
            return 0;
        }
    } job{folder, count};
    HANDLE thread = ::CreateThread(nullptr, 0, &Job::Run, &job, 0, nullptr);
    if (thread == nullptr)
        return false;
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    return job.ok;
}

CUIToolbarMenuButton* MenuTitle(CUIToolBar& bar, LPCSTR text)
{
    for (int i = 0; i < bar.GetButtonCount(); i++)
        if (bar.GetButton(i)->m_strText == text)
            return dynamic_cast<CUIToolbarMenuButton*>(bar.GetButton(i));
    return nullptr;
}

class FolderChangeKeysTest : public RegistryFixture
{
protected:
    FolderChangeKeysTest() : RegistryFixture("OrvaneFolderChangeKeysTest"), workspace(TRUE) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        apptest::SetUpAsTheProgram(workspace);
        root = MakeTempFolder("keys");
    }
    void TearDown() override
    {
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        if (::IsWindow(m_frame))
            ::SendMessageA(m_frame, WM_CLOSE, 0, 0);
        PumpUntil([&] { return !::IsWindow(m_frame); }, 30000);
        Pump();
        RemoveTree(root);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // A browser frame on the folder, in front, as the program opens one.
    CMainFrame* Open(const std::string& folder)
    {
        CMainFrame* frame = new CMainFrame;
        frame->ListStartFolderAhead(folder.c_str());
        if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
            return nullptr;
        m_frame = frame->GetSafeHwnd();
        frame->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        frame->SelectStartFolder(folder.c_str());
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        ::SetForegroundWindow(m_frame);
        PumpUntil([&] { return ::GetForegroundWindow() == m_frame; }, 30000);
        return frame;
    }

    CUIWorkspace workspace;
    std::string root;
    HWND m_frame = nullptr;
};

TEST_F(FolderChangeKeysTest, AltFPressedAsABurstIsListedAfreshOpensTheFileMenu)
{
    const std::string folder = root + "\\burst";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ASSERT_TRUE(MakeSolid(folder + "\\" + name, 40, 30, RGB(200, 40, 40)));
    CMainFrame* frame = Open(folder);
    ASSERT_NE(frame, nullptr);
    CBrowserWnd& browser = frame->GetBrowserWindow();
    CBrowserListCtrl& list = browser.GetList();
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 3 && !browser.GetWatchedFolder().IsEmpty(); }, 30000))
        << "the folder was not listed and watched";
    // The keyboard in the thumbnail list, given by a click below its items.
    CRect inside;
    list.GetClientRect(inside);
    Click(ScreenCentre(list, CRect(inside.right - 40, inside.bottom - 40, inside.right - 20, inside.bottom - 20)));
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == list.GetSafeHwnd(); }, 30000)) << "the list has no keyboard";
    CUIToolbarMenuButton* file = MenuTitle(frame->GetMenuBar(), "&File");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetPopup(), nullptr);

    // The burst comes while the program does not read its messages; the
    // system then says it lost changes, and the folder is to be listed
    // afresh. Alt+F is pressed before the program has come to it.
    const int burst = 2000;
    ASSERT_TRUE(WriteBurst(folder, burst));
    browser.SendMessage(WM_FOLDER_CHANGES_LOST, (WPARAM)folder.c_str());
    Chord(VK_MENU, 'F');
    EXPECT_TRUE(PumpUntil([&] { return file->GetPopup() != nullptr; }, 30000))
        << "Alt+F pressed while the folder was listed afresh did not open the File menu";
    EXPECT_TRUE(PumpUntil([&] { return list.GetItemCount() == burst + 3; }, 60000))
        << list.GetItemCount() << " items listed for " << burst + 3 << " pictures";
}

} // namespace
