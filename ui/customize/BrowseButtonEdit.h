// An edit control with a small browse button at its right edge, in its
// non-client area; the looks paint the button. Pressing it (or Alt+Down,
// Alt+Right) runs the browse action of the edit's mode: a calculator popup
// over the number in the field, an open-file dialog, a folder picker, or a
// custom action of a derived class.
#pragma once

#include "framework/Controls.h"
#include "framework/Collections.h"

class CUICalculator;
class CUICalculatorPopup;

class CUIBrowseButtonEdit : public CEdit
{
public:
    CUIBrowseButtonEdit();
    ~CUIBrowseButtonEdit() override;

    enum BrowseMode
    {
        BrowseNone = 0,
        BrowseCustom,
        BrowseCalculator,
        BrowseFile,
        BrowseFolder,
    };

    // Custom mode with the button showing `buttonText` when on, no button
    // when off. Drops the button images.
    void SetBrowseMode(BOOL on = TRUE, LPCSTR buttonText = "...");
    // Calculator mode; `extraKeys` (labels, may be null) become the
    // calculator's extra keys.
    void UseCalculatorBrowse(const CStringList* extraKeys = nullptr);
    // Open-file dialog mode with the dialog's default extension and filter
    // ("Images|*.bmp;*.png||" form, as the framework's file dialog takes it).
    void UseFileBrowse(LPCSTR defaultExt = nullptr, LPCSTR filter = nullptr);
    // Folder picker mode (needs the workspace's shell helper).
    void UseFolderBrowse();
    // The button images from bitmap 17032 (default, file, calculator), the
    // image chosen by the mode.
    void LoadDefaultImages();
    // One image of the caller's for the button in every mode; the edit takes
    // ownership of `images`.
    void SetBrowseButtonImage(HIMAGELIST images);

    int GetBrowseMode() const { return m_mode; }
    int GetButtonWidth() const { return m_buttonWidth; }
    // The button in client coordinates, empty without a mode.
    CRect GetButtonRect() const { return m_buttonRect; }
    CUICalculatorPopup* GetCalculatorPopup() const { return m_calculatorPopup; }

    // Called from the owner's message pre-translation; TRUE when consumed.
    BOOL FilterKeyMessage(MSG* pMsg);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Button state the looks draw: 1 pressed, 2 hot, 0 at rest.
    int GetButtonState() const { return m_pressed ? 1 : (m_hot ? 2 : 0); }

    // Called by the calculator popup: "=" writes its result through
    // SetWindowText and then OnAfterChange; an extra key calls
    // OnCalculatorExtraCommand; the popup's window going calls
    // OnCalculatorClosed.
    virtual void OnAfterChange() { NotifyOwnerOfChange(); }
    virtual void OnCalculatorExtraCommand(CUICalculator* calculator, UINT command);
    void OnCalculatorClosed();

    virtual void RunBrowseAction();
    virtual void PaintBrowseButton(CDC* dc, const CRect& rect, BOOL pressed, BOOL hot);
    virtual void UpdateButtonRect();
    virtual void NotifyOwnerOfChange();
    virtual BOOL IsCharAllowed(UINT ch);
    // Derived classes fill it in (the toolbar edit box; none here).
    virtual void OnBrowseModeChanged() {}

    // Button width for an image of `imageWidth` pixels (0 without images).
    static int ButtonWidthFor(int imageWidth);

protected:
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT hitTest, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void PressButton();
    // Presses the button when the point (screen or client) is on it.
    BOOL PressIfOnButton(CPoint point, BOOL screen);
    void RedrawButton();
    BOOL IsOnButton(CPoint clientPoint) const;
    void RunCalculator();
    void RunFileDialog();
    void RunFolderPicker();

    CRect m_buttonRect;  // client coordinates; lies right of the client area
    BOOL m_pressed;
    BOOL m_hot;
    BOOL m_tracking;  // the button was pressed and the mouse is captured
    int m_mode;
    HIMAGELIST m_images;  // owned
    BOOL m_defaultImages;
    int m_imageWidth;
    int m_imageHeight;
    CString m_buttonText;
    CString m_defaultExt;
    CString m_filter;
    int m_buttonWidth;
    CUICalculatorPopup* m_calculatorPopup;
    CStringList m_calculatorExtraKeys;
};
