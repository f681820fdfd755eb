// CUIFrameWnd: the toolkit's single-document frame window, the base of the
// application's frames. It embeds a CFrameHelper and a dock manager; its
// keyboard and mouse messages pass through the helper's routing for popup
// menus, mnemonics and customisation before the framework translates
// accelerators, and popups announce themselves to it. The bars and the view
// are laid out by the dock manager.
#pragma once

#include <windows.h>
#include "framework/Frame.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/PopupMenu.h"

class CUIToolbarButton;
class CUIControlBar;

class CUIFrameWnd : public CFrameWnd, public CUIPopupMenuHost, public CUIFrameHelperOwner
{
    DECLARE_DYNCREATE(CUIFrameWnd)
public:
    CUIFrameWnd();
    ~CUIFrameWnd() override;

    // ---- Forwarders to the dock manager ----
    BOOL RegisterControlBar(CUIBaseControlBar* bar, BOOL addAtTail = TRUE);
    BOOL RegisterControlBarBeside(CUIBaseControlBar* bar, CUIBaseControlBar* neighbour, BOOL after);
    void UnregisterControlBar(CUIBaseControlBar* bar, BOOL destroy = FALSE, BOOL relayout = TRUE);
    BOOL DockBar(CUIBaseControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* barClass,
                                      const CUIBaseControlBar* exclude = nullptr);
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge);
    BOOL EnableDockingSides(DWORD alignment);
    CUIBaseControlBar* LookupBar(UINT id);

    // ---- New virtual operations, in slot order ----
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    virtual void KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame);
    virtual void PositionClientWindow();
    virtual CWnd* GetInPlaceActiveItem() { return nullptr; }
    virtual BOOL OnShowPopupMenu(CUIPopupMenu* popup);
    virtual BOOL OnPreparePopupMenu(CUIPopupMenu* popup, BOOL flag);
    void OnClosePopupMenu(CUIPopupMenu* popup) override;
    BOOL OnDrawMenuImage(CDC* dc, CUIToolbarButton* item, const CRect& rect) override;
    virtual BOOL MenuButtonToolHitTest(CUIToolbarButton* item, TOOLINFOA* info);
    virtual BOOL GetToolbarButtonTooltip(CUIToolbarButton* item, CString& text);
    void OnDrawMenuLogo(CDC* dc, CUIPopupMenu* popup, const CRect& rect) override;
    BOOL OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar) override;

    // Called by a popup as it opens: the helper records it first.
    BOOL ShowPopupMenu(CUIPopupMenu* popup) override;

    // Records the resource id in the helper, then the framework's load.
    virtual BOOL LoadFrameResources(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                                    CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override
    {
        return LoadFrameResources(resourceId, style, parent, context);
    }

    // How a message fares before the framework's own pre-translation.
    enum PreprocessResult
    {
        preprocessPass,       // the framework's pre-translation follows
        preprocessConsumed,   // handled here
        preprocessNoTranslate // not handled, and not translated either
    };
    virtual PreprocessResult PreprocessMessage(MSG* msg);

    CFrameHelper* GetFrameHelper() override { return &m_helper; }
    CUIFrameDockManager* GetDockManager() { return &m_dockManager; }

    void RecalcLayout(BOOL notify = TRUE) override;
    // The framework's update; while the menu bar shows, no Windows menu.
    void OnUpdateFrameMenu(HMENU menu) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnBarCheck(UINT id) override;
    void OnUpdateControlBarMenu(CCmdUI* cmdUI) override;

    afx_msg LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);

protected:
    DECLARE_MESSAGE_MAP()
    // The framework's command entry: accelerator commands close an open
    // popup instead of running, and customise mode routes nothing.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CFrameHelper m_helper;
    CUIFrameDockManager m_dockManager;
    BOOL m_inContextHelp;
    BOOL m_wasMaximized;
    BOOL m_isMinimized;
    BOOL m_inRecalc;
};
