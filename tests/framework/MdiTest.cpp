// MDI frames and children: documents opened through a multi-document
// template appear as children listed in the Window popup, the template's
// menu replaces the frame's while one is active, commands reach the active
// child's view first, the window commands arrange the children, a second
// window numbers the titles, and Ctrl+F6 typed by the user moves on.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/Gdi.h"
#include "framework/Mdi.h"
#include "framework/View.h"
#include "tests/ui/InputSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using uitest::Pump;

// Commands of the test: one both the view and the frame handle (the view
// must win), one only the frame handles.
const UINT ID_TEST_SHARED = 0x8101;
const UINT ID_TEST_FRAMEONLY = 0x8102;
// The template's resource id: it has no resources; its menu and keys are
// made below.
const UINT IDR_TEST_DOC = 0x7A01;
const UINT ID_FIRST_CHILD = AFX_IDM_FIRST_MDICHILD;

class CMdiDoc : public CDocument
{
    DECLARE_DYNCREATE(CMdiDoc)
};
IMPLEMENT_DYNCREATE(CMdiDoc, CDocument)

class CMdiView : public CView
{
    DECLARE_DYNCREATE(CMdiView)
public:
    int m_nShared = 0;
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, RGB(255, 255, 255));
        if (GetDocument() != nullptr)
            pDC->TextOut(6, 6, GetDocument()->GetTitle(), GetDocument()->GetTitle().GetLength());
    }
    afx_msg void OnShared() { ++m_nShared; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMdiView, CView)
BEGIN_MESSAGE_MAP(CMdiView, CView)
    ON_COMMAND(ID_TEST_SHARED, OnShared)
END_MESSAGE_MAP()

class CTestMDIFrame : public CMDIFrameWnd
{
public:
    int m_nShared = 0;
    int m_nFrameOnly = 0;
    afx_msg void OnShared() { ++m_nShared; }
    afx_msg void OnFrameOnly() { ++m_nFrameOnly; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestMDIFrame, CMDIFrameWnd)
    ON_COMMAND(ID_TEST_SHARED, OnShared)
    ON_COMMAND(ID_TEST_FRAMEONLY, OnFrameOnly)
END_MESSAGE_MAP()

HMENU MakePopup(std::vector<std::pair<UINT, const char*>> items)
{
    HMENU hPopup = ::CreatePopupMenu();
    for (const auto& item : items)
        ::AppendMenuA(hPopup, MF_STRING, item.first, item.second);
    return hPopup;
}

// A menu bar: "&File", then "&Edit" for the document's menu, the Window
// popup (when asked) and "&Help".
HMENU MakeMenuBar(BOOL bDocument, BOOL bWindowPopup = TRUE)
{
    HMENU hMenu = ::CreateMenu();
    ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)MakePopup({{ID_FILE_NEW, "&New"}}), "&File");
    if (bDocument)
        ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)MakePopup({{ID_TEST_SHARED, "&Shared"}}), "&Edit");
    if (bWindowPopup)
        ::AppendMenuA(hMenu, MF_POPUP,
                      (UINT_PTR)MakePopup({{ID_WINDOW_NEW, "&New Window"},
                                           {ID_WINDOW_CASCADE, "&Cascade"},
                                           {ID_WINDOW_TILE_HORZ, "Tile &Horizontally"},
                                           {ID_WINDOW_TILE_VERT, "Tile &Vertically"},
                                           {ID_WINDOW_ARRANGE, "&Arrange Icons"}}),
                      "&Window");
    ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)MakePopup({{0xE140, "&About"}}), "&Help");
    return hMenu;
}

std::string MenuText(HMENU hMenu, UINT nID)
{
    char sz[128] = "";
    ::GetMenuStringA(hMenu, nID, sz, sizeof(sz), MF_BYCOMMAND);
    return sz;
}

std::string WindowText(CWnd* pWnd)
{
    CString str;
    pWnd->GetWindowText(str);
    return (LPCSTR)str;
}

