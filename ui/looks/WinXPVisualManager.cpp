// The Windows XP themed look: construction, colours, bars, buttons, menus,
// the status bar and the small controls. Tabs and the tasks pane are in
// WinXPVisualManagerPanes.cpp.
#include "ui/looks/WinXPVisualManager.h"

#include <vssym32.h>

#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/looks/ThemedParts.h"

using namespace lookdraw;

// Draws bars, buttons, menus and small controls with Windows visual style parts. A painter
// typically asks GetTheme whether its theme class is open, turns flags into a part and state
// number with the small rule functions, and calls DrawThemePart. Without the theme it falls back
// to CUIVisualManagerXP or directly to CUIVisualManager, and which of the two is chosen differs by
// element. RefreshColors opens the themes and copies their colours into the shared global UI data,
// so it has to run before the painters that read those colours.
IMPLEMENT_DYNCREATE(CUIWinXPVisualManager, CUIVisualManagerXP)

BOOL CUIWinXPVisualManager::m_themedTabs = FALSE;

namespace {

// Toolbar item style bits.
const UINT kStyleChecked = 0x10000;
const UINT kStylePressed = 0x20000;
const UINT kStyleDisabled = 0x40000;
// Status pane without a border.
const UINT kPaneNoBorders = 0x100;

// The constructor copies this table into m_tasksPaneMetrics with a loop that also counts to 9, so
// the two sizes must change together.
const int kBaseTasksPaneMetrics[9] = {12, 12, 15, 25, 13, 7, 12, 5, 4};

BOOL IsMenuItemInPopup(CUIToolbarButton* button)
{
    // The class test has to come before the cast. A null button counts as not being in a popup.
    if (!button || !button->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)))
        return FALSE;
    return static_cast<CUIToolbarMenuButton*>(button)->IsMenuMode();
}

// The caption's own text, one blank before and after, as the docking pane
// gripper shows it.
CString GripperText(CUIBaseControlBar* bar)
{
    CString text;
    if (bar && ::IsWindow(bar->GetSafeHwnd())) {
        // A caption longer than 255 characters is cut, since the last byte holds the terminator.
        char buffer[256];
        ::GetWindowTextA(bar->GetSafeHwnd(), buffer, sizeof(buffer));
        text = buffer;
    }
    // An empty caption stays empty and gets no blanks, so PaintBarGripper can test for it and draw
    // no text.
    return text.IsEmpty() ? text : CString(" ") + text + " ";
}

} // namespace

// ---- Rules ----

int WinXPToolbarButtonState(UINT style, BOOL highlighted)
{
    // The order sets the priority: disabled, then pressed while highlighted, then checked, then
    // hot. A button that is pressed and checked but not highlighted comes out as TS_CHECKED.
    if (style & kStyleDisabled)
        return TS_DISABLED;
    if ((style & kStylePressed) && highlighted)
        return TS_PRESSED;
    if (style & kStyleChecked)
        return highlighted ? TS_HOTCHECKED : TS_CHECKED;
    return highlighted ? TS_HOT : TS_NORMAL;
}

int WinXPCaptionButtonState(BOOL disabled, BOOL pushed, BOOL hotOrFocused)
{
    if (disabled)
        return TS_DISABLED;
    // A pushed button that is neither hot nor focused is drawn as normal, not as hot or pressed.
    if (pushed)
        return hotOrFocused ? TS_PRESSED : TS_NORMAL;
    return hotOrFocused ? TS_HOT : TS_NORMAL;
}

int WinXPMdiButtonPart(UINT sysCommand)
{
    switch (sysCommand) {
    case SC_MINIMIZE: return WP_MDIMINBUTTON;
    case SC_CLOSE: return WP_MDICLOSEBUTTON;
    case SC_RESTORE: return WP_MDIRESTOREBUTTON;
    // Zero is no valid part number and tells PaintMdiChildButton to draw nothing.
    default: return 0;
    }
}

int WinXPMdiButtonState(UINT buttonStyle, BOOL highlighted)
{
    // The state numbers of the minimize button serve the close and restore parts too, because the
    // theme header numbers normal, hot, pushed and disabled the same for these buttons.
    if (buttonStyle & kStyleDisabled)
        return MINBS_DISABLED;
    if ((buttonStyle & kStylePressed) && highlighted)
        return MINBS_PUSHED;
    return highlighted ? MINBS_HOT : MINBS_NORMAL;
}

CRect WinXPBarBackgroundRect(CRect rect, CRect workArea)
{
    // The left and top stay and the other two edges move out: a bar at (100, 50, 300, 80) with a
    // work area ending at (1920, 1040) gives (100, 50, 1920, 1040).
    rect.right = workArea.right;
    rect.bottom = workArea.bottom;
    return rect;
}

