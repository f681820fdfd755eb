/*
 * Runs a window that floats or docks at a screen edge as a shell application bar, and can collapse
 * it there to a thin line. Plain geometry functions choose the edge and cut the strip; docking,
 * floating and dragging then go through PlaceAtSide or MoveBarWindow, which move the window.
 * m_registered, m_placedAtEdge, m_autoHidden and m_slidIn hold the state that frame, hit test and
 * timers read. An edge placement does nothing until the bar is registered with the shell.
 * m_placing, m_dragging and m_inSizeMove keep the window's own moves from starting another
 * placement.
 */
#include "ui/extras/AppBarWnd.h"

#include <shellapi.h>

#include "framework/Gdi.h"
#include "ui/docking/MiniFrameWndGeometry.h"
#include "ui/extras/AppBarShell.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Registry.h"
#include "ui/frame/SavedPlacement.h"
#include "ui/frame/VisualManager.h"

// Zero until the first bar is constructed; from then on the number under which the shell notifies
// every bar.
UINT UIM_APPBAR_CALLBACK = 0;

namespace {

// Timer 1 collapses a slid-out bar once the cursor has left it; timer 2
// shows a slid-in one (nothing here starts it).
const UINT_PTR kSlideInTimerId = 1;
const UINT_PTR kSlideOutTimerId = 2;
// Milliseconds between looks at the cursor, so a bar may stay out for about half a second after
// the cursor has left it.
const UINT kSlideInPeriod = 500;
const DWORD kSlideDuration = 200;

// Indexed by side, as m_dockedSizes is: widths of 80 for left and right, heights of 60 for top and
// bottom.
const int kDefaultDockedSizes[4] = {80, 60, 80, 60};

// These names are the stored format. If one changes, state saved under the old name is no longer
// found.
const char kStateSection[] = "UIAppBars";
const char kStateKeyFormat[] = "%sUIAppBar-%d";
const char kValueAutoHide[] = "IsAutoHide";
const char kValueAlwaysOnTop[] = "IsAlwaysOnTop";
const char kValueSide[] = "Side";
const char kValueFloatRect[] = "RectFloat";
const char kValueDockedSizeFormat[] = "DimsDock%d";

CString DockedSizeValueName(int side)
{
    // Gives DimsDock0 to DimsDock3 for the four sides. Saving and loading both come here, so their
    // names agree.
    CString name;
    name.Format(kValueDockedSizeFormat, side);
    return name;
}

// SWP_FRAMECHANGED makes Windows ask for the client area again even when the size stays the same,
// which is needed because the borders depend on the edge.
const UINT kPlaceFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;

} // namespace

// ---- Geometry ----

CRect AppBarStrip(const CRect& rect, int side, int thickness)
{
    // The named edge stays and the opposite one is set from it: on a screen from 0 to 1920, the
    // right side with thickness 80 gives 1840 to 1920. A side that is no edge gives the rectangle
    // back whole.
    CRect strip = rect;
    switch (side) {
    case kAppBarLeft:
        strip.right = strip.left + thickness;
        break;
    case kAppBarTop:
        strip.bottom = strip.top + thickness;
        break;
    case kAppBarRight:
        strip.left = strip.right - thickness;
        break;
    case kAppBarBottom:
        strip.top = strip.bottom - thickness;
        break;
    default:
        break;
    }
    return strip;
}

int AppBarThickness(const CRect& rect, int side)
{
    // The size across the edge, which is what AppBarStrip sets and m_dockedSizes stores.
    return IsVerticalAppBarEdge(side) ? rect.Width() : rect.Height();
}

CRect AppBarBorderSizes(BOOL docked, int side, CSize frame)
{
    // The result holds four border widths, not a place. A docked bar has a border only on the side
    // that faces the desktop: with a frame 8 wide, a left bar gets (0, 0, 8, 0).
    if (!docked || !IsAppBarEdge(side))
        return CRect(frame.cx, frame.cy, frame.cx, frame.cy);
    switch (side) {
    case kAppBarLeft:
        return CRect(0, 0, frame.cx, 0);
    case kAppBarTop:
        return CRect(0, 0, 0, frame.cy);
    case kAppBarRight:
        return CRect(frame.cx, 0, 0, 0);
    default:
        return CRect(0, frame.cy, 0, 0);
    }
}

int AppBarDockedHit(int side, int hit)
{
    // Indexed by side, so the edge test below has to come first. A left bar can be sized only by
    // HTRIGHT; any other hit becomes client area, the caption included, and a press there reaches
    // OnLButtonDown.
    static const int innerEdge[4] = {HTRIGHT, HTBOTTOM, HTLEFT, HTTOP};
    return IsAppBarEdge(side) && hit == innerEdge[side] ? hit : HTCLIENT;
}

