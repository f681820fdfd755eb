// Letters typed into an edit of a modal dialog, the edit subclassed by the
// framework, through the framework's own modal loop: each name arrives
// whole in the edit (read back as UTF-8, the process's code page), the
// edit's character handler sees each UTF-16 unit as typed (the emoji as its
// two surrogates), and Escape, a key that is no character, still cancels.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Controls.h"
#include "framework/Dialog.h"
#include "res/framework_dialogs.h"
#include "tests/SampleNames.h"
#include "RecordingApp.h"

#include <string>
#include <vector>

namespace {

std::vector<WCHAR> Utf16(const char* utf8)
{
    std::vector<WCHAR> units(strlen(utf8) + 1);
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, units.data(), (int)units.size());
    units.resize(n > 0 ? n - 1 : 0);
    return units;
}

void TypeUnit(WCHAR unit)
{
    for (DWORD up : {0ul, (unsigned long)KEYEVENTF_KEYUP})
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = unit;
        in.ki.dwFlags = KEYEVENTF_UNICODE | up;
        ::SendInput(1, &in, sizeof(in));
    }
}

void PressKey(WORD vk)
{
    for (DWORD up : {0ul, (unsigned long)KEYEVENTF_KEYUP})
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up;
        ::SendInput(1, &in, sizeof(in));
    }
}

// An edit whose character handler notes what it was given.
class CNotingEdit : public CEdit
{
public:
    std::vector<UINT> m_chars;
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_chars.push_back(nChar);
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotingEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

// Types the name into its edit once the dialog holds the keyboard, then
// Escape once the edit shows the name; a deadline only a fault reaches ends
// it otherwise.
class CTypingDialog : public CDialog
{
public:
    explicit CTypingDialog(const char* name) : CDialog(IDD_FWTEST_EXCHANGE), m_name(name) {}
    CNotingEdit m_edit;
    std::string m_shown;
    bool m_typed = false;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_edit.SubclassDlgItem(IDC_FWTEST_TEXT, this);
        ::SetForegroundWindow(m_hWnd);
        GotoDlgCtrl(&m_edit);
        m_deadline = ::GetTickCount() + 30000;
        SetTimer(1, 20, nullptr);
        return FALSE;
    }
    void DoDataExchange(CDataExchange*) override {}

    afx_msg void OnTimer(UINT_PTR)
    {
        char text[256] = "";
        ::GetWindowTextA(m_edit.m_hWnd, text, sizeof text);
        m_shown = text;
        if ((int)(::GetTickCount() - m_deadline) > 0)
        {
            KillTimer(1);
            EndDialog(IDABORT);
        }
        else if (!m_typed && ::GetForegroundWindow() == m_hWnd && ::GetFocus() == m_edit.m_hWnd)
        {
            m_typed = true;
            for (WCHAR unit : Utf16(m_name))
                TypeUnit(unit);
        }
        else if (m_typed && m_shown == m_name)
        {
            KillTimer(1);
            PressKey(VK_ESCAPE);
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    const char* m_name;
    DWORD m_deadline = 0;
};

BEGIN_MESSAGE_MAP(CTypingDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class TypedCharactersTest : public ::testing::Test, public CMainWindowFixture
{
protected:
    CRecordingApp m_app{"OrvaneTypedCharactersTest"};
    void SetUp() override
    {
        ASSERT_EQ(65001u, ::GetACP()) << "the program's code page is UTF-8";
        ASSERT_TRUE(Create(m_app));
    }
    void TearDown() override { Destroy(m_app); }
};

TEST_F(TypedCharactersTest, ANameTypedIntoADialogsSubclassedEditArrivesWhole)
{
    for (const auto& sample : kSampleNames)
    {
        SCOPED_TRACE(sample.language);
        CTypingDialog dlg(sample.text);
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "Escape did not cancel; the edit showed " << dlg.m_shown;
        EXPECT_EQ(sample.text, dlg.m_shown);
        const std::vector<WCHAR> units = Utf16(sample.text);
        EXPECT_EQ(std::vector<UINT>(units.begin(), units.end()), dlg.m_edit.m_chars);
    }
}

} // namespace
