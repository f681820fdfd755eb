// The print job: PrintImagesThread prints the pages of a CPrintImagesDlg's
// chosen range on its printer, reporting to a small progress window
// (template 176); the shared image cache that the job and the dialog's
// preview load images through; DrawImageCell for contact-sheet cells.
#pragma once

#include <windows.h>

#include "framework/String.h"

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
