/*
 * Keeps a row of equally wide images side by side in one bitmap and draws single ones in normal,
 * faded, disabled, shadowed or dithered form. Loading runs in a set order: read the bitmap,
 * premultiply it or map its colours by depth, fit its cells to the strip's image size, store or
 * append it, recount, then rebuild the faded copy. Drawing is a session: BeginDraw selects the
 * strip into a DC shared by all strips, DrawImage renders from there, and EndDraw puts everything
 * back. The recorded depth, not the depth of the stored bitmap, tells whether the alpha bytes mean
 * anything. An alias strip borrows another strip's bitmap, so methods that would delete or replace
 * it check for that first.
 */
#include "ui/frame/ImageStrip.h"

#include <commctrl.h>
#include <algorithm>
#include <stdio.h>
#include <vector>

#include "framework/App.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

// Both DCs serve all strips. What was selected in them before a session is kept in its
// ImageStripDrawState, so overlapping sessions would have to end in reverse order.
HDC CUIImageStrip::s_imageDC = nullptr;
HDC CUIImageStrip::s_maskDC = nullptr;
HMODULE CUIImageStrip::s_msimg32 = nullptr;
// Points into msimg32.dll, so it is valid only as long as s_msimg32 stays loaded.
AlphaBlendProc CUIImageStrip::s_alphaBlend = nullptr;
BOOL CUIImageStrip::s_alphaBlendAllowed = TRUE;
// Read when a bitmap is appended and when a strip reloads; changing it does not turn images that
// are already in a strip.
BOOL CUIImageStrip::s_mirror = FALSE;

namespace {

// Constant alpha laid over the per-pixel alpha: 127 of 255 is about half strength, 150 about 59
// percent.
const BYTE kDisabledAlpha = 127;
const BYTE kFadedAlpha = 150;
// Has all bits set. RGB() leaves the top byte zero, so no real colour equals this mark.
const COLORREF kNone = (COLORREF)-1;

struct StandardPair
{
    COLORREF standard;
    int sysColor;
};
// Searched from the top, so the order decides which entry wins when two system colours happen to
// be equal.
const StandardPair kStandardColors[] = {
    {RGB(0, 0, 0), COLOR_BTNTEXT},
    {RGB(128, 128, 128), COLOR_BTNSHADOW},
    {RGB(192, 192, 192), COLOR_BTNFACE},
    {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
};

// Its own inverse: RGB(1, 2, 3) becomes RGB(3, 2, 1) and back again.
inline COLORREF SwapRB(COLORREF c)
{
    return RGB(GetBValue(c), GetGValue(c), GetRValue(c));
}
inline DWORD ToPixel(COLORREF c)
{
    return CDrawHelper::ColorToDibPixel(c);
}
inline COLORREF FromPixel(DWORD p)
{
    return CDrawHelper::DibPixelToColor(p);
}

// Gives 0 for a null or unreadable handle, so a test for 32 bits also fails for those.
int BitmapDepth(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof(bm), &bm))
        return 0;
    return bm.bmBitsPixel * bm.bmPlanes;
}

