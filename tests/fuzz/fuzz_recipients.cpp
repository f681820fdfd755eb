// Feeds arbitrary text to the recipient-list parser: every entry it gives
// must be trimmed, and an address it calls valid must be safe to put
// between "<" and ">" in an SMTP command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/core/MailAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ParsedRecipient> out;
    std::string bad;
    bool whole = ParseRecipientList(text, out, &bad);
    if (whole != bad.empty())
        abort();
    for (const ParsedRecipient& r : out)
    {
        if (r.address != TrimMailText(r.address))
            abort();
        if (IsValidMailAddress(r.address))
            for (char c : r.address)
                if (c == '\r' || c == '\n' || c == '\0' || c == '<' || c == '>' || c == ' ')
                    abort();
    }
    if (!whole && bad != TrimMailText(bad))
        abort();
    return 0;
}
