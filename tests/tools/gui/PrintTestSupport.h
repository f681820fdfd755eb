// A test printer for the print tests: Wine's PostScript driver with a small
// PPD (US Letter and A4 at 600 dpi) writing each job to a file named by an
// absolute Unix path, and the reading of that file back (title, sheets,
// texts, copies ticket) plus its rendering with Ghostscript.
//
//   testprint::TestPrinter printer;          // installs and makes it default
//   ASSERT_TRUE(printer.Installed());
//   ... print ...
//   testprint::PrintJobFile job;
//   ASSERT_TRUE(printer.WaitForJob(job));    // parsed job file
//   job.pageCount, job.title, job.texts, job.copiesTicket
//   printer.RenderPng(1, "/tmp/page1.png", 100)  // gs -sDEVICE=png16m
//   ASSERT_EQ(testprint::RemoveAllPrinters(), std::vector<std::string>());
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/ThumbnailItem.h"

namespace testprint {

inline const char* TestPpdText()
{
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"ORVTEST.PPD\"\n"
           "*Manufacturer: \"Orvane\"\n"
           "*Product: \"(Orvane Test Printer)\"\n"
           "*ModelName: \"Orvane Test Printer\"\n"
           "*ShortNickName: \"Orvane Test Printer\"\n"
           "*NickName: \"Orvane Test Printer\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n"
           "*TTRasterizer: Type42\n"
           "*DefaultResolution: 600dpi\n"
           "*OpenUI *PageSize/Media Size: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageSize\n"
           "*DefaultPageSize: Letter\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion/Media Size: PickOne\n"
           "*OrderDependency: 10 AnySetup *PageRegion\n"
           "*DefaultPageRegion: Letter\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
           "*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: Letter\n"
           "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n"
           "*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*DefaultPaperDimension: Letter\n"
           "*PaperDimension Letter/US Letter: \"612 792\"\n"
           "*PaperDimension A4/A4: \"595 842\"\n"
           "*DefaultFont: Courier\n"
           "*Font Courier: Standard \"(002.004S)\" Standard ROM\n"
           "*Font Helvetica: Standard \"(001.006S)\" Standard ROM\n"
           "*Font Times-Roman: Standard \"(001.007S)\" Standard ROM\n";
}

// Glyph names of the PostScript standard encoding for the printable ASCII
// characters that are not letters.
inline char GlyphNameToChar(const std::string& name)
{
    if (name.size() == 1 && isalpha((unsigned char)name[0]))
        return name[0];
    static const std::map<std::string, char> names = {
        {"space", ' '},        {"exclam", '!'},       {"quotedbl", '"'},    {"numbersign", '#'},
        {"dollar", '$'},       {"percent", '%'},      {"ampersand", '&'},   {"quotesingle", '\''},
        {"quoteright", '\''},  {"parenleft", '('},    {"parenright", ')'},  {"asterisk", '*'},
        {"plus", '+'},         {"comma", ','},        {"hyphen", '-'},      {"minus", '-'},
        {"period", '.'},       {"slash", '/'},        {"zero", '0'},        {"one", '1'},
        {"two", '2'},          {"three", '3'},        {"four", '4'},        {"five", '5'},
        {"six", '6'},          {"seven", '7'},        {"eight", '8'},       {"nine", '9'},
        {"colon", ':'},        {"semicolon", ';'},    {"less", '<'},        {"equal", '='},
        {"greater", '>'},      {"question", '?'},     {"at", '@'},          {"bracketleft", '['},
        {"backslash", '\\'},   {"bracketright", ']'}, {"asciicircum", '^'}, {"underscore", '_'},
        {"grave", '`'},        {"quoteleft", '`'},    {"braceleft", '{'},   {"bar", '|'},
        {"braceright", '}'},   {"asciitilde", '~'},
    };
    auto it = names.find(name);
    return it == names.end() ? '?' : it->second;
}

// What a job file holds, as far as the tests read it.
struct PrintJobFile
{
    std::string raw;
    std::string title;           // after "%%Title: "
    int pageCount = 0;           // "%%Page:" lines
    int copiesTicket = 0;        // N of "%cupsJobTicket: copies=N", 0 without
    // Texts in drawing order, with the sheet (1-based) each was drawn on: the
    // "/name glyphshow" lines after one "moveto" make one text.
    std::vector<std::string> texts;
    std::vector<int> textPages;
    // Where each text starts: the point of its "x y moveto" (device pixels,
    // y down from the top of the sheet).
    std::vector<std::pair<int, int>> textPoints;

