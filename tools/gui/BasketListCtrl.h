// CBasketListCtrl: the Image Basket's thumbnail list. It keeps a copy of
// each image the browser hands over, once per path, draws every image in an
// 80 x 80 cell with a red frame and shows the image's facts as its tool tip.
// While its window exists it is the process-wide basket (g_pBasketList).
#pragma once

#include <windows.h>
#include "app/ThumbnailListCtrl.h"
#include "framework/Gdi.h"

class CBasketListCtrl : public CThumbnailListCtrl
{
    DECLARE_DYNAMIC(CBasketListCtrl)
public:
    // The basket's thumbnail cell, the same for every basket list.
    static const int kThumbWidth;
    static const int kThumbHeight;

    CBasketListCtrl();
    ~CBasketListCtrl() override;

    // Appends a copy of the record (its thumbnail with pixels included)
    // labelled "T %02d" by the number of items before it; -1 (nothing
    // added) for a null record, without a window, or when an item of the
    // same path, letter case ignored, is already in the basket. The caller
    // holds the source list's item lock while the record is read.
    int AddItem(const ThumbnailItem* source) override;

    // The tip of a list index: name, resolution, size, frames and creation
    // date; 0 outside the list or for an item without record.
    int GetTipText(int index, CString& text) override;

    // ---- Custom drawing ----
    BOOL IsDrawControl() override { return TRUE; }
    // Fills the background white and lets the control paint on.
    BOOL OnDrawControl(CDC* pDC, const CRect& rect) override;
    BOOL IsNotifyItemDraw() override { return TRUE; }
    BOOL IsPostDrawControl() override { return TRUE; }
    BOOL OnPostDrawControl(CDC* pDC, const CRect& rect) override;
    BOOL IsDrawItem(int item, UINT state, LPARAM lParam) override;
    // The cell: highlight, the thumbnail scaled into the box and centred
    // with a red frame and a shadow, or else the file's shell icon, and the
    // red cell outline. No label. FALSE for an index past the end.
    BOOL PaintItem(CDC* pDC, int item, UINT state, LPARAM lParam) override;
    BOOL IsNotifySubItemDraw(int item, UINT state, LPARAM lParam) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CPen m_framePen;
    HBRUSH m_hollowBrush;
};

// The basket's tip text for a record (the list's GetTipText for one item).
CString BasketTipText(const ThumbnailItem& item);
// The size part of the tip: "%d Bytes", "%.2f KB" or "%.2f MB".
CString BasketSizeText(uint64_t size);
// Where the basket draws a thumbnail of that size in a box: scaled down,
// keeping its aspect, when larger than the box, centred.
CRect BasketPicturePlace(const CRect& box, int width, int height);
