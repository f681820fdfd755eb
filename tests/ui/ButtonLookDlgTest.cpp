// The Button Appearance dialog under real input: opened from a toolbar
// item's context menu in customise mode, its two refusals of OK (no image,
// no text), a user image and a text chosen and written into the item; and
// the text after a tab kept while only the label is edited, with a menu
// item that never offers an image alone.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "framework/Gdi.h"
#include "framework/Ole.h"
#include "res/customize_look_ids.h"
#include "ui/customize/ButtonImageGrid.h"
#include "ui/customize/ButtonLookDlg.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"

using namespace uitest;

namespace {

const UINT kPlain = 40002;  // a command with neither string nor image

// Steps a helper thread plays while the test's thread is held by the
// context menu's and the dialog's loops, each after a pause and once the
// input of the steps before has been taken.
typedef std::vector<std::function<void()>> Script;

// param is a Script on the stack of WhilePlaying's caller. It stays valid because WhilePlaying
// does not return while this thread runs. The steps run on this thread, and the test reads the
// variables they write after it has ended.
DWORD WINAPI PlayScript(LPVOID param)
{
    for (const std::function<void()>& step : *static_cast<Script*>(param)) {
        ::Sleep(250);
        ForegroundInputTaken();
        step();
    }
    return 0;
}

// start runs on the test's thread and may block in a modal loop, such as DoModal, that takes the
// script's input. Where the input itself opens the loops, start is empty and the Pump below enters
// them. The wait has no time limit of its own, so each step has to end by itself.
template <class F> void WhilePlaying(Script& script, F start)
{
    HANDLE player = ::CreateThread(nullptr, 0, PlayScript, &script, 0, nullptr);
    ASSERT_NE(player, nullptr);
    start();
    while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(player);
    Pump(100);
}

// The visible dialog of this process whose title is `title`; with `text`,
// one whose static texts contain it instead.
struct DialogSearch
{
    // Compared as a whole, and ignored when text is given.
    const char* title;
    const char* text;
    HWND found;
    std::string texts;
};

BOOL CALLBACK CollectStatic(HWND child, LPARAM data)
{
    char className[32] = {}, text[256] = {};
    ::GetClassNameA(child, className, sizeof(className));
    // A message box keeps its text in a Static control. Statics without text, such as an icon, add
    // nothing, and the others are joined without a separator.
    if (lstrcmpiA(className, "Static") == 0 && ::GetWindowTextA(child, text, sizeof(text)) > 0)
        *reinterpret_cast<std::string*>(data) += text;
    return TRUE;
}

BOOL CALLBACK FindDialog(HWND wnd, LPARAM data)
{
    DialogSearch* search = reinterpret_cast<DialogSearch*>(data);
    DWORD process = 0;
    ::GetWindowThreadProcessId(wnd, &process);
    char className[16] = {}, title[128] = {};
    ::GetClassNameA(wnd, className, sizeof(className));
    // #32770 is the window class of dialogs and message boxes alike, so both are found here.
    // Returning TRUE goes on to the next window; the FALSE at the end stops at the first match.
    if (process != ::GetCurrentProcessId() || strcmp(className, "#32770") != 0 || !::IsWindowVisible(wnd))
        return TRUE;
    ::GetWindowTextA(wnd, title, sizeof(title));
    std::string texts;
    ::EnumChildWindows(wnd, CollectStatic, (LPARAM)&texts);
    const bool match = search->text != nullptr ? texts.find(search->text) != std::string::npos
                                               : strcmp(title, search->title) == 0;
    if (!match)
        return TRUE;
    search->found = wnd;
    search->texts = texts;
    return FALSE;
}

// From the helper thread: the dialog once it shows; null when it never
// does.
HWND WaitForDialog(DialogSearch& search)
{
    // The signed difference still works when the tick count wraps: with end at 0x10 and the count
    // at 0xFFFFFFF0 it is -32, so the wait goes on. The search runs before the first pause, so a
    // dialog already up is found at once.
    for (const DWORD end = ::GetTickCount() + kHangMs; (int)(::GetTickCount() - end) < 0; ::Sleep(20)) {
        ::EnumWindows(FindDialog, (LPARAM)&search);
        if (search.found != nullptr)
            break;
    }
    return search.found;
}

HWND WaitForLookDialog()
{
    DialogSearch search = {"Button Appearance", nullptr, nullptr, {}};
    return WaitForDialog(search);
}

// The text of the message box that shows "You should...", closed with
// Enter; empty when none shows. Returns once the Enter has been taken and
// `dialog`, under the box, has handled what the box's end left it.
std::string AnswerMessageBox(HWND dialog)
{
    DialogSearch search = {nullptr, "You should", nullptr, {}};
    // The lambda fills search by reference, which is how the box's texts are still at hand below,
    // after the Enter has closed the box.
    const HWND box = WaitUntilForeground([&search] { return WaitForDialog(search); });
    if (box == nullptr)
        return std::string();
    PressKeysFor(box, {VK_RETURN});
    if (dialog != nullptr)
        InputTaken::Wait(dialog);
    return search.texts;
}

// The screen centre of a cell of the dialog's image grid.
CPoint GridCell(HWND dialog, int index)
{
    HWND grid = ::GetDlgItem(dialog, IDC_UI_LOOK_GRID);
    RECT client;
    ::GetClientRect(grid, &client);
    // Works out the cell's place with LayOutImageGrid, since only the grid's window handle is at
    // hand here. Cells fill from the first on, so index + 1 of them are enough. No scroll offset
    // is added: the cell has to lie in the rows visible at offset 0.
    const ImageGridLayout layout =
        LayOutImageGrid(CRect(client), CSize(22, 22), index + 1, ::GetSystemMetrics(SM_CXVSCROLL) + 1);
    POINT p = {layout.cells[index].CenterPoint().x, layout.cells[index].CenterPoint().y};
    ::ClientToScreen(grid, &p);
    return CPoint(p.x, p.y);
}

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

class ButtonLookDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        // The map outlives a single test, and one of the tests gives kPlain the user image 2;
        // without this a later test would not start from a command that has no image.
        GetCommandImageMap()->Clear();
        CUIButtonLookDlg::s_responder = nullptr;
        // Five user images of distinct colours, in a file as the user
        // images are kept.
        images.SetImageSize(CSize(16, 15));
        ASSERT_TRUE(WriteImagesFile({RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(230, 200, 0),
                                     RGB(150, 0, 150)}));
        ASSERT_TRUE(images.LoadFromFile(imagesPath.c_str()));
        ASSERT_EQ(images.GetCount(), 5);
        // The toolbars share one pointer to this fixture's strip, so TearDown sets it back to null
        // before the strip goes.
        CUIToolBar::SetUserImages(&images);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 560, 400)));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        ::SetForegroundWindow(frame->GetSafeHwnd());
        frame->SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        // A test that stopped halfway may leave customise mode on or a menu open. Both are ended
        // before the bar goes, and the bar's window before the frame that holds it.
        CUIToolBar::SetCustomizeMode(FALSE);
        CUIToolBar::SetUserImages(nullptr);
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(30);
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
        images.Clear();
        ::DeleteFileA(imagesPath.c_str());
    }
    // A 24-bit bitmap file of 16 x 15 images: a grey frame around a
    // square of each colour.
    bool WriteImagesFile(const std::vector<COLORREF>& colours)
    {
        const int width = 16 * (int)colours.size(), height = 15;
        // Rows of a bitmap file are padded to four bytes. Five images are 80 pixels, 240 bytes,
        // which needs no padding.
        const int stride = (width * 3 + 3) & ~3;
        std::vector<BYTE> pixels((size_t)stride * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // x % 16 is the column within an image and x / 16 the image: x = 37 is column 5 of
                // image 2.
                const int cx = x % 16;
                const bool inner = cx >= 2 && cx < 14 && y >= 2 && y < 13;
                const COLORREF c = inner ? colours[x / 16] : RGB(192, 192, 192);
                // A positive height means that the rows are stored bottom up, so y = 0 goes to row
                // 14 of the buffer. The bytes of a pixel are blue, green, red.
                BYTE* px = &pixels[(size_t)(height - 1 - y) * stride + x * 3];
                px[0] = GetBValue(c);
                px[1] = GetGValue(c);
                px[2] = GetRValue(c);
            }
        BITMAPINFOHEADER info = {sizeof(info), width, height, 1, 24, BI_RGB};
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        // 24-bit pixels need no colour table, so they follow the headers directly, 14 + 40 = 54
        // bytes in. With five images the file is 54 + 3600 = 3654 bytes long.
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + (DWORD)pixels.size();
        char dir[MAX_PATH];
        ::GetTempPathA(sizeof(dir), dir);
        imagesPath = std::string(dir) + "g-look-images.bmp";
        HANDLE out = ::CreateFileA(imagesPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        bool ok = ::WriteFile(out, &file, sizeof(file), &written, nullptr) &&
                  ::WriteFile(out, &info, sizeof(info), &written, nullptr) &&
                  ::WriteFile(out, pixels.data(), (DWORD)pixels.size(), &written, nullptr);
        ::CloseHandle(out);
        return ok;
    }
    // The item starts as text only and without an image (-1), the state in which the dialog offers
    // no images. The layout and the pump give it its place, so that GetButtonRect returns where it
    // can be clicked.
    CUIToolbarButton* AddItem(UINT id, const char* text)
    {
        CUIToolbarButton* item = new CUIToolbarButton(id, -1, text);
        item->m_showText = TRUE;
        item->m_showImage = FALSE;
        EXPECT_GE(bar.InsertButton(item), 0);
        bar.AdjustLayout();
        frame->RecalcLayout();
        Pump(50);
        return item;
    }

    CUIImageStrip images;
    std::string imagesPath;
    CTestDockFrame* frame = nullptr;
    CUIToolBar bar;
};

