// The Visual Studio 2005 look: its colour adjustments over the Office 2003
// palette and the few elements it paints differently.
#include "ui/looks/VisualManagerVS2005.h"

#include <algorithm>
#include <vssym32.h>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/AutoHideButton.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/looks/BaseTabWnd.h"

// Takes the palette and drawing of the Office 2003 look and changes only the parts where this look
// differs. RefreshColors does the preparation: it runs the base refresh, sends the resulting
// colours through AdjustForScheme, and rebuilds the brushes and the pen that the painting methods
// use later. The painting overrides handle their own special case and hand the rest to a base
// class, sometimes skipping a level to get the plainer drawing of the XP or root look.
// AdjustForScheme and AutoHideOutline touch no members, so their results depend on their arguments
// alone.
IMPLEMENT_DYNCREATE(CUIVisualManagerVS2005, CUIVisualManager2003)

using namespace lookdraw;

namespace {

// Marks a tab without a colour of its own. PaintTab compares against it and also writes it back
// after lending a tab a temporary colour.
const COLORREF kNone = (COLORREF)-1;

COLORREF Scale(COLORREF c, int percent) { return CDrawHelper::ScaleColorByPercent(c, percent); }

// A channel times the factor, rounded; a dark channel cannot be brightened
// by multiplying, so a zero channel with a factor above 1 takes
// (factor - 1) x 255 instead.
int LiftChannel(int channel, double factor)
{
    // The added 0.5 turns the truncating cast into rounding. With a factor of 1.24, channel 200
    // gives 248.5 and so 248, channel 0 gives 61.7 and so 61, and channel 220 gives 273.3, which
    // the cap below brings to 255.
    double v = channel == 0 && factor > 1.0 ? (factor - 1.0) * 255.0 + 0.5 : channel * factor + 0.5;
    return std::min(255, (int)v);
}

// Channels are lifted one by one, so the hue can shift once one of them reaches the cap: RGB(0,
// 120, 215) at 1.24 becomes RGB(61, 149, 255).
COLORREF LiftColor(COLORREF c, double factor)
{
    return RGB(LiftChannel(GetRValue(c), factor), LiftChannel(GetGValue(c), factor),
               LiftChannel(GetBValue(c), factor));
}

// Remaking a GDI object into a member that still holds one would keep the
// old one and leak the new one; delete first.
void Remake(CBrush& brush, COLORREF color)
{
    brush.DeleteObject();
    brush.CreateSolidBrush(color);
}

void Remake(CPen& pen, COLORREF color)
{
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, color);
}

int WorkAreaRight(POINT at) { return lookdraw::WorkAreaNear(at).right; }

// A menu button on a bar (not an item of a popup menu) whose popup is open.
BOOL IsOpenBarMenuButton(CUIToolbarButton* button)
{
    if (!button || !button->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)))
        return FALSE;
    // The cast relies on the IsKindOf test above, which has already turned away null and other
    // button classes.
    CUIToolbarMenuButton* menuButton = static_cast<CUIToolbarMenuButton*>(button);
    if (menuButton->IsMenuMode() || !menuButton->IsDroppedDown())
        return FALSE;
    CWnd* bar = menuButton->GetParentBar();
    // A button without a parent bar still counts as a bar button; only a popup menu bar as parent
    // rules it out.
    return !(bar && bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)));
}

} // namespace

// ---- Pure rules ----

std::vector<POINT> CUIVisualManagerVS2005::AutoHideOutline(const CRect& rect, DWORD alignment)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The right and bottom of a CRect lie one pixel outside it, so the last drawable column and
    // row are r - 1 and b - 1.
    const int r1 = r - 1, b1 = b - 1;
    switch (alignment) {
    case 0x1000:
        // For a rectangle from (0, 0) to (20, 60) this gives (0,0), (17,0), (19,2), (19,57),
        // (17,59), (0,59), (0,0). The first point is repeated at the end because Polyline does not
        // close a figure by itself.
        return {{l, t}, {r - 3, t}, {r1, t + 2}, {r1, b - 3}, {r - 3, b1}, {l, b1}, {l, t}};
    case 0x2000:
        return {{l, t}, {l, b - 3}, {l + 2, b1}, {r - 3, b1}, {r1, b - 3}, {r1, t}, {l, t}};
    case 0x4000:
        return {{r1, t}, {l + 2, t}, {l, t + 2}, {l, b - 3}, {l + 2, b1}, {r1, b1}, {r1, t}};
    case 0x8000:
        return {{l, b1}, {l, t + 2}, {l + 2, t}, {r - 3, t}, {r1, t + 2}, {r1, b1}, {l, b1}};
    default:
        return {};
    }
}

