// CEditImageWnd: the editor frame's client. It holds the image being edited
// and shows it centred or scrolled at a zoom kept as an exact fraction, in
// one of five zoom modes (a percentage, full size, fit image, fit width, fit
// height); it opens files and single frames of multi-frame files, fills the
// frame's status panes and caption, and paints only what lies under the
// update region. The arithmetic lives in editor/core/ViewGeometry.h.
//
// Threading rule: while an effect runs (m_worker) the worker writes m_image
// and this window only paints it; nothing here replaces or frees m_image
// then. A command whose library call frees the destination's bitmap and
// allocates another may pull rows from under a paint, so until that run's
// result stands the window shows and measures the run's source instead
// (ShownPicture).
#pragma once

#include <windows.h>
#include <atomic>
#include <cstdint>
#include <vector>

#include "app/TwainClient.h"
#include "editor/EffectWorker.h"
#include "editor/UndoHistory.h"
#include "editor/core/ViewGeometry.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "image/AppImage.h"

// Wine stretches a 24-bit bitmap about ten times slower than a 32-bit one,
// far more than widening its rows costs: the view widens the part of a
// 24-bit picture under the update region into buffer and stretches it from
// there to dc (COLORONCOLOR), pixel for pixel what the picture's own
// StretchPartToDc gives. src is in picture rows from the top, dst in the
// view, both half-open. False, with nothing drawn, for another depth.
bool StretchWidened(HDC dc, const CPxImage& image, const ViewRect& dst, const ViewRect& src,
                    std::vector<uint32_t>& buffer);

// A 24-bit picture's rows widened to 32 bits once each while an effect run
// writes it: the run's progress reports paint the rows done as they come,
// and the final repaint stretches from the rows kept instead of widening
// the whole picture again. Only rows known final are kept; outside a hold
// the picture may change unseen, so nothing is kept then.
class CWidenedRows
{
public:
    // Keeps rows of image from now on (none yet). Kept rows are dropped as
    // well when the held picture's bitmap is another one than the rows came
    // from (a new size, depth or allocation).
    void Hold(const CPxImage* image);
    void Release();
    bool Holds(const CPxImage* image) const { return m_held != nullptr && m_held == image; }
    // As StretchWidened, for the held picture: the stored rows src needs
    // are widened unless kept, and kept when below finalRows (the rows a
    // run has finished). False, with nothing drawn, for another depth.
    bool Stretch(HDC dc, const ViewRect& dst, const ViewRect& src, int32_t finalRows);
    // The buffer for a paint outside the hold; what was kept is dropped.
    std::vector<uint32_t>& Scratch();

private:
    const CPxImage* m_held = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // The bitmap the kept rows were widened from.
    const uint8_t* m_rowsOf = nullptr;
    // Full rows in stored order (the bottom row first), as the picture's.
    std::vector<uint32_t> m_bits;
    std::vector<uint8_t> m_kept;
};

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

    // How an open ended: Refused when a run was going or the save question
    // was cancelled (nothing was read), Failed when the file did not give
    // an image (its reason in LastOpenFailure()).
    enum class OpenOutcome { Opened, Refused, Failed };
    // frame -1 opens the whole file showing frame 0 (and counts its
    // frames); otherwise the frame to show, clamped to the file's frames.
    // The image is decoded aside and replaces the shown one only on
    // success, so a failed open leaves image, path and texts as they were.
    // Nothing is shown about a failure here: the caller says it where the
    // user is looking.
    OpenOutcome TryOpenImageFile(LPCSTR path, int frame);
    // TryOpenImageFile, with a failure's reason shown in a message box.
    // TRUE when the file was opened.
    BOOL OpenImageFile(LPCSTR path, int frame);
    // Why the last open failed ("" after an open that did not fail): the
    // image library's reason, or the system's when the file could not be
    // read at all.
    const CString& LastOpenFailure() const { return m_openFailure; }
    const CString& LastFailedPath() const { return m_openFailurePath; }
    // The message box of the last failed open, owned by this view.
    void ShowOpenFailure();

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
    // The picture the window paints and measures: the image, or, while a
    // run whose command replaces the image's bitmap has not yet put its
    // result in place, the run's source (the picture as it was).
    const CAppImage& ShownPicture() const { return m_showRunSource ? *m_workCopy : *m_image; }
    const CString& GetPath() const { return m_path; }
    int GetFrameIndex() const { return m_frameIndex; }
    int GetFrameCount() const { return m_frameCount; }
    // A run is going or being waited for: no open and no run may start.
    BOOL IsBusy() const { return m_worker.IsBusy() || m_worker.IsRunning() || m_worker.IsWaiting(); }
    // The last text written to a status pane (1 .. 6).
    const CString& GetStatusText(int pane) const;

    // The window handle of the live view, published at creation for the
    // effect worker.
    static HWND PublishedWindow();

    // File and clipboard commands: EditImageWndFile.cpp.
    // Where a new list item goes: in front of the current one, or at the
    // head when the current index lies outside a list of count items.
    static int InsertPosition(int currentIndex, int count);

    // Writes image to path with the type of its extension. A failed save
    // (the library keeps an existing file as it was) shows the library's
    // reason and returns FALSE; so does an image without pixels.
    BOOL SaveImageToFile(CAppImage& image, LPCSTR path);
    // A new item for path goes into the frame's list at the current
    // position and is opened there (through the frame, with its save
    // question). FALSE without an editor frame or when the open failed.
    BOOL InsertFileAtCurrent(LPCSTR path);
    // The index of path in the frame's list (case ignored); -1 when absent.
    int FindInFileList(LPCSTR path) const;
    // The TWAIN receiver: saves the delivered image under a name the user
    // chooses and inserts that file into the list.
    void OnImageReceived(HANDLE hDib, const TW_IMAGEINFO& info) override;

