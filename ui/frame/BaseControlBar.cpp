/*
 * Implements what docking bars have in common: window creation from a window class or a dialog
 * template, message routing, showing, moving, layout requests and stored visibility. The host is
 * looked up from the parent windows when needed (floating frame, tab window or wrapper), while
 * dockBar, dockRow and dockSiteFrame hold the docked relations. Layout work goes to the floating
 * frame if there is one, otherwise to the manager that GetDockManager finds. CreateBarWindow comes
 * first, because it records the styles, flags and frame that the later calls read. Docking,
 * floating and tabbing themselves are refused or left empty at this level.
 */
#include "ui/frame/BaseControlBar.h"

#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/Registry.h"
#include "ui/frame/VisualManager.h"

#include <string.h>
#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"

const char* const kBaseControlBarSection = "ORBaseControlBars";

// An id of -1 means "no id" and leaves the suffix out. The index is written in decimal and the id
// in hex directly behind it: prefix "Bar" with index 3 gives "Bar-3", and with id 26 it gives
// "Bar-31a". Saving and loading must pass the same index and id to meet in the same key.
CString BuildBarStateSection(LPCSTR basePath, LPCSTR prefix, int index, int id)
{
    CString section;
    if (id == -1)
        section.Format("%s%s-%d", basePath, prefix, index);
    else
        section.Format("%s%s-%d%x", basePath, prefix, index, (unsigned)id);
    return section;
}

CString BuildBaseControlBarSection(LPCSTR basePath, int index, int id)
{
    return BuildBarStateSection(basePath, "ORBaseControlBar", index, id);
}

// Looks only for a lasting C++ object already tied to the handle. Gives nullptr when there is none
// or when it is of another class, so the result can be cast to pClass without a further check.
CWnd* PermanentWindowOfClass(HWND hWnd, CRuntimeClass* pClass)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd != nullptr && pWnd->IsKindOf(pClass) ? pWnd : nullptr;
}

