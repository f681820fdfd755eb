// The saved arrangement of the multiple-document client area ("MDITabsState"):
// its bytes pinned both ways, a damaged or cut value refused whole, and the
// arrangement found again in a new frame.
#include "UiTestSupport.h"
#include "MDITestFrame.h"

#include <sstream>
#include <string>

#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/extras/MainClientAreaState.h"

using namespace uitest;

namespace {

// Little-endian bytes written by hand, the way the value is documented.
struct ByteWriter
{
    Bytes bytes;
    // Appends the four bytes lowest first. The cast to unsigned makes the shift of a negative
    // value well defined, so -1 gives FF FF FF FF and 0x112233 gives 33 22 11 00. Returning the
    // writer lets a record be written as one chain.
    ByteWriter& I(int32_t v)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back((BYTE)((uint32_t)v >> (8 * i)));
        return *this;
    }
    // Writes one length byte and then the characters without their terminator: "a.img" gives 05
    // and five characters. The length is cast to a single byte, so the pinned names have to stay
    // short.
    ByteWriter& S(const char* s)
    {
        bytes.push_back((BYTE)strlen(s));
        bytes.insert(bytes.end(), s, s + strlen(s));
        return *this;
    }
    ByteWriter& R(int l, int t, int r, int b) { return I(l).I(t).I(r).I(b); }
};

// Runs the real writer into memory and returns a copy of the bytes. The archive is closed in its
// own scope first, because it buffers and the file holds the whole value only after the flush.
Bytes Store(const MDIClientAreaRecord& record)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        StoreMDIClientAreaRecord(ar, record);
        ar.Close();
    }
    // The length is read before Detach, which takes the buffer away from the file. From then on
    // the buffer belongs to this function, hence the free once the bytes are copied.
    const UINT size = (UINT)file.GetLength();
    BYTE* data = file.Detach();
    Bytes bytes(data, data + size);
    free(data);
    return bytes;
}

// FALSE when the archive refused the bytes.
BOOL Load(Bytes bytes, MDIClientAreaRecord& record)
{
    // The bytes come in by value because CMemFile wants a writable buffer, and the copy outlives
    // the file and the archive. Only an archive exception counts as a refusal; another exception
    // would leave the function and fail the test. The record is meant to be read only after TRUE.
    try {
        CMemFile file(bytes.data(), (UINT)bytes.size());
        CArchive ar(&file, CArchive::load);
        LoadMDIClientAreaRecord(ar, record);
        return TRUE;
    } catch (CArchiveException* e) {
        // The framework throws its exceptions as pointers, so the catcher has to delete them.
        e->Delete();
        return FALSE;
    }
}

// Turns a tab window into text, so that two records can be compared with one EXPECT_EQ and a
// failure shows which field differs. A field added to the record needs a place here, or the
// comparison will not notice it.
std::string Describe(const MDITabWindowRecord& w)
{
    std::ostringstream s;
    s << "[current " << w.currentTab << " active " << w.activeGroup << " tabs";
    for (const MDITabRecord& t : w.tabs)
        s << " (" << (LPCSTR)t.documentName << "|" << (LPCSTR)t.label << "|" << t.splitterMode << "|" << t.color
          << ")";
    s << " auto " << w.autoColors << " colours";
    for (int32_t c : w.autoColorList)
        s << " " << c;
    s << " list " << w.openFilesList << " movable " << w.tabsMovable << " border " << w.borderSize << " rect "
      << w.windowRect.left << "," << w.windowRect.top << "," << w.windowRect.right << "," << w.windowRect.bottom
      << "]";
    return s.str();
}

