/*
 * Runs one print command from start to end: it copies the caller's items, shows the dialog over
 * the copies and, after OK, hands the same dialog object to the print job. The run scope and the
 * copies are locals declared before the dialog is made, so they outlast it and are released on
 * every return.
 */
#include "tools/gui/PrintCommand.h"

#include "app/ThumbnailItem.h"
#include "framework/Wnd.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/PrintJob.h"
#include "tools/gui/ToolRunScope.h"

namespace {

// The dialog's and the job's own copies of the caller's items.
struct OwnItems
{
    std::vector<ThumbnailItem*> items;
    ~OwnItems()
    {
        for (ThumbnailItem* item : items)
            delete item;
    }
};

}  // namespace

void RunPrintCommand(CWnd* opener, const std::vector<ThumbnailItem*>& items)
{
    if (CToolRunScope::IsActive() || items.empty())
        return;
    CToolRunScope scope;

    OwnItems own;
    for (ThumbnailItem* source : items) {
        if (source == nullptr)
            continue;
        ThumbnailItem* item = new ThumbnailItem();
        item->path = source->path;
        item->name = source->name;
        item->imageType = source->imageType;
        item->bitsPerPixel = source->bitsPerPixel;
        item->width = source->width;
        item->height = source->height;
        item->creationTime = source->creationTime;
        own.items.push_back(item);
    }
    // Null entries were skipped above, so a list of nothing but nulls ends here without a dialog.
    if (own.items.empty())
        return;

    // Kept on the heap past DoModal, because the job takes its settings from this object after the
    // window has closed.
    CPrintImagesDlg* dialog = new CPrintImagesDlg(opener);
    dialog->m_items = &own.items;
    if (dialog->DoModal() == IDOK)
        RunPrintJob(dialog, opener != nullptr ? opener->GetSafeHwnd() : nullptr);
    dialog->FreePrinterList();
    delete dialog;
}
