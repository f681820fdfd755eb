#include "app/DonateDlg.h"

#include "app/ShellIntegration.h"
#include "framework/App.h"
#include "res/shell_ids.h"

namespace {

const char kSection[] = "App Settings";
const char kEntry[] = "Donate Dialog";

} // namespace

BEGIN_MESSAGE_MAP(CDonateDlg, CDialog)
    ON_BN_CLICKED(IDC_DONATE_BUTTON, OnDonate)
END_MESSAGE_MAP()

CDonateDlg::CDonateDlg(CWnd* parent) : CDialog(IDD_DONATE, parent), m_showAtStartUp(0)
{
}

BOOL CDonateDlg::ShouldShowAtStartUp()
{
    CWinApp* app = AfxGetApp();
    return app == nullptr || app->GetProfileInt(kSection, kEntry, 1) != 0;
}

BOOL CDonateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_showAtStartUp = ShouldShowAtStartUp() ? 1 : 0;
    UpdateData(FALSE);
    // The first tab stop is "Donate": focused, it would become the default
    // button, and Enter on the start-up reminder would open the web page.
    if (CWnd* ok = GetDlgItem(IDOK))
        SendMessage(WM_NEXTDLGCTL, (WPARAM)ok->GetSafeHwnd(), TRUE);
    return FALSE;
}

void CDonateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DONATE_SHOW_AT_START, m_showAtStartUp);
}

void CDonateDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSection, kEntry, m_showAtStartUp != 0 ? 1 : 0);
    CDialog::OnOK();
}

void CDonateDlg::OnDonate()
{
    OpenDonationPage();
}
