// CUIFullScreenMode: the full-screen state of one frame, a member of the
// frame's CFrameHelper. Whatever switches the mode on fills the fields
// below (command id, rectangles, toolbar, active flag, state name); Leave
// undoes exactly that and turns the mode off again.
#pragma once

#include <windows.h>
#include "framework/String.h"

class CFrameHelper;
class CFrameWnd;
class CUIToolBar;

class CUIFullScreenMode
{
public:
    explicit CUIFullScreenMode(CFrameHelper* owner);
    // Frees only the state name: a toolbar still present is left alone.
    virtual ~CUIFullScreenMode() {}
    CUIFullScreenMode(const CUIFullScreenMode&) = delete;
    CUIFullScreenMode& operator=(const CUIFullScreenMode&) = delete;

    // Puts the frame back as it was before full screen: destroys the
    // full-screen toolbar, moves the frame to its saved rectangle, reloads
    // the state saved under the state name and shows a hidden menu bar
    // again. Nothing unless the mode is on; afterwards it is off (command
    // id -1), so a second call changes nothing.
    void Leave(CFrameWnd* frame);
    // While active: maximum size and maximum tracking size become the
    // full-screen rectangle's size; non-zero then. 0 and nothing changed
    // when not active.
    BOOL ApplyMinMaxInfo(MINMAXINFO* info) const;
    BOOL IsActive() const { return active; }

    RECT fullScreenRect;
    CUIToolBar* toolbar; // owned while full screen
    BOOL active;
    BOOL showMenuBar;
    RECT savedWindowRect;
    CFrameHelper* owner;
    int commandId;
    CString stateName;
};
