// What the tab window keeps for the looks: images and the tabs' height, the
// active tab's and the automatic tab colours, the border and the location.
#include "ui/looks/BaseTabWnd.h"

#include <algorithm>
#include "framework/App.h"
#include "ui/frame/GlobalUIData.h"

// ---- Images and height ----

BOOL CUIBaseTabWnd::AttachImageList(HIMAGELIST hImageList)
{
    // Both earlier lists go first, so a rejected handle also leaves the window without images. The
    // owned list is destroyed, but the outside one is only detached, because its handle stays the
    // property of whoever attached it.
    imageList.DeleteImageList();
    outsideList.Detach();
    if (hImageList == nullptr || ImageList_GetImageCount(hImageList) < 0)
        return FALSE;
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(hImageList, &cx, &cy))
        return FALSE;
    outsideList.Attach(hImageList);
    IMAGEINFO info = {};
    // The first image's rectangle, when there is one, replaces the icon size; an empty list keeps
    // the size read above.
    if (ImageList_GetImageInfo(hImageList, 0, &info)) {
        cx = info.rcImage.right - info.rcImage.left;
        cy = info.rcImage.bottom - info.rcImage.top;
    }
    imageSize = CSize(cx, cy);
    RecalcTabsHeight();
    return TRUE;
}

// Builds the new list in a local object and installs it only after Create has succeeded, so a
// missing bitmap, a width of zero or less, or a failed Create leaves the current images and height
// alone. An attached outside list is not detached here; GetImageList simply prefers the owned one.
BOOL CUIBaseTabWnd::LoadImageListFromBitmap(UINT bitmapId, int imageWidth, COLORREF maskColor)
{
    CBitmap bitmap;
    if (!bitmap.Attach(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION)))
        return FALSE;
    BITMAP info = {};
    if (!bitmap.GetBitmap(&info) || imageWidth <= 0)
        return FALSE;
    UINT flags;
    switch (info.bmBitsPixel) {
    case 8: flags = ILC_COLOR8; break;
    case 16: flags = ILC_COLOR16; break;
    case 24: flags = ILC_COLOR24; break;
    case 32: flags = ILC_COLOR32; break;
    default: flags = ILC_COLOR4; break;
    }
    if (maskColor != (COLORREF)-1)
        flags |= ILC_MASK;
    CImageList loaded;
    if (!loaded.Create(imageWidth, info.bmHeight, flags, 0, 0))
        return FALSE;
    if (maskColor != (COLORREF)-1)
        loaded.Add(&bitmap, maskColor);
    else
        loaded.Add(&bitmap, (CBitmap*)nullptr);
    imageList.DeleteImageList();
    // Detach hands the handle over; otherwise the local object's destructor would destroy the list
    // on return.
    imageList.Attach(loaded.Detach());
    imageSize = CSize(imageWidth, info.bmHeight);
    RecalcTabsHeight();
    return TRUE;
}

void CUIBaseTabWnd::ClearImageList()
{
    imageList.DeleteImageList();
    imageSize = CSize(0, 0);
}

void CUIBaseTabWnd::DetachTabImages()
{
    ClearImageList();
    outsideList.Detach();
}

// The taller of image and text decides: 16-pixel images and a text height of 13 give max(23, 18) =
// 23, and without images the result is 18.
void CUIBaseTabWnd::RecalcTabsHeight()
{
    const int byImage = imageSize.cy > 0 ? imageSize.cy + 7 : 0;
    tabsHeight = std::max(byImage, GetGlobalData().textHeight + 5);
}

int CUIBaseTabWnd::GetTabsHeight() const
{
    return tabsHeight;
}

void CUIBaseTabWnd::GetTabsRect(CRect& rect) const
{
    rect.SetRectEmpty();
}

CSize CUIBaseTabWnd::GetImageSize() const
{
    return imageSize;
}

// The owned list wins over the attached one. The pointer leads to a member, so it must not be
// deleted and is good only as long as this window object lives.
CImageList* CUIBaseTabWnd::GetImageList() const
{
    if (imageList.GetSafeHandle() != nullptr)
        return const_cast<CImageList*>(&imageList);
    if (outsideList.GetSafeHandle() != nullptr)
        return const_cast<CImageList*>(&outsideList);
    return nullptr;
}

// An icon counts by itself, while an image index counts only as long as some list is present; -1
// means no index.
BOOL CUIBaseTabWnd::HasTabImage(int index) const
{
    const CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr)
        return FALSE;
    return entry->icon != nullptr || (GetImageList() != nullptr && entry->image != -1);
}

// ---- Settings and colours ----

void CUIBaseTabWnd::SetActiveTabColor(COLORREF color)
{
    activeTabColor = color;
    activeTabBrush.DeleteObject();
    // The brush is built from the resolved colour, so passing -1 gives a brush in the window
    // colour and not one made from the marker value.
    activeTabBrush.CreateSolidBrush(GetActiveTabColor());
}

