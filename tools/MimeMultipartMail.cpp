/*
 * Builds a multipart message from queued parts and the registered part writers. The constructor
 * makes sure the process-wide registry has writers for types 0 and 1, and AddPart only queues
 * specs. PrepareBody turns the body text into the first part, then rebuilds m_body as preamble,
 * parts and closing boundary before the base class takes over. PrepareHeader announces the same
 * m_boundary, so it must not change between the two.
 */
#include "tools/MimeMultipartMail.h"

#include <string>

#include "tools/MimeFilePartWriter.h"
#include "tools/MimePartWriterRegistry.h"
#include "tools/MimeTextPartWriter.h"
#include "tools/core/MailAddress.h"

CMultipartMail::CMultipartMail()
    : m_preamble("This is a multi-part message in MIME format."),
      m_boundary("QX_MAIL_PaRt_BoUnDaRy_05151998"),
      m_contentType("multipart/mixed")
{
    // Once per process: the first message's writers serve every later one.
    if (g_partWriters.Find(0) == nullptr)
        RegisterWriter(new CTextPartWriter(LineLength()));
    // Two threads may both see no writer here; RegisterOnce then keeps one and deletes the other.
    if (g_partWriters.Find(1) == nullptr)
        RegisterWriter(new CFilePartWriter());
}

void CMultipartMail::RegisterWriter(CPartWriter* pWriter)
{
    g_partWriters.RegisterOnce(pWriter);
}

// Opens no file and checks no type id, so a bad path shows up only in AppendParts.
BOOL CMultipartMail::AddPart(LPCSTR content, int typeId, LPCSTR parameters, int encoding, BOOL isPath)
{
    MimePartSpec spec;
    spec.encoding = encoding;
    spec.typeId = typeId;
    spec.parameters = parameters != nullptr ? parameters : "";
    spec.isPath = isPath ? 1 : 0;
    spec.content = TrimMailText(content != nullptr ? content : "").c_str();
    if (typeId == 0)
        m_parts.push_front(spec);
    else
        m_parts.push_back(spec);
    return TRUE;
}

BOOL CMultipartMail::PrepareHeader()
{
    if (!COutgoingMail::PrepareHeader())
        return FALSE;
    AddHeaderLine("MIME-Version: 1.0");
    CString line;
    // The boundary goes out unquoted, so it must hold no spaces or other characters that MIME
    // allows only in quotes.
    line.Format("Content-Type: %s; boundary=%s", (LPCSTR)m_contentType, (LPCSTR)m_boundary);
    AddHeaderLine(line);
    return TRUE;
}

void CMultipartMail::InsertBoundary(CString& text) const
{
    // Text "Hello" becomes "Hello", CRLF, "--" and the boundary; text already ending in CRLF gets
    // no second one.
    int n = text.GetLength();
    if (n < 2 || text[n - 2] != '\r' || text[n - 1] != '\n')
        text += "\r\n";
    text += "--" + m_boundary + "\r\n";
}

void CMultipartMail::InsertLastBoundary(CString& text) const
{
    int n = text.GetLength();
    if (n < 2 || text[n - 2] != '\r' || text[n - 1] != '\n')
        text += "\r\n";
    text += "--" + m_boundary + "--\r\n";
}

BOOL CMultipartMail::AppendParts()
{
    for (const MimePartSpec& spec : m_parts)
    {
        CPartWriter* pWriter = g_partWriters.Find(spec.typeId);
        // Skipped before the boundary is written, so an unknown type leaves no empty part.
        if (pWriter == nullptr)
            continue;
        InsertBoundary(m_body);
        if (!pWriter->AppendPart(spec.content, spec.parameters, spec.encoding, spec.isPath, m_body))
        {
            m_formatError.Format("Cannot read attachment: %s", (LPCSTR)spec.content);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CMultipartMail::PrepareBody()
{
    if (!m_body.IsEmpty())
    {
        AddPart(m_body, 0, "", 0, FALSE);
        // Trimming may leave nothing: then there is no text part.
        if (m_parts.front().content.IsEmpty())
            m_parts.pop_front();
    }
    // The text now lives in m_parts, so m_body can be reused for the output.
    m_body = m_preamble + "\r\n\r\n";
    if (!AppendParts())
    {
        // Drops the boundary and parts written before the failure.
        m_body.Empty();
        return FALSE;
    }
    InsertLastBoundary(m_body);
    return COutgoingMail::PrepareBody();
}
