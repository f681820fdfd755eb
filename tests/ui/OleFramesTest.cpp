// The toolkit's in-place frames. First without COM, a plain window playing
// the container: the control-bar step turns the framework's container
// object into the toolkit's (or keeps one that is already), whose docking
// area leaves the container's lowest strip free and answers the border
// query with the docked bars' size; activation makes the in-place frame the
// toolkit's top-level frame and deactivation gives back the previous one only
// while it is current; closing saves the state; a bar toggle without its bar
// goes on to the next target; context help, started from a server button,
// ends on a click where there is no help and then picks a button's help
// without running it. Then an object and a document object activated
// in place in this process: the server's toolbar docks in the container's
// window, the container gives exactly its height, the in-place frame's idle
// update reaches the toolbar, the shared menu comes and goes, the in-place
// frame is the toolkit's top-level frame until the previous one comes back,
// and a click on the toolbar reaches the server. With the MDI test
// frame as container, the frame keeps its menu out of its menu bar while the
// object is active and closes the object before it closes itself; a
// single-document toolkit frame with a menu bar shows the shared menu while
// the object is active in place and only its bar afterwards.
#include "UiTestSupport.h"
#include "HelpModeSupport.h"
#include "InputSupport.h"
#include "OleFramesTestIds.h"
#include "MDITestFrame.h"

#include <ctype.h>
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Ole.h"
#include "framework/OleClient.h"
#include "framework/OleServer.h"
#include "framework/View.h"
#include "ui/extras/OleCntrFrameWnd.h"
#include "ui/extras/OleDocIPFrameWnd.h"
#include "ui/extras/OleIPFrameWnd.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

const int kMargin = CUIFrameDockManager::containerMargin;

// A window's rectangle in the client coordinates of another (its parent
// unless given).
CRect RectIn(HWND window, HWND in = nullptr)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(HWND_DESKTOP, in != nullptr ? in : ::GetParent(window), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> texts;
    for (int i = 0; menu != nullptr && i < ::GetMenuItemCount(menu); i++) {
        char text[64] = "";
        ::GetMenuStringA(menu, (UINT)i, text, sizeof(text), MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

// A toolbar that goes with its window, as the server's bars do when the
// container's frame object takes them down.
class CServerToolBar : public CUIToolBar
{
public:
    void PostNcDestroy() override { delete this; }
};

// A toolbar of text buttons made in the container frame, docked on the side
// its style names.
CUIToolBar* MakeServerBar(CUIOleCntrFrameWnd* container, DWORD side, CWnd* owner)
{
    CServerToolBar* bar = new CServerToolBar;
    if (!bar->CreateBar(container, WS_CHILD | WS_VISIBLE | side, side == CBRS_ALIGN_TOP ? 0xE800 : 0xE802)) {
        delete bar;
        return nullptr;
    }
    for (UINT id : {(UINT)ID_SERVER_BOLD, (UINT)ID_SERVER_ROTATE}) {
        CUIToolbarButton* item = new CUIToolbarButton(id, -1, id == ID_SERVER_BOLD ? "Bold" : "Rotate");
        item->m_showText = TRUE;
        bar->InsertButton(item);
    }
    bar->SetOwner(owner);
    bar->SetEnabledAlignment(CBRS_ALIGN_ANY);
    container->DockBar(bar, side == CBRS_ALIGN_TOP ? UI_IDW_DOCKBAR_TOP : UI_IDW_DOCKBAR_BOTTOM);
    return bar;
}

// A framework container object that counts its deletions.
int g_frameworkContainersDeleted = 0;
class CCountedCntrFrame : public COleCntrFrameWnd
{
public:
    using COleCntrFrameWnd::COleCntrFrameWnd;
    ~CCountedCntrFrame() override { g_frameworkContainersDeleted++; }
};

// A plain top-level window standing for the container's frame.
LRESULT CALLBACK PlainContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Records the workspace's save, which closing the frame asks for.
class CSaveRecordingWorkspace : public CUIWorkspace
{
public:
    CSaveRecordingWorkspace() : CUIWorkspace(TRUE) {}
    BOOL SaveStateDefault(CFrameHelper* helper) override
    {
        savedHelpers.push_back(helper);
        return TRUE;
    }
    std::vector<CFrameHelper*> savedHelpers;
};

class OleFrameLogicTest : public ::testing::Test
{
protected:
    std::string m_title = UniqueTitle("OleFrameLogic");
    CWinApp m_app{m_title.c_str()};
    HWND m_container = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        m_container = CreateTopmostParent("OrvanePlainContainer", PlainContainerProc, 60, 60, 500, 360);
        ASSERT_NE(m_container, nullptr);
        g_frameworkContainersDeleted = 0;
        TopLevelFrameOverride = nullptr;
    }
    void TearDown() override
    {
        TopLevelFrameOverride = nullptr;
        ::DestroyWindow(m_container);
        AfxDeleteTempMaps();
    }

    // An in-place frame inside the plain container, with the framework's
    // container object (or the toolkit's) over the container window.
    template <class TFrame>
    TFrame* MakeInPlaceFrame(bool toolkitContainer = false)
    {
        TFrame* frame = new TFrame;
        if (!frame->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 200),
                           CWnd::FromHandle(m_container))) {
            delete frame;
            return nullptr;
        }
        frame->m_pMainFrame = toolkitContainer ? static_cast<COleCntrFrameWnd*>(new CUIOleCntrFrameWnd(frame))
                                               : new CCountedCntrFrame(frame);
        frame->m_pMainFrame->Attach(m_container);
        return frame;
    }
};

