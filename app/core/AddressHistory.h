// The address bar's history of visited folders, newest first, and its stored
// form: the archive form of a string list, little-endian throughout:
//   count   16 bits; 0xFFFF and a 32-bit count from 0xFFFF entries on
//   entry   length, then the characters:
//           a byte below 255; else 0xFF and 16 bits below 0xFFFE; else 0xFF,
//           0xFFFF and 32 bits. 0xFF 0xFFFE in front of a length marks an
//           entry of UTF-16 code units (read, never written here).
// Bytes after the last entry are not looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace appcore {

const size_t kMaxAddressHistory = 10;

std::vector<uint8_t> StoreAddressHistory(const std::vector<std::string>& history);

// One stored entry: bytes as stored (UTF-8 from this version, Windows-1252
// from earlier ones; the caller decodes them), or UTF-16 when it was stored
// in the wide form.
struct StoredAddress
{
    bool wide = false;
    std::string narrow;
    std::u16string units;
};

// Replaces `history` by the entries of a stored form. A value that cannot be
// read (cut short, damaged) leaves it empty and answers false.
bool LoadAddressHistory(const uint8_t* data, size_t size, std::vector<StoredAddress>& history);

// Whether two paths name the same folder for the history.
using SameAddress = std::function<bool(const std::string&, const std::string&)>;
// Equal but for the letter case of ASCII letters. Letters beyond ASCII
// depend on the code page: the program passes its own comparison.
bool SameAddressIgnoringAsciiCase(const std::string& a, const std::string& b);

// Records a visit: nothing when the history holds the path already;
// otherwise, when it is full, its tail goes into *dropped (when given) and
// off the list, and the path becomes the head. True when the path was added.
bool RecordAddress(std::vector<std::string>& history, const std::string& path, std::string* dropped,
                   const SameAddress& same = SameAddressIgnoringAsciiCase);

// Drops the entries for which exists() is false, keeping the order.
void DropVanishedAddresses(std::vector<std::string>& history, const std::function<bool(const std::string&)>& exists);

} // namespace appcore
