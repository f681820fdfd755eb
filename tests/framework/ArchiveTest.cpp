// The archive's byte format, which lands in registry values and on the
// clipboard, and its refusal of damaged input.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"

#include <algorithm>
#include <functional>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/Collections.h"
#include "framework/Core.h"
#include "framework/File.h"
#include "tests/SampleNames.h"

namespace {

using namespace archivebytes;

// ---- Classes stored in the tests ---------------------------------------

int g_liveItems = 0;

// Its constructors and destructor keep g_liveItems equal to the number of items alive, so a test
// that compares the count before and after a load sees objects the archive left behind. The child
// is a plain pointer that the destructor leaves alone; whoever loads an item has to delete its
// child separately, and only once when two items share it.
class CArchiveItem : public CObject
{
    DECLARE_SERIAL(CArchiveItem)
public:
    CArchiveItem() { g_liveItems++; }
    explicit CArchiveItem(int32_t n) : m_value(n) { g_liveItems++; }
    ~CArchiveItem() override { g_liveItems--; }
    void Serialize(CArchive& ar) override
    {
        // Both branches must name the members in the same order, since the bytes carry no field
        // names. Storing the child goes back through the archive, so a child met for the first
        // time is written whole inside its parent. An item without a child takes 6 bytes after its
        // class tag: 4 for the value and 2 for the null reference.
        if (ar.IsStoring())
            ar << m_value << m_pChild;
        else
            ar >> m_value >> m_pChild;
    }
    int32_t m_value = 0;
    CObject* m_pChild = nullptr; // not owned
};
// Schema 1 is part of the expected bytes: it is the 0x01, 0x00 after the new-class tag in
// kItemClass, and a record with another schema is refused as badSchema.
IMPLEMENT_SERIAL(CArchiveItem, CObject, 1)

class CArchiveOther : public CObject
{
    // Without a Serialize of its own it adds no bytes after its tag. The test of 32-bit indexes
    // depends on that: its expected tail holds nothing but tags and one class record.
    DECLARE_SERIAL(CArchiveOther)
};
IMPLEMENT_SERIAL(CArchiveOther, CObject, 1)

class CArchiveVersioned : public CObject
{
    DECLARE_SERIAL(CArchiveVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            // The first call takes the schema and the second records what is left, which is
            // (UINT)-1. The decision below has to use the first result: (UINT)-1 also counts as 2
            // or more, so testing the second would read a value that a schema 1 record does not
            // hold.
            m_schemaSeen = ar.GetObjectSchema();
            m_schemaAgain = ar.GetObjectSchema();
            if (m_schemaSeen >= 2)
                ar >> m_value;
        }
    }
    // Stays 7 when the record is older than schema 2, which is how a test tells a skipped read
    // from a value of 42 that was loaded.
    int32_t m_value = 7;
    UINT m_schemaSeen = 0;
    UINT m_schemaAgain = 0;
};
// The flag lets records of other schemas through to Serialize instead of being refused, and it is
// left out of the bytes: the record holds plain 0x02, 0x00.
IMPLEMENT_SERIAL(CArchiveVersioned, CObject, VERSIONABLE_SCHEMA | 2)

class CArchiveNotStored : public CObject
{
    // Can be created by name but has no schema for storing. It serves both directions: storing an
    // object of it and loading a record that names it must each end in badClass.
    DECLARE_DYNCREATE(CArchiveNotStored)
};
IMPLEMENT_DYNCREATE(CArchiveNotStored, CObject)

// ---- Values ----------------------------------------------------------------

TEST(ArchiveBytes, IntegersAreLittleEndianAtTheirOwnWidth)
{
    // The expected bytes are written out by hand, because a round trip alone would still pass if
    // storing and loading changed together. Negative numbers are two's complement, so (short)-2 is
    // 0xFFFE and lands as FE FF. 1.0f is 0x3F800000 and lands as 00 00 80 3F. RGB(1, 2, 3) is
    // 0x00030201, so its red byte comes first.
    struct Case
    {
        const char* what;
        std::function<void(CArchive&)> write;
        Bytes expected;
    } cases[] = {
        {"BYTE", [](CArchive& ar) { ar << (BYTE)0xAB; }, {0xAB}},
        {"WORD", [](CArchive& ar) { ar << (WORD)0x1234; }, {0x34, 0x12}},
        {"short", [](CArchive& ar) { ar << (short)-2; }, {0xFE, 0xFF}},
        {"int", [](CArchive& ar) { ar << (int)-2; }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"LONG", [](CArchive& ar) { ar << (LONG)0x01020304; }, {0x04, 0x03, 0x02, 0x01}},
        {"DWORD", [](CArchive& ar) { ar << (DWORD)0x80000001u; }, {0x01, 0x00, 0x00, 0x80}},
        {"BOOL", [](CArchive& ar) { ar << (BOOL)TRUE; }, {0x01, 0x00, 0x00, 0x00}},
        {"float", [](CArchive& ar) { ar << 1.0f; }, {0x00, 0x00, 0x80, 0x3F}},
        {"double", [](CArchive& ar) { ar << -2.0; }, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"COLORREF", [](CArchive& ar) { ar << (DWORD)RGB(1, 2, 3); }, {0x01, 0x02, 0x03, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes got = Store(c.write);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << Hex(got);
    }
}

TEST(ArchiveBytes, ValuesReadBackAsWritten)
{
    // The values sit where a wrong width or sign would show: 60000 does not fit a signed 16-bit
    // integer, -70000 needs more than 16 bits and 4000000000 does not fit a signed 32-bit one.
    Bytes bytes = Store([](CArchive& ar) {
        ar << (BYTE)200 << (WORD)60000 << (short)-300 << (int)-70000 << (DWORD)4000000000u << 0.25f << 1e300 << 'q';
    });
    BYTE by = 0;
    WORD w = 0;
    short s = 0;
    int i = 0;
    DWORD dw = 0;
    float f = 0;
    double d = 0;
    char ch = 0;
    // The variables must be read in the order and with the types they were stored with; a single
    // wrong width would shift all the values after it.
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> by >> w >> s >> i >> dw >> f >> d >> ch; }), CArchiveException::none);
    EXPECT_EQ(by, 200);
    EXPECT_EQ(w, 60000);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(dw, 4000000000u);
    // Exact comparison is right for the floating-point values, since their bits are stored and no
    // conversion to text takes place.
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(ch, 'q');
}