int WinXPCheckBoxState(BOOL enabled, BOOL checked, BOOL hot)
{
    // A disabled box ignores hot, as the theme has no state for both.
    if (!enabled)
        return checked ? CBS_CHECKEDDISABLED : CBS_UNCHECKEDDISABLED;
    if (checked)
        return hot ? CBS_CHECKEDHOT : CBS_CHECKEDNORMAL;
    return hot ? CBS_UNCHECKEDHOT : CBS_UNCHECKEDNORMAL;
}

int WinXPSpinPart(BOOL upper, BOOL horizontal)
{
    // For a horizontal spinner, upper means the half that counts up.
    if (horizontal)
        return upper ? SPNP_UPHORZ : SPNP_DOWNHORZ;
    return upper ? SPNP_UP : SPNP_DOWN;
}

int WinXPSpinState(UINT stateBits, BOOL upper)
{
    // Bits 1 and 4 are pressed and hot for the upper half, 2 and 8 for the lower, and 0x10
    // disables both. With stateBits = 5 the upper half is pressed, because pressed is tested
    // before hot, and the lower one is normal. The UPS_ numbers fit the down and horizontal parts
    // as well.
    if (stateBits & 0x10)
        return UPS_DISABLED;
    if (stateBits & (upper ? 1u : 2u))
        return UPS_PRESSED;
    if (stateBits & (upper ? 4u : 8u))
        return UPS_HOT;
    return UPS_NORMAL;
}

// ---- Construction and colours ----

CUIWinXPVisualManager::CUIWinXPVisualManager(BOOL temporary) : CUIVisualManagerXP(temporary), m_menuStyle(FALSE)
{
    m_tasksPaneAfterMetrics = TRUE;
    m_raisedHotImages = FALSE;
    for (int i = 0; i < 9; i++)
        m_tasksPaneMetrics[i] = kBaseTasksPaneMetrics[i];
    // The system colours are loaded first. RefreshColors then writes the theme's colours over
    // them, so a colour the theme lacks keeps the system value.
    GetGlobalData().RefreshSystemColors();
    RefreshColors();
}

CUIWinXPVisualManager::~CUIWinXPVisualManager() = default;

BOOL CUIWinXPVisualManager::UsesWinXPTheme()
{
    // An open window theme class is what counts as the theme being in use; many painters below
    // make the same test.
    return GetTheme(ThemeWindow) != nullptr;
}

void CUIWinXPVisualManager::RefreshColors()
{
    // The XP colours are worked out before the theme's colours replace the global ones.
    CUIVisualManagerXP::RefreshColors();

    // Assumes no theme, then takes it back once OpenThemes has run and a window theme is found.
    // GetTheme must not be asked before OpenThemes, or it would report the earlier state.
    m_raisedHotImages = TRUE;
    OpenThemes();
    if (GetTheme(ThemeWindow))
        m_raisedHotImages = FALSE;

    // The theme's toolbar and button colours become the global ones for
    // every other control; a colour the theme does not have keeps its value.
    CGlobalUIData& d = GetGlobalData();
    // Each row ties one theme property to two globals: the toolbar button part supplies the bar
    // colour and the push button part supplies the button colour.
    struct Target
    {
        int property;
        COLORREF* bar;
        COLORREF* button;
    } targets[] = {
        {TMT_TEXTCOLOR, &d.colorBarText, &d.colorButtonText},
        {TMT_FILLCOLOR, &d.colorBarFace, &d.colorButtonFace},
        {TMT_EDGELIGHTCOLOR, &d.colorBarLight, &d.colorButtonLight},
        {TMT_EDGEHIGHLIGHTCOLOR, &d.colorBarHighlight, &d.colorButtonHighlight},
        {TMT_EDGESHADOWCOLOR, &d.colorBarShadow, &d.colorButtonShadow},
        {TMT_EDGEDKSHADOWCOLOR, &d.colorBarDarkShadow, &d.colorButtonDarkShadow},
    };
    for (const Target& t : targets) {
        // The two classes are read separately, so a theme may supply the bar colour and leave the
        // button colour alone.
        ReadThemeColor(ThemeToolBar, TP_BUTTON, 0, t.property, t.bar);
        ReadThemeColor(ThemeButton, BP_PUSHBUTTON, 0, t.property, t.button);
    }
}

BOOL CUIWinXPVisualManager::OverlapsSubMenus()
{
    return m_menuStyle;
}

CSize CUIWinXPVisualManager::GetButtonExtraSize()
{
    // A themed button is 2 pixels wider and higher than an unthemed one.
    return GetTheme(ThemeWindow) ? CSize(2, 2) : CSize(0, 0);
}

