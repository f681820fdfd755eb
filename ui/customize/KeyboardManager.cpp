/*
 * Moves accelerator tables between frames, document templates and the registry, and turns their
 * entries into display text and mnemonic characters. Saving copies a table's entries, packs them
 * into fixed-size records and writes them under a key made from a section path and an id;
 * restoring reverses this, checks the records and swaps the new table in. The two Replace
 * functions carry out the swap: they install the handle, drop the cached copies, destroy the old
 * table and update the list of emptied owners. Those lists let a null table be saved as an empty
 * value instead of being skipped.
 */
#include "ui/customize/KeyboardManager.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

BOOL CUIAccelManager::s_listAllShortcuts = FALSE;
// Off: KeyToMnemonicChar works from the key code, except for number-pad digits without Alt. On:
// every key goes through the active keyboard layout.
BOOL CUIAccelManager::s_layoutAwareMnemonics = FALSE;

namespace {

const char kSectionName[] = "ORKeyboardManager";
// Nothing is inserted between the path and the name, so the path must end with its own separator:
// "A\" with id 0 gives "A\ORKeyboard-0".
const char kKeyFormat[] = "%sORKeyboard-%d";
const char kValueName[] = "Accelerators";
const char kSeparator[] = "; ";
const size_t kRecordSize = 6;
// Every flag an entry can carry.
const BYTE kEntryFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;

// A copy of one table's entries, kept while the table stays the same handle.
// One serves the queries about the default frame, the other the rest.
struct AccelCopy
{
    std::vector<ACCEL> entries;
    // Kept for comparison; the copy does not own the table.
    HACCEL source = nullptr;
    // Tells a slot that was never filled from a copy of a table without entries, which an empty
    // vector alone cannot do.
    bool filled = false;

    void Free()
    {
        entries.clear();
        entries.shrink_to_fit();
        source = nullptr;
        filled = false;
    }
};

struct AccelCopies
{
    AccelCopy defaultFrame;
    AccelCopy otherFrame;
    ~AccelCopies()
    {
        defaultFrame.Free();
        otherFrame.Free();
    }
} s_copies;

// Copies the table only when the slot is unfilled or holds another handle. The returned reference
// points into the cache, so it must not be kept across another refresh of the same slot or a call
// to FreeAcceleratorCopies.
const std::vector<ACCEL>& RefreshCopy(BOOL defaultFrame, HACCEL table)
{
    AccelCopy& copy = defaultFrame ? s_copies.defaultFrame : s_copies.otherFrame;
    if (!copy.filled || copy.source != table) {
        copy.entries = CUIAccelManager::CopyEntries(table);
        copy.source = table;
        copy.filled = true;
    }
    return copy.entries;
}

} // namespace

// ---------------------------------------------------------------------------
// Key formatter

void CUIAccelKeyFormatter::AppendKeyName(CString& text, UINT virtualKey, BOOL lastKey)
{
    const UINT scan = ::MapVirtualKeyExA(virtualKey, 0 /* MAPVK_VK_TO_VSC */, ::GetKeyboardLayout(0));
    // GetKeyNameText expects the lParam of a key message: a repeat count of 1 in the low word and
    // the scan code from bit 16. Scan code 0x1D for Ctrl gives 0x1D0001.
    LONG param = (LONG)((scan << 16) + 1);
    // Page Up to Help share scan codes with the number pad: the extended bit
    // names the grey navigation block.
    if (virtualKey >= VK_PRIOR && virtualKey <= VK_HELP)
        param |= 1 << 24;
    const BOOL padDigit = virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9;
    char name[50] = {};
    // Without a scan code the driver would name some other key, if any.
    if (scan != 0 || !padDigit)
        ::GetKeyNameTextA(param, name, (int)sizeof(name));
    if (name[0] == '\0' && padDigit)
        snprintf(name, sizeof(name), "Num %u", virtualKey - VK_NUMPAD0);
    // CharLowerA takes a value with an empty high part as a single character, not a string
    // pointer. The BYTE cast keeps characters above 127 from sign-extending into what would look
    // like an address.
    for (char* p = name; *p; ++p)
        *p = (char)(UINT_PTR)::CharLowerA((LPSTR)(UINT_PTR)(BYTE)*p);
    // Raises the first lower-case letter and stops, stepping over digits and signs before it:
    // "PAGE DOWN" ends as "Page down".
    for (char* p = name; *p; ++p)
        if (::IsCharLowerA(*p)) {
            *p = (char)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)(BYTE)*p);
            break;
        }
    text += name;
    if (!lastKey)
        text += "+";
}