CRect ChildRect(CWnd* pChild)
{
    CRect rect;
    pChild->GetWindowRect(&rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(pChild->m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

class MdiTest : public ::testing::Test
{
protected:
    CWinApp m_app{"OrvaneMdiTest"};
    CTestMDIFrame* m_pFrame = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
    HMENU m_hMenuDefault = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        m_pFrame = new CTestMDIFrame;
        m_hMenuDefault = MakeMenuBar(FALSE);
        m_pFrame->SetTitle("Orvane");
        ASSERT_TRUE(m_pFrame->CreateEx(0, nullptr, "Orvane", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_VISIBLE, 20,
                                       20, 640, 480, nullptr, m_hMenuDefault, nullptr));
        m_pFrame->m_hMenuDefault = m_hMenuDefault;
        ACCEL frameKeys[] = {{FVIRTKEY | FCONTROL, 'G', (WORD)ID_TEST_FRAMEONLY}};
        m_pFrame->m_hAccelTable = ::CreateAcceleratorTableA(frameKeys, 1);
        m_app.m_pMainWnd = m_pFrame;

        m_pTemplate = new CMultiDocTemplate(IDR_TEST_DOC, RUNTIME_CLASS(CMdiDoc), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(CMdiView));
        m_app.AddDocTemplate(m_pTemplate);
        m_pTemplate->m_strDocStrings = "\nDoc\nDoc\n\n\n\n";
        m_pTemplate->m_hMenuShared = MakeMenuBar(TRUE);
        ACCEL docKeys[] = {{FVIRTKEY | FCONTROL, 'T', (WORD)ID_TEST_SHARED}};
        m_pTemplate->m_hAccelTable = ::CreateAcceleratorTableA(docKeys, 1);
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        Pump(50);
    }

    void TearDown() override
    {
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd))
            m_pFrame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        if (m_pTemplate != nullptr && m_pTemplate->m_hAccelTable != nullptr)
            ::DestroyAcceleratorTable(m_pTemplate->m_hAccelTable);
        Pump();
        AfxDeleteTempMaps();
    }

    CMDIChildWnd* OpenDocument()
    {
        CDocument* pDoc = m_pTemplate->OpenDocumentFile(nullptr);
        if (pDoc == nullptr)
            return nullptr;
        Pump();
        return m_pFrame->MDIGetActive();
    }

    CMdiView* ViewOf(CMDIChildWnd* pChild) { return static_cast<CMdiView*>(pChild->GetActiveView()); }

    HMENU CurrentWindowPopup() { return m_pFrame->GetWindowMenuPopup(::GetMenu(m_pFrame->m_hWnd)); }

    void Command(UINT nID)
    {
        m_pFrame->SendMessage(WM_COMMAND, nID, 0);
        Pump();
    }
};

// The window popup is the last popup holding a window command, wherever it
// stands; a menu without one has none.
TEST_F(MdiTest, WindowPopupIsFoundFromTheLastPopup)
{
    HMENU hPlain = MakeMenuBar(TRUE, FALSE);
    HMENU hNormal = MakeMenuBar(TRUE);
    // Two popups with window commands: the later one is the window menu.
    HMENU hTwice = MakeMenuBar(FALSE);
    HMENU hSecond = MakePopup({{ID_WINDOW_SPLIT, "S&plit"}, {0x8200, "Other"}});
    ::AppendMenuA(hTwice, MF_POPUP, (UINT_PTR)hSecond, "&View");
    struct Case
    {
        HMENU hMenu;
        HMENU hExpected;
    } cases[] = {
        {hPlain, nullptr},
        {hNormal, ::GetSubMenu(hNormal, 2)},
        {hTwice, hSecond},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pFrame->GetWindowMenuPopup(c.hMenu), c.hExpected) << "menu " << c.hMenu;
    for (HMENU h : {hPlain, hNormal, hTwice})
        ::DestroyMenu(h);
}

