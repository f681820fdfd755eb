/*
 * Hosts other bars in the bands of a native rebar control while acting as a control bar in the
 * frame's docking layout. The control paints its bands and handles the mouse through Default,
 * while the non-client strips go through m_nonClient. Size flows both ways: CalcLayoutSize reports
 * the control's height to the layout, and OnHeightChange carries a new height to the dock row
 * before the host lays itself out again. Create must succeed before AddBar can add a band.
 */
#include "ui/frame/UIReBar.h"

#include "framework/CmdTarget.h"
#include "framework/Frame.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"

IMPLEMENT_DYNCREATE(CUIReBar, CUIControlBar)

BEGIN_MESSAGE_MAP(CUIReBar, CUIControlBar)
    ON_WM_NCCREATE()
    ON_WM_NCCALCSIZE()
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_RECALCPARENT, OnRecalcParent)
    ON_MESSAGE(RB_SHOWBAND, OnShowBand)
    ON_NOTIFY_REFLECT(RBN_HEIGHTCHANGE, OnHeightChange)
    ON_NOTIFY_REFLECT(RBN_ENDDRAG, OnHeightChange)
END_MESSAGE_MAP()

namespace {

void FillNativeSize(REBARBANDINFOA* info)
{
    // A caller may leave cbSize at 0 for the full structure. A size already set is kept, so a
    // shorter form of the structure can be passed too.
    if (info->cbSize == 0)
        info->cbSize = sizeof(REBARBANDINFOA);
}

} // namespace

CUIReBar::CUIReBar() : m_nonClient(this), m_controlStyle(0)
{
    // The control draws its own band borders: the bar adds none around it.
    SetBorders(0, 0, 0, 0);
}

BOOL CUIReBar::Create(CWnd* pParent, DWORD controlStyle, DWORD style, UINT id)
{
    // The rebar window class must be registered before CreateBarEx names it.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The frame's layout places and sizes the bar; the control must not
    // move itself to the parent's edge.
    m_controlStyle = (controlStyle | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE) & 0xFFFF;
    // m_controlStyle has to be set by now, because creating the window calls PreCreateWindow,
    // which merges it into the window style.
    if (!CreateBarEx(0, REBARCLASSNAMEA, style, CRect(0, 0, 0, 0), pParent, id, 0))
        return FALSE;
    SetEnabledAlignment(style & CBRS_ALIGN_ANY);
    return TRUE;
}

BOOL CUIReBar::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= m_controlStyle;
    return CUIControlBar::PreCreateWindow(cs);
}

BOOL CUIReBar::AddBar(CWnd* pBar, LPCSTR text, DWORD bandStyle)
{
    // Both windows must exist already: the child is measured and moved here, and the band refers
    // to it by its handle.
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr || m_hWnd == nullptr)
        return FALSE;
    CSize size(0, 0);
    CUIBaseControlBar* bar = pBar->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)) ? static_cast<CUIBaseControlBar*>(pBar)
                                                                              : nullptr;
    if (bar != nullptr)
        size = bar->CalcLayoutSize(FALSE, (GetStyle() & CCS_VERT) == 0);
    // Windows that are not control bars, and bars whose layout gives no usable size, are measured
    // by their present window size.
    if (size.cx <= 0 || size.cy <= 0) {
        CRect window;
        pBar->GetWindowRect(&window);
        size = window.Size();
    }
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    REBARBANDINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
    info.fStyle = bandStyle;
    if (text != nullptr) {
        info.fMask |= RBBIM_TEXT;
        info.lpText = const_cast<LPSTR>(text);
    }
    info.hwndChild = pBar->GetSafeHwnd();
    // The measured width serves as minimum, initial and ideal width alike. A bar of 120 by 26 gets
    // a band that starts at 120 and whose child area is kept at least 120 by 26.
    info.cxMinChild = (UINT)size.cx;
    info.cyMinChild = (UINT)size.cy;
    info.cx = (UINT)size.cx;
    info.cxIdeal = (UINT)size.cx;
    // Band and child share one id, so the number that identifies the band also finds the window
    // through FindChildById.
    info.wID = (UINT)pBar->GetDlgCtrlID();
    // Index -1 appends the band after the existing ones.
    if (!InsertBand((UINT)-1, &info))
        return FALSE;
    // A bar in a band sizes its band from its own layout.
    if (bar != nullptr)
        bar->AdjustLayout();
    return TRUE;
}

BOOL CUIReBar::GetBandInfo(UINT band, REBARBANDINFOA* info) const
{
    // The control fills in just the fields that the caller's fMask selects, so the mask must be
    // set before the call.
    FillNativeSize(info);
    return (BOOL)::SendMessageA(m_hWnd, RB_GETBANDINFOA, band, (LPARAM)info);
}

BOOL CUIReBar::SetBandInfo(UINT band, REBARBANDINFOA* info)
{
    FillNativeSize(info);
    return (BOOL)SendMessage(RB_SETBANDINFOA, band, (LPARAM)info);
}

BOOL CUIReBar::InsertBand(UINT index, REBARBANDINFOA* info)
{
    FillNativeSize(info);
    return (BOOL)SendMessage(RB_INSERTBANDA, index, (LPARAM)info);
}

