/*
 * Turns a picture into a bitmap in the Windows folder and has the desktop show it, or puts the
 * earlier wallpaper back. ApplyDesktopWallpaper runs the steps in a fixed order: the picture is
 * made under a pending name, the user's values go into the profile, the pending file replaces the
 * wallpaper file, and the desktop is told to load it. The Kept flag in the profile links applying
 * to restoring: recording sets it and a restore clears it.
 */
#include "app/DesktopWallpaper.h"

#include "app/ShellIntegration.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "image/ImageType.h"

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";
// This name and the next two serve twice: as values of the desktop registry key and as entries of
// the profile section.
const char kTileValue[] = "TileWallpaper";
const char kStyleValue[] = "WallpaperStyle";
const char kWallpaperValue[] = "Wallpaper";
const char kProfileSection[] = "Wallpaper";
const char kKeptEntry[] = "Kept";
const char kWallpaperName[] = "ov_paper.bmp";
// The picture is made here first, so that a failure leaves the current
// wallpaper file as it is.
const char kPendingName[] = "ov_paper~.bmp";

CString WindowsFolderFile(LPCSTR name)
{
    char folder[MAX_PATH + 1] = "";
    const UINT length = ::GetWindowsDirectoryA(folder, MAX_PATH);
    CString path(length > 0 && length <= MAX_PATH ? folder : "");
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\')
        path += "\\";
    path += name;
    return path;
}

CString ReadDesktopValue(LPCSTR name)
{
    CString text;
    HKEY key = nullptr;
    // A key that does not open yields an empty string, which is then recorded like a real value.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return text;
    ReadRegistryString(key, name, text);
    ::RegCloseKey(key);
    return text;
}

void ShowWallpaper(LPCSTR file, LPCSTR tile, LPCSTR style)
{
    // Both values must be in the registry before the system call below, because the desktop reads
    // them when it loads the picture.
    SetRegString(HKEY_CURRENT_USER, kDesktopKey, kTileValue, tile);
    SetRegString(HKEY_CURRENT_USER, kDesktopKey, kStyleValue, style);
    ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<LPSTR>(file), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}

void KeepCurrentWallpaper()
{
    CWinApp* app = AfxGetApp();
    // Without the flag test, a second picture would record ov_paper.bmp, the program's own file,
    // as the user's wallpaper.
    if (app == nullptr || HasKeptWallpaper())
        return;
    // A path of MAX_PATH letters, each up to three bytes in this process's
    // UTF-8.
    char current[MAX_PATH * 3 + 1] = "";
    if (!::SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof(current), current, 0))
        lstrcpynA(current, ReadDesktopValue(kWallpaperValue), sizeof(current));
    app->WriteProfileString(kProfileSection, kWallpaperValue, current);
    app->WriteProfileString(kProfileSection, kTileValue, ReadDesktopValue(kTileValue));
    app->WriteProfileString(kProfileSection, kStyleValue, ReadDesktopValue(kStyleValue));
    // Set last, so that the flag is raised only after the three values have been written.
    app->WriteProfileInt(kProfileSection, kKeptEntry, 1);
}

// Gives the kept values back and forgets them; FALSE when none are kept.
BOOL RestoreKeptWallpaper()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !HasKeptWallpaper())
        return FALSE;
    const CString file = app->GetProfileString(kProfileSection, kWallpaperValue, "");
    const CString tile = app->GetProfileString(kProfileSection, kTileValue, "");
    const CString style = app->GetProfileString(kProfileSection, kStyleValue, "");
    ShowWallpaper(file, tile, style);
    // Only the flag is cleared. The three strings stay in the profile until the next recording
    // overwrites them.
    app->WriteProfileInt(kProfileSection, kKeptEntry, 0);
    return TRUE;
}

// Makes the pending file from the picture. A bitmap is copied byte for byte
// once the library has read it, so a damaged one is refused like any other.
BOOL MakeWallpaperFile(LPCSTR source, LPCSTR pending, CString* reason)
{
    CAppImage image;
    if (!image.LoadByExtension(source)) {
        if (reason != nullptr)
            *reason = image.LastError() != nullptr && *image.LastError() != '\0' ? image.LastError()
                                                                                  : "The picture could not be read.";
        return FALSE;
    }
    BOOL made = FALSE;
    if (ImageTypeFromExtension(source) == (int32_t)IMAGE_TYPE_BMP) {
        // FALSE lets the copy overwrite a pending file left by an earlier run.
        made = ::CopyFileA(source, pending, FALSE);
        if (!made && reason != nullptr)
            *reason = "The picture could not be copied to the Windows folder.";
    } else {
        // The target type comes from the pending name's own extension, so the name and the format
        // stay in step.
        made = image.SaveToFile(pending, (uint32_t)ImageTypeFromExtension(pending));
        if (!made && reason != nullptr)
            *reason = image.LastError() != nullptr && *image.LastError() != '\0' ? image.LastError()
                                                                                  : "The picture could not be saved.";
    }
    if (!made)
        ::DeleteFileA(pending);
    return made;
}

} // namespace

WallpaperStyleValues WallpaperValuesForStyle(int style)
{
    // The members are in the order tile, style. Any number but 0 and 1 takes the last case: 2 and
    // -1 both give "0" and "2".
    switch (style) {
    case 0:
        return {"1", "1"};
    case 1:
        return {"0", "1"};
    default:
        return {"0", "2"};
    }
}

CString WallpaperFilePath()
{
    return WindowsFolderFile(kWallpaperName);
}

BOOL HasKeptWallpaper()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->GetProfileInt(kProfileSection, kKeptEntry, 0) != 0;
}

BOOL ApplyDesktopWallpaper(LPCSTR path, int style, BOOL remove, CString* reason)
{
    if (remove || path == nullptr) {
        if (!RestoreKeptWallpaper())
            ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, nullptr, 0);
        return TRUE;
    }
    const CString target = WallpaperFilePath();
    const CString pending = WindowsFolderFile(kPendingName);
    if (!MakeWallpaperFile(path, pending, reason))
        return FALSE;
    // Runs only once the picture is known to be usable, yet before the wallpaper file and the
    // registry values it records are overwritten.
    KeepCurrentWallpaper();
    // Both names lie in the same folder, so this is a rename and not a second copy of the picture.
    if (!::MoveFileExA(pending, target, MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileA(pending);
        if (reason != nullptr)
            *reason = "The wallpaper file could not be replaced.";
        return FALSE;
    }
    const WallpaperStyleValues values = WallpaperValuesForStyle(style);
    ShowWallpaper(target, values.tileWallpaper, values.wallpaperStyle);
    return TRUE;
}

BOOL SetDesktopWallpaper(LPCSTR path, int style, BOOL remove)
{
    CString reason;
    if (ApplyDesktopWallpaper(path, style, remove, &reason))
        return TRUE;
    CString text;
    // Removing always succeeds in ApplyDesktopWallpaper, so this text appears only when a picture
    // could not be made or put in place.
    text.Format("The wallpaper was not changed.\n\n%s", (LPCSTR)reason);
    AfxShowMessageBox(::GetActiveWindow(), text, "Set Wallpaper", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}
