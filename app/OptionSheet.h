// COptionSheet: the modal "Application Options" sheet of both frames. Its
// four pages, in this order, are General (dialog 218, "General Options"),
// Thumbnail (217, "Thumbnail View Options"), Viewer (219, "Viewer / Edtitor
// Options") and File Association (221, "File Association"). A page stores
// what it edits on OK or Apply, and only when it was shown during the run.
#pragma once

#include "app/OptionFileAssocPage.h"
#include "app/OptionGeneralPage.h"
#include "app/OptionThumbnailPage.h"
#include "app/OptionViewerPage.h"
#include "ui/looks/PropertySheet.h"

// Page indices of the sheet.
enum OptionPageIndex
{
    kOptionPageGeneral = 0,
    kOptionPageThumbnail = 1,
    kOptionPageViewer = 2,
    kOptionPageFileAssociation = 3,
    kOptionPageCount = 4
};

class COptionSheet : public CUIPropertySheet
{
    DECLARE_DYNAMIC(COptionSheet)
public:
    // Callers pass the caption "Application Options", their parent (none from
    // the browser) and the page to start on.
    COptionSheet(LPCSTR caption, CWnd* parent, UINT startPage);
    ~COptionSheet() override;

    // Whether the sheet has its pages and can be shown.
    BOOL HasPages() const;

    COptionGeneralPage m_generalPage;
    COptionThumbnailPage m_thumbnailPage;
    COptionViewerPage m_viewerPage;
    COptionFileAssocPage m_fileAssocPage;
};
