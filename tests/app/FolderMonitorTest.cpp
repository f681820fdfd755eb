// The folder change monitor: the change-buffer walk over hand-made buffers
// (stale bytes behind the read, a record cut at the end, a name change split
// across two reads, an overflow's empty read), the argument checks of
// AddFolder, and a monitor's worker starting and ending.
#include <gtest/gtest.h>

#include <windows.h>
#include <string.h>
#include <string>
#include <vector>

#include "app/FolderEventSink.h"
#include "app/FolderMonitor.h"

namespace {

struct RawRecord
{
    DWORD action;
    std::string name; // ASCII, widened unit by unit
    DWORD nextOverride = 0xFFFFFFFF; // as the system wrote it, when not simply the next record
    DWORD nameBytesOverride = 0xFFFFFFFF;
};

// Lays the records out as the system does: 4-byte aligned, each next-entry
// offset pointing at the following record, 0 on the last one.
std::vector<BYTE> BuildBuffer(const std::vector<RawRecord>& records, std::vector<DWORD>* offsets = nullptr)
{
    std::vector<BYTE> buffer(kChangeBufferSize, 0xCD);
    DWORD offset = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const RawRecord& r = records[i];
        if (offsets != nullptr)
            offsets->push_back(offset);
        std::vector<WCHAR> units(r.name.begin(), r.name.end()); // not "": wchar_t is not WCHAR here
        const DWORD nameBytes = (DWORD)(units.size() * sizeof(WCHAR));
        const DWORD size = (12 + nameBytes + 3) & ~3u;
        const DWORD next = r.nextOverride != 0xFFFFFFFF ? r.nextOverride : (i + 1 < records.size() ? size : 0);
        const DWORD storedNameBytes = r.nameBytesOverride != 0xFFFFFFFF ? r.nameBytesOverride : nameBytes;
        memcpy(&buffer[offset], &next, 4);
        memcpy(&buffer[offset + 4], &r.action, 4);
        memcpy(&buffer[offset + 8], &storedNameBytes, 4);
        if (nameBytes != 0)
            memcpy(&buffer[offset + 12], units.data(), nameBytes);
        offset += size;
    }
    buffer.resize(kChangeBufferSize);
    return buffer;
}

DWORD BuiltLength(const std::vector<RawRecord>& records)
{
    DWORD length = 0;
    for (const RawRecord& r : records)
        length += (12 + (DWORD)r.name.size() * 2 + 3) & ~3u;
    return length;
}

std::string Describe(const std::vector<FolderChange>& changes)
{
    std::string text;
    for (const FolderChange& c : changes) {
        text += std::to_string(c.kind) + ":" + c.path;
        if (!c.newPath.empty())
            text += ">" + c.newPath;
        text += ";";
    }
    return text;
}

struct WalkCase
{
    const char* what;
    std::vector<RawRecord> records;
    int validAdjust; // added to the length of the records written
    const char* folder;
    const char* expected;
    bool keeps;
};

