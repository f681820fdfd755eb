// CUIToolbarEditBoxButton: a toolbar item holding a single-line edit. Every
// copy of the item with the same command (on several toolbars, or in a
// customisation list) shows the same text; the owner hears of the user's
// edits through the edit's notifications, routed with the item's command id
// (EN_UPDATE only for what the user typed, never for the item's own
// writes). The edit is a browse-button edit and can carry a calculator.
//
// Stored form (ArchiveState): the base item's fields, then width (32 bits),
// edit style (32 bits), contents (string: the live edit's text, empty
// without an edit), context menu id (32 bits) and calculator flag (32 bits).
#pragma once

#include <windows.h>
#include "framework/String.h"
#include "framework/Geometry.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/frame/ToolbarButton.h"

class CUIToolbarEditBoxButton;

// WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, the edit's style of a new item.
const DWORD kEditBoxDefaultStyle = 0x50000080;
const int kEditBoxDefaultWidth = 150;

// The repaint rectangle of an item whose label (labelWidth x labelHeight)
// is drawn centred at the bottom of the item: the item united with the
// label's box, which is wider than the item for a long label.
CRect EditBoxRepaintRect(const CRect& item, BOOL hasLabel, BOOL horizontal, int labelWidth, int labelHeight);

class CToolbarEditBoxCtrl : public CUIBrowseButtonEdit
{
public:
    explicit CToolbarEditBoxCtrl(CUIToolbarEditBoxButton& owner) : m_owner(owner), m_mouseTracked(FALSE) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CUIToolbarEditBoxButton& GetOwnerItem() const { return m_owner; }
    BOOL IsTrackingLeave() const { return m_mouseTracked; }

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

    // Fields after the base edit's, in order.
    CUIToolbarEditBoxButton& m_owner;
    BOOL m_mouseTracked;
};

class CUIToolbarEditBoxButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CUIToolbarEditBoxButton)
public:
    CUIToolbarEditBoxButton();
    // A width of 0 gives kEditBoxDefaultWidth.
    CUIToolbarEditBoxButton(UINT commandId, int image, DWORD editStyle = kEditBoxDefaultStyle, int width = 0);
    ~CUIToolbarEditBoxButton() override;

    // ---- Replaced operations of the item ----
    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    // While the edit shows, a click belongs to it.
    BOOL HandleClick(CWnd* bar, BOOL delay = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;
    void HandleMove() override { PlaceEdit(); }
    void HandleResize(int width) override { SetWidth(width); }
    HWND GetControlWindow() const override;
    BOOL CanBeStretched() const override { return TRUE; }
    BOOL AcceptsNotification(UINT code) override { return OnEditNotify(code); }
    void SyncWithBars() override { CopyFromFirstTwin(); }
    HBRUSH GetControlBrush(CDC* dc, UINT controlType) override;
    BOOL HasHotBorder() const override;
    void ApplyGlobalFont() override;
    int PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected) override;
    void ShowControl(BOOL show) override { OnShow(show); }
    CRect GetRect() const override;
    void SetStyle(UINT style) override;
    BOOL UpdateToolTip(CUIToolBar* bar, int index, HWND toolTip, CString& text) override;

    // ---- Own operations ----
    virtual void PlaceEdit();
    virtual void SetWidth(int width);
    // EN_UPDATE from the edit: the twins follow; TRUE when the owner should
    // hear of it (the user typed).
    virtual BOOL OnEditNotify(UINT code);
    virtual void CopyFromFirstTwin();
    virtual void OnShow(BOOL show);
    // Null (nothing left behind) when the window cannot be made.
    virtual CToolbarEditBoxCtrl* CreateEdit(CWnd* parent, const CRect& rect);
    void SetContents(LPCSTR text);
    const CString& GetContents() const { return m_contents; }
    // The edit's window rectangle on the bar, one pixel larger all round.
    BOOL GetEditRect(CRect& rect) const;
    void SetHot(BOOL hot);
    BOOL IsHot() const { return m_hot; }
    int GetWidth() const { return m_width; }
    CToolbarEditBoxCtrl* GetEdit() const { return m_edit; }
    BOOL IsEditVisible() const;
    void SetContextMenuId(UINT menuId) { m_contextMenuId = menuId; }
    UINT GetContextMenuId() const { return m_contextMenuId; }
    void EnableCalculator(BOOL on = TRUE) { m_calculator = on; }
    BOOL HasCalculator() const { return m_calculator; }
    BOOL HasLabel() const { return m_textBelow && !m_strText.IsEmpty(); }

    // Off (the default): every edit border is drawn highlighted; on: only
    // the hot one.
    static BOOL s_highlightOnlyHotBorders;

    // Fields after the base item's, in order.
    DWORD m_editStyle;
    CToolbarEditBoxCtrl* m_edit;   // owned
    CString m_contents;
    BOOL m_settingText;
    int m_width;
    BOOL m_horizontalBar;
    BOOL m_hot;
    UINT m_contextMenuId;
    BOOL m_calculator;

protected:
    void DestroyEdit();
    // The edit shows the text; its notifications of this write stay quiet.
    void WriteEditText(LPCSTR text);
    // The item's area on the bar repainted now.
    void InvalidateOnBar();
};
