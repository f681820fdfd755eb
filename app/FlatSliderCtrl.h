// CFlatSliderCtrl: a painted slider with two looks, a flat horizontal bar
// (a wedge-shaped track and a rounded thumb on the bar gradient) and a round
// angle dial. It reports to its parent as a trackbar does: WM_HSCROLL with
// SB_THUMBTRACK while dragging and SB_THUMBPOSITION on a click or a release,
// the position in the high word, the slider's window in lParam. It tells the
// parent through WM_SHOW_THUMBSIZE when the mouse enters (wParam 1) or leaves
// (wParam 0) it. No keyboard interface.
//
// The dial's position is an angle in hundredths of a degree, 0 to 35999,
// from the positive x axis clockwise on the screen.
#pragma once

#include <windows.h>

#include "framework/Geometry.h"
#include "framework/Wnd.h"

// The registered message "WM_SHOW_THUMBSIZE".
extern const UINT WM_SHOW_THUMBSIZE;

// ---- Geometry, free of any window ----

// The bar's track: the client band 10 pixels high (11 when the difference is
// odd) in the middle, across the full width.
CRect FlatSliderTrackRect(const CRect& client);
// How far right of the left edge the 10-pixel thumb stands at a position.
int FlatSliderThumbShift(int position, int minimum, int maximum, int clientWidth);
// The position whose thumb has its left edge at thumbLeft, clamped to the
// limits.
int FlatSliderPositionAt(int thumbLeft, int minimum, int maximum, int clientWidth);
// The dial's angle of a point at (dx, dy) from the centre, in hundredths of
// a degree.
int FlatSliderDialAngle(int dx, int dy);
// The dial's radius for a client rectangle.
int FlatSliderDialRadius(const CRect& client);
// Where the dial's pointer ends for a position.
CPoint FlatSliderDialPointer(CPoint centre, int radius, int position);

class CFlatSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CFlatSliderCtrl)
public:
    enum { LookBar = 0, LookDial = 1 };
    // Width of the bar look's thumb.
    enum { ThumbWidth = 10 };

    CFlatSliderCtrl();
    ~CFlatSliderCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Orders a and b; the position is not brought into the new range.
    void SetLimits(int a, int b, BOOL redraw);
    // Stored as given, not clamped.
    void SetValue(int position);
    int GetValue() const { return m_position; }
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    // The dial look starts at position 0. No repaint.
    void SetLook(int look);
    int GetLook() const { return m_look; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void ComputeGeometry();
    void NotifyParent(UINT message, WPARAM wParam, LPARAM lParam);
    void SendScroll(int code);
    void PaintBar(CDC* dc, const CRect& client);
    void PaintDial(CDC* dc, const CRect& client);
    CPoint DialCentre(const CRect& client) const;

    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 10;
    CRect m_track;
    // The thumb at position 0; drawn and hit-tested moved right by the shift.
    CRect m_thumb;
    int m_dragOffset = 0;
    BOOL m_dragging = FALSE;
    int m_look = LookBar;
    BOOL m_hovering = FALSE;
};
