// CUIAutoHideButton: the button of one auto-hidden pane on an auto-hide
// strip: the pane's small icon and caption, turned on the left and right
// sides. Clicking or hovering it slides the pane out of the frame edge.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CDC;
class CUIAutoHideToolBar;
class CUIDockingControlBar;

class CUIAutoHideButton : public CObject
{
    DECLARE_DYNCREATE(CUIAutoHideButton)
public:
    CUIAutoHideButton();
    ~CUIAutoHideButton() override;

    // ---- Own virtual operations, in slot order ----
    virtual BOOL AttachToStrip(CUIAutoHideToolBar* pStrip, CUIDockingControlBar* pPane, DWORD alignment);
    virtual void SetButtonVisible(BOOL visible);
    virtual BOOL IsButtonVisible() const;
    virtual void DrawButton(CDC* pDC);
    virtual void FillButtonBackground(CDC* pDC, CRect rect);
    virtual void DrawButtonBorder(CDC* pDC, CRect rect, CRect borders);
    virtual void RestorePane(CUIDockingControlBar* pFirstPane);
    virtual CSize MeasureText(CDC* pDC) const;

    // ---- Non-virtual operations ----
    CSize CalcButtonSize() const;
    BOOL IsOnHorizontalEdge() const { return (alignment & 0xA000) != 0; }
    void SlidePaneInOrOut(BOOL show);

    const CRect& GetRect() const { return rect; }
    void SetRect(const CRect& value) { rect = value; }
    DWORD GetAlignment() const { return alignment; }
    CUIAutoHideToolBar* GetStrip() const { return strip; }
    CUIDockingControlBar* GetPane() const { return pane; }

    // Whether inactive strips of a group show only their icons: the current
    // look's choice (the base look asks for it; the Visual Studio 2005 look
    // shows every text), read at each measure and paint.
    static BOOL IconsOnlyOnInactiveStrips();

    static const int kBorder = 1;
    static const int kMargin = 2;
    static const int kIconTextGap = 10;
    static const int kExtraNoIcon = 20;

protected:
    CRect rect;                   // strip client coordinates, (0, 0, size)
    DWORD alignment;              // the side, 0x1000 / 0x2000 / 0x4000 / 0x8000
    BOOL visible;
    CUIAutoHideToolBar* strip;    // not owned
    CUIDockingControlBar* pane;   // not owned
};
