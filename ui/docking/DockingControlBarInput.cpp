// The docking pane's mouse and keyboard: caption-button hover, press and
// click, the caption drag, the double click that toggles docking, the
// context menu and Esc during a drag.
#include "ui/docking/DockingControlBar.h"

#include <stdlib.h>

#include "framework/Collections.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"

namespace {

BOOL IsCtrlDown()
{
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

// ---- Caption buttons: hover and press ----

void CUIDockingControlBar::TrackCaptionButtonHover(CPoint point)
{
    // While a menu is open the hover state stays frozen, so the button that opened it keeps its
    // look.
    if (ActivePopupMenu != nullptr)
        return;
    const int oldHot = hotButton;
    CUIPaneCaptionButton* pUnder = FindCaptionButtonAt(point);
    if (pUnder != nullptr && pUnder->hidden)
        pUnder = nullptr;
    if (pUnder != nullptr) {
        // During a press no other button can become hot, so sliding over a neighbour does not
        // light it up.
        if (pressedButton == 0 || pressedButton == pUnder->GetHitCode()) {
            hotButton = pUnder->GetHitCode();
            pUnder->hot = TRUE;
        }
    } else {
        hotButton = 0;
    }

    // Redraws just the button left and the button entered, and nothing while the mouse moves
    // within one button.
    if (hotButton != oldHot) {
        if (CUIPaneCaptionButton* pOld = FindCaptionButton(oldHot)) {
            pOld->hot = FALSE;
            RedrawCaptionButton(pOld);
        }
        if (CUIPaneCaptionButton* pNew = FindCaptionButton(hotButton))
            RedrawCaptionButton(pNew);
    }

    if (pressedButton != 0)
        return;
    if (hotButton == 0) {
        // captionCapture marks a capture taken for hovering, as opposed to one of a drag. The
        // check against the current owner keeps another window's capture untouched.
        if (captionCapture) {
            captionCapture = FALSE;
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
        }
    } else if (oldHot == 0) {
        // Captures the mouse on entering the first button, since otherwise the move away from the
        // pane would not be seen and the button would stay lit. Going from none to one button
        // captures, from button to button changes nothing, and from button to none releases.
        SetCapture();
        captionCapture = TRUE;
    }
}

// Puts the buttons back to rest and gives up the mouse. Callers that still need the pressed or hot
// code must copy it first, as OnLButtonUp does.
void CUIDockingControlBar::ResetCaptionButtonStates()
{
    if (CUIPaneCaptionButton* pPressed = FindCaptionButton(pressedButton)) {
        pPressed->pressed = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RedrawCaptionButton(pPressed);
    }
    pressedButton = 0;
    if (CUIPaneCaptionButton* pHot = FindCaptionButton(hotButton)) {
        pHot->hot = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RedrawCaptionButton(pHot);
    }
    hotButton = 0;
    captionCapture = FALSE;
}

void CUIDockingControlBar::OnNcMouseMove(UINT, CPoint point)
{
    // Non-client messages carry screen coordinates, so the point can be used as it is, unlike in
    // OnMouseMove. An armed drag suppresses hovering.
    if (!dragArmed)
        TrackCaptionButtonHover(point);
    Default();
}

void CUIDockingControlBar::OnNcLButtonDown(UINT, CPoint)
{
    // The caption buttons answer hit codes the system would otherwise track
    // as its own window buttons.
    if (GetParentMiniFrame() != nullptr)
        Default();
}

// ---- Mouse in the client area and the caption ----

void CUIDockingControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CUIPaneCaptionButton* pHot = FindCaptionButton(hotButton);
    // Pressing a button just marks it; the action waits for OnLButtonUp. The early return keeps a
    // press on a button from arming a drag.
    if (pHot != nullptr) {
        SetFocus();
        pressedButton = hotButton;
        pHot->pressed = TRUE;
        RedrawCaptionButton(pHot);
        return;
    }

    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild != nullptr && pChild->GetWindow(GW_HWNDNEXT) == nullptr)
        pChild->SetFocus();

