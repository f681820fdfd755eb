// Class records of extra controls that the bars only test by class: the
// drop-down toolbar item (a disabled one can still be pressed) and the
// print-preview toolbar (the only bars that take mnemonics in print
// preview). Their behaviour comes with the extra controls.
#pragma once

#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"

class CUIDropDownToolbarButton : public CUIToolbarButton
{
    DECLARE_DYNCREATE(CUIDropDownToolbarButton)
};

class CUIPrintPreviewToolBar : public CUIToolBar
{
    DECLARE_DYNCREATE(CUIPrintPreviewToolBar)
};
