/*
 * Collects the parts of one mail and turns them into a header block and a body. FormatMail drives
 * the work: it empties the header, checks the values that go into it, adds the lines, closes the
 * block with an empty line and then finishes the body. The steps are virtual, so a derived class
 * can replace them while the order stays. Character set and character length come from the ANSI
 * code page, because the strings are kept in its bytes.
 */
#include "tools/MailMessage.h"

#include <string>

#include "tools/core/MailAddress.h"
#include "tools/core/MimeText.h"

namespace {

int64_t SystemClock()
{
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks from 1601, so 10000000 make a second, and 11644473600
    // seconds lie between 1601 and 1970. A tick count of 116444736000000000 thus gives 0.
    return (int64_t)(t.QuadPart / 10000000ULL) - 11644473600LL;
}

std::string Bytes(const CString& s)
{
    // Passing the length keeps a NUL inside the text. Built from the pointer alone, the string
    // would end there and HasLineBreakOrNul could not see it.
    return std::string((LPCSTR)s, (size_t)s.GetLength());
}

} // namespace

COutgoingMail::COutgoingMail()
    : m_mailer("QX Mail"), m_date(0), m_lineLength(76), m_pfnClock(SystemClock)
{
}

COutgoingMail::~COutgoingMail() = default;

std::vector<MailRecipient>* COutgoingMail::ListOfKind(int kind)
{
    switch (kind)
    {
    case kTo: return &m_to;
    case kCc: return &m_cc;
    case kBcc: return &m_bcc;
    default: return nullptr;
    }
}

const std::vector<MailRecipient>* COutgoingMail::ListOfKind(int kind) const
{
    // Shares the switch of the other overload. The cast is harmless because that overload only
    // returns an address, which becomes const again here.
    return const_cast<COutgoingMail*>(this)->ListOfKind(kind);
}

BOOL COutgoingMail::AddRecipient(LPCSTR address, LPCSTR name, int kind)
{
    std::vector<MailRecipient>* pList = ListOfKind(kind);
    if (pList != nullptr)
    {
        MailRecipient r;
        r.address = address != nullptr ? address : "";
        r.name = name != nullptr ? name : "";
        pList->push_back(r);
    }
    return TRUE;
}

BOOL COutgoingMail::AddRecipients(LPCSTR text, int kind)
{
    std::vector<ParsedRecipient> parsed;
    std::string bad;
    bool whole = ParseRecipientList(text != nullptr ? text : "", parsed, &bad);
    for (const ParsedRecipient& r : parsed)
        AddRecipient(r.address.c_str(), r.name.c_str(), kind);
    // Only the first malformed entry is kept, and a later good list does not clear it, so
    // CheckHeaderValues goes on refusing the mail.
    if (!whole && m_badRecipient.IsEmpty())
        m_badRecipient = bad.c_str();
    return whole ? TRUE : FALSE;
}

int COutgoingMail::RecipientCount(int kind) const
{
    const std::vector<MailRecipient>* pList = ListOfKind(kind);
    return pList != nullptr ? (int)pList->size() : 0;
}

BOOL COutgoingMail::GetRecipient(int index, int kind, CString& address, CString& name) const
{
    // Emptied first, so that a failed call does not leave the previous recipient in the caller's
    // strings.
    address.Empty();
    name.Empty();
    const std::vector<MailRecipient>* pList = ListOfKind(kind);
    if (pList == nullptr || index < 0 || index >= (int)pList->size())
        return FALSE;
    address = (*pList)[(size_t)index].address;
    name = (*pList)[(size_t)index].name;
    return TRUE;
}

