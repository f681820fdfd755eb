// The Properties dialog: its size texts and detail rows from Exif records,
// the rows of real files (an Exif JPEG made with exiftool, a JPEG without
// Exif, a PNG, a vanished file), an item made from a bare path, and the
// dialog itself on screen.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <cstring>
#include <string>
#include <vector>

#include "app/ImagePropertiesDlg.h"
#include "app/ImagePropertiesDlgRows.h"
#include "app/ThumbnailItem.h"
#include "image/Exif.h"
#include "image/ImageType.h"
#include "res/slideprops_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace apptest;

namespace {

// Name and value in display order. Comparing two Rows therefore checks order, texts and row count
// at once.
typedef std::vector<std::pair<std::string, std::string>> Rows;

// Copies each row's strings into std::string, so that gtest can compare and print whole lists and
// the result does not depend on the PropertyRow objects.
Rows Plain(const std::vector<PropertyRow>& rows)
{
    Rows plain;
    for (const PropertyRow& row : rows)
        plain.emplace_back(static_cast<LPCSTR>(row.name), static_cast<LPCSTR>(row.value));
    return plain;
}

// Gives the value of the first row with this name. A missing row yields the marker "<absent>"
// rather than an empty string, so a table case can expect absence in the same column as a value
// and a present but blank row still differs from it.
std::string ValueOf(const Rows& rows, const char* name)
{
    for (const auto& row : rows)
        if (row.first == name)
            return row.second;
    return "<absent>";
}

// Zeroed base record that each case then changes. Zero in a numeric field stands for "not
// recorded": the order test below shows that such a record yields only the Dimensions and Flash
// rows.
ExifRecord EmptyRecord()
{
    ExifRecord record;
    memset(&record, 0, sizeof(record));
    record.isExif = 1;
    return record;
}

// The unit is chosen from the byte count before rounding. 1048575 is one byte short of a megabyte,
// so it stays in KB and rounds to "1024.00 KB". There is no unit above MB: the largest 32-bit size
// divides to just under 4096 and prints as "4096.00 MB".
TEST(PropertySize, UnitsChangeAtKilobyteAndMegabyte)
{
    struct Case
    {
        uint32_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},           {1023, "1023 Bytes"},         {1024, "1.00 KB"},
        {1536, "1.50 KB"},        {1048575, "1024.00 KB"},      {1048576, "1.00 MB"},
        {3670016, "3.50 MB"},     {0xFFFFFFFFu, "4096.00 MB"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, static_cast<LPCSTR>(FormatPropertySize(c.bytes))) << c.bytes;
}

TEST(ExifRows, ValueTextsOfEachField)
{
    // Derived values to know when changing the formatting: dpi is the resolution divided by the
    // unit's length in inches, 72 / 0.3937008 = 182.9, and a unit of 0 drops the row. The sensor
    // width is held in inches, 0.5 x 25.4 = 12.70 mm. The fraction beside an exposure time is the
    // rounded reciprocal, 1 / 0.004 = 250, and the 1.5 s case has none.
    struct Case
    {
        const char* what;
        // A lambda without captures converts to this plain function pointer, so a case can set one
        // field or several that belong together, such as a resolution and its unit.
        void (*set)(ExifRecord&);
        const char* row;
        const char* value;
    } cases[] = {
        {"short exposure", [](ExifRecord& r) { r.exposureTime = 0.004f; }, "Exposure Time", "0.004 s (1/250)"},
        {"half a second", [](ExifRecord& r) { r.exposureTime = 0.5f; }, "Exposure Time", "0.500 s (1/2)"},
        {"long exposure", [](ExifRecord& r) { r.exposureTime = 1.5f; }, "Exposure Time", "1.500 s"},
        {"1/3 rounds", [](ExifRecord& r) { r.exposureTime = 1.0f / 3; }, "Exposure Time", "0.333 s (1/3)"},
        {"distance", [](ExifRecord& r) { r.subjectDistance = 2.5f; }, "Distance", "2.50 m"},
        {"infinity", [](ExifRecord& r) { r.subjectDistance = -1; }, "Distance", "Infinite"},
        {"iso two digits", [](ExifRecord& r) { r.isoSpeed = 5; }, "ISO", " 5"},
        {"iso", [](ExifRecord& r) { r.isoSpeed = 400; }, "ISO", "400"},
        {"dpi from cm", [](ExifRecord& r) { r.xResolution = 72; r.resolutionUnit = 0.3937008f; },
         "X Resolution (dpi)", "182.9"},
        {"no unit", [](ExifRecord& r) { r.xResolution = 72; }, "X Resolution (dpi)", "<absent>"},
        {"y dpi", [](ExifRecord& r) { r.yResolution = 300; r.resolutionUnit = 1; }, "Y Resolution (dpi)", "300.0"},
        {"upright", [](ExifRecord& r) { r.orientation = 1; }, "Orientation", "<absent>"},
        {"turned", [](ExifRecord& r) { r.orientation = 6; }, "Orientation", "6 (90\xC2\xB0 clockwise)"},
        {"upside down", [](ExifRecord& r) { r.orientation = 3; }, "Orientation", "3 (180\xC2\xB0)"},
        {"unknown orientation", [](ExifRecord& r) { r.orientation = 9; }, "Orientation", "9"},
        {"flash", [](ExifRecord& r) { r.flashFired = 1; }, "Flash", "Used"},
        {"no flash", [](ExifRecord&) {}, "Flash", "Not Used"},
        {"focal", [](ExifRecord& r) { r.focalLength = 35; }, "Focal Length", "35.0 mm"},
        {"ccd in inches", [](ExifRecord& r) { r.sensorWidth = 0.5f; }, "CCD Width", "12.70 mm"},
        {"brightness", [](ExifRecord& r) { r.brightness = -1.25f; }, "Brightness", "-1.250"},
        {"aperture", [](ExifRecord& r) { r.fNumber = 2.8f; }, "Aperture", "f/2.8"},
        {"sunny", [](ExifRecord& r) { r.lightSource = 1; }, "White Balance", "Sunny"},
        {"incandescent", [](ExifRecord& r) { r.lightSource = 3; }, "White Balance", "Incandescent"},
        {"other light", [](ExifRecord& r) { r.lightSource = 17; }, "White Balance", "Cloudy"},
        {"center", [](ExifRecord& r) { r.meteringMode = 2; }, "Metering Mode", "Center weight"},
        {"matrix", [](ExifRecord& r) { r.meteringMode = 5; }, "Metering Mode", "Matrix"},
        {"average", [](ExifRecord& r) { r.meteringMode = 1; }, "Metering Mode", "Average"},
        {"unlisted mode", [](ExifRecord& r) { r.meteringMode = 42; }, "Metering Mode", "42"},
        {"manual", [](ExifRecord& r) { r.exposureProgram = 1; }, "Exposure", "Aperture Priority (semi-auto)"},
        {"aperture prio", [](ExifRecord& r) { r.exposureProgram = 3; }, "Exposure", "Aperture Priority (semi-auto)"},
        {"program", [](ExifRecord& r) { r.exposureProgram = 2; }, "Exposure", "Program (auto)"},
        {"shutter", [](ExifRecord& r) { r.exposureProgram = 4; }, "Exposure", "Shutter Priority (semi-auto)"},
        {"portrait", [](ExifRecord& r) { r.exposureProgram = 7; }, "Exposure", "Portrait mode"},
        {"dimensions", [](ExifRecord& r) { r.width = 3000; r.height = 2000; }, "Dimensions", "3000 x 2000"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps a field set by one from reaching the next.
        ExifRecord record = EmptyRecord();
        c.set(record);
        EXPECT_EQ(c.value, ValueOf(Plain(ExifPropertyRows(record)), c.row)) << c.what;
    }
}

TEST(ExifRows, OrderAndTextsFilledToTheFieldsEnd)
{
    ExifRecord record = EmptyRecord();
    // Dimensions and Flash appear even when nothing is recorded, which is why their cases above
    // have no absent variant.
    EXPECT_EQ((Rows{{"Dimensions", "0 x 0"}, {"Flash", "Not Used"}}), Plain(ExifPropertyRows(record)));

    // A make filling its whole field has no terminator: the row stops there.
    memset(record.cameraMake, 'M', sizeof(record.cameraMake));
    strcpy(record.cameraModel, "Z");
    strcpy(record.dateTime, "2025:06:01 10:20:30");
    record.isoSpeed = 100;
    record.fNumber = 4;
    Rows rows = Plain(ExifPropertyRows(record));
    // Must be an ASSERT: the lines below index rows[0] and walk the seven names in order[] by the
    // row count, so a longer list would read past the array.
    ASSERT_EQ(7u, rows.size());
    EXPECT_EQ(std::string(sizeof(record.cameraMake), 'M'), rows[0].second);
    const char* order[] = {"Camera Make", "Camera Model", "Camera Date", "Dimensions", "Flash", "Aperture", "ISO"};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(order[i], rows[i].first);
}

// Item as the browser list makes it: facts read from the file.
struct ListedItem
{
    // Fills only the path, the facts ReadImageFileInfo reads and the type. A test that needs the
    // name or the texts for type and date calls RefreshItemFromFile as well.
    explicit ListedItem(const char* fixture)
    {
        std::string path = FixturePath(fixture);
        item.path = path.c_str();
        ReadImageFileInfo(item.path, &item);
        int32_t type = ImageTypeFromExtension(path.c_str());
        // The lookup result is signed while the item's field is an unsigned byte, so results of
        // zero or below are stored as 0 instead of wrapping to a large type number.
        item.imageType = type > 0 ? static_cast<uint8_t>(type) : 0;
    }
    ThumbnailItem item;
};

TEST(ItemRows, RealFiles)
{
    // The complete list for the Exif fixture. It is compared as a whole, so a row added, dropped
    // or moved in ItemPropertyRows must be changed here too.
    const Rows camera = {
        {"Camera Make", "Orvane Cam"},      {"Camera Model", "OC-1"},
        {"Camera Date", "2025:06:01 10:20:30"}, {"Dimensions", "320 x 240"},
        {"X Resolution (dpi)", "182.9"},    {"Y Resolution (dpi)", "182.9"},
        {"Orientation", "6 (90\xC2\xB0 clockwise)"}, {"Flash", "Used"},
        {"Focal Length", "35.0 mm"},        {"CCD Width", "23.60 mm"},
        {"Exposure Time", "0.004 s (1/250)"},
        {"Brightness", "1.250"},            {"Aperture", "f/2.8"},
        {"Distance", "2.50 m"},             {"ISO", "200"},
        {"White Balance", "Sunny"},         {"Metering Mode", "Matrix"},
        {"Exposure", "Program (auto)"},
    };
    ListedItem exif("camera320x240.jpg");
    EXPECT_EQ(camera, Plain(ItemPropertyRows(exif.item)));
    // The Exif rows' dimensions are the file's, whatever the item holds.
    exif.item.width = 7;
    exif.item.height = 9;
    EXPECT_EQ("320 x 240", ValueOf(Plain(ItemPropertyRows(exif.item)), "Dimensions"));

    // Files without Exif get just two rows, Dimensions and Color Depth.
    struct Case
    {
        const char* fixture;
        Rows rows;
    } cases[] = {
        {"photo320x240.jpg", {{"Dimensions", "320 x 240"}, {"Color Depth", "24"}}},
        {"one1x1.png", {{"Dimensions", "1 x 1"}, {"Color Depth", "24"}}},
        {"palette40x30.gif", {{"Dimensions", "40 x 30"}, {"Color Depth", "1"}}},
    };
    for (const Case& c : cases) {
        ListedItem listed(c.fixture);
        EXPECT_EQ(c.rows, Plain(ItemPropertyRows(listed.item))) << c.fixture;
    }

    // A JPEG that vanished after listing keeps the facts the list read.
    std::string folder = MakeTempFolder("props");
    std::string gone = folder + "\\gone.jpg";
    ASSERT_TRUE(::CopyFileA(FixturePath("camera320x240.jpg").c_str(), gone.c_str(), FALSE));
    ThumbnailItem vanished;
    vanished.path = gone.c_str();
    // Has to run before the file is deleted, because the values expected below come from what this
    // call stores in the item.
    ASSERT_TRUE(RefreshItemFromFile(&vanished));
    ::DeleteFileA(gone.c_str());
    // The source picture has Exif, yet no camera rows remain: they are read from the file when the
    // rows are built, and without it only the item's stored facts are left.
    EXPECT_EQ((Rows{{"Dimensions", "320 x 240"}, {"Color Depth", "24"}}), Plain(ItemPropertyRows(vanished)));
    RemoveTree(folder);
}

TEST(ItemRows, ItemMadeFromAPathReadsItsFile)
{
    ThumbnailItem item;
    std::string path = FixturePath("camera320x240.jpg");
    item.path = path.c_str();
    ASSERT_TRUE(RefreshItemFromFile(&item));
    EXPECT_STREQ("camera320x240.jpg", static_cast<LPCSTR>(item.name));
    EXPECT_EQ(IMAGE_TYPE_JPG, item.imageType);
    EXPECT_EQ(320, item.width);
    EXPECT_EQ(240, item.height);
    // Asks Windows directly for the size, so that the item is checked against a second source.
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, item.fileSize);
    // These texts can differ between machines and regional settings, so only their presence is
    // checked.
    EXPECT_FALSE(item.typeName.IsEmpty());
    EXPECT_FALSE(item.modifiedText.IsEmpty());
    EXPECT_EQ("Orvane Cam", ValueOf(Plain(ItemPropertyRows(item)), "Camera Make"));

    // A copy made before a save holds the old size; reading again gives the new.
    std::string folder = MakeTempFolder("props");
    std::string copy = folder + "\\saved.png";
    ASSERT_TRUE(::CopyFileA(FixturePath("one1x1.png").c_str(), copy.c_str(), FALSE));
    ThumbnailItem stale;
    stale.path = copy.c_str();
    ASSERT_TRUE(RefreshItemFromFile(&stale));
    // FALSE lets the copy overwrite the file at the same path, so the second refresh has to
    // replace values already in the item.
    ASSERT_TRUE(::CopyFileA(FixturePath("wide2000x5.png").c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(RefreshItemFromFile(&stale));
    EXPECT_EQ((Rows{{"Dimensions", "2000 x 5"}, {"Color Depth", "24"}}), Plain(ItemPropertyRows(stale)));
    // Byte size of the wide2000x5.png fixture; it must follow if that file is ever regenerated.
    EXPECT_EQ(331u, stale.fileSize);
    RemoveTree(folder);

    // A type the shell has no name for still gets one, as the list shows it.
    ThumbnailItem bitmap;
    std::string bmp = FixturePath("wide64x48.bmp");
    bitmap.path = bmp.c_str();
    ASSERT_TRUE(RefreshItemFromFile(&bitmap));
    EXPECT_FALSE(bitmap.typeName.IsEmpty());

    ThumbnailItem missing;
    missing.path = "Z:\\no\\such\\file.jpg";
    EXPECT_FALSE(RefreshItemFromFile(&missing));
}

std::string ControlText(HWND dialog, int id)
{
    // Zeroed so that a missing control reads as empty text. Texts longer than 511 characters are
    // cut, which matters for the full path in the location field.
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Column 0 holds the name and column 1 the value, giving the same shape as Plain so the two can be
// compared directly.
Rows ListRows(HWND list)
{
    Rows rows;
    int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        char name[256] = {}, value[256] = {};
        ListView_GetItemText(list, i, 0, name, sizeof(name));
        ListView_GetItemText(list, i, 1, value, sizeof(value));
        rows.emplace_back(name, value);
    }
    return rows;
}

TEST(PropertiesDialog, ShowsTheFileAndClosesOnEnter)
{
    ListedItem listed("camera320x240.jpg");
    // The dialog shows a name and a creation time too, so the item is refreshed in full first.
    ASSERT_TRUE(RefreshItemFromFile(&listed.item));
    CImagePropertiesDlg dialog(&listed.item);
    struct Probe
    {
        CImagePropertiesDlg* dialog;
        std::string name, location, size, created;
        Rows rows;
        bool seen = false;
    } probe;
    probe.dialog = &dialog;
    // Read the dialog while its modal loop runs, then press Enter as a user.
    static Probe* s_probe;
    // A timer callback has no parameter for user data, and a local class cannot use the automatic
    // variables around it, so the probe is reached through a static pointer.
    s_probe = &probe;
    struct Reader
    {
        // The timer has no window, so Windows picks its id and passes it here; KillTimer needs
        // that id. The modal loop's message dispatch makes the calls, on the test's own thread.
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
        {
            HWND hwnd = s_probe->dialog->GetSafeHwnd();
            // Returning leaves the timer running, so an early tick just tries again 300 ms later.
            if (!hwnd || !::IsWindowVisible(hwnd) || s_probe->seen)
                return;
            // Set before the remaining work, because KillTimer does not remove a timer message
            // already queued and a second tick must do nothing.
            s_probe->seen = true;
            ::KillTimer(nullptr, id);
            s_probe->name = ControlText(hwnd, IDC_PROP_NAME);
            s_probe->location = ControlText(hwnd, IDC_PROP_LOCATION);
            s_probe->size = ControlText(hwnd, IDC_PROP_SIZE);
            s_probe->created = ControlText(hwnd, IDC_PROP_CREATED);
            s_probe->rows = ListRows(::GetDlgItem(hwnd, IDC_PROP_DETAILS));
            ::SetForegroundWindow(hwnd);
            // The picture has to be taken before the key press, since Enter closes the dialog.
            uitest::SaveScreenArea(hwnd, "properties.bmp");
            uitest::Key(VK_RETURN);
        }
    };
    ::SetTimer(nullptr, 0, 300, Reader::Tick);
    // Blocks until the Enter sent by the timer callback ends the dialog, so the probe is filled
    // once this returns.
    EXPECT_EQ(IDOK, dialog.DoModal());
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ("camera320x240.jpg", probe.name);
    EXPECT_EQ(FixturePath("camera320x240.jpg"), probe.location);
    EXPECT_EQ(static_cast<LPCSTR>(FormatPropertySize(listed.item.fileSize)), probe.size);
    EXPECT_FALSE(probe.created.empty());
    EXPECT_EQ(Plain(ItemPropertyRows(listed.item)), probe.rows);
    // Guards the comparison above, which would also pass if both lists lacked the camera rows.
    EXPECT_EQ("Orvane Cam", ValueOf(probe.rows, "Camera Make"));
}

}  // namespace
