/*
 * Implements a floating tool window that carries one control bar or one tabbed pane: it creates
 * the window, fits it around the bar, rolls it up, saves and reloads it, and gets rid of it once
 * empty. The held bar is kept as a window handle; SetDockedBar and RemoveDockedBar change it
 * together with the title, the roll-up timer and a static index of floating bars by control id.
 * Loading takes two stages: Serialize creates the window hidden, then ReattachBarsAfterLoad finds
 * the bar by its saved id, puts it in and may show the frame. A second static list holds the
 * created frames until OnDestroy or the destructor takes them out.
 */
#include "ui/docking/MiniFrameWnd.h"

#include <algorithm>

#include "framework/Archive.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/SavedPlacement.h"
#include "ui/frame/Workspace.h"
#include "ui/frame/ToolBar.h"
#include "ui/docking/MiniFrameWndGeometry.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/TabbedToolbar.h"

// The message number is only known at run time, so it cannot be a case label; WindowProc compares
// against it before anything else is dispatched.
UINT GetCheckEmptyMiniFrameMessage()
{
    static UINT message = ::RegisterWindowMessageA("UIMSG_CHECKEMPTYMINIFRAME");
    return message;
}

namespace {

// Erases every element equal to value. A value that is not in the list changes nothing, so
// OnDestroy and the destructor can both remove the same frame.
template <class T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// The list is a function-local static, built on first use, so it does not depend on the order in
// which source files initialise their globals.
std::vector<CUIMiniFrameWnd*>& MiniFrames()
{
    static std::vector<CUIMiniFrameWnd*> frames;
    return frames;
}

// A bar is kept by handle: one destroyed without leaving the index reads as
// gone instead of as freed memory.
struct FloatingEntry
{
    // Unique within the index: UpdateFloatingBarIndex drops an older entry with the same id before
    // it adds a new one.
    UINT id;
    HWND bar;
};

std::vector<FloatingEntry>& FloatingBars()
{
    static std::vector<FloatingEntry> bars;
    return bars;
}

// Serialize takes only an archive, so the owner of a frame being loaded reaches it through this
// variable. It has to be set with SetFrameBeingLoaded before the frames are read.
CFrameWnd* g_frameBeingLoaded = nullptr;

// The dock method of a bar put back where a loaded layout had it.
const int kDockMethodRestore = 3;

const UINT_PTR kDockCheckTimerId = 4;
const UINT_PTR kRollUpTimerId = 5;
// In milliseconds: the frame rolls up or down about a quarter of a second, at most, after the
// cursor has moved.
const UINT kRollUpPeriod = 250;
// Behaviour flag of a bar that wants its floating frame to roll up.
const DWORD kBehaviourRollUp = 0x10;

// The style of a floating frame made for a bar that floats.
const DWORD kFloatingStyle = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MFS_SYNCACTIVE;

} // namespace

// Turns a tab back into a bar of its own under pNewParent. The tabbed pane is fetched first, while
// the bar still sits inside it, and is told to drop the bar only after the bar has its new parent.
void TakeBarOutOfTabbedPane(CUIControlBar* pBar, CWnd* pNewParent)
{
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
        return;
    CUIBaseTabbedBar* pTabbed = pBar->GetParentTabbedBar();
    pBar->SetParent(pNewParent);
    if (pTabbed != nullptr)
        pTabbed->RemoveControlBar(pBar);
    pBar->EnableCaption(TRUE);
    pBar->ShowWindow(SW_SHOW);
}

// VERSIONABLE_SCHEMA lets the archive hand over records with other schema numbers instead of
// throwing. Serialize does not ask for the number and reads the same nine values each time, so a
// change to the record needs a schema check there.
IMPLEMENT_SERIAL(CUIMiniFrameWnd, CMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CUIMiniFrameWnd, CMiniFrameWnd)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CONTEXTMENU()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CUIMiniFrameWnd::CUIMiniFrameWnd()
    : ownerFrame(nullptr), dockingHighlight(0), pinState(0), rememberedRect(0, 0, 0, 0), beingMoved(FALSE),
      dragOrigin(0, 0), captionHeight(0), barWindow(nullptr), captionButtons(0), loadedBarId(0), loadedStyle(0),
      lastMoveCursor(0, 0), deleteOnNcDestroy(TRUE), pressedButton(0), hotButton(0), buttonRepaintRect(0, 0, 0, 0),
      captionActive(FALSE), skipNextMouseMove(FALSE), tooltip(nullptr), minTrackWidth(0), minTrackHeight(0),
      rollUpTimer(0), rolledUp(FALSE), unrolledHeight(0), hideWhenEmpty(FALSE), focusToRestore(nullptr)
{
    RecalcCaptionHeight();
}

CUIMiniFrameWnd::~CUIMiniFrameWnd()
{
    // Covers a frame whose OnDestroy never ran; after a normal destruction the frame is already
    // out of the list.
    EraseValue(MiniFrames(), this);
    RemoveCaptionButtons();
}