AppBarDragTarget ChooseAppBarDragTarget(CPoint cursor, const CRect& screen, const CRect& workArea, CSize margin,
                                        DWORD allowed, BOOL ctrlHeld, const int dockedSizes[4])
{
    const AppBarDragTarget floating = {kAppBarFloating, CRect(0, 0, 0, 0)};
    CRect inner = workArea;
    inner.DeflateRect(margin.cx, margin.cy);
    const BOOL mayDock = (allowed & (kAppBarAllowDockLeftRight | kAppBarAllowDockTopBottom)) != 0;
    // Where floating is allowed, it wins inside the work area less the margin. With Ctrl held, or
    // with no docking allowed, it wins everywhere.
    if ((allowed & kAppBarAllowFloat) && (inner.PtInRect(cursor) || !mayDock || ctrlHeld))
        return floating;

    // Distances count as shares of the screen, dx / width against dy / height, multiplied
    // crosswise in 64 bits to avoid division and overflow. On 1920 by 1080 a cursor at (100, 70)
    // gives 1080 * 100 = 108000 against 1920 * 70 = 134400, so left wins although the top is fewer
    // pixels away.
    const long long width = screen.Width();
    const long long height = screen.Height();
    const int x = cursor.x - screen.left;
    const int y = cursor.y - screen.top;
    const BOOL right = x >= width / 2;
    const BOOL lower = y >= height / 2;
    const long long dx = right ? width - x : x;
    const long long dy = lower ? height - y : y;
    // A tie goes to top or bottom, and so does a nearer left or right edge that is not allowed.
    AppBarDragTarget target;
    if (height * dx < width * dy && (allowed & kAppBarAllowDockLeftRight))
        target.side = right ? kAppBarRight : kAppBarLeft;
    else if (allowed & kAppBarAllowDockTopBottom)
        target.side = lower ? kAppBarBottom : kAppBarTop;
    else
        return floating;
    target.rect = AppBarStrip(screen, target.side, dockedSizes[target.side]);
    return target;
}

// ---- The bar ----

IMPLEMENT_DYNCREATE(CUIAppBarWnd, CWnd)

BEGIN_MESSAGE_MAP(CUIAppBarWnd, CWnd)
    ON_WM_DESTROY()
    ON_WM_ACTIVATE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(UIM_APPBAR_CALLBACK, OnAppBarCallback)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_ENTERSIZEMOVE()
    ON_WM_EXITSIZEMOVE()
END_MESSAGE_MAP()

CUIAppBarWnd::CUIAppBarWnd()
    : m_autoHide(FALSE), m_alwaysOnTop(FALSE), m_side(kAppBarTop), m_floatRect(0, 0, 0, 0), m_noAnimation(FALSE),
      m_captionHeight(GetGlobalData().textHeight + 4), m_captionSource(nullptr),
      m_allowedActions(kAppBarAllowDockLeftRight | kAppBarAllowDockTopBottom | kAppBarAllowFloat |
                       kAppBarAllowAutoHide | kAppBarAllowAlwaysOnTop),
      m_registered(FALSE), m_autoHidden(FALSE), m_slidIn(FALSE), m_placedAtEdge(FALSE), m_dragging(FALSE),
      m_dragRect(0, 0, 0, 0), m_dragStart(0, 0), m_dragStartSide(kAppBarFloating), m_dragStartFloatRect(0, 0, 0, 0),
      m_inSizeMove(FALSE),
      m_dockedRect(0, 0, 0, 0), m_moving(FALSE), m_shell(GetSystemAppBarShell()), m_aboveBeforeFullScreen(nullptr),
      m_placing(FALSE)
{
    for (int i = 0; i < 4; i++)
        m_dockedSizes[i] = kDefaultDockedSizes[i];
    // Done in the constructor, so the number exists before any bar has a window that could
    // register with the shell.
    if (UIM_APPBAR_CALLBACK == 0)
        UIM_APPBAR_CALLBACK = ::RegisterWindowMessageA("UIM_APPBAR_CALLBACK");
}

CUIAppBarWnd::~CUIAppBarWnd() = default;

BOOL CUIAppBarWnd::Create(LPCSTR title, const CRect& floatingRect, DWORD style)
{
    // A new bar floats and is not yet known to the shell. Both members are overwritten here, so a
    // saved side and floating place count only if LoadState runs after this.
    m_floatRect = floatingRect;
    m_side = kAppBarFloating;
    LPCSTR className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1));
    return CreateEx(WS_EX_TOOLWINDOW, className, title != nullptr ? title : "", style, floatingRect, nullptr, 0);
}

void CUIAppBarWnd::SetShell(CUIAppBarShell* shell)
{
    // Null goes back to the system's shell. A registration is not carried over, so the shell has
    // to be set before the bar first docks.
    m_shell = shell != nullptr ? shell : GetSystemAppBarShell();
}

// ---- State ----

CString CUIAppBarWnd::StateKey(LPCSTR profileName, int id)
{
    CString key;
    key.Format(kStateKeyFormat, (LPCSTR)BuildRegistryKeyPath(kStateSection, profileName), id);
    return key;
}

