// The keyboard manager keeps the user's keyboard shortcuts: the frames'
// working accelerator tables, their registry copies under
// "<section>ORKeyboard-<id>", the texts of the keys that run a command and
// the key-to-mnemonic rules. One manager per process, published in
// g_keyboardManager. The key formatter turns one accelerator entry into
// display text in the keyboard driver's own key names.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/String.h"

class CFrameWnd;
class CDocTemplate;
class CMultiDocTemplate;

// Display text of one accelerator entry: modifier names, then the key's.
class CUIAccelKeyFormatter : public CObject
{
public:
    explicit CUIAccelKeyFormatter(const ACCEL* entry = nullptr) : m_entry(entry) {}
    ~CUIAccelKeyFormatter() override {}

    void SetEntry(const ACCEL* entry) { m_entry = entry; }
    // Control, Shift, Alt names each followed by "+", then the key's name
    // (a virtual key) or the key as one character; the Escape character
    // itself shows nothing.
    void ToText(CString& text) const;
    // The driver's name of the key, lower-cased but for its first letter
    // ("CTRL" becomes "Ctrl"); "+" follows unless it is the last key. The
    // number-pad digits are "Num 0" to "Num 9" when the driver has no name
    // for them (X11 gives them no scan code).
    static void AppendKeyName(CString& text, UINT virtualKey, BOOL lastKey);

private:
    const ACCEL* m_entry; // not owned
};

class CUIAccelManager : public CObject
{
public:
    // Publishes itself as the process's manager.
    CUIAccelManager();
    ~CUIAccelManager() override;

    // Writes the table of every multi-document template (under its resource
    // id) and the frame's (null: the main window's; id 0) under the section
    // path ("" = the program's own "ORKeyboardManager" path). A table whose
    // last shortcut was removed writes an empty value. Always TRUE.
    BOOL StoreShortcuts(LPCSTR sectionPath, CFrameWnd* frame = nullptr);
    // Installs the stored tables of the templates and of the frame (null:
    // the main window); a missing or unreadable value keeps the current
    // table, an empty one removes it. Always TRUE.
    BOOL RestoreShortcuts(LPCSTR sectionPath, CFrameWnd* frame = nullptr);
    // Reloads the templates' tables and the frame's (null: the main
    // window's) from the resources they were loaded with, also when the
    // user removed every shortcut of one.
    void ResetAll(CFrameWnd* frame = nullptr);
    // Installs a table built from the entries (the caller keeps the array)
    // in the frame (null: the main window). No entries installs no table.
    // TRUE when installed. A multi-document template owner takes the
    // table itself (frame unused); other templates are refused.
    virtual BOOL SetAccelerators(CDocTemplate* owner, const ACCEL* entries, int count, CFrameWnd* frame = nullptr);

    // The id the frame was loaded with (its accelerator resource's), or 0.
    static UINT GetFrameResourceId(CFrameWnd* frame);
    // Whether the frame has shortcuts to edit: a table installed, or an
    // accelerator resource of the frame's own id (the user may have
    // removed every shortcut; Reset All brings them back from it).
    static BOOL FrameHasAccelerators(CFrameWnd* frame);

    // Empties text; TRUE when the frame's table runs the command. The text
    // is the first shortcut, or all of them ("; " between) when listing
    // all is on.
    BOOL FindShortcutText(UINT commandId, CString& text, CFrameWnd* frame, BOOL defaultFrame);
    // Whether the frame's table holds exactly that key with exactly that
    // flag byte.
    static BOOL IsKeyInFrameTable(UINT virtualKey, BYTE flags, CFrameWnd* frame, BOOL defaultFrame);
    // Whether the key types a character in the thread's keyboard layout.
    static BOOL KeyYieldsCharacter(UINT virtualKey);
    // The upper-case character a key stands for when matched against
    // mnemonics: 'A'-'Z', and any key while Alt is held, give the key code;
    // number-pad digits the layout's character (the digit when the layout
    // gives none); other keys the key code upper-cased.
    static char KeyToMnemonicChar(UINT virtualKey);
    // Frees both cached table copies; the next query refills them.
    static void FreeAcceleratorCopies();

    static void SetListAllShortcuts(BOOL all) { s_listAllShortcuts = all; }
    static BOOL s_listAllShortcuts;
    static BOOL s_layoutAwareMnemonics;

    // The stored form of a table: 6 bytes per entry (flags, zero, key,
    // command; little-endian), and back. Entries of forbidden commands come
    // back with command 0. Bytes that are no table this manager writes (a
    // remainder shorter than an entry, more entries than
    // CUIRegistry::maxStoredEntries, a flag or a zero byte that no entry
    // has, a character key beyond a byte) are damage: FALSE, no entries.
    static std::vector<BYTE> EntriesToRecords(const std::vector<ACCEL>& entries);
    static BOOL RecordsToEntries(const BYTE* data, size_t size, std::vector<ACCEL>& entries);
    // The table's entries without the end mark the platform keeps in the
    // last entry's flags.
    static std::vector<ACCEL> CopyEntries(HACCEL table);

protected:
    enum ReadResult { readNothing, readEmpty, readTable };
    static CString BuildSectionPath(LPCSTR sectionPath);
    BOOL WriteTable(const CString& path, int id, HACCEL table, BOOL emptied);
    ReadResult ReadTable(const CString& path, int id, HACCEL& table);
    // Gives the frame the new table (null allowed) and destroys the old one;
    // FALSE only when there is no frame to give it to.
    BOOL ReplaceTable(HACCEL table, CFrameWnd* frame);
    static CFrameWnd* ResolveFrame(CFrameWnd* frame);
    // The application's multi-document templates that have a table, or had
    // their last shortcut removed.
    std::vector<CMultiDocTemplate*> TemplatesWithTables() const;
    // Gives the template the new table (null allowed), destroying the old.
    void ReplaceTemplateTable(CMultiDocTemplate* owner, HACCEL table);
    // Reads table id and installs it in the template, or else the frame.
    void RestoreTable(const CString& path, int id, CMultiDocTemplate* owner, CFrameWnd* frame);

    // Frames whose last shortcut was removed: they save an empty value.
    std::vector<CFrameWnd*> m_emptiedFrames;
    std::vector<CMultiDocTemplate*> m_emptiedTemplates;
};

extern CUIAccelManager* g_keyboardManager;
