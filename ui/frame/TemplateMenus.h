// ApplyTemplateMenus: a multi-document template's shared menu or accelerator
// table was replaced (the customise sheet's Menu page reset it): every open
// child frame that shows one of the template's views takes the new handles,
// so none keeps a menu that is about to be destroyed.
#pragma once

#include <windows.h>

class CMultiDocTemplate;

// Documents are not made through templates here: a view belongs to the
// template whose view class it is (and whose frame class its frame is,
// when the template names one). Only child frames (document windows)
// count; a top-level frame keeps its own menu. Returns how many frames
// took the template's handles.
int ApplyTemplateMenus(CMultiDocTemplate* docTemplate);
