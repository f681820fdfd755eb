// The editor's file and clipboard commands in a real editor frame on the
// display: the save question's three answers (and a Yes whose save fails),
// Save As to every writable extension checked by ImageMagick, pngcheck and
// tiffinfo, saves that fail (the old file kept, the library's reason shown),
// Save of a view whose open failed, Copy Image of a selection, Copy, Copy To,
// Open and Close in the list, Exit and Browse with a browser behind,
// acquisition through a stand-in TWAIN manager, and the commands whose
// services have not landed. The system's dialogs are answered as a user
// would: found on the screen, a path typed into the file name box or a
// folder picked in the tree, a key pressed.
#include "tests/app/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include <commctrl.h>

#include "app/FileClipboard.h"
#include "app/ImageFileDialog.h"
#include "app/TwainClient.h"
#include "res/editor_ids.h"
#include "tests/app/FakeTwainManager.h"
#include "tests/app/UnopenableFiles.h"
#include "tests/DiskRefusals.h"
#include "tests/SampleNames.h"

using namespace edittest;
using namespace uitest;
using apptest::RunTool;

namespace {

const COLORREF kBlue = RGB(0, 0, 90);

// ---- Files as the oracles see them ----

std::string UnixPathOf(const std::string& windowsPath)
{
    // Every file of these tests lies on Z:, the Unix root.
    std::string path = windowsPath.substr(2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

// "<format> <width> <height>" as ImageMagick reads the file (the canvas:
// the library writes a true-colour GIF as tiles of 256 colours each).
std::string Identify(const std::string& windowsPath)
{
    std::string out;
    if (RunTool("/usr/bin/identify -format '%m %W %H\\n' " + Quote(UnixPathOf(windowsPath) + "[0]"), &out) != 0)
        return "failed: " + out;
    return out.substr(0, out.find('\n'));
}

// The picture as 8-bit RGB bytes, top row first, decoded by ImageMagick.
std::vector<uint8_t> RgbBytes(const std::string& windowsPath)
{
    std::string out;
    // TGA may be stored bottom-up; GIF tiles are laid on their canvas.
    if (RunTool("/usr/bin/convert " + Quote(UnixPathOf(windowsPath)) + " -auto-orient -flatten -depth 8 rgb:-", &out) != 0)
        return {};
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The bytes WritePicture's gradient has, as RGB top row first.
std::vector<uint8_t> GradientBytes(int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            bytes.push_back((uint8_t)(x * 255 / (width - 1)));
            bytes.push_back((uint8_t)(y * 255 / (height - 1)));
            bytes.push_back(GetBValue(kBlue));
        }
    return bytes;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(::GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, nullptr))
        bytes.clear();
    ::CloseHandle(file);
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& text)
{
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr) && written == text.size();
    ::CloseHandle(file);
    return ok;
}

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The image's pixels as RGB top row first, read through the library.
std::vector<uint8_t> ImageBytes(const CPxImage& image)
{
    std::vector<uint8_t> bytes;
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const PxRGBQuad c = image.ReadPixelColor(x, y, false);
            bytes.push_back(c.rgbRed);
            bytes.push_back(c.rgbGreen);
            bytes.push_back(c.rgbBlue);
        }
    return bytes;
}

// ---- The system's dialogs, answered from a thread of their own ----

struct DialogStep
{
    // A key pressed in the dialog (VK_RETURN, 'Y', 'N', VK_ESCAPE) after
    // typing path into its file name box when path is not empty.
    WORD key;
    std::string path;
    // A screenshot of the screen area of this window (taken before the
    // answer) under this name in the build folder, when set.
    HWND screenshotOf = nullptr;
    const char* screenshot = nullptr;
    // In the shell's folder browser: the folder picked in its tree before
    // the key, as the drive ("Z:") and the folder names below it.
    std::vector<std::string> folder;
};

struct DialogSeen
{
    std::string caption;
    std::string text;  // a message box's text
};

// Answers the dialogs that the test's thread shows, one step each, in
// order; a dialog beyond the steps is noted and cancelled, so that a
// surprise fails the test instead of holding it.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::vector<DialogStep> steps) : m_steps(std::move(steps))
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogAnswerer() { Finish(); }

    // Called once the command has returned: stops the thread; the dialogs
    // seen, in order.
    const std::vector<DialogSeen>& Finish()
    {
        if (m_thread != nullptr) {
            m_stop = true;
            PumpUntil([this] { return ::WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0; }, 30000);
            ::CloseHandle(m_thread);
            m_thread = nullptr;
        }
        return m_seen;
    }

