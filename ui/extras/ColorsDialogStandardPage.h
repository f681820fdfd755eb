// The Colors dialog's Standard page (dialog 16962): the hexagon palette and
// the grey row.
#pragma once

#include "framework/PropertySheet.h"
#include "ui/extras/ColorPickerCtrl.h"

class CColorsDialog;

class CColorPage1 : public CPropertyPage
{
    DECLARE_DYNAMIC(CColorPage1)
public:
    CColorPage1();

    BOOL OnInitDialog() override;

    CColorsDialog* m_pDialog;
    CColorPickerCtrl m_hexpicker;
    CColorPickerCtrl m_hexpickerGray;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnHexColor();
    afx_msg void OnGreyColor();
    afx_msg void OnDoubleClick();
    DECLARE_MESSAGE_MAP()
};
