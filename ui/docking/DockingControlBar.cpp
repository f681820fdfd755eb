/*
 * Implements the dockable pane: its creation, its place in a host slider or mini frame, showing
 * and hiding, and its archived layout. The two shorter creation calls end in CreatePaneWithStyles.
 * ShowBar chooses its path from the pane's state (auto-hidden, floating or tabbed, or docked) and
 * informs the mini frame or slider around the pane so that the layout can follow. The slider is
 * held as a window handle and looked up anew through GetHostSlider, so callers must expect
 * nullptr. ArchiveState has to read its values in the order in which it wrote them.
 */
#include "ui/docking/DockingControlBar.h"

#include <new>

#include "framework/Archive.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_SERIAL(CUIDockingControlBar, CUIControlBar, VERSIONABLE_SCHEMA | 2)

CSize CUIDockingControlBar::s_dragDistance(0, 0);

namespace {

// Rectangles in the layout archive: left, top, right, bottom, signed 32-bit.
void StoreRect(CArchive& ar, const CRect& rect)
{
    ar << (int)rect.left << (int)rect.top << (int)rect.right << (int)rect.bottom;
}

void LoadRect(CArchive& ar, CRect& rect)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    ar >> left >> top >> right >> bottom;
    rect.SetRect(left, top, right, bottom);
}

// A pane of a floating frame was shown or hidden: a frame left without a
// visible bar closes itself.
void TellFrameShown(CUIMiniFrameWnd* pFrame, CUIDockingControlBar* pPane, BOOL show)
{
    // A multi-pane frame shows itself again for a pane shown in it.
    if (pFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)) && pFrame->GetBarCount() > 0) {
        pFrame->ShowPane(pPane, show);
        // The check is posted, not sent, so it runs after the current calls have returned to the
        // message loop and the frame does not close while its caller is still using it.
        pFrame->PostMessage(GetCheckEmptyMiniFrameMessage());
        return;
    }
    pFrame->RecalcFrameLayout();
    pFrame->PostMessage(GetCheckEmptyMiniFrameMessage());
}

} // namespace

// ---- Pure rules ----

int AdjustShownShare(int share)
{
    // A smaller share grows by one per call and a larger one drops straight to 50: 30 becomes 31,
    // 49 becomes 50, and the constructor's 100 becomes 50.
    return share >= 50 ? 50 : share + 1;
}

int PaneCaptionHeight(int textHeight)
{
    // A text height of 16 gives 16 + 2 * 2 + 1 = 21.
    const int margin = 2;
    return textHeight + 2 * margin + 1;
}

// ---- CUIDockingControlBar ----

CUIDockingControlBar::CUIDockingControlBar()
    : dragArmed(0), movedIn(0), captionHeight(0), hasCaption(FALSE), activeCaption(FALSE), repaintRect(0, 0, 0, 0),
      containerShare(100), autoHideAllEnabled(TRUE), autoHidden(FALSE), checkTimer(0), slideTimer(0), slideStep(0),
      fullRect(0, 0, 0, 0), sliding(FALSE), holdOpen(FALSE), hiding(FALSE), slideStyle(1), autoHideButton(nullptr),
      autoHideStrip(nullptr), tabbedContainerClass(RUNTIME_CLASS(CUITabbedControlBar)), hostSlider(nullptr),
      loadedSlider(nullptr), hotButton(0), pressedButton(0), captionCapture(FALSE)
{
}

// By now virtual calls no longer reach derived classes, so destroying the window here does not run
// the wrapper's PostNcDestroy and its "delete this" a second time.
CUIDockingControlBar::~CUIDockingControlBar()
{
    // The window goes while this class's handlers still run (the control
    // bar's destructor would only reach its own).
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    RemoveCaptionButtons();
}