// Describes the options and modes and then only the part that the mode selects: the strip in tabs
// mode, the groups in groups mode, the windows otherwise. Tabs mode is asked first, so it wins if
// both flags are set. Data left in a part that the mode does not select takes no part in a
// comparison.
std::string Describe(const MDIClientAreaRecord& r)
{
    const UIMDITabOptions& o = r.options;
    std::ostringstream s;
    s << "options " << o.location << " " << o.style << " " << o.tabIcons << " " << o.closeButton << " "
      << o.autoColors << " " << o.openFilesList << " " << o.tabsMovable << " " << o.borderSize << "; modes "
      << r.tabsMode << " " << r.groupsMode << " shown " << r.stripShown << " orientation " << r.orientation
      << " inset " << r.minGroupInset << " zone " << r.dropZoneWidth << "; ";
    if (r.tabsMode)
        s << "strip " << Describe(r.strip);
    else if (r.groupsMode)
        for (const MDITabWindowRecord& g : r.groups)
            s << "group " << Describe(g);
    else
        for (const MDIWindowRecord& w : r.windows)
            s << "window (" << (LPCSTR)w.documentName << " " << w.flags << " " << w.length << " " << w.maxPosition.x
              << "," << w.maxPosition.y << " " << w.minPosition.x << "," << w.minPosition.y << " "
              << w.normalRect.left << "," << w.normalRect.top << "," << w.normalRect.right << ","
              << w.normalRect.bottom << " show " << w.showCommand << " active " << w.active << ")";
    return s.str();
}

// The options with every field different from its neighbours, so that a
// swap shows (the value keeps the close button before the tab icons).
UIMDITabOptions DistinctOptions()
{
    UIMDITabOptions o;
    o.location = 0;
    o.style = 4;
    o.tabIcons = 1;
    o.closeButton = 0;
    o.autoColors = 1;
    o.openFilesList = 1;
    o.tabsMovable = 0;
    o.borderSize = 3;
    return o;
}

// The same values as DistinctOptions in stored order, eight integers or 32 bytes: location 0,
// style 4, close button 0, tab icons 1, automatic colours 1, open files list 1, movable 0, border
// 3. The two functions have to change together.
ByteWriter DistinctOptionBytes()
{
    ByteWriter w;
    w.I(0).I(4).I(0).I(1).I(1).I(1).I(0).I(3);
    return w;
}

// A record and the bytes it must turn into, written independently of each other; "what" names the
// case in failure messages.
struct PinnedCase
{
    const char* what;
    MDIClientAreaRecord record;
    Bytes bytes;
};

