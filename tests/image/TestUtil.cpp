// Shared helpers of the image tests.
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image/AppImage.h"
#include "image/Image.h"

namespace testutil {

// Supplies the image tests with scratch folders, shell commands, pixel files and picture
// comparison. RgbaImage, top row first, is the common form: ReadPnm and WritePnm carry it to and
// from disk, while ToRgba and FromRgba convert it to and from a CPxImage, flipping rows because a
// CPxImage counts them from the bottom. The ImageMagick helpers go through a temporary PAM file
// beside the picture and run the tool with RunCommand, so paths pass through Quote first.
// ExpectSavedExactly chains these steps: save, reload, decode with the tool, then CompareRgba on
// both results.
const char kConvert[] = "/usr/bin/convert";

namespace {

// Turns a test name into one path component. Parameterised tests have slashes in their names,
// which would otherwise name subfolders that don't exist:
// "Oracle/ReadsOracleFiles.PixelsMatchTheOracle/tga24" becomes
// "Oracle_ReadsOracleFiles_PixelsMatchTheOracle_tga24".
std::string SafeName(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? std::string("test") : out;
}

}  // namespace

TempDir::TempDir()
{
    const char* binary = getenv("ORVANE_BINARY_DIR");
    // An empty variable counts as unset, so the root never becomes "/test-tmp" at the top of the
    // file system.
    std::string root = binary && *binary ? std::string(binary) + "/test-tmp" : std::string("/tmp/orvane-test-tmp");
    // The error is dropped because a root that can't be made also makes mkdtemp fail below, and
    // that failure is reported.
    std::error_code ignored;
    std::filesystem::create_directories(root, ignored);

    std::string name = "test";
    // Null when no test is running, for example in suite-wide set-up; the plain name "test" is
    // kept then.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info)
        name = SafeName(std::string(info->test_suite_name()) + "." + info->name());
    std::string pattern = root + "/" + name + ".XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()))
        m_path = buffer.data();
    else
        ADD_FAILURE() << "cannot create a temporary folder under " << root;
}

TempDir::~TempDir()
{
    // An empty path means mkdtemp failed and there is nothing to remove. The variable keeps the
    // files as soon as it exists, whatever its value.
    if (m_path.empty() || getenv("ORVANE_KEEP_TEST_FILES"))
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& name) const
{
    return m_path + "/" + name;
}

// Inside single quotes the shell takes characters literally except the quote itself. That one
// closes the word, adds an escaped quote and opens the word again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

int RunCommand(const std::string& command, std::string* output)
{
    // Without a place for the output, the command inherits the test's own standard output and
    // error.
    if (!output) {
        const int status = system(command.c_str());
        if (status == -1)
            return -1;
        // A shell killed by a signal has no exit status and gives -1 too. A command the shell
        // can't find gives the shell's own status, 127, instead.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    output->clear();
    // The redirection is appended to the command text, so it binds to the last command of a
    // pipeline. Callers who want the errors of a whole pipeline put it in parentheses.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        output->append(chunk, got);
    // The pipe has been read to its end by now. Stopping earlier could block a child with more to
    // write, or kill it with a broken pipe.
    const int status = pclose(pipe);
    if (status == -1)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves *bytes untouched when the file can't be opened, and otherwise replaces its contents.
// After a read error it returns false with the bytes read so far still in place.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes->clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before the file is closed.
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty vector may have a null data pointer, so nothing is written for it and an empty file
    // results.
    const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that it also runs after a short write. It flushes the
    // buffer, so a full disk may show up only here.
    return fclose(file) == 0 && ok;
}

// True for folders as well as files. A symbolic link counts by its target, so a dangling one gives
// false.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Starts as transparent black. The cast comes first so that the product is computed in size_t:
// 32768 x 32768 x 4 would overflow int32_t. Neither side may be negative, as the conversion would
// make it huge.
RgbaImage::RgbaImage(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0)
{
}

// ---- PNM / PAM ----

namespace {

// Cursor over a whole file in memory. It holds a reference, so the byte vector must outlive the
// reader. The read methods return false at the end of the data instead of running past it.
class PnmReader {
public:
    explicit PnmReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    void SkipSpaceAndComments()
    {
        while (m_pos < m_bytes.size()) {
            if (m_bytes[m_pos] == '#') {
                while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n')
                    ++m_pos;
            } else if (isspace(m_bytes[m_pos])) {
                ++m_pos;
            } else {
                break;
            }
        }
    }
    // Reads an unsigned decimal number after optional space and comments, and leaves *value alone
    // on failure. The range is checked after each digit, so the 64-bit total can't overflow
    // however long the text: 4294967295 passes, 4294967296 fails.
    bool Number(uint32_t* value)
    {
        SkipSpaceAndComments();
        if (m_pos >= m_bytes.size() || !isdigit(m_bytes[m_pos]))
            return false;
        uint64_t v = 0;
        while (m_pos < m_bytes.size() && isdigit(m_bytes[m_pos])) {
            v = v * 10 + (m_bytes[m_pos++] - '0');
            if (v > 0xFFFFFFFFu)
                return false;
        }
        *value = static_cast<uint32_t>(v);
        return true;
    }
    // A plain-bitmap digit, which needs no separator.
    bool Bit(uint32_t* value)
    {
        SkipSpaceAndComments();
        if (m_pos >= m_bytes.size() || (m_bytes[m_pos] != '0' && m_bytes[m_pos] != '1'))
            return false;
        *value = m_bytes[m_pos++] - '0';
        return true;
    }
    // Returns the text up to the newline and steps over the newline. At the end of the data it
    // returns an empty string, so callers check m_pos to tell that from a blank line.
    std::string Line()
    {
        std::string line;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != '\n')
            line += static_cast<char>(m_bytes[m_pos++]);
        if (m_pos < m_bytes.size())
            ++m_pos;
        return line;
    }
    bool Byte(uint32_t* value)
    {
        if (m_pos >= m_bytes.size())
            return false;
        *value = m_bytes[m_pos++];
        return true;
    }
    // Raw samples begin after exactly one separator. Skipping more would swallow a first sample
    // that happens to equal a space (32) or a '#' (35).
    void SkipOneSpace()
    {
        if (m_pos < m_bytes.size())
            ++m_pos;
    }
    // Public because ReadPnm places it after the two magic bytes and tests it for the end of a PAM
    // header.
    size_t m_pos = 0;

private:
    const std::vector<uint8_t>& m_bytes;
};

// Maps 0..maxval to 0..255, rounding to the nearest value: 12 of 31 gives (3060 + 15) / 31 = 99,
// where plain division would give 98. maxval must not be 0; ReadPnm rejects that before any sample
// gets here.
uint8_t Scale(uint32_t value, uint32_t maxval)
{
    if (maxval == 255)
        return static_cast<uint8_t>(value);
    return static_cast<uint8_t>((static_cast<uint64_t>(value) * 255 + maxval / 2) / maxval);
}

// Returns false so that a caller can set the message and leave in one statement; a null error
// drops the message.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool ReadPnm(const std::string& path, RgbaImage* image, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes))
        return Fail(error, "cannot read " + path);
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '7')
        return Fail(error, path + " is not a PNM/PAM file");
    const char kind = static_cast<char>(bytes[1]);
    PnmReader in(bytes);
    in.m_pos = 2;