CSize CUIWinXPVisualManager::GetCaptionButtonExtraSize()
{
    // PaintCaptionButton adds this to the glyph and its margins, so a change here also changes the
    // size of the button it draws.
    return GetTheme(ThemeWindow) ? CSize(2, 2) : CSize(0, 0);
}

// ---- Bars ----

void CUIWinXPVisualManager::PaintBarBackground(CDC* dc, CUIBaseControlBar* bar, CRect client, CRect clip,
                                               BOOL nonClient)
{
    const BOOL status = IsKindOfName(bar, "CUIStatusBar");
    const ThemeClass which = status ? ThemeStatus : ThemeRebar;
    const BOOL dialog = bar && bar->IsInDialog();
    // Bars in dialogs and caption bars keep the XP background even when the theme is open.
    if (!GetTheme(which) || dialog || IsKindOfName(bar, "CUICaptionBar")) {
        CUIVisualManagerXP::PaintBarBackground(dc, bar, client, clip, nonClient);
        return;
    }
    // An empty clip stands for the whole client area, not for nothing to draw.
    const CRect area = clip.IsRectEmpty() ? client : clip;
    // Popup menus use the plain menu colour of the system and not the rebar part.
    if (IsKindOfName(bar, "CUIPopupMenuBar")) {
        ::FillRect(dc->GetSafeHdc(), &area, ::GetSysColorBrush(COLOR_MENU));
        return;
    }
    // Adjacent bars share one background: every bar is drawn as a piece of
    // a background reaching the work area's right and bottom edges. The
    // rectangle is taken as screen coordinates for finding the monitor.
    const CRect work = lookdraw::WorkAreaNear(CPoint(client.right, client.top));
    const CRect drawn = WinXPBarBackgroundRect(client, work);
    // The part is laid out over the enlarged rectangle but clipped to area. Neighbouring bars thus
    // show matching pieces of one gradient, and nothing outside area is painted.
    DrawThemePart(which, dc->GetSafeHdc(), 0, 0, &drawn, &area);
}

void CUIWinXPVisualManager::PaintPopupMenuBorder(CDC* dc, CUIPopupMenu* menu, CRect rect)
{
    // With a theme the base border is used and the XP one is skipped.
    if (GetTheme(ThemeWindow)) {
        CUIVisualManager::PaintPopupMenuBorder(dc, menu, rect);
        return;
    }
    // The XP painter reads this member, so it is switched on for one call and then put back for
    // the other users of the flag.
    const BOOL join = m_joinMenuToButton;
    m_joinMenuToButton = TRUE;
    CUIVisualManagerXP::PaintPopupMenuBorder(dc, menu, rect);
    m_joinMenuToButton = join;
}

