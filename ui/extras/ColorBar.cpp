/*
 * Builds a colour grid out of toolbar buttons and reports the colour the user picks. The stored
 * colours, labels and document colours are the source. Rebuild turns them into cells, and
 * LayoutButtons gives each cell its rectangle by index, so cells and rectangles must keep the same
 * order. Mouse release and the Return key end in ChooseCell, which passes the colour to the menu
 * button, to the owner button of a drop-down, or, for a bar on its own, to the owner window as a
 * command. Changes to colours or labels need Rebuild and then LayoutButtons to show.
 */
#include "ui/extras/ColorBar.h"

#include <windowsx.h>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/CommonDialogs.h"
#include "framework/Frame.h"
#include "ui/extras/ColorBarCell.h"
#include "ui/extras/ColorMenuButton.h"
#include "ui/extras/ColorsDialog.h"
#include "ui/extras/DropDownBody.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/looks/ColorButton.h"

IMPLEMENT_DYNCREATE(CUIColorBar, CUIPopupMenuBar)

BEGIN_MESSAGE_MAP(CUIColorBar, CUIPopupMenuBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

namespace {

// RGB leaves the top byte zero, so this value cannot equal a colour made by RGB. As the selected
// colour it means "automatic"; the caption and the "more colours" cell also carry it because they
// have no colour of their own.
const COLORREF kNoColor = static_cast<COLORREF>(-1);

}  // namespace

// ---- Stored colours ----

void LoadColorArray(CArchive& ar, CArray<COLORREF, COLORREF>& colors)
{
    // The layout matches StoreColorArray: the count, then one unsigned value per colour, so three
    // colours are stored as 3 followed by three values. A negative count is refused before any
    // colour is read.
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Read into a copy: a count beyond the bytes left ends in endOfFile with
    // nothing applied, and never sizes an array from a damaged count.
    CArray<COLORREF, COLORREF> read;
    for (int i = 0; i < count; ++i)
    {
        UINT value = 0;
        ar >> value;
        read.Add(static_cast<COLORREF>(value));
    }
    // Reached only when every colour was read, so an exception on the way leaves the caller's
    // array as it was.
    colors.Copy(read);
}

void StoreColorArray(CArchive& ar, const CArray<COLORREF, COLORREF>& colors)
{
    ar << static_cast<int>(colors.GetSize());
    for (INT_PTR i = 0; i < colors.GetSize(); ++i)
        ar << static_cast<UINT>(colors[i]);
}

// ---- Construction ----

CUIColorBar::CUIColorBar()
    : m_useToolbarBackground(FALSE), m_nColumns(0), m_nRowsDockHorz(0), m_nColumnsDockVert(0), m_cellSize(17, 16),
      m_nRowHeight(24), m_colorSelected(kNoColor), m_colorAutomatic(kNoColor), m_docColors(10), m_nCommandID(0),
      m_bStdColorDialog(FALSE), m_bCommandEnabled(TRUE), m_bStandalone(TRUE), m_bDocColorsAlways(FALSE),
      m_pOwnerButton(nullptr), m_nHorzOffset(0), m_nVertOffset(0), m_bEnabledInCustomizeMode(FALSE),
      m_nVertMargin(4), m_nHorzMargin(4)
{
    SetLocked(TRUE);
}

CUIColorBar::CUIColorBar(const CArray<COLORREF, COLORREF>& colors, COLORREF selected, LPCSTR automaticLabel,
                         LPCSTR moreColorsLabel, LPCSTR documentCaption,
                         const CList<COLORREF, COLORREF>& documentColors, int columns, int rowsDockHorz,
                         int columnsDockVert, COLORREF automaticColor, UINT commandId, CUIColorButton* ownerButton)
    : CUIColorBar()
{
    // This constructor sets up a bar for a popup. It only stores values, as the cells are made by
    // Rebuild once the window exists. A null label becomes an empty one, and an empty label makes
    // Rebuild leave out the cell that would carry it.
    m_colors.Copy(colors);
    m_colorSelected = selected;
    m_strAutomatic = automaticLabel != nullptr ? automaticLabel : "";
    m_strMoreColors = moreColorsLabel != nullptr ? moreColorsLabel : "";
    m_strDocColors = documentCaption != nullptr ? documentCaption : "";
    CopyDocColors(documentColors);
    m_nColumns = columns;
    m_nRowsDockHorz = rowsDockHorz;
    m_nColumnsDockVert = columnsDockVert;
    m_colorAutomatic = automaticColor;
    m_nCommandID = commandId;
    // Not standalone: the docked row and column rules are off, and a mouse release goes through
    // the menu handling of the base class. Document colours show even though the bar does not
    // float.
    m_bStandalone = FALSE;
    m_bDocColorsAlways = TRUE;
    m_pOwnerButton = ownerButton;
    // The two flags have opposite senses: an owner button that does not ask for the toolkit's
    // colour dialog gets the system one.
    if (ownerButton != nullptr)
        m_bStdColorDialog = !ownerButton->m_bColorsDialogOption;
}

CUIColorBar::CUIColorBar(const CUIColorBar& source, UINT commandId) : CUIColorBar()
{
    // Takes over the contents of the other bar but not its owner button, cell size or offsets. The
    // new bar is standalone under its own command, so its document colours show only while it
    // floats.
    m_nColumns = source.m_nColumns;
    m_nRowsDockHorz = source.m_nRowsDockHorz;
    m_nColumnsDockVert = source.m_nColumnsDockVert;
    m_colorSelected = source.m_colorSelected;
    m_colorAutomatic = source.m_colorAutomatic;
    m_strAutomatic = source.m_strAutomatic;
    m_strMoreColors = source.m_strMoreColors;
    m_strDocColors = source.m_strDocColors;
    m_colors.Copy(source.m_colors);
    CopyDocColors(source.m_docColors);
    m_bStdColorDialog = source.m_bStdColorDialog;
    m_nCommandID = commandId;
    m_bStandalone = TRUE;
    m_bDocColorsAlways = FALSE;
}

CUIColorBar::~CUIColorBar() = default;

void CUIColorBar::CopyDocColors(const CList<COLORREF, COLORREF>& source)
{
    // The list is emptied first, so the source must not be this bar's own list. Elements are added
    // one by one, which keeps their order.
    m_docColors.RemoveAll();
    for (POSITION pos = source.GetHeadPosition(); pos != nullptr;)
        m_docColors.AddTail(source.GetNext(pos));
}

int CUIColorBar::FillColorsFromPalette(CPalette* palette, CArray<COLORREF, COLORREF>& colors)
{
    // Without a palette object the system's default palette is used, with its 20 entries.
    HPALETTE handle = palette != nullptr ? static_cast<HPALETTE>(palette->m_hObject)
                                         : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
    int count = 20;
    if (palette != nullptr)
    {
        // For a palette, GetObject writes just the number of entries, as a WORD. A palette object
        // without a handle, or a failed call, counts as zero entries and leaves the array empty.
        WORD entries = 0;
        count = handle != nullptr && ::GetObjectA(handle, sizeof(entries), &entries) != 0 ? entries : 0;
    }
    colors.RemoveAll();
    if (count <= 0 || handle == nullptr)
        return 0;
    std::vector<PALETTEENTRY> entries(count);
    const UINT got = ::GetPaletteEntries(handle, 0, count, entries.data());
    colors.SetSize(count);
    // The array always gets the full count. If the system delivers fewer entries, the rest become
    // black, so the returned count and the array size agree.
    for (int i = 0; i < count; ++i)
        colors[i] = i < static_cast<int>(got) ? RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) : 0;
    return count;
}

