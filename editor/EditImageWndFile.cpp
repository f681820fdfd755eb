// The editor view's file and clipboard commands: the save question, Open,
// Save, Save As, Close, Browse, Exit, Acquire and its receiver, Copy Image,
// Copy and Copy To. Files opened, saved under a new name or acquired join
// the frame's list in front of the current item and are opened through the
// frame, so every change of the shown file passes the save question.
#include "editor/EditImageWnd.h"

#include <shellapi.h>
#include <cstring>
#include <memory>
#include <string>

#include "app/FileClipboard.h"
#include "app/FileTransfer.h"
#include "app/ImageFileDialog.h"
#include "app/OptionSheet.h"
#include "app/ThumbnailItem.h"
#include "editor/EditFrameWnd.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

namespace {

CString ApplicationTitle()
{
    LPCSTR name = AfxGetAppName();
    return CString(name != nullptr && *name != '\0' ? name : "Orvane");
}

// The file name as the file dialog returns it: the part after the last
// separator.
CString FileNamePart(LPCSTR path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return CString(name);
}

// The clipboard takes the block only on success; otherwise it stays ours.
class CGlobalBlock
{
public:
    explicit CGlobalBlock(HGLOBAL block) : m_block(block) {}
    ~CGlobalBlock()
    {
        if (m_block != nullptr)
            ::GlobalFree(m_block);
    }
    CGlobalBlock(const CGlobalBlock&) = delete;
    CGlobalBlock& operator=(const CGlobalBlock&) = delete;
    HGLOBAL Get() const { return m_block; }
    void Release() { m_block = nullptr; }

private:
    HGLOBAL m_block;
};

CEditFrameWnd* EditFrameOf(const CWnd* view)
{
    return dynamic_cast<CEditFrameWnd*>(view->GetParentFrame());
}

}  // namespace

// ---- Pure parts ----

int CEditImageWnd::InsertPosition(int currentIndex, int count)
{
    return currentIndex >= 0 && currentIndex < count ? currentIndex : 0;
}

// ---- Helpers of the commands ----

int CEditImageWnd::FileMessageBox(LPCSTR text, UINT type)
{
    return ::MessageBoxA(m_hWnd, text, ApplicationTitle(), type);
}

BOOL CEditImageWnd::RunFileDialog(BOOL open, LPCSTR presetName, CString& chosen)
{
    return ChooseImageFile(this, open, presetName, chosen);
}

BOOL CEditImageWnd::SaveImageToFile(CAppImage& image, LPCSTR path)
{
    return SaveImageReportingFailure(m_hWnd, image, path);
}

int CEditImageWnd::FindInFileList(LPCSTR path) const
{
    const CEditFrameWnd* frame = EditFrameOf(this);
    if (frame == nullptr || path == nullptr)
        return -1;
    for (size_t i = 0; i < frame->m_fileList.size(); ++i)
        if (frame->m_fileList[i]->path.CompareNoCase(path) == 0)
            return (int)i;
    return -1;
}

BOOL CEditImageWnd::InsertFileAtCurrent(LPCSTR path)
{
    CEditFrameWnd* frame = EditFrameOf(this);
    if (frame == nullptr || path == nullptr || *path == '\0')
        return FALSE;
    ThumbnailItem* item = new ThumbnailItem;
    int32_t type = ImageTypeFromExtension(path);
    if (type < 0)
        type = SaveTypeForPath(path);
    // 255 would mark a folder.
    item->imageType = (uint8_t)(type < 0 ? IMAGE_TYPE_UNKNOWN : type);
    item->path = path;
    item->name = FileNamePart(path);
    ReadImageFileInfo(path, item);

    const int oldIndex = frame->m_currentIndex;
    const int position = InsertPosition(oldIndex, (int)frame->m_fileList.size());
    frame->m_fileList.insert(frame->m_fileList.begin() + position, item);
    frame->m_currentIndex = position;
    if (frame->GoToImage(position))
        return TRUE;
    // A file that does not open (or a cancelled question) must not stay in
    // the list under the image still shown.
    frame->m_fileList.erase(frame->m_fileList.begin() + position);
    delete item;
    frame->m_currentIndex = oldIndex;
    frame->ShowPositionPane();
    return FALSE;
}

// ---- The save question ----

