/*
 * Turns two sliders into effect parameters 0 and 1 for the base preview dialog. A scroll message
 * stores both positions and, unless the base defers the refresh, sends them. OK and reset write
 * the same parameters directly, without going through the scroll handler.
 */
#include "editor/BrightnessDlg.h"

#include "res/editor_ids.h"

IMPLEMENT_DYNAMIC(CBrightnessDlg, CEffectPreviewDlg)

BEGIN_MESSAGE_MAP(CBrightnessDlg, CEffectPreviewDlg)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CBrightnessDlg::CBrightnessDlg(CWnd* parentView)
    : CEffectPreviewDlg(IDD_BRIGHTNESS, parentView), m_lastBrightness(0), m_lastContrast(0)
{
    m_commandId = ID_EFFECT_BRIGHTNESS;
}

void CBrightnessDlg::DoDataExchange(CDataExchange* pDX)
{
    CEffectPreviewDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BRIGHTNESS_SLIDER, m_brightness);
    DDX_Control(pDX, IDC_CONTRAST_SLIDER, m_contrast);
}

BOOL CBrightnessDlg::OnInitDialog()
{
    // Runs first because the range calls below need slider controls that are already attached to
    // their windows.
    CEffectPreviewDlg::OnInitDialog();
    m_brightness.SetRange(-255, 255, FALSE);
    m_brightness.SetTicFreq(15);
    m_brightness.SetPos(0);
    m_contrast.SetRange(-100, 100, FALSE);
    m_contrast.SetTicFreq(10);
    m_contrast.SetPos(0);
    return TRUE;
}

void CBrightnessDlg::OnHScroll(UINT code, UINT, CScrollBar* bar)
{
    if (bar == nullptr)
        return;
    const HWND control = bar->GetSafeHwnd();
    if (control != m_brightness.GetSafeHwnd() && control != m_contrast.GetSafeHwnd())
        return;
    const int brightness = m_brightness.GetPos();
    const int contrast = m_contrast.GetPos();
    // Several scroll codes can arrive for one position; a repeat of the last pair is dropped.
    if (brightness == m_lastBrightness && contrast == m_lastContrast)
        return;
    m_lastBrightness = brightness;
    m_lastContrast = contrast;
    m_params[0] = static_cast<float>(brightness);
    m_params[1] = static_cast<float>(contrast);
    if (!DeferRefresh(static_cast<int>(code)))
        SendParams();
}

void CBrightnessDlg::OnOK()
{
    m_params[0] = static_cast<float>(m_brightness.GetPos());
    m_params[1] = static_cast<float>(m_contrast.GetPos());
    CEffectPreviewDlg::OnOK();
}

void CBrightnessDlg::OnReset()
{
    m_brightness.SetPos(0);
    m_contrast.SetPos(0);
    // SetPos sends no scroll message, so the remembered pair is cleared here; left at 30, a later
    // drag back to 30 would count as unchanged.
    m_lastBrightness = 0;
    m_lastContrast = 0;
    m_params[0] = 0.0f;
    m_params[1] = 0.0f;
}
