/*
 * Decodes a metafile from a stream into the image's DIB by having GDI play it. The bytes are first
 * tried as a placeable metafile; if that is refused, the stream is rewound and the same bytes go
 * to GDI as an enhanced metafile. Both routes end in one enhanced metafile handle and a natural
 * size, which Decode then overrides, limits, draws off-screen and copies back with GetDIBits. GDI
 * handles sit in small owner classes, so a throw or an early return still releases them. Most
 * failures are thrown as C strings and recorded through SetLastError, while a few just return
 * false.
 */
#include "image/ImageWMF.h"

#include <cstring>
#include <new>
#include <vector>

#define NOMINMAX
#include <windows.h>

#include "image/Stream.h"

namespace {

// Compared with the first four bytes of the stream read low byte first, so on disk they are D7 CD
// C6 9A.
const uint32_t kPlaceableKey = 0x9AC6CDD7u;
const int32_t kMaxSide = 4000;
// Below this both picture extents are scaled up by ten, so that GDI's
// conversion keeps the precision of small pictures.
const int32_t kMinExtent = 6554;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before the shift; a top byte of 0x80 or more moved up 24 places
// would not fit a signed int.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The screen's context, released on every path.
class ScreenDc {
public:
    ScreenDc() : m_dc(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        // A context from GetDC goes back with ReleaseDC; DeleteDC is for contexts that were
        // created, as in OffscreenBitmap.
        if (m_dc) ReleaseDC(nullptr, m_dc);
    }
    HDC Get() const { return m_dc; }

private:
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC m_dc;
};

// Sole owner of an enhanced metafile handle. Reset deletes the handle it held before taking the
// new one, so Reset(nullptr) frees early and the destructor then has nothing left to do.
class EnhMetafile {
public:
    EnhMetafile() : m_handle(nullptr) {}
    ~EnhMetafile() { Reset(nullptr); }
    void Reset(HENHMETAFILE handle)
    {
        if (m_handle) DeleteEnhMetaFile(m_handle);
        m_handle = handle;
    }
    HENHMETAFILE Get() const { return m_handle; }

private:
    EnhMetafile(const EnhMetafile&) = delete;
    EnhMetafile& operator=(const EnhMetafile&) = delete;
    HENHMETAFILE m_handle;
};

// An off-screen bitmap selected into its own memory context for drawing.
class OffscreenBitmap {
public:
    OffscreenBitmap() : m_dc(nullptr), m_bitmap(nullptr), m_previous(nullptr) {}
    ~OffscreenBitmap()
    {
        // GDI will not delete a bitmap that is still selected into a context, so the old one is
        // put back first.
        Deselect();
        if (m_dc) DeleteDC(m_dc);
        if (m_bitmap) DeleteObject(m_bitmap);
    }
    bool Create(HDC screen, int32_t width, int32_t height)
    {
        // Compatible with the screen and not with the memory context: a fresh memory context holds
        // a monochrome bitmap, and matching it would give 1-bit pixels.
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        m_dc = CreateCompatibleDC(screen);
        // Both handles are already stored in members, so if only one was made the destructor still
        // frees it.
        if (!m_bitmap || !m_dc) return false;
        m_previous = SelectObject(m_dc, m_bitmap);
        return true;
    }
    // GetDIBits wants the bitmap out of every context.
    void Deselect()
    {
        if (m_previous) SelectObject(m_dc, m_previous);
        m_previous = nullptr;
    }
    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    OffscreenBitmap(const OffscreenBitmap&) = delete;
    OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// kNo sends Decode on to ReadEnhanced. kEmptyBox does not, and leaves the caller's size at 0,
// which Decode turns into an error.
enum class Placeable { kNo, kYes, kEmptyBox };

// A 22-byte placeable header and the standard metafile after it. On kYes
// the metafile is converted and the natural size set; kEmptyBox is a valid
// header whose box is less than a pixel on the screen.
Placeable ReadPlaceable(CPxStream* stream, int32_t start, HDC screen, EnhMetafile* metafile, int32_t* width,
                        int32_t* height)
{
    uint8_t header[22];
    if (stream->ReadItems(header, 1, sizeof(header)) != sizeof(header)) return Placeable::kNo;
    if (Le32(header) != kPlaceableKey) return Placeable::kNo;
    uint16_t checksum = 0;
    // The XOR of the first ten 16-bit words must equal the eleventh, at offset 20.
    for (int i = 0; i < 20; i += 2) checksum ^= Le16(header + i);
    if (checksum != Le16(header + 20)) return Placeable::kNo;
    // Box corners are signed: the int16_t cast turns 0xFFFF into -1 before widening.
    const int32_t left = int16_t(Le16(header + 6));
    const int32_t top = int16_t(Le16(header + 8));
    const int32_t right = int16_t(Le16(header + 10));
    const int32_t bottom = int16_t(Le16(header + 12));
    const int32_t inch = Le16(header + 14);
    // Units per inch is a divisor below, so 0 must be refused here.
    if (inch == 0 || inch > 2540) return Placeable::kNo;

    uint8_t metaHeader[18];
    if (stream->ReadItems(metaHeader, 1, sizeof(metaHeader)) != sizeof(metaHeader)) return Placeable::kNo;
    const uint16_t type = Le16(metaHeader);
    // The size field counts 16-bit words. Doubling it in 64 bits cannot overflow, and the
    // comparison with the stream's length keeps a false size from causing a huge allocation.
    const uint64_t bytes = uint64_t(Le32(metaHeader + 6)) * 2;
    const int32_t length = stream->Length();
    if ((type != 1 && type != 2) || bytes < sizeof(metaHeader) || length < start ||
        bytes > uint64_t(length - start))
        return Placeable::kNo;

    const int32_t ppiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int32_t ppiY = GetDeviceCaps(screen, LOGPIXELSY);
    // Box units to screen pixels: 1000 units at 500 per inch on a 96 dpi screen give 1000 * 96 /
    // 500 = 192.
    const int32_t naturalWidth = (right - left) * ppiX / inch;
    const int32_t naturalHeight = (bottom - top) * ppiY / inch;
    // A box turned inside out, flat, or smaller than a pixel: nothing to
    // draw, and an extent of 0 could never be scaled up below.
    if (naturalWidth <= 0 || naturalHeight <= 0) return Placeable::kEmptyBox;

    std::vector<uint8_t> data(static_cast<size_t>(bytes));
    // The 18 bytes of metaHeader belong to the metafile itself, so reading starts again right
    // after the 22-byte placeable header.
    if (!stream->SeekTo(start + 22, 0) || stream->ReadItems(data.data(), 1, data.size()) != data.size())
        return Placeable::kNo;

    METAFILEPICT picture;
    picture.mm = MM_ANISOTROPIC;
    picture.xExt = naturalWidth;
    picture.yExt = naturalHeight;
    picture.hMF = nullptr;
    // Both extents grow together, so the proportions hold, and the loop ends once either is large
    // enough: 192 x 96 becomes 19200 x 9600 after two rounds. The drawn size comes from the
    // natural size, not from these.
    while (picture.xExt < kMinExtent && picture.yExt < kMinExtent) {
        picture.xExt *= 10;
        picture.yExt *= 10;
    }
    HENHMETAFILE converted = SetWinMetaFileBits(UINT(data.size()), data.data(), screen, &picture);
    if (!converted) {
        picture.mm = MM_TEXT;
        converted = SetWinMetaFileBits(UINT(data.size()), data.data(), screen, &picture);
    }
    if (!converted) return Placeable::kNo;
    // The outputs are written only from here on, so the other results leave the caller's handle
    // and size untouched.
    metafile->Reset(converted);
    *width = naturalWidth;
    *height = naturalHeight;
    return Placeable::kYes;
}

bool ReadEnhanced(CPxStream* stream, int32_t start, EnhMetafile* metafile, int32_t* width, int32_t* height)
{
    const int32_t length = stream->Length();
    // Also keeps the subtraction below positive before it becomes a size_t.
    if (length <= start || !stream->SeekTo(start, 0)) return false;
    std::vector<uint8_t> data(static_cast<size_t>(length - start));
    if (stream->ReadItems(data.data(), 1, data.size()) != data.size()) return false;
    HENHMETAFILE handle = SetEnhMetaFileBits(UINT(data.size()), data.data());
    if (!handle) return false;
    // Ownership passes before the header is queried, so a failure there still frees the handle.
    metafile->Reset(handle);
    ENHMETAHEADER header;
    memset(&header, 0, sizeof(header));
    if (!GetEnhMetaFileHeader(handle, sizeof(header), &header)) return false;
    *width = header.rclBounds.right - header.rclBounds.left;
    *height = header.rclBounds.bottom - header.rclBounds.top;
    return true;
}

}  // namespace

CPxImageWMF::CPxImageWMF() : CPxImage(IMAGE_TYPE_WMF) {}

bool CPxImageWMF::Decode(CPxStream* stream)
{
    return Decode(stream, 0, 0);
}

bool CPxImageWMF::Decode(CPxStream* stream, int32_t forcedWidth, int32_t forcedHeight)
{
    try {
        if (!stream) throw "corrupted WMF";
        ScreenDc screen;
        if (!screen.Get()) return false;
        const int32_t screenBits = GetDeviceCaps(screen.Get(), BITSPIXEL);

        const int32_t start = stream->Position();
        EnhMetafile metafile;
        int32_t width = 0;
        int32_t height = 0;
        const Placeable placeable = ReadPlaceable(stream, start, screen.Get(), &metafile, &width, &height);
        if (placeable == Placeable::kNo && !ReadEnhanced(stream, start, &metafile, &width, &height))
            throw "corrupted WMF";

        // With escape set on entry, only the size and depth are reported in the header. The call
        // still returns false, with "Cancelled" as its message.
        if (m_info.escape) {
            m_header.biBitCount = uint16_t(screenBits);
            m_header.biWidth = width;
            m_header.biHeight = height;
            throw "Cancelled";
        }
        if (width <= 0 || height <= 0) throw "empty WMF";

        // Each side is forced on its own, so forcing one alone changes the proportions.
        if (forcedWidth > 0) width = forcedWidth;
        if (forcedHeight > 0) height = forcedHeight;
        // Shrinks in proportion, width first: 5000 x 20000 becomes 4000 x 16000, then 1000 x 4000.
        // The products are taken in 64 bits because a large side times 4000 can pass 32.
        if (width > kMaxSide) {
            height = int32_t(int64_t(height) * kMaxSide / width);
            width = kMaxSide;
        }
        if (height > kMaxSide) {
            width = int32_t(int64_t(width) * kMaxSide / height);
            height = kMaxSide;
        }
        // Checked again because the division can lose the short side: 10000 x 1 gives a height of
        // 4000 / 10000 = 0.
        if (width <= 0 || height <= 0) throw "empty WMF";

        OffscreenBitmap offscreen;
        if (!offscreen.Create(screen.Get(), width, height)) return false;
        HDC dc = offscreen.Dc();
        RECT whole = {0, 0, width, height};
        const COLORREF previousBackground = SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        // Opaque text output with no text fills the rectangle with the background colour, so areas
        // the metafile leaves alone show the window colour.
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &whole, nullptr, 0, nullptr);
        SetBkColor(dc, previousBackground);
        const int32_t bits = GetDeviceCaps(dc, BITSPIXEL);

        HPALETTE palette = nullptr;
        HPALETTE previousPalette = nullptr;
        const UINT entries = GetEnhMetaFilePaletteEntries(metafile.Get(), 0, nullptr);
        if (entries > 0 && entries != GDI_ERROR) {
            // LOGPALETTE already contains one entry, so this leaves room for one more than needed.
            // Without GMEM_MOVEABLE the block is fixed and the returned handle is its address.
            const size_t bytes = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries;
            LOGPALETTE* logical = static_cast<LOGPALETTE*>(GlobalAlloc(GMEM_ZEROINIT, bytes));
            if (!logical) throw "Cancelled";
            logical->palVersion = 0x300;
            logical->palNumEntries = WORD(entries);
            GetEnhMetaFilePaletteEntries(metafile.Get(), entries, logical->palPalEntry);
            palette = CreatePalette(logical);
            GlobalFree(logical);
            // A palette that cannot be created is not an error; the picture is played without it.
            if (palette) {
                previousPalette = SelectPalette(dc, palette, FALSE);
                RealizePalette(dc);
            }
        }
        PlayEnhMetaFile(dc, metafile.Get(), &whole);
        if (palette) {
            // The palette has to leave the context before it can be deleted.
            SelectPalette(dc, previousPalette, FALSE);
            DeleteObject(palette);
        }
        offscreen.Deselect();
        // Drawing is done, so the metafile's memory is given back before AllocateDib asks for the
        // pixels.
        metafile.Reset(nullptr);
        if (m_info.escape) throw "Cancelled";

        if (!AllocateDib(uint32_t(width), height, uint32_t(bits), IMAGE_TYPE_WMF)) return false;
        // GetDIBits fills the colour table of a paletted target through the
        // image's own header and palette.
        const int rows = GetDIBits(dc, offscreen.Bitmap(), 0, UINT(height), m_info.bits,
                                   reinterpret_cast<BITMAPINFO*>(m_dib), DIB_RGB_COLORS);
        // GetDIBits may rewrite fields of the header it is given, so the image's own copy is put
        // back; the colour table behind it is not touched.
        memcpy(m_dib, &m_header, sizeof(m_header));
        return rows > 0;
    } catch (const char* message) {
        SetLastError(message);
    } catch (const std::bad_alloc&) {
        SetLastError("Can't allocate memory");
    }
    return false;
}

bool CPxImageWMF::Encode(CPxStream* stream)
{
    if (!stream) return false;
    SetLastError("Save WMF not supported");
    return false;
}
