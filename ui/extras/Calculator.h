// CUICalculator: a pocket calculator drawn as a popup-menu bar: a display
// row and a grid of keys with memory, percent, square root and reciprocal,
// a keyboard code for every key, and optional extra keys whose commands go
// to the window that owns it. CUICalculatorPopup is the popup that a browse
// edit drops down in calculator mode: the calculator starts from the edit's
// number and "=" writes the result back and closes. It can also be a child
// control of a dialog (CreateControl). The arithmetic is CalculatorEngine's.
#pragma once

#include <windows.h>
#include "framework/Collections.h"
#include "framework/String.h"
#include "ui/extras/CalculatorEngine.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"

class CUICalculator;
class CUIBrowseButtonEdit;

// One key.
class CCalculatorButton : public CUIToolbarButton
{
    DECLARE_DYNCREATE(CCalculatorButton)
public:
    // "0", the character '0', digit 0.
    CCalculatorButton();
    CCalculatorButton(LPCSTR label, int command, int digit, int key, int keyAlt, BOOL virtualKey, BOOL ctrl,
                      BOOL extraKey = FALSE);

    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;
    // Whether a WM_KEYDOWN (isKeyDown) or WM_CHAR code presses the key.
    BOOL MatchesCode(UINT code, BOOL isKeyDown, BOOL ctrlDown) const;

    short m_nDigit;
    int m_nCommand;
    int m_nKey;
    int m_nKeyAlt;
    CUICalculator* m_pCalculator;
    BOOL m_bVirtualKey;
    BOOL m_bCtrl;
    BOOL m_bExtraKey;
};

// The display cell.
class CCalculatorDisplay : public CUIToolbarButton
{
    DECLARE_DYNCREATE(CCalculatorDisplay)
public:
    CCalculatorDisplay();

    void Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal = TRUE, BOOL customizeMode = FALSE,
               BOOL highlighted = FALSE, BOOL drawBorder = TRUE, BOOL grayDisabled = TRUE) override;
    void AttachToToolbar(CWnd* parent) override;

    BOOL m_bMemory;
    CUICalculator* m_pCalculator;
};

class CUICalculator : public CUIPopupMenuBar
{
    DECLARE_DYNCREATE(CUICalculator)
public:
    // A calculator of its own (value 0, no command, no owner edit).
    CUICalculator();
    // The body of a browse edit's popup.
    CUICalculator(double value, UINT commandId, CUIBrowseButtonEdit* ownerEdit);
    ~CUICalculator() override;

    // ---- Replaced operations ----
    void ArchiveState(CArchive& ar) override;
    BOOL PreprocessMessage(MSG* pMsg) override;
    CSize CalcButtonsSize(BOOL vertical) override;
    BOOL CreateBar(CWnd* pParent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = 0xE800) override;
    void LayoutButtons() override;
    BOOL OnItemClicked(CUIToolbarButton* item) override;
    BOOL HandleMenuKey(UINT virtualKey) override;
    BOOL AllowsTextLabels() const override { return FALSE; }
    INT_PTR HitTestForTooltip(CPoint point, TOOLINFOA* ti) const override;
    void ShowCommandPrompt(UINT commandId) override;
    using CUIToolBar::CreateBar;

    // ---- New operations ----
    virtual BOOL CreateControl(CWnd* parent, const CRect& rect, UINT id);
    // What an extra key does without an owner edit: nothing here.
    virtual void OnExtraCommand(UINT) {}
    // Non-zero: the caller draws the label or the text itself.
    virtual BOOL PaintKey(CDC* dc, const CRect& rect, CCalculatorButton* key, int state, int command);
    virtual BOOL PaintDisplay(CDC* dc, const CRect& rect, LPCSTR text, BOOL memory);
    // Removes every item and makes the display and keys again.
    virtual void Rebuild();
    virtual void AddDigit(int digit);
    // Presses the key a keyboard code matches; FALSE when none does.
    virtual BOOL TranslateCalcKey(UINT code, BOOL isKeyDown);

    // Replaces the extra keys' labels.
    void SetAdditionalKeys(const CStringList& labels);
    // A key press, as a release over it or its keyboard code does.
    void PressKey(CCalculatorButton* key);
    // The display's text and memory mark from the engine, repainted now.
    void RefreshDisplay();

    double GetValue() const { return m_engine.m_value; }
    CString GetDisplayText() const { return CString(m_engine.Shown().c_str()); }
    BOOL IsError() const { return m_engine.m_error; }
    const CCalculatorEngine& GetEngine() const { return m_engine; }
    CCalculatorButton* FindKey(int command, int digit = -1) const;
    CCalculatorDisplay* GetDisplay() const;
    CUIBrowseButtonEdit* GetOwnerEdit() const { return m_pOwnerEdit; }
    // The edit is going: it hears nothing more from this calculator.
    void ForgetOwnerEdit() { m_pOwnerEdit = nullptr; }
    CRect GetDisplayRect() const { return m_rectDisplay; }
    int GetMargin() const { return m_nMarginH; }
    CSize GetGridSize() const { return CSize(m_nColumns, m_nRows); }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    void Init();
    void ClosePopup();
    // Whether a mouse message's point lies in the client area.
    BOOL HoldsMessagePoint(const MSG* pMsg) const;
    int BarTextHeight();

    CCalculatorEngine m_engine;  // value, operand, memory, display text, pending operation, flags
    UINT m_nCommandID;
    CUIBrowseButtonEdit* m_pOwnerEdit;
    int m_nMarginV;
    int m_nMarginH;
    CRect m_rectDisplay;
    int m_nRows;
    int m_nColumns;
    CStringList m_lstExtraKeys;
};

// The popup a browse edit drops down: one calculator.
class CUICalculatorPopup : public CUIPopupMenu
{
    DECLARE_DYNAMIC(CUICalculatorPopup)
public:
    CUICalculatorPopup(double value, UINT commandId, CUIBrowseButtonEdit* ownerEdit);
    ~CUICalculatorPopup() override;

    CUIPopupMenuBar* GetItemsBar() override { return &m_calculator; }
    CUICalculator& GetCalculator() { return m_calculator; }

    CUICalculator m_calculator;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
