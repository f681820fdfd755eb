// The image object: creation, ownership of buffers between images, pixels,
// palette, selection and alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestUtil.h"
#include "image/AppImage.h"
#include "image/Image.h"

namespace {

// Takes red first, while pixels in memory start with blue. The reserved byte carries alpha where a
// test needs it.
PxRGBQuad Quad(uint8_t red, uint8_t green, uint8_t blue, uint8_t reserved = 0)
{
    PxRGBQuad q;
    q.rgbRed = red;
    q.rgbGreen = green;
    q.rgbBlue = blue;
    q.rgbReserved = reserved;
    return q;
}

// Gives red, green, blue and reserved as text, so one comparison covers four fields and a failure
// prints both colours in full.
std::string Describe(PxRGBQuad q)
{
    return std::to_string(q.rgbRed) + "," + std::to_string(q.rgbGreen) + "," + std::to_string(q.rgbBlue) + "," +
           std::to_string(q.rgbReserved);
}

}  // namespace

// ---- Creation and defaults ----

TEST(ImageObject, NewImageHasDocumentedDefaults)
{
    CAppImage image;
    EXPECT_EQ(0, image.Width());
    EXPECT_EQ(0, image.Height());
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(0u, image.Type());
    EXPECT_EQ(90, image.SaveQuality());
    // -1 stands for no transparent index or colour; 0 would already be a valid palette index.
    EXPECT_EQ(-1, image.BackgroundIndex());
    EXPECT_EQ(96, image.HorizontalDpi());
    EXPECT_EQ(96, image.VerticalDpi());
    // 96 dots per inch divided by 0.0254 metres is 3779.5, rounded to 3780.
    EXPECT_EQ(3780, image.m_header.biXPelsPerMeter);
    EXPECT_EQ(10, image.m_progressStep);
    EXPECT_EQ(1, image.m_info.enabled);
    EXPECT_EQ(255, image.m_info.alphaMax);
    EXPECT_EQ(0, image.m_abort);
    EXPECT_EQ(nullptr, image.m_progressProc);
    EXPECT_STREQ("", image.LastError());
}

// The depth asked for is rounded up to 1, 4, 8 or 24, and 32 comes down to 24. Rows are padded to
// 4 bytes: 33 pixels of 1 bit need two 32-bit words, so 8 bytes, and 9 pixels of 8 bits need 12.
TEST(ImageObject, AllocateDibRoundsDepthAndSizesRows)
{
    struct Case {
        uint32_t width;
        int32_t height;
        uint32_t bpp;
        uint16_t depth;
        uint32_t entries;
        uint32_t stride;
    } cases[] = {
        {3, 2, 2, 4, 16, 4},    {1, 1, 16, 24, 0, 4},   {1, 1, 9, 24, 0, 4},     {1, 1, 0, 1, 2, 4},
        {33, 1, 1, 1, 2, 8},    {9, 3, 8, 8, 256, 12},  {5, 1, 24, 24, 0, 16},   {7, 2, 4, 4, 16, 4},
        {9, 1, 4, 4, 16, 8},    {2, 2, 32, 24, 0, 8},
    };
    for (const Case& c : cases) {
        CPxImage image(IMAGE_TYPE_BMP);
        ASSERT_NE(nullptr, image.AllocateDib(c.width, c.height, c.bpp, IMAGE_TYPE_PNG))
            << c.width << "x" << c.height << "@" << c.bpp << " was refused: " << image.LastError();
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + "@" +
                                  std::to_string(c.bpp);
        EXPECT_EQ(c.depth, image.BitsPerPixel()) << label;
        EXPECT_EQ(c.entries, image.PaletteEntryCount()) << label;
        EXPECT_EQ(c.stride, image.RowStride()) << label;
        EXPECT_EQ(c.stride * c.height, image.m_header.biSizeImage) << label;
        // The block is header, palette and rows in one piece: 9 x 3 at 8 bits gives 40 + 1024 + 36
        // = 1100 bytes.
        EXPECT_EQ(40u + c.entries * 4 + c.stride * c.height, image.DibSize()) << label;
        EXPECT_EQ(IMAGE_TYPE_PNG, image.Type()) << label;
        EXPECT_EQ(image.RowPointer(0), image.m_info.bits) << label;
        // The header exists twice, as m_header and at the start of the packed bitmap, and the two
        // must agree because users of the packed form read the second.
        EXPECT_EQ(0, memcmp(image.PackedDib(), &image.m_header, 40)) << label << ": header not copied to the bitmap";
        for (uint32_t i = 0; i < c.entries; ++i)
            ASSERT_EQ("0,0,0,0", Describe(image.PaletteColour(static_cast<uint8_t>(i)))) << label << " entry " << i;
    }
}