    // Bitmaps have no maxval in their header, so the default of 1 stands for them.
    uint32_t width = 0, height = 0, maxval = 1, depth = 0;
    std::string tupleType;
    if (kind == '7') {
        // Consumes the rest of the "P7" line, so that the loop starts at the first header field.
        in.Line();
        for (;;) {
            if (in.m_pos >= bytes.size())
                return Fail(error, path + ": PAM header without ENDHDR");
            const std::string line = in.Line();
            if (line.empty() || line[0] == '#')
                continue;
            char key[32] = {0};
            char value[64] = {0};
            // The field widths leave room for the terminating null in both buffers. A line with
            // one word, such as ENDHDR, leaves value empty.
            sscanf(line.c_str(), "%31s %63s", key, value);
            const std::string k = key;
            if (k == "ENDHDR")
                break;
            if (k == "WIDTH")
                width = static_cast<uint32_t>(strtoul(value, nullptr, 10));
            else if (k == "HEIGHT")
                height = static_cast<uint32_t>(strtoul(value, nullptr, 10));
            else if (k == "DEPTH")
                depth = static_cast<uint32_t>(strtoul(value, nullptr, 10));
            else if (k == "MAXVAL")
                maxval = static_cast<uint32_t>(strtoul(value, nullptr, 10));
            else if (k == "TUPLTYPE")
                tupleType = value;
        }
    } else {
        if (!in.Number(&width) || !in.Number(&height))
            return Fail(error, path + ": bad PNM header");
        if (kind != '1' && kind != '4' && !in.Number(&maxval))
            return Fail(error, path + ": bad PNM maxval");
        // The raw kinds 4, 5 and 6 need this step; the plain ones skip space before each sample
        // anyway.
        if (kind != '1' && kind != '2' && kind != '3')
            in.SkipOneSpace();
        depth = (kind == '3' || kind == '6') ? 3 : 1;
    }
    // These limits protect what follows: the casts to int32_t, the two-byte limit of a raw sample,
    // the division in Scale and the four-element samples array.
    if (width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15 || maxval == 0 || maxval > 65535 ||
        depth == 0 || depth > 4)
        return Fail(error, path + ": unsupported PNM geometry");

