// The floating frame's own non-client area: borders and caption sized,
// painted through the look and hit-tested here, caption buttons with hover,
// press and click, and their tooltips.
#include "ui/docking/MiniFrameWnd.h"

#include <commctrl.h>

#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWndGeometry.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

namespace {

// These codes double as WM_NCHITTEST answers from HitTestCaption, so a new one must differ from
// HTCLIENT and from the border codes that OnSetCursorMessage turns into sizing cursors. 0 is taken
// as well: pressedButton and hotButton use it for no button.
const int kHitPin = 9;
const int kHitClose = 20;
const int kHitMenu = 8;
const int kHitOptions = 25;

// One slot per button in list order, hidden ones included, so that index i means the same button
// in the slots, in the computed positions and in captionButtonList.
std::vector<MiniFrameCaptionButtonSlot> SlotsOf(const std::vector<CUIPaneCaptionButton*>& buttons)
{
    std::vector<MiniFrameCaptionButtonSlot> slots;
    for (CUIPaneCaptionButton* pButton : buttons)
        slots.push_back(MiniFrameCaptionButtonSlot{pButton->hidden, pButton->leftAligned});
    return slots;
}

} // namespace

// ---- Geometry ----

void CUIMiniFrameWnd::GetBorderSize(CRect& border) const
{
    CWnd* pBar = GetFirstBar();
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIToolBar))) {
        border.SetRect(3, 3, 3, 3);
        return;
    }
    // OnNcCalcSizeMessage, GetCaptionRect, HitTestCaption and PaintFrameBorder all take their
    // borders from here, which keeps the painted frame, the client area and the hit areas in step.
    const int cx = ::GetSystemMetrics(SM_CXFRAME);
    const int cy = ::GetSystemMetrics(SM_CYFRAME);
    border.SetRect(cx, cy, cx, cy);
}

// Relative to the window's top left corner, not to the screen. With borders of 3, a caption height
// of 17 and a window 200 wide the result is (3, 3, 197, 20). A caller that compares it with a
// screen point must offset it first, as HitTestCaption does.
void CUIMiniFrameWnd::GetCaptionRect(CRect& caption) const
{
    CRect window;
    GetWindowRect(&window);
    CRect border;
    GetBorderSize(border);
    caption.SetRect(border.left, border.top, window.Width() - border.right, border.top + captionHeight);
}

// Read from the bar on each call, so the next caption paint shows a renamed bar's new title.
// Without a bar the text is empty.
CString CUIMiniFrameWnd::GetCaptionText() const
{
    CString text;
    if (CWnd* pBar = GetFirstBar())
        pBar->GetWindowText(text);
    return text;
}

int CUIMiniFrameWnd::GetCaptionButtonsWidth() const
{
    int width = 0;
    for (CUIPaneCaptionButton* pButton : captionButtonList)
        width += pButton->GetSize().cx;
    return width;
}

void CUIMiniFrameWnd::CalcMinTrackSize(CSize barMinimum, MINMAXINFO* pInfo) const
{
    CRect border;
    GetBorderSize(border);
    // The last argument carries the frame's own minimum from RecalcCaptionHeight; the others let
    // the helper account for the bar, the borders, the caption and its buttons. Only
    // ptMinTrackSize is written, and the other MINMAXINFO fields stay as they came.
    const CSize size = CalcMiniFrameMinTrackSize(barMinimum, border, captionHeight, GetCaptionButtonsWidth(),
                                                 CSize(minTrackWidth, minTrackHeight));
    pInfo->ptMinTrackSize.x = size.cx;
    pInfo->ptMinTrackSize.y = size.cy;
}

void CUIMiniFrameWnd::RecalcCaptionHeight()
{
    captionHeight = ::GetSystemMetrics(SM_CYSMCAPTION);
    // The minimum follows the caption height: a caption of 17 gives 32 by 32.
    minTrackWidth = captionHeight + 15;
    minTrackHeight = captionHeight + 15;
}

