/*
 * Opens documents together with their frames, and holds the CWinApp side that keeps the templates
 * and passes work on to them. CWinApp::OpenDocumentFile and OnFileNew both go to the first
 * template in the list, whose OpenDocumentFile makes the document, then its frame, then fills the
 * document and last runs the initial update. AddDocTemplate loads a template's resources before
 * listing it, because titles are cut from the string loaded there. Saving and closing walk every
 * template, and each template walks its own documents. A template's document list holds plain
 * pointers: removing an entry only breaks the link and deletes nothing.
 */
#include "framework/DocTemplate.h"
#include "framework/App.h"
#include "framework/Collections.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/View.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass),
      m_bAutoDelete(TRUE)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty() && m_nIDResource != 0)
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // Emptied first so that each FALSE return leaves no old text in the caller's string.
    rString.Empty();
    int nStart = 0;
    for (int i = 0; i < index; ++i)
    {
        // Each pass steps over one field. For "\nDoc\nDocument" and docName (1), the newline at 0
        // gives nStart 1, the next one is at 4, and Mid(1, 3) returns "Doc".
        int nNewline = m_strDocStrings.Find('\n', nStart);
        if (nNewline < 0)
            return FALSE;
        nStart = nNewline + 1;
    }
    // A field that is present but empty still counts as found: "App\n" with docName gives nStart
    // 4, equal to the length, so the result is TRUE with an empty string. Only a wholly empty
    // document string fails here for field 0.
    if (nStart > m_strDocStrings.GetLength() || (nStart == 0 && m_strDocStrings.IsEmpty()))
        return FALSE;
    int nEnd = m_strDocStrings.Find('\n', nStart);
    if (nEnd < 0)
        nEnd = m_strDocStrings.GetLength();
    rString = m_strDocStrings.Mid(nStart, nEnd - nStart);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->SetDocTemplate(this);
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that has since been given to another template keeps that one.
    if (pDoc->GetDocTemplate() == this)
        pDoc->SetDocTemplate(nullptr);
}

namespace
{
// A new object of pClass when it is creatable and a kind of pKind; else null.
CObject* CreateObjectOfKind(CRuntimeClass* pClass, CRuntimeClass* pKind)
{
    // The callers static_cast the result, so an object of the wrong kind has to be deleted here
    // and must not be returned.
    CObject* pObject = pClass != nullptr ? pClass->CreateObject() : nullptr;
    if (pObject != nullptr && !pObject->IsKindOf(pKind))
    {
        delete pObject;
        pObject = nullptr;
    }
    return pObject;
}
}  // namespace

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* pDocument = static_cast<CDocument*>(CreateObjectOfKind(m_pDocClass, RUNTIME_CLASS(CDocument)));
    // The call is virtual, so a derived template also enters the document in its own list.
    if (pDocument != nullptr)
        AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    // A frame opened from another one shows the same kind of view as that frame's active view,
    // which may differ from m_pViewClass.
    if (pOther != nullptr && pOther->GetActiveView() != nullptr)
        context.m_pNewViewClass = pOther->GetActiveView()->GetRuntimeClass();

    CFrameWnd* pFrame = static_cast<CFrameWnd*>(CreateObjectOfKind(m_pFrameClass, RUNTIME_CLASS(CFrameWnd)));
    if (pFrame == nullptr)
        return nullptr;
    // A frame that fails is deleted by its own destruction (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument*, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos != nullptr;)
    {
        // Stops at the first refusal; documents saved before it stay saved.
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    // Each close takes the document out of the list (or leaves it when it
    // is not auto-deleted): walk from the head again each time.
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
    {
        // GetNextDoc moves pos to the following entry before the close, so the closed document's
        // own entry can leave the list without breaking the walk.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

// ---- CMultiDocTemplate -----------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr), m_hAccelTable(nullptr),
      m_nUntitledCount(0)
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open lose their template rather than point at a
    // deleted one.
    while (!m_docList.IsEmpty())
        RemoveDocument(static_cast<CDocument*>(m_docList.GetHead()));
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    // Each resource is loaded only while its member is still empty, so a second call keeps the
    // handles already held.
    CDocTemplate::LoadTemplate();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_nIDResource != 0 && m_hMenuShared == nullptr)
        m_hMenuShared = ::LoadMenuA(hInst, MAKEINTRESOURCEA(m_nIDResource));
    if (m_nIDResource != 0 && m_hAccelTable == nullptr)
        m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    // A document is listed once however often it is added, so the single RemoveAt in
    // RemoveDocument takes it out completely.
    if (m_docList.Find(pDoc) == nullptr)
        m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    POSITION pos = m_docList.Find(pDoc);
    if (pos != nullptr)
        m_docList.RemoveAt(pos);
    CDocTemplate::RemoveDocument(pDoc);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    // The field can be found and still be empty, so both cases fall back to "Untitled".
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty())
        strDocName = "Untitled";
    char szNumber[16];
    wsprintfA(szNumber, "%u", m_nUntitledCount + 1);
    pDocument->SetTitle(strDocName + szNumber);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == nullptr)
        return nullptr;
    // The document must live through a frame that fails on the way.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    // Restored before the failure paths below, which rely on the document being deleted along with
    // its last view.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr)
    {
        delete pDocument;
        return nullptr;
    }

    if (lpszPathName == nullptr)
    {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument())
        {
            pFrame->DestroyWindow();
            return nullptr;
        }
        // Counted only after success: if making "Doc1" fails, the next attempt is named "Doc1"
        // again.
        ++m_nUntitledCount;
    }
    else
    {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            // Destroying the frame takes the last view and so the document.
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---- The application's template list -------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == nullptr)
        return;
    if (m_pDocTemplateList == nullptr)
        m_pDocTemplateList = new CPtrList;
    // Each template may be added only once, since DeleteDocTemplates deletes every entry whose
    // m_bAutoDelete is set.
    pTemplate->LoadTemplate();
    m_pDocTemplateList->AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocTemplateList != nullptr ? m_pDocTemplateList->GetHeadPosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    // Needs a non-null position from GetFirstDocTemplatePosition, which also guarantees that the
    // list exists.
    return static_cast<CDocTemplate*>(m_pDocTemplateList->GetNext(rPosition));
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos == nullptr)
        return nullptr;
    // The order of the AddDocTemplate calls decides which template is used; the file name plays no
    // part in the choice. A null name makes a new untitled document.
    return GetNextDocTemplate(pos)->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos != nullptr)
        GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

BOOL CWinApp::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;)
    {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != nullptr;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CWinApp::DeleteDocTemplates()
{
    if (m_pDocTemplateList == nullptr)
        return;
    for (POSITION pos = m_pDocTemplateList->GetHeadPosition(); pos != nullptr;)
    {
        // GetNext has already moved pos on when the template is deleted. A template without
        // m_bAutoDelete is only dropped from the list and remains its creator's to delete.
        CDocTemplate* pTemplate = static_cast<CDocTemplate*>(m_pDocTemplateList->GetNext(pos));
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    delete m_pDocTemplateList;
    // Cleared so that a second call returns at once and AddDocTemplate would start a new list.
    m_pDocTemplateList = nullptr;
}
