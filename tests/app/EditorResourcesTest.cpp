// The editor's resources as its code finds them: the command ids and texts
// of its menus, the accelerator keys, the toolbar's buttons and images, the
// strings, the cursors and icon, and in every dialog template the controls
// the dialogs exchange data with (id, window class, kind, caption). Each
// dialog is shown once and written to a screenshot.
#include "../ui/UiTestSupport.h"

#include <commctrl.h>
#include <stdlib.h>
#include <strings.h>
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "editor/FileDialogFilters.h"
#include "framework/CommonDialogs.h"
#include "res/editor_ids.h"

namespace {

// A null name gives the handle of the program's own executable, so the lookups in these tests read
// the resources linked into the test program itself.
HINSTANCE Module()
{
    return ::GetModuleHandleA(nullptr);
}

// ---- Menus ----

struct MenuEntry
{
    std::string path; // popup texts and the item's text joined by '/'
    UINT id;          // 0 for a separator
};

// Walks the menu depth first, in its own order. A pop-up gets no entry of its own: its text
// becomes the prefix of what lies under it, so "90 CW" inside "Rotate" inside "&Image" comes out
// as "&Image/Rotate/90 CW". The result goes through `out` because a fatal assertion needs a
// function returning void; such a failure ends the current level, and the calling level goes on
// with its next item.
void Flatten(HMENU menu, const std::string& prefix, std::vector<MenuEntry>& out)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        // Buffer and structure are set up afresh for each item, since the call overwrites `cch`
        // with the length of the text it found. A text of 128 characters or more would come back
        // cut and fail its comparison.
        char text[128] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        ASSERT_TRUE(::GetMenuItemInfoA(menu, i, TRUE, &info));
        // Separators are told by their type and recorded as "-" behind the prefix, with id 0. That
        // keeps their position checkable for a caller that compares them and lets another drop
        // them by the id.
        if (info.fType & MFT_SEPARATOR) {
            out.push_back({prefix + "-", 0});
            continue;
        }
        const std::string path = prefix + text;
        if (info.hSubMenu != nullptr)
            Flatten(info.hSubMenu, path + "/", out);
        else
            out.push_back({path, info.wID});
    }
}

// A menu that does not load is reported here and gives an empty list. Callers therefore compare
// the list's size with a fatal assertion before they index into it.
std::vector<MenuEntry> LoadFlatMenu(UINT id)
{
    std::vector<MenuEntry> entries;
    HMENU menu = ::LoadMenuA(Module(), MAKEINTRESOURCEA(id));
    EXPECT_NE(menu, nullptr) << "menu " << id;
    // The menu belongs to no window, so nothing else would free it. Destroying it takes its
    // pop-ups along, which is why the handles met in the walk are not destroyed one by one.
    if (menu != nullptr) {
        Flatten(menu, "", entries);
        ::DestroyMenu(menu);
    }
    return entries;
}

// Reads just the bar's own texts, which the flattened list does not show by themselves: a pop-up
// without items would leave no trace there. If the menu does not load, the list stays empty and
// the comparison with the expected texts fails.
std::vector<std::string> TopLevelTexts(UINT id)
{
    std::vector<std::string> texts;
    HMENU menu = ::LoadMenuA(Module(), MAKEINTRESOURCEA(id));
    for (int i = 0; menu != nullptr && i < ::GetMenuItemCount(menu); i++) {
        char text[64] = "";
        ::GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
        texts.push_back(text);
    }
    if (menu != nullptr)
        ::DestroyMenu(menu);
    return texts;
}

