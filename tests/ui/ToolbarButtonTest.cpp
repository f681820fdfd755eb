// The toolbar item on its own: its archive bytes at each stored version, the
// image bookkeeping through the command image map, measuring, mnemonic
// markers, the drag carrier, the disabled drawing on a memory DC, and a
// user tool's item, which shows the tool's icon on a bar, in a menu row and
// in a command list and keeps it when the images are reset.
#include "UiTestSupport.h"
#include "tests/framework/ArchiveBytes.h"

#include <string.h>
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// Compares toolbar items with exact bytes, sizes and pixels. Store and Load send an item through
// the same ArchiveState in both directions, and the version set on the fixture's workspace decides
// which fields take part. The ItemTest cases share the global command image map, so it is emptied
// before and after each of them. The ItemDCTest cases measure or draw on a 200 x 60 bitmap in a
// memory DC; drawing from an image strip happens between BeginDraw and EndDraw, and the pixels are
// then read back.
Bytes Store(CUIToolbarButton& item)
{
    return archivebytes::Store([&](CArchive& ar) { item.ArchiveState(ar); });
}

// CMemFile works directly on a writable buffer, hence the copy of the const bytes. The order of
// the locals matters: the archive is destroyed first, then the file, then the buffer they read
// from. An exception from ArchiveState passes through to the caller, which the truncation test
// relies on.
void Load(CUIToolbarButton& item, const Bytes& bytes)
{
    Bytes copy = bytes;
    CMemFile file(copy.data(), (UINT)copy.size());
    CArchive ar(&file, CArchive::load);
    item.ArchiveState(ar);
}

// Items record their images in a map shared by the whole program, so entries left by one test
// would change what the next one finds.
class ItemTest : public ::testing::Test
{
protected:
    void SetUp() override { GetCommandImageMap()->Clear(); }
    void TearDown() override { GetCommandImageMap()->Clear(); }
    // ArchiveState takes no version argument, yet its output follows dataVersionMajor and
    // dataVersionMinor of this object. The tests set them before storing or loading.
    CUIWorkspace workspace;
};

TEST_F(ItemTest, ArchiveBytesCarryTheVisibleFlagOnlyFromVersion6_41)
{
    // id 100, style check box + checked, image 3, text "Go", standard image,
    // not from the collection, text hidden, image shown.
    const Bytes eight = {0x64, 0, 0, 0, 0x02, 0, 0x01, 0, 0x03, 0, 0, 0, 0x02, 'G', 'o', 0, 0, 0, 0,
                         0,    0, 0, 0, 0,    0, 0,    0, 1,    0, 0, 0};
    // The names count fields, not bytes. Eight is 31 bytes: id, style and image at 4 bytes each, a
    // length byte with two characters, and four 4-byte flags. Nine appends the visible flag as one
    // more 4-byte field, 35 bytes in all.
    Bytes nine = eight;
    nine.insert(nine.end(), {1, 0, 0, 0});
    struct Case
    {
        int major, minor;
        const Bytes& expected;
    } cases[] = {
        {2, 20, eight},   // what this program writes
        {6, 40, eight},   // 0x60400: just below
        {6, 41, nine},    // 0x60410
        {7, 0, nine},
        {-1, -1, eight},  // no stamp
    };
    for (const Case& c : cases) {
        // Has to be in force for both Store and Load: the bytes themselves hold no version, so
        // reading them under a stamp from the other side of the boundary would expect a different
        // number of fields.
        workspace.dataVersionMajor = c.major;
        workspace.dataVersionMinor = c.minor;
        CUIToolbarButton item(100, 3, "Go");
        item.m_nStyle = UITB_CHECKBOX | UITB_CHECKED;
        const Bytes bytes = Store(item);
        EXPECT_EQ(Hex(bytes), Hex(c.expected)) << "version " << c.major << "." << c.minor;

        CUIToolbarButton back;
        Load(back, bytes);
        EXPECT_EQ(back.m_nID, 100u);
        EXPECT_EQ(back.m_nStyle, (UINT)(UITB_CHECKBOX | UITB_CHECKED));
        EXPECT_EQ(back.GetImage(), 3);
        EXPECT_STREQ((LPCSTR)back.m_strText, "Go");
        EXPECT_TRUE(back.m_showImage);
    }
}

