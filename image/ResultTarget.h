// Where a processing operation builds its result: in the caller's
// destination image, which receives it while the source stays as it was, or
// in a temporary whose buffers replace the source's content at the end.
// Internal to the library's operations.
#ifndef ORVANE_IMAGE_RESULTTARGET_H
#define ORVANE_IMAGE_RESULTTARGET_H

#include <cstdint>

#include "image/Image.h"

class CPxResultTarget {
public:
    // A destination that is the source itself counts as none.
    CPxResultTarget(CPxImage& source, CPxImage* destination)
        : m_source(source), m_destination(destination == &source ? nullptr : destination),
          m_temporary(IMAGE_TYPE_UNKNOWN), m_target(m_destination ? m_destination : &m_temporary)
    {
    }
    CPxResultTarget(const CPxResultTarget&) = delete;
    CPxResultTarget& operator=(const CPxResultTarget&) = delete;

    CPxImage& Image() { return *m_target; }
    bool HasDestination() const { return m_destination != nullptr; }

    // A new width x height bitmap of the given depth and the source's type,
    // with the source's settings (when the target holds no bitmap yet) and
    // its first paletteEntries palette entries. Rows are zeroed, so no row
    // padding is left uninitialised.
    bool Allocate(int32_t width, int32_t height, uint32_t depth, uint32_t paletteEntries)
    {
        m_target->CopyInfoFrom(m_source);
        if (!m_target->AllocateDib(static_cast<uint32_t>(width), height, depth, m_source.Type()))
            return Fail(m_target->LastError());
        m_target->SetPaletteEntries(m_source.PaletteEntries(), paletteEntries);
        m_target->FillBits(0);
        return true;
    }

    // For operations that write into a bitmap shaped like the source's: the
    // temporary becomes a copy of the source; a destination keeps the copy
    // it is expected to hold, and is made one when its shape differs.
    bool CopyOfSource(bool copyPixels, bool copySelection)
    {
        CPxImage& t = *m_target;
        if (!m_destination || !SameShape(t))
            t.CopyFrom(m_source, copyPixels, copySelection, true);
        if (!SameShape(t))
            return Fail(t.LastError());
        return true;
    }

    // The reason goes to the source, where the caller looks for it.
    bool Fail(const char* reason)
    {
        if (reason && reason != m_source.LastError())
            m_source.SetLastError(reason);
        return false;
    }

    // Moves a temporary's result into the source; false only when the source
    // is a ghost that cannot take it.
    bool Deliver()
    {
        if (m_destination)
            return true;
        return m_source.TakeOver(m_temporary);
    }

private:
    bool SameShape(const CPxImage& t) const
    {
        return t.HasPixels() && t.Width() == m_source.Width() && t.Height() == m_source.Height() &&
               t.BitsPerPixel() == m_source.BitsPerPixel();
    }

    CPxImage& m_source;
    CPxImage* m_destination;
    CPxImage m_temporary;
    CPxImage* m_target;
};

#endif
