// The desktop wallpaper commands of the browser and the editor: the picture
// becomes "ov_paper.bmp" in the Windows folder (copied when it is a bitmap,
// converted by the image library otherwise) and the desktop shows it tiled,
// centred or stretched. Before its first change the program keeps the
// user's own wallpaper values in its profile ("Wallpaper" section) so that
// Restore can give them back.
#pragma once

#include <windows.h>
#include "framework/String.h"

// The two values written under HKCU\Control Panel\Desktop for a style
// (0 tiled, 1 centred, anything else stretched).
struct WallpaperStyleValues {
    const char* tileWallpaper;
    const char* wallpaperStyle;
};
WallpaperStyleValues WallpaperValuesForStyle(int style);

// "ov_paper.bmp" in the Windows folder.
CString WallpaperFilePath();

// Makes the wallpaper file from the picture and shows it; with remove set or
// no path, restores the kept wallpaper (or lets the system re-read its own
// when none is kept). FALSE, with the library's reason, when the picture
// could not be made into the file: then nothing has changed.
BOOL ApplyDesktopWallpaper(LPCSTR path, int style, BOOL remove, CString* reason);

// The same for the menu commands: a failure is shown in a message box.
BOOL SetDesktopWallpaper(LPCSTR path, int style, BOOL remove);

// Whether the user's earlier wallpaper values are kept in the profile.
BOOL HasKeptWallpaper();
