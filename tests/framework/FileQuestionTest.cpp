// Questions to the file system (framework/FileQuestion.h): what a question
// waits on, by its reach and path; a question answered gives its answer; one
// that gets no answer is given up on without holding its asker, and while it
// stays unanswered a later question that waits on everything it did is
// given up on at once, without being asked, while others are still asked;
// an asker answers what other threads send it while it waits. The "file
// system" that does not answer is a question held on an event of the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <memory>
#include <string>

#include "framework/FileQuestion.h"

namespace {

TEST(FileQuestionRule, AQuestionWaitsOnWhatItsPathAndReachReach)
{
    const struct
    {
        const char* what;
        FileQuestionReach reach;
        const char* path;
        FileQuestionReach heldReach;
        const char* heldPath;
        BOOL waits;
    } cases[] = {
        {"a path below the held one", AskPath, "Z:\\net\\a\\b.png", AskPath, "Z:\\net", TRUE},
        {"the held path itself, with a trailing backslash", AskPath, "Z:\\net\\", AskPath, "Z:\\net", TRUE},
        {"another letter case", AskPath, "z:\\NET\\a", AskPath, "Z:\\net", TRUE},
        {"forward slashes", AskPath, "Z:/net/a", AskPath, "Z:\\net", TRUE},
        {"a name that begins like the held one", AskPath, "Z:\\network", AskPath, "Z:\\net", FALSE},
        {"a folder above the held path", AskPath, "Z:\\", AskPath, "Z:\\net", FALSE},
        {"a folder beside it", AskPath, "Z:\\home", AskPath, "Z:\\net", FALSE},
        {"the listing of the folder holding it", AskEntries, "Z:\\", AskPath, "Z:\\net", TRUE},
        {"the listing of a folder below it", AskEntries, "Z:\\net\\a", AskPath, "Z:\\net", TRUE},
        {"the listing of a folder above its folder", AskEntries, "Z:\\", AskPath, "Z:\\mnt\\net", FALSE},
        {"a listing, after one stuck on an entry", AskEntries, "Z:\\home", AskEntries, "Z:\\mnt", TRUE},
        {"a path, after a listing stuck on an entry", AskPath, "Z:\\mnt\\a", AskEntries, "Z:\\mnt", FALSE},
        {"a volume, after another volume", AskVolumes, "C:\\", AskVolumes, "Z:\\", TRUE},
        {"a path, after a volume", AskPath, "C:\\a", AskVolumes, "C:\\", FALSE},
        {"a volume, after a path on it", AskVolumes, "C:\\", AskPath, "C:\\", FALSE},
        {"the shell's own folders", AskPath, "", AskPath, "", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.waits, AfxQuestionWaitsOnAll(c.reach, c.path, c.heldReach, c.heldPath)) << c.what;

    EXPECT_EQ(AskVolumes, AfxNamingReach("C:\\")) << "a drive's name is its volume's label";
    EXPECT_EQ(AskPath, AfxNamingReach("C:\\pictures"));
    EXPECT_EQ(AskPath, AfxNamingReach(""));
}

// The test's own paths, which no file system holds: the questions below
// touch nothing but what the test gives them.
std::string TestPath(const char* name)
{
    return "Z:\\orvane-question-test-" + std::to_string(::GetCurrentProcessId()) + "\\" + name;
}

TEST(FileQuestion, AnUnansweredQuestionIsGivenUpOnAndHoldsBackOnlyWhatWaitsOnIt)
{
    int answer = 0;
    EXPECT_TRUE(AfxFileSystemAnswer(AskPath, TestPath("free").c_str(), [] { return 42; }, answer));
    EXPECT_EQ(42, answer);

    // A file system that does not answer until the test lets it.
    HANDLE answers = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, answers);
    const std::string stuck = TestPath("stuck");
    {
        CFileQuestion held(AskPath, stuck.c_str(), [answers] { ::WaitForSingleObject(answers, INFINITE); });
        EXPECT_FALSE(held.Wait(200)) << "a question that never answers is given up on";
        EXPECT_FALSE(held.Answered());
    }
    EXPECT_TRUE(AfxIsNotAnswering(AskPath, stuck.c_str()));
    EXPECT_TRUE(AfxIsNotAnswering(AskPath, (stuck + "\\inside\\a.png").c_str()));
    EXPECT_FALSE(AfxIsNotAnswering(AskPath, TestPath("beside").c_str()));

    // Given up on at once, never asked: nothing for another worker to get
    // stuck in.
    const std::shared_ptr<volatile LONG> asked = std::make_shared<volatile LONG>(0);
    EXPECT_FALSE(AfxAskFileSystem(AskPath, (stuck + "\\a.png").c_str(), [asked] { *asked = 1; }));
    EXPECT_FALSE(AfxAskFileSystem(AskEntries, stuck.c_str(), [asked] { *asked = 1; }));
    // Asked as ever.
    EXPECT_TRUE(AfxFileSystemAnswer(AskPath, TestPath("beside").c_str(), [] { return 7; }, answer));
    EXPECT_EQ(7, answer);

    // Once the stuck question has its answer, its path answers again.
    ::SetEvent(answers);
    const DWORD start = ::GetTickCount();
    while (AfxIsNotAnswering(AskPath, stuck.c_str()) && ::GetTickCount() - start < 30000)
        ::Sleep(20);
    EXPECT_FALSE(AfxIsNotAnswering(AskPath, stuck.c_str())) << "the answer came but the path still does not answer";
    EXPECT_TRUE(AfxFileSystemAnswer(AskPath, (stuck + "\\a.png").c_str(), [] { return 9; }, answer));
    EXPECT_EQ(9, answer);
    EXPECT_EQ(0, *asked) << "a question given up on at once was asked all the same";
    ::CloseHandle(answers);
}

const UINT kAskMessage = WM_APP + 5;

LRESULT CALLBACK AnswerWithSeven(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == kAskMessage ? 7 : ::DefWindowProcA(window, message, wParam, lParam);
}

// The question's worker sends to a window of the asking thread: the asker
// answers while it waits (the bound is the default, far longer than the
// answer takes), or the question would wait for an asker that waits for it.
// A message-only window of the test's thread.
HWND MakeAskerWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnswerWithSeven;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "OrvaneQuestionAsker";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

TEST(FileQuestion, AnAskerAnswersWhatOtherThreadsSendItWhileItWaits)
{
    HWND window = MakeAskerWindow();
    ASSERT_NE(nullptr, window);
    LRESULT answer = 0;
    EXPECT_TRUE(AfxFileSystemAnswer(
        AskPath, TestPath("sent").c_str(), [window] { return ::SendMessageA(window, kAskMessage, 0, 0); }, answer));
    EXPECT_EQ(7, answer);
    ::DestroyWindow(window);
}

// A question that keeps its worker busy on a processor (a long reading on a
// machine too busy to run it soon) gets no answer for far longer than its
// bound: only the time its worker spends waiting counts, so it is not given
// up on.
TEST(FileQuestion, AQuestionWhoseWorkerRunsIsNotGivenUpOn)
{
    int answer = 0;
    EXPECT_TRUE(AfxFileSystemAnswer(
        AskPath, TestPath("busy").c_str(),
        [] {
            const DWORD start = ::GetTickCount();
            volatile unsigned spins = 0;
            while (::GetTickCount() - start < 1000)
                spins = spins + 1;
            return 5;
        },
        answer, 200))
        << "a question that ran all the time was given up on";
    EXPECT_EQ(5, answer);
}

// A window that asks to be told when a path that did not answer would be
// answered again is posted once, when the question that showed it would not
// gets its answer; asked for a path that answers, at once.
TEST(FileQuestion, AWindowIsToldOnceAPathThatDidNotAnswerWouldBeAnsweredAgain)
{
    const UINT kStuckAnswers = WM_APP + 7, kBesideAnswers = WM_APP + 8;
    HWND window = MakeAskerWindow();
    ASSERT_NE(nullptr, window);
    HANDLE answers = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, answers);
    const std::string stuck = TestPath("told");
    CFileQuestion held(AskEntries, stuck.c_str(), [answers] { ::WaitForSingleObject(answers, INFINITE); });
    ASSERT_FALSE(held.Wait(200));

