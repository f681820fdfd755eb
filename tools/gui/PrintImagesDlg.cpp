// The "Print" dialog: construction, initialisation, layout and range
// choices, the contact-sheet grid, page navigation and "&Print".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/gui/PrintImagesDlg.h"


#include "app/ThumbnailItem.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "res/print_ids.h"
#include "tools/core/PrintPageSetup.h"
#include "tools/gui/PrintJob.h"
#include "tools/gui/PrintPreview.h"

static int MaxInt(int a, int b)
{
    return a > b ? a : b;
}

static int MinInt(int a, int b)
{
    return a < b ? a : b;
}

// A block starts disabled, with alignment 1, the index at which OnInitDialog sets the text
// alignment box. The negative lfHeight asks for a character height of 9 units rather than a cell
// height.
PrintTextBlock::PrintTextBlock() : enabled(0), alignment(1)
{
    ZeroMemory(&font, sizeof(font));
    font.lfHeight = -9;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
}

BEGIN_MESSAGE_MAP(CPrintImagesDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PRINT_PRINTER, OnPrinterChanged)
    ON_BN_CLICKED(IDC_PRINT_PROPERTY, OnPrinterProperties)
    ON_BN_CLICKED(IDC_PRINT_ALL, OnPrintAll)
    ON_BN_CLICKED(IDC_PRINT_PAGES_FROM, OnPagesFrom)
    ON_BN_CLICKED(IDC_PRINT_FULL_IMAGE, OnFullImage)
    ON_BN_CLICKED(IDC_PRINT_CONTACT_SHEET, OnContactSheet)
    ON_CBN_SELCHANGE(IDC_PRINT_IMAGE_ALIGN, OnImageAlignmentChanged)
    ON_BN_CLICKED(IDC_PRINT_STRETCH, OnStretchChanged)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_PRINT_FIRST, OnFirstPage)
    ON_BN_CLICKED(IDC_PRINT_PREV, OnPreviousPage)
    ON_BN_CLICKED(IDC_PRINT_NEXT, OnNextPage)
    ON_BN_CLICKED(IDC_PRINT_LAST, OnLastPage)
    ON_EN_CHANGE(IDC_PRINT_FROM, OnRangeEdited)
    ON_EN_CHANGE(IDC_PRINT_TO, OnRangeEdited)
    ON_BN_CLICKED(IDC_PRINT_CAPTION, OnCaptionBlock)
    ON_BN_CLICKED(IDC_PRINT_HEADER, OnHeaderBlock)
    ON_BN_CLICKED(IDC_PRINT_FOOTER, OnFooterBlock)
    ON_BN_CLICKED(IDC_PRINT_USE_TEXT, OnUseText)
    ON_BN_CLICKED(IDC_PRINT_INSERT, OnInsertTag)
    ON_EN_CHANGE(IDC_PRINT_TEXT, OnTextChanged)
    ON_CBN_SELCHANGE(IDC_PRINT_TEXT_ALIGN, OnTextAlignmentChanged)
    ON_BN_CLICKED(IDC_PRINT_FONT, OnChooseFont)
    ON_BN_CLICKED(IDC_PRINT_RESET, OnReset)
    ON_BN_CLICKED(IDC_PRINT_MARGINS, OnMargins)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPrintImagesDlg::CPrintImagesDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_copies(1),
      m_fromPage(1),
      m_toPage(1),
      m_stretch(0),
      m_useText(0),
      m_editedBlock(&m_captionBlock),
      m_items(nullptr),
      m_sheetCount(0),
      m_alignment(0),
      m_rows(3),
      m_columns(3),
      m_printerIndex(-1),
      m_printerCount(0),
      m_printers(nullptr),
      m_printer(nullptr),
      m_paperWidth(0),
      m_paperHeight(0),
      m_printAll(1),
      m_fullImage(1),
      m_printableWidth(0),
      m_printableHeight(0),
      m_pageDpiX(96),
      m_pageDpiY(96),
      m_currentImage(0),
      m_currentSheet(1),
      m_printerContext(nullptr),
      m_captionMenu(nullptr),
      m_pageMenu(nullptr),
      m_captionMenuBar(nullptr),
      m_pageMenuBar(nullptr),
      m_initialized(FALSE)
{
    // Every side starts at half an inch, and the pixel values start at 0.
    for (int i = 0; i < 4; ++i) {
        m_marginInches[i] = 0.5f;
        m_marginPixels[i] = 0.0f;
    }
}

