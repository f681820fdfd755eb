// Real input for the toolkit's window tests: the message loop pumped for a
// while, and mouse and key events through SendInput, which reach the
// windows the way a user's do (hover, capture, focus, key state).
#pragma once

#include <windows.h>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/Wnd.h"
#include "tests/ui/UiTestSupport.h"

namespace uitest {

inline void Pump(DWORD ms = 0)
{
    const DWORD end = ::GetTickCount() + ms;
    do {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        ::Sleep(5);
    } while ((int)(::GetTickCount() - end) < 0);
}

// Runs `between` until `done` answers true; false when the time ran out
// first.
template <class Done, class Between>
inline bool RepeatUntil(Done done, DWORD timeoutMs, Between between)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    while (!done()) {
        if ((int)(::GetTickCount() - end) > 0)
            return false;
        between();
    }
    return true;
}

// From a thread that has no windows to pump (a helper beside a modal
// loop): sleeps until `done` answers true; false when the time ran out
// first.
template <class Done>
inline bool SleepUntil(Done done, DWORD timeoutMs = kHangMs)
{
    return RepeatUntil(done, timeoutMs, [] { ::Sleep(5); });
}

// Pumps until `done` answers true; false when the time ran out first.
template <class Done>
inline bool PumpUntil(Done done, DWORD timeoutMs = kHangMs)
{
    return RepeatUntil(done, timeoutMs, [] { Pump(2); });
}

