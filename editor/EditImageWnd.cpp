/*
 * Runs the picture view of the editor: it opens files and single frames, keeps zoom and scroll
 * bars in step with the picture, and fills the caption and status panes. A successful open decodes
 * into a separate image, clears the edit state, swaps m_image and then applies the zoom mode.
 * Applying a mode sets the fraction m_zoomNum / m_zoomDen, then the scroll ranges, then the scroll
 * positions, in that order. The coordinate conversions read that fraction and those positions
 * afresh, so a converted point holds only until the next zoom, scroll or resize.
 */
#include "editor/EditImageWnd.h"

#include <vector>

#include "app/EnvManager.h"
#include "app/PathAccess.h"
#include "app/ViewerApp.h"
#include "editor/EditFrameWnd.h"
#include "framework/App.h"
#include "res/editor_ids.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarComboBox.h"

namespace {

// Atomic because the effect worker's thread may read the handle while the window's own thread
// stores or clears it. There is one slot for the process, so the view created last is the one
// published.
std::atomic<HWND> g_publishedView{nullptr};

// The product title of the caption (string 156).
CString EditorTitle()
{
    // LoadString fails when the string resource is absent; the literal below keeps the caption
    // from losing its product name.
    CString title;
    if (!title.LoadString(IDR_EDITFRAME))
        title = "Orvane Editor";
    return title;
}

}  // namespace

