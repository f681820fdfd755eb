/*
 * Widens the frame at the right of an edit to hold a button, follows the mouse over it and starts
 * the action of the current mode. A mode setter calls UpdateButtonRect, whose frame change makes
 * OnNcCalcSize narrow the client area; OnNcPaint then draws into the freed strip and stores its
 * rectangle for hit testing. Hover and press both hold the mouse capture, so later moves and the
 * release arrive as client messages although the button lies outside the client area. A release
 * over the button leads to RunBrowseAction, which the keyboard reaches through FilterKeyMessage.
 */
#include "ui/customize/BrowseButtonEdit.h"

#include <commctrl.h>
#include <stdio.h>
#include "framework/CommonDialogs.h"
#include "framework/Gdi.h"
#include "res/customize_browse_ids.h"
#include "ui/extras/Calculator.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

BEGIN_MESSAGE_MAP(CUIBrowseButtonEdit, CEdit)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Pixels of this colour in the button bitmap become the image list's mask and are not drawn.
const COLORREF kImageKey = RGB(255, 0, 255);

}  // namespace

CUIBrowseButtonEdit::CUIBrowseButtonEdit()
    : m_buttonRect(0, 0, 0, 0), m_pressed(FALSE), m_hot(FALSE), m_tracking(FALSE), m_mode(BrowseNone),
      m_images(nullptr), m_defaultImages(TRUE), m_imageWidth(0), m_imageHeight(0), m_buttonWidth(20),
      m_calculatorPopup(nullptr)
{
}

CUIBrowseButtonEdit::~CUIBrowseButtonEdit()
{
    // The list is owned whether it was loaded here or handed over by a caller, who must not
    // destroy it as well.
    if (m_images != nullptr)
        ImageList_Destroy(m_images);
}

int CUIBrowseButtonEdit::ButtonWidthFor(int imageWidth)
{
    // An image gets 4 pixels on each side and the button is at least 20 wide: 16 gives 24, 12
    // gives 20, and 0 gives 20.
    return imageWidth >= 12 ? imageWidth + 8 : 20;
}

// ---- Modes ----

void CUIBrowseButtonEdit::SetBrowseMode(BOOL on, LPCSTR buttonText)
{
    m_mode = on ? BrowseCustom : BrowseNone;
    m_buttonText = buttonText != nullptr ? buttonText : "";
    if (m_images != nullptr)
        ImageList_Destroy(m_images);
    // PaintBrowseButton prefers an image list to the text, so the handle must be null for the text
    // to show.
    m_images = nullptr;
    m_imageWidth = m_imageHeight = 0;
    UpdateButtonRect();
    OnBrowseModeChanged();
}

void CUIBrowseButtonEdit::UseCalculatorBrowse(const CStringList* extraKeys)
{
    m_mode = BrowseCalculator;
    // The labels are copied, so the caller's list need not outlive the call; calling again
    // replaces the earlier keys.
    m_calculatorExtraKeys.RemoveAll();
    if (extraKeys != nullptr)
        for (POSITION pos = extraKeys->GetHeadPosition(); pos != nullptr;)
            m_calculatorExtraKeys.AddTail(extraKeys->GetNext(pos));
    LoadDefaultImages();
    UpdateButtonRect();
    OnBrowseModeChanged();
}

void CUIBrowseButtonEdit::UseFileBrowse(LPCSTR defaultExt, LPCSTR filter)
{
    m_mode = BrowseFile;
    // Null is kept as an empty string, which RunFileDialog turns back into null for the dialog.
    m_defaultExt = defaultExt != nullptr ? defaultExt : "";
    m_filter = filter != nullptr ? filter : "";
    LoadDefaultImages();
    UpdateButtonRect();
    OnBrowseModeChanged();
}

void CUIBrowseButtonEdit::UseFolderBrowse()
{
    m_mode = BrowseFolder;
    LoadDefaultImages();
    UpdateButtonRect();
    OnBrowseModeChanged();
}

void CUIBrowseButtonEdit::LoadDefaultImages()
{
    if (m_images != nullptr)
        ImageList_Destroy(m_images);
    // The 16 is the width of one image, by which the bitmap is cut into a list. If loading fails,
    // the size becomes 0 and painting falls back to the button text.
    m_images = ImageList_LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_UI_BROWSE_BUTTONS), 16, 0,
                                    kImageKey, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    m_imageWidth = m_images != nullptr ? 16 : 0;
    m_imageHeight = m_images != nullptr ? 16 : 0;
    m_defaultImages = TRUE;
}

