// What the command line starts, against a made-up file system: the editor
// on an existing file, the browser on a folder, a missing path or the start
// folder, the association removal for "/u" without a file; quotes, switches
// inside paths and the case of the switch. Then the editor's file list of a
// folder, and the browser's start folder when the line names none.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include "app/CommandLine.h"
#include "app/MainFrame.h"

namespace {

// Paths compare without regard to case, as the platform's file system does.
std::string Key(LPCSTR path)
{
    std::string key(path);
    for (char& c : key)
        c = (char)tolower((unsigned char)c);
    return key;
}

class CFakeFiles : public CFileProbe
{
public:
    std::map<std::string, DWORD> attributes;
    std::map<std::string, std::vector<Entry>> folders; // by pattern
    std::vector<std::string> listed;

    DWORD GetAttributes(LPCSTR path) override
    {
        auto found = attributes.find(Key(path));
        return found == attributes.end() ? INVALID_FILE_ATTRIBUTES : found->second;
    }
    BOOL ListFolder(LPCSTR pattern, std::vector<Entry>& entries) override
    {
        listed.push_back(pattern);
        auto found = folders.find(Key(pattern));
        if (found == folders.end())
            return FALSE;
        entries = found->second;
        return TRUE;
    }
};

CFakeFiles SampleFiles()
{
    CFakeFiles files;
    files.attributes[Key("Z:\\pics")] = FILE_ATTRIBUTE_DIRECTORY;
    files.attributes[Key("Z:\\my pics")] = FILE_ATTRIBUTE_DIRECTORY;
    files.attributes[Key("Z:\\pics\\a.jpg")] = FILE_ATTRIBUTE_ARCHIVE;
    files.attributes[Key("Z:\\my pics\\b.png")] = FILE_ATTRIBUTE_NORMAL;
    files.attributes[Key("Z:\\a/b.jpg")] = FILE_ATTRIBUTE_ARCHIVE;
    return files;
}

const char* ActionName(StartupAction action)
{
    switch (action) {
    case startBrowser:
        return "browser";
    case startEditor:
        return "editor";
    case startRemoveAssociations:
        return "remove associations";
    }
    return "?";
}

TEST(CommandLine, DecidesWhatTheProgramOpens)
{
    struct Case
    {
        const char* line;
        const char* action;
        const char* argument;      // after the quotes are gone
        const char* browserFolder; // "" is the start folder
    };
    const Case cases[] = {
        {"", "browser", "", ""},
        {"Z:\\pics\\a.jpg", "editor", "Z:\\pics\\a.jpg", ""},
        {"\"Z:\\my pics\\b.png\"", "editor", "Z:\\my pics\\b.png", ""},
        {"Z:\\pics", "browser", "Z:\\pics", "Z:\\pics"},
        {"\"Z:\\my pics\"", "browser", "Z:\\my pics", "Z:\\my pics"},
        // Only a leading quote: the last character goes all the same.
        {"\"Z:\\my pics\\b.png", "browser", "Z:\\my pics\\b.pn", "Z:\\my pics\\b.pn"},
        {"\"", "browser", "", ""},
        // A missing path counts as a folder.
        {"Z:\\gone\\c.jpg", "browser", "Z:\\gone\\c.jpg", "Z:\\gone\\c.jpg"},
        // "/u" alone: its argument is the whole line, which does not exist.
        {"/u", "remove associations", "/u", ""},
        {"/u ", "remove associations", "", ""},
        {"/u Z:\\pics", "remove associations", "Z:\\pics", ""},
        {"/u Z:\\gone", "remove associations", "Z:\\gone", ""},
        {"/u Z:\\pics\\a.jpg", "browser", "z:\\pics\\a.jpg", ""},
        // The switch is lower-cased only when a file follows.
        {"/U Z:\\pics", "browser", "Z:\\pics", "Z:\\pics"},
        {"/ed Z:\\pics\\a.jpg", "editor", "z:\\pics\\a.jpg", ""},
        {"/ED Z:\\Pics\\A.JPG", "editor", "z:\\pics\\a.jpg", ""},
        {"/ed \"Z:\\my pics\\b.png\"", "editor", "z:\\my pics\\b.png", ""},
        // "/ed" alone passes the whole line as the folder.
        {"/ed", "browser", "/ed", "/ed"},
        {"/ed Z:\\pics", "browser", "Z:\\pics", "Z:\\pics"},
        {"/p Z:\\pics\\a.jpg", "browser", "z:\\pics\\a.jpg", ""},
        {"/c Z:\\pics", "browser", "Z:\\pics", "Z:\\pics"},
        // A slash inside the path starts a switch: "b.jpg" here.
        {"/ed Z:\\a/b.jpg", "browser", "z:\\a/b.jpg", ""},
        {"Z:\\a/b.jpg", "browser", "z:\\a/b.jpg", ""},
    };
    for (const Case& c : cases) {
        CFakeFiles files = SampleFiles();
        const StartupDecision decision = DecideStartup(c.line, files);
        EXPECT_STREQ(ActionName(decision.action), c.action) << "line [" << c.line << "]";
        EXPECT_STREQ((LPCSTR)decision.argument, c.argument) << "line [" << c.line << "]";
        if (decision.action == startBrowser)
            EXPECT_STREQ((LPCSTR)decision.browserFolder, c.browserFolder) << "line [" << c.line << "]";
    }
}

TEST(CommandLine, SplitsSwitchAndArgumentAtTheFirstBlank)
{
    struct Case
    {
        const char* line;
        BOOL hasSwitch;
        const char* switchText;
        const char* argument;
    };
    const Case cases[] = {
        {"Z:\\pics", FALSE, "", "Z:\\pics"},
        {"/ed Z:\\my pics\\x.jpg", TRUE, "ed", "Z:\\my pics\\x.jpg"},
        {"/ed", TRUE, "ed", "/ed"},
        {"/x /y", TRUE, "y", "/y"},
        {"/x /y z", TRUE, "y", "z"},
        {"/ed  Z:\\x.jpg", TRUE, "ed", " Z:\\x.jpg"},
    };
    for (const Case& c : cases) {
        const CommandLineParts parts = ParseCommandLine(c.line);
        EXPECT_EQ(parts.hasSwitch, c.hasSwitch) << c.line;
        EXPECT_STREQ((LPCSTR)parts.switchText, c.switchText) << c.line;
        EXPECT_STREQ((LPCSTR)parts.argument, c.argument) << c.line;
    }
}

TEST(CommandLine, TheFolderPartEndsBeforeTheLastBackslash)
{
    EXPECT_STREQ((LPCSTR)FolderPartOf("Z:\\pics\\a.jpg"), "Z:\\pics");
    EXPECT_STREQ((LPCSTR)FolderPartOf("Z:\\a.jpg"), "Z:");
    EXPECT_STREQ((LPCSTR)FolderPartOf("a.jpg"), "a.jpg");
}

std::vector<std::string> Strings(const std::vector<CString>& list)
{
    std::vector<std::string> result;
    for (const CString& s : list)
        result.push_back((LPCSTR)s);
    return result;
}

TEST(EditorFileList, HoldsTheFolderImagesInEnumerationOrder)
{
    CFakeFiles files;
    files.folders[Key("Z:\\pics\\*.*")] = {
        {".", FILE_ATTRIBUTE_DIRECTORY}, {"..", FILE_ATTRIBUTE_DIRECTORY}, {"b.png", FILE_ATTRIBUTE_ARCHIVE},
        {"sub.jpg", FILE_ATTRIBUTE_DIRECTORY}, {"A.JPG", FILE_ATTRIBUTE_ARCHIVE}, {"notes.txt", 0},
        {"c.TIF", FILE_ATTRIBUTE_READONLY}, {"noextension", 0}};
    int current = -1;
    const std::vector<CString> list = ListImageFiles("Z:\\pics", "z:\\pics\\a.jpg", files, &current);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"Z:\\pics\\b.png", "Z:\\pics\\A.JPG", "Z:\\pics\\c.TIF"}));
    EXPECT_EQ(current, 1);

    // A file that names no image type is left out: the first image is current.
    const std::vector<CString> fromText = ListImageFiles("Z:\\pics", "Z:\\pics\\notes.txt", files, &current);
    EXPECT_EQ(fromText.size(), 3u);
    EXPECT_EQ(current, 0);
}