BEGIN_MESSAGE_MAP(CEditImageWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_COMMAND(ID_ZOOM_RATIO, OnZoomBox)
    ON_CONTROL(CBN_SELENDOK, ID_ZOOM_RATIO, OnZoomBox)
    ON_COMMAND(ID_ZOOM_FULL_SIZE, OnViewFullSize)
    ON_COMMAND(ID_ZOOM_FIT_IMAGE, OnViewFitImage)
    ON_COMMAND(ID_ZOOM_FIT_WIDTH, OnViewFitWidth)
    ON_COMMAND(ID_ZOOM_FIT_HEIGHT, OnViewFitHeight)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FULL_SIZE, OnUpdateViewFullSize)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FIT_IMAGE, OnUpdateViewFitImage)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FIT_WIDTH, OnUpdateViewFitWidth)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FIT_HEIGHT, OnUpdateViewFitHeight)
    ON_COMMAND(ID_FIRST_FRAME, OnFirstFrame)
    ON_COMMAND(ID_PREVIOUS_FRAME, OnPreviousFrame)
    ON_COMMAND(ID_NEXT_FRAME, OnNextFrame)
    ON_COMMAND(ID_LAST_FRAME, OnLastFrame)
    ON_UPDATE_COMMAND_UI(ID_FIRST_FRAME, OnUpdateFirstFrame)
    ON_UPDATE_COMMAND_UI(ID_PREVIOUS_FRAME, OnUpdatePreviousFrame)
    ON_UPDATE_COMMAND_UI(ID_NEXT_FRAME, OnUpdateNextFrame)
    ON_UPDATE_COMMAND_UI(ID_LAST_FRAME, OnUpdateLastFrame)
    // The status panes count as handled so that the frame keeps them
    // enabled; the zoom box and Radial Blur are always enabled.
    ON_COMMAND_RANGE(ID_INDICATOR_POSITION, ID_INDICATOR_ZOOM, OnStatusPane)
    ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_POSITION, ID_INDICATOR_ZOOM, OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_RATIO, OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_EDITOR_PRINT, OnPrintImage)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_PRINT, OnUpdateFileTool)
    ON_UPDATE_COMMAND_UI(ID_EFFECT_RADIAL_BLUR, OnUpdateAlwaysEnabled)
    // File and clipboard commands: EditImageWndFile.cpp.
    ON_COMMAND(ID_EDITOR_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_EDITOR_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_EDITOR_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_EDITOR_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_EDITOR_ACQUIRE, OnAcquire)
    ON_COMMAND(ID_EDITOR_BROWSE, OnBrowse)
    ON_COMMAND(ID_EDITOR_EXIT, OnExit)
    ON_COMMAND(ID_EDITOR_COPY_IMAGE, OnCopyImage)
    ON_COMMAND(ID_EDITOR_COPY, OnCopyFile)
    ON_COMMAND(ID_EDITOR_COPY_TO, OnCopyTo)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_ACQUIRE, OnUpdateAcquire)
    ON_COMMAND(ID_EDITOR_EMAIL, OnEmailImage)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_EMAIL, OnUpdateFileTool)
    // Wallpaper: EditImageWndWallpaper.cpp.
    ON_COMMAND_RANGE(32939, 32941, OnWallpaper)
    ON_COMMAND(32943, OnWallpaperStretched)
    ON_UPDATE_COMMAND_UI_RANGE(32939, 32941, OnUpdateWallpaper)
    ON_UPDATE_COMMAND_UI(32943, OnUpdateWallpaper)
    ON_COMMAND(ID_AUTO_PLAY_CONFIGURE, OnAutoPlayConfigure)
    ON_UPDATE_COMMAND_UI(ID_AUTO_PLAY_CONFIGURE, OnUpdateAutoPlayConfigure)
    // Effect runs and undo: EditImageWndEffect.cpp.
    ON_MESSAGE(WM_EFFECT_PROGRESS, OnEffectProgress)
    ON_COMMAND(ID_EDITOR_UNDO, OnUndo)
    ON_COMMAND(ID_EDITOR_REDO, OnRedo)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_UNDO, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(ID_EDITOR_REDO, OnUpdateRedo)
    // Image and effect commands: EditImageWndCommands.cpp.
    ON_COMMAND_RANGE(ID_IMAGE_BLACK_WHITE, ID_IMAGE_ROTATE_CCW, OnImageCommand)
    ON_COMMAND_RANGE(ID_EFFECT_PINCH, ID_EFFECT_PINCH, OnImageCommand)
    ON_COMMAND_RANGE(ID_EFFECT_PUNCH, ID_EFFECT_PUNCH, OnImageCommand)
    ON_COMMAND_RANGE(ID_EFFECT_CYLINDER, ID_EFFECT_CYLINDER, OnImageCommand)
    ON_COMMAND_RANGE(ID_EFFECT_BATHROOM, ID_EFFECT_BATHROOM, OnImageCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_IMAGE_BLACK_WHITE, ID_IMAGE_TRUE_COLORS, OnUpdateColorDepth)
    ON_COMMAND(ID_EFFECT_AUTO_LEVELS, OnAutoLevels)
    ON_COMMAND(ID_EFFECT_SEPIA, OnSepia)
    ON_COMMAND_RANGE(ID_EFFECT_LEVELS, ID_EFFECT_GAMMA, OnDialogCommand)
    ON_COMMAND_RANGE(ID_IMAGE_FREE_ROTATE, ID_IMAGE_FREE_ROTATE, OnDialogCommand)
    ON_COMMAND_RANGE(ID_EFFECT_NOISE, ID_EFFECT_SKEW, OnDialogCommand)
    ON_COMMAND_RANGE(ID_EFFECT_SWIRL, ID_EFFECT_SWIRL, OnDialogCommand)
    ON_COMMAND_RANGE(ID_EFFECT_GAUSSIAN_BLUR, ID_EFFECT_EMBOSS, OnDialogCommand)
    ON_COMMAND_RANGE(ID_EFFECT_RADIAL_BLUR, ID_EFFECT_RADIAL_BLUR, OnDialogCommand)
    ON_COMMAND_RANGE(ID_IMAGE_SIZE, ID_IMAGE_SIZE, OnDialogCommand)
    // Mouse tools: EditImageWndMouse.cpp.
    ON_COMMAND(ID_TOOL_PAN, OnToolPan)
    ON_COMMAND(ID_TOOL_ZOOM_IN, OnToolZoomIn)
    ON_COMMAND(ID_TOOL_ZOOM_OUT, OnToolZoomOut)
    ON_COMMAND(ID_TOOL_SELECT, OnToolSelect)
    ON_COMMAND(ID_TOOL_CROP, OnToolCrop)
    ON_UPDATE_COMMAND_UI(ID_TOOL_PAN, OnUpdateTool)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ZOOM_IN, OnUpdateTool)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ZOOM_OUT, OnUpdateTool)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SELECT, OnUpdateTool)
    ON_UPDATE_COMMAND_UI(ID_TOOL_CROP, OnUpdateTool)
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEWHEEL()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CEditImageWnd::CEditImageWnd()
    : m_antsPhase(0),
      m_antsCounter(0),
      m_workCopy(new CAppImage),
      m_image(new CAppImage),
      m_frameIndex(0),
      m_frameCount(1),
      m_zoomMode(kZoomModeFullSize),
      m_toolMode(kToolPan),
      m_dragging(FALSE),
      m_zoomLock(FALSE),
      m_commandId(0)
{
    // 80/80 is a ratio of 1, which agrees with the initial full size mode. It goes through
    // ClampZoom as in SetZoom, so both members hold a usable fraction before the first image
    // arrives.
    const ZoomFraction z = ClampZoom({80, 80});
    m_zoomNum = z.num;
    m_zoomDen = z.den;
    m_cropRect.SetRectEmpty();
}

