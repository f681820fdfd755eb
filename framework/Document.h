// CDocument: the data a user opens, saves and closes, shown by one or more
// views. It reads and writes itself through Serialize on an archive.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/CmdTarget.h"
#include "framework/String.h"
#include "framework/Collections.h"

// The standard file commands.
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100      // 57600
#define ID_FILE_OPEN 0xE101     // 57601
#define ID_FILE_CLOSE 0xE102    // 57602
#define ID_FILE_SAVE 0xE103     // 57603
#define ID_FILE_SAVE_AS 0xE104  // 57604
#endif

class CView;
class CFrameWnd;
class CDocTemplate;
class CArchive;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    // ---- Title and file ----
    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and renames the frames that show the document.
    virtual void SetTitle(LPCSTR lpszTitle);
    // Empty until the document was opened or saved.
    const CString& GetPathName() const { return m_strPathName; }
    // Stores the full path and takes the file name (without folders) as the
    // title. bAddToMRU adds it to the application's recent files.
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- Views ----
    virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    virtual CView* GetNextView(POSITION& rPosition) const
    {
        return static_cast<CView*>(m_viewList.GetNext(rPosition));
    }
    // The view joins (or leaves) the document; both call OnChangedViewList.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // OnUpdate of every view except pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
    // After a view came or went: a document left without views closes
    // (when m_bAutoDelete); otherwise the frames' titles are updated.
    virtual void OnChangedViewList();
    // Sends WM_SETTEXT's update to each frame of the document's views.
    virtual void UpdateFrameCounts();

    // ---- Opening, saving, closing ----
    // Reads or writes the document's data; the default does nothing.
    virtual void Serialize(CArchive& ar);
    // A fresh document: contents cleared, path empty, not modified.
    virtual BOOL OnNewDocument();
    // Reads lpszPathName through Serialize; FALSE (after a message) when
    // the file cannot be opened or read.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Writes lpszPathName through Serialize; FALSE (after a message) when
    // the file cannot be written.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    // Closes the document's frames; the last one deletes the document
    // when m_bAutoDelete.
    virtual void OnCloseDocument();
    // Empties the document's data (before new, open and close).
    virtual void DeleteContents();
    // Saves to lpszPathName, or asks for a name (Save As) when it is null
    // or empty. bReplace: the document takes the new name as its path.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    // Save: to the path, or Save As when the document has none or the file
    // is read-only.
    virtual BOOL DoFileSave();
    // Asks "Save changes to <name>?" of a modified document: Yes saves, No
    // discards, Cancel returns FALSE. TRUE when closing may go on.
    virtual BOOL SaveModified();
    // Whether pFrame may close: TRUE when another frame still shows the
    // document, else SaveModified.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Just before pFrame is destroyed by closing.
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Set by the document template when it takes the document.
    void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }

    // ---- Commands ----
    // The document, then its template.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    // Deleted when its last view goes or it is closed.
    BOOL m_bAutoDelete;
    // TRUE for a document embedded in a container's document (in-place
    // servers set it); such a document is saved through its container.
    BOOL m_bEmbedded;

protected:
    // The Save As step: asks for a file name, starting at rPathName; FALSE
    // when the user cancelled. Tests answer it without a dialog.
    virtual BOOL PromptForFileName(CString& rPathName, BOOL bReplace);
    // The "Save changes" question; IDYES, IDNO or IDCANCEL.
    virtual int PromptSaveChanges(LPCSTR lpszPrompt);
    // A message for a file that could not be read or written.
    virtual void ReportSaveLoadError(LPCSTR lpszPathName, BOOL bSaving);

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    CPtrList m_viewList;
    BOOL m_bModified;

    DECLARE_MESSAGE_MAP()
};
