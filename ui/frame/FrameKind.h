// CUIFrameKind: the questions bars, their items and floating frames ask of
// the frame they belong to. Every toolkit frame (the single-document frame
// and the multiple-document, child, in-place and container frames) answers
// them, whatever framework frame it is built on, so a caller finds them with
// one cast instead of guessing the frame's base.
#pragma once

#include <windows.h>
#include "framework/String.h"

class CWnd;
class CUIBaseControlBar;
class CUIMiniFrameWnd;
class CUIPopupMenu;
class CUIToolbarButton;

class CUIFrameKind
{
public:
    virtual ~CUIFrameKind() {}

    // A toolbar button's tooltip hit test; TRUE when the frame filled info.
    virtual BOOL MenuButtonToolHitTest(CUIToolbarButton* item, TOOLINFOA* info) = 0;
    // A toolbar's tooltip for a button; TRUE when the frame gave the text.
    virtual BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text) = 0;
    // The "Add or Remove Buttons" list of a toolbar's options popup, after
    // the buttons the bar shows were listed: adds the ones it no longer
    // shows. resourceId: the bar's resource (0 when none). The answer is
    // not used.
    virtual BOOL FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId) = 0;
    // A floating frame asks before it closes; FALSE keeps it open.
    virtual BOOL OnCloseMiniFrame(CUIMiniFrameWnd* miniFrame) = 0;
    // A docking pane asks before its caption button closes it.
    virtual BOOL OnCloseDockingBar(CUIBaseControlBar* bar) = 0;
};

// The toolkit frame behind a window, null when it is another kind of
// window (or null).
CUIFrameKind* FindFrameKind(CWnd* frame);
