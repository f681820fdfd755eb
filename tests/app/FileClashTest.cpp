// Copies, moves and deletes as the user meets them: the questions about
// names taken in the target and about deleting, answered key by key on the
// dialog, and a folder or files that the system refuses to change. What
// the user reads back: the boxes shown (their titles, texts and icons) and
// the files on disk.
#include "tests/app/BrowserWndTestSupport.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "res/app_ids.h"
#include "tests/DiskRefusals.h"

using namespace uitest;
using namespace browsertest;

namespace {

// What a dialog showed: its title, its texts and the picture of its icon.
struct ShownDialog
{
    std::string title;
    std::string text;
    std::string icon; // "error", "warning", "information", "question" or ""
};

// Answers the dialogs of this process from a thread of its own with real
// keys, once each is the active window: the questions titled "Confirm..."
// with the keys given, in turn (Escape when none is left), any other box
// with Enter. Records what each showed.
class DialogKeys
{
public:
    explicit DialogKeys(std::vector<WORD> confirmKeys) : m_confirmKeys(std::move(confirmKeys)), m_stop(false)
    {
        m_thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogKeys()
    {
        m_stop = true;
        ::WaitForSingleObject(m_thread, 10000);
        ::CloseHandle(m_thread);
    }
    std::vector<ShownDialog> Shown()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }
    std::vector<ShownDialog> Titled(const char* prefix)
    {
        std::vector<ShownDialog> found;
        for (const ShownDialog& d : Shown())
            if (d.title.compare(0, strlen(prefix), prefix) == 0)
                found.push_back(d);
        return found;
    }
    // Every dialog met so far has been answered and is gone.
    bool AllAnswered() { return m_open == 0; }

private:
    static std::string IconName(HICON icon)
    {
        if (!icon)
            return "";
        const struct
        {
            LPCSTR id;
            const char* name;
        } icons[] = {{IDI_HAND, "error"}, {IDI_EXCLAMATION, "warning"}, {IDI_ASTERISK, "information"},
                     {IDI_QUESTION, "question"}};
        for (const auto& known : icons)
            if (::LoadIconA(nullptr, known.id) == icon)
                return known.name;
        return "other";
    }
    static BOOL CALLBACK Collect(HWND child, LPARAM param)
    {
        ShownDialog* shown = reinterpret_cast<ShownDialog*>(param);
        char cls[32] = "";
        ::GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") != 0)
            return TRUE;
        if ((::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            shown->icon = IconName(reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0)));
        } else {
            char text[2048] = "";
            ::GetWindowTextA(child, text, sizeof text);
            shown->text += std::string(text) + "\n";
        }
        return TRUE;
    }
    static BOOL CALLBACK FindNew(HWND wnd, LPARAM param)
    {
        DialogKeys* self = reinterpret_cast<DialogKeys*>(param);
        if (IsShownDialogOfThisProcess(wnd) && !self->m_handled.count(wnd)) {
            self->m_found = wnd;
            return FALSE;
        }
        return TRUE;
    }
    static bool WaitFor(std::function<bool()> done)
    {
        const DWORD end = ::GetTickCount() + 15000;
        while (!done()) {
            if ((int)(::GetTickCount() - end) > 0)
                return false;
            ::Sleep(10);
        }
        return true;
    }
    static void Press(WORD vk)
    {
        INPUT keys[] = {KeyInput(vk, TRUE), KeyInput(vk, FALSE)};
        ::SendInput(2, keys, sizeof(INPUT));
    }
    void Answer(HWND dialog)
    {
        ++m_open;
        m_handled.insert(dialog);
        ShownDialog shown;
        char title[256] = "";
        ::GetWindowTextA(dialog, title, sizeof title);
        shown.title = title;
        ::EnumChildWindows(dialog, Collect, reinterpret_cast<LPARAM>(&shown));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shown.push_back(shown);
        }
        WORD key = VK_RETURN;
        if (shown.title.compare(0, 7, "Confirm") == 0) {
            key = m_nextConfirm < m_confirmKeys.size() ? m_confirmKeys[m_nextConfirm++] : VK_ESCAPE;
        }
        WaitFor([&] { return ::GetForegroundWindow() == dialog; });
        Press(key);
        WaitFor([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); });
        --m_open;
    }
    static DWORD WINAPI Run(LPVOID param)
    {
        DialogKeys* self = static_cast<DialogKeys*>(param);
        while (!self->m_stop) {
            self->m_found = nullptr;
            ::EnumWindows(FindNew, reinterpret_cast<LPARAM>(param));
            if (self->m_found)
                self->Answer(self->m_found);
            else
                ::Sleep(10);
        }
        return 0;
    }

    std::vector<WORD> m_confirmKeys;
    size_t m_nextConfirm = 0;
    std::atomic<bool> m_stop;
    std::atomic<int> m_open{0};
    HWND m_found = nullptr;
    std::set<HWND> m_handled;
    std::mutex m_mutex;
    std::vector<ShownDialog> m_shown;
    HANDLE m_thread;
};

