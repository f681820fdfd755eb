// CUITabWnd: the toolkit's tab strip window. A strip of tabs along the top or
// bottom edge, the active tab's window filling the rest, in one of six
// styles (TabWndGeometry.h): plain, two three-dimensional ones with slanted
// tabs (the second with a horizontal scroll bar for the active window) and
// three flat ones (the last two with overlapping tabs, scrolled tab by tab).
// Styles 1-5 have strip buttons: scroll left and right (the right one turns
// into the open-tabs list button in list mode), in styles 1-2 also scroll
// to first and to last, and a close button. An optional handle on the right
// or bottom edge lets the user resize the window; the parent decides the
// bounds. Ctrl+Page Up / Page Down switch tabs. Every tab is drawn by the
// current look.
//
// Files: TabWnd.cpp (creation, settings, activation), TabWndLayout.cpp
// (layout, scrolling), TabWndPaint.cpp, TabWndInput.cpp (mouse, keys,
// embedded scroll bar, open-tabs list, customise drops).
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/LookServices.h"
#include "ui/looks/TabWndGeometry.h"

class CUITabWnd;

// Registered messages the strip sends to its parent (SendMessage):
// UIM_ON_HSCROLL (MAKEWPARAM(scroll code, position), 0): the embedded scroll
//   bar scrolled the active window.
// UIM_GETDRAGBOUNDS (tab window, RECT* in screen coordinates to fill): a
//   resize drag starts; non-zero with a non-empty rectangle allows it.
// UIM_ON_DRAGCOMPLETE (tab window, RECT* new window rectangle, screen).
// UIM_ON_TABGROUPMOUSEMOVE (key flags, MAKELPARAM(x, y) client): an MDI
//   document tab is dragged; non-zero takes the move over.
// UIM_ON_CANCELTABMOVE (0, 0): cancel mode while an MDI tab is captured.
// UIM_ON_MOVETABCOMPLETE (tab window, MAKELPARAM(x, y) client): an MDI tab
//   was released outside the tab area.
extern UINT UIM_ON_HSCROLL;
extern UINT UIM_GETDRAGBOUNDS;
extern UINT UIM_ON_DRAGCOMPLETE;
extern UINT UIM_ON_TABGROUPMOUSEMOVE;
extern UINT UIM_ON_CANCELTABMOVE;
extern UINT UIM_ON_MOVETABCOMPLETE;
void RegisterTabStripMessages();

// The open-tabs menu lists tab i under this command (a negative 32-bit id).
inline UINT TabListCommand(int index) { return (UINT)(-100 - index); }
// The tab a command of the open-tabs menu names, or -1.
inline int TabFromListCommand(UINT command, int tabCount)
{
    const int index = -100 - (int)command;
    return index >= 0 && index < tabCount ? index : -1;
}

// A button of the strip. The look paints its face and border.
class CUITabStripButton : public CUIButton
{
public:
    CUITabStripButton() = default;

    // The tab window the button sits on, or null.
    CUITabWnd* GetTabWnd() const;
    // Pressed with the mouse still over it: the look draws it pushed.
    BOOL IsPushed() const;
    BOOL IsHighlighted() const;

protected:
    void PaintBackground(CDC* dc, CRect rect) override;
    void PaintBorder(CDC* dc, CRect& rect, UINT itemState) override;
};

class CUITabWnd : public CUIBaseTabWnd
{
    DECLARE_DYNCREATE(CUITabWnd)
public:
    CUITabWnd();
    ~CUITabWnd() override;

    // style: UITabStripStyle; location: 0 bottom, 1 top; closeShown: the
    // close button takes room. FALSE when the window cannot be made.
    BOOL CreateTabWindow(int style, const CRect& rect, CWnd* parent, UINT id, int location = 1,
                         BOOL closeShown = FALSE);