CEditImageWnd::~CEditImageWnd()
{
    // A run still going reads and writes the images deleted here.
    m_worker.Wait();
    // While the working copy is lent, the history owns it as its newest undo step. Ending the loan
    // first gives m_workCopy an object of its own; without this the delete below and the history
    // would both free the same image.
    EndWorkCopyLoan();
    delete m_image;
    delete m_workCopy;
}

BOOL CEditImageWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The framework keeps one class per style set for the whole process.
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS);
    // WS_BORDER is stripped from whatever style the caller passes. The class is registered with
    // CS_DBLCLKS because Windows sends WM_LBUTTONDBLCLK only to windows whose class has that
    // style.
    return CWnd::CreateEx(0, className, nullptr, style & ~WS_BORDER, rect, parent, id);
}

HWND CEditImageWnd::PublishedWindow()
{
    // Null before a view has been created and after the published one was destroyed, so callers
    // must test the result.
    return g_publishedView.load();
}

int CEditImageWnd::OnCreate(LPCREATESTRUCT cs)
{
    // A result of -1 makes the creation fail. Nothing has been published at that point, so no
    // other code gets the handle of a window that never came to life.
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    g_publishedView.store(m_hWnd);
    PublishEffectView(m_hWnd);
    OpenSourceManager(m_hWnd);
    return 0;
}

void CEditImageWnd::OnDestroy()
{
    // The worker reports to this window: let a run end while it exists.
    WaitForEffect();
    // Runs only after WaitForEffect has returned, since that wait serves this thread's messages
    // and the run's last reports are addressed to this handle.
    CWnd::OnDestroy();
    CloseSourceManager();
    // A local copy is needed because compare_exchange_strong overwrites its first argument when
    // the comparison fails, and m_hWnd must keep its value for the test that follows. The exchange
    // clears the slot only if it still names this window, so a view created later stays published.
    HWND self = m_hWnd;
    g_publishedView.compare_exchange_strong(self, nullptr);
    if (GetEffectView() == m_hWnd)
        PublishEffectView(nullptr);
}

// ---- Opening ----

