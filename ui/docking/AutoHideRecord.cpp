/*
 * Writes an auto-hide record to the layout archive and reads it back, in one field order that both
 * halves must share.
 */
#include "ui/docking/AutoHideRecord.h"

#include "framework/Archive.h"

void AutoHideRecord::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)barId << (int)alignment << (int)visible;
        // The count goes first so that loading knows where the ids end. Two siblings make 44 + 2 *
        // 4 = 52 bytes.
        ar << (int)siblingIds.size();
        for (INT32 id : siblingIds)
            ar << (int)id;
        ar << (int)rect.left << (int)rect.top << (int)rect.right << (int)rect.bottom;
        for (INT32 flag : groupFlags)
            ar << (int)flag;
        return;
    }
    int id = 0, side = 0, shown = 0, count = 0;
    ar >> id >> side >> shown >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::generic);
    std::vector<INT32> ids;
    // Grown one read at a time: a damaged count runs into the end of the
    // value, never into a reservation of its size.
    for (int i = 0; i < count; i++) {
        int sibling = 0;
        ar >> sibling;
        if (sibling != -1)
            AfxGuardAlloc([&] { ids.push_back(sibling); });
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    ar >> left >> top >> right >> bottom;
    int flags[3] = {0, 0, 0};
    for (int& flag : flags)
        ar >> flag;
    // Fields change only after the last read succeeded, so an archive exception leaves the record
    // as it was.
    barId = id;
    alignment = side;
    visible = shown;
    siblingIds.swap(ids);
    rect.SetRect(left, top, right, bottom);
    for (int i = 0; i < 3; i++)
        groupFlags[i] = flags[i];
}
