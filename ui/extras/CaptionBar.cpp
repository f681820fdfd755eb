#include "ui/extras/CaptionBar.h"

IMPLEMENT_DYNCREATE(CUICaptionBar, CUIControlBar)
