// Loading and saving by format: type numbers from file names, typed and
// probing decodes, encoder refusals, and saves that never lose the target.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "image/AppImage.h"
#include "image/Image.h"
#include "image/PxFile.h"
#include "image/Stream.h"

namespace {

// Names come back sorted because readdir gives no fixed order, so tests can compare the result
// with a list written in byte order. Hidden files, folders and links are listed too, which is how
// a leftover temporary shows up. A folder that cannot be opened gives an empty list, the same as
// an empty folder.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Turns bytes into a string so that a failed comparison prints readable text instead of a list of
// numbers.
std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A small picture written by ImageMagick in the given format.
bool MakeOracleFile(const std::string& target, const testutil::RgbaImage& pixels, std::string* error)
{
    // The target carries ImageMagick's format prefix, as in "png:/folder/picture.dat". The prefix
    // decides the format whatever the extension says, which lets tests write files under
    // misleading names.
    return testutil::WriteWithImageMagick(pixels, "-alpha off", target, error);
}

// Thirteen bytes that are not a picture, so a file still holding them was clearly not written by a
// save.
const std::vector<uint8_t> kOriginal = {'o', 'r', 'i', 'g', 'i', 'n', 'a', 'l', ' ', 'f', 'i', 'l', 'e'};

}  // namespace

// ---- File names ----

TEST(ImageTypeNames, ExtensionGivesTheFormatNumber)
{
    // The last extension decides, in either letter case: "arch.tar.gif" gives 2 while "a.png.bak"
    // gives -1. A dot in a folder name does not count, with either kind of slash, and a name that
    // is nothing but an extension, ".png", still gives 4.
    struct Case {
        const char* name;
        int32_t type;
    } cases[] = {
        {"a.bmp", 1},          {"a.gif", 2},         {"a.jpg", 3},        {"a.jpeg", 3},      {"a.png", 4},
        {"a.ico", 5},          {"a.cur", 5},         {"a.tif", 6},        {"a.tiff", 6},      {"a.tga", 7},
        {"a.pcx", 8},          {"a.wbmp", 9},        {"a.wmf", 10},       {"a.emf", 10},      {"a.psd", 16},
        {"a.pcd", 17},         {"PHOTO.JPG", 3},     {"x.TiFf", 6},       {"noext", -1},      {"a.", -1},
        {"", -1},              {"a.jp2", -1},        {"a.pnm", -1},       {"a.txt", -1},      {"a.png.bak", -1},
        {"dir.png/file", -1},  {"C:\\dir.d\\x", -1}, {"arch.tar.gif", 2}, {".png", 4},        {"a.bmpx", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, ImageTypeFromExtension(c.name)) << "\"" << c.name << "\"";
    // A null name is answered like a name without an extension.
    EXPECT_EQ(-1, ImageTypeFromExtension(nullptr));
}

TEST(ImageTypeNames, OnlyWrittenFormatsAreSavable)
{
    // Having a type number is not enough to be savable: .ico, .cur, .psd and .pcd have the numbers
    // 5, 5, 16 and 17 in the test above, yet must be refused here.
    struct Case {
        const char* name;
        bool savable;
    } cases[] = {
        {"a.bmp", true},  {"a.JPG", true},  {"a.png", true},   {"a.gif", true},  {"a.tif", true},
        {"a.tga", true},  {"a.pcx", true},  {"a.wbmp", true},  {"a.wmf", true},  {"a.ico", false},
        {"a.cur", false}, {"a.psd", false}, {"a.pcd", false},  {"noext", false}, {"a.xyz", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.savable, IsSavableImageFile(c.name)) << "\"" << c.name << "\"";
}

// ---- Decoding ----

TEST(ImageDispatch, TypesOutsideTheTableAreUnknownFormats)
{
    const uint8_t bytes[16] = {0};
    // 18 lies just past 17, the highest number the extension test expects. 0xFFFFFFFF is what the
    // -1 for an unknown extension becomes when it is passed as an unsigned type.
    for (uint32_t type : {18u, 100u, 0xFFFFFFFFu}) {
        CPxMemoryStream stream(const_cast<uint8_t*>(bytes), sizeof(bytes));
        // A new image for each type, so the message checked below cannot be left over from the
        // round before.
        CPxImage image(0);
        EXPECT_FALSE(image.ReadStream(&stream, type)) << "type " << type;
        EXPECT_STREQ("Decode: Unknown or wrong format", image.LastError()) << "type " << type;
    }
    CPxImage image(0);
    // A null source must be refused even when the type itself is a valid one.
    EXPECT_FALSE(image.ReadStream(nullptr, IMAGE_TYPE_BMP));
    EXPECT_FALSE(image.ReadStdioFile(nullptr, IMAGE_TYPE_BMP));
}

TEST(ImageDispatch, ProbingGarbageFailsAndKeepsThePreviousImage)
{
    // A fixed formula rather than random bytes keeps the test repeatable: the values run 3, 10, 17
    // and so on, wrapping from 255 at index 36 to 6 at index 37.
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 7 + 3);
    CPxImage image(4, 3, 24, IMAGE_TYPE_BMP);
    // The address is kept so that the check after the failed probe can tell whether the image
    // still holds the same buffer, not just one of the same size.
    uint8_t* dib = image.PackedDib();
    CPxMemoryStream stream(garbage.data(), static_cast<uint32_t>(garbage.size()));
    EXPECT_FALSE(image.ReadStream(&stream, IMAGE_TYPE_UNKNOWN));
    EXPECT_STREQ("Decode: Unknown or wrong format", image.LastError());
    EXPECT_EQ(dib, image.PackedDib());
    EXPECT_EQ(4, image.Width());
}

// A probe tries decoders one after another on a single stream, and each attempt moves the read
// position. The picture is therefore placed at offset 7: an attempt that began at 0, or where the
// previous decoder stopped, would miss the start of the picture.
TEST(ImageDispatch, ProbeStartsEveryAttemptAtTheStreamPosition)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pixels = testutil::MakePattern(7, 5, false);
    struct Case {
        const char* format;
        const char* name;
    } cases[] = {{"png:", "probe.png"}, {"bmp3:", "probe.bmp"}};
    for (const Case& c : cases) {
        std::string error;
        const std::string file = dir.File(c.name);
        ASSERT_TRUE(MakeOracleFile(c.format + file, pixels, &error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(testutil::ReadFileBytes(file, &bytes));
        // Seven bytes of something else before the picture.
        std::vector<uint8_t> block = {'j', 'u', 'n', 'k', 0, 1, 2};
        // The four letters and three numbers put the picture's first byte at index 7, the position
        // both streams below are moved to.
        block.insert(block.end(), bytes.begin(), bytes.end());

        CPxMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()));
        ASSERT_TRUE(stream.SeekTo(7, 0));
        CPxImage image(0);
        ASSERT_TRUE(image.ReadStream(&stream, IMAGE_TYPE_UNKNOWN)) << c.name << ": " << image.LastError();
        EXPECT_EQ("", testutil::CompareRgba(pixels, testutil::ToRgba(image), 0, false)) << c.name;

        // A load under a wrong name reads some of the stream before its
        // decoder gives up; the probe after it starts where the load did.
        for (uint32_t type : {uint32_t(IMAGE_TYPE_GIF), uint32_t(IMAGE_TYPE_JPG), 0xFFFFFFFFu}) {
            // ReadStream with a fixed type simply fails on a wrong one, while LoadFromStream goes
            // on to probe. Neither picture here is a GIF or a JPEG, and 0xFFFFFFFF has no decoder,
            // so all three loads can succeed only through that second step.
            CPxMemoryStream named(block.data(), static_cast<uint32_t>(block.size()));
            ASSERT_TRUE(named.SeekTo(7, 0));
            CPxImage loaded(0);
            ASSERT_TRUE(loaded.LoadFromStream(&named, type)) << c.name << " as type " << type << ": "
                                                             << loaded.LastError();
            EXPECT_EQ("", testutil::CompareRgba(pixels, testutil::ToRgba(loaded), 0, false)) << c.name;
        }
    }
}

