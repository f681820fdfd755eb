// The message as it travels after SMTP's DATA: every line ends in CRLF (a
// bare CR or LF, which SMTP forbids, becomes CRLF), every line that starts
// with "." gets one more in front, and the end mark ".\r\n" follows the
// last line's CRLF.
#pragma once

#include <string>

// The stuffed lines, ending in CRLF unless the message is empty.
std::string StuffDots(const std::string& message);
// StuffDots and the end mark: the bytes to send after the server's 354.
std::string SmtpDataBlock(const std::string& message);
