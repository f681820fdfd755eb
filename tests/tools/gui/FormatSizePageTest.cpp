// The format and size page in a toolkit wizard, driven by the real mouse
// and keyboard from a second thread while the test's thread runs the
// sheet's modal loop: what a first use shows, the resize and background
// boxes, "&Config..." opening the right option dialog per format, the option
// dialogs storing their words, the interpolation choice, and Next storing
// every value and filling the current task, or, with a width of 0, staying
// on the page with neither touched.
#include "BatchPageTestSupport.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "framework/App.h"
#include "res/batch_format_ids.h"
#include "tools/ConvertTask.h"
#include "tools/CurrentTask.h"
#include "tools/gui/FormatSizePage.h"
#include "ui/looks/PropertySheet.h"

using namespace batchpages;

namespace {

const char kShots[] = "batch2";

// The check of a button of an option dialog.
bool DialogChecked(HWND dialog, int id)
{
    return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The row's text, or an empty string when the row is negative or the text would not fit in 255
// characters plus the null. For a row past the end both messages answer CB_ERR, so the zeroed
// buffer is returned as it is.
std::string ComboRow(HWND combo, int row)
{
    char text[256] = {};
    if (row < 0 || ::SendMessageA(combo, CB_GETLBTEXTLEN, row, 0) >= (LRESULT)sizeof(text))
        return "";
    ::SendMessageA(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
    return text;
}

// With nothing selected CB_GETCURSEL answers -1, which ComboRow turns into an empty string.
std::string ComboText(HWND combo) { return ComboRow(combo, (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

// A visible top-level window of this process with that caption, waited for.
HWND WaitForCaption(const char* caption, DWORD ms = 3000)
{
    HWND found = nullptr;
    for (DWORD waited = 0; waited < ms; waited += 50) {
        found = ::FindWindowA(nullptr, caption);
        if (found != nullptr && ::IsWindowVisible(found))
            break;
        // A window found while still hidden is forgotten again, so running out of time answers
        // null and not a window that can't be clicked.
        found = nullptr;
        ::Sleep(50);
    }
    // The caption can be up before the dialog is ready, so a found window gets a moment before the
    // caller clicks in it.
    if (found != nullptr)
        ::Sleep(200);
    return found;
}

// Picks the first visible, owned window of the standard dialog class. The other three tests rule
// out the sheet, which holds a tab control and its pages as child dialogs, and a page, which holds
// the format list. FALSE ends the enumeration at that first match.
BOOL CALLBACK FindMessageBox(HWND w, LPARAM param)
{
    HWND* out = reinterpret_cast<HWND*>(param);
    char cls[32] = {};
    ::GetClassNameA(w, cls, sizeof(cls));
    if (::IsWindowVisible(w) && strcmp(cls, "#32770") == 0 && ::GetWindow(w, GW_OWNER) != nullptr &&
        ::FindWindowExA(w, nullptr, "SysTabControl32", nullptr) == nullptr &&
        ::GetDlgItem(w, IDC_FMT_FORMAT) == nullptr && ::FindWindowExA(w, nullptr, "#32770", nullptr) == nullptr) {
        *out = w;
        return FALSE;
    }
    return TRUE;
}

// A message box the sheet's thread shows over it (not an option dialog);
// null when none came.
HWND WaitForFormatMessage(HWND sheet, int tries = 30)
{
    // Looking only at windows of the sheet's own thread keeps dialogs of other programs out of the
    // search.
    const DWORD thread = ::GetWindowThreadProcessId(sheet, nullptr);
    // The default of 30 tries at 50 ms waits about a second and a half; callers that expect no box
    // pass a small count to keep the test quick.
    for (int i = 0; i < tries; i++) {
        HWND found = nullptr;
        ::EnumThreadWindows(thread, FindMessageBox, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr && found != sheet)
            return found;
        ::Sleep(50);
    }
    return nullptr;
}

// Returns once the sheet's thread has taken the input sent so far and
// handled what was posted to it before; false when the sheet went
// meanwhile (a Finish, a Cancel).
bool Settled(HWND sheet)
{
    // Input comes first, because handling a click or key can post further messages, which the
    // second wait then covers. If the sheet is gone after the first wait, the second is skipped.
    return uitest::InputTaken::Wait(sheet) && uitest::PumpUntilPostedHandled(sheet);
}

// The texts of a box's static controls, one after the other.
std::string BoxText(HWND box)
{
    // Each text is followed by a bar, and a message box's icon is a static control too, so callers
    // search the result for a phrase and don't compare it whole.
    std::string all;
    for (HWND child = ::FindWindowExA(box, nullptr, "Static", nullptr); child != nullptr;
         child = ::FindWindowExA(box, child, "Static", nullptr))
        all += Text(child) + "|";
    return all;
}

// Gives each test a profile under Base() and a task of its own that the page reaches through
// g_pCurrentTask. A test may store values first, then plays a script through Run, and checks the
// profile and the task once the sheet has closed.
class FormatSizePageWindow : public RegistryFixture
{
protected:
    FormatSizePageWindow() : RegistryFixture("OrvaneFormatSizePage") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // MFC has to be initialised before the first sheet is created, since the test program's
        // own main does not do it.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // Values no page would write, to see which fields Next filled.
        task.m_width = 777;
        task.m_height = 777;
        task.m_outputType = -5;
        task.m_resampleMode = -5;
        task.m_backColor = 12345;
        g_pCurrentTask = &task;
        MoveTo(CPoint(5, 5));
    }
    void TearDown() override
    {
        // The task is a member of this fixture and dies with it, so the global pointer must not
        // outlive the test.
        g_pCurrentTask = nullptr;
        RegistryFixture::TearDown();
    }

    std::string Conversion() const { return Base() + "\\Conversion Options"; }
    std::string ImageOptions() const { return Base() + "\\Image Options"; }

    // A value that is not in the profile reads as -99999, which the tests use to show that nothing
    // was stored.
    long Stored(const std::string& key, const char* name) const { return StoredDword(key, name); }
    void Store(const std::string& key, const char* name, DWORD value)
    {
        // A REG_DWORD is the four bytes as they lie in memory, so 0xFFFFFFFF goes in unchanged
        // although Stored reads values as signed.
        Bytes bytes(4);
        memcpy(bytes.data(), &value, 4);
        ASSERT_TRUE(WriteRaw(key, name, REG_DWORD, bytes));
    }

    // The page, then a second one to go to, in a wizard run on this thread
    // while the script plays input on another. Answers the page index the
    // sheet was on when the script ended.
    template <class Script>
    int Run(Script script)
    {
        // The pages are declared before the sheet that is given their addresses, so they are
        // destroyed after it. The second page only gives Next somewhere to go: index 1 means the
        // first page let go, 0 that it refused.
        CFormatSizePage first, second;
        CUIPropertySheet sheet("Format Page Test");
        sheet.AddSheetPage(&first);
        sheet.AddSheetPage(&second);
        sheet.SetWizardMode();
        // Written by the player's thread and read by the test's. It stays -1 when the sheet never
        // showed, which fails a test that expects page 1.
        std::atomic<int> lastPage{-1};
        std::function<void()> play = [&] {
            HWND window = WaitForShownSheet(sheet);
            if (window == nullptr)
                return;
            // Waits until the sheet has handled its opening messages, so that the script's first
            // click meets a finished page.
            Settled(window);
            script(window);
            // The index has to be read here, because the loop below closes the sheet.
            lastPage = PageIndex(window);
            // Whatever a failing script left open goes first, so that a
            // fault fails the test instead of hanging it.
            for (int i = 0; i < 40 && ::IsWindow(window); i++) {
                // A box goes before the sheet, one message per round, and Cancel alternates with
                // OK because a box may answer to only one of them. Messages are posted, not sent,
                // so this thread never blocks on the modal loop. Without a box a round takes about
                // 300 ms, so the loop gives up after some 12 seconds.
                if (HWND box = WaitForFormatMessage(window, 1))
                    ::PostMessageA(box, WM_COMMAND, i % 2 ? IDOK : IDCANCEL, 0);
                else
                    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                ::Sleep(250);
            }
        };
        // The player uses this function's locals and the test's script by reference, so they must
        // stay alive until it has finished.
        RunModalWithPlayer(sheet, play);
        return lastPage;
    }

    CConvertTask task;
};

TEST_F(FormatSizePageWindow, FirstUseThenResizeOnBlackBackgroundReachesTaskAndProfile)
{
    // The script only records and the checks follow after Run, so a failed check can't cut the
    // input short. Most flags start at the value their check rejects. backOn and
    // aspectOffWithBackground start at the expected one, but a script that never ran still fails
    // on the page index and the empty format list.
    struct Seen {
        std::string format, algorithm, width, height;
        bool configOn = true, widthOn = true, byWidth = false, byHeight = true, backOn = false;
        bool backButtonOn = true, aspectOnWithResize = false, aspectOffWithBackground = true;
        bool colourOnWithBackground = false, backButtonDisabled = false, nextOn = false;
        bool shot = false, backOnSecond = false;
        std::vector<std::string> formats;
    } seen;
    const int page = Run([&](HWND sheet) {
        seen.format = ComboText(PageItem(sheet, IDC_FMT_FORMAT));
        HWND formats = PageItem(sheet, IDC_FMT_FORMAT);
        for (int row = 0; row < (int)::SendMessageA(formats, CB_GETCOUNT, 0, 0); row++)
            seen.formats.push_back(ComboRow(formats, row));
        seen.algorithm = ComboText(PageItem(sheet, IDC_FMT_ALGORITHM));
        seen.width = Text(PageItem(sheet, IDC_FMT_WIDTH));
        seen.height = Text(PageItem(sheet, IDC_FMT_HEIGHT));
        seen.configOn = Enabled(sheet, IDC_FMT_CONFIG);
        seen.widthOn = Enabled(sheet, IDC_FMT_WIDTH);
        seen.byWidth = Checked(sheet, IDC_FMT_BY_WIDTH);
        seen.byHeight = Checked(sheet, IDC_FMT_BY_HEIGHT);
        seen.backOn = Checked(sheet, IDC_FMT_USE_BACK_COLOR);
        seen.backButtonOn = Enabled(sheet, IDC_FMT_BACK_COLOR);
        // Back and Next belong to the sheet, not to the page, hence GetDlgItem on the sheet.
        seen.backButtonDisabled = !::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZBACK));
        seen.nextOn = ::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZNEXT)) != FALSE;

        // The order matters: resizing alone frees the size and aspect controls and leaves the
        // colour button off; the background box then swaps the two, turning the aspect choices off
        // and the colour button on.
        ClickPageControl(sheet, IDC_FMT_RESIZE);
        seen.aspectOnWithResize = Enabled(sheet, IDC_FMT_BY_WIDTH) && Enabled(sheet, IDC_FMT_BY_HEIGHT) &&
                                  Enabled(sheet, IDC_FMT_WIDTH) && !Enabled(sheet, IDC_FMT_BACK_COLOR);
        ClickPageControl(sheet, IDC_FMT_USE_BACK_COLOR);
        seen.aspectOffWithBackground = !Enabled(sheet, IDC_FMT_BY_WIDTH) && !Enabled(sheet, IDC_FMT_BY_HEIGHT);
        seen.colourOnWithBackground = Enabled(sheet, IDC_FMT_BACK_COLOR);
        ::Sleep(200);
        seen.shot = SaveScreenArea(sheet, ShotPath("format-page-resize-background.bmp", kShots));
        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        Settled(sheet);
        // A page after the first offers Back as well.
        seen.backOnSecond = ::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZBACK)) != FALSE;
    });
    EXPECT_EQ("Windows Bitmap (*.bmp)", seen.format);
    // The profile keeps the chosen row's index: each format stays on its row.
    const std::vector<std::string> formats = {"Windows Bitmap (*.bmp)",
                                              "JEPG Image (*.jpg,*.jpeg)",
                                              "Graphics Interchange Format(*.gif)",
                                              "Portable NetWork Graphics(*.png)",
                                              "Tag Image File Format(*.tif,*.tiff)",
                                              "Targa Files(*.tga)",
                                              "ZSoft Publisher's Paintbrush(*.pcx)",
                                              "Wireless Bitmap(*.wbmp)",
                                              "Windows (Enhanced)Metafile Format(*.wmf,*.emf)",
                                              "RAS File(*.ras)",
                                              "PNM File(*.pnm)",
                                              "PGX File(*.pgx)"};
    // The comparison is exact, so spellings such as "JEPG" must match what the page shows, and a
    // row added, moved or reworded there has to be changed here as well.
    EXPECT_EQ(formats, seen.formats);
    EXPECT_EQ("Bilinear 2 (pixel center)", seen.algorithm);
    EXPECT_EQ("120", seen.width);
    EXPECT_EQ("120", seen.height);
    EXPECT_FALSE(seen.configOn);
    EXPECT_FALSE(seen.widthOn);
    EXPECT_TRUE(seen.byWidth);
    EXPECT_FALSE(seen.byHeight);
    EXPECT_FALSE(seen.backOn);
    EXPECT_FALSE(seen.backButtonOn);
    EXPECT_TRUE(seen.backButtonDisabled);  // the first page: Next alone
    EXPECT_TRUE(seen.nextOn);
    EXPECT_TRUE(seen.aspectOnWithResize);
    EXPECT_TRUE(seen.aspectOffWithBackground);
    EXPECT_TRUE(seen.colourOnWithBackground);
    EXPECT_TRUE(seen.shot);
    EXPECT_EQ(1, page);
    EXPECT_TRUE(seen.backOnSecond);

    // The task: black (0) is a colour to fit on, not "keep the aspect".
    EXPECT_EQ(0, task.m_backColor);
    EXPECT_EQ(1, task.m_resize);
    EXPECT_EQ(2, task.m_resampleMode);
    // The task's type is not the row number. Across these tests row 0 becomes 1, row 1 becomes 3,
    // row 5 becomes 7 and row 6 becomes 8.
    EXPECT_EQ(1, task.m_outputType);
    EXPECT_EQ(120, task.m_width);
    EXPECT_EQ(120, task.m_height);
    // With nothing in the profile the quality is 70, the same figure the JPEG dialog shows when
    // first opened.
    EXPECT_EQ(70, task.m_jpegQuality);

    // The profile, value by value.
    const struct {
        // True looks the value up under "Conversion Options", false under "Image Options".
        bool conversion;
        const char* name;
        long value;
    } stored[] = {{true, "Format", 0},         {true, "Is Thumb", 1},      {true, "Width", 120},
                  {true, "Height", 120},       {true, "Back Color", 0},    {true, "Is back color", 1},
                  {true, "By Width", 1},       {true, "By Height", 0},     {false, "algorithm", 2}};
    for (const auto& s : stored)
        EXPECT_EQ(s.value, Stored(s.conversion ? Conversion() : ImageOptions(), s.name)) << s.name;
}

