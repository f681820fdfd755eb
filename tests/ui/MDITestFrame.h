// The shared MDI test frame: a CUIMDIFrameWnd with a menu bar, loaded from
// MDITestFrame.rc (include that from the test's own .rc), and a
// multiple-document template whose documents are shown in CTestChildFrame
// windows by a CTestView. Documents are opened by name without a file; the
// frame reopens a saved layout's documents by name unless a test says one
// cannot be reopened.
//
// Use: derive the test fixture from MDITestFrameFixture, or hold a
// CMDITestApp, call AfxWinInit, then CreateMDITestFrame (or LoadMDITestFrame
// with a derived frame); open documents with OpenDoc.
#pragma once

#include <windows.h>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "InputSupport.h"
#include "MDITestFrameIds.h"
#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/Gdi.h"
#include "framework/Mdi.h"
#include "framework/Preview.h"
#include "framework/View.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/MenuBar.h"

namespace uitest {

// A document without a file: its name is its path, it can be marked
// modified, and it prints three pages.
class CTestDocument : public CDocument
{
    DECLARE_DYNCREATE(CTestDocument)
public:
    // Closing a window of the document is refused while set.
    BOOL refuseClose = FALSE;
    // The document was saved (Save with a path).
    int saves = 0;

    BOOL OnOpenDocument(LPCSTR) override
    {
        DeleteContents();
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    BOOL OnSaveDocument(LPCSTR) override
    {
        saves++;
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    BOOL CanCloseFrame(CFrameWnd* frame) override { return !refuseClose && CDocument::CanCloseFrame(frame); }
    BOOL SaveModified() override { return !refuseClose; }
};

// Shows the document's title; prints "<title> page <n>" on each of its
// three pages and records the pages printed.
class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    std::vector<UINT> printedPages;

    CTestDocument* GetTestDocument() const { return static_cast<CTestDocument*>(GetDocument()); }

    void OnDraw(CDC* dc) override { DrawPage(dc, 0); }
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        info->SetMaxPage(3);
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        printedPages.push_back(info->m_nCurPage);
        DrawPage(dc, info->m_nCurPage);
    }

    void DrawPage(CDC* dc, UINT page)
    {
        CString text = GetDocument() != nullptr ? GetDocument()->GetTitle() : CString("(no document)");
        if (page != 0) {
            CString suffix;
            suffix.Format(" page %u", page);
            text += suffix;
        }
        dc->TextOut(10, 10, text);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

class CTestChildFrame : public CUIMDIChildWnd
{
    DECLARE_DYNCREATE(CTestChildFrame)
public:
    CTestView* GetTestView() { return dynamic_cast<CTestView*>(GetDlgItem(AFX_IDW_PANE_FIRST)); }
    CTestDocument* GetTestDocument() { return dynamic_cast<CTestDocument*>(GetActiveDocument()); }
};

class CTestMDIFrame : public CUIMDIFrameWnd
{
    DECLARE_DYNCREATE(CTestMDIFrame)
public:
    CUIMenuBar menuBar;
    // Documents that cannot be reopened from a saved layout (name -> false);
    // a name not listed reopens.
    std::map<std::string, bool> reopenable;
    // The names the frame was asked to reopen, in order.
    std::vector<std::string> reopenRequests;
    // Set by LoadMDITestFrame.
    CMultiDocTemplate* docTemplate = nullptr;

    CFrameHelper& Helper() { return m_helper; }

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CUIMDIFrameWnd::OnCreate(cs) == -1 || !dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY))
            return -1;
        if (!menuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP))
            return -1;
        menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockBar(&menuBar);
        return 0;
    }

    // A new document named name (its title and path) in a new child.
    CTestChildFrame* OpenDoc(LPCSTR name)
    {
        if (docTemplate == nullptr)
            return nullptr;
        CDocument* doc = docTemplate->OpenDocumentFile(name, TRUE);
        if (doc == nullptr)
            return nullptr;
        if (doc->GetPathName() != name)
            doc->SetPathName(name, FALSE);
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = pos != nullptr ? doc->GetNextView(pos) : nullptr;
        return view != nullptr ? dynamic_cast<CTestChildFrame*>(view->GetParentFrame()) : nullptr;
    }

    CUIMDIChildWnd* OpenDocumentForState(LPCSTR name, CObject*) override
    {
        reopenRequests.push_back(name != nullptr ? name : "");
        auto found = reopenable.find(reopenRequests.back());
        if (found != reopenable.end() && !found->second)
            return nullptr;
        return OpenDoc(name);
    }

    // The document windows in the MDI client, in Z order.
    std::vector<CTestChildFrame*> Children() const
    {
        std::vector<CTestChildFrame*> list;
        for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (auto* frame = dynamic_cast<CTestChildFrame*>(CWnd::FromHandlePermanent(child)))
                list.push_back(frame);
        }
        return list;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// The application of the MDI tests: registers the test template once.
class CMDITestApp : public CWinApp
{
public:
    CMultiDocTemplate* docTemplate = nullptr;

    CMultiDocTemplate* EnsureTemplate()
    {
        if (docTemplate == nullptr) {
            docTemplate = new CMultiDocTemplate(IDR_MDI_TEST_DOC, RUNTIME_CLASS(CTestDocument),
                                                RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTestView));
            AddDocTemplate(docTemplate);
        }
        return docTemplate;
    }
};

// Loads frame (new, deleted with its window) as the application's main
// window at rect and shows it; FALSE when loading failed.
inline BOOL LoadMDITestFrame(CMDITestApp& app, CTestMDIFrame* frame, const CRect& rect = CRect(20, 20, 700, 520))
{
    frame->docTemplate = app.EnsureTemplate();
    app.m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MDI_TEST_FRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        app.m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->SetForegroundWindow();
    Pump(50);
    return TRUE;
}

inline CTestMDIFrame* CreateMDITestFrame(CMDITestApp& app, const CRect& rect = CRect(20, 20, 700, 520))
{
    CTestMDIFrame* frame = new CTestMDIFrame;
    if (!LoadMDITestFrame(app, frame, rect)) {
        delete frame;
        return nullptr;
    }
    return frame;
}

// Destroys the frame (its documents close without asking) and pumps.
inline void CloseMDITestFrame(CMDITestApp& app, CTestMDIFrame*& frame)
{
    if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) {
        app.CloseAllDocuments(TRUE);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
    }
    frame = nullptr;
    app.m_pMainWnd = nullptr;
    Pump(30);
}

// A fixture with the application and a loaded frame; TearDown closes it.
class MDITestFrameFixture : public ::testing::Test
{
protected:
    CMDITestApp app;
    CTestMDIFrame* frame = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = CreateMDITestFrame(app);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        CloseMDITestFrame(app, frame);
        AfxDeleteTempMaps();
    }
};

IMPLEMENT_DYNCREATE(CTestDocument, CDocument)
IMPLEMENT_DYNCREATE(CTestView, CView)
IMPLEMENT_DYNCREATE(CTestChildFrame, CUIMDIChildWnd)
IMPLEMENT_DYNCREATE(CTestMDIFrame, CUIMDIFrameWnd)

BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestMDIFrame, CUIMDIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

} // namespace uitest
