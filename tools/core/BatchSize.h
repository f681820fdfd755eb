// Sizes of the batch jobs' resize step and the choice of a reduced JPEG
// decode that gives the same picture.
#ifndef ORVANE_TOOLS_CORE_BATCHSIZE_H
#define ORVANE_TOOLS_CORE_BATCHSIZE_H

#include <cstdint>

struct BatchPixelSize {
    int32_t width;
    int32_t height;
};

// Aspect kept: by width the height follows the width, else the width
// follows the height; the derived side is truncated toward zero, and a side
// below 1 becomes 1 (1000 x 1 by width 100 is 100 x 1).
BatchPixelSize KeepAspectSize(int32_t sourceWidth, int32_t sourceHeight, bool byWidth, int32_t width,
                              int32_t height);

// The picture's size inside a fit-in-box canvas of boxWidth x boxHeight: a
// picture larger than the box in either direction is shrunk to touch it
// (sides at least 1), a smaller one keeps its size. The image library's
// fit-in-box computes the same.
BatchPixelSize FitInBoxPictureSize(int32_t sourceWidth, int32_t sourceHeight, int32_t boxWidth,
                                   int32_t boxHeight);

// What decides whether a file may be decoded at 1/2, 1/4 or 1/8 of its size.
struct ScaledDecodeQuery {
    bool resize = false;          // the job resizes
    bool colourJpeg = false;      // the input is a three-component JPEG
    int32_t resampleMode = 0;     // the image library's resize mode
    bool outputGif = false;       // the palette would be built before the resize
    bool kindAllows = false;      // convert, watermark or automatic levels
    int32_t sourceWidth = 0;      // full size, from the file's header
    int32_t sourceHeight = 0;
    int32_t targetWidth = 0;      // the resized picture (inside the canvas when fitting)
    int32_t targetHeight = 0;
};

// 8, 4 or 2 when a decode at 1/s followed by the library's area-averaging
// shrink gives the full decode's result up to the decoder's rounding: both
// sides shrink by the same whole factor f and s is the largest of 8, 4, 2
// dividing f, so every target pixel averages whole s x s blocks. 1 (full
// decode) otherwise, including the nearest-pixel (1) and B-spline (2) modes,
// which sample a few pixels and would change entirely.
int32_t ChooseDecodeScale(const ScaledDecodeQuery& query);

#endif
