// The tasks pane: pages, groups and tasks, their building operations,
// window creation, fonts and the commands the pane answers.
#include "ui/extras/TasksPane.h"

#include <commdlg.h>
#include "framework/App.h"
#include "framework/CmdTarget.h"
#include "framework/RecentFileList.h"
#include "res/extras_ids.h"
#include "res/frame_ids.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNAMIC(CUITasksPanePage, CObject)
IMPLEMENT_DYNCREATE(CUITasksPane, CUIDockingControlBar)

namespace {

// The id of the tasks pane's navigation toolbar among the pane's children.
const UINT kToolBarId = 1;
// Tooltip tools of the navigation caption buttons, after close, pin and
// menu: one a button.
const UINT kFirstNavigationTool = 4;
const int kNavigationButtons = 3;

} // namespace

// ---- Tasks and groups ----

CUITask::CUITask(CUITasksGroup* group, LPCSTR name, int icon, UINT command, DWORD_PTR data, HWND child,
                 BOOL autoDestroy, int childHeight)
    : m_pGroup(group), m_strName(name ? name : ""), m_nCommandID(command), m_dwUserData(data), m_hwndChild(child),
      m_bAutoDestroyWindow(autoDestroy), m_nChildHeight(childHeight), m_nIcon(icon)
{
    // A command task shows the text before a tab; the rest is its key.
    if (command != 0) {
        const int tab = m_strName.Find('\t');
        if (tab >= 0)
            m_strName = m_strName.Left(tab);
    }
}

CUITask::~CUITask()
{
    if (m_bAutoDestroyWindow && m_hwndChild != nullptr && ::IsWindow(m_hwndChild))
        ::DestroyWindow(m_hwndChild);
}

CUITasksGroup::CUITasksGroup(LPCSTR name, BOOL bottom, BOOL special, BOOL collapsed, CObject* page, HICON icon)
    : m_pPage(page), m_strName(name ? name : ""), m_bBottom(bottom), m_bSpecial(special), m_bCollapsed(collapsed),
      m_hIcon(icon)
{
    ICONINFO info;
    if (icon != nullptr && ::GetIconInfo(icon, &info)) {
        BITMAP bitmap;
        if (info.hbmColor != nullptr && ::GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap)) {
            m_sizeIcon = CSize(bitmap.bmWidth, bitmap.bmHeight);
        } else if (info.hbmMask != nullptr && ::GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap)) {
            // A monochrome icon keeps its AND and XOR masks in one bitmap.
            m_sizeIcon = CSize(bitmap.bmWidth, bitmap.bmHeight / 2);
        }
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
        m_bHasIcon = m_sizeIcon.cx > 0 && m_sizeIcon.cy > 0;
    }
}

CUITasksGroup::~CUITasksGroup()
{
    for (CUITask* task : m_lstTasks)
        delete task;
    m_lstTasks.clear();
}

int TasksPaneAnimationStep(DWORD elapsed, int shownPixels, int rowHeight)
{
    int step = (int)(elapsed * 0.033333335 + 0.5);
    if (rowHeight <= 0)
        return step;
    const int rows = (int)((double)shownPixels / rowHeight + 0.5);
    if (rows >= 10)
        step = rows * step / 9 + 1;
    return step;
}

// ---- The pane ----