// Covers both ways into the probe: "really-png.bmp" maps to type 1, whose decoder cannot read PNG
// data, and "picture.dat" maps to no type. In both cases Type() must afterwards name the format
// found in the bytes, not the one the name suggests.
TEST(ImageDispatch, LoadByExtensionFallsBackToProbing)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pixels = testutil::MakePattern(6, 4, false);
    std::string error;
    ASSERT_TRUE(MakeOracleFile("png:" + dir.File("really-png.bmp"), pixels, &error)) << error;
    ASSERT_TRUE(MakeOracleFile("png:" + dir.File("picture.dat"), pixels, &error)) << error;

    for (const char* name : {"really-png.bmp", "picture.dat"}) {
        CAppImage image;
        // A message already on the image must not stop the load from falling back and succeeding.
        image.SetLastError("text from before");
        ASSERT_TRUE(image.LoadByExtension(dir.File(name).c_str())) << name << ": " << image.LastError();
        EXPECT_EQ(IMAGE_TYPE_PNG, image.Type()) << name;
        EXPECT_EQ("", testutil::CompareRgba(pixels, testutil::ToRgba(image), 0, false)) << name;
    }
}

// Three kinds of failure are told apart by the message left behind: a decoder that recognised the
// file gives its own reason, unrecognised bytes give the general text, and a file that is not
// there leaves the message untouched.
TEST(ImageDispatch, FailedLoadsReportTheMostUsefulReason)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pixels = testutil::MakePattern(16, 16, false);
    std::string error;
    ASSERT_TRUE(MakeOracleFile("png:" + dir.File("good.png"), pixels, &error)) << error;
    std::vector<uint8_t> png;
    ASSERT_TRUE(testutil::ReadFileBytes(dir.File("good.png"), &png));
    // A PNG cut inside its image data: the PNG decoder has a reason of its own.
    ASSERT_TRUE(testutil::WriteFileBytes(dir.File("cut.png"), std::vector<uint8_t>(png.begin(), png.begin() + 60)));
    ASSERT_TRUE(testutil::WriteFileBytes(dir.File("noise.xyz"), std::vector<uint8_t>(200, 0x5A)));

    // The exact wording belongs to the PNG decoder, so the test asks only that the message is
    // neither the general text nor empty.
    CAppImage typed;
    EXPECT_FALSE(typed.LoadByExtension(dir.File("cut.png").c_str()));
    EXPECT_STRNE("Decode: Unknown or wrong format", typed.LastError()) << "the typed decoder's reason was lost";
    EXPECT_STRNE("", typed.LastError());

    CAppImage probed;
    // Old text is planted first, so the check below proves that the failed load replaced it.
    probed.SetLastError("text from before");
    EXPECT_FALSE(probed.LoadByExtension(dir.File("noise.xyz").c_str()));
    EXPECT_STREQ("Decode: Unknown or wrong format", probed.LastError());

    // With no file to read there is no decoding and no new message. A caller has to go by the
    // return value, since LastError() may still describe something earlier.
    CAppImage missing;
    missing.SetLastError("unchanged");
    EXPECT_FALSE(missing.LoadByExtension(dir.File("absent.png").c_str()));
    EXPECT_STREQ("unchanged", missing.LastError());
}

