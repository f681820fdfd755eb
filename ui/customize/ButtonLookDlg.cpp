/*
 * Runs the dialog that changes how one toolbar or menu item looks. The constructor copies the
 * item's state into members, OnInitDialog turns them into control states, and each choice handler
 * changes the members and calls UpdateEnabling, which works out again what may be used. New and
 * Edit draw on a temporary bitmap and write it to the user-image strip at once, so those changes
 * stay even if the dialog is then cancelled. The item's look is written in OnOK, after its checks
 * have passed; PaintPreview borrows two of its flags for a moment and puts them back.
 */
#include "ui/customize/ButtonLookDlg.h"

#include <algorithm>

#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "res/customize_look_ids.h"
#include "res/frame_ids.h"
#include "ui/customize/EditButtonImageDialog.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNAMIC(CUIButtonLookDlg, CUIDialog)

CUIButtonLookDlg::Responder CUIButtonLookDlg::s_responder = nullptr;

namespace {

// Transparent colour of an image copied out for editing.
const COLORREF kEditBackground = RGB(192, 192, 192);

// A memory DC with a bitmap selected, released on every return.
class CBitmapDC
{
public:
    explicit CBitmapDC(HBITMAP bitmap) : m_dc(::CreateCompatibleDC(nullptr)), m_old(nullptr)
    {
        // A bitmap can be selected into one DC at a time, so an object of this class must be gone
        // before the bitmap is handed to other drawing code.
        if (m_dc != nullptr)
            m_old = ::SelectObject(m_dc, bitmap);
    }
    ~CBitmapDC()
    {
        // The old bitmap goes back first, because a bitmap still selected into a DC can't be
        // deleted by its owner afterwards.
        if (m_dc == nullptr)
            return;
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    // A copy would restore and delete the same DC a second time.
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

void FillBitmap(HBITMAP bitmap, CSize size, COLORREF color)
{
    // The DC is released on return, which leaves the bitmap free for the image editor to select.
    CBitmapDC dc(bitmap);
    CDC::FromHandle(dc.Get())->FillSolidRect(0, 0, size.cx, size.cy, color);
}

int BitsPerPixelOf(HBITMAP bitmap)
{
    // GetObject returns 0 for a handle it can't describe; the answer is then -1 instead of a
    // colour depth.
    BITMAP info = {};
    return ::GetObjectA(bitmap, sizeof(info), &info) ? info.bmBitsPixel : -1;
}

} // namespace

BEGIN_MESSAGE_MAP(CUIButtonLookDlg, CUIDialog)
    ON_BN_CLICKED(IDC_UI_LOOK_IMAGE_ONLY, OnImageOnly)
    ON_BN_CLICKED(IDC_UI_LOOK_TEXT_ONLY, OnTextOnly)
    ON_BN_CLICKED(IDC_UI_LOOK_IMAGE_AND_TEXT, OnImageAndText)
    ON_BN_CLICKED(IDC_UI_LOOK_DEFAULT_IMAGE, OnDefaultImage)
    ON_BN_CLICKED(IDC_UI_LOOK_USER_IMAGE, OnUserImage)
    ON_BN_CLICKED(IDC_UI_LOOK_GRID, OnGridSelect)
    ON_BN_CLICKED(IDC_UI_LOOK_NEW, OnNewImage)
    ON_BN_CLICKED(IDC_UI_LOOK_EDIT, OnEditImage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CUIButtonLookDlg::CUIButtonLookDlg(CUIToolbarButton* item, CUIImageStrip* userImages, CWnd* parent, int firstImage,
                                   BOOL menuStyle)
    : CUIDialog(IDD_UI_BUTTON_LOOK, parent), m_item(item), m_userImages(userImages), m_firstImage(firstImage),
      m_image(-1), m_showImage(FALSE), m_showText(FALSE), m_menuMode(menuStyle), m_useUserImage(FALSE),
      m_previewRect(0, 0, 0, 0), m_userTool(nullptr)
{
    // Without an item the members keep their initial values, and OnInitDialog closes the dialog
    // with IDCANCEL.
    if (item == nullptr)
        return;
    // Looked up before the choice below, which depends on it: a user tool counts as having an
    // image of its own even when the command has no default one.
    if (g_userToolsManager != nullptr)
        m_userTool = g_userToolsManager->FindToolByCommand(item->m_nID);
    // An item that shows a user image starts on the user images. So does a command with neither a
    // user tool nor a default image: with DefaultImage() at -1 and no tool, m_useUserImage becomes
    // TRUE.
    if (item->IsUserImage())
        m_useUserImage = TRUE;
    else
        m_useUserImage = m_userTool == nullptr && DefaultImage() < 0;
    m_image = item->IsUserImage() ? item->GetUserImage() : item->GetStandardImage();
    // For a menu item the command image map can overrule the item's own flag, as the text-only
    // setting is kept there per command.
    m_showImage = item->m_showImage;
    if (m_menuMode && GetCommandImageMap()->IsTextOnly(item->m_nID))
        m_showImage = FALSE;
    // Menu items and entries of the menu bar start with text on, whatever the item's flag says.
    m_showText = m_menuMode || MustShowText() ? TRUE : item->m_showText;
}

// The grid doesn't own the buttons it shows, so the dialog has to free them.
CUIButtonLookDlg::~CUIButtonLookDlg() { DeleteGridButtons(); }

INT_PTR CUIButtonLookDlg::DoModal()
{
    // A set responder gives the answer by itself: no window is created, and neither OnInitDialog
    // nor OnOK runs.
    if (s_responder)
        return s_responder(*this);
    return CUIDialog::DoModal();
}

int CUIButtonLookDlg::DefaultImage() const { return m_item ? CUIToolBar::GetDefaultImage(m_item->m_nID) : -1; }

BOOL CUIButtonLookDlg::IsItemLocked() const { return m_item != nullptr && m_item->IsLocked(); }

// The menu bar's own entries are words: they never lose their text.
BOOL CUIButtonLookDlg::MustShowText() const { return dynamic_cast<CUIMenuBar*>(m_pParentWnd) != nullptr; }

void CUIButtonLookDlg::DoDataExchange(CDataExchange* pDX)
{
    // The DDX_Control lines tie the control members to their windows, so OnInitDialog can use
    // m_grid and the others once its base call has returned. m_text holds the text without the
    // part after the tab, which the user doesn't see here.
    CUIDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_LOOK_DEFAULT_IMAGE, m_defaultRadio);
    DDX_Control(pDX, IDC_UI_LOOK_USER_IMAGE, m_userRadio);
    DDX_Control(pDX, IDC_UI_LOOK_PREVIEW, m_preview);
    DDX_Control(pDX, IDC_UI_LOOK_TEXT, m_textEdit);
    DDX_Control(pDX, IDC_UI_LOOK_NEW, m_newButton);
    DDX_Control(pDX, IDC_UI_LOOK_GRID, m_grid);
    DDX_Control(pDX, IDC_UI_LOOK_EDIT, m_editButton);
    DDX_Text(pDX, IDC_UI_LOOK_TEXT, m_text);
    DDX_Text(pDX, IDC_UI_LOOK_DESCRIPTION, m_description);
}

BOOL CUIButtonLookDlg::OnInitDialog()
{
    CUIDialog::OnInitDialog();
    if (CWnd* main = AfxGetMainWnd())
        if (main->GetExStyle() & WS_EX_LAYOUTRTL)
            ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    // All the code below uses m_item without a test.
    if (m_item == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }

    if (m_userImages != nullptr) {
        // SetImages empties the grid and takes the strip's cell size, so it has to come before the
        // cells are added.
        m_grid.SetImages(m_userImages);
        RebuildGrid();
        if (m_useUserImage)
            m_grid.SelectByImage(m_image);
    } else {
        m_grid.EnableWindow(FALSE);
        m_userRadio.EnableWindow(FALSE);
        // With no strip and no image of its own the item can show nothing but text. UpdateEnabling
        // doesn't touch these mode buttons, so they stay disabled for as long as the dialog is
        // open.
        if (m_image < 0) {
            GetDlgItem(IDC_UI_LOOK_IMAGE_ONLY)->EnableWindow(FALSE);
            GetDlgItem(IDC_UI_LOOK_IMAGE_AND_TEXT)->EnableWindow(FALSE);
        }
    }

    // A command without a default image starts on the user images: the
    // radios say so rather than offer a default image there is none of.
    const BOOL defaultChosen = !m_useUserImage || IsItemLocked();
    m_defaultRadio.SetCheck(defaultChosen ? BST_CHECKED : BST_UNCHECKED);
    m_userRadio.SetCheck(defaultChosen ? BST_UNCHECKED : BST_CHECKED);

    // At least one of image and text must be on. An item that arrives with both off is treated as
    // text only, and m_showText is set to match the checked button.
    int mode = IDC_UI_LOOK_TEXT_ONLY;
    if (m_showImage)
        mode = m_showText ? IDC_UI_LOOK_IMAGE_AND_TEXT : IDC_UI_LOOK_IMAGE_ONLY;
    else
        m_showText = TRUE;
    ::CheckRadioButton(m_hWnd, IDC_UI_LOOK_IMAGE_ONLY, IDC_UI_LOOK_IMAGE_AND_TEXT, mode);

    m_text = m_item->m_strText;
    // The part after the first tab is put aside and joined on again in OnOK. "Open\tCtrl+O" has
    // its tab at 4, which gives the text "Open" and the suffix "Ctrl+O".
    const int tab = m_text.Find('\t');
    if (tab >= 0) {
        m_suffix = m_text.Mid(tab + 1);
        m_text = m_text.Left(tab);
    }
    // The description comes from the frame above the parent bar, or else from the main window if
    // that is a frame. With neither, the description stays empty.
    CFrameWnd* frame = m_pParentWnd != nullptr ? m_pParentWnd->GetTopLevelFrame() : nullptr;
    if (frame == nullptr)
        frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame != nullptr)
        frame->GetMessageString(m_item->m_nID, m_description);

