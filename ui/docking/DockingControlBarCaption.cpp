// The docking pane's non-client area: the caption buttons and their layout,
// caption painting, hit testing, the buttons' tooltips, the focus tracking
// that switches the caption between its active and inactive look, and the
// caption text.
#include "ui/docking/DockingControlBar.h"

#include "framework/Gdi.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/VisualManager.h"

namespace {

// Tooltip tools of the caption buttons, in button order.
struct CaptionTool
{
    int hitCode;
    UINT toolId;
};
const CaptionTool kCaptionTools[] = {
    {UIHT_CLOSE, 1},
    {UIHT_PIN, 2},
    {UIHT_MENU, 3},
};

// String ids of the tips.
const UINT kTipClose = 16032;
const UINT kTipAutoHide = 16033;
const UINT kTipAutoHideAll = 16036;
const UINT kTipMenu = 17038;

// The gap between the caption's edges and the buttons, and between buttons.
const int kButtonGap = 2;

BOOL IsCtrlDown()
{
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The texts answered to the tooltips, one per string for the class: the
// tooltip reads the text after the notification has returned, so it must
// outlive it, and a later request for another tool must not move it.
LPCSTR TipText(UINT textId)
{
    struct Entry
    {
        UINT id;
        CString text;
    };
    static Entry entries[] = {{kTipClose, CString()}, {kTipAutoHide, CString()}, {kTipAutoHideAll, CString()},
                              {kTipMenu, CString()}};
    for (Entry& entry : entries) {
        if (entry.id != textId)
            continue;
        if (entry.text.IsEmpty())
            entry.text.LoadString(textId);
        return entry.text.IsEmpty() ? nullptr : (LPCSTR)entry.text;
    }
    return nullptr;
}

} // namespace

void LayoutPaneCaptionButtons(const std::vector<CUIPaneCaptionButton*>& buttons, int windowWidth, int captionHeight,
                              CSize buttonSize, BOOL canAutoHide, BOOL canClose, BOOL menuShown)
{
    if (captionHeight <= 0) {
        for (CUIPaneCaptionButton* pButton : buttons)
            pButton->hidden = TRUE;
        return;
    }
    const int y = (captionHeight - buttonSize.cy) / 2;
    int leftCursor = kButtonGap;
    int rightCursor = windowWidth - kButtonGap - buttonSize.cx;
    for (CUIPaneCaptionButton* pButton : buttons) {
        pButton->pressed = FALSE;
        pButton->hot = FALSE;
        const int code = pButton->GetHitCode();
        pButton->hidden = (code == UIHT_PIN && !canAutoHide) || (code == UIHT_CLOSE && !canClose) ||
                          (code == UIHT_MENU && !menuShown);
        if (pButton->leftAligned) {
            pButton->position = CPoint(leftCursor, y);
            if (!pButton->hidden)
                leftCursor += buttonSize.cx + kButtonGap;
        } else {
            pButton->position = CPoint(rightCursor, y);
            if (!pButton->hidden)
                rightCursor -= buttonSize.cx + kButtonGap;
        }
    }
    // Left-aligned buttons are kept only while they leave the right group
    // its room.
    for (CUIPaneCaptionButton* pButton : buttons) {
        if (pButton->leftAligned)
            pButton->hidden = pButton->position.x >= rightCursor;
    }
}

// ---- Message map ----

BEGIN_MESSAGE_MAP(CUIDockingControlBar, CUIControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_CLOSE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_NCMOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_TIMER()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETTINGCHANGE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

// ---- Creation and destruction ----

int CUIDockingControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    GetDragDistance();
    CreateCaptionButtons();
    return 0;
}

void CUIDockingControlBar::EnsureCaptionToolTip()
{
    // The tooltip is made when the mouse first comes over the pane, not with
    // the pane: a popup window costs dozens of round trips to the window
    // server, and a frame builds its panes long before anyone points at one.
    if (toolTip.GetSafeHwnd() != nullptr || !::IsWindow(m_hWnd))
        return;
    if (!toolTip.Create(this, TTS_ALWAYSTIP))
        return;
    toolTip.Activate(TRUE);
    const int maxWidth = GetGlobalData().maxTooltipWidth;
    if (maxWidth != -1)
        toolTip.SetMaxTipWidth(maxWidth);
    const CRect empty(0, 0, 0, 0);
    for (const CaptionTool& tool : kCaptionTools)
        toolTip.AddRelayedTool(this, LPSTR_TEXTCALLBACKA, &empty, tool.toolId);
    RepositionCaptionButtonTips();
}

void CUIDockingControlBar::OnDestroy()
{
    RemoveCaptionButtons();
    DropAutoHideButton();
    if (GetParentMiniFrame() != nullptr)
        RemoveFromMiniFrame(nullptr, 0);
    else
        Undock(TRUE);
    if (::IsWindow(toolTip.GetSafeHwnd()))
        toolTip.DestroyWindow();
    CUIControlBar::OnDestroy();
}

void CUIDockingControlBar::CreateCaptionButtons()
{
    RemoveCaptionButtons();
    for (const CaptionTool& tool : kCaptionTools)
        captionButtons.push_back(new CUIPaneCaptionButton(tool.hitCode, FALSE));
}

void CUIDockingControlBar::RemoveCaptionButtons()
{
    for (CUIPaneCaptionButton* pButton : captionButtons)
        delete pButton;
    captionButtons.clear();
}

CUIPaneCaptionButton* CUIDockingControlBar::FindCaptionButton(int hitCode) const
{
    for (CUIPaneCaptionButton* pButton : captionButtons) {
        if (pButton->GetHitCode() == hitCode)
            return pButton;
    }
    return nullptr;
}

CUIPaneCaptionButton* CUIDockingControlBar::EnableCaptionButton(int hitCode, BOOL enabled)
{
    CUIPaneCaptionButton* pButton = FindCaptionButton(hitCode);
    if (pButton != nullptr)
        pButton->enabled = enabled;
    return pButton;
}

CUIPaneCaptionButton* CUIDockingControlBar::FindCaptionButtonAt(CPoint point) const
{
    CRect window;
    GetWindowRect(&window);
    for (CUIPaneCaptionButton* pButton : captionButtons) {
        CRect rect = pButton->GetRect();
        rect.OffsetRect(window.TopLeft());
        if (rect.PtInRect(point))
            return pButton;
    }
    return nullptr;
}

// ---- Caption layout and painting ----

void CUIDockingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    const CRect window = lpncsp->rgrc[0];
    Default();
    if (IsFloating()) {
        // The mini frame draws the caption and its own buttons.
        for (CUIPaneCaptionButton* pButton : captionButtons)
            pButton->hidden = TRUE;
        return;
    }
    CRect client = window;
    client.top += captionHeight;
    LayoutPaneCaptionButtons(captionButtons, window.Width(), captionHeight, GetCaptionButtonSize(), CanAutoHide(),
                             CanClose(), CUIFrameDockManager::paneCaptionMenuButton != 0);
    client.NormalizeRect();
    lpncsp->rgrc[0] = client;
    RepositionCaptionButtonTips();
}

