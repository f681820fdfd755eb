// Documents: reading and writing through Serialize, Save and Save As, the
// "Save changes" question, the views of a document and their updates, and
// closing a document with its frames.
#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "../ui/InputSupport.h"

#include <string>
#include <vector>

using doctest::CNoteDoc;
using doctest::CNoteView;
using doctest::CTempPath;

namespace {

// An id without resources: frames made from it take the application's title.
const UINT kNoResources = 0x7F00;

// Stores part of its data, then fails as a full disk would.
class CFailingNoteDoc : public CNoteDoc
{
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_strText;
            ar.Flush();
            AfxThrowArchiveException(CArchiveException::generic);
        }
        CNoteDoc::Serialize(ar);
    }
};

class DocumentTest : public ::testing::Test
{
protected:
    CWinApp m_app{"Notes"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CNoteDoc::s_nDeleted = 0;
    }
    void TearDown() override
    {
        for (CFrameWnd* pFrame : m_frames)
        {
            if (::IsWindow(pFrame->GetSafeHwnd()))
                pFrame->DestroyWindow();
        }
        doctest::PumpPending();
        AfxDeleteTempMaps();
    }

    // A frame with one note view of pDoc, as a template makes it.
    CFrameWnd* OpenFrame(CDocument* pDoc)
    {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CNoteView);
        context.m_pCurrentDoc = pDoc;
        CFrameWnd* pFrame = new CFrameWnd;
        if (!pFrame->LoadFrame(kNoResources, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
            return nullptr;
        pFrame->InitialUpdateFrame(TRUE);
        m_frames.push_back(pFrame);
        return pFrame;
    }
    static CNoteView* ViewOf(CFrameWnd* pFrame) { return static_cast<CNoteView*>(pFrame->GetActiveView()); }
    static std::vector<CView*> Views(const CDocument& doc)
    {
        std::vector<CView*> views;
        for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;)
            views.push_back(doc.GetNextView(pos));
        return views;
    }
    static CString TitleOf(CWnd* pWnd)
    {
        CString text;
        pWnd->GetWindowText(text);
        return text;
    }
    // The middle of the caption's close button, in screen coordinates.
    static CPoint CloseButtonOf(HWND hFrame)
    {
        CRect window;
        ::GetWindowRect(hFrame, &window);
        int border = ::GetSystemMetrics(SM_CXFRAME);
        return CPoint(window.right - border - ::GetSystemMetrics(SM_CXSIZE) / 2 - 1,
                      window.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2);
    }

    std::vector<CFrameWnd*> m_frames;
};

TEST_F(DocumentTest, ASavedDocumentReadsBackThroughSerialize)
{
    CTempPath file("orvane_note_roundtrip.tst");
    CNoteDoc saved;
    saved.m_strText = "blue heron";
    saved.m_nValue = -42;
    saved.SetModifiedFlag();
    ASSERT_TRUE(saved.OnSaveDocument(file.c_str()));
    EXPECT_FALSE(saved.IsModified());

    CNoteDoc opened;
    opened.m_strText = "left over";
    ASSERT_TRUE(opened.OnOpenDocument(file.c_str()));
    EXPECT_STREQ(opened.m_strText, "blue heron");
    EXPECT_EQ(opened.m_nValue, -42);
    EXPECT_FALSE(opened.IsModified());
    EXPECT_EQ(opened.m_nErrorsReported, 0);
}

