// Drag-and-drop plumbing without a mouse: offered data read back through
// the data object (and through the clipboard after the source is gone), the
// drop source's decisions, and a drop target fed through its interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/App.h"
#include "framework/Ole.h"

namespace {

// Copies the bytes into a new movable global block. The tests hand the block to CacheGlobalData
// and never free it themselves. The input must not be empty, since a movable block of size zero
// has no memory to lock.
HGLOBAL MakeGlobal(const std::string& bytes)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    return h;
}

// The bytes of a block, which is freed.
std::string TakeGlobal(HGLOBAL h)
{
    // A missing block becomes a marker string, so a table row can expect "no data" with the same
    // comparison as real bytes.
    if (h == nullptr)
        return "<none>";
    // GlobalSize may report more than was asked for at allocation, so the string can carry extra
    // bytes at its end. The copy has to be made before the block is unlocked and freed.
    std::string bytes(static_cast<const char*>(::GlobalLock(h)), ::GlobalSize(h));
    ::GlobalUnlock(h);
    ::GlobalFree(h);
    return bytes;
}

class OleTest : public ::testing::Test
{
protected:
    // Constructed with the fixture, so the application object exists before SetUp initialises the
    // framework. Each test gets a new one.
    CWinApp m_app{"OrvaneOleTest"};
    CLIPFORMAT m_cfButton = 0;
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(AfxOleInit());
        // Registered format numbers lie in 0xC000 to 0xFFFF, so the cast to the 16-bit CLIPFORMAT
        // loses nothing.
        m_cfButton = (CLIPFORMAT)::RegisterClipboardFormatA("Orvane test button");
    }
};

TEST_F(OleTest, OfferedDataReadsBackOnlyInItsFormats)
{
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, MakeGlobal(std::string("hello", 6)));
    // The explicit length keeps the zero byte and the one after it; built as a plain C string, the
    // data would stop after one byte.
    source.CacheGlobalData(m_cfButton, MakeGlobal(std::string("\x01\x00\x02", 3)));
    COleDataObject data;
    data.Attach(source.GetInterface(TRUE));

    struct Case
    {
        CLIPFORMAT cf;
        bool bAvailable;
        std::string bytes;
    };
    const Case cases[] = {
        {CF_TEXT, true, std::string("hello", 6)},
        {m_cfButton, true, std::string("\x01\x00\x02", 3)},
        {CF_BITMAP, false, "<none>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(data.IsDataAvailable(c.cf) != FALSE, c.bAvailable) << "format " << c.cf;
        // TakeGlobal frees what it reads, so a second equal read shows that each call hands out
        // its own copy and not the cached block.
        for (int nRead = 0; nRead < 2; ++nRead)
            EXPECT_EQ(TakeGlobal(data.GetGlobalData(c.cf)), c.bytes) << "format " << c.cf << ", read " << nRead;
    }

    IEnumFORMATETC* pEnum = nullptr;
    ASSERT_EQ(data.GetIDataObject(FALSE)->EnumFormatEtc(DATADIR_GET, &pEnum), S_OK);
    // Room for more than the two cached formats, so an unexpected extra one would raise nFetched
    // instead of being cut off.
    FORMATETC formats[4];
    ULONG nFetched = 0;
    pEnum->Next(4, formats, &nFetched);
    pEnum->Release();
    EXPECT_EQ(nFetched, 2u);

    // Caching a format again replaces its data.
    source.CacheGlobalData(CF_TEXT, MakeGlobal(std::string("bye", 4)));
    // The data object is still attached from before, so it must see the replacement without
    // attaching again.
    EXPECT_EQ(TakeGlobal(data.GetGlobalData(CF_TEXT)), std::string("bye", 4));
}

TEST_F(OleTest, ClipboardKeepsTheDataAfterTheSourceIsGone)
{
    {
        // The inner scope destroys the source before the clipboard is read.
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, MakeGlobal(std::string("clip", 5)));
        source.SetClipboard();
    }
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    ASSERT_TRUE(data.IsDataAvailable(CF_TEXT));
    // Only the first five bytes are compared, the text and its terminating zero, because the block
    // may come back larger than it was stored.
    EXPECT_EQ(TakeGlobal(data.GetGlobalData(CF_TEXT)).substr(0, 5), std::string("clip", 5));
    data.Release();
    ::OleSetClipboard(nullptr);
}

// A bitmap put on the clipboard the plain way (SetClipboardData) is read
// through the OLE clipboard as a GDI handle, the medium it travels in.
TEST_F(OleTest, ClipboardBitmapReadsAsGdiHandle)
{
    HDC screen = ::GetDC(nullptr);
    // Width and height differ so that swapped dimensions would show. The pixel set below, (4, 2),
    // is the last one of a 5 by 3 bitmap.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 5, 3);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SetPixel(dc, 4, 2, RGB(255, 0, 0));
    ::SelectObject(dc, old);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // On success the system owns the bitmap, so the test does not delete it. It was selected out
    // of the DC beforehand.
    ASSERT_TRUE(::SetClipboardData(CF_BITMAP, bitmap) != nullptr);
    ::CloseClipboard();

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_BITMAP)) << "CF_BITMAP is offered as TYMED_GDI";
    EXPECT_EQ(nullptr, data.GetGlobalData(CF_BITMAP)) << "global memory is not its medium";
    STGMEDIUM medium = {};
    ASSERT_TRUE(data.GetData(CF_BITMAP, &medium));
    EXPECT_EQ((DWORD)TYMED_GDI, medium.tymed);
    BITMAP info = {};
    ASSERT_NE(0, ::GetObjectA(medium.hBitmap, sizeof(info), &info));
    EXPECT_EQ(5, info.bmWidth);
    EXPECT_EQ(3, info.bmHeight);
    // The old object is selected back before ReleaseStgMedium, because a bitmap still selected
    // into a DC cannot be deleted.
    old = ::SelectObject(dc, medium.hBitmap);
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 4, 2));
    ::SelectObject(dc, old);
    ::ReleaseStgMedium(&medium);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    data.Release();
    ::OleSetClipboard(nullptr);
}

