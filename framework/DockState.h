// The framework's record of where its control bars are docked, kept in the
// application's profile. The program's bars dock through the toolkit, which
// keeps their places itself; the framework's record of a frame therefore
// holds no bars, only the screen size it was taken on. It is still written
// and read where the framework keeps it, so that a profile written by the
// program has the record its readers look for.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Collections.h"
#include "framework/Geometry.h"

class CDockState : public CObject
{
    DECLARE_DYNAMIC(CDockState)
public:
    CDockState();
    ~CDockState() override;

    // Profile layout: section "<profile name>-Summary" with "Bars" (the
    // number of bar records), "ScreenCX" and "ScreenCY" (REG_DWORD). Bar
    // records would follow as "<profile name>-Bar<n>"; none are written.
    void SaveState(LPCSTR lpszProfileName);
    // Takes the screen size and bar count back; sections that are missing
    // leave an empty record with the current screen size.
    void LoadState(LPCSTR lpszProfileName);
    void Clear();

    // The screen the record was taken on.
    CSize GetScreenSize() const { return m_sizeScreen; }
    // Number of bar records read; bars beyond what the framework holds are
    // not kept, so the record itself always has none.
    int GetLoadedBarCount() const { return m_nLoadedBars; }

    // Always empty: see above.
    CPtrArray m_arrBarInfo;

private:
    CSize m_sizeScreen;
    int m_nLoadedBars;
};
