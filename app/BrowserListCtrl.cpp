// The browser list's modes, columns, tooltips, sorting, context menus and
// window messages. The cell painter is in BrowserListPaint.cpp, the pure
// text and geometry helpers in BrowserListFormat.cpp.
#include "app/BrowserListCtrl.h"

#include "app/EnvManager.h"
#include "app/PathAccess.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/Workspace.h"

// OnCreate points this at the new list once the base window is up, and the destructor clears it.
// Code that runs before or after that span must expect null.
CBrowserListCtrl* g_browserList = nullptr;
// Holds a copy of the handle in m_systemLargeIcons, taken by SetUpThumbnailLists; it stays null
// until that has run.
HIMAGELIST g_systemLargeImageList = nullptr;
CThumbnailListCtrl* g_pBasketList = nullptr;

// The frame's title string.
static const UINT kTitleString = 128;
static const UINT kStatusBarId = 0xE801;

// Registering the same string gives the same message number to each caller in the session, so a
// sender needs only the exact text. The message map below refers to this variable.
static const UINT s_completePreparingMessage = ::RegisterWindowMessageA("complete preparing data");

IMPLEMENT_DYNAMIC(CBrowserListCtrl, CThumbnailListCtrl)

BEGIN_MESSAGE_MAP(CBrowserListCtrl, CThumbnailListCtrl)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnRightClick)
    ON_WM_CONTEXTMENU()
    ON_REGISTERED_MESSAGE(s_completePreparingMessage, OnCompletePreparing)
END_MESSAGE_MAP()

CBrowserListCtrl::CBrowserListCtrl()
    : m_thumbView(1), m_detailThumbView(0), m_focusPass(-1), m_focusFrameItem(-1), m_focusFrameMode(-1)
{
    // The negative height asks for characters 10 units high, without the internal leading that a
    // positive height would count in.
    m_labelFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    m_focusPen.CreatePen(PS_DOT, 1, RGB(120, 120, 255));
    m_borderPen.CreatePen(PS_SOLID, 1, RGB(180, 180, 180));
    m_whitePen.CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    m_hollowBrush.CreateStockObject(HOLLOW_BRUSH);
    m_whiteBrush.CreateStockObject(WHITE_BRUSH);
}

CBrowserListCtrl::~CBrowserListCtrl()
{
    // Another list may have taken the global since; only the list it still points to may clear it.
    if (g_browserList == this)
        g_browserList = nullptr;
}

// ---- Custom-draw hooks ----

BOOL CBrowserListCtrl::IsDrawControl()
{
    return m_thumbView || m_detailThumbView;
}

// Writes the reason an empty list is empty: the listing error when there is one, else the "no
// items" string. With rows present it draws nothing. Every path returns FALSE, whether text was
// drawn or not.
BOOL CBrowserListCtrl::OnDrawControl(CDC* pDC, const CRect& rect)
{
    if (GetItemCount() != 0)
        return FALSE;
    // A folder that could not be listed is not called empty.
    CString text;
    if (ListingError() != ERROR_SUCCESS)
        text = "This folder cannot be listed. " + FolderFailureReason(ListingError());
    else if (!text.LoadString(IDS_NO_ITEMS))
        return FALSE;
    // The text keeps 10 pixels clear at the top and both sides: a 300 x 200 rectangle at the
    // origin gives an area from (10, 10) to (290, 200), in which long reasons wrap.
    CRect area = rect;
    area.top += 10;
    area.DeflateRect(10, 0);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* oldFont = pDC->SelectObject(&m_labelFont);
    pDC->DrawText(text, &area, DT_CENTER | DT_NOPREFIX | DT_WORDBREAK);
    // The caller's DC must not keep the member font or the transparent mode, so both are put back.
    pDC->SelectObject(oldFont);
    pDC->SetBkMode(oldMode);
    return FALSE;
}

BOOL CBrowserListCtrl::IsNotifyItemDraw()
{
    return m_thumbView || m_detailThumbView;
}

CFont* CBrowserListCtrl::GetItemFont(int, UINT, LPARAM)
{
    return &m_labelFont;
}

