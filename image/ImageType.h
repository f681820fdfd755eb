// Format numbers of the image library. The number also indexes the per-format
// option words of an image's info block.
#ifndef ORVANE_IMAGE_IMAGETYPE_H
#define ORVANE_IMAGE_IMAGETYPE_H

#include <cstdint>

enum ImageType : uint32_t {
    IMAGE_TYPE_UNKNOWN = 0,
    IMAGE_TYPE_BMP = 1,
    IMAGE_TYPE_GIF = 2,
    IMAGE_TYPE_JPG = 3,
    IMAGE_TYPE_PNG = 4,
    IMAGE_TYPE_ICO = 5,
    IMAGE_TYPE_TIF = 6,
    IMAGE_TYPE_TGA = 7,
    IMAGE_TYPE_PCX = 8,
    IMAGE_TYPE_WBMP = 9,
    IMAGE_TYPE_WMF = 10,
    IMAGE_TYPE_JP2 = 11,
    IMAGE_TYPE_JPC = 12,
    IMAGE_TYPE_PGX = 13,
    IMAGE_TYPE_PNM = 14,
    IMAGE_TYPE_RAS = 15,
    IMAGE_TYPE_PSD = 16,
    IMAGE_TYPE_PCD = 17,
    IMAGE_TYPE_COUNT = 18
};

// The format named by the text after the last '.' of the whole name, compared
// in lower case; -1 for no extension or an unknown one. Never returns 0 or a
// JPEG 2000 family number.
int32_t ImageTypeFromExtension(const char* name);

// False when the extension is unknown or names a format that is not written
// (icons and cursors, PSD, Photo CD).
bool IsSavableImageFile(const char* path);

#endif
