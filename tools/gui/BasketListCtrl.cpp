/*
 * Implements a thumbnail list that holds its own copies of image records and paints the cells
 * itself. AddItem turns away a path already held, then builds a copy and appends it; painting
 * later takes the record and draws its pixels under the item lock, which the path check takes as
 * well. Records can be added only while the window exists, and a successfully created list is
 * published in g_pBasketList until it is destroyed. Tip text and picture placement come from free
 * functions that use no list state.
 */
#include "tools/gui/BasketListCtrl.h"

#include <shellapi.h>
#include <cstdio>

#include "app/BrowserListCtrl.h"
#include "res/app_ids.h"
#include "ui/frame/DrawHelper.h"

IMPLEMENT_DYNAMIC(CBasketListCtrl, CThumbnailListCtrl)

BEGIN_MESSAGE_MAP(CBasketListCtrl, CThumbnailListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

const int CBasketListCtrl::kThumbWidth = 80;
const int CBasketListCtrl::kThumbHeight = 80;

namespace {

// Keeps a GDI object selected for one scope and then puts the previous one back, so the DC is left
// as it was found. Copying is off because each copy would restore as well.
class ScopedSelect
{
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~ScopedSelect() { ::SelectObject(m_dc, m_old); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Text beyond 1023 characters is cut off, so a long name cannot overrun the buffer. The arguments
// are variadic: callers must cast a CString to LPCSTR.
CString Formatted(LPCSTR format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return CString(text);
}

} // namespace

// KB is what remains between the two limits: 1023 gives "1023 Bytes", 1536 gives "1.50 KB",
// 1048576 gives "1.00 MB".
CString BasketSizeText(uint64_t size)
{
    if (size >= 1048576)
        return Formatted("%.2f MB", static_cast<double>(size) / 1048576.0);
    if (size < 1024)
        return Formatted("%d Bytes", static_cast<int>(size));
    return Formatted("%.2f KB", static_cast<double>(size) / 1024.0);
}

CString BasketTipText(const ThumbnailItem& item)
{
    CString text = Formatted("File Name     : %s \n", static_cast<LPCSTR>(item.name));
    text += Formatted("Resolution    : %d x %d x %d bits \n", item.width, item.height,
                      static_cast<int>(item.bitsPerPixel));
    text += Formatted("File Size     : %s \n", static_cast<LPCSTR>(BasketSizeText(item.fileSize)));
    text += Formatted("Frames        : %d \n", item.frameCount);
    text += Formatted("Creation Date : %s ", static_cast<LPCSTR>(item.createdText));
    return text;
}

// 400 x 200 in a 60 x 60 box at the origin: sx is 6.67 and sy 3.33, so w becomes 60, h 60 / 2 =
// 30, and the result is (0, 15, 60, 45). A 20 x 10 picture keeps its size and lands at (20, 25,
// 40, 35). A zero side skips the scaling, which divides by it.
CRect BasketPicturePlace(const CRect& box, int width, int height)
{
    const int boxWidth = box.Width(), boxHeight = box.Height();
    int w = width, h = height;
    if (width > 0 && height > 0 && boxWidth > 0 && boxHeight > 0) {
        const double sx = static_cast<double>(width) / boxWidth;
        const double sy = static_cast<double>(height) / boxHeight;
        if ((sx > sy ? sx : sy) > 1.0) {
            const double ratio = static_cast<double>(width) / height;
            // The side that overhangs more is set to the box's length; the other then fits too.
            if (sx > sy) {
                w = boxWidth;
                h = static_cast<int>(boxWidth / ratio);
            } else {
                h = boxHeight;
                w = static_cast<int>(ratio * boxHeight);
            }
        }
    }
    const int x = box.left + (boxWidth - w) / 2;
    const int y = box.top + (boxHeight - h) / 2;
    return CRect(x, y, x + w, y + h);
}

CBasketListCtrl::CBasketListCtrl() : m_hollowBrush(static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH)))
{
    m_framePen.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
}

CBasketListCtrl::~CBasketListCtrl()
{
    if (g_pBasketList == this)
        g_pBasketList = nullptr;
    m_framePen.DeleteObject();
}

int CBasketListCtrl::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CThumbnailListCtrl::OnCreate(createStruct) == -1)
        return -1;
    // The shell's icon lists and the folder picture as every thumbnail list
    // has them; the boxes are the basket's own cell size.
    if (SetUpImageLists() != 0)
        return -1;
    m_thumbBoxes.DeleteImageList();
    if (!m_thumbBoxes.Create(kThumbWidth, kThumbHeight, ILC_COLOR16, 1, 1))
        return -1;
    SetImageList(m_thumbBoxes, LVSIL_NORMAL);
    SetImageList(m_thumbBoxes, LVSIL_SMALL);
    SetIconSpacing(kThumbWidth + 30, kThumbHeight + 20);
    // Published as the last step, so a creation that failed above never leaves a half-built list
    // in the global pointer.
    g_pBasketList = this;
    return 0;
}

void CBasketListCtrl::OnDestroy()
{
    if (g_pBasketList == this)
        g_pBasketList = nullptr;
    CThumbnailListCtrl::OnDestroy();
}

