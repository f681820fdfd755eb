// Band order and sizes of rebars kept in the registry: the stored 80-byte
// band records (whatever this build's native record size), the child ids,
// and putting a rebar back from them. Only the toolkit's rebar bars count.
#include "UiTestSupport.h"

#include <memory>

#include "framework/ReBar.h"
#include "ui/customize/RebarState.h"
#include "ui/frame/UIReBar.h"

using namespace uitest;

namespace {

// RebarKey puts this id into the key name in decimal: 0xE81B is 59419, so the bar's state lies
// under UIRebar-59419.
const UINT kRebarId = 0xE81B;

// One band as MakeRebar inserts it. The scale given there multiplies the two minimum sizes, wID
// and cxIdeal; childId, style and cx stay as they are here.
struct BandSpec
{
    int childId;
    UINT style;
    UINT cxMinChild;
    UINT cyMinChild;
    UINT cx;
    UINT wID;
    UINT cxIdeal;
};

// The three bands the tests use; the second has a fixed size.
const BandSpec kBands[3] = {
    {101, RBBS_GRIPPERALWAYS, 40, 20, 150, 1, 90},
    {102, RBBS_FIXEDSIZE, 50, 22, 200, 2, 100},
    {103, RBBS_CHILDEDGE, 60, 24, 250, 3, 110},
};

// Reads four bytes, lowest first, as the stored records hold them; at + 3 must lie inside b, since
// nothing checks it. The top byte is cast to UINT before the shift so that a value of 0x80 or more
// does not land in the sign bit of an int: FE FF FF FF gives 0xFFFFFFFE.
UINT Le32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((UINT)b[at + 3] << 24);
}

// Asks the control for the members named in mask only. The others were cleared beforehand, so a
// stray value in them cannot be mistaken for an answer. A refused query is recorded as a failure
// but does not stop the test.
REBARBANDINFOA QueryBand(CUIReBar& rebar, UINT index, UINT mask)
{
    REBARBANDINFOA info;
    memset(&info, 0, sizeof(info));
    // The control reads cbSize to learn which version of the structure it was given, so it must be
    // set before the call.
    info.cbSize = sizeof(info);
    info.fMask = mask;
    EXPECT_TRUE(rebar.GetBandInfo(index, &info));
    return info;
}

// Supplies a frame window with at most one rebar in it, on top of the registry section of the base
// fixture. A test builds a bar with MakeRebar, saves or restores through the frame, and then
// compares the raw registry bytes with what the control reports.
class RebarStateTest : public RegistryFixture
{
public:
    RebarStateTest() : RegistryFixture("OrvaneRebarTest") {}

protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        // The framework must be initialised before the first window is created. A fatal failure in
        // SetUp skips the test body but still runs TearDown, which therefore has to cope with a
        // rebar that was never made.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "Rebar frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700,
                                   300, nullptr, nullptr));
    }
    void TearDown() override
    {
        // The bar goes before its parent, because destroying the frame also destroys its child
        // windows, and the rebar object would then outlive its window.
        DestroyRebar();
        frame.DestroyWindow();
        RegistryFixture::TearDown();
    }