BOOL COutgoingMail::CheckHeaderValues(CString& error) const
{
    if (!m_badRecipient.IsEmpty())
    {
        error.Format("Invalid address: %s", (LPCSTR)m_badRecipient);
        return FALSE;
    }
    if (!IsValidMailAddress(Bytes(m_from)))
    {
        error.Format("Invalid address: %s", (LPCSTR)m_from);
        return FALSE;
    }
    if (HasLineBreakOrNul(Bytes(m_subject)))
    {
        error = "Line break in the subject or a name";
        return FALSE;
    }
    // Bcc is checked as well, although PrepareHeader writes no line for it: its addresses can
    // still reach an SMTP command.
    for (const std::vector<MailRecipient>* pList : {&m_to, &m_cc, &m_bcc})
    {
        for (const MailRecipient& r : *pList)
        {
            if (!IsValidMailAddress(Bytes(r.address)))
            {
                error.Format("Invalid address: %s", (LPCSTR)r.address);
                return FALSE;
            }
            if (HasLineBreakOrNul(Bytes(r.name)))
            {
                error = "Line break in the subject or a name";
                return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL COutgoingMail::FormatMail()
{
    m_formatError.Empty();
    StartHeader();
    if (!PrepareHeader())
        return FALSE;
    EndHeader();
    return PrepareBody();
}

void COutgoingMail::StartHeader()
{
    m_header.Empty();
}

void COutgoingMail::AddHeaderLine(LPCSTR line)
{
    m_header += line;
    m_header += "\r\n";
}

void COutgoingMail::EndHeader()
{
    // The empty line is what separates header from body in a mail; a header line added after it
    // would be read as body text.
    m_header += "\r\n";
}

CString COutgoingMail::AnsiCharset()
{
    UINT cp = ::GetACP();
    std::string name = CharsetForCodePage(cp);
    // Code pages without a known charset name get one built from the number, such as "windows-874"
    // for 874.
    if (name.empty())
        name = "windows-" + std::to_string(cp);
    return CString(name.c_str());
}

size_t COutgoingMail::AnsiCharacterLength(const char* text, size_t available)
{
    // IsDBCSLeadByteEx knows nothing of UTF-8's sequences.
    if (::GetACP() == CP_UTF8)
        return Utf8CharacterLength(text, available);
    // A lead byte at the very end counts as one byte, so the caller is not sent past the text.
    return available >= 2 && ::IsDBCSLeadByteEx(CP_ACP, (BYTE)text[0]) ? 2 : 1;
}

CString COutgoingMail::FormatDate(int64_t unixSeconds)
{
    ULARGE_INTEGER t;
    // The reverse of SystemClock's conversion: 0 becomes the tick count of 1970-01-01.
    t.QuadPart = (ULONGLONG)(unixSeconds + 11644473600LL) * 10000000ULL;
    FILETIME ftUtc;
    ftUtc.dwLowDateTime = t.LowPart;
    ftUtc.dwHighDateTime = t.HighPart;
    SYSTEMTIME utc, local;
    ::FileTimeToSystemTime(&ftUtc, &utc);
    // The zone's rules for that date, daylight saving included.
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        local = utc;
    FILETIME ftLocal;
    ::SystemTimeToFileTime(&local, &ftLocal);
    ULARGE_INTEGER l;
    l.LowPart = ftLocal.dwLowDateTime;
    l.HighPart = ftLocal.dwHighDateTime;
    // Local minus UTC gives the zone offset, positive to the east: two hours ahead is 7200 seconds
    // or 120 minutes, five hours behind is -300 minutes. When the zone conversion failed, local
    // equals UTC and the offset is 0.
    int64_t offsetSeconds = ((int64_t)l.QuadPart - (int64_t)t.QuadPart) / 10000000LL;
    MailDateParts parts;
    parts.year = local.wYear;
    parts.month = local.wMonth;
    parts.day = local.wDay;
    parts.weekday = local.wDayOfWeek;
    parts.hour = local.wHour;
    parts.minute = local.wMinute;
    parts.second = local.wSecond;
    parts.offsetMinutes = (int)(offsetSeconds / 60);
    return CString(FormatMailDate(parts).c_str());
}

CString COutgoingMail::FormatAddressList(LPCSTR fieldName, const std::vector<MailRecipient>& list) const
{
    std::vector<ParsedRecipient> entries;
    for (const MailRecipient& r : list)
        entries.push_back(ParsedRecipient{Bytes(r.address), Bytes(r.name)});
    return CString(FormatAddressHeader(fieldName, entries, Bytes(AnsiCharset()), AnsiCharacterLength).c_str());
}

BOOL COutgoingMail::PrepareHeader()
{
    CString error;
    // Checked before the first line is added, so a refused mail leaves the header empty.
    if (!CheckHeaderValues(error))
    {
        m_formatError = error;
        return FALSE;
    }
    // A null clock means the system clock. The time is kept in m_date, so the Date line and the
    // field agree.
    m_date = m_pfnClock != nullptr ? m_pfnClock() : SystemClock();
    AddHeaderLine("From: " + m_from);
    AddHeaderLine(FormatAddressList("To: ", m_to));
    if (!m_cc.empty())
        AddHeaderLine(FormatAddressList("Cc: ", m_cc));
    // No line is written for Bcc, since it would show those recipients to the others; they stay in
    // m_bcc.
    AddHeaderLine("Date: " + FormatDate(m_date));
    // The 9 is the length of "Subject: ", which already takes up room on the first line.
    std::string subject = EncodeHeaderText(Bytes(m_subject), Bytes(AnsiCharset()), 9, AnsiCharacterLength);
    AddHeaderLine(CString("Subject: ") + subject.c_str());
    AddHeaderLine("X-Mailer: " + m_mailer);
    return TRUE;
}

BOOL COutgoingMail::PrepareBody()
{
    int n = m_body.GetLength();
    // The length test comes first, so a body of 0 or 1 characters is not indexed below its start.
    // An empty body becomes a single CRLF, and one that already ends in CRLF is left alone, so
    // formatting twice does not lengthen it.
    if (n < 2 || m_body[n - 2] != '\r' || m_body[n - 1] != '\n')
        m_body += "\r\n";
    return TRUE;
}
