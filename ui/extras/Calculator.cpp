/*
 * A keypad calculator built as a toolbar, in which item 0 is the display and the items after it
 * are keys. Mouse clicks (OnItemClicked) and keystrokes (PreprocessMessage, TranslateCalcKey) meet
 * in PressKey, which feeds m_engine; RefreshDisplay then copies the engine's text and memory state
 * to item 0. Rebuild creates the items in a fixed order and LayoutButtons places them by index, so
 * the two must agree. The bar works as a plain child control or inside CUICalculatorPopup; a
 * non-null m_pOwnerEdit turns on the popup manners: holding the mouse, closing on outside clicks
 * and handing the result to the edit.
 */
#include "ui/extras/Calculator.h"

#include <windowsx.h>
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "ui/customize/BrowseButtonEdit.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CCalculatorButton, CUIToolbarButton)
IMPLEMENT_DYNCREATE(CCalculatorDisplay, CUIToolbarButton)
IMPLEMENT_DYNCREATE(CUICalculator, CUIPopupMenuBar)
IMPLEMENT_DYNAMIC(CUICalculatorPopup, CUIPopupMenu)

BEGIN_MESSAGE_MAP(CUICalculator, CUIPopupMenuBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SIZE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CUICalculatorPopup, CUIPopupMenu)
    ON_WM_CREATE()
END_MESSAGE_MAP()

namespace {

// The toolkit's popup-bar style: child, visible, top-aligned, bottom
// border, gripper, hidden in place.
const DWORD kPopupBarStyle = WS_CHILD | WS_VISIBLE | 0x402838;

// The look's state codes of a key.
int KeyState(UINT style, BOOL highlighted, BOOL customizeMode)
{
    // While customizing, a key shows at rest whatever its style bits say.
    if (customizeMode)
        return 0;
    // Pressed or checked wins over highlighted: a key held down under the cursor gives 1, not 2.
    if (style & (UITB_PRESSED | UITB_CHECKED))
        return 1;
    return highlighted ? 2 : 0;
}

// The font is only lent: callers select it, put the old one back and must not delete it. A null
// bar gets the global font.
HFONT BarFont(const CUICalculator* bar)
{
    if (bar != nullptr && bar->IsInDialog())
        return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return static_cast<HFONT>(GetGlobalData().fontRegular.m_hObject);
}

}  // namespace

// ---- Keys ----

CCalculatorButton::CCalculatorButton() : CCalculatorButton("0", CalcDigit, 0, '0', 0, FALSE, FALSE) {}

// A digit below zero marks a key that is no digit, as Rebuild passes for extra keys; Paint relies
// on it for the colour. A keyAlt of 0 means that there is no second key code.
CCalculatorButton::CCalculatorButton(LPCSTR label, int command, int digit, int key, int keyAlt, BOOL virtualKey,
                                     BOOL ctrl, BOOL extraKey)
    : m_nDigit((short)digit), m_nCommand(command), m_nKey(key), m_nKeyAlt(keyAlt), m_pCalculator(nullptr),
      m_bVirtualKey(virtualKey), m_bCtrl(ctrl), m_bExtraKey(extraKey)
{
    m_strText = label != nullptr ? label : "";
    m_nID = 0;
    m_showText = TRUE;
    m_showImage = FALSE;
}

// For a parent that is no CUICalculator the downcast gives null, and Paint then draws nothing.
void CCalculatorButton::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    m_pCalculator = parent != nullptr ? DYNAMIC_DOWNCAST(CUICalculator, parent) : nullptr;
}

// A key answers either WM_KEYDOWN or WM_CHAR, by m_bVirtualKey, so one keystroke can't count
// twice: the default '0' key takes the character '0' and ignores the key-down with the same code.
// Both flags are compared as integers and so must be exactly TRUE or FALSE.
BOOL CCalculatorButton::MatchesCode(UINT code, BOOL isKeyDown, BOOL ctrlDown) const
{
    if (m_bVirtualKey != isKeyDown)
        return FALSE;
    if ((int)code != m_nKey && (m_nKeyAlt == 0 || (int)code != m_nKeyAlt))
        return FALSE;
    // Ctrl is demanded by keys that need it but not forbidden to the others, so a key without the
    // flag also matches while Ctrl is down.
    return !m_bCtrl || ctrlDown;
}