// The pixel limit has to be tested in arithmetic wider than 32 bits, or the wrapped sizes below
// would look small. The figure in the message is 1024 MB divided by 3 bytes, about 357.9 million
// pixels. A negative height is not caught by the test for zero and gets the allocation message.
TEST(ImageObject, AllocateDibRefusesEmptyNegativeAndHugeSizes)
{
    struct Case {
        uint32_t width;
        int32_t height;
        uint32_t bpp;
        const char* message;
    } cases[] = {
        {0, 5, 8, "Create : width and height must be greater than zero"},
        {5, 0, 8, "Create : width and height must be greater than zero"},
        {5, -3, 8, "Can't allocate memory"},
        // negative once stored as biWidth
        {0x80000000u, 1, 1, "The picture is too large: 2147483648 x 1 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        // width x 24 wraps in 32 bits
        {0xFFFFFFFFu, 1, 24, "The picture is too large: 4294967295 x 1 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        // 12 GiB; wraps to a small 32-bit size
        {65536, 65536, 24, "The picture is too large: 65536 x 65536 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        // 1.2 GiB
        {40000, 10000, 24, "The picture is too large: 40000 x 10000 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
        {0x7FFFFFFFu, 0x7FFFFFFF, 1, "The picture is too large: 2147483647 x 2147483647 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)"},
    };
    for (const Case& c : cases) {
        // Starting with a bitmap shows that a refused call still drops the old one, so a caller
        // can't count on the previous picture after a failure. An image that borrows its buffers
        // behaves differently: it keeps them.
        CPxImage image(4, 4, 8, IMAGE_TYPE_BMP);
        ASSERT_TRUE(image.HasPixels());
        EXPECT_EQ(nullptr, image.AllocateDib(c.width, c.height, c.bpp, IMAGE_TYPE_BMP))
            << c.width << "x" << c.height << " was accepted";
        EXPECT_STREQ(c.message, image.LastError()) << c.width << "x" << c.height;
        EXPECT_FALSE(image.HasPixels()) << "the previous bitmap must be freed";
        EXPECT_EQ(nullptr, image.m_info.bits) << "bits must not point into the freed bitmap";
    }
}

TEST(ImageObject, AllocateDibAcceptsTheLargestAllowedImage)
{
    // Exactly 1 GiB of rows at 1 bit per pixel.
    CPxImage image(IMAGE_TYPE_UNKNOWN);
    ASSERT_NE(nullptr, image.AllocateDib(32768, 32768, 1, 0)) << image.LastError();
    // A row of 32768 pixels at 1 bit takes 4096 bytes, and 32768 such rows make 2 to the power of
    // 27 bytes.
    EXPECT_EQ(uint32_t(1) << 27, image.m_header.biSizeImage);
}

// Values of 0 or less fall back to 96. The metric value is dpi / 0.0254 rounded to the nearest
// integer: 72 gives 2834.6 and is stored as 2835, 1 gives 39.4 and is stored as 39.
TEST(ImageObject, DpiSetterStoresPixelsPerMetre)
{
    struct Case {
        int32_t dpi;
        int32_t stored;
        int32_t perMetre;
    } cases[] = {{0, 96, 3780}, {-5, 96, 3780}, {300, 300, 11811}, {72, 72, 2835}, {1, 1, 39}};
    for (const Case& c : cases) {
        CPxImage image(2, 2, 24, 0);
        image.SetHorizontalDpi(c.dpi);
        image.SetVerticalDpi(c.dpi);
        EXPECT_EQ(c.stored, image.HorizontalDpi()) << "dpi " << c.dpi;
        EXPECT_EQ(c.stored, image.VerticalDpi()) << "dpi " << c.dpi;
        EXPECT_EQ(c.perMetre, image.m_header.biXPelsPerMeter) << "dpi " << c.dpi;
        EXPECT_EQ(c.perMetre, image.m_header.biYPelsPerMeter) << "dpi " << c.dpi;
        // Setting the resolution after allocation must also reach the header inside the packed
        // bitmap, otherwise the two copies drift apart.
        const PxBitmapInfoHeader* stored = reinterpret_cast<const PxBitmapInfoHeader*>(image.PackedDib());
        EXPECT_EQ(c.perMetre, stored->biXPelsPerMeter) << "dpi " << c.dpi << " not in the bitmap's header";
    }
}

// There is one option word per file type, and a call without a type means the image's own, here
// JPG. Type 18 is out of range: the setter refuses it and the getter answers 0.
TEST(ImageObject, FormatOptionsAreKeptPerTypeAndRangeChecked)
{
    CPxImage image(IMAGE_TYPE_JPG);
    EXPECT_TRUE(image.SetFormatOption(7, IMAGE_TYPE_TIF));
    EXPECT_TRUE(image.SetFormatOption(3));  // the image's own type
    EXPECT_FALSE(image.SetFormatOption(9, 18));
    EXPECT_EQ(7u, image.FormatOption(IMAGE_TYPE_TIF));
    EXPECT_EQ(3u, image.FormatOption(IMAGE_TYPE_JPG));
    EXPECT_EQ(3u, image.FormatOption());
    EXPECT_EQ(0u, image.FormatOption(18));
    // Makes sure the refused value 9 did not land in some other type's word.
    for (uint32_t t = 0; t < IMAGE_TYPE_COUNT; ++t) {
        if (t != IMAGE_TYPE_TIF && t != IMAGE_TYPE_JPG) {
            EXPECT_EQ(0u, image.m_info.formatOptions[t]) << "option word " << t << " was written";
        }
    }
}

// A 1-bit fill turns 1 into a byte of ones, and a 4-bit fill repeats the low nibble: 0x1F loses
// its upper half and becomes 0xFF. At 8 and 24 bits the byte is used as it is.
TEST(ImageObject, FillBitsSpreadsTheValueByDepth)
{
    struct Case {
        uint32_t bpp;
        uint8_t value;
        uint8_t expected;
    } cases[] = {{1, 1, 255}, {1, 0, 0}, {1, 7, 255}, {4, 3, 0x33}, {4, 0x1F, 0xFF}, {8, 0x5A, 0x5A}, {24, 9, 9}};
    for (const Case& c : cases) {
        CPxImage image(5, 3, c.bpp, 0);
        image.FillBits(c.value);
        // biSizeImage includes the row padding, so the padding bytes are expected to be filled
        // too.
        for (uint32_t i = 0; i < image.m_header.biSizeImage; ++i)
            ASSERT_EQ(c.expected, image.RowPointer(0)[i]) << c.bpp << " bits, value " << int(c.value) << ", byte " << i;
    }
    CPxImage empty(0);
    empty.FillBits(1);  // no bitmap: nothing to do, nothing to crash
    EXPECT_FALSE(empty.HasPixels());
}

// Row 0 begins behind the 40-byte header and 256 palette entries of 4 bytes, and higher rows
// follow at one stride each. Callers get null for a row outside the image or without a bitmap, so
// they must test the pointer when the row isn't known to exist.
TEST(ImageObject, RowPointerIsNullOutsideTheRows)
{
    CPxImage image(3, 4, 8, 0);
    EXPECT_EQ(image.RowPointer(0) + image.RowStride(), image.RowPointer(1));
    EXPECT_EQ(image.PackedDib() + 40 + 1024, image.RowPointer(0));
    EXPECT_EQ(nullptr, image.RowPointer(4));
    EXPECT_EQ(nullptr, image.RowPointer(-1));
    CPxImage empty(0);
    EXPECT_EQ(nullptr, empty.RowPointer(0));
}

// ---- Copying, sharing and moving buffers ----

TEST(ImageObject, CopyFromDuplicatesPixelsSelectionAndAlpha)
{
    CPxImage source(6, 5, 8, IMAGE_TYPE_GIF);
    testutil::FillPattern(&source);
    source.SetSaveQuality(42);
    source.ExtendSelection(1, 1, 3, 4);
    ASSERT_TRUE(source.CreateAlpha());
    source.WriteAlpha(2, 3, 17);
    source.m_info.alphaMax = 99;

    CPxImage copy(source, true, true, true);
    ASSERT_TRUE(copy.HasPixels());
    // Different addresses with equal content prove a deep copy; the selection and alpha plane are
    // checked the same way below.
    EXPECT_NE(source.PackedDib(), copy.PackedDib());
    EXPECT_EQ(0, memcmp(source.PackedDib(), copy.PackedDib(), source.DibSize()));
    EXPECT_EQ(IMAGE_TYPE_GIF, copy.Type());
    EXPECT_EQ(42, copy.SaveQuality());
    ASSERT_TRUE(copy.HasSelection());
    EXPECT_NE(source.m_selection, copy.m_selection);
    // The right edge of a selection is exclusive: with columns 1 to 3 given, 2 is inside and 4 is
    // out.
    EXPECT_TRUE(copy.IsSelected(2, 2));
    EXPECT_FALSE(copy.IsSelected(4, 2));
    ASSERT_TRUE(copy.HasAlpha());
    EXPECT_NE(source.m_alpha, copy.m_alpha);
    EXPECT_EQ(17, copy.ReadAlpha(2, 3));
    EXPECT_EQ(99, copy.m_info.alphaMax);
    // The copied info block would still point into the source's rows if bits were not set again
    // for the new bitmap.
    EXPECT_EQ(copy.RowPointer(0), copy.m_info.bits);
}

// Leaving out the pixels still allocates a bitmap of the same size and copies the palette. Nothing
// is checked about the rows, so a caller should fill them before reading.
TEST(ImageObject, CopyWithoutPixelsKeepsPaletteOnly)
{
    CPxImage source(4, 4, 4, 0);
    testutil::FillPattern(&source);
    CPxImage copy(0);
    copy.CopyFrom(source, false, false, false);
    ASSERT_TRUE(copy.HasPixels());
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(Describe(source.PaletteColour(i)), Describe(copy.PaletteColour(i))) << "entry " << int(i);
    EXPECT_FALSE(copy.HasSelection());
    EXPECT_FALSE(copy.HasAlpha());
}

// Counts nothing; the tests merely compare its address to see which image holds the callback.
int32_t CountingProgress(int32_t, int32_t)
{
    return 0;
}

// Copying an empty image ends in the same size error as creating one of 0 x 0. The progress
// callback is taken over even so, while the step keeps its default of 10 instead of the source's
// 77.
TEST(ImageObject, CopyFromAnEmptyImageReportsTheSizeAndKeepsTheCallback)
{
    CPxImage source(0);
    source.m_progressProc = CountingProgress;
    source.m_progressStep = 77;
    CPxImage copy(0);
    copy.CopyFrom(source, true, true, true);
    EXPECT_FALSE(copy.HasPixels());
    EXPECT_STREQ("Create : width and height must be greater than zero", copy.LastError());
    EXPECT_EQ(&CountingProgress, copy.m_progressProc);
    EXPECT_EQ(10, copy.m_progressStep) << "the progress step is not copied";
}

// A ghost uses another image's buffers without owning them. Copying one must produce real buffers
// and clear the ghost mark, or the copy would depend on the first owner's lifetime.
TEST(ImageObject, CopyOfAGhostOwnsItsBuffers)
{
    auto owner = std::make_unique<CPxImage>(8, 8, 24, IMAGE_TYPE_BMP);
    testutil::FillPattern(owner.get());
    const testutil::RgbaImage expected = testutil::ToRgba(*owner);

    CPxImage ghost(0);
    ghost.ShareFrom(owner.get());
    ASSERT_EQ(owner.get(), ghost.m_info.ghostOf);

    CPxImage copy(ghost, true, true, true);
    EXPECT_EQ(nullptr, copy.m_info.ghostOf) << "a copy of a ghost must not be a ghost";
    EXPECT_EQ(copy.RowPointer(0), copy.m_info.bits) << "bits must point into the copy's own bitmap";

    CPxImage infoOnly(0);
    // Copying just the info must clear the ghost mark and the bits pointer, because the target has
    // no bitmap of its own for them to describe.
    infoOnly.CopyInfoFrom(ghost);
    EXPECT_EQ(nullptr, infoOnly.m_info.ghostOf);
    EXPECT_EQ(nullptr, infoOnly.m_info.bits);

    owner.reset();  // frees the bitmap the ghost borrowed
    // The owner is gone, so the ghost's pointers dangle. They are cleared by hand before its
    // destructor runs; dropping the ghost mark alone would make it look like the owner of a freed
    // bitmap.
    ghost.m_info.ghostOf = nullptr;
    ghost.m_dib = nullptr;
    ghost.m_info.bits = nullptr;
    // Comparing after the owner's end shows that the copy doesn't lean on the freed memory.
    EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(copy), 0, true));
    EXPECT_TRUE(copy.FreeAll()) << "the copy must free what it owns";
}

// The call is meant for an image still without a bitmap. With pixels present it changes nothing,
// so the quality stays at the default of 90 instead of taking 11.
TEST(ImageObject, CopyInfoFromLeavesAnImageWithPixelsAlone)
{
    CPxImage source(0);
    source.SetSaveQuality(11);
    source.SetDecodeScale(4);
    CPxImage withPixels(2, 2, 8, 0);
    withPixels.CopyInfoFrom(source);
    EXPECT_EQ(90, withPixels.SaveQuality());
    CPxImage empty(0);
    empty.CopyInfoFrom(source);
    EXPECT_EQ(11, empty.SaveQuality());
    EXPECT_EQ(4, empty.DecodeScale());
}

// Borrowed buffers can't be replaced: allocation, taking over and freeing all refuse and leave the
// pointers as they were. The inner block makes the ghost's destructor run while the owner is still
// alive, so the lines after it can check that the owner lost nothing.
TEST(ImageObject, GhostFreesNothingAndRefusesNewBuffers)
{
    auto owner = std::make_unique<CPxImage>(4, 3, 8, 0);
    ASSERT_TRUE(owner->CreateAlpha());
    ASSERT_TRUE(owner->CreateSelection());
    uint8_t* dib = owner->PackedDib();
    {
        CPxImage ghost(0);
        ghost.ShareFrom(owner.get());
        EXPECT_EQ(dib, ghost.PackedDib());
        EXPECT_EQ(owner->m_alpha, ghost.m_alpha);
        EXPECT_EQ(4, ghost.Width());
        EXPECT_EQ(nullptr, ghost.AllocateDib(2, 2, 8, 0));
        EXPECT_EQ(dib, ghost.PackedDib()) << "a refused allocation must not drop the borrowed bitmap";
        CPxImage other(2, 2, 8, 0);
        EXPECT_FALSE(ghost.TakeOver(other));
        // A refused takeover must leave the other image whole, or its bitmap would belong to
        // nobody.
        EXPECT_TRUE(other.HasPixels());
        EXPECT_FALSE(ghost.FreeAll());
        EXPECT_EQ(dib, ghost.PackedDib());
    }
    EXPECT_EQ(dib, owner->PackedDib());
    owner->FillBits(3);  // still writable: ASan reports a use after free here otherwise
    owner.reset();       // and a double free here
}

TEST(ImageObject, ShareFromNullDoesNothing)
{
    CPxImage image(2, 2, 8, 0);
    uint8_t* dib = image.PackedDib();
    image.ShareFrom(nullptr);
    EXPECT_EQ(dib, image.PackedDib());
    EXPECT_EQ(nullptr, image.m_info.ghostOf);
}

// The bitmap changes hands without being copied, which the equal address proves. Type and error
// text come along, but the progress callback and step stay those of the target, so a caller's
// progress display survives the exchange.
TEST(ImageObject, TakeOverMovesBuffersAndEmptiesTheSource)
{
    CPxImage source(5, 4, 24, IMAGE_TYPE_PNG);
    testutil::FillPattern(&source);
    source.SetLastError("kept in the block");
    ASSERT_TRUE(source.CreateAlpha());
    // The expected pixels are taken before the move, because the source is empty afterwards.
    const testutil::RgbaImage expected = testutil::ToRgba(source);
    uint8_t* dib = source.PackedDib();

    CPxImage target(3, 3, 8, 0);
    target.m_progressStep = 100;
    target.m_progressProc = CountingProgress;
    ASSERT_TRUE(target.TakeOver(source));
    EXPECT_EQ(dib, target.PackedDib());
    EXPECT_EQ(IMAGE_TYPE_PNG, target.Type());
    EXPECT_STREQ("kept in the block", target.LastError());
    EXPECT_EQ(100, target.m_progressStep);
    EXPECT_EQ(&CountingProgress, target.m_progressProc);
    EXPECT_EQ("", testutil::CompareRgba(expected, testutil::ToRgba(target), 0, true));

    // The source returns to the state of a new image. With bits and the bitmap cleared, its
    // destructor can't touch what the target now owns.
    EXPECT_EQ(0, source.Width());
    EXPECT_FALSE(source.HasPixels());
    EXPECT_FALSE(source.HasAlpha());
    EXPECT_EQ(0u, source.Type());
    EXPECT_STREQ("", source.LastError());
    EXPECT_EQ(nullptr, source.m_info.bits);
}

// ---- Progress ----

TEST(ImageObject, RowProgressReportsEveryStepAndTheLastRow)
{
    // Static because the callback is a plain function pointer: a lambda converts to one just when
    // it captures nothing, so it can't reach a local vector. Clearing it keeps a repeated run from
    // seeing old rows.
    static std::vector<int32_t> rows;
    rows.clear();
    CPxImage image(0);
    image.m_progressProc = [](int32_t done, int32_t total) -> int32_t {
        rows.push_back(done);
        return total;
    };
    for (int32_t row = 0; row < 25; ++row)
        image.ReportRowProgress(row, 25);
    // With the default step of 10, rows 0, 10 and 20 are reported, and row 24 as well because it
    // is the last of 25.
    EXPECT_EQ((std::vector<int32_t>{0, 10, 20, 24}), rows);
    // The callback's result is handed back to the caller, here the total; without a callback the
    // result is 0.
    EXPECT_EQ(100, image.ReportProgress(100, 100));

    CPxImage silent(0);
    EXPECT_EQ(0, silent.ReportProgress(1, 2));
    silent.m_progressStep = 0;  // not a valid step; must not divide by zero
    silent.ReportRowProgress(3, 5);
}

// An abort counts as both aborted and stop requested, while the escape code sets just the second.
// Long loops should therefore ask IsStopRequested if they are to react to either.
TEST(ImageObject, StopRequestsComeFromAbortOrEscape)
{
    CPxImage image(0);
    EXPECT_FALSE(image.IsAborted());
    EXPECT_FALSE(image.IsStopRequested());
    image.SetEscapeCode(1);
    EXPECT_FALSE(image.IsAborted());
    EXPECT_TRUE(image.IsStopRequested());
    image.SetEscapeCode(0);
    image.m_abort = 1;
    EXPECT_TRUE(image.IsAborted());
    EXPECT_TRUE(image.IsStopRequested());
}

// ---- Pixels ----

TEST(ImagePixels, IndicesArePackedMostSignificantFirst)
{
    // The leftmost pixel sits in the highest bits. At 1 bit, x 9 is the second bit of byte 1, so
    // 0x40; at 4 bits, x 4 is the high nibble of byte 2. Indices too big for the depth are cut:
    // 0x13 becomes 3, and 2 at 1 bit becomes 0.
    struct Case {
        uint32_t bpp;
        int32_t x;
        uint8_t index;
        uint8_t byteIndex;
        uint8_t byteValue;
    } cases[] = {
        {1, 0, 1, 0, 0x80}, {1, 7, 1, 0, 0x01}, {1, 9, 1, 1, 0x40}, {4, 0, 0xA, 0, 0xA0},
        {4, 1, 0xA, 0, 0x0A}, {4, 4, 0x13, 2, 0x30}, {8, 3, 200, 3, 200}, {1, 2, 2, 0, 0x00},
    };
    for (const Case& c : cases) {
        CPxImage image(16, 2, c.bpp, 0);
        image.FillBits(0);
        image.WritePixelIndex(c.x, 1, c.index);
        const uint8_t* row = image.RowPointer(1);
        EXPECT_EQ(c.byteValue, row[c.byteIndex]) << c.bpp << " bits, x " << c.x;
        const uint8_t mask = c.bpp == 1 ? 1 : (c.bpp == 4 ? 15 : 255);
        EXPECT_EQ(c.index & mask, image.ReadPixelIndex(c.x, 1)) << c.bpp << " bits, x " << c.x;
        EXPECT_EQ(0, image.RowPointer(0)[c.byteIndex]) << "row 0 written by a row 1 write";
    }
}

TEST(ImagePixels, WritesAreIgnoredOutsideAndWithoutAPalette)
{
    CPxImage image(4, 4, 8, 0);
    image.FillBits(0);
    // Keeps the whole block, not just the rows, so a stray write into the header or palette is
    // noticed too.
    const std::vector<uint8_t> before(image.PackedDib(), image.PackedDib() + image.DibSize());
    // The last pair is far enough out for a 32-bit offset to wrap: row 2^30 times the stride of 4
    // is 2^32. A bounds check on the computed offset would miss it, so the coordinates themselves
    // must be checked.
    const int32_t outside[][2] = {{-1, 0}, {4, 0}, {0, 4}, {0, -1}, {1 << 30, 1 << 30}};
    for (const auto& p : outside) {
        image.WritePixelIndex(p[0], p[1], 7);
        image.WritePixelColor(p[0], p[1], Quad(1, 2, 3), true);
    }
    EXPECT_EQ(0, memcmp(before.data(), image.PackedDib(), before.size()));

    CPxImage colour(2, 2, 24, 0);
    colour.FillBits(9);
    // Index access has no meaning at 24 bits: the write is dropped and the read gives 0 although
    // the bytes hold 9.
    colour.WritePixelIndex(0, 0, 1);
    EXPECT_EQ(9, colour.RowPointer(0)[0]);
    EXPECT_EQ(0, colour.ReadPixelIndex(0, 0));
    EXPECT_EQ(nullptr, image.PixelPointer(0, 0)) << "no pixel pointer into a paletted image";
}

TEST(ImagePixels, ReadingOutsideGivesTheBackground)
{
    CPxImage image(4, 2, 8, 0);
    image.FillBits(0);
    image.RowPointer(0)[0] = 9;
    image.WritePixelIndex(3, 1, 2);
    image.SetPaletteColour(5, 10, 20, 30);
    image.SetPaletteColour(9, 1, 2, 3);

    // With a background index set, a read outside yields that index, or its palette colour when a
    // colour is asked for.
    image.SetBackgroundIndex(5);
    EXPECT_EQ(5, image.ReadPixelIndex(4, 0));
    EXPECT_EQ("10,20,30,0", Describe(image.ReadPixelColor(-1, 0)));
    EXPECT_EQ("10,20,30,0", Describe(image.BackgroundColour()));

    // Without a background index the read falls back to the first stored pixel: byte 9 here, whose
    // palette colour is 1, 2, 3. A caller can't tell such an answer from a real pixel.
    image.SetBackgroundIndex(-1);
    EXPECT_EQ(9, image.ReadPixelIndex(4, 0)) << "the first byte of the rows";
    EXPECT_EQ("1,2,3,0", Describe(image.ReadPixelColor(0, 7))) << "the colour of pixel (0, 0)";

    CPxImage colour(2, 2, 24, 0);
    colour.FillBits(0);
    // The value holds red in bits 16-23 and blue in the low byte: 0x332211 is red 51, green 34,
    // blue 17. Index 3 is not looked up, since there is no palette.
    colour.SetBackgroundColour(0x00332211);
    colour.SetBackgroundIndex(3);
    EXPECT_EQ("51,34,17,0", Describe(colour.ReadPixelColor(5, 5))) << "true colour uses the stored colour";

    CPxImage empty(0);
    empty.SetBackgroundColour(0xFF010203);
    // Even without a bitmap the stored colour is returned; its top byte, FF here, is dropped.
    EXPECT_EQ("1,2,3,0", Describe(empty.ReadPixelColor(0, 0)));
}

TEST(ImagePixels, TrueColourPixelsCarryAlphaWhenAsked)
{
    CPxImage image(3, 2, 24, 0);
    image.FillBits(0);
    // Asking to write alpha doesn't create a plane. The colour is stored, the 40 is lost, and
    // CreateAlpha has to come first.
    image.WritePixelColor(1, 1, Quad(10, 20, 30, 40), true);
    EXPECT_EQ("10,20,30,0", Describe(image.ReadPixelColor(1, 1))) << "no alpha plane: alpha write ignored";
    ASSERT_TRUE(image.CreateAlpha());
    image.WritePixelColor(1, 1, Quad(10, 20, 30, 40), true);
    EXPECT_EQ("10,20,30,40", Describe(image.ReadPixelColor(1, 1, true)));
    EXPECT_EQ("10,20,30,0", Describe(image.ReadPixelColor(1, 1, false)));
    EXPECT_EQ("10,20,30,40", Describe(image.PeekPixelColor(1, 1)));
    image.WritePixelColor(0, 0, 0x00030201u);  // COLORREF: red in the low byte
    // The alpha of 255 comes from the new plane, which starts opaque; a plain colour write leaves
    // it alone.
    EXPECT_EQ("1,2,3,255", Describe(image.ReadPixelColor(0, 0)));
    const uint8_t* p = image.PixelPointer(0, 0);
    // In memory the pixel starts with blue and ends with red, the reverse of the COLORREF just
    // written.
    EXPECT_EQ(3, p[0]);
    EXPECT_EQ(1, p[2]);
}

// Grey 127 is nearer to black and 128 nearer to white. Red 20 lies exactly 10 from entries 3 and
// 7, and the lower index wins, so results stay the same from run to run.
TEST(ImagePixels, NearestIndexPicksClosestAndLowestOnTies)
{
    CPxImage bw(8, 1, 1, 0);
    bw.SetPaletteColour(0, 0, 0, 0);
    bw.SetPaletteColour(1, 255, 255, 255);
    struct Case {
        PxRGBQuad colour;
        uint8_t index;
    } bwCases[] = {{Quad(10, 20, 30), 0}, {Quad(200, 200, 200), 1}, {Quad(127, 127, 127), 0}, {Quad(128, 128, 128), 1}};
    for (const Case& c : bwCases)
        EXPECT_EQ(c.index, bw.NearestPaletteIndex(c.colour)) << Describe(c.colour);
    bw.WritePixelColor(3, 0, Quad(200, 200, 200));
    EXPECT_EQ(1, bw.ReadPixelIndex(3, 0));

    CPxImage tie(1, 1, 4, 0);
    tie.SetPaletteColour(3, 10, 0, 0);
    tie.SetPaletteColour(7, 30, 0, 0);
    // The other entries go to white, far from the colours looked up, so that just 3 and 7 compete.
    for (uint8_t i = 0; i < 16; ++i) {
        if (i != 3 && i != 7)
            tie.SetPaletteColour(i, 255, 255, 255);
    }
    EXPECT_EQ(3, tie.NearestPaletteIndex(Quad(20, 0, 0)));
    // Limits the search to entries 0-4. Entry 7 would be just 1 away from red 29, but entry 3, at
    // a distance of 19, is the best that remains.
    tie.SetImportantColours(5);
    EXPECT_EQ(3, tie.NearestPaletteIndex(Quad(29, 0, 0))) << "entries past the important count are not searched";
}

// The same colour is looked up three times, because a remembered answer is the danger here. Each
// way of changing the palette has to discard it: a single entry first, then a block of entries.
TEST(ImagePixels, NearestIndexCacheFollowsPaletteChanges)
{
    CPxImage image(1, 1, 8, 0);
    image.SetPaletteColour(0, 100, 100, 100);
    for (int i = 1; i < 256; ++i)
        image.SetPaletteColour(static_cast<uint8_t>(i), 255, 0, 255);
    EXPECT_EQ(0, image.NearestPaletteIndex(Quad(90, 90, 90)));
    image.SetPaletteColour(200, 90, 90, 90);
    EXPECT_EQ(200, image.NearestPaletteIndex(Quad(90, 90, 90))) << "a stale cached answer was returned";
    const PxRGBQuad entries[2] = {Quad(90, 90, 90), Quad(0, 0, 0)};
    image.SetPaletteEntries(entries, 2);
    // Entry 0 is now an exact match and wins as the lowest index, whether or not entry 200 still
    // holds the same colour.
    EXPECT_EQ(0, image.NearestPaletteIndex(Quad(90, 90, 90)));
}

// The length of 100 is cut to the row stride of 8, and just whole pixels are swapped, so 6 bytes
// change and the rest stay. Without the cut the 12-byte buffer would be overrun.
TEST(ImagePixels, SwapRedBlueStaysInsideOneRow)
{
    CPxImage image(2, 1, 24, 0);
    std::vector<uint8_t> buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    image.SwapRedBlue(buffer.data(), 100);  // row stride is 8: two whole pixels
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 7, 8, 9, 10, 11, 12}), buffer);
    CPxImage paletted(2, 1, 8, 0);
    paletted.SwapRedBlue(buffer.data(), 12);
    EXPECT_EQ(3, buffer[0]) << "paletted rows are not swapped";
}

