// CUIVisualManager2003: the Office 2003 look. Over the Office XP look it
// paints bars and buttons with gradients, gives docked toolbars rounded ends
// and an options button painted into the bar, and, while the "Luna" visual
// style is active, takes its palette from the theme colour ("normalcolor",
// "homestead", "metallic"). Its refresh rewrites the global bar colours, so
// every control that paints with them follows the scheme.
//
// The colour model is a pure computation (ComputeBarColors2003 and
// ComputePalette2003 below) of the system colours, the colour depth and
// what the theme answered; RefreshColors gathers those answers and applies
// the result.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Gdi.h"
#include "framework/Geometry.h"
#include "ui/frame/ThemeWrapper.h"
#include "ui/looks/VisualManagerXP.h"

class CUIToolbarButton;

// One GetThemeColor answer: used only when the call succeeded.
struct ThemeColorAnswer
{
    BOOL ok;
    COLORREF color;
};

// What the theme (or, without one, the system) answers for the 2003 look.
struct Look2003Theme
{
    BOOL windowTheme;           // a WINDOW theme handle is open
    // GetThemeSysColor on the WINDOW handle (system colours without it).
    COLORREF winWindow;         // COLOR_WINDOW
    COLORREF winFace;           // COLOR_BTNFACE
    COLORREF win3DLight;        // COLOR_3DLIGHT
    COLORREF winMenuHighlight;  // COLOR_MENUHILIGHT
    // GetThemeSysColor on the BUTTON handle.
    COLORREF btnFace, btnShadow, btnHighlight, btnDarkShadow, btnLight;
    // GetThemeColor: BUTTON part 1 accent, part 2 accent, WINDOW part 18
    // fill hint, BUTTON part 2 border, BUTTON part 1 state 5 accent.
    ThemeColorAnswer accent, accentPressed, fillHint, border, accentDisabled;
    // GetThemeColor on EXPLORERBAR (a null handle answers nothing).
    ThemeColorAnswer tasksTop, tasksBottom, groupFill, specialFill, groupBorder;
};

// The global bar colour set the look rewrites.
struct Look2003BarColors
{
    COLORREF face, shadow, highlight, darkShadow, light;
};

// What the Office XP refresh made of the bar colours and the 2003 look reads.
struct Look2003XPColors
{
    COLORREF hot, hotPressed, checked, hotBorder, menuBorder, floatingBorder, separator;
};

// Every colour the 2003 refresh produces, with the rewritten bar set.
struct Look2003Palette
{
    Look2003BarColors bars;
    COLORREF toolbarGradientDark, toolbarGradientLight;
    COLORREF dockGradientDark, dockGradientLight;
    COLORREF vertToolbarGradientLight, vertToolbarGradientDark;
    COLORREF customizeDark, customizeLight;
    COLORREF toolbarBottomLine, toolbarCornerOuter, toolbarCornerInner;
    COLORREF menuItemHighlight;
    COLORREF hotGradientTop, hotGradientBottom;
    COLORREF pressedGradientTop, pressedGradientBottom;
    COLORREF checkedGradientTop, checkedGradientBottom;
    COLORREF gripperDots, captionGradientLight, captionGradientDark;
    COLORREF hotBorder, menuBorder, floatingBorder, separator;
    COLORREF tasksBackBottom, tasksBackTop, groupCaptionRight, groupCaptionLeft;
    COLORREF specialCaptionLeft, specialCaptionRight, groupBackTop, groupBackBottom, groupBorder;
    COLORREF menuShadow;
};

// The scheme a refresh works with: -1 stays -1; a scheme is dropped to 0
// when schemes are not allowed.
int EffectiveScheme2003(int themeScheme, BOOL allowSchemeColors);
// The base colour of the scheme computations.
COLORREF SchemeBaseColor2003(int scheme, const Look2003Theme& theme, COLORREF barFace);
// The global bar colours for that scheme and colour depth.
Look2003BarColors ComputeBarColors2003(int bitsPerPixel, int scheme, const Look2003BarColors& current,
                                       const Look2003Theme& theme);
// The look's colours from the rewritten bar colours and the Office XP
// refresh done on them.
Look2003Palette ComputePalette2003(int bitsPerPixel, int scheme, const Look2003BarColors& bars,
                                   const Look2003XPColors& xp, const Look2003Theme& theme);

