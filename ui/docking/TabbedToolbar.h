// CUITabbedToolbar: a toolbar whose body is a tab window holding other
// toolbars as tabs. It sizes itself around the largest of them; a tab strip
// also accepts customise drops of toolbar items while its parent is one.
#pragma once

#include <windows.h>
#include <memory>
#include "framework/Geometry.h"
#include "ui/frame/ToolBar.h"

class CUITabWnd;

// The tab window's size for tabs whose largest needs `largest`: the largest
// width and height plus the tab window's border on each side, the strip's
// height and 2 more pixels down.
CSize CalcTabbedToolbarTabWndSize(CSize largest, int borderSize, int stripHeight);

class CUITabbedToolbar : public CUIToolBar
{
    DECLARE_SERIAL(CUITabbedToolbar)
public:
    CUITabbedToolbar();
    ~CUITabbedToolbar() override;

    // ---- Own virtual operations, in slot order ----
    // flag: the behaviour flags; one that may float (bit 0) also gets a
    // gripper.
    virtual BOOL CreateTabbedToolbar(CWnd* pParent, DWORD style, UINT id, DWORD flag);
    // The toolbar moves into the tab window as a tab labelled with its
    // window text. FALSE without a tab window.
    virtual BOOL AddToolbarTab(CUIToolBar* pToolbar, BOOL visible = TRUE, BOOL activate = FALSE,
                               BOOL detachable = FALSE);
    virtual CUITabWnd* GetToolbarTabWnd() const { return tabWnd.get(); }

    // ---- Replaced operations of the toolbar ----
    // Sizes the tab window around the largest tab and the toolbar around
    // the tab window, then lets the floating frame or the dock site follow.
    void RecordCurrentPosition() override;
    // The tab window's size plus what the toolbar's borders take.
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;

    static const UINT kTabWndId = 101;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcDestroy();
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CUITabWnd> tabWnd;  // made at WM_CREATE, gone at WM_NCDESTROY
    BOOL laying;        // a layout pass of this toolbar is running
};