// ---- Creation ----

BOOL CUIColorBar::Create(CWnd* parent, DWORD style, UINT id, CPalette* palette, int columns, int rowsDockHorz,
                         int columnsDockVert)
{
    // The palette and the column counts apply only to a bar that has no colours yet. One filled by
    // a constructor keeps its own colours and grid, and these arguments are ignored.
    if (m_colors.GetSize() == 0)
    {
        m_nColumns = columns;
        m_nRowsDockHorz = rowsDockHorz;
        m_nColumnsDockVert = columnsDockVert;
        FillColorsFromPalette(palette, m_colors);
    }
    return CUIToolBar::CreateBar(parent, style, id);
}

BOOL CUIColorBar::CreateControl(CWnd* parent, const CRect& rect, UINT id, int columns, CPalette* palette)
{
    // A column count of zero or less is worked out from the number of colours and the size of the
    // rectangle. The number is the palette's entry count, or 20 with no palette, the same figure
    // FillColorsFromPalette uses for the default one.
    if (columns <= 0)
    {
        int count = 20;
        if (palette != nullptr && palette->m_hObject != nullptr)
        {
            WORD entries = 0;
            if (::GetObjectA(palette->m_hObject, sizeof(entries), &entries) != 0)
                count = entries;
        }
        columns = ColorControlColumns(count, rect.Size());
    }
    if (!Create(parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, id, palette, columns))
        return FALSE;
    // Gripper and borders go before the cells are fitted, since a control inside a parent window
    // has no use for a docking frame. FitCellsToClient reads the client area, so it must also come
    // after MoveWindow has set the final size.
    SetBarStyle(GetBarStyle() & ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
    MoveWindow(&rect);
    FitCellsToClient(TRUE, TRUE);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    SetOwner(parent);
    // The control's id doubles as its command, so ChooseCell sends WM_COMMAND with this id to the
    // owner set just above.
    m_nCommandID = id;
    SetCommandsToFrame(FALSE);
    return TRUE;
}

int CUIColorBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIPopupMenuBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Cells follow the menu image size. An image of 16 by 15 gives cells of 17 by 16 and a row
    // height of (15 + 1) * 3 / 2 = 24, the same as the constructor's defaults. The sizes are set
    // before any layout can use them.
    const CSize image = GetMenuImageSize();
    m_cellSize = CSize(image.cx + 1, image.cy + 1);
    m_nRowHeight = (image.cy + 1) * 3 / 2;
    Rebuild();
    // A drop-down bar takes the mouse capture itself, so the release that follows the press on the
    // owner button can arrive here and choose a cell. The button's own capture flag is cleared to
    // match. ChooseCell gives the capture back.
    if (m_pOwnerButton != nullptr)
    {
        SetCapture();
        m_pOwnerButton->m_bPressedCapture = FALSE;
    }
    return 0;
}

