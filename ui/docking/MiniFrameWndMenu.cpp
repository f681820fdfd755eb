// The floating frame's menus: a floating toolbar's options menu under its
// options caption button, and the caption's context menu.
#include "ui/docking/MiniFrameWnd.h"

#include "res/frame_ids.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

// The placeholder of the toolbar's own sub-menu; the frame helper fills the
// sub-menu with the toolbar's buttons when it opens.
const UINT kPlaceholderCommand = 1;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

UINT PopupMenuMessage()
{
    static const UINT message = ::RegisterWindowMessageA("UITOOLBAR_POPUPMENU");
    return message;
}

} // namespace

void CUIMiniFrameWnd::ShowToolbarOptionsMenu(int hitCode)
{
    if (hitCode != UIHT_TOOLBAR_OPTIONS || CUIToolBar::IsCustomizeMode() || m_hWnd == nullptr)
        return;
    CUIPaneCaptionButton* pButton = FindCaptionButton((UINT)hitCode);
    CWnd* pHeld = GetFirstBar();
    CUIToolBar* pToolBar = pHeld != nullptr && ::IsWindow(pHeld->m_hWnd) ? DYNAMIC_DOWNCAST(CUIToolBar, pHeld)
                                                                          : nullptr;
    CCustomizeButton* pOptions = pToolBar != nullptr ? pToolBar->GetOptionsButton() : nullptr;
    if (pButton == nullptr || pOptions == nullptr || (pOptions->m_nStyle & UITB_DISABLED) != 0)
        return;

    pButton->pushed = TRUE;
    RedrawCaptionButton(pButton);

    CString name;
    pToolBar->GetWindowText(name);
    if (name.IsEmpty())
        name = LoadText(IDS_UI_UNTITLED);

    // "&Add or Remove Buttons" > (the toolbar > its buttons, the customise
    // command).
    CUIToolbarMenuButton addRemove((UINT)-1, nullptr, -1, LoadText(IDS_UI_ADD_REMOVE_BUTTONS));
    CUIToolbarMenuButton* pBarEntry = new CUIToolbarMenuButton((UINT)-1, nullptr, -1, name);
    pBarEntry->GetSubItems().AddTail(new CUIToolbarMenuButton(kPlaceholderCommand, nullptr, -1, "DUMMY"));
    addRemove.GetSubItems().AddTail(pBarEntry);
    addRemove.GetSubItems().AddTail(
        new CUIToolbarMenuButton(pOptions->GetCustomizeCommand(), nullptr, -1, pOptions->GetCustomizeText()));

    CUIPopupMenu* pPopup = new CUIPopupMenu;
    pPopup->InsertItem(addRemove);
    pPopup->SuspendRecentlyUsedMode();
    // The toolbar's own options menu does the same.
    const BOOL rightToLeft = (pToolBar->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    pPopup->SetRightAligned(pOptions->IsPopupRightAligned() && !rightToLeft);
    // Commands go where the toolbar's own go.
    CWnd* pTarget = pToolBar->GetOwner();
    pPopup->SetMessageWindow(pTarget != nullptr ? pTarget : CWnd::FromHandle(ownerFrame));

    CPoint point = pButton->position;
    ClientToScreen(&point);
    point.Offset(-2, -9);
    const HWND hWnd = m_hWnd;
    if (pPopup->CreateAndShow(this, point.x, point.y, nullptr, FALSE, FALSE)) {
        s_optionsMenuPopup = pPopup->GetSafeHwnd();
        s_optionsMenuFrame = hWnd;
    }
    // The popup is not modal and tells nobody here when it closes: the
    // button shows pushed only while it opens.
    if (::IsWindow(hWnd) && FindCaptionButton((UINT)hitCode) == pButton) {
        pButton->pushed = FALSE;
        RedrawCaptionButton(pButton);
    }
}

HWND CUIMiniFrameWnd::s_optionsMenuPopup = nullptr;
HWND CUIMiniFrameWnd::s_optionsMenuFrame = nullptr;

CUIToolBar* CUIMiniFrameWnd::GetOptionsMenuToolbar(CWnd* pPopup)
{
    if (pPopup == nullptr || pPopup->GetSafeHwnd() == nullptr || pPopup->GetSafeHwnd() != s_optionsMenuPopup ||
        !::IsWindow(s_optionsMenuFrame))
        return nullptr;
    CUIMiniFrameWnd* pFrame = UI_PERMANENT_AS(CUIMiniFrameWnd, s_optionsMenuFrame);
    CWnd* pBar = pFrame != nullptr ? pFrame->GetFirstBar() : nullptr;
    return pBar != nullptr && ::IsWindow(pBar->m_hWnd) ? DYNAMIC_DOWNCAST(CUIToolBar, pBar) : nullptr;
}

void CUIMiniFrameWnd::OnContextMenu(CWnd*, CPoint point)
{
    if (CUIToolBar::IsCustomizeMode() || beingMoved || ActivePopupMenu != nullptr)
        return;
    ResetCaptionButtonStates();
    const HWND hWnd = m_hWnd;
    if (CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetFirstVisibleBar())) {
        if (pBar->ShowBarContextMenu(point.x, point.y))
            return;
    }
    // The bar's menu may have closed the frame.
    if (!::IsWindow(hWnd))
        return;
    CRect window;
    GetWindowRect(&window);
    CRect border;
    GetBorderSize(border);
    const CRect caption(window.left + border.left, window.top + border.top, window.right - border.right,
                        window.top + border.top + captionHeight);
    if (!caption.PtInRect(point) || ownerFrame == nullptr || !::IsWindow(ownerFrame))
        return;
    ::SendMessageA(ownerFrame, PopupMenuMessage(), (WPARAM)m_hWnd, MAKELPARAM(point.x, point.y));
}