TEST_F(OleFrameLogicTest, ControlBarStepReplacesTheFrameworkContainerObjectOrKeepsTheToolkitOne)
{
    struct Case
    {
        const char* name;
        bool toolkitObjectAlready;
    };
    for (const Case& c : {Case{"framework object", false}, Case{"toolkit object", true}}) {
        SCOPED_TRACE(c.name);
        g_frameworkContainersDeleted = 0;
        CUIOleIPFrameWnd* frame = MakeInPlaceFrame<CUIOleIPFrameWnd>(c.toolkitObjectAlready);
        ASSERT_NE(frame, nullptr);
        COleCntrFrameWnd* before = frame->m_pMainFrame;
        ASSERT_TRUE(frame->OnCreateControlBars(frame->m_pMainFrame, nullptr));

        CUIOleCntrFrameWnd* container = frame->GetToolkitContainerFrame();
        ASSERT_NE(container, nullptr) << "the container's frame object is the toolkit's afterwards";
        EXPECT_EQ(container->m_hWnd, m_container);
        EXPECT_EQ(container->m_pInPlaceFrame, frame);
        EXPECT_EQ(CUIFrameDockManager::FromFrame(container), container->GetDockManager());
        if (c.toolkitObjectAlready) {
            EXPECT_EQ(container, before) << "an existing toolkit object is kept";
        } else {
            EXPECT_NE(container, static_cast<COleCntrFrameWnd*>(before));
            EXPECT_EQ(g_frameworkContainersDeleted, 1) << "the framework's object is deleted";
            EXPECT_TRUE(container->GetDockManager()->inPlaceContainer);
        }
        ::DestroyWindow(frame->m_hWnd);
        delete frame;
        EXPECT_TRUE(::IsWindow(m_container)) << "the container's window outlives the frame objects";
    }
}

TEST_F(OleFrameLogicTest, ContainerDockingAreaLeavesTheLowestStripFreeAndAnswersTheBarsSize)
{
    CUIOleIPFrameWnd* frame = MakeInPlaceFrame<CUIOleIPFrameWnd>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->OnCreateControlBars(frame->m_pMainFrame, nullptr));
    CUIOleCntrFrameWnd* container = frame->GetToolkitContainerFrame();
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(container->GetDockManager()->CreateEdgeDockBars(CBRS_ALIGN_ANY));
    CUIToolBar* top = MakeServerBar(container, CBRS_ALIGN_TOP, frame);
    CUIToolBar* bottom = MakeServerBar(container, CBRS_ALIGN_BOTTOM, frame);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    container->GetDockManager()->ArrangeDockingLayout(nullptr);
    Pump(30);

    CRect client;
    ::GetClientRect(m_container, &client);
    const CRect topRect = RectIn(top->m_hWnd, m_container);
    const CRect bottomRect = RectIn(bottom->m_hWnd, m_container);
    EXPECT_EQ(topRect.top, client.top);
    EXPECT_EQ(bottomRect.bottom, client.bottom - kMargin) << "the lowest strip of the container stays free";
    const CRect& inner = container->GetDockManager()->GetInnerDockingArea();
    EXPECT_EQ(inner.top, topRect.bottom);
    EXPECT_EQ(inner.bottom, bottomRect.top);

    // Offered a border rectangle, the container frame docks the bars
    // inside it and asks for what they take from it.
    const CRect offered(5, 30, 300, 250);
    CRect rest;
    container->RepositionServerBars(CFrameWnd::reposQuery, &rest, &offered);
    EXPECT_EQ(RectIn(top->m_hWnd, m_container).top, offered.top);
    EXPECT_EQ(RectIn(bottom->m_hWnd, m_container).bottom, offered.bottom);
    EXPECT_EQ(rest, CRect(offered.left, offered.top + topRect.Height(), offered.right,
                          offered.bottom - bottomRect.Height()));

    ::DestroyWindow(frame->m_hWnd);
    delete frame;
    EXPECT_FALSE(::IsWindow(::GetDlgItem(m_container, 0xE800))) << "the server's bars go with its container object";
}

