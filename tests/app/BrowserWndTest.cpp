// The folder browser window in a plain window over temporary folders: its
// layout and list style, the size slider dragged with the real mouse, a
// double-click into a sub-folder, the selection shown in the Preview pane
// and status bar, the view style commands, and real folder events turned
// into list updates.
#include "tests/app/BrowserWndTestSupport.h"

#include <shellapi.h>

#include "app/FlatSliderCtrl.h"
#include "editor/EditFrameWnd.h"
#include "tests/app/AppTestSupport.h"

using namespace uitest;
using namespace browsertest;

namespace {

// The unit is chosen from the byte count before rounding, so the value just below a limit keeps
// the smaller unit: 1048575 / 1024 = 1023.999 and prints as "1024.00 KB". MB is the largest unit
// expected here, which is why the top of the 32-bit range, 4294967295 / 1048576, rounds to
// "4096.00 MB".
TEST(BrowserWndText, StatusSizeTexts)
{
    struct Case
    {
        uint32_t size;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 Bytes"},       {1023, "1023 Bytes"},      {1024, "1.00 KB"},
        {1048575, "1024.00 KB"}, {1048576, "1.00 MB"}, {4294967295u, "4096.00 MB"},
    };
    // The size is streamed into the message so that a failure names the row of the table it came
    // from.
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, (LPCSTR)FormatStatusSize(c.size)) << c.size;
}

TEST(BrowserWndText, StatusImageTextHasTheExtensionInLowerCase)
{
    ThumbnailItem item;
    item.path = "C:\\pictures\\Holiday.JPG";
    item.width = 1600;
    item.height = 1200;
    item.bitsPerPixel = 24;
    EXPECT_STREQ("1600x1200x24 jpg", (LPCSTR)FormatStatusImage(item));
    // Without a dot in the file name the extension is empty, but the space before it stays, so the
    // expected text ends in a blank.
    item.path = "C:\\pictures\\noextension";
    EXPECT_STREQ("1600x1200x24 ", (LPCSTR)FormatStatusImage(item));
}

TEST(BrowserWndText, SliderSitsAtTheRightEndVerticallyCentred)
{
    // The slider is 100 wide and ends 20 before the right edge: 400 - 20 = 380. The top is (28 -
    // 20) / 2 = 4 and the bottom lies as far from the lower edge, 28 - 4 = 24.
    EXPECT_EQ(CRect(280, 4, 380, 24), BrowserSliderRect(400, 28));
    // Here the top is (25 - 20) / 2 = 2 and the bottom 25 - 2 = 23, so with an odd difference the
    // slider comes out 21 high instead of 20.
    EXPECT_EQ(CRect(280, 2, 380, 23), BrowserSliderRect(400, 25)); // odd difference rounds toward zero
    // The caption takes the slider's top and bottom, leaves a gap of 10 to its left and is 100
    // wide: 280 - 10 = 270, 270 - 100 = 170.
    EXPECT_EQ(CRect(170, 4, 270, 24), BrowserSizeCaptionRect(CRect(280, 4, 380, 24)));
}

class BrowserWndTest : public BrowserWndFixture
{
protected:
    BrowserWndTest() : BrowserWndFixture("BrowserWndTest") {}

