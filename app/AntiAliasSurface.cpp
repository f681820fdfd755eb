// AGG and the standard headers need the names min and max to themselves.
#define NOMINMAX
#include "app/AntiAliasSurface.h"

#include <agg_basics.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_u.h>

#include "framework/Gdi.h"

namespace {

// Works out a table of row pointers when attached, so the bottom-up order of the bitmap is settled
// once and AGG counts rows from the top.
typedef agg::row_ptr_cache<agg::int8u> RowBuffer;
// The blender that moves each colour byte toward the colour by the weight
// alone. The "plain" blender would first weight by the destination's alpha,
// which is 0 after the target is copied in, and so paint translucent colours
// opaque.
typedef agg::pixfmt_alpha_blend_rgba<agg::blender_bgra32, RowBuffer> PixelFormat;
typedef agg::renderer_base<PixelFormat> BaseRenderer;
typedef agg::renderer_scanline_aa_solid<BaseRenderer> SolidRenderer;

// Inside a sharp inner corner AGG otherwise cuts the join at 1.01.
const double kInnerMiterLimit = 1.015625;

// The word holds alpha in its lowest byte, then red, green and blue going up: 0x0000FF80 is red
// 255, green 0, blue 0 at alpha 128.
agg::rgba8 ColorFromWord(DWORD word)
{
    return agg::rgba8((word >> 8) & 0xFF, (word >> 16) & 0xFF, (word >> 24) & 0xFF, word & 0xFF);
}

// A value that is neither square nor flat gives a round cap, so an unexpected byte still draws.
agg::line_cap_e CapFromPen(BYTE cap)
{
    switch (cap) {
    case CSurfacePen::CapSquare:
        return agg::square_cap;
    case CSurfacePen::CapFlat:
        return agg::butt_cap;
    default:
        return agg::round_cap;
    }
}

agg::line_join_e JoinFromPen(BYTE join)
{
    switch (join) {
    case CSurfacePen::JoinBevel:
        return agg::bevel_join;
    case CSurfacePen::JoinMiter:
        return agg::miter_join;
    case CSurfacePen::JoinMiterRevert:
        return agg::miter_join_revert;
    default:
        return agg::round_join;
    }
}

} // namespace

// The drawing chain: solid points to base, base to format and format to rows, so the struct must
// stay in place once attached. The attached flag is true only while the chain leads to live
// pixels; Begin sets it, Release clears it, and the drawing methods test it before they render.
struct CAntiAliasSurface::Agg
{
    agg::path_storage path;
    RowBuffer rows;
    PixelFormat format;
    BaseRenderer base;
    SolidRenderer solid;
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    bool attached = false;

    // Takes any AGG vertex source, so a bare path and a stroke or dash wrapped around one go the
    // same way. The reset drops the cells of the shape before, which would otherwise be painted
    // again in this colour.
    template <class Source> void Render(Source& source, DWORD color)
    {
        solid.color(ColorFromWord(color));
        rasterizer.reset();
        rasterizer.add_path(source);
        agg::render_scanlines(rasterizer, scanline, solid);
    }
};

CAntiAliasSurface::CAntiAliasSurface() : m_agg(new Agg) {}

// A surface destroyed between Begin and End frees its buffer here, and its drawing never reaches
// the target.
CAntiAliasSurface::~CAntiAliasSurface()
{
    Release();
}

// Needs m_header filled in first. The header alone can pass as a BITMAPINFO because a 32-bit
// BI_RGB bitmap has no colour table. With a null section the system allocates the pixels;
// otherwise they lie at offset 0 of the mapping.
HBITMAP CAntiAliasSurface::CreateBufferBitmap(HDC screen, HANDLE section, void** bits)
{
    return ::CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&m_header), DIB_RGB_COLORS, bits,
                              section, 0);
}

void CAntiAliasSurface::ReportNoBuffer()
{
    ::MessageBoxA(nullptr, "Create memory bitmap failed", "Error", MB_OK);
}