protected:
    afx_msg void OnFileOpen();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnFileClose();
    afx_msg void OnAcquire();
    afx_msg void OnUpdateAcquire(CCmdUI* cmdUI);
    afx_msg void OnBrowse();
    afx_msg void OnExit();
    afx_msg void OnCopyImage();
    afx_msg void OnCopyFile();
    afx_msg void OnCopyTo();
    // The options sheet on its viewer page; enabled once the sheet has
    // pages.
    afx_msg void OnAutoPlayConfigure();
    afx_msg void OnUpdateAutoPlayConfigure(CCmdUI* cmdUI);
    // Print and e-mail the shown file (EditImageWndTools.cpp); enabled
    // while a file is shown and no other tool runs.
    afx_msg void OnEmailImage();
    afx_msg void OnPrintImage();
    afx_msg void OnUpdateFileTool(CCmdUI* cmdUI);
    // Desktop wallpaper from the shown file; Restore always.
    afx_msg void OnWallpaper(UINT id);
    afx_msg void OnWallpaperStretched();
    afx_msg void OnUpdateWallpaper(CCmdUI* cmdUI);

private:
    // Runs the open (TRUE) or save dialog; FALSE when cancelled.
    BOOL RunFileDialog(BOOL open, LPCSTR presetName, CString& chosen);
    // Save and Save As. Inside the save question Save As only writes the
    // file: opening it there would change the list under the open that
    // asked. TRUE when the image was written.
    BOOL SaveInPlace(BOOL insideQuestion);
    BOOL SaveAs(BOOL insideQuestion);
    // Before Save writes over a file of several pages, which it would cut
    // to the shown one: IDYES to write, IDNO for Save As, IDCANCEL to write
    // nothing. IDYES without asking for a file of one page.
    int ConfirmSavingOnePage();
    // Writes the image over the shown file, which then holds the shown
    // picture (one page) and no longer differs from it.
    BOOL WriteOverShownFile();
    // The message box of the file commands, owned by this view.
    int FileMessageBox(LPCSTR text, UINT type);

public:
    // Effect runs and undo: EditImageWndEffect.cpp.
    // Starts commandId on the effect worker with g_effectParams. final
    // records an undo step and marks the image modified; a preview
    // (final FALSE) starts from the snapshot. fromDialog: the working copy
    // already holds the image to start from. FALSE, with nothing started,
    // while a wait is pumping or when the worker could not start.
    BOOL StartEffect(UINT commandId, BOOL final, BOOL fromDialog);
    // Stops a running run and waits for it, serving this thread's messages.
    void WaitForEffect();
    // Stops a running run and takes back the step it recorded.
    void CancelEffect();
    // The image as an effect dialog opened on it.
    void TakeSnapshot();
    void RestoreSnapshot(BOOL alsoDisplayed);
    void PushUndoState(BOOL fromWorkCopy);
    BOOL IsModified() const { return m_history.IsModified() ? TRUE : FALSE; }
    void SetModified(BOOL modified) { m_history.SetModified(modified != FALSE); }
    // A run's thread is alive (commands are disabled meanwhile).
    BOOL IsEffectRunning() const { return m_worker.IsRunning() ? TRUE : FALSE; }
    // Inside WaitForEffect's message pump.
    BOOL IsWaitingForEffect() const { return m_worker.IsWaiting() ? TRUE : FALSE; }
    // The run's wait cursor is on (switched, not counted: a run's end may
    // be handled twice). OnSetCursor shows the wait cursor while it is.
    BOOL IsWaitCursorOn() const { return m_waitCursor; }
    const CAppImage& GetSnapshot() const { return m_snapshot; }
    const CAppImage& GetWorkCopy() const { return *m_workCopy; }
    const CEffectWorker& GetEffectWorker() const { return m_worker; }
    // While a run is going every command's interface is disabled but Exit,
    // the keyboard indicators and the status panes; its commands are
    // refused as well (an accelerator does not ask the interface first).
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnUpdateUndo(CCmdUI* cmdUI);
    afx_msg void OnUpdateRedo(CCmdUI* cmdUI);
    afx_msg LRESULT OnEffectProgress(WPARAM done, LPARAM total);

