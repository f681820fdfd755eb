/*
 * Measures and paints one auto-hide strip button and slides or restores the pane behind it.
 * AttachToStrip ties the button to its strip and pane and must run before the size means anything,
 * since measuring reads both along with the side. The sizes and border widths come from the
 * AutoHideGeometry functions, while backgrounds, borders and text colour come from the current
 * visual manager. The pane is tested with IsLiveWindow before its window is used, so a button
 * whose pane has gone still measures and paints, without icon or text.
 */
#include "ui/docking/AutoHideButton.h"

#include "framework/Gdi.h"
#include "ui/docking/AutoHideGeometry.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUIAutoHideButton, CObject)

BOOL CUIAutoHideButton::IconsOnlyOnInactiveStrips()
{
    // The look's constructor sets the toolkit-wide flag; make sure one exists.
    GetVisualManager();
    return CUIFrameDockManager::autoHideButtonOption != 0;
}

CUIAutoHideButton::CUIAutoHideButton()
    : rect(0, 0, 0, 0), alignment(0), visible(FALSE), strip(nullptr), pane(nullptr)
{
}

CUIAutoHideButton::~CUIAutoHideButton() = default;

// Only the four side bits of the given style are kept, so a full bar style can be passed. A null
// pane is accepted and leaves a 4 x 4 button.
BOOL CUIAutoHideButton::AttachToStrip(CUIAutoHideToolBar* pStrip, CUIDockingControlBar* pPane, DWORD side)
{
    strip = pStrip;
    pane = pPane;
    alignment = side & 0xF000;
    if (pane != nullptr)
        pane->AttachAutoHideButton(pStrip, this);
    // CalcButtonSize reads strip, pane and alignment, so all three have to be set by this point.
    const CSize size = CalcButtonSize();
    rect.SetRect(0, 0, size.cx, size.cy);
    visible = TRUE;
    return TRUE;
}

void CUIAutoHideButton::SetButtonVisible(BOOL value)
{
    visible = value;
}

BOOL CUIAutoHideButton::IsButtonVisible() const
{
    return visible;
}

// Returns the caption's size as laid out on this side, or (0, 0) without a strip, a live pane or a
// caption. The length along the strip also becomes 0 when the strip is inactive and the look wants
// icons only.
CSize CUIAutoHideButton::MeasureText(CDC* pDC) const
{
    if (pane == nullptr || strip == nullptr || !IsLiveWindow(pane))
        return CSize(0, 0);
    CString text;
    pane->GetWindowText(text);
    if (text.IsEmpty())
        return CSize(0, 0);
    CGlobalUIData& data = GetGlobalData();
    const BOOL horizontal = IsOnHorizontalEdge();
    CSize extent(0, 0);
    // A strip that has not been painted yet is measured on the screen DC.
    CClientDC screen(nullptr);
    CDC* pTarget = pDC != nullptr ? pDC : &screen;
    // The extent is taken along the text with either font; MeasureAutoHideText swaps the two
    // dimensions for a vertical side.
    CFont* pOld = pTarget->SelectObject(horizontal ? &data.fontRegular : &data.fontVertical);
    extent = pTarget->GetTextExtent(text);
    pTarget->SelectObject(pOld);
    return MeasureAutoHideText(extent, TRUE, horizontal, strip->IsActiveInGroup(),
                               IconsOnlyOnInactiveStrips());
}

