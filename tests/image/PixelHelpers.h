// Small helpers the pixel-level image tests share: building and describing
// colours and filling an image with one.
#ifndef ORVANE_TESTS_IMAGE_PIXELHELPERS_H
#define ORVANE_TESTS_IMAGE_PIXELHELPERS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image/Image.h"

namespace testutil {

inline PxRGBQuad Quad(uint8_t red, uint8_t green, uint8_t blue, uint8_t reserved = 0)
{
    PxRGBQuad q = {blue, green, red, reserved};
    return q;
}

inline std::string Describe(PxRGBQuad q)
{
    return "(r" + std::to_string(q.rgbRed) + " g" + std::to_string(q.rgbGreen) + " b" + std::to_string(q.rgbBlue) +
           " a" + std::to_string(q.rgbReserved) + ")";
}

inline bool SameRgb(PxRGBQuad a, PxRGBQuad b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// A 24-bit image filled with one colour.
inline void MakeUniform(CPxImage* image, int32_t width, int32_t height, PxRGBQuad colour)
{
    ASSERT_NE(image->AllocateDib(width, height, 24, IMAGE_TYPE_BMP), nullptr);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = image->RowPointer(y);
        for (int32_t x = 0; x < width; ++x, p += 3) {
            p[0] = colour.rgbBlue;
            p[1] = colour.rgbGreen;
            p[2] = colour.rgbRed;
        }
    }
}

}  // namespace testutil

#endif
