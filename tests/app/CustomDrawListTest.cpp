// The custom-draw list base on a real report list that really paints: which
// hooks are asked at which stage, with which row, column and item data
// (with ANSI and Unicode parents alike); a hook's font and colours showing
// in the painted pixels and staying in their row or cell; self-drawing
// that replaces the list's own drawing only when it says so; a background
// the control never erases; default answers keeping the list's own colours;
// and the selection a user makes by clicking reaching the hooks as state.
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <string.h>
#include <string>
#include <vector>

#include "app/CustomDrawListCtrl.h"
#include "framework/Gdi.h"

using namespace uitest;

namespace {

const COLORREF kInk = RGB(0, 0, 0);
const COLORREF kRed = RGB(220, 0, 0);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kMagenta = RGB(255, 0, 255);
// These size the per-row vectors and the expected log, while Fill inserts its three columns by
// hand. Changing kColumns alone would make the expected log disagree with what the list really
// asks.
const int kRows = 4;
const int kColumns = 3;
// Row i carries 700 + i as its item data, and Note subtracts the base again. Row 2 holds 702 and
// logs "data 2"; a hook handed the bare row index 2 would log "data -698", so mixing up index and
// data can't go unnoticed.
const LPARAM kDataBase = 700;

CRect SubItemRect(const CWnd& list, int item, int sub, int part)
{
    // LVM_GETSUBITEMRECT reads its question out of the rectangle it fills in: top holds the column
    // and left the LVIR_ part. Both must be set before the message is sent, and the reply
    // overwrites them.
    CRect r;
    r.top = sub;
    r.left = part;
    ::SendMessageA(list.GetSafeHwnd(), LVM_GETSUBITEMRECT, (WPARAM)item, (LPARAM)&r);
    return r;
}

// What a test asks of the list, and what the hooks heard.
struct Answers
{
    // A default Answers turns no stage on, and its -1 rows and columns equal no real index, so a
    // test sets just the fields it is about.
    BOOL drawControl = FALSE, controlSkips = FALSE;
    BOOL itemDraw = FALSE, postPaint = FALSE, postDrawControl = FALSE;
    BOOL subItemDraw = FALSE, itemPostPaint = FALSE, postDrawItem = FALSE;
    BOOL subItemPostPaint = FALSE, postDrawSubItem = FALSE;
    int fontItem = -1;                 // item stage: this row gets the big font
    // Both halves of a cell pair must match. Setting fontSubItem to 0 and leaving fontSub at -1
    // picks no cell at all.
    int fontSubItem = -1, fontSub = -1;  // sub-item stage: this cell does
    int colorItem = -1;                // item stage: red text on yellow
    int colorSubItem = -1, colorSub = -1;
    int selfItem = -1;                 // item stage: paints itself green
    int selfSubItem = -1, selfSub = -1;
    // PaintItem and OnDrawSubItem both return this: TRUE keeps the list from drawing its own
    // content, FALSE lets it draw over the green.
    BOOL selfSkips = TRUE;             // ... and answers this
};

// Each hook override logs its call through Note and then answers from ask, so a test steers a
// paint by replacing ask beforehand and reads heard afterwards. The decisions about stages stay in
// the base's DispatchCustomDraw, which is what the tests exercise.
class CProbeList : public CCustomDrawListCtrl
{
public:
    Answers ask;
    std::vector<std::string> heard;
    // GetItemFont overwrites a row's entry at each item stage. Paint doesn't reset the vector, so
    // a paint without item stages leaves the states of an earlier one here.
    std::vector<UINT> itemStates = std::vector<UINT>(kRows, 0);
    // The font hooks hand out a pointer to this font, so it has to be created before a test asks
    // for it and must outlive the painting. SetUp creates it before the list window.
    CFont bigFont;
    // The DC's font when each row's item stage began.
    std::vector<HFONT> fontAtItem = std::vector<HFONT>(kRows, nullptr);

