// The image class the application constructs.
#ifndef ORVANE_IMAGE_APPIMAGE_H
#define ORVANE_IMAGE_APPIMAGE_H

#include <vector>

#include "image/Image.h"

class CAppImage : public CPxImage {
public:
    CAppImage();
    ~CAppImage() override;

    // Loads with the type named by the file's extension; an unknown one
    // probes every decoder.
    bool LoadByExtension(const char* path);

    // ---- Effects ----
    // Each takes an optional destination holding a copy of this image (null
    // = the result replaces this image). A stopped operation still delivers
    // what it has done and returns true.

    // LevelsTable is image/Levels.h's. channel: 1 red, 2 green, 3 blue,
    // anything else all three (and the reserved byte).
    bool ApplyLevels(const struct LevelsTable* table, int32_t channel, CPxImage* destination = nullptr);
    bool Sepia(const struct LevelsTable* table, CPxImage* destination = nullptr);
    // Shrinks into width x height keeping the aspect when larger, then
    // centres on a canvas of that size. mode is the Resize mode.
    bool FitInBox(int32_t width, int32_t height, uint32_t canvasColorRef, int32_t mode);
    bool FitInBoxRgb(int32_t width, int32_t height, PxRGBQuad canvasColour, int32_t mode);
    bool MotionBlur(int32_t distance, float angle, uint8_t centred, CPxImage* destination = nullptr);
    // A tent-weighted blur over (2 radius + 1)^2 pixels.
    bool GaussianBlur(int32_t radius, CPxImage* destination = nullptr);
    bool RadialBlur(float amount, CPxImage* destination = nullptr);
    bool Emboss(float angle, CPxImage* destination = nullptr);
    // radius 1..8 and levels 3..255; values outside are clamped.
    bool OilPaint(int32_t radius, int32_t levels, CPxImage* destination = nullptr);
    // hueShift in degrees, saturation in percent (100 = unchanged),
    // lightness -100..100.
    bool AdjustHsl(int32_t hueShift, int32_t saturation, int32_t lightness, CPxImage* destination = nullptr);

    // Hue in whole degrees 0..360 (360 meaning 0), saturation and value in
    // whole percent.
    struct HsvTriple {
        int32_t hue;
        int32_t saturation;
        int32_t value;
    };
    // Rotates the 16.16 vector (x, y) by the small 16.16 angle a (radians)
    // with a second-order approximation.
    static void RotateStep(int32_t& x, int32_t& y, int32_t a);
    static uint8_t ClampByte(int64_t value);
    static HsvTriple RgbToHsv(PxRGBQuad colour);
    static PxRGBQuad HsvToRgb(HsvTriple hsv);
    // (19595 R + 38470 G + 7471 B) >> 16
    static uint8_t EffectGrey(PxRGBQuad colour);
    // Bresenham offsets of the motion-blur line for distance and angle, in
    // drawing order. False for a line of more than 65536 points.
    static bool MotionLine(int32_t distance, float angle, uint8_t centred, std::vector<int32_t>& xs,
                           std::vector<int32_t>& ys);
    // ---- end ----
};

#endif
