// The editor view's arithmetic: zoom fractions and their limits, the zoom of
// each zoom mode, the mouse's zoom steps, the mapping between image and view
// coordinates, scrolling, panning, the selection and crop clamps, the status
// texts and the navigation guards. Plain C++ so that it is tested natively;
// the view window converts to and from POINT and RECT at its edges.
#pragma once

#include <cstdint>
#include <string>

// The zoom as an exact fraction num / den.
struct ZoomFraction
{
    int32_t num;
    int32_t den;
};

// Integer view or image point and rectangle (left/top inclusive; whether
// right/bottom is inclusive is said where a rectangle is returned).
struct ViewPoint
{
    int32_t x;
    int32_t y;
};
struct ViewRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
struct ViewPointF
{
    float x;
    float y;
};

// ---- Zoom fractions ----

extern const ZoomFraction kZoomMinimum;  // 1 / 100
extern const ZoomFraction kZoomMaximum;  // 32 / 1
extern const ZoomFraction kZoomUnit;     // 1 / 1

// Zoom modes besides a positive percentage.
enum : int32_t
{
    kZoomModeFullSize = -10,
    kZoomModeFitImage = -9,
    kZoomModeFitWidth = -8,
    kZoomModeFitHeight = -7,
};

// The zoom box's rows, in order: a label and the zoom mode it selects.
struct ZoomBoxRow
{
    const char* label;
    int32_t mode;
};
enum { kZoomBoxRowCount = 10 };
extern const ZoomBoxRow kZoomBoxRows[kZoomBoxRowCount];
// The row that selects a mode, or -1.
int32_t ZoomBoxRowOfMode(int32_t mode);

// a < b by cross-multiplication (64-bit products).
bool ZoomLess(ZoomFraction a, ZoomFraction b);
// The minimum when z is less than it, else the maximum when z exceeds it,
// else z unchanged (not reduced).
ZoomFraction ClampZoom(ZoomFraction z);

// The zoom of a mode for a client area and an image: cw, ch the client size,
// w, h the image size (0 when the image has no pixels). The fit modes leave
// 10 pixels of the client free and never enlarge beyond 1 / 1; a fraction
// whose numerator or denominator is 0 or less is the minimum. A percentage p
// gives p / 100 within the limits.
ZoomFraction ZoomForMode(int32_t mode, int32_t clientWidth, int32_t clientHeight, int32_t imageWidth,
                         int32_t imageHeight);

// The zoom pane's text: num / den x 100 as "%.2f%%" ("19.33%").
std::string ZoomPercentText(ZoomFraction z);

// ---- Mouse zoom steps ----

// One step of the click and wheel zoom from the stored fraction; the result
// is cut to thousandths, reduced and brought within the limits, so from 1 / 1
// the steps out give 50, 25, 12.5, 6.2, 3.1, 1.5 and 1.2 % and then stay.
ZoomFraction ZoomStepIn(ZoomFraction z);
ZoomFraction ZoomStepOut(ZoomFraction z);
// z cut to thousandths and reduced, within the limits (the wheel with a zero
// delta).
ZoomFraction ZoomFromValue(double z);

// A release this close to the press is a click, not a rubber band.
bool IsClickRect(const ViewRect& normalized);

// The zoom that makes a rubber band of bandWidth x bandHeight fill the
// client: zoom in multiplies the numerator by the smaller client/band ratio,
// zoom out divides it; the result stays within the zoom limits.
ZoomFraction RubberBandZoom(ZoomFraction z, bool zoomIn, int32_t clientWidth, int32_t clientHeight,
                            int32_t bandWidth, int32_t bandHeight);

// ---- Image and view coordinates ----

// a x b / c rounded half away from zero with a 64-bit product; a result
// outside 32 bits saturates and c = 0 gives 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// The size the geometry uses: 400 x 300 in place of a zero width or height
// (each separately), so that a view without an image still has a layout.
void GeometryImageSize(int32_t imageWidth, int32_t imageHeight, int32_t* width, int32_t* height);

// The image size times the zoom, each component rounded.
void ZoomedSize(int32_t width, int32_t height, ZoomFraction z, int32_t* zoomedWidth, int32_t* zoomedHeight);

// Where the zoomed image lies in the client: centred on an axis where it is
// smaller than the client, else shifted by that axis' scroll position. The
// right and bottom are the last pixel (inclusive).
ViewRect ImageRectInView(const ViewRect& client, int32_t scrollX, int32_t scrollY, int32_t zoomedWidth,
                         int32_t zoomedHeight);

