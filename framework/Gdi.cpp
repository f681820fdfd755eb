/*
 * Ties GDI handles to C++ wrappers and implements the drawing, paint-DC and text functions that
 * take more than one step. Two maps, one for GDI objects and one for DCs, pair handles with
 * wrappers: Attach and Detach go through them, and FromHandle asks them, passing a factory for
 * temporary wrappers. DeleteTempMap destroys the temporaries, clearing their handles first so that
 * their destructors leave the system object alone. The text functions at the end convert bytes to
 * UTF-16 before drawing, unless the bytes themselves must reach GDI.
 */
#include "framework/Gdi.h"
#include "framework/App.h"
#include "framework/HandleMap.h"
#include "framework/Utf8Text.h"
#include "framework/Wnd.h"

#include <string.h>
#include <vector>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// ---- GDI objects -------------------------------------------------------

static CHandleMap<CGdiObject, HGDIOBJ>& GdiMap()
{
    // Built at the first call, so the map is ready even for a wrapper constructed during static
    // initialisation.
    static CHandleMap<CGdiObject, HGDIOBJ> map;
    return map;
}

// The class must match the handle's type because the typed FromHandle functions downcast the
// result unchecked. A type not listed, or a null handle, gets a plain CGdiObject.
static CGdiObject* NewTempGdiObject(HGDIOBJ hObject)
{
    CGdiObject* pObject;
    switch (::GetObjectType(hObject))
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        pObject = new CPen;
        break;
    case OBJ_BRUSH:
        pObject = new CBrush;
        break;
    case OBJ_FONT:
        pObject = new CFont;
        break;
    case OBJ_BITMAP:
        pObject = new CBitmap;
        break;
    case OBJ_REGION:
        pObject = new CRgn;
        break;
    case OBJ_PAL:
        pObject = new CPalette;
        break;
    default:
        pObject = new CGdiObject;
        break;
    }
    // Stored directly instead of through Attach, which is the route for wrappers that own their
    // handle.
    pObject->m_hObject = hObject;
    return pObject;
}

// With the handle cleared, the destructor's DeleteObject stops at its null test and the system
// object lives on.
static void DeleteTempGdiObject(CGdiObject* pObject)
{
    pObject->m_hObject = nullptr;
    delete pObject;
}

// Callers may hold a null pointer, as in SelectClipRgn(nullptr). A compiler may assume that this
// is not null and drop a direct test, so the pointer passes through AfxOpaquePointer first.
HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const CGdiObject* p = AfxOpaquePointer(this);
    return p != nullptr ? p->m_hObject : nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return GdiMap().FromHandle(hObject, NewTempGdiObject);
}

void CGdiObject::DeleteTempMap()
{
    GdiMap().DeleteTemp(DeleteTempGdiObject);
}

// The creation functions pass their result here untested, so a failed creation arrives as a null
// handle.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    return GdiMap().Attach(this, m_hObject, hObject);
}

HGDIOBJ CGdiObject::Detach()
{
    return GdiMap().Detach(this, m_hObject);
}

// Detach comes first, so the map has let go of the handle before the system destroys it and can
// reuse its value. A second call finds null and returns FALSE.
BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Deleting a stock object later is harmless: the system ignores it.
    return Attach(::GetStockObject(nIndex));
}

CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

// With the plain one-to-one mapping at 96 pixels per inch, nPointSize 90 (9 points) gives 96 * 90
// / 720 = 12, so lfHeight is -12.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Whole characters: a face's name may have letters of up to four bytes.
    Utf8CopyCut(lf.lfFaceName, LF_FACESIZE, lpszFaceName);
    // Without a DC the screen's is borrowed, and released below in that case alone; a caller's DC
    // stays the caller's.
    HDC hDC = pDC != nullptr ? pDC->m_hAttribDC : ::GetDC(nullptr);
    // Tenths of a point to logical units: device pixels per inch, then to the
    // DC's mapping.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), nPointSize, 720)};
    ::DPtoLP(hDC, &pt, 1);
    // The origin is converted too, so that subtracting it cancels any window or viewport offset
    // and leaves a pure length.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height asks for the character height rather than the cell height. abs comes first
    // because in mapping modes where y grows upwards the difference changes sign.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName));
}

// pDC must not be null. A new memory DC holds a monochrome bitmap, so passing one gives a
// monochrome result; pass the window's or screen's DC for colour.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

// This is the size stored by SetBitmapDimensionEx, not the pixel size, which GetBitmap gives. It
// is 0 by 0 when none was stored.
CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return size;
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return Attach(::CreateHalftonePalette(pDC->GetSafeHdc()));
}

// ---- DCs ---------------------------------------------------------------