CUIVisualManagerVS2005::SchemeAdjustment CUIVisualManagerVS2005::AdjustForScheme(
    int bitsPerPixel, int scheme, const SchemeAdjustment& in, COLORREF buttonFace, COLORREF window,
    COLORREF highlight)
{
    // Starting from a copy lets each field that no branch below assigns pass through unchanged,
    // including all of them for schemes other than 1 and 2.
    SchemeAdjustment out = in;
    if (bitsPerPixel <= 8)
        return out;
    if (scheme == 1) {
        out.toolbarGradientDark = Scale(in.toolbarGradientDark, 79);
        // Unlike its neighbours, this colour ignores the incoming value and is blended afresh from
        // the button face and window colours.
        out.toolbarGradientLight = CDrawHelper::BlendColors(buttonFace, window, 1.1, 3, 1);
        out.toolbarBottomLine = Scale(in.toolbarBottomLine, 85);
        out.customizeDark = Scale(in.customizeDark, 90);
        out.customizeLight = Scale(in.customizeLight, 115);
    } else if (scheme == 2) {
        // Both hot colours come from the highlight here: the pressed one is the highlight itself
        // and the hover one is a lifted copy, so they stay related whatever the user's highlight
        // is. The toolbar and customize colours are left alone.
        out.hotPressed = highlight;
        out.hot = LiftColor(highlight, 1.24);
    }
    return out;
}

// ---- The look object ----

CUIVisualManagerVS2005::CUIVisualManagerVS2005() : m_clrTabBorder(0)
{
    m_fillPlainTabs = TRUE;
    m_darkTabEdges = FALSE;
    m_shadowUnderOpenButton = FALSE;
    // These settings belong to the dock manager class, not to this object, so they apply to every
    // frame, and this class's destructor does not reset them.
    CUIFrameDockManager::paneCaptionMenuButton = 1;
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_SMART);
    CUIFrameDockManager::autoHideButtonOption = 0;
    // The 2003 constructor refreshed as a 2003 look; this look's own objects
    // and adjustments must exist before anything paints.
    RefreshColors();
}

CUIVisualManagerVS2005::~CUIVisualManagerVS2005() = default;

void CUIVisualManagerVS2005::RefreshColors()
{
    // Restored on every way out: the flag is shared by every 2003 look.
    struct AllowSchemeRestorer
    {
        // The value is captured when the restorer is constructed, so the restorer has to be
        // declared before the flag is changed below.
        BOOL saved = CUIVisualManager2003::m_allowSchemeColors;
        ~AllowSchemeRestorer() { CUIVisualManager2003::m_allowSchemeColors = saved; }
    } restorer;

    const int scheme = GetCurrentScheme();
    // Only the silver scheme keeps the theme's palette.
    if (scheme != 3)
        m_allowSchemeColors = FALSE;

    // This must come after the flag is set, because the flag is meant to steer this call, and
    // before the reads below, which take the colours it leaves in the members.
    CUIVisualManager2003::RefreshColors();

    CGlobalUIData& d = GetGlobalData();
    COLORREF border = 0;
    // The theme handle and the theme function pointer can both be null, and the call itself can
    // fail. In each of those cases the hot border colour stands in for the tab border.
    const HTHEME combo = m_themes[ThemeComboBox];
    if (combo && m_getThemeColor && SUCCEEDED(m_getThemeColor(combo, 5, 0, TMT_BORDERCOLOR, &border)))
        m_clrTabBorder = border;
    else
        m_clrTabBorder = m_clrHotBorder;

    // The initialiser is positional, so its order must match the field order of SchemeAdjustment.
    // Every field is a COLORREF, and a swap would compile and silently exchange colours.
    const SchemeAdjustment before = {m_clrToolbarGradientDark, m_clrToolbarGradientLight, m_clrToolbarBottomLine,
                                     m_clrCustomizeDark,        m_clrCustomizeLight,       m_clrHot,
                                     m_clrHotPressed};
    const SchemeAdjustment after =
        AdjustForScheme(d.bitsPerPixel, scheme, before, d.colorButtonFace,
                        GetThemeSysColorOr(m_themes[ThemeWindow], COLOR_WINDOW), d.colorHighlight);
    m_clrToolbarGradientDark = after.toolbarGradientDark;
    m_clrToolbarGradientLight = after.toolbarGradientLight;
    m_clrToolbarBottomLine = after.toolbarBottomLine;
    m_clrCustomizeDark = after.customizeDark;
    m_clrCustomizeLight = after.customizeLight;
    // The two brushes are remade only when the adjustment moved one of their colours; otherwise
    // those left by the base refresh stay in use. Colour and brush have to change together, since
    // painting uses both.
    if (after.hot != before.hot || after.hotPressed != before.hotPressed) {
        m_clrHot = after.hot;
        m_clrHotPressed = after.hotPressed;
        Remake(m_brHot, m_clrHot);
        Remake(m_brHotPressed, m_clrHotPressed);
    }

    // Above 8 bits per pixel the brush is the bar colour scaled to 107 percent; at lower depths it
    // is the bar colour itself.
    Remake(m_brOpenMenuButton, d.bitsPerPixel > 8 ? Scale(m_clrBarBack, 107) : m_clrBarBack);
    Remake(m_penTabBorder, m_clrTabBorder);
}