// The frame's menu is its own until a child opens, the template's while
// children are active, and its own again when the last one closes. The
// window popup of the menu shown lists the children from 65280, the
// active one checked.
TEST_F(MdiTest, MenuFollowsTheChildrenAndListsThem)
{
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_hMenuDefault);
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);

    CMDIChildWnd* pFirst = OpenDocument();
    ASSERT_NE(pFirst, nullptr);
    CMDIChildWnd* pSecond = OpenDocument();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_pTemplate->m_hMenuShared);
    EXPECT_EQ(m_pFrame->GetActiveFrame(), pSecond);
    EXPECT_EQ(m_pFrame->GetActiveDocument(), pSecond->GetActiveDocument());

    HMENU hWindow = CurrentWindowPopup();
    ASSERT_NE(hWindow, nullptr);
    EXPECT_EQ(MenuText(hWindow, ID_FIRST_CHILD), "&1 Doc1");
    EXPECT_EQ(MenuText(hWindow, ID_FIRST_CHILD + 1), "&2 Doc2");
    EXPECT_EQ(::GetMenuState(hWindow, ID_FIRST_CHILD + 1, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    EXPECT_EQ(::GetMenuState(hWindow, ID_FIRST_CHILD, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // The titles: the child shows its document, the frame adds it to its own.
    EXPECT_EQ(WindowText(pSecond), "Doc2");
    EXPECT_EQ(WindowText(m_pFrame), "Orvane - Doc2");

    // Choosing the first child in the list activates it.
    Command(ID_FIRST_CHILD);
    EXPECT_EQ(m_pFrame->MDIGetActive(), pFirst);
    EXPECT_EQ(WindowText(m_pFrame), "Orvane - Doc1");

    pFirst->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pSecond);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_pTemplate->m_hMenuShared);
    pSecond->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), m_hMenuDefault);
    EXPECT_EQ(WindowText(m_pFrame), "Orvane");
    // The template's menu no longer lists the children that went.
    EXPECT_EQ(MenuText(m_pTemplate->m_hMenuShared, ID_FIRST_CHILD), "");
}

// From the tenth child the system lists nine and an entry for the others;
// all ids follow the first child id the frame gave the client.
TEST_F(MdiTest, TenChildrenListNineAndMore)
{
    for (int i = 0; i < 10; i++)
        ASSERT_NE(OpenDocument(), nullptr);
    HMENU hWindow = CurrentWindowPopup();
    ASSERT_NE(hWindow, nullptr);
    EXPECT_EQ(MenuText(hWindow, ID_FIRST_CHILD), "&1 Doc1");
    EXPECT_EQ(MenuText(hWindow, ID_FIRST_CHILD + 8), "&9 Doc9");
    EXPECT_NE(MenuText(hWindow, ID_FIRST_CHILD + 9), "");
    EXPECT_EQ(MenuText(hWindow, ID_FIRST_CHILD + 9).find("Doc10"), std::string::npos);
}

