#pragma once

#include <windows.h>
#include <vector>
#include "framework/Core.h"
#include "framework/Geometry.h"
#include "framework/String.h"
#include "framework/Wnd.h"
#include "framework/Frame.h"
#include "ui/frame/BaseControlBar.h"

class CUIFrameDockManager;
class CUICaptionButton;

// Posted to a floating frame after its only bar was shown or hidden; the
// frame closes itself when it holds no visible bar.
UINT GetCheckEmptyMiniFrameMessage();

// The floating frame of a bar: a small-caption frame owned by the frame the
// bar docks in, holding one bar.
class CUIMiniFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CUIMiniFrameWnd)
public:
    CUIMiniFrameWnd();
    ~CUIMiniFrameWnd() override;

    // rect: the frame's window rectangle (screen); pOwnerFrame its owner.
    virtual BOOL CreateFloating(const CRect& rect, CWnd* pOwnerFrame);

    void BeginMove(BOOL flag = TRUE);
    virtual BOOL CanCloseFrame();
    virtual void CloseFrame();
    void DockBarBack();
    CUICaptionButton* FindCaptionButton(UINT hitTest) const { return nullptr; }
    virtual int GetBarCount() const;
    virtual CWnd* GetBar() const;
    void RecalcFrameLayout();
    void RecordBarPosition();
    static void RedrawAllMiniFrames();
    virtual void RemoveDockedBar(CUIBaseControlBar* pBar, BOOL flag = FALSE, BOOL delay = FALSE);
    virtual void SetDockedBar(CUIBaseControlBar* pBar);
    // Tear-off placement accepts the frame where it was created.
    BOOL TrackTearOffPlacement(CWnd* pSourcePopup);
    static void UpdateFloatingBarIndex(CUIBaseControlBar* pBar, BOOL add);
    static CUIBaseControlBar* FindFloatingBar(UINT id);
    static const std::vector<CUIMiniFrameWnd*>& GetAllMiniFrames();

    void RecalcLayout(BOOL bNotify = TRUE) override;

    HWND ownerFrame;
    int dockingHighlight;  // 0 none, 1, 2
    int pinState;
    CRect rememberedRect;  // screen
    BOOL beingMoved;
    CPoint dragOrigin;     // cursor, screen
    int captionHeight;
    HWND barWindow;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnCheckEmptyMiniFrame(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    void EndMove();
    CUIFrameDockManager* GetOwnerDockManager() const;
    CPoint lastMoveCursor;
};
