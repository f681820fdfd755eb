/*
 * Runs a modal colour chooser whose preview and two pages are kept in step through SetNewColor,
 * SetPageColors and SetCustomColor. OnInitDialog creates the pages and their sheet, or ends the
 * dialog with the system chooser's answer on a display below 8 bits. Screen picking lays a capture
 * window over the whole desktop and runs a private message loop, while the mouse handlers read
 * pixels from the screen. The palette is shared by pointer with the controls, and m_bOwnPalette
 * decides whether the dialog deletes it.
 */
#include "ui/extras/ColorsDialog.h"

#include <stdio.h>
#include "framework/App.h"
#include "framework/CommonDialogs.h"
#include "framework/PropertySheetCtrl.h"
#include "res/colors_ids.h"
#include "ui/extras/ColorsDialogCustomPage.h"
#include "ui/extras/ColorsDialogStandardPage.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNAMIC(CColorsDialog, CDialog)

BEGIN_MESSAGE_MAP(CColorsDialog, CDialog)
    ON_BN_CLICKED(IDC_UI_COLORS_SELECT, OnSelect)
    ON_WM_DESTROY()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

const char kCaptureClass[] = "OrvaneColorPickCapture";
// X servers without a compositor show an unpainted window as black, and the
// screen pixels read back are that black: the capture window is painted in a
// colour key, which makes it see-through while it still takes the mouse.
const COLORREF kCaptureKey = RGB(255, 0, 254);

// The transparent window over the desktop while picking: it paints nothing,
// so the screen stays visible, and hands its mouse to the dialog.
LRESULT CALLBACK CaptureWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Claims the background is erased, because WM_PAINT fills the whole update area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hWnd, &ps);
        ::SetBkColor(dc, kCaptureKey);
        ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &ps.rcPaint, nullptr, 0, nullptr);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
        HWND dialog = (HWND)::GetWindowLongPtrA(hWnd, GWLP_USERDATA);
        // The handle is stored only after the window has been shown, so mouse messages before that
        // are dropped.
        if (dialog) {
            // The casts through short keep negative coordinates negative; LOWORD alone would turn
            // -5 into 65531.
            POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
            ::MapWindowPoints(hWnd, dialog, &pt, 1);
            ::SendMessageA(dialog, message, wParam, MAKELPARAM(pt.x, pt.y));
        }
        return 0;
    }
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

BOOL RegisterCaptureClass(HCURSOR cursor)
{
    WNDCLASSA wc;
    // Registering the same class twice fails, so a class left from an earlier pick is reused,
    // together with the cursor it was registered with.
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), kCaptureClass, &wc))
        return TRUE;
    ZeroMemory(&wc, sizeof(wc));
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = CaptureWndProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kCaptureClass;
    return ::RegisterClassA(&wc) != 0;
}

} // namespace

CColorsDialog::CColorsDialog(COLORREF clrInit, DWORD, CWnd* pParentWnd, HPALETTE hPalette)
    : CDialog(IDD_UI_COLORS, pParentWnd), m_pSheet(nullptr), m_pPageStandard(nullptr), m_pPageCustom(nullptr),
      m_colorCurrent(clrInit), m_colorNew(clrInit), m_pPalette(nullptr), m_bOwnPalette(FALSE), m_bPicking(FALSE),
      m_hPickCursor(nullptr), m_hCaptureWnd(nullptr), m_colorPickStart(clrInit), m_bPickEnd(FALSE)
{
    if (hPalette)
        m_pPalette = CPalette::FromHandle(hPalette);
}

CColorsDialog::~CColorsDialog()
{
    // The sheet goes before the pages that were added to it. OnDestroy normally frees an owned
    // palette and clears the flag, so the delete below only acts when that has not happened.
    delete m_pSheet;
    delete m_pPageStandard;
    delete m_pPageCustom;
    if (m_bOwnPalette)
        delete m_pPalette;
}

INT_PTR CColorsDialog::DoModal()
{
    // The dialog's template and art live with the toolkit in this module.
    HINSTANCE old = AfxGetResourceHandle();
    // The resource handle is switched for the whole modal run and put back afterwards, so the
    // caller's own resource lookups are unaffected once this returns.
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    const INT_PTR result = CDialog::DoModal();
    AfxSetResourceHandle(old);
    return result;
}

void CColorsDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UI_COLORS_SELECT, m_btnSelect);
    DDX_Control(pDX, IDC_UI_COLORS_PLACEHOLDER, m_wndPlaceholder);
    DDX_Control(pDX, IDC_UI_COLORS_COLOR, m_wndPreview);
}

INT_PTR CColorsDialog::RunSystemDialog()
{
    CColorDialog dlg(m_colorCurrent, CC_FULLOPEN | CC_ANYCOLOR, this);
    const INT_PTR result = dlg.DoModal();
    // The new colour changes only on OK. Callers pass the result to EndDialog, so DoModal and
    // GetColor answer as if this dialog had been used.
    if (result == IDOK)
        m_colorNew = dlg.GetColor();
    return result;
}

// Expects m_pPalette to hold no owned palette, since it overwrites the pointer without deleting.
// On failure the members stay untouched, leaving a null palette that SetNewColor checks for.
void CColorsDialog::MakePalette()
{
    // The system palette's 256 entries, as the palette display shows them.
    struct
    {
        // Laid out like LOGPALETTE, which declares room for a single entry, but with space for all
        // 256.
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } log;
    log.version = 0x300;
    log.count = 256;
    // Zeroed first so that entries the display does not supply are black rather than stack
    // garbage.
    ZeroMemory(log.entries, sizeof(log.entries));
    HDC screen = ::GetDC(nullptr);
    ::GetSystemPaletteEntries(screen, 0, 256, log.entries);
    ::ReleaseDC(nullptr, screen);
    CPalette* pal = new CPalette;
    if (!pal->CreatePalette(reinterpret_cast<LOGPALETTE*>(&log))) {
        delete pal;
        return;
    }
    m_pPalette = pal;
    m_bOwnPalette = TRUE;
}

BOOL CColorsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd() && (pMain->GetExStyle() & WS_EX_LAYOUTRTL))
        ModifyStyleEx(0, WS_EX_LAYOUTRTL);

    // The system dialog runs to its end inside this call. The pages and sheet are never created on
    // this path, which is why the colour setters test for null pages.
    if (GetGlobalData().bitsPerPixel < 8) {
        EndDialog((int)RunSystemDialog());
        return TRUE;
    }
    if (m_pPalette == nullptr)
        MakePalette();

    m_wndPreview.SetType(colorpicker::FacePreview);
    m_wndPreview.SetPalette(m_pPalette);
    m_wndPreview.SetSecondColor(m_colorCurrent);
    m_wndPreview.SetColor(m_colorNew);

    m_pPageStandard = new CColorPage1;
    // Each page gets its back pointer before the sheet creates any windows.
    m_pPageStandard->m_pDialog = this;
    m_pPageCustom = new CColorPage2;
    m_pPageCustom->m_pDialog = this;
    m_pSheet = new CPropertySheetCtrl;
    m_pSheet->AddPage(m_pPageStandard);
    m_pSheet->AddPage(m_pPageCustom);
    CRect rc;
    // The placeholder only marks the place: its screen rectangle is converted to client
    // coordinates because the sheet becomes a child of the dialog.
    m_wndPlaceholder.GetWindowRect(&rc);
    ScreenToClient(&rc);
    if (!m_pSheet->CreateCtrl(this, rc, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // After the placeholder in the tab order, before OK.
    ::SetWindowPos(m_pSheet->GetSafeHwnd(), m_wndPlaceholder.GetSafeHwnd(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    SetPageColors(GetRValue(m_colorCurrent), GetGValue(m_colorCurrent), GetBValue(m_colorCurrent));
    SetCustomColor(GetRValue(m_colorCurrent), GetGValue(m_colorCurrent), GetBValue(m_colorCurrent));

    HBITMAP select = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_UI_COLORS_SELECT));
    if (select)
        m_btnSelect.SetImageFromBitmaps(select, TRUE, nullptr, TRUE);  // light grey is the bitmap's background
    // A cursor that fails to load leaves null; the later uses test for it, and picking goes on
    // with the ordinary cursor.
    m_hPickCursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_UI_COLORS_PICK_CURSOR));
    return TRUE;
}

