// What every print opener (the browser's "Print...", the Image Basket's
// "&Print", the editor's "&Print Image...") runs: the print dialog over the
// items, then the job with its progress window.
#pragma once

#include <windows.h>

#include <vector>

class CWnd;
struct ThumbnailItem;

// Does nothing while another tool runs (CToolRunScope) or without items.
// The dialog and the job get their own items holding copies of the paths,
// so that the caller's list may change while the job runs.
void RunPrintCommand(CWnd* opener, const std::vector<ThumbnailItem*>& items);