// Arguments are pixels in blue, green, red order, and the result is the difference of their
// weighted sums. The weights 117, 601 and 306 add up to 1024, which the shift by 10 divides out:
// green against blue gives 149 - 29 = 120, red against green 76 - 149 = -73.
TEST(ImagePixels, CompareLuminanceWeighsChannels)
{
    const uint8_t blue[3] = {255, 0, 0};
    const uint8_t green[3] = {0, 255, 0};
    const uint8_t red[3] = {0, 0, 255};
    const uint8_t white[3] = {255, 255, 255};
    EXPECT_EQ(((255 * 601) >> 10) - ((255 * 117) >> 10), CompareLuminance(green, blue));
    EXPECT_EQ(((255 * 306) >> 10) - ((255 * 601) >> 10), CompareLuminance(red, green));
    EXPECT_EQ(0, CompareLuminance(white, white));
}

// ---- Palette ----

TEST(ImagePalette, GreyRampAndItsDetection)
{
    // The ramp is spread over the entries there are: 255 / 15 gives steps of 17 at 4 bits.
    // Detection asks for entry i to be grey level i, so of these ramps just the 8-bit one passes.
    struct Case {
        uint32_t bpp;
        uint8_t last;
        uint8_t second;
        bool identity;
    } cases[] = {{1, 255, 255, false}, {4, 255, 17, false}, {8, 255, 1, true}};
    for (const Case& c : cases) {
        CPxImage image(1, 1, c.bpp, 0);
        image.SetPaletteColour(1, 0, 0, 0, 77);
        image.SetGreyPalette();
        const uint32_t last = image.PaletteEntryCount() - 1;
        EXPECT_EQ(c.second, image.PaletteColour(1).rgbGreen) << c.bpp << " bits";
        EXPECT_EQ(c.last, image.PaletteColour(static_cast<uint8_t>(last)).rgbRed) << c.bpp << " bits";
        EXPECT_EQ(77, image.PaletteColour(1).rgbReserved) << "reserved bytes are left alone";
        EXPECT_EQ(c.identity, image.HasGreyPalette()) << c.bpp << " bits";
    }
    CPxImage colour(1, 1, 24, 0);
    EXPECT_FALSE(colour.HasGreyPalette());
}

