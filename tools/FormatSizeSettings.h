// What the batch wizard's format and size page chooses, away from its
// window: the stored format row, the interpolation codes, the page's values
// as the profile keeps them, the codec option words of the four option
// dialogs, and how all of it lands in a batch task.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "tools/core/OutputName.h"

class CBatchTask;
class CWinApp;

// A stored format index as a row of kOutputFormatTable (the table the
// output names read too): anything outside it is row 0.
int FormatRowFromStored(int stored);

// The interpolation list's entries, in list order; the stored "algorithm"
// indexes them.
enum { InterpolationCount = 8 };
extern const char* const InterpolationNames[InterpolationCount];
// The image library's resize mode for an interpolation index; an index
// outside the list falls back to the default entry's (2, bilinear).
int ResampleModeForAlgorithm(int algorithm);
// A stored "algorithm" as an index of the list; outside it, the default 2.
int AlgorithmFromStored(int stored);

// Width and height are accepted in 1..30000.
enum { MinTargetSize = 1, MaxTargetSize = 30000 };

// The page's values, as kept under "Conversion Options" and "Image Options".
struct FormatSizeValues {
    int format = 0;           // row of kOutputFormatTable
    int resize = 0;           // "Is Thumb"
    int width = 120;
    int height = 120;
    COLORREF backColor = 0;
    int useBackColor = 0;     // "Is back color"
    int byWidth = 1;
    int byHeight = 0;
    int keepAspect = 0;       // the hidden box; not in the profile
    int algorithm = 2;        // index of the interpolation list
};

// The codec option words the four option dialogs edit.
struct CodecOptionValues {
    int gif = 0;
    int jpegQuality = 70;
    int jpeg = 0;
    int png = 0;
    int tif = 0;
};

// The process-wide codec values: loaded each time the page opens, stored
// by each option dialog's OK.
extern CodecOptionValues g_codecOptions;

// Profile sections and their values. A null app means the running one.
FormatSizeValues LoadFormatSizeValues(CWinApp* app = nullptr);
void SaveFormatSizeValues(const FormatSizeValues& values, CWinApp* app = nullptr);

// The option dialogs' load-or-store routines: store true writes the
// process-wide values into the profile, false loads them with the defaults.
void GifOptionsLoadOrStore(bool store, CWinApp* app = nullptr);
void JpegOptionsLoadOrStore(bool store, CWinApp* app = nullptr);
void PngOptionsLoadOrStore(bool store, CWinApp* app = nullptr);
void TiffOptionsLoadOrStore(bool store, CWinApp* app = nullptr);

// The page's choice written into a task (nothing when task is null).
void ApplyFormatSizeToTask(const FormatSizeValues& values, const CodecOptionValues& codecs, CBatchTask* task);

// ---- The option dialogs' radio buttons ----
struct CodecRadio {
    int id;     // control id
    int value;  // the option word it stands for
};
struct CodecRadioSet {
    const CodecRadio* radios;
    size_t count;
};
CodecRadioSet GifRadios();
CodecRadioSet JpegRadios();
CodecRadioSet PngRadios();
CodecRadioSet TiffRadios();

// The radio to check for a value: the one with that value, 0 when none
// has it (a value the dialog does not know checks nothing).
int RadioForValue(const CodecRadioSet& set, int value);
// JPEG's word is a set of flags: "Progressive" when it holds 16, else
// "Optimize" when it holds 8, else "Default: Baseline".
int JpegRadioForValue(int value);
// The value of a checked radio; current when checkedId is none of the set's.
int ValueForRadio(const CodecRadioSet& set, int checkedId, int current);