    // The size slider's thumb at a position, on the screen.
    CPoint SliderThumbOnScreen(int position)
    {
        CFlatSliderCtrl& slider = browser.GetToolBar().GetSlider();
        CRect client;
        slider.GetClientRect(&client);
        // The shift gives the thumb's left edge, and half the thumb's width moves the point to its
        // middle. The point is worked out from the position passed in, not read from the control,
        // so it hits the thumb only if the slider really stands there.
        CPoint p(FlatSliderThumbShift(position, 10, 100, client.Width()) + CFlatSliderCtrl::ThumbWidth / 2,
                 client.Height() / 2);
        slider.ClientToScreen(&p);
        return p;
    }
    // Presses the mouse on the slider's thumb at one position and moves it
    // to another in four steps; the button stays down.
    void DragSliderWithoutRelease(int fromPosition, int toPosition)
    {
        // The start position must be the slider's current one, otherwise the press lands beside
        // the thumb. Callers let go with Button(FALSE) themselves, which lets them check the state
        // in the middle of a drag.
        const CPoint from = SliderThumbOnScreen(fromPosition);
        const CPoint to = SliderThumbOnScreen(toPosition);
        MoveTo(from);
        Button(TRUE);
        // Multiplying before dividing keeps the integer steps even and makes the last one land
        // exactly on the target: a distance of 10 pixels gives offsets 2, 5, 7 and 10. Dividing
        // step by 4 first would give 0 until the last step.
        for (int step = 1; step <= 4; ++step)
            MoveTo(CPoint(from.x + (to.x - from.x) * step / 4, from.y));
    }
    // The labels in list order.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int row = 0; row < browser.GetList().GetItemCount(); ++row) {
            const ThumbnailItem* item = browser.GetList().ItemOfRow(row);
            // A row without an item still adds an entry, so the index in the result stays the row
            // number and a comparison shows where the gap is.
            names.push_back(item ? (LPCSTR)item->name : "?");
        }
        return names;
    }
    // The rows whose cell the screen shows filled as selected (active or
    // not): the cell's top left corner, beside any picture.
    std::vector<int> RowsShownSelected()
    {
        CBrowserListCtrl& list = browser.GetList();
        // The pixels are read from the screen, so the list is repainted at once and given a moment
        // to appear before the shot is taken.
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump(50);
        ClientShot shot(list);
        std::vector<int> rows;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            CRect icon;
            list.GetItemRect(row, &icon, LVIR_ICON);
            // The icon rectangle can be wider than the cell painted in it. The cell, thumbnail
            // plus a margin on both sides, is centred there, so half of the spare width leads to
            // its left edge; the probe then goes 2 pixels inside the corner.
            const int left = icon.left + (icon.Width() - (g_thumbWidth + 2 * g_thumbMargin)) / 2;
            const COLORREF corner = shot.At(left + 2, icon.top + 2);
            // Two fill colours count because a selected cell is painted differently when the list
            // lacks the focus. The match is exact, which works as the corner is plain fill without
            // picture or text.
            if (corner == ::GetSysColor(COLOR_HIGHLIGHT) || corner == ::GetSysColor(COLOR_INACTIVECAPTION))
                rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(BrowserWndTest, ChildrenAreLaidOutTopToBottomAndTheListSharesTheShellsImageLists)
{
    CRect client;
    browser.GetClientRect(&client);
    CWnd* address = browser.GetDlgItem(CBrowserWnd::AddressBarId);
    CWnd* toolbar = browser.GetDlgItem(CBrowserWnd::ToolBarId);
    CWnd* list = browser.GetDlgItem(CBrowserWnd::ListId);
    ASSERT_TRUE(address && toolbar && list);

    // Window rectangles come in screen coordinates; turned into the browser's client coordinates
    // they can be compared with the layout whatever the host window's position.
    auto placed = [&](CWnd* child) {
        CRect r;
        child->GetWindowRect(&r);
        browser.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(CRect(0, 0, client.Width(), 30), placed(address));
    // The toolbar's height is not fixed by the test, only that it is above zero. The list must
    // start where the bar ends and reach the bottom of the client area, so the three children
    // leave no gap and no overlap.
    const CRect bar = placed(toolbar);
    EXPECT_EQ(30, bar.top);
    EXPECT_EQ(client.Width(), bar.Width());
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(CRect(0, bar.bottom, client.Width(), client.bottom), placed(list));

    CRect slider, barClient;
    browser.GetToolBar().GetSlider().GetWindowRect(&slider);
    toolbar->ScreenToClient(&slider);
    toolbar->GetClientRect(&barClient);
    // The expected place comes from the function whose numbers
    // SliderSitsAtTheRightEndVerticallyCentred checks, fed with the real size of the bar. What is
    // tested here is that the toolbar applies it to its own client area.
    const CRect expected = BrowserSliderRect(barClient.Width(), barClient.Height());
    EXPECT_TRUE(expected == slider) << slider.left << "," << slider.top << "," << slider.right << ","
                                    << slider.bottom << " in " << barClient.Width() << " x " << barClient.Height();
    EXPECT_EQ(30, browser.GetToolBar().GetSlider().GetValue());

    // Without LVS_SHAREIMAGELISTS the list view destroys the shell's system
    // image lists with itself.
    EXPECT_TRUE(list->GetStyle() & LVS_SHAREIMAGELISTS);
    EXPECT_EQ(&browser.GetList(), g_browserList);
    browser.SendMessage(WM_COMMAND, 32923); // Details: the system's small icons
    Pump(50);
    SHFILEINFOA info = {};
    // With SHGFI_SYSICONINDEX the call returns the handle of the system image list. It belongs to
    // the shell, so the test only counts its images and never destroys it.
    HIMAGELIST system = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_TRUE(system != nullptr);
    const int icons = ImageList_GetImageCount(system);
    // A count above zero is required first; otherwise an empty list before and after would pass
    // the comparison at the end.
    EXPECT_GT(icons, 0);
    // Destroying the browser comes last because the checks that follow are about what remains: the
    // global pointer must be cleared and the shell's image list must still hold the same images.
    browser.DestroyWindow();
    Pump(50);
    EXPECT_EQ(nullptr, g_browserList);
    EXPECT_EQ(icons, ImageList_GetImageCount(system)) << "the system image list survives the list";
}

TEST_F(BrowserWndTest, DraggingTheSizeSliderTo50GivesThumbnailsOf200By150)
{
    const std::string folder = Folder("slider");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 400, 300, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 40, 30, RGB(40, 40, 200)));
    ASSERT_TRUE(ShowAndWait(folder));
    // The user's selection outlives the new size.
    Click(RowCentreOnScreen(RowOf(folder + "\\b.bmp")));
    ASSERT_EQ(1u, browser.GetList().GetSelectedCount());

    CFlatSliderCtrl& slider = browser.GetToolBar().GetSlider();
    // The slider starts at 30, which stands for a thumbnail width of 120. Width is 4 times and
    // height 3 times the position, so 50 gives 200 by 150.
    DragSliderWithoutRelease(30, 50);
    EXPECT_EQ(120, g_thumbWidth) << "the size changes only with the final position";
    EXPECT_TRUE(browser.GetToolBar().IsShowingSize());
    Button(FALSE);
    Pump(100);
    EXPECT_EQ(50, slider.GetValue());
    EXPECT_EQ(200, g_thumbWidth);
    EXPECT_EQ(150, g_thumbHeight);
    EXPECT_EQ(CSize(200, 150), browser.GetToolBar().GetShownSize());
    // The selection is looked at only after the loader has stopped, so a selection lost while the
    // thumbnails are loaded again would be noticed too.
    ASSERT_TRUE(PumpUntil([&] { return !browser.GetList().IsLoaderRunning(); }, 30000));
    EXPECT_EQ(1u, browser.GetList().GetSelectedCount());
    EXPECT_EQ(LVIS_SELECTED | LVIS_FOCUSED,
              browser.GetList().GetItemState(RowOf(folder + "\\b.bmp"), LVIS_SELECTED | LVIS_FOCUSED))
        << "the clicked picture stays selected and focused";

    // The caption shows beside the slider while the mouse is there ...
    CRect sliderRect;
    slider.GetWindowRect(&sliderRect);
    // BrowserSizeCaptionRect works relative to the slider's rectangle, and the shot is of the
    // toolbar's client area, so the slider has to be in toolbar coordinates first.
    browser.GetToolBar().ScreenToClient(&sliderRect);
    const CRect caption = BrowserSizeCaptionRect(sliderRect);
    browser.GetToolBar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
    // Smoothed letters have few pixels of exactly the ink's colour; drawn,
    // they make the caption's darkest pixels nearly as dark as it.
    EXPECT_LT(ClientShot(browser.GetToolBar()).Darkest(caption), Brightest(ink) + 80)
        << "\"200 x 150\" drawn";

    // ... and goes 2 seconds after the mouse left it.
    CPoint away = sliderRect.CenterPoint();
    // The rectangle is in toolbar coordinates by now, hence the conversion through the toolbar.
    // Moving 200 pixels down from the slider's centre takes the mouse off it, which starts the
    // wait for the caption to go.
    browser.GetToolBar().ClientToScreen(&away);
    MoveTo(CPoint(away.x, away.y + 200));
    Pump(1000);
    EXPECT_TRUE(browser.GetToolBar().IsShowingSize()) << "still shown 1 second later";
    // The 30 seconds are only an upper limit for a slow machine; the wait ends as soon as the
    // caption is gone. The lower bound is what the check after 1 second covers.
    ASSERT_TRUE(PumpUntil([&] { return !browser.GetToolBar().IsShowingSize(); }, 30000));
    browser.GetToolBar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    EXPECT_EQ(0, ClientShot(browser.GetToolBar()).Count(caption, ink));
}

