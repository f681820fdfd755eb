// The arithmetic of the tab groups, free of windows: sharing the room among
// the groups, the drop zones of a dragged tab, the capabilities offered to
// the tab context menu and the walk of WM_MDINEXT.
#include "ui/extras/MainClientAreaWnd.h"

#include <cstdlib>

std::vector<UIGroupSpan> ShareGroupSpace(const std::vector<int>& sizes, int available, int32_t* carry)
{
    std::vector<UIGroupSpan> spans;
    const int count = (int)sizes.size();
    if (count == 0)
        return spans;
    int sum = 0;
    for (int size : sizes)
        sum += size;
    const int free = available - sum;
    // The pixels left after the division are added to those of earlier layouts. Three groups of
    // 100 in 302 leave 2, below the count, so step is 0 and the last group takes 102. At 304 the
    // carry makes it 4: each group gets one pixel more and the carry starts again at 0.
    const int remainder = free % count + *carry;
    *carry = remainder;
    const int share = free / count;
    int step = remainder > 0 ? share + 1 : share - 1;
    if (std::abs(remainder) < count)
        step = share;
    else
        *carry = 0;

    int position = 0;
    for (int i = 0; i < count; ++i) {
        // The last group takes whatever is left, so the spans fill the available room exactly.
        const int size = i == count - 1 ? available - position : sizes[i] + step;
        spans.push_back({position, size});
        position += sizes[i] + step;
    }
    return spans;
}

UITabDropZone ChooseTabDropZone(const CRect& group, CPoint cursor, int orientation, int zoneWidth)
{
    UITabDropZone result;
    BOOL sideBySide = orientation == UIMDI_GROUPS_SIDE_BY_SIDE;
    // Without a split yet, the nearer edge decides. In a group of 400 by 300 a cursor at 390, 100
    // is 10 from the right and 200 from the bottom, so the new group goes to the right. A tie goes
    // to the bottom.
    if (orientation == UIMDI_GROUPS_UNSPLIT)
        sideBySide = group.right - cursor.x < group.bottom - cursor.y;
    result.sideBySide = sideBySide;
    if (sideBySide) {
        // The zone is a narrow strip at the far edge, while the new group would take the far half:
        // with a width of 40 the strip is 360 to 400 and the half 200 to 400.
        result.zone = CRect(group.right - zoneWidth, group.top, group.right, group.bottom);
        result.newGroup = CRect(group.left + group.Width() / 2, group.top, group.right, group.bottom);
    } else {
        result.zone = CRect(group.left, group.bottom - zoneWidth, group.right, group.bottom);
        result.newGroup = CRect(group.left, group.top + group.Height() / 2, group.right, group.bottom);
    }
    result.inZone = result.zone.PtInRect(cursor);
    return result;
}

CRect ChooseTabDropFeedback(const UITabDropInput& input, CPoint cursor, BOOL* newGroupVertical)
{
    const UITabDropZone zone = ChooseTabDropZone(input.group, cursor, input.orientation, input.zoneWidth);
    *newGroupVertical = zone.sideBySide;
    // The zone is tested before the tab area, so it wins where the two overlap.
    if (zone.inZone) {
        // A single tab cannot leave its own group for a new one.
        if (input.ownGroup && input.ownTabCount == 1)
            return CRect(0, 0, 0, 0);
        return zone.newGroup;
    }
    if (!input.ownGroup && input.tabArea.PtInRect(cursor))
        return input.tabArea;
    return CRect(0, 0, 0, 0);
}

// Returns a set of bits: 1 and 2 for a new group side by side or stacked, 4 and 8 for a group
// before or after this one. The middle of three side by side groups with two tabs gives 1 + 4 + 8
// = 13.
int GroupCapabilities(int index, int groupCount, int tabCount, int orientation)
{
    if (index < 0 || index >= groupCount)
        return 0;
    int capabilities = 0;
    if (tabCount >= 2) {
        // A split that exists fixes the direction; a single group may still go either way.
        if (groupCount == 1)
            capabilities = 3;
        else
            capabilities = orientation == UIMDI_GROUPS_SIDE_BY_SIDE ? 1 : 2;
    }
    if (index > 0)
        capabilities |= 4;
    if (index < groupCount - 1)
        capabilities |= 8;
    return capabilities;
}

void NextTabAcrossGroups(const std::vector<int>& tabCounts, int group, int tab, BOOL previous, int* newGroup,
                         int* newTab)
{
    const int groups = (int)tabCounts.size();
    *newGroup = group;
    *newTab = tab;
    if (groups == 0 || group < 0 || group >= groups)
        return;
    int index = previous ? tab - 1 : tab + 1;
    if (index < 0) {
        // Past the first tab the walk goes to the last tab of the group before, past the last tab
        // to the first tab of the next, and around at both ends. With counts 2 and 3, forward from
        // group 1, tab 2 leads to group 0, tab 0.
        group = group == 0 ? groups - 1 : group - 1;
        index = tabCounts[group] - 1;
    } else if (index >= tabCounts[group]) {
        group = group == groups - 1 ? 0 : group + 1;
        index = 0;
    }
    *newGroup = group;
    *newTab = index;
}

void SplitGroupRects(const CRect& target, const CRect& newRect, BOOL sideBySide, CRect* targetOut, CRect* newOut)
{
    *targetOut = target;
    if (sideBySide) {
        // Only the size of newRect shortens the target. A target of 0 to 400 and a new part of 200
        // to 400 give 0 to 200 and 200 to 400; across the split both keep the target's extent.
        targetOut->right -= newRect.Width();
        *newOut = CRect(newRect.left, target.top, newRect.right, target.bottom);
    } else {
        targetOut->bottom -= newRect.Height();
        *newOut = CRect(target.left, newRect.top, target.right, newRect.bottom);
    }
}
