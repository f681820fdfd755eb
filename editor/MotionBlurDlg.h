// CMotionBlurDlg: "Motion Blur". An angle dial with its box (0..360
// degrees), a distance trackbar with its box (0..100 pixels) and
// "Centered"; P0 the angle in hundredths of a degree, P1 the distance, P2
// centred (1 or 0), P5 a change stamp.
#pragma once

#include "app/FlatSliderCtrl.h"
#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CMotionBlurDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CMotionBlurDlg)
public:
    explicit CMotionBlurDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnReset() override;

    CFlatSliderCtrl m_dial;
    CSliderCtrl m_distanceSlider;
    float m_angle;
    int m_distance;
    BOOL m_centered;
    int m_lastDial;
    int m_lastDistance;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnAngleChanged();
    afx_msg void OnDistanceChanged();
    afx_msg void OnCenteredClicked();
    DECLARE_MESSAGE_MAP()
};