private:
    void SetWaitCursor(BOOL on);
    // Shows the run's source (true) or the image (false), and widens rows
    // for that picture from now on.
    void SetShowRunSource(bool show);
    void ShowProgressPane(BOOL show);
    void SetProgressPercent(int percent);
    void EndOfRun();
    void ShowRunFailure(const char* reason);

    CEffectWorker m_worker;
    CAppImage m_snapshot;
    BOOL m_waitCursor = FALSE;
    // Rows of the running effect already painted by its progress reports.
    int32_t m_rowsShown = 0;
    // The 32-bit rows a paint stretches from (EditImageWndPaint.cpp), held
    // over a run for its picture.
    CWidenedRows m_paintRows;
    // The stored rows of the running effect's picture that are final: its
    // progress reports' share of the picture, less a row.
    int32_t m_rowsFinal = 0;
    // Set while CancelEffect waits for the run it stops.
    bool m_cancelling = false;
    // The running command frees and replaces m_image's bitmap on the
    // worker: the window shows the run's source (m_workCopy) until the run
    // ends, or until the first progress report of a command whose new
    // bitmap is in place by then.
    bool m_showRunSource = false;
    // Set while m_workCopy is also the newest undo step (a final run not
    // from a dialog reads it): the history owns it then.
    bool m_workCopyLent = false;
    // Once the worker has let go of a lent working copy: leaves it to the
    // history and starts a new one. Before anything clears the history.
    void EndWorkCopyLoan();

public:
    // Image and effect commands: EditImageWndCommands.cpp.
protected:
    afx_msg void OnImageCommand(UINT id);
    afx_msg void OnUpdateColorDepth(CCmdUI* cmdUI);
    afx_msg void OnAutoLevels();
    afx_msg void OnSepia();
    afx_msg void OnDialogCommand(UINT id);

private:
    // Runs the dialog; after IDOK its first `slots` slots go to the worker
    // and its command's final run starts from the dialog's snapshot.
    BOOL RunEffectDialog(class CEffectPreviewDlg& dialog, int slots);

public:
    // Mouse tools: EditImageWndMouse.cpp.
    // cancel: forget the crop rectangle (repainting when there was one);
    // otherwise crop the image to it through an effect run (one undo step).
    void EndCropTracker(bool cancel);
    // Forgets the selection of the image and its outline; the marching-ants
    // timer keeps running.
    void ClearSelection(bool redraw);
    // Sets the zoom and scrolls the image point to the client's centre, the
    // zoom mode unchanged (the click, band and wheel zooms).
    void ZoomCenteredOn(ZoomFraction z, CPoint imagePoint);
    int GetToolMode() const { return m_toolMode; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnToolPan();
    afx_msg void OnToolZoomIn();
    afx_msg void OnToolZoomOut();
    afx_msg void OnToolSelect();
    afx_msg void OnToolCrop();
    afx_msg void OnUpdateTool(CCmdUI* cmdUI);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);

private:
    void TrackCropRectangle(CPoint point);
    void DrawRubberBand(CPoint from, CPoint to);
    void DrawMarchingAnts();
    void EndMouseZoom(const CRect& band);
    void EndSelection(const CRect& band);
    // The crop rectangle in view coordinates, for hit tests and the tracker.
    CRect CropRectInView() const;
    void RunBrowse();

public:
    // The options sheet changed the settings: the caption (full path or
    // name) and the background are shown anew.
    void SettingsChanged();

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

private:
    CString m_statusTexts[7];
    CString m_openFailure;
    CString m_openFailurePath;
};
