/*
 * Shows one colour through a field, a luminance bar and six numeric edits, and keeps them in step
 * whichever one the user changes. A handler takes the colour from the control that changed, works
 * out the other notation (RGB or HLS), rewrites the edits and hands the result to the owning
 * dialog through SetNewColor and SetPageColors. While it does so m_bUpdating is set, so a change
 * notice raised by the page's own writing is ignored. m_bInitialized holds the edit handlers back
 * until OnInitDialog has finished. m_pDialog may be null; the page then just keeps itself in step.
 */
#include "ui/extras/ColorsDialogCustomPage.h"

#include "res/colors_ids.h"
#include "ui/extras/ColorsDialog.h"
#include "ui/frame/DrawHelper.h"

using colorpicker::NumberToUnit;
using colorpicker::UnitToNumber;

IMPLEMENT_DYNAMIC(CColorPage2, CPropertyPage)

BEGIN_MESSAGE_MAP(CColorPage2, CPropertyPage)
    ON_EN_CHANGE(IDC_UI_COLORS_RED, OnRGBChanged)
    ON_EN_CHANGE(IDC_UI_COLORS_GREEN, OnRGBChanged)
    ON_EN_CHANGE(IDC_UI_COLORS_BLUE, OnRGBChanged)
    ON_EN_CHANGE(IDC_UI_COLORS_HUE, OnHLSChanged)
    ON_EN_CHANGE(IDC_UI_COLORS_SAT, OnHLSChanged)
    ON_EN_CHANGE(IDC_UI_COLORS_LUM, OnHLSChanged)
    ON_BN_CLICKED(IDC_UI_COLORS_LUMBAR, OnLumChanged)
    ON_BN_CLICKED(IDC_UI_COLORS_COLOR, OnFieldChanged)
    ON_BN_DOUBLECLICKED(IDC_UI_COLORS_COLOR, OnDoubleClick)
END_MESSAGE_MAP()

CColorPage2::CColorPage2()
    : CPropertyPage(IDD_UI_COLORS_CUSTOM), m_pDialog(nullptr), m_nRed(0), m_nBlue(0), m_nGreen(0), m_nLum(0),
      m_nHue(0), m_nSat(0), m_bInitialized(FALSE), m_bUpdating(FALSE)
{
}

void CColorPage2::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_COLORS_LUMBAR, m_wndLum);
    DDX_Control(pDX, IDC_UI_COLORS_COLOR, m_wndField);
    DDX_Text(pDX, IDC_UI_COLORS_RED, m_nRed);
    // The range check has to follow the exchange of the same edit directly, because a refusal is
    // reported against the control exchanged last.
    DDV_MinMaxInt(pDX, m_nRed, 0, 255);
    DDX_Text(pDX, IDC_UI_COLORS_GREEN, m_nGreen);
    DDV_MinMaxInt(pDX, m_nGreen, 0, 255);
    DDX_Text(pDX, IDC_UI_COLORS_BLUE, m_nBlue);
    DDV_MinMaxInt(pDX, m_nBlue, 0, 255);
    DDX_Text(pDX, IDC_UI_COLORS_LUM, m_nLum);
    DDV_MinMaxInt(pDX, m_nLum, 0, 255);
    DDX_Text(pDX, IDC_UI_COLORS_SAT, m_nSat);
    DDV_MinMaxInt(pDX, m_nSat, 0, 255);
    DDX_Text(pDX, IDC_UI_COLORS_HUE, m_nHue);
    DDV_MinMaxInt(pDX, m_nHue, 0, 255);
}

BOOL CColorPage2::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CPalette* pal = m_pDialog ? m_pDialog->GetPalette() : nullptr;
    m_wndField.SetType(colorpicker::FaceField);
    m_wndField.SetPalette(pal);
    m_wndLum.SetType(colorpicker::FaceLuminance);
    m_wndLum.SetPalette(pal);
    double hue, lum, sat;
    // The bar starts from the field's colour, so the two agree before anything has called Setup.
    m_wndField.GetHLS(&hue, &lum, &sat);
    m_wndLum.SetHLS(hue, lum, sat, FALSE);
    m_wndLum.SetLumBarWidth(14);
    static const int kSpins[] = {IDC_UI_COLORS_HUE_SPIN, IDC_UI_COLORS_SAT_SPIN, IDC_UI_COLORS_LUM_SPIN,
                                 IDC_UI_COLORS_RED_SPIN, IDC_UI_COLORS_GREEN_SPIN, IDC_UI_COLORS_BLUE_SPIN};
    for (int id : kSpins)
        ::SendDlgItemMessageA(m_hWnd, id, UDM_SETRANGE32, 0, 255);
    // Set last: the base class call above writes the edits, and a change notice from that must not
    // be taken for typing.
    m_bInitialized = TRUE;
    return TRUE;
}

// Loads a colour that comes from outside the page. Unlike the handlers below it does not report
// the colour to the dialog.
void CColorPage2::Setup(BYTE red, BYTE green, BYTE blue)
{
    double hue, sat, lum;
    // RgbToHls returns hue, saturation, luminance, while SetHLS and GetHLS take hue, luminance,
    // saturation; mind the order when copying these calls.
    CDrawHelper::RgbToHls(RGB(red, green, blue), &hue, &sat, &lum);
    m_wndField.SetHLS(hue, lum, sat, TRUE);
    m_wndLum.SetHLS(hue, lum, sat, TRUE);
    m_nRed = red;
    m_nGreen = green;
    m_nBlue = blue;
    m_nHue = UnitToNumber(hue);
    m_nLum = UnitToNumber(lum);
    m_nSat = UnitToNumber(sat);
    if (m_hWnd) {
        // The earlier flag is put back rather than cleared, so a call made while a handler is
        // running leaves that handler's guard up.
        const BOOL updating = m_bUpdating;
        m_bUpdating = TRUE;
        UpdateData(FALSE);
        m_bUpdating = updating;
    }
}

