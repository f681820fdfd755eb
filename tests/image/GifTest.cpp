// GIF decoder and the three GIF encoders against gifsicle and ImageMagick:
// pixels of oracle files, interlaced row placement, animations, the
// true-colour mosaic, canvas offsets, and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "image/Image.h"
#include "image/ImageGIF.h"
#include "image/Stream.h"

using namespace testutil;

namespace {

// The frame has to be selected before the read, because the decoder needs it while it works
// through the file. A file that cannot be opened also returns false, but then the image was never
// asked to read and has no reason of its own to report.
bool LoadGif(const std::string& path, CPxImage* image, int32_t frame = 0)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    image->SelectFrame(frame);
    const bool ok = image->ReadStdioFile(file, IMAGE_TYPE_GIF);
    fclose(file);
    return ok;
}

// The option picks the encoder: 0 is LZW, 1 uncompressed, 2 run-length. It is set on the caller's
// image and is set again by each call, so one call's choice does not carry over to the next.
bool SaveGif(CPxImage& image, const std::string& path, uint32_t option = 0)
{
    image.SetFormatOption(option, IMAGE_TYPE_GIF);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = image.WriteStdioFile(file, IMAGE_TYPE_GIF);
    // fclose writes out what stdio still buffers, so a write error may show up only here. It
    // stands first in the condition so that the file is closed even when the encoder has failed.
    return fclose(file) == 0 && ok;
}

// Decodes a frame with the codec itself, to see what it keeps of its own.
bool DecodeWithCodec(const std::vector<uint8_t>& bytes, CPxImageGIF* codec, int32_t frame = 0)
{
    // The stream takes a non-const pointer, hence the cast. The decoder must not write through it,
    // since callers decode the same bytes again for other frames.
    CPxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    codec->SelectFrame(frame);
    return codec->Decode(&stream);
}

// gifsicle decompresses every image and reports damaged data (its warnings
// about colour tables are advice for its own output, not about ours).
std::string GifsicleComplaints(const std::string& path)
{
    // An empty result means success on both counts, no text and exit status 0. A failure without
    // any text gets a message of its own, so that it cannot pass for success.
    std::string output;
    const int status = RunCommand("gifsicle --no-warnings -O1 " + Quote(path) + " -o /dev/null", &output);
    if (status != 0 && output.empty())
        output = "gifsicle failed";
    return output;
}

// A failed run is returned as text as well. The searches for phrases such as "3 images" then fail,
// and tests that print the info show the reason.
std::string GifsicleInfo(const std::string& path)
{
    std::string output;
    if (RunCommand("gifsicle --info " + Quote(path), &output) != 0)
        return "FAILED: " + output;
    return output;
}

// Own generator instead of rand(), so that a seed gives the same picture on every platform. The
// unsigned arithmetic wraps at 32 bits by definition. The upper bits are returned because the low
// bits of such a generator repeat after a few steps. Seed 7 gives 19564 first.
uint32_t Lcg(uint32_t* state)
{
    *state = *state * 1103515245u + 12345u;
    return (*state >> 16) & 0x7FFF;
}

enum Pattern { NOISE, SOLID, RUNS, STRIPES };

// A paletted image whose palette has distinct colours.
void MakePaletted(CPxImage* image, int32_t width, int32_t height, uint32_t bits, Pattern pattern)
{
    // After a failure the assertion leaves just this helper, and the caller goes on without
    // pixels.
    ASSERT_TRUE(image->AllocateDib(static_cast<uint32_t>(width), height, bits, IMAGE_TYPE_GIF));
    const uint32_t entries = image->PaletteEntryCount();
    // No two entries share a colour: 37 is odd, so i * 37 + 3 takes a different red for each i
    // below 256. Two pictures with equal colours therefore also have equal indices, and the tests
    // can compare RGBA copies. Entry 1, for example, is (40, 254, 14).
    for (uint32_t i = 0; i < entries; ++i)
        image->SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 37 + 3),
                                static_cast<uint8_t>(255 - i), static_cast<uint8_t>((i * 91) ^ 0x55));
    uint32_t seed = 7;
    int32_t runLeft = 0;
    int32_t runLength = 1;
    uint8_t runValue = 0;
    // Row height - 1 is the top row, so the pixels are made in the order in which a GIF stores
    // them. Runs continue across row ends, just as the encoders see them.
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t index = 0;
            switch (pattern) {
            case NOISE:
                index = static_cast<uint8_t>(Lcg(&seed) % entries);
                break;
            case SOLID:
                index = static_cast<uint8_t>(entries - 1);
                break;
            case RUNS:
                if (runLeft == 0) {
                    // The lengths go 2, 3, 4 and so on up to 300, then restart at 1, so that runs
                    // of many different lengths reach the encoders.
                    runLength = runLength % 300 + 1;
                    runLeft = runLength;
                    // The index moves on by 1 to 4, depending on the run length. With 16 or 256
                    // entries that is always a new colour. With two entries a step of 2 or 4
                    // returns to the same one, so runs of odd length join the run before them.
                    runValue = static_cast<uint8_t>((runValue + 1 + (runLength & 3)) % entries);
                }
                --runLeft;
                index = runValue;
                break;
            case STRIPES:
                index = static_cast<uint8_t>((x / 3 + y / 2) % entries);
                break;
            }
            image->WritePixelIndex(x, y, index);
        }
    }
}

// The picture with the transparent index shown as alpha 0.
RgbaImage Visible(const CPxImage& image)
{
    RgbaImage out = ToRgba(image);
    if (!image.IsPaletted() || !image.HasBackgroundIndex())
        return out;
    // The copy counts its rows from the top and the image from the bottom, hence out.height - 1 -
    // y.
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x)
            if (image.PeekPixelIndex(x, out.height - 1 - y) == image.BackgroundIndex())
                out.At(x, y)[3] = 0;
    return out;
}

// Pixels where the oracle shows alpha 0 only need to be transparent here.
std::string CompareVisible(const RgbaImage& oracle, const RgbaImage& ours)
{
    if (oracle.width != ours.width || oracle.height != ours.height)
        return "size " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + ", oracle " +
               std::to_string(oracle.width) + "x" + std::to_string(oracle.height);
    for (int32_t y = 0; y < oracle.height; ++y)
        for (int32_t x = 0; x < oracle.width; ++x) {
            const uint8_t* e = oracle.At(x, y);
            const uint8_t* a = ours.At(x, y);
            // The colour under a fully transparent pixel has no meaning, and decoders may differ
            // there. If just one side is transparent, the check below still fails on the alpha
            // value.
            if (e[3] == 0 && a[3] == 0)
                continue;
            if (e[0] != a[0] || e[1] != a[1] || e[2] != a[2] || e[3] != a[3]) {
                char text[160];
                snprintf(text, sizeof(text), "pixel %d,%d is %d,%d,%d,%d, oracle %d,%d,%d,%d", x, y, a[0], a[1],
                         a[2], a[3], e[0], e[1], e[2], e[3]);
                return text;
            }
        }
    return "";
}

