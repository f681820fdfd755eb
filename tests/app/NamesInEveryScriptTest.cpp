// Files and folders named in every script, shown by the real program in a
// prefix made as the project makes it: each name is read back from the
// screen where the browser shows it (the thumbnail captions, the Browse
// tree) as the name itself in a font that has each of its
// letters, not as the font's missing-glyph boxes or as its bytes read in
// another code page.
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/ui/DrawnTextSupport.h"
#include "tests/SampleNames.h"

using namespace apptest;
using namespace uitest;

namespace {

// Control ids of the program's windows.
const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;

// How well a text drawn by the program must fit the same text drawn here in
// the same font: the smoothing of letters' edges differs a little with the
// colours; a different text, or boxes for its letters, fits far worse.
const double kFits = 0.9;

// Letters outside the Basic Multilingual Plane are drawn as boxes by Wine's
// text output whatever the fonts (README.md says so): each half of the
// surrogate pair is looked up alone.
bool OutsideTheBasicPlane(const std::string& letter)
{
    return letter.size() == 4;
}

// What the screen shows in `area` is `text`, drawn in a font that has each
// of its letters. The piece of the screen is saved for a look when not.
void ExpectNameDrawn(const RECT& area, const std::string& text, const std::string& where)
{
    SCOPED_TRACE(where + ": " + text);
    const int width = area.right - area.left, height = area.bottom - area.top;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    const TextMatch match = MatchDrawnText(ScreenPixels(area), width, height, text);
    if (match.score < kFits)
        SaveScreen(area, ("NamesInEveryScriptTest_" + where + ".bmp").c_str());
    // A name with such a letter is drawn with boxes for it, whose number
    // and width depend on how the drawing splits the pair: its other
    // letters are checked below, its fit is not.
    bool outside = false;
    for (const std::string& letter : MissingLetters(match.font, text))
        outside = outside || OutsideTheBasicPlane(letter);
    if (!outside)
        EXPECT_GE(match.score, kFits) << "the text drawn there is not the name (best fit " << match.score << ")";
    std::string boxes;
    for (const std::string& letter : MissingLetters(match.font, text))
        if (!OutsideTheBasicPlane(letter))
            boxes += letter + " ";
    EXPECT_EQ("", boxes) << "drawn as boxes in " << match.font.lfFaceName;
}

RECT ClientToScreenRect(HWND window, RECT r)
{
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Scrolls the tree sideways with its scroll bar's arrows until the item's
// label is all in view (a folder deep in the tree is labelled right of the
// narrow pane's edge); FALSE when it never is.
bool ScrollLabelIntoView(HWND treeWnd, RemoteTree& tree, HTREEITEM item)
{
    ::SendMessageA(treeWnd, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
    RECT client = {};
    ::GetClientRect(treeWnd, &client);
    const int arrowY = client.bottom + ::GetSystemMetrics(SM_CYHSCROLL) / 2;
    POINT right = {client.right - ::GetSystemMetrics(SM_CXHSCROLL) / 2, arrowY};
    POINT left = {client.left + ::GetSystemMetrics(SM_CXHSCROLL) / 2, arrowY};
    ::ClientToScreen(treeWnd, &right);
    ::ClientToScreen(treeWnd, &left);
    for (int clicks = 0; clicks < 60 && tree.LabelRect(item).right > client.right; ++clicks)
        Click(right);
    for (int clicks = 0; clicks < 60 && tree.LabelRect(item).left < client.left; ++clicks)
        Click(left);
    const RECT label = tree.LabelRect(item);
    return label.left >= client.left && label.right <= client.right;
}

class NamesInEveryScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-names");
        ASSERT_FALSE(folder.empty());
        int shade = 40;
        for (const SampleName& name : kSampleNames) {
            const std::string base = folder + "\\" + name.text;
            ASSERT_TRUE(WriteBmp(base + ".bmp", 64, 48, RGB(shade, 120, 200))) << name.language;
            ASSERT_TRUE(::CreateDirectoryA(base.c_str(), nullptr)) << name.language;
            ASSERT_TRUE(WriteBmp(base + "\\inside.bmp", 64, 48, RGB(200, 120, shade))) << name.language;
            shade += 20;
        }
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

TEST_F(NamesInEveryScriptTest, EachNameIsDrawnLetterForLetterInTheCaptionsAndTheTree)
{
    const int count = (int)(sizeof(kSampleNames) / sizeof(kSampleNames[0]));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    HWND browser = FindChild(frame, kBrowserWndId);
    HWND listWnd = browser ? FindChild(browser, kThumbnailListId, WC_LISTVIEWA) : nullptr;
    ASSERT_NE(listWnd, nullptr);
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 2 * count; }, kWindowTimeoutMs)) << list.Count();

