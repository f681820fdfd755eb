// Values the batch wizard pages read from what the user types: the output
// page's example name and prefix check, the quiet number reads of the
// keystroke handlers (which keep the last good value instead of nagging at
// a lone "-" or an empty field), and the watermark page's placement and
// drag arithmetic. Plain C++, no Win32.
#ifndef ORVANE_TOOLS_CORE_BATCHPAGEVALUES_H
#define ORVANE_TOOLS_CORE_BATCHPAGEVALUES_H

#include <cstdint>
#include <string>

// The digits of a sequence name the output page accepts.
const int32_t kMinNumberWidth = 1;
const int32_t kMaxNumberWidth = 20;

// The name the first file of a sequence gets, as the job writes it: the
// prefix, the number 1 padded with zeros to the width, the extension of the
// output type (NewImage, 4, PNG: NewImage0001.png). A width outside 1..20
// is taken as 1.
std::string SequenceNameExample(const std::string& prefix, int32_t numberWidth, int32_t outputType);

// The first character of the prefix that no file name may hold
// (\ / : * ? " < > | and control characters), or 0 when there is none.
char ForbiddenPrefixChar(const std::string& prefix);

// A whole number, optionally signed, between blanks: true with *value set.
// False (and *value untouched) for an empty or blank text, a lone sign,
// anything else after the digits, or a number beyond 32 bits.
bool ReadWholeNumber(const std::string& text, int32_t* value);

// A decimal number ("33.5", "-90", "1e2"): as ReadWholeNumber. Infinities
// and NaN are refused.
bool ReadDecimalNumber(const std::string& text, float* value);

// The start of an item of `size` placed `distance` from one side of the
// span first..last (last exclusive): from the first side first + distance,
// from the far side last - size - distance.
int32_t PlaceFromEdge(int32_t first, int32_t last, int32_t size, int32_t distance, bool fromFarEdge);

// The distance after the mouse moved the item by delta along the axis:
// measured from the far edge it shrinks as the item moves towards it.
int32_t DraggedDistance(int32_t distance, int32_t delta, bool fromFarEdge);

// The angle after `steps` presses of an up-down arrow (up is positive):
// one degree a step, kept within -360..360.
float SteppedAngle(float angle, int32_t steps);

#endif
