// Files and folders named in any language in the real program, driven from
// another process as a user drives it: renamed with F2, copied and moved to
// a folder picked in the shell's folder dialog, deleted, put on the
// clipboard with Ctrl+C for another program and pasted with Ctrl+V from
// one; opened in the editor with a double click, saved and saved under a
// new name. The names are read back where the user reads them (the list,
// the editor's caption) and on the Linux side of the disk, as UTF-8.
//
// The new names go into the label's edit and the file dialog through the
// window text (WM_SETTEXT): keys typed into the program's edits reach them
// only as the keyboard's code page allows, which is mended apart.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/NameSamples.h"
#include "tests/app/ProgramSession.h"
#include "tests/tools/gui/ToolProgramSupport.h"

using namespace tooltest;

namespace {

using tooltest::Program;

const UINT kCopyTo = 32929;
const UINT kMoveTo = 32928;
const int kEditorView = 0xE900;

template <class Name>
std::vector<Name> Sorted(std::vector<Name> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The sample names with an extension (none for folders).
std::vector<std::string> SampleNames(const std::string& extension)
{
    std::vector<std::string> names;
    for (const NameSample& sample : kNameSamples)
        names.push_back(sample.name + extension);
    return names;
}

std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize((size_t)::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &wide[0],
                                              (int)wide.size()));
    return wide;
}

// The labels of every row of the browser's list.
std::vector<std::string> ListLabels(const Program& program, HWND frame)
{
    std::vector<std::string> labels;
    HWND list = FindDescendant(frame, kThumbnailListId);
    const int count = list ? (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) : 0;
    for (int row = 0; row < count; ++row)
        labels.push_back(ItemText(program, frame, row, 0));
    std::sort(labels.begin(), labels.end());
    return labels;
}

// The paths of the CF_HDROP on the clipboard, as DragQueryFileW gives them
// to another program.
std::vector<std::wstring> ClipboardDrop()
{
    std::vector<std::wstring> paths;
    if (!WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 5000))
        return paths;
    if (HDROP drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP))) {
        const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring path(::DragQueryFileW(drop, i, nullptr, 0), L'\0');
            ::DragQueryFileW(drop, i, &path[0], (UINT)path.size() + 1);
            paths.push_back(path);
        }
    }
    ::CloseClipboard();
    return paths;
}

// Files on the clipboard as another program puts them there: a wide
// CF_HDROP and the shell's drop effect 1 (copy).
bool PutDropOnClipboard(const std::vector<std::string>& paths)
{
    std::wstring list;
    for (const std::string& path : paths)
        list += Wide(path) + L'\0';
    list += L'\0';
    const size_t size = sizeof(DROPFILES) + list.size() * sizeof(WCHAR);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    DROPFILES* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(WCHAR));
    ::GlobalUnlock(block);
    HGLOBAL effect = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
    *static_cast<DWORD*>(::GlobalLock(effect)) = DROPEFFECT_COPY;
    ::GlobalUnlock(effect);
    if (!WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 5000))
        return false;
    ::EmptyClipboard();
    const bool placed = ::SetClipboardData(CF_HDROP, block) != nullptr &&
                        ::SetClipboardData(::RegisterClipboardFormatA(CFSTR_PREFERREDDROPEFFECT), effect) != nullptr;
    ::CloseClipboard();
    return placed;
}

// The program's window of that class with a descendant of that id, other
// than `except`; null when none shows within the time.
HWND WaitForDialogWith(const Program& program, int controlId, HWND except = nullptr)
{
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND window : program.Windows()) {
            char cls[32] = "";
            ::GetClassNameA(window, cls, sizeof cls);
            if (window != except && strcmp(cls, "#32770") == 0 && FindDescendant(window, controlId) != nullptr)
                found = window;
        }
        return found != nullptr || program.HasEnded();
    });
    return found;
}

class NamesProgramTest : public ToolProgramTest
{
protected:
    // A picture of the Linux side, under its UTF-8 name.
    bool MakePicture(const std::string& unixPath)
    {
        return RunQuiet("/usr/bin/convert -size 48x32 xc:'rgb(200,40,40)' BMP3:'" + unixPath + "'");
    }

    HWND ListOf(HWND frame) const { return FindDescendant(frame, kThumbnailListId); }