CRect ScreenRectToClient(CWnd* pWnd, CRect rect)
{
    // The rectangle is mapped as its two corner points. Without a live window it comes back
    // unchanged, still in screen coordinates.
    if (IsLiveWindow(pWnd))
        ::MapWindowPoints(nullptr, pWnd->GetSafeHwnd(), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

CRect ClientRectToScreen(CWnd* pWnd, CRect rect)
{
    if (IsLiveWindow(pWnd))
        ::MapWindowPoints(pWnd->GetSafeHwnd(), nullptr, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// Gives both rectangles relative to the window's own top left corner, as drawing on a window DC
// needs. A window at (100,50)-(300,250) with its client area at (104,80)-(296,246) gives
// (0,0)-(200,200) and (4,30)-(196,196). Without a live window both come back empty.
void GetWindowAndClientInWindow(const CWnd* pWnd, CRect& window, CRect& client)
{
    WINDOWINFO info = {};
    info.cbSize = sizeof(info);
    if (!IsLiveWindow(pWnd) || !::GetWindowInfo(pWnd->GetSafeHwnd(), &info)) {
        window.SetRectEmpty();
        client.SetRectEmpty();
        return;
    }
    window = info.rcWindow;
    client = info.rcClient;
    // The client rectangle has to be shifted first: the next line turns window.left and window.top
    // into 0, and the offset would be lost.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
}

// A tool hit wins over the bar itself, and -1 means no tool was hit. Tool 5 gives 0x10005; no tool
// on a bar with control id 0xE800 gives 0x5E800; no tool and id 0 gives 0, meaning no help
// context.
LRESULT ComposeHelpHitTest(INT_PTR toolHit, int controlId)
{
    if (toolHit != -1)
        return 0x10000 + toolHit;
    if ((controlId & 0xFFFF) != 0)
        return 0x50000 + (controlId & 0xFFFF);
    return 0;
}

BOOL IsTooltipRelayMessage(UINT message)
{
    switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return TRUE;
    default:
        return FALSE;
    }
}

// The relay list without its two keyboard messages, so a message added to IsTooltipRelayMessage
// counts as a mouse message here unless it is excluded too.
BOOL IsTooltipMouseMessage(UINT message)
{
    return IsTooltipRelayMessage(message) && message != WM_KEYDOWN && message != WM_SYSKEYDOWN;
}

// The class name is built from the module, style, cursor and brush, so bars with the same prefix
// and attributes share one class and later calls find it already registered. Throws a resource
// exception if registration fails.
CString RegisterBarWindowClass(LPCSTR prefix)
{
    HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    HCURSOR hCursor = AfxArrowCursor();
    CString name;
    name.Format("%s:%x:%x:%x:%x", prefix, (unsigned)(UINT_PTR)hInstance, (unsigned)CS_DBLCLKS,
                (unsigned)(UINT_PTR)hCursor, (unsigned)(COLOR_BTNFACE + 1));
    WNDCLASSA existing = {};
    if (!::GetClassInfoA(hInstance, (LPCSTR)name, &existing)) {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInstance;
        wc.hCursor = hCursor;
        // Windows accepts a system colour index plus one in place of a brush handle; the plus one
        // keeps index 0 apart from "no brush".
        wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1);
        wc.lpszClassName = (LPCSTR)name;
        if (!::RegisterClassA(&wc))
            AfxThrowResourceException();
    }
    return name;
}

// A stretched bar asks for 0x7FFF (32767) along its length, meaning as much as the host can give,
// and for 0 across it. A derived bar has to supply its own thickness.
CSize CalcStretchLayoutSize(BOOL stretch, BOOL horizontal)
{
    if (!stretch)
        return CSize(0, 0);
    return horizontal ? CSize(0x7FFF, 0) : CSize(0, 0x7FFF);
}

namespace {

// Recognises dialogs by the system's dialog class name. A name too long for the buffer is cut to
// 15 characters and cannot match, so the short buffer is enough.
BOOL IsDialogWindow(HWND hWnd)
{
    char className[16] = {};
    return hWnd != nullptr && ::GetClassNameA(hWnd, className, sizeof(className)) > 0 &&
           lstrcmpA(className, "#32770") == 0;
}


// A bar made from a dialog template gets its messages through the
// framework's window procedure; the dialog procedure only keeps the
// dialog manager's defaults.
INT_PTR CALLBACK BarDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

IMPLEMENT_DYNCREATE(CUIBaseControlBar, CWnd)

BEGIN_MESSAGE_MAP(CUIBaseControlBar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
    ON_MESSAGE(WM_SETICON, OnSetIcon)
END_MESSAGE_MAP()

CUIBaseControlBar::CUIBaseControlBar()
    : enabledAlignment(0), barStyle(0), behaviourFlags(0), recentVisibleState(0), auxState(0), dockBar(nullptr),
      dockRow(nullptr), dockSiteFrame(nullptr), dockingMode(0), savedRect(0, 0, 0, 0), inDialog(0),
      dialogTemplate(nullptr), dialogSize(0, 0), stateLoaded(FALSE)
{
}

// Derived parts are already gone at this point, so messages sent during this DestroyWindow reach
// only this class's versions of virtual methods. A derived bar that must clean up with its window
// has to destroy it in its own destructor.
CUIBaseControlBar::~CUIBaseControlBar()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// ---- Archive, pre-translation, window procedure ----

void CUIBaseControlBar::ArchiveState(CArchive& ar)
{
    // Alignment comes first and the visible flag second; both branches must keep this order and
    // the UINT width, or existing archives no longer load.
    if (ar.IsStoring()) {
        ar << (UINT)(barStyle & CBRS_ALIGN_ANY);
        ar << (UINT)(IsBarVisible() ? 1 : 0);
    } else {
        UINT alignment = 0;
        UINT visible = 0;
        ar >> alignment;
        ar >> visible;
        // Only the alignment nibble and a flag are stored; anything else is
        // damage, and the caller drops the whole archive.
        if ((alignment & ~(UINT)CBRS_ALIGN_ANY) != 0 || visible > 1)
            AfxThrowArchiveException(CArchiveException::generic);
        // Members change only after both values have passed the check, so a damaged archive leaves
        // the bar as it was.
        barStyle |= alignment;
        // Only recorded, the window is not shown here. IsBarVisible answers with this value while
        // a layout is being restored.
        recentVisibleState = (int)visible;
    }
}

BOOL CUIBaseControlBar::PreTranslateMessage(MSG* pMsg)
{
    return PreprocessMessage(pMsg);
}

BOOL CUIBaseControlBar::PreprocessMessage(MSG* pMsg)
{
    // The framework's own handling comes first, then the help mode check, the owner, the enclosing
    // frames, and last the dialog keys. The first one to take the message ends the chain.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // In help mode the bar steps aside and leaves the message to normal dispatch, so neither
    // accelerators nor dialog keys act on it.
    CFrameWnd* pTopFrame = GetTopLevelFrame();
    if (pTopFrame != nullptr && pTopFrame->m_bHelpMode)
        return FALSE;

    // The owner and the frames around the bar see the message before the
    // bar's own input handling, so that their accelerators work while the
    // bar has the focus.
    CWnd* pOwner = GetOwner();
    if (pOwner != nullptr && pOwner->GetSafeHwnd() != m_hWnd) {
        // Handlers that have already run may have destroyed windows, so each one is checked before
        // it is called.
        if (!::IsWindow(pOwner->GetSafeHwnd()))
            return FALSE;
        if (pOwner->PreTranslateMessage(pMsg))
            return TRUE;
    }
    CWnd* pFrame = GetParentFrame();
    while (pFrame != nullptr) {
        if (!::IsWindow(pFrame->GetSafeHwnd()))
            return FALSE;
        // The owner has had its turn above; skipping it here keeps it from handling the same
        // message twice.
        if (pFrame != pOwner && pFrame->PreTranslateMessage(pMsg))
            return TRUE;
        pFrame = pFrame->GetParentFrame();
    }
    // Only bars made from a template need Tab, arrow and mnemonic handling. Other messages are
    // kept from the dialog manager so that they are dispatched as usual.
    if (dialogTemplate != nullptr && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return ::IsDialogMessageW(m_hWnd, pMsg);
    return FALSE;
}

LRESULT CUIBaseControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return RouteNotifyToOwner(message, wParam, lParam);
}

LRESULT CUIBaseControlBar::RouteNotifyToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The messages listed here are what child controls send to their parent. The bar's own message
    // map gets them first and the owner gets those it leaves unhandled; anything else takes the
    // normal path.
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_NOTIFY:
    case WM_COMMAND:
        break;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }

    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;

    CWnd* pOwner = GetOwner();
    // Without an owner object the parent window takes its place, so a control's notification still
    // reaches someone.
    HWND hOwner = pOwner != nullptr ? pOwner->GetSafeHwnd() : ::GetParent(m_hWnd);
    result = hOwner != nullptr ? ::SendMessageA(hOwner, message, wParam, lParam) : 0;

    if (message == WM_NOTIFY && lParam != 0) {
        NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
        // Tooltip text counts as missing only when both the pointer and the built-in buffer are
        // empty, since a handler may fill either one. The request then goes to default processing.
        BOOL empty = FALSE;
        if (pHdr->code == TTN_NEEDTEXTA) {
            NMTTDISPINFOA* pInfo = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            empty = (pInfo->lpszText == nullptr || pInfo->lpszText[0] == '\0') && pInfo->szText[0] == '\0';
        } else if (pHdr->code == TTN_NEEDTEXTW) {
            NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            empty = (pInfo->lpszText == nullptr || pInfo->lpszText[0] == 0) && pInfo->szText[0] == 0;
        }
        if (empty)
            return DefWindowProc(message, wParam, lParam);
    }
    return result;
}

// ---- Queries ----

BOOL CUIBaseControlBar::IsHorizontal() const
{
    // The mask covers top and bottom together, so a bar aligned to either of these edges is
    // horizontal.
    return (barStyle & CBRS_ORIENT_HORZ) != 0;
}

// TRUE unless the bar is the only one in its floating frame. IsFloating is the exact opposite, so
// with two bars in one floating frame neither of them counts as floating.
BOOL CUIBaseControlBar::IsOutsideMiniFrame() const
{
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    return !(pFrame != nullptr && pFrame->GetBarCount() == 1);
}

BOOL CUIBaseControlBar::IsTabbed() const
{
    // Tests the immediate parent only. GetParentTabWindow also looks through a wrapper window or a
    // tabbed bar, so it can find a tab window where this test answers FALSE.
    return m_hWnd != nullptr && UI_PERMANENT_AS(CUIBaseTabWnd, ::GetParent(m_hWnd)) != nullptr;
}

BOOL CUIBaseControlBar::IsFloating() const
{
    return !IsOutsideMiniFrame();
}

BOOL CUIBaseControlBar::IsSizeablePane() const
{
    return TRUE;
}

BOOL CUIBaseControlBar::IsBarVisible() const
{
    // While a layout is being restored the recorded state stands in for the window's own style.
    // Otherwise the bar's WS_VISIBLE bit decides, whatever the state of its parents.
    if (!IsTabbed()) {
        if (CUIFrameDockManager::IsRestoringLayout())
            return GetRecentVisibleState();
        return m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) != 0;
    }
    // A tabbed bar is visible only if its tab window is shown and its own tab is not hidden. It
    // need not be the active tab.
    HWND hTab = nullptr;
    CUIBaseTabWnd* pTabWnd = GetParentTabWindow(&hTab);
    if (pTabWnd == nullptr || (pTabWnd->GetStyle() & WS_VISIBLE) == 0)
        return FALSE;
    int index = pTabWnd->GetTabFromHwnd(hTab);
    if (index < 0 || index > pTabWnd->GetTabCount() - 1)
        return FALSE;
    return pTabWnd->IsTabVisible(index);
}

BOOL CUIBaseControlBar::IsResizableInLayout() const
{
    return CanFloat();
}

BOOL CUIBaseControlBar::AcceptsBar(const CUIBaseControlBar*) const
{
    return FALSE;
}

BOOL CUIBaseControlBar::CanDockAt(CUIBaseControlBar*)
{
    return FALSE;
}

BOOL CUIBaseControlBar::AllowsTabbing() const
{
    return FALSE;
}

DWORD CUIBaseControlBar::GetCurrentAlignment() const
{
    return barStyle & CBRS_ALIGN_ANY;
}

DWORD CUIBaseControlBar::GetEnabledAlignment() const
{
    return enabledAlignment;
}

CWnd* CUIBaseControlBar::GetDockSiteFrame() const
{
    // This query has a side effect: a bar with no recorded frame whose parent is a dialog sets the
    // shared barInDialog flag. HitTestParentDockArea and InsertInParentFrame return that flag when
    // no dock manager is found, and rely on GetDockManager having called this method first.
    if (dockSiteFrame == nullptr && m_hWnd != nullptr && IsDialogWindow(::GetParent(m_hWnd)))
        CUIDockingHelper::barInDialog = TRUE;
    return dockSiteFrame;
}

CUIDockBar* CUIBaseControlBar::GetParentDockBar() const
{
    return dockBar;
}

int CUIBaseControlBar::GetCaptionHeight() const
{
    return 0;
}

BOOL CUIBaseControlBar::IsInMultiPaneFrame() const
{
    return FALSE;
}

BOOL CUIBaseControlBar::GetRecentVisibleState() const
{
    return recentVisibleState != 0;
}

int CUIBaseControlBar::GetAuxState() const
{
    return auxState;
}

void CUIBaseControlBar::SetAuxState(int state)
{
    auxState = state;
}

DWORD CUIBaseControlBar::GetDockingMode() const
{
    // 0 means the bar has no mode of its own and follows the global one.
    return dockingMode != 0 ? dockingMode : CUIFrameDockManager::GetGlobalDockingMode();
}

HICON CUIBaseControlBar::GetBarIcon(BOOL big)
{
    return m_hWnd != nullptr ? (HICON)::SendMessageA(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0) : nullptr;
}

DWORD CUIBaseControlBar::GetBarStyle() const
{
    return barStyle;
}

DWORD CUIBaseControlBar::GetBehaviourFlags() const
{
    return behaviourFlags;
}

BOOL CUIBaseControlBar::CanClose() const
{
    return (behaviourFlags & UIBAR_CAN_CLOSE) != 0;
}

BOOL CUIBaseControlBar::CanFloat() const
{
    // For a tabbed bar the tab decides whether it can be torn off. The bar's own flag applies when
    // it is not tabbed or when its tab cannot be found.
    BOOL byFlag = (behaviourFlags & UIBAR_CAN_FLOAT) != 0;
    if (!IsTabbed())
        return byFlag;
    HWND hTab = nullptr;
    CUIBaseTabWnd* pTabWnd = GetParentTabWindow(&hTab);
    if (pTabWnd == nullptr)
        return byFlag;
    int index = pTabWnd->GetTabFromHwnd(hTab);
    if (index < 0)
        return byFlag;
    return pTabWnd->CanTearOffTab(index);
}

BOOL CUIBaseControlBar::CanResize() const
{
    return (behaviourFlags & UIBAR_CAN_RESIZE) != 0;
}

BOOL CUIBaseControlBar::CanAutoHide() const
{
    return (behaviourFlags & UIBAR_CAN_AUTOHIDE) != 0;
}

BOOL CUIBaseControlBar::CanFocus() const
{
    return TRUE;
}

// Replaces the alignment bits and keeps the rest, where SetBarStyle replaces everything. A style
// of 0x2010 with alignment 0x1000 becomes 0x1010; bits outside CBRS_ALIGN_ANY in the argument are
// dropped.
void CUIBaseControlBar::SetAlignment(DWORD alignment)
{
    barStyle = (barStyle & ~CBRS_ALIGN_ANY) | (alignment & CBRS_ALIGN_ANY);
}

void CUIBaseControlBar::SetBarStyle(DWORD style)
{
    barStyle = style;
}

void CUIBaseControlBar::SetEnabledAlignment(DWORD alignment)
{
    enabledAlignment = alignment;
}

void CUIBaseControlBar::EnableCaption(BOOL) {}
void CUIBaseControlBar::ReservedHook0() {}

// At this level there is nothing to dock or float into, so these methods report failure and change
// nothing. Callers have to check the result.
BOOL CUIBaseControlBar::DockAt(CUIBaseControlBar*, LPCRECT, int)
{
    return FALSE;
}

BOOL CUIBaseControlBar::FloatBar(CRect, int, bool)
{
    return FALSE;
}

BOOL CUIBaseControlBar::DockToFrameEdge(DWORD, LPCRECT, DWORD, CUIBaseControlBar*, int, BOOL)
{
    return FALSE;
}

void CUIBaseControlBar::ReservedHook1(LPARAM) {}

CSize CUIBaseControlBar::CalcSizeForLength(int, DWORD)
{
    return CSize(0, 0);
}

void CUIBaseControlBar::AdjustLayout() {}
void CUIBaseControlBar::RecordCurrentPosition() {}

CUIMiniFrameWnd* CUIBaseControlBar::CreateMiniFrame(CRect)
{
    return nullptr;
}

void CUIBaseControlBar::ReservedHook2(LPARAM) {}
void CUIBaseControlBar::DetachFromDockBar(CWnd*, BOOL) {}
void CUIBaseControlBar::OnFloatStateChanged(CWnd*) {}

// Picks one route by where the bar sits: alone in a floating frame, in a dock bar, in a tab
// window, or directly in a host window. With delay the layout is left for the caller to
// recalculate.
void CUIBaseControlBar::ShowBar(BOOL show, BOOL delay, BOOL activate)
{
    int command = show ? SW_SHOWNOACTIVATE : SW_HIDE;
    BOOL tabbed = IsTabbed();

    if (IsFloating() && !tabbed) {
        ShowWindow(command);
        CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
        if (pFrame != nullptr) {
            pFrame->ShowWindow(command);
            // Posted rather than sent, so the frame checks whether it is empty only after the
            // current call has returned.
            pFrame->PostMessage(GetCheckEmptyMiniFrameMessage());
        }
    } else if (dockBar != nullptr) {
        dockBar->ShowBarInRow(this, show, delay, activate);
    } else if (tabbed) {
        HWND hTab = nullptr;
        CUIBaseTabWnd* pTabWnd = GetParentTabWindow(&hTab);
        CUIBaseTabbedBar* pPane = GetParentTabbedBar();
        if (pPane != nullptr) {
            // Read before ShowTab, so that the test below compares against the state the container
            // had before this call.
            BOOL paneVisible = (pPane->GetStyle() & WS_VISIBLE) != 0;
            pPane->ShowTab(CWnd::FromHandle(hTab), show, delay, activate);
            CUIBaseTabWnd* pPaneTabs = pPane->GetUnderlyingWindow();
            int visibleTabs = pPaneTabs != nullptr ? pPaneTabs->GetVisibleTabCount() : 0;
            // The container follows its tabs: it is shown when a tab appears in a hidden
            // container, and hidden when the last visible tab goes. With two visible tabs, hiding
            // one leaves 1 and the container stays; hiding the other leaves 0 and hides it too.
            if ((show && !paneVisible) || (!show && visibleTabs == 0))
                pPane->ShowBar(show, delay, activate);
        } else if (pTabWnd != nullptr) {
            int index = pTabWnd->GetTabFromHwnd(hTab);
            // The last argument is the reverse of delay: TRUE asks for the layout at once.
            if (index >= 0)
                pTabWnd->ShowTab(index, show, !delay);
        }
    } else {
        ShowWindow(command);
        if (!delay)
            RecalcHostLayout(nullptr);
    }

    // A docked bar's row is laid out again on every route, even with delay, so that the neighbours
    // take up or give back the space.
    if (dockRow != nullptr)
        dockRow->RelayoutRowBars();
}

CUIMiniFrameWnd* CUIBaseControlBar::GetParentMiniFrame(BOOL) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // Children only: ::GetParent of a popup answers its owner, and the frame
    // the bar docks in is no floating frame of this bar.
    HWND hWnd = m_hWnd;
    // The test is on the window being left, so a popup floating frame is still found from its
    // child, and the walk ends there. A bar that is itself a popup gives nullptr at once.
    while ((::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) != 0) {
        hWnd = ::GetParent(hWnd);
        if (hWnd == nullptr)
            break;
        if (CUIMiniFrameWnd* pFrame = UI_PERMANENT_AS(CUIMiniFrameWnd, hWnd))
            return pFrame;
    }
    return nullptr;
}

