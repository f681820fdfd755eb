// The editor as its tests meet it: a real editor frame loaded from resource
// 156 (menu bar, toolbar, status bar, the view as its client) on a list of
// generated pictures, placed at a known size on the display, and helpers
// that wait until it is idle.
//
// Typical use:
//   class MyTest : public edittest::EditorFixture { ... };
//   TEST_F(MyTest, ...) {
//       ASSERT_TRUE(WritePicture(File("a.png"), 320, 200, RGB(200, 30, 30), IMAGE_TYPE_PNG));
//       ASSERT_TRUE(OpenEditor({File("a.png")}, 0));
//       view->SendMessage(WM_COMMAND, ID_IMAGE_ROTATE_CW);
//       ASSERT_TRUE(WaitForIdle());
//   }
#pragma once

#include <windows.h>
#include <stdint.h>
#include <atomic>
#include <string.h>
#include <string>
#include <vector>

#include "app/EnvManager.h"
#include "app/ViewerApp.h"
#include "editor/EditFrameWnd.h"
#include "editor/EditImageWnd.h"
#include "editor/EffectWorker.h"
#include "image/AppImage.h"
#include "image/ImageType.h"
#include "res/app_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace edittest {

// A 24-bit picture written with the image library: one colour, or, with
// gradient set, red rising left to right and green rising top to bottom
// over a blue of the colour's blue (so that every pixel tells where it is).
inline bool WritePicture(const std::string& path, int32_t width, int32_t height, COLORREF colour,
                         uint32_t type = IMAGE_TYPE_BMP, bool gradient = false)
{
    CAppImage image;
    if (!image.AllocateDib((uint32_t)width, height, 24, type))
        return false;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* p = image.RowPointer(row);
        // Row 0 of the bitmap is the picture's bottom row.
        const int32_t y = height - 1 - row;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = GetRValue(colour), g = GetGValue(colour);
            if (gradient) {
                r = (uint8_t)(width > 1 ? x * 255 / (width - 1) : 0);
                g = (uint8_t)(height > 1 ? y * 255 / (height - 1) : 0);
            }
            p[3 * x] = GetBValue(colour);
            p[3 * x + 1] = g;
            p[3 * x + 2] = r;
        }
    }
    return image.SaveToFile(path.c_str(), type);
}

// The caption of a window.
inline std::string WindowCaption(HWND window)
{
    char text[1024] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// Saves a screenshot of a window under the build folder (BMP; convert it to
// PNG to look at it).
inline void EditorScreenshot(HWND window, const char* name)
{
    const char* dir = getenv("ORVANE_BINARY_DIR");
    uitest::SaveScreenArea(window, std::string(dir ? dir : ".") + "/" + name);
}

// Answers the first message box the process shows (owned by any of its
// windows) with a key, from a thread of its own while the test's thread is
// inside the box's modal loop.
class MessageBoxAnswer
{
public:
    explicit MessageBoxAnswer(WORD key) : m_key(key)
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~MessageBoxAnswer()
    {
        ::WaitForSingleObject(m_thread, 20000);
        ::CloseHandle(m_thread);
    }
    bool Answered() const { return m_answered.load(); }
    // The box's text, once Answered().
    const std::string& Text() const { return m_text; }

private:
    static BOOL CALLBACK Find(HWND window, LPARAM param)
    {
        MessageBoxAnswer* self = reinterpret_cast<MessageBoxAnswer*>(param);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        char cls[32] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(window) && strcmp(cls, "#32770") == 0) {
            self->m_box = window;
            return FALSE;
        }
        return TRUE;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        MessageBoxAnswer* self = static_cast<MessageBoxAnswer*>(param);
        const DWORD end = ::GetTickCount() + 15000;
        while (self->m_box == nullptr && (int)(::GetTickCount() - end) < 0) {
            ::EnumWindows(Find, (LPARAM)self);
            ::Sleep(50);
        }
        if (self->m_box == nullptr)
            return 0;
        char text[512] = "";
        ::GetDlgItemTextA(self->m_box, 0xFFFF, text, sizeof text);
        self->m_text = text;
        ::SetForegroundWindow(self->m_box);
        ::Sleep(200);
        INPUT in[2] = {uitest::KeyInput(self->m_key, TRUE), uitest::KeyInput(self->m_key, FALSE)};
        ::SendInput(2, in, sizeof(INPUT));
        self->m_answered = true;
        return 0;
    }

    WORD m_key;
    HANDLE m_thread = nullptr;
    HWND m_box = nullptr;
    std::atomic<bool> m_answered{false};
    std::string m_text;
};

// A registry base of its own, a temporary folder for pictures, the default
// settings (file names only in captions, no auto-play delay), and an editor
// frame made the way the browser's View/Edit makes it.
class EditorFixture : public uitest::RegistryFixture
{
protected:
    EditorFixture() : RegistryFixture("OrvaneEditorTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ::InitCommonControls();
        folder = apptest::MakeTempFolder("editor");
        AppSettings().CopyValuesFrom(CEnvManager());
        AppSettings().m_showFullPath = 0;
        AppSettings().m_autoPlayDelay = 0;
    }

