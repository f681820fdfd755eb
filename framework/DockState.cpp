/*
 * Keeps a bar count and a screen size in the application's profile, in a section named after the
 * caller's profile name. SaveState and LoadState build that section name from one format and use
 * the same three keys, so each must change with the other. The two frame methods take no part in
 * the profile: one clears the record it is given, the other ignores it.
 */
#include "framework/DockState.h"
#include "framework/App.h"
#include "framework/Frame.h"
#include "framework/String.h"

IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

// The profile name "Main" gives the section "Main-Summary".
const char kSummarySection[] = "%s-Summary";

CSize CurrentScreenSize()
{
    return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace

CDockState::CDockState() : m_sizeScreen(CurrentScreenSize()), m_nLoadedBars(0)
{
}

CDockState::~CDockState()
{
    Clear();
}

void CDockState::Clear()
{
    m_arrBarInfo.RemoveAll();
    m_nLoadedBars = 0;
}

void CDockState::SaveState(LPCSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || lpszProfileName == nullptr)
        return;
    CString strSection;
    strSection.Format(kSummarySection, lpszProfileName);
    pApp->WriteProfileInt(strSection, "Bars", (int)m_arrBarInfo.GetSize());
    // The screen it was taken on, so that a reader on another screen can
    // scale floating positions.
    const CSize size = CurrentScreenSize();
    pApp->WriteProfileInt(strSection, "ScreenCX", size.cx);
    pApp->WriteProfileInt(strSection, "ScreenCY", size.cy);
}

void CDockState::LoadState(LPCSTR lpszProfileName)
{
    Clear();
    // Set before the early return, so a load without an application or name still leaves a usable
    // size. It is also the default for each key, so a missing ScreenCX falls back alone.
    m_sizeScreen = CurrentScreenSize();
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || lpszProfileName == nullptr)
        return;
    CString strSection;
    strSection.Format(kSummarySection, lpszProfileName);
    m_nLoadedBars = (int)pApp->GetProfileInt(strSection, "Bars", 0);
    m_sizeScreen.cx = (int)pApp->GetProfileInt(strSection, "ScreenCX", m_sizeScreen.cx);
    m_sizeScreen.cy = (int)pApp->GetProfileInt(strSection, "ScreenCY", m_sizeScreen.cy);
}

// ---- The frame's side ------------------------------------------------------

void CFrameWnd::GetDockState(CDockState& state) const
{
    // The frame docks no framework bars: the record is empty.
    state.Clear();
}

void CFrameWnd::SetDockState(const CDockState&)
{
}
