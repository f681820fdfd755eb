// Names typed into the editor's Save As and Open dialogs of the real
// program, with real keys, in every form a user writes them: a name whose
// path is longer than the program can write is refused with the reason
// while the dialog stays open, the edits kept, the program answering; the
// longest that fits is written; a host path, forward slashes and blanks
// around a name reach the file they name; pictures in folders named in any
// script, opened from the browser and through Open, saved through Save As
// under a name in any script, shown whole in the editor's title and written
// under exactly the letters typed.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "tests/SampleNames.h"
#include "tests/app/EditorTestSupport.h"
#include "tests/app/LongPathSupport.h"
#include "tests/app/ProgramSession.h"

using namespace apptest;
using edittest::WritePicture;

namespace {

const COLORREF kRed = RGB(200, 40, 40);
const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;

// A dialog of the program with that caption (a message box is captioned
// with the program's name), or null.
HWND DialogOf(const Program& program, const char* caption)
{
    for (HWND window : program.Windows()) {
        char cls[32] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        if (strcmp(cls, "#32770") == 0 && Title(window) == caption)
            return window;
    }
    return nullptr;
}

// The edit field of a file dialog's name box (an extended combo box).
HWND NameField(HWND dialog)
{
    HWND combo = ::GetDlgItem(dialog, cmb13);
    return combo != nullptr ? reinterpret_cast<HWND>(::SendMessageA(combo, CBEM_GETEDITCONTROL, 0, 0)) : nullptr;
}

std::string FieldText(HWND field)
{
    char text[2048] = "";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(field, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

// Whether the file holds a grey picture (the edit the test made) rather
// than the red one it started from.
bool HoldsGreyPicture(const std::string& path)
{
    CAppImage image;
    if (!image.LoadByExtension(path.c_str()) || !image.HasPixels())
        return false;
    const PxRGBQuad c = image.ReadPixelColor(image.Width() / 2, image.Height() / 2, false);
    return c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue && c.rgbRed != GetRValue(kRed);
}

class FileNameProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        ASSERT_TRUE(m_scratch.Made());
        m_root = m_scratch.Path();
        m_host = longpath::UnixPathOf(m_root);
        ASSERT_TRUE(WritePicture(m_root + "\\pic.bmp", 64, 48, kRed));
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey); }

    // The editor started on pic.bmp, the keyboard in it.
    HWND StartEditor(Program& program)
    {
        if (!program.Started())
            return nullptr;
        HWND editor = nullptr;
        WaitUntil([&] {
            for (HWND window : program.Windows())
                if (Title(window) == "Orvane Editor - " + m_root + "\\pic.bmp")
                    editor = window;
            return editor != nullptr || program.HasEnded();
        });
        if (editor != nullptr && !WaitForStillScreen(editor))
            editor = nullptr;
        return editor;
    }

    // A menu item by its keys: the bar's menu with Alt, the item once the
    // menu shows.
    bool MenuCommand(const Program& program, HWND editor, WORD barKey, WORD itemKey)
    {
        ::SetForegroundWindow(editor);
        if (!WaitUntil([&] { return ::GetForegroundWindow() == editor; }))
            return false;
        Chord(VK_MENU, barKey);
        if (WaitForPopupMenu(program) == nullptr)
            return false;
        Key(itemKey);
        return WaitUntil([&] { return PopupMenuOf(program) == nullptr; });
    }

    // File > Save As (or Open), the name typed over the one the dialog
    // offers, then Enter. The dialog, or null when it did not come.
    HWND TypeIntoFileDialog(const Program& program, HWND editor, WORD item, const char* caption,
                            const std::string& name)
    {
        if (!MenuCommand(program, editor, 'F', item))
            return nullptr;
        // The dialog shows before its controls are made.
        HWND dialog = nullptr, field = nullptr;
        WaitUntil([&] {
            dialog = DialogOf(program, caption);
            field = dialog != nullptr ? NameField(dialog) : nullptr;
            return field != nullptr || program.HasEnded();
        });
        // Keys go once the dialog has put the name it offers (Save As
        // offers the picture's) into its name box and holds the keyboard:
        // sent sooner, they land around that name.
        const bool offers = item == 'A';
        if (field == nullptr ||
            !WaitUntil([&] { return HasKeyboard(field) && (!offers || !FieldText(field).empty()); }) ||
            !WaitUntilStill(dialog, [&] { return FieldText(field); }))
            return nullptr;
        Key(VK_END);
        KeyEvent(VK_SHIFT, true);
        Key(VK_HOME);
        KeyEvent(VK_SHIFT, false);
        Type(name);
        Key(VK_RETURN);
        return dialog;
    }