void CUIWinXPVisualManager::PaintBarGripper(CDC* dc, CRect rect, BOOL horizontal, CUIBaseControlBar* bar)
{
    if (!GetTheme(ThemeRebar)) {
        CUIVisualManagerXP::PaintBarGripper(dc, rect, horizontal, bar);
        return;
    }
    // For a docking pane the flag is turned round before the part is chosen: a horizontal pane
    // gripper uses RP_GRIPPERVERT and a vertical one RP_GRIPPER. The text below still follows the
    // flag as it was passed.
    const BOOL pane = IsKindOfName(bar, "CUIDockingControlBar");
    const BOOL asHorizontal = pane ? !horizontal : horizontal;
    DrawThemePart(ThemeRebar, dc->GetSafeHdc(), asHorizontal ? RP_GRIPPER : RP_GRIPPERVERT, 0, &rect);
    // Other bars show the gripper part alone; only docking panes carry their caption on it.
    if (!pane)
        return;
    const CString text = GripperText(bar);
    if (text.IsEmpty())
        return;
    CGlobalUIData& d = GetGlobalData();
    HDC hdc = dc->GetSafeHdc();
    // The text is opaque, so the button face colour covers the gripper pattern behind it and keeps
    // it readable. RestoreDC takes back these settings and the font in one step.
    const int saved = ::SaveDC(hdc);
    ::SetBkMode(hdc, OPAQUE);
    ::SetBkColor(hdc, d.colorButtonFace);
    ::SetTextColor(hdc, d.colorButtonText);
    if (horizontal) {
        ::SelectObject(hdc, d.fontRegular.GetSafeHandle());
        CRect textRect = rect;
        // DT_NOPREFIX shows an ampersand in the caption as it is and does not turn it into an
        // underline.
        AfxDrawText(hdc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else {
        // The vertical font runs downwards from its origin, so the origin is
        // the right edge of the line of text.
        ::SelectObject(hdc, d.fontVertical.GetSafeHandle());
        SIZE extent = {0, 0};
        AfxGetTextExtentPoint(hdc, text, text.GetLength(), &extent);
        // extent.cy is the height of the line, which lies across the strip for this font. With
        // rect.left = 0, a width of 20 and a height of 14, x is 17 and the text covers columns 3
        // to 17, which centres it.
        const int x = rect.left + (rect.Width() + extent.cy) / 2;
        // ETO_OPAQUE fills the whole rectangle with the background colour, and ETO_CLIPPED cuts
        // off text that is longer than the strip.
        AfxExtTextOut(hdc, x, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, text, text.GetLength(), nullptr);
    }
    ::RestoreDC(hdc, saved);
}

void CUIWinXPVisualManager::PaintSeparator(CDC* dc, CUIBaseControlBar* bar, CRect rect, BOOL horizontal)
{
    // Separators in dialogs stay unthemed, matching the background chosen in PaintBarBackground.
    if (!GetTheme(ThemeToolBar) || (bar && bar->IsInDialog())) {
        CUIVisualManagerXP::PaintSeparator(dc, bar, rect, horizontal);
        return;
    }
    DrawThemePart(ThemeToolBar, dc->GetSafeHdc(), horizontal ? TP_SEPARATOR : TP_SEPARATORVERT, 0, &rect);
}

void CUIWinXPVisualManager::PaintCaptionButton(CDC* dc, CUIPaneCaptionButton* button, BOOL active,
                                               int orientation, int state, BOOL disabled, int glyph)
{
    // A null button goes to the XP version, which returns without drawing, so the code below can
    // use the pointer freely.
    if (!GetTheme(ThemeToolBar) || !button) {
        CUIVisualManagerXP::PaintCaptionButton(dc, button, active, orientation, state, disabled, glyph);
        return;
    }
    // Pushed counts as hot here, while pressed alone selects the pressed column. A button that is
    // pressed but neither hot nor pushed is drawn as normal.
    const int themeState = WinXPCaptionButtonState(disabled, button->pressed, button->hot || button->pushed);
    CSize size(0, 0);
    if (!button->hidden) {
        const CSize g = CMenuGlyphs::GetSize();
        const CSize extra = GetCaptionButtonExtraSize();
        // The size is worked out afresh from the glyph, a margin on both sides and the theme's
        // extra. A glyph 9 wide with a margin of 2 would give 9 + 4 + 2 = 15. A hidden button
        // keeps the size 0 by 0.
        size = CSize(g.cx + 2 * CUIPaneCaptionButton::s_buttonMargin + extra.cx,
                     g.cy + 2 * CUIPaneCaptionButton::s_buttonMargin + extra.cy);
    }
    CRect rect(button->position, size);
    HDC hdc = dc->GetSafeHdc();
    const BOOL close = button->hitCode == UIHT_CLOSE || button->hitCode == UIHT_CLOSE_FRAME;
    // The theme has its own small close button with the cross included, so no glyph is added. A
    // caller that passes a specific glyph gets the ordinary toolbar button with that glyph on it.
    if (close && glyph == -1 && GetTheme(ThemeWindow)) {
        CRect inner = rect;
        inner.DeflateRect(1, 1);
        DrawThemePart(ThemeWindow, hdc, WP_SMALLCLOSEBUTTON, themeState, &inner);
        return;
    }
    DrawThemePart(ThemeToolBar, hdc, TP_BUTTON, themeState, &rect);
    if (glyph == -1)
        glyph = button->GetGlyphIndex(orientation, state);
    // If the button names no glyph either, the index is negative and just the button face is
    // drawn.
    if (glyph >= 0)
        PaintContrastGlyph(dc, button, glyph, active, disabled, CenteredGlyph(rect));
}

void CUIWinXPVisualManager::PaintContrastGlyph(CDC* dc, CUIPaneCaptionButton* button, int glyph, BOOL white,
                                               BOOL disabled, CPoint point)
{
    // On a hot themed button the glyph is black whatever the white argument says. Disabled buttons
    // and those that are not hot leave the choice to the XP look.
    if (GetTheme(ThemeButton) && button && button->hot && !disabled) {
        CMenuGlyphs::Draw(dc, glyph, point, CMenuGlyphs::Black);
        return;
    }
    CUIVisualManagerXP::PaintContrastGlyph(dc, button, glyph, white, disabled, point);
}

void CUIWinXPVisualManager::PaintMdiChildButton(CDC* dc, CRect rect, UINT sysCommand, UINT buttonStyle,
                                                BOOL highlighted)
{
    if (!GetTheme(ThemeWindow)) {
        CUIVisualManagerXP::PaintMdiChildButton(dc, rect, sysCommand, buttonStyle, highlighted);
        return;
    }
    const int part = WinXPMdiButtonPart(sysCommand);
    // Commands without a part draw nothing, just as in the XP version.
    if (part == 0)
        return;
    DrawThemePart(ThemeWindow, dc->GetSafeHdc(), part, WinXPMdiButtonState(buttonStyle, highlighted), &rect);
}

// ---- Status bar ----

void CUIWinXPVisualManager::PaintStatusPaneBorder(CDC* dc, CUIStatusBar* bar, CRect pane, UINT paneId,
                                                  UINT paneStyle)
{
    if (!GetTheme(ThemeStatus)) {
        CUIVisualManagerXP::PaintStatusPaneBorder(dc, bar, pane, paneId, paneStyle);
        return;
    }
    // The themed pane has one kind of border; the pop-out style has an effect only in the XP
    // fallback.
    if (!(paneStyle & kPaneNoBorders))
        DrawThemePart(ThemeStatus, dc->GetSafeHdc(), SP_PANE, 0, &pane);
}

void CUIWinXPVisualManager::PaintStatusBarProgress(CDC* dc, CUIStatusBar* bar, CRect rect, long total,
                                                   long current, COLORREF barColor, COLORREF gradientEnd,
                                                   COLORREF textColor, BOOL showPercent)
{
    // PaintProgress reports whether it drew the bar. If not, the base version draws it with the
    // same arguments.
    if (PaintProgress(dc, bar, rect, total, current, barColor, gradientEnd, textColor, showPercent))
        return;
    CUIVisualManager::PaintStatusBarProgress(dc, bar, rect, total, current, barColor, gradientEnd, textColor,
                                             showPercent);
}

void CUIWinXPVisualManager::PaintStatusBarSizeGrip(CDC* dc, CUIStatusBar* bar, CRect grip)
{
    // The helper returns FALSE when it could not draw, and the base grip then takes over.
    if (!themedparts::PaintSizeGrip(*this, dc, grip))
        CUIVisualManager::PaintStatusBarSizeGrip(dc, bar, grip);
}

// ---- Combo and edit items ----

void CUIWinXPVisualManager::PaintComboDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL dropped,
                                                 BOOL highlighted, CUIToolbarComboBoxButton* combo)
{
    // The qualified name selects the theme helper and not this method; without the qualifier and
    // with five arguments the intent would be hard to see. It returns FALSE when nothing was
    // drawn, and PaintThemedDropButton uses the same helper.
    if (!CThemeApiWrapper::PaintComboDropButton(dc, rect, disabled, dropped, highlighted))
        CUIVisualManagerXP::PaintComboDropButton(dc, rect, disabled, dropped, highlighted, combo);
}

void CUIWinXPVisualManager::PaintComboBorder(CDC* dc, CRect rect, BOOL disabled, BOOL dropped, BOOL highlighted,
                                             CUIToolbarComboBoxButton* combo)
{
    if (!CThemeApiWrapper::PaintComboBorder(dc, rect, disabled, dropped, highlighted))
        CUIVisualManagerXP::PaintComboBorder(dc, rect, disabled, dropped, highlighted, combo);
}

void CUIWinXPVisualManager::PaintEditBorder(CDC* dc, CRect rect, BOOL disabled, BOOL highlighted,
                                            CUIToolbarEditBoxButton* edit)
{
    // Only a highlighted edit gets the plain frame in the theme's highlight colour; an idle one
    // still goes through the XP look to the base.
    if (GetTheme(ThemeWindow) && highlighted) {
        const COLORREF c = GetGlobalData().colorButtonHighlight;
        Frame(dc, rect, c, c);
        return;
    }
    CUIVisualManagerXP::PaintEditBorder(dc, rect, disabled, highlighted, edit);
}

// ---- Buttons and menus ----

void CUIWinXPVisualManager::PaintButtonInterior(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    if (!GetTheme(ThemeToolBar) || !button) {
        CUIVisualManagerXP::PaintButtonInterior(dc, button, rect, state);
        return;
    }
    // An idle item in a popup has no face of its own, so the menu background shows through.
    if (IsMenuItemInPopup(button) && state != ButtonStatePressed && state != ButtonStateHighlighted)
        return;
    // The theme state is built from the button's style bits; the state argument adds only whether
    // the button is highlighted.
    const int themeState = WinXPToolbarButtonState(button->m_nStyle, state == ButtonStateHighlighted);
    DrawThemePart(ThemeToolBar, dc->GetSafeHdc(), TP_BUTTON, themeState, &rect);
}

void CUIWinXPVisualManager::PaintToolbarButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state)
{
    // The themed button interior already has its border.
    if (!GetTheme(ThemeToolBar))
        CUIVisualManagerXP::PaintToolbarButtonBorder(dc, button, rect, state);
}