TEST(EditorMenus, FrameMenuCarriesEveryCommandUnderItsText)
{
    EXPECT_EQ(TopLevelTexts(IDR_EDITFRAME),
              (std::vector<std::string>{"&File", "&Edit", "&View", "&Image", "&Modify", "&Tools", "&Help"}));

    // The ids are written as numbers, so renumbering a command in both the header and the resource
    // still fails here. Texts are compared raw: "&" marks the access key, "&&" stands for one
    // visible ampersand, and the part after the tab is the key shown at the right. That part is
    // mere text; the accelerator table is tested separately.
    const std::vector<MenuEntry> expected = {
        {"&File/&Open...", 57601},
        {"&File/&Save", 57603},
        {"&File/Save &As...", 32845},
        {"&File/&Close", 57602},
        {"&File/Ac&quire...", 32916},
        {"&File/&Email Image...", 32846},
        {"&File/&Print Image...", 32847},
        {"&File/Property", 33025},
        {"&File/&Browse...", 32848},
        {"&File/E&xit", 32849},
        {"&Edit/&Undo\tCtrl+Z", 57643},
        {"&Edit/&Redo\tCtrl+Y", 57644},
        {"&Edit/Copy &Image\tShift+C", 32888},
        {"&Edit/&Copy\tCtrl+C", 57634},
        {"&Edit/Copy &To...\tCtrl+Shift+C", 32889},
        {"&Edit/&First Image\tHome", 32876},
        {"&Edit/&Previous Image\tLeft", 32858},
        {"&Edit/&Next Image\tRight", 32859},
        {"&Edit/&Last Image\tEnd", 32877},
        {"&Edit/Fi&rst Frame\tCtrl+Home", 33026},
        {"&Edit/Pre&vious Frame\tCtrl+Left", 33022},
        {"&Edit/Ne&xt Frame\tCtrl+Right", 33023},
        {"&Edit/L&ast Frame\tCtrl+End", 33024},
        {"&View/&FullScree\tCtrl+F", 32883},
        {"&View/&Full Size", 32913},
        {"&View/Fit &Image", 32912},
        {"&View/Fit &Width", 32914},
        {"&View/Fit &Height", 32915},
        {"&View/&Toolbar", 33029},
        {"&View/&Application Look/Office &2000", 32833},
        {"&View/&Application Look/Office &XP", 32834},
        {"&View/&Application Look/Office 200&3", 32835},
        {"&View/&Application Look/&Windows XP", 32836},
        {"&View/&Application Look/&Visual Studio 2005", 32837},
        {"&Image/&Crop", 32951},
        {"&Image/Flip/Flip Horzontally", 32865},
        {"&Image/Flip/Flip Vertically", 32866},
        {"&Image/Rotate/90 CW", 32867},
        {"&Image/Rotate/90 CCW", 32868},
        {"&Image/Rotate/&Free Angle...", 32892},
        {"&Image/Image &Size...", 33038},
        {"&Modify/&Black && White", 32861},
        {"&Modify/&Grayscale", 32862},
        {"&Modify/&256 Colors", 32863},
        {"&Modify/True Colors", 32864},
        {"&Modify/Flip/Flip Horzontally", 32865},
        {"&Modify/Flip/Flip Vertically", 32866},
        {"&Modify/Rotate/90 CW", 32867},
        {"&Modify/Rotate/90 CCW", 32868},
        {"&Modify/Rotate/&Free Angle...", 32892},
        {"&Modify/Transform Effects/Pinch", 32961},
        {"&Modify/Transform Effects/Punch", 32962},
        {"&Modify/Transform Effects/Cylinder", 32964},
        {"&Modify/Transform Effects/Bathroom", 32965},
        {"&Modify/Transform Effects/Swirl...", 32963},
        {"&Modify/Skew...", 32959},
        {"&Modify/Sepia", 33036},
        {"&Modify/Levels/Auto Levels", 32870},
        {"&Modify/Levels/Levels...", 32871},
        {"&Modify/Blur/Gaussian Blur...", 32967},
        {"&Modify/Blur/Motion Blur...", 32968},
        {"&Modify/Blur/Radial Blur...", 33035},
        {"&Modify/Brightness && Contrast...", 32872},
        {"&Modify/Color Balance/RGB...", 32873},
        {"&Modify/Color Balance/HSL...", 32874},
        {"&Modify/Emboss...", 32969},
        {"&Modify/Gamma Correction...", 32875},
        {"&Modify/Noise...", 32952},
        {"&Modify/Oil Painting...", 32953},
        {"&Modify/Frosted Glass...", 32954},
        {"&Modify/Pencil...", 32955},
        {"&Modify/Dilate...", 32956},
        {"&Modify/Mosaic...", 32957},
        {"&Modify/Threshold...", 32958},
        {"&Tools/Set Wallpaper/Centered", 32939},
        {"&Tools/Set Wallpaper/Stretched", 32943},
        {"&Tools/Set Wallpaper/Tiled", 32940},
        {"&Tools/Set Wallpaper/Restore", 32941},
        {"&Tools/Options...", 32980},
        {"&Tools/File &Association...", 33028},
        {"&Help/&Help", 33030},
        {"&Help/Technical Support", 33032},
        {"&Help/Website", 33033},
        {"&Help/Donate...", 33034},
        {"&Help/&About...", 57664},
    };
    // Leaving out the entries with id 0 drops the separators, so moving or adding one does not
    // shift the positions compared below.
    std::vector<MenuEntry> items;
    for (const MenuEntry& e : LoadFlatMenu(IDR_EDITFRAME))
        if (e.id != 0)
            items.push_back(e);
    // Same items in the same order; the separators are the layout's own.
    ASSERT_EQ(items.size(), expected.size());
    // Path and id are checked apart, so a right text on a wrong command is told from a wrong text.
    // The size check above keeps both indexes in range.
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(items[i].path, expected[i].path) << "item " << i;
        EXPECT_EQ(items[i].id, expected[i].id) << expected[i].path;
    }
}

