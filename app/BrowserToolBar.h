// CBrowserToolBar: the browser window's own toolbar (resource 195): the
// view-style and sort menu buttons and, at its right end, the thumbnail
// size slider (child 124). While the slider is dragged or hovered the
// toolbar shows the thumbnail size it stands for as "%d x %d".
#pragma once

#include <windows.h>
#include <cstdint>

#include "app/FlatSliderCtrl.h"
#include "ui/frame/ToolBar.h"

// Where the size slider goes in a toolbar of cx x cy: 100 pixels wide,
// 20 pixels left of the end, about 20 pixels high and vertically centred.
CRect BrowserSliderRect(int cx, int cy);
// Where the size caption goes beside the slider: from 110 to 10 pixels
// left of it, as high as it.
CRect BrowserSizeCaptionRect(const CRect& slider);

class CBrowserToolBar : public CUIToolBar
{
    DECLARE_DYNAMIC(CBrowserToolBar)
public:
    enum { ResourceId = 195, SliderId = 124 };
    enum { SliderTimer = 805, CaptionTimer = 499 };

    CBrowserToolBar();
    ~CBrowserToolBar() override;

    CFlatSliderCtrl& GetSlider() { return m_slider; }
    BOOL IsShowingSize() const { return m_showSize != 0; }
    CSize GetShownSize() const { return CSize(m_shownWidth, m_shownHeight); }

    void PaintContent(CDC* pDC) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnShowThumbSize(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CFlatSliderCtrl m_slider;
    uint8_t m_showSize;
    int32_t m_shownWidth;
    int32_t m_shownHeight;
};
