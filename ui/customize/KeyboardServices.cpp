/*
 * Forwards the frames' accelerator lookup to the keyboard manager, which does the search.
 */
#include "ui/customize/KeyboardServices.h"

#include "ui/customize/KeyboardManager.h"

BOOL IsKeyInFrameTable(UINT virtualKey, BYTE flags, CFrameWnd* frame, BOOL defaultFrame)
{
    return CUIAccelManager::IsKeyInFrameTable(virtualKey, flags, frame, defaultFrame);
}
