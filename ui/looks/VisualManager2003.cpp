// The Office 2003 look's class and colour model: which scheme the theme
// gives, the global bar colours it rewrites and the palette of gradients,
// corners and tasks-pane colours derived from them.
#include "ui/looks/VisualManager2003.h"

#include <vssym32.h>

#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"

// Turns the open visual theme, the display depth and the shared bar colours into the colours, pens
// and brushes that a gradient look paints with. The Compute functions take all their input as
// arguments; the look object gathers it and stores what they return. RefreshColors drives the
// work: it opens the themes, settles the scheme, has UpdateSchemeColors rewrite the shared bar
// colours, lets the base look refresh on them, then computes the palette and copies it out. The
// order matters, because each stage reads what the one before left in the members or the global
// data.
IMPLEMENT_DYNCREATE(CUIVisualManager2003, CUIVisualManagerXP)

BOOL CUIVisualManager2003::m_allowSchemeColors = TRUE;

namespace {

COLORREF Scale(COLORREF c, int percent) { return CDrawHelper::ScaleColorByPercent(c, percent); }

COLORREF Blend(COLORREF a, COLORREF b, double factor, int wa, int wb)
{
    return CDrawHelper::BlendColors(a, b, factor, wa, wb);
}

// Schemes 1 to 3 have colours of their own; 0 and -1 both count as no scheme in the computations
// below.
BOOL HasScheme(int scheme) { return scheme >= 1 && scheme <= 3; }

// A solid brush or pen made again: the old object goes first, or every
// refresh would leave one behind.
void Remake(CBrush& brush, COLORREF color)
{
    // The wrapper object stays but its handle changes, so a raw handle taken before a refresh must
    // not be used after it.
    brush.DeleteObject();
    brush.CreateSolidBrush(color);
}

void Remake(CPen& pen, COLORREF color)
{
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, color);
}

} // namespace

// ---- The colour model ----

int EffectiveScheme2003(int themeScheme, BOOL allowSchemeColors)
{
    // With schemes switched off, a theme scheme of 2 becomes 0 while -1 passes through. Both fail
    // HasScheme, so the colours come out the same, but m_scheme still tells the two apart.
    if (!allowSchemeColors && themeScheme != -1)
        return 0;
    return themeScheme;
}

COLORREF SchemeBaseColor2003(int scheme, const Look2003Theme& theme, COLORREF barFace)
{
    // A scheme number alone is not enough. Without a window theme, winMenuHighlight is just the
    // system's colour, so the bar face serves as the base instead.
    return HasScheme(scheme) && theme.windowTheme ? theme.winMenuHighlight : barFace;
}

Look2003BarColors ComputeBarColors2003(int bitsPerPixel, int scheme, const Look2003BarColors& current,
                                       const Look2003Theme& theme)
{
    Look2003BarColors out;
    // Schemes need more than 256 colours: at 8 bits per pixel or less even scheme 1 to 3 falls
    // through to the plain button colours at the end.
    if (bitsPerPixel > 8 && HasScheme(scheme)) {
        // Of the current set only the face is read, and it counts only when no window theme
        // supplies the base. Scheme 1, the last branch, does not use the base at all.
        const COLORREF base = SchemeBaseColor2003(scheme, theme, current.face);
        COLORREF face;
        if (scheme == 2)
            face = Blend(Scale(base, 120), Blend(base, theme.winWindow, 1, 2, 1), 1, 2, 1);
        else if (scheme == 3)
            face = Scale(Blend(Blend(base, theme.winFace, 0.75, 2, 1), Blend(base, theme.winWindow, 1.03, 1, 1), 1,
                               1, 1),
                         95);
        else
            face = Blend(theme.winMenuHighlight, theme.winWindow, 1, 1, 1);
        out.face = face;
        // The four edge colours are scaled from the new face and not asked from the theme, so they
        // keep their relation to it: 70 and 50 percent for the shadows, 110 and 130 for the light
        // edges.
        out.shadow = Scale(face, 70);
        out.highlight = Scale(face, 130);
        out.darkShadow = Scale(face, 50);
        out.light = Scale(face, 110);
        return out;
    }
    // This path also undoes a scheme. The results overwrite the shared colours, so after a switch
    // from scheme 2 to none the bars return to the button colours.
    out.face = theme.btnFace;
    out.shadow = theme.btnShadow;
    out.highlight = theme.btnHighlight;
    out.darkShadow = theme.btnDarkShadow;
    out.light = theme.btnLight;
    return out;
}