// ImageMagick's picture of frame `frame` with every earlier frame applied.
bool ReadCoalescedFrame(const std::string& path, int32_t frame, RgbaImage* image, std::string* error)
{
    // ImageMagick replaces %d with the frame number, counted from 0, and writes one file for each
    // frame. PAM is used because it can carry alpha, which PPM cannot.
    const std::string pattern = path + ".%d.pam";
    std::string output;
    if (RunCommand(std::string(kConvert) + " " + Quote(path) + " -coalesce -depth 8 " + Quote("pam:" + pattern),
                   &output) != 0) {
        *error = output;
        // The output of the command becomes the error text, so that a failing test shows what
        // ImageMagick said.
        return false;
    }
    return ReadPnm(path + "." + std::to_string(frame) + ".pam", image, error);
}

std::vector<uint8_t> EncodeToBytes(CPxImage& image, uint32_t option = 0)
{
    image.SetFormatOption(option, IMAGE_TYPE_GIF);
    CPxMemoryStream stream;
    // These checks are not fatal because a fatal assertion can only be used in a function that
    // returns void. After a failure the function goes on, and the test is marked as failed in any
    // case.
    EXPECT_TRUE(stream.OpenGrowable());
    EXPECT_TRUE(image.WriteStream(&stream, IMAGE_TYPE_GIF)) << image.LastError();
    const int32_t length = stream.Length();
    const uint8_t* data = stream.TakeBuffer(false);
    // The bytes are copied into a vector, so the result does not depend on the stream, which ends
    // with this function.
    return std::vector<uint8_t>(data, data + length);
}


// A GIF89a LZW encoder of its own, for code streams our encoder never
// writes: a full table answered by a clear code or kept (the deferred clear
// of GIF89a), an end code before the last pixel. Code widths follow the
// format: a code is as wide as the table the decoder holds when reading it.
struct LzwStream {
    std::vector<uint8_t> data;         // packed codes, not yet in sub-blocks
    std::vector<size_t> codeEndBits;   // where each code's last bit lies
    std::vector<size_t> pixelsAfter;   // pixels decoded once that code is read
    // This field and the two counters below describe the finished stream. A test uses them to make
    // sure that its input really has 12-bit codes, a full table or several clear codes before it
    // judges the decoder.
    int32_t widest = 0;
    int32_t clearsAtFullTable = 0;
    int32_t codesAtFullTable = 0;      // codes read while the table was full
};

// Greedy LZW: the current string grows while the table knows it with the next pixel added.
// Otherwise its code is written and the longer string becomes a new entry. Pixels must not be
// empty, as the first one is read at once, and each value must lie below 1 << minimumSize, because
// it serves as its own code.
LzwStream LzwEncode(const std::vector<uint8_t>& pixels, int32_t minimumSize, bool deferClear, size_t stopAfter)
{
    LzwStream out;
    // With a minimum size of 8 the pixel codes are 0 to 255, the clear code is 256, the end code
    // 257 and the first free entry 258. Codes start one bit wider than the minimum size, here at 9
    // bits, to make room for the two special codes.
    const int32_t clear = 1 << minimumSize;
    const int32_t end = clear + 1;
    // The key is the code of a known string together with the pixel that follows it, and the value
    // is the code of the longer string. Whole strings never have to be stored.
    std::map<std::pair<int32_t, uint8_t>, int32_t> table;
    int32_t next = clear + 2;
    int32_t width = minimumSize + 1;
    size_t bits = 0;
    size_t pixelsDone = 0;
    const auto emit = [&](int32_t code, size_t pixelsOfCode) {
        // Codes are packed from the lowest bit up and run across byte ends. The clear code 256,
        // written first with 9 bits, gives a byte of 0 and then sets the lowest bit of the second
        // byte.
        for (int32_t i = 0; i < width; ++i, ++bits) {
            if (bits % 8 == 0)
                out.data.push_back(0);
            if (code & (1 << i))
                out.data.back() |= static_cast<uint8_t>(1 << (bits % 8));
        }
        pixelsDone += pixelsOfCode;
        // Each code adds one element to both lists, so the same position in them belongs to the
        // same code. The test with cut data relies on this to find how many pixels a given number
        // of bits yields.
        out.codeEndBits.push_back(bits);
        out.pixelsAfter.push_back(pixelsDone);
        out.widest = std::max(out.widest, width);
        if (next == 4096 && code != clear && code != end)
            ++out.codesAtFullTable;
    };
    // The decoder's table lags one entry behind ours: it learns an entry
    // from the code after the one that made it.
    const auto widen = [&](int32_t entries) {
        // Codes never get wider than 12 bits, however long a full table is kept. The caller passes
        // the number of entries the decoder has, so with 9-bit codes the width becomes 10 when
        // next reaches 513, not 512.
        while (width < 12 && entries >= (1 << width))
            ++width;
    };
    const size_t count = std::min(stopAfter, pixels.size());
    emit(clear, 0);
    int32_t current = pixels[0];
    size_t length = 1;
    for (size_t i = 1; i < count; ++i) {
        const auto found = table.find({current, pixels[i]});
        if (found != table.end()) {
            current = found->second;
            ++length;
            continue;
        }
        // The width has to be settled before the code is written, from the table as the decoder
        // has it at that moment. Widening one code early or late would shift all bits after it.
        widen(next - 1);
        emit(current, length);
        // A full table takes no new entries. With deferClear the encoder goes on with the 4096
        // codes it has, and next stays at 4096.
        if (next < 4096)
            table[{current, pixels[i]}] = next++;
        if (next == 4096 && !deferClear) {
            // The clear code itself still goes out in the old width, since the decoder does not
            // know of the reset before it has read it. Table, next and width are therefore reset
            // after the emit, not before.
            widen(next - 1);
            emit(clear, 0);
            ++out.clearsAtFullTable;
            table.clear();
            next = clear + 2;
            width = minimumSize + 1;
        }
        // The pixel that did not fit was not part of the code just written, so it starts the next
        // string. This holds after a clear code too, since a single pixel needs no table entry.
        current = pixels[i];
        length = 1;
    }
    widen(next - 1);
    emit(current, length);
    // The last string makes no new entry here, but the decoder still learns one from its code and
    // so catches up. The end code is therefore measured with next and not with next - 1.
    widen(next);
    emit(end, 0);
    return out;
}

