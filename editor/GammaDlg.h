// CGammaDlg: "Adjust Gamma". The trackbar runs 0..300; P0 is the gamma x
// 1000 (GammaSlotForPosition), 1.00 at the start.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CGammaDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CGammaDlg)
public:
    explicit CGammaDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnReset() override;

    CSliderCtrl m_slider;
    int m_lastValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};
