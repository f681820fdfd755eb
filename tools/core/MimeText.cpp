#include "tools/core/MimeText.h"

#include <cstdio>
#include <cstring>

#include "tools/core/Base64.h"

namespace {

const size_t kMaxLineBytes = 998; // RFC 5322, without the CRLF
const size_t kMaxEncodedWord = 75;
const size_t kMaxEncodedLine = 76;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The longest prefix of text[start, start + limit) that ends on a character
// boundary.
size_t WholeCharacters(const std::string& text, size_t start, size_t limit, LeadBytePredicate isLeadByte)
{
    size_t end = start + limit < text.size() ? start + limit : text.size();
    if (isLeadByte == nullptr)
        return end - start;
    size_t i = start;
    while (i < end)
    {
        size_t step = isLeadByte((unsigned char)text[i]) && i + 1 < text.size() ? 2 : 1;
        if (i + step > end)
            break;
        i += step;
    }
    return i - start;
}

std::string WrapLine(const std::string& line, size_t lineLength, LeadBytePredicate isLeadByte)
{
    std::string out;
    size_t start = 0;
    while (line.size() - start > lineLength)
    {
        // The last blank within the line's first lineLength + 1 bytes (a
        // blank right after a full line breaks there too) with text before it.
        size_t brk = std::string::npos;
        size_t from = start + lineLength < line.size() - 1 ? start + lineLength : line.size() - 1;
        for (size_t i = from; i > start; --i)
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
            for (size_t i = start + lineLength + 1; i < line.size() && i - start <= kMaxLineBytes; ++i)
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
            size_t cut = WholeCharacters(line, start, kMaxLineBytes, isLeadByte);
            if (cut == 0)
                cut = 1;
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

// Encoded words of text, the first fitting in firstRoom characters (at least
// one word is written whatever the room), folded with CRLF and a blank.
std::string EncodedWords(const std::string& text, const std::string& charset, size_t firstRoom,
                         LeadBytePredicate isLeadByte)
{
    const size_t overhead = charset.size() + 7; // =? ?B? ?=
    std::string out;
    size_t start = 0;
    size_t room = firstRoom < kMaxEncodedWord ? firstRoom : kMaxEncodedWord;
    do
    {
        size_t bytes = room > overhead + 4 ? (room - overhead) / 4 * 3 : 3;
        size_t take = WholeCharacters(text, start, bytes, isLeadByte);
        if (take == 0)
            take = text.size() - start < 2 ? text.size() - start : 2;
        if (!out.empty())
            out += "\r\n ";
        out += "=?" + charset + "?B?" + Base64Encode(text.data() + start, take) + "?=";
        start += take;
        room = kMaxEncodedWord;
    } while (start < text.size());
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

std::string WrapText(const std::string& text, int lineLength, LeadBytePredicate isLeadByte)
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
                        isLeadByte);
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
                             LeadBytePredicate isLeadByte)
{
    if (text.empty())
        return text;
    bool plain = !HasEightBitBytes(text) && usedOnLine + text.size() <= kMaxLineBytes &&
                 text.find("=?") == std::string::npos && text.find_first_of("\r\n") == std::string::npos;
    if (plain)
        return text;
    size_t room = usedOnLine < kMaxEncodedLine ? kMaxEncodedLine - usedOnLine : 0;
    return EncodedWords(text, charset.empty() ? "us-ascii" : charset, room, isLeadByte);
}

std::string FormatDisplayName(const std::string& name, const std::string& charset, LeadBytePredicate isLeadByte)
{
    if (name.empty())
        return name;
    if (HasEightBitBytes(name))
        return EncodedWords(name, charset.empty() ? "us-ascii" : charset, kMaxEncodedWord, isLeadByte);
    bool quote = name.find("=?") != std::string::npos || IsBlank(name.front()) || IsBlank(name.back());
    for (char c : name)
        quote = quote || IsSpecial(c);
    if (!quote)
        return name;
    std::string out = "\"";
    for (char c : name)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string FormatMimeParameter(const char* attribute, const std::string& value, const std::string& charset)
{
    bool extended = false;
    for (char ch : value)
    {
        unsigned char c = (unsigned char)ch;
        if (c > 126 || c < 0x20)
            extended = true;
    }
    std::string out = "; ";
    out += attribute;
    if (!extended)
    {
        out += "=\"";
        for (char c : value)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + "\"";
    }
    out += "*=" + (charset.empty() ? std::string("us-ascii") : charset) + "''";
    static const char hex[] = "0123456789ABCDEF";
    for (char ch : value)
    {
        unsigned char c = (unsigned char)ch;
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    strchr("!#$&+-.^_`|~", c) != nullptr;
        if (keep && c != 0)
            out += (char)c;
        else
        {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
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
