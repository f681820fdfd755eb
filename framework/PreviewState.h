// CPrintPreviewState: what a frame keeps while it shows a print preview, so
// that it can put itself back afterwards. The program never previews; the
// toolkit's frames take the record through their preview switch.
#pragma once

#include <windows.h>

// The id the frame's view wears while the preview takes its place.
#define AFX_IDW_PANE_SAVE_ID 0xEA21

class CFrameWnd;
class CView;

struct CPrintPreviewState
{
    CPrintPreviewState();

    UINT nIDMainPane;  // the pane the preview replaces (0xE900)
    HMENU hMenu;       // the frame's menu before the preview, null when none
    // The framework's standard bars (ids 0xE800 + bit number) that were
    // shown before the preview: hidden on entering, shown again on leaving.
    DWORD dwStates;
    CView* pViewActiveOld;
    BOOL (*lpfnCloseProc)(CFrameWnd* frame);
    HACCEL hAccelTable;
};

// The framework's preview switch of a frame. Entering records in dwStates
// which framework bars (the frame's children 0xE800 + bit) were visible and
// hides them (the toolkit's bars are hidden by its dock manager before, so
// its frames record none), takes the menu and the accelerators off the
// frame and hides the view, renaming it so that the preview can take the
// pane id. Leaving gives all of it back and makes the view active again.
void AfxSwitchFramePreview(CFrameWnd* frame, BOOL preview, CPrintPreviewState* state);
