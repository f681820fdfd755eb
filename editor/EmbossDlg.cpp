/*
 * Keeps the dial, the angle box and P0 in step. A dial move goes through OnDialScrolled, which
 * calls back FillDialSlots; typing sets P0 directly and then moves the dial.
 */
#include "editor/EmbossDlg.h"

#include "editor/core/EffectDialogMath.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CEmbossDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CEmbossDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_ANGLE_EDIT, OnAngleChanged)
END_MESSAGE_MAP()

CEmbossDlg::CEmbossDlg(CWnd* parentView) : CEffectPreviewDlg(IDD_EMBOSS, parentView), m_angle(0.0f), m_lastDial(0)
{
    m_commandId = ID_EFFECT_EMBOSS;
    m_refreshOnShow = 1;
}

void CEmbossDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ANGLE_EDIT, m_angle);
    DDV_MinMaxFloat(pDX, m_angle, 0.0f, 360.0f);
}

BOOL CEmbossDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    CreateDial(m_dial, IDC_ANGLE_DIAL);
    m_params[5] = ChangeStamp();
    return TRUE;
}

void CEmbossDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr || bar->GetSafeHwnd() != m_dial.GetSafeHwnd())
        return;
    OnDialScrolled(code, m_dial, m_lastDial, m_angle);
}

void CEmbossDlg::FillDialSlots(int position)
{
    m_params[0] = DialDegrees(position);
}

void CEmbossDlg::OnAngleChanged()
{
    if (!ReadTypedValues())
        return;
    m_params[0] = m_angle;
    MoveDialToAngle(m_dial, m_lastDial, m_angle);
    // SB_THUMBTRACK restarts the 500 ms timer, so 120 typed quickly previews once, not at 1 and
    // 12.
    DeferRefresh(SB_THUMBTRACK);
}

void CEmbossDlg::OnReset()
{
    m_angle = 0.0f;
    m_lastDial = 0;
    // SendParams reads the box back into m_angle, so it must show 0 first.
    UpdateData(FALSE);
    m_dial.SetValue(0);
    m_dial.Invalidate();
    m_params[0] = 0.0f;
    // Without a new stamp, a reset at angle 0 could match the last slots sent and preview nothing.
    m_params[5] = ChangeStamp();
    SendParams();
}
