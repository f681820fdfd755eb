#include "editor/core/EffectDialogMath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "image/Image.h"

namespace {

// Toward zero into 0 .. UINT32_MAX; NaN and negatives give 0.
uint32_t SaturateUnsigned(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<uint32_t>(value);
}

} // namespace

float GammaSlotForPosition(int32_t position)
{
    if (position <= 100)
        return static_cast<float>(position) * 10.0f;
    return static_cast<float>((static_cast<double>(position - 100) * 0.25 + 0.8) * 1000.0);
}

float DialDegrees(int32_t dialPosition)
{
    return static_cast<float>(static_cast<double>(dialPosition) * 0.01);
}

int32_t DialPositionForDegrees(float degrees)
{
    const double hundredths = static_cast<double>(degrees) * 100.0;
    if (std::isnan(hundredths))
        return 0;
    if (hundredths >= 2147483647.0)
        return 2147483647;
    if (hundredths <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(hundredths);
}

bool DialPositionForAngleText(const char* text, int32_t* position)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // The digits as typed, and how many of them stand before the point.
    std::string digits;
    int64_t whole = -1;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9')
            digits += *p;
        else if (*p == '.' && whole < 0)
            whole = static_cast<int64_t>(digits.size());
        else
            break;
    }
    if (digits.empty())
        return false;
    if (whole < 0)
        whole = static_cast<int64_t>(digits.size());
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool down = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (*p < '0' || *p > '9')
            return false;
        int64_t exponent = 0;
        // Beyond a million places every digit lies past the hundredths or
        // the zeros after them no longer change the remainder.
        for (; *p >= '0' && *p <= '9'; ++p)
            exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), 1000000);
        whole += down ? -exponent : exponent;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0')
        return false;

    // The hundredths are the digits down to the second after the point;
    // their remainder by a turn (36000) is taken digit by digit.
    const int64_t kept = whole + 2;
    const int64_t used = std::max<int64_t>(0, std::min<int64_t>(kept, static_cast<int64_t>(digits.size())));
    int32_t rest = 0;
    for (int64_t i = 0; i < used; ++i)
        rest = (rest * 10 + (digits[static_cast<size_t>(i)] - '0')) % 36000;
    // Zeros between the last digit and the hundredths: 10^k leaves the same
    // remainder by 36000 for every k from 5 on.
    for (int64_t zeros = std::min<int64_t>(kept - used, 8); zeros > 0; --zeros)
        rest = rest * 10 % 36000;
    *position = negative ? -rest : rest;
    return true;
}

void SkewSlots(int32_t xPosition, int32_t yPosition, int32_t width, int32_t height, float slots[5])
{
    slots[0] = 1.0f;
    slots[1] = width != 0 ? static_cast<float>(xPosition) / static_cast<float>(width) : 0.0f;
    slots[2] = height != 0 ? static_cast<float>(yPosition) / static_cast<float>(height) : 0.0f;
    slots[3] = static_cast<float>(width / 2);
    slots[4] = static_cast<float>(height / 2);
}

float FreeRotateFillSlot(int32_t choice)
{
    static const float kSlots[] = {0.0f, 3.0f, 4.0f, 5.0f};
    return choice >= 0 && choice < 4 ? kSlots[choice] : kSlots[0];
}

float FreeRotateInterpolationSlot(int32_t choice)
{
    static const float kSlots[] = {0.0f, 1.0f, 3.0f};
    return choice >= 0 && choice < 3 ? kSlots[choice] : kSlots[0];
}

float ResampleModeSlot(int32_t choice)
{
    static const float kModes[] = {1.0f, 2.0f, 0.0f};
    return choice >= 0 && choice < 3 ? kModes[choice] : 2.0f;
}

uint32_t MaxResizeHeight(uint32_t width)
{
    if (width == 0 || width > kMaxResizeSide)
        return 0;
    const uint64_t stride = (static_cast<uint64_t>(width) * 24 + 31) / 32 * 4;
    const uint64_t rows = kPxMaxImageBytes / stride;
    return rows < kMaxResizeSide ? static_cast<uint32_t>(rows) : kMaxResizeSide;
}

float MaxResizeScale(uint32_t width, uint32_t height)
{
    const uint32_t larger = width > height ? width : height;
    if (larger == 0)
        return 100.0f;
    // Rounded down to two decimals so that the largest scale shown is one
    // the boxes accept.
    const double scale = std::floor(static_cast<double>(kMaxResizeSide) * 100.0 / larger * 100.0) / 100.0;
    return static_cast<float>(scale);
}

namespace {

// The largest side in [1, kMaxResizeSide] for which fits(side) holds, fits
// being true up to some side and false beyond it; 0 when even 1 does not fit.
template <typename Fits>
uint32_t LargestFitting(Fits fits)
{
    if (!fits(1u))
        return 0;
    uint32_t low = 1, high = kMaxResizeSide;
    while (low < high) {
        const uint32_t middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace

uint32_t MaxResizeWidthForAspect(float aspect)
{
    if (!(aspect > 0.0f))
        return 0;
    return LargestFitting([aspect](uint32_t width) { return ResizeHeightForWidth(width, aspect) <= MaxResizeHeight(width); });
}

uint32_t MaxResizeHeightForAspect(float aspect)
{
    if (!(aspect > 0.0f))
        return 0;
    return LargestFitting([aspect](uint32_t height) {
        const uint32_t width = ResizeWidthForHeight(height, aspect);
        return width <= kMaxResizeSide && (width == 0 || height <= MaxResizeHeight(width));
    });
}

uint32_t ResizeHeightForWidth(uint32_t width, float aspect)
{
    if (!(aspect > 0.0f))
        return 0;
    return SaturateUnsigned(static_cast<double>(width) / static_cast<double>(aspect) + 0.5);
}

uint32_t ResizeWidthForHeight(uint32_t height, float aspect)
{
    if (!(aspect > 0.0f))
        return 0;
    return SaturateUnsigned(static_cast<double>(height) * static_cast<double>(aspect) + 0.5);
}

float ResizeScaleForWidth(uint32_t width, uint32_t imageWidth)
{
    if (imageWidth == 0)
        return 0.0f;
    const double hundredths = std::trunc(static_cast<double>(width) / imageWidth * 10000.0);
    return static_cast<float>(hundredths * 0.01);
}

uint32_t ResizeSideForScale(uint32_t imageSide, float scale)
{
    return SaturateUnsigned(static_cast<double>(imageSide) * static_cast<double>(scale) * 0.01);
}