void CColorsDialog::SetNewColor(COLORREF color)
{
    m_colorNew = color;
    COLORREF shown = color;
    // At 8 bits the preview gets a palette-index colour, while m_colorNew keeps the true RGB value
    // that GetColor returns.
    if (m_pPalette && m_pPalette->GetSafeHandle() && GetGlobalData().bitsPerPixel == 8)
        shown = PALETTEINDEX(::GetNearestPaletteIndex((HPALETTE)m_pPalette->GetSafeHandle(), color));
    m_wndPreview.m_colorCurrent = shown;
    if (m_wndPreview.GetSafeHwnd()) {
        // Painted at once, because WM_PAINT waits behind other messages and the preview would lag
        // during a stream of mouse moves.
        m_wndPreview.Invalidate();
        m_wndPreview.UpdateWindow();
    }
}

void CColorsDialog::SetPageColors(BYTE red, BYTE green, BYTE blue)
{
    // The pages are null before OnInitDialog has made them.
    if (m_pPageStandard == nullptr)
        return;
    m_pPageStandard->m_hexpicker.SetRGB(red, green, blue);
    m_pPageStandard->m_hexpickerGray.SetRGB(red, green, blue);
}

void CColorsDialog::SetCustomColor(BYTE red, BYTE green, BYTE blue)
{
    if (m_pPageCustom)
        m_pPageCustom->Setup(red, green, blue);
}

// ---- Copying the colour ----

void CColorsDialog::CopyCurrentColor()
{
    // The longest text, "RGB (255, 255, 255)", takes 20 bytes with its terminator.
    char text[48];
    snprintf(text, sizeof(text), "RGB (%d, %d, %d)", GetRValue(m_colorCurrent), GetGValue(m_colorCurrent),
             GetBValue(m_colorCurrent));
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    const size_t size = strlen(text) + 1;
    // The clipboard requires movable memory, and CF_TEXT a terminating null, which size includes.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (mem) {
        void* p = ::GlobalLock(mem);
        if (p) {
            memcpy(p, text, size);
            ::GlobalUnlock(mem);
            // Once this succeeds the system owns the block, so it is freed here only on failure.
            if (!::SetClipboardData(CF_TEXT, mem))
                ::GlobalFree(mem);
        } else {
            ::GlobalFree(mem);
        }
    }
    ::CloseClipboard();
}

BOOL CColorsDialog::PreTranslateMessage(MSG* pMsg)
{
    // Catches Ctrl+C and Ctrl+Insert whichever control has the focus. The message still goes on to
    // the base class, so that control gets the key too.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == 'C' || pMsg->wParam == VK_INSERT) &&
        (::GetKeyState(VK_CONTROL) & 0x8000))
        CopyCurrentColor();
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- Screen picking ----

void CColorsDialog::OnSelect()
{
    // The private loop dispatches messages, so the button's command could arrive again during a
    // pick.
    if (m_bPicking)
        return;
    if (!RegisterCaptureClass(m_hPickCursor))
        return;
    // The virtual screen covers all monitors; its origin is negative when one lies left of or
    // above the primary.
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_hCaptureWnd = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, kCaptureClass, "", WS_POPUP,
                                      x, y, cx, cy, m_hWnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (m_hCaptureWnd == nullptr)
        return;
    ::SetLayeredWindowAttributes(m_hCaptureWnd, kCaptureKey, 0, LWA_COLORKEY);
    ::ShowWindow(m_hCaptureWnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_hCaptureWnd);
    ::SetWindowLongPtrA(m_hCaptureWnd, GWLP_USERDATA, (LONG_PTR)m_hWnd);
    // Set only once the capture window exists, so the early returns above leave no half-started
    // pick.
    m_bPicking = TRUE;
    if (m_hPickCursor)
        ::SetCursor(m_hPickCursor);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
    // Capture brings mouse messages to the dialog wherever the pointer is.
    SetCapture();
    m_colorPickStart = m_colorNew;
    // A flag left TRUE by the previous pick would end the loop before its first message.
    m_bPickEnd = FALSE;
    PickLoop();
    // Harmless if OnDestroy has already ended the pick during the loop, as each step checks its
    // state.
    EndPicking();
}

