// Paths as users type or paste them, turned into the drive paths that the
// file functions and the shell take.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>

#include "framework/TypedPath.h"

namespace {

// A folder of this test's own under the temporary folder, with a marker
// file, so that a result can be checked to name it.
class TypedPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(::GetTempPathA(sizeof(temp), temp), 0u);
        char full[MAX_PATH];
        ASSERT_NE(::GetLongPathNameA(temp, full, sizeof(full)), 0u);
        m_folder = std::string(full) + "orvane typed " + std::to_string(::GetCurrentProcessId());
        ASSERT_TRUE(::CreateDirectoryA(m_folder.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryA((m_folder + "\\sub").c_str(), nullptr));
        HANDLE marker = ::CreateFileA((m_folder + "\\marker").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(marker, INVALID_HANDLE_VALUE);
        ::CloseHandle(marker);
    }
    void TearDown() override
    {
        ::DeleteFileA((m_folder + "\\marker").c_str());
        ::RemoveDirectoryA((m_folder + "\\sub").c_str());
        ::RemoveDirectoryA(m_folder.c_str());
    }

    // The host's own path of the folder ("/tmp/..."), as a Linux user
    // writes it.
    std::string HostPath() const
    {
        typedef char*(CDECL * ToUnixName)(LPCWSTR);
        const ToUnixName toUnix =
            (ToUnixName)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
        if (toUnix == nullptr)
            return std::string();
        WCHAR wide[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, m_folder.c_str(), -1, wide, MAX_PATH);
        char* hostPath = toUnix(wide);
        std::string result = hostPath != nullptr ? hostPath : "";
        ::HeapFree(::GetProcessHeap(), 0, hostPath);
        return result;
    }

    static std::string Slashed(std::string path)
    {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }

    std::string m_folder;
};

TEST_F(TypedPathTest, EveryFormOfAFolderGivesItsDrivePath)
{
    const std::string host = HostPath();
    ASSERT_FALSE(host.empty()) << "the host path of " << m_folder << " is not known";
    const std::string cases[] = {
        m_folder,
        m_folder + "\\",
        "  " + m_folder + " \t",
        "\"" + m_folder + "\"",
        " \"" + m_folder + "\\\" ",
        Slashed(m_folder),
        Slashed(m_folder) + "/",
        m_folder + "\\sub\\..",
        m_folder + "\\.\\sub\\..\\\\",
        host,
        host + "/",
        "  " + host + "/sub/../ ",
    };
    for (const std::string& typed : cases) {
        const CString path = AfxTypedPath(typed.c_str());
        const std::string got = (LPCSTR)path;
        EXPECT_EQ(got.find('/'), std::string::npos) << "[" << typed << "] gave " << got;
        ASSERT_GE(got.size(), 3u) << "[" << typed << "] gave " << got;
        EXPECT_EQ(got.substr(1, 2), ":\\") << "[" << typed << "] gave " << got;
        EXPECT_NE(got.back(), '\\') << "[" << typed << "] gave " << got;
        EXPECT_NE(::GetFileAttributesA((got + "\\marker").c_str()), INVALID_FILE_ATTRIBUTES)
            << "[" << typed << "] gave " << got << ", which is not the folder";
    }
}

TEST_F(TypedPathTest, RootsKeepTheirSeparatorAndBlankTextNamesNothing)
{
    const struct
    {
        const char* typed;
        const char* path;
    } cases[] = {
        {"C:\\", "C:\\"},
        {"C:/", "C:\\"},
        {" C:\\\\ ", "C:\\"},
        {"C:\\windows\\..\\", "C:\\"},
        {"", ""},
        {"   ", ""},
        {"\"\"", ""},
        {"\" \"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ((LPCSTR)AfxTypedPath(c.typed), c.path) << "[" << c.typed << "]";
    EXPECT_STREQ((LPCSTR)AfxTypedPath(nullptr), "");
}

TEST_F(TypedPathTest, RelativePathsStartFromTheGivenFolder)
{
    // What a window that shows a folder means by a name typed there; the
    // current folder of the process is elsewhere.
    const std::string parent = m_folder.substr(0, m_folder.rfind('\\'));
    const std::string host = HostPath();
    ASSERT_FALSE(host.empty());
    const struct
    {
        std::string typed;
        std::string path;
    } cases[] = {
        {"sub", m_folder + "\\sub"},
        {"  sub/ ", m_folder + "\\sub"},
        {"\"sub\"", m_folder + "\\sub"},
        {".", m_folder},
        {"..", parent},
        {"sub\\..\\..", parent},
        {"\\", m_folder.substr(0, 3)},
        {m_folder + "\\sub", m_folder + "\\sub"},
        {host + "/sub", m_folder + "\\sub"},
        {"", ""},
    };
    char elsewhere[MAX_PATH];
    ASSERT_NE(::GetWindowsDirectoryA(elsewhere, sizeof(elsewhere)), 0u);
    char before[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryA(sizeof(before), before), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryA(elsewhere));
    for (const auto& c : cases)
        EXPECT_STREQ((LPCSTR)AfxTypedPath(c.typed.c_str(), m_folder.c_str()), c.path.c_str()) << "[" << c.typed << "]";
    // Without a folder, the current one.
    EXPECT_STREQ((LPCSTR)AfxTypedPath("sub", ""), (std::string(elsewhere) + "\\sub").c_str());
    ::SetCurrentDirectoryA(before);
}

// Forms the system would read otherwise than the user means, each with
// what the program means by it. Under Wine 8 the file functions drop a
// trailing dot or blank of a name (they would write and read "pic.jpg."
// as "pic.jpg") and take a device's name with any extension for the device
// ("con.jpg" is "\\.\con" to them): such a name is kept as typed, for the
// place that makes or opens the file to refuse it with the reason, not
// turned into another file or a device.
TEST_F(TypedPathTest, FormsTheSystemReadsOtherwiseGiveThePathMeant)
{
    const std::string host = HostPath();
    ASSERT_FALSE(host.empty());
    const std::string parent = m_folder.substr(0, m_folder.rfind('\\'));
    const std::string drive = m_folder.substr(0, 2);
    const struct
    {
        std::string typed;
        std::string path; // "" when the text names no path of a file
    } cases[] = {
        {"con.jpg", m_folder + "\\con.jpg"},
        {"CON", m_folder + "\\CON"},
        {"NUL.jpg", m_folder + "\\NUL.jpg"},
        {"sub\\COM1.png", m_folder + "\\sub\\COM1.png"},
        {"\"lpt1.txt\"", m_folder + "\\lpt1.txt"},
        {"pic.jpg.", m_folder + "\\pic.jpg."},
        {"pic.jpg. ", m_folder + "\\pic.jpg."},
        {"sub\\name .", m_folder + "\\sub\\name ."},
        {"new.\\", m_folder + "\\new."},
        {m_folder + "\\sub\\..\\aux.png", m_folder + "\\aux.png"},
        {".", m_folder},
        {"..", parent},
        // A drive alone is its root, not the folder the system last had
        // current there.
        {drive, drive + "\\"},
        {"C:", "C:\\"},
        // The host reads any run of slashes as its root.
        {"/" + host, m_folder},
        {"//" + host.substr(1), m_folder},
        {"///" + host.substr(1) + "/sub", m_folder + "\\sub"},
        // The system's namespaces: a drive's or a share's path is the plain
        // one, a device or a volume no folder.
        {"\\\\?\\C:\\", "C:\\"},
        {"\\\\?\\" + m_folder, m_folder},
        {"\\\\.\\" + m_folder + "\\sub", m_folder + "\\sub"},
        {"\\\\?\\UNC\\server\\share\\pics", "\\\\server\\share\\pics"},
        {"\\\\.\\con", ""},
        {"\\\\?\\C:", ""},
        {"\\\\.\\PhysicalDrive0", ""},
    };
    char elsewhere[MAX_PATH];
    ASSERT_NE(::GetWindowsDirectoryA(elsewhere, sizeof(elsewhere)), 0u);
    char before[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryA(sizeof(before), before), 0u);
    // The current folder elsewhere on the same drive: a drive alone must
    // not give it.
    ASSERT_TRUE(::SetCurrentDirectoryA(m_folder.c_str()));
    ASSERT_TRUE(::SetCurrentDirectoryA(elsewhere));
    for (const auto& c : cases)
        EXPECT_STREQ((LPCSTR)AfxTypedPath(c.typed.c_str(), m_folder.c_str()), c.path.c_str()) << "[" << c.typed << "]";
    ASSERT_TRUE(::SetCurrentDirectoryA(m_folder.c_str()));
    EXPECT_STREQ((LPCSTR)AfxTypedPath("con.jpg"), (m_folder + "\\con.jpg").c_str());
    EXPECT_STREQ((LPCSTR)AfxTypedPath(drive.c_str()), (drive + "\\").c_str());
    ::SetCurrentDirectoryA(before);
}

TEST_F(TypedPathTest, AHostPathOfNothingStillGivesADrivePath)
{
    // What is not there is reported by whoever looks: the path itself must
    // already be one the shell takes.
    const std::string missing = HostPath() + "/not here/either";
    const std::string got = (LPCSTR)AfxTypedPath(missing.c_str());
    EXPECT_EQ(got.find('/'), std::string::npos) << got;
    EXPECT_EQ(got.substr(1, 2), ":\\") << got;
    const std::string tail = "\\not here\\either";
    ASSERT_GT(got.size(), tail.size()) << got;
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail) << got;
}

} // namespace
