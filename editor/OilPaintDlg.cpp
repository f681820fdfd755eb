/*
 * Lets two whole numbers be set by trackbar or by text box and passes them on as slots 0 and 1.
 * OnHScroll copies trackbar positions to the boxes, the change handlers copy typed numbers to the
 * trackbars, and the last values tell a real move from a repeated message. SetStart puts members,
 * controls and slots at the start values together, both when the dialog opens and on reset.
 */
#include "editor/OilPaintDlg.h"

#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(COilPaintDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(COilPaintDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
    ON_EN_CHANGE(IDC_BRUSH_EDIT, OnBrushChanged)
    ON_EN_CHANGE(IDC_SMOOTHNESS_EDIT, OnSmoothnessChanged)
END_MESSAGE_MAP()

COilPaintDlg::COilPaintDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_OIL_PAINT, parentView), m_brush(kStartBrush), m_smoothness(kStartSmoothness),
      m_lastBrush(kStartBrush), m_lastSmoothness(kStartSmoothness)
{
    m_commandId = ID_EFFECT_OIL_PAINT;
}

void COilPaintDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRUSH_SLIDER, m_brushSlider);
    DDX_Control(pDX, IDC_SMOOTHNESS_SLIDER, m_smoothnessSlider);
    DDX_Text(pDX, IDC_BRUSH_EDIT, m_brush);
    DDV_MinMaxInt(pDX, m_brush, 1, 8);
    DDX_Text(pDX, IDC_SMOOTHNESS_EDIT, m_smoothness);
    DDV_MinMaxInt(pDX, m_smoothness, 3, 255);
}

// Needs the trackbars attached, so it runs only after the base OnInitDialog. It sends nothing
// itself; OnReset does that afterwards.
void COilPaintDlg::SetStart()
{
    m_brush = kStartBrush;
    m_smoothness = kStartSmoothness;
    m_lastBrush = kStartBrush;
    m_lastSmoothness = kStartSmoothness;
    m_brushSlider.SetPos(kStartBrush);
    m_smoothnessSlider.SetPos(kStartSmoothness);
    UpdateData(FALSE);
    m_params[0] = static_cast<float>(kStartBrush);
    m_params[1] = static_cast<float>(kStartSmoothness);
}

BOOL COilPaintDlg::OnInitDialog()
{
    CEffectPreviewDlg::OnInitDialog();
    // The ranges come first because a trackbar keeps its position within its range.
    m_brushSlider.SetRange(1, 8, FALSE);
    m_smoothnessSlider.SetRange(3, 255, FALSE);
    SetStart();
    return TRUE;
}

void COilPaintDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    const HWND control = bar->GetSafeHwnd();
    if (control != m_brushSlider.GetSafeHwnd() && control != m_smoothnessSlider.GetSafeHwnd())
        return;
    const int brush = m_brushSlider.GetPos();
    const int smoothness = m_smoothnessSlider.GetPos();
    // Only the trackbar that sent the message counts. Moving the brush from 1 to 4 sets slot 0 to
    // 4 and rewrites slot 1 with the other position.
    const bool changed = control == m_brushSlider.GetSafeHwnd() ? brush != m_lastBrush
                                                                : smoothness != m_lastSmoothness;
    if (changed)
    {
        m_lastBrush = brush;
        m_lastSmoothness = smoothness;
        m_params[0] = static_cast<float>(brush);
        m_params[1] = static_cast<float>(smoothness);
    }
    // The boxes are rewritten even without a move, which replaces text that no longer matches the
    // trackbars.
    m_brush = brush;
    m_smoothness = smoothness;
    UpdateData(FALSE);
    if (changed && !DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void COilPaintDlg::OnBrushChanged()
{
    if (!ReadTypedValues())
        return;
    m_params[0] = static_cast<float>(m_brush);
    m_lastBrush = m_brush;
    m_brushSlider.SetPos(m_brush);
    DeferRefresh(SB_THUMBTRACK);
}

void COilPaintDlg::OnSmoothnessChanged()
{
    if (!ReadTypedValues())
        return;
    m_params[1] = static_cast<float>(m_smoothness);
    m_lastSmoothness = m_smoothness;
    m_smoothnessSlider.SetPos(m_smoothness);
    DeferRefresh(SB_THUMBTRACK);
}

void COilPaintDlg::OnReset()
{
    SetStart();
    m_params[5] = ChangeStamp();
    SendParams();
}