// One case for each branch of the value: strip, groups and plain windows. DamagedValuesAreRefused
// picks the cases by index, 1 for the groups and 2 for the windows, so a new case belongs at the
// end.
std::vector<PinnedCase> PinnedCases()
{
    std::vector<PinnedCase> cases;

    {
        PinnedCase c{"tabs mode without documents", {}, {}};
        c.record.options = DistinctOptions();
        c.record.tabsMode = 1;
        c.record.stripShown = 1;
        c.record.strip.currentTab = -1;
        c.record.strip.borderSize = 3;
        c.record.strip.windowRect = {0, 30, 400, 55};
        ByteWriter w = DistinctOptionBytes();
        // The case never sets the inset and the drop zone width, so the two 40s pin the defaults
        // of a fresh record.
        w.I(1).I(0).I(1).I(0).I(40).I(40);          // modes, orientation, inset, zone
        w.I(0).I(-1).I(0);                          // no tabs, none current, not active
        // Automatic colours off, an empty colour list, no open files list, tabs movable, border 3,
        // then the rectangle. Tabs movable is not set above either, so its 1 is also a pinned
        // default.
        w.I(0).I(0).I(0).I(1).I(3).R(0, 30, 400, 55);
        c.bytes = w.bytes;
        cases.push_back(c);
    }
    {
        // Gives the two groups opposite or different values where it can: two tabs against one,
        // inactive against active, an empty colour list against two colours. A reader that loses
        // its place in the first group then shows up in the second.
        PinnedCase c{"two groups with colours and an active group", {}, {}};
        c.record.options = DistinctOptions();
        c.record.groupsMode = 1;
        c.record.stripShown = 1;
        c.record.orientation = 1;
        MDITabWindowRecord left;
        left.currentTab = 1;
        left.tabs = {{"C:\\a.img", "a.img", 1, 0x0000FF}, {"C:\\b.img", "b.img", 1, -1}};
        left.windowRect = {0, 0, 200, 300};
        left.borderSize = 2;
        MDITabWindowRecord right;
        right.currentTab = 0;
        right.activeGroup = 1;
        right.tabs = {{"C:\\c.img", "c", 0, 0x112233}};
        right.autoColors = 1;
        right.autoColorList = {0x445566, 0x778899};
        right.openFilesList = 1;
        right.tabsMovable = 0;
        right.borderSize = 2;
        right.windowRect = {200, 0, 400, 300};
        c.record.groups = {left, right};
        ByteWriter w = DistinctOptionBytes();
        w.I(0).I(1).I(1).I(1).I(40).I(40);
        w.I(2);                                     // groups
        // Each group opens with its tab count, its current tab and its active flag: here two tabs,
        // the second current, not the active group.
        w.I(2).I(1).I(0);
        // A tab is its document name, a flag for a state object, the label, the splitter mode and
        // the colour. The flag is 0 because no object follows.
        w.S("C:\\a.img").I(0).S("a.img").I(1).I(0x0000FF);
        w.S("C:\\b.img").I(0).S("b.img").I(1).I(-1);
        w.I(0).I(0).I(0).I(1).I(2).R(0, 0, 200, 300);
        w.I(1).I(0).I(1);
        w.S("C:\\c.img").I(0).S("c").I(0).I(0x112233);
        // The colour list carries its own count: automatic colours 1, then 2 entries, then the two
        // colours. Open files list 1, movable 0, border 2 and the rectangle end the group.
        w.I(1).I(2).I(0x445566).I(0x778899).I(1).I(0).I(2).R(200, 0, 400, 300);
        c.bytes = w.bytes;
        cases.push_back(c);
    }
    {
        PinnedCase c{"plain windows, one maximised and active", {}, {}};
        c.record.options = DistinctOptions();
        MDIWindowRecord top;
        top.documentName = "C:\\m.img";
        top.flags = 0;
        top.length = 44;
        top.maxPosition = {-1, -1};
        top.minPosition = {-1, -1};
        top.normalRect = {10, 20, 300, 200};
        top.showCommand = SW_SHOWMAXIMIZED;
        top.active = 1;
        MDIWindowRecord below;
        below.documentName = "C:\\n.img";
        below.flags = 2;
        below.length = 44;
        below.maxPosition = {5, 6};
        below.minPosition = {7, 8};
        below.normalRect = {30, 40, 250, 180};
        below.showCommand = SW_SHOWNORMAL;
        c.record.windows = {top, below};
        ByteWriter w = DistinctOptionBytes();
        w.I(0).I(0).I(0).I(0).I(40).I(40);
        w.I(2);
        // After the name comes the state object flag and then the placement: flags, length,
        // maximised position, minimised position, normal rectangle, show command. The active flag
        // is last. The second window has flags 2, which tells that field apart from the state flag
        // before it.
        w.S("C:\\m.img").I(0).I(0).I(44).I(-1).I(-1).I(-1).I(-1).R(10, 20, 300, 200).I(3).I(1);
        w.S("C:\\n.img").I(0).I(2).I(44).I(5).I(6).I(7).I(8).R(30, 40, 250, 180).I(1).I(0);
        c.bytes = w.bytes;
        cases.push_back(c);
    }
    return cases;
}

// Checks the writer and the reader separately against the same hand-written bytes. A plain round
// trip would pass if both made the same mistake, such as swapping two fields.
TEST(MDIStateRecordTest, BytesArePinnedBothWays)
{
    for (const PinnedCase& c : PinnedCases()) {
        EXPECT_EQ(Hex(Store(c.record)), Hex(c.bytes)) << c.what << ": stored bytes";
        EXPECT_EQ(Store(c.record).size(), c.bytes.size()) << c.what;
        MDIClientAreaRecord loaded;
        ASSERT_TRUE(Load(c.bytes, loaded)) << c.what << ": the pinned bytes were refused";
        EXPECT_EQ(Describe(loaded), Describe(c.record)) << c.what << ": loaded record";
    }
}

// Tries each proper prefix, from no bytes at all to one byte short of the whole value. The full
// length is left out, as that one has to load. Each cut gets a fresh record, so nothing carries
// over from the one before.
TEST(MDIStateRecordTest, AValueCutAtAnyByteIsRefused)
{
    for (const PinnedCase& c : PinnedCases()) {
        for (size_t cut = 0; cut < c.bytes.size(); cut++) {
            MDIClientAreaRecord loaded;
            EXPECT_FALSE(Load(Bytes(c.bytes.begin(), c.bytes.begin() + cut), loaded))
                << c.what << ": cut after " << cut << " of " << c.bytes.size() << " bytes was accepted";
        }
    }
}