void CUIColorBar::OnDestroy()
{
    // The owner button is told first, while this window still exists, and only then does the base
    // class tear down.
    if (m_pOwnerButton != nullptr)
        m_pOwnerButton->OnColorPopupDestroyed();
    CUIPopupMenuBar::OnDestroy();
}

// ---- Cells ----

CColorButton* CUIColorBar::CellAt(int index) const
{
    // Null for a separator, another kind of button, or an index at which GetButton finds nothing
    // castable; callers use this to skip what is not a colour cell.
    return dynamic_cast<CColorButton*>(GetButton(index));
}

void CUIColorBar::Rebuild()
{
    // Makes the cells anew in a fixed order: automatic, colours, document caption and colours,
    // "more colours", custom. Without a window it does nothing; OnCreate calls it later. The new
    // cells have no rectangles until LayoutButtons runs.
    if (GetSafeHwnd() == nullptr)
        return;
    RemoveAllButtons();
    BOOL selectedFound = FALSE;
    if (!m_strAutomatic.IsEmpty())
    {
        CColorButton* cell = new CColorButton(m_colorAutomatic, TRUE, FALSE, m_strAutomatic);
        // The automatic entry is the selected one when no colour is selected, whatever colour it
        // displays itself.
        cell->m_bSelected = m_colorSelected == kNoColor;
        selectedFound = cell->m_bSelected;
        InsertButton(cell);
    }
    for (INT_PTR i = 0; i < m_colors.GetSize(); ++i)
    {
        CColorButton* cell = new CColorButton(m_colors[i], FALSE, FALSE, nullptr);
        cell->m_bSelected = m_colors[i] == m_colorSelected;
        selectedFound = selectedFound || cell->m_bSelected;
        InsertButton(cell);
    }
    if (!m_strDocColors.IsEmpty() && m_docColors.GetCount() > 0)
    {
        InsertSeparator();
        InsertButton(new CColorButton(kNoColor, FALSE, FALSE, m_strDocColors, TRUE, TRUE));
        // A document colour is marked only if nothing above it was, and then only the first match.
        // A selected red that is in both the grid and the document list is marked in the grid
        // alone.
        BOOL documentSelected = selectedFound;
        for (POSITION pos = m_docColors.GetHeadPosition(); pos != nullptr;)
        {
            const COLORREF color = m_docColors.GetNext(pos);
            CColorButton* cell = new CColorButton(color, FALSE, FALSE, nullptr, FALSE, TRUE);
            cell->m_bSelected = !documentSelected && color == m_colorSelected;
            documentSelected = documentSelected || cell->m_bSelected;
            InsertButton(cell);
        }
    }
    if (!m_strMoreColors.IsEmpty())
    {
        InsertSeparator();
        InsertButton(new CColorButton(kNoColor, FALSE, TRUE, m_strMoreColors));
        // The custom cell shows the selected colour itself, so that a colour chosen in the dialog
        // but missing from the grid still has a place.
        CColorButton* custom = new CColorButton(m_colorSelected, FALSE, FALSE, nullptr);
        custom->m_bCustomColorCell = TRUE;
        custom->m_bSelected = !selectedFound;
        InsertButton(custom);
    }
    // The cells were just created and know nothing of the command's state, so a disabled command
    // has to be applied to them again.
    if (!m_bCommandEnabled)
        for (int i = 0; i < GetButtonCount(); ++i)
            GetButton(i)->m_nStyle |= UITB_DISABLED;
}