inline INPUT MouseMoveInput(CPoint screen)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (LONG)(screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = (LONG)(screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

// flags: MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTUP, ...
inline INPUT MouseButtonInput(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    return in;
}

inline INPUT ButtonInput(BOOL down) { return MouseButtonInput(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); }

inline INPUT KeyInput(WORD vk, BOOL down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)::MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return in;
}

inline void Send(INPUT in) { ::SendInput(1, &in, sizeof(in)); }

inline void MoveTo(CPoint screen)
{
    // Two steps, as a hand moves: a popup ignores the first move it sees.
    for (int dx : {-3, 0}) {
        Send(MouseMoveInput(CPoint(screen.x + dx, screen.y)));
        Pump(20);
    }
}

inline void Press(DWORD flags)
{
    Send(MouseButtonInput(flags));
    Pump(40);
}

inline void Button(BOOL down) { Press(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); }

// Two presses of one button near each other make a double click when they
// come sooner apart than the double-click time, however much else came
// between them (a dialog, another folder's listing). A single click waits
// that time out after the last press, as a hand clicking twice apart does;
// DoubleClick makes a double click on purpose.
class PressSpacing
{
public:
    // Milliseconds a press of `down` at `screen` must still wait.
    static DWORD Remaining(CPoint screen, DWORD down)
    {
        const Last& last = Get();
        if (down != last.down || std::abs(screen.x - last.point.x) > ::GetSystemMetrics(SM_CXDOUBLECLK) ||
            std::abs(screen.y - last.point.y) > ::GetSystemMetrics(SM_CYDOUBLECLK))
            return 0;
        const DWORD apart = ::GetDoubleClickTime() + 50;
        const DWORD since = ::GetTickCount() - last.time;
        return since < apart ? apart - since : 0;
    }
    static void Pressed(CPoint screen, DWORD down) { Get() = Last{down, ::GetTickCount(), screen}; }
    // A double click made: the system pairs the next press with none.
    static void DoubleClicked() { Get() = Last{}; }

private:
    struct Last
    {
        DWORD down = 0, time = 0;
        CPoint point;
    };
    static Last& Get()
    {
        static Last last;
        return last;
    }
};

// Serves messages until a press of `down` at `screen` is apart from the
// last one nearby.
inline void WaitApartFromLastPress(CPoint screen, DWORD down)
{
    while (const DWORD wait = PressSpacing::Remaining(screen, down))
        Pump(wait < 10 ? wait : 10);
}

// One click there: the press and the release in one batch, queued together,
// so that the window takes them as one quick click however long this thread
// waits for a processor between them. Sent apart, a starved test held the
// button down long enough for a held button's repeat or a press-and-hold.
inline void Click(CPoint screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP)
{
    MoveTo(screen);
    WaitApartFromLastPress(screen, down);
    PressSpacing::Pressed(screen, down);
    INPUT click[] = {MouseButtonInput(down), MouseButtonInput(up)};
    ::SendInput(2, click, sizeof(INPUT));
    Pump(80);
}

// A left double click there: both clicks in one batch, so that the system
// stamps them alike and never takes them for two single clicks however
// slowly the machine runs; apart from the last press nearby, which would
// otherwise pair with its first click.
inline void DoubleClick(CPoint screen)
{
    MoveTo(screen);
    WaitApartFromLastPress(screen, MOUSEEVENTF_LEFTDOWN);
    PressSpacing::DoubleClicked();
    INPUT clicks[] = {ButtonInput(TRUE), ButtonInput(FALSE), ButtonInput(TRUE), ButtonInput(FALSE)};
    ::SendInput(4, clicks, sizeof(INPUT));
    Pump(80);
}

// The two clicks of a left double click at the cursor, sent apart so that a
// test can look at what the first one did. Each press carries its own time
// stamp, as a mouse driver's does, the second a fixed step after the first:
// the system takes them for one double click however long the test looks.
class SplitDoubleClick
{
public:
    void First()
    {
        m_time = ::GetTickCount();
        Stamped(m_time);
    }
    void Second() { Stamped(m_time + kStepMs); }

private:
    enum { kStepMs = 100 };
    static void Stamped(DWORD time)
    {
        for (BOOL down : {TRUE, FALSE}) {
            INPUT in = ButtonInput(down);
            in.mi.time = down ? time : time + 10;
            Send(in);
            Pump(40);
        }
    }
    DWORD m_time = 0;
};

inline void KeyEvent(WORD vk, BOOL down)
{
    Send(KeyInput(vk, down));
    Pump(40);
}

inline void Key(WORD vk)
{
    KeyEvent(vk, TRUE);
    KeyEvent(vk, FALSE);
}

// A key (X's name: "ctrl", "shift") pressed or let go in the X server, as
// the keyboard does; false where X cannot be reached.
inline bool XKey(const char* name, bool down)
{
    const std::string command = std::string(down ? "xdotool keydown " : "xdotool keyup ") + name;
    return ::system(command.c_str()) == 0;
}

// Ctrl down or up, once the input state shows it. The key goes through the
// X server (xdotool) where it can: Wine takes the modifier state from X on
// each pointer event and focus change, so a Ctrl injected past X is let go
// again at the next one. A press never seen is let go in X too: a Ctrl left
// down there would come with every later click and key of the display.
inline bool HoldCtrl(BOOL down)
{
    const bool viaX = XKey("ctrl", down != FALSE);
    if (!viaX)
        KeyEvent(VK_CONTROL, down);
    if (PumpUntil([down] { return (::GetAsyncKeyState(VK_CONTROL) < 0) == (down != FALSE); }))
        return true;
    if (down && viaX)
        XKey("ctrl", false);
    return false;
}

// Input sent with a modifier held around it (Alt, Ctrl, Shift; 0 for
// none), all in one batch. Wine takes the modifier state from X again when
// it handles a pointer event, and X is late with the one of the cursor's
// last move on a loaded machine: handled between a modifier pressed on its
// own and the input, it lets the modifier go. Within one batch it comes
// after them all.
inline void SendWithModifier(WORD modifier, std::vector<INPUT> inputs)
{
    if (modifier != 0) {
        inputs.insert(inputs.begin(), KeyInput(modifier, TRUE));
        inputs.push_back(KeyInput(modifier, FALSE));
    }
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

// A key pressed with a modifier held.
inline void Chord(WORD modifier, WORD vk)
{
    SendWithModifier(modifier, {KeyInput(vk, TRUE), KeyInput(vk, FALSE)});
    Pump(40);
}

// A key pressed with several modifiers held, pressed in the order given
// and let go the other way round, all in one batch (SendWithModifier).
inline void ChordWith(const std::vector<WORD>& modifiers, WORD vk)
{
    std::vector<INPUT> inputs;
    for (WORD m : modifiers)
        inputs.push_back(KeyInput(m, TRUE));
    inputs.push_back(KeyInput(vk, TRUE));
    inputs.push_back(KeyInput(vk, FALSE));
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        inputs.push_back(KeyInput(*m, FALSE));
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    Pump(40);
}

// Types text key by key into the focused window, Shift where the keyboard
// layout needs it.
inline void TypeText(const char* text)
{
    for (; *text; ++text) {
        const SHORT vk = ::VkKeyScanA(*text);
        if (vk & 0x100)
            Chord(VK_SHIFT, LOBYTE(vk));
        else
            Key(LOBYTE(vk));
    }
}

inline BOOL Alive(const CWnd* wnd) { return wnd && ::IsWindow(wnd->GetSafeHwnd()); }

inline CPoint ScreenCentre(const CWnd& wnd, const CRect& rect)
{
    CPoint p = rect.CenterPoint();
    wnd.ClientToScreen(&p);
    return p;
}

// A step of PlayInput that only waits.
inline INPUT Pause()
{
    INPUT in = {};
    in.type = INPUT_HARDWARE;
    return in;
}

// The wait that InputTaken and PostedHandled share: hooks the thread of
// `window` with `watch`, has `send` put a marker into that thread's queue
// and waits until `count` (what `watch` has seen) moves on, pumping when
// the thread is this one and sleeping otherwise. False when `send` failed,
// or the marker was not taken within the time, or the window went first,
// or `reachable` says the thread can no longer take the marker.
template <class Send, class Reachable>
inline bool WaitForMarker(HWND window, DWORD timeoutMs, HOOKPROC watch, LONG (*count)(), Send send,
                          Reachable reachable)
{
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    if (thread == 0)
        return false;
    const bool own = thread == ::GetCurrentThreadId();
    HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, watch, nullptr, thread);
    if (hook == nullptr)
        return false;
    const LONG before = count();
    const bool sent = send();
    const DWORD end = ::GetTickCount() + timeoutMs;
    bool taken = false;
    while (sent && !(taken = count() != before) && ::IsWindow(window) && reachable(thread) &&
           (int)(::GetTickCount() - end) < 0) {
        if (own)
            Pump(2);
        else
            ::Sleep(5);
    }
    ::UnhookWindowsHookEx(hook);
    return taken;
}

// Returns once the thread of `window` has taken every input event sent
// before the call, so that what the events did can be read back: from
// another thread (a player beside a modal loop) by waiting, from the
// window's own thread by pumping its messages meanwhile. A marker key goes
// in after them; a thread takes its input in order and each event only
// once the one before has been handled (or has opened a nested loop, a
// message box's or a scroll bar's say, that takes the marker). The marker
// reaches no window. False when the thread did not take it within the
// time, or the window or the thread's last active window went first (the
// input closed it).
class InputTaken
{
public:
    static bool Wait(HWND window, DWORD timeoutMs = kHangMs)
    {
        return WaitForMarker(
            window, timeoutMs, Watch, Released,
            [] {
                INPUT marker[] = {KeyInput(kMarker, TRUE), KeyInput(kMarker, FALSE)};
                ::SendInput(2, marker, sizeof(INPUT));
                return true;
            },
            HasKeyboardTarget);
    }

private:
    enum { kMarker = VK_F24 };
    // A key reaches a thread's focus or active window; a thread with
    // neither (its window closing) drops it.
    static bool HasKeyboardTarget(DWORD thread)
    {
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof gui;
        return ::GetGUIThreadInfo(thread, &gui) && (gui.hwndFocus != nullptr || gui.hwndActive != nullptr);
    }
    // The marker's releases taken (its press comes before).
    static LONG& ReleaseCount()
    {
        static LONG count = 0;
        return count;
    }
    static LONG Released() { return ::InterlockedCompareExchange(&ReleaseCount(), 0, 0); }
    static LRESULT CALLBACK Watch(int code, WPARAM removed, LPARAM param)
    {
        MSG* msg = reinterpret_cast<MSG*>(param);
        if (code == HC_ACTION && removed == PM_REMOVE && msg->wParam == kMarker &&
            (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
            if (msg->message == WM_KEYUP)
                ::InterlockedIncrement(&ReleaseCount());
            msg->message = WM_NULL;
        }
        return ::CallNextHookEx(nullptr, code, removed, param);
    }
};

// From a thread beside the test's: returns once the thread of the
// foreground window, when it is this process's, has taken every input event
// sent before (InputTaken).
inline void ForegroundInputTaken()
{
    DWORD process = 0;
    HWND target = ::GetForegroundWindow();
    if (target != nullptr && ::GetWindowThreadProcessId(target, &process) != 0 && process == ::GetCurrentProcessId())
        InputTaken::Wait(target);
}

// Input sent from another thread (the parameter: a std::vector<INPUT>) for
// the time the test's thread is held by a modal loop such as a drag. Before
// each step, a pause a hand would make, and then a wait until the thread
// that takes the input (the foreground window's, when it is this process's)
// has taken every event sent before: the loop a step is meant for may start
// late on a busy machine, and a step sent before the one before was taken
// would find the loop in another state (a move taken after the key that
// ends the loop, a release before the press that starts it).
inline DWORD WINAPI PlayInput(LPVOID param)
{
    const std::vector<INPUT>* steps = static_cast<const std::vector<INPUT>*>(param);
    for (INPUT in : *steps) {
        ::Sleep(120);
        ForegroundInputTaken();
        if (in.type != INPUT_HARDWARE)
            ::SendInput(1, &in, sizeof(in));
    }
    return 0;
}

// Plays `steps` (PlayInput) from a helper thread while this thread pumps,
// held meanwhile in whatever modal loop the input before or the steps
// open; then, given the window that takes them, waits until its thread has
// taken the last. Input that opens the loop is best sent (not pumped)
// before: the helper's first step then waits until it has been taken. The
// helper ends by itself, each of its waits bounded. False when it could not
// be started.
inline bool PlayWhilePumping(const std::vector<INPUT>& steps, HWND window = nullptr)
{
    HANDLE player = ::CreateThread(nullptr, 0, PlayInput, const_cast<std::vector<INPUT>*>(&steps), 0, nullptr);
    if (player == nullptr)
        return false;
    while (::WaitForSingleObject(player, 0) == WAIT_TIMEOUT)
        Pump(2);
    ::CloseHandle(player);
    if (window != nullptr && ::IsWindow(window))
        InputTaken::Wait(window);
    return true;
}

// A left click at `at` whose handling may hold this thread in a modal loop
// (a menu's, a drag's): the press sent from here, the release and then the
// steps for that loop from a helper thread, each once the input before has
// been taken (PlayWhilePumping).
inline bool ClickAndPlay(CPoint at, const std::vector<INPUT>& steps, HWND window = nullptr)
{
    MoveTo(at);
    WaitApartFromLastPress(at, MOUSEEVENTF_LEFTDOWN);
    PressSpacing::Pressed(at, MOUSEEVENTF_LEFTDOWN);
    Send(ButtonInput(TRUE));
    std::vector<INPUT> rest = {ButtonInput(FALSE)};
    rest.insert(rest.end(), steps.begin(), steps.end());
    return PlayWhilePumping(rest, window);
}

// From a helper thread beside a modal loop: the window that `find` names
// (null until there is one) once it shows, is the foreground window and its
// thread has taken the input sent before, so that keys sent next reach it;
// null when none did within the bound.
template <class Find>
inline HWND WaitUntilForeground(Find find)
{
    const DWORD end = ::GetTickCount() + kHangMs;
    HWND window = nullptr;
    while (!((window = find()) != nullptr && ::IsWindowVisible(window) && ::GetForegroundWindow() == window)) {
        if ((int)(::GetTickCount() - end) > 0)
            return nullptr;
        ::Sleep(10);
    }
    return InputTaken::Wait(window) ? window : nullptr;
}

// From a helper thread: each key pressed and let go in one batch, and
// taken by the thread of `window` (or the window gone, closed by it)
// before the next.
inline void PressKeysFor(HWND window, std::initializer_list<WORD> keys)
{
    for (WORD vk : keys) {
        INPUT press[] = {KeyInput(vk, TRUE), KeyInput(vk, FALSE)};
        ::SendInput(2, press, sizeof(INPUT));
        InputTaken::Wait(window);
    }
}

// Returns once every message posted to the thread of `window` before the
// call has been handled, and, on the test's own thread, what they left to
// paint has been painted: a private message posted to the window after
// them is taken from the queue only once they all have been (a thread
// takes its posted messages in order, each once the one before has been
// handled or has opened a nested loop, which then takes the marker). The
// marker reaches no window. From another thread it waits; on the window's
// own thread it pumps meanwhile. False when the marker was not taken within
// the time or the window went first.
class PostedHandled
{
public:
    static bool Wait(HWND window, DWORD timeoutMs = kHangMs)
    {
        const bool own = ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
        const bool taken = WaitForMarker(
            window, timeoutMs, Watch, Taken,
            [window] { return ::PostMessageA(window, Marker(), 0, 0) != FALSE; },
            [](DWORD) { return true; });
        if (taken && own)
            Pump(); // what the messages before left invalid
        return taken;
    }

private:
    static UINT Marker()
    {
        static const UINT marker = ::RegisterWindowMessageA("uitest posted marker");
        return marker;
    }
    static LONG& TakenCount()
    {
        static LONG count = 0;
        return count;
    }
    static LONG Taken() { return ::InterlockedCompareExchange(&TakenCount(), 0, 0); }
    static LRESULT CALLBACK Watch(int code, WPARAM removed, LPARAM param)
    {
        MSG* msg = reinterpret_cast<MSG*>(param);
        if (code == HC_ACTION && removed == PM_REMOVE && msg->message == Marker()) {
            ::InterlockedIncrement(&TakenCount());
            msg->message = WM_NULL;
        }
        return ::CallNextHookEx(nullptr, code, removed, param);
    }
};

inline bool PumpUntilPostedHandled(HWND window, DWORD timeoutMs = kHangMs)
{
    return PostedHandled::Wait(window, timeoutMs);
}

// On the thread of the windows: pumps until the foreground window has
// taken the input sent before and handled what that posted. When the
// foreground is another process's, until no input is left queued here.
inline void PumpUntilInputHandled()
{
    DWORD process = 0;
    HWND target = ::GetForegroundWindow();
    if (target != nullptr && ::GetWindowThreadProcessId(target, &process) != 0 &&
        process == ::GetCurrentProcessId()) {
        if (InputTaken::Wait(target) && ::IsWindow(target))
            PostedHandled::Wait(target);
        return;
    }
    PumpUntil([] { return (HIWORD(::GetQueueStatus(QS_INPUT)) & QS_INPUT) == 0; });
}

// Pumps until every timer of this thread that falls due within `spanMs`
// from now has fired and been handled (a tooltip's delay, a hover's):
// the system hands a thread its due timers in the order they fall due, so
// a timer of our own due after them comes after them. False when ours did
// not come within the time.
inline bool PumpUntilTimersDue(DWORD spanMs, DWORD timeoutMs = kHangMs)
{
    static UINT_PTR ours = 0;
    static bool fired = false;
    struct Ours
    {
        static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD)
        {
            if (id == ours)
                fired = true;
        }
    };
    fired = false;
    ours = ::SetTimer(nullptr, 0, spanMs, Ours::Fired);
    if (ours == 0)
        return false;
    const bool came = PumpUntil([] { return fired; }, spanMs + timeoutMs);
    ::KillTimer(nullptr, ours);
    ours = 0;
    return came;
}

// Pumps until the windows of this thread have seen where the pointer now
// is: the input sent taken, and the system's watch for the pointer
// leaving a window or resting on one (a timer of the hover time) due and
// what it posted handled.
inline bool PumpUntilPointerNoticed(HWND window)
{
    UINT hover = 400;
    ::SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
    // A thread with neither focus nor an active window takes no marker key:
    // its pointer input is taken once none is left queued for it.
    const bool taken = InputTaken::Wait(window) ||
                       PumpUntil([] { return (HIWORD(::GetQueueStatus(QS_INPUT)) & QS_INPUT) == 0; });
    return taken && PumpUntilTimersDue(2 * hover) && PumpUntilPostedHandled(window);
}

// Pumps until a rectangle of the screen has not changed for `stillMs`:
// what was still to be painted there, or moving, has come to rest. False
// when it did not within the time.
inline bool PumpUntilStill(const RECT& screen, DWORD stillMs = 300, DWORD timeoutMs = kHangMs)
{
    const int width = screen.right - screen.left, height = screen.bottom - screen.top;
    const DWORD end = ::GetTickCount() + timeoutMs;
    std::vector<DWORD> last = ReadPixels(nullptr, screen.left, screen.top, width, height);
    DWORD since = ::GetTickCount();
    while (::GetTickCount() - since < stillMs) {
        if ((int)(::GetTickCount() - end) > 0)
            return false;
        Pump(20);
        std::vector<DWORD> now = ReadPixels(nullptr, screen.left, screen.top, width, height);
        if (now != last) {
            last.swap(now);
            since = ::GetTickCount();
        }
    }
    return true;
}

// Notepad started as a process of its own, for a window of another process:
// its main window and edit box once they show (null when they never did, or
// the process did not start). Ended by force when the object goes.
class NotepadProcess
{
public:
    NotepadProcess()
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        char command[] = "notepad.exe";
        m_started = ::CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                     &m_process) != FALSE;
        if (!m_started)
            return;
        PumpUntil(
            [&] { return (m_window = ::FindWindowA("Notepad", nullptr)) != nullptr && ::IsWindowVisible(m_window); });
        m_edit = m_window ? ::FindWindowExA(m_window, nullptr, "Edit", nullptr) : nullptr;
    }
    ~NotepadProcess()
    {
        if (!m_started)
            return;
        ::TerminateProcess(m_process.hProcess, 0);
        ::WaitForSingleObject(m_process.hProcess, 5000);
        ::CloseHandle(m_process.hThread);
        ::CloseHandle(m_process.hProcess);
    }
    NotepadProcess(const NotepadProcess&) = delete;
    NotepadProcess& operator=(const NotepadProcess&) = delete;

    bool Started() const { return m_started; }
    HWND Window() const { return m_window; }
    HWND Edit() const { return m_edit; }

    // Moves the window there on top and waits until the screen shows it
    // painted there; false (nothing done) when it has no edit box.
    bool ShowAt(int x, int y, int width, int height) const
    {
        if (m_edit == nullptr)
            return false;
        ::SetWindowPos(m_window, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
        // Painted before the call returns (the paint is sent to notepad's
        // thread); the screen follows once its surface is flushed.
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASENOW | RDW_ALLCHILDREN);
        const RECT area = {x, y, x + width, y + height};
        PumpUntilStill(area);
        return true;
    }

    // A point of the edit box, from its window's corner, in screen
    // coordinates.
    CPoint InEdit(int x, int y) const
    {
        RECT area = {};
        ::GetWindowRect(m_edit, &area);
        return CPoint(area.left + x, area.top + y);
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
    HWND m_window = nullptr;
    HWND m_edit = nullptr;
};

} // namespace uitest
