// CUIAutoHideToolBar: an auto-hide strip, a small control bar on an
// auto-hide dock bar holding the buttons of the panes one auto-hide action
// put away. A hover on a button slides its pane in after a delay. The
// strips of one tabbed pane form a group (first, last and active flags).
#pragma once

#include <windows.h>
#include <vector>
#include "ui/frame/ControlBar.h"

class CUIAutoHideButton;
class CUIDockingControlBar;
class CUIAutoHideDockBar;

class CUIAutoHideToolBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUIAutoHideToolBar)
public:
    CUIAutoHideToolBar();
    ~CUIAutoHideToolBar() override;

    // ---- Replaced operations of the control bar ----
    // The strip takes the size of its last button.
    CSize CalcSizeForLength(int length, DWORD mode) override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    void PaintContent(CDC* pDC) override;
    void SetActiveInGroup(BOOL flag) override;
    BOOL ShowBarContextMenu(int x, int y) override;

    // ---- Operations ----
    CUIAutoHideButton* AddPaneButton(CUIDockingControlBar* pPane, DWORD alignment);
    BOOL RemovePaneButton(CUIDockingControlBar* pPane);
    BOOL ShowPaneButton(CUIDockingControlBar* pPane, BOOL show, BOOL delay);
    void UpdateStripVisibility();
    void RestoreAllPanes(CUIDockingControlBar* pFirstPane);
    int CountVisibleButtons() const;
    CUIAutoHideButton* FindPaneButton(const CUIDockingControlBar* pPane) const;
    CUIAutoHideButton* FindPaneButtonAt(CPoint client) const;
    CUIDockingControlBar* GetFirstPane() const;
    const std::vector<CUIAutoHideButton*>& GetButtons() const { return buttons; }
    BOOL IsHoverPending() const { return hoverPending; }
    BOOL IsActiveInGroup() const { return groupFlags[2]; }
    // The auto-hide dock bar the strip is docked on, or null.
    CUIAutoHideDockBar* GetAutoHideDockBar() const;
    void SetGroupFlags(BOOL first, BOOL last, BOOL active);

    // The class of the buttons a strip creates.
    static CRuntimeClass* buttonClass;
    static const UINT kHoverTimer = 1;
    static const UINT kHoverDelay = 400;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcDestroy();
    // A strip lives as long as its window.
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

    std::vector<CUIAutoHideButton*> buttons;  // owned
    BOOL hoverPending;
    UINT_PTR hoverTimer;
    DWORD hoverStart;  // the dock manager's clock when the hover began
};
