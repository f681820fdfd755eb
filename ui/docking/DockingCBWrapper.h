// CUIDockingCBWrapper: a docking pane whose only content is one other child
// window (a control bar or any window), so that a window which is not a
// docking pane gets a caption and can dock, float and be a detachable tab.
// A tabbed pane unwraps it to reach the window inside.
//
// Stored form: the registry key "<path>UIDockingCBWrapper-<id>[<index hex>]"
// below the section "UIControlBars" holds the string "BarName" (the
// wrapper's caption); the pane's own state follows under its own keys.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "ui/docking/DockingControlBar.h"

// The registry key of a wrapper below basePath: the control id in decimal,
// then, for an index other than -1, the index in hexadecimal directly after
// it ("...-10013" for id 1001, index 3).
CString BuildWrapperKeyName(LPCSTR basePath, int controlId, int index);

class CUIDockingCBWrapper : public CUIDockingControlBar
{
    DECLARE_SERIAL(CUIDockingCBWrapper)
public:
    CUIDockingCBWrapper();

    // ---- Own virtual operations, in slot order ----
    // Re-parents the window into the wrapper, which then fills with it. A
    // control bar hands over its enabled alignment, its restored visibility
    // and second state value, and (a dockable bar) its loaded docked
    // rectangle; any other window gets the default alignment (any side).
    virtual BOOL SetWrappedWnd(CWnd* pWnd);
    virtual CWnd* GetWrappedWnd() const;

    // ---- Replaced operations of the pane ----
    // "BarName" first, then the pane's own state. Loading answers FALSE and
    // loads nothing when the wrapper's key is missing; an empty name leaves
    // the caption as it is.
    BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1) override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    // Wrappers are made with new by the tab window and go with their window.
    void PostNcDestroy() override;

    // The rectangle wrappers are created with; it also becomes the
    // wrapper's recent floating rectangle, so that a torn-off tab floats at
    // a sensible size.
    const CRect& GetDefaultRect() const { return defaultRect; }
    void UseDefaultRectForFloating();
    DWORD GetDefaultAlignment() const { return defaultAlignment; }
    // The registry key this wrapper saves to (arguments as for SaveState).
    CString GetStateKeyName(LPCSTR profileName, int index, UINT id) const;

    static LPCSTR const kSection;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    CRect defaultRect;
    DWORD defaultAlignment;
    HWND wrapped = nullptr;  // not owned
};