void CUIWinXPVisualManager::PaintMenuButtonBorder(CDC* dc, CUIToolbarButton* button, CRect rect, int state,
                                                  BOOL unused)
{
    if (!GetTheme(ThemeToolBar)) {
        CUIVisualManager::PaintMenuButtonBorder(dc, button, rect, state, unused);
        return;
    }
    // Stays TRUE when the button is not a menu button or its parent is not a control bar.
    BOOL horizontal = TRUE;
    if (button && button->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton))) {
        CWnd* parent = static_cast<CUIToolbarMenuButton*>(button)->GetParentBar();
        if (parent && parent->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
            horizontal = static_cast<CUIBaseControlBar*>(parent)->IsHorizontal();
    }
    rect.InflateRect(2, 2);
    // horizontal describes the bar and not the line: TP_SEPARATOR is the upright divider of a
    // horizontal toolbar, and TP_SEPARATORVERT lies across a vertical one.
    DrawThemePart(ThemeToolBar, dc->GetSafeHdc(), horizontal ? TP_SEPARATOR : TP_SEPARATORVERT, 0, &rect);
}

void CUIWinXPVisualManager::PaintHighlightedMenuItem(CDC* dc, CUIToolbarButton* item, CRect rect,
                                                     COLORREF& textColor)
{
    // With a theme this goes past the XP look to the base, so changes to the XP menu highlight do
    // not show here.
    if (GetTheme(ThemeWindow))
        CUIVisualManager::PaintHighlightedMenuItem(dc, item, rect, textColor);
    else
        CUIVisualManagerXP::PaintHighlightedMenuItem(dc, item, rect, textColor);
}

