/*
 * Implements a toolbar button that stands for one command of another toolbar and, when held down,
 * opens a popup copy of that toolbar to pick a different one. The button finds its source toolbar
 * by control id, and a timer started by the press opens the frame, which fills its inner bar from
 * the source and takes the mouse capture. Releasing over an item makes it the button's command,
 * posts it to the owner and destroys the frame. Button and frame point at each other through
 * m_openFrame and m_owningButton, so whichever goes first must cut both links. The frame deletes
 * itself after its window is gone.
 */
#include "ui/extras/DropDownToolBar.h"

#include "framework/Archive.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"
#include "res/frame_ids.h"
#include "ui/customize/MenuSound.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/LookDrawing.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_SERIAL(CUIDropDownToolBar, CUIToolBar, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNCREATE(CUIDropDownFrame, CMiniFrameWnd)
IMPLEMENT_SERIAL(CUIDropDownToolbarButton, CUIToolbarButton, VERSIONABLE_SCHEMA | 1)

CUIDropDownToolbarButton* CUIDropDownToolbarButton::s_pressed = nullptr;
CString CUIDropDownFrame::s_className;

namespace {

// Hot style of an item under the pointer in the popup, and the customise
// menu commands a drop-down button offers none of.
const UINT kHotStyle = UITB_PRESSED;
const UINT kIdlePrompt = 57345;
const UINT kCustomizeItemsDisabled[] = {16914, 16915, 16916, 16913, 16911};
// CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM
// and CBRS_GRIPPER.
const DWORD kAlignLeftRight = 0x5000;
const DWORD kAlignTopBottom = 0xA000;
const DWORD kGripperStyle = 0x400000;

} // namespace

// Works in screen coordinates and moves the popup only when it would cross the right or bottom
// edge. With a work area ending at 1000 and a popup 100 wide wanted at x 950, a horizontal parent
// gives 1000 - 100 - 1 = 899, while a vertical one puts the popup on the left of the bar.
CPoint PlaceDropDown(const DropDownPlacementInput& in)
{
    CPoint at = in.wanted;
    if (at.x + in.size.cx > in.workArea.right) {
        if (in.verticalParent)
            at.x = in.parentBar.left - in.size.cx;
        else
            at.x = in.workArea.right - in.size.cx - 1;
    }
    if (at.y + in.size.cy > in.workArea.bottom) {
        // With a known button the popup flips above it: a button top of 700 and a height of 60
        // give 700 - 60 - 4 = 636. If there is no room above either, the top of the work area
        // wins.
        if (in.hasButton)
            at.y = in.button.top - in.size.cy - 4;
        else
            at.y -= in.size.cy;
        if (at.y < in.workArea.top)
            at.y = in.workArea.top;
    }
    return at;
}

// ---- The drop-down toolbar ----

BEGIN_MESSAGE_MAP(CUIDropDownToolBar, CUIToolBar)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CUIDropDownToolBar::CUIDropDownToolBar() : m_lastPopupPoint(-1, -1), m_trackingLeaveInPopup(FALSE)
{
    m_locked = TRUE;
}

// The caller's BOOL is dropped and TRUE passed to the base class, here and in the three loaders
// that follow.
BOOL CUIDropDownToolBar::LoadImagesById(UINT mainId, UINT coldId, UINT menuId, BOOL, UINT disabledId,
                                        UINT disabledMenuId)
{
    return CUIToolBar::LoadImagesById(mainId, coldId, menuId, TRUE, disabledId, disabledMenuId);
}

BOOL CUIDropDownToolBar::LoadFromResourceById(UINT resourceId, UINT coldId, UINT menuId, BOOL, UINT disabledId,
                                              UINT disabledMenuId, UINT mainId)
{
    return CUIToolBar::LoadFromResourceById(resourceId, coldId, menuId, TRUE, disabledId, disabledMenuId, mainId);
}

BOOL CUIDropDownToolBar::LoadImages(const ToolbarImageIds& ids, BOOL) { return CUIToolBar::LoadImages(ids, TRUE); }

BOOL CUIDropDownToolBar::LoadFromResource(UINT resourceId, const ToolbarImageIds& ids, BOOL)
{
    return CUIToolBar::LoadFromResource(resourceId, ids, TRUE);
}

// Tells the two uses of this class apart: null means an ordinary toolbar, non-null the copy inside
// a popup. The mouse handlers, OnItemClicked and the button's search for its source toolbar all
// branch on it.
CUIDropDownFrame* CUIDropDownToolBar::GetDropDownFrame() const
{
    CWnd* parent = GetParent();
    return parent && parent->IsKindOf(RUNTIME_CLASS(CUIDropDownFrame)) ? static_cast<CUIDropDownFrame*>(parent)
                                                                        : nullptr;
}

CUIImageStrip* CUIDropDownToolBar::GetImageStripForPainting(BOOL userImage)
{
    if (userImage)
        return CUIToolBar::GetUserImages();
    // ChooseImageStrip fills all three pointers, but the drop-down button paints from the main
    // strip alone. The result can be null if no main strip is chosen, and Paint checks for that.
    CUIImageStrip* main = nullptr;
    CUIImageStrip* cold = nullptr;
    CUIImageStrip* disabled = nullptr;
    ChooseImageStrip(main, cold, disabled);
    return main;
}

