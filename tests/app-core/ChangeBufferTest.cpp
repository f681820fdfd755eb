// The directory change report walk over hand-made buffers: stale bytes
// behind the read, a record cut at the end, a name change split across two
// reads, an empty read, long names, and a kept old name too large to leave
// room for the read that completes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/ChangeBuffer.h"

namespace {

using appcore::ChangeBufferScan;
using appcore::NameChange;

enum : uint32_t { kAdded = 1, kRemoved = 2, kModified = 3, kOldName = 4, kNewName = 5 };
const uint32_t kCapacity = 4096;
const uint32_t kUnset = 0xFFFFFFFF;

struct RawRecord
{
    uint32_t action;
    std::string name;                // ASCII, one UTF-16 unit a character
    uint32_t nextOverride = kUnset;  // as the system wrote it, when not simply the next record
    uint32_t nameBytesOverride = kUnset;
};

void PutU32(std::vector<uint8_t>& buffer, uint32_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        buffer[at + i] = uint8_t(value >> (8 * i));
}

uint32_t RecordSize(const RawRecord& r)
{
    return (12 + uint32_t(r.name.size()) * 2 + 3) & ~3u;
}

// Lays the records out as the system does: 4-byte aligned, each next-entry
// offset pointing at the following record, 0 on the last one; the rest of
// the buffer holds garbage.
std::vector<uint8_t> BuildBuffer(const std::vector<RawRecord>& records, std::vector<uint32_t>* offsets = nullptr)
{
    std::vector<uint8_t> buffer(kCapacity, 0xCD);
    uint32_t offset = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const RawRecord& r = records[i];
        if (offsets != nullptr)
            offsets->push_back(offset);
        const uint32_t size = RecordSize(r);
        const uint32_t nameBytes = uint32_t(r.name.size()) * 2;
        PutU32(buffer, offset, r.nextOverride != kUnset ? r.nextOverride : (i + 1 < records.size() ? size : 0));
        PutU32(buffer, offset + 4, r.action);
        PutU32(buffer, offset + 8, r.nameBytesOverride != kUnset ? r.nameBytesOverride : nameBytes);
        for (size_t k = 0; k < r.name.size(); ++k) {
            buffer[offset + 12 + 2 * k] = uint8_t(r.name[k]);
            buffer[offset + 13 + 2 * k] = 0;
        }
        offset += size;
    }
    return buffer;
}

uint32_t BuiltLength(const std::vector<RawRecord>& records)
{
    uint32_t length = 0;
    for (const RawRecord& r : records)
        length += RecordSize(r);
    return length;
}

std::string Ascii(const std::u16string& units)
{
    std::string text;
    for (char16_t u : units)
        text += u < 0x80 ? char(u) : '?';
    return text;
}

std::string Describe(const std::vector<NameChange>& changes)
{
    std::string text;
    for (const NameChange& c : changes) {
        text += std::to_string(c.kind) + ":" + Ascii(c.name);
        if (!c.newName.empty())
            text += ">" + Ascii(c.newName);
        text += ";";
    }
    return text;
}