// A one-image GIF of `depth`-bit indices (a grey global table) whose image
// data is `lzw` cut into sub-blocks of the given lengths in turn.
std::vector<uint8_t> GifAround(int32_t width, int32_t height, int32_t depth, int32_t minimumSize,
                               const std::vector<uint8_t>& lzw, const std::vector<size_t>& blockLengths)
{
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    const auto word = [&b](int32_t v) {
        // GIF stores 16-bit numbers with the low byte first.
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    word(width);
    word(height);
    // The top bit announces a global colour table, the low three bits hold its size as depth - 1.
    // Depth 8 gives 0x87 and a table of 256 entries.
    b.push_back(static_cast<uint8_t>(0x80 | (depth - 1)));
    b.push_back(0);
    b.push_back(0);
    // The grey levels are spread over the whole range, at 4 bits in steps of 17 from 0 to 255.
    for (int32_t i = 0; i < (1 << depth); ++i)
        for (int32_t c = 0; c < 3; ++c)
            b.push_back(static_cast<uint8_t>(i * 255 / ((1 << depth) - 1)));
    // No control block comes before the image, so the file has no transparent index. The image
    // starts at (0, 0), fills the screen, has no colour table of its own and is not interlaced.
    b.push_back(',');
    word(0);
    word(0);
    word(width);
    word(height);
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(minimumSize));
    size_t at = 0;
    for (size_t n = 0; at < lzw.size(); ++n) {
        // The lengths are used in turn, so {1, 255, 7} repeats after three blocks, and the last
        // block takes what is left. Each length must be 1 to 255: a 0 would end the image data for
        // the decoder and keep this loop from advancing, and more does not fit in the length byte.
        const size_t length = std::min(blockLengths[n % blockLengths.size()], lzw.size() - at);
        b.push_back(static_cast<uint8_t>(length));
        b.insert(b.end(), lzw.begin() + at, lzw.begin() + at + length);
        at += length;
    }
    // A sub-block of length 0 ends the image data, and the semicolon ends the file.
    b.push_back(0);
    b.push_back(';');
    return b;
}

// Pixels in file order (top row first).
std::vector<uint8_t> TopDownIndices(const CPxImage& image)
{
    std::vector<uint8_t> out;
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x)
            out.push_back(image.PeekPixelIndex(x, y));
    return out;
}

// The first pixel (in file order) where `got` differs from `expected`.
std::string FirstDifference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& got, int32_t width)
{
    // The sizes are compared first, so the loop below can index both lists. A position is reported
    // as column and row from the top: at width 64, element 70 is pixel 6,1.
    if (expected.size() != got.size())
        return "size " + std::to_string(got.size()) + ", expected " + std::to_string(expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != got[i])
            return "pixel " + std::to_string(i % width) + "," + std::to_string(i / width) + " is " +
                   std::to_string(got[i]) + ", expected " + std::to_string(expected[i]);
    return "";
}

}  // namespace

// ---- Reading what ImageMagick writes ----

TEST(GifDecode, ImageMagickFilesGiveImageMagicksPixels)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int colours;
        bool transparent;
        const char* options;
        // The library holds paletted images at 1, 4 or 8 bits, so the table in the file is rounded
        // up to the next of these. 60 colours do not fit in 16 entries and come out at 8 bits.
        int expectedDepth;
    };
    const Case cases[] = {
        {"two colours", 13, 7, 2, false, "", 1},
        {"sixteen colours", 30, 21, 16, false, "", 4},
        {"two hundred colours", 64, 48, 200, false, "", 8},
        {"transparent", 25, 19, 60, true, "", 8},
        {"interlaced", 23, 17, 16, false, "-interlace GIF", 4},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage source(c.width, c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                // The blue value 255 - k differs for each k, so the picture never has more than
                // c.colours opaque colours, even where red or green wrap around.
                const int k = (x * 7 + y * 3) % c.colours;
                uint8_t* p = source.At(x, y);
                p[0] = static_cast<uint8_t>(k * 41);
                p[1] = static_cast<uint8_t>(k * 13 + 20);
                p[2] = static_cast<uint8_t>(255 - k);
                p[3] = c.transparent && (x + y) % 4 == 0 ? 0 : 255;
            }
        const std::string path = dir.File("im.gif");
        std::string error;
        ASSERT_TRUE(WriteWithImageMagick(source, c.options, "gif:" + path, &error)) << error;
        RgbaImage oracle;
        ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;

        CPxImage image;
        ASSERT_TRUE(LoadGif(path, &image)) << image.LastError();
        EXPECT_EQ(c.expectedDepth, image.BitsPerPixel());
        EXPECT_EQ(1, image.FrameCount());
        EXPECT_EQ(c.transparent, image.HasBackgroundIndex());
        EXPECT_EQ("", CompareVisible(oracle, Visible(image)));
    }
}

TEST(GifDecode, PaletteBeyondTheTableIsWhiteOnlyForTransparentImages)
{
    TempDir dir;
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        RgbaImage source(16, 8);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                uint8_t* p = source.At(x, y);
                const int k = (y * 16 + x) % 60;
                p[0] = static_cast<uint8_t>(k * 4);
                p[1] = static_cast<uint8_t>(k);
                p[2] = 7;
                p[3] = transparent && x == 0 ? 0 : 255;
            }
        const std::string path = dir.File("t64.gif");
        std::string error;
        ASSERT_TRUE(WriteWithImageMagick(source, "", "gif:" + path, &error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(path, &bytes));
        // The low three bits n of byte 10 stand for 2^(n + 1) entries, so 5 means 64. The loop
        // below starts at entry 64 and depends on that.
        ASSERT_EQ(5, bytes[10] & 7) << "fixture should carry a 64-entry table";

        CPxImage image;
        ASSERT_TRUE(LoadGif(path, &image)) << image.LastError();
        ASSERT_EQ(256u, image.PaletteEntryCount());
        // The file fills 64 of the 256 entries. The other 192 are set by the decoder itself, white
        // if the image has a transparent index and black if not.
        const uint8_t expected = transparent ? 255 : 0;
        for (int i = 64; i < 256; ++i) {
            const PxRGBQuad q = image.PaletteColour(static_cast<uint8_t>(i));
            ASSERT_TRUE(q.rgbRed == expected && q.rgbGreen == expected && q.rgbBlue == expected)
                << "entry " << i << " is " << int(q.rgbRed) << "," << int(q.rgbGreen) << "," << int(q.rgbBlue);
        }
    }
}