TEST(ArchiveBytes, StringLengthPrefixGrowsAtTheFormatLimits)
{
    // One byte holds lengths up to 254, and 0xFF announces a 16-bit length. That form stops at
    // 65533, because 0xFFFE in its place marks a UTF-16 string and 0xFFFF announces a 32-bit
    // length. So 65534 is stored as FF, FF FF, then FE FF 00 00.
    struct Case
    {
        int length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {65536, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CString text;
        // Cycling through the alphabet makes characters that were shifted or dropped differ from
        // their neighbours, which a run of one letter would hide.
        for (int i = 0; i < c.length; i++)
            text += (char)('a' + i % 26);
        Bytes got = Store([&](CArchive& ar) { ar << text; });
        // Must stop the test on failure: the checks below slice the prefix off and compare
        // c.length bytes after it, which needs a result of this exact size.
        ASSERT_EQ(got.size(), c.prefix.size() + (size_t)c.length) << "length " << c.length << ": wrong total size";
        EXPECT_EQ(Bytes(got.begin(), got.begin() + c.prefix.size()), c.prefix)
            << "length " << c.length << ": prefix " << Hex(got, c.prefix.size());
        EXPECT_EQ(memcmp(got.data() + c.prefix.size(), (LPCSTR)text, (size_t)c.length), 0)
            << "length " << c.length << ": characters not stored as they are";

        // Starts with a text so that reading length 0 has to clear it; an untouched string would
        // otherwise pass for an empty one.
        CString back("stale");
        EXPECT_EQ(Load(got, [&](CArchive& ar) { ar >> back; }), CArchiveException::none) << "length " << c.length;
        EXPECT_TRUE(back == text) << "length " << c.length << ": read back " << back.GetLength() << " characters";
    }
}

TEST(ArchiveBytes, ReadsUtf16StringsMarkedAsSuch)
{
    // 0xFF, the marker 0xFFFE, then the length and UTF-16 characters.
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0};
    CString s;
    // The length after the marker counts characters and not bytes: 2 stands for the four bytes of
    // "hi", which arrive as two single-byte characters.
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> s; }), CArchiveException::none);
    EXPECT_STREQ((LPCSTR)s, "hi");
}

// Versions before the UTF-8 code page stored their strings in Windows-1252;
// their letters beyond ASCII are no valid UTF-8 and read as those letters.
// Valid UTF-8, what this version stores, reads back as it is.
TEST(ArchiveBytes, StringsOfTheOldCodePageReadAsTheirLetters)
{
    // The expected literals are UTF-8 and the conversion goes to the process's code page, so under
    // another code page the comparisons below would mean nothing.
    ASSERT_EQ(::GetACP(), (UINT)CP_UTF8) << "the test binary runs without the program's manifest";
    // Each pair gives the bytes in the archive and the UTF-8 text they must become. In ED A0 80
    // the bytes are taken one by one as Windows-1252: í, a no-break space and €. The literal with
    // \xdf is split in two because the following "e" is a hexadecimal digit and would be taken
    // into the escape.
    struct Case
    {
        const char* stored;
        const char* read;
    } cases[] = {
        {"C:\\Bilder\\Z\xfcrich", "C:\\Bilder\\Zürich"},
        {"Caf\xe9", "Café"},
        {"na\xefve", "naïve"},
        {"\x80 5", "€ 5"},
        {"Stra\xdf" "e \x93quoted\x94", "Straße “quoted”"},
        // One bad byte makes the whole string old: its valid-looking pair
        // is Windows-1252 too.
        {"\xc3\xbc and \xfc", "Ã¼ and ü"},
        // Sequences UTF-8 does not allow: a surrogate, an overlong slash.
        {"\xed\xa0\x80", "í\xc2\xa0€"},
        {"\xc0\xaf", "À¯"},
        {"plain ASCII", "plain ASCII"},
    };
    for (const Case& c : cases) {
        // Storing copies the characters unchanged, so a string filled with old bytes gives the
        // same archive an older program would have written. The conversion happens on the way in
        // only.
        const CString stored(c.stored);
        Bytes bytes = Store([&](CArchive& ar) { ar << stored; });
        CString back;
        ASSERT_EQ(Load(bytes, [&](CArchive& ar) { ar >> back; }), CArchiveException::none) << c.read;
        EXPECT_STREQ((LPCSTR)back, c.read);
    }
    for (const SampleName& sample : kSampleNames) {
        // Long enough that the reader's pieces end inside a character.
        CString name;
        // Repeating the name keeps the whole string valid UTF-8. If a character cut by the end of
        // a piece were judged on its own, it would look invalid and the string would be wrongly
        // converted from Windows-1252.
        for (int i = 0; i < 700; i++)
            name += sample.text;
        CString back;
        ASSERT_EQ(Load(Store([&](CArchive& ar) { ar << name; }), [&](CArchive& ar) { ar >> back; }),
                  CArchiveException::none)
            << sample.language;
        EXPECT_TRUE(back == name) << sample.language << ": " << (LPCSTR)back.Left(40);
    }
}

