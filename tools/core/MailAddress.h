// Recipient lists as the user types them ("Ann <ann@x.org>; bob@y.org" or
// "ann@x.org, bob@y.org") and the checks that keep a typed value from
// breaking the mail's header or the SMTP command it goes into.
#pragma once

#include <string>
#include <vector>

struct ParsedRecipient
{
    std::string address;
    std::string name; // may be empty
};

// Splits the text at ";" or "," (not inside a quoted name), trims every entry and
// skips empty ones. An entry is "address" or "name <address>", where the
// name may be quoted ("\"Doe; J\" <j@x>"). Parsing stops at a malformed
// entry ("<" without a later ">", text after the ">", a second "<" or an
// unclosed quote), which goes to *badEntry: false, with the entries before
// it in out.
bool ParseRecipientList(const std::string& text, std::vector<ParsedRecipient>& out, std::string* badEntry);

// Whether the text is a list of at least one recipient, each with an
// address that has an "@" and is fit for SMTP (IsValidMailAddress); if not,
// *reason says what is wrong, naming the first entry at fault.
bool CheckRecipientList(const std::string& text, std::string* reason);

// An address fit for "MAIL FROM:<%s>" and a header: not empty, and no
// blank, control character (CR, LF, NUL ...), DEL, "<" or ">".
bool IsValidMailAddress(const std::string& address);

// A CR, LF or NUL, any of which would end or split a header line.
bool HasLineBreakOrNul(const std::string& text);

// Leading and trailing blanks, tabs, CR, LF, vertical tabs and form feeds
// removed.
std::string TrimMailText(const std::string& text);
