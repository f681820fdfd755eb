// CUIDialogMenuSupport: what a toolkit popup menu needs of a dialog to work
// as it does in a frame. The toolkit's dialog, property page and property
// sheet each embed one and forward their pre-translation, commands,
// activation and destruction to it, so that a popup open over them closes on
// outside clicks, takes the keys, and keeps the dialog's caption drawn
// active.
//
// One popup is open over a dialog at a time: the open popup, the object
// whose dialog opened it (the hook owner) and the mouse hook that watches
// clicks outside the dialog are process-wide and belong to the user
// interface thread.
#pragma once

#include <windows.h>

class CWnd;
class CUIPopupMenu;

class CUIDialogMenuSupport
{
public:
    explicit CUIDialogMenuSupport(CWnd* owner);
    virtual ~CUIDialogMenuSupport();
    CUIDialogMenuSupport(const CUIDialogMenuSupport&) = delete;
    CUIDialogMenuSupport& operator=(const CUIDialogMenuSupport&) = delete;

    // A popup opened over the owner (the mouse hook goes in and this object
    // becomes the hook owner), or null when it closed (hook out, no owner).
    void SetOpenPopup(CUIPopupMenu* popup);
    // The owner's pre-translation; TRUE: the message is consumed.
    BOOL PreTranslate(MSG* msg);
    // The owner's WM_COMMAND; TRUE: handled (only accelerator commands are).
    BOOL OnOwnerCommand(WPARAM wParam, LPARAM lParam);
    // The owner's WM_ACTIVATE.
    void OnOwnerActivate(UINT state, CWnd* other);
    // The owner's WM_NCACTIVATE, before the default processing sees the flag.
    void OnOwnerNcActivate(BOOL& active);
    // The owner's WM_DESTROY.
    void ForgetOwner();
    // A button pressed at the screen point; TRUE: the press is consumed.
    BOOL OnHookedMouse(int x, int y);

    // Outside customisation, with a popup open: TRUE when the screen point
    // lies outside the popup's window and over no menu bar of its cascade,
    // so that a window beneath it should not see the mouse there. Frames ask
    // it too; their popups are the toolkit's active popup rather than one
    // registered here.
    static BOOL IsClickOutsideOpenPopup(int x, int y);

    CWnd* GetOwner() const { return m_owner; }
    // The popup open over this object's owner, null when none is.
    CUIPopupMenu* GetOwnersPopup() const;
    // The process-wide state, for the callers that must know it.
    static CUIPopupMenu* GetOpenPopup();
    static CUIDialogMenuSupport* GetHookOwner();
    static BOOL IsMouseHookInstalled();

private:
    static LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam);

    CWnd* m_owner;
};
