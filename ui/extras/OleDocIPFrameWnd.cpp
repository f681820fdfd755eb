/*
 * Puts the toolkit's in-place frame on the document-object base and routes context help and the
 * rebar command to it.
 */
#include "ui/extras/OleDocIPFrameWnd.h"

#include "framework/App.h"

IMPLEMENT_DYNCREATE(CUIOleDocIPFrameWnd, COleDocIPFrameWnd)

BEGIN_MESSAGE_MAP(CUIOleDocIPFrameWnd, COleDocIPFrameWnd)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
END_MESSAGE_MAP()

CUIOleDocIPFrameWnd::CUIOleDocIPFrameWnd() {}