// Turns the popup's empty inner bar into a double of the source: image strips and sizes first,
// then the buttons one by one. The owner is set as well, so that a choice goes where the source's
// own commands go.
void CUIDropDownToolBar::CopyFromSource(CUIDropDownToolBar& source, CWnd* owner)
{
    m_locked = TRUE;
    for (int strip : {stripMain, stripCold, stripDisabled})
        source.m_ownStrips[strip].ShareInto(m_ownStrips[strip]);
    m_ownButtonSize = source.m_ownButtonSize;
    m_ownImageSize = source.m_ownImageSize;
    m_ownLargeButtonSize = source.m_ownLargeButtonSize;
    m_ownLargeImageSize = source.m_ownLargeImageSize;
    // The inner bar sits in a popup and is not meant to be dragged, so any gripper is taken off.
    SetBarStyle(GetBarStyle() & ~kGripperStyle);
    if (owner)
        SetOwner(owner);
    m_commandsToFrame = source.m_commandsToFrame;
    for (int i = 0; i < source.GetButtonCount(); i++)
        InsertButtonCopy(*source.GetButton(i));
}

void CUIDropDownToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CUIDropDownFrame* frame = GetDropDownFrame();
    if (!frame) {
        HandleMouseMove(nFlags, point);
        return;
    }
    // In whole pixels a difference below 1 means the same point, so a repeated move message
    // without real movement is dropped.
    if (abs(point.x - m_lastPopupPoint.x) < 1 && abs(point.y - m_lastPopupPoint.y) < 1)
        return;
    m_lastPopupPoint = point;

    int hot = HitTestButton(point);
    // A separator, or a disabled item where those are not highlighted, counts as no item at all.
    // The index -1 then runs through the rest of the method, which relies on GetButton giving null
    // for it.
    if (CUIToolbarButton* item = GetButton(hot)) {
        if (item->IsSeparator() || ((item->m_nStyle & UITB_DISABLED) && !HighlightsDisabledItems()))
            hot = -1;
    }
    // The leave notice is requested once and the flag keeps later moves from asking again;
    // OnMouseLeave clears it, so the next entry makes a new request.
    if (!m_trackingLeaveInPopup)
        m_trackingLeaveInPopup = RequestMouseLeave(m_hWnd) != 0;
    if (hot != m_hotIndex) {
        const int old = m_hotIndex;
        if (CUIToolbarButton* item = GetButton(old))
            SetButtonStyle(old, item->m_nStyle & ~kHotStyle);
        if (CUIToolbarButton* item = GetButton(hot))
            SetButtonStyle(hot, item->m_nStyle | kHotStyle);
        m_hotIndex = hot;
        // Both the item losing the highlight and the one gaining it are repainted, and
        // UpdateWindow shows the change at once while the mouse is still moving.
        InvalidateButton(old);
        InvalidateButton(hot);
        UpdateWindow();
    }
    if (CUIToolbarButton* item = GetButton(hot)) {
        ShowCommandPrompt(item->m_nID);
    } else if (ActivePopupMenu == nullptr) {
        // Off any item the status text goes back to the idle prompt, unless a popup menu is
        // active.
        CWnd* owner = GetOwner() ? GetOwner() : GetParent();
        if (IsLiveWindow(owner))
            owner->SendMessage(WM_SETMESSAGESTRING, kIdlePrompt);
    }
    SetSelectedButton(hot);
}

LRESULT CUIDropDownToolBar::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    if (!GetDropDownFrame())
        return HandleMouseLeave(wParam, lParam);
    m_trackingLeaveInPopup = FALSE;
    // Forgetting the last point lets the pointer come back at the very same pixel without
    // OnMouseMove taking it for a repeat.
    m_lastPopupPoint = CPoint(-1, -1);
    if (CUIToolbarButton* item = GetButton(m_hotIndex)) {
        const int old = m_hotIndex;
        SetButtonStyle(old, item->m_nStyle & ~kHotStyle);
        m_hotIndex = -1;
        InvalidateButton(old);
        UpdateWindow();
    }
    SetSelectedButton(-1);
    return 0;
}

// In a popup this is the end of a press that began on the drop-down button: the button was held
// down, the pointer dragged here, and the release chooses or cancels.
void CUIDropDownToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CUIDropDownFrame* frame = GetDropDownFrame();
    if (!frame || IsCustomizeMode()) {
        HandleLButtonUp(nFlags, point);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        // A release outside the bar cancels. Destroying the frame also deletes this bar, which is
        // a member of it, so the method must return without touching its own fields.
        frame->DestroyWindow();
        return;
    }
    if (CUIToolbarButton* item = GetButton(m_hotIndex))
        item->m_nStyle &= ~kHotStyle;
    // The press itself went to the parent bar, so the highlighted item is entered as the pressed
    // one for HandleLButtonUp to treat the release as a click on it.
    m_pressedIndex = m_hotIndex;
    // A choice destroys the frame, and this bar with it: the frame goes
    // only after the bar's own release handling has returned.
    HWND self = m_hWnd;
    // OnItemClicked sets this flag when a command is chosen; clearing it first keeps an earlier
    // choice from counting.
    m_chosen = FALSE;
    HandleLButtonUp(nFlags, point);
    // The window test comes first because the release handling may already have destroyed the bar,
    // and m_chosen must not be read from a deleted object.
    if (::IsWindow(self) && m_chosen)
        frame->DestroyWindow();
}

