/*
 * Computes the numbers behind an image editor's view without touching a window: zoom, placement,
 * scrolling, selection, status texts and navigation. A zoom travels as a num / den fraction, and
 * those made by the mode, step and rubber-band functions pass ClampZoom before they leave. To
 * draw, a caller sizes the image with ZoomedSize, places it with ImageRectInView and uses that
 * rectangle's left-top as the origin for the image and view conversions. Integer results go
 * through 64-bit intermediates and mostly saturate instead of wrapping. The functions share no
 * changing state, so each result depends on the arguments and the constants alone.
 */
#include "editor/core/ViewGeometry.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

const ZoomFraction kZoomMinimum = {1, 100};
const ZoomFraction kZoomMaximum = {32, 1};
const ZoomFraction kZoomUnit = {1, 1};

const ZoomBoxRow kZoomBoxRows[kZoomBoxRowCount] = {
    {"1600 %", 1600},         {"800 %", 800},          {"400 %", 400},        {"200 %", 200},
    {"100 %", 100},           {"50 %", 50},            {"Full Size", kZoomModeFullSize},
    {"Fit Image", kZoomModeFitImage}, {"Fit Width", kZoomModeFitWidth}, {"Fit Height", kZoomModeFitHeight},
};

// A zoom reached by mouse steps or by a fit has no row of its own, so callers must expect -1 and
// not index the table with it.
int32_t ZoomBoxRowOfMode(int32_t mode)
{
    for (int32_t row = 0; row < kZoomBoxRowCount; ++row)
        if (kZoomBoxRows[row].mode == mode)
            return row;
    return -1;
}

namespace {

int32_t Saturate(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A fit fraction: the minimum when either term is not positive.
ZoomFraction FitFraction(int32_t clientSize, int32_t imageSize)
{
    if (clientSize <= 0 || imageSize <= 0)
        return kZoomMinimum;
    return ClampZoom({clientSize, imageSize});
}

// Keeps a fit from enlarging: a client of 800 over an image of 400 is 800 / 400, which becomes 1 /
// 1.
ZoomFraction NotAboveUnit(ZoomFraction z)
{
    return ZoomLess(z, kZoomUnit) ? z : kZoomUnit;
}

double ZoomValue(ZoomFraction z)
{
    // A zero denominator gives 0.0 instead of infinity, and ZoomFromValue then lifts that to the
    // minimum.
    return z.den != 0 ? static_cast<double>(z.num) / z.den : 0.0;
}

}  // namespace

bool ZoomLess(ZoomFraction a, ZoomFraction b)
{
    // Cross-multiplying avoids rounding: 1 / 3 against 1 / 2 compares 1 * 2 with 3 * 1, so 2 < 3
    // holds. Both denominators must be positive, as a negative one reverses the order.
    return int64_t(a.num) * b.den < int64_t(a.den) * b.num;
}

ZoomFraction ClampZoom(ZoomFraction z)
{
    // Limits are tested by value, so a fraction inside them keeps its terms, such as 50 / 100.
    // Compare zooms with ZoomLess rather than term by term.
    if (ZoomLess(z, kZoomMinimum))
        return kZoomMinimum;
    if (ZoomLess(kZoomMaximum, z))
        return kZoomMaximum;
    return z;
}

ZoomFraction ZoomForMode(int32_t mode, int32_t clientWidth, int32_t clientHeight, int32_t imageWidth,
                         int32_t imageHeight)
{
    const int32_t cw = clientWidth - 10;
    const int32_t ch = clientHeight - 10;
    switch (mode) {
    case kZoomModeFitImage: {
        // Both axes must fit, so the smaller fraction wins. A client of 810 x 610 with an image of
        // 1600 x 800 compares 800 / 1600 with 600 / 800 and returns 800 / 1600, unreduced.
        const ZoomFraction byWidth = FitFraction(cw, imageWidth);
        const ZoomFraction byHeight = FitFraction(ch, imageHeight);
        return NotAboveUnit(ZoomLess(byWidth, byHeight) ? byWidth : byHeight);
    }
    case kZoomModeFitWidth:
        return NotAboveUnit(FitFraction(cw, imageWidth));
    case kZoomModeFitHeight:
        return NotAboveUnit(FitFraction(ch, imageHeight));
    default:
        // The named modes are negative, so a positive value can be read as a percentage: 50 gives
        // 50 / 100 and 5000 is cut to 32 / 1. The fallback 80 / 80 equals one in value though its
        // terms differ from kZoomUnit.
        if (mode > 0)
            return ClampZoom({mode, 100});
        // Full size, and any mode the zoom box does not offer.
        return ClampZoom({80, 80});
    }
}

std::string ZoomPercentText(ZoomFraction z)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", ZoomValue(z) * 100.0);
    return text;
}

