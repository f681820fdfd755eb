// Reading SMTP replies out of the bytes a server sends. A reply may arrive
// in pieces, several replies may share one packet, and a hostile or broken
// server may send anything: bytes are kept in bounded buffers only, and
// whatever follows a complete reply stays for the next one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SmtpReply
{
    int code = 0;
    // Each line's text after the code and its separator, without CRLF.
    std::vector<std::string> lines;
};

enum class SmtpReplyStatus
{
    Complete, // a whole reply was taken
    NeedMore, // feed more bytes
    Invalid,  // the bytes are no SMTP reply; the reader stays invalid
};

class CSmtpReplyReader
{
public:
    static const size_t kMaxLine = 4096;   // bytes of one line without CRLF
    static const size_t kMaxReply = 65536; // bytes of one reply with its CRLFs

    void Feed(const char* data, size_t length);
    // Takes the next whole reply when the bytes fed so far hold one.
    SmtpReplyStatus Next(SmtpReply& reply);
    // Bytes fed and not yet part of a taken reply.
    size_t Pending() const { return m_buffer.size(); }
    void Reset();

private:
    std::string m_buffer;   // the unread bytes, starting at a line start
    size_t m_searched = 0;  // bytes of m_buffer known to hold no LF
    SmtpReply m_partial;    // the lines read so far of a multi-line reply
    size_t m_partialBytes = 0;
    bool m_invalid = false;
};

// True when an EHLO reply lists LOGIN among the AUTH mechanisms (either
// "AUTH LOGIN ..." or the older "AUTH=LOGIN ...").
bool EhloOffersAuthLogin(const SmtpReply& ehloReply);
// True when an EHLO reply lists the keyword as an extension (case-insensitive).
bool EhloOffers(const SmtpReply& ehloReply, const char* keyword);

// The text a refused step leaves for the user: "%d:%s" with the reply's
// code and the step's own failure text, then ": " and what the server said
// (its lines joined by blanks), so that the user learns why. Control bytes
// become blanks and a long text is cut, so a hostile server cannot fill a
// message box; a reply without text gives the first part alone.
std::string SmtpFailureText(const SmtpReply& reply, const char* failureText);
