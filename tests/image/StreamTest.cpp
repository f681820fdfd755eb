// Memory and stdio byte streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "TestUtil.h"
#include "image/Stream.h"

namespace {

// Gives byte i the value i + 1, so in short runs a value names its offset: 10 sits at offset 9.
// Starting at 1 keeps real data apart from zeroed output buffers. Values wrap after 255, so longer
// runs contain zeros and repeat every 256 bytes.
std::vector<uint8_t> Sequence(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return bytes;
}

}  // namespace

TEST(MemoryStream, ReadItemsReturnsWholeItemsAndStopsAtTheEnd)
{
    // The items column counts whole items, while position counts bytes consumed, including those
    // of a cut-off last item. Three items of 4 ask for 12 of the 10 bytes: the result is 2, yet
    // the position ends at 10, not 8. A zero size or count moves nothing.
    struct Case {
        size_t itemSize;
        size_t itemCount;
        size_t items;
        int32_t position;
    } cases[] = {
        {4, 3, 2, 10},
        {1, 4, 4, 4},
        {10, 1, 1, 10},
        {3, 100, 3, 10},
        {0, 5, 0, 0},
        {5, 0, 0, 0},
        {SIZE_MAX / 2, 4, 0, 10},  // the product overflows; only the data is copied
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = Sequence(10);
        CPxMemoryStream stream(data.data(), 10);
        // Index 10 is the first byte beyond the data, so it stays zero only if the copy is limited
        // by what the stream holds rather than by the requested size.
        std::vector<uint8_t> out(16, 0);
        EXPECT_EQ(c.items, stream.ReadItems(out.data(), c.itemSize, c.itemCount))
            << c.itemSize << " x " << c.itemCount;
        EXPECT_EQ(c.position, stream.Position()) << c.itemSize << " x " << c.itemCount;
        EXPECT_EQ(0, out[10]) << "read past the data";
    }
    std::vector<uint8_t> data = Sequence(10);
    CPxMemoryStream stream(data.data(), 10);
    uint8_t out[12] = {0};
    EXPECT_EQ(2u, stream.ReadItems(out, 4, 3));
    // The two bytes of the incomplete third item are delivered too, although the return value does
    // not count them.
    EXPECT_EQ(10, out[9]);
    EXPECT_EQ(0u, stream.ReadItems(out, 4, 3));
    EXPECT_EQ(0u, stream.ReadItems(nullptr, 1, 1));
}

TEST(MemoryStream, SeekClampsBelowZeroAndMayPassTheEnd)
{
    // Origins 0, 1 and 2 mean start, current position and end, as in stdio; 3 is invalid and must
    // leave the position at 2. The error column is 1 only beyond the end: position 10 of 10 is the
    // end without an error, 15 is an error. In the last row 2 + 2147483647 would overflow int32_t,
    // so the position saturates at the maximum.
    struct Case {
        int32_t offset;
        int32_t origin;
        bool ok;
        int32_t position;
        bool atEnd;
        int32_t error;
        int32_t nextByte;
    } cases[] = {
        {-5, 0, true, 0, false, 0, 1},
        {5, 2, true, 15, true, 1, -1},
        {-1, 2, true, 9, false, 0, 10},
        {0, 2, true, 10, true, 0, -1},
        {3, 1, true, 5, false, 0, 6},  // from position 2
        {-9, 1, true, 0, false, 0, 1},
        {1, 3, false, 2, false, 0, 3},
        {2147483647, 1, true, 2147483647, true, 1, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> data = Sequence(10);
        CPxMemoryStream stream(data.data(), 10);
        // Starting at 2 lets a relative seek or a rejected one be told apart from a seek to the
        // start.
        ASSERT_TRUE(stream.SeekTo(2, 0));
        EXPECT_EQ(c.ok, stream.SeekTo(c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.position, stream.Position()) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.atEnd, stream.AtEnd()) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.error, stream.HasError()) << c.offset << " from " << c.origin;
        // This comes last because a successful GetByte advances the position the earlier checks
        // look at.
        EXPECT_EQ(c.nextByte, stream.GetByte()) << c.offset << " from " << c.origin;
    }
}