TEST_F(ItemTest, InvisibleItemReadsBackInvisibleOnlyWhereTheFieldIsStored)
{
    workspace.dataVersionMajor = 6;
    workspace.dataVersionMinor = 41;
    CUIToolbarButton item(101, 0, "x");
    item.m_visible = FALSE;
    CUIToolbarButton back;
    Load(back, Store(item));
    EXPECT_FALSE(back.m_visible) << "a 6.41 stamp stores the visible flag";

    workspace.dataVersionMajor = 2;
    workspace.dataVersionMinor = 20;
    // A fresh item, because back already holds FALSE from the first load and could not show that
    // visible is the default.
    CUIToolbarButton back2;
    Load(back2, Store(item));
    EXPECT_TRUE(back2.m_visible) << "a 2.20 stamp has no visible flag: the item stays visible";
}

TEST_F(ItemTest, UserImageRoundTripKeepsTheUserIndexAndFlag)
{
    workspace.dataVersionMajor = 2;
    workspace.dataVersionMinor = 20;
    CUIToolbarButton item(200, 7, "u", TRUE);
    const Bytes bytes = Store(item);
    // The image field occupies bytes 8 to 11, after the 4-byte id and the 4-byte style, so at
    // least 12 bytes are needed before byte 8 is looked at.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes[8], 7) << "the image field holds the user image index";
    CUIToolbarButton back;
    Load(back, bytes);
    EXPECT_TRUE(back.IsUserImage());
    EXPECT_EQ(back.GetUserImage(), 7);
    // SetUp emptied the map and the test makes no entry itself, so the 7 was recorded by the
    // items.
    EXPECT_EQ(GetCommandImageMap()->GetCommandImage(200, TRUE), 7);
}

TEST_F(ItemTest, TruncatedArchiveRaisesAnArchiveError)
{
    CUIToolbarButton item(100, 3, "Go");
    Bytes bytes = Store(item);
    // Ten bytes hold the complete id and style but only two of the four bytes of the image, so the
    // read fails in the middle of a field.
    bytes.resize(10);
    CUIToolbarButton back;
    bool thrown = false;
    try {
        Load(back, bytes);
    } catch (CArchiveException* e) {
        thrown = true;
        // Framework exceptions are thrown as pointers, and whoever catches one without rethrowing
        // it has to delete it.
        e->Delete();
    }
    EXPECT_TRUE(thrown) << "a short archive must fail, not read garbage";
}

// An index of -1 makes the item look its command up in the map. It may change between user and
// standard image on the way, depending on which kind the map holds, and falls back to text when
// there is neither.
TEST_F(ItemTest, SetImageMinusOneSwitchesKindToWhereTheCommandHasAnImage)
{
    CCommandImageMap* map = GetCommandImageMap();
    map->SetCommandImage(300, 5, TRUE);    // only a user image
    map->SetCommandImage(301, 9, FALSE);   // only a standard image

    // The items are constructed locked, since an unlocked one would register its starting image 0
    // in the map and spoil the setup. They are unlocked before SetImage so that the ordinary path
    // runs.
    CUIToolbarButton standard(300, 0, nullptr, FALSE, TRUE);
    standard.m_locked = FALSE;
    standard.SetImage(-1);
    EXPECT_TRUE(standard.IsUserImage()) << "a command with only a user image makes a user item";
    EXPECT_EQ(standard.GetImage(), 5);

    CUIToolbarButton user(301, 0, nullptr, TRUE, TRUE);
    user.m_locked = FALSE;
    user.SetImage(-1);
    EXPECT_FALSE(user.IsUserImage()) << "a command with only a standard image makes a standard item";
    EXPECT_EQ(user.GetImage(), 9);

    CUIToolbarButton none(302, 0, nullptr, FALSE, TRUE);
    none.m_locked = FALSE;
    // Raised first, so that finding it FALSE afterwards shows that SetImage cleared it.
    none.m_showImage = TRUE;
    none.SetImage(-1);
    EXPECT_FALSE(none.m_showImage) << "no image anywhere: text instead";
    EXPECT_TRUE(none.m_showText);
    EXPECT_FALSE(none.IsUserImage()) << "a standard item whose command has no image stays standard";

    CUIToolbarButton userWithout(303, 0, nullptr, TRUE, TRUE);
    userWithout.m_locked = FALSE;
    userWithout.SetImage(-1);
    EXPECT_FALSE(userWithout.IsUserImage()) << "a user item whose command has no image becomes standard";
}