void CUIWinXPVisualManager::PaintRarelyUsedItemsBackground(CDC* dc, CRect rect)
{
    if (!GetTheme(ThemeWindow)) {
        CUIVisualManagerXP::PaintRarelyUsedItemsBackground(dc, rect);
        return;
    }
    // The strip covers the image column, one pixel wider on both sides. With images 16 wide and a
    // margin of 3 the gutter is 22, and the part runs from left - 1 to left + 23, which is 24
    // pixels.
    const int gutter = CUIToolBar::GetMenuImageSize().cx + 2 * GetMenuImageMargin();
    CRect part(rect.left - 1, rect.top, rect.left + gutter + 1, rect.bottom);
    CDrawHelper(dc).HighlightRect(part, 94);
}

COLORREF CUIWinXPVisualManager::GetToolbarButtonTextColor(CUIToolbarButton* button, int state)
{
    // Outlook buttons are left out and keep the XP text colour even with a theme open.
    if (GetTheme(ThemeToolBar) && !IsKindOfName(button, "CUIOutlookButton"))
        return CUIVisualManager::GetToolbarButtonTextColor(button, state);
    return CUIVisualManagerXP::GetToolbarButtonTextColor(button, state);
}

void CUIWinXPVisualManager::PaintOutlookButtonFace(CDC* dc, CRect rect, BOOL highlighted, BOOL pressed,
                                                   COLORREF& textColor)
{
    if (!GetTheme(ThemeButton)) {
        CUIVisualManagerXP::PaintOutlookButtonFace(dc, rect, highlighted, pressed, textColor);
        return;
    }
    // The themed button covers one pixel more than the rectangle on every side. It brings its own
    // border, which is why PaintOutlookButtonBorder draws nothing when the theme is open.
    rect.InflateRect(1, 1);
    // Pressed wins when both flags are set.
    const int state = pressed ? PBS_PRESSED : highlighted ? PBS_HOT : PBS_NORMAL;
    DrawThemePart(ThemeButton, dc->GetSafeHdc(), BP_PUSHBUTTON, state, &rect);
    textColor = GetGlobalData().colorBarText;
}

void CUIWinXPVisualManager::PaintOutlookButtonBorder(CDC* dc, CRect& rect, BOOL highlighted, BOOL pressed)
{
    if (!GetTheme(ThemeButton))
        CUIVisualManagerXP::PaintOutlookButtonBorder(dc, rect, highlighted, pressed);
}

COLORREF CUIWinXPVisualManager::PaintCommandListItem(CDC* dc, CRect rect, BOOL selected)
{
    if (!GetTheme(ThemeWindow))
        return CUIVisualManagerXP::PaintCommandListItem(dc, rect, selected);
    ::FillRect(dc->GetSafeHdc(), &rect, ::GetSysColorBrush(COLOR_MENU));
    const COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    // Selection is shown by a frame in the text colour and not by a fill, so the same text colour
    // suits both cases.
    if (selected)
        Frame(dc, rect, text, text);
    return text;
}

// ---- Mini frames ----

