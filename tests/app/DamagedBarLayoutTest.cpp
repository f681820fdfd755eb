// The real program started on a stored bar and pane layout damaged at
// random, as a disk error, a cleaning tool or a hand edit leaves a user's
// registry: values the program stores for its bars and panes (each bar's
// state, the panes' places, the docking layout, the bars' summary) removed
// or rewritten with another type, length or value, one seed a layout. In
// every start the menu bar is shown, docked on the frame, Alt+F opens the
// File menu and its Exit ends the program.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdint.h>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/UiTestSupport.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/app/StoredLayoutSupport.h"

using namespace apptest;
using uitest::Bytes;
using uitest::RawValue;

namespace {

typedef std::map<std::string, RawValue> StoredValues;

// The keys below a frame's base that hold its bars' and panes' layout.
const char* const kBarKeyPrefixes[] = {"ORControlBar-", "ORBaseControlBar-", "ORToolBar-", "ControlBars-Summary",
                                       "ORDockManager-"};

bool IsBarValue(const std::string& entry)
{
    for (const char* prefix : kBarKeyPrefixes)
        if (entry.compare(0, strlen(prefix), prefix) == 0 && entry.find('\\') != std::string::npos)
            return true;
    return false;
}

// One value of the layout as the damage leaves it: gone, or of this type
// and these bytes.
struct Change
{
    std::string entry; // "key\name" below the frame's base
    bool removed;
    DWORD type;
    Bytes bytes;
};

std::string TypeName(DWORD type)
{
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return std::to_string(type);
    }
}

std::string Describe(const std::vector<Change>& changes)
{
    std::string text;
    for (const Change& c : changes) {
        text += "\n  " + c.entry + ": ";
        text += c.removed ? std::string("removed")
                          : TypeName(c.type) + " (" + std::to_string(c.bytes.size()) + ") " + uitest::Hex(c.bytes);
    }
    return text;
}

// The damage a seed does to a layout, the same on every run and machine.
class LayoutDamage
{
public:
    explicit LayoutDamage(uint32_t seed) : m_state(seed) {}

    std::vector<Change> Of(const StoredValues& clean)
    {
        std::vector<Change> changes;
        // A few values, about a third, or most of them.
        const uint32_t rates[] = {8, 3, 2};
        const uint32_t rate = rates[Below(3)];
        for (const auto& value : clean) {
            if (IsBarValue(value.first) && Below(rate) == 0)
                changes.push_back(Damaged(value.first, value.second));
        }
        return changes;
    }

private:
    // SplitMix64.
    uint32_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return (uint32_t)((z ^ (z >> 31)) >> 32);
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

    // Values that mean something to a reader of sizes, sides, counts and
    // flags, or nothing at all.
    uint32_t Number()
    {
        const uint32_t telling[] = {0, 1, 2, 3, 4, 8, 100, 0x1000, 0x2000, 0x4000, 0x8000, 0xF000, 0x7FFF, 0xFFFF,
                                    0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, (uint32_t)-32768, 32767};
        return Below(3) == 0 ? Next() : telling[Below(sizeof telling / sizeof telling[0])];
    }

    Bytes Random(size_t size)
    {
        Bytes bytes(size);
        for (BYTE& b : bytes)
            b = (BYTE)Next();
        return bytes;
    }

    // Numbers end to end, as a rectangle or a count is stored.
    Bytes Numbers(size_t size)
    {
        Bytes bytes = Random(size);
        for (size_t at = 0; at + 4 <= size; at += 4)
            PutNumber(bytes, at);
        return bytes;
    }

    void PutNumber(Bytes& bytes, size_t at)
    {
        const uint32_t n = Number();
        for (int i = 0; i < 4 && at + i < bytes.size(); i++)
            bytes[at + i] = (BYTE)(n >> (8 * i));
    }

    Bytes Text()
    {
        std::string text;
        if (Below(2) == 0) {
            text = std::to_string((int32_t)Number());
        } else {
            const size_t length = Below(40);
            for (size_t i = 0; i < length; i++)
                text += (char)(' ' + Below(95));
        }
        Bytes bytes(text.begin(), text.end());
        if (Below(4) != 0)
            bytes.push_back(0);
        return bytes;
    }

    size_t Length()
    {
        // Now and then far longer than any value of a bar.
        return Below(8) == 0 ? 200 + Below(5000) : Below(48);
    }

