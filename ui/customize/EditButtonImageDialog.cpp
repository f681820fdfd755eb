/*
 * Edits a small bitmap pixel by pixel. The constructor reads the bitmap's size and depth;
 * OnInitDialog then builds the tool bar, the colour bar and the preview around the pixel area,
 * whose DC holds the picture. The commands set the pixel area's tool or colour, or write into that
 * DC and then call Refresh. The preview is painted from the same DC, so no second copy has to be
 * kept in step.
 */
#include "ui/customize/EditButtonImageDialog.h"

#include <algorithm>
#include "framework/App.h"
#include "framework/Ole.h"
#include "res/customize_image_ids.h"
#include "res/frame_ids.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNAMIC(CEditButtonImageDialog, CUIDialog)

namespace {

// This grey stands for the button face: choosing it paints with the system's current face colour,
// and pasted pixels of this grey are left as background.
const COLORREF kStandardFace = RGB(192, 192, 192);

// The tools in the order of the pixel area's tool numbers.
const UINT kToolCommands[] = {
    ID_UI_IMAGE_PENCIL, ID_UI_IMAGE_FILL, ID_UI_IMAGE_LINE, ID_UI_IMAGE_RECTANGLE, ID_UI_IMAGE_ELLIPSE,
    ID_UI_IMAGE_PICK,
};

// The position in kToolCommands is the tool number, so reordering the table would select other
// tools. OnTool ignores an id that yields -1.
int ToolOfCommand(UINT id)
{
    for (int i = 0; i < (int)(sizeof(kToolCommands) / sizeof(kToolCommands[0])); i++)
        if (kToolCommands[i] == id)
            return i;
    return -1;
}

// The sixteen colours of a palette-based image: the system's default
// palette without its four middle entries, which vary between systems.
void MakeSixteenColorPalette(CPalette& palette)
{
    PALETTEENTRY entries[20] = {};
    ::GetPaletteEntries((HPALETTE)::GetStockObject(DEFAULT_PALETTE), 0, 20, entries);
    // LOGPALETTE declares a single entry; the 15 behind it make room for the 16 written below.
    struct
    {
        LOGPALETTE head;
        PALETTEENTRY more[15];
    } log = {};
    log.head.palVersion = 0x300;
    log.head.palNumEntries = 16;
    PALETTEENTRY* out = log.head.palPalEntry;
    for (int i = 0; i < 8; i++)
        out[i] = entries[i];
    // Entries 12 to 19 move down to 8 to 15, which leaves out 8 to 11.
    for (int i = 12; i < 20; i++)
        out[i - 4] = entries[i];
    palette.Attach(::CreatePalette(&log.head));
}

void ShowMessage(CWnd* owner, UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    ::MessageBoxA(owner->GetSafeHwnd(), text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

BEGIN_MESSAGE_MAP(CEditButtonImageDialog, CUIDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
    ON_COMMAND_RANGE(ID_UI_IMAGE_FILL, ID_UI_IMAGE_ELLIPSE, OnTool)
    ON_UPDATE_COMMAND_UI_RANGE(ID_UI_IMAGE_FILL, ID_UI_IMAGE_ELLIPSE, OnUpdateTool)
    ON_COMMAND(IDC_UI_IMAGE_COLORS, OnColorChosen)
    ON_COMMAND(ID_UI_IMAGE_CLEAR, OnClear)
    ON_COMMAND(ID_UI_IMAGE_COPY, OnCopy)
    ON_COMMAND(ID_UI_IMAGE_PASTE, OnPaste)
    ON_UPDATE_COMMAND_UI(ID_UI_IMAGE_PASTE, OnUpdatePaste)
END_MESSAGE_MAP()

CEditButtonImageDialog::CEditButtonImageDialog(HBITMAP bitmap, CWnd* parent, int bitsPerPixel)
    : CUIDialog(IDD_UI_EDIT_IMAGE, parent), m_bitmap(bitmap), m_imageWidth(0), m_imageHeight(0),
      m_bitsPerPixel(bitsPerPixel)
{
    BITMAP info = {};
    // A null or unreadable bitmap leaves the size at 0 by 0. A depth of -1 asks for the bitmap's
    // own; another value from the caller stands.
    if (bitmap != nullptr && ::GetObjectA(bitmap, sizeof(info), &info) != 0)
    {
        m_imageWidth = info.bmWidth;
        m_imageHeight = info.bmHeight;
        if (m_bitsPerPixel == -1)
            m_bitsPerPixel = info.bmBitsPixel;
    }
}

CEditButtonImageDialog::~CEditButtonImageDialog() {}

BOOL CEditButtonImageDialog::OnInitDialog()
{
    CUIDialog::OnInitDialog();

    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->GetSafeHwnd() != nullptr && (main->GetExStyle() & WS_EX_LAYOUTRTL))
        ModifyStyleEx(0, WS_EX_LAYOUTRTL);

    m_colorBarFrame.SubclassDlgItem(IDC_UI_IMAGE_COLORS, this);
    m_toolsFrame.SubclassDlgItem(IDC_UI_IMAGE_TOOLS, this);
    m_previewFrame.SubclassDlgItem(IDC_UI_IMAGE_PREVIEW, this);
    m_pixelArea.SubclassDlgItem(IDC_UI_IMAGE_AREA, this);
    m_pixelArea.SetBitmap(m_bitmap);

    CreatePalette();
    CreateColorBar();
    // Dialog controls stack in creation order: the bars made now would sit
    // under their frames, which paint over them.
    for (HWND bar : {m_palette.GetSafeHwnd(), m_colorBar.GetSafeHwnd()})
        if (bar != nullptr)
            ::SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PlacePreview();

    // The colour bar must exist and PlacePreview must have run before the pixel area is given
    // them. Black is also the colour that CreateColorBar marks, so both start alike.
    m_pixelArea.SetColorBar(&m_colorBar);
    m_pixelArea.SetPreviewRect(m_previewFrameRect);
    m_pixelArea.SetColor(RGB(0, 0, 0));
    m_pixelArea.ModifyStyle(WS_TABSTOP, 0);
    return TRUE;
}

CRect CEditButtonImageDialog::ChildRect(CWnd& child) const
{
    CRect rect;
    child.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

void CEditButtonImageDialog::CreatePalette()
{
    m_palette.CreatePalette(this, ChildRect(m_toolsFrame));
}

void CEditButtonImageDialog::CreateColorBar()
{
    CRect rect = ChildRect(m_colorBarFrame);
    rect.DeflateRect(2, 2);
    CPalette sixteen;
    // Depths from 1 to 8 bits get the sixteen fixed colours; for other depths the colour bar is
    // given no palette.
    if (m_bitsPerPixel > 0 && m_bitsPerPixel <= 8)
        MakeSixteenColorPalette(sixteen);
    m_colorBar.CreateControl(this, rect, IDC_UI_IMAGE_COLORS, 4,
                             sixteen.GetSafeHandle() != nullptr ? &sixteen : nullptr);
    m_colorBar.MarkSelectedColor(RGB(0, 0, 0));
}

void CEditButtonImageDialog::PlacePreview()
{
    const CRect frame = ChildRect(m_previewFrame);
    const CPoint centre = frame.CenterPoint();
    // Example: a 16 by 15 image around the centre (100, 60) starts at (92, 53) and ends at (108,
    // 68); the frame below then reaches from (88, 49) to (112, 72).
    m_previewImageRect = CRect(CPoint(centre.x - m_imageWidth / 2, centre.y - m_imageHeight / 2),
                               CSize(m_imageWidth, m_imageHeight));
    m_previewFrameRect = m_previewImageRect;
    m_previewFrameRect.InflateRect(4, 4);
}

void CEditButtonImageDialog::OnPaint()
{
    CPaintDC dc(this);
    const CGlobalUIData& global = GetGlobalData();
    // The shadow colour at the top left and the highlight at the bottom right make the frame look
    // sunken.
    dc.Draw3dRect(&m_previewFrameRect, global.colorButtonShadow, global.colorButtonHighlight);
    if (HDC image = m_pixelArea.GetImageDC())
        ::BitBlt(dc.GetSafeHdc(), m_previewImageRect.left, m_previewImageRect.top, m_imageWidth, m_imageHeight,
                 image, 0, 0, SRCCOPY);
}

LRESULT CEditButtonImageDialog::OnKickIdle(WPARAM, LPARAM)
{
    // MFC's modal loop sends WM_KICKIDLE when no message waits. The tool bar's checked and enabled
    // states are brought up to date here, and the 0 returned ends the idle round.
    if (m_palette.GetSafeHwnd() != nullptr)
        m_palette.RefreshToolStates(this);
    return 0;
}

// ---- Commands ----

void CEditButtonImageDialog::OnTool(UINT id)
{
    const int tool = ToolOfCommand(id);
    if (tool >= 0)
        m_pixelArea.SetTool(tool);
}

void CEditButtonImageDialog::OnUpdateTool(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(ToolOfCommand(pCmdUI->m_nID) == m_pixelArea.GetTool());
}

void CEditButtonImageDialog::OnColorChosen()
{
    COLORREF color = m_colorBar.m_colorSelected;
    if (color == kStandardFace)
        color = GetGlobalData().colorButtonFace;
    m_pixelArea.SetColor(color);
}

void CEditButtonImageDialog::OnClear()
{
    m_pixelArea.FillImage(GetGlobalData().colorButtonFace);
    m_pixelArea.Refresh();
}

void CEditButtonImageDialog::OnCopy()
{
    HDC image = m_pixelArea.GetImageDC();
    if (image == nullptr)
        return;
    // Becomes TRUE when the clipboard accepts the bitmap, so a failure at any step below ends in
    // the same message.
    BOOL copied = FALSE;
    HDC screen = ::GetDC(nullptr);
    HDC copyDC = ::CreateCompatibleDC(screen);
    HBITMAP copy = ::CreateCompatibleBitmap(screen, m_imageWidth, m_imageHeight);
    ::ReleaseDC(nullptr, screen);
    if (copyDC != nullptr && copy != nullptr)
    {
        // The old bitmap goes back into the DC before the clipboard is opened, since a bitmap must
        // not be handed over while it is selected.
        HGDIOBJ old = ::SelectObject(copyDC, copy);
        ::BitBlt(copyDC, 0, 0, m_imageWidth, m_imageHeight, image, 0, 0, SRCCOPY);
        ::SelectObject(copyDC, old);
        if (::OpenClipboard(m_hWnd))
        {
            ::EmptyClipboard();
            // The clipboard owns the bitmap once it took it.
            if (::SetClipboardData(CF_BITMAP, copy) != nullptr)
            {
                copy = nullptr;
                copied = TRUE;
            }
            ::CloseClipboard();
        }
    }
    // Still set when the clipboard did not take the bitmap, which then has to be deleted here.
    // After a success it is null, as deleting it would destroy the clipboard's data.
    if (copy != nullptr)
        ::DeleteObject(copy);
    if (copyDC != nullptr)
        ::DeleteDC(copyDC);
    if (!copied)
        ShowMessage(this, IDS_UI_CANT_COPY_IMAGE);
}

void CEditButtonImageDialog::OnUpdatePaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_BITMAP));
}

void CEditButtonImageDialog::OnPaste()
{
    HDC image = m_pixelArea.GetImageDC();
    COleDataObject data;
    STGMEDIUM medium = {};
    if (image == nullptr || !data.AttachClipboard() || !data.GetData(CF_BITMAP, &medium))
    {
        ShowMessage(this, IDS_UI_CANT_PASTE_IMAGE);
        return;
    }
    BITMAP info = {};
    HDC pasteDC = ::CreateCompatibleDC(image);
    // Tested before the picture is touched, so a paste that fails here leaves it as it was.
    const BOOL ok = medium.tymed == TYMED_GDI && medium.hBitmap != nullptr &&
                    ::GetObjectA(medium.hBitmap, sizeof(info), &info) != 0 && pasteDC != nullptr;
    if (ok)
    {
        HGDIOBJ old = ::SelectObject(pasteDC, medium.hBitmap);
        m_pixelArea.FillImage(GetGlobalData().colorButtonFace);
        // Centres a smaller picture: 10 by 10 pasted into 16 by 15 starts at column 3, row 2. For
        // a larger one the negative difference becomes 0, and its top left part is taken.
        const int x = std::max(0, (m_imageWidth - (int)info.bmWidth) / 2);
        const int y = std::max(0, (m_imageHeight - (int)info.bmHeight) / 2);
        // An image-sized part at most, unscaled; the standard grey of the
        // pasted image is its background.
        const int width = std::min(m_imageWidth, (int)info.bmWidth);
        const int height = std::min(m_imageHeight, (int)info.bmHeight);
        for (int row = 0; row < height; row++)
            for (int column = 0; column < width; column++)
            {
                const COLORREF color = ::GetPixel(pasteDC, column, row);
                // Skipped pixels keep the face colour from the fill above, which therefore has to
                // come first.
                if (color != kStandardFace && color != CLR_INVALID)
                    ::SetPixel(image, x + column, y + row, color);
            }
        ::SelectObject(pasteDC, old);
    }
    // Runs after a failed test as well, so that the DC and the medium are released before the
    // message is shown.
    if (pasteDC != nullptr)
        ::DeleteDC(pasteDC);
    ::ReleaseStgMedium(&medium);
    if (!ok)
    {
        ShowMessage(this, IDS_UI_CANT_PASTE_IMAGE);
        return;
    }
    m_pixelArea.Refresh();
}