class FileClashTest : public BrowserWndFixture
{
protected:
    FileClashTest() : BrowserWndFixture("FileClashTest") {}

    // Clicks the list's empty corner, then the row: a click on a row that
    // is selected already would start editing its label.
    void ClickNewly(int row)
    {
        ClickEmpty();
        Click(RowCentreOnScreen(row));
        PumpUntil([&] { return browser.GetList().GetSelectedCount() == 1; }, 30000);
    }
    // Clicks the first file, then selects every file with Ctrl+A.
    void SelectAllWithKeys(const std::string& first, size_t count)
    {
        ClickNewly(RowOf(first));
        Chord(VK_CONTROL, 'A');
        ASSERT_TRUE(PumpUntil([&] { return browser.GetList().GetSelectedCount() == count; }, 30000));
    }
    // New files in source, old ones of the same names in target; source
    // shown, every file selected.
    void ShowNewOverOld(const std::string& source, const std::string& target, const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            ASSERT_TRUE(WriteText(source + "\\" + name, "new " + name));
            ASSERT_TRUE(WriteText(target + "\\" + name, "old " + name));
        }
        ASSERT_TRUE(ShowAndWait(source));
        SelectAllWithKeys(source + "\\" + names[0], names.size());
    }
    void ClickEmpty()
    {
        CRect client;
        browser.GetList().GetClientRect(&client);
        Click(ScreenCentre(browser.GetList(),
                           CRect(client.right - 12, client.bottom - 12, client.right - 8, client.bottom - 8)));
    }
};

// A folder the system does not let anyone create files in: Linux's
// process file system, as Wine's drive for the root shows it.
const char kRefusingFolder[] = "Z:\\proc";