// ---- Interlaced row placement ----

TEST(GifDecode, InterlacedImagesOfEveryShortHeightLandOnTheirRows)
{
    TempDir dir;
    // An interlaced GIF stores rows 0, 8, ... first, then 4, 12, ..., then 2, 6, ..., then the odd
    // ones. For ten rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. Images of up to four rows have
    // no row for the second pass, and a single row leaves all later passes empty, so these heights
    // test the step over empty passes.
    for (int32_t height = 1; height <= 10; ++height) {
        SCOPED_TRACE("height " + std::to_string(height));
        CPxImage source;
        MakePaletted(&source, 5, height, 8, NOISE);
        const std::string plain = dir.File("plain.gif");
        const std::string interlaced = dir.File("interlaced.gif");
        ASSERT_TRUE(SaveGif(source, plain));
        ASSERT_EQ(0, RunCommand("gifsicle -i " + Quote(plain) + " -o " + Quote(interlaced)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(interlaced, &bytes));
        ASSERT_EQ(0, GifsicleComplaints(interlaced).size());

        CPxImage image;
        ASSERT_TRUE(LoadGif(interlaced, &image)) << image.LastError();
        // Two references are used: the picture that went in, and the interlaced file as
        // ImageMagick reads it. The second would also show a mistake made by gifsicle on the way.
        EXPECT_EQ("", CompareRgba(ToRgba(source), ToRgba(image), 0, false));
        RgbaImage oracle;
        std::string error;
        ASSERT_TRUE(ReadWithImageMagick(interlaced, &oracle, &error)) << error;
        EXPECT_EQ("", CompareRgba(oracle, ToRgba(image), 0, false));
    }
}

// Image data for more rows than the descriptor announces must not reach
// past the image, interlaced or not; the rows it does fill follow the
// interlace order as ImageMagick places them.
TEST(GifDecode, SurplusRowsOfDataStayInsideTheImage)
{
    TempDir dir;
    for (const bool interlace : {true, false}) {
        for (int32_t height = 1; height <= 4; ++height) {
            SCOPED_TRACE(std::string(interlace ? "interlaced" : "plain") + " height " + std::to_string(height));
            CPxImage source;
            MakePaletted(&source, 6, 8, 8, NOISE);
            std::vector<uint8_t> bytes = EncodeToBytes(source);
            // Screen height (8), descriptor height and flags.
            const size_t descriptor = 13 + 256 * 3 + 8;
            // The offset adds up the 13 header bytes, 768 palette bytes and an 8-byte control
            // block. The check makes sure that the edits below hit the image descriptor and not
            // the palette or the pixel data.
            ASSERT_EQ(',', bytes[descriptor]);
            // The heights are at most 4, so changing their low bytes is enough: byte 8 for the
            // screen, byte 7 of the descriptor for the image. Bit 0x40 in byte 9 of the descriptor
            // marks interlacing. The data still holds 8 rows, so 4 to 7 of them are surplus.
            bytes[8] = static_cast<uint8_t>(height);
            bytes[descriptor + 7] = static_cast<uint8_t>(height);
            bytes[descriptor + 9] = interlace ? 0x40 : 0;
            const std::string path = dir.File("surplus.gif");
            ASSERT_TRUE(WriteFileBytes(path, bytes));

            CPxImage image;
            ASSERT_TRUE(LoadGif(path, &image)) << image.LastError();
            ASSERT_EQ(6, image.Width());
            ASSERT_EQ(height, image.Height());
            RgbaImage oracle;
            std::string error;
            ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
            EXPECT_EQ("", CompareRgba(oracle, ToRgba(image), 0, false));
        }
    }
}

// ---- Writing ----

TEST(GifEncode, ThreeEncodersDecodeIdenticallyInOursAndTheOracles)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        uint32_t bits;
        Pattern pattern;
    };
    // The 18000 noise pixels give enough codes to fill the table of 4096 more than once. The solid
    // picture is a single run of 60000 pixels, and the single pixel is the shortest data possible.
    const Case cases[] = {
        {"1 bit noise", 37, 23, 1, NOISE},
        {"4 bit stripes", 64, 64, 4, STRIPES},
        {"8 bit noise", 150, 120, 8, NOISE},
        {"8 bit solid", 300, 200, 8, SOLID},
        {"8 bit runs", 257, 101, 8, RUNS},
        {"4 bit runs", 311, 97, 4, RUNS},
        {"1 bit runs", 400, 50, 1, RUNS},
        {"single pixel", 1, 1, 4, NOISE},
    };
    const struct {
        uint32_t option;
        const char* name;
    } encoders[] = {{1, "uncompressed"}, {2, "run-length"}, {0, "LZW"}};
    TempDir dir;
    for (const Case& c : cases) {
        CPxImage source;
        MakePaletted(&source, c.width, c.height, c.bits, c.pattern);
        const RgbaImage expected = ToRgba(source);
        for (const auto& encoder : encoders) {
            SCOPED_TRACE(std::string(c.name) + ", " + encoder.name);
            const std::string path = dir.File("enc.gif");
            ASSERT_TRUE(SaveGif(source, path, encoder.option)) << source.LastError();
            // The file is judged three times: gifsicle looks for damaged data, ImageMagick shows
            // what others see, and the library reads it back. Reading it back alone would not
            // reveal an encoder and a decoder that share the same mistake.
            EXPECT_EQ("", GifsicleComplaints(path));
            EXPECT_NE(std::string::npos, GifsicleInfo(path).find("1 image"));

            RgbaImage oracle;
            std::string error;
            ASSERT_TRUE(ReadWithImageMagick(path, &oracle, &error)) << error;
            EXPECT_EQ("", CompareRgba(expected, oracle, 0, false)) << "as ImageMagick reads it";

            CPxImage back;
            ASSERT_TRUE(LoadGif(path, &back)) << back.LastError();
            // The depth has to survive as well. Equal colours alone would not show that a 1-bit
            // picture came back with 8 bits.
            EXPECT_EQ(c.bits, back.BitsPerPixel());
            EXPECT_EQ("", CompareRgba(expected, ToRgba(back), 0, false)) << "as we read it";
        }
    }
}

