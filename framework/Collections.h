// The framework's collections: lists, arrays and hash maps, the typed
// templates and the fixed-type classes with their archive forms.
//
// Lists and maps hand out POSITION values; a POSITION stays valid until
// its element is removed. Collections of pointers never delete what they
// point to.
//
// Maps iterate bucket by bucket (bucket = hash modulo the table size, 17
// unless InitHashTable says otherwise), and within a bucket the most
// recently added key first. The order is therefore fixed by the keys and
// the order they were added in, and so are the bytes a map serialises to.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>
#include "framework/Core.h"
#include "framework/Archive.h"

// An empty tag type: a POSITION is really the address of a list node or map association, cast so
// that callers can hold it but not look inside.
struct __POSITION {};
typedef __POSITION* POSITION;
// Marks a map iteration that has not begun. It differs from null, which means the iteration is
// over, so a loop that runs while the position is not null still enters its first pass.
#define BEFORE_START_POSITION ((POSITION)-1L)

// ---- Element helpers -----------------------------------------------------

// Whether T is CObject or a class derived from it. A class only declared
// where a collection of its pointers is instantiated (a common header
// pattern) counts as not derived, so such collections still compile.
template <class T, class = void>
struct AfxIsObjectClass : std::false_type
{
};
// sizeof(T) is ill-formed for an incomplete type, which drops this specialisation before
// is_base_of, which needs a complete class, is reached. The answer is settled at the first use in
// a translation unit, so a class whose pointers are to be archived must be complete by then.
template <class T>
struct AfxIsObjectClass<T, std::void_t<decltype(sizeof(T))>>
    : std::integral_constant<bool, std::is_base_of<CObject, T>::value>
{
};

// Whether elements of type T can be archived (see SerializeElements).
template <class T>
struct AfxHasArchiveForm
    : std::integral_constant<bool, !(std::is_pointer<T>::value &&
                                     !AfxIsObjectClass<typename std::remove_cv<
                                         typename std::remove_pointer<T>::type>::type>::value) &&
                                       !std::is_same<T, long>::value && !std::is_same<T, unsigned long>::value>
{
};

// Archive form of an array of elements: trivially copyable elements are
// their bytes (so an int is 4 bytes little-endian, as the archive writes
// it); pointers to objects are object references; other pointers and long
// have no archive form (their width is not portable) and throw
// CNotSupportedException; other types go through their archive operators.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    // The branches are chosen at compile time, so code that would not compile for TYPE, such as
    // archive operators on a plain pointer, is never instantiated.
    if constexpr (std::is_pointer<TYPE>::value) {
        typedef typename std::remove_cv<typename std::remove_pointer<TYPE>::type>::type Pointee;
        if constexpr (AfxIsObjectClass<Pointee>::value) {
            for (INT_PTR i = 0; i < nCount; i++) {
                if (ar.IsStoring()) {
                    // Storing goes through the base CObject pointer; the class is looked at only
                    // when loading.
                    ar.WriteObject(pElements[i]);
                } else {
                    CObject* pOb = ar.ReadObject(nullptr);
                    // The cast is the type check. A null reference is a valid element and stays
                    // null, while a non-null object that fails the cast throws before its slot is
                    // written. When Pointee is CObject itself every object passes, which is why
                    // the typed wrappers further down check again.
                    Pointee* pTyped = dynamic_cast<Pointee*>(pOb);
                    if (pOb != nullptr && pTyped == nullptr)
                        AfxThrowArchiveException(CArchiveException::badClass);
                    pElements[i] = pTyped;
                }
            }
        } else {
            (void)ar;
            (void)pElements;
            (void)nCount;
            // Refusing at run time rather than with a static assertion keeps collections of such
            // pointers usable: Serialize is virtual, so it is instantiated even where nobody
            // archives the collection.
            AfxThrowNotSupportedException();
        }
    } else if constexpr (std::is_same<TYPE, long>::value || std::is_same<TYPE, unsigned long>::value) {
        // 8 bytes here but 4 where the stored formats were made: the caller
        // must choose a fixed width (int, DWORD, int64_t...).
        (void)ar;
        (void)pElements;
        (void)nCount;
        AfxThrowNotSupportedException();
    } else if constexpr (std::is_trivially_copyable<TYPE>::value) {
        BYTE* p = reinterpret_cast<BYTE*>(pElements);
        // Counted in bytes and moved in pieces of at most 65536, because one Read or Write is
        // given a UINT length. Storing 20000 four-byte elements is 80000 bytes: one piece of
        // 65536, then one of 14464.
        SIZE_T nBytes = (SIZE_T)nCount * sizeof(TYPE);
        while (nBytes > 0) {
            UINT nChunk = nBytes > 0x10000 ? 0x10000u : (UINT)nBytes;
            if (ar.IsStoring())
                ar.Write(p, nChunk);
            else if (ar.Read(p, nChunk) != nChunk)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            p += nChunk;
            nBytes -= nChunk;
        }
    } else {
        // Elements with their own constructors, CString among them, must not be overwritten as raw
        // bytes, so each goes through its operator.
        for (INT_PTR i = 0; i < nCount; i++) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    }
}

