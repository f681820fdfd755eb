// The menu tests' frame: a CUIFrameWnd loaded from MenuTestFrame.rc with a
// menu bar (with a help box when asked) and a toolbar, recording the
// commands and the registered messages it receives.
#pragma once

#include <windows.h>
#include <vector>

#include "InputSupport.h"
#include "MenuTestIds.h"
#include "framework/App.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace uitest {

class CMenuTestFrame : public CUIFrameWnd
{
public:
    CUIMenuBar menuBar;
    CUIToolBar toolBar;
    std::vector<UINT> commands;
    std::vector<WPARAM> resetMenuMessages;
    int helpHitTests = 0;
    // The menu bar's help box, given before the frame is loaded; command 0
    // for none.
    UINT helpBoxCommand = 0;
    int helpBoxWidth = 0;
    const char* helpBoxPrompt = "";

    CFrameHelper& Helper() { return m_helper; }

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1 || !EnableDockingSides(CBRS_ALIGN_ANY))
            return -1;
        if (helpBoxCommand != 0)
            menuBar.SetHelpCombo(helpBoxCommand, helpBoxWidth, helpBoxPrompt);
        if (!menuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP))
            return -1;
        if (!toolBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800))
            return -1;
        for (UINT id : {(UINT)ID_T_NEW, (UINT)ID_T_OPEN, (UINT)ID_T_SAVE}) {
            CUIToolbarButton* item = new CUIToolbarButton(id, -1, id == ID_T_NEW ? "New" : id == ID_T_OPEN ? "Open" : "Save");
            item->m_showText = TRUE;
            toolBar.InsertButton(item);
        }
        menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        toolBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockBar(&menuBar);
        DockBar(&toolBar);
        return 0;
    }

    // The frame's command handling: what a chosen command reaches.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID >= ID_T_NEW && nID <= ID_T_EXTRA) {
            if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
                CCmdUI* state = static_cast<CCmdUI*>(pExtra);
                state->Enable(nID != ID_T_PRINT);
                if (nID == ID_T_RULER)
                    state->SetCheck(1);
                if (nID == ID_T_FIT)
                    state->SetRadio(TRUE);
                return TRUE;
            }
            if (nCode == (int)CN_COMMAND && pExtra == nullptr) {
                commands.push_back(nID);
                return TRUE;
            }
        }
        return CUIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HELPHITTEST)
            helpHitTests++;
        if (message == GetToolbarMessage(UITBM_RESETMENU)) {
            resetMenuMessages.push_back(wParam);
            return 0;
        }
        return CUIFrameWnd::WindowProc(message, wParam, lParam);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuTestFrame, CUIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Shows a loaded test frame where the tests click, with the focus, and the
// cursor away from its bars: hot tracking would select a title under it.
inline void ShowForInput(CFrameWnd* frame)
{
    frame->SetWindowPos(nullptr, 40, 40, 640, 420, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    ::SetForegroundWindow(frame->GetSafeHwnd());
    frame->SetFocus();
    MoveTo(CPoint(1000, 900));
    Pump(150);
}

// Closes the open popup chain, then the frame.
inline void CloseAfterInput(CWnd* frame)
{
    if (Alive(ActivePopupMenu))
        ActivePopupMenu->SendMessage(WM_CLOSE);
    Pump(50);
    if (Alive(frame))
        frame->DestroyWindow();
    Pump(20);
}

// Opens a title's popup with a click. A second press inside the
// double-click time would be a double click: lastClick keeps the time of
// the one before.
inline CUIPopupMenu* OpenTitleByClick(CUIMenuBar& bar, int index, DWORD& lastClick)
{
    const DWORD now = ::GetTickCount();
    if (now - lastClick < ::GetDoubleClickTime() + 50)
        Pump(::GetDoubleClickTime() + 50 - (now - lastClick));
    CUIToolbarMenuButton* title = dynamic_cast<CUIToolbarMenuButton*>(bar.GetButton(index));
    if (!title)
        return nullptr;
    Click(ScreenCentre(bar, title->m_rect));
    lastClick = ::GetTickCount();
    return title->GetPopup();
}

// Gives the frame's toolbar (titled "Standard") its options button and
// opens the button's popup with a click; null when it did not open.
inline CUIPopupMenu* OpenOptionsPopup(CMenuTestFrame& frame)
{
    CUIToolBar& bar = frame.toolBar;
    bar.SetWindowText("Standard");
    bar.EnableCustomizeButton(TRUE, 32770, "Customize...", TRUE);
    frame.RecalcLayout();
    Pump(50);
    CCustomizeButton* options = bar.GetOptionsButton();
    if (!options)
        return nullptr;
    Click(ScreenCentre(bar, options->m_rect));
    Pump(120);
    return options->GetPopup();
}

} // namespace uitest