TEST_F(ItemTest, ImageMapIsUpdatedOnlyWhileTheClassFlagIsRaisedOrForUserImages)
{
    // Constructing these with the flag raised already registers 0 for command 400 and 1 for 401.
    // The 0 expected below is therefore this first entry, which SetImage(4) left alone.
    CUIToolbarButton standard(400, 0);
    CUIToolbarButton user(401, 1, nullptr, TRUE);
    CUIToolbarButton::s_updateImageMap = FALSE;
    standard.SetImage(4);
    user.SetImage(6);
    // The flag is static and shared by all items, so it is raised again before any check and not
    // left down for later tests.
    CUIToolbarButton::s_updateImageMap = TRUE;
    EXPECT_EQ(GetCommandImageMap()->GetCommandImage(400, FALSE), 0) << "standard images wait for the flag";
    EXPECT_EQ(GetCommandImageMap()->GetCommandImage(401, TRUE), 6) << "user images are always recorded";
    // The item already has image 4 from the call made with the flag down. Setting the same index
    // again still writes it to the map, so an unchanged index is no reason to skip the update.
    standard.SetImage(4);
    EXPECT_EQ(GetCommandImageMap()->GetCommandImage(400, FALSE), 4);

    CUIToolbarButton locked(402, 8, nullptr, FALSE, TRUE);
    EXPECT_EQ(GetCommandImageMap()->GetCommandImage(402, FALSE), -1) << "locked items never register images";
}

// The mnemonic position is an index into the stripped text, not the original. In "A&&&B" the first
// two ampersands become one literal & and the third marks the B, which gives "A&B" and position 2.
// A lone ampersand at the end is dropped and marks nothing, and -1 means no mnemonic.
TEST(ItemText, MnemonicMarkersAreRemovedAndDoubledAmpersandsKept)
{
    struct Case
    {
        const char* text;
        const char* plain;
        int mnemonic;
    } cases[] = {
        {"&Open", "Open", 0},      {"Sa&ve", "Save", 2},  {"A&&B", "A&B", -1},
        {"A&&&B", "A&B", 2},       {"End&", "End", -1},   {"", "", -1},
        {"No marker", "No marker", -1},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ((LPCSTR)StripMnemonicMarkers(c.text), c.plain) << c.text;
        EXPECT_EQ(FindMnemonicPosition(c.text), c.mnemonic) << c.text;
    }
    // Returns the part behind the newline, or the whole string when it has none.
    EXPECT_STREQ((LPCSTR)CommandStringAfterNewline("Quit\nExit"), "Exit");
    EXPECT_STREQ((LPCSTR)CommandStringAfterNewline("Exit"), "Exit");
}

// Supplies a memory DC with a colour bitmap and the regular interface font. The measuring test
// takes its expected text widths from this same DC, so they hold for whatever font is installed.
class ItemDCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dc.Attach(::CreateCompatibleDC(nullptr)));
        // A new memory DC holds only a 1 x 1 monochrome bitmap, so colours could not be read back
        // without this one.
        bitmap = ::CreateBitmap(200, 60, 1, 32, nullptr);
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        oldFont = ::SelectObject(dc.GetSafeHdc(), GetGlobalData().fontRegular.GetSafeHandle());
    }
    // Puts the original font and bitmap back first, because GDI does not delete a bitmap that is
    // still selected into a DC. Detaching the handle keeps the CDC member from deleting it a
    // second time.
    void TearDown() override
    {
        ::SelectObject(dc.GetSafeHdc(), oldFont);
        ::SelectObject(dc.GetSafeHdc(), old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc.Detach());
    }
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    HGDIOBJ oldFont = nullptr;
};