TEST_F(FormatSizePageWindow, ConfigOpensTheDialogOfTheChosenFormat)
{
    // The rows without options come after those with them, so the button has to turn off again and
    // not merely start off.
    const struct {
        int row;
        const char* caption;  // null: "&Config..." is off
    } cases[] = {{1, "JEPG Option"}, {2, "GIF Option"}, {3, "PNG Option"}, {4, "TIFF Option"},
                 {5, nullptr},       {6, nullptr},      {0, nullptr},    {11, nullptr}};
    struct Seen {
        std::string rowText;
        bool configOn = false;
        bool opened = false;
    } seen[sizeof(cases) / sizeof(cases[0])];
    Run([&](HWND sheet) {
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
            const auto& c = cases[i];
            ChooseRow(PageItem(sheet, IDC_FMT_FORMAT), c.row);
            seen[i].rowText = ComboText(PageItem(sheet, IDC_FMT_FORMAT));
            seen[i].configOn = Enabled(sheet, IDC_FMT_CONFIG);
            // The click is made even when the button should be off, to show that a real mouse
            // click then opens nothing.
            ClickPageControl(sheet, IDC_FMT_CONFIG);
            HWND dialog = nullptr;
            if (c.caption != nullptr) {
                dialog = WaitForCaption(c.caption);
            } else {
                // A row without options opens none of the four.
                Settled(sheet);
                // No long wait is needed: Settled has returned, so the click is already handled
                // and a dialog it opened would be found at once.
                for (const char* any : {"GIF Option", "JEPG Option", "PNG Option", "TIFF Option"})
                    if (dialog == nullptr)
                        dialog = ::FindWindowA(nullptr, any);
            }
            seen[i].opened = dialog != nullptr;
            if (dialog != nullptr) {
                // A dialog left open would be found by the later rows that expect none of the
                // four, so each is closed before the next row is chosen.
                ClickWindow(::GetDlgItem(dialog, IDCANCEL));
                ::Sleep(200);
            }
        }
    });
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        EXPECT_EQ(cases[i].caption != nullptr, seen[i].configOn) << cases[i].row;
        EXPECT_EQ(cases[i].caption != nullptr, seen[i].opened) << cases[i].row;
    }
    // These indexes count cases, not rows: case 4 is row 5, case 5 is row 6 and case 2 is row 3.
    EXPECT_EQ("Targa Files(*.tga)", seen[4].rowText);
    EXPECT_EQ("ZSoft Publisher's Paintbrush(*.pcx)", seen[5].rowText);
    EXPECT_EQ("Portable NetWork Graphics(*.png)", seen[2].rowText);
}

