// A seam for tests: sees every row a decoder or an operation reports
// through CPxImage::ReportRowProgress, whatever the image's progress step, on
// the thread doing the work, so that a test can hold a decode at a known row
// or count the rows it went on with. Null (the program's case) costs one
// load a row.
#ifndef ORVANE_IMAGE_ROWOBSERVER_H
#define ORVANE_IMAGE_ROWOBSERVER_H

#include <atomic>
#include <cstdint>

class CPxImage;

typedef void (*ImageRowObserver)(const CPxImage& image, int32_t row, int32_t rowCount);
extern std::atomic<ImageRowObserver> g_pxRowObserver;

#endif
