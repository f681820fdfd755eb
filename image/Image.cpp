// Construction, buffer ownership and plain accessors of the image object.
#include "image/Image.h"
#include "image/RowObserver.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The depth of the bitmap AllocateDib makes for a depth asked for.
uint32_t BitmapDepth(uint32_t bitsPerPixel)
{
    // Depths round up to the next one offered: 0 gives 1, 2 gives 4, 5 gives 8, and 16 or 32 gives
    // 24.
    if (bitsPerPixel <= 1)
        return 1;
    if (bitsPerPixel <= 4)
        return 4;
    return bitsPerPixel < 9 ? 8 : 24;
}

// Bytes of one bitmap row, padded to 4.
uint64_t BitmapStride(uint64_t width, uint32_t depth)
{
    // Rounds the row's bits up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, 271 / 32
    // = 8 words, so 32 bytes. The 64-bit type keeps wide rows from wrapping.
    return (width * depth + 31) / 32 * 4;
}

}  // namespace

CPxImage::CPxImage(uint32_t type)
{
    Reset(type);
}

// Reset must come first, because AllocateDib begins by freeing whatever the buffer pointers hold.
// A constructor cannot return a failure: a refused size shows as HasPixels() false with the reason
// in LastError().
CPxImage::CPxImage(uint32_t width, int32_t height, uint32_t bitsPerPixel, uint32_t type)
{
    Reset(type);
    AllocateDib(width, height, bitsPerPixel, type);
}

CPxImage::CPxImage(const CPxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    Reset(source.m_info.type);
    CopyFrom(source, copyPixels, copySelection, copyAlpha);
}

CPxImage::~CPxImage()
{
    FreeAll();
}

// Only sets fields and frees nothing, so an image that owns buffers needs FreeAll before it or
// they leak. m_abortSource is left as it is.
void CPxImage::Reset(uint32_t type)
{
    m_exifReader = nullptr;
    memset(&m_exif, 0, sizeof(m_exif));
    m_dib = nullptr;
    m_selection = nullptr;
    m_alpha = nullptr;
    m_layers = nullptr;
    memset(&m_header, 0, sizeof(m_header));
    memset(&m_info, 0, sizeof(m_info));

    m_info.type = type;
    m_info.quality = 90;
    m_info.alphaMax = 255;
    m_info.backgroundIndex = -1;
    m_info.enabled = 1;
    // Must follow the clearing of m_dib, m_header and m_info: the setters write into the last two,
    // and also through m_dib when it is not null.
    SetHorizontalDpi(96);
    SetVerticalDpi(96);

    m_progressProc = nullptr;
    m_abort = 0;
    m_progressStep = 10;
    m_info.escape = 0;
}

// The old buffers go first, so any later failure leaves the image without a bitmap. A ghost gets
// null and keeps what it borrowed. Settings such as resolution and quality survive.
uint8_t* CPxImage::AllocateDib(uint32_t width, int32_t height, uint32_t bitsPerPixel, uint32_t type)
{
    if (!FreeAll())
        return nullptr;
    m_info.bits = nullptr;

    if (width == 0 || height == 0) {
        SetLastError("Create : width and height must be greater than zero");
        return nullptr;
    }
    // Sizes come straight from file headers: a width above INT32_MAX would
    // turn negative in biWidth, and a negative height is no image at all.
    const int32_t signedWidth = static_cast<int32_t>(width);
    if (height < 0) {
        SetLastError("Can't allocate memory");
        return nullptr;
    }
    if (signedWidth <= 0) {
        SetTooLargeError(width, static_cast<uint64_t>(height));
        return nullptr;
    }

    const uint32_t depth = BitmapDepth(bitsPerPixel);
    const uint32_t entries = depth <= 8 ? 1u << depth : 0;
    // FitsSizeCap stores the error text itself. Its limit of 2^30 bytes is also what lets the row
    // stride, the image size and the DibSize() sum fit their 32-bit fields below.
    if (!FitsSizeCap(width, static_cast<uint64_t>(height), depth))
        return nullptr;
    const uint64_t stride = BitmapStride(width, depth);
    const uint64_t imageBytes = stride * static_cast<uint64_t>(height);

    m_header.biClrUsed = entries;
    m_info.type = type;
    m_info.rowStride = static_cast<uint32_t>(stride);
    m_header.biBitCount = static_cast<uint16_t>(depth);
    m_header.biWidth = signedWidth;
    m_header.biSize = sizeof(PxBitmapInfoHeader);
    m_header.biHeight = height;
    m_header.biPlanes = 1;
    m_header.biCompression = 0;
    m_header.biSizeImage = static_cast<uint32_t>(imageBytes);
    m_header.biClrImportant = 0;

    // DibSize() adds up header fields, so biSize, biSizeImage and biClrUsed must be set before
    // this call.
    m_dib = static_cast<uint8_t*>(malloc(DibSize()));
    if (!m_dib) {
        SetLastError("Can't allocate memory");
        return nullptr;
    }
    memset(m_dib + m_header.biSize, 0, PaletteBytes());
    // The block starts with its own copy of the header. Later changes to m_header do not reach it
    // unless they are written twice, as StoreDpi does.
    memcpy(m_dib, &m_header, sizeof(m_header));
    m_info.bits = RowPointer(0);
    return m_dib;
}

