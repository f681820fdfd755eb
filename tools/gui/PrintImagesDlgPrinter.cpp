// The "Print" dialog's printer and paper services: the printer list, the
// default printer, status and paper texts, the paper and page area in
// pixels of a device context, the driver's own settings dialog, and freeing
// the list with the shared image cache.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/gui/PrintImagesDlg.h"


#include "app/ViewerApp.h"
#include "tools/core/PrintPageSetup.h"
#include "tools/gui/PrintJob.h"

// Loads the local printers as one block of level 2 records and derives what the page layout needs
// from the selected one. The methods pass around an index into that block: selecting it yields the
// status and paper texts, the copy count, an information context and, at that context's
// resolution, the paper and printable pixels. The context has to be made before the page area is
// computed from it. A change in the driver's dialog swaps the record's device mode and selects the
// printer again, so the derived values follow. Records may then point into m_devModeCopies, which
// ties its lifetime to the block.
BOOL CPrintImagesDlg::EnumeratePrinters()
{
    if (m_printers != nullptr)
        ::GlobalFree(m_printers);
    m_printers = nullptr;
    m_printerCount = 0;
    m_printer = nullptr;
    m_devModeCopies.clear();

    // The first call passes no buffer and only reports the bytes needed. That size also covers the
    // strings and device modes the records point to, so it is larger than the count times the
    // record size and the block must be kept whole.
    DWORD needed = 0, returned = 0;
    ::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return TRUE;  // no printers
    m_printers = ::GlobalAlloc(GPTR, needed);
    if (m_printers == nullptr) {
        ShowLastErrorBox();
        return FALSE;
    }
    if (!::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, (LPBYTE)m_printers, needed, &needed, &returned)) {
        ShowLastErrorBox();
        ::GlobalFree(m_printers);
        m_printers = nullptr;
        return FALSE;
    }
    m_printerCount = (int)returned;
    FillPrinterList();
    return TRUE;
}

// The range check lets callers pass a combo box's -1 for "no selection" straight in. The pointer
// is good only until the list is enumerated again or freed.
PRINTER_INFO_2A* CPrintImagesDlg::PrinterRecord(int i) const
{
    if (m_printers == nullptr || i < 0 || i >= m_printerCount)
        return nullptr;
    return (PRINTER_INFO_2A*)m_printers + i;
}

CString CPrintImagesDlg::PrinterName(int i) const
{
    const PRINTER_INFO_2A* record = PrinterRecord(i);
    return record != nullptr && record->pPrinterName != nullptr ? CString(record->pPrinterName) : CString();
}

// Without the combo box's window the records stay loaded but nothing is shown or selected. When
// the default printer is not in the list, no entry is selected and the page area is not computed
// here.
void CPrintImagesDlg::FillPrinterList()
{
    if (m_printerBox.GetSafeHwnd() == nullptr)
        return;
    m_printerBox.ResetContent();
    for (int i = 0; i < m_printerCount; ++i) {
        const int index = m_printerBox.AddString(PrinterName(i));
        m_printerBox.SetItemData(index, (DWORD_PTR)PrinterRecord(i));
    }
    const int selected = DefaultPrinterIndex();
    if (selected >= 0) {
        m_printerBox.SetCurSel(selected);
        SelectPrinter(selected);
    }
}

