// Names checked in the bytes the disk counts, not in letters or UTF-16
// units: the sample names made long enough to cross 255 bytes in far fewer
// letters, each element of a path on its own.
#include "framework/DiskName.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/SampleNames.h"

namespace {

std::string Repeat(const std::string& part, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(DiskNameTest, ANameIsMeasuredInItsUtf8Bytes)
{
    const std::string greek140 = Repeat("Ελλάδα", 23) + "Ελ";          // 140 letters, 280 bytes
    const std::string japanese85 = Repeat("東京の写真", 17);             // 85 letters, 255 bytes
    const std::string japanese86 = japanese85 + "東";                    // 258 bytes
    const std::string latin255 = std::string(251, 'a') + ".jpg";
    struct Case
    {
        const char* what;
        std::string path;
        bool fits;
        size_t at, bytes;
    } cases[] = {
        {"255 Latin letters", latin255, true, 0, 0},
        {"256 Latin letters", "x" + latin255, false, 0, 256},
        {"140 Greek letters and an extension", greek140 + ".jpg", false, 0, 284},
        {"85 Japanese letters", japanese85, true, 0, 0},
        {"86 Japanese letters, in a folder", "Z:\\tmp\\" + japanese86, false, 7, 258},
        {"a long folder before a short name", "C:\\" + japanese86 + "\\a.jpg", false, 3, 258},
        {"forward slashes separate too", "/tmp/" + japanese85 + "/b.png", true, 0, 0},
        {"a path of many names, each short", Repeat(japanese85 + "\\", 3) + "c.jpg", true, 0, 0},
        {"empty", "", true, 0, 0},
    };
    for (const Case& c : cases) {
        size_t at = 0, bytes = 0;
        EXPECT_EQ(!c.fits, FindNameTooLongForDisk(c.path.c_str(), &at, &bytes)) << c.what;
        EXPECT_EQ(c.fits, NameFitsDisk(c.path.c_str())) << c.what;
        if (!c.fits) {
            EXPECT_EQ(c.at, at) << c.what;
            EXPECT_EQ(c.bytes, bytes) << c.what;
        }
    }
}

TEST(DiskNameTest, TheReasonNamesTheBytesAndTheLimit)
{
    const std::string text = DiskNameTooLongText(284);
    EXPECT_NE(std::string::npos, text.find("284 bytes")) << text;
    EXPECT_NE(std::string::npos, text.find("at most 255")) << text;
}

} // namespace
