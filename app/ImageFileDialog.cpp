/*
 * Asks for an image file name and writes an image in the format the name's extension selects,
 * telling the user the reason when that fails. SaveImageWithDialog joins the two halves:
 * ChooseImageFile yields a path, and SaveImageReportingFailure turns it into a type, calls the
 * library and shows the message box. No state is kept here between calls; the reason for a failed
 * write comes from the image's own last-error text.
 */
#include "app/ImageFileDialog.h"

#include "app/ThumbnailItem.h"
#include "editor/FileDialogFilters.h"
#include "framework/App.h"
#include "framework/CommonDialogs.h"
#include "framework/Wnd.h"
#include "image/AppImage.h"
#include "image/ImageType.h"

namespace {

CString ApplicationTitle()
{
    LPCSTR name = AfxGetAppName();
    return CString(name != nullptr && *name != '\0' ? name : "Orvane");
}

void ShowSaveFailure(HWND owner, LPCSTR path, LPCSTR reason)
{
    CString text;
    text.Format("Unable to save \"%s\":\n%s", path, reason);
    AfxShowMessageBox(owner, text, ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int32_t SaveTypeForPath(LPCSTR path)
{
    if (path == nullptr)
        return -1;
    if (IsSavableImageFile(path))
        return ImageTypeFromExtension(path);
    // The save dialog offers these three although the file type table does
    // not name them; the library writes each in its own format.
    const char* name = path;
    // Leaves name after the last slash or backslash, so a dot in a folder name is not taken for
    // the start of an extension.
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    CString extension = GetFileExtension(name);
    extension.MakeLower();
    if (extension == "ras")
        return IMAGE_TYPE_RAS;
    if (extension == "pnm")
        return IMAGE_TYPE_PNM;
    if (extension == "pgx")
        return IMAGE_TYPE_PGX;
    return -1;
}

BOOL ChooseImageFile(CWnd* owner, BOOL open, LPCSTR presetName, CString& chosen)
{
    CFileDialog dialog(open, open ? nullptr : kEditorSaveDefaultExt, presetName,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, open ? kEditorOpenFilter : kEditorSaveFilter, owner);
    // Windows counts dialog filters from 1, so 1 is the first entry of the open list.
    dialog.m_ofn.nFilterIndex = open ? 1 : kEditorSaveFilterIndex;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.GetPathName();
    return !chosen.IsEmpty();
}

BOOL SaveImageReportingFailure(HWND owner, CAppImage& image, LPCSTR path)
{
    if (!image.HasPixels()) {
        ::MessageBoxA(owner, "There is no image to save.", ApplicationTitle(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int32_t type = SaveTypeForPath(path);
    if (type < 0) {
        ShowSaveFailure(owner, path, "this program does not write files of this type.");
        return FALSE;
    }
    // The library leaves its last reason in place on success, and some of
    // its failures (a folder that cannot be written) give none.
    image.SetLastError("");
    BOOL saved;
    {
        // The inner block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        saved = image.SaveToFile(path, static_cast<uint32_t>(type));
    }
    if (saved)
        return TRUE;
    const char* reason = image.LastError();
    ShowSaveFailure(owner, path, reason != nullptr && *reason != '\0' ? reason : "Can't write file");
    return FALSE;
}

BOOL SaveImageWithDialog(CWnd* owner, CAppImage& image, CString* savedPath)
{
    CString path;
    if (!ChooseImageFile(owner, FALSE, nullptr, path))
        return FALSE;
    if (!SaveImageReportingFailure(owner != nullptr ? owner->GetSafeHwnd() : nullptr, image, path))
        return FALSE;
    // Written only after a successful save, so a cancel or a failure leaves the caller's string as
    // it was.
    if (savedPath != nullptr)
        *savedPath = path;
    return TRUE;
}