    // Every cell gets the same text, so ink heights can be compared between any two cells, and a
    // difference comes from the font and not from the letters.
    void Fill()
    {
        InsertColumn(0, "Name", LVCFMT_LEFT, 110);
        InsertColumn(1, "Size", LVCFMT_LEFT, 110);
        InsertColumn(2, "Kind", LVCFMT_LEFT, 110);
        for (int i = 0; i < kRows; i++) {
            InsertItem(i, "Wg");
            SetItemText(i, 1, "Wg");
            SetItemText(i, 2, "Wg");
            SetItemData(i, (DWORD_PTR)(kDataBase + i));
        }
    }

    // The comma operator logs the call first and then yields the answer; the one-line hooks below
    // work the same way.
    BOOL IsDrawControl() override { return Note("IsDrawControl"), ask.drawControl; }
    // The rectangle is filled whatever the answer is. The return value alone decides whether the
    // list goes on to paint its rows over the magenta.
    BOOL OnDrawControl(CDC* pDC, const CRect& rect) override
    {
        Note("OnDrawControl");
        pDC->FillSolidRect(rect, kMagenta);
        return ask.controlSkips;
    }
    BOOL IsNotifyItemDraw() override { return Note("IsNotifyItemDraw"), ask.itemDraw; }
    BOOL IsNotifyPostPaint() override { return Note("IsNotifyPostPaint"), ask.postPaint; }
    BOOL IsPostDrawControl() override { return Note("IsPostDrawControl"), ask.postDrawControl; }
    BOOL OnPostDrawControl(CDC*, const CRect&) override { return Note("OnPostDrawControl"), FALSE; }

    // This hook also serves as the probe for the item stage. It receives no DC, so it uses the one
    // OnCustomDrawSeen stored, and it reads the selected font before answering: what it sees is
    // what the previous row left behind, not the font it is about to supply.
    CFont* GetItemFont(int item, UINT state, LPARAM lParam) override
    {
        fontAtItem[item] = (HFONT)::GetCurrentObject(CurrentDC(), OBJ_FONT);
        itemStates[item] = state;
        Note("GetItemFont", item, -1, lParam);
        return item == ask.fontItem ? &bigFont : nullptr;
    }
    COLORREF GetItemTextColor(int item, UINT, LPARAM lParam) override
    {
        Note("GetItemTextColor", item, -1, lParam);
        return item == ask.colorItem ? kRed : kDefaultColor;
    }
    COLORREF GetItemBkColor(int item, UINT, LPARAM lParam) override
    {
        Note("GetItemBkColor", item, -1, lParam);
        return item == ask.colorItem ? kYellow : kDefaultColor;
    }
    BOOL IsDrawItem(int item, UINT, LPARAM lParam) override
    {
        Note("IsDrawItem", item, -1, lParam);
        return item == ask.selfItem;
    }
    // The whole row is filled, not one column, so a skipped default must hide the text in all
    // three columns and a kept default must bring it back in all three.
    BOOL PaintItem(CDC* pDC, int item, UINT, LPARAM lParam) override
    {
        Note("PaintItem", item, -1, lParam);
        CRect r;
        GetItemRect(item, &r, LVIR_BOUNDS);
        pDC->FillSolidRect(r, kGreen);
        return ask.selfSkips;
    }
    BOOL IsNotifySubItemDraw(int item, UINT, LPARAM lParam) override
    {
        Note("IsNotifySubItemDraw", item, -1, lParam);
        return ask.subItemDraw;
    }
    BOOL IsNotifyItemPostPaint(int item, UINT, LPARAM lParam) override
    {
        Note("IsNotifyItemPostPaint", item, -1, lParam);
        return ask.itemPostPaint;
    }
    BOOL IsPostDrawItem() override { return Note("IsPostDrawItem"), ask.postDrawItem; }
    BOOL OnPostDrawItem(CDC*, int item, UINT, LPARAM lParam) override
    {
        return Note("OnPostDrawItem", item, -1, lParam), FALSE;
    }

