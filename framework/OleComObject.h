// The reference count shared by the in-place COM objects (the server
// document's object, the item's site, the container frame's interface):
// each starts with the one reference its C++ owner holds and deletes itself
// on the last Release.
#pragma once

#include <windows.h>

class COleRefCount
{
public:
    virtual ~COleRefCount() = default;

protected:
    ULONG AddRefImpl() { return (ULONG)::InterlockedIncrement(&m_nRef); }
    ULONG ReleaseImpl()
    {
        LONG nRef = ::InterlockedDecrement(&m_nRef);
        if (nRef == 0)
            delete this;
        return (ULONG)nRef;
    }

private:
    LONG m_nRef = 1;
};

// In a COM object deriving from COleRefCount and its interfaces.
#define OLE_REFCOUNT_METHODS()                                                   \
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }           \
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }
