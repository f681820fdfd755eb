// CUIOutlookWnd: the tab window of an outlook bar, drawn as a stack of
// full-width page buttons, one per visible page, under the active page's
// window. A page button acts on release. It keeps the number of large page
// buttons that the bar stores with its custom pages, and its page buttons are
// where a dragged bar drops as a new page.
//
// This is the plain layout only: the navigation-pane layout (caption,
// splitter, small-icon toolbar), the arrows and the page-switch animation
// come with the rest of the navigation window.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/looks/BaseTabWnd.h"

// Where the window puts its pages and page buttons (client coordinates).
struct OutlookWndLayout
{
    CRect pageArea{0, 0, 0, 0};
    std::vector<CRect> buttons;   // one per page; empty for a hidden page
};
// The page area over a block of buttonHeight-high buttons, one for each
// visible page in order, along the client bottom; without buttons (hide
// single tab and at most one visible page) the page fills the client.
OutlookWndLayout LayoutOutlookWnd(const CRect& client, const std::vector<BOOL>& visible, int buttonHeight,
                                  BOOL hideSingleTab);

class CUIOutlookWnd : public CUIBaseTabWnd
{
    DECLARE_DYNCREATE(CUIOutlookWnd)
public:
    CUIOutlookWnd();
    ~CUIOutlookWnd() override;

    virtual BOOL Create(const CRect& rect, CWnd* pParent, UINT id);

    // ---- Replaced operations of the tab window ----
    BOOL IsPtInTabArea(int x, int y) const override;
    // Area 1: the first page button and those that follow it without a gap;
    // area 2: the rest. Screen coordinates.
    void GetTabAreaRects(CRect& top, CRect& bottom) const override;
    void LayoutTabs() override;
    void EnableInPlaceRename(BOOL enable = TRUE) override { renameAllowed = enable; }
    void AdjustRenameEditRect(CRect& rect) override { rect.DeflateRect(1, 1); }
    BOOL ActivateTab(int index) override;
    // The parent when the point lies on no visible page button.
    CWnd* GetClickForwardTarget(CPoint point) const override;
    // A change of pages makes the next layout count the large buttons anew.
    void OnTabsChanged() override;
    DROPEFFECT OnDragEnterData(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOverData(COleDataObject* data, DWORD keyState, CPoint point) override;
    // -1 means the pressed page button.
    int ResolveTabIndex(int index) const override;

    // How many page buttons are shown large; -1 until it is set or counted.
    int GetLargeButtonCount() const { return largeButtonLimit; }
    void SetLargeButtonCount(int count) { largeButtonLimit = count; }
    int GetPageButtonHeight() const { return buttonHeight; }
    CRect GetPageArea() const { return pageArea; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    void RecalcButtonHeight();
    void PaintPageButton(CDC* dc, int index);
    // The outlook bar holding this window, or null.
    class CUIOutlookBar* GetOutlookBar() const;

    CRect pageArea{0, 0, 0, 0};
    int buttonHeight = 0;
    int largeButtonLimit = -1;
};
