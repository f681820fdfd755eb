// The toolbar's saved state: the registry values of a bar and of the class
// options, a "restart" that re-creates a bar and restores its items and
// visibility, damaged data, and loading from toolbar resources (written into
// a scratch module) including images that fail to load.
#include "UiTestSupport.h"
#include "DamagedValues.h"
#include "DockTestFrame.h"

#include <string.h>
#include <string>
#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Each test builds a real bar in a test frame window, saves, merges or loads its state, and
// compares the result with a short text form of its items or with raw registry data. The base
// fixture supplies a registry location and a workspace whose data version decides the archive
// layout, so the version must be set before anything is saved. A derived fixture adds a temporary
// module as the resource source for bars loaded by resource id. Several settings, images and sizes
// belong to the bar class and not to one bar, so tests and fixtures set them back for whatever
// runs next.
const UINT kBarId = 0xE800;

class ToolBarStateTest : public RegistryFixture
{
protected:
    ToolBarStateTest() : RegistryFixture("OrvaneToolBarState") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // The image map is reached through a global accessor, so entries from an earlier test
        // would otherwise still be there.
        GetCommandImageMap()->Clear();
        // The pinned archive bytes below hold for version 2.20. Later versions append values: the
        // version test expects 4 more bytes at 6.20 and 8 more at 7.0 for a one-button bar.
        workspace.dataVersionMajor = 2;
        workspace.dataVersionMinor = 20;
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(30, 30, 530, 330)));
    }
    void TearDown() override
    {
        // A test may have destroyed the frame window already, so only a live one is destroyed
        // here.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        // Messages still queued from the window's destruction are handled before the temporary
        // handle maps are emptied and the registry fixture is torn down.
        PumpMessages();
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }
    // Builds a docked bar from command ids, where 0 means a separator. Only buttons take an image
    // number: {100, 101, 0, 102} gives images 0, 1 and 2 to the three commands. Answers FALSE if
    // the window can't be created, otherwise the result of docking.
    BOOL MakeBar(CUIToolBar& bar, std::initializer_list<UINT> ids)
    {
        if (!bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kBarId))
            return FALSE;
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        int image = 0;
        for (UINT id : ids) {
            if (id == 0)
                bar.InsertSeparator();
            else
                bar.InsertButton(new CUIToolbarButton(id, image++));
        }
        // This text is what the tests read back as the "Name" value and at the end of the archive.
        bar.SetWindowText("Standard");
        return frame->dockManager.DockBarToEdge(&bar, 0, nullptr);
    }
    // Writes the items in order, separated by commas, with a bar for a separator. A bar made from
    // {100, 0, 101} reads "100,|,101", so one string comparison checks ids, order and separators
    // together.
    std::string Ids(CUIToolBar& bar)
    {
        std::string s;
        for (int i = 0; i < bar.GetButtonCount(); i++) {
            if (!s.empty())
                s += ",";
            s += bar.GetButton(i)->IsSeparator() ? "|" : std::to_string(bar.GetItemId(i));
        }
        return s;
    }
    // The key ends in the control id in decimal: 0xE800 is 59392. Changing kBarId means changing
    // this string too.
    std::string BarKey() const { return Base() + "\\ORToolBars\\ORToolBar-59392"; }
    std::string ParamsKey() const { return Base() + "\\ORToolBars\\ORToolbarParameters"; }

    CUIWorkspace workspace;
    CTestDockFrame* frame = nullptr;
};

