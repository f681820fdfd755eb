#include "tools/core/MimeText.h"

#include <cstdio>
#include <cstring>

#include "tools/core/Base64.h"

namespace {

const size_t kMaxLineBytes = 998; // RFC 5322, without the CRLF
const size_t kMaxHeaderLine = 78; // RFC 5322's advice, without the CRLF
const size_t kMaxEncodedWord = 75;
const size_t kMaxEncodedLine = 76;
const char kHex[] = "0123456789ABCDEF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The bytes of the character at text[i], never past the text's end.
size_t CharacterAt(const std::string& text, size_t i, CharacterLength charLength)
{
    size_t available = text.size() - i;
    if (charLength == nullptr || available == 0)
        return 1;
    size_t n = charLength(text.data() + i, available);
    return n == 0 ? 1 : n < available ? n : available;
}

// The longest prefix of text[start, start + limit) that ends on a character
// boundary.
size_t WholeCharacters(const std::string& text, size_t start, size_t limit, CharacterLength charLength)
{
    size_t end = start + limit < text.size() ? start + limit : text.size();
    size_t i = start;
    while (i < end)
    {
        size_t step = CharacterAt(text, i, charLength);
        if (i + step > end)
            break;
        i += step;
    }
    return i - start;
}

// The offset count characters after start, or the text's size.
size_t SkipCharacters(const std::string& text, size_t start, size_t count, CharacterLength charLength)
{
    size_t i = start;
    for (; count > 0 && i < text.size(); --count)
        i += CharacterAt(text, i, charLength);
    return i;
}

std::string WrapLine(const std::string& line, size_t lineLength, CharacterLength charLength)
{
    std::string out;
    size_t start = 0;
    for (;;)
    {
        // The character right after a full line; past the end when the rest
        // fits.
        size_t full = SkipCharacters(line, start, lineLength, charLength);
        if (full >= line.size())
            break;
        // The last blank up to that character (a blank right after a full
        // line breaks there too) with text before it.
        size_t brk = std::string::npos;
        for (size_t i = full; i > start; --i)
        {
            if (!IsBlank(line[i]))
                continue;
            size_t j = i;
            while (j > start && IsBlank(line[j - 1]))
                --j;
            if (j > start)
                brk = i;
            break;
        }
        if (brk == std::string::npos)
        {
            // A word longer than a line: whole, up to the next blank.
            for (size_t i = full + 1; i < line.size() && i - start <= kMaxLineBytes; ++i)
            {
                if (IsBlank(line[i]))
                {
                    brk = i;
                    break;
                }
            }
        }
        if (brk == std::string::npos)
        {
            if (line.size() - start <= kMaxLineBytes)
                break;
            size_t cut = WholeCharacters(line, start, kMaxLineBytes, charLength);
            if (cut == 0)
                cut = CharacterAt(line, start, charLength);
            out.append(line, start, cut);
            out += "\r\n";
            start += cut;
            continue;
        }
        size_t headEnd = brk;
        while (headEnd > start && IsBlank(line[headEnd - 1]))
            --headEnd;
        out.append(line, start, headEnd - start);
        start = brk;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        if (start == line.size())
            return out;
        out += "\r\n";
    }
    out.append(line, start, std::string::npos);
    return out;
}

bool IsSpecial(char c)
{
    return strchr("()<>[]:;@\\,.\"", c) != nullptr;
}

// Encoded words of text, the first fitting in firstRoom characters, folded
// with CRLF and a blank. Every word holds whole characters (a decoder may
// decode each word on its own) and at least one, whatever the room.
std::string EncodedWords(const std::string& text, const std::string& charset, size_t firstRoom,
                         CharacterLength charLength)
{
    const size_t overhead = charset.size() + 7; // =? ?B? ?=
    std::string out;
    size_t start = 0;
    size_t room = firstRoom < kMaxEncodedWord ? firstRoom : kMaxEncodedWord;
    do
    {
        size_t bytes = room > overhead + 4 ? (room - overhead) / 4 * 3 : 3;
        size_t take = WholeCharacters(text, start, bytes, charLength);
        if (take == 0)
            take = CharacterAt(text, start, charLength);
        if (!out.empty())
            out += "\r\n ";
        out += "=?" + charset + "?B?" + Base64Encode(text.data() + start, take) + "?=";
        start += take;
        room = kMaxEncodedWord;
    } while (start < text.size());
    return out;
}

// The room for the first encoded word on a line of which usedOnLine
// characters are taken.
size_t FirstWordRoom(size_t usedOnLine)
{
    return usedOnLine < kMaxEncodedLine ? kMaxEncodedLine - usedOnLine : 0;
}

size_t FirstLineLength(const std::string& value)
{
    size_t end = value.find("\r\n");
    return end == std::string::npos ? value.size() : end;
}

size_t LineCount(const std::string& value)
{
    size_t count = 1;
    for (size_t at = value.find("\r\n"); at != std::string::npos; at = value.find("\r\n", at + 2))
        ++count;
    return count;
}

// "name <address>" starting at a column; the address goes on a folded line
// of its own when the name's last line leaves no room for it and the comma
// that may follow.
std::string AddressEntry(const ParsedRecipient& r, const std::string& charset, size_t column,
                         CharacterLength charLength)
{
    std::string angle = "<" + r.address + ">";
    std::string name = FormatDisplayName(r.name, charset, column, charLength);
    if (name.empty())
        return angle;
    size_t lastBreak = name.rfind("\r\n");
    size_t lastLine = lastBreak == std::string::npos ? column + name.size() : name.size() - lastBreak - 2;
    return name + (lastLine + 1 + angle.size() + 1 > kMaxHeaderLine ? "\r\n " : " ") + angle;
}

// A byte that the standard quoted string and RFC 2231 forms cannot carry.
bool NeedsExtendedValue(const std::string& value)
{
    for (char ch : value)
    {
        unsigned char c = (unsigned char)ch;
        if (c > 126 || c < 0x20)
            return true;
    }
    return false;
}

std::string QuotedString(const std::string& value)
{
    std::string out = "\"";
    for (char c : value)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// RFC 2231's percent encoding of bytes: attribute characters stay.
std::string PercentEncoded(const char* bytes, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char c = (unsigned char)bytes[i];
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    (c != 0 && strchr("!#$&+-.^_`|~", c) != nullptr);
        if (keep)
            out += (char)c;
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string NormalizeLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        }
        else
            out += c;
    }
    return out;
}

