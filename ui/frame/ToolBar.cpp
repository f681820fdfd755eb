/*
 * Implements the toolbar window: an ordered list of button objects, the window messages that act
 * on them, and the pass that brings their state in line with the command handlers. InsertButton
 * takes ownership of an item it accepts, and DeleteItem ends an item's life, waiting while a
 * CUIHeldItem still holds it. The hot, pressed and selected buttons are kept as positions in the
 * list, so removing items must correct them. The options button, when present, is the last item. A
 * bar is in the shared toolbar list from OnCreate until OnDestroy.
 */
#include "ui/frame/ToolBar.h"

#include <stdio.h>
#include <string.h>
#include "framework/App.h"
#include "ui/frame/CommandImageMap.h"
#include "framework/Archive.h"
#include "framework/CmdTarget.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/customize/CustomizeMenuButton.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/UIReBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/MiniFrameWnd.h"

IMPLEMENT_SERIAL(CUIToolBar, CUIBaseToolBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CUIToolBar, CUIBaseToolBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_vwp, void, (UINT, CPoint), HandleLButtonDown)
    AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_vwp, void, (UINT, CPoint), HandleMouseMove)
    AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_vwp, void, (UINT, CPoint), HandleLButtonUp)
    AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_vwp, void, (UINT, CPoint), HandleLButtonDblClk)
    ON_MESSAGE(WM_MOUSELEAVE, HandleMouseLeave)
    AFX_WM_ENTRY(WM_CANCELMODE, AfxSig_vv, void, (), HandleCancelMode)
    AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_bWww, BOOL, (CWnd*, UINT, UINT), HandleSetCursor)
    AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_vW, void, (CWnd*), HandleSetFocus)
    AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_vW, void, (CWnd*), HandleKillFocus)
    AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH, (CDC*, CWnd*, UINT), HandleCtlColor)
    ON_MESSAGE(WM_HELPHITTEST, HandleHelpHitTest)
    ON_MESSAGE(TB_BUTTONCOUNT, OnButtonCount)
    ON_MESSAGE(TB_GETITEMRECT, OnGetItemRect)
    ON_MESSAGE(TB_GETBUTTON, OnGetButton)
    ON_MESSAGE(TB_GETBUTTONTEXTA, OnGetButtonText)
    ON_MESSAGE(WM_NCCALCSIZE, HandleNcCalcSize)
    ON_MESSAGE(WM_NCPAINT, HandleNcPaint)
    AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_vPOS, void, (WINDOWPOS*), HandleWindowPosChanging)
    // Customise mode: the button menu (ToolBarCustomize.cpp).
    AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_vWp, void, (CWnd*, CPoint), HandleContextMenu)
    AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_vbw, void, (BOOL, UINT), HandleShowWindow)
    ON_COMMAND(ID_UI_RESET_TO_DEFAULT, HandleResetToDefault)
    ON_COMMAND(ID_UI_COPY_BUTTON_IMAGE, HandleCopyButtonImage)
    ON_COMMAND(ID_UI_DELETE_BUTTON, HandleDeleteButton)
    ON_COMMAND(ID_UI_BUTTON_APPEARANCE, HandleButtonAppearance)
    ON_COMMAND(ID_UI_IMAGE_MODE, HandleImageMode)
    ON_COMMAND(ID_UI_TEXT_MODE, HandleTextMode)
    ON_COMMAND(ID_UI_IMAGE_AND_TEXT_MODE, HandleImageAndTextMode)
    ON_COMMAND(ID_UI_START_GROUP, HandleStartGroup)
    ON_COMMAND(ID_UI_NEW_BUTTON, HandleNewButton)
END_MESSAGE_MAP()

// ---- Class-wide state ----

namespace {

// The list is a local static, so it exists from the first call on, whatever the order in which
// global objects are built. It refers to the bars without owning them.
std::vector<CUIToolBar*>& ToolbarList()
{
    static std::vector<CUIToolBar*> list;
    return list;
}

std::vector<UINT>& NonCustomizableCommands()
{
    static std::vector<UINT> list;
    return list;
}

std::vector<UINT>& BasicCommands()
{
    static std::vector<UINT> list;
    return list;
}

// The order must match UIToolbarMessage, which indexes this table. Windows gives the same message
// number only for the same string, so the names must stay letter for letter as anyone else who
// registers them spells them.
const char* const kToolbarMessageNames[UITBM_COUNT] = {
    "UITOOLBAR_POPUPMENU",       "UITOOLBAR_CUSTOMIZE",         "UITOOLBAR_CREATE",
    "UITOOLBAR_DELETE",          "UITOOLBAR_CUSTOMIZEHELP",     "UITOOLBAR_RESETTOOLBAR",
    "UITOOLBAR_RESETMENU",       "UITOOLBAR_SHOWREGULARMENU",   "UITOOLBAR_RESETCONTEXTMENU",
    "UITOOLBAR_RESETKEYBAORD",   "UITOOLBAR_RESETRPROMPT",
};

// Item of the command-update pass: acts on the bar item at m_nIndex.
class CToolbarCmdUI : public CCmdUI
{
public:
    void Enable(BOOL on) override
    {
        // Tells DoUpdate that a handler has decided the state, so that it does not disable the
        // item for the lack of a handler.
        m_bEnableChanged = TRUE;
        CUIToolBar* bar = static_cast<CUIToolBar*>(m_pOther);
        const UINT old = bar->GetButtonStyle((int)m_nIndex);
        bar->SetButtonStyle((int)m_nIndex, on ? (old & ~(UINT)UITB_DISABLED) : (old | UITB_DISABLED));
    }
    void SetCheck(int check) override
    {
        // The values are 0 for unchecked, 1 for checked and 2 for indeterminate; anything larger
        // counts as checked. Both old state bits are cleared first, so they are never set
        // together.
        if (check > 2)
            check = 1;
        CUIToolBar* bar = static_cast<CUIToolBar*>(m_pOther);
        UINT style = bar->GetButtonStyle((int)m_nIndex) & ~(UINT)(UITB_CHECKED | UITB_INDETERMINATE);
        if (check == 1)
            style |= UITB_CHECKED;
        else if (check == 2)
            style |= UITB_INDETERMINATE;
        // Any answer about a check mark, even "unchecked", makes the item a check box from then
        // on.
        bar->SetButtonStyle((int)m_nIndex, style | UITB_CHECKBOX);
    }
    void SetRadio(BOOL on) override
    {
        SetCheck(on ? 1 : 0);
        CUIToolBar* bar = static_cast<CUIToolBar*>(m_pOther);
        // SetButtonStyle does nothing when the style is unchanged, so the item is marked for
        // redraw separately.
        if (CUIToolbarButton* item = bar->GetButton((int)m_nIndex))
            item->MarkForRedraw();
    }
    void SetText(LPCSTR text) override
    {
        CUIToolBar* bar = static_cast<CUIToolBar*>(m_pOther);
        if (ignoreText || !text)
            return;
        CUIToolbarButton* item = bar->GetButton((int)m_nIndex);
        if (!item)
            return;
        CString s(text);
        // Handlers often pass a menu text with its shortcut after a tab; only the part before it
        // belongs on a button, so "Undo\tCtrl+Z" becomes "Undo".
        const int tab = s.Find('\t');
        if (tab >= 0)
            s = s.Left(tab);
        // The update pass runs again and again. A new layout is made only when the text really
        // differs, or each pass would lay the bar out afresh.
        if (item->m_strText != s) {
            item->m_strText = s;
            bar->AdjustLayout();
        }
    }
    BOOL ignoreText = FALSE;
};

BOOL IsSystemOrReservedCommand(UINT id)
{
    // An id of (UINT)-1 also falls under the second test, being the largest unsigned value.
    return (id >= 0xF000 && id <= 0xF1EF) || id >= 0xFF00;
}

// An entry of an "Add or Remove Buttons" list stands for a button of a bar:
// it is checked when the button is on the bar, and can always be put on or
// taken off, whatever the state of the button's command. The
// command-update pass leaves such entries alone.
BOOL FollowsCommandState(const CUIToolbarButton* item)
{
    const CUICustomizeMenuButton* entry = dynamic_cast<const CUICustomizeMenuButton*>(item);
    return entry == nullptr || entry->GetBoundIndex() == -1;
}

} // namespace