TEST_F(OleFrameLogicTest, TopLevelFrameFollowsActivationAndComesBackOnlyFromTheCurrentFrame)
{
    CFrameWnd* original = new CFrameWnd;
    ASSERT_TRUE(original->Create(nullptr, "Container frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    CUIOleIPFrameWnd* a = MakeInPlaceFrame<CUIOleIPFrameWnd>();
    CUIOleDocIPFrameWnd* b = MakeInPlaceFrame<CUIOleDocIPFrameWnd>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    TopLevelFrameOverride = original;

    struct Step
    {
        CFrameWnd* frame;
        UINT state;
        CFrameWnd* expected;
    };
    const Step steps[] = {
        {a, WA_ACTIVE, a},           // a saves the container's frame
        {a, WA_CLICKACTIVE, a},      // again: a stays with what it saved
        {b, WA_ACTIVE, b},           // b saves a
        {a, WA_INACTIVE, b},         // a is not current: nothing changes
        {b, WA_INACTIVE, a},         // b gives back a
        {a, WA_INACTIVE, original},  // a gives back the container's frame
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        step.frame->SendMessage(WM_ACTIVATE, MAKEWPARAM(step.state, 0), 0);
        EXPECT_EQ(TopLevelFrameOverride, step.expected);
    }

    // A saved frame that has gone is not given back; a frame that ends
    // while current does not stay the top-level frame.
    a->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    original->DestroyWindow();
    a->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(TopLevelFrameOverride, nullptr);
    b->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    ::DestroyWindow(b->m_hWnd);
    EXPECT_EQ(TopLevelFrameOverride, nullptr);

    ::DestroyWindow(a->m_hWnd);
    delete a;
    delete b;
}

TEST_F(OleFrameLogicTest, CloseSavesTheStateBeforeTheFrameworkCloses)
{
    CSaveRecordingWorkspace workspace;
    CUIOleIPFrameWnd* frame = MakeInPlaceFrame<CUIOleIPFrameWnd>();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(workspace.savedHelpers.size(), 1u);
    EXPECT_EQ(workspace.savedHelpers[0], frame->GetFrameHelper());
    if (::IsWindow(frame->m_hWnd))
        ::DestroyWindow(frame->m_hWnd);
    delete frame;
}

TEST_F(OleFrameLogicTest, BarToggleWithoutItsBarGoesOnToTheNextTarget)
{
    struct Case
    {
        const char* name;
        bool withBar;
    };
    for (const Case& c : {Case{"no status bar", false}, Case{"status bar", true}}) {
        SCOPED_TRACE(c.name);
        CUIOleIPFrameWnd* frame = MakeInPlaceFrame<CUIOleIPFrameWnd>();
        ASSERT_NE(frame, nullptr);
        CUIStatusBar* bar = nullptr;
        if (c.withBar) {
            bar = new CUIStatusBar;
            ASSERT_TRUE(bar->CreateBar(frame));
            frame->DockBar(bar);
        }
        CTestCmdUI state;
        state.m_nID = ID_VIEW_STATUS_BAR;
        EXPECT_EQ(state.DoUpdate(frame, FALSE) != FALSE, c.withBar);
        EXPECT_EQ(frame->OnCmdMsg(ID_VIEW_STATUS_BAR, CN_COMMAND, nullptr, nullptr) != FALSE, c.withBar)
            << "handled only when the frame has the bar";
        if (bar != nullptr) {
            EXPECT_EQ(state.m_nCheck, 1) << "the visible bar is checked";
            EXPECT_FALSE(bar->IsWindowVisible()) << "the toggle hid the bar";
        }
        ::DestroyWindow(frame->m_hWnd);
        delete bar;
        delete frame;
    }
}

// ---- Context help in an in-place frame ----

// An in-place frame that records the help it is asked for instead of
// opening a help file, counts its context-help runs and takes the server's
// Bold command.
template <class TFrame>
class CHelpRecordingIPFrameT : public TFrame
{
public:
    struct HelpRequest
    {
        DWORD_PTR data;
        UINT command;
    };
    std::vector<HelpRequest> helpRequests;
    int contextHelpRuns = 0;
    int boldCommands = 0;

    void WinHelp(DWORD_PTR data, UINT command) override { helpRequests.push_back({data, command}); }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (code == CN_COMMAND && id == ID_SERVER_BOLD) {
            // Asked only whether it has a handler (the toolbar enables
            // the button): it has.
            if (info != nullptr)
                info->pTarget = this;
            else
                boldCommands++;
            return TRUE;
        }
        if (code == CN_COMMAND && id == ID_CONTEXT_HELP && info == nullptr)
            contextHelpRuns++;
        return TFrame::OnCmdMsg(id, code, extra, info);
    }
};

class OleFrameContextHelpTest : public OleFrameLogicTest
{
protected:
    // The server's bar, with a help button, in the container; the user
    // starts context help, clicks the bare container, starts it again and
    // picks the Bold button.
    template <class TFrame>
    void HelpEndsWithoutHelpAndRunsAgain()
    {
        m_app.m_pszHelpFilePath = "";
        auto* frame = MakeInPlaceFrame<CHelpRecordingIPFrameT<TFrame>>();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->OnCreateControlBars(frame->m_pMainFrame, nullptr));
        CUIOleCntrFrameWnd* container = frame->GetToolkitContainerFrame();
        ASSERT_NE(container, nullptr);
        ASSERT_TRUE(container->GetDockManager()->CreateEdgeDockBars(CBRS_ALIGN_ANY));
        CUIToolBar* bar = MakeServerBar(container, CBRS_ALIGN_TOP, frame);
        ASSERT_NE(bar, nullptr);
        CUIToolbarButton* help = new CUIToolbarButton(ID_CONTEXT_HELP, -1, "Help");
        help->m_showText = TRUE;
        ASSERT_GE(bar->InsertButton(help), 0);
        bar->AdjustLayout();
        container->GetDockManager()->ArrangeDockingLayout(nullptr);
        Pump(50);
        auto buttonPoint = [&](UINT id) {
            return ScreenCentre(*bar, bar->GetButton(bar->FindCommandIndex(id))->m_rect);
        };
        CRect client;
        ::GetClientRect(m_container, &client);
        CPoint bare(client.right - 30, client.bottom - kMargin - 30);
        ::ClientToScreen(m_container, &bare);
        ASSERT_EQ(::WindowFromPoint(bare), m_container) << "nothing but the container there";

        Click(buttonPoint(ID_SERVER_BOLD));
        ASSERT_TRUE(PumpUntil([&] { return frame->boldCommands == 1; })) << "outside help mode Bold runs";

        std::vector<INPUT> steps;
        AddClick(steps, buttonPoint(ID_CONTEXT_HELP));
        steps.push_back(Pause());
        AddClick(steps, bare);
        steps.push_back(Pause());
        AddClick(steps, buttonPoint(ID_CONTEXT_HELP));
        steps.push_back(Pause());
        AddClick(steps, buttonPoint(ID_SERVER_BOLD));
        const HelpModeWatch watch = PlayWatchingHelpMode(frame, steps);

        EXPECT_FALSE(watch.endedByWatch) << "each help mode ended by itself";
        EXPECT_TRUE(watch.sawHelpMode) << "the in-place frame was in help mode while the user picked";
        EXPECT_EQ(frame->contextHelpRuns, 2) << "the click without help ended the first run, so the second started";
        ASSERT_EQ(frame->helpRequests.size(), 1u) << "no help for the bare container";
        EXPECT_EQ(frame->helpRequests[0].data, (DWORD_PTR)(0x10000 + ID_SERVER_BOLD));
        EXPECT_EQ(frame->helpRequests[0].command, (UINT)HELP_CONTEXT);
        EXPECT_EQ(frame->boldCommands, 1) << "the pick did not run Bold";
        EXPECT_FALSE(frame->m_bHelpMode);
        EXPECT_FALSE(CUIToolBar::IsHelpModeHookInstalled());

        ::DestroyWindow(frame->m_hWnd);
        delete frame;
    }
};

