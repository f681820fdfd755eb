// CUIVisualManager: the current look. Every bar, menu, button, caption, tab
// and status pane asks GetVisualManager() for it at each paint and never
// keeps the pointer: SelectLook deletes the old look and the next call
// creates one of the newly selected class. This class is also the base
// look (Office 2000); the other looks derive from it.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"

class CDC;
class CWnd;
class CBrush;
class CPen;
class CBitmap;
class CImageList;
class CUIBaseControlBar;
class CUIPopupMenu;
class CUIDockingControlBar;
class CUIPaneCaptionButton;
class CUIStatusBar;
class CUIToolbarButton;
class CUIToolbarComboBoxButton;
class CUIToolbarEditBoxButton;
class CUICaptionBar;
class CUIBaseTabWnd;
class CUITabStripButton;
class CUITabWnd;
class CUIMiniFrameWnd;
class CUIHeaderCtrl;
class CUITasksGroup;
class CUITask;
class CUISlider;
class CUIAutoHideButton;
class CUIAppBarWnd;
class CUIButton;
class CUIToolBoxButton;
class CUICalculator;
class CUIBrowseButtonEdit;

// Button states passed to the painting operations.
enum UIButtonState
{
    ButtonStateNormal = 0,
    ButtonStatePressed = 1,
    ButtonStateHighlighted = 2,
};

class CUIVisualManager : public CObject
{
    DECLARE_DYNCREATE(CUIVisualManager)
public:
    explicit CUIVisualManager(BOOL temporary = FALSE);
    ~CUIVisualManager() override;

    // ---- Selection (process-wide) ----
    // Null selects the base look; a class that is not a look is ignored.
    static void SelectLook(CRuntimeClass* lookClass);
    static CUIVisualManager* GetCurrent() { return s_current; }
    static CRuntimeClass* GetLookClass() { return s_lookClass; }
    static void RedrawAllBars();

    void SetLook2000(BOOL look2000);
    BOOL IsLook2000() const { return m_look2000; }
    BOOL IsTemporary() const { return m_temporary; }
    BOOL IsAutoCreated() const { return m_autoCreated; }

    // ---- Virtual operations, in slot order ----
    virtual BOOL UsesWinXPTheme();
    virtual void RefreshColors();