CEditImageWnd::OpenOutcome CEditImageWnd::TryOpenImageFile(LPCSTR path, int frame)
{
    // The worker owns m_image while it runs.
    if (IsBusy() || path == nullptr || *path == '\0')
        return OpenOutcome::Refused;
    // Asked before anything is read or changed, so cancelling leaves the image, path and history
    // as they were.
    if (!QuerySaveChanges())
        return OpenOutcome::Refused;

    // The clamp uses the frame count known from the file already open. A frame other than -1
    // therefore presumes that path names that same file; a different file has to be opened with -1
    // first.
    const int frameIndex = frame == -1 ? 0 : ClampFrameIndex(frame, m_frameCount);
    CAppImage* loaded = new CAppImage;
    // The frame has to be chosen before the load, because the load is what decodes it.
    loaded->SelectFrame(frameIndex);
    HCURSOR oldCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // A load that reports success but yields no pixels counts as a failure too, so m_image is
    // never replaced by an empty picture here.
    const bool ok = loaded->LoadByExtension(path) && loaded->HasPixels();
    ::SetCursor(oldCursor);
    if (!ok) {
        // A failed decode changes nothing: the history, the shown image and
        // the file it came from stay, so Save cannot write a broken image
        // over the old file.
        m_openFailure = PictureFailureReason(path, loaded->LastError());
        m_openFailurePath = path;
        delete loaded;
        return OpenOutcome::Failed;
    }
    m_openFailure.Empty();
    m_openFailurePath.Empty();

    // Must come before the old image is deleted, because it clears the selection through m_image.
    ResetEditState();
    delete m_image;
    m_image = loaded;
    m_history.SetModified(false);
    m_frameIndex = frameIndex;
    // Only opening the whole file renews the count. Stepping to frame 3 of a 5 frame file keeps
    // m_frameCount at 5, so the frame commands still know how far they can go.
    if (frame == -1)
        m_frameCount = m_image->FrameCount();
    // Keeps the count at 1 or more, which the frame commands and the clamp above work from on the
    // next open.
    if (m_frameCount <= 0)
        m_frameCount = 1;
    // Set before the calls below, since the file facts, the info pane and the caption are all
    // built from m_path. The zoom mode is applied again because a fitted zoom depends on the size
    // of the new picture.
    m_path = path;
    ApplyZoomMode(m_zoomMode);
    ShowFileInfo();
    SetCaption();
    // What the message pane said of files passed over on the way is about
    // another picture than this one.
    if (CFrameWnd* parent = GetParentFrame())
        parent->SetMessageText(AFX_IDS_IDLEMESSAGE);
    return OpenOutcome::Opened;
}

BOOL CEditImageWnd::OpenImageFile(LPCSTR path, int frame)
{
    const OpenOutcome outcome = TryOpenImageFile(path, frame);
    // Only Failed shows the box. A refused open returns before touching m_openFailure, so the text
    // stored there may belong to an earlier attempt.
    if (outcome == OpenOutcome::Failed)
        ShowOpenFailure();
    return outcome == OpenOutcome::Opened;
}

void CEditImageWnd::ShowOpenFailure()
{
    // An empty reason means that the last open to get as far as decoding succeeded, or that none
    // has been tried.
    if (m_openFailure.IsEmpty() || m_hWnd == nullptr)
        return;
    CString text;
    text.Format("Unable to open \"%s\":\n%s", (LPCSTR)m_openFailurePath, (LPCSTR)m_openFailure);
    AfxShowMessageBox(m_hWnd, text,
                      AfxGetAppName() != nullptr && *AfxGetAppName() != '\0' ? AfxGetAppName() : "Orvane",
                      MB_OK | MB_ICONEXCLAMATION);
}

void CEditImageWnd::ResetEditState()
{
    // Has to precede Clear: a lent working copy belongs to the history, and clearing would free it
    // while m_workCopy still pointed to it.
    EndWorkCopyLoan();
    m_history.Clear();
    if (m_hWnd != nullptr)
        KillTimer(771);
    m_selectionPoints.clear();
    m_image->ClearSelection();
    // Gives up the pixels but not the object, so m_workCopy stays a valid pointer for the next
    // effect or snapshot.
    m_workCopy->FreeAll();
    // A crop rectangle drawn on another image would cut the new one.
    m_cropRect.SetRectEmpty();
}

void CEditImageWnd::SetCaption()
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        return;
    // Reads the path and frame position as they are now, so it has to be called after those
    // members change, as TryOpenImageFile does.
    const std::string caption = EditorCaption((LPCSTR)EditorTitle(), (LPCSTR)m_path,
                                              AppSettings().m_showFullPath != 0, m_frameIndex, m_frameCount);
    frame->SetWindowText(caption.c_str());
}

