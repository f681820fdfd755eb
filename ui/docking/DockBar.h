// An edge dock bar: a child of the frame along one side that holds rows.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"

class CUIDockBarRow;

class CUIDockBar : public CUIBaseControlBar
{
    DECLARE_DYNCREATE(CUIDockBar)
public:
    CUIDockBar();
    ~CUIDockBar() override;

    BOOL Create(DWORD alignment, CWnd* pFrame, UINT id);

    BOOL AcceptsBar(const CUIBaseControlBar* pBar) const override;
    BOOL IsSizeablePane() const override { return FALSE; }
    BOOL IsOutsideMiniFrame() const override { return TRUE; }
    BOOL CanFloat() const override { return FALSE; }

    int ChangeRowHeight(CUIDockBarRow* pRow, int newHeight, BOOL relayout);
    void DockBarAt(CUIBaseControlBar* pBar, int dockMethod, LPCRECT lpRect);
    UINT GetDockBarId() const { return (UINT)GetDlgCtrlID(); }
    int IndexOfRow(const CUIDockBarRow* pRow) const;
    CUIDockBarRow* InsertRow(CUIDockBarRow* pBefore, int rowHeight);
    void MoveBarBy(CUIBaseControlBar* pBar, UINT keyFlags, int dx, int dy);
    void RemoveBar(CUIBaseControlBar* pBar, BOOL flag = FALSE);
    BOOL ShowBarInRow(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL activate);

    // The sum of the visible rows' heights.
    int CalcThickness() const;
    // Row offsets follow the rows in order; the dock manager calls it before
    // it positions the dock bar.
    void StackRows();
    CUIDockBarRow* FindRow(const CUIBaseControlBar* pBar) const;
    const std::vector<CUIDockBarRow*>& GetRows() const { return rows; }
    BOOL HasBars() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
    void DeleteRow(CUIDockBarRow* pRow);

    std::vector<CUIDockBarRow*> rows;  // owned
};
