// CUIToolbarComboBoxButton: a toolbar item hosting a standard combo box (text
// items with a 32-bit value each, a selection and a current text). On a bar
// it keeps a real combo window; with flat drawing on (always, here) that
// window stays hidden and the look paints the control, while a drop-down
// combo gets an edit window of its own laid over the painted edit area. In a
// menu or a command list it is painted as a label. Every combo item of the
// same command on every toolbar follows a choice or typing in any of them.
//
// Stored form (ArchiveState): the base item's fields, then width, combo
// style, selection (32 bits each), current text, drop-down height (32 bits),
// for stored versions from kComboExtraValueVersion only an extra 32-bit
// value (never written by this program: its saves are older versions), the
// item texts as a framework string list (count, strings) and one 32-bit value
// per text.
#pragma once

#include <windows.h>
#include <memory>
#include <vector>
#include "framework/Controls.h"
#include "framework/String.h"
#include "framework/Geometry.h"
#include "ui/frame/ToolbarButton.h"

class CUIToolbarComboBoxButton;

// Stored version (CUIWorkspace::GetDataVersion form) from which the item's
// archive holds the extra value.
const int kComboExtraValueVersion = 0x60410;
// WS_CHILD | WS_VISIBLE | WS_VSCROLL, always added to a given combo style.
const DWORD kComboForcedStyle = 0x50200000;
// CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT, the constructor's default style.
const DWORD kComboDefaultStyle = CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT;
// Width and drop-down height of a new item.
const int kComboDefaultWidth = 150;
const int kComboDefaultDropDownHeight = 150;

// What the edit windows of toolbar items share.
// Tab moves the focus to the parent's next tab stop (Shift: the previous
// one), Escape gives it to the top-level frame; FALSE for any other key.
BOOL HandleItemEditNavigationKey(CWnd* edit, UINT key);
// Starts the emulated mouse-leave tracking of the edit unless `tracking`
// says it runs; `tracking` tells whether it now does.
void TrackItemEditLeave(HWND edit, BOOL& tracking);
// The colours of an item's control while customising: window text on the
// window colour; the window brush.
HBRUSH ItemControlColors(CDC* dc);

// The flat item's own single-line edit over the combo's edit area. It knows
// its item, hands list keys to the combo, posts the command on Enter and
// paints the item's prompt while empty and unfocused.
class CUIComboEdit : public CEdit
{
public:
    explicit CUIComboEdit(CUIToolbarComboBoxButton& combo) : m_combo(combo), m_tracking(FALSE) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL IsTrackingLeave() const { return m_tracking; }

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChange();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CUIToolbarComboBoxButton& m_combo;
    BOOL m_tracking;
};

class CUIToolbarComboBoxButton : public CUIToolbarButton
{
    DECLARE_SERIAL(CUIToolbarComboBoxButton)
public:
    CUIToolbarComboBoxButton();
    // A width of 0 gives kComboDefaultWidth.
    CUIToolbarComboBoxButton(UINT commandId, int image, DWORD comboStyle = kComboDefaultStyle, int width = 0);
    ~CUIToolbarComboBoxButton() override;

    // ---- Replaced operations of the item ----
    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;
    BOOL HandleClick(CWnd* bar, BOOL delay = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;
    BOOL FillMenuItemText(CUIToolbarButton* menuItem) override;
    void HandleMove() override;
    void HandleResize(int width) override;
    HWND GetControlWindow() const override { return m_combo ? m_combo->GetSafeHwnd() : nullptr; }
    BOOL CanBeStretched() const override { return TRUE; }
    BOOL AcceptsNotification(UINT code) override;
    void SyncWithBars() override;
    HBRUSH GetControlBrush(CDC* dc, UINT controlType) override;
    void ApplyGlobalFont() override;
    int PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected) override;
    void ShowControl(BOOL show) override;
    void SetStyle(UINT style) override;
    void EnableControl(BOOL enable = TRUE) override;
    BOOL IsControlVisible() const override;
    BOOL OwnsWindow(HWND hWnd) const override;
    BOOL HasFocus() const override;
    BOOL UpdateToolTip(CUIToolBar* bar, int index, HWND toolTip, CString& text) override;

