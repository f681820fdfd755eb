// The watermark's place in the application profile: section "watermark",
// 27 values read and written in one fixed order.
#pragma once

#include "tools/WatermarkSettings.h"

class CWinApp;

// The value names in the order they are read and written.
extern const char* const kWatermarkProfileNames[27];

// Reads every value into settings, each with the field's current value as
// its default. Booleans are read as non-zero tests.
void LoadWatermarkProfile(CWinApp* app, WatermarkSettings& settings);
// Writes all 27 values; booleans as 0 or 1.
void SaveWatermarkProfile(CWinApp* app, const WatermarkSettings& settings);