    // Only that row selected, with the list holding the keyboard: a click on
    // the list's empty corner first (a click on a selected row would start
    // editing its label), then on the row.
    bool SelectAlone(const Program& program, HWND frame, const std::string& label)
    {
        const int row = RowOfName(program, frame, label);
        if (row < 0)
            return false;
        HWND list = ListOf(frame);
        ::SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
        ClearSelection(frame);
        WaitUntil([&] { return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0; }, 5000);
        Click(CentreOf(ThumbnailRect(program, frame, row)));
        return WaitUntil(
            [&] {
                return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1 &&
                       (::SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) &&
                       FocusOf(list) == list;
            },
            5000);
    }

    // F2 on the row: the label's edit once it shows.
    HWND StartRename(const Program& program, HWND frame, const std::string& label)
    {
        if (!SelectAlone(program, frame, label))
            return nullptr;
        Key(VK_F2);
        HWND edit = nullptr;
        WaitUntil([&] { return (edit = (HWND)::SendMessageA(ListOf(frame), LVM_GETEDITCONTROL, 0, 0)) != nullptr; },
                  5000);
        return edit;
    }

    // What the label's edit has selected: first and last UTF-16 unit.
    static std::pair<int, int> Selection(HWND edit)
    {
        const DWORD range = (DWORD)::SendMessageA(edit, EM_GETSEL, 0, 0);
        return {(int)LOWORD(range), (int)HIWORD(range)};
    }

    // F2, the new name as the label's text, Enter.
    bool Rename(const Program& program, HWND frame, const std::string& label, const std::string& name)
    {
        HWND edit = StartRename(program, frame, label);
        if (edit == nullptr)
            return false;
        ::SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)name.c_str());
        Key(VK_RETURN);
        return WaitUntil([&] { return (HWND)::SendMessageA(ListOf(frame), LVM_GETEDITCONTROL, 0, 0) == nullptr; },
                         5000);
    }

    // Every row selected (the first clicked, then Ctrl+A), their thumbnail
    // menu opened with a right click, and the item of that command clicked.
    bool CommandOnEveryRow(const Program& program, HWND frame, UINT command)
    {
        if (!SelectAlone(program, frame, ItemText(program, frame, 0, 0)))
            return false;
        Chord(VK_CONTROL, 'A');
        HWND list = ListOf(frame);
        const int count = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        if (!WaitUntil([&] { return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == count; }, 5000))
            return false;
        Click(CentreOf(ThumbnailRect(program, frame, 0)), true);
        HWND popup = WaitForPopupMenu(program);
        HWND bar = popup ? FindChild(popup, 0) : nullptr;
        const RECT item = bar ? ToolbarButtonRect(program, bar, command) : RECT{};
        if (::IsRectEmpty(&item))
            return false;
        Click(CentreOf(item));
        return true;
    }

    // In the shell's folder dialog: the folder selected as the dialog's own
    // BFFM_SETSELECTION does it, then OK clicked.
    bool PickFolder(const Program& program, HWND frame, const std::string& target)
    {
        HWND dialog = WaitForDialogWith(program, IDOK, frame);
        if (dialog == nullptr || FindChild(dialog, 0, WC_TREEVIEWA) == nullptr)
            return false;
        struct Path
        {
            char text[1024];
        } path = {};
        strncpy(path.text, target.c_str(), sizeof path.text - 1);
        RemoteBlock block(program.Id());
        block.Send(dialog, BFFM_SETSELECTIONA, TRUE, path, &path);
        HWND ok = FindDescendant(dialog, IDOK);
        if (!WaitUntil([&] { return ::IsWindowEnabled(ok) != FALSE; }, 5000))
            return false;
        Click(CentreOf(ScreenRect(ok)));
        return WaitUntil([&] { return !::IsWindow(dialog); }, kTimeoutMs);
    }

    // Answers the program's question with that button, clicked.
    bool Answer(const Program& program, HWND frame, int button)
    {
        HWND box = WaitForDialogWith(program, button, frame);
        if (box == nullptr)
            return false;
        Click(CentreOf(ScreenRect(FindDescendant(box, button))));
        return WaitUntil([&] { return !::IsWindow(box); }, kTimeoutMs);
    }
};