// Frees what belongs to the object rather than to its window. Only the two menu bars are
// destroyed: m_captionMenu and m_pageMenu are submenus of them, and DestroyMenu takes submenus
// along.
CPrintImagesDlg::~CPrintImagesDlg()
{
    ReleasePrinterContext();
    if (m_printers != nullptr)
        ::GlobalFree(m_printers);
    if (m_captionMenuBar != nullptr)
        ::DestroyMenu(m_captionMenuBar);
    if (m_pageMenuBar != nullptr)
        ::DestroyMenu(m_pageMenuBar);
}

// The list is borrowed from the opener, which sets m_items before DoModal; with no list the count
// is 0.
int CPrintImagesDlg::ItemCount() const
{
    return m_items != nullptr ? (int)m_items->size() : 0;
}

// An index out of range or a null entry gives an empty path, so a caller can pass an index without
// checking it.
CString CPrintImagesDlg::ItemPath(int i) const
{
    if (i < 0 || i >= ItemCount() || (*m_items)[i] == nullptr)
        return CString();
    return (*m_items)[i]->path;
}

void CPrintImagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // These bindings come before the values and are what lets OnInitDialog and the handlers work
    // through members such as m_textAlignBox and m_rowsSlider.
    DDX_Control(pDX, IDC_PRINT_TEXT_ALIGN, m_textAlignBox);
    DDX_Control(pDX, IDC_PRINT_TEXT, m_textEdit);
    DDX_Control(pDX, IDC_PRINT_INSERT, m_insertButton);
    DDX_Control(pDX, IDC_PRINT_FONT, m_fontButton);
    DDX_Control(pDX, IDC_PRINT_PREVIEW, m_previewFrame);
    DDX_Control(pDX, IDC_PRINT_PREV, m_prevButton);
    DDX_Control(pDX, IDC_PRINT_NEXT, m_nextButton);
    DDX_Control(pDX, IDC_PRINT_LAST, m_lastButton);
    DDX_Control(pDX, IDC_PRINT_FIRST, m_firstButton);
    DDX_Control(pDX, IDC_PRINT_IMAGE_ALIGN, m_imageAlignBox);
    DDX_Control(pDX, IDC_PRINT_STRETCH, m_stretchCheck);
    DDX_Control(pDX, IDC_PRINT_COPIES_SPIN, m_copiesSpin);
    DDX_Control(pDX, IDC_PRINT_ROWS_LABEL, m_rowsLabel);
    DDX_Control(pDX, IDC_PRINT_COLUMNS_LABEL, m_columnsLabel);
    DDX_Control(pDX, IDC_PRINT_ROWS, m_rowsSlider);
    DDX_Control(pDX, IDC_PRINT_COLUMNS, m_columnsSlider);
    DDX_Control(pDX, IDC_PRINT_TO, m_toEdit);
    DDX_Control(pDX, IDC_PRINT_FROM, m_fromEdit);
    DDX_Control(pDX, IDC_PRINT_PAPER, m_paperEdit);
    DDX_Control(pDX, IDC_PRINT_STATUS, m_statusEdit);
    DDX_Control(pDX, IDC_PRINT_PRINTER, m_printerBox);

    DDX_Text(pDX, IDC_PRINT_COPIES, m_copies);
    DDV_MinMaxInt(pDX, m_copies, 1, 999);
    // The range counts images in the full image layout and sheets in the contact sheet layout, so
    // the limit follows m_fullImage. m_sheetCount is 0 until UpdatePageRange has first worked out
    // a contact sheet, and the 1 keeps the limit from falling below the minimum.
    const int upper = m_fullImage ? ItemCount() : MaxInt(1, m_sheetCount);
    DDX_Text(pDX, IDC_PRINT_FROM, m_fromPage);
    DDV_MinMaxInt(pDX, m_fromPage, 1, upper);
    DDX_Text(pDX, IDC_PRINT_TO, m_toPage);
    DDV_MinMaxInt(pDX, m_toPage, 1, upper);
    DDX_Check(pDX, IDC_PRINT_STRETCH, m_stretch);
    DDX_Text(pDX, IDC_PRINT_PAGE_LABEL, m_pageLabel);
    DDX_Check(pDX, IDC_PRINT_USE_TEXT, m_useText);
    DDX_Text(pDX, IDC_PRINT_TEXT, m_text);
}

