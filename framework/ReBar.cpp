/*
 * Creates a rebar window and turns band calls into messages to it. The control itself holds the
 * bands; the wrapper keeps no copy, so a record goes straight from the caller to the window.
 */
#include "framework/ReBar.h"

IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)

BOOL CReBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_COOL_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CWnd::Create(REBARCLASSNAMEA, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CReBarCtrl::GetBandInfo(UINT uBand, REBARBANDINFOA* prbbi) const
{
    // The control tells structure versions apart by cbSize. Zero becomes the full size; a size the
    // caller set stays.
    if (prbbi->cbSize == 0)
        prbbi->cbSize = sizeof(REBARBANDINFOA);
    return (BOOL)SendMessage(RB_GETBANDINFOA, uBand, (LPARAM)prbbi);
}

BOOL CReBarCtrl::SetBandInfo(UINT uBand, REBARBANDINFOA* prbbi)
{
    if (prbbi->cbSize == 0)
        prbbi->cbSize = sizeof(REBARBANDINFOA);
    return (BOOL)SendMessage(RB_SETBANDINFOA, uBand, (LPARAM)prbbi);
}

BOOL CReBarCtrl::InsertBand(UINT uIndex, REBARBANDINFOA* prbbi)
{
    if (prbbi->cbSize == 0)
        prbbi->cbSize = sizeof(REBARBANDINFOA);
    return (BOOL)SendMessage(RB_INSERTBANDA, uIndex, (LPARAM)prbbi);
}