namespace {

// The message the codec of `type` gives for the bytes when asked directly.
std::string OwnMessage(std::vector<uint8_t> bytes, uint32_t type)
{
    // The bytes are taken by value because the stream needs a buffer it may write to, while
    // callers pass constant vectors and go on using them.
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPxImage image(0);
    // Success gets a marker of its own, so a test can tell it from a decoder that failed without
    // leaving a message.
    if (image.ReadStream(&stream, type))
        return "(decoded)";
    return image.LastError();
}

}  // namespace

// The expected text is not written down here but asked from the right decoder first. The same text
// must then come out of a probe of the stream and out of file loads with the right type, the
// unknown type and a type outside the table. Changing a decoder's wording therefore does not break
// this test.
TEST(ImageDispatch, DamagedFilesOfAKnownFormatKeepTheirDecodersReason)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pixels = testutil::MakePattern(16, 16, false);
    // Holds 19 bytes, exactly the keep count of its row below, so the resize leaves it as it is.
    const std::vector<uint8_t> bmpHead = {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0, 2};
    struct Case {
        const char* name;
        const char* oracleFormat;  // ImageMagick writes the file; null: the bytes below
        size_t keep;               // the file is cut after this many bytes
        uint32_t type;
    };
    const Case cases[] = {
        {"png cut in its data", "png:", 60, IMAGE_TYPE_PNG},
        {"jpeg cut in its tables", "jpg:", 40, IMAGE_TYPE_JPG},
        {"gif cut in its screen descriptor", "gif:", 9, IMAGE_TYPE_GIF},
        {"tiff cut after its header", "tif:", 8, IMAGE_TYPE_TIF},
        {"bmp cut in its info header", nullptr, 19, IMAGE_TYPE_BMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has no extension and is used again for each case, so a load has just the type
        // argument and the file's bytes to go by.
        const std::string file = dir.File("damaged");
        std::vector<uint8_t> bytes = bmpHead;
        if (c.oracleFormat) {
            std::string error;
            ASSERT_TRUE(MakeOracleFile(c.oracleFormat + file, pixels, &error)) << error;
            ASSERT_TRUE(testutil::ReadFileBytes(file, &bytes));
        }
        // Without this check resize would pad a file shorter than the cut with zeros, and the case
        // would test different damage from the one its name describes.
        ASSERT_GE(bytes.size(), c.keep);
        bytes.resize(c.keep);
        ASSERT_TRUE(testutil::WriteFileBytes(file, bytes));

        const std::string own = OwnMessage(bytes, c.type);
        // These three checks guard the comparison itself. If the direct decode succeeded, gave no
        // message or gave the general text, the loads below could agree with it without showing
        // that a specific reason was kept.
        ASSERT_NE("(decoded)", own);
        ASSERT_NE("", own);
        ASSERT_NE("Decode: Unknown or wrong format", own);

        EXPECT_EQ(own, OwnMessage(bytes, IMAGE_TYPE_UNKNOWN)) << "probing a stream lost the reason";
        for (uint32_t type : {c.type, uint32_t(IMAGE_TYPE_UNKNOWN), 0xFFFFFFFFu}) {
            CPxImage image(0);
            EXPECT_FALSE(image.LoadFromFile(file.c_str(), type));
            EXPECT_EQ(own, image.LastError()) << "loading with type " << type << " lost the reason";
        }
    }
}

// When the named type is wrong, the message should come from the format the bytes show. The
// damaged GIF reports the GIF reason even when loaded as PNG or TGA. Noise loaded as PNG matches
// nothing and gets the general text, but noise loaded as TGA keeps the TGA decoder's reason,
// because no signature can rule TGA out.
TEST(ImageDispatch, LoadWithTheWrongTypeReportsTheFormatTheFileHas)
{
    testutil::TempDir dir;
    std::vector<uint8_t> gif;
    std::string error;
    ASSERT_TRUE(MakeOracleFile("gif:" + dir.File("a.gif"), testutil::MakePattern(8, 8, false), &error)) << error;
    ASSERT_TRUE(testutil::ReadFileBytes(dir.File("a.gif"), &gif));
    // Nine bytes keep the six-byte GIF signature and cut the seven-byte screen descriptor after
    // its third byte, so the file is still recognised as GIF but cannot be decoded.
    gif.resize(9);
    const std::vector<uint8_t> noise(200, 0x5A);
    const std::string gifReason = OwnMessage(gif, IMAGE_TYPE_GIF);
    const std::string tgaReason = OwnMessage(noise, IMAGE_TYPE_TGA);
    // If the TGA decoder gave the general text here, the two noise cases below would expect the
    // same message and prove nothing about which one is chosen.
    ASSERT_NE("Decode: Unknown or wrong format", tgaReason);
    struct Case {
        const char* name;
        // Points at the vectors declared above, which have to outlive the table.
        const std::vector<uint8_t>* file;
        uint32_t type;
        std::string message;
    };
    const Case cases[] = {
        {"a damaged gif named png", &gif, IMAGE_TYPE_PNG, gifReason},
        // TGA files cannot be told by their first bytes.
        {"a damaged gif named tga", &gif, IMAGE_TYPE_TGA, gifReason},
        {"noise named png", &noise, IMAGE_TYPE_PNG, "Decode: Unknown or wrong format"},
        {"noise named tga", &noise, IMAGE_TYPE_TGA, tgaReason},
    };
    for (const Case& c : cases) {
        const std::string file = dir.File("file");
        ASSERT_TRUE(testutil::WriteFileBytes(file, *c.file));
        CPxImage image(0);
        EXPECT_FALSE(image.LoadFromFile(file.c_str(), c.type)) << c.name;
        EXPECT_EQ(c.message, image.LastError()) << c.name;
    }
}