    Change Damaged(const std::string& entry, const RawValue& good)
    {
        Change c{entry, false, good.type, good.bytes};
        switch (Below(6)) {
        case 0:
            c.removed = true;
            break;
        case 1: // its own type and size, another content
            if (good.type == REG_SZ)
                c.bytes = Text();
            else
                c.bytes = Below(2) == 0 ? Numbers(good.bytes.size()) : Random(good.bytes.size());
            break;
        case 2: // a few of its bytes changed
            for (uint32_t n = 1 + Below(4); n > 0 && !c.bytes.empty(); n--) {
                if (Below(2) == 0)
                    PutNumber(c.bytes, Below((uint32_t)c.bytes.size()));
                else
                    c.bytes[Below((uint32_t)c.bytes.size())] = (BYTE)Next();
            }
            break;
        case 3: // cut, or with more after it
            if (Below(2) == 0 && !c.bytes.empty()) {
                c.bytes.resize(Below((uint32_t)c.bytes.size()));
            } else {
                const Bytes more = Numbers(1 + Below(24));
                c.bytes.insert(c.bytes.end(), more.begin(), more.end());
            }
            break;
        case 4: { // another type, any length
            const DWORD types[] = {REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD};
            c.type = types[Below(7)];
            c.bytes = Below(2) == 0 ? Numbers(Length()) : Random(Length());
            break;
        }
        default: // a string in its place
            c.type = REG_SZ;
            c.bytes = Text();
            break;
        }
        return c;
    }

    uint64_t m_state;
};

struct FrameKind
{
    const char* what;
    const char* base; // below the program's key
    int menuBarId;
    const char* captionStart;
};

const FrameKind kBrowser = {"browser", "Browser", 0xE806, "Orvane - "};
const FrameKind kEditor = {"editor", "Editor", 116, "Orvane Editor - "};

class DamagedBarLayoutTest : public StoredLayoutFixture
{
protected:
    DamagedBarLayoutTest() : StoredLayoutFixture("orvane-damaged-bars") {}

    std::string Arguments(const FrameKind& kind) const
    {
        return "\"" + (&kind == &kEditor ? folder + "\\a.bmp" : folder) + "\"";
    }

    // The frame once it shows and has settled; null when none came.
    HWND StartedFrame(Program& program, const FrameKind& kind)
    {
        HWND frame = WaitForCaption(program, kind.captionStart);
        if (frame == nullptr || !WaitForStillScreen(frame))
            return nullptr;
        return frame;
    }

    // A first start and a clean exit: the whole program key as it leaves it.
    bool StoreCleanLayout(const FrameKind& kind, StoredValues* clean)
    {
        Program program(Arguments(kind));
        HWND frame = program.Started() ? StartedFrame(program, kind) : nullptr;
        if (frame == nullptr || !CloseWithAltF4(program, frame))
            return false;
        uitest::Snapshot(HKEY_CURRENT_USER, kProgramKey, "", *clean);
        return true;
    }

    static void Restore(const StoredValues& values)
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        for (const auto& value : values) {
            const size_t slash = value.first.rfind('\\');
            const std::string key = std::string(kProgramKey) + "\\" + value.first.substr(0, slash);
            ASSERT_TRUE(uitest::WriteRaw(key, value.first.substr(slash + 1).c_str(), value.second.type,
                                         value.second.bytes))
                << value.first;
        }
    }

    static void Apply(const FrameKind& kind, const std::vector<Change>& changes)
    {
        for (const Change& c : changes) {
            const size_t slash = c.entry.rfind('\\');
            const std::string key = std::string(kProgramKey) + "\\" + kind.base + "\\" + c.entry.substr(0, slash);
            const std::string name = c.entry.substr(slash + 1);
            if (c.removed)
                ::RegDeleteKeyValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str());
            else
                ASSERT_TRUE(uitest::WriteRaw(key, name.c_str(), c.type, c.bytes)) << c.entry;
        }
    }

    // The program started on the stored layout: the menu bar shown on the
    // frame, Alt+F opens a menu, and X in it (File > Exit) ends the program.
    void ExpectMenuBarReachable(const FrameKind& kind, const std::string& what)
    {
        Program program(Arguments(kind));
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = StartedFrame(program, kind);
        ASSERT_NE(frame, nullptr) << what << "\nno frame came up";

        HWND menuBar = FindDescendant(frame, kind.menuBarId);
        RECT client = {};
        ::GetClientRect(frame, &client);
        ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT shown = {};
        const RECT bar = ScreenRect(menuBar);
        EXPECT_TRUE(menuBar != nullptr && ::IntersectRect(&shown, &bar, &client) && ::EqualRect(&shown, &bar) &&
                    bar.right - bar.left > 20 && bar.bottom - bar.top > 10)
            << what << "\nthe menu bar is not shown on the frame (" << bar.left << "," << bar.top << ","
            << bar.right << "," << bar.bottom << ")";

        Click(POINT{ScreenRect(frame).left + 200, ScreenRect(frame).top + 8}); // its caption
        ::SetForegroundWindow(frame);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs)) << what;
        Chord(VK_MENU, 'F');
        HWND popup = WaitForPopupMenu(program);
        ASSERT_NE(popup, nullptr) << what << "\nAlt+F opened no menu";
        Key('X');
        EXPECT_TRUE(program.WaitForEnd()) << what << "\nFile > Exit did not end the program";
    }

    // The values below the frame's base, as "key\name".
    static StoredValues FrameValues(const FrameKind& kind, const StoredValues& all)
    {
        StoredValues values;
        const std::string base = std::string(kind.base) + "\\";
        for (const auto& value : all)
            if (value.first.compare(0, base.size(), base) == 0)
                values[value.first.substr(base.size())] = value.second;
        return values;
    }

    void RunSeeds(const FrameKind& kind, const std::vector<uint32_t>& seeds)
    {
        StoredValues clean;
        ASSERT_TRUE(StoreCleanLayout(kind, &clean)) << kind.what << ": a first start did not come up and close";
        const StoredValues bars = FrameValues(kind, clean);
        size_t barValues = 0;
        for (const auto& value : bars)
            barValues += IsBarValue(value.first) ? 1 : 0;
        ASSERT_GT(barValues, 20u) << kind.what << ": the first start stored no bar layout";

        for (uint32_t seed : seeds) {
            Restore(clean);
            const std::vector<Change> changes = LayoutDamage(seed).Of(bars);
            Apply(kind, changes);
            ExpectMenuBarReachable(kind, std::string(kind.what) + ", seed " + std::to_string(seed) + Describe(changes));
        }
    }
};