    bool Parse(const std::string& bytes)
    {
        raw = bytes;
        title.clear();
        pageCount = 0;
        copiesTicket = 0;
        texts.clear();
        textPages.clear();
        textPoints.clear();
        bool inRun = false;
        std::pair<int, int> point(0, 0);
        size_t pos = 0;
        while (pos < bytes.size()) {
            size_t end = bytes.find('\n', pos);
            if (end == std::string::npos)
                end = bytes.size();
            std::string line = bytes.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.compare(0, 9, "%%Title: ") == 0 && title.empty())
                title = line.substr(9);
            if (line.compare(0, 8, "%%Page: ") == 0)
                ++pageCount;
            if (line.compare(0, 23, "%cupsJobTicket: copies=") == 0)
                copiesTicket = atoi(line.c_str() + 23);
            const size_t g = line.find(" glyphshow");
            if (!line.empty() && line[0] == '/' && g != std::string::npos) {
                const char c = GlyphNameToChar(line.substr(1, g - 1));
                if (!inRun) {
                    texts.push_back(std::string());
                    textPages.push_back(pageCount);
                    textPoints.push_back(point);
                    inRun = true;
                }
                texts.back() += c;
            } else if (line.find(" moveto") != std::string::npos || line.compare(0, 7, "%%Page:") == 0 ||
                       line == "grestore") {
                // A text starts at its own point; the font's glyph
                // definitions that come between its characters do not end it.
                inRun = false;
                int x = 0, y = 0;
                if (sscanf(line.c_str(), "%d %d moveto", &x, &y) == 2)
                    point = std::make_pair(x, y);
            }
        }
        return !raw.empty();
    }

    // The texts drawn on one sheet (1-based), in order.
    std::vector<std::string> TextsOnPage(int page) const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < texts.size(); ++i)
            if (textPages[i] == page)
                out.push_back(texts[i]);
        return out;
    }

    // The starting points of the texts drawn on one sheet, in order.
    std::vector<std::pair<int, int>> PointsOnPage(int page) const
    {
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < texts.size(); ++i)
            if (textPages[i] == page)
                out.push_back(textPoints[i]);
        return out;
    }

    bool HasText(const std::string& text) const
    {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }
};

inline bool ReadWholeUnixFile(const std::string& path, std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    bytes.clear();
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, got);
    fclose(f);
    return true;
}

inline bool UnixFileExists(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    fclose(f);
    return true;
}

// The test printer. The constructor installs it (driver, printer, default);
// the destructor deletes the printer and the job file.
class TestPrinter
{
public:
    // Each printer gets a name and job file of its own: a printer deleted
    // just after a cancelled job may still hold its queue.
    explicit TestPrinter(const char* name = "Orvane Test Printer")
    {
        static int serial = 0;
        ++serial;
        char unique[64];
        snprintf(unique, sizeof unique, "/tmp/orvane-print-%lu-%lu-%d.ps", (unsigned long)GetCurrentProcessId(),
                 (unsigned long)GetTickCount(), serial);
        m_jobPath = unique;
        m_name = std::string(name) + (serial > 1 ? " " + std::to_string(serial) : std::string());
        remove(m_jobPath.c_str());
        m_installed = Install();
    }
    ~TestPrinter()
    {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (m_installed && ::OpenPrinterA((LPSTR)m_name.c_str(), &printer, &defaults)) {
            ::DeletePrinter(printer);
            ::ClosePrinter(printer);
        }
        remove(m_jobPath.c_str());
    }
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    bool Installed() const { return m_installed; }
    const std::string& Name() const { return m_name; }
    // Unix path the jobs are written to.
    const std::string& JobPath() const { return m_jobPath; }
    // A test that expects no output removes an earlier job first.
    void ClearJob() { remove(m_jobPath.c_str()); }
    bool JobExists() const { return UnixFileExists(m_jobPath); }

    // Waits until the job file exists, ends with "%%EOF" and stops growing,
    // then parses it. False when none came within the time.
    bool WaitForJob(PrintJobFile& job, DWORD timeoutMs = 20000) const
    {
        const DWORD start = GetTickCount();
        std::string bytes, last;
        int stable = 0;
        while (GetTickCount() - start < timeoutMs) {
            if (ReadWholeUnixFile(m_jobPath, bytes) && !bytes.empty()) {
                const bool ended = bytes.find("%%EOF") != std::string::npos;
                stable = (bytes == last) ? stable + 1 : 0;
                last = bytes;
                if (ended && stable >= 2)
                    return job.Parse(bytes);
            }
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(50);
        }
        return false;
    }

    // For failure messages: the job file's size and its last lines.
    std::string JobSummary() const
    {
        std::string bytes;
        if (!ReadWholeUnixFile(m_jobPath, bytes))
            return "no job file at " + m_jobPath;
        return std::to_string(bytes.size()) + " bytes, ending: " +
               bytes.substr(bytes.size() > 300 ? bytes.size() - 300 : 0);
    }

