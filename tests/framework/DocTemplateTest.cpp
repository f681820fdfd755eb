// Document templates: their shared menu and accelerators, the
// application's list of them that the toolkit walks, their document string,
// and the documents and frames they open and close.
#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "../ui/InputSupport.h"

#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "res/resource.h"
#include "res/frame_ids.h"

#include <vector>

namespace {

// Counts its deletions, so that the list's ownership shows.
class CCountedTemplate : public CMultiDocTemplate
{
public:
    explicit CCountedTemplate(UINT nID, int* pDeleted)
        : CMultiDocTemplate(nID, nullptr, RUNTIME_CLASS(CFrameWnd), nullptr), m_pDeleted(pDeleted)
    {
    }
    ~CCountedTemplate() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

std::vector<CDocTemplate*> Walk(const CWinApp& app)
{
    std::vector<CDocTemplate*> seen;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos != nullptr;)
        seen.push_back(app.GetNextDocTemplate(pos));
    return seen;
}

TEST(DocTemplateTest, AnApplicationWithoutTemplatesHasAnEmptyList)
{
    CWinApp app("OrvaneNoTemplatesTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    EXPECT_EQ(app.GetFirstDocTemplatePosition(), nullptr);
    EXPECT_TRUE(Walk(app).empty());
}

// The resources of the template's id give its menu and accelerators; an id
// with only a menu leaves the table null, an unknown id leaves both null.
TEST(DocTemplateTest, AddingATemplateLoadsItsSharedResources)
{
    int deleted = 0;
    CCountedTemplate* pKept = nullptr;
    {
        CWinApp app("OrvaneTemplateResourcesTest");
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        const struct
        {
            UINT id;
            bool menu;
            bool accel;
        } cases[] = {
            {IDR_MAINFRAME, true, true},
            {IDR_UI_BUTTON_MENU, true, false},
            {0x7F00, false, false},
        };
        std::vector<CCountedTemplate*> added;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.id);
            CCountedTemplate* pTemplate = new CCountedTemplate(c.id, &deleted);
            EXPECT_EQ(pTemplate->m_hMenuShared, nullptr);
            app.AddDocTemplate(pTemplate);
            EXPECT_EQ(pTemplate->m_hMenuShared != nullptr, c.menu);
            EXPECT_EQ(pTemplate->m_hAccelTable != nullptr, c.accel);
            if (c.menu)
                EXPECT_TRUE(::IsMenu(pTemplate->m_hMenuShared));
            added.push_back(pTemplate);
        }
        // The main frame's accelerator: F1 runs 57664.
        ACCEL entry = {};
        ASSERT_EQ(::CopyAcceleratorTableA(added[0]->m_hAccelTable, &entry, 1), 1);
        EXPECT_EQ(entry.key, VK_F1);
        EXPECT_EQ(entry.cmd, 57664);

        // The walk gives them in the order they were added.
        std::vector<CDocTemplate*> seen = Walk(app);
        ASSERT_EQ(seen.size(), added.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], added[i]);
        EXPECT_TRUE(seen[0]->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)));
        EXPECT_TRUE(seen[0]->IsKindOf(RUNTIME_CLASS(CDocTemplate)));
        EXPECT_EQ(seen[0]->m_pFrameClass, RUNTIME_CLASS(CFrameWnd));
        EXPECT_EQ(deleted, 0);

        // A template the application keeps for itself stays alive.
        added[2]->m_bAutoDelete = FALSE;
        pKept = added[2];
    }
    // The other two went with the application.
    EXPECT_EQ(deleted, 2);
    delete pKept;
    EXPECT_EQ(deleted, 3);
}

// ---- Documents of a template ---------------------------------------------

using doctest::CNoteDoc;
using doctest::CNoteView;
using doctest::CTempPath;

// Fields of the document string by index; a missing field is FALSE and
// empty, an empty one is TRUE and empty.
TEST(DocTemplateTest, GetDocStringSplitsTheDocumentString)
{
    CMultiDocTemplate docTemplate(0x7F00, nullptr, nullptr, nullptr);
    const struct
    {
        LPCSTR strings;
        CDocTemplate::DocStringIndex index;
        BOOL found;
        LPCSTR field;
    } cases[] = {
        {"Notes\nNote\nNote file\nNotes (*.tst)\n.tst", CDocTemplate::windowTitle, TRUE, "Notes"},
        {"Notes\nNote\nNote file\nNotes (*.tst)\n.tst", CDocTemplate::docName, TRUE, "Note"},
        {"Notes\nNote\nNote file\nNotes (*.tst)\n.tst", CDocTemplate::fileNewName, TRUE, "Note file"},
        {"Notes\nNote\nNote file\nNotes (*.tst)\n.tst", CDocTemplate::filterName, TRUE, "Notes (*.tst)"},
        {"Notes\nNote\nNote file\nNotes (*.tst)\n.tst", CDocTemplate::filterExt, TRUE, ".tst"},
        {"Notes\nNote\nNote file\nNotes (*.tst)\n.tst", CDocTemplate::regFileTypeId, FALSE, ""},
        {"\nNote\n\n", CDocTemplate::windowTitle, TRUE, ""},
        {"\nNote\n\n", CDocTemplate::fileNewName, TRUE, ""},
        {"\nNote\n\n", CDocTemplate::filterName, TRUE, ""},
        {"\nNote\n\n", CDocTemplate::filterExt, FALSE, ""},
        {"", CDocTemplate::windowTitle, FALSE, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.strings << " #" << c.index);
        docTemplate.m_strDocStrings = c.strings;
        CString field = "stale";
        EXPECT_EQ(docTemplate.GetDocString(field, c.index), c.found);
        EXPECT_STREQ(field, c.field);
    }
}

