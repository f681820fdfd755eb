/*
 * Computes resampling weights and maps coordinates that lie outside an image. FilterTapWeights
 * normalises the filter number, finds the first tap, evaluates FilterKernel at each tap's signed
 * distance and scales the results to a sum of one. FilterKernel only dispatches to the kernel
 * functions; the Bessel one goes on through BesselOrder1 to ratios of polynomials evaluated by
 * Horner. MapOutsideCoordinate stands apart, in an integer and a floating-point form. Nothing is
 * stored between calls, so their order does not matter.
 */
#include "image/Interpolation.h"

#include <cmath>

namespace {

// Single-precision pi, so the kernels agree with the values that the
// sampler has always produced.
const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;

float CubeIfPositive(float t)
{
    return t > 0.0f ? t * t * t : 0.0f;
}

double Horner(const double* coefficients, int count, double z)
{
    // Coefficients are stored from the constant term up.
    double value = coefficients[count - 1];
    // Needs count of at least 1. Coefficients {1, 2, 3} at z = 2 go 3, then 3 * 2 + 2 = 8, then 8
    // * 2 + 1 = 17.
    for (int i = count - 2; i >= 0; --i)
        value = value * z + coefficients[i];
    return value;
}

// Used for arguments below 8, in powers of the squared argument. The constant terms have the ratio
// 0.5, which matches J1(x) approaching x / 2 near zero.
const double kJ1Numerator[9] = {5.811993540016061e+20,  -6.672106568924916e+19, 2.3164335806340024e+18,
                                -3.588817569910106e+16, 290879526383477.56,     -1322983480332.1265,
                                3413234182.3017006,     -4695753.530642996,     2701.1227108923235};
const double kJ1Denominator[9] = {1.1623987080032122e+21, 1.185770712190321e+19, 6.092061398917522e+16,
                                  208166122130760.75,     524371026216.76495,    1013863514.358674,
                                  1501793.5949985855,     1606.9315734814877,    1.0};
// The P1 and Q1 tables serve arguments from 8 up, in powers of (8 / p) squared, which then stays
// within 0..1.
const double kP1Numerator[6] = {35224.66491336798,  62758.84524716128,  31353.963110915956,
                                4985.4832060594335, 211.15291828539623, 1.2571716929145342};
const double kP1Denominator[6] = {35224.66491336798, 62694.34695935605,  31240.406381904104,
                                  4930.396490181089, 203.07751891347593, 1.0};
const double kQ1Numerator[6] = {351.17519143035526, 721.0391804904475, 425.98730116544425,
                                83.18989576738508,  4.568171629551227, 0.03532840052740124};
const double kQ1Denominator[6] = {7491.737417180912,  15414.177339265098, 9152.231701516992,
                                  1811.1867005523513, 103.81875854621337, 1.0};

double BesselJ1Ratio(double p)
{
    double z = p * p;
    return Horner(kJ1Numerator, 9, z) / Horner(kJ1Denominator, 9, z);
}

double BesselP1(double p)
{
    double z = (8.0 / p) * (8.0 / p);
    return Horner(kP1Numerator, 6, z) / Horner(kP1Denominator, 6, z);
}

double BesselQ1(double p)
{
    double z = (8.0 / p) * (8.0 / p);
    return Horner(kQ1Numerator, 6, z) / Horner(kQ1Denominator, 6, z);
}

} // namespace

float BSplineWeight(float x)
{
    // Beyond 2 the cubes cancel on paper, but rounding would leave small remains. Below -2 no test
    // is needed, since each cube is already 0. At x = 1 the sum is (27 - 32 + 6) / 6 = 1/6.
    if (x > 2.0f)
        return 0.0f;
    return (CubeIfPositive(x + 2.0f) - 4.0f * CubeIfPositive(x + 1.0f) + 6.0f * CubeIfPositive(x) -
            4.0f * CubeIfPositive(x - 1.0f)) *
           0.16666667f;
}

// The same curve as GeneralCubicWeight with a = -1, multiplied out.
float CubicWeight(float x)
{
    float t = std::fabs(x);
    if (t < 1.0f)
        return 1.0f - 2.0f * t * t + t * t * t;
    if (t < 2.0f)
        return 4.0f - 8.0f * t + 5.0f * t * t - t * t * t;
    return 0.0f;
}

// The parameter a is the slope at distance 1, where both pieces meet at 0; a more negative value
// gives deeper negative lobes and a sharper result.
float GeneralCubicWeight(float x, float a)
{
    float t = std::fabs(x);
    if (t < 1.0f)
        return (a + 2.0f) * t * t * t - (a + 3.0f) * t * t + 1.0f;
    if (t < 2.0f)
        return a * t * t * t - 5.0f * a * t * t + 8.0f * a * t - 4.0f * a;
    return 0.0f;
}