TEST_F(ToolBarStateTest, SavedBarValuesHaveTheirTypesAndPinnedArchiveBytes)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {100, 0}));
    // A one-character label puts the length byte 0x01 and 'A' into the pinned bytes, while the
    // separator, which has no label, shows a single 0x00 there.
    bar.GetButton(0)->m_strText = "A";
    ASSERT_TRUE(bar.SaveState(nullptr));

    RawValue name = ReadRaw(BarKey(), "Name");
    ASSERT_TRUE(name.found);
    EXPECT_EQ(name.type, (DWORD)REG_SZ);
    EXPECT_EQ(std::string((const char*)name.bytes.data()), "Standard");

    RawValue buttons = ReadRaw(BarKey(), "Buttons");
    ASSERT_TRUE(buttons.found);
    EXPECT_EQ(buttons.type, (DWORD)REG_BINARY);
    // Numbers are stored low byte first, so 0x00, 0x20, 0x00, 0x00 is 0x2000, the value of
    // CBRS_ALIGN_TOP. The item count starts at offset 8, which the damaged-state test relies on
    // when it overwrites the count.
    Bytes expected = {
        0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,   // base bar: top alignment, visible
        0x02, 0x00,                                       // two items
        0xFF, 0xFF, 0x01, 0x00, 0x10, 0x00,               // new class, schema 1, 16-character name
    };
    // The class name follows without a terminating zero, because its length, 0x10, was written
    // just before it.
    for (const char* p = "CUIToolbarButton"; *p; ++p)
        expected.push_back((BYTE)*p);
    // The item begins with its command id, 0x64 or 100, and its label comes after 12 bytes. In all
    // it takes 12 + 2 + 16 = 30 bytes.
    const Bytes first = {0x64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 'A', 0, 0, 0, 0,
                         0,    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    expected.insert(expected.end(), first.begin(), first.end());
    // The tag 0x8001 refers back to the class already named, so neither schema nor name is
    // repeated. The item itself is one byte shorter than the first, 29 bytes, since its label is
    // empty.
    const Bytes second = {0x01, 0x80,                                  // the same class again
                          0,    0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x00,  // separator, width 0
                          0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    expected.insert(expected.end(), second.begin(), second.end());
    // The window text closes the archive, again with a length byte in front: 0x08 for the eight
    // letters of "Standard".
    const Bytes tail = {0, 0, 0, 0, 0x08, 'S', 't', 'a', 'n', 'd', 'a', 'r', 'd'};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Hex(buttons.bytes), Hex(expected));
    EXPECT_FALSE(ReadRaw(BarKey(), "OriginalItems").found) << "only with the smart resource update";
}

TEST_F(ToolBarStateTest, LaterStampAddsOneBaseValueAfterTheWindowText)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {100}));
    // The first case is the baseline, so it must stay a version without extra values. The bar has
    // exactly one button, so a value stored per item counts once: 4 bytes for the base value plus
    // 4 for the flag make 8 at 7.0.
    struct Case
    {
        int major, minor;
        size_t extra;
    } cases[] = {{2, 20, 0}, {6, 10, 0}, {6, 20, 4}, {7, 0, 8}};   // 7.0 also stores the item's visible flag
    size_t plain = 0;
    for (const Case& c : cases) {
        workspace.dataVersionMajor = c.major;
        workspace.dataVersionMinor = c.minor;
        CMemFile file(256);
        {
            CArchive ar(&file, CArchive::store);
            bar.ArchiveState(ar);
            // Closing writes out what the archive still buffers. Without it the file length
            // measured below could be too short.
            ar.Close();
        }
        const size_t length = (size_t)file.GetLength();
        if (plain == 0)
            plain = length;
        EXPECT_EQ(length, plain + c.extra) << "version " << c.major << "." << c.minor;
        // Writing left the position at the end of the file. The version is still the one used for
        // writing, so the reader expects the same layout.
        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        bar.ArchiveState(in);
        EXPECT_EQ(Ids(bar), "100") << "reads back at version " << c.major << "." << c.minor;
        EXPECT_TRUE(in.IsBufferEmpty()) << "every stored byte is consumed";
    }
    workspace.dataVersionMajor = 2;
    workspace.dataVersionMinor = 20;
}

// The first bar changes its items before saving: removing index 1 leaves 100, a separator and 102,
// and 103 is then added at index 3. The second bar is built with the unchanged four items, so the
// expected "100,|,102,103" can only come from the saved state.
TEST_F(ToolBarStateTest, RestartRestoresItemsLabelsAndVisibility)
{
    {
        CUIToolBar bar;
        ASSERT_TRUE(MakeBar(bar, {100, 101, 0, 102}));
        ASSERT_TRUE(bar.RemoveButton(1));
        bar.InsertButton(new CUIToolbarButton(103, 3, "Extra"));
        bar.SetButtonTextMode(3, "Extra", TRUE, FALSE);
        // Three style bits are set, but only the checkbox bit may come back. It describes the kind
        // of button, while checked and pressed are momentary.
        bar.GetButton(0)->m_nStyle |= UITB_CHECKED | UITB_PRESSED | UITB_CHECKBOX;
        bar.ShowBar(FALSE, FALSE, FALSE);
        ASSERT_TRUE(bar.SaveState(nullptr));
        // The window is gone before a second bar with the same control id, and so the same
        // registry key, is created in the frame.
        bar.DestroyWindow();
    }
    CUIToolBar restarted;
    ASSERT_TRUE(MakeBar(restarted, {100, 101, 0, 102}));
    ASSERT_TRUE(restarted.LoadState(nullptr));
    EXPECT_EQ(Ids(restarted), "100,|,102,103");
    EXPECT_STREQ((LPCSTR)restarted.GetButtonText(3), "Extra");
    EXPECT_TRUE(restarted.GetButton(3)->m_showText);
    EXPECT_FALSE(restarted.GetButton(3)->m_showImage);
    EXPECT_EQ(restarted.GetButtonStyle(0), (UINT)UITB_CHECKBOX) << "checked and pressed are not restored";
    EXPECT_FALSE(restarted.GetRecentVisibleState()) << "a bar saved hidden is loaded as hidden";
}