TEST_F(BrowserWndTest, ASmallerThumbnailSizeKeepsTheChosenSortAndTheSelection)
{
    // Name, size and type orders all differ: every file is a BMP, so the
    // type compares equal.
    const std::string folder = Folder("keep");
    // At 24 bits per pixel the pixel data takes 180,000 bytes for a, 600 for b, 24,000 for c and
    // 60,000 for d. From the largest that is a, d, c, b, which matches neither direction of the
    // name order, so a sort that fell back to names would show.
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 300, 200, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 20, 10, RGB(40, 40, 200)));
    ASSERT_TRUE(MakeSolid(folder + "\\c.bmp", 100, 80, RGB(40, 200, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\d.bmp", 200, 100, RGB(90, 90, 90)));
    ASSERT_TRUE(ShowAndWait(folder));
    CBrowserListCtrl& list = browser.GetList();
    browser.SendMessage(WM_COMMAND, 33001); // Size
    browser.SendMessage(WM_COMMAND, 33008); // Descending
    const std::vector<std::string> bySize = {"a.bmp", "d.bmp", "c.bmp", "b.bmp"};
    ASSERT_EQ(bySize, Names());
    Click(RowCentreOnScreen(RowOf(folder + "\\c.bmp")));
    ASSERT_TRUE(PumpUntil([&] { return list.GetSelectedCount() == 1; }, 30000));
    ASSERT_EQ(LVIS_SELECTED, (int)list.GetItemState(RowOf(folder + "\\c.bmp"), LVIS_SELECTED));

    DragSliderWithoutRelease(30, 20);
    Button(FALSE);
    // The new size is awaited before the loader. Asked straight after the release, the loader
    // might not have started again yet and would look finished. The width follows from the
    // position: 20 * 4 = 80.
    ASSERT_TRUE(PumpUntil([&] { return g_thumbWidth == 80; }, 30000)) << "the size changed";
    ASSERT_TRUE(PumpUntil([&] { return !list.IsLoaderRunning(); }, 30000));

    EXPECT_EQ(1, list.GetSortColumn()) << "still by size";
    EXPECT_FALSE(list.GetSortAscending()) << "still from the largest";
    EXPECT_EQ(bySize, Names());
    EXPECT_EQ(1u, list.GetSelectedCount());
    const int selected = RowOf(folder + "\\c.bmp");
    EXPECT_EQ(LVIS_SELECTED, (int)list.GetItemState(selected, LVIS_SELECTED)) << "the clicked picture is selected";
    // The item state and the painted cell are checked separately, since a stale picture could show
    // another row as selected while the state is right. The braces build a list with the one row
    // number in it, not a list of that length.
    EXPECT_EQ(std::vector<int>{selected}, RowsShownSelected()) << "and shown so, alone";
    SaveScreenArea(host.GetSafeHwnd(), ShotPath("browserwnd-size-keeps-sort.bmp"));

    // Sorted again while the list is without the focus: the selection shown
    // follows the picture.
    browser.GetToolBar().GetSlider().SetFocus();
    Pump(50);
    browser.SendMessage(WM_COMMAND, 33000); // Filename, still from the largest
    const std::vector<std::string> byName = {"d.bmp", "c.bmp", "b.bmp", "a.bmp"};
    ASSERT_EQ(byName, Names());
    // The new sort moves c.bmp from row 2 to row 1. A highlight that stuck to the row number would
    // now mark b.bmp.
    EXPECT_EQ(std::vector<int>{RowOf(folder + "\\c.bmp")}, RowsShownSelected());
}

TEST_F(BrowserWndTest, EnterOpensTheSelectedImageInTheEditorAndTheSelectedFolderInTheList)
{
    const std::string folder = Folder("enter");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 40, 30, RGB(40, 40, 200)));
    const std::string inner = Folder("enter\\inner");
    ASSERT_TRUE(MakeSolid(inner + "\\c.bmp", 40, 30, RGB(40, 200, 40)));
    ASSERT_TRUE(ShowAndWait(folder));
    CBrowserListCtrl& list = browser.GetList();
    browser.SendMessage(WM_COMMAND, 33000); // by name: a, b, inner
    // Selects a row as a user would and waits until it is the only one selected and the list has
    // the focus. Both matter to the caller: the Enter key that follows goes to the focused window
    // and acts on the selection.
    auto selectByClick = [&](int row) {
        // Never within the double-click time of the last click.
        Pump(::GetDoubleClickTime() + 100);
        Click(RowCentreOnScreen(row));
        return PumpUntil([&] {
            return list.GetSelectedCount() == 1 && list.GetItemState(row, LVIS_SELECTED) == LVIS_SELECTED &&
                   ::GetFocus() == list.GetSafeHwnd();
        }, 30000);
    };

    // An image: the editor opens on it, as after a double click.
    ASSERT_TRUE(selectByClick(RowOf(folder + "\\b.bmp")));
    Key(VK_RETURN);
    // The editor makes itself the application's main window, so the cast succeeds only once it is
    // open; before that the main window is of another type.
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CEditFrameWnd*>(AfxGetMainWnd()) != nullptr; }, 30000))
        << "Enter opened no editor";
    CEditFrameWnd* editor = dynamic_cast<CEditFrameWnd*>(AfxGetMainWnd());
    EXPECT_STREQ((folder + "\\b.bmp").c_str(), (LPCSTR)editor->CurrentPath());
    editor->DestroyWindow();
    Pump(50);
    // The host becomes the main window again after the editor is destroyed, and gets the
    // foreground and the list the focus, because the second half sends real mouse and key input to
    // the list.
    m_app.m_pMainWnd = &host;
    ::SetForegroundWindow(host.GetSafeHwnd());
    list.SetFocus();
    Pump(100);

    // A folder: the list shows it.
    ASSERT_TRUE(selectByClick(RowOf(inner)));
    Key(VK_RETURN);
    // Paths are compared without regard to case, as Windows treats them.
    EXPECT_TRUE(PumpUntil([&] { return list.m_currentFolder.CompareNoCase(inner.c_str()) == 0; }, 30000))
        << "Enter did not open the folder";
    ASSERT_TRUE(PumpUntil([&] { return list.IsLoaderFinished() && !list.IsLoaderRunning(); }, 30000));
    EXPECT_EQ(std::vector<std::string>{"c.bmp"}, Names());
}

