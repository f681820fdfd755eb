/*
 * Turns a trackbar position into slot 0 of m_params through GammaSlotForPosition. OnHScroll drops
 * repeats by comparing with m_lastValue, then defers the preview or sends it at once, while OnOK
 * reads the slider again for the final value.
 */
#include "editor/GammaDlg.h"

#include "editor/core/EffectDialogMath.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CGammaDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CGammaDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
// The neutral position: gamma 1.00, which is 1000 in the slot.
const int kStartPosition = 100;
}

CGammaDlg::CGammaDlg(CWnd* parentView) : CEffectPreviewDlg(IDD_GAMMA, parentView), m_lastValue(kStartPosition)
{
    m_commandId = ID_EFFECT_GAMMA;
}

void CGammaDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GAMMA_SLIDER, m_slider);
}

BOOL CGammaDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    m_slider.SetRange(0, 300, FALSE);
    m_slider.SetTicFreq(5);
    m_slider.SetTic(0);
    m_slider.SetPos(kStartPosition);
    m_lastValue = kStartPosition;
    m_params[0] = GammaSlotForPosition(kStartPosition);
    return TRUE;
}

void CGammaDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr || bar->GetSafeHwnd() != m_slider.GetSafeHwnd())
        return;
    const int position = m_slider.GetPos();
    if (position == m_lastValue)
        return;
    m_lastValue = position;
    m_params[0] = GammaSlotForPosition(position);
    // When the refresh is not deferred, the parameters must be sent here or the preview would miss
    // this position.
    if (!DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CGammaDlg::OnOK()
{
    m_params[0] = GammaSlotForPosition(m_slider.GetPos());
    CEffectPreviewDlg::OnOK();
}

void CGammaDlg::OnReset()
{
    // Setting a trackbar's position from code sends no scroll message, so m_lastValue and the slot
    // are brought back by hand.
    m_slider.SetPos(kStartPosition);
    m_lastValue = kStartPosition;
    m_params[0] = GammaSlotForPosition(kStartPosition);
}
