// The menu sound thread through an injected player (there is no audio device
// here): the first request starts the thread, a newer request replaces one
// not yet played, a stop purges and ends the thread for good.
#include "UiTestSupport.h"

#include <string>
#include <vector>
#include "ui/customize/MenuSound.h"
#include "ui/frame/GlobalUIData.h"

namespace {

struct Played
{
    std::string sound;   // "" for a purge
    DWORD flags;
    DWORD threadId;
};

// The player runs on the sound thread; the test reads what it recorded under
// the lock. While blocked it holds the sound thread inside a sound.
CRITICAL_SECTION g_lock;
std::vector<Played> g_played;
HANDLE g_release = nullptr;
HANDLE g_entered = nullptr;
bool g_blockNext = false;

BOOL RecordingPlayer(LPCSTR sound, HMODULE, DWORD flags)
{
    bool block;
    ::EnterCriticalSection(&g_lock);
    g_played.push_back({sound != nullptr ? sound : "", flags, ::GetCurrentThreadId()});
    block = g_blockNext && sound != nullptr;
    g_blockNext = false;
    ::LeaveCriticalSection(&g_lock);
    if (block) {
        ::SetEvent(g_entered);
        ::WaitForSingleObject(g_release, uitest::kHangMs);
    }
    return FALSE;   // what PlaySound answers without an audio device
}

std::vector<Played> PlayedSoFar()
{
    ::EnterCriticalSection(&g_lock);
    std::vector<Played> copy = g_played;
    ::LeaveCriticalSection(&g_lock);
    return copy;
}

std::string Sounds(const std::vector<Played>& played)
{
    std::string s;
    for (const Played& p : played)
        s += (s.empty() ? "" : ",") + (p.sound.empty() ? std::string("purge") : p.sound);
    return s;
}

// Waits until the player has been called count times.
bool WaitForPlays(size_t count)
{
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < uitest::kHangMs; ::Sleep(2))
        if (PlayedSoFar().size() >= count)
            return true;
    return false;
}

// Lets the blocked sound end once the clean-up has asked the thread to
// stop (the clean-up does other work first, which can take long on a busy
// machine).
DWORD WINAPI ReleaseSoundLater(LPVOID)
{
    for (DWORD start = ::GetTickCount();
         GetMenuSoundRequest() != UIMENUSOUND_STOP && ::GetTickCount() - start < uitest::kHangMs;)
        ::Sleep(5);
    ::SetEvent(g_release);
    return 0;
}

class MenuSoundTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ::InitializeCriticalSection(&g_lock); }

    void SetUp() override
    {
        g_release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_entered = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_played.clear();
        g_blockNext = false;
        previous = SetMenuSoundPlayer(RecordingPlayer);
    }
    void TearDown() override
    {
        ::SetEvent(g_release);
        ResetMenuSoundForTesting();
        SetMenuSoundPlayer(previous);
        ::CloseHandle(g_release);
        ::CloseHandle(g_entered);
    }

    MenuSoundPlayer previous = nullptr;
};

TEST_F(MenuSoundTest, FirstRequestStartsTheThreadAndItsSoundPlays)
{
    EXPECT_EQ(GetMenuSoundRequest(), -2) << "no thread before the first request";
    EXPECT_FALSE(IsMenuSoundThreadRunning());

    RequestMenuSound(UIMENUSOUND_COMMAND);
    EXPECT_TRUE(IsMenuSoundThreadRunning());
    ASSERT_TRUE(WaitForPlays(1)) << "the command sound never played";
    std::vector<Played> played = PlayedSoFar();
    EXPECT_EQ(played[0].sound, "MenuCommand");
    EXPECT_EQ(played[0].flags, (DWORD)0x12002) << "alias, no default sound, synchronous";
    EXPECT_NE(played[0].threadId, ::GetCurrentThreadId()) << "played off the user-interface thread";

    RequestMenuSound(UIMENUSOUND_POPUP);
    ASSERT_TRUE(WaitForPlays(2));
    played = PlayedSoFar();
    EXPECT_EQ(played[1].sound, "MenuPopup");
    EXPECT_EQ(played[1].threadId, played[0].threadId) << "one thread plays every sound";
    // The thread takes a request before it plays it: idle, it has nothing
    // more to play.
    EXPECT_EQ(GetMenuSoundRequest(), 0) << "idle once played";
    EXPECT_EQ(PlayedSoFar().size(), 2u) << "each request plays once";
}