// Dots of a 2003 gripper along a strip of that length: count and offset of
// the first from the strip's start; they follow every 4 pixels.
struct GripperDots2003
{
    int count;
    int first;
};
GripperDots2003 LayoutGripperDots2003(int length);

class CUIVisualManager2003 : public CUIVisualManagerXP, public CThemeApiWrapper
{
    DECLARE_DYNCREATE(CUIVisualManager2003)
public:
    CUIVisualManager2003();
    ~CUIVisualManager2003() override;

    // When 0 a refresh uses no colour scheme (shared by every instance).
    static BOOL m_allowSchemeColors;

    // ThemeSys: GetThemeSysColor on that handle when both it and the entry
    // point exist, else the system colour.
    COLORREF GetThemeSysColorOr(HTHEME theme, int sysColorIndex);
    // Gathers what the theme answers for the colour model.
    Look2003Theme ReadTheme();

    // ---- New virtual operations, in slot order ----
    virtual COLORREF GetSchemeBaseColor();
    // state: 0 at rest, 1 checked or pressed, 2 highlighted or open.
    virtual void PaintGradientButtonGlyph(CDC* dc, CRect rect, BOOL horizontal, int state, BOOL hasHiddenButtons,
                                          BOOL hasCustomizeCommand);
    virtual void UpdateSchemeColors();