CSize CUIToolBar::s_buttonSize(23, 22);
CSize CUIToolBar::s_imageSize(16, 15);
CSize CUIToolBar::s_largeButtonSize(23, 22);
CSize CUIToolBar::s_largeImageSize(16, 15);
CSize CUIToolBar::s_menuButtonSize(-1, -1);
CSize CUIToolBar::s_menuImageSize(-1, -1);
BOOL CUIToolBar::s_largeIcons = FALSE;
BOOL CUIToolBar::s_customizeMode = FALSE;
CUIToolBar* CUIToolBar::s_selectedToolbar = nullptr;
CUIImageStrip* CUIToolBar::s_userImages = nullptr;
BOOL CUIToolBar::s_showTooltips = TRUE;
BOOL CUIToolBar::s_showShortcutKeys = TRUE;
int CUIToolBar::s_menuAnimation = 0;
BOOL CUIToolBar::s_recentlyUsedMenus = TRUE;
BOOL CUIToolBar::s_menuShadows = TRUE;
BOOL CUIToolBar::s_showAllMenusAfterDelay = TRUE;
BOOL CUIToolBar::s_doubleBuffer = TRUE;
// With -1 the tooltip is not given a maximum width, so long tips are not wrapped.
int CUIToolBar::s_maxTipWidth = -1;
double CUIToolBar::s_largeIconFactor = 2.0;

// Registers all the names on the first call and answers from the table afterwards. A value outside
// the enumeration gives 0, as does a failed registration, so a caller must rule out 0 before
// comparing it with a message number.
UINT GetToolbarMessage(UIToolbarMessage which)
{
    static UINT ids[UITBM_COUNT];
    static bool registered = false;
    if (!registered) {
        for (int i = 0; i < UITBM_COUNT; i++)
            ids[i] = ::RegisterWindowMessageA(kToolbarMessageNames[i]);
        registered = true;
    }
    return which >= 0 && which < UITBM_COUNT ? ids[which] : 0;
}

LPCSTR GetToolbarMessageName(UIToolbarMessage which)
{
    return which >= 0 && which < UITBM_COUNT ? kToolbarMessageNames[which] : "";
}

UINT PromptIdForCommand(UINT commandId)
{
    // System commands lie 16 apart, and each block of 16 shares one prompt: 0xF010 gives 0xEF01,
    // and the last block, up to 0xF1EF, gives 0xEF1E.
    if (commandId >= 0xF000 && commandId <= 0xF1EF)
        return 0xEF00 + (commandId - 0xF000) / 16;
    // As unsigned numbers these two are far above 0xFEFF, so they must be tested before the
    // general case below.
    if (commandId == (UINT)-1 || commandId == (UINT)-20)
        return 0xE001;
    if (commandId > 0xFEFF)
        return 0xEF1F;
    return commandId;
}

const std::vector<CUIToolBar*>& CUIToolBar::GetAllToolbars() { return ToolbarList(); }

// Collects the buttons of one command from every bar that has a window. The pointers still belong
// to their bars and are good only until an item is removed. Id 0 finds nothing, because separators
// and other items without a command carry it.
int CUIToolBar::FindCommandButtons(UINT commandId, std::vector<CUIToolbarButton*>& out)
{
    out.clear();
    if (commandId == 0)
        return 0;
    for (CUIToolBar* bar : ToolbarList()) {
        if (!bar || !::IsWindow(bar->GetSafeHwnd()))
            continue;
        for (CUIToolbarButton* item : bar->m_items) {
            if (!item)
                break;
            if (item->m_nID == commandId)
                out.push_back(item);
        }
    }
    return (int)out.size();
}

COLORREF CUIToolBar::GetButtonTextColor() { return GetGlobalData().colorButtonText; }

void CUIToolBar::AddNonCustomizableCommand(UINT commandId)
{
    std::vector<UINT>& list = NonCustomizableCommands();
    for (UINT id : list)
        if (id == commandId)
            return;
    list.push_back(commandId);
}

// InsertButton asks this and refuses such a command, so registering one keeps it from being added
// to any bar.
BOOL CUIToolBar::IsNonCustomizableCommand(UINT commandId)
{
    for (UINT id : NonCustomizableCommands())
        if (id == commandId)
            return TRUE;
    return FALSE;
}

void CUIToolBar::AddBasicCommand(UINT commandId)
{
    std::vector<UINT>& list = BasicCommands();
    for (UINT id : list)
        if (id == commandId)
            return;
    list.push_back(commandId);
}

BOOL CUIToolBar::IsBasicCommand(UINT commandId)
{
    for (UINT id : BasicCommands())
        if (id == commandId)
            return TRUE;
    return FALSE;
}

BOOL CUIToolBar::HasBasicCommands() { return !BasicCommands().empty(); }