// An application with one template of notes shown in plain frames.
class DocTemplateDocumentsTest : public ::testing::Test
{
protected:
    CWinApp m_app{"Notes"};
    CMultiDocTemplate* m_pTemplate = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        m_pTemplate = new CMultiDocTemplate(0x7F00, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CFrameWnd),
                                            RUNTIME_CLASS(CNoteView));
        m_app.AddDocTemplate(m_pTemplate);
        m_pTemplate->m_strDocStrings = "\nNote\nNote\nNotes (*.tst)\n.tst";
        CNoteDoc::s_nDeleted = 0;
    }
    void TearDown() override
    {
        m_app.CloseAllDocuments(TRUE);
        doctest::PumpPending();
        AfxDeleteTempMaps();
    }

    std::vector<CDocument*> Documents() const
    {
        std::vector<CDocument*> docs;
        for (POSITION pos = m_pTemplate->GetFirstDocPosition(); pos != nullptr;)
            docs.push_back(m_pTemplate->GetNextDoc(pos));
        return docs;
    }
    // The frames of the document's views, in the order of the views.
    static std::vector<CFrameWnd*> Frames(CDocument* pDoc)
    {
        std::vector<CFrameWnd*> frames;
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos != nullptr;)
            frames.push_back(pDoc->GetNextView(pos)->GetParentFrame());
        return frames;
    }
    static CString TitleOf(CWnd* pWnd)
    {
        CString text;
        pWnd->GetWindowText(text);
        return text;
    }
    static BOOL CALLBACK CountVisible(HWND hWnd, LPARAM lParam)
    {
        if (::IsWindowVisible(hWnd))
            ++*reinterpret_cast<int*>(lParam);
        return TRUE;
    }
    // The visible top-level windows of this thread.
    static int VisibleWindows()
    {
        int count = 0;
        ::EnumThreadWindows(::GetCurrentThreadId(), CountVisible, reinterpret_cast<LPARAM>(&count));
        return count;
    }
};

// File New makes "Note1", "Note2"...: each a document of the template in a
// visible frame of its own whose view shows it and got its initial update.
TEST_F(DocTemplateDocumentsTest, NewDocumentsAreNumberedInFramesOfTheirOwn)
{
    m_app.OnFileNew();
    m_app.OnFileNew();
    std::vector<CDocument*> docs = Documents();
    ASSERT_EQ(docs.size(), 2u);
    const char* titles[] = {"Note1", "Note2"};
    for (size_t i = 0; i < docs.size(); ++i)
    {
        SCOPED_TRACE(titles[i]);
        CDocument* pDoc = docs[i];
        EXPECT_TRUE(pDoc->IsKindOf(RUNTIME_CLASS(CNoteDoc)));
        EXPECT_STREQ(pDoc->GetTitle(), titles[i]);
        EXPECT_EQ(pDoc->GetDocTemplate(), m_pTemplate);
        EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
        std::vector<CFrameWnd*> frames = Frames(pDoc);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0]->IsWindowVisible());
        EXPECT_STREQ(TitleOf(frames[0]), CString("Notes - ") + titles[i]);
        CNoteView* pView = static_cast<CNoteView*>(frames[0]->GetActiveView());
        ASSERT_NE(pView, nullptr);
        EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CNoteView)));
        EXPECT_EQ(pView->GetDocument(), pDoc);
        EXPECT_EQ(pView->m_nUpdates, 1);
    }
}

// Opening a file reads it into a new document named after the file; a
// file that cannot be read leaves no document, no frame, and does not use
// up an untitled number.
TEST_F(DocTemplateDocumentsTest, OpeningAFileMakesADocumentOnlyWhenItReads)
{
    CTempPath file("orvane_template_open.tst");
    {
        CNoteDoc note;
        note.m_strText = "opened text";
        ASSERT_TRUE(note.OnSaveDocument(file.c_str()));
    }
    CNoteDoc* pDoc = static_cast<CNoteDoc*>(m_app.OpenDocumentFile(file.c_str()));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_STREQ(pDoc->m_strText, "opened text");
    EXPECT_STREQ(pDoc->GetTitle(), "orvane_template_open.tst");
    EXPECT_STREQ(pDoc->GetPathName(), file.c_str());
    EXPECT_FALSE(pDoc->IsModified());
    ASSERT_EQ(Frames(pDoc).size(), 1u);
    EXPECT_STREQ(TitleOf(Frames(pDoc)[0]), "Notes - orvane_template_open.tst");

    CTempPath missing("orvane_template_missing.tst");
    int windowsBefore = VisibleWindows();
    int deletedBefore = CNoteDoc::s_nDeleted;
    EXPECT_EQ(m_app.OpenDocumentFile(missing.c_str()), nullptr);
    EXPECT_EQ(Documents(), (std::vector<CDocument*>{pDoc}));
    EXPECT_EQ(VisibleWindows(), windowsBefore);
    EXPECT_EQ(CNoteDoc::s_nDeleted, deletedBefore + 1);

    m_app.OnFileNew();
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_STREQ(Documents()[1]->GetTitle(), "Note1");
}