namespace {

const char kNoPrinterText[] = "No printer is installed";

// The number in an edit; false when it holds none.
bool ReadEditInt(HWND dialog, int id, int& value)
{
    // GetDlgItemInt returns 0 both for a typed 0 and for text that is no number, so only the flag
    // tells them apart. On failure the caller's value is left as it was.
    BOOL ok = FALSE;
    const int read = (int)::GetDlgItemInt(dialog, id, &ok, TRUE);
    if (!ok)
        return false;
    value = read;
    return true;
}

}  // namespace

// Brings the members up to date with the controls without the range messages of UpdateData(TRUE),
// so it can run during painting or while a number is half typed. An edit without a number leaves
// its member alone. Copies are taken only within 1 to 999, so a typed 1500 keeps the last good
// count, while the page range is taken as typed and is checked by UpdateData later.
void CPrintImagesDlg::ReadControlsQuietly()
{
    if (m_hWnd == nullptr)
        return;
    int value = 0;
    if (ReadEditInt(m_hWnd, IDC_PRINT_COPIES, value) && value >= 1 && value <= 999)
        m_copies = value;
    if (ReadEditInt(m_hWnd, IDC_PRINT_FROM, value))
        m_fromPage = value;
    if (ReadEditInt(m_hWnd, IDC_PRINT_TO, value))
        m_toPage = value;
    m_stretch = ::IsDlgButtonChecked(m_hWnd, IDC_PRINT_STRETCH) == BST_CHECKED ? 1 : 0;
    m_useText = ::IsDlgButtonChecked(m_hWnd, IDC_PRINT_USE_TEXT) == BST_CHECKED ? 1 : 0;
    m_textEdit.GetWindowText(m_text);
}

// UpdateData(FALSE) writes all the exchanged members to the controls, so the controls are read
// first; otherwise older member values would replace what the user has just typed. The page label
// is not read back, which is how a new m_pageLabel gets shown.
void CPrintImagesDlg::RefreshControls()
{
    ReadControlsQuietly();
    UpdateData(FALSE);
}