void CBasketListCtrl::OnPaint()
{
    CPaintDC dc(this);
    // The control paints into the DC passed as wParam. CPaintDC has already validated the update
    // region, so a second BeginPaint in the control would find nothing left to paint.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    if (GetItemCount() != 0)
        return;
    CString text;
    if (!text.LoadString(IDS_NO_ITEMS))
        return;
    CRect area;
    GetClientRect(&area);
    area.OffsetRect(0, 10);
    HDC hdc = dc.GetSafeHdc();
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    ScopedSelect selectFont(hdc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    AfxDrawText(hdc, text, -1, &area, DT_CENTER | DT_NOPREFIX);
    ::SetBkMode(hdc, oldMode);
}

int CBasketListCtrl::AddItem(const ThumbnailItem* source)
{
    if (!source || !m_hWnd)
        return -1;
    {
        CSingleLock lock(&ItemLock(), TRUE);
        for (const ThumbnailItem* item : m_items) {
            // CompareNoCase is multi-byte aware (the code page's lstrcmpi).
            if (item->path.CompareNoCase(source->path) == 0)
                return -1;
        }
    }

    ThumbnailItem* copy = new ThumbnailItem;
    copy->cutMark = source->cutMark;
    copy->isFolder = source->isFolder;
    copy->thumbReady = source->thumbReady;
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
    if (source->thumbnail.HasPixels())
        copy->thumbnail.CopyFrom(source->thumbnail, true, true, true);
    copy->thumbWidth = source->thumbWidth;
    copy->thumbHeight = source->thumbHeight;
    // A thumbnail the browser had not made yet is made by the basket's own
    // loader.
    if (!copy->thumbnail.HasPixels())
        copy->thumbReady = 0;

    // Taken before the append, so the first item is "T 00". Labels can repeat: with three items,
    // removing "T 00" and adding another gives a second "T 02".
    const int before = ItemCount();
    const int index = AppendItem(copy);
    if (index < 0)
        return -1;
    // The label names the place, so it does not follow a rename.
    SetItemText(index, 0, Formatted("T %02d", before));
    return index;
}

// Returns 1 with the text filled in; on 0 the caller's text is left untouched.
int CBasketListCtrl::GetTipText(int index, CString& text)
{
    if (index < 0 || index >= GetItemCount())
        return 0;
    ThumbnailItem* record = ItemOfRow(index);
    if (!record)
        return 0;
    text = BasketTipText(*record);
    return 1;
}

BOOL CBasketListCtrl::OnDrawControl(CDC* pDC, const CRect& rect)
{
    pDC->FillSolidRect(&rect, RGB(255, 255, 255));
    return FALSE;
}

BOOL CBasketListCtrl::OnPostDrawControl(CDC*, const CRect&)
{
    return FALSE;
}

BOOL CBasketListCtrl::IsDrawItem(int, UINT, LPARAM)
{
    return TRUE;
}

BOOL CBasketListCtrl::IsNotifySubItemDraw(int, UINT, LPARAM)
{
    return TRUE;
}

BOOL CBasketListCtrl::PaintItem(CDC* pDC, int item, UINT state, LPARAM lParam)
{
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    ThumbnailItem* record = reinterpret_cast<ThumbnailItem*>(lParam);
    if (!record)
        record = ItemOfRow(item);

    CRect icon;
    GetItemRect(item, &icon, LVIR_ICON);
    // An 80 x 80 icon rectangle gives a 78 x 78 cell for highlight and outline, and a 58 x 58 box
    // for the picture.
    CRect cell = icon;
    cell.DeflateRect(1, 1);
    CRect box = cell;
    box.DeflateRect(10, 10);
    const bool inactive = !(state & CDIS_SELECTED) && IsInactiveSelected(item);

    HDC dc = pDC->GetSafeHdc();
    // Pen and brush stay selected for both Rectangle calls below. The hollow brush leaves the
    // inside unpainted; a filled one would cover the picture.
    ScopedSelect pen(dc, m_framePen.GetSafeHandle());
    ScopedSelect brush(dc, m_hollowBrush);

    if (state & CDIS_SELECTED)
        pDC->FillSolidRect(&cell, ::GetSysColor(COLOR_HIGHLIGHT));
    else if (inactive)
        pDC->FillSolidRect(&cell, ::GetSysColor(COLOR_INACTIVECAPTION));

    bool drawn = false;
    CRect picture;
    if (record) {
        CSingleLock lock(&ItemLock(), TRUE);
        // The liveness test comes first, so the thumbnail of a record the list no longer holds is
        // not touched. The lock spans the drawing to keep the pixels in place meanwhile.
        if (IsLiveItem(record) && record->thumbnail.HasPixels()) {
            picture = BasketPicturePlace(box, record->thumbnail.Width(), record->thumbnail.Height());
            record->thumbnail.DrawAt(dc, picture.left, picture.top, picture.Width(), picture.Height(), nullptr, false);
            drawn = true;
        }
    }
    if (drawn) {
        // Two pixels outside the picture, so the red line does not cover its edge; the box's
        // margin of 10 keeps it inside the cell.
        CRect frame = picture;
        frame.InflateRect(2, 2);
        ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
        CDrawHelper helper(pDC);
        helper.DrawShadow(frame, 6, 100, 70, nullptr, nullptr, (COLORREF)-1, TRUE);
    } else if (record) {
        SHFILEINFOA info = {};
        if (::SHGetFileInfoA(record->path, 0, &info, sizeof(info), SHGFI_ICON) && info.hIcon) {
            // Centres the 32 x 32 icon: a 58 pixel box leaves 13 on each side. The shell hands
            // over ownership of the icon, hence the DestroyIcon after drawing.
            const int x = box.left + (box.Width() - 32) / 2;
            const int y = box.top + (box.Height() - 32) / 2;
            ::DrawIconEx(dc, x, y, info.hIcon, 32, 32, 0, nullptr, DI_NORMAL);
            ::DestroyIcon(info.hIcon);
        }
    }
    ::Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
    return TRUE;
}