float LanczosWeight(float x, float radius)
{
    if (std::fabs(x) > radius)
        return 0.0f;
    // The formula would be 0 / 0 here; its limit is 1.
    if (x == 0.0f)
        return 1.0f;
    float px = kPi * x;
    float pxr = px / radius;
    return std::sin(pxr) / pxr * std::sin(px) / px;
}

float BoxWeight(float x)
{
    // Half open, so a position midway between two taps picks just one: at 2.5 the tap at 2
    // (distance -0.5) counts and the tap at 3 does not.
    return (x >= -0.5f && x < 0.5f) ? 1.0f : 0.0f;
}

float HermiteWeight(float x)
{
    if (x < -1.0f)
        return 0.0f;
    if (x < 0.0f)
        return (-2.0f * x - 3.0f) * x * x + 1.0f;
    if (x < 1.0f)
        return (2.0f * x - 3.0f) * x * x + 1.0f;
    return 0.0f;
}

float HammingWeight(float x)
{
    if (x < -1.0f)
        return 0.0f;
    if (x < 0.0f)
        return 0.92f * (-2.0f * x - 3.0f) * x * x + 1.0f;
    if (x < 1.0f)
        return 0.92f * (2.0f * x - 3.0f) * x * x + 1.0f;
    return 0.0f;
}

float SincWeight(float x)
{
    if (x == 0.0f)
        return 1.0f;
    float px = kPi * x;
    return std::sin(px) / px;
}

float BlackmanWeight(float x)
{
    const float radius = 2.0f;
    if (std::fabs(x) >= radius)
        return 0.0f;
    // The window is 0.42 + 0.5 + 0.08 = 1 at the centre and 0.42 - 0.5 + 0.08 = 0 at the radius,
    // so the sinc fades out without a step.
    float window = 0.42f + 0.5f * std::cos(kPi * x / radius) + 0.08f * std::cos(kTwoPi * x / radius);
    return SincWeight(x) * window;
}

double BesselOrder1(double x)
{
    if (x == 0.0)
        return 0.0;
    // J1 is odd, so the work is done on the absolute value. The short range gets its sign from the
    // factor x, the long range from the last line.
    double p = std::fabs(x);
    if (p < 8.0)
        return x * BesselJ1Ratio(p);
    const double invSqrt2 = 0.70710678118654752;
    // The sine and cosine sums over the square root of 2 are the cosine and sine of p - 3*pi/4
    // written out, which is the usual large-argument form.
    double q = std::sqrt(2.0 / (3.14159265358979323846 * p)) *
               (BesselP1(p) * invSqrt2 * (std::sin(p) - std::cos(p)) -
                8.0 / p * BesselQ1(p) * -invSqrt2 * (std::sin(p) + std::cos(p)));
    return x < 0.0 ? -q : q;
}

float BesselWeight(float x)
{
    // The limit of J1(pi * x) / (2 * x) at zero, pi / 4, where the quotient itself would be 0 / 0.
    if (x == 0.0f)
        return 0.7853982f;
    return static_cast<float>(BesselOrder1(kPi * x) / (2.0 * x));
}

float GaussianWeight(float x)
{
    return std::exp(-2.0f * x * x) * 0.7978845834732056f;
}

// Three parabolas that join at 0.5 from either side: 0.75 - 0.25 and 0.5 * 1 * 1 both equal 0.5.
float QuadraticWeight(float x)
{
    if (x < -1.5f)
        return 0.0f;
    if (x < -0.5f)
        return 0.5f * (x + 1.5f) * (x + 1.5f);
    if (x < 0.5f)
        return 0.75f - x * x;
    if (x < 1.5f)
        return 0.5f * (x - 1.5f) * (x - 1.5f);
    return 0.0f;
}

// Does not pass through the samples: on a tap the weight is 8/9 and each neighbour gets 1/18,
// which still sums to one but blurs slightly. The branches for negative x flip the signs of the
// odd powers.
float MitchellWeight(float x)
{
    const float p0 = 0.8888889f, p2 = -2.0f, p3 = 1.1666666f;
    const float q0 = 1.7777778f, q1 = -3.3333333f, q2 = 2.0f, q3 = -0.3888889f;
    if (x < -2.0f)
        return 0.0f;
    if (x < -1.0f)
        return q0 - x * (q1 - x * (q2 - x * q3));
    if (x < 0.0f)
        return p0 + x * x * (p2 - x * p3);
    if (x < 1.0f)
        return p0 + x * x * (p2 + x * p3);
    if (x < 2.0f)
        return q0 + x * (q1 + x * (q2 + x * q3));
    return 0.0f;
}

// The same curve as GeneralCubicWeight with a = -0.5, so apart from rounding this filter equals
// SampleFilterBicubicHalf.
float CatmullRomWeight(float x)
{
    if (x < -2.0f)
        return 0.0f;
    if (x < -1.0f)
        return 0.5f * (4.0f + x * (8.0f + x * (5.0f + x)));
    if (x < 0.0f)
        return 0.5f * (2.0f + x * x * (-5.0f - 3.0f * x));
    if (x < 1.0f)
        return 0.5f * (2.0f + x * x * (-5.0f + 3.0f * x));
    if (x < 2.0f)
        return 0.5f * (4.0f + x * (-8.0f + x * (5.0f - x)));
    return 0.0f;
}

