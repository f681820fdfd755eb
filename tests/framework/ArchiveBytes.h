// Helpers for tests that pin archive bytes: store through an archive into
// memory, load from bytes, and build expected byte strings.
#pragma once

#include <functional>
#include <initializer_list>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/File.h"

namespace archivebytes {

typedef std::vector<BYTE> Bytes;

inline std::string Hex(const Bytes& b, size_t nMax = 48)
{
    std::string s;
    char sz[4];
    for (size_t i = 0; i < b.size() && i < nMax; i++) {
        snprintf(sz, sizeof(sz), "%02X ", b[i]);
        s += sz;
    }
    if (b.size() > nMax)
        s += "...";
    return s;
}

// What write puts into a storing archive over a memory file.
inline Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    UINT n = (UINT)file.GetLength();
    BYTE* p = file.Detach();
    Bytes bytes(p, p + n);
    free(p);
    return bytes;
}

// Runs read over a loading archive of the bytes; the archive exception's
// cause, or CArchiveException::none when nothing was thrown.
inline int Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    Bytes copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
        ar.Close();
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return CArchiveException::none;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes Text(const char* psz)
{
    return Bytes(psz, psz + strlen(psz));
}

} // namespace archivebytes