    // Between the flat styles 3, 4 and 5 only (FALSE otherwise).
    BOOL ChangeFlatStyle(int style);
    // List mode: tabs that do not fit are left out and the right button
    // opens a list of all tabs.
    void EnableOpenFilesList(BOOL on = TRUE);
    void SetHideWhenEmpty(BOOL hide = TRUE);
    // Whether the close button takes room in the strip (the flat styles).
    void SetCloseButtonShown(BOOL shown)
    {
        closeShown = shown ? TRUE : FALSE;
        if (m_hWnd != nullptr)
            LayoutTabs();
    }
    // Ignored in styles 1-2, whose active label is always bold.
    void SetBoldActiveLabel(BOOL bold = TRUE);
    void SetBoldActiveLabelInMdi(BOOL bold = TRUE) { boldActiveLabelMdi = bold; }
    // 0 none, 1 a handle on the right edge, 2 on the bottom edge.
    void SetResizeMode(int mode);
    // 0: no limit (styles 1-5).
    void SetMaxTabWidth(int width);
    void SetFrameDrawn(BOOL on = TRUE) { frameDrawn = on; }
    void SetAutoSizeWindows(BOOL on = TRUE) { autoSizeWindows = on; }
    void SetNoBackgroundErase(BOOL on = TRUE) { noBackgroundErase = on; }
    void SetOutlineAboveTopTabs(BOOL on = TRUE) { outlineAboveTopTabs = on; }
    void SetBorderInActiveColor(BOOL on = TRUE) { borderInActiveColor = on; }

    int GetTabStyle() const { return tabStyle; }
    BOOL IsOpenFilesList() const { return listMode; }
    BOOL IsCloseButtonShown() const { return closeShown; }
    BOOL IsHideWhenEmpty() const { return hideWhenEmpty; }
    BOOL IsBoldActiveLabel() const { return boldActiveLabel; }
    int GetResizeMode() const { return resizeMode; }
    int GetMaxTabWidth() const { return maxTabWidth; }
    const CRect& GetTabArea() const { return tabArea; }
    const CRect& GetWindowArea() const { return windowArea; }
    const CRect& GetResizeHandleRect() const { return resizeHandle; }
    const CRect& GetSplitterRect() const { return splitterRect; }
    int GetScrollOffset() const { return scrollOffset; }
    int GetMaxScrollOffset() const { return maxScrollOffset; }
    int GetTotalTabsWidth() const { return totalTabsWidth; }
    int GetScrollBarWidth() const { return scrollBarWidth; }
    BOOL IsResizeTracking() const { return resizeTracking; }
    BOOL IsSplitterTracking() const { return splitterTracking; }
    BOOL IsTabAreaHidden() const { return tabAreaHidden; }
    // A strip button by kind (UITabStripButtonKind); null when the style
    // has none of that kind.
    CUITabStripButton* GetStripButton(int kind);
    // The embedded horizontal scroll bar (style 2), or null.
    CScrollBar* GetEmbeddedScrollBar();

