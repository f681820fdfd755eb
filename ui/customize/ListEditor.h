// The edit list box: an editable list of text rows under a small caption
// strip of buttons (New, Delete, Move Item Up, Move Item Down), with
// in-place editing of a row's text and keyboard shortcuts for the buttons.
// It usually takes the place of a static frame of a dialog.
//
// CUIListEditorBase fixes the behaviour and leaves the rows to its virtual
// operations; CUIListEditor keeps them in a report list view; the in-place
// editor CUIListEditorEdit is a browse edit.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <map>
#include <vector>
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/String.h"
#include "ui/customize/BrowseButtonEdit.h"

class CUIButton;
class CUIListEditorBase;

// A button's shortcut as stored per button: bits 0-15 the virtual key
// (0 = none), bits 16-23 the modifier flags FSHIFT, FCONTROL, FALT.
inline DWORD MakeListEditorShortcut(UINT virtualKey, BYTE modifiers)
{
    return (DWORD)(virtualKey & 0xFFFF) | ((DWORD)modifiers << 16);
}
// The button of the table whose entry is exactly that key with exactly
// those modifier flags; -1 when none.
int FindListEditorShortcut(const std::vector<DWORD>& shortcuts, UINT virtualKey, BYTE modifiers);
// The modifier flags (FCONTROL, FALT, FSHIFT) of the keys held down now.
BYTE HeldListEditorModifiers();

// The in-place editor of a row: the list's own label edit, subclassed.
// While attached it keeps its place (the list may try to move it) and its
// browse button runs the editor's OnBrowseItem.
class CUIListEditorEdit : public CUIBrowseButtonEdit
{
public:
    CUIListEditorEdit();

    void AttachToEditor(CUIListEditorBase* owner)
    {
        m_attached = TRUE;
        m_owner = owner;
    }
    void ReleaseFromEditor()
    {
        m_attached = FALSE;
        m_owner = nullptr;
    }
    BOOL IsAttachedToEditor() const { return m_attached; }
    CUIListEditorBase* GetEditor() const { return m_owner; }

    void RunBrowseAction() override;

protected:
    // Position and size changes are refused while attached (the list would
    // shrink the field to its text); the non-client size is the plain
    // edit's unless a browse button needs room.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_attached;
    CUIListEditorBase* m_owner;
};

class CUIListEditorBase : public CStatic
{
public:
    // Commands of the standard buttons.
    enum
    {
        CommandNew = -11,
        CommandDelete = -12,
        CommandMoveUp = -13,
        CommandMoveDown = -14,
    };
    // Bits of the standard-buttons mask.
    enum
    {
        ButtonNew = 1,
        ButtonDelete = 2,
        ButtonMoveUp = 4,
        ButtonMoveDown = 8,
    };
    // The control id of the list window.
    enum { kListId = 1 };

    CUIListEditorBase();
    ~CUIListEditorBase() override;
    CUIListEditorBase(const CUIListEditorBase&) = delete;
    CUIListEditorBase& operator=(const CUIListEditorBase&) = delete;

    // Adds the standard buttons of the mask's bits, in bit order; FALSE
    // without a window.
    BOOL SetStandardButtons(UINT mask = ButtonNew | ButtonDelete | ButtonMoveUp | ButtonMoveDown);
    // A caption button with that bitmap and tooltip; with a key the tooltip
    // ends with the shortcut's text in brackets. command 0: none.
    BOOL AddButton(UINT bitmapId, LPCSTR tooltip, UINT virtualKey = 0, BYTE modifiers = 0, int command = 0);

    // The in-place edit's browse mode (see CUIBrowseButtonEdit).
    void SetInPlaceBrowseMode(int mode) { m_inPlaceBrowseMode = mode; }
    void SetGrayButtons(BOOL gray) { m_grayButtons = gray; }

    int GetButtonCount() const { return (int)m_buttons.size(); }
    CUIButton* GetButton(int index) const
    {
        return index >= 0 && index < (int)m_buttons.size() ? m_buttons[index] : nullptr;
    }
    DWORD GetButtonShortcut(int index) const
    {
        return index >= 0 && index < (int)m_shortcuts.size() ? m_shortcuts[index] : 0;
    }
    UINT GetStandardButtons() const { return m_standardButtons; }
    const CRect& GetCaptionRect() const { return m_captionRect; }

