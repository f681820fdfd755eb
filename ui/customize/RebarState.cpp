/*
 * Keeps the band layout of a frame's rebars in the registry, with one key for each rebar control
 * id. SaveAll and RestoreAll walk the frame's child windows and hand them to SaveRebar and
 * RestoreRebar, which pass over windows that are not of the registered rebar class. A band becomes
 * a record of twenty 32-bit fields, and a parallel list holds the control id of its child, because
 * window handles do not outlive a run. Restoring finds bands by these ids, so the bands and their
 * children must exist first, in the same number as when saved.
 */
#include "ui/customize/RebarState.h"

#include <stdio.h>
#include <string.h>
#include <new>
#include "framework/String.h"
#include "ui/frame/Registry.h"
#include "ui/frame/UIReBar.h"

namespace {

const char kRecordsValue[] = "RBI";
const char kIdsValue[] = "IDs";
// RBBIM_CHILD is here only to obtain the child window for the id list; SaveRebar takes it out
// again before the record is stored.
const UINT kSavedMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE |
                        RBBIM_HEADERSIZE;
// A fixed-size band reports its minimum width 4 pixels short of what it
// was given; the store keeps the width it needs to be given back.
const UINT kFixedSizeAllowance = 4;

CRuntimeClass* s_rebarClass = RUNTIME_CLASS(CUIReBar);

// Writes the lowest byte first, and Get32 reads in the same order, so the stored form does not
// depend on the structure layout of the build.
void Put32(BYTE* at, DWORD value)
{
    at[0] = (BYTE)value;
    at[1] = (BYTE)(value >> 8);
    at[2] = (BYTE)(value >> 16);
    at[3] = (BYTE)(value >> 24);
}

DWORD Get32(const BYTE* at)
{
    return (DWORD)at[0] | ((DWORD)at[1] << 8) | ((DWORD)at[2] << 16) | ((DWORD)at[3] << 24);
}

// Looks only among windows that already have a permanent object, so foreign children are passed
// over. With a null class set, no window matches and nothing is saved or restored.
bool IsToolkitRebar(HWND hWnd)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    return wnd != nullptr && s_rebarClass != nullptr && wnd->IsKindOf(s_rebarClass);
}

CString KeyPath(HWND hWnd, LPCSTR sectionPath)
{
    char name[48];
    // A rebar with control id 100 gets the name UIRebar-100, appended directly to the section
    // path. Rebars saved under one path need different ids to have separate keys.
    snprintf(name, sizeof(name), "UIRebar-%ld", (long)(LONG)::GetWindowLongPtrA(hWnd, GWL_ID));
    CString path(sectionPath != nullptr ? sectionPath : "");
    path += name;
    return path;
}

// Records as SaveRebar writes them: their own size first and no field
// beyond those it saves.
bool AreStoredRecords(const BYTE* records, UINT count)
{
    const DWORD stored = kSavedMask & ~(DWORD)RBBIM_CHILD;
    for (UINT i = 0; i < count; i++) {
        const BYTE* record = records + i * CUIRebarLayoutStore::kStoredRecordSize;
        // The field at offset 4 is the mask. A bit outside the saved set would make the control
        // read members that the record does not restore, such as the text pointer.
        if (Get32(record) != CUIRebarLayoutStore::kStoredRecordSize || (Get32(record + 4) & ~stored) != 0)
            return false;
    }
    return true;
}

BOOL CALLBACK SaveProc(HWND hWnd, LPARAM lParam)
{
    // Returning FALSE ends EnumChildWindows, so a key that cannot be created or opened stops the
    // walk, while a skipped window returns TRUE and lets it go on. RestoreProc follows the same
    // rule.
    return CUIRebarLayoutStore::SaveRebar(hWnd, (LPCSTR)lParam);
}

BOOL CALLBACK RestoreProc(HWND hWnd, LPARAM lParam)
{
    return CUIRebarLayoutStore::RestoreRebar(hWnd, (LPCSTR)lParam);
}

} // namespace

CRuntimeClass* CUIRebarLayoutStore::GetRebarClass()
{
    return s_rebarClass;
}

CRuntimeClass* CUIRebarLayoutStore::SetRebarClass(CRuntimeClass* rebarClass)
{
    CRuntimeClass* previous = s_rebarClass;
    s_rebarClass = rebarClass;
    return previous;
}

void CUIRebarLayoutStore::PackBandInfo(const REBARBANDINFOA& info, BYTE* record)
{
    // The order of this list is the stored format and must match the offsets in UnpackBandInfo:
    // wID is entry 13 and so lies at 13 * 4 = 52. Pointers and handles are cut to 32 bits, and
    // unpacking ignores them.
    const DWORD fields[20] = {
        (DWORD)kStoredRecordSize,
        info.fMask,
        info.fStyle,
        (DWORD)info.clrFore,
        (DWORD)info.clrBack,
        (DWORD)(UINT_PTR)info.lpText,
        (DWORD)info.cch,
        (DWORD)info.iImage,
        (DWORD)(UINT_PTR)info.hwndChild,
        info.cxMinChild,
        info.cyMinChild,
        info.cx,
        (DWORD)(UINT_PTR)info.hbmBack,
        info.wID,
        info.cyChild,
        info.cyMaxChild,
        info.cyIntegral,
        info.cxIdeal,
        (DWORD)info.lParam,
        info.cxHeader,
    };
    for (int i = 0; i < 20; i++)
        Put32(record + 4 * i, fields[i]);
}