TEST_F(OleTest, DropSourceDropsOnReleaseAndCancelsOnEscapeOrTheOtherButton)
{
    struct Case
    {
        BOOL bEscape;
        DWORD dwKeys;
        SCODE expected;
    };
    // S_OK lets the drag go on. Escape cancels even with the left button held, and so does the
    // right button joining it; with no button down the data is dropped.
    const Case cases[] = {
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_LBUTTON | MK_SHIFT, S_OK},
        {FALSE, 0, DRAGDROP_S_DROP},
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
    };
    COleDropSource source;
    for (const Case& c : cases)
        EXPECT_EQ(source.GetInterface()->QueryContinueDrag(c.bEscape, c.dwKeys), c.expected)
            << "escape " << c.bEscape << " keys " << c.dwKeys;
}

// Records what the drop target passes to its overridables and answers with preset results. m_cf
// must be set before the first drag, since it decides whether OnDragOver accepts.
class CRecordingTarget : public COleDropTarget
{
public:
    CPoint m_ptLast{-1, -1};
    bool m_bSawButton = false;
    bool m_bLeft = false;
    BOOL m_bAccept = TRUE;
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point) override
    {
        m_ptLast = point;
        m_bSawButton = pDataObject->IsDataAvailable(m_cf) != FALSE;
        // Offers copy and move together, leaving the caller to narrow them to what the source
        // allows.
        return m_bSawButton ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd*) override { m_bLeft = true; }
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint point) override
    {
        m_ptLast = point;
        return m_bAccept;
    }
    CLIPFORMAT m_cf = 0;
};

TEST_F(OleTest, DropTargetSeesClientPointsAndLimitsTheEffect)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                             nullptr));
    CRecordingTarget target;
    target.m_cf = m_cfButton;
    ASSERT_TRUE(target.Register(&wnd));
    EXPECT_FALSE(target.Register(&wnd)) << "registered twice";

    COleDataSource source;
    source.CacheGlobalData(m_cfButton, MakeGlobal("b"));
    // IDropTarget receives screen coordinates, so the client point is converted here and must come
    // back as (20, 30) in the overrides.
    POINT ptClient = {20, 30};
    ::ClientToScreen(wnd.m_hWnd, &ptClient);
    POINTL pt = {ptClient.x, ptClient.y};

    struct Case
    {
        const char* pszName;
        DWORD dwAllowed;
        BOOL bAccept;
        DWORD dwExpected;
    };
    // The target offers copy and move, 1 | 2 = 3. Allowing move (2) leaves 3 & 2 = 2; allowing
    // link (4) leaves 3 & 4 = 0. In the last row copy would remain, but OnDrop returns FALSE and
    // the effect must be none.
    const Case cases[] = {
        {"source allows move only", DROPEFFECT_MOVE, TRUE, DROPEFFECT_MOVE},
        {"source allows link only", DROPEFFECT_LINK, TRUE, DROPEFFECT_NONE},
        {"target refuses the drop", DROPEFFECT_COPY, FALSE, DROPEFFECT_NONE},
    };
    IDropTarget* pTarget = target.GetInterface();
    for (const Case& c : cases)
    {
        target.m_bAccept = c.bAccept;
        DWORD dwEffect = c.dwAllowed;
        // The recording target has no OnDragEnter of its own, so its fields are filled only if
        // DragEnter leads to OnDragOver.
        ASSERT_EQ(pTarget->DragEnter(source.GetInterface(), MK_LBUTTON, pt, &dwEffect), S_OK);
        EXPECT_TRUE(target.m_bSawButton) << c.pszName;
        EXPECT_EQ(target.m_ptLast, CPoint(20, 30)) << c.pszName << ": point not in client coordinates";
        // The effect is both input and output: DragEnter may have overwritten it, so the allowed
        // set is restored before Drop.
        dwEffect = c.dwAllowed;
        ASSERT_EQ(pTarget->Drop(source.GetInterface(), 0, pt, &dwEffect), S_OK);
        EXPECT_EQ(dwEffect, c.dwExpected) << c.pszName;
    }
    DWORD dwEffect = DROPEFFECT_COPY;
    // A fresh drag that ends without a drop, so that DragLeave has something to leave.
    pTarget->DragEnter(source.GetInterface(), MK_LBUTTON, pt, &dwEffect);
    pTarget->DragLeave();
    EXPECT_TRUE(target.m_bLeft);

    // Done while the window still exists, since revoking needs a valid handle.
    target.Revoke();
    EXPECT_EQ(target.m_hWnd, (HWND) nullptr);
    wnd.DestroyWindow();
}

} // namespace