void CUIAccelKeyFormatter::ToText(CString& text) const
{
    text.Empty();
    if (m_entry == nullptr)
        return;
    // The order is fixed, whatever order the keys were pressed in: FSHIFT and FCONTROL with the
    // virtual key 'S' read "Ctrl+Shift+S" with English key names.
    if (m_entry->fVirt & FCONTROL)
        AppendKeyName(text, VK_CONTROL, FALSE);
    if (m_entry->fVirt & FSHIFT)
        AppendKeyName(text, VK_SHIFT, FALSE);
    if (m_entry->fVirt & FALT)
        AppendKeyName(text, VK_MENU, FALSE);
    if (m_entry->fVirt & FVIRTKEY)
        AppendKeyName(text, m_entry->key, TRUE);
    else if (m_entry->key != 27)
        text += (char)m_entry->key;
}

// ---------------------------------------------------------------------------
// Manager

CUIAccelManager::CUIAccelManager()
{
    g_keyboardManager = this;
}

CUIAccelManager::~CUIAccelManager()
{
    // Another manager may have published itself since; its pointer must survive this one's
    // destruction.
    if (g_keyboardManager == this)
        g_keyboardManager = nullptr;
}

std::vector<ACCEL> CUIAccelManager::CopyEntries(HACCEL table)
{
    std::vector<ACCEL> entries;
    if (table == nullptr)
        return entries;
    // A null buffer asks for the entry count; the second call then fills the vector.
    const int count = ::CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0)
        return entries;
    entries.resize((size_t)count);
    ::CopyAcceleratorTableA(table, entries.data(), count);
    // Left in place, bit 7 would fail the flag check in RecordsToEntries on the next restore and
    // the exact flag comparison in IsKeyInFrameTable.
    for (ACCEL& entry : entries)
        entry.fVirt &= 0x7F;
    return entries;
}

std::vector<BYTE> CUIAccelManager::EntriesToRecords(const std::vector<ACCEL>& entries)
{
    // Field by field: the platform leaves the structure's padding byte
    // undefined, and the stored byte 1 is always zero.
    std::vector<BYTE> bytes(entries.size() * kRecordSize, 0);
    BYTE* out = bytes.data();
    for (const ACCEL& entry : entries) {
        // Ctrl+S (flags 0x09, key 0x53) running command 0x1234 becomes 09 00 53 00 34 12.
        out[0] = entry.fVirt;
        out[1] = 0;
        out[2] = (BYTE)(entry.key & 0xFF);
        out[3] = (BYTE)(entry.key >> 8);
        out[4] = (BYTE)(entry.cmd & 0xFF);
        out[5] = (BYTE)(entry.cmd >> 8);
        out += kRecordSize;
    }
    return bytes;
}

BOOL CUIAccelManager::RecordsToEntries(const BYTE* data, size_t size, std::vector<ACCEL>& entries)
{
    entries.clear();
    // Checked before the loop so that it can read whole records: 12 bytes hold two entries, 13 are
    // refused. A size of 0 with a non-null pointer passes and gives an empty list.
    if (data == nullptr || size % kRecordSize != 0 || size / kRecordSize > CUIRegistry::maxStoredEntries)
        return FALSE;
    for (size_t at = 0; at < size; at += kRecordSize) {
        ACCEL entry = {};
        entry.fVirt = data[at];
        entry.key = (WORD)(data[at + 2] | (data[at + 3] << 8));
        entry.cmd = (WORD)(data[at + 4] | (data[at + 5] << 8));
        // One bad record rejects the whole value, so a damaged table is not installed in part.
        if ((entry.fVirt & ~kEntryFlags) != 0 || data[at + 1] != 0 ||
            ((entry.fVirt & FVIRTKEY) == 0 && entry.key > 0xFF)) {
            entries.clear();
            return FALSE;
        }
        // A stored key for a command the program forbids stays, running nothing.
        if (CUIToolBar::IsNonCustomizableCommand(entry.cmd))
            entry.cmd = 0;
        entries.push_back(entry);
    }
    return TRUE;
}

CString CUIAccelManager::BuildSectionPath(LPCSTR sectionPath)
{
    return BuildRegistryKeyPath(kSectionName, sectionPath);
}

CFrameWnd* CUIAccelManager::ResolveFrame(CFrameWnd* frame)
{
    if (frame != nullptr)
        return frame;
    // A main window that is not a CFrameWnd, such as a dialog, gives null, so callers have to
    // check the result.
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return static_cast<CFrameWnd*>(main);
    return nullptr;
}