// Move To and Copy To into a folder that refuses the file (the selection
// clicked, the folder as the folder dialog hands it over): an error box
// with the error icon names the file, which stays where it was. The user's
// own Cancel or No to a question shows nothing more.
TEST_F(FileClashTest, ARefusalIsAnErrorAndTheUsersCancelIsNot)
{
    const DWORD proc = ::GetFileAttributesA(kRefusingFolder);
    ASSERT_TRUE(proc != INVALID_FILE_ATTRIBUTES && (proc & FILE_ATTRIBUTE_DIRECTORY)) << "no " << kRefusingFolder;
    struct Case
    {
        const char* what;
        UINT command;       // Move To, Copy To or Delete
        const char* target; // null: a folder of the test holding a file of the same name
        WORD answer;        // to the question asked (0: none)
        bool error;
    };
    const Case cases[] = {
        {"Move To a refusing folder", ID_EDIT_MOVE_TO, kRefusingFolder, 0, true},
        {"Copy To a refusing folder", ID_EDIT_COPY_TO, kRefusingFolder, 0, true},
        {"Move To, Cancel for the taken name", ID_EDIT_MOVE_TO, nullptr, VK_ESCAPE, false},
        {"Copy To, No for the taken name", ID_EDIT_COPY_TO, nullptr, 'N', false},
        {"Delete, No to the question", ID_EDIT_DELETE_FILES, nullptr, 'N', false},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("source" + std::to_string(++serial)).c_str());
        const std::string file = source + "\\photo" + std::to_string(serial) + ".bmp";
        ASSERT_TRUE(WriteText(file, "moved or copied"));
        std::string target = c.target ? c.target : "";
        if (!c.target) {
            target = Folder(("taken" + std::to_string(serial)).c_str());
            ASSERT_TRUE(WriteText(target + file.substr(file.rfind('\\')), "was there"));
        }
        ASSERT_TRUE(ShowAndWait(source));
        ClickNewly(RowOf(file));
        ASSERT_EQ(1u, browser.GetList().GetSelectedCount());

        DialogKeys keys(c.answer ? std::vector<WORD>{c.answer} : std::vector<WORD>{});
        if (c.command == ID_EDIT_DELETE_FILES)
            browser.SendMessage(WM_COMMAND, c.command);
        else
            browser.CopyOrMoveTo(target.c_str(), c.command == ID_EDIT_MOVE_TO);
        // The command has returned: every box it showed has been answered.
        const std::vector<ShownDialog> errors = keys.Titled("Error");
        std::string shown;
        for (const ShownDialog& d : keys.Shown())
            shown += d.title + " [" + d.icon + "]: " + d.text + "; ";
        ASSERT_EQ(c.error ? 1u : 0u, errors.size()) << shown;
        if (c.error) {
            EXPECT_EQ("error", errors[0].icon);
            EXPECT_NE(std::string::npos, errors[0].text.find(file.substr(file.rfind('\\') + 1))) << errors[0].text;
        }
        EXPECT_EQ(c.answer != 0, !keys.Titled("Confirm").empty());
        EXPECT_EQ("moved or copied", FileText(file)) << "the file stays where it was";
        if (!c.target)
            EXPECT_EQ("was there", FileText(target + file.substr(file.rfind('\\'))));
    }
}

// A file another program holds open without sharing: the system will not
// replace it, recycle it or delete it while the handle is open.
class HeldOpen
{
public:
    explicit HeldOpen(const std::string& path)
    {
        // The browser's thumbnail loader may have it open for a moment.
        PumpUntil(
            [&] {
                m_handle = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                return m_handle != INVALID_HANDLE_VALUE;
            },
            30000);
    }
    ~HeldOpen()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    bool IsHeld() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// The list's Delete key, with Shift for good. Delete is an extended key:
// without the flag its scan code is the keypad's Del, which NumLock turns
// into the decimal point.
void PressDelete(bool forGood)
{
    INPUT press[4] = {KeyInput(VK_SHIFT, TRUE), KeyInput(VK_DELETE, TRUE), KeyInput(VK_DELETE, FALSE),
                      KeyInput(VK_SHIFT, FALSE)};
    press[1].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    press[2].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    if (forGood)
        ::SendInput(4, press, sizeof(INPUT));
    else
        ::SendInput(2, press + 1, sizeof(INPUT));
}

std::string Described(DialogKeys& keys)
{
    std::string shown;
    for (const ShownDialog& d : keys.Shown())
        shown += d.title + " [" + d.icon + "]: " + d.text + "; ";
    return shown;
}

// Copy To onto names taken in the target, both replaces answered Yes,
// where another program holds one of the old files open: the system
// refuses to replace it, and the file after it is still copied (Wine's
// shell copied nothing after it). One error names each file that did not
// arrive, with the system's reason; the target folder shows which old
// files are still there.
TEST_F(FileClashTest, ACopyOntoTakenNamesNamesEachFileNotReplaced)
{
    const std::vector<std::string> names = {"first.bmp", "second.bmp"};
    struct Case
    {
        const char* what;
        const char* held;
        std::set<std::string> notCopied;
    };
    const Case cases[] = {
        {"the first old file held", "first.bmp", {"first.bmp"}},
        {"the second old file held", "second.bmp", {"second.bmp"}},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("copied" + std::to_string(++serial)).c_str());
        const std::string target = Folder(("kept" + std::to_string(serial)).c_str());
        ASSERT_NO_FATAL_FAILURE(ShowNewOverOld(source, target, names));
        std::vector<ShownDialog> errors;
        {
            HeldOpen held(target + "\\" + c.held);
            ASSERT_TRUE(held.IsHeld());
            DialogKeys keys({'Y', 'Y'});
            browser.CopyOrMoveTo(target.c_str(), FALSE);
            EXPECT_EQ(2u, keys.Titled("Confirm").size()) << Described(keys);
            errors = keys.Titled("Error");
            ASSERT_EQ(1u, errors.size()) << Described(keys);
        }
        EXPECT_EQ("error", errors[0].icon);
        EXPECT_NE(std::string::npos, errors[0].text.find("(error 32)")) << "the reason: " << errors[0].text;
        for (const std::string& name : names) {
            const bool copied = c.notCopied.count(name) == 0;
            EXPECT_EQ(!copied, errors[0].text.find(name) != std::string::npos) << name << ": " << errors[0].text;
            EXPECT_EQ((copied ? "new " : "old ") + name, FileText(target + "\\" + name));
        }
    }
}

