// The editor opened from the browser the way a user opens it: a double
// click on a thumbnail. The editor shows the picture fitted with its place
// in the folder, the browser steps aside, a close cancelled at the save
// question keeps it, and closing the editor brings the browser back as the
// main window. A file that does not open shows the editor with the reason
// in a message box and no file named.
#include "tests/app/BrowserWndTestSupport.h"

#include <gtest/gtest.h>

#include "editor/EditFrameWnd.h"
#include "tests/app/EditorTestSupport.h"
#include "tests/app/UnopenableFiles.h"

using namespace browsertest;

namespace {

// Hides the browser's top-level window when the browser asks, as the
// browser frame does.
class CHidingHost : public CRecordingHost
{
public:
    explicit CHidingHost(CWnd& frame) : m_frame(frame) {}
    void HideBrowserFrame() override { m_frame.ShowWindow(SW_HIDE); }

private:
    CWnd& m_frame;
};

class EditFrameBrowserTest : public BrowserWndFixture
{
protected:
    EditFrameBrowserTest() : BrowserWndFixture("EditFrameBrowser"), hiding(host) {}
    void SetUp() override
    {
        BrowserWndFixture::SetUp();
        CBrowserWnd::SetHost(&hiding);
        AppSettings().m_showFullPath = 0;
    }
    CHidingHost hiding;
};

} // namespace

TEST_F(EditFrameBrowserTest, ADoubleClickedPictureOpensInTheEditorAndClosingItBringsTheBrowserBack)
{
    const std::string folder = Folder("pictures");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 120, 90, RGB(200, 30, 30)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 1600, 1200, RGB(30, 200, 30)));
    ASSERT_TRUE(MakeSolid(folder + "\\c.bmp", 120, 90, RGB(30, 30, 200)));
    ASSERT_TRUE(ShowAndWait(folder));
    const int row = RowOf(folder + "\\b.bmp");
    ASSERT_GE(row, 0);

    const CPoint at = RowCentreOnScreen(row);
    DoubleClick(at);
    CEditFrameWnd* editor = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            editor = dynamic_cast<CEditFrameWnd*>(AfxGetMainWnd());
            return editor != nullptr && editor->IsWindowVisible();
        },
        10000))
        << "no editor after the double click";
    Pump(300);
    EXPECT_EQ("Orvane Editor - b.bmp", edittest::WindowCaption(editor->GetSafeHwnd()));
    EXPECT_STREQ("2/3", editor->GetStatusText(1));
    EXPECT_EQ(kZoomModeFitImage, editor->GetView().GetZoomMode());
    EXPECT_LT(editor->GetView().GetZoom().num * 1.0 / editor->GetView().GetZoom().den, 1.0)
        << "a picture larger than the view is shown reduced";
    EXPECT_FALSE(host.IsWindowVisible()) << "the browser steps aside";

    // Alt+F4 on the editor with an unsaved change, Cancel at the save
    // question: the editor stays, and the browser stays hidden.
    const HWND editorWindow = editor->GetSafeHwnd();
    editor->GetView().m_history.SetModified(true);
    {
        edittest::MessageBoxAnswer cancel(VK_ESCAPE);
        ::SetForegroundWindow(editorWindow);
        Pump(100);
        Chord(VK_MENU, VK_F4);
        ASSERT_TRUE(PumpUntil([&] { return cancel.Answered(); }, 30000)) << "no save question";
        Pump(200);
    }
    ASSERT_TRUE(::IsWindow(editorWindow)) << "Cancel keeps the editor";
    EXPECT_EQ(editor, AfxGetMainWnd());
    EXPECT_FALSE(host.IsWindowVisible());

    // Without the change Alt+F4 closes it.
    editor->GetView().m_history.SetModified(false);
    ::SetForegroundWindow(editorWindow);
    Pump(100);
    Chord(VK_MENU, VK_F4);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(editorWindow); }, 30000)) << "Alt+F4 left the editor open";
    EXPECT_EQ(&host, AfxGetMainWnd()) << "the browser is the main window again";
    EXPECT_TRUE(host.IsWindowVisible()) << "the browser is shown again";
}

TEST_F(EditFrameBrowserTest, ADoubleClickedFileThatDoesNotOpenShowsTheEditorSayingWhy)
{
    const std::string folder = Folder("unopenable");
    ASSERT_TRUE(unopenable::WriteAll(folder));
    // The list would make a thumbnail of the 1.2 GB picture for long.
    ASSERT_TRUE(::DeleteFileA((folder + "\\huge.png").c_str()));
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 120, 90, RGB(200, 30, 30)));
    ASSERT_TRUE(ShowAndWait(folder));
    int tried = 0;
    for (const unopenable::File& kind : unopenable::Kinds()) {
        const int row = RowOf(folder + "\\" + kind.name);
        if (row < 0)
            continue; // the one never written, and the one deleted
        ++tried;
        SCOPED_TRACE(kind.what);
        const CPoint at = RowCentreOnScreen(row);
        edittest::MessageBoxAnswer ok(VK_RETURN);
        DoubleClick(at);
        CEditFrameWnd* editor = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                editor = dynamic_cast<CEditFrameWnd*>(AfxGetMainWnd());
                return editor != nullptr && editor->IsWindowVisible() && ok.Answered();
            },
            15000))
            << "no editor saying why";
        EXPECT_NE(std::string::npos, ok.Text().find(kind.reason)) << ok.Text();
        EXPECT_NE(std::string::npos, ok.Text().find(kind.name)) << ok.Text();
        Pump(200);
        EXPECT_EQ("Orvane Editor", edittest::WindowCaption(editor->GetSafeHwnd()));
        EXPECT_STREQ("", editor->GetStatusText(CEditImageWnd::kPaneInfo));
        EXPECT_FALSE(editor->GetView().GetImage().HasPixels());

        const HWND editorWindow = editor->GetSafeHwnd();
        ::SetForegroundWindow(editorWindow);
        Pump(100);
        Chord(VK_MENU, VK_F4);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(editorWindow); }, 30000));
        ASSERT_TRUE(host.IsWindowVisible());
        ::SetForegroundWindow(host.GetSafeHwnd());
        Pump(100);
    }
    EXPECT_EQ(5, tried);
}