void CUIBrowseButtonEdit::SetBrowseButtonImage(HIMAGELIST images)
{
    // Passing the list already in use must not destroy it, since the same handle is stored again
    // below.
    if (m_images != nullptr && m_images != images)
        ImageList_Destroy(m_images);
    m_images = images;
    m_imageWidth = m_imageHeight = 0;
    if (images != nullptr)
        ImageList_GetIconSize(images, &m_imageWidth, &m_imageHeight);
    m_defaultImages = FALSE;
    UpdateButtonRect();
}

void CUIBrowseButtonEdit::UpdateButtonRect()
{
    // The width has to be set before SetWindowPos: SWP_FRAMECHANGED sends WM_NCCALCSIZE at once,
    // and OnNcCalcSize takes m_buttonWidth off the client area.
    m_buttonWidth = ButtonWidthFor(m_imageWidth);
    if (GetSafeHwnd() == nullptr)
    {
        m_buttonRect.SetRectEmpty();
        return;
    }
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_mode == BrowseNone)
    {
        m_buttonRect.SetRectEmpty();
        return;
    }
    // A first approximation that includes the window's borders; the next OnNcPaint replaces it
    // with the exact strip beside the client area.
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    m_buttonRect = CRect(window.right - m_buttonWidth, window.top, window.right, window.bottom);
}

// ---- Non-client area ----

void CUIBrowseButtonEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    CEdit::OnNcCalcSize(calcValidRects, params);
    // After the base class has run, rgrc[0] is the client rectangle without the borders. What is
    // cut from its right edge here becomes the button's place.
    if (m_mode != BrowseNone)
        params->rgrc[0].right -= m_buttonWidth;
}

void CUIBrowseButtonEdit::OnNcPaint()
{
    CEdit::OnNcPaint();
    if (m_mode == BrowseNone)
        return;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    // The button in window coordinates: right of the client area, as high
    // as it.
    CRect button(client.right - window.left, client.top - window.top, client.right - window.left + m_buttonWidth,
                 client.bottom - window.top);
    // Converts to client coordinates by taking off the border. With a window 200 wide, a 2 pixel
    // border and a 24 pixel button, the strip runs from 174 to 198 in the window and from 172 to
    // 196 in the client, which is itself 172 wide.
    m_buttonRect = button;
    m_buttonRect.OffsetRect(window.left - client.left, window.top - client.top);

    HDC hdc = ::GetWindowDC(m_hWnd);
    CDC dc;
    dc.Attach(hdc);
    const int saved = dc.SaveDC();
    // The DC covers the whole window, so the clip keeps the painting off the borders and the text.
    dc.IntersectClipRect(&button);
    PaintBrowseButton(&dc, button, m_pressed, m_hot);
    dc.RestoreDC(saved);
    // The handle belongs to GetWindowDC and goes back through ReleaseDC, so the wrapper must let
    // go of it first.
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
}

void CUIBrowseButtonEdit::PaintBrowseButton(CDC* dc, const CRect& rect, BOOL pressed, BOOL hot)
{
    CUIVisualManager* look = GetVisualManager();
    const int state = pressed ? 1 : hot ? 2 : 0;
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // The visual manager draws the face. Without one, or when it returns FALSE, neither image nor
    // text is drawn.
    if (look == nullptr || !look->PaintEditBrowseButton(dc, rect, this, state, FALSE))
        return;
    const BOOL shift = pressed && look->ShiftsPressedContent();
    if (m_images != nullptr)
    {
        int index = 0;
        if (m_defaultImages)
            index = m_mode == BrowseCalculator ? 2 : m_mode == BrowseFile ? 1 : 0;
        int x = rect.left + (rect.Width() - m_imageWidth) / 2;
        int y = rect.top + (rect.Height() - m_imageHeight) / 2;
        if (shift)
        {
            x++;
            y++;
        }
        ImageList_Draw(m_images, index, dc->m_hDC, x, y, ILD_TRANSPARENT);
        return;
    }
    if (m_buttonText.IsEmpty())
        return;
    CRect text = rect;
    text.DeflateRect(1, 2);
    text.OffsetRect(0, -2);
    if (pressed)
        text.OffsetRect(1, 1);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    dc->DrawText(m_buttonText, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::SelectObject(dc->m_hDC, oldFont);
    dc->SetBkMode(oldMode);
}

LRESULT CUIBrowseButtonEdit::OnNcHitTest(CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    // A code other than HTCLIENT makes Windows send the non-client mouse messages that start hover
    // and press. While the mouse is captured, no hit testing takes place.
    if (m_mode != BrowseNone && m_buttonRect.PtInRect(client))
        return HTCAPTION;
    return CEdit::OnNcHitTest(point);
}

BOOL CUIBrowseButtonEdit::IsOnButton(CPoint clientPoint) const
{
    return m_mode != BrowseNone && m_buttonRect.PtInRect(clientPoint);
}

// The button is part of the frame, so RDW_FRAME is needed to get a WM_NCPAINT; invalidating the
// client area alone would leave it unchanged.
void CUIBrowseButtonEdit::RedrawButton()
{
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

// ---- Mouse ----

void CUIBrowseButtonEdit::OnNcMouseMove(UINT hitTest, CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    // The capture is what makes leaving the button noticeable: further moves go to OnMouseMove
    // wherever the mouse is.
    if (!m_tracking && !m_hot && IsOnButton(client))
    {
        SetCapture();
        m_hot = TRUE;
        RedrawButton();
    }
    CEdit::OnNcMouseMove(hitTest, point);
}

// A press comes in client coordinates while the hover capture is held and in screen coordinates
// otherwise; the caller says which. FALSE tells it to pass the message on to the base class.
BOOL CUIBrowseButtonEdit::PressIfOnButton(CPoint point, BOOL screen)
{
    if (screen)
        ScreenToClient(&point);
    if (!IsOnButton(point))
        return FALSE;
    PressButton();
    return TRUE;
}

// The button answers HTCAPTION: a press on it that comes without the hover
// capture (no move before it, a popup just closed over it) would otherwise
// start moving the edit inside its dialog.
void CUIBrowseButtonEdit::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    if (!PressIfOnButton(point, TRUE))
        CEdit::OnNcLButtonDown(hitTest, point);
}

// A second click soon after the first arrives as a double click: on the
// button it is one more press.
void CUIBrowseButtonEdit::OnNcLButtonDblClk(UINT hitTest, CPoint point)
{
    if (!PressIfOnButton(point, TRUE))
        CEdit::OnNcLButtonDblClk(hitTest, point);
}

void CUIBrowseButtonEdit::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!PressIfOnButton(point, FALSE))
        CEdit::OnLButtonDblClk(flags, point);
}

