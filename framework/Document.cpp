/*
 * Keeps a document's path, title, modified flag and view list in step with its frames, and drives
 * loading, saving and closing. Save and Save As meet in DoSave, which asks for a name if it has
 * none, writes through OnSaveDocument and only then adopts the path. AddView and RemoveView end in
 * OnChangedViewList, which renumbers the frames or, once no view is left and m_bAutoDelete is set,
 * closes and deletes the document. A caller of RemoveView or OnCloseDocument must therefore not
 * assume that the document still exists afterwards.
 */
#include "framework/Document.h"
#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/CommonDialogs.h"
#include "framework/DocTemplate.h"
#include "framework/File.h"
#include "framework/Frame.h"
#include "framework/RecentFileList.h"
#include "framework/View.h"

#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace
{
// The file name of a path: what follows the last '\' or '/'.
CString FileNameOf(LPCSTR lpszPathName)
{
    LPCSTR lpszName = lpszPathName;
    for (LPCSTR p = lpszPathName; *p != '\0'; ++p)
    {
        // A colon also ends the folder part, so "C:a.txt" gives "a.txt". A path that ends in a
        // separator gives an empty name.
        if (*p == '\\' || *p == '/' || *p == ':')
            lpszName = p + 1;
    }
    return CString(lpszName);
}

// The frame a view sits in; null for a view outside any frame.
CFrameWnd* FrameOfView(CView* pView)
{
    return pView->GetSafeHwnd() != nullptr ? pView->GetParentFrame() : nullptr;
}
}  // namespace

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(nullptr), m_bModified(FALSE)
{
}

// The list is emptied directly, not through RemoveView: its OnChangedViewList call could start
// closing, and deleting, a document that is already being destroyed.
CDocument::~CDocument()
{
    // Views that outlive their document must not point at it.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

// ---- Title and file --------------------------------------------------------

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    // Sized by asking: a path of MAX_PATH characters takes up to three
    // times as many bytes in UTF-8, the process code page.
    const LPCSTR given = lpszPathName != nullptr ? lpszPathName : "";
    // The sizing call counts the terminating null, the second call does not: "C:\a.txt" needs 9
    // and then returns 8. A length of 0, or one not below the size asked for, means failure, and
    // the name is then kept as given.
    const DWORD need = ::GetFullPathNameA(given, 0, nullptr, nullptr);
    std::vector<char> full(need > 0 ? need : 1, '\0');
    const DWORD length = need > 0 ? ::GetFullPathNameA(given, need, full.data(), nullptr) : 0;
    m_strPathName = length > 0 && length < need ? CString(full.data(), (int)length) : CString(given);
    SetTitle(FileNameOf(m_strPathName));
    CWinApp* pApp = AfxGetApp();
    if (bAddToMRU && pApp != nullptr && pApp->m_pRecentFileList != nullptr)
        pApp->m_pRecentFileList->Add(m_strPathName);
}

// ---- Views -----------------------------------------------------------------

