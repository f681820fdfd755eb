// COilPaintDlg: "Oil Painting". Brush size 1..8 and smoothness 3..255,
// each a trackbar with its box; P0 brush size, P1 smoothness, P5 a change
// stamp.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class COilPaintDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(COilPaintDlg)
public:
    enum { kStartBrush = 1, kStartSmoothness = 3 };

    explicit COilPaintDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnReset() override;

    CSliderCtrl m_brushSlider;
    CSliderCtrl m_smoothnessSlider;
    int m_brush;
    int m_smoothness;
    int m_lastBrush;
    int m_lastSmoothness;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnBrushChanged();
    afx_msg void OnSmoothnessChanged();
    DECLARE_MESSAGE_MAP()

private:
    void SetStart();
};
