// The TWAIN client against a stand-in source manager (tests/app/
// FakeTwainManager.cpp, loaded as "faketwain.dll" in place of the system's
// manager) and with no manager at all. The host is a real top-level window
// whose message loop routes every message through FilterTwainMessage, as
// the frames do.
#include <gtest/gtest.h>

#include "app/TwainClient.h"
#include "tests/app/FakeTwainManager.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The fixture loads this name itself and also hands it to the client, so both work on one copy of
// the module: what the client's calls leave in the record is what the cases read.
const char kFakeManager[] = "faketwain.dll";

// Plays the host's part in the client's three hooks. The answers are set before the acquisition,
// and what arrives is only recorded here, so a case can compare it once the pumping is over.
class CTestHost : public CTwainClient
{
public:
    explicit CTestHost(HWND host) : CTwainClient(host) {}

    // The index is the page's position in the order offered. With {0, 2} the first page is
    // transferred and the second stops the run; a 1, as in {0, 1, 0}, skips just its own page.
    std::vector<int> answers;       // ScreenImage's answer per page offered; 0 past the end
    BOOL allowClose = TRUE;
    // Called from inside OnImageReceived, so a message loop run here is nested in the client's
    // transfer.
    std::function<void()> duringFirstImage;

    // Counts every page offered, also those skipped or stopped, so it can run ahead of widths. The
    // cases use it to tell when to stop pumping.
    int screened = 0;
    std::vector<int> widths;        // ImageWidth of each image received
    std::vector<int> dibWidths;     // biWidth read from each DIB received

    int ScreenImage(const TW_IMAGEINFO&) override
    {
        // The index is read before the count goes up: for the first page screened is 0 and
        // answers[0] is used. The size is cast to int because screened is signed.
        const int answer = screened < (int)answers.size() ? answers[screened] : kTwainTransferImage;
        screened++;
        return answer;
    }

    BOOL ShouldCloseSource() override { return allowClose; }

    // Notes the width twice, from the information record and from the DIB's own header, so that a
    // DIB paired with another page's information shows up as two lists that differ.
    void OnImageReceived(HANDLE hDib, const TW_IMAGEINFO& info) override
    {
        widths.push_back(info.ImageWidth);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(hDib));
        // A handle that cannot be locked still adds an entry, -1, which keeps the two lists the
        // same length and makes the comparison fail at the right page.
        dibWidths.push_back(header != nullptr ? header->biWidth : -1);
        if (header != nullptr)
            ::GlobalUnlock(hDib);
        // The size is tested after the push, so it is 1 for the first image only. An image
        // arriving while the callback pumps would make it 2 and could not start the callback
        // again.
        if (widths.size() == 1 && duringFirstImage)
            duringFirstImage();
    }
};

// The host's message loop for a while, or until done() holds.
void Pump(CTwainClient& client, DWORD milliseconds, const std::function<bool()>& done = nullptr)
{
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, that is 32 ms.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < milliseconds) {
        MSG msg;
        // The null window takes the messages of every window of this thread, and the queue is
        // emptied before the time or done() is looked at again.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message the client has taken for the source must not be dispatched to the window
            // as well; only the others go the usual way.
            if (!client.FilterTwainMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        // An empty function counts as false, so without a condition the loop runs for its whole
        // time.
        if (done && done())
            return;
        ::Sleep(5);
    }
}

// Both halves must match, since one message serves several kinds of data: MSG_GET is counted for
// DAT_CAPABILITY in one case and for DAT_IMAGEINFO in another. Each comparison adds 0 or 1.
int CountCalls(const faketwain::Record& record, TW_UINT16 dat, TW_UINT16 msg)
{
    int count = 0;
    for (int i = 0; i < record.callCount; ++i)
        count += record.calls[i].dat == dat && record.calls[i].msg == msg;
    return count;
}

