/*
 * Stores and restores the tabs of a tab window as a plain run of archive fields. Both functions
 * walk the fields in the same order and nothing in the data marks where a field begins, so a
 * change to one needs the same change in the other.
 */
#include "ui/looks/TabStateRecord.h"

#include "framework/Archive.h"

void WriteTabStateBlock(CArchive& ar, const TabStateBlock& block)
{
    ar << (int)block.records.size();
    for (const TabStateRecord& record : block.records) {
        ar << record.label;
        ar << (int)record.visible;
        ar << record.controlId;
        ar << (int)record.detachable;
        ar << (int)record.textColor;
        ar << (int)record.backColor;
    }
    ar << block.activeTab;
    ar << block.location;
}

void ReadTabStateBlock(CArchive& ar, TabStateBlock& block)
{
    TabStateBlock loaded;
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // No reservation by the stored count: a damaged count runs into the
    // archive's end-of-file exception instead of a huge allocation.
    for (int i = 0; i < count; i++) {
        TabStateRecord record;
        int visible = 0, detachable = 0, text = -1, back = -1;
        ar >> record.label;
        ar >> visible;
        ar >> record.controlId;
        ar >> detachable;
        ar >> text;
        ar >> back;
        record.visible = visible;
        record.detachable = detachable;
        // The colour went out as a signed int; -1 cast back gives 0xFFFFFFFF, which equals the
        // record's default of (COLORREF)-1.
        record.textColor = (COLORREF)text;
        record.backColor = (COLORREF)back;
        loaded.records.push_back(record);
    }
    ar >> loaded.activeTab;
    ar >> loaded.location;
    block = loaded;
}