TEST(ArchiveBytes, CountsUseSixteenBitsBelowTheEscape)
{
    // 0xFFFE is the largest count in the short form. 0xFFFF is the escape itself, so that count
    // needs the long form too: the escape and then 32 bits. 70000 is 0x11170 and follows the
    // escape as 70 11 01 00.
    struct Case
    {
        DWORD count;
        Bytes expected;
    } cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        Bytes got = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(got, c.expected) << "count " << c.count << ": got " << Hex(got);
        DWORD back = 0;
        EXPECT_EQ(Load(got, [&](CArchive& ar) { back = ar.ReadCount(); }), CArchiveException::none);
        EXPECT_EQ(back, c.count);
    }
}

// A loading archive over stored state bounds the counts it accepts: ReadCount
// of either form and CheckCount for a reader's own count; without a bound
// set every count passes.
TEST(ArchiveBytes, CountsBeyondTheSetBoundAreDamage)
{
    // The bound itself is allowed: 00 10 is 0x1000, or 4096, and passes, while 01 10 is 4097 and
    // is refused. The long form is held to the same bound, with 65536 as its example.
    struct Case
    {
        const char* what;
        Bytes bytes;
        DWORD bound; // 0xFFFFFFFF: none set
        int cause;
    } cases[] = {
        {"16-bit count at the bound", {0x00, 0x10}, 4096, CArchiveException::none},
        {"16-bit count one beyond", {0x01, 0x10}, 4096, CArchiveException::generic},
        {"32-bit count beyond", {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 4096, CArchiveException::generic},
        {"32-bit count without a bound", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0xFFFFFFFF, CArchiveException::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.bytes,
                       [&](CArchive& ar) {
                           // SetMaxCount is left out altogether for this value, so the last case
                           // shows an archive as it is without the call and not one with a very
                           // large bound.
                           if (c.bound != 0xFFFFFFFF)
                               ar.SetMaxCount(c.bound);
                           ar.ReadCount();
                       }),
                  c.cause)
            << c.what;
    }
    // A list whose count is beyond the bound is refused before an element
    // is read, though every element is there.
    CDWordArray many;
    many.SetSize(5000);
    const Bytes stored = Store([&](CArchive& ar) { many.Serialize(ar); });
    CDWordArray back;
    // The load without a bound comes first to prove that the bytes are sound; the refusal after it
    // can then be due only to the bound of 4096.
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { back.Serialize(ar); }), CArchiveException::none);
    EXPECT_EQ(back.GetSize(), 5000);
    EXPECT_EQ(Load(stored,
                   [&](CArchive& ar) {
                       ar.SetMaxCount(4096);
                       back.Serialize(ar);
                   }),
              CArchiveException::generic);
    EXPECT_EQ(Load({0x02, 0x10, 0x00, 0x00},
                   [&](CArchive& ar) {
                       ar.SetMaxCount(4096);
                       UINT own = 0;
                       // Reads 02 10 00 00 as the plain number 4098. A count read this way does
                       // not go through ReadCount, so the reader has to hand it to CheckCount
                       // before using it to size anything.
                       ar >> own;
                       ar.CheckCount(own);
                   }),
              CArchiveException::generic)
        << "a reader's own 32-bit count";
}

// IsAtEnd tells whether the reader took every byte, across the buffer's end
// and for a file that was empty from the start.
TEST(ArchiveBytes, AtEndOnlyWhenEveryByteWasRead)
{
    // The case of 16 out of 40 bytes ends exactly where the 16-byte buffer does. An empty buffer
    // is not the end of the file there, so IsAtEnd has to look further.
    struct Case
    {
        size_t size;
        size_t read;
        bool atEnd;
    } cases[] = {{0, 0, true}, {8, 4, false}, {8, 8, true}, {40, 16, false}, {40, 40, true}, {40, 39, false}};
    for (const Case& c : cases) {
        // A 16-byte buffer, so that the larger files are read in pieces.
        Bytes copy(c.size, 0x5A);
        CMemFile file(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
        CArchive ar(&file, CArchive::load, 16);
        // One byte more than is read, so that data() points at real storage in the case that reads
        // nothing.
        Bytes sink(c.read + 1);
        ASSERT_EQ(ar.Read(sink.data(), (UINT)c.read), (UINT)c.read);
        EXPECT_EQ(ar.IsAtEnd() != FALSE, c.atEnd) << c.read << " of " << c.size << " bytes read";
        // Looking for the end may fetch more bytes but must not use them up. The next read still
        // has to deliver the byte that follows.
        if (!c.atEnd) {
            BYTE next = 0;
            EXPECT_EQ(ar.Read(&next, 1), 1u) << "the byte IsAtEnd looked at was taken away";
            EXPECT_EQ(next, 0x5A);
        }
    }
}

// ---- Objects ---------------------------------------------------------------

const Bytes kItemClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Text("CArchiveItem")});