void CCalculatorButton::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL customizeMode,
                              BOOL highlighted, BOOL, BOOL)
{
    if (m_pCalculator == nullptr)
        return;
    const int state = KeyState(m_nStyle, highlighted, customizeMode);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->GetTextColor();
    // TRUE from PaintKey leaves the label to be drawn here; FALSE skips it.
    if (m_pCalculator->PaintKey(dc, rect, this, state, m_nCommand))
    {
        // Extra keys are magenta, digits and the point blue, the remaining keys red.
        const COLORREF ink = m_bExtraKey                                     ? RGB(255, 0, 255)
                             : (m_nDigit >= 0 || m_nCommand == CalcPoint) ? RGB(0, 0, 255)
                                                                           : RGB(255, 0, 0);
        dc->SetTextColor(ink);
        HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, BarFont(m_pCalculator));
        CRect text = rect;
        dc->DrawText(StripMnemonicMarkers(m_strText), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        ::SelectObject(dc->m_hDC, oldFont);
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}

CCalculatorDisplay::CCalculatorDisplay() : m_bMemory(FALSE), m_pCalculator(nullptr)
{
    m_strText = "0";
    m_nID = 0;
}

void CCalculatorDisplay::AttachToToolbar(CWnd* parent)
{
    CUIToolbarButton::AttachToToolbar(parent);
    m_pCalculator = parent != nullptr ? DYNAMIC_DOWNCAST(CUICalculator, parent) : nullptr;
}

void CCalculatorDisplay::Paint(CDC* dc, const CRect& rect, CUIImageStrip*, BOOL, BOOL, BOOL, BOOL, BOOL)
{
    // A FALSE from PaintDisplay leaves before the device context is changed here, so there is
    // nothing to restore.
    if (m_pCalculator == nullptr || !m_pCalculator->PaintDisplay(dc, rect, m_strText, m_bMemory))
        return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldFont = ::SelectObject(dc->m_hDC, BarFont(m_pCalculator));
    CRect inner = rect;
    inner.DeflateRect(4, 2);
    CRect text = inner;
    // The memory mark takes the top left corner, and the number's left limit moves past it so that
    // the two can't overlap. In a rectangle from 0 to 100 the inner one runs from 4 to 96; with an
    // "M" 9 wide the number keeps 13 to 96.
    if (m_bMemory)
    {
        SIZE m = {};
        AfxGetTextExtentPoint(dc->m_hDC, "M", 1, &m);
        text.left += m.cx;
        CRect mark = inner;
        dc->DrawText("M", &mark, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
    dc->DrawText(m_strText, &text, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    ::SelectObject(dc->m_hDC, oldFont);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}

// ---- Construction ----

CUICalculator::CUICalculator() : m_nCommandID(0), m_pOwnerEdit(nullptr), m_lstExtraKeys(10)
{
    Init();
}

CUICalculator::CUICalculator(double value, UINT commandId, CUIBrowseButtonEdit* ownerEdit)
    : m_engine(value), m_nCommandID(commandId), m_pOwnerEdit(ownerEdit), m_lstExtraKeys(10)
{
    Init();
}

CUICalculator::~CUICalculator() = default;

// Both constructors end here. The engine starts over from the value it was constructed with, and
// the 5 by 5 grid stands only until Rebuild works out the real one.
void CUICalculator::Init()
{
    SetLocked(TRUE);
    m_engine.Reset(m_engine.m_value);
    m_nMarginV = 3;
    m_nMarginH = 3;
    m_rectDisplay.SetRectEmpty();
    m_nRows = 5;
    m_nColumns = 5;
}

// Calls CUIToolBar's version by name, past the direct base CUIPopupMenuBar. OnCreate runs inside
// this call, so the extra keys and the owner edit should be set before it if the first Rebuild is
// to see them.
BOOL CUICalculator::CreateBar(CWnd* pParent, DWORD style, UINT id)
{
    m_rectDisplay.SetRectEmpty();
    return CUIToolBar::CreateBar(pParent, style, id);
}

BOOL CUICalculator::CreateControl(CWnd* parent, const CRect& rect, UINT id)
{
    if (!CreateBar(parent, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, id))
        return FALSE;
    SetBarStyle(GetBarStyle() & ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
    MoveWindow(&rect);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // ShowCommandPrompt sends its message to the owner first, so the parent receives the prompts
    // for the id set below.
    SetOwner(parent);
    m_nCommandID = id;
    SetCommandsToFrame(FALSE);
    return TRUE;
}

int CUICalculator::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIPopupMenuBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The keys give the focus back to no one: the calculator keeps it.
    m_keyboardNavigation = FALSE;
    Rebuild();
    // With the mouse captured, clicks outside the bar arrive here too, and PreprocessMessage can
    // close the popup on them.
    if (m_pOwnerEdit != nullptr)
        SetCapture();
    return 0;
}

void CUICalculator::OnDestroy()
{
    if (m_pOwnerEdit != nullptr)
    {
        // The member is cleared before the edit is told, so whatever the edit does in answer finds
        // this calculator already without an owner. The focus goes back only if the edit still has
        // a window.
        CUIBrowseButtonEdit* edit = m_pOwnerEdit;
        m_pOwnerEdit = nullptr;
        edit->OnCalculatorClosed();
        if (edit->GetSafeHwnd() != nullptr)
            edit->SetFocus();
    }
    CUIPopupMenuBar::OnDestroy();
}

// ---- Items ----

void CUICalculator::SetAdditionalKeys(const CStringList& labels)
{
    // The list is emptied before copying, so labels must not be the bar's own list.
    m_lstExtraKeys.RemoveAll();
    for (POSITION pos = labels.GetHeadPosition(); pos != nullptr;)
        m_lstExtraKeys.AddTail(labels.GetNext(pos));
    // Before the window exists the labels are only kept; OnCreate turns them into keys through
    // Rebuild.
    if (GetSafeHwnd() == nullptr)
        return;
    Rebuild();
    LayoutButtons();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Replaces the items but doesn't place them: a caller with a sized window must follow with
// LayoutButtons, as SetAdditionalKeys and ArchiveState do. At creation OnSize does it.
void CUICalculator::Rebuild()
{
    if (GetSafeHwnd() == nullptr)
        return;
    RemoveAllButtons();
    // The display goes in first because GetDisplay and RefreshDisplay address it as item 0.
    CCalculatorDisplay* display = new CCalculatorDisplay;
    InsertButton(display);
    for (const CalculatorKeyDef& key : CalculatorBuiltinKeys())
        InsertButton(new CCalculatorButton(key.label, key.command, key.digit, key.key, key.keyAlt, key.virtualKey,
                                           key.ctrl));
    // Extra keys get consecutive commands in list order: the third label has CalcFirstExtra + 2.
    // Reordering the labels therefore changes which command each one sends.
    int command = CalcFirstExtra;
    for (POSITION pos = m_lstExtraKeys.GetHeadPosition(); pos != nullptr; ++command)
    {
        const CString label = m_lstExtraKeys.GetNext(pos);
        InsertButton(new CCalculatorButton(label, command, -1, CalculatorExtraKeyChar(label), 0, FALSE, FALSE, TRUE));
    }
    const CSize grid = CalculatorGridSize((int)m_lstExtraKeys.GetCount());
    m_nColumns = grid.cx;
    m_nRows = grid.cy;
    RefreshDisplay();
}

CCalculatorDisplay* CUICalculator::GetDisplay() const
{
    return dynamic_cast<CCalculatorDisplay*>(GetButton(0));
}

// Digit keys share the command CalcDigit, so digit is compared only for that command and ignored
// for any other. The first match wins; null when there is none.
CCalculatorButton* CUICalculator::FindKey(int command, int digit) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CCalculatorButton* key = dynamic_cast<CCalculatorButton*>(GetButton(i));
        if (key != nullptr && key->m_nCommand == command && (command != CalcDigit || key->m_nDigit == digit))
            return key;
    }
    return nullptr;
}

int CUICalculator::BarTextHeight()
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, BarFont(this));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return tm.tmHeight;
}

// Needs the window and at least the display and one key, since two items have places of their own.
void CUICalculator::LayoutButtons()
{
    if (GetSafeHwnd() == nullptr || GetButtonCount() < 2)
        return;
    CRect client;
    GetClientRect(&client);
    const CalculatorLayout layout =
        LayoutCalculator(client, BarTextHeight(), m_nColumns, m_nRows, GetButtonCount() - 2);
    m_nMarginH = m_nMarginV = layout.margin;
    m_rectDisplay = layout.display;
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CUIToolbarButton* item = GetButton(i);
        // Display and backspace have their own rectangles, so the rest shift by two: item 2 takes
        // keys[0], item 7 keys[5]. The first built-in key must therefore be the one meant for the
        // backspace place.
        const CRect want = i == 0 ? layout.display : i == 1 ? layout.backspace : layout.keys[(size_t)(i - 2)];
        const CRect old = item->GetRect();
        item->SetRect(want);
        item->SetVisible(TRUE);
        if (old != want)
            item->HandleMove();
    }
    // Done last, once the items have their new rectangles.
    RebuildTooltips();
}