TEST_F(OleFrameContextHelpTest, ClickWithoutHelpEndsHelpModeAndASecondRunPicksAButton)
{
    {
        SCOPED_TRACE("object frame");
        HelpEndsWithoutHelpAndRunsAgain<CUIOleIPFrameWnd>();
    }
    {
        SCOPED_TRACE("document-object frame");
        HelpEndsWithoutHelpAndRunsAgain<CUIOleDocIPFrameWnd>();
    }
}

// ---- Activation in place, both ends in this process ----

int g_serverCommands = 0;

class CServerView : public CView
{
    DECLARE_DYNCREATE(CServerView)
public:
    void OnDraw(CDC* dc) override
    {
        CRect rect;
        GetClientRect(&rect);
        HBRUSH brush = ::CreateSolidBrush(RGB(120, 170, 230));
        ::FillRect(dc->m_hDC, &rect, brush);
        ::DeleteObject(brush);
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        ::TextOutA(dc->m_hDC, 8, 8, "Active in place", 15);
    }
    afx_msg void OnBold() { g_serverCommands++; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CServerView, CView)
BEGIN_MESSAGE_MAP(CServerView, CView)
    ON_COMMAND(ID_SERVER_BOLD, OnBold)
END_MESSAGE_MAP()

// The server's in-place frames put their toolbar at the top of the
// container's window, in the toolkit's container frame.
template <class TFrame>
class CServerFrameT : public TFrame
{
public:
    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override
    {
        if (!TFrame::OnCreateControlBars(pWndFrame, pWndDoc))
            return FALSE;
        CUIOleCntrFrameWnd* container = this->GetToolkitContainerFrame();
        if (container == nullptr || !container->GetDockManager()->CreateEdgeDockBars(CBRS_ALIGN_ANY))
            return FALSE;
        return MakeServerBar(container, CBRS_ALIGN_TOP, this) != nullptr;
    }
};

class CServerIPFrame : public CServerFrameT<CUIOleIPFrameWnd>
{
    DECLARE_DYNCREATE(CServerIPFrame)
};
IMPLEMENT_DYNCREATE(CServerIPFrame, CUIOleIPFrameWnd)

class CServerDocIPFrame : public CServerFrameT<CUIOleDocIPFrameWnd>
{
    DECLARE_DYNCREATE(CServerDocIPFrame)
};
IMPLEMENT_DYNCREATE(CServerDocIPFrame, CUIOleDocIPFrameWnd)

class CServerDoc : public COleServerDoc
{
public:
    explicit CServerDoc(CRuntimeClass* frameClass)
    {
        m_bAutoDelete = FALSE;
        m_pInPlaceFrameClass = frameClass;
        m_pInPlaceViewClass = RUNTIME_CLASS(CServerView);
        m_nIDInPlaceResource = IDR_OLE_SERVER;
        SetTitle("Picture");
    }
};

HMENU ContainerMenu()
{
    HMENU menu = ::CreateMenu();
    const char* titles[] = {"&File", "&View", "&Window"};
    for (UINT i = 0; i < 3; i++) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuA(popup, MF_STRING, 0x8001 + i, "Item");
        ::AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)popup, titles[i]);
    }
    return menu;
}

