/*
 * Feeds three trackbar offsets into the slots of a colorize command. The last seen positions start
 * at 0 like the trackbars, which lets OnHScroll drop messages that bring no change. Scrolling and
 * OK both refill the slots through SlotsFromPositions, while reset writes them directly.
 */
#include "editor/ColorizeRgbDlg.h"

#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CColorizeRgbDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CColorizeRgbDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
const int kSliderIds[3] = {IDC_RED_SLIDER, IDC_GREEN_SLIDER, IDC_BLUE_SLIDER};
}

CColorizeRgbDlg::CColorizeRgbDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_COLORIZE_RGB, parentView), m_lastValues{}
{
    m_commandId = ID_EFFECT_COLORIZE_RGB;
}

void CColorizeRgbDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kSliderIds[i], m_sliders[i]);
}

BOOL CColorizeRgbDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    for (CSliderCtrl& slider : m_sliders)
    {
        slider.SetRange(-255, 255, FALSE);
        slider.SetTicFreq(15);
        // Matches the zeros the constructor put in m_lastValues, so the first real move counts as
        // a change.
        slider.SetPos(0);
    }
    m_sliders[0].SetTic(0);
    return TRUE;
}

void CColorizeRgbDlg::SlotsFromPositions()
{
    m_params[0] = 0.0f;
    for (int i = 0; i < 3; ++i)
        m_params[1 + i] = static_cast<float>(m_sliders[i].GetPos());
}

void CColorizeRgbDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    bool ours = false;
    bool changed = false;
    for (int i = 0; i < 3; ++i)
    {
        // The sender must be one of the three trackbars, but a changed position on whichever of
        // them is enough to go on.
        ours = ours || bar->GetSafeHwnd() == m_sliders[i].GetSafeHwnd();
        changed = changed || m_sliders[i].GetPos() != m_lastValues[i];
    }
    if (!ours || !changed)
        return;
    for (int i = 0; i < 3; ++i)
        m_lastValues[i] = m_sliders[i].GetPos();
    SlotsFromPositions();
    if (!DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CColorizeRgbDlg::OnOK()
{
    // The slots are refilled before the base handler runs, so it finds the positions as they stand
    // now.
    SlotsFromPositions();
    CEffectPreviewDlg::OnOK();
}

void CColorizeRgbDlg::OnReset()
{
    for (int i = 0; i < 3; ++i)
    {
        // SetPos sends no scroll message, so the last values and slots are set here by hand.
        m_sliders[i].SetPos(0);
        m_lastValues[i] = 0;
        m_params[1 + i] = 0.0f;
    }
    m_params[0] = 0.0f;
}
