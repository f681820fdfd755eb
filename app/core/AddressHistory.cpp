/*
 * Turns a list of address strings into a compact byte form and back, and edits such a list in
 * place. Storing appends the count and the length-prefixed entries to one vector; loading pulls
 * the same fields through a ByteReader, and a failed read travels up as false until the whole load
 * is given up. Loaded entries are raw bytes or UTF-16 units, so they have to be decoded to strings
 * before the two editing functions can work on them.
 */
#include "app/core/AddressHistory.h"

#include <algorithm>

namespace appcore {

namespace {

// Stands where a 16-bit length would, so a narrow length of exactly 0xFFFE has to be written in
// the 32-bit form.
const uint16_t kWideMarker = 0xFFFE;

void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Reads from a byte range; every read checks what is left first.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_left(size) {}

    size_t Left() const { return m_left; }

    bool U8(uint32_t& value)
    {
        if (m_left < 1)
            return false;
        value = m_data[0];
        Skip(1);
        return true;
    }
    bool U16(uint32_t& value)
    {
        if (m_left < 2)
            return false;
        value = uint32_t(m_data[0]) | uint32_t(m_data[1]) << 8;
        Skip(2);
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (m_left < 4)
            return false;
        value = uint32_t(m_data[0]) | uint32_t(m_data[1]) << 8 | uint32_t(m_data[2]) << 16 |
                uint32_t(m_data[3]) << 24;
        Skip(4);
        return true;
    }
    const uint8_t* Take(size_t n)
    {
        if (m_left < n)
            return nullptr;
        const uint8_t* p = m_data;
        Skip(n);
        return p;
    }

private:
    void Skip(size_t n)
    {
        m_data += n;
        m_left -= n;
    }

    // Borrowed, not owned: the bytes must outlive the reader. It moves forward in step with
    // m_left.
    const uint8_t* m_data;
    size_t m_left;
};

// The 32-bit read overwrites the 0xFFFF escape in count: FF FF 00 00 01 00 gives 65536.
bool ReadCount(ByteReader& in, uint32_t& count)
{
    if (!in.U16(count))
        return false;
    return count != 0xFFFF || in.U32(count);
}

// A complete length follows the wide marker, so the loop starts again at the one-byte form: FF FE
// FF 03 sets wide and gives 3 units.
bool ReadLength(ByteReader& in, uint32_t& length, bool& wide)
{
    wide = false;
    for (;;) {
        if (!in.U8(length))
            return false;
        if (length < 0xFF)
            return true;
        if (!in.U16(length))
            return false;
        if (length == kWideMarker) {
            if (wide)
                return false; // one marker only
            wide = true;
            continue;
        }
        if (length < 0xFFFF)
            return true;
        return in.U32(length);
    }
}

bool ReadEntry(ByteReader& in, StoredAddress& entry)
{
    uint32_t length = 0;
    if (!ReadLength(in, length, entry.wide))
        return false;
    // Doubled in 64 bits: in 32 bits a length of 0x80000000 would wrap to 0 and pass the check
    // below.
    const uint64_t bytes = entry.wide ? uint64_t(length) * 2 : length;
    if (bytes > in.Left())
        return false;
    const uint8_t* p = in.Take(size_t(bytes));
    if (!entry.wide) {
        entry.narrow.assign(reinterpret_cast<const char*>(p), length);
        return true;
    }
    // The check above has bounded length by the bytes present, so a damaged length does not lead
    // to a huge allocation here.
    entry.units.resize(length);
    for (uint32_t i = 0; i < length; ++i)
        entry.units[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    return true;
}

char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool SameAddressIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

std::vector<uint8_t> StoreAddressHistory(const std::vector<std::string>& history)
{
    std::vector<uint8_t> out;
    const size_t count = history.size();
    if (count < 0xFFFF) {
        PutU16(out, uint32_t(count));
    } else {
        PutU16(out, 0xFFFF);
        PutU32(out, uint32_t(count));
    }
    for (const std::string& entry : history) {
        const uint32_t length = uint32_t(entry.size());
        // 254 is the largest length that fits the single byte; 300 is written as FF 2C 01.
        if (length < 0xFF) {
            out.push_back(uint8_t(length));
        } else if (length < 0xFFFE) {
            out.push_back(0xFF);
            PutU16(out, length);
        } else {
            out.push_back(0xFF);
            PutU16(out, 0xFFFF);
            PutU32(out, length);
        }
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

bool LoadAddressHistory(const uint8_t* data, size_t size, std::vector<StoredAddress>& history)
{
    history.clear();
    // No bytes at all is a failure, while a stored empty list is two zero bytes and loads with
    // true.
    if (data == nullptr || size == 0)
        return false;
    ByteReader in(data, size);
    uint32_t count = 0;
    if (!ReadCount(in, count))
        return false;
    // No room is reserved from the count: a damaged one may be huge.
    std::vector<StoredAddress> loaded;
    for (uint32_t i = 0; i < count; ++i) {
        StoredAddress entry;
        if (!ReadEntry(in, entry))
            return false;
        loaded.push_back(std::move(entry));
    }
    // Handed over only when every entry was read, so a failure halfway shows the caller no partial
    // list.
    history = std::move(loaded);
    return true;
}

bool RecordAddress(std::vector<std::string>& history, const std::string& path, std::string* dropped,
                   const SameAddress& same)
{
    for (const std::string& entry : history)
        if (same(entry, path))
            return false;
    // A loop, because the list passed in may be over the limit: of 12 entries three go, and
    // *dropped ends up with the last one removed, the newest of the three.
    while (history.size() >= kMaxAddressHistory) {
        if (dropped != nullptr)
            *dropped = std::move(history.back());
        history.pop_back();
    }
    history.insert(history.begin(), path);
    return true;
}

void DropVanishedAddresses(std::vector<std::string>& history, const std::function<bool(const std::string&)>& exists)
{
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [&exists](const std::string& path) { return !exists(path); }),
                  history.end());
}

} // namespace appcore
