/*
 * Fills the basket from records that belong to another list. AddItem looks for the path among the
 * items already held, builds a record of its own field by field, passes it to the base class to
 * append and then labels the new row. The creation and destruction handlers publish and withdraw
 * the list through g_basketList, which the browser uses to reach it.
 */
#include "app/BasketListCtrl.h"

#include <cstdio>

#include "app/BrowserListCtrl.h"

IMPLEMENT_DYNAMIC(CBasketListCtrl, CThumbnailListCtrl)

BEGIN_MESSAGE_MAP(CBasketListCtrl, CThumbnailListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CString BasketItemLabel(int position)
{
    // The format pads to two digits but never cuts: 7 gives "T 07" and 100 gives "T 100". Even the
    // longest int needs only 14 bytes with its terminator.
    char text[16];
    snprintf(text, sizeof(text), "T %02d", position);
    return CString(text);
}

CBasketListCtrl::CBasketListCtrl() {}

CBasketListCtrl::~CBasketListCtrl()
{
    // Compared first, so that a list going away does not clear the pointer of another one that has
    // taken its place.
    if (g_basketList == this)
        g_basketList = nullptr;
}

int CBasketListCtrl::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CThumbnailListCtrl::OnCreate(createStruct) == -1)
        return -1;
    // Set only after the base class has succeeded, so a failed creation leaves the pointer as it
    // was.
    g_basketList = this;
    return 0;
}

void CBasketListCtrl::OnDestroy()
{
    if (g_basketList == this)
        g_basketList = nullptr;
    CThumbnailListCtrl::OnDestroy();
}

int CBasketListCtrl::AddItem(const ThumbnailItem* source)
{
    if (!source || !m_hWnd)
        return -1;
    {
        // Held for the search alone; the inner block releases it before the new record is built
        // and appended.
        CSingleLock lock(&ItemLock(), TRUE);
        for (const ThumbnailItem* item : m_items) {
            if (item->path.CompareNoCase(source->path) == 0)
                return -1;
        }
    }

    ThumbnailItem* copy = new ThumbnailItem;
    copy->cutMark = source->cutMark;
    copy->isFolder = source->isFolder;
    copy->imageType = source->imageType;
    copy->bitsPerPixel = source->bitsPerPixel;
    copy->iconIndex = source->iconIndex;
    copy->frameCount = source->frameCount;
    copy->fileSize = source->fileSize;
    copy->width = source->width;
    copy->height = source->height;
    copy->creationTime = source->creationTime;
    copy->name = source->name;
    copy->typeName = source->typeName;
    copy->path = source->path;
    copy->createdText = source->createdText;
    copy->modifiedText = source->modifiedText;
    copy->thumbWidth = source->thumbWidth;
    copy->thumbHeight = source->thumbHeight;
    if (source->thumbnail.HasPixels())
        copy->thumbnail.CopyFrom(source->thumbnail, true, false, false);
    // A thumbnail still to be made in the browser is made by the basket's
    // own loader.
    copy->thumbReady = source->thumbReady && copy->thumbnail.HasPixels() ? 1 : 0;

    // The label below is taken after this call, when the count includes the new row: the first
    // item becomes number 1.
    const int index = AppendItem(copy);
    if (index < 0)
        return -1;
    // A fixed label: the record's name follows renames, the label does not.
    SetItemText(index, 0, BasketItemLabel(GetItemCount()));
    return index;
}
