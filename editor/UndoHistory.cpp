/*
 * Stores undo and redo images in one array, split by m_count. Undo and Redo swap the displayed
 * pointer with a slot, so no pixels are copied. New steps pass through MakeRoom, and undoing or
 * redoing sets the modified flag by comparing m_count with m_savedAt. A run is opened by a record
 * call and closed by EndRun, RevertRun or Clear.
 */
#include "editor/UndoHistory.h"

#include <utility>

#include "image/AppImage.h"

CUndoHistory::CUndoHistory()
    : m_count(0), m_modified(false), m_baseModified(false), m_savedAt(-1), m_runOpen(false), m_runPushed(false),
      m_runModifiedBefore(false)
{
    for (CAppImage*& slot : m_slots)
        slot = nullptr;
}

CUndoHistory::~CUndoHistory()
{
    Clear();
}

void CUndoHistory::Clear()
{
    for (CAppImage*& slot : m_slots) {
        delete slot;
        slot = nullptr;
    }
    m_count = 0;
    m_savedAt = -1;
    m_runOpen = false;
}

void CUndoHistory::MarkSaved()
{
    m_modified = false;
    m_savedAt = m_count;
    // The state below the steps is no longer the file's.
    if (m_count > 0)
        m_baseModified = true;
}

void CUndoHistory::DropRedo()
{
    // A saved state above the count is among the redo states deleted here: saved at 5 and undone
    // to 3, it is lost.
    if (m_savedAt > m_count)
        m_savedAt = -1;
    for (int32_t i = m_count; i < kSlots; ++i) {
        delete m_slots[i];
        m_slots[i] = nullptr;
    }
}

bool CUndoHistory::MakeRoom(bool hasPixels)
{
    if (m_count >= kSlots) {
        delete m_slots[0];
        for (int32_t i = 1; i < kSlots; ++i)
            m_slots[i - 1] = m_slots[i];
        // Its pointer now sits one slot lower, and DropRedo would otherwise delete that image.
        m_slots[kSlots - 1] = nullptr;
        m_count = kSlots - 1;
        m_baseModified = true;
        // The saved state moved down a slot with the others, or went.
        if (m_savedAt >= 0)
            --m_savedAt;
    }
    DropRedo();
    if (!hasPixels)
        return false;
    // The first step holds the state that a count of 0 returns to, so its flag is remembered here.
    if (m_count == 0)
        m_baseModified = m_modified;
    return true;
}

bool CUndoHistory::Push(const CPxImage& state, bool hasPixels)
{
    if (!MakeRoom(hasPixels))
        return false;
    CAppImage* copy = new CAppImage();
    copy->CopyFrom(state, true, true, true);
    m_slots[m_count++] = copy;
    return true;
}

bool CUndoHistory::Undo(CAppImage*& displayed)
{
    if (!CanUndo())
        return false;
    --m_count;
    std::swap(displayed, m_slots[m_count]);
    // The saved state is tested before the base. After a save at 3 steps, undoing to 2 sets the
    // flag and Redo to 3 clears it.
    if (m_count == m_savedAt)
        m_modified = false;
    else if (m_count == 0)
        m_modified = m_baseModified;
    else if (m_savedAt >= 0)
        m_modified = true;
    return true;
}

bool CUndoHistory::Redo(CAppImage*& displayed)
{
    if (!CanRedo())
        return false;
    std::swap(displayed, m_slots[m_count]);
    ++m_count;
    m_modified = m_count != m_savedAt;
    return true;
}

void CUndoHistory::BeginRun()
{
    m_runOpen = true;
    m_runModifiedBefore = m_modified;
}

bool CUndoHistory::RecordRun(const CPxImage& state, bool hasPixels)
{
    BeginRun();
    m_runPushed = Push(state, hasPixels);
    // Set after Push, because MakeRoom may take the old flag for the base.
    m_modified = true;
    return m_runPushed;
}

bool CUndoHistory::RecordRunTaking(CAppImage* state, bool hasPixels)
{
    BeginRun();
    m_runPushed = MakeRoom(hasPixels);
    if (m_runPushed)
        m_slots[m_count++] = state;
    m_modified = true;
    return m_runPushed;
}

bool CUndoHistory::RevertRun(CAppImage*& displayed)
{
    if (!m_runOpen)
        return false;
    m_runOpen = false;
    m_modified = m_runModifiedBefore;
    if (!m_runPushed || m_count == 0)
        return false;
    --m_count;
    delete displayed;
    displayed = m_slots[m_count];
    // The step is now the displayed image, so the slot must not own it too or offer it to Redo.
    m_slots[m_count] = nullptr;
    return true;
}

const CAppImage* CUndoHistory::Slot(int32_t index) const
{
    if (index < 0 || index >= kSlots)
        return nullptr;
    return m_slots[index];
}
