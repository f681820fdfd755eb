#include "tools/gui/EmailWizard.h"

#include "framework/PropertySheet.h"
#include "tools/gui/EmailPages.h"
#include "tools/gui/ToolRunScope.h"

CString g_emailRecipients;
CString g_emailSubject;
CString g_emailBody;
EmailAccount* g_pEmailAccount = nullptr;
std::vector<CString> g_emailAttachments;

const UINT g_emailFinishedMessage = ::RegisterWindowMessageA("Finished_Send_EMAI");

void RunEmailWizard(const std::vector<CString>& paths, CWnd* parent)
{
    if (CToolRunScope::IsActive())
        return;
    CToolRunScope scope;

    // An account of an earlier run was deleted with that run's type page;
    // and a run sends its own files only.
    g_pEmailAccount = nullptr;
    g_emailAttachments = paths;

    CEmailTypePage typePage;
    CEmailContentsPage contentsPage;
    CEmailSendPage sendPage;
    CPropertySheet sheet("E-Mail Image Wizard", parent);
    sheet.AddPage(&typePage);
    sheet.AddPage(&contentsPage);
    sheet.AddPage(&sendPage);
    sheet.SetWizardMode();
    sheet.DoModal();
}