TEST(GifEncode, HeaderControlBlockAndCodeSizeBytes)
{
    struct Case {
        uint32_t bits;
        uint32_t delay;
        int32_t transparent;
        uint8_t screenFlags;
        uint8_t controlFlags;
        // Without a transparent index, -1 is stored as 255 and the flag in controlFlags stays 0,
        // so a reader ignores the byte.
        uint8_t transparentByte;
        // The minimum code size equals the depth except for 1-bit images, where it is 2, the
        // smallest value that GIF allows.
        uint8_t codeSize;
    };
    const Case cases[] = {
        {1, 0, -1, 0x80, 0x00, 255, 2},
        {4, 10, 3, 0xE3, 0x01, 3, 4},
        {8, 70000, 200, 0xE7, 0x01, 200, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        CPxImage image;
        MakePaletted(&image, 7, 3, c.bits, NOISE);
        image.m_info.frameDelay = c.delay;
        image.SetBackgroundIndex(c.transparent);
        const std::vector<uint8_t> bytes = EncodeToBytes(image);
        ASSERT_EQ(0, memcmp(bytes.data(), "GIF89a", 6));
        EXPECT_EQ(c.screenFlags, bytes[10]);
        // The control block follows the 13 header bytes and a palette of 3 << bits bytes. At 4
        // bits that is 13 + 48 = 61.
        const size_t control = 13 + (size_t(3) << c.bits);
        // This has to be a fatal check, because the lines below read up to control + 18. The
        // control block takes 8 bytes and the image descriptor 10, so the code size comes at
        // offset 18.
        ASSERT_GT(bytes.size(), control + 20);
        EXPECT_EQ(0x21, bytes[control]);
        EXPECT_EQ(0xF9, bytes[control + 1]);
        EXPECT_EQ(4, bytes[control + 2]);
        EXPECT_EQ(c.controlFlags, bytes[control + 3]);
        // The delay field has 16 bits. 70000 does not fit and must be stored as the maximum,
        // 65535, since cutting off the upper bits would leave 4464.
        const uint32_t delay = c.delay > 0xFFFF ? 0xFFFF : c.delay;
        EXPECT_EQ(delay, uint32_t(bytes[control + 4] | (bytes[control + 5] << 8)));
        EXPECT_EQ(c.transparentByte, bytes[control + 6]);
        EXPECT_EQ(',', bytes[control + 8]);
        EXPECT_EQ(0, bytes[control + 17]) << "image flags";
        EXPECT_EQ(c.codeSize, bytes[control + 18]) << "minimum code size";
        EXPECT_EQ(';', bytes.back());
    }
}

TEST(GifEncode, RunLengthShrinksSolidImagesAndUncompressedDoesNot)
{
    CPxImage image;
    MakePaletted(&image, 300, 200, 8, SOLID);
    const size_t pixels = 300 * 200;
    const size_t runLength = EncodeToBytes(image, 2).size();
    const size_t uncompressed = EncodeToBytes(image, 1).size();
    // The limit adds header, palette, control block and descriptor to 1500 bytes of data, 2299 in
    // all, for 60000 pixels. Uncompressed codes take at least 9 bits each, which makes 67500
    // bytes, more than one byte a pixel.
    EXPECT_LT(runLength, 13 + 768 + 8 + 10 + 1500u) << "run-length output of a solid image should be tiny";
    EXPECT_GT(uncompressed, pixels) << "uncompressed output needs at least nine bits a pixel";
}

TEST(GifEncode, TrueColourIsWrittenAsCellsOfSeventeenByFifteen)
{
    struct Case {
        int32_t width;
        int32_t height;
        int cells;
    };
    // A cell has at most 17 * 15 = 255 pixels, so a palette of 256 entries can hold all its
    // colours exactly. The counts are rounded up in both directions: 40 x 20 needs 3 columns and 2
    // rows, and 18 x 16 needs four cells because one pixel is left over each way.
    const Case cases[] = {{40, 20, 6}, {18, 16, 4}, {17, 15, 1}, {35, 31, 9}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CPxImage image;
        const RgbaImage source = MakePattern(c.width, c.height, false);
        ASSERT_TRUE(FromRgba(source, &image));
        const std::string path = dir.File("tc.gif");
        ASSERT_TRUE(SaveGif(image, path)) << image.LastError();
        EXPECT_EQ("", GifsicleComplaints(path));
        const std::string info = GifsicleInfo(path);
        EXPECT_NE(std::string::npos, info.find(std::to_string(c.cells) + (c.cells == 1 ? " image" : " images")))
            << info;

        RgbaImage oracle;
        std::string error;
        // Each cell is an image of its own in the file, so the whole picture exists only after the
        // last one. That is why the coalesced frame c.cells - 1 is read.
        ASSERT_TRUE(ReadCoalescedFrame(path, c.cells - 1, &oracle, &error)) << error;
        EXPECT_EQ("", CompareRgba(source, oracle, 0, false)) << "ImageMagick's composed picture";

        CPxImage back;
        ASSERT_TRUE(LoadGif(path, &back)) << back.LastError();
        EXPECT_EQ(c.cells, back.FrameCount());
        // LoadGif asks for frame 0 here, yet the whole picture has to come back. The decoder must
        // join the cells by itself although it counts them as frames.
        EXPECT_EQ("", CompareRgba(source, ToRgba(back), 0, false)) << "our composed picture";
    }
}

TEST(GifEncode, ImageWithOffsetGetsAScreenThatHoldsIt)
{
    TempDir dir;
    CPxImage image;
    MakePaletted(&image, 10, 8, 4, STRIPES);
    // The screen has to reach from (0, 0) to the far corner of the image, so it measures 5 + 10 by
    // 4 + 8.
    image.SetOffset(5, 4);
    const std::string path = dir.File("offset.gif");
    ASSERT_TRUE(SaveGif(image, path));
    EXPECT_EQ("", GifsicleComplaints(path));
    const std::string info = GifsicleInfo(path);
    EXPECT_NE(std::string::npos, info.find("logical screen 15x12")) << info;
    EXPECT_NE(std::string::npos, info.find("10x8 at 5,4")) << info;
}

TEST(GifEncode, RefusesMissingStreamOrPixelsAndReportsWriteErrors)
{
    CPxImage empty(IMAGE_TYPE_GIF);
    CPxMemoryStream memory;
    ASSERT_TRUE(memory.OpenGrowable());
    EXPECT_FALSE(empty.WriteStream(&memory, IMAGE_TYPE_GIF));
    EXPECT_STREQ("null image!!!", empty.LastError());

    // 8 bits and 24 bits go through different encoders, one image or a mosaic of cells, and both
    // have to report the same errors.
    for (const uint32_t bits : {8u, 24u}) {
        SCOPED_TRACE(bits);
        CPxImage image;
        ASSERT_TRUE(image.AllocateDib(64, 64, bits, IMAGE_TYPE_GIF));
        FillPattern(&image);
        EXPECT_FALSE(image.WriteStream(nullptr, IMAGE_TYPE_GIF));
        EXPECT_STREQ("null file handler", image.LastError());

        // On Linux this device can be opened for writing, but each write fails as on a full disk.
        // As stdio buffers the data, the failure may show only when the buffer is written out. The
        // encoder has to notice that itself, because the error text is checked before the file is
        // closed.
        FILE* full = fopen("/dev/full", "wb");
        ASSERT_NE(nullptr, full);
        EXPECT_FALSE(image.WriteStdioFile(full, IMAGE_TYPE_GIF));
        EXPECT_STREQ("Write Error in GIF file", image.LastError());
        fclose(full);
    }
}

// ---- Animations ----

class GifAnimation : public ::testing::Test {
protected:
    // Three 20 x 16 frames over one palette; frame 1 is 10 x 8 at (5, 4)
    // and uses index 9 as its transparent index.
    void MakeAnimation(const std::string& disposals, std::vector<CPxImage*>* frames)
    {
        // The argument disposals holds one letter for each frame: n for none, b for background,
        // any other for previous. It must have at least three letters. The pointers added to
        // frames belong to m_frames and stay valid until the test ends.
        const uint32_t delays[3] = {10, 25, 40};
        std::string command = "gifsicle --no-warnings";
        for (int k = 0; k < 3; ++k) {
            CPxImage* frame = new CPxImage();
            m_frames.emplace_back(frame);
            const int32_t w = k == 1 ? 10 : 20;
            const int32_t h = k == 1 ? 8 : 16;
            MakePaletted(frame, w, h, 8, k == 2 ? STRIPES : NOISE);
            if (k == 1) {
                frame->SetOffset(5, 4);
                frame->SetBackgroundIndex(9);
                // A whole row gets the transparent index, so there is a known place where the
                // frame below must show through. The row is number 2 from the bottom. The noise
                // may contain index 9 elsewhere as well.
                for (int32_t x = 0; x < w; ++x)
                    frame->WritePixelIndex(x, 2, 9);
            }
            const std::string path = m_dir.File("f" + std::to_string(k) + ".gif");
            EXPECT_TRUE(SaveGif(*frame, path));
            const char d = disposals[static_cast<size_t>(k)];
            const char* disposal = d == 'n' ? "none" : (d == 'b' ? "background" : "previous");
            // gifsicle applies these options to the files named after them. Each frame therefore
            // gets its own delay and disposal right before its path, otherwise it would take over
            // those of the frame before.
            command += " --delay " + std::to_string(delays[k]) + " --disposal " + disposal + " " + Quote(path);
            frames->push_back(frame);
        }
        m_path = m_dir.File("anim.gif");
        command += " -o " + Quote(m_path);
        std::string output;
        // A failure here ends the helper but not the test, which then goes on with an empty
        // m_bytes and may report further failures that have the same cause.
        ASSERT_EQ(0, RunCommand(command, &output)) << output;
        ASSERT_TRUE(ReadFileBytes(m_path, &m_bytes));
    }

    TempDir m_dir;
    std::vector<std::unique_ptr<CPxImage>> m_frames;
    std::string m_path;
    std::vector<uint8_t> m_bytes;
};

TEST_F(GifAnimation, FrameCountDelaysAndDisposalOfEveryFrame)
{
    std::vector<CPxImage*> frames;
    MakeAnimation("nbp", &frames);
    ASSERT_NE(std::string::npos, GifsicleInfo(m_path).find("3 images"));
    const uint32_t delays[3] = {10, 25, 40};
    // gifsicle writes "none" as 0 (nothing asked).
    const int32_t disposals[3] = {0, 2, 3};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        CPxImageGIF codec;
        ASSERT_TRUE(DecodeWithCodec(m_bytes, &codec, k));
        EXPECT_EQ(3, codec.FrameCount());
        EXPECT_EQ(delays[k], codec.FrameDelay());
        EXPECT_EQ(disposals[k], codec.DisposalMethod());
        // Frame 1 measures just 10 x 8, but the decoder delivers the whole screen for each frame,
        // so the size is 20 x 16 in all three rounds.
        EXPECT_EQ(20, codec.Width());
        EXPECT_EQ(16, codec.Height());
    }
}

