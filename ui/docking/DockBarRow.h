// A row of an edge dock bar. Here every bar has a row of its own.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"

class CUIDockBar;

class CUIDockBarRow : public CObject
{
public:
    CUIDockBarRow(CUIDockBar* pDockBar, int offset, int height, BOOL horizontal);
    ~CUIDockBarRow() override = default;

    void AddBar(CUIBaseControlBar* pBar, int offsetAlongRow);
    void RemoveBar(CUIBaseControlBar* pBar);
    BOOL HasBar(const CUIBaseControlBar* pBar) const;
    BOOL IsEmpty() const { return bars.empty(); }
    const std::vector<CUIBaseControlBar*>& GetBars() const { return bars; }
    BOOL IsVisible() const;
    BOOL ShowBar(CUIBaseControlBar* pBar, BOOL show, BOOL delay, BOOL activate);

    void FitBarInRow(CUIBaseControlBar* pBar);
    void FitBarsToRow(CUIBaseControlBar* pBar);
    void GetRowClientRect(CRect& rect) const;
    void MoveBarAlongRow(CUIBaseControlBar* pBar, int offset, BOOL unused = FALSE);
    void RelayoutRowBars(CUIBaseControlBar* pExclude = nullptr, HDWP hdwp = nullptr);
    void ShrinkBarsToFit();
    // The row's bar-resized notification.
    void OnBarResized(CUIBaseControlBar* pBar) {}

    int GetOffset() const { return offset; }
    void SetOffset(int value) { offset = value; }
    int GetHeight() const { return height; }
    void SetHeight(int value) { height = value; }
    BOOL IsHorizontal() const { return horizontal; }
    CUIDockBar* GetDockBar() const { return dockBar; }
    // The smallest thickness its bars allow.
    int GetMinHeight() const;
    // Offsets of the bars along the row.
    int GetBarOffset(const CUIBaseControlBar* pBar) const;

private:
    CUIDockBar* dockBar;  // not owned
    int offset;           // from the dock bar's client top (horizontal) or left
    int height;
    BOOL horizontal;
    std::vector<CUIBaseControlBar*> bars;
    std::vector<int> barOffsets;
};