ZoomFraction ZoomFromValue(double z)
{
    // Cutting to thousandths bounds the terms. For example 0.0625 gives 62 / 1000, which the loop
    // turns into 31 / 500, shown as 6.20%.
    int64_t count = static_cast<int64_t>(std::floor(z * 1000.0));
    int64_t den = 1000;
    // The divisor stays the same after a hit, so repeated factors go too. The loop stops once d
    // reaches either term: 500 / 1000 ends as 5 / 10, which has the right value but is not in
    // lowest terms.
    for (int64_t d = 2; d < count && d < den;) {
        if (count % d == 0 && den % d == 0) {
            count /= d;
            den /= d;
        } else {
            ++d;
        }
    }
    return ClampZoom({Saturate(count), static_cast<int32_t>(den)});
}

ZoomFraction ZoomStepIn(ZoomFraction z)
{
    // Below 1 the zoom doubles, from 1 upward it moves to the next whole number: 0.75 goes to 1.5,
    // then 2, then 3. The cap of 32 matches kZoomMaximum.
    const double value = ZoomValue(z);
    const double whole = std::floor(value);
    double next;
    if (value != whole)
        next = whole < 1 ? value * 2 : std::ceil(value);
    else
        next = whole < 1 ? value * 2 : whole + 1;
    return ZoomFromValue(std::min(next, 32.0));
}

ZoomFraction ZoomStepOut(ZoomFraction z)
{
    // Mirrors ZoomStepIn: 2.5 goes to 2, then 1, then 0.5. A value of exactly 1 must halve,
    // because subtracting 1 would give 0.
    const double value = ZoomValue(z);
    const double whole = std::floor(value);
    double next;
    if (value != whole)
        next = whole < 1 ? value * 0.5 : whole;
    else
        next = whole <= 1 ? value * 0.5 : whole - 1;
    // The floor of 0.0125 is cut to 12 / 1000 by ZoomFromValue. Stepping out from there lands on
    // the same floor again, so the zoom rests at 1.2%.
    return ZoomFromValue(std::max(next, 0.0125));
}

bool IsClickRect(const ViewRect& r)
{
    // One short side is enough, so a drag of 50 x 1 still counts as a click. The rectangle must be
    // normalised first, since a reversed one has negative sides and would pass as a click at any
    // size.
    return r.right - r.left < 2 || r.bottom - r.top < 2;
}