TEST_F(ItemDCTest, MeasureSizeFollowsSeparatorTextAndImageRules)
{
    const CSize def(23, 22);
    const CSize extra = GetVisualManager()->GetButtonExtraSize();

    // A separator keeps its width in the image index, so SetImage(12) makes it 12 wide. The last
    // argument of MeasureSize is TRUE for a horizontal bar; on a vertical one the separator takes
    // the full 23 across and its own size becomes the height.
    CUIToolbarButton separator;
    separator.m_nStyle = UITB_SEPARATOR;
    separator.SetImage(0);
    EXPECT_EQ(separator.MeasureSize(&dc, def, TRUE), CSize(8, 22)) << "width 0 means 8 across a horizontal bar";
    EXPECT_EQ(separator.MeasureSize(&dc, def, FALSE), CSize(23, 8));
    separator.SetImage(12);
    EXPECT_EQ(separator.MeasureSize(&dc, def, TRUE), CSize(12, 22));

    CUIToolbarButton textOnly(0, -1, "A&&B");
    textOnly.m_showText = TRUE;
    textOnly.m_usesExtraSize = TRUE;
    // GetTextExtent treats & as an ordinary character, so the text is passed here as it appears on
    // screen, three characters long.
    const int ampersand = dc.GetTextExtent("A&B", 3).cx;
    EXPECT_EQ(textOnly.MeasureSize(&dc, def, TRUE).cx, extra.cx + ampersand + 9)
        << "no image: the look's extra width plus text plus 9, and && measures as one &";
    textOnly.m_usesExtraSize = FALSE;
    EXPECT_EQ(textOnly.MeasureSize(&dc, def, TRUE).cx, ampersand + 9);
    // On a vertical bar the text runs downwards: its length plus 9 becomes the height, and the
    // width stays at the default 23.
    EXPECT_EQ(textOnly.MeasureSize(&dc, def, FALSE), CSize(23, ampersand + 9));

    CUIToolbarButton withImage(0, 2, "&Go");
    withImage.m_showText = TRUE;
    // With an image the text is added to the full default button: 23 + width of "Go" + 9.
    EXPECT_EQ(withImage.MeasureSize(&dc, def, TRUE).cx, 23 + dc.GetTextExtent("Go", 2).cx + 9)
        << "the single & is not measured";

    withImage.m_visible = FALSE;
    EXPECT_EQ(withImage.MeasureSize(&dc, def, TRUE), CSize(0, 0));
}

