// GDI wrappers: CDC over an HDC and CGdiObject over pens, brushes, fonts,
// bitmaps, regions and palettes. An object that created or attached a handle
// deletes it in its destructor; FromHandle gives a temporary wrapper that
// owns nothing and is deleted at idle time.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"

// CWnd appears here only as a pointer, so its own header is not needed.
class CWnd;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;
class CPalette;

// GDI's A text functions (DrawTextA, ExtTextOutA, GetTextExtentPoint32A...)
// read their bytes in the code page of the selected font's character set
// (Windows-1252 for a Western font), not in the process's code page, which
// the manifest makes UTF-8: a Greek name came out as Latin-1 letters and was
// measured as such. These take a string in the process's code page, as the
// other A functions do, and draw or measure it through the W function. A
// length of -1 means up to the terminating zero. AfxExtTextOut's widths,
// when given, are one for each UTF-16 unit of the converted text. A symbol
// font's bytes are glyphs and are drawn as they are, and DrawText with
// DT_MODIFYSTRING goes to DrawTextA, which writes into the caller's bytes.
int AfxDrawText(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL AfxTextOut(HDC hdc, int x, int y, LPCSTR text, int length);
BOOL AfxExtTextOut(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, int length, const INT* widths);
BOOL AfxGetTextExtentPoint(HDC hdc, LPCSTR text, int length, LPSIZE size);
// The UTF-16 units of a string in the process's code page, without a
// terminating zero.
std::vector<WCHAR> AfxTextUnits(LPCSTR text, int length);

// Holds at most one handle. The derived classes add creation functions and typed conversions but
// no fields, so this destructor cleans up for them all.
class CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() : m_hObject(nullptr) {}
    // Select the object out of any DC before it is destroyed, since GDI objects must not be
    // deleted while selected.
    ~CGdiObject() override { DeleteObject(); }

    // Null while nothing is attached. Go through Attach and Detach to change it: a direct
    // assignment bypasses the handle map.
    HGDIOBJ m_hObject;
    // Needs a real object; where the pointer may be null, call GetSafeHandle.
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const;

    // A wrapper of the matching class (CPen for a pen, ...), temporary unless
    // a permanent object already owns the handle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    // Wrappers obtained earlier from FromHandle may be gone after this, so don't keep them in
    // fields.
    static void DeleteTempMap();
    // Passes ownership to this object, whose destructor will delete the handle.
    BOOL Attach(HGDIOBJ hObject);
    // Empties the wrapper without deleting the handle; from then on the caller must delete it.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // nCount is the buffer size in bytes and the result is the number of bytes stored, 0 on
    // failure. Fonts come back as LOGFONTA, since the A function is called.
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    // Nothing checks that nIndex suits the wrapper's class: use a pen index on a CPen, a font
    // index on a CFont, because typed lookups cast without a test.
    BOOL CreateStockObject(int nIndex);
};

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The result of CreatePen is dropped here, so code that must notice a failure should use the
    // default constructor and call CreatePen itself.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    // The downcast is unchecked and relies on hPen really being a pen. The same holds for the
    // FromHandle of the other typed wrappers.
    static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                   const DWORD* lpStyle = nullptr)
    {
        // nStyleCount and lpStyle describe the dash lengths of a PS_USERSTYLE pen; other styles
        // keep the defaults of 0 and null.
        return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    // Fits pens made by CreatePen; one made by ExtCreatePen is described by an EXTLOGPEN instead.
    int GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }
};

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, because a COLORREF is a plain integer and would otherwise turn into a brush
    // wherever a CBrush is expected.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
    explicit CBrush(CBitmap* pBitmap);
    static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // The system owns these brushes and shares them: the same index gives the same handle, and the
    // brush follows changes to the system colour.
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
    int GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    // The face name in the structure must fit LF_FACESIZE bytes with its terminator;
    // CreatePointFont cuts it to whole characters for that reason.
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
    // A negative nHeight is a character height, a positive one a cell height, and 0 asks for a
    // default. Values are logical units, so the DC's mapping decides the final size.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
    {
        return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                    cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                                    lpszFacename));
    }
    // nPointSize in tenths of a point, for the screen (or pDC when given).
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC* pDC = nullptr);
    int GetLogFont(LOGFONTA* pLogFont) const { return GetObject(sizeof(LOGFONTA), pLogFont); }
};

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    // A null module makes the system look among its own predefined bitmaps instead of the
    // program's resources.
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(nIDBitmap))); }
    // Each row in lpBits must be padded to a WORD boundary. With null lpBits the pixels are
    // undefined until something is drawn.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    BOOL CreateCompatibleBitmap(class CDC* pDC, int nWidth, int nHeight);
    // Makes an ordinary compatible bitmap, so the system does not discard its contents.
    BOOL CreateDiscardableBitmap(class CDC* pDC, int nWidth, int nHeight)
    {
        return CreateCompatibleBitmap(pDC, nWidth, nHeight);
    }
    // Fills in the width, height and colour depth. bmBits is set only for a DIB section; for other
    // bitmaps read the pixels with GetBitmapBits.
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
    // dwCount is in bytes, not pixels, and the result is the number of bytes copied.
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits) { return ::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits); }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
    {
        return ::GetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    CSize GetBitmapDimension() const;
};

