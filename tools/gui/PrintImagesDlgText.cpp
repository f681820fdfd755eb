// The "Print" dialog's text blocks (caption, header, footer): choosing the
// edited block, its text, tags, alignment and font; and the tag
// substitution that the preview and the job use.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/gui/PrintImagesDlg.h"


#include "app/ViewerApp.h"
#include "image/Image.h"
#include "res/print_ids.h"
#include "tools/core/PrintPageSetup.h"

void CPrintImagesDlg::ShowEditedBlock()
{
    m_useText = m_editedBlock->enabled;
    m_text = m_editedBlock->text;
    m_textAlignBox.SetCurSel(m_editedBlock->alignment);
    RefreshControlsKeepingBlock();
    OnUseText();
}

void CPrintImagesDlg::RefreshControlsKeepingBlock()
{
    const int useText = m_useText;
    const CString text = m_text;
    const int copies = m_copies, fromPage = m_fromPage, toPage = m_toPage;
    ReadControlsQuietly();
    m_useText = useText;
    m_text = text;
    m_copies = copies;
    m_fromPage = fromPage;
    m_toPage = toPage;
    // The block's own text goes in without its change notice storing it back
    // half-way.
    UpdateData(FALSE);
}

void CPrintImagesDlg::OnCaptionBlock()
{
    SetInsertMenu(IDR_PRINT_CAPTION_TAGS);
    m_editedBlock = &m_captionBlock;
    ShowEditedBlock();
}

void CPrintImagesDlg::OnHeaderBlock()
{
    SetInsertMenu(IDR_PRINT_PAGE_TAGS);
    m_editedBlock = &m_headerBlock;
    ShowEditedBlock();
}

void CPrintImagesDlg::OnFooterBlock()
{
    SetInsertMenu(IDR_PRINT_PAGE_TAGS);
    m_editedBlock = &m_footerBlock;
    ShowEditedBlock();
}

void CPrintImagesDlg::OnUseText()
{
    if (m_hWnd == nullptr)
        return;
    m_useText = ::IsDlgButtonChecked(m_hWnd, IDC_PRINT_USE_TEXT) == BST_CHECKED ? 1 : 0;
    m_editedBlock->enabled = (BYTE)(m_useText ? 1 : 0);
    const BOOL on = m_useText ? TRUE : FALSE;
    m_insertButton.EnableWindow(on);
    m_textAlignBox.EnableWindow(on);
    m_fontButton.EnableWindow(on);
    m_textEdit.EnableWindow(on);
    InvalidatePreview();
}

namespace {

const char* TagOfCommand(UINT command)
{
    switch (command) {
    case ID_PRINT_TAG_PAGE_NUMBER:
        return "<PageNumber>";
    case ID_PRINT_TAG_PAGE_COUNT:
        return "<PageCount>";
    case ID_PRINT_TAG_FILE_NAME:
        return "<FileName>";
    case ID_PRINT_TAG_FILE_TITLE:
        return "<FileTitle>";
    case ID_PRINT_TAG_FILE_DATE:
        return "<FileDate>";
    case ID_PRINT_TAG_IMAGE_BPP:
        return "<ImageBpp>";
    case ID_PRINT_TAG_IMAGE_WIDTH:
        return "<ImageWidth>";
    case ID_PRINT_TAG_IMAGE_HEIGHT:
        return "<ImageHeight>";
    case ID_PRINT_TAG_IMAGE_TYPE:
        return "<ImageType>";
    default:
        return nullptr;
    }
}

}  // namespace

void CPrintImagesDlg::OnInsertTag()
{
    const char* tag = TagOfCommand(m_insertButton.chosenCommand);
    if (tag == nullptr)
        return;
    ReadControlsQuietly();
    m_textEdit.SetFocus();
    m_text += tag;
    m_editedBlock->text = m_text;
    RefreshControlsKeepingBlock();
    // The caret after the inserted tag.
    const int length = m_textEdit.GetWindowTextLength();
    m_textEdit.SendMessage(EM_SETSEL, (WPARAM)length, (LPARAM)length);
    InvalidatePreview();
}

