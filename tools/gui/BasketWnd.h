// CBasketWnd: the window inside the "Image Basket" pane: the basket's list
// on the left and the Remove, Print and Process buttons on the right.
// Process drops a menu of the batch wizards and the e-mail wizard; each runs
// over all images of the basket, as does Print. The buttons are on while
// the basket holds an image and no tool is running.
#pragma once

#include <windows.h>
#include <vector>

#include "framework/Menu.h"
#include "framework/Wnd.h"
#include "tools/gui/BasketListCtrl.h"
#include "ui/looks/Button.h"
#include "ui/looks/UIMenuButton.h"

class CBasketWnd : public CWnd
{
    DECLARE_DYNAMIC(CBasketWnd)
public:
    enum
    {
        kListId = 110,
        kRemoveId = 111,
        kPrintId = 113,
        kProcessId = 121,
    };
    // Posted to itself after a deletion in the list.
    static const UINT kRefreshButtonsMessage = WM_APP + 0x104;

    CBasketWnd();
    ~CBasketWnd() override;

    // Registers the basket's window class (once) and makes the window with
    // it; FALSE when the window, its list or a button cannot be made.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    CBasketListCtrl* GetBasketList() { return &m_list; }
    CUIButton& GetRemoveButton() { return m_remove; }
    CUIButton& GetPrintButton() { return m_print; }
    CUIMenuButton& GetProcessButton() { return m_process; }

    // The three buttons follow `on`, but stay off while a tool runs.
    void EnableButtons(BOOL on);
    // The full paths of the basket's images, in the basket's order.
    std::vector<CString> GetPaths();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnRemove();
    afx_msg void OnPrint();
    afx_msg void OnProcess();
    afx_msg void OnListItemInserted(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListItemDeleted(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListAllDeleted(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnRefreshButtons(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    // The buttons of the live basket window follow a tool's start and end.
    static void OnToolRunChanged();
    bool HasItems() { return ::IsWindow(m_list.GetSafeHwnd()) && m_list.GetItemCount() > 0; }

    CString m_className;
    CUIButton m_remove;
    CUIButton m_print;
    CUIMenuButton m_process;
    // Never created; kept for the window's layout of members.
    CUIButton m_spare1;
    CUIButton m_spare2;
    CBasketListCtrl m_list;
    CMenu m_processMenu;
};