std::vector<ColorCellInfo> CUIColorBar::GetCellInfos() const
{
    // Describes each button, separators included, in button order. Skipping one would shift the
    // rectangles LayoutButtons hands out by index.
    std::vector<ColorCellInfo> infos;
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CUIToolbarButton* item = GetButton(i);
        CColorButton* cell = dynamic_cast<CColorButton*>(item);
        ColorCellInfo info = {colorCellSeparator, FALSE, kNoColor};
        if (cell != nullptr)
        {
            info.document = cell->m_bDocument;
            info.color = cell->m_color;
            info.kind = cell->m_bAutomatic ? colorCellAutomatic
                        : cell->m_bMoreColors ? colorCellMoreColors
                        : cell->m_bLabel ? colorCellCaption
                        : cell->m_bCustomColorCell ? colorCellCustom
                                                   : colorCellColor;
        }
        infos.push_back(info);
    }
    return infos;
}

BOOL CUIColorBar::AreDocumentsShown() const
{
    // A docked bar leaves document colours out unless it was built for a popup, whose constructor
    // sets the flag.
    return IsFloating() || m_bDocColorsAlways;
}

ColorBarMetrics CUIColorBar::GetMetrics() const
{
    ColorBarMetrics m;
    m.cell = m_cellSize;
    m.rowHeight = m_nRowHeight;
    m.vertMargin = m_nVertMargin;
    m.horzMargin = m_nHorzMargin;
    m.hasAutomatic = !m_strAutomatic.IsEmpty();
    m.hasMoreColors = !m_strMoreColors.IsEmpty();
    m.documentsShown = !m_strDocColors.IsEmpty() && AreDocumentsShown();
    m.documentCount = static_cast<int>(m_docColors.GetCount());
    return m;
}

CSize CUIColorBar::GetColumnsAndRows(BOOL horizontal) const
{
    // The docking row and column counts matter only for a standalone bar with a window that is not
    // floating. Popups and floating bars are passed on as not docked.
    const BOOL dockedStandalone = m_bStandalone && GetSafeHwnd() != nullptr && !IsFloating();
    return ColorGridColumnsAndRows(static_cast<int>(m_colors.GetSize()), m_nColumns, m_nRowsDockHorz,
                                   m_nColumnsDockVert, dockedStandalone, horizontal);
}

CSize CUIColorBar::CalcButtonsSize(BOOL vertical)
{
    // The grid is asked by "horizontal" and this method by "vertical", hence the negation.
    const CSize grid = GetColumnsAndRows(!vertical);
    return ColorBarContentSize(GetMetrics(), grid.cx, grid.cy);
}

void CUIColorBar::LayoutButtons()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // Collects the state for LayoutColorCells, which computes the rectangles without touching the
    // window, and then applies the result to the buttons.
    ColorLayoutInput input;
    GetClientRect(&input.client);
    input.horzOffset = m_nHorzOffset;
    input.vertOffset = m_nVertOffset;
    input.metrics = GetMetrics();
    input.selected = m_colorSelected;
    input.showDocuments = AreDocumentsShown();
    const std::vector<CRect> rects = LayoutColorCells(GetCellInfos(), input);
    for (int i = 0; i < GetButtonCount() && i < static_cast<int>(rects.size()); ++i)
    {
        CUIToolbarButton* item = GetButton(i);
        const CRect old = item->GetRect();
        item->SetRect(rects[i]);
        // An empty rectangle is how the layout hides a cell. MarkSelectedColor relies on this to
        // tell whether the custom cell is showing.
        item->SetVisible(!rects[i].IsRectEmpty());
        if (old != rects[i])
            item->HandleMove();
    }
    // Tooltips come last because they belong to the new rectangles.
    RebuildTooltips();
}