// Classes and objects share one run of indexes, given out in the order they are first met. A tag
// with the top bit set refers to a class, so 01 80 is class 1, and one without it to an object, so
// 02 00 is object 2. FF FF introduces a class not met before, and 00 00 is null.
TEST(ArchiveObjects, TagsNewKnownAndNullReferences)
{
    CArchiveItem a(1);
    CArchiveItem b(2);
    b.m_pChild = &a;
    Bytes got = Store([&](CArchive& ar) { ar << &a << &b << &a << (CObject*)nullptr; });
    // Index 1 is the class, 2 is a, 3 is b.
    const Bytes expected = Concat({
        kItemClass, {0x01, 0, 0, 0}, {0x00, 0x00},   // a: new class, value 1, no child
        {0x01, 0x80}, {0x02, 0, 0, 0}, {0x02, 0x00}, // b: known class 1, value 2, child a
        {0x02, 0x00},                                // a again
        {0x00, 0x00},                                // null
    });
    EXPECT_EQ(got, expected) << "got " << Hex(got, 64);

    CObject* p[4] = {};
    EXPECT_EQ(Load(got, [&](CArchive& ar) { ar >> p[0] >> p[1] >> p[2] >> p[3]; }), CArchiveException::none);
    ASSERT_NE(p[0], nullptr);
    ASSERT_NE(p[1], nullptr);
    EXPECT_EQ(p[2], p[0]) << "a repeated object must load as the same object";
    EXPECT_EQ(p[3], nullptr);
    EXPECT_EQ(static_cast<CArchiveItem*>(p[1])->m_pChild, p[0]) << "a back reference was not resolved";
    EXPECT_EQ(static_cast<CArchiveItem*>(p[1])->m_value, 2);
    // Two deletes cover all four pointers: p[2] is p[0] again, p[3] is null, and the child of p[1]
    // is p[0].
    delete p[0];
    delete p[1];
}

TEST(ArchiveObjects, IndexesFromTheEscapeOnAreThirtyTwoBits)
{
    // Index 1 is the item class and items take 2 .. 0x7FFF; the escape tag
    // 0x7FFF is followed by the index (with the top bit for a class).
    const int nItems = 0x7FFE;
    // 32766 items take the indexes 2 to 0x7FFF, so the last one has the very number that serves as
    // the escape. That is the first index the short form cannot express.
    std::vector<CArchiveItem> items(nItems);
    CArchiveOther other1;
    CArchiveOther other2;
    Bytes got = Store([&](CArchive& ar) {
        for (CArchiveItem& item : items)
            ar << &item;
        // The references after the loop each need the long form in a different way: an object at
        // the escape value, a new class that takes 0x8000, that class again for other2, and an
        // object beyond the escape.
        ar << &items.back() << &other1 << &other2 << &other1;
    });
    // The first item carries its class record; each later one a class tag.
    const size_t nPrefix = 18 + 6 * nItems + 2 * (nItems - 1);
    // 18 is the first class record, 6 bytes and a name of 12. Each item adds 6 for value and null
    // child, and each after the first adds a 2-byte class tag, which makes 262144 bytes. The check
    // has to stop the test before the tail is cut from a shorter result.
    ASSERT_GT(got.size(), nPrefix);
    const Bytes tail(got.begin() + nPrefix, got.end());
    const Bytes expected = Concat({
        {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},                         // last item (0x7FFF) again
        {0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}, Text("CArchiveOther"), // new class 0x8000, other1 is 0x8001
        {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80},                         // class 0x8000 again, other2 is 0x8002
        {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00},                         // other1 again
    });
    EXPECT_EQ(tail, expected) << "got " << Hex(tail, 64);

    std::vector<CObject*> loaded;
    EXPECT_EQ(Load(got, [&](CArchive& ar) {
                  for (int i = 0; i < nItems + 4; i++) {
                      CObject* p = nullptr;
                      ar >> p;
                      loaded.push_back(p);
                  }
              }),
              CArchiveException::none);
    ASSERT_EQ(loaded.size(), (size_t)nItems + 4);
    EXPECT_EQ(loaded[nItems], loaded[nItems - 1]) << "big object reference not resolved";
    EXPECT_TRUE(loaded[nItems + 2]->IsKindOf(RUNTIME_CLASS(CArchiveOther))) << "big class reference not resolved";
    EXPECT_EQ(loaded[nItems + 3], loaded[nItems + 1]);
    // Leaves out the two entries that repeat an earlier object: index nItems is the last item
    // again, and nItems + 3, which the loop does not reach, is other1 again. Deleting either would
    // free an object twice.
    for (int i = 0; i < nItems + 3; i++)
        if (i != nItems)
            delete loaded[i];
    // The stored items in the vector are still alive and are all that may remain. The count is
    // absolute, so it also depends on the tests before this one having deleted their items.
    EXPECT_EQ(g_liveItems, nItems) << "loaded items were not all distinct objects";
}

