// Names checked in the bytes the disk counts, not in letters or UTF-16
// units: the sample names made long enough to cross 255 bytes in far fewer
// letters, each element of a path on its own.
#include "framework/DiskName.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/SampleNames.h"

namespace {

TEST(DiskNameTest, ANameIsMeasuredInItsUtf8Bytes)
{
    const std::string greek140 = Repeated("Ελλάδα", 23) + "Ελ";          // 140 letters, 280 bytes
    const std::string japanese85 = Repeated("東京の写真", 17);             // 85 letters, 255 bytes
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
        {"a path of many names, each short", Repeated(japanese85 + "\\", 3) + "c.jpg", true, 0, 0},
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

// What the system's file functions do with a name, seen under Wine 8: a
// trailing dot or blank is dropped, a device's name with any extension
// opens the device. Each refusal says which of these it is.
TEST(DiskNameTest, NamesTheSystemWouldChangeAreRefusedWithTheirReason)
{
    const std::string japanese86 = Repeated("東京の写真", 17) + "東";
    struct Case
    {
        std::string name;
        const char* says; // a part of the reason, "" when the name can be made
        const char* device;
    } cases[] = {
        {"pic.jpg", "", ""},
        {"Zürich-Straße.jpg", "", ""},
        {".hidden", "", ""},
        {"mid. dot", "", ""},
        {"con.jpg", "for a device", "CON"},
        {"CON", "for a device", "CON"},
        {"NUL.jpg", "for a device", "NUL"},
        {"Com1.png", "for a device", "COM1"},
        {"lpt9.x.y", "for a device", "LPT9"},
        {"aux .txt", "for a device", "AUX"},
        {"prn", "for a device", "PRN"},
        {"conin$", "for a device", "CONIN$"},
        {"COM0.png", "", ""},
        {"COM10.png", "", ""},
        {"console.jpg", "", ""},
        {"xcon.jpg", "", ""},
        {"pic.jpg.", "end in a dot or a blank", ""},
        {"pic.jpg ", "end in a dot or a blank", ""},
        {"..", "end in a dot or a blank", ""},
        {"x\"y.jpg", "following characters", ""},
        {"a:b", "following characters", ""},
        {"a|b<c>", "following characters", ""},
        {"tab\t.jpg", "following characters", ""},
        {"", "empty", ""},
        {japanese86, "258 bytes", ""},
    };
    for (const Case& c : cases) {
        const std::string why = WhyNameCannotBeMade(c.name.c_str());
        if (*c.says == '\0')
            EXPECT_EQ("", why) << "[" << c.name << "]";
        else
            EXPECT_NE(std::string::npos, why.find(c.says)) << "[" << c.name << "]: " << why;
        EXPECT_EQ(c.device, DeviceNameOf(c.name.c_str())) << "[" << c.name << "]";
        if (*c.device != '\0')
            EXPECT_NE(std::string::npos, why.find(std::string("name ") + c.device + ",")) << why;
    }
}

// In a path to be made, every name past the root: a drive's, a share's
// (its server and share are the network's) or the host's.
TEST(DiskNameTest, ThePathsFirstNameThatCannotBeMadeIsFound)
{
    const std::string japanese86 = Repeated("東京の写真", 17) + "東";
    struct Case
    {
        std::string path;
        bool found;
        size_t at, bytes;
    } cases[] = {
        {"C:\\pictures\\out", false, 0, 0},
        {"C:\\", false, 0, 0},
        {"C:\\pictures.\\out", true, 3, 9},
        {"Z:\\tmp\\con\\out", true, 7, 3},
        {"Z:\\tmp\\" + japanese86 + "\\out", true, 7, 258},
        {"\\\\server\\share\\out", false, 0, 0},
        {"\\\\con\\nul\\out", false, 0, 0},
        {"\\\\server\\share\\out \\x", true, 15, 4},
        {"/tmp/aux", true, 5, 3},
        {"C:\\a\\\\b\\", false, 0, 0},
    };
    for (const Case& c : cases) {
        size_t at = 0, bytes = 0;
        std::string reason;
        EXPECT_EQ(c.found, FindNameThatCannotBeMade(c.path.c_str(), &at, &bytes, &reason)) << c.path;
        if (c.found) {
            EXPECT_EQ(c.at, at) << c.path;
            EXPECT_EQ(c.bytes, bytes) << c.path;
            EXPECT_EQ(WhyNameCannotBeMade(c.path.substr(at, bytes).c_str()), reason) << c.path;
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
