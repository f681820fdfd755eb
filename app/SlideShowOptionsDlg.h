// CSlideShowOptionsDlg: "Slide Show Options": transitions, background
// colour, delay between images and repeat. OK stores them; "Play" stores
// them and ends with kPlayResult so that the caller starts the show.
#pragma once

#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "ui/looks/ColorButton.h"

class CSlideShowOptionsDlg : public CDialog
{
    DECLARE_DYNAMIC(CSlideShowOptionsDlg)
public:
    explicit CSlideShowOptionsDlg(CWnd* pParent = nullptr);

    enum { kPlayResult = 1183, kMaxDelay = 2000000 };

    CEdit m_delayEdit;
    CSpinButtonCtrl m_delaySpin;
    CUIColorButton m_colorButton;
    int m_delay;
    int m_transitions;
    int m_repeat;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPlay();
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

private:
    // Validates and writes the dialog's values into the settings.
    BOOL StoreSettings();
};