struct ActivationCase
{
    const char* name;
    CRuntimeClass* frameClass;
    BOOL documentObject;
    CRuntimeClass* look;  // null: the base look
    const char* shot;
};

class OleActivationTest : public ::testing::TestWithParam<ActivationCase>
{
protected:
    std::string m_title = UniqueTitle("OleActivation");
    CWinApp m_app{m_title.c_str()};
    COleDocument m_containerDoc;
    CFrameWnd* m_frame = nullptr;
    CTestView* m_view = nullptr;
    COleClientItem* m_item = nullptr;
    HMENU m_menu = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(AfxOleInit());
        CUIVisualManager::SelectLook(GetParam().look);
        g_serverCommands = 0;
        TopLevelFrameOverride = nullptr;
        m_containerDoc.m_bAutoDelete = FALSE;
        m_frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
        context.m_pCurrentDoc = &m_containerDoc;
        ASSERT_TRUE(m_frame->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW, CRect(40, 40, 600, 420), nullptr,
                                    nullptr, 0, &context));
        m_menu = ContainerMenu();
        ::SetMenu(m_frame->m_hWnd, m_menu);
        m_frame->m_hMenuDefault = m_menu;
        m_app.m_pMainWnd = m_frame;
        m_frame->InitialUpdateFrame(TRUE);
        m_frame->ShowWindow(SW_SHOW);
        m_view = static_cast<CTestView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        ::SetForegroundWindow(m_frame->m_hWnd);
        MoveTo(CPoint(1000, 900));
        Pump(50);
        m_item = new COleClientItem(&m_containerDoc);
        m_item->m_rectPos.SetRect(20, 20, 300, 220);
    }
    void TearDown() override
    {
        delete m_item;
        if (Alive(m_frame))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        CUIVisualManager::SelectLook(nullptr);
        TopLevelFrameOverride = nullptr;
        AfxDeleteTempMaps();
    }
};

