/*
 * Follows the frame to its active child, view and document to find the in-place active OLE item,
 * which closing then uses.
 */
#include "ui/extras/MDIOleSupport.h"

#include "framework/Frame.h"
#include "framework/OleClient.h"
#include "framework/View.h"

COleClientItem* FindInPlaceActiveItem(CFrameWnd* frame)
{
    CFrameWnd* active = frame != nullptr ? frame->GetActiveFrame() : nullptr;
    CView* view = active != nullptr ? active->GetActiveView() : nullptr;
    CDocument* document = view != nullptr ? view->GetDocument() : nullptr;
    // Must come before the static_cast, which doesn't check the document's type itself.
    if (document == nullptr || !document->IsKindOf(RUNTIME_CLASS(COleDocument)))
        return nullptr;
    return static_cast<COleDocument*>(document)->GetInPlaceActiveItem(view);
}

void CloseInPlaceActiveItem(CFrameWnd* frame)
{
    if (COleClientItem* item = FindInPlaceActiveItem(frame))
        item->Close();
}
