// A "multipart/mixed" message: the body text as its first part, then one
// base64 part per attached file, written by the registered part writers.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <deque>

#include "tools/MailMessage.h"

class CPartWriter;

struct MimePartSpec
{
    int32_t encoding = 0;  // carried to the writer: 0 body text, 4 attachment
    int32_t typeId = 0;    // 0 text, 1 file
    CString parameters;    // added to the text part's Content-Type
    int32_t isPath = 0;    // content is a file path
    CString content;       // trimmed
};

class CMultipartMail : public COutgoingMail
{
public:
    CMultipartMail();

    // Queues a part: the text part goes first, others in the order added.
    BOOL AddPart(LPCSTR content, int typeId, LPCSTR parameters, int encoding, BOOL isPath);
    const std::deque<MimePartSpec>& Parts() const { return m_parts; }

    CString m_preamble;
    CString m_boundary;
    CString m_contentType;

protected:
    BOOL PrepareHeader() override;
    BOOL PrepareBody() override;
    // Every queued part after its boundary line; FALSE (with the format
    // error set) when a part cannot be made.
    virtual BOOL AppendParts();
    void InsertBoundary(CString& text) const;
    void InsertLastBoundary(CString& text) const;
    static void RegisterWriter(CPartWriter* pWriter);

    std::deque<MimePartSpec> m_parts;
};
