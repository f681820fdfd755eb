// The donation reminder: shown after the main window at start-up until the
// user clears its box, and by the "Donate..." command whatever the profile
// says. Only OK stores the box ("App Settings" / "Donate Dialog").
#pragma once

#include "framework/Dialog.h"

class CDonateDlg : public CDialog
{
public:
    explicit CDonateDlg(CWnd* parent = nullptr);

    // "App Settings" / "Donate Dialog" (default 1) is not 0.
    static BOOL ShouldShowAtStartUp();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The show-at-start-up box (check box 1217).
    int m_showAtStartUp;

protected:
    afx_msg void OnDonate();
    DECLARE_MESSAGE_MAP()
};
