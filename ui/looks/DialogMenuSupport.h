// The toolkit's dialog and property-page classes as far as the menus use
// them: each notes which toolkit popup menu is open over it, and the hover
// filter that keeps the mouse moves outside an open popup from the windows
// beneath it.
#pragma once

#include <windows.h>
#include "framework/Dialog.h"
#include "framework/PropertySheet.h"

class CUIPopupMenu;

class CUIDialog : public CDialog
{
    DECLARE_DYNAMIC(CUIDialog)
public:
    CUIDialog() = default;
    explicit CUIDialog(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

    // The popup open over the dialog, or null when it closed.
    void RegisterOpenPopup(CUIPopupMenu* popup) { m_openPopup = popup; }
    CUIPopupMenu* GetOpenPopup() const { return m_openPopup; }

private:
    CUIPopupMenu* m_openPopup = nullptr;
};

class CUIPropertyPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CUIPropertyPage)
public:
    CUIPropertyPage() = default;
    explicit CUIPropertyPage(UINT templateId, UINT captionId = 0) : CPropertyPage(templateId, captionId) {}

    void RegisterOpenPopup(CUIPopupMenu* popup) { m_openPopup = popup; }
    CUIPopupMenu* GetOpenPopup() const { return m_openPopup; }

private:
    CUIPopupMenu* m_openPopup = nullptr;
};

class CUIDialogMenuSupport
{
public:
    // Outside customise mode, with a popup holding the keyboard focus: TRUE
    // when the screen point lies outside that popup's window and over no
    // bar of its chain (its parent popups and the bar that opened them), so
    // a window behind it should not see the move.
    static BOOL IsClickOutsideOpenPopup(int x, int y);
};