BOOL CUIMiniFrameWnd::CreateFloating(const CRect& rect, CWnd* pOwnerFrame)
{
    return CreateFrame("", kFloatingStyle, rect, pOwnerFrame);
}

BOOL CUIMiniFrameWnd::CreateFrame(LPCSTR title, DWORD style, const CRect& rect, CWnd* pParent)
{
    return CreateFrameWithStyles(0, title, style, rect, pParent);
}

BOOL CUIMiniFrameWnd::CreateFrameWithStyles(DWORD exStyle, LPCSTR title, DWORD style, const CRect& rect,
                                            CWnd* pParent)
{
    // The owner is kept as a handle and turned back into an object at each use, so an owner that
    // has been destroyed is found as null and not through a stale pointer.
    ownerFrame = pParent != nullptr ? pParent->GetSafeHwnd() : nullptr;
    // A frame over a right-to-left owner is mirrored like the owner.
    if (ownerFrame != nullptr)
        exStyle |= ::GetWindowLongA(ownerFrame, GWL_EXSTYLE) & WS_EX_LAYOUTRTL;
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, AfxArrowCursor(),
                                           (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1));
    // WS_POPUP is added whatever style the caller passes, including one read from a layout, and
    // WS_EX_TOOLWINDOW keeps the frame off the taskbar.
    if (!CreateEx(exStyle | WS_EX_TOOLWINDOW, className, title != nullptr ? title : "", style | WS_POPUP, rect,
                  pParent, 0))
        return FALSE;
    RecalcCaptionHeight();
    // The client area shrinks to our own caption and borders.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CreateCaptionTooltip();
    GetWindowRect(&rememberedRect);
    MiniFrames().push_back(this);
    // With no owner there is no dock manager to register with, and the frame still counts as
    // created.
    if (pParent == nullptr)
        return TRUE;
    // Only a CFrameWnd is asked for its dock manager. Any other kind of parent yields null here,
    // and the creation fails below.
    CUIFrameDockManager* pManager =
        pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? CUIDockingHelper::FindDockManager(pParent) : nullptr;
    if (pManager == nullptr) {
        // A frame nobody keeps must not stay on the screen; the caller still
        // owns the object after FALSE.
        DestroyHalfLoadedWindow();
        return FALSE;
    }
    pManager->RegisterMiniFrame(this);
    return TRUE;
}

CFrameWnd* CUIMiniFrameWnd::GetFrameBeingLoaded()
{
    return g_frameBeingLoaded;
}

void CUIMiniFrameWnd::SetFrameBeingLoaded(CFrameWnd* pFrame)
{
    g_frameBeingLoaded = pFrame;
}

// The layout record, nine 32-bit little-endian values: the window style,
// the window rectangle (screen), whether the window is visible, the held
// bar's control id (0 without one), the caption-button flags and the pin
// state. The visible value is not used when reading: the style carries it.
void CUIMiniFrameWnd::SerializeFrameFields(CArchive& ar)
{
    if (ar.IsStoring()) {
        CRect rect;
        GetWindowRect(&rect);
        // A rolled-up frame comes back unrolled.
        if (rolledUp)
            rect.bottom = rect.top + unrolledHeight;
        CWnd* pBar = GetFirstBar();
        ar << (UINT)GetStyle();
        ar << (int)rect.left << (int)rect.top << (int)rect.right << (int)rect.bottom;
        ar << (int)(IsWindowVisible() ? 1 : 0);
        // The bar is saved by id alone; ReattachBarsAfterLoad looks it up again by this number.
        ar << (int)(pBar != nullptr ? pBar->GetDlgCtrlID() : 0);
        ar << (UINT)captionButtons;
        ar << (int)pinState;
        return;
    }
    UINT style = 0, buttons = 0;
    int left = 0, top = 0, right = 0, bottom = 0, visible = 0, barId = 0, pinned = 0;
    // The order must match the storing branch. Reading into locals first means that an archive
    // which ends early, and so throws, leaves the frame's fields as they were.
    ar >> style >> left >> top >> right >> bottom >> visible >> barId >> buttons >> pinned;
    loadedStyle = style;
    rememberedRect.SetRect(left, top, right, bottom);
    loadedBarId = barId;
    captionButtons = buttons;
    pinState = pinned;
}

// Storing only writes the record, while loading also creates the window, owned by the frame set
// through SetFrameBeingLoaded. A window that cannot be created becomes an archive exception, so
// the caller's load stops there instead of going on with a frame that has no window.
void CUIMiniFrameWnd::Serialize(CArchive& ar)
{
    SerializeFrameFields(ar);
    if (ar.IsStoring())
        return;
    // The rectangle may be from a monitor that is gone: the frame comes
    // back where its caption can be grabbed.
    rememberedRect = PlaceSavedFloatingRect(rememberedRect);
    // Made hidden: the frame shows once it holds its bar again, so a read
    // that fails later leaves nothing on the screen.
    if (!CreateFrame("", loadedStyle & ~WS_VISIBLE, rememberedRect, GetFrameBeingLoaded()))
        AfxThrowArchiveException(CArchiveException::generic);
}