CSize CUICalculator::CalcButtonsSize(BOOL)
{
    CSize widest(0, 0);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, BarFont(this));
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        const CString text = StripMnemonicMarkers(GetButton(i)->m_strText);
        SIZE size = {};
        AfxGetTextExtentPoint(dc, text, text.GetLength(), &size);
        // Width and height are maximised separately: texts of 30 by 12 and 20 by 14 give 30 by 14,
        // so every text fits.
        widest.cx = size.cx > widest.cx ? size.cx : widest.cx;
        widest.cy = size.cy > widest.cy ? size.cy : widest.cy;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return CalculatorContentSize(widest, m_nMarginH, m_nMarginV, m_nColumns, m_nRows,
                                 GetGlobalData().textHeight - 2);
}

INT_PTR CUICalculator::HitTestForTooltip(CPoint, TOOLINFOA*) const
{
    // -1 is the usual answer for "no tool here", so the keys show no tooltips.
    return -1;
}

// ---- Display ----

void CUICalculator::RefreshDisplay()
{
    CCalculatorDisplay* display = GetDisplay();
    if (display == nullptr)
        return;
    display->m_strText = m_engine.Shown().c_str();
    display->m_bMemory = m_engine.HasMemory();
    // The text is updated even without a window. With one, UpdateWindow paints the change at once
    // instead of waiting for the message queue to run empty.
    if (GetSafeHwnd() != nullptr)
    {
        InvalidateButton(0);
        UpdateWindow();
    }
}

