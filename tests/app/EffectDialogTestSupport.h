// Driving a modal effect dialog as a user does: the dialog's modal loop
// holds the test's thread, so a helper thread finds the dialog, moves the
// mouse and presses keys with SendInput, and reads what the windows show.
// Nothing here pumps messages: the helper thread owns no windows.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <stdint.h>
#include <functional>
#include <string>
#include <vector>

#include "editor/EffectWorker.h"
#include "image/AppImage.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/EditorTestSupport.h"
#include "tests/ui/InputSupport.h"

namespace dialogtest {

// The pixel bytes of an image row by row (the padding left out); empty
// without pixels.
inline std::vector<uint8_t> Pixels(const CPxImage& image)
{
    std::vector<uint8_t> bytes;
    if (!image.HasPixels())
        return bytes;
    const size_t rowBytes = ((size_t)image.Width() * image.BitsPerPixel() + 7) / 8;
    for (int32_t row = 0; row < image.Height(); ++row) {
        const uint8_t* p = image.RowPointer(row);
        bytes.insert(bytes.end(), p, p + rowBytes);
    }
    return bytes;
}

// Polls done every 20 ms; false when the time ran out first.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    return apptest::WaitUntil(done, timeoutMs, 20);
}

// The open effect dialog once it shows in front, its loop taking input;
// null when it never did (a bound only a hang reaches).
inline HWND WaitForEffectDialog(DWORD timeoutMs = 60000)
{
    HWND dialog = nullptr;
    WaitFor([&] {
        dialog = GetEffectDialog();
        return dialog != nullptr && ::IsWindowVisible(dialog) && ::GetForegroundWindow() == dialog;
    }, timeoutMs);
    if (dialog == nullptr || !::IsWindowVisible(dialog))
        return nullptr;
    uitest::InputTaken::Wait(dialog);
    return dialog;
}

// One input event, and a wait until the dialog's thread has taken it: a
// message the helper then sends (a selection, a text read back) must find
// the event's work done, and the next event its state (a sent message is
// handled before queued input, so without the wait a selection made after
// a click came before the click).
inline void SendOne(INPUT in)
{
    ::SendInput(1, &in, sizeof(in));
    uitest::ForegroundInputTaken();
}

inline void HelperMoveTo(POINT screen)
{
    SendOne(uitest::MouseMoveInput(CPoint(screen)));
    ::Sleep(30);
}

inline void HelperButton(bool down)
{
    SendOne(uitest::ButtonInput(down));
    ::Sleep(40);
}

inline void HelperClick(POINT screen)
{
    HelperMoveTo(POINT{screen.x - 2, screen.y});
    HelperMoveTo(screen);
    HelperButton(true);
    HelperButton(false);
}

inline POINT ControlCentre(HWND dialog, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void HelperClickControl(HWND dialog, int id)
{
    HelperClick(ControlCentre(dialog, id));
}

inline void HelperKey(WORD vk, bool down)
{
    SendOne(uitest::KeyInput(vk, down));
    ::Sleep(25);
}

inline void HelperPress(WORD vk)
{
    HelperKey(vk, true);
    HelperKey(vk, false);
}

// Digits and a decimal point, typed key by key.
inline void HelperType(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
        HelperPress((WORD)(::VkKeyScanA(*c) & 0xFF));
    ::Sleep(80);
}

// Clicks into an edit box of the dialog, selects all of it and types text
// over it.
inline void HelperTypeInto(HWND dialog, int id, const char* text)
{
    HelperClickControl(dialog, id);
    ::SendMessageA(::GetDlgItem(dialog, id), EM_SETSEL, 0, -1);
    HelperType(text);
}

inline std::string ControlText(HWND dialog, int id)
{
    char text[256] = "";
    ::GetWindowTextA(::GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

struct OwnedBoxSearch
{
    HWND owner;
    HWND found;
};

inline BOOL CALLBACK FindOwnedBox(HWND window, LPARAM param)
{
    OwnedBoxSearch* s = reinterpret_cast<OwnedBoxSearch*>(param);
    char cls[32] = "";
    ::GetClassNameA(window, cls, sizeof cls);
    if (std::string(cls) == "#32770" && window != s->owner && ::IsWindowVisible(window) &&
        ::GetWindow(window, GW_OWNER) == s->owner) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible message box owned by the window, or null.
inline HWND FindOwnedMessageBox(HWND owner)
{
    OwnedBoxSearch search = {owner, nullptr};
    ::EnumWindows(&FindOwnedBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline BOOL CALLBACK CollectStaticText(HWND child, LPARAM param)
{
    char cls[32] = "";
    ::GetClassNameA(child, cls, sizeof cls);
    if (std::string(cls) == "Static") {
        char text[512] = "";
        ::GetWindowTextA(child, text, sizeof text);
        std::string* s = reinterpret_cast<std::string*>(param);
        *s += text;
        *s += "\n";
    }
    return TRUE;
}

// The texts of a window's static controls, joined with newlines.
inline std::string StaticTexts(HWND window)
{
    std::string all;
    ::EnumChildWindows(window, &CollectStaticText, reinterpret_cast<LPARAM>(&all));
    return all;
}

// Whether the open dialog has no deferred preview still to come and the
// view no run whose end it has not handled (the wait cursor a run shows
// goes once the view has taken its end), so that what a preview made, if
// anything, shows.
inline bool PreviewsSettled(const CEditImageWnd* view)
{
    return !IsEffectRefreshDue() && !view->IsBusy() && !view->IsWaitCursorOn();
}

// From a helper: once the previews have settled.
inline bool WaitForPreviewsSettled(const CEditImageWnd* view, DWORD timeoutMs = 60000)
{
    return WaitFor([&] { return PreviewsSettled(view); }, timeoutMs);
}

// Runs body on a thread of its own; Join waits for it (at most a minute)
// and then, should the body have left an effect dialog open, cancels it so
// that the test's modal loop ends.
class HelperThread
{
public:
    explicit HelperThread(std::function<void()> body) : m_body(std::move(body))
    {
        m_thread = ::CreateThread(nullptr, 0, &HelperThread::Run, this, 0, nullptr);
    }
    ~HelperThread() { Join(); }

    void Join()
    {
        if (m_thread == nullptr)
            return;
        ::WaitForSingleObject(m_thread, 60000);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }

private:
    static DWORD WINAPI Run(LPVOID self)
    {
        HelperThread* helper = static_cast<HelperThread*>(self);
        helper->m_body();
        const HWND left = GetEffectDialog();
        if (left != nullptr && ::IsWindow(left)) {
            ::Sleep(300);
            if (GetEffectDialog() == left && ::IsWindow(left))
                ::PostMessageA(left, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }

    std::function<void()> m_body;
    HANDLE m_thread = nullptr;
};

// An editor open on a flat photo of Width x Height, its pixels kept as
// they were before any dialog ran.
template <int Width, int Height>
class PhotoEditorFixture : public edittest::EditorFixture
{
protected:
    void SetUp() override
    {
        edittest::EditorFixture::SetUp();
        ASSERT_TRUE(edittest::WritePicture(File("photo.png"), Width, Height, RGB(40, 90, 140), IMAGE_TYPE_PNG, true));
        ASSERT_TRUE(OpenEditor({File("photo.png")}, 0));
        original = Pixels(view->GetImage());
        ASSERT_FALSE(original.empty());
    }

    std::vector<uint8_t> original;
};

} // namespace dialogtest