void CEditImageWnd::SettingsChanged()
{
    SetCaption();
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// ---- Status panes ----

const CString& CEditImageWnd::GetStatusText(int pane) const
{
    // Static because the function returns a reference; a pane outside 0 to 6 gets this lasting
    // empty string instead of a dangling one.
    static const CString empty;
    return pane >= 0 && pane < 7 ? m_statusTexts[pane] : empty;
}

void CEditImageWnd::SetStatusText(int pane, const CString& text)
{
    if (pane < 0 || pane >= 7)
        return;
    // Stored even when the parent is not an editor frame, so GetStatusText still reports what was
    // last written.
    m_statusTexts[pane] = text;
    if (CEditFrameWnd* frame = dynamic_cast<CEditFrameWnd*>(GetParentFrame()))
        frame->SetStatusText(pane, text);
}

BOOL CEditImageWnd::FrameIsFullScreen() const
{
    // dynamic_cast gives null both for a missing parent and for a frame of another kind, and
    // either case counts as not full screen.
    const CEditFrameWnd* frame = dynamic_cast<const CEditFrameWnd*>(GetParentFrame());
    return frame != nullptr && frame->IsFullScreen();
}

CString CEditImageWnd::ImageInfoPaneText() const
{
    // Before the first image that opened there is nothing to describe.
    const CAppImage& shown = ShownPicture();
    if (!shown.HasPixels())
        return CString();
    return CString(ImageInfoText(shown.Width(), shown.Height(), shown.BitsPerPixel(), (LPCSTR)m_path).c_str());
}

void CEditImageWnd::ShowFileInfo()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Without a path or readable file facts the size, info and date panes keep their previous
    // texts.
    if (m_path.IsEmpty() || !ReadFileFacts(m_path, &data))
        return;
    // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
    // undefined. High 1 and low 0 give 4294967296 bytes.
    const uint64_t size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    SetStatusText(kPaneSize, CString(FileSizeText(size).c_str()));
    SetStatusText(kPaneInfo, ImageInfoPaneText());

    // The standard time-to-text layout: "Wed Jun 30 21:49:08 1993\n".
    FILETIME local;
    SYSTEMTIME t;
    // The file time is in UTC and is converted to local time first. If either conversion fails,
    // the date pane is left alone while size and info are already updated.
    if (::FileTimeToLocalFileTime(&data.ftCreationTime, &local) && ::FileTimeToSystemTime(&local, &t)) {
        static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        CString text;
        // wDayOfWeek counts from 0 for Sunday and indexes its table directly, but wMonth counts
        // from 1. Adding 11 and taking the remainder by 12 shifts it down by one: June is 6, 6 +
        // 11 = 17, and 17 % 12 = 5, which is "Jun". The remainders also keep both indexes inside
        // their tables.
        text.Format("%s %s %2d %02d:%02d:%02d %d\n", days[t.wDayOfWeek % 7], months[(t.wMonth + 11) % 12], t.wDay,
                    t.wHour, t.wMinute, t.wSecond, t.wYear);
        SetStatusText(kPaneDate, text);
    }
}

void CEditImageWnd::UpdateZoomStatus()
{
    // Without pixels the pane is blanked rather than showing a percentage that describes no
    // picture.
    SetStatusText(kPaneZoom, ShownPicture().HasPixels() ? CString(ZoomPercentText(GetZoom()).c_str()) : CString());
    SetStatusText(kPaneInfo, ImageInfoPaneText());
}

// ---- Geometry ----

void CEditImageWnd::GeometrySize(int32_t* width, int32_t* height) const
{
    // Measures ShownPicture, not m_image, because a running effect may be replacing the bitmap of
    // m_image. Passing 0 by 0 when there are no pixels makes GeometryImageSize supply its default
    // size, so zooming and scrolling have a size to work with before the first open.
    const CAppImage& shown = ShownPicture();
    GeometryImageSize(shown.HasPixels() ? shown.Width() : 0, shown.HasPixels() ? shown.Height() : 0, width, height);
}

void CEditImageWnd::ZoomedGeometrySize(int32_t* width, int32_t* height) const
{
    int32_t w = 0, h = 0;
    GeometrySize(&w, &h);
    ZoomedSize(w, h, GetZoom(), width, height);
}

ViewRect CEditImageWnd::ClientViewRect() const
{
    CRect client;
    GetClientRect(&client);
    return {client.left, client.top, client.right, client.bottom};
}

CRect CEditImageWnd::ImageRectInView() const
{
    int32_t zw = 0, zh = 0;
    ZoomedGeometrySize(&zw, &zh);
    // The leading :: is required: the member function of the same name would otherwise hide the
    // free function that does the arithmetic. The scroll positions are inputs here, so they place
    // the image even when the bars are hidden.
    const ViewRect r = ::ImageRectInView(ClientViewRect(), GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT), zw, zh);
    return CRect(r.left, r.top, r.right, r.bottom);
}