    // Bars
    virtual void PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                                    BOOL nonClient = FALSE);
    virtual void PaintBarBorder(CDC* dc, CUIBaseControlBar* bar, CRect& rect);
    virtual void PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect);
    virtual void PaintPopupMenuShadow(CDC* dc, CRect menuRect, CRect ownerRect, int depth, int minBrightness,
                                      int maxBrightness, CBitmap* bottomSave, CBitmap* sideSave, BOOL rightToLeft);
    virtual void PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar);
    virtual void PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal);
    virtual COLORREF PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar* pane, BOOL active, CRect caption,
                                             CRect buttons);
    // orientation and state are passed on to the button's glyph choice;
    // glyph -1 asks the button.
    virtual void PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active, int orientation,
                                    int state, BOOL disabled, int glyph = -1);
    virtual void PaintMdiChildButton(CDC* dc, CRect rect, UINT sysCommand, UINT buttonStyle,
                                     BOOL highlighted);
    // Status bar
    virtual void PaintStatusPaneBorder(CDC* dc, CUIStatusBar* bar, CRect pane, UINT paneId, UINT paneStyle);
    virtual void PaintStatusBarProgress(CDC* dc, CUIStatusBar* bar, CRect rect, long total, long current,
                                        COLORREF barColor, COLORREF gradientEnd, COLORREF textColor,
                                        BOOL showPercent);
    virtual void PaintStatusBarSizeGrip(CDC* dc, CUIStatusBar* bar, CRect grip);
    // Combo-box and edit items
    virtual void PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                                      CUIToolbarComboBoxButton* combo);
    virtual void PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                                  CUIToolbarComboBoxButton* combo);
    virtual void PaintEditBorder(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                                 CUIToolbarEditBoxButton* edit);
    virtual void PaintEditBorderAlt(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                                    CUIToolbarEditBoxButton* edit);
    virtual void PaintTearOffBar(CDC* dc, CRect rect, BOOL active);
    // Buttons and menus
    virtual void PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state);
    virtual void PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state);
    // Menu buttons (CUIToolbarMenuButton) are passed as their base item.
    virtual void PaintMenuButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state,
                                       BOOL unused = FALSE);
    virtual void PaintHighlightedMenuItem(CDC* dc, CUIToolbarButton* item, CRect rect, COLORREF& textColor);
    virtual void PaintRarelyUsedItemsBackground(CDC* dc, CRect rect);
    virtual COLORREF GetToolbarButtonTextColor(CUIToolbarButton* button, int state);
    virtual COLORREF GetCaptionBarBackColor(CUICaptionBar* bar);
    virtual void PaintCaptionBarButton(CDC* dc, CUICaptionBar* bar, CRect rect, COLORREF ownColor,
                                       BOOL noFrame);
    // Outlook bar
    virtual void PaintOutlookButtonFace(CDC* dc, CRect rect, BOOL first, BOOL second, COLORREF& textColor);
    virtual void PaintOutlookButtonBorder(CDC* dc, CRect& rect, BOOL highlighted, BOOL pressed);
    virtual void PaintOutlookWndSplitter(CDC* dc, CRect rect);
    virtual void PaintOutlookWndCaption(CDC* dc, CRect rect, COLORREF& textColor);
    // Tabs
    virtual void PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs);
    virtual void PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs);
    virtual void PaintTabInterior(CDC* dc, CRect rect, CBrush* brush, int index, BOOL active,
                                  CUIBaseTabWnd* tabs);
    virtual void PaintTabLabel(CDC* dc, CRect rect, int index, BOOL active, CUIBaseTabWnd* tabs,
                               COLORREF textColor);
    virtual void PaintTabButtonBackground(CDC* dc, CRect rect, CUITabStripButton* button, CUITabWnd* tabs);
    virtual void PaintTabButtonBorder(CDC* dc, CRect& rect, CUITabStripButton* button, UINT stateBits,
                                      BOOL unused);
    virtual void GetTabColors(CUIBaseTabWnd* tabs, COLORREF& dark, COLORREF& black, COLORREF& highlight,
                              COLORREF& face, COLORREF& darkShadow, COLORREF& light, CBrush*& faceBrush,
                              CBrush*& blackBrush);
    virtual BOOL FillActiveTabArea(CDC* dc, CRect rect, CUIBaseTabWnd* tabs);
    virtual BOOL KeepsTabHotTracking();
    virtual BOOL ForcesTabHotTracking();
    virtual int GetMdiTabBorderSize();
    virtual int GetDockingTabBorderSize();
    // Customise lists
    virtual COLORREF PaintCommandListItem(CDC* dc, CRect rect, BOOL selected);
    virtual void PaintCommandListMenuArrow(CDC* dc, CRect rect, BOOL selected);
    virtual CSize GetButtonExtraSize();
    virtual CSize GetCaptionButtonExtraSize();
    // Mini frames
    virtual COLORREF PaintMiniFrameCaption(CDC* dc, CRect rect, CUIMiniFrameWnd* frame, BOOL active);
    virtual void PaintMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes);
    virtual void PaintToolbarMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes);
    // Header control
    virtual void PaintHeaderBackground(CUIHeaderCtrl* header, CDC* dc, CRect rect);
    virtual void PaintHeaderItemBorder(CUIHeaderCtrl* header, CDC* dc, CRect& rect, BOOL pressed, BOOL unused);
    virtual void PaintHeaderSortArrow(CUIHeaderCtrl* header, CDC* dc, CRect arrow, BOOL up);
    // Tasks pane
    virtual void PaintTasksPaneBackground(CDC* dc, CRect rect);
    virtual void PaintTasksPaneGroupCaption(CDC* dc, CUITasksGroup* group, BOOL hot, BOOL unused,
                                            BOOL collapsible);
    virtual void PaintTasksPaneGroupArea(CDC* dc, CUITasksGroup* group, CRect rect, BOOL a, BOOL b, BOOL c);
    virtual void PaintTasksPaneGroupFrame(CDC* dc, int left, int top, int right, int bottom, BOOL highlighted,
                                          BOOL closedTop);
    virtual void PaintTask(CDC* dc, CUITask* task, CImageList* images, BOOL hot, BOOL unused);
    virtual void PaintTasksPaneScrollButton(CDC* dc, CRect rect, int upwardExtension, int glyph, BOOL raised);
    // Docking and small controls
    virtual void PaintSlider(CDC* dc, CUISlider* slider, CRect rect, BOOL drawEdge);
    virtual void PaintExpandBox(CDC* dc, CRect rect, BOOL open, COLORREF color);
    virtual void PaintRaisedDoubleFrame(CDC* dc, CWnd* unused, CRect rect);
    virtual void PaintThinFrame(CDC* dc, CWnd* unused, CRect rect);
    virtual void FillWithFaceColor(CDC* dc, CWnd* unused, CRect rect);
    virtual void PaintCalendarHeader(CDC* dc, CRect rect, COLORREF& textColor, COLORREF& lineColor);
    virtual COLORREF PaintCalendarTitle(CDC* dc, CRect rect);
    virtual void PaintCheckBox(CDC* dc, CRect rect, BOOL focused, BOOL checked, BOOL highlighted);
    virtual void PaintControlBorder(CWnd* wnd);
    virtual void PaintAutoHideButtonBackground(CDC* dc, CRect rect, CUIAutoHideButton* button);
    virtual void PaintAutoHideButtonBorder(CDC* dc, int left, int top, int right, int bottom, int borderLeft,
                                           int borderTop, int borderRight, int borderBottom,
                                           CUIAutoHideButton* button);
    virtual COLORREF GetAutoHideButtonTextColor(CUIAutoHideButton* button);
    virtual BOOL PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator* calculator, int state, BOOL unused1,
                                       BOOL unused2);
    virtual BOOL PaintCalculatorDisplay(CDC* dc, CRect rect, LPCSTR text, BOOL unused1, CUICalculator* calculator);
    virtual BOOL PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit* edit, int state, BOOL unused);
    virtual void PaintSpinButtons(CDC* dc, CRect rect, UINT stateBits, BOOL horizontal, CWnd* unused);
    virtual void PaintAppBarBorder(CDC* dc, CUIAppBarWnd* bar, CRect frame, CRect borders);
    virtual void PaintAppBarCaption(CDC* dc, CUIAppBarWnd* bar, CRect rect, LPCSTR caption);
    virtual BOOL PaintThemedPushButton(CDC* dc, CRect rect, CUIButton* button, UINT state, BOOL a, BOOL b,
                                       BOOL c);
    virtual BOOL PaintThemedDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL a,
                                       BOOL b, CWnd* wnd);
    virtual BOOL PaintThemedDropBorder(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL a,
                                       BOOL b, CWnd* wnd);
    virtual BOOL PaintToolBoxButton(CDC* dc, CRect rect, CUIToolBoxButton* button, UINT state, BOOL a, BOOL b);
    // May narrow the rectangle the button lays its content out in.
    virtual BOOL PaintToolBoxButtonContent(CDC* dc, CRect& rect, CUIToolBoxButton* button, UINT state);
    virtual void GetSmartDockingColors(COLORREF& base, COLORREF& shadow);
    virtual COLORREF GetSmartDockingHighlightColor();
    virtual int GetMenuImageMargin();
    virtual BOOL AllowsLook2000Option();
    virtual int GetCustomizeButtonInset();
    virtual BOOL ShiftsPressedContent();
    virtual BOOL OverlapsSubMenus();
    virtual int GetPopupMenuBorderSize();
    virtual int GetShowAllItemHeight(CDC* dc, CSize unused);
    virtual void PaintShowAllGlyph(CDC* dc, CRect rect, BOOL unused);

    // ---- Members (fixed 32-bit; booleans 0/1) ----
    BOOL m_look2000;
    int m_menuShadowDepth;
    BOOL m_flatMenus;
    BOOL m_raisedHotImages;
    BOOL m_embossDisabledImages;
    BOOL m_fadeInactiveImages;
    BOOL m_ditherCheckedEverywhere;
    BOOL m_temporary;
    // Margins the tasks pane uses wherever its own value is -1, in this
    // order: horizontal and vertical pane margins, two of the pane's own,
    // group caption text x and y offsets, one of the pane's own, the gap
    // between a task's image and text, one of the pane's own.
    int m_tasksPaneMetrics[9];
    // Kept with the metrics for the looks that set it; nothing reads it yet.
    BOOL m_tasksPaneAfterMetrics;
    BOOL m_overlapSubMenus;
    int m_popupMenuBorderSize;
    BOOL m_fillPlainTabs;
    BOOL m_darkTabEdges;
    BOOL m_autoCreated;

protected:
    // A task's icon and label over its rectangle. Tasks with a command take
    // their own colour, or while hot their own hot colour with the underline
    // font; where that colour is -1, hotDefault (hot) or commandDefault.
    static void PaintTaskLabel(CDC* dc, CUITask* task, CImageList* images, BOOL hot, COLORREF hotDefault,
                               COLORREF commandDefault, BOOL endEllipsis);

private:
    static CUIVisualManager* s_current;
    static CRuntimeClass* s_lookClass;
    friend CUIVisualManager* GetVisualManager();
};

// The current look, created on first use (never null).
CUIVisualManager* GetVisualManager();
// Glyph size plus the look's extra size plus twice the caption buttons'
// margin, in each direction.
CSize GetCaptionButtonSize();
// Deletes the current look when GetVisualManager created it (the global
// data's shutdown calls this; an application-made look stays its own).
void ReleaseAutoCreatedLook();