TEST(ChangeBufferScan, ReportsExactlyTheRecordsOfTheRead)
{
    struct Case
    {
        const char* what;
        std::vector<RawRecord> records;
        int validAdjust; // added to the length of the records written
        const char* expected;
        bool keeps;
    };
    const Case cases[] = {
        {"added, modified, removed",
         {{kAdded, "a.jpg"}, {kModified, "a.jpg"}, {kRemoved, "b.png"}},
         0, "1:a.jpg;3:a.jpg;2:b.png;", false},
        {"a name change as one pair",
         {{kOldName, "old.jpg"}, {kNewName, "new.jpg"}, {kAdded, "c.gif"}},
         0, "4:old.jpg>new.jpg;1:c.gif;", false},
        {"a new name alone and unknown actions say nothing",
         {{kNewName, "x.jpg"}, {9, "y.jpg"}, {0, "w.jpg"}, {kAdded, "z.jpg"}},
         0, "1:z.jpg;", false},
        // The next-entry offset leads into bytes this read did not write.
        {"stale records behind the read are not walked",
         {{kAdded, "new.jpg"}, {kRemoved, "stale.jpg"}},
         -int((12 + 18 + 3) & ~3u), "1:new.jpg;", false},
        {"a record whose name runs past the read ends the walk",
         {{kAdded, "a.jpg"}, {kAdded, "bbbbbbbb.jpg"}},
         -8, "1:a.jpg;", false},
        {"a header cut short ends the walk",
         {{kAdded, "a.jpg"}, {kAdded, "b.jpg"}},
         -int((12 + 10 + 3) & ~3u) + 6, "1:a.jpg;", false},
        {"a name length beyond the buffer ends the walk",
         {{kAdded, "a.jpg", kUnset, 0x7FFFFFF0}}, 0, "", false},
        {"a name length near 2^32 does not wrap around",
         {{kAdded, "a.jpg", kUnset, 0xFFFFFFFE}}, 0, "", false},
        {"a next-entry offset beyond the read ends the walk after its record",
         {{kAdded, "a.jpg", 0x7FFFFFFF}, {kAdded, "b.jpg"}}, 0, "1:a.jpg;", false},
        {"an empty name is reported as the folder itself",
         {{kModified, ""}}, 0, "3:;", false},
        {"an old name ending the read is kept for the next one",
         {{kAdded, "a.jpg"}, {kOldName, "old.jpg"}},
         0, "1:a.jpg;", true},
        {"an old name whose next offset leaves the read is kept too",
         {{kOldName, "old.jpg", 0x1000}}, 0, "", true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> buffer = BuildBuffer(c.records);
        const uint32_t valid = uint32_t(int(BuiltLength(c.records)) + c.validAdjust);
        const ChangeBufferScan scan = appcore::ScanChangeBuffer(buffer.data(), valid);
        EXPECT_EQ(c.expected, Describe(scan.changes)) << c.what;
        EXPECT_EQ(c.keeps, scan.keptBytes != 0) << c.what;
    }
}

TEST(ChangeBufferScan, EmptyReadReportsNothing)
{
    const std::vector<uint8_t> buffer = BuildBuffer({{kAdded, "left-over.jpg"}});
    for (uint32_t valid : {0u, 1u, 11u}) {
        const ChangeBufferScan scan = appcore::ScanChangeBuffer(buffer.data(), valid);
        EXPECT_TRUE(scan.changes.empty()) << valid << " bytes";
        EXPECT_EQ(0u, scan.keptBytes) << valid << " bytes";
    }
}

TEST(ChangeBufferScan, NameChangeSplitAcrossTwoReadsIsOnePair)
{
    std::vector<uint32_t> offsets;
    const std::vector<RawRecord> first = {{kAdded, "a.jpg"}, {kOldName, "old.jpg"}};
    std::vector<uint8_t> buffer = BuildBuffer(first, &offsets);
    ChangeBufferScan scan = appcore::ScanChangeBuffer(buffer.data(), BuiltLength(first));
    EXPECT_EQ("1:a.jpg;", Describe(scan.changes));
    ASSERT_EQ(offsets[1], scan.keptOffset);
    ASSERT_EQ(12u + 14u, scan.keptBytes);

    const uint32_t readStart = appcore::KeepPendingRename(buffer.data(), kCapacity, scan.keptOffset, scan.keptBytes);
    EXPECT_EQ(0u, readStart % 4) << "the system takes only aligned reads";
    ASSERT_GE(readStart, scan.keptBytes + 2);

    // The next read brings the new name and one more change behind it.
    const std::vector<RawRecord> second = {{kNewName, "new.jpg"}, {kRemoved, "z.jpg"}};
    const std::vector<uint8_t> next = BuildBuffer(second);
    const uint32_t secondLength = BuiltLength(second);
    memcpy(buffer.data() + readStart, next.data(), secondLength);
    scan = appcore::ScanChangeBuffer(buffer.data(), readStart + secondLength);
    EXPECT_EQ("4:old.jpg>new.jpg;2:z.jpg;", Describe(scan.changes));
    EXPECT_EQ(0u, scan.keptBytes);
}

TEST(ChangeBufferScan, LongNamesAreCutAt260Units)
{
    const std::vector<RawRecord> records = {{kAdded, std::string(300, 'n')}};
    const std::vector<uint8_t> buffer = BuildBuffer(records);
    const ChangeBufferScan scan = appcore::ScanChangeBuffer(buffer.data(), BuiltLength(records));
    ASSERT_EQ(1u, scan.changes.size());
    EXPECT_EQ(std::string(260, 'n'), Ascii(scan.changes[0].name));
}

TEST(ChangeBufferScan, NamesAreLittleEndianUnits)
{
    std::vector<uint8_t> buffer = BuildBuffer({{kAdded, "ab"}});
    buffer[12] = 0xE9; // U+00E9
    buffer[14] = 0x3D; // U+D83D, half of a pair stays as it is
    buffer[15] = 0xD8;
    const ChangeBufferScan scan = appcore::ScanChangeBuffer(buffer.data(), 16);
    ASSERT_EQ(1u, scan.changes.size());
    EXPECT_EQ(std::u16string(u"\u00E9") + char16_t(0xD83D), scan.changes[0].name);
}

// A kept record is moved to the start and the next read goes behind it; a
// record so large that no read would fit behind it is not kept (it once ran
// the read start past the end of the buffer).
TEST(KeepPendingRename, KeepsOnlyWhatLeavesRoomForTheNextRead)
{
    struct Case
    {
        uint32_t keptOffset, keptBytes;
        uint32_t readStart; // 0: not kept
    };
    const Case cases[] = {
        {0, 26, 28},
        {32, 26, 28},
        {100, 28, 32},   // two terminating zero bytes need a further unit
        {0, 4078, 4080}, // the smallest read still fits behind it
        {0, 4079, 0},
        {0, 4096, 0},    // one record filling the whole buffer
        {4000, 200, 0},  // not inside the buffer
        {0, 5000, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(kCapacity, 0xAB);
        const uint32_t inside = c.keptOffset + c.keptBytes <= kCapacity ? c.keptBytes : 0;
        for (uint32_t i = 0; i < inside; ++i)
            buffer[c.keptOffset + i] = uint8_t(i * 7 + 1);
        const std::vector<uint8_t> before = buffer;
        const uint32_t start = appcore::KeepPendingRename(buffer.data(), kCapacity, c.keptOffset, c.keptBytes);
        EXPECT_EQ(c.readStart, start) << c.keptBytes << " bytes at " << c.keptOffset;
        if (start == 0) {
            EXPECT_EQ(before, buffer) << "nothing is moved when nothing is kept";
            continue;
        }
        EXPECT_EQ(start, uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16 |
                             uint32_t(buffer[3]) << 24)
            << "the kept record leads to the next read";
        for (uint32_t i = 4; i < c.keptBytes; ++i)
            ASSERT_EQ(uint8_t(i * 7 + 1), buffer[i]) << "byte " << i << " of the kept record";
        for (uint32_t i = c.keptBytes; i < start; ++i)
            EXPECT_EQ(0, buffer[i]) << "byte " << i << " ends the name";
    }
}

} // namespace