    *image = RgbaImage(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const bool wide = maxval > 255;
    // Reads one raw sample, of two bytes with the high one first when maxval exceeds 255: 0x12
    // 0x34 gives 0x1234.
    auto rawSample = [&](uint32_t* v) {
        uint32_t hi;
        if (!in.Byte(&hi))
            return false;
        if (!wide) {
            *v = hi;
            return true;
        }
        uint32_t lo;
        if (!in.Byte(&lo))
            return false;
        *v = (hi << 8) | lo;
        return true;
    };
    const bool bitmap = kind == '1' || kind == '4' || tupleType == "BLACKANDWHITE";
    for (uint32_t y = 0; y < height; ++y) {
        // Starting afresh on each row drops the padding bits of a raw bitmap: a row of 10 pixels
        // takes two bytes, and the last 6 bits are never used.
        uint32_t bits = 0;
        int bitsLeft = 0;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t samples[4] = {0, 0, 0, maxval};
            bool ok = true;
            if (kind == '4') {
                if (bitsLeft == 0) {
                    ok = in.Byte(&bits);
                    bitsLeft = 8;
                }
                // The highest bit is the leftmost pixel, so 0x80 makes the first of eight black.
                samples[0] = ((bits >> (bitsLeft - 1)) & 1) ? 0 : 1;  // 1 is black
                --bitsLeft;
            } else if (kind == '1') {
                uint32_t b;
                ok = in.Bit(&b);
                samples[0] = b ? 0 : 1;
            } else if (kind == '2' || kind == '3') {
                for (uint32_t c = 0; c < depth && ok; ++c)
                    ok = in.Number(&samples[c]);
            } else {
                for (uint32_t c = 0; c < depth && ok; ++c)
                    ok = rawSample(&samples[c]);
            }
            // *image has its new size and the pixels read so far at this point, so its contents
            // count only after a true result.
            if (!ok)
                return Fail(error, path + ": pixel data ends early");
            uint8_t* out = image->At(static_cast<int32_t>(x), static_cast<int32_t>(y));
            // A PAM bitmap takes the Scale path instead, because there a sample of 1 already means
            // white: with maxval 1 it becomes 255.
            if (bitmap && kind != '7') {
                const uint8_t v = samples[0] ? 255 : 0;
                out[0] = out[1] = out[2] = v;
                out[3] = 255;
            } else if (depth <= 2) {
                const uint8_t v = Scale(samples[0], maxval);
                out[0] = out[1] = out[2] = v;
                // With two samples a pixel, the second is alpha.
                out[3] = depth == 2 ? Scale(samples[1], maxval) : 255;
            } else {
                out[0] = Scale(samples[0], maxval);
                out[1] = Scale(samples[1], maxval);
                out[2] = Scale(samples[2], maxval);
                out[3] = depth == 4 ? Scale(samples[3], maxval) : 255;
            }
        }
    }
    return true;
}