static CHandleMap<CDC, HDC>& DCMap()
{
    static CHandleMap<CDC, HDC> map;
    return map;
}

static CDC* NewTempDC(HDC hDC)
{
    CDC* pDC = new CDC;
    // Both handles are set because GetDeviceCaps and CreatePointFont read the attribute one.
    pDC->m_hDC = pDC->m_hAttribDC = hDC;
    return pDC;
}

static void DeleteTempDC(CDC* pDC)
{
    // A null m_hDC keeps the destructor from deleting a DC that this wrapper does not own.
    pDC->m_hDC = pDC->m_hAttribDC = nullptr;
    delete pDC;
}

// Paint, client and window DCs have detached in their own destructors by now, so DeleteDC is
// reached for a DC that is still attached, such as a memory DC.
CDC::~CDC()
{
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const
{
    const CDC* p = AfxOpaquePointer(this);
    return p != nullptr ? p->m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC hDC)
{
    return DCMap().FromHandle(hDC, NewTempDC);
}

void CDC::DeleteTempMap()
{
    DCMap().DeleteTemp(DeleteTempDC);
}

// The attribute handle follows only after the map has accepted the DC, so a refused Attach leaves
// it unchanged.
BOOL CDC::Attach(HDC hDC)
{
    if (!DCMap().Attach(this, m_hDC, hDC))
        return FALSE;
    m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    return DCMap().Detach(this, m_hDC);
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

// A null pDC gives a memory DC compatible with the screen. It starts with a one-pixel bitmap, so
// select a real one before drawing.
BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC->GetSafeHdc()));
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

// Selecting a pen returns the previous pen, so the cast holds. The wrapper may be temporary: use
// it to restore the pen soon, and don't store it.
CPen* CDC::SelectObject(CPen* pPen)
{
    return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pPen->GetSafeHandle())));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBrush->GetSafeHandle())));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pFont->GetSafeHandle())));
}

// A bitmap can be selected into memory DCs only, and into one at a time, so put the old one back
// before using it elsewhere.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBitmap->GetSafeHandle())));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->GetSafeHandle()));
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // ExtTextOut with an opaque rectangle fills without making a brush.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

// For x = y = 10 and cx = cy = 20, the top strip covers columns 10 to 28 and the left strip rows
// 10 to 28. The negative widths then fill column 29 and row 29, so the top-right and bottom-left
// corner pixels take clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

CBrush* CDC::GetHalftoneBrush()
{
    static CBrush* s_pBrush = [] {
        // 8x8 checkerboard: alternate pixels set.
        WORD grayPattern[8];
        // Even rows get 0x5555 and odd rows 0xAAAA, the same pattern moved by one pixel.
        // CreateBitmap wants rows aligned to a WORD, hence 16 bits for 8 pixels.
        for (int i = 0; i < 8; i++)
            grayPattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, grayPattern);
        CBrush* pBrush = new CBrush;
        if (hBitmap != nullptr)
        {
            // The brush keeps its own copy of the pattern, so the bitmap can go at once.
            pBrush->Attach(::CreatePatternBrush(hBitmap));
            ::DeleteObject(hBitmap);
        }
        // If creation failed, the wrapper is still returned, without a usable brush in it, so
        // callers need no null test on the pointer.
        return pBrush;
    }();
    return s_pBrush;
}

// The frame between rect and rect shrunk by size.
static BOOL MakeFrameRgn(CRgn& rgn, LPCRECT lpRect, SIZE size)
{
    CRgn rgnOutside, rgnInside;
    CRect inner(lpRect);
    inner.InflateRect(-size.cx, -size.cy);
    // A border thicker than the rectangle turns inner inside out: width 10 with size.cx 8 gives
    // left 8 and right 2. The intersection is then empty, and the frame becomes the whole
    // rectangle.
    inner.IntersectRect(inner, lpRect);
    // CombineRgn writes into an existing region, so rgn is first created empty.
    if (!rgnOutside.CreateRectRgnIndirect(lpRect) || !rgnInside.CreateRectRgnIndirect(&inner) ||
        !rgn.CreateRectRgn(0, 0, 0, 0))
        return FALSE;
    return rgn.CombineRgn(&rgnOutside, &rgnInside, RGN_XOR) != ERROR;
}

