// The image list every owner-drawn menu shares, and the command of each
// image in it.
#include "app/OwnerMenu.h"

#include <commctrl.h>
#include <algorithm>

#include "framework/App.h"
#include "framework/Gdi.h"

namespace {

HIMAGELIST g_sharedImages = nullptr;
// Runs parallel to the image list: entry i is the command of image i. An id is added only after
// its image went in, and in the flat look one command can hold three neighbouring entries.
std::vector<UINT> g_sharedIds;

// The shared list lives for the whole process; its destructor runs with the
// other statics at exit, while comctl32 is still loaded.
struct SharedImagesAtExit
{
    // Statics of one file are destroyed in reverse order, so this object, declared after
    // g_sharedIds, goes first and the vector it clears still exists.
    ~SharedImagesAtExit() { COwnerMenu::ReleaseSharedImages(); }
} g_releaseAtExit;

void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    const COLORREF old = ::SetBkColor(dc, color);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

} // namespace

const std::vector<UINT>& COwnerMenu::SharedImageIds()
{
    return g_sharedIds;
}

// Walks the toolbar resource: four 16-bit words, the last of them the item count, then one command
// id per item. Returns the image's place in the strip, or -1 if the command or the data is
// missing. With the items 100, 0, 101, command 101 has image 1.
int ToolBarImageIndex(const BYTE* data, size_t size, UINT commandId)
{
    if (!data || size < 8)
        return -1;
    // Joins two bytes with the low one first: 0x34, 0x12 gives 0x1234.
    const auto word = [data](size_t at) { return (UINT)(data[at] | (data[at + 1] << 8)); };
    const size_t count = word(6);
    // Checks the whole id table once, so the loop cannot read past the data; 3 items need 14
    // bytes.
    if (8 + 2 * count > size)
        return -1;
    int image = 0;
    for (size_t i = 0; i < count; ++i) {
        const UINT id = word(8 + 2 * i);
        if (id == 0)
            continue; // a separator holds no image
        if (id == commandId)
            return image;
        ++image;
    }
    return -1;
}

// Finds the command's index, cuts the bitmap of the same resource id into images and gives just
// that one to AddToSharedImages. Returns its index in the shared list, or -1 when a step fails.
int COwnerMenu::SharedImageFromToolBar(int toolBarId, UINT commandId)
{
    // The image's place in the strip is read from the toolbar resource
    // itself; no toolbar window is made for it.
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(toolBarId), MAKEINTRESOURCEA(241));
    if (!found)
        return -1;
    HGLOBAL loaded = ::LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    const int index = ToolBarImageIndex(data, ::SizeofResource(module, found), commandId);
    if (index < 0)
        return -1;
    // A 16-colour strip has its greys, black and white drawn in the system's
    // colours, as toolbar images are; others are taken as they are.
    BOOL sixteenColours = FALSE;
    if (HRSRC bitmap = ::FindResourceA(module, MAKEINTRESOURCEA(toolBarId), (LPCSTR)RT_BITMAP)) {
        HGLOBAL bits = ::LoadResource(module, bitmap);
        const BITMAPINFOHEADER* header = bits ? static_cast<const BITMAPINFOHEADER*>(::LockResource(bits)) : nullptr;
        // The size is tested first, so the bit count is read only from a complete header.
        sixteenColours = header && ::SizeofResource(module, bitmap) >= sizeof *header && header->biBitCount == 4;
    }
    HBITMAP strip = sixteenColours ? ::CreateMappedBitmap(module, toolBarId, 0, nullptr, 0)
                                   : (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(toolBarId), IMAGE_BITMAP, 0, 0, 0);
    if (!strip)
        return -1;
    HIMAGELIST list = ImageList_Create(ImageWidth, ImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
    int shared = -1;
    if (list) {
        // Pixels in the button face colour become transparent. The mapping above turns the light
        // grey of a 16-colour strip into exactly this colour.
        ImageList_AddMasked(list, strip, ::GetSysColor(COLOR_BTNFACE));
        // The toolbar may name more buttons than the strip has images.
        if (index < ImageList_GetImageCount(list))
            shared = AddToSharedImages(list, index, commandId);
        ImageList_Destroy(list);
    }
    ::DeleteObject(strip);
    return shared;
}

// Empties the list and the ids together, so their indexes stay in step. A second call does
// nothing, and a later AddToSharedImages starts a new list.
void COwnerMenu::ReleaseSharedImages()
{
    if (g_sharedImages)
        ImageList_Destroy(g_sharedImages);
    g_sharedImages = nullptr;
    g_sharedIds.clear();
}

