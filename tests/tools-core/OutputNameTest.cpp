// Output names of the batch jobs: the naming modes, the folder's trailing
// blanks and backslash, the number width, the extension of each output
// format, and the claims that keep one output from replacing an input or an
// earlier output of the same job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/core/OutputName.h"
#include "tools/core/OutputNameClaims.h"

namespace {

// One row holds the settings, input and number for a single MakeOutputPath call and the whole path
// it must give. The number shows only in the mode 2 names; the mode 3 row passes 9 and still gets
// its input path back.
struct NameCase {
    const char* what;
    const char* folder;
    int32_t mode;
    const char* prefix;
    int32_t numberWidth;
    int32_t outputType;
    const char* input;
    int32_t number;
    const char* expected;
};

// Mode 0 takes the name up to its last dot, mode 1 the name with its extension, mode 2 the prefix
// and the padded number, mode 3 the input path untouched. Mode 2 with prefix NewImage, width 4 and
// number 1 gives NewImage0001, and type 3 adds .jpg. The width is held to 1 through 20, so 400
// with number 7 gives 20 digits.
const NameCase kNameCases[] = {
    {"title keeps inner dots", "D:\\out", 0, "", 4, 3, "C:\\in\\photo.final.bmp", 1, "D:\\out\\photo.final.jpg"},
    {"title of a name without a dot is empty", "D:\\out", 0, "", 4, 3, "C:\\in\\README", 1, "D:\\out\\.jpg"},
    {"title of a bare name", "D:\\out", 0, "", 4, 4, "shot.gif", 1, "D:\\out\\shot.png"},
    {"trailing blanks dropped", "D:\\out  ", 0, "", 4, 3, "C:\\a.bmp", 1, "D:\\out\\a.jpg"},
    {"trailing tab and line end dropped", "D:\\out\t\r\n", 0, "", 4, 3, "C:\\a.bmp", 1, "D:\\out\\a.jpg"},
    {"one backslash kept", "D:\\out\\", 0, "", 4, 3, "C:\\a.bmp", 1, "D:\\out\\a.jpg"},
    {"empty folder is a single backslash", "", 0, "", 4, 3, "C:\\a.bmp", 1, "\\a.jpg"},
    {"full name keeps its extension", "D:\\out", 1, "", 4, 3, "C:\\in\\photo.bmp", 1, "D:\\out\\photo.bmp.jpg"},
    {"unknown mode names like mode 1", "D:\\out", 7, "", 4, 1, "C:\\in\\photo.png", 1, "D:\\out\\photo.png.bmp"},
    {"sequence pads to the width", "D:\\out", 2, "NewImage", 4, 3, "C:\\x.bmp", 1, "D:\\out\\NewImage0001.jpg"},
    {"sequence keeps extra digits", "D:\\out", 2, "NewImage", 4, 3, "C:\\x.bmp", 12345, "D:\\out\\NewImage12345.jpg"},
    {"width below 1 is 1", "D:\\out", 2, "p", 0, 3, "C:\\x.bmp", 7, "D:\\out\\p7.jpg"},
    {"negative width is 1", "D:\\out", 2, "p", -5, 3, "C:\\x.bmp", 7, "D:\\out\\p7.jpg"},
    {"width above 20 is 20", "D:\\out", 2, "p", 400, 3, "C:\\x.bmp", 7, "D:\\out\\p00000000000000000007.jpg"},
    {"prefix with a percent sign is text", "D:\\out", 2, "%s%n", 2, 3, "C:\\x.bmp", 3, "D:\\out\\%s%n03.jpg"},
    {"overwrite is the input path", "D:\\out", 3, "", 4, 3, "C:\\in\\photo.png", 9, "C:\\in\\photo.png"},
    {"targa gets its dot", "D:\\out", 0, "", 4, 7, "C:\\in\\a.bmp", 1, "D:\\out\\a.tga"},
    {"tiff", "D:\\out", 0, "", 4, 6, "C:\\in\\a.bmp", 1, "D:\\out\\a.tif"},
    {"type without a row gets no extension", "D:\\out", 0, "", 4, 16, "C:\\in\\a.bmp", 1, "D:\\out\\a"},
};

TEST(OutputName, NamesByModeFolderAndType)
{
    for (const NameCase& c : kNameCases) {
        OutputNameSettings settings;
        settings.folder = c.folder;
        settings.mode = c.mode;
        settings.prefix = c.prefix;
        settings.numberWidth = c.numberWidth;
        settings.outputType = c.outputType;
        EXPECT_EQ(c.expected, MakeOutputPath(settings, c.input, c.number)) << c.what;
    }
}

TEST(OutputName, EveryFormatRowHasItsOwnDottedExtension)
{
    std::vector<std::string> seen;
    for (const OutputFormatRow& row : kOutputFormatTable) {
        const std::string extension = OutputExtension(row.imageType);
        // A lone dot fails here as well as an empty string. ASSERT ends the test at once, so the
        // checks below have a first character to read.
        ASSERT_GE(extension.size(), 2u) << row.listText;
        EXPECT_EQ('.', extension[0]) << row.listText;
        // The search starts at index 1 to pass over the leading dot, so an extension such as .a.b
        // fails.
        EXPECT_EQ(std::string::npos, extension.find('.', 1)) << row.listText;
        for (const std::string& other : seen)
            EXPECT_NE(other, extension) << row.listText;
        // Added only after the comparison, otherwise the extension would be found equal to itself.
        seen.push_back(extension);
    }
}

// granted[i] is the answer expected for claiming outputs[i]. Both lists need the same length,
// since the test indexes granted without a check.
struct ClaimCase {
    const char* what;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<bool> granted;
};

TEST(OutputNameClaims, RefusesInputsAndRepeatedOutputs)
{
    const ClaimCase cases[] = {
        {"two inputs with one title", {"C:\\in\\a.bmp", "C:\\in\\a.png"}, {"D:\\o\\a.jpg", "D:\\o\\a.jpg"}, {true, false}},
        {"output folder is the input folder", {"C:\\in\\a.jpg", "C:\\in\\b.bmp"}, {"C:\\in\\a.jpg", "C:\\in\\b.jpg"},
         {false, true}},
        {"case does not make another file", {"C:\\In\\A.JPG"}, {"c:\\in\\a.jpg"}, {false}},
        {"distinct outputs", {"C:\\a.bmp", "C:\\b.bmp"}, {"D:\\a.jpg", "D:\\b.jpg"}, {true, true}},
        {"a refused claim is not remembered", {"C:\\a.jpg"}, {"C:\\a.jpg", "C:\\b.jpg", "C:\\b.jpg"},
         {false, true, false}},
    };
    for (const ClaimCase& c : cases) {
        COutputNameClaims claims;
        // The inputs go in before the first claim, so an output is refused even when it matches an
        // input that comes later in the batch.
        claims.AddInputs(c.inputs);
        // Claims run in list order because a granted one changes the later answers: in the last
        // row b.jpg is granted once and refused the second time.
        for (size_t i = 0; i < c.outputs.size(); ++i)
            EXPECT_EQ(c.granted[i], claims.Claim(c.outputs[i])) << c.what << ": " << c.outputs[i];
    }
}

// Key function for the test below. It folds case first, then erases the backslash and dot of each
// "\.\" and leaves the second backslash, so "c:\in\.\a.jpg" becomes "c:\in\a.jpg". The search
// restarts from the front, which also reduces "\.\.\", and it ends because each pass shortens the
// key by two.
std::string DropDotSlash(const std::string& path)
{
    std::string key = COutputNameClaims::FoldAscii(path);
    for (size_t at; (at = key.find("\\.\\")) != std::string::npos;)
        key.erase(at, 2);
    return key;
}

TEST(OutputNameClaims, UsesTheGivenKeyForTwoSpellingsOfOnePath)
{
    COutputNameClaims claims(&DropDotSlash);
    claims.AddInput("C:\\in\\a.jpg");
    EXPECT_FALSE(claims.Claim("C:\\in\\.\\A.jpg"));
    EXPECT_TRUE(claims.Claim("C:\\out\\a.jpg"));
    EXPECT_FALSE(claims.Claim("c:\\OUT\\.\\a.JPG"));
}

}  // namespace