Look2003Palette ComputePalette2003(int bitsPerPixel, int scheme, const Look2003BarColors& bars,
                                   const Look2003XPColors& xp, const Look2003Theme& theme)
{
    Look2003Palette p;
    // A working copy: the scheme part below may replace its shadow and darkShadow, and
    // RefreshColors then writes those two back to the global data. The bars argument itself stays
    // as the input for the other colours.
    p.bars = bars;
    p.hotBorder = xp.hotBorder;
    p.menuBorder = xp.menuBorder;
    p.floatingBorder = xp.floatingBorder;
    p.separator = xp.separator;

    if (bitsPerPixel <= 8) {
        // Plain system colours; the gradient members are read at every
        // depth (caption-bar buttons, calculator keys, browse buttons), so
        // they get system colours too rather than left over values.
        p.tasksBackBottom = p.tasksBackTop = theme.winWindow;
        p.groupCaptionRight = p.groupCaptionLeft = bars.face;
        p.specialCaptionLeft = p.specialCaptionRight = bars.face;
        p.groupBackTop = p.groupBackBottom = theme.winWindow;
        p.groupBorder = theme.btnShadow;
        p.toolbarGradientLight = p.dockGradientLight = p.vertToolbarGradientLight = bars.light;
        p.toolbarGradientDark = p.dockGradientDark = p.vertToolbarGradientDark = bars.shadow;
        p.customizeDark = bars.shadow;
        p.customizeLight = bars.light;
        p.toolbarBottomLine = bars.darkShadow;
        p.toolbarCornerOuter = bars.light;
        p.toolbarCornerInner = bars.shadow;
        // -1 is no real RGB value; here and in menuShadow it stands for having no colour, so it
        // must not be passed to Scale or Blend.
        p.menuItemHighlight = (COLORREF)-1;
        p.hotGradientTop = p.hotGradientBottom = xp.hot;
        p.pressedGradientTop = p.pressedGradientBottom = xp.hotPressed;
        p.checkedGradientTop = p.checkedGradientBottom = xp.checked;
        p.gripperDots = bars.shadow;
        p.captionGradientLight = bars.shadow;
        p.captionGradientDark = bars.darkShadow;
        p.menuShadow = (COLORREF)-1;
        return p;
    }

    const BOOL schemeColors = HasScheme(scheme);
    // Without a scheme the base is the bar face, which UpdateSchemeColors has already rewritten by
    // the time RefreshColors calls this.
    const COLORREF base = SchemeBaseColor2003(scheme, theme, bars.face);
    const COLORREF lighter = Blend(base, theme.winWindow, 1.03, 1, 1);
    // Scheme 2 is the one that mixes its own light toolbar colour; the other branches share
    // lighter. The last branch serves scheme 1 and also the case without a scheme.
    if (scheme == 2) {
        p.toolbarGradientDark = Scale(base, 120);
        p.dockGradientDark = Blend(base, theme.winFace, 0.87, 1, 3);
        p.toolbarGradientLight = Blend(base, theme.winWindow, 1, 2, 1);
    } else if (scheme == 3) {
        p.toolbarGradientDark = Blend(base, theme.winFace, 0.75, 2, 1);
        p.dockGradientDark = Scale(base, 120);
        p.toolbarGradientLight = lighter;
    } else {
        p.toolbarGradientDark = Blend(base, theme.winFace, 0.93, 2, 1);
        p.dockGradientDark = Blend(base, theme.win3DLight, 0.99, 2, 1);
        p.toolbarGradientLight = lighter;
    }
    p.dockGradientLight = lighter;
    p.vertToolbarGradientLight = p.toolbarGradientLight;
    // Must follow the branches above, since it is scaled from the dark colour they chose. The
    // gripper dots and the separator of a scheme are scaled from this one in turn.
    p.vertToolbarGradientDark = Scale(p.toolbarGradientDark, 98);

    // What every member is without a scheme; a scheme replaces a member
    // only when the theme answered the colours it is made from.
    p.menuItemHighlight = (COLORREF)-1;
    p.hotGradientTop = xp.hot;
    p.hotGradientBottom = xp.hotPressed;
    p.pressedGradientTop = Scale(xp.hot, 120);
    p.customizeDark = bars.shadow;
    p.customizeLight = Scale(bars.shadow, 125);
    p.toolbarBottomLine = Scale(p.toolbarGradientDark, 70);
    p.toolbarCornerOuter = bars.light;
    p.toolbarCornerInner = p.toolbarGradientDark;
    p.gripperDots = bars.shadow;
    p.separator = bars.shadow;
    p.captionGradientLight = bars.shadow;
    p.captionGradientDark = bars.darkShadow;

    if (schemeColors) {
        const ThemeColorAnswer& P = theme.accent;
        const ThemeColorAnswer& R = theme.accentPressed;
        const ThemeColorAnswer& X = theme.fillHint;
        const ThemeColorAnswer& B = theme.border;
        const ThemeColorAnswer& D = theme.accentDisabled;
        // Both answers are needed. A failed one carries colour 0, and blending that in would mix
        // black into the highlight; skipping the block keeps the Office XP colours set above.
        if (P.ok && R.ok) {
            p.menuItemHighlight = Blend(P.color, R.color, 1.3, 1, 1);
            p.hotGradientBottom = Blend(P.color, R.color, 1.03, 2, 1);
        }
        if (P.ok && X.ok) {
            p.hotGradientTop = Blend(P.color, X.color, 1.55, 2, 1);
            p.pressedGradientTop = Blend(P.color, X.color, 1.03, 1, 2);
        }
        // The border answer alone decides this group. With it, the dark customize colour also
        // becomes the dark bar shadow and the dark caption end, so the three stay equal.
        if (B.ok) {
            p.floatingBorder = Blend(B.color, base, 0.84, 1, 4);
            p.customizeDark = Blend(B.color, base, 0.63, 1, 3);
            p.bars.darkShadow = p.customizeDark;
            p.captionGradientDark = p.customizeDark;
        }
        // The light counterpart, independent of the border answer: a theme may give one and not
        // the other, and the missing half keeps its default.
        if (D.ok) {
            p.customizeLight = Blend(D.color, base, 1.2, 1, 3);
            p.bars.shadow = Blend(D.color, base, 1.4, 1, 3);
            p.captionGradientLight = p.customizeLight;
        }
        // These need no further theme answer, only the gradients and the base, so a scheme sets
        // them even when every hint failed. hotBorder copies gripperDots and so has to come after
        // it.
        p.toolbarBottomLine = Scale(p.toolbarGradientDark, 50);
        p.toolbarCornerOuter = Scale(p.toolbarGradientLight, 92);
        p.toolbarCornerInner = Scale(p.toolbarGradientDark, 97);
        p.gripperDots = Scale(p.vertToolbarGradientDark, 40);
        p.hotBorder = p.gripperDots;
        p.separator = Scale(p.vertToolbarGradientDark, 81);
        p.menuBorder = Scale(base, 80);
    }

    // Derived only now, so that they follow whatever the scheme did to the hot and pressed
    // colours. Placed above the scheme block they would keep the Office XP values. Without a
    // scheme checkedGradientBottom is xp.hot scaled by 120 percent twice.
    p.pressedGradientBottom = p.hotGradientBottom;
    p.checkedGradientTop = p.hotGradientBottom;
    p.checkedGradientBottom = Scale(p.pressedGradientTop, 120);
    p.menuShadow = bars.face;

    // The tasks pane borrows the dock and toolbar gradients first, which leaves each of its
    // colours defined when the theme has no explorer bar answers.
    p.tasksBackBottom = p.dockGradientDark;
    p.groupCaptionRight = p.dockGradientDark;
    p.tasksBackTop = p.toolbarGradientLight;
    p.groupCaptionLeft = p.toolbarGradientLight;
    p.groupBackTop = p.groupBackBottom = p.toolbarGradientLight;
    p.groupBorder = p.toolbarGradientLight;
    p.specialCaptionLeft = Blend(p.customizeDark, p.customizeLight, 1, 1, 1);
    p.specialCaptionRight = p.customizeLight;
    // Each answer replaces just the colours tied to it. The group fill also covers the right end
    // of the special caption, and the group border also gives the left end of the normal caption.
    if (schemeColors) {
        if (theme.tasksTop.ok)
            p.tasksBackTop = theme.tasksTop.color;
        if (theme.tasksBottom.ok)
            p.tasksBackBottom = theme.tasksBottom.color;
        if (theme.groupFill.ok) {
            p.groupCaptionRight = p.specialCaptionRight = theme.groupFill.color;
            p.groupBackTop = p.groupBackBottom = theme.groupFill.color;
        }
        if (theme.specialFill.ok)
            p.specialCaptionLeft = theme.specialFill.color;
        if (theme.groupBorder.ok)
            p.groupBorder = p.groupCaptionLeft = theme.groupBorder.color;
    }
    return p;
}