ViewPoint CEditImageWnd::ImageOrigin() const
{
    // The top left corner of the zoomed image in client coordinates. The conversions below share
    // it, which keeps image-to-view and view-to-image based on the same placement.
    const CRect r = ImageRectInView();
    return {r.left, r.top};
}

CPoint CEditImageWnd::ImageToView(CPoint image) const
{
    const ViewPoint p = ::ImageToView(ViewPoint{image.x, image.y}, GetZoom(), ImageOrigin());
    return CPoint(p.x, p.y);
}

CPoint CEditImageWnd::ViewToImage(CPoint view) const
{
    const ViewPoint p = ::ViewToImage(ViewPoint{view.x, view.y}, GetZoom(), ImageOrigin());
    return CPoint(p.x, p.y);
}

CRect CEditImageWnd::ImageToView(const CRect& image) const
{
    const ViewRect r = ::ImageToView(ViewRect{image.left, image.top, image.right, image.bottom}, GetZoom(),
                                     ImageOrigin());
    return CRect(r.left, r.top, r.right, r.bottom);
}

CRect CEditImageWnd::ViewToImage(const CRect& view) const
{
    const ViewRect r = ::ViewToImage(ViewRect{view.left, view.top, view.right, view.bottom}, GetZoom(),
                                     ImageOrigin());
    return CRect(r.left, r.top, r.right, r.bottom);
}

ViewPointF CEditImageWnd::ViewToImageF(float x, float y) const
{
    return ::ViewToImageF(ViewPointF{x, y}, GetZoom(), ImageOrigin());
}

// ---- Zoom ----

void CEditImageWnd::ApplyZoomMode(int mode)
{
    // m_zoomLock freezes the current fraction, including against the calls that come from OnSize.
    // Without a window there is no client area to fit to.
    if (m_zoomLock || m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const CAppImage& shown = ShownPicture();
    const bool pixels = shown.HasPixels();
    const ZoomFraction z = ZoomForMode(mode, client.Width(), client.Height(), pixels ? shown.Width() : 0,
                                       pixels ? shown.Height() : 0);
    m_zoomNum = z.num;
    m_zoomDen = z.den;
    // The fraction must already be stored, because the scroll ranges are computed from the zoomed
    // size.
    UpdateScrollBars();
    int32_t w = 0, h = 0;
    GeometrySize(&w, &h);
    // Comes after the ranges are set, since the system limits a scroll position to the current
    // range. Applying a mode thus always returns to the middle of the picture: for 1000 x 600 it
    // centres on point (500, 300).
    CenterOn(w / 2, h / 2);
    Invalidate(TRUE);
    UpdateZoomStatus();
}

void CEditImageWnd::SetZoom(int num, int den)
{
    CRect client;
    GetClientRect(&client);
    // Must be read before the fraction changes, because ViewToImage uses the zoom in force.
    // CenterOn then brings this same image point back to the middle at the new zoom.
    const CPoint centre = ViewToImage(client.CenterPoint());
    const ZoomFraction z = ClampZoom({num, den});
    // m_zoomMode is left as it is, so a later resize goes back to the zoom of that mode unless
    // m_zoomLock is set. Unlike ApplyZoomMode, this method neither invalidates the window nor
    // updates the zoom pane; that is left to the caller.
    m_zoomNum = z.num;
    m_zoomDen = z.den;
    UpdateScrollBars();
    CenterOn(centre.x, centre.y);
}

void CEditImageWnd::UpdateScrollBars()
{
    if (m_hWnd == nullptr)
        return;
    int32_t zw = 0, zh = 0;
    ZoomedGeometrySize(&zw, &zh);
    CRect client;
    GetClientRect(&client);
    // Switching redrawing off validates the window: a repaint asked for
    // before (a new zoom for a new size) would be lost, so it is asked for
    // again once redrawing is back on.
    const HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
    // The FALSE asks for the region without erasing anything. ERROR also stands for a region that
    // could not be created, and then nothing is restored at the end.
    const int pendingKind = pending != nullptr ? ::GetUpdateRgn(m_hWnd, pending, FALSE) : ERROR;
    SetRedraw(FALSE);
    const BOOL fullScreen = FrameIsFullScreen();
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // SIF_POS is left out, so the current position is kept, apart from the system bringing it
    // inside the new range.
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = zh;
    info.nPage = (UINT)client.Height();
    // The system hides a bar whose page covers its whole range and shows it otherwise. Either
    // change alters the client size and can send WM_SIZE, so OnSize and this method may run again
    // inside this call.
    SetScrollInfo(SB_VERT, &info, TRUE);
    // Showing or hiding the first bar resizes the client (and re-applies
    // the zoom inside SetScrollInfo): measure again for the second.
    GetClientRect(&client);
    info.nMax = zw;
    info.nPage = (UINT)client.Width();
    SetScrollInfo(SB_HORZ, &info, TRUE);
    // Setting a range shows a bar the range needs; full screen shows none
    // (the positions still place the image).
    if (fullScreen)
        ShowScrollBar(SB_BOTH, FALSE);
    SetRedraw(TRUE);
    if (pendingKind != ERROR && pendingKind != NULLREGION)
        ::InvalidateRgn(m_hWnd, pending, TRUE);
    // InvalidateRgn does not take over the region, so it is freed here in every case where it was
    // created.
    if (pending != nullptr)
        ::DeleteObject(pending);
}

void CEditImageWnd::CenterOn(int x, int y)
{
    CRect client;
    GetClientRect(&client);
    // Takes an image coordinate, not a view one; CenterScrollPosition applies the zoom. A point
    // near an edge may not reach the centre, because the system keeps the position inside the
    // range.
    SetScrollPos(SB_VERT, CenterScrollPosition(y, GetZoom(), client.top, client.bottom), TRUE);
    SetScrollPos(SB_HORZ, CenterScrollPosition(x, GetZoom(), client.left, client.right), TRUE);
}

void CEditImageWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A fitted zoom depends on the client size, so each resize computes it afresh. This also puts
    // the picture back on its centre and drops a zoom set through SetZoom.
    ApplyZoomMode(m_zoomMode);
}