    // A menu item keeps its text, so image only is not offered. Without an image there is nothing
    // to switch either, and the other two modes are closed as well.
    if (m_menuMode) {
        GetDlgItem(IDC_UI_LOOK_IMAGE_ONLY)->EnableWindow(FALSE);
        if (m_image < 0) {
            GetDlgItem(IDC_UI_LOOK_TEXT_ONLY)->EnableWindow(FALSE);
            GetDlgItem(IDC_UI_LOOK_IMAGE_AND_TEXT)->EnableWindow(FALSE);
        }
    }
    if (MustShowText())
        GetDlgItem(IDC_UI_LOOK_IMAGE_ONLY)->EnableWindow(FALSE);

    // The preview is drawn by the dialog in the static's place.
    m_preview.GetWindowRect(&m_previewRect);
    // PaintPreview draws with the dialog's DC, so the rectangle has to be in the dialog's client
    // coordinates.
    ScreenToClient(&m_previewRect);
    const CSize image = CUIToolBar::GetImageSize();
    // The preview takes the smallest of the static's size, the toolbar image size and 16. A static
    // 20 wide with images 24 wide gives 16; a static 12 wide gives 12.
    m_previewRect.right = m_previewRect.left + std::min(std::min((int)m_previewRect.Width(), (int)image.cx), 16);
    m_previewRect.bottom = m_previewRect.top + std::min(std::min((int)m_previewRect.Height(), (int)image.cy), 16);
    m_preview.ShowWindow(SW_HIDE);

