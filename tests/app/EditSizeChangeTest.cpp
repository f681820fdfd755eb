// Commands that give the picture a new bitmap (another size or depth) in the
// real editor frame, read back from the screen: a crop dragged with the
// mouse on a large JPEG at Fit Image and applied by Enter, looked at while
// the run is held with the crop built and again after it, after Undo, Redo
// and a repaint; and every size- or depth-changing command at several zooms
// on a large and a small picture, looked at the same way. While such a run
// goes the view shows the picture as it was; once it is over, the result.
#include "tests/app/EditorTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/EffectParams.h"
#include "editor/EffectWorker.h"
#include "res/editor_ids.h"

using namespace edittest;
using namespace uitest;

namespace {

class EditSizeChangeTest : public EffectRunFixture
{
protected:
    // A key the user presses, handled before this returns.
    void PressKey(WORD vk, WORD modifier = 0)
    {
        if (modifier)
            Chord(modifier, vk);
        else
            Key(vk);
        ASSERT_TRUE(InputTaken::Wait(view->GetSafeHwnd()));
    }

    // Paints the whole view now, as an uncovered window is.
    void Repaint() { view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

    // Empty when the view's client shows `picture` laid over imageRect (in
    // client coordinates, as ImageRectInView gives it); otherwise where
    // and what differs. Points on a grid over the part of the rectangle
    // inside the client are compared with the picture's pixel there or a
    // neighbour (a stretch picks one pixel of those a screen pixel covers).
    std::string ScreenShows(const CPxImage& picture, const CRect& imageRect) const
    {
        CRect client;
        view->GetClientRect(&client);
        CRect area;
        area.IntersectRect(&client, &imageRect);
        area.DeflateRect(3, 3);
        if (area.Width() < 8 || area.Height() < 8 || !picture.HasPixels())
            return "no picture area to compare";
        const std::vector<DWORD> screen = ReadPixels(view->GetSafeHwnd(), 0, 0, client.Width(), client.Height());
        const int32_t w = picture.Width(), h = picture.Height();
        const int32_t rw = std::max<int32_t>(1, imageRect.Width()), rh = std::max<int32_t>(1, imageRect.Height());
        const int32_t reachX = w / rw + 1, reachY = h / rh + 1;
        for (int j = 0; j <= 10; ++j) {
            for (int i = 0; i <= 14; ++i) {
                const int vx = area.left + (area.Width() - 1) * i / 14;
                const int vy = area.top + (area.Height() - 1) * j / 10;
                const DWORD s = screen[(size_t)vy * client.Width() + vx];
                const int sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
                const int32_t ix = (int32_t)((int64_t)(vx - imageRect.left) * w / rw);
                const int32_t iy = (int32_t)((int64_t)(vy - imageRect.top) * h / rh);
                bool matched = false;
                PxRGBQuad seen = {};
                for (int32_t dy = -reachY; dy <= reachY && !matched; ++dy) {
                    for (int32_t dx = -reachX; dx <= reachX && !matched; ++dx) {
                        const int32_t x = std::clamp(ix + dx, 0, w - 1), y = std::clamp(iy + dy, 0, h - 1);
                        const PxRGBQuad p = picture.PeekPixelColor(x, h - 1 - y);
                        if (dx == 0 && dy == 0)
                            seen = p;
                        matched = std::abs(p.rgbRed - sr) <= 12 && std::abs(p.rgbGreen - sg) <= 12 &&
                               std::abs(p.rgbBlue - sb) <= 12;
                    }
                }
                if (!matched) {
                    char text[200];
                    std::snprintf(text, sizeof text,
                                  "view (%d, %d) shows %d,%d,%d where the %dx%d picture has %d,%d,%d at (%d, %d)", vx,
                                  vy, sr, sg, sb, w, h, seen.rgbRed, seen.rgbGreen, seen.rgbBlue, ix, iy);
                    return text;
                }
            }
        }
        return "";
    }

    // The view shows its own picture where it says it lies.
    std::string ScreenShowsImage() const { return ScreenShows(view->GetImage(), view->ImageRectInView()); }

    // At Fit Image the whole picture is in the client, and one of its sides
    // comes within the margin of the client's (or it is shown at full
    // size, which fitting never exceeds).
    bool Fitted() const
    {
        CRect client;
        view->GetClientRect(&client);
        const CRect r = view->ImageRectInView();
        const bool inside = r.left >= client.left - 1 && r.top >= client.top - 1 && r.right <= client.right + 1 &&
                            r.bottom <= client.bottom + 1;
        const bool across = client.Width() - r.Width() <= 12 || client.Height() - r.Height() <= 12;
        const bool fullSize = view->GetZoom().num == view->GetZoom().den;
        return inside && (across || fullSize);
    }

    // Serves messages until the held worker is waiting with its result
    // built.
    bool WaitUntilHeld() { return PumpUntil([] { return IsEffectRunHeld(); }, 60000); }
};

}  // namespace

TEST_F(EditSizeChangeTest, ACropDraggedAtFitImageOnALargeJpegShowsThePictureItHasAtEveryStep)
{
    ASSERT_TRUE(WritePicture(File("large.jpg"), 4800, 3600, RGB(0, 0, 90), IMAGE_TYPE_JPG, true));
    ASSERT_TRUE(OpenEditor({File("large.jpg")}, 0));
    ASSERT_EQ(4800, view->GetImage().Width());
    ASSERT_EQ(kZoomModeFitImage, view->GetZoomMode());
    ASSERT_TRUE(Fitted());
    CAppImage original;
    original.CopyFrom(view->GetImage(), true, false, false);

    ASSERT_TRUE(Command(ID_TOOL_CROP));
    const CRect before = view->ImageRectInView();
    Drag(before.TopLeft() + CPoint(before.Width() * 3 / 10, before.Height() / 4),
         before.TopLeft() + CPoint(before.Width() * 7 / 10, before.Height() * 3 / 4));
    const CRect crop = view->m_cropRect;
    ASSERT_FALSE(crop.IsRectEmpty());
    ASSERT_GT(crop.Width(), 1500);
    ASSERT_GT(crop.Height(), 1500);
    CAppImage expected;
    ASSERT_TRUE(original.Crop(crop.left, crop.top, crop.right, crop.bottom, &expected));

    // Enter runs the crop; the worker stops once the crop is built, before
    // the run is over: the view still shows the whole picture as it was.
    HoldEffectRunAt(100);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntilHeld());
    ASSERT_TRUE(view->IsBusy());
    Repaint();
    EXPECT_EQ("", ScreenShows(original, before)) << "while the crop is built";
    EditorScreenshot(frameWindow, "editor_crop_held.bmp");

