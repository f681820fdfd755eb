#include "ui/docking/RecentPlacement.h"
#include "ui/frame/BaseControlBar.h"


const CRect CUIRecentPlacement::kDefaultFloatRect(100, 100, 300, 150);

CUIRecentPlacement::CUIRecentPlacement()
    : recentFloatRect(kDefaultFloatRect), recentAlignment(CBRS_ALIGN_TOP), recentRowIndex(0),
      recentDockBar(nullptr), recentRow(nullptr), recentDockedRect(0, 0, 0, 0)
{
}

void CUIRecentPlacement::Assign(const CUIRecentPlacement& other)
{
    recentFloatRect = other.recentFloatRect;
    recentAlignment = other.recentAlignment;
    recentRowIndex = other.recentRowIndex;
    recentDockBar = other.recentDockBar;
    recentRow = other.recentRow;
    recentDockedRect = other.recentDockedRect;
}