BOOL CUIAppBarWnd::SaveState(LPCSTR profileName, int id)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE);
    if (!reg->CreateKey(StateKey(profileName, id)))
        return FALSE;
    // This is the setting, not m_autoHidden: a bar that was refused the edge's slot still saves
    // the wish for one.
    reg->WriteInt(kValueAutoHide, m_autoHide);
    reg->WriteInt(kValueAlwaysOnTop, m_alwaysOnTop);
    reg->WriteInt(kValueSide, m_side);
    reg->WriteRect(kValueFloatRect, m_floatRect);
    for (int i = 0; i < 4; i++)
        reg->WriteInt(DockedSizeValueName(i), m_dockedSizes[i]);
    return TRUE;
}

BOOL CUIAppBarWnd::LoadState(LPCSTR profileName, int id)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(TRUE);
    if (!reg->OpenKey(StateKey(profileName, id)))
        return FALSE;
    // Each value is read on its own, and one that is missing leaves its member as it was.
    int value = 0;
    if (reg->ReadDword(kValueAutoHide, value))
        m_autoHide = value;
    if (reg->ReadDword(kValueAlwaysOnTop, value))
        m_alwaysOnTop = value;
    // A side or size no bar can have is not taken: a bar docked zero
    // pixels deep could never be seen or dragged back.
    if (reg->ReadDword(kValueSide, value) && (value == kAppBarFloating || IsAppBarEdge(value)))
        m_side = value;
    // A floating place from a monitor that is gone, or damaged, comes back
    // where the bar can be grabbed, or is not taken.
    CRect rect, placed;
    if (reg->ReadRect(kValueFloatRect, rect) && PlaceSavedWindowRect(rect, FALSE, placed))
        m_floatRect = placed;
    for (int i = 0; i < 4; i++)
        if (reg->ReadDword(DockedSizeValueName(i), value) && value >= 1)
            m_dockedSizes[i] = value;
    // With a window the loaded state takes effect now; DockToSide reads the m_autoHide and
    // m_dockedSizes just loaded.
    if (GetSafeHwnd() != nullptr) {
        if (m_side == kAppBarFloating)
            Float();
        else
            DockToSide(m_side);
    }
    return TRUE;
}

// ---- Frame ----

BOOL CUIAppBarWnd::ShowsDockedFrame() const
{
    // All three are needed. While a docked bar is dragged away from the edge it is still
    // registered, but m_placedAtEdge is already FALSE and it gets the full floating frame.
    return m_registered && m_placedAtEdge && IsAppBarEdge(m_side);
}

void CUIAppBarWnd::GetBorderSize(CRect& borders) const
{
    borders = AppBarBorderSizes(ShowsDockedFrame(), m_side,
                                CSize(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME)));
}

void CUIAppBarWnd::GetCaptionRect(CRect& rect) const
{
    // The result is relative to the window's own corner, as painting needs it; HitTest shifts it
    // to the screen.
    CRect window;
    CRect client;
    GetWindowAndClientInWindow(this, window, client);
    CRect borders;
    GetBorderSize(borders);
    rect.SetRect(window.left + borders.left, window.top + borders.top, window.right - borders.right,
                 window.top + borders.top + m_captionHeight);
}

CString CUIAppBarWnd::GetCaptionText() const
{
    // The source window may be gone by now, so its handle is tested before the text is asked for.
    CString text;
    if (m_captionSource != nullptr && ::IsWindow(m_captionSource))
        CWnd::FromHandle(m_captionSource)->GetWindowText(text);
    else
        text = "SideBar";
    return text;
}

void CUIAppBarWnd::PaintBorder(CDC* dc)
{
    CRect window;
    CRect client;
    GetWindowAndClientInWindow(this, window, client);
    CRect borders;
    GetBorderSize(borders);
    GetVisualManager()->PaintAppBarBorder(dc, this, window, borders);
}

void CUIAppBarWnd::PaintCaption(CDC* dc)
{
    CRect caption;
    GetCaptionRect(caption);
    GetVisualManager()->PaintAppBarCaption(dc, this, caption, GetCaptionText());
}