// The context menu and the Auto Play drop-down are read by position: the
// view shows the first pop-up as it stands, separators included.
TEST(EditorMenus, PopupMenusInTheirOrder)
{
    // Separators are part of these lists, written as the flattening writes them: "Image/-" with id
    // 0. One moved or missing separator therefore changes the size or shifts the entries after it.
    const struct
    {
        UINT menu;
        std::vector<MenuEntry> entries;
    } cases[] = {
        {IDR_AUTO_PLAY_MENU, {{"Auto Play/Auto-play", 32878}, {"Auto Play/Auto-play Configure", 33010}}},
        {IDR_EDIT_POPUP,
         {{"Image/&Fist Image", 32876},
          {"Image/&Previous Image", 32858},
          {"Image/&Next Image", 32859},
          {"Image/&Last Image", 32877},
          {"Image/-", 0},
          {"Image/Flip/Flip Horzontally", 32865},
          {"Image/Flip/Flip Vertically", 32866},
          {"Image/Rotate/90 CW", 32867},
          {"Image/Rotate/90 CCW", 32868},
          {"Image/Rotate/&Free Angle...", 32892},
          {"Image/-", 0},
          {"Image/&Copy Image", 32888},
          {"Image/Copy", 57634},
          {"Image/Cop&y To...", 32889},
          {"Image/-", 0},
          {"Image/Full Screen\tCtrl+F", 32883},
          {"Image/-", 0},
          {"Image/&Full Size", 32913},
          {"Image/Fit &Image", 32912},
          {"Image/Fit &Width", 32914},
          {"Image/Fit &Height", 32915},
          {"Image/-", 0},
          {"Image/&Browse", 32848}}},
    };
    for (const auto& c : cases) {
        const std::vector<MenuEntry> got = LoadFlatMenu(c.menu);
        // Fatal, because the loop runs over the loaded entries and indexes the expected ones with
        // the same number.
        ASSERT_EQ(got.size(), c.entries.size()) << "menu " << c.menu;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].path, c.entries[i].path) << "menu " << c.menu << " item " << i;
            EXPECT_EQ(got[i].id, c.entries[i].id) << c.entries[i].path;
        }
    }
}

// ---- Keys, toolbar, strings, pictures ----

TEST(EditorKeys, AcceleratorTableMapsEachKeyOnce)
{
    // The table has the same id as the frame's menu and toolbar. This is no clash, as resources
    // are looked up by type and id together.
    HACCEL table = ::LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(IDR_EDITFRAME));
    ASSERT_NE(table, nullptr);
    // With no destination the call returns the number of entries, which sizes the vector; the
    // second call then fills it. The entries are copies, so the table can be destroyed before they
    // are examined.
    std::vector<ACCEL> keys(::CopyAcceleratorTableA(table, nullptr, 0));
    ::CopyAcceleratorTableA(table, keys.data(), (int)keys.size());
    ::DestroyAcceleratorTable(table);

    using Key = std::tuple<BYTE, WORD, WORD>; // modifiers (without FVIRTKEY), key, command
    // A set makes the comparison independent of the order in the table. An exact repeat is caught
    // at its insertion; the same key bound to a second command is a different tuple and shows up
    // in the final comparison.
    std::set<Key> got;
    for (const ACCEL& a : keys) {
        EXPECT_TRUE(a.fVirt & FVIRTKEY) << "command " << a.cmd << " is not a virtual key";
        // FVIRTKEY was checked just before, and 0x80 is the resource format's mark for the table's
        // last entry, no modifier. With both masked off, Ctrl+C becomes (FCONTROL, 'C', 57634)
        // wherever it stands in the table.
        EXPECT_TRUE(got.insert(Key(a.fVirt & ~FVIRTKEY & ~0x80, a.key, a.cmd)).second) << a.cmd;
    }
    const std::set<Key> expected = {
        {FCONTROL, 'C', 57634},          {FSHIFT, 'C', 32888},        {FCONTROL | FSHIFT, 'C', 32889},
        {FCONTROL, 'F', 32883},          {0, VK_HOME, 32876},         {FCONTROL, VK_HOME, 33026},
        {0, VK_END, 32877},              {FCONTROL, VK_END, 33024},   {0, VK_LEFT, 32858},
        {FCONTROL, VK_LEFT, 33022},      {0, VK_RIGHT, 32859},        {FCONTROL, VK_RIGHT, 33023},
        {FCONTROL, 'Y', 57644},          {FCONTROL, 'Z', 57643},
    };
    EXPECT_EQ(got, expected);
}

