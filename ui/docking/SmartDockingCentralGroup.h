// The diamond of direction markers (and the optional centre marker) shown
// over the pane under the cursor. This is the replaceable group class.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Gdi.h"
#include "ui/docking/SmartDockingCentralGroupWnd.h"
#include "ui/docking/SmartDockingCentralMarker.h"

class CUISDCentralGroup : public CObject
{
    DECLARE_DYNCREATE(CUISDCentralGroup)
public:
    CUISDCentralGroup();
    ~CUISDCentralGroup() override;

    virtual void Create(CWnd* pFrame);
    virtual void Destroy();
    virtual void Show(BOOL show);
    // Centres the window on the screen rectangle. centreState 0 or 1 sets
    // whether the centre marker shows, -1 keeps it. TRUE when it moved.
    virtual BOOL PlaceAt(const CRect& rect, int centreState);
    // Markers 4-8, else null.
    virtual CUISDCentralMarker* GetMarker(int index);

    CUISDCentralGroupWnd& GetWindow() { return window; }
    HRGN GetRegion() const { return (HRGN)region.GetSafeHandle(); }
    BOOL IsCreated() const { return created; }
    BOOL IsCentreShown() const { return centreShown; }
    BOOL IsLayered() const { return layered; }

private:
    CUISDCentralGroupWnd window;
    CUISDCentralMarker markers[5];
    CRgn region;  // client coordinates of the group window
    BOOL created;
    BOOL centreShown;
    BOOL layered;
};
