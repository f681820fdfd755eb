// A small document kind for the document/view tests: a note (a text and a
// number) that reads and writes itself, a view that records its updates,
// and the user's answers to the document's questions set beforehand.
#pragma once

#include <windows.h>
#include <string>

#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/Document.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/View.h"

namespace doctest {

class CNoteDoc : public CDocument
{
    DECLARE_DYNCREATE(CNoteDoc)
public:
    ~CNoteDoc() override { ++s_nDeleted; }

    CString m_strText;
    int m_nValue = 0;

    // What the user answers: the "Save changes" question, and the Save As
    // dialog (a name, or cancel when empty).
    int m_nSaveChangesAnswer = IDCANCEL;
    CString m_strSaveAsAnswer;
    // What was asked.
    CString m_strLastPrompt;
    CString m_strProposedName;
    int m_nSaveChangesAsked = 0;
    int m_nSaveAsAsked = 0;
    int m_nErrorsReported = 0;

    static inline int s_nDeleted = 0;
    // Questions asked by any note, for those deleted since.
    static inline int s_nSaveChangesAsked = 0;

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_strText << m_nValue;
        else
            ar >> m_strText >> m_nValue;
    }
    void DeleteContents() override
    {
        m_strText.Empty();
        m_nValue = 0;
    }

protected:
    int PromptSaveChanges(LPCSTR lpszPrompt) override
    {
        ++m_nSaveChangesAsked;
        ++s_nSaveChangesAsked;
        m_strLastPrompt = lpszPrompt;
        return m_nSaveChangesAnswer;
    }
    BOOL PromptForFileName(CString& rPathName, BOOL) override
    {
        ++m_nSaveAsAsked;
        m_strProposedName = rPathName;
        if (m_strSaveAsAnswer.IsEmpty())
            return FALSE;
        rPathName = m_strSaveAsAnswer;
        return TRUE;
    }
    void ReportSaveLoadError(LPCSTR, BOOL) override { ++m_nErrorsReported; }
};

// Records each update it gets and draws the document's text.
class CNoteView : public CView
{
    DECLARE_DYNCREATE(CNoteView)
public:
    struct Update
    {
        CView* pSender;
        LPARAM lHint;
        CObject* pHint;
    };
    Update m_updates[8] = {};
    int m_nUpdates = 0;

    CNoteDoc* GetNote() const { return static_cast<CNoteDoc*>(GetDocument()); }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        if (m_nUpdates < 8)
            m_updates[m_nUpdates] = {pSender, lHint, pHint};
        ++m_nUpdates;
        CView::OnUpdate(pSender, lHint, pHint);
    }
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, RGB(255, 255, 255));
        if (GetNote() != nullptr)
            pDC->TextOut(8, 8, GetNote()->m_strText, GetNote()->m_strText.GetLength());
    }
};

// Each test program includes this header once.
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)
IMPLEMENT_DYNCREATE(CNoteView, CView)

// A file name in the temporary folder, removed when the object goes.
class CTempPath
{
public:
    explicit CTempPath(LPCSTR lpszName)
    {
        char szDir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, szDir);
        m_path = std::string(szDir) + lpszName;
        ::DeleteFileA(m_path.c_str());
    }
    ~CTempPath()
    {
        ::SetFileAttributesA(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(m_path.c_str());
    }
    LPCSTR c_str() const { return m_path.c_str(); }
    bool Exists() const { return ::GetFileAttributesA(m_path.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::string m_path;
};

// Reads a whole file; empty when it cannot be opened.
inline std::string ReadBytes(LPCSTR lpszPath)
{
    std::string bytes;
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[4096];
    DWORD nRead = 0;
    while (::ReadFile(hFile, buf, sizeof(buf), &nRead, nullptr) && nRead > 0)
        bytes.append(buf, nRead);
    ::CloseHandle(hFile);
    return bytes;
}

inline void WriteBytes(LPCSTR lpszPath, const std::string& bytes)
{
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD nWritten = 0;
    ::WriteFile(hFile, bytes.data(), (DWORD)bytes.size(), &nWritten, nullptr);
    ::CloseHandle(hFile);
}

inline void PumpPending()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

}  // namespace doctest