COLORREF CUIWinXPVisualManager::PaintMiniFrameCaption(CDC* dc, CRect rect, CUIMiniFrameWnd* frame, BOOL active)
{
    // The XP captions for toolbars and tasks panes apply only without a theme; with one, the base
    // paints the caption for whatever bar the frame holds.
    if (GetTheme(ThemeWindow))
        return CUIVisualManager::PaintMiniFrameCaption(dc, rect, frame, active);
    return CUIVisualManagerXP::PaintMiniFrameCaption(dc, rect, frame, active);
}

void CUIWinXPVisualManager::PaintMiniFrameBorder(CDC* dc, CUIMiniFrameWnd* frame, CRect border, CRect sizes)
{
    if (GetTheme(ThemeWindow))
        CUIVisualManager::PaintMiniFrameBorder(dc, frame, border, sizes);
    else
        CUIVisualManagerXP::PaintMiniFrameBorder(dc, frame, border, sizes);
}

// ---- Header, expand box, check box, calendar ----

void CUIWinXPVisualManager::PaintHeaderItemBorder(CUIHeaderCtrl* header, CDC* dc, CRect& rect, BOOL pressed,
                                                  BOOL highlighted)
{
    // The fallback is the base class, since the XP look is not involved in header painting here.
    if (!themedparts::PaintHeaderItemBorder(*this, dc, rect, pressed, highlighted))
        CUIVisualManager::PaintHeaderItemBorder(header, dc, rect, pressed, highlighted);
}

void CUIWinXPVisualManager::PaintHeaderSortArrow(CUIHeaderCtrl* header, CDC* dc, CRect arrow, BOOL up)
{
    if (!GetTheme(ThemeHeader)) {
        CUIVisualManager::PaintHeaderSortArrow(header, dc, arrow, up);
        return;
    }
    // The tip sits in the middle column, at the top for up and at the bottom for down. With left =
    // 10 and right = 18 it lies at x = 14.
    const int middle = (arrow.left + arrow.right) / 2;
    POINT points[3];
    if (up) {
        points[0] = {arrow.left, arrow.bottom};
        points[1] = {arrow.right, arrow.bottom};
        points[2] = {middle, arrow.top};
    } else {
        points[0] = {arrow.left, arrow.top};
        points[1] = {arrow.right, arrow.top};
        points[2] = {middle, arrow.bottom};
    }
    HDC hdc = dc->GetSafeHdc();
    // The null pen leaves the triangle without an outline, so the fill alone gives its shape. The
    // system brush and the stock pen are shared and must not be deleted; RestoreDC just takes them
    // out of the DC.
    const int saved = ::SaveDC(hdc);
    ::SelectObject(hdc, ::GetSysColorBrush(COLOR_BTNSHADOW));
    ::SelectObject(hdc, ::GetStockObject(NULL_PEN));
    ::Polygon(hdc, points, 3);
    ::RestoreDC(hdc, saved);
}

void CUIWinXPVisualManager::PaintExpandBox(CDC* dc, CRect rect, BOOL open, COLORREF color)
{
    // The colour argument reaches only the fallback; the themed box brings its own colours.
    if (!themedparts::PaintExpandBox(*this, dc, rect, open))
        CUIVisualManager::PaintExpandBox(dc, rect, open, color);
}

COLORREF CUIWinXPVisualManager::PaintCalendarTitle(CDC* dc, CRect rect)
{
    if (!GetTheme(ThemeHeader))
        return CUIVisualManagerXP::PaintCalendarTitle(dc, rect);
    DrawThemePart(ThemeHeader, dc->GetSafeHdc(), HP_HEADERITEM, HIS_NORMAL, &rect);
    // The text goes with the themed header item, so it takes the button colour and not the bar
    // colour returned by the XP version.
    return GetGlobalData().colorButtonText;
}

void CUIWinXPVisualManager::PaintCheckBox(CDC* dc, CRect rect, BOOL focused, BOOL checked, BOOL highlighted)
{
    // The focused flag is used only by the base version.
    if (!GetTheme(ThemeButton)) {
        CUIVisualManager::PaintCheckBox(dc, rect, focused, checked, highlighted);
        return;
    }
    // The slot has no disabled flag: the boxes it paints are enabled.
    DrawThemePart(ThemeButton, dc->GetSafeHdc(), BP_CHECKBOX, WinXPCheckBoxState(TRUE, checked, highlighted),
                  &rect);
}

