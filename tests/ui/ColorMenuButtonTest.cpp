// Colour menu buttons on a docking frame, driven by the real mouse: the
// popup holds the frame's document colours, and a colour chosen in one
// button's popup reaches the twin button on another toolbar, a standalone
// colour bar of the same command and the frame's command handler.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <vector>
#include "framework/CmdTarget.h"
#include "ui/extras/ColorBar.h"
#include "ui/extras/ColorBarCell.h"
#include "ui/extras/ColorMenuButton.h"
#include "ui/extras/ColorPopup.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// The command id is the one link between the parts under test: both toolbar buttons and the
// standalone bar carry it, and the frame answers for it on three routes. OnCmdMsg gives its
// enabled state, WindowProc records its WM_COMMAND and fills in its document colours. A test sets
// the frame's switches, clicks or types, then compares the buttons, the bar and the frame's
// records.
const UINT kFill = 0x6101;
const COLORREF kDocument = RGB(1, 2, 3);

// Stands in for an application's main frame. The two counters record what the controls sent; the
// two BOOLs decide what the frame answers, so a test sets them before it triggers the request.
class CColorFrame : public CTestDockFrame
{
public:
    std::vector<UINT> commands;
    int documentRequests = 0;
    BOOL offerDocuments = TRUE;
    BOOL fillEnabled = TRUE;

    // Keys go to the open popup, as the toolkit's frames route them.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The active popup may outlive its window for a moment, so the handle is tested before the
        // key is sent. Returning TRUE ends the key's handling here; otherwise the focus window
        // would get the same key as well.
        CUIPopupMenu* popup = ActivePopupMenu;
        if (pMsg->message == WM_KEYDOWN && popup != nullptr && ::IsWindow(popup->GetSafeHwnd()))
        {
            popup->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        return CTestDockFrame::PreTranslateMessage(pMsg);
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID == kFill && nCode == (int)CN_UPDATE_COMMAND_UI && pExtra)
        {
            // The update handler's state comes straight from the test's switch. TRUE stops the
            // routing, so the base class cannot answer for this command afterwards.
            static_cast<CCmdUI*>(pExtra)->Enable(fillEnabled);
            return TRUE;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A zero lParam marks a command that no child control sent as its own notification. It is
        // recorded and goes no further, so one choice must leave exactly one entry.
        if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) == kFill)
        {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        // The id comes from a function at run time, so it cannot be a case label. wParam holds the
        // command asking and lParam points to the asker's list, which is filled in place.
        if (message == CUIColorMenuButton::GetDocumentColorsMessage())
        {
            // Counted before the conditions are looked at, so a request that gets no colour still
            // shows up in the count.
            ++documentRequests;
            if (offerDocuments && wParam == kFill)
                reinterpret_cast<CList<COLORREF, COLORREF>*>(lParam)->AddTail(kDocument);
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// Builds one frame with two docked toolbars, each holding a single button for the command, and a
// standalone colour bar beside them. The tests click by button rectangles, so SetUp must finish
// the layout before any of them runs.
class ColorMenuButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CColorFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
        for (CUIToolBar* bar : {&bar1, &bar2})
        {
            ASSERT_TRUE(bar->CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, bar == &bar1 ? 0xE800 : 0xE801));
            bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
            CUIColorMenuButton* button = new CUIColorMenuButton(kFill, "Fill");
            button->EnableAutomaticButton("Automatic", RGB(0, 0, 0));
            button->EnableDocumentColors("Document");
            button->m_showText = TRUE;
            ASSERT_GE(bar->InsertButton(button), 0);
            ASSERT_TRUE(frame->dockManager.DockBarToEdge(bar, 0, nullptr));
        }
        ASSERT_TRUE(standalone.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE802));
        standalone.m_nCommandID = kFill;
        // Bars first, then the frame, then a pump: the tests read m_rect for their click points,
        // and it has to be final by then.
        for (CUIToolBar* bar : {&bar1, &bar2})
            bar->AdjustLayout();
        frame->RecalcLayout();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(100);
    }
    void TearDown() override
    {
        // An open popup goes first, while the button and frame it belongs to still exist. The bars
        // follow before the frame, because they are fixture members and not the frame's to dispose
        // of.
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(50);
        standalone.DestroyWindow();
        bar1.DestroyWindow();
        bar2.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        // Drops MFC's temporary wrappers for the windows just destroyed, so a handle value reused
        // in the next test does not meet an old one.
        AfxDeleteTempMaps();
    }
    CUIColorMenuButton* Button(CUIToolBar& bar) { return static_cast<CUIColorMenuButton*>(bar.GetButton(0)); }

    // Declared before the bars, so it is constructed ahead of them and destroyed after them.
    CUIWorkspace workspace{TRUE};
    CColorFrame* frame = nullptr;
    CUIToolBar bar1, bar2;
    CUIColorBar standalone;
};