CSize CUIDockingControlBar::GetDragDistance()
{
    // Zero in both fields marks the distance as not yet read; later calls return the stored
    // values.
    if (s_dragDistance.cx == 0 && s_dragDistance.cy == 0)
        s_dragDistance = CSize(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    return s_dragDistance;
}

CUIFrameDockManager* CUIDockingControlBar::FindFrameDockManager() const
{
    if (CUIFrameDockManager* pManager = GetDockManager())
        return pManager;
    return CUIDockingHelper::FindDockManager(GetOwnerFrame(const_cast<CUIDockingControlBar*>(this)));
}

// ---- Creation ----

BOOL CUIDockingControlBar::CreatePaneWithSize(LPCSTR caption, CWnd* pParent, int width, int height, BOOL withCaption,
                                              UINT id, DWORD style, DWORD tabbedStyle, DWORD behaviour)
{
    return CreatePaneWithStyles(0, caption, pParent, CRect(0, 0, width, height), withCaption, id, style, tabbedStyle,
                                behaviour, nullptr);
}

BOOL CUIDockingControlBar::CreatePane(LPCSTR caption, CWnd* pParent, const CRect& rect, BOOL withCaption, UINT id,
                                      DWORD style, DWORD tabbedStyle, DWORD behaviour, CCreateContext* pContext)
{
    return CreatePaneWithStyles(0, caption, pParent, rect, withCaption, id, style, tabbedStyle, behaviour, pContext);
}

BOOL CUIDockingControlBar::CreatePaneWithStyles(DWORD exStyle, LPCSTR caption, CWnd* pParent, const CRect& rect,
                                                BOOL withCaption, UINT id, DWORD style, DWORD tabbedStyle,
                                                DWORD behaviour, CCreateContext* pContext)
{
    if (style & CBRS_FLOAT_MULTI)
        SetMiniFrameClass(RUNTIME_CLASS(CUIMultiMiniFrameWnd));
    tabbedContainerClass = RUNTIME_CLASS(CUITabbedControlBar);
    // Looking the class up by name avoids a link dependency; when it is not registered, the plain
    // tabbed container set above stays in use.
    if (tabbedStyle & UIPANE_TABBED_OUTLOOK) {
        // The outlook bar belongs to the looks; it is used when it is built in.
        if (CRuntimeClass* pOutlook = CRuntimeClass::FromName("CUIOutlookBar"))
            tabbedContainerClass = pOutlook;
    }
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the test compares the whole
    // mask; a style with WS_BORDER alone does not count as a caption.
    if ((style & WS_CAPTION) == WS_CAPTION || withCaption) {
        // The pane draws its own caption; the system caption would be a
        // second one.
        hasCaption = TRUE;
        style &= ~(DWORD)WS_CAPTION;
    }
    if (!CreateBarEx(exStyle, nullptr, style, rect, pParent, id, behaviour, pContext))
        return FALSE;

    fullRect = rect;
    // A pane built from a dialog template keeps the requested top left corner but takes the
    // dialog's size.
    if (dialogTemplate != nullptr)
        fullRect = CRect(rect.TopLeft(), dialogSize);
    SetAlignment(style & CBRS_ALIGN_ANY);
    EnableCaption(hasCaption);
    if (caption != nullptr)
        SetWindowText(caption);
    return TRUE;
}

// ---- Queries ----

BOOL CUIDockingControlBar::IsSizeablePane() const
{
    return TRUE;
}

BOOL CUIDockingControlBar::IsBarVisible() const
{
    // An auto-hidden pane counts as hidden: its button on the strip stands
    // for it.
    if (autoHidden)
        return FALSE;
    return CUIControlBar::IsBarVisible();
}

BOOL CUIDockingControlBar::AcceptsBar(const CUIBaseControlBar* pBar) const
{
    if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return FALSE;
    return IsOutsideMiniFrame() || IsInMultiPaneFrame();
}

BOOL CUIDockingControlBar::AllowsTabbing() const
{
    return TRUE;
}

int CUIDockingControlBar::GetCaptionHeight() const
{
    // A floating pane's caption is drawn by its mini frame.
    return IsFloating() ? 0 : captionHeight;
}

BOOL CUIDockingControlBar::IsInMultiPaneFrame() const
{
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    return pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd));
}

BOOL CUIDockingControlBar::CanAutoHide() const
{
    // Only on a side the frame offers auto-hide on, which the program's own
    // frames never do.
    CUIFrameDockManager* pManager = FindFrameDockManager();
    CUISlider* pSlider = GetHostSlider();
    if (pManager == nullptr || pSlider == nullptr || (GetBehaviourFlags() & UIBAR_CAN_AUTOHIDE) == 0)
        return FALSE;
    // The side comes from the slider, not the pane, and the mask strips other style bits before
    // the comparison.
    const DWORD side = pSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    return (pManager->GetAutoHideSides() & side) != 0;
}

