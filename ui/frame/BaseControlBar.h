// CUIBaseControlBar: the root of every bar window of the toolkit (toolbars,
// the menu bar, the status bar, docking panes, edge dock bars, sliders).
// The dock manager, the frames and the concrete bars talk to any bar through
// the virtual operations below, kept in this order. A bar's docked, floating
// or tabbed state is never a field: it is read from its parent chain (dock
// bar, floating frame, tab window) each time it is asked.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"

class CArchive;
class CDC;
class CUIDockBar;
class CUIDockBarRow;
class CUIMiniFrameWnd;
class CUIBaseTabWnd;
class CUIBaseTabbedBar;
class CUIFrameDockManager;

// Bar style word: the framework's control-bar style values.
#ifndef CBRS_ALIGN_LEFT
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#endif

// Behaviour flags given at creation.
enum UIBarBehaviour
{
    UIBAR_CAN_FLOAT = 0x1,
    UIBAR_CAN_AUTOHIDE = 0x2,
    UIBAR_CAN_RESIZE = 0x4,
    UIBAR_CAN_CLOSE = 0x8,
};

// Docking-mode flags; a bar's own mode 0 means the library-wide mode.
enum UIDockingMode
{
    UIDOCK_MODE_IMMEDIATE = 0x1,  // the bar window itself moves while dragged
    UIDOCK_MODE_OUTLINE = 0x2,    // an outline moves, the bar follows on release
    UIDOCK_MODE_SMART = 0x80,
};

// Registry section base of the bars' visible state.
extern const char* const kBaseControlBarSection;

// "<base><prefix>-<index>" or, with an id other than -1,
// "<base><prefix>-<index><id in lower-case hex>": the registry sections of
// the bars' saved state.
CString BuildBarStateSection(LPCSTR basePath, LPCSTR prefix, int index, int id);
// "<base>ORBaseControlBar-<index>[<id hex>]".
CString BuildBaseControlBarSection(LPCSTR basePath, int index, int id);

// The object of a window when it is of that class (or derived), else null;
// windows that no object owns give null.
CWnd* PermanentWindowOfClass(HWND hWnd, CRuntimeClass* pClass);
#define UI_PERMANENT_AS(T, hWnd) static_cast<T*>(PermanentWindowOfClass((hWnd), RUNTIME_CLASS(T)))

// Whether the object has a window that still exists: windows that refer to
// other windows check this before each use.
inline BOOL IsLiveWindow(const CWnd* pWnd)
{
    return pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd());
}
// A screen rectangle in a window's client coordinates and back (unchanged
// when the window is gone).
CRect ScreenRectToClient(CWnd* pWnd, CRect rect);
CRect ClientRectToScreen(CWnd* pWnd, CRect rect);
// The window's rectangle and its client area, both relative to the
// window's top-left corner, as non-client painting uses them (empty when
// the window is gone).
void GetWindowAndClientInWindow(const CWnd* pWnd, CRect& window, CRect& client);

// The answer of the help hit test: 0x10000 + tool hit, else 0x50000 + the low
// 16 bits of the control id when they are not 0, else 0.
LRESULT ComposeHelpHitTest(INT_PTR toolHit, int controlId);

// Registers, on first use, the window class "<prefix>:%x:%x:%x:%x" that the
// toolkit's bar windows share: the module, CS_DBLCLKS, the arrow cursor and
// the button-face brush, with DefWindowProc. Handles are formatted from
// explicitly narrowed integers: the name only has to be the same for the
// same values within this process. A failed registration throws the
// framework's resource exception.
CString RegisterBarWindowClass(LPCSTR prefix);

// The mouse and key messages a bar relays to its tooltip control, which
// registers its tools without subclassing the bar and so sees the mouse only
// through that relay.
BOOL IsTooltipRelayMessage(UINT message);
// The relayed messages of the mouse: a bar makes its tooltip window on the
// first of them (a key only takes a tip away, it has none to make).
BOOL IsTooltipMouseMessage(UINT message);

// Size a bar asks for when it is stretched along its orientation.
CSize CalcStretchLayoutSize(BOOL stretch, BOOL horizontal);