TEST(ArchiveObjects, ClassTagsAndSchemas)
{
    // WriteClass writes the class record with no object after it, so only classes take indexes
    // here: 1 for the item and 2 for the versioned class. The third call finds the item class
    // known and writes just 01 80.
    Bytes got = Store([](CArchive& ar) {
        ar.WriteClass(RUNTIME_CLASS(CArchiveItem));
        ar.WriteClass(RUNTIME_CLASS(CArchiveVersioned));
        ar.WriteClass(RUNTIME_CLASS(CArchiveItem));
    });
    const Bytes expected = Concat({kItemClass, {0xFF, 0xFF, 0x02, 0x00, 0x11, 0x00}, Text("CArchiveVersioned"),
                                   {0x01, 0x80}});
    EXPECT_EQ(got, expected) << "a versionable schema is stored without its flag; got " << Hex(got, 64);

    CRuntimeClass* c[3] = {};
    EXPECT_EQ(Load(got, [&](CArchive& ar) {
                  for (CRuntimeClass*& pc : c)
                      pc = ar.ReadClass();
              }),
              CArchiveException::none);
    EXPECT_EQ(c[0], RUNTIME_CLASS(CArchiveItem));
    EXPECT_EQ(c[1], RUNTIME_CLASS(CArchiveVersioned));
    EXPECT_EQ(c[2], RUNTIME_CLASS(CArchiveItem));
}

TEST(ArchiveObjects, VersionableClassSeesTheStoredSchemaOnce)
{
    // The records are put together by hand because storing through the class can only produce its
    // current schema, 2.
    struct Case
    {
        WORD storedSchema;
        int32_t expectedValue;
    } cases[] = {
        {1, 7},  // older layout without the value: the default stays
        {2, 42},
        {9, 42}, // newer than this program: still accepted, the class decides
    };
    for (const Case& c : cases) {
        Bytes bytes = Concat({{0xFF, 0xFF, (BYTE)c.storedSchema, 0x00, 0x11, 0x00}, Text("CArchiveVersioned")});
        // A schema 1 record ends right after the class name. A reader that asked for the value
        // regardless would run into the end of the bytes instead of keeping 7.
        if (c.storedSchema >= 2)
            bytes = Concat({bytes, {42, 0, 0, 0}});
        CArchiveVersioned* p = nullptr;
        EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> p; }), CArchiveException::none) << "schema " << c.storedSchema;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_schemaSeen, c.storedSchema);
        EXPECT_EQ(p->m_schemaAgain, (UINT)-1) << "the schema must be handed out once";
        EXPECT_EQ(p->m_value, c.expectedValue);
        delete p;
    }
}

TEST(ArchiveObjects, RefusesDamagedOrForeignReferences)
{
    // A complete item that takes index 1 for its class and 2 for itself. The cases that begin with
    // it need those indexes filled, so that a reference can name an existing entry of the wrong
    // kind.
    const Bytes itemA = Concat({kItemClass, {0x05, 0, 0, 0}, {0, 0}});
    struct Case
    {
        const char* what;
        Bytes bytes;
        // Null asks for no particular class, so such a case fails only by what its bytes say.
        const CRuntimeClass* requested;
        int cause;
    } cases[] = {
        {"schema other than the class's", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0C, 0x00}, Text("CArchiveItem")}),
         nullptr, CArchiveException::badSchema},
        {"unknown class name", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}, Text("CNobody")}), nullptr,
         CArchiveException::badClass},
        {"class name of another case", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Text("carchiveitem")}), nullptr,
         CArchiveException::badClass},
        {"class that cannot be stored",
         Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x00}, Text("CArchiveNotStored")}), nullptr,
         CArchiveException::badClass},
        {"over-long class name", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x00, 0x01}, Bytes(256, 'A')}), nullptr,
         CArchiveException::badClass},
        {"object of an unrequested class", itemA, RUNTIME_CLASS(CArchiveOther), CArchiveException::badClass},
        {"object index never loaded", {0x05, 0x00}, nullptr, CArchiveException::badIndex},
        {"class index never loaded", {0x03, 0x80}, nullptr, CArchiveException::badIndex},
        {"class index zero", {0x00, 0x80}, nullptr, CArchiveException::badIndex},
        {"class index naming an object", Concat({itemA, {0x02, 0x80}}), nullptr, CArchiveException::badIndex},
        {"object index naming a class", Concat({itemA, {0x01, 0x00}}), nullptr, CArchiveException::badIndex},
        {"big object index never loaded", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, nullptr, CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        int liveBefore = g_liveItems;
        int cause = Load(c.bytes, [&](CArchive& ar) {
            // Two reads, because the cases built on itemA must load a sound item first and meet
            // the bad reference second. In the others the first read throws and the loop ends
            // there.
            for (int i = 0; i < 2; i++) {
                CObject* p = ar.ReadObject(c.requested);
                delete p;
            }
        });
        EXPECT_EQ(cause, c.cause) << c.what;
        EXPECT_EQ(g_liveItems, liveBefore) << c.what << ": objects leaked";
    }
}