TEST_P(OleActivationTest, ServerToolbarDocksInTheContainerAndTheMenuComesAndGoes)
{
    const ActivationCase& c = GetParam();
    CServerDoc server(c.frameClass);
    CRect viewBefore = RectIn(m_view->m_hWnd);
    TopLevelFrameOverride = m_frame;
    ASSERT_TRUE(m_item->CreateFromServerDoc(&server, c.documentObject));
    ASSERT_EQ(m_item->DoVerb(OLEIVERB_SHOW, m_view), S_OK);
    Pump(80);

    COleIPFrameWnd* ipFrame = server.GetInPlaceFrame();
    ASSERT_NE(ipFrame, nullptr);
    EXPECT_TRUE(ipFrame->IsKindOf(c.frameClass));
    ASSERT_NE(ipFrame->m_pMainFrame, nullptr);
    ASSERT_TRUE(ipFrame->m_pMainFrame->IsKindOf(RUNTIME_CLASS(CUIOleCntrFrameWnd)));
    CUIOleCntrFrameWnd* container = static_cast<CUIOleCntrFrameWnd*>(ipFrame->m_pMainFrame);
    EXPECT_EQ(container->m_hWnd, m_frame->m_hWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_frame->m_hWnd), m_frame) << "the container keeps its own window object";
    EXPECT_EQ(TopLevelFrameOverride, ipFrame) << "the active object's frame is the toolkit's top-level frame";

    // The toolbar docks in the container's window through the toolkit's
    // container frame, which the container gives exactly its height.
    CUIBaseControlBar* bar = container->LookupBarById(0xE800);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(::IsChild(m_frame->m_hWnd, bar->m_hWnd));
    EXPECT_TRUE(bar->IsWindowVisible());
    const CRect barRect = RectIn(bar->m_hWnd, m_frame->m_hWnd);
    EXPECT_GT(barRect.Height(), 0);
    COleFrameHook* hook = m_item->GetFrameHook();
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(hook->m_bBorderSet);
    EXPECT_EQ(hook->m_rectBorderSpace, CRect(0, barRect.bottom, 0, 0));
    EXPECT_EQ(RectIn(m_view->m_hWnd).top, viewBefore.top + barRect.bottom) << "the view moved below the bar";

    // The shared menu holds the server's groups while it is active.
    const std::vector<std::string> shared = MenuTexts(::GetMenu(m_frame->m_hWnd));
    EXPECT_NE(std::find(shared.begin(), shared.end(), "&Edit"), shared.end());
    EXPECT_NE(std::find(shared.begin(), shared.end(), "&Object"), shared.end());

    // The in-place frame's idle update reaches the server's bars in the
    // container: a command the server does not handle is disabled there.
    CUIToolBar* toolBar = static_cast<CUIToolBar*>(bar);
    const int index = toolBar->FindCommandIndex(ID_SERVER_BOLD);
    const int rotateIndex = toolBar->FindCommandIndex(ID_SERVER_ROTATE);
    ASSERT_GE(index, 0);
    ASSERT_GE(rotateIndex, 0);
    ipFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(toolBar->GetButton(index)->m_nStyle & UITB_DISABLED, 0u);
    EXPECT_NE(toolBar->GetButton(rotateIndex)->m_nStyle & UITB_DISABLED, 0u);

    // A click on the server's button in the container reaches the server.
    Click(ScreenCentre(*toolBar, toolBar->GetButton(index)->m_rect));
    EXPECT_TRUE(PumpUntil([] { return g_serverCommands == 1; })) << "the click ran the server's command";

    if (::getenv("ORVANE_SHOTS") != nullptr) {
        Pump(100);
        SaveScreenArea(m_frame->m_hWnd, c.shot);
    }

    // The container's window resized: the toolkit's container frame hears
    // of it and lays the server's bars out across the new width.
    m_frame->SetWindowPos(nullptr, 0, 0, 460, 360, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    CRect client;
    m_frame->GetClientRect(&client);
    EXPECT_EQ(container->GetDockManager()->GetInnerDockingArea().Width(), client.Width());
    EXPECT_EQ(hook->m_rectBorderSpace, CRect(0, barRect.bottom, 0, 0));

    m_item->Deactivate();
    Pump(50);
    EXPECT_EQ(TopLevelFrameOverride, m_frame) << "the previous top-level frame is back";
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), m_menu) << "the container's own menu is back";
    EXPECT_FALSE(::IsWindow(::GetDlgItem(m_frame->m_hWnd, 0xE800))) << "the server's toolbar is gone";
    m_frame->GetClientRect(&client);
    EXPECT_EQ(RectIn(m_view->m_hWnd), client) << "the border space is given back";
    m_item->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OleActivationTest,
    ::testing::Values(
        ActivationCase{"object", RUNTIME_CLASS(CServerIPFrame), FALSE, nullptr, "/tmp/h-inplace-base.bmp"},
        ActivationCase{"document object", RUNTIME_CLASS(CServerDocIPFrame), TRUE, nullptr, "/tmp/h-docobject-base.bmp"},
        ActivationCase{"object in the Office 2003 look", RUNTIME_CLASS(CServerIPFrame), FALSE,
                       RUNTIME_CLASS(CUIVisualManager2003), "/tmp/h-inplace-2003.bmp"}),
    [](const ::testing::TestParamInfo<ActivationCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; p++)
            if (isalnum((unsigned char)*p))
                name += *p;
        return name;
    });