// The Exif reader goes even for a ghost, since ShareFrom does not share it. The false result for a
// ghost is what stops AllocateDib and TakeOver from replacing borrowed buffers.
bool CPxImage::FreeAll()
{
    delete m_exifReader;
    m_exifReader = nullptr;

    if (m_info.ghostOf)
        return false;

    if (m_layers) {
        for (int32_t i = 0; i < m_info.layerCount; ++i)
            delete m_layers[i];
        free(m_layers);
        m_layers = nullptr;
    }
    m_info.layerCount = 0;
    free(m_selection);
    m_selection = nullptr;
    free(m_alpha);
    m_alpha = nullptr;
    free(m_dib);
    m_dib = nullptr;
    m_info.bits = nullptr;
    return true;
}

void CPxImage::ResetBlockPointers()
{
    m_info.bits = m_dib ? RowPointer(0) : nullptr;
}

void CPxImage::CopyFrom(const CPxImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    // A ghost's buffers are borrowed; overwriting them would change the owner.
    if (m_info.ghostOf || &source == this)
        return;

    // The whole block comes over, the source's lastError and escape included. ghostOf must be
    // cleared before AllocateDib, whose FreeAll would otherwise take this image for a ghost and
    // refuse.
    m_info = source.m_info;
    m_info.ghostOf = nullptr;
    // Layers are never copied, so the count must not describe the source's.
    m_info.layerCount = 0;
    ResetBlockPointers();

    // Set before AllocateDib, which copies m_header to the front of the new bitmap; the resolution
    // thus lands in both places.
    m_header.biXPelsPerMeter = source.m_header.biXPelsPerMeter;
    m_header.biYPelsPerMeter = source.m_header.biYPelsPerMeter;
    const bool allocated =
        AllocateDib(static_cast<uint32_t>(source.Width()), source.Height(), source.BitsPerPixel(), source.m_info.type) !=
        nullptr;

    if (allocated) {
        if (copyPixels && source.m_dib) {
            // Header, palette and rows are one block, so a single copy moves them all. The smaller
            // of the two sizes bounds both the read and the write.
            const uint32_t size = DibSize() < source.DibSize() ? DibSize() : source.DibSize();
            memcpy(m_dib, source.m_dib, size);
            m_header.biClrImportant = source.m_header.biClrImportant;
        } else {
            // Without the pixels the palette is still taken over, but the rows stay uninitialised
            // and the caller must fill them.
            const uint32_t count = source.PaletteEntryCount() < 256 ? source.PaletteEntryCount() : 256;
            SetPaletteEntries(source.PaletteEntries(), count);
        }
        if (copySelection && source.m_selection)
            CopySelection(source);
        if (copyAlpha && source.m_alpha)
            CopyAlpha(source);
    }
    m_progressProc = source.m_progressProc;
}

