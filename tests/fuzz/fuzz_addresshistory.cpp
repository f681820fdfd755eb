// Feeds arbitrary bytes to the address history's stored-form reader; what
// it reads must store back to a form that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/AddressHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the end shows.
    std::vector<uint8_t> copy(data, data + size);
    std::vector<appcore::StoredAddress> loaded;
    if (!appcore::LoadAddressHistory(copy.data(), copy.size(), loaded))
        return 0;
    std::vector<std::string> narrow;
    for (const appcore::StoredAddress& entry : loaded)
        if (!entry.wide)
            narrow.push_back(entry.narrow);
    const std::vector<uint8_t> stored = appcore::StoreAddressHistory(narrow);
    std::vector<appcore::StoredAddress> again;
    if (!appcore::LoadAddressHistory(stored.data(), stored.size(), again) || again.size() != narrow.size())
        abort();
    for (size_t i = 0; i < narrow.size(); ++i)
        if (again[i].wide || again[i].narrow != narrow[i])
            abort();
    return 0;
}
