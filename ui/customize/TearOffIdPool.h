// CUITearOffIdPool: the command ids that popup items torn off into floating
// bars take from a fixed range. An item owning id N carries it in its text
// as character 1, N in decimal, character 1, then the visible text; the
// text codec needs no pool, so menu items use it on any text.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <vector>
#include "framework/String.h"

class CUITearOffIdPool
{
public:
    // An empty range (either end 0, or last below first) hands out nothing.
    CUITearOffIdPool(UINT firstId, UINT lastId);

    UINT GetFirstId() const { return m_firstId; }
    UINT GetLastId() const { return m_lastId; }
    // Use count of an id of the range; 0 outside it.
    int GetUseCount(UINT id) const;

    // The lowest free id, now counted once; 0 when none is free.
    UINT AllocateId();
    // Gives every popup marked for tear-off (MF_MENUBARBREAK) that has no id
    // yet a free id, recursively; stops when the range runs out.
    void AssignMenuIds(HMENU menu);
    // Frees the ids embedded in the menu's item texts, recursively; a null
    // menu frees every id of the range.
    void ReleaseMenuIds(HMENU menu);
    // One use more (add) or less of an id of the range; never below 0.
    void AdjustIdUse(UINT id, BOOL add);

    // The embedded id (0 when the text carries none), the text left with its
    // visible part only.
    static UINT ExtractIdFromText(CString& text);
    static void EmbedIdInText(UINT id, CString& text);

private:
    bool InRange(UINT id) const { return HasRange() && id >= m_firstId && id <= m_lastId; }
    bool HasRange() const { return m_firstId != 0 && m_lastId != 0 && m_lastId >= m_firstId; }
    // FALSE once the range is exhausted, which ends the whole walk.
    BOOL AssignIdsIn(HMENU menu);

    uint32_t m_firstId;
    uint32_t m_lastId;
    std::vector<int32_t> m_useCounts;   // index = id - first id
};