void CUIColorBar::FitCellsToClient(BOOL square, BOOL centre)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // The grid stays as it is and the cells change to suit the client area. Cell size, row height
    // and offsets are stored, so later calls of LayoutButtons keep the fit.
    const CSize grid = GetColumnsAndRows(TRUE);
    const ColorFitResult fit = FitColorCellsToClient(GetMetrics(), grid.cx, grid.cy, client.Size(), square, centre);
    m_cellSize = fit.cell;
    m_nRowHeight = fit.rowHeight;
    m_nHorzOffset = fit.horzOffset;
    m_nVertOffset = fit.vertOffset;
    LayoutButtons();
}

void CUIColorBar::MarkSelectedColor(COLORREF color)
{
    // The same colour again is a no-op. Without a window only the value is stored, and Rebuild
    // marks the cell when the window is created.
    if (color == m_colorSelected)
        return;
    m_colorSelected = color;
    if (GetSafeHwnd() == nullptr)
        return;
    // The same rule as the layout's: the custom cell stands in for the
    // automatic entry only where there is none. Judged by the automatic
    // colour instead, a bar with an automatic entry of colour -1 would mark
    // both that entry and the custom cell.
    BOOL expectCustom = m_strAutomatic.IsEmpty() || color != kNoColor;
    BOOL customShown = FALSE;
    int selectedIndex = -1;
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CColorButton* cell = CellAt(i);
        if (cell == nullptr || cell->m_bMoreColors || cell->m_bLabel)
            continue;
        const BOOL was = cell->m_bSelected;
        cell->m_bSelected = FALSE;
        if (cell->m_bAutomatic)
            cell->m_bSelected = color == kNoColor;
        else if (cell->m_bCustomColorCell)
        {
            // Reads the rectangle from the last layout, to be compared later with what the new
            // colour needs.
            customShown = !cell->GetRect().IsRectEmpty();
            cell->m_color = color;
        }
        else if (cell->m_color == color)
        {
            cell->m_bSelected = TRUE;
            // A cell with this colour exists, so the custom cell is not needed.
            expectCustom = FALSE;
        }
        if (cell->m_bSelected)
            selectedIndex = i;
        // The custom cell is repainted every time, since its colour changes even when its mark
        // does not. That also covers the mark the second loop may set, as painting waits until
        // UpdateWindow.
        if (was != cell->m_bSelected || cell->m_bCustomColorCell)
            InvalidateButton(i);
    }
    // A second pass is needed because only after all cells were compared is it known that none of
    // them holds the colour.
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CColorButton* cell = CellAt(i);
        if (cell != nullptr && cell->m_bCustomColorCell && expectCustom)
        {
            cell->m_bSelected = TRUE;
            selectedIndex = i;
        }
    }
    SetSelectedIndex(selectedIndex);
    // Going from a listed colour to an unlisted one must make the custom cell appear, and the way
    // back must hide it. Both change rectangles, so the bar is laid out again; otherwise the
    // repainted cells are enough.
    if (customShown != expectCustom)
    {
        LayoutButtons();
        Invalidate();
    }
    UpdateWindow();
}

CPalette* CUIColorBar::GetPalette()
{
    // Only 8-bit displays need a palette. On any other depth a palette kept from before is deleted
    // and null tells PaintContent to draw without one.
    if (GetGlobalData().bitsPerPixel != 8)
    {
        m_palette.DeleteObject();
        return nullptr;
    }
    // The owner button's palette wins, so that popup and button share the same entries. The bar's
    // own is built on first use and kept.
    if (m_pOwnerButton != nullptr && m_pOwnerButton->GetPalette() != nullptr)
        return m_pOwnerButton->GetPalette();
    if (m_palette.m_hObject == nullptr)
        CreatePaletteOfColors(&m_palette, m_colors);
    return &m_palette;
}

