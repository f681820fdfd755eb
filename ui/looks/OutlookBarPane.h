// CUIOutlookBarPane: one page of an outlook bar (or of a property sheet's
// outlook-style navigation): a vertical toolbar of large outlook buttons,
// each an image with its label under it, centred in the pane's width. Two
// small arrow buttons scroll the column when it does not fit; a bitmap may be
// tiled behind it. The toolbar's customisation works on it, restricted to
// outlook buttons.
//
// OutlookBarPane.cpp: the record, creation, buttons, layout, scrolling and
// painting. OutlookBarPaneDocking.cpp: customisation and moving a pane
// between outlook bars.
//
// Every pane draws its buttons from one strip shared by all panes; its image
// size follows the images added unless it is locked.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/Button.h"

class CUIOutlookButton;

// ---- Pure geometry of the pane (client coordinates) ----

// Where the pane puts its buttons and arrows.
struct OutlookPaneLayout
{
    std::vector<CRect> buttons;   // one per measured button, in order
    BOOL canScrollDown = FALSE;   // the column runs past the client bottom
    BOOL showUp = FALSE;
    CRect upRect{0, 0, 0, 0};
    BOOL showDown = FALSE;
    CRect downRect{0, 0, 0, 0};
};

// The column of buttons of measured sizes: each as wide as it measured (at
// most the client width less 1) and centred, the first spacing pixels below
// the client top moved up by the scroll offset, spacing pixels apart. The up
// arrow shows from the second first-visible button on, the down arrow while
// the column runs past the bottom, each only when the client has room for it
// and 5 pixels around.
OutlookPaneLayout LayoutOutlookPane(const CRect& client, const std::vector<CSize>& measured, int spacing,
                                    int scrollOffset, int firstVisible, CSize arrowSize);

// The scroll position of a pane: the pixels scrolled and the first button
// shown at the top.
struct OutlookScrollPosition
{
    int offset = 0;
    int first = 0;
};
// One button up: FALSE when already at the top (the position is then reset
// to the top). heights: the buttons' heights in order.
BOOL StepOutlookScrollUp(OutlookScrollPosition& position, const std::vector<int>& heights);
// One button down while the column runs past the bottom and a button follows
// the first one; FALSE otherwise (nothing changes).
BOOL StepOutlookScrollDown(OutlookScrollPosition& position, const std::vector<int>& heights, BOOL canScrollDown);
// How many single steps one page step takes: the client height over the
// spacing plus the first visible button's height; 0 when that sum is not
// positive (a pane without buttons).
int CountOutlookPageSteps(int clientHeight, int spacing, int firstVisibleHeight);

// Repeat timers of the arrows while they are held.
enum UIOutlookPaneTimer
{
    UIOUTLOOK_TIMER_UP = 1,
    UIOUTLOOK_TIMER_DOWN = 2,
};
const UINT kOutlookScrollRepeatMs = 200;

class CUIOutlookBarPane : public CUIToolBar
{
    DECLARE_SERIAL(CUIOutlookBarPane)
public:
    CUIOutlookBarPane();
    ~CUIOutlookBarPane() override;