    // ---- Rows (a derived class stores them) ----
    virtual int AddItem(LPCSTR text, DWORD_PTR data = 0, int index = -1) = 0;
    virtual BOOL RemoveItem(int index) = 0;
    virtual int GetCount() const = 0;
    virtual int GetSelItem() const = 0;
    virtual BOOL SelectItem(int index) = 0;
    virtual CString GetItemText(int index) const = 0;
    virtual void SetItemText(int index, LPCSTR text) = 0;
    virtual DWORD_PTR GetItemData(int index) const = 0;
    virtual void SetItemData(int index, DWORD_PTR data) = 0;
    virtual BOOL EditItem(int index) = 0;

    // ---- Behaviour ----
    virtual void OnClickButton(int buttonIndex);
    virtual void OnKey(UINT virtualKey, BYTE modifiers);
    // null text: editing was cancelled.
    virtual void OnEndEditLabel(LPCSTR text);
    virtual int GetItemImage(int /*row*/) const { return -1; }
    virtual void OnSelectionChanged() {}
    virtual BOOL OnBeforeRemoveItem(int /*index*/) { return TRUE; }
    virtual void OnAfterAddItem(int /*index*/) {}
    virtual void OnAfterRenameItem(int /*index*/) {}
    virtual void OnAfterMoveItemUp(int /*index*/) {}
    virtual void OnAfterMoveItemDown(int /*index*/) {}
    virtual void OnBrowseItem() {}
    virtual void CreateNewItem();
    virtual CWnd* GetListWindow() const = 0;
    virtual BOOL CreateList() = 0;
    virtual void AdjustColumnWidth() = 0;

    // A key pressed in the list: the first button bound to it with exactly
    // the modifiers held now is clicked, else OnKey. TRUE when a button took
    // it. Both WM_KEYDOWN (through LVN_KEYDOWN) and WM_SYSKEYDOWN, which the
    // list view reports to nobody, come here.
    BOOL RouteKey(UINT virtualKey);

    void RecalcLayout();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg UINT OnGetDlgCode();
    afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Creation's common part: the user-item style, the list, the layout.
    void InitEditor();
    void EnableButtons(BOOL enable);
    HFONT EditorFont() const;
    void MoveSelectedItem(int step);

    std::vector<CUIButton*> m_buttons;     // owned
    std::vector<DWORD> m_shortcuts;        // one per button
    std::map<int, int> m_buttonCommands;   // button index -> command
    CFont m_captionFont;
    CRect m_captionRect;
    CSize m_buttonSize;
    UINT m_standardButtons;
    BOOL m_creating;  // between PreCreateWindow and WM_CREATE
    BOOL m_newItem;
    BOOL m_notify;
    int m_inPlaceBrowseMode;
    BOOL m_grayButtons;
    HFONT m_font;
};

class CUIListEditor : public CUIListEditorBase
{
public:
    CUIListEditor();
    ~CUIListEditor() override;

    int AddItem(LPCSTR text, DWORD_PTR data = 0, int index = -1) override;
    BOOL RemoveItem(int index) override;
    int GetCount() const override;
    int GetSelItem() const override;
    BOOL SelectItem(int index) override;
    CString GetItemText(int index) const override;
    void SetItemText(int index, LPCSTR text) override;
    DWORD_PTR GetItemData(int index) const override;
    void SetItemData(int index, DWORD_PTR data) override;
    BOOL EditItem(int index) override;
    CWnd* GetListWindow() const override;
    BOOL CreateList() override;
    void AdjustColumnWidth() override;

    CListCtrl* GetListCtrl() const;
    CUIListEditorEdit& GetInPlaceEdit() { return m_edit; }

    // The list window: reports its WM_SYSKEYDOWN keys to the editor, and
    // takes a second press on the selected row's label as a request to edit.
    class CList;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CList* m_list;  // owned
    CPoint m_editPress;
    CUIListEditorEdit m_edit;

    friend class CList;
};