BOOL CUICalculator::PaintKey(CDC* dc, const CRect& rect, CCalculatorButton*, int state, int)
{
    CUIVisualManager* look = GetVisualManager();
    // Without a look the answer is TRUE, so the label is still drawn by the item itself;
    // PaintDisplay follows the same rule.
    return look != nullptr ? look->PaintCalculatorButton(dc, rect, this, state, FALSE, FALSE) : TRUE;
}

BOOL CUICalculator::PaintDisplay(CDC* dc, const CRect& rect, LPCSTR text, BOOL)
{
    CUIVisualManager* look = GetVisualManager();
    return look != nullptr ? look->PaintCalculatorDisplay(dc, rect, text, FALSE, this) : TRUE;
}

// ---- Pressing keys ----

void CUICalculator::AddDigit(int digit)
{
    if (m_engine.Press(CalcDigit, digit))
        RefreshDisplay();
}

void CUICalculator::PressKey(CCalculatorButton* key)
{
    if (key == nullptr)
        return;
    if (key->m_nCommand == CalcDigit)
    {
        AddDigit(key->m_nDigit);
        return;
    }
    // When the engine refuses a command, neither the display nor the owner hears of it.
    if (!m_engine.Press(key->m_nCommand))
        return;
    if (key->m_nCommand >= CalcFirstExtra)
    {
        RefreshDisplay();
        if (m_pOwnerEdit != nullptr)
            m_pOwnerEdit->OnCalculatorExtraCommand(this, (UINT)key->m_nCommand);
        else
            OnExtraCommand((UINT)key->m_nCommand);
        return;
    }
    // For an owned calculator "=" means accept: the result goes into the edit and the popup
    // closes. After an error it stays open and shows the engine's text instead.
    if (key->m_nCommand == CalcEquals && m_pOwnerEdit != nullptr && !m_engine.m_error)
    {
        CUIBrowseButtonEdit* edit = m_pOwnerEdit;
        edit->SetWindowText(m_engine.m_display.c_str());
        edit->OnAfterChange();
        // The close is sent, not posted, and may destroy this bar before it returns, so no member
        // may be touched afterwards.
        ClosePopup();
        return;
    }
    RefreshDisplay();
}

