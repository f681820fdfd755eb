// COptionViewerPage: the options sheet's "Viewer / Edtitor Options" page
// (dialog 219): the editor's background colour, its progress display and
// Escape key, and the auto-play interval.
#pragma once

#include "framework/Controls.h"
#include "framework/PropertySheet.h"
#include "ui/looks/ColorButton.h"

class COptionViewerPage : public CPropertyPage
{
    DECLARE_DYNCREATE(COptionViewerPage)
public:
    COptionViewerPage();
    ~COptionViewerPage() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CSpinButtonCtrl m_intervalSpin;
    CEdit m_intervalEdit;
    CUIColorButton m_colorButton;
    int m_autoPlayDelay;
    int m_showProgress;
    int m_escapeCloses;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
