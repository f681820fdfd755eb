// CUIAppBarWnd: a desktop application bar. A top-level window that docks
// to an edge of the screen and reserves that strip through the shell's
// application-bar service, floats freely, or hides along its edge as a
// 2-pixel line and slides out when the cursor touches it (auto-hide). It
// draws its border and caption through the current look, follows the
// user's drag from edge to edge and keeps its state in the registry.
//
// The shell is reached only through a CUIAppBarShell (the system's by
// default), so that the logic runs against a stand-in shell too.
//
// Stored form, key "<BuildRegistryKeyPath("UIAppBars", profile)>UIAppBar-<id>":
// "IsAutoHide", "IsAlwaysOnTop", "Side" and "DimsDock0".."DimsDock3" as
// REG_DWORD, "RectFloat" as the 16-byte rectangle.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"

class CDC;
class CUIAppBarShell;

// The registered callback message of the shell's notifications
// ("UIM_APPBAR_CALLBACK"); registered by the first bar made.
extern UINT UIM_APPBAR_CALLBACK;

// Sides of a bar: the shell's edge numbers, and floating.
const int kAppBarLeft = 0;
const int kAppBarTop = 1;
const int kAppBarRight = 2;
const int kAppBarBottom = 3;
const int kAppBarFloating = -2;

// Bits of CUIAppBarWnd::m_allowedActions.
const DWORD kAppBarAllowDockLeftRight = 0x01;
const DWORD kAppBarAllowDockTopBottom = 0x02;
const DWORD kAppBarAllowFloat = 0x04;
const DWORD kAppBarAllowAutoHide = 0x10;
const DWORD kAppBarAllowAlwaysOnTop = 0x20;

// Thickness of an auto-hidden bar that has slid in.
const int kAppBarHiddenThickness = 2;

// ---- Geometry, as functions of their inputs ----

inline BOOL IsAppBarEdge(int side) { return side >= kAppBarLeft && side <= kAppBarBottom; }
inline BOOL IsVerticalAppBarEdge(int side) { return side == kAppBarLeft || side == kAppBarRight; }

// The strip of rect along its side edge, thickness deep (left: right =
// left + thickness, ...). rect unchanged for a side that is no edge.
CRect AppBarStrip(const CRect& rect, int side, int thickness);
// The thickness of a rectangle across a side: its width for left and
// right, its height for top and bottom.
int AppBarThickness(const CRect& rect, int side);
// Border thickness on each side: only the inner edge while docked (frame.cx
// across left and right, frame.cy across top and bottom), all four while
// floating (docked false or side no edge).
CRect AppBarBorderSizes(BOOL docked, int side, CSize frame);
// What a docked bar keeps of a hit-test answer: the sizing hit of its inner
// edge (docked left: HTRIGHT, ...); anything else is the client area.
int AppBarDockedHit(int side, int hit);

// Where a drag with the cursor at `cursor` puts the bar.
struct AppBarDragTarget
{
    int side;   // an edge, or kAppBarFloating for a floating move
    CRect rect; // the edge's strip of the screen (empty when floating)
};
// The bar floats when floating is allowed and the cursor lies inside the
// work area shrunk by margin, no docking is allowed or Ctrl is held;
// otherwise it takes the strip of the screen edge the cursor is nearest to
// in proportion to the screen's sides, left and right first, as far as the
// allowed bits let it (else it floats).
AppBarDragTarget ChooseAppBarDragTarget(CPoint cursor, const CRect& screen, const CRect& workArea, CSize margin,
                                        DWORD allowed, BOOL ctrlHeld, const int dockedSizes[4]);

class CUIAppBarWnd : public CWnd
{
    DECLARE_DYNCREATE(CUIAppBarWnd)
public:
    CUIAppBarWnd();
    ~CUIAppBarWnd() override;

    // A floating bar at floatingRect (which becomes its floating
    // rectangle): a visible top-level tool window that the taskbar leaves
    // out.
    BOOL Create(LPCSTR title, const CRect& floatingRect, DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);

    // The shell this bar talks to (the system's unless replaced). Replace it
    // only while the bar is not registered.
    void SetShell(CUIAppBarShell* shell);
    CUIAppBarShell* GetShell() const { return m_shell; }