void CUIDockingControlBar::RepositionCaptionButtonTips()
{
    if (!::IsWindow(toolTip.GetSafeHwnd()))
        return;
    CRect window;
    GetWindowRect(&window);
    CPoint origin = window.TopLeft();
    ScreenToClient(&origin);
    const int tools = toolTip.GetToolCount();
    for (int i = 0; i < (int)captionButtons.size() && i < tools; i++) {
        CRect rect = captionButtons[i]->GetRect();
        rect.OffsetRect(origin);
        toolTip.SetToolRect(this, (UINT_PTR)(i + 1), &rect);
    }
}

BOOL CUIDockingControlBar::NonClientPartIn(HRGN screenArea) const
{
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    HRGN frame = ::CreateRectRgnIndirect(&window);
    HRGN inner = ::CreateRectRgnIndirect(&client);
    ::CombineRgn(frame, frame, inner, RGN_DIFF);
    const int overlap = ::CombineRgn(frame, frame, screenArea, RGN_AND);
    ::DeleteObject(inner);
    ::DeleteObject(frame);
    return overlap != NULLREGION;
}

void CUIDockingControlBar::OnNcPaint()
{
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);

    // The message names what to paint (screen coordinates; 1, or 0 when
    // sent by the pane itself, for everything): when that lies wholly in the
    // client area the caption and borders are intact. The region, not the
    // client's pending update, decides: a pane moved or grown by a slider
    // drag has its client bits copied and only a strip of them pending, but
    // its caption lands on another window's old pixels.
    const MSG* message = GetCurrentMessage();
    const WPARAM area = message != nullptr && message->message == WM_NCPAINT ? message->wParam : 0;
    if (area > 1 && !NonClientPartIn(reinterpret_cast<HRGN>(area)))
        return;

    CWindowDC windowDC(this);
    // Only the caption strip and borders leave the buffer: the client area
    // belongs to the children.
    windowDC.ExcludeClipRect(&client);
    if (!repaintRect.IsRectEmpty())
        windowDC.IntersectClipRect(&repaintRect);
    COffscreenDC buffer(&windowDC, window);
    CDC* pDC = buffer.Target();
    const int saved = pDC->SaveDC();
    pDC->ExcludeClipRect(&client);
    if (!repaintRect.IsRectEmpty())
        pDC->IntersectClipRect(&repaintRect);
    pDC->IntersectClipRect(&window);

    CUIVisualManager* pLook = GetVisualManager();
    pLook->PaintBarBackground(pDC, this, window, window, TRUE);
    if (captionHeight > 0 && !IsFloating()) {
        PaintCaption(pDC, CRect(client.left, 0, window.right, captionHeight - 2));
        for (CUIPaneCaptionButton* pButton : captionButtons) {
            const int code = pButton->GetHitCode();
            const int state = code == UIHT_MENU ? 1 : (code == UIHT_PIN ? autoHidden : 0);
            pButton->Paint(pDC, activeCaption, 0, state, FALSE);
            pButton->color = (COLORREF)-1;
        }
    }
    pDC->RestoreDC(saved);
}