private:
    struct Search
    {
        const std::set<HWND>* handled;
        HWND found;
    };

    static BOOL CALLBACK CheckWindow(HWND window, LPARAM param)
    {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        if (pid == ::GetCurrentProcessId() && std::string(cls) == "#32770" && ::IsWindowVisible(window) &&
            s->handled->count(window) == 0) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    }

    static HWND FindDialog(const std::set<HWND>& handled)
    {
        Search search{&handled, nullptr};
        ::EnumWindows(CheckWindow, (LPARAM)&search);
        return search.found;
    }

    // The file name box: Wine's dialog has a combo box (cmb13) with an edit,
    // the old one an edit (edt1).
    static HWND FileNameBox(HWND dialog)
    {
        HWND combo = ::GetDlgItem(dialog, 0x47C);
        if (combo != nullptr) {
            HWND edit = ::FindWindowExA(combo, nullptr, "Edit", nullptr);
            return edit != nullptr ? edit : combo;
        }
        return ::GetDlgItem(dialog, 0x480);
    }

    // Notes the dialog's caption and message text.
    void Note(HWND dialog)
    {
        DialogSeen seen;
        char text[1024] = "";
        ::GetWindowTextA(dialog, text, sizeof text);
        seen.caption = text;
        text[0] = '\0';
        ::GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
        seen.text = text;
        m_seen.push_back(seen);
    }

    // The child of parent whose text is name (for a drive: holds "(Z:)"),
    // expanding parent first as a click on its button would.
    static HTREEITEM FindChild(HWND tree, HTREEITEM parent, const std::string& name)
    {
        ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)parent);
        ::Sleep(100);
        const bool drive = name.size() == 2 && name[1] == ':';
        for (HTREEITEM item = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent);
             item != nullptr; item = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
            const std::string text = TreeItemText(tree, item);
            if (drive ? text.find("(" + name + ")") != std::string::npos : lstrcmpiA(text.c_str(), name.c_str()) == 0)
                return item;
        }
        return nullptr;
    }

    static bool PickFolder(HWND dialog, const std::vector<std::string>& parts)
    {
        HWND tree = ::FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
        if (tree == nullptr || parts.empty())
            return false;
        const HTREEITEM root = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
        // The drives lie under the desktop's computer item.
        HTREEITEM at = FindChild(tree, root, parts[0]);
        for (HTREEITEM c = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root);
             at == nullptr && c != nullptr; c = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c))
            at = FindChild(tree, c, parts[0]);
        for (size_t i = 1; at != nullptr && i < parts.size(); ++i)
            at = FindChild(tree, at, parts[i]);
        if (at == nullptr)
            return false;
        ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)at);
        return true;
    }

    static int ButtonOfKey(WORD key)
    {
        switch (key) {
        case 'Y': return IDYES;
        case 'N': return IDNO;
        case VK_ESCAPE: return IDCANCEL;
        default: return IDOK;
        }
    }

    static void Click(HWND dialog, std::initializer_list<int> buttons)
    {
        for (int id : buttons) {
            HWND button = ::GetDlgItem(dialog, id);
            if (button != nullptr && ::IsWindowVisible(button)) {
                ::PostMessageA(button, BM_CLICK, 0, 0);
                for (int i = 0; i < 80 && !Gone(dialog); ++i)
                    ::Sleep(25);
                return;
            }
        }
    }

    static bool Gone(HWND dialog) { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }

    // Waits until the dialog has gone or another one (a prompt of its own)
    // has come; false when neither happened in time.
    static bool GoneOrFollowed(HWND dialog, const std::set<HWND>& handled)
    {
        for (int i = 0; i < 120; ++i) {
            if (Gone(dialog) || FindDialog(handled) != nullptr)
                return true;
            ::Sleep(25);
        }
        return false;
    }

    static DWORD WINAPI Run(LPVOID param)
    {
        auto* self = static_cast<DialogAnswerer*>(param);
        std::set<HWND> handled;
        size_t next = 0;
        while (!self->m_stop) {
            HWND dialog = FindDialog(handled);
            if (dialog == nullptr) {
                ::Sleep(25);
                continue;
            }
            handled.insert(dialog);
            ::Sleep(150);  // the dialog settles (focus, default button)
            self->Note(dialog);
            if (next >= self->m_steps.size()) {
                // Beyond the steps: cancelled with whatever button it has.
                Click(dialog, {IDCANCEL, IDNO, IDOK});
                continue;
            }
            const DialogStep& step = self->m_steps[next++];
            if (step.screenshot != nullptr)
                EditorScreenshot(step.screenshotOf, step.screenshot);
            if (!step.path.empty()) {
                HWND box = FileNameBox(dialog);
                ::SendMessageA(box, WM_SETTEXT, 0, (LPARAM)step.path.c_str());
                ::SendMessageA(box, EM_SETSEL, 0, -1);
            }
            if (!step.folder.empty() && !PickFolder(dialog, step.folder)) {
                Click(dialog, {IDCANCEL});
                continue;
            }
            ::SetForegroundWindow(dialog);
            ::Sleep(50);
            INPUT keys[2] = {KeyInput(step.key, TRUE), KeyInput(step.key, FALSE)};
            ::SendInput(2, keys, sizeof(INPUT));
            // The key may have reached a window that lost the focus
            // meanwhile: then the button it stands for is clicked.
            if (!GoneOrFollowed(dialog, handled))
                Click(dialog, {ButtonOfKey(step.key)});
        }
        return 0;
    }

    std::vector<DialogStep> m_steps;
    std::vector<DialogSeen> m_seen;
    std::atomic<bool> m_stop{false};
    HANDLE m_thread = nullptr;
};

const char kSaveQuestion[] = "This image has been changed.\n Do you want to save changes?";

// ---- The fixture ----

class EditFileCommandsTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The pictures go to a folder on the Unix side, reached through Z:,
        // so that the oracles read the very files the editor wrote.
        apptest::RemoveTree(folder);
        char pattern[] = "/tmp/orvane-editfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string("Z:") + pattern;
        for (char& c : folder)
            if (c == '/')
                c = '\\';
        ASSERT_TRUE(WritePicture(File("a.png"), 64, 48, kBlue, IMAGE_TYPE_PNG, true));
        ASSERT_TRUE(WritePicture(File("b.png"), 40, 30, RGB(10, 200, 10), IMAGE_TYPE_PNG));
        ASSERT_TRUE(WritePicture(File("c.bmp"), 30, 20, RGB(200, 10, 10), IMAGE_TYPE_BMP));
    }

    std::vector<std::string> ListPaths() const
    {
        std::vector<std::string> paths;
        for (const ThumbnailItem* item : frame->m_fileList)
            paths.push_back((LPCSTR)item->path);
        return paths;
    }

    std::string ShownPath() const { return (LPCSTR)view->GetPath(); }

    // The folder dialog's step that picks a folder below the test's folder
    // in its tree and takes it with Enter.
    DialogStep PickFolderStep(const std::string& below) const
    {
        DialogStep pick = {VK_RETURN, ""};
        pick.folder = {"Z:"};
        const std::string unixFolder = UnixPathOf(folder);
        for (size_t start = 1, end; start < unixFolder.size(); start = end + 1) {
            end = unixFolder.find('/', start);
            if (end == std::string::npos)
                end = unixFolder.size();
            pick.folder.push_back(unixFolder.substr(start, end - start));
        }
        pick.folder.push_back(below);
        return pick;
    }

    // The names of the files (not folders) in a folder.
    static std::vector<std::string> FilesIn(const std::string& windowsFolder)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE search = ::FindFirstFileA((windowsFolder + "\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                    names.push_back(entry.cFileName);
            while (::FindNextFileA(search, &entry));
            ::FindClose(search);
        }
        return names;
    }

    // Sends a command whose dialogs the answerer handles; the dialogs seen.
    std::vector<DialogSeen> CommandWithDialogs(UINT id, std::vector<DialogStep> steps)
    {
        DialogAnswerer answerer(std::move(steps));
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        std::vector<DialogSeen> seen = answerer.Finish();
        WaitForIdle();
        return seen;
    }

    // A real change of the shown image: Flip Horizontally.
    void ChangeImage()
    {
        ASSERT_TRUE(Command(ID_IMAGE_FLIP_HORZ));
        ASSERT_TRUE(view->IsModified());
    }

    static std::vector<uint8_t> FlippedGradient(int32_t width, int32_t height)
    {
        const std::vector<uint8_t> straight = GradientBytes(width, height);
        std::vector<uint8_t> flipped(straight.size());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    flipped[((size_t)y * width + x) * 3 + k] = straight[((size_t)y * width + (width - 1 - x)) * 3 + k];
        return flipped;
    }
};

}  // namespace

TEST_F(EditFileCommandsTest, SaveQuestionYesWritesNoDropsCancelStays)
{
    struct Case
    {
        const char* name;
        WORD key;
        bool fileFlipped;  // a.png holds the change afterwards
        bool movedOn;      // the editor shows b.png
    } cases[] = {
        {"Yes", 'Y', true, true},
        {"No", 'N', false, true},
        {"Cancel", VK_ESCAPE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WritePicture(File("a.png"), 64, 48, kBlue, IMAGE_TYPE_PNG, true));
        ASSERT_TRUE(OpenEditor({File("a.png"), File("b.png")}, 0));
        ChangeImage();
        // The user steps to the next image with the Right key.
        DialogAnswerer answerer({{c.key, "", frame->GetSafeHwnd(), c.key == 'Y' ? "editor_save_question.bmp" : nullptr}});
        Key(VK_RIGHT);
        const std::vector<DialogSeen> seen = answerer.Finish();
        ASSERT_TRUE(WaitForIdle());
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(kSaveQuestion, seen[0].text);
        EXPECT_EQ(c.fileFlipped ? FlippedGradient(64, 48) : GradientBytes(64, 48), RgbBytes(File("a.png")));
        EXPECT_EQ(c.movedOn ? File("b.png") : File("a.png"), ShownPath());
        EXPECT_EQ(c.movedOn ? 1 : 0, frame->GetCurrentIndex());
        EXPECT_EQ(!c.movedOn, (bool)view->IsModified()) << "Cancel keeps the change, the others start afresh";
        if (!c.movedOn)
            EXPECT_EQ(FlippedGradient(64, 48), ImageBytes(view->GetImage())) << "the shown image keeps the change";
    }
}

TEST_F(EditFileCommandsTest, AYesWhoseSaveFailsKeepsTheChanges)
{
    // A black and white WBMP made true colour cannot be written back as
    // WBMP: the question's Yes then must not go on and drop the change.
    {
        CAppImage bw;
        ASSERT_TRUE(bw.LoadByExtension(File("a.png").c_str()));
        ASSERT_TRUE(bw.Threshold(128));
        ASSERT_TRUE(bw.SaveToFile(File("bw.wbmp").c_str(), IMAGE_TYPE_WBMP));
    }
    const std::vector<uint8_t> before = FileBytes(File("bw.wbmp"));
    ASSERT_TRUE(OpenEditor({File("bw.wbmp"), File("b.png")}, 0));
    ASSERT_TRUE(Command(ID_IMAGE_TRUE_COLORS));
    ASSERT_TRUE(view->IsModified());
    DialogAnswerer answerer({{'Y', ""}, {VK_RETURN, ""}});
    Key(VK_RIGHT);
    const std::vector<DialogSeen> seen = answerer.Finish();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(kSaveQuestion, seen[0].text);
    EXPECT_NE(std::string::npos, seen[1].text.find("Can't save this image as WBMP")) << seen[1].text;
    EXPECT_EQ(File("bw.wbmp"), ShownPath());
    EXPECT_EQ(0, frame->GetCurrentIndex());
    EXPECT_TRUE(view->IsModified());
    EXPECT_EQ(24, view->GetImage().BitsPerPixel()) << "the change is still shown";
    EXPECT_EQ(before, FileBytes(File("bw.wbmp")));
}