// Delete (the list's key, with Shift for good) of files in a folder where
// another program holds some open: one error names each file the system
// kept, with the system's reason, and none that the user declined. A No to
// deleting for good a file that cannot be recycled leaves that file alone;
// the files after it are still asked about, recycled or deleted.
TEST_F(FileClashTest, DeleteNamesEachFileKeptThatTheUserDidNotDecline)
{
    const std::string trash = OwnRecycleBin();
    const std::vector<std::string> names = {"first.bmp", "second.bmp", "third.bmp"};
    struct Case
    {
        const char* what;
        bool forGood;                  // Shift+Delete
        std::vector<std::string> held; // open in another program
        std::vector<WORD> answers;     // to the questions, in turn
        std::set<std::string> named;   // in the error
    };
    const Case cases[] = {
        {"to the recycle bin, No to deleting the first for good", false, {"first.bmp", "second.bmp"}, {'Y', 'N', 'Y'},
         {"second.bmp"}},
        {"for good", true, {"first.bmp"}, {'Y'}, {"first.bmp"}},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder(("deleted" + std::to_string(++serial)).c_str());
        for (const std::string& name : names)
            ASSERT_TRUE(WriteText(folder + "\\" + name, name));
        ASSERT_TRUE(ShowAndWait(folder));
        ASSERT_NO_FATAL_FAILURE(SelectAllWithKeys(folder + "\\" + names[0], names.size()));
        std::vector<ShownDialog> errors;
        {
            std::vector<std::unique_ptr<HeldOpen>> held;
            for (const std::string& name : c.held) {
                held.emplace_back(new HeldOpen(folder + "\\" + name));
                ASSERT_TRUE(held.back()->IsHeld()) << name;
            }
            DialogKeys keys(c.answers);
            PressDelete(c.forGood);
            // The key's handler has run once the files it deleted are gone
            // from the list and every box it showed has been answered; the
            // error box comes last.
            ASSERT_TRUE(PumpUntil([&] { return keys.Titled("Confirm").size() == c.answers.size() &&
                                               !keys.Titled("Error").empty() && keys.AllAnswered(); },
                                  30000))
                << Described(keys);
            errors = keys.Titled("Error");
            ASSERT_EQ(1u, errors.size()) << Described(keys);
        }
        EXPECT_EQ("error", errors[0].icon);
        EXPECT_NE(std::string::npos, errors[0].text.find("(error 32)")) << "the reason: " << errors[0].text;
        const std::set<std::string> kept(c.held.begin(), c.held.end());
        for (const std::string& name : names) {
            EXPECT_EQ(c.named.count(name) != 0, errors[0].text.find(name) != std::string::npos)
                << name << ": " << errors[0].text;
            EXPECT_EQ(kept.count(name) != 0, Exists(folder + "\\" + name)) << name;
            if (!c.forGood)
                EXPECT_EQ(kept.count(name) == 0, Exists(trash + "\\Trash\\files\\" + name)) << name << " recycled";
        }
    }
}

