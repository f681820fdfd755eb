// In-place activation with both ends in this process: a container frame
// with a view and an item, a server document whose in-place frame puts a
// bar into the container's frame. The item is activated as an embedded
// object and as a document object; keys go through the real message loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/Gdi.h"
#include "framework/Mdi.h"
#include "framework/Ole.h"
#include "framework/OleClient.h"
#include "framework/OleFrame.h"
#include "framework/OleServer.h"
#include "framework/View.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Container and server commands have separate ids, so a command that arrives on the wrong side
// raises the wrong counter instead of passing unnoticed.
const UINT ID_CONTAINER_NEW = 0x8001;   // container's File item, Ctrl+K
const UINT ID_CONTAINER_CASCADE = 0x8002;
const UINT ID_CONTAINER_TOOLBAR = 0x8003;
const UINT ID_SERVER_BOLD = 0x9001;     // server's Edit item, Ctrl+B
const UINT ID_SERVER_ROTATE = 0x9002;
// The height the server bar is created with, and thus the border space the container is expected
// to give up at the top.
const int kBarHeight = 26;

// Globals, because the handlers that count run in a frame and a view while the tests read the
// totals; the server's view is made by the framework from its runtime class. SetUp zeroes both.
int g_serverCommands = 0;
int g_containerCommands = 0;

// Returns a popup that the caller has to place. Once appended to a bar with MF_POPUP it belongs to
// that bar and is destroyed together with it.
HMENU Popup(std::initializer_list<std::pair<UINT, const char*>> items)
{
    HMENU hPopup = ::CreatePopupMenu();
    for (const auto& item : items)
        ::AppendMenuA(hPopup, MF_STRING, item.first, item.second);
    return hPopup;
}

HMENU MenuBar(std::initializer_list<std::pair<HMENU, const char*>> popups)
{
    HMENU hMenu = ::CreateMenu();
    for (const auto& popup : popups)
        ::AppendMenuA(hMenu, MF_POPUP | MF_STRING, (UINT_PTR)popup.first, popup.second);
    return hMenu;
}

// Reads the top-level texts by position, since popups have no command id to look them up by. A
// null menu gives an empty list, and a text is cut at 63 characters.
std::vector<std::string> MenuTexts(HMENU hMenu)
{
    std::vector<std::string> texts;
    for (int i = 0; hMenu != nullptr && i < ::GetMenuItemCount(hMenu); ++i)
    {
        char sz[64] = "";
        ::GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
        texts.push_back(sz);
    }
    return texts;
}

// FVIRTKEY makes the table compare virtual key codes, which for letters equal the capital letter,
// so 'B' matches the key whether or not Shift or Caps Lock would change the character.
HACCEL Accelerator(BYTE key, WORD cmd)
{
    ACCEL accel = {FCONTROL | FVIRTKEY, key, cmd};
    return ::CreateAcceleratorTableA(&accel, 1);
}

