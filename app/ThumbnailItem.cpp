/*
 * Fills a ThumbnailItem from two sources: the image decoder gives dimensions, depth and frame
 * count, the file system gives size and dates. ReadImageFileInfo runs both for a single path,
 * while a folder listing calls ReadImageHeader and SetItemFileTimes itself, since its search
 * already holds the size and times. The caller sets imageType first, because the header read
 * passes it to the decoder and picks the escape code by it.
 */
#include "app/ThumbnailItem.h"

#include <cstring>

#include "app/PathAccess.h"

ThumbnailItem::ThumbnailItem()
    : cutMark(0), isFolder(0), thumbReady(0), imageType(0), bitsPerPixel(8), iconIndex(0), frameCount(0),
      fileSize(0), width(0), height(0), creationTime(0), thumbWidth(0), thumbHeight(0)
{
}

ThumbnailItem::~ThumbnailItem() = default;

CString GetFileExtension(LPCSTR path)
{
    if (!path)
        return CString();
    const char* dot = strrchr(path, '.');
    return dot ? CString(dot + 1) : CString();
}

void ReadImageHeader(LPCSTR path, ThumbnailItem* item)
{
    CPxImage header;
    // The TIFF decoder treats any other non-zero code as a stop before its
    // header is read; -1 is its header-only code.
    header.SetEscapeCode(item->imageType == IMAGE_TYPE_TIF ? -1 : 1);
    header.LoadFromFile(path, item->imageType);
    item->width = header.Width();
    item->height = header.Height();
    // A failed read gives no depth: the record keeps its 8.
    if (header.BitsPerPixel() > 0)
        item->bitsPerPixel = static_cast<uint8_t>(header.BitsPerPixel());
    item->frameCount = header.FrameCount() < 1 ? 1 : header.FrameCount();
}

int32_t FileTimeToUnixSeconds(const FILETIME& time)
{
    // Widened before the shift: moving a 32-bit value by 32 bits is undefined.
    const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Ticks are 100 ns counted from 1601; the constant is 1970 on that scale. 15000000 ticks past
    // it give 1 second.
    const int64_t seconds = (ticks - 116444736000000000LL) / 10000000LL;
    // A zero FILETIME comes to -11644473600 and ends here.
    if (seconds < INT32_MIN)
        return INT32_MIN;
    if (seconds > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(seconds);
}

CString FormatCtimeText(const SYSTEMTIME& time)
{
    static const char kDays[] = "SunMonTueWedThuFriSat";
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const int day = time.wDayOfWeek < 7 ? time.wDayOfWeek : 0;
    // An out-of-range month falls back to the first name, keeping the pointer inside the table.
    // Month 3 gives index 2, offset 6, "Mar".
    const int month = time.wMonth >= 1 && time.wMonth <= 12 ? time.wMonth - 1 : 0;
    CString text;
    // The names run together without terminators, so %.3s cuts each one out. %3d also supplies the
    // space before the day.
    text.Format("%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays + 3 * day, kMonths + 3 * month, (int)time.wDay,
                (int)time.wHour, (int)time.wMinute, (int)time.wSecond, (int)time.wYear);
    return text;
}

// ctime() shows local time.
static CString LocalCtimeText(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME broken;
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &broken))
        return CString();
    return FormatCtimeText(broken);
}

void SetItemFileTimes(ThumbnailItem* item, const FILETIME& created, const FILETIME& written, uint32_t size)
{
    item->fileSize = size;
    item->creationTime = FileTimeToUnixSeconds(created);
    item->createdText = LocalCtimeText(created);
    item->modifiedText = LocalCtimeText(written);
}

int ReadImageFileInfo(LPCSTR path, ThumbnailItem* item)
{
    if (!item || !path)
        return 0;
    ReadImageHeader(path, item);

    WIN32_FILE_ATTRIBUTE_DATA facts;
    // Header values are already stored when this fails. RefreshItem uses them and reads
    // GetLastError after a 0, so no other system call belongs before the return.
    if (!ReadFileFacts(path, &facts))
        return 0;
    // The item's size field is 32 bits wide: a larger file shows the largest
    // value rather than a wrapped small one.
    const uint32_t size = facts.nFileSizeHigh ? UINT32_MAX : facts.nFileSizeLow;
    SetItemFileTimes(item, facts.ftCreationTime, facts.ftLastWriteTime, size);
    return 1;
}
