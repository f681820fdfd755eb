/*
 * Adds docking, popup menus, customising and print preview to the framework's in-place frames,
 * through one template instantiated for the object and the document-object base.
 * OnCreateControlBars replaces the framework's container frame with the toolkit's, so that the
 * server's bars can dock in the container's window. Messages and commands are offered to m_helper
 * and shared frame routines before the base class, except activation, where the base goes first.
 * Activation puts this frame into the global TopLevelFrameOverride, and deactivation or
 * destruction puts the earlier frame back.
 */
#include "ui/extras/OleIPFrameWnd.h"

#include "framework/App.h"
#include "framework/PreviewState.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/extras/FrameVariants.h"
#include "ui/extras/OleCntrFrameWnd.h"
#include "ui/extras/OleDocIPFrameWnd.h"
#include "ui/extras/PrintPreviewView.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameMessages.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

// In print preview the toolkit's preview view takes the inner docking area.
void PlacePreviewView(CFrameWnd* frame, const CUIFrameDockManager& dockManager)
{
    // Uses the inner area as the dock manager last computed it, so callers arrange the bars before
    // coming here. Any view other than the toolkit's preview view is left where it is.
    CView* view = frame->GetActiveView();
    if (!dockManager.printPreview || view == nullptr || !view->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewView)))
        return;
    const CRect& area = dockManager.GetInnerDockingArea();
    view->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

template <class TBase>
CUIInPlaceFrameT<TBase>::CUIInPlaceFrameT()
    : m_helper(this), m_contextHelp(FALSE), m_previousTopLevel(nullptr)
{
    m_dockManager.AttachToFrame(this);
    // The helper only points to the manager, which is a member of this frame.
    m_helper.dockManager = &m_dockManager;
}

template <class TBase>
CUIInPlaceFrameT<TBase>::~CUIInPlaceFrameT()
{
    // A frame deleted without its window ever ending must not stay the
    // toolkit's top-level frame.
    if (TopLevelFrameOverride == this)
        TopLevelFrameOverride = nullptr;
}