// Gives the window's rectangle in its parent's client coordinates, where the tests state their
// expectations. The rectangle is mapped as two points, and its left and top may be negative when
// the child starts outside the parent.
CRect ChildRect(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// ---- Container ----

class CContainerView : public CView
{
    DECLARE_DYNCREATE(CContainerView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        ::FillRect(pDC->m_hDC, &rect, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    }
};
IMPLEMENT_DYNCREATE(CContainerView, CView)

class CContainerFrame : public CFrameWnd
{
public:
    // Key-downs of Ctrl+K that reached the container's own pre-translation.
    int m_nContainerKeysSeen = 0;

    // Counts before passing the message on, so the count shows that the key came this way,
    // whatever the base does with it. The key test expects it to stay 0 even though the
    // container's command runs.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'K')
            ++m_nContainerKeysSeen;
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    afx_msg void OnContainerNew() { ++g_containerCommands; }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CContainerFrame, CFrameWnd)
    ON_COMMAND(ID_CONTAINER_NEW, OnContainerNew)
END_MESSAGE_MAP()

// ---- Server ----

class CServerView : public CView
{
    DECLARE_DYNCREATE(CServerView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        // The brush is made on each draw and has to be deleted after the fill, or every repaint
        // would leak a GDI object.
        HBRUSH hBrush = ::CreateSolidBrush(RGB(120, 170, 230));
        ::FillRect(pDC->m_hDC, &rect, hBrush);
        ::DeleteObject(hBrush);
        ::SetBkMode(pDC->m_hDC, TRANSPARENT);
        ::TextOutA(pDC->m_hDC, 8, 8, "Active in place", 15);
    }
    afx_msg void OnBold() { ++g_serverCommands; }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CServerView, CView)
BEGIN_MESSAGE_MAP(CServerView, CView)
    ON_COMMAND(ID_SERVER_BOLD, OnBold)
END_MESSAGE_MAP()

// A bar of the server: a strip of its own height that the container's
// border space has to make room for.
class CServerBar : public CWnd
{
public:
    // The object deletes itself when its window is gone, so a bar must be created with new, and a
    // pointer to it must not be used after the window is destroyed.
    void PostNcDestroy() override { delete this; }
};

// A container-frame object of the server's own kind, as a toolkit puts in
// place of the framework's; it records the layouts it was asked for.
class CRecordingCntrFrame : public COleCntrFrameWnd
{
public:
    using COleCntrFrameWnd::COleCntrFrameWnd;
    int m_nLayouts = 0;
    void RepositionServerBars(UINT nFlag, LPRECT lpRectParam, LPCRECT lpRectBorder) override
    {
        // A reposQuery call only measures the free space and moves nothing, so it is left out of
        // the count of layouts.
        if (nFlag != reposQuery)
            ++m_nLayouts;
        COleCntrFrameWnd::RepositionServerBars(nFlag, lpRectParam, lpRectBorder);
    }
};

// Read once per activation, in OnCreateControlBars, so a test has to set it before DoVerb. SetUp
// puts it back to false for the next test.
bool g_replaceContainerFrame = false;

class CServerIPFrame : public COleIPFrameWnd
{
    DECLARE_DYNCREATE(CServerIPFrame)
public:
    // The base creates the frame first; the menu and accelerator table are then built in code and
    // stored in the members the framework uses for merging menus and translating keys.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) override
    {
        if (!COleIPFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
            return FALSE;
        m_hMenuInPlace = MenuBar({{Popup({{ID_SERVER_BOLD, "&Bold\tCtrl+B"}}), "&Edit"},
                                  {Popup({{ID_SERVER_ROTATE, "&Rotate"}}), "&Object"}});
        m_hAccelTable = Accelerator('B', ID_SERVER_BOLD);
        return TRUE;
    }
    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd*) override
    {
        if (g_replaceContainerFrame)
        {
            // The handle belongs to the container's window. Detaching it first keeps the delete
            // from touching that window, and the replacement is then attached to the same handle.
            HWND hWnd = m_pMainFrame->Detach();
            delete m_pMainFrame;
            m_pMainFrame = new CRecordingCntrFrame(this);
            m_pMainFrame->Attach(hWnd);
            // The bar below is created under pWndFrame, so it is pointed at the new object before
            // it is used again.
            pWndFrame = m_pMainFrame;
        }
        CServerBar* pBar = new CServerBar;
        LPCSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               ::CreateSolidBrush(RGB(250, 200, 40)));
        // The id 0xE800 is what ServerBar() looks for in the container's frame. The width of 100
        // is provisional: layout stretches the bar across the container, and only kBarHeight is
        // kept.
        return pBar->CreateEx(0, lpszClass, "Server bar", WS_CHILD | WS_VISIBLE, 0, 0, 100, kBarHeight,
                              pWndFrame->m_hWnd, (HMENU)(UINT_PTR)0xE800);
    }
};
IMPLEMENT_DYNCREATE(CServerIPFrame, COleIPFrameWnd)

class CServerDoc : public COleServerDoc
{
public:
    CServerDoc()
    {
        // The document is a member of the test fixture, so it must not delete itself when it is
        // closed.
        m_bAutoDelete = FALSE;
        // These two classes tell the framework which frame and view to create on activation. One
        // test sets the frame class to null to get the framework's default.
        m_pInPlaceFrameClass = RUNTIME_CLASS(CServerIPFrame);
        m_pInPlaceViewClass = RUNTIME_CLASS(CServerView);
        SetTitle("Picture");
    }
};

// Counts the closes the object announces.
struct CloseSink : public IAdviseSink
{
    int m_nClosed = 0;
    // Hands out this object without counting, because the sink lives on the test's stack. AddRef
    // and Release return fixed numbers for the same reason: the test's scope, not a reference
    // count, ends its life.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IAdviseSink))
        {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override {}
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override {}
    void STDMETHODCALLTYPE OnClose() override { ++m_nClosed; }
};

// What both containers share: the application, OLE, the container's
// document with one item, the server document.
class OleContainerTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so both documents go before the application object
    // they were created under.
    CWinApp m_app{"OrvaneOleInPlaceTest"};
    COleDocument m_containerDoc;
    CServerDoc m_serverDoc;
    CFrameWnd* m_pMainFrame = nullptr;
    COleClientItem* m_pItem = nullptr;
    HMENU m_hMenuContainer = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // OLE has to be initialised on this thread before an object is created or activated, so it
        // comes here and not in the single tests.
        ASSERT_TRUE(AfxOleInit());
        g_serverCommands = g_containerCommands = 0;
        g_replaceContainerFrame = false;
        m_containerDoc.m_bAutoDelete = FALSE;
    }
    // The container's frame is made: it becomes the main window, and the
    // item joins the document.
    void StartContainer(CFrameWnd* pMainFrame)
    {
        m_pMainFrame = pMainFrame;
        m_app.m_pMainWnd = pMainFrame;
        m_pItem = new COleClientItem(&m_containerDoc);
    }
    void TearDown() override
    {
        // The item goes first, while the container's windows still exist, because deleting an
        // active item deactivates its object, which has to give back menu and border space. If
        // SetUp stopped early the pointer is null and the delete does nothing.
        delete m_pItem;
        // ClosingTheContainerDocumentClosesItsActiveObjectFirst has already destroyed the frame by
        // this point, so the pointer is checked before it is used.
        if (uitest::Alive(m_pMainFrame))
            m_pMainFrame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        AfxDeleteTempMaps();
    }
};

