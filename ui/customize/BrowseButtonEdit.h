// An edit control with a small browse button at its right edge, in its
// non-client area; the looks paint the button.
#pragma once

#include "framework/Controls.h"

class CUIBrowseButtonEdit : public CEdit
{
public:
    CUIBrowseButtonEdit();

    enum BrowseMode
    {
        BrowseNone = 0,
        BrowseCustom,
        BrowseCalculator,
        BrowseFile,
        BrowseFolder,
    };

    // Button state the looks draw: 1 pressed, 2 hot, 0 at rest.
    int GetButtonState() const { return m_pressed ? 1 : (m_hot ? 2 : 0); }

    CRect m_buttonRect;  // client coordinates; lies right of the client area
    BOOL m_pressed;
    BOOL m_hot;
    BOOL m_tracking;
    int m_mode;
    int m_buttonWidth;
};
