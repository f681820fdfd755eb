// One docking marker: its bitmap (plain and faded), the shape cut from it
// without the transparent colour, and its window. This is the replaceable
// side-marker class; the central group's markers derive from it.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Gdi.h"
#include "ui/docking/SmartDockingMarkerWnd.h"
#include "ui/frame/ImageStrip.h"

class CUISmartDockingParams;

class CUISmartDockingMarker : public CObject
{
    DECLARE_DYNCREATE(CUISmartDockingMarker)
public:
    CUISmartDockingMarker();
    ~CUISmartDockingMarker() override;

    // side: the marker index 0-8.
    virtual void Create(int side, CWnd* pFrame);
    virtual void Destroy();
    virtual void Show(BOOL show);
    // Places the marker inside the screen rectangle by its side.
    virtual void Place(const CRect& rect);
    virtual void Highlight(BOOL on);
    virtual BOOL HitTest(CPoint screenPoint);
    virtual void LoadImages(const CUISmartDockingParams& params);

    int GetSide() const { return side; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    BOOL IsHighlighted() const { return highlighted; }
    BOOL IsLayered() const { return layered; }
    HRGN GetRegion() const { return (HRGN)region.GetSafeHandle(); }
    CUISmartDockingMarkerWnd& GetWindow() { return window; }
    CUIImageStrip& GetImages() { return images; }
    // The faded image, or the main one when the strip made none.
    HBITMAP GetRestingBitmap() const;

protected:
    // Region and size from the main bitmap; FALSE without a bitmap.
    BOOL BuildRegion();

    int side;
    CUISmartDockingMarkerWnd window;
    CUIImageStrip images;
    CRgn region;
    int width;
    int height;
    BOOL highlighted;
    BOOL layered;
};