// At 1 and 4 bits a count beyond the palette is cut to 2 or 16. At 8 bits 300 becomes 0, not 256;
// in a bitmap header 0 means that all colours matter. True colour leaves the field as it was.
TEST(ImagePalette, ImportantColoursAreCappedByDepth)
{
    struct Case {
        uint32_t bpp;
        uint32_t count;
        uint32_t expected;
    } cases[] = {{1, 5, 2}, {1, 1, 1}, {4, 40, 16}, {4, 9, 9}, {8, 200, 200}, {8, 0, 0}, {8, 300, 0}};
    for (const Case& c : cases) {
        CPxImage image(1, 1, c.bpp, 0);
        image.SetImportantColours(c.count);
        EXPECT_EQ(c.expected, image.m_header.biClrImportant) << c.bpp << " bits, count " << c.count;
    }
    CPxImage colour(1, 1, 24, 0);
    colour.m_header.biClrImportant = 3;
    colour.SetImportantColours(10);
    EXPECT_EQ(3u, colour.m_header.biClrImportant);
}

// Entries and pixel indices have to be exchanged together; doing just one of the two would
// recolour the picture. Each paletted depth is run because indices are packed differently in each.
TEST(ImagePalette, SwappingIndicesKeepsThePicture)
{
    for (uint32_t bpp : {1u, 4u, 8u}) {
        CPxImage image(13, 5, bpp, 0);
        testutil::FillPattern(&image);
        const testutil::RgbaImage before = testutil::ToRgba(image);
        const uint8_t a = 0;
        const uint8_t b = 1;
        const PxRGBQuad colourA = image.PaletteColour(a);
        image.SwapPaletteIndices(a, b);
        EXPECT_EQ(Describe(colourA), Describe(image.PaletteColour(b))) << bpp << " bits";
        EXPECT_EQ("", testutil::CompareRgba(before, testutil::ToRgba(image), 0, true)) << bpp << " bits";
    }
}