// Save As of an untitled document proposes its title with the template's
// extension.
TEST_F(DocTemplateDocumentsTest, SaveAsProposesTheTitleWithTheExtension)
{
    CNoteDoc* pDoc = static_cast<CNoteDoc*>(m_pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag();
    EXPECT_FALSE(pDoc->DoFileSave());
    EXPECT_STREQ(pDoc->m_strProposedName, "Note1.tst");
}

// Another frame on a document keeps the first one's view class; the
// titles number the two windows, and closing every document takes all the
// frames and documents.
TEST_F(DocTemplateDocumentsTest, CloseAllDocumentsClosesEveryFrame)
{
    m_app.OnFileNew();
    m_app.OnFileNew();
    CDocument* pFirst = Documents()[0];
    CFrameWnd* pFrame = Frames(pFirst)[0];
    CFrameWnd* pOther = m_pTemplate->CreateNewFrame(pFirst, pFrame);
    ASSERT_NE(pOther, nullptr);
    m_pTemplate->InitialUpdateFrame(pOther, pFirst);
    EXPECT_TRUE(pOther->GetActiveView()->IsKindOf(RUNTIME_CLASS(CNoteView)));
    EXPECT_EQ(Frames(pFirst), (std::vector<CFrameWnd*>{pFrame, pOther}));
    EXPECT_STREQ(TitleOf(pFrame), "Notes - Note1:1");
    EXPECT_STREQ(TitleOf(pOther), "Notes - Note1:2");

    std::vector<HWND> windows = {pFrame->m_hWnd, pOther->m_hWnd, Frames(Documents()[1])[0]->m_hWnd};
    m_app.CloseAllDocuments(FALSE);
    for (HWND hWnd : windows)
        EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(CNoteDoc::s_nDeleted, 2);
}

// Every modified document is asked in turn until one is cancelled.
TEST_F(DocTemplateDocumentsTest, SaveAllModifiedStopsAtTheFirstCancel)
{
    const struct
    {
        LPCSTR name;
        int answers[2];
        BOOL result;
        int asked[2];
    } cases[] = {
        {"no, no", {IDNO, IDNO}, TRUE, {1, 1}},
        {"no, cancel", {IDNO, IDCANCEL}, FALSE, {1, 1}},
        {"cancel first", {IDCANCEL, IDNO}, FALSE, {1, 0}},
    };
    m_app.OnFileNew();
    m_app.OnFileNew();
    std::vector<CDocument*> docs = Documents();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 2; ++i)
        {
            CNoteDoc* pDoc = static_cast<CNoteDoc*>(docs[i]);
            pDoc->SetModifiedFlag();
            pDoc->m_nSaveChangesAnswer = c.answers[i];
            pDoc->m_nSaveChangesAsked = 0;
        }
        EXPECT_EQ(m_app.SaveAllModified(), c.result);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(static_cast<CNoteDoc*>(docs[i])->m_nSaveChangesAsked, c.asked[i]);
    }
}

// Left on screen for a look: two notes, the first in two windows.
// ORVANE_SHOT names the file.
TEST_F(DocTemplateDocumentsTest, Screenshot)
{
    const char* shot = getenv("ORVANE_SHOT");
    if (!shot)
        GTEST_SKIP() << "ORVANE_SHOT not set";
    m_app.OnFileNew();
    m_app.OnFileNew();
    CNoteDoc* pFirst = static_cast<CNoteDoc*>(Documents()[0]);
    pFirst->m_strText = "The first note, shown twice";
    CFrameWnd* pOther = m_pTemplate->CreateNewFrame(pFirst, Frames(pFirst)[0]);
    ASSERT_NE(pOther, nullptr);
    m_pTemplate->InitialUpdateFrame(pOther, pFirst);
    pFirst->UpdateAllViews(nullptr);
    static_cast<CNoteDoc*>(Documents()[1])->m_strText = "The second note";
    Documents()[1]->UpdateAllViews(nullptr);
    int x = 10;
    for (CFrameWnd* pFrame : {Frames(pFirst)[0], pOther, Frames(Documents()[1])[0]})
    {
        ::SetWindowPos(pFrame->m_hWnd, HWND_TOP, x, x, 320, 180, SWP_SHOWWINDOW);
        x += 120;
    }
    uitest::Pump(300);
    std::string cmd = std::string("import -window root ") + shot;
    EXPECT_EQ(system(cmd.c_str()), 0);
}

}  // namespace