BOOL CUIToolBar::IsCommandHiddenRarelyUsed(UINT commandId)
{
    // While the user customises, every command must be visible to be dragged or changed.
    if (s_customizeMode)
        return FALSE;
    if (commandId == 0 || commandId == (UINT)-1 || (commandId >= 0xE110 && commandId <= 0xE11F) ||
        (commandId >= 0xF000 && commandId <= 0xF1EF) || commandId > 0xFEFF ||
        (commandId >= 0xE210 && commandId <= 0xE21F))
        return FALSE;
    // Hiding works only once basic commands have been registered; without them nothing would mark
    // which commands must stay in view.
    const std::vector<UINT>& basic = BasicCommands();
    if (basic.empty())
        return FALSE;
    if (commandId == 17020 || commandId == 17021 || commandId == 17024)
        return FALSE;
    for (UINT id : basic)
        if (id == commandId)
            return FALSE;
    // What is left is a command that is neither exempt nor basic, and it is hidden until the usage
    // statistics call it frequent.
    return !GetUsageStats().IsFrequentlyUsed(commandId);
}

void CUIToolBar::RecordCommandUse(UINT commandId) { GetUsageStats().AddUse(commandId); }

// ---- Items held by a running handler ----

namespace {

// Bookkeeping for an item that a running handler still uses. The item may leave its bar meanwhile;
// the object itself lives until holds drops to 0, and is then deleted if deleted was set.
struct HeldItem
{
    CUIToolbarButton* item;
    int holds;
    BOOL deleted;
};

std::vector<HeldItem>& HeldItems()
{
    static std::vector<HeldItem> held;
    return held;
}

// The result points into the vector, so it is good only until an entry is added or erased.
HeldItem* FindHeld(const CUIToolbarButton* item)
{
    for (HeldItem& held : HeldItems())
        if (held.item == item)
            return &held;
    return nullptr;
}

} // namespace

// Protects an item for the life of this object. Handlers can nest: a second hold on the same item
// raises the count to 2, and only the end of the outer one lets a postponed delete happen.
CUIHeldItem::CUIHeldItem(CUIToolbarButton* item) : m_item(item)
{
    if (!item)
        return;
    if (HeldItem* held = FindHeld(item))
        held->holds++;
    else
        HeldItems().push_back(HeldItem{item, 1, FALSE});
}

CUIHeldItem::~CUIHeldItem()
{
    HeldItem* held = m_item ? FindHeld(m_item) : nullptr;
    if (!held || --held->holds > 0)
        return;
    const BOOL deleted = held->deleted;
    std::vector<HeldItem>& all = HeldItems();
    // The entry goes before the item is deleted. The item's destructor may hold or delete other
    // items, which would move the entries and leave the held pointer stale.
    all.erase(all.begin() + (held - all.data()));
    if (deleted)
        delete m_item;
}

// Every removal from the bar should end here rather than in a plain delete. A button's command can
// remove that very button, and its handler would then return into an object already freed.
void CUIToolBar::DeleteItem(CUIToolbarButton* item)
{
    if (HeldItem* held = FindHeld(item))
        held->deleted = TRUE;
    else
        delete item;
}

// ---- Construction ----

CUIToolBar::CUIToolBar()
    : m_locked(FALSE), m_allowLargeIcons(TRUE), m_cannotClose(FALSE), m_textLabels(FALSE), m_labelsInEffect(FALSE),
      m_labelRowHeight(0), m_ownButtonSize(23, 22), m_ownImageSize(16, 15), m_ownLargeButtonSize(23, 22),
      m_ownLargeImageSize(16, 15), m_pressedIndex(-1), m_hotIndex(-1), m_selectedIndex(-1), m_keyboardIndex(-1),
      m_modified(FALSE), m_keyboardNavigation(TRUE), m_dropTargetRegistered(FALSE), m_toolTip(nullptr),
      m_toolCount(0), m_tooltipSuspended(FALSE), m_insertionIndex(-1), m_insertionMark(0, 0, 0, 0), m_markPen(nullptr),
      m_draggedItem(nullptr),
      m_dragStart(-1, -1), m_copyDrag(FALSE), m_resizing(FALSE), m_resizeRect(0, 0, 0, 0), m_resizeOutline(FALSE),
      m_imagesOffset(0),
      m_resourceId(0), m_trackingLeave(FALSE), m_lastMousePoint(-1, -1), m_disabledPromptIndex(-1),
      m_menuImages(FALSE),
      m_captureWindow(nullptr), m_savedFocus(nullptr), m_disableControlsWithoutHandler(TRUE),
      m_commandsToFrame(TRUE), m_lastSize(0, 0), m_mnemonics(10), m_showHotBorder(TRUE),
      m_grayDisabledItems(TRUE), m_ignoreCmdUIText(FALSE), m_maxStretchLength(0), m_optionsButton(nullptr),
      m_optionsAddRemove(FALSE), m_siblingMode(0), m_firstOfPair(FALSE), m_siblingBar(nullptr)
{
    m_nonClient.SetOwner(this);
}

CUIToolBar::~CUIToolBar()
{
    // The window is destroyed while this is still a complete CUIToolBar; in a base class
    // destructor the messages would no longer reach the overrides of this class, and the items
    // would already be gone.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    DeleteObjectList(m_originalItems);
    DeleteObjectList(m_resetItems);
    // DeleteItem is used here too, since a button's handler may have caused the destruction of its
    // own bar.
    for (CUIToolbarButton* item : m_items)
        DeleteItem(item);
    m_items.clear();
    // OnDestroy has normally taken the bar out of the list already; this makes sure that no
    // pointer to a destroyed bar remains.
    std::vector<CUIToolBar*>& list = ToolbarList();
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == this) {
            list.erase(list.begin() + (long)i);
            break;
        }
}

