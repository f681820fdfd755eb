// CUndoHistory: the editor view's 16 undo and redo states and its modified
// flag. Slots 0 .. Count() - 1 hold undo states (slot 0 the oldest), the
// slots above them redo states. No Win32 here.
//
// The view holds one: PushUndoState is Push (or RecordRun for a final run,
// which also marks the image modified), Undo and Redo swap the view's
// displayed image pointer with a slot, CancelEffect and a failed run call
// RevertRun, the end of a run that went well calls EndRun, opening a file
// and the save question call Clear, a save in place calls MarkSaved.
#pragma once

#include <cstdint>

class CAppImage;
class CPxImage;

class CUndoHistory
{
public:
    enum { kSlots = 16 };

    CUndoHistory();
    ~CUndoHistory();

    // Forgets every state (a new file or frame, the save question). The
    // modified flag is the caller's to set.
    void Clear();

    // Records a copy of state (pixels, selection, alpha) as the newest undo
    // step. The redo states are dropped; with 16 undo steps the oldest goes.
    // Nothing is recorded, and false returned, when hasPixels is false (the
    // displayed image holds no pixels), even if state has some.
    bool Push(const CPxImage& state, bool hasPixels);

    bool CanUndo() const { return m_count > 0; }
    bool CanRedo() const { return m_count < kSlots && m_slots[m_count] != nullptr; }
    // Swap the displayed image with the step below / above the current one.
    bool Undo(CAppImage*& displayed);
    bool Redo(CAppImage*& displayed);

    // A final run: Push, then the image counts as modified. Remembers, for
    // RevertRun, whether a step was pushed and the flag before the run.
    bool RecordRun(const CPxImage& state, bool hasPixels);
    // The same with state itself as the step, uncopied: the history owns it
    // when true is returned; on false (hasPixels false) it stays the
    // caller's. A run reading it as its source leaves it unchanged.
    bool RecordRunTaking(CAppImage* state, bool hasPixels);
    // Takes the run back: when it pushed a step, that step becomes the
    // displayed image again (the old one is deleted) and true is returned;
    // the modified flag is put back as it was before the run. Does nothing
    // for a run already ended or reverted, or for a preview.
    bool RevertRun(CAppImage*& displayed);
    // The run's result stays; RevertRun no longer applies to it.
    void EndRun() { m_runOpen = false; }
    bool IsRunOpen() const { return m_runOpen; }

    bool IsModified() const { return m_modified; }
    // The flag alone; a state saved before is forgotten.
    void SetModified(bool modified)
    {
        m_modified = modified;
        m_savedAt = -1;
    }
    // The displayed image is now what its file holds: it is no longer
    // modified, and Undo or Redo back to it makes it so again. The steps
    // stay.
    void MarkSaved();

    int32_t Count() const { return m_count; }
    const CAppImage* Slot(int32_t index) const;

private:
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    void DropRedo();
    // Drops the oldest step when all are taken and the redo states; false
    // when nothing is to be recorded.
    bool MakeRoom(bool hasPixels);
    // Remembers, for RevertRun, the modified flag before the run.
    void BeginRun();

    CAppImage* m_slots[kSlots];
    int32_t m_count;
    bool m_modified;
    // The modified flag of the state below slot 0. Once the oldest step has
    // been dropped, that state is a command's result, so undoing everything
    // still leaves the image modified.
    bool m_baseModified;
    // The step count at which the displayed image is the saved file's, -1
    // when no state of the history is (none saved, or it was dropped).
    int32_t m_savedAt;
    bool m_runOpen;
    bool m_runPushed;
    bool m_runModifiedBefore;
};