ZoomFraction RubberBandZoom(ZoomFraction z, bool zoomIn, int32_t clientWidth, int32_t clientHeight,
                            int32_t bandWidth, int32_t bandHeight)
{
    if (bandWidth <= 0 || bandHeight <= 0)
        return z;
    // The smaller ratio keeps the whole band visible. A client of 800 x 600 and a band of 200 x
    // 100 give 4 and 6, so f is 4: from 1 / 1, zooming in yields 4 / 1 and zooming out 1 / 4.
    const float f = std::min(float(clientHeight) / float(bandHeight), float(clientWidth) / float(bandWidth));
    // A client without area gives f = 0, which must not reach the division in the zoom-out branch.
    if (!(f > 0.0f))
        return z;
    // The new numerator is truncated: on a fraction with a small
    // denominator (1 / 1 after a fit) that would make zoom out a no-op, so
    // the fraction is first widened to thousandths.
    int64_t num = z.num;
    int64_t den = z.den;
    if (den > 0 && den < 1000) {
        num *= 1000;
        den *= 1000;
    }
    if (zoomIn) {
        num = static_cast<int64_t>(float(num) * f);
        num = std::min(num, den * 32);
    } else {
        num = static_cast<int64_t>(float(num) / f);
        // The lower bound is 1.25% of the denominator and at least 1, so truncation cannot leave a
        // numerator of zero.
        num = std::max(num, std::max<int64_t>(static_cast<int64_t>(den * 0.0125), 1));
    }
    // Reducing comes before Saturate, because cutting a single term down to 32 bits would change
    // the ratio.
    const int64_t divisor = std::gcd(num, den);
    if (divisor > 1) {
        num /= divisor;
        den /= divisor;
    }
    // A band dragged beyond the client makes f < 1, which would push the
    // zoom the other way past a limit.
    return ClampZoom({Saturate(num), Saturate(den)});
}

