// Lists, arrays and maps: their operations, their iteration order and the
// bytes they serialise to.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"

#include <functional>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/File.h"

namespace {

using namespace archivebytes;

// The archivebytes qualifier is required: this function hides the helper of the same name, so an
// unqualified call would find only the CObject& version, which does not accept the lambda.
Bytes Store(CObject& ob)
{
    return archivebytes::Store([&](CArchive& ar) { ob.Serialize(ar); });
}

// Returns the cause of the archive exception, or CArchiveException::none when reading succeeds.
// Tests compare that value instead of catching. Elements read before a failure may stay in ob, so
// tests that care check its count as well.
int Load(const Bytes& bytes, CObject& ob)
{
    return archivebytes::Load(bytes, [&](CArchive& ar) { ob.Serialize(ar); });
}

template <class LIST>
std::vector<std::string> Contents(LIST& list)
{
    std::vector<std::string> v;
    // GetNext returns the element at pos and then moves pos on, so the loop has no step of its
    // own. It ends when pos turns null after the tail; an empty list starts at null and gives an
    // empty vector.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        v.push_back((LPCSTR)list.GetNext(pos));
    return v;
}

class CCollItem : public CObject
{
    // Loading creates the object from its class record before calling Serialize, which is why the
    // class needs a default constructor.
    DECLARE_SERIAL(CCollItem)
public:
    CCollItem() = default;
    explicit CCollItem(int32_t n) : m_n(n) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
    // Fixed at 32 bits so that the payload is four bytes on any platform; 5 is stored as 05 00 00
    // 00.
    int32_t m_n = 0;
};
// The schema number 1 ends up in the stream, as the 01 00 after the FF FF new-class tag in the
// expected bytes below. Changing it breaks those expectations.
IMPLEMENT_SERIAL(CCollItem, CObject, 1)

class CCollOther : public CObject
{
    // Adds no data of its own. It exists to put an object of an unrelated class into a stream, so
    // that a typed list can reject it.
    DECLARE_SERIAL(CCollOther)
};
IMPLEMENT_SERIAL(CCollOther, CObject, 1)

// ---- Lists -----------------------------------------------------------------

TEST(StringList, PositionsInsertRemoveAndFind)
{
    // Each edit starts from a fresh list holding a, b, c, so cases do not depend on one another
    // and can be reordered.
    struct Case
    {
        const char* what;
        std::function<void(CStringList&)> edit;
        std::vector<std::string> expected;
    } cases[] = {
        {"add at both ends", [](CStringList& l) { l.AddHead("z"); l.AddTail("y"); }, {"z", "a", "b", "c", "y"}},
        {"insert before head", [](CStringList& l) { l.InsertBefore(l.GetHeadPosition(), "0"); }, {"0", "a", "b", "c"}},
        {"insert after tail", [](CStringList& l) { l.InsertAfter(l.GetTailPosition(), "d"); }, {"a", "b", "c", "d"}},
        {"insert after middle", [](CStringList& l) { l.InsertAfter(l.FindIndex(1), "b2"); }, {"a", "b", "b2", "c"}},
        {"remove middle", [](CStringList& l) { l.RemoveAt(l.Find("b")); }, {"a", "c"}},
        {"remove head and tail", [](CStringList& l) { l.RemoveHead(); l.RemoveTail(); }, {"b"}},
        {"set through position", [](CStringList& l) { l.SetAt(l.FindIndex(2), "C"); }, {"a", "b", "C"}},
        {"remove all", [](CStringList& l) { l.RemoveAll(); l.AddTail("n"); }, {"n"}},
        {"append a list", [](CStringList& l) { CStringList o; o.AddTail("d"); o.AddTail("e"); l.AddTail(&o); },
         {"a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        CStringList list;
        list.AddTail("a");
        list.AddTail("b");
        list.AddTail("c");
        c.edit(list);
        EXPECT_EQ(Contents(list), c.expected) << c.what;
        EXPECT_EQ(list.GetCount(), (INT_PTR)c.expected.size()) << c.what << ": count disagrees with the contents";
        // Walks from tail to head and inserts each string at the front, which restores forward
        // order: for a, c it reads c, then a, and yields {a, c}. An edit that repaired only the
        // forward links would pass the earlier check and fail here.
        std::vector<std::string> backwards;
        for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
            backwards.insert(backwards.begin(), (LPCSTR)list.GetPrev(pos));
        EXPECT_EQ(backwards, c.expected) << c.what << ": backward links broken";
    }

    CStringList list;
    list.AddTail("x");
    list.AddTail("y");
    list.AddTail("x");
    // With x, y, x in the list, a search that included its start position would return the head
    // again and a find-next loop would never advance.
    POSITION first = list.Find("x");
    EXPECT_EQ(first, list.GetHeadPosition());
    EXPECT_EQ(list.Find("x", first), list.GetTailPosition()) << "Find must search after the given position";
    EXPECT_EQ(list.Find("X"), nullptr) << "Find is case-sensitive";
    // Valid indexes are 0 to 2. Out-of-range ones, negative included, give a null position.
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(StringList, SerialisesAsCountThenStrings)
{
    CStringList list;
    list.AddTail("a");
    list.AddTail("");
    list.AddTail("bc");
    // The count is a 16-bit little-endian word, and each short string has a one-byte length in
    // front of it. The empty string is therefore a lone 0x00, not left out.
    const Bytes expected = {0x03, 0x00, 0x01, 'a', 0x00, 0x02, 'b', 'c'};
    EXPECT_EQ(Store(list), expected);

    CStringList back;
    back.AddTail("stale");
    EXPECT_EQ(Load(expected, back), CArchiveException::none);
    EXPECT_EQ(Contents(back), (std::vector<std::string>{"stale", "a", "", "bc"}))
        << "loading appends to what the list holds";
}

TEST(ObList, SerialisesObjectsWithSharedReferences)
{
    // The list stores only the pointer and does not delete it, so an object on the stack is fine
    // as long as it outlives the list's use.
    CCollItem a(5);
    CObList list;
    list.AddTail(&a);
    list.AddTail(&a);
    list.AddTail((CObject*)nullptr);
    // The first object brings its class along: new-class tag FF FF, schema 1, name length 9, the
    // name, then its data. The class takes reference number 1 and the object 2, so the second
    // entry is just 02 00. A null pointer is 00 00.
    const Bytes expected = Concat({{0x03, 0x00}, {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CCollItem"),
                                   {0x05, 0, 0, 0}, {0x02, 0x00}, {0x00, 0x00}});
    EXPECT_EQ(Store(list), expected);

    CTypedPtrList<CObList, CCollItem*> back;
    EXPECT_EQ(Load(expected, back), CArchiveException::none);
    ASSERT_EQ(back.GetCount(), 3);
    POSITION pos = back.GetHeadPosition();
    CCollItem* p0 = back.GetNext(pos);
    CCollItem* p1 = back.GetNext(pos);
    CCollItem* p2 = back.GetNext(pos);
    ASSERT_NE(p0, nullptr);
    EXPECT_EQ(p0->m_n, 5);
    EXPECT_EQ(p1, p0);
    EXPECT_EQ(p2, nullptr);
    // p0 and p1 are the same object, so it is deleted once; deleting p1 too would free it twice.
    // The list still holds the pointers but does not touch them when destroyed.
    delete p0;
}

TEST(ObList, TypedListRefusesObjectsOfAnotherClass)
{
    CCollOther other;
    CObList list;
    list.AddTail(&other);
    // These bytes are well formed and were written by an untyped list. The failure on loading
    // comes from the element class the typed list demands, and the rejected object must not be
    // added.
    Bytes bytes = Store(list);
    CTypedPtrList<CObList, CCollItem*> back;
    EXPECT_EQ(Load(bytes, back), CArchiveException::badClass);
    EXPECT_EQ(back.GetCount(), 0);
}

TEST(Collections, ElementsWithoutPortableFormRefuseToSerialiseAndWriteNothing)
{
    // Bare pointers and long are 8 bytes here but 4 in the stored formats.
    static int x = 0;
    // Each maker returns a heap collection with one element, so there is something to refuse. x is
    // static, which lets the lambdas use its address without capturing it.
    struct Case
    {
        const char* what;
        std::function<CObject*()> make;
    } cases[] = {
        {"CPtrList", [] { auto* p = new CPtrList; p->AddTail(&x); return p; }},
        {"CPtrArray", [] { auto* p = new CPtrArray; p->Add(&x); return p; }},
        {"CMapPtrToPtr", [] { auto* p = new CMapPtrToPtr; p->SetAt(&x, &x); return p; }},
        {"CMapStringToPtr", [] { auto* p = new CMapStringToPtr; p->SetAt("k", &x); return p; }},
        {"CList<int*>", [] { auto* p = new CList<int*, int*>; p->AddTail(&x); return p; }},
        {"CArray<long>", [] { auto* p = new CArray<long, long>; p->Add(1); return p; }},
        {"CMap<int, long>", [] { auto* p = new CMap<int, int, long, long>; p->SetAt(1, 2); return p; }},
    };
    for (const auto& c : cases) {
        CObject* ob = c.make();
        CMemFile file;
        bool refused = false;
        {
            // The inner block ends the archive's life before the file length is checked. An
            // archive buffers its output and flushes on closing, so measuring earlier could miss
            // bytes that were already written.
            CArchive ar(&file, CArchive::store);
            try {
                ob->Serialize(ar);
            } catch (CNotSupportedException* e) {
                refused = true;
                // Framework exceptions are thrown as pointers, and the handler that ends one must
                // release it with Delete.
                e->Delete();
            }
        }
        EXPECT_TRUE(refused) << c.what << " was serialised";
        EXPECT_EQ(file.GetLength(), 0u) << c.what << ": a refused collection left bytes in the archive";
        delete ob;
    }
}

// ---- Arrays ----------------------------------------------------------------

TEST(Array, GrowsInsertsAndRemoves)
{
    // Writing or inserting past the end fills the gap with zeros: SetAtGrow(5, 9) on three
    // elements zeroes indexes 3 and 4. RemoveAt(2, 10) is cut to the one element left. Add(4)
    // returns index 3, which SetAt then overwrites with 5. Append(a) uses the array as its own
    // source, so growing must not lose the elements being copied.
    struct Case
    {
        const char* what;
        std::function<void(CArray<int, int>&)> edit;
        std::vector<int> expected;
    } cases[] = {
        {"SetAtGrow past the end", [](CArray<int, int>& a) { a.SetAtGrow(5, 9); }, {1, 2, 3, 0, 0, 9}},
        {"InsertAt middle", [](CArray<int, int>& a) { a.InsertAt(1, 7, 2); }, {1, 7, 7, 2, 3}},
        {"InsertAt past the end", [](CArray<int, int>& a) { a.InsertAt(4, 7); }, {1, 2, 3, 0, 7}},
        {"RemoveAt range", [](CArray<int, int>& a) { a.RemoveAt(0, 2); }, {3}},
        {"RemoveAt beyond the end", [](CArray<int, int>& a) { a.RemoveAt(2, 10); }, {1, 2}},
        {"SetSize shrinks", [](CArray<int, int>& a) { a.SetSize(1); }, {1}},
        {"SetSize grows with zeros", [](CArray<int, int>& a) { a.SetSize(4); }, {1, 2, 3, 0}},
        {"Add returns index", [](CArray<int, int>& a) { a.SetAt(a.Add(4), 5); }, {1, 2, 3, 5}},
        {"Append", [](CArray<int, int>& a) { a.Append(a); }, {1, 2, 3, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        CArray<int, int> a;
        a.Add(1);
        a.Add(2);
        a.Add(3);
        c.edit(a);
        std::vector<int> got(a.GetData(), a.GetData() + a.GetSize());
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(a.GetUpperBound(), a.GetSize() - 1) << c.what;
    }
}

TEST(Array, FixedTypeArraysSerialiseTheirElements)
{
    CByteArray bytes;
    bytes.Add(1);
    bytes.Add(0xFF);
    CWordArray words;
    words.Add(0x1234);
    CDWordArray dwords;
    dwords.Add(1);
    dwords.Add(0x01020304);
    CStringArray strings;
    strings.Add("ab");
    strings.Add(CString("c"));
    CArray<int, int> ints;
    ints.Add(-1);
    // ob points to the filled local above, while make builds an empty collection of the same type
    // to load into.
    struct Case
    {
        const char* what;
        CObject* ob;
        std::function<CObject*()> make;
        Bytes expected;
    } cases[] = {
        {"CByteArray", &bytes, [] { return new CByteArray; }, {0x02, 0x00, 0x01, 0xFF}},
        {"CWordArray", &words, [] { return new CWordArray; }, {0x01, 0x00, 0x34, 0x12}},
        {"CDWordArray", &dwords, [] { return new CDWordArray; }, {0x02, 0x00, 1, 0, 0, 0, 4, 3, 2, 1}},
        {"CStringArray", &strings, [] { return new CStringArray; }, {0x02, 0x00, 0x02, 'a', 'b', 0x01, 'c'}},
        {"CArray<int>", &ints, [] { return new CArray<int, int>; }, {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        Bytes got = Store(*c.ob);
        EXPECT_EQ(got, c.expected) << c.what;
        CObject* back = c.make();
        EXPECT_EQ(Load(got, *back), CArchiveException::none) << c.what;
        // A case sees its collection only as a CObject, so elements cannot be compared directly.
        // Storing the loaded copy again and comparing bytes does the same job for all the types.
        EXPECT_EQ(Store(*back), c.expected) << c.what << ": did not read back the same elements";
        delete back;
    }
}

TEST(Array, ImpossibleSizeThrowsTheMemoryException)
{
    // Callers such as the registry readers catch CMemoryException; a
    // standard library exception would pass them by.
    CWordArray words;
    words.Add(1);
    bool caught = false;
    try {
        // At two bytes per element this request comes to nearly the whole address range, so it has
        // to fail before any element is moved or dropped.
        words.SetSize(INTPTR_MAX);
    } catch (CMemoryException* e) {
        caught = true;
        e->Delete();
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(words.GetSize(), 1) << "a failed SetSize changed the array";
}

TEST(Array, DamagedCountEndsInEndOfFile)
{
    // A count near 2^32 with one element present must not be trusted.
    const Bytes bytes = {0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    CDWordArray dwords;
    EXPECT_EQ(Load(bytes, dwords), CArchiveException::endOfFile);
    CStringArray strings;
    EXPECT_EQ(Load(bytes, strings), CArchiveException::endOfFile);
    CStringList list;
    EXPECT_EQ(Load(bytes, list), CArchiveException::endOfFile);
}

// ---- Maps ------------------------------------------------------------------

template <class MAP, class KEY, class VALUE>
std::vector<std::pair<KEY, VALUE>> Entries(const MAP& map)
{
    // KEY and VALUE cannot be deduced from the argument, so callers name all three template types.
    // Both must be default constructible, because GetNextAssoc fills existing variables and then
    // advances pos.
    std::vector<std::pair<KEY, VALUE>> v;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        KEY k;
        VALUE val;
        map.GetNextAssoc(pos, k, val);
        v.push_back({k, val});
    }
    return v;
}

TEST(Map, IntegerKeysIterateByBucketThenNewestFirst)
{
    // Bucket = (key / 16) % 17: 0 and 272 share bucket 0, 16 is in bucket 1.
    struct Case
    {
        // Inserting 0, 16, 272 puts 272 ahead of 0 in bucket 0, and bucket 1 follows with 16. Keys
        // 5 and 3 also fall into bucket 0, so the later 3 comes first.
        std::vector<int> inserted;
        std::vector<int> order;
    } cases[] = {
        {{0, 16, 272}, {272, 0, 16}},
        {{16, 272, 0}, {0, 272, 16}},
        {{5, 3}, {3, 5}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CMap<int, int, int, int> map;
        // Indexing adds a missing key. The value is tied to the key so that the loop below notices
        // an entry paired with the wrong value.
        for (int k : c.inserted)
            map[k] = k + 1000;
        std::vector<int> order;
        for (const auto& e : Entries<CMap<int, int, int, int>, int, int>(map)) {
            order.push_back(e.first);
            EXPECT_EQ(e.second, e.first + 1000);
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(Map, StringMapSerialisesInIterationOrder)
{
    // "a" (97) and "r" (114) share bucket 12; "b" (98) is in bucket 13.
    CMapStringToString map;
    map.SetAt("a", "1");
    map.SetAt("b", "2");
    map.SetAt("r", "3");
    // Assigning to an existing key replaces its value in place: the count stays 3 and "a" keeps
    // its position behind the newer "r".
    map["a"] = "4";
    const Bytes expected = {0x03, 0x00, 0x01, 'r', 0x01, '3', 0x01, 'a', 0x01, '4', 0x01, 'b', 0x01, '2'};
    EXPECT_EQ(Store(map), expected);

    // Checked by lookup, not by storing again: reading "r" before "a" makes "a" the newer entry,
    // so a second store would swap the two.
    CMapStringToString back;
    EXPECT_EQ(Load(expected, back), CArchiveException::none);
    EXPECT_EQ(back.GetCount(), 3);
    CString value;
    EXPECT_TRUE(back.Lookup("a", value));
    EXPECT_STREQ((LPCSTR)value, "4");
    EXPECT_FALSE(back.Lookup("A", value)) << "keys are case-sensitive";
    EXPECT_TRUE(back.RemoveKey("r"));
    EXPECT_FALSE(back.RemoveKey("r"));
    EXPECT_EQ(back.GetCount(), 2);
}

TEST(Map, InitHashTableChangesBucketsOnlyWhileEmpty)
{
    CMapWordToPtr map;
    map.InitHashTable(3);
    EXPECT_EQ(map.GetHashTableSize(), 3u);
    int x = 0;
    map.SetAt(16, &x);
    // An entry's bucket depends on the table size, so resizing a filled map without moving its
    // entries would make existing keys impossible to find. The call leaves the map as it was, and
    // key 16 still resolves.
    map.InitHashTable(17);
    EXPECT_EQ(map.GetHashTableSize(), 3u) << "a filled map changed its buckets";
    void* p = nullptr;
    EXPECT_TRUE(map.Lookup(16, p));
    EXPECT_EQ(p, &x);
}

TEST(Map, ObjectValuesSerialiseAsReferences)
{
    CCollItem item(3);
    CMapWordToOb map;
    map.SetAt(7, &item);
    map.SetAt(8, &item);
    // Keys 7 and 8 share bucket 0; 8 was added last, so it comes first.
    const Bytes expected = Concat({{0x02, 0x00}, {0x08, 0x00}, {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}, Text("CCollItem"),
                                   {0x03, 0, 0, 0}, {0x07, 0x00}, {0x02, 0x00}});
    EXPECT_EQ(Store(map), expected);

    CTypedPtrMap<CMapWordToOb, WORD, CCollItem*> back;
    EXPECT_EQ(Load(expected, back), CArchiveException::none);
    CCollItem* p7 = nullptr;
    CCollItem* p8 = nullptr;
    EXPECT_TRUE(back.Lookup(7, p7));
    EXPECT_TRUE(back.Lookup(8, p8));
    ASSERT_NE(p7, nullptr);
    EXPECT_EQ(p7, p8);
    EXPECT_EQ(p7->m_n, 3);
    // Both keys lead to one loaded object, and the map does not own it, so the test deletes it
    // exactly once.
    delete p7;
}

} // namespace