// ---- The MDI frame as container ----

// Records the order of the item's close and the frame's state save.
std::vector<std::string> g_closeEvents;

class CRecordingItem : public COleClientItem
{
public:
    using COleClientItem::COleClientItem;
    void Close(OLECLOSE option) override
    {
        g_closeEvents.push_back(IsInPlaceActive() ? "close active item" : "close item");
        COleClientItem::Close(option);
    }
};

class CEventWorkspace : public CUIWorkspace
{
public:
    CEventWorkspace() : CUIWorkspace(TRUE) {}
    BOOL SaveStateDefault(CFrameHelper*) override
    {
        g_closeEvents.push_back("save state");
        return TRUE;
    }
};

// The container's document: an OLE document opened by name.
class CContainerDoc : public COleDocument
{
    DECLARE_DYNCREATE(CContainerDoc)
public:
    BOOL OnOpenDocument(LPCSTR) override
    {
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    BOOL SaveModified() override { return TRUE; }
};
IMPLEMENT_DYNCREATE(CContainerDoc, COleDocument)

TEST(OleMdiContainerTest, FrameKeepsItsMenuWhileTheObjectIsActiveAndClosesItFirst)
{
    CMDITestApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    ASSERT_TRUE(AfxOleInit());
    g_closeEvents.clear();
    TopLevelFrameOverride = nullptr;
    CEventWorkspace workspace;
    CTestMDIFrame* frame = CreateMDITestFrame(app);
    ASSERT_NE(frame, nullptr);
    CMultiDocTemplate* containerTemplate = new CMultiDocTemplate(
        IDR_MDI_TEST_DOC, RUNTIME_CLASS(CContainerDoc), RUNTIME_CLASS(CTestChildFrame), RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(containerTemplate);
    frame->docTemplate = containerTemplate;
    CTestChildFrame* child = frame->OpenDoc("Report");
    ASSERT_NE(child, nullptr);
    Pump(50);
    CContainerDoc* document = dynamic_cast<CContainerDoc*>(child->GetActiveDocument());
    CView* view = child->GetActiveView();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(view, nullptr);

    CServerDoc server(RUNTIME_CLASS(CServerIPFrame));
    CRecordingItem* item = new CRecordingItem(document);
    item->m_rectPos.SetRect(10, 10, 200, 150);
    ASSERT_TRUE(item->CreateFromServerDoc(&server));
    ASSERT_EQ(item->DoVerb(OLEIVERB_SHOW, view), S_OK);
    Pump(50);
    ASSERT_TRUE(item->IsInPlaceActive());
    EXPECT_EQ(frame->GetInPlaceActiveItem(), item);

    // The server's toolbar is in the frame's window, not in the child's.
    COleIPFrameWnd* ipFrame = server.GetInPlaceFrame();
    ASSERT_NE(ipFrame, nullptr);
    ASSERT_NE(ipFrame->m_pMainFrame, nullptr);
    EXPECT_TRUE(ipFrame->m_pMainFrame->IsKindOf(RUNTIME_CLASS(CUIOleCntrFrameWnd)));
    EXPECT_EQ(ipFrame->m_pMainFrame->m_hWnd, frame->m_hWnd);
    CUIBaseControlBar* bar = static_cast<CUIOleCntrFrameWnd*>(ipFrame->m_pMainFrame)->LookupBarById(0xE800);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(::IsChild(frame->m_hWnd, bar->m_hWnd));
    EXPECT_EQ(CUIFrameDockManager::FromFrame(frame), &frame->dockManager) << "the frame's own bars stay its own";
    EXPECT_GE(RectIn(bar->m_hWnd, frame->m_hWnd).top, RectIn(frame->menuBar.m_hWnd, frame->m_hWnd).bottom)
        << "the server's toolbar docks in the space the frame offers, below its menu bar";
    if (::getenv("ORVANE_SHOTS") != nullptr) {
        Pump(100);
        SaveScreenArea(frame->m_hWnd, "/tmp/h-inplace-mdi.bmp");
    }

    EXPECT_FALSE(frame->TakeMenuIntoMenuBar(nullptr)) << "the shared menu stays the frame's while the object is active";

    frame->SendMessage(WM_CLOSE);
    Pump(50);
    ASSERT_GE(g_closeEvents.size(), 2u);
    EXPECT_EQ(g_closeEvents[0], "close active item") << "the active object is closed first";
    EXPECT_EQ(g_closeEvents[1], "save state");
    EXPECT_FALSE(server.IsInPlaceActive());
    EXPECT_FALSE(::IsWindow(frame->GetSafeHwnd()));
    app.m_pMainWnd = nullptr;
    AfxDeleteTempMaps();
}

// ---- The single-document toolkit frame as container ----

// A toolkit frame whose menu goes into its menu bar.
class CMenuBarContainerFrame : public CUIFrameWnd
{
public:
    CUIMenuBar menuBar;

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1 || !EnableDockingSides(CBRS_ALIGN_ANY))
            return -1;
        m_hMenuDefault = ContainerMenu();
        ::SetMenu(m_hWnd, m_hMenuDefault);
        if (!menuBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP))
            return -1;
        menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockBar(&menuBar);
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuBarContainerFrame, CUIFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(OleSdiContainerTest, FrameWithAMenuBarShowsTheSharedMenuWhileTheObjectIsActive)
{
    const std::string title = UniqueTitle("OleSdiContainer");
    CWinApp app(title.c_str());
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    ASSERT_TRUE(AfxOleInit());
    TopLevelFrameOverride = nullptr;
    CSaveRecordingWorkspace workspace;
    COleDocument document;
    document.m_bAutoDelete = FALSE;
    CMenuBarContainerFrame* frame = new CMenuBarContainerFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTestView);
    context.m_pCurrentDoc = &document;
    ASSERT_TRUE(frame->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW, CRect(40, 40, 600, 420), nullptr, nullptr, 0,
                              &context));
    app.m_pMainWnd = frame;
    frame->InitialUpdateFrame(TRUE);
    frame->ShowWindow(SW_SHOW);
    Pump(50);
    ASSERT_TRUE(frame->menuBar.IsWindowVisible());
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr) << "the menu bar shows the frame's menu";
    EXPECT_EQ(frame->GetInPlaceActiveItem(), nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);

    CServerDoc server(RUNTIME_CLASS(CServerIPFrame));
    COleClientItem* item = new COleClientItem(&document);
    item->m_rectPos.SetRect(20, 20, 300, 220);
    TopLevelFrameOverride = frame;
    ASSERT_TRUE(item->CreateFromServerDoc(&server));
    ASSERT_EQ(item->DoVerb(OLEIVERB_SHOW, view), S_OK);
    Pump(80);
    ASSERT_TRUE(item->IsInPlaceActive());
    EXPECT_EQ(frame->GetInPlaceActiveItem(), item);
    const std::vector<std::string> shared = MenuTexts(::GetMenu(frame->m_hWnd));
    EXPECT_NE(std::find(shared.begin(), shared.end(), "&Object"), shared.end())
        << "the menu shared with the object is the frame's Windows menu while it is active";
    if (::getenv("ORVANE_SHOTS") != nullptr) {
        Pump(100);
        SaveScreenArea(frame->m_hWnd, "/tmp/h-inplace-sdi-menubar.bmp");
    }

    item->Deactivate();
    Pump(50);
    EXPECT_EQ(frame->GetInPlaceActiveItem(), nullptr);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr) << "afterwards only the menu bar shows the menu";
    item->Release();
    delete item;
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    TopLevelFrameOverride = nullptr;
    AfxDeleteTempMaps();
}

} // namespace
