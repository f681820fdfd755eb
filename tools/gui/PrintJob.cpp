#include "tools/gui/PrintJob.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "app/ViewerApp.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "res/print_job_ids.h"
#include "tools/core/PrintJobLayout.h"
#include "tools/gui/PrintImagesDlg.h"

volatile BYTE g_printContinue = 0;
volatile BYTE g_printDone = 1;
HWND g_hPrintProgressWnd = nullptr;

// ---- Image cache ------------------------------------------------------------

namespace {

struct ImageCache
{
    ImageCache() : budget(kPrintImageCacheCap) { ::InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::map<std::string, CAppImage*> images;
    printlayout::LruBudget budget;
};

ImageCache& Cache()
{
    static ImageCache cache;
    return cache;
}

struct CacheLock
{
    CacheLock() { ::EnterCriticalSection(&Cache().lock); }
    ~CacheLock() { ::LeaveCriticalSection(&Cache().lock); }
};

uint64_t ImageBytes(const CAppImage& image)
{
    // The pixel rows, the palette and the header.
    const int64_t height = image.Height() < 0 ? -(int64_t)image.Height() : image.Height();
    return (uint64_t)image.RowStride() * (uint64_t)height + 4ull * image.PaletteEntryCount() + 40;
}

}  // namespace

CAppImage* LoadCachedImage(const CString& path)
{
    const std::string key((LPCSTR)path);
    {
        CacheLock hold;
        auto it = Cache().images.find(key);
        if (it != Cache().images.end()) {
            Cache().budget.Touch(key);
            return it->second;
        }
    }
    CAppImage* image = new CAppImage();
    if (!image->LoadByExtension(key.c_str()) || !image->HasPixels()) {
        delete image;
        return nullptr;
    }
    CacheLock hold;
    auto it = Cache().images.find(key);
    if (it != Cache().images.end()) {  // loaded meanwhile by another caller
        delete image;
        Cache().budget.Touch(key);
        return it->second;
    }
    Cache().images[key] = image;
    for (const std::string& dropped : Cache().budget.Insert(key, ImageBytes(*image))) {
        auto gone = Cache().images.find(dropped);
        if (gone != Cache().images.end()) {
            delete gone->second;
            Cache().images.erase(gone);
        }
    }
    return image;
}

void ClearPrintImageCache()
{
    CacheLock hold;
    for (auto& entry : Cache().images)
        delete entry.second;
    Cache().images.clear();
    Cache().budget.Clear();
}

void SetPrintImageCacheCap(unsigned long long bytes)
{
    CacheLock hold;
    Cache().budget.SetCap(bytes);
}

unsigned long long PrintImageCacheBytes()
{
    CacheLock hold;
    return Cache().budget.Total();
}

int PrintImageCacheCount()
{
    CacheLock hold;
    return (int)Cache().images.size();
}

// ---- Drawing ------------------------------------------------------------------

namespace {

void SendProgress(int position)
{
    if (g_hPrintProgressWnd != nullptr)
        ::SendMessageA(g_hPrintProgressWnd, WM_PRINT_PROGRESS, (WPARAM)position, 0);
}

void SendStatusText(const CString& text)
{
    if (g_hPrintProgressWnd != nullptr)
        ::SendMessageA(g_hPrintProgressWnd, WM_PRINT_STATUS_TEXT, 0, (LPARAM)(LPCSTR)text);
}

void DrawBlockText(HDC dc, const CString& text, RECT rect, int alignment, UINT vertical)
{
    const UINT horizontal = alignment == 0 ? DT_LEFT : alignment == 1 ? DT_CENTER : DT_RIGHT;
    ::DrawTextA(dc, text, text.GetLength(), &rect, DT_SINGLELINE | DT_NOPREFIX | vertical | horizontal);
}

void Outline(HDC dc, int left, int top, int right, int bottom)
{
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::Rectangle(dc, left, top, right, bottom);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

bool HasText(const PrintTextBlock& block) { return block.enabled && !block.text.IsEmpty(); }

int LineHeight(HDC dc, HFONT font)
{
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, "ABCDEFG", 7, &size);
    ::SelectObject(dc, old);
    return size.cy;
}

}  // namespace

void DrawImageCell(CAppImage* image, HDC dc, int x, int y, int w, int h, const PrintTextBlock& caption, int hc,
                   bool printing)
{
    if (image != nullptr) {
        const printlayout::CellImage cell = printlayout::FitImageInCell(
            image->Width(), image->Height(), image->HorizontalDpi(), image->VerticalDpi(),
            ::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY), printing, x, y, w, h, hc);
        if (cell.drawImage)
            image->DrawAt(dc, cell.x, cell.y, cell.width, cell.height);
    } else if (h - hc > 0 && w > 0) {
        Outline(dc, x, y, x + w, y + h - hc);
    }
    if (caption.enabled) {
        RECT strip = {x, y + h - hc, x + w, y + h};
        DrawBlockText(dc, caption.text, strip, caption.alignment, DT_VCENTER);
    }
    if (printing)
        SendProgress(100);
}

