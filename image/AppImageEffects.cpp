// The application's own effects: levels and sepia through a LevelsTable,
// fitting into a box, the motion, tent and radial blurs, emboss, oil paint
// and the hue-saturation-lightness adjustment. Samples that lie inside the
// processed area (which ProcessingArea keeps inside the picture) are read
// unchecked; the others follow the background rules.
#include "image/AppImage.h"
#include "image/ImageArea.h"
#include "image/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Takes 64-bit values so that sums and overshooting results can be passed in as they are; each is
// clamped to 0..255 here. The reserved byte is set to 0, so a colour that passes through Quad
// loses the value it had there.
PxRGBQuad Quad(int64_t red, int64_t green, int64_t blue)
{
    PxRGBQuad q;
    q.rgbRed = ClampToByte(red);
    q.rgbGreen = ClampToByte(green);
    q.rgbBlue = ClampToByte(blue);
    q.rgbReserved = 0;
    return q;
}

// Unchecked read for the hot loops: 24-bit rows directly, paletted images
// through their palette. The reserved byte is 0; the effects never use it.
inline PxRGBQuad Sample(const CPxImage& image, int32_t x, int32_t y)
{
    // The direct read below assumes three bytes a pixel, so paletted images must leave here first.
    // Neither path tests x and y in this function; the callers bound them beforehand.
    if (image.IsPaletted())
        return image.PeekPixelColor(x, y);
    const uint8_t* p = image.m_info.bits + static_cast<size_t>(y) * image.m_info.rowStride + static_cast<size_t>(x) * 3;
    PxRGBQuad c = {p[0], p[1], p[2], 0};
    return c;
}

// Saturating conversion: a value out of range, or NaN, has no integer of its
// own to convert to.
int64_t TruncateToInt32Range(double v)
{
    // NaN is the one value that differs from itself. It would also fail both range tests below and
    // reach the cast, which is undefined for it.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    // The cast drops the fraction towards zero, so 9.99 gives 9 and -9.99 gives -9. MotionLine and
    // Emboss both depend on that direction.
    return static_cast<int64_t>(v);
}

// Levels and sepia share their loop; `sepia` makes each colour grey first.
bool RunLevels(CAppImage& self, const LevelsTable& table, int32_t channel, bool sepia, CPxImage* destination)
{
    CPxImage* target = InPlaceTarget(self, destination);
    if (!target)
        return false;

    // The colour is taken by value, so the single-channel cases can change one member of c and
    // hand back the rest untouched, the reserved byte included. The default case returns all four
    // mapped bytes.
    auto mapped = [&](PxRGBQuad c) {
        PxRGBQuad m;
        if (sepia) {
            // One grey value indexes all three colour tables, so the tint comes entirely from the
            // differences between them. The reserved byte is still mapped by its own value, and
            // channel plays no part on this path.
            const uint8_t g = CAppImage::EffectGrey(c);
            m.rgbRed = table.red[g];
            m.rgbGreen = table.green[g];
            m.rgbBlue = table.blue[g];
            m.rgbReserved = table.reserved[c.rgbReserved];
            return m;
        }
        m.rgbRed = table.red[c.rgbRed];
        m.rgbGreen = table.green[c.rgbGreen];
        m.rgbBlue = table.blue[c.rgbBlue];
        m.rgbReserved = table.reserved[c.rgbReserved];
        switch (channel) {
        case 1: c.rgbRed = m.rgbRed; return c;
        case 2: c.rgbGreen = m.rgbGreen; return c;
        case 3: c.rgbBlue = m.rgbBlue; return c;
        default: return m;
        }
    };

    // A paletted image is changed through its palette alone and its pixel indices stay as they
    // are. The change therefore shows wherever an entry is used, with no regard to a selected
    // area.
    if (self.IsPaletted()) {
        const int32_t count = static_cast<int32_t>(target->PaletteEntryCount());
        // The counter is wider than the 8-bit index because a full palette has 256 entries; a byte
        // counter would wrap to 0 and never reach the count.
        for (int32_t i = 0; i < count; ++i) {
            // Entries mapped before the stop stay mapped, and the function still returns true.
            if (self.m_abort)
                break;
            const uint8_t index = static_cast<uint8_t>(i);
            target->SetPaletteQuad(index, mapped(target->PaletteColour(index)));
            self.ReportProgress(i + 1, count);
        }
        return true;
    }

    const int32_t height = self.Height();
    const PxLoopRules rules = {true, true, true};
    // This path reports progress from 50 upwards: a row half way up the picture gives 50 + 50 / 2
    // = 75.
    WalkArea(
        self, WholeImageArea(self), rules,
        [&](int32_t y) { self.m_info.progress = 50 + PercentOf(y, height) / 2; },
        [&](int32_t x, int32_t y) {
            target->WritePixelColor(x, y, mapped(self.ReadPixelColor(x, y, true)), false);
            return true;
        });
    return true;
}