    CFont* GetSubItemFont(int item, int sub, UINT, LPARAM lParam) override
    {
        Note("GetSubItemFont", item, sub, lParam);
        return item == ask.fontSubItem && sub == ask.fontSub ? &bigFont : nullptr;
    }
    COLORREF GetSubItemTextColor(int item, int sub, UINT, LPARAM lParam) override
    {
        Note("GetSubItemTextColor", item, sub, lParam);
        return item == ask.colorSubItem && sub == ask.colorSub ? kRed : kDefaultColor;
    }
    COLORREF GetSubItemBkColor(int item, int sub, UINT, LPARAM lParam) override
    {
        Note("GetSubItemBkColor", item, sub, lParam);
        return item == ask.colorSubItem && sub == ask.colorSub ? kYellow : kDefaultColor;
    }
    BOOL IsDrawSubItem(int item, int sub, UINT, LPARAM lParam) override
    {
        Note("IsDrawSubItem", item, sub, lParam);
        return item == ask.selfSubItem && sub == ask.selfSub;
    }
    // Only this cell's bounds are filled, which lets a test check that the next cell of the same
    // row is still drawn by the list.
    BOOL OnDrawSubItem(CDC* pDC, int item, int sub, UINT, LPARAM lParam) override
    {
        Note("OnDrawSubItem", item, sub, lParam);
        pDC->FillSolidRect(SubItemRect(*this, item, sub, LVIR_BOUNDS), kGreen);
        return ask.selfSkips;
    }
    BOOL IsNotifySubItemPostPaint(int item, int sub, UINT, LPARAM lParam) override
    {
        Note("IsNotifySubItemPostPaint", item, sub, lParam);
        return ask.subItemPostPaint;
    }
    BOOL IsPostDrawSubItem() override { return Note("IsPostDrawSubItem"), ask.postDrawSubItem; }
    BOOL OnPostDrawSubItem(CDC*, int item, int sub, UINT, LPARAM lParam) override
    {
        return Note("OnPostDrawSubItem", item, sub, lParam), FALSE;
    }

private:
    HDC CurrentDC() const { return m_currentDC; }
    // The default -2 means a hook without a row, and -1 as sub means a row without a column. Item
    // 2 with data 702 gives "GetItemFont 2 data 2"; with column 1 it gives "GetSubItemFont 2.1
    // data 2". ItemStage builds the same strings, so a change of format has to be made in both
    // places.
    void Note(const char* hook, int item = -2, int sub = -2, LPARAM lParam = 0)
    {
        char line[96];
        if (item == -2)
            snprintf(line, sizeof(line), "%s", hook);
        else if (sub < 0)
            snprintf(line, sizeof(line), "%s %d data %ld", hook, item, (long)(lParam - kDataBase));
        else
            snprintf(line, sizeof(line), "%s %d.%d data %ld", hook, item, sub, (long)(lParam - kDataBase));
        heard.push_back(line);
    }

protected:
    // The DC is stored before the dispatch because GetItemFont reads it while the dispatch is
    // running. Without the call to DispatchCustomDraw no hook would be asked and pResult would not
    // get the base's answer.
    afx_msg void OnCustomDrawSeen(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_currentDC = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR)->hdc;
        DispatchCustomDraw(pNMHDR, pResult);
    }
    DECLARE_MESSAGE_MAP()
    HDC m_currentDC = nullptr;
};

// Reflection brings the notification the list sends to its parent back to the list itself, so
// CListHost needs no custom-draw code.
BEGIN_MESSAGE_MAP(CProbeList, CCustomDrawListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDrawSeen)
END_MESSAGE_MAP()

