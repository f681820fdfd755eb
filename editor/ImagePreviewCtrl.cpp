// The preview control's state: creation, loading a file, the frame decoder
// and animator threads and their stop. Painting and the rotation drag are in
// ImagePreviewPaint.cpp.
#include "editor/ImagePreviewCtrl.h"

#include <algorithm>

#include "app/EnvManager.h"
#include "app/PathAccess.h"
#include "app/ViewerApp.h"
#include "image/ImageType.h"

namespace {

// The shortest time a frame stays, in hundredths of a second.
const int32_t kMinFrameDelay = 15;

// The TIFF decoder reads only its header with -1; the others that can stop
// after the header do so with 1 (and decode fully when they cannot).
int32_t HeaderOnlyEscape(LPCSTR path)
{
    return ImageTypeFromExtension(path) == (int32_t)IMAGE_TYPE_TIF ? -1 : 1;
}

// The library keeps the decode scale in a byte; a reduction of 256 would
// wrap to 0, which means full size. Every decoder that scales stops at 8.
uint8_t DecodeScaleByte(int reduction) { return (uint8_t)std::min(reduction, 255); }

}  // namespace

BEGIN_MESSAGE_MAP(CImagePreviewCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_CAPTURECHANGED()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CImagePreviewCtrl::CImagePreviewCtrl()
    : m_rotating(0), m_mode(ModeNormal), m_angle(0.0f), m_lastPoint(0, 0), m_imageRect(0, 0, 0, 0),
      m_backColor(RGB(255, 255, 255)), m_sizing(FALSE), m_stop(0), m_decoding(0), m_animating(0),
      m_frameDelay(0), m_shown(nullptr), m_stopDepth(0), m_pendingLoad(FALSE)
{
    m_wake = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CImagePreviewCtrl::~CImagePreviewCtrl()
{
    // The threads hold a pointer to this object.
    StopAnimation();
    if (m_wake)
        ::CloseHandle(m_wake);
    // The class stays registered: the framework hands the same class name to
    // every window asking for the same style and keeps it for the process,
    // so unregistering it here would break the next control's creation.
}

BOOL CImagePreviewCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    m_className = AfxRegisterWndClass(0);
    return CWnd::CreateEx(0, m_className, nullptr, style, rect, parent, id);
}

void (*CImagePreviewCtrl::s_decoderEndHook)() = nullptr;
void (*CImagePreviewCtrl::s_frameWaitHook)(HANDLE, DWORD) = nullptr;

// ---- Loading ----

void CImagePreviewCtrl::LoadImageFile(LPCSTR path)
{
    if (m_stopDepth > 0) {
        // Asked from a message dispatched while the threads are being
        // stopped: the waiting call loads it when its wait is over.
        m_pendingLoad = TRUE;
        m_pendingPath = path ? path : "";
        return;
    }
    CString next = path ? path : "";
    for (;;) {
        LoadNow(next.IsEmpty() ? nullptr : (LPCSTR)next);
        if (!m_pendingLoad)
            break;
        m_pendingLoad = FALSE;
        next = m_pendingPath;
    }
}

void CImagePreviewCtrl::LoadNow(LPCSTR path)
{
    // The old file's threads end before anything they read changes.
    StopThreads();
    if (m_pendingLoad)
        return;  // a newer request supersedes this one
    m_shown = nullptr;
    FreeFrames();
    m_image.FreeAll();
    m_failure.Empty();

    BOOL loaded = FALSE;
    if (path && *path) {
        // The probe must give the full size: a header read honours the
        // decode scale left from the previous file. Decoders of one-frame
        // formats leave the frame count and delay as the last file set them.
        m_image.SetDecodeScale(1);
        m_image.SelectFrame(0);
        m_image.m_info.frameCount = 0;
        m_image.m_info.frameDelay = 0;
        m_image.SetEscapeCode(HeaderOnlyEscape(path));
        m_image.LoadByExtension(path);
        m_image.SetEscapeCode(0);
        CRect client;
        if (GetSafeHwnd())
            GetClientRect(&client);
        const int reduction = PreviewReduction(m_image.Width(), m_image.Height(), client.Width(), client.Height());
        m_image.FreeAll();
        m_image.SetDecodeScale(DecodeScaleByte(reduction));
        loaded = m_image.LoadByExtension(path) && m_image.HasPixels();
    }

    if (loaded) {
        m_path = path;
        m_frameDelay = (int32_t)m_image.FrameDelay();
        m_stop = 0;
        ::ResetEvent(m_wake);
        // Set here rather than by the thread, so that a stop asked before the
        // thread runs still waits for it.
        m_decoding = 1;
        HANDLE thread = ::CreateThread(nullptr, 0, &CImagePreviewCtrl::DecodeFramesThread, this, 0, nullptr);
        if (thread) {
            ::CloseHandle(thread);
        } else {
            m_decoding = 0;
            m_shown = &m_image;
            Invalidate(TRUE);
        }
        return;
    }

    // Nothing to show. The path goes too, or a later resize would bring
    // back the previous file. A file asked for says why, where its picture
    // would be.
    if (path && *path)
        m_failure = PictureFailureReason(path, m_image.LastError());
    m_image.FreeAll();
    m_path.Empty();
    m_shown = nullptr;
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CImagePreviewCtrl::ReloadIfOutgrown()
{
    if (m_path.IsEmpty() || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (m_image.Width() < client.Width() || m_image.Height() < client.Height()) {
        const CString path = m_path;
        LoadImageFile(path);
    }
}

// ---- Threads ----

void CImagePreviewCtrl::StopThreads()
{
    m_stop = 1;
    if (m_wake)
        ::SetEvent(m_wake);
    ++m_stopDepth;
    // The threads reach the window only by calls that wait for nothing from
    // this thread, so the wait answers sent messages alone. Posted messages
    // (user input, a close) stay queued for the message loop: dispatched here
    // they would run inside whoever asked for the load, and a close would
    // destroy the frame, this control and the callers' windows under them.
    while (m_decoding || m_animating) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    --m_stopDepth;
}

void CImagePreviewCtrl::FreeFrames()
{
    for (CAppImage* frame : m_frames)
        delete frame;
    m_frames.clear();
}

void CImagePreviewCtrl::StopAnimation()
{
    if (m_stopDepth > 0) {
        // A host going away while a load waits: the waiting load shows
        // nothing instead.
        m_pendingLoad = TRUE;
        m_pendingPath.Empty();
        return;
    }
    if (m_decoding || m_animating)
        StopThreads();
    // A nested load asked during the wait is dropped: the control is done.
    m_pendingLoad = FALSE;
    CAppImage* shown = m_shown;
    if (shown && shown != &m_image)
        m_shown = m_image.HasPixels() ? &m_image : nullptr;
    FreeFrames();
    m_frames.shrink_to_fit();
}

DWORD WINAPI CImagePreviewCtrl::DecodeFramesThread(LPVOID param)
{
    CImagePreviewCtrl* self = static_cast<CImagePreviewCtrl*>(param);
    HWND hWnd = self->GetSafeHwnd();
    const int count = self->m_image.FrameCount();
    // Frames only serve the animation: a single image needs no copy.
    BOOL stopped = FALSE;
    if (count >= 2) {
        CRect client;
        if (hWnd)
            ::GetClientRect(hWnd, &client);
        const int reduction =
            PreviewReduction(self->m_image.Width(), self->m_image.Height(), client.Width(), client.Height());
        for (int i = 0; i < count; i++) {
            if (self->m_stop) {
                stopped = TRUE;
                break;
            }
            CAppImage* frame = new CAppImage;
            frame->SelectFrame(i);
            frame->SetDecodeScale(DecodeScaleByte(reduction));
            if (frame->LoadByExtension(self->m_path) && frame->HasPixels() && !self->m_stop)
                self->m_frames.push_back(frame);
            else
                delete frame;
            if (i == 0) {
                self->m_shown = &self->m_image;
                ::InvalidateRect(hWnd, nullptr, TRUE);
            }
        }
        if (stopped) {
            self->FreeFrames();
        }
    } else {
        self->m_shown = &self->m_image;
        ::InvalidateRect(hWnd, nullptr, TRUE);
    }

    if (!stopped && count >= 2) {
        // The animator is counted as running before the decoder reports its
        // end, so a waiting stop never sees both clear in between.
        self->m_animating = 1;
        HANDLE thread = ::CreateThread(nullptr, 0, &CImagePreviewCtrl::AnimationThread, self, 0, nullptr);
        if (thread)
            ::CloseHandle(thread);
        else
            self->m_animating = 0;
    }
    if (s_decoderEndHook)
        s_decoderEndHook();
    // The last touch of the control: after this the user-interface thread
    // may change or free it.
    self->m_decoding = 0;
    return 0;
}

DWORD WINAPI CImagePreviewCtrl::AnimationThread(LPVOID param)
{
    CImagePreviewCtrl* self = static_cast<CImagePreviewCtrl*>(param);
    HWND hWnd = self->GetSafeHwnd();
    const size_t count = self->m_frames.size();
    const int32_t delay = std::max(self->m_frameDelay, kMinFrameDelay);
    size_t i = 0;
    while (!self->m_stop && count > 0) {
        if (AppSettings().m_animatePreview) {
            self->m_shown = self->m_frames[i];
            ::InvalidateRect(hWnd, nullptr, TRUE);
            i = (i + 1) % count;
        }
        if (s_frameWaitHook)
            s_frameWaitHook(self->m_wake, (DWORD)delay * 10);
        else
            ::WaitForSingleObject(self->m_wake, (DWORD)delay * 10);
    }
    self->m_animating = 0;
    return 0;
}

// ---- Resizing ----

void CImagePreviewCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    ReloadIfOutgrown();
}

void CImagePreviewCtrl::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    if (hitTest >= HTSIZEFIRST && hitTest <= HTSIZELAST)
        m_sizing = TRUE;
    CWnd::OnNcLButtonDown(hitTest, point);
}

void CImagePreviewCtrl::OnCaptureChanged(CWnd* wnd)
{
    if (m_sizing) {
        ReloadIfOutgrown();
        m_sizing = FALSE;
    }
    if (m_rotating)
        m_rotating = FALSE;
    CWnd::OnCaptureChanged(wnd);
}
