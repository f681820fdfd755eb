// The text work of a MIME message: line ends, wrapping, header words for
// non-ASCII text (RFC 2047), parameters (RFC 2045 quoting, RFC 2231 for
// non-ASCII) and the Date value. Byte strings in the ANSI code page the
// caller names; a double-byte code page passes its lead-byte test so that
// no character is cut in two.
#pragma once

#include <cstdint>
#include <string>

typedef bool (*LeadBytePredicate)(unsigned char byte);

// Every bare CR, bare LF and CRLF becomes CRLF.
std::string NormalizeLineBreaks(const std::string& text);

// A byte above 127.
bool HasEightBitBytes(const std::string& text);

// Breaks every line longer than lineLength at its last blank that leaves a
// non-blank start (blanks at the break are dropped). A word longer than a
// line stays whole on a line of its own, except that no line exceeds 998
// bytes: there it is cut, before a double-byte character's lead byte
// rather than after. Line ends in the text are CRLF.
std::string WrapText(const std::string& text, int lineLength, LeadBytePredicate isLeadByte = nullptr);

// The MIME charset name of a Windows code page ("windows-1252" for 1252,
// "shift_jis" for 932 ...); "" for one without a name here.
std::string CharsetForCodePage(unsigned codePage);

// A header value for unstructured text (a subject): as it stands when it is
// ASCII and fits a line; otherwise RFC 2047 "B" words of at most 75
// characters, folded with CRLF and a blank. usedOnLine is the length of the
// header line before the value ("Subject: " is 9).
std::string EncodeHeaderText(const std::string& text, const std::string& charset, size_t usedOnLine,
                             LeadBytePredicate isLeadByte = nullptr);

// A display name for an address header: as it stands when it is plain
// words, a quoted string when it holds specials, RFC 2047 words when it
// holds a byte above 127.
std::string FormatDisplayName(const std::string& name, const std::string& charset,
                              LeadBytePredicate isLeadByte = nullptr);

// "; attribute=value" for a header: a quoted string (quotes and backslashes
// escaped), or attribute*=charset''percent-encoded when the value holds a
// byte above 126 or a control character.
std::string FormatMimeParameter(const char* attribute, const std::string& value, const std::string& charset);

struct MailDateParts
{
    int year;       // four digits
    int month;      // 1..12
    int day;        // 1..31
    int weekday;    // 0 Sunday .. 6 Saturday
    int hour;
    int minute;
    int second;
    int offsetMinutes; // local time minus UTC
};

// "Fri, 12 Dec 2025 05:04:03 +0100": English names, numeric offset.
std::string FormatMailDate(const MailDateParts& parts);