TEST(MemoryStream, WithoutABlockEveryOperationFails)
{
    CPxMemoryStream stream;
    uint8_t byte = 1;
    EXPECT_EQ(-1, stream.Position());
    EXPECT_EQ(-1, stream.Length());
    EXPECT_EQ(-1, stream.HasError());
    EXPECT_EQ(-1, stream.GetByte());
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_FALSE(stream.FlushBuffer());
    EXPECT_FALSE(stream.SeekTo(0, 0));
    EXPECT_FALSE(stream.PutByte(1));
    EXPECT_EQ(0u, stream.WriteItems(&byte, 1, 1));
    EXPECT_EQ(0u, stream.ReadItems(&byte, 1, 1));
    // Closing is the one call that succeeds without a block; a stdio stream without a file reports
    // false instead.
    EXPECT_TRUE(stream.CloseSource());
}

TEST(MemoryStream, GrowableStreamTakesAPageOrTheWholeWriteAndKeepsData)
{
    // A first write that fits in 4096 bytes gets that much; a larger one gets exactly its own
    // size, so 4097 is not rounded up to 8192.
    struct Case {
        size_t bytes;
        uint32_t capacity;
    } cases[] = {{1, 4096}, {4095, 4096}, {4096, 4096}, {4097, 4097}, {10000, 10000}};
    for (const Case& c : cases) {
        CPxMemoryStream stream;
        ASSERT_TRUE(stream.OpenGrowable());
        EXPECT_FALSE(stream.OpenGrowable()) << "a second open must fail";
        const std::vector<uint8_t> data = Sequence(c.bytes);
        // Passing the data as one large item makes the stream see the full size in a single call,
        // and the expected count is therefore 1.
        EXPECT_EQ(1u, stream.WriteItems(data.data(), c.bytes, 1));
        EXPECT_EQ(c.capacity, stream.Capacity()) << c.bytes << " bytes";
        EXPECT_EQ(static_cast<int32_t>(c.bytes), stream.Length());
        EXPECT_EQ(0, memcmp(data.data(), stream.TakeBuffer(false), c.bytes));
    }
}

TEST(MemoryStream, ManySmallWritesReallocateLogarithmicallyOften)
{
    // 6 MB in pieces of 1 to 97 bytes, through both write calls.
    const size_t total = 6u << 20;
    CPxMemoryStream stream;
    ASSERT_TRUE(stream.OpenGrowable());
    std::vector<uint8_t> expected;
    expected.reserve(total);
    // 4096 doubled ten times is 4,194,304, still under 6 MB, and the eleventh doubling gives
    // 8,388,608. The limit of 12 leaves one more step for obtaining the first page. Growing by a
    // page at a time would take about 1,500.
    uint32_t growths = 0;
    uint32_t capacity = stream.Capacity();
    uint8_t piece[97];
    for (size_t n = 0; expected.size() < total; ++n) {
        const size_t length = 1 + n % 97;
        // The pattern depends on the running offset, so a piece that is lost or lands in the wrong
        // place shows up in the final comparison.
        for (size_t i = 0; i < length; ++i)
            piece[i] = static_cast<uint8_t>(expected.size() + i * 31);
        // Lengths cycle from 1 to 97, so PutByte handles every 97th piece, starting with the
        // first, and WriteItems the rest.
        if (length == 1)
            ASSERT_TRUE(stream.PutByte(piece[0]));
        else
            ASSERT_EQ(length, stream.WriteItems(piece, 1, length));
        expected.insert(expected.end(), piece, piece + length);
        if (stream.Capacity() != capacity) {
            EXPECT_GE(stream.Capacity(), 2 * capacity) << "grew by less than double at " << expected.size();
            capacity = stream.Capacity();
            ++growths;
        }
    }
    // A page doubled up to 6 MB is 11 steps.
    EXPECT_LE(growths, 12u);
    // The last piece may overshoot the total, so the comparison uses the size of expected.
    ASSERT_EQ(static_cast<int32_t>(expected.size()), stream.Length()) << "the size is what was written";
    EXPECT_GE(stream.Capacity(), expected.size());
    EXPECT_EQ(0, memcmp(expected.data(), stream.TakeBuffer(false), expected.size())) << "contents changed";
}

