// _CMySlider: a painted horizontal slider with three looks: a ruler with one
// pointer, a sunken groove with a raised thumb, and a colour-gradient track
// carrying coloured triangular markers that can each be dragged but never
// pass their neighbours. It reports to its parent as a trackbar does:
// WM_HSCROLL, wParam = MAKEWPARAM(SB_THUMBTRACK while dragging or
// SB_THUMBPOSITION on presses, releases and arrow keys, position), lParam =
// the slider's window. In the marker look the parent reads the markers back
// with GetMarkerPos (and GetSelectedMarker for the one being moved).
//
// Geometry: the usable track runs from x = 6 to x = width - 6; a value v is
// drawn at f = (width - 12) x (v - minimum) / (maximum - minimum), the
// pointer's tip at f + 6.
#pragma once

#include <windows.h>

#include "framework/Collections.h"
#include "framework/Geometry.h"
#include "framework/Wnd.h"

// ---- Geometry, free of any window ----

// The left offset f of a value on a slider of the given client width.
int MarkerSliderOffset(int value, int minimum, int maximum, int width);
// The value under a client x, x limited to the track first.
int MarkerSliderValueAt(int x, int minimum, int maximum, int width);
// The gradient's colour of track column n (1 at the left) on a slider of the
// given client width.
COLORREF MarkerSliderGradientColor(int column, COLORREF first, COLORREF second, int width);
// Where marker `selected` may go when asked for `proposed`: the nearest
// marker before it in the list at or above `proposed` stops it there, then
// the nearest after it at or below the result.
int MarkerSliderLimitByNeighbours(const int* positions, int count, int selected, int proposed);

class _CMySlider : public CWnd
{
    DECLARE_DYNAMIC(_CMySlider)
public:
    enum { LookRuler = 0, LookMarkers = 1, LookGroove = 2 };

    _CMySlider();
    ~_CMySlider() override;
    _CMySlider(const _CMySlider&) = delete;
    _CMySlider& operator=(const _CMySlider&) = delete;

    // A child window of the slider's own class (a dialog subclasses a
    // template control with SubclassDlgItem instead).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Orders a and b. No repaint; the position and the markers keep their
    // values even when they fall outside.
    void SetLimits(int a, int b);
    // Stores both colours and invalidates without erasing.
    void SetGradient(COLORREF first, COLORREF second);
    // Sets the look; returns the previous one.
    int SetMarkerMode(int look);
    // Appends an unselected marker.
    void AddMarker(int id, int position, COLORREF colour);
    // The first marker with that id gets the value limited to the slider's
    // limits; returns the limited value. No repaint.
    int SetMarkerPos(int id, int value);
    // The position of the first marker with that id, or -1.
    int GetMarkerPos(int id) const;

    int GetPos() const { return m_position; }
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    // The index of the selected marker in the list, -1 for none. It stays
    // selected between drags until a press hits another marker.
    int GetSelectedMarker() const { return m_selected; }
    int GetMarkerCount() const { return (int)m_markers.GetSize(); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    struct Marker
    {
        BYTE selected;
        int id;
        int position;
        COLORREF colour;
    };

    Marker* MarkerAt(int index) const { return static_cast<Marker*>(m_markers.GetAt(index)); }
    int ClientWidth() const;
    int ValueAt(int x) const;
    // The selected marker's position limited by its neighbours.
    int LimitSelected(int proposed) const;
    void Notify(int code);
    void RedrawNow();
    void PaintRuler(CDC* dc, int width, int height);
    void PaintGroove(CDC* dc, int width, int height);
    void PaintMarkers(CDC* dc, int width, int height);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    COLORREF m_gradientFirst = RGB(0, 0, 0);
    COLORREF m_gradientSecond = RGB(0, 0, 0);
    int m_selected = -1;
    CPtrArray m_markers;  // of Marker, owned
    int m_look = LookRuler;
    BYTE m_grabbed = 0;
    BYTE m_dragging = 0;
    // Whether the press that started the drag hit a marker.
    BYTE m_pressHit = 0;
    CPoint m_pressPoint;
};
