#include "ui/looks/DialogMenuSupport.h"

#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNAMIC(CUIDialog, CDialog)
IMPLEMENT_DYNAMIC(CUIPropertyPage, CPropertyPage)

BOOL CUIDialogMenuSupport::IsClickOutsideOpenPopup(int x, int y)
{
    CUIPopupMenu* popup = ActivePopupMenu;
    if (CUIToolBar::IsCustomizeMode() || popup == nullptr || !::IsWindow(popup->GetSafeHwnd()))
        return FALSE;
    const CPoint point(x, y);
    CRect window;
    popup->GetWindowRect(&window);
    if (window.PtInRect(point))
        return FALSE;
    return popup->GetItemsBar()->FindBarAtPoint(point) == nullptr;
}