    // Comes after the preview rectangle is final, because it invalidates that rectangle.
    UpdateEnabling();
    // Sends m_text and m_description to their controls, so both must be complete by now.
    UpdateData(FALSE);
    return TRUE;
}

void CUIButtonLookDlg::DeleteGridButtons()
{
    // Each button leaves the list before it is deleted, so a second call finds an empty list and
    // does nothing.
    while (!m_gridButtons.IsEmpty())
        delete m_gridButtons.RemoveHead();
}

void CUIButtonLookDlg::RebuildGrid()
{
    // The grid must drop its pointers before the buttons behind them are deleted.
    m_grid.RemoveAll();
    DeleteGridButtons();
    if (m_userImages == nullptr)
        return;
    // Cells start at the first image offered: with m_firstImage 2 and five images in the strip,
    // the grid shows 2, 3 and 4. A negative start counts as 0. The strip index is given to each
    // button as its image, which is how a selected cell leads back to the strip.
    for (int index = std::max(0, m_firstImage); index < m_userImages->GetCount(); index++) {
        CUIToolbarButton* button = new CUIToolbarButton(0, index, nullptr, TRUE);
        m_gridButtons.AddTail(button);
        m_grid.AddButton(button);
    }
    m_grid.RedrawWindow();
}

void CUIButtonLookDlg::UpdateEnabling()
{
    const BOOL locked = IsItemLocked();
    const BOOL strip = m_userImages != nullptr;
    // A read-only strip can still be chosen from, but New and Edit stay off because they write to
    // it.
    const BOOL writable = strip && !m_userImages->IsReadOnly();
    // The text of a user tool can't be changed from a menu item.
    m_textEdit.EnableWindow(m_showText && !(m_menuMode && m_userTool != nullptr));
    m_grid.EnableWindow(m_showImage && strip && m_useUserImage && !m_menuMode && !locked);
    m_newButton.EnableWindow(m_showImage && writable && m_useUserImage && !m_menuMode && !locked);
    // Edit also needs a chosen image, so it goes off when OnUserImage clears m_image and comes
    // back once a cell is selected.
    m_editButton.EnableWindow(m_showImage && writable && m_image >= 0 && m_useUserImage && !locked);
    m_userRadio.EnableWindow(m_showImage && strip && !m_menuMode && !locked);
    // A user tool keeps this radio enabled even for a locked item. A locked command with default
    // image 5 and no tool has both radios, the grid, New and Edit disabled.
    m_defaultRadio.EnableWindow(m_userTool != nullptr || (DefaultImage() >= 0 && !m_menuMode && !locked));
    // The preview can depend on m_showImage, so it is painted again after each choice.
    InvalidateRect(&m_previewRect);
}

// ---- Choices ----

void CUIButtonLookDlg::OnImageOnly()
{
    // The three mode handlers set both flags, and none of them turns both off; OnOK relies on that
    // when it checks for a missing image or text.
    m_showImage = TRUE;
    m_showText = FALSE;
    UpdateEnabling();
}

void CUIButtonLookDlg::OnTextOnly()
{
    m_showImage = FALSE;
    m_showText = TRUE;
    UpdateEnabling();
}

void CUIButtonLookDlg::OnImageAndText()
{
    m_showImage = TRUE;
    m_showText = TRUE;
    UpdateEnabling();
}

void CUIButtonLookDlg::OnUserImage()
{
    // No user image is chosen yet. OnOK refuses -1 while images are shown, so the user has to pick
    // a cell first.
    m_image = -1;
    m_useUserImage = TRUE;
    m_userRadio.SetCheck(BST_CHECKED);
    m_defaultRadio.SetCheck(BST_UNCHECKED);
    m_grid.SelectButton(nullptr);
    UpdateEnabling();
}

void CUIButtonLookDlg::OnDefaultImage()
{
    // OnOK doesn't read m_image for this choice but asks DefaultImage() or the user tool, and Edit
    // stays off because m_useUserImage is FALSE.
    m_image = m_item->IsUserImage() ? m_item->GetUserImage() : m_item->GetStandardImage();
    m_useUserImage = FALSE;
    m_defaultRadio.SetCheck(BST_CHECKED);
    m_userRadio.SetCheck(BST_UNCHECKED);
    UpdateEnabling();
}

void CUIButtonLookDlg::OnGridSelect()
{
    // An empty selection gives -1, which disables Edit through UpdateEnabling.
    CUIToolbarButton* selected = m_grid.GetSelected();
    m_image = selected != nullptr ? selected->GetImage() : -1;
    UpdateEnabling();
}

// ---- Drawing and editing user images ----

BOOL CUIButtonLookDlg::EditImage(HBITMAP bitmap)
{
    // While the customize sheet is open the request goes through it; otherwise the dialog opens
    // the editor itself. The callers go on with the same bitmap handle after TRUE, so it must not
    // be selected into a DC here.
    if (ActiveCustomizeSheet != nullptr)
        return ActiveCustomizeSheet->EditButtonImage(this, bitmap, BitsPerPixelOf(bitmap));
    CEditButtonImageDialog editor(bitmap, this, BitsPerPixelOf(bitmap));
    return editor.RunModal() == IDOK;
}

void CUIButtonLookDlg::OnNewImage()
{
    try {
        // m_userImages is used without a test: UpdateEnabling enables New only when there is a
        // writable strip.
        const CSize size = m_userImages->GetImageSize();
        HBITMAP bitmap = nullptr;
        {
            // The bitmap is made to match a window DC, since one matching a fresh memory DC would
            // be monochrome. The inner block releases the grid's DC before the editor opens.
            CClientDC gridDC(&m_grid);
            bitmap = ::CreateCompatibleBitmap(gridDC.GetSafeHdc(), size.cx, size.cy);
        }
        if (bitmap == nullptr) {
            AfxMessageBox(IDS_UI_CANT_CREATE_IMAGE);
            return;
        }
        FillBitmap(bitmap, size, GetGlobalData().colorButtonFace);
        if (EditImage(bitmap)) {
            const int index = m_userImages->AddBitmap(bitmap);
            if (index >= 0) {
                // The new image has no cell until the grid is rebuilt, so the rebuild comes before
                // the selection. OnGridSelect then takes the selection over into m_image.
                RebuildGrid();
                m_grid.SelectByImage(index);
                OnGridSelect();
            } else {
                AfxMessageBox(IDS_UI_CANT_CREATE_IMAGE);
            }
        }
        ::DeleteObject(bitmap);
    } catch (...) {
        AfxMessageBox(IDS_UI_TOOLBAR_INTERNAL_ERROR);
    }
}

void CUIButtonLookDlg::OnEditImage()
{
    if (m_userImages == nullptr || m_image < 0)
        return;
    try {
        const CSize size = m_userImages->GetImageSize();
        HBITMAP bitmap = nullptr;
        {
            CClientDC gridDC(&m_grid);
            bitmap = ::CreateCompatibleBitmap(gridDC.GetSafeHdc(), size.cx, size.cy);
        }
        if (bitmap == nullptr)
            return;
        {
            // The strip belongs to the caller, so its transparent colour is changed just for this
            // draw and put back. The bitmap is filled with the same colour first; if BeginDraw
            // fails, the editor opens on that plain background.
            const COLORREF oldTransparent = m_userImages->GetTransparentColor();
            m_userImages->SetTransparentColor(kEditBackground);
            CBitmapDC dc(bitmap);
            CDC::FromHandle(dc.Get())->FillSolidRect(0, 0, size.cx, size.cy, kEditBackground);
            ImageStripDrawState state;
            if (m_userImages->BeginDraw(state)) {
                m_userImages->DrawImage(CDC::FromHandle(dc.Get()), 0, 0, m_image);
                m_userImages->EndDraw(state);
            }
            m_userImages->SetTransparentColor(oldTransparent);
        }
        if (EditImage(bitmap)) {
            // The image keeps its index, so m_image and the cells remain valid and a repaint is
            // enough.
            m_userImages->ReplaceImage(m_image, bitmap);
            m_grid.RedrawWindow();
        }
        ::DeleteObject(bitmap);
    } catch (...) {
        AfxMessageBox(IDS_UI_TOOLBAR_INTERNAL_ERROR);
    }
}

void CUIButtonLookDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPreview(&dc);
}