TEST(EditorToolbar, ButtonsInOrderWithOneImageEach)
{
    // The toolbar resource: version, image width and height, item count,
    // then the command of each item (0 a separator).
    HRSRC found = ::FindResourceA(Module(), MAKEINTRESOURCEA(IDR_EDITFRAME), MAKEINTRESOURCEA(241));
    // 241 is the resource type RT_TOOLBAR. The lookup needs that type, as the menu and the
    // accelerators are stored under the same id.
    ASSERT_NE(found, nullptr);
    // The pointer leads into the loaded module's own memory. It stays valid while the module is
    // loaded and is not to be freed.
    const WORD* data = (const WORD*)::LockResource(::LoadResource(Module(), found));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[1], 24);
    EXPECT_EQ(data[2], 24);
    // The items start after the four header words, and the fourth of these, data[3], says how many
    // follow. For the expected list that is 20: 16 commands and 4 separators.
    const std::vector<WORD> items(data + 4, data + 4 + data[3]);
    const std::vector<WORD> expected = {57601, 57603, 57602, 0,     57643, 57644, 0,     32876, 32858, 32859, 32877,
                                        32878, 0,     32950, 32951, 32879, 32881, 32882, 0,     32860};
    EXPECT_EQ(items, expected);

    // The images of the buttons, one 24 x 24 cell per button.
    size_t buttons = 0;
    // Separators have no picture in the bitmap, so counting them would make the expected width too
    // large. Pictures are matched to buttons by position, so a button added without its cell would
    // shift those after it.
    for (WORD id : items)
        buttons += id != 0;
    HBITMAP bitmap = (HBITMAP)::LoadImageA(Module(), MAKEINTRESOURCEA(IDB_EDIT_TOOLBAR), IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm = {};
    ::GetObjectA(bitmap, sizeof(bm), &bm);
    // With the 16 commands listed above, the strip must be 24 * 16 = 384 pixels wide and a single
    // row high.
    EXPECT_EQ(bm.bmWidth, (LONG)(24 * buttons));
    EXPECT_EQ(bm.bmHeight, 24);
    ::DeleteObject(bitmap);
}

TEST(EditorStrings, TextsTheEditorLoads)
{
    // The last three ids are also commands of the toolbar tested above; their strings hold two
    // texts parted by a newline. Spaces and newlines count in the comparison, so a tidied text
    // must be changed here as well.
    const struct
    {
        UINT id;
        const char* text;
    } cases[] = {
        {156, "Orvane Editor"},
        {61206, "2/10"},
        {61207, "123kBs"},
        {61208, "jpeg"},
        {61209, "12-12-2005"},
        {61210, "Done"},
        {61211, "100%"},
        {61212, "This image has been changed.\n Do you want to save changes?"},
        {61225, "Default"},
        {61226, "More..."},
        {61228, "Auto Play"},
        {61229, "Frosted Glass"},
        {61230, "Pencil Painting"},
        {61231, "Dilate"},
        {61232, "Mosaic"},
        {61233, "Swirl Effect"},
        {61234, "Gaussian Blur"},
        {32879, "Pan the image\n Pan"},
        {32881, "Zoom in\nZoom In"},
        {32882, "Zoom out\nZoom Out"},
    };
    for (const auto& c : cases) {
        // Starts empty for each case, so a string that is missing compares as "" and fails instead
        // of showing the text loaded before it.
        char text[256] = "";
        ::LoadStringA(Module(), c.id, text, sizeof(text));
        EXPECT_STREQ(text, c.text) << "string " << c.id;
    }
}

TEST(EditorPictures, CursorsAndChainIconLoad)
{
    // Cursors loaded this way are shared and owned by the system, so they are not destroyed here,
    // unlike the icons further down.
    for (UINT id : {166u, 167u, 168u, 169u, 198u, 199u}) {
        HCURSOR cursor = ::LoadCursorA(Module(), MAKEINTRESOURCEA(id));
        EXPECT_NE(cursor, nullptr) << "cursor " << id;
        ICONINFO info = {};
        // GetIconInfo hands out new bitmaps that the caller must delete. A monochrome cursor has
        // no colour bitmap and keeps both its masks in hbmMask, hence the check before the second
        // deletion.
        if (cursor != nullptr && ::GetIconInfo(cursor, &info)) {
            // fIcon is false for a cursor and true for an icon, which has no hot spot of its own
            // choosing. The hot spot must lie within a 32 x 32 cell, so both coordinates run from
            // 0 to 31.
            EXPECT_FALSE(info.fIcon) << id;
            EXPECT_LT(info.xHotspot, 32u);
            EXPECT_LT(info.yHotspot, 32u);
            ::DeleteObject(info.hbmMask);
            if (info.hbmColor)
                ::DeleteObject(info.hbmColor);
        }
    }
    // The chain icon is asked for at the small and the large size. It is loaded without LR_SHARED,
    // so this code owns it and destroys it after use.
    for (int size : {16, 32}) {
        HICON icon = (HICON)::LoadImageA(Module(), MAKEINTRESOURCEA(IDI_CHAIN), IMAGE_ICON, size, size, 0);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        // Zeroed first, so an icon without a colour bitmap leaves the width at 0 and fails the
        // size check.
        BITMAP bm = {};
        ::GetObjectA(info.hbmColor, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, size);
        ::DeleteObject(info.hbmMask);
        ::DeleteObject(info.hbmColor);
        ::DestroyIcon(icon);
    }
}