// ---- Registry state ----

CString CUIBaseControlBar::StateSection(LPCSTR sectionBase, LPCSTR prefix, LPCSTR profileName, int index,
                                        UINT id) const
{
    // Index -1 means "use the control id". A bar saved this way is found again only if it keeps
    // the same control id.
    return BuildBarStateSection(BuildRegistryKeyPath(sectionBase, profileName), prefix,
                                index == -1 ? GetDlgCtrlID() : index, (int)id);
}

BOOL CUIBaseControlBar::LoadState(LPCSTR profileName, int index, UINT id)
{
    CString section = StateSection(kBaseControlBarSection, "ORBaseControlBar", profileName, index, id);
    RegistryPtr holder;
    CUIRegistry* pRegistry = holder.GetRegistry(FALSE, TRUE);
    // If the key cannot be opened, stateLoaded keeps its earlier value; only a missing or bad
    // value inside an open key resets it.
    if (pRegistry == nullptr || !pRegistry->OpenKey(section))
        return FALSE;
    // Only what SaveState writes: anything else leaves the bar as it was
    // built, as if nothing were stored.
    int visible = 0;
    if (!pRegistry->ReadDword("IsVisible", visible) || (visible != 0 && visible != 1)) {
        stateLoaded = FALSE;
        return FALSE;
    }
    // Loading records the state but does not show or hide the window.
    recentVisibleState = visible;
    stateLoaded = TRUE;
    return TRUE;
}

