#include "tools/gui/PrintPreview.h"

#include "image/AppImage.h"
#include "tools/core/PrintJobLayout.h"
#include "tools/gui/PrintImagesDlg.h"
#include "tools/gui/PrintJob.h"

namespace {

bool HasText(const PrintTextBlock* block) { return block != nullptr && block->enabled && !block->text.IsEmpty(); }

// Height of "ABCDEFG" in the block's own (unscaled) font.
int MeasureLine(HDC dc, const PrintTextBlock* block)
{
    if (block == nullptr)
        return 0;
    HFONT font = ::CreateFontIndirectA(&block->font);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, "ABCDEFG", 7, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return size.cy;
}

HFONT ScaledFont(const PrintTextBlock* block, double s)
{
    LOGFONTA font = {};
    if (block != nullptr)
        font = block->font;
    font.lfHeight = printlayout::ScalePreviewFontHeight(font.lfHeight, s);
    return ::CreateFontIndirectA(&font);
}

void DrawBlock(HDC dc, HFONT font, const CString& text, RECT rect, int alignment, UINT vertical)
{
    const UINT horizontal = alignment == 0 ? DT_LEFT : alignment == 1 ? DT_CENTER : DT_RIGHT;
    HGDIOBJ old = ::SelectObject(dc, font);
    ::DrawTextA(dc, text, text.GetLength(), &rect, DT_SINGLELINE | DT_NOPREFIX | vertical | horizontal);
    ::SelectObject(dc, old);
}

void Outline(HDC dc, int left, int top, int right, int bottom, int penStyle)
{
    HPEN pen = ::CreatePen(penStyle, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, left, top, right, bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

const int kPreviewGap = 9;  // page units between contact cells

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

    const int hc = MeasureLine(dc, st.caption);
    const int hh = MeasureLine(dc, st.header);
    const int hf = MeasureLine(dc, st.footer);
    const bool header = HasText(st.header);
    const bool footer = HasText(st.footer);
    int fitHeight = st.printableHeight;
    const int fitWidth = st.printableWidth;
    if (header)
        fitHeight -= hh;
    if (footer)
        fitHeight = (int)(fitHeight - 1.5 * hf);
    const int cw = st.columns > 0 ? (fitWidth - kPreviewGap * (st.columns - 1)) / st.columns : 0;
    const int chh = st.rows > 0 ? (fitHeight - kPreviewGap * (st.rows - 1)) / st.rows : 0;
    const bool layoutOk = st.fullImage || (cw > 0 && chh > 0);
    if (!sheet.valid)
        return layoutOk;

    const double s = sheet.scale;
    const int saved = ::SaveDC(dc);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    RECT paper = {sheet.sheet.left, sheet.sheet.top, sheet.sheet.right, sheet.sheet.bottom};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &paper, white);
    ::DeleteObject(white);

    printlayout::Rect m{sheet.sheet.left + (int)(st.marginPixels[0] / s), sheet.sheet.top + (int)(st.marginPixels[2] / s),
                        sheet.sheet.right - (int)(st.marginPixels[1] / s),
                        sheet.sheet.bottom - (int)(st.marginPixels[3] / s)};
    const printlayout::Rect outline = m;
    ::IntersectClipRect(dc, m.left, m.top, m.right, m.bottom);

    HFONT captionFont = ScaledFont(st.caption, s);
    HFONT headerFont = ScaledFont(st.header, s);
    HFONT footerFont = ScaledFont(st.footer, s);
    const int itemCount = (int)st.paths.size();
    const int pageNumber = st.fullImage ? st.currentImage + 1 : st.currentSheet;
    const int pageCount = st.fullImage ? itemCount : st.sheetCount;

    if (header) {
        RECT strip = {m.left, m.top, m.right, m.top + (int)(hh / s)};
        DrawBlock(dc, headerFont, CPrintImagesDlg::ExpandPageTags(st.header->text, pageNumber, pageCount), strip,
                  st.header->alignment, DT_TOP);
        m.top += (int)(hh / s);
    }
    if (footer) {
        RECT strip = {m.left, m.bottom - (int)(hf / s), m.right, m.bottom};
        DrawBlock(dc, footerFont, CPrintImagesDlg::ExpandPageTags(st.footer->text, pageNumber, pageCount), strip,
                  st.footer->alignment, DT_BOTTOM);
        m.bottom -= (int)(hf / s);
    }

    const int captionHeight = (int)(hc / s);
    if (st.fullImage) {
        if (st.currentImage >= 0 && st.currentImage < itemCount) {
            const CString& path = st.paths[st.currentImage];
            CAppImage* image = LoadCachedImage(path);
            const int w = image ? image->Width() : 300;
            int h = image ? image->Height() : 400;
            const bool caption = HasText(st.caption);
            if (caption)
                h += hc;
            const printlayout::Placement p =
                printlayout::PlacePreviewImage(w, h, m, fitWidth, fitHeight, st.alignment, st.stretch, s);
            int drawnHeight = p.height;
            if (caption) {
                const printlayout::CaptionLayout c = printlayout::PlaceCaption(p, captionHeight, st.stretch, outline.right);
                RECT strip = {c.strip.left, c.strip.top, c.strip.right, c.strip.bottom};
                DrawBlock(dc, captionFont, CPrintImagesDlg::ExpandTags(st.caption->text, path, image), strip,
                          st.caption->alignment, DT_VCENTER);
                drawnHeight = c.imageHeight;
            }
            if (image != nullptr) {
                if (drawnHeight > 0 && p.width > 0) {
                    ::SetStretchBltMode(dc, HALFTONE);
                    image->StretchToDc(dc, p.x, p.y, p.width, drawnHeight, SRCCOPY);
                }
            } else {
                Outline(dc, p.x, p.y, p.x + p.width, p.y + p.height, PS_SOLID);
            }
        }
    } else if (layoutOk) {
        const int topUnits = (int)st.marginPixels[2] + (header ? hh : 0);
        const int leftUnits = (int)st.marginPixels[0];
        HGDIOBJ oldFont = ::SelectObject(dc, captionFont);
        for (const printlayout::Cell& cell : printlayout::ContactCells(st.currentSheet, st.rows, st.columns, itemCount)) {
            const int x = sheet.sheet.left + (int)((leftUnits + cell.column * (cw + kPreviewGap)) / s);
            const int y = sheet.sheet.top + (int)((topUnits + cell.row * (chh + kPreviewGap)) / s);
            const CString& path = st.paths[cell.index];
            CAppImage* image = LoadCachedImage(path);
            PrintTextBlock caption = *st.caption;
            caption.text = CPrintImagesDlg::ExpandTags(st.caption->text, path, image);
            DrawImageCell(image, dc, x, y, (int)(cw / s), (int)(chh / s), caption, captionHeight, false);
        }
        ::SelectObject(dc, oldFont);
    } else {
        // Told in the dialog's own font: the scaled ones are too small to read.
        RECT top = {outline.left, outline.top, outline.right, outline.bottom};
        DrawBlock(dc, (HFONT)::GetStockObject(DEFAULT_GUI_FONT), "Please enter valid values!", top, 1, DT_TOP);
    }

    ::SelectClipRgn(dc, nullptr);
    Outline(dc, outline.left, outline.top, outline.right, outline.bottom, PS_DOT);
    ::RestoreDC(dc, saved);
    ::DeleteObject(captionFont);
    ::DeleteObject(headerFont);
    ::DeleteObject(footerFont);
    return layoutOk;
}

PrintPreviewState PrintPreviewStateFromDialog(CPrintImagesDlg& dlg)
{
    PrintPreviewState st;
    st.paperWidth = dlg.m_paperWidth;
    st.paperHeight = dlg.m_paperHeight;
    for (int i = 0; i < 4; ++i)
        st.marginPixels[i] = (int)dlg.m_marginPixels[i];
    st.printableWidth = dlg.m_printableWidth;
    st.printableHeight = dlg.m_printableHeight;
    st.caption = &dlg.m_captionBlock;
    st.header = &dlg.m_headerBlock;
    st.footer = &dlg.m_footerBlock;
    st.fullImage = dlg.m_fullImage != 0;
    st.alignment = dlg.m_alignment;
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