    // ---- New virtual operations, in slot order ----
    // Appends a text not yet among the items (compared without letter case);
    // with a combo window the exact text is selected there (added when
    // missing). The number of items minus one.
    virtual int AddItem(LPCSTR text, DWORD value = 0);
    // As AddItem, a new text going before the first item CompareItems puts
    // after it; the insertion index.
    virtual int AddSortedItem(LPCSTR text, DWORD value = 0);
    // Null when the control cannot be created.
    virtual CComboBox* CreateCombo(CWnd* parent, const CRect& rect);
    virtual CUIComboEdit* GetEditWindow() const { return m_edit.get(); }
    virtual void ReservedHookA() {}
    virtual void ReservedHookB() {}
    virtual int CompareItems(LPCSTR first, LPCSTR second) const;
    // Shown by an empty, unfocused edit window; none here.
    virtual CString GetPrompt() const { return CString(); }

    // ---- Non-virtual operations ----
    // FALSE for an index at or past the count, or when the control refuses;
    // an index below -1 counts as -1 (no selection, empty text).
    BOOL SelectItem(int index, BOOL notify = TRUE);
    // First item equal to the text without letter case, or -1.
    int FindItem(LPCSTR text) const;
    void SetDropDownHeight(int height);

    int GetCount() const { return (int)m_texts.size(); }
    LPCSTR GetItem(int index) const;
    DWORD GetItemData(int index) const;
    int GetCurSel() const { return m_selection; }
    const CString& GetText() const { return m_text; }
    int GetWidth() const { return m_width; }
    DWORD GetComboStyle() const { return m_comboStyle; }
    int GetDropDownHeight() const { return m_dropDownHeight; }
    BOOL IsHot() const { return m_hot; }
    CComboBox* GetComboBox() const { return m_combo.get(); }
    const CRect& GetControlRect() const { return m_controlRect; }
    const CRect& GetDropButtonRect() const { return m_dropRect; }
    BOOL IsFlatDropDown() const { return s_flat && (m_comboStyle & 3) == CBS_DROPDOWN; }
    BOOL IsOwnerDrawn() const { return (m_comboStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    // A menu resource whose first sub-menu the edit window shows on a
    // right click; 0 for none.
    void SetContextMenuResource(UINT menuId) { m_contextMenuId = menuId; }
    UINT GetContextMenuResource() const { return m_contextMenuId; }

    // The look paints the control of every combo item (no part of the
    // program turns this off).
    static BOOL s_flat;

    // Fields, in the order of the item record.
    DWORD m_comboStyle;
    int m_extraValue;   // archived only from kComboExtraValueVersion, copied

protected:
    friend class CUIComboEdit;
    void SetHot(BOOL hot);
    // The item's area on the bar repainted.
    void InvalidateOnBar();
    void DestroyWindows();
    // The item lists refilled from the control's strings and values.
    void ReadListFromControl();
    // The edit window shows the text, unless it already does.
    void ShowTextInEdit(LPCSTR text);
    void ShowTextInCombo(LPCSTR text);
    BOOL HasLabel() const { return m_textBelow && !m_strText.IsEmpty(); }
    HWND BarWindow() const;

    std::unique_ptr<CComboBox> m_combo;
    std::unique_ptr<CUIComboEdit> m_edit;
    std::vector<CString> m_texts;
    std::vector<DWORD> m_values;
    int m_width;
    int m_selection;
    CString m_text;
    CRect m_controlRect;
    CRect m_dropRect;
    int m_dropDownHeight;
    BOOL m_hot;
    UINT m_contextMenuId;
};