// ---- File dialog filters ----

using FilterPairs = std::vector<std::pair<std::string, std::string>>;

// Description and pattern pairs as the file dialog receives them.
FilterPairs SplitFilter(const char* filter)
{
    // The converted filter holds several strings, each ended by a NUL, with an empty one closing
    // the list: "A\0*.a\0\0" gives "A" and "*.a". The walk relies on a NUL after the last part
    // too, because `find` must succeed for `at` to move forward.
    const std::string raw = CFileDialog::MakeFilter(filter);
    std::vector<std::string> parts;
    for (size_t at = 0; at < raw.size() && raw[at] != '\0'; at = raw.find('\0', at) + 1)
        parts.push_back(raw.c_str() + at);
    FilterPairs pairs;
    // Pairs are taken two parts at a time. A part left over at the end is not paired; the check on
    // the odd count below reports it.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    EXPECT_EQ(parts.size() % 2, 0u) << filter;
    return pairs;
}

TEST(EditorFileFilters, EveryDescriptionNamesItsOwnPattern)
{
    const FilterPairs open = SplitFilter(kEditorOpenFilter);
    const FilterPairs save = SplitFilter(kEditorSaveFilter);
    // Both sizes are fatal checks because the iterators and indexes below depend on them. Taking
    // positions 1 to 12 of the 18 open filters leaves out one at the front and five at the end,
    // which gives the 12 of the save list.
    ASSERT_EQ(open.size(), 18u);
    ASSERT_EQ(save.size(), 12u);
    // The save list is the open list without its first and last five.
    EXPECT_EQ(save, FilterPairs(open.begin() + 1, open.begin() + 13));
    // The filter index counts from 1, as the Windows file dialog does, so the vector needs one
    // less. The preselected type and the default extension must agree, or a name typed without an
    // extension would get one of another type.
    EXPECT_EQ(save[kEditorSaveFilterIndex - 1].second, "*.jpg;*.jpeg");
    EXPECT_STREQ(kEditorSaveDefaultExt, "jpg");
    EXPECT_EQ(open.front().first, "All Support Image Files");
    EXPECT_EQ(open.back(), FilterPairs::value_type("All Files(*.*)", "*.*"));

    // A description that lists extensions lists exactly its pattern's, so
    // no pair is shifted against its neighbour.
    for (const auto& pair : open) {
        // Takes what stands between the last "(" and the closing ")", which must be the final
        // character. For "PSD Image(*.psd)" the bracket is at 9 and the length is 16, so 16 - 9 -
        // 2 = 5 characters from position 10 give "*.psd". Descriptions without a bracket, such as
        // the first, are skipped.
        const size_t left = pair.first.rfind('(');
        if (left == std::string::npos)
            continue;
        std::string listed = pair.first.substr(left + 1, pair.first.size() - left - 2);
        // Descriptions part their extensions with commas and patterns with semicolons, so one is
        // turned into the other before the two are compared.
        for (char& c : listed)
            if (c == ',')
                c = ';';
        EXPECT_EQ(listed, pair.second) << pair.first;
    }
    // Every pattern of a type the editor opens is in the first filter.
    for (size_t i = 1; i + 1 < open.size(); i++) {
        // The bounds of the outer loop leave out the first filter, which is the one searched, and
        // the last, whose "*.*" is no type.
        size_t start = 0;
        const std::string& pattern = open[i].second;
        while (start < pattern.size()) {
            // Without a further semicolon `find` gives npos, and the minimum turns that into the
            // end of the pattern. "*.jpg;*.jpeg" is cut at 5 into "*.jpg", then at its length 12
            // into "*.jpeg"; `start` becomes 13 and the loop ends.
            const size_t end = (std::min)(pattern.find(';', start), pattern.size());
            const std::string one = pattern.substr(start, end - start);
            // These three can be chosen for their own type but must not be in the first filter.
            // The comparison works both ways: one of them appearing there fails just as a missing
            // other pattern does.
            const bool writtenOnly = one == "*.ras" || one == "*.pnm" || one == "*.pgx";
            EXPECT_EQ(open[0].second.find(one) != std::string::npos, !writtenOnly) << one;
            start = end + 1;
        }
    }
    // Formats named by their extension, not by a maker or a product.
    for (const char* description : {"PSD Image(*.psd)", "PCD Image(*.pcd)", "PCX Image(*.pcx)", "TGA Image(*.tga)"})
        EXPECT_NE(std::find_if(open.begin(), open.end(), [&](const auto& p) { return p.first == description; }),
                  open.end())
            << description;
}