public:
    // These members are public because the case table below reaches them through a RebarStateTest
    // reference. The test classes derive from this one, and protected access through a base
    // reference does not compile. The section ends in a backslash so that a key name can be
    // appended directly.
    std::string Section() const { return Base() + "\\Browser\\"; }
    std::string RebarKey() const { return Section() + "UIRebar-" + std::to_string(kRebarId); }

    // A new rebar with the given bands in the given order; the child sizes
    // are scaled so that a second rebar differs from a saved one.
    void MakeRebar(std::initializer_list<int> order, UINT scale = 1)
    {
        // The old bar has to go first: the new one takes the same control id under the same frame,
        // and the id decides the registry key.
        DestroyRebar();
        rebar.reset(new CUIReBar);
        ASSERT_TRUE(rebar->Create(&frame, RBS_VARHEIGHT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | CBRS_ALIGN_TOP,
                                  kRebarId));
        // One row high: a bar does not size itself, and the control fills
        // a taller window with more rows.
        rebar->MoveWindow(0, 0, 680, 30);
        for (int index : order) {
            const BandSpec& spec = kBands[index];
            // For a child window the menu argument is the control id. That id is what the IDs
            // value records and what ChildOrder reads back.
            HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, rebar->GetSafeHwnd(),
                                           (HMENU)(INT_PTR)spec.childId, nullptr, nullptr);
            ASSERT_NE(nullptr, child);
            REBARBANDINFOA info;
            memset(&info, 0, sizeof(info));
            info.cbSize = sizeof(info);
            // The control takes only the members whose bits are set here.
            info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
            info.fStyle = spec.style;
            info.hwndChild = child;
            // With scale 2 the first band gets a minimum of 80 by 40, ID 2 and ideal width 180,
            // while cx stays 150. Band IDs thus differ between a saved and a fresh bar, and only
            // the child ids connect the two.
            info.cxMinChild = spec.cxMinChild * scale;
            info.cyMinChild = spec.cyMinChild * scale;
            info.cx = spec.cx;
            info.wID = spec.wID * scale;
            info.cxIdeal = spec.cxIdeal * scale;
            // An index of -1 appends, so the bands end up in the order of the list.
            ASSERT_TRUE(rebar->InsertBand((UINT)-1, &info));
        }
    }

    // Can be called repeatedly or with no bar at all. The window is destroyed while its object
    // still exists; the handle is checked because Create may have failed.
    void DestroyRebar()
    {
        if (rebar && rebar->GetSafeHwnd() != nullptr)
            rebar->DestroyWindow();
        rebar.reset();
    }

    // Gives the order of the live bands by asking the control for each band's child, so it shows a
    // move that the child windows themselves would not reveal.
    std::vector<int> ChildOrder()
    {
        std::vector<int> ids;
        for (UINT i = 0; i < rebar->GetBandCount(); i++)
            ids.push_back(::GetDlgCtrlID(QueryBand(*rebar, i, RBBIM_CHILD).hwndChild));
        return ids;
    }

    CWnd frame;
    std::unique_ptr<CUIReBar> rebar;
};

// Packing works on plain memory, so this test needs neither the fixture nor a window.
TEST(RebarRecord, PacksTheTwentyFieldsAtFourByteSteps)
{
    // Every field a distinct value, so that a field read from the wrong
    // offset shows.
    REBARBANDINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = 0x0B61;
    info.fStyle = 0x0102;
    info.clrFore = 0x00030405;
    info.clrBack = 0x00060708;
    info.cch = 9;
    info.iImage = -2;
    info.cxMinChild = 11;
    info.cyMinChild = 12;
    info.cx = 13;
    info.wID = 14;
    info.cyChild = 15;
    info.cyMaxChild = 16;
    info.cyIntegral = 17;
    info.cxIdeal = 18;
    info.lParam = 19;
    info.cxHeader = 20;
    BYTE record[CUIRebarLayoutStore::kStoredRecordSize];
    // The buffer starts as 0xCC, so a slot that PackBandInfo leaves unwritten does not pass for a
    // stored zero.
    memset(record, 0xCC, sizeof(record));
    CUIRebarLayoutStore::PackBandInfo(info, record);
    Bytes bytes(record, record + sizeof(record));
    // Entry i is the field at offset 4 * i. Entries 5, 8 and 12 (offsets 20, 32 and 48) are the
    // text pointer, child window and background bitmap, which are stored as zero because such
    // values mean nothing in a later session.
    const UINT expected[20] = {80, 0x0B61, 0x0102, 0x00030405, 0x00060708, 0, 9, (UINT)-2, 0, 11,
                               12, 13,     0,      14,         15,         16, 17, 18, 19, 20};
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(expected[i], Le32(bytes, 4 * i)) << "field at " << 4 * i;

    // This structure is not cleared first, so UnpackBandInfo has to set the checked members
    // itself, the two null pointers included.
    REBARBANDINFOA back;
    CUIRebarLayoutStore::UnpackBandInfo(record, back);
    // The control gets its own record size back, not the stored 80.
    EXPECT_EQ((UINT)sizeof(REBARBANDINFOA), back.cbSize);
    EXPECT_EQ(info.fMask, back.fMask);
    EXPECT_EQ(info.fStyle, back.fStyle);
    EXPECT_EQ(info.clrFore, back.clrFore);
    EXPECT_EQ(info.clrBack, back.clrBack);
    EXPECT_EQ(info.iImage, back.iImage);
    EXPECT_EQ(info.cxMinChild, back.cxMinChild);
    EXPECT_EQ(info.cyMinChild, back.cyMinChild);
    EXPECT_EQ(info.cx, back.cx);
    EXPECT_EQ(info.wID, back.wID);
    EXPECT_EQ(info.cyChild, back.cyChild);
    EXPECT_EQ(info.cyMaxChild, back.cyMaxChild);
    EXPECT_EQ(info.cyIntegral, back.cyIntegral);
    EXPECT_EQ(info.cxIdeal, back.cxIdeal);
    EXPECT_EQ(info.lParam, back.lParam);
    EXPECT_EQ(info.cxHeader, back.cxHeader);
    EXPECT_EQ(nullptr, back.hwndChild);
    EXPECT_EQ(nullptr, back.lpText);
}

