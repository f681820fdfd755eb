// Plain, fixed-width records shared by the image library and its callers.
// Layouts match the Windows structures they stand for, so that a packed
// bitmap built here can be handed to GDI or the clipboard unchanged.
#ifndef ORVANE_IMAGE_PXTYPES_H
#define ORVANE_IMAGE_PXTYPES_H

#include <cstdint>

// Same byte order as RGBQUAD: blue in the lowest byte.
struct PxRGBQuad {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(PxRGBQuad) == 4, "PxRGBQuad must match RGBQUAD");

// Same layout and field names as BITMAPINFOHEADER (40 bytes, little-endian).
struct PxBitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(PxBitmapInfoHeader) == 40, "PxBitmapInfoHeader must match BITMAPINFOHEADER");

// Same layout as RECT. For the selection box of an image, rows count from
// the bottom, so top >= bottom.
struct PxRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(PxRect) == 16, "PxRect must match RECT");

// COLORREF (red in the lowest byte) <-> PxRGBQuad (blue in the lowest byte).
inline PxRGBQuad PxQuadFromColorRef(uint32_t colorref)
{
    PxRGBQuad q;
    q.rgbRed = static_cast<uint8_t>(colorref & 0xFF);
    q.rgbGreen = static_cast<uint8_t>((colorref >> 8) & 0xFF);
    q.rgbBlue = static_cast<uint8_t>((colorref >> 16) & 0xFF);
    q.rgbReserved = 0;
    return q;
}

inline uint32_t PxColorRefFromQuad(PxRGBQuad q)
{
    return static_cast<uint32_t>(q.rgbRed) | (static_cast<uint32_t>(q.rgbGreen) << 8) |
           (static_cast<uint32_t>(q.rgbBlue) << 16);
}

inline bool PxQuadEqual(PxRGBQuad a, PxRGBQuad b)
{
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
           a.rgbReserved == b.rgbReserved;
}

// A double truncated toward zero into int32, saturating at the ends and 0
// for NaN: the cast alone is undefined outside the range.
inline int32_t PxSaturateToInt32(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

#endif
