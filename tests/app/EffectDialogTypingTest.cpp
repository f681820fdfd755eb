// Typing into the effect dialogs' boxes as a user does, keys sent from a
// helper thread: an angle of any length turns the picture by what is left
// of it after its whole turns, the preview showing the very picture OK
// makes; a box emptied with Backspace to type another value says nothing
// while it is typed in, and tells the user only when it is left empty or
// OK is pressed.
#include "tests/app/EditorTestSupport.h"

#include <windows.h>
#include <string>
#include <vector>

#include "res/editor_ids.h"
#include "tests/app/EffectDialogTestSupport.h"

using namespace edittest;
using namespace dialogtest;

namespace {

const DWORD kDeadlineMs = 30000;

// The text of a message box the dialog shows, or empty; the box is
// answered, so that a message a test does not expect fails it instead of
// holding the dialog.
std::string AnswerMessage(HWND dialog)
{
    HWND box = FindOwnedMessageBox(dialog);
    if (box == nullptr)
        return "";
    const std::string text = StaticTexts(box);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return FindOwnedMessageBox(dialog) == nullptr; }, kDeadlineMs);
    return text;
}

// Clicks the dialog's button; a message that keeps the dialog open instead
// is answered and the dialog cancelled, so that the test goes on.
void CloseWith(HWND dialog, int button)
{
    HelperClickControl(dialog, button);
    WaitFor([&] { return !::IsWindowVisible(dialog) || FindOwnedMessageBox(dialog) != nullptr; }, kDeadlineMs);
    if (AnswerMessage(dialog).empty())
        return;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    WaitFor([&] { return !::IsWindowVisible(dialog); }, kDeadlineMs);
}

// What a dialog session saw: the box's text after the typing, the picture
// the preview showed and the picture after OK, each with its size.
struct Shown
{
    std::string boxText;
    int32_t previewWidth = 0, previewHeight = 0;
    std::vector<uint8_t> preview;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> result;
    std::string message;  // a message box shown meanwhile, or empty
};

class EffectDialogTypingTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A gradient: every pixel tells where it came from, so a turn by
        // another angle shows.
        ASSERT_TRUE(WritePicture(File("ramp.png"), 64, 40, RGB(0, 0, 90), IMAGE_TYPE_PNG, true));
    }

    // Free Rotate on a fresh editor: the angle typed into its box, the
    // preview waited for, then OK.
    Shown RotateBy(const char* typed, float position)
    {
        Shown shown;
        if (!OpenEditor({File("ramp.png")}, 0))
            return shown;
        const std::vector<uint8_t> original = Pixels(view->GetImage());
        HelperThread helper([&] {
            const HWND dlg = WaitForEffectDialog();
            if (dlg == nullptr)
                return;
            HelperTypeInto(dlg, IDC_ANGLE_EDIT, typed);
            shown.boxText = ControlText(dlg, IDC_ANGLE_EDIT);
            // The preview of the typed angle has run and is shown. The
            // slots are written just before the run starts: once the
            // dialog's thread has answered a message it is past that point,
            // and a run it started shows as running.
            const auto previewed = [&] {
                return g_effectParams.slot[0] == position && !view->IsEffectRunning() &&
                       Pixels(view->GetImage()) != original;
            };
            WaitFor(previewed, kDeadlineMs);
            ::SendMessageA(dlg, WM_NULL, 0, 0);
            WaitFor(previewed, kDeadlineMs);
            shown.previewWidth = view->GetImage().Width();
            shown.previewHeight = view->GetImage().Height();
            shown.preview = Pixels(view->GetImage());
            shown.message = AnswerMessage(dlg);
            CloseWith(dlg, IDOK);
        });
        frame->SendMessage(WM_COMMAND, ID_IMAGE_FREE_ROTATE);
        helper.Join();
        if (!WaitForIdle())
            return shown;
        shown.width = view->GetImage().Width();
        shown.height = view->GetImage().Height();
        shown.result = Pixels(view->GetImage());
        return shown;
    }
};

}  // namespace

TEST_F(EffectDialogTypingTest, AnAngleOfAnyLengthTurnsByItsRemainderAndThePreviewIsTheResult)
{
    struct Case
    {
        const char* typed;
        const char* remainder;  // the same turn, typed as it is left after the whole turns
        float position;         // hundredths of a degree, as the slot carries them
    } const cases[] = {
        {"99999999", "279", 27900.0f},
        {"12345678901", "181", 18100.0f},  // eleven digits, all of them count
        {"-1000000000000000000000000000000000000000000000001", "-281", -28100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Shown lengthy = RotateBy(c.typed, c.position);
        const Shown plain = RotateBy(c.remainder, c.position);
        EXPECT_EQ(c.typed, lengthy.boxText) << "every digit typed stays in the box";
        EXPECT_EQ("", lengthy.message);
        ASSERT_FALSE(lengthy.result.empty());
        EXPECT_EQ(plain.width, lengthy.width);
        EXPECT_EQ(plain.height, lengthy.height);
        EXPECT_TRUE(plain.result == lengthy.result) << "the turn differs from one by " << c.remainder;
        for (const Shown* s : {&lengthy, &plain}) {
            EXPECT_EQ(s->width, s->previewWidth);
            EXPECT_EQ(s->height, s->previewHeight);
            EXPECT_TRUE(s->preview == s->result) << "the preview is not the picture OK made";
        }
        EXPECT_TRUE(view->m_history.CanUndo());
    }
}

TEST_F(EffectDialogTypingTest, ValuesTypedThroughTextThatIsNoValueYetSayNothingAndArePreviewed)
{
    // "-" alone is no angle yet, nor "1" a smoothness (3 to 255): the
    // framework's message would take the keys that follow.
    struct Case
    {
        UINT command;
        int box;
        const char* typed;
        int slot;
        float value;
    } const cases[] = {
        {ID_IMAGE_FREE_ROTATE, IDC_ANGLE_EDIT, "-45", 0, -4500.0f},
        {ID_EFFECT_OIL_PAINT, IDC_SMOOTHNESS_EDIT, "100", 1, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(OpenEditor({File("ramp.png")}, 0));
        std::string text, message;
        bool previewed = false;
        HelperThread helper([&] {
            const HWND dlg = WaitForEffectDialog();
            if (dlg == nullptr)
                return;
            HelperTypeInto(dlg, c.box, c.typed);
            text = ControlText(dlg, c.box);
            previewed = WaitFor([&] { return g_effectParams.slot[c.slot] == c.value && !view->IsEffectRunning(); },
                                kDeadlineMs);
            message = AnswerMessage(dlg);
            CloseWith(dlg, IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, c.command);
        helper.Join();
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(c.typed, text);
        EXPECT_EQ("", message);
        EXPECT_TRUE(previewed);
    }
}