void CUIColorBar::CreatePaletteOfColors(CPalette* palette, const CArray<COLORREF, COLORREF>& colors)
{
    // At most 100 colours go in: a bar with 120 gets a palette of its first 100. LOGPALETTE
    // already holds one entry, so the buffer is large enough for any count, zero included.
    const int count = colors.GetSize() < 100 ? static_cast<int>(colors.GetSize()) : 100;
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (count > 0 ? count : 1));
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i)
    {
        log->palPalEntry[i].peRed = GetRValue(colors[i]);
        log->palPalEntry[i].peGreen = GetGValue(colors[i]);
        log->palPalEntry[i].peBlue = GetBValue(colors[i]);
        log->palPalEntry[i].peFlags = 0;
    }
    palette->CreatePalette(log);
}

BOOL CUIColorBar::OnQueryNewPalette()
{
    // The palette is realized in PaintContent, so a repaint is all that is needed here.
    Invalidate();
    return FALSE;
}

void CUIColorBar::OnPaletteChanged(CWnd* pFocusWnd)
{
    // When this window caused the change, repainting would realize the palette again and could
    // start an endless round of messages.
    if (pFocusWnd != this)
        Invalidate();
}

void CUIColorBar::PaintContent(CDC* pDC)
{
    CPalette* old = nullptr;
    if (CPalette* palette = GetPalette())
    {
        // The palette must be selected and realized before the cells are drawn. The old one goes
        // back afterwards, because a palette must not be deleted while a device context still has
        // it selected.
        old = pDC->SelectPalette(palette, FALSE);
        pDC->RealizePalette();
    }
    CUIPopupMenuBar::PaintContent(pDC);
    if (old != nullptr)
        pDC->SelectPalette(old, FALSE);
}

// ---- Commands ----

CUIColorMenuButton* CUIColorBar::GetParentMenuButton() const
{
    // Null when the bar is in no popup, or when the popup was opened by something other than a
    // colour menu button.
    CUIPopupMenu* popup = GetPopup();
    return popup != nullptr ? dynamic_cast<CUIColorMenuButton*>(popup->GetParentButton()) : nullptr;
}