BOOL CUIAccelManager::WriteTable(const CString& path, int id, HACCEL table, BOOL emptied)
{
    const std::vector<ACCEL> entries = CopyEntries(table);
    // No entries counts as the user's choice only when the caller says so. Otherwise nothing is
    // written and a value stored earlier stays as it is.
    if (entries.empty() && !emptied)
        return FALSE;
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE);
    CString key;
    key.Format(kKeyFormat, (LPCSTR)path, id);
    if (reg == nullptr || !reg->CreateKey(key))
        return FALSE;
    const std::vector<BYTE> bytes = EntriesToRecords(entries);
    return reg->WriteBinary(kValueName, bytes.data(), (UINT)bytes.size());
}

// The three results let the caller tell a table stored as empty from one that could not be read.
// The handle is non-null only with readTable, and then the caller owns it.
CUIAccelManager::ReadResult CUIAccelManager::ReadTable(const CString& path, int id, HACCEL& table)
{
    table = nullptr;
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(TRUE);
    CString key;
    key.Format(kKeyFormat, (LPCSTR)path, id);
    if (reg == nullptr || !reg->OpenKey(key))
        return readNothing;
    DWORD type = 0;
    DWORD size = 0;
    // Asks for type and size without a buffer; an absent value ends here, before the empty case is
    // tested.
    if (::RegQueryValueExA(reg->GetCurrentKey(), kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return readNothing;
    // A table whose last shortcut was removed is stored as an empty value.
    if (type == REG_BINARY && size == 0)
        return readEmpty;
    // Anything else that is no table keeps the current one, which the next
    // save writes over it.
    BYTE* data = nullptr;
    UINT read = 0;
    if (!reg->ReadBinary(kValueName, &data, &read))
        return readNothing;
    std::vector<ACCEL> entries;
    const BOOL whole = RecordsToEntries(data, read, entries);
    // The entries are copied out by now, so the buffer is released before the result is looked at,
    // on success and failure alike.
    delete[] data;
    if (!whole)
        return readNothing;
    table = ::CreateAcceleratorTableA(entries.data(), (int)entries.size());
    return table != nullptr ? readTable : readNothing;
}

std::vector<CMultiDocTemplate*> CUIAccelManager::TemplatesWithTables() const
{
    std::vector<CMultiDocTemplate*> found;
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return found;
    for (__POSITION* pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
        if (docTemplate == nullptr || !docTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
            continue;
        CMultiDocTemplate* multi = static_cast<CMultiDocTemplate*>(docTemplate);
        // An emptied template has a null handle. Judged by the handle alone it would drop off this
        // list, and then its empty value would not be saved nor its resource table brought back by
        // ResetAll.
        const BOOL emptied =
            std::find(m_emptiedTemplates.begin(), m_emptiedTemplates.end(), multi) != m_emptiedTemplates.end();
        if (multi->m_hAccelTable != nullptr || emptied)
            found.push_back(multi);
    }
    return found;
}

void CUIAccelManager::ReplaceTemplateTable(CMultiDocTemplate* owner, HACCEL table)
{
    const HACCEL old = owner->m_hAccelTable;
    owner->m_hAccelTable = table;
    // Documents and their views do not exist in this program, so no child
    // frame holds the template's old table.
    FreeAcceleratorCopies();
    // The new handle is already installed, so the owner does not point at a destroyed table.
    // Reinstalling the same handle must not destroy it.
    if (old != nullptr && old != table)
        ::DestroyAcceleratorTable(old);
    // Keeps the list matched to the handle: a null table adds the owner once, a real one takes it
    // off.
    auto emptied = std::find(m_emptiedTemplates.begin(), m_emptiedTemplates.end(), owner);
    if (table == nullptr && emptied == m_emptiedTemplates.end())
        m_emptiedTemplates.push_back(owner);
    else if (table != nullptr && emptied != m_emptiedTemplates.end())
        m_emptiedTemplates.erase(emptied);
}

void CUIAccelManager::RestoreTable(const CString& path, int id, CMultiDocTemplate* owner, CFrameWnd* frame)
{
    HACCEL table = nullptr;
    switch (ReadTable(path, id, table)) {
    case readTable:
        // An installed table belongs to its new holder. ReplaceTable refuses when no frame can be
        // found; the handle is then still owned here and has to be destroyed.
        if (owner != nullptr)
            ReplaceTemplateTable(owner, table);
        else if (!ReplaceTable(table, frame))
            ::DestroyAcceleratorTable(table);
        break;
    case readEmpty:
        if (owner != nullptr)
            ReplaceTemplateTable(owner, nullptr);
        else
            ReplaceTable(nullptr, frame);
        break;
    case readNothing:
        break;
    }
}

BOOL CUIAccelManager::ReplaceTable(HACCEL table, CFrameWnd* frame)
{
    frame = ResolveFrame(frame);
    if (frame == nullptr)
        return FALSE;
    const HACCEL old = frame->m_hAccelTable;
    frame->m_hAccelTable = table;
    // The copies are keyed by handle, and a destroyed table's handle can
    // come back for the next table created.
    FreeAcceleratorCopies();
    if (old != nullptr && old != table)
        ::DestroyAcceleratorTable(old);
    auto emptied = std::find(m_emptiedFrames.begin(), m_emptiedFrames.end(), frame);
    if (table == nullptr && emptied == m_emptiedFrames.end())
        m_emptiedFrames.push_back(frame);
    else if (table != nullptr && emptied != m_emptiedFrames.end())
        m_emptiedFrames.erase(emptied);
    return TRUE;
}

BOOL CUIAccelManager::SetAccelerators(CDocTemplate* owner, const ACCEL* entries, int count, CFrameWnd* frame)
{
    CMultiDocTemplate* multi = nullptr;
    if (owner != nullptr) {
        // Only multi-document templates carry a table of their own.
        if (!owner->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
            return FALSE;
        multi = static_cast<CMultiDocTemplate*>(owner);
    }
    // Stays null for a zero count or a null array, which means removing the table, not failure.
    // When real entries cannot be turned into a table, the function returns before anything is
    // replaced.
    HACCEL table = nullptr;
    if (count > 0 && entries != nullptr) {
        // The platform call takes a non-const array, so the caller's entries are copied first.
        std::vector<ACCEL> copy(entries, entries + count);
        table = ::CreateAcceleratorTableA(copy.data(), count);
        if (table == nullptr)
            return FALSE;
    }
    if (multi != nullptr) {
        ReplaceTemplateTable(multi, table);
        return TRUE;
    }
    if (table == nullptr)
        return ReplaceTable(nullptr, frame);
    if (ReplaceTable(table, frame))
        return TRUE;
    ::DestroyAcceleratorTable(table);
    return FALSE;
}

BOOL CUIAccelManager::StoreShortcuts(LPCSTR sectionPath, CFrameWnd* frame)
{
    const CString path = BuildSectionPath(sectionPath);
    for (CMultiDocTemplate* owner : TemplatesWithTables())
        WriteTable(path, (int)owner->m_nIDResource, owner->m_hAccelTable, owner->m_hAccelTable == nullptr);
    frame = ResolveFrame(frame);
    if (frame == nullptr)
        return TRUE;
    // A frame that has no table and was not emptied through ReplaceTable is skipped below, so its
    // stored value is left alone.
    const BOOL emptied =
        std::find(m_emptiedFrames.begin(), m_emptiedFrames.end(), frame) != m_emptiedFrames.end();
    if (frame->m_hAccelTable != nullptr || emptied)
        WriteTable(path, 0, frame->m_hAccelTable, emptied && frame->m_hAccelTable == nullptr);
    return TRUE;
}

BOOL CUIAccelManager::RestoreShortcuts(LPCSTR sectionPath, CFrameWnd* frame)
{
    const CString path = BuildSectionPath(sectionPath);
    // The list is a separate vector, so RestoreTable can change m_emptiedTemplates while this loop
    // runs.
    for (CMultiDocTemplate* owner : TemplatesWithTables())
        RestoreTable(path, (int)owner->m_nIDResource, owner, nullptr);
    frame = ResolveFrame(frame);
    // A missing table is not enough to stop: a frame with an accelerator resource of its own is
    // still restored. A null frame ends here too.
    if (!FrameHasAccelerators(frame))
        return TRUE;
    RestoreTable(path, 0, nullptr, frame);
    return TRUE;
}

// Changes the live tables only; the registry keeps its stored values until StoreShortcuts runs.
void CUIAccelManager::ResetAll(CFrameWnd* frame)
{
    // A template emptied of its shortcuts gets its resource table back too.
    for (CMultiDocTemplate* owner : TemplatesWithTables()) {
        HACCEL table = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(owner->m_nIDResource));
        // A template without an accelerator resource keeps its current table. Passing the null on
        // would remove that table and mark the template as emptied.
        if (table != nullptr)
            ReplaceTemplateTable(owner, table);
    }
    // So does a frame, whether emptied now or in an earlier run: its
    // resource is what Reset All goes back to.
    frame = ResolveFrame(frame);
    const UINT id = GetFrameResourceId(frame);
    if (id == 0)
        return;
    HACCEL table = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (table != nullptr)
        ReplaceTable(table, frame);
}

UINT CUIAccelManager::GetFrameResourceId(CFrameWnd* frame)
{
    if (frame == nullptr)
        return 0;
    // The id recorded by the frame helper wins; zero there falls through to the frame's own.
    if (CFrameHelper* helper = FindFrameHelper(frame))
        if (helper->frameResourceId != 0)
            return helper->frameResourceId;
    return frame->m_nIDHelp; // what LoadFrame was given
}

BOOL CUIAccelManager::FrameHasAccelerators(CFrameWnd* frame)
{
    if (frame == nullptr)
        return FALSE;
    if (frame->m_hAccelTable != nullptr)
        return TRUE;
    const UINT id = GetFrameResourceId(frame);
    return id != 0 && ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), (LPCSTR)RT_ACCELERATOR) != nullptr;
}

BOOL CUIAccelManager::FindShortcutText(UINT commandId, CString& text, CFrameWnd* frame, BOOL defaultFrame)
{
    text.Empty();
    if (frame == nullptr || frame->m_hAccelTable == nullptr)
        return FALSE;
    const std::vector<ACCEL>& entries = RefreshCopy(defaultFrame, frame->m_hAccelTable);
    BOOL found = FALSE;
    for (const ACCEL& entry : entries) {
        // Entries hold 16-bit commands, so just the low word of the id takes part.
        if (entry.cmd != (WORD)commandId)
            continue;
        CString keys;
        CUIAccelKeyFormatter(&entry).ToText(keys);
        if (!text.IsEmpty())
            text += kSeparator;
        text += keys;
        found = TRUE;
        // With listing off, the first match in table order is the answer. With it on, a command
        // bound to both Ctrl+C and Ctrl+Insert gives "Ctrl+C; Ctrl+Insert".
        if (!s_listAllShortcuts)
            return TRUE;
    }
    return found;
}

BOOL CUIAccelManager::IsKeyInFrameTable(UINT virtualKey, BYTE flags, CFrameWnd* frame, BOOL defaultFrame)
{
    if (frame == nullptr || frame->m_hAccelTable == nullptr)
        return FALSE;
    // Flags must match bit for bit: 0x09 (virtual key with Ctrl) does not match an entry holding
    // 0x0B, which adds FNOINVERT.
    for (const ACCEL& entry : RefreshCopy(defaultFrame, frame->m_hAccelTable))
        if (entry.key == (WORD)virtualKey && entry.fVirt == flags)
            return TRUE;
    return FALSE;
}

void CUIAccelManager::FreeAcceleratorCopies()
{
    s_copies.defaultFrame.Free();
    s_copies.otherFrame.Free();
}

BOOL CUIAccelManager::KeyYieldsCharacter(UINT virtualKey)
{
    BYTE state[256];
    // The thread's real key state is used, so the answer depends on the modifiers held at the
    // moment of the call.
    if (!::GetKeyboardState(state))
        return FALSE;
    HKL layout = ::GetKeyboardLayout(0);
    const UINT scan = ::MapVirtualKeyExA(virtualKey, 0 /* MAPVK_VK_TO_VSC */, layout);
    WORD out[2] = {0, 0};
    // A positive result counts typed characters. Zero means no character and a negative value a
    // dead key, so both give FALSE.
    return ::ToAsciiEx(virtualKey, scan, state, out, 0, layout) > 0;
}

char CUIAccelManager::KeyToMnemonicChar(UINT virtualKey)
{
    const BOOL altDown = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    const BOOL padDigit = virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9;
    // Number-pad digits without Alt must not take this path: VK_NUMPAD5 is 0x65, the code of 'e',
    // and upper-casing it would match the mnemonic E.
    if ((!padDigit || altDown) && !s_layoutAwareMnemonics) {
        if ((virtualKey >= 'A' && virtualKey <= 'Z') || altDown)
            return (char)virtualKey;
        return (char)toupper((int)(BYTE)virtualKey);
    }
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    HKL layout = ::GetKeyboardLayout(0);
    const UINT scan = ::MapVirtualKeyExA(virtualKey, 0 /* MAPVK_VK_TO_VSC */, layout);
    WORD out[2] = {0, 0};
    BYTE ch = 0;
    // If the layout gives nothing, a pad digit falls back to arithmetic (0x65 - 0x60 makes '5'),
    // while another key leaves ch at 0 and returns the null character.
    if (::ToAsciiEx(virtualKey, scan, state, out, 1, layout) > 0)
        ch = (BYTE)out[0];
    else if (padDigit)
        ch = (BYTE)('0' + (virtualKey - VK_NUMPAD0)); // layouts without a scan code for the pad keys
    return (char)(UINT_PTR)::CharUpperA((LPSTR)(UINT_PTR)ch);
}
