// The batch wizards of the Image Basket and the browser: a wizard sheet of
// the tool's pages over a task that is current while it runs. Both return
// at once while another tool runs, and mark their own run.
#pragma once

#include <windows.h>
#include <vector>

#include "framework/String.h"

class CWnd;

// Commands of the basket's Process menu that open a batch wizard.
enum : UINT
{
    kBatchConvertCommand = 32970,
    kBatchResizeCommand = 33039,
    kBatchWatermarkCommand = 32971,
    kBatchRotateCommand = 32973,
    kBatchAutoLevelsCommand = 32974,
};

// Convert and Resize: format and output pages over a new convert task;
// Watermark: watermark, format and output pages, the watermark page's task
// getting the files; Rotate: rotate, format and output pages, one rotate
// item per file; Auto Levels: format and output pages over a new auto
// levels task. Other commands do nothing.
void RunBatchWizard(UINT command, const std::vector<CString>& paths, CWnd* parent);

// The browser's frame extraction of one file: extract, format and output
// pages.
void RunExtractFramesWizard(const CString& path, CWnd* parent);