TEST_F(ButtonLookDlgTest, FromTheContextMenuRefusesThenTakesImageAndText)
{
    CUIToolbarButton* item = AddItem(kPlain, "Plain");
    ASSERT_TRUE(CUIToolBar::SetCustomizeMode(TRUE));
    CRect rect;
    bar.GetButtonRect(0, &rect);
    const CPoint at = ScreenCentre(bar, rect);

    HWND dialog = nullptr;
    // Both refusals are folded into this one flag, so once false it stays false.
    std::atomic<bool> stayedOpen{true};
    // Each starts as the opposite of what is expected, so a step that never ran fails its check
    // instead of passing it.
    bool editEnabledAtStart = false, gridEnabledAtStart = true, gridEnabledForImage = false;
    std::string firstBox, secondBox;
    Script script = {
        [&] { MoveTo(at); },
        [&] {
            Press(MOUSEEVENTF_RIGHTDOWN);
            Press(MOUSEEVENTF_RIGHTUP);
        },
        // "&Button Appearance..." by its mnemonic.
        [&] { Key('B'); },
        [&] {
            if ((dialog = WaitForLookDialog()) == nullptr)
                return;
            editEnabledAtStart = Enabled(dialog, IDC_UI_LOOK_TEXT);
            gridEnabledAtStart = Enabled(dialog, IDC_UI_LOOK_GRID);
        },
        // Image only, with no image chosen: refused.
        [&] { Chord(VK_MENU, 'I'); },
        [&] {
            gridEnabledForImage = dialog != nullptr && Enabled(dialog, IDC_UI_LOOK_GRID);
            Key(VK_RETURN);
        },
        [&] {
            firstBox = AnswerMessageBox(dialog);
            stayedOpen = stayedOpen && dialog != nullptr && ::IsWindowVisible(dialog);
        },
        // The third user image, then image and text with the text wiped:
        // refused again.
        [&] {
            if (dialog != nullptr)
                Click(GridCell(dialog, 2));
        },
        // Image and text first: the text of an image-only item is locked.
        [&] { Chord(VK_MENU, 'A'); },
        [&] { Chord(VK_MENU, 'B'); },
        [&] {
            // Home, then Shift+End, selects the whole text whatever its length, and Delete leaves
            // the edit empty.
            Key(VK_HOME);
            Chord(VK_SHIFT, VK_END);
            Key(VK_DELETE);
        },
        [&] { Key(VK_RETURN); },
        [&] {
            secondBox = AnswerMessageBox(dialog);
            stayedOpen = stayedOpen && dialog != nullptr && ::IsWindowVisible(dialog);
        },
        [&] {
            if (dialog != nullptr)
                SaveScreenArea(dialog, "/tmp/g-look.bmp");
            // Typed without another mnemonic, so this relies on the focus being back in the
            // emptied edit after the box has gone.
            TypeText("Shiny");
            Key(VK_RETURN);
        },
    };
    // Nothing to start: the right click opens the menu and B the dialog, both while WhilePlaying
    // pumps.
    WhilePlaying(script, [] {});
    Pump(200);

    ASSERT_NE(dialog, nullptr) << "the dialog did not open from the context menu";
    EXPECT_FALSE(::IsWindow(dialog)) << "OK did not close the dialog";
    EXPECT_TRUE(editEnabledAtStart) << "a text-only item's text could not be edited";
    EXPECT_FALSE(gridEnabledAtStart) << "the images were offered for text only";
    EXPECT_TRUE(gridEnabledForImage) << "the images were not offered once an image was asked for";
    EXPECT_NE(firstBox.find("You should select an image!"), std::string::npos) << "first box: " << firstBox;
    EXPECT_NE(secondBox.find("You should enter a text!"), std::string::npos) << "second box: " << secondBox;
    EXPECT_TRUE(stayedOpen) << "a refusal closed the dialog";

    EXPECT_TRUE(item->IsUserImage());
    EXPECT_EQ(item->GetImage(), 2) << "the clicked user image";
    EXPECT_TRUE(item->m_showImage);
    EXPECT_TRUE(item->m_showText);
    EXPECT_STREQ((LPCSTR)item->m_strText, "Shiny");
    // The choice is recorded for the command as well as for this one item.
    EXPECT_EQ(GetCommandImageMap()->GetCommandImage(kPlain, TRUE), 2) << "the command did not take the user image";
}

