// The thumbnail record's ctime text and the facts read from real files of
// every listed format, made with ImageMagick and kept in fixtures/. (The
// geometry's tables run natively: tests/app-core.)
#include <gtest/gtest.h>

#include <windows.h>
#include <string>

#include "app/ThumbnailItem.h"
#include "tests/app/AppTestSupport.h"

using namespace apptest;

namespace {

TEST(ItemTimes, CtimeTextAndSecondsSince1970)
{
    struct TextCase
    {
        SYSTEMTIME time;
        const char* text;
    } texts[] = {
        {{2026, 1, 4, 1, 9, 5, 7, 0}, "Thu Jan  1 09:05:07 2026"},
        {{1999, 12, 5, 31, 23, 59, 59, 0}, "Fri Dec 31 23:59:59 1999"},
        {{2024, 2, 4, 29, 0, 0, 0, 0}, "Thu Feb 29 00:00:00 2024"},
    };
    for (const TextCase& c : texts)
        EXPECT_STREQ(c.text, static_cast<LPCSTR>(FormatCtimeText(c.time)));

    struct SecondsCase
    {
        int64_t ticks;
        int32_t seconds;
    } seconds[] = {
        {116444736000000000LL, 0},
        {116444736000000000LL + 86400LL * 10000000LL, 86400},
        {116444736000000000LL - 10000000LL, -1},
        {116444736000000000LL + 3000000000LL * 10000000LL, INT32_MAX},  // past 2038
        {0, INT32_MIN},                                                 // 1601
    };
    for (const SecondsCase& c : seconds) {
        FILETIME time;
        time.dwLowDateTime = static_cast<DWORD>(c.ticks & 0xFFFFFFFF);
        time.dwHighDateTime = static_cast<DWORD>(c.ticks >> 32);
        EXPECT_EQ(c.seconds, FileTimeToUnixSeconds(time)) << c.ticks;
    }
}

TEST(ReadImageFileInfo, HeaderFactsOfEveryListedFormat)
{
    struct Case
    {
        const char* name;
        int32_t width, height, bits, frames;
        uint32_t size;
    } cases[] = {
        {"wide64x48.bmp", 64, 48, 24, 1, 9270},
        {"photo320x240.jpg", 320, 240, 24, 1, 12720},
        {"one1x1.png", 1, 1, 24, 1, 264},
        {"wide2000x5.png", 2000, 5, 24, 1, 331},
        // TIFF stops after its header only at its own escape code; with the
        // others' code it would list as 0 x 0 and decode at full size.
        {"page300x200.tif", 300, 200, 24, 1, 1686},
        {"three-pages.tif", 90, 60, 24, 3, 1788},
        {"palette40x30.gif", 40, 30, 1, 1, 74},
        // Cut inside its header: listed, without a size or depth.
        {"corrupt.jpg", 0, 0, 8, 1, 200},
    };
    for (const Case& c : cases) {
        const std::string path = FixturePath(c.name);
        ThumbnailItem item;
        item.imageType = static_cast<uint8_t>(ImageTypeFromExtension(path.c_str()));
        ASSERT_EQ(1, ReadImageFileInfo(path.c_str(), &item)) << c.name;
        EXPECT_EQ(c.width, item.width) << c.name;
        EXPECT_EQ(c.height, item.height) << c.name;
        EXPECT_EQ(c.bits, item.bitsPerPixel) << c.name;
        EXPECT_EQ(c.frames, item.frameCount) << c.name;
        EXPECT_EQ(c.size, item.fileSize) << c.name;
        // ctime's form, 24 characters, without its line end.
        EXPECT_EQ(24, item.createdText.GetLength()) << c.name;
        EXPECT_EQ(24, item.modifiedText.GetLength()) << c.name;
        EXPECT_GT(item.creationTime, 1500000000) << c.name;
    }
}

TEST(ReadImageFileInfo, FailsWithoutItemOrFile)
{
    ThumbnailItem item;
    item.imageType = IMAGE_TYPE_PNG;
    EXPECT_EQ(0, ReadImageFileInfo(FixturePath("missing.png").c_str(), &item));
    EXPECT_EQ(0u, item.fileSize);
    EXPECT_TRUE(item.createdText.IsEmpty());
    EXPECT_EQ(0, ReadImageFileInfo(FixturePath("one1x1.png").c_str(), nullptr));
}

TEST(GetFileExtension, TextAfterTheLastDotOfTheWholePath)
{
    struct Case
    {
        const char* path;
        const char* extension;
    } cases[] = {
        {"C:\\pics\\photo.JPG", "JPG"}, {"a.b.tiff", "tiff"}, {"C:\\my.dir\\noext", "dir\\noext"},
        {"noext", ""},                  {"trailing.", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.extension, static_cast<LPCSTR>(GetFileExtension(c.path))) << c.path;
}

}  // namespace