BOOL CUIBaseControlBar::SaveState(LPCSTR profileName, int index, UINT id)
{
    CString section = StateSection(kBaseControlBarSection, "ORBaseControlBar", profileName, index, id);
    RegistryPtr holder;
    CUIRegistry* pRegistry = holder.GetRegistry(FALSE, FALSE);
    // Reduced to exactly 0 or 1, because LoadState rejects anything else. The method returns TRUE
    // even if the key could not be created, so the result does not tell whether anything was
    // stored.
    if (pRegistry != nullptr && pRegistry->CreateKey(section))
        pRegistry->WriteDword("IsVisible", IsBarVisible() ? 1 : 0);
    return TRUE;
}

// ---- Moving ----

HDWP CUIBaseControlBar::MoveBarWindow(CRect rect, BOOL repaint, HDWP hdwp)
{
    // Compared in the coordinates the move itself uses: those of the parent
    // window (the floating frame, the dock bar or the frame).
    CRect current;
    GetWindowRect(&current);
    HWND hParent = ::GetParent(m_hWnd);
    // A popup bar stays in screen coordinates. For a child whose parent's client area starts at
    // (200,100), a position of (210,120) on the screen is compared as (10,20).
    if (hParent != nullptr && (GetStyle() & WS_CHILD) != 0)
        ::MapWindowPoints(nullptr, hParent, reinterpret_cast<LPPOINT>(&current), 2);
    // Nothing to move, so the batch goes back untouched and the caller can keep adding windows to
    // it.
    if (current == rect)
        return hdwp;
    if (hdwp == nullptr) {
        MoveWindow(rect, repaint);
        return nullptr;
    }
    // Adding a window may give a new batch handle, so the caller must go on with the returned one.
    // The bar moves only when the batch is ended, and repaint has no effect on this path.
    return ::DeferWindowPos(hdwp, m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

HDWP CUIBaseControlBar::SetBarWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT flags,
                                        HDWP hdwp)
{
    // Every layout pass places every bar; one already in place is left
    // alone, so that the messages and server round trips of a move are
    // spent only on bars that change.
    const UINT kept = SWP_NOZORDER;
    // These flags have an effect even when the rectangle stays the same, so a call that carries
    // one of them must always reach the window. The same holds for a change of Z order.
    const UINT changes = SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED;
    if ((flags & kept) == kept && (flags & changes) == 0 && IsPlacedAt(x, y, cx, cy))
        return hdwp;
    flags = MoveFlags(m_hWnd, flags);
    if (hdwp == nullptr) {
        SetWindowPos(pWndInsertAfter, x, y, cx, cy, flags);
        return nullptr;
    }
    HDWP result = ::DeferWindowPos(hdwp, m_hWnd, nullptr, x, y, cx, cy, flags);
    if (result == nullptr) {
        SetBarWindowPos(nullptr, x, y, cx, cy, flags, nullptr);
        return hdwp;
    }
    return result;
}

BOOL CUIBaseControlBar::IsPlacedAt(int x, int y, int cx, int cy) const
{
    CRect rect;
    GetWindowRect(&rect);
    // A child is placed in its parent's client area, a floating bar on the
    // screen.
    if ((GetStyle() & WS_CHILD) != 0)
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    // Position and size are turned into edges before comparing: x 10 with cx 100 means a right
    // edge of 110.
    return rect == CRect(x, y, x + cx, y + cy);
}

void CUIBaseControlBar::CopySettingsFrom(const CUIBaseControlBar& other)
{
    // Copies styles, flags and recorded state only. The window, dockBar, dockRow, dockingMode, the
    // dialog template and its size, and stateLoaded remain the bar's own, so the copy is not
    // docked anywhere by this call.
    enabledAlignment = other.enabledAlignment;
    recentVisibleState = other.recentVisibleState;
    auxState = other.auxState;
    dockSiteFrame = other.dockSiteFrame;
    savedRect = other.savedRect;
    inDialog = other.inDialog;
    barStyle = other.barStyle;
    behaviourFlags = other.behaviourFlags;
}

BOOL CUIBaseControlBar::Undock(BOOL)
{
    return FALSE;
}

void CUIBaseControlBar::RefreshCommandUI(CFrameWnd*, BOOL) {}

BOOL CUIBaseControlBar::CreateBarWindow(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                                        const RECT& rect, CWnd* pParent, UINT id, DWORD flags,
                                        CCreateContext* pContext)
{
    inDialog = pParent != nullptr && IsDialogWindow(pParent->GetSafeHwnd());
    // The bar's own bits stay out of the window style: CBRS_GRIPPER has
    // the value of WS_DLGFRAME and the low word belongs to the class.
    SetBarStyle(barStyle | (style & CBRS_ALL));
    // Styles and flags are set before the window exists, so handlers that run during creation
    // already see them. They stay set if creation fails.
    behaviourFlags = flags;
    DWORD windowStyle = style & ~(DWORD)CBRS_ALL;

    // Without a template the bar is an ordinary framework window; with one, the dialog manager
    // creates it along with its controls.
    if (dialogTemplate == nullptr) {
        if (!CreateEx(exStyle, className, title, windowStyle, rect, pParent, id, pContext))
            return FALSE;
    } else {
        // Gives PreCreateWindow its usual chance to refuse. Of this structure only the instance
        // and the parent go on to the dialog call; size and style come from the template.
        CREATESTRUCT cs = {};
        cs.lpszClass = className;
        cs.lpszName = title;
        cs.style = windowStyle | WS_CHILD;
        cs.hMenu = (HMENU)(UINT_PTR)id;
        cs.hInstance = ::GetModuleHandleA(nullptr);
        cs.hwndParent = pParent->GetSafeHwnd();
        if (!PreCreateWindow(cs))
            return FALSE;
        // The hook has to enclose the creation call, so that the new window is tied to this object
        // while its first messages arrive. The Attach below covers the case where that did not
        // happen.
        AfxHookWindowCreate(this);
        HWND hWnd = ::CreateDialogParamA(cs.hInstance, dialogTemplate, cs.hwndParent, BarDialogProc, 0);
        AfxUnhookWindowCreate();
        if (hWnd == nullptr)
            return FALSE;
        if (m_hWnd == nullptr)
            Attach(hWnd);
        ::SetClassLongPtrA(m_hWnd, GCLP_HBRBACKGROUND, (LONG_PTR)::GetSysColorBrush(COLOR_BTNFACE));
        // The dialog call takes no control id, so it is set afterwards. Messages during creation,
        // WM_INITDIALOG among them, do not see it yet.
        SetDlgCtrlID((int)id);
        CRect window;
        GetWindowRect(&window);
        // Keeps the size the template gave the window, before any layout changes it.
        dialogSize = window.Size();
    }

    // Records the frame the bar docks in: the parent itself if it is a frame, otherwise the frame
    // that owns the parent. GetDockManager starts its search from here.
    if (pParent != nullptr && pParent->IsFrameWnd())
        dockSiteFrame = pParent;
    else
        dockSiteFrame = GetOwnerFrame(pParent);
    return TRUE;
}

CSize CUIBaseControlBar::CalcLayoutSize(BOOL stretch, BOOL horizontal)
{
    return CalcStretchLayoutSize(stretch, horizontal);
}

void CUIBaseControlBar::PaintContent(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRect clip;
    pDC->GetClipBox(&clip);
    // The whole client area is covered on either path, which OnEraseBkgnd relies on.
    if (CUIVisualManager* pLook = CUIVisualManager::GetCurrent())
        pLook->PaintBarBackground(pDC, this, client, clip, FALSE);
    else
        ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
}

void CUIBaseControlBar::RecalcHostLayout(HDWP hdwp)
{
    // A bar in a floating frame affects only that frame, so the main layout is left alone and hdwp
    // is not used.
    if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame()) {
        pFrame->RecalcFrameLayout();
        return;
    }
    if (CUIFrameDockManager* pManager = GetDockManager())
        pManager->AdjustDockingLayout(hdwp);
}

