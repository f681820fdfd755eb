/*
 * Keeps two process-wide tables about commands: which image index each one shows, and how often
 * each one is used. Image lookups go through a single shared map object, which holds standard and
 * user images apart and saves only its text-only list to the registry. The usage counter passes
 * each command through a chain of exclusions before counting it, then judges frequency as a share
 * of the total. Its counts travel through an archive instead of the registry.
 */
#include "ui/frame/CommandImageMap.h"

#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"

namespace {

const char kDefaultSection[] = "ORToolBars";
const char kKeyPattern[] = "%sORCommandManager";
const char kTextOnlyValue[] = "CommandsWithoutImages";

BOOL IsNoCommand(UINT commandId)
{
    return commandId == 0 || commandId == (UINT)-1;
}

CString CommandManagerKey(LPCSTR profile)
{
    CString key;
    // The pattern puts no separator between the path and the key name, so any separator has to
    // come from the path. The cast is needed because Format takes variable arguments and must
    // receive a plain string pointer.
    key.Format(kKeyPattern, (LPCSTR)BuildRegistryKeyPath(kDefaultSection, profile));
    return key;
}

// Further commands AddUse must not count, beyond the toolbars' basic commands.
CommandUseFilter g_commandUseFilter = nullptr;

} // namespace

// ---- Command image map ---------------------------------------------------------

CCommandImageMap::CCommandImageMap() : m_standardImages(10), m_userImages(10), m_textOnly()
{
}

CCommandImageMap::~CCommandImageMap() = default;

CCommandImageMap* GetCommandImageMap()
{
    // Built on the first call and destroyed at program exit, so callers must not delete the
    // pointer.
    static CCommandImageMap instance;
    return &instance;
}

int CommandToImage(UINT commandId, BOOL user)
{
    return GetCommandImageMap()->GetCommandImage(commandId, user);
}

void CCommandImageMap::SetCommandImage(UINT commandId, int imageIndex, BOOL user)
{
    if (IsNoCommand(commandId))
        return;
    int existing;
    if (user) {
        // Only presence matters here; the index read is not used. To give a command with a user
        // image a standard one, call ClearUserImage first. Setting again in the same map simply
        // replaces the index.
        if (m_standardImages.Lookup(commandId, existing))
            return;
        m_userImages[commandId] = imageIndex;
    } else {
        if (m_userImages.Lookup(commandId, existing))
            return;
        m_standardImages[commandId] = imageIndex;
    }
}

int CCommandImageMap::GetCommandImage(UINT commandId, BOOL user) const
{
    int image = -1;
    // There is no fallback to the other map: a command with only a standard image gives -1 when
    // asked for its user image.
    if (!(user ? m_userImages : m_standardImages).Lookup(commandId, image))
        return -1;
    return image;
}

void CCommandImageMap::ClearUserImage(UINT commandId)
{
    m_userImages.RemoveKey(commandId);
    if (m_userImages.IsEmpty())
        m_userImages.RemoveAll();
}

void CCommandImageMap::Clear()
{
    m_standardImages.RemoveAll();
    m_userImages.RemoveAll();
    m_textOnly.RemoveAll();
}

void CCommandImageMap::ReleaseTables()
{
    Clear();
}

void CCommandImageMap::SetTextOnly(UINT commandId, BOOL remove)
{
    POSITION pos = m_textOnly.Find(commandId);
    if (remove) {
        if (pos != nullptr)
            m_textOnly.RemoveAt(pos);
    } else if (pos == nullptr) {
        m_textOnly.AddTail(commandId);
    }
}

BOOL CCommandImageMap::IsTextOnly(UINT commandId) const
{
    return m_textOnly.Find(commandId) != nullptr;
}