TEST_F(RebarStateTest, SaveWritesEightyByteRecordsAndChildIds)
{
    MakeRebar({0, 1, 2});
    CUIRebarLayoutStore::SaveAll(Section().c_str(), &frame);

    RawValue ids = ReadRaw(RebarKey(), "IDs");
    ASSERT_TRUE(ids.found);
    EXPECT_EQ((DWORD)REG_BINARY, ids.type);
    // Three ids of 4 bytes, and below three records of 80 bytes. Both sizes are asserted because
    // Le32 indexes into these bytes without a check.
    ASSERT_EQ(12u, ids.bytes.size());
    RawValue rbi = ReadRaw(RebarKey(), "RBI");
    ASSERT_TRUE(rbi.found);
    EXPECT_EQ((DWORD)REG_BINARY, rbi.type);
    ASSERT_EQ(240u, rbi.bytes.size());
    EXPECT_EQ(2u, CountValues(RebarKey()));

    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const BandSpec& spec = kBands[i];
        EXPECT_EQ((UINT)spec.childId, Le32(ids.bytes, 4 * i));
        // What the control reports, read independently in its native form.
        REBARBANDINFOA reported = QueryBand(*rebar, i, 0xB71);
        size_t r = 80 * i;
        EXPECT_EQ(80u, Le32(rbi.bytes, r + 0));
        // The report was asked for with 0xB71, which is this mask plus RBBIM_CHILD (0x10). The
        // child bit must not reach the stored mask.
        EXPECT_EQ(0xB61u, Le32(rbi.bytes, r + 4));
        EXPECT_EQ(reported.fStyle, Le32(rbi.bytes, r + 8));
        EXPECT_TRUE(Le32(rbi.bytes, r + 8) & spec.style);
        EXPECT_EQ(0u, Le32(rbi.bytes, r + 20)); // text
        EXPECT_EQ(0u, Le32(rbi.bytes, r + 32)); // child window
        // Of the three bands only the second has RBBS_FIXEDSIZE, so it gets 4 and the others 0.
        // Going by the style bit keeps the check right if kBands is reordered.
        UINT allowance = (spec.style & RBBS_FIXEDSIZE) ? 4 : 0;
        EXPECT_EQ(reported.cxMinChild + allowance, Le32(rbi.bytes, r + 36));
        EXPECT_EQ(spec.cyMinChild, Le32(rbi.bytes, r + 40));
        EXPECT_EQ(reported.cyMinChild, Le32(rbi.bytes, r + 40));
        EXPECT_EQ(reported.cx, Le32(rbi.bytes, r + 44));
        EXPECT_EQ(0u, Le32(rbi.bytes, r + 48)); // background bitmap
        EXPECT_EQ(spec.wID, Le32(rbi.bytes, r + 52));
        EXPECT_EQ(reported.cyChild, Le32(rbi.bytes, r + 56));
        EXPECT_EQ(reported.cyMaxChild, Le32(rbi.bytes, r + 60));
        EXPECT_EQ(reported.cyIntegral, Le32(rbi.bytes, r + 64));
        EXPECT_EQ(spec.cxIdeal, Le32(rbi.bytes, r + 68));
        EXPECT_EQ(0u, Le32(rbi.bytes, r + 72)); // parameter not asked for
        EXPECT_EQ(reported.cxHeader, Le32(rbi.bytes, r + 76));
    }
    // The fixed-size band: its stored minimum width is 4 more than reported.
    EXPECT_EQ(QueryBand(*rebar, 1, RBBIM_CHILDSIZE).cxMinChild + 4, Le32(rbi.bytes, 80 + 36));
}

