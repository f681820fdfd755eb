/*
 * Builds the basket window and the list inside it. The list is created while the window handles
 * its own creation, so a failure there returns -1 and makes Create fail too. Later size changes
 * are passed straight on to the list.
 */
#include "app/BasketWnd.h"

static LPCSTR s_basketClass = nullptr;

IMPLEMENT_DYNAMIC(CBasketWnd, CWnd)

BEGIN_MESSAGE_MAP(CBasketWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CBasketWnd::CBasketWnd() {}

CBasketWnd::~CBasketWnd() {}

BOOL CBasketWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Registered at the first Create and reused by later ones. A system colour given as a class
    // brush must be its index plus one.
    if (!s_basketClass)
        s_basketClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CWnd::Create(s_basketClass, nullptr, style, rect, parent, id, nullptr);
}

int CBasketWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The list view must share the shell's image lists: the list base hands
    // them to it and they are not its to destroy.
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS, client, this,
                       kListId))
        return -1;
    if (m_list.SetUpImageLists() != 0)
        return -1;
    return 0;
}

void CBasketWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive before the list has a window.
    if (::IsWindow(m_list.GetSafeHwnd()))
        m_list.MoveWindow(0, 0, cx, cy);
}
