/*
 * Computes sides in 64-bit integers or long double, so large products do not overflow, and clamps
 * the results to 1 through the int32_t maximum. The decode choice takes a target size already
 * worked out and gives 1 at the first condition that fails.
 */
#include "tools/core/BatchSize.h"

#include <cstdint>
#include <limits>

namespace {

int32_t ToSide(int64_t value)
{
    if (value < 1)
        return 1;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

BatchPixelSize KeepAspectSize(int32_t sourceWidth, int32_t sourceHeight, bool byWidth, int32_t width,
                              int32_t height)
{
    // Without a usable source there is no ratio to keep, and the divisions below could divide by
    // zero.
    if (sourceWidth < 1 || sourceHeight < 1)
        return {ToSide(width), ToSide(height)};
    // Exact integer arithmetic: a floating ratio truncates 400 x 300 by
    // width 120 to 89 when 120 / (4 / 3) lands a hair below 90.
    if (byWidth)
        return {ToSide(width), ToSide(static_cast<int64_t>(width) * sourceHeight / sourceWidth)};
    return {ToSide(static_cast<int64_t>(height) * sourceWidth / sourceHeight), ToSide(height)};
}

BatchPixelSize FitInBoxPictureSize(int32_t sourceWidth, int32_t sourceHeight, int32_t boxWidth,
                                   int32_t boxHeight)
{
    if (!(boxWidth < sourceWidth || boxHeight < sourceHeight))
        return {sourceWidth, sourceHeight};
    const long double w = boxWidth, h = boxHeight;
    // The side that hits the box first sets the factor: 400 x 300 in 100 x 100 gives 300, not
    // above 400, so 100 / 400 applies and the result is 100 x 75.
    const long double factor = w / h * sourceHeight > sourceWidth ? h / sourceHeight : w / sourceWidth;
    return {ToSide(static_cast<int64_t>(factor * sourceWidth)), ToSide(static_cast<int64_t>(factor * sourceHeight))};
}

int32_t ChooseDecodeScale(const ScaledDecodeQuery& q)
{
    if (!q.resize || !q.colourJpeg || !q.kindAllows || q.outputGif)
        return 1;
    if (q.resampleMode == 1 || q.resampleMode == 2)
        return 1;
    if (q.targetWidth < 1 || q.targetHeight < 1)
        return 1;
    // The library averages areas only when both sides shrink.
    if (q.targetWidth >= q.sourceWidth || q.targetHeight >= q.sourceHeight)
        return 1;
    if (q.sourceWidth % q.targetWidth != 0 || q.sourceHeight % q.targetHeight != 0)
        return 1;
    const int32_t factor = q.sourceWidth / q.targetWidth;
    if (factor != q.sourceHeight / q.targetHeight)
        return 1;
    // Factor 12 fails for 8 and returns 4, leaving a shrink by 3 for the resize; an odd factor
    // gives 1.
    for (int32_t s = 8; s >= 2; s /= 2)
        if (factor % s == 0)
            return s;
    return 1;
}
