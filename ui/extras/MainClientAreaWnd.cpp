// The client area's modes, the document tabs in step with the children,
// the placement of strip and documents, and the MDI messages it takes over.
#include "ui/extras/MainClientAreaWnd.h"

#include "framework/App.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/VisualManager.h"

// Keeps a row of document tabs matched to the MDI children and fits the strip and the documents
// into the space the frame leaves. A mode setter stores the flags and options, brings the tabs up
// to date and asks the frame for a new layout; CalcWindowRect then sizes the strip, the client
// area and the documents. Tabs mode uses the single documentStrip, a sibling of this window, while
// groups mode uses the tabGroups windows inside it, and the two modes exclude each other. Children
// reach their tabs through UpdateDocumentTabs and SelectChildTab, and the handler for
// WM_MDIDESTROY takes a tab away before its window goes. While loading is set, refreshing,
// selecting and placement do nothing.
IMPLEMENT_DYNAMIC(CUIMainClientAreaWnd, CWnd)

// The children post this to refresh their tabs without scrolling the
// current one into view.
static const UINT kRefreshTabsMessage = WM_USER + 0x65;

BEGIN_MESSAGE_MAP(CUIMainClientAreaWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_STYLECHANGING()
    ON_MESSAGE(WM_MDISETMENU, OnMDISetMenu)
    ON_MESSAGE(WM_MDIREFRESHMENU, OnMDIRefreshMenu)
    ON_MESSAGE(WM_MDIDESTROY, OnMDIDestroy)
    ON_MESSAGE(WM_MDINEXT, OnMDINext)
    ON_MESSAGE(kRefreshTabsMessage, OnRefreshTabs)
    ON_REGISTERED_MESSAGE(UIM_GETDRAGBOUNDS, OnGetDragBounds)
    ON_REGISTERED_MESSAGE(UIM_ON_DRAGCOMPLETE, OnDragComplete)
    ON_REGISTERED_MESSAGE(UIM_ON_TABGROUPMOUSEMOVE, OnTabGroupMouseMove)
    ON_REGISTERED_MESSAGE(UIM_ON_CANCELTABMOVE, OnCancelTabMove)
    ON_REGISTERED_MESSAGE(UIM_ON_MOVETABCOMPLETE, OnMoveTabComplete)
END_MESSAGE_MAP()

namespace {

// The caption test of the client area: a document with a system menu is a
// captioned window; the tab modes create and keep documents without one.
BOOL HasCaption(HWND hWnd)
{
    // A null handle counts as having no caption, so an empty client area takes the same path as
    // one whose active document is caption-less.
    return hWnd != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_SYSMENU) != 0;
}

// Options as the tab windows take them: the look's border size for -1.
UIMDITabOptions Resolved(const UIMDITabOptions& options)
{
    UIMDITabOptions resolved = options;
    // Works on a copy, so the caller's options keep their negative value and can be resolved again
    // under another look. A size of 0 is a real choice and stays 0.
    if (resolved.borderSize < 0)
        resolved.borderSize = GetVisualManager()->GetMdiTabBorderSize();
    return resolved;
}

// What a tab shows of a child window.
struct ChildTabFace
{
    // These defaults describe a window that is not a CUIMDIChildWnd: it may have a tab and is not
    // closing.
    BOOL tabbable = TRUE;
    BOOL closing = FALSE;
    HICON icon = nullptr;
    CString label;
};

ChildTabFace FaceOf(CWnd* window)
{
    ChildTabFace face;
    if (CUIMDIChildWnd* child = DYNAMIC_DOWNCAST(CUIMDIChildWnd, window)) {
        face.tabbable = child->CanShowOnTab();
        face.closing = child->closing;
        face.icon = child->GetFrameIcon();
        face.label = child->GetFrameText();
        return face;
    }
    HWND hWnd = window->GetSafeHwnd();
    face.icon = (HICON)::SendMessageA(hWnd, WM_GETICON, ICON_SMALL, 0);
    // A window that answers WM_GETICON with nothing may still have a small icon registered with
    // its class; if that is missing too, the icon stays null and ImageForIcon gives -1.
    if (face.icon == nullptr)
        face.icon = (HICON)::GetClassLongPtrA(hWnd, GCLP_HICONSM);
    window->GetWindowText(face.label);
    return face;
}

// RDW_UPDATENOW paints before the call returns, so callers do the layout first and redraw
// afterwards.
void RedrawAll(CWnd* window)
{
    if (window != nullptr && window->GetSafeHwnd() != nullptr)
        window->RedrawWindow(nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

} // namespace

CUIMainClientAreaWnd::CUIMainClientAreaWnd()
{
    // The strip can be created before any mode is set, so the options must already hold a usable
    // border size.
    tabOptions = Resolved(tabOptions);
}

CUIMainClientAreaWnd::~CUIMainClientAreaWnd()
{
    // The groups let go of their images and are destroyed first; only then are the image lists
    // freed, so no living tab window refers to a destroyed list.
    for (CUITabWnd* group : tabGroups) {
        group->DetachTabImages();
        if (group->GetSafeHwnd() != nullptr)
            group->DestroyWindow();
        delete group;
    }
    tabGroups.clear();
    for (HIMAGELIST images : groupImages)
        ImageList_Destroy(images);
    groupImages.clear();
}

// Looks up permanent objects only and creates no temporary wrapper. The result is null for a
// foreign window or for a child of another class, so callers test it.
CUIMDIChildWnd* CUIMainClientAreaWnd::ToolkitChild(HWND hWnd)
{
    return DYNAMIC_DOWNCAST(CUIMDIChildWnd, CWnd::FromHandlePermanent(hWnd));
}

// Null before the window exists, or when the parent has no permanent object of the frame class;
// the message handlers below check for this.
CUIMDIFrameWnd* CUIMainClientAreaWnd::GetMDIFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    return DYNAMIC_DOWNCAST(CUIMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

BOOL CUIMainClientAreaWnd::ActiveChildHasCaption() const
{
    if (m_hWnd == nullptr)
        return FALSE;
    // With no active child the message returns null and the answer is FALSE, the same as for a
    // document without a caption.
    return HasCaption((HWND)::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0));
}

void CUIMainClientAreaWnd::SetClientEdge(BOOL on)
{
    if (m_hWnd == nullptr)
        return;
    // SWP_FRAMECHANGED makes the system recompute the non-client area; without it the edge would
    // not show or vanish until some later frame change. Adding the edge also passes through
    // OnStyleChanging, which strips it while a tab mode is on and the active document has no
    // caption.
    if (on)
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    else
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
}

void CUIMainClientAreaWnd::RecalcFrameLayout()
{
    if (m_hWnd == nullptr)
        return;
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

// ---- Creation and options ----

void CUIMainClientAreaWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    CreateTabStrip(&documentStrip);
}

// Creates the window for an existing strip object, or allocates a new one when given null. A new
// object belongs to the caller on success and is deleted here on failure, whereas a passed-in
// object such as documentStrip is never deleted. Null is returned on failure.
CUITabWnd* CUIMainClientAreaWnd::CreateTabStrip(CUITabWnd* strip)
{
    const BOOL made = strip == nullptr;
    if (made)
        strip = new CUITabWnd;
    // Groups live inside the client area, whereas the document strip is its sibling under the
    // frame, because the strip surrounds the client area. The groupsMode flag must therefore be
    // right before this is called.
    CWnd* parent = groupsMode ? (CWnd*)this : GetParent();
    if (parent == nullptr ||
        !strip->CreateTabWindow(tabOptions.style, CRect(0, 0, 0, 0), parent, (UINT)-1, tabOptions.location,
                                tabOptions.closeButton)) {
        if (made)
            delete strip;
        return nullptr;
    }
    ApplyTabOptions(strip);
    if (!stripShown)
        strip->ShowWindow(SW_HIDE);
    HIMAGELIST images = ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                         ILC_MASK | ILC_COLOR8, 0, 1);
    if (groupsMode) {
        // One image list and one icon map are added together, so the same index in both vectors
        // belongs to the same group. The destructor frees the lists.
        groupImages.push_back(images);
        groupIcons.emplace_back();
    } else {
        // The icon map is emptied along with the old list because its values are indexes into that
        // list.
        stripImages.DeleteImageList();
        stripImages.Attach(images);
        stripIcons.clear();
    }
    return strip;
}

void CUIMainClientAreaWnd::ApplyTabOptions(CUITabWnd* strip)
{
    if (strip == nullptr || strip->GetSafeHwnd() == nullptr)
        return;
    strip->ChangeFlatStyle(tabOptions.style);
    strip->SetLocation(tabOptions.location);
    strip->SetCloseButtonShown(tabOptions.closeButton);
    strip->EnableOpenFilesList(tabOptions.openFilesList);
    strip->SetAutoTabColors(tabOptions.autoColors);
    strip->EnableTabMoving(tabOptions.tabsMovable);
    strip->SetTabBorderSize(tabOptions.borderSize, TRUE);

    // What document tabs always need: the documents stay where the client
    // area puts them, visible under the current one, and outlive their tabs.
    strip->SetHideInactiveWindows(FALSE);
    strip->SetHideWhenEmpty(TRUE);
    strip->SetAutoSizeWindows(FALSE);
    strip->SetAutoDestroy(FALSE);
    // Only a strip without a frame is changed and repainted at once, so applying the options again
    // causes no extra paint here.
    if (!strip->IsFrameDrawn()) {
        strip->SetFrameDrawn(TRUE);
        strip->Invalidate();
        strip->UpdateWindow();
    }
    strip->SetNoBackgroundErase(TRUE);
    strip->SetOutlineAboveTopTabs(TRUE);
    strip->SetLiteralAmpersands(TRUE, FALSE);
    strip->SetBoldActiveLabel(TRUE);
    strip->EnableActivateLastAfterDelete(TRUE);
    strip->EnableRightClickActivate(TRUE);
}

// Gives each icon handle one place in the list, so repeated refreshes don't make the list grow.
// For example, a first icon gets 0, a second gets 1, and the first asked for again gets 0 from the
// map. The map is valid only for the list it was filled from, so both must be emptied together.
int CUIMainClientAreaWnd::ImageForIcon(HIMAGELIST images, std::map<HICON, int>& icons, HICON icon)
{
    if (icon == nullptr || images == nullptr)
        return -1;
    auto known = icons.find(icon);
    if (known != icons.end())
        return known->second;
    const int image = ImageList_AddIcon(images, icon);
    // A failed add is not remembered, so the next refresh tries the icon again.
    if (image >= 0)
        icons[icon] = image;
    return image;
}

// ---- Modes ----

void CUIMainClientAreaWnd::SetDocumentTabsMode(BOOL on, const UIMDITabOptions& options)
{
    // Groups mode is left first, which gives its documents their frames back. Each mode setter
    // turns the other mode off when that flag is set, so the two flags must never be TRUE
    // together: the setters would then call each other without end.
    if (groupsMode)
        SetTabGroupsMode(FALSE, options);
    // Both flags are set before the work below: UpdateDocumentTabs returns early while stripShown
    // is FALSE, and OnStyleChanging would strip the edge that SetClientEdge(TRUE) adds if tabsMode
    // were still on.
    tabsMode = stripShown = on ? TRUE : FALSE;
    tabOptions = Resolved(options);
    ApplyTabOptions(&documentStrip);

    if (on) {
        UpdateDocumentTabs(FALSE);
        if (!ActiveChildHasCaption())
            SetClientEdge(FALSE);
    } else if (!ActiveChildHasCaption()) {
        SetClientEdge(TRUE);
    }

    // The layout hides the strip again when the mode is off.
    if (documentStrip.GetSafeHwnd() != nullptr)
        documentStrip.ShowWindow(SW_SHOW);
    if (m_hWnd == nullptr)
        return;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // RecalcFrameLayout gives the strip and the client area their final places, so both are
    // repainted only after it.
    if (GetParentFrame() != nullptr) {
        RecalcFrameLayout();
        RedrawAll(&documentStrip);
        RedrawAll(this);
    }
}

void CUIMainClientAreaWnd::SetTabGroupsMode(BOOL on, const UIMDITabOptions& options)
{
    if (tabsMode)
        SetDocumentTabsMode(FALSE, options);
    if (documentStrip.GetSafeHwnd() != nullptr)
        documentStrip.ShowWindow(SW_HIDE);
    // Read before the groups are rebuilt, so that the document active on entry can be selected
    // again at the end.
    HWND active = m_hWnd != nullptr ? (HWND)::SendMessageA(m_hWnd, WM_MDIGETACTIVE, 0, 0) : nullptr;

    if (groupsMode && !on) {
        // Documents in groups have no caption, border or system menu of their own. They get these
        // styles back when the mode ends, as plain MDI windows need them to be moved and closed.
        const DWORD frameStyles = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
        for (CUITabWnd* group : tabGroups) {
            group->ShowWindow(SW_HIDE);
            for (int i = 0; i < group->TabCount(); ++i) {
                CWnd* window = group->GetTabWindow(i);
                if (window != nullptr && window->GetSafeHwnd() != nullptr)
                    window->ModifyStyle(0, frameStyles, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    // Set after the old groups are unwound but before anything else: CreateTabStrip picks the
    // parent and the image store by this flag, and UpdateDocumentTabs and CalcWindowRect choose
    // their path by it.
    groupsMode = on ? TRUE : FALSE;
    stripShown = groupsMode;

    if (on) {
        tabOptions = Resolved(options);
        if (!ActiveChildHasCaption())
            SetClientEdge(FALSE);
        for (CUITabWnd* group : tabGroups) {
            group->ShowWindow(SW_SHOWNOACTIVATE);
            ApplyTabOptions(group);
        }
        UpdateTabGroups(TRUE);
        for (CUITabWnd* group : tabGroups)
            group->LayoutTabs();
        // Done after the groups are filled and laid out, because SelectChildTab finds the tab
        // through the child's tabGroup and does nothing if that is null.
        if (active != nullptr)
            SelectChildTab(active);
    } else if (!ActiveChildHasCaption()) {
        SetClientEdge(TRUE);
    }
    if (m_hWnd != nullptr && GetParentFrame() != nullptr) {
        RecalcFrameLayout();
        RedrawAll(this);
    }
}

// ---- Tabs in step with the children ----

void CUIMainClientAreaWnd::UpdateDocumentTabs(BOOL ensureVisible)
{
    if (loading || m_hWnd == nullptr)
        return;
    if (groupsMode) {
        UpdateTabGroups(ensureVisible);
        return;
    }
    // A nested call ends here, so the walk never runs inside itself while adding or activating a
    // tab.
    if (documentStrip.GetSafeHwnd() == nullptr || !stripShown || updatingTabs)
        return;
    updatingTabs = TRUE;

    const int oldCount = documentStrip.TabCount();
    BOOL changed = FALSE;
    for (HWND hWnd = ::GetWindow(m_hWnd, GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        // Tabs hold object pointers: windows without a permanent object
        // (made outside the framework) get no tab.
        CWnd* window = CWnd::FromHandlePermanent(hWnd);
        // Tab groups are children of the client area as well and must not get tabs of their own.
        if (window == nullptr || window->IsKindOf(RUNTIME_CLASS(CUITabWnd)))
            continue;
        const ChildTabFace face = FaceOf(window);

        int image = -1;
        if (tabOptions.tabIcons) {
            image = ImageForIcon(stripImages.GetSafeHandle(), stripIcons, face.icon);
            if (stripImages.GetImageCount() == 1 && documentStrip.GetImageList() == nullptr)
                documentStrip.AttachImageList(stripImages.GetSafeHandle());
        } else if (!stripIcons.empty() || documentStrip.GetImageList() != nullptr) {
            // With icons switched off, the strip lets go of the list before it is emptied, and the
            // map is cleared with it. The image stays -1, so the comparison further down also
            // takes the image off existing tabs.
            documentStrip.DetachTabImages();
            stripIcons.clear();
            ImageList_RemoveAll(stripImages.GetSafeHandle());
        }

        const int tab = documentStrip.TabFromWindowHandle(hWnd);
        if (tab < 0) {
            // A document being closed can still be among the children; without this test a refresh
            // at that moment would give it a new tab.
            if (face.closing || !face.tabbable)
                continue;
            const int added = documentStrip.AppendTab(window, face.label, image, TRUE);
            // The activation that follows a new document selects its tab;
            // making every new tab current would activate each in turn.
            if (added >= 0 && (hWnd == (HWND)SendMessage(WM_MDIGETACTIVE) || documentStrip.GetActiveTab() < 0))
                documentStrip.ActivateTab(added);
            changed = TRUE;
        } else if (::IsWindowVisible(hWnd)) {
            CString label;
            documentStrip.GetTabLabel(tab, label);
            // An empty text leaves the old label in place, and an equal one is not set again, so a
            // refresh that finds no difference causes no layout.
            if (label != face.label && !face.label.IsEmpty()) {
                documentStrip.SetTabLabel(tab, face.label);
                changed = TRUE;
            }
            if (documentStrip.GetTabImage(tab) != image) {
                documentStrip.SetTabImage(tab, image);
                changed = TRUE;
            }
        } else {
            documentStrip.DeleteTab(tab);
            changed = TRUE;
        }
    }

    // Cleared before the layout, so that an update arising from it is not turned away.
    updatingTabs = FALSE;
    if (changed)
        RecalcFrameLayout();
    if (ensureVisible && documentStrip.GetActiveTab() >= 0)
        documentStrip.EnsureTabVisible(documentStrip.GetActiveTab());
    const int newCount = documentStrip.TabCount();
    // The strip hides when empty, so gaining the first tab or losing the last changes the space
    // for documents. Going from 0 to 1 lays out again; going from 3 to 2 does not.
    if ((oldCount == 0) != (newCount == 0)) {
        RecalcFrameLayout();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
}

// Makes the tab follow a child. A child without a tab or group is ignored, and a tab that is
// already current is not activated again.
void CUIMainClientAreaWnd::SelectChildTab(HWND child)
{
    if (loading || child == nullptr)
        return;
    if (groupsMode) {
        CUIMDIChildWnd* toolkit = ToolkitChild(child);
        CUITabWnd* group = toolkit != nullptr ? toolkit->tabGroup : nullptr;
        if (group == nullptr)
            return;
        const int tab = group->TabFromWindowHandle(child);
        if (tab < 0)
            return;
        CUITabWnd* previous = activeGroup;
        // Changed before either repaint, so that the old group's tab and the new one are both
        // drawn with the new active group in place.
        activeGroup = group;
        if (previous != nullptr && previous != group && previous->GetSafeHwnd() != nullptr)
            previous->RepaintTab(previous->GetActiveTab());
        if (group->GetActiveTab() != tab)
            group->ActivateTab(tab);
        group->RepaintTab(tab);
        return;
    }
    if (tabsMode && stripShown && documentStrip.GetSafeHwnd() != nullptr) {
        const int tab = documentStrip.TabFromWindowHandle(child);
        if (tab >= 0 && documentStrip.GetActiveTab() != tab)
            documentStrip.ActivateTab(tab);
    }
}

void CUIMainClientAreaWnd::CloseChildren(CUITabWnd* group)
{
    // The handles are gathered before any window is closed, because closing a document removes its
    // tab and changes the chain of children being walked. A null group means every toolkit child.
    std::vector<HWND> windows;
    if (group != nullptr) {
        for (int i = group->TabCount() - 1; i >= 0; --i)
            if (CWnd* window = group->GetTabWindow(i))
                windows.push_back(window->GetSafeHwnd());
    } else if (m_hWnd != nullptr) {
        for (HWND hWnd = ::GetWindow(m_hWnd, GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
            if (ToolkitChild(hWnd) != nullptr)
                windows.push_back(hWnd);
    }
    for (HWND hWnd : windows)
        if (::IsWindow(hWnd))
            ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
}

// ---- Placement ----

void CUIMainClientAreaWnd::CalcWindowRect(LPRECT rect, UINT)
{
    if (loading || m_hWnd == nullptr)
        return;
    if (groupsMode) {
        LayoutTabGroups(*rect);
        return;
    }
    CRect area(rect);
    if (documentStrip.GetSafeHwnd() != nullptr) {
        if (stripShown) {
            // The strip is given the whole area first, since its window area for documents is
            // known only once it has its size.
            documentStrip.SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                                       SWP_NOZORDER | SWP_NOACTIVATE);
            CRect client;
            documentStrip.GetClientRect(&client);
            const CRect& documents = documentStrip.GetWindowArea();
            // Turns the strip's inner area into margins. With an area of 0,0 to 800,600 and
            // documents at 2,24 to 798,598, the left and top grow by 2 and 24, the right and
            // bottom shrink by 2 each, and the client area gets 2,24 to 798,598.
            area.left += documents.left;
            area.top += documents.top;
            area.right -= client.right - documents.right;
            area.bottom -= client.bottom - documents.bottom;
            documentStrip.ShowWindow(SW_SHOWNOACTIVATE);
        } else {
            documentStrip.ShowWindow(SW_HIDE);
        }
    }
    CRect oldClient;
    // Measured before the move, as the difference in height is needed below for the minimised
    // documents.
    GetClientRect(&oldClient);
    SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    *rect = area;

    if (!stripShown) {
        // The system keeps minimised documents at the bottom edge.
        CRect newClient;
        GetClientRect(&newClient);
        // Each icon moves by the change in height. If the client area shrinks from 600 to 560,
        // delta is -40 and an icon at 570 goes to 530; one that would land above the top edge is
        // held at 0.
        const int delta = newClient.Height() - oldClient.Height();
        for (HWND hWnd = ::GetWindow(m_hWnd, GW_CHILD); hWnd != nullptr && delta != 0;
             hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
            if (::IsZoomed(hWnd))
                break;
            if (!::IsIconic(hWnd))
                continue;
            CRect icon;
            ::GetWindowRect(hWnd, &icon);
            // GetWindowRect gives screen coordinates, but a child is positioned in its parent's
            // client coordinates.
            ScreenToClient(&icon);
            ::SetWindowPos(hWnd, nullptr, icon.left, std::max(0, (int)icon.top + delta), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
    }
    PlaceStripDocuments();
}

// Gives each caption-less tabbed document the full client area, with the current one on top and
// the others beneath it.
void CUIMainClientAreaWnd::PlaceStripDocuments()
{
    CRect client;
    GetClientRect(&client);
    const int current = documentStrip.GetActiveTab();
    // Every caption-less document is placed: the walk does not stop at the
    // first one already in place.
    for (int i = 0; i < documentStrip.TabCount(); ++i) {
        CWnd* window = documentStrip.GetTabWindow(i);
        HWND hWnd = window != nullptr ? window->GetSafeHwnd() : nullptr;
        if (hWnd == nullptr || HasCaption(hWnd))
            continue;
        CRect outer, inner;
        ::GetWindowRect(hWnd, &outer);
        ::GetClientRect(hWnd, &inner);
        ::MapWindowPoints(hWnd, nullptr, (LPPOINT)&inner, 2);
        // The rectangle is widened by the document's own borders so that its client area, not its
        // outer frame, fills the space. With 4-pixel borders and a client area 796 wide, the
        // window runs from -4 to 800 and the borders are clipped by the parent.
        CRect place = client;
        place.left -= inner.left - outer.left;
        place.top -= inner.top - outer.top;
        place.right += outer.right - inner.right;
        place.bottom += outer.bottom - inner.bottom;
        // Only the current document is raised. The others keep their order and are moved without a
        // redraw, since the current one covers them.
        if (i == current)
            ::SetWindowPos(hWnd, HWND_TOP, place.left, place.top, place.Width(), place.Height(), SWP_NOACTIVATE);
        else
            ::SetWindowPos(hWnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

// ---- Messages ----

BOOL CUIMainClientAreaWnd::OnEraseBkgnd(CDC* pDC)
{
    CUIMDIFrameWnd* frame = GetMDIFrame();
    // The frame gets the first chance to paint the background; returning TRUE tells the system
    // that nothing is left to erase.
    if (frame != nullptr && frame->EraseClientBackgroundHook(pDC))
        return TRUE;
    return (BOOL)Default();
}

void CUIMainClientAreaWnd::OnStyleChanging(int styleType, LPSTYLESTRUCT style)
{
    // While documents have no caption the system must not bring the sunken
    // edge back (it does so whenever a maximised document is restored).
    if (styleType == GWL_EXSTYLE && style != nullptr && (tabsMode || groupsMode) &&
        !(ActiveChildHasCaption() && !groupsMode))
        style->styleNew = style->styleOld & ~WS_EX_CLIENTEDGE;
    // The system's handler gets the same structure, so it sees the style as changed above. In
    // groups mode the edge is always held back; in tabs mode only while the active document has no
    // caption.
    Default();
}

LRESULT CUIMainClientAreaWnd::OnMDISetMenu(WPARAM wParam, LPARAM lParam)
{
    CUIMDIFrameWnd* frame = GetMDIFrame();
    // A zero menu handle tells the system to leave the frame's menu as it is, which is needed when
    // the menu bar has taken the menu over. The window menu in lParam is still passed on.
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr || frame->TakeMenuIntoMenuBar((HMENU)wParam))
        wParam = 0;
    return DefWindowProc(WM_MDISETMENU, wParam, lParam);
}

LRESULT CUIMainClientAreaWnd::OnMDIRefreshMenu(WPARAM wParam, LPARAM lParam)
{
    // The system refreshes its own menu first, and its result is what the sender gets back.
    const LRESULT result = DefWindowProc(WM_MDIREFRESHMENU, wParam, lParam);
    CUIMDIFrameWnd* frame = GetMDIFrame();
    if (frame != nullptr) {
        CUIMenuBar* menuBar = frame->GetFrameHelper()->menuBar;
        if (menuBar != nullptr && menuBar->GetSafeHwnd() != nullptr)
            frame->GetWindowMenuPopup(menuBar->GetCurrentMenu());
    }
    return result;
}

LRESULT CUIMainClientAreaWnd::OnMDIDestroy(WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = (HWND)wParam;
    BOOL changed = FALSE;
    CUIMDIChildWnd* child = ToolkitChild(hWnd);
    if (child != nullptr) {
        CUITabWnd* group = child->tabGroup;
        // A child without a tabGroup may still have a tab in some group, so the first group that
        // lists its window is used.
        for (CUITabWnd* listed : tabGroups)
            if (group == nullptr && listed->TabFromWindowHandle(hWnd) >= 0)
                group = listed;
        if (group != nullptr) {
            child->tabGroup = nullptr;
            const int tab = group->TabFromWindowHandle(hWnd);
            if (tab >= 0) {
                // Marked before the tab goes, so that a refresh before the window is destroyed
                // does not add the tab again.
                child->closing = TRUE;
                CWnd* before = group->GetActiveWindow();
                group->DeleteTab(tab);
                if (group->TabCount() > 0) {
                    // A layout is needed only if another document became current; closing a
                    // background tab leaves the placement as it was.
                    changed = group->GetActiveWindow() != before;
                } else {
                    DiscardEmptyGroup(group);
                    changed = TRUE;
                }
            }
        }
    }
    if (documentStrip.GetSafeHwnd() != nullptr) {
        const int tab = documentStrip.TabFromWindowHandle(hWnd);
        if (tab >= 0) {
            if (child != nullptr)
                child->closing = TRUE;
            CWnd* before = documentStrip.GetActiveWindow();
            documentStrip.DeleteTab(tab);
            changed = changed || documentStrip.GetActiveWindow() != before;
        }
    }
    // The window is destroyed only after its tabs are gone, because tabs hold object pointers. The
    // layout follows, so it no longer meets the destroyed child.
    const LRESULT result = DefWindowProc(WM_MDIDESTROY, wParam, lParam);
    if (changed)
        RecalcFrameLayout();
    return result;
}

LRESULT CUIMainClientAreaWnd::OnMDINext(WPARAM wParam, LPARAM lParam)
{
    // Without tabs the system's own order of windows applies; with them the next document is found
    // by tab order, across all groups.
    if (!tabsMode && !groupsMode)
        return DefWindowProc(WM_MDINEXT, wParam, lParam);
    HWND current = wParam != 0 ? (HWND)wParam : (HWND)SendMessage(WM_MDIGETACTIVE);

    std::vector<CUITabWnd*> strips;
    int index = 0;
    if (groupsMode) {
        CUITabWnd* group = activeGroup != nullptr ? activeGroup : FindGroupOfActiveChild();
        strips = tabGroups;
        index = GetGroupIndex(group);
    } else {
        strips.push_back(&documentStrip);
    }
    // Returns 0 without calling the system's handler, so if the active group is not found the
    // active document stays as it is.
    if (index < 0 || strips.empty())
        return 0;
    std::vector<int> counts;
    for (CUITabWnd* strip : strips)
        counts.push_back(strip->TabCount());
    int group = 0, tab = 0;
    // A nonzero lParam asks for the previous document rather than the next, as WM_MDINEXT defines
    // it.
    NextTabAcrossGroups(counts, index, strips[index]->GetActiveTab(), lParam != 0, &group, &tab);
    CWnd* window = strips[group]->GetTabWindow(tab);
    // If the search ends at the document already current, as it can with a single tab, nothing is
    // activated.
    if (window != nullptr && window->GetSafeHwnd() != nullptr && window->GetSafeHwnd() != current) {
        SelectChildTab(window->GetSafeHwnd());
        SendMessage(WM_MDIACTIVATE, (WPARAM)window->GetSafeHwnd());
    }
    return 0;
}

LRESULT CUIMainClientAreaWnd::OnRefreshTabs(WPARAM, LPARAM)
{
    UpdateDocumentTabs(FALSE);
    return 0;
}