    // ---- Replaced operations of the toolbar ----
    BOOL PreprocessMessage(MSG* pMsg) override;
    // A pane never floats by itself.
    BOOL CanFloat() const override { return FALSE; }
    // Only the left and right alignment bits: the pane is a column.
    DWORD GetCurrentAlignment() const override;
    BOOL IsHorizontal() const override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    void PaintContent(CDC* pDC) override;
    using CUIToolBar::MoveWithCursor;
    int MoveWithCursor(int sensitivity, CUIBaseControlBar*& pTarget) override;
    BOOL ConfirmFloat(CRect rect, int dockMethod) override;
    int DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod) override;
    void RemoveAllButtons() override;
    // TRUE when the pane keeps a default button list.
    BOOL HasResourceId() const override;
    BOOL ReloadFromResource() override;
    DROPEFFECT AcceptDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT TrackDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    void LayoutButtons() override;
    CUIToolbarButton* CreateDroppedButton(COleDataObject* data) override;
    BOOL PrepareButtonContextMenu(CUIToolbarButton* item, CMenu* menu) override;
    // No separators on a pane.
    void UpdateGroupSeparator(CUIToolbarButton*, CPoint, CPoint) override {}
    BOOL MergeOriginalItems(CObList& savedItems) override;

    // ---- New operations ----
    // Tiles the background image from the rectangle's top-left corner, or
    // fills it with the background colour. The look calls it for the pane's
    // background.
    virtual void FillBackground(CDC* dc, CRect rect);
    // Creates the toolbar window; flag becomes the bar's behaviour flags.
    virtual BOOL CreatePane(CWnd* pParent, DWORD style = 0x50402808, UINT id = 1, DWORD flag = 0);

    // A button whose image is the icon. useIcon: the icon enters the shared
    // strip as an icon; otherwise it is drawn over the transparent colour
    // onto a bitmap of its own size. The image size follows (unless locked).
    BOOL AddOutlookButton(HICON icon, LPCSTR label, UINT commandId, int position = -1, BOOL useIcon = TRUE);
    // position -1: the end. Always TRUE.
    BOOL InsertOutlookButton(int image, LPCSTR label, UINT commandId, int position = -1);
    // 0 removes the image; the same id changes nothing.
    void SetBackImage(UINT bitmapId);
    // The current buttons become the default list that a reset restores.
    void RecordDefaultButtons();

    // One button (or, page-wise, a visible page) up or down; FALSE when
    // nothing could scroll.
    BOOL ScrollUp();
    BOOL ScrollDown();
    BOOL ScrollPageUp();
    BOOL ScrollPageDown();

    // ---- Settings an owner may change ----
    void SetTextColor(COLORREF color) { textColor = color; }
    COLORREF GetTextColor() const { return textColor; }
    void SetButtonSpacing(int spacing) { buttonSpacing = spacing; }
    int GetButtonSpacing() const { return buttonSpacing; }
    void SetPageScroll(BOOL on) { pageScroll = on; }
    BOOL IsPageScroll() const { return pageScroll; }
    void SetBackColor(COLORREF color) { backColor = color; }
    COLORREF GetBackColor() const { return backColor; }
    void SetRelayoutOnSize(BOOL on) { relayoutOnSize = on; }
    void SetTransparentColor(COLORREF color) { transparentColor = color; }

    // ---- State read by the buttons, the outlook bar and tests ----
    int GetScrollOffset() const { return scrollOffset; }
    int GetFirstVisibleButton() const { return firstVisible; }
    BOOL CanScrollDown() const { return canScrollDown; }
    BOOL HasHighColorBackground() const { return highColorBackground; }
    BOOL HasBackImage() const { return backImage.GetCount() > 0; }
    UINT GetBackImageId() const { return backImageId; }
    HWND GetSourceBar() const { return sourceBar; }
    CUIButton& GetScrollUpButton() { return scrollUpButton; }
    CUIButton& GetScrollDownButton() { return scrollDownButton; }
    // The arrows' size: the menu glyph size plus 6 each way.
    static CSize GetArrowSize();

    // ---- Class-wide ----
    static CUIImageStrip& GetSharedImages();
    static CSize GetOutlookImageSize() { return s_imageSize; }
    static void SetOutlookImageSize(CSize size) { s_imageSize = size; }
    // While locked, added images do not change the image size.
    static void LockImageSize(BOOL lock) { s_imageSizeLocked = lock; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSysColorChange();

protected:
    DECLARE_MESSAGE_MAP()

    // The buttons' heights in order, for the scroll steps.
    std::vector<int> ButtonHeights() const;
    // One step of the pane by the position rules, then layout and redraw.
    BOOL StepUp();
    BOOL StepDown();
    // Steps one page scroll takes: the client height over one button row.
    int PageSteps() const;
    // The arrow under a client point: 1 up, 2 down, 0 none.
    int ArrowAt(CPoint point) const;
    // Whether the arrow's button is held: pressed with the mouse over it.
    BOOL IsArrowHeld(const CUIButton& arrow) const;
    void LoadBackImage();
    void SetSharedImageSize(CSize size);

    // Fields after the toolbar's, in order.
    COLORREF textColor;
    COLORREF transparentColor;
    COLORREF backColor;
    CUIImageStrip backImage;
    UINT backImageId;
    CUIButton scrollUpButton;
    CUIButton scrollDownButton;
    int scrollOffset;
    int firstVisible;
    BOOL canScrollDown;
    BOOL highColorBackground;
    int buttonSpacing;
    HWND sourceBar;
    BOOL relayoutOnSize;
    BOOL pageScroll;

    BOOL dragAccepted = FALSE;   // the current customise drag carries an outlook button

    static CSize s_imageSize;
    static BOOL s_imageSizeLocked;
};
