// CUIStatusBar: the frame's status bar. A row of panes, each with an
// optional icon or icon animation, a text or a progress indicator, its own
// colours and a tooltip, laid out left to right with one pane taking the
// spare width, and a size grip at the right end. Painting goes through the
// current look, so the bar follows the look.
//
// The pane layout is a free function so that it can be checked without a
// window.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/frame/ControlBar.h"

// Pane style bits.
enum UIStatusPaneStyle : UINT
{
    UISBPS_NOBORDERS = 0x0100,
    UISBPS_POPOUT = 0x0200,
    UISBPS_DISABLED = 0x04000000,
    UISBPS_STRETCH = 0x08000000,
};

// The window style that shows a size grip at the right end.
#define UISBARS_SIZEGRIP 0x0100

// Index that addresses the first stretch pane (while there are fewer than
// 255 panes).
const int kStretchPaneIndex = 255;

// One pane, kept in the control bar's element array.
struct StatusBarPane
{
    RECT rect;
    UINT id;
    UINT style;
    int textWidth;
    COLORREF textColor;
    COLORREF backColor;
    int iconWidth;
    int iconHeight;
    char* text;
    char* tooltip;
    HIMAGELIST images;
    int frameCount;
    int currentFrame;
    int progressValue;
    int progressMax;
    int showPercent;
    COLORREF progressBarColor;
    COLORREF progressGradientEnd;
    COLORREF progressTextColor;
};

// The grip width: min(cxVScroll + 1, height), or 0 when the window has no
// grip style or its owner frame is maximised.
int CalcStatusGripWidth(BOOL gripStyle, BOOL ownerMaximised, int cxVScroll, int height);

// Lays the panes out on the client rectangle already deflated for the
// borders; answers the grip rectangle (empty without a grip).
CRect LayoutStatusPanes(CRect client, int gripWidth, int gap, int rightBorder, int topBorder, StatusBarPane* panes,
                        int count);

// The stored progress value for a requested one: clamped to 0 .. maximum.
int ClampStatusProgress(int value, int maximum);

class CUIStatusBar : public CUIControlBar
{
    DECLARE_DYNCREATE(CUIStatusBar)
public:
    CUIStatusBar();
    ~CUIStatusBar() override;

    BOOL CreateBar(CWnd* pParent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = 0xE801);
    BOOL CreateBarEx(CWnd* pParent, DWORD exStyle, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                     UINT id = 0xE801);

    BOOL SetIndicators(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    StatusBarPane* GetPane(int index) const;
    int GetPaneCount() const { return elementCount; }
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    void SetPaneWidth(int index, int width);
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    LPCSTR GetPaneText(int index) const;
    void SetPaneIcon(int index, HICON icon, BOOL update = TRUE);
    void SetPaneAnimation(int index, HIMAGELIST images, UINT interval = 500, BOOL update = TRUE);
    void EnablePaneProgress(int index, long maximum, BOOL showPercent = FALSE, COLORREF barColor = (COLORREF)-1,
                            COLORREF gradientEnd = (COLORREF)-1, COLORREF textColor = (COLORREF)-1);
    void SetPaneProgress(int index, long value, BOOL update = TRUE);
    void SetPaneTextColor(int index, COLORREF color = (COLORREF)-1, BOOL update = TRUE);
    void SetPaneBackgroundColor(int index, COLORREF color = (COLORREF)-1, BOOL update = TRUE);
    void SetTipText(int index, LPCSTR text);
    StatusBarPane* HitTestPane(CPoint point) const;
    HFONT GetFont() const;
    void InvalidatePaneContent(int index);
    const CRect& GetGripRect() const { return gripRect; }
    int GetGripWidth() const { return gripWidth; }

    // ---- Replaced operations ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    void RecordCurrentPosition() override;
    void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler) override;
    CSize CalcLayoutSize(BOOL stretch, BOOL horizontal) override;
    void PaintContent(CDC* pDC) override;
    BOOL IsResizableInLayout() const override { return FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- Own virtual operation ----
    virtual void PaintPane(CDC* pDC, StatusBarPane* pane);

protected:
    // Frees a pane's text, tooltip and images and stops its animation.
    void ReleasePane(StatusBarPane& pane);
    void ReleaseAllPanes();
    void StopAnimation(StatusBarPane& pane);
    void RepaintPane(StatusBarPane* pane);
    int IndexOf(const StatusBarPane* pane) const;
    LRESULT HandleGetText(WPARAM size, LPSTR buffer);

    HFONT font;
    int gripWidth;
    CRect gripRect;
};
