#include "ui/extras/TaskPaneMiniFrameWnd.h"

#include <commctrl.h>
#include "ui/docking/PaneCaptionButton.h"
#include "ui/extras/TasksPane.h"

IMPLEMENT_SERIAL(CUITaskPaneMiniFrameWnd, CUIMiniFrameWnd, 1)

namespace {

const UINT kHitClose = 20;
const UINT kHitPin = 9;
const UINT kHitMenu = 8;

// The texts of the navigation buttons' tips, kept for the tooltip to read
// after the notification returns.
LPCSTR NavigationTip(int hitCode)
{
    static CString back, forward, other;
    if (back.IsEmpty()) {
        back.LoadString(ID_TASKS_BACK);
        forward.LoadString(ID_TASKS_FORWARD);
        other.LoadString(ID_TASKS_OTHER);
    }
    switch (hitCode) {
    case CUITasksPane::kHitBack: return back;
    case CUITasksPane::kHitForward: return forward;
    case CUITasksPane::kHitOtherPanes: return other;
    default: return nullptr;
    }
}

} // namespace

CUITaskPaneMiniFrameWnd::CUITaskPaneMiniFrameWnd() : m_bMenuShown(FALSE) {}

CUITasksPane* CUITaskPaneMiniFrameWnd::GetTasksPane() const
{
    return DYNAMIC_DOWNCAST(CUITasksPane, GetFirstBar());
}

void CUITaskPaneMiniFrameWnd::GetBorderSize(CRect& border) const
{
    border.SetRect(3, 3, 3, 3);
}

void CUITaskPaneMiniFrameWnd::RebuildCaptionButtons(DWORD flags)
{
    RemoveCaptionButtons();
    // The newest button stands rightmost: the navigation goes in first so
    // that it reads Back, Forward, page menu, left of the frame's own.
    AddCaptionButton(CUITasksPane::kHitBack);
    AddCaptionButton(CUITasksPane::kHitForward);
    // 25 is made a drop button by the frame.
    AddCaptionButton(CUITasksPane::kHitOtherPanes);
    CUIBaseControlBar* bar = DYNAMIC_DOWNCAST(CUIBaseControlBar, GetFirstBar());
    if (flags & UIMF_BUTTON_MENU)
        AddCaptionButton(kHitMenu);
    if (flags & UIMF_BUTTON_PIN)
        AddCaptionButton(kHitPin);
    if ((flags & UIMF_BUTTON_CLOSE) && bar != nullptr && bar->CanClose())
        AddCaptionButton(kHitClose);
    captionButtons = flags | 0x70;
    if (m_hWnd == nullptr)
        return;
    UpdateNavigationButtons();
    RebuildCaptionButtonTips();
    LayoutCaptionButtons();
    SendMessage(WM_NCPAINT);
}

void CUITaskPaneMiniFrameWnd::UpdateNavigationButtons()
{
    CUITasksPane* pane = GetTasksPane();
    const BOOL hidden = pane == nullptr || pane->GetPageCount() < 2;
    for (CUIPaneCaptionButton* button : captionButtonList) {
        const int code = button->GetHitCode();
        if (code < CUITasksPane::kHitBack || code > CUITasksPane::kHitOtherPanes)
            continue;
        button->hidden = hidden;
        if (code == CUITasksPane::kHitBack)
            button->enabled = pane != nullptr && pane->CanGoBack();
        else if (code == CUITasksPane::kHitForward)
            button->enabled = pane != nullptr && pane->CanGoForward();
    }
}

void CUITaskPaneMiniFrameWnd::ShowToolbarOptionsMenu(int hitCode)
{
    CUITasksPane* pane = GetTasksPane();
    if (pane == nullptr) {
        CUIMiniFrameWnd::ShowToolbarOptionsMenu(hitCode);
        return;
    }
    switch (hitCode) {
    case CUITasksPane::kHitBack:
        pane->GoBack();
        break;
    case CUITasksPane::kHitForward:
        pane->GoForward();
        break;
    case CUITasksPane::kHitOtherPanes:
        m_bMenuShown = TRUE;
        pane->OnPressOtherTaskPane();
        m_bMenuShown = FALSE;
        break;
    default:
        CUIMiniFrameWnd::ShowToolbarOptionsMenu(hitCode);
        break;
    }
}

BOOL CUITaskPaneMiniFrameWnd::AnswerNavigationTip(NMHDR* header)
{
    if (header->hwndFrom != tooltip || tooltip == nullptr)
        return FALSE;
    const UINT_PTR id = header->idFrom;
    if (id < 1 || id > captionButtonList.size())
        return FALSE;
    LPCSTR text = NavigationTip(captionButtonList[id - 1]->GetHitCode());
    if (text == nullptr)
        return FALSE;
    AnswerTooltipText(header, text);
    return TRUE;
}

LRESULT CUITaskPaneMiniFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCPAINT:
        // The buttons follow the pane's pages at every paint.
        UpdateNavigationButtons();
        LayoutCaptionButtons();
        break;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header != nullptr && (header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW) &&
            AnswerNavigationTip(header))
            return 0;
        break;
    }
    case WM_NCHITTEST:
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE:
        // The page menu holds the caption still while it is open.
        if (m_bMenuShown)
            return message == WM_NCHITTEST ? HTCAPTION : 0;
        break;
    default:
        break;
    }
    return CUIMiniFrameWnd::WindowProc(message, wParam, lParam);
}