    // The program's message box once it shows with its text, or null.
    HWND WaitForMessageBox(const Program& program, std::string* text)
    {
        HWND box = nullptr;
        char buffer[2048] = "";
        WaitUntil([&] {
            box = DialogOf(program, "Orvane");
            return program.HasEnded() ||
                   (box != nullptr && ::GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer) > 0);
        });
        std::string joined;
        for (const char* p = buffer; *p != '\0'; ++p)
            joined += *p == '\n' ? ' ' : *p;
        *text = joined;
        return box != nullptr && !text->empty() ? box : nullptr;
    }

    // A key on the window, once it holds the keyboard; whether the window
    // went then.
    static bool KeyClosing(HWND window, WORD key)
    {
        ::SetForegroundWindow(window);
        if (!WaitUntil([&] { return ::GetForegroundWindow() == window; }))
            return false;
        Key(key);
        return WaitUntil([&] { return !::IsWindow(window); });
    }

    // The refusal of the name typed into `dialog`: the message that comes
    // while the dialog stays open, answered with Enter, the name still in
    // the dialog to be shortened, then the dialog cancelled with Escape.
    // The message's text, "" when none came; false in *answering when the
    // program stopped answering.
    std::string TakeRefusal(const Program& program, HWND editor, HWND dialog, const std::string& typed,
                            bool* answering)
    {
        std::string text;
        HWND box = WaitForMessageBox(program, &text);
        EXPECT_NE(nullptr, box) << "no message while the dialog was open";
        if (box != nullptr) {
            EXPECT_TRUE(::IsWindowVisible(dialog)) << "the dialog closed under the message";
            EXPECT_TRUE(KeyClosing(box, VK_RETURN));
        }
        *answering = Answers(editor);
        if (*answering && ::IsWindow(dialog)) {
            EXPECT_EQ(typed, FieldText(NameField(dialog))) << "the typed name is gone";
            EXPECT_TRUE(KeyClosing(dialog, VK_ESCAPE));
        }
        return text;
    }

    // The name typed into the dialog taken: the dialog closes with no
    // message and the editor shows `shown`. False when the program stopped
    // answering.
    bool TakeName(const Program& program, HWND editor, WORD item, const char* caption, const std::string& typed,
                  const std::string& shown)
    {
        HWND dialog = TypeIntoFileDialog(program, editor, item, caption, typed);
        EXPECT_NE(nullptr, dialog) << "no " << caption << " dialog";
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog) || program.HasEnded(); })) << "the dialog stays";
        if (!Answers(editor))
            return false;
        EXPECT_EQ(nullptr, DialogOf(program, "Orvane")) << "a message came";
        EXPECT_TRUE(WaitUntil([&] { return Title(editor) == "Orvane Editor - " + shown; })) << Title(editor);
        return true;
    }

    // A name in the scratch folder whose full path has `length` characters,
    // made of the letter and ending in the extension.
    std::string NameOfLength(size_t length, char letter, const std::string& extension) const
    {
        return std::string(length - m_root.size() - 1 - extension.size(), letter) + extension;
    }

    longpath::ScratchFolder m_scratch{"orvane-names"};
    std::string m_root, m_host;
};

} // namespace

