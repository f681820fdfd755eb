// Interpolation kernels, their tap weights, and the mapping of coordinates
// that fall outside an image. Pure functions: no image is needed to use them.
#ifndef ORVANE_IMAGE_INTERPOLATION_H
#define ORVANE_IMAGE_INTERPOLATION_H

#include <cstdint>

// Interpolation filter taken by CPxImage::SampleInterpolated. Numbers outside
// 1..16 act as SampleFilterBilinear.
enum SampleFilter : int32_t {
    SampleFilterNearest = 1,
    SampleFilterBilinear = 2,
    SampleFilterBSpline = 3,
    SampleFilterBicubic = 4,
    SampleFilterBicubicHalf = 5, // general cubic with a = -0.5
    SampleFilterLanczos = 6,     // radius 6, 12 taps per axis
    SampleFilterBox = 7,
    SampleFilterHermite = 8,
    SampleFilterHamming = 9,
    SampleFilterSinc = 10,
    SampleFilterBlackman = 11,
    SampleFilterBessel = 12,
    SampleFilterGaussian = 13,
    SampleFilterQuadratic = 14,
    SampleFilterMitchell = 15,
    SampleFilterCatmullRom = 16,
};

// What a sample outside the image yields. Numbers outside 1..6 act as
// EdgeRuleColour.
enum EdgeRule : int32_t {
    EdgeRuleColour = 1,      // the replacement colour
    EdgeRuleBackground = 2,  // the image's background, else the replacement
    EdgeRuleTransparent = 3, // the replacement with alpha 0
    EdgeRuleWrap = 4,        // tiling
    EdgeRuleRepeat = 5,      // edge pixels extended
    EdgeRuleMirror = 6,      // reflected about the edge pixel
};

// Kernel functions of one real argument (distance from the sample position).
float BSplineWeight(float x);
float CubicWeight(float x);
float GeneralCubicWeight(float x, float a);
float LanczosWeight(float x, float radius);
float BoxWeight(float x);
float HermiteWeight(float x);
float HammingWeight(float x);
float SincWeight(float x);
// Blackman-windowed sinc over the 4-tap support (radius 2); the bare window
// is not a kernel and would scale the picture's brightness.
float BlackmanWeight(float x);
float BesselWeight(float x);
float GaussianWeight(float x);
float QuadraticWeight(float x);
float MitchellWeight(float x);
float CatmullRomWeight(float x);

// Bessel function of the first kind of order 1 (rational approximations).
double BesselOrder1(double x);

// Filter number as the sampler uses it: 1..16, anything else becomes 2.
int32_t NormaliseSampleFilter(int32_t filter);
// Edge rule as the sampler uses it: 1..6, anything else becomes 1.
int32_t NormaliseEdgeRule(int32_t rule);

// Taps per axis of a filter: 1, 2, 4 or 12.
int32_t SampleFilterTaps(int32_t filter);

// The kernel of a filter with taps (3..16) at distance x; 0 for others.
float FilterKernel(int32_t filter, float x);

// Weights of the taps of one axis for a sample at real position pos.
// The taps are at integer positions first, first + 1, ..., first + taps - 1,
// where first = floor(pos) - 1 for 4 taps and floor(pos) - 5 for 12 taps
// (floor as the sampler takes it: (int)pos, one less for negative pos).
// The weights are divided by their sum, so a uniform area stays uniform
// whatever the kernel. weights must hold SampleFilterTaps(filter) entries.
// Only for 4- and 12-tap filters; returns the index of the first tap.
int32_t FilterTapWeights(int32_t filter, float pos, float* weights);

// A weighted channel sum as a byte: clamped to 0..255 and rounded, not
// truncated, so a sum of weights a hair below one cannot darken a uniform
// area by one level.
inline uint8_t RoundToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 254.5f)
        return 255;
    return static_cast<uint8_t>(v + 0.5f);
}

// The sampler's floor: (int)v, one less when v < 0 (so -2.0 gives -3).
inline int32_t SampleFloor(float v)
{
    int32_t i = static_cast<int32_t>(v);
    return v < 0 ? i - 1 : i;
}

// Maps one coordinate outside 0..size-1 by the rule (wrap, repeat, mirror);
// inside coordinates and other rules leave it unchanged. size > 0.
int64_t MapOutsideCoordinate(int64_t c, int64_t size, int32_t rule);
float MapOutsideCoordinate(float c, int64_t size, int32_t rule);

#endif
