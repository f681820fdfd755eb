// The browser's label edit, opened with F2, as the user sees it: its
// pixels read back from the edit under Xvfb.
#include "tests/app/BrowserWndTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "framework/Utf8Text.h"

using namespace uitest;
using namespace browsertest;

namespace {

class LabelEditTest : public BrowserWndFixture
{
protected:
    LabelEditTest() : BrowserWndFixture("LabelEditTest") {}
};

// The top row of ink in the columns [left, right) of an edit's pixels,
// inside the one-pixel frame the edit draws on its client's edge; -1 for
// none. Ink is what stands out from the edit's ground, read inside the
// frame's bottom-right corner.
int TopInkRow(const std::vector<DWORD>& pixels, int width, int height, int left, int right)
{
    const auto brightness = [](DWORD p) { return (int)((p >> 16) & 255) + (int)((p >> 8) & 255) + (int)(p & 255); };
    const int ground = brightness(pixels[(size_t)(height - 2) * width + width - 2]);
    for (int y = 1; y < height - 1; ++y)
        for (int x = (std::max)(left, 1); x < (std::min)(right, width - 1); ++x)
            if (std::abs(brightness(pixels[(size_t)y * width + x]) - ground) > 150)
                return y;
    return -1;
}

// F2 on a picture named with accented capitals beside their plain letters,
// in the views that edit a label in a field of one line: in the edit the
// accent shows above each capital, so its ink starts above the plain
// letter's. The edit's frame painted over the accents: Ä and Ü read A and U.
TEST_F(LabelEditTest, F2ShowsTheAccentsAboveCapitals)
{
    const std::string folder = Folder("files");
    const std::string name = "\xC3\x84" "A\xC3\x9CU.bmp"; // ÄAÜU.bmp
    const std::string path = folder + "\\" + name;
    ASSERT_TRUE(MakeSolid(path, 40, 30, RGB(30, 160, 90)));
    ASSERT_TRUE(ShowAndWait(folder));
    // Positions in the edit, in UTF-16 units.
    struct Pair
    {
        const char* letters;
        int accented;
        int plain;
    };
    const Pair pairs[] = {{"\xC3\x84 and A", 0, 1}, {"\xC3\x9C and U", 2, 3}};
    struct View
    {
        const char* name;
        int mode;
    };
    const View views[] = {{"thumbnails", CBrowserListCtrl::kModeThumbnails},
                          {"details", CBrowserListCtrl::kModeDetails},
                          {"list", CBrowserListCtrl::kModeList}};
    const int length = (int)Utf8Utf16Length(name.c_str(), name.size());
    CBrowserListCtrl& list = browser.GetList();
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        list.SetViewMode(view.mode);
        ASSERT_TRUE(PumpUntil([&] { return RowOf(path) >= 0; }, 30000));
        SelectOnly({RowOf(path)});
        list.SetFocus();
        ASSERT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()));
        Key(VK_F2);
        HWND edit = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (edit = ListView_GetEditControl(list.m_hWnd)) != nullptr; }, 30000));
        // The name is selected for typing, white on the selection's colour:
        // End leaves the caret after the extension, out of the letters' way.
        ASSERT_TRUE(PumpUntilPostedHandled(browser.GetSafeHwnd()));
        Key(VK_END);
        ASSERT_TRUE(PumpUntil(
            [&] {
                DWORD start = 0, end = 0;
                ::SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
                return (int)start == length && (int)end == length && !::GetUpdateRect(edit, nullptr, FALSE);
            },
            5000));
        CRect client;
        ::GetClientRect(edit, &client);
        const std::vector<DWORD> pixels = ReadPixels(edit, 0, 0, client.Width(), client.Height());
        const std::string shot = "LabelEditTest_accents_" + std::string(view.name) + ".bmp";
        SaveScreenArea(host.GetSafeHwnd(), ShotPath(shot.c_str()));
        const auto column = [&](int position) {
            return (int)(short)LOWORD(::SendMessageA(edit, EM_POSFROMCHAR, (WPARAM)position, 0));
        };
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(pair.letters);
            const int accented =
                TopInkRow(pixels, client.Width(), client.Height(), column(pair.accented), column(pair.accented + 1));
            const int plain =
                TopInkRow(pixels, client.Width(), client.Height(), column(pair.plain), column(pair.plain + 1));
            ASSERT_GE(plain, 0) << "no letter in the edit";
            EXPECT_TRUE(accented >= 0 && accented < plain)
                << "no accent above the capital: its ink starts on row " << accented << ", the plain letter's on row "
                << plain;
        }
        Key(VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return ListView_GetEditControl(list.m_hWnd) == nullptr; }, 30000));
        EXPECT_TRUE(Exists(path)) << "the name changed";
    }
}

} // namespace
