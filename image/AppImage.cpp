#include "image/AppImage.h"

CAppImage::CAppImage() : CPxImage(IMAGE_TYPE_UNKNOWN)
{
}

CAppImage::~CAppImage()
{
}

bool CAppImage::LoadByExtension(const char* path)
{
    // -1 for an unknown extension reaches LoadFromFile as a type outside the
    // table, which probes every decoder.
    return LoadFromFile(path, static_cast<uint32_t>(ImageTypeFromExtension(path)));
}