CSize CUIAutoHideButton::CalcButtonSize() const
{
    if (pane == nullptr)
        return CalcAutoHideButtonSize(FALSE, FALSE, CSize(0, 0), CSize(0, 0), IsOnHorizontalEdge());
    HICON icon = IsLiveWindow(pane) ? pane->GetBarIcon(FALSE) : nullptr;
    const CSize iconSize(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
    return CalcAutoHideButtonSize(TRUE, icon != nullptr, iconSize, MeasureText(nullptr), IsOnHorizontalEdge());
}

void CUIAutoHideButton::FillButtonBackground(CDC* pDC, CRect area)
{
    GetVisualManager()->PaintAutoHideButtonBackground(pDC, area, this);
}

void CUIAutoHideButton::DrawButtonBorder(CDC* pDC, CRect area, CRect borders)
{
    GetVisualManager()->PaintAutoHideButtonBorder(pDC, area.left, area.top, area.right, area.bottom, borders.left,
                                                  borders.top, borders.right, borders.bottom, this);
}

// The size is worked out afresh at each paint, because the caption, the icon or the strip's active
// state may have changed since the last one. Drawing starts at (0, 0), so the DC's origin must
// already lie at the button, and a rectangle given to SetRect is replaced.
void CUIAutoHideButton::DrawButton(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    const CSize size = CalcButtonSize();
    rect.SetRect(0, 0, size.cx, size.cy);
    FillButtonBackground(pDC, rect);

    const CRect borders = AutoHideButtonBorders(alignment);
    DrawButtonBorder(pDC, rect, borders);
    CRect content = rect;
    content.left += borders.left;
    content.top += borders.top;
    content.right -= borders.right;
    content.bottom -= borders.bottom;
    content.DeflateRect(kMargin, kMargin);

    const BOOL horizontal = IsOnHorizontalEdge();
    HICON icon = pane != nullptr && IsLiveWindow(pane) ? pane->GetBarIcon(FALSE) : nullptr;
    const int iw = ::GetSystemMetrics(SM_CXSMICON);
    const int ih = ::GetSystemMetrics(SM_CYSMICON);
    // Where the text begins along the strip. On the top side the content starts at 1 + 2 = 3, so a
    // 16 pixel icon puts the text at 3 + 16 + 10 = 29, and no icon puts it at 5.
    int start = horizontal ? content.left : content.top;
    if (icon != nullptr) {
        if (horizontal) {
            ::DrawIconEx(pDC->GetSafeHdc(), content.left, content.top + (content.Height() - ih) / 2, icon, iw, ih, 0,
                         nullptr, DI_NORMAL);
            start += kIconTextGap + iw;
        } else {
            ::DrawIconEx(pDC->GetSafeHdc(), content.left + (content.Width() - iw) / 2, content.top, icon, iw, ih, 0,
                         nullptr, DI_NORMAL);
            start += ih + kIconTextGap;
        }
    } else {
        start += 2;
    }

    if (pane == nullptr || !IsLiveWindow(pane))
        return;
    CString text;
    pane->GetWindowText(text);
    const BOOL stripActive = strip != nullptr && strip->IsActiveInGroup();
    // The caption is left out only when the strip is inactive, the pane has an icon and the look
    // wants icons only. A pane without an icon keeps its caption, as the button would otherwise be
    // blank.
    if (text.IsEmpty() || !(stripActive || icon == nullptr || !IconsOnlyOnInactiveStrips()))
        return;
    CGlobalUIData& data = GetGlobalData();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(GetVisualManager()->GetAutoHideButtonTextColor(this));
    if (horizontal) {
        CFont* pOld = pDC->SelectObject(&data.fontRegular);
        CRect textRect(start, content.top, content.right, content.bottom);
        pDC->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
        pDC->SelectObject(pOld);
    } else {
        CFont* pOld = pDC->SelectObject(&data.fontVertical);
        const int textHeight = pDC->GetTextExtent(text).cy;
        // The left edge lies half the spare width in from the right. With content from 3 to 19 and
        // a text height of 13, that is 19 - (19 - 13 - 3 + 1) / 2 = 17. The rectangle is just 10
        // high, so DT_NOCLIP is needed for the text to run on down the button.
        CRect textRect(content.right - (content.right - textHeight - content.left + 1) / 2, start, content.right,
                       start + 10);
        pDC->DrawText(text, &textRect, DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
        pDC->SelectObject(pOld);
    }
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

void CUIAutoHideButton::RestorePane(CUIDockingControlBar* pFirstPane)
{
    if (pane != nullptr && IsLiveWindow(pane))
        pane->RestoreFromAutoHide(pFirstPane);
}

// The pane slides only when its visibility differs from the request, but the strip's active state
// is set either way. Without a live pane nothing changes, the strip's state included.
void CUIAutoHideButton::SlidePaneInOrOut(BOOL show)
{
    if (pane == nullptr || !IsLiveWindow(pane))
        return;
    const BOOL paneVisible = pane->IsWindowVisible();
    if (show) {
        if (!paneVisible)
            pane->Slide(TRUE, TRUE);
        if (strip != nullptr)
            strip->SetActiveInGroup(TRUE);
    } else {
        if (paneVisible)
            pane->Slide(FALSE, TRUE);
        if (strip != nullptr)
            strip->SetActiveInGroup(FALSE);
    }
}
