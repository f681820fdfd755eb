// What the toolbar and its items use of the customisation subsystem: the
// keyboard manager's shortcut texts, the drag data carrier and the menu
// sound request. Small stand-ins; the subsystem grows them here.
#pragma once

#include <windows.h>
#include "framework/String.h"
#include "ui/customize/MenuSound.h"

class CFrameWnd;

// Data carried by a customise drag: global-memory blocks by clipboard format.
// Stands in for the OLE data source and data object; the block belongs to
// the carrier until it is destroyed.
class CUIDragDataSource
{
public:
    CUIDragDataSource() = default;
    ~CUIDragDataSource();
    CUIDragDataSource(const CUIDragDataSource&) = delete;
    CUIDragDataSource& operator=(const CUIDragDataSource&) = delete;
    // Takes ownership; replaces an earlier block of the same format.
    void CacheGlobalData(UINT format, HGLOBAL block);
    // Null when the format was not given.
    HGLOBAL GetGlobalData(UINT format) const;

private:
    struct Entry
    {
        UINT format;
        HGLOBAL block;
    };
    Entry m_entries[4] = {};
    int m_count = 0;
};

// The keyboard manager: the single global shortcut manager.
class CUIAccelManager
{
public:
    CUIAccelManager();
    virtual ~CUIAccelManager();
    // Empties text; FALSE without a frame or accelerator table. Appends the
    // readable form of each key combination of the command ("; " between),
    // the first only unless all shortcuts are listed.
    BOOL FindShortcutText(UINT commandId, CString& text, CFrameWnd* frame, BOOL defaultFrame);
    void SetListAllShortcuts(BOOL all) { m_listAll = all; }
    // "Ctrl+Shift+A" style text of one accelerator entry.
    static CString FormatAccelerator(BYTE flags, WORD key);

private:
    BOOL m_listAll = FALSE;
};
