// CPreviewPane: the docking pane that shows the selected image in an image
// preview control.
#pragma once

#include <windows.h>
#include "editor/ImagePreviewCtrl.h"
#include "ui/docking/DockingControlBar.h"

class CPreviewPane : public CUIDockingControlBar
{
    DECLARE_DYNAMIC(CPreviewPane)
public:
    enum { PreviewId = 119 };

    CPreviewPane();
    ~CPreviewPane() override;

    // Loads the image into the control; nothing while it has no window.
    void ShowImage(LPCSTR path);
    CImagePreviewCtrl& GetPreview() { return m_preview; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();

private:
    CImagePreviewCtrl m_preview;
};

// The Preview pane of the browser frame, or null.
extern CPreviewPane* g_previewPane;