bool HasEightBitBytes(const std::string& text)
{
    for (char c : text)
        if ((unsigned char)c > 127)
            return true;
    return false;
}

size_t Utf8CharacterLength(const char* text, size_t available)
{
    if (available == 0)
        return 1;
    unsigned char lead = (unsigned char)text[0];
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length > available)
        return 1;
    for (size_t i = 1; i < length; ++i)
        if (((unsigned char)text[i] & 0xC0) != 0x80)
            return 1;
    return length;
}

std::string WrapText(const std::string& text, int lineLength, CharacterLength charLength)
{
    size_t length = lineLength > 0 ? (size_t)lineLength : kMaxLineBytes;
    if (length > kMaxLineBytes)
        length = kMaxLineBytes;
    std::string normal = NormalizeLineBreaks(text);
    std::string out;
    out.reserve(normal.size() + normal.size() / 32);
    size_t start = 0;
    for (;;)
    {
        size_t end = normal.find("\r\n", start);
        out += WrapLine(normal.substr(start, end == std::string::npos ? std::string::npos : end - start), length,
                        charLength);
        if (end == std::string::npos)
            break;
        out += "\r\n";
        start = end + 2;
    }
    return out;
}

std::string CharsetForCodePage(unsigned codePage)
{
    switch (codePage)
    {
    case 874: return "windows-874";
    case 932: return "shift_jis";
    case 936: return "gb2312";
    case 949: return "ks_c_5601-1987";
    case 950: return "big5";
    case 20127: return "us-ascii";
    case 20866: return "koi8-r";
    case 28591: return "iso-8859-1";
    case 28592: return "iso-8859-2";
    case 28605: return "iso-8859-15";
    case 65001: return "utf-8";
    default: break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + std::to_string(codePage);
    return "";
}

std::string EncodeHeaderText(const std::string& text, const std::string& charset, size_t usedOnLine,
                             CharacterLength charLength)
{
    if (text.empty())
        return text;
    bool plain = !HasEightBitBytes(text) && usedOnLine + text.size() <= kMaxLineBytes &&
                 text.find("=?") == std::string::npos && text.find_first_of("\r\n") == std::string::npos;
    if (plain)
        return text;
    return EncodedWords(text, charset.empty() ? "us-ascii" : charset, FirstWordRoom(usedOnLine), charLength);
}

std::string FormatDisplayName(const std::string& name, const std::string& charset, size_t usedOnLine,
                              CharacterLength charLength)
{
    if (name.empty())
        return name;
    if (HasEightBitBytes(name))
        return EncodedWords(name, charset.empty() ? "us-ascii" : charset, FirstWordRoom(usedOnLine), charLength);
    bool quote = name.find("=?") != std::string::npos || IsBlank(name.front()) || IsBlank(name.back());
    for (char c : name)
        quote = quote || IsSpecial(c);
    return quote ? QuotedString(name) : name;
}

std::string FormatAddressHeader(const char* fieldName, const std::vector<ParsedRecipient>& list,
                                const std::string& charset, CharacterLength charLength)
{
    std::string line = fieldName;
    size_t lineStart = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (i > 0)
            line += ',';
        size_t column = line.size() - lineStart + (i > 0 ? 1 : 0);
        std::string entry = AddressEntry(list[i], charset, column, charLength);
        if (i > 0)
        {
            // On a line of its own when it does not fit the rest of this one,
            // or would be split there into more words than on a line of its
            // own (some readers keep the blank between a name's words).
            std::string alone = AddressEntry(list[i], charset, 1, charLength);
            if (column + FirstLineLength(entry) > kMaxHeaderLine || LineCount(entry) > LineCount(alone))
            {
                line += "\r\n";
                lineStart = line.size();
                entry = alone;
            }
        }
        if (i > 0)
            line += ' ';
        line += entry;
        size_t lastBreak = line.rfind("\r\n");
        if (lastBreak != std::string::npos && lastBreak + 2 > lineStart)
            lineStart = lastBreak + 2;
    }
    return line;
}

