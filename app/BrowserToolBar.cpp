// The browser toolbar: the thumbnail size slider and its caption.
#include "app/BrowserToolBar.h"

#include <cstdio>

#include "app/BrowserListCtrl.h"
#include "app/ThumbnailListCtrl.h"
#include "ui/frame/GlobalUIData.h"

// Runs a toolbar that carries a size slider and, for a while after use, a caption with the size in
// pixels. OnCreate makes the slider, OnSize keeps it at the right end, and OnHScroll turns its
// position into a 4:3 size. The caption's state is m_showSize and the two shown sizes, which
// PaintContent reads; a registered message and a timer switch it on and off.
IMPLEMENT_DYNAMIC(CBrowserToolBar, CUIToolBar)

CRect BrowserSliderRect(int cx, int cy)
{
    // A bar 30 high gives d = 5 and a slider from 5 to 25. A bar 31 high also gives 5, and the
    // slider is then 21 high.
    const int d = (cy - 20) / 2;
    return CRect(cx - 120, d, cx - 20, cy - d);
}

CRect BrowserSizeCaptionRect(const CRect& slider)
{
    return CRect(slider.left - 110, slider.top, slider.left - 10, slider.bottom);
}

BEGIN_MESSAGE_MAP(CBrowserToolBar, CUIToolBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(WM_SHOW_THUMBSIZE, OnShowThumbSize)
END_MESSAGE_MAP()

CBrowserToolBar::CBrowserToolBar() : m_showSize(0), m_shownWidth(0), m_shownHeight(0) {}

CBrowserToolBar::~CBrowserToolBar() {}

int CBrowserToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, SliderId))
        return -1;
    m_slider.SetLimits(10, 100, FALSE);
    m_slider.SetValue(30);
    m_shownWidth = g_thumbWidth;
    m_shownHeight = g_thumbHeight;
    m_showSize = 0;
    return 0;
}

void CBrowserToolBar::OnSize(UINT nType, int cx, int cy)
{
    CUIToolBar::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the slider.
    if (::IsWindow(m_slider.GetSafeHwnd()))
        m_slider.MoveWindow(BrowserSliderRect(cx, cy));
}

void CBrowserToolBar::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!pScrollBar || pScrollBar->GetSafeHwnd() != m_slider.GetSafeHwnd()) {
        CUIToolBar::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The position is the unit of a 4:3 size: 30 stands for 120 x 90, and the limits 10 and 100
    // for 40 x 30 and 400 x 300.
    const int p = (int)(short)nPos;
    KillTimer(SliderTimer);
    // The list is resized at the final position alone. During a drag just the caption follows,
    // which spares the list a new layout at each step.
    if (g_browserList && ::IsWindow(g_browserList->GetSafeHwnd()) && nSBCode == SB_THUMBPOSITION) {
        g_browserList->SetThumbnailSize(4 * p, 3 * p, TRUE);
        g_browserList->FitNameColumn();
    } else {
        SetTimer(SliderTimer, 1000, nullptr);
    }
    m_shownWidth = 4 * p;
    m_shownHeight = 3 * p;
    m_showSize = 1;
    Invalidate();
}

LRESULT CBrowserToolBar::OnShowThumbSize(WPARAM wParam, LPARAM)
{
    if (wParam == 1) {
        KillTimer(CaptionTimer);
        m_showSize = 1;
        Invalidate();
    } else {
        // Setting a running timer again restarts it, so the caption goes two seconds after the
        // latest such message. A wParam of 1 cancels the pending hiding.
        SetTimer(CaptionTimer, 2000, nullptr);
    }
    return 0;
}

void CBrowserToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == CaptionTimer) {
        KillTimer(CaptionTimer);
        m_showSize = 0;
        Invalidate();
    } else if (nIDEvent == SliderTimer) {
        // Nothing follows the slider's timer: the size changes only with
        // the final position.
        KillTimer(SliderTimer);
    }
    CUIToolBar::OnTimer(nIDEvent);
}

void CBrowserToolBar::PaintContent(CDC* pDC)
{
    CUIToolBar::PaintContent(pDC);
    if (!m_showSize || !::IsWindow(m_slider.GetSafeHwnd()))
        return;
    CRect slider;
    // The rectangle comes in screen coordinates and has to be converted before the caption is
    // placed beside it.
    m_slider.GetWindowRect(&slider);
    ScreenToClient(&slider);
    CRect caption = BrowserSizeCaptionRect(slider);
    char text[48];
    snprintf(text, sizeof(text), "%d x %d", (int)m_shownWidth, (int)m_shownHeight);
    CFont* old = pDC->SelectObject(&GetGlobalData().fontRegular);
    const int mode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(text, -1, &caption, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(mode);
    pDC->SelectObject(old);
}
