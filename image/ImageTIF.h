// TIFF files through libtiff: one page read (colour through libtiff's RGBA
// interface; bilevel, grey, palette, CIELab and RGB with alpha from the raw
// strips or tiles), one page written. With a decode scale the page is
// area-averaged row by row into a reduced 24-bit picture, without holding it
// at full size.
#ifndef ORVANE_IMAGE_IMAGETIF_H
#define ORVANE_IMAGE_IMAGETIF_H

#include <cstddef>
#include <cstdint>

#include "image/Image.h"

class CPxStream;
struct tiff;  // libtiff's TIFF

class CPxImageTIF : public CPxImage {
public:
    CPxImageTIF();
    ~CPxImageTIF() override;

    // Reads page `frame`; with escape -1 only the size and the page count
    // (the full size, whatever the decode scale). With a decode scale above
    // 1 the result is 24-bit, of the size ScaledDecodeSize gives.
    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // Writes the tags and rows of this image as the handle's current
    // directory; false when a row cannot be written.
    bool WritePage(struct tiff* handle);

    // Bytes of the last decode's own buffers and of the rows, strips, tiles
    // and RGBA bands it asked libtiff for, each at its declared size: what a
    // damaged file cost, which must stay 0 for a file refused at once.
    uint64_t DecodeWorkBytes() const { return m_workBytes; }

    // libtiff's client data: the stream and where the TIFF starts in it, so
    // that a file embedded at any position of a stream reads and writes.
    struct StreamBinding {
        CPxStream* stream;
        int64_t base;
        bool mapWhole;  // map procedure hands libtiff a copy of the file
    };

private:
    struct RawLayout;
    class ShrinkFeed;

    struct tiff* TiffOpenStream(CPxStream* stream, const char* mode);
    void CloseHandle();
    // The decoding steps throw their message as a const char*.
    void DecodePage(CPxStream* stream);
    // Without a feed the rows land in this image's bitmap; with one they go
    // to the shrink kernel.
    void DecodeThroughRgba(uint32_t width, uint32_t height, uint16_t extraAlpha, ShrinkFeed* feed);
    // Strips or tiles a band at a time, planes of their own interleaved;
    // without a feed into this image's bitmap (and palette).
    void DecodeRaw(const RawLayout& layout, uint32_t width, uint32_t height, ShrinkFeed* feed);
    // A contiguous layout a file row at a time, into the shrink kernel or
    // (without a feed) into this image's bitmap.
    void DecodeRowByRow(const RawLayout& layout, uint32_t width, uint32_t height, ShrinkFeed* feed);
    // Replaces the decoded picture with its area average of width x height.
    void ShrinkDecodedPicture(int32_t width, int32_t height);
    // One file row into `target` (packed as the image depth packs it, or
    // blue, green, red) and `alpha` (width bytes; null when not wanted).
    static void ConvertRawRow(const RawLayout& layout, const uint8_t* source, uint32_t width, uint8_t* target,
                              size_t targetBytes, uint8_t* alpha);
    static void RawPalette(struct tiff* tif, const RawLayout& layout, uint32_t entries, PxRGBQuad* palette);
    void ApplyOrientation(uint16_t orientation);

    struct tiff* m_tiff;
    StreamBinding m_binding;
    uint8_t m_multiPage;
    int32_t m_pageCount;
    uint64_t m_workBytes = 0;
};

// Copies `rows` rows of a tile into a strip buffer; the gaps are the bytes
// skipped after each row on either side.
void CopyTileToStrip(uint8_t* strip, const uint8_t* tile, uint32_t rows, size_t bytesPerRow,
                     size_t destinationGap, size_t sourceGap);

#endif
