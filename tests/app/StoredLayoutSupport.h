// Tests that start the real program on a layout written to its registry
// beforehand: the rectangles as the toolkit stores them, and a fixture that
// gives each test an empty program key and a folder with one picture.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <stdint.h>
#include <string>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/app/ProgramInputSupport.h"

namespace apptest {

// The registry as the toolkit stores a rectangle: four 32-bit little-endian
// integers.
inline bool WriteRect(const std::string& key, const char* name, const RECT& r)
{
    const int32_t values[4] = {(int32_t)r.left, (int32_t)r.top, (int32_t)r.right, (int32_t)r.bottom};
    return ::RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), name, REG_BINARY, values, sizeof(values)) ==
           ERROR_SUCCESS;
}

inline bool ReadRect(const std::string& key, const char* name, RECT* r)
{
    int32_t values[4] = {};
    DWORD size = sizeof(values);
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_BINARY, nullptr, values, &size) !=
            ERROR_SUCCESS ||
        size != sizeof(values))
        return false;
    *r = RECT{values[0], values[1], values[2], values[3]};
    return true;
}

// No settings of the program's at the start and the end; `folder` holds
// a.bmp for the browser to show.
class StoredLayoutFixture : public ::testing::Test
{
protected:
    explicit StoredLayoutFixture(const char* folderPrefix) : m_folderPrefix(folderPrefix) {}
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder(m_folderPrefix);
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;

private:
    const char* m_folderPrefix;
};

} // namespace apptest
