/*
 * Rewrites the message in one pass; the line-start flag decides both which dots are doubled and
 * whether a closing CRLF is added.
 */
#include "tools/core/DotStuff.h"

std::string StuffDots(const std::string& message)
{
    std::string out;
    out.reserve(message.size() + message.size() / 64 + 2);
    bool lineStart = true;
    for (size_t i = 0; i < message.size(); ++i)
    {
        char c = message[i];
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
                ++i;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    }
    // Still set for an empty message, so SmtpDataBlock then returns the end mark alone.
    if (!lineStart)
        out += "\r\n";
    return out;
}

std::string SmtpDataBlock(const std::string& message)
{
    return StuffDots(message) + ".\r\n";
}