// ---- Tabs and frame operations ----

CUIBaseTabbedBar* CUIBaseControlBar::GetParentTabbedBar() const
{
    // Goes up two levels: from the bar to its tab window, and from there to the tabbed bar that
    // holds it. Gives nullptr for a tab window that stands on its own.
    CUIBaseTabWnd* pTabWnd = GetParentTabWindow();
    if (pTabWnd == nullptr || pTabWnd->m_hWnd == nullptr)
        return nullptr;
    return UI_PERMANENT_AS(CUIBaseTabbedBar, ::GetParent(pTabWnd->m_hWnd));
}

CUIBaseTabWnd* CUIBaseControlBar::GetParentTabWindow(HWND* pTabHandle) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hSelf = m_hWnd;
    HWND hParent = ::GetParent(m_hWnd);
    if (UI_PERMANENT_AS(CUIDockingCBWrapper, hParent) != nullptr) {
        // A wrapped bar is known to the tab window by the wrapper's handle, so the wrapper takes
        // the bar's place for the lookup and for the handle passed out.
        hSelf = hParent;
        hParent = ::GetParent(hParent);
    }
    CUIBaseTabWnd* pTabWnd = UI_PERMANENT_AS(CUIBaseTabWnd, hParent);
    // The parent may also be the tabbed bar itself, in which case its inner tab window is used.
    if (pTabWnd == nullptr) {
        if (CUIBaseTabbedBar* pPane = UI_PERMANENT_AS(CUIBaseTabbedBar, hParent))
            pTabWnd = pPane->GetUnderlyingWindow();
    }
    // The handle is written only when a tab window is found, so callers set theirs to nullptr
    // first.
    if (pTabWnd != nullptr && pTabHandle != nullptr)
        *pTabHandle = hSelf;
    return pTabWnd;
}