TEST_F(GifAnimation, FramesWithoutDisposalComposeAsImageMagickCoalescesThem)
{
    std::vector<CPxImage*> frames;
    MakeAnimation("nnn", &frames);
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        CPxImage image;
        // Without disposal nothing is erased between the frames, so each picture is the sum of all
        // frames up to k. In this case the library and ImageMagick must agree on every pixel.
        ASSERT_TRUE(LoadGif(m_path, &image, k)) << image.LastError();
        RgbaImage oracle;
        std::string error;
        ASSERT_TRUE(ReadCoalescedFrame(m_path, k, &oracle, &error)) << error;
        EXPECT_EQ("", CompareRgba(oracle, ToRgba(image), 0, false));
    }
}

TEST_F(GifAnimation, FrameAfterBackgroundDisposalStartsFromTheFirstTransparentIndex)
{
    std::vector<CPxImage*> frames;
    MakeAnimation("nbn", &frames);
    // Frame 1 (transparent index 9) is disposed to the background: frame 2
    // is drawn on a canvas filled with the first frame's transparent index,
    // which is none, so with 255.
    CPxImage image;
    ASSERT_TRUE(LoadGif(m_path, &image, 2)) << image.LastError();
    EXPECT_EQ(-1, image.BackgroundIndex());
    // Frame 2 covers all 20 x 16 pixels and has no transparent index, so nothing of the canvas
    // beneath it can remain visible.
    EXPECT_EQ("", CompareRgba(ToRgba(*frames[2]), ToRgba(image), 0, false)) << "frame 2 covers the whole screen";

    // Frame 1 over frame 0: the transparent row of frame 1 shows frame 0.
    CPxImage second;
    ASSERT_TRUE(LoadGif(m_path, &second, 1)) << second.LastError();
    // On screen row 9 the columns 5 to 14 lie under the transparent row of frame 1, and the others
    // lie outside that frame. All 20 pixels must therefore show frame 0. Only the three colour
    // bytes are compared.
    const RgbaImage first = ToRgba(*frames[0]);
    const RgbaImage composed = ToRgba(second);
    // Row 2 from the bottom of frame 1 is its picture row 5 of 8, which
    // sits on screen row 4 + 5.
    for (int32_t x = 0; x < 20; ++x)
        EXPECT_EQ(0, memcmp(first.At(x, 9), composed.At(x, 9), 3)) << "screen pixel " << x << ",9";
}