// In a popup a click changes the owning button's command and then runs it. A disabled item or one
// with id 0 or -1 returns FALSE and leaves m_chosen clear, so OnLButtonUp does not close the popup
// for it.
BOOL CUIDropDownToolBar::OnItemClicked(CUIToolbarButton* item)
{
    CUIDropDownFrame* frame = GetDropDownFrame();
    if (!frame)
        return CUIToolBar::OnItemClicked(item);
    if (!item || (item->m_nStyle & UITB_DISABLED) || item->m_nID == 0 || item->m_nID == (UINT)-1)
        return FALSE;
    if (CUIDropDownToolbarButton* button = frame->GetOwningButton())
        button->SetDefaultCommand(item->m_nID);
    CWnd* owner = GetOwner() ? GetOwner() : GetParent();
    // The command is posted, not sent, so its handler runs from the message loop after this
    // release has been dealt with, not in the middle of it.
    if (IsLiveWindow(owner))
        ::PostMessageA(owner->GetSafeHwnd(), WM_COMMAND, item->m_nID, 0);
    m_chosen = TRUE;
    return TRUE;
}

// While the popup bar holds the capture, its mouse messages go straight to its window procedure
// and skip the base class's translation.
BOOL CUIDropDownToolBar::PreTranslateMessage(MSG* pMsg)
{
    const BOOL mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (mouse && pMsg->hwnd == m_hWnd && ::GetCapture() == m_hWnd && GetDropDownFrame()) {
        ::DispatchMessageW(pMsg);
        // A dispatched release may have destroyed the frame together with this bar, so no member
        // is used from here on.
        return TRUE;
    }
    return CUIToolBar::PreTranslateMessage(pMsg);
}

// The frame passed in is ignored: the bar updates against its own command target, or against null
// when that target is not a frame window.
void CUIDropDownToolBar::RefreshCommandUI(CFrameWnd*, BOOL disableIfNoHandler)
{
    CWnd* target = GetCommandTarget();
    CUIToolBar::RefreshCommandUI(target && target->IsFrameWnd() ? static_cast<CFrameWnd*>(target) : nullptr,
                                 disableIfNoHandler);
}

// ---- The popup ----

BEGIN_MESSAGE_MAP(CUIDropDownFrame, CMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIDropDownFrame::CUIDropDownFrame()
    : m_owningButton(nullptr), m_sourceToolbar(nullptr), m_x(0), m_y(0), m_destroyToolbar(1)
{
}

CUIDropDownFrame::~CUIDropDownFrame() {}

// The window class is registered on first use and its name kept for later popups. CS_SAVEBITS asks
// Windows to keep the screen contents underneath, which suits a small window that is soon gone.
LPCSTR CUIDropDownFrame::GetWindowClassName()
{
    if (s_className.IsEmpty())
        s_className = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                          (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1), nullptr);
    return s_className;
}

BOOL CUIDropDownFrame::Create(CWnd* parent, int x, int y, CUIDropDownToolBar* source)
{
    RequestMenuSound(2);
    // The source and the position must be stored before CreateEx, because OnCreate runs inside
    // that call and reads them to fill and place the popup.
    m_sourceToolbar = source;
    // The pair -1, -1 means that no place was given. The popup then opens 5 pixels inside the
    // parent's client area: an origin of (200, 300) on screen gives (205, 305).
    if (x == -1 && y == -1) {
        CPoint origin(0, 0);
        if (IsLiveWindow(parent)) {
            parent->ClientToScreen(&origin);
            origin.Offset(5, 5);
        }
        x = origin.x;
        y = origin.y;
    }
    m_x = x;
    m_y = y;
    CWnd* owner = nullptr;
    if (IsLiveWindow(parent)) {
        owner = parent->GetOwner();
        if (!owner)
            owner = parent->GetParent();
    }
    // The window starts with an empty rectangle; RecalcPlacement, called from OnCreate, gives it
    // its real size.
    if (!CreateEx(0, GetWindowClassName(), m_caption, WS_POPUP, CRect(x, y, x, y), owner, 0))
        return FALSE;
    // Shown without activation, so the window the user was working in stays active.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

int CUIDropDownFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CWnd* parentBar = m_owningButton ? m_owningButton->GetParentToolBar() : nullptr;
    // A button without a parent bar, or on a parent that is not a CUIBaseToolBar, is treated as
    // lying on a horizontal one.
    const BOOL horizontalParent = !parentBar || !parentBar->IsKindOf(RUNTIME_CLASS(CUIBaseToolBar)) ||
                                  static_cast<CUIBaseToolBar*>(parentBar)->IsHorizontal();
    // The popup runs across its parent: a horizontal bar gets a left/right aligned inner bar, that
    // is a column, and a vertical bar gets a row.
    const DWORD style = WS_CHILD | WS_VISIBLE | (horizontalParent ? kAlignLeftRight : kAlignTopBottom);
    if (!m_toolbar.CreateBarEx(this, 0x800, style, CRect(1, 1, 1, 1), kDropDownInnerBarId))
        return -1;
    if (m_sourceToolbar) {
        CWnd* owner = m_sourceToolbar->GetOwner() ? m_sourceToolbar->GetOwner() : m_sourceToolbar->GetParent();
        m_toolbar.CopyFromSource(*m_sourceToolbar, owner);
    }
    RecalcPlacement();
    ::ReleaseCapture();
    // The mouse button is still down from the press that opened the popup. Taking the capture
    // sends the coming moves and the release to the inner bar, where OnMouseMove and OnLButtonUp
    // expect them.
    m_toolbar.SetCapture();
    return 0;
}