class OleInPlaceTest : public OleContainerTest
{
protected:
    CContainerFrame* m_pFrame = nullptr;
    CContainerView* m_pView = nullptr;

    void SetUp() override
    {
        OleContainerTest::SetUp();
        m_pFrame = new CContainerFrame;
        CCreateContext context;
        // With a view class and a document in the context, Create also builds the view, so
        // GetActiveView has something to return further down.
        context.m_pNewViewClass = RUNTIME_CLASS(CContainerView);
        context.m_pCurrentDoc = &m_containerDoc;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480), nullptr,
                                     nullptr, 0, &context));
        m_hMenuContainer = MenuBar({{Popup({{ID_CONTAINER_NEW, "&New\tCtrl+K"}}), "&File"},
                                    {Popup({{ID_CONTAINER_TOOLBAR, "&Toolbar"}}), "&View"},
                                    {Popup({{ID_CONTAINER_CASCADE, "&Cascade"}}), "&Window"}});
        ::SetMenu(m_pFrame->m_hWnd, m_hMenuContainer);
        // SetMenu alone changes only the window. The frame also has to remember this handle as its
        // default, so that it can be put back when the server's shared menu is taken away.
        m_pFrame->m_hMenuDefault = m_hMenuContainer;
        m_pFrame->m_hAccelTable = Accelerator('K', ID_CONTAINER_NEW);
        StartContainer(m_pFrame);
        m_pFrame->InitialUpdateFrame(TRUE);
        m_pFrame->ShowWindow(SW_SHOW);
        m_pView = static_cast<CContainerView*>(m_pFrame->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        uitest::Pump(50);
        // The item is 240 by 160 pixels, in the view's client coordinates. It has to be set before
        // activation, because the in-place frame takes its position from it.
        m_pItem->m_rectPos.SetRect(20, 30, 260, 190);
    }

    // Returns null while the server has no in-place frame, so tests can compare the result before
    // and after activation without checking the pointer themselves.
    HWND InPlaceFrame() const
    {
        COleIPFrameWnd* pFrame = m_serverDoc.GetInPlaceFrame();
        return pFrame != nullptr ? pFrame->m_hWnd : nullptr;
    }
    // Looked up by id at each call, so the result is null once the bar has been destroyed. Tests
    // that check its destruction keep the handle beforehand.
    HWND ServerBar() const { return ::GetDlgItem(m_pFrame->m_hWnd, 0xE800); }
    CRect ViewRect() const { return ChildRect(m_pView->m_hWnd); }
};

TEST_F(OleInPlaceTest, ActivationPutsTheFrameInTheViewAndTheBarInTheContainer)
{
    // Taken before activation, since the view shrinks as soon as the bar is laid out and the
    // expected rectangles are worked out from the old size.
    const CRect viewBefore = ViewRect();
    // Only connects the item with the server document. The state is loadedState and there is no
    // in-place window until a verb is run.
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::loadedState);
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    uitest::Pump(50);

    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::activeUIState);
    EXPECT_TRUE(m_serverDoc.IsUIActive());
    ASSERT_NE(InPlaceFrame(), nullptr);
    EXPECT_EQ(::GetParent(InPlaceFrame()), m_pView->m_hWnd) << "the in-place frame is a child of the view";
    EXPECT_TRUE(::IsWindowVisible(InPlaceFrame()));
    EXPECT_EQ(ChildRect(InPlaceFrame()), m_pItem->m_rectPos);
    EXPECT_EQ(m_pItem->GetInPlaceWindow(), InPlaceFrame());
    EXPECT_EQ(m_containerDoc.GetInPlaceActiveItem(m_pView), m_pItem);
    EXPECT_EQ(m_containerDoc.GetInPlaceActiveItem(m_pFrame), m_pItem) << "the frame contains the item's view";

    // The container-frame object stands for the container's window without
    // taking it from the container's own object.
    COleIPFrameWnd* pIPFrame = m_serverDoc.GetInPlaceFrame();
    ASSERT_NE(pIPFrame->m_pMainFrame, nullptr);
    EXPECT_EQ(pIPFrame->m_pMainFrame->m_hWnd, m_pFrame->m_hWnd);
    EXPECT_EQ(pIPFrame->m_pDocFrame, nullptr) << "no document window outside MDI";
    EXPECT_EQ(CWnd::FromHandlePermanent(m_pFrame->m_hWnd), m_pFrame);

    // The bar lives in the container's frame, above the view, which gave
    // up exactly the bar's height.
    HWND hBar = ServerBar();
    ASSERT_NE(hBar, nullptr);
    EXPECT_TRUE(::IsWindowVisible(hBar));
    COleFrameHook* pHook = m_pItem->GetFrameHook();
    ASSERT_NE(pHook, nullptr);
    EXPECT_TRUE(pHook->m_bBorderSet);
    // Border space is a width for each side, not a position: (0, 26, 0, 0) means 26 pixels at the
    // top and nothing at the other three sides.
    EXPECT_EQ(pHook->m_rectBorderSpace, CRect(0, kBarHeight, 0, 0));
    EXPECT_EQ(ChildRect(hBar), CRect(viewBefore.left, viewBefore.top, viewBefore.right, viewBefore.top + kBarHeight));
    EXPECT_EQ(ViewRect(), CRect(viewBefore.left, viewBefore.top + kBarHeight, viewBefore.right, viewBefore.bottom));
    EXPECT_EQ(pHook->m_lpActiveObject, m_serverDoc.GetInPlaceActiveObject());

    // The shared menu: the container's File and Window groups around the
    // server's popups; the container's View popup stays out.
    HMENU hShared = ::GetMenu(m_pFrame->m_hWnd);
    EXPECT_NE(hShared, m_hMenuContainer);
    EXPECT_EQ(MenuTexts(hShared), (std::vector<std::string>{"&File", "&Edit", "&Object", "&Window"}));

    // Saves a picture of the container only when the environment variable is set; a normal run
    // writes no file.
    if (::getenv("ORVANE_SHOTS") != nullptr)
        uitest::SaveScreenArea(m_pFrame->m_hWnd, "/tmp/d-inplace.bmp");
}