// The row in m_focusPass is left to the control, so that it draws that row itself and notes where
// its focus frame belongs. Outside PlaceFocusFrame the value is -1, which matches no row.
BOOL CBrowserListCtrl::IsDrawItem(int item, UINT, LPARAM)
{
    return (m_thumbView || m_detailThumbView) && item != m_focusPass;
}

BOOL CBrowserListCtrl::IsNotifySubItemDraw(int, UINT, LPARAM)
{
    return m_detailThumbView;
}

CFont* CBrowserListCtrl::GetLabelFont()
{
    return &m_labelFont;
}

// ---- Columns, tips, counts ----

void CBrowserListCtrl::FillItemColumns(HWND hList, int index, ThumbnailItem* item)
{
    if (!item || !hList || index < 0)
        return;
    // The list view copies the text it is sent, so temporaries such as the result of
    // FormatSizeColumn may die right after the call. The cast is needed only because LVITEMA has
    // no const text pointer.
    auto setText = [&](int column, const CString& text) {
        LVITEMA cell = {};
        cell.iSubItem = column;
        cell.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
        ::SendMessageA(hList, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
    };
    CString text;
    // Folders have no size, dimensions or frame count: their columns 1, 3 and 4 are not written,
    // while type and creation time are.
    if (!item->isFolder)
        setText(1, FormatSizeColumn(item->fileSize));
    setText(2, item->typeName);
    if (!item->isFolder) {
        text.Format("%d x %d x %d", item->width, item->height, item->bitsPerPixel);
        setText(3, text);
        text.Format("%d", item->frameCount);
        setText(4, text);
    }
    setText(5, item->createdText);
}

int CBrowserListCtrl::GetTipText(int index, CString& text)
{
    if (!AppSettings().m_infoTips)
        return 0;
    ThumbnailItem* item = ItemOfRow(index);
    if (!item || item->isFolder)
        return 0;
    // The loader writes the reason a picture is not shown.
    CSingleLock lock(&ItemLock(), TRUE);
    // The lock is held until the function returns, so the text is built from one consistent state
    // of the item.
    text = FormatItemTip(*item);
    return 1;
}

namespace {
// Carries the search in and out through the one LPARAM of EnumChildWindows; found stays null when
// no child matches.
struct SizeSliderSearch
{
    HWND list;
    HWND found;
};

// EnumChildWindows also visits the children of children, so the slider is found inside a toolbar
// too. The list itself is passed over, whatever its own control id. FALSE ends the walk at the
// first match.
BOOL CALLBACK MatchSizeSlider(HWND child, LPARAM param)
{
    SizeSliderSearch* search = reinterpret_cast<SizeSliderSearch*>(param);
    if (child != search->list && ::GetDlgCtrlID(child) == CBrowserListCtrl::kSizeSliderId) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND CBrowserListCtrl::FindSizeSlider() const
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return nullptr;
    SizeSliderSearch search = {m_hWnd, nullptr};
    ::EnumChildWindows(parent, MatchSizeSlider, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs two separate steps: the frame's title, skipped without a main window, then the slider. With
// full paths off, "C:\Pics\Cats" is shown as "Cats"; a name without a backslash is shown whole.
void CBrowserListCtrl::OnFolderShown()
{
    if (CWnd* main = AfxGetMainWnd()) {
        CString title;
        title.LoadString(kTitleString);
        CString shown = m_currentFolder;
        if (!AppSettings().m_showFullPath) {
            const int slash = shown.ReverseFind('\\');
            if (slash >= 0)
                shown = shown.Mid(slash + 1);
        }
        main->SetWindowText(title + " - " + shown);
    }
    // Re-enabled by "complete preparing data": a size change is refused
    // while a loader run is unfinished anyway. Only a thumbnail mode starts
    // a run, so only then is there a completion to wait for; and only the
    // slider waits, the view style and sort buttons beside it never do.
    if (!m_thumbnailMode)
        return;
    if (HWND slider = FindSizeSlider())
        ::EnableWindow(slider, FALSE);
}

// The parent is told whenever the count changes while nothing is selected, so it can get the
// message several times running, also when rows are only added. This comes before the status bar
// is looked up, because a missing frame or bar ends the function.
void CBrowserListCtrl::OnItemCountChanged()
{
    if (!m_hWnd)
        return;
    // Items leaving (a new folder's listing, a move or a deletion) take the
    // selection with them without a change of it being told: the window
    // showing the selected file's facts hears of it here.
    if (GetSelectedCount() == 0)
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessageA(parent, GetSelChangedMessage(), 0, 0);
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return;
    // The search is limited to windows that have a permanent object: a temporary wrapper would not
    // have the status bar's class, and the downcast would give null.
    CUIStatusBar* status = DYNAMIC_DOWNCAST(CUIStatusBar, main->GetDescendantWindow(kStatusBarId, TRUE));
    if (!status)
        return;
    CString format, text;
    if (!format.LoadString(IDS_ITEM_COUNT))
        return;
    // The loaded string is used as the format, so each translation of it must take exactly one
    // integer.
    text.Format(format, GetItemCount());
    status->SetPaneText(1, text);
}

// Enables the slider without asking for the view mode: the user may have left the thumbnail modes
// since OnFolderShown disabled it.
LRESULT CBrowserListCtrl::OnCompletePreparing(WPARAM, LPARAM)
{
    HWND slider = FindSizeSlider();
    if (slider && ::IsWindow(::GetParent(m_hWnd)))
        ::EnableWindow(slider, TRUE);
    return 0;
}

// The global is copied after SetUpImageLists, so that it gets the handle as that call leaves it.
int CBrowserListCtrl::SetUpThumbnailLists()
{
    SetUpImageLists();
    g_systemLargeImageList = m_systemLargeIcons;
    return 1;
}

// ---- Sorting ----

int CBrowserListCtrl::CompareRows(LPARAM itemData1, LPARAM itemData2, int column)
{
    const ThumbnailItem* first = reinterpret_cast<const ThumbnailItem*>(itemData1);
    const ThumbnailItem* second = reinterpret_cast<const ThumbnailItem*>(itemData2);
    // A row without an item compares equal to every other row.
    if (!first || !second)
        return 0;
    return CompareBrowserItems(*first, *second, column);
}

// ---- View modes ----

void CBrowserListCtrl::SetViewMode(int mode)
{
    if (mode < kModeIcon || mode > kModeDetailThumbnails)
        return;
    // Must be read before the flags change: the end of the function compares it with the new state
    // to decide whether a loader run is needed.
    const bool thumbnailsBefore = m_thumbView || m_detailThumbView;
    m_thumbView = mode == kModeThumbnails;
    m_detailThumbView = mode == kModeDetailThumbnails;

    // The icon view takes its images from the normal list, the other views from the small one. The
    // two thumbnail modes therefore put the same boxes in different slots, as one is an icon view
    // and the other a report.
    if (mode == kModeThumbnails)
        SetImageList(m_thumbBoxes, LVSIL_NORMAL);
    else if (mode == kModeDetailThumbnails)
        SetImageList(m_thumbBoxes, LVSIL_SMALL);
    else if (mode == kModeIcon)
        ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_systemLargeIcons));
    else
        ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_systemSmallIcons));

    SetRedraw(FALSE);
    // The mask keeps the low two bits: mode 4 (thumbnails) becomes 0, the icon view, and mode 5
    // (detail thumbnails) becomes 1, the report view. The name column is fitted after this, when
    // the report view is in place.
    ModifyStyle(LVS_TYPEMASK, static_cast<DWORD>(mode) & LVS_TYPEMASK);
    FitNameColumn();
    Arrange(LVA_DEFAULT);
    SetRedraw(TRUE);
    RedrawAll();

    const bool thumbnailsNow = m_thumbView || m_detailThumbView;
    m_thumbnailMode = thumbnailsNow ? 1 : 0;
    // Only a change from a plain view starts the loader; going from one thumbnail mode to the
    // other does not. m_thumbnailMode is set first, so it is already right when the run begins.
    if (!thumbnailsBefore && thumbnailsNow)
        StartLoader();
}

