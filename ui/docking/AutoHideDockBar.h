// CUIAutoHideDockBar: the dock bar of one frame side that holds the
// auto-hide strips of that side in a single row. The dock manager's layout
// sets its start and end offsets so that the strips of two meeting sides do
// not overlap in the corner.
#pragma once

#include <windows.h>
#include "ui/docking/DockBar.h"

class CUIAutoHideToolBar;

class CUIAutoHideDockBar : public CUIDockBar
{
    DECLARE_DYNCREATE(CUIAutoHideDockBar)
public:
    CUIAutoHideDockBar();
    ~CUIAutoHideDockBar() override;

    // Only auto-hide strips.
    BOOL AcceptsBar(const CUIBaseControlBar* pBar) const override;
    void DockBarAt(CUIBaseControlBar* pBar, int dockMethod, LPCRECT lpRect) override;
    void OnDockBarResized(const CRect& newRect) override;

    // Brings back the panes of the strip's group (docked first pane, the
    // others its tabs); null: every group of this dock bar.
    void RestoreGroup(CUIAutoHideToolBar* pStrip);
    // The strips of pStrip's group, in row order.
    std::vector<CUIAutoHideToolBar*> CollectGroup(CUIAutoHideToolBar* pStrip) const;
    static BOOL IsAutoHideDockBarWindow(const CWnd* pWnd);

    int GetStartOffset() const { return startOffset; }
    int GetEndOffset() const { return endOffset; }
    void SetOffsets(int start, int end)
    {
        startOffset = start;
        endOffset = end;
    }

    static const int kMargin = 2;
    // Between the strips of two groups.
    static const int kGroupGap = 14;

    afx_msg void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

    int startOffset;
    int endOffset;
};
