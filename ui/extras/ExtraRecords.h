// Extra controls and windows that the bars and frames test by class: the
// drop-down toolbar item (a disabled one can still be pressed) and the
// toolbar it drops down (never listed among the bars to show or hide), the
// print-preview toolbar (the only bars that take mnemonics in print preview)
// and view (which a frame in print preview places itself), and the client
// area that holds an MDI frame's document windows.
#pragma once

#include "framework/Frame.h"
#include "framework/Wnd.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/extras/DropDownToolBar.h"

#include "ui/extras/MainClientAreaWnd.h"
#include "ui/extras/PrintPreviewView.h"
