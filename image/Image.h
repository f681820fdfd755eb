// The raster image object of the program: a packed device-independent bitmap
// (header, palette, bottom-up rows padded to 4 bytes) with its settings,
// optional selection mask and alpha plane, and a progress hook.
#ifndef ORVANE_IMAGE_IMAGE_H
#define ORVANE_IMAGE_IMAGE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "image/Exif.h"
#include "image/ImageType.h"
#include "image/PxTypes.h"

class CPxImage;
class CPxStream;

#ifdef PX_WIN32
// windows.h's STRICT handle types, so this header needs no windows.h.
struct HINSTANCE__;
struct HRSRC__;
#endif

// (done, total); the result is ignored. Runs on the working thread.
typedef int32_t (*ImageProgressProc)(int32_t done, int32_t total);

// Every buffer of an image (pixel rows, selection mask, alpha plane) is
// refused above this size.
const uint64_t kPxMaxImageBytes = uint64_t(1) << 30;

struct ImageInfoBlock {
    uint32_t rowStride;       // bytes per row, padded to 4
    uint8_t* bits;            // first (bottom) pixel row inside the bitmap
    CPxImage* ghostOf;        // owner of the borrowed buffers, null when owning
    CPxImage* parent;         // unused
    uint32_t type;            // ImageType
    char lastError[256];
    int32_t progress;         // percentage done of the running operation
    int32_t escape;           // non-zero: stop, or read the dimensions only
    int32_t backgroundIndex;  // -1 for none
    PxRGBQuad backgroundColour;
    uint8_t quality;
    uint8_t decodeScale;      // 0 and 1 mean full size
    int32_t frame;
    int32_t frameCount;
    uint32_t frameDelay;
    int32_t xDpi;
    int32_t yDpi;
    PxRect selectionBox;      // half-open, rows from the bottom
    uint8_t alphaMax;
    uint8_t alphaPaletteEnabled;
    uint8_t enabled;
    int32_t offsetX;
    int32_t offsetY;
    uint32_t formatOptions[IMAGE_TYPE_COUNT];
    PxRGBQuad nearestColour;
    uint8_t nearestIndex;
    uint8_t nearestValid;
    int32_t layerCount;
    uint32_t flags;           // unused
};

// ((G x 601 + R x 306 + B x 117) >> 10) of the first blue-green-red triple
// minus the same of the second.
int32_t CompareLuminance(const void* first, const void* second);

