// What the file dialog makes of its inputs and results without showing it:
// the '|' filter turned into the dialog's form, and the chosen paths split
// into folder, name, title and extension, also for multiple selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/CommonDialogs.h"

namespace
{

// Exercises CFileDialog through MakeFilter and through its public m_ofn. The result tests let
// SetResult lay out a buffer as the system would return it and point m_ofn at it, then read it
// back with the getters or with the GetStartPosition and GetNextPathName walk. The buffer belongs
// to the test and must outlive those reads, because m_ofn holds just a pointer into it.
TEST(FileDialogFilter, BarsBecomeNulsWithADoubleNulAtTheEnd)
{
    struct Case
    {
        const char* pszFilter;
        // Built with an explicit length, since a std::string made from a bare literal would stop
        // at the first nul. "Images|*.png" gives 6 + 1 + 5 characters and two nuls, 14 bytes.
        std::string expected;
    };
    const Case cases[] = {
        {"Images (*.png)|*.png|All files (*.*)|*.*||",
         std::string("Images (*.png)\0*.png\0All files (*.*)\0*.*\0\0", 42)},
        {"Images|*.png", std::string("Images\0*.png\0\0", 14)},
        {"", std::string("\0\0", 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileDialog::MakeFilter(c.pszFilter), c.expected) << "filter \"" << c.pszFilter << "\"";
}

// The dialog's result buffer as the system fills it.
void SetResult(CFileDialog& dlg, std::vector<char>& buffer, const std::string& result, bool bMulti)
{
    buffer.assign(result.begin(), result.end());
    // The first nul ends the last name and the second ends the list, so a walk over several names
    // stops at an empty string.
    buffer.push_back('\0');
    buffer.push_back('\0');
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = (DWORD)buffer.size();
    if (bMulti)
        dlg.m_ofn.Flags |= OFN_ALLOWMULTISELECT;
}

TEST(FileDialogResult, SelectionsSplitIntoFullPaths)
{
    struct Case
    {
        std::string result;
        bool bMulti;
        std::vector<std::string> paths;
    };
    // With multiple selection on, one chosen file is still a single full path, while several come
    // as the folder followed by bare names. "C:\" already ends in a backslash, so joining must not
    // add a second one.
    const Case cases[] = {
        {"C:\\pics\\a.png", false, {"C:\\pics\\a.png"}},
        {"C:\\pics\\a.png", true, {"C:\\pics\\a.png"}},
        {std::string("C:\\pics\0a.png\0b.jpg", 19), true, {"C:\\pics\\a.png", "C:\\pics\\b.jpg"}},
        {std::string("C:\\\0a.png\0b.jpg", 15), true, {"C:\\a.png", "C:\\b.jpg"}},
    };
    for (const Case& c : cases)
    {
        CFileDialog dlg(TRUE);
        std::vector<char> buffer;
        SetResult(dlg, buffer, c.result, c.bMulti);
        std::vector<std::string> paths;
        POSITION pos = dlg.GetStartPosition();
        // The limit of 10 ends the loop if the position fails to become null.
        while (pos != nullptr && paths.size() < 10)
            paths.push_back(std::string(dlg.GetNextPathName(pos)));
        EXPECT_EQ(paths, c.paths) << "result of " << c.result.size() << " bytes, multi " << c.bMulti;
        EXPECT_EQ(std::string(dlg.GetPathName()), c.paths.front());
    }
}

TEST(FileDialogResult, NameTitleAndExtensionComeFromTheLastPart)
{
    struct Case
    {
        const char* pszPath;
        const char* pszName;
        const char* pszTitle;
        const char* pszExt;
    };
    // The last dot splits title from extension, so photo.final.jpeg has the title photo.final. A
    // dot in a folder name such as dir.d must not count.
    const Case cases[] = {
        {"C:\\pics\\photo.final.jpeg", "photo.final.jpeg", "photo.final", "jpeg"},
        {"C:\\dir.d\\noext", "noext", "noext", ""},
        {"plain.txt", "plain.txt", "plain", "txt"},
    };
    for (const Case& c : cases)
    {
        CFileDialog dlg(FALSE);
        std::vector<char> buffer;
        SetResult(dlg, buffer, c.pszPath, false);
        EXPECT_EQ(std::string(dlg.GetFileName()), c.pszName) << c.pszPath;
        EXPECT_EQ(std::string(dlg.GetFileTitle()), c.pszTitle) << c.pszPath;
        EXPECT_EQ(std::string(dlg.GetFileExt()), c.pszExt) << c.pszPath;
    }
}

} // namespace