BEGIN_MESSAGE_MAP(CUITasksPane, CUIDockingControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_NCCALCSIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETTINGCHANGE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_COMMAND(ID_TASKS_BACK, OnBack)
    ON_COMMAND(ID_TASKS_FORWARD, OnForward)
    ON_COMMAND(ID_TASKS_HOME, OnHome)
    ON_COMMAND(ID_TASKS_CLOSE, OnClosePane)
    ON_COMMAND(ID_TASKS_OTHER, OnOtherPage)
    ON_COMMAND(ID_TASKS_HISTORY_BACK, OnHistoryBack)
    ON_COMMAND(ID_TASKS_HISTORY_FORWARD, OnHistoryForward)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_UPDATE_COMMAND_UI(ID_TASKS_BACK, OnUpdateBack)
    ON_UPDATE_COMMAND_UI(ID_TASKS_FORWARD, OnUpdateForward)
    ON_UPDATE_COMMAND_UI(ID_TASKS_CLOSE, OnUpdateClosePane)
END_MESSAGE_MAP()

CUITasksPane::CUITasksPane()
    : m_nHistoryPos(0), m_nMaxHistory(10), m_hFont(nullptr), m_sizeIcon(0, 0), m_bCollapsibleGroups(TRUE),
      m_rectTasks(0, 0, 0, 0), m_pHotTask(nullptr), m_pPressedTask(nullptr), m_pHotGroup(nullptr),
      m_pPressedGroup(nullptr), m_rectToolBar(0, 0, 0, 0), m_bScrollButtons(TRUE), m_rectScrollUp(0, 0, 0, 0),
      m_rectScrollDown(0, 0, 0, 0), m_nScrollHot(0), m_nScrollButtonHeight(0), m_nScrollPos(0), m_nScrollMax(0),
      m_nScrollPage(0), m_nRowHeight(0), m_bAnimation(!::GetSystemMetrics(SM_REMOTESESSION)),
      m_pAnimatedGroup(nullptr), m_nAnimWidth(0), m_nAnimOffset(0), m_nAnimHidden(0), m_dwAnimLastTick(0),
      m_bUseTaskOffsets(TRUE), m_bMenuShown(FALSE)
{
    m_arrHistory.push_back(0);
    for (int i = 0; i < MetricCount; i++)
        m_metrics[i] = -1;
    m_nScrollButtonHeight = CMenuGlyphs::GetSize().cy + 2;
}

CUITasksPane::~CUITasksPane()
{
    RemoveAllGroups();
    for (CUITasksPanePage* page : m_lstPages)
        delete page;
    m_lstPages.clear();
}

int CUITasksPane::GetMetric(int metric) const
{
    if (metric < 0 || metric >= MetricCount)
        return 0;
    return m_metrics[metric] != -1 ? m_metrics[metric] : GetVisualManager()->m_tasksPaneMetrics[metric];
}

int TasksPaneMetric(const CUITasksPane* pane, int metric)
{
    if (pane)
        return pane->GetMetric(metric);
    if (metric < 0 || metric >= CUITasksPane::MetricCount)
        return 0;
    return GetVisualManager()->m_tasksPaneMetrics[metric];
}

// ---- Pages ----

int CUITasksPane::AddPage(LPCSTR name)
{
    m_lstPages.push_back(new CUITasksPanePage(name ? name : "", this));
    BuildPagesMenu();
    if (m_hWnd != nullptr) {
        // A second page brings the toolbar or the caption buttons.
        RefreshTitle();
        RecalcLayoutAndRedraw();
    }
    return (int)m_lstPages.size() - 1;
}

CString CUITasksPane::GetPageName(int page) const
{
    if (page < 0 || page >= (int)m_lstPages.size())
        return CString();
    return m_lstPages[page]->m_strName;
}

CUITasksPanePage* CUITasksPane::CurrentPage() const
{
    const int page = GetActivePage();
    if (page < 0 || page >= (int)m_lstPages.size())
        return nullptr;
    return m_lstPages[page];
}

int CUITasksPane::GetActivePage() const
{
    if (m_nHistoryPos < 0 || m_nHistoryPos >= (int)m_arrHistory.size())
        return 0;
    return m_arrHistory[m_nHistoryPos];
}

// ---- Groups and tasks ----

int CUITasksPane::AddGroup(int page, LPCSTR name, BOOL bottom, BOOL special, HICON icon)
{
    if (page < 0 || page >= (int)m_lstPages.size())
        return -1;
    CUITasksGroup* group = new CUITasksGroup(name, bottom, special, FALSE, m_lstPages[page], icon);
    group->m_pPane = this;
    m_lstGroups.push_back(group);
    RecalcLayoutAndRedraw(FALSE);
    return (int)m_lstGroups.size() - 1;
}

CUITasksGroup* CUITasksPane::GetGroup(int group) const
{
    if (group < 0 || group >= (int)m_lstGroups.size())
        return nullptr;
    return m_lstGroups[group];
}

int CUITasksPane::GetTaskCount(int group) const
{
    CUITasksGroup* found = GetGroup(group);
    return found ? (int)found->m_lstTasks.size() : 0;
}

CUITask* CUITasksPane::GetTask(int group, int task) const
{
    CUITasksGroup* found = GetGroup(group);
    if (!found || task < 0 || task >= (int)found->m_lstTasks.size())
        return nullptr;
    return found->m_lstTasks[task];
}

int CUITasksPane::AddTask(int group, LPCSTR name, int icon, UINT command, DWORD_PTR data)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found)
        return -1;
    found->m_lstTasks.push_back(new CUITask(found, name, icon, command, data));
    RecalcLayoutAndRedraw(FALSE);
    return (int)found->m_lstTasks.size() - 1;
}

