// The text label that CPxImage::StampText draws into an image (the batch
// watermark task and its preview fill one).
#ifndef ORVANE_IMAGE_TEXTSTAMP_H
#define ORVANE_IMAGE_TEXTSTAMP_H

#include <cstdint>

// Same layout and field names as LOGFONTA, so that the record can be built
// from a font dialog's result without windows.h here.
struct PxLogFont {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(PxLogFont) == 60, "PxLogFont must match LOGFONTA");

struct TextStampRecord {
    char text[4096];        // zero-terminated; each carriage return starts a line
    PxLogFont font;
    uint32_t textColour;    // COLORREF
    int32_t alignment;      // 0 left, 1 centre, 2 right; others become 1
    uint8_t hasBackground;  // a rounded box behind the text
    uint32_t boxColour;     // COLORREF
    float opacity;          // weight of the old pixels under the box; outside 0..1 becomes 0
    uint8_t reserved;
    uint8_t cornerPercent;  // corner radius in percent of a line's height; above 50 becomes 10
};

#endif
