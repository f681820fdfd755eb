// The control wrappers where packing arguments can go wrong: ranges split
// over two words, texts longer than a first buffer, item data, tree
// navigation, owner drawing reflected to the button, image lists and tips.
#include <gtest/gtest.h>

#include <string>

#include "framework/App.h"
#include "framework/Controls.h"

namespace {

// Creates real controls on a visible parent window and checks that what is set through a wrapper
// is what comes back. The ControlsTest fixture starts the framework and owns the parent; the tests
// keep their wrappers as locals, which are gone before TearDown destroys the parent. COwnerButton
// stands apart: it records the draw requests that the framework passes from the parent back to the
// button. Most checks are round trips, with values picked where packing or buffer sizes could
// spoil them.
class COwnerButton : public CButton
{
public:
    int m_nDrawn = 0;
    UINT m_nDrawnID = 0;
    // Draws nothing; it notes that the call arrived and for which control ID.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_nDrawn;
        m_nDrawnID = lpDIS->CtlID;
    }
};

class ControlsTest : public ::testing::Test
{
protected:
    // Declared before m_wndParent, so the application object is constructed first and destroyed
    // last.
    CWinApp m_app{"OrvaneControlsTest"};
    CWnd m_wndParent;

    void SetUp() override
    {
        // A fatal failure here makes the test body be skipped, so the tests can rely on the parent
        // window. InitCommonControls must run before a slider, list view or tree is created, as it
        // registers their window classes.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ::InitCommonControls();
        ASSERT_TRUE(m_wndParent.CreateEx(0, nullptr, "controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                                         nullptr, nullptr));
    }
    void TearDown() override
    {
        m_wndParent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    CRect Area() const { return CRect(10, 10, 200, 150); }
};

TEST_F(ControlsTest, RangesKeepLowerAndUpperApart)
{
    struct Case
    {
        int nLower, nUpper;
    };
    // The negative lower bound shows whether the sign survives a 16-bit word: -50 is stored as
    // 0xFFCE, which reads as 65486 if it is not sign-extended. The range 10 to 20 shows that the
    // lower bound is not taken to be zero.
    const Case cases[] = {{0, 100}, {-50, 50}, {10, 20}};
    CSliderCtrl slider;
    CSpinButtonCtrl spin;
    CProgressCtrl progress;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, Area(), &m_wndParent, 1));
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(210, 10, 230, 40), &m_wndParent, 2));
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 160, 200, 180), &m_wndParent, 3));
    for (const Case& c : cases)
    {
        SCOPED_TRACE("range " + std::to_string(c.nLower) + ".." + std::to_string(c.nUpper));
        slider.SetRange(c.nLower, c.nUpper);
        int nMin = 0, nMax = 0;
        slider.GetRange(nMin, nMax);
        EXPECT_EQ(nMin, c.nLower);
        EXPECT_EQ(nMax, c.nUpper);
        // Ten past the end, for example 110 in the range 0 to 100, has to come back as 100.
        slider.SetPos(c.nUpper + 10);
        EXPECT_EQ(slider.GetPos(), c.nUpper) << "slider position not clamped to its range";

        // The bounds are set as shorts but read back as 32-bit values, so a lost sign would show.
        spin.SetRange((short)c.nLower, (short)c.nUpper);
        int nSpinLow = 0, nSpinHigh = 0;
        spin.GetRange32(nSpinLow, nSpinHigh);
        EXPECT_EQ(nSpinLow, c.nLower);
        EXPECT_EQ(nSpinHigh, c.nUpper);
        spin.SetPos(c.nLower + 1);
        // The position is in the low word. The cast to short restores the sign: for the range -50
        // to 50 the word 0xFFCF is -49 again.
        EXPECT_EQ((short)LOWORD(spin.GetPos()), c.nLower + 1);

        progress.SetRange32(c.nLower, c.nUpper);
        int nProgLow = 0, nProgHigh = 0;
        progress.GetRange(nProgLow, nProgHigh);
        EXPECT_EQ(nProgLow, c.nLower);
        EXPECT_EQ(nProgHigh, c.nUpper);
    }
}

TEST_F(ControlsTest, TextsOfEveryLengthComeBackWhole)
{
    CListBox list;
    CComboBox combo;
    CListCtrl listCtrl;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, Area(), &m_wndParent, 1));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(210, 10, 400, 200),
                             &m_wndParent, 2));
    // Report view is the style that shows columns, and the second column gives subitem 1 below its
    // place.
    ASSERT_TRUE(listCtrl.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 200, 400, 380), &m_wndParent, 3));
    listCtrl.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    listCtrl.InsertColumn(1, "Value", LVCFMT_LEFT, 100);

    // The lengths sit around a 256-byte buffer: 255 characters and the nul fill it exactly, 256
    // need one byte more, and 700 need a far larger one.
    const std::string texts[] = {"", "a", std::string(255, 'x'), std::string(256, 'y'), std::string(700, 'z')};
    for (const std::string& text : texts)
    {
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " characters");
        // The returned index is used for reading back, so the check does not depend on where the
        // list puts the string.
        int nItem = list.AddString(text.c_str());
        CString str;
        list.GetText(nItem, str);
        EXPECT_EQ(std::string(str), text);

        nItem = combo.AddString(text.c_str());
        combo.GetLBText(nItem, str);
        EXPECT_EQ(std::string(str), text);

        int nRow = listCtrl.InsertItem(listCtrl.GetItemCount(), "row");
        // Fatal, because the row index is used in the next calls.
        ASSERT_GE(nRow, 0);
        ASSERT_TRUE(listCtrl.SetItemText(nRow, 1, text.c_str()));
        EXPECT_EQ(std::string(listCtrl.GetItemText(nRow, 1)), text);
    }
    CString missing;
    // The list holds five strings, so index 999 is well past its end.
    list.GetText(999, missing);
    EXPECT_TRUE(missing.IsEmpty()) << "a missing item must give an empty string";
}