// A composed canvas is the whole screen: whatever the last frame's position,
// it comes out at offset 0 and is written back as a valid file.
TEST_F(GifAnimation, ComposedCanvasHasNoOffsetAndReencodesValidly)
{
    std::vector<CPxImage*> frames;
    MakeAnimation("nnn", &frames);
    CPxImage image;
    ASSERT_TRUE(LoadGif(m_path, &image, 1)) << image.LastError();
    // An offset of (5, 4) left over from frame 1 would be added to the 20 x 16 canvas when it is
    // saved, and the new file would get a screen of 25 x 20.
    EXPECT_EQ(0, image.m_info.offsetX);
    EXPECT_EQ(0, image.m_info.offsetY);
    const std::string again = m_dir.File("again.gif");
    ASSERT_TRUE(SaveGif(image, again));
    EXPECT_EQ("", GifsicleComplaints(again));
    const std::string info = GifsicleInfo(again);
    EXPECT_NE(std::string::npos, info.find("logical screen 20x16")) << info;
    RgbaImage oracle;
    std::string error;
    ASSERT_TRUE(ReadWithImageMagick(again, &oracle, &error)) << error;
    EXPECT_EQ("", CompareRgba(ToRgba(image), oracle, 0, false));
}

// ---- Damaged input and partial reads ----

TEST(GifDecode, EscapeCodesReadOnlyTheSize)
{
    CPxImage source;
    MakePaletted(&source, 21, 9, 4, NOISE);
    const std::vector<uint8_t> bytes = EncodeToBytes(source);
    struct Case {
        int32_t escape;
        int expectedDepth;
    };
    // Both codes end the decoding early but with success. With -1 just the size is known and the
    // depth stays 0. With 1 the depth is known too, but no pixels are allocated.
    const Case cases[] = {{-1, 0}, {1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escape);
        CPxImageGIF codec;
        codec.SetEscapeCode(c.escape);
        ASSERT_TRUE(DecodeWithCodec(bytes, &codec));
        EXPECT_EQ(21, codec.Width());
        EXPECT_EQ(9, codec.Height());
        EXPECT_EQ(c.expectedDepth, codec.BitsPerPixel());
        EXPECT_FALSE(codec.HasPixels());
    }
}

TEST(GifDecode, DamagedFilesFailOrDecodeWhatIsThereWithoutOverrun)
{
    CPxImage source;
    MakePaletted(&source, 40, 30, 8, NOISE);
    const std::vector<uint8_t> good = EncodeToBytes(source);
    const size_t descriptor = 13 + 768 + 8;
    // The descriptor has 10 bytes, so this points to the minimum code size. The first sub-block
    // length follows at data + 1 and the first byte of codes at data + 2.
    const size_t data = descriptor + 10;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t frame;
        bool succeeds;
        // The count is checked after a failure as well. It is 0 where no image was accepted, and 1
        // where the file has its image but the requested frame does not exist.
        int32_t frameCount;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> b = good;
        b[4] = '8';
        b[5] = 'z';
        cases.push_back({"only GIF8 of the signature counts", b, 0, true, 1});
    }
    {
        std::vector<uint8_t> b = good;
        b[0] = 'J';
        cases.push_back({"not a GIF", b, 0, false, 0});
    }
    cases.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 10), 0, false, 0});
    cases.push_back({"cut in the palette", std::vector<uint8_t>(good.begin(), good.begin() + 300), 0, false, 0});
    // A cut in the header or the palette is an error, but a cut in the pixel data is not: the
    // picture keeps its size, and what was decoded before the cut can still be used.
    cases.push_back({"cut in the image data", std::vector<uint8_t>(good.begin(), good.begin() + data + 200), 0, true, 1});
    cases.push_back({"frame out of range", good, 1, false, 1});
    cases.push_back({"negative frame", good, -1, false, 1});
    {
        std::vector<uint8_t> b = good;
        b[data] = 12;  // minimum code size out of range
        cases.push_back({"bad code size", b, 0, true, 1});
    }
    {
        std::vector<uint8_t> b = good;
        for (size_t i = data + 2; i < data + 200; i += 7)
            b[i] = 0xFF;  // codes far beyond the table
        cases.push_back({"bad codes", b, 0, true, 1});
    }
    {
        std::vector<uint8_t> b = good;
        // This is the high byte of the width. The low byte stays 40, so the width becomes 0x228.
        b[descriptor + 6] = 0x02;  // width 552 > screen: image ignored
        cases.push_back({"image wider than the screen", b, 0, false, 0});
    }
    {
        std::vector<uint8_t> b = good;
        // The control block starts 8 bytes before the descriptor with two marker bytes, and its
        // length byte comes third.
        b[descriptor - 6] = 7;  // control block length 7
        cases.push_back({"control block of wrong length", b, 0, false, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPxMemoryStream stream(const_cast<uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()));
        CPxImage image;
        image.SelectFrame(c.frame);
        EXPECT_EQ(c.succeeds, image.ReadStream(&stream, IMAGE_TYPE_GIF)) << image.LastError();
        EXPECT_EQ(c.frameCount, image.FrameCount());
        if (c.succeeds) {
            EXPECT_EQ(40, image.Width());
            EXPECT_EQ(30, image.Height());
        }
    }
}

TEST(GifDecode, TruncatedImageKeepsDecodedRowsAndFillsTheRest)
{
    CPxImage source;
    MakePaletted(&source, 40, 30, 8, NOISE);
    std::vector<uint8_t> bytes = EncodeToBytes(source);
    const size_t data = 13 + 768 + 8 + 10;
    ASSERT_GT(bytes.size(), data + 600);
    // The first three rows are 120 pixels. With the clear code they take at most 121 codes of 9
    // bits, or 137 bytes, well within the roughly 298 bytes of codes that remain. Later rows are
    // not checked, because how far the data reaches depends on where the sub-blocks end.
    bytes.resize(data + 300);
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CPxImage image;
    ASSERT_TRUE(image.ReadStream(&stream, IMAGE_TYPE_GIF)) << image.LastError();
    // The top rows came through intact.
    const RgbaImage expected = ToRgba(source);
    const RgbaImage actual = ToRgba(image);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(0, memcmp(expected.At(x, y), actual.At(x, y), 3)) << "pixel " << x << "," << y;
}

// ---- Code streams our encoder does not write ----