// How the blurs, emboss and oil paint walk their area: the whole box,
// percent before each row, the row report every step, (100, 100) at the end.
template <typename BeforeRow, typename Visit>
bool RunBlur(CAppImage& self, CPxImage* destination, BeforeRow&& beforeRow, Visit&& visit)
{
    const PxArea area = ProcessingArea(self);
    const PxLoopRules rules = {false, false, false};
    return RunOnCopy(
        self, destination, rules, true,
        [&](int32_t y) {
            self.m_info.progress = static_cast<int32_t>(y * (100.0 / area.top));
            // This has to run before the row's first visit: GaussianBlur fills its column sums
            // here and its visits read them for the whole row.
            beforeRow(y);
        },
        visit);
}

// Sums of 255 x each channel with a weight that starts at `initial` and gains
// 255 a colour, as the motion and radial blurs weigh their samples.
struct SampleSum {
    int64_t red, green, blue, weight;

    explicit SampleSum(int64_t initial) : red(0), green(0), blue(0), weight(initial) {}
    void Add(PxRGBQuad c)
    {
        red += 255 * c.rgbRed;
        green += 255 * c.rgbGreen;
        blue += 255 * c.rgbBlue;
        weight += 255;
    }
    PxRGBQuad Mean() const { return Quad(red / weight, green / weight, blue / weight); }
};

}  // namespace

uint8_t CAppImage::EffectGrey(PxRGBQuad c)
{
    // The three weights add up to 65536, so the shift by 16 returns a neutral grey unchanged, and
    // white gives exactly 255. The largest sum, 255 * 65536, still fits a 32-bit int.
    return static_cast<uint8_t>((7471 * c.rgbBlue + 38470 * c.rgbGreen + 19595 * c.rgbRed) >> 16);
}

uint8_t CAppImage::ClampByte(int64_t value)
{
    return ClampToByte(value);
}

bool CAppImage::ApplyLevels(const LevelsTable* table, int32_t channel, CPxImage* destination)
{
    // An image without pixels or a null table fails without setting an error text; a table not
    // marked valid does set one.
    if (!HasPixels() || !table)
        return false;
    if (!table->valid) {
        SetLastError("The levels table was rejected");
        return false;
    }
    return RunLevels(*this, *table, channel, false, destination);
}

bool CAppImage::Sepia(const LevelsTable* table, CPxImage* destination)
{
    if (!HasPixels() || !table)
        return false;
    if (!table->valid) {
        SetLastError("The levels table was rejected");
        return false;
    }
    return RunLevels(*this, *table, 0, true, destination);
}

bool CAppImage::FitInBox(int32_t width, int32_t height, uint32_t canvasColorRef, int32_t mode)
{
    return FitInBoxRgb(width, height, PxQuadFromColorRef(canvasColorRef), mode);
}

