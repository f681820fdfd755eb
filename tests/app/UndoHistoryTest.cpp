// The editor's undo ring and modified flag, driven the way the view drives
// them: each command records a step and then its result replaces the shown
// image; a cancelled or failed run is taken back. Every image is a tiny
// picture whose bytes all hold one marker number, so the shown state can be
// named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "editor/UndoHistory.h"
#include "image/AppImage.h"

namespace {

void Paint(CAppImage& image, int marker)
{
    image.AllocateDib(2, 1, 24, 0);
    image.FillBits(static_cast<uint8_t>(marker));
}

int MarkerOf(const CAppImage* image)
{
    if (!image || !image->HasPixels())
        return -1;
    return image->RowPointer(0)[0];
}

// Steps, blank-separated:
//   cN     a command whose result is picture N (a run that ends well)
//   cA-B   commands A, A+1, ..., B
//   xN     a run towards picture N, cancelled while it runs
//   tN, tA-B, yN   the same, with the step taken over from a working copy
//          instead of copied (a final run not started from a dialog)
//   u, r   Undo, Redo; u*K undoes K times
//   e      the shown image loses its pixels (what a failed decode leaves)
//   v      a take-back with no run open
//   s      File > Save: the shown picture is now the file's
class Editor
{
public:
    Editor() : m_shown(new CAppImage()) { Paint(*m_shown, 0); }
    ~Editor() { delete m_shown; }

    void Run(const std::string& script)
    {
        std::istringstream in(script);
        std::string step;
        while (in >> step)
            Do(step);
    }

    CUndoHistory history;
    CAppImage* m_shown;

private:
    void Command(int marker, bool cancel, bool taking)
    {
        if (taking) {
            // The view's working copy, read by the run and kept as its step.
            CAppImage* work = new CAppImage();
            work->CopyFrom(*m_shown, true, true, true);
            if (!history.RecordRunTaking(work, m_shown->HasPixels()))
                delete work;
        } else {
            history.RecordRun(*m_shown, m_shown->HasPixels());
        }
        Paint(*m_shown, marker);  // the worker's result
        if (cancel)
            history.RevertRun(m_shown);
        else
            history.EndRun();
    }

