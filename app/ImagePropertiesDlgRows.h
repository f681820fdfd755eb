// What the Properties dialog shows, as free functions of their inputs: the
// size text, the detail rows from an Exif record or from the item's own
// facts, and the re-reading of an item's facts from its file.
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "framework/String.h"

struct ExifRecord;
struct ThumbnailItem;

struct PropertyRow
{
    CString name;
    CString value;
};

// "%.2f MB" from 1,048,576 bytes up, "%.2f KB" from 1,024 up, else "%d Bytes".
CString FormatPropertySize(uint32_t bytes);

// The Exif rows in the dialog's order; rows whose value is absent are left out.
std::vector<PropertyRow> ExifPropertyRows(const ExifRecord& exif);

// "Dimensions" and "Color Depth" of a file without Exif data.
std::vector<PropertyRow> GenericPropertyRows(int32_t width, int32_t height, int32_t bitsPerPixel);

// Value texts of the numbered Exif fields.
CString OrientationText(int32_t orientation);
CString MeteringModeText(int32_t mode);
CString ExposureProgramText(int32_t program);
CString WhiteBalanceText(int32_t lightSource);

// Reads a JPEG file's Exif block into exif. False when the file cannot be
// read or carries no Exif block.
bool ReadExifRecord(LPCSTR path, ExifRecord* exif);

// The detail rows of an item: the Exif rows of a JPEG with an Exif block,
// otherwise the generic rows of the item's own facts.
std::vector<PropertyRow> ItemPropertyRows(const ThumbnailItem& item);

// Refreshes an item from its file: shell type name and icon index, display
// name, image type by extension, then header, size and dates. Items the
// editor made from a bare path (command line, hand-off, Open, a save) hold
// nothing else. False when the file's facts cannot be read (a vanished file);
// what could be read is kept.
bool RefreshItemFromFile(ThumbnailItem* item);