TEST(MemoryStream, BytesWrittenPastAGapReadBackWithZerosBetween)
{
    CPxMemoryStream stream;
    ASSERT_TRUE(stream.OpenGrowable());
    ASSERT_TRUE(stream.PutByte(7));
    // Offsets 1 to 4 are skipped here and 6 to 9 by the next seek. PutByte ends the first gap and
    // WriteItems the second, so both write paths have to leave zeros behind them.
    ASSERT_TRUE(stream.SeekTo(5, 0));
    ASSERT_TRUE(stream.PutByte(9));
    const uint8_t tail[2] = {1, 2};
    ASSERT_TRUE(stream.SeekTo(10, 0));
    ASSERT_EQ(2u, stream.WriteItems(tail, 1, 2));
    EXPECT_EQ(12, stream.Length());
    ASSERT_TRUE(stream.SeekTo(0, 0));
    std::vector<uint8_t> all(12);
    ASSERT_EQ(12u, stream.ReadItems(all.data(), 1, 12));
    EXPECT_EQ((std::vector<uint8_t>{7, 0, 0, 0, 0, 9, 0, 0, 0, 0, 1, 2}), all);
}

TEST(MemoryStream, CallersBlockIsWrittenInPlaceButNeverReallocated)
{
    // The block comes from new[]: reallocating or freeing it with the C
    // allocator is reported by the address sanitizer.
    std::unique_ptr<uint8_t[]> block(new uint8_t[8]);
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<uint8_t>(i);
    {
        CPxMemoryStream stream(block.get(), 8);
        ASSERT_TRUE(stream.SeekTo(2, 0));
        ASSERT_TRUE(stream.PutByte(0xEE));
        EXPECT_EQ(0xEE, block[2]) << "writes inside the block go to the caller's block";

        ASSERT_TRUE(stream.SeekTo(6, 0));
        const uint8_t more[5] = {20, 21, 22, 23, 24};
        // Writing five bytes at 6 ends at 11, beyond the block's 8. The move has to carry over
        // bytes 0 to 5, including the 0xEE written earlier, before the new data goes in.
        ASSERT_EQ(5u, stream.WriteItems(more, 1, 5)) << "the stream must move to a block of its own";
        EXPECT_EQ(11, stream.Length());
        EXPECT_EQ(6, block[6]) << "the caller's block was written past the moment it became too small";
        uint8_t* own = stream.TakeBuffer(false);
        ASSERT_NE(block.get(), own);
        EXPECT_EQ((std::vector<uint8_t>{0, 1, 0xEE, 3, 4, 5, 20, 21, 22, 23, 24}), std::vector<uint8_t>(own, own + 11));
    }
    // Read after the stream is destroyed, this shows that the caller's memory was neither
    // overwritten nor released.
    EXPECT_EQ(7, block[7]);

    // A caller's block that has become too small moves into one of twice
    // its size, like any block of the stream's own.
    std::unique_ptr<uint8_t[]> big(new uint8_t[5000]());
    {
        // 5000 is already more than a page, so a capacity of 10000 shows doubling and not the
        // one-page minimum.
        CPxMemoryStream stream(big.get(), 5000);
        ASSERT_TRUE(stream.SeekTo(5000, 0));
        ASSERT_TRUE(stream.PutByte(1));
        EXPECT_EQ(10000u, stream.Capacity());
        EXPECT_EQ(5001, stream.Length());
        EXPECT_NE(big.get(), stream.TakeBuffer(false));
    }
}

TEST(MemoryStream, DetachedBufferOutlivesTheStream)
{
    uint8_t* detached = nullptr;
    {
        CPxMemoryStream stream;
        ASSERT_TRUE(stream.OpenGrowable());
        const uint8_t data[3] = {4, 5, 6};
        ASSERT_EQ(3u, stream.WriteItems(data, 1, 3));
        // Passing true hands ownership to the caller: the stream's destructor must leave the
        // buffer alone, and the test releases it with free().
        detached = stream.TakeBuffer(true);
    }
    ASSERT_NE(nullptr, detached);
    EXPECT_EQ(6, detached[2]);
    free(detached);
}

