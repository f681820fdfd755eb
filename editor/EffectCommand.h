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