// ---- The job ------------------------------------------------------------------

BOOL CALLBACK PrintAbortProc(HDC, int error)
{
    MSG msg;
    while (g_printContinue && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return g_printContinue && error == 0;
}

namespace {

struct JobFonts
{
    HFONT caption = nullptr, header = nullptr, footer = nullptr;
    int chCaption = 0, chHeader = 0, chFooter = 0;
    ~JobFonts()
    {
        if (caption)
            ::DeleteObject(caption);
        if (header)
            ::DeleteObject(header);
        if (footer)
            ::DeleteObject(footer);
    }
};

HFONT PrinterFont(PrintTextBlock& block, int dpiY)
{
    block.font.lfHeight = printlayout::PrinterFontHeight(block.font.lfHeight, dpiY);
    return ::CreateFontIndirectA(&block.font);
}

struct PageFrame
{
    RECT area;       // A
    int fitWidth;
    int fitHeight;   // Hf
    RECT headerStrip;
    RECT footerStrip;
    CString headerText;
    CString footerText;
    bool header;
    bool footer;
};

void DrawStrips(HDC dc, const PageFrame& frame, const CPrintImagesDlg& d, const JobFonts& fonts)
{
    if (frame.header) {
        HGDIOBJ old = ::SelectObject(dc, fonts.header);
        DrawBlockText(dc, frame.headerText, frame.headerStrip, d.m_headerBlock.alignment, DT_TOP);
        ::SelectObject(dc, old);
    }
    if (frame.footer) {
        HGDIOBJ old = ::SelectObject(dc, fonts.footer);
        DrawBlockText(dc, frame.footerText, frame.footerStrip, d.m_footerBlock.alignment, DT_BOTTOM);
        ::SelectObject(dc, old);
    }
}

bool StartSheet(HDC dc)
{
    if (::StartPage(dc) > 0)
        return true;
    ShowLastErrorBox();
    return false;
}

// One Full Image page; false when a sheet could not be started.
bool PrintFullImagePage(HDC dc, CPrintImagesDlg& d, int page, const PageFrame& frame, const JobFonts& fonts)
{
    const int index = page - 1;
    if (index < 0 || index >= d.ItemCount())
        return true;
    const CString path = d.ItemPath(index);
    SendStatusText(path);
    SendProgress(0);
    CAppImage* image = LoadCachedImage(path);
    const int width = image ? image->Width() : 300;
    const int height = image ? image->Height() : 400;
    printlayout::Rect area{frame.area.left, frame.area.top, frame.area.right, frame.area.bottom};
    const printlayout::Placement p = printlayout::PlaceFullImage(width, height, area, frame.fitWidth,
                                                                 frame.fitHeight, d.m_alignment, d.m_stretch != 0);
    const int copies = d.m_copies > 0 ? d.m_copies : 1;
    for (int copy = 1; copy <= copies && g_printContinue; ++copy) {
        if (!StartSheet(dc))
            return false;
        DrawStrips(dc, frame, d, fonts);
        ::IntersectClipRect(dc, frame.area.left, frame.area.top, frame.area.right, frame.area.bottom);
        if (image != nullptr) {
            int drawnHeight = p.height;
            if (HasText(d.m_captionBlock)) {
                const printlayout::CaptionLayout c =
                    printlayout::PlaceCaption(p, fonts.chCaption, d.m_stretch != 0, frame.area.right);
                RECT strip = {c.strip.left, c.strip.top, c.strip.right, c.strip.bottom};
                HGDIOBJ old = ::SelectObject(dc, fonts.caption);
                DrawBlockText(dc, CPrintImagesDlg::ExpandTags(d.m_captionBlock.text, path, image), strip,
                              d.m_captionBlock.alignment, DT_VCENTER);
                ::SelectObject(dc, old);
                drawnHeight = c.imageHeight;
            }
            if (drawnHeight > 0)
                image->StretchToDc(dc, p.x, p.y, p.width, drawnHeight, SRCCOPY);
        } else {
            Outline(dc, p.x, p.y, p.x + p.width, p.y + p.height);
        }
        ::SelectClipRgn(dc, nullptr);
        ::EndPage(dc);
        SendProgress((100 / copies) * copy);
    }
    SendProgress(100);
    return true;
}

bool PrintContactPage(HDC dc, CPrintImagesDlg& d, int page, const PageFrame& frame, const JobFonts& fonts,
                      const RECT& printable)
{
    const int gx = (int)(::GetDeviceCaps(dc, LOGPIXELSX) * 0.1);
    const int gy = (int)(::GetDeviceCaps(dc, LOGPIXELSY) * 0.1);
    const printlayout::Grid grid = printlayout::ContactGrid(frame.fitWidth, frame.fitHeight, d.m_rows, d.m_columns, gx, gy);
    if (!grid.Valid())
        return true;
    const std::vector<printlayout::Cell> cells = printlayout::ContactCells(page, d.m_rows, d.m_columns, d.ItemCount());
    const int copies = d.m_copies > 0 ? d.m_copies : 1;
    for (int copy = 1; copy <= copies && g_printContinue; ++copy) {
        if (!StartSheet(dc))
            return false;
        DrawStrips(dc, frame, d, fonts);
        for (size_t i = 0; i < cells.size() && g_printContinue; ++i) {
            const printlayout::Cell& cell = cells[i];
            const int x = printable.left + cell.column * (grid.cellWidth + gx);
            const int y = frame.area.top + cell.row * (grid.cellHeight + gy);
            const CString path = d.ItemPath(cell.index);
            SendStatusText(path);
            SendProgress(0);
            CAppImage* image = LoadCachedImage(path);
            PrintTextBlock caption = d.m_captionBlock;
            caption.text = CPrintImagesDlg::ExpandTags(d.m_captionBlock.text, path, image);
            HGDIOBJ old = ::SelectObject(dc, fonts.caption);
            DrawImageCell(image, dc, x, y, grid.cellWidth, grid.cellHeight, caption, fonts.chCaption, true);
            ::SelectObject(dc, old);
        }
        ::EndPage(dc);
    }
    return true;
}

void RunJob(CPrintImagesDlg& d)
{
    if (d.m_printerIndex < 0)
        return;
    PRINTER_INFO_2A* record = d.m_printer != nullptr ? d.m_printer : d.PrinterRecord(d.m_printerIndex);
    if (record == nullptr)
        return;
    // The job prints every copy itself, so its context asks the driver for
    // one: a copy of the device mode with dmCopies 1.
    std::vector<BYTE> devMode;
    if (record->pDevMode != nullptr) {
        const DEVMODEA* source = record->pDevMode;
        devMode.assign((const BYTE*)source, (const BYTE*)source + source->dmSize + source->dmDriverExtra);
        DEVMODEA* copy = (DEVMODEA*)devMode.data();
        copy->dmCopies = 1;
        copy->dmFields |= DM_COPIES;
    }
    HDC dc = ::CreateDCA(record->pDriverName, record->pPrinterName, nullptr,
                         devMode.empty() ? nullptr : (const DEVMODEA*)devMode.data());
    if (dc == nullptr)
        return;
    d.ComputePageArea(d.m_printerIndex, dc);
    ::SetBkMode(dc, TRANSPARENT);
    if (d.m_paperWidth <= 0 || d.m_paperHeight <= 0) {
        ::DeleteDC(dc);
        return;
    }
    RECT printable = {(int)d.m_marginPixels[0], (int)d.m_marginPixels[2], d.m_paperWidth - (int)d.m_marginPixels[1],
                      d.m_paperHeight - (int)d.m_marginPixels[3]};

    ::SetAbortProc(dc, PrintAbortProc);
    DOCINFOA info = {};
    info.cbSize = sizeof(DOCINFOA);
    info.lpszDocName = "Velmora printing";
    if (::StartDocA(dc, &info) <= 0) {
        ShowLastErrorBox();
        ::DeleteDC(dc);
        return;
    }

    JobFonts fonts;
    const int dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    fonts.caption = PrinterFont(d.m_captionBlock, dpiY);
    fonts.header = PrinterFont(d.m_headerBlock, dpiY);
    fonts.footer = PrinterFont(d.m_footerBlock, dpiY);
    HGDIOBJ oldFont = ::SelectObject(dc, fonts.caption);
    fonts.chCaption = LineHeight(dc, fonts.caption);
    fonts.chHeader = LineHeight(dc, fonts.header);
    fonts.chFooter = LineHeight(dc, fonts.footer);

    bool failed = false;
    const int pageCount = d.m_toPage - d.m_fromPage + 1;
    for (int page = d.m_fromPage; page <= d.m_toPage && g_printContinue && !failed; ++page) {
        PageFrame frame;
        frame.area = printable;
        frame.fitWidth = d.m_printableWidth;
        frame.fitHeight = d.m_printableHeight;
        frame.header = HasText(d.m_headerBlock);
        frame.footer = HasText(d.m_footerBlock);
        if (frame.header) {
            frame.headerStrip = {frame.area.left, frame.area.top, frame.area.right, frame.area.top + fonts.chHeader};
            frame.area.top += fonts.chHeader;
            frame.fitHeight -= fonts.chHeader;
            frame.headerText = CPrintImagesDlg::ExpandPageTags(d.m_headerBlock.text, page, pageCount);
        }
        if (frame.footer) {
            const int t = (int)(frame.area.bottom - 1.5 * fonts.chFooter);
            frame.footerStrip = {frame.area.left, t, frame.area.right, (int)(t + 2.4 * fonts.chFooter)};
            frame.fitHeight = (int)(frame.fitHeight - 1.5 * fonts.chFooter);
            frame.area.bottom -= fonts.chFooter;
            frame.footerText = CPrintImagesDlg::ExpandPageTags(d.m_footerBlock.text, page, pageCount);
        }
        if (d.m_fullImage)
            failed = !PrintFullImagePage(dc, d, page, frame, fonts);
        else
            failed = !PrintContactPage(dc, d, page, frame, fonts, printable);
    }

    ::SelectObject(dc, oldFont);
    if (failed || !g_printContinue)
        ::AbortDoc(dc);
    else
        ::EndDoc(dc);
    ::DeleteDC(dc);
}

}  // namespace

DWORD WINAPI PrintImagesThread(LPVOID dialog)
{
    g_printContinue = 1;
    g_printDone = 0;
    if (dialog != nullptr)
        RunJob(*(CPrintImagesDlg*)dialog);
    g_printContinue = 0;
    ::MemoryBarrier();
    g_printDone = 1;
    return 0;
}

// ---- The progress window and the wait -----------------------------------------

INT_PTR CALLBACK PrintProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        g_hPrintProgressWnd = hwnd;
        ::SendDlgItemMessageA(hwnd, IDC_PRINT_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            g_printContinue = 0;
        break;
    case WM_PRINT_STATUS_TEXT:
        ::SetDlgItemTextA(hwnd, IDC_PRINT_STATUS_TEXT, (LPCSTR)lParam);
        break;
    case WM_PRINT_PROGRESS:
        ::SendDlgItemMessageA(hwnd, IDC_PRINT_PROGRESS_BAR, PBM_SETPOS, wParam, 0);
        break;
    case WM_DESTROY:
        if (g_hPrintProgressWnd == hwnd)
            g_hPrintProgressWnd = nullptr;
        break;
    }
    return 0;
}