// The object outlives its window here: whoever made it deletes it.
void CUIMiniFrameWnd::DestroyHalfLoadedWindow()
{
    if (m_hWnd == nullptr)
        return;
    // CFrameWnd::PostNcDestroy deletes the object. The flag holds that back for this one
    // DestroyWindow and is set again afterwards, so a later window of the same object would delete
    // it as usual.
    deleteOnNcDestroy = FALSE;
    DestroyWindow();
    deleteOnNcDestroy = TRUE;
}

void CUIMiniFrameWnd::PostNcDestroy()
{
    if (deleteOnNcDestroy)
        CMiniFrameWnd::PostNcDestroy();
}

// Null when there is no owner, when the owner is gone or when it has no dock manager; the callers
// here test for that.
CUIFrameDockManager* CUIMiniFrameWnd::GetOwnerDockManager() const
{
    CWnd* pOwner = ownerFrame != nullptr ? CWnd::FromHandlePermanent(ownerFrame) : nullptr;
    return pOwner != nullptr ? CUIDockingHelper::FindDockManager(pOwner) : nullptr;
}

// These two messages are taken ahead of the message map: the first because its number is
// registered at run time, the second because OnLButtonUpMessage has to look at the state both
// before and after the normal handling.
LRESULT CUIMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetCheckEmptyMiniFrameMessage())
        return OnCheckEmptyMiniFrame(wParam, lParam);
    if (message == WM_LBUTTONUP)
        return OnLButtonUpMessage(wParam, lParam);
    return DispatchFrameMessage(message, wParam, lParam);
}

// Offers the message to the caption code, then to the moving code, and only then to the message
// map. The first one that returns TRUE ends the dispatch with its own result.
LRESULT CUIMiniFrameWnd::DispatchFrameMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleCaptionMessage(message, wParam, lParam, result))
        return result;
    if (HandleMoveMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_EXITSIZEMOVE:
        // Gives the focus back to the window that had it before a frame with a toolbar took it;
        // OnSetFocus recorded it. The handle is checked because that window may be gone by now,
        // and it is cleared either way so that it serves once.
        if (focusToRestore != nullptr && ::IsWindow(focusToRestore))
            ::SetFocus(focusToRestore);
        focusToRestore = nullptr;
        return 0;
    default:
        break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CUIMiniFrameWnd::OnLButtonUpMessage(WPARAM wParam, LPARAM lParam)
{
    // A click on a caption button other than pin and close opens that
    // button's menu once the button handling has reset the states.
    const int pressed = pressedButton;
    // Read before the dispatch, like the pressed button, because handling the button-up ends the
    // move and resets both.
    const BOOL moving = beingMoved;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CUIPaneCaptionButton* pUnder = HitTestCaptionButton(cursor);
    const int underCode = pUnder != nullptr ? pUnder->GetHitCode() : 0;
    // The dispatch can delete this object, so the handle is copied to a local. The test that
    // follows uses only that local and the value of the this pointer, and reads no member until it
    // has passed.
    const HWND hWnd = m_hWnd;
    const LRESULT result = DispatchFrameMessage(WM_LBUTTONUP, wParam, lParam);
    // The click may have closed or docked the frame.
    if (!::IsWindow(hWnd) || UI_PERMANENT_AS(CUIMiniFrameWnd, hWnd) != this)
        return result;
    // Press and release must be over the same button. A button pressed and then left, a finished
    // drag, customise mode or a popup that is already open brings up no menu.
    if (pressed != 0 && !moving && underCode == pressed && pressed != UIHT_PIN && pressed != UIHT_CLOSE_FRAME &&
        !CUIToolBar::IsCustomizeMode() && ActivePopupMenu == nullptr)
        ShowToolbarOptionsMenu(pressed);
    return result;
}

BOOL CUIMiniFrameWnd::CanCloseFrame()
{
    // The frame it floats over may keep it open.
    CUIFrameKind* frame = FindFrameKind(CWnd::FromHandlePermanent(ownerFrame));
    // With no frame kind found for the owner nobody can object, and the frame may close.
    return frame == nullptr || frame->OnCloseMiniFrame(this);
}

// Closing only hides the bar and the frame. The bar stays held and the window stays alive, so both
// can be shown again.
void CUIMiniFrameWnd::CloseFrame()
{
    if (CWnd* pBar = GetBar())
        pBar->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
}

// Gives 0 or 1. A handle whose window has been destroyed counts as no bar, although barWindow
// still holds it.
int CUIMiniFrameWnd::GetBarCount() const
{
    return barWindow != nullptr && ::IsWindow(barWindow) ? 1 : 0;
}

// Looks the object up anew at each call and gives null for a window without a permanent one.
// Callers that go on to use the window itself also test it with IsWindow.
CWnd* CUIMiniFrameWnd::GetFirstBar() const
{
    return barWindow != nullptr ? CWnd::FromHandlePermanent(barWindow) : nullptr;
}

// Forgets a held bar that no longer stands for anything. A bar with a control id of its own is
// kept; one with id -1 is kept only if it is a tabbed pane with at least one tab.
void CUIMiniFrameWnd::ValidateDockedBar()
{
    CWnd* pBar = GetFirstBar();
    if (pBar == nullptr || !::IsWindow(pBar->m_hWnd)) {
        barWindow = nullptr;
        return;
    }
    if (pBar->GetDlgCtrlID() != -1)
        return;
    if (pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)) && static_cast<CUIBaseTabbedBar*>(pBar)->GetTabCount() > 0)
        return;
    barWindow = nullptr;
}