GripperDots2003 LayoutGripperDots2003(int length)
{
    GripperDots2003 dots = {0, 0};
    // Without this guard a length of 0 would give (0 - 4) / 4 = -1 dots.
    if (length < 4)
        return dots;
    // For a length of 23, 19 / 4 gives 4 dots and the remainder 3 gives a first offset of (3 + 4)
    // / 2 = 3, so they start at 3, 7, 11 and 15. Lengths 4 to 7 give no dots.
    dots.count = (length - 4) / 4;
    dots.first = ((length - 4) % 4 + 4) / 2;
    return dots;
}

// ---- The look object ----

CUIVisualManager2003::CUIVisualManager2003()
    : m_clrToolbarGradientDark(0), m_clrToolbarGradientLight(0), m_scheme(-1), m_clrDockGradientDark(0),
      m_clrDockGradientLight(0), m_clrVertToolbarGradientLight(0), m_clrVertToolbarGradientDark(0),
      m_clrCustomizeDark(0), m_clrCustomizeLight(0), m_clrToolbarBottomLine(0), m_clrToolbarCornerOuter(0),
      m_clrToolbarCornerInner(0), m_clrMenuItemHighlight((COLORREF)-1), m_clrHotGradientTop(0),
      m_clrHotGradientBottom(0), m_clrPressedGradientTop(0), m_clrPressedGradientBottom(0),
      m_clrCheckedGradientTop(0), m_clrCheckedGradientBottom(0), m_clrGripperDots2003(0),
      m_clrCaptionGradientLight(0), m_clrCaptionGradientDark(0), m_clrTasksBackBottom(0), m_clrTasksBackTop(0),
      m_clrGroupCaptionRight(0), m_clrGroupCaptionLeft(0), m_clrSpecialCaptionLeft(0),
      m_clrSpecialCaptionRight(0), m_clrGroupBackTop(0), m_clrGroupBackBottom(0), m_clrGroupBorder(0),
      m_schemeColors(FALSE)
{
    // These replace what the base look's constructor set, so they belong in the body and before
    // the refresh.
    m_menuShadowDepth = 3;
    m_raisedHotImages = FALSE;
    m_fadeInactiveImages = FALSE;
    const int metrics[9] = {8, 8, 8, 18, 3, 3, 8, 5, 4};
    for (int i = 0; i < 9; i++)
        m_tasksPaneMetrics[i] = metrics[i];
    m_tasksPaneAfterMetrics = TRUE;
    // Creating the look already rewrites the shared bar colours. Virtual calls made during
    // construction stop at this class, so a derived look's overrides of RefreshColors or
    // UpdateSchemeColors do not run from here.
    RefreshColors();
}