TEST_F(BrowserWndTest, DoubleClickOnAFolderShowsItsPictures)
{
    const std::string folder = Folder("outer");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    const std::string inner = Folder("outer\\inner");
    ASSERT_TRUE(MakeSolid(inner + "\\b.bmp", 40, 30, RGB(40, 40, 200)));
    ASSERT_TRUE(MakeSolid(inner + "\\c.bmp", 40, 30, RGB(40, 200, 40)));
    ASSERT_TRUE(ShowAndWait(folder));
    const int row = RowOf(inner);
    ASSERT_GE(row, 0);

    const CPoint at = RowCentreOnScreen(row);
    DoubleClick(at);
    CBrowserListCtrl& list = browser.GetList();
    // The folder change is awaited before the loader, because until then the loader's flags can
    // still describe the outer folder, which ShowAndWait already saw finished.
    ASSERT_TRUE(PumpUntil([&] { return list.m_currentFolder.CompareNoCase(inner.c_str()) == 0; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return list.IsLoaderFinished() && !list.IsLoaderRunning(); }, 30000));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_GE(RowOf(inner + "\\b.bmp"), 0);
    // The browser must move its folder monitor along with the list, or later changes in the inner
    // folder would go unnoticed while the outer one was still watched.
    EXPECT_STREQ(inner.c_str(), (LPCSTR)browser.GetWatchedFolder()) << "the monitor follows the shown folder";
}

