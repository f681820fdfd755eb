// CBasketPane: the docking pane holding the Image Basket window, where the
// browser collects images for the batch, print and mail tools.
#pragma once

#include <windows.h>
#include "tools/gui/BasketWnd.h"
#include "ui/docking/DockingControlBar.h"

class CBasketPane : public CUIDockingControlBar
{
    DECLARE_DYNAMIC(CBasketPane)
public:
    enum { BasketId = 112 };

    CBasketPane();
    ~CBasketPane() override;

    // The basket's list control, or null while the pane holds no basket.
    CThumbnailListCtrl* GetBasketList();
    CBasketWnd& GetBasketWindow() { return m_basket; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);

private:
    CBasketWnd m_basket;
};

// The Image Basket pane of the browser frame, or null.
extern CBasketPane* g_basketPane;