// Lists use this for Find and maps for key matching. The two types may differ, so a CString
// element can be compared with an LPCSTR argument. For maps it must agree with HashKey: keys that
// compare equal have to hash equally, or a lookup searches the wrong bucket.
template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Integer and pointer keys: the value shifted right by 4 (low 32 bits).
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    // Dropping the low 4 bits suits pointers, whose low bits are often equal through alignment.
    // Small integers cluster instead: keys 0 to 15 all give 0, and key 100 gives 6.
    return ((UINT)(ULONG_PTR)key) >> 4;
}
// Strings: nHash = nHash * 33 + character (signed characters).
template <>
UINT HashKey<LPCSTR>(LPCSTR key);
// The string specialisations have to be declared before a map first uses HashKey with these types.
// The general template would hash an LPCSTR by its address, so equal text held in two buffers
// would land in different buckets.
template <>
UINT HashKey<const CString&>(const CString& key);
template <>
UINT HashKey<CString>(CString key);

// Loading: elements are added a bounded number at a time, so a damaged
// count ends in endOfFile rather than in one huge allocation.
enum { AFX_LOAD_CHUNK = 4096 };

// ---- Arrays --------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    typedef TYPE BASE_TYPE;

    CArray() = default;
    ~CArray() override = default;

    INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
    INT_PTR GetCount() const { return (INT_PTR)m_data.size(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // An empty array gives -1, so a loop up to and including this bound runs zero times.
    INT_PTR GetUpperBound() const { return (INT_PTR)m_data.size() - 1; }
    // nGrowBy only tunes the allocation; -1 keeps the current setting.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        // A negative size cast to size_t would become an enormous request, so it is refused first.
        if (nNewSize < 0)
            AfxThrowNotSupportedException();
        // Growing appends value-initialised elements: zero for numbers, null for pointers, empty
        // for strings. Shrinking destroys the elements at the end.
        AfxGuardAlloc([&] { m_data.resize((size_t)nNewSize); });
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Clearing a vector keeps its capacity; call FreeExtra afterwards to ask for the memory back.
    void RemoveAll() { m_data.clear(); }

    // The indexed accessors use at(), which throws std::out_of_range. A negative index becomes a
    // huge size_t and is caught by the same test.
    const TYPE& GetAt(INT_PTR nIndex) const { return m_data.at((size_t)nIndex); }
    TYPE& GetAt(INT_PTR nIndex) { return m_data.at((size_t)nIndex); }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data.at((size_t)nIndex) = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data.at((size_t)nIndex); }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data.at((size_t)nIndex); }
    // Gives null for an empty array, where vector::data() alone might not. The pointer is good
    // only until an operation reallocates the storage.
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex >= GetSize()) {
            // newElement may refer to an element of this same array, and resize can move the
            // storage, so the value is taken first.
            TYPE copy(newElement);
            // Any gap is filled with value-initialised elements: with size 3 and index 5, elements
            // 3 and 4 are default values and the size becomes 6.
            AfxGuardAlloc([&] { m_data.resize((size_t)nIndex + 1); });
            m_data[(size_t)nIndex] = std::move(copy);
        } else {
            // A negative index also comes this way, since it is below the size, and at() rejects
            // it.
            m_data.at((size_t)nIndex) = newElement;
        }
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        // The explicit TYPE() turns an argument such as LPCSTR into the stored type before it is
        // moved into the array.
        AfxGuardAlloc([&] { m_data.push_back(TYPE(newElement)); });
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        INT_PTR nOldSize = GetSize();
        AfxGuardAlloc([&] {
            // Going through a copy allows an array to be appended to itself; inserting a vector's
            // own range into it is not permitted.
            std::vector<TYPE> copy(src.m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        });
        // The old size is the index of the first appended element.
        return nOldSize;
    }
    void Copy(const CArray& src)
    {
        if (this != &src)
            AfxGuardAlloc([&] { m_data = src.m_data; });
    }
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowNotSupportedException();
        // Copied up front for the same reason as in SetAtGrow: the padding below may reallocate
        // what newElement refers to.
        TYPE copy(newElement);
        AfxGuardAlloc([&] {
            if (nIndex > GetSize())
                m_data.resize((size_t)nIndex);
            // Inserting past the end pads first: size 2 with InsertAt(4, x, 2) grows to 4, then to
            // 6 with x at 4 and 5. A count of 0 inserts nothing, though the padding still happens.
            m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
        });
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (nStartIndex < 0)
            AfxThrowNotSupportedException();
        AfxGuardAlloc([&] {
            // The copy allows pNewArray to be this array.
            std::vector<TYPE> copy(pNewArray->m_data);
            if (nStartIndex > GetSize())
                m_data.resize((size_t)nStartIndex);
            m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
        });
    }
    // Removes what exists of [nIndex, nIndex + nCount).
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // An index outside the array or a count below 1 is a quiet no-op, unlike the accessors,
        // which throw.
        if (nIndex < 0 || nIndex >= GetSize() || nCount <= 0)
            return;
        // The end is clamped to the size: RemoveAt(3, 10) on 5 elements removes elements 3 and 4.
        INT_PTR nLast = nIndex + nCount > GetSize() ? GetSize() : nIndex + nCount;
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nLast);
    }

    TYPE& operator[](INT_PTR nIndex) { return m_data.at((size_t)nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return m_data.at((size_t)nIndex); }

    // Count (WriteCount form), then the elements.
    void Serialize(CArchive& ar) override
    {
        // Tested before the count is touched, so nothing is written for an unsupported type, and
        // an empty array, which would never reach SerializeElements, is refused as well.
        if constexpr (!AfxHasArchiveForm<TYPE>::value)
            AfxThrowNotSupportedException();
        if (ar.IsStoring()) {
            ar.WriteCount((DWORD)m_data.size());
            if (!m_data.empty())
                SerializeElements<TYPE>(ar, m_data.data(), GetSize());
        } else {
            DWORD nCount = ar.ReadCount();
            // Loading replaces the contents, whereas lists and maps add to theirs. The count is
            // read first, so a failure there leaves the old elements in place.
            m_data.clear();
            while (nCount > 0) {
                // A count of 10000 loads as 4096, 4096 and 1808 elements, and each piece must be
                // read in full before the next is allocated.
                DWORD nChunk = nCount > AFX_LOAD_CHUNK ? (DWORD)AFX_LOAD_CHUNK : nCount;
                size_t nOld = m_data.size();
                AfxGuardAlloc([&] { m_data.resize(nOld + nChunk); });
                // nOld is where the new piece starts. If reading throws here, the array keeps its
                // grown size, with the elements not yet read still at their default values.
                SerializeElements<TYPE>(ar, m_data.data() + nOld, (INT_PTR)nChunk);
                nCount -= nChunk;
            }
        }
    }

protected:
    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = 0;
};