CUIVisualManager2003::~CUIVisualManager2003() = default;

COLORREF CUIVisualManager2003::GetThemeSysColorOr(HTHEME theme, int sysColorIndex)
{
    if (theme && m_getThemeSysColor)
        return m_getThemeSysColor(theme, sysColorIndex);
    return ::GetSysColor(sysColorIndex);
}

Look2003Theme CUIVisualManager2003::ReadTheme()
{
    // Needs the theme handles opened beforehand. A refresh takes this snapshot twice, once for the
    // bar colours and once for the palette.
    Look2003Theme t;
    const HTHEME window = m_themes[ThemeWindow];
    const HTHEME button = m_themes[ThemeButton];
    // Recorded separately because the colours below are filled in even without a theme, so they
    // cannot show whether one is open.
    t.windowTheme = window != nullptr;
    t.winWindow = GetThemeSysColorOr(window, COLOR_WINDOW);
    t.winFace = GetThemeSysColorOr(window, COLOR_BTNFACE);
    t.win3DLight = GetThemeSysColorOr(window, COLOR_3DLIGHT);
    t.winMenuHighlight = GetThemeSysColorOr(window, COLOR_MENUHILIGHT);
    t.btnFace = GetThemeSysColorOr(button, COLOR_BTNFACE);
    t.btnShadow = GetThemeSysColorOr(button, COLOR_BTNSHADOW);
    t.btnHighlight = GetThemeSysColorOr(button, COLOR_BTNHIGHLIGHT);
    t.btnDarkShadow = GetThemeSysColorOr(button, COLOR_3DDKSHADOW);
    t.btnLight = GetThemeSysColorOr(button, COLOR_3DLIGHT);

    // Keeps failure apart from a real black: a null handle, a missing entry point or a failed call
    // all return ok FALSE with colour 0, and the palette then keeps its default.
    auto ask = [this](HTHEME theme, int part, int state, int property) {
        ThemeColorAnswer a = {FALSE, 0};
        COLORREF color = 0;
        if (theme && m_getThemeColor && SUCCEEDED(m_getThemeColor(theme, part, state, property, &color))) {
            a.ok = TRUE;
            a.color = color;
        }
        return a;
    };
    t.accent = ask(button, 1, 0, TMT_ACCENTCOLORHINT);
    t.accentPressed = ask(button, 2, 0, TMT_ACCENTCOLORHINT);
    t.fillHint = ask(window, 18, 0, TMT_FILLCOLORHINT);
    t.border = ask(button, 2, 0, TMT_BORDERCOLORHINT);
    t.accentDisabled = ask(button, 1, 5, TMT_ACCENTCOLORHINT);
    const HTHEME explorer = m_themes[ThemeExplorerBar];
    t.tasksTop = ask(explorer, 0, 0, TMT_GRADIENTCOLOR1);
    t.tasksBottom = ask(explorer, 0, 0, TMT_GRADIENTCOLOR2);
    t.groupFill = ask(explorer, 5, 0, TMT_FILLCOLOR);
    t.specialFill = ask(explorer, 12, 0, TMT_FILLCOLOR);
    t.groupBorder = ask(explorer, 5, 0, TMT_BORDERCOLOR);
    return t;
}