void CUIDropDownFrame::RecalcPlacement()
{
    if (!::IsWindow(m_toolbar.GetSafeHwnd()))
        return;
    CSize size = m_toolbar.CalcButtonsSize(!m_toolbar.IsHorizontal());
    // The extra 6 pixels cover the 2 that OnSize leaves on each side for the edges, plus 2 to
    // spare: buttons of 23 by 66 need a frame of 29 by 72.
    size.cx += 6;
    size.cy += 6;
    DropDownPlacementInput in;
    in.wanted = CPoint(m_x, m_y);
    in.size = size;
    in.workArea = lookdraw::WorkAreaNear(in.wanted);
    if (m_owningButton) {
        CWnd* parentBar = m_owningButton->GetParentToolBar();
        if (IsLiveWindow(parentBar)) {
            in.hasButton = TRUE;
            in.button = m_owningButton->m_rect;
            // The button's rectangle is kept in its bar's client coordinates and has to become a
            // screen rectangle like the work area.
            parentBar->ClientToScreen(&in.button);
            parentBar->GetWindowRect(&in.parentBar);
            in.verticalParent = parentBar->IsKindOf(RUNTIME_CLASS(CUIBaseToolBar)) &&
                                !static_cast<CUIBaseToolBar*>(parentBar)->IsHorizontal();
        }
    }
    const CPoint at = PlaceDropDown(in);
    // The corrected position replaces the wanted one, so another call starts from where the popup
    // really is.
    m_x = at.x;
    m_y = at.y;
    SetWindowPos(nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIDropDownFrame::OnSize(UINT nType, int cx, int cy)
{
    CMiniFrameWnd::OnSize(nType, cx, cy);
    // Size messages can arrive while the window is being created and the inner bar does not exist
    // yet.
    if (::IsWindow(m_toolbar.GetSafeHwnd()))
        m_toolbar.SetWindowPos(nullptr, 2, 2, cx - 4, cy - 4, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Draws two nested one-pixel edges, which fill the 2-pixel margin that OnSize keeps free around
// the inner bar.
void CUIDropDownFrame::OnPaint()
{
    CPaintDC dc(this);
    CGlobalUIData& d = GetGlobalData();
    CRect rect;
    GetClientRect(&rect);
    dc.Draw3dRect(&rect, d.colorBarLight, d.colorBarDarkShadow);
    rect.DeflateRect(1, 1);
    dc.Draw3dRect(&rect, d.colorBarHighlight, d.colorBarShadow);
}

BOOL CUIDropDownFrame::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillRect(&rect, &GetGlobalData().brushBarFace);
    return TRUE;
}

// A click on the popup is still delivered but does not activate it.
int CUIDropDownFrame::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }



void CUIDropDownFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CMiniFrameWnd::OnActivateApp(bActive, dwThreadID);
    // Switching to another application closes the popup, except in customise mode. This must stay
    // the last statement, since the frame deletes itself when destroyed.
    if (!bActive && !CUIToolBar::IsCustomizeMode())
        DestroyWindow();
}

void CUIDropDownFrame::OnDestroy()
{
    if (::GetCapture() == m_toolbar.GetSafeHwnd())
        ::ReleaseCapture();
    if (m_owningButton) {
        // The button lets go of the frame before the release is sent below, so handling that
        // release does not act on a frame already being destroyed.
        m_owningButton->ForgetFrame();
        m_owningButton->m_nStyle &= ~UITB_PRESSED;
        CWnd* bar = m_owningButton->GetParentToolBar();
        if (IsLiveWindow(bar)) {
            // The bar still holds the press that opened the popup. In a
            // popup menu that release may close the menu, and the button
            // goes with the menu's bar.
            const HWND barWindow = bar->GetSafeHwnd();
            CPoint cursor;
            ::GetCursorPos(&cursor);
            bar->ScreenToClient(&cursor);
            bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cursor.x, cursor.y));
            // If the release removed the bar, or the button from it, the pointer is dropped here;
            // otherwise PostNcDestroy would call into a deleted button.
            if (!::IsWindow(barWindow) || (bar->IsKindOf(RUNTIME_CLASS(CUIToolBar)) &&
                                           static_cast<CUIToolBar*>(bar)->ButtonToIndex(m_owningButton) < 0))
                m_owningButton = nullptr;
        }
        if (m_owningButton)
            m_owningButton->SelectOnMenuBar(FALSE);
    }
    if (m_destroyToolbar && ::IsWindow(m_toolbar.GetSafeHwnd()))
        m_toolbar.DestroyWindow();
    CMiniFrameWnd::OnDestroy();
}