// Besides paths too long for the system, names whose path fits but that
// the disk or the system would change: a name of more than 255 bytes,
// which Wine cut at 255 bytes and its extension with it (the picture then
// no picture to the program); a quote, which the dialog took for the start
// of another name; the name of a device, with any extension; a trailing
// dot, which the system drops; two names where Save As writes one.
TEST_F(FileNameProgramTest, SaveAsRefusesANameTooLongWithTheReasonAndWritesEveryFormThatFits)
{
    const std::string greek140 = Repeated("Ελλάδα", 23) + "Ελ";
    const std::string russian130 = Repeated("Москва", 21) + "Моск";
    const std::string japanese83 = Repeated("東京の写真", 16) + "東京の";
    const std::string japanese88 = japanese83 + "写真東京の";
    const std::string japanese90 = Repeated("東京の写真", 18);
    Program program("\"" + m_root + "\\pic.bmp\"");
    HWND editor = StartEditor(program);
    ASSERT_NE(nullptr, editor) << "no editor on the picture";
    // The edit that must not be lost: Modify > Grayscale.
    ASSERT_TRUE(MenuCommand(program, editor, 'M', 'G'));

    // Names the program cannot write: the dialog says why and stays open;
    // Escape then leaves the picture as it was, still edited.
    const struct
    {
        const char* what;
        std::string name;
        std::vector<std::string> says; // parts of the message
    } refused[] = {
        {"a path of 263 characters", NameOfLength(263, 'r', ".bmp"), {"too long", "263 characters", "259"}},
        {"a path of 257 characters that the default extension makes 261", NameOfLength(257, 'e', ""),
         {"too long", "261 characters", "259"}},
        {"a path of 290 characters", NameOfLength(290, 'l', ".bmp"), {"too long", "290 characters", "259"}},
        {"140 Greek letters", greek140 + ".jpg", {"too long for the disk", "284 bytes"}},
        {"130 Russian letters and the default extension", russian130, {"264 bytes"}},
        {"88 Japanese letters", japanese88 + ".jpg", {"268 bytes"}},
        {"90 Japanese letters", japanese90 + ".jpg", {"274 bytes"}},
        {"a quote inside", "x\"y.jpg", {"quote"}},
        {"a device", "CON", {"name CON,"}},
        {"a device with an extension", "NUL.jpg", {"name NUL,"}},
        {"a port with an extension", "COM1.png", {"name COM1,"}},
        {"a trailing dot", "pic.jpg.", {"end in a dot"}},
        {"two quoted names", "\"a.jpg\" \"b.jpg\"", {"one name"}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        HWND dialog = TypeIntoFileDialog(program, editor, 'A', "Save As", c.name);
        ASSERT_NE(nullptr, dialog) << "no Save As dialog";
        bool answering = false;
        const std::string text = TakeRefusal(program, editor, dialog, c.name, &answering);
        ASSERT_TRUE(answering) << "the program no longer answers";
        for (const std::string& part : c.says)
            EXPECT_NE(std::string::npos, text.find(part)) << text;
        EXPECT_EQ(std::vector<std::string>{"pic.bmp"}, FolderEntries(m_root)) << "a file was written";
        EXPECT_EQ("Orvane Editor - " + m_root + "\\pic.bmp", Title(editor));
    }

    // Names that fit, each typed as a user may: the longest paths, a name
    // whose default extension still fits, a host path, forward slashes,
    // blanks around a name. Each is written with the edit and shown.
    const struct
    {
        const char* what;
        std::string typed;
        std::string saved;
    } written[] = {
        {"a path of 258 characters", NameOfLength(258, 'a', ".bmp"), m_root + "\\" + NameOfLength(258, 'a', ".bmp")},
        {"a path of 259 characters", NameOfLength(259, 'b', ".bmp"), m_root + "\\" + NameOfLength(259, 'b', ".bmp")},
        {"a path of 255 characters and the default extension", NameOfLength(255, 'c', ""),
         m_root + "\\" + NameOfLength(255, 'c', "") + ".jpg"},
        {"a host path", m_host + "/host form.bmp", m_root + "\\host form.bmp"},
        {"forward slashes after the drive", "Z:" + m_host + "/slashed.bmp", m_root + "\\slashed.bmp"},
        {"blanks around a name", "  blanks.bmp  ", m_root + "\\blanks.bmp"},
        {"83 Japanese letters", japanese83 + ".jpg", m_root + "\\" + japanese83 + ".jpg"},
        {"a name in one pair of quotes", "\"quoted.jpg\"", m_root + "\\quoted.jpg"},
        {"a name like a device's", "console.jpg", m_root + "\\console.jpg"},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TakeName(program, editor, 'A', "Save As", c.typed, c.saved)) << "the program no longer answers";
        EXPECT_TRUE(HoldsGreyPicture(c.saved)) << "not written with the edit: " << c.saved;
    }
    EXPECT_FALSE(HoldsGreyPicture(m_root + "\\pic.bmp")) << "the picture itself was written";
    // Each under exactly its name, nothing cut or written besides.
    std::vector<std::string> entries = {"pic.bmp"};
    for (const auto& c : written)
        entries.push_back(c.saved.substr(m_root.size() + 1));
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, FolderEntries(m_root));
    EXPECT_TRUE(CloseWithAltF4(program, editor));
}

TEST_F(FileNameProgramTest, OpenTakesEveryFormOfAPathAndRefusesOneTooLong)
{
    ASSERT_TRUE(longpath::MakeFolders(m_root + "\\sub"));
    ASSERT_TRUE(WritePicture(m_root + "\\sub\\host.bmp", 40, 30, RGB(10, 200, 10)));
    ASSERT_TRUE(WritePicture(m_root + "\\sub\\slashed.bmp", 40, 30, RGB(10, 10, 200)));
    Program program("\"" + m_root + "\\pic.bmp\"");
    HWND editor = StartEditor(program);
    ASSERT_NE(nullptr, editor) << "no editor on the picture";

    {
        SCOPED_TRACE("a path of 300 characters");
        // Whole, as the dialog starts in a folder of its own choosing.
        const std::string path = m_root + "\\" + NameOfLength(300, 'o', ".bmp");
        HWND dialog = TypeIntoFileDialog(program, editor, 'O', "Open", path);
        ASSERT_NE(nullptr, dialog) << "no Open dialog";
        bool answering = false;
        const std::string text = TakeRefusal(program, editor, dialog, path, &answering);
        ASSERT_TRUE(answering) << "the program no longer answers";
        EXPECT_NE(std::string::npos, text.find("too long")) << text;
        EXPECT_NE(std::string::npos, text.find("300 characters")) << text;
        EXPECT_EQ("Orvane Editor - " + m_root + "\\pic.bmp", Title(editor));
    }

    // A host path, and forward slashes after the drive between blanks.
    for (const std::string& name : {"host.bmp", "slashed.bmp"}) {
        SCOPED_TRACE(name);
        const std::string typed = name == "host.bmp" ? m_host + "/sub/" + name : " Z:" + m_host + "/sub/" + name + " ";
        ASSERT_TRUE(TakeName(program, editor, 'O', "Open", typed, m_root + "\\sub\\" + name))
            << "the program no longer answers";
    }
    EXPECT_TRUE(CloseWithAltF4(program, editor));
}