TEST_F(ColorMenuButtonTest, AColourChosenInOnePopupReachesTwinsBarsAndTheCommand)
{
    // The drop-down arrow at the button's right opens the popup; the rest
    // of the button runs the command.
    CRect arrow = Button(bar1)->m_rect;
    // Narrows the rectangle to its last 6 pixels: with a right edge at 80 it spans 74 to 80 and
    // the click lands at 77.
    arrow.left = arrow.right - 6;
    Click(ScreenCentre(bar1, arrow));
    Pump(150);
    // An entry here would mean the click had hit the command part of the button instead of the
    // arrow.
    EXPECT_TRUE(frame->commands.empty());
    CColorPopup* popup = dynamic_cast<CColorPopup*>(Button(bar1)->GetPopup());
    ASSERT_NE(nullptr, popup) << "the button drops a colour popup";
    EXPECT_EQ(1, frame->documentRequests);
    CUIColorBar& bar = popup->m_bar;
    // Automatic, 20 colours, separator, caption, the frame's document
    // colour, nothing more.
    ASSERT_EQ(24, bar.GetButtonCount());
    CColorButton* documentCell = dynamic_cast<CColorButton*>(bar.GetButton(23));
    ASSERT_NE(nullptr, documentCell);
    EXPECT_TRUE(documentCell->m_bDocument);
    EXPECT_EQ(kDocument, documentCell->m_color);
    EXPECT_TRUE(SaveScreenArea(popup->GetSafeHwnd(), "/tmp/helperB_colormenubutton_popup.bmp"));

    const COLORREF chosen = bar.m_colors[5];
    // The automatic entry takes button 0, so palette colour n sits in button n + 1: colour 5 is
    // button 6.
    const CPoint cell = ScreenCentre(bar, bar.GetButton(6)->GetRect());
    MoveTo(cell);
    Pump(60);
    Click(cell);
    PumpUntil([&] { return !frame->commands.empty(); });
    ASSERT_EQ(1u, frame->commands.size());
    EXPECT_EQ(kFill, frame->commands[0]);
    EXPECT_EQ(chosen, Button(bar1)->GetColor());
    EXPECT_EQ(chosen, Button(bar2)->GetColor()) << "the twin on the other toolbar";
    EXPECT_EQ(chosen, standalone.m_colorSelected) << "the standalone bar of the command";
    EXPECT_EQ(nullptr, Button(bar1)->GetPopup()) << "the popup closed";
}

TEST_F(ColorMenuButtonTest, KeysWalkThePopupAndEnterChoosesTheHotCell)
{
    // Red differs from the automatic value expected first, so that case cannot pass on an
    // unchanged button.
    Button(bar1)->SetColor(RGB(255, 0, 0), TRUE);
    const struct
    {
        std::vector<WORD> keys;
        COLORREF expect;
        const char* what;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, static_cast<COLORREF>(-1), "the first row: automatic"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 1, "the second palette cell"},
    };
    for (const auto& c : cases)
    {
        frame->commands.clear();
        CRect arrow = Button(bar1)->m_rect;
        arrow.left = arrow.right - 6;
        Click(ScreenCentre(bar1, arrow));
        Pump(150);
        CColorPopup* popup = dynamic_cast<CColorPopup*>(Button(bar1)->GetPopup());
        ASSERT_NE(nullptr, popup) << c.what;
        const COLORREF expect = c.expect == 1 ? popup->m_bar.m_colors[1] : c.expect;
        for (WORD key : c.keys)
        {
            Key(key);
            Pump(40);
        }
        PumpUntil([&] { return !frame->commands.empty(); });
        ASSERT_EQ(1u, frame->commands.size()) << c.what;
        EXPECT_EQ(expect, Button(bar1)->GetColor()) << c.what;
        EXPECT_EQ(expect, Button(bar2)->GetColor()) << c.what;
        EXPECT_EQ(expect, standalone.m_colorSelected) << c.what;
        Pump(300);
    }
}

