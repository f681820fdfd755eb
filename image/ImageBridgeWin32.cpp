// The image as the platform sees it: packed bitmaps in global memory (the
// clipboard's CF_DIB), device-dependent bitmaps and DIB sections, and
// drawing into device contexts.
#define NOMINMAX
#include <windows.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "image/Image.h"
#include "image/ImageBMP.h"
#include "image/Interpolation.h"
#include "image/Stream.h"

// The image's header and palette are cast to the Win32 types for GDI calls below, so a size
// mismatch here must stop the build.
static_assert(sizeof(BITMAPINFOHEADER) == sizeof(PxBitmapInfoHeader), "header layouts differ");
static_assert(sizeof(RGBQUAD) == sizeof(PxRGBQuad), "palette entry layouts differ");

namespace {

// Holds a global memory block locked for one scope. It does not own the block: freeing it stays
// with the code that allocated or received it.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : m_block(block), m_data(block ? GlobalLock(block) : nullptr) {}
    // A failed lock leaves m_data null and is not paired with an unlock, so the block's lock count
    // stays balanced.
    ~GlobalLockGuard()
    {
        if (m_data) GlobalUnlock(m_block);
    }
    const uint8_t* Data() const { return static_cast<const uint8_t*>(m_data); }
    uint8_t* MutableData() const { return static_cast<uint8_t*>(m_data); }

private:
    // A copy would unlock the same block a second time when it is destroyed.
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    HGLOBAL m_block;
    void* m_data;
};

// A 24-bit bottom-up DIB section selected into a memory context.
class SectionCanvas {
public:
    // A failure part way leaves m_bits null, which is what Ok() tests, and the destructor releases
    // whatever was created until then. Width and height must be positive; the positive height
    // makes the section bottom-up, so Row(0) is the lowest line.
    SectionCanvas(HDC reference, int32_t width, int32_t height) : m_width(width), m_height(height)
    {
        memset(&m_info, 0, sizeof(m_info));
        m_info.biSize = sizeof(m_info);
        m_info.biWidth = width;
        m_info.biHeight = height;
        m_info.biPlanes = 1;
        m_info.biBitCount = 24;
        m_info.biCompression = BI_RGB;
        // DIB rows are padded to four bytes: a width of 5 needs 15 bytes and gets 16.
        m_stride = (uint32_t(width) * 3 + 3) & ~3u;
        m_info.biSizeImage = m_stride * uint32_t(height);
        m_dc = CreateCompatibleDC(reference);
        if (!m_dc) return;
        void* bits = nullptr;
        // The bare header can stand in for a BITMAPINFO because a 24-bit BI_RGB section has no
        // colour table to read.
        m_bitmap = CreateDIBSection(m_dc, reinterpret_cast<BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!m_bitmap) return;
        m_bits = static_cast<uint8_t*>(bits);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    // The old bitmap goes back first, since a bitmap should not be deleted while it is selected
    // into a context.
    ~SectionCanvas()
    {
        if (m_old) SelectObject(m_dc, m_old);
        if (m_bitmap) DeleteObject(m_bitmap);
        if (m_dc) DeleteDC(m_dc);
    }
    bool Ok() const { return m_bits != nullptr; }
    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    // Takes the section out of the context (GetDIBits refuses a selected bitmap).
    void Deselect()
    {
        if (m_old) SelectObject(m_dc, m_old);
        // Clearing the handle keeps the destructor from selecting the old bitmap again.
        m_old = nullptr;
    }
    uint8_t* Row(int32_t row) const { return m_bits + size_t(row) * m_stride; }
    uint8_t* Bits() const { return m_bits; }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&m_info); }

private:
    SectionCanvas(const SectionCanvas&) = delete;
    SectionCanvas& operator=(const SectionCanvas&) = delete;
    int32_t m_width, m_height;
    uint32_t m_stride = 0;
    BITMAPINFOHEADER m_info;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint8_t* m_bits = nullptr;
};

