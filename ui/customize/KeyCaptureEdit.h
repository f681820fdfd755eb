// CUIKeyCaptureEdit: the edit field of the Keyboard page in which the user
// presses a key combination. Shift, Ctrl and Alt build up as they are held;
// the first other key completes the entry. A click arms the field so the
// very next key counts; reaching it by Tab or a mnemonic does not, so the
// key that brought the focus is not recorded. Tab and Escape without a
// modifier move on and clear.
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "ui/customize/KeyboardManager.h"

class CUIKeyCaptureEdit : public CEdit
{
public:
    CUIKeyCaptureEdit();
    ~CUIKeyCaptureEdit() override;

    // Empties the entry and the text.
    void ResetKey();
    // A non-modifier key has been captured.
    BOOL IsKeyComplete() const { return m_complete; }
    // The captured entry (flags, key; the command is the page's to set).
    ACCEL& GetAccel() { return m_accel; }
    const ACCEL& GetAccel() const { return m_accel; }
    BOOL IsArmed() const { return m_armed; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    void ShowKeyText();

    BOOL m_complete;
    ACCEL m_accel;
    CUIAccelKeyFormatter m_formatter;
    BOOL m_armed;
};
