// CEditImageWnd: the editor frame's client. It holds the image being edited
// and shows it centred or scrolled at a zoom kept as an exact fraction, in
// one of five zoom modes (a percentage, full size, fit image, fit width, fit
// height); it opens files and single frames of multi-frame files, fills the
// frame's status panes and caption, and paints only what lies under the
// update region. The arithmetic lives in editor/core/ViewGeometry.h.
//
// Threading rule: while an effect runs (m_busy) the worker writes m_image
// and this window only paints it; nothing here replaces or frees m_image
// then.
#pragma once

#include <windows.h>
#include <atomic>
#include <cstdint>
#include <vector>

#include "app/TwainClient.h"
#include "editor/UndoHistory.h"
#include "editor/core/ViewGeometry.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "image/AppImage.h"

class CEditImageWnd : public CWnd, public CTwainClient
{
public:
    // Mouse tools.
    enum { kToolPan = 1000, kToolZoomIn = 1001, kToolZoomOut = 1002, kToolSelect = 1003, kToolCrop = 1004 };
    // Status panes of the editor frame written here.
    enum { kPanePosition = 1, kPaneSize = 2, kPaneInfo = 3, kPaneDate = 4, kPaneProgress = 5, kPaneZoom = 6 };

    CEditImageWnd();
    ~CEditImageWnd() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // frame -1 opens the whole file showing frame 0 (and counts its
    // frames); otherwise the frame to show, clamped to the file's frames.
    // The image is decoded aside and replaces the shown one only on
    // success, so a failed open leaves image, path and texts as they were.
    BOOL OpenImageFile(LPCSTR path, int frame);

    void ApplyZoomMode(int mode);
    // Keeps the image point at the client's centre.
    void SetZoom(int num, int den);
    void UpdateScrollBars();
    void CenterOn(int x, int y);
    void UpdateZoomStatus();
    void ShowFileInfo();
    // Forgets the undo history, the selection and the working copy.
    void ResetEditState();

    // Where the zoomed image lies in the client (right/bottom inclusive).
    CRect ImageRectInView() const;
    CPoint ImageToView(CPoint image) const;
    CPoint ViewToImage(CPoint view) const;
    CRect ImageToView(const CRect& image) const;
    CRect ViewToImage(const CRect& view) const;
    ViewPointF ViewToImageF(float x, float y) const;

    // The save question; FALSE when the user cancels.
    BOOL QuerySaveChanges();

    // State read by the frame, the commands and the tests.
    ZoomFraction GetZoom() const { return {m_zoomNum, m_zoomDen}; }
    int GetZoomMode() const { return m_zoomMode; }
    void SetZoomMode(int mode) { m_zoomMode = mode; }
    const CAppImage& GetImage() const { return *m_image; }
    const CString& GetPath() const { return m_path; }
    int GetFrameIndex() const { return m_frameIndex; }
    int GetFrameCount() const { return m_frameCount; }
    BOOL IsBusy() const { return m_busy.load(); }
    // The last text written to a status pane (1 .. 6).
    const CString& GetStatusText(int pane) const;

    // The window handle of the live view, published at creation for the
    // effect worker.
    static HWND PublishedWindow();

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnZoomBox();
    afx_msg void OnViewFullSize();
    afx_msg void OnViewFitImage();
    afx_msg void OnViewFitWidth();
    afx_msg void OnViewFitHeight();
    afx_msg void OnUpdateViewFullSize(CCmdUI* cmdUI);
    afx_msg void OnUpdateViewFitImage(CCmdUI* cmdUI);
    afx_msg void OnUpdateViewFitWidth(CCmdUI* cmdUI);
    afx_msg void OnUpdateViewFitHeight(CCmdUI* cmdUI);
    afx_msg void OnFirstFrame();
    afx_msg void OnPreviousFrame();
    afx_msg void OnNextFrame();
    afx_msg void OnLastFrame();
    afx_msg void OnUpdateFirstFrame(CCmdUI* cmdUI);
    afx_msg void OnUpdatePreviousFrame(CCmdUI* cmdUI);
    afx_msg void OnUpdateNextFrame(CCmdUI* cmdUI);
    afx_msg void OnUpdateLastFrame(CCmdUI* cmdUI);
    afx_msg void OnStatusPane(UINT id);
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* cmdUI);

private:
    CEditImageWnd(const CEditImageWnd&) = delete;
    CEditImageWnd& operator=(const CEditImageWnd&) = delete;

    // The size the geometry uses (400 x 300 without pixels) and that size
    // zoomed.
    void GeometrySize(int32_t* width, int32_t* height) const;
    void ZoomedGeometrySize(int32_t* width, int32_t* height) const;
    ViewRect ClientViewRect() const;
    ViewPoint ImageOrigin() const;
    void Scroll(int bar, UINT code);
    void SelectZoomMode(int mode);
    void OpenFrameCommand(Navigate command);
    void SetStatusText(int pane, const CString& text);
    void SetCaption();
    CString ImageInfoPaneText() const;
    BOOL FrameIsFullScreen() const;

public:
    // Members the effect worker, the mouse tools and the commands share
    // with this window.
    std::atomic<HANDLE> m_workerThread;
    int32_t m_antsPhase;
    int32_t m_antsCounter;
    std::vector<CPoint> m_selectionPoints;
    // The crop rectangle in image coordinates; empty when there is none.
    CRect m_cropRect;
    CAppImage* m_workCopy;
    int32_t m_zoomNum;
    int32_t m_zoomDen;
    CAppImage* m_image;
    CString m_path;
    CUndoHistory m_history;
    int32_t m_frameIndex;
    int32_t m_frameCount;
    int32_t m_zoomMode;
    int32_t m_toolMode;
    BOOL m_dragging;
    BOOL m_zoomLock;
    CPoint m_dragStart;
    CPoint m_dragPoint;
    UINT m_commandId;
    std::atomic<BOOL> m_busy;

private:
    CString m_statusTexts[7];
};
