// The parameter block of the editor's effect runs: six single-precision
// slots P0 to P5 that a command handler or an effect dialog fills and the
// effect worker reads once, when it dispatches. No Win32 here.
#pragma once

#include <cstdint>

#include "image/PxTypes.h"

struct LevelsTable;

struct EffectParams
{
    float slot[6] = {};
    // The levels and sepia commands pass their table here: a float slot
    // cannot carry a 64-bit address. With P2 = 1 the run owns the table and
    // deletes it.
    LevelsTable* levels = nullptr;
};

// The process-wide block. Written on the user-interface thread only while
// no run is in progress.
extern EffectParams g_effectParams;

// int(x) of the command table: truncation toward zero, saturated to the
// 32-bit range; a NaN gives 0.
inline int32_t TruncSlot(double value)
{
    return PxSaturateToInt32(value);
}
