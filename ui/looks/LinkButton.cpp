/*
 * Runs a button as a hyperlink: it paints and measures an underlined caption and hands the built
 * link to a replaceable opener. Mouse clicks arrive as a reflected BN_CLICKED, while the keyboard
 * is caught earlier, in message pre-translation; both end in OpenLink. Painting and measuring
 * select the font through the same method, so the fitted size matches the drawn text. With an
 * image, both fall back to the base button.
 */
#include "ui/looks/LinkButton.h"

#include <shellapi.h>
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNCREATE(CUIURLLinkButton, CUIButton)

CUIURLLinkButton::LinkOpener CUIURLLinkButton::s_opener = &::ShellExecuteA;

BEGIN_MESSAGE_MAP(CUIURLLinkButton, CUIButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CUIURLLinkButton::CUIURLLinkButton()
{
    borderStyle = BorderNone;
    transparent = TRUE;
    // A press must not shift the caption, as it would on a push button.
    pressedOffset = CSize(0, 0);
    textColor = ::GetSysColor(COLOR_HIGHLIGHT);
    hotTextColor = RGB(0, 0, 255);
    SetHandCursor();
}

CUIURLLinkButton::LinkOpener CUIURLLinkButton::SetLinkOpener(LinkOpener opener)
{
    // The opener is static, so a replacement applies to every link button until the returned one
    // is set back.
    const LinkOpener previous = s_opener;
    s_opener = opener != nullptr ? opener : &::ShellExecuteA;
    return previous;
}

CString CUIURLLinkButton::GetLink() const
{
    // The prefix goes in front of the caption as well: prefix "mailto:", an empty url and the
    // caption "Support" give "mailto:Support".
    CString target = url;
    if (target.IsEmpty())
        GetWindowText(target);
    return urlPrefix + target;
}

void CUIURLLinkButton::OpenLink()
{
    CWaitCursor wait;
    const CString link = GetLink();
    // A null operation asks the shell for the default verb of the link.
    s_opener(GetSafeHwnd(), nullptr, link, nullptr, nullptr, SW_SHOWNORMAL);
}

// The parent hears of the click too.
BOOL CUIURLLinkButton::OnClicked()
{
    if (!IsWindowEnabled())
        return FALSE;
    // The handle is kept in a local because the window may be gone once the opener returns;
    // members are touched only if it still exists.
    const HWND hWnd = m_hWnd;
    OpenLink();
    if (::IsWindow(hWnd)) {
        hover = FALSE;
        RedrawWindow();
    }
    return FALSE;
}

BOOL CUIURLLinkButton::PreTranslateMessage(MSG* pMsg)
{
    // Space is swallowed on press and release, so it never clicks the button. Enter acts on
    // release, and its press is swallowed too. This path calls OpenLink directly, so the parent
    // gets no BN_CLICKED for it.
    if (pMsg->hwnd == m_hWnd) {
        const WPARAM key = pMsg->wParam;
        if (pMsg->message == WM_KEYDOWN && (key == VK_SPACE || key == VK_RETURN))
            return TRUE;
        if (pMsg->message == WM_KEYUP && key == VK_SPACE)
            return TRUE;
        if (pMsg->message == WM_KEYUP && key == VK_RETURN) {
            OpenLink();
            return TRUE;
        }
    }
    return CUIButton::PreTranslateMessage(pMsg);
}

HFONT CUIURLLinkButton::ChooseFontForDC(CDC* dc)
{
    // Returns the font that was selected before; the caller has to select it back.
    return (HFONT)::SelectObject(dc->GetSafeHdc(), GetGlobalData().fontUnderline.GetSafeHandle());
}

void CUIURLLinkButton::PaintContent(CDC* dc, const CRect& rect, UINT itemState)
{
    if (imageSize.cx > 0) {
        CUIButton::PaintContent(dc, rect, itemState);
        return;
    }
    CString caption;
    GetWindowText(caption);
    const HFONT oldFont = ChooseFontForDC(dc);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(hover ? hotTextColor : textColor);
    CRect text = rect;
    PaintText(dc, caption, text, DT_SINGLELINE);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    ::SelectObject(dc->GetSafeHdc(), oldFont);
}

void CUIURLLinkButton::PaintFocusFrame(CDC* dc, CRect)
{
    CRect client;
    GetClientRect(&client);
    dc->DrawFocusRect(client);
}

CSize CUIURLLinkButton::SizeToContent(BOOL verticalCenter, BOOL horizontalCenter)
{
    if (imageSize.cx > 0)
        return MeasureContent(FALSE);
    CString caption;
    GetWindowText(caption);
    CRect text(0, 0, 0, 0);
    {
        CClientDC dc(this);
        const HFONT oldFont = ChooseFontForDC(&dc);
        AfxDrawText(dc.GetSafeHdc(), caption, caption.GetLength(), &text, DT_SINGLELINE | DT_CALCRECT);
        ::SelectObject(dc.GetSafeHdc(), oldFont);
    }
    // Three pixels on each side: a 50 x 13 caption gives a 56 x 19 window.
    text.InflateRect(3, 3);
    const CSize size = text.Size();
    if (!verticalCenter && !horizontalCenter) {
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return size;
    }
    CRect window;
    GetWindowRect(&window);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&window), 2);
    // SetWindowPos wants parent coordinates for a child, hence the mapping above. An axis without
    // its flag keeps its left or top edge. Example: top 10, height 40 and new height 20 give y =
    // 10 + 20 - 10 = 20.
    int x = window.left;
    int y = window.top;
    if (verticalCenter)
        y = window.top + window.Height() / 2 - size.cy / 2;
    if (horizontalCenter)
        x = window.left + window.Width() / 2 - size.cx / 2;
    SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}
