// How each editing command turns the parameter slots into one image
// library call on the working copy, with the displayed image as the
// destination. Free functions, no Win32: the effect worker calls
// RunEffectCommand on its thread.
#pragma once

#include <cstdint>

#include "editor/EffectParams.h"

class CAppImage;
class CPxImage;

// Command ids are those of res/editor_ids.h (ID_IMAGE_*, ID_EFFECT_*,
// ID_TOOL_CROP for the crop run).

// How a command reports progress: every 10 rows, every 100 rows (the
// colour-depth commands), or not at all (flips, quarter turns, crop).
enum class EffectProgressRule { Rows10, Rows100, None };

bool IsEffectCommand(uint32_t commandId);
EffectProgressRule EffectProgressRuleOf(uint32_t commandId);
// The command's library call builds its result in a bitmap it allocates
// (or copies from the source), never reading the destination's pixels:
// the destination needs the picture's settings, not a copy of its pixels.
bool EffectBuildsNewBitmap(uint32_t commandId);
// The command's library call frees the destination's bitmap and puts
// another in its place (a new size or depth, or a copy of the source made
// over it, or a result handed over at the end), so the destination's rows
// may vanish under anyone reading them while the run goes.
bool EffectReplacesBitmap(uint32_t commandId);
// Of those, the commands whose new bitmap is in place before their first
// progress report and only has rows written after it: from that report on
// the destination may be read like any other run's.
bool EffectSizedBeforeFirstReport(uint32_t commandId);

// The free rotation's choices (0 to 6) as the library's sampling filter and
// edge rule; -1 for a choice outside 0..6.
int32_t FreeRotateFilter(int32_t choice);
int32_t FreeRotateEdgeRule(int32_t choice);

// Runs the command: sets the source's progress step by the command's rule
// (removing its progress callback for commands without progress), calls
// the library on source with destination, and, for the levels and sepia
// commands with int(P2) = 1, deletes params.levels and clears it.
// Returns the library's result; false for an unknown command or an
// argument the library must not get (a rotation choice outside 0..6), with
// the reason left in the source's last error.
bool RunEffectCommand(uint32_t commandId, EffectParams& params, CAppImage& source, CAppImage& destination);

// While a run is going every command is disabled but these: Exit, the
// keyboard indicators and the editor's status panes.
bool CommandAllowedDuringRun(uint32_t commandId);

// The check mark of the four colour-depth commands: Black & White at 1 bit,
// Grayscale with a grey palette, 256 Colors at 8 bits with another palette,
// True Colors above 23 bits. False for every other command.
bool ColorDepthChecked(uint32_t commandId, int32_t bitsPerPixel, bool greyPalette);

// Auto Levels' table: the red, green and blue histograms of image (over
// its selection box, or all of it), their 0.5 % / mean / 99.5 % points,
// and the table that stretches them.
void BuildAutoLevelsTable(CPxImage& image, struct LevelsTable& table);
// Sepia's table: inputs and outputs 0..255 on every channel, gammas red
// 0.8, green 1.0, blue 1.2.
void BuildSepiaTable(struct LevelsTable& table);
// The Levels command's table: one input black, input white, gamma, output
// black and output white (levels 0..255) for all three channels.
void BuildUniformLevelsTable(struct LevelsTable& table, int32_t inputBlack, int32_t inputWhite, float gamma,
                             int32_t outputBlack, int32_t outputWhite);

// A levels or sepia run owns its table when int(P2) = 1.
bool RunOwnsTable(uint32_t commandId, const EffectParams& params);
// Deletes a table the run owns and clears the pointer (the end of a run,
// or a run that never starts).
void ReleaseRunTable(uint32_t commandId, EffectParams& params);