void CEditImageWnd::SelectZoomMode(int mode)
{
    // Stored before ApplyZoomMode: a scroll bar appearing or vanishing there can send WM_SIZE, and
    // OnSize applies m_zoomMode. With the old mode still stored, that nested call would bring back
    // the old zoom.
    m_zoomMode = mode;
    const int row = ZoomBoxRowOfMode(mode);
    std::vector<CUIToolbarButton*> buttons;
    CUIToolBar::FindCommandButtons(ID_ZOOM_RATIO, buttons);
    // The command may belong to several buttons, not all of them combo boxes; the first combo box
    // found is updated and the search ends.
    for (CUIToolbarButton* button : buttons) {
        if (CUIToolbarComboBoxButton* box = dynamic_cast<CUIToolbarComboBoxButton*>(button)) {
            // Without notification: the box's command would apply the mode
            // a second time.
            box->SelectItem(row, FALSE);
            break;
        }
    }
    ApplyZoomMode(mode);
}

void CEditImageWnd::OnZoomBox()
{
    std::vector<CUIToolbarButton*> buttons;
    CUIToolBar::FindCommandButtons(ID_ZOOM_RATIO, buttons);
    for (CUIToolbarButton* button : buttons) {
        CUIToolbarComboBoxButton* box = dynamic_cast<CUIToolbarComboBoxButton*>(button);
        if (box == nullptr)
            continue;
        const int row = box->GetCurSel();
        // With no valid row selected, the mode and zoom stay unchanged.
        if (row >= 0 && row < kZoomBoxRowCount) {
            m_zoomMode = kZoomBoxRows[row].mode;
            ApplyZoomMode(m_zoomMode);
        }
        break;
    }
    // Hands the keyboard back to the picture, whether or not a row was applied, so that the next
    // keys do not change the box's selection.
    SetFocus();
}