Bytes Dword(DWORD value)
{
    return Bytes{(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
}

Bytes Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t values[4] = {left, top, right, bottom};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(values);
    return Bytes(bytes, bytes + sizeof values);
}

// A menu bar stored where the user cannot use it, though every value is one
// a saved bar can have: the frame shows it docked all the same.
TEST_F(DamagedBarLayoutTest, MenuBarStoredFloatingOrHiddenComesBackDockedAndShown)
{
    for (const FrameKind* kind : {&kBrowser, &kEditor}) {
        StoredValues clean;
        ASSERT_TRUE(StoreCleanLayout(*kind, &clean)) << kind->what << ": a first start did not come up and close";
        const std::string bar = std::to_string(kind->menuBarId) + "0";
        const std::string place = "ORControlBar-" + bar + "\\";
        const Change hidden = {"ORBaseControlBar-" + bar + "\\IsVisible", false, REG_DWORD, Dword(0)};
        const Change floating = {place + "IsFloating", false, REG_DWORD, Dword(1)};
        const struct
        {
            const char* what;
            std::vector<Change> changes;
        } cases[] = {
            {"floating", {floating, {place + "RectRecentFloat", false, REG_BINARY, Rect(300, 300, 700, 330)}}},
            {"floating on a monitor that is gone",
             {floating, {place + "RectRecentFloat", false, REG_BINARY, Rect(5000, 4000, 5400, 4030)}}},
            {"hidden", {hidden}},
            {"floating and hidden", {floating, hidden}},
        };
        for (const auto& c : cases) {
            Restore(clean);
            Apply(*kind, c.changes);
            ExpectMenuBarReachable(*kind, std::string(kind->what) + ", the menu bar stored " + c.what);
        }
    }
}

// Seeds whose layout left the browser without a reachable menu bar before
// the bars' stored state was read whole (no frame at all: a row index past
// every row, 18 45 46 51 58 97 119; the menu bar floating or hidden, 11 34
// 61 66 69 74 76 78 80 92 96), one that crashed it at start (270: a menu
// item stored in one menu and referred to again from another, deleted
// twice when the damaged items were thrown away), and others.
TEST_F(DamagedBarLayoutTest, BrowserMenuBarOpensFileOnEveryDamagedLayout)
{
    RunSeeds(kBrowser, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 34, 45, 46, 51, 58, 61, 66, 69, 74, 76, 78, 80, 92, 96,
                        97, 119, 270});
}

// The editor keeps a layout of its own, read the same way (before: no
// frame, 9 20 22; the menu bar floating or hidden, 2 4 18 25 31).
TEST_F(DamagedBarLayoutTest, EditorMenuBarOpensFileOnEveryDamagedLayout)
{
    RunSeeds(kEditor, {1, 2, 3, 4, 5, 9, 18, 20, 22, 25, 31, 33});
}

} // namespace
