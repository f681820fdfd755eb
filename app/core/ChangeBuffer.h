// The byte layout of a directory change report, as the system writes it into
// the buffer of a directory read: records of
//   +0  next-entry offset (4 bytes, 0 on the last record)
//   +4  action (4 bytes: 1 added, 2 removed, 3 modified, 4 old name,
//       5 new name)
//   +8  name length in bytes (4 bytes)
//   +12 the name, UTF-16 code units without a terminator
// little-endian throughout. Read here with explicit offsets, never through a
// struct overlaid on the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace appcore {

// A record without its name.
const uint32_t kChangeRecordHeader = 12;
// Names are cut at this many UTF-16 units.
const uint32_t kMaxChangeNameUnits = 260;

// Kinds as the folder events': 1 added, 2 removed, 3 modified, 4 renamed.
struct NameChange
{
    int kind;
    std::u16string name;    // relative to the watched folder
    std::u16string newName; // renamed only
};

struct ChangeBufferScan
{
    std::vector<NameChange> changes;
    // An old-name record that ended the buffer without its new name: the
    // next read is issued behind it so that the pair can be completed.
    uint32_t keptOffset = 0;
    uint32_t keptBytes = 0; // 0 when nothing is kept
};

// Walks the records in the first validBytes of the buffer (never beyond:
// the rest holds stale records of earlier reads). A zero next-entry offset,
// one leaving the valid bytes, or a record that does not fit ends the walk.
// An old name is paired with the record after it; a new name alone and
// unknown actions are skipped.
ChangeBufferScan ScanChangeBuffer(const uint8_t* buffer, uint32_t validBytes);

// Moves a kept old-name record to the start of a buffer of `capacity` bytes
// and links it to the next read; returns where that read starts (4-byte
// aligned). Returns 0, keeping nothing, when the record would leave no room
// for the read that must bring its new name.
uint32_t KeepPendingRename(uint8_t* buffer, uint32_t capacity, uint32_t keptOffset, uint32_t keptBytes);

} // namespace appcore
