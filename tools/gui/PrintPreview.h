// The print dialog's picture of the current page: the sheet in white, the
// margins dotted, header and footer, and the current image (Full Image) or
// the current contact sheet. The page is laid out by the print job's own
// code in the printer's units and scaled down into the preview frame, so
// that it shows what prints.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/String.h"
#include "tools/gui/PrintJob.h"

class CPrintImagesDlg;
struct PrintTextBlock;

// Everything the drawing reads, taken from the dialog (fields and the
// controls' current state) by PrintPreviewStateFromDialog, or filled in
// directly. The page's measures are in the units of the printer they were
// computed for; its line heights are measured here.
struct PrintPreviewState : PrintPageSettings, PrintPageMetrics
{
    // Where the blocks' line heights are measured in their printer fonts:
    // the printer's information context; null measures in the preview's
    // own context.
    HDC measureDc = nullptr;
    int currentImage = 0;               // 0-based (Full Image)
    int currentSheet = 1;               // 1-based (Contact Sheet)
    int sheetCount = 1;
};

// The dialog's fields after its controls were read, with the alignment box,
// stretch check and sliders as they stand now. The text blocks point into
// the dialog.
PrintPreviewState PrintPreviewStateFromDialog(CPrintImagesDlg& dlg);

// Draws the preview into `dc` inside `frame` (the client rectangle of the
// hidden frame control 1077 in dialog coordinates).
//
// Returns whether the layout lets "&Print" be enabled: false for a paper of
// 0 x 0 (only the frame is drawn then) and for a contact sheet whose cells
// would be 0 or less ("Please enter valid values!" is drawn), true
// otherwise, Full Image included, so that going back to Full Image after an
// invalid contact sheet enables "&Print" again. The caller enables control 1
// when this is true AND a printer is selected.
bool DrawPrintPreview(const PrintPreviewState& state, HDC dc, const RECT& frame);

// The dialog's paint handler calls this one: reads the state, takes the
// frame from control 1077, draws, and returns as above.
bool DrawPrintPreview(CPrintImagesDlg& dlg, HDC dc);
