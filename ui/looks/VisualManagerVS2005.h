// CUIVisualManagerVS2005: the Visual Studio 2005 look. The Office 2003 look
// with flat bars and menus: the theme's palette only under the silver
// scheme, single-line separators, plain tab areas, window-coloured active
// tabs, gradient captions for the active pane and rounded auto-hide buttons.
// Creating it switches the whole library to smart docking.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Gdi.h"
#include "ui/looks/VisualManager2003.h"

class CUIVisualManagerVS2005 : public CUIVisualManager2003
{
    DECLARE_DYNCREATE(CUIVisualManagerVS2005)
public:
    CUIVisualManagerVS2005();
    ~CUIVisualManagerVS2005() override;

    // ---- Overridden operations, in slot order ----
    void RefreshColors() override;
    void PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                            BOOL nonClient = FALSE) override;
    void PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal) override;
    COLORREF PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar* pane, BOOL active, CRect caption,
                                     CRect buttons) override;
    void PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active, int orientation, int state,
                            BOOL disabled, int glyph = -1) override;
    void PaintStatusPaneBorder(CDC* dc, CUIStatusBar* bar, CRect pane, UINT paneId, UINT paneStyle) override;
    void PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs) override;
    void PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs) override;
    void GetTabColors(CUIBaseTabWnd* tabs, COLORREF& dark, COLORREF& black, COLORREF& highlight, COLORREF& face,
                      COLORREF& darkShadow, COLORREF& light, CBrush*& faceBrush, CBrush*& blackBrush) override;
    int GetMdiTabBorderSize() override;
    int GetDockingTabBorderSize() override;
    void PaintAutoHideButtonBackground(CDC* dc, CRect rect, CUIAutoHideButton* button) override;
    void PaintAutoHideButtonBorder(CDC* dc, int left, int top, int right, int bottom, int borderLeft,
                                   int borderTop, int borderRight, int borderBottom,
                                   CUIAutoHideButton* button) override;
    void FillWithBrush(CDC* dc, CRect rect, CBrush* brush, CUIToolbarButton* button) override;

    // ---- Pure rules, checked without a screen ----
    // The closed outline of an auto-hide button on the side given by the
    // alignment bit (0x1000 left, 0x2000 top, 0x4000 right, 0x8000 bottom):
    // the two corners away from the docking edge are cut by 2 pixels.
    // Empty for any other alignment.
    static std::vector<POINT> AutoHideOutline(const CRect& rect, DWORD alignment);

    // The colours the refresh changes after the Office 2003 refresh, above 8
    // bits per pixel, for the scheme it was asked for.
    struct SchemeAdjustment
    {
        COLORREF toolbarGradientDark, toolbarGradientLight, toolbarBottomLine;
        COLORREF customizeDark, customizeLight;
        COLORREF hot, hotPressed;
    };
    // in: the values the Office 2003 refresh left; buttonFace, window and
    // highlight: the colours the rules read (window as the theme answers it).
    // Nothing changes at 8 bits per pixel or fewer.
    static SchemeAdjustment AdjustForScheme(int bitsPerPixel, int scheme, const SchemeAdjustment& in,
                                            COLORREF buttonFace, COLORREF window, COLORREF highlight);

    // ---- Members, after those of the Office 2003 look ----
    COLORREF m_clrTabBorder;
    CPen m_penTabBorder;
    CBrush m_brOpenMenuButton;
};
