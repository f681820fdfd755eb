#include "tools/MimeFilePartWriter.h"

#include <cstring>
#include <string>
#include <vector>

#include "tools/MailMessage.h"
#include "tools/core/Base64.h"
#include "tools/core/MimeText.h"

namespace {

const DWORD kLineBytes = 54; // 72 base64 characters a line

class CFileHandle
{
public:
    explicit CFileHandle(HANDLE h) : m_h(h) {}
    ~CFileHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_h);
    }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

// The last path element: the file's name with its extension.
CString FileNameOf(LPCSTR path)
{
    LPCSTR name = path;
    for (LPCSTR p = path; *p != '\0'; ++p)
    {
        if (::IsDBCSLeadByteEx(CP_ACP, (BYTE)*p) && p[1] != '\0')
            ++p;
        else if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return name;
}

} // namespace

CString CFilePartWriter::BuildHeader(LPCSTR content, LPCSTR parameters, int encoding, BOOL flag)
{
    (void)parameters;
    (void)encoding;
    std::string name = content != nullptr ? content : "";
    std::string charset = (LPCSTR)COutgoingMail::AnsiCharset();
    CString header = "Content-Type: " + ContentType();
    // The name twice: for readers that know no RFC 2231 as RFC 2047 words
    // in "name", for the others in the standard "filename" form.
    if (flag)
        header += FormatLegacyParameter("name", name, charset, (size_t)header.GetLength(),
                                        COutgoingMail::AnsiCharacterLength)
                      .c_str();
    header += "\r\nContent-Transfer-Encoding: base64\r\n";
    CString disposition = "Content-Disposition: attachment";
    disposition += FormatMimeParameter("filename", name, charset, (size_t)disposition.GetLength(),
                                       COutgoingMail::AnsiCharacterLength)
                       .c_str();
    header += disposition + "\r\n\r\n";
    return header;
}

BOOL CFilePartWriter::AppendBody(HANDLE hFile, CString& body)
{
    // Whole lines from large reads; the bytes are those of 54-byte reads,
    // ending with the empty line of the last, short or empty, read.
    std::vector<BYTE> block(kLineBytes * 1024);
    size_t held = 0;
    for (;;)
    {
        DWORD nRead = 0;
        if (!::ReadFile(hFile, block.data() + held, (DWORD)(block.size() - held), &nRead, nullptr))
            return FALSE;
        held += nRead;
        bool atEnd = nRead == 0;
        size_t used = 0;
        while (held - used >= kLineBytes)
        {
            body += Base64Encode(block.data() + used, kLineBytes).c_str();
            body += "\r\n";
            used += kLineBytes;
        }
        if (atEnd)
        {
            body += Base64Encode(block.data() + used, held - used).c_str();
            body += "\r\n";
            return TRUE;
        }
        memmove(block.data(), block.data() + used, held - used);
        held -= used;
    }
}

BOOL CFilePartWriter::AppendPart(LPCSTR content, LPCSTR parameters, int encoding, BOOL isPath, CString& body)
{
    (void)isPath;
    if (content == nullptr)
        return FALSE;
    // Raw bytes; others may read the file but not change it meanwhile.
    CFileHandle file(::CreateFileA(content, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return FALSE;
    CString part = BuildHeader(FileNameOf(content), parameters, encoding, TRUE);
    if (!AppendBody(file.Get(), part))
        return FALSE;
    part += "\r\n";
    body += part;
    return TRUE;
}
