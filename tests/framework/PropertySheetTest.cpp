// Property sheets from page templates: the pages a wizard visits with
// Next and Back (and a page chosen by OnWizardNext), Finish and OK applying
// only the pages that were shown, Cancel, and a page that refuses to be left.
#include <gtest/gtest.h>

// Before the Windows headers, whose min and max macros break <deque>.
#include <deque>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/PropertySheet.h"
#include "res/framework_dialogs.h"
#include "RecordingApp.h"

namespace {

// What to do when a page becomes current: press a sheet button or select
// a page by index.
struct Action
{
    int nButton;  // PSBTN_*, or -1
    int nSelect;  // page index, or -1
};

struct Journal
{
    std::vector<std::string> events;
    std::deque<Action> script;
    std::string Joined() const
    {
        std::string s;
        for (const std::string& e : events)
            s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

// Answers a refusal by correcting the edit and pressing Next again.
class CFixingApp : public CRecordingApp
{
public:
    CFixingApp() : CRecordingApp("OrvanePropertySheetTest") {}
    HWND m_hWndFix = nullptr;
    HWND m_hWndSheet = nullptr;
    void OnPrompt() override
    {
        if (m_hWndFix == nullptr)
            return;
        ::SetWindowTextA(m_hWndFix, "5");
        ::PostMessageA(m_hWndSheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        m_hWndFix = nullptr;
    }
};

class CJournalPage : public CPropertyPage
{
public:
    CJournalPage(UINT nIDTemplate, const char* pszName, Journal* pJournal)
        : CPropertyPage(nIDTemplate), m_name(pszName), m_pJournal(pJournal)
    {
    }
    std::string m_name;
    Journal* m_pJournal;
    DWORD m_dwWizardButtons = 0;
    LRESULT m_nNext = 0;
    int m_nValue = 0;
    CFixingApp* m_pAppToFix = nullptr;
    std::string m_strTyped;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FWTEST_PAGE_EDIT, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 0, 10);
    }
    BOOL OnSetActive() override
    {
        CPropertyPage::OnSetActive();
        m_pJournal->events.push_back(m_name + ":set");
        HWND hWndSheet = ::GetParent(m_hWnd);
        if (m_dwWizardButtons != 0)
            ::SendMessageA(hWndSheet, PSM_SETWIZBUTTONS, 0, (LPARAM)m_dwWizardButtons);
        if (!m_strTyped.empty())
        {
            SetDlgItemText(IDC_FWTEST_PAGE_EDIT, m_strTyped.c_str());
            if (m_pAppToFix != nullptr)
            {
                m_pAppToFix->m_hWndFix = ::GetDlgItem(m_hWnd, IDC_FWTEST_PAGE_EDIT);
                m_pAppToFix->m_hWndSheet = hWndSheet;
            }
            m_strTyped.clear();
        }
        if (!m_pJournal->script.empty())
        {
            Action action = m_pJournal->script.front();
            m_pJournal->script.pop_front();
            if (action.nButton >= 0)
                ::PostMessageA(hWndSheet, PSM_PRESSBUTTON, (WPARAM)action.nButton, 0);
            if (action.nSelect >= 0)
                ::PostMessageA(hWndSheet, PSM_SETCURSEL, (WPARAM)action.nSelect, 0);
        }
        return TRUE;
    }
    LRESULT OnWizardNext() override { return m_nNext; }
    BOOL OnApply() override
    {
        m_pJournal->events.push_back(m_name + ":apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { m_pJournal->events.push_back(m_name + ":reset"); }
};

class PropertySheetTest : public ::testing::Test, public CMainWindowFixture
{
protected:
    CFixingApp m_app;
    Journal m_journal;
    CJournalPage m_pageA{IDD_FWTEST_PAGE1, "A", &m_journal};
    CJournalPage m_pageB{IDD_FWTEST_PAGE2, "B", &m_journal};
    CJournalPage m_pageC{IDD_FWTEST_PAGE3, "C", &m_journal};

    void SetUp() override { ASSERT_TRUE(Create(m_app)); }
    void TearDown() override { Destroy(m_app); }
    void AddPages(CPropertySheet& sheet, bool bWizard)
    {
        sheet.AddPage(&m_pageA);
        sheet.AddPage(&m_pageB);
        sheet.AddPage(&m_pageC);
        if (bWizard)
        {
            sheet.SetWizardMode();
            m_pageA.m_dwWizardButtons = PSWIZB_NEXT;
            m_pageB.m_dwWizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
            m_pageC.m_dwWizardButtons = PSWIZB_BACK | PSWIZB_FINISH;
        }
    }
};

TEST_F(PropertySheetTest, WizardWalksNextAndBackThenFinishAppliesEveryShownPage)
{
    CPropertySheet sheet("Wizard");
    AddPages(sheet, true);
    m_journal.script = {{PSBTN_NEXT, -1}, {PSBTN_BACK, -1}, {PSBTN_NEXT, -1}, {PSBTN_NEXT, -1}, {PSBTN_FINISH, -1}};
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(m_journal.Joined(), "A:set B:set A:set B:set C:set A:apply B:apply C:apply");
    EXPECT_TRUE(m_wndMain.IsWindowEnabled()) << "owner left disabled";
    EXPECT_EQ(sheet.m_hWnd, (HWND) nullptr);
}

TEST_F(PropertySheetTest, PagesNeverShownAreNotApplied)
{
    struct Case
    {
        const char* pszName;
        bool bWizard;
        std::deque<Action> script;
        LRESULT nNextFromA;
        INT_PTR nResult;
        const char* pszJournal;
    };
    const Case cases[] = {
        {"wizard jumping from A to C", true, {{PSBTN_NEXT, -1}, {PSBTN_FINISH, -1}}, IDD_FWTEST_PAGE3, ID_WIZFINISH,
         "A:set C:set A:apply C:apply"},
        {"wizard finishing on its first page", true, {{PSBTN_FINISH, -1}}, 0, ID_WIZFINISH, "A:set A:apply"},
        {"tabs: OK after visiting B", false, {{-1, 1}, {PSBTN_OK, -1}}, 0, IDOK, "A:set B:set A:apply B:apply"},
        {"tabs: Cancel", false, {{PSBTN_CANCEL, -1}}, 0, IDCANCEL, "A:set A:reset"},
    };
    for (const Case& c : cases)
    {
        m_journal.events.clear();
        m_journal.script = c.script;
        m_pageA.m_nNext = c.nNextFromA;
        CPropertySheet sheet("Sheet");
        AddPages(sheet, c.bWizard);
        EXPECT_EQ(sheet.DoModal(), c.nResult) << c.pszName;
        EXPECT_EQ(m_journal.Joined(), c.pszJournal) << c.pszName;
    }
}

TEST_F(PropertySheetTest, PageWithInvalidValueCannotBeLeft)
{
    CPropertySheet sheet("Wizard");
    AddPages(sheet, true);
    m_pageA.m_strTyped = "50";
    m_pageA.m_pAppToFix = &m_app;  // the message box answer corrects it and presses Next again
    m_journal.script = {{PSBTN_NEXT, -1}, {PSBTN_FINISH, -1}};
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    ASSERT_EQ(m_app.m_prompts.size(), 1u);
    EXPECT_EQ(m_app.m_prompts[0], "Please enter an integer between 0 and 10.");
    EXPECT_EQ(m_journal.Joined(), "A:set B:set A:apply B:apply");
    EXPECT_EQ(m_pageA.m_nValue, 5);
}

TEST_F(PropertySheetTest, WizardButtonsFollowSetWizardButtons)
{
    CPropertySheet sheet("Wizard");
    AddPages(sheet, true);
    m_pageA.m_dwWizardButtons = 0;
    ASSERT_TRUE(sheet.Create(&m_wndMain));
    struct Case
    {
        DWORD dwFlags;
        BOOL bBack, bNext;
    };
    const Case cases[] = {
        {PSWIZB_NEXT, FALSE, TRUE},
        {PSWIZB_BACK, TRUE, FALSE},
        {PSWIZB_BACK | PSWIZB_NEXT, TRUE, TRUE},
    };
    for (const Case& c : cases)
    {
        sheet.SetWizardButtons(c.dwFlags);
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_WIZBACK)), c.bBack) << "flags " << c.dwFlags;
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, ID_WIZNEXT)), c.bNext) << "flags " << c.dwFlags;
    }
    sheet.SetWizardButtons(PSWIZB_FINISH);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(sheet.m_hWnd, ID_WIZFINISH)));
    EXPECT_EQ(sheet.GetActivePage(), &m_pageA);
    sheet.DestroyWindow();
}

} // namespace