TEST_F(ButtonLookDlgTest, LabelEditKeepsTheShortcutAndMenuItemsNeverShowImageOnly)
{
    struct Case
    {
        const char* what;
        BOOL menuStyle;
        bool imageOnlyOffered;
    } cases[] = {
        {"toolbar item", FALSE, true},
        {"menu item", TRUE, false},
    };
    for (const Case& c : cases) {
        // The edit shows the part before the tab, and OK puts the new label in front of the rest
        // again, so typing Run changes Go and leaves Ctrl+G as it was.
        CUIToolbarButton item(kPlain, -1, "Go\tCtrl+G");
        item.m_showText = TRUE;
        item.m_showImage = FALSE;
        CUIButtonLookDlg look(&item, &images, &bar, 0, c.menuStyle);
        HWND dialog = nullptr;
        bool imageOnly = !c.imageOnlyOffered;
        std::string text;
        Script script = {
            [&] {
                if ((dialog = WaitForLookDialog()) == nullptr)
                    return;
                imageOnly = Enabled(dialog, IDC_UI_LOOK_IMAGE_ONLY);
                char buffer[64] = {};
                ::GetDlgItemTextA(dialog, IDC_UI_LOOK_TEXT, buffer, sizeof(buffer));
                text = buffer;
            },
            [&] { Chord(VK_MENU, 'B'); },
            [&] {
                Key(VK_HOME);
                Chord(VK_SHIFT, VK_END);
                TypeText("Run");
                Key(VK_RETURN);
            },
        };
        INT_PTR result = 0;
        // DoModal holds this thread until the script's Enter, and its result comes back through
        // the captured variable.
        WhilePlaying(script, [&] { result = look.DoModal(); });
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(result, IDOK) << c.what;
        EXPECT_EQ(text, "Go") << c.what << ": the edit showed more than the label";
        EXPECT_EQ(imageOnly, c.imageOnlyOffered) << c.what;
        EXPECT_STREQ((LPCSTR)item.m_strText, "Run\tCtrl+G") << c.what;
    }
}

