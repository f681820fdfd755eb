// The framework's dock-state record in the registry profile.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/DockState.h"
#include "framework/Frame.h"

#include <string>

namespace {

// Checks that a dock state survives a trip through the registry: CDockState saves a summary under
// a profile section, and a second CDockState loads it. The tests look at the stored values
// directly through ReadValue, and WriteValue plants values that SaveState would not have written.
// The fixture clears the test's own key before each test, so no test sees another's record.
const char kTitle[] = "OrvaneDockStateTest";
const char kProfile[] = "Workspace\\ControlBars";
const char kSummaryKey[] = "Software\\OrvaneDockStateTest\\Workspace\\ControlBars-Summary";

struct RegValue
{
    bool present = false;
    DWORD type = 0;
    DWORD size = 0;
    DWORD value = 0;
};

// A missing key or value comes back with present false and value 0, so a caller that expects 0 has
// to check present to tell the two apart.
RegValue ReadValue(LPCSTR key, LPCSTR name)
{
    RegValue result;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return result;
    BYTE data[16] = {};
    // The size goes in as the buffer's capacity and comes out as the stored length. With 16 bytes
    // of room, an 8-byte value would still be read and show up as size 8.
    result.size = sizeof(data);
    result.present =
        ::RegQueryValueExA(hKey, name, nullptr, &result.type, data, &result.size) == ERROR_SUCCESS;
    memcpy(&result.value, data, sizeof(DWORD));
    ::RegCloseKey(hKey);
    return result;
}

void WriteValue(LPCSTR key, LPCSTR name, DWORD value)
{
    HKEY hKey = nullptr;
    // In a helper, ASSERT_EQ leaves only WriteValue; the calling test records the failure but runs
    // on.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    ::RegCloseKey(hKey);
}

class DockStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        m_app.SetRegistryKey("");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrvaneDockStateTest");
    }
    CWinApp m_app{kTitle};
};

TEST_F(DockStateTest, SaveWritesTheSummaryValueByValue)
{
    CDockState state;
    state.SaveState(kProfile);
    const struct
    {
        const char* name;
        DWORD value;
    } cases[] = {
        {"Bars", 0},
        {"ScreenCX", (DWORD)::GetSystemMetrics(SM_CXSCREEN)},
        {"ScreenCY", (DWORD)::GetSystemMetrics(SM_CYSCREEN)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RegValue v = ReadValue(kSummaryKey, c.name);
        // Stops here when the value is missing, since the 0 expected for Bars would otherwise
        // match ReadValue's default.
        ASSERT_TRUE(v.present);
        EXPECT_EQ(v.type, (DWORD)REG_DWORD);
        EXPECT_EQ(v.size, 4u);
        EXPECT_EQ(v.value, c.value);
    }
    // No bar records beside it.
    HKEY hKey = nullptr;
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\OrvaneDockStateTest\\Workspace\\ControlBars-Bar0", 0,
                              KEY_READ, &hKey),
              ERROR_SUCCESS);
}

TEST_F(DockStateTest, LoadReadsBackWhatWasStored)
{
    CDockState saved;
    saved.SaveState(kProfile);
    // As if written on another screen.
    WriteValue(kSummaryKey, "ScreenCX", 800);
    WriteValue(kSummaryKey, "ScreenCY", 600);
    CDockState loaded;
    loaded.LoadState(kProfile);
    // 800 by 600 can only come from the two overwritten values, because SaveState had stored the
    // current screen's size.
    EXPECT_EQ(loaded.GetScreenSize(), CSize(800, 600));
    EXPECT_EQ(loaded.GetLoadedBarCount(), 0);
    EXPECT_EQ(loaded.m_arrBarInfo.GetSize(), 0);
}

// A first run has no record: the loaded one is empty, on the current screen.
TEST_F(DockStateTest, LoadWithoutARecordGivesAnEmptyOne)
{
    CDockState loaded;
    loaded.LoadState("Elsewhere\\ControlBars");
    EXPECT_EQ(loaded.GetScreenSize(), CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(loaded.GetLoadedBarCount(), 0);
    // Loading must not create the record it failed to find.
    EXPECT_FALSE(ReadValue("Software\\OrvaneDockStateTest\\Elsewhere\\ControlBars-Summary", "Bars").present);
}

// A frame's record is empty, and applying one leaves the frame as it was.
TEST_F(DockStateTest, AFramesRecordHoldsNoBars)
{
    // The test never deletes the frame itself; it ends it with DestroyWindow.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "dock state"));
    CDockState state;
    pFrame->GetDockState(state);
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 0);
    state.SaveState(kProfile);
    CDockState loaded;
    loaded.LoadState(kProfile);
    CRect before;
    pFrame->GetWindowRect(&before);
    pFrame->SetDockState(loaded);
    CRect after;
    pFrame->GetWindowRect(&after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(ReadValue(kSummaryKey, "Bars").value, 0u);
    pFrame->DestroyWindow();
}

}  // namespace
