// CBasketListCtrl: the Image Basket's list. It takes copies of the browser
// list's items (thumbnail included), at most one per path, labelled by their
// place in the basket ("T 01", "T 02", ...). While it exists it is the
// process-wide g_basketList through which the browser hands items over.
#pragma once

#include "app/ThumbnailListCtrl.h"

class CBasketListCtrl : public CThumbnailListCtrl
{
    DECLARE_DYNAMIC(CBasketListCtrl)
public:
    CBasketListCtrl();
    ~CBasketListCtrl() override;

    // Appends a copy of the record and its thumbnail; -1 (nothing added) for
    // a null record, without a window, or when an item of the same path
    // (letter case ignored) is already in the basket. The caller holds the
    // source list's item lock while the record is read.
    int AddItem(const ThumbnailItem* source) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// The basket label of the n-th item (1-based): "T %02d".
CString BasketItemLabel(int position);
