// CUIImageStrip: equally sized images side by side in one bitmap, drawn in
// the states bars and menus need (normal, faded, disabled, shadowed,
// dithered background, scaled, transparent, per-pixel alpha).
//
// Drawing protocol: BeginDraw, any number of DrawImage, EndDraw. The image
// and mask memory DCs are shared by every strip, so drawing is
// user-interface-thread only and never nested across strips. The shared
// DCs and the AlphaBlend entry point are made by the first strip that is
// constructed, never during static initialisation.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/String.h"
#include "framework/Geometry.h"
#include "framework/Collections.h"

#include <vector>

class CDC;

typedef BOOL(WINAPI* AlphaBlendProc)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

struct ImageStripDrawState
{
    HBITMAP previousImageBitmap = nullptr;
    HBITMAP maskBitmap = nullptr;
    HBITMAP previousMaskBitmap = nullptr;
};

// Pure cell arithmetic of a strip, kept apart so it can be checked without
// a bitmap.
struct ImageStripCells
{
    // stripWidth / imageWidth, 0 for a missing bitmap or an empty image.
    static int Count(int stripWidth, int imageWidth);
    // Left edge of image index in the strip.
    static int Left(int index, int imageWidth) { return index * imageWidth; }
    static BOOL IsValidIndex(int index, int count) { return index >= 0 && index < count; }
    // Destination size in use: a size of 0 or less means the image's own.
    static CSize DrawingSize(CSize requested, CSize image);
    // Where an image of another size goes in a cell: made smaller (never
    // larger) with its proportions kept, and centred.
    static CRect FittedIn(CSize image, CSize cell);
};

// Puts the bitmap on the clipboard as CF_BITMAP for the thread's main
// window when ready is TRUE; the clipboard owns it then, otherwise it is
// deleted and the toolkit's copy failure message is shown. TRUE on success.
BOOL HandBitmapToClipboard(HBITMAP bitmap, BOOL ready);

class CUIImageStrip : public CObject
{
public:
    CUIImageStrip();
    ~CUIImageStrip() override;
    CUIImageStrip(const CUIImageStrip&) = delete;
    CUIImageStrip& operator=(const CUIImageStrip&) = delete;

    // ---- Loading and editing ----
    // module null: the application's resource module. cellSize is the size
    // of one image in the bitmap (0 x 0: the strip's image size); images of
    // another size than the strip's are fitted into its cells.
    BOOL LoadBitmapResource(UINT resourceId, HINSTANCE module = nullptr, BOOL append = FALSE,
                            CSize cellSize = CSize(0, 0));
    BOOL LoadFromFile(LPCSTR path);
    // Index of the last image, or -1.
    int AddBitmap(HBITMAP bitmap, BOOL takeDepth = FALSE);
    int AddIcon(HICON icon, BOOL alpha = FALSE);
    BOOL ReplaceImage(int index, HBITMAP bitmap);
    HICON ExtractIcon(int index);

    // ---- Drawing ----
    BOOL BeginDraw(ImageStripDrawState& state, int destWidth = 0, int destHeight = 0, BOOL faded = FALSE);
    BOOL DrawImage(CDC* dc, int x, int y, int index, BOOL ditheredBackground = FALSE, BOOL disabled = FALSE,
                   BOOL indeterminate = FALSE, BOOL shadow = FALSE, BOOL faded = FALSE);
    void EndDraw(ImageStripDrawState& state);

    // ---- Colours, saving, copying ----
    void ReloadAfterColorChange();
    // The global colour generation the strip's images were last mapped for.
    UINT GetColorGeneration() const { return m_colorGeneration; }
    // path null: the strip's own file.
    BOOL Save(LPCSTR path = nullptr);
    BOOL CopyImageToClipboard(int index);
    BOOL CopyTo(CUIImageStrip& target) const;
    BOOL ShareInto(CUIImageStrip& target) const;
    void Clear();
    void UseWholeBitmap();
    BOOL GrayImages(int percentage = 130);
    void ShiftColors(COLORREF from, COLORREF to);
    // source -1: every standard colour becomes its current system colour.
    BOOL MapColors(BOOL swap, COLORREF source = (COLORREF)-1, COLORREF destination = (COLORREF)-1);
    BOOL RebuildFadedImages();
    BOOL Mirror();

