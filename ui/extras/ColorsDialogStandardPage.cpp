/*
 * Offers a hexagon palette and a grey row as two pickers that follow each other. A pick in either
 * goes to the dialog as the new colour and, split into bytes, to SetCustomColor; the other picker
 * is then set to the same colour. Without m_pDialog the pick and double-click handlers do nothing.
 */
#include "ui/extras/ColorsDialogStandardPage.h"

#include "res/colors_ids.h"
#include "ui/extras/ColorsDialog.h"
#include "ui/frame/DrawHelper.h"

IMPLEMENT_DYNAMIC(CColorPage1, CPropertyPage)

BEGIN_MESSAGE_MAP(CColorPage1, CPropertyPage)
    ON_BN_CLICKED(IDC_UI_COLORS_HEXAGONS, OnHexColor)
    ON_BN_CLICKED(IDC_UI_COLORS_GREYS, OnGreyColor)
    ON_BN_DOUBLECLICKED(IDC_UI_COLORS_HEXAGONS, OnDoubleClick)
    ON_BN_DOUBLECLICKED(IDC_UI_COLORS_GREYS, OnDoubleClick)
END_MESSAGE_MAP()

CColorPage1::CColorPage1() : CPropertyPage(IDD_UI_COLORS_STANDARD), m_pDialog(nullptr) {}

void CColorPage1::DoDataExchange(CDataExchange* pDX)
{
    // The pickers are attached here, so the base OnInitDialog must run before SetType and
    // SetPalette are called on them.
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_COLORS_HEXAGONS, m_hexpicker);
    DDX_Control(pDX, IDC_UI_COLORS_GREYS, m_hexpickerGray);
}

BOOL CColorPage1::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CPalette* pal = m_pDialog ? m_pDialog->GetPalette() : nullptr;
    m_hexpicker.SetType(colorpicker::FaceHexagon);
    m_hexpicker.SetPalette(pal);
    m_hexpickerGray.SetType(colorpicker::FaceGrey);
    m_hexpickerGray.SetPalette(pal);
    return TRUE;
}

void CColorPage1::OnHexColor()
{
    if (m_pDialog == nullptr)
        return;
    const COLORREF c = m_hexpicker.GetColor();
    m_pDialog->SetNewColor(c);
    m_pDialog->SetCustomColor(GetRValue(c), GetGValue(c), GetBValue(c));
    m_hexpickerGray.SetColor(c);
    // Repaints the other picker at once instead of waiting for the next paint message.
    m_hexpickerGray.UpdateWindow();
}

void CColorPage1::OnGreyColor()
{
    if (m_pDialog == nullptr)
        return;
    double hue, lum, sat;
    m_hexpickerGray.GetHLS(&hue, &lum, &sat);
    // Taken back through the conversion, not the cell's colour: greys such
    // as 180 come out one lower, as they always have.
    const COLORREF c = CDrawHelper::HlsDegreesToRgb(hue, lum, sat);
    m_pDialog->SetNewColor(c);
    m_pDialog->SetCustomColor(GetRValue(c), GetGValue(c), GetBValue(c));
    m_hexpicker.SetColor(c);
    m_hexpicker.UpdateWindow();
}

void CColorPage1::OnDoubleClick()
{
    // The page is a child of the dialog, so the dialog itself has to be ended.
    if (m_pDialog)
        m_pDialog->EndDialog(IDOK);
}
