// CSlideShowWnd: the full-screen slide show window. A drawing thread (a
// Win32 thread) loads each image, fits it to the screen and paints it with a
// transition straight onto the window's device context; the user-interface
// thread only clears the window once and handles keys, the mouse and the
// cursor timer.
#pragma once

#include <windows.h>
#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/String.h"
#include "framework/Wnd.h"

class CEnvManager;

class CSlideShowWnd : public CWnd
{
    DECLARE_DYNAMIC(CSlideShowWnd)
public:
    CSlideShowWnd();
    ~CSlideShowWnd() override;

    // The files to show, copied: the browser list's items may change or go
    // while the show runs. Folders among them are skipped.
    void SetPaths(const std::vector<CString>& paths);
    const std::vector<CString>& GetPaths() const { return m_paths; }

    // Copies the settings again and creates the full-screen window.
    virtual BOOL Start();

    // Ends the drawing thread: sets the stop flag and event, cancels drawing
    // in progress, and dispatches this thread's messages until the drawing
    // thread has ended.
    void StopShow();

    BOOL IsThreadDone() const { return m_threadDone.load() != 0; }

    // The time without mouse moves after which the cursor is hidden.
    enum { kCursorTimer = 799, kCursorDelay = 3000 };
    // Test seam: told the period each time the cursor timer is started.
    static void (*s_cursorTimerHook)(UINT elapse);

    std::atomic<uint8_t> m_threadDone;
    // Passes the drawing thread has made over the paths; tests count them
    // to see that a show with nothing to draw waits instead of spinning.
    std::atomic<uint32_t> m_passCount{0};
    uint8_t m_fitToScreen;
    int32_t m_stepDelay;
    int32_t m_delayMs;
    int32_t m_repeat;
    int32_t m_transitions;
    COLORREF m_backColor;
    HCURSOR m_cursor;

    // The window class' name, registered by the first window object.
    static const char* const kClassName;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void CopySettings();
    // (Re)starts the timer that hides the cursor after kCursorDelay ms.
    void StartCursorTimer();
    static DWORD WINAPI ThreadEntry(LPVOID parameter);
    void DrawingThread();
    // Shows one file; false when it could not be loaded or the show stopped.
    bool ShowFile(LPCSTR path, HDC screen, HDC memory, HBRUSH background, int screenWidth, int screenHeight);

    std::vector<CString> m_paths;
    HANDLE m_thread;
    // Set once the window's first paint has filled it with the background.
    // The drawing thread starts drawing only then, and later paints leave
    // the screen to it, so no erase ever wipes a picture it has drawn.
    HANDLE m_firstPaint;
};