TEST_F(OleInPlaceTest, DeactivationGivesBackMenuSpaceAndWindowsStepByStep)
{
    const CRect viewBefore = ViewRect();
    // The popups are fetched now because the shared menu only borrows them. Destroying a menu also
    // destroys the popups still attached to it, so they have to be taken out before the shared
    // menu goes.
    HMENU hFilePopup = ::GetSubMenu(m_hMenuContainer, 0);
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    // The handles are kept in variables because the lookups find nothing once the windows are
    // gone, and IsWindow needs the old values.
    HWND hFrame = InPlaceFrame();
    HWND hBar = ServerBar();
    HMENU hServerPopup = ::GetSubMenu(m_serverDoc.GetInPlaceFrame()->m_hMenuInPlace, 0);

    // UI deactivation: menu, border space and bar go back; the object stays
    // active in place.
    m_pItem->DeactivateUI();
    uitest::Pump(20);
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::activeState);
    EXPECT_FALSE(m_serverDoc.IsUIActive());
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_hMenuContainer);
    EXPECT_EQ(MenuTexts(m_hMenuContainer), (std::vector<std::string>{"&File", "&View", "&Window"}));
    EXPECT_TRUE(::IsMenu(hFilePopup)) << "the container's popups survive the shared menu";
    EXPECT_TRUE(::IsMenu(hServerPopup)) << "the server's popups survive the shared menu";
    EXPECT_FALSE(m_pItem->GetFrameHook()->m_bBorderSet);
    EXPECT_EQ(m_pItem->GetFrameHook()->m_lpActiveObject, nullptr);
    EXPECT_EQ(ViewRect(), viewBefore);
    EXPECT_FALSE(::IsWindowVisible(hBar));
    EXPECT_TRUE(::IsWindowVisible(hFrame));
    // UI deactivation takes away menu and bar but not the activation itself, so the document must
    // still name this item as its active one.
    EXPECT_EQ(m_containerDoc.GetInPlaceActiveItem(m_pView), m_pItem);

    // In-place deactivation: the frame and the bar go.
    m_pItem->Deactivate();
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::loadedState);
    EXPECT_FALSE(m_serverDoc.IsInPlaceActive());
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(m_pItem->GetFrameHook(), nullptr);
    EXPECT_EQ(m_containerDoc.GetInPlaceActiveItem(nullptr), nullptr);
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(m_pFrame->m_hWnd), m_pFrame);

    // And it can come back.
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_UIACTIVATE, m_pView), S_OK);
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::activeUIState);
    // Only the top is compared: 26 pixels lower than at the start shows that the space was
    // negotiated anew and not added to a leftover from the first activation.
    EXPECT_EQ(ViewRect().top, viewBefore.top + kBarHeight);
}