TEST(ChangeBufferWalk, ReportsExactlyTheRecordsOfTheRead)
{
    const WalkCase cases[] = {
        {"added, modified, removed",
         {{FILE_ACTION_ADDED, "a.jpg"}, {FILE_ACTION_MODIFIED, "a.jpg"}, {FILE_ACTION_REMOVED, "b.png"}},
         0, "C:\\pics", "1:C:\\pics\\a.jpg;3:C:\\pics\\a.jpg;2:C:\\pics\\b.png;", false},
        {"a name change as one pair",
         {{FILE_ACTION_RENAMED_OLD_NAME, "old.jpg"}, {FILE_ACTION_RENAMED_NEW_NAME, "new.jpg"},
          {FILE_ACTION_ADDED, "c.gif"}},
         0, "C:\\pics", "4:C:\\pics\\old.jpg>C:\\pics\\new.jpg;1:C:\\pics\\c.gif;", false},
        {"a folder with its separator gets no second one",
         {{FILE_ACTION_ADDED, "a.jpg"}}, 0, "C:\\", "1:C:\\a.jpg;", false},
        {"a new name alone and unknown actions say nothing",
         {{FILE_ACTION_RENAMED_NEW_NAME, "x.jpg"}, {9, "y.jpg"}, {FILE_ACTION_ADDED, "z.jpg"}},
         0, "C:\\p", "1:C:\\p\\z.jpg;", false},
        // The next-entry offset leads into bytes this read did not write.
        {"stale records behind the read are not walked",
         {{FILE_ACTION_ADDED, "new.jpg"}, {FILE_ACTION_REMOVED, "stale.jpg"}},
         -(int)((12 + 18 + 3) & ~3u), "C:\\p", "1:C:\\p\\new.jpg;", false},
        {"a record whose name runs past the read ends the walk",
         {{FILE_ACTION_ADDED, "a.jpg"}, {FILE_ACTION_ADDED, "bbbbbbbb.jpg"}},
         -8, "C:\\p", "1:C:\\p\\a.jpg;", false},
        {"a header cut short ends the walk",
         {{FILE_ACTION_ADDED, "a.jpg"}, {FILE_ACTION_ADDED, "b.jpg"}},
         -(int)((12 + 10 + 3) & ~3u) + 6, "C:\\p", "1:C:\\p\\a.jpg;", false},
        {"a name length beyond the buffer ends the walk",
         {{FILE_ACTION_ADDED, "a.jpg", 0xFFFFFFFF, 0x7FFFFFF0}}, 0, "C:\\p", "", false},
        {"an old name ending the read is kept for the next one",
         {{FILE_ACTION_ADDED, "a.jpg"}, {FILE_ACTION_RENAMED_OLD_NAME, "old.jpg"}},
         0, "C:\\p", "1:C:\\p\\a.jpg;", true},
    };
    for (const WalkCase& c : cases) {
        const std::vector<BYTE> buffer = BuildBuffer(c.records);
        const DWORD valid = (DWORD)((int)BuiltLength(c.records) + c.validAdjust);
        const ChangeBufferWalk walk = ParseChangeBuffer(buffer.data(), valid, c.folder);
        EXPECT_EQ(c.expected, Describe(walk.changes)) << c.what;
        EXPECT_EQ(c.keeps, walk.keptBytes != 0) << c.what;
    }
}

TEST(ChangeBufferWalk, EmptyReadReportsNothing)
{
    const std::vector<BYTE> buffer = BuildBuffer({{FILE_ACTION_ADDED, "left-over.jpg"}});
    const ChangeBufferWalk walk = ParseChangeBuffer(buffer.data(), 0, "C:\\p");
    EXPECT_TRUE(walk.changes.empty());
    EXPECT_EQ(0u, walk.keptBytes);
}

TEST(ChangeBufferWalk, NameChangeSplitAcrossTwoReadsIsOnePair)
{
    std::vector<DWORD> offsets;
    const std::vector<RawRecord> first = {{FILE_ACTION_ADDED, "a.jpg"}, {FILE_ACTION_RENAMED_OLD_NAME, "old.jpg"}};
    std::vector<BYTE> buffer = BuildBuffer(first, &offsets);
    ChangeBufferWalk walk = ParseChangeBuffer(buffer.data(), BuiltLength(first), "C:\\p");
    ASSERT_EQ(offsets[1], walk.keptOffset);
    ASSERT_EQ(12u + 14u, walk.keptBytes);

    const DWORD readStart = KeepPendingRename(buffer.data(), walk.keptOffset, walk.keptBytes);
    EXPECT_EQ(0u, readStart % 4) << "the system takes only aligned reads";
    ASSERT_GE(readStart, walk.keptBytes + 2);

    // The next read brings the new name and one more change behind it.
    const std::vector<RawRecord> second = {{FILE_ACTION_RENAMED_NEW_NAME, "new.jpg"}, {FILE_ACTION_REMOVED, "z.jpg"}};
    const std::vector<BYTE> next = BuildBuffer(second);
    const DWORD secondLength = BuiltLength(second);
    memcpy(buffer.data() + readStart, next.data(), secondLength);
    walk = ParseChangeBuffer(buffer.data(), readStart + secondLength, "C:\\p");
    EXPECT_EQ("4:C:\\p\\old.jpg>C:\\p\\new.jpg;2:C:\\p\\z.jpg;", Describe(walk.changes));
    EXPECT_EQ(0u, walk.keptBytes);
}