TEST_F(BrowserWndTest, TheSelectionGoesToThePreviewAndTheStatusBar)
{
    CRecordingHost recorder;
    // The recorder takes the place of the frame and keeps each preview path and the last text of
    // each status pane. It is set before the folder is shown so that it misses nothing.
    CBrowserWnd::SetHost(&recorder);
    const std::string folder = Folder("selection");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 200, 150, RGB(200, 40, 40))); // 90,054 bytes
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 20, 10, RGB(40, 40, 200)));
    const std::string sub = Folder("selection\\sub");
    ASSERT_TRUE(ShowAndWait(folder));

    Click(RowCentreOnScreen(RowOf(folder + "\\a.bmp")));
    ASSERT_TRUE(PumpUntil([&] { return !recorder.status[3].empty(); }, 30000));
    ASSERT_FALSE(recorder.previews.empty());
    EXPECT_EQ(folder + "\\a.bmp", recorder.previews.back());
    // 90,054 bytes are 200 * 150 * 3 bytes of pixels plus 54 of headers; divided by 1024 that is
    // 87.94.
    EXPECT_EQ("87.94 KB", recorder.status[2]);
    EXPECT_EQ("200x150x24 bmp", recorder.status[3]);
    EXPECT_FALSE(recorder.status[4].empty()) << "the creation date";

    // A second item added to the selection changes nothing.
    const size_t previews = recorder.previews.size();
    const std::string before = recorder.status[3];
    // Setting the state directly adds b.bmp and leaves a.bmp selected, whereas a plain click would
    // replace the selection.
    browser.GetList().SetItemState(RowOf(folder + "\\b.bmp"), LVIS_SELECTED, LVIS_SELECTED);
    Pump(100);
    EXPECT_EQ(2, browser.GetList().GetSelectedCount());
    EXPECT_EQ(previews, recorder.previews.size());
    EXPECT_EQ(before, recorder.status[3]);

    // A folder: nothing to preview, its type in pane 3.
    Click(RowCentreOnScreen(RowOf(sub)));
    // Pane 2 held the size of a.bmp and a folder has none, so its turning empty is the sign that
    // the new selection has arrived.
    ASSERT_TRUE(PumpUntil([&] { return recorder.status[2].empty(); }, 30000));
    EXPECT_EQ("<none>", recorder.previews.back());
    const ThumbnailItem* item = browser.GetList().ItemOfRow(RowOf(sub));
    ASSERT_TRUE(item);
    EXPECT_EQ(std::string(item->typeName), recorder.status[3]);
    EXPECT_EQ("", recorder.status[4]);
}

