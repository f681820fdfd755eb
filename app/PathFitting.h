// A path shortened to fit a width in pixels on one line, with "..." in
// its middle: the start (the drive and first folders) and the end (the
// folder or file named) stay readable.
#pragma once

#include <windows.h>
#include "framework/String.h"

// The path as it is when it fits `width` in the font selected into dc,
// else with as few characters taken out of its middle as needed.
CString FitPathToWidth(HDC dc, const CString& path, int width);