BOOL CUIMiniFrameWnd::IsBlockedByCustomizeMode() const
{
    CWnd* pBar = GetFirstBar();
    // A frame without a bar counts as blocked too while customising. HitTestCaption then answers
    // HTNOWHERE for the whole frame.
    return CUIToolBar::IsCustomizeMode() && (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CUIToolBar)));
}

BOOL CUIMiniFrameWnd::IsCursorOverFrame() const
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // WindowFromPoint returns the child when the cursor is over a visible, enabled child window,
    // so a point over the bar gives FALSE although it lies in the frame's rectangle. Another
    // window covering the frame gives FALSE as well.
    return window.PtInRect(cursor) && ::WindowFromPoint(cursor) == m_hWnd;
}

BOOL CUIMiniFrameWnd::ShouldRollUp() const
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    // Unlike IsCursorOverFrame this looks at the rectangle alone: with the cursor over the bar the
    // frame stays open.
    return !window.PtInRect(cursor) && !pinState;
}

// ---- Caption buttons ----

CUIPaneCaptionButton* CUIMiniFrameWnd::FindCaptionButton(UINT hitCode) const
{
    // Callers pass hotButton or pressedButton without testing for 0. That works because
    // RebuildCaptionButtons adds only buttons with nonzero codes, so 0 finds nothing.
    for (CUIPaneCaptionButton* pButton : captionButtonList) {
        if ((UINT)pButton->GetHitCode() == hitCode)
            return pButton;
    }
    return nullptr;
}

CUIPaneCaptionButton* CUIMiniFrameWnd::AddCaptionButton(UINT hitCode)
{
    if (CUIPaneCaptionButton* pExisting = FindCaptionButton(hitCode))
        return pExisting;
    CUIPaneCaptionButton* pButton = nullptr;
    if (hitCode == (UINT)kHitOptions) {
        CUIPaneCaptionDropButton* pDrop = new CUIPaneCaptionDropButton((int)hitCode, FALSE);
        // Its menu is the toolkit's, not the system's.
        pDrop->plainMenu = FALSE;
        pButton = pDrop;
    } else {
        pButton = new CUIPaneCaptionButton((int)hitCode, FALSE);
    }
    // The list owns the button until RemoveCaptionButtons deletes it. Inserting at the head shifts
    // the index of the others, and with it their tooltip ids, and the new button has no laid-out
    // position yet. RebuildCaptionButtons therefore renews the tips and the layout after its last
    // addition.
    captionButtonList.insert(captionButtonList.begin(), pButton);
    return pButton;
}

void CUIMiniFrameWnd::RemoveCaptionButtons()
{
    for (CUIPaneCaptionButton* pButton : captionButtonList)
        delete pButton;
    captionButtonList.clear();
    captionButtons = 0;
    // Both codes refer to buttons that were just deleted, so they are cleared with the list.
    pressedButton = 0;
    hotButton = 0;
}

void CUIMiniFrameWnd::RebuildCaptionButtons(DWORD flags)
{
    RemoveCaptionButtons();
    CUIBaseControlBar* pBar = DYNAMIC_DOWNCAST(CUIBaseControlBar, GetFirstBar());
    // Each addition goes to the head, so the list ends up in reverse order of these tests. Flags
    // 0x07 with a bar that can close give menu, pin, close.
    if ((flags & UIMF_BUTTON_CLOSE) && pBar != nullptr && pBar->CanClose())
        AddCaptionButton(kHitClose);
    if (flags & UIMF_BUTTON_PIN)
        AddCaptionButton(kHitPin);
    if (flags & UIMF_BUTTON_MENU)
        AddCaptionButton(kHitMenu);
    if (flags & UIMF_BUTTON_OPTIONS)
        AddCaptionButton(kHitOptions);
    // Set after RemoveCaptionButtons, which zeroed it. The flags are kept as requested, so the
    // close bit stays set even when the bar cannot close and no such button was made.
    captionButtons = flags;
    // Before the window exists the list is still built; only the steps that need a window are left
    // out.
    if (m_hWnd == nullptr)
        return;
    // Tips come before the layout, because LayoutCaptionButtons finishes by moving the tooltip
    // rectangles and can only move tools that exist.
    RebuildCaptionButtonTips();
    LayoutCaptionButtons();
    SendMessage(WM_NCPAINT);
}