void CUIToolBar::DeleteObjectList(CObList& list)
{
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

BOOL CUIToolBar::CreateBar(CWnd* pParent, DWORD style, UINT id)
{
    return CreateBarEx(pParent, 0x800, style, CRect(1, 1, 1, 1), id);
}

BOOL CUIToolBar::CreateBarEx(CWnd* pParent, DWORD, DWORD style, CRect borders, UINT id)
{
    if (borders.left < 1)
        borders.left = 1;
    if (borders.top < 1)
        borders.top = 1;
    // Borders and bar style are stored before the window is created, so handlers that run during
    // creation already find them.
    SetBorders(&borders);
    DWORD barBits = style & CBRS_ALL;
    if (id == 0xE800)
        barBits |= CBRS_HIDE_INPLACE;
    SetBarStyle(barBits);

    const CString className = RegisterBarWindowClass();
    // The common-control style bits (flat, no divider, no parent alignment,
    // no resize) have the values of bar style bits in the low word, which the
    // control bar takes for itself; this window class needs none of them.
    const DWORD windowStyle = (style & 0xFFBF0000) & ~(DWORD)0x2;
    return CUIControlBar::CreateBarEx(0, className, windowStyle, CRect(0, 0, 0, 0), pParent, id, UIBAR_CAN_FLOAT);
}

CString CUIToolBar::RegisterBarWindowClass()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    HCURSOR cursor = AfxArrowCursor();
    // Handles in the class name are cut to 32 bits, as the other bar classes
    // of the toolkit do, so the name is the same on every path here.
    char className[96];
    // The name is built from all the values that shape the class, so equal settings find the class
    // already registered. The longest result is 45 characters, well inside the buffer.
    snprintf(className, sizeof(className), "UIToolBar:%x:%x:%x:%x", (unsigned)(UINT_PTR)instance,
             (unsigned)CS_DBLCLKS, (unsigned)(UINT_PTR)cursor, (unsigned)(COLOR_BTNFACE + 1));
    WNDCLASSA existing = {};
    if (!::GetClassInfoA(instance, className, &existing)) {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        if (!::RegisterClassA(&wc))
            AfxThrowResourceException();
    }
    return className;
}

int CUIToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIBaseToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CGlobalUIData& data = GetGlobalData();
    // The cursors are kept in the global data and shared, so only the first bar created loads
    // them.
    if (!data.cursorDragA)
        data.cursorDragA = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(0x7904));
    if (!data.cursorDragB)
        data.cursorDragB = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(0x7905));
    if (!data.cursorSizeAll)
        data.cursorSizeAll = ::LoadCursorA(nullptr, (LPCSTR)IDC_SIZEALL);
    m_markPen = ::CreatePen(PS_SOLID, 1, GetGlobalData().colorButtonText);
    // Customise drags land through OLE; a thread without OLE gets no target.
    m_dropTargetRegistered = m_dropTarget.RegisterOwner(this);
    // The bar joins the list only after the base class has accepted the creation, so a bar that
    // failed there is never listed.
    ToolbarList().push_back(this);
    return 0;
}

void CUIToolBar::EnsureToolTip()
{
    // The tooltip is made when the mouse first comes over the bar, not with
    // the bar: a popup window costs dozens of round trips to the window
    // server, a frame has a dozen bars and a popup menu one more, and most
    // are never hovered before they are gone or the first screen is up.
    if (m_toolTip || !::IsWindow(m_hWnd))
        return;
    m_toolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (!m_toolTip)
        return;
    ::SendMessageA(m_toolTip, TTM_ACTIVATE, TRUE, 0);
    if (s_maxTipWidth != -1)
        ::SendMessageA(m_toolTip, TTM_SETMAXTIPWIDTH, 0, s_maxTipWidth);
    // The new tooltip window knows no buttons yet; this registers the ones now on the bar.
    RebuildTooltips();
}

void CUIToolBar::OnDestroy()
{
    if (m_markPen) {
        ::DeleteObject(m_markPen);
        m_markPen = nullptr;
    }
    // The drop target is revoked while the window handle is still valid, because OLE ties the
    // registration to it.
    if (m_dropTargetRegistered) {
        m_dropTarget.Revoke();
        m_dropTargetRegistered = FALSE;
    }
    if (m_toolTip) {
        ::DestroyWindow(m_toolTip);
        m_toolTip = nullptr;
        m_toolCount = 0;
    }
    if (s_selectedToolbar == this)
        s_selectedToolbar = nullptr;
    // From here on, searches over all toolbars no longer meet this bar, even if its object lives
    // longer than its window.
    std::vector<CUIToolBar*>& list = ToolbarList();
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == this) {
            list.erase(list.begin() + (long)i);
            break;
        }
    CUIBaseToolBar::OnDestroy();
}

// ---- Items ----

CUIToolbarButton* CUIToolBar::GetButton(int index) const
{
    return index >= 0 && index < (int)m_items.size() ? m_items[(size_t)index] : nullptr;
}

int CUIToolBar::ButtonToIndex(const CUIToolbarButton* item) const
{
    for (size_t i = 0; i < m_items.size(); i++)
        if (m_items[i] == item)
            return (int)i;
    return -1;
}

// Returns the first match at or after start, so a caller finds further ones by passing the last
// result plus 1. A negative start means the beginning.
int CUIToolBar::FindCommandIndex(UINT commandId, int start) const
{
    for (int i = start < 0 ? 0 : start; i < (int)m_items.size(); i++)
        if (m_items[(size_t)i]->m_nID == commandId)
            return i;
    return -1;
}

UINT CUIToolBar::GetItemId(int index) const
{
    CUIToolbarButton* item = GetButton(index);
    return item ? item->m_nID : 0;
}

UINT CUIToolBar::GetButtonStyle(int index) const
{
    CUIToolbarButton* item = GetButton(index);
    return item ? item->m_nStyle : 0;
}

CString CUIToolBar::GetButtonText(int index) const
{
    CUIToolbarButton* item = GetButton(index);
    return item ? item->m_strText : CString();
}

BOOL CUIToolBar::SetButtonText(int index, LPCSTR text)
{
    CUIToolbarButton* item = GetButton(index);
    if (!item)
        return FALSE;
    // Only the text is stored. The button's width may depend on it, so the caller has to bring the
    // layout up to date.
    item->m_strText = text ? text : "";
    return TRUE;
}

void CUIToolBar::SetButtonTextMode(int index, LPCSTR text, BOOL showText, BOOL showImage)
{
    CUIToolbarButton* item = GetButton(index);
    if (!item)
        return;
    // A null text asks for the command's own text from the string resources; when there is none,
    // the old text stays. Like SetButtonText, this neither lays out nor repaints.
    if (showText) {
        if (text)
            item->m_strText = text;
        else
            SetTextFromResource(item);
    }
    item->m_showText = showText;
    item->m_showImage = showImage;
}

BOOL CUIToolBar::SetTextFromResource(CUIToolbarButton* item)
{
    if (!item || item->m_nID == 0 || item->m_nID == (UINT)-1)
        return FALSE;
    CString s;
    if (!s.LoadString(item->m_nID) || s.IsEmpty())
        return FALSE;
    item->m_strText = CommandStringAfterNewline(s);
    return TRUE;
}

// The number of items in front of the options button, which is also the position just before it: 6
// items with the options button last give 5.
size_t CUIToolBar::ItemsBeforeOptions() const
{
    return m_items.size() - (m_optionsButton && !m_items.empty() ? 1 : 0);
}