BOOL CCommandImageMap::LoadState(LPCSTR profile)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    // When the key cannot be opened, the current list stays as it was; it is emptied only once
    // there is something to read.
    if (!reg->OpenKey(CommandManagerKey(profile)))
        return FALSE;
    m_textOnly.RemoveAll();
    if (!reg->ReadSerializable(kTextOnlyValue, m_textOnly)) {
        // Half a damaged list is worse than none.
        m_textOnly.RemoveAll();
        return FALSE;
    }
    return TRUE;
}

BOOL CCommandImageMap::SaveState(LPCSTR profile)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    if (!reg->CreateKey(CommandManagerKey(profile)))
        return FALSE;
    return reg->WriteSerializable(kTextOnlyValue, m_textOnly);
}

// ---- Command usage counter -------------------------------------------------------

CommandUseFilter SetCommandUseFilter(CommandUseFilter filter)
{
    // The previous filter is handed back so that a caller can restore it or call it from its own.
    // Null switches filtering off.
    CommandUseFilter old = g_commandUseFilter;
    g_commandUseFilter = filter;
    return old;
}

CCommandUsageStats::CCommandUsageStats() : m_counts(10), m_total(0)
{
}

CCommandUsageStats::~CCommandUsageStats() = default;

BOOL CCommandUsageStats::IsNeverCounted(UINT commandId)
{
    // The ranges leave gaps that do count: 0xF1F0 to 0xFEFF, for example, lies between the system
    // commands and the upper limit.
    return IsNoCommand(commandId) ||
           (commandId >= 0xE110 && commandId <= 0xE11F) ||  // recent files
           (commandId >= 0xF000 && commandId <= 0xF1EF) ||  // system commands
           (int)commandId >= 0xFF00 ||                      // signed: negative ids are counted
           (commandId >= 0xE210 && commandId <= 0xE21F);    // OLE verbs
}

void CCommandUsageStats::AddUse(UINT commandId)
{
    if (CUIToolBar::IsCustomizeMode() || IsNeverCounted(commandId) || CUIToolBar::IsBasicCommand(commandId))
        return;
    // The filter runs last, so it sees only commands that passed the built-in exclusions.
    if (g_commandUseFilter != nullptr && g_commandUseFilter(commandId))
        return;
    // Both numbers rise together; IsFrequentlyUsed divides one by the other, so a change to only
    // one would distort the percentages.
    m_counts[commandId]++;
    m_total++;
}

UINT CCommandUsageStats::GetUseCount(UINT commandId) const
{
    UINT count = 0;
    m_counts.Lookup(commandId, count);
    return count;
}

BOOL CCommandUsageStats::IsFrequentlyUsed(UINT commandId) const
{
    // Guards the division below when nothing has been counted yet.
    if (m_total == 0)
        return FALSE;
    // 64-bit so that a large count cannot wrap the percentage.
    uint64_t percent = (uint64_t)GetUseCount(commandId) * 100u / m_total;
    // The division rounds down and the comparison is strict: 59 uses of 1000 give 5 and are not
    // frequent, 60 give 6 and are.
    return percent > kFrequencyThreshold;
}

BOOL CCommandUsageStats::HasEnoughData() const
{
    // With kMinimumUses at 0 this holds even for an empty counter.
    return m_total >= kMinimumUses;
}

void CCommandUsageStats::Reset()
{
    m_counts.RemoveAll();
    m_total = 0;
}

void CCommandUsageStats::ArchiveState(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_total;
        m_counts.Serialize(ar);
        return;
    }
    // Read completely before anything changes, so that a damaged archive
    // leaves the counts as they were.
    UINT total = 0;
    // The order must match the storing branch: the total first, then the map.
    ar >> total;
    CMap<UINT, UINT, UINT, UINT> counts(10);
    counts.Serialize(ar);
    m_counts.RemoveAll();
    POSITION pos = counts.GetStartPosition();
    while (pos != nullptr) {
        UINT id, count;
        counts.GetNextAssoc(pos, id, count);
        m_counts[id] = count;
    }
    m_total = total;
}