// Runs after the window is gone and frees the object, so a frame must be allocated with new, as
// OpenDropDown does. The owning button is null here when the button itself closed the popup.
void CUIDropDownFrame::PostNcDestroy()
{
    CUIDropDownToolbarButton* button = m_owningButton;
    m_owningButton = nullptr;
    if (button)
        button->OnPopupDestroyed();
    delete this;
}

// ---- The button ----

CUIDropDownToolbarButton::CUIDropDownToolbarButton()
    : m_dropDownToolbarId(0), m_openFrame(nullptr), m_parentToolbar(nullptr), m_timer(0), m_defaultImage(0),
      m_painting(FALSE), m_defaultIsUserImage(FALSE), m_pressStart(0)
{
    m_locked = TRUE;
    m_showImage = TRUE;
}

// The button starts with the toolbar's first item that is not a separator. The id has to be stored
// before SetDefaultCommand, which uses it to look the toolbar up; a null toolbar leaves id 0 and a
// button without a drop-down.
CUIDropDownToolbarButton::CUIDropDownToolbarButton(LPCSTR name, CUIDropDownToolBar* toolbar)
    : CUIDropDownToolbarButton()
{
    m_name = name;
    m_dropDownToolbarId = toolbar ? toolbar->GetDlgCtrlID() : 0;
    if (toolbar && toolbar->GetButtonCount() > 0)
        for (int i = 0; i < toolbar->GetButtonCount(); i++)
            if (!toolbar->GetButton(i)->IsSeparator()) {
                SetDefaultCommand(toolbar->GetButton(i)->m_nID);
                break;
            }
}

CUIDropDownToolbarButton::~CUIDropDownToolbarButton()
{
    StopPressTimer();
    if (m_openFrame) {
        CUIDropDownFrame* frame = m_openFrame;
        // Both links are cut before the window is destroyed, so the frame's OnDestroy and
        // PostNcDestroy do not call back into a button that is half gone.
        m_openFrame = nullptr;
        frame->SetOwningButton(nullptr);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
    }
}

// Searches the list of toolbars afresh on each call instead of keeping a pointer, so the source
// may be created late or destroyed early. Callers must accept null, which makes the button a plain
// one.
CUIDropDownToolBar* CUIDropDownToolbarButton::GetDropDownToolBar() const
{
    if (m_dropDownToolbarId == 0)
        return nullptr;
    for (CUIToolBar* bar : CUIToolBar::GetAllToolbars()) {
        if (!bar->IsKindOf(RUNTIME_CLASS(CUIDropDownToolBar)) || !::IsWindow(bar->GetSafeHwnd()))
            continue;
        CUIDropDownToolBar* dropDown = static_cast<CUIDropDownToolBar*>(bar);
        // Bars inside a popup are of the same class and are passed over, so that the search finds
        // the real toolbar and not a copy of it.
        if (dropDown->GetDropDownFrame() == nullptr && (UINT)bar->GetDlgCtrlID() == m_dropDownToolbarId)
            return dropDown;
    }
    return nullptr;
}

// Makes a command the button's own and works out which image shows it. If the toolbar is missing
// or lacks the command, the id is still taken and the image stays 0.
void CUIDropDownToolbarButton::SetDefaultCommand(UINT commandId)
{
    m_nID = commandId;
    m_defaultImage = 0;
    m_defaultIsUserImage = FALSE;
    CUIDropDownToolBar* bar = GetDropDownToolBar();
    if (!bar)
        return;
    int real = 0;
    for (int i = 0; i < bar->GetButtonCount(); i++) {
        CUIToolbarButton* item = bar->GetButton(i);
        if (item->IsSeparator())
            continue;
        if (item->m_nID == commandId) {
            m_defaultIsUserImage = item->IsUserImage();
            // Images are counted by position without the separators, so the strip must hold them
            // in button order. With Cut, separator, Copy and Paste, choosing Paste gives image 2.
            // A user image has its own index instead.
            m_defaultImage = m_defaultIsUserImage ? item->GetUserImage() : real;
            return;
        }
        real++;
    }
}

// Loading must read the values in the order they were saved: base state, toolbar id, name, image.
// Whether the image is a user image is not stored; SetDefaultCommand finds it out again from the
// toolbar.
void CUIDropDownToolbarButton::ArchiveState(CArchive& ar)
{
    CUIToolbarButton::ArchiveState(ar);
    if (ar.IsLoading()) {
        UINT id = 0;
        ar >> id;
        m_dropDownToolbarId = id;
        ar >> m_name;
        ar >> m_defaultImage;
        const int image = m_defaultImage;
        SetDefaultCommand(m_nID);
        // Without its toolbar the stored image stays what it was.
        if (!GetDropDownToolBar())
            m_defaultImage = image;
        return;
    }
    ar << (UINT)m_dropDownToolbarId;
    ar << m_name;
    ar << m_defaultImage;
}