// On success the bar owns the item and the position is returned. On -1 (a null item, a command
// that may not be customised, or an index out of range) the item still belongs to the caller, who
// must delete it.
int CUIToolBar::InsertButton(CUIToolbarButton* item, int index)
{
    if (!item || IsNonCustomizableCommand(item->m_nID))
        return -1;
    const int count = (int)m_items.size();
    if (index == -1 || index == count) {
        // Appending keeps the options button last: with 6 items, the last being that button, both
        // -1 and 6 become 5. At the moment the options button itself is added m_optionsButton is
        // still null, so it does land at the end.
        index = m_optionsButton && count > 0 ? count - 1 : count;
    } else if (index < 0 || index > count) {
        return -1;
    }
    m_items.insert(m_items.begin() + index, item);
    item->AttachToToolbar(this);
    return index;
}

int CUIToolBar::InsertButtonCopy(const CUIToolbarButton& item, int index)
{
    // The copy is made through the runtime class, so a menu or combo button keeps its derived
    // type. The class must support dynamic creation; if it does not, nothing is inserted.
    CObject* object = item.GetRuntimeClass()->CreateObject();
    CUIToolbarButton* copy = dynamic_cast<CUIToolbarButton*>(object);
    if (!copy) {
        delete object;
        return -1;
    }
    copy->AssignFrom(item);
    const int at = InsertButton(copy, index);
    if (at < 0)
        delete copy;
    return at;
}

int CUIToolBar::InsertSeparator(int index)
{
    // A separator divides what stands before it from what follows, so it is refused on an empty
    // bar and at the very front.
    if (m_items.empty() || index == 0)
        return -1;
    CUIToolbarButton* separator = new CUIToolbarButton;
    separator->m_nStyle = UITB_SEPARATOR;
    const int at = InsertButton(separator, index);
    if (at < 0)
        delete separator;
    return at;
}

BOOL CUIToolBar::RemoveButton(int index)
{
    CUIToolbarButton* item = GetButton(index);
    if (!item)
        return FALSE;
    // The options button is removed only through EnableCustomizeButton, which also clears the
    // pointer to it.
    if (m_optionsButton && index == (int)m_items.size() - 1)
        return FALSE;
    // The item leaves the list before its popup closes and it is deleted, because closing a popup
    // can repaint the bar at once.
    m_items.erase(m_items.begin() + index);
    item->OnPopupDestroyed();
    DeleteItem(item);

    // Corrects a stored position after the removal. When item 2 goes, 4 becomes 3, 1 stays, and 2
    // itself becomes -1, meaning none.
    auto shift = [index](int& value) {
        if (value == index)
            value = -1;
        else if (value > index)
            value--;
    };
    shift(m_selectedIndex);
    shift(m_pressedIndex);
    const int oldHot = m_hotIndex;
    shift(m_hotIndex);
    if (oldHot != m_hotIndex)
        SetSelectedButton(m_hotIndex);

    // Separators left at the end have nothing to divide and are removed too. The options button is
    // not counted, and the loop stops before item 0.
    int last = (int)ItemsBeforeOptions() - 1;
    while (last > 0 && m_items[(size_t)last]->IsSeparator()) {
        CUIToolbarButton* trailing = m_items[(size_t)last];
        m_items.erase(m_items.begin() + last);
        DeleteItem(trailing);
        last--;
    }
    // Two separators may now touch. From A, separator, B, separator, C, removing B at 2 leaves
    // separators at 1 and 2; the call below takes out the second, leaving A, separator, C.
    CUIToolbarButton* before = GetButton(index - 1);
    CUIToolbarButton* at = GetButton(index);
    if (before && at && before->IsSeparator() && at->IsSeparator() && at != (CUIToolbarButton*)m_optionsButton)
        RemoveButton(index);
    // The mnemonic table holds plain pointers to items, so it must be rebuilt or it could lead to
    // the deleted one.
    RebuildMnemonics();
    return TRUE;
}

void CUIToolBar::RemoveAllButtons()
{
    m_pressedIndex = -1;
    m_hotIndex = -1;
    m_selectedIndex = -1;
    // A menu item closing its popup repaints the bar at once: every popup
    // closes first, and the bar is empty while its items are deleted, so
    // that no repaint meets an item already gone.
    for (CUIToolbarButton* item : m_items)
        item->OnPopupDestroyed();
    std::vector<CUIToolbarButton*> items;
    items.swap(m_items);
    for (CUIToolbarButton* item : items)
        DeleteItem(item);
    // The options button was deleted with the others. A caller that wants it back takes a copy
    // beforehand with TakeOptionsButtonCopy and hands it to RestoreOptionsButton afterwards.
    m_optionsButton = nullptr;
    m_mnemonics.RemoveAll();
}

int CUIToolBar::ReplaceCommandButtons(UINT commandId, const CUIToolbarButton& item, BOOL all)
{
    int count = 0;
    for (int i = 0; i < (int)m_items.size(); i++) {
        if (m_items[(size_t)i]->m_nID != commandId)
            continue;
        CUIToolbarButton* old = m_items[(size_t)i];
        m_items.erase(m_items.begin() + i);
        old->OnPopupDestroyed();
        DeleteItem(old);
        // The copy takes the place of the old item, and the loop then moves on past it, so a
        // replacement with the same command id is not replaced again.
        if (InsertButtonCopy(item, i) < 0)
            return 0;
        count++;
        if (!all)
            break;
    }
    return count;
}

void CUIToolBar::SetButtonStyle(int index, UINT style)
{
    CUIToolbarButton* item = GetButton(index);
    // An unchanged style ends here, which keeps the repeated command updates from repainting the
    // bar without need.
    if (!item || item->m_nStyle == style)
        return;
    // A disabled button cannot stay pressed, so the pressed bit is dropped whatever the caller
    // asked for.
    if (style & UITB_DISABLED)
        style &= ~(UINT)UITB_PRESSED;
    const BOOL pressedBefore = (item->m_nStyle & UITB_PRESSED) != 0;
    item->SetStyle(style);
    // A button that was pressed and stays pressed is not repainted for other style changes.
    if (!(pressedBefore && (style & UITB_PRESSED)))
        InvalidateButton(index);
}

void CUIToolBar::GetButtonRect(int index, LPRECT rect) const
{
    CUIToolbarButton* item = GetButton(index);
    *rect = item ? item->m_rect : CRect(0, 0, 0, 0);
}

void CUIToolBar::GetButtonInvalidRect(int index, LPRECT rect) const
{
    CUIToolbarButton* item = GetButton(index);
    *rect = item ? item->GetRect() : CRect(0, 0, 0, 0);
}

