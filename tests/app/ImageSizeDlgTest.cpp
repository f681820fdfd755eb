// The Image Size dialog on a real editor, typed into from a helper thread:
// width and height follow each other and the scale, sizes the image library
// cannot hold (0, beyond its limits, a scale of 0) are refused with the
// framework's range message and keep the dialog open, and OK resizes once
// with the chosen resampling; a box emptied to type another value says
// nothing until it is left.
#include "tests/app/EditorTestSupport.h"

#include <windows.h>
#include <string>
#include <vector>

#include "res/editor_ids.h"
#include "tests/app/EffectDialogTestSupport.h"

using namespace edittest;
using namespace dialogtest;

namespace {

class ImageSizeDlgTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(WritePicture(File("photo.png"), 640, 480, RGB(40, 90, 140), IMAGE_TYPE_PNG, true));
        ASSERT_TRUE(OpenEditor({File("photo.png")}, 0));
    }
};

// The texts of the width, height and scale boxes.
struct Boxes
{
    std::string width, height, scale;
};

Boxes ReadBoxes(HWND dlg)
{
    return {ControlText(dlg, IDC_RESIZE_WIDTH), ControlText(dlg, IDC_RESIZE_HEIGHT), ControlText(dlg, IDC_RESIZE_SCALE)};
}

TEST_F(ImageSizeDlgTest, TypedSizesFollowEachOtherAndTheScale)
{
    Boxes atOpen, spinUp, widthTyped, scaleTyped, aspectCleared, aspectSetAgain;
    bool chainShownAtOpen = false, chainHiddenWhenCleared = false, previewHidden = false;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        ::Sleep(200);
        EditorScreenshot(dlg, "editor_dialog_image_size.bmp");
        atOpen = ReadBoxes(dlg);
        chainShownAtOpen = ::IsWindowVisible(::GetDlgItem(dlg, IDC_RESIZE_CHAIN)) != FALSE;
        previewHidden = !::IsWindowVisible(::GetDlgItem(dlg, IDC_EFFECT_PREVIEW));

        // The upper arrow of the width's spin button.
        RECT spin;
        ::GetWindowRect(::GetDlgItem(dlg, IDC_RESIZE_WIDTH_SPIN), &spin);
        HelperClick(POINT{(spin.left + spin.right) / 2, spin.top + 3});
        ::Sleep(100);
        spinUp = ReadBoxes(dlg);

        HelperTypeInto(dlg, IDC_RESIZE_WIDTH, "320");
        widthTyped = ReadBoxes(dlg);

        HelperClickControl(dlg, IDC_RESIZE_PERCENTAGE);
        HelperTypeInto(dlg, IDC_RESIZE_SCALE, "33.33");
        scaleTyped = ReadBoxes(dlg);

        // Without the aspect kept the scale no longer follows the width;
        // the height still does.
        HelperClickControl(dlg, IDC_RESIZE_PIXEL);
        HelperClickControl(dlg, IDC_RESIZE_KEEP_ASPECT);
        chainHiddenWhenCleared = !::IsWindowVisible(::GetDlgItem(dlg, IDC_RESIZE_CHAIN));
        HelperTypeInto(dlg, IDC_RESIZE_WIDTH, "400");
        aspectCleared = ReadBoxes(dlg);

        HelperClickControl(dlg, IDC_RESIZE_KEEP_ASPECT);
        aspectSetAgain = ReadBoxes(dlg);
        HelperClickControl(dlg, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_IMAGE_SIZE);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ("640", atOpen.width);
    EXPECT_EQ("480", atOpen.height);
    EXPECT_EQ("100", atOpen.scale);
    EXPECT_TRUE(chainShownAtOpen);
    EXPECT_TRUE(previewHidden) << "the dialog previews nothing";
    EXPECT_EQ("641", spinUp.width) << "the arrow steps from the shown width";
    EXPECT_EQ("481", spinUp.height);
    EXPECT_EQ("320", widthTyped.width) << "typing keeps its place in the box";
    EXPECT_EQ("240", widthTyped.height);
    EXPECT_EQ("50", widthTyped.scale);
    EXPECT_EQ("33.33", scaleTyped.scale);
    EXPECT_EQ("213", scaleTyped.width) << "both sides truncated";
    EXPECT_EQ("159", scaleTyped.height);
    EXPECT_TRUE(chainHiddenWhenCleared);
    EXPECT_EQ("400", aspectCleared.width);
    EXPECT_EQ("300", aspectCleared.height);
    EXPECT_EQ(scaleTyped.scale, aspectCleared.scale) << "the scale stays when the aspect is not kept";
    EXPECT_EQ("640", aspectSetAgain.width) << "keeping the aspect again restores the image's size";
    EXPECT_EQ("480", aspectSetAgain.height);
    EXPECT_EQ("100", aspectSetAgain.scale);
    EXPECT_EQ(640, view->GetImage().Width()) << "Cancel resizes nothing";
    EXPECT_FALSE(view->m_history.CanUndo());
}