TEST_F(ColorMenuButtonTest, ADisabledCommandGreysEveryCellOfItsBar)
{
    // Disabled comes first, so the second pass also proves that the cells recover once the command
    // is enabled again.
    for (BOOL enabled : {FALSE, TRUE})
    {
        frame->fillEnabled = enabled;
        standalone.RefreshCommandUI(frame, TRUE);
        EXPECT_EQ(enabled, standalone.m_bCommandEnabled);
        ASSERT_EQ(20, standalone.GetButtonCount());
        for (int i = 0; i < standalone.GetButtonCount(); ++i)
        {
            CColorButton* cell = dynamic_cast<CColorButton*>(standalone.GetButton(i));
            ASSERT_NE(nullptr, cell);
            EXPECT_EQ(!enabled, (cell->m_nStyle & UITB_DISABLED) != 0) << "cell " << i;
            CString tip;
            EXPECT_EQ(enabled, cell->ProvideMenuTooltip(tip)) << "cell " << i;
        }
        CString tip;
        // This bar has no automatic entry in front, so button 13 is palette entry 13; in the popup
        // it would be button 14.
        if (enabled && static_cast<CColorButton*>(standalone.GetButton(13))->ProvideMenuTooltip(tip))
            EXPECT_STREQ("Hex={FF,00,00}", tip) << "the default palette's red";
    }
}

TEST_F(ColorMenuButtonTest, ATornOffBarShowsDocumentColoursOnlyWhileFloating)
{
    CRect arrow = Button(bar1)->m_rect;
    arrow.left = arrow.right - 6;
    Click(ScreenCentre(bar1, arrow));
    Pump(150);
    CColorPopup* popup = dynamic_cast<CColorPopup*>(Button(bar1)->GetPopup());
    ASSERT_NE(nullptr, popup);
    // The bar is made while the popup is open, and the popup is then closed to show that the bar
    // keeps its command and its 24 buttons without it.
    CUIColorBar* torn = dynamic_cast<CUIColorBar*>(popup->CreateTearOffBar(frame, 0xE900, "Fill"));
    ASSERT_NE(nullptr, torn);
    popup->SendMessage(WM_CLOSE);
    Pump(50);
    EXPECT_EQ(kFill, torn->m_nCommandID);
    EXPECT_TRUE(torn->m_bStandalone);
    EXPECT_FALSE(torn->m_bDocColorsAlways);
    ASSERT_EQ(24, torn->GetButtonCount());
    // The pointer is kept through docking and floating: the cell is hidden by an empty rectangle,
    // not removed from the bar.
    CUIToolbarButton* documentCell = torn->GetButton(23);

    ASSERT_TRUE(frame->dockManager.DockBarToEdge(torn, 0, nullptr));
    frame->RecalcLayout();
    torn->AdjustLayout();
    Pump(50);
    EXPECT_FALSE(torn->IsFloating());
    EXPECT_TRUE(documentCell->GetRect().IsRectEmpty()) << "docked: no document colours";
    // Measured while docked, as the baseline for the floating height below.
    const CSize docked = torn->CalcButtonsSize(FALSE);

    ASSERT_TRUE(torn->FloatBar(CRect(300, 300, 420, 480), UIDOCK_MODE_IMMEDIATE));
    torn->AdjustLayout();
    Pump(50);
    EXPECT_TRUE(torn->IsFloating());
    EXPECT_FALSE(documentCell->GetRect().IsRectEmpty()) << "floating: they come back";
    EXPECT_GT(torn->CalcButtonsSize(FALSE).cy, docked.cy) << "and take their rows";
    // The test owns the torn-off bar, so it destroys the window and then deletes the object.
    torn->DestroyWindow();
    delete torn;
}

TEST_F(ColorMenuButtonTest, WithoutAToolbarNoDocumentColoursAreAskedFor)
{
    CUIColorMenuButton loose(kFill, "Fill");
    loose.EnableDocumentColors("Document");
    // The 10 is the list's allocation block size, not a count; the list starts empty and must stay
    // so.
    CList<COLORREF, COLORREF> colours(10);
    EXPECT_FALSE(loose.RequestDocumentColors(colours));
    EXPECT_EQ(0, frame->documentRequests);
    EXPECT_EQ(0, colours.GetCount());
}

}  // namespace