void CUIBrowseButtonEdit::OnMouseMove(UINT flags, CPoint point)
{
    // During a press, moving off the button releases its look and moving back presses it again;
    // the capture stays until the button is let go.
    if (m_tracking)
    {
        const BOOL on = IsOnButton(point);
        if (on != m_pressed)
        {
            m_pressed = on;
            RedrawButton();
        }
    }
    else if (m_hot && !IsOnButton(point))
    {
        m_hot = FALSE;
        // The hover's capture has to end with it, or other windows would get no mouse input. The
        // test leaves a capture taken by another window alone.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RedrawButton();
    }
    CEdit::OnMouseMove(flags, point);
}

// Starts the press. Until OnLButtonUp or OnCancelMode clears m_tracking, moves change only the
// look, and the place of the release decides whether the action runs.
void CUIBrowseButtonEdit::PressButton()
{
    SetFocus();
    m_pressed = TRUE;
    m_tracking = TRUE;
    SetCapture();
    RedrawButton();
}

void CUIBrowseButtonEdit::OnLButtonDown(UINT flags, CPoint point)
{
    if (!PressIfOnButton(point, FALSE))
        CEdit::OnLButtonDown(flags, point);
}

void CUIBrowseButtonEdit::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_tracking)
    {
        CEdit::OnLButtonUp(flags, point);
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The button returns to rest before the action runs, because a dialog keeps its own message
    // loop going inside RunBrowseAction and the button would look pressed all that time.
    m_pressed = m_hot = m_tracking = FALSE;
    RedrawButton();
    if (IsOnButton(point))
        RunBrowseAction();
}

// Windows sends this when, for example, a dialog opens in the middle of a press; the press is
// dropped without running the action.
void CUIBrowseButtonEdit::OnCancelMode()
{
    CEdit::OnCancelMode();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_pressed = m_hot = m_tracking = FALSE;
    RedrawButton();
}

void CUIBrowseButtonEdit::OnDestroy()
{
    if (m_calculatorPopup != nullptr)
    {
        // The member is cleared first because closing the popup calls back into
        // OnCalculatorClosed. ForgetOwnerEdit comes before WM_CLOSE so that the calculator no
        // longer refers to an edit being destroyed.
        CUICalculatorPopup* popup = m_calculatorPopup;
        m_calculatorPopup = nullptr;
        popup->m_calculator.ForgetOwnerEdit();
        if (::IsWindow(popup->GetSafeHwnd()))
            popup->SendMessage(WM_CLOSE);
    }
    CEdit::OnDestroy();
}

// ---- Keys ----

BOOL CUIBrowseButtonEdit::FilterKeyMessage(MSG* pMsg)
{
    if (pMsg->message == WM_CHAR && m_mode == BrowseCalculator && !IsCharAllowed((UINT)pMsg->wParam))
        return TRUE;
    // Alt turns an arrow key into WM_SYSKEYDOWN, so plain arrows still move the caret.
    if (pMsg->message == WM_SYSKEYDOWN && m_mode != BrowseNone &&
        (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_RIGHT))
    {
        RunBrowseAction();
        return TRUE;
    }
    return FALSE;
}

