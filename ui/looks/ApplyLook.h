// Switching the look of the whole user interface at run time. The program's
// frames offer five look commands; choosing one selects the look class,
// re-lays out and repaints the frame at once and stores the command as
// "ApplicationLook" in the application profile, where the next start reads
// it. The look is process-wide, and so is the command applied last.
//
// User-interface thread only.
#pragma once

#include <windows.h>

class CFrameWnd;
class CCmdUI;
struct CRuntimeClass;

// The look commands, in the order of the program's View menu.
enum UILookCommand : UINT
{
    LookCommandBase = 32833,      // the toolkit's own look (Office 2000)
    LookCommandOfficeXP = 32834,
    LookCommandOffice2003 = 32835,
    LookCommandWindowsXP = 32836, // drawn by the system's visual styles
    LookCommandVS2005 = 32837,
    LookCommandFirst = LookCommandBase,
    LookCommandLast = LookCommandVS2005,
    LookCommandDefault = LookCommandOffice2003,
};

// The profile entry that keeps the chosen look command.
extern const char kApplicationLookEntry[];

BOOL IsLookCommand(UINT command);
// The look class a command selects; null for the base look and for a value
// that is no look command.
CRuntimeClass* GetLookClassForCommand(UINT command);
// A stored value as the look command it stands for: anything that is not a
// look command (a damaged or foreign value) gives the default.
UINT ValidLookCommand(int stored);

// The stored look command (the default when none or a foreign value is
// stored). Kept in the workspace's key, or without a workspace in the key a
// default workspace would use.
UINT ReadStoredLook();
// FALSE when the profile could not be written.
BOOL StoreLook(UINT command);

// Selects the command's look: smart docking on; for the Windows XP look the
// library-wide themed-tabs switch on (it stays on); the look class chosen,
// which re-reads the system colours, sets docking mode 2 and repaints every
// bar; the look made at once, and for the Visual Studio 2005 look smart
// docking again; then the frame (may be null) re-laid out and redrawn
// (RelayoutForLook), and the command stored. FALSE, with nothing changed,
// for a value that is no look command.
BOOL ApplyLook(CFrameWnd* frame, UINT command);
// What a frame needs after the look or its theme changed: toolbars fitted to
// the look's button sizes, the non-client areas (pane captions and their
// buttons) measured again, the bars laid out and everything redrawn,
// floating frames included. The frame may be null (toolbars only).
void RelayoutForLook(CFrameWnd* frame);
// The command applied last in this process; before the first ApplyLook the
// stored one.
UINT GetAppliedLook();

// For a frame's OnCmdMsg: runs a look command (CN_COMMAND), answers TRUE to
// the question whether it has a handler (CN_COMMAND with a command-UI
// object), or enables its menu item or button with the radio mark of the
// applied look (CN_UPDATE_COMMAND_UI). FALSE for any other id.
BOOL RouteLookCommand(CFrameWnd* frame, UINT id, int code, void* extra);
// The radio mark of one look command's user-interface item.
void UpdateLookCommandUI(CCmdUI* cmdUI);
