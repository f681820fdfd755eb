#include "framework/MessageText.h"

#include <string.h>
#include <vector>

#include "framework/Utf8Text.h"

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }
bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Whether the paragraph runs past what a box shows on the screen.
bool RunsOffTheScreen(const char* text, size_t bytes)
{
    size_t letters = 0, run = 0;
    for (size_t at = 0; at < bytes; at = Utf8NextChar(text, bytes, at)) {
        ++letters;
        run = IsBlank(text[at]) ? 0 : run + 1;
        if (run > (size_t)kMessageLineLetters)
            return true;
    }
    return letters > (size_t)(kMessageLineLetters * kWrappedPathLines);
}

} // namespace

CString WrappedPath(LPCSTR path, int width)
{
    const char* text = path != nullptr ? path : "";
    const size_t bytes = strlen(text);
    std::vector<CString> lines(1);
    int lineLength = 0; // in letters, whole UTF-8 ones
    for (size_t at = 0; at < bytes;) {
        const size_t next = Utf8NextChar(text, bytes, at);
        if (lineLength == width) {
            lines.emplace_back();
            lineLength = 0;
        }
        lines.back() += CString(text + at, (int)(next - at));
        ++lineLength;
        // Broken after a separator when the next name would not fit.
        if (IsSeparator(text[at]) && next < bytes) {
            size_t end = next;
            while (end < bytes && !IsSeparator(text[end]))
                ++end;
            // With the separator after it, which stays on its line.
            const int name = (int)Utf8CharCount(text + next, end - next) + (end < bytes ? 1 : 0);
            if (lineLength + name > width) {
                lines.emplace_back();
                lineLength = 0;
            }
        }
        at = next;
    }
    // The box would be as tall as the path is long: its middle goes.
    const size_t kept = (size_t)kWrappedPathLines;
    if (lines.size() > kept) {
        const size_t head = kept / 2, tail = kept - head - 1;
        lines.erase(lines.begin() + head, lines.end() - tail);
        lines.insert(lines.begin() + head, CString("..."));
    }
    CString wrapped;
    for (size_t i = 0; i < lines.size(); ++i)
        wrapped += (i > 0 ? "\n" : "") + lines[i];
    return wrapped;
}

CString FittedMessageText(LPCSTR text)
{
    const char* all = text != nullptr ? text : "";
    CString fitted;
    for (const char* paragraph = all;;) {
        const char* end = strchr(paragraph, '\n');
        const size_t bytes = end != nullptr ? (size_t)(end - paragraph) : strlen(paragraph);
        const CString line(paragraph, (int)bytes);
        fitted += RunsOffTheScreen(paragraph, bytes) ? WrappedPath(line) : line;
        if (end == nullptr)
            break;
        fitted += "\n";
        paragraph = end + 1;
    }
    return fitted;
}
