// The maps from Win32 handles to the framework objects that wrap them.
//
// Permanent entries belong to objects the program made (a CWnd whose window
// it created or subclassed, a CMenu it loaded); they live until the object
// detaches. Temporary entries wrap handles nobody owns (FromHandle on a
// foreign window, a DC passed in a message); they are deleted at idle time by
// the thread that made them, so a pointer from FromHandle must not be kept
// across messages.
//
// One map per kind serves all threads; the lock makes lookups from worker
// threads safe, though only the user-interface thread makes windows.
#pragma once

#include <windows.h>
#include <unordered_map>
#include <vector>

// Callers may hold a null wrapper pointer and still ask for its handle
// (GetSafeHwnd, GetSafeHdc...), as code on this framework traditionally does.
// The compiler assumes 'this' is never null and would drop a plain test, so
// the pointer goes through an empty asm statement it cannot see into.
template <class T>
inline const T* AfxOpaquePointer(const T* p)
{
    asm("" : "+r"(p));
    return p;
}

template <class TObject, class THandle>
class CHandleMap
{
public:
    CHandleMap() { ::InitializeCriticalSection(&m_cs); }
    ~CHandleMap() { ::DeleteCriticalSection(&m_cs); }
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    void SetPermanent(THandle h, TObject* pObject)
    {
        Lock lock(m_cs);
        m_permanent[h] = pObject;
    }

    void RemovePermanent(THandle h, TObject* pObject)
    {
        Lock lock(m_cs);
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == pObject)
            m_permanent.erase(it);
    }

    // Binds the object, whose handle member is rhMember, to h for good.
    BOOL Attach(TObject* pObject, THandle& rhMember, THandle h)
    {
        if (h == nullptr || rhMember != nullptr)
            return FALSE;
        rhMember = h;
        SetPermanent(h, pObject);
        return TRUE;
    }

    // Unbinds the object from its handle, which it no longer owns.
    THandle Detach(TObject* pObject, THandle& rhMember)
    {
        THandle h = rhMember;
        if (h != nullptr)
            RemovePermanent(h, pObject);
        rhMember = nullptr;
        return h;
    }

    TObject* LookupPermanent(THandle h)
    {
        Lock lock(m_cs);
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }

    TObject* LookupTemporary(THandle h)
    {
        Lock lock(m_cs);
        auto it = m_temporary.find(h);
        return it == m_temporary.end() ? nullptr : it->second.pObject;
    }

    // The permanent object, else a temporary one, made by pfnNew when needed.
    TObject* FromHandle(THandle h, TObject* (*pfnNew)(THandle))
    {
        if (h == nullptr)
            return nullptr;
        {
            Lock lock(m_cs);
            auto it = m_permanent.find(h);
            if (it != m_permanent.end())
                return it->second;
            auto jt = m_temporary.find(h);
            if (jt != m_temporary.end())
                return jt->second.pObject;
        }
        TObject* pObject = pfnNew(h);
        Lock lock(m_cs);
        m_temporary[h] = Temp{pObject, ::GetCurrentThreadId()};
        return pObject;
    }

    // Deletes the calling thread's temporary objects with pfnDelete, which
    // must first clear the object's handle so that no handle is released.
    void DeleteTemp(void (*pfnDelete)(TObject*))
    {
        std::vector<TObject*> doomed;
        DWORD thread = ::GetCurrentThreadId();
        {
            Lock lock(m_cs);
            for (auto it = m_temporary.begin(); it != m_temporary.end();)
            {
                if (it->second.thread == thread)
                {
                    doomed.push_back(it->second.pObject);
                    it = m_temporary.erase(it);
                }
                else
                    ++it;
            }
        }
        for (TObject* pObject : doomed)
            pfnDelete(pObject);
    }

    size_t TemporaryCount()
    {
        Lock lock(m_cs);
        return m_temporary.size();
    }

private:
    struct Temp
    {
        TObject* pObject;
        DWORD thread;
    };
    struct Lock
    {
        explicit Lock(CRITICAL_SECTION& cs) : m_cs(cs) { ::EnterCriticalSection(&m_cs); }
        ~Lock() { ::LeaveCriticalSection(&m_cs); }
        CRITICAL_SECTION& m_cs;
    };

    CRITICAL_SECTION m_cs;
    std::unordered_map<THandle, TObject*> m_permanent;
    std::unordered_map<THandle, Temp> m_temporary;
};
