// CAntiAliasSurface: anti-aliased, translucent paths, lines and ellipse
// outlines over one rectangle of a device context, drawn with AGG into a
// private 32-bit buffer and copied back to the target in End.
//
// Colour words: bits 0-7 alpha (0 transparent, 255 opaque), 8-15 red,
// 16-23 green, 24-31 blue, i.e. a COLORREF shifted left by 8 with the alpha
// in the low byte. Begin alone takes a plain COLORREF.
//
// Surface coordinates are pixels as doubles, (0,0) at the rectangle's
// top-left corner, y downward; shapes outside the rectangle are clipped.
// One surface serves one paint, on the painting thread: construct, Begin,
// draw, End, destroy.
#pragma once

#include <windows.h>
#include <memory>

#include "app/SurfacePen.h"

class CDC;

// A colour word from a COLORREF and an alpha.
inline DWORD SurfaceColor(COLORREF color, BYTE alpha) { return ((DWORD)(color & 0xFFFFFF) << 8) | alpha; }

class CAntiAliasSurface
{
public:
    CAntiAliasSurface();
    virtual ~CAntiAliasSurface();
    CAntiAliasSurface(const CAntiAliasSurface&) = delete;
    CAntiAliasSurface& operator=(const CAntiAliasSurface&) = delete;

    // Starts from a copy of the target rectangle, or, with fill set, from the
    // background colour. An empty rectangle gives a surface that draws
    // nothing. Always TRUE.
    BOOL Begin(CDC* target, int left, int top, int width, int height, COLORREF background, BYTE fill);
    // Copies the buffer to the target rectangle and releases it. Always TRUE.
    BOOL End();

    // A path lives from BeginPath to EndPath and may be filled and stroked any
    // number of times in between.
    BOOL BeginPath();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void ClosePath();
    // Continues the current sub-path with a straight segment when the path
    // already holds vertices.
    void AddRoundRect(double x1, double y1, double x2, double y2, double radius);
    // FALSE without an open path.
    BOOL FillPath(DWORD color, BYTE evenOdd);
    // Butt ends whatever the pen says; strokes whatever the path holds.
    BOOL StrokePath(DWORD color, double width);
    // A path neither filled nor stroked is filled with the target's
    // background colour. FALSE without an open path.
    BOOL EndPath();

    // Solid or, with the pen's dash pairs, dashed; the pen's cap and join.
    void DrawLine(double x1, double y1, double x2, double y2, double width, DWORD color);
    // The outline of a closed polygon of steps vertices.
    void DrawEllipse(double cx, double cy, double rx, double ry, double width, DWORD color, UINT steps);

    CSurfacePen& Pen() { return m_pen; }
    // Whether Begin got a buffer to draw into.
    BOOL HasBuffer() const { return m_pixels != nullptr; }

protected:
    // The buffer's DIB section over the header: in ordinary memory when
    // section is null, else in that file mapping. Null on failure.
    virtual HBITMAP CreateBufferBitmap(HDC screen, HANDLE section, void** bits);
    // Tells the user that no buffer could be made.
    virtual void ReportNoBuffer();

    // Name of the temporary file behind the buffer; empty unless Begin had
    // to fall back to a file mapping.
    char m_tempName[MAX_PATH] = {};

private:
    struct Agg;

    void CreateFileMappedBitmap(HDC screen);
    void Release();
    void RenderFill(DWORD color, BYTE evenOdd);

    BITMAPINFOHEADER m_header = {};
    CSurfacePen m_pen;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    bool m_pathOpen = false;
    bool m_pathFilled = false;
    bool m_pathStroked = false;
    HDC m_target = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    BYTE* m_pixels = nullptr;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Agg> m_agg;
};
