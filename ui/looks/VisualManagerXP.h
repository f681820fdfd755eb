// CUIVisualManagerXP: the flat Office XP look. Light menus with a coloured
// image gutter that stay joined to the bar button that opened them, flat
// toolbars whose hot and pressed buttons are filled with a blend of the
// highlight colour and framed in it, dotted grippers and rounded pane
// captions. The Office 2003 and the Windows XP looks derive from it and
// read its colours, brushes and flags directly.
//
// All brushes and pens are owned: RefreshColors deletes the solid ones
// before rebuilding them; the two line-pattern brushes are built on first
// use and kept until the look is destroyed.
#pragma once

#include <windows.h>
#include "framework/Gdi.h"
#include "ui/frame/VisualManager.h"

class CUIToolbarMenuButton;

// The colours the look derives from the global bar and system colours, as
// a pure function of those inputs (RefreshColors stores them and builds its
// brushes from them).
struct XPLookColors
{
    COLORREF menuBack;
    COLORREF barBack;
    COLORREF rarelyUsedGutter;
    COLORREF inactiveTabText;
    COLORREF tabArea;
    COLORREF hot;
    COLORREF hotPressed;
    COLORREF checked;
    COLORREF separator;
    COLORREF paneBorder;
    COLORREF menuBorder;
    COLORREF floatingBarBorder;
    COLORREF gripperDots;
    COLORREF hotBorder;
};

// The global colours the derivation reads.
struct XPLookInputs
{
    COLORREF barFace, barShadow, barLight, window, highlight;
    COLORREF buttonFace, buttonShadow, buttonDarkShadow;
    // What GetMenuBorderColor answers (the window colour in this look).
    COLORREF menuBorderSource;
    int bitsPerPixel;
};

XPLookColors ComputeXPLookColors(const XPLookInputs& in);
// The inputs as the global UI data holds them now.
XPLookInputs CurrentXPLookInputs(COLORREF menuBorderSource);
// The tab-area colour rule on its own (bar face in, tab area out).
COLORREF XPTabAreaColor(COLORREF barFace);
// Per-channel integer average (wa x a + wb x b) / (wa + wb).
COLORREF XPMixColors(COLORREF a, COLORREF b, int wa, int wb);

class CUIVisualManagerXP : public CUIVisualManager
{
    DECLARE_DYNCREATE(CUIVisualManagerXP)
public:
    explicit CUIVisualManagerXP(BOOL temporary = FALSE);
    ~CUIVisualManagerXP() override;