// Stored state is written as a tree: each object once, inside at most one
// other. An archive told so refuses a reference back to any object it has
// read (the object itself, one it lies in, one read before it) and objects
// nested beyond its bound; the same bytes read as before without the rule.
TEST(ArchiveObjects, ObjectTreeRefusesSharedCyclicAndTooDeepObjects)
{
    // An item record after its class tag: the value, then its child.
    auto item = [](BYTE value, const Bytes& child) { return Concat({{value, 0, 0, 0}, child}); };
    const Bytes newItem = kItemClass;  // index 1 is the class, each item takes the next index from 2 on
    const Bytes knownItem = {0x01, 0x80};
    const Bytes none = {0x00, 0x00};
    const Bytes first = {0x02, 0x00}; // the first item read
    // Builds from the innermost item outwards. The outermost comes first in the bytes, so it alone
    // carries the class record and the others use the known tag. nested(2) gives the class record,
    // value 1, the known tag, value 2 and null.
    auto nested = [&](int depth) {
        Bytes b = none;
        for (int i = depth; i > 0; i--)
            b = Concat({i == 1 ? newItem : knownItem, item((BYTE)i, b)});
        return b;
    };
    // The bound counts the outermost item as well: nested(3) is accepted and nested(4) refused.
    const UINT kDepth = 3;
    struct Case
    {
        const char* what;
        Bytes bytes;
        int roots;
        int cause; // with the rule
    } cases[] = {
        {"an item inside itself", Concat({newItem, item(1, first)}), 1, CArchiveException::badIndex},
        {"an item inside its own child", Concat({newItem, item(1, Concat({knownItem, item(2, first)}))}), 1,
         CArchiveException::badIndex},
        {"an item read twice", Concat({newItem, item(1, none), first}), 2, CArchiveException::badIndex},
        {"an item also inside the next one", Concat({newItem, item(1, none), knownItem, item(2, first)}), 2,
         CArchiveException::badIndex},
        {"items nested one deeper than the bound", nested(kDepth + 1), 1, CArchiveException::badIndex},
        {"items nested as deep as the bound", nested(kDepth), 1, CArchiveException::none},
        {"two items of one class, and a null", Concat({newItem, item(1, none), knownItem, item(2, none), none}), 3,
         CArchiveException::none},
    };
    for (const auto& c : cases) {
        // The same bytes are read both ways, to show that each refusal comes from the tree rule
        // and that plain loading still resolves shared and cyclic references.
        for (bool tree : {false, true}) {
            const int liveBefore = g_liveItems;
            std::vector<CObject*> roots;
            const int cause = Load(c.bytes, [&](CArchive& ar) {
                if (tree)
                    ar.SetObjectTree(kDepth);
                for (int i = 0; i < c.roots; i++) {
                    CObject* p = nullptr;
                    ar >> p;
                    // Reached only when the read succeeds, so roots holds the items the caller was
                    // given. What a failing read had created must be freed by the archive, which
                    // the count at the end checks.
                    roots.push_back(p);
                }
                EXPECT_TRUE(ar.IsAtEnd()) << c.what;
            });
            EXPECT_EQ(cause, tree ? c.cause : (int)CArchiveException::none)
                << c.what << (tree ? ", read as a tree" : ", read without the rule");
            // Every distinct item read, each deleted once.
            std::vector<CObject*> read;
            // Without the rule an item can be its own child or be reached from two roots. Looking
            // each pointer up in the list ends the walk at a repeat: an item inside itself is
            // added once and then stops the loop. The walk reads m_pChild, so nothing may be
            // deleted until it is done.
            for (CObject* p : roots) {
                for (; p != nullptr && std::find(read.begin(), read.end(), p) == read.end();
                     p = static_cast<CArchiveItem*>(p)->m_pChild)
                    read.push_back(p);
            }
            for (CObject* p : read)
                delete p;
            EXPECT_EQ(g_liveItems, liveBefore) << c.what << ": half-read items leaked";
        }
    }
}

TEST(ArchiveObjects, StoringAClassWithoutSchemaIsRefused)
{
    CArchiveNotStored notStored;
    int cause = CArchiveException::none;
    Bytes got;
    try {
        // The exception has to pass out through Store, so got stays empty and only the cause is of
        // interest.
        got = Store([&](CArchive& ar) { ar << &notStored; });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badClass);
}

TEST(ArchiveObjects, EveryShortReadEndsInEndOfFileWithoutLeaks)
{
    CArchiveItem a(0x11223344);
    CArchiveItem b(2);
    b.m_pChild = &a;
    CString text(' ', 300);
    // The content covers several ways of reading: a new class, a nested object, a string of 300
    // with a 3-byte prefix, a plain number and a count in the long form. In total it is 343 bytes,
    // and each shorter length from 0 to 342 is tried.
    const Bytes full = Store([&](CArchive& ar) {
        ar << &b << text << (DWORD)5;
        ar.WriteCount(70000);
    });
    for (size_t cut = 0; cut < full.size(); cut++) {
        int liveBefore = g_liveItems;
        Bytes part(full.begin(), full.begin() + cut);
        int cause = Load(part, [](CArchive& ar) {
            CObject* p = nullptr;
            CString s;
            DWORD dw;
            ar >> p;
            // Both items are deleted before anything else is read, since a cut further on throws
            // out of this function and would lose them. The child goes first because its pointer
            // is taken from the parent. When the cut lies within the objects, p is still null and
            // freeing them falls to the archive.
            if (p != nullptr) {
                CObject* pChild = static_cast<CArchiveItem*>(p)->m_pChild;
                delete pChild;
                delete p;
            }
            ar >> s >> dw;
            ar.ReadCount();
        });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut << " of " << full.size();
        EXPECT_EQ(g_liveItems, liveBefore) << "cut at " << cut << ": half-read objects leaked";
    }
}

