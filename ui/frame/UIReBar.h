// CUIReBar: a control bar whose window is the common rebar control, so that
// a frame can hold bands (toolbars, combo boxes...) the user reorders and
// resizes. The control paints itself and takes the mouse; the bar adds the
// toolkit's borders, keeps each band's child window shown or hidden with
// its band, and lays the frame out again when the control's height changes.
//
// The band order and sizes are stored by CUIRebarLayoutStore
// ("UIRebar-<control id>" below the frame's section).
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "ui/frame/ControlBar.h"
#include "ui/frame/ToolbarNonClient.h"

class CUIReBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUIReBar)
public:
    // The id the frames' rebar command (ID_VIEW_REBAR) shows and hides.
    enum { kDefaultBarId = 0xE804 };

    CUIReBar();

    // controlStyle: the RBS_ bits of the control; style: window and bar
    // style bits.
    BOOL Create(CWnd* pParent, DWORD controlStyle = RBS_BANDBORDERS,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP,
                UINT id = kDefaultBarId);
    // A band holding the window at the end; the band's minimum size is the
    // window's (a control bar's layout size), its style bandStyle.
    BOOL AddBar(CWnd* pBar, LPCSTR text = nullptr, DWORD bandStyle = RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE);

    // ---- The control's messages (band records in the native form) ----
    UINT GetBandCount() const { return (UINT)::SendMessageA(m_hWnd, RB_GETBANDCOUNT, 0, 0); }
    BOOL GetBandInfo(UINT band, REBARBANDINFOA* info) const;
    BOOL SetBandInfo(UINT band, REBARBANDINFOA* info);
    BOOL InsertBand(UINT index, REBARBANDINFOA* info);
    BOOL ShowBand(UINT band, BOOL show = TRUE) { return (BOOL)SendMessage(RB_SHOWBAND, band, show); }
    BOOL MoveBand(UINT from, UINT to) { return (BOOL)SendMessage(RB_MOVEBAND, from, to); }
    UINT GetBarHeight() const { return (UINT)::SendMessageA(m_hWnd, RB_GETBARHEIGHT, 0, 0); }
    UINT GetRowCount() const { return (UINT)::SendMessageA(m_hWnd, RB_GETROWCOUNT, 0, 0); }
    // The child window with that control id, as a dialog item lookup has it.
    CWnd* FindChildById(UINT id) const;

    // The height the control wants across the bar and the dock row's (or
    // parent's) length along it.
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    // The control's own style bits join the window style here: the bar's
    // creation keeps the low word of the style for bar bits.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcPaint(WPARAM wParam, LPARAM);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnRecalcParent(WPARAM, LPARAM);
    afx_msg LRESULT OnShowBand(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHeightChange(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    DECLARE_MESSAGE_MAP()

    // Paints the borders and the gripper.
    CToolbarNonClientArea m_nonClient;
    DWORD m_controlStyle;
};
