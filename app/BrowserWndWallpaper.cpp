// The browser window's wallpaper commands.
#include "app/BrowserWnd.h"

#include "app/DesktopWallpaper.h"
#include "res/app_ids.h"

namespace {

// The first selected item that is a file; null without one.
const ThumbnailItem* FirstSelectedFile(CBrowserListCtrl& list)
{
    if (!::IsWindow(list.GetSafeHwnd()))
        return nullptr;
    // Searching on from -1 finds the topmost selected row, and that row alone is tested: a folder
    // there gives null even with files selected below it.
    const int row = ListView_GetNextItem(list.m_hWnd, -1, LVNI_SELECTED);
    const ThumbnailItem* item = row >= 0 ? list.ItemOfRow(row) : nullptr;
    return item != nullptr && !item->isFolder ? item : nullptr;
}

} // namespace

void CBrowserWnd::OnWallpaper(UINT id)
{
    // Restoring needs no file, so it comes before the selection is asked.
    if (id == ID_WALLPAPER_RESTORE) {
        SetDesktopWallpaper(nullptr, 1, TRUE);
        return;
    }
    if (const ThumbnailItem* item = FirstSelectedFile(m_list)) {
        // Our own copy keeps the path valid should the list drop the item during the call.
        const CString path = item->path;
        SetDesktopWallpaper(path, id == ID_WALLPAPER_TILED ? 0 : 1, FALSE);
    }
}

void CBrowserWnd::OnWallpaperStretched()
{
    if (const ThumbnailItem* item = FirstSelectedFile(m_list)) {
        const CString path = item->path;
        SetDesktopWallpaper(path, 2, FALSE);
    }
}

void CBrowserWnd::OnUpdateWallpaper(CCmdUI* pCmdUI)
{
    // Restore stays enabled with nothing selected.
    pCmdUI->Enable(pCmdUI->m_nID == ID_WALLPAPER_RESTORE || FirstSelectedFile(m_list) != nullptr);
}
