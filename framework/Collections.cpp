/*
 * Registers the fixed-type collection classes with the run-time class system and supplies the
 * string hash that maps reduce to a bucket index, with both CString forms forwarding to the LPCSTR
 * one so that equal text gives equal hashes.
 */
#include "framework/Collections.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

template <>
UINT HashKey<LPCSTR>(LPCSTR key)
{
    // A null key hashes to 0, as an empty string does. For "AB" the steps are 0 * 33 + 65 = 65 and
    // 65 * 33 + 66 = 2211, bucket 1 of 17.
    UINT nHash = 0;
    if (key == nullptr)
        return 0;
    // Characters are signed, as the stored map orders were made with.
    while (*key != '\0')
        nHash = (nHash << 5) + nHash + (UINT)(int)(signed char)*key++;
    return nHash;
}

template <>
UINT HashKey<const CString&>(const CString& key)
{
    return HashKey<LPCSTR>((LPCSTR)key);
}

template <>
UINT HashKey<CString>(CString key)
{
    return HashKey<LPCSTR>((LPCSTR)key);
}