void CColorsDialog::PickLoop()
{
    CWinThread* thread = AfxGetThread();
    while (m_bPicking && !m_bPickEnd) {
        MSG msg;
        // Peeks without removing, so the thread sleeps in WaitMessage while the queue is empty and
        // GetMessageW below does not block on it.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ::WaitMessage();
            continue;
        }
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            // WM_QUIT ends picking as Escape does; the outer loop still has to see it.
            SetNewColor(m_colorPickStart);
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_KEYDOWN) {
            // Enter keeps the last colour read; Escape puts back the one saved when the pick
            // began.
            if (msg.wParam == VK_RETURN)
                break;
            if (msg.wParam == VK_ESCAPE) {
                SetNewColor(m_colorPickStart);
                break;
            }
            continue;
        }
        // The remaining keyboard messages are swallowed, so typing cannot operate the dialog's
        // controls or its system menu during a pick.
        if (msg.message == WM_KEYUP || msg.message == WM_CHAR || msg.message == WM_SYSKEYDOWN ||
            msg.message == WM_SYSKEYUP || msg.message == WM_SYSCHAR)
            continue;
        if (!(thread && thread->PreTranslateMessage(&msg))) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // The thread's normal loop is suspended meanwhile, so idle work is run from here after
        // each dispatched message.
        if (thread)
            thread->OnIdle(0);
    }
}

void CColorsDialog::EndPicking()
{
    // Capture is released only if the dialog still holds it; another window may have taken it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_hCaptureWnd) {
        ::DestroyWindow(m_hCaptureWnd);
        m_hCaptureWnd = nullptr;
    }
    m_bPicking = FALSE;
}

void CColorsDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bPicking) {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    // The point is relative to the dialog, whereas the screen DC needs screen coordinates.
    POINT pt = point;
    ::ClientToScreen(m_hWnd, &pt);
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    // GetPixel gives CLR_INVALID for a point it cannot read; the last good colour then stays.
    if (c != CLR_INVALID)
        SetNewColor(c);
}

void CColorsDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bPicking) {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    // Samples at the click itself, since the last move may have been elsewhere. The loop notices
    // m_bPickEnd after this handler returns, and OnSelect then cleans up.
    OnMouseMove(nFlags, point);
    m_bPickEnd = TRUE;
    SetPageColors(GetRValue(m_colorNew), GetGValue(m_colorNew), GetBValue(m_colorNew));
    SetCustomColor(GetRValue(m_colorNew), GetGValue(m_colorNew), GetBValue(m_colorNew));
}

BOOL CColorsDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_bPicking && m_hPickCursor) {
        ::SetCursor(m_hPickCursor);
        // TRUE stops further handling, which would otherwise set the cursor back.
        return TRUE;
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Life ----

void CColorsDialog::OnDestroy()
{
    // Clearing m_bPicking also lets a PickLoop still on the stack finish.
    if (m_bPicking)
        EndPicking();
    // The preview drops its pointer before the palette is deleted.
    m_wndPreview.SetPalette(nullptr);
    if (m_bOwnPalette) {
        delete m_pPalette;
        m_pPalette = nullptr;
        m_bOwnPalette = FALSE;
    }
    CDialog::OnDestroy();
}

void CColorsDialog::OnSysColorChange()
{
    CDialog::OnSysColorChange();
    // A palette supplied by the caller is left alone, and this handler then does nothing more.
    if (!m_bOwnPalette)
        return;
    GetGlobalData().RefreshSystemColors();
    if (GetGlobalData().bitsPerPixel >= 8) {
        delete m_pPalette;
        m_pPalette = nullptr;
        m_bOwnPalette = FALSE;
        MakePalette();
        // The controls still hold the deleted palette's address, so each one is given the new
        // pointer, or null if MakePalette failed.
        m_wndPreview.SetPalette(m_pPalette);
        if (m_pPageStandard) {
            m_pPageStandard->m_hexpicker.SetPalette(m_pPalette);
            m_pPageStandard->m_hexpickerGray.SetPalette(m_pPalette);
        }
        if (m_pPageCustom) {
            m_pPageCustom->m_wndField.SetPalette(m_pPalette);
            m_pPageCustom->m_wndLum.SetPalette(m_pPalette);
        }
        Invalidate();
        return;
    }
    // Below 8 bits the dialog hides and ends with the system chooser's result, as OnInitDialog
    // does.
    ShowWindow(SW_HIDE);
    EndDialog((int)RunSystemDialog());
}
