/*
 * Turns two trackbar positions into the five slots of a skew. m_width and m_height must be set
 * before OnInitDialog, which fixes the ranges from them; left at 0 they give trackbars that cannot
 * move. OnHScroll then drops repeated positions and hands the rest to SkewSlots.
 */
#include "editor/SkewDlg.h"

#include "editor/core/EffectDialogMath.h"
#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CSkewDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CSkewDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CSkewDlg::CSkewDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_SKEW, parentView), m_lastX(0), m_lastY(0), m_width(0), m_height(0)
{
    m_commandId = ID_EFFECT_SKEW;
}

void CSkewDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SKEW_X, m_xSlider);
    DDX_Control(pDX, IDC_SKEW_Y, m_ySlider);
}

BOOL CSkewDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    m_xSlider.SetRange(-m_width, m_width, TRUE);
    m_ySlider.SetRange(-m_height, m_height, TRUE);
    m_xSlider.SetPos(0);
    m_ySlider.SetPos(0);
    return TRUE;
}

void CSkewDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    const HWND control = bar->GetSafeHwnd();
    if (control != m_xSlider.GetSafeHwnd() && control != m_ySlider.GetSafeHwnd())
        return;
    const int x = m_xSlider.GetPos();
    const int y = m_ySlider.GetPos();
    if (control == m_xSlider.GetSafeHwnd() ? x == m_lastX : y == m_lastY)
        return;
    m_lastX = x;
    m_lastY = y;
    // With a width of 400, x at 100 gives slot 1 a gain of 0.25 and slot 3 a pivot of 200.
    SkewSlots(x, y, m_width, m_height, m_params);
    if (!DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CSkewDlg::OnReset()
{
    m_xSlider.SetPos(0);
    m_ySlider.SetPos(0);
    m_lastX = 0;
    m_lastY = 0;
    // This also clears slot 0, which the next move sets back to 1.
    for (float& slot : m_params)
        slot = 0.0f;
}
