// The program's registrations in the shell, written under keys of the test
// (the classes and user roots redirected): registration and removal of the
// associations value by value, including extensions another program owns,
// the saved "Progid" over repeated registrations and the quoted commands;
// the rows' extensions that the program can open; folder verbs; the shell
// icon positions; and the texts OpenUrl and Help build.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include "app/ShellIntegration.h"

namespace {

// Runs the shell registration functions against a scratch registry tree and reads the results back
// with plain registry calls. The fixture opens two keys under kTestRoot and passes them to
// SetShellRegistryRoots, so the functions under test and the Put, Get and KeyExists helpers work
// on the same m_classes and m_user. Table tests put a starting state in place, run the operations
// and compare what is left. Tests of pure text or index work need no fixture, though the module's
// icon test writes to the shared association table.
const char kTestRoot[] = "Software\\OrvaneShellTest";
const char kExt[] = ".jpg";
// The class that registration is expected to write for kExt: a fixed prefix with the extension,
// dot included, appended.
const char kClass[] = "Orvane 2.0.jpg";
const char kFileExts[] = "Software\\Microsoft\\windows\\CurrentVersion\\Explorer\\FileExts\\.jpg";

// A value that is absent.
const char* const kAbsent = nullptr;

// What the two keys of one extension hold. A null text is an absent value;
// a missing key has every value absent and is also checked for absence.
struct ExtensionState {
    // The default value under the classes root names the class that owns the extension; "Previous
    // Class" beside it keeps the owner that registration displaced.
    const char* extDefault;
    const char* extPrevious;
    const char* extsDefault;
    const char* extsPrevious;
    // Progid and prev_progid exist only on the FileExts side: registration may move the first into
    // the second, and removal moves it back.
    const char* progid;
    const char* prevProgid;
    // Kept apart from the values, because a key without values and a missing key both read as six
    // absent texts.
    bool extKey;
    bool extsKey;
};

// Gives each test empty classes and user roots, and helpers that bypass the functions under test
// so that these cannot vouch for themselves.
class ShellRegistryTest : public ::testing::Test
{
protected:
    // Deletes the tree before creating it, so values left by an interrupted run cannot leak into
    // this one. Both handles must be open before the roots are redirected to them.
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestRoot) + "\\Classes").c_str(),
                                                   0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_classes, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestRoot) + "\\User").c_str(), 0,
                                                   nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_user, nullptr));
        SetShellRegistryRoots(m_classes, m_user);
    }
    // The redirection is lifted before the handles are closed; otherwise the code under test would
    // still hold closed keys.
    void TearDown() override
    {
        SetShellRegistryRoots(nullptr, nullptr);
        ::RegCloseKey(m_classes);
        ::RegCloseKey(m_user);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
    }

    // Creates the key on the way if it is missing. A null name means the key's default value. The
    // ASSERT leaves only this helper, not the test that called it.
    static void Put(HKEY root, const char* key, const char* name, const char* text)
    {
        // A null text writes nothing and does not create the key either, which lets Arrange pass
        // absent fields straight through.
        if (text == nullptr)
            return;
        HKEY k = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
        ::RegSetValueExA(k, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
        ::RegCloseKey(k);
    }
    // Sees a key even when it holds no values, which Get cannot tell from a missing one.
    static bool KeyExists(HKEY root, const char* key)
    {
        HKEY k = nullptr;
        if (::RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(k);
        return true;
    }
    // "<absent>" for a missing value.
    static std::string Get(HKEY root, const char* key, const char* name)
    {
        HKEY k = nullptr;
        if (::RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return "<absent>";
        char buffer[600];
        // Holds back one byte for the terminator added below, since the registry may return a
        // string stored without one. A value longer than 599 bytes fails the query and reads as
        // absent.
        DWORD size = sizeof(buffer) - 1;
        DWORD type = 0;
        const LONG result = ::RegQueryValueExA(k, name, nullptr, &type, (BYTE*)buffer, &size);
        ::RegCloseKey(k);
        if (result != ERROR_SUCCESS)
            return "<absent>";
        buffer[size] = '\0';
        return buffer;
    }
    // Turns a null field into the same text Get returns for a missing value, so the two sides
    // compare directly.
    static std::string Show(const char* text) { return text ? text : "<absent>"; }

    // Expects the freshly emptied roots of SetUp: absent fields are skipped, not deleted, so older
    // values would remain.
    void Arrange(const ExtensionState& s)
    {
        if (s.extKey)
            Put(m_classes, kExt, nullptr, "");
        // The empty text above was only a way to create the key. Without this deletion the default
        // would be present but empty, a different state from absent.
        if (s.extKey && s.extDefault == nullptr)
            ::RegDeleteKeyValueA(m_classes, kExt, nullptr);
        Put(m_classes, kExt, nullptr, s.extDefault);
        Put(m_classes, kExt, "Previous Class", s.extPrevious);
        if (s.extsKey) {
            // A throwaway value creates the key, so that it can exist with none of the four values
            // set.
            Put(m_user, kFileExts, "x", "");
            ::RegDeleteKeyValueA(m_user, kFileExts, "x");
        }
        Put(m_user, kFileExts, nullptr, s.extsDefault);
        Put(m_user, kFileExts, "Previous Class", s.extsPrevious);
        Put(m_user, kFileExts, "Progid", s.progid);
        Put(m_user, kFileExts, "prev_progid", s.prevProgid);
    }
    // Uses EXPECT throughout, so one wrong value does not hide the others; the label names the
    // table row in each message.
    void ExpectState(const ExtensionState& s, const std::string& label)
    {
        EXPECT_EQ(Show(s.extDefault), Get(m_classes, kExt, nullptr)) << label << ": HKCR\\.jpg default";
        EXPECT_EQ(Show(s.extPrevious), Get(m_classes, kExt, "Previous Class")) << label << ": HKCR\\.jpg Previous Class";
        EXPECT_EQ(Show(s.extsDefault), Get(m_user, kFileExts, nullptr)) << label << ": FileExts default";
        EXPECT_EQ(Show(s.extsPrevious), Get(m_user, kFileExts, "Previous Class")) << label << ": FileExts Previous Class";
        EXPECT_EQ(Show(s.progid), Get(m_user, kFileExts, "Progid")) << label << ": FileExts Progid";
        EXPECT_EQ(Show(s.prevProgid), Get(m_user, kFileExts, "prev_progid")) << label << ": FileExts prev_progid";
        EXPECT_EQ(s.extKey, KeyExists(m_classes, kExt)) << label << ": HKCR\\.jpg key";
        EXPECT_EQ(s.extsKey, KeyExists(m_user, kFileExts)) << label << ": FileExts key";
    }

    // Opened by SetUp and closed by TearDown; the code under test only borrows them through the
    // redirected roots.
    HKEY m_classes = nullptr;
    HKEY m_user = nullptr;
};

TEST_F(ShellRegistryTest, RegistrationAndRemovalLeaveTheRightValues)
{
    // ops: R registers .jpg, U removes it, in order.
    struct Case {
        const char* name;
        ExtensionState before;
        // Must not be empty: its last letter also decides the final IsAssociated check.
        const char* ops;
        ExtensionState after;
    };
    // The repeated registrations matter most for Progid. The first R moves "pid" to prev_progid
    // and leaves no Progid, so a second R that saved again would replace "pid" with an empty text.
    // The RR row checks that it is kept, and the RRU row that removal can still restore it.
    const Case cases[] = {
        {"another class is kept as Previous Class",
         {"jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, true, false}, "R",
         {kClass, "jpegfile", kClass, kAbsent, kAbsent, kAbsent, true, true}},
        {"a second registration changes nothing",
         {"jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, true, false}, "RR",
         {kClass, "jpegfile", kClass, kAbsent, kAbsent, kAbsent, true, true}},
        {"removal gives the earlier class back",
         {"jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, true, false}, "RU",
         {"jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, true, false}},
        {"register twice then remove",
         {"jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, true, false}, "RRU",
         {"jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, true, false}},
        {"removing another program's extension touches nothing",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, "pid", kAbsent, true, true}, "U",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, "pid", kAbsent, true, true}},
        {"a stale Previous Class under another's extension is left alone",
         {"otherfile", "jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, true, false}, "U",
         {"otherfile", "jpegfile", kAbsent, kAbsent, kAbsent, kAbsent, true, false}},
        {"nothing registered anywhere: removal creates nothing",
         {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, false, false}, "U",
         {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, false, false}},
        {"an extension taken from no class goes away again",
         {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, false, false}, "RU",
         {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, false, false}},
        {"ours with an empty Previous Class: the default goes",
         {kClass, "", kAbsent, kAbsent, kAbsent, kAbsent, true, false}, "U",
         {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, false, false}},
        {"FileExts without default: Progid untouched",
         {"jpegfile", kAbsent, kAbsent, kAbsent, "pid", kAbsent, true, true}, "R",
         {kClass, "jpegfile", kClass, kAbsent, "pid", kAbsent, true, true}},
        {"FileExts with default: Progid moves to prev_progid",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, "pid", kAbsent, true, true}, "R",
         {kClass, "jpegfile", kClass, "jpegfile", kAbsent, "pid", true, true}},
        {"FileExts with default and no Progid: an empty prev_progid",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, kAbsent, kAbsent, true, true}, "R",
         {kClass, "jpegfile", kClass, "jpegfile", kAbsent, "", true, true}},
        {"a second registration keeps the saved prev_progid",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, "pid", kAbsent, true, true}, "RR",
         {kClass, "jpegfile", kClass, "jpegfile", kAbsent, "pid", true, true}},
        {"removal writes prev_progid back as Progid",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, "pid", kAbsent, true, true}, "RRU",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, "pid", kAbsent, true, true}},
        {"an empty prev_progid writes no Progid",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, kAbsent, kAbsent, true, true}, "RU",
         {"jpegfile", kAbsent, "jpegfile", kAbsent, kAbsent, kAbsent, true, true}},
        {"FileExts taken by another program after ours is left alone",
         {kClass, "jpegfile", "otherfile", "jpegfile", "p", "pid", true, true}, "U",
         {"jpegfile", kAbsent, "otherfile", "jpegfile", "p", "pid", true, true}},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp once, so each case first undoes the previous
        // setup and then builds a new one. The last SetUp is left for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        Arrange(c.before);
        for (const char* op = c.ops; *op; ++op) {
            if (*op == 'R')
                RegisterAssociation(kExt, "JPEG", 5);
            else
                UnregisterAssociation(kExt, "JPEG", FALSE);
        }
        ExpectState(c.after, c.name);
        // A sequence ending in R must leave the extension ours; one ending in U must not, whoever
        // owns it afterwards.
        EXPECT_EQ(std::string(c.ops).back() == 'R', IsAssociated(kExt) != FALSE) << c.name;
    }
}

TEST_F(ShellRegistryTest, ClassKeysHoldQuotedCommandsAndTheIcon)
{
    // The 9 is the icon position, expected again as ",9" after the program's path in DefaultIcon.
    RegisterAssociation(".png", "Portable Nework Graphics", 9);
    const std::string path = (LPCSTR)ProgramPath();
    const char* cls = "Orvane 2.0.png";
    struct Case {
        std::string key;
        std::string value;
    };
    // Each text is a key's default value, so one lookup with a null name serves the whole table.
    const Case cases[] = {
        {cls, "Portable Nework Graphics"},
        {std::string(cls) + "\\DefaultIcon", path + ",9"},
        {std::string(cls) + "\\shell\\OrvaneOpen", "Edit With Orvane"},
        {std::string(cls) + "\\shell\\OrvaneOpen\\command", "\"" + path + "\" /ed \"%1\""},
        {std::string(cls) + "\\shell\\open", "Open With Orvane"},
        {std::string(cls) + "\\shell\\open\\command", "\"" + path + "\" \"%1\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Get(m_classes, c.key.c_str(), nullptr)) << c.key;
    // Removal keeps the class keys.
    UnregisterAssociation(".png", "", FALSE);
    EXPECT_TRUE(KeyExists(m_classes, cls));
    // The extension was already released by the call before, so the class key has to go even
    // though nothing is associated any more.
    UnregisterAssociation(".png", "", TRUE);
    EXPECT_FALSE(KeyExists(m_classes, cls));
}

TEST(ShellCommandText, PathWithBlanksIsQuoted)
{
    // The program and the placeholder carry separate quotes: without the first pair the command
    // would break at the blank in "Program Files", without the second a picture path with blanks
    // would arrive in pieces.
    EXPECT_EQ(std::string("\"C:\\Program Files\\Orvane\\Orvane.exe\" \"%1\""),
              (LPCSTR)OpenCommandText("C:\\Program Files\\Orvane\\Orvane.exe"));
    EXPECT_EQ(std::string("\"C:\\Program Files\\Orvane\\Orvane.exe\" /ed \"%1\""),
              (LPCSTR)EditCommandText("C:\\Program Files\\Orvane\\Orvane.exe"));
}

TEST(AssociationRows, OnlyExtensionsTheProgramOpensAreUsed)
{
    // An empty text marks a format with no extension the program can open. Looking up a format not
    // listed here also yields an empty text, so a new row fails as soon as it maps an extension.
    std::map<std::string, std::string> expected = {
        {"BMP", ".bmp"},  {"GIF", ".gif"},       {"ICO", ".ico"}, {"J2K", ""},     {"JBG", ""},
        {"JPEG", ".jpg .jpeg"}, {"MNG", ""},      {"PCD", ".pcd"}, {"PCX", ".pcx"}, {"PNG", ".png"},
        {"PSD", ".psd"},  {"TGA", ".tga"},       {"TIF", ".tif .tiff"}, {"WBMP", ".wbmp"}, {"WMF", ".wmf .emf"},
    };
    for (int row = 0; row < kAssociationRowCount; row++) {
        const char* format = AssociationTable()[row].format;
        std::string joined;
        // Joined in the order returned, so ".jpeg .jpg" would fail for JPEG.
        for (const CString& e : RowExtensions(row))
            joined += (joined.empty() ? "" : " ") + std::string((LPCSTR)e);
        EXPECT_EQ(expected[format], joined) << format;
        EXPECT_EQ(!joined.empty(), RowHasMappedExtension(row) != FALSE) << format;
    }
    // The nearest index on either side of the valid range must give an empty list.
    EXPECT_TRUE(RowExtensions(-1).empty());
    EXPECT_TRUE(RowExtensions(kAssociationRowCount).empty());
}

TEST_F(ShellRegistryTest, RowIsAssociatedOnlyWhenEveryExtensionIs)
{
    // Row numbers are positions in the association table; the check on JPEG below stops the test
    // if the rows have moved.
    const int jpeg = 5;
    const int j2k = 3;
    ASSERT_STREQ("JPEG", AssociationTable()[jpeg].format);
    EXPECT_FALSE(IsRowAssociated(jpeg));
    ApplyAssociationRow(jpeg, TRUE);
    EXPECT_TRUE(IsRowAssociated(jpeg));
    EXPECT_EQ("<absent>", Get(m_classes, ".jpe", nullptr)) << "an extension the program cannot open";
    // Takes back one of the row's two extensions. ".jpg" is still ours, but the row as a whole no
    // longer counts as associated.
    UnregisterAssociation(".jpeg", "", FALSE);
    EXPECT_FALSE(IsRowAssociated(jpeg));
    ApplyAssociationRow(j2k, TRUE);
    // A row with no usable extension must not pass as "all associated" merely because there is
    // nothing to check.
    EXPECT_FALSE(IsRowAssociated(j2k));
    EXPECT_FALSE(KeyExists(m_classes, ".jp2"));
}

TEST_F(ShellRegistryTest, RemoveAllGivesBackOursAndLeavesOthers)
{
    // ".png" has an owner that our registration displaces and removal must restore. ".gif" has one
    // too, but its row is skipped below, so removal meets an extension that was never ours.
    Put(m_classes, ".png", nullptr, "pngfile");
    Put(m_classes, ".gif", nullptr, "giffile");
    for (int row = 0; row < kAssociationRowCount; row++)
        if (AssociationTable()[row].format != std::string("GIF"))
            ApplyAssociationRow(row, TRUE);
    RemoveAllAssociations();
    EXPECT_EQ("pngfile", Get(m_classes, ".png", nullptr));
    EXPECT_EQ("giffile", Get(m_classes, ".gif", nullptr));
    // These had no owner before, so the whole key must disappear, not just its default value.
    for (const char* ext : {".bmp", ".jpg", ".tif", ".wmf"}) {
        EXPECT_FALSE(KeyExists(m_classes, ext)) << ext;
        EXPECT_FALSE(IsAssociated(ext)) << ext;
    }
}

TEST_F(ShellRegistryTest, FolderVerbsOnAndOff)
{
    const std::string path = (LPCSTR)ProgramPath();
    // The first argument picks one of two folder kinds, TRUE being the one under "Directory"; the
    // second turns its verb on or off.
    RegisterFolderVerb(TRUE, TRUE);
    EXPECT_TRUE(IsFolderVerbRegistered(TRUE));
    EXPECT_FALSE(IsFolderVerbRegistered(FALSE));
    EXPECT_EQ("Browse with Orvane", Get(m_classes, "Directory\\shell\\OrvaneBrowse", nullptr));
    EXPECT_EQ("\"" + path + "\" \"%1\"", Get(m_classes, "Directory\\shell\\OrvaneBrowse\\command", nullptr));
    RegisterFolderVerb(FALSE, TRUE);
    EXPECT_TRUE(IsFolderVerbRegistered(FALSE));
    // Turned off while the other kind is on, to show that the two registrations do not disturb
    // each other.
    RegisterFolderVerb(TRUE, FALSE);
    EXPECT_FALSE(IsFolderVerbRegistered(TRUE));
    EXPECT_FALSE(KeyExists(m_classes, "Directory\\shell\\OrvaneBrowse"));
    EXPECT_TRUE(IsFolderVerbRegistered(FALSE));
    RegisterFolderVerb(FALSE, FALSE);
    EXPECT_FALSE(IsFolderVerbRegistered(FALSE));
}

TEST(ShellIconIndexes, PositionAmongAllIconGroups)
{
    struct Case {
        const char* name;
        // Icon group ids in the order they are met; a row's index is the position of its id in
        // this list.
        std::vector<UINT> groups;
        int firstIndex;  // row 0
        int lastIndex;   // row 14; -1 when it stays unplaced
    };
    // Fifteen consecutive ids, one for each of rows 0 to 14.
    std::vector<UINT> plain;
    for (UINT id = 240; id <= 254; id++)
        plain.push_back(id);
    // Three groups in front shift every row by three: row 0 lands on 3 and row 14 on 17.
    std::vector<UINT> after = {0, 128, 129};
    after.insert(after.end(), plain.begin(), plain.end());
    // Id 245 now stands at positions 5 and 6, which pushes 254, the last row's group, from 14 to
    // 15.
    std::vector<UINT> gap = plain;
    gap.insert(gap.begin() + 5, 245);  // 245 twice: the second is only counted
    // Leaves out 254, so row 14 finds no group while row 0 keeps position 0.
    std::vector<UINT> missing(plain.begin(), plain.end() - 1);
    const Case cases[] = {
        {"only the rows' groups", plain, 0, 14},
        {"other groups first (a named one too)", after, 3, 17},
        {"a group met twice counts its position", gap, 0, 15},
        {"a missing last group leaves its row unplaced", missing, 0, -1},
    };
    for (const Case& c : cases) {
        // Works on a copy, so the shared association table keeps its own indexes.
        AssociationRow rows[kAssociationRowCount];
        for (int i = 0; i < kAssociationRowCount; i++) {
            rows[i] = AssociationTable()[i];
            // -1 tells a row that was never placed from one placed at position 0.
            rows[i].shellIconIndex = -1;
        }
        AssignShellIconIndexes(c.groups, rows);
        EXPECT_EQ(c.firstIndex, rows[0].shellIconIndex) << c.name;
        EXPECT_EQ(c.lastIndex, rows[14].shellIconIndex) << c.name;
    }
}

// The program's resources are linked into the test: the rows' icon groups
// are its own, so their positions follow one another.
TEST(ShellIconIndexes, RowsFindTheirGroupsInTheModule)
{
    // The table is shared by the whole process, so earlier results are cleared first; whatever is
    // read below comes from this call.
    for (int i = 0; i < kAssociationRowCount; i++)
        AssociationTable()[i].shellIconIndex = -1;
    ComputeShellIconIndexes(nullptr);
    const int first = AssociationTable()[0].shellIconIndex;
    EXPECT_GE(first, 1) << "the program's own icon comes first";
    for (int i = 0; i < kAssociationRowCount; i++) {
        EXPECT_EQ(first + i, AssociationTable()[i].shellIconIndex) << AssociationTable()[i].format;
        // Shows that the row's id names an icon that really loads. LoadIcon returns a shared icon,
        // so it is not destroyed here.
        HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(AssociationTable()[i].iconId));
        EXPECT_NE(nullptr, icon) << AssociationTable()[i].format;
    }
}

// ShellExecute answers 2 for a missing page; the .htm handler's command line
// then gets the quoted path. The handler here records its argument.
TEST_F(ShellRegistryTest, OpenUrlFallsBackToTheHtmlHandler)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    // GetTempPath ends its result with a backslash, so the name is appended directly. The file is
    // deleted before use, as an old record would pass for a new one.
    const std::string record = std::string(temp) + "orvane-openurl.txt";
    ::DeleteFileA(record.c_str());
    // The quotes belong to the argument itself and are expected again in the recorded text.
    const std::string page = "\"C:\\no such folder\\help\\en\\index.html\"";

    // No .htm class at all: the shell's failure comes back, nothing runs.
    EXPECT_LE((INT_PTR)OpenUrl(page.c_str(), SW_SHOWNORMAL), 32);

    // Builds the chain from extension to class to open command that the fallback has to follow.
    Put(m_classes, ".htm", nullptr, "recorderhtml");
    Put(m_classes, "recorderhtml\\shell\\open\\command", nullptr,
        ("C:\\windows\\system32\\cmd.exe /c echo>" + record + " \"%1\"").c_str());
    // ShellExecute reports success above 32 and WinExec above 31, so this bound accepts either.
    // SW_HIDE keeps the command window off the screen.
    EXPECT_GT((INT_PTR)OpenUrl(page.c_str(), SW_HIDE), 31);
    std::string recorded;
    // The handler runs as a separate process, so its file is polled for up to 100 * 50 ms = 5
    // seconds, ending at the first read that finds text.
    for (int i = 0; i < 100 && recorded.empty(); i++) {
        ::Sleep(50);
        // Sharing for reading and writing lets the file be opened while the handler may still have
        // it open.
        HANDLE file = ::CreateFileA(record.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        char buffer[512];
        DWORD got = 0;
        if (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr))
            recorded.assign(buffer, got);
        ::CloseHandle(file);
    }
    ::DeleteFileA(record.c_str());
    // Only the beginning has to match, which allows for the line break echo adds. If nothing was
    // recorded, find returns npos and the check fails.
    EXPECT_EQ(0u, recorded.find(page)) << recorded;
}

TEST(OpenUrlText, CommandCutAtThePlaceholder)
{
    struct Case {
        const char* line;
        const char* cut;
    };
    // The cut falls before the placeholder's opening quote, if it has one, and drops all that
    // follows, so the third row loses " -x" as well. A line without a placeholder comes back
    // whole.
    const Case cases[] = {
        {"\"C:\\b\\browser.exe\" \"%1\"", "\"C:\\b\\browser.exe\" "},
        {"C:\\b\\browser.exe %1", "C:\\b\\browser.exe "},
        {"C:\\b\\browser.exe -nohome \"%1\" -x", "C:\\b\\browser.exe -nohome "},
        {"winebrowser", "winebrowser"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.cut), (LPCSTR)CutCommandAtPlaceholder(c.line)) << c.line;
}

TEST(OpenUrlText, HelpPageBesideTheProgram)
{
    struct Case {
        const char* program;
        const char* page;
        const char* target;
    };
    // The program's file name is replaced by the page, with one backslash between them whether or
    // not the page starts with one. Doubled backslashes shrink to single ones, and the result is
    // quoted because the folder may contain blanks.
    const Case cases[] = {
        {"C:\\Program Files\\Orvane\\Orvane.exe", "\\help\\en\\index.html",
         "\"C:\\Program Files\\Orvane\\help\\en\\index.html\""},
        {"C:\\Orvane.exe", "help\\en\\index.html", "\"C:\\help\\en\\index.html\""},
        {"Z:\\\\build\\\\Orvane.exe", "\\\\help\\en\\index.html", "\"Z:\\build\\help\\en\\index.html\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.target), (LPCSTR)HelpPageTarget(c.program, c.page)) << c.program;
}

} // namespace