TEST_F(BrowserWndTest, ViewEditOpensTheEditorOnTheFolderFilesAtTheFirstSelectedFile)
{
    const std::string folder = Folder("edit");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 20, 10, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 20, 10, RGB(40, 40, 200)));
    ASSERT_TRUE(MakeSolid(folder + "\\c.bmp", 20, 10, RGB(40, 200, 40)));
    const std::string sub = Folder("edit\\sub");
    ASSERT_TRUE(ShowAndWait(folder));
    browser.SendMessage(WM_COMMAND, 33000);
    browser.SendMessage(WM_COMMAND, 33008); // by name from the largest: sub, c, b, a
    // With these two rows fixed, b.bmp is row 2 and a.bmp row 3. The folder comes first in the
    // list, so the cases below show whether it is passed over.
    ASSERT_EQ(0, RowOf(sub));
    ASSERT_EQ(1, RowOf(folder + "\\c.bmp"));
    struct Case
    {
        std::vector<std::string> selected;
        const char* current;
    };
    // For the second case the selected rows are 0 and 3: row 0 is a folder, so the editor starts
    // at a.bmp. In the third, row 0 is the only one, and the start falls to c.bmp, the first file
    // in the list's own order rather than the alphabet's.
    const Case cases[] = {
        {{"b.bmp"}, "b.bmp"},
        {{"sub", "a.bmp"}, "a.bmp"}, // a folder passes the turn to the next selected item
        {{"sub"}, "c.bmp"},          // only folders: the first file in the list
    };
    for (const Case& c : cases) {
        std::vector<int> rows;
        for (const std::string& name : c.selected)
            rows.push_back(RowOf(folder + "\\" + name));
        SelectOnly(rows);
        browser.SendMessage(WM_COMMAND, 32843);
        Pump(50);
        CEditFrameWnd* editor = dynamic_cast<CEditFrameWnd*>(AfxGetMainWnd());
        ASSERT_TRUE(editor != nullptr) << c.current;
        EXPECT_EQ(3u, editor->m_fileList.size()) << "files only, no folders";
        EXPECT_STREQ((folder + "\\" + c.current).c_str(), (LPCSTR)editor->CurrentPath());
        // Each round closes its editor and puts the host back as main window; otherwise the cast
        // in the next round could not tell a new editor from the last one.
        editor->DestroyWindow();
        Pump(50);
        m_app.m_pMainWnd = &host;
    }
}

