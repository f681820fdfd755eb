// The application profile in the registry: where each value lands, with
// which type and bytes, read back through the registry API itself.
#include <gtest/gtest.h>

#include "framework/App.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// A title of its own per process, so that parallel runs never share keys.
std::string TestTitle()
{
    char title[64];
    snprintf(title, sizeof(title), "OrvaneProfileTest-%lu", (unsigned long)::GetCurrentProcessId());
    return title;
}

struct RawValue
{
    bool found = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

RawValue ReadRaw(const std::string& keyPath, const char* name)
{
    RawValue value;
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (::RegQueryValueExA(hKey, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS)
    {
        value.bytes.resize(size);
        if (::RegQueryValueExA(hKey, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS)
        {
            value.bytes.resize(size);
            value.found = true;
        }
    }
    ::RegCloseKey(hKey);
    return value;
}

bool KeyExists(const std::string& keyPath)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

void DeleteTree(const std::string& keyPath)
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str());
}

class ProfileTest : public ::testing::Test
{
protected:
    std::string m_title = TestTitle();
    CWinApp m_app{m_title.c_str()};

    void SetUp() override
    {
        DeleteTree("Software\\" + m_title);
        DeleteTree("Software\\OrvaneTestCompany");
    }
    void TearDown() override
    {
        DeleteTree("Software\\" + m_title);
        DeleteTree("Software\\OrvaneTestCompany");
    }
};

TEST_F(ProfileTest, EmptyRegistryKeyPutsSectionsDirectlyUnderTheTitle)
{
    m_app.SetRegistryKey("");
    BYTE blob[] = {0x00, 0xFF, 0x10, 0x80, 0x7F};
    ASSERT_TRUE(m_app.WriteProfileInt("App Settings", "Count", -2));
    ASSERT_TRUE(m_app.WriteProfileString("Directory", "Last Directory", "C:\\Pictures"));
    ASSERT_TRUE(m_app.WriteProfileBinary("App Settings", "Settings", blob, sizeof(blob)));

    const std::string base = "Software\\" + m_title;
    struct Case
    {
        const char* section;
        const char* entry;
        DWORD type;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"App Settings", "Count", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"Directory", "Last Directory", REG_SZ, {'C', ':', '\\', 'P', 'i', 'c', 't', 'u', 'r', 'e', 's', 0}},
        {"App Settings", "Settings", REG_BINARY, {0x00, 0xFF, 0x10, 0x80, 0x7F}},
    };
    for (const Case& c : cases)
    {
        RawValue raw = ReadRaw(base + "\\" + c.section, c.entry);
        ASSERT_TRUE(raw.found) << c.section << "/" << c.entry << " is not at HKCU\\" << base << "\\" << c.section;
        EXPECT_EQ(raw.type, c.type) << c.section << "/" << c.entry << " has the wrong registry type";
        EXPECT_EQ(raw.bytes, c.bytes) << c.section << "/" << c.entry << " has the wrong bytes";
    }
}

TEST_F(ProfileTest, NamedRegistryKeyAddsACompanyLevel)
{
    m_app.SetRegistryKey("OrvaneTestCompany");
    ASSERT_TRUE(m_app.WriteProfileInt("Image Options", "jpeg quality", 85));
    RawValue raw = ReadRaw("Software\\OrvaneTestCompany\\" + m_title + "\\Image Options", "jpeg quality");
    ASSERT_TRUE(raw.found) << "value not under HKCU\\Software\\<key>\\<title>\\<section>";
    EXPECT_EQ(raw.type, (DWORD)REG_DWORD);
    EXPECT_FALSE(KeyExists("Software\\" + m_title)) << "a title key was made outside the company key";
}

TEST_F(ProfileTest, ValuesReadBackAndWrongTypesGiveTheDefault)
{
    m_app.SetRegistryKey("");
    ASSERT_TRUE(m_app.WriteProfileInt("S", "int", 123456));
    ASSERT_TRUE(m_app.WriteProfileString("S", "text", "hello"));
    ASSERT_TRUE(m_app.WriteProfileString("S", "empty", ""));
    BYTE blob[300];
    for (int i = 0; i < 300; i++)
        blob[i] = (BYTE)(i * 7);
    ASSERT_TRUE(m_app.WriteProfileBinary("S", "blob", blob, sizeof(blob)));

    EXPECT_EQ(m_app.GetProfileInt("S", "int", -1), 123456u);
    EXPECT_STREQ((LPCSTR)m_app.GetProfileString("S", "text", "dflt"), "hello");
    EXPECT_STREQ((LPCSTR)m_app.GetProfileString("S", "empty", "dflt"), "") << "an empty string is a value, not a miss";
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary("S", "blob", &pData, &nBytes));
    ASSERT_EQ(nBytes, 300u);
    EXPECT_EQ(memcmp(pData, blob, sizeof(blob)), 0) << "binary value changed on the way";
    delete[] pData;

    struct Case
    {
        const char* what;
        const char* section;
        const char* entry;
    } misses[] = {
        {"missing entry", "S", "none"},
        {"missing section", "Nowhere", "int"},
        {"string read as int", "S", "text"},
        {"binary read as int", "S", "blob"},
    };
    for (const Case& c : misses)
        EXPECT_EQ(m_app.GetProfileInt(c.section, c.entry, 99), 99u) << c.what;
    EXPECT_STREQ((LPCSTR)m_app.GetProfileString("S", "int", "dflt"), "dflt") << "an int read as a string";
    EXPECT_FALSE(m_app.GetProfileBinary("S", "text", &pData, &nBytes)) << "a string read as binary";
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(nBytes, 0u);
}

TEST_F(ProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection)
{
    m_app.SetRegistryKey("");
    ASSERT_TRUE(m_app.WriteProfileString("Recent Visited Path", "Visited Path", "a"));
    ASSERT_TRUE(m_app.WriteProfileString("Recent Visited Path", "Other", "b"));
    const std::string section = "Software\\" + m_title + "\\Recent Visited Path";

    ASSERT_TRUE(m_app.WriteProfileString("Recent Visited Path", "Visited Path", nullptr));
    EXPECT_FALSE(ReadRaw(section, "Visited Path").found) << "the entry was not deleted";
    EXPECT_TRUE(ReadRaw(section, "Other").found) << "deleting one entry took another";
    EXPECT_TRUE(m_app.WriteProfileString("Recent Visited Path", "Visited Path", nullptr))
        << "deleting a missing entry is not an error";

    ASSERT_TRUE(m_app.WriteProfileString("Recent Visited Path", nullptr, nullptr));
    EXPECT_FALSE(KeyExists(section)) << "the section was not deleted";
}

} // namespace