class CPxImage {
public:
    // ---- Construction and state ----
    explicit CPxImage(uint32_t type = IMAGE_TYPE_UNKNOWN);
    CPxImage(uint32_t width, int32_t height, uint32_t bitsPerPixel, uint32_t type);
    CPxImage(const CPxImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
    virtual ~CPxImage();

    void Reset(uint32_t type);
    // Frees the current buffers, then makes an image of depth 1, 4, 8 or 24
    // (rounded up) with a zeroed palette and uninitialised rows.
    uint8_t* AllocateDib(uint32_t width, int32_t height, uint32_t bitsPerPixel, uint32_t type);
    // False for a ghost, which frees nothing but its Exif reader.
    bool FreeAll();
    void CopyFrom(const CPxImage& source, bool copyPixels, bool copySelection, bool copyAlpha);
    // Only when this image has no bitmap.
    void CopyInfoFrom(const CPxImage& source);
    // Borrows the source's buffers; the source must outlive this image.
    void ShareFrom(CPxImage* source);
    // Moves the source's buffers and info block here and leaves it empty.
    bool TakeOver(CPxImage& source);

    // ---- Progress and abort ----
    int32_t ReportProgress(int32_t done, int32_t total);
    // The row-loop rule: reports when row is a multiple of m_progressStep or
    // the last of rowCount rows.
    void ReportRowProgress(int32_t row, int32_t rowCount);
    // Row loops of the decoders test this before each row.
    bool IsAborted() const { return m_abort != 0 || (m_abortSource && *m_abortSource != 0); }
    // Row loops of the processing operations test this (abort or escape).
    bool IsStopRequested() const { return IsAborted() || m_info.escape != 0; }

    // ---- Bitmap access ----
    uint8_t* RowPointer(int32_t row) const;
    uint32_t DibSize() const;
    bool IsInside(int32_t x, int32_t y) const;
    void FillBits(uint8_t value);

    int32_t Width() const { return m_header.biWidth; }
    int32_t Height() const { return m_header.biHeight; }
    uint16_t BitsPerPixel() const { return m_header.biBitCount; }
    uint32_t RowStride() const { return m_info.rowStride; }
    uint32_t PaletteEntryCount() const { return m_header.biClrUsed; }
    bool IsPaletted() const { return m_header.biClrUsed != 0; }
    int32_t PixelKind() const;
    uint32_t Type() const { return m_info.type; }
    uint8_t* PackedDib() const { return m_dib; }
    bool HasPixels() const { return m_dib != nullptr; }
    const char* LastError() const { return m_info.lastError; }
    // Copies at most 255 characters. Passing LastError() itself keeps the
    // text, so a codec that hands the stored message back up unchanged may.
    void SetLastError(const char* text);
    // The message for a picture beyond kPxMaxImageBytes, with its size and
    // the limit; returns LastError(), for the codecs that pass a message up.
    const char* SetTooLargeError(uint64_t width, uint64_t height);
    // Whether a width x height bitmap of that depth, as AllocateDib makes
    // it, stays within kPxMaxImageBytes; when it does not, LastError() says
    // the picture is too large. The decoders that read at a reduced size ask
    // it of the picture's own size before they reduce: a picture the full
    // decode refuses is refused at every decode scale, with the same reason,
    // rather than read as a small bitmap that its file may not fill.
    bool FitsSizeCap(uint64_t width, uint64_t height, uint32_t bitsPerPixel);

    int32_t HorizontalDpi() const { return m_info.xDpi; }
    int32_t VerticalDpi() const { return m_info.yDpi; }
    void SetHorizontalDpi(int32_t dpi);
    void SetVerticalDpi(int32_t dpi);
    uint8_t SaveQuality() const { return m_info.quality; }
    void SetSaveQuality(uint8_t quality) { m_info.quality = quality; }
    uint8_t DecodeScale() const { return m_info.decodeScale; }
    void SetDecodeScale(uint8_t scale) { m_info.decodeScale = scale; }
    void SetEscapeCode(int32_t code) { m_info.escape = code; }
    int32_t ProgressPercent() const { return m_info.progress; }
    void SelectFrame(int32_t frame) { m_info.frame = frame; }
    int32_t FrameCount() const { return m_info.frameCount; }
    uint32_t FrameDelay() const { return m_info.frameDelay; }
    void SetOffset(int32_t x, int32_t y);
    // type 0 means the image's own type; above 17 gives 0 / is refused.
    uint32_t FormatOption(uint32_t type = IMAGE_TYPE_UNKNOWN) const;
    bool SetFormatOption(uint32_t word, uint32_t type = IMAGE_TYPE_UNKNOWN);
    int32_t BackgroundIndex() const { return m_info.backgroundIndex; }
    void SetBackgroundIndex(int32_t index) { m_info.backgroundIndex = index; }
    bool HasBackgroundIndex() const { return m_info.backgroundIndex >= 0; }
    // Keeps the low 24 bits byte for byte (no red/blue swap); reserved = 0.
    void SetBackgroundColour(uint32_t colour);
    PxRGBQuad BackgroundColour() const;

    // ---- Palette ----
    uint32_t PaletteBytes() const;
    PxRGBQuad* PaletteEntries() const;
    PxRGBQuad PaletteColour(uint8_t index) const;
    bool PaletteColourParts(uint8_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const;
    void SetPaletteColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t reserved = 0);
    void SetPaletteQuad(uint8_t index, PxRGBQuad colour);
    void SetPaletteEntries(const PxRGBQuad* entries, uint32_t count);
    void SetPaletteFromTriples(const uint8_t* rgb, uint32_t count);
    void SetPaletteFromChannels(uint32_t count, const uint8_t* reds, const uint8_t* greens, const uint8_t* blues);
    void SetGreyPalette();
    bool HasGreyPalette() const;
    // Two entries, one pure black and one pure white, in either order: what
    // the formats' bilevel kinds (fax TIFF, 1-bit PCX) can say.
    bool IsBlackAndWhite() const;
    bool PaletteHasAlpha() const;
    void SetImportantColours(uint32_t count);
    void SwapPaletteIndices(uint8_t a, uint8_t b);
    void LoadStandardPalette();
    uint8_t NearestPaletteIndex(PxRGBQuad colour);

    // ---- Pixels (x from the left, y from the bottom row) ----
    uint8_t ReadPixelIndex(int32_t x, int32_t y) const;
    uint8_t PeekPixelIndex(int32_t x, int32_t y) const;
    void WritePixelIndex(int32_t x, int32_t y, uint8_t index);
    PxRGBQuad ReadPixelColor(int32_t x, int32_t y, bool withAlpha = true) const;
    PxRGBQuad PeekPixelColor(int32_t x, int32_t y) const;
    void WritePixelColor(int32_t x, int32_t y, PxRGBQuad colour, bool setAlpha = false);
    void WritePixelColor(int32_t x, int32_t y, uint32_t colorref);
    uint8_t* PixelPointer(int32_t x, int32_t y) const;
    void SwapRedBlue(uint8_t* buffer, uint32_t length) const;

    // ---- Selection ----
    bool HasSelection() const { return m_selection != nullptr; }
    void SelectionBounds(PxRect* bounds) const;
    bool CreateSelection();
    bool ClearSelection();
    bool IsSelected(int32_t x, int32_t y) const;
    // right and top are exclusive; the corners may come in any order.
    bool ExtendSelection(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool CopySelection(const CPxImage& source);

    // ---- Alpha plane ----
    bool HasAlpha() const { return m_alpha != nullptr; }
    bool CreateAlpha();
    void DeleteAlpha();
    bool CopyAlpha(const CPxImage& source);
    void WriteAlpha(int32_t x, int32_t y, uint8_t value);
    uint8_t ReadAlpha(int32_t x, int32_t y) const;
    uint8_t* AlphaPointer(int32_t x, int32_t y) const;
    uint8_t PeekAlpha(int32_t x, int32_t y) const;
    bool FlipAlpha();
    bool MirrorAlpha();

    // ---- Load and save by format ----
    bool ReadStream(CPxStream* stream, uint32_t type);
    bool WriteStream(CPxStream* stream, uint32_t type);
    bool ReadStdioFile(FILE* file, uint32_t type);
    bool WriteStdioFile(FILE* file, uint32_t type);
    // Paths may be Windows paths in the Winelib build. A type outside 1..17
    // probes every decoder; a failed typed decode falls back to probing.
    bool LoadFromFile(const char* path, uint32_t type);
    // As LoadFromFile, from the stream's position on.
    bool LoadFromStream(CPxStream* stream, uint32_t type);
    // Writes a temporary file next to the target and replaces the target only
    // when the encoder succeeded. A target that cannot be opened fails
    // without a message; a write or the final replace that fails says
    // "Can't write file: " and the system's words for the reason.
    bool SaveToFile(const char* path, uint32_t type);
#ifdef PX_WIN32
    // A null module means the program's own.
    bool LoadFromResource(HRSRC__* resource, uint32_t type, HINSTANCE__* module = nullptr);
#endif
    // True when encoding must not start ("null file handler", "null image!!!").
    bool EncodeCheck(CPxStream* stream);
    // Size to decode at for decodeScale; returns the effective scale.
    uint8_t ScaledDecodeSize(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) const;
    // Size of the area-averaged reduced reads (BMP, PNG, TIFF): the factor
    // is the largest power of two not above decodeScale, at most 8, as JPEG's
    // scaled decode takes it, so that a thumbnail shrinks the rest of the way
    // from a picture several times its size (two box filters of nearly the
    // same width blur fine detail). Returns the effective factor.
    uint8_t ReducedDecodeSize(int32_t width, int32_t height, int32_t* outWidth, int32_t* outHeight) const;

    // ---- Geometric transforms ----
    // Each takes an optional destination (null = in place). With one, the
    // result is left there and this image is unchanged. The flips, Skew and
    // CircleWarp write into the destination's bitmap, which is expected to
    // hold a copy of this image (one of another shape is made a copy first).
    bool ToGrayscale(CPxImage* destination = nullptr);
    bool FlipVertically(CPxImage* destination = nullptr);
    bool FlipHorizontally(CPxImage* destination = nullptr);
    bool Rotate90Ccw(CPxImage* destination = nullptr);
    bool Rotate90Cw(CPxImage* destination = nullptr);
    bool Rotate180(CPxImage* destination = nullptr);
    // angle in degrees, positive turns clockwise; filter is a SampleFilter,
    // edgeRule an EdgeRule (image/Interpolation.h); a null replacement means
    // white with alpha 0.
    bool RotateFreeAngle(float angle, CPxImage* destination, int32_t filter, int32_t edgeRule,
                         const PxRGBQuad* replacement, uint8_t rightAngleShortcut, uint8_t keepSize);
    // Picture coordinates counted from the top row; right and bottom exclusive.
    bool Crop(int32_t left, int32_t top, int32_t right, int32_t bottom, CPxImage* destination = nullptr);
    bool Skew(float xGain, float yGain, int32_t pivotX, int32_t pivotY, uint8_t interpolate,
              CPxImage* destination = nullptr);
    // type 0 punch, 1 pinch, 2 swirl, 3 cylinder, 4 bathroom; radius 0 = automatic.
    bool CircleWarp(int32_t type, int32_t radius, float factor, CPxImage* destination = nullptr);
    bool Mosaic(int32_t blockSize, CPxImage* destination = nullptr);
    // ---- end ----

    // ---- Resampling and thumbnails ----
    // mode 1 nearest pixel, 2 bicubic B-spline, anything else bilinear (or
    // the area-averaging shrink for 24-bit images smaller in both directions).
    bool Resize(int32_t newWidth, int32_t newHeight, int32_t mode = 0, CPxImage* destination = nullptr);
    // Shrinks into width x height keeping the aspect, then centres on a canvas
    // of exactly that size.
    bool MakeThumbnail(int32_t width, int32_t height, PxRGBQuad canvasColour, CPxImage* destination = nullptr);
    bool CentreOnCanvas(int32_t width, int32_t height, PxRGBQuad canvasColour, CPxImage* destination = nullptr);
    bool ExpandCanvas(int32_t left, int32_t top, int32_t right, int32_t bottom, PxRGBQuad canvasColour,
                      CPxImage* destination = nullptr);
    // edgeRule is an EdgeRule and filter a SampleFilter (image/Interpolation.h);
    // a null replacement means white with alpha 0.
    PxRGBQuad SampleWithEdge(int32_t x, int32_t y, int32_t edgeRule, const PxRGBQuad* replacement) const;
    PxRGBQuad SampleInterpolated(float x, float y, int32_t filter, int32_t edgeRule,
                                 const PxRGBQuad* replacement) const;
    void MapOutsideCoordinates(int32_t& x, int32_t& y, int32_t edgeRule) const;
    void MapOutsideCoordinates(float& x, float& y, int32_t edgeRule) const;
    // ---- end ----

    // ---- Filters, adjustments and histogram ----
    // Each takes an optional destination that holds a copy of this image
    // (null = in place). With a selection mask the loops cover the selection
    // box and change only selected pixels. Paletted images are adjusted
    // through their palette wherever the operation allows it.
    bool Negative(CPxImage* destination = nullptr);
    // A new 1-bit image: white where the grey level is above level.
    bool Threshold(uint8_t level, CPxImage* destination = nullptr);
    bool BrightnessContrast(int32_t brightness, int32_t contrast, CPxImage* destination = nullptr);
    bool GammaCorrect(float gamma, CPxImage* destination = nullptr);
    // table: 256 bytes, entry v the new value of a channel of value v.
    bool ApplyLookupTable(const uint8_t* table, CPxImage* destination = nullptr);
    bool Dilate(int32_t windowSize, CPxImage* destination = nullptr);
    bool Pencil(int32_t windowSize, CPxImage* destination = nullptr);
    bool AdjustRgb(int32_t redOffset, int32_t greenOffset, int32_t blueOffset,
                   CPxImage* destination = nullptr);
    // Uses the run-time library's rand(), which is not seeded here.
    bool AddNoise(int32_t level, CPxImage* destination = nullptr);
    bool FrostedGlass(int32_t radius, CPxImage* destination = nullptr);
    // The overlay's top-left corner goes to column x, y rows below the top;
    // opacity 0..255 (low byte used).
    bool BlendImage(const CPxImage* overlay, int32_t x, int32_t yFromTop, int32_t opacity,
                    CPxImage* destination = nullptr);
    // Arrays of 256 counters, each may be null. space: 0 RGB, 1 HSL, 2 YUV,
    // 3 YIQ, 4 XYZ (the pixel bytes read as that space's components).
    // Returns the largest counter.
    int32_t ComputeHistogram(int32_t* red, int32_t* green, int32_t* blue, int32_t* grey,
                             int32_t space = 0);

    // The tables and colour maths behind the operations above.
    // (306 R + 601 G + 117 B) >> 10
    static uint8_t GreyLevel(PxRGBQuad colour);
    static void BrightnessContrastTable(int32_t brightness, int32_t contrast, uint8_t table[256]);
    // False (table untouched) unless gamma is a positive finite number.
    static bool GammaTable(float gamma, uint8_t table[256]);
    static float HueToRgb(float low, float high, float hue);
    static PxRGBQuad HslToRgb(PxRGBQuad hsl);
    static PxRGBQuad YuvToRgb(PxRGBQuad yuv);
    static PxRGBQuad YiqToRgb(PxRGBQuad yiq);
    static PxRGBQuad XyzToRgb(PxRGBQuad xyz);
    // ---- end ----

    // ---- Colour depth ----
    // To 1, 4 or 8 bits against palette (its first 2, 16 or 256 entries), or
    // black and white / the standard palette when null. Error diffusion
    // writes the spread error into this image's pixels, also when a
    // destination is given.
    bool ReduceDepth(uint32_t bits, uint8_t errorDiffusion, const PxRGBQuad* palette,
                     uint32_t importantColours, CPxImage* destination = nullptr);
    // A paletted image to 4, 8 or 24 bits; palette alpha becomes an alpha
    // plane at 24 bits.
    bool RaiseDepth(uint32_t bits, CPxImage* destination = nullptr);
    // ---- end ----

    // ---- Platform bitmap bridge and text stamp ----
    // 16-bit (masks) or 32-bit (blue, green, red, unused) pixels into this
    // image's 24-bit rows, which must already have the target size. Source
    // rows are ((width + 1) / 2) x 4 or width x 4 bytes. The source may be
    // this image's own row area: rows are taken in the order that never
    // overwrites pixels still to be read.
    void BitfieldsToRgb(const uint8_t* source, uint16_t redMask, uint16_t greenMask,
                        uint16_t blueMask, uint8_t sourceDepth);
#ifdef PX_WIN32
    // Handles are windows.h's STRICT types (HDC, HBITMAP, HPALETTE); a
    // global block is an HGLOBAL; rectangles are RECT.
    // A moveable global block holding the whole packed bitmap; null without
    // a bitmap or memory.
    void* CopyToGlobalMemory() const;
    // A packed bitmap (CF_DIB) from a global block. The block must cover the
    // header, the palette and the rows; top-down bitmaps are accepted.
    bool CreateFromGlobalMemory(void* block);
    // With a device context a device-dependent bitmap, else a DIB section.
    struct HBITMAP__* CreateHBitmap(struct HDC__* dc) const;
    bool CreateFromHBitmap(struct HBITMAP__* bitmap, struct HPALETTE__* palette = nullptr);
    // Draws at (x, y), scaled to width x height (negative: the image's own),
    // with transparency, alpha and palette alpha over what the context shows.
    // The caller's clip region is left as it was. 1 when drawn, else 0.
    int32_t DrawAt(struct HDC__* dc, int32_t x, int32_t y, int32_t width = -1,
                   int32_t height = -1, const struct tagRECT* clip = nullptr,
                   bool smooth = false);
    int32_t DrawToRect(struct HDC__* dc, const struct tagRECT& rect,
                       const struct tagRECT* clip = nullptr, bool smooth = false);
    int32_t StretchToDc(struct HDC__* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                        uint32_t rasterOp) const;
    int32_t StretchPartToDc(struct HDC__* dc, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t sourceX, int32_t sourceY,
                            int32_t sourceWidth, int32_t sourceHeight, uint32_t rasterOp) const;
    // Draws record->text (y is the stamp's bottom line, counted from the top)
    // into the pixels; corrects the record's alignment, corner and opacity.
    // -1 without a bitmap or record, else 1.
    int32_t StampText(struct HDC__* dc, int32_t x, int32_t y, struct TextStampRecord* record,
                      bool setAlpha = false);
#endif
    // ---- end ----

public:
    // Fields are open to the codecs, the processing operations and the user
    // interface, which writes m_abort, m_progressStep and m_progressProc
    // directly.
    CPxExifReader* m_exifReader;
    ExifRecord m_exif;
    uint8_t* m_dib;
    PxBitmapInfoHeader m_header;
    ImageInfoBlock m_info;
    uint8_t* m_selection;
    uint8_t* m_alpha;
    CPxImage** m_layers;  // malloc'd array; never created by the program, only freed
    // Set from another thread to stop the running operation; read on every
    // row.
    std::atomic<uint8_t> m_abort{0};
    // A load decodes into a codec object of its own: this points it at the
    // abort byte of the image the caller holds, so a stop set there during
    // the decode reaches the decoder's row loops.
    const std::atomic<uint8_t>* m_abortSource = nullptr;
    int16_t m_progressStep;
    ImageProgressProc m_progressProc;

private:
    CPxImage(const CPxImage&) = delete;
    CPxImage& operator=(const CPxImage&) = delete;

    // After any whole-block copy: the copied `bits` and `ghostOf` belong to
    // the other image.
    void ResetBlockPointers();
    // LastError for a save stopped by the errno value `error`.
    void SetWriteFailure(int error);
};

#endif