namespace {

// The values stay below 1 << depth, as LzwEncode needs them to be. The seed is passed by value, so
// the same arguments always give the same list.
std::vector<uint8_t> NoiseIndices(size_t count, int32_t depth, uint32_t seed)
{
    std::vector<uint8_t> out(count);
    for (uint8_t& v : out)
        v = static_cast<uint8_t>(Lcg(&seed) % (1u << depth));
    return out;
}

// Decodes `bytes` as a GIF; the indices in file order, or empty on failure.
std::vector<uint8_t> DecodeIndices(const std::vector<uint8_t>& bytes, int32_t* depth, std::string* error)
{
    CPxMemoryStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    CPxImage image;
    if (!image.ReadStream(&stream, IMAGE_TYPE_GIF)) {
        *error = image.LastError();
        // The empty list can stand for failure because a decoded picture has at least one pixel.
        // depth is left alone in that case, and error is set only then.
        return {};
    }
    *depth = image.BitsPerPixel();
    return TopDownIndices(image);
}

}  // namespace

// Widths growing to 12 bits, a clear code right at the table's end or none
// (the table kept full), strings across row ends and sub-block ends, and an
// end code that leaves rows undrawn: they show index 0, the fill of an image
// without transparency.
TEST(GifDecode, CodeStreamsOfEveryShapeGiveTheirPixels)
{
    const size_t all = SIZE_MAX;
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t depth;
        bool deferClear;
        size_t stopAfter;
        std::vector<size_t> blocks;
    };
    // The fifth case stops after 53 * 9 + 20 = 497 pixels, which is nine whole rows and 20 pixels
    // of the tenth. The other 404 of its 901 pixels must come out as index 0. For the other cases
    // SIZE_MAX is cut down to the number of pixels.
    const Case cases[] = {
        {"12-bit codes, clear code at the table's end", 160, 120, 8, false, all, {255}},
        {"12-bit codes, full table kept without a clear", 160, 120, 8, true, all, {255}},
        {"two colours, 1-bit rows of odd width", 37, 23, 1, false, all, {255}},
        {"sixteen colours, 4-bit rows of odd width", 41, 19, 4, true, all, {255}},
        {"end code in the middle of a row", 53, 17, 8, false, 53 * 9 + 20, {255}},
        {"sub-blocks of 1, 255 and 7 bytes", 61, 29, 8, false, all, {1, 255, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t count = static_cast<size_t>(c.width) * c.height;
        const std::vector<uint8_t> source = NoiseIndices(count, c.depth, 11);
        // GIF has no minimum code size of 1, so two-colour pictures use 2 and leave the pixel
        // codes 2 and 3 unused.
        const int32_t minimumSize = std::max(2, c.depth);
        const LzwStream lzw = LzwEncode(source, minimumSize, c.deferClear, c.stopAfter);
        // Only the first two cases are large enough to fill the table. If noise or encoder were
        // changed, they could lose the property they are there for without any failure in the
        // decoder, so the stream is checked first.
        if (c.width * c.height >= 160 * 120) {
            // The stream must be what the case is named for.
            ASSERT_EQ(12, lzw.widest);
            if (c.deferClear)
                ASSERT_GT(lzw.codesAtFullTable, 1000);
            else
                ASSERT_GT(lzw.clearsAtFullTable, 1);
        }
        std::vector<uint8_t> expected = source;
        for (size_t i = std::min(c.stopAfter, count); i < count; ++i)
            expected[i] = 0;

        int32_t depth = 0;
        std::string error;
        const std::vector<uint8_t> got =
            DecodeIndices(GifAround(c.width, c.height, c.depth, minimumSize, lzw.data, c.blocks), &depth, &error);
        ASSERT_FALSE(got.empty()) << error;
        EXPECT_EQ(c.depth == 1 ? 1 : (c.depth <= 4 ? 4 : 8), depth);
        EXPECT_EQ("", FirstDifference(expected, got, c.width));
    }
}

// A file that ends inside a sub-block: the bytes of that sub-block are not
// used, every code that lies wholly in the sub-blocks before it is.
TEST(GifDecode, DataCutShortKeepsThePixelsOfWholeSubBlocks)
{
    const int32_t width = 64;
    const int32_t height = 40;
    const size_t blockLength = 50;
    const std::vector<uint8_t> source = NoiseIndices(width * height, 8, 5);
    // A single clear code at the start and noise make most codes stand for one or two pixels, so a
    // mistake of one code at the cut shows up as a wrong pixel.
    const LzwStream lzw = LzwEncode(source, 8, false, SIZE_MAX);
    const std::vector<uint8_t> whole = GifAround(width, height, 8, 8, lzw.data, {blockLength});
    // There is no control block, so the data starts after header, palette, descriptor and code
    // size, at 13 + 768 + 10 + 1 = 792. The byte there is the length of the first sub-block.
    const size_t dataStart = 13 + 3 * 256 + 10 + 1;
    ASSERT_EQ(blockLength, whole[dataStart]);

    struct Cut {
        size_t wholeBlocks;
        size_t bytesOfNext;  // SIZE_MAX: not even the next length byte
    };
    // The three cuts after three sub-blocks differ in how much of the fourth is there: not even
    // its length, the length alone, or all but its last byte. All three must give the same
    // picture. The first cut leaves no whole sub-block, so the whole picture is index 0.
    const Cut cuts[] = {{0, 20}, {3, SIZE_MAX}, {3, 0}, {3, 49}, {17, 1}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE("cut after " + std::to_string(cut.wholeBlocks) + " sub-blocks and " +
                     (cut.bytesOfNext == SIZE_MAX ? std::string("no length") : std::to_string(cut.bytesOfNext)) +
                     " bytes");
        const size_t keep = dataStart + cut.wholeBlocks * (blockLength + 1) +
                            (cut.bytesOfNext == SIZE_MAX ? 0 : 1 + cut.bytesOfNext);
        // The last two bytes of the file are the empty sub-block and the semicolon. The cut must
        // fall before them, otherwise the data would not be cut short.
        ASSERT_LT(keep, whole.size() - 2);
        const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + keep);

        size_t decodable = 0;
        // The end positions rise, so the last match is the last code that fits. Three sub-blocks
        // hold 1200 bits: 133 codes of 9 bits end at bit 1197, and the next one would end at 1206
        // and is dropped. With no whole sub-block nothing matches and decodable stays 0.
        for (size_t i = 0; i < lzw.codeEndBits.size(); ++i)
            if (lzw.codeEndBits[i] <= cut.wholeBlocks * blockLength * 8)
                decodable = lzw.pixelsAfter[i];
        std::vector<uint8_t> expected = source;
        for (size_t i = decodable; i < expected.size(); ++i)
            expected[i] = 0;

        int32_t depth = 0;
        std::string error;
        const std::vector<uint8_t> got = DecodeIndices(bytes, &depth, &error);
        ASSERT_FALSE(got.empty()) << error;
        EXPECT_EQ("", FirstDifference(expected, got, width));
    }
}
