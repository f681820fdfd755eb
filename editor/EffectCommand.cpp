/*
 * Turns an editing command id and six float slots into a call on the source image, with the
 * destination receiving the result. RunEffectCommand first sets the source's progress reporting
 * from EffectProgressRuleOf, then converts the slots with Times and TruncSlot, makes the call and
 * last frees a levels table the run owns. The other switches sort the same ids by how a run
 * reports and treats the bitmaps, so a new command has to be entered in each one that applies to
 * it.
 */
#include "editor/EffectCommand.h"

#include <cstdint>

#include "image/AppImage.h"
#include "image/Levels.h"
#include "image/PxTypes.h"
#include "res/editor_ids.h"

namespace {

// The command table's multipliers are single-precision constants; the
// products are formed in double, so that 20 x 10 x 0.01f stays just below 2
// (a single-precision product rounds it up to 2 and doubles the kernel).
double Times(float slot, float factor)
{
    return static_cast<double>(slot) * static_cast<double>(factor);
}

// Takes a slot in tenths of a percent and truncates twice: 505 becomes 50 percent, then 127.5,
// then level 127. The clamp matters to the Threshold case, whose cast to uint8_t would wrap a
// level outside 0..255.
int32_t Level(float slot)
{
    const double level = TruncSlot(Times(slot, 0.1f)) * 0.01 * 255.0;
    const int32_t value = TruncSlot(level);
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Takes 64 bits because callers double a saturated 32-bit value or add 2 to it, which could
// overflow an int32_t before the limits are applied here.
int32_t AtLeastTwo(int64_t value)
{
    return value < 2 ? 2 : (value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value));
}

bool TakesTable(uint32_t commandId)
{
    return commandId == ID_EFFECT_AUTO_LEVELS || commandId == ID_EFFECT_LEVELS || commandId == ID_EFFECT_SEPIA;
}

}  // namespace

bool IsEffectCommand(uint32_t commandId)
{
    switch (commandId) {
    case ID_IMAGE_BLACK_WHITE: case ID_IMAGE_GRAYSCALE: case ID_IMAGE_256_COLORS: case ID_IMAGE_TRUE_COLORS:
    case ID_IMAGE_FLIP_HORZ: case ID_IMAGE_FLIP_VERT: case ID_IMAGE_ROTATE_CW: case ID_IMAGE_ROTATE_CCW:
    case ID_EFFECT_AUTO_LEVELS: case ID_EFFECT_LEVELS: case ID_EFFECT_BRIGHTNESS: case ID_EFFECT_COLORIZE_RGB:
    case ID_EFFECT_COLORIZE_HSL: case ID_EFFECT_GAMMA: case ID_IMAGE_FREE_ROTATE: case ID_TOOL_CROP:
    case ID_EFFECT_NOISE: case ID_EFFECT_OIL_PAINT: case ID_EFFECT_FROSTED_GLASS: case ID_EFFECT_PENCIL:
    case ID_EFFECT_DILATE: case ID_EFFECT_MOSAIC: case ID_EFFECT_THRESHOLD: case ID_EFFECT_SKEW:
    case ID_EFFECT_PINCH: case ID_EFFECT_PUNCH: case ID_EFFECT_SWIRL: case ID_EFFECT_CYLINDER:
    case ID_EFFECT_BATHROOM: case ID_EFFECT_GAUSSIAN_BLUR: case ID_EFFECT_MOTION_BLUR: case ID_EFFECT_EMBOSS:
    case ID_EFFECT_RADIAL_BLUR: case ID_EFFECT_SEPIA: case ID_IMAGE_SIZE:
        return true;
    default:
        return false;
    }
}

// An id missing from both lists, even one that is no effect command, falls to the 10-row rule.
EffectProgressRule EffectProgressRuleOf(uint32_t commandId)
{
    switch (commandId) {
    case ID_IMAGE_BLACK_WHITE: case ID_IMAGE_GRAYSCALE: case ID_IMAGE_256_COLORS: case ID_IMAGE_TRUE_COLORS:
        return EffectProgressRule::Rows100;
    case ID_IMAGE_FLIP_HORZ: case ID_IMAGE_FLIP_VERT: case ID_IMAGE_ROTATE_CW: case ID_IMAGE_ROTATE_CCW:
    case ID_TOOL_CROP:
        return EffectProgressRule::None;
    default:
        return EffectProgressRule::Rows10;
    }
}

