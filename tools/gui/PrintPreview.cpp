/*
 * Draws one printer page, reduced to fit a frame, for the print dialog.
 * PrintPreviewStateFromDialog gathers fields and live control values into a state, and
 * DrawPrintPreview works from that state alone: it fits the sheet into the frame, measures the
 * text lines, has PlanPrintPage lay the page out and DrawPrintPage draw the plan through a
 * mapping. The planning comes before the check of the sheet's validity because the returned flag
 * depends on the plan even when nothing can be drawn.
 */
#include "tools/gui/PrintPreview.h"

#include "image/AppImage.h"
#include "tools/core/PrintJobLayout.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/PrintJob.h"

namespace {

// The block's font at its printer height, scaled down to the preview.
HFONT ScaledFont(const PrintTextBlock* block, int dpiY, double s)
{
    LOGFONTA font = {};
    if (block != nullptr)
        font = block->font;
    // The caller owns the returned font and must delete it. A null block leaves the LOGFONT
    // zeroed, so a font is still requested.
    font.lfHeight = printlayout::ScalePreviewFontHeight(printlayout::PrinterFontHeight(font.lfHeight, dpiY), s);
    return ::CreateFontIndirectA(&font);
}

void Outline(HDC dc, int left, int top, int right, int bottom, int penStyle)
{
    // Width 1 matters: GDI draws a plain dotted pen only at that width.
    HPEN pen = ::CreatePen(penStyle, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, left, top, right, bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

int LineOf(HDC dc, const PrintTextBlock* block, int dpiY)
{
    // A missing block takes up no height.
    return block != nullptr ? PrintBlockLineHeight(dc, *block, dpiY) : 0;
}

}  // namespace

bool DrawPrintPreview(const PrintPreviewState& st, HDC dc, const RECT& frame)
{
    const printlayout::Rect vr{frame.left, frame.top, frame.right, frame.bottom};
    const printlayout::PreviewSheet sheet = printlayout::ComputePreviewSheet(st.paperWidth, st.paperHeight, vr);
    if (st.paperWidth <= 0 || st.paperHeight <= 0) {
        if (vr.Width() > 0 && vr.Height() > 0)
            Outline(dc, vr.left, vr.top, vr.right, vr.bottom, PS_SOLID);
        return false;
    }

    // The page as the job lays it out on the printer.
    PrintPageMetrics metrics = st;
    // Line heights have to be in the same printer units as the other metrics, so the printer's
    // context is preferred.
    HDC measure = st.measureDc != nullptr ? st.measureDc : dc;
    metrics.captionLine = LineOf(measure, st.caption, st.dpiY);
    metrics.headerLine = LineOf(measure, st.header, st.dpiY);
    metrics.footerLine = LineOf(measure, st.footer, st.dpiY);
    const int itemCount = (int)st.paths.size();
    // Pages count from 1: image index 0 is page 1, while currentSheet is 1-based already.
    const int pageNumber = st.fullImage ? st.currentImage + 1 : st.currentSheet;
    const int pageCount = st.fullImage ? itemCount : st.sheetCount;
    CAppImage* image = nullptr;
    if (st.fullImage && st.currentImage >= 0 && st.currentImage < itemCount)
        image = LoadCachedImage(st.paths[st.currentImage]);
    const PrintPagePlan plan = PlanPrintPage(st, metrics, pageNumber, pageCount, image);
    // An invalid grid matters only to a contact sheet.
    const bool layoutOk = st.fullImage || plan.gridValid;
    if (!sheet.valid)
        return layoutOk;

    // Printer units per preview pixel, so lengths are divided by it: a margin of 300 at a scale of
    // 8.5 gives 35.29, cut to 35.
    const double s = sheet.scale;
    // RestoreDC puts back the colours, background mode and clipping, and must run before the
    // scaled fonts are deleted, so that none is still selected.
    const int saved = ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    RECT paper = {sheet.sheet.left, sheet.sheet.top, sheet.sheet.right, sheet.sheet.bottom};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &paper, white);
    ::DeleteObject(white);
    // Nothing leaves the sheet.
    ::IntersectClipRect(dc, paper.left, paper.top, paper.right, paper.bottom);

    // marginPixels is ordered left, right, top, bottom.
    const RECT margins = {sheet.sheet.left + (int)(st.marginPixels[0] / s), sheet.sheet.top + (int)(st.marginPixels[2] / s),
                          sheet.sheet.right - (int)(st.marginPixels[1] / s),
                          sheet.sheet.bottom - (int)(st.marginPixels[3] / s)};

    PrintPageFonts fonts;
    fonts.caption = ScaledFont(st.caption, st.dpiY, s);
    fonts.header = ScaledFont(st.header, st.dpiY, s);
    fonts.footer = ScaledFont(st.footer, st.dpiY, s);
    if (layoutOk) {
        PrintPageMapping mapping;
        mapping.left = sheet.sheet.left;
        mapping.top = sheet.sheet.top;
        mapping.scale = s;
        mapping.printing = false;
        DrawPrintPage(dc, plan, fonts, mapping);
    } else {
        // Told in the dialog's own font: the scaled ones are too small to read.
        RECT top = margins;
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        AfxDrawText(dc, "Please enter valid values!", -1, &top, DT_SINGLELINE | DT_NOPREFIX | DT_TOP | DT_CENTER);
        ::SelectObject(dc, old);
    }

    // Drawn last, so it lies over the page. The TRANSPARENT mode set above keeps the gaps between
    // dots unfilled.
    Outline(dc, margins.left, margins.top, margins.right, margins.bottom, PS_DOT);
    ::RestoreDC(dc, saved);
    ::DeleteObject(fonts.caption);
    ::DeleteObject(fonts.header);
    ::DeleteObject(fonts.footer);
    return layoutOk;
}

PrintPreviewState PrintPreviewStateFromDialog(CPrintImagesDlg& dlg)
{
    PrintPreviewState st;
    static_cast<PrintPageMetrics&>(st) = PrintPageMetricsOf(dlg);
    st.measureDc = dlg.PrinterContext();
    st.caption = &dlg.m_captionBlock;
    st.header = &dlg.m_headerBlock;
    st.footer = &dlg.m_footerBlock;
    st.fullImage = dlg.m_fullImage != 0;
    st.alignment = dlg.m_alignment;
    // Without a live window the field's value stands. GetCurSel returns -1 with no selection,
    // which becomes 0.
    if (::IsWindow(dlg.m_imageAlignBox.GetSafeHwnd())) {
        const int sel = dlg.m_imageAlignBox.GetCurSel();
        st.alignment = sel >= 0 && sel <= 8 ? sel : 0;
    }
    st.stretch = dlg.m_stretch != 0;
    st.rows = dlg.m_rows;
    st.columns = dlg.m_columns;
    if (::IsWindow(dlg.m_rowsSlider.GetSafeHwnd()))
        st.rows = dlg.m_rowsSlider.GetPos();
    if (::IsWindow(dlg.m_columnsSlider.GetSafeHwnd()))
        st.columns = dlg.m_columnsSlider.GetPos();
    st.currentImage = dlg.m_currentImage;
    st.currentSheet = dlg.m_currentSheet;
    st.sheetCount = dlg.m_sheetCount;
    for (int i = 0; i < dlg.ItemCount(); ++i)
        st.paths.push_back(dlg.ItemPath(i));
    return st;
}

bool DrawPrintPreview(CPrintImagesDlg& dlg, HDC dc)
{
    const CRect frame = dlg.PreviewRect();
    RECT r = {frame.left, frame.top, frame.right, frame.bottom};
    return DrawPrintPreview(PrintPreviewStateFromDialog(dlg), dc, r);
}