// A damaged state is dropped whole: the load answers FALSE, the bar keeps
// the items, labels, name and alignment it was built with, and the bar's
// key is gone, so that the next save writes it afresh.
TEST_F(ToolBarStateTest, MissingOrDamagedStateLeavesTheBarAsBuilt)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {100, 0, 101, 102}));
    EXPECT_FALSE(bar.LoadState(nullptr)) << "nothing saved";
    EXPECT_EQ(Ids(bar), "100,|,101,102") << "the bar keeps its items";

    ASSERT_TRUE(bar.SaveState(nullptr));
    // These bytes serve twice: the damaged forms are derived from them, and every later save must
    // reproduce them exactly.
    const RawValue good = ReadRaw(BarKey(), "Buttons");
    ASSERT_TRUE(good.found);
    const DWORD style = bar.GetBarStyle();
    std::vector<DamagedForm> forms = DamagedForms(good.bytes);
    // After the base bar's alignment and visibility, the item list's count.
    forms.push_back({"an absurd count", REG_BINARY, WithAbsurdCount(good.bytes, 8)});
    // The same bar goes through all forms without being rebuilt, so anything a failed load changed
    // would show in the checks of that round or in the bytes saved at its end.
    for (const DamagedForm& form : forms) {
        ASSERT_TRUE(WriteRaw(BarKey(), "Buttons", form.type, form.bytes)) << form.what;
        EXPECT_FALSE(bar.LoadState(nullptr)) << form.what << ": read as good";
        EXPECT_EQ(Ids(bar), "100,|,101,102") << form.what;
        CString name;
        bar.GetWindowText(name);
        EXPECT_STREQ((LPCSTR)name, "Standard") << form.what;
        EXPECT_EQ(bar.GetBarStyle(), style) << form.what;
        EXPECT_FALSE(KeyExists(BarKey())) << form.what << ": the damaged state was kept";
        // The failed load removed the key, so this save also gives the next round a complete state
        // to damage.
        ASSERT_TRUE(bar.SaveState(nullptr));
        EXPECT_EQ(ReadRaw(BarKey(), "Buttons").bytes, good.bytes) << form.what << ": not written afresh";
    }
}

// The merge compares the resource's items at the time of saving with those of now and applies the
// difference to the bar. In the first case 101 has gone and 103 is new, standing between 100 and
// 102, so the bar ends as "100,103,102". Equal lists must leave the bar alone and report no
// change.
TEST_F(ToolBarStateTest, OriginalItemsMergeAddsAndRemovesCommandsOfAChangedResource)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {100, 101, 102}));
    struct Case
    {
        std::initializer_list<UINT> savedOriginal;
        std::initializer_list<UINT> nowOriginal;
        const char* items;
        bool modified;
    } cases[] = {
        {{100, 101, 102}, {100, 103, 102}, "100,103,102", true},
        {{100, 101, 102}, {100, 101, 102}, "100,101,102", false},
        {{100, 101, 102}, {100, 101, 102, 0, 104}, "100,101,102,|,104", true},
    };
    for (const Case& c : cases) {
        bar.RemoveAllButtons();
        for (UINT id : {100u, 101u, 102u})
            bar.InsertButton(new CUIToolbarButton(id, 0));
        // The list is the bar's own, returned by reference. It holds plain pointers, so the old
        // buttons are deleted one by one before the new ones go in.
        CObList& original = bar.GetOriginalItems();
        while (!original.IsEmpty())
            delete original.RemoveHead();
        for (UINT id : c.nowOriginal)
            original.AddTail(new CUIToolbarButton(id, -1, nullptr, FALSE, TRUE));
        CObList saved;
        for (UINT id : c.savedOriginal)
            saved.AddTail(new CUIToolbarButton(id, -1, nullptr, FALSE, TRUE));
        EXPECT_EQ(bar.MergeOriginalItems(saved) != FALSE, c.modified);
        // One bar runs through all cases, so the modified flag set by the first case must not
        // survive into the second, which expects false.
        EXPECT_EQ(bar.IsStateModified() != FALSE, c.modified);
        EXPECT_EQ(Ids(bar), c.items);
        // Buttons still in this local list after the merge are released here, as the list does not
        // delete what it points to.
        while (!saved.IsEmpty())
            delete saved.RemoveHead();
    }
}