    // Renders sheet `page` (1-based) of the job to a PNG at `dpi`; false when
    // Ghostscript failed.
    bool RenderPng(int page, const std::string& pngPath, int dpi = 72) const
    {
        char command[1024];
        snprintf(command, sizeof command,
                 "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=png16m -r%d -dFirstPage=%d -dLastPage=%d "
                 "-sOutputFile='%s' '%s' >/dev/null 2>&1",
                 dpi, page, page, pngPath.c_str(), m_jobPath.c_str());
        remove(pngPath.c_str());
        return system(command) == 0 && UnixFileExists(pngPath);
    }

private:
    bool Install()
    {
        char driverDir[MAX_PATH] = "";
        DWORD needed = 0;
        if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, (LPBYTE)driverDir, sizeof driverDir, &needed))
            return false;
        std::string dir = std::string(driverDir) + "\\3";
        ::CreateDirectoryA(driverDir, nullptr);
        ::CreateDirectoryA(dir.c_str(), nullptr);
        std::string ppd = dir + "\\orvtest.ppd";
        HANDLE h = ::CreateFileA(ppd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const char* text = TestPpdText();
        DWORD written = 0;
        ::WriteFile(h, text, (DWORD)strlen(text), &written, nullptr);
        ::CloseHandle(h);

        DRIVER_INFO_3A driver = {};
        driver.cVersion = 3;
        driver.pName = (LPSTR) "Wine PostScript Driver";
        driver.pEnvironment = (LPSTR) "Windows x64";
        driver.pDriverPath = (LPSTR) "wineps.drv";
        driver.pDataFile = (LPSTR)ppd.c_str();
        driver.pConfigFile = (LPSTR) "wineps.drv";
        driver.pHelpFile = nullptr;
        driver.pDependentFiles = nullptr;
        driver.pMonitorName = nullptr;
        driver.pDefaultDataType = (LPSTR) "RAW";
        if (!::AddPrinterDriverA(nullptr, 3, (LPBYTE)&driver) && ::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
            return false;

        PRINTER_INFO_2A info = {};
        info.pPrinterName = (LPSTR)m_name.c_str();
        info.pPortName = (LPSTR)m_jobPath.c_str();
        info.pDriverName = (LPSTR) "Wine PostScript Driver";
        info.pPrintProcessor = (LPSTR) "WinPrint";
        info.pDatatype = (LPSTR) "RAW";
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE printer = ::AddPrinterA(nullptr, 2, (LPBYTE)&info);
        if (printer == nullptr)
            return false;
        ::ClosePrinter(printer);
        return ::SetDefaultPrinterA(m_name.c_str()) != FALSE;
    }

    std::string m_name;
    std::string m_jobPath;
    bool m_installed = false;
};

// The names of the prefix's printers.
inline std::vector<std::string> PrinterNames()
{
    std::vector<std::string> names;
    DWORD needed = 0, count = 0;
    ::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return names;
    std::vector<BYTE> block(needed);
    if (!::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, block.data(), needed, &needed, &count))
        return names;
    const PRINTER_INFO_4A* info = (const PRINTER_INFO_4A*)block.data();
    for (DWORD i = 0; i < count; ++i)
        names.push_back(info[i].pPrinterName);
    return names;
}

// A world without a printer for the test that needs one: deletes every
// printer of the prefix (one that an earlier test left behind, say). Tests
// that print hold the display, so none of them runs in the prefix meanwhile.
// Returns the names of the printers still there: none on success.
inline std::vector<std::string> RemoveAllPrinters()
{
    for (const std::string& name : PrinterNames()) {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (::OpenPrinterA((LPSTR)name.c_str(), &printer, &defaults)) {
            ::DeletePrinter(printer);
            ::ClosePrinter(printer);
        }
    }
    return PrinterNames();
}

// The paper of the default printer's device mode set to `paper` (DMPAPER_A4,
// DMPAPER_LETTER) so that a job prints on it.
inline bool SetPrinterPaper(const std::string& name, short paper)
{
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSA defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!::OpenPrinterA((LPSTR)name.c_str(), &printer, &defaults))
        return false;
    DWORD needed = 0;
    ::GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed ? needed : 1);
    bool ok = ::GetPrinterA(printer, 2, block.data(), needed, &needed) != FALSE;
    PRINTER_INFO_2A* info = (PRINTER_INFO_2A*)block.data();
    if (ok && info->pDevMode) {
        info->pDevMode->dmPaperSize = paper;
        info->pDevMode->dmFields |= DM_PAPERSIZE;
        info->pSecurityDescriptor = nullptr;
        ok = ::SetPrinterA(printer, 2, block.data(), 0) != FALSE;
    }
    ::ClosePrinter(printer);
    return ok;
}

// The bounding box of the pixels of a width x height picture that
// `accept(x, y)` takes, right and bottom exclusive; left -1 when none.
template <class Accept>
RECT BoundingBox(int width, int height, Accept accept)
{
    RECT box = {-1, -1, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (accept(x, y)) {
                if (box.left < 0 || x < box.left)
                    box.left = x;
                if (x + 1 > box.right)
                    box.right = x + 1;
                if (box.top < 0)
                    box.top = y;
                box.bottom = y + 1;
            }
    return box;
}

// Items as the openers hand them: full paths, owned here.
struct Items
{
    Items() = default;
    explicit Items(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            Add(path);
    }
    Items(const std::string& path, int count) : Items(std::vector<std::string>(count, path)) {}
    ~Items()
    {
        for (ThumbnailItem* item : list)
            delete item;
    }
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;

    void Add(const std::string& path)
    {
        ThumbnailItem* item = new ThumbnailItem;
        item->path = path.c_str();
        list.push_back(item);
    }

    std::vector<ThumbnailItem*> list;
};

}  // namespace testprint
