// CUIRecentContainerSlot: the container a docked pane last sat in, with its
// rectangle and share there, so that the pane can go back to that place.
// The slot holds a reference on the container (and on the second container
// kept when the slot was saved for a pair of bars): a container that a slot
// refers to is not collapsed away.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"

class CUIBarContainer;
class CUIBaseControlBar;

class CUIRecentContainerSlot : public CObject
{
public:
    CUIRecentContainerSlot();
    ~CUIRecentContainerSlot() override;
    CUIRecentContainerSlot(const CUIRecentContainerSlot&) = delete;
    CUIRecentContainerSlot& operator=(const CUIRecentContainerSlot&) = delete;

    // ---- Virtual operations, in slot order ----
    void Serialize(CArchive&) override {}
    // pBar sat in pContainer (beside pSecondBar, when given): the slot takes
    // the container, the side, the bar's window rectangle and share.
    virtual void SaveContainer(CUIBarContainer* pContainer, CUIBaseControlBar* pBar, CUIBaseControlBar* pSecondBar);
    // Everything but the first-side flag.
    virtual void AssignPartial(const CUIRecentContainerSlot& other);

    // Everything.
    void Assign(const CUIRecentContainerSlot& other);
    // Drops both references.
    void Reset();
    void SetContainer(CUIBarContainer* pContainer);
    void SetSecondContainer(CUIBarContainer* pContainer);

    CUIBarContainer* GetContainer() const { return container; }
    CUIBarContainer* GetSecondContainer() const { return secondContainer; }

    // A new slot's rectangle and share.
    static const CRect kDefaultRect;
    static const int kDefaultProportion = 50;

    CRect rect;       // in the coordinates of the window the bar sat in
    int proportion;   // the bar's container share, percent
    BOOL firstSide;   // the bar was the left or top part
    // The window handles of the group's panes, in list order, when the bar
    // left the group.
    std::vector<HWND> valueList;

private:
    static void Hold(CUIBarContainer* pContainer);
    static void Drop(CUIBarContainer* pContainer);

    CUIBarContainer* container;        // referenced
    CUIBarContainer* secondContainer;  // referenced
};