// The list's parent, answering the list view's question whether it wants
// ANSI or Unicode notifications.
class CListHost : public CWnd
{
public:
    // Changing this value does nothing by itself. The list asks for the format and remembers the
    // answer, so a test must follow the change with NF_REQUERY.
    LRESULT notifyFormat = NFR_ANSI;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the list's query is answered here; the other direction of the message, NF_REQUERY,
        // goes to the base class.
        if (message == WM_NOTIFYFORMAT && lParam == NF_QUERY)
            return notifyFormat;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The list is a child of the host, so the host is created first, and destroying the host takes the
// list window with it.
class CustomDrawListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::InitCommonControls();
        LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(host.CreateEx(0, className, "Custom draw", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400, 260,
                                  nullptr, nullptr));
        LOGFONTA lf = {};
        // A negative height asks for the character height without internal leading, here 26
        // pixels. The ink checks rely on this being clearly taller than the list's own font.
        lf.lfHeight = -26;
        lf.lfWeight = FW_BOLD;
        lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);
        ASSERT_TRUE(list.bigFont.CreateFontIndirect(&lf));
        ASSERT_TRUE(Create(list));
        ::SetForegroundWindow(host.GetSafeHwnd());
        // Activation and the first paint are handled here, before a test starts to look at pixels
        // or at the log.
        Pump(150);
    }
    void TearDown() override
    {
        // A failed assertion in SetUp skips the test body but still runs TearDown, so the window
        // may not exist at this point.
        if (host.GetSafeHwnd() != nullptr)
            host.DestroyWindow();
        Pump(20);
    }

    bool Create(CProbeList& target)
    {
        // Three columns of 110 pixels take 330 of the 360 available, so no column is scrolled out
        // of view. The height leaves an empty area below the four rows, which the background tests
        // sample near the bottom right corner.
        if (!target.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                           CRect(10, 10, 370, 210), &host, 100))
            return false;
        // A fixed text colour lets the pixel checks look for kInk whatever colours the desktop
        // uses.
        target.SetTextColor(kInk);
        target.Fill();
        return true;
    }

    // One full paint of the list with the given answers; the hooks' log.
    std::vector<std::string> Paint(const Answers& ask)
    {
        // The order matters: the answers are set, paints still pending are let through, and only
        // then is the log cleared. RDW_UPDATENOW paints before RedrawWindow returns, so the log
        // holds this one paint. Clearing before the pump could leave a second paint's lines in it
        // and break the exact comparison.
        list.ask = ask;
        Pump(20);
        list.heard.clear();
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return list.heard;
    }

    CRect Cell(int item, int sub)
    {
        // The label part is used because bounds for column 0 cover the whole row, which would mix
        // in the ink of the other columns.
        return SubItemRect(list, item, sub, LVIR_LABEL);
    }
    CRect Row(int item)
    {
        CRect r;
        list.GetItemRect(item, &r, LVIR_BOUNDS);
        return r;
    }

    // Members are destroyed in reverse order, so the application object is there before the
    // windows and outlasts them.
    CWinApp app{"OrvaneCustomDrawList"};
    CListHost host;
    CProbeList list;
};

// Builds the log lines one row should produce. A row with only the item stage gives 6 lines;
// sub-items add 5 for each of 3 cells, and post-paint adds 2 per cell and 2 for the row: 6 + 15 +
// 6 + 2 = 29. The order inside the result doesn't matter, since the caller sorts it.
std::vector<std::string> ItemStage(int item, bool subItems, bool postPaint)
{
    std::vector<std::string> lines;
    char tail[32];
    snprintf(tail, sizeof(tail), " %d data %d", item, item);
    for (const char* hook : {"IsNotifyItemPostPaint", "IsNotifySubItemDraw", "GetItemTextColor", "GetItemBkColor",
                             "GetItemFont", "IsDrawItem"})
        lines.push_back(hook + std::string(tail));
    if (subItems)
        for (int sub = 0; sub < kColumns; sub++) {
            snprintf(tail, sizeof(tail), " %d.%d data %d", item, sub, item);
            for (const char* hook : {"IsNotifySubItemPostPaint", "GetSubItemTextColor", "GetSubItemBkColor",
                                     "GetSubItemFont", "IsDrawSubItem"})
                lines.push_back(hook + std::string(tail));
            if (postPaint) {
                lines.push_back("IsPostDrawSubItem");
                lines.push_back("OnPostDrawSubItem" + std::string(tail));
            }
        }
    if (postPaint) {
        // The cell loop has reused the buffer for its "row.column" text, so the row's text must be
        // formatted again.
        snprintf(tail, sizeof(tail), " %d data %d", item, item);
        lines.push_back("IsPostDrawItem");
        lines.push_back("OnPostDrawItem" + std::string(tail));
    }
    return lines;
}