void CPxImage::CopyInfoFrom(const CPxImage& source)
{
    // Refused while a bitmap is held, because the copied rowStride would no longer describe its
    // rows. The ghost owner and layer count are kept, as they belong to this image's own buffers.
    if (m_dib || &source == this)
        return;
    CPxImage* const ownGhost = m_info.ghostOf;
    const int32_t ownLayers = m_info.layerCount;
    m_info = source.m_info;
    m_info.ghostOf = ownGhost;
    m_info.layerCount = ownLayers;
    ResetBlockPointers();
}

void CPxImage::ShareFrom(CPxImage* source)
{
    if (!source || source == this)
        return;
    // The result can be ignored: if this image was already a ghost, nothing is freed and the
    // borrowed pointers are simply replaced below.
    FreeAll();
    m_header = source->m_header;
    m_info = source->m_info;
    m_dib = source->m_dib;
    m_selection = source->m_selection;
    m_alpha = source->m_alpha;
    m_layers = source->m_layers;
    // Must come after the block copy, which brings the source's own ghostOf. From here on FreeAll
    // leaves the shared buffers alone.
    m_info.ghostOf = source;
}

bool CPxImage::TakeOver(CPxImage& source)
{
    if (&source == this)
        return m_info.ghostOf == nullptr;
    if (!FreeAll())
        return false;

    m_header = source.m_header;
    // ghostOf moves along with the block, so taking over a ghost makes this image a ghost of the
    // same owner.
    m_info = source.m_info;
    m_dib = source.m_dib;
    m_selection = source.m_selection;
    m_alpha = source.m_alpha;
    m_layers = source.m_layers;

    // Clearing the source keeps its destructor from freeing the moved buffers. It is zeroed, not
    // Reset: its quality and resolution are 0 rather than 90 and 96, and its backgroundIndex is 0
    // rather than -1.
    memset(&source.m_header, 0, sizeof(source.m_header));
    memset(&source.m_info, 0, sizeof(source.m_info));
    source.m_dib = nullptr;
    source.m_selection = nullptr;
    source.m_alpha = nullptr;
    source.m_layers = nullptr;
    return true;
}

int32_t CPxImage::ReportProgress(int32_t done, int32_t total)
{
    if (m_progressProc)
        return m_progressProc(done, total);
    return 0;
}

std::atomic<ImageRowObserver> g_pxRowObserver(nullptr);

void CPxImage::ReportRowProgress(int32_t row, int32_t rowCount)
{
    // Loaded once into a local, so a change from another thread cannot turn it null between test
    // and call. Relaxed order covers the pointer alone; data the observer relies on must be
    // published by other means. It is called for every row, unlike the progress hook.
    if (const ImageRowObserver observer = g_pxRowObserver.load(std::memory_order_relaxed))
        observer(*this, row, rowCount);
    // A step of 0 would divide by zero below. With step 10 and 25 rows, the hook hears of rows 0,
    // 10, 20 and 24; done is the row index, so it does not reach the total.
    const int32_t step = m_progressStep > 0 ? m_progressStep : 1;
    if (row % step == 0 || row == rowCount - 1)
        ReportProgress(row, rowCount);
}

uint8_t* CPxImage::RowPointer(int32_t row) const
{
    // Row 0 is the bottom row. Without a bitmap or outside the height the result is null, which
    // callers must check before writing.
    if (!m_dib || row < 0 || row >= m_header.biHeight)
        return nullptr;
    uint8_t* first = m_dib + m_header.biSize + PaletteBytes();
    return first + static_cast<size_t>(row) * m_info.rowStride;
}

uint32_t CPxImage::DibSize() const
{
    return m_header.biSize + m_header.biSizeImage + m_header.biClrUsed * 4;
}

bool CPxImage::IsInside(int32_t x, int32_t y) const
{
    return x >= 0 && y >= 0 && x < m_header.biWidth && y < m_header.biHeight;
}

void CPxImage::FillBits(uint8_t value)
{
    if (!m_dib)
        return;
    // Turns a pixel value into a byte of equal pixels: at 1 bit any non-zero value sets all eight,
    // at 4 bits 3 becomes 3 x 17 = 0x33. At 24 bits the three channels get the same value, which
    // gives a grey. Row padding is filled too.
    if (m_header.biBitCount == 1 && value != 0)
        value = 255;
    else if (m_header.biBitCount == 4)
        value = static_cast<uint8_t>((value & 15) * 17);
    memset(RowPointer(0), value, m_header.biSizeImage);
}

