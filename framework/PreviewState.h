// CPrintPreviewState: what a frame keeps while it shows a print preview, so
// that it can put itself back afterwards. The program never previews; the
// toolkit's frames take the record through their preview switch.
#pragma once

#include <windows.h>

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
// which framework bars were visible and hides them (the program's bars are
// the toolkit's, so the mask is 0) and takes the menu off the frame;
// leaving shows the recorded bars again and gives the menu back.
void AfxSwitchFramePreview(CFrameWnd* frame, BOOL preview, CPrintPreviewState* state);