TEST_F(EditFileCommandsTest, SaveAsWritesTheTypeOfEachWritableExtension)
{
    // Black and white for WBMP, which holds one bit per pixel, and grey
    // for PGX, which holds one channel.
    {
        CAppImage bw, grey;
        ASSERT_TRUE(bw.LoadByExtension(File("a.png").c_str()));
        ASSERT_TRUE(bw.Threshold(128));
        ASSERT_TRUE(bw.SaveToFile(File("bw.bmp").c_str(), IMAGE_TYPE_BMP));
        ASSERT_TRUE(grey.LoadByExtension(File("a.png").c_str()));
        ASSERT_TRUE(grey.ToGrayscale());
        ASSERT_TRUE(grey.SaveToFile(File("grey.bmp").c_str(), IMAGE_TYPE_BMP));
    }
    struct Case
    {
        const char* file;
        const char* source;
        std::set<std::string> formats;  // what identify may call it
        bool lossless;                   // the gradient comes back exactly
        const char* checker;             // a second oracle, or null
    } cases[] = {
        {"out.bmp", "a.png", {"BMP", "BMP3"}, true, nullptr},
        {"out.jpg", "a.png", {"JPEG"}, false, nullptr},
        {"out.jpeg", "a.png", {"JPEG"}, false, nullptr},
        {"out.gif", "a.png", {"GIF"}, true, nullptr},
        {"out.png", "a.png", {"PNG"}, true, "/usr/bin/pngcheck"},
        // The library compresses true-colour TIFF with JPEG.
        {"out.tif", "a.png", {"TIFF"}, false, "/usr/bin/tiffinfo"},
        {"out.tiff", "a.png", {"TIFF"}, false, "/usr/bin/tiffinfo"},
        {"out.tga", "a.png", {"TGA"}, true, nullptr},
        {"out.pcx", "a.png", {"PCX"}, true, nullptr},
        {"out.wbmp", "bw.bmp", {"WBMP"}, false, nullptr},
        {"out.ras", "a.png", {"SUN"}, true, nullptr},
        {"out.pnm", "a.png", {"PNM", "PPM", "PGM", "PBM", "PAM"}, true, nullptr},
        {"out.pgx", "grey.bmp", {"PGX"}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(OpenEditor({File(c.source)}, 0));
        ChangeImage();
        const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_SAVE_AS, {{VK_RETURN, File(c.file)}});
        ASSERT_EQ(1u, seen.size()) << "only the save dialog, no failure message";
        const std::string identified = Identify(File(c.file));
        const std::string format = identified.substr(0, identified.find(' '));
        EXPECT_EQ(1u, c.formats.count(format)) << identified;
        EXPECT_EQ(" 64 48", identified.substr(format.size())) << identified;
        if (c.lossless)
            EXPECT_EQ(FlippedGradient(64, 48), RgbBytes(File(c.file)));
        if (c.checker != nullptr) {
            std::string out;
            EXPECT_EQ(0, RunTool(std::string(c.checker) + " " + Quote(UnixPathOf(File(c.file))), &out)) << out;
        }
        // The saved file is shown, in front of the one it came from, and
        // counts as unchanged.
        EXPECT_EQ(File(c.file), ShownPath());
        EXPECT_EQ((std::vector<std::string>{File(c.file), File(c.source)}), ListPaths());
        EXPECT_EQ(0, frame->GetCurrentIndex());
        EXPECT_FALSE(view->IsModified());
    }
}

// Save As into a folder of long Japanese names, whose path has more bytes
// than MAX_PATH (three a letter) but far fewer characters: the picture is
// written there under the name typed, and shown.
TEST_F(EditFileCommandsTest, SaveAsIntoAFolderOfFewCharactersButManyBytes)
{
    const std::string name = LongJapaneseName(); // 40 characters, 120 bytes
    const std::string deep = folder + "\\" + name + "\\" + name;
    ASSERT_TRUE(::CreateDirectoryA((folder + "\\" + name).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA(deep.c_str(), nullptr));
    const std::string target = deep + "\\北京图片.png";
    ASSERT_GT(target.size(), (size_t)MAX_PATH);
    ASSERT_TRUE(OpenEditor({File("a.png")}, 0));
    ChangeImage();
    const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_SAVE_AS, {{VK_RETURN, target}});
    ASSERT_EQ(1u, seen.size()) << "only the save dialog, no failure message";
    EXPECT_EQ("PNG 64 48", Identify(target));
    EXPECT_EQ(target, ShownPath());
    EXPECT_FALSE(view->IsModified());
}