BOOL CEditImageWnd::QuerySaveChanges()
{
    if (!m_history.IsModified()) {
        SetFocus();
        return TRUE;
    }
    CancelEffect();
    CString text;
    if (!text.LoadString(IDS_SAVE_CHANGES))
        text = "This image has been changed.\n Do you want to save changes?";
    const int answer = FileMessageBox(text, MB_YESNOCANCEL);
    // A Yes whose save failed or was cancelled keeps the changes: going on
    // would drop them although they were never written.
    if (answer == IDCANCEL || (answer != IDYES && answer != IDNO) || (answer == IDYES && !SaveInPlace(TRUE))) {
        SetFocus();
        return FALSE;
    }
    EndWorkCopyLoan();
    m_history.Clear();
    m_history.SetModified(false);
    SetFocus();
    return TRUE;
}

// ---- File commands ----

void CEditImageWnd::OnFileOpen()
{
    if (!QuerySaveChanges())
        return;
    CString path;
    if (!RunFileDialog(TRUE, nullptr, path))
        return;
    CEditFrameWnd* frame = EditFrameOf(this);
    if (frame == nullptr)
        return;
    const int index = FindInFileList(path);
    if (index >= 0)
        frame->GoToImage(index);
    else
        InsertFileAtCurrent(path);
}