TEST(MDIStateRecordTest, DamagedValuesAreRefused)
{
    const Bytes groups = PinnedCases()[1].bytes;
    const Bytes plain = PinnedCases()[2].bytes;
    // Offsets into the pinned values: 14 header integers, then the first
    // count; in the groups value the first group's tab count follows the
    // group count.
    const size_t firstCount = 14 * 4;
    // The group count is at 56, so the first tab count is at 60. The state flag of the first tab
    // is at 81: 12 bytes for tab count, current tab and active flag, 1 length byte and the 8
    // characters of the name.
    const size_t firstTabCount = firstCount + 4;
    const size_t firstStateFlag = firstTabCount + 12 + 1 + strlen("C:\\a.img");
    // One damaged value: a good base in which the four bytes at the offset are overwritten. The
    // total length stays the same, so the refusal has to come from the content and not from a cut.
    struct Case
    {
        const char* what;
        Bytes base;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"a state object said to follow", groups, firstStateFlag, 1},
        {"a tab count beyond the bytes left", groups, firstTabCount, 0x7FFFFFFF},
        {"a negative group count", groups, firstCount, -1},
        {"a group count larger than the groups stored", groups, firstCount, 3},
        {"a window count beyond the bytes left", plain, firstCount, 1000},
        {"an orientation of 3", groups, 11 * 4, 3},
    };
    // Patches a copy in the byte order ByteWriter uses. The orientation is the twelfth header
    // integer, after eight options, two modes and the strip flag, which gives offset 11 * 4 = 44.
    for (const Case& c : cases) {
        Bytes bytes = c.base;
        for (int i = 0; i < 4; i++)
            bytes[c.offset + i] = (BYTE)((uint32_t)c.value >> (8 * i));
        MDIClientAreaRecord loaded;
        EXPECT_FALSE(Load(bytes, loaded)) << c.what << " was accepted";
    }
}

// ---- Live frames ----

// The frame's own hook, which reopens nothing.
class CDefaultHookFrame : public CTestMDIFrame
{
public:
    // Notes the request and then calls CUIMDIFrameWnd directly, passing over the override in
    // CTestMDIFrame. A null name is noted as an empty string, since std::string must not be built
    // from null.
    CUIMDIChildWnd* OpenDocumentForState(LPCSTR name, CObject* state) override
    {
        reopenRequests.push_back(name != nullptr ? name : "");
        return CUIMDIFrameWnd::OpenDocumentForState(name, state);
    }
};

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A tab as the user sees it.
struct TabView
{
    std::string label;
    COLORREF color;
    bool operator==(const TabView& o) const { return label == o.label && color == o.color; }
};
// googletest finds this function by the type of its argument, so it has to stay in the namespace
// of TabView. Colours print in hexadecimal with red in the lowest byte: RGB(0, 255, 0) shows as
// ff00. The stream is set back to decimal afterwards.
void PrintTo(const TabView& tab, std::ostream* s)
{
    *s << "(" << tab.label << " " << std::hex << tab.color << std::dec << ")";
}
// Copies labels and colours out of the window, so the result can still be compared after Restart
// has closed the frame the tabs belonged to.
std::vector<TabView> Tabs(CUITabWnd* tabWnd)
{
    std::vector<TabView> tabs;
    for (int i = 0; i < tabWnd->GetTabCount(); i++) {
        CString label;
        tabWnd->GetTabLabel(i, label);
        tabs.push_back({(LPCSTR)label, tabWnd->GetTabBkColor(i)});
    }
    return tabs;
}

// Gives each test a main frame and a registry path of its own. The usual course is to arrange the
// frame, Save, check the StoredRecord, Restart, and LoadInto the new frame.
class MDIStateTest : public ::testing::Test
{
protected:
    CMDITestApp app;
    CTestMDIFrame* frame = nullptr;
    // An explicit profile path: the key is "<profile>MDIClientArea-<id>".
    std::string profile = "Software\\" + UniqueTitle("OrvaneMDIState") + "\\";
    static const int kStateId = 7;

