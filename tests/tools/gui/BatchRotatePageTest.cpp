// The batch rotate page in a toolkit wizard over five pictures, driven by
// the real mouse and keyboard: the navigation buttons and position text,
// the quarter and half turn buttons, the angle's up-down arrows, the angle
// edit read quietly, the keep-size box, the shown colour stored through the
// swatch's posted notification (with one setting for all files, every file
// visited takes the common colour), and Next refused over no file.
#include "BatchPageTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "res/batch_pages_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tools/CurrentTask.h"
#include "tools/RotateTask.h"
#include "tools/gui/BatchRotatePage.h"
#include "tools/gui/OutputOptionPage.h"

using namespace batchpages;

namespace {

const COLORREF kColours[5] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0), RGB(128, 0, 128), RGB(0, 0, 0)};

class BatchRotatePageWindow : public RegistryFixture
{
protected:
    BatchRotatePageWindow() : RegistryFixture("OrvaneRotatePage") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        m_folder = apptest::MakeTempFolder("orvane-rotate-page");
        for (int i = 0; i < 5; i++) {
            const std::string path = m_folder + "\\p" + std::to_string(i) + ".bmp";
            ASSERT_TRUE(apptest::WriteBmp(path, 120 + 20 * i, 80, RGB(40 * i, 90, 200 - 30 * i)));
            m_paths.push_back(path);
        }
        MoveTo(CPoint(5, 5));
    }
    void TearDown() override
    {
        apptest::RemoveTree(m_folder);
        RegistryFixture::TearDown();
    }

    // The items the launcher would add, each with its own colour.
    void Fill(CBatchRotatePage& page)
    {
        for (int i = 0; i < 5; i++) {
            RotateItem* item = new RotateItem;
            item->path = m_paths[i].c_str();
            item->background = kColours[i];
            page.GetTask()->m_items.Add(item);
        }
    }

    std::string m_folder;
    std::vector<std::string> m_paths;
};

float EditAngle(HWND sheet) { return (float)atof(ItemText(sheet, IDC_ROT_ANGLE).c_str()); }

// A click on the upper or lower half of the up-down control.
void ClickSpin(HWND sheet, bool up)
{
    RECT r;
    ::GetWindowRect(PageItem(sheet, IDC_ROT_ANGLE_SPIN), &r);
    const int y = up ? r.top + (r.bottom - r.top) / 4 : r.bottom - (r.bottom - r.top) / 4 - 1;
    MoveTo(CPoint((r.left + r.right) / 2, y));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    ::Sleep(200);
}

