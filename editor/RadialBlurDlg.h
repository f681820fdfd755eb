// CRadialBlurDlg: "Radial Blur". An angle dial with its box; P0 is the
// angle in hundredths of a degree. Its reset button reads "Default".
#pragma once

#include "app/FlatSliderCtrl.h"
#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CRadialBlurDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CRadialBlurDlg)
public:
    explicit CRadialBlurDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnReset() override;

    CFlatSliderCtrl m_dial;
    float m_angle;
    int m_lastDial;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillDialSlots(int position) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnAngleChanged();
    DECLARE_MESSAGE_MAP()
};
