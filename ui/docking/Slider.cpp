#include "ui/docking/Slider.h"

IMPLEMENT_DYNCREATE(CUISlider, CUIBaseControlBar)