TEST_F(BatchRotatePageWindow, NavigationAnglesAndTheQuietAngleEdit)
{
    CBatchRotatePage page;
    EXPECT_EQ(page.GetTask(), g_pCurrentTask);
    Fill(page);
    COutputOptionPage output;
    struct Seen {
        std::string firstPos, lastPos, fourthPos;
        bool firstButtons = false, lastButtons = false, noBoxAtMinus = false, shot = false;
        float after90 = 0, afterUp = 0, afterDowns = 0, typed = 0, previewAngle = 0, after180ccw = 0;
        float itemAngleAtMinus = 0;
        int pageAfterNext = -1;
    } seen;
    RunWizard({&page, &output}, [&](HWND sheet) {
        seen.firstPos = ItemText(sheet, IDC_ROT_POSITION);
        seen.firstButtons = !Enabled(sheet, IDC_ROT_FIRST) && !Enabled(sheet, IDC_ROT_PREVIOUS) &&
                            Enabled(sheet, IDC_ROT_NEXT) && Enabled(sheet, IDC_ROT_LAST);

        ClickPageControl(sheet, IDC_ROT_90CW);
        seen.after90 = EditAngle(sheet);
        ClickSpin(sheet, true);
        seen.afterUp = EditAngle(sheet);
        ClickSpin(sheet, false);
        ClickSpin(sheet, false);
        seen.afterDowns = EditAngle(sheet);

        SelectAllAndType(PageItem(sheet, IDC_ROT_ANGLE), "-");
        seen.noBoxAtMinus = WaitForMessageBox(sheet, 6) == nullptr;
        seen.itemAngleAtMinus = page.GetTask()->m_items[0]->angle;
        TypeText("33.5");  // completes "-33.5"
        ::Sleep(200);
        seen.typed = page.GetTask()->m_items[0]->angle;
        seen.previewAngle = page.GetPreview().GetAngle();
        seen.shot = SaveScreenArea(sheet, ShotPath("rotate-page.bmp"));

        ClickPageControl(sheet, IDC_ROT_LAST);
        seen.lastPos = ItemText(sheet, IDC_ROT_POSITION);
        seen.lastButtons = Enabled(sheet, IDC_ROT_FIRST) && Enabled(sheet, IDC_ROT_PREVIOUS) &&
                           !Enabled(sheet, IDC_ROT_NEXT) && !Enabled(sheet, IDC_ROT_LAST);
        ClickPageControl(sheet, IDC_ROT_PREVIOUS);
        seen.fourthPos = ItemText(sheet, IDC_ROT_POSITION);
        ClickPageControl(sheet, IDC_ROT_180CCW);
        ClickPageControl(sheet, IDC_ROT_KEEP_SIZE);
        seen.after180ccw = EditAngle(sheet);

        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        ::Sleep(300);
        seen.pageAfterNext = PageIndex(sheet);
    });
    EXPECT_EQ("1 of 5", seen.firstPos);
    EXPECT_TRUE(seen.firstButtons);
    EXPECT_FLOAT_EQ(90.0f, seen.after90);
    EXPECT_FLOAT_EQ(91.0f, seen.afterUp);
    EXPECT_FLOAT_EQ(89.0f, seen.afterDowns);
    EXPECT_TRUE(seen.noBoxAtMinus);
    EXPECT_FLOAT_EQ(89.0f, seen.itemAngleAtMinus);
    EXPECT_FLOAT_EQ(-33.5f, seen.typed);
    EXPECT_FLOAT_EQ(-33.5f, seen.previewAngle);
    EXPECT_TRUE(seen.shot);
    EXPECT_EQ("5 of 5", seen.lastPos);
    EXPECT_TRUE(seen.lastButtons);
    EXPECT_EQ("4 of 5", seen.fourthPos);
    EXPECT_FLOAT_EQ(-180.0f, seen.after180ccw);
    EXPECT_EQ(1, seen.pageAfterNext);

    const auto& items = page.GetTask()->m_items;
    EXPECT_FLOAT_EQ(-33.5f, items[0]->angle);
    EXPECT_FLOAT_EQ(-180.0f, items[3]->angle);
    EXPECT_EQ(1, items[3]->keepSize);
    for (int i : {1, 2, 4}) {
        EXPECT_FLOAT_EQ(0.0f, items[i]->angle) << i << ": showing a file does not store its angle";
        EXPECT_EQ(0, items[i]->keepSize) << i;
    }
    // Showing a file stored its own colour back: nothing crossed over.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(kColours[i], items[i]->background) << i;
}

TEST_F(BatchRotatePageWindow, WithOneSettingForAllEveryVisitedFileTakesTheCommonColour)
{
    CBatchRotatePage page;
    Fill(page);
    COutputOptionPage output;
    float shownAngle = 0;
    RunWizard({&page, &output}, [&](HWND sheet) {
        ClickPageControl(sheet, IDC_ROT_90CCW);
        ClickPageControl(sheet, IDC_ROT_ALL);
        ClickPageControl(sheet, IDC_ROT_NEXT);  // file 2
        ClickPageControl(sheet, IDC_ROT_NEXT);  // file 3
        ::Sleep(200);
        shownAngle = EditAngle(sheet);
        ClickPageControl(sheet, IDC_ROT_ALL);  // off again
    });
    CRotateTask* task = page.GetTask();
    EXPECT_EQ(0, task->m_useCommon);
    EXPECT_FLOAT_EQ(-90.0f, task->m_common.angle);
    EXPECT_EQ(kColours[0], task->m_common.background);
    EXPECT_FLOAT_EQ(-90.0f, shownAngle);
    // The swatch's posted change stored the shown (common) colour into each
    // file shown; the files never shown keep theirs.
    EXPECT_EQ(kColours[0], task->m_items[0]->background);
    EXPECT_EQ(kColours[0], task->m_items[1]->background);
    EXPECT_EQ(kColours[0], task->m_items[2]->background);
    EXPECT_EQ(kColours[3], task->m_items[3]->background);
    EXPECT_EQ(kColours[4], task->m_items[4]->background);
    // Angles are stored only by the user's own changes.
    EXPECT_FLOAT_EQ(-90.0f, task->m_items[0]->angle);
    EXPECT_FLOAT_EQ(0.0f, task->m_items[1]->angle);
}

