// CUIPixelEditArea: the owner-drawn button of the Edit Button Image dialog
// that shows the image as a grid of cells and takes the drawing tools'
// mouse input. It draws into the bitmap it is given (not owned).
#pragma once

#include <windows.h>
#include "framework/Controls.h"
#include "framework/Gdi.h"

class CUIColorBar;

// The grid of cells an image occupies in an area of a client size: each cell
// at least 1 x 1 pixel, so an image larger than the area still maps every
// point to a cell (the grid then overflows the area).
struct PixelGrid
{
    CSize image;  // image size in pixels
    CSize cell;   // one cell in screen pixels

    // The client rectangle inset by 1 divided by the image size.
    static PixelGrid Make(CSize clientSize, CSize imageSize);
    // The cell under a client point, clamped to the image.
    CPoint CellOfPoint(CPoint point) const;
    // The centre of a cell in client coordinates.
    CPoint CellCentre(CPoint cell) const;
    // The grid's extent in client coordinates (inside a 1-pixel frame).
    CRect GridRect() const;
};

class CUIPixelEditArea : public CButton
{
    DECLARE_DYNAMIC(CUIPixelEditArea)
public:
    enum Tool
    {
        ToolPencil = 0,
        ToolFill = 1,
        ToolLine = 2,
        ToolRectangle = 3,
        ToolEllipse = 4,
        ToolPickColor = 5,
    };

    CUIPixelEditArea();
    ~CUIPixelEditArea() override;

    // The image to edit (selected into the area's memory DC until another
    // one is given or the window goes); the cells follow from the client size.
    void SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }
    // The memory DC that holds the bitmap: draw the image through it.
    HDC GetImageDC() const { return m_memDC.GetSafeHdc(); }
    // The current colour as the screen shows it; pixels are stored with the
    // button colours mapped back to the standard greys, black and white.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    void SetTool(int tool) { m_tool = tool; }
    int GetTool() const { return m_tool; }
    const PixelGrid& GetGrid() const { return m_grid; }
    CSize GetCellSize() const { return m_grid.cell; }
    CPoint CellOfPoint(CPoint point) const { return m_grid.CellOfPoint(point); }
    // The screen rectangle of a cell's colour (client coordinates).
    CRect CellRect(CPoint cell) const;
    // The colour bar that shows a picked colour, and the part of the parent
    // repainted after every change (parent client coordinates).
    void SetColorBar(CUIColorBar* bar) { m_colorBar = bar; }
    void SetPreviewRect(const CRect& rect) { m_previewRect = rect; }
    // Fills the whole image with one colour (not mapped).
    void FillImage(COLORREF color);
    // Repaints the grid and the parent's preview.
    void Refresh();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    BOOL IsShapeTool() const { return m_tool == ToolLine || m_tool == ToolRectangle || m_tool == ToolEllipse; }
    void ReleaseBitmap();
    void UpdateGrid();
    void PaintGrid(HDC dc, const CRect& client);
    CPoint ClampToClient(CPoint point) const;
    void SetPixelAt(CPoint cell);
    void DrawRubberBand(HDC dc);
    void FinishShape();
    void InvalidatePreview();
    void RecreatePens();

    CUIColorBar* m_colorBar;
    CDC m_memDC;
    CPen m_pen;
    COLORREF m_color;
    HBITMAP m_bitmap;
    HBITMAP m_oldBitmap;
    int m_imageWidth;
    int m_imageHeight;
    int m_tool;
    HCURSOR m_cursors[6];
    CPen m_rubberPen;
    PixelGrid m_grid;
    CRect m_previewRect;
    CPoint m_bandStart;
    CPoint m_bandEnd;
    BOOL m_tracking;
};