TEST_F(CustomDrawListTest, EachHookIsAskedAtItsStageWithItsRowAndColumn)
{
    // These three questions are expected in every case, even when all answers are FALSE.
    const std::vector<std::string> control = {"IsNotifyPostPaint", "IsNotifyItemDraw", "IsDrawControl"};
    Answers nothing;
    Answers items;
    items.itemDraw = TRUE;
    Answers everything;
    everything.itemDraw = everything.postPaint = everything.postDrawControl = TRUE;
    everything.subItemDraw = everything.itemPostPaint = everything.postDrawItem = TRUE;
    everything.subItemPostPaint = everything.postDrawSubItem = TRUE;

    struct Case
    {
        const char* what;
        LRESULT format;
        const Answers& ask;
        bool itemStage, subItems, postPaint;
    } cases[] = {
        {"nothing asked: only the control's questions", NFR_ANSI, nothing, false, false, false},
        {"item stage only", NFR_ANSI, items, true, false, false},
        {"every stage", NFR_ANSI, everything, true, true, true},
        {"every stage, Unicode parent", NFR_UNICODE, everything, true, true, true},
    };
    for (const Case& c : cases) {
        host.notifyFormat = c.format;
        // NF_REQUERY makes the list send its parent NF_QUERY again, and the host then replies with
        // the format just set. Without it the Unicode case would silently repeat the ANSI one.
        list.SendMessage(WM_NOTIFYFORMAT, (WPARAM)host.GetSafeHwnd(), NF_REQUERY);
        std::vector<std::string> want = control;
        for (int item = 0; c.itemStage && item < kRows; item++) {
            const std::vector<std::string> stage = ItemStage(item, c.subItems, c.postPaint);
            want.insert(want.end(), stage.begin(), stage.end());
        }
        if (c.postPaint) {
            want.push_back("IsPostDrawControl");
            want.push_back("OnPostDrawControl");
        }
        const std::vector<std::string> heard = Paint(c.ask);
        std::vector<std::string> got = heard;
        // Sorting both sides compares how often each line occurs: a missing, extra or repeated
        // call fails, whatever the order. With every stage on, that is 3 + 4 * 29 + 2 = 121 lines.
        // The order is checked separately below, on the unsorted log.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(want, got) << c.what;
        if (!c.postPaint)
            continue;
        // Stages nest: a row's cells come between its pre-paint and its
        // post-paint, and the control's post-paint comes last.
        auto at = [&](const std::string& line) {
            // A line that is absent gives the log's length, a position after all the others. The
            // comparison above has then already reported it.
            return std::find(heard.begin(), heard.end(), line) - heard.begin();
        };
        for (int item = 0; item < kRows; item++) {
            const std::string n = std::to_string(item);
            // GetItemFont marks a row's pre-paint and OnPostDrawItem its post-paint. Both lines
            // name the row and so occur once per paint, unlike IsPostDrawItem, which logs the same
            // text for each row.
            const auto pre = at("GetItemFont " + n + " data " + n);
            const auto post = at("OnPostDrawItem " + n + " data " + n);
            for (int sub = 0; sub < kColumns; sub++) {
                const std::string cell = n + "." + std::to_string(sub) + " data " + n;
                EXPECT_LT(pre, at("GetSubItemFont " + cell)) << c.what << ", cell " << cell;
                EXPECT_LT(at("GetSubItemFont " + cell), at("OnPostDrawSubItem " + cell)) << c.what;
                EXPECT_LT(at("OnPostDrawSubItem " + cell), post) << c.what << ", cell " << cell;
            }
            if (item + 1 < kRows)
                EXPECT_LT(post, at("GetItemFont " + std::to_string(item + 1) + " data " + std::to_string(item + 1)))
                    << c.what;
        }
        EXPECT_EQ("OnPostDrawControl", heard.back()) << c.what;
    }
}

TEST_F(CustomDrawListTest, HookFontsAndColoursShowInTheirRowOrCellOnly)
{
    ClientShot plain(list);
    const int plainInk = plain.InkHeight(Cell(1, 1), kInk);
    ASSERT_GT(plainInk, 0) << "the list draws its text";
    // Equal heights in two rows show that one baseline will do for every row compared below.
    EXPECT_EQ(plainInk, plain.InkHeight(Cell(0, 1), kInk));

    // A font for row 0 at the item stage: every cell of row 0 is big, the
    // next row is plain again, also when row 0 draws itself and the list
    // sends no post-paint for it.
    struct FontCase
    {
        const char* what;
        int selfItem;
    } fontCases[] = {
        {"row 0 drawn by the list", -1},
        {"row 0 drawing itself", 0},
    };
    for (const FontCase& c : fontCases) {
        Answers itemFont;
        itemFont.itemDraw = TRUE;
        itemFont.fontItem = 0;
        itemFont.selfItem = c.selfItem;
        Paint(itemFont);
        ClientShot shot(list);
        // A row that paints itself green and skips the default has no text to measure, so the
        // big-font check applies only when the list draws row 0.
        for (int sub = 0; c.selfItem < 0 && sub < kColumns; sub++)
            EXPECT_GT(shot.InkHeight(Cell(0, sub), kInk), plainInk) << c.what << ", column " << sub;
        // Both handles were read before the hook answered. If the big font were still selected
        // when row 1 began, the second handle would differ from the first.
        EXPECT_EQ(list.fontAtItem[0], list.fontAtItem[1]) << c.what << ": the DC had the list's font back for row 1";
        EXPECT_EQ(plainInk, shot.InkHeight(Cell(1, 0), kInk)) << c.what << ": the next row has the list's font";
        EXPECT_EQ(plainInk, shot.InkHeight(Cell(1, 2), kInk)) << c.what;
        EXPECT_EQ(plainInk, shot.InkHeight(Cell(3, 2), kInk)) << c.what << ": the last row too";
    }

    // A font and colours for single cells at the sub-item stage.
    Answers cells;
    // Both answers are needed: whether a row wants sub-item stages is itself asked at its item
    // stage, which doesn't happen when itemDraw is FALSE.
    cells.itemDraw = cells.subItemDraw = TRUE;
    cells.fontSubItem = 0;
    cells.fontSub = 1;
    // The coloured cell shares neither row nor column with the big-font cell, so the neighbours of
    // each can be checked without the other hook's effect.
    cells.colorSubItem = 2;
    cells.colorSub = 2;
    Paint(cells);
    {
        ClientShot shot(list);
        EXPECT_GT(shot.InkHeight(Cell(0, 1), kInk), plainInk) << "the cell with the hook's font";
        EXPECT_EQ(plainInk, shot.InkHeight(Cell(0, 2), kInk)) << "the next cell of the row";
        EXPECT_EQ(plainInk, shot.InkHeight(Cell(1, 1), kInk)) << "the cell below";
        const CRect coloured = Cell(2, 2);
        EXPECT_GT(shot.Count(coloured, kRed), 0) << "the hook's text colour";
        EXPECT_EQ(0, shot.Count(coloured, kInk));
        // The text is left-aligned, so a point near the right edge and just under the top shows
        // background and no letter.
        EXPECT_EQ(kYellow, shot.At(coloured.right - 3, coloured.top + 1)) << "the hook's background";
        EXPECT_EQ(0, shot.Count(Cell(2, 1), kRed)) << "the cell before keeps the list's colours";
        EXPECT_EQ(0, shot.Count(Cell(2, 1), kYellow));
        EXPECT_EQ(0, shot.Count(Cell(3, 2), kYellow)) << "the cell below";
    }

    // Colours for a whole row at the item stage.
    Answers row;
    row.itemDraw = TRUE;
    // Row 1 has a neighbour on each side, so a colour leaking either way would show in row 0 or
    // row 2.
    row.colorItem = 1;
    Paint(row);
    {
        ClientShot shot(list);
        for (int sub = 0; sub < kColumns; sub++)
            EXPECT_GT(shot.Count(Cell(1, sub), kRed), 0) << "row 1, column " << sub;
        EXPECT_EQ(0, shot.Count(Row(0), kRed));
        EXPECT_EQ(0, shot.Count(Row(2), kRed));
        EXPECT_GT(shot.Count(Row(2), kInk), 0);
    }
    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
        // The whole-row paint above has replaced the coloured cells on the screen, so they are
        // painted again for the picture.
        Paint(cells);
        // Wine hands a window's painting to the X server when the thread
        // waits for messages, not while it only peeks.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
        EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), std::string(dir) + "/customdraw-cells.bmp"));
    }
}