bool CAppImage::FitInBoxRgb(int32_t width, int32_t height, PxRGBQuad canvasColour, int32_t mode)
{
    if (!HasPixels() || width < 1 || height < 1)
        return false;
    // The work is done on a copy, so a failed allocation leaves this image as it was. The result
    // moves in with TakeOver at the end.
    CPxImage copy;
    copy.CopyFrom(*this, true, true, true);
    if (!copy.HasPixels()) {
        SetLastError("Can't allocate memory");
        return false;
    }
    // A picture that fits in both directions is never enlarged; it goes straight to the canvas at
    // its own size.
    if (width < Width() || height < Height()) {
        const long double w = width, h = height;
        // Picks the side that limits the scale by comparing the picture's width with the width the
        // box would have at the picture's height. For 400 x 200 in a 100 x 100 box, 100 / 100 *
        // 200 = 200 is not above 400, so the width decides: the factor is 100 / 400 = 0.25 and the
        // new size 100 x 50.
        const long double factor = w / h * Height() > Width() ? h / Height() : w / Width();
        // A sliver of a picture still keeps one row or column.
        int32_t newWidth = static_cast<int32_t>(factor * Width());
        int32_t newHeight = static_cast<int32_t>(factor * Height());
        if (newWidth < 1)
            newWidth = 1;
        if (newHeight < 1)
            newHeight = 1;
        copy.Resize(newWidth, newHeight, mode);
    }
    copy.CentreOnCanvas(width, height, canvasColour);
    return TakeOver(copy);
}

// Every pixel sums up to this many samples; longer lines are refused rather
// than left to run for hours.
const int64_t kMaxMotionPoints = int64_t(1) << 16;

bool CAppImage::MotionLine(int32_t distance, float angle, uint8_t centred, std::vector<int32_t>& xs,
                           std::vector<int32_t>& ys)
{
    // The added 180 degrees turn the line round, so it trails away from the pixel against the
    // given angle. With distance 10 and angle 0, the rounded constant leaves the cosine a hair
    // short of -1; tx truncates to -9 and ty to 0, which gives ten points from x to x - 9.
    const long double theta = (static_cast<long double>(angle) + 180) * 6.2831855L * (1.0L / 360);
    const long double d = distance < 1 ? 1 : distance;
    const int64_t tx = TruncateToInt32Range(static_cast<double>(d * std::cos(theta)));
    const int64_t ty = TruncateToInt32Range(static_cast<double>(d * std::sin(theta)));

    int64_t startX = 0, startY = 0, endX = tx, endY = -ty;
    // A centred line runs from minus half to plus half of the vector, so the pixel lies in its
    // middle. Halving truncates: tx = -9 gives endX = -4 and startX = 4, nine points in place of
    // ten.
    if (centred) {
        endX = tx / 2;
        endY = -(ty / 2);
        startX = -endX;
        startY = -endY;
    }
    // The differences are formed in 64 bits, since negating the lowest 32-bit value would overflow
    // an int32_t.
    const int64_t ax = std::llabs(endX - startX);
    const int64_t ay = std::llabs(endY - startY);
    const int64_t sx = endX > startX ? 1 : (endX < startX ? -1 : 0);
    const int64_t sy = endY > startY ? 1 : (endY < startY ? -1 : 0);
    // The longer side decides the number of points, and the 1 counts the starting point, so even a
    // zero-length line has one point and callers can read index 0.
    const int64_t points = (ax >= ay ? ax : ay) + 1;
    // The test comes before the vectors are sized, so a refused line allocates nothing and leaves
    // xs and ys as the caller passed them.
    if (points > kMaxMotionPoints)
        return false;

    xs.assign(static_cast<size_t>(points), 0);
    ys.assign(static_cast<size_t>(points), 0);
    // Index 0 is x, 1 is y. The major axis advances every point; the other
    // advances when the error reaches the major length (both on a diagonal).
    int64_t position[2] = {startX, startY};
    const int64_t step[2] = {sx, sy};
    const int major = ay > ax ? 1 : 0;
    const int minor = 1 - major;
    const int64_t majorLength = major ? ay : ax, minorLength = major ? ax : ay;
    int64_t error = 0;
    for (int64_t i = 0; i < points; ++i) {
        // The error grows by the minor length at every point. With lengths 4 and 2 the minor
        // offsets come out as 0, 1, 1, 2, 2, so the line ends exactly on its end point. Equal
        // lengths must stay out of this branch: the error would reach the limit at the first point
        // and move it off the start.
        if (ax != ay) {
            error += minorLength;
            if (error >= majorLength) {
                error -= majorLength;
                position[minor] += step[minor];
            }
        }
        xs[i] = static_cast<int32_t>(position[0]);
        ys[i] = static_cast<int32_t>(position[1]);
        position[major] += step[major];
        if (ax == ay)
            position[minor] += step[minor];
    }
    return true;
}