void CUIMiniFrameWnd::LayoutCaptionButtons()
{
    if (m_hWnd == nullptr)
        return;
    CRect caption;
    GetCaptionRect(caption);
    // The loop below indexes this result by button, so the helper has to return a point for every
    // slot, hidden ones included. The points are in window coordinates, like the caption they are
    // computed from.
    const std::vector<CPoint> positions =
        LayoutMiniFrameCaptionButtons(SlotsOf(captionButtonList), caption, GetCaptionButtonSize());
    for (size_t i = 0; i < captionButtonList.size(); ++i)
        captionButtonList[i]->position = positions[i];
    RepositionCaptionButtonTips();
}

void CUIMiniFrameWnd::RebuildCaptionButtonTips()
{
    if (tooltip == nullptr)
        return;
    const int count = (int)::SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    // A tool is only an index from 1 to the button count, and its text is asked for when it is
    // shown. With an equal count the old tools therefore serve new buttons unchanged, and only
    // their rectangles need renewing.
    if (count == (int)captionButtonList.size())
        return;
    // The tooltip control identifies a tool by window and id together, so these two fields are
    // enough to delete it.
    for (int i = 1; i <= count; ++i) {
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        info.hwnd = m_hWnd;
        info.uId = (UINT_PTR)i;
        ::SendMessageA(tooltip, TTM_DELTOOLA, 0, (LPARAM)&info);
    }
    for (size_t i = 1; i <= captionButtonList.size(); ++i) {
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        info.hwnd = m_hWnd;
        info.uId = (UINT_PTR)i;
        // The callback text makes the control send a TTN_NEEDTEXT notification to the frame, which
        // OnCaptionTipText answers from the button's current hit code.
        info.lpszText = LPSTR_TEXTCALLBACKA;
        ::SendMessageA(tooltip, TTM_ADDTOOLA, 0, (LPARAM)&info);
    }
}

void CUIMiniFrameWnd::RepositionCaptionButtonTips()
{
    if (tooltip == nullptr)
        return;
    const int count = (int)::SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    CRect window;
    GetWindowRect(&window);
    // Tool rectangles are in client coordinates while buttons are in window coordinates. The
    // window corner expressed in client coordinates is the shift: with a border of 3 and a caption
    // of 17 it is (-3, -20), so a button at (180, 4) gets its tool at (177, -16).
    CPoint origin = window.TopLeft();
    ScreenToClient(&origin);
    // Bounded by both counts, since buttons may have been added before the tools were rebuilt.
    for (int i = 0; i < (int)captionButtonList.size() && i < count; ++i) {
        CUIPaneCaptionButton* pButton = captionButtonList[i];
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        info.hwnd = m_hWnd;
        info.uId = (UINT_PTR)(i + 1);
        // A hidden button keeps its tool but with an empty rectangle, which no cursor position can
        // hit. The ids of the other tools stay unchanged that way.
        if (!pButton->hidden) {
            info.rect = pButton->GetRect();
            ::OffsetRect(&info.rect, origin.x, origin.y);
        }
        ::SendMessageA(tooltip, TTM_NEWTOOLRECTA, 0, (LPARAM)&info);
    }
}

BOOL CUIMiniFrameWnd::OnCaptionTipText(NMHDR* pHeader, LRESULT* pResult)
{
    // Tooltips of child windows can send the same notification here; theirs are left to the usual
    // handling. The null test keeps a missing tooltip from matching a header without a sender.
    if (pHeader->hwndFrom != tooltip || tooltip == nullptr)
        return FALSE;
    const UINT_PTR id = pHeader->idFrom;
    if (id < 1 || id > captionButtonList.size())
        return FALSE;
    // Ids start at 1, the list at 0. A string id of 0 means the button has no tip, and the empty
    // text then shows none.
    const UINT stringId = MiniFrameCaptionTipStringId((UINT)captionButtonList[id - 1]->GetHitCode());
    CString text;
    if (stringId != 0)
        text.LoadString(stringId);
    // The control may ask in either character set, and the two structures differ in the type of
    // their text buffer.
    if (pHeader->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHeader);
        lstrcpynA(pInfo->szText, text, (int)(sizeof(pInfo->szText) / sizeof(pInfo->szText[0])));
    } else {
        NMTTDISPINFOW* pInfo = reinterpret_cast<NMTTDISPINFOW*>(pHeader);
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, pInfo->szText,
                              (int)(sizeof(pInfo->szText) / sizeof(pInfo->szText[0])));
    }
    *pResult = 0;
    return TRUE;
}