    // The captions under the thumbnails, of the pictures and the folders.
    for (const SampleName& name : kSampleNames)
        for (const std::string& label : {std::string(name.text) + ".bmp", std::string(name.text)}) {
            const int row = list.RowOf(label);
            ASSERT_GE(row, 0) << label;
            ::SendMessageA(listWnd, LVM_ENSUREVISIBLE, row, FALSE);
            ASSERT_TRUE(WaitForStillScreen(frame));
            // The whole item: the caption is found in it wherever it is
            // drawn, and nothing else there is text.
            ExpectNameDrawn(list.ScreenRectOf(row), label, std::string("caption_") + name.language);
        }
    SaveScreen(ScreenRect(frame), "NamesInEveryScriptTest_captions.bmp");

    // Each folder opened with a double click: the tree selects it.
    HWND treeWnd = FindChild(frame, 0, WC_TREEVIEWA);
    ASSERT_NE(treeWnd, nullptr);
    RemoteTree tree(treeWnd, program.Id());
    for (const SampleName& name : kSampleNames) {
        SCOPED_TRACE(name.language);
        const std::string inner = folder + "\\" + name.text;
        const int row = list.RowOf(name.text);
        ASSERT_GE(row, 0);
        ::SendMessageA(listWnd, LVM_ENSUREVISIBLE, row, FALSE);
        ASSERT_TRUE(WaitForStillScreen(frame));
        DoubleClick(CentreOf(list.ScreenRectOf(row, LVIR_ICON)));
        ASSERT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + inner; }, kWindowTimeoutMs)) << Title(frame);
        ASSERT_TRUE(WaitUntil([&] { return tree.Text(tree.Selected()) == name.text; }, kWindowTimeoutMs));
        ASSERT_TRUE(WaitForStillScreen(frame));

        ASSERT_TRUE(ScrollLabelIntoView(treeWnd, tree, tree.Selected())) << "the folder is out of the tree's view";
        ExpectNameDrawn(ClientToScreenRect(treeWnd, tree.LabelRect(tree.Selected())), name.text,
                        std::string("tree_") + name.language);
        SaveScreen(ScreenRect(frame), (std::string("NamesInEveryScriptTest_") + name.language + ".bmp").c_str());

        // Back to the folder of them all, picked in the tree.
        const POINT parent = tree.PointOnLabel(tree.Next(tree.Selected(), TVGN_PARENT));
        ASSERT_GE(parent.x, 0) << "the folder of them all is out of the tree's view";
        Click(parent);
        ASSERT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + folder && list.Count() == 2 * count; },
                              kWindowTimeoutMs))
            << Title(frame);
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// The folders of every name under the start folder's item in the Browse
// tree, as the walk to it listed them and as a click on its button lists
// them again: each item holds the whole name (asked in UTF-16, so that no
// conversion of the test's comes between) and its label shows every letter.
TEST_F(NamesInEveryScriptTest, EachFolderIsLabelledWholeInTheTree)
{
    // More bytes in UTF-8 than a name the shell gives in its ANSI form.
    ASSERT_TRUE(::CreateDirectoryA((folder + "\\" + LongJapaneseName()).c_str(), nullptr));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    HWND treeWnd = FindChild(frame, 0, WC_TREEVIEWA);
    ASSERT_NE(treeWnd, nullptr);
    RemoteTree tree(treeWnd, program.Id());
    ASSERT_TRUE(WaitUntil([&] { return tree.IsExpanded(tree.Selected()); }, kWindowTimeoutMs));
    const HTREEITEM start = tree.Selected();

    const auto childNamed = [&](const std::string& name) {
        for (HTREEITEM child = tree.Next(start, TVGN_CHILD); child != nullptr; child = tree.Next(child, TVGN_NEXT))
            if (tree.TextW(child) == name)
                return child;
        return HTREEITEM(nullptr);
    };
    for (const char* how : {"listed by the walk", "listed again by its button"}) {
        SCOPED_TRACE(how);
        // Far wider than the pane: its text only.
        EXPECT_NE(childNamed(LongJapaneseName()), nullptr) << "no item holds the long name whole";
        for (const SampleName& name : kSampleNames) {
            SCOPED_TRACE(name.language);
            const HTREEITEM item = childNamed(name.text);
            ASSERT_NE(item, nullptr) << "no item holds the whole name";
            ASSERT_TRUE(ScrollLabelIntoView(treeWnd, tree, item)) << "the folder is out of the tree's view";
            ASSERT_TRUE(WaitForStillScreen(frame));
            ExpectNameDrawn(ClientToScreenRect(treeWnd, tree.LabelRect(item)), name.text,
                            std::string("tree_item_") + name.language);
        }
        // Collapsed and expanded with its button: the tree lists it afresh.
        for (bool expanded : {false, true}) {
            const POINT button = tree.PointOnButton(start);
            ASSERT_GE(button.x, 0) << "the start folder's button is out of the tree's view";
            Click(button);
            ASSERT_TRUE(WaitUntil([&] { return tree.IsExpanded(start) == expanded; }, kWindowTimeoutMs));
        }
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
