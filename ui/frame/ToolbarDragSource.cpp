#include "ui/frame/ToolbarDragSource.h"

#include "framework/App.h"

namespace {

const UINT kNoDropCursor = 16133;
const UINT kMoveCursor = 16146;
const UINT kCopyCursor = 16004;

HCURSOR LoadModuleCursor(UINT id)
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

// LoadCursor hands out shared cursors, which are never destroyed; the drop
// source lives until the process ends, when destroying one (it may be the
// current cursor) crashes Wine's exit.
void DeleteCursor(HCURSOR& cursor) { cursor = nullptr; }

} // namespace

CToolbarDragSource::CToolbarDragSource()
    : m_cursorSwitching(TRUE), m_lastEscape(FALSE), m_dragStarted(FALSE), m_noDrop(nullptr), m_move(nullptr),
      m_copy(nullptr)
{
}

CToolbarDragSource::~CToolbarDragSource()
{
    DeleteCursor(m_noDrop);
    DeleteCursor(m_move);
    DeleteCursor(m_copy);
}

BOOL CToolbarDragSource::OnBeginDrag(CWnd* pWnd)
{
    if (!m_noDrop && !m_move && !m_copy) {
        m_noDrop = LoadModuleCursor(kNoDropCursor);
        m_move = LoadModuleCursor(kMoveCursor);
        m_copy = LoadModuleCursor(kCopyCursor);
    }
    m_dragStarted = TRUE;
    // A drag that never reaches the drag loop leaves no escape state of its
    // own; the one of an earlier drag must not be read for it.
    m_lastEscape = FALSE;
    return COleDropSource::OnBeginDrag(pWnd);
}

SCODE CToolbarDragSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    if (m_cursorSwitching && m_noDrop)
        ::SetCursor(m_noDrop);
    m_lastEscape = bEscapePressed;
    return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
}

SCODE CToolbarDragSource::GiveFeedback(DROPEFFECT dropEffect)
{
    HCURSOR cursor = m_noDrop;
    if (dropEffect == DROPEFFECT_COPY)
        cursor = m_copy;
    else if (dropEffect == DROPEFFECT_MOVE)
        cursor = m_move;
    if (!cursor)
        return COleDropSource::GiveFeedback(dropEffect);
    ::SetCursor(cursor);
    return S_OK;
}