    void SetUp() override
    {
        // The framework has to be initialised before a frame can be created. The registry tree is
        // cleared as well, so that a test starts without a stored value.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        DeleteTree(profile);
        frame = CreateMDITestFrame(app);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        CloseMDITestFrame(app, frame);
        DeleteTree(profile);
        // Temporary window wrappers are normally released when a message loop goes idle, so here
        // they are dropped by hand between tests.
        AfxDeleteTempMaps();
    }

    // The profile already ends in a backslash, so the name is simply appended and the key ends in
    // "\MDIClientArea-7".
    std::string Key() const { return profile + "MDIClientArea-" + std::to_string(kStateId); }
    CUIMainClientAreaWnd& Client() { return frame->GetClientArea(); }

    BOOL Save() { return Client().SaveState(profile.c_str(), kStateId); }
    BOOL LoadInto(CTestMDIFrame* target) { return target->GetClientArea().LoadState(profile.c_str(), kStateId); }

    // Reads the value straight from the registry and decodes it without a frame, so the saved
    // content is checked apart from LoadState. The checks are EXPECT and not ASSERT, because a
    // fatal assertion can only be used in a function that returns void.
    MDIClientAreaRecord StoredRecord()
    {
        MDIClientAreaRecord record;
        const RawValue value = ReadRaw(Key(), kMDITabsStateValue);
        EXPECT_TRUE(value.found) << "no MDITabsState value under " << Key();
        EXPECT_EQ(value.type, (DWORD)REG_BINARY);
        EXPECT_TRUE(Load(value.bytes, record)) << "the stored value does not read back: " << Hex(value.bytes);
        return record;
    }

    // Replaces the frame by a new one (a restart).
    void Restart(CTestMDIFrame* next = nullptr)
    {
        // The old frame closes before the new one loads. Pointers to its children, groups and
        // strip must not be used after this; Client() is safe to call again because it goes
        // through the frame member each time.
        CloseMDITestFrame(app, frame);
        if (next == nullptr)
            next = new CTestMDIFrame;
        ASSERT_TRUE(LoadMDITestFrame(app, next));
        frame = next;
    }

    // Three documents in groups: a and b in the left group, c in a new
    // group on the right that holds the active document.
    void MakeTwoGroups(COLORREF colorA, COLORREF colorB, COLORREF colorC)
    {
        UIMDITabOptions options;
        // The mode is set before the documents open, so all three land in one group, which is
        // checked below before that group is split.
        Client().SetTabGroupsMode(TRUE, options);
        ASSERT_NE(frame->OpenDoc("C:\\a.img"), nullptr);
        ASSERT_NE(frame->OpenDoc("C:\\b.img"), nullptr);
        CTestChildFrame* c = frame->OpenDoc("C:\\c.img");
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
        ASSERT_EQ(Client().GetTabGroups().size(), 1u);
        CUITabWnd* left = Client().GetTabGroups()[0];
        CRect rect;
        left->GetWindowRect(&rect);
        // An uneven split, which an even share of the room would not give.
        rect.left += rect.Width() * 2 / 3;
        // The rectangle passed is the right third of the existing group. With a width of 600 the
        // left edge moves by 400, leaving 200 for the new group.
        CUITabWnd* right = Client().InsertGroupBeside(left, rect, TRUE);
        ASSERT_NE(right, nullptr);
        // The tab is looked up by its window, so the move does not depend on where c stands in the
        // group. Two tabs stay behind, which is what the two-entry colour array below counts on.
        Client().MoveTabToGroup(left, right, left->GetTabFromHwnd(c->GetSafeHwnd()));
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
        const COLORREF colors[] = {colorA, colorB};
        for (int i = 0; i < left->GetTabCount(); i++)
            left->SetTabBkColor(i, colors[i]);
        right->SetTabBkColor(0, colorC);
        // Activating c makes the right group the active one, which the group tests expect to find
        // in the stored record and again after loading.
        frame->MDIActivate(c);
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    }

};

