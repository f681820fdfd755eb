#include "app/core/ChangeBuffer.h"

#include <cstring>

namespace appcore {

namespace {

enum
{
    kActionAdded = 1,
    kActionRemoved = 2,
    kActionModified = 3,
    kActionOldName = 4
};

// The smallest read worth issuing behind a kept record: a header and one
// name unit, aligned.
const uint32_t kMinimumRead = 16;

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::u16string ReadName(const uint8_t* p, uint32_t nameBytes)
{
    uint32_t units = nameBytes / 2;
    if (units > kMaxChangeNameUnits)
        units = kMaxChangeNameUnits;
    std::u16string name(units, u'\0');
    for (uint32_t i = 0; i < units; ++i)
        name[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    return name;
}

} // namespace

ChangeBufferScan ScanChangeBuffer(const uint8_t* buffer, uint32_t validBytes)
{
    ChangeBufferScan scan;
    if (buffer == nullptr)
        return scan;
    uint32_t offset = 0;
    std::u16string pendingOldName;
    bool oldNamePending = false;
    while (validBytes >= kChangeRecordHeader && offset <= validBytes - kChangeRecordHeader) {
        const uint8_t* record = buffer + offset;
        const uint32_t next = ReadU32(record);
        const uint32_t action = ReadU32(record + 4);
        const uint32_t nameBytes = ReadU32(record + 8);
        if (nameBytes > validBytes - offset - kChangeRecordHeader)
            break; // cut off at the end of what was read
        std::u16string name = ReadName(record + kChangeRecordHeader, nameBytes);
        const bool last = next == 0 || next > validBytes - offset;

        if (oldNamePending) {
            // The record after an old name is its new name.
            scan.changes.push_back({4, std::move(pendingOldName), std::move(name)});
            oldNamePending = false;
        } else {
            switch (action) {
            case kActionAdded:
            case kActionRemoved:
            case kActionModified:
                scan.changes.push_back({int(action), std::move(name), std::u16string()});
                break;
            case kActionOldName:
                if (last) {
                    scan.keptOffset = offset;
                    scan.keptBytes = kChangeRecordHeader + nameBytes;
                    return scan;
                }
                pendingOldName = std::move(name);
                oldNamePending = true;
                break;
            default: // a new name without its old one, or an unknown action
                break;
            }
        }
        if (last)
            break;
        offset += next;
    }
    return scan;
}

uint32_t KeepPendingRename(uint8_t* buffer, uint32_t capacity, uint32_t keptOffset, uint32_t keptBytes)
{
    if (buffer == nullptr || keptBytes > capacity || keptOffset > capacity - keptBytes)
        return 0;
    // The system wants the read 4-byte aligned; the two zero bytes end the name.
    const uint64_t readStart = (uint64_t(keptBytes) + 2 + 3) & ~uint64_t(3);
    if (readStart + kMinimumRead > capacity)
        return 0;
    if (keptOffset != 0)
        memmove(buffer, buffer + keptOffset, keptBytes);
    memset(buffer + keptBytes, 0, size_t(readStart - keptBytes));
    const uint32_t start = uint32_t(readStart);
    for (int i = 0; i < 4; ++i)
        buffer[i] = uint8_t(start >> (8 * i));
    return start;
}

} // namespace appcore