// An inch is 0.0254 m, so 2835 pixels per metre gives 72.009, rounded to 72. Zero or negative
// input, meaning no resolution was stored, gives 96.
int32_t DpiFromPixelsPerMetre(int32_t ppm) { return ppm > 0 ? int32_t(floor(ppm * 0.0254 + 0.5)) : 96; }

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Packs header, palette and pixels into one movable block and returns its handle, not a pointer to
// the data. The handle belongs to the caller. Null comes back when there is no image or the memory
// cannot be had or locked.
void* CPxImage::CopyToGlobalMemory() const
{
    if (!m_dib) return nullptr;
    const uint32_t size = DibSize();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return nullptr;
    {
        GlobalLockGuard lock(block);
        if (!lock.MutableData()) {
            // Freeing inside the guard's scope works because the lock failed, so the guard has
            // nothing to unlock afterwards.
            GlobalFree(block);
            return nullptr;
        }
        memcpy(lock.MutableData(), m_dib, size);
        // m_header is the working copy and can be newer than the header at the start of m_dib; a
        // changed resolution, for example, is stored in m_header alone. It therefore overwrites
        // the copied one.
        memcpy(lock.MutableData(), &m_header, sizeof(m_header));
    }
    return block;
}

// Replaces the image with the packed bitmap in the block, which stays the caller's. The old image
// is freed first, so a failure does not bring it back. A null, empty or unlockable block fails
// without setting a message; the format checks further down set one.
bool CPxImage::CreateFromGlobalMemory(void* blockHandle)
{
    if (!FreeAll()) return false;
    HGLOBAL block = static_cast<HGLOBAL>(blockHandle);
    if (!block) return false;
    // GlobalSize can report more than was asked for at allocation, so the checks below demand at
    // least enough bytes and not an exact fit.
    const uint64_t size = GlobalSize(block);
    if (size == 0) return false;
    GlobalLockGuard lock(block);
    const uint8_t* data = lock.Data();
    if (!data) return false;

    const char* message = nullptr;
    // The loop runs once. Every break inside it has set a message and leads to the common failure
    // exit, while success returns from within.
    do {
        PxBitmapInfoHeader bih;
        if (size < sizeof(bih)) {
            message = "Bitmap block is incomplete";
            break;
        }
        memcpy(&bih, data, sizeof(bih));
        const uint16_t bits = bih.biBitCount;
        // The 40-byte minimum turns away the 12-byte OS/2 header. INT32_MIN is refused because its
        // negation below would overflow.
        if (bih.biSize < 40 || bih.biSize > size ||
            (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
            bih.biWidth <= 0 || bih.biHeight == 0 || bih.biHeight == INT32_MIN) {
            message = "Error reading BMP info";
            break;
        }
        // A negative height marks rows stored from the top down. They are loaded in stored order
        // and flipped at the end.
        const bool topDown = bih.biHeight < 0;
        const int32_t width = bih.biWidth;
        const int32_t height = topDown ? -bih.biHeight : bih.biHeight;
        if (!AllocateDib(uint32_t(width), height, bits, IMAGE_TYPE_UNKNOWN)) return false;
        // Run-length data may skip pixels, and DecodeRunLength leaves those as they are, so they
        // must start out as index 0.
        memset(m_info.bits, 0, m_header.biSizeImage);
        if (bih.biXPelsPerMeter > 0) m_header.biXPelsPerMeter = bih.biXPelsPerMeter;
        if (bih.biYPelsPerMeter > 0) m_header.biYPelsPerMeter = bih.biYPelsPerMeter;
        m_info.xDpi = DpiFromPixelsPerMetre(bih.biXPelsPerMeter);
        m_info.yDpi = DpiFromPixelsPerMetre(bih.biYPelsPerMeter);

        // Layout of the block: header (biSize bytes), three masks when a
        // 40-byte header says BI_BITFIELDS, the colour table, the pixels.
        uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
        uint64_t offset = bih.biSize;
        if (bih.biCompression == BI_BITFIELDS) {
            // Offset 40 serves both layouts: behind a 40-byte header the masks follow there, and a
            // header of 52 bytes or more has them at that same place inside itself. Only the first
            // case moves the palette on by 12 bytes. Sizes from 41 to 51 cannot hold three whole
            // masks and are refused.
            const uint8_t* at = data + 40;
            if (bih.biSize == 40) {
                if (size < 52) {
                    message = "Bitmap block is incomplete";
                    break;
                }
                offset += 12;
            } else if (bih.biSize < 52) {
                message = "Error reading BMP info";
                break;
            }
            memcpy(masks, at, sizeof(masks));
        }
        // A colour count in the header wins, even for 16 bits and up, where a table may still
        // stand before the pixels. With no count, 8-bit data has 256 entries, so behind a 40-byte
        // header the pixels begin at 40 + 1024 = 1064. The 64-bit sum cannot wrap for a huge
        // count.
        const uint64_t tableEntries = bih.biClrUsed ? bih.biClrUsed : (bits <= 8 ? (1u << bits) : 0);
        const uint64_t pixelsAt = offset + tableEntries * 4;
        if (pixelsAt > size) {
            message = "Bitmap block is incomplete";
            break;
        }
        // Entries beyond what this image can hold are dropped, but pixelsAt has already stepped
        // over them.
        const uint32_t kept = tableEntries < PaletteEntryCount() ? uint32_t(tableEntries) : PaletteEntryCount();
        if (kept) {
            PxRGBQuad* pal = PaletteEntries();
            memcpy(pal, data + offset, size_t(kept) * 4);
            // DrawAt reads this byte as opacity when palette alpha is on, so stray values from the
            // block must not stay.
            for (uint32_t i = 0; i < kept; ++i) pal[i].rgbReserved = 0;
        }
        const uint8_t* pixels = data + pixelsAt;
        const uint64_t available = size - pixelsAt;

        const uint32_t compression = bih.biCompression;
        if (bits <= 8 && (compression == BI_RLE8 || compression == BI_RLE4)) {
            // Run-length 8 must come with 8-bit pixels and run-length 4 with 4-bit pixels; a mixed
            // pair is refused.
            if ((compression == BI_RLE8) != (bits == 8) || (compression == BI_RLE4) != (bits == 4)) {
                message = "compression type not supported";
                break;
            }
            CPxMemoryStream stream(const_cast<uint8_t*>(pixels), uint32_t(available));
            CPxImageBMP::DecodeRunLength(&stream, this, compression);
        } else if (bits <= 8 || bits == 24) {
            if (compression != BI_RGB) {
                message = bits == 24 ? "unknown compression" : "compression type not supported";
                break;
            }
            // Block and image use the same padded row layout at these depths, so one copy moves
            // the whole picture once its size is known to be there.
            if (available < m_header.biSizeImage) {
                message = "Bitmap block is incomplete";
                break;
            }
            memcpy(m_info.bits, pixels, m_header.biSizeImage);
        } else {
            if (compression != BI_RGB && compression != BI_BITFIELDS) {
                message = "unknown compression";
                break;
            }
            // 16-bit rows are padded to four bytes: a width of 3 takes (3 + 1) / 2 * 4 = 8 bytes
            // for 6 bytes of pixels. 32-bit rows need no padding.
            const uint64_t needed = bits == 16 ? uint64_t((width + 1) / 2) * 4 * uint64_t(height)
                                               : uint64_t(width) * 4 * uint64_t(height);
            if (available < needed) {
                message = "Bitmap block is incomplete";
                break;
            }
            if (bits == 16)
                BitfieldsToRgb(pixels, uint16_t(masks[0]), uint16_t(masks[1]), uint16_t(masks[2]), 16);
            else
                BitfieldsToRgb(pixels, 0, 0, 0, 32);
        }
        if (topDown) FlipVertically();
        return true;
    } while (false);

    SetLastError(message);
    FreeAll();
    return false;
}

// With a context, makes a device-dependent bitmap that suits it; without one, a DIB section in the
// image's own format. The caller must delete the result with DeleteObject. Null means no image or
// a failed GDI call.
HBITMAP CPxImage::CreateHBitmap(HDC dc) const
{
    if (!m_dib) return nullptr;
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(m_dib);
    if (dc)
        return CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(&m_header), CBM_INIT, m_info.bits,
                              info, DIB_RGB_COLORS);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The memory context does not depend on the screen context once it is created, so the screen
    // goes back at once.
    ReleaseDC(nullptr, screen);
    if (!memory) return nullptr;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(memory, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section && bits) memcpy(bits, m_info.bits, m_header.biSizeImage);
    // The section was not selected into this context and outlives it.
    DeleteDC(memory);
    return section;
}

