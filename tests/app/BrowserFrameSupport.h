// What the program sets up in the toolkit before it opens a browser frame,
// for tests that open one in their own process.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"

namespace apptest {

// Popup menus open at once (no animation to wait for); the context menu
// and keyboard managers, the shell helper and OLE are there, and the frame's
// state goes under "Browser", as in the program.
inline void SetUpAsTheProgram(CUIWorkspace& workspace)
{
    CUIPopupMenu::s_animationType = PopupAnimationNone;
    workspace.CreateContextMenuManager();
    workspace.CreateKeyboardManager();
    workspace.CreateShellHelper();
    ::OleInitialize(nullptr);
    workspace.SetRegistryBase("Browser");
}

} // namespace apptest