TEST_F(ImageSizeDlgTest, SizesTheLibraryCannotHoldAreRefusedWithTheRangeMessage)
{
    // The sides follow each other through 640 x 480's aspect, so the limit
    // of the box typed into is the largest size of that aspect the library
    // can hold (3 bytes a pixel within 1 GiB): 21845 x 16384. The message
    // names that box and its own limit, not the other box's.
    struct Case
    {
        bool percentage;
        int box;
        bool afterOldValue; // typed after the box's text instead of over it
        const char* typed;
        const char* message;
    } const cases[] = {
        {false, IDC_RESIZE_WIDTH, false, "0", "Width: Please enter an integer between 1 and 21845."},
        {false, IDC_RESIZE_WIDTH, false, "20000000", "Width: Please enter an integer between 1 and 21845."},
        {false, IDC_RESIZE_WIDTH, false, "100000", "Width: Please enter an integer between 1 and 21845."},
        // "640800": the height following it (480600) is far beyond what its
        // width allows (558), but the user typed the width.
        {false, IDC_RESIZE_WIDTH, true, "800", "Width: Please enter an integer between 1 and 21845."},
        {false, IDC_RESIZE_HEIGHT, false, "100000", "Height: Please enter an integer between 1 and 16384."},
        {false, IDC_RESIZE_HEIGHT, true, "00", "Height: Please enter an integer between 1 and 16384."},
        {true, IDC_RESIZE_SCALE, false, "0", "between 0.01 and"},
    };
    std::vector<std::string> messages;
    std::vector<bool> stayedOpen;
    std::vector<int> focusedAfter;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        for (const Case& c : cases) {
            HelperClickControl(dlg, c.percentage ? IDC_RESIZE_PERCENTAGE : IDC_RESIZE_PIXEL);
            if (c.afterOldValue) {
                HelperClickControl(dlg, c.box);
                HelperPress(VK_END);
                HelperType(c.typed);
            } else {
                HelperTypeInto(dlg, c.box, c.typed);
            }
            HelperClickControl(dlg, IDOK);
            HWND box = nullptr;
            WaitFor([&] { return (box = FindOwnedMessageBox(dlg)) != nullptr; }, 60000);
            messages.push_back(box != nullptr ? StaticTexts(box) : "(no message)");
            if (box != nullptr) {
                HelperPress(VK_RETURN);
                WaitFor([&] { return FindOwnedMessageBox(dlg) == nullptr; }, 60000);
            }
            // The refused box gets the focus back once the message is gone.
            const auto focused = [dlg] {
                GUITHREADINFO info = {sizeof info};
                ::GetGUIThreadInfo(::GetWindowThreadProcessId(dlg, nullptr), &info);
                return ::GetDlgCtrlID(info.hwndFocus);
            };
            WaitFor([&] { return focused() == c.box; }, 60000);
            focusedAfter.push_back(focused());
            stayedOpen.push_back(::IsWindowVisible(dlg) != FALSE);
            // Back to the image's own size for the next case.
            HelperClickControl(dlg, IDC_RESIZE_PIXEL);
            HelperTypeInto(dlg, IDC_RESIZE_WIDTH, "640");
        }
        HelperClickControl(dlg, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_IMAGE_SIZE);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_NE(std::string::npos, messages[i].find(cases[i].message))
            << cases[i].typed << " gave: " << messages[i];
        EXPECT_TRUE(stayedOpen[i]) << cases[i].typed << ": a refused size keeps the dialog open";
        EXPECT_EQ(cases[i].box, focusedAfter[i]) << cases[i].typed << ": the refused box is the one to correct";
    }
    EXPECT_EQ(640, view->GetImage().Width());
    EXPECT_FALSE(view->m_history.CanUndo()) << "nothing was resized";
}