BOOL CPrintImagesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The edited block: the caption, disabled with its controls.
    m_editedBlock = &m_captionBlock;
    OnUseText();

    // The Insert button's tag menus; the button opens them to its right.
    const HINSTANCE res = AfxGetResourceHandle();
    m_captionMenuBar = ::LoadMenuA(res, MAKEINTRESOURCEA(IDR_PRINT_CAPTION_TAGS));
    m_pageMenuBar = ::LoadMenuA(res, MAKEINTRESOURCEA(IDR_PRINT_PAGE_TAGS));
    // The bar itself is only a holder: the button needs the popup at position 0. If the bar failed
    // to load, the popup stays null.
    m_captionMenu = m_captionMenuBar != nullptr ? ::GetSubMenu(m_captionMenuBar, 0) : nullptr;
    m_pageMenu = m_pageMenuBar != nullptr ? ::GetSubMenu(m_pageMenuBar, 0) : nullptr;
    SetInsertMenu(IDR_PRINT_CAPTION_TAGS);
    m_insertButton.menuOnRight = TRUE;

    static const char* const textAlignments[] = {"Left", "Center", "Right"};
    for (const char* text : textAlignments)
        m_textAlignBox.AddString(text);
    // Index 1 is "Center", matching the alignment that a new PrintTextBlock holds.
    m_textAlignBox.SetCurSel(1);
    m_currentImage = 0;

    // Listed afresh at every opening, so a printer the system gained since
    // the last one is there; none at all is said, not left an empty box.
    EnumeratePrinters();
    if (m_printerCount == 0)
        m_statusEdit.SetWindowText(kNoPrinterText);

    // The order of the texts matters, because CaptureSettings stores the chosen index as
    // m_alignment. The index is 3 * row + column: "Center" is 3 * 1 + 1 = 4 and "Bottom-right" is
    // 3 * 2 + 2 = 8.
    static const char* const imageAlignments[] = {"Top-left",  "Top-center",    "Top-right",
                                                  "Middle-left", "Center",      "Middle-right",
                                                  "Bottom-left", "Bottom-center", "Bottom-right"};
    for (const char* text : imageAlignments)
        m_imageAlignBox.AddString(text);
    m_imageAlignBox.SetCurSel(0);

    m_copiesSpin.SetRange32(1, 999);
    m_rowsSlider.SetRange(1, 20, TRUE);
    m_columnsSlider.SetRange(1, 20, TRUE);
    // Moving a slider from code sends no WM_HSCROLL, so the labels are filled here by hand. The 3
    // agrees with the constructor's m_rows and m_columns.
    m_rowsSlider.SetPos(3);
    m_columnsSlider.SetPos(3);
    SetGridLabel(m_rowsLabel, IDS_PRINT_ROWS, 3);
    SetGridLabel(m_columnsLabel, IDS_PRINT_COLUMNS, 3);

    // Until this is set, OnRangeEdited ignores the change messages that filling the edits gives
    // rise to.
    m_initialized = TRUE;
    ::CheckRadioButton(m_hWnd, IDC_PRINT_ALL, IDC_PRINT_PAGES_FROM, IDC_PRINT_ALL);
    // CheckRadioButton only moves the mark and sends no click, so the handlers are called directly
    // to bring the members and the enabled controls into line.
    OnPrintAll();
    ::CheckRadioButton(m_hWnd, IDC_PRINT_FULL_IMAGE, IDC_PRINT_CONTACT_SHEET, IDC_PRINT_FULL_IMAGE);
    OnFullImage();
    ::CheckRadioButton(m_hWnd, IDC_PRINT_CAPTION, IDC_PRINT_FOOTER, IDC_PRINT_CAPTION);

    // Read after EnumeratePrinters has filled the box; a negative index means that no printer is
    // selected, and it turns off both buttons below.
    const int selected = m_printerBox.GetCurSel();
    UpdateNavigationButtons();
    m_pageLabel.Format(IDS_PRINT_PAGE_OF, 1, ItemCount());
    UpdateData(FALSE);
    // Nothing to print on without a printer or a known paper; the preview
    // decides again for the layout when it paints.
    GetDlgItem(IDOK)->EnableWindow(selected >= 0 && m_paperWidth > 0 && m_paperHeight > 0);
    // The driver's settings need a printer to ask.
    GetDlgItem(IDC_PRINT_PROPERTY)->EnableWindow(selected >= 0);
    return TRUE;
}

void CPrintImagesDlg::SetGridLabel(CStatic& label, UINT formatId, int value)
{
    CString text;
    text.Format(formatId, value);
    label.SetWindowText(text);
}

int CPrintImagesDlg::ReadSlider(const CSliderCtrl& slider) const
{
    return slider.GetPos();
}

// Any id other than the caption's selects the page menu.
void CPrintImagesDlg::SetInsertMenu(UINT menuId)
{
    m_insertButton.menu = menuId == IDR_PRINT_CAPTION_TAGS ? m_captionMenu : m_pageMenu;
}

// The preview is painted on the dialog's own surface by OnPaint, not by the frame control, so it
// is the dialog that gets invalidated, and only within the frame's area. TRUE has the old picture
// erased first.
void CPrintImagesDlg::InvalidatePreview()
{
    if (m_hWnd == nullptr)
        return;
    const CRect rect = PreviewRect();
    ::InvalidateRect(m_hWnd, &rect, TRUE);
}

// The client area of the frame control, in the dialog's coordinates. MapWindowPoints treats the
// rectangle as two points, hence the count of 2. A missing frame gives an empty rectangle.
CRect CPrintImagesDlg::PreviewRect() const
{
    CRect rect(0, 0, 0, 0);
    HWND frame = ::GetDlgItem(m_hWnd, IDC_PRINT_PREVIEW);
    if (frame == nullptr)
        return rect;
    ::GetClientRect(frame, &rect);
    ::MapWindowPoints(frame, m_hWnd, (POINT*)&rect, 2);
    return rect;
}

