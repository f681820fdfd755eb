// CSimpleEffectDlg: the one-slider dialog of eight effect commands (noise,
// frosted glass, pencil, dilate, mosaic, threshold, swirl, Gaussian blur).
// Its "Value:" trackbar runs 0..100 and P0 is the position x 10; threshold
// and swirl start at 50 and preview that at once.
#pragma once

#include "editor/EffectPreviewDlg.h"
#include "framework/Controls.h"
#include "framework/String.h"

class CSimpleEffectDlg : public CEffectPreviewDlg
{
    DECLARE_DYNAMIC(CSimpleEffectDlg)
public:
    // Noise, under the template's own caption.
    explicit CSimpleEffectDlg(CWnd* parentView);
    // A non-empty title replaces the caption.
    CSimpleEffectDlg(LPCSTR title, int32_t commandId, CWnd* parentView);

    BOOL OnInitDialog() override;
    void OnReset() override;

    CSliderCtrl m_slider;
    int m_lastValue;
    CString m_title;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()
};
