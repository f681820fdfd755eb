// The customise tests' application: the menu test frame (menu bar, two
// toolbars, a status bar, a view and the accelerator table of its resource)
// and a fixture that makes what a full application would before it opens
// Customize: a workspace with the keyboard and context-menu managers, a
// user-tools manager with three command ids, a mouse manager with three
// views, a user-image strip, a user-toolbar id range and a multi-document
// template. A test using it includes "CustomizeTestApp.rc" from its own .rc.
#pragma once

#include "UiTestSupport.h"
#include "MenuTestFrame.h"
#include "CustomizeTestIds.h"

#include <windows.h>
#include <utility>
#include <vector>
#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "ui/customize/MouseManager.h"
#include "ui/customize/ToolbarCustomize.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

namespace uitest {

// The menu test frame with a second toolbar, a status bar and a view.
class CCustomizeTestFrame : public CMenuTestFrame
{
public:
    CUIToolBar secondBar;
    CUIStatusBar statusBar;
    CWnd view;
    // Set before LoadFrame: the frame offers user toolbars in this range.
    int firstUserBar = -1, lastUserBar = -1;
    // The customise messages the frame received: (message, wParam).
    std::vector<std::pair<UINT, WPARAM>> customizeMessages;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GetToolbarMessage(UITBM_CUSTOMIZE) || message == GetToolbarMessage(UITBM_CUSTOMIZEHELP))
            customizeMessages.push_back(std::make_pair(message, wParam));
        return CMenuTestFrame::WindowProc(message, wParam, lParam);
    }

    int OnCreate(LPCREATESTRUCT cs)
    {
        m_helper.firstUserToolbarId = firstUserBar;
        m_helper.lastUserToolbarId = lastUserBar;
        if (CMenuTestFrame::OnCreate(cs) == -1)
            return -1;
        if (!secondBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, ID_CT_SECOND_BAR))
            return -1;
        secondBar.SetWindowText("Edit bar");
        for (UINT id : {(UINT)ID_T_CUT, (UINT)ID_T_COPY, (UINT)ID_T_PASTE}) {
            CUIToolbarButton* item =
                new CUIToolbarButton(id, -1, id == ID_T_CUT ? "Cut" : id == ID_T_COPY ? "Copy" : "Paste");
            item->m_showText = TRUE;
            secondBar.InsertButton(item);
        }
        secondBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockBar(&secondBar);
        toolBar.SetWindowText("Standard");
        static const UINT ids[] = {0, ID_INDICATOR_CAPS};
        if (!statusBar.CreateBar(this) || !statusBar.SetIndicators(ids, 2))
            return -1;
        statusBar.SetEnabledAlignment(CBRS_ALIGN_BOTTOM);
        DockBar(&statusBar);
        if (!view.CreateEx(WS_EX_CLIENTEDGE, AFX_WND_CLASS, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this,
                           AFX_IDW_PANE_FIRST))
            return -1;
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCustomizeTestFrame, CMenuTestFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The workspace of the test application: notes what the frame's close
// finds when it saves.
class CCustomizeTestWorkspace : public CUIWorkspace
{
public:
    CCustomizeTestWorkspace() : CUIWorkspace(TRUE) {}
    BOOL SaveStateDefault(CFrameHelper* helper) override
    {
        saves++;
        savedWhileCustomising = CUIToolBar::IsCustomizeMode();
        savedWithSheetOpen = ActiveCustomizeSheet != nullptr;
        savedShadows = CUIToolBar::s_menuShadows;
        return CUIWorkspace::SaveStateDefault(helper);
    }
    int saves = 0;
    BOOL savedWhileCustomising = FALSE;
    BOOL savedWithSheetOpen = FALSE;
    BOOL savedShadows = -1;
};

// A fixture with the whole application around the frame. Managers and
// strips are made in SetUp and gone after TearDown; Load makes the frame.
class CustomizeTestApp : public RegistryFixture
{
protected:
    explicit CustomizeTestApp(const char* prefix) : RegistryFixture(prefix) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        workspace.CreateKeyboardManager();
        workspace.CreateContextMenuManager();
        userTools = new CUserToolsManager(ID_CT_TOOL_FIRST, ID_CT_TOOL_LAST);
        userTools->SetPlaceholderCommand(ID_CT_TOOLS);
        mouse = new CUIMouseManager;
        mouse->AddView(ID_CT_VIEW_BROWSER, "Browser");
        mouse->AddView(ID_CT_VIEW_EDITOR, "Editor");
        mouse->AddView(ID_CT_VIEW_PREVIEW, "Preview");
        userImages.SetImageSize(CSize(16, 15));
        savedUserImages = CUIToolBar::GetUserImages();
        CUIToolBar::SetUserImages(&userImages);
        if (withTemplate) {
            docTemplate = new CMultiDocTemplate(IDR_MENU_TEST_CHANGED, nullptr, nullptr, nullptr);
            m_app.AddDocTemplate(docTemplate);
        }
    }

    void TearDown() override
    {
        if (ActiveCustomizeSheet != nullptr && ActiveCustomizeSheet->GetSafeHwnd() != nullptr)
            ActiveCustomizeSheet->DestroyWindow();
        Pump(20);
        if (frame != nullptr)
            CloseAfterInput(frame);
        frame = nullptr;
        CUIToolBar::SetUserImages(savedUserImages);
        delete mouse;
        mouse = nullptr;
        delete userTools;
        userTools = nullptr;
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Makes and shows the frame; userBars gives it the user-toolbar range.
    void Load(BOOL userBars = TRUE)
    {
        frame = new CCustomizeTestFrame;
        if (userBars) {
            frame->firstUserBar = ID_CT_USER_BAR_FIRST;
            frame->lastUserBar = ID_CT_USER_BAR_LAST;
        }
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        m_app.m_pMainWnd = frame;
        ShowForInput(frame);
    }

    // Opens Customize as the frame's command would; null when it failed.
    CUIToolbarCustomize* OpenCustomize()
    {
        frame->SendMessage(WM_COMMAND, ID_UI_CUSTOMIZE);
        Pump(80);
        return ActiveCustomizeSheet;
    }

    // A new user tool of the range with that name.
    CUIUserTool* AddTool(LPCSTR name)
    {
        CUIUserTool* tool = userTools->CreateNewTool();
        if (tool != nullptr)
            tool->m_label = name;
        return tool;
    }

    // Set in a test's constructor to leave the template out.
    BOOL withTemplate = TRUE;
    CCustomizeTestWorkspace workspace;
    CUserToolsManager* userTools = nullptr;
    CUIMouseManager* mouse = nullptr;
    CUIImageStrip userImages;
    CUIImageStrip* savedUserImages = nullptr;
    CMultiDocTemplate* docTemplate = nullptr;
    CCustomizeTestFrame* frame = nullptr;
};

} // namespace uitest