int CUIAppBarWnd::HitTest(int x, int y, BOOL caption)
{
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    // The point comes in screen coordinates, so the client and caption rectangles are brought
    // there too before they are compared.
    client = ClientRectToScreen(this, client);
    CRect captionRect;
    GetCaptionRect(captionRect);
    captionRect.OffsetRect(window.left, window.top);
    CRect borders;
    GetBorderSize(borders);
    // Corners only while floating: a docked bar has one sizing edge.
    const CSize corner(::GetSystemMetrics(SM_CXCURSOR) / 2, ::GetSystemMetrics(SM_CYCURSOR) / 2);
    const int hit = HitTestMiniFrameBorder(CPoint(x, y), window, client, captionRect, borders, ShowsDockedFrame(),
                                           corner, caption);
    if (hit != kMiniFrameHitDefault)
        return hit;
    return (int)CWnd::DefWindowProc(WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

void CUIAppBarWnd::GetScreenRect(CRect& rect) const
{
    // These metrics describe the primary monitor, whose corner is the origin, so the strips are
    // cut from that monitor.
    rect.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

// ---- Shell registration and placement ----

BOOL CUIAppBarWnd::EnsureRegistered()
{
    // Safe to repeat: a registered bar is not announced twice, and after a refusal the next call
    // tries again.
    if (!m_registered)
        m_registered = m_shell->Register(m_hWnd, UIM_APPBAR_CALLBACK);
    return m_registered;
}

void CUIAppBarWnd::Unregister()
{
    // The flag falls only when the shell confirms the removal.
    if (m_registered && m_shell->Remove(m_hWnd))
        m_registered = FALSE;
}

void CUIAppBarWnd::AdjustForSide(int side, CRect& rect)
{
    if (!m_registered)
        return;
    CRect screen;
    GetScreenRect(screen);
    // Taken before the shell sees the rectangle, because the strip is cut again to this thickness
    // afterwards.
    const int thickness = AppBarThickness(rect, side);
    if (IsVerticalAppBarEdge(side)) {
        rect.top = screen.top;
        rect.bottom = screen.bottom;
    } else {
        rect.left = screen.left;
        rect.right = screen.right;
    }
    // The shell may push the outer edge inward past other bars. If a bottom strip of 1020 to 1080
    // comes back ending at 1040, the next line moves its top to 980 and the bar keeps its 60
    // pixels.
    m_shell->QueryPos(m_hWnd, (UINT)side, rect);
    rect = AppBarStrip(rect, side, thickness);
}

void CUIAppBarWnd::MoveBarWindow(const CRect& rect)
{
    // The old value is put back rather than FALSE, so a call made inside another placement does
    // not end the outer one's guard. While it is set, OnMove and OnSize do not call Reposition.
    const BOOL placing = m_placing;
    m_placing = TRUE;
    ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), kPlaceFlags);
    m_placing = placing;
}

void CUIAppBarWnd::PlaceAtSide(int side, CRect rect, BOOL move, BOOL skipSetPos)
{
    if (!m_registered)
        return;
    // Set before the window moves, since the frame and hit test read m_side during the move.
    m_side = side;
    AdjustForSide(side, rect);
    // SetPos reserves the strip and may change rect once more, so it comes before the move and
    // before rect is recorded. Callers skip it for a bar about to hide, whose full strip must not
    // be reserved.
    if (!skipSetPos)
        m_shell->SetPos(m_hWnd, (UINT)side, rect);
    if (move)
        MoveBarWindow(rect);
    // The 2-pixel line of an auto-hidden bar is not its docked rectangle.
    if (!m_autoHidden || m_moving) {
        m_dockedRect = rect;
        m_dockedSizes[side] = AppBarThickness(rect, side);
    }
}

BOOL CUIAppBarWnd::DockAtStoredSize(int side, BOOL move, BOOL skipSetPos)
{
    // The edge test also guards the index into m_dockedSizes.
    if (!m_registered || !IsAppBarEdge(side))
        return FALSE;
    CRect screen;
    GetScreenRect(screen);
    PlaceAtSide(side, AppBarStrip(screen, side, m_dockedSizes[side]), move, skipSetPos);
    m_placedAtEdge = TRUE;
    return TRUE;
}

BOOL CUIAppBarWnd::SwitchAutoHide(BOOL on, BOOL move, BOOL skipSetPos)
{
    if (!m_registered)
        return FALSE;
    const UINT edge = (UINT)m_side;
    if (!on) {
        // FALSE here means nothing was switched off, which a caller may ignore.
        if (!m_autoHidden)
            return FALSE;
        // Only a slot the shell names as this bar's can be kept from it. A
        // shell that never names an edge's auto-hide bar (Wine's answers a
        // claim and keeps nothing) leaves the bar holding no slot at all.
        if (m_shell->GetAutoHideBar(m_hWnd, edge) == m_hWnd && !m_shell->SetAutoHideBar(m_hWnd, edge, FALSE))
            return FALSE;
        // Cleared before docking, because PlaceAtSide records the docked rectangle only for a bar
        // that is not auto-hidden.
        m_autoHidden = FALSE;
        m_slidIn = FALSE;
        KillTimer(kSlideInTimerId);
        DockAtStoredSize(m_side, move, skipSetPos);
        return TRUE;
    }
    // The slot must be free: held by this bar it is not given twice.
    if (((m_allowedActions & kAppBarAllowAutoHide) || !m_autoHide) && m_shell->GetAutoHideBar(m_hWnd, edge) == nullptr &&
        m_shell->SetAutoHideBar(m_hWnd, edge, TRUE)) {
        // Set before PlaceAtSide, so that the thin line does not replace the full rectangle that
        // SlideOut returns to.
        m_autoHidden = TRUE;
        CRect screen;
        GetScreenRect(screen);
        const CRect line = AppBarStrip(AppBarStrip(screen, m_side, m_dockedSizes[m_side]), m_side,
                                       kAppBarHiddenThickness);
        // With move FALSE only the line is reserved while the window stays out at full size. The
        // timer then collapses it once the cursor is elsewhere.
        PlaceAtSide(m_side, line, move, skipSetPos);
        SetTimer(kSlideInTimerId, kSlideInPeriod);
        return TRUE;
    }
    return FALSE;
}

void CUIAppBarWnd::GiveUpAutoHideSlot(int edge)
{
    // During a drag m_side already names the new edge, but the slot was claimed on the old one.
    // SwitchAutoHide works on m_side, so the old edge stands in for the length of the call.
    const int side = m_side;
    m_side = edge;
    SwitchAutoHide(FALSE, FALSE, TRUE);
    m_side = side;
}

BOOL CUIAppBarWnd::DockToSide(int side)
{
    if (side == kAppBarFloating)
        return Float();
    if (!IsAppBarEdge(side))
        return FALSE;
    const DWORD needed = IsVerticalAppBarEdge(side) ? kAppBarAllowDockLeftRight : kAppBarAllowDockTopBottom;
    if (!(m_allowedActions & needed))
        return FALSE;
    if (!EnsureRegistered())
        return FALSE;
    // Remembered because giving up the slot clears m_autoHidden. The slot goes while m_side still
    // names the edge it belongs to.
    const BOOL wasAutoHidden = m_autoHidden;
    if (wasAutoHidden)
        SwitchAutoHide(FALSE, FALSE, TRUE);
    const BOOL wantsAutoHide = wasAutoHidden || m_autoHide;
    // A bar that wants to hide is moved without reserving its strip. SwitchAutoHide then reserves
    // just the line, or the fallback below reserves the full depth.
    DockAtStoredSize(side, TRUE, wantsAutoHide);
    // A slot another bar holds leaves the bar docked plainly, its strip
    // reserved.
    if (wantsAutoHide && !SwitchAutoHide(TRUE, FALSE, FALSE))
        DockAtStoredSize(side, FALSE, FALSE);
    return TRUE;
}

BOOL CUIAppBarWnd::Float()
{
    if (!(m_allowedActions & kAppBarAllowFloat))
        return FALSE;
    if (m_registered) {
        // The slot is given back while the bar is still registered, since SwitchAutoHide does
        // nothing for an unregistered one.
        if (m_autoHidden)
            SwitchAutoHide(FALSE, FALSE, TRUE);
        Unregister();
        m_placedAtEdge = FALSE;
        m_slidIn = FALSE;
        // A bar the shell no longer knows holds no slot, whatever the
        // shell answered to giving it up.
        m_autoHidden = FALSE;
        KillTimer(kSlideInTimerId);
    }
    // The side and the flags above change before the move, so that the window is framed as a
    // floating one when it lands.
    m_side = kAppBarFloating;
    MoveBarWindow(m_floatRect);
    return TRUE;
}

BOOL CUIAppBarWnd::SetAutoHide(BOOL on)
{
    if (!(m_allowedActions & kAppBarAllowAutoHide))
        return FALSE;
    // Kept even when the bar floats; DockToSide reads it the next time the bar docks.
    m_autoHide = on;
    // Switching off moves the window, which may be collapsed to its line. Switching on leaves it
    // in place for the timer to collapse.
    if (m_registered)
        SwitchAutoHide(on, !on, FALSE);
    return TRUE;
}

void CUIAppBarWnd::SetAlwaysOnTop(BOOL on)
{
    if (!(m_allowedActions & kAppBarAllowAlwaysOnTop))
        return;
    m_alwaysOnTop = on;
    if (GetSafeHwnd() != nullptr)
        ::SetWindowPos(m_hWnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CUIAppBarWnd::SetState(BOOL autoHide, BOOL alwaysOnTop)
{
    // Compared as truth values, since a loaded setting may be any nonzero number. Only a real
    // change goes on, so a repeated notice does not dock the bar again.
    if ((autoHide != FALSE) != (m_autoHide != FALSE))
        SetAutoHide(autoHide);
    if ((alwaysOnTop != FALSE) != (m_alwaysOnTop != FALSE))
        SetAlwaysOnTop(alwaysOnTop);
}

void CUIAppBarWnd::Reposition()
{
    // A collapsed bar is left alone: its window is only the line, and the line's thickness would
    // be taken for the docked size.
    if (!m_registered || (m_autoHidden && m_slidIn) || !IsAppBarEdge(m_side))
        return;
    CRect window;
    GetWindowRect(&window);
    CRect screen;
    GetScreenRect(screen);
    // Keeps the thickness the window has now and pulls it back to the screen edge, so a bar sized
    // from 80 to 120 is docked at 120.
    const CRect strip = AppBarStrip(screen, m_side, AppBarThickness(window, m_side));
    if (strip == m_dockedRect)
        return;
    // Lets PlaceAtSide record the new rectangle and size even for an auto-hidden bar that is out.
    // Such a bar reserves nothing here.
    m_moving = TRUE;
    PlaceAtSide(m_side, strip, TRUE, m_autoHidden);
    m_moving = FALSE;
}

void CUIAppBarWnd::OnPosChanged()
{
    // In a drag or a sizing loop the user decides the place; the end of either one places the bar
    // itself.
    if (!m_inSizeMove && !m_dragging)
        Reposition();
}

void CUIAppBarWnd::OnFullScreenApp(BOOL opening)
{
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (opening) {
        // The window just above is remembered, so that the bar can go back beneath it when the
        // full-screen program ends.
        m_aboveBeforeFullScreen = ::GetWindow(m_hWnd, GW_HWNDPREV);
        ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, flags);
        return;
    }
    HWND after = m_alwaysOnTop ? HWND_TOPMOST : m_aboveBeforeFullScreen;
    // HWND_TOPMOST is a marker and not a window, so it is tested apart from IsWindow. If the
    // remembered window is gone or there was none, the order stays as it is.
    if (after != nullptr && (after == HWND_TOPMOST || ::IsWindow(after)))
        ::SetWindowPos(m_hWnd, after, 0, 0, 0, 0, flags);
    m_aboveBeforeFullScreen = nullptr;
}

void CUIAppBarWnd::OnWindowArrange(BOOL) {}

// ---- Sliding ----

void CUIAppBarWnd::SlideIn()
{
    if (!m_registered || !m_autoHidden)
        return;
    // Cut from the docked rectangle rather than the screen, so the line lies where the shell put
    // the bar.
    const CRect target = AppBarStrip(m_dockedRect, m_side, kAppBarHiddenThickness);
    // Set before sliding in and, in SlideOut, cleared only after sliding out, so Reposition
    // refuses throughout both.
    m_slidIn = TRUE;
    Animate(target);
}

void CUIAppBarWnd::SlideOut()
{
    if (!m_registered || !m_autoHidden)
        return;
    Animate(m_dockedRect);
    m_slidIn = FALSE;
    // Starts the watch again, so that the bar collapses once the cursor leaves it.
    SetTimer(kSlideInTimerId, kSlideInPeriod);
}

void CUIAppBarWnd::Animate(const CRect& target)
{
    BOOL fullDrag = FALSE;
    ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    const BOOL placing = m_placing;
    m_placing = TRUE;
    // Without full-window dragging in the system settings, or with m_noAnimation, the bar jumps
    // straight to its target.
    if (!m_noAnimation && fullDrag) {
        CRect current;
        GetWindowRect(&current);
        // Only one edge differs between line and full strip, so the sum is the distance to travel.
        // Collapsing 0 to 80 into 0 to 2 gives 0 + (2 - 80) = -78: the window slides to -78 to 2
        // at full width and is cut to the line at the end.
        const int dx = (target.left - current.left) + (target.right - current.right);
        const int dy = (target.top - current.top) + (target.bottom - current.bottom);
        const BOOL grows = target.Width() > current.Width() || target.Height() > current.Height();
        if (grows) {
            // It grows off-screen first and moves in.
            current = target;
            // For a left bar growing from 0 to 2 into 0 to 80, dx is 78, so it starts at -78 to 2
            // and only the part already visible shows.
            current.OffsetRect(-dx, -dy);
            ::SetWindowPos(m_hWnd, nullptr, current.left, current.top, current.Width(), current.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // No messages run meanwhile: the bar's own timers and moves would
        // step into the animation. Time comes from the toolkit's clock,
        // which tests drive.
        const DWORD start = ReadPopupClock();
        // The place follows the time passed, not a count of steps: at 100 of 200 milliseconds a dx
        // of -78 gives -39. The loop ends short of the full distance, and the placement after it
        // lands exactly on the target.
        for (DWORD elapsed = 0; elapsed < kSlideDuration; elapsed = ReadPopupClock() - start) {
            ::SetWindowPos(m_hWnd, nullptr, current.left + (int)elapsed * dx / (int)kSlideDuration,
                           current.top + (int)elapsed * dy / (int)kSlideDuration, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::UpdateWindow(grows ? m_hWnd : ::GetDesktopWindow());
        }
    }
    ::SetWindowPos(m_hWnd, nullptr, target.left, target.top, target.Width(), target.Height(), kPlaceFlags);
    m_placing = placing;
}

// ---- Messages ----

void CUIAppBarWnd::OnDestroy()
{
    if (m_registered) {
        // The shell is called directly, because SwitchAutoHide would dock the bar again. Both
        // calls need the window handle, which is still valid here.
        if (m_autoHidden)
            m_shell->SetAutoHideBar(m_hWnd, (UINT)m_side, FALSE);
        Unregister();
    }
    CWnd::OnDestroy();
}

void CUIAppBarWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // When another program comes to the front, it gets the button-up while
    // the capture stays here with neither WM_CAPTURECHANGED nor
    // WM_CANCELMODE (so under Wine): the drag ends now.
    if (nState == WA_INACTIVE)
        CancelDrag();
    if (!m_registered)
        return;
    // The shell expects a registered bar to report its activation, as it does moves and changes of
    // order in OnWindowPosChanged.
    m_shell->Activate(m_hWnd);
    if (nState == WA_INACTIVE && m_autoHidden)
        SetTimer(kSlideInTimerId, kSlideInPeriod);
}

void CUIAppBarWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    if (m_registered)
        m_shell->WindowPosChanged(m_hWnd);
}

LRESULT CUIAppBarWnd::OnNcHitTest(CPoint point)
{
    int hit = HitTest(point.x, point.y, TRUE);
    // A press on the caption drags through the client mouse messages.
    const int primary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    // GetAsyncKeyState reads the physical buttons, hence the swap above. Answered as caption, the
    // press would start the system's own move loop instead of OnLButtonDown.
    if (hit == HTCAPTION && ::GetAsyncKeyState(primary) < 0)
        hit = HTCLIENT;
    if (m_registered)
        hit = AppBarDockedHit(m_side, hit);
    return hit;
}

void CUIAppBarWnd::OnLButtonDown(UINT, CPoint point)
{
    // Starting from the window's own rectangle lets a click without a move drop a docked bar where
    // it stands.
    GetWindowRect(&m_dragRect);
    m_dragging = TRUE;
    m_dragStart = point;
    // The side and floating place at the press are what CancelDrag goes back to.
    m_dragStartSide = m_registered ? m_side : kAppBarFloating;
    m_dragStartFloatRect = m_floatRect;
    // The bar must not collapse under the cursor while it is held.
    if (m_registered && m_autoHidden)
        KillTimer(kSlideInTimerId);
    SetCapture();
    ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_SIZEALL));
}

void CUIAppBarWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_dragging) {
        // Touching the line of a collapsed bar brings it out; OnNcMouseMove does the same for the
        // frame.
        if (m_slidIn && m_autoHide && !m_inSizeMove)
            SlideOut();
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CPoint cursor = point;
    ClientToScreen(&cursor);
    CRect screen;
    GetScreenRect(screen);
    const BOOL ctrl = (nFlags & MK_CONTROL) || ::GetKeyState(VK_CONTROL) < 0;
    const AppBarDragTarget target = ChooseAppBarDragTarget(
        cursor, screen, m_shell->WorkAreaNear(cursor),
        CSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)), m_allowedActions, ctrl,
        m_dockedSizes);

    // A bar is registered only when the drag first reaches an edge, as the shell must know it to
    // be asked for a place. If the shell refuses, the bar goes on floating.
    if (target.side == kAppBarFloating || !EnsureRegistered()) {
        CRect rect = m_floatRect;
        // The point is relative to the window, which follows the cursor, so the difference is just
        // the latest step. A grip at x = 50 that now reads 57 shifts the bar by 7, after which the
        // cursor reads 50 again.
        rect.OffsetRect(point - m_dragStart);
        // Coming away from an edge, the old floating place may be far off. The bar is then put
        // with the cursor one caption height in from its left and top.
        if (!rect.PtInRect(cursor))
            rect.OffsetRect(cursor.x - m_captionHeight - rect.left, cursor.y - m_captionHeight - rect.top);
        m_floatRect = rect;
        // Cleared before the move, so that the frame is worked out as a floating one. The
        // registration stays until the drop, when Float ends it.
        m_placedAtEdge = FALSE;
        m_slidIn = FALSE;
        MoveBarWindow(rect);
        return;
    }
    // The grip resets where the bar first lands on an edge.
    if (!m_placedAtEdge)
        m_dragStart = point;
    m_placedAtEdge = TRUE;
    m_side = target.side;
    m_dragRect = target.rect;
    // This only asks the shell for a place; no strip is reserved before the button goes up.
    AdjustForSide(m_side, m_dragRect);
    MoveBarWindow(m_dragRect);
}

