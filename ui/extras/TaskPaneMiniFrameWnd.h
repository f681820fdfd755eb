// The floating frame of a tasks pane: its caption carries Back, Forward and
// the page menu besides the usual buttons.
#pragma once

#include "ui/docking/MiniFrameWnd.h"

class CUITasksPane;

class CUITaskPaneMiniFrameWnd : public CUIMiniFrameWnd
{
    DECLARE_SERIAL(CUITaskPaneMiniFrameWnd)
public:
    CUITaskPaneMiniFrameWnd();

    void RebuildCaptionButtons(DWORD flags) override;
    void GetBorderSize(CRect& border) const override;
    // Back, Forward and the page menu; anything else as any frame.
    void ShowToolbarOptionsMenu(int hitCode) override;

    CUITasksPane* GetTasksPane() const;
    CUIPaneCaptionButton* GetCaptionButton(int hitCode) const { return FindCaptionButton((UINT)hitCode); }
    // Buttons 23 to 25 show only while the pane has two pages or more.
    void UpdateNavigationButtons();

    BOOL m_bMenuShown;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL AnswerNavigationTip(NMHDR* pHeader);
};