// Filled by the watcher thread and read by the test after it has waited for that thread, so it
// carries no lock. It lives on the test's stack and has to outlast the thread.
struct MessageBoxSeen
{
    HWND owner = nullptr;
    std::string text;
};

// Finds the "Acquire" message box, notes its owner and text, and presses OK.
DWORD WINAPI DismissMessageBox(LPVOID param)
{
    auto* seen = static_cast<MessageBoxSeen*>(param);
    // 200 tries 25 ms apart give about 5 seconds, less than the 10 seconds the test waits for this
    // thread.
    for (int i = 0; i < 200; ++i) {
        HWND box = ::FindWindowA("#32770", "Acquire");
        if (box != nullptr) {
            seen->owner = ::GetWindow(box, GW_OWNER);
            // Longer texts are cut to 511 characters and the terminator, which is enough for the
            // search for a phrase in them.
            char text[512] = "";
            ::GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
            seen->text = text;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            return 0;
        }
        ::Sleep(25);
    }
    // No box was found: owner stays null and text empty, and the test's checks on both then fail.
    return 1;
}

class TwainClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This reference is held until TearDown, so m_record can still be read after a client has
        // been destroyed and has let go of the manager.
        m_fake = ::LoadLibraryA(kFakeManager);
        ASSERT_NE(m_fake, nullptr) << "the stand-in manager did not load (error " << ::GetLastError() << ")";
        auto reset = reinterpret_cast<faketwain::ResetProc>(::GetProcAddress(m_fake, "FakeTwainReset"));
        auto script = reinterpret_cast<faketwain::ScriptProc>(::GetProcAddress(m_fake, "FakeTwainScript"));
        auto record = reinterpret_cast<faketwain::RecordProc>(::GetProcAddress(m_fake, "FakeTwainRecord"));
        ASSERT_TRUE(reset && script && record);
        m_reset = reset;
        reset();
        // Script and record are asked for once. Cases that call ResetFake go on using these same
        // pointers, so a reset has to clear the data in place.
        m_script = script();
        m_record = record();
        // Has to come before a case builds its client, because the constructor already loads and
        // opens the manager. The name is static and holds for all clients.
        CTwainClient::SetManagerModule(kFakeManager);
        m_window = ::CreateWindowExA(0, "STATIC", "TWAIN host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                                     nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
    }

    // Google Test calls this even when an assertion in SetUp has failed, so the window and the
    // module may be null here.
    void TearDown() override
    {
        CTwainClient::SetManagerModule("TWAIN_32.DLL");
        if (m_window != nullptr)
            ::DestroyWindow(m_window);
        if (m_fake != nullptr)
            ::FreeLibrary(m_fake);
    }

    // Back to the first script with an empty record; a case then sets its
    // own script.
    void ResetFake() { m_reset(); }

    HMODULE m_fake = nullptr;
    faketwain::ResetProc m_reset = nullptr;
    faketwain::Script* m_script = nullptr;
    faketwain::Record* m_record = nullptr;
    HWND m_window = nullptr;
};