// A bottom-up DIB section of that size and depth; its bits in *bits.
HBITMAP NewBottomUpDib(int width, int height, WORD bitCount, void** bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A positive height puts the lowest row first in memory. The callers here need not care, as
    // their colours do not vary from row to row.
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bitCount;
    return ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A strip of two 16 x 15 images, the first solid red, the second solid blue.
class StripFixture
{
public:
    StripFixture()
    {
        // Set before the bitmap is added, so that its 32 pixels of width count as 32 / 16 = 2
        // images.
        strip.SetImageSize(CSize(16, 15));
        void* bits = nullptr;
        HBITMAP image = NewBottomUpDib(32, 15, 24, &bits);
        BYTE* row = static_cast<BYTE*>(bits);
        // DIB rows are padded to a multiple of 4 bytes. Here (96 + 3) & ~3 = 96, so there is no
        // padding, but a change of width could bring some in.
        const int stride = (32 * 3 + 3) & ~3;
        for (int y = 0; y < 15; y++)
            for (int x = 0; x < 32; x++) {
                BYTE* p = row + y * stride + x * 3;
                p[0] = x < 16 ? 0 : 255;   // blue
                p[1] = 0;
                p[2] = x < 16 ? 255 : 0;   // red
            }
        strip.AddBitmap(image);
        ::DeleteObject(image);
    }
    CUIImageStrip strip;
};

// Grey needs three things together: the disabled style, the grey argument, and an item that is
// neither pressed nor in customise mode. The test looks only at whether the centre pixel is still
// pure red, not at which grey replaces it.
TEST_F(ItemDCTest, DisabledItemIsGreyOnlyWhenAskedAndNeverInCustomiseMode)
{
    StripFixture images;
    ASSERT_GE(images.strip.GetCount(), 1);
    struct Case
    {
        UINT style;
        BOOL customize;
        BOOL grey;
        bool red;
        const char* what;
    } cases[] = {
        {0, FALSE, TRUE, true, "enabled"},
        {UITB_DISABLED, FALSE, TRUE, false, "disabled, grey when disabled"},
        {UITB_DISABLED, FALSE, FALSE, true, "disabled, grey off"},
        {UITB_DISABLED, TRUE, TRUE, true, "disabled in customise mode"},
        {UITB_DISABLED | UITB_PRESSED, FALSE, TRUE, true, "disabled but pressed"},
    };
    // The button is 23 x 22, so the centred 16 x 15 image covers x 13 to 28 and y 13 to 27, and
    // the centre (21, 21) lies well inside it.
    const CRect rect(10, 10, 33, 32);
    for (const Case& c : cases) {
        ::PatBlt(dc.GetSafeHdc(), 0, 0, 200, 60, WHITENESS);
        CUIToolbarButton item(0, 0);
        item.m_nStyle = c.style;
        ImageStripDrawState state;
        ASSERT_TRUE(images.strip.BeginDraw(state));
        item.Paint(&dc, rect, &images.strip, TRUE, c.customize, FALSE, FALSE, c.grey);
        images.strip.EndDraw(state);
        const COLORREF centre = dc.GetPixel(rect.CenterPoint());
        EXPECT_EQ(centre == RGB(255, 0, 0), c.red) << c.what << ": centre pixel " << std::hex << centre;
    }
}

TEST_F(ItemDCTest, ItemDrawsTheImageOfItsIndexCentredInTheButton)
{
    StripFixture images;
    ::PatBlt(dc.GetSafeHdc(), 0, 0, 200, 60, WHITENESS);
    // Image 1 is the blue one; an item that ignored its index would draw the red image 0.
    CUIToolbarButton item(0, 1);
    const CRect rect(0, 0, 24, 23);
    ImageStripDrawState state;
    ASSERT_TRUE(images.strip.BeginDraw(state));
    item.Paint(&dc, rect, &images.strip, TRUE, FALSE, FALSE, FALSE, TRUE);
    images.strip.EndDraw(state);
    // Image offset (24 - 16) / 2 = 4, (23 - 15) / 2 = 4.
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(0, 0, 255)) << "top-left pixel of image 1";
    // The last image pixel is 4 + 16 - 1 = 19 across and 4 + 15 - 1 = 18 down, so (20, 19) is the
    // first one diagonally outside.
    EXPECT_EQ(dc.GetPixel(19, 18), RGB(0, 0, 255)) << "bottom-right pixel of image 1";
    EXPECT_NE(dc.GetPixel(20, 19), RGB(0, 0, 255)) << "nothing beyond the image";
}

// A user tool whose icon is a solid 16 x 16 green square.
const COLORREF kToolGreen = RGB(0, 160, 0);

HICON MakeSolidIcon(COLORREF color)
{
    void* bits = nullptr;
    HBITMAP colour = NewBottomUpDib(16, 16, 32, &bits);
    DWORD* pixels = static_cast<DWORD*>(bits);
    // A COLORREF has red in its lowest byte, while a 32-bit DIB pixel has blue there, so the
    // channels are placed one by one: RGB(0, 160, 0) becomes 0xFF00A000. The top byte is the alpha
    // value, fully opaque.
    for (int i = 0; i < 16 * 16; i++)
        pixels[i] = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    // A zero bit in the mask means that the icon covers that pixel, so the whole square is drawn.
    const WORD zeros[16] = {};
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, zeros);
    // TRUE asks for an icon rather than a cursor. CreateIconIndirect copies both bitmaps, so they
    // are deleted right after it and only the icon handle goes to the caller.
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(colour);
    return icon;
}

// The manager gets this class as a RUNTIME_CLASS and creates the tools itself, which is what the
// dynamic creation macros are for. A drawn icon makes the test independent of any program file.
class CGreenIconTool : public CUIUserTool
{
    DECLARE_DYNCREATE(CGreenIconTool)
public:
    HICON LoadToolIcon() override { return MakeSolidIcon(kToolGreen); }
};
IMPLEMENT_DYNCREATE(CGreenIconTool, CUIUserTool)

int CountColour(CDC& dc, COLORREF color)
{
    // Scans the whole bitmap for exact matches, so pixels drawn outside the expected place are
    // counted too.
    int count = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 200; x++)
            count += dc.GetPixel(x, y) == color;
    return count;
}