    // An auto-hidden pane cannot be dragged from here, and a tab is dragged through its tab
    // window. Without CanFloat the base class still gets the click, but no drag is armed.
    if (!autoHidden && !IsTabbed()) {
        if (CanFloat())
            dragArmed = 1;
        CUIControlBar::OnLButtonDown(nFlags, point);
    }
    SetFocus();
}

// In immediate mode the pane itself floats off once the mouse has gone far enough; in outline mode
// the base class handles an armed drag. When no drag is armed, the move counts as hovering over
// the caption buttons.
void CUIDockingControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    const DWORD mode = GetDockingMode();
    if ((mode & UIDOCK_MODE_IMMEDIATE) != 0) {
        const BOOL captured = ::GetCapture() == m_hWnd;
        const BOOL buttonUp = (::GetKeyState(VK_LBUTTON) & 0x8000) == 0;
        // Clears a drag that ended unnoticed, when drag state and capture disagree or the button
        // is already up. The hover capture is exempt, as it is normally held with the button up
        // and without a drag.
        if (((dragging != 0) != captured || buttonUp) && !captionCapture) {
            if (captured)
                ::ReleaseCapture();
            dragging = 0;
            dragArmed = 0;
        }
        if (dragArmed) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            CRect window;
            GetWindowRect(&window);
            // The cursor must have been over the pane once before it may float. A pane docked at a
            // place away from the cursor would otherwise float off again at the next move.
            if (window.PtInRect(cursor))
                movedIn = 1;
            CUIControlBar::OnMouseMove(nFlags, point);

            const CSize distance = GetDragDistance();
            CPoint inClient = cursor;
            ScreenToClient(&inClient);
            // Either direction is enough, and the distance must be exceeded. With a distance of 4
            // and a start at x 50, x 54 does not float the pane and x 55 does.
            const BOOL farEnough =
                abs(inClient.x - hotPoint.x) > distance.cx || abs(inClient.y - hotPoint.y) > distance.cy;
            if (farEnough && movedIn) {
                dragArmed = 0;
                movedIn = 0;
                // A tab belongs to its tab window, which must remove it and float it; other panes
                // float at their last floating rectangle.
                if (IsTabbed()) {
                    HWND hTab = nullptr;
                    if (CUIBaseTabWnd* pTabs = GetParentTabWindow(&hTab))
                        pTabs->TearOffTab(UITAB_TEAROFF_MOUSE, pTabs->GetTabFromHwnd(hTab), FALSE);
                } else {
                    FloatBar(recentPlacement.recentFloatRect, UIDM_MOUSE, true);
                }
            }
            return;
        }
    } else if ((mode & UIDOCK_MODE_OUTLINE) != 0 && dragArmed) {
        CUIControlBar::OnMouseMove(nFlags, point);
        return;
    }
    // The hover code works in screen coordinates, while this message gives client ones.
    CPoint screen = point;
    ClientToScreen(&screen);
    TrackCaptionButtonHover(screen);
}

void CUIDockingControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    dragArmed = 0;
    if (pressedButton == 0) {
        CUIControlBar::OnLButtonUp(nFlags, point);
        return;
    }

    // Copied before ResetCaptionButtonStates sets both codes to 0. The click counts when the
    // button released over is the one pressed, so moving off a button cancels it.
    const int pressed = pressedButton;
    const int hot = hotButton;
    CUIFrameDockManager* pManager = FindFrameDockManager();
    CUISlider* pSlider = GetHostSlider();
    ResetCaptionButtonStates();
    if (hot != pressed) {
        Default();
        return;
    }

    switch (pressed) {
    case UIHT_MENU:
        if (CUIFrameDockManager::paneCaptionMenuButton != 0)
            ShowCaptionMenu(FindCaptionButton(UIHT_MENU));
        break;
    case UIHT_PIN:
        // Ctrl with the pin acts on the whole group; a plain click switches this pane alone
        // between docked and auto-hidden, which needs a slider to name the edge.
        if (IsCtrlDown() && IsAutoHideAllEnabled())
            AutoHideGroup();
        else if (pManager != nullptr && pSlider != nullptr && CanAutoHide())
            SwitchAutoHide(!autoHidden, pSlider->GetCurrentAlignment(), nullptr, TRUE);
        break;
    case UIHT_CLOSE:
        CloseFromCaption();
        break;
    default:
        OnCaptionButtonClick(pressed);
        break;
    }
    // The action may have closed the pane and destroyed its window, so the default handling runs
    // just for a window that still exists.
    if (::IsWindow(m_hWnd))
        Default();
}