void CUIWinXPVisualManager::PaintControlBorder(CWnd* wnd)
{
    COLORREF border = 0;
    // The null test comes first, so no theme is read without a window. A theme without this border
    // colour leads to the same fallback as no theme at all.
    if (!wnd || !ReadThemeColor(ThemeComboBox, CP_BORDER, 0, TMT_BORDERCOLOR, &border)) {
        CUIVisualManagerXP::PaintControlBorder(wnd);
        return;
    }
    HWND hwnd = wnd->GetSafeHwnd();
    // The window DC covers the non-client area too, which is where a control's border lies. It
    // must be given back with ReleaseDC for the same window.
    HDC hdc = ::GetWindowDC(hwnd);
    if (!hdc)
        return;
    CRect rect;
    ::GetWindowRect(hwnd, &rect);
    // The window DC has its origin at the window's own top left corner, so the screen rectangle is
    // moved there: (300, 200, 500, 260) becomes (0, 0, 200, 60).
    rect.OffsetRect(-rect.left, -rect.top);
    HBRUSH brush = ::CreateSolidBrush(border);
    ::FrameRect(hdc, &rect, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(hwnd, hdc);
}

// ---- Small controls ----

BOOL CUIWinXPVisualManager::PaintCalculatorButton(CDC* dc, CRect rect, CUICalculator* calculator, int state,
                                                  BOOL unused1, BOOL unused2)
{
    if (!GetTheme(ThemeButton))
        return CUIVisualManagerXP::PaintCalculatorButton(dc, rect, calculator, state, unused1, unused2);
    // State 1 is pressed and 2 is hot; other values are drawn as normal. The XP fallback compares
    // the same argument with the ButtonState constants, so the two numberings have to agree.
    const int themeState = state == 1 ? PBS_PRESSED : state == 2 ? PBS_HOT : PBS_NORMAL;
    DrawThemePart(ThemeButton, dc->GetSafeHdc(), BP_PUSHBUTTON, themeState, &rect);
    return TRUE;
}

BOOL CUIWinXPVisualManager::PaintEditBrowseButton(CDC* dc, CRect rect, CUIBrowseButtonEdit* edit, int state,
                                                  BOOL unused)
{
    if (!GetTheme(ThemeButton))
        return CUIVisualManagerXP::PaintEditBrowseButton(dc, rect, edit, state, unused);
    ::FillRect(dc->GetSafeHdc(), &rect, ::GetSysColorBrush(COLOR_WINDOW));
    const int themeState = state == 1 ? PBS_PRESSED : state == 2 ? PBS_HOT : PBS_NORMAL;
    DrawThemePart(ThemeButton, dc->GetSafeHdc(), BP_PUSHBUTTON, themeState, &rect);
    return TRUE;
}

void CUIWinXPVisualManager::PaintSpinButtons(CDC* dc, CRect rect, UINT stateBits, BOOL horizontal, CWnd* unused)
{
    if (!GetTheme(ThemeSpin)) {
        CUIVisualManagerXP::PaintSpinButtons(dc, rect, stateBits, horizontal, unused);
        return;
    }
    const int middle = (rect.top + rect.bottom) / 2;
    // The upper half stops one pixel short of the middle. For a rectangle from 0 to 20 the middle
    // is 10, so the halves cover rows 0 to 8 and 10 to 19, with row 9 left as a gap.
    const CRect upper(rect.left, rect.top, rect.right, middle - 1);
    const CRect lower(rect.left, middle, rect.right, rect.bottom);
    HDC hdc = dc->GetSafeHdc();
    // One set of bits serves both calls; the second argument of WinXPSpinState decides which of
    // them are looked at.
    DrawThemePart(ThemeSpin, hdc, WinXPSpinPart(TRUE, horizontal), WinXPSpinState(stateBits, TRUE), &upper);
    DrawThemePart(ThemeSpin, hdc, WinXPSpinPart(FALSE, horizontal), WinXPSpinState(stateBits, FALSE), &lower);
}

BOOL CUIWinXPVisualManager::PaintThemedPushButton(CDC* dc, CRect rect, CUIButton* button, UINT, BOOL, BOOL, BOOL)
{
    // Returns the helper's result, so the caller can tell whether a button was drawn. Of the
    // arguments, only the rectangle and the button are passed on.
    return themedparts::PaintPushButton(*this, dc, rect, button);
}

BOOL CUIWinXPVisualManager::PaintThemedDropButton(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL,
                                                  BOOL, CWnd*)
{
    // Goes through the same helper as PaintComboDropButton, with pressed in the place of dropped,
    // but without a fallback: on FALSE nothing else is drawn here.
    return CThemeApiWrapper::PaintComboDropButton(dc, rect, disabled, pressed, hot);
}

BOOL CUIWinXPVisualManager::PaintThemedDropBorder(CDC* dc, CRect rect, BOOL disabled, BOOL pressed, BOOL hot, BOOL,
                                                  BOOL, CWnd*)
{
    // The counterpart for the border, again returning the helper's result without turning to the
    // XP look.
    return CThemeApiWrapper::PaintComboBorder(dc, rect, disabled, pressed, hot);
}