BOOL CUICalculator::OnItemClicked(CUIToolbarButton* item)
{
    if (CCalculatorButton* key = dynamic_cast<CCalculatorButton*>(item))
    {
        PressKey(key);
        return TRUE;
    }
    // A click on the display counts as handled but does nothing.
    return dynamic_cast<CCalculatorDisplay*>(item) != nullptr || CUIPopupMenuBar::OnItemClicked(item);
}

BOOL CUICalculator::HandleMenuKey(UINT)
{
    // Keys are matched in PreprocessMessage; the menu navigation has no
    // place on a keypad.
    return TRUE;
}

BOOL CUICalculator::HoldsMessagePoint(const MSG* pMsg) const
{
    // The coordinates are relative to the window the message was sent to, hence the mapping. They
    // must be read as signed, because under capture a click left of or above the bar is negative.
    POINT point = {GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
    ::MapWindowPoints(pMsg->hwnd, m_hWnd, &point, 1);
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point);
}

void CUICalculator::ClosePopup()
{
    if (CUIPopupMenu* popup = GetPopup())
        popup->SendMessage(WM_CLOSE);
}

BOOL CUICalculator::TranslateCalcKey(UINT code, BOOL isKeyDown)
{
    // Tested before the keys, so in an owned calculator Escape closes the popup even if a key is
    // bound to it; a plain control passes it on to its keys.
    if (m_pOwnerEdit != nullptr && code == VK_ESCAPE)
    {
        ClosePopup();
        return TRUE;
    }
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // The first matching key in item order is pressed and the search ends, so built-in keys go
    // before extra keys with the same character.
    for (int i = 0; i < GetButtonCount(); ++i)
    {
        CCalculatorButton* key = dynamic_cast<CCalculatorButton*>(GetButton(i));
        if (key != nullptr && key->MatchesCode(code, isKeyDown, ctrl))
        {
            PressKey(key);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CUICalculator::PreprocessMessage(MSG* pMsg)
{
    if (pMsg->message == WM_CHAR || pMsg->message == WM_KEYDOWN)
    {
        if (TranslateCalcKey((UINT)pMsg->wParam, pMsg->message == WM_KEYDOWN))
            return TRUE;
    }
    if (m_pOwnerEdit != nullptr && !IsCommandInProgress())
    {
        BOOL close = FALSE;
        switch (pMsg->message)
        {
        case WM_CONTEXTMENU:
        case WM_SYSKEYDOWN:
            close = TRUE;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Clicks inside the bar go on to the keys; one outside closes the popup and is
            // swallowed with it.
            close = !HoldsMessagePoint(pMsg);
            break;
        default:
            break;
        }
        if (close)
        {
            ClosePopup();
            return TRUE;
        }
    }
    return CUIPopupMenuBar::PreprocessMessage(pMsg);
}

// ---- Mouse ----

void CUICalculator::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Taking the focus makes the keyboard work after a click on the keypad.
    SetFocus();
    CUIPopupMenuBar::OnLButtonDown(nFlags, point);
}

void CUICalculator::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The handle is copied because the base call may press a key that closes the popup. It is
    // checked with IsWindow before any member is read.
    const HWND self = m_hWnd;
    CUIPopupMenuBar::OnLButtonUp(nFlags, point);
    // A key may have closed the popup and this bar with it. An owned
    // calculator keeps the mouse, so that a click outside still closes it.
    if (::IsWindow(self) && m_pOwnerEdit != nullptr && ::GetCapture() != self)
        ::SetCapture(self);
}

void CUICalculator::OnSize(UINT nType, int cx, int cy)
{
    CUIPopupMenuBar::OnSize(nType, cx, cy);
    LayoutButtons();
    Invalidate();
}

LRESULT CUICalculator::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = HandleMouseLeave(wParam, lParam);
    if (m_pOwnerEdit != nullptr)
    {
        // The index is saved before it is cleared, as it is still needed to repaint the key that
        // loses its highlight.
        const int hot = m_hotIndex;
        m_hotIndex = -1;
        SetSelectedIndex(-1);
        if (hot >= 0)
            InvalidateButton(hot);
        ShowCommandPrompt((UINT)-1);
    }
    return result;
}

