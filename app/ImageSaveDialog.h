// Saving an image under a name the user picks: the editor's save filters,
// JPEG preselected, and the type taken from the chosen extension.
#pragma once

#include "framework/String.h"

class CAppImage;
class CWnd;

// Shows the save dialog owned by owner and saves image to the chosen path.
// TRUE when the file was written; a cancelled dialog gives FALSE quietly, a
// failed save shows the library's reason and gives FALSE. savedPath, when
// given, receives the path written.
BOOL SaveImageWithDialog(CWnd* owner, CAppImage& image, CString* savedPath = nullptr);

// Saves image to path with the type of its extension; on failure shows the
// library's reason, owned by owner, and gives FALSE. The library writes
// through a temporary file, so a failure leaves an existing file as it was.
BOOL SaveImageReportingFailure(CWnd* owner, CAppImage& image, const CString& path);