TEST_F(MDIStateTest, TabsModeWithoutDocumentsStoresTheStripAndItsOptions)
{
    UIMDITabOptions options = DistinctOptions();
    // Close button and style are changed from DistinctOptions for the live frame; the border and
    // style are not compared below.
    options.closeButton = 1;
    options.style = 3;
    Client().SetDocumentTabsMode(TRUE, options);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    ASSERT_TRUE(Save());
    const MDIClientAreaRecord record = StoredRecord();
    EXPECT_EQ(record.tabsMode, 1);
    EXPECT_EQ(record.groupsMode, 0);
    EXPECT_EQ(record.options.location, 0);
    EXPECT_EQ(record.options.tabIcons, 1);
    EXPECT_EQ(record.options.closeButton, 1);
    EXPECT_EQ(record.options.openFilesList, 1);
    EXPECT_EQ(record.options.tabsMovable, 0);
    EXPECT_TRUE(record.strip.tabs.empty());
    CRect stripRect;
    Client().GetDocumentStrip()->GetWindowRect(&stripRect);
    EXPECT_EQ(CRect(record.strip.windowRect), stripRect) << "the strip's screen rectangle";

    // A new frame in plain mode takes the mode, the options and the strip's place.
    Restart();
    ASSERT_TRUE(LoadInto(frame));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_TRUE(Client().IsDocumentTabsMode());
    EXPECT_EQ(Client().GetTabOptions().location, 0);
    EXPECT_EQ(Client().GetTabOptions().tabIcons, 1);
    EXPECT_EQ(Client().GetTabOptions().openFilesList, 1);
    EXPECT_TRUE(Client().GetDocumentStrip()->IsOpenFilesList());
    EXPECT_FALSE(Client().GetDocumentStrip()->IsTabMovingAllowed());
    EXPECT_EQ(Client().GetDocumentStrip()->GetTabCount(), 0);
}

TEST_F(MDIStateTest, GroupsComeBackWithTheirTabsColoursAndActiveGroup)
{
    MakeTwoGroups(RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    ASSERT_TRUE(Save());
    const MDIClientAreaRecord record = StoredRecord();
    ASSERT_EQ(record.groups.size(), 2u) << Describe(record);
    EXPECT_EQ(record.orientation, UIMDI_GROUPS_SIDE_BY_SIDE);
    ASSERT_EQ(record.groups[0].tabs.size(), 2u);
    EXPECT_STREQ(record.groups[0].tabs[0].documentName, "C:\\a.img");
    EXPECT_EQ(record.groups[0].tabs[1].color, (int32_t)RGB(0, 255, 0));
    EXPECT_EQ(record.groups[0].activeGroup, 0);
    EXPECT_EQ(record.groups[1].activeGroup, 1) << "the group of the active document";
    // Labels, colours and rectangles are taken before Restart, while the old tab windows still
    // exist.
    const std::vector<TabView> left = Tabs(Client().GetTabGroups()[0]);
    const std::vector<TabView> right = Tabs(Client().GetTabGroups()[1]);
    CRect leftRect, rightRect;
    Client().GetTabGroups()[0]->GetWindowRect(&leftRect);
    Client().GetTabGroups()[1]->GetWindowRect(&rightRect);

    Restart();
    ASSERT_TRUE(LoadInto(frame));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    // Documents are asked for group by group and in tab order within a group, so the order of this
    // list is part of what is checked.
    EXPECT_EQ(frame->reopenRequests, (std::vector<std::string>{"C:\\a.img", "C:\\b.img", "C:\\c.img"}));
    ASSERT_TRUE(Client().IsTabGroupsMode());
    ASSERT_EQ(Client().GetTabGroups().size(), 2u);
    EXPECT_EQ(Tabs(Client().GetTabGroups()[0]), left);
    EXPECT_EQ(Tabs(Client().GetTabGroups()[1]), right);
    EXPECT_EQ(Client().GetActiveGroup(), Client().GetTabGroups()[1]);
    EXPECT_EQ(Client().GetOrientation(), UIMDI_GROUPS_SIDE_BY_SIDE);
    // The split comes back where it was; the height follows the new frame's
    // bars.
    CRect rect;
    Client().GetTabGroups()[0]->GetWindowRect(&rect);
    EXPECT_EQ(rect.left, leftRect.left) << Text(rect) << " was " << Text(leftRect);
    EXPECT_EQ(rect.right, leftRect.right) << Text(rect) << " was " << Text(leftRect);
    Client().GetTabGroups()[1]->GetWindowRect(&rect);
    EXPECT_EQ(rect.left, rightRect.left) << Text(rect) << " was " << Text(rightRect);
    EXPECT_EQ(rect.right, rightRect.right) << Text(rect) << " was " << Text(rightRect);
    CMDIChildWnd* active = frame->MDIGetActive();
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active->GetActiveDocument()->GetPathName(), "C:\\c.img");
}

