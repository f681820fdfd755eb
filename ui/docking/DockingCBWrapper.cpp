/*
 * Hosts one other window inside a docking pane. SetWrappedWnd remembers the window's handle and,
 * if the wrapper already has a window of its own, re-parents the content into it. OnSize and
 * OnSetFocus then pass size and focus on through that handle, testing it with IsWindow first
 * because nothing here clears it when the content is destroyed. Saving and loading build the same
 * registry key through GetStateKeyName, handle the caption there and leave the rest to the base
 * pane.
 */
#include "ui/docking/DockingCBWrapper.h"

#include <stdio.h>
#include "ui/frame/ControlBar.h"
#include "ui/frame/Registry.h"

IMPLEMENT_SERIAL(CUIDockingCBWrapper, CUIDockingControlBar, VERSIONABLE_SCHEMA | 2)

LPCSTR const CUIDockingCBWrapper::kSection = "UIControlBars";

BEGIN_MESSAGE_MAP(CUIDockingCBWrapper, CUIDockingControlBar)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CString BuildWrapperKeyName(LPCSTR basePath, int controlId, int index)
{
    CString key;
    if (index == -1)
        key.Format("%sUIDockingCBWrapper-%d", basePath != nullptr ? basePath : "", controlId);
    else
        key.Format("%sUIDockingCBWrapper-%d%x", basePath != nullptr ? basePath : "", controlId, (unsigned)index);
    return key;
}

// The rectangle is given as left, top, right, bottom, so it spans 150 by 150.
CUIDockingCBWrapper::CUIDockingCBWrapper() : defaultRect(30, 30, 180, 180), defaultAlignment(CBRS_ALIGN_ANY) {}

BOOL CUIDockingCBWrapper::SetWrappedWnd(CWnd* pWnd)
{
    wrapped = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    if (wrapped == nullptr)
        return TRUE;
    // Before the wrapper has a window there is no parent to offer: the call then just records the
    // handle and sets the alignment, and the content is neither moved nor shown.
    if (m_hWnd != nullptr) {
        ::SetParent(wrapped, m_hWnd);
        CRect client;
        GetClientRect(&client);
        ::SetWindowPos(wrapped, nullptr, 0, 0, client.Width(), client.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    if (pWnd->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar))) {
        CUIBaseControlBar* pBar = static_cast<CUIBaseControlBar*>(pWnd);
        SetEnabledAlignment(pBar->GetEnabledAlignment());
        recentVisibleState = pBar->GetRecentVisibleState();
        SetAuxState(pBar->GetAuxState());
        if (pWnd->IsKindOf(RUNTIME_CLASS(CUIControlBar)))
            loadedDockedRect = static_cast<CUIControlBar*>(pWnd)->GetLoadedDockedRect();
    } else {
        SetEnabledAlignment(defaultAlignment);
    }
    return TRUE;
}

CWnd* CUIDockingCBWrapper::GetWrappedWnd() const
{
    return wrapped != nullptr && ::IsWindow(wrapped) ? CWnd::FromHandle(wrapped) : nullptr;
}

void CUIDockingCBWrapper::UseDefaultRectForFloating()
{
    if (!defaultRect.IsRectEmpty())
        GetRecentPlacement().recentFloatRect = defaultRect;
}

CString CUIDockingCBWrapper::GetStateKeyName(LPCSTR profileName, int index, UINT id) const
{
    // As everywhere in the bars' saved state, index is the control id (-1:
    // the window's own) and id the sub-index.
    const int controlId = index == -1 && m_hWnd != nullptr ? GetDlgCtrlID() : index;
    // The default id becomes -1 in the cast and adds no suffix, so control id 1001 gives a key
    // ending in "-1001".
    return BuildWrapperKeyName(BuildRegistryKeyPath(kSection, profileName), controlId, (int)id);
}

BOOL CUIDockingCBWrapper::SaveState(LPCSTR profileName, int index, UINT id)
{
    {
        // The inner block ends the holder's lifetime before the base class starts its own saving.
        RegistryPtr holder;
        CUIRegistry* pRegistry = holder.GetRegistry(FALSE, FALSE);
        if (pRegistry != nullptr && pRegistry->CreateKey(GetStateKeyName(profileName, index, id))) {
            CString caption;
            if (m_hWnd != nullptr)
                GetWindowText(caption);
            pRegistry->WriteString("BarName", caption);
        }
    }
    // Runs even when the key could not be created, so a caption that was not written does not show
    // in the result.
    return CUIDockingControlBar::SaveState(profileName, index, id);
}

BOOL CUIDockingCBWrapper::LoadState(LPCSTR profileName, int index, UINT id)
{
    {
        RegistryPtr holder;
        CUIRegistry* pRegistry = holder.GetRegistry(FALSE, TRUE);
        if (pRegistry == nullptr || !pRegistry->OpenKey(GetStateKeyName(profileName, index, id)))
            return FALSE;
        CString caption;
        if (pRegistry->ReadString("BarName", caption) && !caption.IsEmpty() && m_hWnd != nullptr)
            SetWindowText(caption);
    }
    return CUIDockingControlBar::LoadState(profileName, index, id);
}

CSize CUIDockingCBWrapper::CalcLayoutSize(BOOL stretch, BOOL horizontal)
{
    // A wrapped control bar is asked for its own layout size; other content, or none, gets the
    // base answer, the wrapper's current window size.
    CWnd* inner = GetWrappedWnd();
    if (inner != nullptr && inner->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
        return static_cast<CUIBaseControlBar*>(inner)->CalcLayoutSize(stretch, horizontal);
    return CUIDockingControlBar::CalcLayoutSize(stretch, horizontal);
}

void CUIDockingCBWrapper::PostNcDestroy()
{
    CUIDockingControlBar::PostNcDestroy();
    // Has to stay last, because the object and its members are gone afterwards.
    delete this;
}

void CUIDockingCBWrapper::OnSize(UINT nType, int cx, int cy)
{
    CUIDockingControlBar::OnSize(nType, cx, cy);
    if (wrapped == nullptr || !::IsWindow(wrapped))
        return;
    // The size is read afresh after the base handler, and SWP_SHOWWINDOW is left out, so hidden
    // content stays hidden through a resize.
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(wrapped, nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIDockingCBWrapper::OnSetFocus(CWnd* pOldWnd)
{
    CUIDockingControlBar::OnSetFocus(pOldWnd);
    if (wrapped != nullptr && ::IsWindow(wrapped))
        ::SetFocus(wrapped);
}