std::string FormatMimeParameter(const char* attribute, const std::string& value, const std::string& charset,
                                size_t usedOnLine, CharacterLength charLength)
{
    if (!NeedsExtendedValue(value))
        return std::string("; ") + attribute + "=" + QuotedString(value);
    const std::string start = (charset.empty() ? std::string("us-ascii") : charset) + "''";
    std::string single = std::string("; ") + attribute + "*=" + start + PercentEncoded(value.data(), value.size());
    if (usedOnLine + single.size() <= kMaxHeaderLine)
        return single;
    // Whole on a folded line when it fits one; else sections of whole
    // characters, each line with its ";" within the limit.
    if (single.size() - 1 <= kMaxHeaderLine)
        return ";\r\n" + single.substr(1);
    std::string out;
    size_t i = 0;
    for (int n = 0; i < value.size(); ++n)
    {
        std::string line = std::string(" ") + attribute + "*" + std::to_string(n) + "*=" + (n == 0 ? start : "");
        size_t head = line.size();
        while (i < value.size())
        {
            size_t step = CharacterAt(value, i, charLength);
            std::string piece = PercentEncoded(value.data() + i, step);
            if (line.size() > head && line.size() + piece.size() + 1 > kMaxHeaderLine)
                break;
            line += piece;
            i += step;
        }
        out += ";\r\n" + line;
    }
    return out;
}

std::string FormatLegacyParameter(const char* attribute, const std::string& value, const std::string& charset,
                                  size_t usedOnLine, CharacterLength charLength)
{
    std::string out = std::string("; ") + attribute + "=";
    if (!NeedsExtendedValue(value))
        return out + QuotedString(value);
    const std::string cs = charset.empty() ? "us-ascii" : charset;
    // Room is kept for the quotes; on a folded line of its own when the
    // words would be more on this one.
    std::string here = EncodedWords(value, cs, FirstWordRoom(usedOnLine + out.size() + 2), charLength);
    std::string alone = EncodedWords(value, cs, FirstWordRoom(out.size() + 1), charLength);
    if (LineCount(here) > LineCount(alone))
        return ";\r\n " + out.substr(2) + "\"" + alone + "\"";
    return out + "\"" + here + "\"";
}

std::string FormatMailDate(const MailDateParts& parts)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int weekday = parts.weekday >= 0 && parts.weekday < 7 ? parts.weekday : 0;
    int month = parts.month >= 1 && parts.month <= 12 ? parts.month : 1;
    int offset = parts.offsetMinutes;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0)
        offset = -offset;
    char text[64];
    snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", days[weekday], parts.day,
             months[month - 1], parts.year, parts.hour, parts.minute, parts.second, sign, offset / 60 % 100,
             offset % 60);
    return text;
}