TEST_F(ToolBarStateTest, ParametersAreThirtyTwoBitValuesAndAPartialKeyReadsWhatItHas)
{
    // The settings get known values first, so that the bytes read back below can be compared with
    // them.
    GetVisualManager()->SetLook2000(TRUE);
    CUIToolBar::s_showTooltips = TRUE;
    CUIToolBar::s_menuAnimation = 2;
    ASSERT_TRUE(CUIToolBar::SaveParameters(nullptr));
    const char* ints[] = {"Tooltips",    "ShortcutKeys", "LargeIcons",           "MenuAnimation",
                          "RecentlyUsedMenus", "MenuShadows", "ShowAllMenusAfterDelay", "Look2000"};
    for (const char* name : ints) {
        RawValue v = ReadRaw(ParamsKey(), name);
        ASSERT_TRUE(v.found) << name;
        EXPECT_EQ(v.type, (DWORD)REG_DWORD) << name;
        EXPECT_EQ(v.bytes.size(), 4u) << name;
    }
    // A DWORD is stored low byte first, so a small value such as 2 appears in byte 0.
    EXPECT_EQ(ReadRaw(ParamsKey(), "MenuAnimation").bytes[0], 2);
    EXPECT_EQ(ReadRaw(ParamsKey(), "Look2000").bytes[0], 1);
    EXPECT_EQ(ReadRaw(ParamsKey(), "CommandsUsage").type, (DWORD)REG_BINARY);

    // With the key emptied and only "Tooltips" written back, the load has one value to find and
    // must treat the others as absent. The failure result does not mean nothing was read.
    DeleteTree(ParamsKey());
    ASSERT_TRUE(WriteRaw(ParamsKey(), "Tooltips", REG_DWORD, {0, 0, 0, 0}));
    EXPECT_FALSE(CUIToolBar::LoadParameters(nullptr)) << "not every value was there";
    EXPECT_FALSE(CUIToolBar::s_showTooltips) << "the value that exists is read";
    EXPECT_EQ(CUIToolBar::s_menuAnimation, 0) << "menu animation falls back to 0";
    EXPECT_FALSE(GetVisualManager()->IsLook2000()) << "the Office 2000 flag is cleared";
    CUIToolBar::s_showTooltips = TRUE;

    DeleteTree(Base() + "\\ORToolBars");
    // Set to FALSE beforehand, so that a load which turned tooltips on despite the missing key
    // would be noticed.
    CUIToolBar::s_showTooltips = FALSE;
    EXPECT_FALSE(CUIToolBar::LoadParameters(nullptr));
    EXPECT_FALSE(CUIToolBar::s_showTooltips) << "a missing key changes nothing";
    EXPECT_FALSE(CUIToolBar::LoadLargeIconsSetting(nullptr));
    // The setting is static and outlives this test, so it is turned on again for the next one.
    CUIToolBar::s_showTooltips = TRUE;
}

// ---- Toolbar resources in a scratch module ----

Bytes ToolbarRecord(std::initializer_list<WORD> ids)
{
    // The header is four 16-bit numbers, low byte first: version 1, image width 16, image height
    // 15 and the item count. The ids follow, 0 for a separator. {100, 0, 101} gives count 3 and 8
    // + 6 = 14 bytes. Only the low byte of the count is filled, so a record holds at most 255 ids.
    Bytes b = {1, 0, 16, 0, 15, 0, (BYTE)ids.size(), 0};
    for (WORD id : ids) {
        b.push_back((BYTE)id);
        b.push_back((BYTE)(id >> 8));
    }
    return b;
}