// Works out the four buttons and the "page of" text from the current position, through the page
// view of the layout in use. The text goes only into m_pageLabel and is not visible until the
// caller writes the fields out with UpdateData(FALSE), directly or through one of the refresh
// methods.
void CPrintImagesDlg::UpdateNavigationButtons()
{
    const int n = ItemCount();
    const PrintPageView view = m_fullImage ? FullImagePageView(n, m_currentImage)
                                           : ContactSheetPageView(n, m_rows, m_columns, m_currentSheet);
    m_firstButton.EnableWindow(view.canGoBack);
    m_prevButton.EnableWindow(view.canGoBack);
    m_nextButton.EnableWindow(view.canGoForward);
    m_lastButton.EnableWindow(view.canGoForward);
    m_pageLabel.Format(IDS_PRINT_PAGE_OF, view.current, view.pageCount);
}

// Run whenever the layout or the grid changes. It recounts the pages and resets the range to the
// whole of them, so a range typed before the change is dropped.
void CPrintImagesDlg::UpdatePageRange()
{
    const int n = ItemCount();
    PrintPageView view;
    if (m_fullImage) {
        view = FullImagePageView(n, m_currentImage);
    } else {
        // The sliders hold the true grid; the members are only copies, taken here before the
        // sheets are counted.
        m_rows = ReadSlider(m_rowsSlider);
        m_columns = ReadSlider(m_columnsSlider);
        view = ContactSheetPageView(n, m_rows, m_columns, m_currentSheet);
        // Stored before RefreshFromFields, because the data exchange there takes the upper limit
        // of the range from m_sheetCount.
        m_sheetCount = view.pageCount;
        // A denser grid needs fewer sheets, so the position is taken back from the view, which was
        // worked out for the new grid.
        m_currentSheet = view.current;
    }
    UpdateNavigationButtons();
    m_fromPage = 1;
    // A page count of 0 still gives the range 1 to 1.
    m_toPage = MaxInt(1, view.pageCount);
    // Brings the count into the range that the data exchange accepts: 0 becomes 1 and 1500 becomes
    // 999.
    m_copies = MinInt(999, MaxInt(1, m_copies));
    RefreshFromFields();
}

// ---- Range and layout ----

void CPrintImagesDlg::OnPrintAll()
{
    // The edits are only disabled and keep their numbers. CaptureSettings puts the whole range in
    // their place when this flag is set.
    m_printAll = 1;
    m_fromEdit.EnableWindow(FALSE);
    m_toEdit.EnableWindow(FALSE);
}

void CPrintImagesDlg::OnPagesFrom()
{
    m_printAll = 0;
    m_fromEdit.EnableWindow(TRUE);
    m_toEdit.EnableWindow(TRUE);
}

void CPrintImagesDlg::OnFullImage()
{
    // The two layout radios sit in groups of their own (the alignment
    // controls lie between them): each unchecks the other.
    ::CheckRadioButton(m_hWnd, IDC_PRINT_FULL_IMAGE, IDC_PRINT_CONTACT_SHEET, IDC_PRINT_FULL_IMAGE);
    // Set before UpdatePageRange, which chooses by it whether to count images or sheets. The grid
    // controls apply only to the contact sheet, stretching and alignment only to the full image,
    // so each layout disables the other's controls.
    m_fullImage = 1;
    m_rowsSlider.EnableWindow(FALSE);
    m_columnsSlider.EnableWindow(FALSE);
    m_rowsLabel.EnableWindow(FALSE);
    m_columnsLabel.EnableWindow(FALSE);
    m_stretchCheck.EnableWindow(TRUE);
    m_imageAlignBox.EnableWindow(TRUE);
    UpdatePageRange();
    InvalidatePreview();
}

void CPrintImagesDlg::OnContactSheet()
{
    ::CheckRadioButton(m_hWnd, IDC_PRINT_FULL_IMAGE, IDC_PRINT_CONTACT_SHEET, IDC_PRINT_CONTACT_SHEET);
    // The sliders kept their positions while disabled, and UpdatePageRange below reads the grid
    // from them again.
    m_fullImage = 0;
    m_rowsSlider.EnableWindow(TRUE);
    m_columnsSlider.EnableWindow(TRUE);
    m_rowsLabel.EnableWindow(TRUE);
    m_columnsLabel.EnableWindow(TRUE);
    m_stretchCheck.EnableWindow(FALSE);
    m_imageAlignBox.EnableWindow(FALSE);
    UpdatePageRange();
    InvalidatePreview();
}

