// The control wrappers' few members that take more than one call.
#include "framework/Controls.h"
#include "framework/App.h"

#include <string.h>
#include <vector>

// Turns calls on control wrappers into window messages and common-control calls: each method fills
// the structure its message wants, sends it and unpacks the answer. The structures start zeroed,
// so a mask or flag names just the fields that count. Tree methods share TreeItem for this and
// tooltip methods share FillInToolInfo, whose window and id pair must be the same when a tool is
// added and later looked up. Text getters supply their own buffers and give an empty string on
// failure. The image list is different: it owns a handle, which Attach, Detach and DeleteImageList
// pass on or destroy.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNCREATE(CImageList, CObject)

// ---- CButton -----------------------------------------------------------

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    // Draws nothing; an owner-drawn button that ends up here stays unpainted, and the logged id
    // tells which one it is.
    TRACE("owner-drawn button %d has no DrawItem\n", GetDlgCtrlID());
}

// Takes the drawing request that comes back to the button and hands it to DrawItem; other messages
// go on to CWnd. TRUE tells the caller that the message is handled, and the message's own result
// goes through pResult, which may be null.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}

// ---- CTabCtrl ----------------------------------------------------------

CString CTabCtrl::GetItemText(int nItem, int nMaxChars) const
{
    // A negative count would become a huge size in the conversion below: -5 + 1 as a size_t is
    // close to its maximum. Clamped to 0, it gives an empty string.
    if (nMaxChars < 0)
        nMaxChars = 0;
    // One byte more than asked for, for the terminator: nMaxChars 10 gives 11 bytes, and
    // cchTextMax counts the terminator too.
    std::vector<char> buffer((size_t)nMaxChars + 1, '\0');
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = nMaxChars + 1;
    if (!GetItem(nItem, &item))
        return CString();
    // The control may hand back its own buffer instead of filling ours.
    const char* text = item.pszText != nullptr ? item.pszText : "";
    // The limit is applied again here because a buffer of the control's own may hold more than
    // nMaxChars characters.
    return CString(text, (int)strnlen(text, (size_t)nMaxChars));
}

// ---- List and combo boxes ----------------------------------------------

void CListBox::GetText(int nIndex, CString& rString) const
{
    // Emptied first, so that a bad index leaves an empty string and not the previous text.
    rString.Empty();
    int nLen = GetTextLen(nIndex);
    if (nLen == LB_ERR)
        return;
    // The length excludes the terminator, hence the extra byte. ReleaseBuffer then sets the
    // string's length from that terminator; the string must not be used between the two calls.
    GetText(nIndex, rString.GetBuffer(nLen + 1));
    rString.ReleaseBuffer();
}

// Works as CListBox::GetText does, with the combo box's messages and CB_ERR for a bad index.
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString.Empty();
    int nLen = GetLBTextLen(nIndex);
    if (nLen == CB_ERR)
        return;
    GetLBText(nIndex, rString.GetBuffer(nLen + 1));
    rString.ReleaseBuffer();
}

// ---- CListCtrl ---------------------------------------------------------

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    // This message takes the row from wParam and needs no mask, unlike SetItem, which reads iItem
    // and mask from the structure.
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)nItem, (LPARAM)&item);
}

// Returns the number of characters copied, without the terminator; nLen counts the terminator. The
// growing overload below relies on both.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const
{
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control does not say how long the text is: grow until it fits.
    CString str;
    for (int nLen = 256;; nLen *= 2)
    {
        int nRes = GetItemText(nItem, nSubItem, str.GetBuffer(nLen), nLen);
        str.ReleaseBuffer();
        // A result of nLen - 1 may be a text that just fits or one that was cut, so it is tried
        // again with twice the room: 254 characters end the loop at 256, while 255 lead to a
        // second round with 512. The cap of 1 << 20 ends the loop for good, and a longer text
        // comes back cut.
        if (nRes < nLen - 1 || nLen >= (1 << 20))
            break;
    }
    return str;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    // Zeroed, so a failed GetItem gives 0, which can't be told from a stored 0.
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    GetItem(&item);
    return (DWORD_PTR)item.lParam;
}

// Changes only the state bits set in nMask; the others keep their value. An nItem of -1 applies
// the change to all items.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item = {};
    item.state = nState;
    item.stateMask = nMask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&item);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    LVITEMA item = {};
    // A negative nImage leaves the image out of the mask, and iImage is then ignored.
    item.mask = LVIF_TEXT | (nImage >= 0 ? LVIF_IMAGE : 0);
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info = {};
    info.pt = pt;
    int nItem = HitTest(&info);
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return nItem;
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // -1 stands for "not given": the field stays out of the mask and the control uses its own
    // default. A width of 0 is passed on as a real width.
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

// ---- CTreeCtrl ---------------------------------------------------------