// ---- Bars ----

void CUIVisualManagerVS2005::PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                                                BOOL nonClient)
{
    const HTHEME status = m_themes[ThemeStatus];
    if (bar && status && m_drawThemeBackground && bar->IsKindOf(RUNTIME_CLASS(CUIStatusBar))) {
        // The theme draws over the whole client rectangle, and the null last argument means that
        // the clip rectangle given to this method is not passed on.
        m_drawThemeBackground(status, dc->GetSafeHdc(), 0, 0, &client, nullptr);
        return;
    }
    CUIVisualManager2003::PaintBarBackground(dc, bar, client, clip, nonClient);
}

// For a horizontal bar the separator is an upright line, so the inset trims its top and bottom;
// otherwise it trims left and right. Popup menu bars are left out because the XP version works out
// where their line begins from the image column.
void CUIVisualManagerVS2005::PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal)
{
    // On a toolbar the line only spans the images, as the 2003 separator does.
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)) && !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)) &&
        !bar->IsInDialog()) {
        CUIToolBar* toolbar = static_cast<CUIToolBar*>(bar);
        // The size must be the one the buttons really occupy, so the menu button size is used in
        // menu style and the look's extra size is added when the toolbar uses it.
        CSize button = toolbar->IsMenuStyle(nullptr) ? CUIToolBar::GetMenuButtonSize()
                                                      : toolbar->GetCurrentButtonSize();
        if (toolbar->UsesButtonExtraSize())
            button += GetButtonExtraSize();
        const CSize image = toolbar->GetCurrentImageSize();
        if (horizontal) {
            // With a button 22 high and an image 16 high the inset is 3, and a rectangle 22 high
            // shrinks to 16. The test below skips the trimming when it would leave nothing to
            // draw.
            const int inset = (button.cy - image.cy) / 2;
            if (inset > 0 && rect.Height() > 2 * inset) {
                rect.top += inset;
                rect.bottom -= inset;
            }
        } else {
            const int inset = (button.cx - image.cx) / 2;
            if (inset > 0 && rect.Width() > 2 * inset) {
                rect.left += inset;
                rect.right -= inset;
            }
        }
    }
    // Calling the XP version directly skips the 2003 one and gives a single line in the separator
    // pen.
    CUIVisualManagerXP::PaintSeparator(dc, bar, rect, horizontal);
}

// ---- Docking captions ----