TEST_F(MDIStateTest, PlainWindowsComeBackWithPlacementsAndTheActiveOne)
{
    CTestChildFrame* a = frame->OpenDoc("C:\\a.img");
    CTestChildFrame* b = frame->OpenDoc("C:\\b.img");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    a->ShowWindow(SW_RESTORE);
    b->ShowWindow(SW_RESTORE);
    // SetWindowPos takes a width and a height, while the record keeps edges: b at 60, 70 with 250
    // by 180 is stored as 60, 70, 310, 250.
    a->SetWindowPos(nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    b->SetWindowPos(nullptr, 60, 70, 250, 180, SWP_NOZORDER | SWP_NOACTIVATE);
    frame->MDIActivate(a);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    // A document without a name is not stored.
    CTestChildFrame* untitled = frame->OpenDoc("C:\\u.img");
    ASSERT_NE(untitled, nullptr);
    untitled->GetActiveDocument()->SetPathName("", FALSE);
    // Opening another document may take the activation, so a is activated again to be the top and
    // active window when the state is saved.
    frame->MDIActivate(a);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    ASSERT_TRUE(Save());
    const MDIClientAreaRecord record = StoredRecord();
    ASSERT_EQ(record.windows.size(), 2u) << Describe(record);
    EXPECT_STREQ(record.windows[0].documentName, "C:\\a.img") << "Z order: the active window first";
    EXPECT_EQ(record.windows[0].active, 1);
    EXPECT_EQ(record.windows[1].active, 0);
    EXPECT_EQ(CRect(record.windows[1].normalRect), CRect(60, 70, 310, 250));

    Restart();
    ASSERT_TRUE(LoadInto(frame));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    const std::vector<CTestChildFrame*> children = frame->Children();
    ASSERT_EQ(children.size(), 2u);
    CMDIChildWnd* active = frame->MDIGetActive();
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active->GetActiveDocument()->GetPathName(), "C:\\a.img");
    for (CTestChildFrame* child : children) {
        // Windows requires the length field to be filled in before the call. Each child is then
        // matched by its path, so the order of the children does not matter.
        WINDOWPLACEMENT placement = {sizeof(placement)};
        child->GetWindowPlacement(&placement);
        const bool isA = child->GetActiveDocument()->GetPathName() == "C:\\a.img";
        EXPECT_EQ(CRect(placement.rcNormalPosition), isA ? CRect(10, 20, 310, 220) : CRect(60, 70, 310, 250));
    }
}

TEST_F(MDIStateTest, MaximisedWindowKeepsItsNeighboursMaximised)
{
    CTestChildFrame* a = frame->OpenDoc("C:\\a.img");
    CTestChildFrame* b = frame->OpenDoc("C:\\b.img");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    frame->MDIMaximize(b);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    ASSERT_TRUE(Save());
    const MDIClientAreaRecord record = StoredRecord();
    ASSERT_EQ(record.windows.size(), 2u);
    EXPECT_EQ(record.windows[0].showCommand, SW_SHOWMAXIMIZED);

    Restart();
    ASSERT_TRUE(LoadInto(frame));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    BOOL maximized = FALSE;
    // The flag reports whether the active child is maximised, so one call checks both which window
    // came back on top and its state.
    CMDIChildWnd* active = frame->MDIGetActive(&maximized);
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active->GetActiveDocument()->GetPathName(), "C:\\b.img");
    EXPECT_TRUE(maximized);
}

