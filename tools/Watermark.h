// Drawing the batch watermark into one image.
#pragma once

// The standard library's min and max, not windows.h's macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "tools/WatermarkSettings.h"

class CAppImage;

// Draws the settings' image and text into image, in place; a null image
// does nothing. dc only measures the text (the worker passes the screen's).
void ApplyWatermark(WatermarkSettings settings, CAppImage* image, HDC dc);

// Copies text into out (outSize bytes, zero-terminated) whole when it fits,
// else cut at the last character boundary that fits: never inside a
// character of the code page (the ANSI one by default), whether UTF-8's
// of up to four bytes or a double-byte one. Returns the bytes copied.
size_t CopyStampText(const char* text, char* out, size_t outSize, UINT codePage = CP_ACP);

// The weight of an overlay drawn with a percentage: 0 draws it fully
// (255), 100 leaves the picture unchanged (0); outside 0..100 is clamped.
int32_t WatermarkWeight(int32_t percent);