TEST_F(MenuSoundTest, TwoQuickRequestsPlayOnlyTheLater)
{
    g_blockNext = true;
    RequestMenuSound(UIMENUSOUND_POPUP);
    ASSERT_EQ(::WaitForSingleObject(g_entered, uitest::kHangMs), WAIT_OBJECT_0) << "the first sound never started";

    // Both arrive while the thread is inside a sound.
    RequestMenuSound(UIMENUSOUND_POPUP);
    RequestMenuSound(UIMENUSOUND_COMMAND);
    ::SetEvent(g_release);
    ASSERT_TRUE(WaitForPlays(2));
    // Both requests taken (the later replaced the earlier): nothing is left
    // to play.
    EXPECT_EQ(GetMenuSoundRequest(), 0);
    EXPECT_EQ(Sounds(PlayedSoFar()), "MenuPopup,MenuCommand");
}

TEST_F(MenuSoundTest, StopPurgesEndsTheThreadAndLaterRequestsPlayNothing)
{
    RequestMenuSound(UIMENUSOUND_STOP);
    EXPECT_EQ(GetMenuSoundRequest(), -2) << "a stop before any start does nothing";

    RequestMenuSound(UIMENUSOUND_COMMAND);
    ASSERT_TRUE(WaitForPlays(1));
    RequestMenuSound(UIMENUSOUND_STOP);
    ASSERT_TRUE(WaitForPlays(2)) << "the thread did not purge";
    for (DWORD start = ::GetTickCount(); IsMenuSoundThreadRunning() && ::GetTickCount() - start < uitest::kHangMs;)
        ::Sleep(2);
    EXPECT_FALSE(IsMenuSoundThreadRunning());
    std::vector<Played> played = PlayedSoFar();
    EXPECT_EQ(Sounds(played), "MenuCommand,purge");
    EXPECT_EQ(played[1].flags, (DWORD)SND_PURGE);

    // A thread would be started within the request.
    RequestMenuSound(UIMENUSOUND_POPUP);
    EXPECT_FALSE(IsMenuSoundThreadRunning()) << "a stopped thread is not started again";
    EXPECT_EQ(Sounds(PlayedSoFar()), "MenuCommand,purge");
}

TEST_F(MenuSoundTest, ShutdownStopsTheThreadWhilePlaying)
{
    g_blockNext = true;
    RequestMenuSound(UIMENUSOUND_COMMAND);
    ASSERT_EQ(::WaitForSingleObject(g_entered, uitest::kHangMs), WAIT_OBJECT_0);
    RequestMenuSound(UIMENUSOUND_POPUP);
    // The sound ends only after the clean-up has asked the thread to stop.
    HANDLE releaser = ::CreateThread(nullptr, 0, ReleaseSoundLater, nullptr, 0, nullptr);

    ShutdownUILibrary();
    EXPECT_FALSE(IsMenuSoundThreadRunning()) << "the clean-up waits for the thread to end";
    ::WaitForSingleObject(releaser, uitest::kHangMs);
    ::CloseHandle(releaser);
    EXPECT_EQ(Sounds(PlayedSoFar()), "MenuCommand,purge") << "a stop replaces a pending sound";
}

TEST_F(MenuSoundTest, SwitchedOffNothingStarts)
{
    g_menuSoundsEnabled = FALSE;
    RequestMenuSound(UIMENUSOUND_COMMAND);
    g_menuSoundsEnabled = TRUE;
    EXPECT_EQ(GetMenuSoundRequest(), -2);
    EXPECT_FALSE(IsMenuSoundThreadRunning());
}

} // namespace