TEST_F(BrowserWndTest, ViewStylesShowTheSliderOnlyWithThumbnails)
{
    struct Case
    {
        UINT command;
        int mode;
        bool slider;
    };
    // The order matters: the slider is expected hidden before each of the two thumbnail modes, so
    // both have to bring it back and not merely leave it visible.
    const Case cases[] = {
        {32923, CBrowserListCtrl::kModeDetails, false},
        {32921, CBrowserListCtrl::kModeIcon, false},
        {32919, CBrowserListCtrl::kModeDetailThumbnails, true},
        {32922, CBrowserListCtrl::kModeList, false},
        {32920, CBrowserListCtrl::kModeThumbnails, true},
    };
    for (const Case& c : cases) {
        browser.SendMessage(WM_COMMAND, c.command);
        Pump(30);
        EXPECT_EQ(c.mode, browser.GetList().GetViewMode()) << c.command;
        // IsWindowVisible returns a BOOL, which may be any non-zero value; comparing it with FALSE
        // gives a real bool to set against the table.
        EXPECT_EQ(c.slider, browser.GetToolBar().GetSlider().IsWindowVisible() != FALSE) << c.command;
    }
    // Sort keys and directions.
    browser.SendMessage(WM_COMMAND, 33001);
    EXPECT_EQ(1, browser.GetList().GetSortColumn());
    browser.SendMessage(WM_COMMAND, 33008);
    EXPECT_FALSE(browser.GetList().GetSortAscending());
    browser.SendMessage(WM_COMMAND, 33007);
    EXPECT_TRUE(browser.GetList().GetSortAscending());
}

// Carries the window to skip into FindPopup and the window found back out. The popup must start as
// null, since the callback takes any other value as a reason to stop.
struct PopupSearch
{
    HWND host;
    HWND popup;
};

// Returning FALSE ends the enumeration, so the first visible window that is not the host is kept.
BOOL CALLBACK FindPopup(HWND wnd, LPARAM param)
{
    PopupSearch* s = reinterpret_cast<PopupSearch*>(param);
    if (wnd != s->host && ::IsWindowVisible(wnd))
        s->popup = wnd;
    return s->popup == nullptr;
}

TEST_F(BrowserWndTest, TheViewStyleMenuButtonChangesTheView)
{
    CRect button;
    browser.GetToolBar().GetButtonRect(0, &button);
    // An empty rectangle would mean there is no such button, and the click would land somewhere
    // else on the bar.
    ASSERT_FALSE(button.IsRectEmpty());
    Click(ScreenCentre(browser.GetToolBar(), button));
    Pump(200);
    SaveScreenArea(host.GetSafeHwnd(), ShotPath("browserwnd-viewstyle.bmp"));
    // The popup: the visible top-level window of this thread besides the host.
    PopupSearch search = {host.GetSafeHwnd(), nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPopup, reinterpret_cast<LPARAM>(&search));
    ASSERT_TRUE(search.popup != nullptr);
    // Five equal items make each a fifth of the height, so a tenth up from the bottom is the
    // middle of the last one, with 2 more pixels for the border. For a popup 110 high the click
    // lands 13 above its bottom edge.
    CRect popup;
    ::GetWindowRect(search.popup, &popup);
    // "Details" is the last of five items.
    Click(CPoint(popup.left + 50, popup.bottom - popup.Height() / 10 - 2));
    EXPECT_TRUE(PumpUntil([&] { return browser.GetList().GetViewMode() == CBrowserListCtrl::kModeDetails; }, 30000));
    EXPECT_FALSE(browser.GetToolBar().GetSlider().IsWindowVisible());
}