bool CAppImage::MotionBlur(int32_t distance, float angle, uint8_t centred, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    std::vector<int32_t> xs, ys;
    if (!MotionLine(distance, angle, centred, xs, ys)) {
        SetLastError("Motion blur distance too large");
        return false;
    }
    const size_t points = xs.size();
    const PxArea area = ProcessingArea(*this);
    const PxLoopRules rules = {true, false, true};
    return RunOnCopy(
        *this, destination, rules, false,
        [&](int32_t y) { m_info.progress = static_cast<int32_t>(y * (100.0 / area.top)); },
        [&](CPxImage& target, int32_t x, int32_t y) {
            // When both ends of the line are selected, the points between are added without a test
            // of their own, which saves up to 65536 calls a pixel. Otherwise each point is tested
            // and the unselected ones drop out of the mean.
            const bool whole =
                IsSelected(x + xs[0], y + ys[0]) && IsSelected(x + xs[points - 1], y + ys[points - 1]);
            SampleSum sum(1);
            for (size_t i = 0; i < points; ++i) {
                const int32_t px = x + xs[i], py = y + ys[i];
                if (whole || IsSelected(px, py))
                    sum.Add(ReadPixelColor(px, py, true));
            }
            target.WritePixelColor(x, y, sum.Mean(), false);
            return true;
        });
}

bool CAppImage::GaussianBlur(int32_t radius, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    // Held in 64 bits so that 2r + 1 and r + 1 cannot overflow for a radius near the int32_t
    // limit.
    const int64_t r = radius < 1 ? 1 : radius;
    const PxArea area = ProcessingArea(*this);

    // The weighted sums must fit in 64 bits: the weights of the positions
    // that can fall inside the picture, times 255.
    const long double span = (r + 1) * static_cast<long double>(r + 1);
    const long double columns = std::fmin(2.0L * r + 1, area.right);
    const long double rows = std::fmin(2.0L * r + 1, area.top);
    if (span * span * columns * rows * 255 > 4.0e18L) {
        SetLastError("Blur radius too large for this image");
        return false;
    }

    // The tent falls by 1 for each step from the centre: radius 1 gives 1, 2, 1. The weight of a
    // pixel is the product of its row and column weights, which is why the blur can be split into
    // two passes.
    auto weight = [r](int64_t offset) { return r + 1 - (offset < 0 ? -offset : offset); };

    // Per row, the vertically weighted sum of every column the row's pixels
    // can reach; each pixel then weighs 2r + 1 of those column sums.
    const int32_t firstColumn = static_cast<int32_t>(std::max<int64_t>(0, area.left - r));
    const size_t columnCount = area.right > firstColumn ? static_cast<size_t>(area.right - firstColumn) : 0;
    std::vector<int64_t> sumR(columnCount), sumG(columnCount), sumB(columnCount), sumW(columnCount);

    // Must be called for a row before its pixels are visited, as the four vectors hold the sums of
    // one row at a time. With the vertical pass done here, a pixel at radius 10 costs 21 column
    // sums in place of 441 samples.
    auto sumColumns = [&](int32_t y) {
        const int32_t rowFrom = static_cast<int32_t>(std::max<int64_t>(0, y - r));
        const int32_t rowTo = static_cast<int32_t>(std::min<int64_t>(area.top - 1, y + r));
        for (size_t c = 0; c < columnCount; ++c) {
            const int32_t column = firstColumn + static_cast<int32_t>(c);
            int64_t cr = 0, cg = 0, cb = 0, cw = 0;
            for (int32_t row = rowFrom; row <= rowTo; ++row) {
                const int64_t w = weight(row - y);
                const PxRGBQuad p = Sample(*this, column, row);
                cr += w * p.rgbRed;
                cg += w * p.rgbGreen;
                cb += w * p.rgbBlue;
                // The weights actually used are summed as well, so rows cut off at the border do
                // not darken the result.
                cw += w;
            }
            sumR[c] = cr;
            sumG[c] = cg;
            sumB[c] = cb;
            sumW[c] = cw;
        }
    };
    return RunBlur(*this, destination, sumColumns, [&](CPxImage& target, int32_t x, int32_t y) {
        const int64_t colFrom = std::max<int64_t>(firstColumn, x - r);
        const int64_t colTo = std::min<int64_t>(area.right - 1, x + r);
        int64_t tr = 0, tg = 0, tb = 0, tw = 0;
        for (int64_t column = colFrom; column <= colTo; ++column) {
            const int64_t w = weight(column - x);
            const size_t c = static_cast<size_t>(column - firstColumn);
            tr += w * sumR[c];
            tg += w * sumG[c];
            tb += w * sumB[c];
            tw += w * sumW[c];
        }
        // Dividing by the weight collected keeps the brightness at the edges: for radius 1 the
        // corner pixel (0, 0) divides by 3 * 3 = 9 and an inner pixel by 4 * 4 = 16.
        target.WritePixelColor(x, y, tw > 0 ? Quad(tr / tw, tg / tw, tb / tw) : Quad(0, 0, 0), false);
        return true;
    });
}