// ---- Dialog templates ----

enum Kind { Push, Check, Radio, Edit, Combo, Trackbar, Spin, Painted, Picture, Frame, Line };

// One control expected in a template. The id is unique within its template but not across them:
// 1148 is a combo box in IDD_FREE_ROTATE and a painted static in IDD_MOTION_BLUR.
struct Control
{
    int id;
    Kind kind;
    const char* text; // nullptr: not checked
};

// One dialog as the tests expect it. Controls are looked up by id; labels are looked up by their
// text alone, so they need no id here.
struct Template
{
    UINT id;
    const char* caption;
    std::vector<Control> controls;
    std::vector<const char*> labels; // texts of labels and group boxes
};

// OK, Cancel, Reset and Preview, in every template.
std::vector<Control> WithCommon(std::vector<Control> controls, const char* reset = "Reset")
{
    // The list arrives by value, so the four entries are added to a copy. The caption of the reset
    // button can be given because IDD_RADIAL_BLUR calls it "Default".
    controls.insert(controls.end(), {{IDOK, Push, "OK"},
                                     {IDCANCEL, Push, "Cancel"},
                                     {IDC_EFFECT_RESET, Push, reset},
                                     {IDC_EFFECT_PREVIEW, Check, "Preview"}});
    return controls;
}