// Copies what the button stands for and not its live state: the open frame, the press timer and
// the parent bar belong to one button on one bar. A source of another class gets the base copy
// alone.
void CUIDropDownToolbarButton::AssignFrom(const CUIToolbarButton& source)
{
    CUIToolbarButton::AssignFrom(source);
    if (!source.IsKindOf(RUNTIME_CLASS(CUIDropDownToolbarButton)) || &source == this)
        return;
    const CUIDropDownToolbarButton& other = static_cast<const CUIDropDownToolbarButton&>(source);
    m_dropDownToolbarId = other.m_dropDownToolbarId;
    m_name = other.m_name;
    m_defaultImage = other.m_defaultImage;
    m_defaultIsUserImage = other.m_defaultIsUserImage;
}

CSize CUIDropDownToolbarButton::MeasureSize(CDC* dc, const CSize& defaultSize, BOOL horizontal)
{
    CUIDropDownToolBar* bar = GetDropDownToolBar();
    // A button that has no command yet, for example because its toolbar did not exist earlier,
    // takes the first real item now.
    if (m_nID == 0 && bar) {
        for (int i = 0; i < bar->GetButtonCount(); i++)
            if (!bar->GetButton(i)->IsSeparator()) {
                SetDefaultCommand(bar->GetButton(i)->m_nID);
                break;
            }
    }
    const int image = m_image;
    // The base class measures m_image, so the current command's image is lent to it for the call
    // and the button's own index put back afterwards.
    m_image = m_defaultImage;
    CSize size = CUIToolbarButton::MeasureSize(dc, defaultSize, horizontal);
    m_image = image;
    // Leaves extra width for the corner triangle, which Paint draws under the same condition.
    if (bar)
        size.cx += CUIToolBar::IsLargeIcons() ? 9 : 4;
    return size;
}

void CUIDropDownToolbarButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip* strip, BOOL horizontal,
                                     BOOL customizeMode, BOOL highlighted, BOOL drawBorder, BOOL grayDisabled)
{
    CUIDropDownToolBar* bar = GetDropDownToolBar();
    CUIImageStrip* own = bar ? bar->GetImageStripForPainting(m_defaultIsUserImage) : nullptr;
    // The bar that paints the button prepared its own strip; the drop-down
    // toolbar's strip is prepared here, inside that.
    ImageStripDrawState state;
    BOOL ownDrawing = FALSE;
    // The drop-down toolbar's strip is used when it differs from the one already prepared, has
    // images and can begin drawing; otherwise the strip passed in stays in use.
    if (own && own != strip && own->GetCount() > 0 &&
        own->BeginDraw(state, 0, 0, GetVisualManager()->m_fadeInactiveImages)) {
        strip = own;
        ownDrawing = TRUE;
    }
    // The base painting draws the current command's image in place of the
    // button's own.
    const int image = m_image;
    const int userImage = m_userImage;
    const BOOL userFlag = m_userImageFlag;
    m_image = m_defaultImage;
    // m_defaultImage is an index into either the toolbar's strip or the user images, so it goes
    // into both fields and the flag set next decides which one counts.
    m_userImage = m_defaultImage;
    m_userImageFlag = m_defaultIsUserImage && own != nullptr;
    m_painting = TRUE;
    // In a menu the row draws no button border.
    CUIToolbarButton::Paint(dc, rect, strip, horizontal, customizeMode, highlighted, drawBorder && !IsInPopupMenu(),
                            grayDisabled);
    m_painting = FALSE;
    if (ownDrawing)
        own->EndDraw(state);
    m_image = image;
    m_userImage = userImage;
    m_userImageFlag = userFlag;

    // The triangle in the bottom-right corner, one pixel further while the
    // button is held down; none on a plain button.
    if (!bar)
        return;
    const BOOL large = CUIToolBar::IsLargeIcons();
    const int shift = (m_nStyle & UITB_PRESSED) ? 1 : 0;
    const int right = rect.right + shift;
    const int bottom = rect.bottom + shift;
    const int outer = large ? 15 : 8;
    const int inner = large ? 6 : 3;
    // For small icons and a rectangle ending at (100, 50), the corners are (92, 47), (97, 47) and
    // (97, 42), with the right angle at the bottom right. Pressed, each coordinate grows by 1.
    POINT triangle[3] = {{right - outer, bottom - inner}, {right - inner, bottom - inner}, {right - inner, bottom - outer}};
    const COLORREF color = (m_nStyle & UITB_DISABLED) ? GetGlobalData().colorGrayText : GetGlobalData().colorBarText;
    CBrush brush(color);
    CPen pen(PS_SOLID, 1, color);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Polygon(triangle, 3);
    // The old pen and brush go back into the device context before the local ones are destroyed on
    // return, as GDI objects should not be deleted while selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// The button's own text is emptied when it is attached to a bar, so its name stands in as the text
// while the base class draws the list row.
int CUIDropDownToolbarButton::PaintInCommandList(CDC* dc, const CRect& rect, BOOL selected)
{
    const CString text = m_strText;
    m_strText = m_name;
    const int width = CUIToolbarButton::PaintInCommandList(dc, rect, selected);
    m_strText = text;
    return width;
}

// Answers FALSE while Paint has the base class drawing the borrowed image, and the base class's
// answer at other times.
BOOL CUIDropDownToolbarButton::GetOwnerFlag() const { return m_painting ? FALSE : CUIToolbarButton::GetOwnerFlag(); }

void CUIDropDownToolbarButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    // The parent is kept because the timer, the popup's position and the menu bar tests all need
    // it; users of the pointer check that the window is still alive.
    m_parentToolbar = parent;
    m_strText.Empty();
    m_userImageFlag = FALSE;
}