TEST(ImagePalette, StandardPalettesMatchTheirTables)
{
    struct Case {
        uint32_t bpp;
        uint8_t index;
        uint8_t red, green, blue;
    } cases[] = {
        {4, 0, 0, 0, 0},          {4, 7, 192, 192, 192},    {4, 8, 128, 128, 128},   {4, 15, 255, 255, 255},
        {8, 8, 192, 220, 192},    {8, 40, 254, 0, 0},       {8, 141, 0, 50, 80},     {8, 225, 80, 80, 0},
        {8, 226, 242, 242, 242},  {8, 245, 14, 14, 14},     {8, 246, 255, 251, 240}, {8, 247, 160, 160, 164},
        {8, 255, 255, 255, 255},  {8, 100, 85, 0, 255},
    };
    for (const Case& c : cases) {
        CPxImage image(1, 1, c.bpp, 0);
        image.LoadStandardPalette();
        EXPECT_EQ(Describe(Quad(c.red, c.green, c.blue)), Describe(image.PaletteColour(c.index)))
            << c.bpp << " bits, entry " << int(c.index);
    }
    CPxImage mono(1, 1, 1, 0);
    // A recognisable colour is set first, so that an untouched palette can be told from a reloaded
    // one.
    mono.SetPaletteColour(1, 9, 9, 9);
    mono.LoadStandardPalette();
    EXPECT_EQ("9,9,9,0", Describe(mono.PaletteColour(1))) << "1-bit images have no standard palette";
}