CUIFrameDockManager* CUIBaseControlBar::GetDockManager() const
{
    CWnd* pFrame = GetDockSiteFrame();
    // The manager of the recorded frame comes first; the helper's wider search is the fallback.
    // The result may still be nullptr, and callers have to test it.
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(pFrame))
        return pManager;
    return CUIDockingHelper::FindDockManager(const_cast<CUIBaseControlBar*>(this));
}

void CUIBaseControlBar::AddToParentFrame(CUIBaseControlBar* pBar)
{
    if (CUIFrameDockManager* pManager = GetDockManager())
        pManager->RegisterControlBar(pBar, TRUE, FALSE);
}

void CUIBaseControlBar::RemoveFromParentFrame(CUIBaseControlBar* pBar, BOOL destroy, BOOL adjustLayout,
                                              BOOL autoHide)
{
    if (CUIFrameDockManager* pManager = GetDockManager())
        pManager->UnregisterControlBar(pBar, destroy, adjustLayout, autoHide);
}

BOOL CUIBaseControlBar::HitTestParentDockArea(CPoint point, CUIBaseControlBar*, DWORD& alignment, BOOL& outerEdge)
{
    // Without a manager, alignment and outerEdge are left as the caller set them, and the answer
    // is whether a bar has been found in a dialog.
    if (CUIFrameDockManager* pManager = GetDockManager())
        return pManager->HitTestDockEdge(point, alignment, outerEdge);
    return CUIDockingHelper::barInDialog;
}