class CDataExchange;

class CUIBaseControlBar : public CWnd
{
    DECLARE_DYNCREATE(CUIBaseControlBar)
public:
    CUIBaseControlBar();
    ~CUIBaseControlBar() override;

    // ---- Framework virtual operations the class replaces ----
    // Two 32-bit values: the alignment nibble and IsBarVisible.
    virtual void ArchiveState(CArchive& ar);
    void Serialize(CArchive& ar) override { ArchiveState(ar); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL PreprocessMessage(MSG* pMsg);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT RouteNotifyToOwner(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- The bar's own virtual operations, in slot order ----
    virtual BOOL IsHorizontal() const;
    virtual BOOL IsOutsideMiniFrame() const;
    virtual BOOL IsTabbed() const;
    virtual BOOL IsFloating() const;
    virtual BOOL IsSizeablePane() const;
    virtual BOOL IsBarVisible() const;
    virtual BOOL IsResizableInLayout() const;
    virtual BOOL AcceptsBar(const CUIBaseControlBar* pBar) const;
    virtual BOOL CanDockAt(CUIBaseControlBar* pDockBar);
    virtual BOOL AllowsTabbing() const;
    virtual DWORD GetCurrentAlignment() const;
    virtual DWORD GetEnabledAlignment() const;
    virtual CWnd* GetDockSiteFrame() const;
    virtual CUIDockBar* GetParentDockBar() const;
    virtual int GetCaptionHeight() const;
    virtual BOOL IsInMultiPaneFrame() const;
    virtual BOOL GetRecentVisibleState() const;
    virtual int GetAuxState() const;
    virtual void SetAuxState(int state);
    virtual DWORD GetDockingMode() const;
    virtual HICON GetBarIcon(BOOL big);
    virtual DWORD GetBarStyle() const;
    virtual DWORD GetBehaviourFlags() const;
    void SetBehaviourFlags(DWORD flags) { behaviourFlags = flags; }
    virtual BOOL CanClose() const;
    virtual BOOL CanFloat() const;
    virtual BOOL CanResize() const;
    virtual BOOL CanAutoHide() const;
    virtual BOOL CanFocus() const;
    virtual void SetAlignment(DWORD alignment);
    virtual void SetBarStyle(DWORD style);
    virtual void SetEnabledAlignment(DWORD alignment);
    virtual void EnableCaption(BOOL enable);
    virtual void ReservedHook0();
    virtual BOOL DockAt(CUIBaseControlBar* pDockBar, LPCRECT lpRect, int dockMethod);
    virtual BOOL FloatBar(CRect rect, int dockMethod, bool show = true);
    // Docks at a frame edge (docking panes); flags, the relative bar and its
    // index are passed on by the dock manager, outer docks in the outer area.
    virtual BOOL DockToFrameEdge(DWORD alignment, LPCRECT lpRect, DWORD flags = 1,
                                 CUIBaseControlBar* pRelativeBar = nullptr, int relativeIndex = -1,
                                 BOOL outer = FALSE);
    virtual void ReservedHook1(LPARAM arg);
    virtual CSize CalcSizeForLength(int length, DWORD mode);
    virtual void AdjustLayout();
    virtual void RecordCurrentPosition();
    virtual CUIMiniFrameWnd* CreateMiniFrame(CRect rect);
    virtual void ReservedHook2(LPARAM arg);
    virtual void DetachFromDockBar(CWnd* pNewParent, BOOL flag);
    virtual void OnFloatStateChanged(CWnd* pOldParent);
    virtual void ShowBar(BOOL show, BOOL delay, BOOL activate);
    virtual CUIMiniFrameWnd* GetParentMiniFrame(BOOL ignored = FALSE) const;
    virtual BOOL LoadState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1);
    virtual BOOL SaveState(LPCSTR profileName = nullptr, int index = -1, UINT id = (UINT)-1);
    virtual HDWP MoveBarWindow(CRect rect, BOOL repaint = TRUE, HDWP hdwp = nullptr);
    virtual HDWP SetBarWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT flags,
                                 HDWP hdwp = nullptr);
    // The bar's window already has this place (in its parent's client area).
    BOOL IsPlacedAt(int x, int y, int cx, int cy) const;
    virtual void CopySettingsFrom(const CUIBaseControlBar& other);
    virtual BOOL Undock(BOOL delay = FALSE);
    virtual void RefreshCommandUI(CFrameWnd* pTarget, BOOL disableIfNoHandler);
    virtual BOOL CreateBarWindow(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
                                 CWnd* pParent, UINT id, DWORD behaviourFlags, CCreateContext* pContext = nullptr);
    virtual CSize CalcLayoutSize(BOOL stretch, BOOL horizontal);
    virtual void PaintContent(CDC* pDC);
    virtual void RecalcHostLayout(HDWP hdwp = nullptr);

