// A part writer produces one kind of MIME part (text, or a file as an
// attachment); the multipart message finds them by content-type id in the
// process-wide registry.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <stdint.h>

#include "framework/String.h"

class CPartWriter
{
public:
    explicit CPartWriter(int32_t typeId) : m_typeId(typeId) {}
    virtual ~CPartWriter() = default;
    CPartWriter(const CPartWriter&) = delete;
    CPartWriter& operator=(const CPartWriter&) = delete;

    bool HandlesType(int32_t id) const { return id == m_typeId; }
    int32_t TypeId() const { return m_typeId; }

    // Appends one whole part, header and content, to body; FALSE when the
    // part cannot be made (then body is unchanged).
    virtual BOOL AppendPart(LPCSTR content, LPCSTR parameters, int encoding, BOOL isPath, CString& body) = 0;
    virtual CString ContentType() const = 0;
    // The part's header lines with the empty line that ends them.
    virtual CString BuildHeader(LPCSTR content, LPCSTR parameters, int encoding, BOOL flag) = 0;

protected:
    int32_t m_typeId;
};
