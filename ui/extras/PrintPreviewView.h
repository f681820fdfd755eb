// Print preview with the toolkit's toolbar in place of the framework's
// preview bar, and the page description in the toolkit's status bar. The
// frame kinds recognise the view by its run-time class and give it the
// inner docking rectangle while their dock manager is in preview mode.
#pragma once

#include "framework/Frame.h"
#include "framework/Preview.h"
#include "ui/frame/ToolBar.h"

class CUIStatusBar;

// The toolbar resource of the preview (res/print_preview.rc) and the
// command whose button only carries the two-pages image.
#define IDR_UI_PRINT_PREVIEW 16960
#define ID_UI_PREVIEW_TWOPAGES_IMAGE 16959

// The preview's toolbar: no context menu, and it leaves its frame's dock
// manager when its window goes.
class CUIPrintPreviewToolBar : public CUIToolBar
{
    DECLARE_DYNCREATE(CUIPrintPreviewToolBar)
public:
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd*, CPoint) {}

protected:
    DECLARE_MESSAGE_MAP()
};

class CUIPrintPreviewView : public CPreviewView
{
    DECLARE_DYNCREATE(CUIPrintPreviewView)
public:
    CUIPrintPreviewView();

    void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) override;

    // The toolbar (no window when it or its resource failed: the
    // framework's preview bar then serves).
    CUIPrintPreviewToolBar& GetToolBar() { return m_toolBar; }
    int GetOnePageImage() const { return m_onePageImage; }
    int GetTwoPagesImage() const { return m_twoPagesImage; }
    int GetPagesButtonIndex() const { return m_pagesButton; }
    CUIStatusBar* GetStatusBar() const { return m_statusBar; }
    // How often the frame was laid out again because the toolbar's size
    // changed.
    int GetToolBarRelayouts() const { return m_relayouts; }

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos);
    afx_msg void OnUpdatePagesButton(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
    // Sizes the framework's bar to the toolbar and lays the frame out again
    // when that size changed.
    void LayoutToolBar();
    BOOL HasToolBar() const { return m_toolBar.GetSafeHwnd() != nullptr; }

    CUIPrintPreviewToolBar m_toolBar;
    int m_onePageImage;
    int m_twoPagesImage;
    int m_pagesButton;
    CUIStatusBar* m_statusBar;
    CSize m_lastToolBarSize;
    int m_relayouts;
};
