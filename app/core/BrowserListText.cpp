/*
 * Fits names into a pixel width and words file sizes, without drawing anything: the caller's width
 * function measures each candidate text. Shortening and wrapping step through the name with the
 * UTF-8 helpers, so that cuts fall between characters. The two size texts share one formatter.
 */
#include "app/core/BrowserListText.h"

#include <cstdio>

#include "framework/Utf8Text.h"

namespace appcore {

std::string ShortenLabel(const std::string& name, int maxWidth, const std::function<int(const std::string&)>& width)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return ".." + name;
    std::string text = name.substr(0, dot) + ".." + name.substr(dot);
    // The characters before the three dots, whole ones (a name's letter may
    // take up to four bytes); the last of them is kept.
    size_t before = dot;
    // Each round removes the character before the last kept one: "holiday...jpg" becomes
    // "holidy...jpg", then "holiy...jpg".
    while (width(text) > maxWidth) {
        const size_t last = Utf8PrevChar(text.data(), before);
        if (last == 0)
            break;
        const size_t start = Utf8PrevChar(text.data(), last);
        text.erase(start, last - start);
        before -= last - start;
    }
    return text;
}

std::string WrapLabel(const std::string& name, int maxWidth, const std::function<int(const std::string&)>& width)
{
    std::string text, line;
    for (size_t at = 0; at < name.size();) {
        const size_t next = Utf8NextChar(name.data(), name.size(), at);
        const std::string c = name.substr(at, next - at);
        at = next;
        if (!line.empty() && width(line + c) > maxWidth) {
            // Back to the last blank, when the line has one past its start.
            const size_t blank = line.find_last_of(' ');
            // The part after the blank moves to the next line: when "my lo" has no room for "n",
            // "my " is ended and "lo" starts the new line.
            std::string rest;
            if (blank != std::string::npos && blank > 0) {
                rest = line.substr(blank + 1);
                line.erase(blank + 1);
            }
            text += line;
            text += '\n';
            line = rest;
        }
        line += c;
    }
    return text + line;
}

namespace {

// The megabytes argument is used as a printf pattern and must take exactly one double. A size of
// 1536 gives "1.50 KB".
std::string FormatSize(uint32_t size, const char* megabytes)
{
    char text[32];
    if (size < 1024)
        snprintf(text, sizeof(text), "%d Bytes", int(size));
    else if (size < 1048576)
        snprintf(text, sizeof(text), "%.2f KB", size / 1024.0);
    else
        snprintf(text, sizeof(text), megabytes, size / 1048576.0);
    return text;
}

} // namespace

std::string FormatSizeColumn(uint32_t size)
{
    return FormatSize(size, "%.2f MBs");
}

std::string FormatSizeTip(uint32_t size)
{
    return FormatSize(size, "%.2f MB");
}

} // namespace appcore
