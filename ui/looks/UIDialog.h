// CUIDialog: the toolkit's dialog base. A framework dialog that can paint
// its background with a brush or a bitmap (tiled, or once in a corner),
// making its static and button controls transparent on it, and that hosts
// toolkit popup menus: a popup opened over it registers here, and the
// dialog hands its keys, clicks, accelerator commands and activation to its
// popup-menu support first.
#pragma once

#include <windows.h>
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "ui/looks/DialogMenuSupport.h"

class CUIPopupMenu;

class CUIDialog : public CDialog
{
    DECLARE_DYNAMIC(CUIDialog)
public:
    CUIDialog();
    explicit CUIDialog(UINT templateId, CWnd* parent = nullptr);
    ~CUIDialog() override;

    // The popup open over the dialog, or null when it closed.
    void RegisterOpenPopup(CUIPopupMenu* popup);
    // The popup registered by this dialog and still open, else null.
    CUIPopupMenu* GetOpenPopup() const { return m_menuSupport.GetOwnersPopup(); }
    CUIDialogMenuSupport& GetMenuSupport() { return m_menuSupport; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Where a background bitmap goes.
    enum BackgroundLocation
    {
        BackgroundTile = 0,
        BackgroundTopLeft = 1,
        BackgroundTopRight = 2,
        BackgroundBottomLeft = 3,
        BackgroundBottomRight = 4,
    };
    // A solid background; -1 removes the brush.
    void SetBackgroundColor(COLORREF color, BOOL repaint = TRUE);
    // A background bitmap (null removes it); with autoDelete the dialog
    // deletes it when its window is destroyed or another bitmap replaces it.
    void SetBackgroundImage(HBITMAP bitmap, BackgroundLocation location = BackgroundTile, BOOL autoDelete = TRUE,
                            BOOL repaint = TRUE);
    HBITMAP GetBackgroundImage() const { return m_backBitmap; }
    BOOL HasBackground() const { return m_backBitmap != nullptr || m_backBrush.m_hObject != nullptr; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    void DeleteOwnedBitmap();

    HBITMAP m_backBitmap;
    CSize m_bitmapSize;
    CBrush m_backBrush;
    int m_bitmapLocation;
    BOOL m_autoDeleteBitmap;
    CUIDialogMenuSupport m_menuSupport;
};