TEST_F(ItemDCTest, UserToolItemShowsTheToolsIconOnABarInAMenuRowAndInACommandList)
{
    const UINT kPlaceholder = 41010;
    CUserToolsManager tools(41001, 41003, RUNTIME_CLASS(CGreenIconTool));
    tools.SetPlaceholderCommand(kPlaceholder);
    CUIUserTool* tool = tools.CreateNewTool();
    ASSERT_NE(tool, nullptr);
    tool->SetCommand("viewer.exe");
    ASSERT_NE(tool->GetIcon(), nullptr);
    // The manager chooses the command, so it is read from the tool instead of being assumed.
    const UINT toolCommand = tool->GetCommandId();
    StripFixture images;  // image 0 is solid red

    struct Case
    {
        const char* what;
        UINT command;
        BOOL userImage;
        int kind;  // 0 on a bar, 1 a menu row, 2 a command list row
        bool icon;
    } cases[] = {
        {"the tool's item on a bar", toolCommand, FALSE, 0, true},
        {"another command's item on a bar", 500, FALSE, 0, false},
        {"the tool's item with a user image", toolCommand, TRUE, 0, false},
        {"the tool's menu row", toolCommand, FALSE, 1, true},
        {"the tool's row in a command list", toolCommand, FALSE, 2, true},
    };
    // Each item is given image 0, the red one, so a case that shows the icon has to have replaced
    // it. The icon appears in all three kinds of drawing, but only for the tool's own command and
    // not when the item has a user image.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::PatBlt(dc.GetSafeHdc(), 0, 0, 200, 60, WHITENESS);
        CUIToolbarMenuButton item(c.command, nullptr, 0, "Viewer", c.userImage);
        item.m_menuMode = c.kind == 1;
        ImageStripDrawState state;
        ASSERT_TRUE(images.strip.BeginDraw(state));
        if (c.kind == 2)
            item.PaintInCommandList(&dc, CRect(0, 0, 200, 24), FALSE);
        else
            item.Paint(&dc, c.kind == 1 ? CRect(0, 0, 200, 24) : CRect(0, 0, 24, 23), &images.strip, TRUE, FALSE,
                       FALSE, FALSE, TRUE);
        images.strip.EndDraw(state);
        // Exactly 256 green pixels means that the icon was drawn once, unscaled, with nothing cut
        // off or painted over it.
        EXPECT_EQ(CountColour(dc, kToolGreen), c.icon ? 16 * 16 : 0) << "the icon's pixels";
        if (c.icon)
            EXPECT_EQ(CountColour(dc, RGB(255, 0, 0)), 0) << "the icon takes the image's place";
    }

    // The tool's item keeps showing its icon when the images are reset.
    CUIToolbarButton onBar(toolCommand, 0, "Viewer");
    // The item starts with image and no text, so a fall back to text during the reset would show
    // in both flags.
    onBar.m_showImage = TRUE;
    onBar.m_showText = FALSE;
    onBar.ResetImage();
    EXPECT_TRUE(onBar.m_showImage);
    EXPECT_FALSE(onBar.m_showText);
    EXPECT_EQ(onBar.GetImage(), 0);

    // The placeholder that stands for the tools in a menu stays off bars.
    EXPECT_FALSE(CUIToolbarButton(kPlaceholder, -1, "Tools").CanBeCustomized());
    // Differs from the placeholder item only in command and text, so the refusal above comes from
    // the placeholder command and not from how the item is built.
    EXPECT_TRUE(CUIToolbarButton(toolCommand, -1, "Viewer").CanBeCustomized());
}

