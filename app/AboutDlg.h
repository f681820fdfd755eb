// The About box: banner, program icon, version, the product's web address
// as a link and the credits (team, image library, the notices the licences
// of the libraries it is built on ask to reproduce).
#pragma once

#include "framework/Dialog.h"
#include "ui/looks/LinkButton.h"

class CAboutBoxDlg : public CDialog
{
public:
    explicit CAboutBoxDlg(CWnd* parent = nullptr);

    // The credits text, parts separated by a blank line.
    static CString BuildCredits();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CUIURLLinkButton m_link;  // control 1041
    CString m_credits;        // edit 1162
};