void CUIDockingControlBar::PaintCaption(CDC* pDC, CRect caption)
{
    // The right group ends the text: its leftmost visible button.
    CRect rightGroup(caption.right, caption.bottom, caption.right, caption.bottom);
    int leftEdge = caption.left;
    for (CUIPaneCaptionButton* pButton : captionButtons) {
        if (pButton->hidden)
            continue;
        if (pButton->leftAligned)
            leftEdge = pButton->GetRect().right;
        else
            rightGroup = pButton->GetRect();
    }

    const COLORREF textColor =
        GetVisualManager()->PaintDockingPaneCaption(pDC, this, activeCaption, caption, rightGroup);
    for (CUIPaneCaptionButton* pButton : captionButtons)
        pButton->color = textColor;

    CString text;
    GetWindowText(text);
    CRect textRect(leftEdge, caption.top + 1, rightGroup.left, caption.bottom);
    textRect.DeflateRect(2 * kButtonGap, 0);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(textColor);
    CFont* pOldFont = pDC->SelectObject(&GetGlobalData().fontRegular);
    AfxDrawText(pDC->GetSafeHdc(), text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

void CUIDockingControlBar::OnPaint()
{
    // The children draw the client area; there is nothing of the pane's own.
    ValidateRect(nullptr);
}

void CUIDockingControlBar::RedrawCaptionButton(CUIPaneCaptionButton* pButton)
{
    if (pButton == nullptr || !pButton->enabled)
        return;
    repaintRect = pButton->GetRect();
    SendMessage(WM_NCPAINT);
    repaintRect.SetRectEmpty();
    UpdateWindow();
}

// ---- Hit testing ----

int CUIDockingControlBar::HitTestPane(CPoint point, BOOL wantCaption)
{
    CRect window;
    GetWindowRect(&window);
    if (!window.PtInRect(point))
        return 0;
    if (FindFrameDockManager() != nullptr) {
        if (CUIPaneCaptionButton* pButton = FindCaptionButtonAt(point))
            return pButton->GetHitCode();
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    if (client.PtInRect(point))
        return UIHT_CLIENT;
    if (GetParentMiniFrame() != nullptr)
        return UIHT_NOWHERE;
    const CRect caption(window.left, window.top + 1, window.right, window.top + 1 + captionHeight);
    if (caption.PtInRect(point))
        return wantCaption ? UIHT_CAPTION : UIHT_CLIENT;
    return UIHT_NOWHERE;
}

LRESULT CUIDockingControlBar::OnNcHitTest(CPoint point)
{
    const int hit = HitTestPane(point, FALSE);
    if (hit == UIHT_NOWHERE)
        return Default();
    return hit;
}

void CUIDockingControlBar::OnSettingChange(UINT, LPCSTR)
{
    Default();
    if (hasCaption) {
        captionHeight = 0;
        EnableCaption(TRUE);
    }
}

LRESULT CUIDockingControlBar::OnSetText(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    if (!result)
        return result;
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    if (IsTabbed()) {
        HWND hTab = nullptr;
        CUIBaseTabWnd* pTabs = GetParentTabWindow(&hTab);
        if (pTabs != nullptr && GetParentTabbedBar() != nullptr) {
            const int index = pTabs->GetTabFromHwnd(hTab);
            CString label;
            if (index >= 0 && pTabs->GetTabLabel(index, label) && label != CString(text != nullptr ? text : ""))
                pTabs->SetTabLabel(index, text != nullptr ? text : "");
        }
    } else if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame()) {
        pFrame->SetWindowPos(nullptr, 0, 0, 0, 0,
                             SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (autoHidden) {
        RecalcHostLayout(nullptr);
    } else {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return result;
}

// ---- Tooltips and focus ----

BOOL CUIDockingControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    // The tooltip's request codes are compared in full: their low words
    // alone match unrelated notifications.
    if (pHeader != nullptr && (pHeader->code == TTN_NEEDTEXTA || pHeader->code == TTN_NEEDTEXTW) &&
        pHeader->hwndFrom == toolTip.GetSafeHwnd() && toolTip.GetSafeHwnd() != nullptr)
        return AnswerCaptionTip(pHeader, pResult);
    return CUIControlBar::OnNotify(wParam, lParam, pResult);
}

BOOL CUIDockingControlBar::AnswerCaptionTip(NMHDR* pHeader, LRESULT* pResult)
{
    UINT textId = 0;
    switch (pHeader->idFrom) {
    case 1:
        textId = kTipClose;
        break;
    case 2:
        textId = IsCtrlDown() && IsAutoHideAllEnabled() ? kTipAutoHideAll : kTipAutoHide;
        break;
    case 3:
        textId = kTipMenu;
        break;
    default:
        return FALSE;
    }
    LPCSTR text = TipText(textId);
    if (text == nullptr)
        return FALSE;
    if (pHeader->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHeader);
        pInfo->lpszText = const_cast<LPSTR>(text);
        pInfo->hinst = nullptr;
    } else {
        // The wide text goes into the request's own buffer (80 characters).
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
        const int room = (int)(sizeof(pInfo->szText) / sizeof(pInfo->szText[0]));
        if (::MultiByteToWideChar(CP_ACP, 0, text, -1, pInfo->szText, room) == 0)
            pInfo->szText[0] = 0;
        pInfo->szText[room - 1] = 0;
        pInfo->lpszText = pInfo->szText;
        pInfo->hinst = nullptr;
    }
    if (pResult != nullptr)
        *pResult = 0;
    return TRUE;
}

void CUIDockingControlBar::RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler)
{
    CUIControlBar::RefreshCommandUI(pTarget, disableIfNoHandler);
    HWND hFocus = ::GetFocus();
    const BOOL active = hFocus != nullptr && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    if (active != activeCaption) {
        activeCaption = active;
        SendMessage(WM_NCPAINT);
    }
}
