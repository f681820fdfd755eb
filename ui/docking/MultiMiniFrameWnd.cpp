#include "ui/docking/MultiMiniFrameWnd.h"

#include <algorithm>

#include "ui/frame/ControlBar.h"
#include "ui/docking/MiniFrameWnd.h"

namespace {

template <class T>
void EraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

IMPLEMENT_DYNCREATE(CUIMultiMiniFrameWnd, CUIMiniFrameWnd)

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

CWnd* CUIMultiMiniFrameWnd::GetBar() const
{
    for (HWND hBar : barWindows) {
        if (::IsWindow(hBar))
            return CWnd::FromHandlePermanent(hBar);
    }
    return nullptr;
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