TEST_F(ControlsTest, ItemDataAndStateStayWithTheirItems)
{
    CListCtrl listCtrl;
    ASSERT_TRUE(listCtrl.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, Area(), &m_wndParent, 1));
    listCtrl.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    // The third value would turn into 64 set bits if it were sign-extended in a 64-bit build, and
    // the address needs the full pointer width. The address serves as a number and is not
    // followed.
    const DWORD_PTR data[] = {0, 1, (DWORD_PTR)0xFFFFFFFFu, (DWORD_PTR)&listCtrl};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(listCtrl.InsertItem(i, "item"), i);
        ASSERT_TRUE(listCtrl.SetItemData(i, data[i]));
    }
    // The second flag argument is the mask of bits to change; other state bits are left alone.
    // Reading with the same mask below keeps a focus bit, for instance, out of the comparison.
    listCtrl.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(listCtrl.GetItemData(i), data[i]) << "item " << i;
        EXPECT_EQ(listCtrl.GetItemState(i, LVIS_SELECTED), i == 2 ? (UINT)LVIS_SELECTED : 0u) << "item " << i;
    }
    // Starting at -1 makes the search include item 0.
    EXPECT_EQ(listCtrl.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST_F(ControlsTest, TreeItemsKnowTheirFamily)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, Area(), &m_wndParent, 1));
    HTREEITEM hRoot = tree.InsertItem("root");
    HTREEITEM hFirst = tree.InsertItem("first", hRoot);
    // Uses the overload with two image numbers ahead of the parent. The item must still land under
    // hRoot, after "first", which the sibling check below relies on.
    HTREEITEM hSecond = tree.InsertItem("second", 1, 2, hRoot);
    ASSERT_TRUE(tree.SetItemData(hSecond, 42));

    struct Case
    {
        HTREEITEM hItem;
        const char* pszText;
        // A top-level item reports a null parent.
        HTREEITEM hParent;
        BOOL bChildren;
    };
    const Case cases[] = {
        {hRoot, "root", nullptr, TRUE},
        {hFirst, "first", hRoot, FALSE},
        {hSecond, "second", hRoot, FALSE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::string(tree.GetItemText(c.hItem)), c.pszText);
        EXPECT_EQ(tree.GetParentItem(c.hItem), c.hParent) << c.pszText;
        EXPECT_EQ(tree.ItemHasChildren(c.hItem), c.bChildren) << c.pszText;
    }
    EXPECT_EQ(tree.GetChildItem(hRoot), hFirst);
    EXPECT_EQ(tree.GetNextSiblingItem(hFirst), hSecond);
    EXPECT_EQ(tree.GetItemData(hSecond), (DWORD_PTR)42);
    EXPECT_EQ(tree.GetCount(), 3u);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(ControlsTest, OwnerDrawnButtonDrawsItself)
{
    COwnerButton button;
    ASSERT_TRUE(button.Create("owner", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, Area(), &m_wndParent, 77));
    button.Invalidate();
    // Sends the paint message at once, so the test needs no message loop. Windows addresses
    // WM_DRAWITEM to the parent, and the framework has to hand it on to the button.
    button.UpdateWindow();
    // At least one, since the button may be painted more than once.
    EXPECT_GE(button.m_nDrawn, 1) << "WM_DRAWITEM was not reflected to the button";
    EXPECT_EQ(button.m_nDrawnID, 77u);
}

TEST_F(ControlsTest, ImageListCountsAndReleasesItsImages)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    // A shared system icon, which must not be destroyed by the test.
    HICON hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    EXPECT_EQ(images.Add(hIcon), 0);
    EXPECT_EQ(images.Add(hIcon), 1);
    EXPECT_EQ(images.GetImageCount(), 2);
    // The remaining image moves down to index 0.
    EXPECT_TRUE(images.Remove(0));
    EXPECT_EQ(images.GetImageCount(), 1);
    // After Detach the wrapper no longer owns the list, so the test has to destroy it through the
    // raw handle.
    HIMAGELIST hList = images.Detach();
    EXPECT_EQ(images.GetSafeHandle(), (HIMAGELIST) nullptr);
    EXPECT_EQ(ImageList_GetImageCount(hList), 1) << "Detach must leave the list alive";
    ImageList_Destroy(hList);
}

TEST_F(ControlsTest, ToolTipKeepsATextPerTool)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_wndParent));
    CRect rectA(0, 0, 50, 50), rectB(60, 0, 110, 50);
    ASSERT_TRUE(tip.AddTool(&m_wndParent, "first tool", &rectA, 1));
    ASSERT_TRUE(tip.AddTool(&m_wndParent, "second tool", &rectB, 2));
    EXPECT_EQ(tip.GetToolCount(), 2);
    // A tool is found by its window together with its ID. Both tools share the parent window here,
    // so the ID alone has to keep tool 1 from being renamed.
    tip.UpdateTipText("renamed", &m_wndParent, 2);
    CString str;
    tip.GetText(str, &m_wndParent, 1);
    EXPECT_EQ(std::string(str), "first tool");
    tip.GetText(str, &m_wndParent, 2);
    EXPECT_EQ(std::string(str), "renamed");
    tip.DelTool(&m_wndParent, 1);
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.DestroyWindow();
}

} // namespace