    void Do(const std::string& step)
    {
        const char kind = step[0];
        const std::string rest = step.substr(1);
        if (kind == 'c' || kind == 't') {
            const size_t dash = rest.find('-');
            const int first = std::atoi(rest.c_str());
            const int last = dash == std::string::npos ? first : std::atoi(rest.c_str() + dash + 1);
            for (int n = first; n <= last; ++n)
                Command(n, false, kind == 't');
        } else if (kind == 'x' || kind == 'y') {
            Command(std::atoi(rest.c_str()), true, kind == 'y');
        } else if (kind == 'u' || kind == 'r') {
            const int times = rest.empty() ? 1 : std::atoi(rest.c_str() + 1);
            for (int i = 0; i < times; ++i)
                kind == 'u' ? history.Undo(m_shown) : history.Redo(m_shown);
        } else if (kind == 'e') {
            m_shown->FreeAll();
        } else if (kind == 'v') {
            history.RevertRun(m_shown);
        } else if (kind == 's') {
            history.MarkSaved();
        }
    }
};

struct HistoryCase {
    const char* name;
    const char* script;
    int shown;  // marker of the shown picture, -1 without pixels
    int count;
    bool modified;
    bool canRedo;
};

const HistoryCase kCases[] = {
    {"one command", "c1", 1, 1, true, false},
    {"undo back to the file's picture clears the flag", "c1-2 u*2", 0, 0, false, true},
    {"redo after undoing everything sets it again", "c1-2 u*2 r", 1, 1, true, true},
    {"redo to the newest step", "c1-3 u*2 r*2", 3, 3, true, false},
    {"a new command after undo drops the redo state", "c1-2 u c3", 3, 2, true, false},
    {"and undo then passes over the dropped one", "c1-2 u c3 u", 1, 1, true, true},
    {"seventeen commands keep sixteen steps", "c1-17", 17, 16, true, false},
    {"the first command can no longer be undone", "c1-17 u*16", 1, 0, true, true},
    {"undo past the oldest step does nothing", "c1-17 u*20", 1, 0, true, true},
    {"redo with sixteen undo steps is refused", "c1-16 r", 16, 16, true, false},
    {"all sixteen redone after undoing them", "c1-16 u*16 r*16", 16, 16, true, false},
    {"a cancelled first command restores picture and flag", "x1", 0, 0, false, false},
    {"a cancelled command keeps the earlier steps", "c1-2 x3", 2, 2, true, false},
    {"a cancelled command in a full ring loses only the oldest step", "c1-16 x17", 16, 15, true, false},
    {"and undoing all that is left stays modified", "c1-16 x17 u*15", 1, 0, true, true},
    {"a run that recorded nothing takes back no earlier step", "c1 e x2", 2, 1, true, false},
    {"a run on an empty first picture takes back nothing", "e x1", 1, 0, false, false},
    {"a take-back after the run ended does nothing", "c1 v", 1, 1, true, false},
    {"a take-back after a cancel does nothing more", "c1-2 x3 v", 2, 2, true, false},
    {"taken steps: undo back to the file's picture", "t1-2 u*2", 0, 0, false, true},
    {"taken steps: seventeen keep sixteen", "t1-17 u*16", 1, 0, true, true},
    {"taken steps: a cancel in a full ring", "t1-16 y17 u*15", 1, 0, true, true},
    {"taken steps: a cancelled first one", "y1", 0, 0, false, false},
    {"taken steps: a run that recorded nothing", "t1 e y2", 2, 1, true, false},
    {"taken and copied steps mixed", "c1 t2 c3 u*2 r", 2, 2, true, true},
    {"a saved picture is no longer changed", "c1-2 s", 2, 2, false, false},
    {"a command after the save changes it", "c1-2 s c3", 3, 3, true, false},
    {"undo back to the saved picture", "c1-2 s c3 u", 2, 2, false, true},
    {"undo before the saved picture", "c1-2 s u", 1, 1, true, true},
    {"undo to the picture opened, which is no longer the file's", "c1-2 s u*2", 0, 0, true, true},
    {"redo back to the saved picture", "c1-2 s u*2 r*2", 2, 2, false, false},
    {"redo past the saved picture", "c1-2 s u r*2", 2, 2, false, false},
    {"a save of the picture opened", "c1 u s r u", 0, 0, false, true},
    {"a saved picture dropped by a command after undo", "c1-2 s u c3 u", 1, 1, true, true},
    {"a saved picture cancelled back to", "c1 s x2", 1, 1, false, false},
    {"the saved picture moves down a full ring", "c1-3 s c4-18 u*15", 3, 1, false, true},
    {"down to its oldest place", "c1-3 s c4-19 u*16", 3, 0, false, true},
    {"and out of it", "c1-3 s c4-20 u*16", 4, 0, true, true},
};

TEST(UndoHistoryTest, ScriptsLeaveTheExpectedPictureStepsAndFlag)
{
    for (const HistoryCase& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.script);
        Editor editor;
        editor.Run(c.script);
        EXPECT_EQ(c.shown, MarkerOf(editor.m_shown));
        EXPECT_EQ(c.count, editor.history.Count());
        EXPECT_EQ(c.modified, editor.history.IsModified());
        EXPECT_EQ(c.count > 0, editor.history.CanUndo());
        EXPECT_EQ(c.canRedo, editor.history.CanRedo());
    }
}

// Undo steps hold the picture from before each kept command, oldest first;
// above them the redo states hold the pictures undone, picture 17 is shown.
TEST(UndoHistoryTest, SlotsHoldThePicturesInOrder)
{
    Editor editor;
    editor.Run("c1-20 u*3");
    ASSERT_EQ(13, editor.history.Count());
    EXPECT_EQ(17, MarkerOf(editor.m_shown));
    for (int slot = 0; slot < CUndoHistory::kSlots; ++slot)
        EXPECT_EQ(slot < 13 ? slot + 4 : slot + 5, MarkerOf(editor.history.Slot(slot))) << "slot " << slot;
}

TEST(UndoHistoryTest, ClearForgetsEveryStepButNotTheFlag)
{
    Editor editor;
    editor.Run("c1-5 u*2");
    editor.history.Clear();
    EXPECT_EQ(0, editor.history.Count());
    EXPECT_FALSE(editor.history.CanRedo());
    EXPECT_TRUE(editor.history.IsModified());
    for (int slot = 0; slot < CUndoHistory::kSlots; ++slot)
        EXPECT_EQ(nullptr, editor.history.Slot(slot));
}

// A step is a copy: later changes to the shown picture leave it alone, and
// the selection travels with it.
TEST(UndoHistoryTest, AStepCopiesPixelsAndSelection)
{
    CUndoHistory history;
    CAppImage shown;
    shown.AllocateDib(8, 8, 24, 0);
    shown.FillBits(7);
    shown.ExtendSelection(1, 5, 4, 2);
    ASSERT_TRUE(history.Push(shown, true));
    shown.FillBits(9);
    shown.ClearSelection();

    const CAppImage* step = history.Slot(0);
    ASSERT_NE(nullptr, step);
    EXPECT_EQ(7, step->RowPointer(3)[0]);
    ASSERT_TRUE(step->HasSelection());
    EXPECT_TRUE(step->IsSelected(2, 3));
    EXPECT_FALSE(step->IsSelected(6, 6));
}

}  // namespace