COLORREF CUIVisualManager2003::GetSchemeBaseColor()
{
    // The same choice as SchemeBaseColor2003, but read live from the theme and the global data for
    // use outside a refresh. Change the two together.
    if (m_schemeColors && m_themes[ThemeWindow])
        return GetThemeSysColorOr(m_themes[ThemeWindow], COLOR_MENUHILIGHT);
    return GetGlobalData().colorBarFace;
}

BOOL CUIVisualManager2003::UsesWinXPTheme()
{
    // Depends on the window handle alone, so it stays TRUE when m_allowSchemeColors turns the
    // schemes off.
    return m_themes[ThemeWindow] != nullptr;
}

COLORREF CUIVisualManager2003::GetMenuBorderColor()
{
    return GetThemeSysColorOr(m_themes[ThemeWindow], COLOR_WINDOW);
}

void CUIVisualManager2003::UpdateSchemeColors()
{
    CGlobalUIData& d = GetGlobalData();
    const Look2003BarColors current = {d.colorBarFace, d.colorBarShadow, d.colorBarHighlight, d.colorBarDarkShadow,
                                       d.colorBarLight};
    // Relies on m_scheme and m_schemeColors, which RefreshColors sets just before calling this.
    const Look2003BarColors bars =
        ComputeBarColors2003(d.bitsPerPixel, m_schemeColors ? m_scheme : 0, current, ReadTheme());
    d.colorBarFace = bars.face;
    d.colorBarShadow = bars.shadow;
    d.colorBarHighlight = bars.highlight;
    d.colorBarDarkShadow = bars.darkShadow;
    d.colorBarLight = bars.light;
    // Painting may use either the colour or the brush, so the brush is remade with every change of
    // the face.
    Remake(d.brushBarFace, d.colorBarFace);
}