// ---- Encoding and saving ----

TEST(ImageDispatch, EncodeRefusesUnwritableTypes)
{
    CPxImage image(4, 4, 24, 0);
    testutil::FillPattern(&image);
    // 16 and 17 are the numbers for .psd and .pcd, which have type numbers but cannot be written.
    // 0 names no format, and the last two lie outside the table.
    for (uint32_t type : {0u, 16u, 17u, 18u, 0xFFFFFFFFu}) {
        CPxMemoryStream stream;
        ASSERT_TRUE(stream.OpenGrowable());
        // One image serves all rounds, so the message is cleared to make sure the text checked
        // below was set by this round.
        image.SetLastError("");
        EXPECT_FALSE(image.WriteStream(&stream, type)) << "type " << type;
        EXPECT_STREQ("Encode: Unknown format", image.LastError()) << "type " << type;
        // The refusal has to come before the first byte is written, or a caller's stream would be
        // left with a useless start.
        EXPECT_EQ(0, stream.Length()) << "type " << type;
    }
}

// EncodeCheck answers the other way round from WriteStream: true means there is a problem and a
// message was set, false means that encoding may go ahead. A caller that reads true as success
// would encode without a stream or without pixels.
TEST(ImageDispatch, EncodeChecksStreamAndPixels)
{
    CPxImage image(2, 2, 24, 0);
    EXPECT_TRUE(image.EncodeCheck(nullptr));
    EXPECT_STREQ("null file handler", image.LastError());
    CPxMemoryStream stream;
    ASSERT_TRUE(stream.OpenGrowable());
    EXPECT_FALSE(image.EncodeCheck(&stream));
    CPxImage empty(0);
    EXPECT_TRUE(empty.EncodeCheck(&stream));
    EXPECT_STREQ("null image!!!", empty.LastError());
    EXPECT_FALSE(empty.WriteStream(&stream, IMAGE_TYPE_BMP));
    EXPECT_STREQ("null image!!!", empty.LastError());
}

// A refused save must leave no trace: the old content stays and no temporary file remains beside
// it. Both causes are covered, a type that cannot be written and an image without pixels.
TEST(ImageDispatch, FailedSavesLeaveTheTargetAsItWas)
{
    testutil::TempDir dir;
    const std::string target = dir.File("keep.img");
    CPxImage picture(5, 5, 24, 0);
    testutil::FillPattern(&picture);
    CPxImage empty(0);

    struct Case {
        CPxImage* image;
        uint32_t type;
        const char* message;
    } cases[] = {
        {&picture, 0, "Encode: Unknown format"},          {&picture, 16, "Encode: Unknown format"},
        {&picture, 17, "Encode: Unknown format"},         {&picture, 0xFFFFFFFFu, "Encode: Unknown format"},
        {&empty, IMAGE_TYPE_BMP, "null image!!!"},        {&empty, IMAGE_TYPE_PNG, "null image!!!"},
    };
    for (const Case& c : cases) {
        // Written again in each round, so damage done by one case cannot show up as a failure of
        // the next.
        ASSERT_TRUE(testutil::WriteFileBytes(target, kOriginal));
        EXPECT_FALSE(c.image->SaveToFile(target.c_str(), c.type)) << "type " << c.type;
        EXPECT_STREQ(c.message, c.image->LastError()) << "type " << c.type;
        std::vector<uint8_t> after;
        ASSERT_TRUE(testutil::ReadFileBytes(target, &after));
        EXPECT_EQ(Text(kOriginal), Text(after)) << "type " << c.type << " damaged the target";
        // The whole folder is listed because the name of a leftover temporary is not known in
        // advance.
        EXPECT_EQ(std::vector<std::string>{"keep.img"}, FolderEntries(dir.Path()))
            << "type " << c.type << " left a file behind";
    }
}