// Files copied or cut with the list's keys, pasted with Ctrl+V into a
// folder where both names are taken: each name is asked about on its own,
// and each file is replaced or kept by its own answer; Cancel at any point
// leaves both as they were.
TEST_F(FileClashTest, PasteAsksAboutEachTakenName)
{
    struct Case
    {
        const char* what;
        WORD cutOrCopy;
        std::vector<WORD> answers; // in the order asked
    };
    const Case cases[] = {
        {"copy, No then Yes", 'C', {'N', 'Y'}},
        {"copy, Yes then No", 'C', {'Y', 'N'}},
        {"cut, No then Yes", 'X', {'N', 'Y'}},
        {"copy, Yes then Cancel", 'C', {'Y', VK_ESCAPE}},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("from" + std::to_string(++serial)).c_str());
        const std::string target = Folder(("to" + std::to_string(serial)).c_str());
        const std::vector<std::string> names = {"first.bmp", "second.bmp"};
        ASSERT_NO_FATAL_FAILURE(ShowNewOverOld(source, target, names));
        Chord(VK_CONTROL, c.cutOrCopy);
        ASSERT_TRUE(ShowAndWait(target));
        ClickEmpty();

        DialogKeys keys(c.answers);
        Chord(VK_CONTROL, 'V');
        const bool cancelled = c.answers.back() == VK_ESCAPE;
        // Both questions come, and are answered, inside the paste.
        ASSERT_TRUE(PumpUntil([&] { return keys.Titled("Confirm").size() == c.answers.size() && keys.AllAnswered(); },
                              30000))
            << keys.Titled("Confirm").size() << " questions";
        // Each question names one file; its answer decides that file.
        const std::vector<ShownDialog> questions = keys.Titled("Confirm");
        std::set<std::string> asked;
        for (size_t i = 0; i < questions.size(); ++i) {
            const bool aboutFirst = questions[i].text.find(names[0]) != std::string::npos;
            const bool aboutSecond = questions[i].text.find(names[1]) != std::string::npos;
            ASSERT_NE(aboutFirst, aboutSecond) << questions[i].text;
            const std::string& name = aboutFirst ? names[0] : names[1];
            asked.insert(name);
            const bool replaced = !cancelled && c.answers[i] == 'Y';
            EXPECT_EQ((replaced ? "new " : "old ") + name, FileText(target + "\\" + name)) << name;
            const bool moved = replaced && c.cutOrCopy == 'X';
            EXPECT_EQ(!moved, Exists(source + "\\" + name)) << name;
        }
        EXPECT_EQ(2u, asked.size()) << "each taken name is asked about once";
        EXPECT_TRUE(keys.Titled("Error").empty());
    }
}

// ---- Names the system refuses ----

using diskrefusal::FullDisk;
using diskrefusal::Immutable;

