// The batch watermark: a text (optionally on a coloured box, with a shadow)
// and an image, each placed at a distance from one corner of the picture and
// blended with a percentage. The watermark page edits the process-wide copy
// and stores it in the profile section "watermark"; the watermark task draws
// a copy of it into every image.
#pragma once

// The standard library's min and max, not windows.h's macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#include "framework/String.h"

struct WatermarkSettings {
    WatermarkSettings();

    uint8_t textOn;            // "hasText"
    int32_t textFromBottom;    // "vert align"; only 1 measures from the bottom edge
    int32_t textFromRight;     // "horz align"; only 1 measures from the right edge
    LOGFONTA font;             // "font name", "font height", "font bold", "font italic", ...
    COLORREF textColor;        // "text color"
    CString text;              // "text"
    uint8_t backgroundOn;      // "hasBackground"
    uint8_t backgroundPercent; // "opacity", 0..100: 0 draws the box fully, 100 not at all
    COLORREF backgroundColor;  // "back color"
    uint8_t shadowOn;          // "has shadow"
    int32_t shadowOffsetX;     // "shadow offset x"
    int32_t shadowOffsetY;     // "shadow offset y"
    COLORREF shadowColor;      // "shadow color"
    int32_t textX;             // "text pos x"
    int32_t textY;             // "text pos y"
    uint8_t imageOn;           // "has image"
    int32_t imageFromRight;    // "image horz align"
    int32_t imageFromBottom;   // "image vert align"
    CString imagePath;         // "image mark"
    uint8_t imagePercent;      // "image opacity", 0..100
    int32_t imageX;            // "image pos x"
    int32_t imageY;            // "image pos y"
};

// The page's working copy, which the watermark task copies when it starts.
extern WatermarkSettings g_watermarkSettings;
