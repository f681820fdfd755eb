/*
 * Draws the central group in layers: the background, the group's shape with its border, then the
 * markers that may currently be seen. CreateGroupWindow settles the two colours and makes the
 * brushes before the window exists, and WindowProc routes WM_PAINT through an offscreen buffer
 * into Paint. What to draw is asked of the group at each paint, so a change of state there needs
 * only an Invalidate.
 */
#include "ui/docking/SmartDockingCentralGroupWnd.h"

#include "framework/Gdi.h"
#include "ui/docking/SmartDockingCentralGroup.h"
#include "ui/docking/SmartDockingMarkerWnd.h"
#include "ui/docking/SmartDockingParams.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"

CUISDCentralGroupWnd::CUISDCentralGroupWnd() : group(nullptr), fillBrush(nullptr), borderBrush(nullptr) {}

CUISDCentralGroupWnd::~CUISDCentralGroupWnd()
{
    // The window goes first, so no paint can arrive after the brushes are deleted.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    if (fillBrush != nullptr)
        ::DeleteObject(fillBrush);
    if (borderBrush != nullptr)
        ::DeleteObject(borderBrush);
}

BOOL CUISDCentralGroupWnd::CreateGroupWindow(CUISDCentralGroup* pGroup, CWnd* pFrame, const CRect& rect)
{
    group = pGroup;
    const CUISmartDockingParams& params = CUISmartDockingParams::Get();
    COLORREF fill = params.fillColor;
    COLORREF border = params.borderColor;
    // A colour of -1 in the parameters means not set, and each is replaced on its own: with a
    // fixed fill and a border of -1, only the border comes from the look. The global bar colours
    // are the starting values and stand when there is no visual manager.
    if (fill == (COLORREF)-1 || border == (COLORREF)-1) {
        COLORREF lookFill = GetGlobalData().colorBarFace;
        COLORREF lookBorder = GetGlobalData().colorBarShadow;
        if (CUIVisualManager* look = GetVisualManager())
            look->GetSmartDockingColors(lookFill, lookBorder);
        if (fill == (COLORREF)-1)
            fill = lookFill;
        if (border == (COLORREF)-1)
            border = lookBorder;
    }
    // Brushes from an earlier creation are freed here, otherwise each new window would leak two
    // GDI handles.
    if (fillBrush != nullptr)
        ::DeleteObject(fillBrush);
    if (borderBrush != nullptr)
        ::DeleteObject(borderBrush);
    fillBrush = ::CreateSolidBrush(fill);
    borderBrush = ::CreateSolidBrush(border);
    return CreateEx(WS_EX_TOPMOST, SmartDockingWindowClass(), "", WS_POPUP, rect.left, rect.top, rect.Width(),
                    rect.Height(), pFrame != nullptr ? pFrame->GetSafeHwnd() : nullptr, nullptr);
}

void CUISDCentralGroupWnd::Paint(HDC dc)
{
    if (group == nullptr)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (group->IsLayered()) {
        HBRUSH key = ::CreateSolidBrush(CUISmartDockingParams::Get().transparentColor);
        ::FillRect(dc, &client, key);
        ::DeleteObject(key);
    }
    if (HRGN shape = group->GetRegion()) {
        ::FillRgn(dc, shape, fillBrush);
        ::FrameRgn(dc, shape, borderBrush, 1, 1);
    }
    for (int index = 4; index <= 8; ++index) {
        CUISDCentralMarker* marker = group->GetMarker(index);
        if (marker == nullptr || !marker->IsEnabled())
            continue;
        // The centre marker also depends on the group's flag, which PlaceAt sets; the four
        // directions depend on their enabled state alone.
        if (index == 8 && !group->IsCentreShown())
            continue;
        marker->Paint(dc);
    }
}

LRESULT CUISDCentralGroupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reporting the background as erased avoids flicker, since Paint fills it itself.
        return 1;
    case WM_CLOSE:
        // Swallowed so that a close request cannot destroy the window behind the group's back.
        return 0;
    case WM_PAINT: {
        CPaintDC paint(this);
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        // Declared after paint, so it is destroyed first, while the paint DC is still valid.
        COffscreenDC buffer(&paint, client, CUIToolBar::s_doubleBuffer);
        Paint(buffer.Target()->m_hDC);
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
