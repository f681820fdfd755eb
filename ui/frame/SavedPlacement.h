// Where a window goes from a rectangle it stored at its last close. The
// rectangle may come from a monitor that is no longer there, from a larger
// screen, or from damaged data; every window placed from one (the frames,
// the floating frames of bars and panes, the application bar) goes through
// these functions, so that it comes back where the user can grab its
// caption.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

// A monitor and the part of it that windows may cover.
struct MonitorArea
{
    CRect monitor;
    CRect work;
};
// The primary monitor's work area.
CRect DesktopWorkArea();
// The work area of the monitor nearest to a point (the one containing it,
// else the one at the least distance); the fallback when there is none.
CRect NearestWorkArea(CPoint point, const std::vector<MonitorArea>& monitors, const CRect& fallback);
// NearestWorkArea among the monitors present now, the desktop work area
// without monitor information.
CRect CurrentWorkAreaNear(CPoint point);

// Whether a stored rectangle can be a window's at all: both extents
// positive and every coordinate in the window system's 16-bit range.
BOOL IsUsableStoredRect(const CRect& rect);

// What of a window must lie inside the work area for the user to grab it:
// a band this wide and this high at its top-left corner, where its caption
// starts. Its room is kept even for a smaller window, which the system may
// still grow to its minimum tracking size.
const CSize kReachableTopBand(100, 32);

// A window rectangle brought where the user can reach it on a work area.
// An extent as large as the work area's or larger becomes the work area's,
// from its edge (a negative one becomes 0). Otherwise the top-left corner
// is brought inside the work area; a window that runs past the right or
// bottom edge keeps its place as long as its top band (kReachableTopBand)
// lies inside, and is moved back just far enough otherwise; one that lay
// wholly past that edge comes in whole.
CRect FitRectOnWorkArea(const CRect& rect, const CRect& workArea);

// Where a frame goes from the normal rectangle stored at its last close:
// the whole work area when it was maximised; otherwise the stored rectangle
// fitted on the work area (FitRectOnWorkArea). FALSE, placed unchanged, when
// the stored rectangle is not usable or does not overlap the work area: the
// frame keeps the place the system gives it.
BOOL PlaceSavedFrameRect(const CRect& stored, BOOL maximized, const CRect& workArea, CRect& placed);
// PlaceSavedFrameRect on the work area of the monitor present now that is
// nearest to the stored rectangle's top-left corner.
BOOL PlaceSavedWindowRect(const CRect& stored, BOOL maximized, CRect& placed);

// Where a floating window (a bar's or a pane's floating frame) goes from a
// rectangle stored at its last close: fitted on the work area of the
// monitor present now that is nearest to its top-left corner. It never
// falls back to another place: such a window has none.
CRect PlaceSavedFloatingRect(const CRect& stored);

// The show command a stored one stands for: maximised stays, anything else
// (minimised, hidden, a value no window has) is normal.
int StoredShowCommand(int stored);
// The show command the application starts with: a start asked for as
// minimised or maximised (2, 3, 6, 7) is kept, anything else becomes the
// stored one (StoredShowCommand).
int ChooseStartupShowCommand(int requested, int stored);
