/*
 * Turns an angle, set on a dial or typed in a box, into slot 0 in hundredths of a degree. Dial
 * messages go on to OnDialScrolled with the dial, its last position and the angle, while typed
 * angles are handled here and move the dial to match. OnReset returns box, dial and slots to 0
 * without sending them itself.
 */
#include "editor/RadialBlurDlg.h"

#include "editor/core/EffectDialogMath.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CRadialBlurDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CRadialBlurDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_ANGLE_EDIT, OnAngleChanged)
END_MESSAGE_MAP()

CRadialBlurDlg::CRadialBlurDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_RADIAL_BLUR, parentView), m_angle(0.0f), m_lastDial(0)
{
    m_commandId = ID_EFFECT_RADIAL_BLUR;
}

void CRadialBlurDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ANGLE_EDIT, m_angle);
}

BOOL CRadialBlurDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    CreateDial(m_dial, IDC_ANGLE_DIAL);
    return TRUE;
}

void CRadialBlurDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr || bar->GetSafeHwnd() != m_dial.GetSafeHwnd())
        return;
    OnDialScrolled(code, m_dial, m_lastDial, m_angle);
}

void CRadialBlurDlg::FillDialSlots(int position)
{
    // The dial already counts hundredths, so position 9000 goes in unscaled for 90 degrees.
    m_params[0] = static_cast<float>(position);
}

void CRadialBlurDlg::OnAngleChanged()
{
    if (!ReadTypedValues())
        return;
    m_params[0] = m_angle * 100.0f;
    MoveDialToAngle(m_dial, m_lastDial, m_angle);
    DeferRefresh(SB_THUMBTRACK);
}

void CRadialBlurDlg::OnReset()
{
    m_angle = 0.0f;
    m_lastDial = 0;
    UpdateData(FALSE);
    m_dial.SetValue(0);
    m_dial.Invalidate();
    for (float& slot : m_params)
        slot = 0.0f;
}