// Sends an item through a data source and back, then checks the layout of the carried block and
// feeds shortened copies of it to the reader, which answers with null instead of a partly filled
// item.
TEST_F(ItemTest, DragCarrierRoundTripsTheItemAndRejectsDamagedData)
{
    workspace.dataVersionMajor = 2;
    workspace.dataVersionMinor = 20;
    CUIToolbarButton item(500, 2, "Drag me");
    item.m_showText = TRUE;
    COleDataSource source;
    ASSERT_TRUE(item.PrepareDragData(source));
    COleDataObject data;
    data.Attach(source.GetInterface(TRUE));
    // The caller owns the item that comes back, hence the unique_ptr.
    std::unique_ptr<CUIToolbarButton> back(CUIToolbarButton::CreateFromDataObject(data));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nID, 500u);
    EXPECT_STREQ((LPCSTR)back->m_strText, "Drag me");
    EXPECT_TRUE(back->m_showText);

    const CLIPFORMAT format = (CLIPFORMAT)CUIToolbarButton::GetClipboardFormat();
    HGLOBAL block = data.GetGlobalData(format);
    ASSERT_NE(block, nullptr);
    BYTE* p = static_cast<BYTE*>(::GlobalLock(block));
    // Class record: new-class tag, schema 1, name length, name.
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_EQ(p[1], 0xFF);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[4], (BYTE)strlen("CUIToolbarButton"));
    EXPECT_EQ(memcmp(p + 6, "CUIToolbarButton", 16), 0);
    ::GlobalUnlock(block);

    struct Damage
    {
        size_t keep;
        const char* what;
    } cases[] = {{3, "cut inside the class record"}, {30, "cut inside the item"}};
    for (const Damage& d : cases) {
        HGLOBAL shortBlock = ::GlobalAlloc(GMEM_MOVEABLE, d.keep);
        memcpy(::GlobalLock(shortBlock), ::GlobalLock(block), d.keep);
        ::GlobalUnlock(shortBlock);
        ::GlobalUnlock(block);
        COleDataSource damagedSource;
        // The data source takes over shortBlock, so only the block fetched with GetGlobalData is
        // freed by this test.
        damagedSource.CacheGlobalData(format, shortBlock);
        COleDataObject damaged;
        damaged.Attach(damagedSource.GetInterface(TRUE));
        EXPECT_EQ(CUIToolbarButton::CreateFromDataObject(damaged), nullptr) << d.what;
    }
    ::GlobalFree(block);
    COleDataSource emptySource;
    COleDataObject empty;
    empty.Attach(emptySource.GetInterface(TRUE));
    EXPECT_EQ(CUIToolbarButton::CreateFromDataObject(empty), nullptr) << "no block of the format";
}

TEST(ItemClipboard, FormatIsRegisteredUnderTheInstanceName)
{
    const UINT format = CUIToolbarButton::GetClipboardFormat();
    ASSERT_NE(format, 0u);
    EXPECT_EQ(CUIToolbarButton::GetClipboardFormat(), format) << "registered once";
    char name[64] = {};
    ::GetClipboardFormatNameA(format, name, sizeof(name));
    char expected[64];
    // The handle is widened to unsigned long long so that it matches %llx on both 32-bit and
    // 64-bit builds.
    snprintf(expected, sizeof(expected), "UIToolbarButton%llx", (unsigned long long)(uintptr_t)AfxGetInstanceHandle());
    EXPECT_STREQ(name, expected);
}

// The table probes both edges of two ranges: 0xE110 to 0xE11F and 0xF000 to 0xF1EF are refused
// with their ends included, while 0xE120 and 0xF1F0, one past each end, are accepted.
TEST(ItemCustomize, ReservedCommandRangesCannotBeCustomised)
{
    struct Case
    {
        UINT id;
        bool customizable;
    } cases[] = {{100, true},     {0xE110, false}, {0xE11F, false}, {0xE120, true}, {0xF000, false},
                 {0xF1EF, false}, {0xF1F0, true},  {0xFF00, false}, {0xE215, false}, {0xE220, true}};
    for (const Case& c : cases) {
        // Built locked and without an image, so the item adds nothing to the shared image map.
        CUIToolbarButton item(c.id, -1, nullptr, FALSE, TRUE);
        EXPECT_EQ(item.CanBeCustomized() != FALSE, c.customizable) << std::hex << c.id;
    }
    // 777 lies outside the ranges above, so the refusal comes from this list. The list belongs to
    // the class, so no bar has to exist.
    CUIToolBar::AddNonCustomizableCommand(777);
    CUIToolbarButton listed(777, -1, nullptr, FALSE, TRUE);
    EXPECT_FALSE(listed.CanBeCustomized()) << "the bars' own list";
}

} // namespace
