#include "ui/customize/CustomizeServices.h"

#include <stdio.h>
#include "framework/Frame.h"
#include "ui/frame/Workspace.h"

CUIDragDataSource::~CUIDragDataSource()
{
    for (int i = 0; i < m_count; i++)
        if (m_entries[i].block)
            ::GlobalFree(m_entries[i].block);
}

void CUIDragDataSource::CacheGlobalData(UINT format, HGLOBAL block)
{
    for (int i = 0; i < m_count; i++) {
        if (m_entries[i].format == format) {
            if (m_entries[i].block && m_entries[i].block != block)
                ::GlobalFree(m_entries[i].block);
            m_entries[i].block = block;
            return;
        }
    }
    if (m_count == (int)(sizeof(m_entries) / sizeof(m_entries[0]))) {
        ::GlobalFree(block);
        return;
    }
    m_entries[m_count].format = format;
    m_entries[m_count].block = block;
    m_count++;
}

HGLOBAL CUIDragDataSource::GetGlobalData(UINT format) const
{
    for (int i = 0; i < m_count; i++)
        if (m_entries[i].format == format)
            return m_entries[i].block;
    return nullptr;
}

CUIAccelManager::CUIAccelManager()
{
    g_keyboardManager = this;
}

CUIAccelManager::~CUIAccelManager()
{
    if (g_keyboardManager == this)
        g_keyboardManager = nullptr;
}

CString CUIAccelManager::FormatAccelerator(BYTE flags, WORD key)
{
    CString text;
    if (flags & FCONTROL)
        text += "Ctrl+";
    if (flags & FSHIFT)
        text += "Shift+";
    if (flags & FALT)
        text += "Alt+";
    if (!(flags & FVIRTKEY)) {
        text += (char)key;
        return text;
    }
    char name[64] = {};
    UINT scan = ::MapVirtualKeyA(key, 0) << 16;
    if (key >= VK_PRIOR && key <= VK_HELP)
        scan |= 1 << 24;   // extended keys name the grey block, not the keypad
    if (::GetKeyNameTextA((LONG)scan, name, (int)sizeof(name)) > 0)
        text += name;
    else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        text += (char)key;
    else if (key >= VK_F1 && key <= VK_F24) {
        char f[8];
        snprintf(f, sizeof(f), "F%d", key - VK_F1 + 1);
        text += f;
    }
    return text;
}

BOOL CUIAccelManager::FindShortcutText(UINT commandId, CString& text, CFrameWnd* frame, BOOL)
{
    text.Empty();
    if (!frame || !frame->m_hAccelTable)
        return FALSE;
    HACCEL table = frame->m_hAccelTable;
    const int count = ::CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0)
        return FALSE;
    ACCEL* entries = new ACCEL[(size_t)count];
    ::CopyAcceleratorTableA(table, entries, count);
    BOOL found = FALSE;
    for (int i = 0; i < count; i++) {
        if (entries[i].cmd != (WORD)commandId)
            continue;
        if (found)
            text += "; ";
        text += FormatAccelerator(entries[i].fVirt, entries[i].key);
        found = TRUE;
        if (!m_listAll)
            break;
    }
    delete[] entries;
    return found;
}
