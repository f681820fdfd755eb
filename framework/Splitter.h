// The splitter window's class record. Windows test for it by class (a view
// whose parent is a splitter is placed by the splitter, not by its frame);
// the program splits no window, so the class has no behaviour yet.
#pragma once

#include "framework/Core.h"
#include "framework/Wnd.h"

class CSplitterWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd() = default;
};
