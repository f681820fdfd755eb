/*
 * Moves and paints the travelling block. Each tick of the block's timer advances m_blockOffset and
 * invalidates the control; painting then derives the block from m_blockRect, which itself stays
 * where it is, plus that offset.
 */
#include "app/BlockProgressCtrl.h"

#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"

int BlockProgressNextOffset(int offset, const CRect& blockRect, const CRect& client)
{
    // With the default block (left -60) and a client 200 wide, offset 255 becomes 260; the left
    // edge would then be at 200, so the offset returns to 0 and the block again ends just left of
    // the client.
    offset += CBlockProgressCtrl::BlockStep;
    if (blockRect.left + offset >= client.right)
        offset = 0;
    return offset;
}

CRect BlockProgressPaintRect(const CRect& blockRect, int offset, const CRect& client)
{
    CRect block = blockRect;
    block.OffsetRect(offset, 0);
    block.top = client.top + 1;
    block.bottom = client.bottom - 1;
    return block;
}

IMPLEMENT_DYNAMIC(CBlockProgressCtrl, CProgressCtrl)

BEGIN_MESSAGE_MAP(CBlockProgressCtrl, CProgressCtrl)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBlockProgressCtrl::CBlockProgressCtrl()
    : m_blockStyle(1),
      m_blockColor(RGB(0, 200, 50)),
      m_backColor(RGB(255, 255, 255)),
      m_blockOffset(0),
      m_blockRect(-60, -60, 0, 0)
{
}

int CBlockProgressCtrl::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CProgressCtrl::OnCreate(createStruct) == -1)
        return -1;
    return 0;
}

void CBlockProgressCtrl::OnPaint()
{
    // Any other style is left to the standard progress bar. This must come before CPaintDC, which
    // would validate the area and leave the default handler nothing to paint.
    if (m_blockStyle != 1) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.Rectangle(&client);

    const CRect block = BlockProgressPaintRect(m_blockRect, m_blockOffset, client);
    // The two halves swap their colours, so the block is strongest in the middle and fades towards
    // both ends. An odd width gives the extra pixel to the right half: 61 splits into 30 and 31.
    const int half = block.Width() / 2;
    CDrawHelper helper(&dc);
    helper.FillGradient(CRect(block.left, block.top, block.left + half, block.bottom), m_backColor, m_blockColor,
                        FALSE);
    helper.FillGradient(CRect(block.left + half, block.top, block.right, block.bottom), m_blockColor, m_backColor,
                        FALSE);
}

void CBlockProgressCtrl::OnTimer(UINT_PTR id)
{
    if (id == BlockTimerId) {
        CRect client;
        GetClientRect(&client);
        m_blockOffset = BlockProgressNextOffset(m_blockOffset, m_blockRect, client);
        Invalidate(TRUE);
    }
    CProgressCtrl::OnTimer(id);
}

void CBlockProgressCtrl::OnDestroy()
{
    KillTimer(BlockTimerId);
    ShowWindow(SW_HIDE);
    CProgressCtrl::OnDestroy();
}