// For each script, a picture named in it in a folder named in it: opened
// in the editor from the browser, edited, saved with Save As under a name
// in another script typed bare (the next sample's, so that every script is
// typed once), then the next script's picture opened through Open with its
// whole path typed. Each time the editor's title holds the whole path, and
// the file on disk has exactly the typed letters and holds the edit.
TEST_F(FileNameProgramTest, PicturesNamedInEveryScriptOpenFromTheBrowserAndOpenAndSaveUnderTypedNames)
{
    ASSERT_EQ(65001u, ::GetACP()) << "the test writes and reads its pictures through the A functions in UTF-8";
    const size_t count = std::size(kSampleNames);
    const auto folderOf = [&](const SampleName& sample) { return m_root + "\\" + sample.text; };
    const auto pictureOf = [&](const SampleName& sample) { return folderOf(sample) + "\\" + sample.text + ".bmp"; };
    for (const SampleName& sample : kSampleNames) {
        ASSERT_TRUE(longpath::MakeFolders(folderOf(sample))) << sample.language;
        ASSERT_TRUE(WritePicture(pictureOf(sample), 64, 48, kRed)) << sample.language;
    }

    for (size_t i = 0; i < count; ++i) {
        const SampleName& sample = kSampleNames[i];
        const SampleName& next = kSampleNames[(i + 1) % count];
        SCOPED_TRACE(sample.language);
        const std::string folder = folderOf(sample), picture = pictureOf(sample);
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(nullptr, frame) << "no browser on " << folder;
        HWND browser = FindChild(frame, kBrowserWndId);
        HWND listWnd = browser ? FindChild(browser, kThumbnailListId, WC_LISTVIEWA) : nullptr;
        ASSERT_NE(nullptr, listWnd);
        RemoteList list(listWnd, program.Id());
        ASSERT_TRUE(list.Usable());
        const std::string label = std::string(sample.text) + ".bmp";
        ASSERT_TRUE(WaitUntil([&] { return list.Count() == 1 && list.RowOf(label) == 0; }))
            << "the browser does not list " << label;
        ASSERT_TRUE(WaitForStillScreen(frame));
        DoubleClick(CentreOf(list.ScreenRectOf(0, LVIR_ICON)));
        HWND editor = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND window : program.Windows())
                if (Title(window).rfind("Orvane Editor", 0) == 0 && ::IsWindowVisible(window))
                    editor = window;
            return editor != nullptr || program.HasEnded();
        })) << "no editor after the double click";
        ASSERT_NE(nullptr, editor);
        EXPECT_TRUE(WaitUntil([&] { return Title(editor) == "Orvane Editor - " + picture; })) << Title(editor);
        ASSERT_TRUE(WaitForStillScreen(editor));
        ASSERT_TRUE(MenuCommand(program, editor, 'M', 'G'));

        // Typed bare, the name goes into the folder the dialog starts in:
        // the picture's.
        const std::string savedName = std::string(next.text) + ".png";
        const std::string saved = folder + "\\" + savedName;
        ASSERT_TRUE(TakeName(program, editor, 'A', "Save As", savedName, saved)) << "the program no longer answers";
        std::vector<std::string> entries = {label, savedName};
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, FolderEntries(folder));
        EXPECT_TRUE(HoldsGreyPicture(saved)) << "not written with the edit";

        const std::string opened = pictureOf(next);
        ASSERT_TRUE(TakeName(program, editor, 'O', "Open", opened, opened)) << "the program no longer answers";

        ASSERT_TRUE(MenuCommand(program, editor, 'F', 'X'));
        EXPECT_TRUE(program.WaitForEnd()) << "File > Exit left the program running";
    }
    EXPECT_FALSE(HoldsGreyPicture(pictureOf(kSampleNames[0]))) << "a picture itself was written";
}