TEST_F(EditFileCommandsTest, AFailedSaveKeepsTheOldFileAndShowsTheLibrarysReason)
{
    // The library refuses a colour image as WBMP (one bit per pixel) and
    // does not write metafiles; an existing file stays as it was.
    struct Case
    {
        const char* file;
        bool exists;
        const char* reason;
    } cases[] = {
        {"old.wbmp", true, "Can't save this image as WBMP"},
        {"new.emf", false, "Save WMF not supported"},
    };
    const std::string keep = "the old file's bytes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.exists)
            ASSERT_TRUE(WriteBytes(File(c.file), keep));
        ASSERT_TRUE(OpenEditor({File("a.png")}, 0));
        ChangeImage();
        // An existing file brings the overwrite prompt, answered Yes; then
        // the failure is shown.
        std::vector<DialogStep> steps = {{VK_RETURN, File(c.file)}};
        if (c.exists)
            steps.push_back({'Y', ""});
        steps.push_back({VK_RETURN, ""});
        const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_SAVE_AS, steps);
        ASSERT_EQ(steps.size(), seen.size());
        EXPECT_NE(std::string::npos, seen.back().text.find(c.reason)) << seen.back().text;
        EXPECT_NE(std::string::npos, seen.back().text.find(c.file)) << seen.back().text;
        if (c.exists)
            EXPECT_EQ(std::vector<uint8_t>(keep.begin(), keep.end()), FileBytes(File(c.file)));
        else
            EXPECT_FALSE(Exists(File(c.file)));
        EXPECT_EQ(std::vector<std::string>{File("a.png")}, ListPaths()) << "a failed Save As adds nothing";
        EXPECT_EQ(File("a.png"), ShownPath());
        EXPECT_TRUE(view->IsModified());
    }

    // Save in place fails the same way on a black and white WBMP made true
    // colour: the file stays as it was.
    {
        CAppImage bw;
        ASSERT_TRUE(bw.LoadByExtension(File("a.png").c_str()));
        ASSERT_TRUE(bw.Threshold(128));
        ASSERT_TRUE(bw.SaveToFile(File("bw.wbmp").c_str(), IMAGE_TYPE_WBMP));
    }
    const std::vector<uint8_t> before = FileBytes(File("bw.wbmp"));
    ASSERT_TRUE(OpenEditor({File("bw.wbmp")}, 0));
    ASSERT_TRUE(Command(ID_IMAGE_TRUE_COLORS));
    ASSERT_EQ(24, view->GetImage().BitsPerPixel());
    const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_SAVE, {{VK_RETURN, ""}});
    ASSERT_EQ(1u, seen.size());
    EXPECT_NE(std::string::npos, seen[0].text.find("Can't save this image as WBMP")) << seen[0].text;
    EXPECT_EQ(before, FileBytes(File("bw.wbmp")));
}

TEST_F(EditFileCommandsTest, SaveAfterAFailedOpenWritesTheImageStillShown)
{
    // The list's second file is damaged: stepping to it fails and the view
    // keeps a.png, which Save then writes back unharmed.
    ASSERT_TRUE(WriteBytes(File("broken.png"), std::string("\x89PNG\r\n\x1A\n", 8) + "not a picture"));
    ASSERT_TRUE(OpenEditor({File("a.png"), File("broken.png")}, 0));
    Key(VK_RIGHT);
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(File("a.png"), ShownPath());
    const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_SAVE, {});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(GradientBytes(64, 48), RgbBytes(File("a.png")));

    // An editor whose only file did not open (its reason answered) has no
    // pixels: Save refuses with a message and no dialog, and writes nothing.
    {
        MessageBoxAnswer ok(VK_RETURN);
        ASSERT_TRUE(OpenEditor({File("broken.png")}, 0));
        ASSERT_TRUE(PumpUntil([&] { return ok.Answered(); }, 30000));
        ASSERT_TRUE(WaitForIdle());
    }
    ASSERT_FALSE(view->GetImage().HasPixels());
    const std::vector<uint8_t> broken = FileBytes(File("broken.png"));
    for (UINT id : {ID_EDITOR_FILE_SAVE, ID_EDITOR_FILE_SAVE_AS}) {
        const std::vector<DialogSeen> refused = CommandWithDialogs(id, {{VK_RETURN, ""}});
        ASSERT_EQ(1u, refused.size()) << id;
        EXPECT_EQ("There is no image to save.", refused[0].text) << id;
    }
    EXPECT_EQ(broken, FileBytes(File("broken.png")));
}