CUIBaseControlBar* CUIBaseControlBar::FindBarInParentFrame(int x, int y, int sensitivity, BOOL exact,
                                                           CRuntimeClass* pClass)
{
    if (CUIFrameDockManager* pManager = GetDockManager())
        return pManager->FindBarAtPoint(CPoint(x, y), sensitivity, exact, pClass, FALSE, nullptr);
    return nullptr;
}

BOOL CUIBaseControlBar::InsertInParentFrame(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after)
{
    // A floating frame that holds several bars keeps its own order, so it takes the insertion
    // before the dock manager is asked.
    CUIMiniFrameWnd* pMiniFrame = GetParentMiniFrame();
    if (pMiniFrame != nullptr && pMiniFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)))
        return static_cast<CUIMultiMiniFrameWnd*>(pMiniFrame)->InsertBar(pBar, pTarget, after);
    if (CUIFrameDockManager* pManager = GetDockManager())
        return pManager->RegisterControlBarBeside(pBar, pTarget, after);
    return CUIDockingHelper::barInDialog;
}

void CUIBaseControlBar::DockToFrame(BOOL useRecordedFrame)
{
    // The recorded frame dates from creation or from copied settings; the other choice follows the
    // window's present owner. Does nothing if the chosen frame has no dock manager.
    CWnd* pFrame = useRecordedFrame ? dockSiteFrame : GetOwnerFrame(this);
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(pFrame))
        pManager->DockBarToEdge(this, 0, nullptr);
}

// ---- Messages ----

void CUIBaseControlBar::OnPaint()
{
    // Made before the visibility test on purpose: creating and destroying it validates the update
    // region. Skipping it for a hidden bar would leave the region invalid, and WM_PAINT would keep
    // coming.
    CPaintDC dc(this);
    if ((GetStyle() & WS_VISIBLE) != 0)
        PaintContent(&dc);
}

