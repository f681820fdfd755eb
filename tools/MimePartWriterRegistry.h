// The process-wide list of part writers, guarded by a lock: the first
// writer registered for a content-type id serves every later message.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <stdint.h>

#include <vector>

#include "tools/MimePartWriter.h"

class CPartWriterRegistry
{
public:
    CPartWriterRegistry();
    // Deletes every writer under the lock.
    ~CPartWriterRegistry();
    CPartWriterRegistry(const CPartWriterRegistry&) = delete;
    CPartWriterRegistry& operator=(const CPartWriterRegistry&) = delete;

    // Appends the writer, which the registry owns from then on.
    void Register(CPartWriter* pWriter);
    // Registers the writer unless one for its type id is there already, in
    // which case the new one is deleted; TRUE when it was registered.
    BOOL RegisterOnce(CPartWriter* pWriter);
    // The first writer for the id, or null.
    CPartWriter* Find(int32_t id);
    int Count();

private:
    CRITICAL_SECTION m_lock;
    std::vector<CPartWriter*> m_writers;
};

extern CPartWriterRegistry g_partWriters;