// Gives -1 when there is no default printer, when its name does not fit the buffer, or when it is
// not among the enumerated local printers.
int CPrintImagesDlg::DefaultPrinterIndex()
{
    char name[MAX_PATH + 1] = {0};
    DWORD size = sizeof(name);
    if (m_printerCount == 0 || !::GetDefaultPrinterA(name, &size))
        return -1;
    for (int i = 0; i < m_printerCount; ++i) {
        if (PrinterName(i).CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

CString CPrintImagesDlg::PrinterStatusText(DWORD status)
{
    return CString(PrinterStatusName(status));
}

namespace {

// The printer's paper ids, or none without a device mode.
std::vector<WORD> PaperIds(const PRINTER_INFO_2A* record)
{
    std::vector<WORD> ids;
    const int count = ::DeviceCapabilitiesA(record->pPrinterName, record->pPortName, DC_PAPERS, nullptr,
                                            record->pDevMode);
    if (count <= 0)
        return ids;
    // The driver is asked twice, for the count and then for the data; a different second answer
    // empties the list, so callers never match against half-filled ids.
    ids.resize(count);
    if (::DeviceCapabilitiesA(record->pPrinterName, record->pPortName, DC_PAPERS, (LPSTR)ids.data(),
                              record->pDevMode) != count)
        ids.clear();
    return ids;
}

}  // namespace

CString CPrintImagesDlg::PaperName(int i) const
{
    const PRINTER_INFO_2A* record = PrinterRecord(i);
    if (record == nullptr || record->pDevMode == nullptr)
        return CString();
    const std::vector<WORD> ids = PaperIds(record);
    const int count = ::DeviceCapabilitiesA(record->pPrinterName, record->pPortName, DC_PAPERNAMES, nullptr,
                                            record->pDevMode);
    // Ids and names are parallel arrays, entry k of one describing entry k of the other, so
    // differing counts make the lookup meaningless.
    if (count <= 0 || (size_t)count != ids.size())
        return CString();
    std::vector<char> names((size_t)count * 64 + 1, '\0');
    if (::DeviceCapabilitiesA(record->pPrinterName, record->pPortName, DC_PAPERNAMES, names.data(),
                              record->pDevMode) != count)
        return CString();
    for (int k = 0; k < count; ++k) {
        if (ids[k] == record->pDevMode->dmPaperSize) {
            // The driver returns names in fields of 64 characters, and one that fills its field
            // has no terminator. The 65th byte leaves room for it: name 2 starts at offset 128 and
            // at most 64 characters are copied.
            char name[65];
            lstrcpynA(name, &names[(size_t)k * 64], sizeof(name));
            return CString(name);
        }
    }
    return CString();
}

SIZE CPrintImagesDlg::PaperSizePixels(int i, HDC dc) const
{
    SIZE pixels = {0, 0};
    const PRINTER_INFO_2A* record = PrinterRecord(i);
    if (record == nullptr || record->pDevMode == nullptr || dc == nullptr)
        return pixels;
    const std::vector<WORD> ids = PaperIds(record);
    const int count = ::DeviceCapabilitiesA(record->pPrinterName, record->pPortName, DC_PAPERSIZE, nullptr,
                                            record->pDevMode);
    if (count <= 0 || (size_t)count != ids.size())
        return pixels;
    // The driver gives each size as a POINT in tenths of a millimetre, A4 being 2100 by 2970; the
    // dc's resolution turns that into pixels.
    std::vector<POINT> sizes(count);
    if (::DeviceCapabilitiesA(record->pPrinterName, record->pPortName, DC_PAPERSIZE, (LPSTR)sizes.data(),
                              record->pDevMode) != count)
        return pixels;
    for (int k = 0; k < count; ++k) {
        if (ids[k] == record->pDevMode->dmPaperSize) {
            const PrintPixelSize size =
                PaperPixels(sizes[k].x, sizes[k].y, record->pDevMode->dmOrientation == DMORIENT_PORTRAIT,
                            ::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY));
            pixels.cx = size.width;
            pixels.cy = size.height;
            break;
        }
    }
    return pixels;
}

void CPrintImagesDlg::ComputePageArea(int i, HDC dc)
{
    const SIZE paper = PaperSizePixels(i, dc);
    m_paperWidth = paper.cx;
    m_paperHeight = paper.cy;
    // Without a dc the page area is computed with a resolution of 0, while the stored m_pageDpiX
    // and m_pageDpiY fall back to 96 and so stay positive.
    const int dpiX = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSX) : 0;
    const int dpiY = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 0;
    const PrintPageArea area = ComputePrintPageArea(m_paperWidth, m_paperHeight, m_marginInches, dpiX, dpiY);
    m_pageDpiX = dpiX > 0 ? dpiX : 96;
    m_pageDpiY = dpiY > 0 ? dpiY : 96;
    for (int k = 0; k < 4; ++k)
        m_marginPixels[k] = area.marginPixels[k];
    m_printableWidth = area.printableWidth;
    m_printableHeight = area.printableHeight;
}

void CPrintImagesDlg::SelectPrinter(int i)
{
    const PRINTER_INFO_2A* record = PrinterRecord(i);
    if (record == nullptr || m_hWnd == nullptr)
        return;
    m_statusEdit.SetWindowText(PrinterStatusText(record->Status));
    m_paperEdit.SetWindowText(PaperName(i));
    // A count outside 1 to 999, the range of the copies edit, leaves m_copies as it was.
    if (record->pDevMode != nullptr && record->pDevMode->dmCopies >= 1 && record->pDevMode->dmCopies <= 999)
        m_copies = record->pDevMode->dmCopies;
    UsePrinterContext(i);
    if (m_printerContext != nullptr) {
        ComputePageArea(i, m_printerContext);
    } else {
        // No printer context could be made, so the page is measured in the window's screen pixels
        // instead.
        HDC dc = ::GetDC(m_hWnd);
        ComputePageArea(i, dc);
        ::ReleaseDC(m_hWnd, dc);
    }
    if (m_initialized) {
        // Reading the controls keeps what the user has typed but would also bring back the old
        // copy count. If the device mode says 3 and the edit still shows 1, the saved 3 is
        // restored before the controls are refreshed.
        const int copies = m_copies;
        ReadControlsQuietly();
        m_copies = copies;
        UpdateData(FALSE);
    }
}

void CPrintImagesDlg::OnPrinterChanged()
{
    const int selected = m_printerBox.GetCurSel();
    if (selected < 0)
        return;
    SelectPrinter(selected);
    InvalidatePreview();
}

void CPrintImagesDlg::OnPrinterProperties()
{
    const int selected = m_printerBox.GetCurSel();
    PRINTER_INFO_2A* record = PrinterRecord(selected);
    if (record == nullptr)
        return;
    // Takes the typed copy count into m_copies before it is handed to the driver; input that fails
    // validation stops here, before the printer is opened.
    if (!UpdateData(TRUE))
        return;
    HANDLE printer = nullptr;
    if (!::OpenPrinterA(record->pPrinterName, &printer, nullptr)) {
        ShowLastErrorBox();
        return;
    }
    // The driver changes a copy of the device mode as large as it says it
    // needs; the enumerated block may be smaller than the driver writes.
    const LONG size = ::DocumentPropertiesA(m_hWnd, printer, record->pPrinterName, nullptr, nullptr, 0);
    if (size <= 0) {
        ShowLastErrorBox();
        ::ClosePrinter(printer);
        return;
    }
    std::vector<BYTE> input((size_t)size, 0);
    if (record->pDevMode != nullptr) {
        // A device mode is its public part plus the driver's private data, and both must be
        // carried over. The copy is capped at the size the driver asked for, and any remainder
        // stays zero.
        const size_t have = (size_t)record->pDevMode->dmSize + record->pDevMode->dmDriverExtra;
        memcpy(input.data(), record->pDevMode, have < (size_t)size ? have : (size_t)size);
    } else if (::DocumentPropertiesA(m_hWnd, printer, record->pPrinterName, (DEVMODEA*)input.data(), nullptr,
                                     DM_OUT_BUFFER) < 0) {
        ShowLastErrorBox();
        ::ClosePrinter(printer);
        return;
    }
    DEVMODEA* in = (DEVMODEA*)input.data();
    in->dmCopies = (short)m_copies;
    in->dmFields |= DM_COPIES;

    std::vector<BYTE> output(input);
    const LONG result = ::DocumentPropertiesA(m_hWnd, printer, record->pPrinterName, (DEVMODEA*)output.data(), in,
                                              DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT);
    ::ClosePrinter(printer);
    if (result != IDOK)
        return;  // cancelled or failed: the record keeps its device mode

    // Moving the vector keeps its heap buffer, and growth of the outer vector moves the earlier
    // ones likewise, so other records' pDevMode pointers stay valid. A replaced copy of the same
    // printer is kept until the list is freed.
    m_devModeCopies.push_back(std::move(output));
    record->pDevMode = (DEVMODEA*)m_devModeCopies.back().data();
    SelectPrinter(selected);
    InvalidatePreview();
}

void CPrintImagesDlg::UsePrinterContext(int i)
{
    ReleasePrinterContext();
    const PRINTER_INFO_2A* record = PrinterRecord(i);
    // The record's device mode is passed along so that the context reflects its paper, orientation
    // and resolution. On failure the context is null, which SelectPrinter handles.
    if (record != nullptr)
        m_printerContext = ::CreateICA(record->pDriverName, record->pPrinterName, nullptr, record->pDevMode);
}

void CPrintImagesDlg::ReleasePrinterContext()
{
    if (m_printerContext != nullptr)
        ::DeleteDC(m_printerContext);
    m_printerContext = nullptr;
}

// After this PrinterRecord returns null for every index, and pointers taken from it earlier,
// m_printer included, are dead.
void CPrintImagesDlg::FreePrinterList()
{
    ReleasePrinterContext();
    if (m_printers != nullptr)
        ::GlobalFree(m_printers);
    m_printers = nullptr;
    m_printerCount = 0;
    m_printer = nullptr;
    m_printerIndex = -1;
    m_devModeCopies.clear();
    ClearPrintImageCache();
}
