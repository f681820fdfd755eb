// Extra controls and windows that bars and frames recognise by class.
#include <gtest/gtest.h>

#include "ui/extras/CaptionBar.h"
#include "ui/extras/ExtraRecords.h"

namespace {

TEST(ExtraRecordsTest, RecordsAreFoundByNameWithTheirBases)
{
    const struct
    {
        CRuntimeClass* cls;
        const char* name;
        CRuntimeClass* base;
        // False where the class has no factory: CreateObject then returns null, as the
        // CUIMainClientAreaWnd row expects.
        bool creatable;
    } cases[] = {
        {RUNTIME_CLASS(CUIDropDownToolbarButton), "CUIDropDownToolbarButton", RUNTIME_CLASS(CUIToolbarButton), true},
        {RUNTIME_CLASS(CUIPrintPreviewToolBar), "CUIPrintPreviewToolBar", RUNTIME_CLASS(CUIToolBar), true},
        {RUNTIME_CLASS(CUIDropDownToolBar), "CUIDropDownToolBar", RUNTIME_CLASS(CUIToolBar), true},
        {RUNTIME_CLASS(CUIPrintPreviewView), "CUIPrintPreviewView", RUNTIME_CLASS(CPreviewView), true},
        {RUNTIME_CLASS(CUIMainClientAreaWnd), "CUIMainClientAreaWnd", RUNTIME_CLASS(CWnd), false},
        {RUNTIME_CLASS(CUICaptionBar), "CUICaptionBar", RUNTIME_CLASS(CUIControlBar), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        // The lookup must give back the very record RUNTIME_CLASS names, so the pointers are
        // compared. A second class registered under the same name could make them differ.
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.cls);
        EXPECT_TRUE(c.cls->IsDerivedFrom(c.base));
        EXPECT_TRUE(c.cls->IsDerivedFrom(RUNTIME_CLASS(CObject)));
        // The object is made on the heap and belongs to the test. It is deleted through CObject's
        // virtual destructor, and deleting null does nothing for the row that creates none.
        CObject* pObject = c.cls->CreateObject();
        EXPECT_EQ(pObject != nullptr, c.creatable);
        if (pObject != nullptr)
            EXPECT_TRUE(pObject->IsKindOf(c.cls));
        delete pObject;
    }
    // Siblings are told apart: a drop-down toolbar is no print-preview one.
    EXPECT_FALSE(RUNTIME_CLASS(CUIDropDownToolBar)->IsDerivedFrom(RUNTIME_CLASS(CUIPrintPreviewToolBar)));
    // Both classes derive from CUIToolBar, so the check is made in both directions.
    EXPECT_FALSE(RUNTIME_CLASS(CUIPrintPreviewToolBar)->IsDerivedFrom(RUNTIME_CLASS(CUIDropDownToolBar)));
}

}  // namespace