TEST_F(EditFileCommandsTest, CopyImagePutsTheSelectionOrTheWholeImageOnTheClipboard)
{
    struct Case
    {
        const char* name;
        bool select;
        // The selection box as the library keeps it: rows from the bottom,
        // right and top exclusive.
        int32_t left, top, right, bottom;
    } cases[] = {
        {"inner box", true, 10, 30, 25, 12},
        {"touching the top row", true, 0, 48, 5, 40},
        {"touching the bottom row", true, 60, 3, 64, 0},
        {"no selection", false, 0, 48, 64, 0},
    };
    ASSERT_TRUE(OpenEditor({File("a.png")}, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->m_image->ClearSelection();
        if (c.select)
            ASSERT_TRUE(view->m_image->ExtendSelection(c.left, c.top, c.right, c.bottom));
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        ::CloseClipboard();
        view->SetFocus();
        Chord(VK_SHIFT, 'C');
        ASSERT_TRUE(WaitForIdle());

        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE data = ::GetClipboardData(CF_DIB);
        CAppImage copied;
        const bool read = data != nullptr && copied.CreateFromGlobalMemory(data);
        ::CloseClipboard();
        ASSERT_TRUE(read) << "no bitmap on the clipboard";
        // Pixel (x, y) of the gradient, y counted from the top, tells where
        // it came from.
        const int32_t width = c.right - c.left, height = c.top - c.bottom;
        ASSERT_EQ(width, copied.Width());
        ASSERT_EQ(height, copied.Height());
        std::vector<uint8_t> expected;
        const std::vector<uint8_t> whole = GradientBytes(64, 48);
        for (int32_t y = 48 - c.top; y < 48 - c.bottom; ++y)
            for (int32_t x = c.left; x < c.right; ++x)
                for (int k = 0; k < 3; ++k)
                    expected.push_back(whole[((size_t)y * 64 + x) * 3 + k]);
        EXPECT_EQ(expected, ImageBytes(copied));
    }
}

TEST_F(EditFileCommandsTest, CopyPutsTheFileWithTheCopyEffect)
{
    ASSERT_TRUE(OpenEditor({File("a.png"), File("b.png")}, 1));
    view->SetFocus();
    Chord(VK_CONTROL, 'C');
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    std::vector<CString> files;
    HANDLE drop = ::GetClipboardData(CF_HDROP);
    if (drop != nullptr) {
        const uint8_t* block = static_cast<const uint8_t*>(::GlobalLock(drop));
        files = ReadDropFilesBlock(block, ::GlobalSize(drop));
        ::GlobalUnlock(drop);
    }
    DWORD effect = 0;
    HANDLE effectData = ::GetClipboardData(::RegisterClipboardFormatA(kPreferredDropEffect));
    if (effectData != nullptr) {
        effect = *static_cast<const DWORD*>(::GlobalLock(effectData));
        ::GlobalUnlock(effectData);
    }
    ::CloseClipboard();
    ASSERT_EQ(1u, files.size());
    EXPECT_STREQ(File("b.png").c_str(), files[0]);
    EXPECT_EQ(1u, effect);
}

TEST_F(EditFileCommandsTest, CopyToCopiesTheFileUnderItsOwnNameIntoTheChosenFolder)
{
    // A long name, which a short path name would shorten.
    const std::string name = "a long picture name.png";
    ASSERT_TRUE(WritePicture(File(name.c_str()), 20, 10, RGB(9, 8, 7), IMAGE_TYPE_PNG));
    ASSERT_TRUE(::CreateDirectoryA(File("dest").c_str(), nullptr));
    ASSERT_TRUE(OpenEditor({File(name.c_str())}, 0));

    const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_COPY_TO, {PickFolderStep("dest")});
    ASSERT_LE(1u, seen.size());
    EXPECT_EQ(std::vector<std::string>{name}, FilesIn(File("dest")));
    EXPECT_EQ(FileBytes(File(name.c_str())), FileBytes(File("dest") + "\\" + name));
}

// Copy To a folder that refuses the file (made immutable, which refuses
// root too), or onto an immutable file of the same name with the replace
// answered Yes: nothing arrives, and an error names the file and the
// system's reason.
TEST_F(EditFileCommandsTest, CopyToSaysWhyNothingWasCopied)
{
    struct Case
    {
        const char* what;
        bool clash;  // an old file of the name, made immutable, else the folder is
    };
    const Case cases[] = {{"a protected folder", false}, {"a protected file, replace answered Yes", true}};
    const std::string name = "copied picture.png";
    ASSERT_TRUE(WritePicture(File(name.c_str()), 20, 10, RGB(9, 8, 7), IMAGE_TYPE_PNG));
    ASSERT_TRUE(OpenEditor({File(name.c_str())}, 0));
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dest = "dest" + std::to_string(++serial);
        ASSERT_TRUE(::CreateDirectoryA(File(dest.c_str()).c_str(), nullptr));
        const std::string target = File(dest.c_str()) + "\\" + name;
        if (c.clash)
            ASSERT_TRUE(WriteBytes(target, "old"));
        std::vector<DialogSeen> seen;
        {
            diskrefusal::Immutable lock(c.clash ? target : File(dest.c_str()));
            ASSERT_TRUE(lock.Made()) << lock.Error();
            std::vector<DialogStep> steps = {PickFolderStep(dest)};
            if (c.clash)
                steps.push_back({'Y', ""});
            steps.push_back({VK_RETURN, ""});
            seen = CommandWithDialogs(ID_EDITOR_COPY_TO, steps);
        }
        ASSERT_EQ(c.clash ? 3u : 2u, seen.size());
        if (c.clash)
            EXPECT_EQ("Confirm file replace", seen[1].caption);
        EXPECT_EQ("Error", seen.back().caption);
        EXPECT_NE(std::string::npos, seen.back().text.find(name)) << seen.back().text;
        EXPECT_NE(std::string::npos, seen.back().text.find("(error 5)")) << "the reason: " << seen.back().text;
        EXPECT_EQ(c.clash ? std::vector<std::string>{name} : std::vector<std::string>{}, FilesIn(File(dest.c_str())));
        if (c.clash)
            EXPECT_EQ((std::vector<uint8_t>{'o', 'l', 'd'}), FileBytes(target)) << "the old file stays";
    }
}

TEST_F(EditFileCommandsTest, OpenInsertsAtTheCurrentPositionOrMovesToAListedFile)
{
    // A file of another folder.
    const std::string other = File("other");
    ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
    const std::string d = other + "\\d.png";
    ASSERT_TRUE(WritePicture(d, 20, 20, RGB(1, 2, 3), IMAGE_TYPE_PNG));

    ASSERT_TRUE(OpenEditor({File("a.png"), File("b.png"), File("c.bmp")}, 1));
    std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_OPEN, {{VK_RETURN, d}});
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ((std::vector<std::string>{File("a.png"), d, File("b.png"), File("c.bmp")}), ListPaths());
    EXPECT_EQ(1, frame->GetCurrentIndex());
    EXPECT_EQ(d, ShownPath());
    EXPECT_EQ("2/4", Pane(1));

    // A listed file (named in other letters) is only moved to.
    std::string upper = File("C.BMP");
    seen = CommandWithDialogs(ID_EDITOR_FILE_OPEN, {{VK_RETURN, upper}});
    EXPECT_EQ(4u, ListPaths().size());
    EXPECT_EQ(3, frame->GetCurrentIndex());
    EXPECT_EQ(File("c.bmp"), ShownPath());
}