// With a thumbnail width of 100 and a margin of 5 the column needs 100 + 15 + 120 = 235 pixels:
// one of 150 is widened to 235, one of 300 stays. A width of 0, which is also what a failed query
// gives, is left alone.
void CBrowserListCtrl::FitNameColumn()
{
    if (!m_detailThumbView || !m_hWnd)
        return;
    // The cell, the margin the painter leaves after it, then the name.
    const int wanted = g_thumbWidth + 3 * g_thumbMargin + kNameColumnRoom;
    const int width = GetColumnWidth(0);
    if (width > 0 && width < wanted)
        SetColumnWidth(0, wanted);
}

// The flags are asked before the style, since by its style bits alone a thumbnail mode would pass
// for the icon or the details view.
int CBrowserListCtrl::GetViewMode()
{
    if (m_detailThumbView)
        return kModeDetailThumbnails;
    if (m_thumbView)
        return kModeThumbnails;
    return static_cast<int>(GetStyle() & LVS_TYPEMASK);
}

// ---- Basket ----

void CBrowserListCtrl::AddSelectionToBasket()
{
    CThumbnailListCtrl* basket = g_pBasketList;
    if (!basket || !::IsWindow(basket->GetSafeHwnd()))
        return;
    // The basket's loader rests and its drawing is held while rows are added. Nothing in the loop
    // may return early, or the basket would be left without redraw and loader.
    basket->StopLoader();
    basket->SuspendRedraw(FALSE);
    // The item lock is taken anew for each row, so this list's workers can go on between two
    // copies.
    for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(index, LVNI_SELECTED)) {
        ThumbnailItem* item = ItemOfRow(index);
        if (!item)
            continue;
        // The copy reads the thumbnail a worker of this list may be writing.
        CSingleLock lock(&ItemLock(), TRUE);
        basket->AddItem(item);
    }
    basket->SuspendRedraw(TRUE);
    basket->StartLoader();
}