// Where the target cannot be created, the save returns false and leaves the earlier message in
// place, as loading an absent file does. Missing parent folders are not created.
TEST(ImageDispatch, SaveIntoAMissingFolderFailsQuietly)
{
    testutil::TempDir dir;
    CPxImage image(3, 3, 24, 0);
    testutil::FillPattern(&image);
    image.SetLastError("unchanged");
    EXPECT_FALSE(image.SaveToFile(dir.File("no/such/folder/x.bmp").c_str(), IMAGE_TYPE_BMP));
    EXPECT_STREQ("unchanged", image.LastError());
    EXPECT_FALSE(image.SaveToFile("", IMAGE_TYPE_BMP));
    EXPECT_FALSE(image.SaveToFile(dir.Path().c_str(), IMAGE_TYPE_BMP)) << "a folder is not a file";
    // Checked before the listing because FolderEntries also returns an empty list for a folder
    // that is gone.
    EXPECT_TRUE(testutil::FileExists(dir.Path()));
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

TEST(ImageDispatch, SavedFilesReplaceTheTargetAndReadBackInAnotherTool)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pixels = testutil::MakePattern(9, 7, false);
    CPxImage image(0);
    ASSERT_TRUE(testutil::FromRgba(pixels, &image));

    for (uint32_t type : {uint32_t(IMAGE_TYPE_BMP), uint32_t(IMAGE_TYPE_PNG)}) {
        const std::string target = dir.File(type == IMAGE_TYPE_BMP ? "out.bmp" : "out.png");
        // A longer original shows that the new file replaces it whole.
        ASSERT_TRUE(testutil::WriteFileBytes(target, std::vector<uint8_t>(100000, 0xAB)));
        // An unusual mode, so that keeping it cannot be confused with the permissions a newly
        // created file would get. The new file has to take over the mode of the one it replaces.
        ASSERT_EQ(0, chmod(target.c_str(), 0640));
        ASSERT_TRUE(image.SaveToFile(target.c_str(), type)) << "type " << type << ": " << image.LastError();

        // Encoding the same image to memory gives the length the file should have. A save that
        // wrote over the old file without shortening it would still measure 100000 bytes.
        CPxMemoryStream stream;
        ASSERT_TRUE(stream.OpenGrowable());
        ASSERT_TRUE(image.WriteStream(&stream, type));
        std::vector<uint8_t> saved;
        ASSERT_TRUE(testutil::ReadFileBytes(target, &saved));
        EXPECT_EQ(static_cast<size_t>(stream.Length()), saved.size()) << "type " << type;

        struct stat info;
        ASSERT_EQ(0, stat(target.c_str(), &info));
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(0640u, info.st_mode & 0777) << "type " << type << ": the replaced file lost its permissions";

        testutil::RgbaImage decoded;
        std::string error;
        // Reading with ImageMagick as well as with the library's own decoder matters: an encoder
        // and a decoder that share a mistake would still agree with each other.
        ASSERT_TRUE(testutil::ReadWithImageMagick(target, &decoded, &error)) << error;
        EXPECT_EQ("", testutil::CompareRgba(pixels, decoded, 0, false)) << "type " << type;

        CPxImage reloaded(0);
        ASSERT_TRUE(reloaded.LoadFromFile(target.c_str(), type)) << reloaded.LastError();
        EXPECT_EQ("", testutil::CompareRgba(pixels, testutil::ToRgba(reloaded), 0, false)) << "type " << type;
    }
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the comma in the list.
    EXPECT_EQ((std::vector<std::string>{"out.bmp", "out.png"}), FolderEntries(dir.Path()));
}

