// Messages a bar window handles for itself: a bar made from a dialog template
// fills its controls from the dialog-initialisation records and its data
// exchange when the template is set up, and reads them back through
// UpdateData; while the frame is in context-help mode a bar keeps its
// messages from the owner's and the frames' pre-translation (their
// accelerators would run the command the user is asking help about).
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include "framework/Dialog.h"
#include "framework/Frame.h"
#include "res/framework_dialogs.h"
#include "ui/frame/ControlBar.h"

using namespace uitest;

namespace {

// The bar keeps one text value and exchanges it with one edit. Only DoDataExchange and the tests
// write text, so a changed value shows that an exchange ran.
class CTemplateBar : public CUIControlBar
{
public:
    CString text;
    // Counts exchanges in both directions, so it is checked before any UpdateData call adds to it.
    int exchanges = 0;
    void DoDataExchange(CDataExchange* pDX) override
    {
        exchanges++;
        DDX_Text(pDX, IDC_FWTEST_PAGE_EDIT, text);
    }
};

class CCountingFrame : public CTestDockFrame
{
public:
    int offered = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return CTestDockFrame::PreTranslateMessage(pMsg);
        // Key-downs are counted and reported as handled. Returning TRUE is what lets a test tell
        // that the bar passed the key on and gave back the frame's answer.
        offered++;
        return TRUE;
    }
};

class BarWindowTest : public ::testing::Test
{
protected:
    // As a member, the application object exists before SetUp calls AfxWinInit, and each test gets
    // its own, since gtest builds a new fixture for every test.
    CWinApp app{"OrvaneBarWindow"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CCountingFrame;
        ASSERT_TRUE(frame->Make(CRect(60, 60, 660, 460)));
    }
    void TearDown() override
    {
        // The window may already be gone by now, hence the check. Posted messages are pumped
        // before the temporary window maps are cleared, so that their handlers still run with
        // those maps in place.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }

    CCountingFrame* frame = nullptr;
};

TEST_F(BarWindowTest, SettingUpTheTemplateTransfersTheBarsDataToItsControls)
{
    CTemplateBar bar;
    bar.text = "from the bar";
    // Both the value and the template are set before CreateBar, because the controls are filled
    // during creation. The very next line expects the exchange to have run already.
    bar.SetDialogTemplate(MAKEINTRESOURCEA(IDD_FWTEST_PAGE1));
    ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 60), frame, 0xE890));
    EXPECT_EQ(bar.exchanges, 1) << "WM_INITDIALOG did not run the bar's data exchange once";
    // The edit is read and written through the Windows API, not through the bar, so these steps
    // cannot themselves run an exchange.
    char shown[64] = {};
    ::GetDlgItemTextA(bar.GetSafeHwnd(), IDC_FWTEST_PAGE_EDIT, shown, sizeof(shown));
    EXPECT_STREQ(shown, "from the bar") << "the edit does not show the bar's value after set-up";

    ::SetDlgItemTextA(bar.GetSafeHwnd(), IDC_FWTEST_PAGE_EDIT, "typed");
    EXPECT_TRUE(bar.UpdateData(TRUE));
    EXPECT_STREQ((LPCSTR)bar.text, "typed") << "UpdateData(TRUE) did not read the control back";
    bar.DestroyWindow();
}

TEST_F(BarWindowTest, BarWithoutTemplateRunsNoDataExchange)
{
    CTemplateBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 60), frame, 0xE891));
    EXPECT_EQ(bar.exchanges, 0);
    bar.DestroyWindow();
}

// Records: control id (16), message (16), length (32), bytes; id 0 ends.
Bytes Record(WORD control, WORD message, const std::string& bytes)
{
    // Numbers are stored low byte first: message 0x0403 becomes 03 04. "Alpha" with its terminator
    // has length 06 00 00 00, and the whole record takes 2 + 2 + 4 + 6 = 14 bytes.
    Bytes out = {(BYTE)control, (BYTE)(control >> 8), (BYTE)message, (BYTE)(message >> 8)};
    const DWORD length = (DWORD)bytes.size();
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back((BYTE)(length >> shift));
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string ItemText(HWND control, bool combo, int index)
{
    // Neither message takes a buffer size, so the strings used here must fit in 64 bytes with
    // their terminator.
    char text[64] = {};
    ::SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)index, (LPARAM)text);
    return text;
}