// A frame that holds no control bar has nothing to save and reports success, so it does not make a
// whole save fail. LoadBarsState does the same.
BOOL CUIMiniFrameWnd::SaveBarsState(LPCSTR profileName, int index)
{
    CWnd* pBar = GetFirstBar();
    if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
        return TRUE;
    return static_cast<CUIBaseControlBar*>(pBar)->SaveState(profileName, index, (UINT)-1);
}

BOOL CUIMiniFrameWnd::LoadBarsState(LPCSTR profileName, int index)
{
    CWnd* pBar = GetFirstBar();
    if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
        return TRUE;
    return static_cast<CUIBaseControlBar*>(pBar)->LoadState(profileName, index, (UINT)-1);
}

// Second stage of loading, run once the bars exist. If the saved bar is not found, has no window
// or may not float, the frame destroys itself, which also deletes the object, so the caller must
// not use the pointer afterwards without checking.
void CUIMiniFrameWnd::ReattachBarsAfterLoad(CUIFrameDockManager* pDockManager)
{
    CUIBaseControlBar* pFound =
        loadedBarId != 0 && pDockManager != nullptr ? pDockManager->LookupBarById((UINT)loadedBarId, TRUE) : nullptr;
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, pFound);
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || !pBar->CanFloat()) {
        DestroyWindow();
        return;
    }
    CWnd* pOwner = CWnd::FromHandlePermanent(ownerFrame);
    // The bar is first freed from where it is now: out of its tabbed pane, out of auto-hide, then
    // floated if it is still docked. Only after that is it moved into this frame.
    if (pBar->IsTabbed())
        TakeBarOutOfTabbedPane(pBar, pOwner);
    if (pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)) && pBar->IsAutoHidden())
        static_cast<CUIDockingControlBar*>(pBar)->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
    if (!pBar->IsFloating()) {
        CRect rect;
        pBar->GetWindowRect(&rect);
        pBar->FloatBar(rect, kDockMethodRestore, false);
    }
    // The bar may now sit in another floating frame. That one is not destroyed on the spot: with
    // both flags FALSE it posts itself the empty check and goes away when the message arrives.
    if (CUIMiniFrameWnd* pOld = pBar->GetParentMiniFrame()) {
        if (pOld != this)
            pOld->RemoveDockedBar(pBar, FALSE, FALSE);
    }
    pBar->SetParent(this);
    pBar->RecalcHostLayout();
    // Has to come after the removal from the old frame. That call takes the bar out of the
    // floating index and this one puts it back; the other way round the bar would end up missing
    // from it.
    SetDockedBar(pBar);
    ::SetWindowPos(pBar->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // The bar takes the client area the frame was saved with, then the
    // frame fits itself around the bar's own layout.
    CRect client;
    GetClientRect(&client);
    pBar->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->RecordCurrentPosition();
    RecalcFrameLayout();
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->ShowBar(pBar->GetRecentVisibleState(), FALSE, FALSE);
    RebuildCaptionButtons(captionButtons);
    // Both the saved frame and the bar must be visible. The frame is shown without activation, so
    // loading a layout does not pull the user away from the active window.
    if ((loadedStyle & WS_VISIBLE) != 0 && (pBar->GetStyle() & WS_VISIBLE) != 0)
        ShowWindow(SW_SHOWNOACTIVATE);
}