CUIToolbarButton* CUIToolBar::InvalidateButton(int index)
{
    CUIToolbarButton* item = GetButton(index);
    // The item is returned even when there is no window to repaint, so a caller can go on using
    // it.
    if (!item || !m_hWnd)
        return item;
    CRect rect;
    GetButtonInvalidRect(index, &rect);
    // The options button's area is widened by 10 pixels to the right and below, beyond its own
    // rectangle.
    if (item == (CUIToolbarButton*)m_optionsButton) {
        rect.right += 10;
        rect.bottom += 10;
        // With the look's extra size the button draws over the border
        // around it, which is repainted with it at once.
        const CSize extra = item->GetOwnerFlag() ? GetVisualManager()->GetButtonExtraSize() : CSize(0, 0);
        if (extra.cx != 0 || extra.cy != 0) {
            rect.InflateRect(extra.cx, extra.cy);
            RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
            return item;
        }
    }
    ::InvalidateRect(m_hWnd, &rect, TRUE);
    return item;
}

int CUIToolBar::HitTestButton(CPoint point) const
{
    for (CUIToolbarButton* item : m_items) {
        // Hidden items may keep an old rectangle, so they are passed over. A separator under the
        // point ends the search with -1, the same answer as empty space.
        if (item->IsHidden() || !item->m_rect.PtInRect(point))
            continue;
        return item->IsSeparator() ? -1 : ButtonToIndex(item);
    }
    return -1;
}

void CUIToolBar::SetTextLabels(BOOL on)
{
    if (m_menuImages)
        return;
    m_textLabels = on;
    AdjustLayout();
}

void CUIToolBar::RebuildMnemonics()
{
    m_mnemonics.RemoveAll();
    // Maps the upper-case letter after the first ampersand to its item, so "&File" is found under
    // F. Only buttons that show their text take part, and an ampersand at the very end marks
    // nothing. When two items share a letter, the later one wins.
    for (CUIToolbarButton* item : m_items) {
        if (item->IsSeparator() || !item->m_showText)
            continue;
        const CString& text = item->m_strText;
        const int amp = text.Find('&');
        if (amp < 0 || amp >= text.GetLength() - 1)
            continue;
        char ch = text[amp + 1];
        // CharUpperA takes either a string or, when the upper part of the argument is zero, a
        // single character. The cast to BYTE keeps a character above 127 from being sign-extended
        // into what would look like an address.
        ch = (char)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)ch);
        m_mnemonics.SetAt((UINT)(BYTE)ch, item);
    }
}

CUIToolbarButton* CUIToolBar::FindMnemonic(char upperChar) const
{
    CUIToolbarButton* item = nullptr;
    return m_mnemonics.Lookup((UINT)(BYTE)upperChar, item) ? item : nullptr;
}

BOOL CUIToolBar::AllowRemoveAfterDrag(CUIToolbarButton*, DWORD) { return TRUE; }

void CUIToolBar::SetEnabledAlignment(DWORD alignment) { CUIBaseToolBar::SetEnabledAlignment(alignment); }

// ---- Commands ----

CWnd* CUIToolBar::GetCommandTarget() const
{
    // The owner comes first, then the parent. When that is not a frame and m_commandsToFrame is
    // set, the owning frame takes its place; if no frame is found, the first choice stands. The
    // result can be null.
    CWnd* target = GetOwner();
    if (!target)
        target = GetParent();
    if (!target || (!target->IsFrameWnd() && m_commandsToFrame)) {
        if (CFrameWnd* frame = GetOwnerFrame(const_cast<CUIToolBar*>(this)))
            target = frame;
    }
    return target;
}

void CUIToolBar::ShowCommandPrompt(UINT commandId)
{
    // In context-help mode the status line keeps the help prompt.
    if (IsHelpModeHookInstalled())
        return;
    CWnd* owner = GetOwner();
    if (!owner)
        owner = GetParent();
    if (owner)
        ::SendMessageA(owner->GetSafeHwnd(), WM_SETMESSAGESTRING, PromptIdForCommand(commandId), 0);
}

void CUIToolBar::RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler)
{
    CToolbarCmdUI state;
    state.m_pOther = this;
    state.ignoreText = m_ignoreCmdUIText;
    state.m_nIndexMax = (UINT)m_items.size();
    // User tools have no handler in the frame: from the first of them on,
    // items are not disabled for the lack of one.
    BOOL disable = disableIfNoHandler;
    // A command handler may add or remove buttons during the pass, so the current size is checked
    // again on every round.
    for (UINT i = 0; i < state.m_nIndexMax && i < (UINT)m_items.size(); i++) {
        CUIToolbarButton* item = m_items[i];
        if (item->IsSeparator() || item->m_nID == 0 || IsSystemOrReservedCommand(item->m_nID) ||
            !FollowsCommandState(item))
            continue;
        if (g_userToolsManager && g_userToolsManager->IsToolCommand(item->m_nID))
            disable = FALSE;
        // The index tells the state object which button of the bar to change; the id selects the
        // handler that DoUpdate looks for.
        state.m_nIndex = i;
        state.m_nID = item->m_nID;
        state.DoUpdate(pTarget, disable);
    }
    // Child controls on the bar are updated last, with the caller's original flag and not the one
    // that a user tool may have switched off.
    UpdateDialogControls(pTarget, disableIfNoHandler && m_disableControlsWithoutHandler);
}

void CUIToolBar::UpdateButtonCmdUI(int index)
{
    CUIToolbarButton* item = GetButton(index);
    if (!item || item->IsSeparator() || item->m_nID == 0 || IsSystemOrReservedCommand(item->m_nID) ||
        !FollowsCommandState(item))
        return;
    CWnd* target = GetCommandTarget();
    if (!target)
        return;
    // A user tool has no handler in the frame: it is never disabled for
    // the lack of one.
    BOOL disable = FALSE;
    // Automatic disabling is a setting of the frame; for a target that is not a frame, the button
    // is never disabled for want of a handler.
    if (target->IsFrameWnd())
        disable = static_cast<CFrameWnd*>(target)->m_bAutoMenuEnable &&
                  !(g_userToolsManager && g_userToolsManager->IsToolCommand(item->m_nID));
    CToolbarCmdUI state;
    state.m_pOther = this;
    state.ignoreText = m_ignoreCmdUIText;
    state.m_nIndexMax = (UINT)m_items.size();
    state.m_nIndex = (UINT)index;
    state.m_nID = item->m_nID;
    state.DoUpdate(target, disable);
}