TEST_F(ImageSizeDlgTest, OkResizesOnceBicubicUnlessAnotherMethodIsChosen)
{
    CAppImage expected;
    expected.CopyFrom(view->GetImage(), true, true, true);
    ASSERT_TRUE(expected.Resize(320, 240, 2));
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        HelperTypeInto(dlg, IDC_RESIZE_WIDTH, "320");
        HelperClickControl(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_IMAGE_SIZE);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(320, view->GetImage().Width());
    EXPECT_EQ(240, view->GetImage().Height());
    EXPECT_EQ(Pixels(expected), Pixels(view->GetImage())) << "bicubic is the dialog's choice at opening";
    EXPECT_TRUE(view->IsModified());
    ASSERT_TRUE(Command(ID_EDITOR_UNDO));
    EXPECT_EQ(640, view->GetImage().Width());
    EXPECT_FALSE(view->m_history.CanUndo()) << "one undo step";
}

} // namespace

TEST_F(ImageSizeDlgTest, AWidthEmptiedWithBackspaceIsCheckedWhenLeftNotWhileTyping)
{
    Boxes typed, emptied;
    std::string messageWhileTyping, messageWhenLeft;
    int focusedAfter = 0;
    HelperThread helper([&] {
        const HWND dlg = WaitForEffectDialog();
        if (dlg == nullptr)
            return;
        // "640" taken back key by key, then another width typed.
        HelperClickControl(dlg, IDC_RESIZE_WIDTH);
        HelperPress(VK_END);
        for (int i = 0; i < 3; ++i)
            HelperPress(VK_BACK);
        HelperType("320");
        typed = ReadBoxes(dlg);
        if (HWND box = FindOwnedMessageBox(dlg)) {
            messageWhileTyping = StaticTexts(box);
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return FindOwnedMessageBox(dlg) == nullptr; }, 30000);
        }

        // Emptied again and left with Tab: now the box is checked.
        for (int i = 0; i < 3; ++i)
            HelperPress(VK_BACK);
        emptied = ReadBoxes(dlg);
        HelperPress(VK_TAB);
        HWND box = nullptr;
        WaitFor([&] { return (box = FindOwnedMessageBox(dlg)) != nullptr; }, 30000);
        if (box == nullptr)
            return;
        messageWhenLeft = StaticTexts(box);
        HelperPress(VK_RETURN);
        WaitFor([&] { return FindOwnedMessageBox(dlg) == nullptr; }, 30000);
        const auto focused = [dlg] {
            GUITHREADINFO info = {sizeof info};
            ::GetGUIThreadInfo(::GetWindowThreadProcessId(dlg, nullptr), &info);
            return ::GetDlgCtrlID(info.hwndFocus);
        };
        WaitFor([&] { return focused() == IDC_RESIZE_WIDTH; }, 30000);
        focusedAfter = focused();
        HelperType("200");
        HelperClickControl(dlg, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_IMAGE_SIZE);
    helper.Join();
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ("", messageWhileTyping);
    EXPECT_EQ("320", typed.width) << "the digits after the Backspaces reached the box";
    EXPECT_EQ("240", typed.height);
    EXPECT_EQ("50", typed.scale);
    EXPECT_EQ("", emptied.width);
    EXPECT_EQ("2", emptied.height) << "the height keeps what the last width (3) gave it";
    EXPECT_NE(std::string::npos, messageWhenLeft.find("Please enter a positive integer."))
        << "leaving the box empty: " << messageWhenLeft;
    EXPECT_EQ(IDC_RESIZE_WIDTH, focusedAfter) << "the empty box is the one to correct";
    EXPECT_EQ(200, view->GetImage().Width());
    EXPECT_EQ(150, view->GetImage().Height());
}