TEST(EditorFileList, EdgeFolders)
{
    struct Case
    {
        const char* folder;
        const char* file;
        std::vector<CFileProbe::Entry> entries; // none: cannot be enumerated
        bool listable;
        const char* pattern;
        std::vector<std::string> list;
    };
    const Case cases[] = {
        // The file alone in its folder.
        {"Z:\\one", "Z:\\one\\x.bmp", {{"x.bmp", 0}}, true, "Z:\\one\\*.*", {"Z:\\one\\x.bmp"}},
        // A folder that cannot be enumerated: the file alone.
        {"Z:\\locked", "Z:\\locked\\x.bmp", {}, false, "Z:\\locked\\*.*", {"Z:\\locked\\x.bmp"}},
        // No image at all: an empty list.
        {"Z:\\text", "Z:\\text\\a.txt", {{"a.txt", 0}}, true, "Z:\\text\\*.*", {}},
        // A folder part that ends in a backslash gets no second one.
        {"Z:\\", "Z:\\x.gif", {{"x.gif", 0}}, true, "Z:\\*.*", {"Z:\\x.gif"}},
    };
    for (const Case& c : cases) {
        CFakeFiles files;
        if (c.listable)
            files.folders[Key(c.pattern)] = c.entries;
        int current = -1;
        const std::vector<CString> list = ListImageFiles(c.folder, c.file, files, &current);
        EXPECT_EQ(Strings(list), c.list) << c.file;
        EXPECT_EQ(current, 0) << c.file;
        ASSERT_EQ(files.listed.size(), 1u);
        EXPECT_EQ(files.listed[0], c.pattern);
    }
}

BOOL ExistsInSample(LPCSTR path)
{
    return lstrcmpiA(path, "Z:\\last") == 0 || lstrcmpiA(path, "Z:\\fixed") == 0;
}

TEST(StartFolder, LastVisitedOrFixedFolderWhenTheyStillExist)
{
    struct Case
    {
        BOOL startInLast;
        const char* fixed;
        const char* last;
        const char* chosen;
    };
    const Case cases[] = {
        {TRUE, "Z:\\fixed", "Z:\\last", "Z:\\last"},
        // The last visited folder was deleted: My Pictures.
        {TRUE, "Z:\\fixed", "Z:\\deleted", "Z:\\pictures"},
        {FALSE, "Z:\\fixed", "Z:\\last", "Z:\\fixed"},
        // The fixed folder is gone: the last visited one, whether or not it exists.
        {FALSE, "Z:\\gone", "Z:\\last", "Z:\\last"},
        {FALSE, "", "Z:\\deleted", "Z:\\deleted"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ((LPCSTR)ChooseStartFolder(c.startInLast, c.fixed, c.last, "Z:\\pictures", ExistsInSample),
                     c.chosen)
            << c.startInLast << " " << c.fixed << " " << c.last;
}

} // namespace