// Replaces the image with the bitmap's pixels, converted by GetDIBits to the format that the
// header in m_dib describes. The old image is freed before the handle is checked, so a null bitmap
// still empties the object. The bitmap and palette remain the caller's.
bool CPxImage::CreateFromHBitmap(HBITMAP bitmap, HPALETTE palette)
{
    if (!FreeAll() || !bitmap) return false;
    BITMAP bm;
    if (!GetObjectA(bitmap, sizeof(bm), &bm)) return false;
    if (!AllocateDib(uint32_t(bm.bmWidth), bm.bmHeight, bm.bmBitsPixel, IMAGE_TYPE_UNKNOWN)) return false;
    HDC screen = GetDC(nullptr);
    HPALETTE oldPalette = nullptr;
    // The palette has to be in the context before GetDIBits, which uses it to turn a palette
    // device's pixels into colours.
    if (palette) {
        oldPalette = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
    }
    const int lines = GetDIBits(screen, bitmap, 0, UINT(Height()), m_info.bits,
                                reinterpret_cast<BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
    if (oldPalette) SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
    // GetDIBits may rewrite the colour count and size fields of the header.
    memcpy(m_dib, &m_header, sizeof(m_header));
    if (lines == 0) {
        SetLastError("GetDIBits failed");
        FreeAll();
        return false;
    }
    PxRGBQuad* pal = PaletteEntries();
    for (uint32_t i = 0; pal && i < PaletteEntryCount(); ++i) pal[i].rgbReserved = 0;
    m_info.nearestValid = 0;
    return true;
}

// Draws the image at x, y. A negative width or height stands for the image's own, and zero draws
// nothing. A plain unscaled image goes straight to GDI; scaling or transparency is composed on a
// canvas the size of the visible part. The result is 0 when there is nothing to draw or no
// context, otherwise 1, even if the target is clipped away or the canvas could not be made.
int32_t CPxImage::DrawAt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, const RECT* clip,
                         bool smooth)
{
    if (!m_dib || !dc || !m_info.enabled) return 0;
    const int32_t imageWidth = Width(), imageHeight = Height();
    if (width < 0) width = imageWidth;
    if (height < 0) height = imageHeight;
    if (width == 0 || height == 0) return 0;

    // The whole context state goes back as it was, clip region included.
    const int saved = SaveDC(dc);
    if (clip) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
    RECT box;
    GetClipBox(dc, &box);
    // Cuts the target down to the visible box. With x = -10, width 50 and a box from 0 to 100,
    // xmin is 0, xmax 40 and dx 40. A target wholly outside ends with both edges on the box
    // border, so dx or dy is 0 and the canvas is skipped.
    const int32_t xmin = ClampInt(x, box.left, box.right);
    const int32_t ymin = ClampInt(y, box.top, box.bottom);
    int32_t xmax = x + width < box.right ? x + width : box.right;
    int32_t ymax = y + height < box.bottom ? y + height : box.bottom;
    if (xmax < box.left) xmax = box.left;
    if (ymax < box.top) ymax = box.top;
    const int32_t dx = xmax - xmin, dy = ymax - ymin;

    const bool scaled = width != imageWidth || height != imageHeight;
    const bool composited = m_info.backgroundIndex != -1 || m_alpha || m_info.alphaPaletteEnabled;
    if (!composited && !scaled) {
        SetStretchBltMode(dc, COLORONCOLOR);
        SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), m_info.bits,
                          reinterpret_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
    } else if (dx > 0 && dy > 0) {
        SectionCanvas canvas(dc, dx, dy);
        if (canvas.Ok()) {
            // Skipped and half-transparent pixels show what is already in the context, so that is
            // fetched first. Without compositing every canvas pixel is overwritten and the copy is
            // not needed.
            if (composited) BitBlt(canvas.Dc(), 0, 0, dx, dy, dc, xmin, ymin, SRCCOPY);
            // GDI may still hold the BitBlt in its batch; it must finish before the bits are
            // touched directly.
            GdiFlush();
            // Source pixels per target pixel: 100 drawn at 50 gives 2.0.
            const float fx = float(imageWidth) / float(width);
            const float fy = float(imageHeight) / float(height);
            const bool paletted = IsPaletted();
            const PxRGBQuad* palette = PaletteEntries();
            const PxRGBQuad transparentColour = BackgroundColour();
            const int32_t transparentIndex = m_info.backgroundIndex;
            const bool transparency = composited && transparentIndex != -1;
            // The added 1 makes full opacity exact: alphaMax 255 gives a * 256 >> 8 = a, while 127
            // turns 255 into 127.
            const uint32_t alphaScale = uint32_t(m_info.alphaMax) + 1;
            for (int32_t k = 0; k < dy; ++k) {
                uint8_t* out = canvas.Row(k);
                float sy;
                int32_t row;
                if (scaled) {
                    // Canvas row k counts up from the bottom, as image rows do, so the distance is
                    // taken from the target's lower edge. For 100 rows drawn at 50 with nothing
                    // clipped, k = 0 gives 100 - 50 * 2 = 0 and k = 49 gives 98.
                    sy = float(imageHeight) - float(ymax - k - y) * fy;
                    row = sy < 0 ? 0 : int32_t(floorf(sy));
                } else {
                    // Starts above row 0 when the bottom is clipped: 100 rows at y = 0 with ymax
                    // 80 begin at row 20.
                    row = y + imageHeight - ymax + k;
                    sy = float(row);
                }
                // Float rounding can land just outside the image, and RowPointer and the alpha
                // lookup need a real row.
                row = ClampInt(row, 0, imageHeight - 1);
                const uint8_t* src = RowPointer(row);
                for (int32_t c = 0; c < dx; ++c, out += 3) {
                    float sx;
                    int32_t col;
                    if (scaled) {
                        sx = float(c + xmin - x) * fx;
                        col = sx < 0 ? 0 : int32_t(floorf(sx));
                    } else {
                        col = xmin - x + c;
                        sx = float(col);
                    }
                    col = ClampInt(col, 0, imageWidth - 1);
                    // The alpha plane has one byte per pixel and no row padding, unlike the pixel
                    // rows.
                    uint32_t a = m_alpha ? m_alpha[size_t(row) * imageWidth + col] : 255;
                    a = (a * alphaScale) >> 8;
                    PxRGBQuad colour;
                    int32_t index = -1;
                    if (paletted) {
                        index = PeekPixelIndex(col, row);
                        colour = palette[index];
                        // An entry's reserved byte scales the opacity: 255 leaves it unchanged and
                        // 0 makes it 0.
                        if (m_info.alphaPaletteEnabled) a = (a * (uint32_t(colour.rgbReserved) + 1)) >> 8;
                    } else {
                        colour = {src[3 * col], src[3 * col + 1], src[3 * col + 2], 0};
                    }
                    // Paletted images compare the index, so another entry of the same colour is
                    // still drawn; true-colour images compare the colour itself.
                    if (transparency &&
                        (paletted ? index == transparentIndex : PxQuadEqual(colour, transparentColour)))
                        continue;
                    if (composited && a == 0) continue;
                    // Smoothing replaces just the colour. Transparency and opacity were already
                    // settled from the nearest source pixel.
                    if (scaled && smooth)
                        colour = SampleInterpolated(sx - 0.5f, sy - 0.5f, SampleFilterBilinear, EdgeRuleRepeat,
                                                    nullptr);
                    // Full opacity is copied because the blend below would turn 255 into 255 * 255
                    // >> 8 = 254.
                    if (!composited || a == 255) {
                        out[0] = colour.rgbBlue;
                        out[1] = colour.rgbGreen;
                        out[2] = colour.rgbRed;
                    } else {
                        // Mixes by weights a and 255 - a: colour 200 over 100 with a = 128 gives
                        // (25600 + 12700) >> 8 = 149.
                        out[0] = uint8_t((colour.rgbBlue * a + out[0] * (255 - a)) >> 8);
                        out[1] = uint8_t((colour.rgbGreen * a + out[1] * (255 - a)) >> 8);
                        out[2] = uint8_t((colour.rgbRed * a + out[2] * (255 - a)) >> 8);
                    }
                }
            }
            SetDIBitsToDevice(dc, xmin, ymin, DWORD(dx), DWORD(dy), 0, 0, 0, UINT(dy), canvas.Bits(),
                              canvas.Info(), DIB_RGB_COLORS);
        }
    }
    RestoreDC(dc, saved);
    return 1;
}

// Right and bottom are exclusive. An inverted rectangle yields a negative size, which DrawAt takes
// as the image's own size.
int32_t CPxImage::DrawToRect(HDC dc, const RECT& rect, const RECT* clip, bool smooth)
{
    return DrawAt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

// Hands the stored pixels to GDI with the given raster operation, without the alpha or background
// handling of DrawAt. The context is not saved, so its stretch mode stays COLORONCOLOR. The return
// value says that the call was made, not that GDI drew.
int32_t CPxImage::StretchToDc(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rasterOp) const
{
    if (!m_dib || !dc) return 0;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width, height, 0, 0, Width(), Height(), m_info.bits,
                  reinterpret_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS, rasterOp);
    return 1;
}

// Like StretchToDc, but for a part of the image; the source rectangle is passed on as given.
int32_t CPxImage::StretchPartToDc(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                                  int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                                  uint32_t rasterOp) const
{
    if (!m_dib || !dc) return 0;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, m_info.bits,
                  reinterpret_cast<const BITMAPINFO*>(m_dib), DIB_RGB_COLORS, rasterOp);
    return 1;
}
