// The colour push button in a plain dialog, as the option pages host it,
// driven with the real mouse and keyboard: the popup opens under the button
// on a press and on Space or Down; a release over a cell (after a drag or a
// click) chooses and tells the parent once; Escape, a click outside and a
// second click on the button close it choosing nothing; "Default" gives the
// automatic colour; "More..." opens the Colors dialog; the face's swatch at
// chosen pixels; and a button destroyed with its popup open takes the
// popup with it.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "ColorButtonTestIds.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Dialog.h"
#include "ui/extras/ColorBar.h"
#include "ui/extras/ColorBarCell.h"
#include "ui/extras/ColorPopup.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/ColorButton.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

namespace {

const COLORREF kNone = static_cast<COLORREF>(-1);
const COLORREF kStart = RGB(0, 0, 255);

class CColorButtonDialog : public CDialog
{
public:
    CColorButtonDialog() : CDialog(IDD_CB_TEST) {}

    CUIColorButton back, plain;
    CButton other;
    // WM_COMMAND from the colour buttons: (id, notification, colour then).
    struct Note
    {
        UINT id;
        UINT code;
        COLORREF color;
    };
    std::vector<Note> notes;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        back.SubclassDlgItem(IDC_CB_BACK, this);
        plain.SubclassDlgItem(IDC_CB_PLAIN, this);
        other.SubclassDlgItem(IDC_CB_OTHER, this);
        back.ShowDefaultColorEntry("Default", RGB(0, 0, 0), FALSE);
        back.ShowMoreColorsEntry("More...", TRUE, FALSE);
        back.m_columns = 10;
        back.ApplyColor(kStart);
        plain.ApplyColor(RGB(255, 0, 0));
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        if (id == IDC_CB_BACK || id == IDC_CB_PLAIN)
            notes.push_back({id, HIWORD(wParam), (id == IDC_CB_BACK ? back : plain).GetColor()});
        return CDialog::OnCommand(wParam, lParam);
    }
};