namespace {

void CentreOver(HWND window, HWND owner)
{
    RECT r, o;
    ::GetWindowRect(window, &r);
    if (owner == nullptr || !::IsWindowVisible(owner) || !::GetWindowRect(owner, &o))
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &o, 0);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    int x = o.left + (o.right - o.left - w) / 2;
    int y = o.top + (o.bottom - o.top - h) / 2;
    // Kept on the work area when the owner is smaller or near an edge.
    RECT work;
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        if (x + w > work.right)
            x = work.right - w;
        if (y + h > work.bottom)
            y = work.bottom - h;
        if (x < work.left)
            x = work.left;
        if (y < work.top)
            y = work.top;
    }
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void RunPrintJob(CPrintImagesDlg* dialog, HWND owner)
{
    HWND progress = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_PRINT_PROGRESS), owner,
                                         PrintProgressProc, 0);
    CWnd* mainWnd = AfxGetMainWnd();
    HWND main = mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr;
    if (progress != nullptr) {
        CentreOver(progress, owner);
        ::ShowWindow(progress, SW_SHOW);
    }
    if (main != nullptr)
        ::EnableWindow(main, FALSE);
    if (progress != nullptr)
        ::EnableWindow(progress, TRUE);

    g_printDone = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, PrintImagesThread, dialog, 0, nullptr);
    if (thread == nullptr) {
        g_printContinue = 0;
        g_printDone = 1;
    } else {
        // The thread sends its progress to the window, so the wait goes on
        // dispatching; it ends when the thread has ended, not merely when
        // its flags say so, so nothing it reads is freed under it.
        bool quit = false;
        int quitCode = 0;
        for (;;) {
            const DWORD r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
                break;
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                    quitCode = (int)msg.wParam;
                    continue;
                }
                if (progress != nullptr && ::IsWindow(progress) && ::IsDialogMessageA(progress, &msg))
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
        if (quit)
            ::PostQuitMessage(quitCode);
    }
    if (progress != nullptr && ::IsWindow(progress))
        ::DestroyWindow(progress);
    if (main != nullptr)
        ::EnableWindow(main, TRUE);
}