TEST_F(OleInPlaceTest, VerbsMoveTheItemBetweenItsStates)
{
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    struct Step
    {
        LONG nVerb;
        COleClientItem::ItemState state;
        bool bFrameVisible;
        bool bSharedMenu;
    };
    // The steps build on each other, since each starts from the state the one before left. Hiding
    // is expected to keep activeState with an invisible frame, which is why visibility is checked
    // apart from the state. The pair of hide and show at the end makes sure the way back works
    // too.
    const Step steps[] = {
        {OLEIVERB_INPLACEACTIVATE, COleClientItem::activeState, true, false},
        {OLEIVERB_UIACTIVATE, COleClientItem::activeUIState, true, true},
        {OLEIVERB_HIDE, COleClientItem::activeState, false, false},
        {OLEIVERB_SHOW, COleClientItem::activeUIState, true, true},
        {OLEIVERB_HIDE, COleClientItem::activeState, false, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.nVerb);
        ASSERT_EQ(m_pItem->DoVerb(step.nVerb, m_pView), S_OK);
        EXPECT_EQ(m_pItem->GetItemState(), step.state);
        ASSERT_NE(InPlaceFrame(), nullptr);
        // IsWindowVisible returns a BOOL, where any nonzero value means true, so it is turned into
        // a bool before it is compared.
        EXPECT_EQ(::IsWindowVisible(InPlaceFrame()) != FALSE, step.bFrameVisible);
        EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd) != m_hMenuContainer, step.bSharedMenu);
        EXPECT_EQ(::IsWindowVisible(ServerBar()) != FALSE, step.bSharedMenu) << "the bar shows while UI active";
    }
    // A verb the object does not know must be refused with an error, not answered by activating
    // it.
    EXPECT_EQ(m_pItem->DoVerb(-99, m_pView), E_NOTIMPL);
}

TEST_F(OleInPlaceTest, CloseDeactivatesAndTellsTheAdviseSinks)
{
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    CloseSink sink;
    DWORD dwConnection = 0;
    // Connected before the activation, so a close announced too early would be counted as well;
    // the test wants exactly one announcement for one Close.
    ASSERT_EQ(m_pItem->GetObject()->Advise(&sink, &dwConnection), S_OK);
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    HWND hFrame = InPlaceFrame();

    m_pItem->Close();
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::loadedState);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_hMenuContainer);
    EXPECT_EQ(sink.m_nClosed, 1);

    // The connection is ended while the sink is still in scope, because the server would otherwise
    // keep a pointer into this test's stack.
    m_pItem->GetObject()->Unadvise(dwConnection);
    m_pItem->Release();
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::emptyState);
    // Starts as a non-null marker, so the null checked below must have been written by
    // GetClientSite and cannot be left over from the initialisation.
    IOleClientSite* lpSite = reinterpret_cast<IOleClientSite*>(1);
    m_serverDoc.GetOleObject()->GetClientSite(&lpSite);
    EXPECT_EQ(lpSite, nullptr) << "the released item leaves the object without a site";
}

TEST_F(OleInPlaceTest, ClosingTheContainerDocumentClosesItsActiveObjectFirst)
{
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    HWND hFrame = InPlaceFrame();
    HWND hBar = ServerBar();

    // m_containerDoc has m_bAutoDelete off, so closing destroys its frame but leaves the document
    // and the item readable for the checks that follow.
    m_containerDoc.OnCloseDocument();
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::loadedState);
    EXPECT_FALSE(m_serverDoc.IsInPlaceActive());
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_FALSE(uitest::Alive(m_pMainFrame)) << "the document's frame closed after the object";
}

