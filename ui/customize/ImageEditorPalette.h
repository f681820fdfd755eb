// CUIImageEditorPalette: the tool palette of the Edit Button Image dialog, a
// borderless child toolbar loaded from the toolbar resource of the nine
// tools. Its commands go to the dialog; the dialog refreshes the buttons'
// pressed state on every idle message of its modal loop.
#pragma once

#include <windows.h>
#include "ui/frame/ToolBar.h"

class CUIImageEditorPalette : public CUIToolBar
{
    DECLARE_DYNAMIC(CUIImageEditorPalette)
public:
    CUIImageEditorPalette();
    ~CUIImageEditorPalette() override;

    // Creates the bar inside `frame` (dialog client coordinates), loads the
    // tools and wraps them three to a row. FALSE when the window or the
    // resource could not be made.
    BOOL CreatePalette(CWnd* dialog, const CRect& frame);
    // Asks the target's update handlers which tool is pressed and which
    // commands are enabled (the dialog calls it when its loop is idle).
    void RefreshToolStates(CCmdTarget* target);
};