// With the box on, the page shows the common setting; an angle chosen then
// is the one every file gets, not only the shown file's.
TEST_F(BatchRotatePageWindow, AnAngleChosenWithTheBoxOnIsTheCommonAngle)
{
    CBatchRotatePage page;
    Fill(page);
    COutputOptionPage output;
    float shownAngle = 0;
    RunWizard({&page, &output}, [&](HWND sheet) {
        ClickPageControl(sheet, IDC_ROT_ALL);
        ClickPageControl(sheet, IDC_ROT_180CW);
        ClickPageControl(sheet, IDC_ROT_NEXT);
        ::Sleep(200);
        shownAngle = EditAngle(sheet);
    });
    CRotateTask* task = page.GetTask();
    EXPECT_EQ(1, task->m_useCommon);
    EXPECT_FLOAT_EQ(180.0f, task->m_common.angle) << "the job would turn every file by the old common angle";
    EXPECT_FLOAT_EQ(180.0f, shownAngle);
}

TEST_F(BatchRotatePageWindow, ColourPickedForFileTwoStaysWithFileTwo)
{
    CBatchRotatePage page;
    Fill(page);
    COutputOptionPage output;
    COLORREF previewBack = 0;
    RunWizard({&page, &output}, [&](HWND sheet) {
        ClickPageControl(sheet, IDC_ROT_NEXT);  // file 2
        RECT button;
        ::GetWindowRect(PageItem(sheet, IDC_ROT_BACK_COLOR), &button);
        ClickWindow(PageItem(sheet, IDC_ROT_BACK_COLOR));
        ::Sleep(300);
        // The palette opens under the button; column 7, row 2 is RGB(51, 0, 102).
        MoveTo(CPoint(button.left + 1 + 7 * 10 + 4, button.bottom - 1 + 1 + 2 * 10 + 4));
        ::Sleep(100);
        Press(MOUSEEVENTF_LEFTDOWN);
        Press(MOUSEEVENTF_LEFTUP);
        ::Sleep(400);
        // Back to file 1 and forth again: each shows its own colour.
        ClickPageControl(sheet, IDC_ROT_FIRST);
        ClickPageControl(sheet, IDC_ROT_NEXT);
        ::Sleep(200);
        previewBack = page.GetTask()->m_items[1]->background;
    });
    const auto& items = page.GetTask()->m_items;
    EXPECT_EQ(RGB(51, 0, 102), items[1]->background);
    EXPECT_EQ(RGB(51, 0, 102), previewBack);
    EXPECT_EQ(kColours[0], items[0]->background);
    EXPECT_EQ(kColours[2], items[2]->background);
}

TEST_F(BatchRotatePageWindow, DraggingThePreviewStoresTheAngleAndShowsItInTheEdit)
{
    CBatchRotatePage page;
    Fill(page);
    COutputOptionPage output;
    float edit = -1, item = -1, preview = -1;
    RunWizard({&page, &output}, [&](HWND sheet) {
        RECT r;
        ::GetWindowRect(PageItem(sheet, IDC_ROT_PREVIEW), &r);
        const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // A quarter turn clockwise: from right of the centre to below it.
        MoveTo(CPoint(centre.x + 100, centre.y));
        ::Sleep(100);
        Press(MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 9; step++) {
            const double a = step * 10.0 * 3.14159265358979 / 180.0;
            MoveTo(CPoint(centre.x + (int)(100 * cos(a)), centre.y + (int)(100 * sin(a))));
            ::Sleep(60);
        }
        Press(MOUSEEVENTF_LEFTUP);
        ::Sleep(300);
        edit = EditAngle(sheet);
        item = page.GetTask()->m_items[0]->angle;
        preview = page.GetPreview().GetAngle();
    });
    EXPECT_NEAR(90.0f, item, 3.0f);
    EXPECT_FLOAT_EQ(preview, item);
    EXPECT_NEAR(item, edit, 0.001f);
    EXPECT_FLOAT_EQ(0.0f, page.GetTask()->m_items[1]->angle);
}

TEST_F(BatchRotatePageWindow, NextIsRefusedWithoutAnyFile)
{
    CBatchRotatePage page;
    COutputOptionPage output;
    int pageAfterNext = -1;
    std::string position;
    RunWizard({&page, &output}, [&](HWND sheet) {
        position = ItemText(sheet, IDC_ROT_POSITION);
        ClickWindow(::GetDlgItem(sheet, ID_WIZNEXT));
        ::Sleep(300);
        pageAfterNext = PageIndex(sheet);
    });
    EXPECT_EQ("", position);
    EXPECT_EQ(0, pageAfterNext);
}

}  // namespace