TEST_F(OleInPlaceTest, ObjectRectsMoveTheFrameAndClipItToTheView)
{
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    CRect client;
    m_pView->GetClientRect(&client);
    // The server's view is the frame's first pane. It is measured apart from the frame, because
    // clipping shrinks the frame while the view keeps the object's full size.
    HWND hServerView = ::GetDlgItem(InPlaceFrame(), AFX_IDW_PANE_FIRST);
    ASSERT_NE(hServerView, nullptr);

    struct Case
    {
        CRect pos;
        CRect frame;      // the visible part
        CPoint viewOrigin; // the server's view inside the frame
    };
    // In the second case a 100 by 100 object starts at (-30, -20). The frame shows only (0, 0, 70,
    // 80), and the view inside is shifted by (-30, -20) so the right part stays visible. In the
    // third, 60 of 100 pixels lie beyond the right edge; the frame is cut to 40, and the view
    // needs no shift.
    const Case cases[] = {
        {CRect(50, 60, 150, 140), CRect(50, 60, 150, 140), CPoint(0, 0)},
        {CRect(-30, -20, 70, 80), CRect(0, 0, 70, 80), CPoint(-30, -20)},
        {CRect(client.right - 40, 10, client.right + 60, 90), CRect(client.right - 40, 10, client.right, 90),
         CPoint(0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pos.left);
        ASSERT_TRUE(m_pItem->OnChangeItemPosition(c.pos));
        EXPECT_EQ(ChildRect(InPlaceFrame()), c.frame);
        CRect view = ChildRect(hServerView);
        EXPECT_EQ(view.TopLeft(), c.viewOrigin);
        EXPECT_EQ(view.Size(), c.pos.Size()) << "the object keeps its full size";
    }
}

TEST_F(OleInPlaceTest, ContainerResizeRelaysTheBarsThroughTheReplacedContainerFrame)
{
    // The server's own container-frame object takes the place of the
    // framework's, and the container's size changes reach it.
    g_replaceContainerFrame = true;
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    COleIPFrameWnd* pIPFrame = m_serverDoc.GetInPlaceFrame();
    // The cast succeeds only if the replacement made in OnCreateControlBars is still the object in
    // use after activation.
    CRecordingCntrFrame* pCntr = dynamic_cast<CRecordingCntrFrame*>(pIPFrame->m_pMainFrame);
    ASSERT_NE(pCntr, nullptr);
    EXPECT_EQ(pCntr->m_pInPlaceFrame, pIPFrame);
    EXPECT_EQ(pCntr->m_barWindows, std::vector<HWND>{ServerBar()});
    // The count is remembered because activation has already laid out the bars; only a rise after
    // the resize shows that the container's size change arrived.
    int nLayouts = pCntr->m_nLayouts;
    EXPECT_GE(nLayouts, 1);

    // 500 by 360 is the size of the whole window. The expected values are taken from the client
    // area afterwards, which is smaller by the borders, the caption and the menu.
    m_pFrame->SetWindowPos(nullptr, 0, 0, 500, 360, SWP_NOMOVE | SWP_NOZORDER);
    uitest::Pump(30);
    CRect client;
    m_pFrame->GetClientRect(&client);
    EXPECT_GT(pCntr->m_nLayouts, nLayouts);
    EXPECT_EQ(ChildRect(ServerBar()).Width(), client.Width()) << "the bar follows the container's width";
    EXPECT_EQ(ViewRect().top, kBarHeight);
    EXPECT_EQ(ViewRect().bottom, client.bottom);

    // Through the container-frame object the server reads what the
    // container offers and asks for more.
    CRect border;
    EXPECT_TRUE(pCntr->NegotiateBorderSpace(CFrameWnd::borderGet, &border));
    EXPECT_EQ(border, client);
    // The request again holds widths, so this asks for 40 pixels at the bottom, and the view's
    // lower edge has to move up by that much.
    CRect widths(0, 0, 0, 40);
    EXPECT_TRUE(pCntr->NegotiateBorderSpace(CFrameWnd::borderSet, &widths));
    EXPECT_EQ(ViewRect().bottom, client.bottom - 40);
}

TEST_F(OleInPlaceTest, DocumentObjectFillsTheViewThroughItsDocumentView)
{
    // TRUE asks for a document object, which is shown through an IOleDocumentView instead of at
    // the item's own rectangle.
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc, TRUE));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    ASSERT_NE(m_pItem->GetDocumentView(), nullptr);
    EXPECT_EQ(m_pItem->GetItemState(), COleClientItem::activeUIState);

    // The server's frame for a document view fills the view (which gave
    // the bar its room).
    COleIPFrameWnd* pIPFrame = m_serverDoc.GetInPlaceFrame();
    ASSERT_NE(pIPFrame, nullptr);
    EXPECT_TRUE(pIPFrame->IsKindOf(RUNTIME_CLASS(CServerIPFrame)));
    CRect client;
    m_pView->GetClientRect(&client);
    // The frame has to cover the view's whole client area. The rectangle set in SetUp, 240 by 160,
    // plays no part for a document object.
    EXPECT_EQ(ChildRect(pIPFrame->m_hWnd), client);
    CRect rectView;
    EXPECT_EQ(m_pItem->GetDocumentView()->GetRect(&rectView), S_OK);
    EXPECT_EQ(rectView, client);
    IUnknown* lpDocument = nullptr;
    ASSERT_EQ(m_pItem->GetDocumentView()->GetDocument(&lpDocument), S_OK);
    EXPECT_EQ(lpDocument, static_cast<IUnknown*>(m_serverDoc.GetOleObject()));
    // GetDocument hands out a counted reference, as COM requires of returned interfaces, so the
    // test gives it back.
    lpDocument->Release();
    EXPECT_EQ(MenuTexts(::GetMenu(m_pFrame->m_hWnd)),
              (std::vector<std::string>{"&File", "&Edit", "&Object", "&Window"}));

    // Closing the item closes the view.
    HWND hFrame = pIPFrame->m_hWnd;
    m_pItem->Close();
    EXPECT_EQ(m_pItem->GetDocumentView(), nullptr);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_hMenuContainer);
}

