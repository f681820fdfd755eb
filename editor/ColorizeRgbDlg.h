// CColorizeRgbDlg: "Colorize [RGB]". Three trackbars -255..255 (cyan-red,
// magenta-green, yellow-blue); P0 = 0 selects the offset form of the
// colorize command, P1 to P3 the red, green and blue offsets.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CColorizeRgbDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CColorizeRgbDlg)
public:
    explicit CColorizeRgbDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnReset() override;

    CSliderCtrl m_sliders[3];
    int m_lastValues[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    void SlotsFromPositions();
};
