/*
 * Turns a file's facts into the name and value pairs of the Properties dialog. ItemPropertyRows
 * chooses the source: for a JPEG, ReadExifRecord fills a record and ExifPropertyRows formats it;
 * in other cases, or without an Exif block, GenericPropertyRows uses the item's own dimensions and
 * depth. An item that holds only a path must go through RefreshItemFromFile first, because the
 * image type that decides this is set there. Coded Exif numbers pass through small text functions.
 */
#include "app/ImagePropertiesDlgRows.h"

#include <shellapi.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/ThumbnailItem.h"
#include "app/ThumbnailListCtrl.h"
#include "image/Exif.h"
#include "image/ImageType.h"
#include "image/PxFile.h"
#include "image/Stream.h"

namespace {

void AddRow(std::vector<PropertyRow>& rows, LPCSTR name, const CString& value)
{
    PropertyRow row;
    row.name = name;
    row.value = value;
    rows.push_back(row);
}

// The format is not checked against the arguments here, so callers must match them themselves, as
// with the cast to int for %d in FormatPropertySize.
template <typename... Args>
CString Formatted(LPCSTR format, const Args&... args)
{
    CString text;
    text.Format(format, args...);
    return text;
}

// The record's texts are copied one byte short of their fields, but a record
// from elsewhere may fill a field to its end.
CString FieldText(const char* field, size_t size)
{
    size_t length = strnlen(field, size);
    return CString(field, static_cast<int>(length));
}

}  // namespace

CString FormatPropertySize(uint32_t bytes)
{
    // The limits are tested from the largest down, and the division is in floating point: 1,536
    // bytes give "1.50 KB". Rounding happens only in the text, so 1,048,575 bytes still read
    // "1024.00 KB".
    if (bytes >= 1048576u)
        return Formatted("%.2f MB", bytes / 1048576.0);
    if (bytes >= 1024u)
        return Formatted("%.2f KB", bytes / 1024.0);
    return Formatted("%d Bytes", static_cast<int>(bytes));
}

CString OrientationText(int32_t orientation)
{
    // The two null entries let the Exif value serve directly as the index; the range test below
    // keeps them from being formatted. A value of 6 gives the number followed by the clockwise
    // text.
    static const char* const kMeaning[] = {
        nullptr, nullptr, "mirrored horizontally", "180\xC2\xB0", "mirrored vertically",
        "mirrored, 90\xC2\xB0 counter-clockwise", "90\xC2\xB0 clockwise", "mirrored, 90\xC2\xB0 clockwise",
        "90\xC2\xB0 counter-clockwise",
    };
    if (orientation >= 2 && orientation <= 8)
        return Formatted("%d (%s)", orientation, kMeaning[orientation]);
    return Formatted("%d", orientation);
}

CString MeteringModeText(int32_t mode)
{
    switch (mode) {
    case 1: return "Average";
    case 2: return "Center weight";
    case 3: return "Spot";
    case 4: return "Multi-spot";
    case 5: return "Matrix";
    case 6: return "Partial";
    case 255: return "Other";
    // A code without a name here is shown as its bare number.
    default: return Formatted("%d", mode);
    }
}

CString ExposureProgramText(int32_t program)
{
    switch (program) {
    case 1:
    case 3: return "Aperture Priority (semi-auto)";
    case 2: return "Program (auto)";
    case 4: return "Shutter Priority (semi-auto)";
    case 5: return "Creative program";
    case 6: return "Action program";
    case 7: return "Portrait mode";
    case 8: return "Landscape mode";
    default: return Formatted("%d", program);
    }
}

CString WhiteBalanceText(int32_t lightSource)
{
    switch (lightSource) {
    case 1: return "Sunny";
    case 2: return "Fluorescent";
    case 3: return "Incandescent";
    default: return "Cloudy";
    }
}