    // ---- Statics ----
    static COLORREF MapStandardToSysColor(COLORREF color, BOOL swap = FALSE);
    static COLORREF MapSysToStandardColor(COLORREF color, BOOL swap = FALSE);
    static void TransparentStretchBlt(HDC destDC, int x, int y, int srcWidth, int srcHeight, HDC srcDC, int srcX,
                                      int srcY, COLORREF transparent, int destWidth = -1, int destHeight = -1);
    // The caller owns the region.
    static HRGN CreateRegionFromBitmap(HBITMAP bitmap, COLORREF color);
    static void EnableMirroring(BOOL enable = TRUE);
    static BOOL IsMirroringEnabled() { return s_mirror; }
    // Process exit: the shared DCs and msimg32.
    static void ReleaseSharedResources();
    // Whether the shared DCs or msimg32 are held; the next draw re-creates them.
    static BOOL HasSharedResources() { return s_imageDC != nullptr || s_maskDC != nullptr || s_msimg32 != nullptr; }
    // Test seam: behave as if msimg32 had no AlphaBlend (FALSE) or as found.
    static void AllowAlphaBlend(BOOL allow);
    static BOOL HasAlphaBlend();

    // ---- Accessors ----
    CSize GetImageSize() const { return m_imageSize; }
    // A strip filled from resources cuts them again at the new size, so that
    // each image keeps its index.
    void SetImageSize(CSize size);
    CSize GetDrawingSize() const { return m_drawingSize; }
    int GetCount() const { return m_count; }
    HBITMAP GetBitmap() const { return m_bitmap; }
    HBITMAP GetFadedBitmap() const { return m_fadedBitmap; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    void SetBitsPerPixel(int bits) { m_bitsPerPixel = bits; }
    COLORREF GetTransparentColor() const { return m_transparentColor; }
    // Rebuilds the faded copy when the colour changes.
    void SetTransparentColor(COLORREF color);
    BOOL IsFromFile() const { return m_fromFile; }
    const CString& GetFileName() const { return m_fileName; }
    BOOL IsModified() const { return m_modified; }
    BOOL IsReadOnly() const { return m_readOnly; }
    BOOL IsAlias() const { return m_alias; }
    BOOL IsGrayed() const { return m_grayed; }
    int GetResourceOffset(UINT resourceId) const;
    int GetResourceCount() const { return (int)m_resourceIds.GetCount(); }
    // The resources in the order they were appended, with the size of one
    // image in each bitmap.
    UINT GetResourceId(int i) const { return m_resourceIds[i]; }
    CSize GetResourceCellSize(int i) const { return m_resourceCells[(size_t)i]; }
    void SetMapColors(BOOL map) { m_mapColors = map; }
    void SetFadeHighColor(BOOL fade) { m_fadeHighColor = fade; }
    void SetFadePercentage(int percentage) { m_fadePercentage = percentage; }

    // Images of 9 to 31 bits per pixel get their standard colours mapped.
    static BOOL IsMappedDepth(int bits) { return bits > 8 && bits < 32; }

    CSize m_imageSize;
    CSize m_drawingSize;
    HBITMAP m_bitmap;
    HBITMAP m_fadedBitmap;
    BOOL m_fromFile;
    CString m_fileName;
    BOOL m_modified;
    int m_count;
    CUIntArray m_resourceIds;
    CPtrArray m_modules;   // HINSTANCE of each id, same order
    std::vector<CSize> m_resourceCells; // image size in each id's bitmap, same order
    CMap<UINT, UINT, int, int> m_resourceMap;
    BOOL m_scaled;
    HDC m_workDC;
    HBITMAP m_workBitmap;
    HBITMAP m_workPrevBitmap;
    COLORREF m_transparentColor;
    BOOL m_readOnly;
    BOOL m_alias;
    COLORREF m_shadowColor;
    BOOL m_drawFaded;
    int m_bitsPerPixel;
    BOOL m_grayed;
    int m_grayPercentage;
    int m_fadePercentage;
    BOOL m_mapColors;
    BOOL m_fadeHighColor;
    UINT m_colorGeneration = 0;

private:
    void UpdateCount();
    void PremultiplyIfAlpha(HBITMAP bitmap);
    void MapStandardColorsOf(HBITMAP bitmap);
    HBITMAP FitCells(HBITMAP bitmap, CSize cell) const;
    HBITMAP MirrorCopy(HBITMAP bitmap) const;
    void DeleteBitmaps();
    void ReleaseWorkDC();
    static BOOL EnsureShared();

    static HDC s_imageDC;
    static HDC s_maskDC;
    static HMODULE s_msimg32;
    static AlphaBlendProc s_alphaBlend;
    static BOOL s_alphaBlendAllowed;
    static BOOL s_mirror;
};

// Fills the rectangle with the global UI data's light brush.
void FillDitheredRect(CDC* dc, const CRect& rect);
