// The Colors dialog's Custom page (dialog 16963): the hue/saturation field,
// the luminance bar and the six numbers (red, green, blue, hue, saturation,
// luminance, each 0..255) kept in step.
#pragma once

#include "framework/PropertySheet.h"
#include "ui/extras/ColorPickerCtrl.h"

class CColorsDialog;

class CColorPage2 : public CPropertyPage
{
    DECLARE_DYNAMIC(CColorPage2)
public:
    CColorPage2();

    BOOL OnInitDialog() override;
    // The page's numbers from a colour; the edits follow when the page exists.
    void Setup(BYTE red, BYTE green, BYTE blue);

    CColorsDialog* m_pDialog;
    CColorPickerCtrl m_wndLum;
    CColorPickerCtrl m_wndField;
    int m_nRed;
    int m_nBlue;
    int m_nGreen;
    int m_nLum;
    int m_nHue;
    int m_nSat;
    BOOL m_bInitialized;
    BOOL m_bUpdating;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL ReadNumbers();
    afx_msg void OnRGBChanged();
    afx_msg void OnHLSChanged();
    afx_msg void OnLumChanged();
    afx_msg void OnFieldChanged();
    afx_msg void OnDoubleClick();
    DECLARE_MESSAGE_MAP()
};
