// Document templates: what the application knows about each kind of
// document it opens: the resource id (document string, shared menu and
// accelerators), the classes of document, frame and view, and the documents
// open of the kind. CWinApp keeps the list of templates.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/CmdTarget.h"
#include "framework/Collections.h"  // POSITION of the application's template walk
#include "framework/String.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

public:
    ~CDocTemplate() override;

    // The fields of the document string (resource m_nIDResource, split at
    // '\n').
    enum DocStringIndex
    {
        windowTitle,      // the main window's title (single-document programs)
        docName,          // the base of untitled names: "Doc" gives "Doc1"
        fileNewName,      // the name in the File New list
        filterName,       // "Images (*.png)"
        filterExt,        // ".png"
        regFileTypeId,
        regFileTypeName
    };

    // Called once when the template joins the application's list.
    virtual void LoadTemplate();
    // The field nIndex of the document string; FALSE (and empty) when the
    // string or the field is missing.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // ---- Documents ----
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    // The document joins (leaves) the template; it learns its template.
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // ---- Making documents and frames ----
    // A new document of m_pDocClass, added to the template; null when the
    // class cannot be created.
    virtual CDocument* CreateNewDocument();
    // A frame of m_pFrameClass (LoadFrame of m_nIDResource, parent the main
    // window) whose view of m_pViewClass shows pDoc. pOther: the frame whose
    // view class to copy (null: the template's). Null on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    // Sends the initial update to pFrame's views and shows it.
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // Opens lpszPathName in a new document and frame, or makes a new
    // untitled document when it is null. Null when it failed (the partial
    // document and frame are gone).
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // Names a new document docName + a number ("Doc1", "Doc2"...).
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    // ---- Closing ----
    // SaveModified of every document; FALSE when one was cancelled.
    virtual BOOL SaveAllModified();
    // Closes every document without asking.
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    // Deleted with the application (AddDocTemplate hands it over).
    BOOL m_bAutoDelete;
    // The document string, loaded by LoadTemplate.
    CString m_strDocStrings;
};

// The template of documents shown in MDI children: its menu and
// accelerators (resource m_nIDResource) replace the main frame's while a
// child of the kind is active. Any number of documents are open at once.
class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    // Loads the menu, accelerator table and document string of
    // m_nIDResource; a missing one stays null or empty.
    void LoadTemplate() override;

    POSITION GetFirstDocPosition() const override { return m_docList.GetHeadPosition(); }
    CDocument* GetNextDoc(POSITION& rPos) const override
    {
        return static_cast<CDocument*>(m_docList.GetNext(rPos));
    }
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    // Owned: the menu is destroyed with the template. Whoever replaces the
    // accelerator table destroys the table it replaced.
    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;

protected:
    CPtrList m_docList;
    // Numbers untitled documents; counts up, never reused.
    UINT m_nUntitledCount;
};
