// The editor's message pane over a file that does not open, stepped over
// with the arrow keys: the message names the file and its reason, ends
// visibly shortened where the pane is too narrow for it, and goes once the
// next picture shows.
#include "tests/app/EditorTestSupport.h"

#include <map>
#include <string>
#include <vector>

#include "tests/app/UnopenableFiles.h"

using namespace edittest;
using namespace uitest;

namespace {

class EditStatusMessageTest : public EditorFixture
{
protected:
    void PressKey(WORD vk)
    {
        Key(vk);
        ASSERT_TRUE(InputTaken::Wait(frameWindow));
        ASSERT_TRUE(WaitForIdle());
    }

    // The columns of the message pane's text pixels, right to left, each
    // as the rows it covers (top, bottom); a text pixel is one far from
    // the pane's commonest colour.
    struct Column
    {
        int x, top, bottom;
    };
    std::vector<Column> TextColumns() const
    {
        CUIStatusBar& bar = frame->GetStatusBar();
        const CRect pane(bar.GetPane(0)->rect);
        const std::vector<DWORD> px = ReadPixels(bar.GetSafeHwnd(), pane.left, pane.top, pane.Width(), pane.Height());
        std::map<DWORD, int> counts;
        for (DWORD p : px)
            ++counts[p & 0xFFFFFF];
        DWORD back = 0;
        int most = 0;
        for (const auto& c : counts)
            if (c.second > most) {
                most = c.second;
                back = c.first;
            }
        auto isText = [&](DWORD p) {
            int d = 0;
            for (int shift = 0; shift < 24; shift += 8)
                d += std::abs((int)((p >> shift) & 0xFF) - (int)((back >> shift) & 0xFF));
            return d > 200;
        };
        std::vector<Column> columns;
        // The pane's border and its inner margin are left out.
        for (int x = pane.Width() - 4; x >= 3; --x) {
            int top = -1, bottom = -1;
            for (int y = 2; y < pane.Height() - 2; ++y)
                if (isText(px[(size_t)y * pane.Width() + x])) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            if (top >= 0)
                columns.push_back({x, top, bottom});
        }
        return columns;
    }
};

}  // namespace

TEST_F(EditStatusMessageTest, AFileThatDoesNotOpenIsNamedShortenedVisiblyAndForgottenAtTheNextPicture)
{
    ASSERT_TRUE(WritePicture(File("a.bmp"), 320, 200, RGB(200, 40, 40)));
    ASSERT_TRUE(WritePicture(File("c.bmp"), 320, 200, RGB(40, 200, 40)));
    ASSERT_TRUE(WritePicture(File("d.bmp"), 320, 200, RGB(40, 40, 200)));
    const std::string text = "These bytes are no picture at all, only a note under a picture's name.";
    ASSERT_TRUE(unopenable::WriteFileBytes(File("broken.jpg"), std::vector<uint8_t>(text.begin(), text.end())));
    // The pointer rests off the editor: a button under it would show its
    // own prompt where the idle message is read.
    const CPoint away(::GetSystemMetrics(SM_CXSCREEN) - 2, ::GetSystemMetrics(SM_CYSCREEN) - 2);
    MoveTo(away);
    CPoint at;
    for (DWORD start = ::GetTickCount(); (!::GetCursorPos(&at) || at != away) && ::GetTickCount() - start < 30000;)
        Pump(20);
    ASSERT_EQ(away, at);
    ASSERT_TRUE(OpenEditor({File("a.bmp"), File("broken.jpg"), File("c.bmp"), File("d.bmp")}, 0));
    const std::string idle = Pane(0);

    // Right passes over the broken file to the next picture and says why.
    PressKey(VK_RIGHT);
    ASSERT_EQ(2, frame->GetCurrentIndex());
    const std::string message = Pane(0);
    ASSERT_EQ(0u, message.find("\"broken.jpg\" did not open: ")) << message;
    ASSERT_GT(message.size(), strlen("\"broken.jpg\" did not open: ")) << "the reason is given";
    frame->GetStatusBar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EditorScreenshot(frameWindow, "editor_status_message.bmp");

    // The whole message does not fit a window of this width: it ends in
    // three dots (short marks on one row), not in letters cut off.
    const std::vector<Column> columns = TextColumns();
    ASSERT_FALSE(columns.empty()) << "the message is drawn";
    int dots = 0;
    size_t i = 0;
    const int baseline = columns[0].bottom;
    while (i < columns.size() && dots < 3) {
        const Column& c = columns[i];
        EXPECT_LE(c.bottom - c.top, 2) << "a tall mark at x " << c.x << ": the text is cut, not shortened";
        EXPECT_EQ(baseline, c.bottom) << "a mark off the dots' row at x " << c.x;
        // A dot's columns are adjacent; a gap starts the next one.
        size_t j = i + 1;
        while (j < columns.size() && columns[j].x == columns[j - 1].x - 1)
            ++j;
        ++dots;
        i = j;
    }
    EXPECT_EQ(3, dots);
    ASSERT_LT(i, columns.size()) << "text comes before the dots";
    EXPECT_GT(columns[i].bottom - columns[i].top, 2) << "letters come before the dots";
    // The message has the room the progress pane takes only while a run
    // shows its progress: the file's name and more are seen.
    EXPECT_GT(frame->GetStatusBar().GetPane(0)->rect.right - frame->GetStatusBar().GetPane(0)->rect.left, 150);

    // The next picture shows: the message about the file passed over goes.
    PressKey(VK_RIGHT);
    ASSERT_EQ(3, frame->GetCurrentIndex());
    EXPECT_EQ(idle, Pane(0));
    EXPECT_EQ(std::string::npos, Pane(0).find("did not open"));
}
