// Document templates: their shared menu and accelerators, and the
// application's list of them that the toolkit walks.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/DocTemplate.h"
#include "framework/Frame.h"
#include "res/resource.h"
#include "res/frame_ids.h"

#include <vector>

namespace {

// Counts its deletions, so that the list's ownership shows.
class CCountedTemplate : public CMultiDocTemplate
{
public:
    explicit CCountedTemplate(UINT nID, int* pDeleted)
        : CMultiDocTemplate(nID, nullptr, RUNTIME_CLASS(CFrameWnd), nullptr), m_pDeleted(pDeleted)
    {
    }
    ~CCountedTemplate() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

std::vector<CDocTemplate*> Walk(const CWinApp& app)
{
    std::vector<CDocTemplate*> seen;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos != nullptr;)
        seen.push_back(app.GetNextDocTemplate(pos));
    return seen;
}

TEST(DocTemplateTest, AnApplicationWithoutTemplatesHasAnEmptyList)
{
    CWinApp app("OrvaneNoTemplatesTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    EXPECT_EQ(app.GetFirstDocTemplatePosition(), nullptr);
    EXPECT_TRUE(Walk(app).empty());
}

// The resources of the template's id give its menu and accelerators; an id
// with only a menu leaves the table null, an unknown id leaves both null.
TEST(DocTemplateTest, AddingATemplateLoadsItsSharedResources)
{
    int deleted = 0;
    CCountedTemplate* pKept = nullptr;
    {
        CWinApp app("OrvaneTemplateResourcesTest");
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        const struct
        {
            UINT id;
            bool menu;
            bool accel;
        } cases[] = {
            {IDR_MAINFRAME, true, true},
            {IDR_UI_BUTTON_MENU, true, false},
            {0x7F00, false, false},
        };
        std::vector<CCountedTemplate*> added;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.id);
            CCountedTemplate* pTemplate = new CCountedTemplate(c.id, &deleted);
            EXPECT_EQ(pTemplate->m_hMenuShared, nullptr);
            app.AddDocTemplate(pTemplate);
            EXPECT_EQ(pTemplate->m_hMenuShared != nullptr, c.menu);
            EXPECT_EQ(pTemplate->m_hAccelTable != nullptr, c.accel);
            if (c.menu)
                EXPECT_TRUE(::IsMenu(pTemplate->m_hMenuShared));
            added.push_back(pTemplate);
        }
        // The main frame's accelerator: F1 runs 57664.
        ACCEL entry = {};
        ASSERT_EQ(::CopyAcceleratorTableA(added[0]->m_hAccelTable, &entry, 1), 1);
        EXPECT_EQ(entry.key, VK_F1);
        EXPECT_EQ(entry.cmd, 57664);

        // The walk gives them in the order they were added.
        std::vector<CDocTemplate*> seen = Walk(app);
        ASSERT_EQ(seen.size(), added.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], added[i]);
        EXPECT_TRUE(seen[0]->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)));
        EXPECT_TRUE(seen[0]->IsKindOf(RUNTIME_CLASS(CDocTemplate)));
        EXPECT_EQ(seen[0]->m_pFrameClass, RUNTIME_CLASS(CFrameWnd));
        EXPECT_EQ(deleted, 0);

        // A template the application keeps for itself stays alive.
        added[2]->m_bAutoDelete = FALSE;
        pKept = added[2];
    }
    // The other two went with the application.
    EXPECT_EQ(deleted, 2);
    delete pKept;
    EXPECT_EQ(deleted, 3);
}

}  // namespace