TEST_F(CustomDrawListTest, DefaultAnswersKeepTheListsOwnColours)
{
    // Neither colour is used by a hook or by the fixture's setup, so finding them in the pixels
    // shows that kDefaultColor left the list's settings alone. The absence of kInk rules out the
    // text colour set in Create.
    const COLORREF text = RGB(0, 0, 160);
    const COLORREF back = RGB(230, 240, 200);
    list.SetTextColor(text);
    list.SetTextBkColor(back);
    struct Case
    {
        const char* what;
        BOOL itemDraw, subItemDraw;
    } cases[] = {
        {"no item stage", FALSE, FALSE},
        {"item stage with default answers", TRUE, FALSE},
        {"sub-item stage with default answers", TRUE, TRUE},
    };
    for (const Case& c : cases) {
        Answers ask;
        ask.itemDraw = c.itemDraw;
        ask.subItemDraw = c.subItemDraw;
        Paint(ask);
        ClientShot shot(list);
        for (int sub = 0; sub < kColumns; sub++) {
            EXPECT_GT(shot.Count(Cell(1, sub), text), 0) << c.what << ", column " << sub << ": the list's text colour";
            EXPECT_EQ(0, shot.Count(Cell(1, sub), kInk)) << c.what << ", column " << sub;
            const CRect cell = Cell(1, sub);
            EXPECT_EQ(back, shot.At(cell.right - 2, cell.top + 1)) << c.what << ", column " << sub;
        }
    }
}

TEST_F(CustomDrawListTest, SelfDrawingReplacesTheListsDrawingOnlyWhenItSaysSo)
{
    struct Case
    {
        const char* what;
        bool subItem;
        BOOL skips;
        bool textShows;
    } cases[] = {
        {"item painted, default skipped", false, TRUE, false},
        {"item painted, default kept", false, FALSE, true},
        {"cell painted, default skipped", true, TRUE, false},
        {"cell painted, default kept", true, FALSE, true},
    };
    for (const Case& c : cases) {
        Answers ask;
        ask.itemDraw = TRUE;
        ask.subItemDraw = c.subItem;
        if (c.subItem) {
            ask.selfSubItem = 2;
            ask.selfSub = 1;
        } else {
            ask.selfItem = 2;
        }
        ask.selfSkips = c.skips;
        Paint(ask);
        ClientShot shot(list);
        // Cell 2.1 lies inside both the self-painted row and the self-painted cell, so the same
        // rectangle serves all four cases.
        const CRect painted = Cell(2, 1);
        EXPECT_EQ(c.textShows, shot.Count(painted, kInk) > 0) << c.what;
        // With the default kept, text is drawn over the green, so only a skipped default can leave
        // the full area of width times height in that one colour.
        if (c.skips)
            EXPECT_EQ(painted.Width() * painted.Height(), shot.Count(painted, kGreen)) << c.what << ": all green";
        EXPECT_GT(shot.Count(Cell(1, 1), kInk), 0) << c.what << ": the row above is the list's";
        EXPECT_GT(shot.Count(Cell(3, 1), kInk), 0) << c.what << ": the row below is the list's";
        EXPECT_EQ(0, shot.Count(Cell(3, 1), kGreen)) << c.what;
        if (!c.subItem) {
            EXPECT_EQ(c.textShows, shot.Count(Cell(2, 0), kInk) > 0) << c.what << ": the whole item";
            EXPECT_EQ(c.textShows, shot.Count(Cell(2, 2), kInk) > 0) << c.what << ": the whole item";
        } else {
            EXPECT_GT(shot.Count(Cell(2, 2), kInk), 0) << c.what << ": the next cell is the list's";
        }
    }
}

