// CBlockProgressCtrl: a progress bar that can instead show a soft block
// travelling left to right and starting again, for work of unknown length.
// The owner creates it as a child and drives the block with window timer
// BlockTimerId on the control, at a period of its choosing.
#pragma once

#include <windows.h>

#include "framework/Controls.h"
#include "framework/Geometry.h"

// The block's offset after one tick: 5 pixels further, or back to 0 once the
// moved block's left edge reached the client's right edge.
int BlockProgressNextOffset(int offset, const CRect& blockRect, const CRect& client);
// The painted block: blockRect moved right by offset, spanning the client's
// height less one pixel at top and bottom.
CRect BlockProgressPaintRect(const CRect& blockRect, int offset, const CRect& client);

class CBlockProgressCtrl : public CProgressCtrl
{
    DECLARE_DYNAMIC(CBlockProgressCtrl)
public:
    enum { BlockTimerId = 805, BlockStep = 5 };

    CBlockProgressCtrl();

    int m_blockStyle;
    COLORREF m_blockColor;
    COLORREF m_backColor;
    int m_blockOffset;
    CRect m_blockRect;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
