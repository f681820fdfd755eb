// CColorizeHslDlg: "Colorize [HSL]". Trackbars hue -180..180, saturation
// 0..200 (100 keeps it) and lightness -100..100; P0 = 1 selects the
// hue-saturation-lightness form of the colorize command, P1 to P3 the three
// values.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CColorizeHslDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CColorizeHslDlg)
public:
    explicit CColorizeHslDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnReset() override;

    CSliderCtrl m_sliders[3];
    int m_lastValues[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};