// A packed 24-bit DIB of n 16 x 15 grey images.
Bytes BitmapRecord(int images)
{
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof(h);
    h.biWidth = 16 * images;
    h.biHeight = 15;
    h.biPlanes = 1;
    h.biBitCount = 24;
    // Each DIB row is padded to a multiple of 4 bytes. Two images are 32 pixels wide, which makes
    // 96 bytes and needs no padding.
    const int stride = (h.biWidth * 3 + 3) & ~3;
    // A bitmap resource starts directly with the info header, without the file header of a .bmp
    // file. At 24 bits there is no colour table, so the pixels follow at once.
    Bytes b((const BYTE*)&h, (const BYTE*)&h + sizeof(h));
    b.resize(b.size() + (size_t)stride * 15, 0x80);
    return b;
}

// Copies a system DLL to the temp directory, adds toolbar and bitmap resources to the copy and
// maps it for resource lookup. The module handle stays null if the copy, the start or end of the
// update, or the load fails, and the fixture checks for that.
class ResourceModule
{
public:
    ResourceModule()
    {
        char system[MAX_PATH];
        char temp[MAX_PATH];
        ::GetSystemDirectoryA(system, sizeof(system));
        ::GetTempPathA(sizeof(temp), temp);
        source = std::string(system) + "\\msimg32.dll";
        // The process id keeps test programs running at the same time from sharing one file.
        path = std::string(temp) + "orvane-toolbar-res-" + std::to_string(::GetCurrentProcessId()) + ".dll";
        if (!::CopyFileA(source.c_str(), path.c_str(), FALSE))
            return;
        // FALSE keeps the resources the copied DLL already has.
        HANDLE update = ::BeginUpdateResourceA(path.c_str(), FALSE);
        if (!update)
            return;
        Bytes good = ToolbarRecord({100, 0, 101});
        Bytes image = BitmapRecord(2);
        Bytes orphan = ToolbarRecord({200, 201});
        ::UpdateResourceA(update, MAKEINTRESOURCEA(0xF1), MAKEINTRESOURCEA(300), 0, good.data(), (DWORD)good.size());
        ::UpdateResourceA(update, RT_BITMAP, MAKEINTRESOURCEA(300), 0, image.data(), (DWORD)image.size());
        // 301 has no bitmap of its own.
        ::UpdateResourceA(update, MAKEINTRESOURCEA(0xF1), MAKEINTRESOURCEA(301), 0, orphan.data(),
                          (DWORD)orphan.size());
        // FALSE commits the update. The new resources are in the file only after this call, so the
        // module is loaded afterwards.
        if (!::EndUpdateResourceA(update, FALSE))
            return;
        // Loaded as data, the module serves its resources but none of its code runs.
        module = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    // The module is released first, because Windows does not delete a file that is still mapped as
    // a loaded module.
    ~ResourceModule()
    {
        if (module)
            ::FreeLibrary(module);
        ::DeleteFileA(path.c_str());
    }
    std::string source;
    std::string path;
    HMODULE module = nullptr;
};

class ToolBarResourceTest : public ToolBarStateTest
{
protected:
    void SetUp() override
    {
        ToolBarStateTest::SetUp();
        ASSERT_NE(resources.module, nullptr) << "scratch module from " << resources.source;
        saved = AfxGetResourceHandle();
        AfxSetResourceHandle(resources.module);
        // Toolbar images are shared by the class, so those of earlier tests are dropped before
        // this module's are loaded.
        CUIToolBar::CleanUpImages();
    }
    void TearDown() override
    {
        // The handle is put back here because the fixture's members, and with them the module, are
        // destroyed only after TearDown.
        AfxSetResourceHandle(saved);
        CUIToolBar::CleanUpImages();
        // Loading the resource changes the button size for the whole class, to 22 x 21 in the test
        // below, so fixed sizes are set again.
        CUIToolBar::SetDefaultSizes(CSize(23, 22), CSize(16, 15));
        ToolBarStateTest::TearDown();
    }
    ResourceModule resources;
    HINSTANCE saved = nullptr;
};

TEST_F(ToolBarResourceTest, ResourceGivesItemsImagesAndTheButtonSize)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {}));
    ASSERT_TRUE(bar.LoadFromResourceById(300));
    EXPECT_EQ(Ids(bar), "100,|,101");
    EXPECT_EQ(CUIToolBar::GetButtonSize(), CSize(22, 21)) << "16 x 15 images make 22 x 21 buttons";
    // The bar's images start at this offset in the shared images, so the checks are relative to
    // it: 100 has the first image and 101 the next.
    const int offset = bar.GetImagesOffset();
    EXPECT_EQ(CUIToolBar::GetDefaultImage(100), offset);
    EXPECT_EQ(CUIToolBar::GetDefaultImage(101), offset + 1) << "the separator takes no image";
    EXPECT_EQ(bar.GetButton(2)->GetImage(), offset + 1);
    EXPECT_EQ(bar.GetOriginalItems().GetCount(), 3);
    EXPECT_EQ(bar.GetResourceId(), 300);
}