// Activation by the frame's operations: next and previous go round the
// children and come back; maximise and restore keep track of the state
// and of the client's sunken edge; a child opened while the active one is
// maximised opens maximised.
TEST_F(MdiTest, ActivateCycleMaximiseRestore)
{
    CMDIChildWnd* children[3];
    for (CMDIChildWnd*& pChild : children)
        ASSERT_NE(pChild = OpenDocument(), nullptr);

    m_pFrame->MDIActivate(children[0]);
    Pump();
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[0]);
    std::vector<CMDIChildWnd*> seen;
    for (int i = 0; i < 3; i++)
    {
        m_pFrame->MDINext();
        Pump();
        seen.push_back(m_pFrame->MDIGetActive());
    }
    // Three steps visit the other two and come back to the first.
    EXPECT_EQ(seen[2], children[0]);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[0], children[0]);
    m_pFrame->MDINext();
    Pump();
    m_pFrame->MDIPrev();
    Pump();
    EXPECT_EQ(m_pFrame->MDIGetActive(), children[0]);

    const DWORD edge = WS_EX_CLIENTEDGE;
    EXPECT_EQ((DWORD)::GetWindowLongA(m_pFrame->m_hWndMDIClient, GWL_EXSTYLE) & edge, edge);
    children[0]->MDIMaximize();
    Pump();
    BOOL bMaximized = FALSE;
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), children[0]);
    EXPECT_TRUE(bMaximized);
    EXPECT_TRUE(children[0]->GetStyle() & WS_MAXIMIZE);
    EXPECT_EQ((DWORD)::GetWindowLongA(m_pFrame->m_hWndMDIClient, GWL_EXSTYLE) & edge, 0u);
    // The system shows the maximised child's title in brackets: the frame
    // adds nothing of its own.
    EXPECT_EQ(WindowText(m_pFrame), "Orvane - [Doc1]");

    CMDIChildWnd* pNew = OpenDocument();
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), pNew);
    EXPECT_TRUE(bMaximized);

    pNew->MDIRestore();
    Pump();
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), pNew);
    EXPECT_FALSE(bMaximized);
    EXPECT_FALSE(pNew->GetStyle() & WS_MAXIMIZE);
    EXPECT_EQ(WindowText(m_pFrame), "Orvane - Doc4");
    EXPECT_EQ((DWORD)::GetWindowLongA(m_pFrame->m_hWndMDIClient, GWL_EXSTYLE) & edge, edge);
}

// The window commands: disabled without children; tile and cascade place
// the children; "New Window" opens a second window on the active document
// and numbers both titles until one closes.
TEST_F(MdiTest, WindowCommands)
{
    for (UINT nID : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE})
    {
        CTestCmdUI state;
        state.m_nID = nID;
        m_pFrame->OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        EXPECT_FALSE(state.m_bEnabled) << nID;
    }

    CMDIChildWnd* pFirst = OpenDocument();
    CMDIChildWnd* pSecond = OpenDocument();
    ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
    CTestCmdUI state;
    state.m_nID = ID_WINDOW_TILE_VERT;
    m_pFrame->OnCmdMsg(ID_WINDOW_TILE_VERT, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
    EXPECT_TRUE(state.m_bEnabled);

    CRect client;
    ::GetClientRect(m_pFrame->m_hWndMDIClient, &client);
    struct Case
    {
        UINT nID;
        bool bSideBySide;  // else one above the other
    } tiles[] = {{ID_WINDOW_TILE_VERT, true}, {ID_WINDOW_TILE_HORZ, false}};
    for (const Case& c : tiles)
    {
        Command(c.nID);
        CRect a = ChildRect(pFirst), b = ChildRect(pSecond);
        CRect both;
        both.UnionRect(&a, &b);
        EXPECT_EQ(both, client) << c.nID;
        if (c.bSideBySide)
        {
            EXPECT_EQ(a.top, b.top) << c.nID;
            EXPECT_NE(a.left, b.left) << c.nID;
        }
        else
        {
            EXPECT_EQ(a.left, b.left) << c.nID;
            EXPECT_NE(a.top, b.top) << c.nID;
        }
    }
    Command(ID_WINDOW_CASCADE);
    CRect a = ChildRect(pFirst), b = ChildRect(pSecond);
    // Cascaded: the same size, each one further down and to the right.
    EXPECT_EQ(a.Size(), b.Size());
    EXPECT_NE(a.TopLeft(), b.TopLeft());
    EXPECT_EQ(a.left - b.left, a.top - b.top);

    // A second window on the second document.
    m_pFrame->MDIActivate(pSecond);
    Pump();
    CDocument* pDoc = pSecond->GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);
    Command(ID_WINDOW_NEW);
    CMDIChildWnd* pThird = m_pFrame->MDIGetActive();
    ASSERT_NE(pThird, pSecond);
    EXPECT_EQ(pThird->GetActiveDocument(), pDoc);
    EXPECT_EQ(WindowText(pSecond), "Doc2:1");
    EXPECT_EQ(WindowText(pThird), "Doc2:2");
    EXPECT_EQ(WindowText(pFirst), "Doc1");
    // The frame names the document, not the window.
    EXPECT_EQ(WindowText(m_pFrame), "Orvane - Doc2");

    if (const char* shot = std::getenv("ORVANE_SHOT"))
    {
        Command(ID_WINDOW_CASCADE);
        Pump(300);
        EXPECT_EQ(std::system((std::string("import -window root ") + shot).c_str()), 0);
    }

    // Closing one window of the document leaves the document open in the
    // other, named plainly again.
    pThird->SendMessage(WM_CLOSE);
    Pump();
    ASSERT_TRUE(::IsWindow(pSecond->m_hWnd));
    EXPECT_EQ(pSecond->GetActiveDocument(), pDoc);
    EXPECT_EQ(WindowText(pSecond), "Doc2");
}