TEST(ArchiveObjects, SerializeClassWritesAndChecksTheClass)
{
    Bytes got = Store([](CArchive& ar) { ar.SerializeClass(RUNTIME_CLASS(CArchiveVersioned)); });
    EXPECT_EQ(got, Concat({{0xFF, 0xFF, 0x02, 0x00, 0x11, 0x00}, Text("CArchiveVersioned")}));
    UINT schema = 0;
    // The same call that wrote the class now checks it, and leaves the stored schema for
    // GetObjectSchema. Given a different class, it throws badClass.
    EXPECT_EQ(Load(got, [&](CArchive& ar) {
                  ar.SerializeClass(RUNTIME_CLASS(CArchiveVersioned));
                  schema = ar.GetObjectSchema();
              }),
              CArchiveException::none);
    EXPECT_EQ(schema, 2u);
    EXPECT_EQ(Load(got, [](CArchive& ar) { ar.SerializeClass(RUNTIME_CLASS(CArchiveItem)); }),
              CArchiveException::badClass);
}

// ---- Raw data, text lines, direction ---------------------------------------

TEST(ArchiveRaw, BlocksLargerThanTheBufferRoundTrip)
{
    Bytes data(10000);
    // i * 7 alone repeats after 256 bytes, so i / 256 is added to tell one block from the next.
    // Byte 0 is 0, byte 256 is 1 and byte 4096 is 16, and blocks that were swapped or repeated do
    // not go unnoticed.
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (BYTE)(i * 7 + i / 256);
    // The sizes lie just below, at and just above 4096, along with single bytes and the whole
    // block at once, so that pieces meet buffer ends at different offsets.
    struct Case
    {
        UINT piece;
    } cases[] = {{1}, {100}, {4095}, {4096}, {4097}, {10000}};
    for (const Case& c : cases) {
        Bytes got = Store([&](CArchive& ar) {
            for (size_t i = 0; i < data.size(); i += c.piece)
                ar.Write(data.data() + i, (UINT)std::min<size_t>(c.piece, data.size() - i));
        });
        EXPECT_EQ(got, data) << "written in pieces of " << c.piece;
        // Ten bytes more than exist are asked for, so the last reads run past the end. Read
        // reports how many bytes it got there and the sum must still be 10000.
        Bytes back(data.size() + 10);
        UINT nRead = 0;
        Load(got, [&](CArchive& ar) {
            for (size_t i = 0; i < back.size(); i += c.piece)
                nRead += ar.Read(back.data() + i, (UINT)std::min<size_t>(c.piece, back.size() - i));
        });
        EXPECT_EQ(nRead, data.size()) << "read in pieces of " << c.piece << ": a short read must count what was there";
        back.resize(data.size());
        EXPECT_EQ(back, data) << "read in pieces of " << c.piece;
    }
}

TEST(ArchiveText, LinesSplitAtAnyLineEnd)
{
    // A carriage return and line feed together are one line end, and either alone is one as well.
    // A last line without an end still counts, while an end at the very end of the text does not
    // begin another, empty line.
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"a\rb\n", {"a", "b"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteString(c.text); });
        EXPECT_EQ(bytes, Text(c.text)) << "WriteString must write the text as it is";

        std::vector<std::string> got;
        Load(bytes, [&](CArchive& ar) {
            CString line;
            // The loop goes by the return value and not by the text, since an empty line is a line
            // too: "\r\n\r\nx" gives two of them before "x".
            while (ar.ReadString(line))
                got.push_back((LPCSTR)line);
        });
        EXPECT_EQ(got, c.lines) << "CString lines of \"" << c.text << "\"";

        got.clear();
        Load(bytes, [&](CArchive& ar) {
            char sz[16];
            // This form also drops the line end, so both give the same lines; null is its sign
            // that nothing is left.
            while (ar.ReadString(sz, sizeof(sz)) != nullptr)
                got.push_back(sz);
        });
        EXPECT_EQ(got, c.lines) << "buffer lines of \"" << c.text << "\"";
    }
}

TEST(ArchiveText, BufferedLineNeverOverrunsItsBuffer)
{
    Bytes bytes = Text("abcdefghij\n");
    char sz[8];
    // Filled with a known letter so that a write beyond the allowed size can be seen.
    memset(sz, 'Z', sizeof(sz));
    LPSTR p = nullptr;
    // The size includes the terminator: 5 leaves room for "abcd" and the zero in sz[4], which
    // makes sz[5] the first byte that must stay untouched.
    Load(bytes, [&](CArchive& ar) { p = ar.ReadString(sz, 5); });
    EXPECT_EQ(p, sz);
    EXPECT_STREQ(sz, "abcd");
    EXPECT_EQ(sz[5], 'Z') << "ReadString wrote past the size it was given";
}

TEST(ArchiveDirection, WrongDirectionIsRefused)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::load);
        EXPECT_TRUE(ar.IsLoading());
        EXPECT_FALSE(ar.IsStoring());
        EXPECT_EQ(ar.GetFile(), &file);
        int cause = CArchiveException::none;
        try {
            // The refusal comes from the operator itself, before the archive is closed, and the
            // cause is named after what the archive allows: a loading one answers readOnly, a
            // storing one writeOnly.
            ar << (int)1;
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::readOnly);
    }
    {
        CArchive ar(&file, CArchive::store);
        int cause = CArchiveException::none;
        try {
            int i;
            ar >> i;
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::writeOnly);
    }
}

