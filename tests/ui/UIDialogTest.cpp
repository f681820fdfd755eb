// The toolkit dialog's background, read back from the screen at chosen
// pixels: a tiled bitmap, a bitmap larger than the dialog, one in a corner
// over a brush, a brush alone; static and check-box controls transparent
// on it while an edit keeps its own background; the bitmap deleted with
// the window when the dialog owns it.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Wnd.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/UIDialog.h"

using namespace uitest;

namespace {

// Resources of UIDialogTest.rc.
const UINT kTemplate = 27501;
const int kLabel = 27511;
const int kCheck = 27512;
const int kGroup = 27513;
const int kEdit = 27514;

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kBrush = RGB(250, 220, 120);

class CDialogApp : public CWinApp, public CUIWorkspace
{
public:
    explicit CDialogApp(LPCSTR title) : CWinApp(title), CUIWorkspace(TRUE) {}
};

// A bitmap of width x height: red left half, blue right half, a green
// bottom-right pixel that tells its corner.
HBITMAP MakeBitmap(int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ::SetPixel(memory, x, y, x < width / 2 ? kRed : kBlue);
    ::SetPixel(memory, width - 1, height - 1, kGreen);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

BOOL IsBitmapAlive(HBITMAP bitmap)
{
    BITMAP info = {};
    return ::GetObjectA(bitmap, sizeof(info), &info) != 0;
}

class UIDialogTest : public ::testing::Test
{
protected:
    UIDialogTest() : m_title(UniqueTitle("OrvaneUIDialog")), app(m_title.c_str()) {}

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(dialog.Create(kTemplate, nullptr));
        ::SetWindowPos(dialog.GetSafeHwnd(), HWND_TOPMOST, 150, 120, 0, 0, SWP_NOSIZE);
        dialog.ShowWindow(SW_SHOW);
        Pump(100);
    }
    void TearDown() override
    {
        if (Alive(&dialog))
            dialog.DestroyWindow();
        Pump(50);
    }

    // Repaints everything and reads the client area back.
    ClientShot Shot()
    {
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump(100);
        return ClientShot(dialog);
    }
    CRect ItemRect(int id)
    {
        CRect rect;
        dialog.GetDlgItem(id)->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        return rect;
    }
    CSize Client()
    {
        CRect client;
        dialog.GetClientRect(&client);
        return client.Size();
    }

    std::string m_title;
    CDialogApp app;
    CUIDialog dialog;
};

} // namespace

TEST_F(UIDialogTest, WithoutBackgroundTheDialogErasesAsUsual)
{
    const ClientShot shot = Shot();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, shot.At(Client().cx - 3, Client().cy - 3));
    EXPECT_FALSE(dialog.HasBackground());
}

TEST_F(UIDialogTest, TiledBitmapRepeatsFromTheTopLeftCorner)
{
    dialog.SetBackgroundImage(MakeBitmap(10, 8), CUIDialog::BackgroundTile);
    const ClientShot shot = Shot();
    SaveScreenArea(dialog.GetSafeHwnd(), "/tmp/e-uidialog-tiles.bmp");
    const CSize c = Client();
    struct Case
    {
        int x, y;
        COLORREF want;
    } cases[] = {
        {0, 0, kRed},   {4, 3, kRed},   {5, 3, kBlue},  {9, 6, kBlue},   {9, 7, kGreen},
        {10, 0, kRed},  {15, 0, kBlue}, {19, 15, kGreen}, {29, 23, kGreen}, {20, 16, kRed},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.want, shot.At(k.x, k.y)) << k.x << "," << k.y;
    // The tiles reach the far corner.
    const int lastX = (c.cx - 1) / 10 * 10;
    const int lastY = (c.cy - 1) / 8 * 8;
    EXPECT_EQ(kRed, shot.At(lastX, lastY));
}

TEST_F(UIDialogTest, BitmapLargerThanTheDialogIsDrawnOnceAtTheTopLeft)
{
    const CSize c = Client();
    dialog.SetBackgroundImage(MakeBitmap(c.cx * 2 + 40, c.cy + 30), CUIDialog::BackgroundTile);
    const ClientShot shot = Shot();
    EXPECT_EQ(kRed, shot.At(0, 0));
    EXPECT_EQ(kRed, shot.At(c.cx - 1, c.cy - 1)) << "the bitmap's red half covers the whole dialog";
    EXPECT_EQ(0, shot.Count(kBlue));
}