bool WritePnm(const std::string& path, const RgbaImage& image, bool withAlpha)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    if (withAlpha)
        fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image.width,
                image.height);
    else
        fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    bool ok = true;
    for (int32_t y = 0; y < image.height && ok; ++y) {
        // P6 takes the first three bytes of each pixel, which leaves alpha out.
        for (int32_t x = 0; x < image.width && ok; ++x)
            ok = fwrite(image.At(x, y), 1, withAlpha ? 4 : 3, file) == (withAlpha ? 4u : 3u);
    }
    return fclose(file) == 0 && ok;
}

bool ReadWithImageMagick(const std::string& path, RgbaImage* image, std::string* error)
{
    const std::string pam = path + ".oracle.pam";
    std::string output;
    // "[0]" picks the first frame and sits inside the quotes, or the shell could take it for a
    // pattern. Depth 8 asks for samples that ReadPnm can pass through unscaled.
    const std::string command =
        std::string(kConvert) + " " + Quote(path + "[0]") + " -depth 8 " + Quote("pam:" + pam);
    if (RunCommand(command, &output) != 0)
        return Fail(error, "ImageMagick cannot read " + path + ": " + output);
    const bool ok = ReadPnm(pam, image, error);
    // Removed whether or not the parse succeeded.
    unlink(pam.c_str());
    return ok;
}

bool WriteWithImageMagick(const RgbaImage& image, const std::string& options, const std::string& target,
                          std::string* error)
{
    // "bmp3:/x/y.bmp" names the file after the format prefix.
    const size_t colon = target.find(':');
    const std::string file = colon == std::string::npos ? target : target.substr(colon + 1);
    // The scratch file lies beside the target, so the target's folder must exist and be writable.
    const std::string source = file + ".source.pam";
    if (!WritePnm(source, image, true))
        return Fail(error, "cannot write " + source);
    std::string output;
    // The options stay unquoted so that the shell splits them into separate arguments.
    const std::string command = std::string(kConvert) + " " + Quote(source) + " " + options + " " + Quote(target);
    const int status = RunCommand(command, &output);
    unlink(source.c_str());
    if (status != 0)
        return Fail(error, "ImageMagick cannot write " + target + ": " + output);
    return true;
}

void ExpectSavedExactly(CPxImage& image, const std::string& path, uint32_t type)
{
    // A fatal assertion leaves just this function; a caller that must stop too wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(image.SaveToFile(path.c_str(), type)) << image.LastError();

    CAppImage again;
    ASSERT_TRUE(again.LoadFromFile(path.c_str(), type)) << again.LastError();
    RgbaImage tool;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(path, &tool, &error)) << error;
    // Taken from the image in memory, so a saver and loader that share the same mistake still
    // differ from what ImageMagick sees.
    const RgbaImage expected = ToRgba(image);
    EXPECT_EQ("", CompareRgba(expected, ToRgba(again), 0, false));
    EXPECT_EQ("", CompareRgba(expected, tool, 0, false));
}

// ---- CPxImage <-> RGBA ----

RgbaImage ToRgba(const CPxImage& image)
{
    // Gives a 0 x 0 picture, which CompareRgba reports as a size mismatch against any real one.
    if (!image.HasPixels())
        return RgbaImage();
    RgbaImage out(image.Width(), image.Height());
    for (int32_t y = 0; y < out.height; ++y) {
        const int32_t row = out.height - 1 - y;
        for (int32_t x = 0; x < out.width; ++x) {
            const PxRGBQuad c = image.PeekPixelColor(x, row);
            uint8_t* p = out.At(x, y);
            p[0] = c.rgbRed;
            p[1] = c.rgbGreen;
            p[2] = c.rgbBlue;
            p[3] = image.HasAlpha() ? image.PeekAlpha(x, row) : 255;
        }
    }
    return out;
}