const std::vector<Template>& Templates()
{
    // Built at the first call and shared by the tests on dialogs. A template added here is covered
    // by the control check, the preview and reset check and the screenshots without further code.
    static const std::vector<Template> templates = {
        {IDD_BRIGHTNESS, "Brightness", WithCommon({{1083, Trackbar, nullptr}, {1084, Trackbar, nullptr}}),
         {"Brightness", "Contrast"}},
        {IDD_COLORIZE_RGB, "Colorize [RGB]",
         WithCommon({{1079, Trackbar, nullptr}, {1080, Trackbar, nullptr}, {1081, Trackbar, nullptr}}),
         {"Cyan", "Red", "Magenta", "Green", "Yellow", "Blue"}},
        {IDD_COLORIZE_HSL, "Colorize [HSL]",
         WithCommon({{1063, Trackbar, nullptr}, {1064, Trackbar, nullptr}, {1065, Trackbar, nullptr}}),
         {"Hue", "Saturation", "Lightness:"}},
        {IDD_GAMMA, "Adjust Gamma", WithCommon({{1085, Trackbar, nullptr}}), {"&Gamma Value:"}},
        {IDD_LEVELS, "Adjust Levels",
         WithCommon({{1094, Combo, nullptr},
                     {1086, Edit, nullptr},
                     {1087, Edit, nullptr},
                     {1088, Frame, nullptr},
                     {1102, Painted, nullptr},
                     {1090, Edit, nullptr},
                     {1091, Edit, nullptr},
                     {1092, Edit, nullptr},
                     {1103, Painted, nullptr},
                     {1078, Push, "Auto"}}),
         {"Channel:", "Input Levels:", "Output Levels:"}},
        {IDD_FREE_ROTATE, "Rotate",
         WithCommon({{1095, Painted, nullptr},
                     {1098, Edit, nullptr},
                     {1096, Check, "&Keep Original Size"},
                     {1148, Combo, nullptr},
                     {1138, Combo, nullptr},
                     {1097, Push, nullptr}}),
         {"&Angle", "Interpolation Method:", "Effect For New Pixels:", "Color"}},
        {IDD_SIMPLE_EFFECT, "Noise", WithCommon({{1142, Trackbar, nullptr}}), {"Value:"}},
        {IDD_SKEW, "Skew", WithCommon({{1144, Trackbar, nullptr}, {1145, Trackbar, nullptr}}), {"X-Skew:", "Y-Skew"}},
        {IDD_MOTION_BLUR, "Motion Blur",
         WithCommon({{1148, Painted, nullptr},
                     {1098, Edit, nullptr},
                     {1150, Edit, nullptr},
                     {1151, Trackbar, nullptr},
                     {1152, Check, "Centered"}}),
         {"Angle:", "Distance:", "pixels"}},
        {IDD_OIL_PAINT, "Oil Painting",
         WithCommon({{1153, Trackbar, nullptr}, {1154, Edit, nullptr}, {1155, Trackbar, nullptr}, {1156, Edit, nullptr}}),
         {"Brush Size:", "Smoothness:"}},
        {IDD_EMBOSS, "Emboss", WithCommon({{1148, Painted, nullptr}, {1098, Edit, nullptr}}), {}},
        {IDD_RADIAL_BLUR, "Radial Blur", WithCommon({{1148, Painted, nullptr}, {1098, Edit, nullptr}}, "Default"),
         {"Angle"}},
        {IDD_IMAGE_RESIZE, "Image Resize",
         WithCommon({{1221, Radio, "Pixel"},
                     {1222, Radio, "Percentage"},
                     {1005, Edit, nullptr},
                     {1224, Spin, nullptr},
                     {1006, Edit, nullptr},
                     {1226, Spin, nullptr},
                     {1231, Picture, nullptr},
                     {1228, Line, nullptr},
                     {1229, Line, nullptr},
                     {1230, Line, nullptr},
                     {1232, Check, "Keep Aspect Ratio"},
                     {1227, Edit, nullptr},
                     {1233, Combo, nullptr}}),
         {"&Width:", "&Height:", "Scale:", "%", "Resample:"}},
    };
    return templates;
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE at WM_INITDIALOG lets the system set the focus; FALSE for other messages leaves them to
    // the default handling. Nothing here fills or changes a control, so the tests see what the
    // template itself creates.
    return message == WM_INITDIALOG;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    ::GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TextOf(HWND window)
{
    // Holds up to 255 characters. For a control without text, or one whose text cannot be read,
    // the result is an empty string.
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Whether a control is what its kind says: window class and, for buttons
// and statics, the style the dialogs rely on.
::testing::AssertionResult IsKind(HWND control, Kind kind)
{
    const std::string cls = ClassOf(control);
    const LONG style = ::GetWindowLongA(control, GWL_STYLE);
    // The low style bits mean different things to different classes: 3 is BS_AUTOCHECKBOX for a
    // button and SS_ICON for a static. Both readings are taken here, but each case below uses one
    // only together with the class it belongs to.
    const LONG button = style & BS_TYPEMASK;
    const LONG picture = style & SS_TYPEMASK;
    bool ok = false;
    // Window class names do not depend on case, so they are compared without regard to it. `ok`
    // starts as false, so a kind added to the enum without a case here fails rather than passes.
    switch (kind) {
    // The dialog's default button has a style of its own, so either push button style is accepted.
    case Push: ok = !strcasecmp(cls.c_str(), "Button") && (button == BS_PUSHBUTTON || button == BS_DEFPUSHBUTTON); break;
    case Check: ok = !strcasecmp(cls.c_str(), "Button") && button == BS_AUTOCHECKBOX; break;
    case Radio: ok = !strcasecmp(cls.c_str(), "Button") && button == BS_AUTORADIOBUTTON; break;
    case Edit: ok = !strcasecmp(cls.c_str(), "Edit"); break;
    // The two lowest bits hold the combo box type, and both are set for a drop-down list. A plain
    // drop-down, whose text can be typed over, has just one of them and is refused.
    case Combo: ok = !strcasecmp(cls.c_str(), "ComboBox") && (style & 3) == CBS_DROPDOWNLIST; break;
    case Trackbar: ok = !strcasecmp(cls.c_str(), TRACKBAR_CLASSA); break;
    case Spin: ok = !strcasecmp(cls.c_str(), UPDOWN_CLASSA); break;
    // The painted controls subclass a static that reports clicks.
    case Painted: ok = !strcasecmp(cls.c_str(), "Static") && (style & SS_NOTIFY) != 0; break;
    case Picture: ok = !strcasecmp(cls.c_str(), "Static") && picture == SS_ICON; break;
    case Frame: ok = !strcasecmp(cls.c_str(), "Static") && picture == SS_BLACKFRAME; break;
    case Line: ok = !strcasecmp(cls.c_str(), "Static") && (picture == SS_ETCHEDHORZ || picture == SS_ETCHEDVERT); break;
    }
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "class " << cls << ", style 0x" << std::hex << style;
}

// The texts of all the dialog's children (labels and group boxes).
std::vector<std::string> ChildTexts(HWND dialog)
{
    // Takes direct children of any class, because a group box is a button and not a static. Texts
    // of other controls come along, which does no harm as the list is merely searched.
    std::vector<std::string> texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        texts.push_back(TextOf(child));
    return texts;
}

void Pump()
{
    MSG msg;
    // Empties the queue 20 times with 10 ms between, at least 200 ms in all, and does not stop
    // early when the queue is empty. Painting caused by messages that arrive late thus still gets
    // its turn.
    for (int i = 0; i < 20; i++) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

class EditorDialogs : public ::testing::Test
{
protected:
    // Trackbars and spin buttons are window classes that must be registered before a dialog using
    // them is created; otherwise the creation fails and the test would report a missing dialog
    // instead of a wrong control.
    void SetUp() override
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        ASSERT_TRUE(::InitCommonControlsEx(&init));
    }
};

TEST_F(EditorDialogs, EveryTemplateHasItsControls)
{
    for (const Template& t : Templates()) {
        SCOPED_TRACE("template " + std::to_string(t.id));
        HWND dialog = ::CreateDialogParamA(Module(), MAKEINTRESOURCEA(t.id), nullptr, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(TextOf(dialog), t.caption);
        // Guards the table above rather than the template: an id entered twice would be looked up
        // as the same control both times.
        std::set<int> seen;
        for (const Control& c : t.controls) {
            EXPECT_TRUE(seen.insert(c.id).second) << "control " << c.id << " listed twice";
            HWND control = ::GetDlgItem(dialog, c.id);
            // Fatal, since the checks after it need the window. It ends the whole test, so later
            // templates are not looked at until this one is right.
            ASSERT_NE(control, nullptr) << "control " << c.id;
            EXPECT_TRUE(IsKind(control, c.kind)) << "control " << c.id;
            // Captions are compared where the table gives one, access key mark included, as in
            // "&Keep Original Size".
            if (c.text != nullptr)
                EXPECT_EQ(TextOf(control), c.text) << "control " << c.id;
        }
        const std::vector<std::string> statics = ChildTexts(dialog);
        for (const char* label : t.labels)
            EXPECT_NE(std::find(statics.begin(), statics.end(), label), statics.end()) << "label " << label;
        ::DestroyWindow(dialog);
    }
}

// Parts of the templates the dialogs' code depends on beyond ids and kinds.
TEST_F(EditorDialogs, TemplateDetailsTheDialogsRelyOn)
{
    // The preview box shows and works everywhere except in Image Resize,
    // whose Reset has nothing to reset either.
    for (const Template& t : Templates()) {
        HWND dialog = ::CreateDialogParamA(Module(), MAKEINTRESOURCEA(t.id), nullptr, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        // For IDD_IMAGE_RESIZE both controls must exist but be hidden and disabled; for the other
        // templates they must be visible and enabled.
        const bool resize = t.id == IDD_IMAGE_RESIZE;
        for (int id : {IDC_EFFECT_PREVIEW, IDC_EFFECT_RESET}) {
            HWND control = ::GetDlgItem(dialog, id);
            // Reads the control's own style bit. IsWindowVisible would also depend on the dialog
            // around it being shown, which this test does not do.
            const LONG style = ::GetWindowLongA(control, GWL_STYLE);
            EXPECT_EQ((style & WS_VISIBLE) != 0, !resize) << t.id << " control " << id;
            EXPECT_EQ((style & WS_DISABLED) != 0, resize) << t.id << " control " << id;
        }
        ::DestroyWindow(dialog);
    }

    // Image Resize: each spin button is attached to its box and the chain
    // shows its picture.
    HWND dialog = ::CreateDialogParamA(Module(), MAKEINTRESOURCEA(IDD_IMAGE_RESIZE), nullptr, QuietDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        int spin, box;
    } buddies[] = {{IDC_RESIZE_WIDTH_SPIN, IDC_RESIZE_WIDTH}, {IDC_RESIZE_HEIGHT_SPIN, IDC_RESIZE_HEIGHT}};
    // The spin button itself is asked which window it serves. A pairing with the wrong box would
    // make the arrows for the width change another control, although both controls exist and have
    // the right kind.
    for (const auto& b : buddies)
        EXPECT_EQ((HWND)::SendDlgItemMessageA(dialog, b.spin, UDM_GETBUDDY, 0, 0), ::GetDlgItem(dialog, b.box))
            << "spin " << b.spin;
    // The static answers with the handle of its icon, or 0 if it has none, so this fails when the
    // template names a picture that cannot be loaded.
    EXPECT_NE(::SendDlgItemMessageA(dialog, IDC_RESIZE_CHAIN, STM_GETICON, 0, 0), 0);
    ::DestroyWindow(dialog);
}

// Each template shown once, for a person to look at.
TEST_F(EditorDialogs, Screenshots)
{
    // Without the variable the pictures go to the current directory. The template's id is part of
    // the file name, which keeps the dialogs from overwriting one another.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    for (const Template& t : Templates()) {
        HWND dialog = ::CreateDialogParamA(Module(), MAKEINTRESOURCEA(t.id), nullptr, QuietDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        ::SetWindowPos(dialog, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ::UpdateWindow(dialog);
        // The dialog has just been shown; its controls must have painted before the screen is
        // read, or the picture could show them half drawn.
        Pump();
        EXPECT_TRUE(::IsWindowVisible(dialog));
        const std::string path = std::string(dir ? dir : ".") + "/editor_dialog_" + std::to_string(t.id) + ".bmp";
        EXPECT_TRUE(uitest::SaveScreenArea(dialog, path)) << path;
        ::DestroyWindow(dialog);
    }
}

} // namespace
