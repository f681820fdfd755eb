/*
 * Paints the popup-menu row that reveals left-out commands and turns clicks on it into an
 * expansion of the menu. An undelayed click expands the popup at once; a delayed one only
 * schedules that, if the static option allows it. OpenPopupMenu takes the undelayed path, so
 * opening the row like a submenu expands the menu too.
 */
#include "ui/frame/ShowAllButton.h"

#include "framework/Archive.h"
#include "framework/Gdi.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_SERIAL(CUIShowAllButton, CUIToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

CSize CUIShowAllButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL)
{
    return CSize(50, GetVisualManager()->GetShowAllItemHeight(dc, defaultSize));
}

void CUIShowAllButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL, BOOL highlighted, BOOL,
                             BOOL)
{
    CRect face = rect;
    face.DeflateRect(0, 1);
    FillButtonFace(dc, face, highlighted);
    CUIVisualManager* look = GetVisualManager();
    const BOOL pressed = (m_nStyle & (UITB_PRESSED | UITB_CHECKED)) != 0;
    // Highlight wins over pressed for the glyph, but the border below tests pressed first.
    look->PaintShowAllGlyph(dc, face, highlighted ? 2 : (pressed ? 1 : 0));
    if (pressed)
        look->PaintToolbarButtonBorder(dc, this, face, ButtonStatePressed);
    else if (highlighted)
        look->PaintToolbarButtonBorder(dc, this, face, ButtonStateHighlighted);
}

BOOL CUIShowAllButton::HandleClick(CWnd* bar, BOOL delay)
{
    // This check is what makes the static_cast below valid.
    if (!bar || !bar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar)))
        return FALSE;
    CUIPopupMenuBar* popupBar = static_cast<CUIPopupMenuBar*>(bar);
    if (!delay) {
        if (CUIPopupMenu* popup = popupBar->GetPopup())
            popup->ShowAllItems();
    } else if (CUIToolBar::s_showAllMenusAfterDelay) {
        popupBar->ScheduleSubmenuOpen(this, 2);
    }
    return TRUE;
}

BOOL CUIShowAllButton::OpenPopupMenu(CWnd* window) { return HandleClick(window ? window : m_parentBar, FALSE); }