void CUIButtonLookDlg::PaintPreview(CDC* dc)
{
    if (m_item == nullptr || m_previewRect.IsRectEmpty())
        return;
    const CRect rect = m_previewRect;
    // A user tool paints its own icon, whichever radio is chosen.
    if (m_userTool != nullptr) {
        m_userTool->PaintIcon(dc, rect);
        return;
    }
    // A locked item is painted by its own code, from the parent toolbar's own strip or, when the
    // parent is no toolbar, from the shared one.
    if (IsItemLocked()) {
        CUIToolBar* bar = dynamic_cast<CUIToolBar*>(m_pParentWnd);
        CUIImageStrip* strip = bar != nullptr ? &bar->GetOwnStrip(CUIToolBar::stripMain)
                                              : &CUIToolBar::GetSharedStrip(CUIToolBar::stripMain);
        // Both flags are forced to image only for the paint and restored on the single path out of
        // this block. A return added in between would leave the item changed even after Cancel.
        const BOOL showImage = m_item->m_showImage;
        const BOOL showText = m_item->m_showText;
        m_item->m_showImage = TRUE;
        m_item->m_showText = FALSE;
        ImageStripDrawState state;
        if (strip->GetBitmap() != nullptr && strip->BeginDraw(state, rect.Width(), rect.Height())) {
            m_item->Paint(dc, rect, strip, TRUE, FALSE, FALSE, FALSE, TRUE);
            strip->EndDraw(state);
        }
        m_item->m_showImage = showImage;
        m_item->m_showText = showText;
        return;
    }
    // From here the command's default image is shown, also while the user images are chosen.
    const int image = DefaultImage();
    if (image < 0 || !m_showImage)
        return;
    CUIImageStrip& shared = CUIToolBar::GetSharedStrip(CUIToolBar::stripMain);
    ImageStripDrawState state;
    if (shared.GetBitmap() != nullptr && shared.BeginDraw(state, rect.Width(), rect.Height())) {
        shared.DrawImage(dc, rect.left, rect.top, image);
        shared.EndDraw(state);
    }
}

