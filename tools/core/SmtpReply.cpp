/*
 * Turns a byte stream into SMTP replies and answers questions about them. Feed appends bytes; Next
 * takes whole lines off the front of the buffer, gathers them in m_partial and hands the reply
 * over at its last line. One Feed may complete several replies, so Next can be called until it
 * stops returning Complete. Broken input sets m_invalid, which holds until Reset. The remaining
 * functions only read a finished reply: two search an EHLO answer for extensions, one builds an
 * error text.
 */
#include "tools/core/SmtpReply.h"

#include <cctype>
#include <cstdio>
#include <cstring>

void CSmtpReplyReader::Feed(const char* data, size_t length)
{
    // Once invalid, further bytes are dropped, so the buffer stops growing.
    if (m_invalid || data == nullptr)
        return;
    m_buffer.append(data, length);
}

void CSmtpReplyReader::Reset()
{
    m_buffer.clear();
    m_searched = 0;
    m_partial = SmtpReply();
    m_partialBytes = 0;
    m_invalid = false;
}

SmtpReplyStatus CSmtpReplyReader::Next(SmtpReply& reply)
{
    for (;;)
    {
        if (m_invalid)
            return SmtpReplyStatus::Invalid;
        // Starts behind the bytes already searched, so a line arriving in small pieces is not
        // scanned from its start each time.
        size_t lf = m_buffer.find('\n', m_searched);
        if (lf == std::string::npos)
        {
            m_searched = m_buffer.size();
            // An unfinished line may still end in CR: allow one byte for it.
            if (m_buffer.size() > kMaxLine + 1 || m_partialBytes + m_buffer.size() > kMaxReply)
            {
                m_invalid = true;
                continue;
            }
            return SmtpReplyStatus::NeedMore;
        }
        size_t lineLength = lf;
        if (lineLength > 0 && m_buffer[lineLength - 1] == '\r')
            --lineLength;
        // Counts the line with its LF, and its CR if present; the count runs over all lines of the
        // reply, so many short lines reach kMaxReply too.
        m_partialBytes += lf + 1;
        const char* line = m_buffer.data();
        bool hasCode = lineLength >= 3 && isdigit((unsigned char)line[0]) && isdigit((unsigned char)line[1]) &&
                       isdigit((unsigned char)line[2]);
        // A line of just three digits counts as if a blank followed, which makes it the last line
        // of its reply.
        char separator = lineLength > 3 ? line[3] : ' ';
        if (lineLength > kMaxLine || m_partialBytes > kMaxReply || !hasCode ||
            (separator != ' ' && separator != '-'))
        {
            m_invalid = true;
            continue;
        }
        int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        // All lines of one reply must carry the same code: "250-" followed by "354 " is rejected.
        if (!m_partial.lines.empty() && code != m_partial.code)
        {
            m_invalid = true;
            continue;
        }
        m_partial.code = code;
        m_partial.lines.emplace_back(lineLength > 4 ? std::string(line + 4, lineLength - 4) : std::string());
        // line points into m_buffer, so the text has to be copied out before this. The erase
        // shifts the rest to the front, which is why the search position restarts at 0.
        m_buffer.erase(0, lf + 1);
        m_searched = 0;
        // A blank ends the reply and a hyphen announces another line: "250-mx" and "250 AUTH
        // LOGIN" become one reply with two lines.
        if (separator == ' ')
        {
            reply = std::move(m_partial);
            // A moved-from object has unspecified contents, so a fresh one is assigned before the
            // next reply is gathered.
            m_partial = SmtpReply();
            m_partialBytes = 0;
            return SmtpReplyStatus::Complete;
        }
    }
}

namespace {

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t n = strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (toupper((unsigned char)a[i]) != toupper((unsigned char)b[i]))
            return false;
    return true;
}

// The blank-separated words of an EHLO line; the first may carry "=" words.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line)
    {
        // Treating "=" as a blank gives both spellings the same words: "AUTH=LOGIN PLAIN" splits
        // into AUTH, LOGIN and PLAIN.
        if (c == ' ' || c == '\t' || c == '=')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace

bool EhloOffersAuthLogin(const SmtpReply& ehloReply)
{
    // The first line greets; extensions follow.
    for (size_t i = 1; i < ehloReply.lines.size(); ++i)
    {
        std::vector<std::string> words = Words(ehloReply.lines[i]);
        if (words.empty() || !EqualNoCase(words[0], "AUTH"))
            continue;
        // Whole words are compared, so a mechanism that merely contains LOGIN does not match.
        for (size_t w = 1; w < words.size(); ++w)
            if (EqualNoCase(words[w], "LOGIN"))
                return true;
    }
    return false;
}

bool EhloOffers(const SmtpReply& ehloReply, const char* keyword)
{
    for (size_t i = 1; i < ehloReply.lines.size(); ++i)
    {
        std::vector<std::string> words = Words(ehloReply.lines[i]);
        if (!words.empty() && EqualNoCase(words[0], keyword))
            return true;
    }
    return false;
}

// For code 535, failure text "Login failed" and the line "Bad  login" the result is "535:Login
// failed: Bad login".
std::string SmtpFailureText(const SmtpReply& reply, const char* failureText)
{
    const size_t kMaxShown = 300;
    char head[64];
    snprintf(head, sizeof head, "%d:", reply.code);
    std::string text = std::string(head) + (failureText != nullptr ? failureText : "");
    std::string said;
    for (const std::string& line : reply.lines)
    {
        for (char c : line)
        {
            const unsigned char u = (unsigned char)c;
            const bool blank = u < 0x20 || u == 0x7F;
            // Runs of blanks shrink to one, and none leads.
            if (blank || c == ' ')
            {
                if (!said.empty() && said.back() != ' ')
                    said += ' ';
            }
            else
                said += c;
            // Leaves only the inner loop; the same test after the line ends the outer one.
            // Collecting stops just past the limit, however long the reply is.
            if (said.size() > kMaxShown)
                break;
        }
        if (!said.empty() && said.back() != ' ')
            said += ' ';
        if (said.size() > kMaxShown)
            break;
    }
    while (!said.empty() && said.back() == ' ')
        said.pop_back();
    if (said.size() > kMaxShown)
    {
        said.resize(kMaxShown);
        said += "...";
    }
    if (!said.empty())
        text += ": " + said;
    return text;
}