TEST_F(EditFileCommandsTest, OpenOfAFileThatDoesNotOpenSaysWhyAndKeepsTheImageShown)
{
    ASSERT_TRUE(unopenable::WriteAll(folder));
    ASSERT_TRUE(OpenEditor({File("a.png"), File("b.png")}, 1));
    const std::string caption = WindowCaption(frame->GetSafeHwnd());
    const std::string panes[] = {Pane(1), Pane(2), Pane(3), Pane(6)};
    for (const unopenable::File& kind : unopenable::Kinds()) {
        SCOPED_TRACE(kind.what);
        const std::vector<DialogSeen> seen =
            CommandWithDialogs(ID_EDITOR_FILE_OPEN, {{VK_RETURN, File(kind.name)}, {VK_RETURN, ""}});
        ASSERT_EQ(2u, seen.size()) << "the open dialog, then the message";
        EXPECT_NE(std::string::npos, seen[1].text.find(kind.reason)) << seen[1].text;
        EXPECT_NE(std::string::npos, seen[1].text.find(File(kind.name))) << seen[1].text;
        EXPECT_EQ((std::vector<std::string>{File("a.png"), File("b.png")}), ListPaths()) << "nothing joins the list";
        EXPECT_EQ(1, frame->GetCurrentIndex());
        EXPECT_EQ(File("b.png"), ShownPath());
        EXPECT_EQ(40, view->GetImage().Width());
        EXPECT_EQ(caption, WindowCaption(frame->GetSafeHwnd()));
        const std::string now[] = {Pane(1), Pane(2), Pane(3), Pane(6)};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panes[i], now[i]) << "pane " << i;
    }
}

TEST_F(EditFileCommandsTest, CloseRemovesTheShownFileExceptTheFirst)
{
    const std::string a = File("a.png"), b = File("b.png"), c = File("c.bmp");
    struct Case
    {
        const char* name;
        std::vector<std::string> list;
        int index;
        std::vector<std::string> after;
        std::string shown;
    } cases[] = {
        {"a middle file: the next one", {a, b, c}, 1, {a, c}, c},
        {"the last file: the one before", {a, b, c}, 2, {a, b}, b},
        {"the first file: nothing", {a, b, c}, 0, {a, b, c}, a},
        {"the only file: nothing", {a}, 0, {a}, a},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(OpenEditor(k.list, k.index));
        ASSERT_TRUE(Command(ID_EDITOR_FILE_CLOSE));
        EXPECT_EQ(k.after, ListPaths());
        EXPECT_EQ(k.shown, ShownPath());
    }

    // Cancel at the save question keeps the file and the change.
    ASSERT_TRUE(OpenEditor({a, b}, 1));
    ChangeImage();
    const std::vector<DialogSeen> seen = CommandWithDialogs(ID_EDITOR_FILE_CLOSE, {{VK_ESCAPE, ""}});
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ((std::vector<std::string>{a, b}), ListPaths());
    EXPECT_EQ(b, ShownPath());
    EXPECT_TRUE(view->IsModified());
}