void CDocument::AddView(CView* pView)
{
    if (pView == nullptr || m_viewList.Find(pView) != nullptr)
        return;
    // A view belongs to one document at a time. Leaving the old one may close and delete it if
    // this was its last view.
    if (pView->m_pDocument != nullptr && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (pos == nullptr)
        return;
    m_viewList.RemoveAt(pos);
    // Cleared before the notification, which may delete this document; nothing may use a member
    // after that call.
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
    {
        // GetNextView moves pos on before OnUpdate runs, so a view that removes itself there does
        // not break the walk. With a null sender no view is skipped.
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // OnCloseDocument turns m_bAutoDelete off while it empties the list, so the last view leaving
    // then does not start a second close from here.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // The frames in the order of their first view; a document in several
    // frames numbers them 1, 2... (the ":2" of the title), one alone is 0.
    CPtrList frames;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;)
    {
        CFrameWnd* pFrame = FrameOfView(static_cast<CView*>(m_viewList.GetNext(pos)));
        if (pFrame != nullptr && frames.Find(pFrame) == nullptr)
            frames.AddTail(pFrame);
    }
    // Views in frames A, A and B number A as 1 and B as 2. When B goes, A returns to 0.
    int nWindow = frames.GetCount() > 1 ? 1 : 0;
    for (POSITION pos = frames.GetHeadPosition(); pos != nullptr;)
    {
        CFrameWnd* pFrame = static_cast<CFrameWnd*>(frames.GetNext(pos));
        pFrame->m_nWindow = nWindow;
        if (nWindow > 0)
            ++nWindow;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// ---- Opening and saving ------------------------------------------------------

void CDocument::Serialize(CArchive&)
{
}

void CDocument::DeleteContents()
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // Emptied directly, not through SetPathName, so the title stays as it is and nothing joins the
    // recent files.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The old contents are dropped only once the file is open, so a failed open leaves the document
// unchanged. The path is not stored here; that is left to the caller.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite))
    {
        ReportSaveLoadError(lpszPathName, FALSE);
        return FALSE;
    }
    DeleteContents();
    // Modified while half read: a failure leaves nothing worth keeping quietly.
    SetModifiedFlag(TRUE);
    try
    {
        // The archive is scoped inside the try, so it is gone before the handler aborts the file
        // it refers to.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        file.Abort();
        DeleteContents();
        ReportSaveLoadError(lpszPathName, FALSE);
        return FALSE;
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
    {
        ReportSaveLoadError(lpszPathName, TRUE);
        return FALSE;
    }
    try
    {
        // With bNoFlushOnDelete the destructor does not write out the buffer when Serialize
        // throws. The explicit Close is thus what flushes the last data on the good path.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
        // Closed inside the try so that an error on closing also counts as a failed save. The
        // modified flag is cleared only after both closes.
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        file.Abort();
        // A half-written file is worse than none.
        ::DeleteFileA(lpszPathName);
        ReportSaveLoadError(lpszPathName, TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadError(LPCSTR, BOOL bSaving)
{
    AfxMessageBox(bSaving ? "Failed to save document." : "Failed to open document.", MB_ICONEXCLAMATION);
}

BOOL CDocument::PromptForFileName(CString& rPathName, BOOL)
{
    CString strExt, strFilter;
    if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
        !strExt.IsEmpty())
    {
        CString strFilterName;
        m_pDocTemplate->GetDocString(strFilterName, CDocTemplate::filterName);
        // The filter is made of name and pattern pairs. The name "Text" with extension ".txt"
        // gives "Text|*.txt|", and the line below adds the catch-all pair and the closing double
        // bar.
        strFilter = strFilterName + "|*" + strExt + "|";
    }
    strFilter += "All Files (*.*)|*.*||";
    // The dialog takes the extension without its dot, so ".txt" is passed as "txt". The pointer
    // leads into strExt, which must stay unchanged while the dialog is in use.
    LPCSTR lpszDefExt = strExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(strExt) + (strExt[0] == '.' ? 1 : 0);
    CFileDialog dlg(FALSE, lpszDefExt, rPathName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                    strFilter, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    rPathName = dlg.GetPathName();
    return TRUE;
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString strNewName = lpszPathName != nullptr ? lpszPathName : "";
    if (strNewName.IsEmpty())
    {
        // Save As: start from the current path, else the title with the
        // template's extension.
        strNewName = m_strPathName;
        // An unsaved document titled "Report" with extension ".txt" is offered as "Report.txt"; a
        // title that already holds a dot, such as "v1.2", is offered unchanged.
        if (bReplace && strNewName.IsEmpty())
        {
            strNewName = m_strTitle;
            CString strExt;
            if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
                !strExt.IsEmpty() && strNewName.Find('.') < 0)
                strNewName += strExt;
        }
        if (!PromptForFileName(strNewName, bReplace))
            return FALSE;
    }
    if (!OnSaveDocument(strNewName))
        return FALSE;
    // Taken only after the write succeeded, so a cancelled or failed save keeps the old path and
    // title. With bReplace FALSE they stay as they were.
    if (bReplace)
        SetPathName(strNewName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass for read-only, so it is ruled out
    // before the bit test. A file that has vanished is therefore written again at its old path.
    DWORD dwAttrib = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    if (m_strPathName.IsEmpty() || (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

int CDocument::PromptSaveChanges(LPCSTR lpszPrompt)
{
    return AfxMessageBox(lpszPrompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString strName = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
    if (strName.IsEmpty())
        strName = "Untitled";
    CString strPrompt = "Save changes to " + strName + "?";
    switch (PromptSaveChanges(strPrompt))
    {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A cancelled Save As or a failed write returns FALSE here, which stops the close just as
        // Cancel does.
        return DoFileSave();
    default:
        return TRUE;
    }
}

// ---- Closing -------------------------------------------------------------------

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Several views in pFrameArg itself, as in a split window, do not count as another frame, nor
    // does a view outside any frame.
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
    {
        CFrameWnd* pFrame = FrameOfView(GetNextView(pos));
        if (pFrame != nullptr && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*)
{
}

// Asks nothing about unsaved changes; OnFileClose calls SaveModified first, and other callers must
// do the same if changes matter.
void CDocument::OnCloseDocument()
{
    // The frames go first; the document must outlive their views leaving.
    BOOL bAutoDelete = m_bAutoDelete;
    // Otherwise the last view leaving would re-enter this method through OnChangedViewList and
    // delete the document inside the loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty())
    {
        // Taken from the head each time, since destroying one frame can remove several views and
        // would leave a saved position stale.
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = FrameOfView(pView);
        if (pFrame != nullptr)
        {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        else if (pView->GetSafeHwnd() != nullptr)
            pView->DestroyWindow();
        // A view that stayed (no window, or a frame that would not go) is
        // let go here so that the loop ends.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    // Called before the delete, while the object is whole: from the base destructor a derived
    // override would no longer be reached. A document that is not auto-deleted lives on, emptied.
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// ---- Commands ------------------------------------------------------------------

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The document's own handlers win; the template sees only commands they did not take.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // Must stay the last step, since the document may have deleted itself.
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // The null name makes DoSave ask even when a path is set, and the default bReplace moves the
    // document to the chosen file.
    DoSave(nullptr);
}