// A command goes to the active child's view before the frame; one the
// view does not handle still reaches the frame. Sent from the menu bar
// and typed as the template's and the frame's keys.
TEST_F(MdiTest, CommandsReachTheActiveViewFirst)
{
    CMDIChildWnd* pFirst = OpenDocument();
    CMDIChildWnd* pSecond = OpenDocument();
    ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);

    Command(ID_TEST_SHARED);
    EXPECT_EQ(ViewOf(pSecond)->m_nShared, 1);
    EXPECT_EQ(ViewOf(pFirst)->m_nShared, 0);
    EXPECT_EQ(m_pFrame->m_nShared, 0);
    Command(ID_TEST_FRAMEONLY);
    EXPECT_EQ(m_pFrame->m_nFrameOnly, 1);

    // The user's keys: the child's accelerators (its template's) and then
    // the frame's.
    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetForegroundWindow() == m_pFrame->m_hWnd; }));
    ViewOf(pSecond)->SetFocus();
    Pump(50);
    struct Case
    {
        WORD vk;
        int* pCount;
        int nExpected;
    } keys[] = {{'T', &ViewOf(pSecond)->m_nShared, 2}, {'G', &m_pFrame->m_nFrameOnly, 2}};
    for (const Case& c : keys)
    {
        uitest::Chord(VK_CONTROL, c.vk);
        uitest::PumpUntil([&] { return *c.pCount == c.nExpected; });
        EXPECT_EQ(*c.pCount, c.nExpected) << (char)c.vk;
    }
    EXPECT_EQ(m_pFrame->m_nShared, 0);
}

// Ctrl+F6 typed by the user moves to the next child, as the frame's MDI
// keys are translated before its accelerators.
TEST_F(MdiTest, CtrlF6MovesToTheNextChild)
{
    CMDIChildWnd* children[3];
    for (CMDIChildWnd*& pChild : children)
        ASSERT_NE(pChild = OpenDocument(), nullptr);
    ASSERT_TRUE(uitest::PumpUntil([&] { return ::GetForegroundWindow() == m_pFrame->m_hWnd; }));
    ViewOf(children[2])->SetFocus();
    Pump(50);

    std::vector<CMDIChildWnd*> seen;
    for (int i = 0; i < 3; i++)
    {
        uitest::Chord(VK_CONTROL, VK_F6);
        CMDIChildWnd* pBefore = seen.empty() ? children[2] : seen.back();
        uitest::PumpUntil([&] { return m_pFrame->MDIGetActive() != pBefore; });
        seen.push_back(m_pFrame->MDIGetActive());
    }
    EXPECT_NE(seen[0], children[2]);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_NE(seen[1], children[2]);
    EXPECT_EQ(seen[2], children[2]);
    // The menu and title followed each step.
    EXPECT_EQ(WindowText(m_pFrame), "Orvane - " + WindowText(children[2]));
}

}  // namespace
