// What the user does while a toolkit context menu is tracked: the tracking
// loop is modal, so a thread timer that the loop dispatches waits for the
// popup, records its first command and whether a watched command is
// available, and clicks an item with the real mouse.
#pragma once

#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolbarButton.h"

namespace apptest {

struct MenuHand
{
    int step = 0;
    int idleTicks = 0;
    UINT click = 0;    // the command to click, 0 the first item
    UINT watched = 0;  // a command whose state is recorded
    UINT firstCommand = 0;
    int watchedEnabled = -1;  // available (1), unavailable (0), absent (-1)
    CPoint target;
};
inline MenuHand g_menuHand;

inline void CALLBACK MenuHandTick(HWND, UINT, UINT_PTR, DWORD)
{
    using namespace uitest;
    CUIPopupMenu* popup = ActivePopupMenu;
    switch (g_menuHand.step) {
    case 0: {
        if (!Alive(popup) || !popup->IsWindowVisible())
            return;
        CUIPopupMenuBar* items = popup->GetItemsBar();
        g_menuHand.firstCommand = items->GetItemId(0);
        const int watched = g_menuHand.watched ? items->FindCommandIndex(g_menuHand.watched) : -1;
        if (watched >= 0)
            g_menuHand.watchedEnabled = (items->GetButtonStyle(watched) & UITB_DISABLED) ? 0 : 1;
        const int clicked = g_menuHand.click ? items->FindCommandIndex(g_menuHand.click) : 0;
        if (clicked < 0) {
            // Not in the menu: closed, so that the test goes on to fail.
            popup->SendMessage(WM_CLOSE);
            g_menuHand.step = 9;
            return;
        }
        CPoint p = items->GetButton(clicked)->m_rect.CenterPoint();
        items->ClientToScreen(&p);
        g_menuHand.target = p;
        Send(MouseMoveInput(CPoint(p.x - 3, p.y)));
        g_menuHand.step = 1;
        return;
    }
    case 1:
        Send(MouseMoveInput(g_menuHand.target));
        g_menuHand.step = 2;
        return;
    case 2:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
        g_menuHand.step = 3;
        return;
    case 3:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTUP));
        g_menuHand.step = 9;
        return;
    default:
        // A popup the hand could not close fails the test instead of hanging it.
        if (++g_menuHand.idleTicks == 40 && Alive(popup))
            popup->SendMessage(WM_CLOSE);
        return;
    }
}

} // namespace apptest
