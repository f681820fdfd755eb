// CImagePreviewCtrl: a child window showing one image file fitted into its
// client area. The file is decoded at a reduction that still fills the
// control; a file of two or more frames (animated GIF, multi-page TIFF) is
// played by two background threads, a frame decoder and an animator. In
// rotation mode the user turns a red outline around the image by dragging,
// and every change of the angle is sent to the parent as WM_PREVIEW_ROTATED.
//
// Threading rule: the threads and the user-interface thread share only the
// flags m_stop, m_decoding, m_animating and the pointer m_shown, without a
// lock. The user-interface thread touches m_image, m_path and the frames only
// after both threads have ended; it waits for that by dispatching its own
// messages, so a thread's invalidations never stall on it.
#pragma once

#include <windows.h>
#include <atomic>
#include <cstdint>
#include <vector>

#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "image/AppImage.h"

// Sent to the parent while the angle changes: wParam 0, lParam the angle in
// thousandths of a degree, truncated.
#define WM_PREVIEW_ROTATED 0x9EAA

// ---- Geometry, free of any window ----

// The decode reduction for a w x h image in a cw x ch client: the larger of
// the integer ratios, made even, then 1 to 256. A client below 1 x 1 counts
// as 1 x 1.
int PreviewReduction(int w, int h, int cw, int ch);
// Where images are fitted: the client less 5 pixels a side in mode 0, a
// 320 x 320 square on the client's centre in mode 1.
CRect PreviewTargetRect(const CRect& client, int mode);
// The rectangle a w x h image is drawn in: its own size when both sides are
// smaller than the target's, else scaled to the target keeping its
// proportions; centred in the target.
CRect PreviewDrawRect(int w, int h, const CRect& target);
// p turned by degrees about centre (clockwise on the screen for positive
// angles), each coordinate rounded half away from zero.
CPoint RotatePreviewPoint(CPoint p, CPoint centre, float degrees);
// The angle after a rotation drag moved from `last` to `point` around
// `centre`, in thousandths of a degree, 0 to 360. FALSE when the move tells
// no turn (the same point, or either point on the centre); the angle then
// stays.
BOOL PreviewRotationStep(float angle, CPoint last, CPoint point, CPoint centre, float* result);
// A message where the picture would be, in the interface font, centred in
// `area` and wrapped at its width, in black or white, whichever stands out
// on the background.
void DrawPreviewMessage(CDC& dc, CRect area, const CString& text, COLORREF background);

class CImagePreviewCtrl : public CWnd
{
public:
    enum { ModeNormal = 0, ModeRotation = 1 };

    CImagePreviewCtrl();
    ~CImagePreviewCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The caller repaints after these.
    void SetAngle(float degrees) { m_angle = degrees; }
    void SetRotationMode(int mode) { m_mode = mode; }
    void SetBackColor(COLORREF color) { m_backColor = color; }
    float GetAngle() const { return m_angle; }
    int GetRotationMode() const { return m_mode; }

    // Shows the file; nothing for a null or empty path, and for a file that
    // cannot be decoded why it is not shown (GetFailure).
    void LoadImageFile(LPCSTR path);
    // Ends both threads and frees the frames; the host calls it when it
    // goes away.
    void StopAnimation();

    // What the control holds, for its host and its tests. The frame count
    // is settled once the decoder has ended.
    const CString& GetPath() const { return m_path; }
    // Why the file last asked for shows no picture; empty when it shows one
    // or none was asked for.
    const CString& GetFailure() const { return m_failure; }
    const CAppImage& GetImage() const { return m_image; }
    const CAppImage* GetShownImage() const { return m_shown; }
    int GetFrameCount() const { return (int)m_frames.size(); }
    BOOL IsDecoding() const { return m_decoding != 0; }
    BOOL IsAnimating() const { return m_animating != 0; }

    static DWORD WINAPI DecodeFramesThread(LPVOID control);
    // Test seam: called by the decoder just before it reports its end, so
    // that a test can hold it there while the control waits for it.
    static void (*s_decoderEndHook)();
    static DWORD WINAPI AnimationThread(LPVOID control);
    // Test seam: the animator's wait after showing a frame, given the event
    // a stop sets and the frame's delay in milliseconds. It must return once
    // that event is set, or a stop would wait for it forever. Null waits on
    // the event for the delay.
    static void (*s_frameWaitHook)(HANDLE wake, DWORD delayMs);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);

private:
    // Sets m_stop and answers messages sent to this thread until both
    // threads have ended; posted ones stay queued. m_stop stays set.
    void StopThreads();
    // Deletes the frames; m_shown must not point into them.
    void FreeFrames();
    void LoadNow(LPCSTR path);
    // Reloads m_path when the client has outgrown the decoded image.
    void ReloadIfOutgrown();
    // Without a picture: why the file asked for is not shown, word-wrapped
    // in the middle of the client.
    void PaintFailure(CDC& dc, const CRect& client);

    uint8_t m_rotating;
    int32_t m_mode;
    float m_angle;
    CPoint m_lastPoint;
    CRect m_imageRect;
    COLORREF m_backColor;
    BOOL m_sizing;
    CString m_className;
    CString m_path;
    CString m_failure;
    std::atomic<uint8_t> m_stop;
    std::atomic<uint8_t> m_decoding;
    std::atomic<uint8_t> m_animating;
    int32_t m_frameDelay;
    CAppImage m_image;
    std::atomic<CAppImage*> m_shown;

    // This control's frames (owned), so that two controls never free each
    // other's frames.
    std::vector<CAppImage*> m_frames;
    // Cuts the animator's wait short when a stop is asked.
    HANDLE m_wake;
    // A load asked for by a message sent while StopThreads waits runs when
    // the wait is over, instead of re-entering it.
    int m_stopDepth;
    BOOL m_pendingLoad;
    CString m_pendingPath;
};
