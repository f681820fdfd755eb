/*
 * Hosts the basket window as the pane's one child and draws a border round it. The child is
 * created with an empty rectangle, gets its real size from OnSize, and OnPaint frames it wherever
 * it then lies. Sizing and painting both test for the child's window first, because such messages
 * can arrive while it does not exist.
 */
#include "app/BasketPane.h"

#include "tools/gui/BasketWnd.h"
#include "framework/Gdi.h"

IMPLEMENT_DYNAMIC(CBasketPane, CUIDockingControlBar)

CBasketPane* g_basketPane = nullptr;

BEGIN_MESSAGE_MAP(CBasketPane, CUIDockingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CBasketPane::CBasketPane() = default;

CBasketPane::~CBasketPane()
{
    if (g_basketPane == this)
        g_basketPane = nullptr;
}

int CBasketPane::OnCreate(LPCREATESTRUCT cs)
{
    if (CUIDockingControlBar::OnCreate(cs) == -1)
        return -1;
    if (!m_basket.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, BasketId))
        return -1;
    return 0;
}

CThumbnailListCtrl* CBasketPane::GetBasketList()
{
    return ::IsWindow(m_basket.GetSafeHwnd()) ? m_basket.GetBasketList() : nullptr;
}

void CBasketPane::OnSize(UINT type, int cx, int cy)
{
    CUIDockingControlBar::OnSize(type, cx, cy);
    if (::IsWindow(m_basket.GetSafeHwnd()))
        m_basket.SetWindowPos(nullptr, 1, 1, cx - 1, cy - 1, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CBasketPane::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    if (!::IsWindow(m_basket.GetSafeHwnd()))
        return;
    CRect rect;
    m_basket.GetWindowRect(rect);
    ScreenToClient(rect);
    // One pixel larger on each side, so the border is drawn round the child and not underneath it.
    rect.InflateRect(1, 1);
    dc.Draw3dRect(rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
}

void CBasketPane::OnGetMinMaxInfo(MINMAXINFO* info)
{
    CUIDockingControlBar::OnGetMinMaxInfo(info);
    // Set after the base class has run, so its own minimum cannot replace this one; only the
    // height is changed here.
    info->ptMinTrackSize.y = 250;
}
