// ThumbnailItem: the record behind one file or folder of a thumbnail list,
// and the reading of a file's facts (header-only image read plus the file
// system's size and times).
#pragma once

#include <windows.h>
#include <cstdint>

#include "framework/String.h"
#include "image/AppImage.h"
#include "image/ImageType.h"

// imageType of a folder.
const uint8_t kFolderImageType = 255;

struct ThumbnailItem
{
    ThumbnailItem();
    ~ThumbnailItem();
    ThumbnailItem(const ThumbnailItem&) = delete;
    ThumbnailItem& operator=(const ThumbnailItem&) = delete;

    int32_t cutMark;
    int32_t isFolder;
    // Written by the loader threads under the owning list's item lock.
    int32_t thumbReady;
    uint8_t imageType;
    uint8_t bitsPerPixel;
    int32_t iconIndex;
    int32_t frameCount;
    uint32_t fileSize;
    int32_t width;
    int32_t height;
    // Seconds since 1970 (UTC) of the creation FILETIME.
    int32_t creationTime;
    CString name;
    CString typeName;
    CString path;
    // As ctime() writes it, with its trailing newline.
    CString createdText;
    CString modifiedText;
    int32_t thumbWidth;
    int32_t thumbHeight;
    CAppImage thumbnail;
    // Why the file gave no thumbnail (PictureFailureReason); empty while it
    // has one or none was tried. Written with the thumbnail, under the
    // owning list's item lock.
    CString pictureFailure;
};

// The text after the last '.', or an empty string.
CString GetFileExtension(LPCSTR path);

// Reads width, height, depth and frame count from the image header only, and
// size and times from the file system. 1 on success; 0 for a null item or a
// file whose facts cannot be read.
int ReadImageFileInfo(LPCSTR path, ThumbnailItem* item);

// Header-only part of ReadImageFileInfo: TIFF stops after its header at
// escape code -1, the other decoders at any non-zero code. The values are
// taken whatever the load reports (a corrupt file often gives 0 x 0).
void ReadImageHeader(LPCSTR path, ThumbnailItem* item);

// Size, creation time and both date texts from the file system's record.
void SetItemFileTimes(ThumbnailItem* item, const FILETIME& created, const FILETIME& written, uint32_t size);

// Seconds since 1970 of a UTC FILETIME, clamped to the int32 range.
int32_t FileTimeToUnixSeconds(const FILETIME& time);

// "Www Mmm dd hh:mm:ss yyyy" (ctime's form without its line end, which
// would show as a box in the list and the status bar) of a broken-down time.
CString FormatCtimeText(const SYSTEMTIME& time);