// The Create functions make a region and attach it. SetRectRgn, CombineRgn, CopyRgn and OffsetRgn
// change one that already exists, so create an empty region first when it is only to receive a
// result.
class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    // The right and bottom edges are excluded: (0, 0, 10, 10) covers pixels 0 to 9 each way.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
    // x3 and y3 are the full width and height of the corner ellipse, so the corner radius is half
    // of each.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
    }
    // The last point is joined to the first. nMode, ALTERNATE or WINDING, decides which parts of a
    // self-crossing outline are inside.
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
    {
        return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
    }
    // Reshapes the existing region and keeps its handle, which avoids creating a new one.
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT lpRect) { ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // The result is a region type, not a BOOL: ERROR is failure, while NULLREGION is a success
    // with an empty outcome. This region may also be one of the sources.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
    {
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(),
                            nCombineMode);
    }
    // RGN_COPY reads the first source only, hence the null second one.
    int CopyRgn(const CRgn* pRgnSrc) { return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    // Returns the region type, as CombineRgn does, and puts the bounding rectangle in lpRect.
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
};

class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;
    static CPalette* FromHandle(HPALETTE hPalette)
    {
        return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
    BOOL CreateHalftonePalette(class CDC* pDC);
    int GetEntryCount() const
    {
        WORD nEntries = 0;
        // For a palette, GetObject stores just a WORD with the entry count. Starting from 0 makes
        // a failed call read as no entries.
        GetObject(sizeof(WORD), &nEntries);
        return nEntries;
    }
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
    {
        return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
    // Changes the logical palette only; a DC using it shows the new colours after RealizePalette.
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
    {
        return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
    }
};

// Drawing goes to m_hDC, while GetDeviceCaps and the font scaling of CreatePointFont read
// m_hAttribDC. Derived classes differ in how they get the DC and give it back, and must detach it
// before this class's destructor would delete it.
class CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
public:
    CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_bPrinting(FALSE) {}
    ~CDC() override;

    HDC m_hDC;          // output
    HDC m_hAttribDC;    // queries (the same DC here)
    // Starts FALSE and is not changed by Attach or CreateDC, so printing code has to set it
    // itself.
    BOOL m_bPrinting;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;
    // Like the GDI version, the result may be a temporary wrapper that owns nothing; use it within
    // the current handler.
    static CDC* FromHandle(HDC hDC);
    static void DeleteTempMap();
    // The destructor will call DeleteDC on the handle. A DC that came from GetDC must therefore be
    // detached and released by the caller instead.
    BOOL Attach(HDC hDC);
    HDC Detach();
    // Deletes the attached DC (the destructor does too; paint, client and
    // window DCs release theirs instead).
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
    {
        // lpInitData is passed on as a DEVMODEA, so a wide DEVMODEW must not be given; null means
        // the device's defaults.
        return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
    }
    // An information context answers queries such as GetDeviceCaps but cannot be drawn on.
    BOOL CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
    {
        return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODEA*)lpInitData));
    }
    BOOL IsPrinting() const { return m_bPrinting; }
    CWnd* GetWindow() const;

    // Returns a number for RestoreDC, or 0 on failure. The saved state covers the selected
    // objects, colours, mapping and clip region.
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive nSavedDC names one saved state and also drops those saved after it; -1 restores
    // the most recent one.
    BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    // Asked of the attribute DC: a preview draws on the screen as the printer.
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC != nullptr ? m_hAttribDC : m_hDC, nIndex); }

    // Selection: the previously selected object as a (possibly temporary) wrapper.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    // For a region GDI returns a region type, not the old object, hence the int. It selects a
    // copy, so the region may be deleted straight afterwards.
    int SelectObject(CRgn* pRgn) { return (int)(INT_PTR)::SelectObject(m_hDC, pRgn->GetSafeHandle()); }
    CGdiObject* SelectObject(CGdiObject* pObject);
    // Works on raw handles and makes no wrapper, so the returned handle can be kept for restoring
    // later without concern for idle time.
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    CGdiObject* SelectStockObject(int nIndex);
    // The colours take effect at the next RealizePalette. Unlike other objects, a palette cannot
    // go through SelectObject.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    // The object stays selected and the DC's state does not change; the wrapper may be temporary,
    // as with SelectObject.
    CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CBitmap* GetCurrentBitmap() const
    {
        return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP));
    }

    // Attributes.
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    // Returns the previous colour so that it can be put back, as FillSolidRect does. The other
    // setters for modes and colours return their old value too.
    COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    // Affects pens and filled shapes, not BitBlt or PatBlt, which take their own raster operation.
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    int SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    CPoint SetViewportOrg(int x, int y)
    {
        // Zeroed first, so a failed call returns (0, 0) rather than stack contents; the other
        // origin and extent functions do the same.
        POINT pt = {};
        ::SetViewportOrgEx(m_hDC, x, y, &pt);
        return pt;
    }
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint GetViewportOrg() const
    {
        POINT pt = {};
        ::GetViewportOrgEx(m_hDC, &pt);
        return pt;
    }
    // Moves relative to the current origin and returns the origin as it was before the move.
    CPoint OffsetViewportOrg(int nWidth, int nHeight)
    {
        POINT pt = {};
        ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &pt);
        return pt;
    }
    // Names the logical point that lands on the viewport origin: in MM_TEXT, SetWindowOrg(0, 100)
    // shows logical row 100 at the top, which scrolls the contents up by 100.
    CPoint SetWindowOrg(int x, int y)
    {
        POINT pt = {};
        ::SetWindowOrgEx(m_hDC, x, y, &pt);
        return pt;
    }
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint GetWindowOrg() const
    {
        POINT pt = {};
        ::GetWindowOrgEx(m_hDC, &pt);
        return pt;
    }
    // Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC; the other mapping modes ignore them.
    CSize SetViewportExt(int cx, int cy)
    {
        SIZE size = {};
        ::SetViewportExtEx(m_hDC, cx, cy, &size);
        return size;
    }
    // The ratio to the viewport extent is the scale: a window extent of 1000 with a viewport
    // extent of 500 halves everything. In MM_ISOTROPIC set this one first, since the viewport
    // extent is adjusted to it.
    CSize SetWindowExt(int cx, int cy)
    {
        SIZE size = {};
        ::SetWindowExtEx(m_hDC, cx, cy, &size);
        return size;
    }
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
    // A RECT is four LONGs in a row, so it is read as two points, top-left and bottom-right. If
    // the mapping flips y, top may end up greater than bottom.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

    // Clipping.
    int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    // The region is in device units, unlike the logical coordinates of ExcludeClipRect and
    // IntersectClipRect. GDI copies it, so it may be deleted afterwards; a null pRgn removes
    // clipping.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // nMode combines the region with the current clip region; a null pRgn is accepted only with
    // RGN_COPY.
    int SelectClipRgn(CRgn* pRgn, int nMode) { return ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode); }
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT lpRect)
    {
        return ::ExcludeClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    // Can only shrink the clip region. To widen it again, restore a saved DC or select a new
    // region.
    int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
    int IntersectClipRect(LPCRECT lpRect)
    {
        return ::IntersectClipRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

    // Lines and shapes.
    CPoint MoveTo(int x, int y)
    {
        POINT pt = {};
        ::MoveToEx(m_hDC, x, y, &pt);
        return pt;
    }
    // Returns the previous position, like the overload above, so it can be moved back to later.
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // The end point itself is not drawn: from (0, 0) to (10, 0) a one-pixel line covers x 0 to 9.
    // The current position moves to the end point, so calls can be chained.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
    // Leaves the shape open and neither reads nor moves the current position.
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    // nCount is the number of polygons, not of points; lpPolyCounts holds the point count of each,
    // and lpPoints lists their points one after another.
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
    {
        return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
    }
    // Outlines with the selected pen and fills with the selected brush. Select a NULL_BRUSH stock
    // object to get the outline alone.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT lpRect) { return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
    BOOL RoundRect(LPCRECT lpRect, POINT point)
    {
        return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // The first four values are the bounding box of the full ellipse. The other two points need
    // not lie on it: the arc starts and ends where lines from the centre through them cross it.
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    // The brush is passed directly and need not be selected. The right and bottom edges are left
    // out.
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    // Doing it twice with the same rectangle restores the pixels.
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // lpRect is not const because BF_ADJUST in nFlags shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
    {
        return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
    }
    // Drawn by XOR, so a second call with the same rectangle removes it; keep the calls paired.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush)
    {
        return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
    }
    // nWidth is the thickness of the vertical strokes and nHeight that of the horizontal ones.
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
    {
        return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
    }
    // Takes the brush now selected in the DC, where FillRgn is given one.
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // The drag frame of a window being moved or sized: the old frame
    // (lpRectLast, sizeLast) is erased and the new one drawn by inverting
    // with a halftone brush, so drawing the same frame twice removes it. A
    // null lpRect only erases; a null pBrush uses the halftone brush.
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = nullptr,
                      CBrush* pBrushLast = nullptr);
    // The halftone (checkerboard) brush, shared and never deleted.
    static CBrush* GetHalftoneBrush();

    // Pixels and bitmaps.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // Gives CLR_INVALID for a point outside the clip region, so test for that before using the
    // colour.
    COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
    // Does not report the colour actually set, which spares the work SetPixel does to return it.
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    // There is no source DC, so dwRop may combine only the selected brush and the destination, as
    // PATCOPY and PATINVERT do.
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
    {
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }
    // pSrcDC may be null for raster operations that use no source, because GetSafeHdc turns it
    // into a null handle.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
    }
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop)
    {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight,
                            dwRop);
    }
    // crColor is the border at which filling stops, not the colour painted; the paint comes from
    // the selected brush.
    BOOL FloodFill(int x, int y, COLORREF crColor) { return ::FloodFill(m_hDC, x, y, crColor); }
    // nFillType changes the meaning of crColor: a border to stop at for FLOODFILLBORDER, or the
    // colour to be replaced for FLOODFILLSURFACE.
    BOOL ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
    {
        return ::ExtFloodFill(m_hDC, x, y, crColor, nFillType);
    }

    // Text, in the process's code page (see AfxDrawText).
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) { return AfxTextOut(m_hDC, x, y, lpszString, nCount); }
    // GetLength counts bytes, which is what AfxTextOut expects; it is not the number of characters
    // in UTF-8 text.
    BOOL TextOut(int x, int y, const CString& str) { return AfxTextOut(m_hDC, x, y, str, str.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths)
    {
        // The cast turns a count passed as (UINT)-1 back into -1, which AfxTextUnits takes to mean
        // up to the terminating zero.
        return AfxExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, (int)nCount, lpDxWidths);
    }
    // Returns the text height. With DT_CALCRECT nothing is drawn and lpRect is resized to fit the
    // text, which is why it is not const.
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
    {
        return AfxDrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
    {
        return AfxDrawText(m_hDC, str, str.GetLength(), lpRect, nFormat);
    }
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const
    {
        // Stays 0 by 0 if measuring fails, since the result of the call is not passed on.
        SIZE size = {};
        AfxGetTextExtentPoint(m_hDC, lpszString, nCount, &size);
        return size;
    }
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    // Gives the same result as GetTextExtent: tabs are not expanded.
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }
    // nCount is the size of the buffer in bytes, with room for the terminating zero.
    int GetTextFace(int nCount, LPSTR lpszFacename) const { return ::GetTextFaceA(m_hDC, nCount, lpszFacename); }
};

// BeginPaint/EndPaint for a WM_PAINT handler.
class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // Filled in by BeginPaint and needed unchanged by EndPaint. Handlers can read rcPaint from it
    // to draw only the part that needs repainting.
    PAINTSTRUCT m_ps;

protected:
    // Kept because EndPaint must name the same window as BeginPaint.
    HWND m_hWnd;
};

// GetDC/ReleaseDC of a window's client area (or of the screen for null).
class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // Null when the DC is the screen's; ReleaseDC is then given the same null.
    HWND m_hWnd;
};

// GetWindowDC/ReleaseDC: the whole window, frame included.
class CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    // Kept for ReleaseDC, which returns window DCs as well as client ones.
    HWND m_hWnd;
};