int CUITasksPane::AddSeparator(int group)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found)
        return -1;
    CUITask* task = new CUITask(found, "", -1, 0, 0);
    task->m_bSeparator = TRUE;
    found->m_lstTasks.push_back(task);
    RecalcLayoutAndRedraw(FALSE);
    return (int)found->m_lstTasks.size() - 1;
}

int CUITasksPane::AddWindow(int group, HWND window, int height, BOOL autoDestroy, DWORD_PTR data)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found || window == nullptr)
        return -1;
    found->m_lstTasks.push_back(new CUITask(found, "", -1, 0, data, window, autoDestroy, height));
    RecalcLayoutAndRedraw(FALSE);
    return (int)found->m_lstTasks.size() - 1;
}

void CUITasksPane::ForgetTask(const CUITask* task)
{
    if (m_pHotTask == task)
        m_pHotTask = nullptr;
    if (m_pPressedTask == task)
        m_pPressedTask = nullptr;
}

void CUITasksPane::ForgetGroup(const CUITasksGroup* group)
{
    if (m_pHotGroup == group)
        m_pHotGroup = nullptr;
    if (m_pPressedGroup == group)
        m_pPressedGroup = nullptr;
    if (m_pAnimatedGroup == group) {
        m_pAnimatedGroup = nullptr;
        m_nAnimWidth = m_nAnimOffset = m_nAnimHidden = 0;
    }
    for (CUITask* task : group->m_lstTasks)
        ForgetTask(task);
}

BOOL CUITasksPane::RemoveTask(int group, int task, BOOL redraw)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found || task < 0 || task >= (int)found->m_lstTasks.size())
        return FALSE;
    CUITask* gone = found->m_lstTasks[task];
    ForgetTask(gone);
    found->m_lstTasks.erase(found->m_lstTasks.begin() + task);
    delete gone;
    RecalcLayoutAndRedraw(redraw);
    return TRUE;
}

void CUITasksPane::RemoveGroup(int group)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found)
        return;
    ForgetGroup(found);
    m_lstGroups.erase(m_lstGroups.begin() + group);
    delete found;
    RecalcLayoutAndRedraw();
}

void CUITasksPane::RemoveAllGroups(int page)
{
    CObject* only = page >= 0 && page < (int)m_lstPages.size() ? m_lstPages[page] : nullptr;
    if (page >= 0 && only == nullptr)
        return;
    for (size_t i = 0; i < m_lstGroups.size();) {
        CUITasksGroup* group = m_lstGroups[i];
        if (only != nullptr && group->m_pPage != only) {
            i++;
            continue;
        }
        ForgetGroup(group);
        m_lstGroups.erase(m_lstGroups.begin() + i);
        delete group;
    }
    if (m_hWnd != nullptr)
        RecalcLayoutAndRedraw();
}

