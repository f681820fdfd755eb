/*
 * Keeps the part writers in one global list that owns them. Each access holds the lock through
 * CLockHolder, and lookups scan in registration order, so the earliest writer for an id wins.
 */
#include "tools/MimePartWriterRegistry.h"

CPartWriterRegistry g_partWriters;

namespace {

class CLockHolder
{
public:
    explicit CLockHolder(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
    ~CLockHolder() { ::LeaveCriticalSection(&m_cs); }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

} // namespace

CPartWriterRegistry::CPartWriterRegistry()
{
    ::InitializeCriticalSection(&m_lock);
}

CPartWriterRegistry::~CPartWriterRegistry()
{
    {
        // The inner block releases the lock before the critical section is deleted.
        CLockHolder hold(m_lock);
        for (CPartWriter* p : m_writers)
            delete p;
        m_writers.clear();
    }
    ::DeleteCriticalSection(&m_lock);
}

// Accepts a second writer for the same id, but Find keeps returning the first.
void CPartWriterRegistry::Register(CPartWriter* pWriter)
{
    if (pWriter == nullptr)
        return;
    CLockHolder hold(m_lock);
    m_writers.push_back(pWriter);
}

BOOL CPartWriterRegistry::RegisterOnce(CPartWriter* pWriter)
{
    if (pWriter == nullptr)
        return FALSE;
    // Search and append share one hold, so no other thread can register the same id in between.
    CLockHolder hold(m_lock);
    for (CPartWriter* p : m_writers)
    {
        if (p->HandlesType(pWriter->TypeId()))
        {
            delete pWriter;
            return FALSE;
        }
    }
    m_writers.push_back(pWriter);
    return TRUE;
}

// The pointer stays valid after the lock is released, because registered writers are deleted only
// by the destructor.
CPartWriter* CPartWriterRegistry::Find(int32_t id)
{
    CLockHolder hold(m_lock);
    for (CPartWriter* p : m_writers)
        if (p->HandlesType(id))
            return p;
    return nullptr;
}

int CPartWriterRegistry::Count()
{
    CLockHolder hold(m_lock);
    return (int)m_writers.size();
}
