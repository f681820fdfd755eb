// The folder change monitor: the paths the change-buffer walk reports and
// the buffer size it keeps a split name change in (the walk's own cases run
// natively), the argument checks of AddFolder, and a monitor's worker
// starting and ending.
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
};

// Lays the records out as the system does: 4-byte aligned, each next-entry
// offset pointing at the following record, 0 on the last one.
std::vector<BYTE> BuildBuffer(const std::vector<RawRecord>& records)
{
    std::vector<BYTE> buffer(kChangeBufferSize, 0xCD);
    DWORD offset = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const RawRecord& r = records[i];
        std::vector<WCHAR> units(r.name.begin(), r.name.end()); // not "": wchar_t is not WCHAR here
        const DWORD nameBytes = (DWORD)(units.size() * sizeof(WCHAR));
        const DWORD size = (12 + nameBytes + 3) & ~3u;
        const DWORD next = i + 1 < records.size() ? size : 0;
        memcpy(&buffer[offset], &next, 4);
        memcpy(&buffer[offset + 4], &r.action, 4);
        memcpy(&buffer[offset + 8], &nameBytes, 4);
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

// The walk itself runs natively (tests/app-core); here, what the wrapper
// adds: full paths in the process code page, and the real buffer's size.
TEST(ChangeBufferWalk, PathsAreTheFolderAndTheName)
{
    const struct
    {
        const char* folder;
        std::vector<RawRecord> records;
        const char* expected;
    } cases[] = {
        {"C:\\pics",
         {{FILE_ACTION_ADDED, "a.jpg"}, {FILE_ACTION_MODIFIED, "a.jpg"}, {FILE_ACTION_REMOVED, "b.png"}},
         "1:C:\\pics\\a.jpg;3:C:\\pics\\a.jpg;2:C:\\pics\\b.png;"},
        {"C:\\pics",
         {{FILE_ACTION_RENAMED_OLD_NAME, "old.jpg"}, {FILE_ACTION_RENAMED_NEW_NAME, "sub\\new.jpg"}},
         "4:C:\\pics\\old.jpg>C:\\pics\\sub\\new.jpg;"},
        // A folder with its separator gets no second one.
        {"C:\\", {{FILE_ACTION_ADDED, "a.jpg"}}, "1:C:\\a.jpg;"},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> buffer = BuildBuffer(c.records);
        const ChangeBufferWalk walk = ParseChangeBuffer(buffer.data(), BuiltLength(c.records), c.folder);
        EXPECT_EQ(c.expected, Describe(walk.changes)) << c.folder;
    }
}

TEST(ChangeBufferWalk, AnOldNameLeavingNoRoomForTheNextReadIsNotKept)
{
    // One old name filling nearly the whole buffer: keeping it would leave
    // the read that brings its new name no room.
    const std::vector<RawRecord> records = {
        {FILE_ACTION_RENAMED_OLD_NAME, std::string((kChangeBufferSize - 16) / 2, 'n')}};
    std::vector<BYTE> buffer = BuildBuffer(records);
    const ChangeBufferWalk walk = ParseChangeBuffer(buffer.data(), BuiltLength(records), "C:\\p");
    ASSERT_NE(0u, walk.keptBytes);
    EXPECT_EQ(0u, KeepPendingRename(buffer.data(), walk.keptOffset, walk.keptBytes));

    const std::vector<RawRecord> usual = {{FILE_ACTION_RENAMED_OLD_NAME, "old.jpg"}};
    buffer = BuildBuffer(usual);
    const ChangeBufferWalk kept = ParseChangeBuffer(buffer.data(), BuiltLength(usual), "C:\\p");
    EXPECT_EQ(28u, KeepPendingRename(buffer.data(), kept.keptOffset, kept.keptBytes));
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