class ColorButtonTest : public RegistryFixture
{
protected:
    ColorButtonTest() : RegistryFixture("ColorButtonTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        ASSERT_TRUE(dialog.Create(IDD_CB_TEST));
        dialog.SetWindowPos(nullptr, 80, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog.ShowWindow(SW_SHOW);
        dialog.UpdateWindow();
        ::SetForegroundWindow(dialog.GetSafeHwnd());
        MoveTo(Away());
        Pump(150);
        dialog.notes.clear();
    }
    void TearDown() override
    {
        if (dialog.GetSafeHwnd() != nullptr)
            dialog.DestroyWindow();
        Pump(20);
        RegistryFixture::TearDown();
    }

    // Public: the closing cases' table reaches them through the fixture.
public:
    // A point of the dialog away from every control.
    CPoint Away() const
    {
        CRect r;
        dialog.GetWindowRect(&r);
        return CPoint(r.left + 20, r.bottom - 12);
    }
    static CPoint Centre(const CWnd& wnd)
    {
        CRect r;
        wnd.GetWindowRect(&r);
        return r.CenterPoint();
    }
    // The screen centre of the first cell of the open popup that matches.
    static bool CellCentre(CUIColorButton& button, const std::function<bool(const CColorButton&)>& match,
                           CPoint& at)
    {
        CColorPopup* popup = button.GetPopup();
        if (popup == nullptr || !::IsWindow(popup->m_bar.GetSafeHwnd()))
            return false;
        for (int i = 0; i < popup->m_bar.GetButtonCount(); ++i) {
            const CColorButton* cell = dynamic_cast<const CColorButton*>(popup->m_bar.GetButton(i));
            if (cell != nullptr && !cell->GetRect().IsRectEmpty() && match(*cell)) {
                at = cell->GetRect().CenterPoint();
                popup->m_bar.ClientToScreen(&at);
                return true;
            }
        }
        return false;
    }
    static std::function<bool(const CColorButton&)> ColourCell(COLORREF color)
    {
        return [color](const CColorButton& c) {
            return !c.m_bAutomatic && !c.m_bMoreColors && !c.m_bLabel && !c.m_bCustomColorCell && c.m_color == color;
        };
    }
    static bool AutomaticCell(const CColorButton& c) { return c.m_bAutomatic; }
    static bool MoreCell(const CColorButton& c) { return c.m_bMoreColors; }

    // Presses on the button and keeps the popup's window handle.
    HWND OpenByClick(CUIColorButton& button)
    {
        Click(Centre(button));
        // The press opens the popup; the release, taken after it, chooses
        // nothing.
        if (!InputTaken::Wait(button.GetSafeHwnd()))
            return nullptr;
        return button.GetPopup() != nullptr ? button.GetPopup()->GetSafeHwnd() : nullptr;
    }

    CColorButtonDialog dialog;
};

TEST_F(ColorButtonTest, APressOpensThePopupUnderTheButton)
{
    MoveTo(Centre(dialog.back));
    Button(TRUE);
    PumpUntil([&] { return dialog.back.GetPopup() != nullptr; });
    ASSERT_NE(nullptr, dialog.back.GetPopup()) << "the press alone opens it";
    const HWND popup = dialog.back.GetPopup()->GetSafeHwnd();
    EXPECT_TRUE(::IsWindowVisible(popup));
    CRect button, window;
    dialog.back.GetWindowRect(&button);
    ::GetWindowRect(popup, &window);
    EXPECT_EQ(button.left, window.left);
    EXPECT_GE(window.top, button.bottom - 1);
    SaveScreenArea(dialog.GetSafeHwnd(), "ColorButton_popup.bmp");
    Button(FALSE);
    // The release taken, and what it posted handled.
    ASSERT_TRUE(InputTaken::Wait(dialog.GetSafeHwnd()));
    ASSERT_TRUE(PumpUntilPostedHandled(dialog.GetSafeHwnd()));
    EXPECT_TRUE(::IsWindow(popup)) << "a release over the button itself chooses nothing";
    EXPECT_TRUE(dialog.notes.empty());
    Key(VK_ESCAPE);
    Pump(80);
}

TEST_F(ColorButtonTest, AReleaseOverACellChoosesItAndTellsTheParentOnce)
{
    const COLORREF chosen = RGB(255, 0, 0);  // a cell of the default palette
    struct Case
    {
        bool drag;  // pressed on the button, released over the cell
        const char* what;
    } const cases[] = {
        {true, "press on the button, release over the cell"},
        {false, "click the button, then click the cell"},
    };
    for (const Case& c : cases) {
        dialog.back.ApplyColor(kStart);
        dialog.notes.clear();
        MoveTo(Centre(dialog.back));
        Button(TRUE);
        if (!c.drag)
            Button(FALSE);
        PumpUntil([&] { return dialog.back.GetPopup() != nullptr; });
        ASSERT_NE(nullptr, dialog.back.GetPopup()) << c.what;
        const HWND popup = dialog.back.GetPopup()->GetSafeHwnd();
        CPoint cell;
        ASSERT_TRUE(CellCentre(dialog.back, ColourCell(chosen), cell)) << c.what;
        MoveTo(cell);
        if (!c.drag)
            Button(TRUE);
        Button(FALSE);
        PumpUntil([&] { return !::IsWindow(popup); });
        EXPECT_FALSE(::IsWindow(popup)) << c.what << ": the popup closes after the choice";
        EXPECT_EQ(chosen, dialog.back.GetColor()) << c.what;
        ASSERT_EQ(1u, dialog.notes.size()) << c.what;
        EXPECT_EQ(static_cast<UINT>(IDC_CB_BACK), dialog.notes[0].id);
        EXPECT_EQ(0u, dialog.notes[0].code);
        EXPECT_EQ(chosen, dialog.notes[0].color) << c.what << ": the colour is set before the parent hears";
        EXPECT_EQ(nullptr, dialog.back.GetPopup());
        MoveTo(Away());
    }
}

TEST_F(ColorButtonTest, EscapeAnOutsideClickAndASecondClickCloseChoosingNothing)
{
    struct Case
    {
        std::function<void(ColorButtonTest&)> close;
        const char* what;
    } const cases[] = {
        {[](ColorButtonTest&) { Key(VK_ESCAPE); }, "Escape"},
        {[](ColorButtonTest& t) { Click(t.Away()); }, "a click on the dialog outside the popup"},
        {[](ColorButtonTest& t) { Click(Centre(t.dialog.other)); }, "a click on another button"},
        {[](ColorButtonTest& t) { Click(Centre(t.dialog.back)); }, "a second click on the colour button"},
    };
    for (const Case& c : cases) {
        dialog.notes.clear();
        const HWND popup = OpenByClick(dialog.back);
        ASSERT_NE(nullptr, popup) << c.what;
        c.close(*this);
        PumpUntil([&] { return !::IsWindow(popup); });
        PumpUntilInputHandled();
        EXPECT_FALSE(::IsWindow(popup)) << c.what;
        EXPECT_EQ(nullptr, dialog.back.GetPopup()) << c.what << ": closed, and no other popup opened";
        EXPECT_EQ(kStart, dialog.back.GetColor()) << c.what;
        EXPECT_TRUE(dialog.notes.empty()) << c.what;
        EXPECT_TRUE(dialog.IsWindowVisible()) << c.what << ": the popup's keys and clicks are not the dialog's";
        MoveTo(Away());
    }
}

TEST_F(ColorButtonTest, DefaultGivesTheAutomaticColourAndTheFaceShowsItWithItsLabel)
{
    ASSERT_NE(nullptr, OpenByClick(dialog.back));
    CPoint cell;
    ASSERT_TRUE(CellCentre(dialog.back, AutomaticCell, cell));
    Click(cell);
    PumpUntil([&] { return dialog.back.GetPopup() == nullptr; });
    EXPECT_EQ(kNone, dialog.back.GetColor()) << "the automatic entry chooses -1";
    ASSERT_EQ(1u, dialog.notes.size());
    EXPECT_EQ(kNone, dialog.notes[0].color);
    MoveTo(Away());
    Pump(100);

    // The swatch is a square at the left showing the automatic colour
    // (black); "Default" is written between it and the arrow.
    ClientShot shot(dialog.back);
    const int h = shot.height;
    EXPECT_EQ(RGB(0, 0, 0), shot.At(h / 2, h / 2));
    const int arrow = CMenuGlyphs::GetSize().cx + 8;
    const CRect label(h + 2, 3, shot.width - arrow - 2, h - 3);
    EXPECT_GT(shot.Count(label, GetGlobalData().colorButtonText), 5) << "label text";
    EXPECT_EQ(0, shot.Count(label, kStart));
}

TEST_F(ColorButtonTest, SpaceAndDownOpenThePopupAndKeysChooseInIt)
{
    for (WORD key : {VK_SPACE, VK_DOWN}) {
        dialog.back.ApplyColor(kStart);
        dialog.notes.clear();
        dialog.back.SetFocus();
        Pump(40);
        Key(key);
        PumpUntil([&] { return dialog.back.GetPopup() != nullptr; });
        ASSERT_NE(nullptr, dialog.back.GetPopup()) << key;
        const HWND popup = dialog.back.GetPopup()->GetSafeHwnd();
        EXPECT_TRUE(dialog.notes.empty()) << key << ": opening is no click";
        // The bar has the keys: Down walks its items ("Default" first, then
        // the cells), Enter chooses the highlighted one.
        Key(VK_DOWN);
        Key(VK_DOWN);
        CUIColorBar& bar = dialog.back.GetPopup()->m_bar;
        const CColorButton* hot = dynamic_cast<const CColorButton*>(bar.GetButton(bar.GetHotIndex()));
        ASSERT_NE(nullptr, hot) << key << ": Down highlights a cell";
        const COLORREF highlighted = hot->m_bAutomatic ? kNone : hot->m_color;
        Key(VK_RETURN);
        PumpUntil([&] { return !::IsWindow(popup); });
        EXPECT_FALSE(::IsWindow(popup)) << key;
        ASSERT_EQ(1u, dialog.notes.size()) << key;
        EXPECT_EQ(highlighted, dialog.back.GetColor()) << key;
        EXPECT_EQ(dialog.back.GetColor(), dialog.notes[0].color) << key;
        EXPECT_EQ(dialog.back.GetSafeHwnd(), ::GetFocus()) << key << ": the focus comes back";
    }
}

// Waits for the Colors dialog of this process, then presses Escape in it.
struct ColorsWatch
{
    bool seen = false;
    static DWORD WINAPI Run(LPVOID param)
    {
        ColorsWatch* w = static_cast<ColorsWatch*>(param);
        const HWND found = WaitUntilForeground([] {
            const HWND colors = ::FindWindowA("#32770", "Colors");
            if (colors != nullptr && ::IsWindowVisible(colors) && ::GetForegroundWindow() != colors)
                ::SetForegroundWindow(colors);
            return colors;
        });
        if (found == nullptr)
            return 0;
        w->seen = true;
        SaveScreenArea(found, "ColorButton_more_colors.bmp");
        PressKeysFor(found, {VK_ESCAPE});
        return 0;
    }
};

TEST_F(ColorButtonTest, MoreOpensTheColorsDialogAndItsCancelChangesNothing)
{
    const HWND popup = OpenByClick(dialog.back);
    ASSERT_NE(nullptr, popup);
    CPoint cell;
    ASSERT_TRUE(CellCentre(dialog.back, MoreCell, cell));
    ColorsWatch watch;
    HANDLE thread = ::CreateThread(nullptr, 0, &ColorsWatch::Run, &watch, 0, nullptr);
    Click(cell);
    PumpUntil([&] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
    ::CloseHandle(thread);
    // The dialog's Cancel has come back to the popup, which closes; what
    // that posted is handled before anything is looked for.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(popup); })) << "the popup is gone after the dialog";
    ASSERT_TRUE(PumpUntilPostedHandled(dialog.GetSafeHwnd()));
    EXPECT_TRUE(watch.seen) << "\"More...\" opens the toolkit's Colors dialog";
    EXPECT_EQ(nullptr, ::FindWindowA("#32770", "Colors"));
    EXPECT_EQ(kStart, dialog.back.GetColor());
    EXPECT_TRUE(dialog.notes.empty());
}

TEST_F(ColorButtonTest, TheSwatchShowsTheColourTheAutomaticColourOrAnEmptyFrame)
{
    const COLORREF face = GetGlobalData().colorButtonFace;
    struct Case
    {
        COLORREF color, automatic;
        BOOL enabled;
        int bits;         // the display's depth as the toolkit sees it
        COLORREF centre;  // the swatch's middle pixel
        const char* what;
    } const cases[] = {
        {RGB(0, 128, 0), kNone, TRUE, 32, RGB(0, 128, 0), "a colour"},
        {kNone, RGB(255, 0, 255), TRUE, 32, RGB(255, 0, 255), "automatic, shown in its colour"},
        {kNone, kNone, TRUE, 32, face, "no colour and no automatic colour: an empty frame"},
        {RGB(0, 128, 0), kNone, FALSE, 32, face, "disabled: not filled"},
        {RGB(250, 5, 5), kNone, TRUE, 8, RGB(255, 0, 0), "eight bits: the nearest palette colour"},
        {RGB(250, 5, 5), kNone, TRUE, 32, RGB(250, 5, 5), "true colour: the colour itself"},
    };
    CUIColorButton& button = dialog.plain;
    for (const Case& c : cases) {
        CGlobalUIData::OverrideBitsPerPixel(c.bits);
        GetGlobalData().RefreshSystemColors();
        button.ShowDefaultColorEntry(nullptr, c.automatic, FALSE);
        button.EnableWindow(c.enabled);
        button.ApplyColor(c.color);
        Pump(60);
        ClientShot shot(button);
        const int arrow = CMenuGlyphs::GetSize().cx + 8;
        const int swatchRight = shot.width - 2 - arrow;
        EXPECT_EQ(c.centre, shot.At(swatchRight / 2, shot.height / 2)) << c.what;
        // Inside the border, the swatch's two frames: highlight, then dark
        // shadow.
        EXPECT_EQ(GetGlobalData().colorButtonDarkShadow, shot.At(swatchRight / 2, 2 + 2 + 1)) << c.what;
        // The arrow strip holds the glyph, black only while enabled.
        const CRect strip(shot.width - 2 - arrow + 4, 6, shot.width - 6, shot.height - 6);
        if (c.enabled)
            EXPECT_GT(shot.Count(strip, RGB(0, 0, 0)), 3) << c.what;
        else
            EXPECT_EQ(0, shot.Count(strip, RGB(0, 0, 0))) << c.what;
    }
    CGlobalUIData::OverrideBitsPerPixel(0);
    GetGlobalData().RefreshSystemColors();
    button.EnableWindow(TRUE);
}

TEST_F(ColorButtonTest, TheFaceInTwoLooks)
{
    CRuntimeClass* const looks[] = {RUNTIME_CLASS(CUIVisualManager), RUNTIME_CLASS(CUIVisualManager2003)};
    const char* names[] = {"ColorButton_face_classic.bmp", "ColorButton_face_2003.bmp"};
    for (int i = 0; i < 2; ++i) {
        CUIVisualManager::SelectLook(looks[i]);
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
        Pump(80);
        SaveScreenArea(dialog.GetSafeHwnd(), names[i]);
        // Whatever the look draws around it, the swatch shows the colour.
        ClientShot shot(dialog.plain);
        EXPECT_EQ(RGB(255, 0, 0), shot.At((shot.width - CMenuGlyphs::GetSize().cx - 10) / 2, shot.height / 2))
            << names[i];
    }
    CUIVisualManager::SelectLook(RUNTIME_CLASS(CUIVisualManager));
}

TEST_F(ColorButtonTest, DestroyedWithItsPopupOpenTheButtonClosesThePopupFirst)
{
    // The dialog's own button, its window destroyed; and a button object
    // deleted with its window. Only the kept handles are asked afterwards.
    {
        const HWND popup = OpenByClick(dialog.back);
        ASSERT_NE(nullptr, popup);
        const HWND bar = ::GetWindow(popup, GW_CHILD);
        dialog.back.DestroyWindow();
        Pump(50);
        EXPECT_FALSE(::IsWindow(popup));
        EXPECT_FALSE(::IsWindow(bar));
    }
    {
        CUIColorButton* button = new CUIColorButton;
        CRect r;
        dialog.plain.GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        r.OffsetRect(0, r.Height() + 10);
        ASSERT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, &dialog, 4321));
        button->ApplyColor(RGB(0, 255, 0));
        Pump(40);
        const HWND popup = OpenByClick(*button);
        ASSERT_NE(nullptr, popup);
        delete button;
        Pump(50);
        EXPECT_FALSE(::IsWindow(popup));
        // Input after the deletion reaches nothing of the button.
        Click(Away());
        Key(VK_ESCAPE);
    }
}

}  // namespace