// Gives `path` the last write time of `like`.
bool SameTimeAs(const std::string& path, const std::string& like)
{
    FILETIME written = {};
    HANDLE source = ::CreateFileA(like.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool read = source != INVALID_HANDLE_VALUE && ::GetFileTime(source, nullptr, nullptr, &written);
    if (source != INVALID_HANDLE_VALUE)
        ::CloseHandle(source);
    HANDLE target = ::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
    const bool set = target != INVALID_HANDLE_VALUE && read && ::SetFileTime(target, nullptr, nullptr, &written);
    if (target != INVALID_HANDLE_VALUE)
        ::CloseHandle(target);
    return set;
}

// Copy To and Move To where the system refuses some of the names: a target
// folder or an old file made immutable, which refuses root too. One error
// names each name refused, with the system's reason, and no other; one
// refused name does not stop the others, and an old file that the system
// would not replace is not taken for the copy because its size and time
// are the source's.
TEST_F(FileClashTest, EachRefusedNameIsNamedWithTheSystemsReason)
{
    struct Case
    {
        const char* what;
        bool move;
        std::vector<std::string> names;   // in the source; "album" is a folder holding one file
        bool folderRefuses;               // the target folder is immutable
        std::vector<std::string> taken;   // old files of these names in the target
        std::string locked;               // the old file made immutable
        bool twin;                        // the locked old file has the new one's size and time
        std::vector<WORD> answers;
        std::set<std::string> refused;
    };
    const Case cases[] = {
        {"a file copied into a protected folder", false, {"a.bmp"}, true, {}, "", false, {}, {"a.bmp"}},
        {"a folder copied into a protected folder", false, {"album"}, true, {}, "", false, {}, {"album"}},
        {"a file moved into a protected folder", true, {"a.bmp"}, true, {}, "", false, {}, {"a.bmp"}},
        {"a protected file, replace answered Yes", false, {"a.bmp"}, false, {"a.bmp"}, "a.bmp", false, {'Y'},
         {"a.bmp"}},
        {"one protected file of three, each replace answered Yes", false, {"a.bmp", "b.bmp", "c.bmp"}, false,
         {"a.bmp", "b.bmp", "c.bmp"}, "b.bmp", false, {'Y', 'Y', 'Y'}, {"b.bmp"}},
        {"one protected file of three moved, each replace answered Yes", true, {"a.bmp", "b.bmp", "c.bmp"}, false,
         {"a.bmp", "b.bmp", "c.bmp"}, "b.bmp", false, {'Y', 'Y', 'Y'}, {"b.bmp"}},
        {"a protected file of the same size and time", false, {"a.bmp"}, false, {"a.bmp"}, "a.bmp", true, {'Y'},
         {"a.bmp"}},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("given" + std::to_string(++serial)).c_str());
        const std::string target = Folder(("refusing" + std::to_string(serial)).c_str());
        for (const std::string& name : c.names) {
            if (name == "album")
                ASSERT_TRUE(WriteText(Folder(("given" + std::to_string(serial) + "\\album").c_str()) + "\\in.bmp",
                                      "inside"));
            else
                ASSERT_TRUE(WriteText(source + "\\" + name, "new " + name));
        }
        for (const std::string& name : c.taken) {
            ASSERT_TRUE(WriteText(target + "\\" + name, "old " + name));
            if (c.twin)
                ASSERT_TRUE(SameTimeAs(target + "\\" + name, source + "\\" + name));
        }
        ASSERT_TRUE(ShowAndWait(source));
        ASSERT_NO_FATAL_FAILURE(SelectAllWithKeys(source + "\\" + c.names[0], c.names.size()));
        std::vector<ShownDialog> errors;
        {
            Immutable lock(c.folderRefuses ? target : target + "\\" + c.locked);
            ASSERT_TRUE(lock.Made()) << lock.Error();
            DialogKeys keys(c.answers);
            browser.CopyOrMoveTo(target.c_str(), c.move);
            EXPECT_EQ(c.answers.size(), keys.Titled("Confirm").size()) << Described(keys);
            errors = keys.Titled("Error");
            ASSERT_EQ(1u, errors.size()) << Described(keys);
        }
        EXPECT_EQ("error", errors[0].icon);
        EXPECT_NE(std::string::npos, errors[0].text.find("(error 5)")) << "the system's reason: " << errors[0].text;
        for (const std::string& name : c.names) {
            const bool refused = c.refused.count(name) != 0;
            EXPECT_EQ(refused, errors[0].text.find(name) != std::string::npos) << name << ": " << errors[0].text;
            const std::string from = source + "\\" + name, to = target + "\\" + name;
            const bool taken = std::find(c.taken.begin(), c.taken.end(), name) != c.taken.end();
            if (name == "album") {
                EXPECT_TRUE(Exists(from + "\\in.bmp"));
                EXPECT_FALSE(Exists(to));
                continue;
            }
            EXPECT_EQ(refused ? (taken ? "old " + name : "<none>") : "new " + name, FileText(to)) << name;
            EXPECT_EQ(refused || !c.move, Exists(from)) << name << " left where it was";
        }
    }
}

