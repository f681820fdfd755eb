/*
 * Walks the windows of the calling thread, gathers the child frames that hold a view of the given
 * template, and only then writes the template's menu and accelerator handles into them. The search
 * record travels through both enumeration callbacks as their LPARAM. Frames that belong to another
 * thread are not reached.
 */
#include "ui/frame/TemplateMenus.h"

#include <vector>
#include "framework/DocTemplate.h"
#include "framework/Frame.h"

namespace {

struct FrameSearch
{
    CMultiDocTemplate* docTemplate;
    std::vector<CFrameWnd*> frames;
};

BOOL CALLBACK VisitWindow(HWND hWnd, LPARAM param)
{
    FrameSearch* search = reinterpret_cast<FrameSearch*>(param);
    // Only windows that already have a lasting CWnd object can pass; a temporary wrapper would not
    // carry the view's real class for the IsKindOf tests.
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    CMultiDocTemplate* docTemplate = search->docTemplate;
    if (wnd == nullptr || !wnd->IsKindOf(RUNTIME_CLASS(CView)) || !wnd->IsKindOf(docTemplate->m_pViewClass))
        return TRUE;
    CFrameWnd* frame = wnd->GetParentFrame();
    if (frame == nullptr || !(frame->GetStyle() & WS_CHILD))
        return TRUE;
    if (docTemplate->m_pFrameClass != nullptr && !frame->IsKindOf(docTemplate->m_pFrameClass))
        return TRUE;
    // Several views can share one frame, as in a splitter. The frame is stored once, so the result
    // counts frames, not views.
    for (CFrameWnd* known : search->frames)
        if (known == frame)
            return TRUE;
    search->frames.push_back(frame);
    return TRUE;
}

BOOL CALLBACK VisitTopLevel(HWND hWnd, LPARAM param)
{
    // EnumChildWindows reports descendants but not the window it starts from, so that one is
    // visited separately.
    VisitWindow(hWnd, param);
    ::EnumChildWindows(hWnd, VisitWindow, param);
    return TRUE;
}

} // namespace

int ApplyTemplateMenus(CMultiDocTemplate* docTemplate)
{
    if (docTemplate == nullptr || docTemplate->m_pViewClass == nullptr)
        return 0;
    FrameSearch search = {docTemplate, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), VisitTopLevel, reinterpret_cast<LPARAM>(&search));
    for (CFrameWnd* frame : search.frames) {
        frame->m_hMenuDefault = docTemplate->m_hMenuShared;
        frame->m_hAccelTable = docTemplate->m_hAccelTable;
    }
    return (int)search.frames.size();
}
