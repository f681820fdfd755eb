// CPropertySheetCtrl: a property sheet living as a child control of a
// dialog (WS_CHILD) instead of a window of its own. The dialog's tab order
// enters it (WS_EX_CONTROLPARENT); its tab control fills the client area and
// the pages follow it on every resize and page change.
#pragma once

#include "framework/PropertySheet.h"

class CPropertySheetCtrl : public CPropertySheet
{
    DECLARE_DYNAMIC(CPropertySheetCtrl)
public:
    CPropertySheetCtrl();
    explicit CPropertySheetCtrl(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheetCtrl(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheetCtrl() override;

    // The sheet as a child of pParentWnd over rect (parent client coordinates).
    BOOL CreateCtrl(CWnd* pParentWnd, const RECT& rect, DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    // Lays the tab control and every created page out over the client area.
    void RecalcLayout();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    BOOL m_bAutoDelete;  // the object deletes itself once its window is gone
    HACCEL m_hAccel;     // optional; messages go through it first

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