TEST_F(RebarStateTest, RestorePutsBandsBackInStoredOrderWithStoredSizes)
{
    // Saved as third, first, second.
    MakeRebar({2, 0, 1});
    // Record 0 now describes child 103, record 1 child 101 and record 2 child 102.
    CUIRebarLayoutStore::SaveAll(Section().c_str(), &frame);
    RawValue saved = ReadRaw(RebarKey(), "RBI");
    ASSERT_EQ(240u, saved.bytes.size());

    // A fresh rebar in first, second, third order with other sizes.
    MakeRebar({0, 1, 2}, 2);
    // Confirms the starting order, so that the order after the restore can only come from the
    // restore.
    ASSERT_EQ((std::vector<int>{101, 102, 103}), ChildOrder());
    CUIRebarLayoutStore::RestoreAll(Section().c_str(), &frame);
    EXPECT_EQ((std::vector<int>{103, 101, 102}), ChildOrder());
    for (UINT j = 0; j < 3; j++) {
        SCOPED_TRACE(j);
        REBARBANDINFOA band = QueryBand(*rebar, j, RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_IDEALSIZE);
        // Live band j must match record j, since the bands now stand in stored order. For j = 0
        // that means ID 3 and minimum height 24, where the fresh bar had 6 and 48 for the same
        // child.
        EXPECT_EQ(Le32(saved.bytes, 80 * j + 8), band.fStyle);
        EXPECT_EQ(Le32(saved.bytes, 80 * j + 40), band.cyMinChild);
        EXPECT_EQ(Le32(saved.bytes, 80 * j + 52), band.wID);
        EXPECT_EQ(Le32(saved.bytes, 80 * j + 68), band.cxIdeal);
        // A fixed-size band is stored 4 wider than the control reports it, so its width would not
        // compare equal.
        if (!(band.fStyle & RBBS_FIXEDSIZE))
            EXPECT_EQ(Le32(saved.bytes, 80 * j + 36), band.cxMinChild);
    }
    // The stored bytes are not changed by a restore.
    EXPECT_EQ(saved.bytes, ReadRaw(RebarKey(), "RBI").bytes);
}