void CUIDockingControlBar::EnableCaption(BOOL enable)
{
    // Enabling does nothing for a pane created without a caption: hasCaption is FALSE and the
    // height stays 0.
    captionHeight = enable && hasCaption ? PaneCaptionHeight(GetGlobalData().textHeight) : 0;
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although position and size stay the same;
    // without it a new caption height would not reach the non-client area.
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CUIDockingControlBar::TabsAtBottom()
{
    return TRUE;
}

void CUIDockingControlBar::GetTabDropAreas(CRect& upper, CRect& lower)
{
    upper.SetRectEmpty();
    lower.SetRectEmpty();
}

BOOL CUIDockingControlBar::AcceptsFloatingFrame(CUIMiniFrameWnd* pFrame)
{
    if (pFrame == nullptr)
        return FALSE;
    CWnd* pBar = pFrame->GetBar();
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)) &&
           AcceptsBar(static_cast<CUIBaseControlBar*>(pBar));
}

BOOL CUIDockingControlBar::IsSinglePane() const
{
    return TRUE;
}

BOOL CUIDockingControlBar::IsAutoHideAllEnabled() const
{
    return autoHideAllEnabled;
}

BOOL CUIDockingControlBar::IsAutoHidden() const
{
    return autoHidden;
}

BOOL CUIDockingControlBar::IsButtonHiddenWithPane() const
{
    return FALSE;
}

BOOL CUIDockingControlBar::IsSlideOutIdle() const
{
    return !(sliding && hiding);
}

int CUIDockingControlBar::GetSlideStyle() const
{
    return slideStyle;
}

CSize CUIDockingControlBar::CalcLayoutSize(BOOL, BOOL)
{
    // Both arguments are ignored: the pane reports its present window size, so the answer changes
    // as the pane is resized.
    CRect window;
    GetWindowRect(&window);
    return window.Size();
}

// ---- Host slider ----

CUISlider* CUIDockingControlBar::GetHostSlider() const
{
    // Checking the handle turns a destroyed slider into nullptr instead of a dangling pointer.
    if (hostSlider == nullptr || !::IsWindow(hostSlider))
        return nullptr;
    return UI_PERMANENT_AS(CUISlider, hostSlider);
}

void CUIDockingControlBar::SetHostSlider(HWND hSlider)
{
    if (hSlider == hostSlider)
        return;
    // Has to be looked up before hostSlider is overwritten, since GetHostSlider reads that member.
    CUISlider* pOld = GetHostSlider();
    // Set first: the old slider may ask the pane about its slider while it
    // lets the pane go.
    hostSlider = hSlider;
    if (pOld != nullptr)
        pOld->RemoveBar(this);
}

void CUIDockingControlBar::LeaveHostSlider()
{
    // Tests the raw handle, so one left over from a destroyed slider is cleared as well;
    // SetHostSlider then finds no old slider to notify.
    if (hostSlider != nullptr)
        SetHostSlider(nullptr);
}

// Returns a new slider without making it this pane's host, which takes a separate SetHostSlider
// call. A class not derived from CUISlider is ignored and a plain CUISlider made instead; nullptr
// means a missing frame, an object without its own manager or a failed creation.
CUISlider* CUIDockingControlBar::CreateHostSlider(DWORD alignment, CWnd* pFrame, CRuntimeClass* pSliderClass)
{
    if (pFrame == nullptr)
        return nullptr;
    CUISlider* pSlider = nullptr;
    if (pSliderClass != nullptr && pSliderClass->IsDerivedFrom(RUNTIME_CLASS(CUISlider))) {
        // A class made by name cannot take the constructor's arguments: it
        // is only accepted when it can own a manager of its own.
        pSlider = static_cast<CUISlider*>(pSliderClass->CreateObject());
        if (pSlider != nullptr && !pSlider->OwnsManager()) {
            delete pSlider;
            pSlider = nullptr;
        }
    } else {
        pSlider = new (std::nothrow) CUISlider(TRUE, pFrame);
    }
    if (pSlider == nullptr)
        return nullptr;

    alignment &= CBRS_ALIGN_ANY;
    // CBRS_ORIENT_VERT covers the left and right alignment bits, so CBRS_ALIGN_LEFT leads to
    // UISS_VERT and CBRS_ALIGN_TOP to UISS_HORZ.
    const DWORD kind = (alignment & CBRS_ORIENT_VERT) != 0 ? UISS_VERT : UISS_HORZ;
    const int width = CUISlider::GetDefaultThickness();
    if (!pSlider->CreateEx(0, WS_VISIBLE | kind, CRect(0, 0, width, width), pFrame, (UINT)-1, nullptr)) {
        delete pSlider;
        return nullptr;
    }
    pSlider->SetAlignment(alignment);
    return pSlider;
}