    // ---- Replaced operations of the tab window ----
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL AttachImageList(HIMAGELIST hImageList) override;
    BOOL LoadImageListFromBitmap(UINT bitmapId, int imageWidth, COLORREF maskColor) override;
    BOOL IsPtInTabArea(int x, int y) const override;
    void GetTabAreaRects(CRect& top, CRect& bottom) const override;
    void RecalcTabsHeight() override;
    int GetTabsHeight() const override;
    void GetTabsRect(CRect& rect) const override;
    void LayoutTabs() override;
    void EnableInPlaceRename(BOOL enable = TRUE) override;
    void AdjustRenameEditRect(CRect& rect) override;
    BOOL ActivateTab(int index) override;
    int TabFromPoint(CPoint point) const override;
    BOOL EnsureTabVisible(int index) override;
    CWnd* GetClickForwardTarget(CPoint point) const override;
    BOOL Is3DStyle() const override;
    BOOL IsFlatStyle4() const override;
    BOOL IsFlatStyle5() const override;
    BOOL IsFrameDrawn() const override;
    int GetFirstShownTab() const override;
    void SetHideSingleTab(BOOL hide = TRUE) override;
    DROPEFFECT OnDragEnterData(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOverData(COleDataObject* data, DWORD keyState, CPoint point) override;

    // ---- Virtual operations of the strip, in slot order ----
    virtual void ComputeTabRects();
    virtual void UpdateScrollRange();
    virtual void LayoutScrollBar();
    // Pops up the list of all tabs at (x, y), screen; FALSE without a
    // context-menu manager.
    virtual BOOL ShowOpenTabsMenu(int x, int y);
    // The parent is the MDI client area.
    virtual BOOL IsMdiTabWindow() const;
    virtual void PaintFlatTab(CDC* dc, int index, BOOL active);
    virtual void Paint3DTab(CDC* dc, int index, BOOL active);
    // Draws the resize tracker at newRect and removes it from oldRect
    // (screen; either may be empty).
    virtual void DrawResizeTracker(const CRect& newRect, const CRect& oldRect);

    // Activating a tab gives its window the focus (views: the active view
    // of their frame) when a tab was active before.
    static BOOL s_focusOnActivation;

protected:
    DECLARE_MESSAGE_MAP()

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSettingChange(UINT flags, LPCSTR section);
    afx_msg void OnSysColorChange();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* pScrollBar);

    // Strip buttons.
    void CreateStripButtons();
    // Glyphs, repeat delays and tips after a change of style or list mode.
    void ApplyButtonGlyphs();
    void OnStripButton(int kind);
    void StepScroll(int direction);
    // Brings the embedded scroll bar in line with the active window.
    void SyncScrollBar();
    // Resize tracking.
    void BeginResizeTracking(CPoint point);
    void EndResizeTracking(BOOL complete);
    void TrackResize(CPoint point);
    void ReactivateMdiChild();
    void BuildActiveTabBrush();
    void BuildLabelFonts();
    // Off the last layout: the strip's buttons take these rectangles.
    void PlaceStripButtons(const std::vector<CRect>& rects);

    // Styles.
    int tabStyle = UITAB_STYLE_PLAIN;
    BOOL threeD = FALSE;
    BOOL flatStyle4 = FALSE;
    BOOL flatStyle5 = FALSE;
    BOOL scrollBarStyle = FALSE;
    BOOL stripButtons = FALSE;
    BOOL closeShown = FALSE;

    int scrollBarLimit = 0;
    CRect tabArea{0, 0, 0, 0};
    CRect windowArea{0, 0, 0, 0};
    BOOL tabAreaHidden = FALSE;
    CScrollBar scrollBar;
    CUITabStripButton buttonLeft;
    CUITabStripButton buttonRight;
    CUITabStripButton buttonFirst;
    CUITabStripButton buttonLast;
    CUITabStripButton buttonClose;
    std::vector<HWND> stripButtonWindows;  // in creation order

    int scrollOffset = 0;
    int maxScrollOffset = 0;
    int totalTabsWidth = 0;
    int firstShownTab = 0;
    int scrollBarWidth = 0;

    CRect splitterRect{0, 0, 0, 0};
    BOOL splitterTracking = FALSE;

    BOOL frameDrawn = TRUE;
    BOOL autoSizeWindows = TRUE;
    BOOL noBackgroundErase = FALSE;
    BOOL outlineAboveTopTabs = FALSE;
    BOOL borderInActiveColor = TRUE;
    BOOL hideWhenEmpty = FALSE;
    BOOL boldActiveLabel = FALSE;

    CRect paintClipBox{0, 0, 0, 0};

    BOOL listMode = FALSE;
    int maxTabWidth = 0;

    int resizeMode = 0;
    CRect resizeHandle{0, 0, 0, 0};
    CRect trackerRect{0, 0, 0, 0};
    CRect dragBounds{0, 0, 0, 0};
    BOOL resizeTracking = FALSE;
    BOOL trackerDrawn = FALSE;

    BOOL boldActiveLabelMdi = FALSE;

    BOOL inHScroll = FALSE;
};
