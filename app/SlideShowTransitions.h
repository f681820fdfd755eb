// The slide show's process-wide stop state, its interruptible wait, the
// fitting of an image to the screen and the twenty transitions that bring
// an image from a memory context onto the screen.
//
// Threading: the drawing thread runs the transitions and waits; the
// user-interface thread sets g_slideStop and g_slideStopEvent to end them.
#pragma once

#include <windows.h>
#include <atomic>
#include <cstdint>

// Set by the user-interface thread to stop the drawing thread; tested by
// every transition before each step.
extern std::atomic<uint8_t> g_slideStop;
// Manual-reset event that ends every wait at once when set.
extern HANDLE g_slideStopEvent;
// The drawing thread's screen context while it runs (cancelled on stop).
extern std::atomic<HDC> g_slideDC;
// The show window, whose messages the fallback wait dispatches.
extern HWND g_slideWnd;

// The wait used between steps; the drawing thread installs one that waits
// on g_slideStopEvent. Tests install their own to count and stop steps.
typedef void (*SlideWaitProc)(int milliseconds);
extern std::atomic<SlideWaitProc> g_slideWaitProc;

// Returns at once for 0 ms or when stopped; otherwise g_slideWaitProc, or
// without one, dispatches the show window's messages until the time passed.
void SlideWait(int milliseconds);

enum { kSlideTransitionCount = 20 };

// Size an image of width x height takes on a screen of screenWidth x
// screenHeight: kept when it fits and fitToScreen is off, else scaled to
// touch the screen's edges keeping its aspect. Each side at least 1.
SIZE FitSlideSize(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight, bool fitToScreen);

// The background colour the show paints and the settings keep: the colour
// button's automatic entry (-1) is black.
COLORREF SlideBackColor(COLORREF stored);

// Runs transition number index (outside 0..19: transition 0) from source at
// (sourceX, sourceY) to the destination rectangle (x, y, width, height),
// with the step delay stepDelay ms and the step size stepSize. Returns when
// done or, when g_slideStop is set, before the next step.
void RunSlideTransition(int index, HDC source, int sourceX, int sourceY, HDC destination, int x, int y, int width,
                        int height, int stepDelay, int stepSize);