    // ---- Non-virtual operations ----
    CUIBaseTabbedBar* GetParentTabbedBar() const;
    // pTabHandle receives the window that identifies the tab.
    CUIBaseTabWnd* GetParentTabWindow(HWND* pTabHandle = nullptr) const;
    void AddToParentFrame(CUIBaseControlBar* pBar);
    void RemoveFromParentFrame(CUIBaseControlBar* pBar, BOOL destroy, BOOL adjustLayout, BOOL autoHide);
    BOOL HitTestParentDockArea(CPoint point, CUIBaseControlBar* pBar, DWORD& alignment, BOOL& outerEdge);
    CUIBaseControlBar* FindBarInParentFrame(int x, int y, int sensitivity, BOOL exact, CRuntimeClass* pClass);
    BOOL InsertInParentFrame(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after);
    void DockToFrame(BOOL useRecordedFrame);
    // The dock manager of the dock-site frame, or null.
    CUIFrameDockManager* GetDockManager() const;

    // Only the frame's dock manager links a bar into a dock bar and row.
    void SetParentDockBar(CUIDockBar* pDockBar) { dockBar = pDockBar; }
    CUIDockBarRow* GetDockRow() const { return dockRow; }
    void SetDockRow(CUIDockBarRow* pRow) { dockRow = pRow; }
    void SetDockSiteFrame(CWnd* pFrame) { dockSiteFrame = pFrame; }
    void SetDockingMode(DWORD mode) { dockingMode = mode; }
    void SetDialogTemplate(LPCSTR templateName) { dialogTemplate = templateName; }
    // Data exchange of a bar made from a dialog template, as a dialog has
    // it: FALSE when a check failed (the user was told).
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Runs the records of a dialog-initialisation resource (type 240) on the
    // controls of hWnd: each is a 16-bit control id, a 16-bit message, a
    // 32-bit length and that many bytes, and a control id of 0 ends the
    // list. The add-string messages (also in their 16-bit era values 0x0401
    // and 0x0403) get the bytes as a string. FALSE for a truncated record, a
    // missing control or a refused string.
    static BOOL ApplyDialogInitData(HWND hWnd, const BYTE* data, DWORD size);
    BOOL IsInDialog() const { return inDialog; }
    // Set when LoadState found the bar's registry state; a loaded layout
    // puts back only such bars, and a failed one clears it.
    BOOL IsStateLoaded() const { return stateLoaded; }
    void SetStateLoaded(BOOL loaded) { stateLoaded = loaded; }

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetIcon(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    // The registry section "<key below sectionBase><prefix>-<index>[<id>]"
    // of the bar's saved state; index -1 is the control id.
    CString StateSection(LPCSTR sectionBase, LPCSTR prefix, LPCSTR profileName, int index, UINT id) const;

    // Fields, in stored order of the class.
    DWORD enabledAlignment;
    DWORD barStyle;
    DWORD behaviourFlags;
    int recentVisibleState;
    int auxState;
    CUIDockBar* dockBar;       // not owned
    CUIDockBarRow* dockRow;    // not owned
    CWnd* dockSiteFrame;       // not owned
    DWORD dockingMode;
    CRect savedRect;
    int inDialog;
    LPCSTR dialogTemplate;
    CSize dialogSize;
    BOOL stateLoaded;
};
