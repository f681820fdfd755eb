// CUIMenuBarFileCache: the customised layout of the menu bar (or of a
// context-menu bar) built from each menu, kept while the program runs so
// that switching back to a menu brings its layout back. Each menu's layout
// is the bar's archive in a temporary file ("UIT" prefix) opened without
// sharing and deleted on close: the file exists only while its handle is
// open, and a process that dies loses it with the handle.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <map>
#include "framework/String.h"

class CUIToolBar;

class CUIMenuBarFileCache
{
public:
    CUIMenuBarFileCache();
    ~CUIMenuBarFileCache();
    CUIMenuBarFileCache(const CUIMenuBarFileCache&) = delete;
    CUIMenuBarFileCache& operator=(const CUIMenuBarFileCache&) = delete;

    // Archives the bar into a new file and only then drops the menu's older
    // file, so a failure keeps the earlier layout. A bar without items is
    // not stored.
    BOOL StoreMenuBar(HMENU menu, CUIToolBar* bar);
    // Reloads the bar from the menu's file; FALSE when there is none or it
    // cannot be read (the caller then builds the bar from the menu).
    BOOL LoadMenuBar(HMENU menu, CUIToolBar* bar);
    BOOL RestoreMenuBar(HMENU menu, CUIToolBar* bar) { return LoadMenuBar(menu, bar); }
    // Closes (and so deletes) the menu's file; TRUE when it had one.
    BOOL RemoveMenu(HMENU menu);
    BOOL DiscardMenu(HMENU menu) { return RemoveMenu(menu); }
    // Closes every file; library clean-up.
    void CloseAll();

    // Set while a bar is archived to or from a cache file: both ends are the
    // cache's, so items write and read their visible flag whatever the
    // stored library version says.
    BOOL IsArchiving() const { return m_archiving != 0; }
    int GetFileCount() const { return (int)m_files.size(); }

    // Where the files go; empty for the user's temporary folder.
    void SetTempFolder(LPCSTR folder) { m_tempFolder = folder != nullptr ? folder : ""; }
    // Opens the file GetTempFileName reserved; CreateFile by default.
    typedef HANDLE (*TempFileOpener)(LPCSTR path);
    void SetTempFileOpener(TempFileOpener opener);

private:
    HANDLE CreateTempFile() const;

    std::map<HMENU, HANDLE> m_files;   // keyed on the whole handle
    int32_t m_archiving;
    CString m_tempFolder;
    TempFileOpener m_openTempFile;
};

// The process-wide cache, alive until the process ends.
extern CUIMenuBarFileCache g_menuBarFileCache;
