// Feeds arbitrary server bytes, split where the input says, to the SMTP
// reply reader: whatever it takes must be a well-formed reply, and it must
// never hold more than its bounds allow. Every reply taken is also read as
// an EHLO reply, as the mailer reads the server's answer to its EHLO.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tools/core/SmtpReply.h"

namespace {

// Whether a line after the greeting holds the text anywhere, in any case.
bool AnyExtensionLineHolds(const SmtpReply& reply, const char* text)
{
    const char* end = text + strlen(text);
    auto sameLetter = [](char a, char b) { return toupper((unsigned char)a) == toupper((unsigned char)b); };
    for (size_t i = 1; i < reply.lines.size(); ++i)
        if (std::search(reply.lines[i].begin(), reply.lines[i].end(), text, end, sameLetter) != reply.lines[i].end())
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t piece = data[0] % 64 + 1;
    CSmtpReplyReader reader;
    for (size_t i = 1; i < size; i += piece)
    {
        size_t n = size - i < piece ? size - i : piece;
        reader.Feed(reinterpret_cast<const char*>(data + i), n);
        SmtpReply reply;
        SmtpReplyStatus status;
        while ((status = reader.Next(reply)) == SmtpReplyStatus::Complete)
        {
            if (reply.code < 0 || reply.code > 999 || reply.lines.empty())
                abort();
            for (const std::string& line : reply.lines)
                if (line.size() > CSmtpReplyReader::kMaxLine || line.find('\n') != std::string::npos)
                    abort();
            // LOGIN is offered only on a line whose keyword is AUTH.
            if (EhloOffersAuthLogin(reply) && !EhloOffers(reply, "AUTH"))
                abort();
            if (EhloOffers(reply, "8BITMIME") && !AnyExtensionLineHolds(reply, "8BITMIME"))
                abort();
        }
        if (status == SmtpReplyStatus::Invalid)
            return 0;
        // Waiting for more: only an unfinished line and a bounded reply remain.
        if (reader.Pending() > CSmtpReplyReader::kMaxLine + 1)
            abort();
    }
    return 0;
}
