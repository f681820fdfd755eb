// CCustomDrawListCtrl: the toolkit's list view with its custom-draw
// notification turned into virtual hooks, one per drawing stage and
// question. Derived lists choose fonts, colours and self-drawing per
// control, item and sub-item by overriding a hook.
//
// Hook arguments: `item` is the row index, `state` the item state flags
// (CDIS_*) of the notification, `lParam` the row's item data, `sub` the
// column. The CDC handed to a hook is the framework's temporary object for
// the notification's DC. NM_CUSTOMDRAW carries the same record whether the
// list notifies its parent in ANSI or Unicode; a self-drawing hook that needs
// a cell's text asks the list for it (GetItemText) instead of relying on the
// notification format.
//
// WM_ERASEBKGND is answered without erasing: the derived lists paint the
// background themselves.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Gdi.h"
#include "framework/Geometry.h"
#include "ui/looks/ListCtrl.h"

class CCustomDrawListCtrl : public CUIListCtrl
{
    DECLARE_DYNAMIC(CCustomDrawListCtrl)
public:
    // "Leave the control's colour" for the colour hooks: the list's own
    // text and text background colours (SetTextColor, SetTextBkColor).
    static constexpr COLORREF kDefaultColor = 0xFF000000;

    CCustomDrawListCtrl();
    ~CCustomDrawListCtrl() override;

    // ---- Control stage ----
    virtual BOOL IsDrawControl() { return FALSE; }
    // TRUE skips the control's own painting for this cycle.
    virtual BOOL OnDrawControl(CDC* pDC, const CRect& rect);
    virtual BOOL IsNotifyItemDraw() { return FALSE; }
    virtual BOOL IsNotifyPostPaint() { return FALSE; }
    virtual BOOL IsPostDrawControl() { return FALSE; }
    virtual BOOL OnPostDrawControl(CDC* pDC, const CRect& rect);

    // ---- Item stage ----
    // A font to select for the item's drawing, null for the list's. The list
    // does not own it; it is deselected at the item's post-paint.
    virtual CFont* GetItemFont(int item, UINT state, LPARAM lParam);
    virtual COLORREF GetItemTextColor(int item, UINT state, LPARAM lParam);
    virtual COLORREF GetItemBkColor(int item, UINT state, LPARAM lParam);
    virtual BOOL IsDrawItem(int item, UINT state, LPARAM lParam);
    // TRUE skips the control's own drawing of the item.
    virtual BOOL PaintItem(CDC* pDC, int item, UINT state, LPARAM lParam);
    virtual BOOL IsNotifySubItemDraw(int item, UINT state, LPARAM lParam);
    virtual BOOL IsNotifyItemPostPaint(int item, UINT state, LPARAM lParam);
    virtual BOOL IsPostDrawItem() { return FALSE; }
    virtual BOOL OnPostDrawItem(CDC* pDC, int item, UINT state, LPARAM lParam);

    // ---- Sub-item stage (report view) ----
    virtual CFont* GetSubItemFont(int item, int sub, UINT state, LPARAM lParam);
    virtual COLORREF GetSubItemTextColor(int item, int sub, UINT state, LPARAM lParam);
    virtual COLORREF GetSubItemBkColor(int item, int sub, UINT state, LPARAM lParam);
    virtual BOOL IsDrawSubItem(int item, int sub, UINT state, LPARAM lParam);
    // TRUE skips the control's own drawing of the cell.
    virtual BOOL OnDrawSubItem(CDC* pDC, int item, int sub, UINT state, LPARAM lParam);
    virtual BOOL IsNotifySubItemPostPaint(int item, int sub, UINT state, LPARAM lParam);
    virtual BOOL IsPostDrawSubItem() { return FALSE; }
    virtual BOOL OnPostDrawSubItem(CDC* pDC, int item, int sub, UINT state, LPARAM lParam);

protected:
    // The font an item-stage (sub-item-stage) font replaced in the DC, put
    // back at that stage's post-paint; null when none is pending.
    CFont* m_oldItemFont;
    CFont* m_oldSubItemFont;

    afx_msg void DispatchCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL AlwaysTrueHandler(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    LRESULT ItemPrePaint(NMLVCUSTOMDRAW* draw, CDC* pDC);
    LRESULT SubItemPrePaint(NMLVCUSTOMDRAW* draw, CDC* pDC);
};
