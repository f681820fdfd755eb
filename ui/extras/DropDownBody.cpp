/*
 * Gathers the steps that popups of drop-down toolbar items share, from styling the body bar to
 * deciding which message closes the popup. The functions keep no state of their own and work on
 * the objects passed in. A body bar is created with the style from PopupBodyBarStyle before
 * SettlePopupBody places the popup around it. FollowCommandState can be called again and again,
 * because its caller keeps the last known state in `enabled`.
 */
#include "ui/extras/DropDownBody.h"

#include <windowsx.h>
#include "framework/CmdTarget.h"
#include "framework/Frame.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"

DWORD PopupBodyBarStyle(BOOL animated)
{
    DWORD style = WS_CHILD | WS_VISIBLE | 0x402808 | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (animated && !CUIToolBar::IsCustomizeMode())
        style &= ~WS_VISIBLE;
    return style;
}

BOOL SettlePopupBody(CUIPopupMenu* popup, CUIToolBar* body)
{
    body->SetOwner(popup->GetParent());
    if (!CUIPopupMenu::AnnounceToFrame(popup->GetPopupFrame(), popup))
        return FALSE;
    popup->RecalcPlacement();
    return TRUE;
}

BOOL CreateTornOffBody(CUIToolBar* bar, CFrameWnd* frame, UINT id, LPCSTR name)
{
    // The qualified call runs CUIToolBar's own CreateBar even when the bar's class overrides it.
    if (!bar->CUIToolBar::CreateBar(frame, WS_CHILD | WS_VISIBLE | 0x402808, id))
        return FALSE;
    bar->SetWindowText(name != nullptr ? name : "");
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
    return TRUE;
}

void AttachDropDownItem(CUIToolbarMenuButton* item, CWnd* parent)
{
    if (parent != nullptr && (parent->IsKindOf(RUNTIME_CLASS(CUIMenuBar)) ||
                              parent->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar))))
    {
        item->m_showText = TRUE;
        item->m_menuMode = parent->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar));
        item->m_parentBar = parent;
    }
    item->m_arrow = TRUE;
}

void FollowCommandState(CUIToolBar* bar, UINT commandId, BOOL disableIfNoHandler, BOOL& enabled,
                        BOOL (*follows)(CUIToolbarButton* item))
{
    if (commandId == 0 || commandId == static_cast<UINT>(-1))
        return;
    BOOL now = FALSE;
    if (CWnd* target = bar->GetCommandTarget())
    {
        CTestCmdUI state;
        state.m_nID = commandId;
        state.m_nIndexMax = 1;
        state.DoUpdate(target, disableIfNoHandler);
        // Enabled counts only when something called Enable during DoUpdate; a command nobody
        // answered for ends up disabled.
        now = state.m_bEnableChanged && state.m_bEnabled;
    }
    // An unchanged state ends here, so repeated calls cost no repaint.
    if (now == enabled)
        return;
    enabled = now;
    for (int i = 0; i < bar->GetButtonCount(); ++i)
    {
        CUIToolbarButton* item = bar->GetButton(i);
        if (item == nullptr || !follows(item))
            continue;
        if (now)
            item->m_nStyle &= ~static_cast<UINT>(UITB_DISABLED);
        else
            item->m_nStyle |= UITB_DISABLED;
    }
    if (bar->GetSafeHwnd() != nullptr)
        bar->Invalidate();
}

BOOL ClosesDropDownPopup(CWnd* body, const MSG* msg)
{
    switch (msg->message)
    {
    case WM_CONTEXTMENU:
    case WM_SYSKEYDOWN:
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    {
        CPoint point(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
        // Mouse messages carry client coordinates of the window they were sent to, so a press on
        // another window goes through screen coordinates before it is compared with the body.
        if (msg->hwnd != body->GetSafeHwnd())
        {
            ::ClientToScreen(msg->hwnd, &point);
            body->ScreenToClient(&point);
        }
        CRect client;
        body->GetClientRect(&client);
        return !client.PtInRect(point);
    }
    default:
        return FALSE;
    }
}