BOOL CUIBrowseButtonEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd == m_hWnd && FilterKeyMessage(pMsg))
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

BOOL CUIBrowseButtonEdit::IsCharAllowed(UINT ch)
{
    if (ch >= '0' && ch <= '9')
        return TRUE;
    CString text;
    if (GetSafeHwnd() != nullptr)
        GetWindowText(text);
    // The field holds one decimal separator of either kind: after 1,5 a point is refused too.
    if (ch == ',' || ch == '.')
        return text.Find('.') < 0 && text.Find(',') < 0;
    if (ch == '-')
    {
        int start = 0, end = 0;
        if (GetSafeHwnd() != nullptr)
            GetSel(start, end);
        return text.Find('-') < 0 && start == 0;
    }
    // Control characters pass, so that Backspace (8) and Ctrl+V (22) still reach the edit.
    return ch < 32 || ch == 127;
}

// ---- Browse actions ----

void CUIBrowseButtonEdit::RunBrowseAction()
{
    switch (m_mode)
    {
    case BrowseCalculator:
        RunCalculator();
        return;  // the calculator takes the focus, or the edit keeps it
    case BrowseFile:
        RunFileDialog();
        break;
    case BrowseFolder:
        RunFolderPicker();
        break;
    default:
        break;
    }
    // The window is tested because it can be destroyed while a dialog is running.
    if (GetSafeHwnd() != nullptr)
        SetFocus();
}

void CUIBrowseButtonEdit::RunCalculator()
{
    // Running the action with the popup open closes it, so the button works as a toggle.
    if (m_calculatorPopup != nullptr)
    {
        CUICalculatorPopup* popup = m_calculatorPopup;
        m_calculatorPopup = nullptr;
        if (::IsWindow(popup->GetSafeHwnd()))
            popup->SendMessage(WM_CLOSE);
        SetFocus();
        return;
    }
    CString text;
    GetWindowText(text);
    // A comma becomes the point that sscanf expects: 12,5 starts the calculator at 12.5. Trailing
    // text is ignored, and empty or unreadable text gives 0.
    text.Replace(',', '.');
    double value = 0.0;
    if (text.IsEmpty() || sscanf(text, "%lf", &value) != 1)
        value = 0.0;

    CUICalculatorPopup* popup = new CUICalculatorPopup(value, (UINT)GetDlgCtrlID(), this);
    if (m_calculatorExtraKeys.GetCount() > 0)
        popup->m_calculator.SetAdditionalKeys(m_calculatorExtraKeys);
    m_calculatorPopup = popup;
    CRect window;
    GetWindowRect(&window);
    // A popup that fails to come up has deleted itself.
    if (!popup->CreateAndShow(this, window.left, window.bottom, nullptr, FALSE, FALSE))
    {
        m_calculatorPopup = nullptr;
        SetFocus();
        return;
    }
    popup->m_calculator.SetFocus();
    CRect shown;
    popup->GetWindowRect(&shown);
    CUIPopupMenu::RefreshAllShadows(shown);
}

void CUIBrowseButtonEdit::RunFileDialog()
{
    CString text;
    GetWindowText(text);
    // The current text is offered as the initial file name.
    CFileDialog dialog(TRUE, m_defaultExt.IsEmpty() ? nullptr : (LPCSTR)m_defaultExt, text,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, m_filter.IsEmpty() ? nullptr : (LPCSTR)m_filter, this);
    if (dialog.DoModal() == IDOK)
    {
        SetWindowText(dialog.GetPathName());
        NotifyOwnerOfChange();
    }
    if (CWnd* parent = GetParent())
        parent->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CUIBrowseButtonEdit::RunFolderPicker()
{
    if (g_shellHelper == nullptr)
        return;
    CString text;
    GetWindowText(text);
    CString folder;
    if (g_shellHelper->BrowseForFolder(folder, this, text))
    {
        SetWindowText(folder);
        NotifyOwnerOfChange();
    }
}

void CUIBrowseButtonEdit::OnCalculatorExtraCommand(CUICalculator*, UINT) {}

void CUIBrowseButtonEdit::OnCalculatorClosed()
{
    m_calculatorPopup = nullptr;
}

void CUIBrowseButtonEdit::NotifyOwnerOfChange()
{
    CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
    if (target == nullptr || target->GetSafeHwnd() == nullptr)
        return;
    const int id = GetDlgCtrlID();
    // Posted, not sent, so the owner's handlers run from the message loop after the current call
    // has returned.
    target->PostMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), (LPARAM)m_hWnd);
    target->PostMessage(WM_COMMAND, MAKEWPARAM(id, EN_UPDATE), (LPARAM)m_hWnd);
}