TEST_F(UIDialogTest, CornerBitmapsLieOnTheBrush)
{
    const CSize c = Client();
    struct Case
    {
        CUIDialog::BackgroundLocation where;
        CPoint green;    // the bitmap's bottom-right pixel
        CPoint brush;    // a point the brush shows through
    } cases[] = {
        {CUIDialog::BackgroundTopLeft, CPoint(19, 11), CPoint(c.cx - 2, c.cy - 2)},
        {CUIDialog::BackgroundTopRight, CPoint(c.cx - 1, 11), CPoint(2, c.cy - 2)},
        {CUIDialog::BackgroundBottomLeft, CPoint(19, c.cy - 1), CPoint(c.cx - 2, 2)},
        {CUIDialog::BackgroundBottomRight, CPoint(c.cx - 1, c.cy - 1), CPoint(2, 2)},
    };
    dialog.SetBackgroundColor(kBrush);
    for (const Case& k : cases) {
        dialog.SetBackgroundImage(MakeBitmap(20, 12), k.where);
        const ClientShot shot = Shot();
        EXPECT_EQ(kGreen, shot.At(k.green.x, k.green.y)) << k.where;
        EXPECT_EQ(kRed, shot.At(k.green.x - 19, k.green.y - 11)) << k.where;
        EXPECT_EQ(kBrush, shot.At(k.brush.x, k.brush.y)) << k.where;
        EXPECT_EQ(20 * 12 / 2 - 1, shot.Count(kBlue)) << k.where << ": drawn once";
    }
}

TEST_F(UIDialogTest, StaticsAndCheckBoxesAreTransparentOnTheBrushButEditsAreNot)
{
    dialog.SetBackgroundColor(kBrush);
    dialog.GetDlgItem(kEdit)->SetWindowText("");
    const ClientShot shot = Shot();
    EXPECT_EQ(kBrush, shot.At(2, 2));
    struct Case
    {
        int id;
        COLORREF inside;
        bool transparent;
        const char* what;
    } cases[] = {
        {kLabel, kBrush, true, "label"},
        {kCheck, kBrush, true, "check box"},
        {kGroup, kBrush, true, "group box"},
        {kEdit, ::GetSysColor(COLOR_WINDOW), false, "edit"},
    };
    for (const Case& k : cases) {
        const CRect r = ItemRect(k.id);
        // The right end of each control, past its text or check mark.
        const CPoint p(r.right - 4, r.bottom - 4);
        EXPECT_EQ(k.inside, shot.At(p.x, p.y)) << k.what;
        if (k.transparent)
            EXPECT_EQ(0, shot.Count(r, ::GetSysColor(COLOR_BTNFACE))) << k.what << ": no face colour";
    }
    SaveScreenArea(dialog.GetSafeHwnd(), "/tmp/e-uidialog-brush.bmp");

    // Without a background the controls paint their own face again.
    dialog.SetBackgroundColor((COLORREF)-1);
    const ClientShot plain = Shot();
    const CRect label = ItemRect(kLabel);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), plain.At(label.right - 4, label.bottom - 4));
}

TEST_F(UIDialogTest, BitmapIsDeletedWithTheWindowOnlyWhenOwned)
{
    HBITMAP owned = MakeBitmap(8, 8);
    HBITMAP kept = MakeBitmap(8, 8);
    dialog.SetBackgroundImage(kept, CUIDialog::BackgroundTile, FALSE);
    // Replacing a bitmap the dialog does not own leaves it alone.
    dialog.SetBackgroundImage(owned, CUIDialog::BackgroundTile, TRUE);
    EXPECT_TRUE(IsBitmapAlive(kept));
    dialog.DestroyWindow();
    EXPECT_FALSE(IsBitmapAlive(owned));
    EXPECT_EQ(nullptr, dialog.GetBackgroundImage());
    EXPECT_TRUE(IsBitmapAlive(kept));
    ::DeleteObject(kept);
}