CPoint ControlCentre(HWND dialog, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The colour of a pixel of a strip image, drawn on a white ground.
COLORREF StripPixel(CUIImageStrip& strip, int image, int x, int y)
{
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made for the screen DC and not for mem, which still holds its monochrome default bitmap and
    // would give a monochrome one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 15);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    RECT all = {0, 0, 16, 15};
    ::FillRect(mem, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ImageStripDrawState state;
    // If the strip cannot be drawn the ground stays white, which matches none of the colours the
    // tests expect.
    if (strip.BeginDraw(state)) {
        strip.DrawImage(CDC::FromHandle(mem), 0, 0, image);
        strip.EndDraw(state);
    }
    const COLORREF colour = ::GetPixel(mem, x, y);
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return colour;
}

TEST_F(ButtonLookDlgTest, EditRedrawsTheChosenUserImage)
{
    // (5, 5) lies inside the coloured square, which covers columns 2 to 13 and rows 2 to 12.
    // Knowing its colour beforehand makes a black pixel afterwards the pencil's doing.
    ASSERT_EQ(StripPixel(images, 1, 5, 5), RGB(0, 160, 0)) << "the second image starts green";
    ASSERT_EQ(StripPixel(images, 0, 5, 5), RGB(200, 0, 0));
    CUIToolbarButton item(kPlain, 1, "Plain", TRUE);
    item.m_showText = FALSE;
    item.m_showImage = TRUE;
    CUIButtonLookDlg look(&item, &images, &bar, 0, FALSE);
    HWND dialog = nullptr;
    bool editorShown = false, editEnabled = false;
    Script script = {
        [&] {
            if ((dialog = WaitForLookDialog()) != nullptr)
                editEnabled = Enabled(dialog, IDC_UI_LOOK_EDIT);
        },
        [&] { Chord(VK_MENU, 'E'); },
        [&] {
            DialogSearch search = {"Edit Button Image", nullptr, nullptr, {}};
            editorShown = WaitForDialog(search) != nullptr;
            if (!editorShown)
                return;
            // The pencil on the pixel (5, 5) of the 16 x 15 image.
            HWND area = ::GetDlgItem(search.found, 16513);
            RECT client;
            ::GetClientRect(area, &client);
            // The area is taken to have a border of one pixel, and the rest is divided into 16 x
            // 15 cells. In a client area of 162 x 152 a cell is 10 x 10 and the click goes to 1 +
            // 50 + 5 = 56 both ways, the middle of the cell.
            const int cellX = (client.right - 2) / 16, cellY = (client.bottom - 2) / 15;
            POINT p = {1 + 5 * cellX + cellX / 2, 1 + 5 * cellY + cellY / 2};
            ::ClientToScreen(area, &p);
            Click(CPoint(p.x, p.y));
            // The editor is closed in the same step, before the next one clicks the OK of the
            // dialog under it.
            Click(ControlCentre(search.found, IDOK));
        },
        [&] {
            if (dialog != nullptr)
                Click(ControlCentre(dialog, IDOK));
        },
    };
    INT_PTR result = 0;
    WhilePlaying(script, [&] { result = look.DoModal(); });
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(editEnabled) << "Edit was off for a chosen user image";
    EXPECT_TRUE(editorShown) << "Edit did not open the image editor";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(images.GetCount(), 5) << "Edit added an image";
    EXPECT_EQ(StripPixel(images, 1, 5, 5), RGB(0, 0, 0)) << "the pencil's pixel did not reach the image";
    // (9, 9) is in the same square but was not clicked, and image 0 is the neighbour in the strip,
    // so the two checks show that the edit stayed in its place.
    EXPECT_EQ(StripPixel(images, 1, 9, 9), RGB(0, 160, 0)) << "the rest of the image changed";
    EXPECT_EQ(StripPixel(images, 0, 5, 5), RGB(200, 0, 0)) << "another image changed";
    EXPECT_EQ(item.GetImage(), 1);
}

TEST_F(ButtonLookDlgTest, NewDrawsAUserImageUnlessTheStripIsReadOnly)
{
    CUIImageStrip readOnly;
    ASSERT_TRUE(images.ShareInto(readOnly));
    ASSERT_TRUE(readOnly.IsReadOnly());
    struct Case
    {
        const char* what;
        CUIImageStrip* strip;
        bool writable;
    } cases[] = {
        {"own strip", &images, true},
        {"shared strip", &readOnly, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because the first case adds an image to the strip.
        const int before = c.strip->GetCount();
        CUIToolbarButton item(kPlain, -1, "Plain");
        item.m_showText = TRUE;
        item.m_showImage = FALSE;
        CUIButtonLookDlg look(&item, c.strip, &bar, 0, FALSE);
        HWND dialog = nullptr;
        bool newEnabled = !c.writable, editEnabled = !c.writable, editorShown = false;
        Script script = {
            [&] { dialog = WaitForLookDialog(); },
            [&] { Chord(VK_MENU, 'I'); },
            [&] {
                // Edit works on a chosen user image; without this click it would have none, and
                // its state would say nothing about the strip. In the read-only case this is also
                // the image the item ends up with.
                if (dialog != nullptr)
                    Click(GridCell(dialog, 1));
            },
            [&] {
                if (dialog == nullptr)
                    return;
                newEnabled = Enabled(dialog, IDC_UI_LOOK_NEW);
                editEnabled = Enabled(dialog, IDC_UI_LOOK_EDIT);
                if (c.writable)
                    Chord(VK_MENU, 'N');
            },
            [&] {
                if (!c.writable)
                    return;
                DialogSearch search = {"Edit Button Image", nullptr, nullptr, {}};
                editorShown = WaitForDialog(search) != nullptr;
                // OK without drawing anything is enough: the untouched new image is added too.
                if (editorShown)
                    Click(ControlCentre(search.found, IDOK));
            },
            [&] {
                if (dialog != nullptr)
                    Click(ControlCentre(dialog, IDOK));
            },
        };
        INT_PTR result = 0;
        WhilePlaying(script, [&] { result = look.DoModal(); });
        ASSERT_NE(dialog, nullptr) << c.what;
        EXPECT_EQ(newEnabled, c.writable) << c.what << ": New";
        EXPECT_EQ(editEnabled, c.writable) << c.what << ": Edit";
        EXPECT_EQ(result, IDOK) << c.what;
        EXPECT_TRUE(item.IsUserImage()) << c.what;
        if (c.writable) {
            EXPECT_TRUE(editorShown) << "New did not open the image editor";
            EXPECT_EQ(c.strip->GetCount(), before + 1) << "the drawn image was not added";
            // Images count from 0, so the old count is the index of the new image: with five
            // before, the added one is 5 and the count 6.
            EXPECT_EQ(item.GetImage(), before) << "the new image was not the one chosen";
        } else {
            EXPECT_EQ(item.GetImage(), 1) << c.what << ": the clicked image";
        }
    }
}

} // namespace