void CPrintImagesDlg::OnImageAlignmentChanged()
{
    // No member is set here: the choice stays in the box until CaptureSettings stores it, so a
    // repaint is enough.
    InvalidatePreview();
}

void CPrintImagesDlg::OnStretchChanged()
{
    m_stretch = m_stretchCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    InvalidatePreview();
}

// Both sliders report to the dialog through WM_HSCROLL, so the sender's window tells them apart.
// The position comes from the slider itself, because the one in the message is meaningful only for
// thumb movements, not for keys or clicks on the track. A scroll from elsewhere leaves the range
// and the preview alone.
void CPrintImagesDlg::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    const HWND from = pScrollBar != nullptr ? pScrollBar->GetSafeHwnd() : nullptr;
    if (from == m_rowsSlider.GetSafeHwnd())
        SetGridLabel(m_rowsLabel, IDS_PRINT_ROWS, m_rowsSlider.GetPos());
    else if (from == m_columnsSlider.GetSafeHwnd())
        SetGridLabel(m_columnsLabel, IDS_PRINT_COLUMNS, m_columnsSlider.GetPos());
    else
        return;
    UpdatePageRange();
    InvalidatePreview();
}

// ---- Navigation ----

namespace {

// The page (or image) a navigation button leads to, in first..last.
int NavigateTo(int id, int current, int first, int last)
{
    switch (id) {
    case IDC_PRINT_FIRST:
        return first;
    // At either end the position stays put: in 0..4, "previous" from 0 gives 0 and "next" from 4
    // gives 4.
    case IDC_PRINT_PREV:
        return current > first ? current - 1 : current;
    case IDC_PRINT_NEXT:
        return current < last ? current + 1 : current;
    // Any other id counts as "last". Without items the images run from 0 to -1, and the test then
    // gives 0 rather than -1.
    default:
        return last < first ? first : last;
    }
}

}  // namespace

// Moves the position of the layout in use and leaves the other's alone. Images are counted from 0
// and sheets from 1, so 5 images are 0..4 while 5 sheets are 1..5. Only the member changes; the
// button handlers below do the redrawing.
static void Navigate(CPrintImagesDlg* dlg, int id)
{
    if (dlg->m_fullImage)
        dlg->m_currentImage = NavigateTo(id, dlg->m_currentImage, 0, dlg->ItemCount() - 1);
    else
        dlg->m_currentSheet = NavigateTo(id, dlg->m_currentSheet, 1, dlg->m_sheetCount);
}

// All four navigation handlers keep this order: the position moves first, the buttons and the
// label text are worked out from it, RefreshControls then puts that text on the screen, and the
// preview is repainted last.
void CPrintImagesDlg::OnFirstPage()
{
    Navigate(this, IDC_PRINT_FIRST);
    UpdateNavigationButtons();
    RefreshControls();
    InvalidatePreview();
}

void CPrintImagesDlg::OnPreviousPage()
{
    Navigate(this, IDC_PRINT_PREV);
    UpdateNavigationButtons();
    RefreshControls();
    InvalidatePreview();
}

void CPrintImagesDlg::OnNextPage()
{
    Navigate(this, IDC_PRINT_NEXT);
    UpdateNavigationButtons();
    RefreshControls();
    InvalidatePreview();
}

void CPrintImagesDlg::OnLastPage()
{
    Navigate(this, IDC_PRINT_LAST);
    UpdateNavigationButtons();
    RefreshControls();
    InvalidatePreview();
}

void CPrintImagesDlg::OnRangeEdited()
{
    if (!m_initialized)
        return;
    // A field emptied on the way to a new number waits for that number.
    if (m_fromEdit.GetWindowTextLength() == 0 || m_toEdit.GetWindowTextLength() == 0)
        return;
    UpdateData(TRUE);  // a value out of range has been told
    // "To" is capped first, because "From" is then capped to it: with 5 pages, a typed 4 to 2
    // becomes 2 to 2.
    const int upper = m_fullImage ? ItemCount() : m_sheetCount;
    if (m_toPage > upper)
        m_toPage = upper;
    if (m_fromPage > m_toPage)
        m_fromPage = m_toPage;
    RefreshFromFields();
}