BOOL CUIToolBar::IsUserDefined() const
{
    CFrameWnd* frame = TopLevelFrameOverride;
    if (!frame)
        frame = GetTopLevelFrame();
    CFrameHelper* helper = FindFrameHelper(frame);
    // A negative first id means that no range for user toolbars has been set up.
    if (!helper || helper->firstUserToolbarId < 0 || !m_hWnd)
        return FALSE;
    // User toolbars are recognised by their control id alone; both ends of the range belong to it.
    const int id = GetDlgCtrlID();
    return id >= helper->firstUserToolbarId && id <= helper->lastUserToolbarId;
}

// ---- Options button ----

void CUIToolBar::EnableCustomizeButton(BOOL enable, UINT customizeCommand, LPCSTR customizeText, BOOL addRemove)
{
    if (enable) {
        // A button already there only takes the new command and text, so there is never a second
        // one.
        if (m_optionsButton) {
            m_optionsButton->SetCustomizeCommand(customizeCommand, customizeText);
        } else {
            // InsertButtonCopy stores a copy of the temporary, so the pointer to keep is read back
            // from the end of the list; it stays null when the insertion fails.
            const int index = InsertButtonCopy(CCustomizeButton(customizeCommand, customizeText), -1);
            CUIToolbarButton* last = index >= 0 && !m_items.empty() ? m_items.back() : nullptr;
            m_optionsButton = dynamic_cast<CCustomizeButton*>(last);
        }
        m_optionsAddRemove = addRemove;
    } else if (m_optionsButton) {
        CUIToolbarButton* last = m_items.back();
        m_items.pop_back();
        // The pointer is cleared before the popup closes and the item is deleted, since both names
        // refer to the same object and a repaint may look at it.
        m_optionsButton = nullptr;
        last->OnPopupDestroyed();
        DeleteItem(last);
        // The removed button was the last one, so only positions that now lie past the end need to
        // be cleared; the others still fit.
        if (m_hotIndex >= (int)m_items.size())
            m_hotIndex = -1;
        if (m_pressedIndex >= (int)m_items.size())
            m_pressedIndex = -1;
        if (m_selectedIndex >= (int)m_items.size())
            m_selectedIndex = -1;
    }
    if (m_hWnd)
        AdjustLayout();
}

// The copy belongs to the caller and is attached to no bar. It is meant to survive a
// RemoveAllButtons and go back through RestoreOptionsButton.
CCustomizeButton* CUIToolBar::TakeOptionsButtonCopy() const
{
    if (!m_optionsButton)
        return nullptr;
    CCustomizeButton* copy = new CCustomizeButton;
    copy->AssignFrom(*m_optionsButton);
    return copy;
}

// Takes over the object in every case: it becomes the last item, or it is deleted when the bar
// already has an options button.
void CUIToolBar::RestoreOptionsButton(CCustomizeButton* kept)
{
    if (!kept)
        return;
    if (m_optionsButton) {
        delete kept;
        return;
    }
    m_items.push_back(kept);
    kept->AttachToToolbar(this);
    m_optionsButton = kept;
}

// ---- Sibling pair ----

void CUIToolBar::SetSiblingBar(CUIToolBar* sibling, BOOL firstOfPair)
{
    // Only this bar's side of the pair is set; the other bar needs its own call. A null sibling
    // ends the pairing.
    m_siblingBar = sibling;
    m_firstOfPair = firstOfPair;
    m_siblingMode = sibling ? 1 : 0;
}

BOOL CUIToolBar::IsInSiblingRow() const
{
    // The row is checked for null first, because two bars that are not docked both have no row and
    // would otherwise count as sharing one.
    return m_siblingBar && GetDockRow() && GetDockRow() == m_siblingBar->GetDockRow();
}

BOOL CUIToolBar::CanShowSiblingsOnOneRow() const
{
    return m_siblingMode && m_siblingBar && GetDockSiteFrame() == m_siblingBar->GetDockSiteFrame();
}

void CUIToolBar::ShowSiblingsOnOneRow()
{
    if (m_siblingMode && m_siblingBar && !IsInSiblingRow())
        MoveIntoSiblingRow(TRUE);
}

void CUIToolBar::ShowSiblingsOnTwoRows()
{
    if (m_siblingBar && IsInSiblingRow())
        MoveIntoSiblingRow(FALSE);
}

void CUIToolBar::MoveIntoSiblingRow(BOOL oneRow)
{
    // The first bar of the pair moves; this one when the sibling is first.
    CUIToolBar* mover = m_firstOfPair ? this : m_siblingBar;
    CUIToolBar* stay = mover == this ? m_siblingBar : this;
    CUIDockBar* from = mover->GetParentDockBar();
    CUIDockBar* to = stay->GetParentDockBar();
    CUIDockBarRow* stayRow = stay->GetDockRow();
    // Everything the move needs is checked before the bar leaves its old place, so giving up here
    // changes nothing.
    if (!from || !to || !stayRow || !mover->GetSafeHwnd())
        return;
    from->RemoveBar(mover);
    CUIDockBarRow* row = stayRow;
    if (!oneRow) {
        const std::vector<CUIDockBarRow*>& rows = to->GetRows();
        // The new row goes directly after the staying bar's row, which means in front of the next
        // one; next is null when that row is the last.
        const int index = to->IndexOfRow(stayRow);
        CUIDockBarRow* next = index + 1 < (int)rows.size() ? rows[(size_t)index + 1] : nullptr;
        CRect moverWindow;
        mover->GetWindowRect(&moverWindow);
        // The new row is as thick as the moving bar: its height in a horizontal dock bar, its
        // width in a vertical one.
        row = to->InsertRow(next, to->IsHorizontal() ? moverWindow.Height() : moverWindow.Width());
    }
    if (!row)
        return;
    // The bar is bound to its new dock bar before the row takes it in, and the row is laid out
    // only after the bar has its place in it.
    mover->BindToDockBar(to, UIDM_RECT);
    // Into the other's row after its last bar, or at the start of the new row.
    row->AddBar(mover, UIDM_RECT, nullptr, oneRow);
    to->AdoptBar(mover);
    if (!oneRow)
        row->MoveBarAlongRow(mover, 0);
    row->RelayoutRowBars(TRUE, nullptr);
    if (CFrameWnd* frame = GetTopLevelFrame())
        frame->RecalcLayout();
}

// ---- Messages ----

BOOL CUIToolBar::OnEraseBkgnd(CDC* pDC)
{
    // The background the painting draws first, so that a bar shown while
    // its thread is busy is not left black until its WM_PAINT (its frame
    // clips its children); the items follow in WM_PAINT.
    if (pDC != nullptr && (GetStyle() & 0x8000) == 0) {
        CRect client;
        GetClientRect(&client);
        GetVisualManager()->PaintBarBackground(pDC, this, client, client, FALSE);
    }
    // TRUE says that the erasing is done, so Windows does not fill the area with the brush of the
    // window class.
    return TRUE;
}