    // ---- Overridden operations, in slot order ----
    void RefreshColors() override;
    void PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                            BOOL nonClient = FALSE) override;
    void PaintBarBorder(CDC* dc, CUIBaseControlBar* bar, CRect& rect) override;
    void PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect) override;
    void PaintPopupMenuShadow(CDC* dc, CRect menuRect, CRect ownerRect, int depth, int minBrightness,
                              int maxBrightness, CBitmap* bottomSave, CBitmap* sideSave,
                              BOOL rightToLeft) override;
    void PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar) override;
    void PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal) override;
    COLORREF PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar* pane, BOOL active, CRect caption,
                                     CRect buttons) override;
    void PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active, int orientation, int state,
                            BOOL disabled, int glyph = -1) override;
    void PaintMdiChildButton(CDC* dc, CRect rect, UINT sysCommand, UINT buttonStyle, BOOL highlighted) override;
    void PaintStatusPaneBorder(CDC* dc, CUIStatusBar* bar, CRect pane, UINT paneId, UINT paneStyle) override;
    void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                              CUIToolbarComboBoxButton* combo) override;
    void PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                          CUIToolbarComboBoxButton* combo) override;
    void PaintEditBorder(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                         CUIToolbarEditBoxButton* edit) override;
    void PaintTearOffBar(CDC* dc, CRect rect, BOOL active) override;
    void PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state) override;
    void PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state) override;
    void PaintHighlightedMenuItem(CDC* dc, CUIToolbarButton* item, CRect rect, COLORREF& textColor) override;
    void PaintRarelyUsedItemsBackground(CDC* dc, CRect rect) override;
    COLORREF GetToolbarButtonTextColor(CUIToolbarButton* button, int state) override;
    void PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs) override;
    void PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs) override;
    void PaintTabInterior(CDC* dc, CRect rect, CBrush* brush, int index, BOOL active,
                          CUIBaseTabWnd* tabs) override;
    void PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button, CUITabWnd* tabs) override;
    void PaintTabButtonBorder(CDC* dc, CRect& rect, CUITabStripButton* button, UINT stateBits,
                              BOOL unused) override;
    COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) override;
    void PaintCommandListMenuArrow(CDC* dc, CRect rect, BOOL selected) override;
    COLORREF PaintMiniFrameCaption(CDC* dc, CRect rect, CUIMiniFrameWnd* frame, BOOL active) override;
    void PaintMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes) override;
    void PaintToolbarMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes) override;
    void PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL unused,
                                    BOOL collapsible) override;
    void PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup* group, CRect rect, BOOL a, BOOL b, BOOL c) override;
    void PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom, BOOL highlighted,
                                  BOOL closedTop) override;
    void PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL unused) override;
    void PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph, BOOL raised) override;
    void PaintRaisedDoubleFrame(CDC* dc, CWnd* unused, CRect rect) override;
    void PaintThinFrame(CDC* dc, CWnd* unused, CRect rect) override;
    void PaintCalendarHeader(CDC* dc, CRect rect, COLORREF& textColor, COLORREF& lineColor) override;
    COLORREF PaintCalendarTitle(CDC* dc, CRect rect) override;
    void PaintControlBorder(CWnd* wnd) override;
    COLORREF GetAutoHideButtonTextColor(CUIAutoHideButton* button) override;
    BOOL PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator* calculator, int state, BOOL unused1,
                               BOOL unused2) override;
    BOOL PaintCalculatorDisplay(CDC* dc, CRect rect, LPCSTR text, BOOL unused1, CUICalculator* calculator) override;
    BOOL PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit* edit, int state, BOOL unused) override;
    void PaintSpinButtons(CDC* dc, CRect rect, UINT stateBits, BOOL horizontal, CWnd* unused) override;
    void PaintAppBarBorder(CDC* dc, CUIAppBarWnd* bar, CRect frame, CRect borders) override;
    void GetSmartDockingColors(COLORREF& base, COLORREF& shadow) override;
    int GetMenuImageMargin() override;
    BOOL AllowsLook2000Option() override;

    // ---- New virtual operations, in slot order ----
    virtual void PaintFramedFace(CDC* dc, CRect rect);
    // Caption-button glyph in a colour that contrasts with the button's fill.
    virtual void PaintContrastGlyph(CDC* dc, CUIPaneCaptionButton* button, int glyph, BOOL white, BOOL disabled,
                                    CPoint point);
    // Makes both line-pattern brushes (8 x 8, one bit per pixel).
    virtual void BuildHalftoneBrush();
    // Grows a bar button's rectangle towards the popup it has open.
    virtual void AdjustPopupRectToOwnerButton(CUIToolbarButton* button, CRect& rect);
    virtual COLORREF GetMenuBorderColor();
    // The button is for derived looks (gradients that depend on where it is).
    virtual void FillWithBrush(CDC* dc, CRect rect, CBrush* brush, CUIToolbarButton* button);

    // ---- Members, in order ----
    CBrush m_brHorzLinePattern;
    CBrush m_brVertLinePattern;
    COLORREF m_clrBarBack;
    CBrush m_brBarBack;
    COLORREF m_clrRarelyUsedGutter;
    CBrush m_brRarelyUsedGutter;
    COLORREF m_clrMenuBack;
    CBrush m_brMenuBack;
    COLORREF m_clrInactiveTabText;
    CBrush m_brTabArea;
    COLORREF m_clrHot;
    CBrush m_brHot;
    COLORREF m_clrHotPressed;
    CBrush m_brHotPressed;
    COLORREF m_clrChecked;
    CBrush m_brChecked;
    COLORREF m_clrGripperDots;
    CPen m_penSeparator;
    COLORREF m_clrPaneBorder;
    COLORREF m_clrMenuBorder;
    COLORREF m_clrHotBorder;
    CBrush m_brFloatingBarBorder;
    BOOL m_joinMenuToButton;
    COLORREF m_menuShadowColor;
    BOOL m_shadowUnderOpenButton;

protected:
    // The line patterns, built on first use.
    void EnsureLinePatterns();
    // The popup-menu gutter width for that bar (0 for a bar that draws none).
    int GetMenuGutterWidth(CUIBaseControlBar* bar);
    // Deletes every object RefreshColors makes.
    void DeleteRefreshedObjects();
};

// Which side of its bar button an open popup lies on: 1 below, 2 above,
// 3 right, 4 left; 0 without an open popup.
int XPPopupDropDirection(CUIToolbarButton* button);
// The gap the popup border leaves open where the owner button touches the
// popup: both rectangles in the popup's client coordinates. Empty when the
// button is too wide (or too high) for the popup or does not touch it.
CRect XPJoinGap(CRect popup, CRect button, int direction);
// The rectangle AdjustPopupRectToOwnerButton grows: by 1 when the popup is
// narrower (below/above) or lower (right/left) than the button, else 4.
CRect XPGrowTowardsPopup(CRect button, CSize popupSize, int direction);