// Passes its elements by value, and they are archived as raw bytes.
class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT>
{
    // DYNAMIC gives run-time type information but not creation from an archive, so this class
    // cannot be read back as an object reference. Its own Serialize still works when called
    // directly, as UINT has an archive form.
    DECLARE_DYNAMIC(CUIntArray)
};

// Takes text as LPCSTR and keeps its own CString copy, so the caller's buffer need not outlive the
// call.
class CStringArray : public CArray<CString, LPCSTR>
{
    DECLARE_SERIAL(CStringArray)
};

// void* has no archive form, so Serialize throws, even for an empty array.
class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
};

// Elements are written and read as object references.
class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
};

// ---- Lists ---------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject
{
protected:
    // A doubly linked node. The head has a null pPrev and the tail a null pNext, and the insert
    // and remove code relies on those nulls to know when m_pNodeHead or m_pNodeTail must change.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
        explicit CNode(ARG_TYPE d) : pNext(nullptr), pPrev(nullptr), data(d) {}
    };

public:
    typedef TYPE BASE_TYPE;

    // nBlockSize is accepted for compatibility; nodes are allocated singly.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }
    // The list owns its nodes through plain pointers, so a member-by-member copy would have two
    // lists deleting the same nodes.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The head and tail accessors throw CNotSupportedException on an empty list, through Checked.
    TYPE& GetHead() { return Checked(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return Checked(m_pNodeHead)->data; }
    TYPE& GetTail() { return Checked(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return Checked(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        CNode* pOld = Checked(m_pNodeHead);
        // The value is copied out before FreeNode deletes the node that holds it, which is why a
        // value and not a reference is returned.
        TYPE value = pOld->data;
        FreeNode(pOld);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* pOld = Checked(m_pNodeTail);
        TYPE value = pOld->data;
        FreeNode(pOld);
        return value;
    }

    // On an empty list the head position is null, which InsertBefore takes as insertion at the
    // head, so no special case is needed here.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
    void AddHead(const CList* pNewList)
    {
        // Walks the source backwards so that its order survives: putting [1, 2] ahead of [3] adds
        // 2, then 1, giving [1, 2, 3].
        for (POSITION pos = pNewList->GetTailPosition(); pos != nullptr;)
            AddHead(pNewList->GetPrev(pos));
    }
    void AddTail(const CList* pNewList)
    {
        for (POSITION pos = pNewList->GetHeadPosition(); pos != nullptr;)
            AddTail(pNewList->GetNext(pos));
    }

    void RemoveAll()
    {
        CNode* p = m_pNodeHead;
        while (p != nullptr) {
            // The link is read before the node holding it is deleted.
            CNode* pNext = p->pNext;
            delete p;
            p = pNext;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // Moves rPosition on before returning the element, leaving null after the last one. A caller
    // who saved the earlier position may therefore remove that element and go on iterating.
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* p = Checked((CNode*)rPosition);
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* p = Checked((CNode*)rPosition);
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* p = Checked((CNode*)rPosition);
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* p = Checked((CNode*)rPosition);
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }
    TYPE& GetAt(POSITION position) { return Checked((CNode*)position)->data; }
    const TYPE& GetAt(POSITION position) const { return Checked((CNode*)position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Checked((CNode*)pos)->data = newElement; }
    void RemoveAt(POSITION position) { FreeNode(Checked((CNode*)position)); }

    // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        // The node is built before any link changes, so an allocation or copy that throws leaves
        // the list as it was.
        CNode* pNew = AfxGuardAlloc([&] { return new CNode(newElement); });
        CNode* pOld = (CNode*)position;
        if (pOld == nullptr) {
            pNew->pNext = m_pNodeHead;
            if (m_pNodeHead != nullptr)
                m_pNodeHead->pPrev = pNew;
            else
                m_pNodeTail = pNew;
            m_pNodeHead = pNew;
        } else {
            // The new node takes over the old one's predecessor. pOld->pPrev must be overwritten
            // last, as it is still needed to reach that predecessor or to find that pOld was the
            // head.
            pNew->pPrev = pOld->pPrev;
            pNew->pNext = pOld;
            if (pOld->pPrev != nullptr)
                pOld->pPrev->pNext = pNew;
            else
                m_pNodeHead = pNew;
            pOld->pPrev = pNew;
        }
        m_nCount++;
        return (POSITION)pNew;
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pNew = AfxGuardAlloc([&] { return new CNode(newElement); });
        CNode* pOld = (CNode*)position;
        if (pOld == nullptr) {
            pNew->pPrev = m_pNodeTail;
            if (m_pNodeTail != nullptr)
                m_pNodeTail->pNext = pNew;
            else
                m_pNodeHead = pNew;
            m_pNodeTail = pNew;
        } else {
            // The mirror image of InsertBefore: pOld->pNext is changed last, and a null there
            // means the new node becomes the tail.
            pNew->pPrev = pOld;
            pNew->pNext = pOld->pNext;
            if (pOld->pNext != nullptr)
                pOld->pNext->pPrev = pNew;
            else
                m_pNodeTail = pNew;
            pOld->pNext = pNew;
        }
        m_nCount++;
        return (POSITION)pNew;
    }

    // Searches after startAfter (from the head when null); null when absent.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The search excludes startAfter itself, so passing back the last result finds the next
        // match and a loop over duplicates ends with null.
        CNode* p = startAfter == nullptr ? m_pNodeHead : ((CNode*)startAfter)->pNext;
        for (; p != nullptr; p = p->pNext)
            if (CompareElements<TYPE, typename std::remove_reference<ARG_TYPE>::type>(&p->data, &searchValue))
                return (POSITION)p;
        return nullptr;
    }
    // Counts from the head, so the cost grows with the index. An index outside the list gives null
    // rather than an exception.
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* p = m_pNodeHead;
        while (nIndex-- > 0)
            p = p->pNext;
        return (POSITION)p;
    }

    void Serialize(CArchive& ar) override
    {
        // Refuses before the count is written or read, so an empty list of an unsupported type
        // throws too.
        if constexpr (!AfxHasArchiveForm<TYPE>::value)
            AfxThrowNotSupportedException();
        if (ar.IsStoring()) {
            ar.WriteCount((DWORD)m_nCount);
            for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext)
                SerializeElements<TYPE>(ar, &p->data, 1);
        } else {
            DWORD nNewCount = ar.ReadCount();
            while (nNewCount-- > 0) {
                // Value-initialised so that the element holds a defined value before loading fills
                // it.
                TYPE newData{};
                SerializeElements<TYPE>(ar, &newData, 1);
                // Appended to what the list already holds, and only after the element was read in
                // full; a failed read leaves just the complete elements before it.
                AddTail(newData);
            }
        }
    }

protected:
    // Only null is detected. Any other position must belong to a live node of the same list.
    static CNode* Checked(CNode* p)
    {
        // An empty list's head or a stale position: a caller's error that
        // would otherwise read through a null pointer.
        if (p == nullptr)
            AfxThrowNotSupportedException();
        return p;
    }
    // Unlinks and deletes p, which must be a non-null node of this list. Each neighbour takes over
    // the link, or the list's own end pointer does when there is no neighbour; for a single node
    // both ends become null.
    void FreeNode(CNode* p)
    {
        if (p->pPrev != nullptr)
            p->pPrev->pNext = p->pNext;
        else
            m_pNodeHead = p->pNext;
        if (p->pNext != nullptr)
            p->pNext->pPrev = p->pPrev;
        else
            m_pNodeTail = p->pPrev;
        delete p;
        m_nCount--;
    }

    // Head and tail are both null exactly when m_nCount is 0. Code that changes links has to keep
    // all three in step.
    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

// Stores bare addresses; Serialize throws because void* has no archive form.
class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};

