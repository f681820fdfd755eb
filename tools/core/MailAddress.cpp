/*
 * Turns typed text into name and address pairs, then judges the addresses. The list parser cuts at
 * separators outside quotes, trims each piece and splits it at its angle brackets. Parsing accepts
 * even an empty address in "<>"; CheckRecipientList applies the address rules afterwards.
 */
#include "tools/core/MailAddress.h"

namespace {

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A name in double quotes loses them; \" and \\ inside become " and \.
bool UnquoteName(const std::string& name, std::string& out)
{
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
    {
        out = name;
        // A quote inside an unquoted name is kept as text; only an opening quote without a closing
        // one fails.
        return name.find('"') == std::string::npos || name.front() != '"';
    }
    out.clear();
    for (size_t i = 1; i + 1 < name.size(); ++i)
    {
        // The bound keeps an escape from swallowing the closing quote.
        if (name[i] == '\\' && i + 2 < name.size())
            ++i;
        else if (name[i] == '"')
            return false;
        out += name[i];
    }
    return true;
}

bool ParseEntry(const std::string& entry, ParsedRecipient& recipient)
{
    // The "<" that opens the address is the first one outside quotes.
    size_t open = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < entry.size(); ++i)
    {
        if (entry[i] == '\\' && quoted)
            ++i;
        else if (entry[i] == '"')
            quoted = !quoted;
        else if (entry[i] == '<' && !quoted)
        {
            open = i;
            break;
        }
    }
    if (quoted && open == std::string::npos)
        return false;
    if (open == std::string::npos)
    {
        if (entry.find('>') != std::string::npos)
            return false;
        recipient.address = entry;
        recipient.name.clear();
        return true;
    }
    size_t close = entry.find('>', open + 1);
    // With no second "<" the search gives npos, which is never below close, so only one before the
    // ">" fails here.
    if (close == std::string::npos || entry.find('<', open + 1) < close ||
        !TrimMailText(entry.substr(close + 1)).empty())
        return false;
    recipient.address = TrimMailText(entry.substr(open + 1, close - open - 1));
    return UnquoteName(TrimMailText(entry.substr(0, open)), recipient.name);
}

} // namespace

std::string TrimMailText(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool ParseRecipientList(const std::string& text, std::vector<ParsedRecipient>& out, std::string* badEntry)
{
    size_t start = 0;
    bool quoted = false;
    // Runs one step past the end so that the last entry, which has no separator after it, goes
    // through the same code.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size())
        {
            // Skipping the escaped character keeps \" from ending the quoted name, where a later
            // ";" would then split it.
            if (text[i] == '\\' && quoted && i + 1 < text.size())
            {
                ++i;
                continue;
            }
            if (text[i] == '"')
                quoted = !quoted;
            // Both "a@x; b@y" and the mail header's own "a@x, b@y".
            if (quoted || (text[i] != ';' && text[i] != ','))
                continue;
        }
        std::string entry = TrimMailText(text.substr(start, i - start));
        start = i + 1;
        if (entry.empty())
            continue;
        ParsedRecipient recipient;
        if (!ParseEntry(entry, recipient))
        {
            if (badEntry != nullptr)
                *badEntry = entry;
            return false;
        }
        // Entries are appended; whatever the caller's vector already held stays in front.
        out.push_back(recipient);
    }
    return true;
}

bool IsValidMailAddress(const std::string& address)
{
    if (address.empty())
        return false;
    for (char ch : address)
    {
        // As a signed char, a byte above 127 would be negative and fail the comparison with the
        // blank; unsigned, it passes.
        unsigned char c = (unsigned char)ch;
        if (c <= ' ' || c == 0x7F || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool HasLineBreakOrNul(const std::string& text)
{
    // The explicit length 3 keeps the NUL in the search set; without it the string would end
    // before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool CheckRecipientList(const std::string& text, std::string* reason)
{
    std::vector<ParsedRecipient> recipients;
    std::string bad;
    std::string why;
    if (!ParseRecipientList(text, recipients, &bad))
        why = "\"" + bad + "\" is not an address or a name with an address in <>";
    else if (recipients.empty())
        why = "No recipient";
    else
        for (const ParsedRecipient& r : recipients)
            if (!IsValidMailAddress(r.address) || r.address.find('@') == std::string::npos)
            {
                why = "\"" + r.address + "\" is not an e-mail address";
                break;
            }
    // Written on success too, as an empty string, which is also what the result is taken from.
    if (reason != nullptr)
        *reason = why;
    return why.empty();
}