void CUIRebarLayoutStore::UnpackBandInfo(const BYTE* record, REBARBANDINFOA& info)
{
    // Zeroing leaves the text, child and background bitmap members null, since their offsets 20,
    // 32 and 48 are not read back. The size is the native one, which the control expects, not the
    // stored one.
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(REBARBANDINFOA);
    info.fMask = Get32(record + 4);
    info.fStyle = Get32(record + 8);
    info.clrFore = (COLORREF)Get32(record + 12);
    info.clrBack = (COLORREF)Get32(record + 16);
    info.cch = Get32(record + 24);
    info.iImage = (int)Get32(record + 28);
    info.cxMinChild = Get32(record + 36);
    info.cyMinChild = Get32(record + 40);
    info.cx = Get32(record + 44);
    info.wID = Get32(record + 52);
    info.cyChild = Get32(record + 56);
    info.cyMaxChild = Get32(record + 60);
    info.cyIntegral = Get32(record + 64);
    info.cxIdeal = Get32(record + 68);
    info.lParam = (LPARAM)(LONG)Get32(record + 72);
    info.cxHeader = Get32(record + 76);
}

void CUIRebarLayoutStore::SaveAll(LPCSTR sectionPath, CWnd* frame)
{
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
        ::EnumChildWindows(frame->GetSafeHwnd(), SaveProc, (LPARAM)sectionPath);
}

void CUIRebarLayoutStore::RestoreAll(LPCSTR sectionPath, CWnd* frame)
{
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
        ::EnumChildWindows(frame->GetSafeHwnd(), RestoreProc, (LPARAM)sectionPath);
}

BOOL CUIRebarLayoutStore::SaveRebar(HWND hWnd, LPCSTR sectionPath)
{
    if (!IsToolkitRebar(hWnd))
        return TRUE;
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
    if (!registry->CreateKey(KeyPath(hWnd, sectionPath)))
        return FALSE;
    UINT count = (UINT)::SendMessageA(hWnd, RB_GETBANDCOUNT, 0, 0);
    if (count == 0)
        return TRUE;
    // With a failed allocation nothing is written and the previous values stay, though the
    // function still returns TRUE.
    BYTE* records = new (std::nothrow) BYTE[count * kStoredRecordSize]();
    BYTE* ids = new (std::nothrow) BYTE[count * 4]();
    if (records != nullptr && ids != nullptr) {
        for (UINT i = 0; i < count; i++) {
            // The control fills its own layout: ask with the native size and
            // convert, never hand it the 80-byte form.
            REBARBANDINFOA info;
            memset(&info, 0, sizeof(info));
            info.cbSize = sizeof(info);
            info.fMask = kSavedMask;
            ::SendMessageA(hWnd, RB_GETBANDINFOA, i, (LPARAM)&info);
            HWND child = info.hwndChild;
            info.hwndChild = nullptr;
            info.fMask = kSavedMask & ~RBBIM_CHILD;
            // A reported minimum of 96 is stored as 100.
            if (info.fStyle & RBBS_FIXEDSIZE)
                info.cxMinChild += kFixedSizeAllowance;
            PackBandInfo(info, records + i * kStoredRecordSize);
            // A band without a child is stored as 0. RestoreRebar skips childless bands, so it
            // does not apply a record to one.
            Put32(ids + 4 * i, child != nullptr ? (DWORD)::GetDlgCtrlID(child) : 0);
        }
        registry->WriteBinary(kRecordsValue, records, count * kStoredRecordSize);
        registry->WriteBinary(kIdsValue, ids, count * 4);
    }
    delete[] records;
    delete[] ids;
    return TRUE;
}

BOOL CUIRebarLayoutStore::RestoreRebar(HWND hWnd, LPCSTR sectionPath)
{
    if (!IsToolkitRebar(hWnd))
        return TRUE;
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    if (!registry->OpenKey(KeyPath(hWnd, sectionPath)))
        return FALSE;
    BYTE* records = nullptr;
    UINT recordsSize = 0;
    BYTE* ids = nullptr;
    UINT idsSize = 0;
    if (registry->ReadBinary(kRecordsValue, &records, &recordsSize) && registry->ReadBinary(kIdsValue, &ids, &idsSize)) {
        UINT stored = idsSize / 4;
        UINT count = (UINT)::SendMessageA(hWnd, RB_GETBANDCOUNT, 0, 0);
        // Both values whole and of these bands, or the bands stay as they
        // are and the next save writes them again.
        if (stored == count && idsSize == count * 4 && recordsSize == count * kStoredRecordSize &&
            AreStoredRecords(records, count)) {
            // Settles the positions from left to right. Positions before j are finished, so the
            // search starts at j. With saved ids 3, 1, 2 and present order 1, 2, 3, the first pass
            // moves band 2 to position 0, and the other two are then already in place.
            for (UINT j = 0; j < stored; j++) {
                int wanted = (int)Get32(ids + 4 * j);
                for (UINT i = j; i < count; i++) {
                    REBARBANDINFOA probe;
                    memset(&probe, 0, sizeof(probe));
                    probe.cbSize = sizeof(probe);
                    probe.fMask = RBBIM_CHILD;
                    if (!::SendMessageA(hWnd, RB_GETBANDINFOA, i, (LPARAM)&probe) || probe.hwndChild == nullptr ||
                        ::GetDlgCtrlID(probe.hwndChild) != wanted)
                        continue;
                    if (i != j)
                        ::SendMessageA(hWnd, RB_MOVEBAND, i, j);
                    REBARBANDINFOA info;
                    // Applied at j because the band has moved there by now. If no remaining band
                    // has the wanted id, this record is not used.
                    UnpackBandInfo(records + j * kStoredRecordSize, info);
                    ::SendMessageA(hWnd, RB_SETBANDINFOA, j, (LPARAM)&info);
                    break;
                }
            }
        }
    }
    // Reached on every path after the key was opened, including failed reads; deleting a null
    // pointer does nothing.
    delete[] records;
    delete[] ids;
    return TRUE;
}