void CUIAppBarWnd::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    if (m_slidIn && m_autoHide)
        SlideOut();
    CWnd::OnNcMouseMove(nHitTest, point);
}

void CUIAppBarWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_dragging) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Cleared before the capture goes, so that the WM_CAPTURECHANGED it
    // sends does not take the drop for a drag broken off.
    m_dragging = FALSE;
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    if (!m_placedAtEdge) {
        Float();
        return;
    }
    if (!m_registered)
        return;
    // The old edge's slot has to go before PlaceAtSide, which records the new rectangle and size
    // only while m_autoHidden is FALSE. SwitchAutoHide then reads that size.
    const BOOL wasAutoHidden = m_autoHidden;
    if (wasAutoHidden)
        GiveUpAutoHideSlot(m_dragStartSide);
    const BOOL wantsAutoHide = wasAutoHidden || m_autoHide;
    PlaceAtSide(m_side, m_dragRect, TRUE, wantsAutoHide);
    m_placedAtEdge = TRUE;
    // As in DockToSide, a bar that gets no slot reserves its full strip instead.
    if (wantsAutoHide && !SwitchAutoHide(TRUE, FALSE, FALSE))
        PlaceAtSide(m_side, m_dragRect, FALSE, FALSE);
}

void CUIAppBarWnd::OnMove(int x, int y)
{
    CWnd::OnMove(x, y);
    // Only a move from outside is answered; one made by the bar itself, a drag or a sizing loop
    // must not start a placement.
    if (m_registered && !m_inSizeMove && !m_dragging && !m_placing)
        Reposition();
}

void CUIAppBarWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_registered && !m_inSizeMove && !m_dragging && !m_placing)
        Reposition();
}

void CUIAppBarWnd::OnCancelMode()
{
    CWnd::OnCancelMode();
    CancelDrag();
}

void CUIAppBarWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse (or it was let go by someone else): the
    // drag would otherwise follow the cursor with no button held.
    if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)
        CancelDrag();
    CWnd::OnCaptureChanged(pWnd);
}

void CUIAppBarWnd::CancelDrag()
{
    if (!m_dragging)
        return;
    // Cleared first: the moves below and releasing the capture come back
    // here as WM_MOVE and WM_CAPTURECHANGED.
    m_dragging = FALSE;
    // A cancelled drag leaves no trace: floating moves on the way are
    // forgotten too.
    m_floatRect = m_dragStartFloatRect;
    if (m_registered && IsAppBarEdge(m_dragStartSide)) {
        m_side = m_dragStartSide;
        m_placedAtEdge = TRUE;
        // The drag has not touched m_dockedRect, so it still holds the place from before the
        // press.
        MoveBarWindow(m_dockedRect);
        // The press stopped this timer; without it the bar would stay out.
        if (m_autoHidden)
            SetTimer(kSlideInTimerId, kSlideInPeriod);
    } else {
        // A floating bar that was over an edge when the drag broke off
        // leaves the shell again.
        Unregister();
        m_placedAtEdge = FALSE;
        m_side = kAppBarFloating;
        MoveBarWindow(m_floatRect);
    }
    // Only the bar's own capture: another window's is not for it to end.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CUIAppBarWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect borders;
    GetBorderSize(borders);
    // The first rectangle is the proposed window in both forms of the message, so the flag is not
    // needed.
    RECT& client = lpncsp->rgrc[0];
    // With a frame 8 wide, a left bar collapsed to 0 to 2 would get a right edge of -6 here, which
    // the limits below bring back to 0.
    client.left += borders.left;
    client.top += borders.top + m_captionHeight;
    client.right -= borders.right;
    client.bottom -= borders.bottom;
    // A bar collapsed to its line has no client area.
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    Default();
}