// Replacing a file by putting a new one under its name would turn a link into a plain file and
// leave the real picture old. The save must follow the link first and replace the file at its end,
// however the link is written: relative, absolute or through a second link.
TEST(ImageDispatch, SavingThroughASymbolicLinkReplacesTheFileItNames)
{
    testutil::TempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("pictures").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.File("links").c_str(), 0755));
    CPxImage image(6, 4, 24, 0);
    testutil::FillPattern(&image);
    CPxMemoryStream expected;
    ASSERT_TRUE(expected.OpenGrowable());
    ASSERT_TRUE(image.WriteStream(&expected, IMAGE_TYPE_BMP));

    struct Case {
        const char* link;
        // The text stored in the link. A relative one counts from the folder the link lies in, not
        // from the current folder, so "beside-real.bmp" means links/beside-real.bmp.
        std::string pointsTo;
        const char* real;
    } cases[] = {
        {"links/beside.bmp", "beside-real.bmp", "links/beside-real.bmp"},
        {"links/elsewhere.bmp", dir.File("pictures/photo.bmp"), "pictures/photo.bmp"},
        {"links/chain.bmp", "elsewhere.bmp", "pictures/photo.bmp"},
    };
    // The order of the rows matters: chain.bmp points to elsewhere.bmp, the link made in the row
    // before.
    for (const Case& c : cases) {
        const std::string real = dir.File(c.real);
        ASSERT_TRUE(testutil::WriteFileBytes(real, kOriginal));
        const std::string link = dir.File(c.link);
        unlink(link.c_str());
        ASSERT_EQ(0, symlink(c.pointsTo.c_str(), link.c_str())) << c.link;

        ASSERT_TRUE(image.SaveToFile(link.c_str(), IMAGE_TYPE_BMP)) << c.link << ": " << image.LastError();

        struct stat info;
        // lstat describes the link itself, whereas stat would follow it and report a plain file in
        // either case.
        ASSERT_EQ(0, lstat(link.c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.link << " was replaced by a plain file";
        std::vector<uint8_t> saved;
        ASSERT_TRUE(testutil::ReadFileBytes(real, &saved));
        EXPECT_EQ(static_cast<size_t>(expected.Length()), saved.size()) << c.real << " still holds the old content";
    }
    // Four names mean that no temporary stayed behind. "beside-real.bmp" comes first because '-'
    // sorts before '.'.
    EXPECT_EQ((std::vector<std::string>{"beside-real.bmp", "beside.bmp", "chain.bmp", "elsewhere.bmp"}),
              FolderEntries(dir.File("links")));
    EXPECT_EQ(std::vector<std::string>{"photo.bmp"}, FolderEntries(dir.File("pictures")));

    // A link to a name that does not exist yet creates the file it names.
    ASSERT_EQ(0, symlink("new.bmp", dir.File("pictures/dangling.bmp").c_str()));
    ASSERT_TRUE(image.SaveToFile(dir.File("pictures/dangling.bmp").c_str(), IMAGE_TYPE_BMP)) << image.LastError();
    std::vector<uint8_t> created;
    ASSERT_TRUE(testutil::ReadFileBytes(dir.File("pictures/new.bmp"), &created)) << "the named file was not created";
    EXPECT_EQ(static_cast<size_t>(expected.Length()), created.size());

    // Links that lead back to themselves name no file at all.
    ASSERT_EQ(0, symlink("loop-b.bmp", dir.File("links/loop-a.bmp").c_str()));
    ASSERT_EQ(0, symlink("loop-a.bmp", dir.File("links/loop-b.bmp").c_str()));
    EXPECT_FALSE(image.SaveToFile(dir.File("links/loop-a.bmp").c_str(), IMAGE_TYPE_BMP));
    // The four names listed earlier plus the two links of the loop make six.
    EXPECT_EQ(6u, FolderEntries(dir.File("links")).size()) << "a save through a link loop left a file behind";
}

// A child process that began a save of `target` as the library begins one
// (its temporary file, 100 KB of it written) and waits there until it is
// killed or let go.
class HeldSave {
public:
    // Returns once the child has made its temporary file and sent the name, so a test can use
    // Name() straight away. If the pipes, the fork or the file could not be made, Name() stays
    // empty, which the tests check before going on.
    explicit HeldSave(const std::string& target)
    {
        // The first pipe carries the temporary's name from child to parent. Nothing is ever
        // written to the second: closing its write end is the signal that lets the child go.
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            // If the child kept its own copy of this end, its read below would never see the end
            // of the pipe and the child would wait forever.
            close(release[1]);
            std::string temporary;
            if (FILE* file = PxCreateTempFileNear(target, &temporary)) {
                const std::vector<char> part(100000, 'x');
                fwrite(part.data(), 1, part.size(), file);
                // Data still in the stdio buffer would be lost when the child is killed, so it is
                // pushed out to the file first.
                fflush(file);
            }
            if (write(ready[1], temporary.data(), temporary.size()) < 0)
                _exit(1);
            close(ready[1]);
            char byte;
            // Blocks until the last copy of the write end is closed, with the temporary file still
            // open meanwhile.
            const ssize_t ignored = read(release[0], &byte, 1);
            (void)ignored;
            // _exit skips the exit handlers and the flushing of output buffers copied from the
            // parent, so the child neither prints test output twice nor runs the parent's cleanup.
            _exit(0);
        }
        // The read loop below ends when no write end is open, so the parent has to close its own
        // copy first or it would wait for itself.
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char chunk[512];
        ssize_t got;
        // A read may return just part of the name, so the pieces are joined until the child closes
        // its end.
        while ((got = read(ready[0], chunk, sizeof chunk)) > 0)
            m_temporary.append(chunk, size_t(got));
        close(ready[0]);
    }
    // Closing the pipe ends a child that was not killed, and waitpid then collects it in either
    // case. A child started later has inherited the release ends of earlier ones, so the objects
    // should go in reverse order of creation, as local variables do. Otherwise an earlier child
    // could keep waiting on a copy held by a later one.
    ~HeldSave()
    {
        if (m_release >= 0)
            close(m_release);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    // kill -9, leaving the process uncollected: such a process still
    // answers kill() until its parent waits for it.
    void Kill()
    {
        kill(m_pid, SIGKILL);
        siginfo_t info;
        // Waits until the process has really ended. WNOWAIT keeps its id taken until the
        // destructor collects it, so the system cannot give the number to a new process while a
        // test builds file names from it.
        waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT);
    }
    pid_t Pid() const { return m_pid; }
    // The temporary file's name in its folder.
    std::string Name() const { return m_temporary.substr(m_temporary.find_last_of('/') + 1); }

private:
    // Stays -1 when no child was started, which tells the destructor there is nothing to wait for.
    pid_t m_pid = -1;
    int m_release = -1;
    std::string m_temporary;
};

