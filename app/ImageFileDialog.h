// Choosing an image file to open or a name to save under, with the editor's
// filter lists, and saving with the type the chosen extension names. The
// browser saves acquired images through these; the editor view its files.
#pragma once

#include <windows.h>
#include <cstdint>

#include "framework/String.h"

class CAppImage;
class CWnd;

// The image type a save writes for the path's extension: the extension's
// own type, or the library's types for "ras", "pnm" and "pgx"; -1 for an
// extension the program does not write (icons, PSD, Photo CD, unknown).
int32_t SaveTypeForPath(LPCSTR path);

// The open dialog (first filter) or the save dialog (JPEG preselected,
// default extension "jpg"), owned by owner, starting on presetName when
// given. FALSE when the user cancels.
BOOL ChooseImageFile(CWnd* owner, BOOL open, LPCSTR presetName, CString& chosen);

// Writes image to path with the type of its extension. A failed save (the
// library keeps an existing file as it was) shows the library's reason in a
// message box owned by owner and returns FALSE; so does an image without
// pixels or an extension the program does not write.
BOOL SaveImageReportingFailure(HWND owner, CAppImage& image, LPCSTR path);

// The save dialog, then the save; TRUE when the file was written, whose
// path savedPath receives when given. A cancelled dialog gives FALSE quietly.
BOOL SaveImageWithDialog(CWnd* owner, CAppImage& image, CString* savedPath = nullptr);
