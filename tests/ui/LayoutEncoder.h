// The docking layout's stored bytes, written from the stored format for the
// tests to compare with what the code writes: little-endian DWORDs and
// WORDs, rectangles, short strings, class records, tab records, and the
// slider and pane-tree records of a group.
#pragma once

#include <windows.h>
#include <string.h>

#include "framework/File.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/Slider.h"
#include "UiTestSupport.h"

namespace uitest {

inline void PutDword(Bytes& bytes, DWORD value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back((BYTE)(value >> (8 * i)));
}

struct Encoder
{
    Bytes bytes;

    Encoder& Int(int value)
    {
        PutDword(bytes, (DWORD)value);
        return *this;
    }
    Encoder& Word(WORD value)
    {
        bytes.push_back((BYTE)value);
        bytes.push_back((BYTE)(value >> 8));
        return *this;
    }
    Encoder& Rect(const CRect& rect) { return Int(rect.left).Int(rect.top).Int(rect.right).Int(rect.bottom); }
    // A short framework string: its length in one byte, then the characters.
    Encoder& Text(const char* text)
    {
        bytes.push_back((BYTE)strlen(text));
        bytes.insert(bytes.end(), text, text + strlen(text));
        return *this;
    }
    // A class met for the first time: the new-class tag, the schema word,
    // the name's length and the name.
    Encoder& NewClass(const char* name, WORD schema)
    {
        Word(0xFFFF).Word(schema).Word((WORD)strlen(name));
        bytes.insert(bytes.end(), name, name + strlen(name));
        return *this;
    }
    // A class met before, by its index in the archive's map.
    Encoder& ClassRef(WORD index) { return Word((WORD)(0x8000 | index)); }
    Encoder& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // One tab of a tab window's record; every tab here is detachable and
    // keeps the default colours.
    Encoder& Tab(const char* label, BOOL visible, int id)
    {
        return Text(label).Int(visible ? 1 : 0).Int(id).Int(1).Int(-1).Int(-1);
    }
};

inline Bytes WholeFile(CMemFile& file)
{
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

inline CRect RectInParent(CWnd* wnd)
{
    CRect rect;
    wnd->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(wnd->m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

void EncodeSlider(Encoder& e, CUISlider* slider);

// A container: its two pane ids (0 for none), its slider (0, or the id and
// the slider's record), then each child behind a 0/1 flag.
inline void EncodeNode(Encoder& e, CUIBarContainer* node)
{
    for (BOOL left : {TRUE, FALSE}) {
        CUIDockingControlBar* bar = node->GetBar(left);
        e.Int(bar != nullptr ? bar->GetDlgCtrlID() : 0);
    }
    CUISlider* slider = node->GetSlider();
    e.Int(slider != nullptr ? slider->GetSliderId() : 0);
    if (slider != nullptr)
        EncodeSlider(e, slider);
    for (BOOL left : {TRUE, FALSE}) {
        CUIBarContainer* child = node->GetChild(left);
        e.Int(child != nullptr ? 1 : 0);
        if (child != nullptr)
            EncodeNode(e, child);
    }
}

// A slider: its bar fields, its own twelve values, and when it owns a
// group, the group's tree and pane ids.
inline void EncodeSlider(Encoder& e, CUISlider* slider)
{
    e.Int((int)(slider->GetCurrentAlignment() & CBRS_ALIGN_ANY)).Int(slider->IsBarVisible() ? 1 : 0);
    e.Int(slider->GetSliderId()).Int(slider->GetResizeStep()).Rect(RectInParent(slider));
    e.Int(slider->IsWindowVisible() ? 1 : 0).Int((int)slider->GetSliderStyle()).Int(slider->GetThickness());
    e.Int(slider->OwnsManager() ? 1 : 0).Int(slider->GetMinOffset()).Int(slider->GetMaxOffset());
    if (!slider->OwnsManager())
        return;
    CUIBarContainerManager* manager = slider->GetContainerManager();
    EncodeNode(e, manager->GetRoot());
    const std::vector<CUIDockingControlBar*> panes = manager->GetBars();
    e.Int((int)panes.size());
    for (CUIDockingControlBar* pane : panes)
        e.Int(pane->GetDlgCtrlID());
}

} // namespace uitest
