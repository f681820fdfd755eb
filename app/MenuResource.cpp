/*
 * Rebuilds the first submenu of a menu resource item by item as a separate popup, so that the
 * loaded menu can be destroyed before returning.
 */
#include "app/MenuResource.h"

#include "framework/App.h"

HMENU CopyFirstSubmenu(UINT resourceId)
{
    HMENU loaded = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
    if (loaded == nullptr)
        return nullptr;
    HMENU copy = nullptr;
    HMENU source = ::GetSubMenu(loaded, 0);
    if (source != nullptr) {
        copy = ::CreatePopupMenu();
        const int count = ::GetMenuItemCount(source);
        for (int i = 0; i < count; i++) {
            char text[128] = "";
            ::GetMenuStringA(source, (UINT)i, text, sizeof text, MF_BYPOSITION);
            const UINT id = ::GetMenuItemID(source, i);
            // A separator reports id 0, so the id alone picks the branch; its text is ignored.
            if (id == 0)
                ::AppendMenuA(copy, MF_SEPARATOR, 0, nullptr);
            else
                ::AppendMenuA(copy, MF_STRING, id, text);
        }
    }
    ::DestroyMenu(loaded);
    return copy;
}
