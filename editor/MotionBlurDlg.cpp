/*
 * Keeps a dial, a trackbar, two text boxes and a check box in step and turns them into the
 * effect's parameter slots. Scrolling goes through OnHScroll and typing through the two change
 * handlers, and each path brings the slots and the partner control up to date. The last positions
 * let a scroll message that moves nothing pass without a new preview.
 */
#include "editor/MotionBlurDlg.h"

#include "editor/core/EffectDialogMath.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CMotionBlurDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CMotionBlurDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_ANGLE_EDIT, OnAngleChanged)
    ON_EN_CHANGE(IDC_DISTANCE_EDIT, OnDistanceChanged)
    ON_BN_CLICKED(IDC_CENTERED, OnCenteredClicked)
END_MESSAGE_MAP()

CMotionBlurDlg::CMotionBlurDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_MOTION_BLUR, parentView), m_angle(0.0f), m_distance(0), m_centered(FALSE),
      m_lastDial(0), m_lastDistance(0)
{
    m_commandId = ID_EFFECT_MOTION_BLUR;
    m_refreshOnShow = 1;
}

void CMotionBlurDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISTANCE_SLIDER, m_distanceSlider);
    DDX_Text(pDX, IDC_ANGLE_EDIT, m_angle);
    // A range check must directly follow the exchange of its own box, because a failed check puts
    // the focus back on the control exchanged last.
    DDV_MinMaxFloat(pDX, m_angle, 0.0f, 360.0f);
    DDX_Text(pDX, IDC_DISTANCE_EDIT, m_distance);
    DDV_MinMaxInt(pDX, m_distance, 0, 100);
    DDX_Check(pDX, IDC_CENTERED, m_centered);
}

BOOL CMotionBlurDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    CreateDial(m_dial, IDC_ANGLE_DIAL);
    m_distanceSlider.SetRange(0, 100, TRUE);
    m_distanceSlider.SetPos(0);
    return TRUE;
}

void CMotionBlurDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    const HWND control = bar->GetSafeHwnd();
    const bool fromDial = control == m_dial.GetSafeHwnd();
    if (!fromDial && control != m_distanceSlider.GetSafeHwnd())
        return;
    // Read before m_centered is used for slot 2 and before UpdateData(FALSE) writes the members
    // back to the controls.
    ReadTypedValues();
    const int angle = m_dial.GetValue();
    const int distance = m_distanceSlider.GetPos();
    bool changed = false;
    // Only the control that sent the message is compared. A dial moved from 0 to 4500 puts 4500 in
    // slot 0 and shows 45 degrees.
    if (fromDial ? angle != m_lastDial : distance != m_lastDistance)
    {
        m_params[0] = static_cast<float>(angle);
        m_params[1] = static_cast<float>(distance);
        m_params[2] = m_centered ? 1.0f : 0.0f;
        m_lastDial = angle;
        m_lastDistance = distance;
        changed = true;
    }
    m_distance = distance;
    m_angle = DialDegrees(angle);
    UpdateData(FALSE);
    if (changed && !DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CMotionBlurDlg::OnAngleChanged()
{
    if (!ReadTypedValues())
        return;
    // The box holds degrees and the slot hundredths, so 45.5 becomes 4550.
    m_params[0] = m_angle * 100.0f;
    MoveDialToAngle(m_dial, m_lastDial, m_angle);
    DeferRefresh(SB_THUMBTRACK);
}

void CMotionBlurDlg::OnDistanceChanged()
{
    if (!ReadTypedValues())
        return;
    m_params[1] = static_cast<float>(m_distance);
    m_lastDistance = m_distance;
    m_distanceSlider.SetPos(m_distance);
    DeferRefresh(SB_THUMBTRACK);
}

void CMotionBlurDlg::OnCenteredClicked()
{
    ReadTypedValues();
    m_params[2] = m_centered ? 1.0f : 0.0f;
    m_params[5] = ChangeStamp();
    SendParams();
}

void CMotionBlurDlg::OnReset()
{
    m_angle = 0.0f;
    m_distance = 0;
    m_centered = FALSE;
    UpdateData(FALSE);
    m_dial.SetValue(0);
    m_dial.Invalidate();
    m_distanceSlider.SetPos(0);
    m_lastDial = 0;
    m_lastDistance = 0;
    for (float& slot : m_params)
        slot = 0.0f;
}