void CUIBaseTabWnd::SetActiveTabTextColor(COLORREF color)
{
    activeTabTextColor = color;
}

COLORREF CUIBaseTabWnd::GetActiveTabColor() const
{
    return activeTabColor != (COLORREF)-1 ? activeTabColor : GetGlobalData().GetColor(COLOR_WINDOW);
}

COLORREF CUIBaseTabWnd::GetActiveTabTextColor() const
{
    return activeTabTextColor != (COLORREF)-1 ? activeTabTextColor : GetGlobalData().colorWindowText;
}

void CUIBaseTabWnd::SetTabBorderSize(int size, BOOL redraw)
{
    // -1 asks for the default and is resolved before the comparison, so -1 on a border that is
    // already 2 wide causes no new layout.
    if (size == -1)
        size = 2;
    if (size == borderSize)
        return;
    borderSize = size;
    LayoutTabs();
    if (redraw && m_hWnd != nullptr) {
        Invalidate();
        UpdateWindow();
    }
}

int CUIBaseTabWnd::GetTabBorderSize() const
{
    // Without any tab height no border is reported, whatever size was set.
    return tabsHeight < 1 ? 0 : borderSize;
}

void CUIBaseTabWnd::SetLocation(int newLocation)
{
    location = newLocation;
    LayoutTabs();
    if (m_hWnd != nullptr && GetParent() != nullptr)
        GetParent()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

BOOL CUIBaseTabWnd::Is3DStyle() const
{
    return FALSE;
}

BOOL CUIBaseTabWnd::IsFlatStyle4() const
{
    return FALSE;
}

BOOL CUIBaseTabWnd::IsFlatStyle5() const
{
    return FALSE;
}

BOOL CUIBaseTabWnd::IsFrameDrawn() const
{
    return FALSE;
}

BOOL CUIBaseTabWnd::IsInPlaceRenameEnabled() const
{
    return renameAllowed;
}

int CUIBaseTabWnd::GetFirstShownTab() const
{
    return -1;
}

BOOL CUIBaseTabWnd::IsHideSingleTab() const
{
    return hideSingleTab;
}

void CUIBaseTabWnd::SetHideSingleTab(BOOL hide)
{
    // Normalised first so that the comparison works for any non-zero value: passing 2 while TRUE
    // is stored changes nothing.
    hide = hide ? TRUE : FALSE;
    if (hideSingleTab == hide)
        return;
    hideSingleTab = hide;
    LayoutTabs();
}

BOOL CUIBaseTabWnd::IsActivateOnRelease() const
{
    return activateOnRelease;
}

void CUIBaseTabWnd::SetLiteralAmpersands(BOOL literal, BOOL redraw)
{
    literalAmpersands = literal;
    if (redraw && m_hWnd != nullptr)
        RedrawWindow();
}

void CUIBaseTabWnd::BuildDefaultAutoColors()
{
    // A caller's own list is in use, and it must survive switching the automatic colours on and
    // off.
    if (!defaultColorsInUse)
        return;
    autoColors.clear();
    if (GetGlobalData().bitsPerPixel > 8) {
        autoColors = {RGB(148, 175, 230), RGB(255, 219, 117), RGB(189, 205, 159), RGB(240, 158, 159),
                      RGB(186, 166, 225), RGB(154, 191, 180), RGB(247, 182, 131), RGB(213, 164, 187)};
    } else {
        autoColors = {RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(192, 192, 192), RGB(255, 255, 0)};
    }
}

void CUIBaseTabWnd::SetAutoTabColors(BOOL on)
{
    if (!on) {
        // Switching off puts every tab back to -1, including a background that was set by other
        // means.
        for (CUITabEntry* entry : tabs)
            entry->backColor = (COLORREF)-1;
    }
    autoColorsOn = on ? TRUE : FALSE;
    BuildDefaultAutoColors();
    if (m_hWnd != nullptr)
        RedrawWindow();
}

void CUIBaseTabWnd::ReplaceAutoColorList(const std::vector<COLORREF>& colors)
{
    for (CUITabEntry* entry : tabs)
        entry->backColor = (COLORREF)-1;
    if (!colors.empty()) {
        autoColors = colors;
        defaultColorsInUse = FALSE;
    } else {
        // The flag has to be set before the call, since BuildDefaultAutoColors returns at once
        // while it is FALSE.
        defaultColorsInUse = TRUE;
        BuildDefaultAutoColors();
    }
    if (m_hWnd != nullptr)
        RedrawWindow();
}

void CUIBaseTabWnd::RepaintTab(int index)
{
    const CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || m_hWnd == nullptr)
        return;
    InvalidateRect(&entry->rect);
    UpdateWindow();
}