bool FromRgba(const RgbaImage& rgba, CPxImage* image)
{
    // Passing the image's own type keeps it across the allocation.
    if (!image->AllocateDib(static_cast<uint32_t>(rgba.width), rgba.height, 24, image->Type()))
        return false;
    // The plane has to exist before the pixel loop writes to it, so alpha is scanned beforehand.
    // Index 3 is the first pixel's alpha, and the step of 4 stays on that channel.
    bool anyAlpha = false;
    for (size_t i = 3; i < rgba.pixels.size(); i += 4)
        anyAlpha = anyAlpha || rgba.pixels[i] != 255;
    if (anyAlpha && !image->CreateAlpha())
        return false;
    for (int32_t y = 0; y < rgba.height; ++y) {
        const int32_t row = rgba.height - 1 - y;
        for (int32_t x = 0; x < rgba.width; ++x) {
            const uint8_t* p = rgba.At(x, y);
            uint8_t* d = image->PixelPointer(x, row);
            // A 24-bit pixel is stored blue, green, red.
            d[0] = p[2];
            d[1] = p[1];
            d[2] = p[0];
            if (anyAlpha)
                image->WriteAlpha(x, row, p[3]);
        }
    }
    return true;
}

RgbaImage MakePattern(int32_t width, int32_t height, bool withAlpha)
{
    RgbaImage out(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = out.At(x, y);
            // Red runs from 0 at the left to 255 at the right: with width 37, x = 18 gives 127. A
            // single column or row would divide by zero, hence the guard.
            p[0] = static_cast<uint8_t>(width > 1 ? x * 255 / (width - 1) : 0);
            p[1] = static_cast<uint8_t>(height > 1 ? y * 255 / (height - 1) : 0);
            // Squares of 3 x 3 pixels alternate between 200 and 40, which gives the sharp edges.
            p[2] = static_cast<uint8_t>(((x / 3 + y / 3) & 1) ? 200 : 40);
            p[3] = withAlpha ? static_cast<uint8_t>((x * 7 + y * 13) & 0xFF) : 255;
        }
    }
    return out;
}

void FillPattern(CPxImage* image)
{
    if (!image->HasPixels())
        return;
    const int32_t width = image->Width();
    const int32_t height = image->Height();
    const uint32_t entries = image->PaletteEntryCount();
    // The casts keep the low byte, so palette values wrap: entry 7 gets 7 * 37 = 259, stored as 3.
    for (uint32_t i = 0; i < entries; ++i)
        image->SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                                static_cast<uint8_t>(i * 11 + 5), 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (entries) {
                // Each row starts 3 indices further on, so neighbouring rows differ: with 16
                // entries row 0 begins 0, 1, 2 and row 1 begins 3, 4, 5.
                image->WritePixelIndex(x, y, static_cast<uint8_t>((x + 3 * y) % entries));
            } else {
                uint8_t* p = image->PixelPointer(x, y);
                p[0] = static_cast<uint8_t>(x * 5 + y);
                p[1] = static_cast<uint8_t>(y * 9);
                p[2] = static_cast<uint8_t>(x ^ y);
            }
        }
    }
}

std::string CompareRgba(const RgbaImage& expected, const RgbaImage& actual, int tolerance, bool compareAlpha)
{
    // The loop below uses the same coordinates in both pictures, so unequal sizes must stop here.
    if (expected.width != actual.width || expected.height != actual.height)
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    const int channels = compareAlpha ? 4 : 3;
    for (int32_t y = 0; y < expected.height; ++y) {
        for (int32_t x = 0; x < expected.width; ++x) {
            const uint8_t* e = expected.At(x, y);
            const uint8_t* a = actual.At(x, y);
            for (int c = 0; c < channels; ++c) {
                // The limit itself still passes: with tolerance 2, 100 against 102 matches and 103
                // does not. The text shows all four channels, even when alpha isn't compared.
                if (abs(static_cast<int>(e[c]) - static_cast<int>(a[c])) > tolerance) {
                    char text[160];
                    snprintf(text, sizeof(text), "pixel (%d,%d) from top is %d,%d,%d,%d, expected %d,%d,%d,%d", x, y,
                             a[0], a[1], a[2], a[3], e[0], e[1], e[2], e[3]);
                    return text;
                }
            }
        }
    }
    return std::string();
}

}  // namespace testutil
