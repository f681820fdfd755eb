// CCommandImageMap: which toolbar image belongs to a command (standard
// images from toolbar resources, user-defined images apart) and which
// commands show text only; the text-only list is kept in the registry.
// CCommandUsageStats: how often each command was used, for personalised
// menus; archived inside the toolbar parameters.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Archive.h"
#include "framework/Collections.h"

// The list of text-only command ids. Archived as a count (16 bits; 0xFFFF
// and a 32-bit count for 0xFFFF or more) and each id as 32 bits.
class CCommandIdList : public CList<UINT, UINT>
{
public:
    CCommandIdList() : CList<UINT, UINT>(10) {}
};

class CCommandImageMap
{
public:
    CCommandImageMap();
    ~CCommandImageMap();
    CCommandImageMap(const CCommandImageMap&) = delete;
    CCommandImageMap& operator=(const CCommandImageMap&) = delete;

    // Ids 0 and -1 are ignored; a command keeps an image in at most one map
    // (a user image is refused while a standard one exists, and the reverse).
    void SetCommandImage(UINT commandId, int imageIndex, BOOL user);
    // -1 when the chosen map has no image for the command.
    int GetCommandImage(UINT commandId, BOOL user) const;
    void ClearUserImage(UINT commandId);
    void Clear();
    // Appends unless present; with remove, takes it out when present.
    void SetTextOnly(UINT commandId, BOOL remove = FALSE);
    BOOL IsTextOnly(UINT commandId) const;
    const CCommandIdList& GetTextOnlyCommands() const { return m_textOnly; }

    // Key "<profile>ORCommandManager", value "CommandsWithoutImages". The
    // profile defaults to the "ORToolBars" section of the application.
    BOOL LoadState(LPCSTR profile = nullptr);
    BOOL SaveState(LPCSTR profile = nullptr);

    // Frees the tables (library clean-up).
    void ReleaseTables();

    INT_PTR GetStandardImageCount() const { return m_standardImages.GetCount(); }
    INT_PTR GetUserImageCount() const { return m_userImages.GetCount(); }

private:
    CMap<UINT, UINT, int, int> m_standardImages;
    CMap<UINT, UINT, int, int> m_userImages;
    CCommandIdList m_textOnly;
};

// The single instance, made on first use.
CCommandImageMap* GetCommandImageMap();
// The command's image index in the user or standard map, -1 when none.
int CommandToImage(UINT commandId, BOOL user = FALSE);

// Commands to exclude from counting beyond the built-in ones and the
// toolbars' basic commands: TRUE means "do not count". Returns the previous
// filter.
typedef BOOL (*CommandUseFilter)(UINT commandId);
CommandUseFilter SetCommandUseFilter(CommandUseFilter filter);

class CCommandUsageStats : public CObject
{
public:
    CCommandUsageStats();
    ~CCommandUsageStats() override;

    // Counts one use, except in toolbar customise mode, for commands that are
    // never counted (0, -1, recent files, system commands, 0xFF00 and above,
    // OLE verbs), for the toolbars' basic commands and for those the
    // installed CommandUseFilter refuses.
    void AddUse(UINT commandId);
    UINT GetUseCount(UINT commandId) const;
    // count * 100 / total (unsigned) above the threshold; FALSE at total 0.
    BOOL IsFrequentlyUsed(UINT commandId) const;
    BOOL HasEnoughData() const;
    void Reset();
    UINT GetTotal() const { return m_total; }

    // Total (32 bits), then the map: count, and per bucket 0..16 in chain
    // order the id and its count (32 bits each). Loading expects the caller
    // to have emptied the counts.
    void ArchiveState(CArchive& ar);
    void Serialize(CArchive& ar) override { ArchiveState(ar); }

    // Percentage of all uses above which a command is frequent.
    static const UINT kFrequencyThreshold = 5;
    // Uses to count before the statistics apply.
    static const UINT kMinimumUses = 0;

    // Whether AddUse ignores the command (customise mode aside).
    static BOOL IsNeverCounted(UINT commandId);

private:
    CMap<UINT, UINT, UINT, UINT> m_counts;
    UINT m_total;
};