// F2 on a file selects its name up to the extension, counted in the
// edit's characters; the new name in any language becomes the file's on
// disk and the row's label, for files and folders alike.
TEST_F(NamesProgramTest, F2RenamesFilesAndFoldersToNamesInAnyLanguage)
{
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(kNameSamples); ++i) {
        ASSERT_TRUE(MakePicture(unixFolder + "/file" + std::to_string(i) + ".bmp"));
        ASSERT_TRUE(RunQuiet("mkdir '" + unixFolder + "/folder" + std::to_string(i) + "'"));
        expected.push_back(std::string(kNameSamples[i].name) + ".bmp");
        expected.push_back(kNameSamples[i].name);
    }
    expected = Sorted(expected);
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ListLabels(program, frame).size() == expected.size(); }));

    for (size_t i = 0; i < std::size(kNameSamples); ++i) {
        const NameSample& sample = kNameSamples[i];
        SCOPED_TRACE(sample.language);
        const std::string file = std::string(sample.name) + ".bmp";
        ASSERT_TRUE(Rename(program, frame, "file" + std::to_string(i) + ".bmp", file));
        EXPECT_TRUE(WaitUntil([&] { return RowOfName(program, frame, file) >= 0; }, 10000)) << "no row " << file;
        ASSERT_TRUE(Rename(program, frame, "folder" + std::to_string(i), sample.name));
        EXPECT_TRUE(WaitUntil([&] { return RowOfName(program, frame, sample.name) >= 0; }, 10000))
            << "no row " << sample.name;

        // The renamed file again: its name is selected, not its extension.
        HWND edit = StartRename(program, frame, file);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(WaitUntil([&] { return Selection(edit) == std::make_pair(0, (int)sample.utf16Units); }, 5000))
            << "selected " << Selection(edit).first << ".." << Selection(edit).second << " of " << file;
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(edit); }, 5000));
    }
    EXPECT_TRUE(program.OtherWindows(frame).empty()) << ::testing::PrintToString(program.OtherWindows(frame));
    EXPECT_EQ(expected, FilesIn(unixFolder));
    EXPECT_TRUE(WaitUntil([&] { return ListLabels(program, frame) == expected; }, 10000))
        << ::testing::PrintToString(ListLabels(program, frame));
    SaveShot(frame, "names-renamed");
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// Ctrl+C hands another program the exact names; a drop of wide names that
// another program put on the clipboard pastes with Ctrl+V; Copy To and Move
// To into folders named in other languages, and Delete, keep every name.
TEST_F(NamesProgramTest, ClipboardCopyToMoveToAndDeleteKeepTheNames)
{
    const std::string source = unixFolder + "-source";
    const std::string copies = unixFolder + "-" + kNameSamples[5].name;
    const std::string moved = unixFolder + "-" + kNameSamples[1].name;
    ASSERT_TRUE(RunQuiet("mkdir -p '" + source + "' '" + copies + "' '" + moved + "'"));
    const std::vector<std::string> names = Sorted(SampleNames(".bmp"));
    std::vector<std::string> pasted;
    for (const std::string& name : names) {
        ASSERT_TRUE(MakePicture(source + "/" + name));
        pasted.push_back(WindowsPathOf(source + "/" + name));
    }

    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    HWND list = ListOf(frame);

    // Pasted from another program's drop.
    ASSERT_TRUE(PutDropOnClipboard(pasted));
    ClearSelection(frame);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(list) == list; }, 5000));
    Chord(VK_CONTROL, 'V');
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(unixFolder) == names; }, kTimeoutMs))
        << ::testing::PrintToString(FilesIn(unixFolder));
    EXPECT_TRUE(WaitUntil([&] { return ListLabels(program, frame) == names; }, 10000))
        << ::testing::PrintToString(ListLabels(program, frame));

    // Copied for another program.
    ASSERT_TRUE(SelectAlone(program, frame, names[0]));
    Chord(VK_CONTROL, 'A');
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == (LRESULT)names.size(); }));
    Chord(VK_CONTROL, 'C');
    std::vector<std::wstring> wanted;
    for (const std::string& name : names)
        wanted.push_back(Wide(folder + "\\" + name));
    std::vector<std::wstring> dropped;
    EXPECT_TRUE(WaitUntil([&] { return Sorted(dropped = ClipboardDrop()) == Sorted(wanted); }, 10000))
        << dropped.size() << " paths on the clipboard";

    // Copy To and Move To.
    ASSERT_TRUE(CommandOnEveryRow(program, frame, kCopyTo));
    ASSERT_TRUE(PickFolder(program, frame, WindowsPathOf(copies)));
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(copies) == names; }, kTimeoutMs))
        << ::testing::PrintToString(FilesIn(copies));
    EXPECT_EQ(names, FilesIn(unixFolder));
    ASSERT_TRUE(CommandOnEveryRow(program, frame, kMoveTo));
    ASSERT_TRUE(PickFolder(program, frame, WindowsPathOf(moved)));
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(moved) == names; }, kTimeoutMs))
        << ::testing::PrintToString(FilesIn(moved));
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(unixFolder).empty(); }, kTimeoutMs))
        << ::testing::PrintToString(FilesIn(unixFolder));
    EXPECT_TRUE(WaitUntil([&] { return ListLabels(program, frame).empty(); }, 10000));

    // Deleted: each in turn, with the Delete key and Yes to the question.
    ASSERT_TRUE(PutDropOnClipboard(pasted));
    ClearSelection(frame);
    Chord(VK_CONTROL, 'V');
    ASSERT_TRUE(WaitUntil([&] { return ListLabels(program, frame) == names; }, kTimeoutMs));
    std::vector<std::string> left = names;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SelectAlone(program, frame, name));
        Key(VK_DELETE);
        ASSERT_TRUE(Answer(program, frame, IDYES));
        left.erase(std::find(left.begin(), left.end(), name));
        EXPECT_TRUE(WaitUntil([&] { return FilesIn(unixFolder) == left; }, kTimeoutMs))
            << ::testing::PrintToString(FilesIn(unixFolder));
        EXPECT_TRUE(WaitUntil([&] { return ListLabels(program, frame) == left; }, 10000));
    }
    EXPECT_TRUE(program.OtherWindows(frame).empty()) << ::testing::PrintToString(program.OtherWindows(frame));
    EXPECT_TRUE(CloseWithAltF4(program, frame));
    RunQuiet("rm -rf '" + source + "' '" + copies + "' '" + moved + "'");
}