TEST_F(OleInPlaceTest, DefaultDocumentFrameIsTheDocumentObjectKind)
{
    m_serverDoc.m_pInPlaceFrameClass = nullptr;
    // Both kinds are run against the same server document, so each round uses an item of its own
    // and deletes it before the next begins. With no frame class set, only the document object may
    // get a COleDocIPFrameWnd.
    for (BOOL bDocObject : {FALSE, TRUE})
    {
        SCOPED_TRACE(bDocObject);
        COleClientItem* pItem = new COleClientItem(&m_containerDoc);
        ASSERT_TRUE(pItem->CreateFromServerDoc(&m_serverDoc, bDocObject));
        ASSERT_EQ(pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
        ASSERT_NE(m_serverDoc.GetInPlaceFrame(), nullptr);
        EXPECT_EQ(m_serverDoc.GetInPlaceFrame()->IsKindOf(RUNTIME_CLASS(COleDocIPFrameWnd)) != FALSE,
                  bDocObject != FALSE);
        delete pItem;
        EXPECT_FALSE(m_serverDoc.IsInPlaceActive());
    }
}

TEST_F(OleInPlaceTest, KeysReachTheServerFirstAndTheContainerThroughOle)
{
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    ::SetForegroundWindow(m_pFrame->m_hWnd);
    uitest::Pump(50);
    HWND hServerView = ::GetDlgItem(InPlaceFrame(), AFX_IDW_PANE_FIRST);
    // Focus can arrive after activation has returned, and the chords below go to whichever window
    // has it, so the test waits until it is the server's view.
    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetFocus() == hServerView; }))
        << "the server's view has the focus";

    // The server's accelerator runs the server's command.
    uitest::Chord(VK_CONTROL, 'B');
    EXPECT_EQ(g_serverCommands, 1);
    EXPECT_EQ(g_containerCommands, 0);

    // The container's accelerator is handed over by the server's frame:
    // the container's own pre-translation never sees the key.
    uitest::Chord(VK_CONTROL, 'K');
    EXPECT_EQ(g_containerCommands, 1);
    EXPECT_EQ(m_pFrame->m_nContainerKeysSeen, 0);
    EXPECT_EQ(g_serverCommands, 1);

    // The active object's own translation, as a container asks it.
    struct Case
    {
        WPARAM vk;
        HRESULT hr;
        int nServerCommands;
    };
    // The server's count is already 1 from the chord above. 'B' is in its accelerator table, so
    // the call returns S_OK and the count becomes 2. 'Q' is in no table, so it returns S_FALSE and
    // the count stays at 2.
    const Case cases[] = {{'B', S_OK, 2}, {'Q', S_FALSE, 2}};
    // The messages below are built by hand and carry no modifier. The accelerator lookup takes
    // Ctrl from the keyboard state, so the key has to be held down while they are translated.
    uitest::KeyEvent(VK_CONTROL, TRUE);
    for (const Case& c : cases)
    {
        MSG msg = {hServerView, WM_KEYDOWN, c.vk, 0};
        EXPECT_EQ(m_serverDoc.GetInPlaceActiveObject()->TranslateAccelerator(&msg), c.hr);
        EXPECT_EQ(g_serverCommands, c.nServerCommands);
    }
    // The key is released again, since a Ctrl left down in the keyboard state would change the
    // keys of later tests.
    uitest::KeyEvent(VK_CONTROL, FALSE);
}

} // namespace

namespace {

TEST_F(OleInPlaceTest, SharedMenuItemsGoToTheirOwnSide)
{
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    ::SetForegroundWindow(m_pFrame->m_hWnd);
    uitest::Pump(50);

    // Alt+E, B: the server's Edit popup, its Bold item. Alt+F, N: the
    // container's File popup, its New item. The menu's own loop holds this
    // thread, so the keys come from another one.
    struct Case
    {
        WORD popupKey, itemKey;
        int nServerCommands, nContainerCommands;
    };
    // The counters are not reset between the rounds, so the expected numbers are running totals:
    // the first round raises the server's count to 1, and the second leaves it there and raises
    // the container's.
    const Case cases[] = {{'E', 'B', 1, 0}, {'F', 'N', 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.popupKey);
        // The thread gets the address of this vector and not a copy, so the pump below watches for
        // the thread's end while the vector is still in scope.
        std::vector<INPUT> keys = {uitest::KeyInput(VK_MENU, TRUE),   uitest::KeyInput(c.popupKey, TRUE),
                                   uitest::KeyInput(c.popupKey, FALSE), uitest::KeyInput(VK_MENU, FALSE),
                                   uitest::KeyInput(c.itemKey, TRUE),  uitest::KeyInput(c.itemKey, FALSE)};
        HANDLE hThread = ::CreateThread(nullptr, 0, uitest::PlayInput, &keys, 0, nullptr);
        ASSERT_NE(hThread, nullptr);
        uitest::PumpUntil([&] { return ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0; });
        ::CloseHandle(hThread);
        // The end of the thread only means that the keys were sent. The commands may still be
        // queued, so the input has to be worked off before the counters are read.
        uitest::PumpUntilInputHandled();
        EXPECT_EQ(g_serverCommands, c.nServerCommands);
        EXPECT_EQ(g_containerCommands, c.nContainerCommands);
    }
}

} // namespace

namespace {

// An MDI container: the view is in a document window inside the frame.
class OleInPlaceMdiTest : public OleContainerTest
{
protected:
    CMDIFrameWnd* m_pFrame = nullptr;
    CMDIChildWnd* m_pChild = nullptr;
    CView* m_pView = nullptr;