static void InvertRgnWithBrush(CDC* pDC, CRgn* pRgn, CBrush* pBrush)
{
    // Clipping limits the inversion to the region, so one PatBlt over its bounding box is enough,
    // whatever its shape.
    pDC->SelectClipRgn(pRgn);
    CRect rect;
    pDC->GetClipBox(&rect);
    CBrush* pOld = pDC->SelectObject(pBrush);
    pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    pDC->SelectObject(pOld);
    // This removes clipping altogether; a caller that had its own clip region must select it
    // again.
    pDC->SelectClipRgn(nullptr);
}

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush,
                       CBrush* pBrushLast)
{
    if (pBrush == nullptr)
        pBrush = GetHalftoneBrush();
    if (pBrushLast == nullptr)
        pBrushLast = pBrush;

    CRgn rgnNew, rgnLast;
    BOOL bNew = lpRect != nullptr && MakeFrameRgn(rgnNew, lpRect, size);
    BOOL bLast = lpRectLast != nullptr && MakeFrameRgn(rgnLast, lpRectLast, sizeLast);
    // Cancelling the overlap works only when both frames use the same pattern, so the brush
    // handles are compared. Otherwise each frame is inverted separately with its own brush.
    if (bNew && bLast && pBrush->m_hObject == pBrushLast->m_hObject)
    {
        // Inverting is its own inverse: where the frames overlap nothing
        // changes, so only the symmetric difference is touched (no flicker).
        CRgn rgnUpdate;
        rgnUpdate.CreateRectRgn(0, 0, 0, 0);
        rgnUpdate.CombineRgn(&rgnLast, &rgnNew, RGN_XOR);
        InvertRgnWithBrush(this, &rgnUpdate, pBrush);
        return;
    }
    if (bLast)
        InvertRgnWithBrush(this, &rgnLast, pBrushLast);
    if (bNew)
        InvertRgnWithBrush(this, &rgnNew, pBrush);
}

// pWnd must not be null. If BeginPaint fails, the constructor throws and the destructor does not
// run, so EndPaint is not called.
CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd->m_hWnd)
{
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // Leaves m_hDC null, so the base destructor does not call DeleteDC on a DC that EndPaint has
    // already released.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

// ---- Text in the process's code page ----------------------------------

std::vector<WCHAR> AfxTextUnits(LPCSTR text, int length)
{
    std::vector<WCHAR> units;
    if (text == nullptr || length == 0)
        return units;
    if (length < 0)
        length = lstrlenA(text);
    // The first call counts and the second converts. In UTF-8 a four-byte character becomes two
    // units, so byte and unit counts differ. A failed conversion gives an empty vector.
    const int count = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (count > 0) {
        units.resize(count);
        ::MultiByteToWideChar(CP_ACP, 0, text, length, units.data(), count);
    }
    return units;
}

namespace {

// A symbol font's bytes are its glyphs, not letters in a code page: they are
// drawn as they are.
bool DrawnAsBytes(HDC hdc)
{
    return ::GetTextCharset(hdc) == SYMBOL_CHARSET;
}

} // namespace

int AfxDrawText(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    // DT_MODIFYSTRING writes the shortened text back into the caller's bytes.
    if (DrawnAsBytes(hdc) || (format & DT_MODIFYSTRING))
        return ::DrawTextA(hdc, text, length, rect, format);
    const std::vector<WCHAR> units = AfxTextUnits(text, length);
    if (units.empty()) {
        // As the A function: an empty terminated string (or none) still
        // gives a line's height, a count of 0 gives nothing.
        static const WCHAR kNone[] = {0};
        return ::DrawTextW(hdc, text != nullptr ? kNone : nullptr, length < 0 ? -1 : 0, rect, format);
    }
    // The count is passed explicitly because the vector has no terminating zero.
    return ::DrawTextW(hdc, units.data(), (int)units.size(), rect, format);
}

BOOL AfxTextOut(HDC hdc, int x, int y, LPCSTR text, int length)
{
    if (DrawnAsBytes(hdc))
        return ::TextOutA(hdc, x, y, text, length);
    const std::vector<WCHAR> units = AfxTextUnits(text, length);
    return ::TextOutW(hdc, x, y, units.data(), (int)units.size());
}

BOOL AfxExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, int length, const INT* widths)
{
    if (DrawnAsBytes(hdc))
        return ::ExtTextOutA(hdc, x, y, options, rect, text, (UINT)length, widths);
    const std::vector<WCHAR> units = AfxTextUnits(text, length);
    // The call is made even for empty text, since ETO_OPAQUE still has a rectangle to fill.
    return ::ExtTextOutW(hdc, x, y, options, rect, units.empty() ? nullptr : units.data(), (UINT)units.size(),
                         widths);
}

// Chooses bytes or UTF-16 by the same font test as AfxTextOut, so the measured size fits what is
// drawn.
BOOL AfxGetTextExtentPoint(HDC hdc, LPCSTR text, int length, LPSIZE size)
{
    if (DrawnAsBytes(hdc))
        return ::GetTextExtentPoint32A(hdc, text, length, size);
    const std::vector<WCHAR> units = AfxTextUnits(text, length);
    return ::GetTextExtentPoint32W(hdc, units.data(), (int)units.size(), size);
}