void CUIDockingControlBar::ShowCaptionMenu(CUIPaneCaptionButton* pButton)
{
    if (pButton == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    CRect rect = pButton->GetRect();
    // The button's rectangle is relative to the pane's window, and the menu needs screen
    // coordinates. With the window at (100,50) and a button at (170,3)-(185,18), the menu opens at
    // (270,69), or at (285,69) in a right-to-left layout.
    rect.OffsetRect(window.TopLeft());
    const BOOL rightToLeft = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    pButton->pushed = TRUE;
    RedrawCaptionButton(pButton);
    ShowBarContextMenu(rightToLeft ? rect.right : rect.left, rect.bottom + 1);
    // A menu command can destroy the pane, and then its button must not be touched any more.
    if (!::IsWindow(m_hWnd))
        return;
    pButton->pushed = FALSE;
    RedrawCaptionButton(pButton);
}

void CUIDockingControlBar::AutoHideGroup()
{
    CFrameWnd* pFrame = GetOwnerFrame(this);
    // Painting is off while the panes leave one by one, so the frame is redrawn once at the end.
    // Each FALSE needs the TRUE below, or the frame would stop painting.
    if (pFrame != nullptr)
        pFrame->SendMessage(WM_SETREDRAW, FALSE);
    // Waits for auto-hide strips: an auto-hidden pane would bring its strip's
    // group back. A docked pane sends its group into auto-hide.
    if (!autoHidden) {
        CUISlider* pSlider = GetHostSlider();
        CUIBarContainerManager* pGroup = pSlider != nullptr ? pSlider->GetContainerManager() : nullptr;
        if (pGroup != nullptr) {
            const CObList& bars = pGroup->GetBarList();
            for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
                CObject* pObject = bars.GetNext(pos);
                if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
                    continue;
                CUIDockingControlBar* pPane = static_cast<CUIDockingControlBar*>(pObject);
                // Each pane of the group decides for itself; those that do not take part stay
                // docked.
                if (pPane->IsAutoHideAllEnabled())
                    pPane->SwitchAutoHide(TRUE, pSlider->GetCurrentAlignment(), nullptr, FALSE);
            }
        }
    }
    if (pFrame != nullptr) {
        pFrame->SendMessage(WM_SETREDRAW, TRUE);
        pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

void CUIDockingControlBar::CloseFromCaption()
{
    CWnd* pTop = TopLevelFrameOverride != nullptr ? static_cast<CWnd*>(TopLevelFrameOverride)
                                                  : static_cast<CWnd*>(GetTopLevelFrame());
    // The frame kind may refuse the close, and the pane then stays as it is. Without a frame kind
    // nobody is asked.
    if (CUIFrameKind* pKind = FindFrameKind(pTop)) {
        if (!pKind->OnCloseDockingBar(this))
            return;
    }
    CloseParentMiniFrame();
}

void CUIDockingControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // A double click on a button must not toggle docking as well, and an auto-hidden pane has no
    // docking to toggle.
    if (FindCaptionButtonAt(screen) != nullptr || autoHidden) {
        Default();
        return;
    }
    // A tab does not dock alone: the tabbed pane that holds it is the one examined and sent back.
    CUIDockingControlBar* pSubject = this;
    if (CUIBaseTabbedBar* pTabbed = GetParentTabbedBar())
        pSubject = pTabbed;

    CUIMiniFrameWnd* pFrame = pSubject->GetParentMiniFrame();
    if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd))) {
        // The first click of the pair may have started a drag, which must end before the pane is
        // moved to another host.
        pSubject->EndDrag();
        // The multi-pane frame puts the pane back at its recent place.
        CUIMiniFrameWnd::UpdateFloatingBarIndex(pSubject, FALSE);
        pSubject->DockAt(nullptr, nullptr, UIDM_RECENT);
        return;
    }
    // Neither in a multi-pane frame nor in a slider, so there is no docked place to leave; just
    // the started drag is ended.
    if (pSubject->GetHostSlider() == nullptr) {
        pSubject->EndDrag();
        return;
    }
    // A pane that last floated with others goes back into their frame when
    // that frame remembers a place for it; that frame kind keeps no panes
    // of its own yet, so the pane floats alone.
    CUIControlBar::OnLButtonDblClk(nFlags, point);
}