// Elements are written and read as object references.
class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
};

// Add and Find take an LPCSTR, while the nodes hold CString copies that go through the archive
// operators.
class CStringList : public CList<CString, LPCSTR>
{
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, LPCSTR>(nBlockSize) {}
};

// ---- Maps ----------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
protected:
    // One entry in a bucket's singly linked chain. nHashValue holds the bucket index, already
    // reduced by the table size, not the full hash, so iteration can move to the next bucket
    // without hashing the key again.
    struct CAssoc
    {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }
    // The associations are owned through plain pointers, so copying is ruled out as it is for
    // lists.
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Only while the map is empty; later calls are ignored.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE)
    {
        (void)bAllocNow;
        // Stored bucket indexes depend on the table size, so it cannot change while entries exist.
        // Zero is refused because the hash is divided by it.
        if (m_nCount != 0 || hashSize == 0)
            return;
        // A map emptied by RemoveKey still has its old table; dropping it makes the next insertion
        // allocate one of the new size.
        m_table.clear();
        m_nHashTableSize = hashSize;
    }

    // Never adds an entry, and leaves rValue untouched when the key is absent.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (p == nullptr)
            return FALSE;
        rValue = p->value;
        return TRUE;
    }
    // Finds or creates: an absent key is added with a value-initialised value, so even reading
    // through this operator can enlarge the map. Use Lookup to test for a key.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (p == nullptr) {
            // The table is allocated on the first insertion. GetAssocAt has already set nHash
            // against m_nHashTableSize, so the index is right for the table made here.
            if (m_table.empty())
                AfxGuardAlloc([&] { m_table.assign(m_nHashTableSize, nullptr); });
            // The new association points at the present chain head and then replaces it, which
            // puts the newest key first. The bucket is updated only after construction succeeds,
            // so an exception leaves the chain intact.
            p = AfxGuardAlloc([&] { return new CAssoc{m_table[nHash], nHash, KEY(key), VALUE()}; });
            m_table[nHash] = p;
            m_nCount++;
        }
        // Associations do not move when others are added, so the reference stays good until this
        // key is removed.
        return p->value;
    }
    // Setting an existing key changes its value only; its place in the iteration order stays the
    // same.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        // Without a table there is no bucket to index, so this test must come before the search.
        if (m_table.empty())
            return FALSE;
        UINT nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        // pp points at the link leading to the current entry, either the bucket head or the
        // previous entry's pNext, so one assignment unlinks the first entry and later ones alike.
        for (CAssoc** pp = &m_table[nHash]; *pp != nullptr; pp = &(*pp)->pNext) {
            if (CompareElements<KEY, typename std::remove_reference<ARG_KEY>::type>(&(*pp)->key, &key)) {
                CAssoc* p = *pp;
                *pp = p->pNext;
                delete p;
                m_nCount--;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        // head is a reference to the bucket itself, so each bucket is left null as its chain is
        // deleted.
        for (CAssoc*& head : m_table) {
            while (head != nullptr) {
                CAssoc* p = head;
                head = p->pNext;
                delete p;
            }
        }
        // Frees the buckets but leaves m_nHashTableSize alone, so a size chosen through
        // InitHashTable survives and is used when the table is next allocated.
        m_table.clear();
        m_nCount = 0;
    }

    // Returns a marker rather than the first entry; GetNextAssoc does the search for it. An empty
    // map gives null at once.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* p = (CAssoc*)rNextPosition;
        if (p == nullptr)
            AfxThrowNotSupportedException();
        if (rNextPosition == BEFORE_START_POSITION) {
            // p still holds the marker value here, which is not a real address. It is reset so
            // that the scan can stop at the first bucket with an entry.
            p = nullptr;
            for (UINT n = 0; n < m_table.size() && p == nullptr; n++)
                p = m_table[n];
            if (p == nullptr)
                AfxThrowNotSupportedException();
        }
        // The following entry is found before the current one is handed out, so the caller may
        // remove the key just returned and continue.
        CAssoc* pNext = p->pNext;
        // When the chain ends, the scan goes on from the next bucket: after the last entry in
        // bucket 3 of 17 it tries 4 to 16 and leaves null if they are all empty.
        for (UINT n = p->nHashValue + 1; pNext == nullptr && n < m_table.size(); n++)
            pNext = m_table[n];
        rNextPosition = (POSITION)pNext;
        rKey = p->key;
        rValue = p->value;
    }

    // Count, then key and value of each association in iteration order.
    // Loading adds to what the map holds.
    void Serialize(CArchive& ar) override
    {
        // Both types need an archive form: a map with void* keys refuses even when its values
        // could be stored.
        if constexpr (!AfxHasArchiveForm<KEY>::value || !AfxHasArchiveForm<VALUE>::value)
            AfxThrowNotSupportedException();
        if (ar.IsStoring()) {
            ar.WriteCount((DWORD)m_nCount);
            // A null bucket contributes nothing, and a map without a table writes just its count
            // of 0.
            for (CAssoc* head : m_table) {
                for (CAssoc* p = head; p != nullptr; p = p->pNext) {
                    SerializeElements<KEY>(ar, &p->key, 1);
                    SerializeElements<VALUE>(ar, &p->value, 1);
                }
            }
        } else {
            DWORD nNewCount = ar.ReadCount();
            while (nNewCount-- > 0) {
                KEY newKey{};
                VALUE newValue{};
                SerializeElements<KEY>(ar, &newKey, 1);
                SerializeElements<VALUE>(ar, &newValue, 1);
                // A key already in the map has its value replaced, so the count may rise by less
                // than the number read. Keys sharing a bucket come back in reverse: WORD keys 1
                // and 2, added in that order, are stored as 2, 1 and, once loaded into an empty
                // map, iterate as 1, 2.
                SetAt(newKey, newValue);
            }
        }
    }