TEST_F(BrowserWndTest, FolderEventsAppearRefreshKeepTheirPlaceAndVanish)
{
    const std::string folder = Folder("events");
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 40, 30, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\b.bmp", 40, 30, RGB(40, 40, 200)));
    ASSERT_TRUE(MakeSolid(folder + "\\c.bmp", 40, 30, RGB(40, 200, 40)));
    ASSERT_TRUE(ShowAndWait(folder));
    ASSERT_STREQ(folder.c_str(), (LPCSTR)browser.GetWatchedFolder());
    Pump(200);

    // Added: an image appears, a text file never does.
    ASSERT_TRUE(MakeSolid(folder + "\\d.bmp", 40, 30, RGB(90, 90, 90)));
    ASSERT_TRUE(WriteText(folder + "\\note.txt", "not a picture"));
    // The text file was written after d.bmp, so once the picture is there its event may still be
    // on the way. The further half second gives a wrongly added item time to appear before the
    // rows are counted.
    EXPECT_TRUE(PumpUntil([&] { return RowOf(folder + "\\d.bmp") >= 0; }, 30000));
    Pump(500);
    EXPECT_LT(RowOf(folder + "\\note.txt"), 0);
    EXPECT_EQ(4, browser.GetList().GetItemCount());

    // Renamed: the item keeps its place under its new name.
    const int place = RowOf(folder + "\\b.bmp");
    ASSERT_GE(place, 0);
    ASSERT_TRUE(::MoveFileA((folder + "\\b.bmp").c_str(), (folder + "\\renamed.bmp").c_str()));
    // Waiting for the new name at the old row covers both halves of the rule: an item removed and
    // added again elsewhere would not satisfy it.
    EXPECT_TRUE(PumpUntil([&] { return RowOf(folder + "\\renamed.bmp") == place; }, 30000));
    EXPECT_LT(RowOf(folder + "\\b.bmp"), 0);
    const ThumbnailItem* renamed = browser.GetList().ItemOfRow(place);
    ASSERT_TRUE(renamed);
    EXPECT_STREQ("renamed.bmp", (LPCSTR)renamed->name);

    // Modified twice while another window is active: waits once for the
    // frame's refresh.
    HWND elsewhere = ::CreateWindowExA(0, "STATIC", "Elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 400, 200,
                                       100, nullptr, nullptr, nullptr, nullptr);
    ::SetForegroundWindow(elsewhere);
    // The browser treats a change differently depending on whether its window is active, so the
    // switch must be complete before the file is written.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == elsewhere; }, 30000));
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 50, 30, RGB(10, 10, 10)));
    Pump(300);
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 60, 30, RGB(20, 20, 20)));
    // Adds 1 for every entry that equals the path, so 0 means not noted yet and 2 or more a
    // duplicate.
    auto timesListed = [&](const std::string& path) {
        int n = 0;
        for (POSITION pos = browser.GetModifiedFiles().GetHeadPosition(); pos;)
            n += browser.GetModifiedFiles().GetNext(pos).CompareNoCase(path.c_str()) == 0;
        return n;
    };
    EXPECT_TRUE(PumpUntil([&] { return timesListed(folder + "\\a.bmp") > 0; }, 30000));
    // The first entry can come from the first of the two writes. The extra time lets the events of
    // the second arrive, so a duplicate would be in the list when it is counted.
    Pump(500);
    EXPECT_EQ(1, timesListed(folder + "\\a.bmp"));
    browser.RefreshModifiedFiles();
    EXPECT_EQ(0, (int)browser.GetModifiedFiles().GetCount());
    const ThumbnailItem* refreshed = browser.GetList().ItemOfRow(RowOf(folder + "\\a.bmp"));
    ASSERT_TRUE(refreshed);
    // The width is that of the second write, 60 rather than 50, so the refresh reads the file as
    // it is now.
    EXPECT_EQ(60, refreshed->width);

    // Modified while the window is active: read again at once.
    ::DestroyWindow(elsewhere);
    ::SetForegroundWindow(host.GetSafeHwnd());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == host.GetSafeHwnd(); }, 30000));
    ASSERT_TRUE(MakeSolid(folder + "\\a.bmp", 70, 30, RGB(30, 30, 30)));
    // The same item pointer is watched, so the picture has to be read again into the existing
    // item; no call to RefreshModifiedFiles is made this time.
    EXPECT_TRUE(PumpUntil([&] { return refreshed->width == 70; }, 30000)) << "the change waits";
    EXPECT_TRUE(PumpUntil([&] { return browser.GetModifiedFiles().GetCount() == 0; }, 30000));

    // Removed: the item vanishes.
    ASSERT_TRUE(::DeleteFileA((folder + "\\d.bmp").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return RowOf(folder + "\\d.bmp") < 0; }, 30000));
    // Left are a.bmp, renamed.bmp and c.bmp.
    EXPECT_EQ(3, browser.GetList().GetItemCount());
}

TEST_F(BrowserWndTest, Screenshot)
{
    const std::string folder = Folder("shot");
    ASSERT_TRUE(MakeSolid(folder + "\\red.bmp", 200, 150, RGB(200, 40, 40)));
    ASSERT_TRUE(MakeSolid(folder + "\\blue.bmp", 150, 200, RGB(40, 40, 200)));
    // Only the folder on disk is needed, so that the picture shows a folder beside the images; the
    // returned path is not used.
    Folder("shot\\sub");
    ASSERT_TRUE(ShowAndWait(folder));
    // Shows the size caption without a drag, so that it is in the picture.
    browser.GetToolBar().SendMessage(WM_SHOW_THUMBSIZE, 1);
    // The shot is copied from the screen, so the host and all its children are repainted first.
    // Nothing compares the pixels: the test fails only if a step before or the saving fails.
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(200);
    EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), ShotPath("browserwnd.bmp")));
}

} // namespace