void CUIAppBarWnd::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    CRect client;
    GetWindowAndClientInWindow(this, window, client);
    // Keeps the frame's painting off the client area, which has its own.
    dc.ExcludeClipRect(&client);
    COffscreenDC buffer(&dc, window);
    PaintBorder(buffer.Target());
    PaintCaption(buffer.Target());
}

void CUIAppBarWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSlideInTimerId) {
        // The timer keeps running, so the check goes on if it fires during a drag.
        if (m_dragging)
            return;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        CRect window;
        GetWindowRect(&window);
        // While the cursor is over the bar the timer just ticks on. Once it is outside, the bar
        // collapses and the timer stops until SlideOut, a deactivation or a new docking starts it.
        if (!window.PtInRect(cursor)) {
            SlideIn();
            KillTimer(kSlideInTimerId);
        }
        return;
    }
    if (nIDEvent == kSlideOutTimerId) {
        if (m_dragging)
            return;
        SlideOut();
        KillTimer(kSlideOutTimerId);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

LRESULT CUIAppBarWnd::OnAppBarCallback(WPARAM notification, LPARAM argument)
{
    // The shell sends the notification code in the first parameter, and in the second a flag that
    // is nonzero at the start of a full-screen program or window arrangement and zero at its end.
    switch (notification) {
    case ABN_STATECHANGE: {
        const UINT state = m_shell->GetState(m_hWnd);
        SetState((state & ABS_AUTOHIDE) != 0, (state & ABS_ALWAYSONTOP) != 0);
        break;
    }
    case ABN_POSCHANGED:
        OnPosChanged();
        break;
    case ABN_FULLSCREENAPP:
        OnFullScreenApp(argument != 0);
        break;
    case ABN_WINDOWARRANGE:
        OnWindowArrange(argument != 0);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CUIAppBarWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1);
    return 0;
}

void CUIAppBarWnd::OnEnterSizeMove()
{
    if (!m_registered || m_dragging)
        return;
    m_inSizeMove = TRUE;
    // The rectangle at the start of sizing, for OnExitSizeMove to compare with.
    GetWindowRect(&m_dockedRect);
}

void CUIAppBarWnd::OnExitSizeMove()
{
    if (m_registered && m_inSizeMove) {
        m_inSizeMove = FALSE;
        CRect window;
        GetWindowRect(&window);
        // An unchanged window needs no new placement. A changed one gets its new thickness
        // recorded through Reposition.
        if (window != m_dockedRect)
            Reposition();
    } else if (!m_registered && !m_placedAtEdge) {
        // A floating bar's new place and size are kept, so that it returns there after docking and
        // SaveState stores them.
        GetWindowRect(&m_floatRect);
    }
}
