// A tab window without a window of its own, for the looks' drawing tests:
// the style, tab area, height, hot tab and colours the looks read are set
// directly.
#pragma once

#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWndGeometry.h"

namespace looktest {

class CFakeTabWnd : public CUIBaseTabWnd
{
public:
    int style = UITAB_STYLE_PLAIN;
    CRect area{0, 0, 0, 0};
    int height = 20;
    // The tabs are as high as the area, whatever it is set to.
    bool heightFromArea = false;

    BOOL IsPtInTabArea(int x, int y) const override { return area.PtInRect(CPoint(x, y)); }
    void GetTabAreaRects(CRect& top, CRect& bottom) const override
    {
        top = area;
        bottom.SetRectEmpty();
    }
    void GetTabsRect(CRect& rect) const override { rect = area; }
    int GetTabsHeight() const override { return heightFromArea ? area.Height() : height; }
    void LayoutTabs() override {}
    void EnableInPlaceRename(BOOL) override {}
    void AdjustRenameEditRect(CRect&) override {}
    BOOL ActivateTab(int index) override
    {
        if (index < 0 || index >= TabCount())
            return FALSE;
        activeTab = index;
        return TRUE;
    }
    CWnd* GetClickForwardTarget(CPoint) const override { return nullptr; }
    BOOL Is3DStyle() const override { return IsTabStyle3D(style); }
    BOOL IsFlatStyle4() const override { return style == UITAB_STYLE_FLAT_HOT; }
    BOOL IsFlatStyle5() const override { return style == UITAB_STYLE_FLAT_WIDE; }
    int GetFirstShownTab() const override { return 0; }

    int AddLabelledTab(LPCSTR label) { return InsertTabEntry(nullptr, label, TabCount(), -1, FALSE); }
    void Add(int count)
    {
        for (int i = 0; i < count; i++)
            AddLabelledTab("");
    }
    void SetHot(int index) { hotTab = index; }
    void SetDialogTabs(BOOL on) { dialogTabs = on; }
    void SetOwnColor(int index, COLORREF color) { SetTabBkColor(index, color); }
    void SetColors(int index, COLORREF back, COLORREF text)
    {
        SetTabBkColor(index, back);
        SetTabTextColor(index, text);
    }
};

} // namespace looktest