TEST_F(TwainClientTest, OpensTheManagerWithTheProgramsIdentityAndClosesItOnDestruction)
{
    {
        // The inner scope destroys the client before the later checks, which look at what its
        // destructor told the manager.
        CTestHost client(m_window);
        ASSERT_TRUE(client.IsSourceManagerLoaded());
        EXPECT_TRUE(client.IsManagerOpen());
        EXPECT_EQ(m_record->parent, m_window) << "the manager must get the host window";
        EXPECT_TRUE(m_record->managerOpen);
    }
    const TW_IDENTITY& id = m_record->origin;
    EXPECT_EQ(id.Id, 0u);
    EXPECT_EQ(id.Version.MajorNum, 3);
    EXPECT_EQ(id.Version.MinorNum, 5);
    EXPECT_EQ(id.Version.Language, 13);
    EXPECT_EQ(id.Version.Country, 1);
    EXPECT_STREQ(id.Version.Info, "3.5");
    EXPECT_EQ(id.ProtocolMajor, 1);
    EXPECT_EQ(id.ProtocolMinor, 8);
    // 3 is DG_CONTROL (1) with DG_IMAGE (2). This field is where packing matters: the members
    // before it take 4 + 42 + 2 + 2 = 50 bytes, and natural alignment would move it to 52. Packed,
    // the product name starts at 122; otherwise it would be at 124.
    EXPECT_EQ(id.SupportedGroups, 3u);
    EXPECT_STREQ(id.Manufacturer, "QUOLM");
    EXPECT_STREQ(id.ProductFamily, "Generic");
    EXPECT_STREQ(id.ProductName, "Zoziz Izar");
    // The manager sees the name at the offset its own packed layout puts it.
    EXPECT_STREQ(reinterpret_cast<const char*>(&id) + 4 + 42 + 2 + 2 + 4 + 34 + 34, "Zoziz Izar");
    EXPECT_FALSE(m_record->managerOpen) << "destroying the client must close the manager";
    EXPECT_EQ(CountCalls(*m_record, DAT_PARENT, MSG_CLOSEDSM), 1);
}