// Reads the edits; on a refused number the page keeps the numbers it had
// (the exchange stores each number before checking its range).
BOOL CColorPage2::ReadNumbers()
{
    // The order here must match the restoring lines below. Typing 300 for red leaves m_nRed at 300
    // when the check refuses it, and 300 does not fit the byte that RGB() makes of it.
    const int kept[6] = {m_nRed, m_nGreen, m_nBlue, m_nHue, m_nSat, m_nLum};
    if (UpdateData(TRUE))
        return TRUE;
    m_nRed = kept[0];
    m_nGreen = kept[1];
    m_nBlue = kept[2];
    m_nHue = kept[3];
    m_nSat = kept[4];
    m_nLum = kept[5];
    return FALSE;
}

void CColorPage2::OnRGBChanged()
{
    // ReadNumbers comes last in the test, so no exchange is started during an update or before the
    // page is ready.
    if (m_bUpdating || !m_bInitialized || !ReadNumbers())
        return;
    m_bUpdating = TRUE;
    const COLORREF c = RGB(m_nRed, m_nGreen, m_nBlue);
    if (m_pDialog) {
        m_pDialog->SetNewColor(c);
        m_pDialog->SetPageColors((BYTE)m_nRed, (BYTE)m_nGreen, (BYTE)m_nBlue);
    }
    double hue, sat, lum;
    CDrawHelper::RgbToHls(c, &hue, &sat, &lum);
    m_nHue = UnitToNumber(hue);
    m_nSat = UnitToNumber(sat);
    m_nLum = UnitToNumber(lum);
    UpdateData(FALSE);
    // The field and the bar get the unrounded values; the edits show them rounded to whole
    // numbers.
    m_wndField.SetHLS(hue, lum, sat, TRUE);
    m_wndLum.SetHLS(hue, lum, sat, TRUE);
    m_bUpdating = FALSE;
}

void CColorPage2::OnHLSChanged()
{
    if (m_bUpdating || !m_bInitialized || !ReadNumbers())
        return;
    m_bUpdating = TRUE;
    // The typed hue, luminance and saturation stay as they are and are not worked out again from
    // the RGB. With luminance 0 the colour is black, from which no hue could be recovered.
    const double hue = NumberToUnit(m_nHue), lum = NumberToUnit(m_nLum), sat = NumberToUnit(m_nSat);
    const COLORREF c = CDrawHelper::HlsToRgb(hue, lum, sat);
    m_nRed = GetRValue(c);
    m_nGreen = GetGValue(c);
    m_nBlue = GetBValue(c);
    UpdateData(FALSE);
    if (m_pDialog) {
        m_pDialog->SetNewColor(c);
        m_pDialog->SetPageColors(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    m_wndField.SetHLS(hue, lum, sat, TRUE);
    m_wndLum.SetHLS(hue, lum, sat, TRUE);
    m_bUpdating = FALSE;
}

void CColorPage2::OnLumChanged()
{
    m_bUpdating = TRUE;
    double hue, lum, sat;
    m_wndLum.GetHLS(nullptr, &lum, nullptr);
    // The bar supplies just the luminance, with -1 in place of hue and saturation; the full triple
    // is then read back from the field.
    m_wndField.SetHLS(-1, lum, -1, FALSE);
    m_wndField.GetHLS(&hue, &lum, &sat);
    m_nHue = UnitToNumber(hue);
    m_nLum = UnitToNumber(lum);
    m_nSat = UnitToNumber(sat);
    const COLORREF c = CDrawHelper::HlsToRgb(hue, lum, sat);
    if (m_pDialog)
        m_pDialog->SetNewColor(c);
    m_nRed = GetRValue(c);
    m_nGreen = GetGValue(c);
    m_nBlue = GetBValue(c);
    if (m_pDialog)
        m_pDialog->SetPageColors(GetRValue(c), GetGValue(c), GetBValue(c));
    UpdateData(FALSE);
    m_bUpdating = FALSE;
}

void CColorPage2::OnFieldChanged()
{
    m_bUpdating = TRUE;
    // The red, green and blue numbers are the field's own colour, while the dialog's new colour
    // below is worked out from the field's HLS.
    const COLORREF fieldColor = m_wndField.GetColor();
    m_nRed = GetRValue(fieldColor);
    m_nGreen = GetGValue(fieldColor);
    m_nBlue = GetBValue(fieldColor);
    double hue, lum, sat;
    m_wndField.GetHLS(&hue, &lum, &sat);
    // The counterpart of OnLumChanged: here the bar gets hue and saturation, with -1 in place of
    // the luminance.
    m_wndLum.SetHLS(hue, -1, sat, TRUE);
    m_nHue = UnitToNumber(hue);
    m_nLum = UnitToNumber(lum);
    m_nSat = UnitToNumber(sat);
    const COLORREF c = CDrawHelper::HlsToRgb(hue, lum, sat);
    if (m_pDialog) {
        m_pDialog->SetNewColor(c);
        m_pDialog->SetPageColors((BYTE)m_nRed, (BYTE)m_nGreen, (BYTE)m_nBlue);
    }
    UpdateData(FALSE);
    m_bUpdating = FALSE;
}

void CColorPage2::OnDoubleClick()
{
    if (m_pDialog)
        m_pDialog->EndDialog(IDOK);
}
