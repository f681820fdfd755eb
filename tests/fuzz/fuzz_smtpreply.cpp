// Feeds arbitrary server bytes, split where the input says, to the SMTP
// reply reader: whatever it takes must be a well-formed reply, and it must
// never hold more than its bounds allow. Every reply taken is also read as
// an EHLO reply, as the mailer reads the server's answer to its EHLO, and
// turned into the text a refused step shows the user.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The failure text: the code and the step's text, then what the server
// said with no control byte, no blank run, no blank at either end, and no
// more of it than a message box can show.
void CheckFailureText(const SmtpReply& reply)
{
    const char* step = "Refused";
    const std::string text = SmtpFailureText(reply, step);
    const std::string head = std::to_string(reply.code) + ":" + step;
    if (text.compare(0, head.size(), head) != 0)
        abort();
    bool anyShown = false;
    for (const std::string& line : reply.lines)
        for (char c : line)
            if ((unsigned char)c > 0x20 && (unsigned char)c != 0x7F)
                anyShown = true;
    if (!anyShown) {
        if (text != head)
            abort();
        return;
    }
    if (text.compare(head.size(), 2, ": ") != 0)
        abort();
    const std::string said = text.substr(head.size() + 2);
    if (said.empty() || said.size() > 300 + 3 || said.front() == ' ' || said.back() == ' ')
        abort();
    for (size_t i = 0; i < said.size(); ++i) {
        const unsigned char u = (unsigned char)said[i];
        if (u < 0x20 || u == 0x7F || (u == ' ' && i > 0 && said[i - 1] == ' '))
            abort();
    }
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
            CheckFailureText(reply);
        }
        if (status == SmtpReplyStatus::Invalid)
            return 0;
        // Waiting for more: only an unfinished line and a bounded reply remain.
        if (reader.Pending() > CSmtpReplyReader::kMaxLine + 1)
            abort();
    }
    return 0;
}
