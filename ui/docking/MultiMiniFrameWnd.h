#pragma once

#include <windows.h>
#include <vector>
#include "ui/docking/MiniFrameWnd.h"

// A floating frame that holds several bars, one above the other.
class CUIMultiMiniFrameWnd : public CUIMiniFrameWnd
{
    DECLARE_DYNCREATE(CUIMultiMiniFrameWnd)
public:
    CUIMultiMiniFrameWnd() = default;
    int GetBarCount() const override;
    CWnd* GetBar() const override;
    void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL flag = FALSE, BOOL delay = FALSE) override;
    void SetDockedBar(CUIBaseControlBar* pBar) override;
    bool InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after);
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    DECLARE_MESSAGE_MAP()
    std::vector<HWND> barWindows;
};