BOOL CUITasksPane::ShowTask(int group, int task, BOOL show, BOOL redraw)
{
    CUITask* found = GetTask(group, task);
    if (!found)
        return FALSE;
    if (found->m_bVisible != show) {
        found->m_bVisible = show;
        if (!show)
            ForgetTask(found);
        RecalcLayoutAndRedraw(redraw);
    }
    return TRUE;
}

BOOL CUITasksPane::SetTaskName(int group, int task, LPCSTR name)
{
    CUITask* found = GetTask(group, task);
    if (!found)
        return FALSE;
    found->m_strName = name ? name : "";
    RecalcLayoutAndRedraw();
    return TRUE;
}

BOOL CUITasksPane::SetTaskTextColor(int group, int task, COLORREF color, COLORREF hotColor)
{
    CUITask* found = GetTask(group, task);
    if (!found)
        return FALSE;
    found->m_clrText = color;
    found->m_clrTextHot = hotColor;
    InvalidateTask(found);
    return TRUE;
}

BOOL CUITasksPane::SetGroupName(int group, LPCSTR name)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found)
        return FALSE;
    found->m_strName = name ? name : "";
    RecalcLayoutAndRedraw();
    return TRUE;
}

BOOL CUITasksPane::SetGroupTextColor(int group, COLORREF color, COLORREF hotColor)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found)
        return FALSE;
    found->m_clrText = color;
    found->m_clrTextHot = hotColor;
    InvalidateGroupCaption(found);
    return TRUE;
}

BOOL CUITasksPane::CollapseGroup(int group, BOOL collapse)
{
    CUITasksGroup* found = GetGroup(group);
    if (!found)
        return FALSE;
    if (found->m_bCollapsed != collapse) {
        found->m_bCollapsed = collapse;
        if (collapse) {
            for (CUITask* task : found->m_lstTasks)
                ForgetTask(task);
        }
        RecalcLayoutAndRedraw();
    }
    return TRUE;
}

void CUITasksPane::EnableScrollButtons(BOOL enable)
{
    m_bScrollButtons = enable;
    if (!enable)
        m_nScrollHot = 0;
    RecalcLayoutAndRedraw();
}

// ---- Task icons ----

void CUITasksPane::SetIconsList(HIMAGELIST images)
{
    m_imlTasks.DeleteImageList();
    m_sizeIcon = CSize(0, 0);
    if (images != nullptr) {
        m_imlTasks.Attach(ImageList_Duplicate(images));
        int cx = 0, cy = 0;
        if (m_imlTasks.GetSafeHandle() && m_imlTasks.GetIconSize(&cx, &cy))
            m_sizeIcon = CSize(cx, cy);
    }
    RecalcLayoutAndRedraw();
}

BOOL CUITasksPane::SetIconsList(UINT bitmapId, int cx, COLORREF mask)
{
    CImageList images;
    if (!images.Create(bitmapId, cx, 0, mask))
        return FALSE;
    SetIconsList(images.GetSafeHandle());
    return m_imlTasks.GetSafeHandle() != nullptr;
}

BOOL CUITasksPane::SetTaskIcon(int group, int task, int icon)
{
    CUITask* found = GetTask(group, task);
    if (!found)
        return FALSE;
    found->m_nIcon = icon;
    InvalidateTask(found);
    return TRUE;
}

// ---- Creation ----

int CUITasksPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIDockingControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_strBack.LoadString(ID_TASKS_BACK);
    m_strForward.LoadString(ID_TASKS_FORWARD);
    m_strOtherPanes.LoadString(ID_TASKS_OTHER);
    // The navigation buttons' tips join the caption buttons' in the
    // tooltip, which is made for them now.
    if (::IsWindow(GetCaptionToolTip().GetSafeHwnd())) {
        const CRect empty(0, 0, 0, 0);
        for (int i = 0; i < kNavigationButtons; i++)
            toolTip.AddTool(this, LPSTR_TEXTCALLBACKA, &empty, kFirstNavigationTool + i);
    }

    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty())
        caption.LoadString(IDS_UI_TASKS_PANE);
    m_lstPages.insert(m_lstPages.begin(), new CUITasksPanePage(caption, this));
    SetCaption(caption);

    if (!m_wndToolBar.CreateNavigation(this))
        return 0;
    MakeFonts();
    m_wndScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, 2);
    return 0;
}

BOOL CUITasksPane::CreatePaneWithStyles(DWORD exStyle, LPCSTR caption, CWnd* pParent, const CRect& rect,
                                        BOOL hasCaption, UINT id, DWORD style, DWORD tabbedStyle, DWORD behaviour,
                                        CCreateContext* pContext)
{
    if (!CUIDockingControlBar::CreatePaneWithStyles(exStyle, caption, pParent, rect, hasCaption, id, style,
                                                    tabbedStyle, behaviour, pContext))
        return FALSE;
    if (caption != nullptr && *caption != 0 && !m_lstPages.empty()) {
        m_lstPages[0]->m_strName = caption;
        BuildPagesMenu();
        SetCaption(caption);
    }
    return TRUE;
}

void CUITasksPane::OnDestroy()
{
    ::KillTimer(m_hWnd, kAnimationTimer);
    ::KillTimer(m_hWnd, kScrollTimer);
    m_pHotTask = m_pPressedTask = nullptr;
    m_pHotGroup = m_pPressedGroup = nullptr;
    m_pAnimatedGroup = nullptr;
    for (CUITasksGroup* group : m_lstGroups)
        delete group;
    m_lstGroups.clear();
    CUIDockingControlBar::OnDestroy();
}

void CUITasksPane::MakeFonts()
{
    m_fontBold.DeleteObject();
    m_fontBoldUnderline.DeleteObject();
    m_fontUnderline.DeleteObject();
    LOGFONTA lf;
    HGDIOBJ base = m_hFont ? (HGDIOBJ)m_hFont : ::GetStockObject(DEFAULT_GUI_FONT);
    if (!::GetObjectA(base, sizeof(lf), &lf))
        return;
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
    lf.lfUnderline = TRUE;
    m_fontBoldUnderline.CreateFontIndirect(&lf);
    lf.lfWeight = FW_NORMAL;
    m_fontUnderline.CreateFontIndirect(&lf);
}

LRESULT CUITasksPane::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    m_hFont = (HFONT)wParam;
    MakeFonts();
    RecalcLayoutAndRedraw(LOWORD(lParam));
    return 0;
}