TEST_F(MDIStateTest, TheFramesOwnHookReopensNothingAndLeavesNoGroups)
{
    MakeTwoGroups(RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    ASSERT_TRUE(Save());
    CDefaultHookFrame* next = new CDefaultHookFrame;
    Restart(next);
    // A document is open before the load so that the test can see it closed. Loading still returns
    // TRUE although none of the three saved documents comes back, and no empty group may be left
    // behind.
    ASSERT_NE(next->OpenDoc("C:\\open.img"), nullptr);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_TRUE(LoadInto(frame));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_EQ(frame->reopenRequests.size(), 3u);
    EXPECT_TRUE(frame->Children().empty()) << "the open document was not closed";
    EXPECT_TRUE(Client().GetTabGroups().empty());
}

TEST_F(MDIStateTest, AColourGoesWithItsOwnTabWhenADocumentDoesNotReopen)
{
    MakeTwoGroups(RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    // Makes b, at index 1, the saved current tab. When a fails to reopen, b moves to index 0:
    // colours applied by position would paint it red, and the saved index would point past the
    // end.
    Client().GetTabGroups()[0]->ActivateTab(1);
    ASSERT_TRUE(Save());
    Restart();
    frame->reopenable["C:\\a.img"] = false;
    ASSERT_TRUE(LoadInto(frame));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    ASSERT_EQ(Client().GetTabGroups().size(), 2u);
    EXPECT_EQ(Tabs(Client().GetTabGroups()[0]), (std::vector<TabView>{{"b.img", RGB(0, 255, 0)}}))
        << "b's tab must keep b's colour, not a's";
    // The saved current tab (1) is beyond the one tab left: the last is current.
    EXPECT_EQ(Client().GetTabGroups()[0]->GetActiveTab(), 0);
}

TEST_F(MDIStateTest, ADamagedValueChangesNothing)
{
    MakeTwoGroups(RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    ASSERT_TRUE(Save());
    const RawValue saved = ReadRaw(Key(), kMDITabsStateValue);
    ASSERT_TRUE(saved.found);

    // Another arrangement is on screen when the damaged value is read.
    UIMDITabOptions options;
    options.location = 0;
    Client().SetTabGroupsMode(TRUE, options);
    ASSERT_NE(frame->OpenDoc("C:\\d.img"), nullptr);
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    // The children and groups are kept as pointers, so a load that closed and rebuilt an identical
    // arrangement would fail as well.
    const std::vector<CTestChildFrame*> children = frame->Children();
    const std::vector<CUITabWnd*> groups = Client().GetTabGroups();
    const std::vector<TabView> firstTabs = Tabs(groups[0]);

    Bytes trailing = saved.bytes;
    trailing.push_back(0);
    std::vector<std::pair<std::string, Bytes>> values;
    // Covers each length short of the full value, including an empty one. With the extra byte
    // added below, the value has to end exactly where the record does.
    for (size_t cut = 0; cut < saved.bytes.size(); cut++)
        values.push_back({"cut after " + std::to_string(cut) + " bytes",
                          Bytes(saved.bytes.begin(), saved.bytes.begin() + cut)});
    values.push_back({"a byte after the record", trailing});
    for (const auto& value : values) {
        ASSERT_TRUE(WriteRaw(Key(), kMDITabsStateValue, REG_BINARY, value.second));
        EXPECT_FALSE(LoadInto(frame)) << value.first;
        // An empty list shows that the whole value is decoded before the first document is asked
        // for; a cut near the end would otherwise already have reopened some.
        EXPECT_TRUE(frame->reopenRequests.empty()) << value.first;
        EXPECT_EQ(frame->Children(), children) << value.first << ": documents were closed";
        EXPECT_EQ(Client().GetTabGroups(), groups) << value.first << ": groups changed";
        EXPECT_EQ(Client().GetTabOptions().location, 0) << value.first << ": options were applied";
        EXPECT_EQ(Tabs(groups[0]), firstTabs) << value.first;
        EXPECT_FALSE(Client().IsLoading()) << value.first;
        // Stops at the first bad value, since the arrangement may have changed by then and each
        // later value would only repeat the failure.
        if (HasFatalFailure() || HasFailure())
            break;
    }
    // Missing key: nothing either.
    DeleteTree(profile);
    EXPECT_FALSE(LoadInto(frame));
    EXPECT_EQ(frame->Children(), children);
}

} // namespace