    // ---- Virtual operations, in slot order ----
    virtual BOOL LoadState(LPCSTR profileName, int id);
    virtual BOOL SaveState(LPCSTR profileName, int id);
    virtual void GetBorderSize(CRect& borders) const;
    // Window coordinates.
    virtual void GetCaptionRect(CRect& rect) const;
    virtual CString GetCaptionText() const;
    virtual void PaintBorder(CDC* dc);
    virtual void PaintCaption(CDC* dc);
    // Screen coordinates; caption TRUE answers HTCAPTION over the caption.
    virtual int HitTest(int x, int y, BOOL caption);
    virtual BOOL IsFloating() const { return !m_registered; }
    virtual void GetScreenRect(CRect& rect) const;
    virtual void OnPosChanged();
    virtual void OnFullScreenApp(BOOL opening);
    virtual void OnWindowArrange(BOOL arranging);
    virtual void SetState(BOOL autoHide, BOOL alwaysOnTop);

    // ---- Public operations ----
    BOOL DockToSide(int side);
    BOOL Float();
    BOOL SetAutoHide(BOOL on);
    void SetAlwaysOnTop(BOOL on);

    // The registry key of a bar's state.
    static CString StateKey(LPCSTR profileName, int id);

    // ---- State ----
    BOOL m_autoHide;          // setting "IsAutoHide"
    BOOL m_alwaysOnTop;       // setting "IsAlwaysOnTop"
    int m_side;               // an edge, or kAppBarFloating
    int m_dockedSizes[4];     // thickness at each edge ("DimsDock%d")
    CRect m_floatRect;        // "RectFloat"
    BOOL m_noAnimation;       // hiding and showing jump without sliding
    int m_captionHeight;
    HWND m_captionSource;     // whose text is the caption; null for "SideBar"
    DWORD m_allowedActions;   // kAppBarAllow* bits

    BOOL m_registered;        // registered with the shell: exactly while docked
    BOOL m_autoHidden;        // holds its edge's auto-hide slot
    BOOL m_slidIn;            // auto-hidden and collapsed to its line
    BOOL m_placedAtEdge;      // given an edge position by docking or dragging
    BOOL m_dragging;
    CRect m_dragRect;         // where the bar goes when dropped now
    CPoint m_dragStart;       // client coordinates
    int m_dragStartSide;
    CRect m_dragStartFloatRect; // the floating rectangle a cancelled drag goes back to
    BOOL m_inSizeMove;        // the system sizes or moves the docked bar
    CRect m_dockedRect;       // the full rectangle at its edge
    BOOL m_moving;            // answering its own move or size

protected:
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnAppBarCallback(WPARAM notification, LPARAM argument);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    afx_msg void OnEnterSizeMove();
    afx_msg void OnExitSizeMove();
    DECLARE_MESSAGE_MAP()

    // Registers with the shell when not registered; FALSE when it refuses.
    BOOL EnsureRegistered();
    void Unregister();
    // The rectangle widened across the side to the whole screen, adjusted by
    // the shell and cut back to its thickness from the adjusted outer edge.
    void AdjustForSide(int side, CRect& rect);
    void PlaceAtSide(int side, CRect rect, BOOL move, BOOL skipSetPos);
    BOOL DockAtStoredSize(int side, BOOL move, BOOL skipSetPos);
    BOOL SwitchAutoHide(BOOL on, BOOL move, BOOL skipSetPos);
    // Auto-hide switched off on the edge the bar held before it moved.
    void GiveUpAutoHideSlot(int edge);
    // Ends a drag that did not drop: the bar goes back to the side and
    // rectangle it had at the press, as the shell had it then.
    void CancelDrag();
    void Reposition();
    void SlideIn();
    void SlideOut();
    void Animate(const CRect& target);
    // The window takes rect without a Z-order change or activation; its
    // frame is recalculated.
    void MoveBarWindow(const CRect& rect);
    // Docked borders while registered at an edge.
    BOOL ShowsDockedFrame() const;

    CUIAppBarShell* m_shell;
    // The window that was above the bar when a full-screen application
    // opened.
    HWND m_aboveBeforeFullScreen;
    // Set while the bar moves its own window, whose WM_MOVE and WM_SIZE are
    // then no news to re-register.
    BOOL m_placing;
};