int32_t MulDivRound(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0;
    // Sign and magnitude are handled apart so that adding half the divisor rounds away from zero
    // on both sides: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3.
    const int64_t product = int64_t(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t magnitude = product < 0 ? uint64_t(-product) : uint64_t(product);
    const uint64_t divisor = c < 0 ? uint64_t(-int64_t(c)) : uint64_t(c);
    const uint64_t q = (magnitude + divisor / 2) / divisor;
    // A magnitude of 2147483648 also takes this branch, and with a negative sign the saturated
    // minimum is then the exact result.
    if (q > uint64_t(std::numeric_limits<int32_t>::max()))
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return negative ? -int32_t(q) : int32_t(q);
}

void GeometryImageSize(int32_t imageWidth, int32_t imageHeight, int32_t* width, int32_t* height)
{
    *width = imageWidth > 0 ? imageWidth : 400;
    *height = imageHeight > 0 ? imageHeight : 300;
}

void ZoomedSize(int32_t width, int32_t height, ZoomFraction z, int32_t* zoomedWidth, int32_t* zoomedHeight)
{
    *zoomedWidth = MulDivRound(width, z.num, z.den);
    *zoomedHeight = MulDivRound(height, z.num, z.den);
}

ViewRect ImageRectInView(const ViewRect& client, int32_t scrollX, int32_t scrollY, int32_t zoomedWidth,
                         int32_t zoomedHeight)
{
    const int32_t clientWidth = client.right - client.left;
    const int32_t clientHeight = client.bottom - client.top;
    // With a client of 0..800 and a zoomed width of 500 the left is 150 and the scroll position is
    // ignored. At equal widths the scroll branch applies.
    const int32_t left =
        zoomedWidth < clientWidth ? client.left + (clientWidth - zoomedWidth) / 2 : client.left - scrollX;
    const int32_t top =
        zoomedHeight < clientHeight ? client.top + (clientHeight - zoomedHeight) / 2 : client.top - scrollY;
    // The right and bottom are inclusive, so right - left is one less than the zoomed width. Pass
    // the zoomed size itself to VisibleImagePart, not a difference taken from this rectangle.
    return {left, top, left + zoomedWidth - 1, top + zoomedHeight - 1};
}

ViewPoint ImageToView(ViewPoint image, ZoomFraction z, ViewPoint origin)
{
    // This direction rounds while ViewToImage truncates, so a round trip may shift: at 1 / 3,
    // image 5 becomes view 2, which maps back to 6.
    return {MulDivRound(image.x, z.num, z.den) + origin.x, MulDivRound(image.y, z.num, z.den) + origin.y};
}

ViewPoint ViewToImage(ViewPoint view, ZoomFraction z, ViewPoint origin)
{
    if (z.num == 0)
        return {0, 0};
    // Truncation toward zero means that a view point one pixel left of the image at 4 / 1 gives -1
    // / 4 = 0, which is pixel 0 and not -1. Test for being outside before converting.
    return {Saturate(int64_t(z.den) * (int64_t(view.x) - origin.x) / z.num),
            Saturate(int64_t(z.den) * (int64_t(view.y) - origin.y) / z.num)};
}

ViewPointF ViewToImageF(ViewPointF view, ZoomFraction z, ViewPoint origin)
{
    if (z.num == 0)
        return {0.0f, 0.0f};
    // Keeps the fraction of a pixel that VisibleImagePart needs to round its two corners in
    // opposite directions.
    return {float(z.den) * (view.x - float(origin.x)) / float(z.num),
            float(z.den) * (view.y - float(origin.y)) / float(z.num)};
}

ViewRect ImageToView(const ViewRect& image, ZoomFraction z, ViewPoint origin)
{
    // Corners are converted independently, so two image rectangles that share an edge still share
    // it in the view, with no gap or overlap.
    const ViewPoint a = ImageToView(ViewPoint{image.left, image.top}, z, origin);
    const ViewPoint b = ImageToView(ViewPoint{image.right, image.bottom}, z, origin);
    return {a.x, a.y, b.x, b.y};
}

ViewRect ViewToImage(const ViewRect& view, ZoomFraction z, ViewPoint origin)
{
    const ViewPoint a = ViewToImage(ViewPoint{view.left, view.top}, z, origin);
    const ViewPoint b = ViewToImage(ViewPoint{view.right, view.bottom}, z, origin);
    return {a.x, a.y, b.x, b.y};
}

bool VisibleImagePart(const ViewRect& clip, ViewPoint origin, int32_t zoomedWidth, int32_t zoomedHeight,
                      ZoomFraction z, int32_t imageWidth, int32_t imageHeight, ViewRect* src, ViewRect* dst)
{
    // Half-open bounds of the zoomed image: the last row and column are
    // painted too.
    const int64_t left = std::max<int64_t>(clip.left, origin.x);
    const int64_t top = std::max<int64_t>(clip.top, origin.y);
    const int64_t right = std::min<int64_t>(clip.right, int64_t(origin.x) + zoomedWidth);
    const int64_t bottom = std::min<int64_t>(clip.bottom, int64_t(origin.y) + zoomedHeight);
    // Returning here leaves src and dst unwritten, so the caller must not read them after false.
    if (left >= right || top >= bottom || imageWidth <= 0 || imageHeight <= 0 || z.num <= 0 || z.den <= 0)
        return false;
    const ViewPointF a = ViewToImageF({float(left), float(top)}, z, origin);
    const ViewPointF b = ViewToImageF({float(right), float(bottom)}, z, origin);
    ViewRect part;
    // The part grows outward to whole image pixels. At 4 / 1 with origin 0, a clip of 5..10 maps
    // to 1.25..2.5 and becomes 1..3, so dst is 4..12. As dst may reach past clip, the painter has
    // to clip for itself.
    part.left = std::clamp(int32_t(std::floor(a.x)), 0, imageWidth);
    part.top = std::clamp(int32_t(std::floor(a.y)), 0, imageHeight);
    // The clamp matters because the zoomed size is rounded: an image 3 wide at 1 / 2 is 2 wide,
    // and its right edge maps back to 4, beyond the image.
    part.right = std::clamp(int32_t(std::ceil(b.x)), 0, imageWidth);
    part.bottom = std::clamp(int32_t(std::ceil(b.y)), 0, imageHeight);
    if (part.left >= part.right || part.top >= part.bottom)
        return false;
    *src = part;
    *dst = ImageToView(part, z, origin);
    return true;
}

int32_t CenterScrollPosition(int32_t c, ZoomFraction z, int32_t clientLo, int32_t clientHi)
{
    // Image coordinate 500 at 2 / 1 in a client of 0..800 gives 1000 - 400 = 600. Near the left or
    // top edge the result is negative.
    return Saturate(int64_t(MulDivRound(c, z.num, z.den)) - (int64_t(clientLo) + clientHi) / 2);
}

int32_t ZoomCenterScrollPosition(int32_t c, ZoomFraction z, int32_t clientSize)
{
    // Unlike CenterScrollPosition this truncates the scaled coordinate: 5 at 1 / 2 counts as 2
    // here and as 3 there.
    return Saturate(static_cast<int64_t>(ZoomValue(z) * c) - clientSize / 2);
}

int32_t ScrollDelta(int32_t code, int32_t position, int32_t maximum, int32_t trackPosition)
{
    // Steps are whole numbers and shrink near an end: with a maximum of 1000 a line is 10, but
    // from 995 the move down is 5. Thumb requests are not limited here, so trackPosition has to
    // lie within the range.
    switch (code) {
    case kScrollLineUp:
        return position > 0 ? -std::min(maximum / 100, position) : 0;
    case kScrollLineDown:
        return position < maximum ? std::min(maximum / 100, maximum - position) : 0;
    case kScrollPageUp:
        return position > 0 ? -std::min(maximum / 10, position) : 0;
    case kScrollPageDown:
        return position < maximum ? std::min(maximum / 10, maximum - position) : 0;
    case kScrollTop:
        return -position;
    case kScrollBottom:
        return maximum - position;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return trackPosition - position;
    default:
        return 0;
    }
}

ViewPoint PanGrabPoint(ViewPoint mouse, int32_t scrollX, int32_t scrollY, double zoom)
{
    if (!(zoom > 0))
        return {0, 0};
    // Tenths preserve where inside an enlarged pixel the grab happened. Mouse 105 with scroll 20
    // at zoom 2 gives 62.5 image pixels, stored as 625.
    return {Saturate(static_cast<int64_t>((double(mouse.x) + scrollX) / zoom * 10)),
            Saturate(static_cast<int64_t>((double(mouse.y) + scrollY) / zoom * 10))};
}

void PanScrollPositions(ViewPoint grab, ViewPoint mouse, double zoom, int32_t scrollX, int32_t scrollY,
                        int32_t* newScrollX, int32_t* newScrollY)
{
    // Where the grabbed point now lies in the view.
    const int64_t px = static_cast<int64_t>(zoom * grab.x * 0.1 - scrollX);
    const int64_t py = static_cast<int64_t>(zoom * grab.y * 0.1 - scrollY);
    *newScrollX = Saturate(scrollX + px - mouse.x);
    *newScrollY = Saturate(scrollY + py - mouse.y);
}

ViewRect NormalizeRect(const ViewRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

ViewRect ClampToImage(const ViewRect& imageRect, int32_t imageWidth, int32_t imageHeight)
{
    const ViewRect r = NormalizeRect(imageRect);
    // std::clamp needs its low bound not above its high one, so a negative size counts as 0. A
    // rectangle wholly outside collapses to an empty one: 120..150 in a width of 100 becomes
    // 100..100.
    const int32_t w = std::max(imageWidth, 0);
    const int32_t h = std::max(imageHeight, 0);
    return {std::clamp(r.left, 0, w), std::clamp(r.top, 0, h), std::clamp(r.right, 0, w),
            std::clamp(r.bottom, 0, h)};
}

void SelectionPolygon(const ViewRect& r, ViewPoint points[5])
{
    points[0] = {r.left, r.top};
    points[1] = {r.right, r.top};
    points[2] = {r.right, r.bottom};
    points[3] = {r.left, r.bottom};
    // The first corner is repeated so that a polyline through the points closes the outline.
    points[4] = {r.left, r.top};
}

ViewRect LibrarySelectionBox(const ViewRect& r, int32_t imageHeight)
{
    // Flipping makes top the larger number: rows 10..30 of a height of 100 become 90 and 70.
    // Running NormalizeRect over the result would swap them.
    return {r.left, imageHeight - r.top, r.right, imageHeight - r.bottom};
}

std::string FileSizeText(uint64_t bytes)
{
    char text[64];
    // Units are picked before rounding, so 1048575 bytes still shows as "1024.00 KB".
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%" PRIu64 " Bytes", bytes);
    else if (bytes < 1048576)
        std::snprintf(text, sizeof text, "%.2f KB", double(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.2f MB", double(bytes) / 1048576.0);
    return text;
}

std::string FileNameOfPath(const std::string& path)
{
    // Only a backslash separates here, so a path with forward slashes comes back whole. A path
    // that ends in a backslash gives an empty name.
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ImageInfoText(int32_t width, int32_t height, int32_t bitsPerPixel, const std::string& path)
{
    // A dot in a folder name is no extension.
    const size_t slash = path.find_last_of("\\/");
    // In "C:\a.b\scan" the last dot precedes the last separator, so the extension is empty and the
    // text ends with the space after the numbers.
    const size_t dot = path.find_last_of('.');
    const std::string extension =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
    char text[64];
    std::snprintf(text, sizeof text, "%dx%dx%d ", width, height, bitsPerPixel);
    return text + extension;
}

std::string EditorCaption(const std::string& title, const std::string& path, bool fullPath, int32_t frameIndex,
                          int32_t frameCount)
{
    std::string caption = title + " - " + (fullPath ? path : FileNameOfPath(path));
    if (frameCount > 1) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " : %d", frameIndex + 1);
        caption += suffix;
    }
    return caption;
}

int32_t NavigationTarget(Navigate command, int32_t index, int32_t count)
{
    // First and Last need no current image, so an index of -1 still gives a target as long as the
    // list has entries.
    if (count <= 0)
        return -1;
    switch (command) {
    case Navigate::Next:
        return index >= 0 && index < count - 1 ? index + 1 : -1;
    case Navigate::Previous:
        return index > 0 && index < count ? index - 1 : -1;
    case Navigate::First:
        return 0;
    case Navigate::Last:
        return count - 1;
    }
    return -1;
}

bool NavigationEnabled(Navigate command, int32_t index, int32_t count, bool autoPlay)
{
    // This decides how a command is shown, while NavigationTarget decides what it opens.
    // NavigationTarget knows nothing of auto-play, so the caller has to check that here.
    if (autoPlay || count <= 0)
        return false;
    switch (command) {
    case Navigate::Next:
        return index < count - 1;
    case Navigate::Previous:
        return index > 0 && index < count;
    case Navigate::First:
        return index != 0;
    case Navigate::Last:
        return count != index + 1;
    }
    return false;
}

int32_t FrameCommandTarget(Navigate command, int32_t frameIndex, int32_t frameCount)
{
    // First on the first frame and Last on the last give -1 here, whereas NavigationTarget returns
    // the current index in the same position.
    const bool after = frameCount > 1 && frameIndex < frameCount - 1;
    const bool before = frameCount >= 2 && frameIndex > 0;
    switch (command) {
    case Navigate::Next:
        return after ? frameIndex + 1 : -1;
    case Navigate::Last:
        return after ? frameCount - 1 : -1;
    case Navigate::Previous:
        return before ? frameIndex - 1 : -1;
    case Navigate::First:
        return before ? 0 : -1;
    }
    return -1;
}

int32_t ClampFrameIndex(int32_t frame, int32_t frameCount)
{
    if (frame < 0)
        return 0;
    // A count of 0 is treated as one frame, so the result cannot be negative. Frame 7 of 5 becomes
    // 4.
    return std::min(frame, std::max(frameCount, 1) - 1);
}
