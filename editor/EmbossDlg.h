// CEmbossDlg: "Emboss". An angle dial with its box (0..360 degrees); P0 is
// the angle in degrees. The starting angle 0 is previewed after the dialog
// is first shown (P5 carries a change stamp for that).
#pragma once

#include "app/FlatSliderCtrl.h"
#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CEmbossDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CEmbossDlg)
public:
    explicit CEmbossDlg(CWnd* parentView);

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
