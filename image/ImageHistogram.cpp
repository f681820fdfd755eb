// The histogram of the image object and the colour-space conversions it can
// count through.
#include "image/Image.h"
#include "image/ImageArea.h"

#include <cstring>

namespace {

// Truncates toward zero, then clamps; NaN gives 0.
uint8_t ChannelFromReal(double v)
{
    // Written as a negated comparison because any comparison with NaN is false, which sends NaN
    // down this path.
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return static_cast<uint8_t>(v);
}

PxRGBQuad QuadOf(uint8_t red, uint8_t green, uint8_t blue)
{
    PxRGBQuad q;
    q.rgbRed = red;
    q.rgbGreen = green;
    q.rgbBlue = blue;
    q.rgbReserved = 0;
    return q;
}

}  // namespace

// Gives one channel for a hue in degrees: rising up to 60, high up to 180, falling up to 240, then
// low. Hue 30 and hue 210 both lie halfway. One wrap is enough, as HslToRgb passes values from
// -120 to 480.
float CPxImage::HueToRgb(float low, float high, float hue)
{
    if (hue > 360.0f)
        hue -= 360.0f;
    else if (hue < 0.0f)
        hue += 360.0f;
    if (hue < 60.0f)
        return low + (high - low) * hue * 0.016666668f;
    if (hue < 180.0f)
        return high;
    if (hue < 240.0f)
        return low + (high - low) * (240.0f - hue) * 0.016666668f;
    return low;
}

// Takes hue, saturation and lightness from the red, green and blue bytes. The hue byte is
// stretched to degrees, so 255 becomes 360.
PxRGBQuad CPxImage::HslToRgb(PxRGBQuad hsl)
{
    const float h = hsl.rgbRed * 1.4117647f;
    const float s = hsl.rgbGreen / 255.0f;
    const float l = hsl.rgbBlue / 255.0f;
    if (s == 0.0f) {
        const uint8_t grey = ChannelFromReal(l * 255.0f);
        return QuadOf(grey, grey, grey);
    }
    // m2 and m1 are the highest and lowest channel, with the lightness midway between: l = 0.25
    // and s = 1 give 0.5 and 0.
    const float m2 = l > 0.5f ? l + s - l * s : l * (1.0f + s);
    const float m1 = 2.0f * l - m2;
    return QuadOf(ChannelFromReal(HueToRgb(m1, m2, h + 120.0f) * 255.0f),
                  ChannelFromReal(HueToRgb(m1, m2, h) * 255.0f),
                  ChannelFromReal(HueToRgb(m1, m2, h - 120.0f) * 255.0f));
}

// Both colour differences are stored with 128 as zero. (100, 128, 228) has v = 100 and gives red
// 240, green 28 and blue 100.
PxRGBQuad CPxImage::YuvToRgb(PxRGBQuad yuv)
{
    const double y = yuv.rgbRed;
    const double u = yuv.rgbGreen - 128.0;
    const double v = yuv.rgbBlue - 128.0;
    return QuadOf(ChannelFromReal(y + 1.403 * v), ChannelFromReal(y - 0.344 * u - 0.714 * v),
                  ChannelFromReal(y + 1.77 * u));
}

PxRGBQuad CPxImage::YiqToRgb(PxRGBQuad yiq)
{
    const double y = yiq.rgbRed;
    const double i = yiq.rgbGreen - 128.0;
    const double q = yiq.rgbBlue - 128.0;
    return QuadOf(ChannelFromReal(y + 0.956 * i + 0.621 * q), ChannelFromReal(y - 0.273 * i - 0.647 * q),
                  ChannelFromReal(y - 1.104 * i + 1.701 * q));
}

// The z byte is scaled by 1.088751 before the matrix. Results often leave the byte range and are
// clamped: (100, 0, 0) gives 255, 0 and 5.
PxRGBQuad CPxImage::XyzToRgb(PxRGBQuad xyz)
{
    const double x = xyz.rgbRed;
    const double y = xyz.rgbGreen;
    const double z = xyz.rgbBlue;
    return QuadOf(ChannelFromReal(3.240479 * x - 1.53715 * y - 0.498535 * 1.088751 * z),
                  ChannelFromReal(-0.969256 * x + 1.875992 * y + 0.041556 * 1.088751 * z),
                  ChannelFromReal(0.055648 * x - 0.204043 * y + 1.057311 * 1.088751 * z));
}

// Each array may be null to skip that channel; otherwise it needs 256 elements. Without pixels the
// arrays are left untouched.
int32_t CPxImage::ComputeHistogram(int32_t* red, int32_t* green, int32_t* blue, int32_t* grey, int32_t space)
{
    if (!HasPixels())
        return 0;
    int32_t* arrays[4] = {red, green, blue, grey};
    for (int32_t* a : arrays)
        if (a)
            memset(a, 0, 256 * sizeof(int32_t));

    const PxLoopRules rules = {true, false, true};
    WalkArea(*this, ProcessingArea(*this), rules, [](int32_t) {}, [&](int32_t x, int32_t y) {
        PxRGBQuad c = ReadPixelColor(x, y, true);
        // Counting uses the converted colour, the grey level included. Any other value of space
        // counts the colour as read.
        switch (space) {
        case 1: c = HslToRgb(c); break;
        case 2: c = YuvToRgb(c); break;
        case 3: c = YiqToRgb(c); break;
        case 4: c = XyzToRgb(c); break;
        default: break;
        }
        if (red)
            ++red[c.rgbRed];
        if (green)
            ++green[c.rgbGreen];
        if (blue)
            ++blue[c.rgbBlue];
        if (grey)
            ++grey[GreyLevel(c)];
        return true;
    });

    // The largest count over all requested arrays together, so one scale fits them all; 0 if none
    // was requested.
    int32_t largest = 0;
    for (int32_t* a : arrays)
        if (a)
            for (int32_t i = 0; i < 256; ++i)
                if (a[i] > largest)
                    largest = a[i];
    return largest;
}