void CAppImage::RotateStep(int32_t& x, int32_t& y, int32_t a)
{
    // The products overflow 32 bits for large pictures or amounts, so they
    // are formed in 64 bits; the results are cut back to 32 bits as the
    // fixed-point vector is.
    const int64_t a64 = a;
    // This is half the square of the angle, the second-order term of the cosine, with 22 fraction
    // bits. Multiplied by a coordinate shifted down to 2 fraction bits it has 24, and the final
    // shift by 8 returns to 16.
    const int64_t d = (a64 * a64) >> 11;
    // Both old coordinates are kept because each new one needs them both. As an example, x =
    // 65536, y = 0 and a = 6553 (about 0.1) give d = 20967, so x becomes 65536 - 327 = 65209 and y
    // becomes 6553.
    const int64_t x64 = x, y64 = y;
    const int64_t nx = x64 - ((d * (x64 >> 14)) >> 8) - ((a64 * (y64 >> 8)) >> 8);
    const int64_t ny = ((a64 * (x64 >> 8)) >> 8) + y64 - ((d * (y64 >> 14)) >> 8);
    x = static_cast<int32_t>(static_cast<uint32_t>(nx));
    y = static_cast<int32_t>(static_cast<uint32_t>(ny));
}

bool CAppImage::RadialBlur(float amount, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    const PxArea area = ProcessingArea(*this);
    const int64_t w = area.right - area.left;
    const int64_t h = area.top - area.bottom;
    // Shifting by 15 rather than 16 gives half the width and height in 16.16 form, so the centre
    // of an odd-sized area keeps its half pixel.
    const int64_t centreX = w << 15, centreY = h << 15;
    // The whole sweep is divided among the 64 steps taken to each side. The integer division
    // truncates, so an amount of 1 gives 1137 / 64 = 17, and amounts below about 0.056 give 0,
    // where every step samples the same spot.
    const int32_t step = static_cast<int32_t>(TruncateToInt32Range(amount * 1137.4995683701657) / 64);

    return RunBlur(*this, destination, [](int32_t) {}, [&](CPxImage& target, int32_t x, int32_t y) {
        // The pixel itself counts once with weight 255.
        SampleSum sum(0);
        sum.Add(ReadPixelColor(x, y, true));
        // The 16.16 vector is kept in 32 bits, as RotateStep works on it.
        const int32_t vx = static_cast<int32_t>(static_cast<uint32_t>((int64_t(x - area.left) << 16) - centreX));
        const int32_t vy = static_cast<int32_t>(static_cast<uint32_t>((int64_t(y - area.bottom) << 16) - centreY));
        // p turns one way and q the other, each from where its previous step left it, so the
        // samples spread evenly to both sides of the pixel.
        int32_t p[2] = {vx, vy}, q[2] = {vx, vy};
        for (int32_t i = 0; i < 64; ++i) {
            // Leaves before the write, so a pixel caught in the middle of its sweep is not stored
            // half summed.
            if (m_abort)
                return false;
            RotateStep(p[0], p[1], step);
            RotateStep(q[0], q[1], -step);
            for (const int32_t* v : {p, q}) {
                // Adding the centre returns the vector to area coordinates, and 0x8000 is one half
                // in 16.16, so the shift rounds to the nearest pixel. The range test that follows
                // is what allows the unchecked Sample.
                const int64_t sx = (int64_t(v[0]) + centreX + 0x8000) >> 16;
                const int64_t sy = (int64_t(v[1]) + centreY + 0x8000) >> 16;
                if (sx > 0 && sx < w && sy > 0 && sy < h)
                    sum.Add(Sample(*this, area.left + static_cast<int32_t>(sx),
                                   area.bottom + static_cast<int32_t>(sy)));
            }
        }
        target.WritePixelColor(x, y, sum.Mean(), false);
        return true;
    });
}

