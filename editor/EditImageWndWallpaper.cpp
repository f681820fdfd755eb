// The editor view's wallpaper commands: the file the view shows.
#include "editor/EditImageWnd.h"

#include "app/DesktopWallpaper.h"

namespace {

const UINT kTiled = 32940;
const UINT kRestore = 32941;

} // namespace

// Restore is handled first because it needs no shown file: it passes a null path. Tiled passes
// style 0, any other id reaching this handler passes 1, and the stretched command passes 2 from
// its own handler.
void CEditImageWnd::OnWallpaper(UINT id)
{
    if (id == kRestore) {
        SetDesktopWallpaper(nullptr, 1, TRUE);
        return;
    }
    if (!m_path.IsEmpty())
        SetDesktopWallpaper(m_path, id == kTiled ? 0 : 1, FALSE);
}

void CEditImageWnd::OnWallpaperStretched()
{
    if (!m_path.IsEmpty())
        SetDesktopWallpaper(m_path, 2, FALSE);
}

void CEditImageWnd::OnUpdateWallpaper(CCmdUI* cmdUI)
{
    cmdUI->Enable(cmdUI->m_nID == kRestore || !m_path.IsEmpty());
}
