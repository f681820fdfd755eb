// The text work of a MIME message: line ends, wrapping, header words for
// non-ASCII text (RFC 2047), address lines, parameters (RFC 2045 quoting,
// RFC 2231 for non-ASCII) and the Date value. Byte strings in the ANSI code
// page the caller names; a code page with characters of more than one byte
// (UTF-8, the double-byte ones) passes its character length so that no
// character is cut in two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/core/MailAddress.h"

// The number of bytes of the character that starts at text[0], of the
// available ones (at least 1) that may be read there.
typedef size_t (*CharacterLength)(const char* text, size_t available);

// UTF-8: a lead byte with its continuation bytes (2 to 4); any other byte,
// a stray or broken sequence included, stands alone (1).
size_t Utf8CharacterLength(const char* text, size_t available);

// Every bare CR, bare LF and CRLF becomes CRLF.
std::string NormalizeLineBreaks(const std::string& text);

// A byte above 127.
bool HasEightBitBytes(const std::string& text);

// Breaks every line longer than lineLength characters at its last blank
// that leaves a non-blank start (blanks at the break are dropped). A word
// longer than a line stays whole on a line of its own, except that no line
// exceeds 998 bytes: there it is cut between two characters. Line ends in
// the text are CRLF.
std::string WrapText(const std::string& text, int lineLength, CharacterLength charLength = nullptr);

// The MIME charset name of a Windows code page ("windows-1252" for 1252,
// "shift_jis" for 932 ...); "" for one without a name here.
std::string CharsetForCodePage(unsigned codePage);

// A header value for unstructured text (a subject): as it stands when it is
// ASCII and fits a line; otherwise RFC 2047 "B" words of at most 75
// characters, each holding whole characters, folded with CRLF and a blank.
// usedOnLine is the length of the header line before the value ("Subject: "
// is 9).
std::string EncodeHeaderText(const std::string& text, const std::string& charset, size_t usedOnLine,
                             CharacterLength charLength = nullptr);

// A display name for an address header: as it stands when it is plain
// words, a quoted string when it holds specials, RFC 2047 words (as in
// EncodeHeaderText) when it holds a byte above 127.
std::string FormatDisplayName(const std::string& name, const std::string& charset, size_t usedOnLine = 0,
                              CharacterLength charLength = nullptr);

// An address header's line: fieldName ("To: ") and "name <address>"
// entries (FormatDisplayName; "<address>" alone for no name) joined by ", ".
// Lines are folded before 78 characters where the syntax allows: between
// entries, between a name's encoded words and before an address.
std::string FormatAddressHeader(const char* fieldName, const std::vector<ParsedRecipient>& list,
                                const std::string& charset, CharacterLength charLength = nullptr);

// "; attribute=value" for a header: a quoted string (quotes and backslashes
// escaped), or attribute*=charset''percent-encoded (RFC 2231) when the value
// holds a byte above 126 or a control character. An encoded value that
// would take the line past 78 characters (usedOnLine are taken before the
// "; ") goes on a folded line of its own, or, longer than that, is split
// into numbered sections, attribute*0*=charset''...; attribute*1*=...,
// each on a folded line of its own and holding whole characters.
std::string FormatMimeParameter(const char* attribute, const std::string& value, const std::string& charset,
                                size_t usedOnLine = 0, CharacterLength charLength = nullptr);

// "; attribute=" and a quoted string, for readers that know no RFC 2231:
// the value as it stands when it is ASCII, else RFC 2047 "B" words inside
// the quotes. Not what the standards allow in a parameter, but what those
// readers decode (and readers that know RFC 2231 take the file name from
// FormatMimeParameter's form). On a folded line of its own when the value
// would take more words on this one; usedOnLine as there.
std::string FormatLegacyParameter(const char* attribute, const std::string& value, const std::string& charset,
                                  size_t usedOnLine = 0, CharacterLength charLength = nullptr);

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