TEST(ArchiveFile, LoadingCloseLeavesTheFileAfterWhatWasRead)
{
    BYTE data[20] = {1, 2, 3, 4};
    CMemFile file(data, sizeof(data));
    {
        CArchive ar(&file, CArchive::load);
        WORD w;
        ar >> w;
        EXPECT_EQ(w, 0x0201);
        // The archive reads ahead into its buffer, so the file may stand well past the 2 bytes
        // that were used. Closing moves it back, so that whoever reads the file next goes on at
        // the third byte. It also lets go of the file, which is why GetFile then returns null.
        ar.Close();
        EXPECT_EQ(ar.GetFile(), nullptr);
    }
    EXPECT_EQ(file.GetPosition(), 2u) << "the read-ahead was not given back";
}

// ---- Memory files ----------------------------------------------------------

TEST(SharedFile, DetachedBlockReadsBackThroughSetHandle)
{
    CSharedFile out;
    {
        // The inner scope ends the archive before the block is detached; bytes still in its buffer
        // would otherwise be missing from the block.
        CArchive ar(&out, CArchive::store);
        ar << CString("clipboard text") << (int)99;
    }
    HGLOBAL h = out.Detach();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(out.GetLength(), 0u) << "the file must be empty after Detach";
    // 1 byte of length, 14 characters and 4 bytes for the number make 19. The system may round a
    // block up, so more is accepted.
    EXPECT_GE(::GlobalSize(h), (SIZE_T)19);

    // The second pass reads the same handle after the first file was closed, which works only if
    // closing left the block alone.
    for (int pass = 0; pass < 2; pass++) {
        CSharedFile in;
        in.SetHandle(h, FALSE);
        CArchive ar(&in, CArchive::load);
        CString s;
        int n = 0;
        ar >> s >> n;
        EXPECT_STREQ((LPCSTR)s, "clipboard text") << "pass " << pass;
        EXPECT_EQ(n, 99) << "pass " << pass;
        ar.Close();
        in.Close();
        // The block belongs to whoever handed it over and must survive.
    }
    EXPECT_EQ(::GlobalFree(h), nullptr) << "the handed-over block was freed by the file";
}

TEST(SharedFile, FixedBlockRefusesToGrow)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(h, nullptr);
    CSharedFile file;
    file.SetHandle(h, FALSE);
    BYTE data[8] = {};
    bool refused = false;
    try {
        // Eight bytes into a block of four cannot fit without growing it. FALSE in SetHandle
        // forbids that, so the write has to throw and must not move or replace the caller's block.
        file.Write(data, sizeof(data));
    } catch (CException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused) << "a block given without growth was grown";
    file.Close();
    EXPECT_EQ(::GlobalFree(h), nullptr);
}

TEST(MemFile, SeekWriteAndLengthBehaveAsAFile)
{
    CMemFile file;
    file.Write("abc", 3);
    // Seeking past the end is allowed; the write that follows makes the file 6 bytes long, with
    // bytes 3 and 4 as the gap.
    file.Seek(5, CFile::begin);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 6u);
    file.SeekToBegin();
    char sz[8] = {};
    EXPECT_EQ(file.Read(sz, sizeof(sz)), 6u);
    EXPECT_EQ(memcmp(sz, "abc\0\0z", 6), 0) << "a gap left by a seek must read as zeros";
    EXPECT_EQ(file.Read(sz, 1), 0u);
    // The position stood at 6 after the reads. Cutting the file to 2 must bring it back to the new
    // end.
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_EQ(file.GetPosition(), 2u);

    bool badSeek = false;
    try {
        // From position 2 this would lead to -1, before the start of the file.
        file.Seek(-3, CFile::current);
    } catch (CFileException* e) {
        badSeek = e->m_cause == CFileException::badSeek;
        e->Delete();
    }
    EXPECT_TRUE(badSeek) << "seeking before the start was accepted";
}

TEST(DiskFile, ArchiveRoundTripThroughAFile)
{
    char szDir[MAX_PATH];
    char szPath[MAX_PATH];
    ASSERT_NE(::GetTempPathA(sizeof(szDir), szDir), 0u);
    // With 0 as the number the system picks a free name and creates an empty file under it, so the
    // path exists before it is opened for writing.
    ASSERT_NE(::GetTempFileNameA(szDir, "orv", 0, szPath), 0u);
    {
        CFile file;
        ASSERT_TRUE(file.Open(szPath, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        ar << CString("on disk") << (int)12345;
        // The archive is closed before its file because closing it writes out what is still
        // buffered.
        ar.Close();
        file.Close();
    }
    {
        CFile file(szPath, CFile::modeRead);
        // 1 byte of length, 7 characters and 4 bytes for the number.
        EXPECT_EQ(file.GetLength(), 12u);
        CArchive ar(&file, CArchive::load);
        CString s;
        int n;
        ar >> s >> n;
        EXPECT_STREQ((LPCSTR)s, "on disk");
        EXPECT_EQ(n, 12345);
    }
    ::DeleteFileA(szPath);

    CFile missing;
    CFileException error;
    // The same path is used again now that the file is deleted. With an exception object passed
    // in, a failed Open returns false and puts the cause there.
    EXPECT_FALSE(missing.Open(szPath, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

} // namespace