void CUIMiniFrameWnd::CreateCaptionTooltip()
{
    // TTS_ALWAYSTIP shows tips while the frame is inactive, as a floating frame often is. The
    // frame owns the tooltip window, so the system destroys both together. No tools are added
    // here, and on failure the handle stays null, which the tip methods test for.
    tooltip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (tooltip == nullptr)
        return;
    ::SendMessageA(tooltip, TTM_ACTIVATE, TRUE, 0);
}

BOOL CUIMiniFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Esc ends a move wherever the focus is inside the frame.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && beingMoved) {
        // Sent straight to the frame, since the focus may be in a child. Returning TRUE afterwards
        // keeps the key from being dispatched or translated into a second WM_CHAR.
        SendMessage(WM_CHAR, VK_ESCAPE, pMsg->lParam);
        return TRUE;
    }
    switch (pMsg->message) {
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONUP: case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // The tools are added without TTF_SUBCLASS, so the control sees the mouse only through
        // these relayed messages. While a button is hot the frame normally holds the capture, and
        // moves over the caption then arrive as WM_MOUSEMOVE, which is in the list.
        if (tooltip != nullptr)
            ::SendMessageA(tooltip, TTM_RELAYEVENT, 0, (LPARAM)pMsg);
        break;
    default:
        break;
    }
    return CMiniFrameWnd::PreTranslateMessage(pMsg);
}

CUIPaneCaptionButton* CUIMiniFrameWnd::HitTestCaptionButton(CPoint screen) const
{
    CRect window;
    GetWindowRect(&window);
    // Button positions count from the mirrored side in a right-to-left frame, while the window
    // rectangle and the cursor are in plain screen coordinates.
    if (GetExStyle() & WS_EX_LAYOUTRTL)
        screen.x = MirrorMiniFrameX(screen.x, window);
    for (CUIPaneCaptionButton* pButton : captionButtonList) {
        CRect rect = pButton->GetRect();
        rect.OffsetRect(window.left, window.top);
        if (rect.PtInRect(screen))
            return pButton;
    }
    return nullptr;
}

void CUIMiniFrameWnd::RedrawCaptionButton(CUIPaneCaptionButton* pButton)
{
    if (pButton == nullptr || m_hWnd == nullptr)
        return;
    // OnNcPaintMessage clips to this rectangle while it is set. SendMessage returns only after the
    // paint, so the rectangle is valid throughout it; it must be emptied afterwards, or the next
    // full repaint would draw nothing but this button.
    buttonRepaintRect = pButton->GetRect();
    SendMessage(WM_NCPAINT);
    buttonRepaintRect.SetRectEmpty();
    UpdateWindow();
}

int CUIMiniFrameWnd::TrackCaptionButtonHover(int x, int y)
{
    CUIPaneCaptionButton* pUnder = HitTestCaptionButton(CPoint(x, y));
    // A disabled button counts as no button, so moving onto one also cools the previous hot
    // button.
    const int newHot = pUnder != nullptr && pUnder->enabled ? pUnder->GetHitCode() : 0;
    if (newHot != hotButton) {
        CUIPaneCaptionButton* pOld = FindCaptionButton((UINT)hotButton);
        const int oldHot = hotButton;
        // Nothing is repainted while the cursor stays on the same button. Going from pin to close
        // repaints just those two, and the capture stays as it is.
        hotButton = newHot;
        if (pUnder != nullptr && newHot != 0) {
            pUnder->hot = TRUE;
            RedrawCaptionButton(pUnder);
        }
        if (pOld != nullptr) {
            pOld->hot = FALSE;
            RedrawCaptionButton(pOld);
        }
        // The capture is taken when the cursor first reaches a button, because without it the
        // frame would get no message once the cursor has left the window and the button would stay
        // hot. It is given back when no button is hot, unless a frame move is using it. While a
        // button is pressed the capture is left alone.
        if (pressedButton == 0) {
            if (newHot == 0 && ::GetCapture() == m_hWnd && !beingMoved)
                ::ReleaseCapture();
            else if (newHot != 0 && oldHot == 0)
                SetCapture();
        }
    }
    return hotButton;
}