TEST_F(FormatSizePageWindow, OptionDialogsStoreTheirWordsAndTheJobGetsThem)
{
    // A "tif" no radio stands for opens with none checked.
    Store(ImageOptions(), "tif", 3);
    struct Seen {
        // Stays -1 when the dialog never opened, which keeps that apart from 0, a dialog that
        // opened with no radio checked.
        int tiffChecked = -1;
        bool jpegProgressive = true;
        std::string quality, qualityAfterKeys;
        bool tiffShot = false, jpegShot = false;
    } seen;
    const int radios[] = {IDC_CODEC_DEFAULT, IDC_CODEC_NONE, IDC_CODEC_RLE, IDC_CODEC_FAX,
                          IDC_CODEC_PACKBITS, IDC_CODEC_JPEG, IDC_CODEC_LZW};
    const int page = Run([&](HWND sheet) {
        ChooseRow(PageItem(sheet, IDC_FMT_FORMAT), 4);
        ClickPageControl(sheet, IDC_FMT_CONFIG);
        if (HWND tiff = WaitForCaption("TIFF Option")) {
            seen.tiffChecked = 0;
            for (int id : radios)
                seen.tiffChecked += DialogChecked(tiff, id);
            // This choice is what ends up as 32773 under "tif", replacing the 3 stored above.
            ClickWindow(::GetDlgItem(tiff, IDC_CODEC_PACKBITS));
            seen.tiffShot = SaveScreenArea(tiff, ShotPath("tiff-option.bmp", kShots));
            ClickWindow(::GetDlgItem(tiff, IDOK));
            ::Sleep(200);
        }
        // GIF: a choice then Cancel stores nothing.
        ChooseRow(PageItem(sheet, IDC_FMT_FORMAT), 2);
        ClickPageControl(sheet, IDC_FMT_CONFIG);
        if (HWND gif = WaitForCaption("GIF Option")) {
            ClickWindow(::GetDlgItem(gif, IDC_CODEC_RLE));
            ClickWindow(::GetDlgItem(gif, IDCANCEL));
            ::Sleep(200);
        }
        ChooseRow(PageItem(sheet, IDC_FMT_FORMAT), 1);
        ClickPageControl(sheet, IDC_FMT_CONFIG);
        if (HWND jpeg = WaitForCaption("JEPG Option")) {
            seen.jpegProgressive = DialogChecked(jpeg, IDC_CODEC_PROGRESSIVE);
            seen.quality = Text(::GetDlgItem(jpeg, IDC_CODEC_QUALITY_TEXT));
            // The click gives the slider the keyboard and may also move its thumb. End then goes
            // to the maximum of 100 wherever the thumb was, and five steps to the left leave 95.
            ClickWindow(::GetDlgItem(jpeg, IDC_CODEC_QUALITY_SLIDER));
            Key(VK_END);
            for (int i = 0; i < 5; i++)
                Key(VK_LEFT);
            seen.qualityAfterKeys = Text(::GetDlgItem(jpeg, IDC_CODEC_QUALITY_TEXT));
            // The box starts unchecked, so one click turns it on; the profile then holds 16 under
            // "jpeg".
            ClickWindow(::GetDlgItem(jpeg, IDC_CODEC_PROGRESSIVE));
            seen.jpegShot = SaveScreenArea(jpeg, ShotPath("jpeg-option.bmp", kShots));
            ClickWindow(::GetDlgItem(jpeg, IDOK));
            ::Sleep(200);
        }
        // JPEG was the last format chosen, so Next stores row 1 and gives the task type 3,
        // although the TIFF word was set as well.
        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        Settled(sheet);
    });
    EXPECT_EQ(0, seen.tiffChecked);
    EXPECT_TRUE(seen.tiffShot);
    EXPECT_TRUE(seen.jpegShot);
    EXPECT_FALSE(seen.jpegProgressive);
    EXPECT_EQ("70", seen.quality);
    EXPECT_EQ("95", seen.qualityAfterKeys);
    EXPECT_EQ(1, page);

    EXPECT_EQ(32773, Stored(ImageOptions(), "tif"));
    // No value at all: Cancel dropped the choice made in the GIF dialog.
    EXPECT_EQ(-99999, Stored(ImageOptions(), "gif"));
    EXPECT_EQ(16, Stored(ImageOptions(), "jpeg"));
    EXPECT_EQ(95, Stored(ImageOptions(), "jpeg quality"));
    EXPECT_EQ(1, Stored(Conversion(), "Format"));

    EXPECT_EQ(3, task.m_outputType);
    EXPECT_EQ(95, task.m_jpegQuality);
    // The words are handed over whichever format is chosen: slot 0 has the TIFF one and slot 2 the
    // JPEG one, while JPEG is the output. The two other slots hold 0, so the missing GIF word does
    // not show up as -99999.
    EXPECT_EQ(32773, task.m_formatOptions[0]);
    EXPECT_EQ(0, task.m_formatOptions[1]);
    EXPECT_EQ(16, task.m_formatOptions[2]);
    EXPECT_EQ(0, task.m_formatOptions[3]);
}

