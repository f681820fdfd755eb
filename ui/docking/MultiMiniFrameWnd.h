#pragma once

#include <windows.h>
#include <vector>
#include "ui/docking/MiniFrameWnd.h"

// A floating frame that holds several bars, one above the other. Its pane
// tree is not built yet: in the layout archive it writes the floating
// frame's record, which brings back its first bar.
class CUIMultiMiniFrameWnd : public CUIMiniFrameWnd
{
    DECLARE_SERIAL(CUIMultiMiniFrameWnd)
public:
    CUIMultiMiniFrameWnd() = default;
    int GetBarCount() const override;
    CWnd* GetFirstBar() const override;
    void ValidateDockedBar() override;
    BOOL SaveBarsState(LPCSTR profileName, int index) override;
    BOOL LoadBarsState(LPCSTR profileName, int index) override;
    void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL flag = FALSE, BOOL delay = FALSE) override;
    void SetDockedBar(CUIBaseControlBar* pBar) override;
    bool InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after);
    // Merges another floating frame's panes into this one after a hover;
    // refused (1) while the frame keeps its panes in a plain list.
    int DockFrame(CUIMiniFrameWnd* pOther, int dockMethod) { return 1; }
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    DECLARE_MESSAGE_MAP()
    std::vector<HWND> barWindows;
};
