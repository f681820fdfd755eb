// CUIWinXPVisualManager: the toolkit drawn with the system's visual styles.
// Bars, buttons, caption buttons, combo buttons, headers, spins, tabs,
// status panes and the tasks pane are drawn through "UxTheme.dll" wherever
// the theme class they need is open; without it (visual styles off, or a
// theme lacking the class) each operation paints as the Office XP look, a
// few as the base look. Menus under a theme keep the system menu colours.
//
// The theme handles are reopened by every RefreshColors, so switching
// visual styles off and sending the colour-change message is enough for the
// look to fall back; no restart is needed.
#pragma once

#include <windows.h>
#include "ui/frame/ThemeWrapper.h"
#include "ui/looks/VisualManagerXP.h"

class CUIWinXPVisualManager : public CUIVisualManagerXP, public CThemeApiWrapper
{
    DECLARE_DYNCREATE(CUIWinXPVisualManager)
public:
    explicit CUIWinXPVisualManager(BOOL temporary = FALSE);
    ~CUIWinXPVisualManager() override;

    // Lets tab windows of the plain styles use the theme's tabs. Set when
    // the application selects this look; the program never clears it.
    static BOOL m_themedTabs;

    // ---- Overridden operations, in slot order ----
    BOOL UsesWinXPTheme() override;
    void RefreshColors() override;
    void PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                            BOOL nonClient = FALSE) override;
    void PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect) override;
    void PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar) override;
    void PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal) override;
    void PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active, int orientation, int state,
                            BOOL disabled, int glyph = -1) override;
    void PaintMdiChildButton(CDC* dc, CRect rect, UINT sysCommand, UINT buttonStyle, BOOL highlighted) override;
    void PaintStatusPaneBorder(CDC* dc, CUIStatusBar* bar, CRect pane, UINT paneId, UINT paneStyle) override;
    void PaintStatusBarProgress(CDC* dc, CUIStatusBar* bar, CRect rect, long total, long current,
                                COLORREF barColor, COLORREF gradientEnd, COLORREF textColor,
                                BOOL showPercent) override;
    void PaintStatusBarSizeGrip(CDC* dc, CUIStatusBar* bar, CRect grip) override;
    void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                              CUIToolbarComboBoxButton* combo) override;
    void PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                          CUIToolbarComboBoxButton* combo) override;
    void PaintEditBorder(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                         CUIToolbarEditBoxButton* edit) override;
    void PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state) override;
    void PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state) override;
    void PaintMenuButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state,
                               BOOL unused = FALSE) override;
    void PaintHighlightedMenuItem(CDC* dc, CUIToolbarButton* item, CRect rect, COLORREF& textColor) override;
    void PaintRarelyUsedItemsBackground(CDC* dc, CRect rect) override;
    COLORREF GetToolbarButtonTextColor(CUIToolbarButton* button, int state) override;
    void PaintOutlookButtonFace(CDC* dc, CRect rect, BOOL highlighted, BOOL pressed, COLORREF& textColor) override;
    void PaintOutlookButtonBorder(CDC* dc, CRect& rect, BOOL highlighted, BOOL pressed) override;
    void PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs) override;
    void PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs) override;
    void PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button, CUITabWnd* tabs) override;
    void PaintTabButtonBorder(CDC* dc, CRect& rect, CUITabStripButton* button, UINT stateBits,
                              BOOL unused) override;
    BOOL FillActiveTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs) override;
    BOOL ForcesTabHotTracking() override;
    COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected) override;
    CSize GetButtonExtraSize() override;
    CSize GetCaptionButtonExtraSize() override;
    COLORREF PaintMiniFrameCaption(CDC* dc, CRect rect, CUIMiniFrameWnd* frame, BOOL active) override;
    void PaintMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes) override;
    void PaintHeaderItemBorder(CUIHeaderCtrl* header, CDC* dc, CRect& rect, BOOL pressed, BOOL highlighted) override;
    void PaintHeaderSortArrow(CUIHeaderCtrl* header, CDC* dc, CRect arrow, BOOL up) override;
    void PaintTasksPaneBackground(CDC* dc, CRect rect) override;
    void PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL unused,
                                    BOOL collapsible) override;
    void PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup* group, CRect rect, BOOL a, BOOL b, BOOL c) override;
    void PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom, BOOL highlighted,
                                  BOOL closedTop) override;
    void PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL unused) override;
    void PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph, BOOL raised) override;
    void PaintExpandBox(CDC* dc, CRect rect, BOOL open, COLORREF color) override;
    COLORREF PaintCalendarTitle(CDC* dc, CRect rect) override;
    void PaintCheckBox(CDC* dc, CRect rect, BOOL focused, BOOL checked, BOOL highlighted) override;
    void PaintControlBorder(CWnd* wnd) override;
    BOOL PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator* calculator, int state, BOOL unused1,
                               BOOL unused2) override;
    BOOL PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit* edit, int state, BOOL unused) override;
    void PaintSpinButtons(CDC* dc, CRect rect, UINT stateBits, BOOL horizontal, CWnd* unused) override;
    BOOL PaintThemedPushButton(CDC* dc, CRect rect, CUIButton* button, UINT state, BOOL a, BOOL b,
                               BOOL c) override;
    BOOL PaintThemedDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL a, BOOL b,
                               CWnd* wnd) override;
    BOOL PaintThemedDropBorder(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL a, BOOL b,
                               CWnd* wnd) override;
    BOOL OverlapsSubMenus() override;
    void PaintContrastGlyph(CDC* dc, CUIPaneCaptionButton* button, int glyph, BOOL white, BOOL disabled,
                            CPoint point) override;

    // Whether a tab window draws the theme's tabs: the flag, the TAB
    // handle, and one of the plain styles (neither 3-D nor flat 4 or 5).
    BOOL UsesThemedTabs(CUIBaseTabWnd* tabs) const;

    // ---- Member after the wrapper ----
    // Office-style menus over the theme; 0 from construction and never set,
    // so every operation takes its themed path when the handle exists.
    BOOL m_menuStyle;