// Gives an empty size for a null or unreadable handle; callers take a width or height of 0 as
// nothing to work on.
CSize BitmapSize(HBITMAP bitmap)
{
    BITMAP bm = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof(bm), &bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

BITMAPINFO Bmi32(int width, int height)
{
    return CDrawHelper::Dib32Header(width, height);
}

HBITMAP CreateDib32(int width, int height, DWORD** bits)
{
    return CDrawHelper::CreateDib32(nullptr, width, height, bits);
}

// A 32-bit bottom-up DIB section holding a copy of the bitmap (the alpha
// bytes of a 32-bit source are kept). Null on failure.
HBITMAP CopyTo32(HBITMAP source, DWORD** bits)
{
    CSize size = BitmapSize(source);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    DWORD* p = nullptr;
    HBITMAP dib = CreateDib32(size.cx, size.cy, &p);
    if (!dib)
        return nullptr;
    BITMAPINFO bmi = Bmi32(size.cx, size.cy);
    HDC screen = ::GetDC(nullptr);
    // GetDIBits converts from the source's own depth and requires that the source is not selected
    // into a DC at the time. Fewer rows than asked for count as failure, so no half-filled copy
    // gets out.
    int rows = ::GetDIBits(screen, source, 0, size.cy, p, &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != size.cy) {
        ::DeleteObject(dib);
        return nullptr;
    }
    ::GdiFlush();
    // The pixel pointer is optional, for callers that go on to draw through a DC. It stays valid
    // as long as the returned bitmap exists.
    if (bits)
        *bits = p;
    return dib;
}

// Each colour channel times alpha / 255, in place on a 32-bit DIB section.
void Premultiply(HBITMAP dib)
{
    DIBSECTION ds = {};
    // A device-dependent bitmap has no bits pointer here and is left as it is.
    if (!::GetObjectA(dib, sizeof(ds), &ds) || ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits)
        return;
    ::GdiFlush();
    // The bytes lie as blue, green, red, alpha. The step must run once per bitmap: 200 at alpha
    // 128 becomes 100, and a second pass would darken it to 50.
    BYTE* p = static_cast<BYTE*>(ds.dsBm.bmBits);
    const size_t n = (size_t)ds.dsBm.bmWidth * (size_t)abs(ds.dsBm.bmHeight);
    for (size_t i = 0; i < n; i++, p += 4) {
        const BYTE a = p[3];
        p[0] = (BYTE)(p[0] * a / 255);
        p[1] = (BYTE)(p[1] * a / 255);
        p[2] = (BYTE)(p[2] * a / 255);
    }
}

// Every image of width w mirrored left to right within its own width.
void MirrorImages(DWORD* bits, int width, int height, int imageWidth)
{
    // A width of 0 would keep the inner loop from ever advancing.
    if (imageWidth <= 0)
        return;
    for (int y = 0; y < height; y++) {
        DWORD* row = bits + (size_t)y * (size_t)width;
        // A remainder narrower than one image is not touched: with a row of 40 pixels and images
        // of 16, columns 0 to 31 are mirrored in two cells and 32 to 39 stay.
        for (int left = 0; left + imageWidth <= width; left += imageWidth) {
            // Pixels are swapped in pairs from the outside in, so half the width is enough and the
            // middle column of an odd width stays in place.
            for (int i = 0; i < imageWidth / 2; i++) {
                DWORD t = row[left + i];
                row[left + i] = row[left + imageWidth - 1 - i];
                row[left + imageWidth - 1 - i] = t;
            }
        }
    }
}

// A memory DC with a bitmap selected for the object's lifetime.
class SelectedDC
{
public:
    explicit SelectedDC(HBITMAP bitmap)
    {
        m_dc = ::CreateCompatibleDC(nullptr);
        // SelectObject gives null when the bitmap cannot be selected, for instance because another
        // DC holds it. Ok() reports that through m_old.
        if (m_dc && bitmap)
            m_old = ::SelectObject(m_dc, bitmap);
    }
    ~SelectedDC()
    {
        // The bitmap goes out before the DC is deleted, which leaves it free to be selected
        // elsewhere or deleted afterwards.
        if (m_old)
            ::SelectObject(m_dc, m_old);
        if (m_dc)
            ::DeleteDC(m_dc);
    }
    // A copy would restore and delete the same DC a second time.
    SelectedDC(const SelectedDC&) = delete;
    SelectedDC& operator=(const SelectedDC&) = delete;
    HDC Get() const { return m_dc; }
    bool Ok() const { return m_dc && m_old; }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

// ---- Cell arithmetic ----

int ImageStripCells::Count(int stripWidth, int imageWidth)
{
    // An incomplete cell at the right end is not counted: 40 pixels with images of 16 give 2. The
    // test also keeps the division from a zero width.
    if (stripWidth <= 0 || imageWidth <= 0)
        return 0;
    return stripWidth / imageWidth;
}

CSize ImageStripCells::DrawingSize(CSize requested, CSize image)
{
    // One missing dimension is enough to fall back to the image's own size: a request of 24 by 0
    // for a 16 by 15 image gives 16 by 15.
    if (requested.cx <= 0 || requested.cy <= 0)
        return image;
    return requested;
}

CRect ImageStripCells::FittedIn(CSize image, CSize cell)
{
    CSize size = image;
    // Images are only ever shrunk, never enlarged. For 32 by 32 in a cell of 16 by 15 the height
    // is the tighter limit, since 16 * 32 is more than 15 * 32, so the result is 15 by 15. The
    // products are 64-bit so that large sizes cannot overflow.
    if (image.cx > 0 && image.cy > 0 && (image.cx > cell.cx || image.cy > cell.cy)) {
        // The smaller of the two ratios, in integers: cell.cx / image.cx
        // against cell.cy / image.cy.
        if ((long long)cell.cx * image.cy <= (long long)cell.cy * image.cx)
            size = CSize(cell.cx, (int)((long long)image.cy * cell.cx / image.cx));
        else
            size = CSize((int)((long long)image.cx * cell.cy / image.cy), cell.cy);
    }
    // Centres the image, with an odd leftover pixel going to the right or bottom: 10 by 10 in 16
    // by 15 starts at (3, 2).
    const int left = (cell.cx - size.cx) / 2;
    const int top = (cell.cy - size.cy) / 2;
    return CRect(left, top, left + size.cx, top + size.cy);
}

// ---- Shared state ----

BOOL CUIImageStrip::EnsureShared()
{
    // Creates just what is missing, so the shared state comes back by itself when a strip is built
    // or drawn after ReleaseSharedResources.
    if (!s_imageDC)
        s_imageDC = ::CreateCompatibleDC(nullptr);
    if (!s_maskDC)
        s_maskDC = ::CreateCompatibleDC(nullptr);
    if (!s_imageDC || !s_maskDC)
        return FALSE;
    // A missing library or function is not a failure. s_alphaBlend then stays null, HasAlphaBlend
    // answers no, and drawing falls back to plain blits.
    if (!s_msimg32) {
        s_msimg32 = ::LoadLibraryA("msimg32.dll");
        if (s_msimg32)
            s_alphaBlend = reinterpret_cast<AlphaBlendProc>(::GetProcAddress(s_msimg32, "AlphaBlend"));
    }
    return TRUE;
}

// Must not run between BeginDraw and EndDraw, because the DCs then still hold a strip's bitmap and
// the session's mask.
void CUIImageStrip::ReleaseSharedResources()
{
    if (s_imageDC)
        ::DeleteDC(s_imageDC);
    if (s_maskDC)
        ::DeleteDC(s_maskDC);
    s_imageDC = s_maskDC = nullptr;
    if (s_msimg32)
        ::FreeLibrary(s_msimg32);
    s_msimg32 = nullptr;
    // Cleared along with the library; otherwise HasAlphaBlend would go on offering a pointer into
    // unloaded code.
    s_alphaBlend = nullptr;
}

void CUIImageStrip::AllowAlphaBlend(BOOL allow)
{
    s_alphaBlendAllowed = allow;
}

// Choosing between per-pixel alpha and the transparent colour rests on this answer together with a
// recorded depth of 32.
BOOL CUIImageStrip::HasAlphaBlend()
{
    return s_alphaBlend != nullptr && s_alphaBlendAllowed;
}

void CUIImageStrip::EnableMirroring(BOOL enable)
{
    s_mirror = enable;
}

// ---- Construction ----

CUIImageStrip::CUIImageStrip()
    : m_imageSize(16, 15), m_drawingSize(0, 0), m_bitmap(nullptr), m_fadedBitmap(nullptr), m_fromFile(FALSE),
      m_modified(FALSE), m_count(0), m_scaled(FALSE), m_workDC(nullptr), m_workBitmap(nullptr),
      m_workPrevBitmap(nullptr), m_transparentColor(kNone), m_readOnly(FALSE), m_alias(FALSE),
      m_shadowColor(::GetSysColor(COLOR_BTNSHADOW)), m_drawFaded(FALSE), m_bitsPerPixel(0), m_grayed(FALSE),
      m_grayPercentage(0), m_fadePercentage(130), m_mapColors(TRUE), m_fadeHighColor(FALSE)
{
    // The table size has to be set while the map is still empty.
    m_resourceMap.InitHashTable(17);
    // No bitmap is owned yet at this point, so nothing is lost when the exception skips the
    // destructor.
    if (!EnsureShared())
        AfxThrowResourceException();
    // A new strip has neither file nor resources, so this loads nothing; it records the current
    // colour generation and takes the shadow colour from the global data.
    ReloadAfterColorChange();
}

CUIImageStrip::~CUIImageStrip()
{
    ReleaseWorkDC();
    // The work DC belongs to the strip itself in either case, but an alias merely borrows its
    // bitmap.
    if (!m_alias)
        DeleteBitmaps();
}

// Also copes with a half-built pair, as when BeginDraw got the DC but not the bitmap. The work
// bitmap can be deleted only after it has left the DC, hence the order. Clearing the members makes
// a second call harmless.
void CUIImageStrip::ReleaseWorkDC()
{
    if (m_workDC) {
        if (m_workPrevBitmap)
            ::SelectObject(m_workDC, m_workPrevBitmap);
        ::DeleteDC(m_workDC);
    }
    if (m_workBitmap)
        ::DeleteObject(m_workBitmap);
    m_workDC = nullptr;
    m_workBitmap = nullptr;
    m_workPrevBitmap = nullptr;
}

// Does not look at m_alias; the callers must have ruled out an alias, or the owner's bitmap would
// be destroyed.
void CUIImageStrip::DeleteBitmaps()
{
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    if (m_fadedBitmap)
        ::DeleteObject(m_fadedBitmap);
    m_bitmap = m_fadedBitmap = nullptr;
}

// Needed after a change of the bitmap's width, since index checks in drawing and extraction rely
// on m_count.
void CUIImageStrip::UpdateCount()
{
    m_count = m_bitmap ? ImageStripCells::Count(BitmapSize(m_bitmap).cx, m_imageSize.cx) : 0;
}

int CUIImageStrip::GetResourceOffset(UINT resourceId) const
{
    int index = -1;
    // The map holds the index of a resource's first image; -1 stands for a resource that is not in
    // the strip.
    return m_resourceMap.Lookup(resourceId, index) ? index : -1;
}

void CUIImageStrip::SetImageSize(CSize size)
{
    if (size == m_imageSize)
        return;
    m_imageSize = size;
    // Images from resources are loaded again, so they are scaled from their original pixels and
    // recorded cell size, not from an already scaled copy.
    if (!m_fromFile && m_resourceIds.GetCount() > 0)
        ReloadAfterColorChange();
}

// The bitmap's images, cell by cell, in a new bitmap of the strip's cells;
// the bitmap itself when its images already have the strip's size. The
// space an image leaves is the transparent colour (transparent pixels for
// per-pixel alpha).
HBITMAP CUIImageStrip::FitCells(HBITMAP bitmap, CSize cell) const
{
    // Takes over the bitmap: on success the old handle is deleted and a new one returned,
    // otherwise the same handle comes back, so the caller must go on with the result alone. A 96
    // by 32 bitmap with cells of 32 by 32 in a strip of 16 by 15 becomes 48 by 15, with three
    // images of 15 by 15 starting at 0, 16 and 32.
    const CSize size = BitmapSize(bitmap);
    const int count = ImageStripCells::Count(size.cx, cell.cx);
    if (cell == m_imageSize || count == 0 || m_imageSize.cx <= 0 || m_imageSize.cy <= 0)
        return bitmap;
    HBITMAP fitted = CreateDib32(count * m_imageSize.cx, m_imageSize.cy, nullptr);
    if (!fitted)
        return bitmap;
    {
        SelectedDC dest(fitted);
        SelectedDC src(bitmap);
        if (!dest.Ok() || !src.Ok()) {
            ::DeleteObject(fitted);
            return bitmap;
        }
        const COLORREF fill = m_transparentColor == kNone ? GetGlobalData().colorButtonFace : m_transparentColor;
        HBRUSH brush = ::CreateSolidBrush(BitmapDepth(bitmap) == 32 ? RGB(0, 0, 0) : fill);
        RECT all = {0, 0, count * m_imageSize.cx, m_imageSize.cy};
        ::FillRect(dest.Get(), &all, brush);
        ::DeleteObject(brush);
        // Nearest pixels: a blend would put colours next to the transparent
        // one that are not transparent.
        ::SetStretchBltMode(dest.Get(), COLORONCOLOR);
        // The bitmap may be lower than the cell; the smaller height keeps the blit from reading
        // below its last row.
        const CRect place = ImageStripCells::FittedIn(CSize(cell.cx, std::min(cell.cy, size.cy)), m_imageSize);
        for (int i = 0; i < count; i++)
            ::StretchBlt(dest.Get(), i * m_imageSize.cx + place.left, place.top, place.Width(), place.Height(),
                         src.Get(), i * cell.cx, 0, cell.cx, std::min(cell.cy, size.cy), SRCCOPY);
        ::GdiFlush();
    }
    ::DeleteObject(bitmap);
    return fitted;
}

void CUIImageStrip::SetTransparentColor(COLORREF color)
{
    if (m_transparentColor == color)
        return;
    // The old faded copy was made with the former transparent colour, so it has to be built anew.
    m_transparentColor = color;
    RebuildFadedImages();
}

// AddBitmap takes 32-bit pixels as they are, so a caller with straight alpha has to pass its
// bitmap through here once beforehand.
void CUIImageStrip::PremultiplyIfAlpha(HBITMAP bitmap)
{
    if (BitmapDepth(bitmap) == 32)
        Premultiply(bitmap);
}

// Standard colours of a 9- to 31-bit bitmap become the current system
// colours, in place.
void CUIImageStrip::MapStandardColorsOf(HBITMAP bitmap)
{
    DIBSECTION ds = {};
    if (!::GetObjectA(bitmap, sizeof(ds), &ds))
        return;
    CSize size(ds.dsBm.bmWidth, abs(ds.dsBm.bmHeight));
    DWORD* bits = nullptr;
    // The colours are exchanged in a 32-bit copy and written back by SetDIBits, which converts to
    // the bitmap's own depth. The caller's handle therefore stays the same.
    HBITMAP copy = CopyTo32(bitmap, &bits);
    if (!copy)
        return;
    const size_t n = (size_t)size.cx * (size_t)size.cy;
    // The top byte is masked off, because the table is searched for exact colours.
    for (size_t i = 0; i < n; i++)
        bits[i] = ToPixel(MapStandardToSysColor(FromPixel(bits[i] & 0xFFFFFF)));
    BITMAPINFO bmi = Bmi32(size.cx, size.cy);
    HDC screen = ::GetDC(nullptr);
    ::SetDIBits(screen, bitmap, 0, size.cy, bits, &bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(copy);
}

// The result has 32 bits whatever the source had, belongs to the caller, and leaves the source
// alone. Cells are cut at the strip's image width, so the bitmap must already be fitted to it.
HBITMAP CUIImageStrip::MirrorCopy(HBITMAP bitmap) const
{
    DWORD* bits = nullptr;
    HBITMAP copy = CopyTo32(bitmap, &bits);
    if (!copy)
        return nullptr;
    CSize size = BitmapSize(copy);
    MirrorImages(bits, size.cx, size.cy, m_imageSize.cx);
    return copy;
}

// ---- Loading ----

BOOL CUIImageStrip::LoadBitmapResource(UINT resourceId, HINSTANCE module, BOOL append, CSize cellSize)
{
    // Loading would delete or replace a bitmap that belongs to another strip.
    if (m_alias)
        return FALSE;
    // A resource already in the strip counts as success and is not added again, even if another
    // cell size is asked for.
    if (append) {
        for (INT_PTR i = 0; i < m_resourceIds.GetCount(); i++)
            if (m_resourceIds[i] == resourceId)
                return TRUE;
    } else {
        // The old images go before the new ones are loaded, so a failed replacement leaves the
        // strip empty, while a failed append leaves it as it was.
        DeleteBitmaps();
        m_resourceIds.RemoveAll();
        m_modules.RemoveAll();
        m_resourceCells.clear();
        m_resourceMap.RemoveAll();
        m_count = 0;
    }
    if (cellSize.cx <= 0 || cellSize.cy <= 0)
        cellSize = m_imageSize;
    if (!module)
        module = AfxGetResourceHandle();
    // LR_LOADMAP3DCOLORS works on a colour table, which deeper bitmaps do not have; those go
    // through MapStandardColorsOf below.
    UINT flags = LR_CREATEDIBSECTION | (m_mapColors ? LR_LOADMAP3DCOLORS : 0);
    HBITMAP loaded = (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, flags);
    if (!loaded) {
        if (!append)
            RebuildFadedImages();
        return FALSE;
    }
    // Taken before FitCells, which may return a 32-bit bitmap whatever the depth of the source.
    // Testing afterwards could mistake a 24-bit picture for one with alpha.
    const int depth = BitmapDepth(loaded);
    if (depth == 32)
        Premultiply(loaded);
    else if (IsMappedDepth(depth) && m_mapColors)
        MapStandardColorsOf(loaded);
    // Records the greatest source depth so far. The stored bitmap may well have 32 bits while this
    // says 24, and then its alpha bytes are ignored.
    if (depth > m_bitsPerPixel)
        m_bitsPerPixel = depth;
    loaded = FitCells(loaded, cellSize);
    if (append) {
        // AddBitmap returns the index of the last image added, so the first one is noted
        // beforehand: three images appended to a strip of two give 4, but the resource starts at
        // 2.
        const int first = m_count;
        if (AddBitmap(loaded) < 0) {
            ::DeleteObject(loaded);
            return FALSE;
        }
        m_resourceMap.SetAt(resourceId, first);
        ::DeleteObject(loaded);
    } else {
        // Here the strip keeps the loaded handle itself; in the append case the pixels were copied
        // and the handle is deleted.
        m_bitmap = loaded;
        m_resourceMap.SetAt(resourceId, 0);
    }
    // The three lists run in parallel, with one entry per resource at the same index.
    // ReloadAfterColorChange depends on that.
    m_resourceIds.Add(resourceId);
    m_modules.Add(module);
    m_resourceCells.push_back(cellSize);
    UpdateCount();
    RebuildFadedImages();
    return TRUE;
}

BOOL CUIImageStrip::LoadFromFile(LPCSTR path)
{
    if (m_alias || !path || !*path)
        return FALSE;
    CString full = path;
    // A bare file name is looked up beside the executable, not in the current directory. A name
    // with a slash, backslash or colon is used as given.
    if (!strpbrk(path, "\\/:")) {
        char exe[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, exe, sizeof(exe));
        char* slash = strrchr(exe, '\\');
        if (slash) {
            slash[1] = '\0';
            full = CString(exe) + path;
        }
    }
    UINT flags = LR_LOADFROMFILE | LR_CREATEDIBSECTION | (m_mapColors ? LR_LOADMAP3DCOLORS : 0);
    HBITMAP loaded = (HBITMAP)::LoadImageA(nullptr, full, IMAGE_BITMAP, 0, 0, flags);
    if (!loaded)
        return FALSE;
    // The old bitmaps are dropped only now that the new one is loaded, so a missing file does not
    // cost the strip its images.
    DeleteBitmaps();
    m_bitmap = loaded;
    m_fromFile = TRUE;
    m_fileName = full;
    DWORD attributes = ::GetFileAttributesA(full);
    // Save refuses to write while this is set. If the attributes cannot be read, the file counts
    // as writable.
    m_readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    const int depth = BitmapDepth(loaded);
    if (IsMappedDepth(depth))
        MapStandardColorsOf(loaded);
    else if (depth == 32)
        Premultiply(loaded);
    if (depth > m_bitsPerPixel)
        m_bitsPerPixel = depth;
    UpdateCount();
    RebuildFadedImages();
    return TRUE;
}

// Copies the pixels into a new, wider bitmap; the handle passed in stays the caller's. The result
// is the index of the last image, or -1 with the strip unchanged. The present width should be a
// multiple of the image width: after 40 pixels with images of 16, an addition would start at 40
// while cell 2 starts at 32.
int CUIImageStrip::AddBitmap(HBITMAP bitmap, BOOL takeDepth)
{
    if (m_alias || !bitmap)
        return -1;
    // Read before mirroring, since MirrorCopy returns a 32-bit bitmap.
    const int depth = BitmapDepth(bitmap);
    HBITMAP mirrored = nullptr;
    if (s_mirror) {
        mirrored = MirrorCopy(bitmap);
        if (!mirrored)
            return -1;
        bitmap = mirrored;
    }
    const CSize added = BitmapSize(bitmap);
    const CSize old = m_bitmap ? BitmapSize(m_bitmap) : CSize(0, 0);
    // The first bitmap sets the height for good. Adding 48 by 20 to a strip of 32 by 15 gives 80
    // by 15, and the lower 5 rows are cut off.
    const int height = m_bitmap ? old.cy : added.cy;
    HBITMAP combined = (added.cx > 0 && height > 0) ? CreateDib32(old.cx + added.cx, height, nullptr) : nullptr;
    if (!combined) {
        if (mirrored)
            ::DeleteObject(mirrored);
        return -1;
    }
    {
        SelectedDC dest(combined);
        SelectedDC src(bitmap);
        if (!dest.Ok() || !src.Ok()) {
            if (mirrored)
                ::DeleteObject(mirrored);
            ::DeleteObject(combined);
            return -1;
        }
        if (m_bitmap) {
            SelectedDC strip(m_bitmap);
            ::BitBlt(dest.Get(), 0, 0, old.cx, height, strip.Get(), 0, 0, SRCCOPY);
        }
        ::BitBlt(dest.Get(), old.cx, 0, added.cx, added.cy, src.Get(), 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    if (takeDepth)
        m_bitsPerPixel = depth;
    if (mirrored)
        ::DeleteObject(mirrored);
    // The old strip can go only after its pixels have been copied across and its temporary DC has
    // released it.
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    m_bitmap = combined;
    m_modified = TRUE;
    UpdateCount();
    RebuildFadedImages();
    return m_count - 1;
}

int CUIImageStrip::AddIcon(HICON icon, BOOL alpha)
{
    if (m_alias || !icon)
        return -1;
    HBITMAP bitmap = nullptr;
    if (alpha) {
        bitmap = CreateDib32(m_imageSize.cx, m_imageSize.cy, nullptr);
    } else {
        HDC screen = ::GetDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(screen, m_imageSize.cx, m_imageSize.cy);
        ::ReleaseDC(nullptr, screen);
    }
    if (!bitmap)
        return -1;
    {
        SelectedDC dc(bitmap);
        if (!dc.Ok()) {
            ::DeleteObject(bitmap);
            return -1;
        }
        // Without alpha the space around the icon is filled with the button face, which drawing
        // treats as background when no transparent colour is set.
        if (!alpha) {
            RECT r = {0, 0, m_imageSize.cx, m_imageSize.cy};
            ::FillRect(dc.Get(), &r, (HBRUSH)GetGlobalData().brushButtonFace.GetSafeHandle());
        }
        ::DrawStateA(dc.Get(), nullptr, nullptr, (LPARAM)icon, 0, 0, 0, m_imageSize.cx, m_imageSize.cy, DST_ICON);
        ::GdiFlush();
    }
    if (alpha) {
        // Set before AddBitmap, whose rebuilding of the faded copy already looks at the recorded
        // depth.
        m_bitsPerPixel = 32;
        Premultiply(bitmap);
    }
    int index = AddBitmap(bitmap);
    ::DeleteObject(bitmap);
    return index;
}

BOOL CUIImageStrip::ReplaceImage(int index, HBITMAP bitmap)
{
    // Works only on a strip loaded from a file. One cell is copied from the top left corner of the
    // bitmap, without scaling.
    if (m_alias || !m_fromFile || !m_bitmap || !bitmap || !ImageStripCells::IsValidIndex(index, m_count))
        return FALSE;
    {
        SelectedDC dest(m_bitmap);
        SelectedDC src(bitmap);
        if (!dest.Ok() || !src.Ok())
            return FALSE;
        ::BitBlt(dest.Get(), ImageStripCells::Left(index, m_imageSize.cx), 0, m_imageSize.cx, m_imageSize.cy,
                 src.Get(), 0, 0, SRCCOPY);
        ::GdiFlush();
    }
    // Save skips writing to the strip's own file unless this is set.
    m_modified = TRUE;
    RebuildFadedImages();
    return TRUE;
}

HICON CUIImageStrip::ExtractIcon(int index)
{
    if (!m_bitmap || !ImageStripCells::IsValidIndex(index, m_count))
        return nullptr;
    // A strip filled only by appending has no recorded depth: take the
    // bitmap's, or the images would be cut down to 16 colours.
    const int depth = m_bitsPerPixel > 0 ? m_bitsPerPixel : BitmapDepth(m_bitmap);
    UINT flags;
    // Both tests are needed: an appended strip is stored with 32 bits even when its sources had no
    // alpha. Such a strip has a recorded depth of 0 and must get a mask instead.
    if (depth == 32 && m_bitsPerPixel == 32)
        flags = ILC_COLOR32;
    else if (depth <= 4)
        flags = ILC_COLOR4 | ILC_MASK;
    else if (depth <= 8)
        flags = ILC_COLOR8 | ILC_MASK;
    else if (depth <= 16)
        flags = ILC_COLOR16 | ILC_MASK;
    else
        flags = ILC_COLOR24 | ILC_MASK;
    HIMAGELIST list = ::ImageList_Create(m_imageSize.cx, m_imageSize.cy, flags, 0, 0);
    if (!list)
        return nullptr;
    // The list takes a copy: the strip's own bitmap must stay unselected.
    HBITMAP copy = (HBITMAP)::CopyImage(m_bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    // ImageList_AddMasked turns pixels of this colour into the mask and blackens them in the
    // bitmap it is given, another reason for working on a copy.
    COLORREF mask = m_transparentColor == kNone ? GetGlobalData().colorButtonFace : m_transparentColor;
    if (flags == ILC_COLOR32)
        ::ImageList_Add(list, copy, nullptr);
    else
        ::ImageList_AddMasked(list, copy, mask);
    // The icon is independent of the list, which can be destroyed at once. The caller has to
    // destroy the icon.
    HICON icon = ::ImageList_GetIcon(list, index, ILD_NORMAL);
    ::ImageList_Destroy(list);
    if (copy)
        ::DeleteObject(copy);
    return icon;
}

// ---- Drawing ----

BOOL CUIImageStrip::BeginDraw(ImageStripDrawState& state, int destWidth, int destHeight, BOOL faded)
{
    // Starts from an empty state, so that EndDraw on an early failure undoes only what was really
    // selected. A FALSE result has already been cleaned up; EndDraw is due only after TRUE.
    state = ImageStripDrawState();
    if (!m_bitmap || !EnsureShared())
        return FALSE;
    // The faded copy serves strips of up to 4 bits, or deeper ones when m_fadeHighColor is set. A
    // 24-bit strip without that flag is drawn normally even if fading was asked for.
    m_drawFaded = faded && m_fadedBitmap &&
                  ((m_bitsPerPixel >= 1 && m_bitsPerPixel <= 4) || m_fadeHighColor);
    // 32-bit strips keep their normal bitmap here; DrawImage fades them through the constant
    // alpha.
    HBITMAP source = (m_drawFaded && m_bitsPerPixel != 32) ? m_fadedBitmap : m_bitmap;
    state.previousImageBitmap = (HBITMAP)::SelectObject(s_imageDC, source);
    // Two pixels larger than an image each way, leaving room for masks shifted by one pixel.
    state.maskBitmap = ::CreateBitmap(m_imageSize.cx + 2, m_imageSize.cy + 2, 1, 1, nullptr);
    if (!state.previousImageBitmap || !state.maskBitmap) {
        EndDraw(state);
        return FALSE;
    }
    state.previousMaskBitmap = (HBITMAP)::SelectObject(s_maskDC, state.maskBitmap);
    m_drawingSize = ImageStripCells::DrawingSize(CSize(destWidth, destHeight), m_imageSize);
    const COLORREF effective = (m_bitsPerPixel == 32 && HasAlphaBlend()) ? kNone : m_transparentColor;
    // Unscaled images without a transparent colour can go straight to the destination. Otherwise
    // the image is first composed in a work bitmap and then copied with its background left out.
    if (m_drawingSize == m_imageSize && effective == kNone)
        return TRUE;
    m_scaled = m_drawingSize != m_imageSize;
    HDC screen = ::GetDC(nullptr);
    m_workDC = ::CreateCompatibleDC(screen);
    m_workBitmap = ::CreateCompatibleBitmap(screen, m_imageSize.cx + 2, m_imageSize.cy + 2);
    ::ReleaseDC(nullptr, screen);
    if (!m_workDC || !m_workBitmap) {
        EndDraw(state);
        return FALSE;
    }
    m_workPrevBitmap = (HBITMAP)::SelectObject(m_workDC, m_workBitmap);
    return TRUE;
}

void CUIImageStrip::EndDraw(ImageStripDrawState& state)
{
    // Putting the old bitmap back frees the strip's own, which can then be selected elsewhere,
    // replaced or deleted. The mask likewise has to leave its DC before it is deleted.
    if (state.previousImageBitmap && s_imageDC)
        ::SelectObject(s_imageDC, state.previousImageBitmap);
    if (state.previousMaskBitmap && s_maskDC)
        ::SelectObject(s_maskDC, state.previousMaskBitmap);
    if (state.maskBitmap)
        ::DeleteObject(state.maskBitmap);
    state = ImageStripDrawState();
    ReleaseWorkDC();
    m_drawingSize = CSize(0, 0);
    m_drawFaded = FALSE;
    m_scaled = FALSE;
}

// Valid only between BeginDraw and EndDraw, which supply the selected strip, the mask and the work
// DC. The image is rendered into the work DC or straight into the target, dithering is applied on
// top, and a work DC is finally copied over without its background. An index out of range gives
// FALSE.
BOOL CUIImageStrip::DrawImage(CDC* dc, int x, int y, int index, BOOL ditheredBackground, BOOL disabled,
                              BOOL indeterminate, BOOL shadow, BOOL faded)
{
    if (!dc || !ImageStripCells::IsValidIndex(index, m_count))
        return FALSE;
    CGlobalUIData& data = GetGlobalData();
    // No shadow is drawn on palette displays; that counts as success.
    if (shadow && data.bitsPerPixel <= 8)
        return TRUE;
    const int w = m_imageSize.cx, h = m_imageSize.cy;
    const int srcX = ImageStripCells::Left(index, w);
    const BOOL alpha = m_bitsPerPixel == 32 && HasAlphaBlend();

    HGDIOBJ swappedOut = nullptr;
    // In a faded session the faded copy is selected. An image wanted in normal form borrows the
    // shared DC for this one call, and the end of the method swaps it back.
    if (m_drawFaded && !faded && m_bitsPerPixel != 32)
        swappedOut = ::SelectObject(s_imageDC, m_bitmap);

    // AlphaBlend stretches by itself, so only images without alpha need the separate scaling step
    // at the end.
    const BOOL scaled = m_scaled && !alpha;
    const COLORREF transparent = alpha ? kNone : m_transparentColor;
    const BOOL useWork = (transparent != kNone || scaled) && m_workDC;
    HDC target = useWork ? m_workDC : dc->GetSafeHdc();
    // In the work DC the image always sits at the origin; x and y are applied when it is copied to
    // the destination.
    const int tx = useWork ? 0 : x, ty = useWork ? 0 : y;
    COLORREF fill = transparent == kNone ? data.colorButtonFace : transparent;
    if (useWork) {
        RECT r = {0, 0, w + 2, h + 2};
        if (transparent == kNone || transparent == data.colorButtonFace) {
            ::FillRect(m_workDC, &r, (HBRUSH)data.brushButtonFace.GetSafeHandle());
        } else {
            HBRUSH brush = ::CreateSolidBrush(transparent);
            ::FillRect(m_workDC, &r, brush);
            ::DeleteObject(brush);
        }
        // A 16-bit screen stores the fill colour rounded; compare with that.
        if (data.bitsPerPixel == 16 && disabled)
            fill = ::GetPixel(m_workDC, 0, 0);
    }

    // Disabled images are greyed on displays with 24 bits or more, and embossed from a mask on
    // lower ones.
    const BOOL gray = disabled && data.bitsPerPixel >= 24;
    if (alpha && shadow)
        shadow = FALSE;
    const BOOL embossed = disabled && !gray;
    const BOOL ditherOnly = ditheredBackground && !scaled;

    if (!shadow && !embossed && !ditherOnly) {
        BOOL drawn = FALSE;
        if (alpha) {
            // AC_SRC_ALPHA expects premultiplied colours, which is why loading premultiplies. The
            // constant 255 leaves the per-pixel alpha as it is; smaller values weaken it evenly.
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            if (gray)
                bf.SourceConstantAlpha = kDisabledAlpha;
            else if (faded && m_drawFaded)
                bf.SourceConstantAlpha = kFadedAlpha;
            const int dw = m_scaled ? m_drawingSize.cx : w, dh = m_scaled ? m_drawingSize.cy : h;
            drawn = s_alphaBlend(target, tx, ty, dw, dh, s_imageDC, srcX, 0, w, h, bf);
        }
        // Also reached when AlphaBlend itself reports failure, so the image still appears, though
        // without blending.
        if (!drawn) {
            ::BitBlt(target, tx, ty, w, h, s_imageDC, srcX, 0, SRCCOPY);
            if (gray) {
                CDC wrapper;
                wrapper.Attach(target);
                CDrawHelper(&wrapper).GrayRect(CRect(tx, ty, tx + w, ty + h), -1, fill);
                // Without Detach the wrapper's destructor would delete a DC it does not own.
                wrapper.Detach();
            }
        }
    } else if (shadow || embossed) {
        // Mask: 1 where the image shows background (transparent colour or
        // button face, and button highlight), 0 on image pixels.
        COLORREF oldBk = ::SetBkColor(s_imageDC, transparent == kNone ? data.colorButtonFace : transparent);
        ::BitBlt(s_maskDC, 0, 0, w, h, s_imageDC, srcX, 0, SRCCOPY);
        ::SetBkColor(s_imageDC, data.colorButtonHighlight);
        ::BitBlt(s_maskDC, 0, 0, w, h, s_imageDC, srcX, 0, SRCPAINT);
        ::SetBkColor(s_imageDC, oldBk);

        // A monochrome mask is expanded with these two colours, 0 to the text colour and 1 to the
        // background colour. The raster operations work bit by bit, so nothing but pure black and
        // white gives a clean choice.
        COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));
        COLORREF oldTargetBk = ::SetBkColor(target, RGB(255, 255, 255));
        // 0x00B8074A paints the brush where the mask is 0 and keeps the
        // destination where it is 1.
        if (embossed && GetVisualManager()->m_embossDisabledImages) {
            // The highlight is painted first, one pixel down and to the right. The shadow then
            // covers it except along those edges, which gives the engraved look.
            HGDIOBJ old = ::SelectObject(target, data.sysBrushButtonHighlight);
            ::BitBlt(target, tx + 1, ty + 1, w, h, s_maskDC, 0, 0, 0x00B8074A);
            ::SelectObject(target, old);
        }
        HBRUSH brush = shadow ? ::CreateSolidBrush(m_shadowColor) : nullptr;
        HGDIOBJ old = ::SelectObject(target, brush ? brush : data.sysBrushButtonShadow);
        ::BitBlt(target, tx, ty, w, h, s_maskDC, 0, 0, 0x00B8074A);
        ::SelectObject(target, old);
        // Deleted only after the old brush is back in the DC.
        if (brush)
            ::DeleteObject(brush);
        ::SetTextColor(target, oldText);
        ::SetBkColor(target, oldTargetBk);
    }

    if (ditherOnly || indeterminate) {
        COLORREF oldBk = ::SetBkColor(s_imageDC, transparent == kNone ? data.colorButtonFace : transparent);
        ::PatBlt(s_maskDC, 0, 0, w + 2, h + 2, WHITENESS);
        // The mask starts out as all background; for a disabled image the picture's shape is then
        // entered one pixel further down and right.
        const int shift = disabled ? 1 : 0;
        ::BitBlt(s_maskDC, shift, shift, w, h, s_imageDC, srcX, 0, SRCCOPY);
        // With a dithered background, highlight pixels count as background too and receive the
        // brush. An image that is merely indeterminate keeps them.
        if (ditheredBackground) {
            ::SetBkColor(s_imageDC, data.colorButtonHighlight);
            ::BitBlt(s_maskDC, shift, shift, w, h, s_imageDC, srcX, 0, SRCPAINT);
        }
        ::SetBkColor(s_imageDC, oldBk);
        COLORREF oldText = ::SetTextColor(target, RGB(0, 0, 0));
        COLORREF oldTargetBk = ::SetBkColor(target, RGB(255, 255, 255));
        // 0x00E20746 paints the brush where the mask is 1 (background) and
        // keeps the destination's image pixels.
        HGDIOBJ old = ::SelectObject(target, data.brushHalftone.GetSafeHandle());
        ::BitBlt(target, tx, ty, w, h, s_maskDC, 0, 0, 0x00E20746);
        ::SelectObject(target, old);
        ::SetTextColor(target, oldText);
        ::SetBkColor(target, oldTargetBk);
    }

    if (useWork) {
        // Must equal the colour the work bitmap was really filled with, so on a 16-bit screen it
        // is the value read back above.
        const COLORREF key = transparent == kNone ? data.colorButtonFace : fill;
        if (scaled)
            TransparentStretchBlt(dc->GetSafeHdc(), x, y, w, h, m_workDC, 0, 0, key, m_drawingSize.cx,
                                  m_drawingSize.cy);
        else
            TransparentStretchBlt(dc->GetSafeHdc(), x, y, w, h, m_workDC, 0, 0, key);
    }
    if (swappedOut)
        ::SelectObject(s_imageDC, swappedOut);
    return TRUE;
}

// Stretches first and derives the mask from the stretched copy, so that mask and picture match
// pixel for pixel. A background pixel has mask white and copy black: AND keeps the destination and
// OR adds nothing. An image pixel has mask black: AND clears the destination and OR puts the
// colour in.
void CUIImageStrip::TransparentStretchBlt(HDC destDC, int x, int y, int srcWidth, int srcHeight, HDC srcDC,
                                          int srcX, int srcY, COLORREF transparent, int destWidth, int destHeight)
{
    // A negative size means that of the source, which gives an unscaled copy; 0 draws nothing.
    const int dw = destWidth < 0 ? srcWidth : destWidth;
    const int dh = destHeight < 0 ? srcHeight : destHeight;
    if (dw <= 0 || dh <= 0)
        return;
    HDC copyDC = ::CreateCompatibleDC(destDC);
    HDC maskDC = ::CreateCompatibleDC(destDC);
    HBITMAP copy = ::CreateCompatibleBitmap(destDC, dw, dh);
    HBITMAP mask = ::CreateBitmap(dw, dh, 1, 1, nullptr);
    if (copyDC && maskDC && copy && mask) {
        HGDIOBJ oldCopy = ::SelectObject(copyDC, copy);
        HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
        // COLORONCOLOR drops pixels instead of mixing them, so the background keeps its exact
        // colour and still matches the key.
        if (dw != srcWidth || dh != srcHeight) {
            ::SetStretchBltMode(copyDC, COLORONCOLOR);
            ::StretchBlt(copyDC, 0, 0, dw, dh, srcDC, srcX, srcY, srcWidth, srcHeight, SRCCOPY);
        } else {
            ::BitBlt(copyDC, 0, 0, dw, dh, srcDC, srcX, srcY, SRCCOPY);
        }
        ::SetBkColor(copyDC, transparent);
        ::BitBlt(maskDC, 0, 0, dw, dh, copyDC, 0, 0, SRCCOPY);
        // Transparent pixels of the copy become black.
        ::SetBkColor(copyDC, RGB(0, 0, 0));
        ::SetTextColor(copyDC, RGB(255, 255, 255));
        ::BitBlt(copyDC, 0, 0, dw, dh, maskDC, 0, 0, SRCAND);
        COLORREF oldBk = ::SetBkColor(destDC, RGB(255, 255, 255));
        COLORREF oldText = ::SetTextColor(destDC, RGB(0, 0, 0));
        ::BitBlt(destDC, x, y, dw, dh, maskDC, 0, 0, SRCAND);
        ::BitBlt(destDC, x, y, dw, dh, copyDC, 0, 0, SRCPAINT);
        ::SetBkColor(destDC, oldBk);
        ::SetTextColor(destDC, oldText);
        ::SelectObject(copyDC, oldCopy);
        ::SelectObject(maskDC, oldMask);
    }
    // Reached on failure as well, so whichever objects were created are freed.
    if (mask)
        ::DeleteObject(mask);
    if (copy)
        ::DeleteObject(copy);
    if (maskDC)
        ::DeleteDC(maskDC);
    if (copyDC)
        ::DeleteDC(copyDC);
}

HRGN CUIImageStrip::CreateRegionFromBitmap(HBITMAP bitmap, COLORREF color)
{
    DWORD* bits = nullptr;
    HBITMAP copy = CopyTo32(bitmap, &bits);
    if (!copy)
        return nullptr;
    CSize size = BitmapSize(copy);
    // Starts with the whole rectangle and cuts out one pixel at a time, so the cost grows with the
    // number of matching pixels. A bitmap entirely of that colour gives an empty region, not null.
    // The caller owns the region.
    HRGN region = ::CreateRectRgn(0, 0, size.cx, size.cy);
    const DWORD key = ToPixel(color);
    for (int y = 0; y < size.cy; y++) {
        const DWORD* row = bits + (size_t)(size.cy - 1 - y) * (size_t)size.cx;
        for (int x = 0; x < size.cx; x++) {
            if ((row[x] & 0xFFFFFF) != key)
                continue;
            HRGN pixel = ::CreateRectRgn(x, y, x + 1, y + 1);
            ::CombineRgn(region, region, pixel, RGN_DIFF);
            ::DeleteObject(pixel);
        }
    }
    ::DeleteObject(copy);
    return region;
}

void FillDitheredRect(CDC* dc, const CRect& rect)
{
    ::FillRect(dc->GetSafeHdc(), &rect, (HBRUSH)GetGlobalData().brushHalftone.GetSafeHandle());
}

// ---- Colours ----

COLORREF CUIImageStrip::MapStandardToSysColor(COLORREF color, BOOL swap)
{
    for (const StandardPair& pair : kStandardColors) {
        if (pair.standard == color) {
            // Swapping applies to the result alone. The standard colours have equal red, green and
            // blue, so an incoming colour reads the same in either order.
            COLORREF sys = GetGlobalData().GetColor(pair.sysColor);
            return swap ? SwapRB(sys) : sys;
        }
    }
    return color;
}

COLORREF CUIImageStrip::MapSysToStandardColor(COLORREF color, BOOL swap)
{
    for (const StandardPair& pair : kStandardColors) {
        COLORREF sys = GetGlobalData().GetColor(pair.sysColor);
        // If several system colours are equal, the first table entry wins, so mapping there and
        // back need not return the original colour.
        if ((swap ? SwapRB(sys) : sys) == color)
            return swap ? SwapRB(pair.standard) : pair.standard;
    }
    return color;
}

// Without a source colour, all four standard colours become system colours; otherwise exact
// matches of the source are replaced by the destination. A source without a destination is
// refused.
BOOL CUIImageStrip::MapColors(BOOL swap, COLORREF source, COLORREF destination)
{
    if (!m_bitmap || m_alias)
        return FALSE;
    if (source != kNone && destination == kNone)
        return FALSE;
    DWORD* bits = nullptr;
    HBITMAP copy = CopyTo32(m_bitmap, &bits);
    if (!copy)
        return FALSE;
    CSize size = BitmapSize(copy);
    const size_t n = (size_t)size.cx * (size_t)size.cy;
    const DWORD from = ToPixel(source), to = ToPixel(destination);
    for (size_t i = 0; i < n; i++) {
        // The alpha byte is set aside and put back, so only the colour takes part in the
        // comparison.
        const DWORD px = bits[i] & 0xFFFFFF, a = bits[i] & 0xFF000000;
        if (source == kNone)
            bits[i] = a | ToPixel(MapStandardToSysColor(FromPixel(px), swap));
        else if (px == from)
            bits[i] = a | to;
    }
    ::DeleteObject(m_bitmap);
    m_bitmap = copy;
    return TRUE;
}

BOOL CUIImageStrip::RebuildFadedImages()
{
    // The old copy goes first, so a failure leaves none rather than an outdated one; BeginDraw
    // then uses the normal images.
    if (m_fadedBitmap)
        ::DeleteObject(m_fadedBitmap);
    m_fadedBitmap = nullptr;
    if (!m_bitmap || GetGlobalData().bitsPerPixel <= 8)
        return FALSE;
    HBITMAP copy = CopyTo32(m_bitmap, nullptr);
    if (!copy)
        return FALSE;
    COLORREF transparent = m_transparentColor;
    // With per-pixel alpha the transparent colour plays no part in drawing, so the button face is
    // passed instead.
    if (transparent == kNone || (m_bitsPerPixel == 32 && HasAlphaBlend()))
        transparent = GetGlobalData().colorButtonFace;
    {
        SelectedDC mem(copy);
        if (!mem.Ok()) {
            ::DeleteObject(copy);
            return FALSE;
        }
        CDC wrapper;
        wrapper.Attach(mem.Get());
        CSize size = BitmapSize(copy);
        CDrawHelper(&wrapper).HighlightRect(CRect(0, 0, size.cx, size.cy), m_fadePercentage, transparent);
        wrapper.Detach();
    }
    m_fadedBitmap = copy;
    return TRUE;
}

BOOL CUIImageStrip::GrayImages(int percentage)
{
    if (m_alias)
        return FALSE;
    // Noted before anything can fail or be skipped, so that ReloadAfterColorChange greys the
    // images again after loading, even if there was nothing to grey now.
    m_grayed = TRUE;
    m_grayPercentage = percentage <= 0 ? 130 : percentage;
    if (!m_bitmap || GetGlobalData().bitsPerPixel <= 8)
        return TRUE;
    DWORD* bits = nullptr;
    HBITMAP copy = CopyTo32(m_bitmap, &bits);
    if (!copy)
        return FALSE;
    CSize size = BitmapSize(copy);
    if (m_bitsPerPixel == 32 && HasAlphaBlend()) {
        const size_t n = (size_t)size.cx * (size_t)size.cy;
        for (size_t i = 0; i < n; i++) {
            BYTE* p = reinterpret_cast<BYTE*>(bits + i);
            // Pixels with alpha 0 are skipped, as they have no colour to recover and would cause a
            // division by zero.
            const int a = p[3];
            if (a == 0)
                continue;
            // Back to straight colour, grey of its luminance, premultiplied again.
            int r = p[2] * 255 / a, g = p[1] * 255 / a, b = p[0] * 255 / a;
            double hh, ss, ll;
            // Recovering the straight colour can exceed 255, for example 200 at alpha 100 gives
            // 510, hence the limits.
            CDrawHelper::RgbToHls(RGB(r > 255 ? 255 : r, g > 255 ? 255 : g, b > 255 ? 255 : b), &hh, &ss, &ll);
            // A luminance of 0.5 at 130 percent gives 127 * 130 / 100 = 165; at alpha 128 that is
            // stored as 82.
            int grey = (int)(ll * 255) * m_grayPercentage / 100;
            if (grey > 255)
                grey = 255;
            const BYTE v = (BYTE)(grey * a / 255);
            p[0] = p[1] = p[2] = v;
        }
    } else {
        SelectedDC mem(copy);
        if (!mem.Ok()) {
            ::DeleteObject(copy);
            return FALSE;
        }
        CDC wrapper;
        wrapper.Attach(mem.Get());
        COLORREF transparent = m_transparentColor == kNone ? GetGlobalData().colorButtonFace : m_transparentColor;
        CDrawHelper(&wrapper).GrayRect(CRect(0, 0, size.cx, size.cy), m_grayPercentage, transparent);
        wrapper.Detach();
    }
    ::DeleteObject(m_bitmap);
    m_bitmap = copy;
    return TRUE;
}

void CUIImageStrip::ShiftColors(COLORREF from, COLORREF to)
{
    if (!m_bitmap || m_alias)
        return;
    double h1, s1, l1, h2, s2, l2;
    CDrawHelper::RgbToHls(from, &h1, &s1, &l1);
    CDrawHelper::RgbToHls(to, &h2, &s2, &l2);
    // The difference between the two colours in hue, saturation and luminance is added to the
    // image pixels, so shades keep their distance from one another.
    const double dh = h2 - h1, ds = s2 - s1, dl = l2 - l1;
    // For a target hue above 0.5 the pixels keep their own luminance.
    const BOOL keepLuminance = h2 > 0.5;
    DWORD* bits = nullptr;
    HBITMAP copy = CopyTo32(m_bitmap, &bits);
    if (!copy)
        return;
    CSize size = BitmapSize(copy);
    const DWORD key = ToPixel(m_transparentColor == kNone ? GetGlobalData().colorButtonFace : m_transparentColor);
    const BOOL alphaStrip = m_bitsPerPixel == 32;
    const size_t n = (size_t)size.cx * (size_t)size.cy;
    // Hue is limited like the other values, not wrapped round: 0.9 plus 0.2 gives 1.0.
    auto clamp01 = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    for (size_t i = 0; i < n; i++) {
        const DWORD px = bits[i] & 0xFFFFFF, a = bits[i] & 0xFF000000;
        // Transparent pixels must keep their exact colour; shifted, they would no longer match the
        // key and would show up as part of the image.
        if (alphaStrip ? a == 0 : px == key)
            continue;
        double h, s, l;
        CDrawHelper::RgbToHls(FromPixel(px), &h, &s, &l);
        h = clamp01(h + dh);
        s = clamp01(s + ds);
        if (!keepLuminance)
            l = clamp01(l + dl);
        bits[i] = a | ToPixel(CDrawHelper::HlsToRgb(h, l, s));
    }
    ::DeleteObject(m_bitmap);
    m_bitmap = copy;
    RebuildFadedImages();
}

BOOL CUIImageStrip::Mirror()
{
    if (!m_bitmap || m_alias)
        return FALSE;
    HBITMAP mirrored = MirrorCopy(m_bitmap);
    if (!mirrored)
        return FALSE;
    ::DeleteObject(m_bitmap);
    m_bitmap = mirrored;
    // The faded copy is turned the same way, so both forms of an image show the same picture.
    if (m_fadedBitmap) {
        HBITMAP fadedMirrored = MirrorCopy(m_fadedBitmap);
        if (fadedMirrored) {
            ::DeleteObject(m_fadedBitmap);
            m_fadedBitmap = fadedMirrored;
        }
    }
    return TRUE;
}

// Goes back to the file or the resources, because colours already mapped to the old system colours
// cannot be told apart from the image's own. An alias has no source of its own and is left alone.
void CUIImageStrip::ReloadAfterColorChange()
{
    if (m_alias)
        return;
    m_colorGeneration = GetGlobalData().GetColorGeneration();
    if (m_fromFile && !m_fileName.IsEmpty()) {
        // The copy keeps the path passed in independent of m_fileName, which LoadFromFile assigns.
        CString name = m_fileName;
        LoadFromFile(name);
    } else if (m_resourceIds.GetCount() > 0) {
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
        m_bitmap = nullptr;
        m_count = 0;
        m_resourceMap.RemoveAll();
        const BOOL mirror = s_mirror;
        s_mirror = FALSE; // mirrored once below, not per appended bitmap
        for (INT_PTR i = 0; i < m_resourceIds.GetCount(); i++) {
            const UINT id = m_resourceIds[i];
            HINSTANCE module = (HINSTANCE)m_modules[i];
            HBITMAP loaded = (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                                   LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
            // A resource that cannot be loaded gets no map entry, and the images after it move
            // down to fill its place.
            if (!loaded)
                continue;
            const int depth = BitmapDepth(loaded);
            if (IsMappedDepth(depth))
                MapStandardColorsOf(loaded);
            else if (depth == 32)
                Premultiply(loaded);
            loaded = FitCells(loaded, m_resourceCells[(size_t)i]);
            // m_count is the index the next image will get, so this has to be stored before the
            // bitmap is appended.
            m_resourceMap.SetAt(id, m_count);
            // A single resource keeps the handle it was loaded or fitted into and skips the
            // deletion below; several are copied together by AddBitmap.
            if (!m_bitmap && m_resourceIds.GetCount() == 1) {
                m_bitmap = loaded;
                UpdateCount();
                continue;
            }
            AddBitmap(loaded);
            ::DeleteObject(loaded);
        }
        s_mirror = mirror;
        // AddBitmap marks the strip as modified, but a reload is no change by the user.
        m_modified = FALSE;
    } else if (m_bitmap) {
        // Images that came from neither a file nor a resource cannot be loaded again and stay as
        // they are.
        return;
    }
    UpdateCount();
    // The order matters: mirroring comes before the faded copy is built, and greying after it, so
    // the faded copy is made from the coloured images.
    if (s_mirror && m_bitmap)
        Mirror();
    RebuildFadedImages();
    if (m_grayed)
        GrayImages(m_grayPercentage);
    m_shadowColor = GetGlobalData().colorButtonShadow;
}

// ---- Saving and copying ----

BOOL CUIImageStrip::Save(LPCSTR path)
{
    if (!m_fromFile || !m_bitmap || m_readOnly || m_alias)
        return FALSE;
    CString target = path ? CString(path) : m_fileName;
    // An unchanged strip need not be written to its own file; the comparison ignores case. Another
    // path is written in any case.
    if (lstrcmpiA(target, m_fileName) == 0 && !m_modified)
        return TRUE;
    const CSize size = BitmapSize(m_bitmap);
    // Uses the recorded source depth, since the bitmap in memory may have 32 bits after appending.
    int bitCount = m_bitsPerPixel > 0 ? m_bitsPerPixel : BitmapDepth(m_bitmap);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        bitCount = 24;
    const int colors = bitCount <= 8 ? (1 << bitCount) : 0;
    // Rows are padded to a multiple of 4 bytes: 50 pixels of 24 bits take 150 bytes and are stored
    // in 152.
    const DWORD stride = (((DWORD)size.cx * (DWORD)bitCount + 31) / 32) * 4;
    const DWORD imageSize = stride * (DWORD)size.cy;
    // Header, colour table and pixels lie in one block in the order of the file, so a single write
    // covers them.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + imageSize);
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(dib.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = size.cx;
    bmi->bmiHeader.biHeight = size.cy;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = (WORD)bitCount;
    bmi->bmiHeader.biCompression = BI_RGB;
    bmi->bmiHeader.biSizeImage = imageSize;
    bmi->bmiHeader.biClrUsed = 0;
    BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    HDC screen = ::GetDC(nullptr);
    int rows = ::GetDIBits(screen, m_bitmap, 0, size.cy, bits, bmi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != size.cy)
        return FALSE;
    // With 0 a reader assumes the full table for the depth, which is what was reserved here.
    bmi->bmiHeader.biClrUsed = 0;
    for (int i = 0; i < colors; i++) {
        RGBQUAD& q = bmi->bmiColors[i];
        // An RGBQUAD read as a COLORREF has red and blue exchanged.
        COLORREF c = RGB(q.rgbBlue, q.rgbGreen, q.rgbRed);
        // System colours in the table go back to the standard ones, so that the file does not
        // depend on the current colour scheme and can be mapped afresh when loaded.
        c = MapSysToStandardColor(c, TRUE);
        q.rgbBlue = GetRValue(c);
        q.rgbGreen = GetGValue(c);
        q.rgbRed = GetBValue(c);
        q.rgbReserved = 0;
    }
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42; // "BM"
    fh.bfSize = (DWORD)(dib.size() + sizeof(BITMAPFILEHEADER));
    // The pixels start behind both headers and the table: 14 + 40 + 1024 = 1078 bytes for 8 bits.
    fh.bfOffBits = (DWORD)(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
    // Opened only after the conversion has succeeded, because CREATE_ALWAYS empties an existing
    // file.
    HANDLE file = ::CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD written1 = 0, written2 = 0;
    BOOL ok = ::WriteFile(file, &fh, sizeof(fh), &written1, nullptr) &&
              ::WriteFile(file, dib.data(), (DWORD)dib.size(), &written2, nullptr) &&
              written1 == sizeof(fh) && written2 == dib.size();
    ::CloseHandle(file);
    if (ok)
        m_modified = FALSE;
    return ok;
}

// Takes over the bitmap whatever happens: it ends up with the clipboard or is deleted here. When
// ready is FALSE the clipboard is not touched and the user gets the error message.
BOOL HandBitmapToClipboard(HBITMAP bitmap, BOOL ready)
{
    BOOL ok = ready;
    CWnd* main = AfxGetMainWnd();
    if (ok && ::OpenClipboard(main ? main->GetSafeHwnd() : nullptr)) {
        ok = ::EmptyClipboard() && ::SetClipboardData(CF_BITMAP, bitmap) != nullptr;
        ::CloseClipboard();
        if (ok)
            bitmap = nullptr; // the clipboard owns it now
    } else {
        ok = FALSE;
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    if (!ok)
        AfxMessageBox(IDS_UI_CANT_COPY_IMAGE);
    return ok;
}

BOOL CUIImageStrip::CopyImageToClipboard(int index)
{
    try {
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, m_imageSize.cx, m_imageSize.cy);
        ::ReleaseDC(nullptr, screen);
        BOOL ok = mem && bitmap;
        if (ok) {
            HGDIOBJ old = ::SelectObject(mem, bitmap);
            // A clipboard bitmap has no transparent colour, so the image is drawn on a button face
            // background.
            RECT r = {0, 0, m_imageSize.cx, m_imageSize.cy};
            ::FillRect(mem, &r, (HBRUSH)GetGlobalData().brushButtonFace.GetSafeHandle());
            CDC wrapper;
            wrapper.Attach(mem);
            ImageStripDrawState state;
            ok = BeginDraw(state);
            if (ok) {
                ok = DrawImage(&wrapper, 0, 0, index);
                EndDraw(state);
            }
            wrapper.Detach();
            ::SelectObject(mem, old);
        }
        if (mem)
            ::DeleteDC(mem);
        // By now the bitmap is out of the DC, as both handing it over and deleting it require.
        return HandBitmapToClipboard(bitmap, ok);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(IDS_UI_TOOLBAR_INTERNAL_ERROR);
        return FALSE;
    }
}

BOOL CUIImageStrip::CopyTo(CUIImageStrip& target) const
{
    if (target.m_alias || &target == this)
        return FALSE;
    // Releases the target's own bitmaps before their handles are overwritten.
    target.Clear();
    if (m_bitmap)
        target.m_bitmap = (HBITMAP)::CopyImage(m_bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (m_fadedBitmap)
        target.m_fadedBitmap = (HBITMAP)::CopyImage(m_fadedBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    target.m_imageSize = m_imageSize;
    target.m_fromFile = m_fromFile;
    target.m_fileName = m_fileName;
    target.m_modified = m_modified;
    target.m_count = m_count;
    // With the resource list, modules and cell sizes the copy can reload itself after a colour
    // change.
    target.m_resourceIds.Copy(m_resourceIds);
    target.m_modules.Copy(m_modules);
    target.m_resourceCells = m_resourceCells;
    POSITION pos = m_resourceMap.GetStartPosition();
    while (pos) {
        UINT id;
        int first;
        m_resourceMap.GetNextAssoc(pos, id, first);
        target.m_resourceMap.SetAt(id, first);
    }
    target.m_transparentColor = m_transparentColor;
    target.m_readOnly = m_readOnly;
    target.m_shadowColor = m_shadowColor;
    target.m_bitsPerPixel = m_bitsPerPixel;
    target.m_grayed = m_grayed;
    target.m_grayPercentage = m_grayPercentage;
    target.m_fadePercentage = m_fadePercentage;
    target.m_mapColors = m_mapColors;
    target.m_fadeHighColor = m_fadeHighColor;
    return TRUE;
}

// The target borrows the bitmap without owning it. The source must outlive it, and an operation
// that replaces the source's bitmap leaves the target with a dead handle until it is shared again.
// The faded copy is not passed on.
BOOL CUIImageStrip::ShareInto(CUIImageStrip& target) const
{
    if (&target == this)
        return FALSE;
    // Has to come before Clear, which does nothing for an alias. With the handles set to null
    // first, Clear cannot delete another strip's bitmaps.
    if (target.m_alias) {
        // An alias owns nothing: forget the borrowed handles.
        target.m_bitmap = target.m_fadedBitmap = nullptr;
        target.m_alias = FALSE;
    }
    target.Clear();
    target.m_imageSize = m_imageSize;
    target.m_drawingSize = m_drawingSize;
    target.m_bitmap = m_bitmap;
    target.m_fromFile = m_fromFile;
    target.m_count = m_count;
    target.m_bitsPerPixel = m_bitsPerPixel;
    target.m_readOnly = TRUE;
    // From here on the loading, adding, recolouring and saving methods refuse to work on the
    // target, and its destructor leaves the bitmap alone.
    target.m_alias = TRUE;
    return TRUE;
}

// Empties the strip but keeps its settings, such as image size and transparent colour, for the
// next load.
void CUIImageStrip::Clear()
{
    if (m_alias)
        return;
    DeleteBitmaps();
    m_resourceIds.RemoveAll();
    m_modules.RemoveAll();
    m_resourceCells.clear();
    m_resourceMap.RemoveAll();
    m_fileName.Empty();
    m_fromFile = FALSE;
    m_count = 0;
    m_modified = FALSE;
    m_grayed = FALSE;
    m_grayPercentage = 0;
    m_bitsPerPixel = 0;
}

void CUIImageStrip::UseWholeBitmap()
{
    if (!m_bitmap)
        return;
    // Makes the entire bitmap a single image at index 0, whatever cells it was divided into
    // before.
    m_imageSize = BitmapSize(m_bitmap);
    m_count = 1;
    RebuildFadedImages();
}