CWnd* CUIReBar::FindChildById(UINT id) const
{
    // Looks among direct children only, which is where AddBar puts the bars; null when there is no
    // window or no match.
    HWND child = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, (int)id) : nullptr;
    return child != nullptr ? CWnd::FromHandle(child) : nullptr;
}

CSize CUIReBar::CalcLayoutSize(BOOL, BOOL horizontal)
{
    if (m_hWnd == nullptr)
        return CSize(0, 0);
    // The length along the bar comes from the dock row, or from the parent's client area when
    // there is no row or its rectangle is empty.
    CRect along;
    if (CUIDockBarRow* row = GetDockRow())
        row->GetRowClientRect(along);
    if (along.IsRectEmpty()) {
        CWnd* parent = GetParent();
        if (parent != nullptr)
            parent->GetClientRect(&along);
    }
    // The borders the non-client area takes, for this orientation.
    CRect probe(0, 0, 100, 100);
    // What the borders take is read off a 100 by 100 probe. Borders of 2 above and 1 below leave
    // it from 2 to 99, so 2 + (100 - 99) = 3 is added to the height.
    DeflateForBorders(probe, horizontal);
    // The control's height is its thickness across the bands, so it becomes the width of a
    // vertical bar.
    const int across = (int)GetBarHeight();
    if (horizontal)
        return CSize(along.Width(), across + probe.top + (100 - probe.bottom));
    return CSize(across + probe.left + (100 - probe.right), along.Height());
}

BOOL CUIReBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (!CUIControlBar::OnNcCreate(lpCreateStruct))
        return FALSE;
    // The control's notifications go where the bar's would.
    CWnd* owner = GetOwner();
    if (owner != nullptr && owner->GetSafeHwnd() != nullptr)
        SendMessage(RB_SETPARENT, (WPARAM)owner->GetSafeHwnd());
    return TRUE;
}

void CUIReBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // The control takes its own frame first; the bar's borders then come off what remains.
    Default();
    CRect client(lpncsp->rgrc[0]);
    DeflateForBorders(client, IsHorizontal());
    lpncsp->rgrc[0] = client;
}

LRESULT CUIReBar::OnNcPaint(WPARAM wParam, LPARAM)
{
    // Default is not called, so the standard frame is not drawn over what the look paints.
    m_nonClient.Paint(wParam);
    return 0;
}

// The control paints its bands and background, and drags them itself.
void CUIReBar::OnPaint() { Default(); }
BOOL CUIReBar::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CUIReBar::OnLButtonDown(UINT, CPoint) { Default(); }
void CUIReBar::OnLButtonUp(UINT, CPoint) { Default(); }
void CUIReBar::OnMouseMove(UINT, CPoint) { Default(); }

LRESULT CUIReBar::OnRecalcParent(WPARAM, LPARAM)
{
    // A request for a new layout goes to the owner frame, since a change inside a band can alter
    // the space the whole bar needs.
    if (CFrameWnd* frame = ::GetOwnerFrame(this))
        frame->RecalcLayout();
    return 0;
}

LRESULT CUIReBar::OnShowBand(WPARAM wParam, LPARAM lParam)
{
    // The control must act first: the band style read below then tells the new state, and a
    // refused request leaves the child alone.
    const LRESULT result = Default();
    if (!result)
        return result;
    REBARBANDINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_STYLE | RBBIM_CHILD;
    if (!GetBandInfo((UINT)wParam, &info) || info.hwndChild == nullptr)
        return result;
    const BOOL show = (info.fStyle & RBBS_HIDDEN) == 0;
    // Only a window with a lasting framework object can be asked as a bar. For others the style
    // bit is read, which, unlike IsWindowVisible, does not depend on the parents being shown.
    CWnd* child = CWnd::FromHandlePermanent(info.hwndChild);
    BOOL visible;
    if (child != nullptr && child->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
        visible = static_cast<CUIBaseControlBar*>(child)->IsBarVisible();
    else
        visible = (::GetWindowLongPtrA(info.hwndChild, GWL_STYLE) & WS_VISIBLE) != 0;
    // The child is touched only when it disagrees with its band, and showing it does not activate
    // it.
    if (visible != show)
        ::ShowWindow(info.hwndChild, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    (void)lParam;
    return result;
}

void CUIReBar::OnHeightChange(NMHDR*, LRESULT* pResult)
{
    // The dock row keeps the thickness it was given: it follows the
    // control's new height before the frame lays itself out.
    CUIDockBar* dockBar = GetParentDockBar();
    CUIDockBarRow* row = GetDockRow();
    if (dockBar != nullptr && row != nullptr) {
        const BOOL horizontal = IsHorizontal();
        // Measured afresh from the control, which already has its new height when it sends the
        // notification.
        const CSize size = CalcLayoutSize(FALSE, horizontal);
        const int thickness = horizontal ? size.cy : size.cx;
        // A row of 28 whose control now needs 54 is changed to 54. A drag that leaves the
        // thickness as it was, or a size of 0, does not touch the row.
        if (thickness > 0 && thickness != row->GetHeight())
            dockBar->ChangeRowHeight(row, thickness, FALSE);
    }
    // Runs in every case, so a bar outside a dock row also gets its new layout.
    RecalcHostLayout(nullptr);
    *pResult = 0;
}