TEST_F(CustomDrawListTest, ControlDrawingTrueSuppressesTheWholePaint)
{
    struct Case
    {
        const char* what;
        BOOL skips;
    } cases[] = {
        {"control painted, default skipped", TRUE},
        {"control painted, default kept", FALSE},
    };
    for (const Case& c : cases) {
        Answers ask;
        ask.drawControl = TRUE;
        ask.controlSkips = c.skips;
        // The item stage is requested so that row hooks would be heard if the list went on
        // painting. With itemDraw left FALSE they would be missing in both cases and prove
        // nothing.
        ask.itemDraw = TRUE;
        const std::vector<std::string> heard = Paint(ask);
        const bool itemsAsked =
            std::find(heard.begin(), heard.end(), std::string("GetItemFont 0 data 0")) != heard.end();
        EXPECT_EQ(!c.skips, itemsAsked) << c.what;
        ClientShot shot(list);
        EXPECT_EQ(c.skips, shot.Count(Row(1), kInk) == 0) << c.what;
        // The rows don't reach this corner, so the control's magenta has to survive here even when
        // the list goes on to draw them.
        EXPECT_EQ(kMagenta, shot.At(shot.width - 3, shot.height - 3)) << c.what << ": below the rows";
    }
}

TEST_F(CustomDrawListTest, TheControlNeverErasesItsBackground)
{
    // Paint the list's area magenta behind its back, then have it repaint
    // with erasing: the part below the rows is left as it was.
    Answers nothing;
    // A finished normal paint comes first, so no pending one can mix with the direct fill that
    // follows.
    Paint(nothing);
    CClientDC dc(&list);
    CRect client;
    list.GetClientRect(&client);
    dc.FillSolidRect(client, kMagenta);
    // RDW_ERASE asks for a background erase along with the repaint. If the list carried it out,
    // its own background colour would replace the magenta in the corner.
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ClientShot shot(list);
    EXPECT_EQ(kMagenta, shot.At(shot.width - 3, shot.height - 3)) << "below the rows";
    // This check shows that the repaint really took place; without it, a list that painted nothing
    // would also keep its magenta corner.
    EXPECT_GT(shot.Count(Row(1), kInk), 0) << "the rows are drawn";
}

TEST_F(CustomDrawListTest, AClickedRowReachesTheHooksAsSelected)
{
    Answers ask;
    ask.itemDraw = TRUE;
    Paint(ask);
    for (int item = 0; item < kRows; item++)
        EXPECT_EQ(0u, list.itemStates[item] & CDIS_SELECTED) << "row " << item << " before the click";
    // Waiting longer than the double-click time keeps the coming press from being paired with an
    // earlier click as a double-click.
    Pump(::GetDoubleClickTime() + 60);
    // Without full-row select only the first column's label takes the click.
    Click(ScreenCentre(list, Cell(2, 0)));
    Pump(60);
    list.heard.clear();
    // The answers from the earlier Paint are still in list.ask, so this redraw runs the item stage
    // again and refreshes itemStates with what the click changed.
    list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(1, list.GetSelectedCount());
    // The mask leaves out the other state bits, such as focus, so each row is judged on selection
    // alone: set for row 2 and clear for the rest.
    for (int item = 0; item < kRows; item++)
        EXPECT_EQ(item == 2 ? (UINT)CDIS_SELECTED : 0u, list.itemStates[item] & CDIS_SELECTED) << "row " << item;
    EXPECT_NE(0u, list.itemStates[2] & CDIS_FOCUS) << "the clicked row has the focus";
}

} // namespace