void CUIDockingControlBar::OnCancelMode()
{
    // WM_CANCELMODE also arrives from the Esc handling below. Buttons and drag are reset before
    // the base class ends its own part.
    ResetCaptionButtonStates();
    dragArmed = 0;
    CUIControlBar::OnCancelMode();
}

void CUIDockingControlBar::OnClose()
{
    DestroyWindow();
}

void CUIDockingControlBar::OnTimer(UINT_PTR nIDEvent)
{
    // Timers that do not belong to auto-hide go on to the default handling.
    if (!HandleAutoHideTimer(nIDEvent))
        Default();
}

void CUIDockingControlBar::OnRButtonDown(UINT, CPoint)
{
    SetFocus();
    CRect window;
    GetWindowRect(&window);
    CUIPopupMenu::RefreshAllShadows(window);
    Default();
}

void CUIDockingControlBar::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}

void CUIDockingControlBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // During a drag the right button must not open a menu. A capture held for hovering is given up
    // first, as the menu needs the mouse.
    if (dragArmed)
        return;
    if (captionCapture)
        ResetCaptionButtonStates();
    CUIControlBar::OnContextMenu(pWnd, point);
}

void CUIDockingControlBar::OnSetFocus(CWnd*)
{
    Default();
    // A multi-pane frame gives the focus back to the pane that had it last.
    if (CUIMultiMiniFrameWnd* pFrame = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, GetParentMiniFrame()))
        pFrame->SetLastFocusedPane(m_hWnd);
}

// ---- Keyboard ----

BOOL CUIDockingControlBar::PreprocessMessage(MSG* pMsg)
{
    // The tooltip window is created at the first mouse message that needs it. Relaying does not
    // consume the message, so it goes on to the checks below.
    if (IsTooltipRelayMessage(pMsg->message)) {
        if (IsTooltipMouseMessage(pMsg->message))
            EnsureCaptionToolTip();
        if (::IsWindow(toolTip.GetSafeHwnd()))
            toolTip.RelayEvent(pMsg);
    }

    // Esc cancels whichever drag is under way, tried in the order outline drag, drag of the
    // surrounding tabbed pane, smart docking. The cancel is posted, so it runs after this message
    // is done, and TRUE keeps Esc from the pane's content. Without a drag, Esc goes on to the base
    // class.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        const DWORD mode = GetDockingMode();
        if ((mode & UIDOCK_MODE_OUTLINE) != 0 && dragArmed) {
            PostMessage(WM_CANCELMODE);
            return TRUE;
        }
        if (CUIBaseTabbedBar* pTabbed = GetParentTabbedBar()) {
            CUIMiniFrameWnd* pFrame = pTabbed->GetParentMiniFrame();
            if (pTabbed->IsDragArmed() || (pFrame != nullptr && pFrame->beingMoved)) {
                // A floating tabbed pane is moved by its frame, so the frame gets the cancel; a
                // docked one handles it itself.
                if (pFrame != nullptr)
                    pFrame->PostMessage(WM_CANCELMODE);
                else
                    pTabbed->PostMessage(WM_CANCELMODE);
                return TRUE;
            }
        }
        if ((mode & UIDOCK_MODE_SMART) != 0) {
            CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
            CUIFrameDockManager* pManager = FindFrameDockManager();
            // Smart docking can be active for another pane's drag. The capture held by this pane's
            // own frame shows that it is the one being moved.
            if (pFrame != nullptr && pManager != nullptr && pManager->IsSmartDockingActive() &&
                ::GetCapture() == pFrame->GetSafeHwnd()) {
                pFrame->PostMessage(WM_CANCELMODE);
                return TRUE;
            }
        }
    }
    return CUIControlBar::PreprocessMessage(pMsg);
}