    // ---- Colour schemes, bars and menus ----
    BOOL UsesWinXPTheme() override;
    void RefreshColors() override;
    void PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                            BOOL nonClient = FALSE) override;
    void PaintBarBorder(CDC* dc, CUIBaseControlBar* bar, CRect& rect) override;
    void PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect) override;
    void PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar) override;
    void PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal) override;
    void PaintStatusBarProgress(CDC* dc, CUIStatusBar* bar, CRect rect, long total, long current,
                                COLORREF barColor, COLORREF gradientEnd, COLORREF textColor,
                                BOOL showPercent) override;
    void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                              CUIToolbarComboBoxButton* combo) override;
    void PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                          CUIToolbarComboBoxButton* combo) override;
    void PaintTearOffBar(CDC* dc, CRect rect, BOOL active) override;
    void PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state) override;
    void PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state) override;
    void PaintRarelyUsedItemsBackground(CDC* dc, CRect rect) override;
    COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) override;
    int GetCustomizeButtonInset() override;
    BOOL ShiftsPressedContent() override;
    int GetShowAllItemHeight(CDC* dc, CSize unused) override;
    void PaintShowAllGlyph(CDC* dc, CRect rect, BOOL unused) override;
    void PaintFramedFace(CDC* dc, CRect rect) override;
    COLORREF GetMenuBorderColor() override;
    void FillWithBrush(CDC* dc, CRect rect, CBrush* brush, CUIToolbarButton* button) override;

    // ---- Tabs, captions, panes and small controls ----
    void PaintStatusBarSizeGrip(CDC* dc, CUIStatusBar* bar, CRect grip) override;
    COLORREF PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar* pane, BOOL active, CRect caption,
                                     CRect buttons) override;
    void PaintCaptionBarButton(CDC* dc, CUICaptionBar* bar, CRect rect, COLORREF ownColor,
                               BOOL noFrame) override;
    void PaintOutlookButtonFace(CDC* dc, CRect rect, BOOL highlighted, BOOL pressed, COLORREF& textColor) override;
    void PaintOutlookButtonBorder(CDC* dc, CRect& rect, BOOL highlighted, BOOL pressed) override;
    void PaintOutlookWndSplitter(CDC* dc, CRect rect) override;
    void PaintOutlookWndCaption(CDC* dc, CRect rect, COLORREF& textColor) override;
    void PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs) override;
    void PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs) override;
    void PaintTabInterior(CDC* dc, CRect rect, CBrush* brush, int index, BOOL active,
                          CUIBaseTabWnd* tabs) override;
    void PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button, CUITabWnd* tabs) override;
    void GetTabColors(CUIBaseTabWnd* tabs, COLORREF& dark, COLORREF& black, COLORREF& highlight, COLORREF& face,
                      COLORREF& darkShadow, COLORREF& light, CBrush*& faceBrush, CBrush*& blackBrush) override;
    BOOL FillActiveTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs) override;
    BOOL KeepsTabHotTracking() override;
    void PaintHeaderBackground(CUIHeaderCtrl* header, CDC* dc, CRect rect) override;
    void PaintHeaderItemBorder(CUIHeaderCtrl* header, CDC* dc, CRect& rect, BOOL pressed,
                               BOOL highlighted) override;
    void PaintTasksPaneBackground(CDC* dc, CRect rect) override;
    void PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL unused,
                                    BOOL collapsible) override;
    void PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup* group, CRect rect, BOOL a, BOOL b, BOOL c) override;
    void PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom, BOOL highlighted,
                                  BOOL closedTop) override;
    void PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL unused) override;
    void PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph, BOOL hot) override;
    void PaintExpandBox(CDC* dc, CRect rect, BOOL open, COLORREF color) override;
    void PaintControlBorder(CWnd* wnd) override;
    void PaintAutoHideButtonBackground(CDC* dc, CRect rect, CUIAutoHideButton* button) override;
    void PaintAutoHideButtonBorder(CDC* dc, int left, int top, int right, int bottom, int borderLeft,
                                   int borderTop, int borderRight, int borderBottom,
                                   CUIAutoHideButton* button) override;
    BOOL PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator* calculator, int state, BOOL unused1,
                               BOOL unused2) override;
    BOOL PaintCalculatorDisplay(CDC* dc, CRect rect, LPCSTR text, BOOL unused1, CUICalculator* calculator) override;
    BOOL PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit* edit, int state, BOOL unused) override;
    BOOL PaintThemedPushButton(CDC* dc, CRect rect, CUIButton* button, UINT state, BOOL a, BOOL b,
                               BOOL c) override;
    BOOL PaintThemedDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL a, BOOL b,
                               CWnd* wnd) override;
    BOOL PaintThemedDropBorder(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL a, BOOL b,
                               CWnd* wnd) override;
    BOOL PaintToolBoxButton(CDC* dc, CRect rect, CUIToolBoxButton* button, UINT state, BOOL a, BOOL b) override;
    BOOL PaintToolBoxButtonContent(CDC* dc, CRect& rect, CUIToolBoxButton* button, UINT state) override;
    void GetSmartDockingColors(COLORREF& base, COLORREF& shadow) override;
    COLORREF GetSmartDockingHighlightColor() override;
    // ---- (end of tabs, captions, panes and small controls) ----

    // ---- Members, after those of the Office XP look ----
    COLORREF m_clrToolbarGradientDark;
    COLORREF m_clrToolbarGradientLight;
    int m_scheme;
    COLORREF m_clrDockGradientDark;
    COLORREF m_clrDockGradientLight;
    COLORREF m_clrVertToolbarGradientLight;
    COLORREF m_clrVertToolbarGradientDark;
    COLORREF m_clrCustomizeDark;
    COLORREF m_clrCustomizeLight;
    COLORREF m_clrToolbarBottomLine;
    COLORREF m_clrToolbarCornerOuter;
    COLORREF m_clrToolbarCornerInner;
    COLORREF m_clrMenuItemHighlight;
    COLORREF m_clrHotGradientTop;
    COLORREF m_clrHotGradientBottom;
    COLORREF m_clrPressedGradientTop;
    COLORREF m_clrPressedGradientBottom;
    COLORREF m_clrCheckedGradientTop;
    COLORREF m_clrCheckedGradientBottom;
    CPen m_penSeparatorLight;
    COLORREF m_clrGripperDots2003;
    COLORREF m_clrCaptionGradientLight;
    COLORREF m_clrCaptionGradientDark;
    CBrush m_brBarFace2003;
    COLORREF m_clrTasksBackBottom;
    COLORREF m_clrTasksBackTop;
    COLORREF m_clrGroupCaptionRight;
    COLORREF m_clrGroupCaptionLeft;
    COLORREF m_clrSpecialCaptionLeft;
    COLORREF m_clrSpecialCaptionRight;
    COLORREF m_clrGroupBackTop;
    COLORREF m_clrGroupBackBottom;
    COLORREF m_clrGroupBorder;
    CPen m_penGroupBorder;
    BOOL m_schemeColors;

protected:
    // The docked toolbar's frame strips, corners and options button
    // (VisualManager2003Bars.cpp).
    void PaintToolbarNonClient(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal);
    void PaintOptionsButtonInBar(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal);
    void PaintGradientGripperDots(CDC* dc, CRect strip, BOOL horizontal);
};

// The pair a bar's background gradient runs between under a look: the
// Office 2003 look's toolbar pair (dark, then light; the Visual Studio 2005
// look inherits it), or for the looks without one their bar face twice.
void GetBarGradientColors(CUIVisualManager* look, COLORREF& first, COLORREF& second);