int32_t CPxImage::PixelKind() const
{
    // Alpha is tested first, so a paletted image with an alpha plane also gives 4.
    if (m_alpha)
        return 4;
    return m_header.biBitCount <= 8 ? 1 : 2;
}

void CPxImage::SetLastError(const char* text)
{
    if (!text)
        text = "";
    // Formatting a buffer into itself is undefined behaviour, so the stored text is left alone.
    // Only its start is recognised; a pointer further into lastError must not be passed.
    if (text == m_info.lastError)
        return;
    snprintf(m_info.lastError, sizeof(m_info.lastError), "%s", text);
}

bool CPxImage::FitsSizeCap(uint64_t width, uint64_t height, uint32_t bitsPerPixel)
{
    // Sizes come from file headers: divided rather than multiplied, which
    // could wrap. A width of 0 has nothing to refuse here.
    const uint64_t stride = width <= INT32_MAX ? BitmapStride(width, BitmapDepth(bitsPerPixel)) : 0;
    // Height is compared with the whole rows that fit: at 20000 pixels and 24 bits a row takes
    // 60000 bytes, so 17895 rows pass and 17896 do not. A stride of 0 here means width 0 and skips
    // the division.
    if (width <= INT32_MAX && (stride == 0 || height <= kPxMaxImageBytes / stride))
        return true;
    SetTooLargeError(width, height);
    return false;
}

const char* CPxImage::SetTooLargeError(uint64_t width, uint64_t height)
{
    // The cap is on bytes of one buffer; in colour (3 bytes a pixel with the
    // rows' padding aside) that is the pixel count a user can compare with.
    snprintf(m_info.lastError, sizeof(m_info.lastError),
             "The picture is too large: %llu x %llu pixels; this program holds at most %llu MB of pixels "
             "(about %llu million pixels in colour)",
             static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
             static_cast<unsigned long long>(kPxMaxImageBytes >> 20),
             static_cast<unsigned long long>(kPxMaxImageBytes / 3 / 1000000));
    return m_info.lastError;
}

// Stores a resolution in the info block, the header and, when there is one,
// the header at the front of the bitmap; a value <= 0 means 96.
static void StoreDpi(int32_t dpi, int32_t* infoDpi, int32_t* headerPels, int32_t* bitmapPels)
{
    if (dpi <= 0)
        dpi = 96;
    // Dots per inch to dots per metre, rounded: 96 gives 3780 and 300 gives 11811. The limit below
    // matters because converting a double beyond the int32_t range is undefined.
    const double pels = std::floor(dpi * 39.37007874015748 + 0.5);
    *infoDpi = dpi;
    *headerPels = pels > 2147483647.0 ? 2147483647 : static_cast<int32_t>(pels);
    if (bitmapPels)
        *bitmapPels = *headerPels;
}

void CPxImage::SetHorizontalDpi(int32_t dpi)
{
    // AllocateDib puts the header at the front of the block, hence the cast. A ghost shares that
    // block, so its change also reaches the header in the owner's bitmap.
    PxBitmapInfoHeader* stored = reinterpret_cast<PxBitmapInfoHeader*>(m_dib);
    StoreDpi(dpi, &m_info.xDpi, &m_header.biXPelsPerMeter, stored ? &stored->biXPelsPerMeter : nullptr);
}

void CPxImage::SetVerticalDpi(int32_t dpi)
{
    PxBitmapInfoHeader* stored = reinterpret_cast<PxBitmapInfoHeader*>(m_dib);
    StoreDpi(dpi, &m_info.yDpi, &m_header.biYPelsPerMeter, stored ? &stored->biYPelsPerMeter : nullptr);
}

void CPxImage::SetOffset(int32_t x, int32_t y)
{
    m_info.offsetX = x;
    m_info.offsetY = y;
}

uint32_t CPxImage::FormatOption(uint32_t type) const
{
    if (type == IMAGE_TYPE_UNKNOWN)
        type = m_info.type;
    if (type >= IMAGE_TYPE_COUNT)
        return 0;
    return m_info.formatOptions[type];
}