BOOL CEditImageWnd::SaveInPlace(BOOL insideQuestion)
{
    if (!m_image->HasPixels()) {
        FileMessageBox("There is no image to save.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_path.IsEmpty() || SaveTypeForPath(m_path) < 0)
        return SaveAs(insideQuestion);
    switch (ConfirmSavingOnePage()) {
    case IDYES:
        break;
    case IDNO:
        return SaveAs(insideQuestion);
    default:
        return FALSE;
    }
    // The image stays modified and keeps its history: the saved file is
    // one more state, not a new starting point.
    if (!SaveImageToFile(*m_image, m_path))
        return FALSE;
    if (m_frameCount > 1) {
        // The file now holds the shown page alone: no other page is left to
        // step to, and a later Save has none to lose.
        m_frameCount = 1;
        m_frameIndex = 0;
        SetCaption();
    }
    return TRUE;
}

int CEditImageWnd::ConfirmSavingOnePage()
{
    // The image holds the shown page only, and every format writes what the
    // image holds.
    if (m_frameCount <= 1)
        return IDYES;
    const int lost = m_frameCount - 1;
    CString others = "the other page";
    if (lost > 1)
        others.Format("the other %d pages", lost);
    CString text;
    text.Format("This file has %d pages. Saving writes only this page: the saved file will have 1 page and "
                "%s will be lost.\n\nSave anyway? Choose No to save under another name.",
                (int)m_frameCount, (LPCSTR)others);
    // No, the safe answer, is the default: only an explicit Yes overwrites.
    return FileMessageBox(text, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
}

BOOL CEditImageWnd::SaveAs(BOOL insideQuestion)
{
    if (!m_image->HasPixels()) {
        FileMessageBox("There is no image to save.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString path;
    if (!RunFileDialog(FALSE, m_path, path))
        return FALSE;
    if (!SaveImageToFile(*m_image, path))
        return FALSE;
    if (insideQuestion || path.CompareNoCase(m_path) == 0 || FindInFileList(path) >= 0)
        return TRUE;
    m_history.SetModified(false);
    InsertFileAtCurrent(path);
    return TRUE;
}

void CEditImageWnd::OnFileSave()
{
    SaveInPlace(FALSE);
}

void CEditImageWnd::OnFileSaveAs()
{
    SaveAs(FALSE);
}

void CEditImageWnd::OnFileClose()
{
    CEditFrameWnd* frame = EditFrameOf(this);
    const int index = FindInFileList(m_path);
    // The first item is never closed, so the list never empties.
    if (frame == nullptr || index < 1 || !QuerySaveChanges())
        return;
    delete frame->m_fileList[index];
    frame->m_fileList.erase(frame->m_fileList.begin() + index);
    const int next = index < (int)frame->m_fileList.size() ? index : index - 1;
    frame->m_currentIndex = next;
    frame->GoToImage(next);
}

void CEditImageWnd::OnBrowse()
{
    CEditFrameWnd* frame = EditFrameOf(this);
    if (frame == nullptr)
        return;
    frame->m_returnToPrevious = FALSE;
    frame->SendMessage(WM_CLOSE);
}

void CEditImageWnd::OnExit()
{
    CEditFrameWnd* frame = EditFrameOf(this);
    CWinApp* app = AfxGetApp();
    if (frame == nullptr || app == nullptr)
        return;
    CWnd* previous = frame->m_previousMainWnd;
    if (previous == nullptr || dynamic_cast<CEditFrameWnd*>(previous) != nullptr) {
        // This editor started the process: closing the main window ends it.
        frame->m_returnToPrevious = TRUE;
        if (app->m_pMainWnd != nullptr)
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        return;
    }
    frame->m_returnToPrevious = FALSE;
    // Closing destroys the frame and this view with it: nothing of either
    // is touched afterwards.
    frame->SendMessage(WM_CLOSE);
    CWnd* main = app->m_pMainWnd;
    if (main == nullptr || dynamic_cast<CEditFrameWnd*>(main) != nullptr || !::IsWindow(main->GetSafeHwnd()))
        return;
    main->SendMessage(WM_CLOSE);
}

// ---- Acquire ----

void CEditImageWnd::OnAcquire()
{
    if (!QuerySaveChanges())
        return;
    if (ChooseSource() && !StartAcquire(1))
        ReportAcquireFailure();
}

void CEditImageWnd::OnUpdateAcquire(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsSourceManagerLoaded());
}

void CEditImageWnd::OnImageReceived(HANDLE hDib, const TW_IMAGEINFO&)
{
    CAppImage image;
    if (hDib == nullptr || !image.CreateFromGlobalMemory(hDib) || !image.HasPixels())
        return;
    CString path;
    if (!RunFileDialog(FALSE, nullptr, path) || !SaveImageToFile(image, path))
        return;
    if (path.CompareNoCase(m_path) == 0) {
        // Written over the shown file: show what the file now holds.
        const CString shown = m_path;
        m_history.SetModified(false);
        OpenImageFile(shown, -1);
        return;
    }
    const int index = FindInFileList(path);
    if (index >= 0) {
        CEditFrameWnd* frame = EditFrameOf(this);
        if (frame != nullptr)
            frame->GoToImage(index);
        return;
    }
    InsertFileAtCurrent(path);
}

// ---- Clipboard ----

void CEditImageWnd::OnCopyImage()
{
    if (!m_image->HasPixels())
        return;
    CWaitCursor wait;
    CAppImage part;
    const CPxImage* source = m_image;
    if (m_image->HasSelection()) {
        // The selection box counts rows from the bottom with its top
        // exclusive; Crop counts from the top with its bottom exclusive.
        PxRect box;
        m_image->SelectionBounds(&box);
        const int32_t height = m_image->Height();
        if (!m_image->Crop(box.left, height - box.top, box.right, height - box.bottom, &part) || !part.HasPixels())
            return;
        source = &part;
    }
    CGlobalBlock block((HGLOBAL)source->CopyToGlobalMemory());
    if (block.Get() == nullptr)
        return;
    CWnd* owner = AfxGetMainWnd();
    if (!::OpenClipboard(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd))
        return;
    if (::EmptyClipboard()) {
        if (::SetClipboardData(CF_DIB, block.Get()) != nullptr)
            block.Release();
        else
            FileMessageBox("Unable to set Clipboard data", MB_OK | MB_ICONEXCLAMATION);
    }
    ::CloseClipboard();
}

void CEditImageWnd::OnCopyFile()
{
    if (m_path.IsEmpty())
        return;
    PutFilesOnClipboard(m_path, (UINT)m_path.GetLength(), TRUE);
}

void CEditImageWnd::OnCopyTo()
{
    if (m_path.IsEmpty())
        return;
    // The workspace makes the shell helper on request; a view without one
    // (a test's frame) makes its own for the call.
    CShellHelper* helper = g_shellHelper;
    std::unique_ptr<CShellHelper> own;
    if (helper == nullptr) {
        own.reset(new CShellHelper);
        helper = own.get();
    }
    CString folder;
    if (!helper->BrowseForFolder(folder, this, nullptr, "Copy the image to the folder:", BIF_RETURNONLYFSDIRS) ||
        folder.IsEmpty())
        return;
    // The full path, not the short one: the copy takes the name the source
    // is given by, and a short name would arrive as "A_LO~YGS.PNG". What
    // became of the file is looked at on the disk, and every refusal named
    // with its reason, as the browser's Copy To does.
    TransferIntoFolder(m_hWnd, {m_path}, folder, FALSE, nullptr);
}

// ---- Command interface ----

void CEditImageWnd::OnAutoPlayConfigure()
{
    COptionSheet sheet("Application Options", GetParentFrame(), kOptionPageViewer);
    if (sheet.DoModal() == IDOK)
        SettingsChanged();
}

void CEditImageWnd::OnUpdateAutoPlayConfigure(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }
