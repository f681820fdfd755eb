/*
 * Prints a dialog's page range and supplies the image cache and page drawing behind it.
 * RunPrintJob shows the progress window and starts PrintImagesThread, whose RunJob opens the
 * printer context, measures the fonts and passes the pages to PrintPage. PlanPrintPage first lays
 * a page out as rectangles in printer units, then DrawPrintPage draws them through a mapping, so
 * another context can take the same plan scaled. The job reports by sent messages, which the
 * starting thread must keep dispatching, and both threads share g_printContinue, which Cancel
 * clears to stop the job.
 */
#include "tools/gui/PrintJob.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/ViewerApp.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "res/print_job_ids.h"
#include "tools/core/PrintJobLayout.h"
#include "tools/gui/PrintImagesDlg.h"

// Written by the progress window's thread and read by the job between pages, copies and cells;
// volatile makes each check read it anew.
volatile BYTE g_printContinue = 0;
// Starts at 1 because no job is running yet.
volatile BYTE g_printDone = 1;
HWND g_hPrintProgressWnd = nullptr;

// ---- Image cache ------------------------------------------------------------

namespace {

// The map owns its images, and the budget keeps the byte count for the same keys. The two must
// change together under the lock, or the total no longer matches what is held.
struct ImageCache
{
    ImageCache() : budget(kPrintImageCacheCap) { ::InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::map<std::string, CAppImage*> images;
    printlayout::LruBudget budget;
};

// Built on the first call, which also initialises the lock, so the lock is reached only through
// this function.
ImageCache& Cache()
{
    static ImageCache cache;
    return cache;
}

// Holds the cache lock for a scope, so early returns release it too. A critical section may be
// entered again by the thread that already holds it.
struct CacheLock
{
    CacheLock() { ::EnterCriticalSection(&Cache().lock); }
    ~CacheLock() { ::LeaveCriticalSection(&Cache().lock); }
};

// What an image counts against the cap. With a stride of 100, 50 rows and 256 palette entries it
// is 100 * 50 + 4 * 256 + 40 = 6064 bytes. A negative height counts by its magnitude, and the
// product is taken in 64 bits so that a large image does not wrap.
uint64_t ImageBytes(const CAppImage& image)
{
    // The pixel rows, the palette and the header.
    const int64_t height = image.Height() < 0 ? -(int64_t)image.Height() : image.Height();
    return (uint64_t)image.RowStride() * (uint64_t)height + 4ull * image.PaletteEntryCount() + 40;
}

}  // namespace

// Looks the path up, loads the file on a miss, then looks again before storing it. The cache keeps
// ownership, so callers must not delete the result. Keys are compared byte by byte: the same file
// spelt in another letter case is a separate entry.
CAppImage* LoadCachedImage(const CString& path)
{
    const std::string key((LPCSTR)path);
    {
        // The inner scope gives up the lock before the file is read, so a slow load does not hold
        // up callers whose images are already cached.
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
        // The image in the map may already be in another caller's hands, so the new duplicate is
        // the one to go.
        delete image;
        Cache().budget.Touch(key);
        return it->second;
    }
    Cache().images[key] = image;
    // Insert charges the new image and returns the keys that must leave to make room. Their images
    // are deleted here, which ends the life of pointers handed out earlier for them.
    for (const std::string& dropped : Cache().budget.Insert(key, ImageBytes(*image))) {
        auto gone = Cache().images.find(dropped);
        if (gone != Cache().images.end()) {
            delete gone->second;
            Cache().images.erase(gone);
        }
    }
    return image;
}

// Empties the map and the budget together. Pointers returned before this call are dead afterwards,
// so no drawing may still be using one.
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
    // Only the budget's limit changes here; the map and its images are not touched.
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

// Sent rather than posted, so the job's thread waits until the window has handled it. The window's
// thread must therefore keep dispatching while a job runs. Without a window the job simply goes on
// unreported.
void SendProgress(int position)
{
    if (g_hPrintProgressWnd != nullptr)
        ::SendMessageA(g_hPrintProgressWnd, WM_PRINT_PROGRESS, (WPARAM)position, 0);
}

// The window receives a bare pointer into the caller's string. That works because the send returns
// only after the text has been handled.
void SendStatusText(const CString& text)
{
    if (g_hPrintProgressWnd != nullptr)
        ::SendMessageA(g_hPrintProgressWnd, WM_PRINT_STATUS_TEXT, 0, (LPARAM)(LPCSTR)text);
}

// The faces linked to the font selected in `dc` (FontLink\SystemLink, by
// its full name or else its family), which hold the letters it lacks.
std::vector<std::string> LinkedFaces(HDC dc)
{
    std::vector<std::string> faces;
    // The first call only asks for the size, since the names follow the structure in the same
    // buffer. A size of 0 means the font has no outline metrics, and the list stays empty.
    const UINT size = ::GetOutlineTextMetricsA(dc, 0, nullptr);
    if (size == 0)
        return faces;
    std::vector<BYTE> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
    if (::GetOutlineTextMetricsA(dc, size, metrics) == 0)
        return faces;
    // These members are typed as pointers but hold offsets from the start of the structure, hence
    // the addition to the buffer's address. The family name is tried only when the full name gave
    // no face.
    for (PSTR offset : {metrics->otmpFaceName, metrics->otmpFamilyName}) {
        const char* name = reinterpret_cast<const char*>(buffer.data() + reinterpret_cast<size_t>(offset));
        DWORD bytes = 0;
        const char* key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
        if (::RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS)
            continue;
        // The two extra zero bytes make sure that the list ends in an empty string, which is what
        // stops the loop below.
        std::vector<char> list(bytes + 2, '\0');
        if (::RegGetValueA(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_MULTI_SZ, nullptr, list.data(), &bytes) !=
            ERROR_SUCCESS)
            continue;
        // Each entry is "file,face" with an optional ",scaling" after it.
        for (const char* entry = list.data(); *entry != '\0'; entry += strlen(entry) + 1) {
            const char* comma = strchr(entry, ',');
            if (comma != nullptr) {
                // Takes the text between the first comma and the next one, or the end: "a.ttc,Some
                // Face,128,96" gives "Some Face". An entry without a comma names no face and is
                // skipped.
                const std::string rest(comma + 1);
                faces.push_back(rest.substr(0, rest.find(',')));
            }
        }
        if (!faces.empty())
            break;
    }
    return faces;
}

// Wine's PostScript driver prints only the glyphs of the font selected: a
// letter that the font lacks is not taken from the fonts linked to it, as
// the screen's text takes it, but printed as the font's missing-glyph box
// (Chinese and Japanese letters in DejaVu Sans, which stands for Arial).
// A text with such letters is laid out here in runs, each letter in the
// selected font or else in the first linked face that has it, on one
// baseline. Letters that no face has stay in the selected font.
bool DrawLinkedRuns(HDC dc, const std::vector<WCHAR>& units, const RECT& rect, int alignment, UINT vertical)
{
    const int count = (int)units.size();
    std::vector<WORD> glyphs(units.size());
    // Letters the font lacks are marked 0xFFFF. With none marked, an empty text or a failed
    // lookup, false tells DrawBlockText to draw the text in the ordinary way.
    if (count == 0 ||
        ::GetGlyphIndicesW(dc, units.data(), count, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
        std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end())
        return false;
    HFONT selected = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
    LOGFONTA base = {};
    ::GetObjectA(selected, sizeof base, &base);
    // Index 0 is the caller's font and is not owned here; the fonts after it are created below and
    // deleted at the end.
    std::vector<HFONT> fonts = {selected};
    for (const std::string& face : LinkedFaces(dc)) {
        // A linked font copies the height, weight and style of the selected one and differs only
        // in its face, so the runs match in size.
        LOGFONTA linked = base;
        lstrcpynA(linked.lfFaceName, face.c_str(), LF_FACESIZE);
        if (HFONT font = ::CreateFontIndirectA(&linked))
            fonts.push_back(font);
    }
    // Which font draws each unit: 0 for the selected one.
    std::vector<size_t> fontOf(units.size(), 0);
    // Faces are tried in list order, and a unit that already has a font is passed over, so the
    // first face holding the letter wins.
    for (size_t f = 1; f < fonts.size(); ++f) {
        ::SelectObject(dc, fonts[f]);
        std::vector<WORD> linkedGlyphs(units.size());
        ::GetGlyphIndicesW(dc, units.data(), count, linkedGlyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        for (size_t i = 0; i < units.size(); ++i)
            if (glyphs[i] == 0xFFFF && fontOf[i] == 0 && linkedGlyphs[i] != 0xFFFF)
                fontOf[i] = f;
    }
    struct Run
    {
        size_t font, start, length;
        int width;
    };
    std::vector<Run> runs;
    int total = 0;
    // Joins neighbouring units that share a font. Fonts 0 0 1 1 0 become three runs: start 0
    // length 2, start 2 length 2, start 4 length 1. Each is measured in its own font, because the
    // total width must be known before the line can be aligned.
    for (size_t i = 0; i < units.size();) {
        size_t end = i;
        while (end < units.size() && fontOf[end] == fontOf[i])
            ++end;
        ::SelectObject(dc, fonts[fontOf[i]]);
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, &units[i], (int)(end - i), &extent);
        runs.push_back(Run{fontOf[i], i, end - i, (int)extent.cx});
        total += extent.cx;
        i = end;
    }
    ::SelectObject(dc, selected);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    // The selected font's metrics place the line, whatever the linked fonts measure. In a strip
    // from 0 to 100 with height 40, ascent 32 and descent 8, the baseline is 32 at the top, 92 at
    // the bottom and (100 - 40) / 2 + 32 = 62 when centred.
    int baseline = rect.top + metrics.tmAscent;
    if (vertical == DT_BOTTOM)
        baseline = rect.bottom - metrics.tmDescent;
    else if (vertical == DT_VCENTER)
        baseline = (rect.top + rect.bottom - metrics.tmHeight) / 2 + metrics.tmAscent;
    // For a strip from 100 to 500 and a total of 150, x starts at 100 for left, 225 for centre and
    // 350 for right.
    int x = alignment == 0 ? rect.left : alignment == 1 ? (rect.left + rect.right - total) / 2 : rect.right - total;
    // With baseline alignment the y passed to ExtTextOutW is the baseline, so fonts with different
    // ascents still line up.
    const UINT oldAlign = ::SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    for (const Run& run : runs) {
        ::SelectObject(dc, fonts[run.font]);
        ::ExtTextOutW(dc, x, baseline, ETO_CLIPPED, &rect, &units[run.start], (UINT)run.length, nullptr);
        x += run.width;
    }
    ::SetTextAlign(dc, oldAlign);
    ::SelectObject(dc, selected);
    // The caller's font has been selected again just above; a font still selected into a context
    // must not be deleted.
    for (size_t f = 1; f < fonts.size(); ++f)
        ::DeleteObject(fonts[f]);
    return true;
}

void DrawBlockText(HDC dc, const CString& text, RECT rect, int alignment, UINT vertical)
{
    // The run drawing takes over only when the selected font lacks a letter; otherwise the text is
    // drawn whole. NOPREFIX below keeps an ampersand in a caption as a character instead of an
    // underline mark.
    if (DrawLinkedRuns(dc, AfxTextUnits(text, text.GetLength()), rect, alignment, vertical))
        return;
    const UINT horizontal = alignment == 0 ? DT_LEFT : alignment == 1 ? DT_CENTER : DT_RIGHT;
    AfxDrawText(dc, text, text.GetLength(), &rect, DT_SINGLELINE | DT_NOPREFIX | vertical | horizontal);
}

// The hollow brush leaves the inside untouched. It marks the place of an image that could not be
// loaded.
void Outline(HDC dc, int left, int top, int right, int bottom)
{
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::Rectangle(dc, left, top, right, bottom);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

bool HasText(const PrintTextBlock& block) { return block.enabled && !block.text.IsEmpty(); }

// Measures with the font selected for a moment, then puts the earlier one back, so the caller's
// selection survives.
int LineHeight(HDC dc, HFONT font)
{
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {0, 0};
    AfxGetTextExtentPoint(dc, "ABCDEFG", 7, &size);
    ::SelectObject(dc, old);
    return size.cy;
}

}  // namespace

namespace {

// Printer units onto the context.
int MapX(const PrintPageMapping& m, int x) { return m.left + (int)(x / m.scale); }
int MapY(const PrintPageMapping& m, int y) { return m.top + (int)(y / m.scale); }
// A rectangle keeps its own size scaled, wherever its corner lands.
int MapLength(const PrintPageMapping& m, int length) { return (int)(length / m.scale); }
RECT MapRect(const PrintPageMapping& m, const RECT& r)
{
    const int left = MapX(m, r.left);
    const int top = MapY(m, r.top);
    return {left, top, left + MapLength(m, r.right - r.left), top + MapLength(m, r.bottom - r.top)};
}

// One cell, its sizes in the units of the plan: the image fitted at the
// given resolution (converted when `convert`), its caption in the font
// selected in dc.
void DrawCell(HDC dc, CAppImage* image, int x, int y, int w, int h, const PrintTextBlock& caption, int hc, int dpiX,
              int dpiY, bool convert, const PrintPageMapping& m)
{
    // The fit is worked out in plan units and only the finished rectangle is mapped, so the scale
    // does not influence the layout. The size check skips an image that scaling has shrunk to
    // nothing.
    if (image != nullptr) {
        const printlayout::CellImage cell = printlayout::FitImageInCell(
            image->Width(), image->Height(), image->HorizontalDpi(), image->VerticalDpi(), dpiX, dpiY, convert, x, y,
            w, h, hc);
        if (cell.drawImage) {
            const RECT r = MapRect(m, {cell.x, cell.y, cell.x + cell.width, cell.y + cell.height});
            if (r.right > r.left && r.bottom > r.top)
                image->DrawAt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
    } else if (h - hc > 0 && w > 0) {
        // The caption takes the bottom hc units: a cell at y 100 with h 1000 and hc 80 has its
        // image part in 100..1020 and its caption in 1020..1100.
        const RECT r = MapRect(m, {x, y, x + w, y + h - hc});
        Outline(dc, r.left, r.top, r.right, r.bottom);
    }
    if (caption.enabled)
        DrawBlockText(dc, caption.text, MapRect(m, {x, y + h - hc, x + w, y + h}), caption.alignment, DT_VCENTER);
    if (m.printing)
        SendProgress(100);
}

}  // namespace

void DrawImageCell(CAppImage* image, HDC dc, int x, int y, int w, int h, const PrintTextBlock& caption, int hc,
                   bool printing)
{
    // The default mapping is scale 1 from the origin, so the cell's numbers are used as device
    // pixels. The printing flag decides both the resolution conversion and the progress message.
    PrintPageMapping identity;
    identity.printing = printing;
    DrawCell(dc, image, x, y, w, h, caption, hc, ::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY),
             printing, identity);
}

PrintPageMetrics PrintPageMetricsOf(const CPrintImagesDlg& d)
{
    PrintPageMetrics m;
    m.paperWidth = d.m_paperWidth;
    m.paperHeight = d.m_paperHeight;
    for (int i = 0; i < 4; ++i)
        m.marginPixels[i] = (int)d.m_marginPixels[i];
    m.printableWidth = d.m_printableWidth;
    m.printableHeight = d.m_printableHeight;
    m.dpiX = d.m_pageDpiX;
    m.dpiY = d.m_pageDpiY;
    return m;
}

int PrintBlockLineHeight(HDC dc, const PrintTextBlock& block, int dpiY)
{
    // Works on a copy of the font, so the block keeps the height it came with.
    LOGFONTA font = block.font;
    font.lfHeight = printlayout::PrinterFontHeight(font.lfHeight, dpiY);
    HFONT made = ::CreateFontIndirectA(&font);
    const int height = LineHeight(dc, made);
    ::DeleteObject(made);
    return height;
}

// Draws nothing: it takes the header and footer off the area, then places either one image or the
// grid of cells. The plan only borrows the caption block, so the settings' block must outlive it.
PrintPagePlan PlanPrintPage(const PrintPageSettings& st, const PrintPageMetrics& m, int page, int pageCount,
                            const CAppImage* image)
{
    PrintPagePlan plan;
    plan.printable = {m.marginPixels[0], m.marginPixels[2], m.paperWidth - m.marginPixels[1],
                      m.paperHeight - m.marginPixels[3]};
    plan.area = plan.printable;
    plan.captionLine = m.captionLine;
    plan.dpiX = m.dpiX;
    plan.dpiY = m.dpiY;
    plan.caption = st.caption;
    plan.fullImage = st.fullImage;
    // The fit size shrinks along with the area but is tracked separately, because the footer takes
    // a different amount from each.
    const int fitWidth = m.printableWidth;
    int fitHeight = m.printableHeight;
    plan.header = st.header != nullptr && HasText(*st.header);
    plan.footer = st.footer != nullptr && HasText(*st.footer);
    if (plan.header) {
        plan.headerStrip = {plan.area.left, plan.area.top, plan.area.right, plan.area.top + m.headerLine};
        plan.area.top += m.headerLine;
        fitHeight -= m.headerLine;
        // Tags are expanded while planning, so every copy of the page shares the same text.
        plan.headerText = CPrintImagesDlg::ExpandPageTags(st.header->text, page, pageCount);
        plan.headerAlignment = st.header->alignment;
    }
    if (plan.footer) {
        // With a footer line of 100 and an area bottom of 6000, the strip runs from 5850 to 5850 +
        // 240 = 6090. The area then ends at 5900, while the fit height loses 150.
        const int t = (int)(plan.area.bottom - 1.5 * m.footerLine);
        plan.footerStrip = {plan.area.left, t, plan.area.right, (int)(t + 2.4 * m.footerLine)};
        fitHeight = (int)(fitHeight - 1.5 * m.footerLine);
        plan.area.bottom -= m.footerLine;
        plan.footerText = CPrintImagesDlg::ExpandPageTags(st.footer->text, page, pageCount);
        plan.footerAlignment = st.footer->alignment;
    }
    const int itemCount = (int)st.paths.size();
    if (st.fullImage) {
        // Pages count from 1 and items from 0. A page past the items returns with its header and
        // footer planned but no item.
        const int index = page - 1;
        plan.hasItem = index >= 0 && index < itemCount;
        if (!plan.hasItem)
            return plan;
        plan.path = st.paths[index];
        const printlayout::Rect area{plan.area.left, plan.area.top, plan.area.right, plan.area.bottom};
        // An image that could not be loaded is placed as if it were 300 x 400, which gives its
        // outline a size and position.
        plan.image = printlayout::PlaceFullImage(image ? image->Width() : 300, image ? image->Height() : 400, area,
                                                 fitWidth, fitHeight, st.alignment, st.stretch);
        plan.drawnHeight = plan.image.height;
        // No caption without an image, even when the block has text.
        plan.hasCaption = image != nullptr && st.caption != nullptr && HasText(*st.caption);
        if (plan.hasCaption) {
            const printlayout::CaptionLayout c =
                printlayout::PlaceCaption(plan.image, m.captionLine, st.stretch, plan.area.right);
            plan.captionStrip = {c.strip.left, c.strip.top, c.strip.right, c.strip.bottom};
            plan.drawnHeight = c.imageHeight;
        }
        return plan;
    }
    // A tenth of an inch between cells.
    const int gx = (int)(m.dpiX * 0.1);
    const int gy = (int)(m.dpiY * 0.1);
    const printlayout::Grid grid = printlayout::ContactGrid(fitWidth, fitHeight, st.rows, st.columns, gx, gy);
    plan.gridValid = grid.Valid();
    if (!plan.gridValid)
        return plan;
    // The pitch is the cell plus its gap: with a left edge of 150, cells 1500 wide and gaps of 60,
    // column 2 starts at 150 + 2 * 1560 = 3270.
    for (const printlayout::Cell& cell : printlayout::ContactCells(page, st.rows, st.columns, itemCount))
        plan.cells.push_back({st.paths[cell.index], plan.printable.left + cell.column * (grid.cellWidth + gx),
                              plan.area.top + cell.row * (grid.cellHeight + gy), grid.cellWidth, grid.cellHeight});
    return plan;
}

// Each font is selected just for its own text and the previous one restored. Images are fetched by
// path at this point; the plan itself holds no image pointers.
void DrawPrintPage(HDC dc, const PrintPagePlan& plan, const PrintPageFonts& fonts, const PrintPageMapping& m)
{
    if (plan.header) {
        HGDIOBJ old = ::SelectObject(dc, fonts.header);
        DrawBlockText(dc, plan.headerText, MapRect(m, plan.headerStrip), plan.headerAlignment, DT_TOP);
        ::SelectObject(dc, old);
    }
    if (plan.footer) {
        HGDIOBJ old = ::SelectObject(dc, fonts.footer);
        DrawBlockText(dc, plan.footerText, MapRect(m, plan.footerStrip), plan.footerAlignment, DT_BOTTOM);
        ::SelectObject(dc, old);
    }
    if (plan.fullImage) {
        if (!plan.hasItem)
            return;
        CAppImage* image = LoadCachedImage(plan.path);
        const RECT area = MapRect(m, plan.area);
        // The saved state brings back the clip region, which would otherwise cut off whatever is
        // drawn next, and undoes the stretch mode set below.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        const RECT box = MapRect(m, {plan.image.x, plan.image.y, plan.image.x + plan.image.width,
                                     plan.image.y + plan.image.height});
        if (image != nullptr) {
            if (plan.hasCaption) {
                HGDIOBJ old = ::SelectObject(dc, fonts.caption);
                DrawBlockText(dc, CPrintImagesDlg::ExpandTags(plan.caption->text, plan.path, image),
                              MapRect(m, plan.captionStrip), plan.caption->alignment, DT_VCENTER);
                ::SelectObject(dc, old);
            }
            // The drawn height excludes the part given to the caption, so the image stops where
            // its own share ends rather than at the bottom of the box.
            const int drawnBottom = box.top + MapLength(m, plan.drawnHeight);
            if (plan.drawnHeight > 0 && drawnBottom > box.top && box.right > box.left) {
                // Halftone averages the pixels when the image is shrunk for the screen; a printing
                // context keeps its own mode.
                if (!m.printing)
                    ::SetStretchBltMode(dc, HALFTONE);
                image->StretchToDc(dc, box.left, box.top, box.right - box.left, drawnBottom - box.top, SRCCOPY);
            }
        } else {
            Outline(dc, box.left, box.top, box.right, box.bottom);
        }
        ::RestoreDC(dc, saved);
        return;
    }
    HGDIOBJ old = ::SelectObject(dc, fonts.caption);
    // Cancel is checked before each cell, but only when printing: drawing for any other purpose
    // must not depend on a job's flag.
    for (size_t i = 0; i < plan.cells.size() && (!m.printing || g_printContinue); ++i) {
        const PrintPagePlan::Cell& cell = plan.cells[i];
        if (m.printing) {
            // Sent before the load, so the window already names the file while it is being read.
            SendStatusText(cell.path);
            SendProgress(0);
        }
        CAppImage* image = LoadCachedImage(cell.path);
        PrintTextBlock caption;
        if (plan.caption != nullptr) {
            // A fresh copy for each cell, since the tags expand to different text for each image
            // and the plan's block must keep its tags.
            caption = *plan.caption;
            caption.text = CPrintImagesDlg::ExpandTags(plan.caption->text, cell.path, image);
        }
        DrawCell(dc, image, cell.x, cell.y, cell.width, cell.height, caption, plan.captionLine, plan.dpiX, plan.dpiY,
                 true, m);
    }
    ::SelectObject(dc, old);
}

// ---- The job ------------------------------------------------------------------

BOOL CALLBACK PrintAbortProc(HDC, int error)
{
    MSG msg;
    // Runs on the job's thread, so it takes only that thread's messages; the Cancel button is
    // handled by the window's own thread. A cleared flag ends the loop at once, even with messages
    // waiting.
    while (g_printContinue && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return g_printContinue && error == 0;
}

namespace {

// Frees the job's fonts when RunJob returns. They must be out of the context by then, which is why
// RunJob selects the old font back first.
struct JobFonts
{
    HFONT caption = nullptr, header = nullptr, footer = nullptr;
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

// The device height is written back into the block, so the dialog's block holds printer units
// afterwards.
HFONT PrinterFont(PrintTextBlock& block, int dpiY)
{
    block.font.lfHeight = printlayout::PrinterFontHeight(block.font.lfHeight, dpiY);
    return ::CreateFontIndirectA(&block.font);
}

// A failure is shown to the user here; the false result travels through PrintPage to RunJob, which
// then aborts the document.
bool StartSheet(HDC dc)
{
    if (::StartPage(dc) > 0)
        return true;
    ShowLastErrorBox();
    return false;
}

// What the job prints: the settings as "&Print" froze them.
PrintPageSettings JobSettings(const CPrintImagesDlg& d)
{
    // The block pointers refer into the dialog, so it must stay alive for the whole job;
    // RunPrintJob ensures that by waiting for the thread.
    PrintPageSettings st;
    st.caption = &d.m_captionBlock;
    st.header = &d.m_headerBlock;
    st.footer = &d.m_footerBlock;
    st.fullImage = d.m_fullImage != 0;
    st.alignment = d.m_alignment;
    st.stretch = d.m_stretch != 0;
    st.rows = d.m_rows;
    st.columns = d.m_columns;
    for (int i = 0; i < d.ItemCount(); ++i)
        st.paths.push_back(d.ItemPath(i));
    return st;
}

// Every copy of one page; false when a sheet could not be started. A Full
// Image page past the items and a contact sheet without room print nothing.
bool PrintPage(HDC dc, const CPrintImagesDlg& d, const PrintPageSettings& st, const PrintPageMetrics& metrics,
               int page, int pageCount, const PrintPageFonts& fonts)
{
    CAppImage* image = nullptr;
    if (st.fullImage) {
        const int index = page - 1;
        // True, not false: a page with nothing to print is no failure, and no sheet is started for
        // it.
        if (index < 0 || index >= (int)st.paths.size())
            return true;
        SendStatusText(st.paths[index]);
        SendProgress(0);
        image = LoadCachedImage(st.paths[index]);
    }
    // The image is needed here only for its size; DrawPrintPage fetches it again through the
    // cache. One plan serves all copies.
    const PrintPagePlan plan = PlanPrintPage(st, metrics, page, pageCount, image);
    if (!plan.gridValid)
        return true;
    const PrintPageMapping sameUnits;
    const int copies = d.m_copies > 0 ? d.m_copies : 1;
    // A cancel ends the copies but still returns true; RunJob tells the two cases apart by looking
    // at the flag itself.
    for (int copy = 1; copy <= copies && g_printContinue; ++copy) {
        if (!StartSheet(dc))
            return false;
        DrawPrintPage(dc, plan, fonts, sameUnits);
        ::EndPage(dc);
        if (st.fullImage)
            SendProgress((100 / copies) * copy);
    }
    if (st.fullImage)
        SendProgress(100);
    return true;
}

// Order matters: the context is needed for the page area, the area for the metrics, and the fonts
// for the line heights. Failures before the document starts leave nothing to abort, so they only
// release the context.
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
        // The driver's private data follows the public structure, so both sizes are copied.
        // Editing the copy leaves the printer's record as it was; with 3 copies set in both places
        // the paper would come out 9 times.
        devMode.assign((const BYTE*)source, (const BYTE*)source + source->dmSize + source->dmDriverExtra);
        DEVMODEA* copy = (DEVMODEA*)devMode.data();
        copy->dmCopies = 1;
        copy->dmFields |= DM_COPIES;
    }
    HDC dc = ::CreateDCA(record->pDriverName, record->pPrinterName, nullptr,
                         devMode.empty() ? nullptr : (const DEVMODEA*)devMode.data());
    if (dc == nullptr)
        return;
    // Fills the dialog's paper, margin and resolution fields for this context. The size check
    // below and PrintPageMetricsOf both read them, so it has to come first.
    d.ComputePageArea(d.m_printerIndex, dc);
    ::SetBkMode(dc, TRANSPARENT);
    if (d.m_paperWidth <= 0 || d.m_paperHeight <= 0) {
        ::DeleteDC(dc);
        return;
    }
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
    // Keeps the context's original font so that it can be put back before the job's fonts are
    // deleted.
    HGDIOBJ oldFont = ::SelectObject(dc, fonts.caption);
    PrintPageMetrics metrics = PrintPageMetricsOf(d);
    metrics.captionLine = LineHeight(dc, fonts.caption);
    metrics.headerLine = LineHeight(dc, fonts.header);
    metrics.footerLine = LineHeight(dc, fonts.footer);
    const PrintPageSettings settings = JobSettings(d);
    PrintPageFonts pageFonts;
    pageFonts.caption = fonts.caption;
    pageFonts.header = fonts.header;
    pageFonts.footer = fonts.footer;

    bool failed = false;
    // Counts the chosen range, so pages 2 to 4 give 3, while the page number passed on stays 2, 3,
    // 4.
    const int pageCount = d.m_toPage - d.m_fromPage + 1;
    for (int page = d.m_fromPage; page <= d.m_toPage && g_printContinue && !failed; ++page)
        failed = !PrintPage(dc, d, settings, metrics, page, pageCount, pageFonts);

    ::SelectObject(dc, oldFont);
    // A cancelled or failed job is aborted rather than ended, so the document is not completed as
    // if it were whole.
    if (failed || !g_printContinue)
        ::AbortDoc(dc);
    else
        ::EndDoc(dc);
    ::DeleteDC(dc);
}

}  // namespace

DWORD WINAPI PrintImagesThread(LPVOID dialog)
{
    // Both flags are set before any work, since the loops in RunJob and PrintPage would stop at
    // once with the first one at 0.
    g_printContinue = 1;
    g_printDone = 0;
    if (dialog != nullptr)
        RunJob(*(CPrintImagesDlg*)dialog);
    g_printContinue = 0;
    ::MemoryBarrier();
    // Set last, behind the barrier, so a thread that sees 1 here also sees the continue flag
    // cleared.
    g_printDone = 1;
    return 0;
}

// ---- The progress window and the wait -----------------------------------------

INT_PTR CALLBACK PrintProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // Runs inside the creation call, before RunPrintJob starts the thread, so the job's first
        // message already finds the window.
        g_hPrintProgressWnd = hwnd;
        ::SendDlgItemMessageA(hwnd, IDC_PRINT_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        break;
    case WM_COMMAND:
        // Only the flag changes. The window stays until the job has noticed and its thread has
        // ended.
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
        // Clears the handle only when it is this window's, so that a later window's handle is not
        // lost.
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
    // A missing or hidden owner gives no useful rectangle, so the window is centred on the work
    // area instead.
    if (owner == nullptr || !::IsWindowVisible(owner) || !::GetWindowRect(owner, &o))
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &o, 0);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // An owner from 100 to 900 and a window 300 wide give x = 100 + (800 - 300) / 2 = 350.
    int x = o.left + (o.right - o.left - w) / 2;
    int y = o.top + (o.bottom - o.top - h) / 2;
    // Kept on the work area when the owner is smaller or near an edge.
    RECT work;
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        if (x + w > work.right)
            x = work.right - w;
        if (y + h > work.bottom)
            y = work.bottom - h;
        // Left and top are checked last so that they win when the window is larger than the work
        // area: at 1000 wide on 0..800, x goes to -200 and then back to 0, keeping the title in
        // view.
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
    // The job also runs when the window could not be created; the send helpers then do nothing.
    if (progress != nullptr) {
        CentreOver(progress, owner);
        ::ShowWindow(progress, SW_SHOW);
    }
    if (main != nullptr)
        ::EnableWindow(main, FALSE);
    if (progress != nullptr)
        ::EnableWindow(progress, TRUE);

    // Cleared before the thread exists, so the flag does not still read 1 in the time before the
    // thread's first line runs.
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
            // Empties the queue each time, because the wait above wakes for new input only and
            // would sleep on messages left behind.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // Leaving now would free the dialog while the job still reads it. The quit
                    // message has been taken off the queue, so its code is kept and posted again
                    // after the thread has ended, for the outer message loop to find.
                    quit = true;
                    quitCode = (int)msg.wParam;
                    continue;
                }
                // Gives the window its keyboard handling, such as Esc arriving as IDCANCEL;
                // messages used up this way must not be dispatched a second time.
                if (progress != nullptr && ::IsWindow(progress) && ::IsDialogMessageW(progress, &msg))
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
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