BOOL CUIDropDownToolbarButton::IsOnMenuBar() const
{
    return IsLiveWindow(m_parentToolbar) && m_parentToolbar->IsKindOf(RUNTIME_CLASS(CUIMenuBar));
}

BOOL CUIDropDownToolbarButton::IsInPopupMenu() const
{
    return IsLiveWindow(m_parentToolbar) && m_parentToolbar->IsKindOf(RUNTIME_CLASS(CUIPopupMenuBar));
}

// Does nothing unless the button is on a menu bar. Index -1 clears the selection.
void CUIDropDownToolbarButton::SelectOnMenuBar(BOOL select)
{
    if (!IsOnMenuBar())
        return;
    CUIMenuBar* bar = static_cast<CUIMenuBar*>(m_parentToolbar);
    const int index = select ? bar->ButtonToIndex(this) : -1;
    // Selecting the selected button again would clear it.
    if (bar->GetKeyboardIndex() != index)
        bar->SetSelectedButton(index);
}

void CUIDropDownToolbarButton::InvalidateOnParent()
{
    if (IsLiveWindow(m_parentToolbar) && !m_rect.IsRectEmpty())
        m_parentToolbar->InvalidateRect(&m_rect);
}

// A nonzero m_timer means that a press is waiting for its delay, which HandleClick and
// CloseDropDown test. The shared s_pressed is cleared only if it names this button, so another
// button's press goes on.
void CUIDropDownToolbarButton::StopPressTimer()
{
    if (m_timer != 0) {
        if (IsLiveWindow(m_parentToolbar))
            m_parentToolbar->KillTimer(kDropDownPressTimerId);
        m_timer = 0;
    }
    if (s_pressed == this)
        s_pressed = nullptr;
}

// A timer callback gets no object, so s_pressed tells it which button is waiting. If that button
// is gone or sits on another window, the timer is a leftover and is killed.
void CALLBACK CUIDropDownToolbarButton::PressTimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    CUIDropDownToolbarButton* button = s_pressed;
    if (!button || !IsLiveWindow(button->m_parentToolbar) || button->m_parentToolbar->GetSafeHwnd() != hWnd) {
        ::KillTimer(hWnd, id);
        return;
    }
    // The timer ticks more often than the delay lasts; the elapsed time on the popup clock decides
    // when the press has been held long enough.
    if (ReadPopupClock() - button->m_pressStart < kDropDownPressDelay)
        return;
    // The timer is still marked as running, so this second call to HandleClick takes the path that
    // opens or closes the popup.
    button->HandleClick(button->m_parentToolbar, FALSE);
}

// Works in two rounds. The first call finds no timer and starts one; the next, normally from
// PressTimerProc, stops it and toggles the popup. The result is FALSE on every path.
BOOL CUIDropDownToolbarButton::HandleClick(CWnd*, BOOL delay)
{
    // Without its toolbar the button is a plain one.
    if (!m_openFrame && !GetDropDownToolBar()) {
        StopPressTimer();
        return FALSE;
    }
    if (m_timer == 0) {
        // One press can wait at a time, since s_pressed holds a single button, so an earlier one
        // is cancelled.
        if (s_pressed && s_pressed != this)
            s_pressed->StopPressTimer();
        if (IsLiveWindow(m_parentToolbar)) {
            m_pressStart = ReadPopupClock();
            m_timer = ::SetTimer(m_parentToolbar->GetSafeHwnd(), kDropDownPressTimerId, kDropDownPressTick,
                                 PressTimerProc);
            if (m_timer != 0)
                s_pressed = this;
        }
        return FALSE;
    }
    StopPressTimer();
    if (m_openFrame) {
        // This relies on the timer having been stopped above; with m_timer still set,
        // CloseDropDown would cancel the press and leave the frame open.
        CloseDropDown();
    } else if (!(IsInPopupMenu() && delay && !CUIToolBar::IsCustomizeMode())) {
        // The button is selected on the menu bar before the popup appears, and the selection is
        // taken back if opening fails.
        SelectOnMenuBar(TRUE);
        if (!OpenDropDown())
            SelectOnMenuBar(FALSE);
    }
    InvalidateOnParent();
    return FALSE;
}