// A file that cannot be opened leaves the document as it was; one that
// breaks off while reading leaves no half-read contents. Both are reported.
TEST_F(DocumentTest, AFileThatCannotBeReadIsReportedAndRefused)
{
    CTempPath truncated("orvane_note_truncated.tst");
    {
        CNoteDoc full;
        full.m_strText = "a longer text than what is left";
        full.m_nValue = 7;
        ASSERT_TRUE(full.OnSaveDocument(truncated.c_str()));
        std::string bytes = doctest::ReadBytes(truncated.c_str());
        doctest::WriteBytes(truncated.c_str(), bytes.substr(0, 10));
    }
    CTempPath missing("orvane_note_missing.tst");
    const struct
    {
        LPCSTR name;
        LPCSTR path;
        LPCSTR textAfter;
    } cases[] = {
        {"missing", missing.c_str(), "kept"},
        {"truncated", truncated.c_str(), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CNoteDoc doc;
        doc.m_strText = "kept";
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        EXPECT_EQ(doc.m_nErrorsReported, 1);
        EXPECT_STREQ(doc.m_strText, c.textAfter);
    }
}

// A save that cannot create the file, or fails while writing, is reported,
// keeps the modified flag and leaves no half-written file behind.
TEST_F(DocumentTest, AFailedSaveIsReportedAndLeavesNoFile)
{
    CTempPath written("orvane_note_failing.tst");
    std::string noFolder = std::string(written.c_str()) + ".missing\\note.tst";
    CNoteDoc plain;
    CFailingNoteDoc failing;
    const struct
    {
        LPCSTR name;
        CNoteDoc* pDoc;
        LPCSTR path;
    } cases[] = {
        {"no such folder", &plain, noFolder.c_str()},
        {"fails while writing", &failing, written.c_str()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.pDoc->m_strText = "unsaved";
        c.pDoc->SetModifiedFlag();
        EXPECT_FALSE(c.pDoc->OnSaveDocument(c.path));
        EXPECT_EQ(c.pDoc->m_nErrorsReported, 1);
        EXPECT_TRUE(c.pDoc->IsModified());
        EXPECT_EQ(::GetFileAttributesA(c.path), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(DocumentTest, ThePathNameGivesTheTitle)
{
    CTempPath file("orvane_titled.tst");
    CNoteDoc doc;
    doc.SetTitle("Note1");
    doc.SetPathName(file.c_str(), FALSE);
    EXPECT_STREQ(doc.GetTitle(), "orvane_titled.tst");
    EXPECT_STREQ(doc.GetPathName(), file.c_str());
}

// Save writes to the document's path; without one, or over a read-only
// file, it asks for a name first (Save As), starting from the title or the
// old path. A cancelled Save As writes nothing and changes nothing.
TEST_F(DocumentTest, SaveAsksForANameOnlyWhenItHasNoWritablePath)
{
    CTempPath chosen("orvane_note_chosen.tst");
    CTempPath existing("orvane_note_existing.tst");
    CTempPath readOnly("orvane_note_readonly.tst");
    const struct
    {
        LPCSTR name;
        LPCSTR path;          // the document's path before saving; null: untitled
        bool readOnly;
        LPCSTR answer;        // the Save As answer; "" cancels
        BOOL result;
        int asked;
        LPCSTR proposed;
        LPCSTR pathAfter;
    } cases[] = {
        {"untitled, cancelled", nullptr, false, "", FALSE, 1, "Note", ""},
        {"untitled, named", nullptr, false, chosen.c_str(), TRUE, 1, "Note", chosen.c_str()},
        {"titled", existing.c_str(), false, "", TRUE, 0, "", existing.c_str()},
        {"read-only", readOnly.c_str(), true, chosen.c_str(), TRUE, 1, readOnly.c_str(), chosen.c_str()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::SetFileAttributesA(chosen.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(chosen.c_str());
        CNoteDoc doc;
        doc.SetTitle("Note");
        if (c.path != nullptr)
        {
            doctest::WriteBytes(c.path, "old");
            if (c.readOnly)
                ::SetFileAttributesA(c.path, FILE_ATTRIBUTE_READONLY);
            doc.SetPathName(c.path, FALSE);
        }
        doc.m_strText = "saved text";
        doc.SetModifiedFlag();
        doc.m_strSaveAsAnswer = c.answer;

        EXPECT_EQ(doc.DoFileSave(), c.result);
        EXPECT_EQ(doc.m_nSaveAsAsked, c.asked);
        EXPECT_STREQ(doc.m_strProposedName, c.proposed);
        EXPECT_STREQ(doc.GetPathName(), c.pathAfter);
        EXPECT_EQ(doc.IsModified(), !c.result);
        if (c.result)
        {
            CNoteDoc reread;
            ASSERT_TRUE(reread.OnOpenDocument(c.pathAfter));
            EXPECT_STREQ(reread.m_strText, "saved text");
        }
        else
            EXPECT_FALSE(chosen.Exists());
        if (c.readOnly)
            EXPECT_EQ(doctest::ReadBytes(c.path), "old");
    }
}

// The question is asked only of a modified document. Yes saves (and a
// cancelled Save As then stops the close), No goes on without saving,
// Cancel stops.
TEST_F(DocumentTest, SaveModifiedFollowsTheAnswer)
{
    CTempPath file("orvane_note_answer.tst");
    const struct
    {
        LPCSTR name;
        bool modified;
        int answer;
        LPCSTR saveAs;
        BOOL result;
        int asked;
        bool saved;
    } cases[] = {
        {"unmodified", false, IDCANCEL, "", TRUE, 0, false},
        {"yes", true, IDYES, file.c_str(), TRUE, 1, true},
        {"yes, Save As cancelled", true, IDYES, "", FALSE, 1, false},
        {"no", true, IDNO, file.c_str(), TRUE, 1, false},
        {"cancel", true, IDCANCEL, file.c_str(), FALSE, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(file.c_str());
        CNoteDoc doc;
        doc.SetTitle("Note3");
        doc.SetModifiedFlag(c.modified);
        doc.m_nSaveChangesAnswer = c.answer;
        doc.m_strSaveAsAnswer = c.saveAs;
        EXPECT_EQ(doc.SaveModified(), c.result);
        EXPECT_EQ(doc.m_nSaveChangesAsked, c.asked);
        if (c.asked > 0)
            EXPECT_STREQ(doc.m_strLastPrompt, "Save changes to Note3?");
        EXPECT_EQ(file.Exists(), c.saved);
    }
}

// A document with a file is named by its file name in the question.
TEST_F(DocumentTest, TheQuestionNamesTheFile)
{
    CTempPath file("orvane_note_named.tst");
    CNoteDoc doc;
    doc.SetPathName(file.c_str(), FALSE);
    doc.SetModifiedFlag();
    doc.m_nSaveChangesAnswer = IDNO;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_STREQ(doc.m_strLastPrompt, "Save changes to orvane_note_named.tst?");
}

// Views join the document of the frame's context when they are made and
// leave it when destroyed; the frames' titles number the windows of a
// document shown twice.
TEST_F(DocumentTest, ViewsJoinAndLeaveTheirDocument)
{
    CNoteDoc* pDoc = new CNoteDoc;
    pDoc->SetTitle("Note1");
    CFrameWnd* pFirst = OpenFrame(pDoc);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(ViewOf(pFirst)->GetDocument(), pDoc);
    EXPECT_EQ(pFirst->GetActiveDocument(), pDoc);
    EXPECT_STREQ(TitleOf(pFirst), "Notes - Note1");

    CFrameWnd* pSecond = OpenFrame(pDoc);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(Views(*pDoc), (std::vector<CView*>{ViewOf(pFirst), ViewOf(pSecond)}));
    EXPECT_STREQ(TitleOf(pFirst), "Notes - Note1:1");
    EXPECT_STREQ(TitleOf(pSecond), "Notes - Note1:2");

    pSecond->DestroyWindow();
    EXPECT_EQ(Views(*pDoc), (std::vector<CView*>{ViewOf(pFirst)}));
    EXPECT_STREQ(TitleOf(pFirst), "Notes - Note1");
    EXPECT_EQ(CNoteDoc::s_nDeleted, 0);

    // The last view takes an auto-deleted document with it.
    pFirst->DestroyWindow();
    EXPECT_EQ(CNoteDoc::s_nDeleted, 1);
}

TEST_F(DocumentTest, ADocumentThatIsNotAutoDeletedOutlivesItsViews)
{
    CNoteDoc doc;
    doc.m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = OpenFrame(&doc);
    ASSERT_NE(pFrame, nullptr);
    CView* pView = pFrame->GetActiveView();
    ASSERT_EQ(Views(doc), (std::vector<CView*>{pView}));
    pFrame->DestroyWindow();
    EXPECT_TRUE(Views(doc).empty());
    EXPECT_EQ(CNoteDoc::s_nDeleted, 0);
}

// Every view but the sender gets the hint; the first update a view gets is
// its initial one (no sender, no hint).
TEST_F(DocumentTest, UpdateAllViewsSkipsTheSender)
{
    CNoteDoc* pDoc = new CNoteDoc;
    CNoteView* pFirst = ViewOf(OpenFrame(pDoc));
    CNoteView* pSecond = ViewOf(OpenFrame(pDoc));
    ASSERT_EQ(pFirst->m_nUpdates, 1);
    EXPECT_EQ(pFirst->m_updates[0].pSender, nullptr);
    EXPECT_EQ(pFirst->m_updates[0].lHint, 0);
    ASSERT_EQ(pSecond->m_nUpdates, 1);

    CPtrList hint;  // any object serves as the hint
    pDoc->UpdateAllViews(pFirst, 7, &hint);
    EXPECT_EQ(pFirst->m_nUpdates, 1);
    ASSERT_EQ(pSecond->m_nUpdates, 2);
    EXPECT_EQ(pSecond->m_updates[1].pSender, pFirst);
    EXPECT_EQ(pSecond->m_updates[1].lHint, 7);
    EXPECT_EQ(pSecond->m_updates[1].pHint, &hint);

    pDoc->UpdateAllViews(nullptr);
    EXPECT_EQ(pFirst->m_nUpdates, 2);
    EXPECT_EQ(pSecond->m_nUpdates, 3);
}

// A frame may close without a question while another frame shows the
// document; the last one asks, and Cancel keeps it.
TEST_F(DocumentTest, OnlyTheLastFrameAsksBeforeClosing)
{
    CNoteDoc* pDoc = new CNoteDoc;
    pDoc->SetModifiedFlag();
    pDoc->m_nSaveChangesAnswer = IDCANCEL;
    CFrameWnd* pFirst = OpenFrame(pDoc);
    CFrameWnd* pSecond = OpenFrame(pDoc);
    EXPECT_TRUE(pDoc->CanCloseFrame(pFirst));
    EXPECT_EQ(pDoc->m_nSaveChangesAsked, 0);

    pFirst->DestroyWindow();
    EXPECT_FALSE(pDoc->CanCloseFrame(pSecond));
    EXPECT_EQ(pDoc->m_nSaveChangesAsked, 1);
    pDoc->m_nSaveChangesAnswer = IDNO;
    EXPECT_TRUE(pDoc->CanCloseFrame(pSecond));
}

// Closing the document destroys every frame that shows it, then the
// document itself.
TEST_F(DocumentTest, ClosingTheDocumentClosesItsFrames)
{
    CNoteDoc* pDoc = new CNoteDoc;
    CFrameWnd* pFirst = OpenFrame(pDoc);
    CFrameWnd* pSecond = OpenFrame(pDoc);
    HWND hFirst = pFirst->GetSafeHwnd(), hSecond = pSecond->GetSafeHwnd();
    pDoc->OnCloseDocument();
    EXPECT_FALSE(::IsWindow(hFirst));
    EXPECT_FALSE(::IsWindow(hSecond));
    EXPECT_EQ(CNoteDoc::s_nDeleted, 1);
}

// The file commands a user gives in the frame reach the document through
// its active view: Ctrl+S on an untitled note asks for a name and saves.
TEST_F(DocumentTest, SaveTypedInTheFrameReachesTheDocument)
{
    CTempPath file("orvane_note_typed.tst");
    CNoteDoc* pDoc = new CNoteDoc;
    pDoc->SetTitle("Typed");
    pDoc->m_strText = "typed note";
    pDoc->SetModifiedFlag();
    pDoc->m_strSaveAsAnswer = file.c_str();
    CFrameWnd* pFrame = OpenFrame(pDoc);
    ASSERT_NE(pFrame, nullptr);
    ACCEL save = {FCONTROL | FVIRTKEY, 'S', ID_FILE_SAVE};
    pFrame->m_hAccelTable = ::CreateAcceleratorTableA(&save, 1);
    m_app.m_pMainWnd = pFrame;
    ::SetWindowPos(pFrame->m_hWnd, HWND_TOP, 40, 40, 320, 200, SWP_SHOWWINDOW);
    pFrame->SetForegroundWindow();
    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }));
    pFrame->GetActiveView()->SetFocus();

    // The message loop's pre-translation turns the key into the command.
    uitest::Chord(VK_CONTROL, 'S');
    uitest::PumpUntil([&] { return pDoc->m_nSaveAsAsked > 0; });

    EXPECT_EQ(pDoc->m_nSaveAsAsked, 1);
    EXPECT_STREQ(pDoc->GetPathName(), file.c_str());
    EXPECT_STREQ(TitleOf(pFrame), "Notes - orvane_note_typed.tst");
    EXPECT_FALSE(pDoc->IsModified());
    ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
    pFrame->m_hAccelTable = nullptr;
    m_app.m_pMainWnd = nullptr;
}

// The user closes the only frame of a modified note with its close button: Cancel
// keeps frame and note, No closes both unsaved, Yes saves first (and a
// cancelled Save As keeps them).
TEST_F(DocumentTest, ClosingTheFrameAsksAboutTheModifiedDocument)
{
    CTempPath file("orvane_note_closed.tst");
    const struct
    {
        LPCSTR name;
        int answer;
        LPCSTR saveAs;
        bool closed;
        bool saved;
    } cases[] = {
        {"cancel", IDCANCEL, "", false, false},
        {"yes, Save As cancelled", IDYES, "", false, false},
        {"no", IDNO, "", true, false},
        {"yes", IDYES, file.c_str(), true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(file.c_str());
        CNoteDoc::s_nDeleted = 0;
        CNoteDoc::s_nSaveChangesAsked = 0;
        CNoteDoc* pDoc = new CNoteDoc;
        pDoc->SetTitle("Closing");
        pDoc->SetModifiedFlag();
        pDoc->m_nSaveChangesAnswer = c.answer;
        pDoc->m_strSaveAsAnswer = c.saveAs;
        CFrameWnd* pFrame = OpenFrame(pDoc);
        ASSERT_NE(pFrame, nullptr);
        HWND hFrame = pFrame->m_hWnd;
        ::SetWindowPos(hFrame, HWND_TOP, 60, 60, 300, 200, SWP_SHOWWINDOW);
        pFrame->SetForegroundWindow();
        ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetForegroundWindow() == hFrame; }));

        CPoint close = CloseButtonOf(hFrame);
        ASSERT_EQ(::SendMessageA(hFrame, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y)), HTCLOSE);
        // The caption button tracks the mouse in a loop of its own until the
        // button goes up: the click comes from another thread.
        std::vector<INPUT> click = {uitest::MouseMoveInput(close), uitest::ButtonInput(TRUE),
                                    uitest::ButtonInput(FALSE), uitest::Pause()};
        ASSERT_TRUE(uitest::PlayWhilePumping(click));
        uitest::PumpUntilInputHandled();

        // The question was asked once, whatever the answer.
        EXPECT_EQ(CNoteDoc::s_nSaveChangesAsked, 1);
        EXPECT_EQ(::IsWindow(hFrame) == FALSE, c.closed);
        EXPECT_EQ(CNoteDoc::s_nDeleted, c.closed ? 1 : 0);
        EXPECT_EQ(file.Exists(), c.saved);
        if (!c.closed)
        {
            EXPECT_EQ(pFrame->GetActiveDocument(), pDoc);
            EXPECT_TRUE(pDoc->IsModified());
            pDoc->SetModifiedFlag(FALSE);
            pFrame->DestroyWindow();
        }
        m_frames.clear();
    }
}

}  // namespace
