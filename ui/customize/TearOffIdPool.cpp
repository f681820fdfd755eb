/*
 * Hands out command ids from a fixed range by keeping one use count per id, where a count of zero
 * means free. The menu walks tie ids to popup items by storing the id in the item's own text, so
 * the menu is the record of who owns what and the pool holds only the counts. Assigning claims an
 * id and then rewrites the text; releasing parses the text and clears the count.
 */
#include "ui/customize/TearOffIdPool.h"

#include <stdlib.h>
#include <vector>

namespace {

const char kIdMark = '\x01';

CString MenuItemText(HMENU menu, int pos)
{
    const int length = ::GetMenuStringA(menu, (UINT)pos, nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return CString();
    std::vector<char> buffer((size_t)length * 2 + 2, '\0');
    ::GetMenuStringA(menu, (UINT)pos, buffer.data(), (int)buffer.size(), MF_BYPOSITION);
    return CString(buffer.data());
}

} // namespace

CUITearOffIdPool::CUITearOffIdPool(UINT firstId, UINT lastId) : m_firstId(firstId), m_lastId(lastId)
{
    // Both ends belong to the range, hence the extra one: ids 100 to 103 need four counts. An
    // empty range leaves the vector empty.
    if (HasRange())
        m_useCounts.assign((size_t)(m_lastId - m_firstId) + 1, 0);
}

int CUITearOffIdPool::GetUseCount(UINT id) const
{
    return InRange(id) ? m_useCounts[id - m_firstId] : 0;
}

UINT CUITearOffIdPool::AllocateId()
{
    if (!HasRange())
        return 0;
    for (size_t i = 0; i < m_useCounts.size(); i++) {
        if (m_useCounts[i] == 0) {
            m_useCounts[i] = 1;
            return m_firstId + (UINT)i;
        }
    }
    return 0;
}

void CUITearOffIdPool::AssignMenuIds(HMENU menu)
{
    AssignIdsIn(menu);
}

BOOL CUITearOffIdPool::AssignIdsIn(HMENU menu)
{
    const int count = ::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; pos++) {
        HMENU subMenu = ::GetSubMenu(menu, pos);
        if (subMenu == nullptr)
            continue;
        const UINT state = ::GetMenuState(menu, (UINT)pos, MF_BYPOSITION);
        if (state & MF_MENUBARBREAK) {
            CString text = MenuItemText(menu, pos);
            // An item that already carries a mark keeps its id, so a second walk over the same
            // menu claims nothing new for it.
            if (text.IsEmpty() || text[0] != kIdMark) {
                const UINT id = AllocateId();
                if (id == 0)
                    return FALSE;
                EmbedIdInText(id, text);
                // Only the text changes: the item keeps its sub-menu and marks.
                MENUITEMINFOA info = {};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_STRING;
                info.dwTypeData = const_cast<LPSTR>((LPCSTR)text);
                ::SetMenuItemInfoA(menu, (UINT)pos, TRUE, &info);
            }
        }
        // The walk goes into popups without the tear-off mark too, since a marked one may be
        // nested below. A FALSE from any depth ends the outer loops as well.
        if (!AssignIdsIn(subMenu))
            return FALSE;
    }
    return TRUE;
}

void CUITearOffIdPool::ReleaseMenuIds(HMENU menu)
{
    if (menu == nullptr) {
        for (int32_t& count : m_useCounts)
            count = 0;
        return;
    }
    const int count = ::GetMenuItemCount(menu);
    for (int pos = 0; pos < count; pos++) {
        CString text = MenuItemText(menu, pos);
        const UINT id = ExtractIdFromText(text);
        // Unmarked text yields id 0, which is outside every valid range because the first id
        // cannot be 0.
        if (InRange(id))
            m_useCounts[id - m_firstId] = 0;
        if (HMENU subMenu = ::GetSubMenu(menu, pos))
            ReleaseMenuIds(subMenu);
    }
}

void CUITearOffIdPool::AdjustIdUse(UINT id, BOOL add)
{
    if (!InRange(id))
        return;
    int32_t& count = m_useCounts[id - m_firstId];
    if (add)
        count++;
    else if (count > 0)
        count--;
}

UINT CUITearOffIdPool::ExtractIdFromText(CString& text)
{
    if (text.IsEmpty() || text[0] != kIdMark)
        return 0;
    // strtol stops at the second mark: mark, "205", mark, "Tools" gives 205, and cutting after the
    // last mark leaves "Tools".
    const UINT id = (UINT)strtol((LPCSTR)text + 1, nullptr, 10);
    const int lastMark = text.ReverseFind(kIdMark);
    text = text.Mid(lastMark + 1);
    return id;
}

void CUITearOffIdPool::EmbedIdInText(UINT id, CString& text)
{
    CString marked;
    marked.Format("%c%d%c%s", kIdMark, (int)id, kIdMark, (LPCSTR)text);
    text = marked;
}
