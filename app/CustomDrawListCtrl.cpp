#include "app/CustomDrawListCtrl.h"

IMPLEMENT_DYNAMIC(CCustomDrawListCtrl, CUIListCtrl)

// NM_CUSTOMDRAW has one code for ANSI and Unicode notify formats, so one
// reflected entry serves both. It replaces the toolkit list's own
// custom-draw handler: the cell hooks below take its place.
BEGIN_MESSAGE_MAP(CCustomDrawListCtrl, CUIListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, DispatchCustomDraw)
    AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_bD, BOOL, (CDC*), AlwaysTrueHandler)
END_MESSAGE_MAP()

CCustomDrawListCtrl::CCustomDrawListCtrl() : m_oldItemFont(nullptr), m_oldSubItemFont(nullptr)
{
}

CCustomDrawListCtrl::~CCustomDrawListCtrl() = default;

// ---- Default hooks: ask for nothing, change nothing ----

BOOL CCustomDrawListCtrl::OnDrawControl(CDC*, const CRect&) { return FALSE; }
BOOL CCustomDrawListCtrl::OnPostDrawControl(CDC*, const CRect&) { return FALSE; }
CFont* CCustomDrawListCtrl::GetItemFont(int, UINT, LPARAM) { return nullptr; }
COLORREF CCustomDrawListCtrl::GetItemTextColor(int, UINT, LPARAM) { return kDefaultColor; }
COLORREF CCustomDrawListCtrl::GetItemBkColor(int, UINT, LPARAM) { return kDefaultColor; }
BOOL CCustomDrawListCtrl::IsDrawItem(int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::PaintItem(CDC*, int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::IsNotifySubItemDraw(int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::IsNotifyItemPostPaint(int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::OnPostDrawItem(CDC*, int, UINT, LPARAM) { return FALSE; }
CFont* CCustomDrawListCtrl::GetSubItemFont(int, int, UINT, LPARAM) { return nullptr; }
COLORREF CCustomDrawListCtrl::GetSubItemTextColor(int, int, UINT, LPARAM) { return kDefaultColor; }
COLORREF CCustomDrawListCtrl::GetSubItemBkColor(int, int, UINT, LPARAM) { return kDefaultColor; }
BOOL CCustomDrawListCtrl::IsDrawSubItem(int, int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::OnDrawSubItem(CDC*, int, int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::IsNotifySubItemPostPaint(int, int, UINT, LPARAM) { return FALSE; }
BOOL CCustomDrawListCtrl::OnPostDrawSubItem(CDC*, int, int, UINT, LPARAM) { return FALSE; }

// ---- Dispatch ----

BOOL CCustomDrawListCtrl::AlwaysTrueHandler(CDC*)
{
    return TRUE;
}

// The record arrives holding the list's own colours. Wine's list view reads
// CLR_DEFAULT written back as the system window colours, losing the list's
// SetTextColor/SetTextBkColor, so "leave the control's colour" leaves the
// field alone.
static void ApplyColor(COLORREF& field, COLORREF answer)
{
    if (answer != CCustomDrawListCtrl::kDefaultColor)
        field = answer;
}

static void RestoreFont(CDC* pDC, CFont*& saved)
{
    if (saved != nullptr) {
        pDC->SelectObject(saved);
        saved = nullptr;
    }
}

void CCustomDrawListCtrl::DispatchCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    CDC* pDC = CDC::FromHandle(draw->nmcd.hdc);
    const CRect rect(draw->nmcd.rc);
    const int item = (int)draw->nmcd.dwItemSpec;
    const UINT state = draw->nmcd.uItemState;
    const LPARAM lParam = draw->nmcd.lItemlParam;
    LRESULT result = CDRF_DODEFAULT;

    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // A new paint cycle has a new DC: fonts still pending belong to the
        // old one and must not be selected into this.
        m_oldItemFont = nullptr;
        m_oldSubItemFont = nullptr;
        if (IsNotifyPostPaint())
            result |= CDRF_NOTIFYPOSTPAINT;
        if (IsNotifyItemDraw())
            result |= CDRF_NOTIFYITEMDRAW;
        if (IsDrawControl() && OnDrawControl(pDC, rect))
            result |= CDRF_SKIPDEFAULT;
        break;
    case CDDS_POSTPAINT:
        if (IsPostDrawControl())
            OnPostDrawControl(pDC, rect);
        break;
    case CDDS_ITEMPREPAINT:
        result = ItemPrePaint(draw, pDC);
        break;
    case CDDS_ITEMPOSTPAINT:
        RestoreFont(pDC, m_oldItemFont);
        if (IsPostDrawItem())
            OnPostDrawItem(pDC, item, state, lParam);
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        result = SubItemPrePaint(draw, pDC);
        break;
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        RestoreFont(pDC, m_oldSubItemFont);
        if (IsPostDrawSubItem())
            OnPostDrawSubItem(pDC, item, draw->iSubItem, state, lParam);
        break;
    default:
        break;
    }
    *pResult = result;
}

// The font change is announced only through the post-paint stage, never
// with CDRF_NEWFONT: the control draws with whatever the DC holds.
LRESULT CCustomDrawListCtrl::ItemPrePaint(NMLVCUSTOMDRAW* draw, CDC* pDC)
{
    const int item = (int)draw->nmcd.dwItemSpec;
    const UINT state = draw->nmcd.uItemState;
    const LPARAM lParam = draw->nmcd.lItemlParam;
    // Wine's list view sends the post-paint of an item it was told to skip,
    // but nothing promises it: a font an earlier item left selected is put
    // back here rather than drawing this item.
    RestoreFont(pDC, m_oldItemFont);
    LRESULT result = CDRF_DODEFAULT;
    if (IsNotifyItemPostPaint(item, state, lParam))
        result |= CDRF_NOTIFYPOSTPAINT;
    if (IsNotifySubItemDraw(item, state, lParam))
        result |= CDRF_NOTIFYSUBITEMDRAW;
    ApplyColor(draw->clrText, GetItemTextColor(item, state, lParam));
    ApplyColor(draw->clrTextBk, GetItemBkColor(item, state, lParam));
    if (CFont* font = GetItemFont(item, state, lParam)) {
        m_oldItemFont = pDC->SelectObject(font);
        result |= CDRF_NOTIFYPOSTPAINT;
    }
    if (IsDrawItem(item, state, lParam) && PaintItem(pDC, item, state, lParam))
        result |= CDRF_SKIPDEFAULT;
    return result;
}

LRESULT CCustomDrawListCtrl::SubItemPrePaint(NMLVCUSTOMDRAW* draw, CDC* pDC)
{
    const int item = (int)draw->nmcd.dwItemSpec;
    const int sub = draw->iSubItem;
    const UINT state = draw->nmcd.uItemState;
    const LPARAM lParam = draw->nmcd.lItemlParam;
    RestoreFont(pDC, m_oldSubItemFont);
    LRESULT result = CDRF_DODEFAULT;
    if (IsNotifySubItemPostPaint(item, sub, state, lParam))
        result |= CDRF_NOTIFYPOSTPAINT;
    ApplyColor(draw->clrText, GetSubItemTextColor(item, sub, state, lParam));
    ApplyColor(draw->clrTextBk, GetSubItemBkColor(item, sub, state, lParam));
    if (CFont* font = GetSubItemFont(item, sub, state, lParam)) {
        m_oldSubItemFont = pDC->SelectObject(font);
        result |= CDRF_NOTIFYPOSTPAINT;
    }
    if (IsDrawSubItem(item, sub, state, lParam) && OnDrawSubItem(pDC, item, sub, state, lParam))
        result |= CDRF_SKIPDEFAULT;
    return result;
}