bool EffectBuildsNewBitmap(uint32_t commandId)
{
    // Resizing and the turns allocate a zeroed bitmap of the new size; a
    // size or angle that changes nothing copies the source.
    switch (commandId) {
    case ID_IMAGE_SIZE: case ID_IMAGE_ROTATE_CW: case ID_IMAGE_ROTATE_CCW: case ID_IMAGE_FREE_ROTATE:
        return true;
    default:
        return false;
    }
}

// Contains the four ids of EffectBuildsNewBitmap and adds crop, the colour-depth commands,
// threshold and mosaic.
bool EffectReplacesBitmap(uint32_t commandId)
{
    switch (commandId) {
    case ID_TOOL_CROP: case ID_IMAGE_SIZE: case ID_IMAGE_ROTATE_CW: case ID_IMAGE_ROTATE_CCW:
    case ID_IMAGE_FREE_ROTATE: case ID_IMAGE_BLACK_WHITE: case ID_IMAGE_GRAYSCALE: case ID_IMAGE_256_COLORS:
    case ID_IMAGE_TRUE_COLORS: case ID_EFFECT_THRESHOLD: case ID_EFFECT_MOSAIC:
        return true;
    default:
        return false;
    }
}

// An id listed here must also be in EffectReplacesBitmap, since this names the exceptions among
// those commands.
bool EffectSizedBeforeFirstReport(uint32_t commandId)
{
    // Resizing and the turns allocate their zeroed result first; a size or
    // angle that changes nothing copies the source and reports nothing.
    switch (commandId) {
    case ID_IMAGE_SIZE: case ID_IMAGE_ROTATE_CW: case ID_IMAGE_ROTATE_CCW: case ID_IMAGE_FREE_ROTATE:
        return true;
    default:
        return false;
    }
}

// The status panes are tested as one range, so their ids must stay contiguous from
// ID_INDICATOR_POSITION to ID_INDICATOR_ZOOM.
bool CommandAllowedDuringRun(uint32_t commandId)
{
    // 59137 to 59139: the caps, num and scroll lock indicators.
    return commandId == ID_EDITOR_EXIT || (commandId >= 59137 && commandId <= 59139) ||
           (commandId >= ID_INDICATOR_POSITION && commandId <= ID_INDICATOR_ZOOM);
}

// Grayscale goes by the palette alone, whatever the depth, and the 256 Colors test excludes a grey
// palette, so an 8-bit picture has one of the two checked, not both.
bool ColorDepthChecked(uint32_t commandId, int32_t bitsPerPixel, bool greyPalette)
{
    switch (commandId) {
    case ID_IMAGE_BLACK_WHITE:
        return bitsPerPixel == 1;
    case ID_IMAGE_GRAYSCALE:
        return greyPalette;
    case ID_IMAGE_256_COLORS:
        return bitsPerPixel == 8 && !greyPalette;
    case ID_IMAGE_TRUE_COLORS:
        return bitsPerPixel > 23;
    default:
        return false;
    }
}

void BuildAutoLevelsTable(CPxImage& image, LevelsTable& table)
{
    int32_t red[256] = {};
    int32_t green[256] = {};
    int32_t blue[256] = {};
    image.ComputeHistogram(red, green, blue, nullptr, 0);
    const AutoLevelPoints points = FindAutoLevelPoints(red, green, blue);
    table.BuildAuto(points.low, points.mean, points.high);
}

// Input and output limits are the full range, so the channels differ by their gammas alone.
void BuildSepiaTable(LevelsTable& table)
{
    const float gammas[3] = {0.8f, 1.0f, 1.2f};
    table.Build(0, 0xFFFFFF, gammas, 0, 0xFFFFFF);
}

void BuildUniformLevelsTable(LevelsTable& table, int32_t inputBlack, int32_t inputWhite, float gamma,
                             int32_t outputBlack, int32_t outputWhite)
{
    // Build takes a gamma for each channel and packed colours for the limits, so the single gamma
    // is repeated and each level is packed as a grey.
    const float gammas[3] = {gamma, gamma, gamma};
    table.Build(PackedGrey(inputBlack), PackedGrey(inputWhite), gammas, PackedGrey(outputBlack),
                PackedGrey(outputWhite));
}

// The id has to be tested as well as P2, because other commands use that slot for their own
// values: free rotation keeps its new-pixel choice there, and 1 is a valid choice.
bool RunOwnsTable(uint32_t commandId, const EffectParams& params)
{
    return TakesTable(commandId) && TruncSlot(params.slot[2]) == 1;
}