COLORREF CUIVisualManagerVS2005::PaintDockingPaneCaption(CDC* dc, CUIDockingControlBar* pane, BOOL active,
                                                         CRect caption, CRect buttons)
{
    // The return value is a text colour chosen to go with the background just painted, so each
    // branch returns its own.
    CGlobalUIData& d = GetGlobalData();
    if (d.bitsPerPixel <= 8)
        return CUIVisualManagerXP::PaintDockingPaneCaption(dc, pane, active, caption, buttons);
    CDrawHelper draw(dc);
    if (active) {
        draw.FillGradient(caption, d.colorActiveCaption, Scale(d.colorActiveCaption, 150), FALSE);
        return d.colorCaptionText;
    }
    CRect gradient = caption;
    // An inactive caption's gradient is laid out as far as the work area's right edge, so the
    // caption shows only its beginning. For a caption from 200 to 500 and an edge at 1920, 300 of
    // 1720 pixels are visible. The maximum keeps the gradient at least as wide as the caption.
    gradient.right = std::max((int)caption.right, WorkAreaRight(CPoint(caption.right, caption.top)));
    // The gradient can be wider than the caption, so the clip region is narrowed around the fill
    // and put back afterwards; without it the fill would run over whatever lies to the right.
    const int saved = ::SaveDC(dc->GetSafeHdc());
    ::IntersectClipRect(dc->GetSafeHdc(), caption.left, caption.top, caption.right, caption.bottom);
    draw.FillGradient(gradient, m_clrDockGradientDark, m_clrDockGradientLight, FALSE);
    ::RestoreDC(dc->GetSafeHdc(), saved);
    return d.colorBarText;
}

void CUIVisualManagerVS2005::PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active,
                                                int orientation, int state, BOOL disabled, int glyph)
{
    // The root look draws the button first so that the frame below lands on top of it.
    CUIVisualManager::PaintCaptionButton(dc, button, active, orientation, state, disabled, glyph);
    if (!button || disabled)
        return;
    // A hidden button measures 0 x 0 and gets no frame.
    const CRect rect = button->GetRect();
    if (rect.IsRectEmpty())
        return;
    CGlobalUIData& d = GetGlobalData();
    // The two frames use the same pair of colours in opposite order, which tells a held button
    // from a merely hot one. A button that is pressed while the mouse has moved off it, with no
    // menu open, gets the hot frame.
    const COLORREF window = d.GetColor(COLOR_WINDOW);
    const COLORREF text = d.colorWindowText;
    // pressed: the mouse button went down on it; pushed: its menu is open.
    if (button->pressed && (button->hot || button->pushed))
        Frame(dc, rect, text, window);
    else if (button->hot || button->pressed || button->pushed)
        Frame(dc, rect, window, text);
}

// ---- Status bar ----

void CUIVisualManagerVS2005::PaintStatusPaneBorder(CDC*, CUIStatusBar*, CRect, UINT, UINT) {}

// ---- Tabs ----

void CUIVisualManagerVS2005::PaintTabAreaBackground(CDC* dc, CRect rect, CUIBaseTabWnd* tabs)
{
    CGlobalUIData& d = GetGlobalData();
    // Without a tab window the area is painted flat in the bar face colour, unless the colour
    // depth is low.
    if ((tabs && tabs->Is3DStyle()) || d.bitsPerPixel <= 8) {
        CUIVisualManagerXP::PaintTabAreaBackground(dc, rect, tabs);
        return;
    }
    Fill(dc, rect, tabs && tabs->IsDialogTabs() ? d.brushButtonFace : d.brushBarFace);
}

void CUIVisualManagerVS2005::PaintTab(CDC* dc, CRect tab, int index, BOOL active, CUIBaseTabWnd* tabs)
{
    if (!tabs) {
        CUIVisualManager2003::PaintTab(dc, tab, index, active, tabs);
        return;
    }
    if (tabs->Is3DStyle() || tabs->IsFlatStyle4() || tabs->IsFlatStyle5()) {
        // The border pen is in the device context only for the duration of the base call, and the
        // former pen goes back straight after it.
        if (active && tabs->IsFlatStyle5() && m_penTabBorder.GetSafeHandle()) {
            HGDIOBJ old = ::SelectObject(dc->GetSafeHdc(), m_penTabBorder.GetSafeHandle());
            CUIVisualManager2003::PaintTab(dc, tab, index, active, tabs);
            ::SelectObject(dc->GetSafeHdc(), old);
        } else {
            CUIVisualManager2003::PaintTab(dc, tab, index, active, tabs);
        }
        return;
    }
    // A tab with a colour of its own keeps it, even when active.
    if (!active || tabs->GetTabBkColor(index) != kNone) {
        CUIVisualManager2003::PaintTab(dc, tab, index, active, tabs);
        return;
    }
    // The active tab takes the window's colour: the base look paints a
    // coloured tab that way, and drawing it as inactive keeps the base
    // look's joining stripe out of it.
    tabs->SetTabBkColor(index, GetGlobalData().GetColor(COLOR_WINDOW));
    // The root look is called directly, with active given as FALSE although this tab is the active
    // one.
    CUIVisualManager::PaintTab(dc, tab, index, FALSE, tabs);
    // No earlier value needs saving, because this point is reached only when the tab's colour was
    // kNone.
    tabs->SetTabBkColor(index, kNone);
}

