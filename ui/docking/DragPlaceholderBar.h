// CUIDragPlaceholderBar: the invisible docking pane that stands in as a tab
// of a tabbed pane while a window is dragged over its tab strip. It paints
// nothing, so the tabbed pane's other tabs show through.
#pragma once

#include "ui/docking/DockingControlBar.h"

class CUIDragPlaceholderBar : public CUIDockingControlBar
{
    DECLARE_DYNCREATE(CUIDragPlaceholderBar)
public:
    CUIDragPlaceholderBar();
    ~CUIDragPlaceholderBar() override;

    // Hidden, control id -2, no caption, an empty rectangle.
    BOOL CreatePlaceholder(CWnd* pParent);
    void PaintContent(CDC* pDC) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

protected:
    DECLARE_MESSAGE_MAP()
};