BOOL CUIBaseControlBar::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because PaintContent fills the whole client area; erasing
    // first would only cause flicker.
    return TRUE;
}

void CUIBaseControlBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (dockRow != nullptr)
        dockRow->OnBarResized(this);
}

LRESULT CUIBaseControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Hidden bars, and bars in a hidden dock bar, skip the update so that idle time is not spent
    // on buttons nobody sees.
    if ((GetStyle() & WS_VISIBLE) == 0)
        return 0;
    if (dockBar != nullptr && (dockBar->GetStyle() & WS_VISIBLE) == 0)
        return 0;
    CWnd* pTarget = GetOwner();
    // The owner may be any window, but the update needs a frame, so the owning frame is used when
    // the owner is not one. The cast below depends on this.
    if (pTarget == nullptr || !pTarget->IsFrameWnd())
        pTarget = GetOwnerFrame(this);
    if (pTarget != nullptr)
        RefreshCommandUI(static_cast<CFrameWnd*>(pTarget), (BOOL)wParam);
    return 0;
}

LRESULT CUIBaseControlBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // Each half is taken as signed, so that positions left of or above the origin survive: 0xFFF6
    // becomes -10, not 65526.
    CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    INT_PTR hit = OnToolHitTest(point, &info);
    return ComposeHelpHitTest(hit, GetDlgCtrlID());
}

LRESULT CUIBaseControlBar::OnInitDialog(WPARAM, LPARAM)
{
    if (dialogTemplate == nullptr)
        return Default();
    HMODULE module = ::GetModuleHandleA(nullptr);
    // The initial control data is stored under the template's own name as resource type 240. A
    // template without such a resource is fine, and the fill step is then skipped.
    HRSRC resource = ::FindResourceA(module, dialogTemplate, MAKEINTRESOURCEA(240));
    if (resource != nullptr) {
        HGLOBAL loaded = ::LoadResource(module, resource);
        const BYTE* data = loaded != nullptr ? (const BYTE*)::LockResource(loaded) : nullptr;
        if (data == nullptr || !ApplyDialogInitData(m_hWnd, data, ::SizeofResource(module, resource)))
            return FALSE;
    }
    // Comes after the lists have been filled, so that the data exchange can select entries that
    // already exist.
    return UpdateData(FALSE);
}

void CUIBaseControlBar::DoDataExchange(CDataExchange*) {}

BOOL CUIBaseControlBar::UpdateData(BOOL bSaveAndValidate)
{
    // The callback captures nothing and gets the bar back as a plain CWnd; the cast holds because
    // this bar is the window passed in.
    return AfxRunDataExchange(this, bSaveAndValidate, [](CWnd* pWnd, CDataExchange* pDX) {
        static_cast<CUIBaseControlBar*>(pWnd)->DoDataExchange(pDX);
    });
}

// Reads records of a 2-byte control id, a 2-byte message, a 4-byte length and that many data
// bytes, low byte first, until an id of 0. Bytes E9 03 give id 1001, and a record with length 5
// takes 13 bytes. Any failure stops the run with FALSE, but entries already added stay in their
// controls.
BOOL CUIBaseControlBar::ApplyDialogInitData(HWND hWnd, const BYTE* data, DWORD size)
{
    DWORD at = 0;
    for (;;) {
        // The offset never passes size, so the unsigned subtraction cannot wrap; each later check
        // keeps this true. Data that ends without the closing id counts as damaged.
        if (size - at < 2)
            return FALSE;
        const WORD controlId = (WORD)(data[at] | data[at + 1] << 8);
        if (controlId == 0)
            return TRUE;
        if (size - at < 8)
            return FALSE;
        WORD message = (WORD)(data[at + 2] | data[at + 3] << 8);
        const DWORD length = (DWORD)data[at + 4] | (DWORD)data[at + 5] << 8 | (DWORD)data[at + 6] << 16 |
                             (DWORD)data[at + 7] << 24;
        at += 8;
        // Compared with what is left rather than by adding to the offset, because a huge length
        // could overflow the sum and pass.
        if (length > size - at)
            return FALSE;
        HWND control = ::GetDlgItem(hWnd, controlId);
        if (control == nullptr)
            return FALSE;
        // The data may use these two message numbers for adding a string; they are turned into the
        // values the controls understand. Other numbers are sent as they are.
        if (message == 0x0401)
            message = LB_ADDSTRING;
        else if (message == 0x0403)
            message = CB_ADDSTRING;
        if (message == LB_ADDSTRING || message == CB_ADDSTRING) {
            // The stored string may lack its terminator.
            CString text((LPCSTR)(data + at), (int)::strnlen((const char*)(data + at), length));
            const LRESULT added = ::SendMessageA(control, message, 0, (LPARAM)(LPCSTR)text);
            // The combo box error codes have the same values, -1 and -2, so this one test serves
            // both kinds of control.
            if (added == LB_ERR || added == LB_ERRSPACE)
                return FALSE;
        } else {
            ::SendMessageA(control, message, 0, (LPARAM)(data + at));
        }
        // Records follow one another without padding, so the next one starts right after the data.
        at += length;
    }
}

LRESULT CUIBaseControlBar::OnSetIcon(WPARAM, LPARAM)
{
    return Default();
}