bool CAppImage::Emboss(float angle, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    const double theta = angle * 0.017453292;
    const double quarter = 0.7853981633974483, half = 1.5707963267948966, threeQuarters = 2.35619455575943;
    // Rows y - 1, y, y + 1; columns x - 1, x, x + 1.
    const double kernel[3][3] = {
        {std::cos(theta + quarter), std::cos(theta + half), std::cos(theta + threeQuarters)},
        {std::cos(theta), 0.0, std::cos(theta + 3.141592653589793)},
        {std::cos(theta - quarter), std::cos(theta - half), std::cos(theta - threeQuarters)},
    };

    const PxArea area = ProcessingArea(*this);
    return RunBlur(*this, destination, [](int32_t) {}, [&](CPxImage& target, int32_t x, int32_t y) {
        double sum = 0.0;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t row = y - 1 + k;
            if (row < area.bottom || row >= area.top)
                continue;
            for (int32_t i = 0; i < 3; ++i) {
                const int32_t column = x - 1 + i;
                if (column < area.left || column >= area.right)
                    continue;
                const PxRGBQuad c = Sample(*this, column, row);
                const double brightness = (0.587 * c.rgbGreen + 0.299 * c.rgbRed + 0.114 * c.rgbBlue) / 255.0;
                sum += kernel[k][i] * brightness * 255.0;
            }
        }
        // The result is centred on middle grey. Truncation swallows the tiny remainder that flat
        // regions leave, so they give exactly 128. At angle 0, with 100 in the left column and 60
        // in the right, the sum is about 2.414 * 40 = 96.6 and the pixel becomes 96 + 128 = 224.
        // Quad clamps stronger edges.
        const int64_t v = TruncateToInt32Range(sum) + 128;
        target.WritePixelColor(x, y, Quad(v, v, v), false);
        return true;
    });
}

