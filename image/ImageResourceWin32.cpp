// Decoding a picture kept among a module's resources.
#include "image/Image.h"

#define NOMINMAX
#include <windows.h>

#include "image/Stream.h"

bool CPxImage::LoadFromResource(HRSRC__* resource, uint32_t type, HINSTANCE__* module)
{
    HMODULE owner = module ? module : GetModuleHandleA(nullptr);
    const DWORD size = SizeofResource(owner, resource);
    HGLOBAL loaded = LoadResource(owner, resource);
    if (!loaded) {
        SetLastError("Unable to load resource!");
        return false;
    }
    void* bytes = LockResource(loaded);
    if (!bytes)
        return false;
    // The stream reads the resource in place and never frees it.
    CPxMemoryStream stream(static_cast<uint8_t*>(bytes), size);
    return ReadStream(&stream, type);
}