// For buffers the system will not give as ordinary DIB memory: the pixels
// live in a mapping of a temporary file that End deletes.
void CAntiAliasSurface::CreateFileMappedBitmap(HDC screen)
{
    char folder[MAX_PATH];
    DWORD length = ::GetTempPathA(MAX_PATH, folder);
    // A result of MAX_PATH or more is the size the call would have needed, and the folder buffer
    // then holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return;
    if (::GetTempFileNameA(folder, "AARender", 0, m_tempName) == 0) {
        m_tempName[0] = '\0';
        return;
    }
    // GetTempFileName has already created the file, so it must be opened with a mode that accepts
    // an existing one.
    m_file = ::CreateFileA(m_tempName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    // Widened before multiplying: 40000 by 30000 pixels take 4,800,000,000 bytes, which is passed
    // on as high part 1 and low part 505,032,704. The mapping extends the empty file to this size.
    const ULONGLONG size = (ULONGLONG)m_width * (ULONGLONG)m_height * 4;
    m_mapping = ::CreateFileMappingA(m_file, nullptr, PAGE_READWRITE, (DWORD)(size >> 32), (DWORD)size, nullptr);
    if (m_mapping == nullptr)
        return;
    void* bits = nullptr;
    m_bitmap = CreateBufferBitmap(screen, m_mapping, &bits);
    if (m_bitmap != nullptr)
        m_pixels = static_cast<BYTE*>(bits);
}

// Answers TRUE on every path, even when no buffer could be made. In that case attached stays false
// and the drawing calls paint nothing, so callers need no separate branch.
BOOL CAntiAliasSurface::Begin(CDC* target, int left, int top, int width, int height, COLORREF background,
                              BYTE fill)
{
    Release();
    m_pathOpen = m_pathFilled = m_pathStroked = false;
    m_target = target != nullptr ? target->GetSafeHdc() : nullptr;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // An empty rectangle has nothing to show: no buffer and no complaint.
    if (m_target == nullptr || width <= 0 || height <= 0) {
        m_target = nullptr;
        return TRUE;
    }

    m_header = BITMAPINFOHEADER();
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biBitCount = 32;
    m_header.biCompression = BI_RGB;

    HDC screen = ::GetDC(nullptr);
    m_memory = ::CreateCompatibleDC(m_target);
    void* bits = nullptr;
    m_bitmap = CreateBufferBitmap(screen, nullptr, &bits);
    if (m_bitmap != nullptr)
        m_pixels = static_cast<BYTE*>(bits);
    else
        CreateFileMappedBitmap(screen);
    ::ReleaseDC(nullptr, screen);

    // Either half may have failed; Release frees whichever one succeeded, and the temporary file
    // if there is one.
    if (m_pixels == nullptr || m_memory == nullptr) {
        ReportNoBuffer();
        Release();
        return TRUE;
    }

    // Kept so that Release can select it back: GDI does not delete a bitmap that is still selected
    // into a device context.
    m_previousBitmap = ::SelectObject(m_memory, m_bitmap);
    // The DIB is bottom-up; a negative stride hands its rows to AGG top first.
    const int stride = width * 4;
    // The order matters: base takes its clip box from the size format has at that moment. A buffer
    // of 100 by 50 clips to 0..99 and 0..49.
    m_agg->rows.attach(m_pixels, (unsigned)width, (unsigned)height, -stride);
    m_agg->format.attach(m_agg->rows);
    m_agg->base.attach(m_agg->format);
    m_agg->solid.attach(m_agg->base);
    m_agg->attached = true;

    // Without a fill, the target's present pixels are copied in so that shapes blend over them.
    // GdiFlush completes that batched copy before AGG writes to the same memory directly.
    if (fill) {
        // COLORREF has red in its lowest byte, the bitmap has blue there: RGB(0x11, 0x22, 0x33)
        // becomes 0xFF112233.
        const DWORD pixel = 0xFF000000u | ((DWORD)GetRValue(background) << 16) |
                            ((DWORD)GetGValue(background) << 8) | GetBValue(background);
        DWORD* p = reinterpret_cast<DWORD*>(m_pixels);
        // Four-byte pixels leave no padding at the row ends, so the buffer can be filled as a
        // single run.
        const size_t count = (size_t)width * (size_t)height;
        for (size_t i = 0; i < count; i++)
            p[i] = pixel;
    } else {
        ::BitBlt(m_memory, 0, 0, width, height, m_target, left, top, SRCCOPY);
        ::GdiFlush();
    }
    m_agg->rasterizer.reset();
    return TRUE;
}

// Shapes become visible only here, copied as one block. The pixel test covers an empty rectangle,
// a failed buffer and a call without Begin.
BOOL CAntiAliasSurface::End()
{
    if (m_pixels != nullptr)
        ::BitBlt(m_target, m_left, m_top, m_width, m_height, m_memory, 0, 0, SRCCOPY);
    Release();
    return TRUE;
}

// May be called at any time and repeatedly, since each handle is reset once freed. The order
// counts: the bitmap is deselected before it is deleted and goes before the mapping that holds its
// pixels, and the file, opened without sharing, is closed before it is deleted.
void CAntiAliasSurface::Release()
{
    if (m_memory != nullptr && m_previousBitmap != nullptr)
        ::SelectObject(m_memory, m_previousBitmap);
    m_previousBitmap = nullptr;
    if (m_bitmap != nullptr)
        ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_pixels = nullptr;
    if (m_memory != nullptr)
        ::DeleteDC(m_memory);
    m_memory = nullptr;
    if (m_mapping != nullptr)
        ::CloseHandle(m_mapping);
    m_mapping = nullptr;
    if (m_file != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    // GetTempFileName created the file even when the mapping then failed.
    if (m_tempName[0] != '\0')
        ::DeleteFileA(m_tempName);
    m_tempName[0] = '\0';
    m_agg->attached = false;
    m_target = nullptr;
}

// Needs no buffer: a path can be built while nothing is attached, and only its rendering is
// skipped.
BOOL CAntiAliasSurface::BeginPath()
{
    m_pathOpen = true;
    m_pathFilled = m_pathStroked = false;
    m_agg->path.remove_all();
    return TRUE;
}

void CAntiAliasSurface::MoveTo(double x, double y)
{
    if (m_pathOpen)
        m_agg->path.move_to(x, y);
}

void CAntiAliasSurface::LineTo(double x, double y)
{
    if (m_pathOpen)
        m_agg->path.line_to(x, y);
}

void CAntiAliasSurface::ClosePath()
{
    // Adds the close command only after a vertex.
    m_agg->path.close_polygon(agg::path_flags_close);
}

void CAntiAliasSurface::AddRoundRect(double x1, double y1, double x2, double y2, double radius)
{
    if (!m_pathOpen)
        return;
    // The corners may come in any order. Radii too large for the sides are then scaled down: 20 by
    // 10 with radius 8 ends up with radius 5.
    agg::rounded_rect shape(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1, radius);
    shape.normalize_radius();
    shape.rewind(0);
    // Read before the loop adds vertices of its own. If the path has some already, the shape's
    // first move becomes a line, which ties the rectangle to the current figure instead of
    // starting a new one.
    const bool joinToPath = m_agg->path.total_vertices() > 0;
    bool first = true;
    double x, y;
    for (unsigned cmd = shape.vertex(&x, &y); !agg::is_stop(cmd); cmd = shape.vertex(&x, &y)) {
        if (first && joinToPath && agg::is_move_to(cmd))
            cmd = agg::path_cmd_line_to;
        first = false;
        m_agg->path.vertices().add_vertex(x, y, cmd);
    }
}

// For two nested rectangles drawn in the same direction, the non-zero rule fills the inner one
// too, while even-odd leaves it as a hole.
void CAntiAliasSurface::RenderFill(DWORD color, BYTE evenOdd)
{
    m_agg->rasterizer.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    if (m_agg->attached)
        m_agg->Render(m_agg->path, color);
}

// The path is kept, so it can still be stroked afterwards. Marking it filled stops EndPath from
// adding its own fill.
BOOL CAntiAliasSurface::FillPath(DWORD color, BYTE evenOdd)
{
    if (!m_pathOpen)
        return FALSE;
    RenderFill(color, evenOdd);
    m_pathFilled = true;
    return TRUE;
}

// Of the pen only the join is used: open ends are cut flat and dashes are not applied, unlike in
// DrawLine.
BOOL CAntiAliasSurface::StrokePath(DWORD color, double width)
{
    if (m_agg->attached) {
        agg::conv_stroke<agg::path_storage> stroke(m_agg->path);
        stroke.width(width);
        stroke.line_join(JoinFromPen(m_pen.m_join));
        stroke.line_cap(agg::butt_cap);
        stroke.miter_limit(4.0);
        stroke.inner_miter_limit(kInnerMiterLimit);
        stroke.approximation_scale(1.0);
        m_agg->Render(stroke, color);
    }
    m_pathStroked = true;
    return TRUE;
}

BOOL CAntiAliasSurface::EndPath()
{
    if (!m_pathOpen)
        return FALSE;
    // A path that was neither filled nor stroked is filled here with the target's background
    // colour, fully opaque.
    if (!m_pathFilled && !m_pathStroked && m_target != nullptr) {
        RenderFill(SurfaceColor(::GetBkColor(m_target), 255), 0);
        m_pathFilled = false;
    }
    m_agg->path.remove_all();
    m_pathOpen = false;
    return TRUE;
}

// Works on a path of its own, so a line can be drawn between BeginPath and EndPath without
// disturbing the open path.
void CAntiAliasSurface::DrawLine(double x1, double y1, double x2, double y2, double width, DWORD color)
{
    if (!m_agg->attached)
        return;
    agg::path_storage line;
    line.move_to(x1, y1);
    line.line_to(x2, y2);
    if (m_pen.IsDashed()) {
        agg::conv_dash<agg::path_storage> dash(line);
        // Dashes and gaps are used in pairs; surplus entries in the longer list are ignored.
        for (size_t i = 0; i < m_pen.m_dashes.size() && i < m_pen.m_gaps.size(); i++)
            dash.add_dash(m_pen.m_dashes[i], m_pen.m_gaps[i]);
        // AGG resolves the start against the pattern, so it comes after it.
        dash.dash_start(m_pen.m_dashOffset);
        // The stroke wraps the dash generator, so each dash gets the pen's caps at both ends.
        agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dash);
        stroke.width(width);
        stroke.line_cap(CapFromPen(m_pen.m_cap));
        stroke.line_join(JoinFromPen(m_pen.m_join));
        stroke.inner_miter_limit(kInnerMiterLimit);
        m_agg->Render(stroke, color);
    } else {
        agg::conv_stroke<agg::path_storage> stroke(line);
        stroke.width(width);
        stroke.line_cap(CapFromPen(m_pen.m_cap));
        stroke.line_join(JoinFromPen(m_pen.m_join));
        stroke.inner_miter_limit(kInnerMiterLimit);
        m_agg->Render(stroke, color);
    }
}

// Draws the outline only and does not consult the pen. The curve is a polygon of the given number
// of steps, so 4 would give a diamond; with 0, AGG picks the number from the radii.
void CAntiAliasSurface::DrawEllipse(double cx, double cy, double rx, double ry, double width, DWORD color,
                                    UINT steps)
{
    if (!m_agg->attached)
        return;
    agg::ellipse shape(cx, cy, rx, ry, steps);
    agg::conv_stroke<agg::ellipse> stroke(shape);
    stroke.width(width);
    stroke.inner_miter_limit(kInnerMiterLimit);
    m_agg->Render(stroke, color);
}