void CUIMiniFrameWnd::ResetCaptionButtonStates()
{
    if (CUIPaneCaptionButton* pPressed = FindCaptionButton((UINT)pressedButton)) {
        // The flags change before RedrawCaptionButton, which paints at once with whatever state it
        // finds.
        pPressed->pushed = FALSE;
        pPressed->pressed = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RedrawCaptionButton(pPressed);
    }
    if (CUIPaneCaptionButton* pHot = FindCaptionButton((UINT)hotButton)) {
        pHot->hot = FALSE;
        RedrawCaptionButton(pHot);
    }
    pressedButton = 0;
    hotButton = 0;
}

// ---- Painting ----

void CUIMiniFrameWnd::PaintFrameBorder(CDC* pDC)
{
    CUIFrameDockManager* pManager = GetOwnerDockManager();
    if (pManager == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    // The window rectangle moved to the origin, since the DC passed in works in window
    // coordinates.
    const CRect rect(0, 0, window.Width(), window.Height());
    CRect border;
    GetBorderSize(border);
    CWnd* pBar = GetFirstBar();
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIToolBar))) {
        ::FillRect(pDC->GetSafeHdc(), &rect, (HBRUSH)GetGlobalData().brushButtonFace.GetSafeHandle());
        GetVisualManager()->PaintToolbarMiniFrameBorder(pDC, this, rect, border);
    } else {
        GetVisualManager()->PaintMiniFrameBorder(pDC, this, rect, border);
    }
}

void CUIMiniFrameWnd::PaintCaptionButtons(CDC* pDC)
{
    for (CUIPaneCaptionButton* pButton : captionButtonList) {
        // This outlasts the paint: a button enabled here stays enabled for hover and clicks after
        // customising ends, until something else disables it.
        if (CUIToolBar::IsCustomizeMode())
            pButton->enabled = TRUE;
        const int state = pButton->GetHitCode() == kHitPin && pinState ? 1 : 0;
        pButton->Paint(pDC, TRUE, 0, state, FALSE);
        // The colour holds for one paint. OnNcPaintMessage sets it on every button again before it
        // comes here.
        pButton->color = (COLORREF)-1;
    }
}