HIMAGELIST COwnerMenu::GetSharedImages()
{
    return g_sharedImages;
}

// Adds the image for a command or replaces the one it has, so a command keeps its index. The image
// travels as an icon, which carries its mask along; the list copies icons, so all of them are
// destroyed here. Returns the index of the plain image, not of a copy, or -1.
int COwnerMenu::AddToSharedImages(HIMAGELIST list, int index, UINT commandId)
{
    HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    if (!icon)
        return -1;
    if (!g_sharedImages)
        g_sharedImages = ImageList_Create(ImageWidth, ImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
    // The flat look keeps a faded and a shadow copy right after each image.
    const BOOL raised = IsFlatLook();
    HICON faded = raised ? CreateRaisedVariant(icon, FALSE) : nullptr;
    HICON shadow = raised ? CreateRaisedVariant(icon, TRUE) : nullptr;
    int shared = -1;
    // The search stops at the first entry of the command, which is its plain image.
    const auto found = std::find(g_sharedIds.begin(), g_sharedIds.end(), commandId);
    if (found != g_sharedIds.end()) {
        shared = (int)(found - g_sharedIds.begin());
        ImageList_ReplaceIcon(g_sharedImages, shared, icon);
        // An image added outside the flat look has no copies behind it. With ids {7, 9}, replacing
        // command 7 must not touch the entry of 9, hence the id check.
        for (int k = 1; k <= 2 && raised; ++k)
            if ((size_t)(shared + k) < g_sharedIds.size() && g_sharedIds[(size_t)(shared + k)] == commandId)
                ImageList_ReplaceIcon(g_sharedImages, shared + k, k == 1 ? faded : shadow);
    } else {
        shared = ImageList_ReplaceIcon(g_sharedImages, -1, icon);
        if (shared >= 0) {
            g_sharedIds.push_back(commandId);
            // Unless both copies were made, only the image is stored; DrawFlat then finds no three
            // equal ids and draws it plain.
            if (raised && faded && shadow) {
                if (ImageList_ReplaceIcon(g_sharedImages, -1, faded) >= 0)
                    g_sharedIds.push_back(commandId);
                if (ImageList_ReplaceIcon(g_sharedImages, -1, shadow) >= 0)
                    g_sharedIds.push_back(commandId);
            }
        }
    }
    ::DestroyIcon(icon);
    if (faded)
        ::DestroyIcon(faded);
    if (shadow)
        ::DestroyIcon(shadow);
    return shared;
}

// Draws the icon on the button face, recolours every pixel that differs from the face, and makes a
// new icon with the old mask. The shadow copy gets one flat colour, the faded one a blend of each
// pixel. The caller destroys the result, which is null on failure.
HICON COwnerMenu::CreateRaisedVariant(HICON icon, BOOL shadowCopy)
{
    ICONINFO info = {};
    // GetIconInfo hands out its own copies of the colour and mask bitmaps, which are deleted at
    // the end.
    if (!::GetIconInfo(icon, &info))
        return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = ImageWidth;
    bi.bmiHeader.biHeight = -ImageHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP color = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HICON made = nullptr;
    if (color && memory) {
        HGDIOBJ old = ::SelectObject(memory, color);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        FillColor(memory, CRect(0, 0, ImageWidth, ImageHeight), face);
        ::DrawIconEx(memory, 0, 0, icon, ImageWidth, ImageHeight, 0, nullptr, DI_NORMAL);
        ::GdiFlush();
        COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        if (!IsLuna())
            shadow = BlendTowardWhite(shadow, 0.49);
        DWORD* pixels = static_cast<DWORD*>(bits);
        for (int i = 0; i < ImageWidth * ImageHeight; ++i) {
            const DWORD p = pixels[i];
            const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            if (c == face)
                continue;
            const COLORREF out = shadowCopy ? shadow : BlendTowardWhite(c, 0.3);
            // Puts the colour back into DIB order, with red in the high byte of the three.
            pixels[i] = ((DWORD)GetRValue(out) << 16) | ((DWORD)GetGValue(out) << 8) | GetBValue(out);
        }
        ::SelectObject(memory, old);
        // The new icon copies both bitmaps, so they can be deleted below. The colour bitmap has to
        // be out of the device context by now.
        ICONINFO variant = {TRUE, 0, 0, info.hbmMask, color};
        made = ::CreateIconIndirect(&variant);
    }
    if (memory)
        ::DeleteDC(memory);
    if (color)
        ::DeleteObject(color);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return made;
}
