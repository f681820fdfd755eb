/*
 * Translates each small part into a theme class, part and state and hands it to the theme wrapper,
 * whose answer goes back unchanged so that the caller knows whether to paint its fallback.
 */
#include "ui/looks/ThemedParts.h"

#include <vssym32.h>

#include "framework/Gdi.h"
#include "ui/frame/ThemeWrapper.h"

namespace themedparts {

int HeaderItemState(BOOL pressed, BOOL highlighted)
{
    return pressed ? HIS_PRESSED : highlighted ? HIS_HOT : HIS_NORMAL;
}

int ExpandBoxState(BOOL open)
{
    return open ? GLPS_OPENED : GLPS_CLOSED;
}

BOOL PaintSizeGrip(CThemeApiWrapper& themes, CDC* dc, CRect grip)
{
    // The rectangle came by value, so the pointer refers to a local copy and the caller's stays
    // untouched.
    return themes.DrawThemePart(CThemeApiWrapper::ThemeScrollBar, dc->GetSafeHdc(), SBP_SIZEBOX, SZB_RIGHTALIGN,
                                &grip);
}

BOOL PaintHeaderItemBorder(CThemeApiWrapper& themes, CDC* dc, CRect rect, BOOL pressed, BOOL highlighted)
{
    return themes.DrawThemePart(CThemeApiWrapper::ThemeHeader, dc->GetSafeHdc(), HP_HEADERITEM,
                                HeaderItemState(pressed, highlighted), &rect);
}

BOOL PaintExpandBox(CThemeApiWrapper& themes, CDC* dc, CRect rect, BOOL open)
{
    return themes.DrawThemePart(CThemeApiWrapper::ThemeTreeView, dc->GetSafeHdc(), TVP_GLYPH, ExpandBoxState(open),
                                &rect);
}

BOOL PaintPushButton(CThemeApiWrapper& themes, CDC* dc, CRect rect, CUIButton* button)
{
    // No state is worked out here, because the wrapper takes it from the button itself.
    return themes.PaintPushButton(dc, rect, button);
}

} // namespace themedparts
