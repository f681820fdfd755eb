// CUIRecentPlacement: where a bar was last docked and last floated: the
// floating rectangle, the frame edge, the dock bar and row, the slider and
// floating frame, and the container slot it sat in for each of the two
// states. Every control bar embeds one; docking panes use the slots to go
// back to their place in a slider group. The scalar fields are the owning
// bar's to read and write (its registry state keeps the floating rectangle,
// the docked rectangle, the alignment and the row index).
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "ui/docking/RecentContainerSlot.h"

class CUIDockBar;
class CUIDockBarRow;
class CUIControlBar;
class CUIBarContainer;
class CUISlider;

class CUIRecentPlacement : public CObject
{
public:
    explicit CUIRecentPlacement(CUIControlBar* pOwner = nullptr);
    ~CUIRecentPlacement() override = default;
    CUIRecentPlacement(const CUIRecentPlacement&) = delete;
    CUIRecentPlacement& operator=(const CUIRecentPlacement&) = delete;

    // ---- Virtual operations, in slot order ----
    void Serialize(CArchive&) override {}
    // Records the owning pane's present place: in its floating frame, in its
    // slider group, or (neither) nowhere. pContainer is the node that holds
    // the pane, or (with pBar) the bar it is saved beside.
    virtual void SaveCurrentPlacement(CUIBarContainer* pContainer, CUIBaseControlBar* pBar);
    // docked: the alignment, slider and docked slot; otherwise the floating
    // rectangle, frame and floating slot (slots without the side flag).
    virtual void CopyFrom(BOOL docked, const CUIRecentPlacement& other);

    // All fields, both slots in full.
    void Assign(const CUIRecentPlacement& other);

    // ---- Slot accessors: TRUE the docked slot, FALSE the floating one ----
    CUIRecentContainerSlot& GetSlot(BOOL docked) { return docked ? dockedSlot : floatingSlot; }
    const CUIRecentContainerSlot& GetSlot(BOOL docked) const { return docked ? dockedSlot : floatingSlot; }
    CUIBarContainer* GetRecentContainer(BOOL docked) const;
    CUIBarContainer* GetRecentSecondContainer(BOOL docked) const;
    CRect GetRecentSlotRect(BOOL docked) const;
    int GetRecentProportion(BOOL docked) const;
    BOOL GetRecentFirstSide(BOOL docked) const;
    const std::vector<HWND>& GetRecentValueList(BOOL docked) const;
    void SetRecentValueList(const std::vector<HWND>& list, BOOL docked);
    // The recent slider, when its window still exists.
    CUISlider* GetRecentSlider() const;

    CUIControlBar* GetOwner() const { return owner; }
    void SetOwner(CUIControlBar* pOwner) { owner = pOwner; }

    // A new placement's floating rectangle and alignment.
    static const CRect kDefaultFloatRect;
    static const DWORD kDefaultAlignment;

    CRect recentFloatRect;        // screen
    DWORD recentAlignment;
    int recentRowIndex;
    CUIDockBar* recentDockBar;    // not owned
    CUIDockBarRow* recentRow;     // not owned
    HWND recentSlider;            // a CUISlider
    HWND recentFloatingFrame;     // a CUIMiniFrameWnd
    CRect recentDockedRect;       // client coordinates of the dock site

private:
    CUIRecentContainerSlot dockedSlot;
    CUIRecentContainerSlot floatingSlot;
    CUIControlBar* owner;
};