void CUIVisualManagerVS2005::GetTabColors(CUIBaseTabWnd* tabs, COLORREF& dark, COLORREF& black,
                                          COLORREF& highlight, COLORREF& face, COLORREF& darkShadow,
                                          COLORREF& light, CBrush*& faceBrush, CBrush*& blackBrush)
{
    // The base call fills every output first, so the override below must follow it or be
    // overwritten.
    CUIVisualManager2003::GetTabColors(tabs, dark, black, highlight, face, darkShadow, light, faceBrush,
                                       blackBrush);
    if (tabs && tabs->IsFlatStyle5())
        highlight = m_clrTabBorder;
}

int CUIVisualManagerVS2005::GetMdiTabBorderSize() { return 1; }
int CUIVisualManagerVS2005::GetDockingTabBorderSize() { return 0; }

// ---- Auto-hide buttons ----

void CUIVisualManagerVS2005::PaintAutoHideButtonBackground(CDC* dc, CRect rect, CUIAutoHideButton* button)
{
    if (GetGlobalData().bitsPerPixel <= 8) {
        CUIVisualManager2003::PaintAutoHideButtonBackground(dc, rect, button);
        return;
    }
    // Leaves the outermost pixel on each side free for the outline that PaintAutoHideButtonBorder
    // draws there.
    rect.DeflateRect(1, 1);
    const BOOL horizontal = button ? button->IsOnHorizontalEdge() : TRUE;
    CDrawHelper(dc).FillGradient(rect, m_clrDockGradientDark, m_clrDockGradientLight, horizontal);
}

void CUIVisualManagerVS2005::PaintAutoHideButtonBorder(CDC* dc, int left, int top, int right, int bottom,
                                                       int borderLeft, int borderTop, int borderRight,
                                                       int borderBottom, CUIAutoHideButton* button)
{
    // A missing button and an unknown alignment both end up as an empty outline, which sends the
    // work to the 2003 border below.
    const std::vector<POINT> outline =
        button ? AutoHideOutline(CRect(left, top, right, bottom), button->GetAlignment()) : std::vector<POINT>();
    if (outline.empty()) {
        CUIVisualManager2003::PaintAutoHideButtonBorder(dc, left, top, right, bottom, borderLeft, borderTop,
                                                        borderRight, borderBottom, button);
        return;
    }
    CPen pen(PS_SOLID, 1, GetGlobalData().colorBarShadow);
    HDC hdc = dc->GetSafeHdc();
    // The old pen must be selected back before the local pen is destroyed, since a GDI object
    // should not be deleted while a device context still holds it.
    HGDIOBJ old = ::SelectObject(hdc, pen.GetSafeHandle());
    ::Polyline(hdc, outline.data(), (int)outline.size());
    ::SelectObject(hdc, old);
}

// ---- Buttons ----

void CUIVisualManagerVS2005::FillWithBrush(CDC* dc, CRect rect, CBrush* brush, CUIToolbarButton* button)
{
    // For an open bar menu button the caller's brush is ignored, so the button keeps its own fill
    // while its popup is showing.
    if (IsOpenBarMenuButton(button) && m_brOpenMenuButton.GetSafeHandle()) {
        Fill(dc, rect, m_brOpenMenuButton);
        return;
    }
    CUIVisualManager2003::FillWithBrush(dc, rect, brush, button);
}