BOOL CUIDropDownToolbarButton::CloseDropDown()
{
    // The press ended before its delay ran out, so no popup was due yet: the wait is cancelled and
    // FALSE returned. With neither a wait nor an open frame, the result says whether the button
    // has a toolbar at all.
    if (m_timer != 0) {
        StopPressTimer();
        return FALSE;
    }
    if (!m_openFrame)
        return GetDropDownToolBar() != nullptr;
    CUIDropDownFrame* frame = m_openFrame;
    m_openFrame = nullptr;
    // With its owner cleared, the frame's OnDestroy skips everything it would do for the button,
    // which is why the menu bar selection is cleared here afterwards.
    frame->SetOwningButton(nullptr);
    if (::IsWindow(frame->GetSafeHwnd()))
        frame->DestroyWindow();
    SelectOnMenuBar(FALSE);
    return TRUE;
}

BOOL CUIDropDownToolbarButton::OpenDropDown(CWnd* window)
{
    CUIDropDownToolBar* bar = GetDropDownToolBar();
    if (!bar || m_openFrame)
        return FALSE;
    if (!window)
        window = m_parentToolbar;
    // Without a live parent the point stays at -1, -1, which the frame's Create takes as no place
    // given.
    CPoint at(-1, -1);
    if (IsLiveWindow(m_parentToolbar)) {
        const BOOL vertical = m_parentToolbar->IsKindOf(RUNTIME_CLASS(CUIBaseToolBar)) &&
                              !static_cast<CUIBaseToolBar*>(m_parentToolbar)->IsHorizontal();
        // On a horizontal bar a button at left 10, top 0, right 34, bottom 22 opens its popup at
        // (9, 22), just below; on a vertical bar at (35, 0), just to the right.
        at = vertical ? CPoint(m_rect.right + 1, m_rect.top) : CPoint(m_rect.left - 1, m_rect.bottom);
        m_parentToolbar->ClientToScreen(&at);
    }
    CUIDropDownFrame* frame = new CUIDropDownFrame;
    // The links are made both ways before Create, because the frame's OnCreate already reads the
    // owning button for its orientation and position.
    frame->SetOwningButton(this);
    m_openFrame = frame;
    // Creation can also fail after the window existed. The frame has then detached and deleted
    // itself, so its pointer may only be compared with m_openFrame before anything else is done
    // with it.
    if (!frame->Create(window, at.x, at.y, bar)) {
        // A window that never came to be leaves the object to us.
        if (m_openFrame == frame) {
            m_openFrame = nullptr;
            if (!::IsWindow(frame->GetSafeHwnd()))
                delete frame;
        }
        return FALSE;
    }
    return TRUE;
}

// OnDestroy has already taken the pressed style off, and this repaint shows the button released at
// once.
void CUIDropDownToolbarButton::OnPopupDestroyed()
{
    if (IsLiveWindow(m_parentToolbar) && !m_rect.IsRectEmpty()) {
        m_parentToolbar->InvalidateRect(&m_rect);
        m_parentToolbar->UpdateWindow();
    }
}

// Rebuilds the drop-down as a submenu with one entry for each toolbar item. Without a toolbar, or
// when the target is not a menu button, just the base class's text is filled in.
BOOL CUIDropDownToolbarButton::ExportToMenuItem(CUIToolbarButton* menuItem)
{
    CUIToolbarButton::FillMenuItemText(menuItem);
    CUIDropDownToolBar* bar = GetDropDownToolBar();
    CUIToolbarMenuButton* menuButton = dynamic_cast<CUIToolbarMenuButton*>(menuItem);
    if (!bar || !menuButton)
        return TRUE;
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return TRUE;
    for (int i = 0; i < bar->GetButtonCount(); i++) {
        CUIToolbarButton* item = bar->GetButton(i);
        if (item->IsSeparator()) {
            ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        CString text = item->m_strText;
        // An item without text of its own falls back on its command's string resource, using what
        // CommandStringAfterNewline takes from it.
        if (text.IsEmpty()) {
            CString resource;
            if (resource.LoadString(item->m_nID))
                text = CommandStringAfterNewline(resource);
        }
        ::AppendMenuA(menu, MF_STRING, item->m_nID, text);
    }
    // The entry now stands for the submenu and not for the current command, so it gets id 0, the
    // button's name and no image.
    menuButton->m_nID = 0;
    menuButton->m_strText = m_name;
    menuButton->m_image = -1;
    menuButton->m_userImageFlag = FALSE;
    // The Windows menu is a temporary carrier: it is destroyed right after this call, so the menu
    // button must not rely on the handle later.
    menuButton->CreateFromMenu(menu);
    ::DestroyMenu(menu);
    return TRUE;
}

BOOL CUIDropDownToolbarButton::DisableCustomizeItems(CMenu* menu)
{
    if (!menu)
        return FALSE;
    // The menu need not contain all of these commands: EnableMenuItem changes nothing for an id it
    // does not find.
    for (UINT id : kCustomizeItemsDisabled)
        menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    return TRUE;
}
