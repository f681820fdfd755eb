// The window of the central group: fills the diamond and draws the group's
// markers into it.
#pragma once

#include <windows.h>
#include "framework/Wnd.h"

class CUISDCentralGroup;

class CUISDCentralGroupWnd : public CWnd
{
public:
    CUISDCentralGroupWnd();
    ~CUISDCentralGroupWnd() override;

    BOOL CreateGroupWindow(CUISDCentralGroup* pGroup, CWnd* pFrame, const CRect& rect);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);

    CUISDCentralGroup* group;
    HBRUSH fillBrush;
    HBRUSH borderBrush;
};