void CUIVisualManager2003::RefreshColors()
{
    // Comes first because ReadTheme and the base colour depend on the handles it opens.
    OpenThemes();
    m_scheme = EffectiveScheme2003(GetCurrentScheme(), m_allowSchemeColors);
    m_schemeColors = HasScheme(m_scheme);

    // Before the base refresh, so that the Office XP colours are worked out from the scheme's bar
    // colours and not from the previous ones.
    UpdateSchemeColors();
    CUIVisualManagerXP::RefreshColors();

    CGlobalUIData& d = GetGlobalData();
    const Look2003Theme theme = ReadTheme();
    const Look2003BarColors bars = {d.colorBarFace, d.colorBarShadow, d.colorBarHighlight, d.colorBarDarkShadow,
                                    d.colorBarLight};
    // The members hold the floating border and the separator as a brush and a pen, so their
    // colours are taken from the computation instead.
    const XPLookColors made = ComputeXPLookColors(CurrentXPLookInputs(GetMenuBorderColor()));
    const COLORREF xpFloating = made.floatingBarBorder;
    const Look2003XPColors xp = {m_clrHot, m_clrHotPressed, m_clrChecked, m_clrHotBorder,
                                 m_clrMenuBorder, xpFloating, made.separator};
    const Look2003Palette p = ComputePalette2003(d.bitsPerPixel, m_scheme, bars, xp, theme);

    m_clrToolbarGradientDark = p.toolbarGradientDark;
    m_clrToolbarGradientLight = p.toolbarGradientLight;
    m_clrDockGradientDark = p.dockGradientDark;
    m_clrDockGradientLight = p.dockGradientLight;
    m_clrVertToolbarGradientLight = p.vertToolbarGradientLight;
    m_clrVertToolbarGradientDark = p.vertToolbarGradientDark;
    m_clrCustomizeDark = p.customizeDark;
    m_clrCustomizeLight = p.customizeLight;
    m_clrToolbarBottomLine = p.toolbarBottomLine;
    m_clrToolbarCornerOuter = p.toolbarCornerOuter;
    m_clrToolbarCornerInner = p.toolbarCornerInner;
    m_clrMenuItemHighlight = p.menuItemHighlight;
    m_clrHotGradientTop = p.hotGradientTop;
    m_clrHotGradientBottom = p.hotGradientBottom;
    m_clrPressedGradientTop = p.pressedGradientTop;
    m_clrPressedGradientBottom = p.pressedGradientBottom;
    m_clrCheckedGradientTop = p.checkedGradientTop;
    m_clrCheckedGradientBottom = p.checkedGradientBottom;
    m_clrGripperDots2003 = p.gripperDots;
    m_clrCaptionGradientLight = p.captionGradientLight;
    m_clrCaptionGradientDark = p.captionGradientDark;
    m_clrTasksBackBottom = p.tasksBackBottom;
    m_clrTasksBackTop = p.tasksBackTop;
    m_clrGroupCaptionRight = p.groupCaptionRight;
    m_clrGroupCaptionLeft = p.groupCaptionLeft;
    m_clrSpecialCaptionLeft = p.specialCaptionLeft;
    m_clrSpecialCaptionRight = p.specialCaptionRight;
    m_clrGroupBackTop = p.groupBackTop;
    m_clrGroupBackBottom = p.groupBackBottom;
    m_clrGroupBorder = p.groupBorder;

    // At 8 bits per pixel or less the palette's borders, separator and menu shadow are not
    // applied, and what the base refresh made stays in force.
    if (d.bitsPerPixel > 8) {
        m_clrHotBorder = p.hotBorder;
        m_clrMenuBorder = p.menuBorder;
        // Only these two of the bar colours can differ from what is already stored. They are
        // written after the palette is computed, since it takes the earlier values as input.
        d.colorBarShadow = p.bars.shadow;
        d.colorBarDarkShadow = p.bars.darkShadow;
        // The brush already has the right colour unless a scheme got a border answer that changed
        // it.
        if (p.floatingBorder != xpFloating)
            Remake(m_brFloatingBarBorder, p.floatingBorder);
        Remake(m_brTabArea, m_clrToolbarGradientLight);
        Remake(m_penSeparator, p.separator);
        m_menuShadowColor = p.menuShadow;
    }
    // Made at every depth, so that no painting meets a missing object.
    Remake(m_penSeparatorLight, d.colorBarHighlight);
    Remake(m_brBarFace2003, d.colorBarFace);
    Remake(m_penGroupBorder, m_clrGroupBorder);
}

void GetBarGradientColors(CUIVisualManager* look, COLORREF& first, COLORREF& second)
{
    // IsKindOf also accepts derived looks and makes the cast valid. A null look drops to the last
    // line, where two equal colours amount to a flat fill.
    if (look != nullptr && look->IsKindOf(RUNTIME_CLASS(CUIVisualManager2003))) {
        const CUIVisualManager2003* look2003 = static_cast<CUIVisualManager2003*>(look);
        first = look2003->m_clrToolbarGradientDark;
        second = look2003->m_clrToolbarGradientLight;
        return;
    }
    first = second = GetGlobalData().colorBarFace;
}
