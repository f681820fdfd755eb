/*
 * Turns three trackbars into the parameter slots of a colorize command and passes them on as the
 * user scrolls. Opening and reset put trackbars, last seen positions and slots at the same start
 * values. OnHScroll compares against those last positions, so a message without a move goes no
 * further.
 */
#include "editor/ColorizeHslDlg.h"

#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CColorizeHslDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CColorizeHslDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
// These tables share one index with m_sliders and m_lastValues; entry i also feeds slot 1 + i, so
// the order must stay the same throughout.
const int kSliderIds[3] = {IDC_HUE_SLIDER, IDC_SATURATION_SLIDER, IDC_LIGHTNESS_SLIDER};
const int kMinimum[3] = {-180, 0, -100};
const int kMaximum[3] = {180, 200, 100};
const int kStart[3] = {0, 100, 0};
}

CColorizeHslDlg::CColorizeHslDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_COLORIZE_HSL, parentView), m_lastValues{}
{
    m_commandId = ID_EFFECT_COLORIZE_HSL;
}

void CColorizeHslDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kSliderIds[i], m_sliders[i]);
}

BOOL CColorizeHslDlg::OnInitDialog()
{
    // The base call comes first because SetRange and SetPos need trackbars already attached
    // through DoDataExchange.
    CEffectPreviewDlg::OnInitDialog();
    for (int i = 0; i < 3; ++i)
    {
        m_sliders[i].SetRange(kMinimum[i], kMaximum[i], FALSE);
        m_sliders[i].SetTicFreq(15);
        m_sliders[i].SetPos(kStart[i]);
        m_lastValues[i] = kStart[i];
    }
    m_sliders[0].SetTic(0);
    m_params[0] = 1.0f;
    // Saturation has index 1 and so slot 2; it starts at 100, not 0.
    m_params[2] = static_cast<float>(kStart[1]);
    return TRUE;
}

void CColorizeHslDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    bool changed = false;
    for (int i = 0; i < 3; ++i)
    {
        if (bar->GetSafeHwnd() != m_sliders[i].GetSafeHwnd())
            continue;
        const int position = m_sliders[i].GetPos();
        if (position != m_lastValues[i])
        {
            m_lastValues[i] = position;
            changed = true;
        }
    }
    if (!changed)
        return;
    m_params[0] = 1.0f;
    // Positions 30, 120 and -10 give slots 1, 30, 120 and -10.
    for (int i = 0; i < 3; ++i)
        m_params[1 + i] = static_cast<float>(m_sliders[i].GetPos());
    if (!DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CColorizeHslDlg::OnReset()
{
    // The last values follow the positions: kept, a later move back to the
    // position reset left would be taken for no change and lost.
    for (int i = 0; i < 3; ++i)
    {
        m_sliders[i].SetPos(kStart[i]);
        m_lastValues[i] = kStart[i];
    }
    // Clears every slot first, then restores the two whose start is not zero.
    for (float& slot : m_params)
        slot = 0.0f;
    m_params[0] = 1.0f;
    m_params[2] = static_cast<float>(kStart[1]);
}