    void TearDown() override
    {
        CloseEditor();
        AppSettings().CopyValuesFrom(CEnvManager());
        apptest::RemoveTree(folder);
        RegistryFixture::TearDown();
    }

    std::string File(const char* name) const { return folder + "\\" + name; }

    // Loads an editor frame on the files with index current, places it at
    // (left, top) with the outer size given, shows it in front and waits
    // until the first image is shown fitted. The frame becomes the
    // application's main window; without another main window it has no
    // browser to return to.
    bool OpenEditor(const std::vector<std::string>& files, int index, CRect outer = CRect(10, 10, 910, 710))
    {
        CloseEditor();
        std::vector<CString> paths;
        for (const std::string& f : files)
            paths.push_back(CString(f.c_str()));
        frame = new CEditFrameWnd;
        frame->SetFileList(paths, index);
        if (!frame->LoadFrame(IDR_EDITFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
            // A frame whose creation failed has deleted itself.
            frame = nullptr;
            view = nullptr;
            return false;
        }
        view = &frame->GetView();
        frameWindow = frame->GetSafeHwnd();
        frame->SetWindowPos(nullptr, outer.left, outer.top, outer.Width(), outer.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        uitest::Pump(150);
        return WaitForIdle();
    }

    // Destroys the frame (without the save question) when it still lives.
    // It stops being the main window first: the end of the main window
    // would post the quit message into the test's own message queue.
    void CloseEditor()
    {
        if (m_app.m_pMainWnd == frame)
            m_app.m_pMainWnd = nullptr;
        // A frame closed by the test (Alt+F4, Close) has deleted itself:
        // only a live window is looked at through the pointer.
        if (frame != nullptr && ::IsWindow(frameWindow) && CWnd::FromHandlePermanent(frameWindow) == frame)
            frame->DestroyWindow();
        frame = nullptr;
        frameWindow = nullptr;
        view = nullptr;
        uitest::Pump(30);
    }

    // Pumps until no effect runs and the message queue has been empty for
    // a moment; false when that did not happen within the time.
    bool WaitForIdle(DWORD timeoutMs = 20000)
    {
        const DWORD end = ::GetTickCount() + timeoutMs;
        int quiet = 0;
        while (quiet < 3) {
            if ((int)(::GetTickCount() - end) > 0)
                return false;
            MSG msg;
            const bool busy = view != nullptr && ::IsWindow(frameWindow) && view->IsBusy();
            if (busy || ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                quiet = 0;
            else
                ++quiet;
            uitest::Pump(10);
        }
        return true;
    }

    // The text of a status pane of the frame.
    std::string Pane(int pane) const
    {
        return frame != nullptr && ::IsWindow(frameWindow) ? (LPCSTR)frame->GetStatusText(pane) : "";
    }

    // Sends a command to the frame as a menu or accelerator would, and
    // waits until the editor is idle again.
    bool Command(UINT id)
    {
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return WaitForIdle();
    }

    // The screen point at the centre of the view's client area.
    CPoint ViewCentre() const
    {
        CRect client;
        view->GetClientRect(&client);
        CPoint centre = client.CenterPoint();
        view->ClientToScreen(&centre);
        return centre;
    }

    // A point of the view's client area on the screen.
    CPoint ToScreen(CPoint client) const
    {
        view->ClientToScreen(&client);
        return client;
    }

    // Press at a, move there in steps to b, release: a user's drag, played
    // from another thread since a tracker (the crop's, a rubber band's)
    // holds this one in its own loop while the button is down. Returns once
    // the view has taken the input and the editor is idle.
    void Drag(CPoint clientFrom, CPoint clientTo)
    {
        using namespace uitest;
        std::vector<INPUT> steps;
        steps.push_back(MouseMoveInput(ToScreen(clientFrom)));
        steps.push_back(ButtonInput(TRUE));
        for (int i = 1; i <= 6; ++i)
            steps.push_back(MouseMoveInput(ToScreen(CPoint(clientFrom.x + (clientTo.x - clientFrom.x) * i / 6,
                                                           clientFrom.y + (clientTo.y - clientFrom.y) * i / 6))));
        steps.push_back(ButtonInput(FALSE));
        steps.push_back(Pause());
        HANDLE player = ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
        ASSERT_NE(nullptr, player);
        const bool played = PumpUntil([&] { return ::WaitForSingleObject(player, 0) == WAIT_OBJECT_0; }, 20000);
        if (!played)
            ::WaitForSingleObject(player, INFINITE);
        ::CloseHandle(player);
        ASSERT_TRUE(played);
        ASSERT_TRUE(InputTaken::Wait(view->GetSafeHwnd()));
        ASSERT_TRUE(WaitForIdle());
    }

    std::string folder;
    CEditFrameWnd* frame = nullptr;
    CEditImageWnd* view = nullptr;
    HWND frameWindow = nullptr;
};

// An editor whose effect runs show their progress, for tests that hold a
// run at a known point: one that stopped early leaves no worker held or
// hold armed, and no modified picture to ask about.
class EffectRunFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        AppSettings().m_showProgress = 1;
    }
    void TearDown() override
    {
        ReleaseEffectRun();
        if (view != nullptr)
            view->SetModified(FALSE);
        EditorFixture::TearDown();
    }
};

} // namespace edittest
