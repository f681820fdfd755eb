// CHelpComboBoxButton: the menu bar's help box, a drop-down combo item at
// the right end of the bar (left of a maximised document's window buttons)
// where the user types a question. While its edit is empty and unfocused it
// shows a prompt.
//
// Stored form (ArchiveState): the combo item's form, then the prompt text.
#pragma once

#include <windows.h>
#include "ui/frame/ToolbarComboBox.h"

class CHelpComboBoxButton : public CUIToolbarComboBoxButton
{
    DECLARE_SERIAL(CHelpComboBoxButton)
public:
    // Command 0, no image, a drop-down combo of the default width, no prompt.
    CHelpComboBoxButton();
    CHelpComboBoxButton(UINT commandId, int image, DWORD comboStyle, int width, LPCSTR prompt);
    ~CHelpComboBoxButton() override;

    void ArchiveState(CArchive& ar) override;
    void AssignFrom(const CUIToolbarButton& source) override;
    CString GetPrompt() const override { return m_prompt; }
    // The menu bar places the box itself after the toolbar's layout: while
    // it marks the box hidden for that layout, the box takes no width.
    CSize MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal) override;

    void SetPrompt(LPCSTR prompt) { m_prompt = prompt != nullptr ? prompt : ""; }

protected:
    CString m_prompt;
};