protected:
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const
    {
        // nHash is set before the empty-table test because operator[] needs the bucket index even
        // when nothing is found.
        nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        if (m_table.empty())
            return nullptr;
        for (CAssoc* p = m_table[nHash]; p != nullptr; p = p->pNext)
            if (CompareElements<KEY, typename std::remove_reference<ARG_KEY>::type>(&p->key, &key))
                return p;
        return nullptr;
    }

    // Either empty or exactly m_nHashTableSize long. Null buckets are empty chains.
    std::vector<CAssoc*> m_table;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

// Keys and values are given as LPCSTR and copied into CString, and matching goes by the text
// rather than the address.
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// The keys could be archived but the void* values cannot, so Serialize throws.
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Values are written and read as object references.
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Keys match by address alone; what they point to is never read.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*>
{
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// The WORD values have an archive form but the void* keys have none, so Serialize throws.
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// WORD keys hash to key >> 4, so 16 neighbouring keys starting at a multiple of 16 share one
// bucket and are told apart by comparison along its chain.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*>
{
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Each key is archived as its two bytes and each value as an object reference.
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapWordToOb)
public:
    explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// ---- Typed pointer wrappers ----------------------------------------------

// Whether an element loaded into a typed collection of object pointers has
// the collection's type; elements of other kinds are not checked.
template <class TYPE, class ELEMENT>
bool AfxIsElementOfType(ELEMENT p)
{
    // const is stripped so that a collection of pointers to const objects is judged by the class
    // itself.
    typedef typename std::remove_cv<typename std::remove_pointer<TYPE>::type>::type Pointee;
    if constexpr (std::is_pointer<TYPE>::value && AfxIsObjectClass<Pointee>::value &&
                  std::is_convertible<ELEMENT, const CObject*>::value)
        return p == nullptr || dynamic_cast<const Pointee*>(p) != nullptr;
    else
        return true;
}

// The typed wrappers check what they load: an object of another class in
// the archive throws badClass (and is left out) instead of being handed
// out under the wrong type.

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // The non-const accessors view the stored slot itself as a TYPE, so callers can assign through
    // the result. No pointer adjustment takes place, so the CObject part of the class must lie at
    // the start of the object. The const forms convert the pointer value instead.
    TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }

    void Serialize(CArchive& ar) override
    {
        // The base class appends when loading, so the tail from before the load marks where the
        // new elements begin.
        POSITION posOldTail = BASE_CLASS::GetTailPosition();
        BASE_CLASS::Serialize(ar);
        if (!ar.IsLoading())
            return;
        // A null old tail means the list was empty and everything in it is new; otherwise the
        // check starts one element after the old tail and skips those held before.
        POSITION pos = posOldTail;
        if (pos == nullptr)
            pos = BASE_CLASS::GetHeadPosition();
        else
            BASE_CLASS::GetNext(pos);
        bool bForeign = false;
        while (pos != nullptr) {
            // GetNext moves pos past this element, so its own position is kept for RemoveAt and
            // the walk is not disturbed by the removal.
            POSITION posThis = pos;
            if (!AfxIsElementOfType<TYPE>(BASE_CLASS::GetNext(pos))) {
                BASE_CLASS::RemoveAt(posThis);
                bForeign = true;
            }
        }
        // Thrown only after the whole walk, so the list is left holding just elements of the right
        // type and the caller may catch the exception and keep them.
        if (bForeign)
            AfxThrowArchiveException(CArchiveException::badClass);
    }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS
{
public:
    TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
    // A reference into the array's own storage viewed as TYPE, under the same layout rule as in
    // CTypedPtrList; it is lost when the array reallocates.
    TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }

    void Serialize(CArchive& ar) override
    {
        BASE_CLASS::Serialize(ar);
        if (!ar.IsLoading())
            return;
        bool bForeign = false;
        // Runs from the end because RemoveAt shifts later elements down: going backwards, those
        // have already been checked and no index is skipped. Null elements pass and keep their
        // place.
        for (INT_PTR i = BASE_CLASS::GetSize() - 1; i >= 0; i--) {
            if (!AfxIsElementOfType<TYPE>(BASE_CLASS::GetAt(i))) {
                BASE_CLASS::RemoveAt(i);
                bForeign = true;
            }
        }
        if (bForeign)
            AfxThrowArchiveException(CArchiveException::badClass);
    }
};