// ---- Dock manager ----

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail)
{
    return m_dockManager.RegisterControlBar(bar, addAtTail, FALSE);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour,
                                                       BOOL after)
{
    return m_dockManager.RegisterControlBarBeside(bar, neighbour, after);
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy, BOOL relayout)
{
    m_dockManager.UnregisterControlBar(bar, destroy, relayout, FALSE);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::DockBar(CUIBaseControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    return m_dockManager.DockBarToEdge(bar, dockBarId, rect);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
{
    return m_dockManager.HitTestDockEdge(point, alignment, outerEdge);
}

template <class TBase>
CUIBaseControlBar* CUIInPlaceFrameT<TBase>::LookupBarById(UINT id)
{
    return m_dockManager.LookupBarById(id, TRUE);
}

template <class TBase>
CUIBaseControlBar* CUIInPlaceFrameT<TBase>::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact,
                                                           CRuntimeClass* barClass)
{
    return m_dockManager.FindBarAtPoint(point, sensitivity, exact, barClass, FALSE, nullptr);
}

// The leading scope operator matters: without it the name would find this member, which would call
// itself without end.
template <class TBase>
void CUIInPlaceFrameT<TBase>::SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate)
{
    ::SetBarVisible(bar, show, delay, activate);
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::ShowAllBars(BOOL show)
{
    m_dockManager.ShowAllBars(show);
    AdjustDockingLayout(nullptr);
}

// Unlike the container's frame, this one arranges its bars directly, with no border space to
// negotiate and with the caller's deferred-position handle passed on.
template <class TBase>
void CUIInPlaceFrameT<TBase>::AdjustDockingLayout(HDWP hdwp)
{
    m_dockManager.ArrangeDockingLayout(hdwp);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame)
{
    return m_dockManager.ClampFloatingFrame(miniFrame);
}

// ---- Hooks ----

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::OnShowPopupMenuHook(CUIPopupMenu*)
{
    // PreparePopupMenu returns this answer as its own, so TRUE lets the popup open.
    return TRUE;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::FillAddRemoveButtonsHook(CUIPopupMenu* popup, UINT toolbarId)
{
    // The hook answers TRUE whatever the helper added to the popup.
    m_helper.FillAddRemoveButtonsMenu(popup, toolbarId);
    return TRUE;
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::OnClosePopupMenuHook(CUIPopupMenu* popup)
{
    // The global is cleared only for the popup it names; closing an older popup must not lose
    // track of a newer one.
    if (popup != nullptr && ActivePopupMenu == popup)
        ActivePopupMenu = nullptr;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::DrawMenuImageHook(CDC*, CUIToolbarButton*, const CRect&)
{
    return FALSE;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::MenuButtonHook(CUIToolbarButton*, TOOLINFOA*)
{
    return FALSE;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::GetButtonTooltipHook(CUIToolbarButton*, CString&)
{
    return FALSE;
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::DrawMenuLogoHook(CDC*, CUIPopupMenu*, const CRect&)
{
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::AllowTearOffHook(CUIPopupMenu*, UINT)
{
    return TRUE;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::MiniFrameHook(CUIMiniFrameWnd*)
{
    return TRUE;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::PaneCloseHook(CUIBaseControlBar*)
{
    return TRUE;
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar)
{
    // A bar without a live window has no control id to ask for, so the hook gets 0.
    return AllowTearOffHook(popup, IsLiveWindow(bar) ? (UINT)bar->GetDlgCtrlID() : 0);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::PreparePopupMenu(CUIPopupMenu* popup)
{
    // The helper is asked first, even for a null popup, and its refusal is final: the hook is then
    // not called.
    if (!m_helper.SetActivePopupMenu(popup))
        return FALSE;
    // Popups of the customise mode are not the application's to veto.
    if (popup == nullptr || CUIToolBar::IsCustomizeMode())
        return TRUE;
    return OnShowPopupMenuHook(popup);
}

// ---- Creation ----

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::PreCreateWindow(CREATESTRUCT& cs)
{
    m_helper.dockManager = &m_dockManager;
    return TBase::PreCreateWindow(cs);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // Stored before the base creates the window, so that the id is already there for whatever runs
    // during creation.
    m_helper.frameResourceId = resourceId;
    CFrameHelper::LoadLargeIconsOption();
    return TBase::LoadFrame(resourceId, style, parent, context);
}

// Runs when activation builds the server's bars. The document-level window is ignored; only the
// frame-level one is replaced. Each path returns TRUE, so a case with nothing to replace does not
// fail the activation. Pointers to the old container frame are invalid afterwards.
template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd*)
{
    // A toolkit frame passed in means the replacement has already been made.
    if (pWndFrame != nullptr && pWndFrame->IsKindOf(RUNTIME_CLASS(CUIOleCntrFrameWnd)))
        return TRUE;
    // Without a container window there is nothing to dock in.
    COleCntrFrameWnd* previous = this->m_pMainFrame;
    if (previous == nullptr || previous->GetSafeHwnd() == nullptr)
        return TRUE;
    CUIOleCntrFrameWnd* frame = new CUIOleCntrFrameWnd(this);
    // The handle is taken from the old object before that object is deleted: the window belongs to
    // the container and must live on, and it can have only one permanent object at a time.
    HWND container = previous->Detach();
    delete previous;
    this->m_pMainFrame = frame;
    frame->Attach(container);
    // The constructor attached the manager before there was a handle; this second call is made
    // with the container's window in place.
    frame->GetDockManager()->AttachToFrame(frame);
    frame->GetDockManager()->inPlaceContainer = TRUE;
    return TRUE;
}

// Null until OnCreateControlBars has replaced the framework's own container frame, so callers must
// test the result.
template <class TBase>
CUIOleCntrFrameWnd* CUIInPlaceFrameT<TBase>::GetToolkitContainerFrame() const
{
    COleCntrFrameWnd* frame = this->m_pMainFrame;
    return frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CUIOleCntrFrameWnd))
               ? static_cast<CUIOleCntrFrameWnd*>(frame)
               : nullptr;
}

// ---- Input ----

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::PreTranslateMessage(MSG* msg)
{
    // A TRUE from any of these cases ends the message here: it is neither translated nor
    // dispatched, and the base class does not see it.
    switch (msg->message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        if (RouteNonClientClick(m_helper, msg))
            return TRUE;
        break;

    case WM_KEYDOWN:
        // A plain help key skips the helper and goes on to the base class.
        if (!CFrameHelper::IsPlainHelpKey(msg) && m_helper.ProcessKeyDown(msg, nullptr))
            return TRUE;
        break;

    case WM_MOUSEMOVE:
        if (IsMoveOutsideOpenPopup(msg))
            return TRUE;
        break;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // The dock bar's popup menu is requested only when the first routine did not take the
        // click.
        if (RouteClientClick(m_helper, msg) || RequestDockBarPopupMenu(this, msg))
            return TRUE;
        break;
    default:
        break;
    }
    return TBase::PreTranslateMessage(msg);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A refused command ends with FALSE without reaching the base class, so no handler behind it
    // runs; anything neither handled nor refused goes on as usual.
    switch (PrepareFrameCommand(m_helper, wParam, lParam)) {
    case frameCommandHandled:
        return TRUE;
    case frameCommandRefused:
        return FALSE;
    default:
        return TBase::OnCommand(wParam, lParam);
    }
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::OnContextHelp()
{
    RunFrameContextHelp(this, m_contextHelp);
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::ShowHelp(DWORD_PTR data, UINT command)
{
    // The base class gets the request only when the context help routine does not take it.
    if (!RepeatContextHelp(this, m_contextHelp, data))
        TBase::WinHelp(data, command);
}

template <class TBase>
BOOL CUIInPlaceFrameT<TBase>::OnBarCheck(UINT id)
{
    // Being an extended command handler, it lets the command travel on to other handlers when the
    // result is FALSE.
    return HandleBarToggleCommand(m_dockManager, id);
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    UpdateBarToggleCommand(m_dockManager, cmdUI);
}

// ---- Messages ----

template <class TBase>
void CUIInPlaceFrameT<TBase>::RestoreTopLevelFrame()
{
    // Does nothing unless this frame is the current one. So a destruction after a deactivation
    // changes nothing, and a frame that has taken over since then keeps its place.
    if (TopLevelFrameOverride != this)
        return;
    // The earlier frame was saved as a handle because it may be destroyed in the meantime. Only a
    // permanent object is accepted, and only a frame window is cast below; otherwise the override
    // becomes null.
    CWnd* previous = m_previousTopLevel != nullptr && ::IsWindow(m_previousTopLevel)
                         ? CWnd::FromHandlePermanent(m_previousTopLevel)
                         : nullptr;
    TopLevelFrameOverride = previous != nullptr && previous->IsFrameWnd() ? static_cast<CFrameWnd*>(previous)
                                                                         : nullptr;
    m_previousTopLevel = nullptr;
}

// If frame A is the top-level frame, the first activation saves A and installs this frame, and the
// next deactivation puts A back. Without the test for being current, a second activation would
// save this frame as its own predecessor and A would be lost.
template <class TBase>
void CUIInPlaceFrameT<TBase>::HandleActivate(UINT state)
{
    if (state == WA_INACTIVE) {
        // In customise mode an object frame skips the helper's deactivation; a document frame goes
        // through it in either case.
        if (isDocumentFrame || !CUIToolBar::IsCustomizeMode())
            m_helper.HandleDeactivate();
        CloseLiveActivePopupMenu();
        RestoreTopLevelFrame();
        return;
    }
    // A click paints the frame at once instead of waiting for its next paint message.
    if (state == WA_CLICKACTIVE)
        this->UpdateWindow();
    // Activated again while current: the frame saved before stays saved.
    if (TopLevelFrameOverride != this) {
        m_previousTopLevel = TopLevelFrameOverride != nullptr ? TopLevelFrameOverride->GetSafeHwnd() : nullptr;
        TopLevelFrameOverride = this;
    }
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::HandleDestroy()
{
    // Repeats the steps of a deactivation, since a window can be destroyed while still active. It
    // runs before the base class handles WM_DESTROY, while the handle is still valid.
    CloseLiveActivePopupMenu();
    RestoreTopLevelFrame();
    m_helper.HandleDeactivate();
    DestroyFrameWindows(this);
}

template <class TBase>
LRESULT CUIInPlaceFrameT<TBase>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_MENUCHAR:
        if (ProcessFrameMenuChar(m_helper, LOWORD(wParam), result))
            return result;
        break;
    case WM_ACTIVATE: {
        // The base class finishes its own activation first; the toolkit's state changes
        // afterwards, and the base's result is returned.
        const LRESULT result = TBase::WindowProc(message, wParam, lParam);
        HandleActivate(LOWORD(wParam));
        return result;
    }
    case WM_CLOSE:
        // The state is saved before the base class acts on the message, because closing may
        // destroy the window and its bars.
        m_helper.SaveStateOnClose();
        break;
    case WM_DESTROY:
        HandleDestroy();
        break;
    default:
        // The helper gets the first chance at every message not listed above; a handled one
        // returns the helper's result.
        if (HandleUserToolbarMessage(m_helper, message, lParam, result))
            return result;
        break;
    }
    return TBase::WindowProc(message, wParam, lParam);
}

template <class TBase>
LRESULT CUIInPlaceFrameT<TBase>::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    TBase::OnIdleUpdateCmdUI(wParam, lParam);
    m_dockManager.BroadcastToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    // The container frame is called directly, not by a message to its window, and passes the
    // update on to the bars docked there. A plain framework frame is skipped.
    if (CUIOleCntrFrameWnd* container = GetToolkitContainerFrame())
        container->OnIdleUpdateCmdUI(wParam, lParam);
    return 0;
}

// ---- Layout ----

template <class TBase>
void CUIInPlaceFrameT<TBase>::RecalcLayout(BOOL notify)
{
    // The base class lays out before the flag is raised, so the flag cannot shut it out. If the
    // flag is up afterwards, an outer pass is still running and the toolkit's steps are left to
    // it.
    TBase::RecalcLayout(notify);
    if (this->m_bInRecalcLayout || this->m_hWnd == nullptr)
        return;
    this->m_bInRecalcLayout = TRUE;
    // A document frame does not arrange the docking area here, but its bars are still recalculated
    // and its preview view placed.
    if (!isDocumentFrame)
        m_dockManager.ArrangeDockingLayout(nullptr);
    m_dockManager.RecalcBarLayouts(notify);
    PlacePreviewView(this, m_dockManager);
    this->m_bInRecalcLayout = FALSE;
}

template <class TBase>
void CUIInPlaceFrameT<TBase>::OnSetPreviewMode(BOOL preview, CPrintPreviewState* state)
{
    // The switch must come before the layout, which reads the dock manager's preview state to
    // decide whether the preview view takes the inner area.
    SwitchFramePreview(this, m_dockManager, preview, state);
    RecalcLayout(TRUE);
}

// The member bodies are defined in this source file, so other sources can link only against the
// bases instantiated here; a further base class needs its own line.
template class CUIInPlaceFrameT<COleIPFrameWnd>;
template class CUIInPlaceFrameT<COleDocIPFrameWnd>;

// ---- The object server's in-place frame ----

IMPLEMENT_DYNCREATE(CUIOleIPFrameWnd, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(CUIOleIPFrameWnd, COleIPFrameWnd)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
END_MESSAGE_MAP()

CUIOleIPFrameWnd::CUIOleIPFrameWnd() {}