// ---- Show, hide, close ----

void CUIDockingControlBar::ShowBar(BOOL show, BOOL delay, BOOL activate)
{
    if (autoHidden) {
        // Waits for auto-hide strips: the button would slide the pane out.
        if (show && activate) {
            SetFocus();
            activeCaption = TRUE;
        }
        return;
    }
    if (IsFloating() || IsTabbed()) {
        CUIControlBar::ShowBar(show, delay, activate);
        if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame())
            TellFrameShown(pFrame, this, show);
    } else {
        ShowWindow(show ? SW_SHOW : SW_HIDE);
        if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame()) {
            TellFrameShown(pFrame, this, show);
        } else if (CUISlider* pSlider = GetHostSlider()) {
            // The share changes before the slider is told and the layout recalculated, so both
            // steps already work with the new value.
            if (show)
                containerShare = AdjustShownShare(containerShare);
            pSlider->OnBarShown(this, show);
            if (!delay)
                RecalcHostLayout(nullptr);
        }
    }
    if (show && activate && IsTabbed()) {
        HWND hTab = nullptr;
        if (CUIBaseTabWnd* pTabs = GetParentTabWindow(&hTab)) {
            // A negative index means that the tab window holds no tab for hTab, and nothing is
            // activated.
            int index = pTabs->GetTabFromHwnd(hTab);
            if (index >= 0)
                pTabs->ActivateTab(index);
        }
    }
}

void CUIDockingControlBar::CloseParentMiniFrame()
{
    if (autoHidden) {
        // The flag has to be cleared before ShowBar below, whose auto-hidden branch returns
        // without hiding anything.
        autoHidden = FALSE;
        SwitchAutoHide(FALSE, GetCurrentAlignment(), nullptr, TRUE);
    }
    ShowBar(FALSE, FALSE, FALSE);
    RecalcHostLayout(nullptr);
}

// ---- Auto-hide ----

void CUIDockingControlBar::FlipAutoHide()
{
    CUISlider* pSlider = GetHostSlider();
    // CanAutoHide guards both directions, so without a host slider the pane keeps its present
    // state.
    if (CanAutoHide() && pSlider != nullptr)
        SwitchAutoHide(!autoHidden, pSlider->GetCurrentAlignment(), nullptr, TRUE);
}

// SwitchAutoHide and the slides live in AutoHidePane.cpp.

void CUIDockingControlBar::OnCaptionButtonClick(int) {}

// ---- Archive ----

void CUIDockingControlBar::ArchiveState(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The rectangle of the current state is refreshed first.
        if (IsFloating()) {
            if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame())
                pFrame->GetWindowRect(&recentPlacement.recentFloatRect);
        } else if (m_hWnd != nullptr) {
            // The floating rectangle is kept in screen coordinates, the docked one relative to the
            // dock site frame's client area; without such a frame no conversion takes place.
            CRect window;
            GetWindowRect(&window);
            if (CWnd* pSite = GetDockSiteFrame())
                pSite->ScreenToClient(&window);
            recentPlacement.recentDockedRect = window;
        }
    }
    // Runs ahead of this class's own fields in both directions, so the base part precedes them in
    // the archive; moving it for one direction alone would shift everything read after it.
    CUIControlBar::ArchiveState(ar);
    if (ar.IsStoring()) {
        // Two rectangles of four ints and one int for the floating flag follow, nine in all; the
        // loading branch must mirror any change here.
        StoreRect(ar, recentPlacement.recentFloatRect);
        StoreRect(ar, recentPlacement.recentDockedRect);
        ar << (int)(IsFloating() ? 1 : 0);
    } else {
        int floating = 0;
        LoadRect(ar, recentPlacement.recentFloatRect);
        LoadRect(ar, recentPlacement.recentDockedRect);
        ar >> floating;
        // Loading just records the flag and the rectangles; this method neither floats, docks nor
        // moves the window.
        loadedFloatingState = floating;
    }
}
