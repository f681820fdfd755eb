// CSkewDlg: "Skew". The X trackbar runs -W..W and the Y trackbar -H..H for
// an image of W x H (preset by the command handler before the dialog
// runs); the slots come from SkewSlots.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"

class CSkewDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CSkewDlg)
public:
    explicit CSkewDlg(CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnReset() override;

    CSliderCtrl m_xSlider;
    CSliderCtrl m_ySlider;
    int m_lastX;
    int m_lastY;
    // The displayed image's size.
    int m_width;
    int m_height;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};
