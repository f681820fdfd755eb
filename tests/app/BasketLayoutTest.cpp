// The real program started, in a process of its own, on an Image Basket
// height stored larger than the browser's window can give it, as a layout
// from a taller screen or a hand-edited one has it. The browser's list keeps
// a usable height above the basket, the basket stays in the frame, and a
// clean exit stores the layout the screen showed, not the stored height.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/app/StoredLayoutSupport.h"

using namespace apptest;

namespace {

const char kBasketState[] = "Software\\Orvane\\Browser\\ORControlBar-32804";
const char kBrowserPlacement[] = "Software\\Orvane\\Browser\\WindowPlacement";

// Control ids of the browser's windows.
const int kBasketPaneId = 32804;
const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;

// The least height of the thumbnail list that still shows a row of
// thumbnails with their names.
const int kUsableListHeight = 100;

std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// What the browser shows: the frame's client area in screen coordinates,
// the basket pane in screen and in client coordinates, and the list.
struct Shown
{
    RECT client = {};
    RECT basket = {};
    RECT basketInClient = {};
    RECT list = {};
    bool basketVisible = false;

    bool operator==(const Shown& o) const
    {
        return ::EqualRect(&client, &o.client) && ::EqualRect(&basket, &o.basket) && ::EqualRect(&list, &o.list) &&
               basketVisible == o.basketVisible;
    }
};

Shown ReadShown(HWND frame)
{
    Shown s;
    ::GetClientRect(frame, &s.client);
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&s.client), 2);
    HWND basket = FindChild(frame, kBasketPaneId);
    s.basket = ScreenRect(basket);
    s.basketVisible = basket != nullptr && ::IsWindowVisible(basket);
    s.basketInClient = s.basket;
    ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&s.basketInClient), 2);
    s.list = ScreenRect(FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId));
    return s;
}

// The browser's layout once it has settled: the same over several reads,
// each made after the program's window thread has answered a message, so
// that a layout the program still has queued cannot pass for the last one.
bool WaitForSettledLayout(HWND frame, Shown* shown)
{
    Shown last = ReadShown(frame);
    int same = 0;
    const bool settled = WaitUntil(
        [&] {
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
            const Shown now = ReadShown(frame);
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= 8;
        },
        kWindowTimeoutMs, 50);
    *shown = last;
    return settled;
}

class BasketLayoutTest : public StoredLayoutFixture
{
protected:
    BasketLayoutTest() : StoredLayoutFixture("orvane-basket-layout") {}
};

TEST_F(BasketLayoutTest, BasketStoredTallerThanTheWindowLeavesTheListItsRoomAndIsStoredAsShown)
{
    // A first start and a clean exit store the whole layout, the basket
    // docked below the list.
    Shown clean;
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(WaitForSettledLayout(frame, &clean));
        ASSERT_TRUE(CloseWithAltF4(program, frame));
    }
    RECT stored = {}, placement = {};
    ASSERT_TRUE(ReadRect(kBasketState, "RectRecentDocked", &stored));
    ASSERT_TRUE(ReadRect(kBrowserPlacement, "MainWindowRect", &placement));
    ASSERT_TRUE(clean.basketVisible);
    ASSERT_GE(clean.list.bottom - clean.list.top, kUsableListHeight) << "the list is short in a clean start";
    const int clientHeight = clean.client.bottom - clean.client.top;

    // Heights the frame cannot give: the basket's top where the clean exit
    // stored it and its bottom far below, or its bottom kept and its top far
    // above the frame; in the frame as the clean exit left it, or in one
    // too low for both the list and the basket's usual height.
    struct Case
    {
        const char* what;
        int top, bottom;
        int frameHeight; // 0: the clean exit's
    } cases[] = {
        {"reaching far below the frame", stored.top, 5000, 0},
        {"reaching far above the frame", -4000, stored.bottom, 0},
        {"as tall as the frame's client area", 0, clientHeight, 0},
        {"a whole screen taller than the frame", stored.top - ::GetSystemMetrics(SM_CYSCREEN), stored.bottom, 0},
        {"reaching far below a low frame", stored.top, 5000, 330},
    };
    for (const Case& c : cases) {
        RECT tall = stored;
        tall.top = c.top;
        tall.bottom = c.bottom;
        ASSERT_TRUE(WriteRect(kBasketState, "RectRecentDocked", tall)) << c.what;
        RECT frameRect = placement;
        if (c.frameHeight > 0)
            frameRect.bottom = frameRect.top + c.frameHeight;
        ASSERT_TRUE(WriteRect(kBrowserPlacement, "MainWindowRect", frameRect)) << c.what;

        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << c.what;
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr) << c.what;
        Shown now;
        ASSERT_TRUE(WaitForSettledLayout(frame, &now)) << c.what << ": the layout never settled";

        // The list shows a usable height, above the basket; the basket is
        // in the frame and has a height of its own.
        EXPECT_GE(now.list.bottom - now.list.top, kUsableListHeight)
            << c.what << ": the list is " << now.list.bottom - now.list.top << " px high, list " << Text(now.list)
            << ", basket " << Text(now.basket) << ", client " << Text(now.client);
        EXPECT_LE(now.list.bottom, now.basket.top) << c.what << ": the basket covers the list";
        EXPECT_TRUE(now.basketVisible) << c.what;
        EXPECT_GE(now.basket.top, now.client.top) << c.what << ": basket " << Text(now.basket);
        EXPECT_LE(now.basket.bottom, now.client.bottom) << c.what << ": basket " << Text(now.basket);
        EXPECT_GT(now.basket.bottom - now.basket.top, 0) << c.what;

        ASSERT_TRUE(CloseWithAltF4(program, frame)) << c.what;
        // The clean exit stored the basket the screen showed: no taller than
        // the frame left it.
        RECT saved = {};
        ASSERT_TRUE(ReadRect(kBasketState, "RectRecentDocked", &saved)) << c.what;
        EXPECT_TRUE(::EqualRect(&saved, &now.basketInClient))
            << c.what << ": stored " << Text(saved) << " for a basket shown at " << Text(now.basketInClient);
        const int listTop = now.list.top - now.client.top;
        EXPECT_GE(saved.top - listTop, kUsableListHeight)
            << c.what << ": stored " << Text(saved) << " leaves the list, from " << listTop << ", too little";
    }
}

} // namespace
