// The "E-Mail Image Wizard": how to send (the default mail program or an
// SMTP account), recipients and text, then the sending itself. The state
// the pages share lives in the globals below.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <vector>

#include "framework/String.h"
#include "framework/Wnd.h"

class EmailAccount;

extern CString g_emailRecipients;              // the "To:" text as typed
extern CString g_emailSubject;
extern CString g_emailBody;
extern EmailAccount* g_pEmailAccount;          // chosen SMTP account, not owned; none: the mail program
extern std::vector<CString> g_emailAttachments; // full paths of the files to send

// "Finished_Send_EMAI": wParam 1 success, 0 failure with lParam the text.
extern const UINT g_emailFinishedMessage;

// Runs the wizard modally on these files; does nothing while another tool
// runs. Each run sends exactly the files given to it.
void RunEmailWizard(const std::vector<CString>& paths, CWnd* parent);