LRESULT CUITasksPane::OnGetFont(WPARAM, LPARAM)
{
    return (LRESULT)(m_hFont ? m_hFont : (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
}

void CUITasksPane::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CUIDockingControlBar::OnSettingChange(uFlags, lpszSection);
    MakeFonts();
    RecalcLayoutAndRedraw();
}

// ---- The state archive ----

namespace {

// The toolkit's data version of the state being read; -1 when no workspace
// loaded one.
int StateDataVersion()
{
    CUIWorkspace* workspace = GetWorkspace();
    return workspace != nullptr ? workspace->GetDataVersion() : -1;
}

// The pane's part of "Settings" is read only from the data versions that
// carry it; what this program writes (stamped 0x20200) or a state without a
// version is not read back.
BOOL HasTasksPaneState(int version)
{
    return version > 0x6020F && version != 0x70000;
}

BOOL HasTasksPaneCaption(int version)
{
    return version > 0x604FF && version != 0x70000;
}

} // namespace

void CUITasksPane::ArchiveState(CArchive& ar)
{
    CUIDockingControlBar::ArchiveState(ar);
    if (ar.IsStoring()) {
        for (int metric : m_metrics)
            ar << metric;
        ar << GetActivePage();
        CStringArray names;
        for (CUITasksPanePage* page : m_lstPages)
            names.Add(page->m_strName);
        names.Serialize(ar);
        ar << m_strCaption;
        return;
    }
    const int version = StateDataVersion();
    if (!HasTasksPaneState(version))
        return;
    for (int& metric : m_metrics)
        ar >> metric;
    int page = 0;
    ar >> page;
    if (page < 0 || page >= GetPageCount())
        page = 0;
    CStringArray names;
    names.Serialize(ar);
    if (names.GetSize() == GetPageCount()) {
        for (int i = 0; i < GetPageCount(); i++)
            m_lstPages[i]->m_strName = names[i];
        BuildPagesMenu();
    }
    SetActivePage(page);
    m_nScrollPos = 0;
    RecalcLayoutAndRedraw();
    if (HasTasksPaneCaption(version)) {
        CString caption;
        ar >> caption;
        if (m_hWnd != nullptr)
            SetCaption(caption);
        else
            m_strCaption = caption;
    }
}

// ---- The registry state ----

namespace {

const char kTasksPaneSection[] = "UITasksPanes";
const char kTasksPanePrefix[] = "UITasksPane";
const char kSettingsValue[] = "Settings";

} // namespace

BOOL CUITasksPane::SaveState(LPCSTR profileName, int index, UINT id)
{
    const CString section = StateSection(kTasksPaneSection, kTasksPanePrefix, profileName, index, id);
    {
        RegistryPtr holder;
        CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
        // A failed archive (out of memory) writes nothing; the docking
        // pane's own state is saved all the same.
        if (registry != nullptr && registry->CreateKey(section))
            registry->WriteSerializable(kSettingsValue, *this);
    }
    return CUIDockingControlBar::SaveState(profileName, index, id);
}

BOOL CUITasksPane::LoadState(LPCSTR profileName, int index, UINT id)
{
    const CString section = StateSection(kTasksPaneSection, kTasksPanePrefix, profileName, index, id);
    {
        RegistryPtr holder;
        CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
        if (registry == nullptr || !registry->OpenKey(section) || !registry->ValueExists(kSettingsValue))
            return FALSE;
        // A damaged or short value keeps what it read so far.
        registry->ReadSerializable(kSettingsValue, *this);
    }
    return CUIDockingControlBar::LoadState(profileName, index, id);
}

// ---- Commands ----

void CUITasksPane::OnClickTask(int, int, UINT command, DWORD_PTR)
{
    if (command == 0)
        return;
    CWnd* target = GetOwner();
    if (target == nullptr)
        target = GetParent();
    if (target != nullptr)
        target->PostMessage(WM_COMMAND, command);
}

void CUITasksPane::ShowCommandMessageString(UINT id)
{
    CWnd* target = GetOwner();
    if (target == nullptr)
        target = GetParent();
    if (target != nullptr)
        target->SendMessage(WM_SETMESSAGESTRING, id == (UINT)-1 ? AFX_IDS_IDLEMESSAGE : (WPARAM)id);
}

// The focused descendant's direct child of the pane gets the current
// command: an edit box or a combo hosted by a task handles Enter and Esc.
static HWND ChildHoldingFocus(HWND pane)
{
    HWND focus = ::GetFocus();
    if (focus == nullptr || focus == pane || !::IsChild(pane, focus))
        return nullptr;
    while (::GetParent(focus) != pane)
        focus = ::GetParent(focus);
    return focus;
}

void CUITasksPane::OnOK()
{
    if (HWND child = ChildHoldingFocus(m_hWnd))
        ::SendMessageA(child, WM_COMMAND, IDOK, 0);
}

void CUITasksPane::OnCancel()
{
    if (HWND child = ChildHoldingFocus(m_hWnd)) {
        ::SendMessageA(child, WM_COMMAND, IDCANCEL, 0);
        if (CWnd* top = GetTopLevelFrame())
            top->SetFocus();
    }
}

void CUITasksPane::OnOKCommand()
{
    OnOK();
}

void CUITasksPane::OnCancelCommand()
{
    OnCancel();
}

void CUITasksPane::OnBack()
{
    GoBack();
}

void CUITasksPane::OnForward()
{
    GoForward();
}

void CUITasksPane::OnHome()
{
    GoHome();
}

void CUITasksPane::OnClosePane()
{
    ShowBar(FALSE, FALSE, FALSE);
}

void CUITasksPane::OnOtherPage()
{
    SetActivePage(CUIPopupMenuBar::GetLastChosenIndex());
}

// The n-th entry of a history menu lies n + 1 steps away.
void CUITasksPane::OnHistoryBack()
{
    const int chosen = CUIPopupMenuBar::GetLastChosenIndex();
    if (chosen >= 0)
        GoToHistoryEntry(m_nHistoryPos - 1 - chosen);
}

void CUITasksPane::OnHistoryForward()
{
    const int chosen = CUIPopupMenuBar::GetLastChosenIndex();
    if (chosen >= 0)
        GoToHistoryEntry(m_nHistoryPos + 1 + chosen);
}

void CUITasksPane::OnUpdateBack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanGoBack());
}