// Zero counts as absent, which works because ReadExifRecord clears the record before parsing.
// Dimensions and Flash have no such test and are added every time.
std::vector<PropertyRow> ExifPropertyRows(const ExifRecord& exif)
{
    std::vector<PropertyRow> rows;
    CString make = FieldText(exif.cameraMake, sizeof(exif.cameraMake));
    CString model = FieldText(exif.cameraModel, sizeof(exif.cameraModel));
    CString date = FieldText(exif.dateTime, sizeof(exif.dateTime));
    if (!make.IsEmpty())
        AddRow(rows, "Camera Make", make);
    if (!model.IsEmpty())
        AddRow(rows, "Camera Model", model);
    if (!date.IsEmpty())
        AddRow(rows, "Camera Date", date);
    AddRow(rows, "Dimensions", Formatted("%d x %d", exif.width, exif.height));
    // The unit factor is the unit's length in inches, so dividing gives dots per inch: 100 dots
    // per centimetre divided by 1/2.54 is 254.0. The test for zero also guards the division.
    if (exif.resolutionUnit != 0 && exif.xResolution != 0)
        AddRow(rows, "X Resolution (dpi)", Formatted("%0.1f", exif.xResolution / exif.resolutionUnit));
    if (exif.resolutionUnit != 0 && exif.yResolution != 0)
        AddRow(rows, "Y Resolution (dpi)", Formatted("%0.1f", exif.yResolution / exif.resolutionUnit));
    // Orientation 1 is the normal upright position and gets no row, like an absent value.
    if (exif.orientation > 1)
        AddRow(rows, "Orientation", OrientationText(exif.orientation));
    AddRow(rows, "Flash", exif.flashFired ? "Used" : "Not Used");
    if (exif.focalLength != 0)
        AddRow(rows, "Focal Length", Formatted("%.1f mm", exif.focalLength));
    // The library gives the sensor width in inches, as its resolution
    // unit factors are inches per unit.
    if (exif.sensorWidth != 0)
        AddRow(rows, "CCD Width", Formatted("%.2f mm", exif.sensorWidth * 25.4));
    if (exif.exposureTime != 0) {
        // Times up to half a second also get a fraction, rounded to the nearest whole divisor:
        // 0.008 gives "0.008 s (1/125)", while 2 seconds stay "2.000 s".
        CString text = Formatted("%0.3f s", exif.exposureTime);
        if (exif.exposureTime <= 0.5f)
            text += Formatted(" (1/%d)", static_cast<int>(std::floor(1.0 / exif.exposureTime + 0.5)));
        AddRow(rows, "Exposure Time", text);
    }
    if (exif.brightness != 0)
        AddRow(rows, "Brightness", Formatted("%0.3f", exif.brightness));
    if (exif.fNumber != 0)
        AddRow(rows, "Aperture", Formatted("f/%0.1f", exif.fNumber));
    if (exif.subjectDistance != 0) {
        // A negative distance is the record's mark for infinity, not a measurement.
        if (exif.subjectDistance < 0)
            AddRow(rows, "Distance", "Infinite");
        else
            AddRow(rows, "Distance", Formatted("%0.2f m", exif.subjectDistance));
    }
    if (exif.isoSpeed != 0)
        AddRow(rows, "ISO", Formatted("%2d", exif.isoSpeed));
    if (exif.lightSource != 0)
        AddRow(rows, "White Balance", WhiteBalanceText(exif.lightSource));
    if (exif.meteringMode != 0)
        AddRow(rows, "Metering Mode", MeteringModeText(exif.meteringMode));
    if (exif.exposureProgram != 0)
        AddRow(rows, "Exposure", ExposureProgramText(exif.exposureProgram));
    return rows;
}

std::vector<PropertyRow> GenericPropertyRows(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    std::vector<PropertyRow> rows;
    AddRow(rows, "Dimensions", Formatted("%d x %d", width, height));
    AddRow(rows, "Color Depth", Formatted("%d", bitsPerPixel));
    return rows;
}

bool ReadExifRecord(LPCSTR path, ExifRecord* exif)
{
    // Clearing comes before the file is opened, so the record is defined even on failure and the
    // fields a file does not set read as absent.
    memset(exif, 0, sizeof(*exif));
    FILE* file = PxOpenFile(path, "rb");
    if (!file)
        return false;
    // Declared outside the block so that the result survives it. The block's end destroys the
    // reader and the stream while the file is still open, and only then is the file closed.
    bool read;
    {
        CPxStdioStream stream(file);
        CPxExifReader reader(exif);
        read = reader.ReadJpegSections(&stream, CPxExifReader::kParseExif);
        // The thumbnail points into the reader's sections, which go with it.
        exif->thumbnail = nullptr;
        exif->thumbnailSize = 0;
    }
    fclose(file);
    // A JPEG may be read without error and still hold no Exif block, so both conditions are
    // needed.
    return read && exif->isExif;
}

std::vector<PropertyRow> ItemPropertyRows(const ThumbnailItem& item)
{
    if (item.imageType == IMAGE_TYPE_JPG) {
        ExifRecord exif;
        // When no Exif data can be read, control falls through to the generic rows.
        if (ReadExifRecord(item.path, &exif))
            return ExifPropertyRows(exif);
    }
    return GenericPropertyRows(item.width, item.height, item.bitsPerPixel);
}

bool RefreshItemFromFile(ThumbnailItem* item)
{
    if (!item || item->path.IsEmpty())
        return false;
    SHFILEINFOA info;
    memset(&info, 0, sizeof(info));
    if (::SHGetFileInfoA(item->path, 0, &info, sizeof(info),
                         SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_LARGEICON)) {
        // These fields change only when the shell answers. Otherwise the item keeps what it had,
        // and the steps below fill in a type name or display name that is still empty.
        item->name = info.szDisplayName;
        item->typeName = TypeNameOrFallback(info.szTypeName, item->path, FALSE);
        item->iconIndex = info.iIcon;
    }
    // The shell can fail the whole question (its image list not made yet):
    // the type still gets the name the list shows for it.
    if (item->typeName.IsEmpty())
        item->typeName = TypeNameOrFallback(nullptr, item->path, FALSE);
    if (item->name.IsEmpty()) {
        // The name becomes the part after the last backslash, or the whole path if it has none.
        LPCSTR full = item->path;
        LPCSTR slash = strrchr(full, '\\');
        item->name = slash ? slash + 1 : full;
    }
    int32_t type = ImageTypeFromExtension(item->path);
    // The field is a single byte, in which a negative type would wrap, -1 turning into 255;
    // anything not above zero is therefore stored as 0.
    item->imageType = type > 0 ? static_cast<uint8_t>(type) : 0;
    // The result depends on this last read alone; the names and the type set above stay in the
    // item either way.
    return ReadImageFileInfo(item->path, item) != 0;
}
