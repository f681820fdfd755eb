// CToolbarDragSource: the OLE drop source of every customise drag of a
// toolbar item. The toolbar that starts the drag decides what the drag
// did from two values it keeps: whether the drag machinery got as far as
// starting the drag, and whether Escape was the reason it ended.
#pragma once

#include <windows.h>
#include "framework/Ole.h"

class CToolbarDragSource : public COleDropSource
{
public:
    CToolbarDragSource();
    ~CToolbarDragSource() override;
    CToolbarDragSource(const CToolbarDragSource&) = delete;
    CToolbarDragSource& operator=(const CToolbarDragSource&) = delete;

    BOOL OnBeginDrag(CWnd* pWnd) override;
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    // Copy, move and no-drop show the toolkit's own cursors; a missing one
    // leaves the choice to the system.
    SCODE GiveFeedback(DROPEFFECT dropEffect) override;

    BOOL m_cursorSwitching;  // show the no-drop cursor while the drag runs
    BOOL m_lastEscape;       // the escape state of the last continuation query
    BOOL m_dragStarted;      // cleared by the toolbar, set when a drag starts

    HCURSOR GetNoDropCursor() const { return m_noDrop; }
    HCURSOR GetMoveCursor() const { return m_move; }
    HCURSOR GetCopyCursor() const { return m_copy; }

private:
    // Null until the first drag; loaded from the module's resources.
    HCURSOR m_noDrop;
    HCURSOR m_move;
    HCURSOR m_copy;
};