    ReleaseEffectRun();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(::IsWindow(frameWindow));
    ASSERT_EQ(expected.Width(), view->GetImage().Width());
    ASSERT_EQ(expected.Height(), view->GetImage().Height());
    EXPECT_TRUE(Fitted());
    EXPECT_EQ("", ScreenShows(expected, view->ImageRectInView())) << "after the crop";
    EditorScreenshot(frameWindow, "editor_crop_done.bmp");

    struct Step
    {
        const char* name;
        WORD key;
        const CPxImage* shows;
    } steps[] = {
        {"undo", 'Z', &original},
        {"redo", 'Y', &expected},
        {"undo again", 'Z', &original},
        {"redo again", 'Y', &expected},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        PressKey(s.key, VK_CONTROL);
        ASSERT_TRUE(WaitForIdle());
        ASSERT_EQ(s.shows->Width(), view->GetImage().Width());
        EXPECT_TRUE(Fitted());
        EXPECT_EQ("", ScreenShows(*s.shows, view->ImageRectInView()));
        Repaint();
        EXPECT_EQ("", ScreenShows(*s.shows, view->ImageRectInView())) << "repainted";
    }
}

TEST_F(EditSizeChangeTest, CommandsThatChangeSizeOrDepthShowTheSourceWhileTheyRunAndTheirResultAfter)
{
    enum Shape { SameSize, Cropped, Resized, Turned, Grown };
    struct Run
    {
        const char* name;
        UINT id;
        float slots[5];  // the run's parameters, before the picture's size is known
        Shape shape;
        int32_t depth;
        // Shows the new bitmap from its first progress report on.
        bool resultFromFirstReport;
        // A command run first, so that this one has something to change.
        UINT before;
    } runs[] = {
        {"crop", ID_TOOL_CROP, {}, Cropped, 24, false, 0},
        {"image size", ID_IMAGE_SIZE, {}, Resized, 24, true, 0},
        {"rotate clockwise", ID_IMAGE_ROTATE_CW, {}, Turned, 24, false, 0},
        {"rotate anticlockwise", ID_IMAGE_ROTATE_CCW, {}, Turned, 24, false, 0},
        {"free rotation by 30 degrees", ID_IMAGE_FREE_ROTATE, {3000, 0, 0, 0, 0}, Grown, 24, true, 0},
        {"black and white", ID_IMAGE_BLACK_WHITE, {}, SameSize, 1, false, 0},
        {"grayscale", ID_IMAGE_GRAYSCALE, {}, SameSize, 8, false, 0},
        {"256 colors", ID_IMAGE_256_COLORS, {}, SameSize, 8, false, 0},
        {"true colors from grayscale", ID_IMAGE_TRUE_COLORS, {}, SameSize, 24, false, ID_IMAGE_GRAYSCALE},
        {"threshold", ID_EFFECT_THRESHOLD, {500, 0, 0, 0, 0}, SameSize, 1, false, 0},
        {"mosaic", ID_EFFECT_MOSAIC, {100, 0, 0, 0, 0}, SameSize, 24, false, 0},
    };
    struct Picture
    {
        const char* name;
        int32_t width, height;
        std::vector<UINT> zooms;
    } pictures[] = {
        {"large", 2400, 1800, {ID_ZOOM_FIT_IMAGE, ID_ZOOM_FULL_SIZE, ID_ZOOM_FIT_HEIGHT}},
        {"small", 300, 200, {ID_ZOOM_FIT_IMAGE, ID_ZOOM_FULL_SIZE}},
    };
    for (const Picture& pic : pictures) {
        const std::string path = File((std::string(pic.name) + ".bmp").c_str());
        ASSERT_TRUE(WritePicture(path, pic.width, pic.height, RGB(0, 0, 90), IMAGE_TYPE_BMP, true));
        ASSERT_TRUE(OpenEditor({path}, 0));
        for (UINT zoom : pic.zooms) {
            ASSERT_TRUE(Command(zoom));
            for (const Run& c : runs) {
                SCOPED_TRACE(std::string(pic.name) + " picture, zoom command " + std::to_string(zoom) + ", " +
                             c.name);
                if (c.before != 0)
                    ASSERT_TRUE(Command(c.before));
                CAppImage source;
                source.CopyFrom(view->GetImage(), true, false, false);
                const int32_t w = source.Width(), h = source.Height();
                const CRect before = view->ImageRectInView();

                g_effectParams = EffectParams();
                for (int i = 0; i < 5; ++i)
                    g_effectParams.slot[i] = c.slots[i];
                if (c.shape == Cropped) {
                    g_effectParams.slot[0] = float(w / 4);
                    g_effectParams.slot[1] = float(h / 4);
                    g_effectParams.slot[2] = float(w * 3 / 4);
                    g_effectParams.slot[3] = float(h * 3 / 4);
                } else if (c.shape == Resized) {
                    g_effectParams.slot[0] = float(w * 3 / 4);
                    g_effectParams.slot[1] = float(h / 2);
                }

                HoldEffectRunAt(100);
                ASSERT_TRUE(view->StartEffect(c.id, TRUE, FALSE));
                ASSERT_TRUE(WaitUntilHeld());
                Repaint();
                if (c.resultFromFirstReport)
                    EXPECT_EQ("", ScreenShowsImage()) << "while held: the result as it is built";
                else
                    EXPECT_EQ("", ScreenShows(source, before)) << "while held: the picture before the run";
                ReleaseEffectRun();
                ASSERT_TRUE(WaitForIdle());
                ASSERT_TRUE(::IsWindow(frameWindow));

                const CAppImage& result = view->GetImage();
                EXPECT_EQ(c.depth, (int32_t)result.BitsPerPixel());
                switch (c.shape) {
                case SameSize: EXPECT_EQ(CSize(w, h), CSize(result.Width(), result.Height())); break;
                case Cropped:
                    EXPECT_EQ(CSize(w * 3 / 4 - w / 4, h * 3 / 4 - h / 4), CSize(result.Width(), result.Height()));
                    break;
                case Resized: EXPECT_EQ(CSize(w * 3 / 4, h / 2), CSize(result.Width(), result.Height())); break;
                case Turned: EXPECT_EQ(CSize(h, w), CSize(result.Width(), result.Height())); break;
                case Grown: EXPECT_TRUE(result.Width() > w && result.Height() > h); break;
                }
                CAppImage after;
                after.CopyFrom(result, true, false, false);
                if (zoom == ID_ZOOM_FIT_IMAGE)
                    EXPECT_TRUE(Fitted());
                EXPECT_EQ("", ScreenShows(after, view->ImageRectInView())) << "after the run";

                PressKey('Z', VK_CONTROL);
                ASSERT_TRUE(WaitForIdle());
                EXPECT_EQ(w, view->GetImage().Width());
                EXPECT_EQ("", ScreenShows(source, view->ImageRectInView())) << "after undo";
                PressKey('Y', VK_CONTROL);
                ASSERT_TRUE(WaitForIdle());
                EXPECT_EQ(after.Width(), view->GetImage().Width());
                EXPECT_EQ("", ScreenShows(after, view->ImageRectInView())) << "after redo";
                Repaint();
                EXPECT_EQ("", ScreenShows(after, view->ImageRectInView())) << "repainted";

                // Back to the picture as it opened for the next command.
                while (view->m_history.CanUndo())
                    ASSERT_TRUE(Command(ID_EDITOR_UNDO));
                ASSERT_EQ(24u, view->GetImage().BitsPerPixel());
            }
        }
    }
}
