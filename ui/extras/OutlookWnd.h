// CUIOutlookWnd: the tab window of an outlook bar, drawn as a stack of
// full-width page buttons, one per visible page, with the active page's
// window between them. A page button acts on release.
//
// Two layouts. The classic one puts the buttons of the pages up to the
// active one at the top, the active page under its button and the remaining
// buttons at the bottom, with optional arrow buttons. The navigation-pane
// layout (the parent bar's navigation pane mode) shows a caption with the
// active page's name, the page, a splitter, as many large page buttons as
// the splitter was dragged to, and a toolbar of small icons for the other
// pages. Page switches may slide the buttons (a class-wide switch, off);
// the slide waits 10 ms of the toolkit's clock (ReadPopupClock) a step.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/extras/OutlookWndToolBar.h"
#include "ui/looks/BaseTabWnd.h"

// What the layout of the window starts from. client is the client rectangle
// already inset by the border.
struct OutlookWndLayoutInput
{
    CRect client{0, 0, 0, 0};
    std::vector<BOOL> visible;   // one per page
    int active = -1;
    int buttonHeight = 0;
    int textHeight = 0;          // the label font's height (caption)
    BOOL navigationPane = FALSE;
    BOOL hideSingleTab = FALSE;
    BOOL arrows = FALSE;         // arrow buttons shown (classic only)
    int toolbarHeight = 0;       // navigation pane only
    int largeButtonLimit = -1;   // navigation pane only; -1: not set yet
};

// Where the window puts everything (client coordinates).
struct OutlookWndLayout
{
    CRect pageArea{0, 0, 0, 0};
    CRect caption{0, 0, 0, 0};
    CRect splitter{0, 0, 0, 0};
    CRect toolbar{0, 0, 0, 0};
    CRect upArrow{0, 0, 0, 0};
    CRect downArrow{0, 0, 0, 0};
    std::vector<CRect> buttons;  // one per page; empty when not shown large
    int largeButtonLimit = -1;   // the limit as the layout kept it
    int fit = 0;                 // large buttons that fit
    int shown = 0;               // large buttons shown
};
OutlookWndLayout LayoutOutlookWnd(const OutlookWndLayoutInput& in);

// The large button limit after the splitter was dragged to cursorY: whole
// button heights above (more) or below (fewer) the splitter's top move the
// stored limit, kept within 0 and the visible page count.
int OutlookSplitterLimit(int limit, int splitterTop, int cursorY, int buttonHeight, int visiblePages);

// Commands of the window (WM_COMMAND 0xF200 to 0xF20A).
enum : UINT
{
    ID_UI_OUTLOOK_MORE_BUTTONS = 0xF200,
    ID_UI_OUTLOOK_FEWER_BUTTONS = 0xF201,
    ID_UI_OUTLOOK_OPTIONS = 0xF202,
    ID_UI_OUTLOOK_LAST_COMMAND = 0xF20A,
};

class CUIOutlookBar;

class CUIOutlookWnd : public CUIBaseTabWnd
{
    DECLARE_DYNCREATE(CUIOutlookWnd)
public:
    CUIOutlookWnd();
    ~CUIOutlookWnd() override;

    // ---- Replaced operations of the tab window ----
    BOOL IsPtInTabArea(int x, int y) const override;
    // Area 1: the first page button and those that follow it without a gap;
    // area 2: the rest. Screen coordinates.
    void GetTabAreaRects(CRect& top, CRect& bottom) const override;
    void LayoutTabs() override;
    BOOL CanTearOffTab(int index) const override;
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

    // ---- New virtual operations, in slot order ----
    virtual void ShowMoreButtons();
    virtual void ShowFewerButtons();
    virtual BOOL CanShowMoreButtons() const;
    virtual BOOL CanShowFewerButtons() const;
    // The Navigation Pane Options dialog; on OK the window lays out anew.
    virtual void ShowOptionsDialog();
    virtual BOOL Create(const CRect& rect, CWnd* pParent, UINT id);
    virtual void OnBeforeSlide() {}
    virtual void OnAfterSlide() {}

    // Shows both arrow buttons (enabled by the flags) or hides them; the
    // navigation-pane layout never shows them.
    void EnableArrowButtons(BOOL show, BOOL upEnabled, BOOL downEnabled);
    BOOL AreArrowButtonsShown() const { return arrowsShown; }
    CUIOutlookScrollButton& GetUpArrow() { return upArrow; }
    CUIOutlookScrollButton& GetDownArrow() { return downArrow; }

    // How many page buttons are shown large; -1 until it is set or counted.
    int GetLargeButtonCount() const { return largeButtonLimit; }
    void SetLargeButtonCount(int count) { largeButtonLimit = count; }
    int GetLargeButtonsThatFit() const { return largeButtonsFit; }
    int GetPageButtonHeight() const { return buttonHeight; }
    CRect GetPageArea() const { return pageArea; }
    CRect GetCaptionRect() const { return captionRect; }
    CRect GetSplitterRect() const { return splitterRect; }
    BOOL IsSplitterDragging() const { return splitterDragging; }
    CUIOutlookWndToolBar& GetPageToolBar() { return pageToolBar; }
    // Whether the parent bar asks for the navigation-pane layout.
    BOOL IsNavigationPaneLayout() const;
    // The outlook bar holding this window, or null.
    CUIOutlookBar* GetOutlookBar() const;

    // Small images of the page toolbar (own list; its size, 0 x 0 for none).
    CImageList& GetSmallImages() { return smallImages; }
    CSize GetSmallImageSize() const { return smallImageSize; }
    void SetSmallImageSize(CSize size) { smallImageSize = size; }
    // 0 left, 2 right, anything else centred (classic layout).
    void SetLabelAlignment(int alignment) { labelAlignment = alignment; }
    int GetLabelAlignment() const { return labelAlignment; }

    // Class-wide: page switches slide the buttons.
    static void EnableAnimation(BOOL on = TRUE) { s_animation = on; }
    static BOOL IsAnimationEnabled() { return s_animation; }

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnUpdateMoreButtons(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFewerButtons(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePageButton(CCmdUI* pCmdUI);

    void RecalcButtonHeight();
    void PaintPageButton(CDC* dc, int index, BOOL pressedAllowed);
    // The splitter's mouse: TRUE when the message was the splitter's.
    BOOL HandleSplitterMouse(UINT message, CPoint point);
    // The page switch that slides the buttons between the old and the new
    // active page.
    void SlidePages(int oldIndex, int newIndex, CWnd* oldWindow);
    BOOL ShouldAnimate(int index) const;
    CFont* LabelFont() const;
    void LayoutWithResizing();

    // Fields after the tab window's, in order.
    CRect pageArea{0, 0, 0, 0};
    CRect captionRect{0, 0, 0, 0};
    int border = 0;
    CRect splitterRect{0, 0, 0, 0};
    BOOL splitterDragging = FALSE;
    CUIOutlookWndToolBar pageToolBar;
    int largeButtonLimit = -1;
    int largeButtonsFit = 0;
    BOOL resizing = FALSE;
    BOOL arrowsShown = FALSE;
    CUIOutlookScrollButton upArrow;
    CUIOutlookScrollButton downArrow;
    int labelAlignment = 6;
    CImageList smallImages;
    CSize smallImageSize{0, 0};
    int buttonHeight = 0;

    static BOOL s_animation;
};