bool CAppImage::OilPaint(int32_t radius, int32_t levels, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    const int32_t r = radius < 1 ? 1 : (radius > 8 ? 8 : radius);
    const int32_t n = levels < 3 ? 3 : (levels > 255 ? 255 : levels);
    // One entry more than the level count, because grey 255 falls into bin n * 255 / 255 = n. The
    // vectors are allocated once and shared by all visits, so every visit has to clear them first.
    std::vector<int64_t> count(n + 1), sumR(n + 1), sumG(n + 1), sumB(n + 1);
    const PxArea area = ProcessingArea(*this);
    return RunBlur(*this, destination, [](int32_t) {}, [&](CPxImage& target, int32_t x, int32_t y) {
        std::fill(count.begin(), count.end(), 0);
        std::fill(sumR.begin(), sumR.end(), 0);
        std::fill(sumG.begin(), sumG.end(), 0);
        std::fill(sumB.begin(), sumB.end(), 0);
        // The window is cut at the picture's lower edges and at the area's upper ones, so Sample
        // needs no check. At radius 8 it covers up to 17 x 17 = 289 pixels.
        const int32_t rowFrom = std::max(0, y - r), rowTo = std::min(area.top, y + r + 1) - 1;
        const int32_t colFrom = std::max(0, x - r), colTo = std::min(area.right, x + r + 1) - 1;
        for (int32_t row = rowFrom; row <= rowTo; ++row) {
            for (int32_t column = colFrom; column <= colTo; ++column) {
                const PxRGBQuad c = Sample(*this, column, row);
                const int32_t bin = n * EffectGrey(c) / 255;
                ++count[bin];
                sumR[bin] += c.rgbRed;
                sumG[bin] += c.rgbGreen;
                sumB[bin] += c.rgbBlue;
            }
        }
        int32_t best = 0;
        // The strict comparison keeps the lower bin on a tie, so the darker of two equally common
        // levels wins.
        for (int32_t bin = 1; bin <= n; ++bin)
            if (count[bin] > count[best])
                best = bin;
        // The pixel takes the mean colour of the window pixels in the winning bin, not of the
        // whole window, which is what forms flat patches with hard borders. The test also guards
        // the division.
        if (count[best] > 0) {
            const int64_t k = count[best];
            target.WritePixelColor(x, y, Quad(sumR[best] / k, sumG[best] / k, sumB[best] / k), false);
        }
        return true;
    });
}

CAppImage::HsvTriple CAppImage::RgbToHsv(PxRGBQuad colour)
{
    const double red = colour.rgbRed / 255.0, green = colour.rgbGreen / 255.0, blue = colour.rgbBlue / 255.0;
    const double v = std::fmax(red, std::fmax(green, blue));
    const double mn = std::fmin(red, std::fmin(green, blue));
    double hue = 0.0, saturation = 0.0;
    // Black and pure greys have no hue, and both divisions below would be by zero, so they keep
    // hue 0 and saturation 0.
    if (v != 0.0 && v - mn != 0.0) {
        saturation = (v - mn) / v;
        // The exact comparison works because v is a copy of one of the three values. The largest
        // channel selects a third of the colour circle, and the offsets 2 and 4 become 120 and 240
        // degrees after the multiplication by 60.
        if (v == red)
            hue = (green - blue) / (v - mn);
        else if (v == green)
            hue = (blue - red) / (v - mn) + 2;
        else
            hue = (red - green) / (v - mn) + 4;
        hue *= 60;
        if (hue < 0)
            hue += 360;
    }
    HsvTriple t;
    // All three values are cut to whole numbers, so the conversion loses detail: (255, 128, 0)
    // gives hue 30, saturation 100 and value 100, and HsvToRgb turns that into (255, 127, 0).
    t.hue = static_cast<int32_t>(hue);
    t.saturation = static_cast<int32_t>(saturation * 100);
    t.value = static_cast<int32_t>(v * 100);
    return t;
}