TEST_F(FormatSizePageWindow, WidthZeroStaysOnThePageAndReachesNothing)
{
    // Opens the page with resizing already on; otherwise the width field would be disabled and
    // could not be typed in.
    Store(Conversion(), "Is Thumb", 1);
    struct Seen {
        bool quietOnMinus = false, refused = false, stayed = false;
        std::string message;
    } seen;
    const int page = Run([&](HWND sheet) {
        // Half-typed text and a click on a box: no message.
        SelectAllAndType(PageItem(sheet, IDC_FMT_WIDTH), "-");
        // The first click takes the focus from the half-typed width, and the second puts the
        // background box back as it was.
        ClickPageControl(sheet, IDC_FMT_USE_BACK_COLOR);
        ClickPageControl(sheet, IDC_FMT_USE_BACK_COLOR);
        // Here null is the good result; six tries give a wrong message about 300 ms to appear.
        seen.quietOnMinus = WaitForFormatMessage(sheet, 6) == nullptr;

        SelectAllAndType(PageItem(sheet, IDC_FMT_WIDTH), "0");
        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        HWND box = WaitForFormatMessage(sheet);
        seen.refused = box != nullptr;
        if (box != nullptr) {
            seen.message = BoxText(box);
            Key(VK_RETURN);
            Settled(sheet);
        }
        // Index 0 is the first page. The profile and the task must be looked at now, while the
        // sheet is still open, because the accepted Next further down writes to both. Untouched
        // means no "Width" value and the 777 from SetUp.
        seen.stayed = ::SendMessageA(sheet, PSM_HWNDTOINDEX, (WPARAM)CurrentPage(sheet), 0) == 0;
        // Nothing stored, nothing in the task.
        if (Stored(Conversion(), "Width") != -99999 || task.m_width != 777)
            seen.stayed = false;

        SelectAllAndType(PageItem(sheet, IDC_FMT_WIDTH), "300");
        SelectAllAndType(PageItem(sheet, IDC_FMT_HEIGHT), "200");
        ChooseRow(PageItem(sheet, IDC_FMT_ALGORITHM), 7);
        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        // A box at this point is a failure, but it would hold up the sheet, so it is dismissed and
        // the page index check reports the fault.
        if (HWND again = WaitForFormatMessage(sheet, 10)) {
            ::PostMessageA(again, WM_COMMAND, IDOK, 0);
        }
        Settled(sheet);
    });
    EXPECT_TRUE(seen.quietOnMinus);
    EXPECT_TRUE(seen.refused);
    // Only the phrase with the limits is looked for, and the whole text is printed if it is
    // missing.
    EXPECT_NE(std::string::npos, seen.message.find("between 1 and 30000")) << seen.message;
    EXPECT_TRUE(seen.stayed);
    EXPECT_EQ(1, page);
    EXPECT_EQ(300, task.m_width);
    EXPECT_EQ(200, task.m_height);
    EXPECT_EQ(300, Stored(Conversion(), "Width"));
    // The chosen interpolation is stored and used.
    EXPECT_EQ(7, Stored(ImageOptions(), "algorithm"));
    // The profile keeps the list row while the task gets a mode number, and the two can differ:
    // row 7 becomes mode 8, but rows 2 and 6 stay 2 and 6.
    EXPECT_EQ(8, task.m_resampleMode);
}