TEST_F(TwainClientTest, ChoosingASourceKeepsTheDefaultWhenTheUserCancels)
{
    // Going on and having a source are separate answers. Cancelling with a default present ends
    // the acquisition but leaves the default chosen, while a failed dialog goes on with the
    // default. Only a failure with no default to fall back on has a text to show.
    struct Case
    {
        const char* name;
        BOOL hasDefault;
        TW_UINT16 userSelect;
        BOOL proceeds;  // ChooseSource's answer: the acquisition goes on
        BOOL chosen;
        const char* source;
        bool failureShown;
    };
    const Case cases[] = {
        {"default, dialog cancelled", TRUE, TWRC_CANCEL, FALSE, TRUE, "Default Scanner", false},
        {"default, another picked", TRUE, TWRC_SUCCESS, TRUE, TRUE, "Picked Scanner", false},
        {"default, the dialog failed", TRUE, TWRC_FAILURE, TRUE, TRUE, "Default Scanner", false},
        {"no default, dialog cancelled", FALSE, TWRC_CANCEL, FALSE, FALSE, "", false},
        {"no source installed", FALSE, TWRC_FAILURE, FALSE, FALSE, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass's client is already gone, so its closing calls cannot land in the new
        // record. The script is filled before the next client is built, whose constructor already
        // calls the manager.
        ResetFake();
        m_script->hasDefault = c.hasDefault;
        m_script->userSelect = c.userSelect;
        CTestHost client(m_window);
        EXPECT_EQ(client.ChooseSource(), c.proceeds);
        EXPECT_EQ(client.IsSourceChosen(), c.chosen);
        EXPECT_STREQ(client.GetSourceIdentity().ProductName, c.source);
        // A null text means there is nothing to tell the user, which is how a cancel is kept apart
        // from a failure.
        const char* text = TwainFailureText(client.GetFailedStep(), (TW_UINT16)client.GetLastResult(),
                                            client.GetStatus().ConditionCode);
        EXPECT_EQ(text != nullptr, c.failureShown) << (text ? text : "(nothing shown)");
    }
}

TEST_F(TwainClientTest, ASecondChoiceAsksNoDefaultOnceASourceIsChosen)
{
    // The cancel leaves the default as the chosen source, so the second call already has one and
    // goes straight to the dialog: one MSG_GETDEFAULT against two MSG_USERSELECT.
    m_script->userSelect = TWRC_CANCEL;
    CTestHost client(m_window);
    client.ChooseSource();
    ASSERT_TRUE(client.IsSourceChosen());
    client.ChooseSource();
    ASSERT_TRUE(client.IsSourceChosen());
    EXPECT_EQ(CountCalls(*m_record, DAT_IDENTITY, MSG_GETDEFAULT), 1);
    EXPECT_EQ(CountCalls(*m_record, DAT_IDENTITY, MSG_USERSELECT), 2);
}

TEST_F(TwainClientTest, TransferCountRefusedWithCheckStatusIsWrittenBackAsUnsigned)
{
    // The count goes out first as TWTY_INT16, with -1 for any number. If the source answers with
    // check status, the client reads the source's count and sets that again as TWTY_UINT16. Asked
    // for 1 with a source that keeps 0xFFFF, it makes two sets, the last one 0xFFFF, and then
    // wants -1.
    struct Case
    {
        const char* name;
        BOOL checkStatus;
        TW_UINT16 sourceCount;
        int asked;
        int sets;
        TW_UINT16 lastType;
        TW_UINT32 lastValue;
        int wanted;
    };
    const Case cases[] = {
        {"any number accepted", FALSE, 0, -1, 1, TWTY_INT16, 0xFFFF, -1},
        {"one accepted", FALSE, 0, 1, 1, TWTY_INT16, 1, 1},
        {"any number refused, source keeps 1", TRUE, 1, -1, 2, TWTY_UINT16, 1, 1},
        {"one refused, source keeps any", TRUE, 0xFFFF, 1, 2, TWTY_UINT16, 0xFFFF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFake();
        m_script->countCheckStatus = c.checkStatus;
        m_script->sourceCount = c.sourceCount;
        CTestHost client(m_window);
        ASSERT_TRUE(client.ChooseSource());
        ASSERT_TRUE(client.StartAcquire(c.asked));
        EXPECT_TRUE(client.IsSourceEnabled());
        EXPECT_EQ(m_record->capabilitySets, c.sets);
        EXPECT_EQ(m_record->lastSetType, c.lastType);
        // The value is compared in 32 bits: -1 must arrive as 0xFFFF, not sign-extended to
        // 0xFFFFFFFF.
        EXPECT_EQ(m_record->lastSetValue, c.lastValue);
        EXPECT_EQ(client.GetImagesWanted(), c.wanted);
        // The count is read back only after a check status; a plain success needs no MSG_GET.
        EXPECT_EQ(CountCalls(*m_record, DAT_CAPABILITY, MSG_GET), c.checkStatus ? 1 : 0);
    }
}

TEST_F(TwainClientTest, PendingImagesReachTheHostInOrder)
{
    struct Case
    {
        const char* name;
        int pages;
        std::vector<int> answers;
        bool pumpInFirstImage;
        std::vector<int> widths;
        // Pages put to ScreenImage, whatever the answer. A skipped page counts, the pages behind a
        // stop do not: {0, 2} with three pages gives 2.
        int offered;
        int resets;
    };
    const Case cases[] = {
        {"three pages, any number", 3, {}, false, {100, 110, 120}, 3, 0},
        {"second page skipped", 3, {0, 1, 0}, false, {100, 120}, 3, 0},
        {"stopped at the second page", 3, {0, 2}, false, {100}, 2, 1},
        // The host's own dialog loop during an image sees the source's next
        // "transfer ready" and its close request: neither may cut in.
        {"host loop inside a transfer", 3, {}, true, {100, 110, 120}, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFake();
        m_script->pages = c.pages;
        m_script->scanOnEnable = TRUE;
        CTestHost client(m_window);
        client.answers = c.answers;
        if (c.pumpInFirstImage) {
            // The lambda pumps the same client from within its own transfer. Messages are posted,
            // not sent, so they reach FilterTwainMessage through this inner loop.
            client.duringFirstImage = [&]() {
                ::PostMessageA(m_window, faketwain::kSourceEventMessage, MSG_XFERREADY, 0);
                ::PostMessageA(m_window, faketwain::kSourceEventMessage, MSG_CLOSEDSREQ, 0);
                Pump(client, 100);
            };
        }
        ASSERT_TRUE(client.ChooseSource());
        ASSERT_TRUE(client.StartAcquire(-1));
        Pump(client, 2000, [&]() { return client.screened >= c.offered; });
        // Goes on past the expected number of pages, so that a page too many or a late close would
        // still show in the checks.
        Pump(client, 100);
        EXPECT_EQ(client.widths, c.widths);
        EXPECT_EQ(client.dibWidths, c.widths) << "each DIB must be the image its information described";
        EXPECT_EQ(CountCalls(*m_record, DAT_PENDINGXFERS, MSG_RESET), c.resets);
        EXPECT_EQ(client.screened, c.offered);
        EXPECT_EQ(CountCalls(*m_record, DAT_IMAGEINFO, MSG_GET), c.offered);
        // A skipped page is ended like a transferred one, while the page that stops the run is
        // reset instead. Stopping at the second page thus gives 2 - 1 = 1 MSG_ENDXFER and one
        // MSG_RESET.
        EXPECT_EQ(CountCalls(*m_record, DAT_PENDINGXFERS, MSG_ENDXFER), c.offered - c.resets)
            << "every page offered and not stopped is ended";
        if (c.pumpInFirstImage) {
            EXPECT_FALSE(client.IsSourceOpen()) << "the close request must be honoured once the transfers end";
            EXPECT_EQ(CountCalls(*m_record, DAT_IDENTITY, MSG_CLOSEDS), 1);
        } else {
            EXPECT_TRUE(client.IsSourceEnabled()) << "no close request came: the source stays enabled";
        }
    }
}

TEST_F(TwainClientTest, CloseRequestClosesTheSourceWhenTheHostAgrees)
{
    struct Case
    {
        const char* name;
        BOOL allowClose;
        BOOL open;
    };
    const Case cases[] = {
        {"host agrees", TRUE, FALSE},
        {"host refuses", FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFake();
        m_script->pages = 1;
        m_script->scanOnEnable = TRUE;
        m_script->closeAfterScan = TRUE;
        CTestHost client(m_window);
        client.allowClose = c.allowClose;
        ASSERT_TRUE(client.ChooseSource());
        ASSERT_TRUE(client.StartAcquire(1));
        // A message of the host's own passes through to its window.
        ::PostMessageA(m_window, WM_NULL, 0, 0);
        // When the host refuses, the condition never holds and this runs its full second, time
        // enough for an unwanted close to happen.
        Pump(client, 1000, [&]() { return !client.IsSourceOpen(); });
        Pump(client, 100);
        EXPECT_EQ(client.widths.size(), 1u);
        EXPECT_EQ(client.IsSourceOpen(), c.open);
        EXPECT_EQ(client.IsSourceEnabled(), c.open);
        // The client's own state and the manager's record are both checked, so a client that
        // merely forgets the source without closing it fails.
        EXPECT_EQ(m_record->sourceOpen, c.open);
        EXPECT_EQ(m_record->sourceEnabled, c.open);
    }
}

TEST_F(TwainClientTest, ASecondAcquireWhileTheSourceIsOpenStartsAfresh)
{
    m_script->userSelect = TWRC_SUCCESS;
    CTestHost client(m_window);
    ASSERT_TRUE(client.ChooseSource());
    ASSERT_TRUE(client.StartAcquire(-1));
    // The source is still open and enabled from the first round. The restart has to close it once
    // and open the picked one again, hence one MSG_CLOSEDS and two MSG_OPENDS; the close made by
    // the destructor comes after these checks.
    ASSERT_TRUE(client.ChooseSource());
    EXPECT_TRUE(client.StartAcquire(-1)) << "failed at step " << client.GetFailedStep();
    EXPECT_TRUE(client.IsSourceEnabled());
    EXPECT_STREQ(client.GetSourceIdentity().ProductName, "Picked Scanner");
    EXPECT_EQ(CountCalls(*m_record, DAT_IDENTITY, MSG_CLOSEDS), 1);
    EXPECT_EQ(CountCalls(*m_record, DAT_IDENTITY, MSG_OPENDS), 2);
    EXPECT_TRUE(m_record->sourceEnabled);
}

TEST_F(TwainClientTest, DestroyingTheHostDuringAnAcquisitionClosesSourceAndManager)
{
    {
        // Leaving the scope with the source enabled and nothing pumped makes the destructor alone
        // undo all three states: enabled, open, and the manager itself.
        CTestHost client(m_window);
        ASSERT_TRUE(client.ChooseSource());
        ASSERT_TRUE(client.StartAcquire(-1));
        ASSERT_TRUE(m_record->sourceEnabled);
    }
    EXPECT_FALSE(m_record->sourceEnabled);
    EXPECT_FALSE(m_record->sourceOpen);
    EXPECT_FALSE(m_record->managerOpen);
}

TEST_F(TwainClientTest, ASourceThatCannotBeOpenedIsReportedToTheUser)
{
    m_script->openSource = TWRC_FAILURE;
    m_script->openCondition = TWCC_OPERATIONERROR;
    CTestHost client(m_window);
    // Choosing succeeds because the scripted failure applies only to the opening, which
    // StartAcquire does.
    ASSERT_TRUE(client.ChooseSource());
    EXPECT_FALSE(client.StartAcquire(-1));
    EXPECT_FALSE(client.IsSourceOpen());
    EXPECT_EQ(client.GetFailedStep(), kTwainStepOpenSource);
    EXPECT_EQ(client.GetStatus().ConditionCode, TWCC_OPERATIONERROR);
    EXPECT_EQ(m_record->capabilitySets, 0) << "nothing may be sent to a source that is not open";

    // The message box is modal: read and dismiss it from another thread.
    MessageBoxSeen seen;
    // Has to be running before ReportAcquireFailure, which does not return until its box is
    // closed.
    HANDLE watcher = ::CreateThread(nullptr, 0, DismissMessageBox, &seen, 0, nullptr);
    client.ReportAcquireFailure();
    ::WaitForSingleObject(watcher, 10000);
    ::CloseHandle(watcher);
    EXPECT_EQ(seen.owner, m_window) << "the message must be owned by the host window";
    EXPECT_NE(seen.text.find("could not be opened"), std::string::npos) << "shown: \"" << seen.text << "\"";
}

// What a user met in the chooser, seen from another thread while the
// chooser's modal loop runs on the test's own.
struct ChooserSeen
{
    // The test fills host and done before it starts the thread; the thread fills the rest, and the
    // test reads that after waiting for it.
    HWND host = nullptr;
    HANDLE done = nullptr;  // set once the acquisition's calls have returned
    HWND chooser = nullptr;
    HWND owner = nullptr;
    // Starts as true, and onTop as false, so that a chooser never examined cannot pass the checks.
    bool hostEnabled = true;
    bool onTop = false;
    std::string reported;   // the text of an "Acquire" message box, if one showed
};

void ClickAt(POINT at)
{
    ::SetCursorPos(at.x, at.y);
    // The events carry no position and act where the cursor was just put. Press and release go in
    // one call, so no other input can come between them.
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// Waits for the chooser, notes how it stands to the host, presses its
// Cancel with the mouse, then dismisses any message box until the
// acquisition is over.
DWORD WINAPI UseChooser(LPVOID param)
{
    auto* seen = static_cast<ChooserSeen*>(param);
    const DWORD start = ::GetTickCount();
    while (seen->chooser == nullptr && ::GetTickCount() - start < 30000) {
        // A dialog exists before it is shown; waiting until it is visible keeps the owner, the
        // stacking and the Cancel button's place from being read too early.
        HWND found = ::FindWindowA("#32770", faketwain::kChooserTitle);
        if (found != nullptr && ::IsWindowVisible(found))
            seen->chooser = found;
        else
            ::Sleep(20);
    }
    if (seen->chooser != nullptr) {
        seen->owner = ::GetWindow(seen->chooser, GW_OWNER);
        seen->hostEnabled = ::IsWindowEnabled(seen->host) != FALSE;
        // The chooser's middle lies over the host: the window there is the
        // chooser's when it is on top.
        RECT r = {};
        ::GetWindowRect(seen->chooser, &r);
        HWND there = ::WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // The point may hit one of the chooser's child controls, so its top-level window is
        // compared.
        seen->onTop = there != nullptr && ::GetAncestor(there, GA_ROOT) == seen->chooser;
        RECT cancel = {};
        ::GetWindowRect(::GetDlgItem(seen->chooser, IDCANCEL), &cancel);
        ClickAt(POINT{(cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2});
    }
    // The wait is also the loop's 20 ms pause, which is why the pass without a box can simply
    // continue. Boxes are dismissed until the event is set, or an unexpected one would block the
    // test's thread for good.
    while (::WaitForSingleObject(seen->done, 20) == WAIT_TIMEOUT) {
        HWND box = ::FindWindowA("#32770", "Acquire");
        if (box == nullptr)
            continue;
        char text[512] = "";
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
        seen->reported = text;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

// The manager's chooser has no owner of its own (as Wine's): while it is
// up it is owned by the host and over it, and the host takes no input; a
// Cancel pressed in it ends the acquisition without a message and keeps
// the default source, which here could not be opened.
TEST_F(TwainClientTest, TheChooserIsOwnedByTheHostAndACancelEndsTheAcquisitionQuietly)
{
    m_script->showChooser = TRUE;
    // The opening is scripted to fail so that a cancel wrongly taken for a choice would be seen,
    // as an MSG_OPENDS and as a message box.
    m_script->openSource = TWRC_FAILURE;
    m_script->openCondition = TWCC_OPERATIONERROR;
    ::SetWindowPos(m_window, HWND_TOP, 40, 40, 320, 200, SWP_SHOWWINDOW);
    ::SetForegroundWindow(m_window);
    CTestHost client(m_window);

    ChooserSeen seen;
    seen.host = m_window;
    // Manual reset and not yet signalled: once set, it stays set however often the thread waits on
    // it.
    seen.done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Started before ChooseSource, which blocks in the chooser's modal loop until this thread
    // presses Cancel.
    HANDLE user = ::CreateThread(nullptr, 0, UseChooser, &seen, 0, nullptr);
    ASSERT_NE(user, nullptr);
    // The frames' Acquire command.
    if (client.ChooseSource() && !client.StartAcquire(-1))
        client.ReportAcquireFailure();
    ::SetEvent(seen.done);
    ::WaitForSingleObject(user, 30000);
    ::CloseHandle(user);
    ::CloseHandle(seen.done);

    // The checks come after the thread has been waited for and the handles closed, so a failed
    // assertion here leaves nothing running on this stack's data.
    ASSERT_NE(seen.chooser, nullptr) << "the chooser never showed";
    EXPECT_EQ(seen.owner, m_window) << "the chooser is not owned by the host";
    EXPECT_FALSE(seen.hostEnabled) << "the host took input under the chooser";
    EXPECT_TRUE(seen.onTop) << "the chooser is not over the host";
    EXPECT_EQ(seen.reported, "") << "a cancel was reported";
    EXPECT_TRUE(::IsWindowEnabled(m_window)) << "the host stayed disabled";
    EXPECT_FALSE(::IsWindow(seen.chooser));
    EXPECT_TRUE(client.IsSourceChosen());
    EXPECT_STREQ(client.GetSourceIdentity().ProductName, "Default Scanner");
    EXPECT_EQ(CountCalls(*m_record, DAT_IDENTITY, MSG_OPENDS), 0) << "the source was opened after a cancel";
}

// Every call of a client whose manager did not load fails quietly.
void ExpectNoManager(HWND window)
{
    CTwainClient client(window);
    EXPECT_FALSE(client.IsSourceManagerLoaded()) << "acquire commands are enabled by this";
    EXPECT_FALSE(client.IsManagerOpen());
    EXPECT_FALSE(client.ChooseSource());
    EXPECT_FALSE(client.StartAcquire(-1));
    MSG msg = {window, WM_NULL, 0, 0, 0, {0, 0}};
    // FALSE tells the host's loop to dispatch the message as usual, so a client without a manager
    // does not swallow the window's messages.
    EXPECT_FALSE(client.FilterTwainMessage(&msg));
    EXPECT_EQ(client.GetLastResult(), TWRC_FAILURE);
    EXPECT_FALSE(client.OpenSourceManager(window)) << "a second try must fail the same way";
}

// Makes the host without WS_VISIBLE: these tests need a valid window handle, not one that can be
// seen or clicked.
HWND MakeHost()
{
    return ::CreateWindowExA(0, "STATIC", "TWAIN host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
}

TEST(TwainClientNoManagerTest, AMissingManagerModuleLeavesTheClientUnloaded)
{
    HWND window = MakeHost();
    ASSERT_NE(window, nullptr);
    CTwainClient::SetManagerModule("no_such_twain_manager.dll");
    ExpectNoManager(window);
    // Put back for the tests that follow, one of which asserts this very name.
    CTwainClient::SetManagerModule("TWAIN_32.DLL");
    ::DestroyWindow(window);
}

// Run by its own test entry with WINEDLLOVERRIDES="twain_32=", which keeps
// Wine from loading its manager: the system's own module name then fails.
TEST(TwainClientNoManagerTest, TheSystemManagerDisabledLeavesTheClientUnloaded)
{
    const char* overrides = getenv("WINEDLLOVERRIDES");
    // The exact opposite of the condition that skips the system manager test below, so in any one
    // run one of the two is skipped and the other goes ahead.
    if (overrides == nullptr || strstr(overrides, "twain_32=") == nullptr)
        GTEST_SKIP() << "needs WINEDLLOVERRIDES=\"twain_32=\"";
    HWND window = MakeHost();
    ASSERT_NE(window, nullptr);
    ASSERT_STREQ(CTwainClient::GetManagerModule(), "TWAIN_32.DLL");
    ExpectNoManager(window);
    ::DestroyWindow(window);
}

// Wine's own manager loads and offers its camera source as the default,
// which cannot be opened without a camera: Acquire fails at the opening
// and says so, with no dialog left open.
TEST(TwainClientSystemManagerTest, ASourceThatCannotBeOpenedFailsAtTheOpening)
{
    const char* overrides = getenv("WINEDLLOVERRIDES");
    if (overrides != nullptr && strstr(overrides, "twain_32=") != nullptr)
        GTEST_SKIP() << "the system manager is kept from loading in this run";
    HWND window = MakeHost();
    ASSERT_NE(window, nullptr);
    {
        // The client goes out of scope before DestroyWindow, so it closes the manager while the
        // host window it was given still exists.
        CTwainClient client(window);
        ASSERT_TRUE(client.IsSourceManagerLoaded());
        EXPECT_TRUE(client.IsManagerOpen());
        // ChooseSource is not called first: StartAcquire has to find the default source by itself
        // and then fail at opening it.
        EXPECT_FALSE(client.StartAcquire(-1));
        EXPECT_FALSE(client.IsSourceOpen());
        EXPECT_EQ(client.GetFailedStep(), kTwainStepOpenSource);
        EXPECT_NE(TwainFailureText(client.GetFailedStep(), (TW_UINT16)client.GetLastResult(),
                                   client.GetStatus().ConditionCode),
                  nullptr);
    }
    ::DestroyWindow(window);
}

TEST(TwainClientNoManagerTest, AHandleThatIsNoWindowOpensNothing)
{
    // Built without a window, so the explicit call below is the first attempt to open a manager,
    // and a refused handle must leave none loaded.
    CTwainClient client;
    EXPECT_FALSE(client.OpenSourceManager(reinterpret_cast<HWND>(0x7777)));
    EXPECT_FALSE(client.IsSourceManagerLoaded());
}

} // namespace