PxRGBQuad CAppImage::HsvToRgb(HsvTriple hsv)
{
    const double s = hsv.saturation * 0.01;
    const double v = hsv.value * 0.01;
    auto channel = [](double x) { return static_cast<int64_t>(x * 255); };
    if (s == 0.0) {
        const int64_t grey = channel(v);
        return Quad(grey, grey, grey);
    }
    // Folds any hue into 0..359, negative ones included, so 360 becomes 0 and the sector index
    // below stays within 0..5.
    const int32_t degrees = ((hsv.hue % 360) + 360) % 360;
    const double h = degrees * (1.0 / 60);
    const int32_t i = static_cast<int32_t>(std::floor(h));
    const double f = h - i;
    // Within a 60-degree sector one channel stays at v, one at the low value p, and the third
    // falls along q or rises along t. The cases below differ in which channel plays which part.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return Quad(channel(v), channel(t), channel(p));
    case 1: return Quad(channel(q), channel(v), channel(p));
    case 2: return Quad(channel(p), channel(v), channel(t));
    case 3: return Quad(channel(p), channel(q), channel(v));
    case 4: return Quad(channel(t), channel(p), channel(v));
    default: return Quad(channel(v), channel(p), channel(q));
    }
}

bool CAppImage::AdjustHsl(int32_t hueShift, int32_t saturation, int32_t lightness, CPxImage* destination)
{
    if (!HasPixels())
        return false;
    int64_t s = saturation;
    // Above 100 the effect grows three times as fast, without a jump at 100 itself: 100 stays 100,
    // 150 becomes 250 and 200 becomes 400.
    if (s > 100)
        s = 3 * s - 200;
    // With nothing to change the loop is skipped, which also spares the picture the rounding of
    // the HSV round trip. A destination already holds a copy of this image, so it needs no write
    // either.
    if (hueShift == 0 && s == 100 && lightness == 0)
        return true;
    // Saturation as a factor with 10 fraction bits: 100 percent is 1024, which makes saturate
    // return the channel unchanged.
    const int64_t k = s * 1024 / 100;
    const int64_t a = std::llabs(static_cast<int64_t>(lightness)) * 255 / 100;
    const int64_t base = lightness > 0 ? a * 255 : 0;
    // Moves a channel away from the pixel's grey or towards it. For (200, 100, 100) the grey is
    // 129: k = 0 turns all three into 129, while k = 4096 gives red 129 + 4 * 71 = 413, clamped to
    // 255, and green 129 - 4 * 29 = 13.
    auto saturate = [k](int64_t channel, int64_t grey) {
        return ClampByte((k * (channel - grey) + grey * 1024) >> 10);
    };
    // Blends towards white for positive lightness and towards black for negative, where base is 0.
    // At 50, a is 127 and base 32385, so a channel of 100 becomes (32385 + 100 * 128) / 256 = 176.
    auto lighten = [a, base](int64_t channel) { return ClampByte((base + channel * (255 - a)) / 256); };

    const PxLoopRules rules = {false, false, false};
    return RunOnCopy(*this, destination, rules, true, [](int32_t) {}, [&](CPxImage& target, int32_t x, int32_t y) {
        PxRGBQuad c = ReadPixelColor(x, y, true);
        const int64_t g = EffectGrey(c);
        c = Quad(saturate(c.rgbRed, g), saturate(c.rgbGreen, g), saturate(c.rgbBlue, g));

        HsvTriple hsv = RgbToHsv(c);
        // Added in 64 bits, as a large shift could overflow an int32_t. The wrap below brings the
        // sum to 0..360: -1 becomes 359 and 361 becomes 1, while 720 becomes 360, which HsvToRgb
        // treats as 0.
        int64_t hue = int64_t(hsv.hue) + hueShift;
        if (hue < 0)
            hue = 359 - (359 - hue) % 360;
        else if (hue > 360)
            hue = (hue - 1) % 360 + 1;
        hsv.hue = static_cast<int32_t>(hue);
        // Every pixel goes through the whole-percent HSV form, even with a hue shift of 0, so
        // small rounding losses occur: a grey of 128 has value 50 and returns as 127.
        c = HsvToRgb(hsv);

        if (lightness != 0)
            c = Quad(lighten(c.rgbRed), lighten(c.rgbGreen), lighten(c.rgbBlue));
        target.WritePixelColor(x, y, c, false);
        return true;
    });
}
