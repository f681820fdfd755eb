// The body text as a "text/plain" part: line ends made CRLF, lines wrapped;
// 7bit when ASCII, else 8bit in the ANSI code page's charset.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "tools/MimePartWriter.h"

class CTextPartWriter : public CPartWriter
{
public:
    explicit CTextPartWriter(int32_t lineLength) : CPartWriter(0), m_lineLength(lineLength) {}

    BOOL AppendPart(LPCSTR content, LPCSTR parameters, int encoding, BOOL isPath, CString& body) override;
    CString ContentType() const override { return "text/plain"; }
    // flag: the content holds bytes above 127.
    CString BuildHeader(LPCSTR content, LPCSTR parameters, int encoding, BOOL flag) override;
    CString WrapText(LPCSTR text) const;

    int32_t LineLength() const { return m_lineLength; }

private:
    int32_t m_lineLength;
};