// The whole window counts as client area, so presses on the borders also arrive as ordinary mouse
// messages and reach the handlers of this class.
LRESULT CUIToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void CUIToolBar::OnSize(UINT nType, int cx, int cy)
{
    CUIBaseToolBar::OnSize(nType, cx, cy);
    // A new size makes the outline of a resize in progress out of date, so that resize is given up
    // before the buttons are laid out.
    if (!m_locked && m_resizing)
        CancelResize();
    LayoutButtons();
    // A floating bar's frame can only be closed, and not even that when the
    // bar cannot close.
    if (!IsFloating())
        return;
    CUIMiniFrameWnd* miniFrame = GetParentMiniFrame();
    HMENU menu = miniFrame && miniFrame->GetSafeHwnd() ? ::GetSystemMenu(miniFrame->GetSafeHwnd(), FALSE) : nullptr;
    if (!menu)
        return;
    ::DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    ::DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    if (!CanClose())
        ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void CUIToolBar::HandleWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CUIBaseToolBar::OnWindowPosChanging(lpwndpos);
    CWnd* parent = GetParent();
    // Inside a rebar the layout follows each move or size change, except while m_fittingBand says
    // that the band is already being fitted; a layout then could bring this message back again.
    if (!m_fittingBand && parent && parent->IsKindOf(RUNTIME_CLASS(CUIReBar)))
        AdjustLayout();
}

LRESULT CUIToolBar::HandleNcCalcSize(WPARAM, LPARAM lParam)
{
    // Both forms of the message start with the proposed window rectangle.
    m_nonClient.CalcSize(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
    return 0;
}

LRESULT CUIToolBar::HandleNcPaint(WPARAM wParam, LPARAM)
{
    m_nonClient.Paint(wParam);
    return 0;
}

void CUIToolBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CUIBaseToolBar::OnWindowPosChanged(lpwndpos);
    CRect window;
    GetWindowRect(&window);
    // A bar that grows is repainted whole, since its contents are laid out for the new size: going
    // from 200 to 240 pixels wide does it, going back does not. In a rebar it is repainted on
    // every change.
    const BOOL grew = window.Width() > m_lastSize.cx || window.Height() > m_lastSize.cy;
    m_lastSize = window.Size();
    CWnd* parent = GetParent();
    if (grew || (parent && parent->IsKindOf(RUNTIME_CLASS(CUIReBar))))
        ::RedrawWindow(m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void CUIToolBar::OnSysColorChange() { HandleSysColorChange(); }

void CUIToolBar::OnSettingChange(UINT uFlags, LPCSTR)
{
    if (uFlags == SPI_SETNONCLIENTMETRICS) {
        // The fonts are refreshed before the layout, because the width of buttons with text is
        // measured with them.
        GetGlobalData().UpdateFonts();
        AdjustLayout();
    }
}

LRESULT CUIToolBar::OnButtonCount(WPARAM, LPARAM) { return (LRESULT)m_items.size(); }

LRESULT CUIToolBar::OnGetItemRect(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        GetButtonRect((int)wParam, reinterpret_cast<LPRECT>(lParam));
    // The answer is 1 even for an index that does not exist; the rectangle is then empty.
    return 1;
}

// The caller's TBBUTTON is the platform's record, with its padding after the
// two style bytes on 64-bit builds; it is filled field by field.
LRESULT CUIToolBar::OnGetButton(WPARAM wParam, LPARAM lParam)
{
    TBBUTTON* out = reinterpret_cast<TBBUTTON*>(lParam);
    CUIToolbarButton* item = GetButton((int)wParam);
    if (!out || !item)
        return 0;
    memset(out, 0, sizeof(*out));
    out->iBitmap = 0;
    out->idCommand = (int)item->m_nID;
    // The item keeps both platform bytes in one number: the state in bits 16 to 23 and the style
    // in bits 0 to 7. A value of 0x00040002 is returned as state 0x04 and style 0x02.
    out->fsState = (BYTE)((item->m_nStyle >> 16) & 0xFF);
    out->fsStyle = (BYTE)(item->m_nStyle & 0xFF);
    out->dwData = 0;
    out->iString = 0;
    return 1;
}

LRESULT CUIToolBar::OnGetButtonText(WPARAM wParam, LPARAM lParam)
{
    return GetButtonTextInto((UINT)wParam, reinterpret_cast<LPSTR>(lParam));
}

LRESULT CUIToolBar::GetButtonTextInto(UINT commandId, LPSTR buffer) const
{
    // The message names the button by command id, not by position, and the first button with that
    // id answers; -1 means there is none.
    const int index = FindCommandIndex(commandId, 0);
    if (index < 0)
        return -1;
    const CString& text = m_items[(size_t)index]->m_strText;
    // The message gives no buffer size: the caller sized it from an earlier
    // call with a null buffer, which answers the length only.
    if (buffer)
        memcpy(buffer, (LPCSTR)text, (size_t)text.GetLength() + 1);
    // The length leaves out the terminator that was copied as well, so a caller must provide one
    // byte more than this answer.
    return text.GetLength();
}

LRESULT CUIToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only text requests from this bar's own tooltip are answered here, in either the ANSI or
        // the Unicode form; other notifications go on to the base class.
        if (hdr && m_toolTip && hdr->hwndFrom == m_toolTip &&
            (hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXTW))
            return HandleToolTipNeedText(hdr);
    }
    // The number of this message is known only at run time. Zero is ruled out because
    // GetToolbarMessage also returns it on failure, and it would then match WM_NULL.
    if (message != 0 && message == GetToolbarMessage(UITBM_RESETPROMPT))
        return OnResetPrompt(wParam, lParam);
    return CUIBaseToolBar::WindowProc(message, wParam, lParam);
}

LRESULT CUIToolBar::OnResetPrompt(WPARAM, LPARAM)
{
    CString name;
    if (m_hWnd)
        GetWindowText(name);
    // The question names the bar by its window title. A title that is empty or only blanks is
    // replaced by a general name from the string resources, so the question still reads as a
    // sentence.
    name.Trim();
    if (name.IsEmpty())
        name.LoadString(16104);
    CString question;
    question.Format(16111, (LPCSTR)name);
    // The buttons are reloaded only after the user confirms; cancelling leaves the bar as it is.
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONWARNING) == IDOK)
        ReloadFromResource();
    return 0;
}