// A restore is all or nothing. Each case saves a good state, builds a different bar, spoils one
// thing, and then expects both the order and the sizes of that bar to stay.
TEST_F(RebarStateTest, StoredStateThatDoesNotFitLeavesTheRebarUnchanged)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and get the test through t.
        void (*change)(RebarStateTest& t);
    };
    const Case cases[] = {
        {"rebar gained a band", [](RebarStateTest& t) {
             // The fourth band's child, 104, is missing from the three stored ids.
             HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, t.rebar->GetSafeHwnd(),
                                            (HMENU)104, nullptr, nullptr);
             REBARBANDINFOA info;
             memset(&info, 0, sizeof(info));
             info.cbSize = sizeof(info);
             info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
             info.hwndChild = child;
             info.cxMinChild = 30;
             info.cyMinChild = 20;
             t.rebar->InsertBand((UINT)-1, &info);
         }},
        {"short RBI", [](RebarStateTest& t) {
             RawValue rbi = ReadRaw(t.RebarKey(), "RBI");
             // Two whole records for three ids.
             rbi.bytes.resize(160);
             WriteRaw(t.RebarKey(), "RBI", REG_BINARY, rbi.bytes);
         }},
        {"junk after the RBI records", [](RebarStateTest& t) {
             RawValue rbi = ReadRaw(t.RebarKey(), "RBI");
             // The length grows to 320, still a multiple of 80, so only a comparison with the
             // number of bands or ids finds the extra record.
             rbi.bytes.resize(rbi.bytes.size() + 80, 0x5A);
             WriteRaw(t.RebarKey(), "RBI", REG_BINARY, rbi.bytes);
         }},
        {"a record of another size", [](RebarStateTest& t) {
             RawValue rbi = ReadRaw(t.RebarKey(), "RBI");
             // Record 0 is still good here. A restore that applied records while reading them
             // would have changed a band before it met the bad one.
             rbi.bytes[80] = 0x4C; // the second record claims 76 bytes
             WriteRaw(t.RebarKey(), "RBI", REG_BINARY, rbi.bytes);
         }},
        {"a record with a field never saved", [](RebarStateTest& t) {
             RawValue rbi = ReadRaw(t.RebarKey(), "RBI");
             // Byte 4 is the low byte of the first record's mask. With the child bit set, the zero
             // stored at offset 32 would count as the band's child window.
             rbi.bytes[4] |= RBBIM_CHILD;
             WriteRaw(t.RebarKey(), "RBI", REG_BINARY, rbi.bytes);
         }},
        {"IDs as a string", [](RebarStateTest& t) {
             // Twelve bytes, as many as three ids take, so the type alone gives it away.
             WriteRaw(t.RebarKey(), "IDs", REG_SZ, {'1', '0', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0});
         }},
        {"no IDs", [](RebarStateTest& t) {
             // The key and RBI stay, so opening the key succeeds and only the read of IDs fails.
             HKEY key = nullptr;
             ::RegOpenKeyExA(HKEY_CURRENT_USER, t.RebarKey().c_str(), 0, KEY_ALL_ACCESS, &key);
             ::RegDeleteValueA(key, "IDs");
             ::RegCloseKey(key);
         }},
        {"no RBI", [](RebarStateTest& t) {
             HKEY key = nullptr;
             ::RegOpenKeyExA(HKEY_CURRENT_USER, t.RebarKey().c_str(), 0, KEY_ALL_ACCESS, &key);
             ::RegDeleteValueA(key, "RBI");
             ::RegCloseKey(key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the damage of the previous case.
        DeleteTree(Base());
        MakeRebar({2, 0, 1});
        CUIRebarLayoutStore::SaveAll(Section().c_str(), &frame);
        MakeRebar({0, 1, 2}, 2);
        c.change(*this);
        // Taken after the change, because the first case adds a band that belongs to the expected
        // order.
        std::vector<int> before = ChildOrder();
        // The first band is 40 high at least in the fresh bar, but 24 in stored record 0, so sizes
        // applied without a move also show.
        UINT cyBefore = QueryBand(*rebar, 0, RBBIM_CHILDSIZE).cyMinChild;
        CUIRebarLayoutStore::RestoreAll(Section().c_str(), &frame);
        EXPECT_EQ(before, ChildOrder());
        EXPECT_EQ(cyBefore, QueryBand(*rebar, 0, RBBIM_CHILDSIZE).cyMinChild);
    }
}

// TRUE from SaveRebar or RestoreRebar also covers a window that is not a toolkit bar, so a walk
// can go on to the next one. FALSE comes from a bar whose stored key is missing.
TEST_F(RebarStateTest, WalkSkipsOtherWindowsAndStopsAtAMissingKey)
{
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), &frame, 77));
    // Rebar windows that are not the toolkit's bars: one no object owns,
    // and the framework's plain rebar control.
    HWND foreign = ::CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD, 0, 0, 100, 30, frame.GetSafeHwnd(), (HMENU)78,
                                     nullptr, nullptr);
    ASSERT_NE(nullptr, foreign);
    CReBarCtrl control;
    ASSERT_TRUE(control.Create(WS_CHILD, CRect(0, 0, 100, 30), &frame, 79));
    EXPECT_TRUE(CUIRebarLayoutStore::SaveRebar(plain.GetSafeHwnd(), Section().c_str()));
    for (HWND other : {foreign, control.GetSafeHwnd()}) {
        EXPECT_TRUE(CUIRebarLayoutStore::SaveRebar(other, Section().c_str()));
        EXPECT_TRUE(CUIRebarLayoutStore::RestoreRebar(other, Section().c_str()));
    }
    // Control ids 78 and 79 would have produced these key names.
    EXPECT_FALSE(KeyExists(Section() + "UIRebar-78"));
    EXPECT_FALSE(KeyExists(Section() + "UIRebar-79"));

    MakeRebar({0, 1, 2});
    // Nothing has been saved under this bar's id in this test, so there is no key to open.
    EXPECT_FALSE(CUIRebarLayoutStore::RestoreRebar(rebar->GetSafeHwnd(), Section().c_str()));
    EXPECT_EQ((std::vector<int>{101, 102, 103}), ChildOrder());
    // A rebar without bands gets its key and nothing in it.
    DestroyRebar();
    rebar.reset(new CUIReBar);
    ASSERT_TRUE(rebar->Create(&frame, 0, WS_CHILD, kRebarId));
    EXPECT_TRUE(CUIRebarLayoutStore::SaveRebar(rebar->GetSafeHwnd(), Section().c_str()));
    EXPECT_TRUE(KeyExists(RebarKey()));
    // Neither IDs nor RBI is written when there are no bands.
    EXPECT_EQ(0u, CountValues(RebarKey()));
    ::DestroyWindow(foreign);
    control.DestroyWindow();
}

} // namespace