void CEditImageWnd::OnViewFullSize() { SelectZoomMode(kZoomModeFullSize); }
void CEditImageWnd::OnViewFitImage() { SelectZoomMode(kZoomModeFitImage); }
void CEditImageWnd::OnViewFitWidth() { SelectZoomMode(kZoomModeFitWidth); }
void CEditImageWnd::OnViewFitHeight() { SelectZoomMode(kZoomModeFitHeight); }
void CEditImageWnd::OnUpdateViewFullSize(CCmdUI* cmdUI) { cmdUI->SetCheck(m_zoomMode == kZoomModeFullSize); }
void CEditImageWnd::OnUpdateViewFitImage(CCmdUI* cmdUI) { cmdUI->SetCheck(m_zoomMode == kZoomModeFitImage); }
void CEditImageWnd::OnUpdateViewFitWidth(CCmdUI* cmdUI) { cmdUI->SetCheck(m_zoomMode == kZoomModeFitWidth); }
void CEditImageWnd::OnUpdateViewFitHeight(CCmdUI* cmdUI) { cmdUI->SetCheck(m_zoomMode == kZoomModeFitHeight); }

// ---- Frames of a multi-frame file ----

void CEditImageWnd::OpenFrameCommand(Navigate command)
{
    // A negative target means there is no frame to go to. The update handlers below make the same
    // call with the same arguments, so a button is enabled exactly when its target is valid; a
    // change to the rule belongs in FrameCommandTarget.
    const int frame = FrameCommandTarget(command, m_frameIndex, m_frameCount);
    if (frame < 0 || m_path.IsEmpty())
        return;
    // OpenImageFile takes the path by pointer while it replaces m_path.
    const CString path = m_path;
    // Passes a real frame number and not -1, so the stored frame count survives. It is an ordinary
    // open otherwise: it may ask the save question, and it clears the undo history.
    OpenImageFile(path, frame);
}

void CEditImageWnd::OnFirstFrame() { OpenFrameCommand(Navigate::First); }
void CEditImageWnd::OnPreviousFrame() { OpenFrameCommand(Navigate::Previous); }
void CEditImageWnd::OnNextFrame() { OpenFrameCommand(Navigate::Next); }
void CEditImageWnd::OnLastFrame() { OpenFrameCommand(Navigate::Last); }

void CEditImageWnd::OnUpdateFirstFrame(CCmdUI* cmdUI)
{
    cmdUI->Enable(FrameCommandTarget(Navigate::First, m_frameIndex, m_frameCount) >= 0);
}
void CEditImageWnd::OnUpdatePreviousFrame(CCmdUI* cmdUI)
{
    cmdUI->Enable(FrameCommandTarget(Navigate::Previous, m_frameIndex, m_frameCount) >= 0);
}
void CEditImageWnd::OnUpdateNextFrame(CCmdUI* cmdUI)
{
    cmdUI->Enable(FrameCommandTarget(Navigate::Next, m_frameIndex, m_frameCount) >= 0);
}
void CEditImageWnd::OnUpdateLastFrame(CCmdUI* cmdUI)
{
    cmdUI->Enable(FrameCommandTarget(Navigate::Last, m_frameIndex, m_frameCount) >= 0);
}

void CEditImageWnd::OnStatusPane(UINT) {}

void CEditImageWnd::OnUpdateAlwaysEnabled(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
}

// ---- Scrolling ----

void CEditImageWnd::Scroll(int bar, UINT code)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // SIF_ALL includes nTrackPos, the 32-bit position of a thumb being dragged. The position that
    // comes with the scroll message has only 16 bits, which is why OnHScroll and OnVScroll ignore
    // that argument.
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(bar, &info))
        return;
    const int32_t delta = ScrollDelta((int32_t)code, info.nPos, info.nMax, info.nTrackPos);
    // Without movement there is nothing to repaint, which avoids flicker when a scroll code
    // changes nothing.
    if (delta == 0)
        return;
    SetScrollPos(bar, info.nPos + delta, TRUE);
    // The image's place is derived from the scroll position at each paint, so a new position shows
    // only after a repaint. The whole client is invalidated and no pixels are shifted.
    Invalidate(TRUE);
}

void CEditImageWnd::OnHScroll(UINT code, UINT, CScrollBar*)
{
    Scroll(SB_HORZ, code);
}

void CEditImageWnd::OnVScroll(UINT code, UINT, CScrollBar*)
{
    Scroll(SB_VERT, code);
}