// A double click opens the file in the editor under its name; Modify >
// Grayscale and File > Save write it there; File > Save As writes a new file
// under a name in another language, which the caption then shows.
TEST_F(NamesProgramTest, TheEditorOpensAndSavesFilesNamedInAnyLanguage)
{
    for (size_t i = 0; i + 1 < std::size(kNameSamples); i += 2) {
        const std::string name = std::string(kNameSamples[i].name) + ".bmp";
        const std::string other = std::string(kNameSamples[i + 1].name) + ".png";
        SCOPED_TRACE(name);
        RunQuiet("rm -f '" + unixFolder + "'/*");
        ASSERT_TRUE(MakePicture(unixFolder + "/" + name));
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = OpenBrowser(program);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(SelectAlone(program, frame, name));
        DoubleClick(CentreOf(ThumbnailRect(program, frame, 0)));
        HWND editor = program.WaitForTitled("Orvane Editor - " + folder + "\\" + name, frame);
        ASSERT_NE(editor, nullptr) << "no editor on " << name;
        EXPECT_EQ("Orvane Editor - " + folder + "\\" + name, Title(editor));
        ::SetForegroundWindow(editor);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == editor; }));

        Chord(VK_MENU, 'M');
        ASSERT_NE(WaitForPopupMenu(program), nullptr) << "Alt+M opened no menu";
        Key('G');
        ASSERT_TRUE(WaitUntil([&] { return PopupMenuOf(program) == nullptr; }));
        Chord(VK_MENU, 'F');
        ASSERT_NE(WaitForPopupMenu(program), nullptr) << "Alt+F opened no menu";
        Key('S');
        EXPECT_TRUE(WaitUntil([&] { return Measure(unixFolder + "/" + name, "%[colorspace]") == "Gray"; }, 10000))
            << "Save did not write " << name << ": " << Measure(unixFolder + "/" + name, "%[colorspace]");

        Chord(VK_MENU, 'F');
        ASSERT_NE(WaitForPopupMenu(program), nullptr) << "Alt+F opened no menu";
        Key('A');
        HWND dialog = WaitForDialogWith(program, IDOK, editor);
        ASSERT_NE(dialog, nullptr) << "no Save As dialog";
        HWND box = FindDescendant(dialog, 0x47C); // the file name's combo box
        HWND field = box ? FindChild(box, 0, "Edit") : FindDescendant(dialog, 0x480);
        ASSERT_NE(field, nullptr);
        ::SendMessageA(field, WM_SETTEXT, 0, (LPARAM)other.c_str());
        Click(CentreOf(ScreenRect(FindDescendant(dialog, IDOK))));
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kTimeoutMs));
        EXPECT_TRUE(WaitUntil([&] { return Title(editor) == "Orvane Editor - " + folder + "\\" + other; }, 10000))
            << Title(editor);
        EXPECT_EQ(Sorted(std::vector<std::string>{name, other}), FilesIn(unixFolder));
        EXPECT_EQ("PNG 48x32", Identify(unixFolder + "/" + other));
        EXPECT_TRUE(program.OtherWindows(frame).size() == 1) << ::testing::PrintToString(program.OtherWindows(frame));
        SaveShot(editor, "names-editor-" + std::to_string(i));
        ::SetForegroundWindow(editor);
        Chord(VK_MENU, VK_F4);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor) || !::IsWindow(editor); }, kTimeoutMs));
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
}

} // namespace
