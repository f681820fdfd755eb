// The effect dialogs' conversions between what the user sets (trackbar
// positions, dial angles, combo choices, typed sizes) and the parameter
// slots the effect worker reads. No Win32: tested natively.
//
// The slots are single-precision floats; the arithmetic here is the one the
// dialogs show and send, so a test of a formula is a test of the dialog.
#pragma once

#include <cstdint>

// ---- Gamma ----
// Trackbar position 0..300 to the gamma slot (gamma x 1000): 10 per step up
// to 100 (gamma 0 to 1.00), then 0.25 per step from 1.05 (50.8 at 300).
// Position 0 gives 0, which the library refuses.
float GammaSlotForPosition(int32_t position);

// ---- Angle dials ----
// The dial's position is in hundredths of a degree.
float DialDegrees(int32_t dialPosition);
// A typed angle to the dial's position (toward zero); saturated to the
// 32-bit range, 0 for a NaN.
int32_t DialPositionForDegrees(float degrees);
// A typed rotation angle to the dial's position: hundredths of a degree
// toward zero, less whole turns, into -35999 .. 35999 with the sign kept.
// Worked on the decimal digits, so an angle of any length turns exactly as
// far as the same angle less its turns. The text is a decimal number:
// blanks around it, a sign, digits with at most one point, an exponent.
// false, with position untouched, for any other text.
bool DialPositionForAngleText(const char* text, int32_t* position);

// ---- Skew ----
// The five slots of a skew from the two trackbar positions on an image of
// width x height: interpolation on, the gains position / size and the pivot
// at the integer centre. A side of 0 gives a gain of 0.
void SkewSlots(int32_t xPosition, int32_t yPosition, int32_t width, int32_t height, float slots[5]);

// ---- Combo choices ----
// Free rotation: new-pixels choice 0..3 ("Using Color", "Wrap Pixels",
// "Repeat Pixels", "Mirror Pixels") to the slot 0, 3, 4, 5; interpolation
// choice 0..2 ("Fast", "Good Quality", "Best Quality") to 0, 1, 3. No
// selection (or any other index) gives the first choice's value.
float FreeRotateFillSlot(int32_t choice);
float FreeRotateInterpolationSlot(int32_t choice);
// Image size: resample choice 0..2 ("Nearest Pixel", "Bicubic",
// "Bilinear") to the resize modes 1, 2, 0; no selection gives bicubic.
float ResampleModeSlot(int32_t choice);

// ---- Image size ----
// The largest side the dialog accepts: the slot carries the size as a float,
// exact only up to 2^24.
const uint32_t kMaxResizeSide = 16777216u;
// The largest height the library can hold for a width (a 24-bit image
// within its buffer limit, rows padded to 4 bytes), at most kMaxResizeSide;
// 0 for a width of 0 or one beyond kMaxResizeSide.
uint32_t MaxResizeHeight(uint32_t width);
// The largest width, and the largest height, of a size whose other side
// follows through the aspect (ResizeHeightForWidth, ResizeWidthForHeight)
// and that the library can hold; 0 for a non-positive or NaN aspect.
uint32_t MaxResizeWidthForAspect(float aspect);
uint32_t MaxResizeHeightForAspect(float aspect);
// The largest scale in percent that keeps both sides of an image of
// width x height within kMaxResizeSide.
float MaxResizeScale(uint32_t width, uint32_t height);
// The smallest scale accepted: two decimals, above 0.
const float kMinResizeScale = 0.01f;

// The sides follow each other through the image's aspect (width / height),
// rounded to the nearest pixel. Results saturate at the 32-bit range; a
// non-positive or NaN aspect gives 0.
uint32_t ResizeHeightForWidth(uint32_t width, float aspect);
uint32_t ResizeWidthForHeight(uint32_t height, float aspect);
// The scale that a width is of the image's, in percent with two decimals
// rounded down; 0 for an image width of 0.
float ResizeScaleForWidth(uint32_t width, uint32_t imageWidth);
// A side at a scale in percent, truncated; saturated, 0 for a negative or
// NaN scale.
uint32_t ResizeSideForScale(uint32_t imageSide, float scale);