// Copy To onto a disk that runs out of room: a folder that arrived in part
// is not taken for a copy because a folder of its name is there. Each name
// that did not arrive is named, with the system's reason, and each that is
// not named holds its source's bytes; no file cut short is left behind.
TEST_F(FileClashTest, ACopyOntoAFullDiskNamesWhatDidNotArrive)
{
    FullDisk disk("64");
    ASSERT_TRUE(disk.Mounted()) << disk.Error();
    struct Case
    {
        const char* what;
        std::vector<std::string> files; // below the source folder; a folder "album" when named in them
        size_t kilobytes;               // each
    };
    const Case cases[] = {
        {"a folder of three files, room for one", {"album\\one.bmp", "album\\two.bmp", "album\\three.bmp"}, 40},
        {"one file with no room", {"big.bmp"}, 100},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Folder(("filled" + std::to_string(++serial)).c_str());
        const std::string target = disk.Windows() + "\\" + std::to_string(serial);
        ASSERT_TRUE(::CreateDirectoryA(target.c_str(), nullptr));
        for (const std::string& file : c.files) {
            if (file.find('\\') != std::string::npos)
                Folder(("filled" + std::to_string(serial) + "\\" + file.substr(0, file.find('\\'))).c_str());
            std::string bytes(c.kilobytes * 1024, 'x');
            bytes.replace(0, file.size(), file);
            ASSERT_TRUE(WriteText(source + "\\" + file, bytes));
        }
        const std::string first = c.files[0].substr(0, c.files[0].find('\\'));
        ASSERT_TRUE(ShowAndWait(source));
        ClickNewly(RowOf(source + "\\" + first));
        DialogKeys keys({});
        browser.CopyOrMoveTo(target.c_str(), FALSE);
        const std::vector<ShownDialog> errors = keys.Titled("Error");
        ASSERT_EQ(1u, errors.size()) << Described(keys);
        EXPECT_NE(std::string::npos, errors[0].text.find("(error 112)")) << "the system's reason: " << errors[0].text;
        int named = 0;
        for (const std::string& file : c.files) {
            const bool isNamed = errors[0].text.find(file) != std::string::npos;
            named += isNamed;
            const std::string copy = target + "\\" + file;
            if (isNamed)
                EXPECT_FALSE(Exists(copy)) << file << ": a file cut short is left";
            else
                EXPECT_EQ(FileText(source + "\\" + file), FileText(copy)) << file << " is not named, nor whole";
        }
        EXPECT_EQ((int)c.files.size() - (c.kilobytes < 64 ? 1 : 0), named) << errors[0].text;
        RemoveTree(target);
    }
}