TEST(MemoryStream, TakingWithoutDetachingNeverAdoptsTheCallersBlock)
{
    std::unique_ptr<uint8_t[]> block(new uint8_t[4]());
    {
        CPxMemoryStream stream(block.get(), 4);
        // Passing false only lends the pointer, so ownership stays where it was, here with the
        // unique_ptr.
        EXPECT_EQ(block.get(), stream.TakeBuffer(false));
    }  // must not free a new[] block with free()
    EXPECT_EQ(0, block[0]);
}

TEST(StdioStream, LeavesTheCallersFileOpenAndSeeksLikeStdio)
{
    testutil::TempDir dir;
    const std::string path = dir.File("bytes.bin");
    ASSERT_TRUE(testutil::WriteFileBytes(path, Sequence(20)));
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    {
        CPxStdioStream stream(file);
        // A non-zero position is needed before Length is called, or a stream that rewound to the
        // start would go unnoticed.
        ASSERT_TRUE(stream.SeekTo(3, 0));
        EXPECT_EQ(20, stream.Length());
        EXPECT_EQ(3, stream.Position()) << "Length must restore the position";
        EXPECT_EQ(4, stream.GetByte());
        uint8_t buffer[8];
        EXPECT_EQ(2u, stream.ReadItems(buffer, 4, 2));
        EXPECT_EQ(5, buffer[0]);
        // Two bytes before the end of 20 is offset 18, which holds 19.
        ASSERT_TRUE(stream.SeekTo(-2, 2));
        EXPECT_EQ(19, stream.GetByte());
        EXPECT_FALSE(stream.AtEnd());
        EXPECT_EQ(20, stream.GetByte());
        // At the end once the last byte is read, as a memory stream is,
        // though stdio has not yet tried to read past it.
        EXPECT_TRUE(stream.AtEnd());
        EXPECT_EQ(-1, stream.GetByte());
        EXPECT_TRUE(stream.AtEnd());
        // Running into the end of the file yields -1 from GetByte but does not count as an error.
        EXPECT_EQ(0, stream.HasError());
        EXPECT_TRUE(stream.CloseSource()) << "a borrowed file is not closed";
    }
    EXPECT_EQ(0, fseek(file, 0, SEEK_SET)) << "the stream closed the caller's file";
    EXPECT_EQ(1, fgetc(file));
    fclose(file);
}

TEST(StdioStream, WritesReachTheFile)
{
    testutil::TempDir dir;
    const std::string path = dir.File("out.bin");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    {
        CPxStdioStream stream(file);
        const uint8_t data[3] = {1, 2, 3};
        EXPECT_EQ(3u, stream.WriteItems(data, 1, 3));
        // 0xFF and 0 are the values most easily confused with end-of-file and failure results, so
        // both must be reported as written.
        EXPECT_TRUE(stream.PutByte(0xFF));
        EXPECT_TRUE(stream.PutByte(0));
        EXPECT_TRUE(stream.FlushBuffer());
    }
    // The stream does not close a borrowed file, so the test does, before reading the contents
    // back by path.
    fclose(file);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testutil::ReadFileBytes(path, &bytes));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0xFF, 0}), bytes);
}

TEST(StdioStream, WithoutAFileEveryOperationFails)
{
    CPxStdioStream stream(nullptr);
    uint8_t byte = 0;
    EXPECT_FALSE(stream.CloseSource());
    EXPECT_EQ(0u, stream.ReadItems(&byte, 1, 1));
    EXPECT_EQ(0u, stream.WriteItems(&byte, 1, 1));
    EXPECT_FALSE(stream.SeekTo(0, 0));
    EXPECT_EQ(-1, stream.Position());
    EXPECT_EQ(-1, stream.Length());
    EXPECT_FALSE(stream.FlushBuffer());
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(-1, stream.HasError());
    EXPECT_FALSE(stream.PutByte(1));
    EXPECT_EQ(-1, stream.GetByte());
}