// ---- OK ----

void CUIButtonLookDlg::OnOK()
{
    // Brings the edited text into m_text; if the exchange fails, the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    // A user tool counts as image 0, which passes the check below although the command may have no
    // default image.
    int image = -1;
    if (m_useUserImage)
        image = m_image;
    else if (m_userTool != nullptr)
        image = 0;
    else
        image = DefaultImage();

    // Both checks come before the first write to the item, so a refused OK leaves it unchanged.
    if (m_showImage && image < 0) {
        AfxMessageBox(IDS_UI_SELECT_IMAGE, MB_OK);
        GotoDlgCtrl(&m_grid);
        return;
    }
    if (m_showText && m_text.IsEmpty()) {
        AfxMessageBox(IDS_UI_ENTER_TEXT, MB_OK);
        GotoDlgCtrl(&m_textEdit);
        return;
    }

    // For an entry of the menu bar the item's own text flag is left as it was.
    if (!MustShowText())
        m_item->m_showText = m_showText;
    if (m_menuMode)
        GetCommandImageMap()->SetTextOnly(m_item->m_nID, m_showImage);
    else
        m_item->m_showImage = m_showImage;
    m_item->m_userImageFlag = m_useUserImage;
    m_item->SetImage(image);
    m_item->m_strText = m_text;
    // Puts the tab part back: "Open" and the suffix "Ctrl+O" become "Open\tCtrl+O" again.
    if (!m_suffix.IsEmpty())
        m_item->m_strText += "\t" + m_suffix;
    EndDialog(IDOK);
}
