/*
 * Lets the user name a file and saves an image there in the format its extension selects.
 * SaveImageWithDialog runs the dialog and hands the path to SaveImageReportingFailure, which can
 * also be called alone with a known path. Only the latter shows a message, so a failed save is
 * reported once.
 */
#include "app/ImageSaveDialog.h"

#include "editor/FileDialogFilters.h"
#include "framework/CommonDialogs.h"
#include "framework/Wnd.h"
#include "image/AppImage.h"
#include "image/ImageType.h"

BOOL SaveImageReportingFailure(CWnd* owner, CAppImage& image, const CString& path)
{
    const int32_t type = ImageTypeFromExtension(path);
    if (image.SaveToFile(path, static_cast<uint32_t>(type)))
        return TRUE;
    const char* reason = image.LastError();
    CString text;
    text.Format("Could not save \"%s\".\n%s", (LPCSTR)path,
                reason && *reason ? reason : "The image could not be written.");
    ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, "Orvane", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL SaveImageWithDialog(CWnd* owner, CAppImage& image, CString* savedPath)
{
    CFileDialog dialog(FALSE, kEditorSaveDefaultExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kEditorSaveFilter, owner);
    dialog.m_ofn.nFilterIndex = kEditorSaveFilterIndex;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const CString path = dialog.GetPathName();
    if (!SaveImageReportingFailure(owner, image, path))
        return FALSE;
    // Set only after the file was written; a cancel or failure leaves it untouched.
    if (savedPath)
        *savedPath = path;
    return TRUE;
}