// Records the reset notification a bar sends after it was rebuilt.
class CResetFrame : public CTestDockFrame
{
public:
    std::vector<WPARAM> resets;
    // Keeps the wParam of each reset message and answers it with 0. Other messages go on to the
    // base frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == GetToolbarMessage(UITBM_RESETTOOLBAR)) {
            resets.push_back(wParam);
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ToolBarResourceTest, RebuildTellsTheFrameAndRecordsTheResetItems)
{
    CResetFrame* resetFrame = new CResetFrame;
    ASSERT_TRUE(resetFrame->Make(CRect(40, 40, 440, 240)));
    CUIToolBar bar;
    // The bar is created directly because MakeBar would place it in the fixture's frame, where the
    // message would not be recorded.
    ASSERT_TRUE(bar.CreateBar(resetFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kBarId));
    ASSERT_TRUE(bar.LoadFromResourceById(300));
    // This stops the test if no message came, as the next line reads element 0.
    ASSERT_EQ(resetFrame->resets.size(), 1u);
    EXPECT_EQ(resetFrame->resets[0], (WPARAM)300) << "wParam is the resource id";
    EXPECT_EQ(bar.GetResetItems().GetCount(), 3);

    bar.RemoveButton(0);
    EXPECT_TRUE(bar.ReloadFromResource());
    EXPECT_EQ(Ids(bar), "100,|,101") << "a reload brings the resource's items back";
    EXPECT_EQ(resetFrame->resets.size(), 2u);
    // The bar goes before its parent. TearDown looks after the fixture's own frame only, so this
    // one is destroyed here.
    bar.DestroyWindow();
    resetFrame->DestroyWindow();
}

// Two different failures are tried: 301 has a toolbar record but no bitmap, and 999 has no record
// at all. In the first the ids 200 and 201 are available, so a load that replaced the items before
// it had the images would show them here.
TEST_F(ToolBarResourceTest, FailedImageLoadLeavesTheBarAsItWasAndAnswersFalse)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {7, 8}));
    EXPECT_FALSE(bar.LoadFromResourceById(301)) << "the resource's bitmap is missing";
    EXPECT_EQ(Ids(bar), "7,8");
    EXPECT_EQ(bar.GetResourceId(), 0);
    EXPECT_FALSE(bar.LoadFromResourceById(999)) << "no such toolbar resource";
    EXPECT_EQ(Ids(bar), "7,8");
}

TEST_F(ToolBarResourceTest, DamagedSavedStateFallsBackToTheResourceItems)
{
    CUIToolBar bar;
    ASSERT_TRUE(MakeBar(bar, {}));
    ASSERT_TRUE(bar.LoadFromResourceById(300));
    bar.RemoveButton(2);
    ASSERT_TRUE(bar.SaveState(nullptr));
    RawValue buttons = ReadRaw(BarKey(), "Buttons");
    ASSERT_TRUE(buttons.found);
    // At this version 8 bytes of bar data, 2 of count and 6 of class tag, schema and name length
    // come first. Cutting at 24 therefore ends the data after 8 of the 16 letters of the class
    // name, before any item is complete.
    Bytes cut(buttons.bytes.begin(), buttons.bytes.begin() + 24);
    ASSERT_TRUE(WriteRaw(BarKey(), "Buttons", REG_BINARY, cut));
    // A restart: the bar is built from its resource before its state loads.
    ASSERT_TRUE(bar.ReloadFromResource());
    EXPECT_FALSE(bar.LoadState(nullptr));
    EXPECT_EQ(Ids(bar), "100,|,101") << "cut data: the resource's items again";
}

} // namespace