TEST_F(EditFileCommandsTest, ExitAndBrowseFromAnEditorTheBrowserOpened)
{
    struct Case
    {
        const char* name;
        UINT command;
        WORD answer;
        bool editorStays;
        bool browserStays;
    } cases[] = {
        {"Exit, cancelled", ID_EDITOR_EXIT, VK_ESCAPE, true, true},
        {"Exit", ID_EDITOR_EXIT, 'N', false, false},
        {"Browse, cancelled", ID_EDITOR_BROWSE, VK_ESCAPE, true, true},
        {"Browse", ID_EDITOR_BROWSE, 'N', false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame standing in for the browser that opened the editor.
        CFrameWnd* browser = new CFrameWnd;
        ASSERT_TRUE(browser->Create(nullptr, "Browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
        const HWND browserWindow = browser->GetSafeHwnd();
        ASSERT_TRUE(OpenEditor({File("a.png")}, 0));
        // As when the browser's View/Edit made it: the browser was the main
        // window at the editor's creation.
        frame->m_previousMainWnd = browser;
        const HWND editorWindow = frame->GetSafeHwnd();
        ChangeImage();
        const std::vector<DialogSeen> seen = CommandWithDialogs(c.command, {{c.answer, ""}});
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(kSaveQuestion, seen[0].text);
        EXPECT_EQ(c.editorStays, ::IsWindow(editorWindow) != FALSE);
        EXPECT_EQ(c.browserStays, ::IsWindow(browserWindow) != FALSE);
        if (c.editorStays) {
            EXPECT_TRUE(view->IsModified());
            CloseEditor();
        } else {
            // The frame deleted itself.
            frame = nullptr;
            view = nullptr;
            if (c.browserStays)
                EXPECT_EQ(browser, m_app.m_pMainWnd) << "the browser is the main window again";
        }
        if (::IsWindow(browserWindow))
            ::DestroyWindow(browserWindow);
        m_app.m_pMainWnd = nullptr;
        Pump(30);
    }
}

TEST_F(EditFileCommandsTest, AcquiredImageIsSavedAndInsertedAtTheCurrentPosition)
{
    HMODULE fake = ::LoadLibraryA("faketwain.dll");
    ASSERT_NE(nullptr, fake) << "the stand-in manager did not load (error " << ::GetLastError() << ")";
    auto reset = reinterpret_cast<faketwain::ResetProc>(::GetProcAddress(fake, "FakeTwainReset"));
    auto script = reinterpret_cast<faketwain::ScriptProc>(::GetProcAddress(fake, "FakeTwainScript"));
    auto record = reinterpret_cast<faketwain::RecordProc>(::GetProcAddress(fake, "FakeTwainRecord"));
    ASSERT_TRUE(reset && script && record);
    reset();
    // The user picks the source in the chooser: a cancel there ends the
    // acquisition.
    script()->hasDefault = TRUE;
    script()->userSelect = TWRC_SUCCESS;
    script()->pages = 1;
    script()->scanOnEnable = TRUE;
    script()->closeAfterScan = TRUE;
    CTwainClient::SetManagerModule("faketwain.dll");

    ASSERT_TRUE(OpenEditor({File("a.png"), File("b.png")}, 1));
    ASSERT_TRUE(view->IsSourceManagerLoaded());
    DialogAnswerer answerer({{VK_RETURN, File("scan.png")}});
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDITOR_ACQUIRE, 0), 0);
    // The source hands its image over from the message loop.
    PumpUntil([&] { return Exists(File("scan.png")) && ShownPath() == File("scan.png"); }, 30000);
    const std::vector<DialogSeen> seen = answerer.Finish();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(1u, seen.size()) << "one save dialog";
    EXPECT_EQ(1, record()->imagesSent);
    EXPECT_EQ(1u, record()->lastSetValue) << "the editor asks for one image";
    EXPECT_EQ("PNG 100 50", Identify(File("scan.png")));
    EXPECT_EQ((std::vector<std::string>{File("a.png"), File("scan.png"), File("b.png")}), ListPaths());
    EXPECT_EQ(1, frame->GetCurrentIndex());
    EXPECT_EQ(File("scan.png"), ShownPath());
    CloseEditor();
    CTwainClient::SetManagerModule("TWAIN_32.DLL");
    ::FreeLibrary(fake);
}

TEST_F(EditFileCommandsTest, CommandsWhoseServiceIsMissingAreDisabled)
{
    CTwainClient::SetManagerModule("no-such-manager.dll");
    ASSERT_TRUE(OpenEditor({File("a.png")}, 0));
    CTwainClient::SetManagerModule("TWAIN_32.DLL");
    const struct
    {
        UINT id;
        BOOL enabled;
    } cases[] = {
        {ID_EDITOR_PRINT, TRUE},   {ID_EDITOR_EMAIL, TRUE},
        // The wallpaper takes the shown file; Restore needs none.
        {ID_WALLPAPER_CENTERED, TRUE}, {ID_WALLPAPER_TILED, TRUE}, {ID_WALLPAPER_STRETCHED, TRUE},
        {ID_WALLPAPER_RESTORE, TRUE},
        {ID_AUTO_PLAY_CONFIGURE, TRUE},  // the slide-show options need no service
        {ID_EDITOR_ACQUIRE, FALSE},  // no source manager
        {ID_EDITOR_FILE_OPEN, TRUE}, {ID_EDITOR_FILE_SAVE, TRUE},   {ID_EDITOR_COPY_IMAGE, TRUE},
    };
    for (const auto& c : cases) {
        // Asked the way the menu bar asks, through the frame's routing.
        CTestCmdUI probe;
        probe.m_nID = c.id;
        probe.DoUpdate(frame, TRUE);
        EXPECT_EQ(c.enabled, probe.m_bEnabled) << c.id;
    }
    // Help, Technical Support, Website, Donate and About belong to the
    // program's application object, which this process does not have: the
    // editor neither handles nor disables them but leaves them to it (the
    // probe asks who would handle the command, without running it). The
    // program's editor opens each from its Help menu (FrameCommandsInputTest).
    for (UINT id : {ID_HELP_CONTENTS, ID_HELP_SUPPORT, ID_HELP_WEBSITE, ID_HELP_DONATE, ID_APP_ABOUT}) {
        AFX_CMDHANDLERINFO handler = {};
        EXPECT_FALSE(frame->OnCmdMsg(id, CN_COMMAND, nullptr, &handler)) << id;
        CTestCmdUI probe;
        probe.m_nID = id;
        probe.DoUpdate(frame, FALSE);
        EXPECT_TRUE(probe.m_bEnabled) << id << ": something on the editor's route disables it";
    }
}

TEST(EditSaveTypeTest, TheExtensionDecidesTheTypeAndUnwrittenTypesGoToSaveAs)
{
    const struct
    {
        const char* path;
        int32_t type;
    } cases[] = {
        {"C:\\p\\a.bmp", IMAGE_TYPE_BMP},
        {"C:\\p\\a.JPEG", IMAGE_TYPE_JPG},
        {"C:\\p\\a.tiff", IMAGE_TYPE_TIF},
        {"C:\\p\\a.emf", IMAGE_TYPE_WMF},
        // Offered by the save dialog, written in the library's own formats.
        {"C:\\p\\a.RAS", IMAGE_TYPE_RAS},
        {"C:\\p\\a.pnm", IMAGE_TYPE_PNM},
        {"C:\\p\\a.pgx", IMAGE_TYPE_PGX},
        // Read but never written: Save asks for another name.
        {"C:\\p\\a.psd", -1},
        {"C:\\p\\a.pcd", -1},
        {"C:\\p\\a.ico", -1},
        {"C:\\p\\a.cur", -1},
        {"C:\\p\\a.xyz", -1},
        {"C:\\p\\noextension", -1},
        {"C:\\p.ras\\noextension", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type, SaveTypeForPath(c.path)) << c.path;
}
