// File name extension -> format number.
#include "image/ImageType.h"

#include <cctype>
#include <cstring>
#include <string>

int32_t ImageTypeFromExtension(const char* name)
{
    if (!name)
        return -1;
    // The search covers directories too: "a.b/c" yields "b/c", which matches no entry and ends in
    // -1.
    const char* dot = strrchr(name, '.');
    if (!dot || dot[1] == '\0')
        return -1;

    std::string extension;
    // tolower is undefined for negative values other than EOF, so bytes above 127 must become
    // unsigned first.
    for (const char* p = dot + 1; *p; ++p)
        extension += static_cast<char>(tolower(static_cast<unsigned char>(*p)));

    // Several extensions may share a number, as cur does with ico and emf with wmf, so the number
    // does not lead back to one extension.
    static const struct {
        const char* extension;
        int32_t type;
    } kTable[] = {
        {"bmp", IMAGE_TYPE_BMP},  {"gif", IMAGE_TYPE_GIF},   {"jpg", IMAGE_TYPE_JPG},  {"jpeg", IMAGE_TYPE_JPG},
        {"png", IMAGE_TYPE_PNG},  {"ico", IMAGE_TYPE_ICO},   {"cur", IMAGE_TYPE_ICO},  {"tif", IMAGE_TYPE_TIF},
        {"tiff", IMAGE_TYPE_TIF}, {"tga", IMAGE_TYPE_TGA},   {"pcx", IMAGE_TYPE_PCX},  {"wbmp", IMAGE_TYPE_WBMP},
        {"wmf", IMAGE_TYPE_WMF},  {"emf", IMAGE_TYPE_WMF},   {"psd", IMAGE_TYPE_PSD},  {"pcd", IMAGE_TYPE_PCD},
    };
    for (const auto& entry : kTable) {
        if (extension == entry.extension)
            return entry.type;
    }
    return -1;
}

bool IsSavableImageFile(const char* path)
{
    // A null path also gives -1 and is refused.
    const int32_t type = ImageTypeFromExtension(path);
    return !(type < 0 || type == IMAGE_TYPE_ICO || type == IMAGE_TYPE_PSD || type == IMAGE_TYPE_PCD);
}