void CPrintImagesDlg::OnTextChanged()
{
    if (m_hWnd == nullptr)
        return;
    m_textEdit.GetWindowText(m_editedBlock->text);
    m_text = m_editedBlock->text;
    InvalidatePreview();
}

void CPrintImagesDlg::OnTextAlignmentChanged()
{
    const int selection = m_textAlignBox.GetCurSel();
    m_editedBlock->alignment = selection == 0 ? 0 : selection == 1 ? 1 : 2;
    InvalidatePreview();
}

namespace {

// A font height of a 96 dots-per-inch screen in a context of dpi, and back.
LONG ScaleHeight(LONG height, int from, int to)
{
    if (from <= 0 || to <= 0)
        return height;
    const LONG scaled = ::MulDiv(height < 0 ? -height : height, to, from);
    return height < 0 ? -scaled : scaled;
}

}  // namespace

void CPrintImagesDlg::OnChooseFont()
{
    HDC printerDc = nullptr;
    const int selected = m_printerBox.GetCurSel();
    const PRINTER_INFO_2A* record = selected >= 0 ? PrinterRecord(selected) : nullptr;
    if (record != nullptr) {
        printerDc = ::CreateDCA(record->pDriverName, record->pPrinterName, nullptr, record->pDevMode);
        if (printerDc == nullptr)
            ShowLastErrorBox();
    }
    HDC screenDc = ::GetDC(m_hWnd);
    HDC dc = printerDc != nullptr ? printerDc : screenDc;

    // The block's height is in 96 dots-per-inch pixels. The font dialog
    // lists the fonts of the printer's context but reads the height in the
    // screen's pixels, whatever context it is given: a height in printer
    // pixels opened it at six times the size on a 600 dpi printer.
    const int dpi = ::GetDeviceCaps(screenDc, LOGPIXELSY);
    LOGFONTA font = m_editedBlock->font;
    font.lfHeight = ScaleHeight(font.lfHeight, 96, dpi);

    CHOOSEFONTA choose;
    ZeroMemory(&choose, sizeof(choose));
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_hWnd;
    choose.hDC = dc;
    choose.lpLogFont = &font;
    choose.Flags = CF_PRINTERFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    if (::ChooseFontA(&choose)) {
        // The chosen size in points is the one fact every platform reports
        // the same way; the returned height's units differ.
        if (choose.iPointSize > 0)
            font.lfHeight = -::MulDiv(choose.iPointSize, 96, 720);
        else
            font.lfHeight = ScaleHeight(font.lfHeight, dpi, 96);
        if (font.lfHeight == 0)
            font.lfHeight = -1;
        m_editedBlock->font = font;
        InvalidatePreview();
    }

    if (printerDc != nullptr)
        ::DeleteDC(printerDc);
    ::ReleaseDC(m_hWnd, screenDc);
}

CString CPrintImagesDlg::ExpandTags(const CString& text, const CString& path, const CPxImage* image)
{
    PrintFileFacts facts;
    facts.path = (LPCSTR)path;
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME local;
    SYSTEMTIME date;
    if (!path.IsEmpty() && ::GetFileAttributesExA(path, GetFileExInfoStandard, &data) &&
        ::FileTimeToLocalFileTime(&data.ftCreationTime, &local) && ::FileTimeToSystemTime(&local, &date)) {
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%02u/%02u/%02u", (unsigned)date.wMonth, (unsigned)date.wDay,
                      (unsigned)(date.wYear % 100));
        facts.hasDate = true;
        facts.dateText = buffer;
    }
    if (image != nullptr && image->HasPixels()) {
        facts.hasImage = true;
        facts.bitsPerPixel = image->BitsPerPixel();
        facts.width = image->Width();
        facts.height = image->Height();
    }
    return CString(ExpandPrintFileTags((LPCSTR)text, facts).c_str());
}

CString CPrintImagesDlg::ExpandPageTags(const CString& text, int pageNumber, int pageCount)
{
    return CString(ExpandPrintPageTags((LPCSTR)text, pageNumber, pageCount).c_str());
}