TEST(ChangeBufferWalk, LongNamesAreCutAt260Units)
{
    const std::string longName(300, 'n');
    const std::vector<RawRecord> records = {{FILE_ACTION_ADDED, longName}};
    const std::vector<BYTE> buffer = BuildBuffer(records);
    const ChangeBufferWalk walk = ParseChangeBuffer(buffer.data(), BuiltLength(records), "C:\\p");
    ASSERT_EQ(1u, walk.changes.size());
    EXPECT_EQ("C:\\p\\" + std::string(260, 'n'), walk.changes[0].path);
}

// ---- AddFolder's checks and the worker's life ------------------------------

class TempFolder
{
public:
    TempFolder()
    {
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof(temp), temp);
        char name[64];
        snprintf(name, sizeof(name), "monitor-%lu-%lu", (unsigned long)::GetCurrentProcessId(),
                 (unsigned long)::GetTickCount());
        path = std::string(temp) + name;
        ::CreateDirectoryA(path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        ::DeleteFileA((path + "\\file.txt").c_str());
        ::RemoveDirectoryA(path.c_str());
    }
    std::string path;
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = (char)toupper((unsigned char)c);
    return text;
}

TEST(FolderMonitor, AddFolderRefusesBadArguments)
{
    TempFolder folder;
    const std::string file = folder.path + "\\file.txt";
    HANDLE h = ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ::CloseHandle(h);

    CFolderEventSink* sink = new CFolderEventSink;
    struct Case
    {
        const char* what;
        std::string path;
        DWORD filter;
        CFolderEventSink* sink;
        DWORD expected;
    } cases[] = {
        {"empty path", "", 0x13, sink, ERROR_INVALID_PARAMETER},
        {"zero filter", folder.path, 0, sink, ERROR_INVALID_PARAMETER},
        {"no sink", folder.path, 0x13, nullptr, ERROR_INVALID_PARAMETER},
        {"a file", file, 0x13, sink, ERROR_BAD_PATHNAME},
        {"a missing folder", folder.path + "\\missing", 0x13, sink, ERROR_BAD_PATHNAME},
    };
    CFolderMonitor monitor;
    for (const Case& c : cases) {
        ::SetLastError(0);
        EXPECT_EQ(c.expected, monitor.AddFolder(c.path.c_str(), c.filter, c.sink, FALSE)) << c.what;
        EXPECT_EQ(c.expected, ::GetLastError()) << c.what;
    }
    EXPECT_FALSE(monitor.IsWorkerRunning()) << "no refused folder starts the worker";
    EXPECT_EQ(0, sink->Release()) << "a refused folder kept a reference on the sink";
}

TEST(FolderMonitor, SameFolderInOtherCaseLeavesOneWatch)
{
    TempFolder folder;
    CFolderEventSink* sink = new CFolderEventSink;
    {
        CFolderMonitor monitor;
        ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), 0x13, sink, FALSE));
        EXPECT_TRUE(monitor.IsWorkerRunning());
        ASSERT_EQ(0u, monitor.AddFolder(Upper(folder.path).c_str(), 0x13, sink, FALSE));
        EXPECT_TRUE(monitor.IsWatching(folder.path.c_str()));
        EXPECT_TRUE(monitor.RemoveFolder(folder.path.c_str()));
        EXPECT_FALSE(monitor.IsWatching(Upper(folder.path).c_str())) << "a second watch was left behind";
        EXPECT_FALSE(monitor.RemoveFolder(folder.path.c_str()));
        EXPECT_EQ(nullptr, sink->GetMonitor()) << "the sink still counts a removed watch";
        EXPECT_TRUE(monitor.RemoveAll());
        EXPECT_FALSE(monitor.IsWorkerRunning());
    }
    // Every watch released its reference: ours is the last.
    EXPECT_EQ(0, sink->Release());
}

TEST(FolderMonitor, MonitorThatNeverWatchedEndsQuietly)
{
    CFolderMonitor monitor;
    EXPECT_FALSE(monitor.RemoveAll());
    EXPECT_FALSE(monitor.IsWatching("C:\\"));
}

TEST(FolderMonitor, WorkerStartsAgainAfterRemoveAll)
{
    TempFolder folder;
    CFolderEventSink* sink = new CFolderEventSink;
    CFolderMonitor monitor;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(0u, monitor.AddFolder(folder.path.c_str(), 0x13, sink, FALSE)) << round;
        EXPECT_TRUE(monitor.RemoveAll()) << round;
        EXPECT_FALSE(monitor.IsWatching(folder.path.c_str())) << round;
    }
    EXPECT_EQ(0, sink->Release());
}

} // namespace