TEST_F(FormatSizePageWindow, StoredValuesOpenThePage)
{
    // The list has rows 0 to 11, so 12 is the first number past its end and 0xFFFFFFFF is -1 when
    // read as signed. Both must open on row 0 and give type 1, while 5 and 6 are valid rows.
    const struct {
        DWORD format;
        const char* shown;
        int outputType;
    } cases[] = {{12, "Windows Bitmap (*.bmp)", 1},
                 {0xFFFFFFFFu, "Windows Bitmap (*.bmp)", 1},
                 {5, "Targa Files(*.tga)", 7},
                 {6, "ZSoft Publisher's Paintbrush(*.pcx)", 8}};
    for (const auto& c : cases) {
        // Stored anew in each round, since Next at the end of the round before wrote the page's
        // own values to the profile.
        Store(Conversion(), "Format", c.format);
        Store(ImageOptions(), "algorithm", 6);
        // The reverse of what a first use shows, so the check on the two boxes proves that the
        // stored values were read.
        Store(Conversion(), "By Height", 1);
        Store(Conversion(), "By Width", 0);
        std::string shown, algorithm;
        bool byHeight = false;
        const int page = Run([&](HWND sheet) {
            shown = ComboText(PageItem(sheet, IDC_FMT_FORMAT));
            algorithm = ComboText(PageItem(sheet, IDC_FMT_ALGORITHM));
            byHeight = Checked(sheet, IDC_FMT_BY_HEIGHT) && !Checked(sheet, IDC_FMT_BY_WIDTH);
            ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
            Settled(sheet);
        });
        EXPECT_EQ(c.shown, shown) << c.format;
        EXPECT_EQ("Lanzcos (sharp)", algorithm) << c.format;
        EXPECT_TRUE(byHeight) << c.format;
        EXPECT_EQ(1, page) << c.format;
        EXPECT_EQ(c.outputType, task.m_outputType) << c.format;
        EXPECT_EQ(6, task.m_resampleMode) << c.format;
        EXPECT_EQ(1, task.m_byHeight) << c.format;
    }
}

}  // namespace