// Converts keys and values between the base map's types and the typed ones; hashing, storage and
// iteration order stay with the base.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    BOOL Lookup(KEY key, VALUE& rValue) const
    {
        // The base writes its own value type, so a local receives it and is converted only on
        // success, leaving rValue untouched when the key is absent.
        typename BASE_CLASS::BASE_VALUE value;
        if (!BASE_CLASS::Lookup(key, value))
            return FALSE;
        rValue = (VALUE)value;
        return TRUE;
    }
    // Adds an absent key with a null value, as the base operator does, and gives the stored slot
    // as a VALUE reference.
    VALUE& operator[](KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // Locals of the base types are needed because the base fills them by reference, which a
        // KEY or VALUE of another type could not bind to.
        typename BASE_CLASS::BASE_KEY key;
        typename BASE_CLASS::BASE_VALUE value;
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = (KEY)key;
        rValue = (VALUE)value;
    }

    void Serialize(CArchive& ar) override
    {
        BASE_CLASS::Serialize(ar);
        if (!ar.IsLoading())
            return;
        // Keys of wrong entries are gathered first and removed after the walk, so the map does not
        // change while it is being iterated.
        std::vector<typename BASE_CLASS::BASE_KEY> foreign;
        // New entries are scattered among the buckets, with no mark like a list's old tail, so the
        // whole map is checked, including entries held before the load.
        POSITION pos = BASE_CLASS::GetStartPosition();
        while (pos != nullptr) {
            typename BASE_CLASS::BASE_KEY key;
            typename BASE_CLASS::BASE_VALUE value;
            BASE_CLASS::GetNextAssoc(pos, key, value);
            if (!AfxIsElementOfType<VALUE>(value))
                foreign.push_back(key);
        }
        // Removal goes by key, and the exception follows once all of them are out, leaving the
        // remaining entries usable.
        for (const auto& key : foreign)
            BASE_CLASS::RemoveKey(key);
        if (!foreign.empty())
            AfxThrowArchiveException(CArchiveException::badClass);
    }
};