void CUITasksPane::OnUpdateForward(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanGoForward());
}

void CUITasksPane::OnUpdateClosePane(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanClose());
}

BOOL CUITasksPane::GetRecentFileTitle(CRecentFileList* list, int index, CString& title) const
{
    if (list == nullptr || index < 0 || index >= list->GetSize())
        return FALSE;
    const CString path = (*list)[index];
    if (path.IsEmpty())
        return FALSE;
    char buffer[512];
    if (::GetFileTitleA(path, buffer, sizeof(buffer)) != 0)
        return FALSE;
    title = buffer;
    return TRUE;
}

void CUITasksPane::GetGroupBorders(CSize& borders) const
{
    borders = IsToolBox() ? CSize(0, 0) : CSize(1, 1);
}

// The command state of the tasks: enabling and text reach every task of the
// group with that command.
namespace {

class CTaskCmdUI : public CCmdUI
{
public:
    CUITasksPane* pane = nullptr;
    CUITasksGroup* group = nullptr;

    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        for (CUITask* task : group->m_lstTasks) {
            if (task->m_nCommandID != m_nID || task->m_bEnabled == on)
                continue;
            task->m_bEnabled = on;
            if (!task->m_rect.IsRectEmpty())
                pane->InvalidateRect(&task->m_rect);
            if (task->m_hwndChild != nullptr)
                ::EnableWindow(task->m_hwndChild, on);
        }
    }
    void SetText(LPCSTR text) override
    {
        CString wanted = text ? text : "";
        const int tab = wanted.Find('\t');
        if (tab >= 0)
            wanted = wanted.Left(tab);
        for (CUITask* task : group->m_lstTasks) {
            if (task->m_nCommandID != m_nID || task->m_strName == wanted)
                continue;
            task->m_strName = wanted;
            if (!task->m_rect.IsRectEmpty())
                pane->InvalidateRect(&task->m_rect);
        }
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
};

} // namespace

void CUITasksPane::RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler)
{
    CTaskCmdUI state;
    state.pane = this;
    BOOL disable = disableIfNoHandler;
    for (CUITasksGroup* group : m_lstGroups) {
        state.group = group;
        for (CUITask* task : group->m_lstTasks) {
            const UINT id = task->m_nCommandID;
            if (id == 0 || (id >= 0xF000 && id < 0xF1F0) || id > 0xFEFF)
                continue;
            if (g_userToolsManager && id >= g_userToolsManager->GetFirstCommand() &&
                id <= g_userToolsManager->GetLastCommand())
                disable = FALSE;
            state.m_nID = id;
            state.DoUpdate(pTarget, disable);
        }
    }
    CUIDockingControlBar::RefreshCommandUI(pTarget, disableIfNoHandler);
}
