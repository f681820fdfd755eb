// A file as a base64 "application/octet-stream" attachment. The file is read
// whole or the part fails: a mail never carries a cut attachment.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "tools/MimePartWriter.h"

class CFilePartWriter : public CPartWriter
{
public:
    CFilePartWriter() : CPartWriter(1) {}

    // content is the file's path; FALSE when it cannot be opened or read.
    BOOL AppendPart(LPCSTR content, LPCSTR parameters, int encoding, BOOL isPath, CString& body) override;
    CString ContentType() const override { return "application/octet-stream"; }
    // content is the file's name with its extension; flag adds the name to
    // the Content-Type line too ("; name=").
    CString BuildHeader(LPCSTR content, LPCSTR parameters, int encoding, BOOL flag) override;
    // The base64 lines of the open file (72 characters from 54 bytes each);
    // FALSE when a read fails.
    virtual BOOL AppendBody(HANDLE hFile, CString& body);
};
