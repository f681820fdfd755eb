// CBasketWnd: the Image Basket window inside the basket pane. It holds the
// basket's thumbnail list and keeps it over its whole client area.
#pragma once

#include "app/BasketListCtrl.h"
#include "framework/Wnd.h"

class CBasketWnd : public CWnd
{
    DECLARE_DYNAMIC(CBasketWnd)
public:
    CBasketWnd();
    ~CBasketWnd() override;

    // A child window with its list; FALSE when either cannot be made.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    CBasketListCtrl* GetBasketList() { return &m_list; }

    enum { kListId = 1 };

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CBasketListCtrl m_list;
};
