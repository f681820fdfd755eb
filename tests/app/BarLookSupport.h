// The looks a bar's background is checked under, and the colours its top
// and bottom rows must then show: the Office 2003 look and the Visual
// Studio 2005 look built on it run their toolbar gradient (light at the
// top, dark at the bottom, as their own toolbars), the looks without such a
// pair their bar face.
#pragma once

#include <stdlib.h>
#include <algorithm>
#include <vector>

#include "framework/Core.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"
#include "ui/looks/VisualManagerVS2005.h"
#include "ui/looks/VisualManagerXP.h"

namespace apptest {

struct BarLookCase
{
    const char* name;
    CRuntimeClass* look;
};

inline std::vector<BarLookCase> BarLookCases()
{
    return {{"Office 2000", nullptr},
            {"Office XP", RUNTIME_CLASS(CUIVisualManagerXP)},
            {"Office 2003", RUNTIME_CLASS(CUIVisualManager2003)},
            {"Visual Studio 2005", RUNTIME_CLASS(CUIVisualManagerVS2005)}};
}

// Selects the look; answers whether it has a gradient pair and the colours
// expected at the top and the bottom.
inline bool SelectBarLook(CRuntimeClass* look, COLORREF& top, COLORREF& bottom)
{
    CUIVisualManager::SelectLook(look);
    CUIVisualManager* current = GetVisualManager();
    if (current->IsKindOf(RUNTIME_CLASS(CUIVisualManager2003))) {
        const CUIVisualManager2003* look2003 = static_cast<CUIVisualManager2003*>(current);
        top = look2003->m_clrToolbarGradientLight;
        bottom = look2003->m_clrToolbarGradientDark;
        return true;
    }
    top = bottom = GetGlobalData().colorBarFace;
    return false;
}

// The largest difference of one channel.
inline int ChannelDistance(COLORREF a, COLORREF b)
{
    return (std::max)({abs(GetRValue(a) - GetRValue(b)), abs(GetGValue(a) - GetGValue(b)),
                       abs(GetBValue(a) - GetBValue(b))});
}

} // namespace apptest