// ---- Context menu ----

void CBrowserListCtrl::ShowContextMenu(CPoint screen)
{
    // One folder anywhere in the selection is enough for the folder menu, even among many
    // pictures; the empty menu is for no selection at all.
    UINT menuId = IDR_EMPTY_POPUP;
    bool folderSelected = false;
    const int first = GetNextItem(-1, LVNI_SELECTED);
    for (int index = first; index >= 0; index = GetNextItem(index, LVNI_SELECTED)) {
        ThumbnailItem* item = ItemOfRow(index);
        if (item && item->isFolder)
            folderSelected = true;
    }
    if (first >= 0)
        menuId = folderSelected ? IDR_FOLDER_POPUP : IDR_THUMB_POPUP;

    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    // The popup belongs to the loaded menu and is destroyed with it, so that object has to live
    // until tracking has ended.
    HMENU popup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    if (!popup)
        return;
    // Paste (the browser window's): files on the clipboard.
    if (menuId == IDR_EMPTY_POPUP)
        ::EnableMenuItem(popup, 57637,
                         MF_BYCOMMAND | (::IsClipboardFormatAvailable(CF_HDROP) ? MF_ENABLED : MF_GRAYED));
    if (menuId == IDR_THUMB_POPUP) {
        ThumbnailItem* item = ItemOfRow(first);
        // Only the first selected item decides; a row without an item counts as having one frame,
        // which greys the command.
        const bool oneFrame = !item || item->frameCount <= 1;
        ::EnableMenuItem(popup, ID_EXTRACT_FRAMES, MF_BYCOMMAND | (oneFrame ? MF_GRAYED : MF_ENABLED));
        // No basket window yet: the command would do nothing.
        ::EnableMenuItem(popup, ID_ADD_TO_BASKET,
                         MF_BYCOMMAND | (g_pBasketList && ::IsWindow(g_pBasketList->GetSafeHwnd()) ? MF_ENABLED
                                                                                                   : MF_GRAYED));
    }
    CContextMenuManager* manager = g_contextMenuManager;
    if (!manager)
        return;
    const UINT command = manager->TrackMenu(popup, screen.x, screen.y, this);
    if (command == ID_ADD_TO_BASKET) {
        AddSelectionToBasket();
        return;
    }
    HWND parent = ::GetParent(m_hWnd);
    // Posting lets this function finish and release its menu before the parent runs the command,
    // which may change the list. A command of 0 means nothing was chosen.
    if (command != 0 && parent && ::IsWindow(parent))
        ::PostMessageA(parent, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

BOOL CBrowserListCtrl::OnRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CPoint screen;
    ::GetCursorPos(&screen);
    ShowContextMenu(screen);
    return TRUE;
}

CPoint CBrowserListCtrl::KeyboardMenuPoint()
{
    int item = GetNextItem(-1, LVNI_FOCUSED | LVNI_SELECTED);
    if (item < 0)
        item = GetNextItem(-1, LVNI_SELECTED);
    CRect client;
    GetClientRect(&client);
    // The fallback, 5 pixels in from the corner, serves when nothing is selected or the item
    // cannot be brought into view.
    CPoint point(client.left + 5, client.top + 5);
    CRect box;
    // Scrolling comes first, so the rectangle is the item's final one. It is then cut to the
    // client area: a row from 0 to 900 in a window 400 wide puts the menu at x = 200, not at 450
    // outside it.
    if (item >= 0 && EnsureVisible(item, FALSE) && GetItemRect(item, &box, LVIR_BOUNDS) &&
        box.IntersectRect(&box, &client))
        point = box.CenterPoint();
    ClientToScreen(&point);
    return point;
}

void CBrowserListCtrl::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // The mouse's request came as NM_RCLICK; this one is the keyboard's
    // (Shift+F10, the menu key), which the list view leaves to its parents.
    if (point.x != -1 || point.y != -1) {
        CThumbnailListCtrl::OnContextMenu(pWnd, point);
        return;
    }
    ShowContextMenu(KeyboardMenuPoint());
}