// Works from the bar outwards: takes the size the bar wants and makes the frame large enough for
// it. RecalcLayout goes the other way and stretches the bar to the client area.
void CUIMiniFrameWnd::RecalcFrameLayout()
{
    CWnd* pHeld = GetBar();
    if (pHeld == nullptr || m_hWnd == nullptr)
        return;
    CSize size(0, 0);
    if (pHeld->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar))) {
        CUIBaseControlBar* pBar = static_cast<CUIBaseControlBar*>(pHeld);
        size = pBar->CalcLayoutSize(FALSE, pBar->IsHorizontal());
    }
    // A held window without a usable layout size keeps its present size, so the frame does not
    // collapse around it.
    if (size.cx <= 0 || size.cy <= 0) {
        CRect window;
        pHeld->GetWindowRect(&window);
        size = window.Size();
    }
    if (size.cx > 0 && size.cy > 0) {
        CRect window;
        GetWindowRect(&window);
        CRect client;
        GetClientRect(&client);
        // The caption and borders are the difference between window and client. With a window of
        // 308 by 130 and a client area of 300 by 100 they take 8 by 30, so a bar of 200 by 50
        // gives a frame of 208 by 80.
        SetWindowPos(nullptr, 0, 0, size.cx + window.Width() - client.Width(),
                     size.cy + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Called explicitly because a SetWindowPos that leaves the size as it was sends no WM_SIZE,
    // and OnSize would then not place the bar.
    RecalcLayout();
    GetWindowRect(&rememberedRect);
}

void CUIMiniFrameWnd::RecalcLayout(BOOL)
{
    CWnd* pHeld = GetBar();
    if (pHeld == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    pHeld->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIMiniFrameWnd::RecordBarPosition()
{
    if (CUIBaseControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetBar()))
        pBar->RecordCurrentPosition();
    RecalcFrameLayout();
}

void CUIMiniFrameWnd::RedrawAllMiniFrames()
{
    for (CUIMiniFrameWnd* pFrame : MiniFrames()) {
        if (pFrame->GetSafeHwnd() != nullptr && ::IsWindow(pFrame->m_hWnd))
            pFrame->RedrawWindow(nullptr, nullptr,
                                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
}

void CUIMiniFrameWnd::RemoveDockedBar(CUIBaseControlBar* pBar, BOOL destroyWhenEmpty, BOOL hideWhenEmptyNow)
{
    if (pBar == nullptr)
        return;
    // Kept in a member for OnCheckEmptyMiniFrame, which runs after this call has returned.
    hideWhenEmpty = hideWhenEmptyNow;
    UpdateFloatingBarIndex(pBar, FALSE);
    if (pBar->m_hWnd != barWindow)
        return;
    // Cleared before StopRollUpIfNotAllowed, which asks the held bar whether it wants rolling up.
    // With no bar the flags read 0, so a running timer is stopped.
    barWindow = nullptr;
    SetWindowText("");
    StopRollUpIfNotAllowed();
    if (GetBarCount() > 0 || m_hWnd == nullptr)
        return;
    if (destroyWhenEmpty) {
        DestroyWindow();
        return;
    }
    // Closed once the current message is over: the frame may be the
    // window that is handling it.
    PostMessage(GetCheckEmptyMiniFrameMessage());
}

namespace {

// A toolbar's customise (options) button that is there and enabled.
BOOL HasEnabledOptionsButton(CUIToolBar* pToolBar)
{
    CCustomizeButton* pOptions = pToolBar != nullptr ? pToolBar->GetOptionsButton() : nullptr;
    return pOptions != nullptr && (pOptions->m_nStyle & UITB_DISABLED) == 0;
}

} // namespace

// Takes over the bar's title and icons but does not change its parent. The final RecalcLayout
// places the bar relative to whatever its parent is, so ReattachBarsAfterLoad makes it a child of
// this frame first. Passing the bar already held does nothing.
void CUIMiniFrameWnd::SetDockedBar(CUIBaseControlBar* pBar)
{
    if (pBar == nullptr || pBar->m_hWnd == barWindow)
        return;
    barWindow = pBar->m_hWnd;
    CString title;
    pBar->GetWindowText(title);
    SetWindowText(title);
    if (m_hWnd != nullptr) {
        SendMessage(WM_SETICON, ICON_SMALL, pBar->SendMessage(WM_GETICON, ICON_SMALL, 0));
        SendMessage(WM_SETICON, ICON_BIG, pBar->SendMessage(WM_GETICON, ICON_BIG, 0));
    }
    UpdateFloatingBarIndex(pBar, TRUE);
    CUIToolBar* pToolBar = DYNAMIC_DOWNCAST(CUIToolBar, pBar);
    if (pBar->CanClose())
        RebuildCaptionButtons(HasEnabledOptionsButton(pToolBar) ? (UIMF_BUTTON_CLOSE | UIMF_BUTTON_OPTIONS)
                                                                 : UIMF_BUTTON_CLOSE);
    // A menu bar that has an options button ends up asking for that button alone, even if the step
    // above asked for a close button.
    if (pBar->IsKindOf(RUNTIME_CLASS(CUIMenuBar)) && pToolBar->GetOptionsButton() != nullptr)
        RebuildCaptionButtons(UIMF_BUTTON_OPTIONS);
    // Follows the button choices above, which name no pin button; this call adds the pin to the
    // current flags if the bar rolls up.
    StartRollUpIfAllowed();
    RecalcLayout();
}

// Swaps the held bar in one step, without the emptiness check that RemoveDockedBar would post. The
// old entries leave the index before the new ones go in, so an old bar that has become a tab of
// pNew is listed again by the second call.
void CUIMiniFrameWnd::ReplaceDockedBar(CUIBaseControlBar* pOld, CUIBaseControlBar* pNew)
{
    if (pOld != nullptr) {
        UpdateFloatingBarIndex(pOld, FALSE);
        if (pOld->m_hWnd == barWindow)
            barWindow = pNew != nullptr ? pNew->m_hWnd : nullptr;
    }
    if (pNew != nullptr)
        UpdateFloatingBarIndex(pNew, TRUE);
    StartRollUpIfAllowed();
}

BOOL CUIMiniFrameWnd::IsDockableTo(CUIBaseControlBar* pTarget) const
{
    CUIBaseControlBar* pBar = DYNAMIC_DOWNCAST(CUIBaseControlBar, GetFirstBar());
    return pTarget != nullptr && pBar != nullptr && pTarget->AcceptsBar(pBar);
}

void CUIMiniFrameWnd::UpdatePaneCaptions() {}
void CUIMiniFrameWnd::RecordPanePlacement(CUIBaseControlBar*) {}
void CUIMiniFrameWnd::RecordPanePlacementBeside(CUIBaseControlBar*, CUIBaseControlBar*) {}
void CUIMiniFrameWnd::ShowPane(CUIBaseControlBar*, BOOL) {}

void CUIMiniFrameWnd::MoveBy(int dx, int dy)
{
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(dx, dy);
    SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD CUIMiniFrameWnd::GetDockingMode() const
{
    CUIBaseControlBar* pBar = DYNAMIC_DOWNCAST(CUIBaseControlBar, GetFirstBar());
    return pBar != nullptr ? pBar->GetDockingMode() : CUIFrameDockManager::GetGlobalDockingMode();
}

// Differs from RecalcFrameLayout in that it asks for the horizontal layout whatever way the bar
// lies, and in that it leaves placing the bar to the WM_SIZE that a changed size brings.
void CUIMiniFrameWnd::SizeToContent()
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetFirstBar());
    if (pBar == nullptr || m_hWnd == nullptr)
        return;
    const CSize content = pBar->CalcLayoutSize(FALSE, TRUE);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, content.cx + window.Width() - client.Width(),
                 content.cy + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIMiniFrameWnd::AdjustLayout()
{
    CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetFirstBar());
    if (pBar == nullptr || m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // Refits the bar to the frame and not the frame to the bar. SWP_FRAMECHANGED makes the bar
    // work out its borders again even if its size stays the same.
    pBar->SetBarWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED, nullptr);
    pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- Roll-up ----

namespace {

// Gives 0 for null or for a window that is no control bar, which reads as "does not roll up".
DWORD BehaviourOf(CWnd* pBar)
{
    CUIBaseControlBar* pBase = DYNAMIC_DOWNCAST(CUIBaseControlBar, pBar);
    return pBase != nullptr ? pBase->GetBehaviourFlags() : 0;
}

} // namespace

// The rollUpTimer test makes repeated calls harmless: a frame whose timer already runs keeps it
// and its pin button.
void CUIMiniFrameWnd::StartRollUpIfAllowed()
{
    if ((BehaviourOf(GetFirstBar()) & kBehaviourRollUp) == 0 || m_hWnd == nullptr || rollUpTimer != 0)
        return;
    rollUpTimer = SetTimer(kRollUpTimerId, kRollUpPeriod, nullptr);
    RebuildCaptionButtons(captionButtons | UIMF_BUTTON_PIN);
}

void CUIMiniFrameWnd::StopRollUpIfNotAllowed()
{
    if ((BehaviourOf(GetFirstBar()) & kBehaviourRollUp) != 0 || rollUpTimer == 0)
        return;
    if (m_hWnd != nullptr)
        KillTimer(kRollUpTimerId);
    rollUpTimer = 0;
    RebuildCaptionButtons(captionButtons & ~(DWORD)UIMF_BUTTON_PIN);
}

// Run by the timer, it makes at most one change per tick: a rolled-up frame opens when the cursor
// is over it, an open one rolls up when ShouldRollUp agrees. Nothing happens while the dock
// manager is locked for updates.
void CUIMiniFrameWnd::CheckRollUp()
{
    CUIFrameDockManager* pManager = GetOwnerDockManager();
    if (m_hWnd == nullptr || (pManager != nullptr && pManager->IsUpdateLocked()))
        return;
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    if (rolledUp && IsCursorOverFrame()) {
        SetWindowPos(nullptr, 0, 0, window.Width(), unrolledHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rolledUp = FALSE;
        return;
    }
    if (!rolledUp && ShouldRollUp()) {
        // Saved before the shrink, for unrolling and for SerializeFrameFields. A frame 200 high
        // with a client area 175 high shrinks to 25 and later opens to 200 again.
        unrolledHeight = window.Height();
        // Caption and borders only.
        SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - client.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rolledUp = TRUE;
    }
}

void CUIMiniFrameWnd::OnTimer(UINT_PTR id)
{
    if (id == kRollUpTimerId) {
        CheckRollUp();
        return;
    }
    if (id == kDockCheckTimerId) {
        if (CUIFrameDockManager* pManager = GetOwnerDockManager())
            pManager->ClampFloatingFrame(this);
        return;
    }
    CMiniFrameWnd::OnTimer(id);
}

void CUIMiniFrameWnd::UpdateFloatingBarIndex(CUIBaseControlBar* pBar, BOOL add)
{
    // The id and the handle are both read from the window, so a bar has to leave the index while
    // its window still exists.
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
        return;
    // A tabbed pane without an id of its own stands for its tabs.
    std::vector<CWnd*> entries;
    if (pBar->GetDlgCtrlID() != -1) {
        entries.push_back(pBar);
    } else if (CUIBaseTabbedBar* pTabbed = UI_PERMANENT_AS(CUIBaseTabbedBar, pBar->m_hWnd)) {
        for (int i = 0; i < pTabbed->GetTabCount(); i++) {
            CWnd* pTab = pTabbed->GetTabBar(i);
            if (pTab != nullptr && pTab->GetSafeHwnd() != nullptr && pTab->GetDlgCtrlID() != -1)
                entries.push_back(pTab);
        }
    }
    auto& index = FloatingBars();
    for (CWnd* pEntry : entries) {
        const UINT id = (UINT)pEntry->GetDlgCtrlID();
        // Matching on the id or the handle keeps both unique. If bar A is listed under id 100 and
        // bar B with id 100 is added, A's entry goes and only B's remains; a bar whose id has
        // changed leaves no old entry behind.
        index.erase(std::remove_if(index.begin(), index.end(),
                                   [&](const FloatingEntry& e) { return e.id == id || e.bar == pEntry->m_hWnd; }),
                    index.end());
        if (add)
            index.push_back(FloatingEntry{id, pEntry->m_hWnd});
    }
}

// Entries whose window is gone are passed over, not erased, so a search leaves the index
// unchanged.
CUIBaseControlBar* CUIMiniFrameWnd::FindFloatingBar(UINT id)
{
    for (const FloatingEntry& entry : FloatingBars()) {
        if (entry.id == id && ::IsWindow(entry.bar))
            return UI_PERMANENT_AS(CUIBaseControlBar, entry.bar);
    }
    return nullptr;
}

// Refers to the live list. Creating or destroying a frame changes it, so a caller that may do
// either while looping should loop over a copy.
const std::vector<CUIMiniFrameWnd*>& CUIMiniFrameWnd::GetAllMiniFrames()
{
    return MiniFrames();
}

// The base handler is not called: closing hides the frame through CloseFrame and does not destroy
// the window.
void CUIMiniFrameWnd::OnClose()
{
    if (CanCloseFrame())
        CloseFrame();
}

void CUIMiniFrameWnd::OnDestroy()
{
    if (beingMoved) {
        // Cleared before the capture is released, so the WM_CAPTURECHANGED sent by ReleaseCapture
        // finds the move already over.
        beingMoved = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    KillTimer(kDockCheckTimerId);
    KillTimer(kRollUpTimerId);
    rollUpTimer = 0;
    // The manager has to let go of the frame here, as the object is normally deleted soon after,
    // in PostNcDestroy.
    if (CUIFrameDockManager* pManager = GetOwnerDockManager())
        pManager->UnregisterMiniFrame(this);
    EraseValue(MiniFrames(), this);
    CMiniFrameWnd::OnDestroy();
}

void CUIMiniFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    // Calls CWnd and not the frame base, whose OnSize would run the layout by itself; here it is
    // run once, by the next line.
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
    // A frame grown past the work area's edge comes back inside it.
    CRect window;
    GetWindowRect(&window);
    CRect fitted = window;
    CUIDockingHelper::FitRectToWorkArea(fitted, 0, 0, 0, 0);
    // Only moves the frame. With SWP_NOSIZE no further WM_SIZE follows, so the handler does not
    // call itself again.
    if (fitted.TopLeft() != window.TopLeft())
        SetWindowPos(nullptr, fitted.left, fitted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutCaptionButtons();
    // Sent last, so the caption is painted with its buttons already in their new places.
    SendMessage(WM_NCPAINT);
}

void CUIMiniFrameWnd::OnSizing(UINT side, LPRECT pRect)
{
    CMiniFrameWnd::OnSizing(side, pRect);
    if (rolledUp || pRect == nullptr)
        return;
    CWnd* pHeld = GetFirstBar();
    CRect window;
    GetWindowRect(&window);
    // A frame with a tabbed toolbar keeps its size: the proposed rectangle is replaced by the
    // present one.
    if (pHeld != nullptr && pHeld->IsKindOf(RUNTIME_CLASS(CUITabbedToolbar))) {
        *pRect = window;
        return;
    }
    CUIToolBar* pToolBar = DYNAMIC_DOWNCAST(CUIToolBar, pHeld);
    if (pToolBar == nullptr)
        return;
    const CRect proposed(*pRect);
    // Dragging the left or right edge goes by width; the top, the bottom and the corners go by
    // height. While that measure equals the window's, the rectangle is left as proposed.
    const BOOL acrossWidth = side == WMSZ_LEFT || side == WMSZ_RIGHT;
    if (acrossWidth ? proposed.Width() == window.Width() : proposed.Height() == window.Height())
        return;
    CRect border;
    GetBorderSize(border);
    BOOL vertical = FALSE;
    const int length = ToolbarSizingLength((int)side, proposed, border, captionHeight, vertical);
    // Taken before the toolbar is asked for the new length, since the snapping needs the old
    // button area as well as the new one.
    const CSize oldButtons = pToolBar->CalcButtonsSize(FALSE);
    const CSize newButtons = pToolBar->CalcSizeForLength(length, vertical);
    const BOOL baseToolBar = pToolBar->IsKindOf(RUNTIME_CLASS(CUIBaseToolBar));
    const CRect snapped = SnapToolbarSizingRect((int)side, proposed, window, oldButtons, newButtons, baseToolBar);
    *pRect = snapped;
    pToolBar->RecordCurrentPosition();
    BOOL fullDrag = TRUE;
    ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    // Without full-window dragging only the outline moves; the frame takes
    // the snapped size now.
    if (!fullDrag && baseToolBar)
        SetWindowPos(nullptr, snapped.left, snapped.top, snapped.Width(), snapped.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIMiniFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CMiniFrameWnd::OnSetFocus(pOldWnd);
    // Dropped first, so a window remembered from an earlier activation is not given the focus by
    // mistake; only a frame holding a toolbar records a new one.
    focusToRestore = nullptr;
    CWnd* pHeld = GetFirstBar();
    if (pHeld != nullptr && ::IsWindow(pHeld->m_hWnd) && pHeld->IsKindOf(RUNTIME_CLASS(CUIToolBar)))
        focusToRestore = pOldWnd != nullptr ? pOldWnd->GetSafeHwnd() : nullptr;
    // Toolbars take no focus, whatever the base bar answers.
    CUIBaseControlBar* pVisible = DYNAMIC_DOWNCAST(CUIBaseControlBar, GetFirstVisibleBar());
    if (pVisible != nullptr && pVisible->CanFocus() && !pVisible->IsKindOf(RUNTIME_CLASS(CUIToolBar)))
        pVisible->SetFocus();
    // Brings the owner up along with the frame, without activating it. The frame stays in front,
    // since an owned popup is always above its owner.
    if (ownerFrame != nullptr && ::IsWindow(ownerFrame))
        ::SetWindowPos(ownerFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CUIMiniFrameWnd::OnCheckEmptyMiniFrame(WPARAM, LPARAM)
{
    // Counted again on arrival, because the frame may have been given a bar since the message was
    // posted.
    if (GetBarCount() == 0) {
        if (hideWhenEmpty)
            ShowWindow(SW_HIDE);
        else
            DestroyWindow();
        return 0;
    }
    // A frame whose bar is hidden hides too, so no empty shell stays on the screen.
    CWnd* pBar = GetBar();
    if (pBar != nullptr && (pBar->GetStyle() & WS_VISIBLE) == 0)
        ShowWindow(SW_HIDE);
    return 0;
}

// ---- What the dock manager's hit tests ask of a floating frame ----

CUIBaseControlBar* CUIMiniFrameWnd::FindBarAtPoint(int x, int y, int, BOOL visibleOnly)
{
    CWnd* pHeld = GetFirstBar();
    CUIBaseControlBar* pBar = pHeld != nullptr && ::IsWindow(pHeld->m_hWnd) &&
                                      pHeld->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar))
                                  ? static_cast<CUIBaseControlBar*>(pHeld)
                                  : nullptr;
    if (pBar == nullptr || (visibleOnly && (pBar->GetStyle() & WS_VISIBLE) == 0))
        return nullptr;
    CRect rect;
    // Screen coordinates, so x and y must be screen coordinates as well.
    pBar->GetWindowRect(&rect);
    return rect.PtInRect(CPoint(x, y)) ? pBar : nullptr;
}

// Goes by the bar's own WS_VISIBLE style. IsWindowVisible would also say no while the frame itself
// is hidden, and a bar waiting in a hidden frame would not be counted.
int CUIMiniFrameWnd::GetVisibleBarCount() const
{
    CWnd* pBar = GetFirstBar();
    return pBar != nullptr && ::IsWindow(pBar->m_hWnd) && (pBar->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0;
}

CWnd* CUIMiniFrameWnd::GetFirstVisibleBar() const
{
    return GetVisibleBarCount() == 1 ? GetFirstBar() : nullptr;
}

void CUIMiniFrameWnd::FindDropPlaceInFrame(CUIBaseControlBar*, CPoint, CRect& rect, int& tab,
                                           CUIBaseControlBar*& pTarget)
{
    // Reports no drop place inside the frame; the outputs are set so that the caller does not read
    // old values from them.
    rect.SetRectEmpty();
    tab = 0;
    pTarget = nullptr;
}

BOOL CUIMiniFrameWnd::CanBarsBeTabbed() const
{
    CWnd* pBar = GetFirstBar();
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)) &&
           static_cast<CUIBaseControlBar*>(pBar)->AllowsTabbing();
}

void CUIMiniFrameWnd::OnBarLayoutChanged()
{
    if (CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetFirstBar()))
        pBar->RecordCurrentPosition();
    RecalcFrameLayout();
}

void CUIMiniFrameWnd::RepositionPanes() {}