void CUIMiniFrameWnd::OnNcPaintMessage()
{
    if (GetOwnerDockManager() == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // The client offset has to come first, because the next line zeroes the window corner it
    // relies on.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);

    CWindowDC windowDC(this);
    // Only the caption and borders leave the buffer: the client area
    // belongs to the bar.
    windowDC.ExcludeClipRect(&client);
    if (!buttonRepaintRect.IsRectEmpty())
        windowDC.IntersectClipRect(&buttonRepaintRect);
    // Declared after windowDC, so it is destroyed before the DC it was given.
    COffscreenDC buffer(&windowDC, window);
    CDC* pDC = buffer.Target();
    const int saved = pDC->SaveDC();
    // The same clip as on the window DC is repeated on the drawing target, between SaveDC and
    // RestoreDC so that it ends with the painting.
    pDC->ExcludeClipRect(&client);
    if (!buttonRepaintRect.IsRectEmpty())
        pDC->IntersectClipRect(&buttonRepaintRect);

    PaintFrameBorder(pDC);
    CRect caption;
    GetCaptionRect(caption);
    // The look returns the text colour that suits the caption it painted, and both the title and
    // the buttons use it.
    const COLORREF textColor = GetVisualManager()->PaintMiniFrameCaption(pDC, caption, this, captionActive);
    for (CUIPaneCaptionButton* pButton : captionButtonList)
        pButton->color = textColor;

    // The positions come from the last LayoutCaptionButtons; painting does not lay out again. They
    // let the title rectangle take the buttons into account.
    std::vector<CPoint> positions;
    for (CUIPaneCaptionButton* pButton : captionButtonList)
        positions.push_back(pButton->position);
    CRect title = MiniFrameTitleRect(caption, SlotsOf(captionButtonList), positions, GetCaptionButtonSize());
    const CString text = GetCaptionText();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(textColor);
    CFont* pOldFont = pDC->SelectObject(&GetGlobalData().fontRegular);
    AfxDrawText(pDC->GetSafeHdc(), text, text.GetLength(), &title, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);

    PaintCaptionButtons(pDC);
    pDC->RestoreDC(saved);
}

// ---- Non-client messages ----

void CUIMiniFrameWnd::OnNcCalcSizeMessage(NCCALCSIZE_PARAMS* pParams)
{
    CRect border;
    GetBorderSize(border);
    // The first rectangle comes in as the proposed window and goes out as the client area; it sits
    // at the same address in both forms of the message. A window of (100, 100, 300, 250) with
    // borders of 3 and a caption of 17 leaves (103, 120, 297, 247).
    RECT& rect = pParams->rgrc[0];
    rect.left += border.left;
    rect.right -= border.right;
    rect.top += border.top + captionHeight;
    rect.bottom -= border.bottom;
    // A rolled-up or very small frame can be smaller than its borders and caption; the client area
    // then becomes empty instead of inverted.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

int CUIMiniFrameWnd::HitTestCaption(int x, int y, BOOL moveTest)
{
    if (m_hWnd == nullptr || IsBlockedByCustomizeMode())
        return HTNOWHERE;
    const CPoint point(x, y);
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    CRect border;
    GetBorderSize(border);
    CRect caption;
    GetCaptionRect(caption);
    // From window to screen coordinates, to match the point and the other rectangles.
    caption.OffsetRect(window.left, window.top);
    CWnd* pBar = GetFirstBar();
    const BOOL toolbar = pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIToolBar));
    const CSize corner(::GetSystemMetrics(SM_CXCURSOR) / 2, ::GetSystemMetrics(SM_CYCURSOR) / 2);
    const int hit = HitTestMiniFrameBorder(point, window, client, caption, border, toolbar, corner, moveTest);
    if (hit == kMiniFrameHitDefault)
        return (int)::DefWindowProcA(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    // The caption itself reports HTCLIENT, so a press there arrives as a client mouse message and
    // the frame runs its own move. Only a button turns the answer into its own code, for example
    // 20 over close, and its clicks arrive as non-client messages. With moveTest the buttons are
    // not looked at.
    if (hit == HTCLIENT && !moveTest && caption.PtInRect(point)) {
        if (CUIPaneCaptionButton* pButton = HitTestCaptionButton(point))
            return pButton->GetHitCode();
    }
    return hit;
}

BOOL CUIMiniFrameWnd::OnSetCursorMessage(UINT hitCode)
{
    LPCSTR cursor = nullptr;
    switch (hitCode) {
    case HTLEFT: case HTRIGHT: cursor = (LPCSTR)IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: cursor = (LPCSTR)IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = (LPCSTR)IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = (LPCSTR)IDC_SIZENESW; break;
    default: return FALSE;
    }
    ::SetCursor(::LoadCursorA(nullptr, cursor));
    return TRUE;
}

void CUIMiniFrameWnd::UpdateCaptionActive()
{
    HWND focus = ::GetFocus();
    const BOOL active = focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    // This runs on every idle update, so the caption is repainted only on a real change. Both
    // sides are plain 0 or 1, which makes the comparison reliable.
    if (active == captionActive)
        return;
    captionActive = active;
    if (GetOwnerDockManager() != nullptr)
        SendMessage(WM_NCPAINT);
}

int CUIMiniFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // A click on a floating toolbar's caption or border raises its frame
    // without taking the activation from the frame the toolbar works for.
    CWnd* pBar = GetFirstBar();
    if (pBar != nullptr && ::IsWindow(pBar->m_hWnd) && pBar->IsKindOf(RUNTIME_CLASS(CUIToolBar))) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // moveTest is TRUE so that the caption does not answer HTCLIENT here; a click on the
        // toolbar itself goes on to the default below. MA_NOACTIVATE does not discard the click,
        // so caption buttons still receive it.
        if (HitTestCaption(cursor.x, cursor.y, TRUE) != HTCLIENT) {
            ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return MA_NOACTIVATE;
        }
    }
    return CMiniFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CUIMiniFrameWnd::HandleCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_NCCALCSIZE:
        OnNcCalcSizeMessage(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        result = 0;
        return TRUE;
    case WM_NCPAINT:
        OnNcPaintMessage();
        result = 0;
        return TRUE;
    case WM_NCHITTEST:
        // The casts keep the sign: on a monitor left of the primary one a low word of 65526 means
        // x = -10.
        result = HitTestCaption((short)LOWORD(lParam), (short)HIWORD(lParam), FALSE);
        return TRUE;
    case WM_NCACTIVATE:
        // Never the default handling: it would paint a system caption over
        // ours. A synchronised frame follows its owner through
        // WM_FLOATSTATUS, which sends this without the style bit.
        if ((GetStyle() & MFS_SYNCACTIVE) == 0)
            UpdateCaptionActive();
        // TRUE lets the activation change go ahead; FALSE would refuse a deactivation.
        result = TRUE;
        return TRUE;
    case WM_IDLEUPDATECMDUI:
        UpdateCaptionActive();
        // Returning TRUE ends the handling of this message, so the frame passes it on to its child
        // windows itself.
        SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, TRUE, TRUE);
        result = 0;
        return TRUE;
    case WM_SETCURSOR:
        if (OnSetCursorMessage(LOWORD(lParam))) {
            result = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_NCMOUSEMOVE:
        // During a move the frame needs the capture, which hover tracking could otherwise take or
        // change.
        if (!skipNextMouseMove && !beingMoved)
            TrackCaptionButtonHover((short)LOWORD(lParam), (short)HIWORD(lParam));
        return FALSE;
    case WM_GETMINMAXINFO: {
        CUIControlBar* pBar = DYNAMIC_DOWNCAST(CUIControlBar, GetFirstBar());
        // Without a CUIControlBar the system's own minimum stays in force.
        if (pBar != nullptr) {
            CSize minimum(0, 0);
            pBar->GetMinSize(minimum);
            CalcMinTrackSize(minimum, reinterpret_cast<MINMAXINFO*>(lParam));
        }
        return FALSE;
    }
    case WM_WINDOWPOSCHANGING: {
        // Programmatic moves too: never less than a caption height of the
        // frame inside the work area.
        WINDOWPOS* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Applies to every position change, so moving, sizing or raising the frame through
        // SetWindowPos does not activate it.
        pPos->flags |= SWP_NOACTIVATE;
        if ((pPos->flags & SWP_NOMOVE) == 0) {
            CRect window;
            GetWindowRect(&window);
            // With SWP_NOSIZE the cx and cy fields carry no meaning, so the current size stands in
            // for them.
            const CSize size = (pPos->flags & SWP_NOSIZE) ? window.Size() : CSize(pPos->cx, pPos->cy);
            CRect rect(CPoint(pPos->x, pPos->y), size);
            CUIDockingHelper::FitRectToWorkArea(rect, captionHeight, captionHeight, captionHeight, captionHeight);
            // Only the position is written back; the requested size is left as it was.
            pPos->x = rect.left;
            pPos->y = rect.top;
        }
        return FALSE;
    }
    case WM_SETTINGCHANGE:
        RecalcCaptionHeight();
        return FALSE;
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased, so nothing is filled behind the bar that
        // covers the client area and it does not flicker.
        result = 1;
        return TRUE;
    case WM_NOTIFY: {
        NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
        if (pHeader != nullptr && (pHeader->code == TTN_NEEDTEXTA || pHeader->code == TTN_NEEDTEXTW) &&
            OnCaptionTipText(pHeader, &result))
            return TRUE;
        return FALSE;
    }
    default:
        return FALSE;
    }
    (void)wParam;
}