// Like RefreshControls, except that the copies and the page range come from the members, not from
// the edits. The callers have just calculated these three, and the edits still show the older
// numbers.
void CPrintImagesDlg::RefreshFromFields()
{
    if (m_hWnd == nullptr)
        return;
    // The quiet read is needed for the check boxes and the text, but it also overwrites these
    // three, so they are set aside and put back before everything is written out.
    const int copies = m_copies, fromPage = m_fromPage, toPage = m_toPage;
    ReadControlsQuietly();
    m_copies = copies;
    m_fromPage = fromPage;
    m_toPage = toPage;
    UpdateData(FALSE);
}

// ---- Print ----

void CPrintImagesDlg::CaptureSettings()
{
    g_printContinue = 1;
    // From here the state of the controls is copied into members, because the job runs after
    // DoModal has returned, when the window and its controls are gone.
    UpdateData(TRUE);
    m_printerIndex = m_printerBox.GetCurSel();
    if (m_printerIndex < 0)
        m_printerIndex = -1;
    m_rows = m_rowsSlider.GetPos();
    m_columns = m_columnsSlider.GetPos();
    // Looked up by the index settled just above, so it has to follow it.
    m_printer = PrinterRecord(m_printerIndex);
    m_alignment = m_imageAlignBox.GetCurSel();
    // This has to come after UpdateData, which fills the range from the disabled edits. With 12
    // images in the full image layout, the job gets 1 to 12 whatever those edits show.
    if (m_printAll) {
        m_fromPage = 1;
        m_toPage = m_fullImage ? ItemCount() : m_sheetCount;
    }
}

void CPrintImagesDlg::OnOK()
{
    // Not while "&Print" is off (no printer, no paper, a contact sheet
    // without room), whatever sends the command.
    CWnd* print = GetDlgItem(IDOK);
    if (print != nullptr && !print->IsWindowEnabled())
        return;
    // Checked once: a failure keeps the dialog open with one message. The
    // standard handling would read the range edits back over "Print All".
    if (!UpdateData(TRUE))
        return;
    CaptureSettings();
    EndDialog(IDOK);
}

void CPrintImagesDlg::OnReset()
{
}

void CPrintImagesDlg::OnMargins()
{
}

void CPrintImagesDlg::OnPaint()
{
    CPaintDC dc(this);
    // The preview is drawn from the members, so they are refreshed first. The quiet read matters
    // here: a message box opened while painting could uncover the dialog and bring on another
    // paint.
    ReadControlsQuietly();
    // Besides drawing, this reports whether the layout can be printed, which helps decide the
    // state of "&Print" below.
    const bool layoutPrints = DrawPrintPreview(*this, dc.GetSafeHdc());
    if (m_printerCount == 0) {
        // The empty sheet says why there is nothing to print on.
        CRect frame = PreviewRect();
        // A stock font is not ours to delete; the previous font is selected again before the paint
        // context goes.
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
        ::SetTextColor(dc.GetSafeHdc(), ::GetSysColor(COLOR_WINDOWTEXT));
        AfxDrawText(dc.GetSafeHdc(), kNoPrinterText, -1, &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    const bool canPrint = layoutPrints && m_printerBox.GetCurSel() >= 0 && m_paperWidth > 0 && m_paperHeight > 0;
    CWnd* print = GetDlgItem(IDOK);
    // The button is touched only when its state really changes, so that repeated paints do not
    // keep redrawing it. Comparing with FALSE turns the BOOL into a bool that can be matched with
    // canPrint. OnOK relies on this state to refuse the command.
    if (print != nullptr && (print->IsWindowEnabled() != FALSE) != canPrint)
        print->EnableWindow(canPrint);
}

void CPrintImagesDlg::OnDestroy()
{
    ReleasePrinterContext();
    // The button only borrows its popup from a menu bar that the destructor destroys, so the link
    // is cut while the button still exists.
    m_insertButton.menu = nullptr;
    CDialog::OnDestroy();
}