BOOL CUIColorBar::OpenColorDialog(COLORREF initial, COLORREF& chosen)
{
    // The menu button that opened the popup decides which dialog appears; only without one does
    // the bar's own flag choose. In the bar's own dialogs `chosen` is written only after OK.
    if (CUIColorMenuButton* button = GetParentMenuButton())
        return button->OpenColorDialog(initial, chosen);
    if (m_bStdColorDialog)
    {
        CColorDialog dialog(initial, CC_FULLOPEN | CC_ANYCOLOR, this);
        if (dialog.DoModal() != IDOK)
            return FALSE;
        chosen = dialog.GetColor();
        return TRUE;
    }
    CColorsDialog dialog(initial, 0, this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.GetColor();
    return TRUE;
}

BOOL CUIColorBar::ChooseCell(CColorButton* cell)
{
    if (cell == nullptr)
        return FALSE;
    // The capture taken in OnCreate is given up first, or the dialog and other windows would not
    // receive the mouse.
    if (m_pOwnerButton != nullptr && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (cell->m_bLabel)
        return TRUE;
    CUIPopupMenu* popup = GetPopup();
    CUIColorMenuButton* menuButton = GetParentMenuButton();
    CUIColorButton* owner = m_pOwnerButton;
    COLORREF color = cell->m_bAutomatic ? kNoColor : cell->m_color;
    if (cell->m_bMoreColors)
    {
        // While this is set, PreprocessMessage no longer closes the popup on messages that belong
        // to the dialog.
        SetCommandInProgress(TRUE);
        HWND popupWindow = popup != nullptr ? popup->GetSafeHwnd() : nullptr;
        if (popupWindow != nullptr)
            ::ShowWindow(popupWindow, SW_HIDE);
        InvalidateButton(ButtonToIndex(cell));
        // The popup and this bar delete themselves with their windows while
        // the dialog runs: only the handle kept here says whether they live.
        const HWND self = m_hWnd;
        // The dialog cannot start from "no colour", so it opens on the automatic colour instead.
        const COLORREF initial = m_colorSelected == kNoColor ? m_colorAutomatic : m_colorSelected;
        COLORREF chosen = initial;
        const BOOL ok = OpenColorDialog(initial, chosen);
        // The bar was destroyed during the dialog, so no member may be touched from here on; the
        // click still counts as handled.
        if (!::IsWindow(self))
            return TRUE;
        if (!ok)
        {
            // Cancelled: no colour is changed. The hidden popup is closed, the menu is ended, or
            // the focus returns to the frame, depending on where the bar lives.
            SetCommandInProgress(FALSE);
            if (owner != nullptr && popupWindow != nullptr)
                ::SendMessageA(popupWindow, WM_CLOSE, 0, 0);
            else if (menuButton != nullptr)
                InvokeMenuCommand(0, nullptr);
            else if (CWnd* frame = GetTopLevelFrame())
                frame->SetFocus();
            return TRUE;
        }
        color = chosen;
    }
    // A menu button takes the colour before its command is invoked, so the command's handler
    // already finds the new colour there.
    if (menuButton != nullptr)
    {
        menuButton->SetColor(color, TRUE);
        InvokeMenuCommand(menuButton->m_nID, cell);
    }
    else if (owner != nullptr)
    {
        // The handle is fetched before UpdateColor and tested after it, so a popup that closed in
        // the meantime is not reached through its pointer.
        HWND popupWindow = popup != nullptr ? popup->GetSafeHwnd() : nullptr;
        owner->UpdateColor(color);
        if (popupWindow != nullptr && ::IsWindow(popupWindow))
            ::SendMessageA(popupWindow, WM_CLOSE, 0, 0);
    }
    else
    {
        // The bar and the colour menu buttons with the same command take the colour before
        // WM_COMMAND is sent, so a handler that reads them sees the new value. Commands 0 and -1
        // identify no buttons to update.
        MarkSelectedColor(color);
        if (m_nCommandID != 0 && m_nCommandID != static_cast<UINT>(-1))
        {
            std::vector<CUIToolbarButton*> buttons;
            CUIToolBar::FindCommandButtons(m_nCommandID, buttons);
            for (CUIToolbarButton* item : buttons)
                if (CUIColorMenuButton* twin = dynamic_cast<CUIColorMenuButton*>(item))
                    twin->SetColor(color, FALSE);
        }
        CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
        if (target != nullptr)
            target->SendMessage(WM_COMMAND, m_nCommandID);
        if (CWnd* frame = GetTopLevelFrame())
            frame->SetFocus();
    }
    return TRUE;
}

BOOL CUIColorBar::OnItemClicked(CUIToolbarButton* item)
{
    if (CColorButton* cell = dynamic_cast<CColorButton*>(item))
        return ChooseCell(cell);
    return CUIPopupMenuBar::OnItemClicked(item);
}

BOOL CUIColorBar::HandleMenuKey(UINT virtualKey)
{
    if (virtualKey == VK_RETURN)
    {
        // The cell under the mouse or the keyboard cursor comes before the selected one. Return is
        // consumed even when neither is a colour cell.
        CColorButton* cell = CellAt(m_hotIndex >= 0 ? m_hotIndex : m_selectedIndex);
        if (cell != nullptr)
        {
            ShowCommandPrompt(static_cast<UINT>(-1));
            ChooseCell(cell);
        }
        return TRUE;
    }
    return CUIPopupMenuBar::HandleMenuKey(virtualKey);
}

void CUIColorBar::ShowCommandPrompt(UINT commandId)
{
    CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
    if (target == nullptr || target->GetSafeHwnd() == nullptr)
        return;
    // -1 asks for the idle message, as does a bar whose own command is -1. Any other argument
    // shows the prompt of the bar's command, not of the id passed in.
    const UINT id = commandId == static_cast<UINT>(-1) || m_nCommandID == static_cast<UINT>(-1) ? AFX_IDS_IDLEMESSAGE
                                                                                                : m_nCommandID;
    ::SendMessageA(target->GetSafeHwnd(), WM_SETMESSAGESTRING, id, 0);
}

void CUIColorBar::RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler)
{
    FollowCommandState(this, m_nCommandID, disableIfNoHandler, m_bCommandEnabled,
                       [](CUIToolbarButton*) -> BOOL { return TRUE; });
    CUIPopupMenuBar::RefreshCommandUI(pTarget, disableIfNoHandler);
}

// ---- Input ----

BOOL CUIColorBar::PreprocessMessage(MSG* pMsg)
{
    // Applies only to a bar dropped down by a button, and not while its dialog is running. Escape,
    // or a message that ClosesDropDownPopup picks out, closes the popup and is consumed.
    if (m_pOwnerButton != nullptr && !IsCommandInProgress())
    {
        BOOL close = FALSE;
        switch (pMsg->message)
        {
        case WM_KEYDOWN:
            close = pMsg->wParam == VK_ESCAPE;
            // A push button's popup lives over any dialog, with no toolkit
            // frame to hand it the keys: the bar, which has the focus, does.
            if (!close && pMsg->hwnd == m_hWnd)
            {
                if (CUIPopupMenu* popup = GetPopup())
                {
                    popup->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                    return TRUE;
                }
            }
            break;
        default:
            close = ClosesDropDownPopup(this, pMsg);
            break;
        }
        if (close)
        {
            if (CUIPopupMenu* popup = GetPopup())
                popup->SendMessage(WM_CLOSE);
            return TRUE;
        }
    }
    return CUIPopupMenuBar::PreprocessMessage(pMsg);
}

void CUIColorBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsCustomizeMode() && !m_bEnabledInCustomizeMode)
        return;
    // A press on a colour cell is swallowed: the choice is made on release.
    if (CellAt(HitTestButton(point)) != nullptr)
        return;
    CUIPopupMenuBar::OnLButtonDown(nFlags, point);
}

void CUIColorBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsCustomizeMode() && !m_bEnabledInCustomizeMode)
        return;
    const int index = HitTestButton(point);
    if (CColorButton* cell = CellAt(index))
    {
        if (m_bStandalone)
        {
            ChooseCell(cell);
            return;
        }
        // A popup may see a release without a press, because the press was on the owner button.
        // Setting the hot and pressed index and the accept flag makes the base handler treat the
        // release as a full click on this cell.
        m_hotIndex = index;
        m_pressedIndex = index;
        m_acceptButtonUp = TRUE;
        m_awaitingButtonDown = FALSE;
    }
    CUIPopupMenuBar::OnLButtonUp(nFlags, point);
}

void CUIColorBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsCustomizeMode() && !m_bEnabledInCustomizeMode)
        return;
    CUIPopupMenuBar::OnMouseMove(nFlags, point);
}

// ---- Stored state ----

void CUIColorBar::ArchiveState(CArchive& ar)
{
    CUIPopupMenuBar::ArchiveState(ar);
    if (ar.IsLoading())
    {
        // Everything is read into locals first, so an exception while reading leaves this class's
        // members untouched. The order must match the storing branch exactly.
        int columns = 0, rows = 0, columnsVert = 0, standalone = 0, stdDialog = 0;
        UINT automatic = 0, command = 0;
        CString automaticLabel, moreLabel, docLabel;
        CArray<COLORREF, COLORREF> colors;
        ar >> columns >> rows >> columnsVert >> automatic >> automaticLabel >> moreLabel >> docLabel >> standalone >>
            command >> stdDialog;
        LoadColorArray(ar, colors);
        m_nColumns = columns;
        m_nRowsDockHorz = rows;
        m_nColumnsDockVert = columnsVert;
        m_colorAutomatic = automatic;
        m_strAutomatic = automaticLabel;
        m_strMoreColors = moreLabel;
        m_strDocColors = docLabel;
        m_bStandalone = standalone;
        m_nCommandID = command;
        m_bStdColorDialog = stdDialog;
        m_colors.Copy(colors);
        // The old cells still show the previous colours and labels. New ones are made first, then
        // given rectangles; without a window both calls do nothing and OnCreate builds the cells
        // later.
        Rebuild();
        LayoutButtons();
    }
    else
    {
        // The selected colour and the document colours are not written here, so after loading the
        // bar keeps those it had.
        ar << m_nColumns << m_nRowsDockHorz << m_nColumnsDockVert << static_cast<UINT>(m_colorAutomatic)
           << m_strAutomatic << m_strMoreColors << m_strDocColors << m_bStandalone << m_nCommandID
           << m_bStdColorDialog;
        StoreColorArray(ar, m_colors);
    }
}