// Delete of files one of which is immutable: the others go, and the error
// names the kept one with the system's reason (the shell gives none: it
// asks whether to delete for good the file it could not recycle, and then
// fails without a word).
TEST_F(FileClashTest, DeleteOfAProtectedFileNamesTheSystemsReason)
{
    OwnRecycleBin();
    const std::vector<std::string> names = {"x1.bmp", "y2.bmp", "z3.bmp"};
    struct Case
    {
        const char* what;
        bool forGood;
        std::vector<WORD> answers;
    };
    const Case cases[] = {
        {"to the recycle bin, then for good", false, {'Y', 'Y'}},
        {"for good", true, {'Y'}},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder(("kept" + std::to_string(++serial)).c_str());
        for (const std::string& name : names)
            ASSERT_TRUE(WriteText(folder + "\\" + name, name));
        ASSERT_TRUE(ShowAndWait(folder));
        ASSERT_NO_FATAL_FAILURE(SelectAllWithKeys(folder + "\\" + names[0], names.size()));
        std::vector<ShownDialog> errors;
        {
            Immutable lock(folder + "\\y2.bmp");
            ASSERT_TRUE(lock.Made()) << lock.Error();
            DialogKeys keys(c.answers);
            PressDelete(c.forGood);
            ASSERT_TRUE(PumpUntil([&] { return !keys.Titled("Error").empty() && keys.AllAnswered(); }, 30000))
                << Described(keys);
            errors = keys.Titled("Error");
            ASSERT_EQ(1u, errors.size()) << Described(keys);
        }
        EXPECT_EQ("error", errors[0].icon);
        EXPECT_NE(std::string::npos, errors[0].text.find("(error 5)")) << "the system's reason: " << errors[0].text;
        for (const std::string& name : names) {
            const bool kept = name == "y2.bmp";
            EXPECT_EQ(kept, errors[0].text.find(name) != std::string::npos) << name << ": " << errors[0].text;
            EXPECT_EQ(kept, Exists(folder + "\\" + name)) << name;
        }
    }
}

// Paste beside the file copied, and Copy To a folder where the name is
// taken: a name that fits where it is grows by " - Copy" past the bytes
// the disk holds for a name (in Latin letters of one byte, in Japanese of
// three). The paste is refused with the reason before anything is written:
// the system would cut the name short, its extension with it.
TEST_F(FileClashTest, ANameTooLongForTheDiskIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        std::string stem; // the file's name before ".bmp"
    };
    std::string japanese;
    for (int i = 0; i < 83; ++i)
        japanese += "写";
    const Case cases[] = {
        {"Latin letters", std::string(249, 'n')},
        {"Japanese letters", japanese},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Folder(("long" + std::to_string(++serial)).c_str());
        const std::string file = folder + "\\" + c.stem + ".bmp";
        // The path is longer than the system's ANSI file functions take.
        FILE* made = fopen((diskrefusal::UnixPath(folder) + "/" + c.stem + ".bmp").c_str(), "wb");
        ASSERT_NE(nullptr, made);
        fputs("long name", made);
        fclose(made);
        ASSERT_TRUE(ShowAndWait(folder));
        ClickNewly(RowOf(file));
        Chord(VK_CONTROL, 'C');
        ClickEmpty();
        DialogKeys keys({});
        Chord(VK_CONTROL, 'V');
        ASSERT_TRUE(PumpUntil([&] { return !keys.Titled("Error").empty() && keys.AllAnswered(); }, 30000))
            << Described(keys);
        const std::vector<ShownDialog> errors = keys.Titled("Error");
        ASSERT_EQ(1u, errors.size()) << Described(keys);
        EXPECT_NE(std::string::npos, errors[0].text.find("too long for the disk: it takes 260 bytes"))
            << errors[0].text;
        // A box breaks a name longer than its width over lines.
        std::string joined = errors[0].text;
        joined.erase(std::remove_if(joined.begin(), joined.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                     joined.end());
        EXPECT_NE(std::string::npos, joined.find(c.stem + " - Copy.bmp")) << errors[0].text;
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do
                if (strcmp(entry.cFileName, ".") != 0 && strcmp(entry.cFileName, "..") != 0)
                    names.push_back(entry.cFileName);
            while (::FindNextFileA(search, &entry));
            ::FindClose(search);
        }
        EXPECT_EQ(std::vector<std::string>{c.stem + ".bmp"}, names) << "nothing is written";
    }
}

} // namespace