TEST_F(BarWindowTest, DialogInitRecordsAddStringsAndRejectBrokenData)
{
    const Bytes end = {0, 0};
    // The explicit lengths 6 and 5 take the terminating zero into the record, while "Gamma" is
    // stored without one. 0x0403 and 0x0401 are the 16-bit Windows numbers of the two add-string
    // messages.
    const Bytes good = Join({Record(IDC_FWTEST_COMBO, 0x0403, std::string("Alpha", 6)),
                             Record(IDC_FWTEST_COMBO, CB_ADDSTRING, std::string("Beta", 5)),
                             Record(IDC_FWTEST_LIST, 0x0401, "Gamma"), end});
    Bytes truncatedHeader = Record(IDC_FWTEST_LIST, LB_ADDSTRING, "x");
    // Five bytes hold the id, the message and just one of the four length bytes.
    truncatedHeader.resize(5);
    Bytes lengthPastEnd = Record(IDC_FWTEST_LIST, LB_ADDSTRING, "abc");
    // The length still says 3, but only two bytes follow it.
    lengthPastEnd.resize(lengthPastEnd.size() - 1);
    struct Case
    {
        const char* name;
        Bytes data;
        BOOL ok;
        // The counts matter for failing data too. Records take effect as they are read, so without
        // an end marker the call returns FALSE and yet leaves one string in the list.
        int comboItems;
        int listItems;
    } cases[] = {
        {"combo and list strings in both message eras", good, TRUE, 2, 1},
        {"only the end marker", end, TRUE, 0, 0},
        {"no end marker", Record(IDC_FWTEST_LIST, LB_ADDSTRING, std::string("a", 2)), FALSE, 0, 1},
        {"header cut short", truncatedHeader, FALSE, 0, 0},
        {"length beyond the data", lengthPastEnd, FALSE, 0, 0},
        {"control that does not exist", Join({Record(4444, LB_ADDSTRING, std::string("a", 2)), end}), FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        // A new dialog for each case makes the counts start from empty controls.
        CDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_FWTEST_EXCHANGE, frame)) << c.name;
        HWND combo = ::GetDlgItem(dlg.GetSafeHwnd(), IDC_FWTEST_COMBO);
        HWND list = ::GetDlgItem(dlg.GetSafeHwnd(), IDC_FWTEST_LIST);
        EXPECT_EQ(CUIBaseControlBar::ApplyDialogInitData(dlg.GetSafeHwnd(), c.data.data(), (DWORD)c.data.size()),
                  c.ok)
            << c.name;
        EXPECT_EQ((int)::SendMessageA(combo, CB_GETCOUNT, 0, 0), c.comboItems) << c.name;
        EXPECT_EQ((int)::SendMessageA(list, LB_GETCOUNT, 0, 0), c.listItems) << c.name;
        // Only the first case adds two combo strings, so the texts are compared for that one
        // alone.
        if (c.comboItems == 2) {
            EXPECT_EQ(ItemText(combo, true, 0), "Alpha");
            EXPECT_EQ(ItemText(combo, true, 1), "Beta");
            EXPECT_EQ(ItemText(list, false, 0), "Gamma")
                << "a string stored without its terminator was not added whole";
        }
        dlg.DestroyWindow();
    }
}

TEST_F(BarWindowTest, OwnerSeesKeysOnlyOutsideHelpMode)
{
    CUIControlBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), frame, 0xE8B0));
    MSG msg = {};
    msg.hwnd = bar.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = 'N';

    // The message is handed straight to the bar without being posted, so the result comes from
    // pre-translation alone.
    EXPECT_TRUE(bar.PreTranslateMessage(&msg)) << "the frame did not get the key outside help mode";
    EXPECT_EQ(frame->offered, 1);

    frame->m_bHelpMode = TRUE;
    EXPECT_FALSE(bar.PreTranslateMessage(&msg)) << "a key was taken in help mode";
    // The count must stay at 1: a FALSE result alone would not show that the frame was never
    // asked.
    EXPECT_EQ(frame->offered, 1) << "the frame pre-translated a key while in help mode";
    frame->m_bHelpMode = FALSE;
    bar.DestroyWindow();
}

} // namespace
