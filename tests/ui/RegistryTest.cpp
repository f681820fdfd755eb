// The toolkit's registry wrapper: the stored type and bytes of every kind
// of value, reads of missing, empty, mistyped and damaged values, the
// read-only mode, key paths and deletion of whole trees.
#include "UiTestSupport.h"
#include "DamagedValues.h"

#include <string.h>
#include <functional>

#include "framework/Archive.h"
#include "framework/Collections.h"
#include "ui/frame/Registry.h"

using namespace uitest;

namespace {

// Names one key in two ways: Path as the toolkit builds it and RawPath from the fixture's own
// base. Tests write through one side and check through the other, so a mistake in the toolkit's
// path cannot hide behind itself.
class RegistryTest : public RegistryFixture
{
protected:
    RegistryTest() : RegistryFixture("OrvaneRegistryTest") {}

    // The toolkit's key for this test, as a component would form it.
    CString Path(LPCSTR section = "RegTest") const { return BuildRegistryKeyPath(section, nullptr); }
    // Unlike Path, the result has no trailing backslash, so a subkey is appended with its own
    // separator.
    std::string RawPath(LPCSTR section = "RegTest") const { return Base() + "\\" + section; }
};

// An archived object that counts its live instances, to see that reading a
// list deletes what the list held.
class CCountedItem : public CObject
{
    // Lets an archive create the object from its stored class name. That needs the default
    // constructor below.
    DECLARE_SERIAL(CCountedItem)
public:
    CCountedItem() { live++; }
    explicit CCountedItem(int v) : value(v) { live++; }
    ~CCountedItem() override { live--; }
    // Stores only the four bytes of value, without a call to the base class. The damaged-table
    // test counts on this size when it cuts the last object off a stored list.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    int value = 0;
    // Raised by both constructors and lowered by the destructor. Tests compare it before and after
    // a read, so an object they create must be deleted, or counted in, before they take the
    // baseline.
    static int live;
};
int CCountedItem::live = 0;
IMPLEMENT_SERIAL(CCountedItem, CObject, 1)

TEST_F(RegistryTest, EveryWriteStoresItsDocumentedTypeAndBytes)
{
    RegistryPtr holder;
    // The first flag selects the machine-wide root instead of the current user's, the second makes
    // the wrapper read-only.
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    ASSERT_TRUE(reg->CreateKey(Path()));

    CWordArray words;
    words.Add(1);
    words.Add(0xBEEF);
    CDWordArray dwords;
    dwords.Add(7);
    dwords.Add(0xFFFFFFFF);
    CStringList strings;
    strings.AddTail("ab");
    strings.AddTail("");
    CByteArray bytes;
    bytes.Add(0x80);
    const BYTE blob[] = {0x00, 0xFF, 0x10};
    CDWordArray single;
    // This one-element array is written below as a whole object, so its bytes carry the class name
    // as well as the data.
    single.Add(5);

    ASSERT_TRUE(reg->WriteInt("Int", -2));
    ASSERT_TRUE(reg->WriteDword("Dword", 0x12345678));
    ASSERT_TRUE(reg->WriteString("Text", "Browser"));
    ASSERT_TRUE(reg->WriteString("Empty", ""));
    ASSERT_TRUE(reg->WriteRect("Rect", CRect(-1, 2, 300, 0x10000)));
    ASSERT_TRUE(reg->WriteBinary("Blob", blob, sizeof(blob)));
    ASSERT_TRUE(reg->WriteWordArray("Words", words));
    ASSERT_TRUE(reg->WriteCollection("Dwords", dwords));
    ASSERT_TRUE(reg->WriteCollection("Strings", strings));
    ASSERT_TRUE(reg->WriteCollection("Bytes", bytes));
    ASSERT_TRUE(reg->WritePoint("Point", CPoint(-3, 4)));
    ASSERT_TRUE(reg->WriteObject("Object", &single));

    // Numbers are stored lowest byte first: -2 becomes FE FF FF FF, and the rectangle's right edge
    // 300, or 0x12C, becomes 2C 01 00 00. Each archived string starts with a length byte, so the
    // empty one is a single 0. A point takes 20 bytes: x, y and twelve zero bytes. In the object,
    // 0x0B is the length 11 of "CDWordArray", and its data is the count 1 followed by the value 5.
    struct Case
    {
        const char* name;
        DWORD type;
        Bytes bytes;
    } cases[] = {
        {"Int", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {"Text", REG_SZ, {'B', 'r', 'o', 'w', 's', 'e', 'r', 0}},
        {"Empty", REG_SZ, {0}},
        {"Rect", REG_BINARY, {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0x2C, 0x01, 0, 0, 0, 0, 0x01, 0}},
        {"Blob", REG_BINARY, {0x00, 0xFF, 0x10}},
        // 32-bit count, then 16-bit elements.
        {"Words", REG_BINARY, {0x02, 0, 0, 0, 0x01, 0x00, 0xEF, 0xBE}},
        // The archive's 16-bit count, then the elements.
        {"Dwords", REG_BINARY, {0x02, 0x00, 0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Strings", REG_BINARY, {0x02, 0x00, 0x02, 'a', 'b', 0x00}},
        {"Bytes", REG_BINARY, {0x01, 0x00, 0x80}},
        {"Point", REG_BINARY, {0xFD, 0xFF, 0xFF, 0xFF, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // New-class tag, schema 0, the class name, then the object's data.
        {"Object", REG_BINARY, {0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00, 'C', 'D', 'W', 'o', 'r', 'd', 'A', 'r', 'r', 'a',
                                'y', 0x01, 0x00, 0x05, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RawValue raw = ReadRaw(RawPath(), c.name);
        ASSERT_TRUE(raw.found) << c.name << " was not written below " << RawPath();
        EXPECT_EQ(raw.type, c.type) << c.name << " has the wrong registry type";
        EXPECT_EQ(raw.bytes, c.bytes) << c.name << " stored " << Hex(raw.bytes) << "instead of " << Hex(c.bytes);
    }
}

// Complements the byte check above: whatever the stored form, each value has to come back equal.
// The writer's holder leaves scope first, and a second, read-only holder does the reading.
TEST_F(RegistryTest, ValuesReadBackAsTheyWereWritten)
{
    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        ASSERT_TRUE(reg->CreateKey(Path()));
        CWordArray words;
        words.Add(0);
        words.Add(0xFFFF);
        // Zero, the largest 16-bit value and an ordinary one.
        words.Add(42);
        CStringArray texts;
        texts.Add("one");
        texts.Add("two");
        ASSERT_TRUE(reg->WriteInt("Int", -123456));
        ASSERT_TRUE(reg->WriteString("Text", "C:\\Pictures\\a b"));
        // The negative edges and one above 32767 would come back wrong if a coordinate went
        // through 16 bits.
        ASSERT_TRUE(reg->WriteRect("Rect", CRect(-10, -20, 30000, 40000)));
        ASSERT_TRUE(reg->WritePoint("Point", CPoint(-7, 9)));
        ASSERT_TRUE(reg->WriteWordArray("Words", words));
        ASSERT_TRUE(reg->WriteCollection("Texts", texts));
    }
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(reg->OpenKey(Path()));

    int i = 0;
    DWORD d = 0;
    CString text;
    CRect rect;
    CPoint point;
    CWordArray words;
    words.Add(99); // emptied by the read
    CStringArray texts;
    texts.Add("stale");
    EXPECT_TRUE(reg->ReadDword("Int", i));
    EXPECT_EQ(i, -123456);
    // The same four bytes read as unsigned: -123456 comes back as 4294843840.
    EXPECT_TRUE(reg->ReadDword("Int", d));
    EXPECT_EQ(d, (DWORD)-123456);
    EXPECT_TRUE(reg->ReadString("Text", text));
    EXPECT_STREQ(text, "C:\\Pictures\\a b");
    EXPECT_TRUE(reg->ReadRect("Rect", rect));
    EXPECT_EQ(rect, CRect(-10, -20, 30000, 40000));
    EXPECT_TRUE(reg->ReadPoint("Point", point));
    EXPECT_EQ(point, CPoint(-7, 9));
    ASSERT_TRUE(reg->ReadWordArray("Words", words));
    // Asserted rather than expected, because the lines below index the array.
    ASSERT_EQ(words.GetSize(), 3);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 0xFFFF);
    EXPECT_EQ(words[2], 42);
    ASSERT_TRUE(reg->ReadStringArray("Texts", texts));
    ASSERT_EQ(texts.GetSize(), 2) << "the read appended to the array instead of replacing it";
    EXPECT_STREQ(texts[0], "one");
    EXPECT_STREQ(texts[1], "two");
}

// Fixes what each read does to its target on failure: ReadString empties it, ReadDword leaves it
// alone, and ReadBinary sets pointer and size to null and 0.
TEST_F(RegistryTest, MissingEmptyMistypedAndDamagedValuesFailWithoutHarm)
{
    // A string value with no bytes at all, not even the terminator. It counts as an empty text,
    // not as an error.
    ASSERT_TRUE(WriteRaw(RawPath(), "EmptyText", REG_SZ, {}));
    ASSERT_TRUE(WriteRaw(RawPath(), "LongText", REG_SZ, {'H', 'e', 'l', 'l', 'o', 0}));
    // Two of the four coordinates.
    ASSERT_TRUE(WriteRaw(RawPath(), "ShortRect", REG_BINARY, {1, 0, 0, 0, 2, 0, 0, 0}));
    // Claims 1000 words but holds one: must fail, not allocate for 1000.
    ASSERT_TRUE(WriteRaw(RawPath(), "LyingWords", REG_BINARY, {0xE8, 0x03, 0, 0, 0x01, 0x00}));
    // A size check done in 32 bits would wrap here: 4 + 2 * 0xFFFFFFFF comes out as 2, which would
    // seem to fit into the 6 bytes present.
    ASSERT_TRUE(WriteRaw(RawPath(), "HugeWords", REG_BINARY, {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}));
    ASSERT_TRUE(WriteRaw(RawPath(), "EmptyBlob", REG_BINARY, {}));

    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(reg->OpenKey(Path()));

    struct TextCase
    {
        const char* name;
        // Both cases empty the text, so only the return value tells a missing string from an empty
        // one.
        BOOL result;
    } textCases[] = {{"Missing", FALSE}, {"EmptyText", TRUE}};
    for (const TextCase& c : textCases) {
        CString text("previous");
        EXPECT_EQ(reg->ReadString(c.name, text), c.result) << "ReadString(" << c.name << ") result";
        EXPECT_TRUE(text.IsEmpty()) << "ReadString(" << c.name << ") left \"" << (LPCSTR)text << "\"";
    }

    for (const char* name : {"Missing", "LongText"}) {
        // A sentinel; a failed read must leave the caller's default in place.
        int value = 77;
        EXPECT_FALSE(reg->ReadDword(name, value)) << "ReadDword(" << name << ") succeeded";
        EXPECT_EQ(value, 77) << "ReadDword(" << name << ") changed its target";
    }

    CRect rect(1, 1, 1, 1);
    EXPECT_FALSE(reg->ReadRect("ShortRect", rect)) << "an 8-byte value was read as a rectangle";

    for (const char* name : {"LyingWords", "HugeWords"}) {
        CWordArray words;
        EXPECT_FALSE(reg->ReadWordArray(name, words)) << name << ": a count beyond the value was accepted";
    }

    // Neither start value could come from a failed read, so the checks show that ReadBinary itself
    // resets both. A caller can then test or free the pointer without looking at the result first.
    BYTE* data = reinterpret_cast<BYTE*>(1);
    UINT size = 5;
    // A binary value of zero length is reported as a failure, unlike the empty string above.
    EXPECT_FALSE(reg->ReadBinary("EmptyBlob", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(reg->ReadBinary("Missing", &data, &size));
    EXPECT_EQ(data, nullptr);
}

// Every read of a stored table through the wrapper, over each damaged form
// of a good value: the read fails as for a missing value and leaves nothing
// of the damaged value behind (no half list, no object, no junk entries).
TEST_F(RegistryTest, DamagedTablesReadAsMissingAndLeaveNothingBehind)
{
    CDWordArray dwords;
    for (DWORD v : {7u, 8u, 9u})
        dwords.Add(v);
    CStringArray strings;
    strings.Add("one");
    strings.Add("two");
    CWordArray words;
    words.Add(1);
    words.Add(2);
    CObList objects;
    objects.AddTail(new CCountedItem(10));
    objects.AddTail(new CCountedItem(20));
    // A local that lives through the whole test and counts as one live object.
    CCountedItem single(30);
    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        ASSERT_TRUE(reg->CreateKey(Path()));
        ASSERT_TRUE(reg->WriteCollection("Dwords", dwords));
        ASSERT_TRUE(reg->WriteCollection("Strings", strings));
        ASSERT_TRUE(reg->WriteWordArray("Words", words));
        ASSERT_TRUE(reg->WriteCollection("Objects", objects));
        ASSERT_TRUE(reg->WriteObject("Object", &single));
        ASSERT_TRUE(reg->WriteRect("Rect", CRect(1, 2, 3, 4)));
    }
    // The archive stored the contents, not the pointers, so these objects are still the test's to
    // delete.
    while (!objects.IsEmpty())
        delete objects.RemoveHead();
    // With the list's two objects gone, single is the one object of this test still counted. The
    // loop compares with this number, not with zero.
    const int liveBefore = CCountedItem::live;

    // Each read starts from a non-empty target and answers whether it is
    // empty (or untouched) afterwards.
    struct Reader
    {
        const char* name;
        // An index of -1 marks a value without a count, which then gets no absurd-count form.
        size_t countAt; // where the value's count starts
        // True for the word array, whose count has 32 bits; the counts written by the archive have
        // 16.
        bool wideCount;
        size_t lastObjectSize; // bytes of its last object's record after the first (0: one object or none)
        // Returns the wrapper's answer and reports through the second argument whether the target
        // ended up empty or untouched.
        std::function<BOOL(CUIRegistry*, bool*)> read;
    } readers[] = {
        {"Dwords", 0, false, 0,
         [](CUIRegistry* reg, bool* empty) {
             CDWordArray a;
             a.Add(1);
             BOOL ok = reg->ReadDwordArray("Dwords", a);
             *empty = a.GetSize() == 0;
             return ok;
         }},
        {"Strings", 0, false, 0,
         [](CUIRegistry* reg, bool* empty) {
             CStringArray a;
             a.Add("stale");
             BOOL ok = reg->ReadStringArray("Strings", a);
             *empty = a.GetSize() == 0;
             return ok;
         }},
        {"Words", 0, true, 0,
         [](CUIRegistry* reg, bool* empty) {
             CWordArray a;
             a.Add(1);
             BOOL ok = reg->ReadWordArray("Words", a);
             *empty = a.GetSize() == 0;
             return ok;
         }},
        {"Objects", 0, false, 6,
         [](CUIRegistry* reg, bool* empty) {
             CObList list;
             // A read that fails must still delete this object along with emptying the list;
             // otherwise the live count stays one too high.
             list.AddTail(new CCountedItem(99));
             BOOL ok = reg->ReadObjectList("Objects", list);
             *empty = list.IsEmpty();
             while (!list.IsEmpty())
                 delete list.RemoveHead();
             return ok;
         }},
        {"Object", (size_t)-1, false, 0,
         [](CUIRegistry* reg, bool* empty) {
             CObject* object = nullptr;
             BOOL ok = reg->ReadObject("Object", object);
             *empty = object == nullptr;
             // Null when the read failed as it should, and deleting null does nothing.
             delete object;
             return ok;
         }},
        {"Rect", (size_t)-1, false, 0,
         [](CUIRegistry* reg, bool* empty) {
             // A rectangle has no empty state here, so the check is that it kept its old edges.
             CRect rect(5, 5, 5, 5);
             BOOL ok = reg->ReadRect("Rect", rect);
             *empty = rect == CRect(5, 5, 5, 5);
             return ok;
         }},
    };
    for (const Reader& r : readers) {
        // Taken raw, as the source for the damaged forms and for putting the value back at the
        // end.
        const RawValue good = ReadRaw(RawPath(), r.name);
        ASSERT_TRUE(good.found) << r.name;
        std::vector<DamagedForm> forms = DamagedForms(good.bytes);
        if (r.countAt != (size_t)-1)
            forms.push_back({"an absurd count", REG_BINARY, WithAbsurdCount(good.bytes, r.countAt, r.wideCount)});
        if (r.lastObjectSize != 0) {
            // The last object a reference back to the first (index 2, after
            // its class): one object in the list twice.
            Bytes twice(good.bytes.begin(), good.bytes.end() - (long)r.lastObjectSize);
            // The record cut off is 6 bytes long: a 2-byte reference to the known class and the
            // 4-byte value. The archive numbers the class 1 and the first object 2, so 02 00 names
            // that first object again. If this were accepted, the list would hold one pointer
            // twice, and a caller emptying it would delete the same object twice.
            twice.insert(twice.end(), {0x02, 0x00});
            forms.push_back({"an object listed twice", REG_BINARY, twice});
        }
        for (const DamagedForm& form : forms) {
            // Overwrites the value under the same name, with the form's own type. A new holder
            // opens the key each time, so nothing carries over from the previous form.
            ASSERT_TRUE(WriteRaw(RawPath(), r.name, form.type, form.bytes));
            RegistryPtr holder;
            CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
            ASSERT_TRUE(reg->OpenKey(Path()));
            bool empty = false;
            EXPECT_FALSE(r.read(reg, &empty)) << r.name << ", " << form.what << ": read as good";
            EXPECT_TRUE(empty) << r.name << ", " << form.what << ": something of the damaged value was kept";
            // Also catches objects that were created before the damage was reached and then
            // dropped without being deleted.
            EXPECT_EQ(CCountedItem::live, liveBefore) << r.name << ", " << form.what << ": objects leaked";
        }
        // Puts the good value back before the next reader's turn.
        ASSERT_TRUE(WriteRaw(RawPath(), r.name, good.type, good.bytes));
    }

    // A table beyond the bound is damaged even when every entry is there.
    CDWordArray many;
    // One entry above the limit. Writing it succeeds, so it is the reader that enforces the bound.
    many.SetSize(CUIRegistry::maxStoredEntries + 1);
    {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        ASSERT_TRUE(reg->CreateKey(Path()));
        ASSERT_TRUE(reg->WriteCollection("Many", many));
        // The same array cut to exactly the limit, which must still be read. The pair pins the
        // bound down to a single entry.
        many.SetSize(CUIRegistry::maxStoredEntries);
        ASSERT_TRUE(reg->WriteCollection("Most", many));
    }
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(reg->OpenKey(Path()));
    CDWordArray back;
    EXPECT_FALSE(reg->ReadDwordArray("Many", back));
    EXPECT_TRUE(reg->ReadDwordArray("Most", back));
    EXPECT_EQ(back.GetSize(), (INT_PTR)CUIRegistry::maxStoredEntries);
}

// Numbers, strings and binary values are each taken only in their own type
// and size; the target keeps its value otherwise.
TEST_F(RegistryTest, ValuesOfAnotherTypeOrSizeAreNotTaken)
{
    // Four bytes, just as a number has, but of the wrong type. The next value has the right type
    // and only two bytes, so type and size are tested apart from each other.
    ASSERT_TRUE(WriteRaw(RawPath(), "BinaryFour", REG_BINARY, {1, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(RawPath(), "ShortNumber", REG_DWORD, {1, 0}));
    ASSERT_TRUE(WriteRaw(RawPath(), "TextOne", REG_SZ, {'1', 0}));
    // Ends in a zero like a proper string, so the type alone is wrong.
    ASSERT_TRUE(WriteRaw(RawPath(), "BinaryText", REG_BINARY, {'a', 'b', 0}));
    ASSERT_TRUE(WriteRaw(RawPath(), "Number", REG_DWORD, {5, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(RawPath(), "Text", REG_SZ, {'a', 'b', 'c', 0}));
    // Exactly at the size limit and accepted; the value after it is one byte longer and refused.
    ASSERT_TRUE(WriteRaw(RawPath(), "Largest", REG_BINARY, Bytes(CUIRegistry::maxValueBytes, 0x11)));
    ASSERT_TRUE(WriteRaw(RawPath(), "TooLarge", REG_BINARY, Bytes(CUIRegistry::maxValueBytes + 1, 0x11)));
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(reg->OpenKey(Path()));

    for (const char* name : {"BinaryFour", "ShortNumber", "TextOne"}) {
        int value = 77;
        EXPECT_FALSE(reg->ReadDword(name, value)) << name;
        EXPECT_EQ(value, 77) << name;
    }
    CString text("previous");
    EXPECT_FALSE(reg->ReadString("BinaryText", text));
    // A refused string leaves the target empty, whereas the refused numbers above kept their 77.
    EXPECT_TRUE(text.IsEmpty()) << (LPCSTR)text;
    for (const char* name : {"Number", "Text", "TooLarge"}) {
        BYTE* data = reinterpret_cast<BYTE*>(1);
        UINT size = 5;
        EXPECT_FALSE(reg->ReadBinary(name, &data, &size)) << name;
        EXPECT_EQ(data, nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
    }
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(reg->ReadBinary("Largest", &data, &size));
    EXPECT_EQ(size, (UINT)CUIRegistry::maxValueBytes);
    // The buffer belongs to the caller and was allocated as an array.
    delete[] data;
}

// Opens an existing key read-only, tries each kind of change, and then looks at the raw registry
// to see that nothing happened. The return values alone would not prove that.
TEST_F(RegistryTest, ReadOnlyWrapperRefusesEveryChange)
{
    ASSERT_TRUE(WriteRaw(RawPath(), "Keep", REG_DWORD, {1, 0, 0, 0}));
    // Gives DeleteKeyTree a key that really exists, so that a FALSE from it does not merely mean a
    // missing key.
    ASSERT_TRUE(WriteRaw(RawPath() + "\\Child", "Inner", REG_DWORD, {2, 0, 0, 0}));

    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(reg->OpenKey(Path()));
    CWordArray words;
    words.Add(1);
    CDWordArray dwords;
    CByteArray bytes;
    CStringArray strings;
    CStringList list;
    CObList objects;
    const BYTE blob[] = {1};

    // The calls run while this table is being filled, in the order listed, so all the attempts are
    // over before the first result is checked.
    struct Case
    {
        const char* what;
        BOOL result;
    } cases[] = {
        {"WriteInt", reg->WriteInt("Keep", 5)},
        {"WriteDword", reg->WriteDword("New", 5)},
        {"WriteString", reg->WriteString("New", "x")},
        {"WriteBinary", reg->WriteBinary("New", blob, 1)},
        {"WriteRect", reg->WriteRect("New", CRect(1, 2, 3, 4))},
        {"WritePoint", reg->WritePoint("New", CPoint(1, 2))},
        {"WriteWordArray", reg->WriteWordArray("New", words)},
        {"WriteObject", reg->WriteObject("New", &dwords)},
        {"WriteSerializable", reg->WriteSerializable("New", dwords)},
        {"WriteCollection(bytes)", reg->WriteCollection("New", bytes)},
        {"WriteCollection(dwords)", reg->WriteCollection("New", dwords)},
        {"WriteCollection(strings)", reg->WriteCollection("New", strings)},
        {"WriteCollection(list)", reg->WriteCollection("New", list)},
        {"WriteCollection(objects)", reg->WriteCollection("New", objects)},
        {"CreateKey", reg->CreateKey("Created")},
        {"DeleteKeyTree", reg->DeleteKeyTree(Path() + "Child")},
        // Not refused by the wrapper, but the key was opened for reading.
        {"DeleteValue", reg->DeleteValue("Keep")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.result) << c.what << " succeeded on a read-only wrapper";

    // Only Keep may be there; a write that slipped through under the name New would make it two.
    EXPECT_EQ(CountValues(RawPath()), 1u) << "a read-only wrapper changed the key's values";
    EXPECT_EQ(ReadRaw(RawPath(), "Keep").bytes, (Bytes{1, 0, 0, 0}));
    EXPECT_TRUE(KeyExists(RawPath() + "\\Child")) << "a read-only wrapper deleted a key";
    EXPECT_FALSE(KeyExists(RawPath() + "\\Created"));
}

// Opens one key with and without the final backslash and reads a marker written raw, which shows
// that both spellings reach that key and not a newly made one.
TEST_F(RegistryTest, TrailingBackslashNamesTheSameKey)
{
    ASSERT_TRUE(WriteRaw(RawPath(), "Marker", REG_DWORD, {9, 0, 0, 0}));
    CString path = Path(); // ends in a backslash
    // The toolkit's own paths end in a backslash, and the Left call below makes the other spelling
    // from it.
    ASSERT_EQ(path[path.GetLength() - 1], '\\');
    CString bare = path.Left(path.GetLength() - 1);

    for (LPCSTR p : {(LPCSTR)path, (LPCSTR)bare}) {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
        EXPECT_TRUE(reg->KeyExists(p)) << p;
        ASSERT_TRUE(reg->OpenKey(p)) << p;
        EXPECT_STREQ(reg->GetKeyPath(), p) << "the key path is recorded as given";
        int marker = 0;
        EXPECT_TRUE(reg->ReadDword("Marker", marker));
        EXPECT_EQ(marker, 9) << "opened another key for " << p;
    }
}

// The system call that deletes a key refuses one that still has subkeys, so the tree has to be
// taken down from its deepest keys upwards.
TEST_F(RegistryTest, DeleteKeyTreeRemovesNestedKeysOfAnyDepth)
{
    const std::string root = RawPath("Tree");
    // Both the root and A get two subkeys. A walk that moved its index on while deleting would
    // skip the second of them and then fail to remove the parent.
    for (const char* sub : {"\\A\\B\\C\\D", "\\A\\B2", "\\E"})
        ASSERT_TRUE(WriteRaw(root + sub, "V", REG_DWORD, {1, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(root, "Top", REG_SZ, {'x', 0}));
    // Lies beside the tree, to show that the deletion stays below the path it was given.
    ASSERT_TRUE(WriteRaw(RawPath("Sibling"), "V", REG_DWORD, {1, 0, 0, 0}));

    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    EXPECT_TRUE(reg->DeleteKeyTree(Path("Tree")));
    EXPECT_FALSE(KeyExists(root)) << "the tree's root key survived";
    EXPECT_TRUE(KeyExists(RawPath("Sibling"))) << "a sibling of the deleted tree went with it";
    // The first call removed the tree, so this one finds no key to delete.
    EXPECT_FALSE(reg->DeleteKeyTree(Path("Tree"))) << "deleting a missing key reported success";
}

TEST_F(RegistryTest, EnumerationListsNamesAndReportsAnEmptyKey)
{
    ASSERT_TRUE(WriteRaw(RawPath("Full"), "First", REG_DWORD, {1, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(RawPath("Full"), "Second", REG_SZ, {0}));
    // Adds one subkey to Full. The value inside it must not appear among the names listed for Full
    // itself, which stay at two.
    ASSERT_TRUE(WriteRaw(RawPath("Full") + "\\Sub", "V", REG_DWORD, {1, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(RawPath("Hollow"), "", REG_SZ, {0}));
    DeleteTree(RawPath("Hollow"));
    // WriteRaw leaves at least a value in the key, so Hollow is deleted and made again with the
    // plain system call, which creates it without values or subkeys.
    HKEY h;
    ASSERT_EQ(::RegCreateKeyA(HKEY_CURRENT_USER, RawPath("Hollow").c_str(), &h), ERROR_SUCCESS);
    ::RegCloseKey(h);

    // For an existing key with nothing in it, both enumerations return FALSE and an empty array. A
    // caller must therefore not take FALSE as proof that the key is missing.
    struct Case
    {
        const char* section;
        BOOL valuesResult;
        int valueCount;
        BOOL keysResult;
        int keyCount;
    } cases[] = {
        {"Full", TRUE, 2, TRUE, 1},
        {"Hollow", FALSE, 0, FALSE, 0},
    };
    for (const Case& c : cases) {
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
        ASSERT_TRUE(reg->OpenKey(Path(c.section)));
        // Fresh arrays for each case, so the counts come from this key alone.
        CStringArray values, keys;
        EXPECT_EQ(reg->EnumValueNames(values), c.valuesResult) << c.section;
        EXPECT_EQ(values.GetSize(), c.valueCount) << c.section;
        EXPECT_EQ(reg->EnumSubKeys(keys), c.keysResult) << c.section;
        EXPECT_EQ(keys.GetSize(), c.keyCount) << c.section;
    }
}

// Stores two objects, then reads them into a list that already holds another. The live count tells
// whether the old object was deleted, and the values tell whether the order was kept.
TEST_F(RegistryTest, ReadingAnObjectListDeletesWhatItHeld)
{
    {
        CObList stored;
        stored.AddTail(new CCountedItem(10));
        stored.AddTail(new CCountedItem(20));
        RegistryPtr holder;
        CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
        ASSERT_TRUE(reg->CreateKey(Path()));
        ASSERT_TRUE(reg->WriteCollection("Tools", stored));
        while (!stored.IsEmpty())
            delete stored.RemoveHead();
    }
    // The originals are gone, so objects counted from here on come from the list below or from the
    // read.
    ASSERT_EQ(CCountedItem::live, 0);

    CObList list;
    list.AddTail(new CCountedItem(99));
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, TRUE);
    ASSERT_TRUE(reg->OpenKey(Path()));
    ASSERT_TRUE(reg->ReadObjectList("Tools", list));
    ASSERT_EQ(list.GetCount(), 2);
    // Three would mean that the object with value 99 was still alive.
    EXPECT_EQ(CCountedItem::live, 2) << "the list's old object leaked or was kept";
    EXPECT_EQ(static_cast<CCountedItem*>(list.GetHead())->value, 10);
    EXPECT_EQ(static_cast<CCountedItem*>(list.GetTail())->value, 20);
    // The objects the read created belong to whoever owns the list, since emptying a CObList does
    // not delete them.
    while (!list.IsEmpty())
        delete list.RemoveHead();

    // With no stored value the pointer stays null, so a caller can test it instead of the result.
    CObject* object = nullptr;
    EXPECT_FALSE(reg->ReadObject("Missing", object));
    EXPECT_EQ(object, nullptr);
}

// Without a profile path the key is SOFTWARE, then the application's registry key if it has one,
// then its title and the section, ending in a backslash. For example, key OrvaneTestCompany and
// section Editor put the company level before the title.
TEST_F(RegistryTest, KeyPathsFollowTheApplicationsRegistryKey)
{
    const CString title(m_title.c_str());
    struct Case
    {
        const char* registryKey;
        const char* section;
        // Null and the empty string both mean that no profile is given. Any other text replaces
        // the whole path, so the section is then ignored.
        const char* profile;
        CString expected;
    } cases[] = {
        {"", "Browser", nullptr, "SOFTWARE\\" + title + "\\Browser\\"},
        {"", "ORToolBars", "", "SOFTWARE\\" + title + "\\ORToolBars\\"},
        {"OrvaneTestCompany", "Editor", nullptr, "SOFTWARE\\OrvaneTestCompany\\" + title + "\\Editor\\"},
        // A given profile path is used as it is, without a backslash added.
        {"", "ORToolBars", "SOFTWARE\\X\\Browser\\", "SOFTWARE\\X\\Browser\\"},
        {"", "ORToolBars", "Custom", "Custom"},
    };
    for (const Case& c : cases) {
        m_app.SetRegistryKey(c.registryKey);
        EXPECT_STREQ(BuildRegistryKeyPath(c.section, c.profile), c.expected)
            << "key \"" << c.registryKey << "\", section " << c.section;
    }
    // Leaves the application without a registry key, whichever case ran last.
    m_app.SetRegistryKey("");
}

// The holder creates its registry object at the first request and returns the same one from then
// on, ignoring later flags. Code that needs another root or access mode needs a holder of its own,
// as machine shows below.
TEST_F(RegistryTest, HolderKeepsItsFirstRegistryObject)
{
    RegistryPtr holder;
    CUIRegistry* first = holder.GetRegistry(FALSE, TRUE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCurrentKey(), HKEY_CURRENT_USER);
    EXPECT_TRUE(first->IsReadOnly());
    CUIRegistry* second = holder.GetRegistry(TRUE, FALSE);
    EXPECT_EQ(second, first) << "a second GetRegistry made another object";
    EXPECT_TRUE(second->IsReadOnly()) << "the second call's flags were applied";
    EXPECT_FALSE(second->IsMachineWide());

    RegistryPtr machine;
    // Only the root handle is compared; the test neither opens nor writes a key under it.
    EXPECT_EQ(machine.GetRegistry(TRUE, TRUE)->GetCurrentKey(), HKEY_LOCAL_MACHINE);
}

TEST_F(RegistryTest, LastTypeAndSizeDescribeTheLatestOperation)
{
    RegistryPtr holder;
    CUIRegistry* reg = holder.GetRegistry(FALSE, FALSE);
    ASSERT_TRUE(reg->CreateKey(Path()));
    // The recorded state is that of the latest call only.
    struct Step
    {
        const char* what;
        // A std::function and not a plain pointer, because the steps capture reg.
        std::function<BOOL()> run;
        // A write records the wrapper's own type constant, a read the type the registry reports,
        // and a failed open resets it to 0.
        DWORD type;
        // The size in bytes as stored: "abc" with its terminator is 4, a rectangle 16 and a point
        // 20.
        DWORD size;
    } steps[] = {
        {"WriteString", [&] { return reg->WriteString("S", "abc"); }, CUIRegistry::typeString, 4},
        {"WriteInt", [&] { return reg->WriteInt("I", 1); }, CUIRegistry::typeInt, 4},
        {"WriteRect", [&] { return reg->WriteRect("R", CRect()); }, CUIRegistry::typeBinary, 16},
        {"WritePoint", [&] { return reg->WritePoint("P", CPoint()); }, CUIRegistry::typePoint, 20},
        {"ReadString", [&] { CString s; return reg->ReadString("S", s); }, REG_SZ, 4},
        {"ReadDword", [&] { int v; return reg->ReadDword("I", v); }, REG_DWORD, 4},
        {"OpenKey", [&] { return reg->KeyExists("Nothing") ? FALSE : TRUE; }, 0, 0},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(s.run()) << s.what;
        EXPECT_EQ(reg->GetLastType(), s.type) << s.what << " recorded the wrong type";
        EXPECT_EQ(reg->GetLastSize(), s.size) << s.what << " recorded the wrong size";
    }
    EXPECT_EQ(reg->GetLastResult(), ERROR_FILE_NOT_FOUND) << "the failed open's code was not kept";
}

// ---- Failure report -------------------------------------------------------------

struct ShownBox
{
    int calls = 0;
    std::string text;
    std::string caption;
    UINT type = 0;
    // Starts as a non-null dummy, so that finding null later proves the hook was called with no
    // owner.
    HWND owner = reinterpret_cast<HWND>(1);
};
// Global because the hook is a plain function with no parameter for a context.
ShownBox g_shown;

// Takes the place of the real message box, which would wait for a click, and answers as if OK had
// been pressed.
int CaptureBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    g_shown.calls++;
    g_shown.owner = owner;
    // Copied into a string, as the caller's buffer need not outlive the call.
    g_shown.text = text;
    g_shown.caption = caption;
    g_shown.type = type;
    return IDOK;
}

// The function under test gets only a name; the error code comes from the thread's last error.
// Each case sets that code and checks the captured box. Code 0 means there is nothing to report,
// so no box appears.
TEST(RegistryErrorReport, CaptionNamesTheFunctionAndCodeWithTheSystemText)
{
    // The previous hook is kept and put back at the end, so that later tests do not report into
    // this one.
    RegistryMessageBoxHook old = SetRegistryMessageBoxHook(CaptureBox);
    struct Case
    {
        const char* function;
        DWORD code;
        int calls;
        const char* caption;
    } cases[] = {
        {"SetRegString", ERROR_ACCESS_DENIED, 1, "Utility Class Error in SetRegString (5)"},
        {"SetRegString", ERROR_FILE_NOT_FOUND, 1, "Utility Class Error in SetRegString (2)"},
        {"SetRegString", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Done before the error code is set, because clearing the strings might change the last
        // error. Nothing may come between setting it and the report.
        g_shown = ShownBox();
        ::SetLastError(c.code);
        ReportRegistryError(c.function);
        EXPECT_EQ(g_shown.calls, c.calls) << "code " << c.code;
        // No box was shown, so there is no caption to compare, and the expected one is null.
        if (c.calls == 0)
            continue;
        EXPECT_EQ(g_shown.caption, c.caption);
        EXPECT_EQ(g_shown.owner, nullptr) << "the box must have no owner";
        EXPECT_EQ(g_shown.type, (UINT)MB_OK);
        // The expected text is asked from the system for the same code, so the test holds in
        // whatever language the system reports errors. The comparison is exact and includes the
        // line break that such texts end in.
        char expected[512] = "";
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.code, 0, expected,
                         sizeof(expected), nullptr);
        EXPECT_FALSE(g_shown.text.empty()) << "no system text for code " << c.code;
        EXPECT_EQ(g_shown.text, expected);
    }
    SetRegistryMessageBoxHook(old);
}

} // namespace