int32_t NormaliseSampleFilter(int32_t filter)
{
    return (filter >= SampleFilterNearest && filter <= SampleFilterCatmullRom) ? filter : SampleFilterBilinear;
}

int32_t NormaliseEdgeRule(int32_t rule)
{
    return (rule >= EdgeRuleColour && rule <= EdgeRuleMirror) ? rule : EdgeRuleColour;
}

int32_t SampleFilterTaps(int32_t filter)
{
    switch (NormaliseSampleFilter(filter)) {
    case SampleFilterNearest:
        return 1;
    case SampleFilterBilinear:
        return 2;
    case SampleFilterLanczos:
        // Twice the radius of 6 that FilterKernel passes to LanczosWeight; change the two
        // together, along with the offset of 5 in FilterTapWeights.
        return 12;
    default:
        return 4;
    }
}

float FilterKernel(int32_t filter, float x)
{
    switch (filter) {
    case SampleFilterBSpline:
        return BSplineWeight(x);
    case SampleFilterBicubic:
        return CubicWeight(x);
    case SampleFilterBicubicHalf:
        return GeneralCubicWeight(x, -0.5f);
    case SampleFilterLanczos:
        return LanczosWeight(x, 6.0f);
    case SampleFilterBox:
        return BoxWeight(x);
    case SampleFilterHermite:
        return HermiteWeight(x);
    case SampleFilterHamming:
        return HammingWeight(x);
    case SampleFilterSinc:
        return SincWeight(x);
    case SampleFilterBlackman:
        return BlackmanWeight(x);
    case SampleFilterBessel:
        return BesselWeight(x);
    case SampleFilterGaussian:
        return GaussianWeight(x);
    case SampleFilterQuadratic:
        return QuadraticWeight(x);
    case SampleFilterMitchell:
        return MitchellWeight(x);
    case SampleFilterCatmullRom:
        return CatmullRomWeight(x);
    default:
        return 0.0f;
    }
}

int32_t FilterTapWeights(int32_t filter, float pos, float* weights)
{
    filter = NormaliseSampleFilter(filter);
    int32_t taps = SampleFilterTaps(filter);
    // For pos = 2.25 and 4 taps, first is 1 and the distances are -1.25, -0.25, 0.75 and 1.75. The
    // result may be negative near the left or top edge, so tap positions can lie outside the
    // image.
    int32_t first = SampleFloor(pos) - (taps == 12 ? 5 : 1);
    float sum = 0.0f;
    for (int32_t i = 0; i < taps; ++i) {
        weights[i] = FilterKernel(filter, static_cast<float>(first + i) - pos);
        sum += weights[i];
    }
    // Kernels that do not sum to one over their taps (sinc, Hamming, Bessel,
    // Gaussian, Lanczos, the windowed sinc) would otherwise brighten or darken
    // the picture; the exact partitions of unity are left as they are.
    if (std::fabs(sum) > 1e-6f && sum != 1.0f) {
        for (int32_t i = 0; i < taps; ++i)
            weights[i] /= sum;
    }
    return first;
}

int64_t MapOutsideCoordinate(int64_t c, int64_t size, int32_t rule)
{
    if (size <= 0 || (c >= 0 && c < size))
        return c;
    switch (rule) {
    case EdgeRuleWrap: {
        // The remainder keeps the sign of c: with size 10, -1 gives -1 and becomes 9.
        int64_t m = c % size;
        return m < 0 ? m + size : m;
    }
    case EdgeRuleRepeat:
        return c < 0 ? 0 : size - 1;
    case EdgeRuleMirror:
        // With size 10, -1 gives 1 and -2 gives 2, while 10 gives 9 and 11 gives 8. The remainder
        // keeps coordinates far outside within 0..size-1.
        return c < 0 ? (-c) % size : size - (c % size) - 1;
    default:
        return c;
    }
}

float MapOutsideCoordinate(float c, int64_t size, int32_t rule)
{
    float fsize = static_cast<float>(size);
    if (size <= 0 || (c >= 0.0f && c < fsize))
        return c;
    switch (rule) {
    case EdgeRuleWrap: {
        float m = std::fmod(c, fsize);
        if (m < 0.0f)
            m += fsize;
        // A tiny negative remainder plus the size rounds to the size itself.
        return m >= fsize ? 0.0f : m;
    }
    case EdgeRuleRepeat:
        return c < 0.0f ? 0.0f : fsize - 1.0f;
    case EdgeRuleMirror:
        return c < 0.0f ? std::fmod(-c, fsize) : fsize - (std::fmod(c, fsize) + 1.0f);
    default:
        return c;
    }
}