protected:
    // The tab strip's theme background into the DC, for tabs at the top or
    // (mirrored) at the bottom.
    void PaintThemedTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs);
};

// ---- The look's rules as functions of their inputs ----

// The toolbar-button theme state from the button's style bits and whether
// it is highlighted.
int WinXPToolbarButtonState(UINT style, BOOL highlighted);
// The caption-button theme state.
int WinXPCaptionButtonState(BOOL disabled, BOOL pushed, BOOL hotOrFocused);
// The WINDOW part of an MDI child button (0: not drawn) and its state.
int WinXPMdiButtonPart(UINT sysCommand);
int WinXPMdiButtonState(UINT buttonStyle, BOOL highlighted);
// TOOLBAR state of a tab-strip button from the owner-draw state bits and
// the button's own flags.
int WinXPTabButtonState(UINT itemState, BOOL disabled, BOOL pushed, BOOL checked, BOOL hot);
// The rectangle a themed tab is drawn over: one more pixel on the right,
// and an inactive tab at the top one pixel less at the bottom.
CRect WinXPTabRect(CRect tab, BOOL active, BOOL atTop);
// The themed bar background's rectangle: right and bottom edges moved to
// those of the monitor work area (all in screen coordinates).
CRect WinXPBarBackgroundRect(CRect rect, CRect workArea);
// The CHECKBOX state of the BUTTON class.
int WinXPCheckBoxState(BOOL enabled, BOOL checked, BOOL hot);
// SPIN part and state of one half: upper half or lower, by the state bits
// (1 upper pressed, 2 lower pressed, 4 upper hot, 8 lower hot, 0x10
// disabled).
int WinXPSpinPart(BOOL upper, BOOL horizontal);
int WinXPSpinState(UINT stateBits, BOOL upper);
