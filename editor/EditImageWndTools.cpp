// The editor view's tools on the shown file: "&Email Image..." sends it with
// the e-mail wizard, "&Print Image..." prints it through the print dialog
// and job. Neither opens while another tool runs.
#include "editor/EditImageWnd.h"

#include <vector>

#include "app/ThumbnailItem.h"
#include "framework/Frame.h"
#include "tools/gui/EmailWizard.h"
#include "tools/gui/PrintCommand.h"
#include "tools/gui/ToolRunScope.h"

void CEditImageWnd::OnEmailImage()
{
    if (CToolRunScope::IsActive() || m_path.IsEmpty())
        return;
    std::vector<CString> paths(1, m_path);
    RunEmailWizard(paths, GetParentFrame());
}

void CEditImageWnd::OnPrintImage()
{
    if (CToolRunScope::IsActive() || m_path.IsEmpty())
        return;
    // A record of its own for the dialog: the print command copies the path
    // before it returns, so the record lives only for this call.
    ThumbnailItem item;
    item.path = m_path;
    std::vector<ThumbnailItem*> items(1, &item);
    RunPrintCommand(this, items);
}

void CEditImageWnd::OnUpdateFileTool(CCmdUI* cmdUI)
{
    cmdUI->Enable(!CToolRunScope::IsActive() && !m_path.IsEmpty());
}
