// A marker of the central group: drawn into the group's window at its
// offset instead of owning a window.
#pragma once

#include "ui/docking/SmartDockingMarker.h"

class CUISDCentralGroup;

class CUISDCentralMarker : public CUISmartDockingMarker
{
public:
    CUISDCentralMarker();

    // The group window does all of this.
    void Create(int, CWnd*) override {}
    void Destroy() override {}
    void Show(BOOL) override {}
    void Place(const CRect&) override {}

    void Highlight(BOOL on) override;
    // Only while enabled: the screen point, taken into the group window, in
    // this marker's offset shape.
    BOOL HitTest(CPoint screenPoint) override;

    // kind 4-8 (left, right, top, bottom, centre).
    virtual void CreateInGroup(int kind, CUISDCentralGroup* pGroup);
    virtual void DestroyRegion();
    virtual void Paint(HDC dc);

    BOOL IsEnabled() const { return enabled; }
    void SetEnabled(BOOL enable) { enabled = enable; }
    CPoint GetOffset() const { return CPoint(offsetX, offsetY); }

private:
    CUISDCentralGroup* group;
    int offsetX;
    int offsetY;
    BOOL enabled;
};