namespace {

// The common start of the item calls below. Only the fields named in nMask are read or filled, so
// a caller that sets another field must name it here too.
TVITEMA TreeItem(HTREEITEM hItem, UINT nMask)
{
    TVITEMA item = {};
    item.hItem = hItem;
    item.mask = nMask;
    return item;
}

} // namespace

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT;
    tvis.item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTA tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvis.item.pszText = const_cast<LPSTR>(lpszItem);
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    return InsertItem(&tvis);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEMA item = TreeItem(hItem, TVIF_CHILDREN);
    GetItem(&item);
    // A failed GetItem leaves the zero from TreeItem, so an unknown item counts as having no
    // children.
    return item.cChildren != 0;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Holds 1023 characters and the terminator; longer text is cut. It starts empty so that a
    // failed call returns an empty string.
    char szText[1024] = "";
    TVITEMA item = TreeItem(hItem, TVIF_TEXT);
    item.pszText = szText;
    item.cchTextMax = (int)sizeof(szText);
    GetItem(&item);
    return CString(szText);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem)
{
    TVITEMA item = TreeItem(hItem, TVIF_TEXT);
    item.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMA item = TreeItem(hItem, TVIF_PARAM);
    GetItem(&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMA item = TreeItem(hItem, TVIF_PARAM);
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEMA item = TreeItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE);
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    return (UINT)SendMessage(TVM_GETITEMSTATE, (WPARAM)hItem, nStateMask);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEMA item = TreeItem(hItem, TVIF_STATE);
    item.state = nState;
    // Bits outside nStateMask keep their value, so one state can be changed without reading the
    // others first.
    item.stateMask = nStateMask;
    return SetItem(&item);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info = {};
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return hItem;
}

// ---- CToolTipCtrl ------------------------------------------------------

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    ::InitCommonControls();
    // The tooltip class must be registered by now, which is what the call above is for. Position
    // and size are left to the control, which sets them when it shows a tip.
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
}

// Builds the key, hwnd with uId, by which the control finds a tool. It clears the whole structure,
// so callers must set text, rectangle and extra flags after this call, and add flags with |= to
// keep TTF_IDISHWND.
void CToolTipCtrl::FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    ti = TOOLINFOA();
    ti.cbSize = sizeof(ti);
    // Without an id the tool is the whole window, named by its handle.
    if (nIDTool == 0)
    {
        ti.hwnd = ::GetParent(pWnd->GetSafeHwnd());
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)pWnd->GetSafeHwnd();
    }
    else
    {
        ti.hwnd = pWnd->GetSafeHwnd();
        ti.uId = nIDTool;
    }
}

// TTF_SUBCLASS lets the tooltip watch the tool window's mouse messages by itself.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    return AddTextTool(pWnd, lpszText, lpRectTool, nIDTool, TTF_SUBCLASS);
}

// Without TTF_SUBCLASS the tooltip sees no mouse messages of its own accord; they have to be
// passed to it with TTM_RELAYEVENT for the tip to appear.
BOOL CToolTipCtrl::AddRelayedTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    return AddTextTool(pWnd, lpszText, lpRectTool, nIDTool, 0);
}

BOOL CToolTipCtrl::AddTextTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool, UINT flags)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle the zeroes stay. That suits a whole-window tool, whose rectangle the
    // control ignores; a tool with an id has an empty area until SetToolRect gives it one.
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    ti.uFlags |= flags;
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    // The text is a string resource here: lpszText carries its id, and hinst names the module the
    // control loads it from.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCEA(nIDText);
    ti.uFlags |= TTF_SUBCLASS;
    return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

// Matters for tools with an id; the control ignores the rectangle of a whole-window tool. lpRect
// must not be null here, unlike in AddTool.
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // TTM_GETTEXTA writes at most 80 characters on old controls; the
    // buffer is larger than any tip the program shows.
    char szText[1024] = "";
    TOOLINFOA ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = szText;
    SendMessage(TTM_GETTEXTA, sizeof(szText), (LPARAM)&ti);
    str = szText;
}

// The caller's structure is cleared first, so nothing set in it beforehand reaches the control.
BOOL CToolTipCtrl::GetToolInfo(TOOLINFOA* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(*pToolInfo, pWnd, nIDTool);
    return (BOOL)SendMessage(TTM_GETTOOLINFOA, 0, (LPARAM)pToolInfo);
}

// ---- CImageList --------------------------------------------------------

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // A null handle leaves the current list in place, so a failed load in Create does not lose it.
    if (hImageList == nullptr)
        return FALSE;
    // From here on this object owns the new list. The handle must not be the one already held, as
    // that list is destroyed here.
    DeleteImageList();
    m_hImageList = hImageList;
    return TRUE;
}

// Gives up ownership without destroying the list: the caller has to destroy it or attach it
// elsewhere.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    m_hImageList = nullptr;
    return hImageList;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    BOOL bResult = ImageList_Destroy(m_hImageList);
    // Cleared even if the destruction failed, so the handle is never destroyed twice.
    m_hImageList = nullptr;
    return bResult;
}

// Cuts the bitmap resource into images cx pixels wide, with crMask as the transparent colour. The
// new list is loaded before Attach destroys the old one.
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask,
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// Returns the index of the first new image, or -1 on failure. The list copies the pixels, so the
// bitmaps remain the caller's.
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(),
                         pbmMask != nullptr ? (HBITMAP)pbmMask->GetSafeHandle() : nullptr);
}

// The mask is made from the image itself: pixels of colour crMask become transparent.
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(),
                             pbmMask != nullptr ? (HBITMAP)pbmMask->GetSafeHandle() : nullptr);
}