void CUICalculator::ShowCommandPrompt(UINT commandId)
{
    CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
    if (target == nullptr || target->GetSafeHwnd() == nullptr)
        return;
    // The keys have no prompts of their own: commandId only tells "idle" (-1) from "over a key".
    // With m_nCommandID 1200, -1 sends AFX_IDS_IDLEMESSAGE and any other value sends 1200.
    const UINT id = commandId == (UINT)-1 || m_nCommandID == 0 || m_nCommandID == (UINT)-1 ? AFX_IDS_IDLEMESSAGE
                                                                                            : m_nCommandID;
    ::SendMessageA(target->GetSafeHwnd(), WM_SETMESSAGESTRING, id, 0);
}

// ---- Stored state ----

void CUICalculator::ArchiveState(CArchive& ar)
{
    CUIPopupMenuBar::ArchiveState(ar);
    if (ar.IsLoading())
    {
        // The items are made anew after loading, which restores the fixed order and the links to
        // this bar. The extra keys come from the list the object holds, which this method itself
        // doesn't store.
        Rebuild();
        LayoutButtons();
    }
}

// ---- Popup ----

CUICalculatorPopup::CUICalculatorPopup(double value, UINT commandId, CUIBrowseButtonEdit* ownerEdit)
    : m_calculator(value, commandId, ownerEdit)
{
}

CUICalculatorPopup::~CUICalculatorPopup() = default;

int CUICalculatorPopup::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    DWORD style = kPopupBarStyle | CBRS_TOOLTIPS | CBRS_FLYBY;
    // An animated popup starts with its bar hidden, except in customize mode.
    if (m_animated && !CUIToolBar::IsCustomizeMode())
        style &= ~WS_VISIBLE;
    if (!m_calculator.CreateBar(this, style, 1))
        return -1;
    // The owner is the popup's parent, not the popup, so command prompts go there.
    m_calculator.SetOwner(GetParent());
    if (!AnnounceToFrame(GetPopupFrame(), this))
        return -1;
    // Comes last because by now CreateBar has filled the bar with its keys. Each -1 above makes
    // the creation of the popup fail.
    RecalcPlacement();
    return 0;
}