// A save also clears its folder of temporaries whose process has ended, whichever picture they
// belonged to. The folder is filled with real leftovers, made-up ones and names that must survive,
// then an unrelated picture is saved there and the full listing compared. A second folder shows
// that the clearing stays within the one being written to.
TEST(ImageDispatch, ASaveRemovesTheTemporariesOfKilledSavesAndNothingElse)
{
    testutil::TempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("pictures").c_str(), 0755));
    ASSERT_EQ(0, mkdir(dir.File("other").c_str(), 0755));
    HeldSave killed(dir.File("pictures/p002.jpg"));
    // Same target as the killed save, so the two temporaries differ in their process but not in
    // the picture they are for.
    HeldSave running(dir.File("pictures/p002.jpg"));
    HeldSave killedElsewhere(dir.File("other/p003.jpg"));
    ASSERT_GT(killed.Pid(), 0);
    ASSERT_FALSE(killed.Name().empty()) << "the child made no temporary file";
    ASSERT_FALSE(running.Name().empty());
    ASSERT_FALSE(killedElsewhere.Name().empty());
    killed.Kill();
    killedElsewhere.Kill();

    const std::string dead = std::to_string(killed.Pid());
    const std::string own = std::to_string(getpid());
    // The library's own pattern with the dead process's id: removed.
    const std::vector<std::string> leftovers = {killed.Name(),
                                                PxTempFileName("photo with spaces.tif", killed.Pid(), PxThisHost(), 12),
                                                PxTempFileName("a.b.c", killed.Pid(), PxThisHost(), 0)};
    // Names that merely look alike, and temporaries of running processes.
    const std::vector<std::string> keep = {
        "p002.jpg." + dead + ".1.tmp",     ".p002.jpg." + dead + ".1.temp",  ".p002.jpg." + dead + ".1.tmp.bak",
        ".p002.jpg." + dead + ".tmp",      ".p002.jpg." + dead + ".1x.tmp",  ".p002.jpg.0" + dead + ".1.tmp",
        ".p002.jpg.-" + dead + ".1.tmp",   ".." + dead + ".1.tmp",           ".p002.jpg." + dead + "..tmp",
        ".p002.jpg." + own + ".7.tmp",     running.Name(),                   "p002.jpg",
    };
    // The killed child's file is already on disk, half written. It is skipped so that the save
    // meets a real leftover as the child left it.
    for (const std::string& name : leftovers)
        if (name != killed.Name())
            ASSERT_TRUE(testutil::WriteFileBytes(dir.File("pictures/" + name), kOriginal)) << name;
    // The running child still has its temporary open, so that file is left alone here too.
    for (const std::string& name : keep)
        if (name != running.Name())
            ASSERT_TRUE(testutil::WriteFileBytes(dir.File("pictures/" + name), kOriginal)) << name;
    // Only files go: not a folder or a link of the pattern.
    const std::string folderLike = ".folder." + dead + ".1.tmp";
    const std::string linkLike = ".link.jpg." + dead + ".1.tmp";
    ASSERT_EQ(0, mkdir(dir.File("pictures/" + folderLike).c_str(), 0755));
    ASSERT_EQ(0, symlink("p002.jpg", dir.File("pictures/" + linkLike).c_str()));

    CPxImage image(4, 3, 24, 0);
    testutil::FillPattern(&image);
    // The target is none of the pictures named in the temporaries, which shows that the clearing
    // goes by folder and not by target name.
    ASSERT_TRUE(image.SaveToFile(dir.File("pictures/new.bmp").c_str(), IMAGE_TYPE_BMP)) << image.LastError();

    std::vector<std::string> expected = keep;
    expected.push_back(folderLike);
    expected.push_back(linkLike);
    expected.push_back("new.bmp");
    std::sort(expected.begin(), expected.end());
    // The leftovers are absent from the expected list, so one comparison shows both that they went
    // and that nothing else did.
    EXPECT_EQ(expected, FolderEntries(dir.File("pictures")));
    EXPECT_EQ(std::vector<std::string>{killedElsewhere.Name()}, FolderEntries(dir.File("other")))
        << "a save cleared a folder it did not write to";

    // Once a save has looked into a folder, the next ones do not, until a
    // new job starts.
    const std::string later = PxTempFileName("later.png", killed.Pid(), PxThisHost(), 3);
    ASSERT_TRUE(testutil::WriteFileBytes(dir.File("pictures/" + later), kOriginal));
    // Stands for the start of a new job. The folder was already looked into by the save above, so
    // without this call the next save would leave the new leftover where it is.
    PxForgetSweptFolders();
    ASSERT_TRUE(image.SaveToFile(dir.File("pictures/new.bmp").c_str(), IMAGE_TYPE_BMP)) << image.LastError();
    EXPECT_FALSE(testutil::FileExists(dir.File("pictures/" + later)));
    // The list is the same as before because the second save replaces new.bmp instead of adding a
    // name.
    EXPECT_EQ(expected, FolderEntries(dir.File("pictures")));
}

