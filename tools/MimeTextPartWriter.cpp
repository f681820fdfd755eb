/*
 * Writes the message text as one MIME part: AppendPart looks for bytes above 127, lets BuildHeader
 * choose charset and transfer encoding from that, then adds the wrapped text.
 */
#include "tools/MimeTextPartWriter.h"

#include <string>

#include "tools/MailMessage.h"
#include "tools/core/MimeText.h"

CString CTextPartWriter::WrapText(LPCSTR text) const
{
    if (text == nullptr)
        return CString();
    // The leading :: is needed: without it the name would find this member, not the free function.
    return CString(::WrapText(text, m_lineLength, COutgoingMail::AnsiCharacterLength).c_str());
}

CString CTextPartWriter::BuildHeader(LPCSTR content, LPCSTR parameters, int encoding, BOOL flag)
{
    (void)content;
    (void)encoding;
    // Parameters are appended as they come, so they must bring their own leading "; ".
    CString header = "Content-Type: " + ContentType() + (parameters != nullptr ? parameters : "");
    if (flag)
        header += "; charset=" + COutgoingMail::AnsiCharset();
    header += "\r\nContent-Transfer-Encoding: ";
    header += flag ? "8bit" : "7Bit";
    header += "\r\n\r\n";
    return header;
}

BOOL CTextPartWriter::AppendPart(LPCSTR content, LPCSTR parameters, int encoding, BOOL isPath, CString& body)
{
    (void)isPath;
    std::string text = content != nullptr ? content : "";
    body += BuildHeader(content, parameters, encoding, HasEightBitBytes(text) ? TRUE : FALSE);
    // The boundary line that follows starts with its own CRLF.
    body += WrapText(text.c_str());
    return TRUE;
}