// A 1-bit image has two entries. Writes to higher indices are ignored, reading one as a colour
// gives zeros, and PaletteColourParts returns false so that the caller can notice.
TEST(ImagePalette, EntrySettersIgnoreIndicesPastTheCount)
{
    CPxImage image(1, 1, 1, 0);
    image.SetPaletteColour(2, 1, 1, 1);
    image.SetPaletteQuad(5, Quad(1, 1, 1));
    EXPECT_EQ("0,0,0,0", Describe(image.PaletteColour(2)));
    uint8_t r = 0, g = 0, b = 0;
    EXPECT_FALSE(image.PaletteColourParts(2, &r, &g, &b));
    const uint8_t triples[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Three triples are offered to a palette with room for two. Each is red, green, blue, so entry
    // 1 becomes 4, 5, 6.
    image.SetPaletteFromTriples(triples, 3);
    EXPECT_TRUE(image.PaletteColourParts(1, &r, &g, &b));
    EXPECT_EQ(4, r);
    EXPECT_EQ(6, b);
    const uint8_t reds[] = {50, 60};
    // Missing green and blue arrays are replaced by the red one, which turns a single channel into
    // greys.
    image.SetPaletteFromChannels(2, reds, nullptr, nullptr);
    EXPECT_EQ("60,60,60,0", Describe(image.PaletteColour(1)));
    EXPECT_FALSE(image.PaletteHasAlpha());
    // A reserved byte other than 0 in one entry is enough for the palette to count as having
    // alpha.
    image.SetPaletteColour(0, 1, 1, 1, 8);
    EXPECT_TRUE(image.PaletteHasAlpha());
}

// ---- Selection ----

TEST(ImageSelection, ExtendSelectionOrdersCornersAndClamps)
{
    // Corners may come in either order and beyond the image. Rows count upwards, so top is the
    // larger value in the box. Right and top are exclusive: (5, 2, 1, 8) covers columns 1-4 and
    // rows 2-7, which is 24 pixels. Equal left and right select nothing, but the call still
    // succeeds.
    struct Case {
        int32_t left, top, right, bottom;
        PxRect box;
        int32_t selectedCount;
    } cases[] = {
        {5, 2, 1, 8, {1, 8, 5, 2}, 4 * 6},
        {-3, 20, 4, -1, {0, 10, 4, 0}, 4 * 10},
        {0, 0, 10, 10, {0, 10, 10, 0}, 100},
        {3, 3, 3, 9, {3, 9, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        CPxImage image(10, 10, 8, 0);
        ASSERT_TRUE(image.ExtendSelection(c.left, c.top, c.right, c.bottom));
        PxRect box;
        image.SelectionBounds(&box);
        const std::string label = std::to_string(c.left) + "," + std::to_string(c.top) + "," +
                                  std::to_string(c.right) + "," + std::to_string(c.bottom);
        EXPECT_EQ(c.box.left, box.left) << label;
        EXPECT_EQ(c.box.top, box.top) << label;
        EXPECT_EQ(c.box.right, box.right) << label;
        EXPECT_EQ(c.box.bottom, box.bottom) << label;
        int32_t count = 0;
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x)
                count += image.IsSelected(x, y) ? 1 : 0;
        }
        EXPECT_EQ(c.selectedCount, count) << label;
    }
}

TEST(ImageSelection, ExtendingGrowsTheBoxAndClearingSelectsAll)
{
    CPxImage image(10, 10, 24, 0);
    ASSERT_TRUE(image.ExtendSelection(5, 2, 1, 8));
    EXPECT_TRUE(image.IsSelected(1, 2));
    EXPECT_TRUE(image.IsSelected(4, 7));
    EXPECT_FALSE(image.IsSelected(5, 7));
    EXPECT_FALSE(image.IsSelected(1, 8));
    // The box becomes the smallest one around both rectangles, 1 to 9 and 0 to 8. It can contain
    // pixels that neither rectangle selects.
    ASSERT_TRUE(image.ExtendSelection(7, 0, 9, 1));
    PxRect box;
    image.SelectionBounds(&box);
    EXPECT_EQ(1, box.left);
    EXPECT_EQ(9, box.right);
    EXPECT_EQ(0, box.bottom);
    EXPECT_EQ(8, box.top);

    EXPECT_TRUE(image.ClearSelection());
    EXPECT_FALSE(image.HasSelection());
    // Without a selection the box is inside out, with left at the width and right at 0. Merging a
    // rectangle into it by minimum and maximum gives exactly that rectangle.
    image.SelectionBounds(&box);
    EXPECT_EQ(10, box.left);
    EXPECT_EQ(10, box.bottom);
    EXPECT_EQ(0, box.right);
    EXPECT_EQ(0, box.top);
    // No selection means that the whole image counts as selected, while a position outside it
    // still doesn't.
    EXPECT_TRUE(image.IsSelected(9, 9));
    EXPECT_FALSE(image.IsSelected(10, 9));
}

TEST(ImageSelection, CopySelectionNeedsTheSameSize)
{
    CPxImage source(6, 4, 8, 0);
    source.ExtendSelection(1, 1, 2, 2);
    CPxImage other(6, 5, 8, 0);
    EXPECT_FALSE(other.CopySelection(source));
    EXPECT_FALSE(other.HasSelection());
    CPxImage same(6, 4, 8, 0);
    EXPECT_TRUE(same.CopySelection(source));
    EXPECT_TRUE(same.IsSelected(1, 1));
    EXPECT_FALSE(same.IsSelected(2, 2));
    CPxImage unselected(6, 4, 8, 0);
    // Copying from an image without a selection fails as well, so false doesn't have to mean that
    // the sizes differ.
    EXPECT_FALSE(same.CopySelection(unselected));
    CPxImage empty(0);
    EXPECT_FALSE(empty.CreateSelection());
}

// ---- Alpha ----

TEST(ImageAlpha, PlaneStartsOpaqueAndIsCheckedAtTheEdges)
{
    CPxImage image(3, 2, 24, 0);
    // Without a plane alpha reads as 0, the same as fully transparent, so HasAlpha must be asked
    // before the value is trusted.
    EXPECT_EQ(0, image.ReadAlpha(0, 0));
    EXPECT_EQ(2, image.PixelKind());
    ASSERT_TRUE(image.CreateAlpha());
    // The kind is 1 with a palette, 2 in true colour and 4 once true colour has an alpha plane.
    EXPECT_EQ(4, image.PixelKind());
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(255, image.ReadAlpha(x, y)) << x << "," << y;
    }
    image.WriteAlpha(3, 0, 1);
    image.WriteAlpha(-1, 0, 1);
    EXPECT_EQ(0, image.ReadAlpha(3, 0));
    EXPECT_EQ(nullptr, image.AlphaPointer(0, 2));
    uint8_t* plane = image.m_alpha;
    image.WriteAlpha(2, 1, 5);
    // Calling CreateAlpha again succeeds without resetting anything, so code that needs a plane
    // can call it without losing existing values.
    EXPECT_TRUE(image.CreateAlpha()) << "an existing plane is kept";
    EXPECT_EQ(plane, image.m_alpha);
    EXPECT_EQ(5, image.ReadAlpha(2, 1));
    image.DeleteAlpha();
    EXPECT_FALSE(image.HasAlpha());
    CPxImage paletted(1, 1, 8, 0);
    EXPECT_EQ(1, paletted.PixelKind());
}