bool CPxImage::SetFormatOption(uint32_t word, uint32_t type)
{
    if (type == IMAGE_TYPE_UNKNOWN)
        type = m_info.type;
    // Checked after the substitution, so the image's own type is held to the array bounds as well.
    if (type >= IMAGE_TYPE_COUNT)
        return false;
    m_info.formatOptions[type] = word;
    return true;
}

void CPxImage::SetBackgroundColour(uint32_t colour)
{
    // 0x112233 gives red 0x11, green 0x22, blue 0x33. A Windows COLORREF keeps red in the low byte
    // and would come out with red and blue exchanged.
    m_info.backgroundColour.rgbBlue = static_cast<uint8_t>(colour & 0xFF);
    m_info.backgroundColour.rgbGreen = static_cast<uint8_t>((colour >> 8) & 0xFF);
    m_info.backgroundColour.rgbRed = static_cast<uint8_t>((colour >> 16) & 0xFF);
    m_info.backgroundColour.rgbReserved = 0;
}

PxRGBQuad CPxImage::BackgroundColour() const
{
    // Below 24 bits the index takes precedence over the stored colour. Only -1 means none; any
    // other index outside the palette gives black instead of falling back to the stored colour.
    if (m_header.biBitCount < 24 && m_info.backgroundIndex != -1) {
        if (m_info.backgroundIndex < 0 || static_cast<uint32_t>(m_info.backgroundIndex) >= PaletteEntryCount()) {
            PxRGBQuad none = {0, 0, 0, 0};
            return none;
        }
        return PaletteColour(static_cast<uint8_t>(m_info.backgroundIndex));
    }
    return m_info.backgroundColour;
}

uint8_t CPxImage::ScaledDecodeSize(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) const
{
    const int32_t scale = m_info.decodeScale == 0 ? 1 : m_info.decodeScale;
    // Division truncates: 800 x 600 at scale 4 gives 200 x 150 and returns 4, while 1000 x 6 at
    // scale 8 would give a height of 0, so it stays full size and returns 1.
    const int32_t w = width / scale;
    const int32_t h = height / scale;
    int32_t resultWidth = width;
    int32_t resultHeight = height;
    uint8_t result = 1;
    // An image thinner than the factor in either direction decodes at full
    // size, so the caller always gets a usable size with a matching scale.
    if (w != 0 && h != 0) {
        resultWidth = w;
        resultHeight = h;
        result = static_cast<uint8_t>(scale);
    }
    if (outWidth)
        *outWidth = resultWidth;
    if (outHeight)
        *outHeight = resultHeight;
    return result;
}

uint8_t CPxImage::ReducedDecodeSize(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) const
{
    int32_t factor = 1;
    // Doubles while the result stays within decodeScale and 8: a scale of 7 gives 4, 20 gives 8,
    // and 0 or 1 leaves 1.
    while (factor < 8 && factor * 2 <= m_info.decodeScale)
        factor *= 2;
    int32_t resultWidth = width / factor;
    int32_t resultHeight = height / factor;
    if (resultWidth == 0 || resultHeight == 0) {
        resultWidth = width;
        resultHeight = height;
        factor = 1;
    }
    if (outWidth)
        *outWidth = resultWidth;
    if (outHeight)
        *outHeight = resultHeight;
    return static_cast<uint8_t>(factor);
}

bool CPxImage::IsBlackAndWhite() const
{
    const PxRGBQuad* palette = PaletteEntries();
    if (!palette || PaletteEntryCount() != 2)
        return false;
    // Gives 0 for pure black, 1 for pure white and -1 for anything else; the reserved byte is
    // ignored.
    auto level = [](const PxRGBQuad& c) {
        if (c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0)
            return 0;
        if (c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255)
            return 1;
        return -1;
    };
    const int first = level(palette[0]);
    const int second = level(palette[1]);
    // The two must differ, so a new 1-bit image, whose zeroed palette is black twice, does not
    // qualify until its palette is set.
    return first >= 0 && second >= 0 && first != second;
}