// origin = the image rectangle's left-top in the view.
ViewPoint ImageToView(ViewPoint image, ZoomFraction z, ViewPoint origin);
ViewPoint ViewToImage(ViewPoint view, ZoomFraction z, ViewPoint origin);  // truncates toward zero
ViewPointF ViewToImageF(ViewPointF view, ZoomFraction z, ViewPoint origin);
ViewRect ImageToView(const ViewRect& image, ZoomFraction z, ViewPoint origin);
ViewRect ViewToImage(const ViewRect& view, ZoomFraction z, ViewPoint origin);

// The part of the image to paint under clip (the client or the part of it
// being repainted): src in image pixels (half-open, y from the top, within
// the image), dst its place in the view (half-open). False when nothing of
// the image lies under clip. The image occupies zoomedWidth x zoomedHeight
// pixels from origin, its last row and column included.
bool VisibleImagePart(const ViewRect& clip, ViewPoint origin, int32_t zoomedWidth, int32_t zoomedHeight,
                      ZoomFraction z, int32_t imageWidth, int32_t imageHeight, ViewRect* src, ViewRect* dst);

// ---- Scrolling ----

// The scroll position that puts image coordinate c (x or y) at the middle of
// the client span lo..hi (the bar clamps it to its range).
int32_t CenterScrollPosition(int32_t c, ZoomFraction z, int32_t clientLo, int32_t clientHi);
// The same after a mouse zoom: int(num / den x c) - clientSize / 2.
int32_t ZoomCenterScrollPosition(int32_t c, ZoomFraction z, int32_t clientSize);

// Scroll-bar request codes (the values of the SB_ constants).
enum : int32_t
{
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};
// How far a request moves the bar: a line is 1/100 and a page 1/10 of the
// range maximum, never past either end; 0 for end-scroll and other codes.
int32_t ScrollDelta(int32_t code, int32_t position, int32_t maximum, int32_t trackPosition);

// ---- Panning ----

// The grabbed point in tenths of image pixels for a view point under the
// given scroll positions and zoom value.
ViewPoint PanGrabPoint(ViewPoint mouse, int32_t scrollX, int32_t scrollY, double zoom);
// The scroll positions that bring the grabbed point under the mouse.
void PanScrollPositions(ViewPoint grab, ViewPoint mouse, double zoom, int32_t scrollX, int32_t scrollY,
                        int32_t* newScrollX, int32_t* newScrollY);

// ---- Selection and crop ----

// Both corners in image coordinates, normalised and clamped to 0..width and
// 0..height (half-open: right and bottom may equal the size).
ViewRect ClampToImage(const ViewRect& imageRect, int32_t imageWidth, int32_t imageHeight);
// The rectangle with left <= right and top <= bottom.
ViewRect NormalizeRect(const ViewRect& r);
// The selection as a closed polygon of five points from the left-top round
// clockwise.
void SelectionPolygon(const ViewRect& r, ViewPoint points[5]);
// The rectangle in the image library's selection terms (rows counted from
// the bottom): left, height - top, right, height - bottom.
ViewRect LibrarySelectionBox(const ViewRect& r, int32_t imageHeight);

// ---- Status texts ----

// "%d Bytes" below 1 KB, "%.2f KB" below 1 MB, else "%.2f MB".
std::string FileSizeText(uint64_t bytes);
// "%dx%dx%d %s": width, height, bits per pixel and the path's extension
// (after the last "." of the file name; empty when the name has none).
std::string ImageInfoText(int32_t width, int32_t height, int32_t bitsPerPixel, const std::string& path);
// The part of a path after its last backslash.
std::string FileNameOfPath(const std::string& path);
// The caption: title + " - " + the path (or its file name) + " : n" for the
// 1-based frame of a multi-frame file.
std::string EditorCaption(const std::string& title, const std::string& path, bool fullPath, int32_t frameIndex,
                          int32_t frameCount);

// ---- Navigation guards ----

enum class Navigate
{
    Next,
    Previous,
    First,
    Last,
};
// The index a navigation command opens, or -1 when it does nothing.
int32_t NavigationTarget(Navigate command, int32_t index, int32_t count);
// Whether the command is enabled: never during auto-play, nor on an empty
// list; First on the first and Last on the last image are disabled although
// they would reopen it.
bool NavigationEnabled(Navigate command, int32_t index, int32_t count, bool autoPlay);

// The frame a frame command of a multi-frame file opens, or -1 when it is
// disabled (First and Previous need a frame before, Next and Last one after).
int32_t FrameCommandTarget(Navigate command, int32_t frameIndex, int32_t frameCount);
// The frame an open shows: 0 for the whole file (-1), else frame clamped to
// the file's frames.
int32_t ClampFrameIndex(int32_t frame, int32_t frameCount);
