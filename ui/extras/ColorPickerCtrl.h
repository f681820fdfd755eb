// CColorPickerCtrl: one owner-drawn button with five faces used by the
// Colors dialog: the New/Current preview, the luminance bar, the
// hue/saturation field, the hexagon palette and the grey row. It keeps its
// colour both as a COLORREF and as hue, luminance and saturation (0..1) and
// tells its parent of every change by mouse or key with BN_CLICKED.
//
// The geometry and colour arithmetic are free functions below so they can be
// checked without a window.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Controls.h"
#include "framework/Gdi.h"

// One hexagon of the palette or grey faces.
class CColorPickerCell
{
public:
    CColorPickerCell() : m_color(0), m_colorDraw(0), m_x(0), m_y(0), m_size(0) { ZeroMemory(m_points, sizeof(m_points)); }
    virtual ~CColorPickerCell() {}

    POINT m_points[6];
    COLORREF m_color;      // the colour the cell chooses
    COLORREF m_colorDraw;  // what paints it: m_color, or a palette-index colour at 8 bits
    int m_x;
    int m_y;
    int m_size;
};

namespace colorpicker {

enum Face
{
    FacePreview = 0,
    FaceLuminance = 1,
    FaceField = 2,
    FaceHexagon = 3,
    FaceGrey = 4
};

// The six vertices of a hexagon of size s centred at (x, y), points at the
// top and bottom.
void HexagonVertices(int x, int y, int size, POINT out[6]);
CColorPickerCell MakeCell(int x, int y, int size, COLORREF color);

// t 0: v unchanged; near 0, 128, 192 or 255 (closer than t) it becomes that.
int SnapChannel(int v, int t);
COLORREF SnapColor(COLORREF color, int t);

// Cell size of the hexagon face for a client of w x h; never below 1.
int HexagonCellSize(int width, int height);
// The 127 cells of the hexagon palette (centre, then six rings).
std::vector<CColorPickerCell> BuildHexagonCells(int width, int height);
// The 17 cells of the grey row; none when the client is too small to hold one.
std::vector<CColorPickerCell> BuildGreyCells(int width, int height);
// Index of the first cell whose hexagon holds the point, else -1.
int HitTestCells(const std::vector<CColorPickerCell>& cells, POINT pt);
// Index of the last cell of that colour, else -1 (the one drawn selected).
int SelectedCell(const std::vector<CColorPickerCell>& cells, COLORREF color);

// Rows of the luminance strip: the client shrunk by 5 pixels at top and
// bottom. FALSE when there is no row to divide by (height 10 or less).
BOOL LuminanceRows(int clientHeight, int* top, int* bottom);
// Luminance of row y (clamped to the rows); the rows must exist.
double LuminanceAtRow(int y, int top, int bottom);
// (hue, saturation) of a point of a w x h field; FALSE for an empty field.
BOOL FieldHueSat(int x, int y, int width, int height, double* hue, double* sat);

// Marker positions (centre of the marker square).
POINT LuminanceMarker(int lumBarWidth, int top, int bottom, double lum);
POINT FieldMarker(int width, int height, double hue, double sat);
// The marker's square: 9 pixels (luminance) or 19 (field) around pos.
RECT MarkerRect(POINT pos, int face);

// The Custom page's numbers: a double 0..1 to 0..255 and back. They are not
// inverses (100 -> 101): the dialog shows what the user typed as it stands.
int UnitToNumber(double d);
double NumberToUnit(int n);

} // namespace colorpicker

class CColorPickerCtrl : public CButton
{
    DECLARE_DYNAMIC(CColorPickerCtrl)
public:
    CColorPickerCtrl();
    ~CColorPickerCtrl() override;

    void SetType(int nType);
    int GetType() const { return m_nType; }
    void SetPalette(CPalette* pPalette);
    void SetColor(COLORREF color);
    void SetRGB(BYTE red, BYTE green, BYTE blue);
    COLORREF GetColor() const { return m_colorCurrent; }
    void SetSecondColor(COLORREF color) { m_colorSecond = color; }
    // -1 keeps a value.
    void SetHLS(double hue, double lum, double sat, BOOL bInvalidate = TRUE);
    void GetHLS(double* hue, double* lum, double* sat) const;
    void SetLumBarWidth(int nWidth);
    int GetLumBarWidth() const { return m_nLumBarWidth; }
    // The cells as last built (faces 3 and 4), for tests and the dialog.
    const std::vector<CColorPickerCell>& GetCells() const { return m_cells; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Paints the face into dc over rect (client coordinates); the owner-draw
    // hook calls it on an off-screen copy.
    void DrawFace(CDC* pDC, const CRect& rect);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    DECLARE_MESSAGE_MAP()

    void DrawPreview(CDC* pDC, const CRect& rect);
    void DrawLuminanceBar(CDC* pDC, const CRect& rect);
    void DrawField(CDC* pDC, const CRect& rect);
    void DrawCells(CDC* pDC, const CRect& rect);
    void BuildCells(const CRect& rect);
    // Applies a point of the client (already clamped); TRUE when the colour changed.
    BOOL TrackPoint(CPoint point, UINT nFlags);
    void NotifyParent(UINT code);
    void InvalidateMarker();
    CRect CurrentMarkerRect() const;
    COLORREF DrawColorOf(COLORREF color) const;
    void UpdateColorFromHls();

public:
    int m_nType;
    double m_dblLum;
    double m_dblSat;
    double m_dblHue;
    COLORREF m_colorCurrent;
    COLORREF m_colorSecond;
    int m_nLumBarWidth;
    CPalette* m_pPalette;

protected:
    CBitmap m_bmpField;
    CSize m_fieldSize;
    std::vector<CColorPickerCell> m_cells;
    CSize m_cellsSize;
    int m_cellsType;
};