// Clears the pointer only in the block it is given; a copy of that block would still hold the
// deleted address. A second call on the same block is harmless, since deleting null does nothing.
void ReleaseRunTable(uint32_t commandId, EffectParams& params)
{
    if (RunOwnsTable(commandId, params)) {
        delete params.levels;
        params.levels = nullptr;
    }
}

// The library's numbers do not follow the order of the choices: choice 2 gives filter 4, and
// choice 4 gives filter 3.
int32_t FreeRotateFilter(int32_t choice)
{
    static const int32_t kFilters[7] = {1, 2, 4, 5, 3, 6, 8};
    return choice >= 0 && choice < 7 ? kFilters[choice] : -1;
}

// Choices 0, 1 and 2 share edge rule 2. What sets choice 0 apart is the fill colour that
// RunEffectCommand passes with it.
int32_t FreeRotateEdgeRule(int32_t choice)
{
    static const int32_t kRules[7] = {2, 2, 2, 4, 5, 6, 3};
    return choice >= 0 && choice < 7 ? kRules[choice] : -1;
}

// Cases leave the switch by break and not by return, so the table release at the end is reached
// after a failed call too. The source is altered as well as read: its progress step or callback
// stays as set here.
bool RunEffectCommand(uint32_t commandId, EffectParams& params, CAppImage& source, CAppImage& destination)
{
    const float* p = params.slot;
    CAppImage* dst = &destination;

    switch (EffectProgressRuleOf(commandId)) {
    case EffectProgressRule::Rows10: source.m_progressStep = 10; break;
    case EffectProgressRule::Rows100: source.m_progressStep = 100; break;
    case EffectProgressRule::None: source.m_progressProc = nullptr; break;
    }

    bool result = false;
    switch (commandId) {
    case ID_IMAGE_BLACK_WHITE: result = source.ReduceDepth(1, 0, nullptr, 0, dst); break;
    case ID_IMAGE_GRAYSCALE: result = source.ToGrayscale(dst); break;
    case ID_IMAGE_256_COLORS: result = source.ReduceDepth(8, 0, nullptr, 0, dst); break;
    case ID_IMAGE_TRUE_COLORS: result = source.RaiseDepth(24, dst); break;
    case ID_IMAGE_FLIP_HORZ: result = source.FlipHorizontally(dst); break;
    case ID_IMAGE_FLIP_VERT: result = source.FlipVertically(dst); break;
    case ID_IMAGE_ROTATE_CW: result = source.Rotate90Cw(dst); break;
    case ID_IMAGE_ROTATE_CCW: result = source.Rotate90Ccw(dst); break;
    case ID_EFFECT_AUTO_LEVELS:
    case ID_EFFECT_LEVELS: result = source.ApplyLevels(params.levels, TruncSlot(p[1]), dst); break;
    case ID_EFFECT_SEPIA: result = source.Sepia(params.levels, dst); break;
    case ID_EFFECT_BRIGHTNESS: result = source.BrightnessContrast(TruncSlot(p[0]), TruncSlot(p[1]), dst); break;
    case ID_EFFECT_COLORIZE_RGB:
    case ID_EFFECT_COLORIZE_HSL:
        // The low byte of P0 picks the colour model, not the command id, so both ids must fill P0
        // correctly. A value of 256 has a zero low byte and selects RGB.
        if ((TruncSlot(p[0]) & 0xFF) != 0)
            result = source.AdjustHsl(TruncSlot(p[1]), TruncSlot(p[2]), TruncSlot(p[3]), dst);
        else
            result = source.AdjustRgb(TruncSlot(p[1]), TruncSlot(p[2]), TruncSlot(p[3]), dst);
        break;
    // P0 is in thousandths: 1500 gives a gamma of about 1.5.
    case ID_EFFECT_GAMMA: result = source.GammaCorrect(static_cast<float>(Times(p[0], 0.001f)), dst); break;
    case ID_IMAGE_FREE_ROTATE: {
        const int32_t filter = FreeRotateFilter(TruncSlot(p[1]));
        const int32_t edgeRule = FreeRotateEdgeRule(TruncSlot(p[2]));
        if (filter < 0 || edgeRule < 0) {
            source.SetLastError("Unknown rotation interpolation or new-pixel choice");
            break;
        }
        // A colour value fits in 24 bits, which a single-precision slot holds exactly, so it
        // survives the trip through P4 unchanged.
        const PxRGBQuad colour = PxQuadFromColorRef(static_cast<uint32_t>(TruncSlot(p[4])));
        // P0 is in hundredths and loses its fraction before scaling: 4550.7 becomes 4550, then an
        // angle of 45.5.
        const float angle = static_cast<float>(Times(static_cast<float>(TruncSlot(p[0])), 0.01f));
        // Only new-pixel choice 0 hands over the colour; choices 1 and 2 reach the library with
        // the same edge rule but a null colour.
        result = source.RotateFreeAngle(angle, dst, filter, edgeRule, TruncSlot(p[2]) == 0 ? &colour : nullptr, 1,
                                        p[3] != 0.0f ? 1 : 0);
        break;
    }
    case ID_TOOL_CROP:
        result = source.Crop(TruncSlot(p[0]), TruncSlot(p[1]), TruncSlot(p[2]), TruncSlot(p[3]), dst);
        break;
    case ID_EFFECT_NOISE: result = source.AddNoise(TruncSlot(p[0]), dst); break;
    case ID_EFFECT_OIL_PAINT: result = source.OilPaint(TruncSlot(p[0]), TruncSlot(p[1]), dst); break;
    case ID_EFFECT_FROSTED_GLASS: result = source.FrostedGlass(TruncSlot(Times(p[0], 0.1f)), dst); break;
    case ID_EFFECT_PENCIL:
    case ID_EFFECT_DILATE: {
        // The size is even and at least 2. P0 = 300 times 0.01f falls just below 3, truncates to 2
        // and gives size 4, while P0 = 0 is raised to 2.
        const int32_t size = AtLeastTwo(2 * static_cast<int64_t>(TruncSlot(Times(p[0], 0.01f))));
        result = commandId == ID_EFFECT_PENCIL ? source.Pencil(size, dst) : source.Dilate(size, dst);
        break;
    }
    case ID_EFFECT_MOSAIC: {
        // P0 = 50 gives 5 and so a size of 7; a negative P0 cannot take the size below 2.
        result = source.Mosaic(AtLeastTwo(2 + static_cast<int64_t>(TruncSlot(Times(p[0], 0.1f)))), dst);
        break;
    }
    case ID_EFFECT_THRESHOLD: result = source.Threshold(static_cast<uint8_t>(Level(p[0])), dst); break;
    case ID_EFFECT_SKEW:
        result = source.Skew(p[1], p[2], TruncSlot(p[3]), TruncSlot(p[4]), TruncSlot(p[0]) == 1 ? 1 : 0, dst);
        break;
    // The first argument selects the warp, and the five cases differ in it. Swirl alone passes a
    // slot, P0, as the strength; the others use a fixed 1.0.
    case ID_EFFECT_PINCH: result = source.CircleWarp(1, 0, 1.0f, dst); break;
    case ID_EFFECT_PUNCH: result = source.CircleWarp(0, 0, 1.0f, dst); break;
    case ID_EFFECT_SWIRL: result = source.CircleWarp(2, 0, p[0], dst); break;
    case ID_EFFECT_CYLINDER: result = source.CircleWarp(3, 0, 1.0f, dst); break;
    case ID_EFFECT_BATHROOM: result = source.CircleWarp(4, 0, 1.0f, dst); break;
    // 0.06f lies slightly below 0.06, so P0 = 100 gives 5.9999999 and a radius argument of 5, not
    // 6.
    case ID_EFFECT_GAUSSIAN_BLUR: result = source.GaussianBlur(TruncSlot(Times(p[0], 0.06f)), dst); break;
    case ID_EFFECT_MOTION_BLUR:
        // The flag in P2 must equal 1 exactly, unlike skew's in P0, which is truncated first and
        // so accepts 1.5 too.
        result = source.MotionBlur(TruncSlot(p[1]), static_cast<float>(Times(p[0], 0.01f)), p[2] == 1.0f ? 1 : 0,
                                   dst);
        break;
    case ID_EFFECT_EMBOSS: result = source.Emboss(p[0], dst); break;
    case ID_EFFECT_RADIAL_BLUR: result = source.RadialBlur(static_cast<float>(Times(p[0], 0.01f)), dst); break;
    case ID_IMAGE_SIZE:
        result = source.Resize(TruncSlot(p[0]), TruncSlot(p[1]), TruncSlot(p[2]), dst);
        break;
    default:
        source.SetLastError("Unknown editing command");
        break;
    }

    // Must follow the library call, which reads the table. After it the caller's block no longer
    // points to a table the run owned.
    ReleaseRunTable(commandId, params);
    return result;
}
