// One outgoing e-mail message in memory: sender, subject, body, the To, Cc
// and Bcc lists and the mailer name, formatted into a header block and a
// body that the SMTP client sends. Header values are checked before they are
// written: a line break in any of them would let the text add header lines.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <stdint.h>

#include <vector>

#include "framework/String.h"

struct MailRecipient
{
    CString address;
    CString name; // may be empty
};

// Seconds since 1970-01-01 UTC; the mail's clock, replaceable for tests.
typedef int64_t (*MailClockProc)();

class COutgoingMail
{
public:
    enum
    {
        kTo = 0,
        kCc = 1,
        kBcc = 2
    };

    COutgoingMail();
    virtual ~COutgoingMail();
    COutgoingMail(const COutgoingMail&) = delete;
    COutgoingMail& operator=(const COutgoingMail&) = delete;

    // Returns TRUE; a kind other than 0..2 adds nothing.
    BOOL AddRecipient(LPCSTR address, LPCSTR name, int kind);
    // Adds the entries of a typed list ("Ann <a@x>; b@y"); FALSE when it
    // stopped at a malformed entry, which then fails the mail's check.
    BOOL AddRecipients(LPCSTR text, int kind);
    int RecipientCount(int kind) const;
    BOOL GetRecipient(int index, int kind, CString& address, CString& name) const;

    // Refuses what would break the header or an SMTP command: a malformed
    // entry of AddRecipients, an invalid sender or recipient address
    // ("Invalid address: %s"), a CR, LF or NUL in the subject or a name
    // ("Line break in the subject or a name").
    BOOL CheckHeaderValues(CString& error) const;

    // StartHeader, PrepareHeader, EndHeader, PrepareBody in this order;
    // FALSE, with FormatError() saying why, when the body cannot be made.
    BOOL FormatMail();
    const CString& FormatError() const { return m_formatError; }

    void SetLineLength(int nLength) { m_lineLength = nLength; }
    int LineLength() const { return m_lineLength; }
    void SetClock(MailClockProc pfnClock) { m_pfnClock = pfnClock; }

    // The ANSI code page's MIME charset ("utf-8" under the program's
    // manifest), and the bytes of the character at text[0] in that code
    // page (UTF-8 sequences, double-byte characters).
    static CString AnsiCharset();
    static size_t AnsiCharacterLength(const char* text, size_t available);
    // The Date value for a time: English names, the local offset at that time.
    static CString FormatDate(int64_t unixSeconds);

    CString m_from;
    CString m_subject;
    CString m_body;
    CString m_mailer;
    CString m_header;
    int64_t m_date;
    int m_lineLength;
    std::vector<MailRecipient> m_to;
    std::vector<MailRecipient> m_cc;
    std::vector<MailRecipient> m_bcc;

protected:
    virtual BOOL PrepareHeader();
    virtual BOOL PrepareBody();
    virtual void EndHeader();
    virtual void StartHeader();
    virtual void AddHeaderLine(LPCSTR line);

    // "Name <address>" entries joined by ", ", folded (FormatAddressHeader).
    CString FormatAddressList(LPCSTR fieldName, const std::vector<MailRecipient>& list) const;
    std::vector<MailRecipient>* ListOfKind(int kind);
    const std::vector<MailRecipient>* ListOfKind(int kind) const;

    CString m_formatError;
    CString m_badRecipient; // the first malformed entry AddRecipients met
    MailClockProc m_pfnClock;
};
