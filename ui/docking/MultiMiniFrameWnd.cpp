#include "ui/docking/MultiMiniFrameWnd.h"

#include <algorithm>

#include "framework/Archive.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"

namespace {

template <class T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

IMPLEMENT_SERIAL(CUIMultiMiniFrameWnd, CUIMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CUIMultiMiniFrameWnd, CUIMiniFrameWnd)
END_MESSAGE_MAP()

int CUIMultiMiniFrameWnd::GetBarCount() const
{
    int count = 0;
    for (HWND hBar : barWindows) {
        if (::IsWindow(hBar))
            count++;
    }
    return count;
}

CWnd* CUIMultiMiniFrameWnd::GetFirstBar() const
{
    for (HWND hBar : barWindows) {
        if (::IsWindow(hBar))
            return CWnd::FromHandlePermanent(hBar);
    }
    return nullptr;
}

void CUIMultiMiniFrameWnd::ValidateDockedBar()
{
    std::vector<HWND> kept;
    for (HWND hBar : barWindows) {
        CWnd* pBar = ::IsWindow(hBar) ? CWnd::FromHandlePermanent(hBar) : nullptr;
        if (pBar == nullptr)
            continue;
        if (pBar->GetDlgCtrlID() == -1 && !(pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)) &&
                                            static_cast<CUIBaseTabbedBar*>(pBar)->GetTabCount() > 0))
            continue;
        kept.push_back(hBar);
    }
    barWindows.swap(kept);
    barWindow = barWindows.empty() ? nullptr : barWindows.front();
}

BOOL CUIMultiMiniFrameWnd::SaveBarsState(LPCSTR profileName, int index)
{
    for (HWND hBar : barWindows) {
        if (CUIBaseControlBar* pBar = UI_PERMANENT_AS(CUIBaseControlBar, hBar))
            pBar->SaveState(profileName, index, (UINT)-1);
    }
    return TRUE;
}

BOOL CUIMultiMiniFrameWnd::LoadBarsState(LPCSTR profileName, int index)
{
    for (HWND hBar : barWindows) {
        if (CUIBaseControlBar* pBar = UI_PERMANENT_AS(CUIBaseControlBar, hBar))
            pBar->LoadState(profileName, index, (UINT)-1);
    }
    return TRUE;
}

void CUIMultiMiniFrameWnd::RemoveDockedBar(CUIBaseControlBar* pBar, BOOL, BOOL delay)
{
    if (pBar == nullptr || std::find(barWindows.begin(), barWindows.end(), pBar->m_hWnd) == barWindows.end())
        return;
    EraseValue(barWindows, pBar->m_hWnd);
    UpdateFloatingBarIndex(pBar, FALSE);
    if (!delay)
        PostMessage(GetCheckEmptyMiniFrameMessage());
}

void CUIMultiMiniFrameWnd::SetDockedBar(CUIBaseControlBar* pBar)
{
    if (pBar == nullptr || std::find(barWindows.begin(), barWindows.end(), pBar->m_hWnd) != barWindows.end())
        return;
    barWindows.push_back(pBar->m_hWnd);
    UpdateFloatingBarIndex(pBar, TRUE);
    // The frame's caption names its bar while it holds only one.
    CString title;
    if (GetBarCount() == 1)
        pBar->GetWindowText(title);
    SetWindowText(title);
    RecalcLayout();
}

bool CUIMultiMiniFrameWnd::InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after)
{
    if (pBar == nullptr || pTarget == nullptr)
        return false;
    auto it = std::find(barWindows.begin(), barWindows.end(), pTarget->m_hWnd);
    if (it == barWindows.end() || std::find(barWindows.begin(), barWindows.end(), pBar->m_hWnd) != barWindows.end())
        return false;
    barWindows.insert(after ? it + 1 : it, pBar->m_hWnd);
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    UpdateFloatingBarIndex(pBar, TRUE);
    RecalcLayout();
    return true;
}

void CUIMultiMiniFrameWnd::RecalcLayout(BOOL)
{
    CRect client;
    GetClientRect(&client);
    int y = 0;
    for (HWND hBar : barWindows) {
        if (!::IsWindow(hBar))
            continue;
        CRect window;
        ::GetWindowRect(hBar, &window);
        ::SetWindowPos(hBar, nullptr, 0, y, client.Width(), window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        y += window.Height();
    }
}
