// CBrightnessDlg: "Brightness" and contrast. Trackbars -255..255 and
// -100..100; P0 brightness, P1 contrast.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CBrightnessDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CBrightnessDlg)
public:
    explicit CBrightnessDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnReset() override;

    CSliderCtrl m_brightness;
    CSliderCtrl m_contrast;
    // Slider positions last taken by OnHScroll, which compares both to skip repeats. They start at
    // 0, matching the positions set in OnInitDialog, and OnReset must return them to 0 with the
    // sliders.
    int m_lastBrightness;
    int m_lastContrast;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};