// ---- Window messages ----

int CBrowserListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CThumbnailListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_thumbView = 1;
    m_detailThumbView = 0;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Set only after the base class has succeeded, so a failed creation never publishes this list.
    g_browserList = this;
    return 0;
}

BOOL CBrowserListCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(250, 250, 250));
    return TRUE;
}

void CBrowserListCtrl::OnPaint()
{
    // The frame has to be placed before the control's own painting, which draws it where the
    // control last noted the item.
    PlaceFocusFrame();
    Default();
}

void CBrowserListCtrl::PlaceFocusFrame()
{
    // The control notes its frame only while it has the focus.
    if (!(m_thumbView || m_detailThumbView) || ::GetFocus() != m_hWnd)
        return;
    const int focused = GetNextItem(-1, LVNI_FOCUSED);
    CRect bounds;
    if (focused < 0 || !GetItemRect(focused, &bounds, LVIR_BOUNDS) || bounds.IsRectEmpty())
        return;
    const int mode = GetViewMode();
    // Saves the off-screen pass on paints where item, place and mode are unchanged. The initial
    // item of -1 never matches, so the first paint with a focused item makes the pass.
    if (focused == m_focusFrameItem && bounds == m_focusFrameRect && mode == m_focusFrameMode)
        return;
    CClientDC screen(this);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, bounds.Width(), bounds.Height()))
        return;
    CBitmap* old = memory.SelectObject(&bitmap);
    // The bitmap covers the item alone: the control draws nothing else.
    ::SetViewportOrgEx(memory.GetSafeHdc(), -bounds.left, -bounds.top, nullptr);
    // SendMessage returns only when the drawing is done, so the mark covers just this pass. Were
    // it left set, IsDrawItem would go on refusing the row its thumbnail painting.
    m_focusPass = focused;
    SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), PRF_CLIENT);
    m_focusPass = -1;
    memory.SelectObject(old);
    // Recorded only after a completed pass: when the DC or bitmap cannot be made, the next paint
    // tries again.
    m_focusFrameItem = focused;
    m_focusFrameRect = bounds;
    m_focusFrameMode = mode;
}
