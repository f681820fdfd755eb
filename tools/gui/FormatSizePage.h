// The batch wizards' format and size page: the output format with its
// codec options ("&Config..."), the interpolation, and an optional resize
// to a width and height, kept by width or height or fitted on a background
// colour. Next stores the choices in the profile and writes them into the
// current task; a width or height out of range keeps the user on the page.
#pragma once

#include "app/ColorPickerButton.h"
#include "framework/Controls.h"
#include "tools/FormatSizeSettings.h"
#include "ui/looks/PropertyPage.h"

class CFormatSizePage : public CUIPropertyPage
{
    DECLARE_DYNCREATE(CFormatSizePage)
public:
    CFormatSizePage();
    ~CFormatSizePage() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The page has nothing to apply.
    void OnOK() override {}
    BOOL OnPageActivated() override;
    LRESULT OnWizardNext() override;

    void LoadSettings();
    void SaveSettings();
    afx_msg void OnConfig();
    void EnableSizeControls(BOOL on);
    afx_msg void OnUseBackground();

    // The values as the page holds them (for its launcher and tests).
    FormatSizeValues GetValues() const;

protected:
    afx_msg void OnFormatChanged();
    afx_msg void OnResize();
    afx_msg void OnByWidth();
    afx_msg void OnByHeight();
    DECLARE_MESSAGE_MAP()

    // The check boxes into their values, without touching the edits (whose
    // text may be half typed).
    void ReadChecks();
    void WriteAspectChecks();
    void UpdateConfigButton();

    int m_resampleMode;
    int m_algorithm;

    CComboBox m_algorithmList;
    CButton m_resizeBox;
    CButton m_byWidthBox;
    CButton m_byHeightBox;
    CButton m_useBackBox;
    CSwatchButton m_colorButton;
    CComboBox m_formatList;
    CButton m_keepAspectBox;
    CButton m_configButton;

    int m_keepAspect;
    int m_height;
    int m_width;
    int m_resize;
    int m_useBackColor;
    int m_byHeight;
    int m_byWidth;
    int m_format;
    COLORREF m_backColor;
};
