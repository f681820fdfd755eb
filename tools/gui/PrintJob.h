// The print job: PrintImagesThread prints the pages of a CPrintImagesDlg's
// chosen range on its printer, reporting to a small progress window
// (template 176); the shared image cache that the job and the dialog's
// preview load images through; DrawImageCell for contact-sheet cells.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/String.h"
#include "tools/core/PrintJobLayout.h"

class CAppImage;
class CPrintImagesDlg;
struct PrintTextBlock;

// The job may go on: set by "&Print" and by the thread on entry, cleared by
// Cancel and by the thread at its end.
extern volatile BYTE g_printContinue;
// The job's thread has ended (0 from its start until it ends).
extern volatile BYTE g_printDone;
// The progress window of the current job.
extern HWND g_hPrintProgressWnd;

// lParam points to the text to show.
const UINT WM_PRINT_STATUS_TEXT = WM_USER + 0x600;
// wParam is the position 0..100.
const UINT WM_PRINT_PROGRESS = WM_USER + 0x601;

// ---- Image cache shared by the job and the preview ----
// Loaded images keyed by full path, holding at most the cap in pixel bytes
// (512 MB unless a test lowers it); the least recently used images go first,
// never the one just returned, which stays valid until the next call.
// Failures are not cached. Null when the file cannot be loaded.
CAppImage* LoadCachedImage(const CString& path);
// Deletes every cached image (the dialog's FreePrinterList calls it).
void ClearPrintImageCache();
void SetPrintImageCacheCap(unsigned long long bytes);
unsigned long long PrintImageCacheBytes();
int PrintImageCacheCount();
const unsigned long long kPrintImageCacheCap = 512ull * 1024 * 1024;

// ---- One page, laid out once for the printer and the preview ----

// What a page shows: the blocks, the layout and the items.
struct PrintPageSettings
{
    const PrintTextBlock* caption = nullptr;
    const PrintTextBlock* header = nullptr;
    const PrintTextBlock* footer = nullptr;
    bool fullImage = true;
    int alignment = 0;                  // 0..8
    bool stretch = false;
    int rows = 3;
    int columns = 3;
    std::vector<CString> paths;         // the items' full paths, in order
};

// A page's measures in the units of the printer it is laid out for.
struct PrintPageMetrics
{
    int paperWidth = 0;
    int paperHeight = 0;
    int marginPixels[4] = {0, 0, 0, 0}; // left, right, top, bottom
    int printableWidth = 0;
    int printableHeight = 0;
    int dpiX = 96;
    int dpiY = 96;
    // Height of "ABCDEFG" in each block's font on the printer.
    int captionLine = 0;
    int headerLine = 0;
    int footerLine = 0;
};

// The paper, margins, printable size and resolution the dialog's page
// fields hold (of the context they were last computed for); the line
// heights are left 0.
PrintPageMetrics PrintPageMetricsOf(const CPrintImagesDlg& dialog);

// Height of "ABCDEFG" in the block's font made at its height on a printer
// of dpiY dots per inch, measured in dc.
int PrintBlockLineHeight(HDC dc, const PrintTextBlock& block, int dpiY);

// Where everything of one page goes, in the printer's units: the job draws
// it as it is, the preview scales it down onto its sheet.
struct PrintPagePlan
{
    RECT printable = {0, 0, 0, 0};  // the paper less the margins
    RECT area = {0, 0, 0, 0};       // the image part: printable less header and footer
    bool header = false;
    bool footer = false;
    RECT headerStrip = {0, 0, 0, 0};
    RECT footerStrip = {0, 0, 0, 0};
    CString headerText;
    CString footerText;
    int headerAlignment = 1;
    int footerAlignment = 1;
    int captionLine = 0;
    int dpiX = 96;
    int dpiY = 96;
    const PrintTextBlock* caption = nullptr;

    // Full Image: the page's item, or none past the items.
    bool fullImage = true;
    bool hasItem = false;
    CString path;
    printlayout::Placement image;   // an image that cannot be loaded: its outline
    bool hasCaption = false;
    RECT captionStrip = {0, 0, 0, 0};
    int drawnHeight = 0;            // the image's height above its caption

    // Contact sheet: false when the cells would be 0 or less (no sheet).
    bool gridValid = true;
    struct Cell
    {
        CString path;
        int x, y, width, height;
    };
    std::vector<Cell> cells;
};

// Lays out page `page` (1-based: the item's number in Full Image, the
// sheet's in Contact Sheet) of `pageCount` for the header and footer tags.
// `image` is the Full Image page's image (null when it cannot be loaded):
// its pixel size is printed as printer pixels.
PrintPagePlan PlanPrintPage(const PrintPageSettings& settings, const PrintPageMetrics& metrics, int page,
                            int pageCount, const CAppImage* image);

struct PrintPageFonts
{
    HFONT caption = nullptr;
    HFONT header = nullptr;
    HFONT footer = nullptr;
};

// How a plan meets the context it is drawn into: a printer unit x lands at
// left + x / scale. The job draws at scale 1 and reports its progress.
struct PrintPageMapping
{
    int left = 0;
    int top = 0;
    double scale = 1.0;
    bool printing = true;
};

// Draws a plan (no sheet start or end): header and footer, then the image
// clipped to the area, or the contact cells, each image loaded through the
// cache as its turn comes.
void DrawPrintPage(HDC dc, const PrintPagePlan& plan, const PrintPageFonts& fonts, const PrintPageMapping& mapping);

// Draws an image into a cell of w x h at (x, y) of dc, its caption (when the
// block is enabled) in the bottom hc pixels in the font selected in dc. When
// printing, the image's size goes through its resolution to device pixels
// and the progress window gets 100. A null image leaves the cell's image
// part empty; no room above the caption draws the caption only.
void DrawImageCell(CAppImage* image, HDC dc, int x, int y, int w, int h, const PrintTextBlock& caption,
                   int hc, bool printing);

// The job's abort procedure: dispatches the messages waiting for the job's
// thread; TRUE to go on while g_printContinue is set and no spooler error.
BOOL CALLBACK PrintAbortProc(HDC dc, int error);

// The progress window's dialog procedure (template 176).
INT_PTR CALLBACK PrintProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The job's thread; the parameter is the CPrintImagesDlg.
DWORD WINAPI PrintImagesThread(LPVOID dialog);

// Shows the progress window owned by `owner`, disables the main window,
// runs PrintImagesThread over the dialog and dispatches messages until the
// thread has ended (joined), then removes the window and enables the main
// window again.
void RunPrintJob(CPrintImagesDlg* dialog, HWND owner);