    void SetUp() override
    {
        OleContainerTest::SetUp();
        m_hMenuContainer = MenuBar({{Popup({{ID_CONTAINER_NEW, "&New"}}), "&File"},
                                    {Popup({{ID_WINDOW_CASCADE, "&Cascade"}}), "&Window"}});
        m_pFrame = new CMDIFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "MDI container", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 480)));
        m_pFrame->m_hMenuDefault = m_hMenuContainer;
        // The popup at index 1 is "&Window", the one in which the MDI client lists its open
        // document windows.
        m_pFrame->MDISetMenu(m_hMenuContainer, ::GetSubMenu(m_hMenuContainer, 1));
        StartContainer(m_pFrame);
        m_pFrame->ShowWindow(SW_SHOW);

        m_pChild = new CMDIChildWnd;
        CCreateContext context;
        // The view belongs to the child window here, not to the frame, which is why the context is
        // handed to the child's Create.
        context.m_pNewViewClass = RUNTIME_CLASS(CContainerView);
        context.m_pCurrentDoc = &m_containerDoc;
        ASSERT_TRUE(m_pChild->Create(nullptr, "Doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                     CRect(0, 0, 400, 300), m_pFrame, &context));
        m_pChild->InitialUpdateFrame(TRUE);
        m_pView = m_pChild->GetActiveView();
        ASSERT_NE(m_pView, nullptr);
        uitest::Pump(50);
    }
};

TEST_F(OleInPlaceMdiTest, DocumentWindowIsOfferedBesideTheFrame)
{
    // Inside an MDI frame the client window fills the free area, so it is the one that makes room
    // for the server's bar, as the view does in the other fixture.
    CRect clientBefore = ChildRect(m_pFrame->m_hWndMDIClient);
    ASSERT_TRUE(m_pItem->CreateFromServerDoc(&m_serverDoc));
    ASSERT_EQ(m_pItem->DoVerb(OLEIVERB_SHOW, m_pView), S_OK);
    COleIPFrameWnd* pIPFrame = m_serverDoc.GetInPlaceFrame();
    ASSERT_NE(pIPFrame, nullptr);

    // The frame and the document window each have their interface and
    // their container-frame object.
    EXPECT_TRUE(pIPFrame->m_frameInfo.fMDIApp);
    EXPECT_EQ(pIPFrame->m_frameInfo.hwndFrame, m_pFrame->m_hWnd);
    ASSERT_NE(pIPFrame->m_pMainFrame, nullptr);
    ASSERT_NE(pIPFrame->m_pDocFrame, nullptr);
    EXPECT_EQ(pIPFrame->m_pMainFrame->m_hWnd, m_pFrame->m_hWnd);
    EXPECT_EQ(pIPFrame->m_pDocFrame->m_hWnd, m_pChild->m_hWnd);
    EXPECT_EQ(pIPFrame->m_pDocFrame->GetUIWindow(), pIPFrame->m_lpDocFrame);
    // IOleInPlaceFrame derives from IOleInPlaceUIWindow. The frame's pointer is cast to that base
    // so that both sides of the comparison have the same type; the document window needs no cast.
    EXPECT_EQ(pIPFrame->m_pMainFrame->GetUIWindow(), static_cast<LPOLEINPLACEUIWINDOW>(pIPFrame->m_lpFrame));
    ASSERT_NE(m_pItem->GetDocFrameHook(), nullptr);
    EXPECT_EQ(m_pItem->GetDocFrameHook()->m_pFrameWnd, m_pChild);
    EXPECT_EQ(m_pItem->GetDocFrameHook()->m_lpActiveObject, m_serverDoc.GetInPlaceActiveObject());

    // The bar took its room from the MDI client; the document window, which
    // holds no bar, gave none.
    EXPECT_EQ(m_pItem->GetFrameHook()->m_rectBorderSpace, CRect(0, kBarHeight, 0, 0));
    // The server put no bar into the document window, so no border space may be recorded there
    // even though its hook knows the active object.
    EXPECT_FALSE(m_pItem->GetDocFrameHook()->m_bBorderSet);
    EXPECT_EQ(ChildRect(m_pFrame->m_hWndMDIClient).top, clientBefore.top + kBarHeight);
    EXPECT_EQ(MenuTexts(::GetMenu(m_pFrame->m_hWnd)),
              (std::vector<std::string>{"&File", "&Edit", "&Object", "&Window"}));

    m_pItem->Deactivate();
    // The whole rectangle is compared and not just its top, so a client area that came back with
    // the wrong height would be noticed too.
    EXPECT_EQ(ChildRect(m_pFrame->m_hWndMDIClient), clientBefore);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_hMenuContainer);
    EXPECT_EQ(m_pItem->GetDocFrameHook(), nullptr);
    // Deactivation drops the container-frame object that stood for the child window. The window
    // itself must still belong to the container's m_pChild.
    EXPECT_EQ(CWnd::FromHandlePermanent(m_pChild->m_hWnd), m_pChild);
}

} // namespace