// In a folder shared over the network the temporaries of other machines'
// saves lie beside this one's: only a name of this host tells a save that
// has surely ended. Names of the earlier pattern, which carry no host, go
// once they are a day old.
TEST(ImageDispatch, OnlyTheTemporariesThisMachineSurelyLeftAreRemoved)
{
    testutil::TempDir dir;
    ASSERT_EQ(0, mkdir(dir.File("shared").c_str(), 0755));
    HeldSave killed(dir.File("shared/p.jpg"));
    HeldSave running(dir.File("shared/p.jpg"));
    ASSERT_FALSE(killed.Name().empty()) << "the child made no temporary file";
    ASSERT_FALSE(running.Name().empty());
    killed.Kill();
    const long dead = killed.Pid(), alive = running.Pid();
    const std::string here = PxThisHost();
    struct Case
    {
        const char* what;
        std::string name;
        // Sets the file's time two days back before the clearing. Age counts just for names
        // without a host: a file of this host's running process stays although it is old, and so
        // does one of another host.
        bool dayOld;
        bool removed;
    };
    const Case cases[] = {
        {"this host, ended", PxTempFileName("a.jpg", dead, here, 1), false, true},
        {"this host, running", PxTempFileName("b.jpg", alive, here, 1), true, false},
        {"another host, its id not running here", PxTempFileName("c.jpg", dead, "other-machine", 1), false, false},
        {"another host, a day old", PxTempFileName("d.jpg", dead, "other-machine", 1), true, false},
        {"another host named like this one with more", PxTempFileName("e.jpg", dead, here + ".lan", 1), false, false},
        {"a picture name with an @, this host", PxTempFileName("me@home.jpg", dead, here, 2), false, true},
        {"earlier pattern, fresh", ".f.jpg." + std::to_string(dead) + ".1.tmp", false, false},
        {"earlier pattern, a day old", ".g.jpg." + std::to_string(dead) + ".1.tmp", true, true},
        {"earlier pattern, a day old, running", ".h.jpg." + std::to_string(alive) + ".1.tmp", true, false},
        {"earlier pattern, an @ in the picture name, a day old", ".i@x.jpg." + std::to_string(dead) + ".1.tmp", true,
         true},
        {"no host after the @", ".j.jpg." + std::to_string(dead) + "@.1.tmp", true, false},
    };
    // Two days, or 172800 seconds, lies well past the one-day limit, so the result does not hang
    // on the exact moment the test runs.
    const time_t twoDaysAgo = time(nullptr) - 2 * 24 * 60 * 60;
    for (const Case& c : cases) {
        const std::string path = dir.File("shared/" + c.name);
        ASSERT_TRUE(testutil::WriteFileBytes(path, kOriginal)) << c.what;
        if (c.dayOld) {
            // The first entry is the access time and the second the modification time; both are
            // set back.
            const struct timeval times[2] = {{twoDaysAgo, 0}, {twoDaysAgo, 0}};
            ASSERT_EQ(0, utimes(path.c_str(), times)) << c.what;
        }
    }
    // Called directly rather than through a save, so the result does not depend on which folders
    // earlier saves have already looked into.
    PxRemoveDeadTempFiles(dir.File("shared"));
    for (const Case& c : cases)
        EXPECT_EQ(!c.removed, testutil::FileExists(dir.File("shared/" + c.name))) << c.what << ": " << c.name;
    EXPECT_TRUE(testutil::FileExists(dir.File("shared/" + running.Name())));
}

// Loading replaces the picture but must not reset what the caller set beforehand: save quality,
// format options and progress step. The option belongs to JPEG while the file is a PNG, so options
// of formats not involved in the load have to survive as well.
TEST(ImageDispatch, DecodeKeepsTheCallersSettings)
{
    testutil::TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeOracleFile("png:" + dir.File("a.png"), testutil::MakePattern(3, 3, false), &error)) << error;
    CPxImage image(0);
    image.SetSaveQuality(33);
    image.SetFormatOption(0x1234, IMAGE_TYPE_JPG);
    image.m_progressStep = 100;
    ASSERT_TRUE(image.LoadFromFile(dir.File("a.png").c_str(), IMAGE_TYPE_PNG)) << image.LastError();
    EXPECT_EQ(33, image.SaveQuality());
    EXPECT_EQ(0x1234u, image.FormatOption(IMAGE_TYPE_JPG));
    EXPECT_EQ(100, image.m_progressStep);
    EXPECT_EQ(nullptr, image.m_info.ghostOf);
    // The stored pixel address must agree with the one RowPointer works out. An address left from
    // before the load would not belong to the picture now held.
    EXPECT_EQ(image.RowPointer(0), image.m_info.bits);
}

#ifdef PX_WIN32
// Uses one file under two names: saved and loaded through its Windows path, and looked up through
// its Unix path in between.
TEST(ImageDispatchWin32, WindowsPathsLoadAndSave)
{
    testutil::TempDir dir;
    // Wine maps Z: to the Unix root.
    std::string windowsFolder = "Z:" + dir.Path();
    // A folder such as /tmp/x becomes Z:\tmp\x, so the library meets a drive letter and
    // backslashes.
    std::replace(windowsFolder.begin(), windowsFolder.end(), '/', '\\');
    CPxImage image(0);
    const testutil::RgbaImage pixels = testutil::MakePattern(4, 4, false);
    ASSERT_TRUE(testutil::FromRgba(pixels, &image));
    const std::string path = windowsFolder + "\\win.bmp";
    ASSERT_TRUE(image.SaveToFile(path.c_str(), IMAGE_TYPE_BMP)) << path << ": " << image.LastError();
    EXPECT_TRUE(testutil::FileExists(dir.File("win.bmp")));
    CAppImage loaded;
    ASSERT_TRUE(loaded.LoadByExtension(path.c_str())) << loaded.LastError();
    EXPECT_EQ("", testutil::CompareRgba(pixels, testutil::ToRgba(loaded), 0, false));
}

// Unlike an absent file, which leaves the message unchanged, a resource that cannot be found sets
// a message of its own.
TEST(ImageDispatchWin32, MissingResourceIsReported)
{
    CPxImage image(0);
    EXPECT_FALSE(image.LoadFromResource(nullptr, IMAGE_TYPE_PNG, nullptr));
    EXPECT_STREQ("Unable to load resource!", image.LastError());
}
#endif