    AfxPostWhenAnswering(AskEntries, stuck.c_str(), window, kStuckAnswers);
    AfxPostWhenAnswering(AskEntries, stuck.c_str(), window, kStuckAnswers);
    AfxPostWhenAnswering(AskPath, TestPath("beside").c_str(), window, kBesideAnswers);
    MSG message;
    EXPECT_TRUE(::PeekMessageA(&message, window, kBesideAnswers, kBesideAnswers, PM_REMOVE))
        << "a path that answers was not told at once";
    EXPECT_FALSE(::PeekMessageA(&message, window, kStuckAnswers, kStuckAnswers, PM_REMOVE))
        << "told while the path still does not answer";

    ::SetEvent(answers);
    const DWORD start = ::GetTickCount();
    bool told = false;
    while (!(told = ::PeekMessageA(&message, window, kStuckAnswers, kStuckAnswers, PM_REMOVE) != FALSE) &&
           ::GetTickCount() - start < 30000)
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
    EXPECT_TRUE(told) << "not told once the path answered";
    EXPECT_TRUE(held.Answered());
    EXPECT_FALSE(::PeekMessageA(&message, window, kStuckAnswers, kStuckAnswers, PM_REMOVE)) << "told twice";
    ::DestroyWindow(window);
    ::CloseHandle(answers);
}

} // namespace