// The plane starts as rows 0 1 2 and 10 11 12. Flipping swaps the rows, and mirroring then
// reverses each of them, giving 12 11 10 and 2 1 0. Without a plane both calls return false.
TEST(ImageAlpha, FlipAndMirrorReorderThePlane)
{
    CPxImage image(3, 2, 24, 0);
    ASSERT_TRUE(image.CreateAlpha());
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x)
            image.WriteAlpha(x, y, static_cast<uint8_t>(y * 10 + x));
    }
    ASSERT_TRUE(image.FlipAlpha());
    EXPECT_EQ(10, image.ReadAlpha(0, 0));
    EXPECT_EQ(2, image.ReadAlpha(2, 1));
    ASSERT_TRUE(image.MirrorAlpha());
    EXPECT_EQ(12, image.ReadAlpha(0, 0));
    EXPECT_EQ(0, image.ReadAlpha(2, 1));
    CPxImage none(2, 2, 24, 0);
    EXPECT_FALSE(none.FlipAlpha());
    EXPECT_FALSE(none.MirrorAlpha());
}

// Just the dimensions have to match; the depths may differ, as with the 8-bit target here. The
// overall opacity alphaMax comes with the plane. A refused copy leaves the target without one.
TEST(ImageAlpha, CopyAlphaTakesPlaneAndOpacity)
{
    CPxImage source(2, 2, 24, 0);
    source.CreateAlpha();
    source.WriteAlpha(1, 1, 3);
    source.m_info.alphaMax = 128;
    CPxImage target(2, 2, 8, 0);
    EXPECT_TRUE(target.CopyAlpha(source));
    EXPECT_EQ(3, target.ReadAlpha(1, 1));
    EXPECT_EQ(128, target.m_info.alphaMax);
    CPxImage wrong(2, 3, 24, 0);
    EXPECT_FALSE(wrong.CopyAlpha(source));
    EXPECT_FALSE(wrong.HasAlpha());
}

// ---- Decode size ----

TEST(ImageObject, ScaledDecodeSizeFallsBackToFullSize)
{
    // Both sides are divided by the scale and rounded down: 10 / 3 gives 3. If a side would drop
    // to 0, as 4 / 8 does, the full size and a scale of 1 are returned instead. Scale 0 is treated
    // as 1.
    struct Case {
        uint8_t scale;
        int32_t width, height;
        int32_t outWidth, outHeight;
        uint8_t result;
    } cases[] = {
        {4, 100, 60, 25, 15, 4}, {0, 100, 60, 100, 60, 1}, {1, 100, 60, 100, 60, 1},
        {200, 100, 60, 100, 60, 1}, {8, 100, 4, 100, 4, 1}, {8, 4, 100, 4, 100, 1}, {3, 10, 10, 3, 3, 3},
    };
    for (const Case& c : cases) {
        CPxImage image(0);
        image.SetDecodeScale(c.scale);
        // Starting at -1 exposes a call that returns without setting the sizes.
        int32_t w = -1, h = -1;
        EXPECT_EQ(c.result, image.ScaledDecodeSize(c.width, c.height, &w, &h)) << "scale " << int(c.scale);
        EXPECT_EQ(c.outWidth, w) << "scale " << int(c.scale) << " on " << c.width << "x" << c.height;
        EXPECT_EQ(c.outHeight, h) << "scale " << int(c.scale) << " on " << c.width << "x" << c.height;
    }
}

TEST(ImageObject, ReducedDecodeSizeTakesPowersOfTwoUpToEight)
{
    // The scale is lowered to the next power of two, at most 8: 7 becomes 4, and 20 becomes 8.
    // Sides are rounded down, so 37 x 23 at 4 gives 9 x 5. When a side would reach 0, as 7 / 8
    // does, the result is the full size, not a smaller reduction.
    struct Case {
        uint8_t scale;
        int32_t width, height;
        int32_t outWidth, outHeight;
        uint8_t result;
    } cases[] = {
        {20, 4000, 3000, 500, 375, 8}, {16, 4000, 3000, 500, 375, 8}, {7, 100, 60, 25, 15, 4},
        {4, 37, 23, 9, 5, 4},          {3, 10, 10, 5, 5, 2},          {1, 100, 60, 100, 60, 1},
        {0, 100, 60, 100, 60, 1},      {8, 100, 7, 100, 7, 1},        {255, 9, 9, 1, 1, 8},
    };
    for (const Case& c : cases) {
        CPxImage image(0);
        image.SetDecodeScale(c.scale);
        int32_t w = -1, h = -1;
        EXPECT_EQ(c.result, image.ReducedDecodeSize(c.width, c.height, &w, &h)) << "scale " << int(c.scale);
        EXPECT_EQ(c.outWidth, w) << "scale " << int(c.scale) << " on " << c.width << "x" << c.height;
        EXPECT_EQ(c.outHeight, h) << "scale " << int(c.scale) << " on " << c.width << "x" << c.height;
    }
}
